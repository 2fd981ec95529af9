// The friction clutch, the freewheel and the bare clutch type between shaft ports, stepped in the
// simulation harness.
#include "drivetrain_test_text.h"
#include "simulation/engines/drivetrain_clutches.h"
#include "simulation/engines/drivetrain_shafts.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace drivetrain_clutches_test
{
using namespace drivetrain_test;

// Side 1 is a shaft "s"; side 0 is driven by whatever the variable "load" holds.
std::string ClutchOnShaft(const std::string& input, const std::string& side0_speed, const std::string& side1_speed,
                          const std::string& shaft_inertia = "1")
{
    return Element("drivetrain_shaft", "s", Setting("Inertia", shaft_inertia) + Setting("RotationSpeed", side1_speed)) +
           Element("drivetrain_clutch", "c",
                   Setting("Inertia", "1") + Setting("MaximumTorque", "100") + Input("Input", input) +
                       Setting("RotationSpeed", side0_speed) + SideOneTo("s")) +
           Element("variable", "load") + Push("engine", "load.Output", "c.AddTorque0");
}

TEST(DrivetrainClutch, SlippingItPullsSideZeroTowardsSideOne)
{
    const struct
    {
        const char* input;
        const char* side0;
        const char* side1;
        float64 first;   // torque on side 0 in the first step: nothing recorded yet
        float64 second;  // and once a difference is recorded
    } cases[] = {
        {"0.5", "0", "10", -50, 50},   // side 0 slower: pulled up, side 1 held back
        {"0.5", "20", "10", -50, -50}, // faster: the signs swap
        {"0", "0", "10", 0, 0},        // no command: nothing passes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("input ") + c.input + ", sides " + c.side0 + " " + c.side1);
        simtest::simulation sim(ClutchOnShaft(c.input, c.side0, c.side1), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (const float64 torque : {c.first, c.second})
        {
            sim.step();
            EXPECT_EQ(sim.derivative("c", 1), torque);
            EXPECT_EQ(sim.derivative("s", 1), -torque);
            EXPECT_EQ(sim.value("c.OutputEngaged"), 0.0);
        }
    }
}

// The harness records the difference before its in-place update, so the update is called here as
// a run that updates first would: on states that crossed side 1's speed.
TEST(DrivetrainClutch, LocksWhenTheSpeedDifferenceChangesSignAndBreaksLooseAboveItsCapacity)
{
    simtest::simulation sim(ClutchOnShaft("1", "0", "10", "100"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    drivetrain_clutch* clutch = sim.element<drivetrain_clutch>("c");
    sim.step(10);
    ASSERT_GT(clutch->speed_difference, 0.0);
    const float64 side1 = sim.value("s.OutputRotationSpeed");

    // A difference of exactly 0 is no change of sign.
    sim.set_state("c", 1, side1);
    clutch->UpdateDiscrete();
    EXPECT_EQ(sim.value("c.OutputEngaged"), 0.0);

    sim.set_state("c", 1, side1 + 1.0);
    const float64 angle = sim.value("c.OutputRotationAngle0");
    clutch->UpdateDiscrete();
    EXPECT_EQ(sim.value("c.OutputEngaged"), 1.0);
    EXPECT_EQ(clutch->speed_difference, 0.0);
    EXPECT_EQ(sim.value("c.OutputRotationSpeed0"), side1);
    EXPECT_NEAR(sim.value("c.OutputRotationAngle0"), angle, 1e-12);  // no jump

    // Locked, side 0 follows side 1 at the offset, and its own states wait.
    sim.step(20);
    EXPECT_EQ(sim.discrete("c", 0), 1.0);
    EXPECT_EQ(sim.value("c.OutputRotationSpeed0"), sim.value("s.OutputRotationSpeed"));
    EXPECT_EQ(sim.value("c.OutputRotationAngle0"), sim.value("s.OutputRotationAngle") + clutch->angle_offset);
    EXPECT_EQ(sim.derivative("c", 0), 0.0);
    EXPECT_EQ(sim.derivative("c", 1), 0.0);

    // A load on side 0 reaches side 1 and also the clutch's own sum, which the filter follows.
    sim.call("load.Set", 30.0);
    sim.step();
    EXPECT_EQ(sim.derivative("s", 1), 30.0 / 101.0);  // side 0's inertia loads side 1 too
    EXPECT_EQ(sim.derivative("c", 2), 200.0 * 30.0);
    EXPECT_EQ(sim.value("c.OutputEngaged"), 1.0);

    // Beyond the capacity it slips again, from side 1's speed and angle plus the offset.
    sim.call("load.Set", 500.0);
    sim.step();
    ASSERT_GT(sim.state("c", 2), 100.0);
    EXPECT_EQ(sim.value("c.OutputEngaged"), 0.0);
    EXPECT_EQ(clutch->RotationSpeed, sim.value("s.OutputRotationSpeed"));
    EXPECT_EQ(clutch->angle, sim.value("s.OutputRotationAngle") + clutch->angle_offset);
    EXPECT_EQ(sim.value("c.OutputRotationAngle0"), clutch->angle);
}

TEST(DrivetrainClutch, WithoutCommandAnyTorqueBreaksItLoose)
{
    simtest::simulation sim(ClutchOnShaft("0", "0", "10"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    drivetrain_clutch* clutch = sim.element<drivetrain_clutch>("c");
    const float64 z = 1.0;
    clutch->SetDiscreteState(&z);
    sim.step(5);
    EXPECT_EQ(sim.value("c.OutputEngaged"), 1.0);  // nothing passes: the filter stays at 0
    sim.call("load.Set", 0.001);
    sim.step();
    EXPECT_EQ(sim.value("c.OutputEngaged"), 0.0);
}

// At exactly one half the element counts as engaged but does not forward loads.
TEST(DrivetrainClutches, LoadsAreForwardedAboveOneHalf)
{
    const struct
    {
        const char* type;
        float64 flag;
        bool forwards;
    } cases[] = {
        {"drivetrain_clutch", 0.5, false},
        {"drivetrain_clutch", 0.6, true},
        {"drivetrain_freewheel", 0.5, false},
        {"drivetrain_freewheel", 0.6, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.flag));
        simtest::simulation sim(Element("drivetrain_shaft", "s", Setting("Inertia", "1") + Setting("RotationSpeed", "4")) +
                                Element(c.type, "c", SideOneTo("s")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.find("c")->SetDiscreteState(&c.flag);
        EXPECT_EQ(sim.value("c.OutputRotationSpeed0"), 4.0);
        sim.call("c.AddTorque0", 7.0);
        sim.call("c.AddInertia0", 2.0);
        sim.call("c.AddFriction0", 3.0);
        const drivetrain_shaft* shaft = sim.element<drivetrain_shaft>("s");
        EXPECT_EQ(shaft->sums.torque, c.forwards ? 7.0 : 0.0);
        EXPECT_EQ(shaft->sums.inertia, c.forwards ? 3.0 : 1.0);  // its own 1 and what came through
        EXPECT_EQ(shaft->sums.friction, c.forwards ? 3.0 : 0.0);
        // The element's own sums take every load, forwarded or not.
        const zvdrivetrain::shaft_sums& own = std::string(c.type) == "drivetrain_clutch"
                                                  ? sim.element<drivetrain_clutch>("c")->sums
                                                  : sim.element<drivetrain_freewheel>("c")->sums;
        EXPECT_EQ(own.torque, 7.0);
        EXPECT_EQ(own.inertia, 2.0);
        EXPECT_EQ(own.friction, 3.0);
    }
}

// Side 1 a rotor shaft at 10 rad/s; side 0 coasting at 11 rad/s unless told otherwise.
std::string FreewheelOnRotor()
{
    return Element("drivetrain_shaft", "r", Setting("Inertia", "10") + Setting("RotationSpeed", "10")) +
           Element("drivetrain_freewheel", "f",
                   Setting("Inertia", "1") + Setting("RotationSpeed", "11") + SideOneTo("r")) +
           Element("variable", "drive") + Push("engine", "drive.Output", "f.AddTorque0");
}

TEST(DrivetrainFreewheel, EngagesOnceSideZeroHasRunAheadByMoreThanTheThreshold)
{
    const struct
    {
        float64 overrun;  // at the start of a step of 0.002 s at 1 rad/s ahead
        float64 engaged;
    } cases[] = {
        {0.0079, 0.0},  // 0.0099 at the discrete step
        {0.0081, 1.0},  // 0.0101
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overrun);
        simtest::simulation sim(FreewheelOnRotor(), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("f", 3, c.overrun);
        sim.step();
        EXPECT_EQ(sim.derivative("f", 3), 1.0);
        EXPECT_EQ(sim.value("f.OutputEngaged"), c.engaged);
        EXPECT_EQ(sim.value("f.OutputRotationSpeed0"), c.engaged > 0.5 ? 10.0 : 11.0);
        const drivetrain_freewheel* wheel = sim.element<drivetrain_freewheel>("f");
        EXPECT_EQ(sim.value("f.OutputRotationAngle0"), c.engaged > 0.5 ? sim.value("r.OutputRotationAngle") +
                                                                             wheel->angle_offset
                                                                       : wheel->angle);
    }
}

TEST(DrivetrainFreewheel, ANegativeOverrunIsReset)
{
    simtest::simulation sim(FreewheelOnRotor(), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("f", 1, 9.0);  // side 0 behind
    sim.step();
    EXPECT_LT(sim.state("f", 3), 0.0);
    EXPECT_EQ(sim.element<drivetrain_freewheel>("f")->overrun, 0.0);
    EXPECT_EQ(sim.value("f.OutputEngaged"), 0.0);
}

TEST(DrivetrainFreewheel, DisengagesInTheDiscreteStepAfterTheRotorDrivesTheEngine)
{
    simtest::simulation sim(FreewheelOnRotor(), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("drive.Set", 20.0);
    sim.step(10);
    ASSERT_EQ(sim.value("f.OutputEngaged"), 1.0);
    // Engaged, the drive reaches the rotor with side 0's inertia.
    sim.step();
    EXPECT_EQ(sim.derivative("r", 1), 20.0 / 11.0);
    EXPECT_GT(sim.state("f", 2), 0.0);

    sim.call("drive.Set", -20.0);
    const drivetrain_freewheel* wheel = sim.element<drivetrain_freewheel>("f");
    bool turned = false;
    for (int step = 0; step < 20 && !turned; ++step)
    {
        sim.step();
        turned = sim.state("f", 2) < 0.0;
        EXPECT_EQ(sim.value("f.OutputEngaged"), turned ? 0.0 : 1.0) << step;
    }
    ASSERT_TRUE(turned);
    EXPECT_EQ(wheel->RotationSpeed, sim.value("r.OutputRotationSpeed"));
    EXPECT_EQ(wheel->angle, sim.value("r.OutputRotationAngle") + wheel->angle_offset);
}

// Mends: a slipping side 0 without inertia, and the bare type whose sums nothing fills, keep
// their speed instead of a non-finite derivative.
TEST(DrivetrainClutches, WithoutInertiaSideZeroKeepsItsSpeed)
{
    for (const char* type : {"drivetrain_clutch", "drivetrain_freewheel"})
    {
        SCOPED_TRACE(type);
        // Both sides at the same speed: the freewheel has no overrun to engage on.
        simtest::simulation sim(Element("drivetrain_shaft", "s", Setting("Inertia", "1") + Setting("RotationSpeed", "3")) +
                                    Element(type, "c", Setting("RotationSpeed", "3") + SideOneTo("s")) +
                                    Push("engine", "5", "c.AddTorque0"),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step(3);
        EXPECT_EQ(sim.derivative("c", 1), 0.0);
        EXPECT_EQ(sim.value("c.OutputRotationSpeed0"), 3.0);
    }
    simtest::simulation sim(Element("clutch", "bare"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("bare", 1, 5.0);
    sim.step(2);
    EXPECT_EQ(sim.derivative("bare", 0), 5.0);
    EXPECT_EQ(sim.derivative("bare", 1), 0.0);
    EXPECT_EQ(sim.state("bare", 1), 5.0);
    EXPECT_EQ(sim.state("bare", 0), 0.02);
}
}  // namespace drivetrain_clutches_test
