// The cubic and the table servo, stepped in the simulation harness, and the helicopter sample's
// swashplate and tail servos.
#include "drivetrain_test_text.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/servos.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace servos_test
{
using namespace drivetrain_test;
using element_types::kInput;

TEST(Servos, RegistrationTable)
{
    // The registered types must match these rows exactly: servoclassic has the four cubic
    // coefficients P0 to P3 beside Speed and Position, and servolinear has its two point lists. In
    // both, only Input carries the kInput flag.
    element_types::ExpectTypes({
        {"servoclassic", 1, 1, 0,
         {{"Speed", 0}, {"Position", 0}, {"P0", 0}, {"P1", 0}, {"P2", 0}, {"P3", 0}, {"Input", kInput},
          {"Output", 0}}},
        {"servolinear", 1, 1, 0,
         {{"Input", kInput}, {"OutputSpeed", 0}, {"Position", 0}, {"Output", 0}, {"InputPosition", 0},
          {"OutputPosition", 0}}},
    });
}

TEST(Servos, PropertyValueTypesDefaultsAndDescriptors)
{
    // Each row names a type, one of its properties and the type name the property must report.
    // Inputs report a getter type, and Output reports a callable float64.
    const struct
    {
        zvtypeinfo* type;
        const char* property;
        const char* value_type;
    } cases[] = {
        {servoclassic::StaticTypeInfo(), "Position", "float64"},
        {servoclassic::StaticTypeInfo(), "Input", "zvgetinput<double>"},
        {servoclassic::StaticTypeInfo(), "Output", "float64()"},
        {servolinear::StaticTypeInfo(), "InputPosition", "list_float64"},
        {servolinear::StaticTypeInfo(), "OutputPosition", "list_float64"},
        {servolinear::StaticTypeInfo(), "Output", "float64()"},
    };
    for (const auto& c : cases)
    {
        // Prefixes any failure with the type and property, such as "servolinear.Output", so a
        // failing row can be found.
        SCOPED_TRACE(zvtest::Narrow(zvstring(c.type->name)) + "." + c.property);
        zv2propertyinfo* info = c.type->FindProperty(zvstring(c.property));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(zvtest::Narrow(info->GetTypeName()), c.value_type);
    }

    // A freshly constructed servo holds the defaults. P1 = 1 with the other coefficients 0 makes
    // the cubic the identity, so by default the target equals the input.
    servoclassic classic;
    EXPECT_EQ(classic.Speed, 50.0);
    EXPECT_EQ(classic.Position, 0.0);
    EXPECT_EQ(classic.P0, 0.0);
    EXPECT_EQ(classic.P1, 1.0);
    EXPECT_EQ(classic.P2, 0.0);
    EXPECT_EQ(classic.P3, 0.0);
    // A servolinear starts with no points until its lists are read.
    servolinear linear;
    EXPECT_EQ(linear.OutputSpeed, 50.0);
    EXPECT_EQ(linear.Position, 0.0);
    EXPECT_EQ(linear.point_count, 0u);
    // Each servo must report exactly one state descriptor, and that descriptor must be a scalar
    // (the position).
    for (zvuniverse* servo : {static_cast<zvuniverse*>(&classic), static_cast<zvuniverse*>(&linear)})
    {
        uint32 word = 0;
        EXPECT_EQ(servo->GetStateDescriptors(&word), 1);
        EXPECT_EQ(word, zvuniverse::kStateScalar);
    }
}

// Formats with 17 significant digits so that any float64 survives the trip through the setting
// text unchanged. The EXPECT_EQ checks below rely on this exact round trip.
std::string Number(float64 v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The rate law through a servo at rest at `position` with the target its default cubic gives.
TEST(Servos, RateLaw)
{
    // The expected rates follow 50·speed·error / (speed + 50·|error|). For error 1 at speed 50
    // this is 2500 / 100 = 25. For error 0.01 it is 25 / 50.5. For the slow servo it is 500 / 105.
    // With zero speed the expected rate is 0, including when the error is also 0.
    const struct
    {
        const char* what;
        float64 target, position, speed;
        float64 rate;
    } cases[] = {
        {"error 1", 1.0, 0.0, 50.0, 25.0},
        {"error 0.01", 0.01, 0.0, 50.0, 50.0 * 50.0 * 0.01 / (50.0 + 50.0 * 0.01)},
        {"error -1", -0.5, 0.5, 50.0, -25.0},
        {"no error", 0.3, 0.3, 50.0, 0.0},
        {"large error", 1000.0, 0.0, 50.0, 50.0 * 50.0 * 1000.0 / (50.0 + 50.0 * 1000.0)},
        {"slow servo", 2.0, 0.0, 5.0, 50.0 * 5.0 * 2.0 / (5.0 + 50.0 * 2.0)},
        {"no speed, no error", 0.0, 0.0, 0.0, 0.0},
        {"no speed", 1.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Checks the static law directly, then checks it again through a loaded servo whose
        // default cubic makes its target equal to the input.
        EXPECT_EQ(zvservo::Rate(c.target, c.position, c.speed), c.rate);
        simtest::simulation sim(Element("servoclassic", "s",
                                        Input("Input", Number(c.target)) + Setting("Position", Number(c.position)) +
                                            Setting("Speed", Number(c.speed))),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // One step is needed before the derivative of state 0, the position, is available.
        sim.step();
        EXPECT_EQ(sim.derivative("s", 0), c.rate);
    }
    // This is 25 / 50.5, the "error 0.01" row computed to full precision.
    EXPECT_DOUBLE_EQ(zvservo::Rate(0.01, 0.0, 50.0), 0.49504950495049505);
    // Large errors move the servo at close to its speed limit, small ones decay in 0.02 s.
    EXPECT_NEAR(zvservo::Rate(1e6, 0.0, 50.0), 50.0, 1e-3);
    EXPECT_NEAR(zvservo::Rate(-1e6, 0.0, 50.0), -50.0, 1e-3);
    // The ratio of rate to error tends to 50 per second for tiny errors. This gives the 0.02 s
    // decay time that the comment above mentions.
    EXPECT_NEAR(zvservo::Rate(1e-9, 0.0, 50.0) / 1e-9, 50.0, 1e-6);
}

// ---- servoclassic ----

TEST(ServoClassic, CubicCommandCurve)
{
    // The target is the cubic evaluated in Horner form, ((P3·x + P2)·x + P1)·x + P0. "Cubic only"
    // gives 2³ = 8. "Offset only" drops P1, so any input gives 0.2.
    const struct
    {
        const char* what;
        std::string coefficients;
        float64 input;
        float64 target;
    } cases[] = {
        {"defaults follow the input", "", 0.3, 0.3},
        {"defaults, negative", "", -0.8, -0.8},
        {"cubic only", Setting("P1", "0") + Setting("P3", "1"), 2.0, 8.0},
        {"all four",
         Setting("P0", "0.1") + Setting("P1", "0.5") + Setting("P2", "-0.25") + Setting("P3", "0.125"), 0.6,
         ((0.125 * 0.6 + -0.25) * 0.6 + 0.5) * 0.6 + 0.1},
        {"offset only", Setting("P0", "0.2") + Setting("P1", "0"), 5.0, 0.2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Element("servoclassic", "s", Input("Input", Number(c.input)) + c.coefficients),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const servoclassic* servo = sim.element<servoclassic>("s");
        ASSERT_NE(servo, nullptr);
        // Target() is read before any step, so it depends only on the coefficients and the input.
        EXPECT_EQ(servo->Target(), c.target);
        sim.step();
        // The servo starts at position 0 with the default speed of 50.
        EXPECT_EQ(sim.derivative("s", 0), zvservo::Rate(c.target, 0.0, 50.0));
    }
}

TEST(ServoClassic, PositionIsTheStateAndTheOutput)
{
    // This runs without FirstStage, so the servo integrates over real run time.
    simtest::simulation sim(Element("variable", "stick") + Element("servoclassic", "s",
                                                                   Input("Input", "stick.Output") +
                                                                       Setting("Position", "0.7") +
                                                                       Setting("Speed", "2")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("s", 0), 0.7);
    EXPECT_EQ(sim.value("s.Output"), 0.7);
    // Writing state 0 must show up at once in both Position and Output. They have no separate
    // storage that could lag behind.
    sim.set_state("s", 0, -0.2);
    EXPECT_EQ(sim.value("s.Position"), -0.2);
    EXPECT_EQ(sim.value("s.Output"), -0.2);

    // With its defaults the servo follows the stick; a slow one lags at close to its limit.
    sim.call("stick.Set", 0.5);
    sim.run(0.1);
    const float64 lagging = sim.value("s.Output");
    // At speed 2 the servo can move at most 0.2 in 0.1 s. Starting 0.7 from the target, its rate
    // stays above 90% of that limit, for example 70 / 37 ≈ 1.89 at the start.
    EXPECT_GT(lagging, -0.2 + 0.9 * 2.0 * 0.1);
    EXPECT_LT(lagging, -0.2 + 2.0 * 0.1);
    sim.run(1.0);
    // After another second the remaining error has decayed below 1e-9.
    EXPECT_NEAR(sim.value("s.Output"), 0.5, 1e-9);
    EXPECT_EQ(sim.state("s", 0), sim.value("s.Output"));
}

// ---- servolinear ----

struct table_case
{
    // points is the point_count expected after loading. command is the input that is set directly,
    // and target is the table value Target() must give for it.
    const char* what;
    const char* inputs;
    const char* outputs;
    uint32 points;
    float64 command;
    float64 target;
};

std::string Table(const char* name, const char* values)
{
    // An empty value list adds no line at all, so the property keeps its default empty list
    // instead of holding an empty entry.
    return *values ? "        <[list_float64][" + std::string(name) + "][" + values + "]>\n" : std::string();
}

TEST(ServoLinear, TableLookup)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    // The rows show that point_count is the shorter list's length, and that one point gives a
    // constant output. Commands outside the ends are clamped to the end values. With unordered
    // inputs the intervals (0,2), (2,−1) and (−1,3) are tried in order, and 1.0 falls in the
    // first, giving 0.5·0 + 0.5·4 = 2. A NaN in the table or in the command gives 0.
    const table_case cases[] = {
        {"no points", "", "", 0, 0.5, 0.0},
        {"no outputs", "0 1", "", 0, 0.5, 0.0},
        {"one point, below", "0.3", "7", 1, -5.0, 7.0},
        {"one point, on it", "0.3", "7", 1, 0.3, 7.0},
        {"one point, above", "0.3", "7", 1, 9.0, 7.0},
        {"at the first end", "0 1", "0 10", 2, 0.0, 0.0},
        {"before the first end", "0 1", "0 10", 2, -1.0, 0.0},
        {"at the last end", "0 1", "0 10", 2, 1.0, 10.0},
        {"beyond the last end", "0 1", "0 10", 2, 2.0, 10.0},
        {"between", "0 1", "0 10", 2, 0.25, 2.5},
        {"three inputs, two outputs", "0 1 2", "0 10", 2, 1.5, 10.0},
        {"two inputs, three outputs", "0 1", "0 10 20", 2, 1.5, 10.0},
        {"three points, second interval", "-1 0 1", "-0.2 0.1 0.4", 3, 0.5, 0.5 * 0.1 + 0.5 * 0.4},
        {"three points, on the middle", "-1 0 1", "-0.2 0.1 0.4", 3, 0.0, 0.1},
        {"not ascending: the first interval that holds it", "0 2 -1 3", "0 4 8 12", 4, 1.0,
         (1.0 - 0.5) * 0.0 + 0.5 * 4.0},
        {"a table value that is not a number", "0 nan 1", "1 2 3", 3, 0.5, 0.0},
        {"a command that is not a number", "0 1", "3 10", 2, nan, 0.0},
    };
    for (const table_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Element("servolinear", "s",
                                        Table("InputPosition", c.inputs) + Table("OutputPosition", c.outputs)),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        servolinear* servo = sim.element<servolinear>("s");
        ASSERT_NE(servo, nullptr);
        EXPECT_EQ(servo->point_count, c.points);
        // Overrides the loaded input so that Target() sees the case's command, NaN included.
        servo->Input.SetConstant(c.command);
        EXPECT_EQ(servo->Target(), c.target);
        sim.step();
        EXPECT_EQ(sim.derivative("s", 0), zvservo::Rate(c.target, 0.0, 50.0));
    }
}

TEST(ServoLinear, FollowsTheTableAtItsSpeed)
{
    simtest::simulation sim(Element("variable", "stick") +
                            Element("servolinear", "s",
                                    Input("Input", "stick.Output") + Setting("OutputSpeed", "1.5") +
                                        Setting("Position", "0.05") + Table("InputPosition", "-1 0 1") +
                                        Table("OutputPosition", "-0.2 0.1 0.4")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("s", 0), 0.05);
    EXPECT_EQ(sim.value("s.Output"), 0.05);
    sim.call("stick.Set", 0.5);
    sim.run(1.0);
    // A stick at 0.5 lies halfway along the (0, 1) interval, so the output settles at 0.25.
    EXPECT_NEAR(sim.value("s.Output"), 0.5 * 0.1 + 0.5 * 0.4, 1e-9);
    // A stick at −4 is past the first point, so the target clamps to −0.2, which is 0.45 below the
    // current output.
    sim.call("stick.Set", -4.0);
    sim.run(0.1);
    // A long way to go: close to 1.5 per second.
    EXPECT_LT(sim.value("s.Output"), 0.25 - 0.9 * 1.5 * 0.1);
    EXPECT_GT(sim.value("s.Output"), 0.25 - 1.5 * 0.1);
    sim.run(1.0);
    EXPECT_NEAR(sim.value("s.Output"), -0.2, 1e-9);
}

// Lists emptied after Initialise are never read past their end.
TEST(ServoLinear, ShortenedListsAreNotReadPastTheirEnd)
{
    simtest::simulation sim(Element("servolinear", "s",
                                    Input("Input", "0.5") + Table("InputPosition", "0 1") +
                                        Table("OutputPosition", "0 10")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    servolinear* servo = sim.element<servolinear>("s");
    ASSERT_NE(servo, nullptr);
    // 0.5 lies halfway between outputs 0 and 10.
    EXPECT_EQ(servo->Target(), 5.0);
    servo->OutputPosition.Clear();
    // With the output list cleared, Target() must fall back to 0 instead of reading the cleared
    // entries.
    EXPECT_EQ(servo->Target(), 0.0);
    // Re-running Initialise recounts the points from the now-shorter lists.
    servo->Initialise();
    EXPECT_EQ(servo->point_count, 0u);
}

// ---- the helicopter sample ----

// Three servos drive the swashplate from the sticks through the flybarless unit; the tail servo
// turns the yaw gyro's command into blade pitch through its table.
TEST(Servos, TheHelicoptersSwashplateAndTailServos)
{
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("helicopter");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    // The sample must load without any error lines in its log, not merely load.
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    // The collective is a plain channel; the cyclic sticks are force-trimmed inputs that take
    // their pilot's value messages.
    const struct
    {
        const char* servo;
        const char* collective;
        const char* message;
        const char* source;
        float64 command;
    } swashplate[] = {
        {"swash_collective_servo", "collective", nullptr, "flybarless_unit.OutputCollective", 0.4},
        {"swash_pitch_servo", nullptr, "CyclicPitch", "flybarless_unit.OutputCyclicPitch", -0.3},
        {"swash_roll_servo", nullptr, "CyclicRoll", "flybarless_unit.OutputCyclicRoll", 0.2},
    };
    servolinear* tail = sim->element<servolinear>("tail_pitch_servo");
    ASSERT_NE(tail, nullptr);
    // The tail servo's table must have all three points.
    EXPECT_EQ(tail->point_count, 3u);
    for (const auto& s : swashplate)
    {
        ASSERT_NE(sim->element<servoclassic>(s.servo), nullptr) << s.servo;
        // Every swashplate servo starts centred before any command is applied.
        EXPECT_EQ(sim->value(std::string(s.servo) + ".Output"), 0.0);
        if (s.collective)
            sim->call(std::string(s.collective) + ".Set", s.command);
        else
            sim->send(s.message, s.command, control_message_record::kValue | control_message_record::kFromControl);
    }
    // One step carries the commands through the stabilisers to the unit's outputs that are checked
    // below.
    sim->step();
    sim->call("pedals.Set", -0.5);
    // The tail servo's input is wired straight to the yaw gyro's output.
    EXPECT_EQ(sim->value("tail_pitch_servo.Input"), sim->value("tail_gyro.Output"));
    EXPECT_EQ(sim->value("flybarless_unit.OutputCollective"), 0.4) << "the collective passes the unit";
    EXPECT_EQ(sim->value("cyclic_pitch.Output"), -0.3);
    EXPECT_EQ(sim->value("cyclic_roll.Output"), 0.2);

    // The servos follow what the stabilisers command, which moves only slowly.
    sim->run(2.0);
    // After 2 s each servo must be within 0.02 of the output it follows, not of the raw stick
    // value.
    for (const auto& s : swashplate)
        EXPECT_NEAR(sim->value(std::string(s.servo) + ".Output"), sim->value(s.source), 0.02) << s.servo;
    // The tail servo is compared with its own table target, because its table maps the gyro
    // command to pitch.
    EXPECT_NEAR(sim->value("tail_pitch_servo.Output"), tail->Target(), 0.02);
}
}  // namespace servos_test
