// The debug overlay on the recording renderer: its own cull, collision shapes, list boxes, contact
// spheres and object meshes.
#include "scene/zvscenemodel.h"
#include "scene_fixture.h"
#include "scene_models_fixture.h"
#include "simulation/modelmanager/collision_contact_elements.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// These bits are ORed into the flags handed to DrawDebugOverlay. Each test sets kBitOverlay plus
// the bit of the part it checks, and adds kAllLists only when its objects are registered in lists
// 3 or 6. The collision and contact tests, which draw listed models only, leave it out.
constexpr uint64 kBitOverlay = 0x20000000ull;
constexpr uint64 kBitBoxes = 0x100000000ull;
constexpr uint64 kBitMeshes = 0x200000000ull;
constexpr uint64 kBitCollision = 0x800000000ull;
constexpr uint64 kAllLists = 0xFF;

// An object with a fixed world box that queues itself when culled.
class box_object final : public zvsceneobject
{
public:
    // The base gets mask 0x20, a true flag, the name "box" and the optional geometry. Low and high
    // become the one box returned in both model and world space, so overlay boxes land exactly on
    // those coordinates.
    box_object(const zvvector3d& low, const zvvector3d& high, zvxglgeometry* geometry_in = nullptr)
        : zvsceneobject(0x20, true, zvstring("box"), geometry_in)
    {
        box.minimum = low;
        box.maximum = high;
    }
    void GetBox(zvxglbox& out) override { out = box; }
    void GetWorldBox(zvxglbox& out) override { out = box; }
    void GetWorldSphere(zvxglsphere& out) override { out = zvxglsphere(); }
    // Every call is recorded, a null queue set included, so tests can see which queues the overlay
    // culls into. Given a set, the object queues itself into the requested list without testing
    // the camera and reports true.
    bool Cull(zvcamera&, zvcamera&, bool, bool, float64, zvscene_render_queues* queues, int32 list_index) override
    {
        queue_sets.push_back(queues);
        if (queues)
            zvscene::QueueItem(*queues, list_index, false, this, 0, nullptr, 0, 0);
        return true;
    }
    bool HasOwnDraw() const override { return true; }

    zvxglbox box;
    std::vector<zvscene_render_queues*> queue_sets;
};

// Reads the recorded bytes of an immediate draw back as coloured vertices. The count is the number
// of whole vertices in the byte size, and an empty recording gives an empty vector without
// reaching memcpy.
std::vector<zvrenderer_vertex_colored> Vertices(const zvtest_renderer_call& call)
{
    std::vector<zvrenderer_vertex_colored> out(call.bytes.size() / sizeof(zvrenderer_vertex_colored));
    if (!out.empty())
        std::memcpy(out.data(), call.bytes.data(), out.size() * sizeof(zvrenderer_vertex_colored));
    return out;
}

// Positions are compared within 1e-5 as points with w exactly 1. The colour needs at least four
// entries, which are compared channel by channel.
void ExpectVertex(const zvrenderer_vertex_colored& v, const zvvector3d& p, const std::vector<float32>& colour)
{
    EXPECT_NEAR(v.position[0], p.x, 1e-5);
    EXPECT_NEAR(v.position[1], p.y, 1e-5);
    EXPECT_NEAR(v.position[2], p.z, 1e-5);
    EXPECT_EQ(v.position[3], 1.0f);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(v.colour[k], colour[k]) << k;
}

class SceneDebug : public scene_test::SceneTest
{
protected:
    // Registered objects and listed models leave the scene before the base tear-down, so the scene
    // keeps no pointers to the models that the fixture's vector destroys afterwards.
    void TearDown() override
    {
        for (const int32 id : ids)
            scene->RemoveObject(id);
        scene->scene_models.Clear();
        SceneTest::TearDown();
    }

    // The id from RegisterObject is kept for TearDown, and the raw pointer is returned so the test
    // can read queue_sets.
    box_object* Add(int32 list_index, const zvvector3d& low, const zvvector3d& high, zvxglgeometry* geometry = nullptr)
    {
        auto* object = new box_object(low, high, geometry);
        ids.push_back(scene->RegisterObject(list_index, object));
        return object;
    }

    // The overlay's draws, the recording emptied first.
    std::vector<zvtest_renderer_call> Draw(uint64 flags)
    {
        // Clearing first limits Recorded to this one overlay call. Only DrawImmediateColored calls
        // come back, so markers and render states are read from the renderer directly.
        renderer->ClearRecorded();
        scene->DrawDebugOverlay(view, camera, scene->lights, flags);
        return renderer->Recorded("DrawImmediateColored");
    }

    // A model that is only listed, with the given elements.
    zvscenemodel* ListModel(std::initializer_list<zvuniverse*> elements)
    {
        // The fixture's vector owns the model, not the scene. Elements are appended in the given
        // order, and the model is listed in scene_models, which TearDown clears.
        models.emplace_back(zvscenemodel::Create(zvstring("m")));
        for (zvuniverse* element : elements)
            models.back()->elements.Append(element);
        scene->scene_models.Append(models.back().get());
        return models.back().get();
    }

    std::vector<int32> ids;
    std::vector<std::unique_ptr<zvscenemodel>> models;
};

TEST_F(SceneDebug, OverlayBitAloneCullsIntoItsOwnQueuesAndDrawsNothing)
{
    // Culling still happens with the overlay bit alone: the list-6 object is handed debug_queues
    // and shows up once in its queues[12]. Meanwhile main_queues stays empty and the
    // immediate-draw marker pair encloses no draw.
    box_object* object = Add(6, {9, -1, -1}, {11, 1, 1});
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kAllLists);
    EXPECT_TRUE(draws.empty());
    ASSERT_EQ(object->queue_sets.size(), 1u);
    EXPECT_EQ(object->queue_sets[0], &scene->debug_queues);
    EXPECT_EQ(scene->debug_queues.queues[12].items.Count(), 1);
    EXPECT_FALSE(zvscene::HasQueuedItems(scene->main_queues));
    const std::vector<std::string> markers = scene_test::MarkerTexts(renderer->Recorded());
    ASSERT_GE(markers.size(), 2u);
    EXPECT_EQ(markers.front(), "zvscene drawimmediate begin");
    EXPECT_EQ(markers.back(), "zvscene drawimmediate end");
}

TEST_F(SceneDebug, CollisionSphereIsTwelveByTwelveCells)
{
    rigidbody body;
    body.position = {0, 0, 2};
    // The expected poles at z 6 and 4 put the centre at the body position plus body_center, (0, 0,
    // 5), with radius 1.
    collisionsphere sphere;
    sphere.Body = &body;
    sphere.body_center = {0, 0, 3};
    sphere.Radius = 1.0;
    ListModel({&sphere});
    EXPECT_TRUE(Draw(kBitOverlay).empty());
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kBitCollision);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[0], 2);
    const std::vector<zvrenderer_vertex_colored> v = Vertices(draws[0]);
    // 864 vertices are 12 by 12 cells of six vertices each, two triangles per cell. ints[0] is 2
    // here, as in the mesh test.
    ASSERT_EQ(v.size(), 864u);
    // Cell (0, 0): its first corner is the pole, the second too, the third 15 degrees down.
    ExpectVertex(v[0], {0, 0, 6}, {1, 1, 0, 1});
    // s and c turn the pole (0, 0, 6) by 15 degrees toward +x about the centre, which gives (sin
    // 15, 0, 5 + cos 15).
    const float64 s = std::sin(15.0 * 3.14159265358979323846 / 180.0);
    const float64 c = std::cos(15.0 * 3.14159265358979323846 / 180.0);
    ExpectVertex(v[2], {s, 0, 5 + c}, {1, 1 - 15.0f / 360.0f, 0, 1});
    // The last cell's last corner: longitude 330, latitude 180, the other pole.
    ExpectVertex(v[863], {0, 0, 4}, {1 - 330.0f / 720.0f, 0.5f, 0, 1});
    sphere.Body = nullptr;
}

TEST_F(SceneDebug, CapsuleSegmentIsDrawnTwice)
{
    rigidbody body;
    body.position = {1, 2, 3};
    // This maps body x to world y and body y to world -x. So end0 (1, 0, 0) becomes (0, 1, 0),
    // which is (1, 3, 3) after adding the body position. End1 (0, 2, 0) becomes (-2, 0, 0), which
    // is (-1, 2, 3).
    body.rotation = {{0, 1, 0, -1, 0, 0, 0, 0, 1}};  // body x along world y
    collisioncapsule capsule;
    capsule.Body = &body;
    capsule.body_end0 = {1, 0, 0};
    capsule.body_end1 = {0, 2, 0};
    ListModel({&capsule});
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kBitCollision);
    // The same red segment is drawn twice, first with ints[0] 1 and then with 0.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].ints[0], 1);
    EXPECT_EQ(draws[1].ints[0], 0);
    for (const zvtest_renderer_call& call : draws)
    {
        const std::vector<zvrenderer_vertex_colored> v = Vertices(call);
        ASSERT_EQ(v.size(), 2u);
        ExpectVertex(v[0], {1, 3, 3}, {1, 0, 0, 1});
        ExpectVertex(v[1], {-1, 2, 3}, {1, 0, 0, 1});
    }
    capsule.Body = nullptr;
}

TEST_F(SceneDebug, ListBoxesAreYellowEdgesPerList)
{
    Add(6, {9, -1, -1}, {11, 1, 1});
    Add(6, {20, -2, -2}, {22, 2, 2});
    Add(3, {5, 0, 0}, {6, 1, 1});
    // Without the boxes bit, the same objects draw nothing.
    EXPECT_TRUE(Draw(kBitOverlay | kAllLists).empty());
    // There is one draw per list, in increasing list order. List 3 holds one box, 12 edges as 24
    // vertices, and list 6 holds two boxes, 48 vertices, all yellow.
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kBitBoxes | kAllLists);
    // List 3 comes first, then list 6.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].ints[0], 1);
    EXPECT_EQ(draws[1].ints[0], 1);
    EXPECT_EQ(Vertices(draws[0]).size(), 24u);
    const std::vector<zvrenderer_vertex_colored> v = Vertices(draws[1]);
    ASSERT_EQ(v.size(), 48u);
    for (const zvrenderer_vertex_colored& vertex : v)
    {
        EXPECT_EQ(vertex.colour[0], 1.0f);
        EXPECT_EQ(vertex.colour[1], 1.0f);
        EXPECT_EQ(vertex.colour[2], 0.0f);
    }
    // Every edge is axis-parallel and joins two corners of the first box.
    for (size_t e = 0; e < 24; e += 2)
    {
        // differing counts the axes on which an edge's two ends differ, and exactly one means the
        // edge is axis-parallel. Exact float compares hold because every corner is a whole number.
        int differing = 0;
        for (int k = 0; k < 3; ++k)
        {
            differing += v[e].position[k] != v[e + 1].position[k] ? 1 : 0;
            EXPECT_TRUE(v[e].position[k] == (k == 0 ? 9.0f : -1.0f) || v[e].position[k] == (k == 0 ? 11.0f : 1.0f));
        }
        EXPECT_EQ(differing, 1);
    }
}

TEST_F(SceneDebug, ContactSpheresHangBelowTheirPoints)
{
    zvscenemodel* model = ListModel({});
    // Each entry is a local point and a radius. The quarter turn about z maps (1, 0, 0) to (0, 1,
    // 0), which is (10, 1, 0) after adding the position, while (0, 0, -1) stays on the axis and
    // becomes (10, 0, -1).
    model->model_manager.information.ContactSpheres.Append({1, 0, 0, 0.5});
    model->model_manager.information.ContactSpheres.Append({0, 0, -1, 0.25});
    model->state_record.position = {10, 0, 0};
    const float64 half = std::sqrt(0.5);
    model->state_record.orientation = {half, 0, 0, half};  // a quarter turn about z
    ListModel({});  // without spheres: nothing
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kBitCollision);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[0], 0);
    const std::vector<zvrenderer_vertex_colored> v = Vertices(draws[0]);
    // Each sphere gives two points, its centre and then the centre lowered by its radius, so z is
    // -0.5 and -1.25.
    ASSERT_EQ(v.size(), 4u);
    ExpectVertex(v[0], {10, 1, 0}, {0, 1, 0, 1});
    ExpectVertex(v[1], {10, 1, -0.5}, {0, 1, 0, 1});
    ExpectVertex(v[2], {10, 0, -1}, {0, 1, 0, 1});
    ExpectVertex(v[3], {10, 0, -1.25}, {0, 1, 0, 1});
    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back().state.blend);
    EXPECT_EQ(states.back().state.cull_mode, 2);
    EXPECT_EQ(states.back().state.depth_test_off, 1);
    EXPECT_EQ(states.back().state.depth_write_off, 1);
}

TEST_F(SceneDebug, ObjectMeshesNeedTheirMeshes)
{
    // The geometry has patches but no mesh, so the mesh overlay draws nothing until
    // CreateMeshFromPatches supplies one. The geometry is freed through owned.
    zvxglgeometry* geometry = scene_models_test::Box("hull", {9, -1, -1}, {11, 1, 1});
    std::unique_ptr<zvxglgeometry> owned(geometry);
    Add(3, {9, -1, -1}, {11, 1, 1}, geometry);
    EXPECT_TRUE(Draw(kBitOverlay | kBitMeshes | kAllLists).empty());
    geometry->mesh = geometry->CreateMeshFromPatches();
    const std::vector<zvtest_renderer_call> draws = Draw(kBitOverlay | kBitMeshes | kAllLists);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[0], 2);
    // 36 vertices are the box's six faces drawn as two triangles each.
    EXPECT_EQ(Vertices(draws[0]).size(), 36u);
}

TEST_F(SceneDebug, AddedModelsDrawNoMeshes)
{
    // The test works in a freshly made scene_debug_model directory so that the model files it
    // writes stay apart, and it restores the previous directory at the end.
    const fs::path previous = fs::current_path();
    fs::remove_all("scene_debug_model");
    fs::create_directories("scene_debug_model");
    fs::current_path("scene_debug_model");
    {
        zvtest::log_capture log("scene_debug_model");
        zvscenemodel* model = scene_models_test::WriteAndLoad(scene_models_test::LightedBody());
        ASSERT_NE(model, nullptr);
        scene->AddModel(model, false, false);
        // Each graphics object is updated with the camera before drawing. Even so, a model added
        // through AddModel gives the mesh overlay nothing to draw.
        for (zvsceneobject_graphics* object : scene->graphics_objects)
            object->Update(camera);
        EXPECT_TRUE(Draw(kBitOverlay | kBitMeshes | kAllLists).empty());
        scene->RemoveModel(model);
    }
    fs::current_path(previous);
}
}  // namespace
