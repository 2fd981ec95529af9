/*
 * These tests drive the painter's core path against the recording renderer and check what reaches
 * it. BeginTarget sets the viewport, a frustum projection and an identity modelview, so that the
 * canvas lies on the z = -1 plane and fills the target. Points pass through the pushed transform
 * state into vertices, and AddQuad and AddTriangle add them to a batch. Flush, a texture or shader
 * change, or reaching the vertex limit turns the batch into one DrawImmediatePaint call. Further
 * tests cover the alpha bytes, the 16-entry state stack, the reset done by SetCanvasSize and
 * switching between the ortho and frustum projections.
 */
#include "paint_test_helpers.h"
#include "painter_fixture.h"

#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvshader_materials.h"
#include "zvtest_support.h"

#include <cmath>
#include <cstring>

using painter_test::SameState;
using painter_test::VerticesOf;

namespace
{
// Tolerance for projected positions, which pass through float transforms.
constexpr float32 kPositionEps = 1e-5f;
using paint_test::kPi;

// Builds a vertex at (x, y) with z 1 and every other field zero; used where only the vertex count
// of a batch matters.
zvpaint_vertex Plain(float32 x, float32 y)
{
    zvpaint_vertex v{};
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = 1;
    return v;
}
}  // namespace

class PainterCore : public painter_fixture
{
protected:
    // Where the first corner of a triangle at the local point lands, after a flush.
    zvpaint_vertex Land(float32 x, float32 y)
    {
        // Cleared first so Drawn() sees only this triangle's flush. If the flush did not give
        // three vertices, a default vertex is returned so the caller never indexes an empty
        // vector.
        renderer->ClearRecorded();
        FillTriangle({x, y, x + 1, y, x, y + 1});
        painter->Flush();
        const std::vector<zvpaint_vertex> drawn = Drawn();
        EXPECT_EQ(drawn.size(), 3u);
        return drawn.empty() ? zvpaint_vertex{} : drawn[0];
    }
};

TEST_F(PainterCore, BeginTargetMakesOneCanvasUnitTheTargetWidth)
{
    EXPECT_FLOAT_EQ(painter->pixel_size, 1.0f / 1024.0f);
    // With the default pixel size of 1/1024, the canvas point (1, 0.5) lands on the target corner
    // (1, 0.5) on the z = -1 plane.
    zvpaint_vertex corner = Land(1, 0.5f);
    EXPECT_NEAR(corner.position[0], 1, kPositionEps);
    EXPECT_NEAR(corner.position[1], 0.5f, kPositionEps);
    EXPECT_NEAR(corner.position[2], -1, kPositionEps);  // the plane the frustum maps to the target

    painter->SetCanvasSize(512, 256);
    corner = Land(512, 256);
    EXPECT_NEAR(corner.position[0], 1, kPositionEps);
    EXPECT_NEAR(corner.position[1], 0.5f, kPositionEps);
    EXPECT_FLOAT_EQ(painter->pixel_size, 0.5f);

    // The vertical scale follows the horizontal one: (512, 512) lies above the target.
    painter->SetCanvasSize(512, 512);
    corner = Land(512, 512);
    EXPECT_NEAR(corner.position[0], 1, kPositionEps);
    EXPECT_NEAR(corner.position[1], 1, kPositionEps);
}

// Checks that BeginTarget passes the viewport record through, builds a column-major frustum with
// near 0.001 and far 1000, and resets the modelview. Tracing canvas points on z = -1: (0, 0) gives
// clip x = 0 + 1 × -1 = -1 and w = 1, and (1, 0.5) gives x = 2 - 1 = 1 and y = 4 × 0.5 - 1 = 1. So
// the canvas rectangle fills the target.
TEST_F(PainterCore, BeginTargetSetsViewportProjectionAndModelview)
{
    zvrenderer_viewport record;
    record.x = 3;
    record.width = 1024;
    record.height = 512;
    record.aspect = 0.5f;
    renderer->view_block.modelview.m[12] = 7;  // must come back to the identity
    painter->BeginTarget(&renderer->view_block, record);
    const std::vector<zvtest_renderer_call> viewports = renderer->Recorded("SetViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].objects[0], &renderer->view_block);
    EXPECT_EQ(viewports[0].viewport.x, 3);
    EXPECT_EQ(viewports[0].viewport.width, 1024);

    const float64 n = 0.001;
    const float64 f = 1000;
    // m[5] is 4, twice m[0], with aspect 0.5. m[8] and m[9] shift the frustum so that the canvas
    // origin maps to the target's corner. m[11] = -1 turns on the perspective divide.
    const float64 expected[16] = {2, 0, 0, 0, 0, 4, 0, 0, 1, 1, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(renderer->view_block.projection.m[k], expected[k], 1e-12) << k;
    const zvmatrix4d identity = zvmatrix4d::Identity();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(renderer->view_block.modelview.m[k], identity.m[k]) << k;
    // Opening a target starts with no batches counted.
    EXPECT_EQ(painter->GetBatchCount(), 0u);
}

TEST_F(PainterCore, TransformsActInLocalCoordinates)
{
    // Transforms apply in local coordinates. Local (1, 0) is rotated by pi/2 to (0, 1) and then
    // translated by (10, 0), landing at (10, 1).
    painter->PushTranslate(10, 0);
    painter->PushRotate(kPi / 2);
    const zvpaint_vertex p = Land(1, 0);
    EXPECT_NEAR(p.position[0], 10, kPositionEps);
    EXPECT_NEAR(p.position[1], 1, kPositionEps);

    painter->Pop();
    painter->Pop();
    // After both pops, a scale of 2 alone maps (3, 1) to (6, 2).
    painter->PushScale(2);
    EXPECT_FLOAT_EQ(painter->GetState().scale, 2);
    const zvpaint_vertex q = Land(3, 1);
    EXPECT_NEAR(q.position[0], 6, kPositionEps);
    EXPECT_NEAR(q.position[1], 2, kPositionEps);
}

// The batch is cut when the next primitive would take it past 32767 vertices. 8191 quads make
// 32764, and one more quad would make 32768, so it starts a second batch of 4. 8189 quads and 3
// triangles make 32765, and one more triangle would make 32768. 8190 quads and 1 triangle make
// 32763, and a quad reaches exactly 32767, which still fits.
TEST_F(PainterCore, BatchIsCutBeforeItWouldPassTheVertexLimit)
{
    struct row
    {
        int quads;
        int triangles;
        bool then_quad;
        size_t first_batch;
        size_t second_batch;
    };
    const row rows[] = {
        {8191, 0, true, 32764, 4},   // a quad at 32764 vertices
        {8189, 3, false, 32765, 3},  // a triangle at 32765
        {8190, 1, true, 32767, 0},   // a quad at 32763 still fits
    };
    for (const row& r : rows)
    {
        renderer->ClearRecorded();
        const zvpaint_vertex v = Plain(0, 0);
        for (int k = 0; k < r.quads; ++k)
            painter->AddQuad(v, v, v, v);
        for (int k = 0; k < r.triangles; ++k)
            painter->AddTriangle(v, v, v);
        if (r.then_quad)
            painter->AddQuad(v, v, v, v);
        else
            painter->AddTriangle(v, v, v);
        painter->Flush();
        const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediatePaint");
        ASSERT_EQ(draws.size(), r.second_batch ? 2u : 1u) << r.quads;
        // ints[1] carries the batch's vertex count.
        EXPECT_EQ(draws[0].ints[1], int64(r.first_batch)) << r.quads;
        if (r.second_batch)
        {
            EXPECT_EQ(draws[1].ints[1], int64(r.second_batch));
            // The indices of the new batch start again at 0.
            EXPECT_EQ(draws[1].indices[0], 0u);
        }
    }
}

TEST_F(PainterCore, FlushWithoutGeometryDrawsNothing)
{
    // Flushing with nothing pending, even twice, neither counts a batch nor draws.
    painter->Flush();
    painter->Flush();
    EXPECT_EQ(painter->GetBatchCount(), 0u);
    EXPECT_EQ(DrawCount(), 0u);
}

TEST_F(PainterCore, FlushDrawsOneIndexedBatchWithThePaintersRenderState)
{
    // One rect flushed gives one batch of four vertices, with one render-state call and one draw.
    FillRect(0, 0, 0.5f, 0.25f, painter->style);
    painter->Flush();
    EXPECT_EQ(painter->GetBatchCount(), 1u);
    EXPECT_EQ(painter->GetVertexTotal(), 4u);
    const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderStateValues");
    ASSERT_EQ(states.size(), 1u);
    const zvrenderer_state& s = states[0].state;
    EXPECT_TRUE(s.blend);
    EXPECT_FALSE(s.alpha_to_coverage);
    EXPECT_EQ(s.source_colour, 4);
    EXPECT_EQ(s.destination_colour, 7);
    EXPECT_EQ(s.source_alpha, 1);
    EXPECT_EQ(s.destination_alpha, 0);
    EXPECT_EQ(s.cull_mode, 2);
    EXPECT_EQ(s.depth_test_off, 1);
    EXPECT_EQ(s.depth_write_off, 1);
    EXPECT_EQ(s.depth_mode, 0);

    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediatePaint");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints[0], zvrenderer::kTriangles);
    EXPECT_EQ(draws[0].objects[1], static_cast<const void*>(painter->shader_paint.get()));
    // The quad is split into two triangles that share the 0-2 diagonal.
    EXPECT_EQ(draws[0].indices, (std::vector<uint32>{0, 1, 2, 0, 2, 3}));
    // The material samples the colour texture, the atlas and the gradient texture.
    EXPECT_TRUE(painter->colour_texture.Get());
    EXPECT_EQ(painter->shader_paint->textures.count, 3);
    // The quad is counter-clockwise in the y-up canvas.
    const std::vector<zvpaint_vertex> v = VerticesOf(draws[0]);
    // The z component of the cross product of the edges v0→v1 and v0→v2; it is positive when the
    // first triangle turns counter-clockwise.
    const float32 cross = (v[1].position[0] - v[0].position[0]) * (v[2].position[1] - v[0].position[1]) -
                          (v[1].position[1] - v[0].position[1]) * (v[2].position[0] - v[0].position[0]);
    EXPECT_GT(cross, 0);
}

// The alpha byte is the state alpha times the global alpha times 255 times the colour alpha,
// truncated. For example, 0.5 × 0.8 × 255 × 0.7 = 71.4 gives 71. The RGB bytes are truncated from
// 255 times the channel without alpha: 0.5 gives 127 and 0.25 gives 63.
TEST_F(PainterCore, AlphaBytesTakeStateAndGlobalAlpha)
{
    struct row
    {
        float32 state_alpha;
        float32 global_alpha;
        float32 colour_alpha;
    };
    const row rows[] = {{1, 1, 1}, {0.5f, 0.8f, 0.7f}, {0.3f, 1, 0.9f}, {1, 0.25f, 0.5f}, {0, 1, 1}};
    for (const row& r : rows)
    {
        renderer->ClearRecorded();
        painter->PushAlpha(r.state_alpha);
        painter->global_alpha = r.global_alpha;
        zvpaint_style used;
        used.SetColor(0.5f, 0.25f, 1.0f, r.colour_alpha);
        FillRect(0, 0, 0.1f, 0.1f, used);
        painter->Flush();
        // Popped after the flush so the next row starts with the default state alpha; global_alpha
        // is set again on each row.
        painter->Pop();
        const std::vector<zvpaint_vertex> drawn = Drawn();
        ASSERT_EQ(drawn.size(), 4u);
        const uint8 expected = uint8(r.state_alpha * r.global_alpha * 255.0f * r.colour_alpha);
        EXPECT_EQ(drawn[0].colour[3], expected) << r.state_alpha << " " << r.global_alpha;
        EXPECT_EQ(drawn[0].colour[0], 127);
        EXPECT_EQ(drawn[0].colour[1], 63);
        EXPECT_EQ(drawn[0].colour[2], 255);
    }
}

TEST_F(PainterCore, SeventeenthPushIsRefusedAndItsPopDoesNothing)
{
    const zvpaint_state first = painter->GetState();
    zvtest::log_capture log("painter_stack");
    // Seventeen pushes against a 16-entry stack: the last one is refused and logs exactly one
    // error.
    for (int k = 0; k < 17; ++k)
        painter->PushTranslate(1, 0);
    EXPECT_EQ(painter->GetStackCount(), 16);
    // The refused push does not move the transform either.
    EXPECT_NEAR(painter->GetState().transform[6], 16, kPositionEps);
    EXPECT_EQ(log.Count("ERROR:"), 1) << log.Text();
    EXPECT_EQ(log.Count("state stack full (16 entries), push refused"), 1) << log.Text();

    // This pop matches the refused push, so it leaves the transform and the count alone. Sixteen
    // more pops are then needed to reach the first state.
    painter->Pop();
    EXPECT_NEAR(painter->GetState().transform[6], 16, kPositionEps);
    for (int k = 0; k < 16; ++k)
        painter->Pop();
    EXPECT_TRUE(SameState(painter->GetState(), first));
    EXPECT_EQ(painter->GetStackCount(), 0);
    // A pop on the empty stack changes nothing.
    painter->Pop();
    EXPECT_TRUE(SameState(painter->GetState(), first));
}

TEST_F(PainterCore, SetCanvasSizeEmptiesTheStackAndResetsAlpha)
{
    painter->PushAlpha(0.5f);
    painter->PushClipRect(0, 0, 0.5f, 0.5f);
    // SetCanvasSize drops every pushed state, alpha and clip included, rather than keeping them
    // for the new size.
    painter->SetCanvasSize(2, 1);
    EXPECT_EQ(painter->GetStackCount(), 0);
    EXPECT_EQ(painter->GetState().alpha, 1);
    EXPECT_EQ(painter->GetState().clip, 0);
    EXPECT_FLOAT_EQ(painter->GetState().scale, 0.5f);
}

TEST_F(PainterCore, OnlyTextureAndShaderChangesEndABatch)
{
    // Sixteen bytes of 255 make the 2 by 2 RGBA texture's pixels.
    zvslist<uint8> white;
    for (int k = 0; k < 16; ++k)
        white.Append(255);
    zvpaint_style textured;
    textured.texture = zvtexture::Create2D(zvstring("painter_test_texture"), zvtexture_types::type_rgba, 2, 2, &white,
                                           true, true, true, false, 1, true, true);
    zvpaint_style second_shader;
    second_shader.SetShader(1);

    FillRect(0, 0, 0.1f, 0.1f, painter->style);
    // A colour change alone keeps the batch open, so nothing has been drawn yet.
    painter->SetColor(1, 0, 0, 1);  // colour only: same batch
    FillRect(0.2f, 0, 0.1f, 0.1f, painter->style);
    EXPECT_EQ(DrawCount(), 0u);
    FillRect(0.4f, 0, 0.1f, 0.1f, textured);  // texture: the first batch goes
    EXPECT_EQ(DrawCount(), 1u);
    FillRect(0.6f, 0, 0.1f, 0.1f, second_shader);  // shader and texture
    EXPECT_EQ(DrawCount(), 2u);
    painter->Flush();
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawImmediatePaint");
    ASSERT_EQ(draws.size(), 3u);
    // The first batch holds the two untextured rects: 2 × 4 vertices.
    EXPECT_EQ(draws[0].ints[1], 8);
    EXPECT_EQ(draws[2].objects[1], static_cast<const void*>(painter->shader_paint2.get()));
    // shader_paint2 binds two textures, where shader_paint binds three.
    EXPECT_EQ(painter->shader_paint2->textures.count, 2);
    EXPECT_EQ(painter->GetBatchCount(), 3u);
}

TEST_F(PainterCore, OrthoProjectionFlushesAndRestoreBringsTheFrustumBack)
{
    // Switching to ortho flushes the pending rect first, so it is drawn with the frustum. The
    // ortho matrix keeps the scales 2 and 4 but sets m[11] to 0, so there is no perspective
    // divide. RestoreProjection brings back m[11] = -1.
    FillRect(0, 0, 0.1f, 0.1f, painter->style);
    painter->SetOrthoProjection();
    EXPECT_EQ(DrawCount(), 1u);
    EXPECT_NEAR(renderer->view_block.projection.m[0], 2, 1e-12);
    EXPECT_NEAR(renderer->view_block.projection.m[5], 4, 1e-12);
    EXPECT_NEAR(renderer->view_block.projection.m[11], 0, 1e-12);
    painter->RestoreProjection();
    EXPECT_NEAR(renderer->view_block.projection.m[11], -1, 1e-12);
}
