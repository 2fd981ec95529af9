// The fighter's flight control computer in the harness: the pitch, roll and yaw laws and their
// surfaces, the flap schedules, its states, and its autopilot's actions, messages, disengagement
// checks, commands and mode texts. A body placed with heading 0 has its nose north, its y axis west
// and its z axis up (world x).
#include "avionics/cockpit/instrument_descriptions.h"
#include "avionics/flight_control/flight_controller_f18.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace f18_test
{
using instrument_text::Block;
using instrument_text::Input;
using instrument_text::Line;
using record = control_message_record;
using f18 = flight_controller_f18;

// Message flags for the tests. kControl marks a cockpit press, kValue marks a value being set, and
// kElement marks a record sent by an element, which the computer ignores.
constexpr uint32 kControl = record::kFromControl;
constexpr uint32 kElement = record::kFromElement;
constexpr uint32 kValue = record::kValue;
constexpr float64 kDegree = 0.017453292519943295;

// Every input of the computer read from a variable of the same name; the selected heading's step
// output pushes into "heading_bug".
std::string Model(const std::string& settings)
{
    // Each row pairs an input of the computer with the variable it reads. Every variable starts at
    // 0, except the yaw damper switch.
    const char* const inputs[][2] = {
        {"InputElevator", "elevator"},         {"InputAileron", "aileron"},
        {"InputRudder", "rudder"},             {"InputRudderTrim", "rudder_trim"},
        {"InputFlaps", "flaps"},               {"InputMachNumber", "mach"},
        {"InputAngleOfAttack", "alpha"},       {"InputSideSlipAngle", "beta"},
        {"InputOnGround", "ground"},           {"EnableYawDamper", "damper"},
        {"InputBaroAltitude", "baro"},         {"InputRadarAltitude", "radar"},
        {"InputMagneticHeading", "heading"},   {"InputSelectedHeading", "selected_heading"},
        {"InputTerrainAlert", "terrain_alert"}, {"InputTerrainTime", "terrain_time"}};
    std::string text = instrument_text::Airframe(Line("vector3_float64", "InertiaLength", "3 3 3")) +
                       instrument_text::Hover() + Block("variable", "heading_bug");
    std::string links = instrument_text::Body() +
                        Line("zvsetoutput<double>", "EventStepSelectedHeading", "heading_bug.Step");
    // Builds one variable per input and links the input to it.
    for (const auto& input : inputs)
    {
        // Only the damper switch starts at 1, so in every test the yaw damper is on unless the
        // test sets it to 0.
        const bool on = std::string(input[1]) == "damper";
        text += Block("variable", input[1], on ? Line("float64", "Value", "1") : "");
        links += Input(input[0], std::string(input[1]) + ".Output");
    }
    // The computer block carries the body link, every input, the heading step output and any extra
    // settings.
    return text + Block("flight_controller_f18", "fcs", links + settings);
}

struct fighter
{
    // The airframe starts at an altitude of 1000 and at the given speed.
    explicit fighter(float64 speed, const std::string& settings = "")
    {
        simtest::options options;
        options.altitude = 1000.0;
        options.speed = speed;
        sim = std::make_unique<simtest::simulation>(Model(settings), options);
    }

    // Lets a test call the simulation's methods straight on the fighter.
    simtest::simulation* operator->() const { return sim.get(); }
    f18& fcs() const { return *sim->element<f18>("fcs"); }
    rigidbody& body() const { return *sim->element<rigidbody>("airframe"); }
    void Set(const std::string& variable, float64 value) const { sim->call(variable + ".Set", value); }
    // One pass of the laws on the body as it stands.
    void Evaluate() const { fcs().Update(sim->time()); }
    // Sends a record with the given flags and steps once, so it has been handled before the test
    // checks its effect.
    void Press(const std::string& name, uint32 flags, float64 value = 1.0) const
    {
        sim->send(name, value, flags);
        sim->step();
    }
    // Reads the eight mode flags in the order given by the kOff comment.
    std::vector<bool> Modes() const
    {
        const f18& c = fcs();
        return {c.AutopilotEngaged, c.PitchAttitudeHold, c.RollAttitudeHold, c.HeadingSelect,
                c.HeadingHold,      c.BaroAltitudeHold,  c.RadarAltitudeHold, c.CoupledHold};
    }

    std::unique_ptr<simtest::simulation> sim;
};

// {engaged, pitch ATT, roll ATT, HDG, HOLD, BALT, RALT, NAV}
const std::vector<bool> kOff(8, false);

// Nose raised by pitch, then the left wing by bank; sin-pitch = sin(pitch), sin-bank = cos(pitch)
// sin(bank).
void Attitude(rigidbody& body, float64 pitch, float64 bank)
{
    // World axes as the opening comment gives them: z is north, -y is west and x is up. At pitch 0
    // and bank 0 the rows are (0,0,1), (0,-1,0) and (1,0,0), the same as BankAndYaw at bank 0.
    const zvvector3d north{0, 0, 1}, west{0, -1, 0}, up{1, 0, 0};
    const zvvector3d forward = zvvec3::Add(zvvec3::Scale(north, std::cos(pitch)), zvvec3::Scale(up, std::sin(pitch)));
    const zvvector3d raised =
        zvvec3::Subtract(zvvec3::Scale(up, std::cos(pitch)), zvvec3::Scale(north, std::sin(pitch)));
    const zvvector3d left = zvvec3::Add(zvvec3::Scale(west, std::cos(bank)), zvvec3::Scale(raised, std::sin(bank)));
    const zvvector3d top = zvvec3::Subtract(zvvec3::Scale(raised, std::cos(bank)), zvvec3::Scale(west, std::sin(bank)));
    body.rotation = zvmatrix3d{{forward.x, forward.y, forward.z, left.x, left.y, left.z, top.x, top.y, top.z}};
    // The quaternion is kept in step with the matrix, so attitude read from either one agrees.
    body.orientation = zvmath::MatrixToQuaternion(body.rotation);
}

std::vector<float64> Surfaces(const fighter& f)
{
    std::vector<float64> values;
    // Eleven outputs in this fixed order. The roll test's expected lists index them the same way.
    for (const char* name : {"OutputLeftAileron", "OutputRightAileron", "OutputLeftTaileron", "OutputRightTaileron",
                             "OutputLeftRudder", "OutputRightRudder", "OutputLeftSlat", "OutputRightSlat",
                             "OutputLeftFlap", "OutputRightFlap", "OutputFlapWarning"})
        values.push_back(f->value(std::string("fcs.") + name));
    return values;
}

// ---- pitch ----

TEST(FlightControllerF18, AtRestTheTaileronsFollowTheStickTimes24Degrees)
{
    const struct
    {
        float64 stick;
        float64 taileron;
    } cases[] = {
        {1.0, 0.41887901723385},
        {-1.0, -0.34906584769487},  // -24 deg held at -20
        {0.5, 0.5 * 0.41887901723385},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        // At a speed of 0 the law reduces to the stick times 24 degrees, with the negative side
        // held at -20 degrees.
        fighter f(0.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        EXPECT_EQ(f->log().find("ERROR"), std::string::npos) << f->log();
        f.Set("elevator", c.stick);
        // One harness step carries the stick through the filter state. The values are compared
        // exactly.
        f->step();
        EXPECT_EQ(f->value("fcs.OutputLeftTaileron"), c.taileron);
        EXPECT_EQ(f->value("fcs.OutputRightTaileron"), c.taileron);
    }
}

TEST(FlightControllerF18, PitchRateDemandOfTheLoadLimitsAndTheAngleOfAttackLimiter)
{
    // The test only reads this limit; it is used to build the expected alpha cases.
    const float64 limit = f18::AngleOfAttackLimit;
    const struct
    {
        float64 speed, stick, alpha, demand;
    } cases[] = {
        // Full pull in level flight: a = 9.81 - 73.58, held at half the stick below V + 1 = 127.54.
        {50.0, -1.0, 0.0, -0.5},
        {126.0, -1.0, 0.0, -0.5},
        {127.0, -1.0, 0.0, (9.81 - 73.58) / 128.0},
        {200.0, -1.0, 0.0, (9.81 - 73.58) / 201.0},
        // A push beyond the negative limit leaves gz + 29.43.
        {200.0, 0.5, 0.0, (9.81 - -29.43) / 201.0},
        // 25 deg adds 0.9 x 3 deg; -15 deg 0.9 x (-15 + 11) deg.
        {200.0, 0.0, 25 * kDegree, 0.0 + 0.9 * (25 * kDegree - limit)},
        {200.0, 0.0, -15 * kDegree, 0.0 + 0.9 * (-15 * kDegree + 0.5 * limit)},
        {200.0, 0.0, 20 * kDegree, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, stick " << c.stick << ", alpha " << c.alpha);
        fighter f(c.speed);
        ASSERT_TRUE(f->loaded()) << f->log();
        // The filtered stick is set straight into the state, so the filter's lag is skipped.
        f->set_state("fcs", f18::kPitchStickFiltered, c.stick);
        f.Set("alpha", c.alpha);
        f.Evaluate();
        // gz comes from the unit position vector, which may round by an ulp.
        EXPECT_NEAR(f.fcs().PitchRateError, c.demand, 1e-15);
        // With the integrator at 0, the pitch command is 0.8 times the rate error.
        EXPECT_NEAR(f.fcs().PitchCommand, 0.8 * c.demand, 1e-15);
    }
    EXPECT_NEAR(0.9 * (25 * kDegree - limit), 0.9 * 3 * kDegree, 1e-8) << "3 deg above the single-precision limit";
}

TEST(FlightControllerF18, IntegratorGainAndTheStateLimits)
{
    fighter f(200.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f->set_state("fcs", f18::kPitchIntegral, 0.1);
    f.body().angular_velocity = {0, -0.02, 0};  // q = omega . left = 0.02, nose down
    f.Evaluate();
    // The gain on the integrator falls with speed, with a floor of 0.2. At 200 it is 1 - 1 / 8.6,
    // about 0.884.
    const float64 kq = std::fmax(1.0 - 1.0 / (0.04 * 200.0 + 0.6), 0.2);
    // The demand is 0, and the pitch rate of 0.02 gives an error of -0.02.
    EXPECT_EQ(f.fcs().PitchRateError, -0.02);
    EXPECT_EQ(f.fcs().PitchCommand, 4.0 * kq * 0.1 + 0.8 * -0.02);

    // The set-state rules hold the sticks within one and the integrator within 0.4 of the tailerons.
    f->set_state("fcs", f18::kPitchIntegral, 1.0);
    f->set_state("fcs", f18::kPitchStickFiltered, -3.0);
    f->set_state("fcs", f18::kRollStickFiltered, 2.0);
    f->set_state("fcs", f18::kFlapSequence, 2.0);
    EXPECT_EQ(f.fcs().PitchIntegral, 0.4 * f18::TaileronMaximum);
    EXPECT_EQ(f.fcs().PitchStickFiltered, -1.0);
    EXPECT_EQ(f.fcs().RollStickFiltered, 1.0);
    EXPECT_EQ(f.fcs().FlapSequence, 2.0) << "kept as given";
    f->set_state("fcs", f18::kPitchIntegral, -1.0);
    EXPECT_EQ(f.fcs().PitchIntegral, 0.4 * f18::TaileronMinimum);
}

// ---- roll and the surfaces ----

TEST(FlightControllerF18, RollRateLawAndTheSurfaceMixing)
{
    // The roll gain falls with speed, capped at 1, times the aileron span. At 100 it is 1 / 1.3 of
    // that span.
    const float64 gain = std::fmin(1.0 / (0.003 * 100.0 + 1.0), 1.0) * (-2.0 * f18::AileronMinimum);
    EXPECT_NEAR(-2.0 * f18::AileronMinimum, 0.87266461923718, 1e-14);
    const struct
    {
        float64 stick, flap, flaps_switch;
        std::vector<float64> surfaces;  // in getter order
    } cases[] = {
        // A small roll: nothing clamps. Flap switch up: the ailerons droop by half the flaps.
        {0.2,
         0.2,
         0.0,
         {0.5 * 0.2 + gain * 0.6000000000000001, 0.5 * 0.2 - gain * 0.6000000000000001,
          0.8 * gain * 0.6000000000000001, -0.8 * gain * 0.6000000000000001, 0.0, 0.0,
          f18::LeadingEdgeRollLimit * gain * 0.6000000000000001, -f18::LeadingEdgeRollLimit * gain * 0.6000000000000001,
          0.2, 0.2 - 0.3 * 0.5 * gain * 0.6000000000000001, 0.0}},
        // Full roll with the flaps down: every surface at its limit; the lowered flap stops at 0.3 of
        // its position, the raised one at the position itself.
        {1.0,
         0.2,
         1.0,
         {f18::AileronMaximum, f18::AileronMinimum, f18::TaileronMaximum, f18::TaileronMinimum, 0.0, 0.0,
          f18::LeadingEdgeRollLimit, -f18::LeadingEdgeRollLimit, 0.2, 0.3 * 0.2, 0.0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        fighter f(100.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        f->set_state("fcs", f18::kRollStickFiltered, c.stick);
        f->set_state("fcs", f18::kFlapSequence, c.flap);
        // A flaps switch of 0 counts as up and 1 as down. The flap position itself comes from the
        // set state.
        f.Set("flaps", c.flaps_switch);
        // With the damper off, the rudder outputs stay at 0 in both cases.
        f.Set("damper", 0.0);
        f.Evaluate();
        // The roll rate is 0, so the command is the gain times three times the filtered stick.
        EXPECT_EQ(f.fcs().RollCommand, gain * (3.0 * c.stick - 0.0));
        const std::vector<float64> got = Surfaces(f);
        ASSERT_EQ(got.size(), c.surfaces.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.surfaces[i], 1e-15) << i;
    }
}

TEST(FlightControllerF18, FlapWarningAbove250KnotsWithFlapsDown)
{
    const struct
    {
        float64 speed, flaps, warning;
    } cases[] = {{130.0, 0.5, 1.0}, {128.0, 0.5, 0.0}, {130.0, 0.1, 0.0}, {200.0, 1.0, 1.0}};
    for (const auto& c : cases)
    {
        fighter f(c.speed);
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Set("flaps", c.flaps);
        // Read without an Evaluate or a step, so the output reflects the inputs as soon as they
        // are set.
        EXPECT_EQ(f->value("fcs.OutputFlapWarning"), c.warning) << c.speed << " " << c.flaps;
    }
}

// ---- yaw ----

TEST(FlightControllerF18, YawChannelDamperCoordinationAndTheGround)
{
    // A speed factor, 1 / 1.5 at 100.
    const float64 k2 = 1.0 / (0.005 * 100.0 + 1.0);
    const struct
    {
        const char* name;
        float64 ground, damper, yaw_rate, trim;
        bool engaged;
        float64 rudder;
    } cases[] = {
        {"damper off", 0, 0, 0.05, 0, false, 0.4 * k2},
        {"damper on", 0, 1, 0.05, 0, false, (0.25 * k2 * 0.4 - 0.02) * 10.0 * k2 + 8.0 * 0.05},
        {"autopilot flies: no pedals", 0, 1, 0.05, 0, true, (0.25 * k2 * 0.0 - 0.02) * 10.0 * k2 + 8.0 * 0.05},
        {"a fast yaw saturates", 0, 1, 1.0, 0.5, false, 1.0},
        {"on the ground the pedals", 1, 1, 0.05, 0, false, 0.4},
        {"on the ground with trim", 1, 1, 1.0, 0.5, false, 0.4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fighter f(100.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Set("rudder", 0.4);
        f.Set("beta", 0.02);
        f.Set("alpha", 0.1);
        f.Set("damper", c.damper);
        f.Set("rudder_trim", c.trim);
        if (c.engaged)
            f->call("fcs.SetAttitudeHold", 1);
        f.Set("ground", c.ground);
        f.body().angular_velocity = {c.yaw_rate, 0, 0};
        // The acceleration is zeroed before the pass, because the expected values carry no
        // acceleration term.
        f.body().acceleration = {};
        f.Evaluate();
        EXPECT_NEAR(f.fcs().RudderCommand, c.rudder, 1e-15);
        const float64 limit = f18::RudderLimit;
        // The trim is added to the command, and the sum is held within the rudder limit on both
        // rudders.
        const float64 surface = std::fmin(std::fmax(c.trim + f.fcs().RudderCommand, -limit), limit);
        EXPECT_EQ(f->value("fcs.OutputLeftRudder"), surface);
        EXPECT_EQ(f->value("fcs.OutputRightRudder"), f->value("fcs.OutputLeftRudder"));
    }
}

// The damper's coordination term divides by the airspeed itself: standing still off the ground it
// drops out, and every output stays finite.
TEST(FlightControllerF18, AtRestOffTheGroundWithTheDamperEveryOutputIsFinite)
{
    fighter f(0.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    Attitude(f.body(), 0.0, 10 * kDegree);
    f.Set("rudder", 0.2);
    f.body().acceleration = {};
    f.Evaluate();
    // At speed 0 the factor k2 is 1: (0.25 * 0.2) * 10 = 0.5. The 10 degree bank adds nothing.
    EXPECT_EQ(f.fcs().RudderCommand, (0.25 * 1.0 * 0.2 - 0.0) * 10.0 * 1.0);
    for (const float64 v : Surfaces(f))
        EXPECT_TRUE(std::isfinite(v));
    f.Set("elevator", 0.3);
    f.Set("aileron", -0.2);
    // Twenty harness steps with stick inputs, to check that the integrated states stay finite as
    // well.
    f->step(20);
    for (const float64 v : Surfaces(f))
        EXPECT_TRUE(std::isfinite(v));
    for (int i = 0; i < f18::kStateCount; ++i)
        EXPECT_TRUE(std::isfinite(f->state("fcs", i))) << i;
}

// ---- flap schedules ----

TEST(FlightControllerF18, FlapSchedulesOfAlphaMachSpeedAndTheSwitch)
{
    // The expected schedules come from the coefficients given here. The readable forms of two of
    // them are checked at the end of the test.
    const float64 alpha5 = 5 * kDegree;
    const float64 alpha5_te = alpha5 * 1.5454545454545436;
    // With the switch half or full, the trailing edge adds a term that grows as the speed falls
    // below 128.6. It is then capped by the half or full limit.
    const float64 slow100 = f18::TrailingEdgeMaximum * 0.019455252918287938 * (128.6 - 100.0);
    const struct
    {
        const char* name;
        float64 ground, flaps, alpha, mach;
        float64 trailing, leading;
    } cases[] = {
        {"up, 5 deg, Mach 0.5", 0, 0.0, alpha5, 0.5, alpha5_te, alpha5 * 1.3600000000000112},
        {"half", 0, 0.5, alpha5, 0.5, std::fmin(alpha5_te + slow100, f18::TrailingEdgeGroundHalf),
         alpha5 * 1.3600000000000112},
        {"full", 0, 1.0, alpha5, 0.5, std::fmin(alpha5_te + slow100, f18::TrailingEdgeMaximum),
         alpha5 * 1.3600000000000112},
        {"switch at 0.7 counts as up", 0, 0.7, alpha5, 0.5, alpha5_te, alpha5 * 1.3600000000000112},
        {"no lift, no flaps", 0, 0.0, -0.05, 0.5, 0.0, 0.0},
        {"past 11 deg, held at 17", 0, 0.0, 15 * kDegree, 0.5, 0.296705970540643,
         15 * kDegree * 1.3600000000000112},
        {"past 11 deg at Mach 0.7", 0, 0.0, 21 * kDegree, 0.7,
         (21 * kDegree - (0.436332309618592 - (0.7 - 0.6) * 0.46542113025983334)) * -1.8888888888888933,
         21 * kDegree * 1.3600000000000112},
        {"past 11 deg at Mach 0.8", 0, 0.0, 19 * kDegree, 0.8, (19 * kDegree - 0.349065847694874) * -1.8888888888888933,
         (19 * kDegree - (0.8 - 0.76) * 0.4363323096185925) * 1.3600000000000112},
        {"Mach 1.0", 0, 0.0, alpha5, 1.0, (1.05 - 1.0) * 1.04719754308462,
         (alpha5 - 0.0523598771542311) * 1.3600000000000112},
        {"Mach 1.1, 20 deg", 0, 0.0, 20 * kDegree, 1.1, 0.0, (1.15 - 1.1) * 2.61799385771155},
        {"Mach 1.2", 0, 0.0, 20 * kDegree, 1.2, 0.0, 0.0},
        {"ground, up", 1, 0.0, alpha5, 0.5, f18::TrailingEdgeGroundUp, f18::LeadingEdgeGroundUp},
        {"ground, half", 1, 0.5, alpha5, 0.5, f18::TrailingEdgeGroundHalf, f18::LeadingEdgeGroundFlaps},
        {"ground, exactly 0.7", 1, 0.7, alpha5, 0.5, f18::TrailingEdgeMaximum, 0.0},
        {"ground, full", 1, 1.0, alpha5, 0.5, f18::TrailingEdgeMaximum, f18::LeadingEdgeGroundFlaps},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fighter f(100.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Set("ground", c.ground);
        f.Set("flaps", c.flaps);
        f.Set("alpha", c.alpha);
        f.Set("mach", c.mach);
        // Each case is a single pass from a fresh start, so the schedules are read without any
        // flap motion.
        f.Evaluate();
        EXPECT_NEAR(f.fcs().TrailingEdgeSchedule, c.trailing, 1e-15);
        EXPECT_NEAR(f.fcs().LeadingEdgeSchedule, c.leading, 1e-15);
    }
    // The readable values of the edge cases.
    EXPECT_NEAR(alpha5_te, 0.1349, 5e-5);
    EXPECT_NEAR((1.15 - 1.1) * 2.61799385771155, 0.1309, 5e-5);
}

TEST(FlightControllerF18, FlapsRunTowardsTheirSchedulesAtTheirRates)
{
    fighter f(100.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Set("flaps", 1.0);
    f.Set("alpha", 10 * kDegree);
    f.Set("mach", 0.5);
    f->run(0.5);
    // Trailing edge 0.52 away: the full 0.3 rad/s. Leading edge 0.237 away: it closes as e^-t.
    EXPECT_NEAR(f->state("fcs", f18::kFlapSequence), 0.15, 1e-12);
    const float64 leading = 10 * kDegree * 1.3600000000000112;
    // A lag of one second: after 0.5 s the leading edge has covered 1 - e^-0.5 of its distance.
    EXPECT_NEAR(f->state("fcs", f18::kSlatSequence), leading * (1.0 - std::exp(-0.5)), 1e-9);
    // The FlapSequence property reads the integrated state itself.
    EXPECT_EQ(f->value("fcs.FlapSequence"), f->state("fcs", f18::kFlapSequence));
}

// ---- states ----

TEST(FlightControllerF18, StickFiltersTrimsAuthorityAndTheGroundIntegrator)
{
    fighter f(100.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    std::vector<uint32> words(f18::kStateCount, 0);
    // Six continuous states, each with descriptor word 0x20000, and no discrete states.
    EXPECT_EQ(f.fcs().GetStateDescriptors(words.data()), 6);
    EXPECT_EQ(words, std::vector<uint32>(6, 0x20000));
    EXPECT_EQ(f.fcs().nz, 0);

    f.Press("Controls.Trim", kValue, 0.5);
    f.Press("Controls.AileronTrim", kValue, 0.4);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.5);
    EXPECT_EQ(f.fcs().RollTrimInput, 0.4);
    // The layout: the pitch stick is 0.05, the roll stick -0.1, the flaps and slats 0, the
    // integrator 0.1 and the authority 0.
    const float64 y[f18::kStateCount] = {0.05, -0.1, 0.0, 0.0, 0.1, 0.0};
    float64 d[f18::kStateCount] = {};
    f.Set("elevator", 0.3);
    f.fcs().GetDerivatives(0.0, y, d);
    // Each stick filter runs at rate 5 towards its target. The target is (stick + trim share)
    // times (1 - authority), plus authority times the autopilot command. For pitch: (0.3 + 0.2 *
    // 0.5) * 1 - 0.05, then times 5.
    EXPECT_EQ(d[f18::kPitchStickFiltered], ((0.3 + 0.2 * 0.5) * 1.0 + 0.0 - 0.05) * 5.0);
    EXPECT_EQ(d[f18::kRollStickFiltered], ((0.0 + 0.5 * 0.4) * 1.0 + 0.0 - -0.1) * 5.0);
    EXPECT_EQ(d[f18::kAutopilotAuthority], 0.0);

    // Engaged, the authority rises at most 0.8 per second and blends in the autopilot's command.
    f->call("fcs.SetAttitudeHold", 1);
    // Authority is 0.5, so the stick and the autopilot's -0.6 each count half.
    const float64 half[f18::kStateCount] = {0.0, 0.0, 0.0, 0.0, 0.1, 0.5};
    f.fcs().AutopilotPitchCommand = -0.6;
    f.fcs().GetDerivatives(0.0, half, d);
    EXPECT_EQ(d[f18::kAutopilotAuthority], 0.8);
    EXPECT_EQ(d[f18::kPitchStickFiltered], ((0.3 + 0.2 * 0.5) * 0.5 + 0.5 * -0.6 - 0.0) * 5.0);
    const float64 nearly[f18::kStateCount] = {0.0, 0.0, 0.0, 0.0, 0.1, 0.99};
    f.fcs().GetDerivatives(0.0, nearly, d);
    // Near full authority the rise slows to 0.5, below the 0.8 cap.
    EXPECT_NEAR(d[f18::kAutopilotAuthority], 0.5, 1e-14);
    f->call("fcs.DisconnectAutopilot", 1);
    f.fcs().GetDerivatives(0.0, half, d);
    // Once disengaged, the authority falls at 1.4 per second.
    EXPECT_EQ(d[f18::kAutopilotAuthority], -1.4);
    EXPECT_EQ(d[f18::kPitchIntegral], f.fcs().PitchRateError);
    // On the ground the integrator decays at 0.1 + alpha.
    f.Set("ground", 1.0);
    f.Set("alpha", 0.05);
    f.fcs().GetDerivatives(0.0, half, d);
    // On the ground the 0.1 is the integrator value in the state array, and it decays at (0.1 +
    // alpha) per second.
    EXPECT_EQ(d[f18::kPitchIntegral], (-0.1 - 0.05) * 0.1);
}

TEST(FlightControllerF18, TheAuthorityBlendsTheAutopilotInAndOut)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f->call("fcs.SetAutopilotOnOff", 1);
    ASSERT_TRUE(f.fcs().AutopilotEngaged);
    f->run(1.0);
    // One second at the capped rate of 0.8 per second gives 0.8.
    EXPECT_NEAR(f->state("fcs", f18::kAutopilotAuthority), 0.8, 1e-9) << "rising at 0.8 per second";
    f->run(1.0);
    EXPECT_NEAR(f->state("fcs", f18::kAutopilotAuthority), 1.0, 1e-6);
    f->call("fcs.DisconnectAutopilot", 1);
    f->run(1.0);
    // Falling at 1.4 per second, the authority reaches 0 within this second.
    EXPECT_NEAR(f->state("fcs", f18::kAutopilotAuthority), 0.0, 1e-6);
}

TEST(FlightControllerF18, RefreshClearsFiltersTrimsAndModesButKeepsTheFlaps)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Controls.Trim", kValue, 0.5);
    for (int i = 0; i < f18::kStateCount; ++i)
        f->set_state("fcs", i, 0.1);
    f->call("fcs.SetAttitudeHold", 1);
    f.fcs().Refresh();
    std::vector<float64> y(f18::kStateCount);
    f.fcs().GetContinuousState(y.data());
    // Refresh zeroes the sticks, the integrator and the authority. The flap and slat positions at
    // indices 2 and 3 keep 0.1.
    EXPECT_EQ(y, (std::vector<float64>{0, 0, 0.1, 0.1, 0, 0}));
    EXPECT_EQ(f.Modes(), kOff);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.0);
}

// ---- autopilot engagement ----

TEST(FlightControllerF18, EngagingHoldsTheAttitudeOrTheHeadingByTheBank)
{
    const struct
    {
        float64 bank;
        std::vector<bool> modes;
        const char *lateral, *vertical;
    } cases[] = {
        {10 * kDegree, {true, true, true, false, false, false, false, false}, "ATT", "ATT"},
        {3 * kDegree, {true, true, false, false, true, false, false, false}, "HOLD", "ATT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bank);
        fighter f(150.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        Attitude(f.body(), 4 * kDegree, c.bank);
        f.Set("heading", 1.2);
        EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "NONE");
        EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "NONE");
        f->call("fcs.SetAutopilotOnOff", 1);
        EXPECT_EQ(f.Modes(), c.modes);
        EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), c.lateral);
        EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), c.vertical);
        // The pitch reference is stored as the sine of the pitch, and the bank reference as
        // cos(pitch) * sin(bank).
        EXPECT_NEAR(f.fcs().PitchReference, std::sin(4 * kDegree), 1e-15);
        if (c.modes[2])
            EXPECT_NEAR(f.fcs().BankReference, std::cos(4 * kDegree) * std::sin(c.bank), 1e-15);
        else
        {
            EXPECT_EQ(f.fcs().BankReference, 0.0);
            EXPECT_EQ(f.fcs().HeadingReference, 1.2);
            EXPECT_EQ(f->value("fcs.OutputSelectedHeading"), 1.2);
        }
        EXPECT_EQ(f->value("fcs.OutputAutopilotActive"), 1.0);
        EXPECT_EQ(f->value("fcs.OutputAttitudeHoldActive"), 1.0);
        f->call("fcs.SetAutopilotOnOff", 0);
        EXPECT_EQ(f.Modes(), kOff);
    }
}

TEST(FlightControllerF18, OnTheGroundNothingEngagesForLong)
{
    fighter f(0.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Set("ground", 1.0);
    // On the ground each of these actions is refused, so no mode is set.
    for (const char* action : {"SetAttitudeHold", "SetHeadingSelect", "ToggleHeadingSelect", "SetBaroAltitudeHold",
                               "SetRadarAltitudeHold"})
        f->call(std::string("fcs.") + action, 1);
    EXPECT_EQ(f.Modes(), kOff);
    // The master switch does engage on the ground, but only the engaged flag, with no lateral or
    // vertical mode.
    f->call("fcs.SetAutopilotOnOff", 1);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, false, false, false, false, false, false, false}));
    f.Evaluate();
    EXPECT_EQ(f.Modes(), kOff) << "the update disengages again";
    EXPECT_EQ(f->value("fcs.OutputYawDamperActive"), 0.0);
    f.Set("ground", 0.0);
    // The damper reads as active only off the ground and with its switch on, and both inputs are
    // checked as soon as they change.
    EXPECT_EQ(f->value("fcs.OutputYawDamperActive"), 1.0);
    f.Set("damper", 0.0);
    EXPECT_EQ(f->value("fcs.OutputYawDamperActive"), 0.0);
}

TEST(FlightControllerF18, AltitudeHoldsTakeTheirAltitudeAndBringAttitudeHoldAlong)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    Attitude(f.body(), 0.0, 8 * kDegree);
    f.Set("baro", 3000.0);
    f.Set("radar", 400.0);
    // An altitude hold engages the autopilot and captures the current baro altitude. With 8
    // degrees of bank it adds a roll attitude hold.
    f->call("fcs.SetBaroAltitudeHold", 1);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, false, true, false, false, true, false, false}));
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "BALT");
    EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "ATT");
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 3000.0);
    // Pitch is 0, so cos(pitch) is 1 and the bank reference is exactly sin(8 degrees).
    EXPECT_EQ(f.fcs().BankReference, std::sin(8 * kDegree));
    EXPECT_EQ(f->value("fcs.OutputBaroHoldActive"), 1.0);
    EXPECT_EQ(f->value("fcs.OutputAltitudeHoldActive"), 1.0);

    // The toggle swaps baro for radar hold and captures the current radar altitude. Toggling back
    // captures the baro altitude anew, which is 3500 here.
    f->call("fcs.ToggleAltitudeHold", 1);
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "RALT");
    EXPECT_EQ(f->value("fcs.OutputSelectedRadarAltitude"), 400.0);
    EXPECT_EQ(f->value("fcs.OutputRadarHoldActive"), 1.0);
    EXPECT_EQ(f->value("fcs.OutputBaroHoldActive"), 0.0);
    f.Set("baro", 3500.0);
    f->call("fcs.ToggleAltitudeHold", 1);
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "BALT");
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 3500.0);

    // With a lateral mode set already, an altitude hold keeps it.
    f->call("fcs.SetAutopilotOnOff", 0);
    f->call("fcs.SetHeadingSelect", 1);
    f->call("fcs.SetRadarAltitudeHold", 1);
    EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "HDG");
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "RALT");
    // Neither altitude hold: the toggle does nothing.
    f->call("fcs.SetAttitudeHold", 1);
    f->call("fcs.ToggleAltitudeHold", 1);
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "ATT");
}

TEST(FlightControllerF18, HeadingSelectAndItsToggle)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Set("selected_heading", 0.7);
    // Off: the toggle holds the bank.
    f->call("fcs.ToggleHeadingSelect", 1);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, false, true, false, false, false, false, false}));
    f->call("fcs.ToggleHeadingSelect", 1);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, false, false, true, false, false, false, false}))
        << "engaged already: no vertical mode is added";
    EXPECT_EQ(f->value("fcs.OutputSelectedHeading"), 0.7);
    EXPECT_EQ(f->value("fcs.OutputHeadingSelectActive"), 1.0);
    f->call("fcs.ToggleHeadingSelect", 1);
    EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "ATT");

    f->call("fcs.SetAutopilotOnOff", 0);
    // From off, SetHeadingSelect also brings in pitch attitude as the vertical mode.
    f->call("fcs.SetHeadingSelect", 1);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, true, false, true, false, false, false, false}));
    // Coupled hold and course steps are accepted and change nothing.
    f->call("fcs.SetCoupledHold", 1);
    f->call("fcs.StepCourse", 3);
    EXPECT_EQ(f.Modes(), (std::vector<bool>{true, true, false, true, false, false, false, false}));
    EXPECT_EQ(f->value("fcs.OutputCoupledHoldActive"), 0.0);
}

TEST(FlightControllerF18, StepActionsMoveTheReferences)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f->call("fcs.SetAttitudeHold", 1);
    // The heading step is in degrees, converted to radians.
    f->call("fcs.StepHeading", 10);
    EXPECT_EQ(f.fcs().HeadingReference, 10 * kDegree);
    f->call("fcs.StepUpDown", 100);
    // Each unit of StepUpDown lowers the pitch reference by 0.04 degrees, so a positive step
    // pitches down.
    EXPECT_EQ(f.fcs().PitchReference, 0.0 - 100 * 0.0006981317007977319);
    f->call("fcs.StepUpDown", -5000);
    // A large step is held at 0.707107.
    EXPECT_EQ(f.fcs().PitchReference, 0.707107);
    f->call("fcs.StepUpDown", std::nan(""));
    EXPECT_EQ(f.fcs().PitchReference, 0.707107) << "a broken step is dropped";

    // Roll attitude: the bank steps within 70 deg.
    f->call("fcs.StepLeftRight", 10);
    // Each unit of StepLeftRight adds 0.2 degrees to the bank reference.
    EXPECT_EQ(f.fcs().BankReference, 0.0 + 10 * 0.003490658503988659);
    f->call("fcs.StepLeftRight", 1000);
    EXPECT_EQ(f.fcs().BankReference, 0.939693);
    // Heading hold: the step turns it into a bank hold, within 75 deg.
    f->call("fcs.SetAutopilotOnOff", 0);
    f->call("fcs.SetAutopilotOnOff", 1);
    ASSERT_EQ(f->text("fcs.OutputActiveLateralMode"), "HOLD");
    f->call("fcs.StepLeftRight", -1000);
    EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "ATT");
    EXPECT_EQ(f.fcs().BankReference, -0.965926);
    // Heading select: the step goes to the selected heading, reversed.
    f->call("fcs.SetHeadingSelect", 1);
    f->call("fcs.StepLeftRight", 2);
    // The step leaves through EventStepSelectedHeading with its sign reversed, so heading_bug
    // receives -2, while the bank reference stays as it was.
    EXPECT_EQ(f->value("heading_bug.Output"), -2.0);
    EXPECT_EQ(f.fcs().BankReference, -0.965926);
}

// ---- disengagement ----

TEST(FlightControllerF18, TheAutopilotLetsGoOutsideItsEnvelope)
{
    const struct
    {
        const char* name;
        float64 pitch, bank, elevator, aileron;
        bool stick_disconnect, stays;
    } cases[] = {
        {"within", 0.0, 0.0, 0.0, 0.0, true, true},
        {"bank past 75 deg", 0.0, 76 * kDegree, 0.0, 0.0, false, false},
        {"inverted", 0.0, 170 * kDegree, 0.0, 0.0, false, false},
        {"pitch past 50 deg", 51 * kDegree, 0.0, 0.0, 0.0, false, false},
        {"aileron 0.11", 0.0, 0.0, 0.0, 0.11, true, false},
        {"aileron 0.09", 0.0, 0.0, 0.0, 0.09, true, true},
        {"elevator 0.21", 0.0, 0.0, 0.21, 0.0, true, false},
        {"stick without the option", 0.0, 0.0, 0.5, 0.5, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The stick cases turn on DisconnectOnStickInput. The last case leaves it off, so even
        // large stick inputs keep the autopilot engaged.
        fighter f(150.0, c.stick_disconnect ? Line("bool", "DisconnectOnStickInput", "true") : "");
        ASSERT_TRUE(f->loaded()) << f->log();
        EXPECT_EQ(f.fcs().DisconnectOnStickInput, c.stick_disconnect);
        f->call("fcs.SetAttitudeHold", 1);
        f.Set("baro", 1000);
        // Baro hold replaces the pitch attitude hold, while the roll attitude hold stays. That is
        // the set of modes the staying cases expect.
        f->call("fcs.SetBaroAltitudeHold", 1);
        ASSERT_TRUE(f.fcs().AutopilotEngaged);
        Attitude(f.body(), c.pitch, c.bank);
        f.Set("elevator", c.elevator);
        f.Set("aileron", c.aileron);
        // A single pass runs the envelope and stick checks on the new attitude and stick inputs.
        f.Evaluate();
        if (c.stays)
            EXPECT_EQ(f.Modes(), (std::vector<bool>{true, false, true, false, false, true, false, false}));
        else
        {
            EXPECT_EQ(f.Modes(), kOff);
            // When the autopilot lets go, both of its commands are zeroed as well.
            EXPECT_EQ(f.fcs().AutopilotPitchCommand, 0.0);
            EXPECT_EQ(f.fcs().AutopilotRollCommand, 0.0);
        }
    }
}

// ---- autopilot commands ----

TEST(FlightControllerF18, PitchAndRollCommandsOfEachMode)
{
    const float64 v = 150.0;
    // The gain is 1 / (V + 1), capped at 0.004. At 150 the ratio 1/151 is about 0.0066, so the cap
    // of 0.004 applies.
    const float64 c = std::fmin(1.0 / (v + 1.0), 0.004);
    const float64 sb = std::cos(2 * kDegree) * std::sin(20 * kDegree);  // sin-bank
    const float64 sp = std::sin(2 * kDegree);
    // Turn compensation uses the sine of the bank: 9.81 / (V + 1) * sb^2 * (1 + 0.3 * sb^2).
    const float64 turn = 9.81 / (v + 1.0) * sb * sb * (1.0 + 0.3 * sb * sb);
    const float64 gamma = 0.0;  // level flight path
    fighter f(v);
    ASSERT_TRUE(f->loaded()) << f->log();
    rigidbody& body = f.body();
    Attitude(body, 2 * kDegree, 20 * kDegree);
    const zvvector3d forward{body.rotation.m[0], body.rotation.m[1], body.rotation.m[2]};
    const zvvector3d left{body.rotation.m[3], body.rotation.m[4], body.rotation.m[5]};
    // The body rolls about its forward axis, so p = 0.01 and q = 0.
    body.angular_velocity = zvvec3::Scale(forward, 0.01);  // rolling
    const float64 p = zvvec3::Dot(body.angular_velocity, forward);
    const float64 q = zvvec3::Dot(body.angular_velocity, left);
    f.Set("baro", 1000.0);
    f.Set("radar", 300.0);

    // Baro 1000 is captured when baro hold engages below. Radar 300 is captured for the radar
    // case.
    f->call("fcs.SetAttitudeHold", 1);
    f.fcs().PitchReference = 0.01;
    f.fcs().BankReference = 0.2;
    f.Evaluate();
    // With pitch attitude: c * ((sin-pitch - reference) * 1000 - 20q) - 7 * turn.
    EXPECT_NEAR(f.fcs().AutopilotPitchCommand, c * ((sp - 0.01) * 1000.0 - 20.0 * q) - 7.0 * turn, 1e-15);
    // With roll attitude: 1.5 * (reference - sin-bank) - 0.2p.
    EXPECT_NEAR(f.fcs().AutopilotRollCommand, 1.5 * (0.2 - sb) - 0.2 * p, 1e-15);

    // Baro hold 50 m below the selection: the error within +-2 V.
    f->call("fcs.SetBaroAltitudeHold", 1);
    f.Set("baro", 950.0);
    f.Evaluate();
    EXPECT_NEAR(f.fcs().AutopilotPitchCommand,
                c * (1.5 * v * gamma - 750.0 * q + 0.25 * (950.0 - 1000.0 + 0.0)) - 10.0 * turn, 1e-15);
    f.Set("baro", -1000.0);
    f.Evaluate();
    // An error of -2000 is held at -2V = -300, so the command is c * 0.25 * -300.
    EXPECT_NEAR(f.fcs().AutopilotPitchCommand, c * (0.25 * -2.0 * v) - 10.0 * turn, 1e-15);

    // Radar hold with a terrain alert 5 s ahead pulls up by ((5 - 15) / 15)^2.
    f->call("fcs.SetRadarAltitudeHold", 1);
    f.Set("radar", 320.0);
    f.Set("terrain_alert", 1.0);
    f.Set("terrain_time", 5.0);
    f.Evaluate();
    // With 5 s to the alert: ((5 - 15) / 15)^2 = 0.444, which is weighted by 500 in the command.
    const float64 tp = ((5.0 - 15.0) * 0.06666666666666667) * ((5.0 - 15.0) * 0.06666666666666667);
    EXPECT_NEAR(f.fcs().AutopilotPitchCommand,
                c * (150.0 * gamma - 750.0 * q + 0.25 * (320.0 - 300.0) - 500.0 * tp) - 10.0 * turn, 1e-15);
    f.Set("terrain_time", 16.0);
    f.Evaluate();
    // At 16 s the alert lies beyond 15 s, so only the altitude error is left.
    EXPECT_NEAR(f.fcs().AutopilotPitchCommand, c * (0.25 * 20.0) - 10.0 * turn, 1e-15) << "too far to pull up";

    // No vertical mode: no pitch command.
    f.fcs().RadarAltitudeHold = false;
    f.Evaluate();
    EXPECT_EQ(f.fcs().AutopilotPitchCommand, 0.0);
}

TEST(FlightControllerF18, HeadingErrorsAreFlownTheShortWayRound)
{
    const struct
    {
        float64 selected, heading, bank;
    } cases[] = {
        // 200 deg to the left is 160 deg to the right: bank right.
        {200 * kDegree, 0.0, 0.707107},
        {160 * kDegree, 0.0, -0.707107},
        {0.0, 200 * kDegree, -0.707107},
        {10 * kDegree, 0.0, -2.0 * (10 * kDegree - 0.0)},
        {350 * kDegree, 0.0, -2.0 * (350 * kDegree - 0.0 - 2.0 * 3.14159265358979323846)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        fighter f(150.0);
        ASSERT_TRUE(f->loaded()) << f->log();
        f.Set("selected_heading", c.selected);
        f.Set("heading", c.heading);
        f->call("fcs.SetHeadingSelect", 1);
        f.Evaluate();
        EXPECT_NEAR(f.fcs().AutopilotRollCommand, 0.2 * (c.bank - 0.0) - 0.2 * 0.0, 1e-15);
    }
}

// ---- messages ----

TEST(FlightControllerF18, MasterMessagesToggleSetAndIgnore)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    for (const char* master : {"Autopilot.Master", "Autopilot.Master1"})
    {
        SCOPED_TRACE(master);
        // A press toggles the master. Engaging at level flight starts a heading hold.
        f.Press(master, kControl);
        EXPECT_TRUE(f.fcs().AutopilotEngaged);
        EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "HOLD");
        f.Press(master, kControl);
        EXPECT_EQ(f.Modes(), kOff);
        f.Press(master, kValue, 1.0);
        EXPECT_TRUE(f.fcs().AutopilotEngaged);
        // A value sets the master, even with the press flag also given.
        f.Press(master, kValue | kControl, 1.0);
        EXPECT_TRUE(f.fcs().AutopilotEngaged) << "a value sets, it does not toggle";
        f.Press(master, 0, 0.0);
        EXPECT_TRUE(f.fcs().AutopilotEngaged) << "neither pressed nor a value";
        f.Press(master, kValue, 0.0);
        EXPECT_EQ(f.Modes(), kOff);
    }
    f.Press("Autopilot.Master", kControl);
    // A value on Disengage is ignored; only a press disengages.
    f.Press("Autopilot.Disengage", kValue, 1.0);
    EXPECT_TRUE(f.fcs().AutopilotEngaged) << "only a press disengages";
    f.Press("Autopilot.Disengage", kControl);
    EXPECT_EQ(f.Modes(), kOff);
    f.Set("baro", 2000);
    f.Press("Autopilot.AltitudeHold", kControl);
    EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), "BALT");
    f.Set("selected_heading", 1.0);
    f.Press("Autopilot.Heading", kControl);
    EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), "HDG");
}

TEST(FlightControllerF18, TrimMessagesWhileDisengagedAndEngaged)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Controls.Trim", kValue, 0.3);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.3);
    // A trim value this small is taken as 0.
    f.Press("Controls.Trim", kValue, 0.0005);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.0);
    // A press steps the trim by 0.005 per unit: 2 gives 0.01, and the expected value is 0.01
    // rounded to single precision.
    f.Press("Controls.Trim", kControl, 2.0);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.009999999776482582);
    f.Press("Controls.Trim", kControl, 0.0005);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.009999999776482582) << "too small a step";
    // A press of 1000 units is held at 1.0.
    f.Press("Controls.Trim", kControl, 1000.0);
    EXPECT_EQ(f.fcs().PitchTrimInput, 1.0);
    f.Press("Controls.AileronTrim", kControl, -3.0);
    EXPECT_EQ(f.fcs().RollTrimInput, -3.0 * 0.005);

    // Engaged: the pitch trim moves the held pitch by 0.04 deg a unit; the aileron trim steps the bank.
    f->call("fcs.SetAttitudeHold", 1);
    EXPECT_EQ(f.fcs().PitchTrimInput, 1.0) << "engaging keeps the trims";
    f.fcs().PitchReference = 0.1;
    // While engaged, a trim press moves the held pitch instead of the trim input. Each unit is
    // 0.04 degrees, pitching down, as StepUpDown does.
    f.Press("Controls.Trim", kControl, 5.0);
    EXPECT_EQ(f.fcs().PitchReference, 0.1 - 5.0 * 0.04 * kDegree);
    // While engaged, a trim value changes neither the pitch reference nor the trim.
    f.Press("Controls.Trim", kValue, 0.9);
    EXPECT_EQ(f.fcs().PitchReference, 0.1 - 5.0 * 0.04 * kDegree);
    EXPECT_EQ(f.fcs().PitchTrimInput, 1.0);
    f->call("fcs.DisconnectAutopilot", 1);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.0) << "disengaging clears the trims";
    EXPECT_EQ(f.fcs().RollTrimInput, 0.0);
    f->call("fcs.SetAttitudeHold", 1);
    f.Press("Controls.AileronTrim", kControl, 4.0);
    // While engaged, each unit of aileron trim steps the bank reference by 0.2 degrees, as
    // StepLeftRight does.
    EXPECT_EQ(f.fcs().BankReference, 0.0 + 4.0 * 0.003490658503988659);
}

TEST(FlightControllerF18, SelectedAltitudeAndPitchStepMessages)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    f.Press("Autopilot.SelectedAltitude", kValue, 20000.0);
    // A value beyond the top is held at 15240.
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 15240.0);
    f.Press("Autopilot.SelectedAltitude", kValue, 1000.0);
    // A press steps in hundreds of feet. 1000 is about 3281 ft, one hundred more is about 3381,
    // and the result is 34 hundreds. The radar case below rounds the same way.
    f.Press("Autopilot.SelectedAltitude", kControl, 1.0);
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 34 * 30.48);
    EXPECT_NEAR(f->value("fcs.OutputSelectedBaroAltitude"), 1036.32, 1e-9);
    f.Press("Autopilot.SelectedAltitude", kControl, -1000.0);
    // Stepping below zero stops at 0.
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 0.0);
    f.Press("Autopilot.SelectedAltitude", 0, 5.0);
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 0.0) << "neither a value nor pressed";

    // In radar hold the radar selection moves, within 5000 ft.
    f.Set("radar", 100.0);
    f->call("fcs.SetRadarAltitudeHold", 1);
    f.Press("Autopilot.SelectedAltitude", kControl, 2.0);
    EXPECT_EQ(f->value("fcs.OutputSelectedRadarAltitude"), 5 * 30.48) << "328 ft + 2 hundreds is 5";
    f.Press("Autopilot.SelectedAltitude", kValue, 9000.0);
    // In radar hold the value sets the radar selection, held at 1524, and the baro selection stays
    // as it was.
    EXPECT_EQ(f->value("fcs.OutputSelectedRadarAltitude"), 1524.0);
    EXPECT_EQ(f->value("fcs.OutputSelectedBaroAltitude"), 0.0);

    // Our names for the pitch-step pair.
    f.fcs().PitchReference = 0.0;
    // PitchStepUp lowers the pitch reference and PitchStepDown raises it, each by 0.04 degrees per
    // unit.
    f.Press("Autopilot.PitchStepUp", kControl, 3.0);
    EXPECT_EQ(f.fcs().PitchReference, 0.0 - 3.0 * 0.0006981317007977319);
    f.Press("Autopilot.PitchStepDown", kControl, 3.0);
    EXPECT_EQ(f.fcs().PitchReference, 0.0 - 3.0 * 0.0006981317007977319 - -3.0 * 0.0006981317007977319);
    f.Press("Autopilot.PitchStepUp", kValue, 3.0);
    EXPECT_EQ(f.fcs().PitchReference, 0.0) << "only a press steps";
}

TEST(FlightControllerF18, RecordsOfSenderElementsChangeNothing)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    const struct
    {
        const char* name;
        uint32 flags;
        float64 value;
    } records[] = {
        {"Autopilot.Master", kControl, 1},          {"Autopilot.Master1", kValue, 1},
        {"Autopilot.AltitudeHold", kControl, 1},    {"Autopilot.Heading", kControl, 1},
        {"Controls.Trim", kValue, 0.5},             {"Controls.AileronTrim", kControl, 3},
        {"Autopilot.SelectedAltitude", kValue, 900}, {"Autopilot.PitchStepUp", kControl, 4},
    };
    // Each record carries kElement as well as its own flags, which marks it as coming from an
    // element.
    for (const auto& r : records)
        f->send(r.name, r.value, r.flags | kElement);
    f->step();
    EXPECT_EQ(f.Modes(), kOff);
    EXPECT_EQ(f.fcs().PitchTrimInput, 0.0);
    EXPECT_EQ(f.fcs().RollTrimInput, 0.0);
    EXPECT_EQ(f.fcs().SelectedBaroAltitude, 0.0);
    EXPECT_EQ(f.fcs().PitchReference, 0.0);
    // The same records from a cockpit control do act.
    for (const auto& r : records)
        f->send(r.name, r.value, r.flags);
    // The same records without kElement engage the autopilot and set the selection to 900.
    f->step();
    EXPECT_TRUE(f.fcs().AutopilotEngaged);
    EXPECT_EQ(f.fcs().SelectedBaroAltitude, 900.0);
}

TEST(FlightControllerF18, ModeTextsInTheirOrder)
{
    fighter f(150.0);
    ASSERT_TRUE(f->loaded()) << f->log();
    const struct
    {
        bool roll, hold, select, coupled;
        const char* text;
    } lateral[] = {{true, true, true, true, "ATT"},
                   {false, true, true, true, "HOLD"},
                   {false, false, true, true, "HDG"},
                   {false, false, false, true, "NAV"},
                   {false, false, false, false, "NONE"}};
    for (const auto& l : lateral)
    {
        f.fcs().RollAttitudeHold = l.roll;
        f.fcs().HeadingHold = l.hold;
        f.fcs().HeadingSelect = l.select;
        f.fcs().CoupledHold = l.coupled;
        EXPECT_EQ(f->text("fcs.OutputActiveLateralMode"), l.text);
    }
    // The coupled-hold output still reads 0, although the flag was set in the cases above.
    EXPECT_EQ(f->value("fcs.OutputCoupledHoldActive"), 0.0);
    const struct
    {
        bool pitch, baro, radar;
        const char* text;
    } vertical[] = {{true, true, true, "ATT"},
                    {false, true, true, "BALT"},
                    {false, false, true, "RALT"},
                    {false, false, false, "NONE"}};
    for (const auto& v : vertical)
    {
        f.fcs().PitchAttitudeHold = v.pitch;
        f.fcs().BaroAltitudeHold = v.baro;
        f.fcs().RadarAltitudeHold = v.radar;
        EXPECT_EQ(f->text("fcs.OutputActiveVerticalMode"), v.text);
    }
}
}  // namespace f18_test
