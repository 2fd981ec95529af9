// One VOR on the moving map, painted into a 128 x 128 target on the test display's driver.
#include "map_test_support.h"
#include "paint/map/display_moving_map.h"
#include "paint_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
constexpr uint32 kMapTargetSide = 128;

class MovingMapPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        paint_target::PrepareTextures();
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            std::filesystem::copy_file(std::filesystem::path(ZV_TEXTURE_DIR) / file, std::filesystem::path("texture") / file);
        }
        zvtest_gl_test::SetUp();
    }
    // Brightest channel and least channel spread (white) in the box.
    void Brightest(uint32 x0, uint32 y0, uint32 x1, uint32 y1, int& bright, int& spread) const
    {
        bright = 0;
        spread = 255;
        for (uint32 y = y0; y < y1; ++y)
            for (uint32 x = x0; x < x1; ++x)
            {
                const uint8* p = pixels.items + (int64(y) * kMapTargetSide + x) * 3;
                const int high = std::max({p[0], p[1], p[2]});
                if (high > bright)
                {
                    bright = high;
                    spread = high - std::min({p[0], p[1], p[2]});
                }
            }
    }

    zvslist<uint8> pixels;
};

TEST_F(MovingMapPixels, VorSymbolShowsWhiteAroundItsProjectedPlace)
{
    map_navigation_ptr navigation = MapNavigationAt({30000, 24000});
    const zvvector2d at = navigation->GetMapPosition();
    // 30 canvas units east of the aircraft, with north up: on the centre row, right of the centre.
    AddRecord(navigation->GetVORs(), "", {at.x + 3, at.y});
    Run([&] {
        paint_target::Paint(Renderer(), kMapTargetSide, kMapTargetSide, [&](zvpaint& painter) {
            display_moving_map map;
            map.LoadSymbolTextures(navigation.get());
            ASSERT_TRUE(map.symbols[display_moving_map::kSymbolVOR].texture.Get());
            map.SetHeading(1.5707963267948966);
            map.SetRadius(60);
            map.SetScale(10 / zvgeo::MapUnitLength(at.y));
            map.SetSymbolSize(24);
            painter.SetViewport(0, 0, 1, 1);
            painter.SetCanvasSize(float32(kMapTargetSide), float32(kMapTargetSide));
            painter.PushTranslate(64, 64);
            map.DrawVORs(painter);
            painter.Pop();
        }, pixels);
    });
    int bright = 0, spread = 0;
    Brightest(84, 54, 105, 75, bright, spread);
    EXPECT_GT(bright, 150);
    EXPECT_LT(spread, 30);
    // Nothing on the mirrored place west of the centre, nor at the centre.
    Brightest(23, 54, 44, 75, bright, spread);
    EXPECT_LT(bright, 20);
    Brightest(58, 58, 70, 70, bright, spread);
    EXPECT_LT(bright, 20);
}
}  // namespace
