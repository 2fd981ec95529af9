// The C172 moving map on the display's driver: its route legs in the route colour, and its
// gallery state painted by the gallery program.
#include "c172_display_test.h"
#include "display_gl.h"
#include "gallery_run.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace c172_pixels_test
{
using namespace c172_display_test;
using display_gl::Near;

class display_c172_pixels : public display_gl_test
{
protected:
    display_gl::screen_pixels PaintMap(display_c172& display, uint32 side)
    {
        return display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, nullptr,
                                       side, side);
    }
};

// A pixel of the colour within the tolerance in the 3 x 3 pixels about the canvas point.
bool NearPoint(const display_gl::screen_pixels& screen, float32 x, float32 y, const std::array<int, 3>& colour,
               int tolerance)
{
    const float32 pixel = 1.0f / float32(screen.width);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(screen.At(x + float32(dx) * pixel, y + float32(dy) * pixel), colour, tolerance))
                return true;
    return false;
}

// The gallery state's layout over the in-memory world, the route magenta, on a target of twice its
// pixels: the legs' width of 0.002 canvas units is then two pixels, where a one-pixel line never
// reaches its full colour.
TEST_F(display_c172_pixels, RouteLegsShowInTheRouteColour)
{
    constexpr uint32 kSide = 1024;
    c172_world world;
    display_c172 display;
    SetOnPixels(display);
    display.TargetScale = {kSide, kSide};
    display.TargetSize = {kSide, kSide};
    display.FontSize = 32;
    display.ColorRoute = {1, 0, 1, 1};
    display.ColorAircraft = {1, 1, 0, 1};
    display.InputHeading.SetConstant(0.3);
    Run([&] { Load(display, &world); });
    const std::vector<display_op> legs = RouteLines(Record(display));
    ASSERT_EQ(legs.size(), 3u);

    const display_gl::screen_pixels screen = PaintMap(display, kSide);
    ASSERT_FALSE(screen.Empty());
    int route = 0;
    for (const display_op& leg : legs)
        for (int i = 0; i <= 64; ++i)
        {
            const float32 f = float32(i) / 64;
            const float32 x = leg.values[0] + f * (leg.values[2] - leg.values[0]);
            const float32 y = leg.values[1] + f * (leg.values[3] - leg.values[1]);
            if (x > 0.01f && x < 0.99f && y > 0.01f && y < 0.99f)
                route += NearPoint(screen, x, y, {255, 0, 255}, 40);
        }
    EXPECT_GE(route, 5);
    // The arrow's filled left half below its tip at the centre.
    EXPECT_TRUE(Near(screen.At(253.5f / 512, 242.5f / 512), {255, 255, 0}, 40));
}

// The gallery program's C172 state: one PNG, the arrow yellow at the centre, the route magenta
// ahead of it and the clear colour in a corner.
TEST_F(display_c172_pixels, GalleryPaintsTheRouteState)
{
    namespace fs = std::filesystem;
    const fs::path out = fs::absolute("gallery_c172");
    ASSERT_EQ(gallery_run::RunGallery(out, {"c172"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "c172"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"map-map-route.png"}));

    zvimage image;
    ASSERT_EQ(image.LoadPng(zvstring((out / "c172" / "map-map-route.png").string().c_str()), false, false), 1);
    ASSERT_EQ(image.width, 512u);
    ASSERT_EQ(image.height, 512u);
    // Rows bottom-up, as the canvas.
    const auto pixel = [&image](uint32 x, uint32 y) {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return std::array<int, 3>{image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    };
    EXPECT_TRUE(Near(pixel(253, 242), {255, 255, 0}, 40));
    EXPECT_TRUE(Near(pixel(2, 2), {0, 0, 0}, 3));
    // The route runs on ahead of the aircraft, near straight up: the track is the map heading
    // but for the variation at the tile. Its line is one pixel wide here: magenta, not full.
    int magenta = 0;
    for (uint32 y = 300; y < 500; ++y)
        for (uint32 x = 200; x < 312; ++x)
        {
            const std::array<int, 3> p = pixel(x, y);
            magenta += p[0] >= 100 && p[2] >= 100 && p[1] <= 60 && std::abs(p[0] - p[2]) <= 20;
        }
    EXPECT_GE(magenta, 5);
}
}  // namespace c172_pixels_test
