// The elevator-derivative test element flying its altitude loop and reporting after its trigger,
// the torque source pushing into a rotating mass, the example element with its state and control
// messages, and the body group.
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/test_and_group_elements.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test_and_group_elements_test
{
using record = control_message_record;

// Builds one element entry of the description: a header holding the type, the name and a trailing
// 0 field, then the body lines, closed by ">". With the default empty body the element keeps all
// its defaults.
std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Builds one indented property entry of type, name and value, meant to sit inside the body of a
// Block.
std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Links an element input to another element's output by naming the source as the value, for
// example "u.Output".
std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// Uses fixed quarter-second Euler steps, so one step moves a state by exactly 0.25 times its
// derivative. The rate checks below rely on this when they compare with EXPECT_EQ.
simtest::options EulerSteps()
{
    simtest::options settings;
    settings.step = 0.25;
    settings.integrator = simtest::euler;
    return settings;
}

// ---- derivative_dz_de ----

// The test element "dz" reading the variables trigger, elevator, bank, pitch, acc, h, vs, aoa and
// target.
std::string FlightTest()
{
    std::string text;
    // Each pair names an input property of dz and the variable that feeds it. The variables are
    // written into the text ahead of dz.
    const char* inputs[][2] = {{"InputTrigger", "trigger"},        {"InputElevator", "elevator"},
                               {"InputBank", "bank"},              {"InputPitch", "pitch"},
                               {"InputAcceleration", "acc"},       {"InputAltitude", "h"},
                               {"InputVerticalSpeed", "vs"},       {"InputAngleOfAttack", "aoa"},
                               {"TargetAltitude", "target"}};
    std::string links;
    for (const auto& input : inputs)
    {
        text += Block("variable", input[1]);
        // For example, {"InputAltitude", "h"} yields the line linking InputAltitude to h.Output.
        links += Input(input[0], std::string(input[1]) + ".Output");
    }
    // The links collected in the loop become the body of dz.
    return text + Block("derivative_dz_de", "dz", links);
}

TEST(DerivativeDzDe, CommandsAVerticalSpeedTowardsTheTargetAltitude)
{
    simtest::simulation sim(FlightTest(), EulerSteps());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    const derivative_dz_de* dz = sim.element<derivative_dz_de>("dz");
    // The target stays at 1000, so only the altitude changes between cases.
    sim.call("target.Set", 1000.0);
    // The table implies a slope of -0.05 per unit of altitude error, limited to ±5. For example,
    // 1040 gives -2 and 960 gives 2, while 1100 reaches -5 and 1150 stays there.
    const struct
    {
        float64 h;
        float64 commanded;
    } cases[] = {
        {1150.0, -5.0}, {1040.0, -2.0}, {1100.0, -5.0}, {1100.5, -5.0}, {1000.0, 0.0},
        {960.0, 2.0},   {900.0, 5.0},   {850.0, 5.0},
    };
    for (const auto& c : cases)
    {
        sim.call("h.Set", c.h);
        EXPECT_EQ(dz->CommandedVerticalSpeed(), c.commanded) << c.h;
        // Seen through the integrator: r = (vertical speed - commanded) x 0.08 at s = 5.
        sim.set_state("dz", 0, 5.0);
        sim.step();
        EXPECT_EQ(sim.derivative("dz", 0), (0.0 - c.commanded) * 0.08) << c.h;
    }
    // The aileron output is -0.5 times the bank: 0 at a bank of 0 and -0.15 at a bank of 0.3.
    EXPECT_EQ(sim.value("dz.OutputAileron"), 0.0);
    sim.call("bank.Set", 0.3);
    EXPECT_EQ(sim.value("dz.OutputAileron"), -0.15);
}

TEST(DerivativeDzDe, TrimCommandFollowsTheLoopWithinItsPitchAndTrimLimits)
{
    simtest::simulation sim(FlightTest(), EulerSteps());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The integrator state already reads 5 right after loading.
    EXPECT_EQ(sim.state("dz", 0), 5.0);
    sim.call("target.Set", 1000.0);
    sim.call("h.Set", 1040.0);  // commands -2
    // The cases fit trim = (vs - commanded + s) × 0.007 limited to ±0.08, overridden by +0.08
    // above a pitch of 0.13 and by -0.08 below the lower pitch limit. For example, vs 1 against -2
    // commanded with s = 5 gives 8 × 0.007 = 0.056. vs 20 gives 27 × 0.007 = 0.189, which is cut
    // to 0.08.
    const struct
    {
        float64 vs;
        float64 pitch;
        float64 trim;
    } cases[] = {
        {-2.0, 0.0, 5.0 * 0.007},                 // matched vertical speed: s alone
        {-2.0, 0.2, 0.08},                        // nose high: full up trim whatever the loop asks
        {-2.0, -0.02, -0.08},
        {-2.0, 0.13, 5.0 * 0.007},                // the limits themselves do not count
        {-2.0, -0.01, 5.0 * 0.007},
        {-2.0, -0.010000000000000009, 5.0 * 0.007},
        {-2.0, -0.0100000000000001, -0.08},
        {1.0, 0.0, (1.0 - -2.0 + 5.0) * 0.007},
        {20.0, 0.0, 0.08},                        // limited
        {-30.0, 0.0, -0.08},
    };
    for (const auto& c : cases)
    {
        sim.call("vs.Set", c.vs);
        sim.call("pitch.Set", c.pitch);
        EXPECT_EQ(sim.value("dz.OutputElevatorTrim"), c.trim) << c.vs << " " << c.pitch;
    }
    // Initialisation starts the integrator at 5 again.
    sim.set_state("dz", 0, -3.0);
    // Initialise puts s back to 5, whatever value the state held before.
    sim.find("dz")->Initialise();
    EXPECT_EQ(sim.element<derivative_dz_de>("dz")->s, 5.0);
}

TEST(DerivativeDzDe, IntegratorStaysWithinItsBandAndReturnsFromOutside)
{
    simtest::simulation sim(FlightTest(), EulerSteps());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Target and altitude 0: nothing commanded, so r = vertical speed x 0.08.
    const struct
    {
        float64 s;
        float64 vs;
        float64 trigger;
        float64 rate;
    } cases[] = {
        {5.0, 1.0, 0.0, 0.08},
        {-14.0, -10.0, 0.0, -0.8},
        {16.0, 0.0, 0.0, -2.0},
        {-16.0, 0.0, 0.0, 2.0},
        {16.0, -20.0, 0.0, -1.6},   // back inside the band after r: r itself
        {14.95, 1.0, 0.0, 0.0},     // inside, but r would leave the band: held (mend)
        {-15.0, -1.0, 0.0, 0.0},
        {15.0, 0.0, 0.0, 0.0},
        {5.0, 1.0, 0.6, 0.0},       // triggered: frozen
        {16.0, 0.0, 0.51, 0.0},
        {5.0, 1.0, 0.5, 0.08},      // 0.5 is not above it
    };
    for (const auto& c : cases)
    {
        sim.call("vs.Set", c.vs);
        sim.call("trigger.Set", c.trigger);
        sim.set_state("dz", 0, c.s);
        sim.step();
        EXPECT_EQ(sim.derivative("dz", 0), c.rate) << c.s << " " << c.vs << " " << c.trigger;
        // Under Euler at 0.25 s the state moves by a quarter of the rate. For example, 16 with
        // rate -2 becomes 15.5.
        EXPECT_EQ(sim.state("dz", 0), c.s + 0.25 * c.rate);
    }
}

TEST(DerivativeDzDe, TheTriggerFreezesTheTrimAndTheDerivativesMeasureFromTheLastRead)
{
    simtest::simulation sim(FlightTest(), EulerSteps());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("dz.ZAlpha"), 0.0);
    EXPECT_EQ(sim.value("dz.ZElevator"), 0.0);
    sim.call("vs.Set", 1.0);
    sim.call("acc.Set", 9.0);
    sim.call("aoa.Set", 0.05);
    sim.call("elevator.Set", -0.1);
    // With nothing commanded this is (1 + 5) × 0.007 = 0.042.
    const float64 trim = sim.value("dz.OutputElevatorTrim");  // stores the references
    EXPECT_EQ(trim, (1.0 + 5.0) * 0.007);
    // Untriggered, the derivatives read 0 whatever moves.
    sim.call("acc.Set", 12.0);
    sim.call("aoa.Set", 0.07);
    EXPECT_EQ(sim.value("dz.ZAlpha"), 0.0);

    sim.call("trigger.Set", 1.0);
    sim.call("vs.Set", -4.0);
    sim.call("elevator.Set", -0.15);
    EXPECT_EQ(sim.value("dz.OutputElevatorTrim"), trim);  // frozen, nothing stored
    // ZAlpha is (acceleration - stored acceleration) / (angle of attack - stored angle), here 3 /
    // 0.02 = 150.
    EXPECT_EQ(sim.value("dz.ZAlpha"), (12.0 - 9.0) / (0.07 - 0.05));
    // The elevator difference runs the other way, stored minus current: 3 / (-0.1 + 0.15) = 60.
    EXPECT_EQ(sim.value("dz.ZElevator"), (12.0 - 9.0) / (-0.1 - -0.15));
    sim.step();
    // While triggered, the integrator does not move.
    EXPECT_EQ(sim.derivative("dz", 0), 0.0);
    // While the angle of attack or the elevator equals its reference, its derivative reads 0.
    sim.call("aoa.Set", 0.05);
    sim.call("elevator.Set", -0.1);
    EXPECT_EQ(sim.value("dz.ZAlpha"), 0.0);
    EXPECT_EQ(sim.value("dz.ZElevator"), 0.0);

    // A trigger of 0.3 does not freeze the trim (each read stores), yet the derivatives compute.
    sim.call("trigger.Set", 0.3);
    sim.call("vs.Set", 2.0);
    EXPECT_EQ(sim.value("dz.OutputElevatorTrim"), (2.0 + 5.0) * 0.007);
    sim.call("acc.Set", 10.0);
    sim.call("aoa.Set", 0.06);
    sim.call("elevator.Set", -0.2);
    // The read at the previous trim check stored acc 12, aoa 0.05 and elevator -0.1. So this gives
    // -2 / 0.01 = -200 here, and -2 / 0.1 = -20 for the elevator below.
    EXPECT_EQ(sim.value("dz.ZAlpha"), (10.0 - 12.0) / (0.06 - 0.05));
    EXPECT_EQ(sim.value("dz.ZElevator"), (10.0 - 12.0) / (-0.1 - -0.2));
}

// ---- debug_torque_producer ----

TEST(DebugTorqueProducer, PushesItsTorqueAndInertiaAtEveryUpdate)
{
    // The torque variable starts at 7, so reading 0 later shows that a pushed Set overwrote it.
    // The inertia target is Step, so each push adds to its output.
    const std::string sinks = Block("variable", "torque", Line("float64", "Value", "7")) + Block("variable", "inertia");
    const std::string pushes = Line("zvsetoutput<double>", "AddTorque", "torque.Set") +
                               Line("zvsetoutput<double>", "AddInertia", "inertia.Step") +
                               Line("float64", "Inertia", "1.5");
    // Unlinked, the torque pushed is 0; the inertia goes in at each of the four stages of a step.
    simtest::simulation sim(sinks + Block("debug_torque_producer", "source", pushes));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.value("source.Torque"), 0.0);
    sim.step(2);
    EXPECT_EQ(sim.value("torque.Output"), 0.0);
    // Two steps of four stages give 8 pushes of 1.5, which is 12.
    EXPECT_EQ(sim.value("inertia.Output"), 8 * 1.5);

    // Under Euler each step pushes once. After one step the inertia reads 1.5; after three more it
    // reads 4 × 1.5 = 6.
    simtest::simulation linked(sinks + Block("variable", "demand", Line("float64", "Value", "-40")) +
                                   Block("debug_torque_producer", "source",
                                         pushes + Input("InputTorque", "demand.Output")),
                               EulerSteps());
    ASSERT_TRUE(linked.loaded()) << linked.log();
    EXPECT_EQ(linked.value("source.Torque"), -40.0);
    linked.step();
    EXPECT_EQ(linked.value("torque.Output"), -40.0);
    EXPECT_EQ(linked.value("inertia.Output"), 1.5);
    linked.call("demand.Set", 12.5);
    linked.step(3);
    EXPECT_EQ(linked.value("torque.Output"), 12.5);
    EXPECT_EQ(linked.value("inertia.Output"), 6.0);

    // Unlinked pushes do nothing.
    simtest::simulation bare(Block("debug_torque_producer", "source", Line("float64", "Inertia", "2")));
    ASSERT_TRUE(bare.loaded()) << bare.log();
    bare.step();
    EXPECT_EQ(bare.value("source.Torque"), 0.0);
}

// ---- dynamics_example ----

std::string Example(const std::string& message)
{
    // u starts at 0 and w at 0.25. ex takes the message name to sum, with u as Input0 and w as
    // Input1.
    return Block("variable", "u") + Block("variable", "w", Line("float64", "Value", "0.25")) +
           Block("dynamics_example", "ex",
                 Line("string8", "Input", message) + Input("Input0", "u.Output") + Input("Input1", "w.Output"));
}

TEST(DynamicsExample, FollowsItsInputWithATimeConstantOfASecond)
{
    simtest::simulation sim(Example("Throttle"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    uint32 word = 0;
    EXPECT_EQ(sim.element<dynamics_example>("ex")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    // Output is state + Input1; the state starts at 0, so it reads w.
    EXPECT_EQ(sim.value("ex.Output"), 0.25);
    sim.call("u.Set", 2.0);
    sim.run(1.0);
    // A first-order lag from 0 towards 2 with a one-second time constant reaches 2(1 - e^-1),
    // about 1.264, after a second. Its rate there is about 2e^-1, roughly 0.736.
    EXPECT_NEAR(sim.state("ex", 0), 2.0 * (1.0 - std::exp(-1.0)), 1e-10);
    EXPECT_NEAR(sim.derivative("ex", 0), 2.0 * std::exp(-1.0), 1e-2);
    EXPECT_EQ(sim.value("ex.Output"), sim.state("ex", 0) + 0.25);
}

TEST(DynamicsExample, SumsTheValuesOfItsMessagesFromOutsideTheElements)
{
    simtest::simulation sim(Example("Throttle") +
                            Block("sender", "element_sender",
                                  Line("zvgetinput<double>", "Input", "100") + Line("string8", "Message", "Throttle")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(sim.value("ex.Output"), 0.25);  // the sender's record (0x4) every round: ignored
    // Of the four messages, the 1.5 and the 2.0 are summed, giving 3.5. The one carrying
    // kFromElement is dropped, and so is the misspelled name.
    sim.send("Throttle", 1.5, record::kFromControl | record::kPrepared);
    sim.send("Throttle", 2.0, 0);
    sim.send("Throttle", 4.0, record::kFromElement | record::kFromControl);
    sim.send("Throttl", 8.0, record::kFromControl);
    sim.step();
    EXPECT_EQ(sim.value("ex.Output"), 0.25 + 3.5);
    sim.run(1.0);
    // u stays 0, so the state does not move and the sum alone holds the output above w.
    EXPECT_EQ(sim.value("ex.Output"), 0.25 + 3.5);  // for good
    sim.call("w.Set", 1.0);
    // w enters the output directly, so the new 1.0 replaces the 0.25 at once.
    EXPECT_EQ(sim.value("ex.Output"), 1.0 + 3.5);
    // Only initialisation clears the sum.
    sim.find("ex")->Initialise();
    EXPECT_EQ(sim.value("ex.Output"), 1.0);
}

TEST(DynamicsExample, AnEmptyNameCountsTheMessagesOfTheEmptyName)
{
    simtest::simulation sim(Example(""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.send("", 2.0, record::kFromControl);
    sim.send("Throttle", 4.0, record::kFromControl);
    sim.step();
    // With an empty message name, only the empty-name message counts: 2.0 + 0.25 = 2.25. Throttle
    // is skipped.
    EXPECT_EQ(sim.element<dynamics_example>("ex")->message_hash, zvstring("").Hash());
    EXPECT_EQ(sim.value("ex.Output"), 2.25);
}

// ---- body_group ----

TEST(BodyGroup, CountsTheBodiesItsNamesResolveTo)
{
    const std::string bodies = Block("rigidbody", "b1") + Block("rigidbody", "b2") + Block("rigidbody", "b3") +
                               Block("variable", "v");
    // Names are space-separated. An unknown name such as ghost is dropped without a link error,
    // and a repeated name counts each time. A name bound to a non-body logs "cannot link".
    const struct
    {
        const char* names;
        float64 count;
        bool link_error;
    } cases[] = {
        {"b1 b2 ghost b3", 3.0, false},
        {"", 0.0, false},
        {"b2 b2", 2.0, false},
        {"b1 v b3", 2.0, true},  // not a rigid body: the link fails, the others still count
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.names);
        simtest::simulation sim(bodies +
                                Block("body_group", "rotor_bodies", Line("list_pointer", "Bodies", c.names)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("rotor_bodies.Output"), c.count);
        EXPECT_EQ(sim.log().find("cannot link") != std::string::npos, c.link_error) << sim.log();
        const body_group* group = sim.element<body_group>("rotor_bodies");
        ASSERT_NE(group, nullptr);
        // Every stored pointer is non-null, so names that fail to resolve leave no empty slots in
        // Bodies.
        for (const rigidbody* body : group->Bodies)
            EXPECT_NE(body, nullptr);
    }
}
}  // namespace test_and_group_elements_test
