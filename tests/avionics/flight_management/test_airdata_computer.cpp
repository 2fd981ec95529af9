// The air data computer in a model: speeds, temperatures and density from the pressures, the
// range tests of its inputs, the limit speeds and the overspeed flag, the pressure altitude, the
// two trend filters and the availability of its three sources.
#include "avionics/flight_management/computers/airdata_computer.h"
#include "foundation/zvmodule.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Named: the suite's files share translation units.
namespace airdata_computer_tests
{
using input_list = std::vector<std::pair<std::string, float64>>;

// Standard sea-level pressure in Pa. The computer falls back to it for a static pressure at or
// below 10, a total pressure at or below 1, and a pressure setting at or below 10; the tests apply
// the same rule when they build their expected values.
constexpr float64 kSeaLevel = 101325.0;
// The vane limit. A reading of exactly ±kQuarterPi, or any reading beyond it, is published as 0.
constexpr float64 kQuarterPi = 0.7853981633974483;

// Writes the value as text with "%.17g", which gives enough significant digits for any float64 to
// read back as the same value. Constants in a description therefore reach the computer bit for
// bit, and exact EXPECT_EQ comparisons stay meaningful.
std::string Number(float64 value)
{
    // 40 bytes leave room for a sign, 17 digits, the point and an exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// An air data computer named "adc" with the given inputs as constants.
std::string Computer(const input_list& inputs)
{
    // Each pair becomes a constant zvgetinput line inside the "adc" block. An empty list gives a
    // computer whose inputs are all unconnected.
    std::string text = "    <[airdata_computer][adc][0]\n";
    for (const auto& [name, value] : inputs)
        text += "        <[zvgetinput<double>][" + name + "][" + Number(value) + "]>\n";
    return text + "    >\n";
}

// Every output is addressed as "adc.<name>", since Computer always names the element "adc".
float64 Out(const simtest::simulation& sim, const std::string& output) { return sim.value("adc." + output); }

// The tolerance is relative to the expected value. When that value is 0, the tolerance is 0 and
// only an exact match passes.
void ExpectRelative(float64 actual, float64 expected, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-13) << what;
}

// The total pressure at which the computer sees the Mach number.
float64 TotalPressure(float64 static_pressure, float64 mach)
{
    // Multiplies the static pressure by zvatmosphere's total-pressure ratio, so the computer
    // should read back the given Mach number.
    return static_pressure * zvatmosphere::TotalPressureRatio(mach);
}

// A constant input in place of what the description gave.
void Set(const simtest::simulation& sim, zvgetinput<float64> airdata_computer::*input, float64 value)
{
    // Replaces an input on the loaded element, for changes between steps. A failed ASSERT_NE here
    // returns from Set only, and the calling test keeps running.
    airdata_computer* computer = sim.element<airdata_computer>("adc");
    ASSERT_NE(computer, nullptr);
    (computer->*input).SetConstant(value);
}

// The suite's tests need zvatmosphere's tables, so its module is initialised once before any of
// them run.
class AirdataComputer : public ::testing::Test
{
protected:
    // The standard atmosphere's tables, filled as at program start.
    static void SetUpTestSuite()
    {
        zvmodule* atmosphere = zvtest::FindModule("zvatmosphere");
        ASSERT_NE(atmosphere, nullptr);
        // Init is expected to return 0; the suite stops here otherwise.
        ASSERT_EQ(atmosphere->Init(), 0);
    }
};

TEST_F(AirdataComputer, UnconnectedInputsGiveTheSeaLevelStandard)
{
    simtest::simulation sim(Computer({}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Zero steps checks the values from placement, one step checks them after an update; both must
    // match.
    for (int steps : {0, 1})
    {
        SCOPED_TRACE(steps);
        sim.step(steps);
        for (const char* zero : {"OutputMachNumber", "OutputIndicatedAirspeed", "OutputCalibratedAirspeed",
                                 "OutputEquivalentAirspeed", "OutputTrueAirspeed", "OutputAngleOfAttack",
                                 "OutputSideSlipAngle", "OutputAltitude", "OutputAltitudeTrend",
                                 "OutputCalibratedAirspeedTrend", "OutputMaximumMachNumber", "OutputMaximumAirspeed",
                                 "OutputMachToSpeed"})
            EXPECT_EQ(Out(sim, zero), 0.0) << zero;
        EXPECT_EQ(Out(sim, "OutputTotalAirTemperature"), 288.15);
        ExpectRelative(Out(sim, "OutputStaticAirTemperature"), 288.15, "Ts");
        // The density expected from the default static pressure and total temperature.
        ExpectRelative(Out(sim, "OutputStaticDensity"), 101325 * 0.003483616551358959 / 288.15, "rho");
        ExpectRelative(Out(sim, "OutputSpeedOfSound"), std::sqrt(402.455316 * 288.15), "a");
        // With no positive Mach number, this output holds a fixed 340.29 rather than the ratio IAS
        // / Mach. The negative-Mach case below expects the same value.
        EXPECT_EQ(Out(sim, "OutputMachToIndicatedAirspeed"), 340.29);
        // The limits are unconnected: nothing is an overspeed.
        EXPECT_EQ(Out(sim, "OutputOverspeed"), 0.0);
        for (const char* available : {"OutputAvailable0", "OutputAvailable1", "OutputAvailable2"})
            EXPECT_EQ(Out(sim, available), 1.0) << available;
    }
    // Unconnected inputs read the sea-level standard pressure and temperature, which is where the
    // outputs above come from.
    EXPECT_EQ(sim.value("adc.InputStaticPressure"), kSeaLevel);
    EXPECT_EQ(sim.value("adc.InputTotalTemperature"), 288.15);
}

TEST_F(AirdataComputer, TwoPlainStatesTheFilteredAirspeedAndAltitude)
{
    simtest::simulation sim(Computer({{"InputTotalPressure", TotalPressure(kSeaLevel, 0.3)}}));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    airdata_computer* computer = sim.element<airdata_computer>("adc");
    ASSERT_NE(computer, nullptr);
    // The element is expected to report exactly these counts; the two states are the filters that
    // the trend test reads through sim.state.
    EXPECT_EQ(computer->ny, 2);
    EXPECT_EQ(computer->nz, 0);
    uint32 words[2] = {};
    // GetStateDescriptors returns how many words it wrote; both states carry the same descriptor.
    EXPECT_EQ(computer->GetStateDescriptors(words), 2);
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 0x20000u);
    const float64 states[2] = {12.5, 34.5};
    // Whatever SetContinuousState stores, GetContinuousState hands back unchanged, in the same
    // order.
    computer->SetContinuousState(0.0, states);
    float64 read[2] = {};
    computer->GetContinuousState(read);
    EXPECT_EQ(read[0], 12.5);
    EXPECT_EQ(read[1], 34.5);
}

TEST_F(AirdataComputer, PressuresGiveTheMachNumberAndTheAirspeeds)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        const char* what;
        float64 ps, pt;
        // A NaN in this column marks the case where the total pressure is below the static
        // pressure.
        float64 mach;  // NaN: below 0, with IAS below 0 and CAS 0
    } cases[] = {
        {"Mach 0.5 at sea level", kSeaLevel, TotalPressure(kSeaLevel, 0.5), 0.5},
        {"Mach 0.8 aloft", 23842.0, TotalPressure(23842.0, 0.8), 0.8},
        {"static pressure of 10 is replaced", 10.0, TotalPressure(kSeaLevel, 0.5), 0.5},
        {"static pressure at and below 0 too", -5.0, kSeaLevel, 0.0},
        {"total pressure of 1 is replaced", kSeaLevel, 1.0, 0.0},
        {"total pressure below the static", kSeaLevel, 90000.0, nan},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Computer({{"InputStaticPressure", c.ps}, {"InputTotalPressure", c.pt}}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // The fallback for out-of-range pressures. For example, ps -5 becomes kSeaLevel; with pt
        // at kSeaLevel the impact pressure is 0, so Mach is 0.
        const float64 ps = c.ps > 10.0 ? c.ps : kSeaLevel;
        const float64 pt = c.pt > 1.0 ? c.pt : kSeaLevel;
        const float64 mach = Out(sim, "OutputMachNumber");
        const float64 ias = Out(sim, "OutputIndicatedAirspeed");
        // A negative impact pressure gives a negative Mach number and a signed negative IAS, while
        // CAS is clamped to 0.
        if (std::isnan(c.mach))
        {
            EXPECT_LT(mach, 0.0);
            ExpectRelative(ias, -std::sqrt(1.6326530612244896 * (ps - pt)), "IAS");
            EXPECT_EQ(Out(sim, "OutputCalibratedAirspeed"), 0.0);
            EXPECT_EQ(Out(sim, "OutputMachToIndicatedAirspeed"), 340.29);
            continue;
        }
        EXPECT_NEAR(mach, c.mach, 1e-12);
        // IAS is the square root of the impact pressure, scaled by a fixed constant.
        ExpectRelative(ias, std::sqrt(1.6326530612244896 * (pt - ps)), "IAS");
        // The calibrated airspeed: the Mach number the same impact pressure gives at sea level,
        // times the sea-level speed of sound of the formula, sqrt(C k).
        const float64 sea_level_mach = std::sqrt(
            4.975124378109454 * (std::pow((pt - ps) / kSeaLevel + 1.0, 0.28673323823109836) - 1.0));
        ExpectRelative(Out(sim, "OutputCalibratedAirspeed"), sea_level_mach * std::sqrt(576942.4307036249 * 0.201),
                       "CAS");
        // EAS is Mach times 340.29, scaled by the square root of the pressure ratio.
        ExpectRelative(Out(sim, "OutputEquivalentAirspeed"), std::sqrt(ps / kSeaLevel) * mach * 340.29, "EAS");
        const float64 ts = Out(sim, "OutputStaticAirTemperature");
        // The total temperature is the unconnected default of 288.15; the static temperature is
        // derived from it with the 0.201 Mach term.
        ExpectRelative(ts, 288.15 / (1.0 + 0.201 * mach * mach), "Ts");
        ExpectRelative(Out(sim, "OutputTrueAirspeed"), std::sqrt(402.455316 * ts) * mach, "TAS");
        // At Mach 0 the ratio would divide by zero, so the output is checked only for positive
        // Mach.
        if (mach > 0.0)
            ExpectRelative(Out(sim, "OutputMachToIndicatedAirspeed"), ias / mach, "IAS per Mach");
    }
}
TEST_F(AirdataComputer, VaneAnglesFromAQuarterTurnOnReadZero)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    // The largest double below kQuarterPi. It is still published, which shows the limit itself is
    // excluded.
    const float64 just_inside = std::nextafter(kQuarterPi, 0.0);
    const struct
    {
        float64 vane, published;
    } cases[] = {
        {0.7, 0.7}, {-0.7, -0.7}, {kQuarterPi, 0.0}, {-kQuarterPi, 0.0}, {just_inside, just_inside}, {2.0, 0.0},
        {nan, 0.0},
    };
    // The cases cover both signs, exactly at the limit, just inside it, beyond it, and NaN; the
    // last three out-of-range kinds all publish 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vane);
        simtest::simulation sim(Computer({}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Set(sim, &airdata_computer::InputAngleOfAttack, c.vane);
        // Side slip gets the negated vane, so both inputs are tested with opposite signs in the
        // same run.
        Set(sim, &airdata_computer::InputSideSlipAngle, -c.vane);
        sim.step();
        EXPECT_EQ(Out(sim, "OutputAngleOfAttack"), c.published);
        EXPECT_EQ(Out(sim, "OutputSideSlipAngle"), c.published == 0.0 ? 0.0 : -c.published);
    }
}

TEST_F(AirdataComputer, OverspeedBeyondEitherLimitWithItsMargin)
{
    // A static pressure of 30000 Pa, used to reach the Mach limit at a modest airspeed.
    const float64 aloft = 30000.0;
    const struct
    {
        const char* what;
        float64 ps, pt, vmo, mmo;
        bool overspeed;
    } cases[] = {
        {"IAS 182 below Vmo and its margin", kSeaLevel, kSeaLevel + 182.0 * 182.0 / 1.6326530612244896, 180, 0.82,
         false},
        {"IAS 182.1 above", kSeaLevel, kSeaLevel + 182.1 * 182.1 / 1.6326530612244896, 180, 0.82, true},
        {"Mach 0.825 within Mmo and its margin", aloft, TotalPressure(aloft, 0.825), 180, 0.82, false},
        {"Mach 0.827 beyond", aloft, TotalPressure(aloft, 0.827), 180, 0.82, true},
        // A limit of 0 (unconnected) limits nothing; the other one still does.
        {"both limits 0", kSeaLevel, TotalPressure(kSeaLevel, 0.5), 0, 0, false},
        {"Vmo alone", kSeaLevel, kSeaLevel + 182.1 * 182.1 / 1.6326530612244896, 180, 0, true},
        {"Mmo alone", aloft, TotalPressure(aloft, 0.827), 0, 0.82, true},
        {"negative limits", aloft, TotalPressure(aloft, 0.9), -1, -1, false},
    };
    // From the cases, the margin above Vmo 180 lies between 2 (182, no flag) and 2.1 (182.1,
    // flag). Above Mmo 0.82 it lies between 0.005 and 0.007.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Computer({{"InputStaticPressure", c.ps},
                                          {"InputTotalPressure", c.pt},
                                          {"InputMaximumAirspeed", c.vmo},
                                          {"InputMaximumMachNumber", c.mmo}}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // On failure, prints the IAS and Mach number the flag was decided on.
        EXPECT_EQ(Out(sim, "OutputOverspeed"), c.overspeed ? 1.0 : 0.0)
            << Out(sim, "OutputIndicatedAirspeed") << " " << Out(sim, "OutputMachNumber");
    }
}

// The Mach number of Vmo and the airspeed of Mmo at the present static pressure, and the airspeed
// of any Mach number on demand, are the values the computer itself reads at that Mach number.
TEST_F(AirdataComputer, LimitsAndMachToSpeedMatchTheComputersOwnReading)
{
    // Repeated at two static pressures, because the limit conversions depend on it.
    for (const float64 ps : {kSeaLevel, 30000.0})
    {
        SCOPED_TRACE(ps);
        simtest::simulation sim(Computer(
            {{"InputStaticPressure", ps}, {"InputMaximumAirspeed", 180.0}, {"InputMaximumMachNumber", 0.82}}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        const float64 mach_of_vmo = Out(sim, "OutputMaximumMachNumber");
        const float64 speed_of_mmo = Out(sim, "OutputMaximumAirspeed");
        // The output is read straight after Set, with no further step.
        Set(sim, &airdata_computer::InputMachToSpeed, 0.82);
        EXPECT_EQ(Out(sim, "OutputMachToSpeed"), speed_of_mmo);

        // Drives the total pressure to each limit's Mach number and checks that the computer reads
        // the matching limit speed.
        for (const auto& [mach, speed] : {std::pair{mach_of_vmo, 180.0}, std::pair{0.82, speed_of_mmo}})
        {
            Set(sim, &airdata_computer::InputTotalPressure, TotalPressure(ps, mach));
            sim.step();
            EXPECT_NEAR(Out(sim, "OutputMachNumber"), mach, 1e-12);
            EXPECT_NEAR(Out(sim, "OutputCalibratedAirspeed"), speed, 1e-9);
        }
    }
    // Only InputMachToSpeed is connected here, at the default static pressure, and it is read
    // before any step; Mach 0.5 is expected near 170.3.
    simtest::simulation sea_level(Computer({{"InputMachToSpeed", 0.5}}));
    ASSERT_TRUE(sea_level.loaded()) << sea_level.log();
    EXPECT_NEAR(Out(sea_level, "OutputMachToSpeed"), 170.3, 0.05);
}

TEST_F(AirdataComputer, AltitudeIsThePressureAltitudeAboveTheSetting)
{
    const struct
    {
        float64 altitude, setting, published;
    } cases[] = {
        {3000.0, kSeaLevel, 3000.0},
        {0.0, kSeaLevel, 0.0},
        {1234.5, 99000.0, 1234.5},
        {-150.0, 103000.0, -150.0},  // below the setting's level
        {11000.0, 10.0, 11000.0},    // a setting of 10 Pa or less is the standard one
        {30000.0, -1.0, 30000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.altitude);
        // The same fallback as the computer's: a setting at or below 10 Pa counts as kSeaLevel.
        const float64 setting = c.setting > 10.0 ? c.setting : kSeaLevel;
        // Scales the table's pressure by setting / kSeaLevel, so the altitude above the setting
        // equals the table altitude. For example, setting 99000 gives ps = P(1234.5) · 99000 /
        // 101325.
        const float64 ps = zvatmosphere::PressureAtAltitude(c.altitude) * setting / kSeaLevel;
        simtest::simulation sim(Computer({{"InputStaticPressure", ps}, {"InputPressureSetting", c.setting}}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Placement has already computed the altitude, before any step.
        EXPECT_NEAR(Out(sim, "OutputAltitude"), c.published, 1e-6);
        sim.step(10);
        EXPECT_NEAR(Out(sim, "OutputAltitude"), c.published, 1e-6);
        // Holding the pressure constant for ten steps leaves the trend at 0.
        EXPECT_EQ(Out(sim, "OutputAltitudeTrend"), 0.0);
    }
    // Beyond the top of the table the altitude stays at the top.
    EXPECT_EQ(airdata_computer::PressureAltitude(0.001), 32752.0);
    EXPECT_EQ(airdata_computer::PressureAltitude(kSeaLevel), 0.0);
}

// Each trend follows a first-order lag of 0.1 s and publishes ten times the lag; a change larger
// than its jump (50 knots, 50 feet) restarts the filter on the new value, with trend 0.
TEST_F(AirdataComputer, TrendFiltersFollowAndRestartAfterAJump)
{
    const float64 start_cas = 100.0;
    const struct
    {
        const char* what;
        float64 cas_change, altitude_change;
        bool restarted;
    } cases[] = {
        {"small changes", 20.0, 10.0, false},
        {"jumps", 25.8, 16.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The static pressure sets the altitude, the impact pressure the calibrated airspeed.
        const auto total_pressure = [](float64 ps, float64 cas) {
            const float64 sea_level_mach = cas / std::sqrt(576942.4307036249 * 0.201);
            return ps + kSeaLevel * (zvatmosphere::TotalPressureRatio(sea_level_mach) - 1.0);
        };
        const float64 ps0 = zvatmosphere::PressureAtAltitude(1000.0);
        const float64 ps1 = zvatmosphere::PressureAtAltitude(1000.0 + c.altitude_change);
        simtest::simulation sim(
            Computer({{"InputStaticPressure", ps0}, {"InputTotalPressure", total_pressure(ps0, start_cas)}}));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Placement started both filters on their values.
        const float64 cas0 = Out(sim, "OutputCalibratedAirspeed");
        EXPECT_NEAR(cas0, start_cas, 1e-9);
        // State 0 is the airspeed filter and state 1 the altitude filter; after placement each
        // equals its measured value.
        EXPECT_EQ(sim.state("adc", 0), cas0);
        EXPECT_EQ(sim.state("adc", 1), Out(sim, "OutputAltitude"));
        // The five 2 ms steps bring the time to 10 ms, which the decay check below relies on.
        sim.step(5);
        EXPECT_EQ(Out(sim, "OutputCalibratedAirspeedTrend"), 0.0);
        EXPECT_EQ(Out(sim, "OutputAltitudeTrend"), 0.0);

        Set(sim, &airdata_computer::InputStaticPressure, ps1);
        Set(sim, &airdata_computer::InputTotalPressure, total_pressure(ps1, start_cas + c.cas_change));
        sim.step();
        const float64 cas = Out(sim, "OutputCalibratedAirspeed");
        const float64 altitude = Out(sim, "OutputAltitude");
        EXPECT_NEAR(cas, start_cas + c.cas_change, 1e-9);
        EXPECT_NEAR(altitude, 1000.0 + c.altitude_change, 1e-6);
        // A restart sets each filter to its new value, and its trend stays 0 on this step and the
        // next.
        if (c.restarted)
        {
            EXPECT_EQ(sim.state("adc", 0), cas);
            EXPECT_EQ(sim.state("adc", 1), altitude);
            EXPECT_EQ(Out(sim, "OutputCalibratedAirspeedTrend"), 0.0);
            EXPECT_EQ(Out(sim, "OutputAltitudeTrend"), 0.0);
            sim.step();
            EXPECT_EQ(Out(sim, "OutputCalibratedAirspeedTrend"), 0.0);
            EXPECT_EQ(Out(sim, "OutputAltitudeTrend"), 0.0);
            continue;
        }
        // One step of 2 ms of the lag: the filters moved 1 - e^-0.02 of the way.
        const float64 lag = std::exp(-0.02);
        EXPECT_NEAR(sim.state("adc", 0), cas - c.cas_change * lag, 1e-6);
        EXPECT_NEAR(sim.state("adc", 1), altitude - c.altitude_change * lag, 1e-6);
        // The trend is the lag (filtered minus measured) times ten, from the step's last stage.
        EXPECT_NEAR(Out(sim, "OutputCalibratedAirspeedTrend"), -10.0 * c.cas_change * lag, 0.01 * c.cas_change);
        EXPECT_NEAR(Out(sim, "OutputAltitudeTrend"), -10.0 * c.altitude_change * lag, 0.01 * c.altitude_change);
        // The derivative is (measured − filtered) / 0.1, which is exactly the negated trend.
        EXPECT_EQ(sim.derivative("adc", 0), -Out(sim, "OutputCalibratedAirspeedTrend"));
        EXPECT_EQ(sim.derivative("adc", 1), -Out(sim, "OutputAltitudeTrend"));
        // One second is about ten time constants, so both filters should settle within 1e-3 of the
        // measured values.
        sim.run(1.0);
        // The lag started with the step at 10 ms.
        const float64 decay = std::exp(-10.0 * (sim.time() - 0.010));
        EXPECT_NEAR(Out(sim, "OutputCalibratedAirspeedTrend"), -10.0 * c.cas_change * decay, 1e-4);
        EXPECT_NEAR(sim.state("adc", 0), cas, 1e-3);
        EXPECT_NEAR(sim.state("adc", 1), altitude, 1e-3);
    }
}

TEST_F(AirdataComputer, ASourceIsAvailableWhenPoweredAndNotSwitchedOff)
{
    const struct
    {
        float64 enable, selected_off, available;
    } cases[] = {
        {1.0, 0.0, 1.0}, {0.5, 0.0, 0.0}, {1.0, 0.5, 0.0}, {0.51, 0.49, 1.0}, {0.0, 1.0, 0.0},
    };
    const float64 pt = TotalPressure(kSeaLevel, 0.5);
    // A run with default sources gives the outputs that every source case must reproduce.
    simtest::simulation reference(Computer({{"InputTotalPressure", pt}}));
    ASSERT_TRUE(reference.loaded()) << reference.log();
    reference.step();
    // Each source is varied on its own. From the cases, a source is available only when Enable is
    // above 0.5 and SelectedOff is below 0.5.
    for (int source = 0; source < 3; ++source)
        for (const auto& c : cases)
        {
            // Number writes the exact inputs into the trace, so cases such as 0.51 and 0.49 stay
            // distinguishable.
            SCOPED_TRACE(std::to_string(source) + " " + Number(c.enable) + " " + Number(c.selected_off));
            const std::string n = std::to_string(source);
            simtest::simulation sim(Computer({{"InputTotalPressure", pt},
                                              {"InputEnable" + n, c.enable},
                                              {"InputSelectedOff" + n, c.selected_off}}));
            ASSERT_TRUE(sim.loaded()) << sim.log();
            sim.step();
            // Changing one source must leave the other two available.
            for (int other = 0; other < 3; ++other)
                EXPECT_EQ(Out(sim, "OutputAvailable" + std::to_string(other)), other == source ? c.available : 1.0);
            // The computation runs whatever the sources say.
            for (const char* output : {"OutputMachNumber", "OutputCalibratedAirspeed", "OutputStaticDensity"})
                EXPECT_EQ(Out(sim, output), Out(reference, output)) << output;
        }
}
}  // namespace airdata_computer_tests
