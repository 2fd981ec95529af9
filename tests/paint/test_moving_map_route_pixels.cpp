// A route of three legs with one turn on the moving map, painted into a 128 x 128 target on the test
// display's driver.
#include "map_route_test_support.h"
#include "paint/map/display_moving_map.h"
#include "paint_target.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr uint32 kRouteTargetSide = 128;

class MapRoutePixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        paint_target::PrepareTextures();
        zvtest_gl_test::SetUp();
    }
    // Strongest red and green over the box (x1, y1 exclusive; rows bottom-up like the canvas).
    void Strongest(uint32 x0, uint32 y0, uint32 x1, uint32 y1, int& red, int& green, int& blue) const
    {
        red = green = blue = 0;
        for (uint32 y = y0; y < y1; ++y)
            for (uint32 x = x0; x < x1; ++x)
            {
                const uint8* p = pixels.items + (int64(y) * kRouteTargetSide + x) * 3;
                red = std::max(red, int(p[0]));
                green = std::max(green, int(p[1]));
                blue = std::max(blue, int(p[2]));
            }
    }

    zvslist<uint8> pixels;
};

TEST_F(MapRoutePixels, LinesAndTurnInTheRouteColourActiveLegInItsOwn)
{
    map_navigation_ptr navigation = MapNavigationAt({30000, 24000});
    const zvvector2d c = navigation->GetMapPosition();
    const auto at = [&c](float64 dx, float64 dy) { return OffsetFrom(c, dx, dy); };
    route_builder build(navigation->GetRoute());
    build.AddLeg("ONE", at(0, -20));
    build.AddLeg("TWO", at(20, 0));
    build.AddLeg("END", at(20, 50));
    build.Segments();
    // East along y = -20, a left turn about the centre onto north, then north along x = 20.
    build.Line(at(-50, -20), at(0, -20), 0);
    build.Arc(at(0, -20), at(20, 0), c, false, 1);
    build.Line(at(20, 0), at(20, 50), 2);
    build.route.ActiveSegment = &build.route.Segments[2];
    // Guided from the first segment, so the whole path is drawn.
    build.route.GuidanceSegment = &build.route.Segments[0];

    Run([&] {
        paint_target::Paint(Renderer(), kRouteTargetSide, kRouteTargetSide, [&](zvpaint& painter) {
            display_moving_map map;
            map.navigation = navigation.get();
            const float32 red[4] = {1, 0, 0, 1};
            const float32 green[4] = {0, 1, 0, 1};
            SetPathColours(map, red, green);
            FrameMap(map, c, 1, 60, 1.5707963267948966);
            painter.SetViewport(0, 0, 1, 1);
            painter.SetCanvasSize(float32(kRouteTargetSide), float32(kRouteTargetSide));
            painter.PushTranslate(64, 64);
            map.DrawRouteLegs(painter);
            painter.Pop();
        }, pixels);
    });
    int r = 0, g = 0, b = 0;
    // The first leg's line at canvas y = 44, from x = 14 to 64.
    Strongest(25, 42, 45, 47, r, g, b);
    EXPECT_GT(r, 80);
    EXPECT_LT(g, 20);
    // The turn, at 315 degrees about the centre: (78.1, 49.9).
    Strongest(76, 48, 81, 53, r, g, b);
    EXPECT_GT(r, 80);
    EXPECT_LT(g, 20);
    // The active leg at canvas x = 84, from y = 64 to 114.
    Strongest(82, 90, 87, 100, r, g, b);
    EXPECT_GT(g, 80);
    EXPECT_LT(r, 20);
    // Nothing at the centre of the turn, nor where a turn the other way would run.
    Strongest(58, 58, 70, 70, r, g, b);
    EXPECT_LT(std::max(r, g), 20);
    Strongest(74, 74, 82, 82, r, g, b);
    EXPECT_LT(std::max(r, g), 20);
}
}  // namespace
