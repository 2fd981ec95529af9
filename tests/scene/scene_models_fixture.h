#pragma once
// A small aircraft written through the system's own writers: a binary model of two box geometries
// ("hull" and "wing") and a description with one rigid body and the graphics the test chooses.
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace scene_models_test
{
inline std::string Object(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "  <[" + type + "][" + name + "][0]\n" + body + "  >\n";
}

inline std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "    <[" + type + "][" + name + "][" + value + "]>\n";
}

// A closed box of twelve triangles between the corners.
inline zvxglgeometry* Box(const char* name, const zvvector3d& low, const zvvector3d& high)
{
    std::initializer_list<float32> corners = {
        float32(low.x),  float32(low.y),  float32(low.z),  float32(high.x), float32(low.y),  float32(low.z),
        float32(low.x),  float32(high.y), float32(low.z),  float32(high.x), float32(high.y), float32(low.z),
        float32(low.x),  float32(low.y),  float32(high.z), float32(high.x), float32(low.y),  float32(high.z),
        float32(low.x),  float32(high.y), float32(high.z), float32(high.x), float32(high.y), float32(high.z)};
    zvxglpatch* patch = scene_test::MakePatch(name, {{0, 3}}, corners,
                                              {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    zvslist<zvxglpatch*> patches;
    patches.Append(patch);
    return new zvxglgeometry(zvstring(name), zvmatrix4d::Identity(), patches);
}

// A graphics_lighted per geometry: the model merges the geometries of one graphics object into one
// per pass, so two objects need two graphics.
inline std::string LightedBody()
{
    return Object("graphics_lighted", "skin", Value("list_pointer", "GeometryList", "hull")) +
           Object("graphics_lighted", "wing", Value("list_pointer", "GeometryList", "wing"));
}

inline std::string PointLight(const std::string& name)
{
    return Object("graphics_pointlight", name, Value("vector3_float64", "R0", "0 0 1"));
}

// "<folder><name>.zvb" and "<folder><name>.zvd"; the graphics list holds the given objects, the
// dynamics list one rigid body (and any extra elements); with a material every patch shares one.
inline void WriteModel(const std::string& folder, const std::string& name, const std::string& graphics_objects,
                       const std::string& extra_elements = "", bool with_material = false)
{
    std::filesystem::create_directories(folder);
    zvxglscene scene;
    scene.geometry_list.Append(Box("hull", {-1, -2, -0.5}, {1, 2, 0.5}));
    scene.geometry_list.Append(Box("wing", {-3, -0.5, 0}, {3, 0.5, 0.2}));
    if (with_material)
    {
        auto* material = new zvxglmaterial();
        material->name = zvstring("paint");
        scene.material_list.Append(material);
        for (zvxglgeometry* geometry : scene.geometry_list)
            for (zvxglpatch* patch : geometry->patch_list)
                patch->material = material;
    }
    ASSERT_TRUE(zvxglscene::Save(zvstring((folder + name + ".zvb").c_str()), scene, false, false));
    const std::string body =
        Object("rigidbody", "body", Value("float64", "Mass", "2") + Value("vector3_float64", "R0", "0 0 0"));
    zvtest::WriteFile(folder + name + ".zvd",
                      "<[file][][]\n<[modelmanager][][]\n"
                      "<[pointer_list_zvuniverse][DynamicObjects][]\n" + body + extra_elements + ">\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n" + graphics_objects + ">\n"
                      "<[pointer_list_zvcontrol][ControlObjects][]\n>\n"
                      "<[pointer_list_zvsound][SoundObjects][]\n>\n>\n");
}

// LoadModel with the folder as the only search folder, as the preview loads its aircraft.
inline zvscenemodel* Load(const std::string& folder, const std::string& name)
{
    zvslist<zvstring> folders;
    folders.Append(zvstring(folder.c_str()));
    zvscenemodel* out = nullptr;
    return zvscene::LoadModel(out, zvstring(name.c_str()), zvstring(name.c_str()), folders, zvstring(),
                              zvstring("sound/"), 1.0, 1.0, true);
}

// The model "plane" in "plane/", written and loaded once.
inline zvscenemodel* WriteAndLoad(const std::string& graphics_objects, bool with_material = false)
{
    WriteModel("plane/", "plane", graphics_objects, "", with_material);
    return Load("plane/", "plane");
}
}  // namespace scene_models_test
