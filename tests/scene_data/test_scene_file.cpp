// Binary model files: saving in every form and loading back, texture lookup in the folder order,
// dropped and missing texture slots, reference and material resolution, restart conversion.
#include "scene_data/zvxglscene.h"

#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data_test_helpers.h"
#include "test_scene_support.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using scene_data_test::R;
using scene_test::Fill;
using scene_test::Items;
using scene_test::MakeGeometry;
using scene_test::MakeLine;
using scene_test::MakePatch;

namespace
{
namespace fs = std::filesystem;

// An RGBA picture whose width tells which file was loaded.
void WritePicture(const std::string& path, uint32 width)
{
    // A bare name such as "shared.png" has an empty parent path, so "." is passed instead and
    // create_directories always gets a real folder.
    fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path());
    // Only the width differs between the pictures the tests write, so a test can read GetWidth
    // back to tell which folder's copy was loaded.
    zvimage image(width, 2, 4, 8, zvstring("fixture"));
    // Each byte gets i * 3 cut to 8 bits, so the picture is not blank; for example byte 100 holds
    // 300 - 256 = 44.
    for (int64 i = 0; i < image.pixels.count; ++i)
        image.pixels[i] = uint8(i * 3);
    // An ASSERT inside a void helper only leaves this helper, so the calling test goes on even if
    // the picture was not written.
    ASSERT_EQ(image.SavePng(zvstring(path.c_str()), false, false, false), 1);
}

// Builds a heap material with one texture slot per pair and one uniform. The stranger test holds
// one in a unique_ptr because it is never appended to a scene's material list.
zvxglmaterial* MakeMaterial(const char* name, std::initializer_list<std::pair<const char*, const char*>> slots)
{
    zvxglmaterial* material = new zvxglmaterial();
    material->name = zvstring(name);
    // The hint is built from the name, for example "hint_paint", so each material's fields differ
    // and a mix-up after loading shows in ExpectSameScene.
    material->shader_hint = zvstring("hint_") + zvstring(name);
    for (const auto& [channel, file] : slots)
    {
        // A pair such as {"diffuse", "panel"} gives channel "diffuse" and a file name without
        // extension; loading then finds "panel.png", as the first test checks.
        zv_zvtexture_index_pair& slot = material->AppendTextureSlot();
        slot.SetChannel(zvstring(channel));
        slot.file_name = zvstring(file);
        // Only repeat_s is set and repeat_t is left as constructed; the first test expects exactly
        // that pair of values after loading.
        slot.repeat_s = true;
    }
    // Each material gets exactly one uniform, which ExpectSameScene relies on when it compares
    // only uniform_list[0].
    zv_shader_fixed_uniform& uniform = material->uniform_list.AppendNew();
    uniform.uniform_name = zvstring("u_") + zvstring(name);
    Fill(uniform.value_list, {1.0f, 2.5f});
    return material;
}

// Two geometries with patches of both index kinds, meshes, two materials with textures, references
// (one to a missing geometry) and a placement.
void BuildScene(zvxglscene& scene)
{
    // paint lands at index 0 and glass at index 1; Save numbers patch materials by these
    // positions, which the first test checks as 0 and 1.
    zvxglmaterial* paint = MakeMaterial("paint", {{"diffuse", "panel"}});
    zvxglmaterial* glass = MakeMaterial("glass", {{"diffuse", "glass"}, {"normal", "panel"}});
    scene.material_list.Append(paint);
    scene.material_list.Append(glass);

    // Layout slot 0 with 3 floats and slot 4 with 2 gives vf_size 5, so the 15 floats are 3
    // vertices; the indices make one face.
    zvxglpatch* listed = MakePatch("listed", {{0, 3}, {4, 2}}, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2});
    listed->material = paint;
    // MakePatch leaves num_vertices alone, so it is set here to make the round trip compare a
    // non-default value.
    listed->num_vertices = 3;
    // Layout {0,3},{1,3} gives vf_size 6, so 36 floats are 6 vertices; there is no index list, so
    // num_faces stays 0, and the repeated 2 and 3 in the strip entries join two strips.
    zvxglpatch* stripped =
        MakePatch("stripped", {{0, 3}, {1, 3}}, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1,
                                                 2, 2, 0, 0, 0, 1, 3, 2, 0, 0, 0, 1},
                  {}, {0, 1, 2, 2, 3, 3, 4, 5});
    stripped->material = glass;
    // Id 10 is the number the "to_body" reference points at; the translation becomes the geometry
    // matrix compared after loading.
    zvxglgeometry* body = MakeGeometry("body", 10, {listed, stripped}, scene_test::Translation(0.5, -2, 8));
    // body has a render mesh and no collision mesh, door the reverse, so ExpectSameMesh covers
    // both the null and the filled case.
    body->mesh = new zvxglmesh();
    body->mesh->point_list.Append({1, 2, 3});
    body->mesh->point_list.Append({0.25f, -1, 0});
    Fill(body->mesh->face_index_list, {0u, 1u, 0u});

    // A three-vertex line starting at 0.5 with no material, so saving numbers its patch -1.
    zvxglgeometry* door = MakeGeometry("door", 11, {MakeLine("plain", 3, 0.5f, {0, 2, 1})});
    door->mesh_collision = new zvxglmesh();
    door->mesh_collision->point_list.Append({4, 5, 6});
    scene.geometry_list.Append(body);
    scene.geometry_list.Append(door);

    // Target is left null; loading must fill it from id 10 and name "body" with the loaded
    // geometry.
    scene.reference_geometry_list.Append(
        zvxglgeometry_reference(zvstring("to_body"), scene_test::Translation(1, 1, 1), nullptr, 10, zvstring("body")));
    // Id 99 and name "lost" match no geometry, and the first test expects this reference to be
    // gone after loading.
    scene.reference_geometry_list.Append(
        zvxglgeometry_reference(zvstring("to_nothing"), zvmatrix4d::Identity(), nullptr, 99, zvstring("lost")));
    scene.reference_geometry_list.Append(
        zvxglgeometry_reference(zvstring("to_door"), zvmatrix4d::Identity(), nullptr, 11, zvstring("door")));
    // A placement with a name and matrix only; ExpectSameScene compares both.
    zvxglgeometry_virtual& eye = scene.virtual_geometry_list.AppendNew();
    eye.name = zvstring("eye");
    eye.matrix = scene_test::Translation(0, 1.5, 0);
}

void ExpectSameMatrix(const zvmatrix4d& a, const zvmatrix4d& b)
{
    // Exact equality on all 16 entries; k is streamed so a failure names the entry.
    for (int32 k = 0; k < 16; ++k)
        EXPECT_EQ(a.m[k], b.m[k]) << k;
}

void ExpectSameMesh(const zvxglmesh* a, const zvxglmesh* b)
{
    // Both meshes must be null or both present; on a mismatch the ASSERT leaves the helper before
    // anything is dereferenced.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    ASSERT_EQ(a->point_list.count, b->point_list.count);
    for (int64 i = 0; i < a->point_list.count; ++i)
    {
        EXPECT_EQ(a->point_list[i].x, b->point_list[i].x);
        EXPECT_EQ(a->point_list[i].y, b->point_list[i].y);
        EXPECT_EQ(a->point_list[i].z, b->point_list[i].z);
    }
    // Items copies a list into a vector so gtest can compare and print the whole contents.
    EXPECT_EQ(Items(a->face_index_list), Items(b->face_index_list));
}

// Everything a file holds, compared field by field (names of patches are not stored).
void ExpectSameScene(zvxglscene& saved, zvxglscene& loaded)
{
    // Counts are ASSERTed before indexing, so a shorter loaded list stops the helper instead of
    // reading past its end.
    ASSERT_EQ(loaded.material_list.count, saved.material_list.count);
    for (int64 m = 0; m < saved.material_list.count; ++m)
    {
        zvxglmaterial& a = *saved.material_list[m];
        zvxglmaterial& b = *loaded.material_list[m];
        EXPECT_EQ(zvtest::Narrow(a.name), zvtest::Narrow(b.name));
        EXPECT_EQ(zvtest::Narrow(a.shader_hint), zvtest::Narrow(b.shader_hint));
        ASSERT_EQ(a.texture_list.count, b.texture_list.count);
        for (int64 t = 0; t < a.texture_list.count; ++t)
        {
            EXPECT_EQ(zvtest::Narrow(a.texture_list[t].GetChannel()), zvtest::Narrow(b.texture_list[t].GetChannel()));
            EXPECT_EQ(zvtest::Narrow(a.texture_list[t].GetName()), zvtest::Narrow(b.texture_list[t].GetName()));
        }
        ASSERT_EQ(a.uniform_list.count, b.uniform_list.count);
        // Only the first uniform is compared, which matches MakeMaterial's single uniform; a
        // material with none would index out of range here.
        EXPECT_EQ(zvtest::Narrow(a.uniform_list[0].uniform_name), zvtest::Narrow(b.uniform_list[0].uniform_name));
        EXPECT_EQ(Items(a.uniform_list[0].value_list), Items(b.uniform_list[0].value_list));
    }
    ASSERT_EQ(loaded.geometry_list.count, saved.geometry_list.count);
    for (int64 g = 0; g < saved.geometry_list.count; ++g)
    {
        const zvxglgeometry& a = *saved.geometry_list[g];
        const zvxglgeometry& b = *loaded.geometry_list[g];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(zvtest::Narrow(a.name), zvtest::Narrow(b.name));
        ExpectSameMatrix(a.matrix, b.matrix);
        ExpectSameMesh(a.mesh, b.mesh);
        ExpectSameMesh(a.mesh_collision, b.mesh_collision);
        ASSERT_EQ(a.patch_list.count, b.patch_list.count);
        for (int64 p = 0; p < a.patch_list.count; ++p)
        {
            const zvxglpatch& x = *a.patch_list[p];
            const zvxglpatch& y = *b.patch_list[p];
            EXPECT_EQ(x.num_vertices, y.num_vertices);
            EXPECT_EQ(x.num_faces, y.num_faces);
            EXPECT_EQ(x.material_id, y.material_id);
            EXPECT_EQ(x.vf_size, y.vf_size);
            // All 8 attribute slots are compared, unused ones too, so a size or offset that turns
            // up in an empty slot after loading fails.
            for (int32 slot = 0; slot < 8; ++slot)
            {
                EXPECT_EQ(x.vertex_attrib_size[slot], y.vertex_attrib_size[slot]);
                EXPECT_EQ(x.vertex_attrib_offset[slot], y.vertex_attrib_offset[slot]);
            }
            EXPECT_EQ(Items(x.vertices), Items(y.vertices));
            EXPECT_EQ(Items(x.index_list), Items(y.index_list));
            EXPECT_EQ(Items(x.strip_index_list), Items(y.strip_index_list));
            // The material pointer is resolved into the loaded scene's own list.
            if (x.material_id >= 0)
                EXPECT_EQ(y.material, loaded.material_list[x.material_id]);
            else
                EXPECT_EQ(y.material, nullptr);
        }
    }
    ASSERT_EQ(loaded.virtual_geometry_list.count, saved.virtual_geometry_list.count);
    for (int64 v = 0; v < saved.virtual_geometry_list.count; ++v)
    {
        EXPECT_EQ(zvtest::Narrow(saved.virtual_geometry_list[v].name), zvtest::Narrow(loaded.virtual_geometry_list[v].name));
        ExpectSameMatrix(saved.virtual_geometry_list[v].matrix, loaded.virtual_geometry_list[v].matrix);
    }
}

// Each test starts with a recording renderer without primitive restart made current, and TearDown
// releases it; a test that switches renderers releases the current one first.
class SceneFile : public testing::Test
{
protected:
    void UseRenderer(bool restart)
    {
        // The pointer is kept so tests can read QueuedUploadCount after loading.
        renderer = new recording_renderer();
        // This capability decides whether strip joins are turned into restart markers while
        // loading.
        renderer->capabilities.primitive_restart = restart;
        zvrenderer::SetCurrent(renderer);
    }
    void SetUp() override { UseRenderer(false); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    recording_renderer* renderer = nullptr;
};

// compressed and text are passed as the last two arguments of Save.
struct file_form
{
    const char* name;
    bool compressed;
    bool text;
};
}  // namespace

TEST_F(SceneFile, EveryFormLoadsBackEqualWithTexturesAndReferences)
{
    // panel.png is 8 wide and glass.png 4 wide, both beside the models, so the widths later tell
    // which file filled each slot.
    WritePicture("models/panel.png", 8);
    WritePicture("models/glass.png", 4);
    // Each form saves a freshly built scene, so material numbering from one save cannot leak into
    // the next.
    for (const file_form& form : {file_form{"text", false, true}, file_form{"binary", false, false},
                                  file_form{"compressed", true, false}})
    {
        SCOPED_TRACE(form.name);
        zvxglscene saved;
        BuildScene(saved);
        // For example "models/plane_text.zvb", which puts the model in the same folder as the
        // pictures.
        const std::string path = std::string("models/plane_") + form.name + ".zvb";
        ASSERT_TRUE(zvxglscene::Save(zvstring(path.c_str()), saved, form.compressed, form.text));
        // Save writes material_id back into the saved scene's patches: paint 0, glass 1, and -1
        // for door's line, which has no material.
        EXPECT_EQ(saved.geometry_list[0]->patch_list[0]->material_id, 0);
        EXPECT_EQ(saved.geometry_list[0]->patch_list[1]->material_id, 1);
        EXPECT_EQ(saved.geometry_list[1]->patch_list[0]->material_id, -1);

        zvxglscene loaded;
        zvslist<zvstring> drop;
        // nullptr folders means only the model's folder is searched, true asks for textures, and 1
        // means success.
        ASSERT_EQ(zvxglscene::LoadGeometry(zvstring(path.c_str()), nullptr, true, drop, loaded), 1);
        ExpectSameScene(saved, loaded);

        // The reference to a missing geometry is gone; the others point into the loaded scene.
        ASSERT_EQ(loaded.reference_geometry_list.count, 2);
        EXPECT_EQ(zvtest::Narrow(loaded.reference_geometry_list[0].name), "to_body");
        // The target is the loaded scene's own geometry pointer, not the saved one.
        EXPECT_EQ(loaded.reference_geometry_list[0].target, loaded.geometry_list[0]);
        // m[13] is the y translation from Translation(1, 1, 1), so the reference matrix survived
        // the round trip.
        EXPECT_EQ(loaded.reference_geometry_list[0].matrix.m[13], 1);
        EXPECT_EQ(zvtest::Narrow(loaded.reference_geometry_list[1].name), "to_door");
        EXPECT_EQ(loaded.reference_geometry_list[1].target, loaded.geometry_list[1]);
        EXPECT_EQ(zvtest::Narrow(loaded.reference_geometry_list[1].ref_name), "door");

        // Every slot holds its texture, found in the model's own folder.
        for (zvxglmaterial* material : loaded.material_list)
            for (zv_zvtexture_index_pair& slot : material->texture_list)
            {
                // The file name is streamed so a failure names the slot that has no texture.
                ASSERT_NE(slot.texture.Get(), nullptr) << zvtest::Narrow(slot.file_name);
                // The texture path is folder plus file name plus ".png", for example
                // "models/panel.png".
                EXPECT_EQ(zvtest::Narrow(slot.texture.Get()->path), "models/" + zvtest::Narrow(slot.file_name) + ".png");
                EXPECT_TRUE(slot.repeat_s);   // slot asked for repeat: loaded unclamped
                EXPECT_FALSE(slot.repeat_t);
            }
        // Material 0 slot 0 is panel (width 8) and material 1 slot 0 is glass (width 4), so a
        // swapped lookup fails here.
        EXPECT_EQ(loaded.material_list[0]->texture_list[0].texture.GetWidth(), 8);
        EXPECT_EQ(loaded.material_list[1]->texture_list[0].texture.GetWidth(), 4);
        // MakeMaterial never sets uvscale_diffuse, yet it reads 1.0 after loading.
        EXPECT_EQ(loaded.material_list[0]->uvscale_diffuse, 1.0);
    }
}

// A missing file returns -1, still empties the drop list, leaves the target's contents untouched
// and logs exactly one line.
TEST_F(SceneFile, MissingFileLeavesTheTargetAlone)
{
    // The capture collects log lines as tag and text pairs, read back through Lines and Count.
    zvtest::log_capture log("scene_file_missing");
    zvxglscene target;
    target.geometry_list.Append(MakeGeometry("kept", 1, {}));
    zvslist<zvstring> drop;
    drop.Append(zvstring("normal"));
    EXPECT_EQ(zvxglscene::LoadGeometry(zvstring("nowhere/missing.zvb"), nullptr, true, drop, target), -1);
    // The drop list is emptied even though nothing was loaded.
    EXPECT_EQ(drop.count, 0);
    ASSERT_EQ(target.geometry_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(target.geometry_list[0]->name), "kept");
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "zvfile_properties");
    EXPECT_EQ(lines[0].text, "ERROR:  (geometry 'nowhere/missing.zvb' not found)");
}

TEST_F(SceneFile, UnreadableFileIsReportedAndLeavesTheTargetAlone)
{
    // 64 copies of one byte: a file that exists but cannot be read as a model.
    zvtest::WriteFile("broken.zvb", std::string(64, '\x5a'));
    zvtest::log_capture log("scene_file_broken");
    zvxglscene target;
    zvslist<zvstring> drop;
    // An existing but unreadable file returns -2, unlike the -1 for a missing one, and appends
    // nothing.
    EXPECT_EQ(zvxglscene::LoadGeometry(zvstring("broken.zvb"), nullptr, false, drop, target), -2);
    EXPECT_EQ(target.geometry_list.count, 0);
    EXPECT_EQ(log.Count("(error loading geometry 'broken.zvb')"), 1);
    // LoadFromFile on the same file returns -1 rather than -2.
    EXPECT_EQ(zvxglscene::LoadFromFile(zvstring("broken.zvb"), zvslist<zvstring>(), false, false, drop, target), -1);
}

// With three materials, id 5 is past the end and resolves to no material, while id 2 resolves to
// the third one.
TEST_F(SceneFile, MaterialNumberBeyondTheListGivesNoMaterial)
{
    zvxglscene scene;
    scene.material_list.Append(MakeMaterial("a", {}));
    scene.material_list.Append(MakeMaterial("b", {}));
    scene.material_list.Append(MakeMaterial("c", {}));
    zvxglpatch* far = MakeLine("far", 3, 0, {0, 1, 2});
    far->material_id = 5;
    zvxglpatch* near = MakeLine("near", 3, 0, {0, 1, 2});
    near->material_id = 2;
    scene.geometry_list.Append(MakeGeometry("g", 1, {far, near}));
    // Written as it is, without the material numbering that saving does.
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("numbers.zvb"), zvxglscene::StaticTypeInfo(), &scene));

    zvxglscene loaded;
    zvslist<zvstring> drop;
    // Textures are requested, but these materials have no slots, so only id resolution is
    // exercised.
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("numbers.zvb"), nullptr, true, drop, loaded), 1);
    EXPECT_EQ(loaded.geometry_list[0]->patch_list[0]->material, nullptr);
    EXPECT_EQ(loaded.geometry_list[0]->patch_list[1]->material, loaded.material_list[2]);
}

// A patch whose material is not in the scene's list is saved as -1 and loads with no material.
TEST_F(SceneFile, SavingNumbersMaterialsOutsideTheListAsNone)
{
    zvxglscene scene;
    scene.material_list.Append(MakeMaterial("listed", {}));
    std::unique_ptr<zvxglmaterial> stranger(MakeMaterial("stranger", {}));
    zvxglpatch* patch = MakeLine("p", 3, 0, {0, 1, 2});
    patch->material = stranger.get();
    scene.geometry_list.Append(MakeGeometry("g", 1, {patch}));
    // The compressed binary form is used here.
    ASSERT_TRUE(zvxglscene::Save(zvstring("stranger.zvb"), scene, true, false));
    EXPECT_EQ(patch->material_id, -1);
    zvxglscene loaded;
    zvslist<zvstring> drop;
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("stranger.zvb"), nullptr, false, drop, loaded), 1);
    EXPECT_EQ(loaded.geometry_list[0]->patch_list[0]->material_id, -1);
    EXPECT_EQ(loaded.geometry_list[0]->patch_list[0]->material, nullptr);
}

// Loading adds to the target: "first" stays at 0 and the file's body and door follow at 1 and 2.
TEST_F(SceneFile, AppendsAfterWhatTheTargetHolds)
{
    zvxglscene scene;
    BuildScene(scene);
    ASSERT_TRUE(zvxglscene::Save(zvstring("append.zvb"), scene, false, false));
    zvxglscene target;
    target.geometry_list.Append(MakeGeometry("first", 1, {}));
    zvslist<zvstring> drop;
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("append.zvb"), nullptr, false, drop, target), 1);
    // 1 existing plus 2 loaded geometries gives 3.
    ASSERT_EQ(target.geometry_list.count, 3);
    EXPECT_EQ(zvtest::Narrow(target.geometry_list[0]->name), "first");
    EXPECT_EQ(zvtest::Narrow(target.geometry_list[2]->name), "door");
    // Both file materials are appended to a target that had none.
    EXPECT_EQ(target.material_list.count, 2);
}

// ---- texture lookup ---------------------------------------------------------------------------------

namespace
{
// A model at the path whose one material has the given slots.
void SaveTextureModel(const char* path, std::initializer_list<std::pair<const char*, const char*>> slots)
{
    // The model's folder must exist before Save writes into it.
    fs::create_directories(fs::path(path).parent_path());
    zvxglscene scene;
    zvxglmaterial* material = MakeMaterial("m", slots);
    scene.material_list.Append(material);
    zvxglpatch* patch = MakeLine("p", 3, 0, {0, 1, 2});
    patch->material = material;
    scene.geometry_list.Append(MakeGeometry("g", 1, {patch}));
    // Each texture model is saved compressed with its one material on its one patch.
    ASSERT_TRUE(zvxglscene::Save(zvstring(path), scene, true, false));
}

// Returns -1 if loading fails, 0 if the first slot is gone or has no texture, otherwise that
// texture's width.
int32 LoadedWidth(const char* path, const zvslist<zvstring>* folders)
{
    zvxglscene loaded;
    zvslist<zvstring> drop;
    if (zvxglscene::LoadGeometry(zvstring(path), folders, true, drop, loaded) != 1)
        return -1;
    zvxglmaterial& material = *loaded.material_list[0];
    if (material.texture_list.count == 0 || !material.texture_list[0].texture.Get())
        return 0;
    return material.texture_list[0].texture.GetWidth();
}
}  // namespace

// Each new copy is placed in a folder that comes earlier in the search order, so the width changes
// 3, 5, 7 as the copy found first moves to the front.
TEST_F(SceneFile, EmptyFirstFolderSearchesModelThenWorkingThenOthers)
{
    SaveTextureModel("order/model/m.zvb", {{"diffuse", "shared"}});
    zvslist<zvstring> folders;
    // The empty first entry makes the model folder, then the working folder, come before the
    // remaining entries.
    folders.Append(zvstring(""));
    folders.Append(zvstring("order/textures"));
    // Only in the last folder, then also in the working folder, then also beside the model.
    WritePicture("order/textures/shared.png", 3);
    EXPECT_EQ(LoadedWidth("order/model/m.zvb", &folders), 3);
    WritePicture("shared.png", 5);
    EXPECT_EQ(LoadedWidth("order/model/m.zvb", &folders), 5);
    WritePicture("order/model/shared.png", 7);
    EXPECT_EQ(LoadedWidth("order/model/m.zvb", &folders), 7);
}

// A listed folder wins over the model folder: width 7 from the model folder, then 3 once
// given/common has a copy.
TEST_F(SceneFile, GivenFoldersComeBeforeTheModelFolder)
{
    SaveTextureModel("given/model/m.zvb", {{"diffuse", "shared"}});
    zvslist<zvstring> folders;
    folders.Append(zvstring("given/common"));
    WritePicture("given/model/shared.png", 7);
    EXPECT_EQ(LoadedWidth("given/model/m.zvb", &folders), 7);
    WritePicture("given/common/shared.png", 3);
    EXPECT_EQ(LoadedWidth("given/model/m.zvb", &folders), 3);
    // Without given folders only the model's own folder counts.
    EXPECT_EQ(LoadedWidth("given/model/m.zvb", nullptr), 7);
    zvslist<zvstring> none;
    EXPECT_EQ(LoadedWidth("given/model/m.zvb", &none), 7);
}

// A dropped channel's slot is removed without a search, so no "not found" line; a slot whose file
// is missing is logged and removed; only diffuse is left.
TEST_F(SceneFile, DroppedSlotsAreNotSearchedAndMissingOnesAreRemoved)
{
    WritePicture("drop/panel.png", 6);
    SaveTextureModel("drop/m.zvb", {{"diffuse", "panel"}, {"normal", "dropped"}, {"specular", "ghost"}});
    zvtest::log_capture log("scene_file_textures");
    zvxglscene loaded;
    zvslist<zvstring> drop;
    drop.Append(zvstring("normal"));
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("drop/m.zvb"), nullptr, true, drop, loaded), 1);
    // The drop list is used up by the load.
    EXPECT_EQ(drop.count, 0);
    zvxglmaterial& material = *loaded.material_list[0];
    ASSERT_EQ(material.texture_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(material.texture_list[0].GetChannel()), "diffuse");
    EXPECT_EQ(material.texture_list[0].texture.GetWidth(), 6);
    EXPECT_EQ(log.Count("(texture 'dropped' not found)"), 0);
    EXPECT_EQ(log.Count("(texture 'ghost' not found)"), 1);
    // The removal line names the channel of the missing slot, not its file.
    EXPECT_EQ(log.Count("(remove invalid texture at index 'specular')"), 1);
    // Uploads are queued for the render thread.
    EXPECT_EQ(renderer->QueuedUploadCount(), 1);
}

// With texture loading off, both slots stay as read with no texture object, the drop list removes
// nothing, nothing is searched and nothing is queued for upload.
TEST_F(SceneFile, WithoutTextureLoadingSlotsStayAsRead)
{
    WritePicture("plain/panel.png", 6);
    SaveTextureModel("plain/m.zvb", {{"diffuse", "panel"}, {"specular", "ghost"}});
    zvtest::log_capture log("scene_file_no_textures");
    zvxglscene loaded;
    zvslist<zvstring> drop;
    drop.Append(zvstring("diffuse"));
    ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("plain/m.zvb"), nullptr, false, drop, loaded), 1);
    zvxglmaterial& material = *loaded.material_list[0];
    ASSERT_EQ(material.texture_list.count, 2);
    EXPECT_EQ(material.texture_list[0].texture.Get(), nullptr);
    EXPECT_EQ(zvtest::Narrow(material.texture_list[0].file_name), "panel");
    EXPECT_EQ(zvtest::Narrow(material.texture_list[1].file_name), "ghost");
    EXPECT_EQ(log.Count("not found"), 0);
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);
}

// ---- restart markers --------------------------------------------------------------------------------

TEST_F(SceneFile, StripJoinsBecomeRestartsWhenTheRendererHasThem)
{
    zvxglscene scene;
    // Six vertices; the strip entries 0 1 2 2 3 3 4 5 join strips {0,1,2} and {3,4,5} through the
    // repeated 2 and 3.
    scene.geometry_list.Append(MakeGeometry("g", 1, {MakeLine("p", 6, 0, {}, {0, 1, 2, 2, 3, 3, 4, 5})}));
    ASSERT_TRUE(zvxglscene::Save(zvstring("strips.zvb"), scene, false, false));
    for (const bool restart : {false, true})
    {
        // SetUp already installed a renderer, so it is released before another one is made
        // current.
        zvrenderer::ReleaseCurrent();
        UseRenderer(restart);
        zvxglscene loaded;
        zvslist<zvstring> drop;
        ASSERT_EQ(zvxglscene::LoadGeometry(zvstring("strips.zvb"), nullptr, false, drop, loaded), 1);
        const zvxglpatch& patch = *loaded.geometry_list[0]->patch_list[0];
        // With restart, the join pair 2, 3 becomes one marker R, turning 8 entries into 7; without
        // it the list stays as saved.
        EXPECT_EQ(patch.strip_restart, restart);
        EXPECT_EQ(Items(patch.strip_index_list), restart ? (std::vector<uint32>{0, 1, 2, R, 3, 4, 5})
                                                         : (std::vector<uint32>{0, 1, 2, 2, 3, 3, 4, 5}));
    }
}
