/*
 * Tests the moving map's symbol textures against a painter fixture. Before each test the fixture
 * copies nine symbol texture files from the texture source directory into a local "texture"
 * folder, so loading by name can find them. The tests check four things: that LoadSymbolTextures
 * binds the navigation and fills each of the kSymbolCount styles with a default texture; that
 * setters called before loading survive it while setters called after it replace the texture; that
 * an empty name changes nothing; and that drawing VORs or rendering the test display issues draw
 * calls and leaves the painter stack empty.
 */
#include "map_test_support.h"
#include "paint/map/display_moving_map.h"
#include "paint/map/texture_animation_test_display.h"
#include "paint/zvgraphics_aircraft.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

class MovingMapSymbols : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        // Five of these are the defaults and four are alternatives for the setter test;
        // overwrite_existing lets SetUp copy again for every test without failing on a file left
        // by an earlier one.
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint", "cross_circle",
                                 "triangle", "star", "diamond"})
        {
            // The expected texture names in the tests are this file name without the ".qtx"
            // extension.
            const std::string file = std::string("symbol_") + name + ".qtx";
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    // Returns the style's texture name as a std::string so EXPECT_EQ can compare it with literals;
    // a style with no texture gives an empty string.
    static std::string NameOf(const zvpaint_style& style)
    {
        if (!style.texture.Get())
            return "";
        const zvstring& name = style.texture.GetName();
        std::string text;
        for (int64 i = 0; i < name.Length(); ++i)
            text.push_back(char(name[i]));
        return text;
    }

    // A fresh navigation is made for each test, and its raw pointer is handed to the map and the
    // aircraft.
    map_navigation_ptr navigation = MapNavigationAt({20000, 21000});
};

TEST_F(MovingMapSymbols, DefaultsLoadFromTheDataFolder)
{
    display_moving_map map;
    map.LoadSymbolTextures(navigation.get());
    EXPECT_EQ(map.navigation, navigation.get());
    const char* const expected[] = {"symbol_vortac", "symbol_ndb", "symbol_airport", "symbol_waypoint",
                                    "symbol_route_waypoint"};
    // The symbol indices follow the expected array: VOR, NDB, airport, waypoint, route waypoint;
    // every default texture is 32 pixels wide.
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
    {
        EXPECT_EQ(NameOf(map.symbols[i]), expected[i]) << i;
        ASSERT_TRUE(map.symbols[i].texture.Get());
        EXPECT_EQ(map.symbols[i].texture.GetWidth(), 32);
    }
    // Loading the symbols gives the label style no texture.
    EXPECT_FALSE(map.label_style.texture.Get());
}

TEST_F(MovingMapSymbols, SettersReplaceAndDefaultsOnlyFillEmptyStyles)
{
    display_moving_map map;
    // Before the defaults: kept by them.
    map.SetVORSymbol(zvstring("cross_circle"));
    map.SetNDBSymbol(zvstring("triangle"));
    map.LoadSymbolTextures(navigation.get());
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolVOR]), "symbol_cross_circle");
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolNDB]), "symbol_triangle");
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolAirport]), "symbol_airport");
    // After them: replaced; an empty name changes nothing.
    map.SetAirportSymbol(zvstring("star"));
    map.SetWaypointSymbol(zvstring("diamond"));
    map.SetRouteWaypointSymbol(zvstring("diamond"));
    // The empty names leave the VOR at cross_circle and the route waypoint at diamond, as the
    // checks below expect.
    map.SetVORSymbol(zvstring(""));
    map.SetRouteWaypointSymbol(zvstring(""));
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolAirport]), "symbol_star");
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolWaypoint]), "symbol_diamond");
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolRouteWaypoint]), "symbol_diamond");
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolVOR]), "symbol_cross_circle");
    // A second load keeps styles that are already filled, so the waypoint stays diamond.
    map.LoadSymbolTextures(navigation.get());
    EXPECT_EQ(NameOf(map.symbols[display_moving_map::kSymbolWaypoint]), "symbol_diamond");
}

TEST_F(MovingMapSymbols, LayerPaintsItsSymbolTextureOnThePainter)
{
    display_moving_map map;
    map.LoadSymbolTextures(navigation.get());
    const zvvector2d at = navigation->GetMapPosition();
    AddRecord(navigation->GetVORs(), "ABC", {at.x + 1, at.y});
    map.SetHeading(1.5707963267948966);
    map.SetRadius(100);
    map.SetScale(10 / zvgeo::MapUnitLength(at.y));
    map.SetSymbolSize(20);
    // Draw calls are counted before drawing, so only those made by DrawVORs are compared.
    const size_t before = renderer->Recorded("DrawImmediatePaint").size();
    map.DrawVORs(*painter);
    painter->Flush();
    // The symbol needs its own texture, so it cannot share one batch with the label.
    EXPECT_GE(renderer->Recorded("DrawImmediatePaint").size(), before + 2);
    EXPECT_FALSE(Drawn().empty());
    // A stack count of zero shows that every push made while drawing the layer was popped.
    EXPECT_EQ(painter->GetStackCount(), 0);
}

TEST_F(MovingMapSymbols, TestDisplayRendersThroughTheGraphicsContext)
{
    texture_animation_test_display display;
    zvgraphics_aircraft aircraft(navigation.get());
    display.graphics_aircraft = &aircraft;
    zvgraphics_render context;
    context.paint = painter.get();
    const size_t before = renderer->Recorded("DrawImmediatePaint").size();
    display.Render(context);
    painter->Flush();
    EXPECT_GT(renderer->Recorded("DrawImmediatePaint").size(), before);
    EXPECT_EQ(painter->GetStackCount(), 0);
    // With a null painter the call is only expected to return; nothing is asserted.
    context.paint = nullptr;
    display.Render(context);  // no painter: nothing happens
}
}  // namespace
