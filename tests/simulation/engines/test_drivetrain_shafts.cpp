// The shaft's friction law and port, and the gear, meter, driveshaft and accessory drag wired
// between shafts, stepped in the simulation harness.
#include "drivetrain_test_text.h"
#include "simulation/engines/drivetrain_shafts.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// An engine as a drivetrain sees it: it reads a port and pushes fixed loads into it.
class drivetrain_test_engine : public zvuniverse
{
    ZV_DECLARE_TYPE(drivetrain_test_engine)
public:
    // Each update pushes the three fixed fields through the outputs, so whatever they are wired to
    // receives the same torque, inertia and friction in every evaluation until a test changes the
    // fields.
    void Update(float64) override
    {
        AddTorque.Set(Torque);
        AddInertia.Set(Inertia);
        AddFriction.Set(Friction);
    }

    // Update never reads these two inputs; the tests read them back by name to see what angle and
    // speed the port reports.
    zvgetinput<float64> InputRotationAngle;
    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;
    zvsetoutput<float64> AddFriction;
    // Tests set these by name through sim.set; each defaults to 0, which adds no load.
    float64 Torque = 0.0;
    float64 Inertia = 0.0;
    float64 Friction = 0.0;
};

namespace
{
// Every member is registered under its own name, which is how the element text wires the inputs
// and outputs and how sim.set reaches the three load fields.
void RegisterTestEngine(zvtypeinfo& type)
{
    zvproperties<drivetrain_test_engine>(type)
        .Variable("InputRotationAngle", &drivetrain_test_engine::InputRotationAngle)
        .Variable("InputRotationSpeed", &drivetrain_test_engine::InputRotationSpeed)
        .Variable("AddTorque", &drivetrain_test_engine::AddTorque)
        .Variable("AddInertia", &drivetrain_test_engine::AddInertia)
        .Variable("AddFriction", &drivetrain_test_engine::AddFriction)
        .Variable("Torque", &drivetrain_test_engine::Torque)
        .Variable("Inertia", &drivetrain_test_engine::Inertia)
        .Variable("Friction", &drivetrain_test_engine::Friction);
}
}  // namespace

// Registers the type, so the element text can create it by the name drivetrain_test_engine.
ZV_REGISTER_TYPE(drivetrain_test_engine, zvuniverse, RegisterTestEngine)

namespace drivetrain_shafts_test
{
using namespace drivetrain_test;

TEST(DrivetrainShaft, FrictionHoldsBelowItsLimitAndStopsWithinFiveMilliseconds)
{
    const struct
    {
        const char* speed;
        const char* torque;
        float64 acceleration;
    } cases[] = {
        {"0", "8", 0.0},      // held: the torque is below the friction
        {"0", "14", 2.0},     // (|T| - F) / I in the direction of T
        {"0", "-14", -2.0},
        {"0.01", "0", -2.0},  // 200 w: the friction could stop it faster
        {"1", "0", -5.0},     // F / I: it cannot
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("speed ") + c.speed + ", torque " + c.torque);
        simtest::simulation sim(Element("drivetrain_shaft", "s",
                                        Setting("Inertia", "2") + Setting("Friction", "10") +
                                            Setting("RotationSpeed", c.speed)) +
                                    Push("p", c.torque, "s.AddTorque"),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The speed is read before the step because the angle's derivative must equal the speed
        // the step started from.
        const float64 speed = sim.value("s.OutputRotationSpeed");
        sim.step();
        EXPECT_EQ(sim.derivative("s", 0), speed);
        EXPECT_EQ(sim.derivative("s", 1), c.acceleration);
    }
}

// The torque sum keeps the friction torque added in, for whatever reads it after the derivatives.
TEST(DrivetrainShaft, TheLimitedSumIsStoredBack)
{
    simtest::simulation sim(Element("drivetrain_shaft", "s", Setting("Inertia", "2") + Setting("Friction", "10")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    drivetrain_shaft* shaft = sim.element<drivetrain_shaft>("s");
    sim.call("s.AddTorque", 14.0);
    // A null state pointer is passed, so the expected results rest on the shaft's own state and
    // sums. The 14 less the friction of 10 leaves 4 in the sum, and 4 / 2 = 2 is the acceleration.
    float64 derivatives[2] = {};
    shaft->GetDerivatives(sim.time(), nullptr, derivatives);
    EXPECT_EQ(shaft->sums.torque, 4.0);
    EXPECT_EQ(derivatives[1], 2.0);
}

TEST(DrivetrainShaft, StatesAndOutputs)
{
    // A torque of 8 on inertia 4 gives 2 rad/s² throughout. Speed 50 against a design speed of 100
    // gives the normalized 0.5.
    simtest::simulation sim(Element("drivetrain_shaft", "s",
                                    Setting("Inertia", "4") + Setting("RotationSpeed", "50") +
                                        Setting("DesignRotationSpeed", "100")) +
                                Push("p", "8", "s.AddTorque"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("s", 0), 0.0);
    EXPECT_EQ(sim.state("s", 1), 50.0);
    EXPECT_EQ(sim.value("s.OutputNormalizedSpeed"), 0.5);
    sim.run(1.0);
    // Two newton metres per kilogram square metre for one second, without friction.
    EXPECT_NEAR(sim.value("s.OutputRotationSpeed"), 52.0, 1e-9);
    // The angle starts at 0: 50 x 1 + 2 x 1² / 2 = 51.
    EXPECT_NEAR(sim.value("s.OutputRotationAngle"), 51.0, 1e-9);
    EXPECT_EQ(sim.value("s.OutputRotationAngle"), sim.state("s", 0));
}

// Mends: nothing to divide by gives no motion rather than a non-finite value.
TEST(DrivetrainShaft, WithoutInertiaOrDesignSpeedItStaysFinite)
{
    // Inertia is left unset and the design speed is 0. A torque of 5 is still pushed, so any
    // division by either would show up here.
    simtest::simulation sim(Element("drivetrain_shaft", "s",
                                    Setting("RotationSpeed", "3") + Setting("DesignRotationSpeed", "0")) +
                                Push("p", "5", "s.AddTorque"),
                            FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("s.OutputNormalizedSpeed"), 0.0);
    sim.step(10);
    EXPECT_EQ(sim.derivative("s", 1), 0.0);
    EXPECT_EQ(sim.value("s.OutputRotationSpeed"), 3.0);
    EXPECT_TRUE(std::isfinite(sim.value("s.OutputRotationAngle")));
}

std::string GearBetweenEngineAndShaft()
{
    // Side 1 of the gear is the shaft and side 0 faces the engine. A ratio of 2 scales the motion
    // up towards the engine and the loads up towards the shaft.
    return Element("drivetrain_shaft", "s", Setting("Inertia", "1") + Setting("RotationSpeed", "1.5")) +
           Element("drivetrain_gear", "g", Setting("ReductionRatio", "2") + SideOneTo("s")) +
           Element("drivetrain_test_engine", "e",
                   Input("InputRotationAngle", "g.OutputRotationAngle0") +
                       Input("InputRotationSpeed", "g.OutputRotationSpeed0") + Output("AddTorque", "g.AddTorque0") +
                       Output("AddInertia", "g.AddInertia0") + Output("AddFriction", "g.AddFriction0"));
}

TEST(DrivetrainGear, TheEngineSeesTwiceTheShaftsMotion)
{
    simtest::simulation sim(GearBetweenEngineAndShaft());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Setting the shaft's angle state is enough, without a step: 0.25 x 2 = 0.5. The initial 1.5
    // rad/s gives 1.5 x 2 = 3.
    sim.set_state("s", 0, 0.25);
    EXPECT_EQ(sim.value("e.InputRotationAngle"), 0.5);
    EXPECT_EQ(sim.value("e.InputRotationSpeed"), 3.0);
}

TEST(DrivetrainGear, TheShaftReceivesTwiceEveryLoad)
{
    simtest::simulation sim(GearBetweenEngineAndShaft(), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        float64 torque;
        float64 inertia;
        float64 friction;
        float64 acceleration;
    } cases[] = {
        {3, 0.5, 0, 3.0},  // 6 / (1 + 1): the inertia doubled, not quadrupled
        {3, 0.5, 1, 2.0},  // (6 - 2) / 2: the friction limit doubled
        {-3, 0, 0, -6.0},
    };
    // One simulation serves all three cases. The engine's fields are rewritten before each step,
    // and each expectation uses only that step's loads; the third has no inertia, so -6 / 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.torque);
        sim.set("e.Torque", c.torque);
        sim.set("e.Inertia", c.inertia);
        sim.set("e.Friction", c.friction);
        sim.step();
        EXPECT_EQ(sim.derivative("s", 1), c.acceleration);
    }
    // Each action on its own, into sums that the last state reset.
    const drivetrain_shaft* shaft = sim.element<drivetrain_shaft>("s");
    sim.call("g.AddTorque0", 3.0);
    sim.call("g.AddInertia0", 0.5);
    sim.call("g.AddFriction0", 0.25);
    // Torque and friction arrive doubled. The inertia sum is the shaft's own 1 plus 0.5 x 2.
    EXPECT_EQ(shaft->sums.torque, 6.0);
    EXPECT_EQ(shaft->sums.inertia, 2.0);
    EXPECT_EQ(shaft->sums.friction, 0.5);
}

TEST(DrivetrainMeter, PublishesTheTorqueOfTheLastEvaluation)
{
    // Two pushes feed the meter's torque: the variable's 3 and a fixed 4. Inertia 0.5 joins the
    // shaft's own 1, for 1.5.
    simtest::simulation sim(Element("drivetrain_shaft", "s", Setting("Inertia", "1") + Setting("RotationSpeed", "7")) +
                                Element("drivetrain_meter", "m", SideOneTo("s")) + Element("variable", "torque", Setting("Value", "3")) +
                                Push("a", "torque.Output", "m.AddTorque0") +
                                Push("b", "4", "m.AddTorque0") + Push("i", "0.5", "m.AddInertia0") +
                                Push("f", "0.25", "m.AddFriction0"),
                            FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Nothing has been evaluated yet, so the published torque is still 0.
    EXPECT_EQ(sim.value("m.OutputTorque"), 0.0);
    EXPECT_EQ(sim.value("m.OutputRotationSpeed0"), 7.0);
    sim.set_state("s", 0, 1.25);
    EXPECT_EQ(sim.value("m.OutputRotationAngle0"), 1.25);
    sim.step();
    // 3 from the variable plus the fixed 4.
    EXPECT_EQ(sim.value("m.OutputTorque"), 7.0);
    // Everything passed unchanged: (7 - 0.25) / 1.5.
    EXPECT_EQ(sim.derivative("s", 1), 6.75 / 1.5);
    sim.call("torque.Set", -10.0);
    sim.step();
    // The variable's new -10 plus the same fixed 4.
    EXPECT_EQ(sim.value("m.OutputTorque"), -6.0);
}

TEST(DrivetrainDriveshaft, SpringAndDamperPullSideZeroTowardsSideOne)
{
    const struct
    {
        float64 angle0, speed0, angle1, speed1;
        float64 torque;  // into side 0
    } cases[] = {
        {0.3, 2, 0.3, 2, 0.0},
        {0, 1, 0.5, 3, 70.0},  // 100 x 0.5 + 10 x 2
        {1, 3, 0.5, 1, -70.0},
    };
    // Both shafts have inertia 1, so each shaft's acceleration equals the torque on it. The third
    // case is the second mirrored: 100 x (-0.5) + 10 x (-2) = -70.
    simtest::simulation sim(Element("drivetrain_shaft", "a", Setting("Inertia", "1")) +
                                Element("drivetrain_shaft", "b", Setting("Inertia", "1")) +
                                Element("drivetrain_driveshaft", "d",
                                        Setting("TorsionalStiffness", "100") + Setting("TorsionalDamping", "10") +
                                            Input("InputRotationAngle0", "a.OutputRotationAngle") +
                                            Input("InputRotationSpeed0", "a.OutputRotationSpeed") +
                                            Output("AddTorque0", "a.AddTorque") +
                                            Input("InputRotationAngle1", "b.OutputRotationAngle") +
                                            Input("InputRotationSpeed1", "b.OutputRotationSpeed") +
                                            Output("AddTorque1", "b.AddTorque")),
                            FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.torque);
        // All four states are set anew in each case, so earlier steps leave nothing in the angle
        // and speed differences the spring and damper see.
        sim.set_state("a", 0, c.angle0);
        sim.set_state("a", 1, c.speed0);
        sim.set_state("b", 0, c.angle1);
        sim.set_state("b", 1, c.speed1);
        sim.step();
        EXPECT_EQ(sim.derivative("a", 1), c.torque);
        EXPECT_EQ(sim.derivative("b", 1), -c.torque);
    }
}

TEST(DrivetrainFriction, ADragThatSaturates)
{
    const struct
    {
        const char* speed;
        float64 torque;
    } cases[] = {
        {"1000", -166.66666666666666},  // saturated
        {"10", -8.88888888888889},
        {"-10", 8.88888888888889},
        {"0", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // The drag element gets no settings, so the expected values rest on its defaults. With
        // inertia 1, the acceleration equals the drag torque, which opposes the speed, is 0 at
        // rest and is bounded at 1000 rad/s.
        simtest::simulation sim(Element("drivetrain_shaft", "s", Setting("Inertia", "1") + Setting("RotationSpeed", c.speed)) +
                                    Element("drivetrain_friction", "f",
                                            Input("InputRotationSpeed", "s.OutputRotationSpeed") +
                                                Output("AddTorque", "s.AddTorque")),
                                FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        EXPECT_EQ(sim.derivative("s", 1), c.torque);
    }
}
}  // namespace drivetrain_shafts_test
