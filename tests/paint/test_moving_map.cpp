/*
 * Tests display_moving_map's navaid, waypoint and airport layers by drawing into a map_recorder,
 * which records draw calls as named display_op entries. Symbol centres are then read from
 * TextureRect ops and labels from TextStyled ops. The MovingMap fixture gives the map a navigation
 * object built at kAircraft, a symbol size of 2, a north-up heading and a distinct red channel for
 * every colour, so a check on channel 0 tells which colour field a draw used. Tests add records
 * with AddRecord and call Frame to set centre, scale, radius and heading before drawing. A map
 * offset reaches the canvas scaled by k, rotated by pi/2 minus the heading, and is kept only when
 * strictly inside the radius.
 */
#include "map_test_support.h"
#include "paint/map/display_moving_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using map_test::kPi;
// Map position passed to MapNavigationAt for the fixture's navigation; it also picks the map row
// that EmptyListsDrawNothingButSetColourAndFont frames at.
const zvvector2d kAircraft{20000, 21000};

class MovingMap : public testing::Test
{
protected:
    void SetUp() override
    {
        // The map reads the navaid lists and the aircraft position through this pointer, so it
        // must be set before any Draw call; a fresh map holds nullptr.
        map.navigation = navigation.get();
        map.SetSymbolSize(2);
        // pi/2 is north up: east offsets land on +x and north offsets on +y, as
        // TransformScalesCullsStrictlyAndRotates checks.
        map.SetHeading(kPi / 2);
        // Every colour its own, so a wrong colour field shows.
        for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
        {
            // The red channel is 0.01, 0.02, ... by index while green, blue and alpha stay shared,
            // so comparing channel 0 identifies the field.
            const float32 rgba[4] = {0.01f * float32(i + 1), 0.5f, 0.25f, 1};
            for (int32 j = 0; j < 4; ++j)
                map.colours[i][j] = rgba[j];
        }
    }
    // Scale for the given k (canvas units per map unit) at the map row y.
    void Frame(const zvvector2d& centre, float64 k, float64 radius, float64 heading, float64 row)
    {
        map.centre = centre;
        // SetScale takes canvas units per map length, so dividing k by the map unit length at row
        // makes Transform().k come out as k, up to the float32 rounding that KIsRoundedToFloat32
        // checks.
        map.SetScale(k / zvgeo::MapUnitLength(row));
        map.SetRadius(radius);
        map.SetHeading(heading);
    }
    // Centres of the drawn symbols.
    std::vector<std::pair<float32, float32>> Symbols() const
    {
        std::vector<std::pair<float32, float32>> found;
        // Recorded values start with x, y, width and height, so the centre is x + w/2, y + h/2; a
        // width of 2 puts x one unit left of the centre.
        for (const display_op& op : paint.Named("TextureRect"))
            found.push_back({op.values[0] + op.values[2] / 2, op.values[1] + op.values[3] / 2});
        return found;
    }
    std::vector<std::u16string> Labels() const
    {
        std::vector<std::u16string> found;
        for (const display_op& op : paint.Named("TextStyled"))
            found.push_back(op.text);
        return found;
    }

    // As a default member initialiser this gives each test a new navigation object with empty
    // lists, and SetUp points the map at it.
    map_navigation_ptr navigation = MapNavigationAt(kAircraft);
    display_moving_map map;
    map_recorder paint;
};

// Offset in map units; with k = 2 and north up, (dx, dy) lands at canvas (2 dx, 2 dy) from the
// point the map measures from.
zvvector2d Offset(const zvvector2d& p, float64 dx, float64 dy)
{
    return {p.x + dx, p.y + dy};
}

TEST_F(MovingMap, DefaultsHoldTheTwelveColoursAndNoTextures)
{
    display_moving_map fresh;
    EXPECT_EQ(fresh.navigation, nullptr);
    EXPECT_EQ(fresh.centre.x, 0);
    EXPECT_EQ(fresh.centre.y, 0);
    // In setter order, indices 4, 5, 6, 9 and 11 (airport, route, active leg, next waypoint,
    // constraint) have green 0; every other default is white with alpha 0.8.
    const bool magenta[display_moving_map::kColourCount] = {false, false, false, false, true, true,
                                                           true,  false, false, true,  false, true};
    for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
    {
        EXPECT_EQ(fresh.colours[i][0], 1) << i;
        EXPECT_EQ(fresh.colours[i][1], magenta[i] ? 0 : 1) << i;
        EXPECT_EQ(fresh.colours[i][2], 1) << i;
        EXPECT_EQ(fresh.colours[i][3], 0.8f) << i;
    }
    // A fresh map holds no symbol or label texture.
    for (const zvpaint_style& symbol : fresh.symbols)
        EXPECT_FALSE(symbol.texture.Get());
    EXPECT_FALSE(fresh.label_style.texture.Get());
}

TEST_F(MovingMap, ColourSettersFillTheirOwnField)
{
    using setter = void (display_moving_map::*)(const float32 (&)[4]);
    // Setter i must write colours[i]. Each loop pass sets alpha 0.4 through one setter on a fresh
    // map and checks that only field i moved from the 0.8 default, so a setter wired to the wrong
    // index fails.
    const setter setters[display_moving_map::kColourCount] = {
        &display_moving_map::SetColorVOR,           &display_moving_map::SetColorNDB,
        &display_moving_map::SetColorTunedVOR,      &display_moving_map::SetColorTunedNDB,
        &display_moving_map::SetColorAirport,       &display_moving_map::SetColorRoute,
        &display_moving_map::SetColorActiveLeg,     &display_moving_map::SetColorWaypoint,
        &display_moving_map::SetColorRouteWaypoint, &display_moving_map::SetColorNextWaypoint,
        &display_moving_map::SetColorDestinationRunway, &display_moving_map::SetColorConstraint};
    for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
    {
        display_moving_map fresh;
        const float32 rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        (fresh.*setters[i])(rgba);
        for (int32 j = 0; j < display_moving_map::kColourCount; ++j)
            EXPECT_EQ(fresh.colours[j][3], j == i ? 0.4f : 0.8f) << i << " " << j;
    }
    display_moving_map fresh;
    // symbol_size is compared with 0.1f because the setter's value is held as float32.
    fresh.SetSymbolSize(0.1);
    EXPECT_EQ(fresh.symbol_size, 0.1f);
}

TEST_F(MovingMap, TransformScalesCullsStrictlyAndRotates)
{
    const zvvector2d c{100, 100};
    // EAST lies 3 map units east, which is 6 canvas units at k = 2 and inside radius 10. EDGE lies
    // 5 units north, exactly 10 canvas units, and must be culled because the cull is strict.
    AddRecord(navigation->GetVORs(), "EAST", {103, 100});
    AddRecord(navigation->GetVORs(), "EDGE", {100, 105});
    struct
    {
        float64 heading;
        float32 x, y;
    } cases[] = {{kPi / 2, 6, 0}, {0, 0, 6}, {kPi, 0, -6}};
    for (const auto& t : cases)
    {
        // Ops accumulate across draws, so each case starts from an empty recorder.
        paint.ops.clear();
        Frame(c, 2, 10, t.heading, c.y);
        ASSERT_EQ(map.Transform().k, 2.0);
        map.DrawVORs(paint);
        const auto symbols = Symbols();
        ASSERT_EQ(symbols.size(), 1u) << t.heading;
        EXPECT_NEAR(symbols[0].first, t.x, 1e-6) << t.heading;
        EXPECT_NEAR(symbols[0].second, t.y, 1e-6) << t.heading;
        // Only EAST is labelled at every heading, since rotation keeps EDGE at distance 10.
        EXPECT_EQ(Labels(), std::vector<std::u16string>{u"EAST"});
    }
}

TEST_F(MovingMap, KIsRoundedToFloat32)
{
    Frame({100, 20000}, 1, 10, 0, 20000);
    // SetScale after Frame replaces the scale, so k becomes MapUnitLength(20000)/3 held as
    // float32, which differs from the float64 quotient.
    map.SetScale(1.0 / 3.0);
    const float64 exact = zvgeo::MapUnitLength(20000) / 3.0;
    EXPECT_EQ(map.Transform().k, float64(float32(exact)));
    EXPECT_NE(map.Transform().k, exact);
}

TEST_F(MovingMap, ZeroCentreFollowsTheAircraft)
{
    const zvvector2d at = navigation->GetMapPosition();
    AddRecord(navigation->GetVORs(), "NEAR", Offset(at, 3, 0));
    // A centre of (0, 0) makes the map measure from navigation's map position, so NEAR, 3 units
    // east, lands at (6, 0) and the aircraft sits at the canvas origin.
    Frame({0, 0}, 2, 10, kPi / 2, at.y);
    map.DrawVORs(paint);
    const auto symbols = Symbols();
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_NEAR(symbols[0].first, 6, 1e-4);
    EXPECT_NEAR(symbols[0].second, 0, 1e-4);
    // x and y start at 1 so the check proves AircraftScreenPosition wrote them.
    float32 x = 1, y = 1;
    map.AircraftScreenPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(MovingMap, CentreOnWaypointTakesTheLegOrTheAircraft)
{
    zvslist<zvnav_route_leg>& legs = navigation->GetRoute().Legs;
    legs.AppendNew().Location = {500, 600};
    legs.AppendNew().Location = {700, 800};
    const zvvector2d aircraft = navigation->GetMapPosition();
    struct
    {
        int32 n;
        zvvector2d expected;
    } cases[] = {{-1, aircraft}, {0, {500, 600}}, {1, {700, 800}}, {2, aircraft}, {50, aircraft}};
    for (const auto& t : cases)
    {
        // The centre is reset to (1, 1) in each case so a call that left it untouched would fail.
        map.centre = {1, 1};
        map.CentreOnWaypoint(t.n);
        EXPECT_EQ(map.centre.x, t.expected.x) << t.n;
        EXPECT_EQ(map.centre.y, t.expected.y) << t.n;
    }
    map.centre = {1, 1};
    map.CentreOnAircraft();
    EXPECT_EQ(map.centre.x, aircraft.x);
}

TEST_F(MovingMap, AircraftPositionOnAWaypointCentredMapIsNotCulled)
{
    const zvvector2d at = navigation->GetMapPosition();
    // The aircraft is then (50, -20) map units from the waypoint, which is (100, -40) at k = 2.
    // That is far beyond radius 10, yet AircraftScreenPosition still reports it.
    const zvvector2d waypoint = Offset(at, -50, 20);
    navigation->GetRoute().Legs.AppendNew().Location = waypoint;
    map.CentreOnWaypoint(0);
    // Frame reuses the centre that CentreOnWaypoint set, since it assigns map.centre itself.
    Frame(map.centre, 2, 10, kPi / 2, waypoint.y);
    float32 x = 0, y = 0;
    map.AircraftScreenPosition(x, y);
    EXPECT_NEAR(x, 100, 1e-3);
    EXPECT_NEAR(y, -40, 1e-3);
}

TEST_F(MovingMap, RouteDistanceOnAnEmptyPathIsTheMapOrigin)
{
    // An empty path gives map (0, 0), seen from the centre.
    Frame({10, 20}, 2, 10, kPi / 2, 20);
    float32 x = 0, y = 0;
    map.RouteDistanceScreenPosition(x, y, 1000);
    // Centre (10, 20) at k = 2 puts map (0, 0) at ((0 - 10) * 2, (0 - 20) * 2) = (-20, -40).
    EXPECT_NEAR(x, -20, 1e-4);
    EXPECT_NEAR(y, -40, 1e-4);
}

// One navaid or airport layer: its draw call, the colours[] index it paints in and the symbols[]
// index whose style it sets.
struct layer_case
{
    const char* name;
    std::function<void(display_moving_map&, map_recorder&)> draw;
    int32 colour;
    int32 symbol;
};

const layer_case kLayers[] = {
    {"DrawAirports", [](display_moving_map& m, map_recorder& p) { m.DrawAirports(p); },
     display_moving_map::kColourAirport, display_moving_map::kSymbolAirport},
    {"DrawAirportsWithRoute", [](display_moving_map& m, map_recorder& p) { m.DrawAirportsWithRoute(p); },
     display_moving_map::kColourAirport, display_moving_map::kSymbolAirport},
    {"DrawVORs", [](display_moving_map& m, map_recorder& p) { m.DrawVORs(p); }, display_moving_map::kColourVOR,
     display_moving_map::kSymbolVOR},
    {"DrawVORsTuned", [](display_moving_map& m, map_recorder& p) { m.DrawVORsTuned(p, true, 110, 0); },
     display_moving_map::kColourVOR, display_moving_map::kSymbolVOR},
    {"DrawNDBs", [](display_moving_map& m, map_recorder& p) { m.DrawNDBs(p); }, display_moving_map::kColourNDB,
     display_moving_map::kSymbolNDB},
    {"DrawNDBsTuned", [](display_moving_map& m, map_recorder& p) { m.DrawNDBsTuned(p, true, 0, 300); },
     display_moving_map::kColourNDB, display_moving_map::kSymbolNDB},
    {"DrawWaypoints", [](display_moving_map& m, map_recorder& p) { m.DrawWaypoints(p); },
     display_moving_map::kColourWaypoint, display_moving_map::kSymbolWaypoint},
    {"DrawWaypointsCentred", [](display_moving_map& m, map_recorder& p) { m.DrawWaypointsCentred(p); },
     display_moving_map::kColourWaypoint, display_moving_map::kSymbolWaypoint},
};

TEST_F(MovingMap, EmptyListsDrawNothingButSetColourAndFont)
{
    Frame({0, 0}, 2, 10, kPi / 2, kAircraft.y);
    for (const layer_case& layer : kLayers)
    {
        // Each layer gets its own fresh map, so styles left by an earlier layer cannot make a
        // later one pass.
        display_moving_map fresh;
        fresh.navigation = navigation.get();
        fresh.SetSymbolSize(2);
        for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
            fresh.colours[i][0] = 0.01f * float32(i + 1);
        // With empty lists no op is recorded, yet every layer still sets font 1 and copies its
        // colour into the label and symbol styles, so these are set before any record is walked.
        layer.draw(fresh, paint);
        EXPECT_TRUE(paint.ops.empty()) << layer.name;
        EXPECT_EQ(fresh.label_style.font, 1) << layer.name;
        EXPECT_EQ(fresh.label_style.colour[0], fresh.colours[layer.colour][0]) << layer.name;
        EXPECT_EQ(fresh.symbols[layer.symbol].colour[0], fresh.colours[layer.colour][0]) << layer.name;
    }
}

TEST_F(MovingMap, TwoPassLayersDrawEverySymbolBeforeTheFirstLabel)
{
    const zvvector2d at = navigation->GetMapPosition();
    for (const char* id : {"A", "B", "C"})
    {
        // dx is -1, 0 and 1 for A, B and C. Airports lie one unit north, waypoints one unit south
        // and VORs two units north of the aircraft.
        const float64 dx = float64(id[0] - 'B');
        AddRecord(navigation->GetAirports(), id, Offset(at, dx, 1));
        AddRecord(navigation->GetWaypoints(), id, Offset(at, dx, -1));
        AddRecord(navigation->GetVORs(), id, Offset(at, dx, 2));
    }
    Frame({0, 0}, 2, 10, kPi / 2, at.y);
    struct
    {
        const char* name;
        std::function<void()> draw;
        int32 alignment;
        std::vector<std::string> order;
    } cases[] = {
        {"airports", [&] { map.DrawAirports(paint); }, 16,
         {"TextureRect", "TextureRect", "TextureRect", "TextStyled", "TextStyled", "TextStyled"}},
        {"waypoints", [&] { map.DrawWaypoints(paint); }, 16,
         {"TextureRect", "TextureRect", "TextureRect", "TextStyled", "TextStyled", "TextStyled"}},
        {"vors", [&] { map.DrawVORs(paint); }, 32,
         {"TextureRect", "TextStyled", "TextureRect", "TextStyled", "TextureRect", "TextStyled"}},
    };
    for (const auto& t : cases)
    {
        paint.ops.clear();
        t.draw();
        std::vector<std::string> drawn;
        // Push and pop ops are dropped so only symbols and labels are compared in order.
        for (const std::string& name : paint.Names())
            if (name == "TextureRect" || name == "TextStyled")
                drawn.push_back(name);
        EXPECT_EQ(drawn, t.order) << t.name;
        EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"A", u"B", u"C"})) << t.name;
        for (const display_op& label : paint.Named("TextStyled"))
        {
            EXPECT_EQ(label.alignment, t.alignment) << t.name;
            EXPECT_EQ(label.font, 1) << t.name;
            EXPECT_EQ(label.values[2], 2) << t.name;  // text size = symbol size
        }
        // The label sits at (0.6 s, 0.3 s) from its symbol's centre.
        const auto symbols = Symbols();
        const auto labels = paint.Named("TextStyled");
        ASSERT_EQ(symbols.size(), 3u);
        EXPECT_NEAR(labels[0].values[0] - symbols[0].first, 1.2f, 1e-4) << t.name;
        EXPECT_NEAR(labels[0].values[1] - symbols[0].second, 0.6f, 1e-4) << t.name;
        // The symbol's width equals the symbol size of 2.
        EXPECT_EQ(paint.Named("TextureRect")[0].values[2], 2) << t.name;
        EXPECT_EQ(paint.Named("TextureRect")[0].values[6], 1) << t.name;
    }
}

TEST_F(MovingMap, NavaidExactlyAtTheRadiusIsNotDrawn)
{
    const zvvector2d c{100, 100};
    // IN lies 9 canvas units off, EDGE exactly 10 and OUT 12, so the strict cull keeps only IN.
    AddRecord(navigation->GetNDBs(), "IN", {104.5, 100});
    AddRecord(navigation->GetNDBs(), "EDGE", {95, 100});
    AddRecord(navigation->GetNDBs(), "OUT", {100, 94});
    Frame(c, 2, 10, kPi / 2, c.y);
    map.DrawNDBs(paint);
    EXPECT_EQ(Labels(), std::vector<std::u16string>{u"IN"});
}

TEST_F(MovingMap, TunedLayersDrawTunedNavaidsInTheTunedColour)
{
    const zvvector2d at = navigation->GetMapPosition();
    // Both records share 113.9 and lie 1 unit east, well inside the radius, so only tuning decides
    // whether and in which colour they are drawn.
    AddRecord(navigation->GetVORs(), "TUN", Offset(at, 1, 0)).Frequency = 113.9;
    AddRecord(navigation->GetNDBs(), "NDB", Offset(at, 1, 0)).Frequency = 113.9;
    Frame({0, 0}, 2, 10, kPi / 2, at.y);
    struct
    {
        bool all;
        float64 f1, f2;
        bool drawn, tuned;
    } cases[] = {
        {false, 113.905, 0, true, true},   {false, 113.92, 0, false, false}, {false, 0, 113.895, true, true},
        {false, 0, 0, false, false},       {true, 0, 0, true, false},        {false, 0.0005, 0, false, false},
        {true, 113.92, 113.905, true, true},
    };
    for (const auto& t : cases)
    {
        for (int32 kind = 0; kind < 2; ++kind)
        {
            paint.ops.clear();
            if (kind == 0)
                map.DrawVORsTuned(paint, t.all, t.f1, t.f2);
            else
                map.DrawNDBsTuned(paint, t.all, t.f1, t.f2);
            const int32 tuned = kind == 0 ? display_moving_map::kColourTunedVOR : display_moving_map::kColourTunedNDB;
            const int32 normal = kind == 0 ? display_moving_map::kColourVOR : display_moving_map::kColourNDB;
            const int32 expected = t.tuned ? tuned : normal;
            const std::string what = std::to_string(kind) + " f1 " + std::to_string(t.f1);
            EXPECT_EQ(display_moving_map::IsTuned(113.9, t.f1, t.f2), t.tuned) << what;
            ASSERT_EQ(paint.Named("TextureRect").size(), t.drawn ? 1u : 0u) << what;
            EXPECT_EQ(paint.Named("TextStyled").size(), t.drawn ? 1u : 0u) << what;
            if (t.drawn)
            {
                // The recorded sequence ends in Pop.
                EXPECT_EQ(paint.Names().back(), "Pop");
                EXPECT_EQ(paint.Named("TextureRect")[0].colour[0], map.colours[expected][0]) << what;
                EXPECT_EQ(paint.Named("TextStyled")[0].colour[0], map.colours[expected][0]) << what;
                EXPECT_EQ(paint.Named("TextStyled")[0].alignment, 32) << what;
            }
            // This holds even when nothing is drawn, since the label colour is set for each record
            // visited.
            EXPECT_EQ(map.label_style.colour[0], map.colours[expected][0]) << what;
        }
    }
}

TEST_F(MovingMap, TunedLayersLeaveTheColourOfTheLastRecordVisited)
{
    const zvvector2d at = navigation->GetMapPosition();
    AddRecord(navigation->GetVORs(), "NEAR", Offset(at, 1, 0)).Frequency = 110.0;
    AddRecord(navigation->GetVORs(), "FAR", Offset(at, 500, 0)).Frequency = 112.0;  // outside, still visited
    Frame({0, 0}, 2, 10, kPi / 2, at.y);
    // NEAR is untuned and skipped, and FAR is tuned but culled, so nothing is drawn. The styles
    // still keep the tuned colour set for FAR, the last record visited.
    map.DrawVORsTuned(paint, false, 112.0, 0);
    EXPECT_TRUE(paint.ops.empty());
    EXPECT_EQ(map.label_style.colour[0], map.colours[display_moving_map::kColourTunedVOR][0]);
    EXPECT_EQ(map.symbols[display_moving_map::kSymbolVOR].colour[0],
              map.colours[display_moving_map::kColourTunedVOR][0]);
    // NEAR is now tuned and drawn in the tuned colour, while FAR, visited after it and untuned,
    // leaves the label style in the normal VOR colour.
    map.DrawVORsTuned(paint, false, 110.0, 0);
    EXPECT_EQ(map.label_style.colour[0], map.colours[display_moving_map::kColourVOR][0]);
    ASSERT_EQ(paint.Named("TextureRect").size(), 1u);
    EXPECT_EQ(paint.Named("TextureRect")[0].colour[0], map.colours[display_moving_map::kColourTunedVOR][0]);
}

TEST_F(MovingMap, WaypointsMeasureFromTheAircraftOnACentredMap)
{
    const zvvector2d at = navigation->GetMapPosition();
    AddRecord(navigation->GetWaypoints(), "NEAR", Offset(at, 0, 2));
    const zvvector2d far = Offset(at, 100, 0);
    AddRecord(navigation->GetWaypoints(), "FAR", far);
    Frame(far, 2, 10, kPi / 2, at.y);
    // DrawWaypoints measures from the aircraft even on a map centred elsewhere: NEAR lands at (0,
    // 4) and FAR, 200 canvas units off, is culled.
    map.DrawWaypoints(paint);
    EXPECT_EQ(Labels(), std::vector<std::u16string>{u"NEAR"});
    ASSERT_EQ(Symbols().size(), 1u);
    EXPECT_NEAR(Symbols()[0].first, 0, 1e-3);
    EXPECT_NEAR(Symbols()[0].second, 4, 1e-3);
    paint.ops.clear();
    // DrawWaypointsCentred measures from the centre, so only FAR, at the centre, is drawn.
    map.DrawWaypointsCentred(paint);
    EXPECT_EQ(Labels(), std::vector<std::u16string>{u"FAR"});
}

TEST_F(MovingMap, AirportsWithRouteSkipTheDestination)
{
    const zvvector2d at = navigation->GetMapPosition();
    // EDDF appears twice and one airport has an empty identifier, so the cases can show that every
    // match is skipped and that matching is exact.
    AddRecord(navigation->GetAirports(), "EDDF", Offset(at, 1, 0));
    AddRecord(navigation->GetAirports(), "EDDM", Offset(at, 0, 1));
    AddRecord(navigation->GetAirports(), "EDDF", Offset(at, -1, 0));
    AddRecord(navigation->GetAirports(), "", Offset(at, 0, -1));
    Frame({0, 0}, 2, 10, kPi / 2, at.y);
    struct
    {
        const char* destination;
        std::vector<std::u16string> labels;
    } cases[] = {{"EDDF", {u"EDDM", u""}}, {"", {u"EDDF", u"EDDM", u"EDDF"}}, {"EDD", {u"EDDF", u"EDDM", u"EDDF", u""}}};
    for (const auto& t : cases)
    {
        paint.ops.clear();
        navigation->GetRoute().Destination.Identifier = zvstring(t.destination);
        map.DrawAirportsWithRoute(paint);
        EXPECT_EQ(Labels(), t.labels) << t.destination;
        for (const display_op& label : paint.Named("TextStyled"))
            EXPECT_EQ(label.alignment, 32);
    }
}
}  // namespace
