// The F/A-18 head-up display on the display's driver: the flight path marker in cruise.
#include "display_gl.h"
#include "gallery_run.h"
#include "displays/f18/texture_animation_hud.h"
#include "f18_display_test.h"

#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace f18_hud_pixels_test
{
// PaintHud paints through display_gl at 512 x 512, runs each GL task through Run, and passes
// nullptr where placed texts would be collected.
class texture_animation_hud_pixels : public display_gl_test
{
protected:
    display_gl::screen_pixels PaintHud(texture_animation_hud& hud)
    {
        return display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, hud, nullptr, 512, 512);
    }
};

TEST_F(texture_animation_hud_pixels, CruiseMarkerRingIsGreen)
{
    // Level flight at 150 m/s, heading 5 degrees, 289.6 m, as the messages of a flying model give it.
    texture_animation_hud hud;
    hud.TargetSize = {512, 512};
    hud.PositionID = 1;
    hud.OrientationID = 2;
    hud.VelocityID = 3;
    hud.LoadResources(zvstring());
    hud.InputAirspeed.SetConstant(150);
    hud.InputAltitude.SetConstant(289.6);
    hud.InputHeading.SetConstant((90 - 5) * 0.017453292519943295);
    f18_display_test::SendDoubles(hud, 1, {0, 0, 6.4e6});
    // Id 2 with (1, 0, 0, 0) sets the identity attitude.
    f18_display_test::SendDoubles(hud, 2, {1, 0, 0, 0});
    f18_display_test::SendDoubles(hud, 3, {150, 0, 0});

    display_recorder recorder;
    hud.PaintScreen(recorder);
    // The recorded ring gives the centre and radius at which the GL pixels are sampled, so the
    // check follows the marker wherever it is drawn.
    const std::vector<display_op> rings = recorder.Named("ArcBand");
    ASSERT_FALSE(rings.empty());
    const display_op& ring = rings.front();

    const display_gl::screen_pixels screen = PaintHud(hud);
    ASSERT_FALSE(screen.Empty());
    int green = 0;
    // Samples 64 points around the circle and requires at least 5 within 40 of pure green, so
    // samples that land off the drawn ring do not fail the check.
    for (int i = 0; i < 64; ++i)
    {
        const float32 a = float32(i) * 6.2831853f / 64;
        const float32 x = ring.values[0] + ring.values[2] * std::cos(a);
        const float32 y = ring.values[1] + ring.values[2] * std::sin(a);
        green += display_gl::Near(screen.At(x, y), {0, 255, 0}, 40);
    }
    EXPECT_GE(green, 5);
    // Away from every symbol the target stays black.
    EXPECT_TRUE(display_gl::Near(screen.At(20, 20), {0, 0, 0}, 10));
}

// The gallery program's F/A-18 states: one PNG per screen, the marker ring green at the centre.
TEST_F(texture_animation_hud_pixels, GalleryPaintsTheCruiseState)
{
    namespace fs = std::filesystem;
    // RunGallery writes under this absolute path; a non-zero status points to the log beside it.
    const fs::path out = fs::absolute("gallery_f18");
    ASSERT_EQ(gallery_run::RunGallery(out, {"f18"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "f18"))
        written.insert(file.path().filename().string());
    // Exactly four PNGs, one for each F/A-18 screen.
    EXPECT_EQ(written, (std::set<std::string>{"hud-hud-cruise.png", "mpcd-mpcd-route.png", "noz-noz-half.png",
                                              "ufc-ufc-hdg.png"}));

    zvimage image;
    ASSERT_EQ(image.LoadPng(zvstring((out / "f18" / "hud-hud-cruise.png").string().c_str()), false, false), 1);
    ASSERT_EQ(image.width, 512u);
    int green = 0;
    // A 13 x 13 block, 250 to 262, around the centre 256. For pixel (x, y), i = (y · width + x) ·
    // channels indexes its first channel, and the next two bytes are read as green and blue.
    for (uint32 y = 250; y <= 262; ++y)
        for (uint32 x = 250; x <= 262; ++x)
        {
            const size_t i = (size_t(y) * image.width + x) * image.channels;
            green += display_gl::Near({image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]},
                                      {0, 255, 0}, 40);
        }
    EXPECT_GE(green, 5);
}
}  // namespace f18_hud_pixels_test
