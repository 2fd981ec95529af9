/*
 * Checks zvsky_draw against the recording renderer. CreateSkyDome builds the dome mesh, the sky
 * state and the star buffer. DrawSkyDome draws the dome, and, when the sun is down and the flag
 * 0x400000 is given, the stars too, each with its own render state. SetUp installs a recording
 * renderer as current and aims a camera from a place on the earth. TearDown frees the sky
 * resources before releasing the renderer.
 */
#include "scene/zvsky_draw.h"

#include "foundation/zvgeo.h"
#include "renderer/zvcamera.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class SkyDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
        eye = zvgeo::LonLatToPosition(0.2, 0.8);
        camera.SetPerspective(1.0, 1.0, 0.1, 1e7);
        camera.SetLookAt(eye, {1, 0, 0}, {0, 0, 1});
        camera.Update();
    }
    void TearDown() override
    {
        // holder is reset before ReleaseCurrent, so the resources are freed while the renderer is
        // still current.
        holder.reset();
        zvrenderer::ReleaseCurrent();
    }

    size_t Draws() { return renderer->Recorded("DrawBuffers").size(); }

    recording_renderer* renderer = nullptr;
    zvcamera camera;
    zvvector3d eye;
    std::unique_ptr<zvsky_resources> holder = std::make_unique<zvsky_resources>();
    // sky refers into holder and is valid until TearDown resets it.
    zvsky_resources& sky = *holder;
};
} // namespace

TEST_F(SkyDrawTest, CreateBuildsDomeStateAndStars)
{
    zvtest::log_capture log("sky_draw");
    ASSERT_TRUE(zvsky_draw::CreateSkyDome(*renderer, sky));
    ASSERT_TRUE(sky.dome && sky.sky);
    // The dome has 2701 vertices, and there are four vertices for each of the 1572 stars the log
    // reports.
    EXPECT_EQ(sky.dome->buffer.vertex_count, 2701u);
    EXPECT_EQ(sky.stars.vertex_count, 1572u * 4);
    EXPECT_EQ(log.Count("number of stars = 1572\n"), 1);
    EXPECT_DOUBLE_EQ(sky.sky->luminance_value, 40000.0);
}

TEST_F(SkyDrawTest, StarsOnlyAtNightWithTheirFlag)
{
    ASSERT_TRUE(zvsky_draw::CreateSkyDome(*renderer, sky));
    struct row { float64 sun_up; uint64 flags; size_t draws; };
    // Without disc textures in the test folder only the dome and the stars can be drawn.
    const row rows[] = {{0.5, 0x400000, 1}, {-0.5, 0x400000, 2}, {-0.5, 0, 1}};
    // By day (elevation sine 0.5) only the dome is drawn. At night (-0.5) with the flag, the stars
    // follow it; at night without the flag, only the dome is drawn.
    for (const row& r : rows)
    {
        // local_sun is a unit vector due north with the row's up component. UpdateSkyState turns
        // it into the star brightness the draw depends on.
        sky.sky->local_sun = {0.0, std::sqrt(1 - r.sun_up * r.sun_up), r.sun_up};
        sky.sky->SetSkyDomeFactor(1.0);
        sky.sky->UpdateSkyState(eye);
        renderer->ClearRecorded();
        zvsky_draw::DrawSkyDome(*renderer, &renderer->view_block, camera, r.flags, 0, sky);
        EXPECT_EQ(Draws(), r.draws) << r.sun_up << " " << r.flags;
        const std::vector<zvtest_renderer_call> states = renderer->Recorded("SetRenderState");
        ASSERT_EQ(states.size(), r.draws);
        // The dome is drawn without blending, with depth writes off and cull mode 2.
        EXPECT_FALSE(states[0].state.blend);  // the dome
        EXPECT_EQ(states[0].state.depth_write_off, 1);
        EXPECT_EQ(states[0].state.cull_mode, 2);
        if (r.draws == 2)
        {
            EXPECT_TRUE(states[1].state.blend);  // stars add onto the sky
            EXPECT_EQ(states[1].state.destination_colour, 1);
            EXPECT_EQ(states[1].state.destination_alpha, 0);
        }
    }
}

TEST_F(SkyDrawTest, NothingWithoutTheDome)
{
    // Without CreateSkyDome there is no dome, so nothing is recorded.
    zvsky_draw::DrawSkyDome(*renderer, &renderer->view_block, camera, 0x400000, 0, sky);
    EXPECT_EQ(Draws(), 0u);
}
