// trainer.qgi: a small low-wing trainer built from boxes, tubes and discs, written through the
// interchange scene writer. Axes: x forward, y left, z up, metres, wheels on the ground at z = 0.
#include "samples/sample_support.h"
#include "samples/sample_trainer.h"

namespace
{
using namespace sample_support;

enum material_index : int32
{
    kBody,
    kWing,
    kProp,
    kWheel,
    kGlass,
    kPanel
};
}  // namespace

bool sample_trainer::WriteScene(const std::string& folder)
{
    zvxglscene_impexp scene;
    scene.material_list.Append(Material("body", "", {{"diffuse", "body"},
                                                     {"ambient", "body_ambient"},
                                                     {"normal", "body_bump"},
                                                     {"specular", "body_specular"}}));
    scene.material_list.Append(Material("wing", "", {{"diffuse", "wing"}, {"ambient", "body_ambient"}}));
    scene.material_list.Append(Material("prop", "", {{"diffuse", "prop"}}));
    scene.material_list.Append(Material("wheel", "", {{"diffuse", "wheel"}}));
    scene.material_list.Append(Material("glass", "glass exterior", {{"diffuse", "glass"}}));
    scene.material_list.Append(Material("panel", "", {{"diffuse", "panel"}}));

    {
        // Marked faces: the converter smooths the tube's normals across its stations.
        patch_builder out(Geometry(scene, "Fuselage").patch_list.AppendNew(), kBody, 1);
        Tube(out, 0, {0, 0, 1.35},
             {{-4.6, 0.16}, {-3.0, 0.34}, {-1.0, 0.58}, {0.8, 0.64}, {2.0, 0.56}, {2.55, 0.42}}, 32,
             {0, 0, 1, 0.75}, {0.75, 0.75, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "WingLeft").patch_list.AppendNew(), kWing, 0);
        Box(out, {-0.9, 0.55, 0.95}, {0.55, 5.2, 1.07}, {0, 0, 1, 0.5});
    }
    {
        patch_builder out(Geometry(scene, "WingRight").patch_list.AppendNew(), kWing, 0);
        Box(out, {-0.9, -5.2, 0.95}, {0.55, -0.55, 1.07}, {0, 0.5, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Tail").patch_list.AppendNew(), kBody, 0);
        Box(out, {-4.7, -1.7, 1.42}, {-3.9, 1.7, 1.48}, {0, 0.75, 0.5, 0.875});
        Box(out, {-4.5, -0.04, 1.48}, {-3.7, 0.04, 2.4}, {0, 0.875, 0.25, 1});
    }
    {
        patch_builder out(Geometry(scene, "Rudder").patch_list.AppendNew(), kBody, 0);
        Box(out, {-4.9, -0.035, 1.5}, {-4.5, 0.035, 2.45}, {0.25, 0.875, 0.5, 1});
    }
    {
        patch_builder out(Geometry(scene, "Canopy").patch_list.AppendNew(), kGlass, 0);
        Box(out, {-0.6, -0.42, 1.85}, {1.1, 0.42, 2.35}, {0, 0, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Panel").patch_list.AppendNew(), kPanel, 0);
        Box(out, {1.0, -0.4, 1.55}, {1.05, 0.4, 1.9}, {0, 0, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Propeller").patch_list.AppendNew(), kProp, 0);
        Disc(out, 0, {0, 0, 1.35}, 2.62, 0.95, 48, {0, 0, 1, 1}, true);
        // The spinner gives the part depth: a flat disc alone has no hull. Mapped onto the grey hub.
        Tube(out, 0, {0, 0, 1.35}, {{2.5, 0.2}, {2.7, 0.17}, {2.85, 0.06}}, 16, {0.46, 0.46, 0.54, 0.54},
             {0.46, 0.46, 0.54, 0.54});
    }
    {
        // The yaw string on the nose, drawn streaming aft from its root; it turns with the airflow.
        patch_builder out(Geometry(scene, "YawString").patch_list.AppendNew(), kPanel, 0);
        Box(out, {1.38, -0.004, 1.976}, {1.5, 0.004, 1.984}, {0, 0, 0.05, 0.05});
    }
    Wheel(scene, "WheelNose", kWheel, {2.0, 0, 0.22}, 0.22, 0.1, {0, 0, 1, 1});
    Wheel(scene, "WheelLeft", kWheel, {-0.35, 1.25, 0.28}, 0.28, 0.14, {0, 0, 1, 1});
    Wheel(scene, "WheelRight", kWheel, {-0.35, -1.25, 0.28}, 0.28, 0.14, {0, 0, 1, 1});
    return SaveScene(folder + "trainer.qgi", scene);
}
