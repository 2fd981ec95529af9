// The station-model turbofan and turbojet on a rigid body: start values, intake, compressor and fan
// maps, burner limits, turbines, nozzles, the stored derivatives, the applied force and the runs
// of both engines in the harness.
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/station_turbofan.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "thrust_test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace station_turbofan_test
{
using namespace thrust_test;
namespace gas = station_gas;

// Output arrays are filled with NaN before Derivatives, so an entry the engine leaves unwritten
// shows up as NaN instead of passing as zero.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// The one exponent used throughout the reference code and the nozzle checks to turn a pressure
// ratio into a temperature ratio.
constexpr float64 kK = 0.28571428571428564;
// The intake test asserts that the atmosphere at the model's origin gives exactly these two
// values, so the reference code can take them as ambient.
constexpr float64 kSeaLevelTemperature = 288.15;
constexpr float64 kSeaLevelPressure = 101325.0;

// Adds nothing of its own; TEST_F only runs each test inside the standard_atmosphere fixture.
class StationEngine : public standard_atmosphere
{
};

// The allowed error is tolerance times |expected|, so an expected value of exactly zero demands
// exact equality. The default of 1e-13 leaves room only for a few rounding steps.
void ExpectRelative(float64 actual, float64 expected, float64 tolerance = 1e-13)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << "expected " << expected;
}

// One engine "e" of the type on a heavy body "body" at the model's origin.
std::string OnHeavyBody(const std::string& type, const std::string& settings = "")
{
    // For example, OnHeavyBody("turbojet", Input("ThrottleControl", "1")) gives the body plus one
    // throttled turbojet "e" mounted on it.
    return HeavyBody("body") + Element(type, "e", OnBody("body") + settings);
}

// All continuous states of the element at once.
void SetStates(simtest::simulation& sim, const std::string& element, std::initializer_list<float64> values)
{
    // Values are written in list order from index 0, so a value's position is its state index. A
    // shorter list leaves the later states as they were.
    int i = 0;
    for (const float64 v : values)
        sim.set_state(element, i++, v);
}

// The gas path of the turbofan, step by step as designed, for a state and the ambient air.
struct fan_reference
{
    // Holds every intermediate of one pass down the gas path, so each can be compared with the
    // engine's field or readout of the same name.
    float64 pt2, tt2, fan_flow, tt23, fan_power, core_flow, tt3, compressor_power, pt4, command, fuel, tt4;
    float64 high_flow, tt45, high_power, low_flow, tt5, low_power, t9, v9, m9, v19, m19, thrust;
    // One rate per turbofan state, in state order. Index 4 stays zero.
    float64 rates[7];
};

// Recomputes the turbofan design independently of the engine. Inputs are the state y (NH, NL,
// Pt23, Pt3, an unused slot, Pt45, Pt5), the previous speed command, the lever, the ambient
// pressure and temperature, and the airspeed u along the mounted axis. Stations are taken in flow
// order: intake, fan, compressor, burner, both turbines, core nozzle, fan nozzle. The state
// derivatives come last, because they need flows from every station.
fan_reference Turbofan(const float64* y, float64 command, float64 lever, float64 pa, float64 ta, float64 u)
{
    fan_reference r{};
    // y[4] is read nowhere here; rates[4] is set to zero to match.
    const float64 nh_state = y[0], nl = y[1], pt23 = y[2], pt3 = y[3], pt45 = y[5], pt5 = y[6];
    // u enters squared, so flying backwards raises Tt2 just as flying forwards does. At u = 0, Tt2
    // equals ta exactly and Pt2 equals pa, since a ratio of 1 to any power is 1.
    r.tt2 = ta + u * u * 0.0004975124378109452;
    r.pt2 = pa * std::pow(r.tt2 / ta, 3.5000000000000004);
    const float64 theta2 = r.tt2 * 0.00347041471455839, delta2 = r.pt2 * 9.869232667160129e-06;
    // Standing at sea level with NL 500, this gives n = 0.25, the value the fan surge check below
    // relies on.
    const float64 n = nl * 0.0005 / std::sqrt(theta2);
    float64 pr = pt23 / r.pt2;
    float64 a = 0.8 * n + 0.2;
    float64 phi = pr >= 2 * n + 1 ? 0.0 : a - 0.1 / (0.1 / a + (2 * n + 1) - pr);
    r.fan_flow = delta2 / std::sqrt(theta2) * phi * 70.0;
    // The divisor grows with NL; at NL 500 it is 0.45.
    r.tt23 = r.tt2 + r.tt2 * (std::pow(pr, kK) - 1) / (0.3 + 0.0003 * nl);
    r.fan_power = (r.tt23 - r.tt2) * r.fan_flow * 1005;
    const float64 theta23 = r.tt23 * 0.00347041471455839, delta23 = pt23 * 9.869232667160129e-06;
    // The compressor's corrected speed is referred to the fan exit temperature Tt23, not the
    // intake.
    const float64 nh = nh_state * 0.0003333333333333333 / std::sqrt(theta23);
    pr = pt3 / pt23;
    a = 0.8 * nh + 0.2;
    // The same map shape as the fan, with the surge line at 12 nh + 1.
    phi = pr >= 12 * nh + 1 ? 0.0 : a - 0.1 / (0.1 / a + (12 * nh + 1) - pr);
    r.core_flow = delta23 / std::sqrt(theta23) * phi * 10.0;
    r.tt3 = r.tt23 + r.tt23 * (std::pow(pr, kK) - 1) * 1.1111111111111112;
    r.compressor_power = (r.tt3 - r.tt23) * r.core_flow * 1005;
    r.pt4 = 0.95 * pt3;
    // Each update moves the command 0.0005 of the way to the target 400 + 1600 lever. From 500 at
    // lever 1 (target 2000), that is 500 + 1500 * 0.0005 = 500.75.
    r.command = command + (400 + 1600 * lever - command) * 0.0005;
    // Fuel is 0.1 when NL equals the command and falls by 0.002 per unit of NL above it, clamped
    // to 0..1. For example, NL 1500 against a command of 400 gives -2.1, which is clamped to 0.
    r.fuel = std::fmin(1.0, std::fmax(0.0, 0.1 - 0.002 * (nl - r.command)));
    // The +1 keeps the divisor nonzero when the core carries no flow.
    r.tt4 = r.tt3 + r.fuel * 42786.069651741294 / (r.core_flow + 1);
    // The top limit is checked first. Its fuel is solved back from the held temperature and is not
    // clamped, so it goes negative when Tt3 already exceeds 1234.
    if (r.tt4 > 1234.0)
    {
        r.fuel = (1234.0 - r.tt3) * (r.core_flow + 1) * 2.3372093023255815e-05;
        r.tt4 = 1234.0;
    }
    // When the top limit has fired, Tt4 is 1234, so this lower check cannot fire after it.
    if (r.tt4 < 702.7)
    {
        r.fuel = (702.7 - r.tt3) * (r.core_flow + 1) * 2.3372093023255815e-05;
        r.tt4 = 702.7;
    }
    const float64 theta4 = r.tt4 * 0.00347041471455839;
    pr = r.pt4 / pt45;
    // The turbine's flow line rises with NH and falls with the burner exit temperature.
    const float64 line = nh_state * 0.0006666666666666666 / std::sqrt(theta4) + 1;
    // Above the line the coefficient starts at 0 and saturates toward 1.7. At or below the line a
    // fixed 0.1 is used instead.
    const float64 c4 = pr > line ? (pr - line) * 1.7 / ((pr - line) + 0.1) : 0.1;
    r.high_flow = r.pt4 * 9.869232667160129e-06 / std::sqrt(theta4) * c4;
    r.tt45 = r.tt4 - 0.9 * r.tt4 * (1 - std::pow(1 / pr, kK));
    r.high_power = (r.tt4 - r.tt45) * r.high_flow * 1005;
    pr = pt45 / pt5;
    // The denominator vanishes at pr = 0.9, and between 0.9 and 1 the coefficient is negative. The
    // reference keeps the raw law. It is only called with states whose ratio lies well above that
    // pole, about 1.8 at the start values and 2.9 for kRunning.
    const float64 c5 = (pr - 1) * 6 / ((pr - 1) + 0.1);
    r.low_flow = pt45 * 9.869232667160129e-06 / std::sqrt(r.tt45 * 0.00347041471455839) * c5;
    // The low-pressure turbine's efficiency factor grows with NL.
    const float64 e = 0.2 + 0.0004 * nl;
    r.tt5 = r.tt45 - e * r.tt45 * (1 - std::pow(1 / pr, kK));
    r.low_power = (r.tt45 - r.tt5) * r.low_flow * 1005;
    // The exit ratio is never taken below the critical value, so at higher nozzle pressures the
    // nozzle is choked at that ratio.
    const float64 r9 = std::fmax(pa / pt5, 0.5282817877171742);
    r.t9 = std::pow(r9, kK) * r.tt5;
    // fmax keeps the root's argument non-negative when Pt5 is below ambient, because a ratio above
    // 1 makes the bracket negative. The exit velocity is then 0.
    r.v9 = std::sqrt(std::fmax(0.0, 5.000000000000001 * (std::pow(r9, -kK) - 1)) * 401.8812 * r.t9);
    const float64 p9 = r9 * pt5;
    // Exit density times the core nozzle area of 0.08 times the exit velocity.
    r.m9 = p9 * 0.003483616551358959 / r.t9 * 0.08 * r.v9;
    // The fan nozzle works the same way from Pt23 and Tt23, with area 0.13.
    const float64 r19 = std::fmax(pa / pt23, 0.5282817877171742);
    const float64 t19 = std::pow(r19, kK) * r.tt23;
    r.v19 = std::sqrt(std::fmax(0.0, (std::pow(r19, -kK) - 1) * 2009.4060000000002 * t19));
    const float64 p19 = r19 * pt23;
    r.m19 = p19 * 0.003483616551358959 / t19 * 0.13 * r.v19;
    // For each nozzle: mass flow times the velocity gained over the airspeed, plus the pressure
    // difference at the exit times its area.
    r.thrust = r.m9 * (r.v9 - u) + (p9 - pa) * 0.08 + r.m19 * (r.v19 - u) + (p19 - pa) * 0.13;
    // The spool accelerates with its power surplus divided by its speed, with gain 10. A zero NH
    // state would divide by zero here, so the stopped-spool case is tested against the engine
    // alone.
    r.rates[0] = (r.high_power - r.compressor_power) * 10 / nh_state;
    r.rates[1] = (r.low_power - r.fan_power) * 10 / nl;
    // Each volume's pressure changes with its inflow minus its outflows. Pt23 loses both the core
    // flow and the fan nozzle's flow. Pt3 uses a gain of 1e6; the others use 1e5.
    r.rates[2] = (r.fan_flow - r.core_flow - r.m19) * 100000;
    r.rates[3] = (r.core_flow - r.high_flow) * 1000000;
    r.rates[4] = 0.0;
    r.rates[5] = (r.high_flow - r.low_flow) * 100000;
    r.rates[6] = (r.low_flow - r.m9) * 100000;
    return r;
}

// The engine pulled out of its running point: every component carries flow.
const float64 kRunning[7] = {2500.0, 1500.0, 150000.0, 1200000.0, 1140000.0, 380000.0, 130000.0};

// ---- start values and the vocabulary ----

TEST_F(StationEngine, InitialiseSetsTheRunningStartValues)
{
    // Both types are mounted on one body, so their start values are compared under identical
    // settings.
    simtest::simulation sim(HeavyBody("body") + Element("turbofan", "fan", OnBody("body")) +
                            Element("turbojet", "jet", OnBody("body")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Only the starting NH and the N2 readout differ between the two types.
    const struct
    {
        const char* name;
        float64 nh;
        float64 n2;
    } cases[] = {
        {"fan", 1500.0, 0.4838709677419355},
        {"jet", 800.0, 800.0 * 0.0003333333333333333},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const station_engine& e = *sim.element<station_engine>(c.name);
        // The pressure states are the same for both types, and states 3 and 4 start equal.
        const float64 start[7] = {c.nh, 500.0, 141855.0, 506625.0, 506625.0, 202650.0, 111457.50000000001};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(sim.state(c.name, i), start[i]) << i;
        EXPECT_EQ(e.speed_command, 500.0);
        const std::string name = c.name;
        // N1 reads 0.25 for both, from NL 500.
        EXPECT_EQ(sim.value(name + ".N1"), 0.25);
        EXPECT_EQ(sim.value(name + ".N2"), c.n2);
        EXPECT_EQ(sim.value(name + ".HighPressureRotationSpeed"), c.nh);
        EXPECT_EQ(sim.value(name + ".LowPressureRotationSpeed"), 500.0);
        EXPECT_EQ(sim.value(name + ".TotalPressure3"), 506625.0);
    }
    // Pins the fan's N2 literal to its product, so the table entry cannot drift from the factor.
    EXPECT_EQ(1500.0 * 0.0003225806451612903, 0.4838709677419355);
    // 1.4, 5, 2 and 1.1 atmospheres.
    EXPECT_EQ(1.4 * kSeaLevelPressure, 141855.0);
    EXPECT_EQ(1.1 * kSeaLevelPressure, 111457.50000000001);
    // The turbojet's fuel state starts at 0.001 when built and at 0 when initialised.
    EXPECT_EQ(sim.state("jet", 7), 0.0);
    EXPECT_EQ(sim.value("jet.FuelFlow"), 0.0);
    // Engines constructed outside a simulation show their constructor values.
    turbojet built;
    EXPECT_EQ(built.fuel, 0.001);
    EXPECT_EQ(built.high_speed, 0.0);
    turbofan fan;
    EXPECT_EQ(fan.high_speed, 0.0);
    EXPECT_EQ(fan.pt3, 0.0);
}

TEST_F(StationEngine, EachTypeCountsAsOneEngineAndScalesItsThrust)
{
    // engine_count adds one for each turbofan and each turbojet; the body alone adds none.
    const struct
    {
        std::string elements;
        int32 count;
    } counts[] = {
        {HeavyBody("body"), 0},
        {OnHeavyBody("turbofan"), 1},
        {OnHeavyBody("turbojet"), 1},
        {HeavyBody("body") + Element("turbofan", "a") + Element("turbojet", "b") + Element("turbofan", "c"), 3},
    };
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.count);
        simtest::simulation sim(c.elements);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().information.engine_count, c.count);
    }
    const struct
    {
        float64 length;
        float64 mass;
        float64 factor;
    } scales[] = {{1.0, 1.0, 1.0}, {2.0, 1.0, 8.0}, {2.0, 3.0, 24.0}};
    for (const auto& s : scales)
    {
        SCOPED_TRACE(s.factor);
        simtest::options settings;
        settings.length_scale = s.length;
        settings.mass_scale = s.mass;
        simtest::simulation sim(HeavyBody("body") + Element("turbofan", "fan", Setting("MaximumThrust", "97860")) +
                                    Element("turbojet", "jet"),
                                settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("fan.MaximumThrust"), 97860.0 * s.factor);
        // The turbojet's own default of 100 is scaled by the same factor.
        EXPECT_EQ(sim.value("jet.MaximumThrust"), 100.0 * s.factor);
    }
}

// The static temperatures of stations 2 to 5 are never computed; the names registered for the
// instruments are never sent; the two action sums collect until the next state comes in.
TEST_F(StationEngine, UnusedReadoutsOutputsAndSums)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(OnHeavyBody(type, Input("ThrottleControl", "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // One second of run so the nozzle temperature has been computed, showing that T9 is filled
        // while T2 to T5 are not.
        sim.run(1.0);
        for (const char* name : {"e.Temperature2", "e.Temperature3", "e.Temperature4", "e.Temperature5"})
            EXPECT_EQ(sim.value(name), 0.0) << name;
        EXPECT_GT(sim.value("e.Temperature9"), 0.0);
        // These three outputs stay empty after a full second of running.
        for (const char* name : {"e.RotationAngle", "e.RotationSpeed", "e.Percentage"})
            EXPECT_TRUE(sim.output(name).empty()) << name;
        station_engine& e = *sim.element<station_engine>("e");
        sim.call("e.AddTorque", 3.0);
        sim.call("e.AddTorque", 4.0);
        sim.call("e.AddInertia", 0.5);
        EXPECT_EQ(e.torque_sum, 7.0);
        EXPECT_EQ(e.inertia_sum, 0.5);
        // Writes the current value back, so the state is unchanged and only the clearing of both
        // sums is observed.
        sim.set_state("e", 0, e.high_speed);
        EXPECT_EQ(e.torque_sum, 0.0);
        EXPECT_EQ(e.inertia_sum, 0.0);
    }
}

// ---- the turbofan's gas path ----

TEST_F(StationEngine, IntakeTakesTheRamRiseAlongTheUnnormalisedAxis)
{
    // u is the body velocity projected onto X0 as given, without normalising. X0 (2,0,0) at 50 m/s
    // gives 100, a sideways velocity gives 0, and a backward one gives -100.
    const struct
    {
        const char* type;
        const char* x0;
        zvvector3d velocity;
        float64 u;
    } cases[] = {
        {"turbofan", "1 0 0", {0, 0, 0}, 0.0},
        {"turbofan", "1 0 0", {100, 0, 0}, 100.0},
        {"turbofan", "1 0 0", {0, 100, 0}, 0.0},
        {"turbofan", "2 0 0", {50, 0, 0}, 100.0},
        {"turbofan", "1 0 0", {-100, 0, 0}, -100.0},
        {"turbojet", "1 0 0", {100, 0, 0}, 100.0},
        {"turbojet", "2 0 0", {50, 0, 0}, 100.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " X0 " << c.x0 << " at " << c.velocity.x);
        simtest::simulation sim(OnHeavyBody(c.type, Vector("X0", c.x0)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const aircraft& world = sim.world();
        // Asserted so that Tt2 and Pt2 can be predicted from the sea-level constants.
        ASSERT_EQ(world.GetTemperatureAt(body.position), kSeaLevelTemperature);
        ASSERT_EQ(world.GetPressureAt(body.position), kSeaLevelPressure);
        Reset(body, Identity(), c.velocity);
        OneUpdate(sim, "e", body);
        const float64 tt2 = kSeaLevelTemperature + c.u * c.u * 0.0004975124378109452;
        EXPECT_EQ(sim.value("e.TotalTemperature2"), tt2);
        // At rest, both readouts must equal ambient exactly, with no rounding.
        if (c.u == 0.0)
        {
            EXPECT_EQ(sim.value("e.TotalTemperature2"), kSeaLevelTemperature);
            EXPECT_EQ(sim.value("e.TotalPressure2"), kSeaLevelPressure);
        }
        // Pt2 is checked to relative precision against the power law of the Tt2 expected above.
        ExpectRelative(sim.value("e.TotalPressure2"),
                       kSeaLevelPressure * std::pow(tt2 / kSeaLevelTemperature, 3.5000000000000004));
    }
}

// Every station, flow, power and derivative of one update against the design, standing still and
// moving, at the start values and away from them.
TEST_F(StationEngine, TurbofanGasPathFollowsTheDesign)
{
    // The same start values as the initialisation test.
    const float64 start[7] = {1500.0, 500.0, 141855.0, 506625.0, 506625.0, 202650.0, 111457.50000000001};
    const struct
    {
        const char* what;
        const float64* y;
        float64 command;
        float64 lever;
        float64 u;
    } cases[] = {
        {"start, standing, idle", start, 500.0, 0.0, 0.0},
        {"start, standing, full", start, 500.0, 1.0, 0.0},
        {"running, 120 m/s, half", kRunning, 1700.0, 0.5, 120.0},
        {"running, standing, full", kRunning, 2000.0, 1.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(OnHeavyBody("turbofan", Input("ThrottleControl", std::to_string(c.lever))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        turbofan& e = *sim.element<turbofan>("e");
        // The states come from the case, so one update reproduces the reference's single pass.
        SetStates(sim, "e", {c.y[0], c.y[1], c.y[2], c.y[3], c.y[4], c.y[5], c.y[6]});
        // Set directly because the update moves the command from whatever value it holds.
        e.speed_command = c.command;
        Reset(body, Identity(), {c.u, 0, 0});
        const push p = OneUpdate(sim, "e", body);
        // Ambient comes from the sea-level constants, which the intake test shows the atmosphere
        // gives at the origin.
        const fan_reference r = Turbofan(c.y, c.command, c.lever,
                                         kSeaLevelPressure, kSeaLevelTemperature, c.u);
        const struct
        {
            const char* name;
            float64 actual;
            float64 expected;
        } values[] = {
            {"Pt2", e.pt2, r.pt2},
            {"Tt2", e.tt2, r.tt2},
            {"fan flow", e.fan_flow, r.fan_flow},
            {"Tt23", e.tt23, r.tt23},
            {"fan power", e.fan_power, r.fan_power},
            {"core flow", sim.value("e.HighPressureCompressorMassFlow"), r.core_flow},
            {"Tt3", sim.value("e.TotalTemperature3"), r.tt3},
            {"compressor power", e.compressor_power, r.compressor_power},
            {"Pt4", sim.value("e.TotalPressure4"), r.pt4},
            {"command", e.speed_command, r.command},
            {"fuel", e.fuel, r.fuel},
            {"Tt4", sim.value("e.TotalTemperature4"), r.tt4},
            {"high turbine flow", e.high_turbine_flow, r.high_flow},
            {"Tt45", sim.value("e.TotalTemperature45"), r.tt45},
            {"high turbine power", e.high_turbine_power, r.high_power},
            {"low turbine flow", e.low_turbine_flow, r.low_flow},
            {"Tt5", sim.value("e.TotalTemperature5"), r.tt5},
            {"Tt9", sim.value("e.TotalTemperature9"), r.tt5},
            {"low turbine power", sim.value("e.LowPressureTurbinePower"), r.low_power},
            {"T9", sim.value("e.Temperature9"), r.t9},
            {"V9", sim.value("e.ExitVelocity"), r.v9},
            {"thrust", sim.value("e.Thrust"), r.thrust},
        };
        for (const auto& v : values)
        {
            SCOPED_TRACE(v.name);
            ExpectRelative(v.actual, v.expected, 1e-12);
        }
        // The pressure readouts are the states themselves, not recomputed.
        EXPECT_EQ(sim.value("e.TotalPressure9"), c.y[6]);
        EXPECT_EQ(sim.value("e.TotalPressure23"), c.y[2]);
        // FuelFlow is MaximumThrust times 6.857142857142857e-05 times the fuel fraction.
        // MaximumThrust is the default 100 here.
        EXPECT_EQ(sim.value("e.FuelFlow"), 100.0 * 6.857142857142857e-05 * e.fuel);
        float64 d[7] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
        Derivatives(sim, "e", d);
        for (int i = 0; i < 7; ++i)
        {
            SCOPED_TRACE(i);
            // Absolute plus relative tolerance, because some rates sit near zero while the Pt3
            // rate carries a gain of 1e6.
            EXPECT_NEAR(d[i], r.rates[i], 1e-9 * (1.0 + std::fabs(r.rates[i])));
        }
        EXPECT_EQ(d[4], 0.0);
        // The force of the model thrust, scaled by MaximumThrust and altitude, along the axis.
        const float64 h = sim.world().GetAltitudeAt(body.position);
        // At altitude 0, the force is 5.714e-5 times MaximumThrust times the model thrust,
        // pointing along the unit X0.
        const float64 s = (h * 1.1428571428571428e-09 + 5.714285714285714e-05) * 100.0 * e.thrust;
        ExpectVector(p.force, {s, 0, 0});
        // No R0 is set, so the force acts at the origin and gives no torque.
        ExpectVector(p.torque, {0, 0, 0});
        EXPECT_GT(e.thrust, 0.0);
    }
}

// The derivatives an update stores are handed out until the next state comes in, which clears them.
TEST_F(StationEngine, TheNextStateClearsTheStoredDerivatives)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(OnHeavyBody(type, Input("ThrottleControl", "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        Reset(body);
        OneUpdate(sim, "e", body);
        // ny is read from the element because the turbojet carries an eighth state.
        const int n = sim.find("e")->ny;
        std::vector<float64> d(size_t(n), kNaN);
        sim.find("e")->GetDerivatives(sim.time(), nullptr, d.data());
        // At lever 1 from the start values, both stored derivatives are nonzero, so the clearing
        // below is observable.
        EXPECT_NE(d[0], 0.0);
        EXPECT_NE(d[3], 0.0);
        // Writing any single state, here NL with its own start value, clears every stored
        // derivative.
        sim.set_state("e", 1, 500.0);
        sim.find("e")->GetDerivatives(sim.time(), nullptr, d.data());
        EXPECT_EQ(d, std::vector<float64>(size_t(n), 0.0));
    }
}

// The maps pass nothing on and beyond their surge lines: fan 2n + 1, compressor 12 nh + 1,
// turbojet compressor 8 nh + 1.
TEST_F(StationEngine, CompressorMapsCloseAtTheSurgeLine)
{
    const struct
    {
        float64 a;
        float64 surge;
        float64 ratio;
        float64 flow;
    } cases[] = {
        {0.4, 1.5, 1.5, 0.0},
        {0.4, 1.5, 1.6, 0.0},
        {0.4, 1.5, 1.0, 0.4 - 0.1 / (0.1 / 0.4 + 1.5 - 1.0)},
        {0.6, 7.0, 6.9, 0.6 - 0.1 / (0.1 / 0.6 + 7.0 - 6.9)},
        {0.0, 1.0, 0.5, 0.0},  // a stopped turbojet spool
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.surge << " " << c.ratio);
        EXPECT_EQ(gas::CompressorFlow(c.a, c.surge, c.ratio), c.flow);
    }
    // Just short of the line the flow is small and positive: the map closes continuously.
    const float64 near = gas::CompressorFlow(0.4, 1.5, 1.5 - 1e-9);
    EXPECT_GT(near, 0.0);
    EXPECT_LT(near, 1e-7);

    const struct
    {
        const char* type;
        float64 slope;
    } engines[] = {{"turbofan", 12.0}, {"turbojet", 8.0}};
    for (const auto& engine : engines)
        for (const float64 beyond : {1.0 + 1e-9, 1.2})
        {
            SCOPED_TRACE(testing::Message() << engine.type << " " << beyond);
            simtest::simulation sim(OnHeavyBody(engine.type));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            rigidbody& body = *sim.element<rigidbody>("body");
            station_engine& e = *sim.element<station_engine>("e");
            Reset(body);
            OneUpdate(sim, "e", body);
            // The compressor face of the update as it stands (the turbojet's is the intake).
            const float64 nh = e.high_speed * 0.0003333333333333333 / std::sqrt(e.tt23 * 0.00347041471455839);
            const float64 face = e.pt23;
            // State 3 is Pt3 for both types, so this places the compressor ratio beyond its surge
            // line.
            sim.set_state("e", 3, face * (engine.slope * nh + 1.0) * beyond);
            OneUpdate(sim, "e", body);
            EXPECT_EQ(e.core_flow, 0.0);
            EXPECT_EQ(sim.value("e.HighPressureCompressorMassFlow"), 0.0);
            // Dividing instead puts the ratio on the safe side of the line, where flow resumes.
            sim.set_state("e", 3, face * (engine.slope * nh + 1.0) / beyond);
            OneUpdate(sim, "e", body);
            EXPECT_GT(e.core_flow, 0.0);
        }

    // The fan at NL 500 standing at sea level: n = 0.25, its line at 1.5.
    for (const float64 ratio : {1.5, 1.6, 1.4999})
    {
        SCOPED_TRACE(ratio);
        simtest::simulation sim(OnHeavyBody("turbofan"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const turbofan& e = *sim.element<turbofan>("e");
        // State 2 is Pt23. At rest Pt2 is exactly sea level, so the fan ratio is exactly the
        // case's ratio.
        sim.set_state("e", 2, kSeaLevelPressure * ratio);
        Reset(body);
        OneUpdate(sim, "e", body);
        ASSERT_EQ(e.pt2, kSeaLevelPressure);
        // 1.5 lies exactly on the line and still passes nothing.
        if (ratio >= 1.5)
        {
            EXPECT_EQ(e.fan_flow, 0.0);
        }
        else
        {
            EXPECT_GT(e.fan_flow, 0.0);
        }
    }
}

TEST_F(StationEngine, LeverAndSpeedCommand)
{
    const struct
    {
        const char* throttle;
        const char* reverse;
        float64 lever;
    } cases[] = {
        {"1", "0", 1.0},       {"0.5", "0", 0.5},  {"-1", "0", 0.0},  {"2", "0", 1.0},
        {"0", "0.02", 0.75 * 0.02}, {"0", "1", 0.75}, {"0.5", "1", 1.0}, {"0.3", "-1", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.throttle << " reverse " << c.reverse);
        simtest::simulation sim(
            OnHeavyBody("turbofan", Input("ThrottleControl", c.throttle) + Input("ThrustReverseControl", c.reverse)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const turbofan& e = *sim.element<turbofan>("e");
        // The lever is readable before any update.
        EXPECT_EQ(e.Lever(), c.lever);
        Reset(body);
        OneUpdate(sim, "e", body);
        const float64 target = 400.0 + 1600.0 * c.lever;
        // One update from the start command of 500 toward 400 + 1600 lever.
        EXPECT_EQ(e.speed_command, 500.0 + (target - 500.0) * 0.0005);
    }
    // Pins the literal used in the table.
    EXPECT_EQ(0.75 * 0.02, 0.015);

    // One update at lever 1 moves the command from 500 to 500.75; lever 0.5 draws it to 1200.
    simtest::simulation sim(HeavyBody("body") +
                            Element("turbofan", "full", OnBody("body") + Input("ThrottleControl", "1")) +
                            Element("turbofan", "half", OnBody("body") + Input("ThrottleControl", "0.5")) +
                            Element("turbojet", "jet", OnBody("body") + Input("ThrottleControl", "0.5")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    Reset(body);
    OneUpdate(sim, "full", body);
    EXPECT_EQ(sim.element<turbofan>("full")->speed_command, 500.75);
    // Update is called directly with step 0, so the command moves per call, not per unit of time.
    // The 700 gap from 500 to 1200 shrinks by 0.9995^60000 ≈ e^-30, leaving about 6e-11.
    for (int i = 0; i < 60000; ++i)
    {
        sim.find("half")->Update(0.0);
        sim.find("jet")->Update(0.0);
    }
    EXPECT_NEAR(sim.element<turbofan>("half")->speed_command, 1200.0, 1e-9);
    // The turbojet moves its command too, though its burner runs on its fuel state.
    EXPECT_NEAR(sim.element<turbojet>("jet")->speed_command, 1200.0, 1e-9);
}

// Fuel from the speed command, the burner exit held within 702.7 .. 1234 K by recomputing the fuel,
// which is then not limited.
TEST_F(StationEngine, BurnerHoldsItsTemperatureRange)
{
    const struct
    {
        const char* what;
        float64 nl;
        float64 command;
        // Pt3 against Pt23 sets the compressor ratio, and with it Tt3.
        float64 pt3;  // against Pt23 = 141855
        float64 tt4;  // NaN: not held
    } cases[] = {
        {"fuel in range", 500.0, 500.0, 506625.0, kNaN},
        {"full fuel, cut at the top", 500.0, 2000.0, 506625.0, 1234.0},
        {"no fuel, raised at the bottom", 1500.0, 400.0, 506625.0, 702.7},
        {"compressor above the top", 500.0, 2000.0, 141855.0 * 150.0, 1234.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(OnHeavyBody("turbofan", Setting("MaximumThrust", "17500")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        turbofan& e = *sim.element<turbofan>("e");
        sim.set_state("e", 1, c.nl);
        sim.set_state("e", 3, c.pt3);
        e.speed_command = c.command;
        Reset(body);
        OneUpdate(sim, "e", body);
        // There is no throttle input, so the lever is 0 and the target is 400.
        const float64 command = c.command + (400.0 - c.command) * 0.0005;
        const float64 scheduled = std::fmin(1.0, std::fmax(0.0, 0.1 - 0.002 * (c.nl - command)));
        if (std::isnan(c.tt4))
        {
            EXPECT_EQ(e.fuel, scheduled);
            EXPECT_EQ(e.tt4, e.tt3 + scheduled * 42786.069651741294 / (e.core_flow + 1.0));
            EXPECT_GT(e.tt4, 702.7);
            EXPECT_LT(e.tt4, 1234.0);
        }
        else
        {
            EXPECT_EQ(e.tt4, c.tt4);
            // The held case's fuel is solved back from the held temperature, as in the reference.
            EXPECT_EQ(e.fuel, (c.tt4 - e.tt3) * (e.core_flow + 1.0) * 2.3372093023255815e-05);
        }
        // 17500 N of maximum thrust: the fuel flow readout is 1.2 times f.
        EXPECT_EQ(sim.value("e.FuelFlow"), 17500.0 * 6.857142857142857e-05 * e.fuel);
    }
    // Fed from a compressor hotter than the top the recomputed fuel is negative and stays so.
    simtest::simulation sim(OnHeavyBody("turbofan"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    turbofan& e = *sim.element<turbofan>("e");
    // The same 150 ratio as the last case, with the default MaximumThrust of 100.
    sim.set_state("e", 3, 141855.0 * 150.0);
    Reset(body);
    OneUpdate(sim, "e", body);
    EXPECT_GT(e.tt3, 1234.0);
    EXPECT_LT(e.fuel, 0.0);
    EXPECT_LT(sim.value("e.FuelFlow"), 0.0);
}

TEST_F(StationEngine, NozzlesChokeAndStopAtAmbientPressure)
{
    constexpr float64 pa = kSeaLevelPressure;
    // The lower limit on the exit ratio, where both nozzle forms choke.
    constexpr float64 crit = 0.5282817877171742;
    const struct
    {
        const char* what;
        float64 pt;
        float64 ratio;  // the exit's, limited to the critical one
        bool flowing;
    } cases[] = {
        {"below ambient", 0.8 * pa, 1.25, false},
        {"at ambient", pa, 1.0, false},
        {"unchoked", 1.25 * pa, 0.8, true},
        {"choked", 3.0 * pa, crit, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float64 tt = 700.0;
        // Both forms are called with the same area of 0.13 and must agree on every field.
        for (const bool fan : {false, true})
        {
            SCOPED_TRACE(fan ? "fan form" : "core form");
            const gas::nozzle_flow out = fan ? gas::FanNozzle(pa, c.pt, tt, 0.13) : gas::CoreNozzle(pa, c.pt, tt, 0.13);
            // The temperature law holds whether or not the nozzle flows.
            ExpectRelative(out.temperature, std::pow(c.ratio, kK) * tt);
            if (!c.flowing)
            {
                EXPECT_EQ(out.velocity, 0.0);
                EXPECT_EQ(out.mass_flow, 0.0);
                // Reported as ambient when stopped, so the pressure term of the thrust vanishes.
                EXPECT_EQ(out.pressure, pa);
                continue;
            }
            const float64 v = std::sqrt(2.0 * 1.4 / 0.4 * 287.058 * out.temperature * (std::pow(c.ratio, -kK) - 1.0));
            ExpectRelative(out.velocity, v);
            ExpectRelative(out.pressure, c.ratio * c.pt);
            // Density at the exit times area times velocity.
            ExpectRelative(out.mass_flow, out.pressure / (287.058 * out.temperature) * 0.13 * v);
        }
    }
    // Both nozzles of a turbofan fed at ambient pressure and a turbojet's at its turbine exit.
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(OnHeavyBody(type));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const station_engine& e = *sim.element<station_engine>("e");
        // The turbofan's bypass nozzle is fed below ambient. The nozzle states (index 6 for the
        // turbofan, 5 for the turbojet) are at ambient.
        SetStates(sim, "e", {1500.0, 500.0, 0.9 * pa, 506625.0, 506625.0, pa, pa});
        Reset(body);
        const push p = OneUpdate(sim, "e", body);
        // With both nozzles stopped and their exit pressures at ambient, the momentum and pressure
        // terms are all zero, so the thrust is exactly 0.
        EXPECT_EQ(e.thrust, 0.0);
        EXPECT_EQ(sim.value("e.ExitVelocity"), 0.0);
        ExpectVector(p.force, {0, 0, 0});
    }
}

// At a low-pressure turbine ratio of 0.9 the flow law has a pole: there and below the turbine
// passes nothing, and a run from there stays finite.
TEST_F(StationEngine, LowPressureTurbinePassesNothingAtItsPole)
{
    const struct
    {
        float64 pt45;
        float64 pt5;
        float64 coefficient;  // NaN: nothing passes
    } cases[] = {
        {90000.0, 100000.0, kNaN},
        {85000.0, 100000.0, kNaN},
        {95000.0, 100000.0, -0.05 * 6.0 / (-0.05 + 0.1)},
        {200000.0, 100000.0, 6.0 / 1.1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pt45 / c.pt5);
        simtest::simulation sim(OnHeavyBody("turbofan"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const turbofan& e = *sim.element<turbofan>("e");
        sim.set_state("e", 5, c.pt45);
        sim.set_state("e", 6, c.pt5);
        Reset(body);
        OneUpdate(sim, "e", body);
        // The pressure-temperature factor that the flow coefficient multiplies.
        const float64 pass = c.pt45 * 9.869232667160129e-06 / std::sqrt(e.tt45 * 0.00347041471455839);
        if (std::isnan(c.coefficient))
        {
            EXPECT_EQ(e.low_turbine_flow, 0.0);
            EXPECT_EQ(sim.value("e.LowPressureTurbinePower"), 0.0);
        }
        else
        {
            ExpectRelative(e.low_turbine_flow, pass * c.coefficient);
        }
        float64 d[7] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
        Derivatives(sim, "e", d);
        for (const float64 v : d)
            EXPECT_TRUE(std::isfinite(v));
        // Two seconds of run from these states must keep every state finite.
        sim.run(2.0);
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(std::isfinite(sim.state("e", i))) << i;
    }
}

// A stopped spool gets no derivative rather than a division by zero.
TEST_F(StationEngine, AStoppedSpoolDoesNotAccelerate)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(OnHeavyBody(type, Input("ThrottleControl", "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        // Both spools are stopped.
        sim.set_state("e", 0, 0.0);
        sim.set_state("e", 1, 0.0);
        Reset(body);
        OneUpdate(sim, "e", body);
        const station_engine& e = *sim.element<station_engine>("e");
        // Guarantees a real power surplus, so the zero derivative below comes from the
        // stopped-spool rule and not from balanced powers.
        EXPECT_NE(e.high_turbine_power - e.compressor_power, 0.0);
        std::vector<float64> d(size_t(sim.find("e")->ny), kNaN);
        sim.find("e")->GetDerivatives(sim.time(), nullptr, d.data());
        EXPECT_EQ(d[0], 0.0);
        EXPECT_EQ(d[1], 0.0);
        for (const float64 v : d)
            EXPECT_TRUE(std::isfinite(v));
    }
}

// ---- the applied force ----

TEST_F(StationEngine, TurbofanForceScalesWithAltitudeAndReverses)
{
    // The same gas path in both: the lever 0.015 either from the throttle or from the reverse lever.
    const std::string pair =
        HeavyBody("body") + HeavyBody("other") +
        Element("turbofan", "forward",
                OnBody("body") + Input("ThrottleControl", "0.015") + Setting("MaximumThrust", "97860") +
                    Vector("R0", "0 2 0")) +
        Element("turbofan", "reverse",
                OnBody("other") + Input("ThrottleControl", "0") + Input("ThrustReverseControl", "0.02") +
                    Setting("MaximumThrust", "97860") + Vector("R0", "0 2 0"));
    // Force per unit of model thrust at each altitude, compared after the loop.
    float64 per_thrust[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        simtest::options settings;
        settings.altitude = k == 0 ? 0.0 : 5000.0;
        SCOPED_TRACE(settings.altitude);
        simtest::simulation sim(pair, settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        rigidbody& other = *sim.element<rigidbody>("other");
        const float64 h = sim.world().GetAltitudeAt(body.position);
        // The altitude option moves the body's position to that height.
        EXPECT_NEAR(h, settings.altitude, 1e-6);
        // Three updates in a row: the speed command moves each time, and the force relation must
        // hold at every one.
        for (int i = 0; i < 3; ++i)
        {
            Reset(body);
            Reset(other);
            const push forward = OneUpdate(sim, "forward", body);
            const push reverse = OneUpdate(sim, "reverse", other);
            const float64 thrust = sim.value("forward.Thrust");
            // Reverse lever 0.02 gives lever 0.015, the same as the forward engine's throttle, so
            // both gas paths and thrusts match exactly.
            ASSERT_EQ(sim.value("reverse.Thrust"), thrust);
            const float64 s = (h * 1.1428571428571428e-09 + 5.714285714285714e-05) * 97860.0 * thrust;
            ExpectVector(forward.force, {s, 0, 0});
            // The mounting offset R0 crossed with the force.
            ExpectVector(forward.torque, zvvec3::Cross({0, 2, 0}, {s, 0, 0}));
            // The reversing engine pushes half the forward force, in the opposite direction.
            ExpectVector(reverse.force, {-0.5 * s, 0, 0});
            ExpectVector(reverse.torque, zvvec3::Cross({0, 2, 0}, {-0.5 * s, 0, 0}));
            per_thrust[k] = forward.force.x / thrust;
        }
    }
    // At 5000 m the altitude term adds 5000 * 1.1428571428571428e-09 ≈ 5.714e-6, a tenth of the
    // sea-level 5.714e-5.
    ExpectRelative(per_thrust[1] / per_thrust[0], 1.1);

    // The reverse lever counts from above 0.01.
    for (const char* reverse : {"0.01", "0.0100001"})
    {
        SCOPED_TRACE(reverse);
        simtest::simulation sim(OnHeavyBody("turbofan", Input("ThrustReverseControl", reverse)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        Reset(body);
        const push p = OneUpdate(sim, "e", body);
        EXPECT_GT(sim.value("e.Thrust"), 0.0);
        // At exactly 0.01 the force still points forward; just above it, the force reverses while
        // the model thrust stays positive.
        EXPECT_EQ(p.force.x > 0.0, std::string(reverse) == "0.01");
    }
}

// Mounted off the body's axes: the force follows the mounted axis through the body's turn.
TEST_F(StationEngine, ForceFollowsTheMountedAxisThroughTheBodysTurn)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(OnHeavyBody(type, Vector("X0", "0 0 -1") + Vector("R0", "1 0 0")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        // Rows: body x along world y, body y along world z, body z along world x.
        const zvmatrix3d turned{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
        Reset(body, turned);
        const push p = OneUpdate(sim, "e", body);
        const float64 magnitude = std::fabs(p.force.x);
        // Only the direction is checked; the magnitude is whatever one update gives.
        EXPECT_GT(magnitude, 0.0);
        ExpectVector(p.force, {-magnitude, 0, 0});
        ExpectVector(p.torque, zvvec3::Cross({0, 1, 0}, p.force));
    }
}

// Without a body nothing is computed, stored or pushed.
TEST_F(StationEngine, WithoutABodyNothingHappens)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        // No OnBody, so the engine has nothing to read or push.
        simtest::simulation sim(HeavyBody("body") + Element(type, "e", Input("ThrottleControl", "1")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // NH and Pt3 are recorded before the run.
        const std::vector<float64> before = {sim.state("e", 0), sim.state("e", 3)};
        sim.run(0.5);
        EXPECT_EQ(sim.state("e", 0), before[0]);
        EXPECT_EQ(sim.state("e", 3), before[1]);
        EXPECT_EQ(sim.value("e.Thrust"), 0.0);
        EXPECT_EQ(sim.value("e.TotalTemperature2"), 0.0);
        // The command would have moved on any update that ran.
        EXPECT_EQ(sim.element<station_engine>("e")->speed_command, 500.0);
        rigidbody& body = *sim.element<rigidbody>("body");
        Reset(body);
        // Even when called directly against a reset body, the engine pushes no force.
        const push p = OneUpdate(sim, "e", body);
        ExpectVector(p.force, {0, 0, 0});
    }
}

// ---- the turbojet ----

TEST_F(StationEngine, TurbojetGasPathOnOneSpoolAndOneNozzle)
{
    // MaximumThrust 5000 is set to show that the turbojet's force does not use it.
    simtest::simulation sim(
        OnHeavyBody("turbojet", Input("ThrottleControl", "0.5") + Setting("MaximumThrust", "5000")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    turbojet& e = *sim.element<turbojet>("e");
    // Eight states; index 7 is the fuel state, set to 0.3.
    SetStates(sim, "e", {2400.0, 500.0, 141855.0, 700000.0, 506625.0, 250000.0, 111457.50000000001, 0.3});
    Reset(body, Identity(), {80, 0, 0});
    const push p = OneUpdate(sim, "e", body);

    const float64 pa = kSeaLevelPressure, ta = kSeaLevelTemperature, u = 80.0;
    const float64 tt2 = ta + u * u * 0.0004975124378109452;
    const float64 pt2 = pa * std::pow(tt2 / ta, 3.5000000000000004);
    const float64 theta2 = tt2 * 0.00347041471455839;
    // With no fan, the compressor's corrected speed is referred to the intake temperature.
    const float64 nh = 2400.0 * 0.0003333333333333333 / std::sqrt(theta2);
    const float64 pr = 700000.0 / pt2;
    // The turbojet map uses a = 1.1 nh with no offset, so a stopped spool gives a = 0.
    const float64 a = 1.1 * nh;
    // Here nh ≈ 0.80, so the line is about 7.4 while pr is about 6.6, below it, and the flow
    // formula applies without the zero branch.
    const float64 phi = a - 0.1 / (0.1 / a + (8 * nh + 1) - pr);
    const float64 mc = pt2 * 9.869232667160129e-06 / std::sqrt(theta2) * phi * 26.8;
    const float64 tt3 = tt2 + tt2 * (std::pow(pr, kK) - 1) * 1.1764705882352942;
    // The burner takes the fuel state directly. The resulting Tt4 of about 1120 K lies inside the
    // burner range.
    const float64 tt4 = tt3 + 0.3 * 42786.069651741294 / (mc + 1);
    const float64 pt4 = 0.95 * 700000.0;
    const float64 tpr = pt4 / 250000.0;
    const float64 line = 2400.0 * 0.0006666666666666666 / std::sqrt(tt4 * 0.00347041471455839) + 1;
    // The turbojet's turbine coefficient saturates toward 10 instead of 1.7.
    const float64 c4 = tpr > line ? (tpr - line) * 10 / ((tpr - line) + 0.1) : 0.1;
    const float64 mt = pt4 * 9.869232667160129e-06 / std::sqrt(tt4 * 0.00347041471455839) * c4;
    // The turbojet's turbine uses efficiency factor 0.85.
    const float64 tt45 = tt4 - 0.85 * tt4 * (1 - std::pow(1 / tpr, kK));
    // The single nozzle is fed from state 5 and Tt45 directly.
    const float64 r9 = std::fmax(pa / 250000.0, 0.5282817877171742);
    const float64 t9 = std::pow(r9, kK) * tt45;
    const float64 v9 = std::sqrt(std::fmax(0.0, 5.000000000000001 * (std::pow(r9, -kK) - 1)) * 401.8812 * t9);
    const float64 p9 = r9 * 250000.0;
    const float64 m9 = p9 * 0.003483616551358959 / t9 * 0.0855 * v9;
    // One nozzle, with area 0.0855.
    const float64 thrust = m9 * (v9 - u) + (p9 - pa) * 0.0855;

    ExpectRelative(e.core_flow, mc);
    ExpectRelative(e.tt3, tt3);
    ExpectRelative(e.tt4, tt4);
    ExpectRelative(e.high_turbine_flow, mt);
    ExpectRelative(sim.value("e.TotalTemperature45"), tt45);
    ExpectRelative(sim.value("e.Temperature9"), t9);
    ExpectRelative(sim.value("e.ExitVelocity"), v9);
    ExpectRelative(sim.value("e.Thrust"), thrust, 1e-12);
    // No fan and no low-pressure turbine: stations 23 and 5 take the gas as it comes.
    EXPECT_EQ(sim.value("e.TotalPressure23"), e.pt2);
    EXPECT_EQ(sim.value("e.TotalTemperature5"), e.tt45);
    EXPECT_EQ(sim.value("e.TotalTemperature9"), e.tt45);
    EXPECT_EQ(sim.value("e.TotalPressure5"), 250000.0);
    EXPECT_EQ(sim.value("e.TotalPressure9"), 250000.0);
    EXPECT_EQ(sim.value("e.LowPressureTurbinePower"), 0.0);
    // FuelFlow is the fuel state itself, with no MaximumThrust factor.
    EXPECT_EQ(sim.value("e.FuelFlow"), 0.3);
    EXPECT_EQ(sim.value("e.N1"), 0.25);

    float64 d[8] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    Derivatives(sim, "e", d);
    const float64 pc = (tt3 - tt2) * mc * 1005;
    const float64 pt = (tt4 - tt45) * mt * 1005;
    // Spool gain 2, against the turbofan's 10.
    EXPECT_NEAR(d[0], (pt - pc) * 2 / 2400.0, 1e-9 * std::fabs(d[0]));
    ExpectRelative(d[3], (mc - mt) * 1000000, 1e-9);
    ExpectRelative(d[5], (mt - m9) * 100000, 1e-9);
    // The turbojet stores zero for the states it does not use.
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 0.0);
    EXPECT_EQ(d[4], 0.0);
    EXPECT_EQ(d[6], 0.0);
    // The previous update's exit temperature was that of the start, 0: below 473 K.
    EXPECT_EQ(d[7], 0.3 * (0.4 + 0.62 * 0.5 - 2400.0 * 0.0003333333333333333) + 0.5);

    // The model thrust itself along the mounted axis, no scaling by MaximumThrust.
    ExpectVector(p.force, {e.thrust, 0, 0});
}

TEST_F(StationEngine, TurbojetFuelFollowsTheLeverAndThePreviousTurbineTemperature)
{
    const struct
    {
        float64 previous;
        float64 trim;
    } cases[] = {
        {1030.0, 0.1 * (1020.0 - 1030.0)},
        {1020.0, 0.0},
        {800.0, 0.0},
        {473.0, 0.0},
        {472.9, 0.5},
        {300.0, 0.5},
    };
    for (const auto& c : cases)
        for (const char* lever : {"0", "0.7", "1.5"})
        {
            SCOPED_TRACE(testing::Message() << c.previous << " K, lever " << lever);
            simtest::simulation sim(OnHeavyBody("turbojet", Input("ThrottleControl", lever)));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            rigidbody& body = *sim.element<rigidbody>("body");
            turbojet& e = *sim.element<turbojet>("e");
            // Written before the update, so it plays the previous update's turbine exit
            // temperature.
            e.tt45 = c.previous;
            Reset(body);
            OneUpdate(sim, "e", body);
            const float64 limited = std::fmin(1.0, std::stod(lever));
            // NH is still at its start value of 800, because a single update does not change the
            // states.
            const float64 schedule = 0.3 * (0.4 + 0.62 * limited - 800.0 * 0.0003333333333333333);
            float64 d[8] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
            Derivatives(sim, "e", d);
            EXPECT_EQ(d[7], c.trim == 0.0 ? schedule : schedule + c.trim);
            // This update's exit temperature is the next one's previous.
            EXPECT_NE(e.tt45, c.previous);
        }
    // Pins the expected trim at 1030 K to -1.
    EXPECT_NEAR(0.1 * (1020.0 - 1030.0), -1.0, 1e-12);
}

TEST_F(StationEngine, TurbojetForceAlongTheUnnormalisedAxis)
{
    simtest::simulation sim(HeavyBody("body") + HeavyBody("other") +
                            Element("turbojet", "unit", OnBody("body") + Setting("MaximumThrust", "9000")) +
                            Element("turbojet", "long", OnBody("other") + Vector("X0", "2 0 0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = *sim.element<rigidbody>("body");
    rigidbody& other = *sim.element<rigidbody>("other");
    for (int i = 0; i < 3; ++i)
    {
        Reset(body);
        Reset(other);
        const push unit = OneUpdate(sim, "unit", body);
        const push longer = OneUpdate(sim, "long", other);
        EXPECT_GT(unit.force.x, 0.0);
        // Both start from the same states at rest, so the model thrusts are equal.
        EXPECT_EQ(sim.value("long.Thrust"), sim.value("unit.Thrust"));
        // An X0 of length 2 doubles the force: the axis is not normalised.
        ExpectVector(longer.force, {2.0 * unit.force.x, 0, 0});
        ExpectVector(unit.force, {sim.value("unit.Thrust"), 0, 0});
    }
}

// ---- runs in the harness ----

// On a fixed body at sea level, a minute at lever 0 and then a minute at lever 1: both spools run
// faster and the thrust is larger at full lever; every state stays finite and the engine settles.
TEST_F(StationEngine, RunsFromIdleToFullLever)
{
    for (const char* type : {"turbofan", "turbojet"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(Element("fixed_body", "body", Setting("Mass", "1000")) + Element("variable", "lever") +
                                Element(type, "e", OnBody("body") + Input("ThrottleControl", "lever.Output")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = *sim.element<rigidbody>("body");
        const station_engine& e = *sim.element<station_engine>("e");
        float64 speeds[2][2] = {};
        float64 force[2] = {};
        float64 thrust[2] = {};
        for (int k = 0; k < 2; ++k)
        {
            // Lever 0, then 1. The second minute continues from the first minute's end state.
            sim.set("lever.Value", k);
            sim.run(60.0);
            for (int i = 0; i < sim.find("e")->ny; ++i)
                ASSERT_TRUE(std::isfinite(sim.state("e", i))) << i;
            for (int i = 0; i < 7; ++i)
                EXPECT_LT(std::fabs(sim.derivative("e", i)), 1e-3 * (1.0 + std::fabs(sim.state("e", i)))) << i;
            speeds[k][0] = sim.state("e", 0);
            speeds[k][1] = sim.state("e", 1);
            thrust[k] = e.thrust;
            // One further update at the settled state gives the force actually applied there.
            force[k] = zvvec3::Length(OneUpdate(sim, "e", body).force);
            std::printf("[ engine   ] %s at lever %d: NH %.1f NL %.1f thrust %.1f N force %.1f N\n", type, k,
                        speeds[k][0], speeds[k][1], thrust[k], force[k]);
        }
        // NH at full lever must exceed 1.5 times its idle value.
        EXPECT_GT(speeds[1][0], speeds[0][0] * 1.5);
        if (std::string(type) == "turbofan")
        {
            EXPECT_GT(speeds[1][1], speeds[0][1] * 1.5);
        }
        else
        {
            // The turbojet's NL derivative is always zero, so NL keeps its start value of 500.
            EXPECT_EQ(speeds[1][1], 500.0);
        }
        // The thrust ratio alone is checked here; the force ratio below also includes the scaling.
        EXPECT_GT(thrust[1], 5.0 * thrust[0]);
        EXPECT_GT(force[1], 5.0 * force[0]);
        EXPECT_GT(thrust[0], 0.0);
    }
}
}  // namespace station_turbofan_test
