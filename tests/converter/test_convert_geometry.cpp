// Geometry conversion: the checks of names and references, and whole conversions of interchange
// scenes written by the scene writer, read back from the binary model.
#include "converter/convert_test_support.h"
#include "foundation/zvpropertyinfo.h"
#include "paint/graphics.h"
#include "foundation/zv2file.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsysfile.h"
#include "tests/zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

// A graphics object of the description that names a texture.
class geometry_test_display : public graphics
{
    ZV_DECLARE_TYPE(geometry_test_display)
public:
    zvstring GetTextureName() override { return Texture; }
    zvstring Texture;
};

namespace
{
void RegisterDisplay(zvtypeinfo& type)
{
    zvproperties<geometry_test_display>(type).Variable("Texture", &geometry_test_display::Texture);
}
}  // namespace

ZV_REGISTER_TYPE(geometry_test_display, graphics, RegisterDisplay)

namespace
{
using convert_test::aircraft_folders;
using convert_test::worker_fixture;

// Channel, file name, repeat_s, repeat_t of every slot.
using slot_list = std::vector<std::tuple<std::string, std::string, bool, bool>>;

std::string Report(const worker_fixture& f)
{
    return zvtest::Narrow(f.controller.GetReport());
}

zvxglgeometry* NamedGeometry(const char* name)
{
    zvxglgeometry* geometry = new zvxglgeometry();
    // The geometry is allocated with new and the caller owns it; ChecksNamesAndReferences deletes
    // every one at its end.
    geometry->name = zvstring(name);
    return geometry;
}

// Every slot written here repeats on both axes, so a false repeat_s or repeat_t read back from a
// converted model came from the conversion, as with the clamped "panel" slot and the added
// illumination slot in ConvertsSceneIntoBinaryModel.
void AddSlot(zvxglmaterial_impexp& material, const char* channel, const char* file)
{
    zv_zvtexture_index_pair_impexp& slot = material.texture_list.AppendNew();
    slot.channel = zvstring(channel);
    slot.name = zvstring(file);
    slot.repeat_s = true;
    slot.repeat_t = true;
}

// A unit cube of 8 corners and 12 triangles; per corner position (3), weights (4) and uv (2).
void AddCube(zvxglgeometry_impexp& geometry, int32 material_id, const float64 weights[4], float64 v)
{
    // Attribute 0 (position) has size 3, attribute 3 (weights) has size 4 at offset 3, and
    // attribute 4 (uv) has size 2 at offset 7, so they fill the 9 values of vertex_format_size
    // with no gap.
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    patch.material_id = material_id;
    patch.vertex_format_size = 9;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_size[3] = 4;
    patch.vertex_attrib_offset[3] = 3;
    patch.vertex_attrib_size[4] = 2;
    patch.vertex_attrib_offset[4] = 7;
    for (int k = 0; k < 8; ++k)
    {
        // The three low bits of the corner number give its x, y and z, so corner 5 (binary 101)
        // sits at (1, 0, 1) and the cube spans 0..1 on each axis before the geometry's matrix
        // moves it.
        for (const float64 c : {float64(k & 1), float64((k >> 1) & 1), float64((k >> 2) & 1)})
            patch.vertex_list.Append(c);
        for (int w = 0; w < 4; ++w)
            patch.vertex_list.Append(weights[w]);
        // The uv is (0.5, v); the converted model reads back 1 - v for the second coordinate (0.75
        // for v = 0.25, checked in ConvertsSceneIntoBinaryModel).
        patch.vertex_list.Append(0.5);
        patch.vertex_list.Append(v);
    }
    // Two triangles for each of the six sides, 36 indices in all, each below 8.
    const uint32 faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (const uint32 i : faces)
        patch.index_list.Append(i);
    // These counts must match the lists above: 8 corners of 9 values make 72 vertex values, 12
    // faces use 36 indices and get 12 face attributes.
    patch.num_vertices = 8;
    patch.num_faces = 12;
    for (int k = 0; k < 12; ++k)
        patch.face_attrib_list.Append(0);
}

// "Body" (moved by +1 in x, weights and v given), "panel_frame" on a material with a clamped
// "panel" slot, and a material that already has its illumination.
void WriteScene(const std::string& path)
{
    // Material "body" is index 0 and "panel" is index 1; the material_id passed to AddCube refers
    // to these positions.
    zvxglscene_impexp scene;
    zvxglmaterial_impexp* body = new zvxglmaterial_impexp();
    body->name = zvstring("body");
    AddSlot(*body, "diffuse", "body");
    AddSlot(*body, "ambient", "body_ambient");
    scene.material_list.Append(body);
    zvxglmaterial_impexp* panel = new zvxglmaterial_impexp();
    panel->name = zvstring("panel");
    AddSlot(*panel, "diffuse", "panel");
    AddSlot(*panel, "ambient", "body_ambient");
    // "panel" already holds an illumination slot, and it reads back unchanged, while "body" gets
    // its illumination slot from the conversion.
    AddSlot(*panel, "illumination", "lights");
    scene.material_list.Append(panel);

    // After conversion the model holds 1.25, 0.5, 0.75 and 0.3 for these four weights; the checks
    // at the end of ConvertsSceneIntoBinaryModel compare against those.
    const float64 weights[4] = {3.25, 2.5, -1.25, 0.3};
    zvxglgeometry_impexp& first = scene.geometry_list.AppendNew();
    first.name = zvstring("Body");
    // A translation of +1 in x; the converted model bakes it into the points (x reads back as 1 or
    // 2) and stores an identity matrix.
    first.matrix(0, 3) = 1.0;
    AddCube(first, 0, weights, 0.25);
    zvxglgeometry_impexp& second = scene.geometry_list.AppendNew();
    second.name = zvstring("panel_frame");
    // A translation of -2 in z puts panel_frame at z -2..-1, so the two cubes together span z
    // -2..1.
    second.matrix(2, 3) = -2.0;
    AddCube(second, 1, weights, 0.25);
    // An ASSERT in a void helper returns from WriteScene only; the calling test keeps running
    // after a failed save.
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring(path.c_str()), zvxglscene_impexp::StaticTypeInfo(), &scene));
}

// Flattens the slots in their stored order so a whole material can be compared with one slot_list.
slot_list Slots(zvxglmaterial& material)
{
    slot_list out;
    for (zv_zvtexture_index_pair& slot : material.GetTextureList())
        out.push_back({zvtest::Narrow(slot.GetChannel()), zvtest::Narrow(slot.GetName()), slot.repeat_s, slot.repeat_t});
    return out;
}
}  // namespace

TEST(ConvertGeometry, ChecksNamesAndReferences)
{
    worker_fixture f("geometry_checks");
    zvslist<zvxglgeometry*> geometries;
    // Of these names, only "Wing_L", "wing" and the empty name are reported as ugly; the empty
    // name still counts as an existing geometry because it is also referenced.
    for (const char* name : {"Wing_L", "wing", "WingL2", "Flap", "X", ""})
        geometries.Append(NamedGeometry(name));
    zvslist<zvstring> references;
    // "Ghost" is referenced but has no geometry, "Flap" is referenced twice, and "X" has a
    // geometry but no reference.
    for (const char* name : {"Wing_L", "wing", "WingL2", "Flap", "Ghost", "Flap", ""})
        references.Append(zvstring(name));
    zvtest::log_capture capture("geometry_checks");
    f.worker.CheckGeometries(references, geometries);
    // The report lists ugly names, then missing references, then repeated references, then
    // unreferenced geometries, each kind in list order.
    EXPECT_EQ(Report(f),
              "geometry Wing_L has ugly name\r\n"
              "geometry wing has ugly name\r\n"
              "geometry  has ugly name\r\n"
              "geometry Ghost does not exist\r\n"
              "geometry referenced multiple times: Flap\r\n"
              "unreferenced geometry: X\r\n");
    // Repeated and unreferenced geometries also go to the log, ending in "\n" instead of "\r\n",
    // but the missing "Ghost" does not.
    EXPECT_EQ(capture.Count("geometry referenced multiple times: Flap\n"), 1);
    EXPECT_EQ(capture.Count("unreferenced geometry: X\n"), 1);
    EXPECT_EQ(capture.Count("Ghost"), 0);
    for (zvxglgeometry* geometry : geometries)
        delete geometry;
}

// An exporter that gave several geometries one name: links find only the first, so the report
// names the name once with its count.
TEST(ConvertGeometry, ReportsAGeometryNameGivenToSeveralGeometries)
{
    worker_fixture f("geometry_same_names");
    aircraft_folders folders("geometry_same_names");
    {
        zvxglscene_impexp scene;
        zvxglmaterial_impexp* body = new zvxglmaterial_impexp();
        body->name = zvstring("body");
        AddSlot(*body, "diffuse", "body");
        scene.material_list.Append(body);
        const float64 weights[4] = {0, 0, 0, 0};
        // "Fuselage" is used three times, "Tail" twice and "Wing" once, so only two names should
        // get a line.
        for (const char* name : {"Fuselage", "Wing", "Fuselage", "Fuselage", "Tail", "Tail"})
        {
            zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
            geometry.name = zvstring(name);
            AddCube(geometry, 0, weights, 0.5);
        }
        ASSERT_TRUE(zv2file::SaveTextFile(zvtest::FromUtf8(folders.source + "plane.qgi"),
                                          zvxglscene_impexp::StaticTypeInfo(), &scene));
    }
    f.worker.SelectDesktop();
    zvtest::log_capture capture("geometry_same_names");
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    const std::string report = Report(f);
    size_t lines = 0;
    // Counts every occurrence of the line prefix, searching again from one past each match, so a
    // third "geometry name '" line would fail the count of 2.
    for (size_t at = report.find("geometry name '"); at != std::string::npos; at = report.find("geometry name '", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << report;
    EXPECT_NE(report.find("geometry name 'Fuselage' is used by 3 geometries\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("geometry name 'Tail' is used by 2 geometries\r\n"), std::string::npos) << report;
    EXPECT_EQ(capture.Count("geometry name 'Fuselage' is used by 3 geometries\n"), 1) << capture.Text();
}

TEST(ConvertGeometry, ConvertsSceneIntoBinaryModel)
{
    worker_fixture f("geometry_convert");
    aircraft_folders folders("geometry_convert");
    WriteScene(folders.source + "plane.qgi");
    // Writes a 4x4 three-channel image with every value 9 as the illumination source for "body".
    // The body material then reads back with an illumination slot "body_illumination" that does
    // not repeat.
    convert_test::WritePng(folders.source + "body_illumination_1", 4, 4, 3, [](uint32, uint32, uint32) { return 9; });
    // A file option naming only "panel" with ClampToEdge; the panel's diffuse slot then reads back
    // with both repeats false, while its "body_ambient" slot keeps them.
    convert_texture_settings& clamp = f.worker.TargetSettings.FileOptions.AppendNew();
    clamp.Files.Append(zvstring("panel"));
    clamp.ClampToEdge = true;
    // With the text export on, a plane.txt is written next to plane.zvb (its size is checked
    // below).
    f.worker.Settings.ExportGeometryTextFile = true;
    f.worker.SelectDesktop();

    zvtest::log_capture capture("geometry_convert");
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    EXPECT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
    EXPECT_EQ(f.controller.GetGeometryCount(), 2u);
    EXPECT_NEAR(f.controller.GetProgress(), 0.8, 1e-9);
    float32 x = 0, y = 0, z = 0;
    f.controller.GetDimensions(x, y, z);
    EXPECT_FLOAT_EQ(x, 2.0f);  // 1..2 for Body, 0..1 for panel_frame
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(z, 3.0f);  // -2..-1 and 0..1
    // The log shows Body's 8 vertices and 12 faces carried into both the mesh and the collision
    // mesh.
    EXPECT_EQ(capture.Count("'Body' -> mesh (8,12) -> collision mesh (8,12)\n"), 1) << capture.Text();
    // There is no description file here, so nothing references either geometry and both are
    // reported as unreferenced.
    EXPECT_EQ(Report(f),
              "geometry panel_frame has ugly name\r\n"
              "unreferenced geometry: Body\r\n"
              "unreferenced geometry: panel_frame\r\n");
    EXPECT_GT(zvsysfile::GetFileSize(zvstring((folders.target + "plane.txt").c_str())), 0);

    zvxglscene scene;
    zvslist<zvstring> drop;
    // LoadGeometry returns 1 when the model file loads.
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring((folders.target + "plane.zvb").c_str()), nullptr, false, drop, scene), 1);
    ASSERT_EQ(scene.geometry_list.count, 2);
    zvxglgeometry& body = *scene.geometry_list[0];
    EXPECT_EQ(zvtest::Narrow(body.name), "Body");
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(body.GetMatrix().m[k], zvmatrix4d::Identity().m[k]);
    ASSERT_NE(body.mesh_collision, nullptr);
    EXPECT_EQ(body.mesh_collision->point_list.count, 8);
    // 36 face indices are the 12 triangles of the cube, three corners each.
    EXPECT_EQ(body.mesh_collision->face_index_list.count, 36);
    for (const zvvector3f& p : body.mesh_collision->point_list)
        EXPECT_TRUE(p.x == 1.0f || p.x == 2.0f);
    // Only the collision mesh is kept on the geometry; the render data stays in the patches.
    EXPECT_EQ(body.mesh, nullptr);
    ASSERT_EQ(body.GetPatchList().count, 1);
    zvxglpatch& patch = *body.GetPatchList()[0];
    ASSERT_EQ(patch.GetVertexCount(), 8);
    // A patch holds exactly one of the two index forms: a plain list with no strips, or strips
    // with an empty plain list.
    EXPECT_EQ(patch.index_list.count == 0, patch.strip_index_list.count > 0);
    for (int64 k = 0; k < patch.GetVertexCount(); ++k)
    {
        EXPECT_GE(patch.GetPosition(k).x, 1.0f);
        EXPECT_FLOAT_EQ(patch.GetTexCoord0(k).y, 0.75f);
        // Vertex k starts at k * vf_size in the packed vertices, and offset 3 is where its four
        // weights begin.
        const int64 at = k * patch.vf_size + patch.vertex_attrib_offset[3];
        EXPECT_FLOAT_EQ(patch.vertices[at], 1.25f);
        EXPECT_FLOAT_EQ(patch.vertices[at + 1], 0.5f);
        EXPECT_FLOAT_EQ(patch.vertices[at + 2], 0.75f);
        EXPECT_FLOAT_EQ(patch.vertices[at + 3], 0.3f);
    }

    ASSERT_EQ(scene.material_list.count, 2);
    EXPECT_EQ(Slots(*scene.material_list[0]),
              (slot_list{{"diffuse", "body", true, true},
                               {"ambient", "body_ambient", true, true},
                               {"illumination", "body_illumination", false, false}}));
    EXPECT_EQ(Slots(*scene.material_list[1]), (slot_list{{"diffuse", "panel", false, false},
                                                                {"ambient", "body_ambient", true, true},
                                                                {"illumination", "lights", true, true}}));
}

TEST(ConvertGeometry, DescriptionNamesGeometriesAndTextures)
{
    worker_fixture f("geometry_description");
    aircraft_folders folders("geometry_description");
    WriteScene(folders.source + "plane.qgi");
    std::string objects;
    // Object "a" names a texture "skin"; "b" and "c" both name panel_frame; "d" names a geometry
    // the scene does not have.
    const char* const entries[][3] = {{"a", "Body", "skin"}, {"b", "panel_frame", ""}, {"c", "panel_frame", ""},
                                      {"d", "Ghost", ""}};
    for (const auto& entry : entries)
        objects += std::string("  <[geometry_test_display][") + entry[0] + "][0]\n" +
                   "    <[list_pointer][GeometryList][" + entry[1] + "]>\n" + "    <[string8][Texture][" + entry[2] +
                   "]>\n  >\n";
    // The description is written into the target folder next to the model, and ConvertGeometries
    // reads it from there.
    zvtest::WriteFile(folders.target + "plane.zvd",
                      "<[file][][]\n<[modelmanager][][]\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n" + objects + ">\n>\n");
    f.worker.SelectDesktop();
    zvtest::log_capture capture("geometry_description");
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    EXPECT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
    // Body has one reference and panel_frame has two, so neither is unreferenced. panel_frame gets
    // both the repeated-reference line and the line counting graphics objects.
    EXPECT_EQ(Report(f),
              "geometry panel_frame has ugly name\r\n"
              "geometry Ghost does not exist\r\n"
              "geometry referenced multiple times: panel_frame\r\n"
              "geometry 'panel_frame' is used by 2 graphics objects\r\n");
    EXPECT_EQ(capture.Count("geometry referenced multiple times: panel_frame\n"), 1);
    bool skin = false;
    // The texture named by object "a" through GetTextureName must appear among the texture jobs.
    for (const convert_texture& job : f.worker.TextureJobs)
        skin = skin || zvtest::Narrow(job.Name) == "skin";
    EXPECT_TRUE(skin);
}

// The model keeps a geometry with the first graphics object that names it: every name named more
// than once by graphics objects (by two of them, or twice by one) gets a line with its count.
TEST(ConvertGeometry, ReportsGeometriesNamedByMoreThanOneGraphicsObject)
{
    const struct
    {
        std::vector<const char*> names;
        std::string report;
    } cases[] = {
        {{}, ""},
        {{"Wing", "Tail"}, ""},
        {{"Wing", "Wing"}, "geometry 'Wing' is used by 2 graphics objects\r\n"},
        {{"Tail", "Wing", "Tail", "Ghost", "Tail", "Wing"},
         "geometry 'Tail' is used by 3 graphics objects\r\ngeometry 'Wing' is used by 2 graphics objects\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.report);
        // A new fixture for each case keeps one case's report out of the next one.
        worker_fixture f("geometry_graphics_uses");
        zvslist<zvstring> names;
        for (const char* name : c.names)
            names.Append(zvstring(name));
        f.worker.CheckGraphicsGeometryUses(names);
        EXPECT_EQ(Report(f), c.report);
    }
}

// Through the whole geometry step: an element's reference to a geometry is not a graphics object's.
TEST(ConvertGeometry, DescriptionReportsGeometriesSharedByGraphicsObjects)
{
    worker_fixture f("geometry_shared");
    aircraft_folders folders("geometry_shared");
    WriteScene(folders.source + "plane.qgi");
    std::string objects;
    // Names in one GeometryList are separated by spaces. "Body" is named by all three objects, and
    // "Ghost" twice by the third.
    const char* const lists[] = {"Body panel_frame", "Body", "Body Ghost Ghost"};
    for (int k = 0; k < 3; ++k)
        objects += "  <[geometry_test_display][g" + std::to_string(k) + "][0]\n    <[list_pointer][GeometryList][" +
                   lists[k] + "]>\n  >\n";
    // The "swimmer" element points at panel_frame as well. That makes panel_frame referenced
    // twice, but it is named by only one graphics object, so it gets no "used by" line.
    zvtest::WriteFile(folders.target + "plane.zvd",
                      "<[file][][]\n<[modelmanager][][]\n"
                      "<[pointer_list_zvuniverse][DynamicObjects][]\n"
                      "  <[swimmer][s][0]\n    <[pointer][Geometry][panel_frame]>\n  >\n>\n"
                      "<[pointer_list_graphics][GraphicObjects][]\n" + objects + ">\n>\n");
    f.worker.SelectDesktop();
    zvtest::log_capture capture("geometry_shared");
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    EXPECT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
    // Each of the two references to "Ghost" gets its own "does not exist" line. The model is still
    // written (its size is checked below), so these reports do not stop the conversion.
    EXPECT_EQ(Report(f),
              "geometry panel_frame has ugly name\r\n"
              "geometry Ghost does not exist\r\n"
              "geometry Ghost does not exist\r\n"
              "geometry referenced multiple times: Body\r\n"
              "geometry referenced multiple times: panel_frame\r\n"
              "geometry 'Body' is used by 3 graphics objects\r\n"
              "geometry 'Ghost' is used by 2 graphics objects\r\n");
    EXPECT_EQ(capture.Count("geometry 'Body' is used by 3 graphics objects\n"), 1);
    EXPECT_GT(zvsysfile::GetFileSize(zvstring((folders.target + "plane.zvb").c_str())), 0);
}

// A scene that is not there is a missing file (in the report too); one that is there but holds no
// geometry cannot be loaded. Neither writes a model.
TEST(ConvertGeometry, MissingSceneFailsAndWritesNothing)
{
    for (const bool present : {false, true})
    {
        SCOPED_TRACE(present ? "unreadable" : "missing");
        const std::string name = present ? "geometry_unreadable" : "geometry_missing";
        worker_fixture f(name);
        aircraft_folders folders(name);
        // The present case writes a file that is not a scene, so the file exists but cannot be
        // loaded.
        if (present)
            zvtest::WriteFile(folders.source + "plane.qgi", "no scene in here");
        f.worker.Settings.ExportGeometryTextFile = true;
        f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
        const std::string missing = "missing file " + folders.source + "plane.qgi";
        // Only the missing file is named in the report; the unloadable one appears only in the
        // error text.
        EXPECT_EQ(zvtest::Narrow(f.controller.GetErrorText()), present ? "cannot load plane.qgi" : missing);
        EXPECT_EQ(Report(f), present ? "" : missing + "\r\n");
        EXPECT_TRUE(f.controller.IsStopped());
        // GetFileSize returns a negative value for an absent file, which the test uses to show
        // that no model was written.
        EXPECT_LT(zvsysfile::GetFileSize(zvstring((folders.target + "plane.zvb").c_str())), 0);
        EXPECT_LT(zvsysfile::GetFileSize(zvstring((folders.target + "plane.txt").c_str())), 0);
    }
}

TEST(ConvertGeometry, AnimationTargetIsConvertedUncompressedOnce)
{
    struct animation_case
    {
        const char* name;
        int animations;
        const char* error;
    } cases[] = {{"geometry_animation_one", 1, ""},
                 {"geometry_animation_two", 2, "texture panel used more than once as animation target"}};
    for (const animation_case& c : cases)
    {
        worker_fixture f(c.name);
        aircraft_folders folders(c.name);
        WriteScene(folders.source + "plane.qgi");
        std::string objects;
        for (int k = 0; k < c.animations; ++k)
            objects += "  <[texture_animation][screen" + std::to_string(k) +
                       "][0]\n    <[string8][Name][screen" + std::to_string(k) +
                       "]>\n    <[string8][TextureName][panel]>\n  >\n";
        zvtest::WriteFile(folders.target + "plane.zvd",
                          "<[file][][]\n<[modelmanager][][]\n"
                          "<[pointer_list_graphics][GraphicObjects][]\n" + objects + ">\n>\n");
        f.worker.SelectDesktop();
        zvtest::log_capture capture(c.name);
        f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
        EXPECT_EQ(zvtest::Narrow(f.controller.GetErrorText()), c.error) << c.name;
        // The first animation is logged in both cases, so the second one's error comes after the
        // first was taken.
        EXPECT_EQ(capture.Count("graphics animation: screen0 uses texture panel\n"), 1) << capture.Text();
        int panel_entries = 0;
        for (const convert_texture_settings& options : f.worker.TargetSettings.FileOptions)
        {
            // Only file options whose list is exactly "panel" are counted. Even with two
            // animations there must be just one, with compression, clamping, bump scaling and size
            // limit all off.
            if (options.Files.count != 1 || zvtest::Narrow(options.Files[0]) != "panel")
                continue;
            ++panel_entries;
            EXPECT_FALSE(options.Compress);
            EXPECT_FALSE(options.ClampToEdge);
            EXPECT_EQ(options.BumpMapScaling, 0.0);
            EXPECT_EQ(options.MaxTextureSize, 0);
        }
        EXPECT_EQ(panel_entries, 1) << c.name;
        const int64 written = zvsysfile::GetFileSize(zvstring((folders.target + "plane.zvb").c_str()));
        if (c.animations == 1)
            EXPECT_GT(written, 0) << c.name;
        else
            EXPECT_LT(written, 0) << c.name;
    }
}

// The saved model names only textures the target writes: on the desktop a bump map's slot names
// the normal map made of it; on the mobile targets the shared colour map and the illumination stay.
// The bump image counts as used only where a normal map is made of it.
TEST(ConvertGeometry, SavedModelNamesTheTexturesOfItsTarget)
{
    // On the desktop, the bump slot "body_bump" reads back as "normal" "body_normal", and
    // "glass_normal" keeps its name. The illumination slot is added from the "body_illumination"
    // image written below.
    const slot_list desktop_body{{"diffuse", "body", true, true},
                                 {"ambient", "body_ambient", true, true},
                                 {"normal", "body_normal", true, true},
                                 {"specular", "body_specular", true, true},
                                 {"illumination", "body_illumination", false, false}};
    const slot_list desktop_wing{{"diffuse", "wing", true, true},
                                 {"ambient", "body_ambient", true, true},
                                 {"illumination", "body_illumination", false, false}};
    const slot_list desktop_glass{{"diffuse", "glass", true, true}, {"normal", "glass_normal", true, true}};
    // The mobile targets drop the ambient, normal and specular slots. Both the body and the wing
    // material expect this one list, with diffuse "body".
    const slot_list mobile_skin{{"diffuse", "body", true, true}, {"illumination", "body_illumination", false, false}};
    const slot_list mobile_glass{{"diffuse", "glass", true, true}};
    const struct
    {
        const char* name;
        // A member function pointer to the target to select; it is called on the fixture's worker
        // before the conversion.
        bool (convert_aircraft::*select)();
        slot_list body, wing, glass;
        bool bump_used;
    } cases[] = {
        {"geometry_names_desktop", &convert_aircraft::SelectDesktop, desktop_body, desktop_wing, desktop_glass, true},
        {"geometry_names_mobile", &convert_aircraft::SelectMobile, mobile_skin, mobile_skin, mobile_glass, false},
        {"geometry_names_android", &convert_aircraft::SelectAndroid, mobile_skin, mobile_skin, mobile_glass, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        worker_fixture f(c.name);
        aircraft_folders folders(c.name);
        zvxglscene_impexp source;
        // Material m has the slots in entry m, and geometry m (with material_id m) uses it.
        const std::vector<std::vector<std::pair<const char*, const char*>>> materials{
            {{"diffuse", "body"}, {"ambient", "body_ambient"}, {"normal", "body_bump"}, {"specular", "body_specular"}},
            {{"diffuse", "wing"}, {"ambient", "body_ambient"}},
            {{"diffuse", "glass"}, {"normal", "glass_normal"}}};
        const char* const geometries[] = {"Fuselage", "Wing", "Canopy"};
        const float64 weights[4] = {0, 0, 0, 0};
        for (size_t m = 0; m < materials.size(); ++m)
        {
            zvxglmaterial_impexp* material = new zvxglmaterial_impexp();
            for (const auto& [channel, file] : materials[m])
                AddSlot(*material, channel, file);
            source.material_list.Append(material);
            zvxglgeometry_impexp& geometry = source.geometry_list.AppendNew();
            geometry.name = zvstring(geometries[m]);
            AddCube(geometry, int32(m), weights, 0.25);
        }
        ASSERT_TRUE(zv2file::SaveTextFile(zvstring((folders.source + "plane.qgi").c_str()),
                                          zvxglscene_impexp::StaticTypeInfo(), &source));
        // Every image any slot names is written as an 8x8 grey PNG, so no slot is missing its
        // source.
        for (const char* image : {"body", "body_ambient", "body_bump", "body_specular", "body_illumination", "wing",
                                  "glass", "glass_normal"})
            convert_test::WritePng(folders.source + image, 8, 8, 3, [](uint32, uint32, uint32) { return 128; });
        ASSERT_TRUE((f.worker.*c.select)());

        f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
        ASSERT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
        zvxglscene scene;
        zvslist<zvstring> drop;
        ASSERT_EQ(zvxglscene::LoadGeometry(zvstring((folders.target + "plane.zvb").c_str()), nullptr, false, drop, scene),
                  1);
        ASSERT_EQ(scene.material_list.count, 3);
        EXPECT_EQ(Slots(*scene.material_list[0]), c.body);
        EXPECT_EQ(Slots(*scene.material_list[1]), c.wing);
        EXPECT_EQ(Slots(*scene.material_list[2]), c.glass);
        // Each name is the output of a job of the texture conversion, so its file is written.
        for (zvxglmaterial* material : scene.material_list)
            for (zv_zvtexture_index_pair& slot : material->GetTextureList())
            {
                bool written = false;
                for (const convert_texture& job : f.worker.TextureJobs)
                    written = written || job.Name == slot.GetName();
                EXPECT_TRUE(written) << zvtest::Narrow(slot.GetName());
            }

        // Reports source images that no written texture came from. body_bump and glass_normal
        // count as used only where a normal map is made of them.
        f.worker.CheckTextureFiles(zvstring(folders.source.c_str()));
        const std::string report = Report(f);
        EXPECT_EQ(report.find("texture body_bump.png not used\r\n") == std::string::npos, c.bump_used) << report;
        // body_ambient is never reported as unused, even on the mobile targets, where its slot is
        // dropped from the model.
        EXPECT_EQ(report.find("texture body_ambient.png not used"), std::string::npos) << report;
        EXPECT_EQ(report.find("texture glass_normal.png not used") == std::string::npos, c.bump_used) << report;
    }
}

namespace
{
// A flat grid of cells x cells quads with alternating diagonals: the strip walk meets many ties, and
// the look-ahead rule draws to break those it cannot score apart.
void AddGrid(zvxglgeometry_impexp& geometry, uint32 cells)
{
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    // Each vertex has 5 values: a position of size 3, then a uv of size 2 at offset 3.
    patch.vertex_format_size = 5;
    patch.vertex_attrib_size[0] = 3;
    patch.vertex_attrib_size[4] = 2;
    patch.vertex_attrib_offset[4] = 3;
    // A grid of cells x cells quads has side = cells + 1 vertices per row. Vertex (i, j) has index
    // j * side + i, position (i, j, 0) and uv (i / cells, j / cells).
    const uint32 side = cells + 1;
    for (uint32 j = 0; j < side; ++j)
        for (uint32 i = 0; i < side; ++i)
            for (const float64 c : {float64(i), float64(j), 0.0, float64(i) / cells, float64(j) / cells})
                patch.vertex_list.Append(c);
    for (uint32 j = 0; j < cells; ++j)
        for (uint32 i = 0; i < cells; ++i)
        {
            // For cells = 5 (side 6), the quad at i = 1, j = 0 has a = 1, b = 2, c = 7, d = 8: b
            // is to the right of a, c is the next row up, and d is diagonal from a.
            const uint32 a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            // Quads where i + j is odd are split along b–c into (a, b, c) and (b, d, c). The
            // others are split along a–d into (a, b, d) and (a, d, c). This alternates the
            // diagonal in a checkerboard.
            const bool turned = (i + j) & 1;
            for (const uint32 k : turned ? std::initializer_list<uint32>{a, b, c, b, d, c}
                                         : std::initializer_list<uint32>{a, b, d, a, d, c})
                patch.index_list.Append(k);
            patch.face_attrib_list.Append(0);
            patch.face_attrib_list.Append(0);
        }
    // For 5 cells this gives 36 vertices and 50 triangles; for 12 cells, 169 vertices and 288
    // triangles.
    patch.num_vertices = side * side;
    patch.num_faces = 2 * cells * cells;
}
}  // namespace

// The tie draws belong to the conversion: a second conversion of the same scene in the same process,
// after other strips have drawn, writes the very same model.
TEST(ConvertGeometry, SameSceneConvertsToTheSameBytesTwiceInOneProcess)
{
    worker_fixture f("geometry_repeat");
    aircraft_folders folders("geometry_repeat");
    {
        zvxglscene_impexp scene;
        zvxglmaterial_impexp* plain = new zvxglmaterial_impexp();
        plain->name = zvstring("plain");
        scene.material_list.Append(plain);
        // Two grids of different sizes in one scene, so the second grid's strips are built after
        // the first one's.
        for (const uint32 cells : {5u, 12u})
        {
            zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
            geometry.name = zvstring(cells == 5u ? "grid_small" : "grid_large");
            AddGrid(geometry, cells);
        }
        ASSERT_TRUE(zv2file::SaveTextFile(zvstring((folders.source + "plane.qgi").c_str()),
                                          zvxglscene_impexp::StaticTypeInfo(), &scene));
    }
    f.worker.SelectDesktop();
    const std::string model = folders.target + "plane.zvb";
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    ASSERT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
    // The model's bytes after the first conversion are the reference the second conversion must
    // reproduce exactly.
    const std::string first = zvtest::ReadFile(model);
    ASSERT_FALSE(first.empty());

    // The same worker converts again, with no new fixture and in the same process, into the same
    // file.
    f.worker.ConvertGeometries(zvstring("plane"), folders.paths);
    ASSERT_EQ(zvtest::Narrow(f.controller.GetErrorText()), "");
    EXPECT_TRUE(zvtest::ReadFile(model) == first) << "the second conversion wrote other bytes";
}
