// The A320 fly-by-wire element in the harness and through its element interface: its defaults,
// the sensing of stick, air data and attitude, the rules that bound its states when they are set,
// their rates (surfaces, law weights, timers, lags, flare memory), the discrete states, the
// ground or flight start of a refresh and its output getters.
#include "avionics/flight_control/fly_by_wire_a320.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "tests/avionics/cockpit/instrument_descriptions.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fly_by_wire_a320_test
{
using fbw = fly_by_wire_a320;
using instrument_text::Airframe;
using instrument_text::Block;
using instrument_text::Body;
using instrument_text::Input;

// Buffers are pre-filled with this NaN so that any slot a getter leaves unwritten stays NaN. An
// EXPECT_EQ against a number then fails, because NaN compares unequal to everything.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// Constants checks that this literal equals SurfaceRateLimit[2] exactly, so the rate-limited
// surface tests below can compare against it with EXPECT_EQ.
constexpr float64 kRate = 1.3962634015954636;  // 80 deg/s

// These are the output property names. Each one is read through the harness as "fbw." plus the
// name, and the defaults test requires every one of them to be finite.
const char* const kOutputs[] = {
    "OutputElevator", "OutputAileron", "OutputRudder", "OutputGroundMode", "OutputAutopilotEnabled",
    "OutputYawDamperEnabled", "OutputSpoiler1Enabled", "OutputSpoiler2Enabled", "OutputSpoiler3Enabled",
    "OutputSpoiler4Enabled", "OutputSpoiler5Enabled", "OutputRudderTravelLimit", "OutputAileronLeftEnabled",
    "OutputAileronRightEnabled", "OutputPitchProtectionAvailable", "OutputBankProtectionAvailable",
    "OutputHighSpeedProtectionAvailable", "OutputHighAngleOfAttackProtectionAvailable",
    "OutputUseManPitchTrimRedFlag", "OutputUseManPitchTrimAmberFlag", "OutputMaximumPitch", "OutputMinimumPitch",
    "OutputMaximumBank", "OutputCStar", "OutputCStarCommand", "OutputRollRate", "OutputRollCommandMean",
    "OutputModelRollRate", "OutputModelBankAngle"};

// The computer on a 1 kg body; settings are property lines of the computer.
std::string Model(const std::string& settings = "", const std::string& body_settings = "")
{
    // The block is always named "fbw". Every harness lookup in this file (element, state, value,
    // discrete) uses that name.
    return Airframe(body_settings) + Block("fly_by_wire_a320", "fbw", Body() + settings);
}

// In the air unless the settings say otherwise: a refresh then starts in the flight modes.
std::string Airborne(const std::string& settings = "")
{
    // A radar height of 1000 is well above the 6.096 at which RefreshStartsOnTheGroundOrInTheAir
    // switches to a flight start. Any extra settings are appended after the radar height input.
    return Model(Input("InputRadarHeight", "1000") + settings);
}

// Wraps one harness simulation and gives typed access to the "fbw" element and to its continuous
// and discrete state arrays through the element interface.
struct computer
{
    // The altitude goes to the harness options and is separate from the element's
    // InputRadarHeight, which is what decides the ground or flight start.
    explicit computer(const std::string& text, float64 altitude = 1000.0)
    {
        simtest::options settings;
        settings.altitude = altitude;
        sim = std::make_unique<simtest::simulation>(text, settings);
    }

    // Lets a test write c->step(), c->value(...) and so on directly on the simulation.
    simtest::simulation* operator->() { return sim.get(); }
    // The element is looked up by name on every call, so each test reaches the same element that
    // the harness steps.
    fbw& e() const { return *sim->element<fbw>("fbw"); }

    // The element's states with some of them replaced, set through the interface.
    void SetStates(const std::vector<std::pair<int32, float64>>& values)
    {
        // All states are read first so that the ones not listed keep their current values. Writing
        // back through SetContinuousState applies the element's bounding rules, which is why tests
        // read the fields afterwards to see what was actually stored.
        std::array<float64, fbw::kStateCount> y{};
        e().GetContinuousState(y.data());
        for (const auto& [index, value] : values)
            y[size_t(index)] = value;
        e().SetContinuousState(sim->time(), y.data());
    }
    // The derivatives are taken at the element's current states and at the fields it holds now.
    // Nothing is updated first, so fields a test sets directly feed straight into the rates.
    std::array<float64, fbw::kStateCount> Derivatives()
    {
        std::array<float64, fbw::kStateCount> y{};
        std::array<float64, fbw::kStateCount> d{};
        e().GetContinuousState(y.data());
        // Any derivative that GetDerivatives does not write stays NaN here and fails an equality
        // check.
        d.fill(kNaN);
        e().GetDerivatives(sim->time(), y.data(), d.data());
        return d;
    }
    // Returns the discrete states: the overall, pitch, roll and yaw laws and the flags that follow
    // them, kDiscreteCount entries pre-filled with NaN.
    std::vector<float64> Laws() const
    {
        std::vector<float64> z(fbw::kDiscreteCount, kNaN);
        e().GetDiscreteState(z.data());
        return z;
    }

    std::unique_ptr<simtest::simulation> sim;
};

// ---- defaults ----

TEST(FlyByWireA320, WithNothingConnectedItIsInNormalLawWithEveryOutputFinite)
{
    // Only the element block is given, with no airframe settings and no radar height input, so
    // every input falls back to its default.
    computer c(Block("fly_by_wire_a320", "fbw"));
    ASSERT_TRUE(c->loaded()) << c->log();
    EXPECT_EQ(c->log().find("ERROR"), std::string::npos) << c->log();
    // No radio height: the refresh starts on the ground, in normal law.
    EXPECT_EQ(c.Laws(), (std::vector<float64>{0, 2, 1, 1, 0, 0, 0}));
    // Fifty steps with nothing connected must leave the overall law at 0 and the sensed stick and
    // air data at zero.
    c->step(50);
    EXPECT_EQ(c->discrete("fbw", 0), 0.0);
    EXPECT_EQ(c.e().StickPitch, 0.0);
    EXPECT_EQ(c.e().Speed, 0.0);
    EXPECT_EQ(c.e().AngleOfAttack, 0.0);
    EXPECT_EQ(c.e().IndicatedAirspeed, 0.0);
    for (const char* output : kOutputs)
        EXPECT_TRUE(std::isfinite(c->value(std::string("fbw.") + output))) << output;
    for (int i = 0; i < fbw::kStateCount; ++i)
        EXPECT_TRUE(std::isfinite(c->state("fbw", i))) << i;
    // Every availability input is a constant 1, which counts as connected.
    EXPECT_FALSE(c.e().InputAvailableTHSNotYammed.IsUnconnected());
    // The throttle has no default, so unlike the availability inputs it reports unconnected.
    EXPECT_TRUE(c.e().InputThrottle0.IsUnconnected());
    for (const char* output : {"OutputSpoiler1Enabled", "OutputSpoiler2Enabled", "OutputSpoiler3Enabled",
                               "OutputSpoiler4Enabled", "OutputSpoiler5Enabled", "OutputPitchProtectionAvailable"})
        EXPECT_EQ(c->value(std::string("fbw.") + output), 1.0) << output;
    // Per Constants, these are 30 degrees (MaximumPitchHighSpeed), -15 degrees (MinimumPitch) and
    // 67 degrees (MaximumBank).
    EXPECT_EQ(c->value("fbw.OutputMaximumPitch"), 0.5235987755982988);
    EXPECT_EQ(c->value("fbw.OutputMinimumPitch"), -0.2617993877991494);
    EXPECT_EQ(c->value("fbw.OutputMaximumBank"), 1.1693705988362009);
    // Per Constants, these are 33 degrees (NeutralBank), -15 degrees (TrimLowerLimitNormal) and 4
    // degrees (TrimUpperLimitNormal): the unprotected values.
    EXPECT_EQ(c.e().NeutralBankNow, 0.5759586531581288);
    EXPECT_EQ(c.e().TrimLowerLimit, -0.2617993877991494);
    EXPECT_EQ(c.e().TrimUpperLimit, 0.06981317007977318);
}

// Reads the defaults of a default-constructed element outside any harness. Each listed input must
// report connected and return its constant.
TEST(FlyByWireA320, InputDefaults)
{
    const fbw e;
    const struct
    {
        // A reference, so Get reads the element's own input member and not a copy.
        const zvgetinput<float64>& input;
        float64 value;
    } cases[] = {
        {e.InputAvailableELAC1, 1.0},
        {e.InputAvailableHydraulicsYellow, 1.0},
        {e.InputAvailableRadarAltimeter2, 1.0},
        {e.InputAccelerationPilot, 0.0},
        {e.InputVelocityLowSpeed, 61.733333333333334},
        {e.InputVelocityMaximumOperating, 174.91111111111113},
        {e.InputAngleOfAttackProtection, 0.17},
        {e.InputAngleOfAttackLimit, 0.22},
        {e.InputAngleOfAttackFloor, 0.22},
        {e.InputNotEmergencyElectricsFromRat, 1.0},
        {e.InputAvailableYawDamper, 1.0},
        {e.InputGear, 0.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.input.IsUnconnected());
        EXPECT_EQ(c.input.Get(), c.value);
    }
}

// Each value is checked within a relative 1e-15 of its expression in degrees, g or knots-per-metre
// conversions. The two exact checks after the loop pin the literals other tests use.
TEST(FlyByWireA320, Constants)
{
    const struct
    {
        float64 value;
        float64 expected;
    } cases[] = {
        {fbw::MaximumPitchRate, 0.55},
        {fbw::MaximumRollRate, 15 * fbw::kDegree},
        {fbw::MaximumRollAcceleration, 20 * fbw::kDegree},
        {fbw::NeutralBank, 33 * fbw::kDegree},
        {fbw::NeutralBankProtected, 0.0},
        {fbw::MaximumBank, 67 * fbw::kDegree},
        {fbw::ReducedMaximumBank, 45 * fbw::kDegree},
        {fbw::BankLimitMargin, 5 * fbw::kDegree},
        {fbw::MaximumPitchHighSpeed, 30 * fbw::kDegree},
        {fbw::MaximumPitchLowSpeed, 25 * fbw::kDegree},
        {fbw::MaximumPitchFullFlaps, 20 * fbw::kDegree},
        {fbw::MinimumPitch, -15 * fbw::kDegree},
        {fbw::PitchLimitMargin, 5 * fbw::kDegree},
        {fbw::MaximumLoadClean, 2.5 * 9.81},
        {fbw::MinimumLoadClean, -2 * 9.81},
        {fbw::MaximumLoadSlats, 2 * 9.81},
        {fbw::MinimumLoadSlats, -9.81},
        {fbw::HighSpeedMarginLow, 6 * 1852.0 / 3600.0},
        {fbw::HighSpeedMarginHigh, 15 * 1852.0 / 3600.0},
        {fbw::FlarePitchTarget, -2 * fbw::kDegree},
        {fbw::FlareTime, 8.0},
        {fbw::SurfaceRateLimit[0], 80 * fbw::kDegree},
        {fbw::SurfaceRateLimit[1], 80 * fbw::kDegree},
        {fbw::SurfaceRateLimit[2], 80 * fbw::kDegree},
        {fbw::StickExitThreshold, 16.0 / 30.0},
        {fbw::StickPushThreshold, 1.0 / 30.0},
        {fbw::TrimUpperLimitNormal, 4 * fbw::kDegree},
        {fbw::TrimLowerLimitNormal, -15 * fbw::kDegree},
        {fbw::TrimUpperLimitAlphaProtection, 3.5 * fbw::kDegree},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_NEAR(cases[i].value, cases[i].expected, 1e-15 * std::fabs(cases[i].expected)) << i;
    EXPECT_EQ(fbw::MaximumRollRate, 0.2617993877991494);
    EXPECT_EQ(fbw::SurfaceRateLimit[2], kRate);
}

// ---- sensing ----

TEST(FlyByWireA320, SticksAndPedalsBelowAThousandthReadZero)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    const struct
    {
        float64 input, sensed;
    } cases[] = {{0.0009, 0.0}, {0.001, 0.001}, {-0.0009, 0.0}, {-0.001, -0.001}, {0.6, 0.6}, {-1.2, -1.2}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.input);
        c.e().InputElevator.SetConstant(k.input);
        c.e().InputAileron.SetConstant(k.input);
        c.e().InputRudder.SetConstant(k.input);
        // One step runs the element's update, which senses the constant inputs into StickPitch,
        // StickRoll and Pedals.
        c->step();
        EXPECT_EQ(c.e().StickPitch, k.sensed);
        EXPECT_EQ(c.e().StickRoll, k.sensed);
        EXPECT_EQ(c.e().Pedals, k.sensed);
    }
}

TEST(FlyByWireA320, SensesItsInputs)
{
    // Each input gets a distinct value so that a sensed field wired to the wrong input would show
    // up.
    computer c(Airborne(Input("InputAccelerationPilot", "9.5") + Input("InputIndicatedAirspeed", "120") +
                        Input("InputTrueAirspeed", "130") + Input("InputVelocityLowSpeed", "70") +
                        Input("InputVelocityMaximumOperating", "180") + Input("InputAngleOfAttack", "0.05") +
                        Input("InputAngleOfAttackLimit", "0.3") + Input("InputAngleOfAttackFloor", "0.25") +
                        Input("InputAngleOfAttackProtection", "0.2") + Input("InputSideSlipAngle", "0.01") +
                        Input("InputFlaps", "0.3") + Input("InputSlats", "0.2") +
                        Input("InputHorizontalStabilizer", "-0.04") + Input("InputGear", "0.6") +
                        Input("InputAutopilotActive", "1") + Input("InputAutopilotFade", "0.3")));
    ASSERT_TRUE(c->loaded()) << c->log();
    // Update(0.0) senses the inputs at once, without stepping the harness.
    c.e().Update(0.0);
    const fbw& e = c.e();
    EXPECT_EQ(e.PilotAcceleration, 9.5);
    EXPECT_EQ(e.IndicatedAirspeed, 120.0);
    EXPECT_EQ(e.TrueAirspeed, 130.0);
    EXPECT_EQ(e.LowestSelectableSpeed, 70.0);
    EXPECT_EQ(e.MaximumOperatingSpeed, 180.0);
    EXPECT_EQ(e.AngleOfAttack, 0.05);
    EXPECT_EQ(e.AlphaMax, 0.3);
    EXPECT_EQ(e.AlphaFloor, 0.25);
    EXPECT_EQ(e.AlphaProt, 0.2);
    EXPECT_EQ(e.SideSlipAngle, 0.01);
    EXPECT_EQ(e.Flaps, 0.3);
    EXPECT_EQ(e.Slats, 0.2);
    EXPECT_EQ(e.Stabilizer, -0.04);
    // A gear input of 0.6 reads as down. The radar height of 1000 comes from Airborne.
    EXPECT_TRUE(e.GearDown);
    EXPECT_FALSE(e.OnGround);
    EXPECT_EQ(e.RadarHeight, 1000.0);
    EXPECT_EQ(e.AutopilotActive, 1.0);
    EXPECT_EQ(e.AutopilotBlend, 0.3);
    // The refresh started the airspeed lag on the airspeed: no trend.
    EXPECT_EQ(e.SpeedTrend, 0.0);
    // The trend is airspeed minus its lag. Here 120 - 110 = 10.
    c.SetStates({{fbw::kIndicatedAirspeedLag, 110.0}});
    c.e().Update(0.0);
    EXPECT_EQ(e.SpeedTrend, 10.0);

    // The blend is the smaller of the two; on the ground above a half.
    const struct
    {
        float64 active, fade, ground, blend;
        bool on_ground;
    } cases[] = {{0.2, 1.0, 0.5, 0.2, false}, {1.0, 0.7, 0.51, 0.7, true}, {0.0, 0.5, 1.0, 0.0, true}};
    for (const auto& k : cases)
    {
        c.e().InputAutopilotActive.SetConstant(k.active);
        c.e().InputAutopilotFade.SetConstant(k.fade);
        c.e().InputGround.SetConstant(k.ground);
        c.e().Update(0.0);
        EXPECT_EQ(e.AutopilotBlend, k.blend);
        EXPECT_EQ(e.OnGround, k.on_ground);
    }
}

// Attitudes and rates of a body turned by a pitch and then a bank about its nose, and spinning about
// its own axes; a bank past 90 degrees is measured from the other side.
TEST(FlyByWireA320, SensesAttitudeAndRatesOfTheBody)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    ASSERT_NE(e.Body, nullptr);
    rigidbody& body = *e.Body;
    const zvvector3d up = c->world().GetUpVector();
    // The body's first rotation row serves as the level reference "north". The frames built below
    // are orthonormal only if that row is perpendicular to up.
    const zvvector3d north{body.rotation.m[0], body.rotation.m[1], body.rotation.m[2]};
    // Up × north gives the left-hand direction when the nose points north.
    const zvvector3d west = zvvec3::Cross(up, north);
    // Returns ka·a + kb·b, the linear combination that rotates one pair of unit axes into another.
    const auto along = [](const zvvector3d& a, float64 ka, const zvvector3d& b, float64 kb) {
        return zvvec3::Add(zvvec3::Scale(a, ka), zvvec3::Scale(b, kb));
    };

    const struct
    {
        float64 pitch, bank;
        float64 p, q, r;
        float64 sensed_bank;
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {0.2, 0.3, 0.1, -0.05, 0.02, 0.3},
        {-0.1, -0.5, -0.2, 0.04, -0.03, -0.5},
        {0.3, 2.5, 0.05, 0.1, 0.2, 2.5},
        {0.3, -2.8, 0.0, 0.1, 0.0, 2 * zvmath::kPi - 2.8},
        {-1.2, 1.0, 0.3, 0.2, 0.1, 1.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.pitch) + " " + std::to_string(k.bank));
        // The pitch turns forward and top within the north–up plane. The bank then turns west and
        // top about the pitched forward axis.
        const zvvector3d forward = along(north, std::cos(k.pitch), up, std::sin(k.pitch));
        const zvvector3d top = along(north, -std::sin(k.pitch), up, std::cos(k.pitch));
        const zvvector3d left = along(west, std::cos(k.bank), top, std::sin(k.bank));
        const zvvector3d body_up = along(west, -std::sin(k.bank), top, std::cos(k.bank));
        // The rotation rows are the body's forward, left and up axes in world coordinates, so p, q
        // and r are rates about forward, left and up.
        body.rotation = {{forward.x, forward.y, forward.z, left.x, left.y, left.z, body_up.x, body_up.y, body_up.z}};
        // The world angular velocity is built from the body rates, so the sensed RollRate,
        // PitchRate and YawRate must return p, q and r.
        body.angular_velocity = zvvec3::Add(along(forward, k.p, left, k.q), zvvec3::Scale(body_up, k.r));
        // A velocity of (3, 4, 0) has magnitude 5, the expected Speed.
        body.velocity = {3.0, 4.0, 0.0};
        e.Update(0.0);
        const auto near = [](float64 value, float64 expected) {
            EXPECT_NEAR(value, expected, 1e-13 * (1.0 + std::fabs(expected)));
        };
        near(e.Pitch, k.pitch);
        near(e.Bank, k.sensed_bank);
        near(e.RollRate, k.p);
        near(e.PitchRate, k.q);
        near(e.YawRate, k.r);
        // These are the Euler kinematics for this frame: the attitude rates are derived from the
        // body rates and the current bank and pitch.
        near(e.PitchAttitudeRate, k.q * std::cos(k.bank) - k.r * std::sin(k.bank));
        near(e.BankRate, k.p + std::tan(k.pitch) * (k.r * std::cos(k.bank) + k.q * std::sin(k.bank)));
        // The published roll rate is the Euler bank rate, not the body rate p.
        near(c->value("fbw.OutputRollRate"), e.BankRate);
        EXPECT_EQ(e.Speed, 5.0);
    }

    // Nose straight up, a rounding past 1 in the sine: a right angle, no bank, all finite.
    const zvvector3d beyond = zvvec3::Scale(up, 1.0000000000000002);
    // Forward lies along up, scaled just past unit length. Left is west and the body's up is
    // -north.
    body.rotation = {{beyond.x, beyond.y, beyond.z, west.x, west.y, west.z, -north.x, -north.y, -north.z}};
    body.angular_velocity = {0.1, 0.2, 0.3};
    e.Update(0.0);
    // Exactly π/2 is expected, not the NaN that asin gives for an argument above 1.
    EXPECT_EQ(e.Pitch, zvmath::kPi / 2);
    EXPECT_EQ(e.Bank, 0.0);
    // With the nose vertical, the tan(pitch) term in BankRate is huge but must stay finite.
    EXPECT_TRUE(std::isfinite(e.BankRate));
    EXPECT_TRUE(std::isfinite(e.PitchAttitudeRate));
}

// ---- continuous states ----

TEST(FlyByWireA320, SetStateKeepsElevatorAndTrimWithinFullDeflection)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    const struct
    {
        // The elevator is always kept and the trim is cut so that their sum stays within ±1. For
        // example, 0.8 + 0.5 = 1.3 leaves a trim of 1 - 0.8 = 0.2. A sum of 0.0 - 3.0 becomes -1.
        float64 elevator, trim, stored;
    } cases[] = {
        {0.8, 0.5, 1.0 - 0.8},
        {-0.9, -0.5, -1.0 + 0.9},
        {0.2, 0.5, (0.2 + 0.5) - 0.2},
        {0.0, -3.0, -1.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.elevator) + " " + std::to_string(k.trim));
        c.SetStates({{fbw::kElevatorPosition, k.elevator}, {fbw::kPitchTrim, k.trim}});
        EXPECT_EQ(c.e().ElevatorPosition, k.elevator);
        EXPECT_EQ(c.e().PitchTrim, k.stored);
    }
    c.SetStates({{fbw::kElevatorPosition, -0.3}, {fbw::kPitchTrim, 0.2}});
    // (-0.3 + 0.2) + 0.3 is not exactly 0.2 in binary, hence the tolerance.
    EXPECT_NEAR(c.e().PitchTrim, 0.2, 1e-15);
}

TEST(FlyByWireA320, SetStatePushTimeCountsOnlyWithTheStickPushed)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    const struct
    {
        float64 stick, push_time, stored;
    } cases[] = {
        {0.02, 1.5, 0.0}, {0.05, 1.5, 1.5}, {0.05, 3.0, 2.0}, {0.05, -1.0, 0.0}, {-0.5, 1.0, 0.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.stick) + " " + std::to_string(k.push_time));
        c.e().InputElevator.SetConstant(k.stick);
        // The bound depends on the sensed StickPitch, so the stick must be sensed before the
        // states are set.
        c.e().Update(0.0);
        c.SetStates({{fbw::kPushTime, k.push_time}});
        EXPECT_EQ(c.e().PushTime, k.stored);
    }
}

TEST(FlyByWireA320, SetStateSnapsAnAirspeedLagMoreThan40Off)
{
    computer c(Airborne(Input("InputIndicatedAirspeed", "100")));
    ASSERT_TRUE(c->loaded()) << c->log();
    // Senses the airspeed of 100 that the lag is compared with.
    c.e().Update(0.0);
    const struct
    {
        float64 lag, stored;
    } cases[] = {{141.0, 100.0}, {140.0, 140.0}, {59.0, 100.0}, {60.0, 60.0}, {100.5, 100.5}};
    for (const auto& k : cases)
    {
        c.SetStates({{fbw::kIndicatedAirspeedLag, k.lag}});
        EXPECT_EQ(c.e().IndicatedAirspeedLag, k.stored) << k.lag;
    }
}

TEST(FlyByWireA320, SetStateClampsTheWeights)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    const struct
    {
        float64 ground, flight, roll, yaw;
        // The ground and flight weights are clamped to [0, 1]. The flare weight matches 1 - ground
        // - flight of the given values, clamped: row three gives 1 + 0.5 + 0.5 = 2, which becomes
        // 1. The roll and yaw ground weights are 1 minus their clamped flight weights.
        float64 stored_ground, stored_flight, flare, stored_roll, roll_ground, stored_yaw, yaw_ground;
    } cases[] = {
        {1.5, -0.2, 1.2, -0.1, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0},
        {0.25, 0.5, 0.25, 0.75, 0.25, 0.5, 0.25, 0.25, 0.75, 0.75, 0.25},
        {-0.5, -0.5, 0.5, 0.5, 0.0, 0.0, 1.0, 0.5, 0.5, 0.5, 0.5},
        {0.0, 1.25, 2.0, 1.5, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0},
        {kNaN, 0.5, 0.5, 0.5, 0.0, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const auto& k = cases[i];
        SCOPED_TRACE(i);
        c.SetStates({{fbw::kGroundModeWeight, k.ground},
                     {fbw::kFlightModeWeight, k.flight},
                     {fbw::kRollFlightWeight, k.roll},
                     {fbw::kYawFlightWeight, k.yaw}});
        const fbw& e = c.e();
        EXPECT_EQ(e.GroundModeWeight, k.stored_ground);
        EXPECT_EQ(e.FlightModeWeight, k.stored_flight);
        EXPECT_EQ(e.FlareModeWeight, k.flare);
        EXPECT_EQ(e.RollFlightWeight, k.stored_roll);
        EXPECT_EQ(e.RollGroundWeight, k.roll_ground);
        EXPECT_EQ(e.YawFlightWeight, k.stored_yaw);
        EXPECT_EQ(e.YawGroundWeight, k.yaw_ground);
    }
}

// Every state set at once: the bounded ones come back bounded, the others as given.
TEST(FlyByWireA320, SetStateBoundsAndKeepsTheOtherStates)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    std::array<float64, fbw::kStateCount> y{};
    for (int i = 0; i < fbw::kStateCount; ++i)
        y[size_t(i)] = 0.125 * (i + 1);
    const std::vector<std::pair<int32, float64>> changed = {
        {fbw::kRollIntegral, -2.0},   {fbw::kReserved, 3.0},          {fbw::kHighSpeedWeight, 1.5},
        {fbw::kAlphaProtectionWeight, -0.5}, {fbw::kLowPitchWeight, 7.0}, {fbw::kRollCommandMean, 0.5},
        {fbw::kModelRollRate, -0.5},  {fbw::kModelBankAngle, 2.0},   {fbw::kFlarePitchMemory, -0.1},
        {fbw::kIndicatedAirspeedLag, 20.0}};
    for (const auto& [index, value] : changed)
        y[size_t(index)] = value;
    c.e().SetContinuousState(0.0, y.data());

    std::array<float64, fbw::kStateCount> expected = y;
    // The trim passes through the elevator-and-trim rule even in range, so its expected value
    // carries the same rounding.
    expected[fbw::kPitchTrim] = (y[fbw::kElevatorPosition] + y[fbw::kPitchTrim]) - y[fbw::kElevatorPosition];
    expected[fbw::kPushTime] = 0.0;  // the stick is not pushed
    // The roll integral and the reserved state are bounded to ±1. The weights are bounded to [0,
    // 1].
    expected[fbw::kRollIntegral] = -1.0;
    expected[fbw::kReserved] = 1.0;
    expected[fbw::kGroundModeWeight] = 1.0;
    expected[fbw::kFlightModeWeight] = 1.0;
    expected[fbw::kRollFlightWeight] = 1.0;
    expected[fbw::kYawFlightWeight] = 1.0;
    expected[fbw::kHighSpeedWeight] = 1.0;
    expected[fbw::kAlphaProtectionWeight] = 0.0;
    expected[fbw::kLowPitchWeight] = 1.0;
    // The roll command mean and model roll rate are bounded to ±MaximumRollRate (15 degrees/s),
    // and the model bank to MaximumBank.
    expected[fbw::kRollCommandMean] = fbw::MaximumRollRate;
    expected[fbw::kModelRollRate] = -fbw::MaximumRollRate;
    expected[fbw::kModelBankAngle] = fbw::MaximumBank;
    // The floor of the flare memory equals FlarePitchTarget, -2 degrees.
    expected[fbw::kFlarePitchMemory] = -0.03490658503988659;
    std::array<float64, fbw::kStateCount> stored{};
    c.e().GetContinuousState(stored.data());
    for (int i = 0; i < fbw::kStateCount; ++i)
        EXPECT_EQ(stored[size_t(i)], expected[size_t(i)]) << i;

    // A flare memory above its floor is kept.
    c.SetStates({{fbw::kFlarePitchMemory, 0.1}});
    EXPECT_EQ(c.e().FlarePitchMemory, 0.1);
}

TEST(FlyByWireA320, StateRates)
{
    // The airspeed, angle of attack and flaps inputs are the targets of the three lags set below.
    computer c(Airborne(Input("InputIndicatedAirspeed", "100") + Input("InputAngleOfAttack", "0.1") +
                        Input("InputFlaps", "0.3")));
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    e.Update(0.0);
    c.SetStates({{fbw::kElevatorPosition, 0.0},
                 {fbw::kAileronPosition, 0.5},
                 {fbw::kRudderPosition, 0.29},
                 {fbw::kIndicatedAirspeedLag, 90.0},
                 {fbw::kAngleOfAttackLag, 0.05},
                 {fbw::kFlapsLag, 0.1},
                 {fbw::kPitchTrim, 0.2}});
    // These fields are set after the states and are read by GetDerivatives as they stand, which is
    // why the rates below equal them exactly.
    e.ElevatorCommand = 1.0;
    e.AileronCommand = -1.0;
    e.RudderCommand = 0.3;
    e.PitchTrimRate = 0.05;
    e.HighSpeedProtectionActive = true;
    e.AlphaProtectionActive = false;
    e.RollIntegralDerivative = 0.01;
    e.PitchRateDemandDerivative = 0.02;
    e.CStarFilteredDerivative = 0.03;
    e.CStarCommandFilteredDerivative = 0.04;
    e.RollCommandMeanDerivative = 0.05;
    e.ModelRollRateDerivative = 0.06;
    e.ModelBankAngleDerivative = 0.07;
    std::array<float64, fbw::kStateCount> d = c.Derivatives();
    // Surface rates are 20 × (command - position), limited to ±kRate. The elevator's 20 × 1 = 20
    // and the aileron's 20 × -1.5 = -30 are both limited. The rudder's 20 × 0.01 = 0.2 is not.
    EXPECT_EQ(d[fbw::kElevatorPosition], kRate);
    EXPECT_EQ(d[fbw::kAileronPosition], -kRate);
    EXPECT_EQ(d[fbw::kRudderPosition], (0.3 - 0.29) * 20);
    EXPECT_EQ(d[fbw::kPitchTrim], 0.05);
    EXPECT_EQ(d[fbw::kRollIntegral], 0.01);
    EXPECT_EQ(d[fbw::kReserved], 0.0);
    EXPECT_EQ(d[fbw::kPitchRateDemand], 0.02);
    EXPECT_EQ(d[fbw::kCStarFiltered], 0.03);
    // The lags move at input minus lag, a one-second time constant: 100 - 90 = 10, 0.1 - 0.05 and
    // 0.3 - 0.1.
    EXPECT_EQ(d[fbw::kIndicatedAirspeedLag], 10.0);
    EXPECT_EQ(d[fbw::kAngleOfAttackLag], 0.1 - 0.05);
    // The high-speed and alpha-protection weights rise at 1/s while their protection is active and
    // fall at 1/s while it is not.
    EXPECT_EQ(d[fbw::kHighSpeedWeight], 1.0);
    EXPECT_EQ(d[fbw::kAlphaProtectionWeight], -1.0);
    EXPECT_EQ(d[fbw::kCStarCommandFiltered], 0.04);
    EXPECT_EQ(d[fbw::kRollCommandMean], 0.05);
    EXPECT_EQ(d[fbw::kModelRollRate], 0.06);
    EXPECT_EQ(d[fbw::kModelBankAngle], 0.07);
    EXPECT_EQ(d[fbw::kFlapsLag], 0.3 - 0.1);

    // The continuous update starts the sub-laws' sums afresh: a second update gives the same sums,
    // whatever they held before.
    e.Update(0.0);
    const std::array<float64, fbw::kStateCount> first = c.Derivatives();
    // These values would persist into the rates if Update added to them instead of recomputing
    // them.
    e.RollIntegralDerivative = e.PitchRateDemandDerivative = e.CStarFilteredDerivative = 5.0;
    e.CStarCommandFilteredDerivative = e.RollCommandMeanDerivative = 5.0;
    e.ModelRollRateDerivative = e.ModelBankAngleDerivative = 5.0;
    e.Update(0.0);
    d = c.Derivatives();
    for (const int32 i : {fbw::kRollIntegral, fbw::kPitchRateDemand, fbw::kCStarFiltered, fbw::kCStarCommandFiltered,
                          fbw::kRollCommandMean, fbw::kModelRollRate, fbw::kModelBankAngle})
        EXPECT_EQ(d[size_t(i)], first[size_t(i)]) << i;

    // With an autopilot flying the computer's trim runs out.
    c.e().InputAutopilotActive.SetConstant(1.0);
    e.Update(0.0);
    // With a trim of 0.2 the rate is -0.2, so the trim decays towards zero with gain 1.
    EXPECT_EQ(c.Derivatives()[fbw::kPitchTrim], -0.2);
}

// The ground and push timers count while their condition holds and restart from zero when it ends.
TEST(FlyByWireA320, TimersRunWhileTheirConditionHolds)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    c.e().InputGround.SetConstant(1.0);
    // A stick of 0.05 counts as pushed, being above StickPushThreshold (1/30).
    c.e().InputElevator.SetConstant(0.05);
    e.Update(0.0);
    c.SetStates({{fbw::kTimeOnGround, 3.0}, {fbw::kPushTime, 1.0}});
    std::array<float64, fbw::kStateCount> d = c.Derivatives();
    EXPECT_EQ(d[fbw::kTimeOnGround], 1.0);
    EXPECT_EQ(d[fbw::kPushTime], 1.0);
    // Derivatives does not update, so the fields still hold the values that were set.
    EXPECT_EQ(e.TimeOnGround, 3.0);
    EXPECT_EQ(e.PushTime, 1.0);

    c.e().InputGround.SetConstant(0.0);
    c.e().InputElevator.SetConstant(0.0334);
    // Update restarts the ground timer once the ground input drops, and its rate becomes 0. A
    // stick of 0.0334 is still just above 1/30, so the push timer keeps counting.
    e.Update(0.0);
    d = c.Derivatives();
    EXPECT_EQ(d[fbw::kTimeOnGround], 0.0);
    EXPECT_EQ(d[fbw::kPushTime], 1.0);
    EXPECT_EQ(e.TimeOnGround, 0.0);
    EXPECT_EQ(e.PushTime, 1.0);

    c.e().InputElevator.SetConstant(0.0333);
    // A stick of 0.0333 is just below 1/30, so the push time is cleared at once.
    e.Update(0.0);
    d = c.Derivatives();
    EXPECT_EQ(d[fbw::kPushTime], 0.0);
    EXPECT_EQ(e.PushTime, 0.0);

    // In the harness: pushed for a second, then released.
    c.e().InputElevator.SetConstant(0.5);
    // A second at a pushed stick integrates the push time to 1. A single released step clears it.
    c->run(1.0);
    EXPECT_NEAR(c.e().PushTime, 1.0, 1e-9);
    c.e().InputElevator.SetConstant(0.0);
    c->step();
    EXPECT_EQ(c.e().PushTime, 0.0);
}

TEST(FlyByWireA320, LawWeightRatesFollowTheLaws)
{
    const struct
    {
        int32 control, pitch, roll, yaw;
        // The rates are listed in the same order as the states read below.
        std::array<float64, 4> rates;  // ground, flight, roll flight, yaw flight
    } cases[] = {
        {0, 0, 0, 0, {-0.2, 0.2, 2.0, 0.333}},
        {0, 2, 1, 1, {0.2, -1.0, -2.0, -0.333}},
        {0, 1, 0, 1, {-0.2, -1.0, 2.0, -0.333}},
        {0, 3, 2, 3, {-0.2, -1.0, -2.0, -0.333}},
        {1, 3, 0, 0, {-0.333, 0.333, 0.333, 0.333}},
        {1, 0, 1, 1, {-0.333, -0.333, -0.333, -0.333}},
        {2, 2, 2, 3, {0.333, -0.333, -0.333, -0.333}},
        {2, 3, 0, 0, {-0.333, 0.333, 0.333, 0.333}},
        {3, 0, 0, 0, {0.0, 0.0, 0.0, 0.0}},
        {4, 2, 0, 0, {0.0, 0.0, 0.0, 0.0}},
        {5, 3, 0, 0, {0.0, 0.0, 0.0, 0.0}},
        {-1, 0, 0, 0, {0.0, 0.0, 0.0, 0.0}},
    };
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.control) + " " + std::to_string(k.pitch) + " " + std::to_string(k.roll) + " " +
                     std::to_string(k.yaw));
        // Only the four laws are set. The remaining discrete entries are value-initialised to
        // zero.
        const float64 z[fbw::kDiscreteCount] = {float64(k.control), float64(k.pitch), float64(k.roll), float64(k.yaw)};
        c.e().SetDiscreteState(z);
        const std::array<float64, fbw::kStateCount> d = c.Derivatives();
        EXPECT_EQ(d[fbw::kGroundModeWeight], k.rates[0]);
        EXPECT_EQ(d[fbw::kFlightModeWeight], k.rates[1]);
        EXPECT_EQ(d[fbw::kRollFlightWeight], k.rates[2]);
        EXPECT_EQ(d[fbw::kYawFlightWeight], k.rates[3]);
    }
}

// After a start in the air the flight-mode weight of normal law rises at 0.2/s and stops at 1; in
// alternate law it belongs to the alternate pitch law and rises at 0.333/s; in the other laws the
// weights hold.
TEST(FlyByWireA320, WeightsFadeInTheHarness)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    // A flight start sets every discrete entry to zero and the flight weight to 0.
    EXPECT_EQ(c.Laws(), (std::vector<float64>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c->state("fbw", fbw::kFlightModeWeight), 0.0);
    c->run(1.0);
    // After 1 s at 0.2/s the weight is 0.2. After a further 4.5 s it is clamped at 1.
    EXPECT_NEAR(c->state("fbw", fbw::kFlightModeWeight), 0.2, 1e-12);
    EXPECT_EQ(c->derivative("fbw", fbw::kFlightModeWeight), 0.2);
    c->run(4.5);
    EXPECT_EQ(c->state("fbw", fbw::kFlightModeWeight), 1.0);
    // From the unclamped weights of the last stage: the ground weight just below 0.
    EXPECT_NEAR(c.e().FlareModeWeight, 0.0, 1e-15);
    EXPECT_EQ(c->state("fbw", fbw::kRollFlightWeight), 1.0);

    // One side-stick lost: alternate law.
    c.e().InputAvailableSideStick2.SetConstant(0.0);
    c->step();
    ASSERT_EQ(c.e().ControlLaw, fbw::kAlternateLawAirData);
    ASSERT_EQ(c.e().PitchLaw, fbw::kPitchAlternate);
    // The flight weight is restarted from 0 so that the alternate-law rate can be measured over
    // one second.
    c.SetStates({{fbw::kFlightModeWeight, 0.0}});
    c->run(1.0);
    EXPECT_NEAR(c->state("fbw", fbw::kFlightModeWeight), 0.333, 1e-12);

    // Abnormal attitude, direct law, mechanical backup: the pitch weights are dropped, the roll
    // weight holds.
    const struct
    {
        zvgetinput<float64> fbw::*input;
        float64 value;
        int32 law;
    } cases[] = {{&fbw::InputAngleOfAttack, 0.6, fbw::kAbnormalAttitudeLaw},
                 {&fbw::InputAvailableIR1, 0.0, fbw::kDirectLaw},
                 {&fbw::InputAvailableSideStick1, 0.0, fbw::kMechanicalBackup}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.law);
        computer other(Airborne());
        ASSERT_TRUE(other->loaded());
        (other.e().*k.input).SetConstant(k.value);
        if (k.law == fbw::kDirectLaw)
        {
            other.e().InputAvailableIR2.SetConstant(0.0);
            other.e().InputAvailableIR3.SetConstant(0.0);
        }
        if (k.law == fbw::kMechanicalBackup)
            other.e().InputAvailableSideStick2.SetConstant(0.0);
        // Starting from 0.5 and 0.25, both weights are 0 after only 0.5 s. No rate from
        // LawWeightRates could do that (0.5 at 0.333/s takes 1.5 s), so they are dropped outright.
        other.SetStates({{fbw::kGroundModeWeight, 0.5}, {fbw::kFlightModeWeight, 0.25}});
        other->run(0.5);
        EXPECT_EQ(other.e().ControlLaw, k.law);
        EXPECT_EQ(other->state("fbw", fbw::kGroundModeWeight), 0.0);
        EXPECT_EQ(other->state("fbw", fbw::kFlightModeWeight), 0.0);
        EXPECT_EQ(other->state("fbw", fbw::kRollFlightWeight), 1.0);
    }
}

// Below -16 degrees any pitching motion raises the low-pitch weight; between -16 and -15 only a
// nose-down one does.
TEST(FlyByWireA320, LowPitchWeightRate)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    // This is -15 degrees (MinimumPitch) less 1 degree, the -16 degree boundary.
    const float64 low = -0.2617993877991494 - 0.017453292519943295;
    const struct
    {
        float64 pitch, attitude_rate, rate;
    } cases[] = {
        {-0.3, 0.1, 1.0},  {-0.3, -0.1, 1.0},  {-0.3, 0.0, -1.0},  {low, 0.1, 1.0},
        {low, -0.1, -1.0}, {-0.27, 0.1, 1.0},  {-0.27, -0.1, -1.0}, {-0.27, 0.0, -1.0},
        {-0.2617993877991494, 0.1, -1.0}, {-0.2, 0.1, -1.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.pitch) + " " + std::to_string(k.attitude_rate));
        // Set directly, with no Update, so the rate comes from these values alone.
        c.e().Pitch = k.pitch;
        c.e().PitchAttitudeRate = k.attitude_rate;
        EXPECT_EQ(c.Derivatives()[fbw::kLowPitchWeight], k.rate);
    }
}

// Outside the flare the memory follows the attitude; in the flare it ramps below 30 ft only.
TEST(FlyByWireA320, FlareMemoryRate)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    // The attitude of 0.1 and the memory of 0.04 give a follow rate of 0.06 outside the flare. The
    // flare ramp rate is -0.004.
    e.Pitch = 0.1;
    e.FlarePitchRate = -0.004;
    c.SetStates({{fbw::kFlarePitchMemory, 0.04}});
    const struct
    {
        int32 pitch_law;
        float64 radar_height, rate;
    } cases[] = {
        {fbw::kPitchFlight, 5.0, 0.1 - 0.04},
        {fbw::kPitchGround, 100.0, 0.1 - 0.04},
        {fbw::kPitchFlare, 9.0, -0.004},
        {fbw::kPitchFlare, 9.144, 0.0},
        {fbw::kPitchFlare, 20.0, 0.0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.pitch_law) + " " + std::to_string(k.radar_height));
        e.PitchLaw = k.pitch_law;
        e.RadarHeight = k.radar_height;
        EXPECT_EQ(c.Derivatives()[fbw::kFlarePitchMemory], k.rate);
    }
}

// The surfaces move towards their commands at 80 deg/s at most, then settle on them. The commands
// come from an autopilot, which the laws pass through; without authority it leaves the outputs to
// the surfaces.
TEST(FlyByWireA320, SurfacesFollowTheirCommandsAtLimitedRate)
{
    const float64 commands[3] = {1.0, -1.0, 0.5};
    // The autopilot's commands come in through the stick inputs: 1, -1 and 0.5.
    computer c(Airborne(Input("InputAutopilotActive", "1") + Input("InputElevator", "1") +
                        Input("InputAileron", "-1") + Input("InputRudder", "0.5")));
    ASSERT_TRUE(c->loaded()) << c->log();
    // The per-step bound below assumes that each harness step lasts h seconds.
    const float64 h = 0.002;
    std::array<float64, 3> last{};
    for (int n = 0; n < 1000; ++n)
    {
        c->step();
        ASSERT_EQ(c.e().ElevatorCommand, commands[0]);
        ASSERT_EQ(c.e().AileronCommand, commands[1]);
        ASSERT_EQ(c.e().RudderCommand, commands[2]);
        for (int i = 0; i < 3; ++i)
        {
            const float64 now = c->state("fbw", fbw::kElevatorPosition + i);
            // Each surface may move at most kRate × h per step, with a relative slack of 1e-12.
            ASSERT_LE(std::fabs(now - last[size_t(i)]), kRate * h * (1 + 1e-12)) << i << " at step " << n;
            last[size_t(i)] = now;
        }
        // After 250 steps (0.5 s), the elevator and aileron have moved 0.5 × kRate ≈ 0.698, still
        // short of ±1, so both have been rate-limited throughout. The outputs equal the surfaces.
        if (n == 249)
        {
            EXPECT_NEAR(last[0], 0.5 * kRate, 1e-12);
            EXPECT_NEAR(last[1], -0.5 * kRate, 1e-12);
            EXPECT_NEAR(c->value("fbw.OutputElevator"), 0.5 * kRate, 1e-12);
            EXPECT_NEAR(c->value("fbw.OutputAileron"), -0.5 * kRate, 1e-12);
        }
    }
    // Two seconds is enough: at full rate ±1 is reached in about 0.72 s, and the gain of 20 then
    // settles each surface on its command.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(last[size_t(i)], commands[i], 1e-9) << i;
    EXPECT_NEAR(c->value("fbw.OutputRudder"), 0.5, 1e-9);
}

// ---- discrete states ----

TEST(FlyByWireA320, DiscreteStatesAreTruncatedLawsAndFlags)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    const struct
    {
        std::vector<float64> given, stored;
    } cases[] = {
        {{2.9, 4.99, 1.5, 0.2, 0.6, 0.5, 1.0}, {2, 4, 1, 0, 1, 0, 1}},
        {{0.0, 1.0, 3.0, 3.0, 0.0, 0.51, 0.49}, {0, 1, 3, 3, 0, 1, 0}},
        {{-1.5, kNaN, 1e20, -1e20, kNaN, 2.0, -1.0}, {-1, 0, INT_MAX, INT_MIN, 0, 1, 0}},
    };
    for (const auto& k : cases)
    {
        c.e().SetDiscreteState(k.given.data());
        EXPECT_EQ(c.Laws(), k.stored);
        std::vector<float64> next(fbw::kDiscreteCount, kNaN);
        // The next discrete state equals the current one as stored.
        c.e().GetNextDiscreteState(next.data());
        EXPECT_EQ(next, k.stored);
    }
    // These are the laws left by the last case: -1.5 gives -1 and NaN gives 0.
    EXPECT_EQ(c.e().ControlLaw, -1);
    EXPECT_EQ(c.e().PitchLaw, 0);
}

// ---- refresh ----

TEST(FlyByWireA320, RefreshStartsOnTheGroundOrInTheAir)
{
    const struct
    {
        const char* radar_height;
        const char* ground;
        bool on_ground;
    } cases[] = {
        {"6.0", "0", true},   {"6.096", "0", false}, {"0", "0", true},
        {"100", "0.41", true}, {"100", "0.4", false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::string(k.radar_height) + " " + k.ground);
        computer c(Model(Input("InputRadarHeight", k.radar_height) + Input("InputGround", k.ground)));
        ASSERT_TRUE(c->loaded()) << c->log();
        const float64 g = k.on_ground ? 1.0 : 0.0;
        // A ground start stores laws {0, 2, 1, 1, ...}, the same as the unconnected default. A
        // flight start stores all zeros.
        EXPECT_EQ(c.Laws(), k.on_ground ? (std::vector<float64>{0, 2, 1, 1, 0, 0, 0})
                                        : (std::vector<float64>{0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(c->state("fbw", fbw::kGroundModeWeight), g);
        EXPECT_EQ(c->state("fbw", fbw::kFlightModeWeight), 0.0);
        EXPECT_EQ(c->state("fbw", fbw::kRollFlightWeight), 1.0 - g);
        EXPECT_EQ(c->state("fbw", fbw::kYawFlightWeight), 1.0 - g);
        // The ground timer starts at 100 on a ground start and at 0 in the air.
        EXPECT_EQ(c->state("fbw", fbw::kTimeOnGround), 100.0 * g);
        EXPECT_EQ(c.e().RollGroundWeight, g);
        EXPECT_EQ(c.e().YawGroundWeight, g);
        EXPECT_EQ(c.e().FlareModeWeight, 0.0);
        EXPECT_EQ(c->value("fbw.OutputGroundMode"), g);
        // The yaw damper is enabled only after a flight start.
        EXPECT_EQ(c->value("fbw.OutputYawDamperEnabled"), 1.0 - g);
    }
}

// A second refresh resets the filters, integrators and protections, starts the lags on their inputs
// and the roll model on the body's motion, and keeps the overall law.
TEST(FlyByWireA320, RefreshResetsTheFiltersAndKeepsTheOverallLaw)
{
    computer c(Airborne(Input("InputIndicatedAirspeed", "120") + Input("InputAngleOfAttack", "0.05") +
                        Input("InputFlaps", "0.2")),
               1000.0);
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    // The first refresh started each lag on its input.
    EXPECT_EQ(c->state("fbw", fbw::kIndicatedAirspeedLag), 120.0);
    EXPECT_EQ(c->state("fbw", fbw::kAngleOfAttackLag), 0.05);
    EXPECT_EQ(c->state("fbw", fbw::kFlapsLag), 0.2);

    std::array<float64, fbw::kStateCount> y{};
    y.fill(0.5);
    e.SetContinuousState(0.0, y.data());
    // Overall law 4 with the other laws and flags set, all of which the refresh must clear except
    // the overall law.
    const float64 z[fbw::kDiscreteCount] = {4, 4, 2, 3, 1, 1, 1};
    e.SetDiscreteState(z);
    e.ElevatorCommand = e.AileronCommand = e.RudderCommand = 0.3;
    const zvvector3d forward{e.Body->rotation.m[0], e.Body->rotation.m[1], e.Body->rotation.m[2]};
    // A roll of 0.1 about the body's forward axis should restart the roll model with a bank rate
    // of 0.1.
    e.Body->angular_velocity = zvvec3::Scale(forward, 0.1);
    e.Refresh();

    EXPECT_EQ(c.Laws(), (std::vector<float64>{4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(e.ElevatorCommand, 0.0);
    EXPECT_EQ(e.AileronCommand, 0.0);
    EXPECT_EQ(e.RudderCommand, 0.0);
    std::array<float64, fbw::kStateCount> stored{};
    e.GetContinuousState(stored.data());
    std::array<float64, fbw::kStateCount> expected{};
    // Only the surface positions, the roll and yaw flight weights, the lags and the roll model
    // survive as non-zero. Every other state, including the trim, the timers and the filters, is
    // reset to 0.
    expected[fbw::kElevatorPosition] = expected[fbw::kAileronPosition] = expected[fbw::kRudderPosition] = 0.5;
    expected[fbw::kRollFlightWeight] = expected[fbw::kYawFlightWeight] = 1.0;
    expected[fbw::kIndicatedAirspeedLag] = 120.0;
    expected[fbw::kAngleOfAttackLag] = 0.05;
    expected[fbw::kFlapsLag] = 0.2;
    expected[fbw::kModelBankAngle] = e.Bank;
    expected[fbw::kModelRollRate] = e.BankRate;
    for (int i = 0; i < fbw::kStateCount; ++i)
        EXPECT_EQ(stored[size_t(i)], expected[size_t(i)]) << i;
    EXPECT_NEAR(e.BankRate, 0.1, 1e-15);
}

// ---- outputs ----

TEST(FlyByWireA320, FixedFlagsReadOneInEveryState)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    // Covers 6 overall laws × 6 pitch laws × 2 flag values, 72 combinations in all, with the roll
    // and yaw laws varied alongside.
    for (int32 control = 0; control <= 5; ++control)
        for (int32 pitch = 0; pitch <= 5; ++pitch)
            for (const float64 flag : {0.0, 1.0})
            {
                const float64 z[fbw::kDiscreteCount] = {float64(control), float64(pitch), float64(pitch % 4),
                                                        float64(pitch % 2), flag, flag, flag};
                c.e().SetDiscreteState(z);
                c.e().InputAutopilotActive.SetConstant(flag);
                c->step();
                for (const char* output : {"OutputAutopilotEnabled", "OutputRudderTravelLimit",
                                           "OutputAileronLeftEnabled", "OutputAileronRightEnabled"})
                    ASSERT_EQ(c->value(std::string("fbw.") + output), 1.0) << output << " " << control << " " << pitch;
            }
    // The flags must also read 1 right after loading, for both a ground and a flight start.
    for (const char* height : {"0", "1000"})
    {
        computer after(Model(Input("InputRadarHeight", height)));
        ASSERT_TRUE(after->loaded()) << after->log();
        EXPECT_EQ(after->value("fbw.OutputAutopilotEnabled"), 1.0);
        EXPECT_EQ(after->value("fbw.OutputRudderTravelLimit"), 1.0);
        EXPECT_EQ(after->value("fbw.OutputAileronLeftEnabled"), 1.0);
        EXPECT_EQ(after->value("fbw.OutputAileronRightEnabled"), 1.0);
    }
}

// An autopilot at full authority passes its commands straight to the surfaces, clamped; at part
// authority they are blended with the computer's surfaces.
TEST(FlyByWireA320, AutopilotBlendOfTheSurfaceOutputs)
{
    computer c(Airborne(Input("InputAutopilotFade", "1") + Input("InputAutopilotActive", "1")));
    ASSERT_TRUE(c->loaded()) << c->log();
    // The surfaces are given values that differ from the inputs, so that any leakage of the
    // surfaces into the output would show.
    c.SetStates({{fbw::kElevatorPosition, 0.3},
                 {fbw::kPitchTrim, 0.1},
                 {fbw::kAileronPosition, -0.4},
                 {fbw::kRudderPosition, 0.2}});
    const struct
    {
        float64 input, output;
    } cases[] = {{0.7, 0.7}, {1.5, 1.0}, {-2.0, -1.0}, {0.0, 0.0}, {-0.25, -0.25}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.input);
        c.e().InputElevator.SetConstant(k.input);
        c.e().InputAileron.SetConstant(k.input);
        c.e().InputRudder.SetConstant(k.input);
        c.e().Update(0.0);
        EXPECT_EQ(c->value("fbw.OutputElevator"), k.output);
        EXPECT_EQ(c->value("fbw.OutputAileron"), k.output);
        EXPECT_EQ(c->value("fbw.OutputRudder"), k.output);
    }
    // Half the authority; the inputs are read afresh by the getters.
    c.e().InputAutopilotFade.SetConstant(0.5);
    // Update takes the new blend of 0.5, while the inputs changed afterwards are read by the
    // getters.
    c.e().Update(0.0);
    c.e().InputElevator.SetConstant(0.5);
    c.e().InputAileron.SetConstant(0.5);
    c.e().InputRudder.SetConstant(-0.5);
    // Elevator: (0.3 + 0.1) × 0.5 + 0.5 × 0.5 = 0.45. Aileron: -0.4 × 0.5 + 0.25 = 0.05. Rudder:
    // 0.2 × 0.5 - 0.25 = -0.15.
    EXPECT_NEAR(c->value("fbw.OutputElevator"), 0.4 * 0.5 + 0.25, 1e-15);
    EXPECT_EQ(c->value("fbw.OutputAileron"), -0.4 * 0.5 + 0.25);
    EXPECT_EQ(c->value("fbw.OutputRudder"), 0.2 * 0.5 - 0.25);
    // Without an autopilot the surfaces alone, elevator and trim clamped together.
    c.e().InputAutopilotActive.SetConstant(0.0);
    c.e().Update(0.0);
    // The elevator output alone is elevator plus trim, 0.3 + 0.1 = 0.4.
    EXPECT_NEAR(c->value("fbw.OutputElevator"), 0.4, 1e-15);
    c.SetStates({{fbw::kElevatorPosition, 0.9}, {fbw::kPitchTrim, 0.1}});
    c.e().ElevatorPosition = 1.2;  // beyond what the states allow
    // With 1.2 + 0.1 = 1.3, the getter clamps the output to 1.
    EXPECT_EQ(c->value("fbw.OutputElevator"), 1.0);
}

TEST(FlyByWireA320, ModeAndProtectionFlags)
{
    computer c(Airborne());
    ASSERT_TRUE(c->loaded()) << c->log();
    fbw& e = c.e();
    const struct
    {
        int32 control, pitch, roll;
        float64 pitch_angle, flight_weight;
        bool on_ground;
        // ground mode, protections, high alpha, red, amber
        std::array<float64, 5> flags;
    } cases[] = {
        {0, 0, 0, 0.0, 0.5, false, {0, 1, 1, 0, 0}},
        {0, 0, 0, 0.0, 0.02, false, {0, 1, 0, 0, 0}},
        {0, 1, 0, 0.0, 0.0, false, {0, 1, 1, 0, 0}},
        {0, 2, 1, 0.2, 1.0, true, {1, 1, 0, 0, 0}},
        {0, 0, 1, 0.04, 1.0, false, {1, 1, 1, 0, 0}},
        {0, 0, 1, 0.04363323129985824, 1.0, false, {0, 1, 1, 0, 0}},
        {1, 0, 0, 0.0, 1.0, false, {0, 0, 0, 0, 0}},
        {2, 3, 2, 0.0, 1.0, false, {0, 0, 0, 0, 0}},
        {4, 4, 2, 0.0, 1.0, true, {1, 0, 0, 0, 1}},
        {4, 4, 2, 0.0, 1.0, false, {0, 0, 0, 0, 1}},
        {5, 5, 3, 0.0, 1.0, true, {0, 0, 0, 1, 0}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const auto& k = cases[i];
        SCOPED_TRACE(i);
        // The fields are set directly and the getters are called without an update, so they read
        // these values as they stand.
        e.ControlLaw = k.control;
        e.PitchLaw = k.pitch;
        e.RollLaw = k.roll;
        e.Pitch = k.pitch_angle;
        e.FlightModeWeight = k.flight_weight;
        e.OnGround = k.on_ground;
        EXPECT_EQ(e.OutputGroundMode(), k.flags[0]);
        EXPECT_EQ(e.OutputPitchProtectionAvailable(), k.flags[1]);
        EXPECT_EQ(e.OutputBankProtectionAvailable(), k.flags[1]);
        EXPECT_EQ(e.OutputHighSpeedProtectionAvailable(), k.flags[1]);
        EXPECT_EQ(e.OutputHighAngleOfAttackProtectionAvailable(), k.flags[2]);
        EXPECT_EQ(e.OutputUseManPitchTrimRedFlag(), k.flags[3]);
        EXPECT_EQ(e.OutputUseManPitchTrimAmberFlag(), k.flags[4]);
    }
    // The published values of the laws and models.
    e.CStar = 0.25;
    e.CStarCommand = -0.5;
    e.MaximumPitchNow = 0.4;
    e.MaximumBankNow = 0.7;
    // The published roll model values are the continuous states, set here within their bounds.
    c.SetStates({{fbw::kRollCommandMean, 0.1}, {fbw::kModelRollRate, -0.2}, {fbw::kModelBankAngle, 0.3}});
    const struct
    {
        const char* output;
        float64 value;
    } values[] = {{"OutputCStar", 0.25},           {"OutputCStarCommand", -0.5},     {"OutputMaximumPitch", 0.4},
                  {"OutputMaximumBank", 0.7},       {"OutputRollCommandMean", 0.1},   {"OutputModelRollRate", -0.2},
                  {"OutputModelBankAngle", 0.3},    {"OutputMinimumPitch", -0.2617993877991494}};
    for (const auto& v : values)
        EXPECT_EQ(c->value(std::string("fbw.") + v.output), v.value) << v.output;
}

// Each spoiler needs its hydraulic system, its computer and its own enable.
TEST(FlyByWireA320, SpoilersNeedTheirHydraulicsAndComputers)
{
    const struct
    {
        zvgetinput<float64> fbw::*input;  // made unavailable, or null for an enable cleared instead
        int spoiler;                       // of the enable
        std::array<float64, 5> enabled;
    } cases[] = {
        {nullptr, 0, {1, 1, 1, 1, 1}},
        {&fbw::InputAvailableHydraulicsGreen, 0, {0, 1, 1, 1, 0}},
        {&fbw::InputAvailableHydraulicsYellow, 0, {1, 0, 1, 0, 1}},
        {&fbw::InputAvailableHydraulicsBlue, 0, {1, 1, 0, 1, 1}},
        {&fbw::InputAvailableSEC1, 0, {1, 1, 0, 0, 1}},
        {&fbw::InputAvailableSEC2, 0, {1, 1, 1, 1, 0}},
        {&fbw::InputAvailableSEC3, 0, {0, 0, 1, 1, 1}},
        {nullptr, 2, {1, 0, 1, 1, 1}},
        {nullptr, 4, {1, 1, 1, 0, 1}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const auto& k = cases[i];
        SCOPED_TRACE(i);
        computer c(Airborne());
        ASSERT_TRUE(c->loaded()) << c->log();
        if (k.input)
            (c.e().*k.input).SetConstant(0.5);  // not above a half
        // Pointers to the five enables, so that the table's spoiler number picks which one to
        // clear.
        bool* enables[] = {&c.e().SpoilerEnabled1, &c.e().SpoilerEnabled2, &c.e().SpoilerEnabled3,
                           &c.e().SpoilerEnabled4, &c.e().SpoilerEnabled5};
        if (k.spoiler > 0)
            *enables[k.spoiler - 1] = false;
        // No step follows the changes, so the values show that the getters read the availability
        // inputs and enables at the moment they are called.
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(c->value("fbw.OutputSpoiler" + std::to_string(s + 1) + "Enabled"), k.enabled[size_t(s)]) << s + 1;
    }
}
}  // namespace fly_by_wire_a320_test
