// Clouds on the recording renderer: the layer's ground-track scroll and draw, the cumulus
// visibility range, back-to-front order, puff re-sorting with its 10 m rule and its budget.
#include "environment_fixture.h"

#include "scene/zvsphereinfo.h"
#include "zvtest_support.h"

#include <algorithm>
#include <cmath>

using namespace environment_test;

namespace
{
constexpr float64 kRadius = 6371005.0;

// A cloud on the x axis at that distance with puffs at the given x offsets, quads numbered in order.
zvscene_cloud& AddCloud(zvscene_cumulus& set, float64 distance, std::initializer_list<float64> offsets)
{
    auto cloud = std::make_unique<zvscene_cloud>();
    cloud->centre = {distance, 0, 0};
    cloud->world = zvmatrix4d::Translation(cloud->centre);
    cloud->bounds.center = cloud->centre;
    cloud->bounds.radius = 100.0;
    cloud->shape = set.shapes.front().get();
    cloud->first_index = uint32(set.clouds.size()) * 600;
    uint16 quad = 0;
    for (const float64 offset : offsets)
        cloud->puffs.Append({quad++, {offset, 0, 0}});
    set.clouds.push_back(std::move(cloud));
    return *set.clouds.back();
}

void MakeSet(zvscene_cumulus& set)
{
    set.material = std::make_unique<zvshader_cloud_layer2>();
    auto shape = std::make_unique<zvscene_cloud_shape>();
    shape->base_vertex = 12;
    set.shapes.push_back(std::move(shape));
}

std::vector<uint32> FirstIndices(const std::vector<zvtest_renderer_call>& calls)
{
    std::vector<uint32> firsts;
    for (const zvtest_renderer_call& call : calls)
        firsts.push_back(uint32(call.ints[call.name == "UpdateIndexData" ? 0 : 1]));
    return firsts;
}
}  // namespace

TEST_F(EnvironmentTest, TheLayerScrollsWithTheGroundTrack)
{
    MakeScene({});
    zvscene_cloud_layer layer;
    auto place = [this](float64 metres_east) {
        const float64 angle = metres_east / kRadius;
        camera.SetLookAt({(kRadius + 1000.0) * std::cos(angle), (kRadius + 1000.0) * std::sin(angle), 0}, {0, 0, 1},
                         {1, 0, 0});
        camera.Update();
    };
    place(0);
    layer.Draw(view, camera, {1, 1, 1});
    EXPECT_EQ(layer.offset_u, 0.0);
    EXPECT_EQ(layer.offset_v, 0.0);
    struct scroll_case
    {
        float64 metres_east;
        float64 u;
    };
    // 150 km east is half the texture; going back west the offset turns negative and wraps within
    // (-1, 1). Steps stay short, so that the chord under the arc is the track's length.
    for (const scroll_case& c : {scroll_case{150000.0, 0.5}, scroll_case{225000.0, 0.75}, scroll_case{75000.0, 0.25},
                                 scroll_case{-75000.0, -0.25}, scroll_case{-225000.0, -0.75},
                                 scroll_case{-375000.0, -0.25}})
    {
        place(c.metres_east);
        layer.Draw(view, camera, {1, 1, 1});
        EXPECT_NEAR(layer.offset_u, c.u, 2e-4) << c.metres_east;
        EXPECT_NEAR(layer.offset_v, 0.0, 1e-9) << c.metres_east;
        EXPECT_GT(layer.offset_u, -1.0);
        EXPECT_LT(layer.offset_u, 1.0);
    }
}

TEST_F(EnvironmentTest, TheLayerIsDrawnBlendedAtItsHeightAboveTheGround)
{
    MakeScene({});
    zvscene_cloud_layer layer;
    layer.material = std::make_unique<zvshader_cloud_layer>();
    layer.height = 2000.0;
    zvvertex_layout layout;
    layout.entries[0] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 3, 0, false};
    layout.entry_count = 1;
    layout.Update();
    ASSERT_TRUE(zvsphereinfo::UploadStatic(*renderer, layer.mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, layout,
                                           zvrenderer::kTriangles));
    camera.SetLookAt({kRadius + 500.0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    camera.Update();
    renderer->Forget();
    layer.Draw(view, camera, {0.5, 0.5, 0.5});
    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
    ASSERT_EQ(states.size(), 1u);
    ExpectState(states[0].state, true, 4, 7, 1, 0, 0, 0, 1);
    ASSERT_EQ(renderer->draws.size(), 1u);
    // The sheet's origin lies 1500 m above the camera: straight ahead of this camera looking up.
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    const zvmatrix4d expected = zvmatrix4d::Multiply(rotation, zvmatrix4d::Translation({1500.0, 0, 0}));
    for (int k = 12; k < 15; ++k)
        EXPECT_NEAR(renderer->draws[0].modelview.m[k], expected.m[k], 1e-6) << k;
}

TEST_F(EnvironmentTest, CumulusDrawsVisibleCloudsNearerThan200KmBackToFront)
{
    MakeScene({});
    zvscene_cumulus set;
    MakeSet(set);
    AddCloud(set, 200000.0, {0, 10});  // exactly 200 km: out
    AddCloud(set, 5000.0, {0, 10});
    AddCloud(set, 199999.0, {0, 10});
    AddCloud(set, -5000.0, {0, 10});  // behind the camera
    renderer->Forget();
    zvtest::log_capture log("cumulus_range");
    set.Draw(view, camera);
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffersRange");
    ASSERT_EQ(draws.size(), 2u);
    // Far first; indices of two puffs, from the cloud's first index, on the shape's base vertex.
    EXPECT_EQ(draws[0].ints, (std::vector<int64>{12, 1200, 12, zvrenderer::kTriangles}));
    EXPECT_EQ(draws[1].ints, (std::vector<int64>{12, 600, 12, zvrenderer::kTriangles}));
    EXPECT_EQ(draws[0].objects[2], &set.mesh);
    ExpectState(renderer->Recorded("SetRenderState")[0].state, true, 1, 7, 1, 7, 2, 0, 1);
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].tag, "zvscene_cloud_cumulus");
    EXPECT_EQ(lines[0].text.rfind("clouds=2  time=", 0), 0u) << lines[0].text;
    EXPECT_EQ(lines[1].text.rfind("sorting -> clouds=2  time=", 0), 0u) << lines[1].text;
}

TEST_F(EnvironmentTest, PuffsAreSortedBackToFrontOnceWhileTheCameraStandsStill)
{
    MakeScene({});
    zvscene_cumulus set;
    MakeSet(set);
    zvscene_cloud& cloud = AddCloud(set, 1000.0, {-50, 50, 0});
    zvtest::log_capture log("cumulus_still");
    renderer->Forget();
    set.Draw(view, camera);
    const std::vector<zvtest_renderer_call> updates = renderer->Recorded("UpdateIndexData");
    ASSERT_EQ(updates.size(), 1u);
    // Quad 1 (+50) is farthest, then quad 2 (0), then quad 0 (-50).
    EXPECT_EQ(updates[0].indices, (std::vector<uint32>{4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(updates[0].ints, (std::vector<int64>{0}));
    EXPECT_EQ(cloud.resort, 0);

    // Standing still, and moving less than 10 m, sorts nothing and logs no sorting line.
    for (const float64 x : {0.0, 9.99})
    {
        camera.SetLookAt({x, 0, 0}, {1, 0, 0}, {0, 0, 1});
        camera.Update();
        renderer->Forget();
        set.Draw(view, camera);
        EXPECT_TRUE(renderer->Recorded("UpdateIndexData").empty()) << x;
    }
    EXPECT_EQ(log.Count("sorting -> "), 1);
    // Three counting lines and the one sorting line.
    EXPECT_EQ(log.Count("clouds=1  time="), 4);
    // The flag forces a sort without a move; so does a 10 m move.
    cloud.resort = 1;
    EXPECT_TRUE(zvscene::SortCloudPuffs(cloud, camera, set));
    EXPECT_FALSE(zvscene::SortCloudPuffs(cloud, camera, set));
    zvcamera moved = camera;
    moved.position = {camera.position.x + 10.0, 0, 0};
    EXPECT_TRUE(zvscene::SortCloudPuffs(cloud, moved, set));
}

TEST_F(EnvironmentTest, AtMost100CloudsAreResortedPerFrameNearestFirst)
{
    MakeScene({});
    zvscene_cumulus set;
    MakeSet(set);
    for (int i = 0; i < 150; ++i)
        AddCloud(set, 1000.0 * (150 - i), {0, 10});  // cloud i at 1000 (150 - i) m
    std::vector<uint32> nearest, farthest;
    for (uint32 i = 0; i < 150; ++i)
        (i >= 50 ? nearest : farthest).push_back(i * 600);

    for (const std::vector<uint32>* expected : {&nearest, &farthest})
    {
        renderer->Forget();
        set.Draw(view, camera);
        std::vector<uint32> firsts = FirstIndices(renderer->Recorded("UpdateIndexData"));
        std::sort(firsts.begin(), firsts.end());
        EXPECT_EQ(firsts, *expected);
        EXPECT_EQ(renderer->Recorded("DrawBuffersRange").size(), 150u);
    }
    renderer->Forget();
    set.Draw(view, camera);
    EXPECT_TRUE(renderer->Recorded("UpdateIndexData").empty());

    zvscene::DestroyCumulus(set);
    EXPECT_TRUE(set.clouds.empty());
    EXPECT_TRUE(set.shapes.empty());
    EXPECT_EQ(set.material, nullptr);
    EXPECT_EQ(set.visible.Count(), 0);
}
