// Interchange scenes: .qgi files in every property-file form, texture loading and material links of
// the reader, and conversion into the scene model.
#include "scene_data/zvxglscene_impexp.h"

#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>

using zvtest::Narrow;

namespace
{
// Writes the PNG that every material slot names, with pixel bytes following i * 5 through the
// uint8 cast. The ASSERT returns only from this helper, so a failed save does not stop SetUp by
// itself.
void WritePicture(const char* path)
{
    zvimage image(4, 2, 4, 8, zvstring("fixture"));
    for (int64 i = 0; i < image.pixels.count; ++i)
        image.pixels[i] = uint8(i * 5);
    ASSERT_EQ(image.SavePng(zvstring(path), false, false, false), 1);
}

// Builds one triangle of three float64 vertices with a single attribute of size three. With
// indices it gets one face over 0, 1, 2 and one face attribute. Without indices, index_list stays
// empty and num_faces keeps its default, which is the patch shape the conversion drops.
zvxglpatch_impexp& AddPatch(zvxglgeometry_impexp& geometry, int32 material_id, bool with_indices)
{
    zvxglpatch_impexp& patch = geometry.patch_list.AppendNew();
    patch.material_id = material_id;
    patch.vertex_format_size = 3;
    patch.vertex_attrib_size[0] = 3;
    patch.num_vertices = 3;
    // The first coordinate, 0.1, has no exact float32 value, so the conversion test can see the
    // rounding to float32.
    for (const float64 v : {0.1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        patch.vertex_list.Append(v);
    if (with_indices)
    {
        for (const uint32 i : {0u, 1u, 2u})
            patch.index_list.Append(i);
        patch.num_faces = 1;
        patch.face_attrib_list.Append(1);
    }
    return patch;
}

// Two materials (the first with two slots of one file and one slot of an unknown channel), one
// geometry whose patches use material ids 0, -1, 2 (= the count) and 1, plus a patch without
// indices, a reference and a virtual placement.
void FillScene(zvxglscene_impexp& scene)
{
    // Patches refer to these materials only by their position in material_list, so the order of
    // the appends fixes which ids link.
    zvxglmaterial_impexp* first = new zvxglmaterial_impexp();
    first->name = zvstring("skin");
    first->shader_hint = zvstring("metal");
    // Slots 0 and 2 name the same file, so the reader test can check that one record is shared.
    // The "bogus" channel is the one the conversion reports and drops.
    const char* const slots[][2] = {{"diffuse", "wood.png"}, {"bogus", "wood.png"}, {"normal", "wood.png"}};
    for (const auto& slot : slots)
    {
        zv_zvtexture_index_pair_impexp& pair = first->texture_list.AppendNew();
        pair.channel = zvstring(slot[0]);
        pair.name = zvstring(slot[1]);
        // Only repeat_s is set; repeat_t keeps its default. The loaded texture is expected to show
        // clamp_s 0 and clamp_t 1.
        pair.repeat_s = true;
        pair.uvscaling = 2.5f;
    }
    zv_shader_fixed_uniform_impexp& uniform = first->uniform_list.AppendNew();
    uniform.uniform_name = zvstring("gloss");
    uniform.value_list.Append(0.25f);
    uniform.value_list.Append(4.0f);
    scene.material_list.Append(first);

    zvxglmaterial_impexp* second = new zvxglmaterial_impexp();
    second->name = zvstring("glass");
    zv_zvtexture_index_pair_impexp& missing = second->texture_list.AppendNew();
    missing.channel = zvstring("specular");
    // absent.png is never written, so this slot tests a load that finds no file and leaves the
    // texture null.
    missing.name = zvstring("absent.png");
    scene.material_list.Append(second);

    zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
    geometry.id = 7;
    geometry.name = zvstring("wing");
    // matrix and matrix_local get different cells and values, so an exchange of the two would fail
    // the checks.
    geometry.matrix(0, 3) = 4.5;
    geometry.matrix_local(1, 3) = -2;
    AddPatch(geometry, 0, true);
    AddPatch(geometry, -1, true);
    AddPatch(geometry, 2, true);
    // The index-less patch sits at position 3. After the conversion drops it, the source patch 4
    // becomes converted patch 3.
    AddPatch(geometry, 1, false);
    AddPatch(geometry, 1, true);

    zvxglgeometry_impexp& bare = scene.geometry_list.AppendNew();
    bare.id = 8;
    bare.name = zvstring("stub");
    // A geometry whose only patch has no indices; its converted patch list is expected to be
    // empty.
    AddPatch(bare, 0, false);

    zvxglgeometry_reference_impexp& reference = scene.reference_geometry_list.AppendNew();
    reference.name = zvstring("copy");
    reference.matrix(2, 3) = 1;
    // The reference names geometry 7 "wing" by both id and name; the conversion test expects its
    // target to stay null.
    reference.ref_id = 7;
    reference.ref_name = zvstring("wing");

    zvxglgeometry_virtual_impexp& placed = scene.virtual_geometry_list.AppendNew();
    placed.name = zvstring("light");
    placed.matrix(0, 3) = -3;
}

// SetUp makes a recording renderer current and writes wood.png to the working directory, where
// FillScene's slots find it. TearDown releases the renderer after each test.
class Qgi : public testing::Test
{
protected:
    void SetUp() override
    {
        zvrenderer::SetCurrent(new recording_renderer());
        WritePicture("wood.png");
    }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

// One save form for the round-trip test. compressed is read only when text is false, because the
// text branch never passes it on.
struct qgi_form
{
    const char* file;
    bool text;
    bool compressed;
};
}  // namespace

class QgiForms : public Qgi, public testing::WithParamInterface<qgi_form>
{
};

TEST_P(QgiForms, LoadsEveryFieldTexturesAndMaterialLinks)
{
    const qgi_form form = GetParam();
    {
        zvxglscene_impexp source;
        FillScene(source);
        zvslist<uint8> bytes;
        if (form.text)
            ASSERT_TRUE(zv2file::SaveTextFile(zvstring(form.file), zvxglscene_impexp::StaticTypeInfo(), &source));
        else
            ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, zvstring(form.file), zvxglscene_impexp::StaticTypeInfo(), &source,
                                                form.compressed, zvstring()));
    }

    // LoadFromFile both loads the slot textures and turns each patch's material_id into a material
    // pointer.
    zvxglscene_impexp scene = zvxglscene_impexp::LoadFromFile(zvstring(form.file));
    ASSERT_EQ(scene.material_list.count, 2);
    ASSERT_EQ(scene.geometry_list.count, 2);
    const zvxglmaterial_impexp& skin = *scene.material_list[0];
    EXPECT_EQ(Narrow(skin.shader_hint), "metal");
    ASSERT_EQ(skin.texture_list.count, 3);
    EXPECT_TRUE(skin.texture_list[0].repeat_s);
    EXPECT_FALSE(skin.texture_list[0].repeat_t);
    EXPECT_EQ(skin.texture_list[0].uvscaling, 2.5f);
    // Slots naming one file share one registered record, loaded with the slot's settings.
    ASSERT_NE(skin.texture_list[0].texture.Get(), nullptr);
    EXPECT_EQ(skin.texture_list[0].texture.Get(), skin.texture_list[2].texture.Get());
    // clamp_s is 0 because the slot has repeat_s set; clamp_t is 1 because repeat_t kept its
    // default of false.
    EXPECT_EQ(skin.texture_list[0].texture.Get()->clamp_s, 0);
    EXPECT_EQ(skin.texture_list[0].texture.Get()->clamp_t, 1);
    // A missing texture file leaves a null texture but does not fail the scene load.
    EXPECT_EQ(scene.material_list[1]->texture_list[0].texture.Get(), nullptr);
    ASSERT_EQ(skin.uniform_list.count, 1);
    EXPECT_EQ(skin.uniform_list[0].value_list.count, 2);
    EXPECT_EQ(skin.uniform_list[0].value_list[1], 4.0f);

    const zvxglgeometry_impexp& wing = scene.geometry_list[0];
    EXPECT_EQ(wing.id, 7);
    EXPECT_EQ(Narrow(wing.name), "wing");
    EXPECT_EQ(wing.matrix(0, 3), 4.5);
    EXPECT_EQ(wing.matrix_local(1, 3), -2);
    ASSERT_EQ(wing.patch_list.count, 5);
    // Ids 0 and 1 link; -1 and the material count do not.
    EXPECT_EQ(wing.patch_list[0].material, scene.material_list[0]);
    EXPECT_EQ(wing.patch_list[1].material, nullptr);
    EXPECT_EQ(wing.patch_list[2].material, nullptr);
    EXPECT_EQ(wing.patch_list[4].material, scene.material_list[1]);
    const zvxglpatch_impexp& patch = wing.patch_list[0];
    EXPECT_EQ(patch.num_vertices, 3u);
    EXPECT_EQ(patch.num_faces, 1u);
    EXPECT_EQ(patch.vertex_format_size, 3);
    EXPECT_EQ(patch.vertex_attrib_size[0], 3);
    // Attribute sizes that were never set come back as zero after the round trip.
    EXPECT_EQ(patch.vertex_attrib_size[1], 0);
    ASSERT_EQ(patch.vertex_list.count, 9);
    EXPECT_EQ(patch.vertex_list[0], 0.1);
    EXPECT_EQ(patch.index_list.count, 3);
    EXPECT_EQ(patch.face_attrib_list.count, 1);

    ASSERT_EQ(scene.reference_geometry_list.count, 1);
    EXPECT_EQ(scene.reference_geometry_list[0].ref_id, 7);
    EXPECT_EQ(Narrow(scene.reference_geometry_list[0].ref_name), "wing");
    ASSERT_EQ(scene.virtual_geometry_list.count, 1);
    EXPECT_EQ(scene.virtual_geometry_list[0].matrix(0, 3), -3);
}

// The name generator gives the suffixes Text, Binary and Compressed. Because text is tested first,
// a text form is never named Compressed.
INSTANTIATE_TEST_SUITE_P(Forms, QgiForms,
                         testing::Values(qgi_form{"scene_text.qgi", true, false}, qgi_form{"scene_binary.qgi", false, false},
                                         qgi_form{"scene_packed.qgi", false, true}),
                         [](const testing::TestParamInfo<qgi_form>& info) {
                             return std::string(info.param.text ? "Text" : info.param.compressed ? "Compressed" : "Binary");
                         });

TEST_F(Qgi, RootWithOnlyGeometriesKeepsDefaultsOfAbsentFields)
{
    // Each node has the form [type][field][value]. List items are named element and carry their
    // index. Fields that do not appear in the file must keep their constructor defaults.
    zvtest::WriteFile("only.qgi",
                      "<[file][][]\n"
                      "    <[zvxglscene_impexp][][]\n"
                      "        <[list_zvxglgeometry_impexp][geometry_list][]\n"
                      "            <[zvxglgeometry_impexp][element][0]\n"
                      "                <[string8][name][hull]>\n"
                      "                <[list_zvxglpatch_impexp][patch_list][]\n"
                      "                    <[zvxglpatch_impexp][element][0]\n"
                      "                        <[int32][vertex_format_size][3]>\n"
                      "                        <[array_int32][vertex_attrib_size][3 0 0 9 9 9 9 9 9 9]>\n"
                      "                        <[list_float64][vertex_list][0 0 0 1 0 0 0 1 0.5]>\n"
                      "                        <[list_uint32][index_list][0 1 2]>\n"
                      "                    >\n"
                      "                >\n"
                      "            >\n"
                      "        >\n"
                      "    >\n"
                      ">\n");
    zvxglscene_impexp scene = zvxglscene_impexp::LoadFromFile(zvstring("only.qgi"));
    EXPECT_EQ(scene.material_list.count, 0);
    EXPECT_EQ(scene.reference_geometry_list.count, 0);
    EXPECT_EQ(scene.virtual_geometry_list.count, 0);
    ASSERT_EQ(scene.geometry_list.count, 1);
    const zvxglgeometry_impexp& hull = scene.geometry_list[0];
    EXPECT_EQ(hull.id, 0);
    // An absent matrix reads back as the identity: 1 on the diagonal and 0 off it.
    EXPECT_EQ(hull.matrix(1, 1), 1);
    EXPECT_EQ(hull.matrix(0, 1), 0);
    ASSERT_EQ(hull.patch_list.count, 1);
    const zvxglpatch_impexp& patch = hull.patch_list[0];
    // Eight entries at most; the rest of the text is ignored.
    EXPECT_EQ(patch.vertex_attrib_size[3], 9);
    EXPECT_EQ(patch.vertex_attrib_size[7], 9);
    EXPECT_EQ(patch.vertex_attrib_offset[0], 0);
    // material_id defaults to 0, but with an empty material list 0 is not below the count 0, so
    // material stays null.
    EXPECT_EQ(patch.material_id, 0);
    EXPECT_EQ(patch.num_faces, 0u);
    ASSERT_EQ(patch.vertex_list.count, 9);
    EXPECT_EQ(patch.vertex_list[8], 0.5);
    EXPECT_EQ(patch.index_list.count, 3);
    EXPECT_EQ(patch.material, nullptr);
}

// A file that is not a property file and a path that does not exist both give an empty scene and
// exactly one error line naming the path.
TEST_F(Qgi, UnreadableFileLogsAndGivesAnEmptyScene)
{
    zvtest::WriteFile("broken.qgi", "this is not a property file");
    for (const char* path : {"broken.qgi", "nowhere.qgi"})
    {
        // The capture is created again on each pass, so each count sees only that path's load.
        zvtest::log_capture log("qgi_error.log");
        zvxglscene_impexp scene = zvxglscene_impexp::LoadFromFile(zvstring(path));
        EXPECT_EQ(scene.material_list.count, 0);
        EXPECT_EQ(scene.geometry_list.count, 0);
        EXPECT_EQ(log.Count(std::string("(error loading geometry '") + path + "')"), 1) << log.Text();
    }
}

TEST_F(Qgi, ConversionCopiesDropsUnknownSlotsAndEmptyPatches)
{
    // ConvertToScene is given the interchange scene directly, so the textures and links the reader
    // would set are filled in by hand first.
    zvxglscene_impexp source;
    FillScene(source);
    // Textures as the reader would have loaded them.
    zvtexture wood = zvtexture::LoadFromFile(zvstring("wood.png"), 0, 0, 1, 1.0f, true, false, true, true, 16.0f, -1,
                                             false, true);
    ASSERT_NE(wood.Get(), nullptr);
    for (zv_zvtexture_index_pair_impexp& slot : source.material_list[0]->texture_list)
        slot.texture = wood;
    for (zvxglgeometry_impexp& geometry : source.geometry_list)
        for (zvxglpatch_impexp& patch : geometry.patch_list)
            patch.material = patch.material_id >= 0 && patch.material_id < 2 ? source.material_list[patch.material_id]
                                                                              : nullptr;

    zvtest::log_capture log("qgi_convert.log");
    zvxglscene scene;
    source.ConvertToScene(scene);
    // The unknown slot is logged once, naming the material, the channel and the file.
    EXPECT_EQ(log.Count("(material 'skin' uses unknown index name 'bogus' and texture 'wood.png')"), 1) << log.Text();

    ASSERT_EQ(scene.material_list.count, 2);
    zvxglmaterial& skin = *scene.material_list[0];
    EXPECT_EQ(Narrow(skin.name), "skin");
    EXPECT_EQ(Narrow(skin.shader_hint), "metal");
    // Of the three slots, "bogus" is dropped; the remaining two keep their relative order.
    ASSERT_EQ(skin.texture_list.count, 2);
    EXPECT_EQ(Narrow(skin.texture_list[0].entry.name), "diffuse");
    EXPECT_EQ(Narrow(skin.texture_list[1].entry.name), "normal");
    EXPECT_EQ(skin.texture_list[0].entry.shader_stage, 3);
    EXPECT_EQ(Narrow(skin.texture_list[0].file_name), "wood.png");
    EXPECT_TRUE(skin.texture_list[0].repeat_s);
    EXPECT_EQ(skin.texture_list[0].uvscaling, 2.5f);
    // The converted slot holds the very texture record the source slot held; it is not loaded
    // again.
    EXPECT_EQ(skin.texture_list[1].texture.Get(), wood.Get());
    ASSERT_EQ(skin.uniform_list.count, 1);
    EXPECT_EQ(Narrow(skin.uniform_list[0].uniform_name), "gloss");
    EXPECT_EQ(skin.uniform_list[0].value_list[0], 0.25f);
    // A slot without a texture file is carried without a texture.
    ASSERT_EQ(scene.material_list[1]->texture_list.count, 1);
    EXPECT_EQ(scene.material_list[1]->texture_list[0].texture.Get(), nullptr);

    ASSERT_EQ(scene.geometry_list.count, 2);
    const zvxglgeometry& wing = *scene.geometry_list[0];
    EXPECT_EQ(wing.id, 7);
    EXPECT_EQ(Narrow(wing.name), "wing");
    EXPECT_EQ(wing.matrix(0, 3), 4.5);
    // The patch without indices is gone; the others keep their order.
    ASSERT_EQ(wing.patch_list.count, 4);
    const int32 ids[] = {0, -1, 2, 1};
    // The expected pointers come from the converted scene's materials, not the source ones, so the
    // links are rebuilt against the new list.
    const zvxglmaterial* const linked[] = {scene.material_list[0], nullptr, nullptr, scene.material_list[1]};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(wing.patch_list[k]->material_id, ids[k]);
        EXPECT_EQ(wing.patch_list[k]->material, linked[k]);
    }
    const zvxglpatch& patch = *wing.patch_list[0];
    EXPECT_EQ(patch.num_faces, 1u);
    // The converted patch reports zero vertices even though all nine source values are carried
    // into vertices.
    EXPECT_EQ(patch.num_vertices, 0u);
    EXPECT_EQ(patch.vf_size, 3);
    EXPECT_EQ(patch.vertex_attrib_size[0], 3);
    EXPECT_EQ(patch.vertex_attrib_offset[1], 0);
    ASSERT_EQ(patch.vertices.count, 9);
    EXPECT_EQ(patch.vertices[0], 0.1f);  // nearest float32
    EXPECT_EQ(patch.index_list.count, 3);
    EXPECT_EQ(patch.strip_index_list.count, 0);
    EXPECT_EQ(patch.name.Length(), 0);
    // A geometry whose only patch had no indices is still converted.
    EXPECT_EQ(Narrow(scene.geometry_list[1]->name), "stub");
    EXPECT_EQ(scene.geometry_list[1]->patch_list.count, 0);

    ASSERT_EQ(scene.reference_geometry_list.count, 1);
    EXPECT_EQ(Narrow(scene.reference_geometry_list[0].name), "copy");
    EXPECT_EQ(scene.reference_geometry_list[0].matrix(2, 3), 1);
    EXPECT_EQ(scene.reference_geometry_list[0].ref_id, 7);
    // Conversion copies ref_id but does not resolve it to a geometry.
    EXPECT_EQ(scene.reference_geometry_list[0].target, nullptr);
    ASSERT_EQ(scene.virtual_geometry_list.count, 1);
    EXPECT_EQ(Narrow(scene.virtual_geometry_list[0].name), "light");
    // Virtual placements come out with no user data attached.
    EXPECT_EQ(scene.virtual_geometry_list[0].user_data, nullptr);

    // The interchange scene is left as it was.
    EXPECT_EQ(source.material_list[0]->texture_list.count, 3);
    EXPECT_EQ(source.geometry_list[0].patch_list.count, 5);
}

// A material that loses every slot still keeps its position, so patch ids that point past it stay
// valid.
TEST_F(Qgi, MaterialWithOnlyUnknownSlotsKeepsItsPlace)
{
    zvxglscene_impexp source;
    for (const char* name : {"a", "b", "c"})
    {
        zvxglmaterial_impexp* material = new zvxglmaterial_impexp();
        material->name = zvstring(name);
        source.material_list.Append(material);
    }
    // Material a gets one slot with an unknown channel and no file. If a were dropped, id 2 would
    // run past the end of a two-material list.
    source.material_list[0]->texture_list.AppendNew().channel = zvstring("nothing");
    zvxglgeometry_impexp& geometry = source.geometry_list.AppendNew();
    AddPatch(geometry, 2, true);
    zvxglscene scene;
    source.ConvertToScene(scene);
    ASSERT_EQ(scene.material_list.count, 3);
    EXPECT_EQ(scene.material_list[0]->texture_list.count, 0);
    ASSERT_EQ(scene.geometry_list[0]->patch_list.count, 1);
    // Id 2 must still reach c, the third material, after a's only slot is removed.
    EXPECT_EQ(scene.geometry_list[0]->patch_list[0]->material, scene.material_list[2]);
}
