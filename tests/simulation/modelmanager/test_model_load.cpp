// Loading an aircraft: paths, information, world links, call order, mass, bounds, geometry clean-up
// and combined geometry.
#include "model_fixture.h"

#include "avionics/cockpit/telemetry.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace
{
using mmtest::Box;
using mmtest::current_renderer;
using mmtest::Description;
using mmtest::Information;
using mmtest::Object;
using mmtest::Value;
using zvtest::Narrow;

// Describes an mm_probe element with the given name and optional property text.
std::string Probe(const std::string& name, const std::string& body = "") { return Object("mm_probe", name, body); }

// Describes an mm_display whose GeometryList names scene geometries separated by spaces, as in "a
// b".
std::string Display(const std::string& name, const std::string& geometries)
{
    return Object("mm_display", name, Value("list_pointer", "GeometryList", geometries));
}

// A model folder with its scene, description and optional information file.
struct model_files
{
    std::string folder;

    // Each fixture gets its own "mm_load_<name>/" folder, wiped and recreated so files from an
    // earlier run cannot leak in.
    explicit model_files(const std::string& name) : folder("mm_load_" + name + "/")
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    std::string Geometry() const { return folder + "plane.zvb"; }
    std::string DescriptionPath() const { return folder + "plane.zvd"; }

    // With a material, every patch uses it.
    void WriteScene(std::initializer_list<zvxglgeometry*> geometries, zvxglmaterial* material = nullptr) const
    {
        zvxglscene scene;
        if (material)
            scene.material_list.Append(material);
        for (zvxglgeometry* geometry : geometries)
        {
            // Without a material, every patch's material is set to null.
            for (zvxglpatch* patch : geometry->patch_list)
                patch->material = material;
            scene.geometry_list.Append(geometry);
        }
        // An ASSERT inside this helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(zvxglscene::Save(zvstring(Geometry().c_str()), scene, false, false));
    }
    void WriteDescription(const std::string& text) const { zvtest::WriteFile(DescriptionPath(), text); }
    // The information goes to plane.zvc, the file the load is expected to read next to the
    // geometry.
    void WriteInformation(const std::string& body) const { zvtest::WriteFile(folder + "plane.zvc", Information(body)); }

    // Wraps model.Load with defaults: scale 1, verbose, id 0, required, an empty list, and
    // "sounds/", which the expected call lists show reaching the sound elements.
    bool Load(zvmodelmanager& model, float64 length_scale = 1.0, float64 mass_scale = 1.0, bool verbose = true,
              int32 id = 0, bool required = true) const
    {
        return model.Load(id, zvstring(Geometry().c_str()), zvstring(DescriptionPath().c_str()), zvslist<zvstring>(),
                          length_scale, mass_scale, required, false, zvstring("sounds/"), zvstring(), verbose);
    }
};

// A material with one texture slot per kind, named "mm_<kind>"; no picture exists for any of them.
zvxglmaterial* TexturedMaterial(std::initializer_list<const char*> kinds)
{
    // Each kind gets one slot whose file "mm_<kind>" never exists, so every searched slot logs
    // "not found".
    auto* material = new zvxglmaterial();
    material->name = zvstring("skin");
    for (const char* kind : kinds)
    {
        zv_zvtexture_index_pair& slot = material->AppendTextureSlot();
        slot.SetChannel(zvstring(kind));
        slot.file_name = zvstring("mm_") + zvstring(kind);
    }
    return material;
}

// True when one captured line matches both the tag and the text exactly.
bool HasLine(const zvtest::log_capture& log, const std::string& tag, const std::string& text)
{
    for (const zvtest::log_line& line : log.Lines())
        if (line.tag == tag && line.text == text)
            return true;
    return false;
}

TEST(ModelLoad, PathsAndMissingFiles)
{
    // Folder and name come from the geometry path: "mm_load_paths/plane.zvb" gives the folder with
    // its trailing slash and the name "plane".
    model_files files("paths");
    files.WriteScene({Box("hull", {{0, 0, 0}, {1, 1, 1}})});
    files.WriteDescription(Description(Probe("a")));
    files.WriteInformation("<[string8][DisplayName][Plane]>\n");
    const std::string f = files.folder;
    {
        zvtest::log_capture log("mm_load_paths.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model));
        EXPECT_EQ(Narrow(model.folder), f);
        EXPECT_EQ(Narrow(model.name), "plane");
        EXPECT_TRUE(HasLine(log, "zvmodelmanager", "    model: (name='plane') (directory='" + f + "')"));
        EXPECT_TRUE(HasLine(log, "zvimage", "    loading configfile '" + f + "plane.zvc'"));
        EXPECT_EQ(Narrow(model.information.DisplayName), "Plane");
    }

    // An empty geometry path fails and logs nothing, and a missing description fails before folder
    // and name are set. A missing geometry fails after they are set when required, and succeeds
    // when not required. A path with backslashes still splits at its last separator.
    const struct
    {
        std::string geometry;
        std::string description;
        bool required;
        bool result;
        std::string error;  // "" when no error line is expected
        std::string folder;
        std::string name;
    } cases[] = {
        {"", files.DescriptionPath(), true, false, "", "", ""},
        {files.Geometry(), f + "none.zvd", true, false,
         "ERROR:  zvd file '" + f + "none.zvd' not found. unable to load model.", "", ""},
        {f + "none.zvb", files.DescriptionPath(), true, false,
         "ERROR:  geometry '" + f + "none.zvb' does not exist or does not contain any objects", f, "none"},
        {f + "none.zvb", files.DescriptionPath(), false, true, "", f, "none"},
        {"mm_x\\b\\plane.zvb", files.DescriptionPath(), false, true, "", "mm_x\\b\\", "plane"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.geometry + " " + c.description);
        zvtest::log_capture log("mm_load_missing.log");
        zvmodelmanager model;
        EXPECT_EQ(model.Load(0, zvstring(c.geometry.c_str()), zvstring(c.description.c_str()), zvslist<zvstring>(), 1.0,
                             1.0, c.required, false, zvstring(), zvstring(), true),
                  c.result);
        if (!c.error.empty())
        {
            EXPECT_TRUE(HasLine(log, "zvfile_properties", c.error));
        }
        if (c.geometry.empty())
        {
            EXPECT_EQ(log.Text(), "");
        }
        EXPECT_EQ(Narrow(model.folder), c.folder);
        EXPECT_EQ(Narrow(model.name), c.name);
        EXPECT_EQ(model.DynamicObjects.count, c.result ? 2 : 0);  // a and the monitoring element
    }
}

TEST(ModelLoad, ContactSpheresAndScaling)
{
    model_files files("scale");
    files.WriteScene({Box("hull", {{0, 0, 0}, {1, 1, 1}})});
    // Two probes, so every scaling shows one call per element.
    files.WriteDescription(Description(Probe("a") + Probe("b")));
    files.WriteInformation("<[list_vector4_float64][ContactSpheres][(1 0 -1 0.3) (-1 0.5 -1 0.3)]>\n");
    {
        zvtest::log_capture log("mm_load_spheres.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model));
        // Contact points print with three decimals and the radius after "r=".
        const std::string text = log.Text();
        EXPECT_NE(text.find("      contact points 2:  (1.000 0.000 -1.000 r=0.300)  (-1.000 0.500 -1.000 r=0.300)\n"),
                  std::string::npos);
        EXPECT_TRUE(HasLine(log, "zvcollision", "      contact points 2:  (1.000 0.000 -1.000 r=0.300)  (-1.000 "
                                                "0.500 -1.000 r=0.300)"));
    }
    // 1.0005 and 0.9995 fall within the tolerance and scale nothing, while 1.002 already scales.
    // Each scaled probe receives both factors, and a mass factor on its own also triggers the
    // calls.
    const struct
    {
        float64 length;
        float64 mass;
        std::vector<std::string> calls;
    } cases[] = {
        {1.0005, 1.0, {}},
        {1.0, 0.9995, {}},
        {1.002, 1.0, {"scale a 1.002000 1.000000", "scale b 1.002000 1.000000"}},
        {2.0, 1.0, {"scale a 2.000000 1.000000", "scale b 2.000000 1.000000"}},
        {1.0, 3.0, {"scale a 1.000000 3.000000", "scale b 1.000000 3.000000"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        zvmodelmanager model;
        mmtest::Calls().clear();
        ASSERT_TRUE(files.Load(model, c.length, c.mass, false));
        std::vector<std::string> scaled;
        for (const std::string& call : mmtest::Calls())
            if (call.rfind("scale", 0) == 0)
                scaled.push_back(call);
        EXPECT_EQ(scaled, c.calls);
        // Contact spheres follow the length factor, radius included, only when scaling ran: at 2.0
        // the second sphere becomes (-2, 1, -2, 0.6). length_scale keeps the requested value in
        // every case.
        const float64 factor = c.calls.empty() ? 1.0 : c.length;
        ASSERT_EQ(model.information.ContactSpheres.count, 2);
        const zvvector4d& s = model.information.ContactSpheres[1];
        EXPECT_DOUBLE_EQ(s.x, -1.0 * factor);
        EXPECT_DOUBLE_EQ(s.y, 0.5 * factor);
        EXPECT_DOUBLE_EQ(s.z, -1.0 * factor);
        EXPECT_DOUBLE_EQ(s.w, 0.3 * factor);
        EXPECT_EQ(model.length_scale, c.length);
    }
}

TEST(ModelLoad, WorldLinksAndCallOrder)
{
    model_files files("world");
    files.WriteScene({Box("hull", {{0, 0, 0}, {1, 1, 1}})});
    const std::string rest = Object("mm_display", "g");
    // Without a telemetry element, the described probes link only to the aircraft element.
    files.WriteDescription(Description(Probe("a") + Probe("b"), rest, Object("mm_switch", "s"),
                                       Object("mm_buzzer", "z")));
    {
        zvmodelmanager model;
        mmtest::Calls().clear();
        ASSERT_TRUE(files.Load(model));
        EXPECT_EQ(model.telemetry_element, nullptr);
        ASSERT_EQ(model.DynamicObjects.count, 3);
        for (zvuniverse* element : {model.DynamicObjects[0], model.DynamicObjects[1]})
        {
            EXPECT_EQ(element->telemetry_link, nullptr);
            EXPECT_EQ(element->aircraft_link, model.aircraft_element);
        }
        EXPECT_EQ(model.GraphicObjects[0]->graphics_aircraft, model.graphics_aircraft);
        EXPECT_EQ(model.SoundObjects[0]->aircraft_link, model.aircraft_element);
        // Controls are prepared first, then each dynamic element is initialised and registered in
        // turn. The sound element comes last, with the folder and the "sounds/" argument.
        const std::vector<std::string> order = {"prepare s",  "initialise a", "register a", "initialise b",
                                                "register b", "sounds z " + files.folder + " sounds/"};
        EXPECT_EQ(mmtest::Calls(), order);
        EXPECT_EQ(static_cast<mm_probe*>(model.DynamicObjects[1])->OutputId, 0x10401u);
    }

    // Here the telemetry element sits between the probes. The loader is expected to find it at
    // index 1, make the model its owner, and link every element, the telemetry itself and the
    // aircraft element to it.
    files.WriteDescription(Description(Probe("a") + Object("telemetry", "t") + Probe("b"), rest, "",
                                       Object("mm_buzzer", "z")));
    zvmodelmanager model;
    ASSERT_TRUE(files.Load(model));
    auto* t = dynamic_cast<telemetry*>(model.DynamicObjects[1]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(model.telemetry_element, t);
    EXPECT_EQ(t->owner, &model);
    // The three described elements plus the monitoring element.
    ASSERT_EQ(model.DynamicObjects.count, 4);
    for (zvuniverse* element : {model.DynamicObjects[0], model.DynamicObjects[1], model.DynamicObjects[2]})
    {
        EXPECT_EQ(element->telemetry_link, t);
        EXPECT_EQ(element->aircraft_link, model.aircraft_element);
    }
    EXPECT_EQ(zvmodel_world::AircraftElement(model.aircraft_element)->telemetry_link, t);
}

TEST(ModelLoad, MassPropertiesAndBounds)
{
    const float64 half_length = 10.0;
    // First case: 2 kg at x 1 and 2 kg at x 3 give 4 kg, with the centre of gravity at (2·1 +
    // 2·3)/4 = 2. Second case: 1e-7 kg at x 5 is expected to leave the centre at 0 and prints as
    // 0.000000kg.
    const struct
    {
        std::string dynamics;
        float64 mass;
        zvvector3d cog;
        std::string line;
    } cases[] = {
        {Probe("a", Value("float64", "Mass", "2") + Value("float64", "X", "1")) +
             Probe("b", Value("float64", "Mass", "2") + Value("float64", "X", "3")) + Object("telemetry", "t"),
         4.0, {2, 0, 0}, "mass: 4.000000kg"},
        {Probe("a", Value("float64", "Mass", "1e-7") + Value("float64", "X", "5")) + Object("telemetry", "t"), 1e-7,
         {0, 0, 0}, "mass: 0.000000kg"},
    };
    for (const auto& c : cases)
    {
        model_files files("mass");
        // Half extents of 5, 10 and 2 about (0,0,1) give a length of 20 along y and a radius of
        // √(25+100+4) = √129.
        files.WriteScene({Box("hull", {{-5, -half_length, -1}, {5, half_length, 3}})});
        files.WriteDescription(Description(c.dynamics, Display("g", "hull")));
        zvtest::log_capture log("mm_load_mass.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
        EXPECT_TRUE(HasLine(log, "zvmodelmanager", c.line));
        EXPECT_EQ(model.information.Mass, c.mass);
        EXPECT_DOUBLE_EQ(model.information.centre_of_gravity.x, c.cog.x);
        EXPECT_EQ(model.information.centre_of_gravity.y, 0.0);
        EXPECT_EQ(model.model_length, 20.0);
        EXPECT_EQ(model.bounding_centre.x, 0.0);
        EXPECT_EQ(model.bounding_centre.y, 0.0);
        EXPECT_EQ(model.bounding_centre.z, 1.0);
        EXPECT_DOUBLE_EQ(model.bounding_radius, std::sqrt(129.0));
        const telemetry* t = model.telemetry_element;
        ASSERT_NE(t, nullptr);
        // The telemetry element carries the same mass and centre of gravity, and reads the model
        // length through zvmodel_world.
        EXPECT_EQ(t->mass, c.mass);
        EXPECT_DOUBLE_EQ(t->centre_of_gravity.x, c.cog.x);
        EXPECT_EQ(zvmodel_world::GetModelLength(t), 20.0);
    }

    // With no geometry, ComputeBounds resets the radius to 1 and the centre z to 0, but leaves
    // model_length as it was set.
    zvmodelmanager empty;
    empty.model_length = 7.0;
    empty.bounding_radius = 3.0;
    empty.ComputeBounds();
    EXPECT_EQ(empty.bounding_radius, 1.0);
    EXPECT_EQ(empty.bounding_centre.z, 0.0);
    EXPECT_EQ(empty.model_length, 7.0);
}

TEST(ModelLoad, EndLineSharedGeometryAndMonitoring)
{
    model_files files("end");
    files.WriteScene({Box("g", {{0, 0, 0}, {1, 1, 1}})});
    // a has ny 14 and nz 1, b has ny 2 and no nz set, so the end line reports ny=16 and nz=1. The
    // id 3 is passed to Load.
    files.WriteDescription(Description(Probe("a", Value("int32", "Ny", "14") + Value("int32", "Nz", "1")) +
                                           Probe("b", Value("int32", "Ny", "2")),
                                       Display("d", "g")));
    {
        zvtest::log_capture log("mm_load_end.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model, 1.0, 1.0, true, 3));
        const std::vector<zvtest::log_line> lines = log.Lines();
        const int end = zvtest::FindLine(lines, "    loading dynamics end: ");
        ASSERT_GE(end, 0);
        ASSERT_LT(end + 1, int(lines.size()));
        EXPECT_EQ(lines[end].tag, "zvmodelmanager");
        // "2 dynamics" counts only the described elements; the monitoring element ends up third in
        // the list.
        EXPECT_EQ(lines[end].text,
                  "    loading dynamics end: (id=3) (2 dynamics) (1 graphics) (0 sound) (ny=16) (nz=1)");
        // The end line must be followed by an empty line.
        EXPECT_EQ(lines[end + 1].text, "");
        EXPECT_EQ(log.Count("used multiple times"), 0);
        ASSERT_EQ(model.DynamicObjects.count, 3);
        ASSERT_NE(model.monitoring, nullptr);
        EXPECT_EQ(model.DynamicObjects[2], zvmodel_world::MonitoringElement(model.monitoring));
        EXPECT_EQ(static_cast<mm_probe*>(model.DynamicObjects[0])->OutputId, 0x40400u);
        // Cleared inside the scope, so only deletions made as the model leaves scope are recorded:
        // a, b, then d, with no record for the monitoring element.
        mmtest::Deleted().clear();
    }
    EXPECT_EQ(mmtest::Deleted(), (std::vector<std::string>{"element a", "element b", "graphics d"}));

    // With both displays naming g, the error line carries the use count of 2.
    files.WriteDescription(Description(Probe("a"), Display("d", "g") + Display("e", "g")));
    zvtest::log_capture log("mm_load_shared.log");
    zvmodelmanager model;
    ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
    EXPECT_TRUE(HasLine(log, "zvmodelmanager", "ERROR:  geometry 'g' is used multiple times (2) in zvgraphics objects."));
}

TEST(ModelLoad, GeometryCleanUpControlsAndPilot)
{
    model_files files("clean");
    zvxglgeometry* shown = Box("shown", {{0, 0, 0}, {1, 1, 1}});
    // A mesh is attached so the test can check that loading leaves every kept geometry's mesh
    // null.
    shown->mesh = new zvxglmesh();
    files.WriteScene({shown, Box("unused", {{0, 0, 0}, {2, 2, 2}}), Box("hull", {{0, 0, 0}, {3, 3, 3}})});
    // s2's Source reads s1.Level, so after loading it yields 2.
    const std::string controls = Object("mm_switch", "s1", Value("float64", "Level", "2")) +
                                 Object("mm_switch", "s2", Value("zvgetinput<double>", "Source", "s1.Level"));
    files.WriteDescription(
        Description(Probe("a", Value("pointer", "Hull", "hull")), Display("d", "shown"), controls, ""));
    // A pilot name that leaves the objects folder is refused with a logged error, yet model.error
    // stays 0.
    files.WriteInformation("<[string8][Pilot][../x]>\n");
    {
        zvtest::log_capture log("mm_load_clean.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model));
        std::vector<std::string> kept;
        for (zvxglgeometry* geometry : model.model_scene.geometry_list)
        {
            kept.push_back(Narrow(geometry->name));
            EXPECT_EQ(geometry->mesh, nullptr);
        }
        // "unused" is named by no element and is dropped. "hull" stays through the probe's Hull
        // pointer, which resolves to the kept scene geometry.
        EXPECT_EQ(kept, (std::vector<std::string>{"shown", "hull"}));
        EXPECT_EQ(static_cast<mm_probe*>(model.DynamicObjects[0])->Hull, model.model_scene.geometry_list[1]);
        ASSERT_EQ(model.ControlObjects.count, 2);
        EXPECT_EQ(static_cast<mm_switch*>(model.ControlObjects[1])->Source.Get(), 2.0);
        EXPECT_EQ(model.error, 0);
        EXPECT_EQ(log.Count("ERROR:  pilot name '../x' refused"), 1);
        EXPECT_TRUE(HasLine(log, "zvfile_properties",
                            "ERROR:  pilot name '../x' refused: it must not leave the objects folder"));
    }

    // A controls file of 8 bytes counts as missing; a larger one replaces the description's controls.
    zvtest::WriteFile(files.folder + "controls.zvd", "12345678");
    {
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
        ASSERT_EQ(model.ControlObjects.count, 2);
        EXPECT_EQ(Narrow(model.ControlObjects[0]->Name), "s1");
    }
    zvtest::WriteFile(files.folder + "controls.zvd",
                      Description("", "", Object("mm_switch", "k1", Value("float64", "Level", "4")) +
                                              Object("mm_switch", "k2", Value("zvgetinput<double>", "Source", "k1.Level"))));
    mmtest::Deleted().clear();
    zvmodelmanager model;
    ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
    // The description's controls are deleted, s1 before s2, when the file's controls replace them;
    // k2 then reads k1's Level of 4.
    EXPECT_EQ(mmtest::Deleted(), (std::vector<std::string>{"control s1", "control s2"}));
    ASSERT_EQ(model.ControlObjects.count, 2);
    EXPECT_EQ(Narrow(model.ControlObjects[0]->Name), "k1");
    EXPECT_EQ(static_cast<mm_switch*>(model.ControlObjects[1])->Source.Get(), 4.0);
}

// Calls BuildCombinedGeometry on a model assembled by hand, without any loading.
TEST(ModelLoad, CombinedGeometry)
{
    zvmodelmanager model;
    model.name = zvstring("plane");
    zvxglgeometry* single = Box("single", {{0, 0, 0}, {1, 1, 1}});
    zvxglgeometry* left = Box("left", {{0, 0, 0}, {1, 0, 0}});
    zvxglgeometry* right = Box("right", {{0, 1, 0}, {1, 1, 0}});
    for (zvxglgeometry* geometry : {single, left, right})
        model.model_scene.geometry_list.Append(geometry);
    auto* one = new mm_display();
    one->GeometryList.Append(single);
    auto* two = new mm_display();
    two->GeometryList.Append(left);
    two->GeometryList.Append(right);
    model.GraphicObjects.Append(one);
    model.GraphicObjects.Append(two);

    // one's lone geometry is left as it was. two's left and right are replaced by new geometries
    // holding one patch in total, since they share a material and a layout.
    model.BuildCombinedGeometry(false);
    ASSERT_EQ(one->GeometryList.count, 1);
    EXPECT_EQ(one->GeometryList[0], single);
    ASSERT_GE(two->GeometryList.count, 1);
    for (zvxglgeometry* merged : two->GeometryList)
    {
        EXPECT_NE(merged, left);
        EXPECT_NE(merged, right);
    }
    int64 patches = 0;
    for (zvxglgeometry* merged : two->GeometryList)
        patches += merged->patch_list.count;
    EXPECT_EQ(patches, 1);  // one material, one layout: one patch
    zvxglpatch* first = single->patch_list[0];
    zvxglpatch* joined = two->GeometryList[0]->patch_list[0];
    ASSERT_TRUE(first->buffer);
    // The single geometry's patch and the merged patch refer to the same buffer.
    EXPECT_EQ(first->buffer, joined->buffer);
}

// A geometry of two patches, so that merging it alone already joins something.
zvxglgeometry* TwoPatches(const char* name, float64 x)
{
    // Builds two boxes and moves the second box's only patch into the first.
    zvxglgeometry* geometry = Box(name, {{x, 0, 0}, {x + 1, 1, 1}});
    zvxglgeometry* second = Box(name, {{x, 2, 0}, {x + 1, 3, 1}});
    geometry->patch_list.Append(second->patch_list[0]);
    // Zeroing the count means second no longer lists the moved patch when it is deleted.
    second->patch_list.count = 0;
    delete second;
    return geometry;
}

std::vector<std::string> Names(const zvslist<zvxglgeometry*>& geometries)
{
    std::vector<std::string> names;
    for (const zvxglgeometry* geometry : geometries)
        names.push_back(Narrow(geometry->name));
    return names;
}

// How often the model's scene holds the geometry: once while it lives.
int64 InScene(const zvmodelmanager& model, const zvxglgeometry* geometry)
{
    const zvslist<zvxglgeometry*>& list = model.model_scene.geometry_list;
    return std::count(list.begin(), list.end(), geometry);
}

// The exact error text expected for a geometry named in more than one place.
std::string SharedLine(const std::string& geometry, int uses)
{
    return "ERROR:  geometry '" + geometry + "' is used multiple times (" + std::to_string(uses) +
           ") in zvgraphics objects.";
}

// A geometry named more than once by the graphics objects stays with its first mention only: the
// first object in list order, the first place in its list.
TEST(ModelLoad, SharedGeometryStaysWithItsFirstMention)
{
    model_files files("first_mention");
    files.WriteScene({Box("a", {{0, 0, 0}, {1, 1, 1}}), Box("b", {{0, 0, 0}, {2, 2, 2}}),
                      Box("c", {{0, 0, 0}, {3, 3, 3}})});
    // In the third case d keeps c, e keeps b and a, and f loses all four of its mentions. a is
    // named three times, and b and c twice each.
    const struct
    {
        std::string graphics;
        std::vector<std::vector<std::string>> lists;  // each object's GeometryList after loading
        std::vector<std::string> lines;               // in the scene's geometry order
    } cases[] = {
        {Display("d", "a b") + Display("e", "a b"), {{"a", "b"}, {}}, {SharedLine("a", 2), SharedLine("b", 2)}},
        {Display("d", "a a b"), {{"a", "b"}}, {SharedLine("a", 2)}},
        {Display("d", "c") + Display("e", "b a") + Display("f", "a b c a"),
         {{"c"}, {"b", "a"}, {}},
         {SharedLine("a", 3), SharedLine("b", 2), SharedLine("c", 2)}},
        {Display("d", "a") + Display("e", "b c"), {{"a"}, {"b", "c"}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.graphics);
        files.WriteDescription(Description(Probe("p"), c.graphics));
        zvtest::log_capture log("mm_load_first_mention.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
        ASSERT_EQ(model.GraphicObjects.count, int64(c.lists.size()));
        for (size_t k = 0; k < c.lists.size(); ++k)
        {
            EXPECT_EQ(Names(model.GraphicObjects[int64(k)]->GeometryList), c.lists[k]) << k;
            for (zvxglgeometry* geometry : model.GraphicObjects[int64(k)]->GeometryList)
                EXPECT_EQ(InScene(model, geometry), 1);
        }
        // One error line per shared geometry, however many times it is used.
        EXPECT_EQ(log.Count("used multiple times"), int(c.lines.size()));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(log, "zvmodelmanager", line)) << line;
        // Any shared geometry sets model.error to 1.
        EXPECT_EQ(model.error, c.lines.empty() ? 0 : 1);
    }
}

// The whole path of a model that joins a scene, with geometries of two patches so that the merge
// runs: the first object draws the merge of both shared geometries, the later object keeps
// drawing its own, and nothing reads a geometry the merge deleted (run under the sanitizer).
TEST(ModelLoad, SharedGeometryIsMergedOnlyForItsFirstObject)
{
    model_files files("shared_merge");
    files.WriteScene({TwoPatches("a", 0), TwoPatches("b", 4), Box("own", {{0, 0, 0}, {1, 1, 1}}),
                      Box("also", {{0, 0, 0}, {2, 2, 2}})});
    // e names b and a after d does, so e keeps only own and also.
    files.WriteDescription(Description(Probe("p"), Display("d", "a b") + Display("e", "b a own also")));
    zvtest::log_capture log("mm_load_shared_merge.log");
    zvmodelmanager model;
    ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
    ASSERT_EQ(model.GraphicObjects.count, 2);
    graphics* d = model.GraphicObjects[0];
    graphics* e = model.GraphicObjects[1];
    EXPECT_EQ(Names(d->GeometryList), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(e->GeometryList), (std::vector<std::string>{"own", "also"}));
    EXPECT_EQ(model.error, 1);

    model.InitDynamics(false, false);
    model.PrepareGraphics();
    // After PrepareGraphics each object draws one merged geometry. d's comes from the four patches
    // of a and b, and e's from the two patches of own and also; 8 and 4 are the expected vertex
    // totals of those patches.
    ASSERT_EQ(d->GeometryList.count, 1);
    ASSERT_EQ(e->GeometryList.count, 1);
    EXPECT_NE(d->GeometryList[0], e->GeometryList[0]);
    const struct
    {
        graphics* object;
        int64 vertices;  // all patches of its geometries in one
    } merged[] = {{d, 8}, {e, 4}};
    for (const auto& m : merged)
    {
        zvxglgeometry* geometry = m.object->GeometryList[0];
        EXPECT_EQ(InScene(model, geometry), 1);
        ASSERT_EQ(geometry->patch_list.count, 1);
        EXPECT_EQ(geometry->patch_list[0]->GetVertexCount(), m.vertices);
    }
    // Only the two merged geometries remain in the scene, and the render list pairs each object
    // with its merged geometry in object order.
    EXPECT_EQ(model.model_scene.geometry_list.count, 2);
    ASSERT_EQ(model.render_list.count, 2);
    EXPECT_EQ(model.render_list[0].object, d);
    EXPECT_EQ(model.render_list[0].geometry, d->GeometryList[0]);
    EXPECT_EQ(model.render_list[1].object, e);
    EXPECT_EQ(model.render_list[1].geometry, e->GeometryList[0]);
}

// Objects that were never loaded through a description may still share a geometry (and a rotor's
// other lists may name one of its GeometryList): the merge leaves such a geometry alone, joins the
// rest, and the shared geometry's patches go to the buffers once.
TEST(ModelLoad, CombinedGeometryLeavesGeometryHeldElsewhere)
{
    zvmodelmanager model;
    model.name = zvstring("plane");
    zvxglgeometry* shared = Box("shared", {{0, 0, 0}, {1, 1, 1}});
    zvxglgeometry* left = Box("left", {{0, 0, 0}, {1, 0, 0}});
    zvxglgeometry* right = Box("right", {{0, 1, 0}, {1, 1, 0}});
    zvxglgeometry* pair = TwoPatches("pair", 3);
    for (zvxglgeometry* geometry : {shared, left, right, pair})
        model.model_scene.geometry_list.Append(geometry);
    auto* one = new mm_display();
    for (zvxglgeometry* geometry : {shared, left, right})
        one->GeometryList.Append(geometry);
    auto* two = new mm_display();
    for (zvxglgeometry* geometry : {shared, pair, shared})
        two->GeometryList.Append(geometry);
    model.GraphicObjects.Append(one);
    model.GraphicObjects.Append(two);

    // Both objects keep shared first. one merges left and right, two merges pair alone, and each
    // result is named "join0" with one patch of 4 vertices.
    model.BuildCombinedGeometry(false);
    for (graphics* object : {static_cast<graphics*>(one), static_cast<graphics*>(two)})
    {
        ASSERT_GE(object->GeometryList.count, 2);
        EXPECT_EQ(object->GeometryList[0], shared);
        const zvxglgeometry* joined = object->GeometryList[object->GeometryList.count - 1];
        EXPECT_EQ(Narrow(joined->name), "join0");
        EXPECT_EQ(InScene(model, joined), 1);
        ASSERT_EQ(joined->patch_list.count, 1);
        EXPECT_EQ(joined->patch_list[0]->GetVertexCount(), 4);
    }
    EXPECT_EQ(one->GeometryList.count, 2);
    // two keeps shared at both places where it names it, ahead of the join.
    EXPECT_EQ(Names(two->GeometryList), (std::vector<std::string>{"shared", "shared", "join0"}));
    EXPECT_EQ(InScene(model, shared), 1);
    ASSERT_EQ(shared->patch_list.count, 1);
    // shared keeps its one patch, which gets a buffer even though it was not merged.
    EXPECT_TRUE(shared->patch_list[0]->buffer);
    // The scene holds shared plus the two joins, because left, right and pair were replaced.
    EXPECT_EQ(model.model_scene.geometry_list.count, 3);
}

// Ambient and specular slots are searched only when the current renderer knows their index names;
// the missing picture of a searched slot shows as a "not found" line.
TEST(ModelLoad, TextureKindsUnknownWithoutRendererAreNotSearched)
{
    model_files files("textures");
    files.WriteScene({Box("hull", {{0, 0, 0}, {1, 1, 1}})},
                     TexturedMaterial({"diffuse", "ambient", "specular", "normal"}));
    files.WriteDescription(Description(Probe("a"), Display("d", "hull")));
    // Only the presence of the renderer changes between passes; diffuse and normal are searched
    // either way.
    for (const bool with_renderer : {false, true})
    {
        SCOPED_TRACE(with_renderer);
        std::unique_ptr<current_renderer> renderer;
        if (with_renderer)
            renderer = std::make_unique<current_renderer>();
        zvtest::log_capture log("mm_load_textures.log");
        zvmodelmanager model;
        ASSERT_TRUE(files.Load(model, 1.0, 1.0, false));
        EXPECT_EQ(log.Count("(texture 'mm_diffuse' not found)"), 1);
        EXPECT_EQ(log.Count("(texture 'mm_normal' not found)"), 1);
        EXPECT_EQ(log.Count("(texture 'mm_ambient' not found)"), with_renderer ? 1 : 0);
        EXPECT_EQ(log.Count("(texture 'mm_specular' not found)"), with_renderer ? 1 : 0);
        ASSERT_EQ(model.model_scene.geometry_list.count, 1);
        EXPECT_EQ(Narrow(model.model_scene.geometry_list[0]->name), "hull");
    }
}

// The geometry-only load: no description is read, the graphics objects already held get their
// transforms set up, and no texture kind is excluded even without a renderer.
TEST(ModelLoad, GraphicsOnly)
{
    model_files files("graphics");
    files.WriteScene({Box("hull", {{0, 0, 0}, {1, 1, 1}}), Box("wing", {{0, 0, 0}, {2, 2, 2}})},
                     TexturedMaterial({"diffuse", "ambient"}));
    const std::string description = files.folder + "absent.zvd";
    const std::string geometry = files.Geometry();
    for (const bool verbose : {true, false})
    {
        SCOPED_TRACE(verbose);
        zvtest::log_capture log("mm_load_graphics.log");
        zvmodelmanager model;
        // A geometry, a probe and two displays held before the call must survive it unchanged in
        // number.
        model.model_scene.geometry_list.Append(Box("kept", {{0, 0, 0}, {1, 1, 1}}));
        auto* probe = new mm_probe();
        probe->Name = zvstring("a");
        model.DynamicObjects.Append(probe);
        for (const char* name : {"d", "e"})
        {
            auto* display = new mm_display();
            display->Name = zvstring(name);
            model.GraphicObjects.Append(display);
        }
        mmtest::Calls().clear();
        // 7 becomes model_id. The description path names a file that does not exist, yet the call
        // succeeds because no description is read.
        ASSERT_TRUE(model.LoadGraphics(7, zvstring(description.c_str()), zvstring(geometry.c_str()), false, verbose));
        EXPECT_EQ(model.model_id, 7);
        EXPECT_EQ(model.verbose, verbose ? 1 : 0);
        // Each held display gets InitTransform, in list order.
        EXPECT_EQ(mmtest::Calls(), (std::vector<std::string>{"transform d", "transform e"}));
        std::vector<std::string> names;
        for (zvxglgeometry* loaded : model.model_scene.geometry_list)
            names.push_back(Narrow(loaded->name));
        // The file's geometries are appended after the one already held.
        EXPECT_EQ(names, (std::vector<std::string>{"kept", "hull", "wing"}));
        EXPECT_EQ(model.DynamicObjects.count, 1);
        EXPECT_EQ(model.ControlObjects.count, 0);
        // Unlike the full load without a renderer, the ambient slot is searched here.
        EXPECT_EQ(log.Count("(texture 'mm_ambient' not found)"), 1);
        // Each of these log lines appears only when verbose is true.
        EXPECT_EQ(HasLine(log, "zvimage", "loading geometry " + geometry), verbose);
        EXPECT_EQ(HasLine(log, "zvimage", "loading graphics " + description), verbose);
        EXPECT_EQ(HasLine(log, "zvmodelmanager", "dynamics load: 1 objects"), verbose);
        EXPECT_EQ(HasLine(log, "zvmodelmanager", "graphics load: 2 objects"), verbose);
        EXPECT_EQ(log.Count("zvd file"), 0);
    }
}
}  // namespace
