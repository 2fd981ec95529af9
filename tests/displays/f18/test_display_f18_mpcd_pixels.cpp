// The F/A-18 multipurpose colour display on the display's driver: the rose green on its dark-green
// page, and its gallery state painted by the gallery program.
#include "display_gl.h"
#include "gallery_run.h"
#include "display_map_world.h"
#include "displays/f18/display_f18_mpcd.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace f18_mpcd_pixels_test
{
using display_gl::Near;

constexpr uint32 kSide = 2048;  // one thousandth of the canvas is two pixels

class display_f18_mpcd_pixels : public display_gl_test
{
};

TEST_F(display_f18_mpcd_pixels, RoseIsGreenOnItsDarkGreenPage)
{
    display_map_world::world world;
    display_f18_mpcd display;
    display.TargetScale = {1000, 1000};
    display.TargetPosition = {0, 0};
    display.TargetSize = {432, 432};
    display.graphics_aircraft = &world.context;
    display.InputHeading.SetConstant(1.5707963267948966);
    Run([&] { display.LoadResources(zvstring()); });

    // The rose's circle: the ticks' recorded ends lie 150 and 160 thousandths from its centre,
    // which the aircraft symbol's first line starts at.
    display_recorder recorder;
    display.PaintScreen(recorder);
    const std::vector<display_op> lines = recorder.Named("Line");
    ASSERT_FALSE(lines.empty());
    const float32 cx = lines[0].values[0];
    const float32 cy = lines[0].values[1];
    int ticks = 0;
    for (const display_op& op : lines)
        ticks += std::fabs(std::hypot(op.values[2] - cx, op.values[3] - cy) - 0.160f) < 1e-5f;
    ASSERT_EQ(ticks, 24);

    const display_gl::screen_pixels screen = display_gl::PaintScreen(
        [this](const std::function<void()>& task) { Run(task); }, display, nullptr, kSide, kSide);
    ASSERT_FALSE(screen.Empty());
    int green = 0;
    for (int degree = 0; degree < 360; ++degree)
    {
        const float32 a = float32(degree) * 0.017453292f;
        green += Near(screen.At(cx + 0.155f * std::cos(a), cy + 0.155f * std::sin(a)), {0, 255, 0}, 40);
    }
    EXPECT_GE(green, 5);
    // The page between the left legends and the rose, and the texture beyond the page's clip.
    EXPECT_TRUE(Near(screen.At(0.03f, 0.3f), {0, 8, 0}, 3));
    EXPECT_TRUE(Near(screen.At(0.8f, 0.8f), {0, 0, 0}, 3));
}

// The gallery program's F/A-18 states: the MPCD's page centred in its 512 x 512 texture, dark
// green with green ink, black around it.
TEST_F(display_f18_mpcd_pixels, GalleryPaintsTheRouteState)
{
    namespace fs = std::filesystem;
    const fs::path out = fs::absolute("gallery_f18_mpcd");
    ASSERT_EQ(gallery_run::RunGallery(out, {"f18"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "f18"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written.count("mpcd-mpcd-route.png"), 1u);

    zvimage image;
    ASSERT_EQ(image.LoadPng(zvstring((out / "f18" / "mpcd-mpcd-route.png").string().c_str()), false, false), 1);
    ASSERT_EQ(image.width, 512u);
    ASSERT_EQ(image.height, 512u);
    // Rows bottom-up, as the canvas.
    const auto pixel = [&image](uint32 x, uint32 y) {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return std::array<int, 3>{image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    };
    EXPECT_TRUE(Near(pixel(20, 20), {0, 0, 0}, 3));
    EXPECT_TRUE(Near(pixel(160, 200), {0, 8, 0}, 3));
    int green = 0;
    for (uint32 y = 146; y < 366; ++y)
        for (uint32 x = 146; x < 366; ++x)
            green += Near(pixel(x, y), {0, 255, 0}, 60);
    EXPECT_GE(green, 5);
}
}  // namespace f18_mpcd_pixels_test
