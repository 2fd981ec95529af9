/*
 * Runs helper_RenderPatchList, and zvscene's debug-mesh and texture-list helpers, against a
 * recording renderer and checks what they record. Before each test the fixture makes a fresh
 * recording_renderer current and points view at its uniform block, so matrices the helper writes
 * can be read back. Tests queue object-patch pairs by hand, then draw one pass kind with a given
 * render state. They compare the recorded calls (markers, DrawPatch, SetRenderState,
 * DrawImmediateColored), the texture sets left on the shaders and the modelview.
 */
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvshader.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvtexture_index.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "scene_data/zvxglscene.h"

#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A material shader of no class: the test says which texture indices it samples.
class sampling_shader final : public zvshader
{
public:
    // Each listed index gets texture_flags set to 1. Those are exactly the indices the helper then
    // fills in the shader's texture set, as the Entries expectations show.
    explicit sampling_shader(std::initializer_list<int32> indices) : zvshader(zvstring("sampling"), zvstring(), zvstring())
    {
        for (const int32 index : indices)
            texture_flags[index] = 1;
    }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override { return description; }
};

// One DrawOwn call, kept so tests can compare every argument the helper passes.
struct own_draw_call
{
    zvrenderer_common_uniforms* view;
    zvcamera* camera;
    int32 value;
    int32 pass_kind;
};

class test_object final : public zvsceneobject
{
public:
    explicit test_object(const zvstring& name_in) : zvsceneobject(0x20, true, name_in, nullptr) {}

    void GetBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldSphere(zvxglsphere& out) override { out = zvxglsphere(); }
    // Never queues anything; the tests fill the queue themselves.
    bool Cull(zvcamera&, zvcamera&, bool, bool, float64, zvscene_render_queues*, int32) override { return false; }
    // Records each patch offered with its pass kind. Returning false makes the helper draw nothing
    // for that item.
    bool Draw(zvxglpatch* patch, zvcamera&, int32 pass_kind) override
    {
        asked.push_back({patch, pass_kind});
        return accept;
    }
    // With own_draw set, the helper calls DrawOwn instead of drawing the patch.
    bool HasOwnDraw() const override { return own_draw; }
    void DrawOwn(zvrenderer_common_uniforms* view, zvcamera& camera, int32 value, int32 pass_kind) override
    {
        own_draws.push_back({view, &camera, value, pass_kind});
    }

    bool accept = true;
    bool own_draw = false;
    std::vector<std::pair<zvxglpatch*, int32>> asked;
    std::vector<own_draw_call> own_draws;
};

// Registers a texture value under a name. While a handle lives, zvtexture::Find can see it, as the
// last test shows.
zvtexture NamedTexture(const char* name)
{
    zvtexturevalue value;
    value.name_key = zvstring(name);
    return zvtexture::Register(std::move(value));
}

// The texture indices and records of a set, in order.
std::vector<std::pair<int32, zvtexturevalue*>> Entries(const zvshader_texture_set& set)
{
    std::vector<std::pair<int32, zvtexturevalue*>> entries;
    for (uint32 i = 0; i < set.count; ++i)
        entries.emplace_back(set.entries[i].index, set.entries[i].texture);
    return entries;
}

// Turns BeginMarker and EndMarker calls into "Begin text" or "End text" by cutting the six letters
// of "Marker"; e.g. BeginMarker with text "x" becomes "Begin x".
std::vector<std::string> Markers(const std::vector<zvtest_renderer_call>& calls)
{
    std::vector<std::string> markers;
    for (const zvtest_renderer_call& call : calls)
        if (call.name == "BeginMarker" || call.name == "EndMarker")
            markers.push_back(call.name.substr(0, call.name.size() - 6) + " " + call.texts[0]);
    return markers;
}

void ExpectState(const zvrenderer_state& actual, const zvrenderer_state& expected)
{
    EXPECT_EQ(actual.blend, expected.blend);
    EXPECT_EQ(actual.alpha_to_coverage, expected.alpha_to_coverage);
    // The integer fields are compared as one vector, so a failure prints all of them at once.
    EXPECT_EQ((std::vector<int32>{actual.source_colour, actual.destination_colour, actual.source_alpha,
                                  actual.destination_alpha, actual.cull_mode, actual.depth_test_off,
                                  actual.depth_write_off, actual.depth_mode}),
              (std::vector<int32>{expected.source_colour, expected.destination_colour, expected.source_alpha,
                                  expected.destination_alpha, expected.cull_mode, expected.depth_test_off,
                                  expected.depth_write_off, expected.depth_mode}));
}

class PatchList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh renderer per test keeps recorded calls from leaking between tests. view is its
        // uniform block, the pointer the helper writes through.
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
        view = &renderer->view_block;
    }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    // A patch in a buffer of its own with shaders for the given slots (owned by its manager).
    std::unique_ptr<zvxglpatch> Patch(std::initializer_list<std::pair<int32, zvshader*>> shaders)
    {
        auto patch = std::make_unique<zvxglpatch>();
        patch->buffer = std::make_shared<zvxglpatch_buffer>();
        // range_index 3 lets tests see the value passed through as the first int of DrawPatch.
        patch->range_index = 3;
        // The slot is the pass kind: pass 0 draws with slot 0 and pass 2 with slot 2.
        for (const auto& [slot, shader] : shaders)
            patch->shader_manager->shaders[slot] = shader;
        return patch;
    }

    void Queue(zvsceneobject* object, zvxglpatch* patch, int32 value = 0)
    {
        zvscene_render_item& item = queue.items.AppendNew();
        item.object = object;
        item.patch = patch;
        item.value = value;
    }

    void Draw(int32 pass_kind, const zvrenderer_state& state = zvrenderer_state())
    {
        helper_RenderPatchList(scene, view, queue, camera, pass_kind, state);
    }

    recording_renderer* renderer = nullptr;
    zvrenderer_common_uniforms* view = nullptr;
    zvscene scene;
    zvscene_render_queue queue;
    zvcamera camera;
};

TEST_F(PatchList, ItemsThatDrawNothingLeaveOnlyTheOuterMarkers)
{
    renderer->SetDebugOutput(true);
    renderer->ClearRecorded();
    test_object refusing(zvstring("refusing"));
    refusing.accept = false;
    test_object no_shader(zvstring("no_shader"));
    auto patch = Patch({{0, new sampling_shader({0})}});
    auto bare = Patch({});
    // Drawn as pass 1: refusing's Draw returns false, bare has no shader at all, patch has one
    // only for pass 0, and the last item has no patch.
    Queue(&refusing, patch.get());
    Queue(&no_shader, bare.get());
    Queue(&no_shader, patch.get());  // a shader for pass 0 only
    Queue(&no_shader, nullptr);
    Draw(1);
    const std::vector<zvtest_renderer_call> calls = renderer->Recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Markers(calls),
              (std::vector<std::string>{"Begin helper_RenderPatchList begin", "End helper_RenderPatchList end"}));
    // no_shader is still asked for both patches lacking a pass-1 shader, so the object's Draw is
    // consulted even where the pass has no shader.
    ASSERT_EQ(refusing.asked.size(), 1u);
    EXPECT_EQ(refusing.asked[0].first, patch.get());
    EXPECT_EQ(refusing.asked[0].second, 1);
    EXPECT_EQ(no_shader.asked.size(), 2u);  // the item without a patch is not offered
}

TEST_F(PatchList, DrawsWithTheShaderOfThePassAndTheSampledTextures)
{
    zvtexture diffuse = NamedTexture("patch_list_diffuse");
    zvtexture normal = NamedTexture("patch_list_normal");
    zvtexture diffuse_keep = diffuse;
    zvtexture normal_keep = normal;
    zvxglmaterial material;
    // The material maps indices 0 and 6. The colour shader samples 0, 5 and 6; the depth shader
    // samples only 6.
    material.AppendTextureSlot(zvtexture_index::FindByIndex(0, 2), diffuse);
    material.AppendTextureSlot(zvtexture_index::FindByIndex(6, 2), normal);
    auto* colour = new sampling_shader({0, 5, 6});
    auto* depth = new sampling_shader({6});
    auto patch = Patch({{0, colour}, {2, depth}});
    patch->material = &material;
    test_object object(zvstring("wing"));
    Queue(&object, patch.get());

    Draw(0);
    std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawPatch");
    ASSERT_EQ(draws.size(), 1u);
    // objects[1] is the pass's shader, objects[2] the patch's buffer, and ints[0] the range index
    // 3 set by Patch.
    EXPECT_EQ(draws[0].objects[1], colour);
    EXPECT_EQ(draws[0].objects[2], patch->buffer.get());
    EXPECT_EQ(draws[0].ints[0], 3);
    // The index the material has no map for keeps its place, so the later ones meet their samplers.
    EXPECT_EQ(Entries(colour->textures), (std::vector<std::pair<int32, zvtexturevalue*>>{
                                             {0, diffuse_keep.Get()}, {5, nullptr}, {6, normal_keep.Get()}}));

    renderer->ClearRecorded();
    // Pass 2 picks the shader in slot 2 and fills only the index that shader samples.
    Draw(2);
    draws = renderer->Recorded("DrawPatch");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].objects[1], depth);
    EXPECT_EQ(Entries(depth->textures), (std::vector<std::pair<int32, zvtexturevalue*>>{{6, normal_keep.Get()}}));
    patch->material = nullptr;
}

TEST_F(PatchList, ShadowTexturesGoToShadersSamplingTheShadowArray)
{
    zvtexture depth_map = NamedTexture("patch_list_shadow_depth");
    zvtexture lookup = NamedTexture("patch_list_shadow_lookup");
    scene.shadow_depth = depth_map;
    using entries = std::vector<std::pair<int32, zvtexturevalue*>>;
    // Only colour passes with the array mode on get the depth map at 30, and the lookup at 31 only
    // when one is set. A single map, the shadow pass 2 or a shader not sampling 30 and 31 gets
    // nulls, one per sampled index.
    struct shadow_case
    {
        const char* name;
        int32 pass_kind;
        bool array_mode;
        bool with_lookup;
        bool samples_array;
        entries expected;
    };
    // One entry per sampled index: what the shader does not get is null, and the single map is
    // no texture of the array's sampler.
    const shadow_case cases[] = {
        {"array with lookup", 1, true, true, true, {{30, depth_map.Get()}, {31, lookup.Get()}}},
        {"array without lookup", 0, true, false, true, {{30, depth_map.Get()}, {31, nullptr}}},
        {"single map", 1, false, true, true, {{30, nullptr}, {31, nullptr}}},
        {"shader without the array", 1, true, true, false, {{5, nullptr}}},
        {"shadow pass", 2, true, true, true, {{30, nullptr}, {31, nullptr}}},
    };
    for (const shadow_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.shadow_array_mode = c.array_mode;
        scene.shadow_lookup = c.with_lookup ? lookup : zvtexture();
        auto* shader = c.samples_array ? new sampling_shader({30, 31}) : new sampling_shader({5});
        // The shader sits in the slot of the case's pass kind, so the pass drawn finds it.
        auto patch = Patch({{c.pass_kind, shader}});
        test_object object(zvstring("shadowed"));
        // Each case's patch is destroyed at the end of its iteration. Clearing keeps the earlier
        // items, which point at those patches, out of this draw.
        queue.items.Clear();
        Queue(&object, patch.get());
        Draw(c.pass_kind);
        EXPECT_EQ(Entries(shader->textures), c.expected);
    }
}

TEST_F(PatchList, PatchMarkersNameTheObjectInAscii)
{
    auto patch = Patch({{0, new sampling_shader({})}});
    test_object accented(zvstring(u"Aileron_\u00e9"));
    test_object long_named(zvstring(std::string(80, 'x').c_str()));
    Queue(&accented, patch.get());
    Queue(&long_named, patch.get());

    // Without debug output only the outer markers appear; the per-patch ones need SetDebugOutput.
    Draw(0);
    EXPECT_EQ(Markers(renderer->Recorded()),
              (std::vector<std::string>{"Begin helper_RenderPatchList begin", "End helper_RenderPatchList end"}));

    renderer->SetDebugOutput(true);
    renderer->ClearRecorded();
    Draw(0);
    // The marker text is capped at 63 characters: the 20 of the prefix plus 43 x's, with no
    // closing quote. The accented letter is written as '?'.
    const std::string cut = "render patch begin '" + std::string(63 - 20, 'x');
    EXPECT_EQ(Markers(renderer->Recorded()),
              (std::vector<std::string>{"Begin helper_RenderPatchList begin", "Begin render patch begin 'Aileron_?'",
                                        "End render patch end", "Begin " + cut, "End render patch end",
                                        "End helper_RenderPatchList end"}));
}

TEST_F(PatchList, EveryItemStartsFromTheBlendingItWasGiven)
{
    auto* additive = new sampling_shader({});
    additive->program.render_state = {1, {1, 4, 1, 1, 0}};
    auto* plain = new sampling_shader({});
    auto* depth_override = new sampling_shader({});
    depth_override->program.render_state = {1, {0, 0, 0, 0, 0}};
    auto overriding = Patch({{0, additive}, {2, depth_override}});
    auto ordinary = Patch({{0, plain}});
    test_object object(zvstring("lamp"));
    Queue(&object, overriding.get());
    Queue(&object, ordinary.get());

    // given has blending on with factors 4,7,4,7. The additive override's inner values are a blend
    // switch of 1 and factors 4,1,1,0, as the expected state shows.
    const zvrenderer_state given{{true, false, 4, 7, 4, 7}, 1, 0, 1, 0};
    Draw(0, given);
    std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
    // One SetRenderState per item. The second item gets given unchanged, so the first item's
    // override does not carry over.
    ASSERT_EQ(states.size(), 2u);
    // The override takes the blend switch and the four factors; the rest stays as given.
    ExpectState(states[0].state, {{true, false, 4, 1, 1, 0}, 1, 0, 1, 0});
    ExpectState(states[1].state, given);

    // Depth passes take no override.
    queue.items.Clear();
    Queue(&object, overriding.get());
    renderer->ClearRecorded();
    // In pass 2 the shader in slot 2 has an override too, yet the state stays as given.
    Draw(2, given);
    states = renderer->Recorded("SetRenderState");
    ASSERT_EQ(states.size(), 1u);
    ExpectState(states[0].state, given);
}

TEST_F(PatchList, ModelviewIsRelativeToTheCamera)
{
    // Setting the projection first makes view->projection valid for the product checked below.
    renderer->SetProjection(view, camera.projection_matrix);
    camera.SetLookAt({6371005, 0, 0}, {0, 1, 0}, {1, 0, 0});
    auto patch = Patch({{1, new sampling_shader({})}});
    test_object drawn(zvstring("drawn"));
    // drawn sits 10 along +y from the camera, which looks along +y with +x up. Even at coordinates
    // this large the offsets come out exact, so EXPECT_EQ is used.
    drawn.world_matrix.m[12] = 6371005;
    drawn.world_matrix.m[13] = 10;
    test_object self_drawn(zvstring("self"));
    self_drawn.own_draw = true;
    // self_drawn is offset from the camera by (2,20,0): 2 along the camera's up and 20 ahead.
    self_drawn.world_matrix.m[12] = 6371007;
    self_drawn.world_matrix.m[13] = 20;

    Queue(&drawn, patch.get());
    Draw(1);
    // Ten metres straight ahead: -10 along the view's z.
    EXPECT_EQ(view->modelview.m[12], 0.0);
    EXPECT_EQ(view->modelview.m[13], 0.0);
    EXPECT_EQ(view->modelview.m[14], -10.0);
    const zvmatrix4d expected = zvmatrix4d::Multiply(view->projection, view->modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view->projection_modelview.m[i], expected.m[i]);

    queue.items.Clear();
    Queue(&self_drawn, patch.get(), 77);
    renderer->ClearRecorded();
    Draw(1);
    // The own-draw path calls DrawOwn once, passing the value 77 through. It never calls the
    // object's Draw or DrawPatch, yet it still sets the render state once.
    ASSERT_EQ(self_drawn.own_draws.size(), 1u);
    EXPECT_EQ(self_drawn.own_draws[0].view, view);
    EXPECT_EQ(self_drawn.own_draws[0].camera, &camera);
    EXPECT_EQ(self_drawn.own_draws[0].value, 77);
    EXPECT_EQ(self_drawn.own_draws[0].pass_kind, 1);
    EXPECT_TRUE(self_drawn.asked.empty());
    EXPECT_TRUE(renderer->Recorded("DrawPatch").empty());
    EXPECT_EQ(renderer->Recorded("SetRenderState").size(), 1u);
    // Two metres up (the camera's up is +x), twenty ahead.
    EXPECT_EQ(view->modelview.m[13], 2.0);
    EXPECT_EQ(view->modelview.m[14], -20.0);
}

// A mesh of triangle_count triangles over three points.
zvxglmesh Mesh(int64 triangle_count)
{
    // Every triangle reuses points 0, 1 and 2, so triangle_count*3 indices follow.
    zvxglmesh mesh;
    mesh.point_list.Append({1, 0, 0});
    mesh.point_list.Append({0, 2, 0});
    mesh.point_list.Append({0, 0, 3});
    for (int64 i = 0; i < triangle_count; ++i)
        for (uint32 k = 0; k < 3; ++k)
            mesh.face_index_list.Append(k);
    return mesh;
}

zvrenderer_vertex_colored Vertex(const zvtest_renderer_call& call, int64 index)
{
    zvrenderer_vertex_colored vertex;
    // Copies the vertex at the given index out of a recorded call's raw bytes.
    std::memcpy(&vertex, call.bytes.data() + index * sizeof vertex, sizeof vertex);
    return vertex;
}

TEST_F(PatchList, DebugMeshesFlushAfter8192Vertices)
{
    // 3000 triangles make 9000 vertices. After triangle 2731 the list holds 8193 vertices, more
    // than 8192, and is drawn. The remaining 269 triangles (807 vertices) are drawn at the end and
    // stay in list.
    const zvxglmesh mesh = Mesh(3000);
    zvmatrix4d shape = zvmatrix4d::Identity();
    shape.m[12] = 10;  // shifted along x
    zvmatrix4d local = zvmatrix4d::Identity();
    local.m[14] = 5;
    auto material = std::make_unique<sampling_shader>(std::initializer_list<int32>{});
    zvslist<zvrenderer_vertex_colored> list;
    zvscene::DrawTriangleMeshDebug(view, &mesh, local, shape, camera, material.get(), 1.0f, list);

    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediateColored");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].ints, (std::vector<int64>{2, 8193}));
    EXPECT_EQ(draws[1].ints, (std::vector<int64>{2, 807}));
    EXPECT_EQ(draws[0].objects[1], material.get());
    EXPECT_EQ(list.Count(), 807);

    // Vertex 37 is vertex 1 of triangle 12: point (0,2,0), moved by shape's +10 in x, becomes
    // (10,2,0,1). Green is (triangle % 10)*0.05 + 0.5, so 0.6 here, 0.5 for triangle 0 and 0.55
    // for triangle 2731, the first of the second batch.
    const zvrenderer_vertex_colored v = Vertex(draws[0], 12 * 3 + 1);
    EXPECT_EQ(v.colour[0], 1.0f);
    EXPECT_EQ(v.colour[1], 0.6f);
    EXPECT_EQ(v.colour[2], 0.0f);
    EXPECT_EQ(v.colour[3], 1.0f);
    EXPECT_EQ(v.position[0], 10.0f);
    EXPECT_EQ(v.position[1], 2.0f);
    EXPECT_EQ(v.position[2], 0.0f);
    EXPECT_EQ(v.position[3], 1.0f);
    EXPECT_EQ(Vertex(draws[0], 0).colour[1], 0.5f);
    EXPECT_EQ(Vertex(draws[1], 0).colour[1], float32((2731 % 10) * 0.05 + 0.5));

    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
    // Both batches share a single render state with blending off.
    ASSERT_EQ(states.size(), 1u);
    ExpectState(states[0].state, {{false, false, 1, 0, 1, 0}, 2, 0, 0, 0});
    EXPECT_EQ(view->modelview.m[14], 0.0);   // the local matrix relative to the default camera:
    EXPECT_EQ(view->modelview.m[13], 5.0);   // five metres up
}

TEST_F(PatchList, DebugMeshesWithoutPointsOrWithBadIndices)
{
    zvslist<zvrenderer_vertex_colored> list;
    const zvmatrix4d identity = zvmatrix4d::Identity();
    zvxglmesh empty;
    empty.face_index_list.Append(0);
    // A mesh with an index but no points, and a null mesh, record nothing at all, not even a
    // render state.
    zvscene::DrawTriangleMeshDebug(view, &empty, identity, identity, camera, nullptr, 0.0f, list);
    zvscene::DrawTriangleMeshDebug(view, nullptr, identity, identity, camera, nullptr, 0.0f, list);
    EXPECT_TRUE(renderer->Recorded().empty());

    // A triangle naming a missing point is left out; the others are drawn.
    zvxglmesh mesh = Mesh(2);
    // Index 3 names a fourth point of three, so the second triangle is dropped and 3 vertices
    // remain.
    mesh.face_index_list[4] = 3;
    zvscene::DrawTriangleMeshDebug(view, &mesh, identity, identity, camera, nullptr, 0.0f, list);
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediateColored");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[1], 3);
}

TEST(SceneTextures, ReleasedListsLetTheirTexturesGo)
{
    zvslist<zvtexture> list;
    list.Append(NamedTexture("release_list_a"));
    list.Append(NamedTexture("release_list_b"));
    EXPECT_TRUE(zvtexture::Find(zvstring("release_list_a")).Get());
    // Releasing empties the list and frees its storage. With the list as the only holder, neither
    // name can be found afterwards.
    zvscene::ReleaseTextureList(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_FALSE(zvtexture::Find(zvstring("release_list_a")).Get());
    EXPECT_FALSE(zvtexture::Find(zvstring("release_list_b")).Get());
}
}  // namespace
