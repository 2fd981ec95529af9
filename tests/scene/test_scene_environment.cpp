// The scene's environment resources and views on the recording renderer: the cube target and
// global sphere with and without the colour map, the six cube faces, the sphere's draw, the
// mirrored reflection view and the photosphere's stencil steps and tiles.
#include "environment_fixture.h"
#include "scene_test_helpers.h"
#include "self_queuing_object.h"

#include "renderer/zvrenderer_framebuffer.h"
#include "scene/zvsceneobject.h"

#include <cmath>
#include <numbers>

using namespace environment_test;

namespace
{
using scene_test::kGlobalSphere;

// Collects the calls strictly between a BeginMarker with text begin and the next EndMarker with
// text end. Those two markers are left out, while other markers inside are kept. Several such
// ranges are joined into one list, as with the six sphere draws of a cube map.
std::vector<zvtest_renderer_call> Between(const std::vector<zvtest_renderer_call>& calls, const std::string& begin,
                                          const std::string& end)
{
    std::vector<zvtest_renderer_call> inside;
    bool in = false;
    for (const zvtest_renderer_call& call : calls)
    {
        if (call.name == "BeginMarker" && call.texts[0] == begin)
            in = true;
        else if (call.name == "EndMarker" && call.texts[0] == end)
            in = false;
        else if (in)
            inside.push_back(call);
    }
    return inside;
}

// Queues itself into the opaque queue of its list and records the camera and pass of its draws.
class probe_object final : public scene_test::self_queuing_object
{
public:
    // The base gets the given mask, a false flag, the name "probe" and no geometry. Each DrawOwn
    // keeps a copy of the camera and the pass kind, in call order.
    explicit probe_object(uint64 mask) : self_queuing_object(mask, false, zvstring("probe"), nullptr) {}
    void DrawOwn(zvrenderer_common_uniforms*, zvcamera& camera_in, int32, int32 pass_kind) override
    {
        cameras.push_back(camera_in);
        passes.push_back(pass_kind);
    }
    std::vector<zvcamera> cameras;
    std::vector<int32> passes;
};

// Adds nothing of its own; the test sets target, viewport and water_height directly.
class water_target final : public zvscene_reflection_target
{
};
}  // namespace

TEST_F(EnvironmentTest, WithoutTheColourMapThereIsNoCubeTargetNorSphere)
{
    // Without the cm_color setting the scene builds no cube target and no colour-map sphere, but
    // it still has a sphere material. Drawing with kGlobalSphere then records nothing between the
    // global sphere markers, and only one BeginMarker in all.
    MakeScene({});
    EXPECT_EQ(scene->cubemap_target, nullptr);
    EXPECT_EQ(scene->global_cm_sphere, nullptr);
    ASSERT_NE(scene->global_sphere_material, nullptr);
    renderer->Forget();
    scene->DrawScene(view, camera, scene->ambient, scene->lights, 0, kGlobalSphere, 0.0, 0, scene->main_queues);
    const std::vector<zvtest_renderer_call> inside =
        Between(renderer->Recorded(), "zvscene drawglobalsphere begin", "zvscene drawglobalsphere end");
    EXPECT_TRUE(inside.empty());
    EXPECT_EQ(Count(renderer->Recorded(), "BeginMarker"), 1);
}

TEST_F(EnvironmentTest, TheColourMapBringsTheCubeTargetAndTheSphere)
{
    MakeScene({{"cm_color", 16}});
    ASSERT_NE(scene->cubemap_target, nullptr);
    // With cm_color, the cube target is 128 by 128 with six RGBA layers, one per face.
    EXPECT_EQ(scene->cubemap_target->width, 128u);
    EXPECT_EQ(scene->cubemap_target->height, 128u);
    EXPECT_EQ(scene->cubemap_target->layers, 6);
    EXPECT_EQ(scene->cubemap_target->texture_type, int32(zvtexture_types::type_rgba));
    ASSERT_NE(scene->global_cm_sphere, nullptr);
    const zvsphereinfo& sphere = *scene->global_cm_sphere;
    // One patch of 239 x 119 segments: 240 x 120 vertices of five floats.
    ASSERT_EQ(sphere.patches.size(), 1u);
    // 240 × 120 vertices × 5 floats = 144000 floats.
    EXPECT_EQ(sphere.vertices.size(), size_t(240 * 120 * 5));
    EXPECT_TRUE(sphere.patches[0].texture.Get());
}

TEST_F(EnvironmentTest, TheGlobalSphereIsDrawnAlignedWithTheLocalFrame)
{
    MakeScene({{"cm_color", 16}});
    ASSERT_NE(scene->global_cm_sphere, nullptr);
    // On the x axis east is +y, north +z and up +x.
    const float64 radius = 6371005.0;
    // The camera stands 100 m above the surface point on +x, looking north along +z, with up along
    // +x.
    camera.SetLookAt({radius + 100.0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    camera.Update();
    renderer->Forget();
    scene->DrawGlobalSphere(view, camera);

    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
    ASSERT_EQ(states.size(), 1u);
    ExpectState(states[0].state, true, 4, 7, 1, 0, 2, 0, 1);

    ASSERT_EQ(renderer->draws.size(), 1u);
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].objects[1], scene->global_sphere_material.get());
    EXPECT_EQ(draws[0].objects[2], &scene->global_cm_sphere->buffer);
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    // The frame only swaps axes and carries no translation. So the expected modelview is the
    // camera rotation applied to the local east-north-up frame, and the camera's distance from the
    // centre never enters it.
    const zvmatrix4d frame{{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}};
    const zvmatrix4d expected = zvmatrix4d::Multiply(rotation, frame);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(renderer->draws[0].modelview.m[i], expected.m[i], 1e-9) << i;
}

TEST_F(EnvironmentTest, CubemapRendersSixFacesThenOneMipmapGeneration)
{
    MakeScene({{"cm_color", 16}});
    ASSERT_NE(scene->cubemap_target, nullptr);
    renderer->Forget();
    const zvvector3d position{6371005.0, 0, 0};
    scene->RenderCubemap(position, *scene->cubemap_target);

    std::vector<std::string> sequence;
    for (const zvtest_renderer_call& call : renderer->Recorded())
        if (call.name == "BeginView" || call.name == "BeginRenderPass" || call.name == "GenerateMipmaps" ||
            call.name == "EndView")
            sequence.push_back(call.name);
    std::vector<std::string> expected_sequence = {"BeginView"};
    for (int face = 0; face < 6; ++face)
        expected_sequence.push_back("BeginRenderPass");
    expected_sequence.push_back("GenerateMipmaps");
    expected_sequence.push_back("EndView");
    EXPECT_EQ(sequence, expected_sequence);

    const std::vector<zvtest_renderer_call> passes = renderer->Recorded("BeginRenderPass");
    ASSERT_EQ(passes.size(), 6u);
    ASSERT_EQ(renderer->pass_ends.size(), 6u);
    // Direction and up for each face, in pass order: +x, -x, -z, +z, +y, -y.
    const zvvector3d faces[6][2] = {
        {{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}},
    };
    zvcamera wide;
    // 1.0078125 is 1 + 1/128, matching the 128-texel faces. Each face's projection must match this
    // camera's horizontal scale within 1e-12.
    wide.SetPerspective(1.0078125, 1.0, 0.2, 100000.0);
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_EQ(passes[face].texts[0], "cubemap");
        EXPECT_EQ(passes[face].objects[1], scene->cubemap_target);
        // The ints start with the face index, and the other three stay 1 for every face.
        EXPECT_EQ(passes[face].ints, (std::vector<int64>{face, 1, 1, 1}));
        EXPECT_EQ(passes[face].viewport.width, 128);
        EXPECT_EQ(passes[face].viewport.height, 128);
        EXPECT_FLOAT_EQ(passes[face].viewport.aspect, 1.0f);
        const zvrenderer_common_uniforms& seen = renderer->pass_ends[face];
        EXPECT_TRUE(Near(seen.camera_direction, faces[face][0])) << face;
        EXPECT_TRUE(Near(seen.camera_up, faces[face][1])) << face;
        EXPECT_TRUE(Near(seen.camera_position, position)) << face;
        // The half width 1 + 1/128 shows in the projection's horizontal scale.
        EXPECT_NEAR(seen.projection.m[0], wide.projection_matrix.m[0], 1e-12) << face;
    }
    // Only the sky dome and the global sphere are asked for.
    EXPECT_EQ(Count(Between(renderer->Recorded(), "zvscene drawglobalsphere begin", "zvscene drawglobalsphere end"),
                    "DrawBuffers"),
              6);
}

TEST_F(EnvironmentTest, WithoutTheColourMapTheCubeFacesDrawNoSphere)
{
    MakeScene({});
    zvrenderer_framebuffer target;
    // The cube target is built here because the scene makes none without the colour map. Its six
    // faces still get passes, but no DrawBuffers is recorded.
    target.CreateDepthArray(64, 64, zvtexture_types::type_rgba, true, true, false, 0);
    renderer->Forget();
    scene->RenderCubemap({6371005.0, 0, 0}, target);
    EXPECT_EQ(renderer->Recorded("BeginRenderPass").size(), 6u);
    EXPECT_EQ(renderer->Recorded("DrawBuffers").size(), 0u);
    zvcamera wide;
    // 1.015625 is 1 + 1/64: it follows the 64-texel target the way 1 + 1/128 follows 128 above.
    wide.SetPerspective(1.015625, 1.0, 0.2, 100000.0);
    ASSERT_FALSE(renderer->pass_ends.empty());
    EXPECT_NEAR(renderer->pass_ends[0].projection.m[0], wide.projection_matrix.m[0], 1e-12);
}

TEST_F(EnvironmentTest, ReflectionMirrorsTheCameraInTheWaterPlane)
{
    MakeScene({});
    // The camera stands 10 m above the water plane and looks 30 degrees down along +x. Mirrored in
    // the plane z = 0, it stands at z -10 and looks 30 degrees up, with its left vector unchanged.
    const float64 angle = 30.0 * std::numbers::pi / 180.0;
    camera.SetLookAt({5, 7, 10}, {std::cos(angle), 0, -std::sin(angle)}, {std::sin(angle), 0, std::cos(angle)});
    camera.Update();
    zvscene_light& light = scene->lights.AppendNew();
    light.direction = {0, 0, 1};
    light.diffuse = {0.5, 0.5, 0.5, 1};
    light.specular = {0.9, 0.9, 0.9, 1};

    // The scene deletes them on removal.
    probe_object& listed = *new probe_object(0x20);
    probe_object& extra = *new probe_object(0x1);
    scene->RegisterObject(6, &listed);
    scene->RegisterObject(0, &extra);
    zvrenderer_framebuffer surface;
    surface.Create(32, 32, 0, 0, zvtexture_types::type_rgba, 0, true, true, 0, false);
    water_target target;
    target.target = &surface;
    target.viewport = surface.GetViewport();
    target.water_height = 0.0;

    // The setting is global, so each round sets it and clears the probes' records before
    // rendering.
    for (const bool extra_lists : {false, true})
    {
        zvscene_settings::Current().reflect_extra_lists = extra_lists;
        renderer->Forget();
        listed.cameras.clear();
        listed.passes.clear();
        extra.passes.clear();
        scene->RenderReflection(scene->ambient, scene->lights, 0, target, camera, scene->main_queues);

        const std::vector<zvtest_renderer_call> passes = renderer->Recorded("BeginRenderPass");
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].texts[0], "reflection");
        // One pass goes into the surface, with index 0 and the same trailing ints as a cube face.
        EXPECT_EQ(passes[0].ints, (std::vector<int64>{0, 1, 1, 1}));
        EXPECT_EQ(passes[0].objects[1], &surface);
        EXPECT_EQ(renderer->Recorded("EndView").size(), 1u);

        // Bits 10 and 11 with list 6: the mirrored view draws the object it queued, as pass 3.
        ASSERT_EQ(listed.passes, (std::vector<int32>{3})) << extra_lists;
        const zvcamera& mirrored = listed.cameras[0];
        EXPECT_TRUE(Near(mirrored.position, {5, 7, -10}));
        // Only the z component flips: (cos 30, 0, -sin 30) becomes (cos 30, 0, sin 30).
        EXPECT_TRUE(Near(mirrored.direction, {std::cos(angle), 0, std::sin(angle)}, 1e-12));
        EXPECT_TRUE(Near(mirrored.left, camera.left, 1e-12));
        EXPECT_GT(mirrored.up.z, 0.0);
        // List 0 only with the extra lists.
        EXPECT_EQ(extra.passes.size(), extra_lists ? 1u : 0u);

        // The reflection lights keep the direction and diffuse colour but zero the specular colour
        // except its w. The pass uniforms carry the zeroed specular too.
        ASSERT_EQ(scene->ReflectionLights().Count(), 1);
        const zvscene_light& used = scene->ReflectionLights()[0];
        EXPECT_TRUE(Near(used.direction, light.direction));
        EXPECT_EQ(used.diffuse.x, 0.5);
        EXPECT_EQ(used.specular.x, 0.0);
        EXPECT_EQ(used.specular.w, 1.0);
        ASSERT_EQ(renderer->pass_ends.size(), 1u);
        EXPECT_EQ(renderer->pass_ends[0].light_specular.x, 0.0);
    }
    scene->RemoveObject(listed.id);
    scene->RemoveObject(extra.id);
}

namespace
{
// Three tiles: ahead, behind, ahead again.
void MakeTiles(zvscene_photosphere& photosphere)
{
    // These grid values set the index count checked in the tile test, and every tile gets a
    // default texture.
    photosphere.columns = 8;
    photosphere.rows = 4;
    photosphere.vertices_per_side = 5;
    photosphere.tile_row_parameter = 2;
    for (const zvvector3d& direction : {zvvector3d{1, 0, 0}, zvvector3d{-1, 0, 0}, zvvector3d{0.9, 0.1, 0.1}})
        photosphere.tiles.push_back({direction, zvtexture()});
}
}  // namespace

TEST_F(EnvironmentTest, TilesDrawTheirIndexRangesAndSkipTilesBehind)
{
    MakeScene({});
    zvscene_photosphere photosphere;
    MakeTiles(photosphere);
    zvshader_photosphere_rgb rgb;
    zvshader_photosphere_am alpha;
    struct tile_case
    {
        bool restart;
        uint32 count;  // (2p + 3) v - 1 with restart, (2p + 4) v - 2 without
    };
    for (const tile_case& c : {tile_case{true, 34}, tile_case{false, 38}})
    {
        // The renderer's restart capability picks which count DrawTiles uses.
        renderer->capabilities.primitive_restart = c.restart;
        // With p = 2 and v = 5, the formulas give 7 × 5 - 1 = 34 with restart and 8 × 5 - 2 = 38
        // without.
        EXPECT_EQ(photosphere.IndicesPerTile(c.restart), int32(c.count));
        renderer->Forget();
        photosphere.DrawTiles(view, camera, true, false, &rgb, &alpha);
        const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffersRange");
        ASSERT_EQ(draws.size(), 2u) << c.restart;
        // The tile behind is skipped but still counted for the next first index.
        EXPECT_EQ(draws[0].ints, (std::vector<int64>{c.count, 0, 0, zvrenderer::kTriangleStrip}));
        // The third tile starts at 2 × count, which is 68 or 76, because the skipped second tile
        // still takes up count indices.
        EXPECT_EQ(draws[1].ints, (std::vector<int64>{c.count, 2 * c.count, 0, zvrenderer::kTriangleStrip}));
        EXPECT_EQ(draws[0].objects[1], &rgb);
        EXPECT_EQ(draws[0].objects[2], &photosphere.buffers);
    }
    // Alpha mode leaves out tiles whose texture is not ready; the plain mode draws them with the
    // alpha material.
    renderer->Forget();
    photosphere.DrawTiles(view, camera, false, true, &rgb, &alpha);
    EXPECT_TRUE(renderer->Recorded("DrawBuffersRange").empty());
    // Forget is not called between the two DrawTiles calls, so two plain draws also show that the
    // alpha-mode call recorded none.
    photosphere.DrawTiles(view, camera, false, false, &rgb, &alpha);
    const std::vector<zvtest_renderer_call> plain = renderer->Recorded("DrawBuffersRange");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].objects[1], &alpha);
}

TEST_F(EnvironmentTest, PhotosphereMarksReceiversThenDrawsTilesOutsideTheMarks)
{
    MakeScene({});
    auto owned = std::make_unique<zvscene_photosphere>();
    zvscene_photosphere& photosphere = *owned;
    MakeTiles(photosphere);
    photosphere.scene = scene.get();
    // scene->photospheres takes ownership, and the reference stays usable while the scene lives.
    scene->photospheres.push_back(std::move(owned));

    zvxglpatch patch;
    patch.buffer = std::make_shared<zvxglpatch_buffer>();
    // The receiver is registered in list 1 and queued by hand into a local queue set with a patch
    // that has a buffer, so the photosphere has a receiver to mark.
    probe_object& receiver = *new probe_object(0x2);
    scene->RegisterObject(1, &receiver);
    zvscene_render_queues queues;
    zvscene::QueueItem(queues, 1, false, &receiver, 0, &patch, 0, 0);

    renderer->Forget();
    // With these arguments DrawPhotosphere only enables the stencil test, in one call with ints
    // {1}, and draws nothing itself.
    scene->DrawPhotosphere(view, camera, 0, photosphere, true, queues);
    ASSERT_EQ(renderer->Recorded().size(), 1u);
    EXPECT_EQ(renderer->Recorded()[0].name, "EnableStencilTest");
    EXPECT_EQ(renderer->Recorded()[0].ints, (std::vector<int64>{1}));

    renderer->Forget();
    // Through the record's own draw, as the frame calls it.
    photosphere.Draw(view, camera, 0, queues);
    std::vector<std::string> steps;
    std::vector<zvtest_renderer_call> kept;
    for (const zvtest_renderer_call& call : renderer->Recorded())
        if (call.name == "EnableStencilTest" || call.name == "SetStencilWrite" || call.name == "SetStencilTest" ||
            call.name == "SetRenderState" || call.name == "DrawPatch" || call.name == "DrawBuffersRange")
        {
            steps.push_back(call.name);
            kept.push_back(call);
        }
    // Marking comes first. Under a state whose ExpectState fields are all false or zero, the
    // receiver's patch is drawn with photosphere_vsm while the stencil is written with 0x80. Then
    // the stencil is tested with 0x40 under a second state, and the two visible tiles are drawn
    // with photosphere_am. The stencil test is switched off last.
    EXPECT_EQ(steps, (std::vector<std::string>{"EnableStencilTest", "SetRenderState", "SetStencilWrite", "DrawPatch",
                                               "SetStencilTest", "SetRenderState", "DrawBuffersRange",
                                               "DrawBuffersRange", "EnableStencilTest"}));
    ASSERT_EQ(kept.size(), 9u);
    ExpectState(kept[1].state, false, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(kept[2].ints, (std::vector<int64>{0x80}));
    EXPECT_EQ(kept[3].objects[1], scene->photosphere_vsm.get());
    EXPECT_EQ(kept[4].ints, (std::vector<int64>{0x40, 0}));
    ExpectState(kept[5].state, true, 5, 0, 1, 0, 2, 1, 1);
    EXPECT_EQ(kept[6].objects[1], scene->photosphere_am.get());
    EXPECT_EQ(kept[8].ints, (std::vector<int64>{0}));
    scene->RemoveObject(receiver.id);
}
