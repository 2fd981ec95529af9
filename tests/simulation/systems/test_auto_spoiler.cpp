// The automatic spoiler wired in small descriptions: its lever law and lever display, the arming
// and lever messages, automatic extension and retraction with and without an actuated lever,
// take-off thrust, protection, the roll share and the rate law of both deflections.
#include "simulation/systems/auto_spoiler.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace auto_spoiler_test
{
using record = control_message_record;
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

// The element "sp" on "SpeedBrake" and "SpeedBrakeArm", every input from a variable of its own.
std::string Description(const std::string& settings = "")
{
    std::string text;
    for (const char* v : {"aileron", "thr1", "thr2", "rev1", "rev2", "ground", "speed", "protection"})
        text += Block("variable", v);
    return text + Block("auto_spoiler", "sp",
                        Line("string8", "InputSpoiler", "SpeedBrake") + Line("string8", "InputArmed", "SpeedBrakeArm") +
                            Input("InputAileron", "aileron.Output") + Input("InputThrottle1", "thr1.Output") +
                            Input("InputThrottle2", "thr2.Output") + Input("InputReverser1", "rev1.Output") +
                            Input("InputReverser2", "rev2.Output") + Input("InputOnGround", "ground.Output") +
                            Input("InputGroundSpeed", "speed.Output") + Input("InputProtection", "protection.Output") +
                            settings);
}

simtest::options Euler()
{
    simtest::options settings;
    settings.step = 0.01;
    settings.integrator = simtest::euler;
    return settings;
}

// The deflection rate of the element for an error e at the largest rate v.
float64 Rate(float64 v, float64 e) { return 50.0 * v * e / (v + 50.0 * std::fabs(e)); }

// The lever command with the default step, limited to the deflection range.
float64 Command(float64 lever)
{
    const float64 d = (lever - 1.0) / (1.0 - 2.0 * 0.01) + 1.0;
    return d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
}

float64 Lever(const simtest::simulation& sim) { return sim.element<auto_spoiler>("sp")->lever; }

TEST(AutoSpoiler, ArmedLeverInFlightCommandsTheFlightSpoilersOnly)
{
    simtest::simulation sim(Description(), Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.send("SpeedBrake", 0.5, record::kValue);
    sim.step();
    EXPECT_EQ(Lever(sim), 0.5);
    EXPECT_EQ(sim.value("sp.OutputArmed"), 1.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.01 + 0.5 / 1.01);

    const float64 command = Command(0.5);
    EXPECT_NEAR(command, 0.4897959183673469, 1e-16);
    sim.step();  // Euler: the derivative is taken at the retracted start
    EXPECT_EQ(sim.derivative("sp", 1), Rate(2.0, command));
    EXPECT_EQ(sim.derivative("sp", 0), 0.0);
    sim.run(2.0);
    EXPECT_NEAR(sim.value("sp.OutputFlight"), 0.4897959183673469, 1e-15);
    EXPECT_EQ(sim.value("sp.OutputGround"), 0.0);
    EXPECT_EQ(sim.value("sp.OutputGroundLeft"), 0.0);
    EXPECT_EQ(sim.value("sp.OutputGroundRight"), 0.0);
}

TEST(AutoSpoiler, LeverCommandAndProtection)
{
    const struct
    {
        float64 lever;
        float64 ground;
        float64 protection;
        float64 flight_target;
        float64 ground_target;
    } cases[] = {
        {0.02, 0.0, 0.0, Command(0.02), 0.0},  // twice the arming step: still nothing
        {0.01, 0.0, 0.0, 0.0, 0.0},
        {1.0, 0.0, 0.0, 1.0, 0.0},
        {1.0, 0.0, 0.7, 1.0 - 0.7, 0.0},  // protection in flight
        {0.5, 0.0, 0.4, Command(0.5), 0.0},  // below the protection limit
        {1.0, 1.0, 0.7, 1.0, 1.0},  // no protection on the ground
        {1.0, 0.5, 0.7, 1.0, 0.5},  // at one half: ground factor, flight unprotected
        {0.8, 0.4, 0.7, 1.0 - 0.7, 0.4 * Command(0.8)},
        {3.0, 1.0, 0.0, 1.0, 1.0},  // a lever value beyond its travel commands no more than 1
    };
    EXPECT_NEAR(Command(0.02), 0.0, 1e-15);
    for (const auto& c : cases)
    {
        simtest::simulation sim(Description(), Euler());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.send("SpeedBrake", c.lever, record::kValue);
        sim.step();
        sim.call("ground.Set", c.ground);
        sim.call("protection.Set", c.protection);
        sim.step();
        EXPECT_EQ(sim.derivative("sp", 0), Rate(2.0, c.ground_target)) << c.lever << " " << c.ground;
        EXPECT_EQ(sim.derivative("sp", 1), Rate(2.0, c.flight_target)) << c.lever << " " << c.ground;
    }
}

TEST(AutoSpoiler, RateLawOnTheGroundAndInFlight)
{
    simtest::simulation sim(Description(Line("float64", "OutputSpeedFlight", "4") +
                                        Line("float64", "ThresholdGroundSpeed", "30") + Line("bool", "Armed", "true")),
                            Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("ground.Set", 1.0);
    sim.call("speed.Set", 60.0);
    sim.step();
    ASSERT_EQ(sim.discrete("sp", 0), 1.0);
    // An error of 1 at 2 per second.
    sim.step();
    EXPECT_EQ(sim.derivative("sp", 0), 100.0 / 52.0);
    EXPECT_NEAR(sim.derivative("sp", 0), 1.9230769230769231, 1e-15);
    EXPECT_EQ(sim.derivative("sp", 1), 100.0 / 52.0);
    // In the air the flight rate applies; a small error follows a lag of 0.02 s.
    sim.set_state("sp", 1, 0.999);
    sim.call("ground.Set", 0.0);
    sim.call("protection.Set", 0.5);
    sim.step();
    EXPECT_EQ(sim.derivative("sp", 1), Rate(4.0, 0.5 - 0.999));
    // No rate at all and no error: nothing moves.
    sim.set("sp.OutputSpeedFlight", 0.0);
    sim.set_state("sp", 1, 0.0);
    sim.step();
    EXPECT_EQ(sim.derivative("sp", 1), 0.0);
    EXPECT_EQ(sim.state("sp", 1), 0.0);
}

TEST(AutoSpoiler, StepMessagesWithTheArmingPositionOnTheLever)
{
    simtest::simulation sim(Description());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 value;
        uint32 flags;
        float64 lever;
        float64 armed;
    } cases[] = {
        {1.0, record::kFromControl, 0.0, 1.0},   // out of the retracted position: arms only
        {1.0, record::kFromControl, 0.01, 1.0},  // then moves
        {50.0, record::kStep, 0.51, 1.0},
        {200.0, record::kStep, 1.0, 1.0},        // limited at the end of travel
        {1.0, record::kFromControl | record::kFromElement, 1.0, 1.0},  // from an element: ignored
        {-100.0, record::kStep, 0.0, 0.0},       // below the arming position: retracted and disarmed
        {1.0, record::kValue | record::kStep, 0.0, 1.0},
        {kNaN, record::kStep, 0.0, 1.0},         // no number: ignored
        {-1.0, record::kStep, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sim.send("SpeedBrake", c.value, c.flags);
        sim.step();
        EXPECT_EQ(Lever(sim), c.lever) << c.value << " " << c.flags;
        EXPECT_EQ(sim.value("sp.OutputArmed"), c.armed) << c.value << " " << c.flags;
        EXPECT_EQ(sim.value("sp.OutputLever"), c.armed > 0.5 ? 0.01 + c.lever / 1.01 : 0.0) << c.value;
    }
    // A value below the arming position from the lever disarms and shows nothing.
    sim.send("SpeedBrake", 1.0, record::kFromControl);
    sim.send("SpeedBrake", 0.005, record::kValue);
    sim.step();
    EXPECT_EQ(Lever(sim), 0.005);
    EXPECT_EQ(sim.value("sp.OutputArmed"), 0.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.0);
}

TEST(AutoSpoiler, StepMessagesWithAnArmingSwitch)
{
    simtest::simulation sim(Description(Line("bool", "ArmedIsIndependent", "true")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 value;
        float64 lever;
        float64 armed;
    } cases[] = {
        {-1.0, 0.0, 1.0},    // a step down from the retracted lever arms
        {-1.0, 0.0, 1.0},    // armed: a step down moves (limited at 0)
        {1.0, 0.0, 0.0},     // armed: a step up disarms
        {30.0, 0.3, 0.0},
        {-10.0, 0.2, 0.0},   // not below 0.001: moves
        {200.0, 1.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sim.send("SpeedBrake", c.value, record::kStep);
        sim.step();
        EXPECT_NEAR(Lever(sim), c.lever, 1e-15) << c.value;
        EXPECT_EQ(sim.value("sp.OutputArmed"), c.armed) << c.value;
        EXPECT_EQ(sim.value("sp.OutputLever"), Lever(sim)) << c.value;
    }
    // Values: at least 0.01 disarms, below it keeps the switch.
    sim.send("SpeedBrakeArm", 1.0, record::kFromControl);
    sim.step();
    EXPECT_EQ(Lever(sim), 0.0);
    EXPECT_EQ(sim.value("sp.OutputArmed"), 1.0);
    sim.send("SpeedBrake", 0.005, record::kValue);
    sim.step();
    EXPECT_EQ(sim.value("sp.OutputArmed"), 1.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.005);
    sim.send("SpeedBrake", 0.4, record::kValue);
    sim.step();
    EXPECT_EQ(sim.value("sp.OutputArmed"), 0.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.4);
}

TEST(AutoSpoiler, ValueMessagesAndTheArmingToggle)
{
    simtest::simulation sim(Description());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* name;
        float64 value;
        uint32 flags;
        float64 lever;
        float64 armed;
    } cases[] = {
        {"SpeedBrake", 0.01, record::kValue, 0.01, 0.0},  // exactly the arming position: no change
        {"SpeedBrake", 0.6, record::kValue, 0.6, 1.0},
        {"SpeedBrake", 0.01, record::kValue, 0.01, 1.0},
        {"SpeedBrake", 0.0, record::kValue, 0.0, 0.0},
        {"SpeedBrakeArm", 0.0, record::kFromControl, 0.0, 1.0},
        {"SpeedBrakeArm", 0.0, record::kFromControl | record::kFromElement, 0.0, 1.0},
        {"SpeedBrakeArm", 0.0, 0, 0.0, 0.0},
        // Arming with the lever out takes the lever back first: a toggle while armed and out
        // retracts and disarms.
        {"SpeedBrake", 0.5, record::kValue, 0.5, 1.0},
        {"SpeedBrakeArm", 1.0, record::kFromControl, 0.0, 0.0},
        {"SpeedBrake", kNaN, record::kValue, 0.0, 0.0},  // no number: ignored
        {"Other", 0.9, record::kValue, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sim.send(c.name, c.value, c.flags);
        sim.step();
        EXPECT_EQ(Lever(sim), c.lever) << c.name << " " << c.value;
        EXPECT_EQ(sim.value("sp.OutputArmed"), c.armed) << c.name << " " << c.value;
    }
}

TEST(AutoSpoiler, ExtendsOnTheGroundWithTheActuatedLeverAndRetractsAgain)
{
    simtest::simulation sim(Description(Line("bool", "ActuatedLever", "true") + Line("bool", "Armed", "true") +
                                        Line("float64", "ThresholdGroundSpeed", "30")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("sp.OutputArmed"), 1.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.01);
    sim.call("ground.Set", 1.0);
    sim.call("speed.Set", 20.0);
    sim.step();
    EXPECT_EQ(sim.discrete("sp", 0), 0.0);  // too slow
    sim.call("speed.Set", -30.0);           // the magnitude counts
    sim.step();
    EXPECT_EQ(sim.discrete("sp", 0), 1.0);
    EXPECT_EQ(sim.value("sp.OutputAutoExtended"), 1.0);
    EXPECT_EQ(Lever(sim), 1.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.01 + 1.0 / 1.01);
    EXPECT_NEAR(sim.value("sp.OutputLever"), 1.00009900990099, 1e-14);

    // The lever hardware has not yet followed: its value near the last one it sent is ignored.
    sim.send("SpeedBrake", 0.05, record::kValue);
    sim.step();
    EXPECT_EQ(Lever(sim), 1.0);
    // Once extended, ground speed no longer matters; the spoilers run out on the ground.
    sim.call("speed.Set", 0.0);
    sim.run(2.0);
    EXPECT_EQ(sim.discrete("sp", 0), 1.0);
    EXPECT_NEAR(sim.value("sp.OutputGround"), 1.0, 1e-12);
    EXPECT_NEAR(sim.value("sp.OutputFlight"), 1.0, 1e-12);

    // Thrust above idle without reverse retracts and takes the lever back.
    sim.call("thr2.Set", 0.3);
    sim.step();
    EXPECT_EQ(sim.discrete("sp", 0), 0.0);
    EXPECT_EQ(Lever(sim), 0.0);
    EXPECT_EQ(sim.value("sp.OutputArmed"), 0.0);
    EXPECT_EQ(sim.value("sp.OutputLever"), 0.0);
    // The lever's own movement now counts again.
    sim.send("SpeedBrake", 0.7, record::kValue);
    sim.step();
    EXPECT_EQ(Lever(sim), 0.7);
    EXPECT_EQ(sim.value("sp.OutputArmed"), 1.0);
}

TEST(AutoSpoiler, ExtensionRules)
{
    const struct
    {
        bool armed;
        float64 ground;
        float64 thr1, thr2, rev1, rev2;
        float64 extended;
    } cases[] = {
        {true, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0},
        {true, 1.0, 0.01, 0.01, 0.0, 0.0, 1.0},   // at the idle threshold
        {true, 1.0, 0.02, 0.0, 0.0, 0.0, 0.0},
        {true, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0},     // on ground only above one half
        {false, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {false, 1.0, 0.0, 0.5, 0.0, 0.02, 1.0},   // reverse 2 with thrust lever 1 at idle
        {false, 0.0, 0.0, 0.5, 0.0, 0.02, 1.0},   // reverse extends even without the ground signal
        {false, 1.0, 0.5, 0.0, 0.0, 0.02, 0.0},   // reverse 2 needs the other engine at idle
        {false, 1.0, 0.5, 0.0, 0.02, 0.0, 1.0},
        {false, 1.0, 0.0, 0.0, 0.01, 0.0, 0.0},   // at the reverse threshold: not reverse
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(Description(Line("bool", "Armed", c.armed ? "true" : "false") +
                                            Line("float64", "ThresholdGroundSpeed", "30")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("speed.Set", 40.0);
        sim.call("ground.Set", c.ground);
        sim.call("thr1.Set", c.thr1);
        sim.call("thr2.Set", c.thr2);
        sim.call("rev1.Set", c.rev1);
        sim.call("rev2.Set", c.rev2);
        sim.step();
        EXPECT_EQ(sim.discrete("sp", 0), c.extended)
            << c.armed << " " << c.ground << " " << c.thr1 << " " << c.thr2 << " " << c.rev1 << " " << c.rev2;
        // Without an actuated lever the lever stays where it is.
        EXPECT_EQ(Lever(sim), 0.0);
    }
}

TEST(AutoSpoiler, TakeOffThrustZeroesBothTargetsEvenWhenExtended)
{
    simtest::simulation sim(Description(Line("bool", "Armed", "true")), Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("ground.Set", 1.0);
    sim.step();
    ASSERT_EQ(sim.value("sp.OutputAutoExtended"), 1.0);
    sim.set_state("sp", 0, 0.5);
    sim.set_state("sp", 1, 0.5);
    sim.call("thr1.Set", 1.02);
    sim.step();  // the derivative is taken while the flag is still set
    EXPECT_EQ(sim.derivative("sp", 0), Rate(2.0, -0.5));
    EXPECT_EQ(sim.derivative("sp", 1), Rate(2.0, -0.5));
    EXPECT_EQ(sim.value("sp.OutputAutoExtended"), 0.0);

    // In flight with the lever out, either thrust lever does it.
    sim.call("thr1.Set", 0.0);
    sim.call("thr2.Set", 1.02);
    sim.call("ground.Set", 0.0);
    sim.send("SpeedBrake", 1.0, record::kValue);
    sim.step();
    sim.set_state("sp", 1, 0.0);
    sim.step();
    EXPECT_EQ(sim.derivative("sp", 1), 0.0);
    sim.call("thr2.Set", 1.01);  // at the threshold: not take-off thrust
    sim.set_state("sp", 1, 0.0);
    sim.step();
    EXPECT_EQ(sim.derivative("sp", 1), Rate(2.0, 1.0));
}

TEST(AutoSpoiler, RollShareOnBothSides)
{
    simtest::simulation sim(Description(Line("float64", "AileronDeadzone", "0.1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 aileron;
        float64 share;
        float64 ground;
        float64 flight;
    } cases[] = {
        {0.3, 0.3 - 0.1, 0.0, 0.0}, {-0.3, -(0.3 - 0.1), 0.0, 0.0}, {0.05, 0.0, 0.4, 0.6},
        {0.3, 0.3 - 0.1, 0.5, 0.1}, {-1.0, -(1.0 - 0.1), 0.5, 2.0},
    };
    for (const auto& c : cases)
    {
        sim.call("aileron.Set", c.aileron);
        sim.set_state("sp", 0, c.ground);
        sim.set_state("sp", 1, c.flight);
        const float64 r = c.share;
        EXPECT_EQ(sim.value("sp.OutputGroundLeft"), std::fmax(c.ground - r, 0.0)) << c.aileron;
        EXPECT_EQ(sim.value("sp.OutputGroundRight"), std::fmax(c.ground + r, 0.0)) << c.aileron;
        EXPECT_EQ(sim.value("sp.OutputFlightLeft"), std::fmax(c.flight - r, 0.0)) << c.aileron;
        EXPECT_EQ(sim.value("sp.OutputFlightRight"), std::fmax(c.flight + r, 0.0)) << c.aileron;
    }
    sim.call("aileron.Set", 0.3);
    sim.set_state("sp", 0, 0.0);
    EXPECT_EQ(sim.value("sp.OutputGroundLeft"), 0.0);
    EXPECT_NEAR(sim.value("sp.OutputGroundRight"), 0.2, 1e-15);
    // The share scales, and is not limited above.
    sim.set("sp.AileronToSpoiler", 3.0);
    sim.call("aileron.Set", 1.0);
    EXPECT_EQ(sim.value("sp.OutputFlightRight"), 2.0 + 0.9 * 3.0);
}

TEST(AutoSpoiler, PlacementRetractsTheLeverAndClearsTheExtension)
{
    simtest::simulation sim(Description(Line("bool", "Armed", "true") + Line("bool", "ActuatedLever", "true")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("ground.Set", 1.0);
    sim.step();
    ASSERT_EQ(sim.value("sp.OutputAutoExtended"), 1.0);
    auto_spoiler* element = sim.element<auto_spoiler>("sp");
    ASSERT_NE(element, nullptr);
    element->Refresh();
    EXPECT_EQ(element->lever, 0.0);
    EXPECT_EQ(sim.value("sp.OutputAutoExtended"), 0.0);
    float64 z = -1.0;
    element->GetDiscreteState(&z);
    EXPECT_EQ(z, 0.0);
    // Armed from the file: the lever's first report of its own retracted position is ignored.
    element->Initialise();
    EXPECT_EQ(element->last_lever_value, 0.0);
    EXPECT_TRUE(element->lever_sync);
    EXPECT_EQ(element->ground, 0.0);
    EXPECT_EQ(element->flight, 0.0);
}
}  // namespace auto_spoiler_test
