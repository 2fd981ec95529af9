// The Q400 navigation display on the display's driver: the active leg of the route shows in its
// pink along the line the recorder places it, and the arc and the texts show in their colours.
#include "../display_inputs.h"
#include "display_gl.h"
#include "displays/q400/display_q400.h"
#include "map_route_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace q400_nd_pixels_test
{
using display_gl::Near;

constexpr float32 kPi = zvmath::kPi32;

class display_q400_nd_pixels : public display_gl_test
{
protected:
    display_q400_nd_pixels()
    {
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(600, 800)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-600, 400)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(800, -600));
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(0, 2500));
        build.AddLeg("TWO", RouteAt(1000, 4000));
        build.AddLeg("RWY09", RouteAt(1000, 5500));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(0, 2500), 0);
        build.Line(RouteAt(0, 2500), RouteAt(1000, 4000), 1);
        build.Line(RouteAt(1000, 4000), RouteAt(1000, 5500), 2);
        build.Activate(0);
    }
    void SetUp() override
    {
        display_gl_test::SetUp();
        // The Q400 screens end without a wash.
        veil[3] = 0;
    }
    // The gallery's "route" state over the in-memory navigation: the pilot's arc at range 1 with
    // the FMS as course source, flying north.
    void ShowRoute(display_q400& display)
    {
        display.LoadResources(zvstring());
        display.moving_map.navigation = navigation.get();
        display.IsPilot = true;
        display_inputs::AddConstantInputs(
            display, {{"Heading", kPi / 2}, {"MagneticTrack", kPi / 2}, {"SelectedHeading", kPi / 2 - 0.2},
                      {"SelectedHeadingActive", 1}, {"Range", 1}, {"MapDataSelect", 3}, {"WeatherRadarMode", 3},
                      {"GroundSpeed", 136}, {"TrueAirspeed", 128}, {"WindSpeed", 10},
                      {"FMS1NextWaypointDistance", 5000}, {"FMS1NextWaypointTrack", kPi / 2}});
        display_inputs::SetTextInput(display, "FMS1NextWaypointIdentifier", "ONE");
    }

    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
};

TEST_F(display_q400_nd_pixels, ActiveLegShowsPinkAlongItsRecordedLine)
{
    display_q400 display;
    ShowRoute(display);
    display_recorder recorder;
    display.RenderFunctionNumber = 6;
    display.PaintScreen(recorder);
    std::vector<display_op> legs;
    for (const display_op& op : recorder.ops)
        if (op.name == "Line" && std::equal(op.colour, op.colour + 4, q400_pink_b))
            legs.push_back(op);
    ASSERT_FALSE(legs.empty());

    const display_gl::screen_pixels screen = Paint(display, 6);
    ASSERT_FALSE(screen.Empty());
    const std::array<int, 3> pink{255, 128, 255};
    int on_leg = 0;
    for (const display_op& leg : legs)
    {
        const float32 length = std::hypot(leg.values[2] - leg.values[0], leg.values[3] - leg.values[1]);
        for (float32 t = 0; t <= length; t += 1)
        {
            const float32 x = leg.values[0] + (leg.values[2] - leg.values[0]) * t / length;
            const float32 y = leg.values[1] + (leg.values[3] - leg.values[1]) * t / length;
            // Inside the map's clip and on the canvas.
            if (y > 265 && y < 820 && x > 0 && x < 656)
                on_leg += Near(screen.At(x, y), pink, 40) ? 1 : 0;
        }
    }
    EXPECT_GE(on_leg, 3);
    display.moving_map.navigation = nullptr;
}

TEST_F(display_q400_nd_pixels, ArcAndBackgroundInTheirColours)
{
    display_q400 display;
    ShowRoute(display);
    const display_gl::screen_pixels screen = Paint(display, 6);
    ASSERT_FALSE(screen.Empty());
    // The outer arc at R left of straight up, and the masks' background beside the map.
    int white = 0;
    for (float32 degrees = 100; degrees <= 130; degrees += 0.5f)
    {
        const float32 a = degrees * kPi / 180;
        white += Near(screen.At(334 + 385 * std::cos(a), 365 + 385 * std::sin(a)), {255, 255, 255}, 40) ? 1 : 0;
    }
    EXPECT_GE(white, 3);
    EXPECT_TRUE(Near(screen.At(20, 600), {3, 3, 4}, 2));
    display.moving_map.navigation = nullptr;
}

TEST_F(display_q400_nd_pixels, TextsShowInTheirColours)
{
    display_q400 display;
    ShowRoute(display);
    ExpectTextPixels(display, 6);
    display.moving_map.navigation = nullptr;
}
}  // namespace q400_nd_pixels_test
