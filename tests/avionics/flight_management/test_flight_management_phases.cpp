// The time behaviour of the flight management element in a stepped model: the initial phase of
// Refresh, the phase transitions of the discrete step, the route counter, the speed-limit latch,
// the managed speed targets with the guidance segment's constraints and the speed range, the
// per-phase speed outputs and the speed filters. The route values come from a navigation object
// whose plan the test sets as the route rebuild and the route following would.
#include "avionics/flight_management/fms/flight_management_system.h"
#include "flight_management_test_support.h"
#include "foundation/zvvector3.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Named: the suite's sources are compiled together.
namespace fms_phase_tests
{
using fms = flight_management_system;

// One knot in m/s, as the element converts it.
constexpr float64 kKnot = fms::kKnot;
// sqrt(402.455316 × 288.15) ≈ 340.54 m/s, the speed of sound at 288.15 K used by the Mach check.
const float64 kSeaLevelSound = std::sqrt(402.455316 * 288.15);

// %.17g writes a float64 that reads back exactly from the model text, so settings such as 250 kt
// can be compared with EXPECT_EQ.
std::string Number(float64 value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

using instrument_text::Block;
using instrument_text::Line;

std::string Setting(const std::string& name, float64 value) { return Line("float64", name, Number(value)); }

// Each setter returns *this, so options can be chained in a constructor call.
struct flight_options
{
    bool body = true;
    // With MassEquivalent 1 the buoyancy block carries the body's weight, so the body does not
    // fall.
    bool buoyant = false;  // a lift that carries the body's weight: level flight
    float64 speed = 0;     // m/s northwards
    std::string settings;  // more lines of the element

    flight_options& Bodyless()
    {
        body = false;
        return *this;
    }
    flight_options& Level(bool carried = true)
    {
        buoyant = carried;
        return *this;
    }
    flight_options& Speed(float64 northwards)
    {
        speed = northwards;
        return *this;
    }
    flight_options& Settings(const std::string& lines)
    {
        settings = lines;
        return *this;
    }
};

// The element in a model with a body and constant inputs from variables; a navigation object
// joins the aircraft on request.
struct flight
{
    // The model text and the options are built before the simulation. The element and body are
    // then looked up by name.
    explicit flight(const flight_options& o = {}) : sim(Model(o), Options(o))
    {
        EXPECT_TRUE(sim.loaded()) << sim.log();
        element = sim.element<fms>("fms");
        body = sim.element<rigidbody>("body");
    }
    // The world's raw pointer is cleared first. navigation is declared before sim, so the model
    // and its element are destroyed before the navigation object.
    ~flight()
    {
        if (sim.loaded())
            sim.world().navigation = nullptr;
    }
    flight(const flight&) = delete;
    flight& operator=(const flight&) = delete;

    static simtest::options Options(const flight_options& o)
    {
        simtest::options options;
        // Steps of 0.01 s. At 100 m/s the body covers 1 m per step.
        options.step = 0.01;
        options.speed = o.speed;
        return options;
    }

    static std::string Model(const flight_options& o)
    {
        std::string settings = o.settings;
        if (o.body)
            settings += Line("pointer", "Body", "body");
        // Each of the four inputs reads the variable block of the same name, which the tests set
        // through "<name>.Value".
        for (const char* input : {"Altitude", "Airspeed", "RadarHeight", "SelectedAltitude"})
            settings += Line("zvgetinput<double>", std::string("Input") + input, std::string(input) + ".Output");
        std::string text = Block("rigidbody", "body") + Block("flight_management_system", "fms", settings);
        // The lift block is added only for a level flight.
        if (o.buoyant)
            text += Block("buoyancy", "lift", Line("pointer", "Body", "body") + Setting("MassEquivalent", 1));
        for (const char* input : {"Altitude", "Airspeed", "RadarHeight", "SelectedAltitude"})
            text += Block("variable", input);
        return text;
    }

    bool ready() const { return element && body; }

    // A navigation object with an empty plan, linked to the aircraft.
    zvnav_route& Plan()
    {
        zvnav_route empty;
        // Replaces any earlier navigation object with one holding an empty plan, and links it to
        // the world.
        navigation.reset(zvnavigation::Create(empty));
        sim.world().navigation = navigation.get();
        return navigation->GetRoute();
    }

    // One segment of the plan, flown and guiding, its end the given metres ahead along the path.
    zvnav_route_segment& Segment(float64 to_go)
    {
        zvnav_route& route = navigation->GetRoute();
        // The new segment becomes both the active and the guidance segment. Its distance to go is
        // also the plan's remaining distance.
        zvnav_route_segment& segment = route.Segments.Append(zvnav_route_segment());
        segment.DistanceToGo = to_go;
        route.ActiveSegment = &segment;
        route.GuidanceSegment = &segment;
        route.RemainingDistance = to_go;
        return segment;
    }

    void Heights(float64 altitude, float64 radar)
    {
        sim.set("Altitude.Value", altitude);
        sim.set("RadarHeight.Value", radar);
    }
    void Phase(int32 phase) { sim.call("fms.SetFlightPhase", phase); }
    void Counter(float64 value) { element->SetDiscreteState(&value); }
    float64 Out(const std::string& name) const { return sim.value("fms." + name); }

    fm_test::navigation_ptr navigation;
    simtest::simulation sim;
    fms* element = nullptr;
    rigidbody* body = nullptr;
};

// ---- Refresh ----

TEST(FlightManagementPhases, RefreshChoosesTheInitialPhaseFromTheHeights)
{
    // Refresh picks the phase from the radar height, the altitude and the plan. A given
    // FlightPhase of 3 is kept, even on the ground.
    const struct
    {
        const char* what;
        uint32 given;  // FlightPhase before Refresh
        float64 radar, altitude;
        bool navigation;
        float64 top_of_descent;  // of the plan, with nothing flown yet
        int32 phase;
    } cases[] = {
        {"on the ground", 0, 10, 150, true, 5000, fms::phase_preflight},
        {"just above 40 ft", 0, 12.2, 150, true, 5000, fms::phase_approach},
        {"below 3000 ft", 0, 500, 800, true, 5000, fms::phase_approach},
        {"near the cruise altitude", 0, 2000, 8980, true, 5000, fms::phase_cruise},
        {"below the top of climb", 0, 2000, 3000, true, 5000, fms::phase_climb},
        {"past the top of descent", 0, 2000, 3000, true, 0, fms::phase_descent},
        {"without a plan", 0, 2000, 3000, false, 0, fms::phase_descent},
        {"cruise given on the ground", 3, 10, 150, true, 5000, fms::phase_cruise},
        {"cruise given low", 3, 500, 800, true, 0, fms::phase_cruise},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        flight f;
        ASSERT_TRUE(f.ready());
        if (c.navigation)
        {
            zvnav_route& route = f.Plan();
            route.PlannedCruiseAltitude = 9000;
            route.TotalDistance = 0;
            route.TopOfDescentDistance = c.top_of_descent;
        }
        f.Heights(c.altitude, c.radar);
        // Set directly, because Refresh reads the phase already held.
        f.sim.set("fms.FlightPhase", c.given);
        f.element->Refresh();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        EXPECT_EQ(f.Out("FlightPhase"), c.phase);
        EXPECT_EQ(f.Out("OutputCruiseAltitude"), c.navigation ? 9000 : 3048);
    }
}

TEST(FlightManagementPhases, RefreshSetsTheFiltersCounterAndLatchAndClearsTheComputedAltitudeMarks)
{
    flight f(flight_options().Settings(Line("uint32", "FlightPhase", "2")));
    ASSERT_TRUE(f.ready());
    for (const char* stem : {"AccelerationAltitude", "EngineOutAccelerationAltitude", "ThrustReductionAltitude",
                             "GoAroundAccelerationAltitude", "GoAroundEngineOutAccelerationAltitude",
                             "GoAroundThrustReductionAltitude", "TransitionAltitude", "TransitionLevel"})
        f.sim.call(std::string("fms.Set") + stem, 1000);
    f.sim.call("fms.SetManagedAirspeedDescent", 150);
    f.sim.call("fms.SetManagedMachNumberDescent", 0.8);
    f.sim.call("fms.SetApproachAirspeed", 70);
    // With the counter run out the update stops early; Refresh still takes the plan's cruise
    // altitude.
    f.Plan().PlannedCruiseAltitude = 9000;
    f.Counter(0);
    f.sim.set("Airspeed.Value", 120);
    // Only the 5 m/s component reaches the vertical speed filter, which the state check shows.
    f.body->velocity = {5, 0, 100};  // 5 m/s up
    f.Heights(3040, 3000);
    f.element->Refresh();

    float64 filters[3] = {};
    f.element->GetContinuousState(filters);
    // Refresh starts the vertical speed filter at 5 and both airspeed filters at the input
    // airspeed of 120. It also sets the route counter to 19.
    EXPECT_EQ(std::vector<float64>(filters, filters + 3), (std::vector<float64>{5, 120, 120}));
    EXPECT_EQ(f.sim.discrete("fms", 0), 19);
    EXPECT_EQ(f.Out("OutputFlightPhase"), fms::phase_climb);
    EXPECT_EQ(f.Out("OutputCruiseAltitude"), 9000);
    const struct
    {
        const char* mark;
        float64 value;
    } marks[] = {
        {"OutputAccelerationAltitudeManual", 0},
        {"OutputEngineOutAccelerationAltitudeManual", 1},
        {"OutputThrustReductionAltitudeManual", 0},
        {"OutputGoAroundAccelerationAltitudeManual", 0},
        {"OutputGoAroundEngineOutAccelerationAltitudeManual", 1},
        {"OutputGoAroundThrustReductionAltitudeManual", 0},
        {"OutputTransitionAltitudeManual", 0},
        {"OutputTransitionLevelManual", 0},
        {"OutputManagedAirspeedDescentManual", 1},
        {"OutputManagedMachNumberDescentManual", 1},
        {"OutputApproachAirspeedManual", 1},
    };
    for (const auto& m : marks)
        EXPECT_EQ(f.Out(m.mark), m.value) << m.mark;

    // 3040 m is between the climb's thresholds of 3032.76 and 3048: the step keeps the latch that
    // Refresh took from the altitude.
    for (const float64 refreshed_at : {3040.0, 3050.0})
    {
        // The latch follows the height at Refresh. 3040 m sets it and gives 250 kt, while 3050 m
        // clears it and gives 300 kt. The step at 3040 m, between 3048 m and 50 ft below it, keeps
        // either state.
        f.Heights(refreshed_at, 3000);
        f.element->Refresh();
        f.Heights(3040, 3000);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputManagedAirspeed"), refreshed_at < 3048 ? 250 * kKnot : 300 * kKnot) << refreshed_at;
    }
}

// ---- phase transitions ----

TEST(FlightManagementPhases, TakeoffClimbsAboveTheAccelerationAltitudeAndTheRadarHeight)
{
    const struct
    {
        int32 from;
        float64 altitude, radar;
        int32 to;
    } cases[] = {
        {fms::phase_takeoff, 467.25, 131.93, fms::phase_climb},
        {fms::phase_takeoff, 467.25, 131.9, fms::phase_takeoff},
        {fms::phase_takeoff, 467.15, 131.93, fms::phase_takeoff},
        {fms::phase_preflight, 467.25, 131.93, fms::phase_climb},
        {fms::phase_preflight, 467.25, 131.9, fms::phase_preflight},
        {fms::phase_go_around, 467.25, 131.93, fms::phase_go_around},
        {fms::phase_done, 467.25, 131.93, fms::phase_done},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.altitude) + " " + std::to_string(c.radar));
        flight f(flight_options().Settings(Setting("AccelerationAltitude", 457.2)));
        ASSERT_TRUE(f.ready());
        f.Heights(c.altitude, c.radar);
        f.Phase(c.from);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.to);
        EXPECT_EQ(f.Out("FlightPhase"), c.to);
    }
}

TEST(FlightManagementPhases, CruiseDescendsNearTheTopOfDescentOfARoute)
{
    const struct
    {
        const char* what;
        bool navigation;
        float64 top_of_descent;
        float64 minimum;  // MinimumDistanceToTopOfDescentForProfile
        float64 counter;  // before the step
        int32 phase;
    } cases[] = {
        {"within the default 3704 m", true, 3000, 3704, 19, fms::phase_descent},
        {"farther than the minimum", true, 4000, 3704, 19, fms::phase_cruise},
        {"behind the top of descent", true, -100, 3704, 19, fms::phase_descent},
        {"no minimum", true, 3000, 0, 19, fms::phase_cruise},
        {"minimum at its least", true, 0, 0.001, 19, fms::phase_cruise},
        // The update leaves the distance at 0 without a route: no reason to descend.
        {"counter run out", true, 3000, 3704, 0, fms::phase_cruise},
        {"counter running out in this step", true, 3000, 3704, 1, fms::phase_cruise},
        {"without a navigation object", false, 3000, 3704, 19, fms::phase_cruise},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        flight f(flight_options().Bodyless());
        ASSERT_TRUE(f.ready());
        if (c.navigation)
        {
            zvnav_route& route = f.Plan();
            route.TotalDistance = 0;
            route.TopOfDescentDistance = c.top_of_descent;
        }
        f.sim.set("fms.MinimumDistanceToTopOfDescentForProfile", c.minimum);
        f.Heights(9000, 8000);
        f.Phase(fms::phase_cruise);
        f.Counter(c.counter);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        // The top of descent is only read back when the counter still runs after the step.
        if (c.navigation && c.counter > 1)
        {
            EXPECT_EQ(f.Out("OutputTopOfDescentIn"), c.top_of_descent);
        }
    }
}

TEST(FlightManagementPhases, DescentTurnsToApproachPastTheDecelerationPointOnAnActiveSegment)
{
    const struct
    {
        const char* what;
        bool active;
        float64 remaining;
        int32 phase;
    } cases[] = {
        {"past the deceleration point", true, 10000, fms::phase_approach},
        {"no active segment", false, 10000, fms::phase_descent},
        {"at the deceleration point", true, 22224, fms::phase_descent},
        {"before the deceleration point", true, 30000, fms::phase_descent},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        flight f(flight_options().Bodyless());
        ASSERT_TRUE(f.ready());
        f.Plan();
        f.Segment(c.remaining);
        if (!c.active)
            f.navigation->GetRoute().ActiveSegment = nullptr;
        f.Heights(1000, 900);
        f.Phase(fms::phase_descent);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        // With an active segment the step holds the counter at 20. Without one it has run down to
        // 18.
        EXPECT_EQ(f.sim.discrete("fms", 0), c.active ? 20 : 18);
        // 12 NM before the end of the plan.
        EXPECT_EQ(f.element->distance_to_deceleration, c.remaining - 22224);
    }
}

TEST(FlightManagementPhases, OneTransitionPerStep)
{
    flight f(flight_options().Bodyless());
    ASSERT_TRUE(f.ready());
    zvnav_route& route = f.Plan();
    // The top of descent 3000 m ahead, the end of the plan 10000 m.
    route.TotalDistance = 10000;
    route.TopOfDescentDistance = 3000;
    f.Segment(10000);
    f.Heights(1000, 900);
    f.Phase(fms::phase_cruise);
    // The descent starts in the first step, even though the deceleration point is already behind.
    // The approach follows only in the second step.
    f.sim.step();
    EXPECT_EQ(f.Out("OutputFlightPhase"), fms::phase_descent);
    EXPECT_LT(f.element->distance_to_deceleration, -0.01);
    f.sim.step();
    EXPECT_EQ(f.Out("OutputFlightPhase"), fms::phase_approach);
    EXPECT_EQ(f.Out("FlightPhase"), fms::phase_approach);
}

TEST(FlightManagementPhases, BackToDescentFromApproachOnlyWithTheDecelerationPointWellAhead)
{
    const struct
    {
        float64 remaining;
        int32 phase;  // after SetFlightPhase 4
    } cases[] = {
        {37040, fms::phase_approach},  // deceleration distance 14816
        {40000, fms::phase_approach},  // 17776
        {40744, fms::phase_approach},  // 18520
        {60000, fms::phase_descent},   // 37776
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.remaining);
        flight f(flight_options().Bodyless());
        ASSERT_TRUE(f.ready());
        f.Plan();
        f.Segment(c.remaining);
        f.Heights(1000, 900);
        // Enters the approach before SetFlightPhase asks for descent.
        f.sim.call("fms.SetApproachPhase", 0);
        f.sim.step();
        ASSERT_EQ(f.Out("OutputFlightPhase"), fms::phase_approach);
        EXPECT_EQ(f.Out("OutputRemainingDistance"), c.remaining);
        f.Phase(fms::phase_descent);
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
    }
}

// ---- route counter ----

TEST(FlightManagementPhases, TheRouteCounterHoldsOnAnActiveSegmentAndThenRunsDown)
{
    flight f(flight_options().Speed(100));
    ASSERT_TRUE(f.ready());
    f.Plan();
    // A segment northwards whose end lies 2.5 m ahead of the body: passed in the third step.
    const zvvector3d p = f.body->position;
    // The segment's end is the position turned northwards by 2.5 m along the sphere. At 100 m/s
    // and 1 m per step it is passed in the third step.
    const float64 a = 2.5 / zvvec3::Length(p);
    const zvvector3d north{0, 0, zvvec3::Length(p)};
    zvnav_route_segment& segment = f.Segment(0);
    segment.Position = zvvec3::Add(zvvec3::Scale(p, std::cos(a)), zvvec3::Scale(north, std::sin(a)));
    const zvvector3d normal = zvvec3::Cross(p, segment.Position);
    // The plane normal is the unit vector of position × end.
    segment.PlaneNormal = zvvec3::Scale(normal, 1 / zvvec3::Length(normal));
    segment.Length = 2.5;
    // Refresh lets the navigation object take the segment up before it updates.
    zvnav_route& route = f.navigation->GetRoute();
    // Both pointers are cleared, so the segment is taken up again only through Refresh.
    route.ActiveSegment = route.GuidanceSegment = nullptr;
    f.element->Refresh();
    EXPECT_TRUE(route.HasActiveSegment());
    EXPECT_NEAR(f.Out("OutputRemainingDistance"), 2.5, 1e-6);
    EXPECT_EQ(f.sim.discrete("fms", 0), 19);

    std::vector<float64> counters;
    for (int i = 0; i < 24; ++i)
    {
        f.sim.step();
        counters.push_back(f.sim.discrete("fms", 0));
        EXPECT_EQ(f.Out("OutputRouteAvailable"), counters.back() > 0 ? 1 : 0) << i;
    }
    // The counter holds at 20 while the segment is active, for two steps. It then falls by one per
    // step from 19 to 0 and stays there: 24 values in all.
    std::vector<float64> expected = {20, 20};
    for (int counter = 19; counter >= 0; --counter)
        expected.push_back(counter);
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(counters, expected);
    EXPECT_FALSE(route.HasActiveSegment());

    for (const float64 given : {-3.0, 7.9})
    {
        f.Counter(given);
        // A counter entry of -3 becomes 0, and 7.9 becomes 7.
        EXPECT_EQ(f.sim.discrete("fms", 0), given < 0 ? 0 : 7);
    }
}

// ---- managed speeds ----

TEST(FlightManagementPhases, BaseTargetsFollowThePhase)
{
    // A speed limit of "0 0" leaves the phase targets uncapped.
    std::string settings = Line("vector2_float64", "SpeedLimit", "0 0");  // no speed limit
    const struct
    {
        const char* name;
        float64 value;
    } speeds[] = {
        {"InitialClimbSpeed", 80}, {"ClimbAirspeed", 150},   {"CruiseAirspeed", 160}, {"DescentAirspeed", 140},
        {"ApproachAirspeed", 70},  {"GoAroundClimbSpeed", 90}, {"ClimbMach", 0.71},     {"CruiseMach", 0.72},
        {"DescentMach", 0.73},     {"AccelerationAltitude", 500},
    };
    for (const auto& s : speeds)
        settings += Setting(s.name, s.value);
    const struct
    {
        int32 phase;
        float64 altitude;
        float64 airspeed, mach;
    } cases[] = {
        {fms::phase_preflight, 4000, 80, 0},   {fms::phase_takeoff, 4000, 80, 0},
        {fms::phase_climb, 4000, 150, 0.71},   {fms::phase_cruise, 4000, 160, 0.72},
        {fms::phase_descent, 4000, 140, 0.73}, {fms::phase_approach, 4000, 70, 0},
        {fms::phase_done, 4000, 70, 0},        {fms::phase_go_around, 500, 90, 0},
        {fms::phase_go_around, 499.5, 80, 0},  {9, 4000, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.altitude));
        flight f(flight_options().Settings(settings));
        ASSERT_TRUE(f.ready());
        // With the radar height at 100, the preflight and takeoff cases do not reach the climb in
        // this step.
        f.Heights(c.altitude, 100);  // no climb yet
        f.Phase(c.phase);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        EXPECT_EQ(f.Out("OutputManagedAirspeed"), c.airspeed);
        EXPECT_EQ(f.Out("OutputManagedMachNumber"), c.mach);
        EXPECT_EQ(f.Out("OutputManagedAirspeedUpper"), 0);
        EXPECT_EQ(f.Out("OutputManagedAirspeedLower"), 0);
    }
}

TEST(FlightManagementPhases, TheSpeedLimitLatchKeepsItsValueBetweenItsThresholds)
{
    // The limit (250 kt, 3048 m) under targets of 300 kt: 250 kt while the latch is on.
    const float64 on = 250 * kKnot;
    const float64 off = 300 * kKnot;
    struct point
    {
        float64 altitude;
        float64 managed;
    };
    const struct
    {
        const char* what;
        int32 phase;
        float64 selected;
        float64 limit_altitude;
        std::vector<point> flight;
    } cases[] = {
        {"climb", fms::phase_climb, 0, 3048,
         {{2000, on}, {3100, off}, {3040, off}, {3032, on}, {3048, on}, {3048.01, off}}},
        {"cruise", fms::phase_cruise, 0, 3048,
         {{4000, off}, {3040, off}, {3033, off}, {3032.7, on}, {3060, on}, {3063.2, on}, {3063.3, off}}},
        {"descent", fms::phase_descent, 4000, 3048,
         {{4000, off}, {3060, off}, {3047.9, on}, {3060, on}, {3063.3, off}}},
        {"descent with the selected altitude below", fms::phase_descent, 3048.05, 3048, {{3047.9, on}, {3070, on}}},
        {"no limit", fms::phase_climb, 0, 0.5, {{2000, off}, {10, off}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string limit = Number(250 * kKnot) + " " + Number(c.limit_altitude);
        flight f(flight_options().Settings(Line("vector2_float64", "SpeedLimit", limit)));
        ASSERT_TRUE(f.ready());
        f.sim.set("SelectedAltitude.Value", c.selected);
        f.Phase(c.phase);
        for (const point& at : c.flight)
        {
            f.Heights(at.altitude, 3000);
            f.sim.step();
            EXPECT_EQ(f.Out("OutputManagedAirspeed"), at.managed) << at.altitude;
        }
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
    }
}

TEST(FlightManagementPhases, InDescentTheLatchAlsoTurnsOnNearTheSpeedLimitAltitude)
{
    // 52 m above the limit altitude the update puts it 52 x 18.2283465 m ahead, less 360 m per m/s
    // of airspeed above the limit speed: 100 m ahead at 2.3552 m/s above.
    const float64 limit_speed = 250 * kKnot;
    // Above the limit speed by (947.87 - 100) / 360 ≈ 2.3552 m/s, the limit lies 100 m ahead and
    // the latch turns on. At the limit speed itself it lies 947.87 m ahead and the latch stays
    // off.
    const float64 above = (52 * 18.2283465 - 100) / 360;
    for (const float64 airspeed : {limit_speed + above, limit_speed})
    {
        SCOPED_TRACE(airspeed);
        flight f(flight_options().Bodyless());
        ASSERT_TRUE(f.ready());
        f.Plan();
        f.sim.set("SelectedAltitude.Value", 3000);
        f.sim.set("Airspeed.Value", airspeed);
        f.Heights(3100, 3000);
        f.Phase(fms::phase_descent);
        f.element->Refresh();  // the filters take the airspeed; the latch is off above the limit
        f.sim.step();
        const bool near = airspeed > limit_speed;
        EXPECT_NEAR(f.Out("OutputFL100In"), near ? 100 : 52 * 18.2283465, 1e-6);
        EXPECT_EQ(f.Out("OutputManagedAirspeed"), near ? limit_speed : 300 * kKnot);
        EXPECT_EQ(f.Out("OutputFlightPhase"), fms::phase_descent);
    }
}

TEST(FlightManagementPhases, TheGuidanceSegmentsSpeedConstraintsCapTheTarget)
{
    const struct
    {
        const char* what;
        int32 phase;
        float64 own, at_end, to_go;  // the segment's limits and its distance to go
        float64 managed;
    } cases[] = {
        {"own limit", fms::phase_climb, 100, 1000, 50000, 100},
        {"own limit above the target", fms::phase_climb, 130, 1000, 50000, 128},
        {"own limit of 1000 is none", fms::phase_climb, 1000, 1000, 50000, 128},
        {"own limit of 0.01 is none", fms::phase_climb, 0.01, 1000, 50000, 128},
        // (128 - 90) x 360 = 13680 m to slow down before the end.
        {"end limit near", fms::phase_climb, 1000, 90, 13000, 90},
        {"end limit far", fms::phase_climb, 1000, 90, 14000, 128},
        {"both", fms::phase_climb, 100, 90, 13000, 90},
        {"go-around", fms::phase_go_around, 100, 90, 13000, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        flight f(flight_options().Bodyless().Settings(Setting("ClimbAirspeed", 128) +
                                                      Setting("GoAroundClimbSpeed", 128)));
        ASSERT_TRUE(f.ready());
        f.Plan();
        zvnav_route_segment& segment = f.Segment(c.to_go);
        segment.EntrySpeedLimit = c.own;
        segment.SpeedLimit = c.at_end;
        f.sim.set("Airspeed.Value", 128);
        f.Heights(4000, 3000);  // above the speed limit
        f.Phase(c.phase);
        // Refresh puts the filters at the airspeed of 128, which sets the slowdown distance.
        f.element->Refresh();  // the filters take the airspeed
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        EXPECT_EQ(f.Out("OutputManagedAirspeed"), c.managed);
    }
}

TEST(FlightManagementPhases, TheManagedSpeedRangeOpensInDescent)
{
    const struct
    {
        const char* what;
        bool range;
        int32 phase;
        float64 altitude;
        float64 own;  // the guidance segment's own limit
        float64 upper, lower;
    } cases[] = {
        {"descent", true, fms::phase_descent, 4000, 1000, 20 * kKnot, -20 * kKnot},
        {"below the speed limit", true, fms::phase_descent, 2000, 1000, 5 * kKnot, -20 * kKnot},
        {"capped by the segment", true, fms::phase_descent, 4000, 100, 5 * kKnot, -20 * kKnot},
        {"segment limit above the target", true, fms::phase_descent, 4000, 200, 20 * kKnot, -20 * kKnot},
        {"climb", true, fms::phase_climb, 4000, 100, 0, 0},
        {"no range", false, fms::phase_descent, 2000, 100, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string range = Line("bool", "HasManagedSpeedRange", c.range ? "true" : "false");
        flight f(flight_options().Bodyless().Settings(range));
        ASSERT_TRUE(f.ready());
        f.Plan();
        f.Segment(50000).EntrySpeedLimit = c.own;
        f.sim.set("SelectedAltitude.Value", 4000);
        f.Heights(c.altitude, 3000);
        f.Phase(c.phase);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputFlightPhase"), c.phase);
        EXPECT_EQ(f.Out("OutputManagedAirspeedUpper"), c.upper);
        EXPECT_EQ(f.Out("OutputManagedAirspeedLower"), c.lower);
    }
}

// ---- per-phase speed outputs ----

TEST(FlightManagementPhases, PhaseSpeedOutputsBelow10000Feet)
{
    // Below 10000 ft the climb speed output is capped at 250 kt: 300 kt reads as 250 kt, while 120
    // m/s passes unchanged.
    for (const float64 climb : {300 * kKnot, 120.0})
    {
        flight f(flight_options().Settings(Setting("ClimbAirspeed", climb)));
        ASSERT_TRUE(f.ready());
        f.Heights(2000, 1500);
        f.Phase(fms::phase_cruise);
        f.sim.step();
        EXPECT_EQ(f.Out("OutputManagedAirspeedClimb"), climb > 250 * kKnot ? 250 * kKnot : climb) << climb;
    }

    // A body held at sea level, in the air of 101325 Pa.
    flight f(flight_options().Level().Settings(Setting("ClimbMach", 0.5)));
    ASSERT_TRUE(f.ready());
    f.Heights(2000, 1500);
    f.Phase(fms::phase_climb);
    f.sim.step();
    const float64 p = f.sim.world().GetPressureAt(f.body->position);
    ASSERT_NEAR(p, 101325, 1e-6);
    EXPECT_EQ(f.Out("OutputManagedMachNumber"), 0.5);
    // At sea level the calibrated airspeed of a Mach number is its true airspeed.
    const float64 impact = p * (std::pow(1 + 0.201 * 0.25, 1.402 / 0.402) - 1);
    const float64 calibrated =
        std::sqrt((std::pow(impact / 101325 + 1, 0.402 / 1.402) - 1) * 402.455316 * 288.15 / 0.201);
    EXPECT_NEAR(f.Out("OutputManagedMachNumberAsSpeed"), calibrated, calibrated * 1e-13);
    EXPECT_NEAR(calibrated, 0.5 * kSeaLevelSound, 1e-9);
    EXPECT_NEAR(calibrated, 170.3, 0.05);

    const float64 v = 250 * kKnot;
    // 250 kt converts to an impact pressure of about 10497.48 Pa, which is Mach 0.3777 at the
    // body's pressure.
    const float64 q250 = 101325 * (std::pow(1 + 0.201 * v * v / (402.455316 * 288.15), 1.402 / 0.402) - 1);
    EXPECT_NEAR(q250, 10497.48, 0.01);
    const float64 m250 = std::sqrt((std::pow(q250 / p + 1, 0.402 / 1.402) - 1) / 0.201);
    EXPECT_NEAR(f.Out("OutputManagedMachNumberDescent"), m250, m250 * 1e-13);
    EXPECT_NEAR(m250, 0.3777, 5e-5);
    f.sim.call("fms.SetManagedAirspeedDescent", 150);
    EXPECT_EQ(f.Out("OutputManagedMachNumberDescent"), 0.75);
}

// ---- filters ----

TEST(FlightManagementPhases, TheAirspeedFiltersFollowAStep)
{
    flight f;
    ASSERT_TRUE(f.ready());
    // The first airspeed filter starts at 0.
    EXPECT_EQ(f.sim.state("fms", 1), 0);
    f.sim.set("Airspeed.Value", 100);
    f.sim.run(5);
    // 5 s is the time constant of the first filter; the second follows it with 1 s.
    EXPECT_NEAR(f.sim.state("fms", 1), 100 * (1 - std::exp(-1.0)), 63.212 * 1e-6);
    // A 5 s filter followed by a 1 s filter, after a step of 100 held for 5 s, gives 100 × (1 -
    // (5e^-1 - e^-5) / 4).
    const float64 doubly = 100 - 125 * std::exp(-1.0) + 25 * std::exp(-5.0);
    EXPECT_NEAR(f.sim.state("fms", 2), doubly, doubly * 1e-6);
}

TEST(FlightManagementPhases, TheVerticalSpeedFilterFollowsTheBody)
{
    // Level at 100 m/s northwards it stays 0; falling from rest, the body's vertical speed is
    // -g t and the filter gives -g (t - 1 + e^-t).
    for (const bool level : {true, false})
    {
        SCOPED_TRACE(level ? "level" : "falling");
        flight f(flight_options().Level(level).Speed(level ? 100.0 : 0.0));
        ASSERT_TRUE(f.ready());
        f.sim.run(1);
        const float64 g = f.sim.world().GetGravityConstant();
        // After 1 s of falling, -g(1 - 1 + e^-1) = -g e^-1.
        const float64 expected = level ? 0.0 : -g * std::exp(-1.0);
        if (level)
            EXPECT_EQ(f.sim.state("fms", 0), 0);
        else
            EXPECT_NEAR(f.sim.state("fms", 0), expected, std::fabs(expected) * 1e-6);
    }
}

// ---- a long run ----

TEST(FlightManagementPhases, AThousandStepsWithoutANavigationObject)
{
    flight f(flight_options().Speed(120));
    ASSERT_TRUE(f.ready());
    f.Heights(3030, 2000);
    f.sim.set("Airspeed.Value", 120);
    f.sim.set("fms.FlightPhase", 0);
    // At 3030 m without a plan, Refresh finds the fallback cruise altitude of 3048 m near and
    // picks cruise.
    f.element->Refresh();
    ASSERT_EQ(f.Out("OutputFlightPhase"), fms::phase_cruise);
    f.sim.step(1000);
    // Nothing routes the flight: the counter ran out and the cruise holds.
    EXPECT_EQ(f.sim.discrete("fms", 0), 0);
    EXPECT_EQ(f.Out("OutputRouteAvailable"), 0);
    EXPECT_EQ(f.Out("OutputFlightPhase"), fms::phase_cruise);
    // 3030 m is below 3032.76 m, so the latch holds the target at 250 kt.
    EXPECT_EQ(f.Out("OutputManagedAirspeed"), 250 * kKnot);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(f.sim.state("fms", i))) << i;
}
}  // namespace fms_phase_tests
