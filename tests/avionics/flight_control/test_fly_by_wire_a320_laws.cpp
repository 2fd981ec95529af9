// The A320 computer's laws in the harness: the law its availabilities and attitude allow, the
// sub-law changes, the protections and their events, the automatic trim, and the pitch, roll and
// yaw laws that make the surface commands.
#include "avionics/flight_control/fly_by_wire_a320.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "tests/avionics/cockpit/instrument_descriptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fly_by_wire_a320_laws_test
{
using fbw = fly_by_wire_a320;
using instrument_text::Airframe;
using instrument_text::Block;
using instrument_text::Body;
using instrument_text::Input;

// Angles below are built from this, and Attitude feeds them to std::cos and std::sin, so bank and
// pitch values are in radians.
constexpr float64 kDeg = fbw::kDegree;
// The reciprocal of 9.81. The load-factor expectations below scale accelerations in m/s² by it,
// e.g. 9.81 times this is 1.
constexpr float64 kInverseG = 0.1019367991845056;

// What an event output pushed, in order.
class pushes final : public zvvalue_sink<float64>
{
public:
    // The sink keeps the vector pointer without owning it. A clone shares the same pointer, so a
    // push through the sink or any copy of it lands in one list.
    explicit pushes(std::vector<float64>* into) : values(into) {}
    void Set(const float64& value) override { values->push_back(value); }
    zvvalue_sink<float64>* Clone() const override { return new pushes(values); }
    // Owned by the test's flight object, which must outlive every sink that points at it.
    std::vector<float64>* values;
};

// The computer on a 1 kg body 1000 m up, its events recorded.
class flight
{
public:
    // settings is appended to the element's body as extra inputs. height is the InputRadarHeight
    // value in metres (15.24 is the 50 ft boundary below). The body itself is always placed at
    // 1000 through options.altitude, whatever height says.
    explicit flight(const std::string& settings = "", const std::string& height = "1000")
    {
        simtest::options options;
        options.altitude = 1000.0;
        sim = std::make_unique<simtest::simulation>(
            Airframe() + Block("fly_by_wire_a320", "fbw", Body() + Input("InputRadarHeight", height) + settings),
            options);
        // If loading fails, the event sinks and north are left unset, so every test asserts
        // loaded() before touching the element.
        if (!sim->loaded())
            return;
        // Each event output is redirected into its own vector, so a test can check both how many
        // pushes there were and in what order.
        e().EventAutopilotDisconnect.Replace(new pushes(&disconnects), 0);
        e().EventAlphaFloor.Replace(new pushes(&alpha_floor), 0);
        e().EventTrim.Replace(new pushes(&trims), 0);
        // Placed level with its nose north.
        const zvmatrix3d& r = e().Body->rotation;
        // The first row of the rotation is the body's forward axis in world coordinates. Attitude
        // writes rows in the same layout (forward, left, up) and builds every orientation from
        // this north.
        north = {r.m[0], r.m[1], r.m[2]};
    }

    bool loaded() const { return sim->loaded(); }
    // Dereferences the element without a check, so it is only valid after loaded().
    fbw& e() const { return *sim->element<fbw>("fbw"); }
    // Overrides an input with a constant through a pointer to member, so tables of inputs can be
    // looped over.
    void Set(zvgetinput<float64> fbw::*input, float64 value) { (e().*input).SetConstant(value); }
    void State(int32 index, float64 value) { sim->set_state("fbw", index, value); }
    // In the tests below, index 0 is read as the control law, 1 as the pitch law, 2 as the roll
    // law and 3 as the yaw law.
    float64 Law(int index) const { return sim->discrete("fbw", index); }
    // Drops the pushes made so far, so that later expectations see only what the next update
    // produces.
    void Clear() { disconnects.clear(), alpha_floor.clear(), trims.clear(); }

    // The body pitched, then banked about its nose; turning at p, q, r about its own axes.
    void Attitude(float64 pitch, float64 bank, float64 p = 0.0, float64 q = 0.0, float64 r = 0.0)
    {
        rigidbody& body = *e().Body;
        const zvvector3d up = sim->world().GetUpVector();
        // The cross product up × north gives the horizontal axis to the left of a northward nose.
        const zvvector3d west = zvvec3::Cross(up, north);
        const auto mix = [](const zvvector3d& a, float64 ka, const zvvector3d& b, float64 kb) {
            return zvvec3::Add(zvvec3::Scale(a, ka), zvvec3::Scale(b, kb));
        };
        // Pitch tilts forward and top within the vertical north-up plane, keeping them
        // perpendicular.
        const zvvector3d forward = mix(north, std::cos(pitch), up, std::sin(pitch));
        const zvvector3d top = mix(north, -std::sin(pitch), up, std::cos(pitch));
        // Bank turns left and body_up about forward. At 90 deg, left becomes top and body_up
        // becomes minus west, so a positive bank lowers the right wing.
        const zvvector3d left = mix(west, std::cos(bank), top, std::sin(bank));
        const zvvector3d body_up = mix(west, -std::sin(bank), top, std::cos(bank));
        body.rotation = {{forward.x, forward.y, forward.z, left.x, left.y, left.z, body_up.x, body_up.y, body_up.z}};
        // The angular velocity is given in world coordinates, built from the new body axes: p
        // about forward, q about left and r about body up.
        body.angular_velocity = zvvec3::Add(mix(forward, p, left, q), zvvec3::Scale(body_up, r));
    }
    // The derivative the last continuous update gave a state, through the element interface.
    float64 Rate(int32 index)
    {
        std::vector<float64> y(fbw::kStateCount), d(fbw::kStateCount);
        // The states are read back first, so the derivatives are evaluated at the element's
        // current values at the current simulation time.
        e().GetContinuousState(y.data());
        e().GetDerivatives(sim->time(), y.data(), d.data());
        return d[size_t(index)];
    }

    std::unique_ptr<simtest::simulation> sim;
    std::vector<float64> disconnects, alpha_floor, trims;
    zvvector3d north{};
};

// ---- law selection ----

TEST(FlyByWireA320Laws, ControlLawFromTheAvailabilities)
{
    // Each case names one availability to lose (nullptr loses nothing) and the control law
    // expected after three steps.
    const struct
    {
        zvgetinput<float64> fbw::*lost;
        float64 law;
    } cases[] = {
        {nullptr, 0},
        {&fbw::InputAvailableSideStick2, 1},
        {&fbw::InputAvailableELAC1, 1},
        {&fbw::InputAvailableFAC1, 0},
        {&fbw::InputNotEmergencyElectricsFromRat, 1},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.law);
        // A fresh flight per case, so that losses never accumulate across cases.
        flight f;
        ASSERT_TRUE(f.loaded()) << f.sim->log();
        if (k.lost)
            f.Set(k.lost, 0.0);
        f.sim->step(3);
        EXPECT_EQ(f.Law(0), k.law);
    }
    // Without any side-stick nothing but the mechanical backup is left.
    flight f;
    ASSERT_TRUE(f.loaded());
    // With both sticks lost the control law is 5, the mechanical backup.
    f.Set(&fbw::InputAvailableSideStick1, 0.0);
    f.Set(&fbw::InputAvailableSideStick2, 0.0);
    f.sim->step();
    EXPECT_EQ(f.Law(0), 5.0);
    // One stick gives alternate law with alternate pitch and direct roll in the air.
    f.Set(&fbw::InputAvailableSideStick1, 1.0);
    f.sim->step();
    EXPECT_EQ(f.Law(0), 1.0);
    EXPECT_EQ(f.Law(1), 3.0);
    EXPECT_EQ(f.Law(2), 2.0);
}

TEST(FlyByWireA320Laws, LosingAllHydraulics)
{
    flight air;
    ASSERT_TRUE(air.loaded()) << air.sim->log();
    for (auto input : {&fbw::InputAvailableHydraulicsGreen, &fbw::InputAvailableHydraulicsBlue,
                       &fbw::InputAvailableHydraulicsYellow})
        air.Set(input, 0.0);
    air.sim->step();
    // With all hydraulics gone, the control and pitch laws read 5 and the roll law 3. All five
    // spoilers are disabled and all three mode weights are zero.
    EXPECT_EQ(air.Law(0), 5.0);
    EXPECT_EQ(air.Law(1), 5.0);
    EXPECT_EQ(air.Law(2), 3.0);
    const fbw& e = air.e();
    for (const bool enabled :
         {e.SpoilerEnabled1, e.SpoilerEnabled2, e.SpoilerEnabled3, e.SpoilerEnabled4, e.SpoilerEnabled5})
        EXPECT_FALSE(enabled);
    EXPECT_EQ(e.GroundModeWeight, 0.0);
    EXPECT_EQ(e.FlightModeWeight, 0.0);
    EXPECT_EQ(e.FlareModeWeight, 0.0);

    // On the ground direct law needs no hydraulics, and alternate law falls short of air data
    // without Green or Blue.
    flight ground(Input("InputGround", "1"), "0");
    ASSERT_TRUE(ground.loaded());
    for (auto input : {&fbw::InputAvailableHydraulicsGreen, &fbw::InputAvailableHydraulicsBlue,
                       &fbw::InputAvailableHydraulicsYellow})
        ground.Set(input, 0.0);
    ground.sim->step();
    EXPECT_EQ(ground.Law(0), 2.0);
    EXPECT_EQ(ground.Law(1), 2.0);
}

TEST(FlyByWireA320Laws, AbnormalAttitudeDropsToItsLawOnce)
{
    const struct
    {
        float64 bank, law;
        bool ir;
    } cases[] = {{130 * kDeg, 3, true}, {120 * kDeg, 0, true}, {130 * kDeg, 4, false}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.bank);
        flight f;
        ASSERT_TRUE(f.loaded());
        if (!k.ir)
            for (auto input : {&fbw::InputAvailableIR1, &fbw::InputAvailableIR2, &fbw::InputAvailableIR3})
                f.Set(input, 0.0);
        // The body's own states would level it in a step: the updates are called directly.
        f.Attitude(0.0, k.bank);
        // Three update and detection rounds, so the expectations also show that nothing is pushed
        // again after the first change.
        for (int n = 0; n < 3; ++n)
        {
            f.e().Update(0.0);
            f.e().DetectEvents();
        }
        EXPECT_EQ(f.e().ControlLaw, k.law);
        if (k.law != 3)
            continue;
        // Despite three rounds there is one push each: a disconnect of 1 and an alpha floor of 0.
        EXPECT_EQ(f.disconnects, std::vector<float64>{1.0});
        EXPECT_EQ(f.alpha_floor, std::vector<float64>{0.0});
        EXPECT_EQ(f.e().PitchLaw, 3);
        EXPECT_EQ(f.e().RollLaw, 2);
    }
    // At 10 ft or below the attitude does not count.
    flight low(Input("InputAngleOfAttack", "0.6"), "3.048");
    ASSERT_TRUE(low.loaded());
    low.sim->step();
    EXPECT_NE(low.Law(0), 3.0);
    low.Set(&fbw::InputRadarHeight, 3.05);
    low.sim->step();
    EXPECT_EQ(low.Law(0), 3.0);
}

// Outside 60 to 440 kt indicated the law falls to the abnormal attitude law; the limits are in knots.
TEST(FlyByWireA320Laws, SpeedsBeyond440Or60KnotsAreAbnormal)
{
    // One knot in m/s, because InputIndicatedAirspeed is set in m/s.
    const float64 knot = 0.5144444444444445;
    const struct
    {
        float64 knots, law;
    } cases[] = {{439.9, 0}, {440.1, 3}, {480.0, 3}, {60.1, 0}, {59.9, 3}, {0.9, 0}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.knots);
        flight f;
        ASSERT_TRUE(f.loaded());
        f.Set(&fbw::InputIndicatedAirspeed, k.knots * knot);
        f.Attitude(0.0, 0.0);
        for (int n = 0; n < 2; ++n)
        {
            f.e().Update(0.0);
            f.e().DetectEvents();
        }
        EXPECT_EQ(f.e().ControlLaw, k.law);
        if (k.law == 3)
        {
            EXPECT_EQ(f.disconnects, std::vector<float64>{1.0});
            EXPECT_EQ(f.e().RollLaw, 2);
        }
    }
}

// ---- sub-law changes ----

TEST(FlyByWireA320Laws, FlareStartsBelowFiftyFeet)
{
    const struct
    {
        float64 height, ground_weight, pitch_law;
    } cases[] = {{15.24, 0.0, 0}, {15.23, 0.0, 1}, {15.23, 0.001, 0}, {15.23, 0.0009, 1}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.height) + " " + std::to_string(k.ground_weight));
        flight f;
        ASSERT_TRUE(f.loaded());
        f.Attitude(0.05, 0.0);
        f.Set(&fbw::InputRadarHeight, k.height);
        // Writes the ground mode weight state directly, so the update sees exactly this weight.
        f.State(fbw::kGroundModeWeight, k.ground_weight);
        f.e().Update(0.0);
        f.e().DetectEvents();
        EXPECT_EQ(f.e().PitchLaw, k.pitch_law);
        if (k.pitch_law == 1)
        {
            // On entry the flare keeps the pitch it started from, and a rate that reaches
            // FlarePitchTarget in FlareTime from it.
            EXPECT_EQ(f.e().FlarePitchMemory, f.e().Pitch);
            EXPECT_EQ(f.e().FlarePitchRate, (fbw::FlarePitchTarget - f.e().Pitch) / fbw::FlareTime);
        }
    }
}

// Ground mode, lift-off to flight mode, flare, and back to ground mode after touchdown, which also
// runs the stabiliser back.
TEST(FlyByWireA320Laws, NormalLawPitchSequence)
{
    flight f(Input("InputGround", "1") + Input("InputHorizontalStabilizer", "0.03"), "0");
    ASSERT_TRUE(f.loaded());
    f.sim->step();
    // On the ground the pitch law is 2 and the roll law is 1, the ground modes.
    EXPECT_EQ(f.Law(1), 2.0);
    EXPECT_EQ(f.Law(2), 1.0);
    f.Set(&fbw::InputGround, 0.0);
    f.Set(&fbw::InputRadarHeight, 20.0);
    f.sim->step();
    // After lift-off at 20 m the pitch law is already 0, flight mode, while the roll law stays in
    // ground mode.
    EXPECT_EQ(f.Law(1), 0.0);
    EXPECT_EQ(f.Law(2), 1.0) << "roll ground mode up to 100 ft";
    f.Set(&fbw::InputRadarHeight, 31.0);
    f.sim->step();
    // At 31 m, above 100 ft (30.48 m), the roll law becomes 0.
    EXPECT_EQ(f.Law(2), 0.0);
    // The leftover ground mode weight is zeroed, because a weight of 0.001 or more blocks the
    // flare, as the flare test shows.
    f.State(fbw::kGroundModeWeight, 0.0);
    f.Set(&fbw::InputRadarHeight, 10.0);
    f.sim->step();
    EXPECT_EQ(f.Law(1), 1.0);
    f.Set(&fbw::InputGround, 1.0);
    f.Set(&fbw::InputRadarHeight, 0.0);
    f.sim->step();
    EXPECT_EQ(f.Law(1), 1.0) << "not yet 5 s on the ground";
    EXPECT_EQ(f.Law(2), 1.0);
    // Forces the time on the ground past 5 s instead of running 5 s of steps.
    f.State(fbw::kTimeOnGround, 5.1);
    f.Clear();
    f.sim->step();
    EXPECT_EQ(f.Law(1), 2.0);
    EXPECT_TRUE(f.e().StabilizerReset);
    // One trim push of -0.001 while the stabiliser input reads 0.03.
    EXPECT_EQ(f.trims, std::vector<float64>{-0.1 * 0.01});
    // With the stabiliser at 0.002 the reset ends without another push.
    f.Set(&fbw::InputHorizontalStabilizer, 0.002);
    f.sim->step();
    EXPECT_EQ(f.trims.size(), 1u);
    EXPECT_FALSE(f.e().StabilizerReset);
}

// ---- protections ----

TEST(FlyByWireA320Laws, AlphaFloorPushesOnEntryAndExit)
{
    // Angle of attack 0.18. A negative elevator input is back stick here (full back is -1 below).
    flight f(Input("InputAngleOfAttack", "0.18"));
    ASSERT_TRUE(f.loaded());
    f.Set(&fbw::InputElevator, -0.94);
    f.sim->step();
    EXPECT_TRUE(f.e().AlphaProtectionActive);
    EXPECT_TRUE(f.e().AlphaFloorActive);
    // Entry pushes 1 once. The next fifty steps push nothing more while the floor stays active.
    EXPECT_EQ(f.alpha_floor, std::vector<float64>{1.0});
    f.sim->step(50);
    EXPECT_TRUE(f.e().AlphaFloorActive);
    EXPECT_EQ(f.alpha_floor, std::vector<float64>{1.0});
    f.Set(&fbw::InputElevator, 0.53);
    f.sim->step();
    // Stick 0.53 still keeps alpha floor; 0.54 ends it and pushes 0.
    EXPECT_TRUE(f.e().AlphaFloorActive);
    f.Set(&fbw::InputElevator, 0.54);
    f.sim->step();
    EXPECT_FALSE(f.e().AlphaFloorActive);
    EXPECT_EQ(f.alpha_floor, (std::vector<float64>{1.0, 0.0}));
    // The stick alone is not enough without alpha protection or a high attitude.
    flight calm;
    ASSERT_TRUE(calm.loaded());
    calm.Set(&fbw::InputElevator, -0.94);
    calm.sim->step(5);
    EXPECT_TRUE(calm.alpha_floor.empty());
}

TEST(FlyByWireA320Laws, HighSpeedProtectionDisconnectsTheAutopilotWhileActive)
{
    const float64 vmo = 174.91111111111113;
    flight f(Input("InputIndicatedAirspeed", "173.91111111111113") + Input("InputTrueAirspeed", "180"));
    ASSERT_TRUE(f.loaded());
    // The lag state is set 5 below the indicated airspeed. The second flight differs only by
    // setting it 4 below, and then the protection does not start.
    f.State(fbw::kIndicatedAirspeedLag, vmo - 1.0 - 5.0);
    f.sim->step();
    EXPECT_TRUE(f.e().HighSpeedProtectionActive);
    EXPECT_EQ(f.disconnects, std::vector<float64>{1.0});
    // Counts the one push on entry. The loop then expects one more disconnect push for every step
    // that the protection stays active.
    int pushed = 1;
    bool ended = false;
    // The 1500-step cap keeps the loop finite. The assertion after it fails if the protection
    // never ends.
    for (int n = 0; n < 1500 && !ended; ++n)
    {
        f.sim->step();
        const bool active = f.e().HighSpeedProtectionActive;
        pushed += active ? 1 : 0;
        ASSERT_EQ(f.disconnects.size(), size_t(pushed)) << n;
        if (!active)
        {
            ended = true;
            // The protection holds while IndicatedAirspeed + SpeedTrend is at or above vmo and
            // ends on the first step below it.
            EXPECT_LT(f.e().IndicatedAirspeed + f.e().SpeedTrend, vmo);
        }
        else
        {
            EXPECT_GE(f.e().IndicatedAirspeed + f.e().SpeedTrend, vmo);
        }
    }
    ASSERT_TRUE(ended);
    // Well into the band between VMO and VMO + 6 kt the pushes went on.
    EXPECT_GT(pushed, 500);
    // Once ended, ten more steps push no further disconnects.
    f.sim->step(10);
    EXPECT_EQ(f.disconnects.size(), size_t(pushed));
    // A trend that only reaches VMO + 6 kt does not start it.
    flight g(Input("InputIndicatedAirspeed", "173.91111111111113"));
    ASSERT_TRUE(g.loaded());
    g.State(fbw::kIndicatedAirspeedLag, vmo - 1.0 - 4.0);
    g.sim->step();
    EXPECT_FALSE(g.e().HighSpeedProtectionActive);
}

TEST(FlyByWireA320Laws, AutomaticTrimSteps)
{
    const struct
    {
        float64 command, acceleration, stabilizer;
        std::vector<float64> sent;
    } cases[] = {
        {0.04, 9.81, 0.0, {}},
        {0.042, 9.81, 0.0, {0.021 * 0.01}},
        {-0.04, 9.81, 0.0, {}},
        {-0.042, 9.81, 0.0, {-0.021 * 0.01}},
        {0.2, 9.81, 0.0, {0.04 * 0.01}},
        {0.042, 13.0, 0.0, {}},                // loaded, below 3.5 deg of stabiliser
        {0.042, 13.0, 0.05, {0.021 * 0.01}},   // loaded, but beyond it
        {0.042, 4.9, 0.0, {}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.command) + " " + std::to_string(k.acceleration));
        flight f;
        ASSERT_TRUE(f.loaded());
        f.Set(&fbw::InputAccelerationPilot, k.acceleration);
        f.Set(&fbw::InputHorizontalStabilizer, k.stabilizer);
        // Flight mode weight 1, so that only the cases' own inputs decide the trim.
        f.State(fbw::kFlightModeWeight, 1.0);
        f.e().Update(0.0);
        // Drops any pushes from loading and the update. The command is then written directly, so
        // DetectEvents trims from the case's value and not from the law's own output.
        f.Clear();
        f.e().ElevatorCommand = k.command;
        f.e().DetectEvents();
        EXPECT_EQ(f.trims, k.sent);
    }
}

// ---- pitch laws ----

TEST(FlyByWireA320Laws, DirectPitchLaw)
{
    flight f(Input("InputElevator", "1.5"));
    ASSERT_TRUE(f.loaded());
    for (auto input : {&fbw::InputAvailableIR1, &fbw::InputAvailableIR2, &fbw::InputAvailableIR3})
        f.Set(input, 0.0);
    f.sim->step();
    // Without the three IRs the pitch law is 4, direct.
    ASSERT_EQ(f.Law(1), 4.0);
    f.State(fbw::kPitchTrim, 0.1);
    f.e().Update(0.0);
    // The elevator input of 1.5 gives a command of exactly 1.0, so the direct command is clamped.
    EXPECT_EQ(f.e().ElevatorCommand, 1.0);
    // The trim rate is minus the trim, so the trim decays to zero; before any integration it is
    // still near the 0.1 written.
    EXPECT_EQ(f.e().PitchTrimRate, -f.e().PitchTrim);
    EXPECT_GT(f.e().PitchTrim, 0.09);
    f.sim->run(2.0);
    // After 2 s the elevator position state has followed the command to 1.0.
    EXPECT_NEAR(f.sim->state("fbw", fbw::kElevatorPosition), 1.0, 1e-6);
}

TEST(FlyByWireA320Laws, CStarInLevelFlight)
{
    for (const float64 pitch : {0.0, 0.1})
    {
        flight f(Input("InputAccelerationPilot", "9.81") + Input("InputTrueAirspeed", "100"));
        ASSERT_TRUE(f.loaded());
        f.Attitude(pitch, 0.0);
        f.e().Update(0.0);
        // With the pilot's acceleration at 9.81, C* is 1 minus cos pitch: 0 level and about 0.005
        // at 0.1 rad.
        EXPECT_NEAR(f.e().CStar, 1.0 - std::cos(pitch), 1e-13) << pitch;
    }
}

TEST(FlyByWireA320Laws, FullBackStickIsLimitedByTheLoadFactor)
{
    const float64 q = 0.01;
    for (const bool normal : {true, false})
    {
        SCOPED_TRACE(normal);
        flight f(Input("InputElevator", "-1") + Input("InputTrueAirspeed", "100"));
        ASSERT_TRUE(f.loaded());
        if (!normal)
            f.Set(&fbw::InputAvailableSideStick2, 0.0);
        f.sim->step();
        f.Attitude(0.05, 0.0, 0.0, q, 0.0);
        f.e().Update(0.0);
        ASSERT_EQ(f.e().PitchLaw, normal ? 0 : 3);
        // q from Attitude makes PitchRate × 120 come off 24.525 before the result is scaled to g.
        const float64 q120 = f.e().PitchRate * 120.0;
        const float64 cmd = (24.525 - q120) * kInverseG;
        const float64 tc = std::cos(f.e().Pitch);
        // Normal law subtracts cos pitch from the command; alternate law uses the command as it
        // is.
        const float64 expected = normal ? cmd - tc : cmd;  // hi is cmd itself, cmd + tc beyond it
        // Recovers the filter's input u from its state x, assuming the filter's rate is 2.5 × (u −
        // x).
        const float64 command = f.Rate(fbw::kCStarCommandFiltered) / 2.5 + f.e().CStarCommandFiltered;
        EXPECT_NEAR(command, expected, 1e-13 * std::fabs(expected));
    }
}

TEST(FlyByWireA320Laws, AttitudeBeyondThePitchLimitDemandsFullNoseDown)
{
    flight f(Input("InputTrueAirspeed", "99"));
    ASSERT_TRUE(f.loaded());
    f.e().Update(0.0);
    // At a true airspeed of 99 the pitch limit in force is the low-speed one.
    ASSERT_EQ(f.e().MaximumPitchNow, fbw::MaximumPitchLowSpeed);
    f.Attitude(fbw::MaximumPitchLowSpeed + 6 * kDeg, 0.0);
    f.e().Update(0.0);
    // s = 1: the clean minimum load, below the load limits.
    const float64 expected = fbw::MinimumLoadClean * kInverseG;
    EXPECT_NEAR(f.Rate(fbw::kCStarCommandFiltered) / 2.5 + f.e().CStarCommandFiltered, expected, 1e-13);
}

// ---- roll laws ----

TEST(FlyByWireA320Laws, NormalRollRateCommand)
{
    flight f;
    ASSERT_TRUE(f.loaded());
    fbw& e = f.e();
    // The gain the spiral terms use: the expected demand at a bank is (target − bank) × k.
    const float64 k = 2.0 * fbw::MaximumRollRate;
    const struct
    {
        float64 bank, stick, expected;
    } cases[] = {
        {40 * kDeg, 0.0, (fbw::NeutralBank - 40 * kDeg) * k},
        {-40 * kDeg, 0.0, (-fbw::NeutralBank + 40 * kDeg) * k},
        {60 * kDeg, 1.0, (fbw::MaximumBank - 60 * kDeg) * k},
        {20 * kDeg, 0.5, 0.5 * fbw::MaximumRollRate},
    };
    for (const auto& c : cases)
    {
        e.Bank = c.bank;
        e.StickRoll = c.stick;
        EXPECT_NEAR(e.NormalRollRateCommand(), c.expected, 1e-15) << c.bank;
    }
    // Both limited demands come to about ±0.064.
    EXPECT_NEAR(cases[0].expected, -0.064, 0.0005);
    EXPECT_NEAR(cases[2].expected, 0.064, 0.0005);
    e.Bank = 70 * kDeg;
    e.StickRoll = 0.0;
    // Past the maximum bank the neutral-stick demand rolls back at least this fast, with the same
    // bound mirrored for a negative bank.
    EXPECT_LE(e.NormalRollRateCommand(), -0.05235987755982988);
    e.Bank = -70 * kDeg;
    EXPECT_GE(e.NormalRollRateCommand(), 0.05235987755982988);
}

// Beyond the maximum bank with the stick neutral the demand rolls back out, harder the further
// beyond: the spiral stability's full rate, the soft limit's pull back from 5 deg inside the
// maximum, and the hard limit's own angle beyond it.
TEST(FlyByWireA320Laws, BeyondTheMaximumBankTheDemandRollsBackHarder)
{
    flight f;
    ASSERT_TRUE(f.loaded());
    fbw& e = f.e();
    const float64 p = fbw::MaximumRollRate;
    // The soft limit starts BankLimitMargin inside the maximum bank.
    const float64 zone = fbw::MaximumBank - fbw::BankLimitMargin;
    e.StickRoll = 0.0;
    for (const float64 side : {1.0, -1.0})
    {
        float64 demand[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            const float64 beyond = (i + 1) * 5 * kDeg;
            SCOPED_TRACE(testing::Message() << side << " x " << beyond / kDeg);
            e.Bank = side * (fbw::MaximumBank + beyond);
            demand[i] = e.NormalRollRateCommand();
            EXPECT_DOUBLE_EQ(e.MaximumBankNow, fbw::MaximumBank);
            // Three parts add up: a full roll rate p, the soft limit's (bank − zone) × p, and the
            // hard limit's own angle beyond the maximum.
            const float64 expected = -side * (p + (fbw::MaximumBank + beyond - zone) * p + beyond);
            EXPECT_NEAR(demand[i], expected, 1e-15);
        }
        // 5 deg further: 5 deg more from the hard limit, 5 deg at the roll rate from the soft one.
        EXPECT_NEAR(demand[1] - demand[0], -side * 5 * kDeg * (1.0 + p), 1e-15);
        EXPECT_GT(std::fabs(demand[1]), std::fabs(demand[0]));
    }
}

// The soft limit: nothing at 62 deg, a pull back beyond, and the bank the command steers to never
// past 67 deg; continuous through the zone and the hard limit.
TEST(FlyByWireA320Laws, SoftBankLimit)
{
    flight f;
    ASSERT_TRUE(f.loaded());
    fbw& e = f.e();
    const float64 k = 2.0 * fbw::MaximumRollRate;
    e.StickRoll = 1.0;
    e.Bank = 62 * kDeg;
    // At 62 deg only the spiral term acts. At 63 deg the soft limit takes off 1 deg × the roll
    // rate, so the zone begins at 62 deg.
    EXPECT_NEAR(e.NormalRollRateCommand(), (fbw::MaximumBank - 62 * kDeg) * k, 1e-15);
    e.Bank = 63 * kDeg;
    const float64 spiral = (fbw::MaximumBank - 63 * kDeg) * k;
    EXPECT_NEAR(e.NormalRollRateCommand(), spiral - 1 * kDeg * fbw::MaximumRollRate, 1e-15);

    for (const float64 stick : {1.0, -1.0, 0.8, 0.0})
    {
        float64 last = 0.0;
        for (int i = 0; i <= 400; ++i)
        {
            // Banks from 50 to 70 deg in 0.05 deg steps, mirrored to negative banks for a negative
            // stick.
            const float64 bank = (stick < 0 ? -1 : 1) * (50 + 0.05 * i) * kDeg;
            e.Bank = bank;
            e.StickRoll = stick;
            const float64 u = e.NormalRollRateCommand();
            if (std::fabs(bank) <= e.MaximumBankNow)
            {
                // bank + u / k is the bank the command steers to, which must stay within
                // ±MaximumBankNow while the bank is inside it.
                EXPECT_LE(bank + u / k, e.MaximumBankNow + 1e-12) << bank;
                EXPECT_GE(bank + u / k, -e.MaximumBankNow - 1e-12) << bank;
            }
            if (i > 0)
            {
                // Neighbouring demands differ by under 0.003, so no jump appears at the zone's
                // edge or at the hard limit.
                EXPECT_LT(std::fabs(u - last), 0.003) << stick << " " << bank;
            }
            last = u;
        }
    }
}

TEST(FlyByWireA320Laws, DirectRollGain)
{
    const struct
    {
        bool ir;
        float64 speed, gain;
    } cases[] = {{true, 10, 1.0}, {true, 40, 1.0 - (40 - 21.336) * 0.016404199475065617}, {true, 100, 0.3},
                 {false, 10, 0.5}, {false, 40, 0.5},                                          {false, 100, 0.5}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.ir) + " " + std::to_string(k.speed));
        flight f(Input("InputAileron", "0.6"));
        ASSERT_TRUE(f.loaded());
        f.Set(&fbw::InputAvailableSideStick2, 0.0);
        if (!k.ir)
            for (auto input : {&fbw::InputAvailableIR1, &fbw::InputAvailableIR2, &fbw::InputAvailableIR3})
                f.Set(input, 0.0);
        f.sim->step();
        ASSERT_EQ(f.Law(2), 2.0);
        // The speed is given as the body's velocity rather than as an airspeed input.
        f.e().Body->velocity = {k.speed, 0.0, 0.0};
        f.e().Update(0.0);
        EXPECT_NEAR(f.e().AileronCommand, k.gain * 0.6, 1e-15);
    }
}

// ---- yaw law and the autopilot ----

TEST(FlyByWireA320Laws, MechanicalYawIsThePedals)
{
    flight f(Input("InputRudder", "0.37") + Input("InputAileron", "0.5") + Input("InputAngleOfAttack", "0.1"));
    ASSERT_TRUE(f.loaded());
    f.Set(&fbw::InputAvailableSideStick2, 0.0);
    f.Set(&fbw::InputAvailableFAC1, 0.0);
    f.Set(&fbw::InputAvailableFAC2, 0.0);
    // Bank, roll rate and yaw rate are set, so a damper would have motion to act on.
    f.Attitude(0.0, 0.3, 0.1, 0.0, 0.05);
    f.sim->step();
    // Without FAC1 and FAC2 the yaw law is 3, mechanical.
    ASSERT_EQ(f.Law(3), 3.0);
    for (const float64 weight : {0.0, 0.5, 1.0})
    {
        f.State(fbw::kYawFlightWeight, weight);
        f.e().Update(0.0);
        // The rudder command equals the pedals whatever the yaw flight weight.
        EXPECT_EQ(f.e().RudderCommand, 0.37) << weight;
    }
    // Slow, in ground mode, the damper's weight still adds its part to the pedals.
    f.Set(&fbw::InputAvailableFAC1, 1.0);
    f.sim->step();
    ASSERT_EQ(f.Law(3), 1.0);
    f.State(fbw::kYawFlightWeight, 1.0);
    f.e().Update(0.0);
    EXPECT_NE(f.e().RudderCommand, 0.37);
}

TEST(FlyByWireA320Laws, AutopilotCommandsPassThrough)
{
    flight f(Input("InputAutopilotActive", "1") + Input("InputElevator", "0.3") + Input("InputAileron", "-0.2") +
             Input("InputRudder", "0.1") + Input("InputTrueAirspeed", "100"));
    ASSERT_TRUE(f.loaded());
    // The attitude gives a bank of 0.3 and no body rates for the update below.
    f.Attitude(0.0, 0.3);  // kept until the first step
    f.State(fbw::kPitchTrim, 0.05);
    f.State(fbw::kModelBankAngle, 0.0);
    f.State(fbw::kModelRollRate, 0.1);
    f.State(fbw::kRollCommandMean, 0.1);
    f.e().Update(0.0);
    EXPECT_EQ(f.e().ElevatorCommand, 0.3);
    EXPECT_EQ(f.e().AileronCommand, -0.2);
    EXPECT_EQ(f.e().RudderCommand, 0.1);
    // With the autopilot active, the three commands pass through unchanged and the trim decays at
    // minus itself.
    EXPECT_EQ(f.e().PitchTrimRate, -0.05);
    // The model bank follows the body's bank at a gain of 10. The model roll rate follows the
    // body's roll rate, 0 here, at a gain of 2, which gives (0 − 0.1) × 2 = −0.2.
    EXPECT_EQ(f.Rate(fbw::kModelBankAngle), (f.e().Bank - 0.0) * 10.0);
    EXPECT_EQ(f.Rate(fbw::kModelRollRate), (0.0 - 0.1) * 2.0);
    f.sim->run(3.0);
    // After 3 s the model states have caught up with the body, while the aileron command is still
    // the autopilot's −0.2.
    EXPECT_NEAR(f.sim->state("fbw", fbw::kModelBankAngle), f.e().Bank, 1e-9);
    EXPECT_NEAR(f.sim->state("fbw", fbw::kModelRollRate), f.e().RollRate, 1e-2);
    EXPECT_NEAR(f.sim->state("fbw", fbw::kRollCommandMean), f.e().RollRate, 1e-1);
    EXPECT_EQ(f.e().AileronCommand, -0.2);
}
}  // namespace fly_by_wire_a320_laws_test
