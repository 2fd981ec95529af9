// The air-data instruments in small descriptions: the pitot probe's readings from the body's
// motion, the wind and the standard atmosphere; the altimeter's and airspeed indicator's
// arithmetic; the lags of the vertical speed indicator, the variometer and the thermometer.
#include "avionics/cockpit/air_data_instruments.h"
#include "foundation/zvmath.h"
#include "instrument_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace air_data_test
{
using namespace instrument_text;

// World axes at the harness's place: x up, y east, z north; the expected values below are built
// from these.
const zvvector3d kUp{1, 0, 0};
const zvvector3d kEast{0, 1, 0};
const zvvector3d kNorth{0, 0, 1};

zvvector3d Times(const zvvector3d& v, float64 f) { return {v.x * f, v.y * f, v.z * f}; }
zvvector3d Plus(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float64 Length(const zvvector3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Relative check: the tolerance is 1e-13 of the expected value, plus 1e-300 so that an expected 0
// still passes, though it then needs an essentially exact 0.
void ExpectRelative(float64 actual, float64 expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-13 * std::fabs(expected) + 1e-300) << what;
}

// The standard atmosphere's tables, filled as at program start.
class with_atmosphere : public ::testing::Test
{
protected:
    // Runs once for the suite, before any PitotTube test; Init returning 0 counts as success, and
    // the tests that use the world's atmosphere queries rely on it.
    static void SetUpTestSuite()
    {
        zvmodule* atmosphere = zvtest::FindModule("zvatmosphere");
        ASSERT_NE(atmosphere, nullptr);
        ASSERT_EQ(atmosphere->Init(), 0);
    }
};
using PitotTube = with_atmosphere;

TEST(Altimeter, PressureAltitudeFromStaticPressureAndSetting)
{
    // Each case is one altimeter description; the first term of the formula adds 0.083245 m per
    // pascal of setting above 101325, so a setting of 102325 gives 1000 × 0.083245 = 83.245 m.
    const struct
    {
        const char* pressure;  // "" leaves the input unconnected
        float64 setting;
        float64 expected;
        float64 tolerance;
    } cases[] = {
        {"101325", 101325, 0.0, 0.0},
        {"89875.275", 101325, 1000.0, 1.0},  // 11.3 % below sea level
        {"101325", 102325, 83.245, 1e-10},
        {"", 101325, 44330.76923076923, 0.0},
        {"", 100325, 44330.76923076923 - 83.245, 1e-9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pressure) + " / " + Number(c.setting));
        // An empty pressure string leaves StaticPressure unlinked, so it reads 0 and the altitude
        // becomes the formula's ceiling of 44330.769… m, lowered by 83.245 m when the setting is
        // 1000 Pa lower.
        const std::string inputs =
            (c.pressure[0] ? Input("StaticPressure", c.pressure) : "") + Input("AltimeterSetting", Number(c.setting));
        simtest::simulation sim(Block("altimeter", "alt", inputs));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_NEAR(sim.value("alt.PressureAltitude"), c.expected, c.tolerance);
    }
    // Unlinked, the setting is standard pressure.
    simtest::simulation sim(Block("altimeter", "alt", Input("StaticPressure", "101325")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("alt.AltimeterSetting"), 101325.0);
    EXPECT_EQ(sim.value("alt.PressureAltitude"), 0.0);
}

// Both gauges keep their last power for repeated reads at one state: every read, repeated or after
// a change back and forth or through NaN, gives exactly what the formula gives.
TEST(AirDataGauges, RepeatedAndAlternatingReadsGiveTheFormula)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    // Both gauges read the same variable, so setting ps.Value moves the altimeter and the airspeed
    // indicator together.
    simtest::simulation sim(Block("variable", "ps", Line("float64", "Value", "101325")) +
                            Block("variable", "pt", Line("float64", "Value", "102856")) +
                            Block("altimeter", "alt", Input("StaticPressure", "ps.Value")) +
                            Block("airspeed_indicator", "asi",
                                  Input("StaticPressure", "ps.Value") + Input("TotalPressure", "pt.Value")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The order matters: repeats, a return to a previous value, two NaNs in a row and a recovery
    // from NaN each exercise the kept last power differently.
    const float64 statics[] = {89875.275, 89875.275, 101325.0, 89875.275, kNaN, kNaN, 101325.0, 101325.0, 70000.0};
    for (const float64 ps : statics)
    {
        SCOPED_TRACE(ps);
        sim.set("ps.Value", ps);
        // The setting is the standard 101325 here, so the first term is 0 and only the pressure
        // term counts.
        const float64 altitude = (101325.0 - 101325.0) * 0.083245 +
                                 (1.0 - std::pow(ps * 9.869232667160129e-6, 0.19027)) * 44330.76923076923;
        const float64 x = std::pow((102856.0 - ps) * 9.869232667160129e-6 + 1.0, 0.28673323823109836) - 1.0;
        // A NaN static pressure makes x NaN, so x > 0 is false and the expected airspeed is 0,
        // while the altitude stays NaN.
        const float64 airspeed = x > 0.0 ? std::sqrt(x * 576952.7328626866) : 0.0;
        // Two reads per state, so a cached result must equal a fresh one bit for bit.
        for (int read = 0; read < 2; ++read)
        {
            const float64 a = sim.value("alt.PressureAltitude");
            const float64 v = sim.value("asi.IndicatedAirspeed");
            if (std::isnan(ps))
            {
                EXPECT_TRUE(std::isnan(a));
                EXPECT_EQ(v, 0.0);
            }
            else
            {
                EXPECT_EQ(a, altitude);
                EXPECT_EQ(v, airspeed);
            }
        }
    }
}

TEST(AirspeedIndicator, ReadsOnlyAnExcessOfTotalPressure)
{
    const float64 static_pressure = 101325.0;
    // Dynamic pressure of 50 m/s in sea-level air: 0.5 × 1.225 × 2500 = 1531.25 Pa, the same
    // excess as the 102856 − 101325 used above.
    const float64 impact = 0.5 * 1.225 * 50.0 * 50.0;
    const float64 x = std::pow(impact / 101325.0 + 1.0, 0.28673323823109836) - 1.0;
    const struct
    {
        const char* total;
        float64 expected;
    } cases[] = {
        {"101325", 0.0},
        {"100000", 0.0},
        {"-1e6", 0.0},  // no power of a negative base
        {nullptr, std::sqrt(x * 576952.7328626866)},
    };
    // A null total means static plus that impact; the other three totals are not above static and
    // must read 0.
    for (const auto& c : cases)
    {
        const std::string total = c.total ? c.total : Number(static_pressure + impact);
        SCOPED_TRACE(total);
        simtest::simulation sim(Block("airspeed_indicator", "asi",
                                      Input("StaticPressure", Number(static_pressure)) + Input("TotalPressure", total)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        ExpectRelative(sim.value("asi.IndicatedAirspeed"), c.expected, total);
    }
    // About the true speed at sea level; nothing linked reads 0.
    EXPECT_NEAR(cases[3].expected, 50.0, 0.25);
    simtest::simulation empty(Block("airspeed_indicator", "asi"));
    ASSERT_TRUE(empty.loaded()) << empty.log();
    EXPECT_EQ(empty.value("asi.IndicatedAirspeed"), 0.0);
}

// A probe on an airframe at rest (no steps taken): the body's motion is set directly and the
// readings follow from it on demand.
struct probe_case
{
    const char* what;
    zvvector3d velocity;
    zvvector3d angular_velocity;
    zvvector3d wind;
    zvvector3d axis;      // X0
    zvvector3d body_r0;   // the body's reference point, model coordinates
};

TEST_F(PitotTube, ReadingsFollowTheAirflowPastTheProbe)
{
    // Each case sets the body's velocity, spin, the wind, the probe axis X0 and the body's
    // reference point R0; a body placed with heading 0 has its x axis north and its y axis west.
    const probe_case cases[] = {
        {"at rest", {}, {}, {}, {1, 0, 0}, {}},
        {"50 m/s nose first", Times(kNorth, 50), {}, {}, {1, 0, 0}, {}},
        {"facing backwards", Times(kNorth, 50), {}, {}, {-1, 0, 0}, {}},
        {"sinking", Plus(Times(kNorth, 50), Times(kUp, -5)), {}, {}, {1, 0, 0}, {}},
        {"slipping west", Plus(Times(kNorth, 50), Times(kEast, -5)), {}, {}, {1, 0, 0}, {}},
        {"headwind", {}, {}, Times(kNorth, -20), {1, 0, 0}, {}},
        {"yawing, probe 2 m behind", {}, Times(kUp, 0.5), {}, {1, 0, 0}, {2, 0, 0}},
        {"tailwind", Times(kNorth, 30), {}, Times(kNorth, 10), {1, 0, 0}, {}},
    };
    for (const probe_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the simulation, so the simulation is destroyed first and the previous
        // wind provider comes back at the end of each iteration.
        steady_wind wind(c.wind);
        simtest::simulation sim(Airframe(Vector("R0", c.body_r0.x, c.body_r0.y, c.body_r0.z)) +
                                Block("pitot_tube", "pitot", Body() + Vector("X0", c.axis.x, c.axis.y, c.axis.z)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody* body = sim.element<rigidbody>("airframe");
        ASSERT_NE(body, nullptr);
        // No steps are taken: the motion is written straight into the body and the probe computes
        // its readings when they are read.
        body->velocity = c.velocity;
        body->angular_velocity = c.angular_velocity;
        const aircraft& world = sim.world();

        // Expected: the probe sits at the model origin, 'body_r0' ahead of it along the nose.
        const zvvector3d lever = Times(kNorth, -c.body_r0.x);
        const zvvector3d point = Plus(body->position, lever);
        // ω × lever; in the yawing case (0.5, 0, 0) × (0, 0, −2) = (0, 1, 0), so the probe moves 1
        // m/s east through the air.
        const zvvector3d spin{c.angular_velocity.y * lever.z - c.angular_velocity.z * lever.y,
                              c.angular_velocity.z * lever.x - c.angular_velocity.x * lever.z,
                              c.angular_velocity.x * lever.y - c.angular_velocity.y * lever.x};
        // The probe's velocity relative to the air: its own motion minus the wind; a 20 m/s wind
        // from the north on a body at rest gives u = (0, 0, 20).
        const zvvector3d u = Plus(Plus(c.velocity, spin), Times(c.wind, -1));
        const zvvector3d axis = Times(kNorth, c.axis.x);
        // The probe's side axis is the body's y axis, which points west at heading 0.
        const zvvector3d side = Times(kEast, -1);
        const float64 along = u.x * axis.x + u.y * axis.y + u.z * axis.z;
        const float64 ps = world.GetPressureAt(point);
        const float64 a = world.GetSpeedOfSoundAt(point);
        const float64 speed = Length(u);
        // q carries the sign of the flow along the axis, so air arriving from behind gives a
        // negative q, which the checks below clamp to 0.
        const float64 q = 0.5 * world.GetDensityAt(point) * (speed * speed) * along / (speed + 1e-6);
        const float64 m = along / a;
        // Only flow into the probe's face raises total pressure; for the reversed probe, along =
        // −50 and the total is just ps.
        const float64 total = along >= 0 ? ps * std::pow(1.0 + 0.20099999999999996 * (m * m), 3.487562189054727) : ps;
        const zvvector3d across = Plus(u, Times(axis, -along));
        // Ground and air speeds drop the up component, so the sinking case still reads 50 m/s for
        // both.
        const zvvector3d ground{0, c.velocity.y, c.velocity.z};
        // Tailwind case: 30 m/s over the ground with a 10 m/s wind the same way leaves 20 m/s
        // through the air.
        const zvvector3d air{0, c.velocity.y - c.wind.y, c.velocity.z - c.wind.z};

        ASSERT_NEAR(ps, 101325.0, 1.0);
        EXPECT_EQ(sim.value("pitot.StaticPressure"), ps);
        ExpectRelative(sim.value("pitot.TotalPressure"), total, "TotalPressure");
        ExpectRelative(sim.value("pitot.TotalEnergyPressure"), ps - std::fmax(q, 0.0), "TotalEnergyPressure");
        ExpectRelative(sim.value("pitot.MachNumber"), std::sqrt(std::fmax(q, 0.0) * 1.4285714285714286 / ps), "Mach");
        EXPECT_NEAR(sim.value("pitot.SideSlip"), Length(across), 1e-13);
        // Below 1 m/s the angle of attack is 0; when sinking it is 5 / √2525 ≈ 0.0995, positive
        // because the air comes from below.
        EXPECT_NEAR(sim.value("pitot.AngleOfAttack"), speed >= 1 ? -u.x / speed : 0.0, 1e-15);
        // Slipping west gives u.y = −5 and side.y = −1, so the value is +5 / (√2525 + 0.01).
        EXPECT_NEAR(sim.value("pitot.SideslipAngle"), (u.y * side.y) / (speed + 0.01), 1e-15);
        EXPECT_NEAR(sim.value("pitot.GroundSpeed"), Length(ground), 1e-13);
        EXPECT_NEAR(sim.value("pitot.TrueAirspeed"), Length(air), 1e-13);
        EXPECT_NEAR(sim.value("pitot.WindSpeed"), Length(c.wind), 1e-13);
        // A probe facing backwards must show no ram rise at all, not just a small one.
        if (c.axis.x < 0)
        {
            EXPECT_EQ(sim.value("pitot.TotalPressure"), sim.value("pitot.StaticPressure"));
        }
        // Nose into the flow the probe reads about the true Mach number.
        if (along > 1 && Length(across) == 0.0)
        {
            // The Mach number from q agrees with along / a within 0.2 % only when all the flow is
            // along the axis.
            EXPECT_NEAR(sim.value("pitot.MachNumber"), along / a, 2e-3 * along / a);
        }
    }
}

// The probe keeps the pressure of the last point it was read at: moved back and forth, to the same
// point, up by the smallest step and to a point that is not a number, it reads what the atmosphere
// gives there.
TEST_F(PitotTube, StaticPressureFollowsEveryMoveOfTheBody)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    simtest::simulation sim(Airframe() + Block("pitot_tube", "pitot", Body()));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(body, nullptr);
    const zvvector3d start = body->position;
    const zvvector3d higher = Plus(start, Times(kUp, 500.0));
    // The next double above the higher x, the smallest possible move, must still change the
    // reading.
    const zvvector3d nudged{std::nextafter(higher.x, 1e300), higher.y, higher.z};
    // Repeats, returns to an earlier point and two NaN points in a row test that the kept pressure
    // never outlives a move.
    const zvvector3d positions[] = {start, start, higher, start, higher, nudged, nudged, {kNaN, 0, 0},
                                    {kNaN, 0, 0}, higher};
    for (const zvvector3d& p : positions)
    {
        SCOPED_TRACE(Number(p.x));
        body->position = p;
        const float64 expected = sim.world().GetPressureAt(p);
        for (int read = 0; read < 2; ++read)
        {
            const float64 got = sim.value("pitot.StaticPressure");
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, expected);
        }
    }
    // The last position is 500 m higher, so the final reading must stay below the pressure at the
    // start.
    EXPECT_LT(sim.value("pitot.StaticPressure"), sim.world().GetPressureAt(start));
}

TEST_F(PitotTube, WindDirectionIsWhereTheAirGoes)
{
    // The direction is the angle the air moves toward, counter-clockwise from east in radians:
    // north is π/2, west π, south-east 7π/4.
    const struct
    {
        zvvector3d wind;
        float64 direction;
    } cases[] = {
        {Times(kEast, 3), 0.0},
        {Times(kNorth, 10), zvmath::kPi / 2},
        {Times(kEast, -4), zvmath::kPi},
        {Plus(Times(kNorth, -5), Times(kEast, 5)), 7 * zvmath::kPi / 4},
        {Times(kNorth, 0.09), 0.0},  // too weak to have a direction
        {Times(kUp, 4), 0.0},        // no horizontal part
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Number(c.wind.y) + " east, " + Number(c.wind.z) + " north");
        steady_wind wind(c.wind);
        simtest::simulation sim(Airframe() + Block("pitot_tube", "pitot", Body()));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_NEAR(sim.value("pitot.WindDirection"), c.direction, 1e-13);
        EXPECT_NEAR(sim.value("pitot.WindSpeed"), Length(c.wind), 1e-15);
    }
}

TEST_F(PitotTube, ChainedToTheGaugesAtFiftyMetresPerSecond)
{
    simtest::options settings;
    // The test expects 50 m/s over the ground after the run; Hover carries the 1 kg body's weight,
    // so the altitude stays near sea level.
    settings.speed = 50.0;
    simtest::simulation sim(Airframe() + Hover() + Block("pitot_tube", "pitot", Body()) +
                                Block("airspeed_indicator", "asi",
                                      Input("StaticPressure", "pitot.StaticPressure") +
                                          Input("TotalPressure", "pitot.TotalPressure")) +
                                Block("altimeter", "alt", Input("StaticPressure", "pitot.StaticPressure")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // A tenth of a second lets the chained gauges read the probe's values after real steps.
    sim.run(0.1);
    EXPECT_NEAR(sim.value("asi.IndicatedAirspeed"), 50.0, 0.25);
    EXPECT_NEAR(sim.value("pitot.GroundSpeed"), 50.0, 1e-9);
    EXPECT_NEAR(sim.value("alt.PressureAltitude"), 0.0, 0.1);
}

TEST_F(PitotTube, WithoutABodyEveryBodyReadingIsZero)
{
    steady_wind wind({3, 4, 5});
    // With no Body linked, every reading of all three elements must stay 0 through the run.
    simtest::simulation sim(Block("pitot_tube", "pitot") + Block("netto_variometer", "netto") +
                            Block("temperature_sensor", "oat"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.5);
    for (const char* reading : {"StaticPressure", "TotalPressure", "TotalEnergyPressure", "SideSlip", "AngleOfAttack",
                                "MachNumber", "SideslipAngle", "GroundSpeed", "TrueAirspeed", "WindSpeed",
                                "WindDirection"})
        EXPECT_EQ(sim.value(std::string("pitot.") + reading), 0.0) << reading;
    EXPECT_EQ(sim.value("netto.VerticalSpeed"), 0.0);
    EXPECT_EQ(sim.value("oat.TotalTemperature"), 0.0);
    // No air to follow: the thermometer holds its reading.
    EXPECT_EQ(sim.value("oat.Temperature"), 288.0);
}

TEST_F(PitotTube, RecordsTheTimeOfTheLastState)
{
    simtest::simulation sim(Airframe() + Block("pitot_tube", "pitot", Body()));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Read through a const pointer only; the steps below change SampleTime on the element.
    const pitot_tube* pitot = sim.element<pitot_tube>("pitot");
    ASSERT_NE(pitot, nullptr);
    // Before any step the sample time is the starting 0; after three steps it equals the
    // simulation time.
    EXPECT_EQ(pitot->SampleTime, 0.0);
    sim.step(3);
    EXPECT_EQ(pitot->SampleTime, sim.time());
    // Mounted: the probe axes in body coordinates, the probe point at the model origin.
    EXPECT_EQ(pitot->ProbeAxis.x, 1.0);
    // The default side axis is body +y, the probe point the model origin.
    EXPECT_EQ(pitot->ProbeSide.y, 1.0);
    EXPECT_EQ(pitot->ProbePoint.x, 0.0);
}

// The static pressure falls by 12 Pa each second: a climb of about 1 m/s at sea level, of about
// 2 m/s where the pressure is half as high and the capsule lags twice as long.
TEST(VerticalSpeedIndicator, ShowsASteadyClimbOnceTheCapsuleSettles)
{
    const struct
    {
        float64 start;
        float64 expected;
    } cases[] = {
        {101325.0, 0.96},
        {50662.5, 1.92},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        // The integral starts at the case's pressure and integrates −12, so the static pressure
        // falls 12 Pa each second; after 20 s it has dropped by 240 Pa.
        simtest::simulation sim(
            Block("integral", "static", Input("Input", "-12") + Line("float64", "Value", Number(c.start))) +
            Block("vertical_speed_indicator", "vsi", Input("StaticPressure", "static.Output")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("vsi.VerticalSpeed"), 0.0);  // placement set the capsule to the static pressure
        sim.run(20.0);
        EXPECT_NEAR(sim.value("vsi.VerticalSpeed"), c.expected, 0.01);
        // The capsule trails by 12 Pa times its lag of 1 / k = 101325 / p seconds, less a little
        // because the lag grows as the pressure falls.
        const float64 k = sim.value("static.Output") / 101325.0;
        // At sea level, k ≈ 101085 / 101325 ≈ 0.9976 after 20 s, so the trail is about 12.03 Pa
        // and the reading about 0.963 m/s.
        const float64 trail = 12.0 / k - 144.0 / (101325.0 * k * k * k);
        EXPECT_NEAR(sim.value("vsi.VerticalSpeed"), trail * 0.08004230769230769, 2e-4);
        // Refresh sets the capsule to the current static pressure, so the difference and the
        // reading drop to exactly 0.
        sim.find("vsi")->Refresh();
        EXPECT_EQ(sim.value("vsi.VerticalSpeed"), 0.0);
    }
}

TEST(NettoVariometer, FollowsTheAirMassUpAndDownOnly)
{
    const struct
    {
        zvvector3d wind;
        float64 expected;
    } cases[] = {
        {Times(kUp, 2), 2.0},
        {Times(kUp, -1.5), -1.5},
        {Times(kNorth, 5), 0.0},  // the frame's z axis: north here, not up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        steady_wind wind(c.wind);
        // A fixed_body keeps the sensor in place, so only the air mass moves.
        simtest::simulation sim(Airframe("", "fixed_body") + Block("netto_variometer", "netto", Body()));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.run(1.0);
        // A one-second lag.
        EXPECT_NEAR(sim.value("netto.VerticalSpeed"), c.expected * (1.0 - std::exp(-1.0)), 1e-9);
        sim.run(9.0);
        // After ten seconds in all, the remaining error is 2e⁻¹⁰ ≈ 9e-5, well inside 1e-3.
        EXPECT_NEAR(sim.value("netto.VerticalSpeed"), c.expected, 1e-3);
    }
}

TEST(TemperatureSensor, LagsTheStaticTemperatureAndReadsTheTotal)
{
    simtest::simulation sim(Airframe("", "fixed_body") +
                            Block("temperature_sensor", "oat", Body() + Line("float64", "TimeConstant", "0.1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(body, nullptr);
    const float64 ambient = sim.world().GetTemperatureAt(body->position);
    // At rest in still air the total temperature is the static one; placement set the sensor.
    EXPECT_EQ(sim.value("oat.TotalTemperature"), ambient);
    EXPECT_EQ(sim.value("oat.Temperature"), ambient);
    // Ten degrees warm, it loses all but 1/e of that in ten seconds.
    sim.set_state("oat", 0, ambient + 10.0);
    sim.run(10.0);
    EXPECT_NEAR(sim.value("oat.Temperature") - ambient, 10.0 * std::exp(-1.0), 1e-8);
    sim.find("oat")->Refresh();
    // Refresh snaps the lagged reading back to the ambient temperature.
    EXPECT_EQ(sim.value("oat.Temperature"), ambient);
}

TEST(TemperatureSensor, TotalTemperatureRisesWithAirspeed)
{
    // 30 m/s from the north against a 70 m/s northward body gives 100 m/s through the air.
    steady_wind wind(Times(kNorth, -30));
    simtest::simulation sim(Airframe() + Block("temperature_sensor", "oat", Body()));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(body, nullptr);
    body->velocity = Times(kNorth, 70);
    const aircraft& world = sim.world();
    // The wind stored at the placement counts: 100 m/s through the air.
    const float64 t = world.GetTemperatureAt(body->position);
    const float64 mach = 100.0 / world.GetSpeedOfSoundAt(body->position);
    // Total temperature rises as t(1 + 0.2 M²); the rise must exceed 4 K at 100 m/s.
    EXPECT_NEAR(sim.value("oat.TotalTemperature"), t * (1.0 + 0.2 * mach * mach), 1e-3 * t);
    EXPECT_GT(sim.value("oat.TotalTemperature"), t + 4.0);
}

// Each type is made by name with no description loaded, to check its defaults: ny continuous
// states and their starting values.
TEST(AirDataInstruments, StatesAndTheirStartingValues)
{
    const struct
    {
        const char* type;
        int32 ny;
        float64 start;
    } cases[] = {
        {"pitot_tube", 0, 0.0},
        {"altimeter", 0, 0.0},
        {"airspeed_indicator", 0, 0.0},
        {"vertical_speed_indicator", 1, 101325.0},
        {"netto_variometer", 1, 0.0},
        {"temperature_sensor", 1, 288.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The type info creates the object by name; the unique_ptr below owns it, so each
        // iteration deletes its element.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(element->flag, 1);
        EXPECT_EQ(element->ny, c.ny);
        EXPECT_EQ(element->nz, 0);
        if (c.ny == 1)
        {
            // −1 and 7 are written beforehand so that the calls must overwrite them to pass.
            float64 y = -1.0;
            uint32 word = 7;
            element->GetContinuousState(&y);
            element->GetStateDescriptors(&word);
            EXPECT_EQ(y, c.start);
            EXPECT_EQ(word, 0u);
        }
        for (zv2propertyinfo* property : made.type->properties)
        {
            const std::string name = zvtest::Narrow(zvstring(property->name));
            // Plain float64() readings get the reading flag, except on the altimeter and the
            // airspeed indicator.
            const bool reading = property->GetTypeName() == zvstring("float64()") && std::string(c.type) != "altimeter" &&
                                 std::string(c.type) != "airspeed_indicator";
            // Body gets 0x10000, readings 0x8000000, other links 0x4000000; every other property
            // has no flag.
            const uint32 expected = name == "Body" ? 0x10000u : reading ? 0x8000000u : property->IsLink() ? 0x4000000u : 0u;
            EXPECT_EQ(property->flags, expected) << name;
        }
    }
}
}  // namespace air_data_test
