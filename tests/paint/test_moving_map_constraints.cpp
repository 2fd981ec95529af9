#include "map_route_test_support.h"
#include "paint/map/display_moving_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using map_test::kPi;
constexpr float64 kCruise = 10668;
constexpr float32 kTransitionAltitude = 1524;

struct window
{
    float64 min, max, speed;
};

class MapConstraints : public route_map_test
{
protected:
    void SetUp() override
    {
        route_map_test::SetUp();
        // k = 2, north up: leg i at canvas (20 i, 0).
        FrameMap(map, kRouteCentre, 2, 1000, kPi / 2);
        build.route.PlannedCruiseAltitude = kCruise;
    }
    // Legs named L0, L1, ... 10 map units apart eastward with the given windows; the leg at index
    // active is flown to (none when negative).
    void Legs(const std::vector<window>& windows, int64 active)
    {
        for (size_t i = 0; i < windows.size(); ++i)
        {
            zvnav_route_leg& leg = build.AddLeg(("L" + std::to_string(i)).c_str(), RouteAt(10 * float64(i), 0));
            leg.MinAltitude = windows[i].min;
            leg.MaxAltitude = windows[i].max;
            leg.SpeedLimit = windows[i].speed;
        }
        build.Segments();
        build.Activate(active);
    }
    // Canvas x of every circle.
    std::vector<float32> CircleLegs() const
    {
        std::vector<float32> found;
        for (const display_op& op : paint.Named("Circle"))
        {
            EXPECT_NEAR(op.values[1], 0, 1e-6);
            EXPECT_FLOAT_EQ(op.values[2], 1);  // 0.5 s
            EXPECT_FLOAT_EQ(op.values[3], 0.002f);
            EXPECT_TRUE(HasColour(op, display_moving_map::kColourConstraint));
            found.push_back(op.values[0]);
        }
        return found;
    }
    // Texts in the constraint colour beside the leg at canvas x, with their y.
    std::vector<std::pair<std::string, float32>> ConstraintTexts(float32 leg_x) const
    {
        std::vector<std::pair<std::string, float32>> found;
        for (const display_op& op : paint.Named("TextStyled"))
            if (HasColour(op, display_moving_map::kColourConstraint) && op.values[0] == leg_x + 0.6f * 2)
            {
                EXPECT_EQ(op.alignment, 32);
                EXPECT_FLOAT_EQ(op.values[2], 2);
                found.push_back({Narrow(op.text), op.values[1]});
            }
        return found;
    }
    std::vector<std::string> Names(int32 colour) const
    {
        std::vector<std::string> found;
        for (const display_op& op : paint.Named("TextStyled"))
            if (HasColour(op, colour))
                found.push_back(Narrow(op.text));
        return found;
    }
};

TEST_F(MapConstraints, FormatWritesFlightLevelsAboveTheThresholdElseTensOfFeet)
{
    struct format_case
    {
        float64 altitude, threshold;
        const char* text;
    };
    const format_case cases[] = {{3048, 1524, "FL100"}, {1524, 1524, "5000"}, {1524, 1000, "FL050"},
                                 {304.8, 0, "FL010"},   {0, 1524, "0"},       {1000, 1524, "3280"},
                                 {10668, 1524, "FL350"}, {3000, 3048, "9840"}, {-30.48, 0, "-100"}};
    for (const format_case& c : cases)
    {
        const zvstring text = display_moving_map::Format(c.altitude, c.threshold);
        EXPECT_TRUE(text == zvstring(c.text)) << c.altitude << " over " << c.threshold;
    }
    // Nothing a display can show: held at a bound, never an undefined conversion.
    EXPECT_TRUE(display_moving_map::Format(std::nan(""), 0) == zvstring("0"));
}

TEST_F(MapConstraints, ConstraintTextsPerWindow)
{
    struct text_case
    {
        window w;
        std::vector<std::pair<std::string, float32>> texts;  // y relative to the leg
    };
    const text_case cases[] = {
        {{3048, 3048, 1000}, {{"FL100", -0.8f}}},
        {{1524, 1524, 1000}, {{"5000", -0.8f}}},
        {{1524, 3048, 128.611}, {{"-FL100", -0.8f}, {"+5000", -2.2f}, {"250KT", -3.6f}}},
        {{0, 3048, 1000}, {{"-FL100", -0.8f}}},
        {{0, 100000, 0.01}, {}},
        {{0, kCruise, 1000}, {}},
        {{11000, 100000, 1000}, {}},
    };
    for (const text_case& c : cases)
    {
        build.route.Legs.Clear();
        build.route.Segments.Clear();
        // The flown leg first, the leg under test, the last leg.
        Legs({{0, kCruise, 1000}, c.w, {0, kCruise, 1000}}, 0);
        paint.ops.clear();
        // A transition level of 0 would make every text a flight level: it must not apply.
        map.DrawRouteWaypointsWithConstraints(paint, true, 0, kTransitionAltitude);
        const std::vector<std::pair<std::string, float32>> texts = ConstraintTexts(20);
        ASSERT_EQ(texts.size(), c.texts.size()) << c.w.min << " " << c.w.max;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            EXPECT_EQ(texts[i].first, c.texts[i].first);
            EXPECT_NEAR(texts[i].second, c.texts[i].second, 1e-5) << texts[i].first;
        }
    }
}

TEST_F(MapConstraints, FlightLevelBelowOneHundredKeepsLeadingZeros)
{
    Legs({{0, kCruise, 1000}, {1524, 1524, 1000}, {0, kCruise, 1000}}, 0);
    map.DrawRouteWaypointsWithConstraints(paint, true, 0, 1000);
    const std::vector<std::pair<std::string, float32>> texts = ConstraintTexts(20);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, "FL050");
}

TEST_F(MapConstraints, WaypointsFromTheLegBeforeTheActiveOneWithoutTheLastLeg)
{
    const window fixed{3048, 3048, 1000};
    Legs({fixed, fixed, fixed, fixed, fixed}, 2);
    map.DrawRouteWaypointsWithConstraints(paint, true, 0, kTransitionAltitude);
    // L1 (before the active one) and L3 get symbol and name; L2 is flown to; L4 is the last.
    EXPECT_EQ(Names(display_moving_map::kColourRouteWaypoint), (std::vector<std::string>{"L1", "L3"}));
    EXPECT_EQ(Names(display_moving_map::kColourNextWaypoint), (std::vector<std::string>{"L2"}));
    for (float32 x : {20.0f, 40.0f, 60.0f})
        EXPECT_EQ(ConstraintTexts(x).size(), 1u) << x;
    EXPECT_TRUE(ConstraintTexts(0).empty());
    EXPECT_TRUE(ConstraintTexts(80).empty());
    // The next waypoint's symbol and name, top-aligned, at the active leg.
    const std::vector<display_op> symbols = paint.Named("TextureRect");
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_TRUE(HasColour(symbols.back(), display_moving_map::kColourNextWaypoint));
    EXPECT_FLOAT_EQ(symbols.back().values[0], 40 - 1);
    for (const display_op& op : paint.Named("TextStyled"))
        EXPECT_EQ(op.alignment, 32);

    // Without an active leg only the last two are considered, and the last is never drawn.
    build.Activate(-1);
    paint.ops.clear();
    map.DrawRouteWaypointsWithConstraints(paint, true, 0, kTransitionAltitude);
    EXPECT_EQ(Names(display_moving_map::kColourRouteWaypoint), (std::vector<std::string>{"L3"}));
    EXPECT_EQ(ConstraintTexts(60).size(), 1u);
    EXPECT_EQ(paint.Named("TextStyled").size(), 2u);
}

TEST_F(MapConstraints, ShowConstraintsFalseDrawsOnlySymbolsAndNames)
{
    Legs({{0, kCruise, 1000}, {1524, 3048, 128.611}, {3048, 3048, 100}, {0, kCruise, 1000}}, 0);
    map.DrawRouteWaypointsWithConstraints(paint, false, 0, kTransitionAltitude);
    std::vector<std::string> texts;
    for (const display_op& op : paint.Named("TextStyled"))
        texts.push_back(Narrow(op.text));
    EXPECT_EQ(texts, (std::vector<std::string>{"L1", "L2", "L0"}));
    EXPECT_EQ(paint.Named("TextureRect").size(), 3u);
    EXPECT_TRUE(paint.Named("Circle").empty());
}

TEST_F(MapConstraints, CirclesWhereTheWindowChanges)
{
    const window plain{0, kCruise, 1000};
    const window band{1524, 3048, 1000};
    const window high{11000, 100000, 1000};
    Legs({{3048, 3048, 1000}, band, band, plain, high, plain, {3048, 3048, 1000}}, 0);
    map.DrawConstraintCircles(paint);
    // L0 is flown to, L1 opens the band (L2 repeats it), L3 is open up to cruise, L4 lies above
    // cruise, L5 is open again, L6 is the last leg.
    EXPECT_EQ(CircleLegs(), (std::vector<float32>{20, 80}));
    EXPECT_EQ(paint.Named("TextStyled").size(), 0u);
    EXPECT_EQ(paint.Names(), (std::vector<std::string>{"PushTranslate", "Circle", "Pop", "PushTranslate", "Circle",
                                                      "Pop"}));
    // The painter and the label style end in the constraint colour.
    EXPECT_EQ(std::vector<float32>(paint.colour, paint.colour + 4),
              std::vector<float32>(map.colours[display_moving_map::kColourConstraint],
                                   map.colours[display_moving_map::kColourConstraint] + 4));
    EXPECT_EQ(map.label_style.colour[0], map.colours[display_moving_map::kColourConstraint][0]);

    // The leg above cruise gets a circle but no text.
    paint.ops.clear();
    map.DrawRouteWaypointsWithConstraints(paint, true, 0, kTransitionAltitude);
    EXPECT_TRUE(ConstraintTexts(80).empty());
    EXPECT_TRUE(ConstraintTexts(60).empty());
    EXPECT_EQ(ConstraintTexts(20).size(), 2u);
}

TEST_F(MapConstraints, LegsBehindTheAircraftStillSetThePreviousWindow)
{
    const window band{1524, 3048, 1000};
    const window other{3048, 3048, 1000};
    // Active L3: L2 is the first one considered and repeats the window of L1 behind it.
    Legs({other, band, band, other, other, band, other}, 3);
    map.DrawConstraintCircles(paint);
    EXPECT_EQ(CircleLegs(), (std::vector<float32>{100}));

    // The window test on its own.
    struct change_case
    {
        window w, previous;
        bool circle;
    };
    const change_case cases[] = {{{0, kCruise, 0}, {0, 0, 0}, false},     {{0, 100000, 0}, {0, 0, 0}, true},
                                 {{0, 0, 0}, {5, 5, 0}, true},            {{0, 0, 0}, {0, 0, 0}, false},
                                 {{1524, 3048, 0}, {1524, 3048, 0}, false}, {{1524, kCruise, 0}, {0, kCruise, 0}, true},
                                 {{20000, 100000, 0}, {0, 0, 0}, true}};
    for (const change_case& c : cases)
        EXPECT_EQ(display_moving_map::IsConstraintWindowChange(c.w.min, c.w.max, c.previous.min, c.previous.max,
                                                               kCruise),
                  c.circle)
            << c.w.min << " " << c.w.max;
}
}  // namespace
