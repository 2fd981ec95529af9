// The recording painter: renderer calls go to the command list and are replayed in order.
#include "paint/zvpaint_commands.h"
#include "painter_fixture.h"

#include "renderer/zvshader_materials.h"

#include <string>
#include <typeinfo>

namespace
{
// Fixture whose painter records renderer calls into its command list, so each test can check the
// list and then what a replay sends to the recording renderer.
class PainterCommands : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        // The fixture's painter is replaced by one built with true as its second argument, which
        // gives a non-null commands list; one built with false has commands == nullptr. Clearing
        // afterwards keeps calls made during setup out of Recorded().
        painter = std::make_unique<zvpaint>(zvstring("en"), true);
        renderer->ClearRecorded();
    }

    void BeginFrame()
    {
        // A 64 by 32 target with aspect 0.5; on a recording painter this adds a viewport command
        // and a projection command instead of reaching the renderer.
        zvrenderer_viewport record;
        record.width = 64;
        record.height = 32;
        record.aspect = 0.5f;
        painter->BeginTarget(&renderer->view_block, record);
    }

    // Names of the calls that the replay is expected to make, in order.
    std::vector<std::string> ReplayedCalls()
    {
        // Only these three call names are kept, so any other calls the renderer records, such as
        // render state changes, do not affect the comparison with the expected list.
        std::vector<std::string> names;
        for (const zvtest_renderer_call& call : renderer->Recorded())
            if (call.name == "SetViewport" || call.name == "UpdateTextureRegionImmediate" ||
                call.name == "DrawImmediatePaint")
                names.push_back(call.name);
        return names;
    }
};
}  // namespace

TEST_F(PainterCommands, FrameReplaysInRecordingOrder)
{
    // Three styled fills, each flushed on its own, give three draw commands; the gradient adds a
    // single texture update, recorded after the projection and before the first draw.
    BeginFrame();
    zvpaint_style gradient;
    const float32 red[4] = {1, 0, 0, 1};
    const float32 blue[4] = {0, 0, 1, 1};
    gradient.AddGradientStop(0, red);
    gradient.AddGradientStop(1, blue);
    painter->SetGradientLine(0, 0, 1, 0, gradient);
    for (int k = 0; k < 3; ++k)
    {
        painter->FillRectStyled(0.1f, 0.1f, 0.2f, 0.2f, gradient);
        painter->Flush();
    }
    // Nothing reached the renderer while painting.
    EXPECT_TRUE(renderer->Recorded().empty());

    const std::vector<zvpaint_command*>& order = painter->commands->GetOrder();
    // Six is the viewport, the projection, the one texture update and the three draws.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(typeid(*order[0]), typeid(zvpaint_command_viewport));
    EXPECT_EQ(typeid(*order[1]), typeid(zvpaint_command_projection));
    EXPECT_EQ(typeid(*order[2]), typeid(zvpaint_command_texture_update));
    for (size_t k = 3; k < 6; ++k)
        EXPECT_EQ(typeid(*order[k]), typeid(zvpaint_command_draw)) << k;

    // The projection is cleared first, so the checks on m[11] and m[5] can only pass if replaying
    // the projection command writes it again.
    renderer->view_block.projection = zvmatrix4d();
    EXPECT_TRUE(painter->ReplayCommands());
    const std::vector<std::string> expected = {"SetViewport", "UpdateTextureRegionImmediate", "DrawImmediatePaint",
                                               "DrawImmediatePaint", "DrawImmediatePaint"};
    EXPECT_EQ(ReplayedCalls(), expected);
    EXPECT_NEAR(renderer->view_block.projection.m[11], -1, 1e-12);
    EXPECT_NEAR(renderer->view_block.projection.m[5], 4, 1e-12);
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediatePaint");
    ASSERT_EQ(draws.size(), 3u);
    // The last draw holds 20 vertices and 30 indices, five quads' worth.
    EXPECT_EQ(painter_test::VerticesOf(draws[2]).size(), 20u);
    EXPECT_EQ(draws[2].indices.size(), 30u);
    // Replay empties the order list, so the next frame records from an empty list.
    EXPECT_TRUE(painter->commands->GetOrder().empty());
}

TEST_F(PainterCommands, EmptyListAndDirectPainterReplayNothing)
{
    // ReplayCommands returns false for an empty list and for a painter with no command list at
    // all.
    EXPECT_FALSE(painter->ReplayCommands());
    BeginFrame();
    // A viewport and a projection draw nothing.
    EXPECT_FALSE(painter->ReplayCommands());
    zvpaint direct(zvstring("en"), false);
    EXPECT_EQ(direct.commands, nullptr);
    EXPECT_FALSE(direct.ReplayCommands());
}

TEST_F(PainterCommands, PoolsGrowPastTheirFirstSize)
{
    BeginFrame();
    // Two more draws than the list's first pool size, so recording must grow the draw pool and
    // still replay every draw.
    constexpr size_t kDraws = zvpaint_command_list::kDraws + 2;
    for (size_t k = 0; k < kDraws; ++k)
    {
        painter->FillRect(0.1f, 0.1f, 0.2f, 0.2f);
        painter->Flush();
    }
    for (int k = 0; k < 6; ++k)
        BeginFrame();
    ASSERT_TRUE(painter->ReplayCommands());
    EXPECT_EQ(renderer->Recorded("DrawImmediatePaint").size(), kDraws);
    // Seven is the one BeginFrame before drawing plus the six after it.
    EXPECT_EQ(renderer->Recorded("SetViewport").size(), 7u);
}

TEST_F(PainterCommands, ReplayKeepsBuffersAndStartsAgainAtTheFirstCommand)
{
    BeginFrame();
    painter->FillRoundedRect(0.1f, 0.1f, 0.3f, 0.2f, 0.05f);
    painter->Flush();
    // The reference is kept across a replay and a new recording; the later checks rely on
    // GetDraws()[0] being the same reused object.
    const zvpaint_command_draw& first = *painter->commands->GetDraws()[0];
    const uint64 vertex_capacity = first.vertices.capacity;
    const uint64 index_capacity = first.indices.capacity;
    const int64 first_count = first.vertices.count;
    // A rounded rect gives more than 20 vertices, so the later 20-vertex rect fits in the buffers
    // this draw already holds.
    ASSERT_GT(first_count, 20);
    ASSERT_TRUE(painter->ReplayCommands());
    EXPECT_EQ(first.vertices.capacity, vertex_capacity);
    EXPECT_EQ(first.indices.capacity, index_capacity);

    renderer->ClearRecorded();
    BeginFrame();
    painter->FillRect(0.1f, 0.1f, 0.2f, 0.2f);
    painter->Flush();
    // After a replay, recording starts again at the first draw: one draw, holding the new rect's
    // 20 vertices in the buffers it already had.
    EXPECT_EQ(painter->commands->GetDrawCount(), 1u);
    EXPECT_EQ(first.vertices.count, 20);
    EXPECT_EQ(first.vertices.capacity, vertex_capacity);
    ASSERT_TRUE(painter->ReplayCommands());
    EXPECT_EQ(renderer->Recorded("DrawImmediatePaint").size(), 1u);
}

TEST_F(PainterCommands, ShaderSelectionIsReplayed)
{
    BeginFrame();
    zvpaint_style second;
    // Shader 1 is replayed through shader_paint2 and the default style through shader_paint; the
    // draw call's objects[1] carries the shader used.
    second.SetShader(1);
    painter->FillRectStyled(0.1f, 0.1f, 0.2f, 0.2f, second);
    painter->FillRect(0.1f, 0.1f, 0.2f, 0.2f);
    painter->Flush();
    ASSERT_TRUE(painter->ReplayCommands());
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediatePaint");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].objects[1], painter->shader_paint2.get());
    EXPECT_EQ(draws[1].objects[1], painter->shader_paint.get());
}
