// The older drivetrain elements: the publishing shaft, the reduction gear with its freewheel and
// centrifugal clutch modes, the elastic coupling and the pitch governor.
#include "drivetrain_test_text.h"
#include "foundation/zvmessagepump.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/classic_drive.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace classic_drive_test
{
using namespace drivetrain_test;
using element_types::kInput;

// Quiet NaN is a marker in two places. In the governor cases it means the pitch lever is left
// unlinked. In GetContinuousState checks it pre-fills the output so that any entry left unwritten
// fails the comparison.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

TEST(ClassicDriveTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    // Each row gives a type name, three counts that ExpectTypes compares, and the type's
    // properties with their flag words. Entries marked kInput are inputs rather than settings or
    // published values.
    element_types::ExpectTypes({
        {"driveshaft", 0, 2, 0,
         {{"GetRotationSpeed", 0x8000007}, {"AddTorque", 0x8000007}, {"AddInertia", 0x8000007}, {"Friction", 4}}},
        {"gear", 0, 2, 0,
         {{"GetRotationSpeed1", 0x8000000}, {"AddTorque1", 0x8000000}, {"AddInertia1", 0x8000000},
          {"AddTorque0", kInput}, {"AddInertia0", kInput}, {"RotationSpeed0", kInput}, {"ReductionRatio", 7},
          {"Efficiency", 244}, {"Centrifugal", 0}, {"CentrifugalSpeed", 0}, {"CentrifugalTorque", 0},
          {"FreeWheel", 7}}},
        {"gear2", 0, 2, 0,
         {{"AddTorque0", kInput}, {"AddTorque1", kInput}, {"RotationSpeed0", kInput}, {"RotationSpeed1", kInput},
          {"K", 0}, {"D", 0}, {"I", 0}}},
        {"governor", 0, 1, 0,
         {{"SpeedControl", kInput}, {"RotationSpeed", kInput}, {"InputPitch", kInput}, {"InputFeather", kInput},
          {"PitchSpeed", 0}, {"PitchMaximum", 0}, {"PitchMinimum", 0}, {"PitchReverse", 0}, {"PitchFeather", 0},
          {"Output", 0}}},
    });
}

// Creates each type by name and checks how many state descriptor words it reports. It then checks
// the default values of the public fields of gear, gear2 and governor as constructed.
TEST(ClassicDriveTypes, StateDescriptorsAndDefaults)
{
    const struct
    {
        const char* type;
        std::vector<uint32> words;
    } cases[] = {
        {"driveshaft", {0x20001, 0x20000}},
        {"gear", {0x20001, 0x20000}},
        {"gear2", {0x20000, 0x20000}},
        {"governor", {0x20000}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Creation goes through the type registry by name, so a misspelt or unregistered type
        // gives a null object and stops this case.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        // CreateObjectByName hands back a raw pointer. The unique_ptr takes ownership so each
        // case's element is deleted at the end of its iteration.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        // The buffer is pre-filled with a sentinel, so a word that GetStateDescriptors fails to
        // write shows up as a mismatch. The return value must equal the descriptor count: two for
        // driveshaft, gear and gear2, one for governor.
        std::vector<uint32> words(c.words.size(), 0xdead);
        EXPECT_EQ(element->GetStateDescriptors(words.data()), int32(c.words.size()));
        EXPECT_EQ(words, c.words);
    }
    const gear g;
    EXPECT_EQ(g.ReductionRatio, 1.0);
    EXPECT_EQ(g.Efficiency, 1.0);
    EXPECT_FALSE(g.Centrifugal);
    EXPECT_EQ(g.CentrifugalSpeed, 100.0);
    EXPECT_EQ(g.CentrifugalTorque, 1.0);
    EXPECT_FALSE(g.FreeWheel);
    EXPECT_EQ(g.clutch_gain, 1.0);
    EXPECT_TRUE(g.engaged);
    EXPECT_FALSE(g.negative_torque);
    const gear2 g2;
    EXPECT_EQ(g2.K, 1.0);
    EXPECT_EQ(g2.D, 0.05);
    EXPECT_EQ(g2.I, 0.0);
    const governor p;
    EXPECT_EQ(p.pitch, 1.0);
    EXPECT_EQ(p.PitchSpeed, 0.25);
    EXPECT_EQ(p.PitchMaximum, 4.0);
    EXPECT_EQ(p.PitchMinimum, 1.0);
    EXPECT_EQ(p.PitchReverse, 0.0);
    EXPECT_EQ(p.PitchFeather, 0.0);
    // Unlinked, the pitch lever is a constant 1, not the unconnected 0.
    EXPECT_FALSE(p.InputPitch.IsUnconnected());
    EXPECT_EQ(p.InputPitch.Get(), 1.0);
    EXPECT_TRUE(p.InputFeather.IsUnconnected());
}

// A driveshaft "d" whose inertia and extra torque come from two proxies.
std::string ShaftWith(const std::string& inertia, const std::string& torque, const std::string& friction)
{
    return Element("driveshaft", "d", Setting("Friction", friction)) + Push("pi", inertia, "d.AddInertia") +
           Push("pt", torque, "d.AddTorque");
}

// The rows show friction as a drag clamped to plus or minus Friction. With Friction 20, speed 5
// loses 5 and speed 50 loses only 20. Speed 0 loses nothing. The torque pushed is 30 and the
// inertia 2, so at speed 50 the acceleration is (30 - 20) / 2 = 5.
TEST(Driveshaft, FrictionIsASaturatingDrag)
{
    const struct
    {
        float64 speed;
        float64 loss;
    } cases[] = {{5.0, 5.0}, {50.0, 20.0}, {-5.0, -5.0}, {-50.0, -20.0}, {0.0, 0.0}, {20.0, 20.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        simtest::simulation sim(ShaftWith("2", "30", "20"), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("d", 1, c.speed);
        sim.step();
        // The angle state's derivative is the speed state itself.
        EXPECT_EQ(sim.derivative("d", 0), c.speed);
        EXPECT_EQ(sim.derivative("d", 1), (30.0 - c.loss) / 2.0);
        // The next state follows; the sums start again from 0.
        EXPECT_EQ(sim.state("d", 1), c.speed + 0.002 * (30.0 - c.loss) / 2.0);
        const driveshaft* d = sim.element<driveshaft>("d");
        // Both sums are cleared after the step. Pushes made during the next evaluation then
        // accumulate from zero rather than onto the previous step's totals.
        EXPECT_EQ(d->torque_sum, 0.0);
        EXPECT_EQ(d->inertia_sum, 0.0);
    }
}

// Inertia 4, torque 8 and no friction give a constant acceleration of 2. Speed and angle must
// match the closed form 3 + 2t and 0.5 + 3t + t^2 to within 1e-12 after running 0.1 s.
TEST(Driveshaft, PublishesAngleAndSpeed)
{
    simtest::simulation sim(ShaftWith("4", "8", "0"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("d", 0, 0.5);
    sim.set_state("d", 1, 3.0);
    sim.run(0.1);
    const float64 t = sim.time();
    const float64 angle = sim.state("d", 0);
    const float64 speed = sim.state("d", 1);
    EXPECT_NEAR(speed, 3.0 + 2.0 * t, 1e-12);
    EXPECT_NEAR(angle, 0.5 + 3.0 * t + 0.5 * 2.0 * t * t, 1e-12);
    EXPECT_EQ(sim.output("d.RotationAngle"), std::vector<float64>{angle});
    EXPECT_EQ(sim.output("d.RotationSpeed"), std::vector<float64>{speed});
    EXPECT_EQ(sim.value("d.GetRotationSpeed"), speed);
    // The pump reads from position 0. The expected message order is RotationAngle followed by
    // RotationSpeed, so WriteOutputs must write them in that order.
    zvmessagepump pump(4096, false);
    sim.find("d")->WriteOutputs(pump);
    zvmessagepump_iterator it(pump, 0);
    EXPECT_EQ(it.Id(), sim.model().GetMessageId(zvstring("d.RotationAngle")));
    it.Next();
    EXPECT_EQ(it.Id(), sim.model().GetMessageId(zvstring("d.RotationSpeed")));
}

// Nothing pushes inertia: the speed holds instead of the state vector turning non-finite.
TEST(Driveshaft, ZeroInertiaHoldsTheSpeed)
{
    simtest::simulation sim(ShaftWith("0", "30", "5"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("d", 1, 2.0);
    sim.step(10);
    // With zero inertia the derivative is 0 instead of 30 / 0. The speed therefore stays at 2.0
    // through all ten steps.
    EXPECT_EQ(sim.derivative("d", 1), 0.0);
    EXPECT_EQ(sim.state("d", 1), 2.0);
    EXPECT_TRUE(std::isfinite(sim.state("d", 0)));
}

// A gear "g" whose side 0 drives the driveshaft "d"; its side 1 gets torque and inertia from
// proxies.
std::string GearOnShaft(const std::string& settings, const std::string& side1_torque)
{
    // The shaft gets inertia 5, no extra torque and no friction, so anything acting on it comes
    // only from the gear. Side 1 of the gear always gets inertia 3.
    return ShaftWith("5", "0", "0") +
           Element("gear", "g",
                   Output("AddTorque0", "d.AddTorque") + Output("AddInertia0", "d.AddInertia") +
                       Input("RotationSpeed0", "d.GetRotationSpeed") + settings) +
           Push("gi", "3", "g.AddInertia1") + Push("gt", side1_torque, "g.AddTorque1");
}

// Builds one boolean setting line set to true, in the same text form the other builders produce.
std::string Flag(const std::string& name) { return "        <[bool][" + name + "][true]>\n"; }

// Torque 10 at side 1 reaches side 0 as Efficiency * ReductionRatio * 10 = 0.9 * 2 * 10 = 18.
// Inertia 3 reaches it as 2 * 3 = 6.
TEST(Gear, LoadsFromSideOneReachSideZeroWhileEngaged)
{
    simtest::simulation sim(GearOnShaft(Setting("Efficiency", "0.9") + Setting("ReductionRatio", "2"), "0"),
                            FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    gear* g = sim.element<gear>("g");
    driveshaft* d = sim.element<driveshaft>("d");
    const float64 torque = 0.9 * 2.0 * 10.0;
    EXPECT_NEAR(torque, 18.0, 1e-14);
    const struct
    {
        bool engaged;
        float64 shaft_torque;
        float64 shaft_inertia;
    } cases[] = {{true, torque, 2.0 * 3.0}, {false, 0.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.engaged);
        const float64 zero[2] = {0.0, 0.0};
        // The exact equalities below need every sum to start from zero in each case. Setting both
        // states here provides that, even after the previous case's calls.
        g->SetContinuousState(0.0, zero);
        d->SetContinuousState(0.0, zero);
        g->engaged = c.engaged;
        sim.call("g.AddTorque1", 10.0);
        sim.call("g.AddInertia1", 3.0);
        // The gear keeps the converted torque and inertia in its own sums whether engaged or not.
        // Only while engaged are they also forwarded to the shaft, so disengaged the shaft's sums
        // stay 0.
        EXPECT_EQ(g->torque_sum, torque);
        EXPECT_EQ(g->inertia_sum, 2.0 * 3.0);
        EXPECT_EQ(d->torque_sum, c.shaft_torque);
        EXPECT_EQ(d->inertia_sum, c.shaft_inertia);
    }
}

// With ratio 3, the side 1 speed is 3 times the gear's speed. Engaged, that speed is the shaft's
// 7, giving 21. Disengaged, it is the gear's own state of 2, giving 6.
TEST(Gear, SpeedFollowsSideZeroWhileEngaged)
{
    simtest::simulation sim(GearOnShaft(Setting("ReductionRatio", "3"), "0"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    gear* g = sim.element<gear>("g");
    sim.set_state("d", 1, 7.0);
    sim.set_state("g", 1, 2.0);
    const struct
    {
        bool engaged;
        float64 speed;
    } cases[] = {{true, 7.0}, {false, 2.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.engaged);
        g->engaged = c.engaged;
        float64 y[2] = {kNaN, kNaN};
        // Only y[1] depends on engagement; the angle entry is the gear's own angle either way.
        g->GetContinuousState(y);
        EXPECT_EQ(y[0], g->angle);
        EXPECT_EQ(y[1], c.speed);
        EXPECT_EQ(sim.value("g.GetRotationSpeed1"), 3.0 * c.speed);
    }
    // Stepping engaged carries side 0's speed into the gear's own state.
    g->engaged = true;
    // One engaged step makes the gear's speed state equal the shaft's. This shows the gear follows
    // side 0 rather than integrating on its own.
    sim.step();
    EXPECT_EQ(sim.state("g", 1), sim.state("d", 1));
    EXPECT_EQ(g->speed, sim.state("d", 1));
}

TEST(Gear, FreewheelDisengagesOnNegativeTorqueAndEngagesWhenFaster)
{
    const struct
    {
        const char* what;
        std::string settings;
        const char* torque;
        bool engaged;
    } cases[] = {
        {"freewheel, negative torque", Flag("FreeWheel"), "-5", false},
        {"freewheel, positive torque", Flag("FreeWheel"), "5", true},
        {"freewheel, no torque", Flag("FreeWheel"), "0", true},
        {"plain gear, negative torque", "", "-5", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(GearOnShaft(c.settings, c.torque), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("d", 1, 10.0);
        // The step's discrete update decides engagement. A freewheel lets go only for strictly
        // negative side 1 torque: -5 disengages, while 0 and 5 stay engaged. A plain gear never
        // lets go.
        sim.step();
        const gear* g = sim.element<gear>("g");
        EXPECT_EQ(g->engaged, c.engaged);
        // The flag is cleared with each discrete update while engaged.
        EXPECT_FALSE(g->negative_torque && g->engaged);
    }

    // Disengaged, it engages again once its own speed exceeds side 0's.
    simtest::simulation sim(GearOnShaft(Flag("FreeWheel"), "0"), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    gear* g = sim.element<gear>("g");
    g->engaged = false;
    sim.set_state("d", 1, 10.0);
    const struct
    {
        float64 own;
        bool engaged;
    } rows[] = {{9.0, false}, {10.0, false}, {10.5, true}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.own);
        g->engaged = false;
        sim.set_state("g", 1, r.own);
        // UpdateDiscrete is called directly here, so only the engagement rule runs, without
        // integrating a step.
        g->UpdateDiscrete();
        EXPECT_EQ(g->engaged, r.engaged);
    }
}

// Disengaged with nothing pushing inertia: the gear's own speed holds.
TEST(Gear, ZeroInertiaHoldsItsOwnSpeed)
{
    // No inertia reaches the gear: AddInertia1 is never pushed and no AddInertia0 output is
    // linked. Once the -5 torque frees it, its own equation has zero inertia.
    simtest::simulation sim(ShaftWith("5", "0", "0") +
                                Element("gear", "g",
                                        Output("AddTorque0", "d.AddTorque") +
                                            Input("RotationSpeed0", "d.GetRotationSpeed") + Flag("FreeWheel")) +
                                Push("gt", "-5", "g.AddTorque1"),
                            FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("d", 1, 10.0);
    sim.step();
    EXPECT_FALSE(sim.element<gear>("g")->engaged);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The zero-inertia rule keeps the gear's acceleration at 0 and both of its states finite
        // through four further steps.
        EXPECT_EQ(sim.derivative("g", 1), 0.0);
        EXPECT_TRUE(std::isfinite(sim.state("g", 0)));
        EXPECT_TRUE(std::isfinite(sim.state("g", 1)));
        sim.step();
    }
}

// Centrifugal: CentrifugalSpeed 100, CentrifugalTorque 4, Efficiency 0.5, ratio 2.
std::string CentrifugalGear(const std::string& extra = "")
{
    // Side 1 gets no torque here. Each test sets the speeds by hand, and the torque at side 0 is
    // then only what the clutch transmits.
    return GearOnShaft(Flag("Centrifugal") + Setting("CentrifugalTorque", "4") + Setting("Efficiency", "0.5") +
                           Setting("ReductionRatio", "2") + extra,
                       "0");
}

// The rows expect the clutch torque limit to rise from 0 at half CentrifugalSpeed to
// CentrifugalTorque at full speed. Own speeds of 49 and 50 transmit nothing, 75 allows 2, and 100
// allows 4. Small speed differences, such as 100 against 95, give a slip torque below the limit
// (0.5).
TEST(Gear, CentrifugalClutchSlipsWithALimitedTorque)
{
    const struct
    {
        const char* what;
        bool freewheel;
        float64 own;
        float64 side0;
        // Row values are before efficiency and ratio. Side 0 receives 0.5 * 2 * slip, and the gear
        // receives the same torque with the opposite sign.
        float64 slip;  // before efficiency and ratio
    } cases[] = {
        {"below half the speed", false, 49.0, 0.0, 0.0},
        {"at half the speed", false, 50.0, 0.0, 0.0},
        {"at the speed, limited", false, 100.0, 0.0, 4.0},
        {"at the speed, small slip", false, 100.0, 95.0, 0.5},
        {"partly engaged", false, 75.0, 70.0, 0.5},
        {"partly engaged, limited", false, 75.0, 0.0, 2.0},
        {"side 0 faster", false, 60.0, 80.0, -0.8},
        {"side 0 faster, freewheel", true, 60.0, 80.0, 0.0},
        {"side 0 slower, freewheel", true, 75.0, 70.0, 0.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(CentrifugalGear(c.freewheel ? Flag("FreeWheel") : ""), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gear* g = sim.element<gear>("g");
        driveshaft* d = sim.element<driveshaft>("d");
        // Side 0 below CentrifugalSpeed: the first discrete update lets go.
        sim.step();
        ASSERT_FALSE(g->engaged);
        const float64 own[2] = {0.0, c.own};
        const float64 side0[2] = {0.0, c.side0};
        g->SetContinuousState(0.0, own);
        d->SetContinuousState(0.0, side0);
        // Update(0.0) computes the clutch torque from the two states set just above. Both sums are
        // then read without stepping.
        g->Update(0.0);
        const float64 torque = 0.5 * 2.0 * c.slip;
        EXPECT_NEAR(d->torque_sum, torque, 1e-13);
        EXPECT_NEAR(g->torque_sum, -torque, 1e-13);
        // The exact equality checks that the same value is added to side 0 and subtracted from
        // side 1, not two separately rounded values.
        EXPECT_EQ(d->torque_sum, -g->torque_sum);
    }
    // At CentrifugalSpeed the limit is CentrifugalTorque exactly.
    simtest::simulation sim(CentrifugalGear(), FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    gear* g = sim.element<gear>("g");
    const float64 own[2] = {0.0, 100.0};
    g->SetContinuousState(0.0, own);
    g->Update(0.0);
    // At exactly CentrifugalSpeed the limit is the full CentrifugalTorque 4. Side 0 therefore gets
    // 0.5 * 2 * 4 = 4.
    EXPECT_EQ(sim.element<driveshaft>("d")->torque_sum, 0.5 * 2.0 * 4.0);
}

// A disengaged clutch locks only when its own speed is strictly above both side 0 and
// CentrifugalSpeed; 100 against 50 does not lock. Once engaged, it stays locked while side 0 is at
// or above CentrifugalSpeed, and lets go at 99.
TEST(Gear, CentrifugalClutchLocksAboveBothSpeedsAndUnlocksBelowItsSpeed)
{
    const struct
    {
        bool engaged;
        float64 own;
        float64 side0;
        bool after;
    } cases[] = {
        {false, 120.0, 110.0, true},   // faster than side 0 and CentrifugalSpeed
        {false, 120.0, 130.0, false},  // side 0 faster
        {false, 99.0, 50.0, false},    // below CentrifugalSpeed
        {false, 100.0, 50.0, false},   // not above it
        {true, 0.0, 99.0, false},      // side 0 below CentrifugalSpeed
        {true, 0.0, 100.0, true},
        {true, 0.0, 150.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.engaged << " " << c.own << " " << c.side0);
        simtest::simulation sim(CentrifugalGear(), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        gear* g = sim.element<gear>("g");
        g->engaged = c.engaged;
        sim.set_state("d", 1, c.side0);
        sim.set_state("g", 1, c.own);
        g->UpdateDiscrete();
        EXPECT_EQ(g->engaged, c.after);
    }
}

// Spun up through the clutch: it slips, then locks once it runs faster than side 0 and its speed.
TEST(Gear, CentrifugalClutchTakesUpTheLoad)
{
    // Torque 30 on inertia 1 spins the gear up. CentrifugalTorque 20 caps what the slipping clutch
    // passes to the shaft, which has inertia 5. Ratio and efficiency stay at their default 1.
    simtest::simulation sim(ShaftWith("5", "0", "0") +
                                Element("gear", "g",
                                        Output("AddTorque0", "d.AddTorque") + Output("AddInertia0", "d.AddInertia") +
                                            Input("RotationSpeed0", "d.GetRotationSpeed") + Flag("Centrifugal") +
                                            Setting("CentrifugalTorque", "20")) +
                                Push("gi", "1", "g.AddInertia1") + Push("gt", "30", "g.AddTorque1"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    gear* g = sim.element<gear>("g");
    EXPECT_FALSE(g->engaged);
    bool slipped = false;
    // The loop stops at the first step that finds the clutch engaged, with 5000 steps as a bound.
    // slipped records whether the shaft started turning before lock-up, which can only come from
    // slip torque.
    for (int i = 0; i < 5000 && !g->engaged; ++i)
    {
        sim.step();
        slipped = slipped || sim.state("d", 1) > 0.0;
    }
    EXPECT_TRUE(slipped);
    ASSERT_TRUE(g->engaged);
    EXPECT_GT(g->speed, 100.0);
    EXPECT_GT(g->speed, sim.state("d", 1));
}

// With a = 4 and b = 1, CentrifugalSpeed is halved, CentrifugalTorque is multiplied by 256 and
// clutch_gain by 512. With b = 3 the last two are tripled again. ReductionRatio and Efficiency
// never change with scale, and (1, 1) changes nothing.
TEST(Gear, Scale)
{
    const struct
    {
        float64 a, b;
        float64 speed, torque, gain;  // factors
    } cases[] = {{4.0, 1.0, 0.5, 256.0, 512.0}, {4.0, 3.0, 0.5, 768.0, 1536.0}, {1.0, 1.0, 1.0, 1.0, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        gear g;
        g.CentrifugalSpeed = 300.0;
        g.CentrifugalTorque = 2.0;
        g.Scale(c.a, c.b);
        EXPECT_EQ(g.CentrifugalSpeed, 300.0 * c.speed);
        EXPECT_EQ(g.CentrifugalTorque, 2.0 * c.torque);
        EXPECT_EQ(g.clutch_gain, c.gain);
        EXPECT_EQ(g.ReductionRatio, 1.0);
        EXPECT_EQ(g.Efficiency, 1.0);
    }
}

// The model manager scales a loaded model before initialising it.
TEST(Gear, ScaledWithTheModel)
{
    simtest::options settings;
    settings.length_scale = 4.0;
    // Length scale 4 gives the factors of the (4, 1) row in Scale. Default speed 100 becomes 50,
    // torque 1 becomes 256, and gain 1 becomes 512.
    simtest::simulation sim(GearOnShaft(Flag("Centrifugal"), "0"), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const gear* g = sim.element<gear>("g");
    EXPECT_EQ(g->CentrifugalSpeed, 50.0);
    EXPECT_EQ(g->CentrifugalTorque, 256.0);
    EXPECT_EQ(g->clutch_gain, 512.0);
}

// Initialise clears the negative torque flag but leaves engaged as it was set.
TEST(Gear, InitialiseClearsTheNegativeTorqueFlag)
{
    gear g;
    g.negative_torque = true;
    g.engaged = false;
    g.Initialise();
    EXPECT_FALSE(g.negative_torque);
    EXPECT_FALSE(g.engaged);
}

// gear2 "c" between driveshafts "a" (side 0) and "b" (side 1).
std::string Coupling(const std::string& settings)
{
    // Side 0 shaft "a" gets inertia 2 and side 1 shaft "b" gets inertia 4. The coupling's torque
    // divided by these gives each shaft's acceleration.
    return Element("driveshaft", "a") + Element("driveshaft", "b") + Push("ia", "2", "a.AddInertia") +
           Push("ib", "4", "b.AddInertia") +
           Element("gear2", "c",
                   Output("AddTorque0", "a.AddTorque") + Output("AddTorque1", "b.AddTorque") +
                       Input("RotationSpeed0", "a.GetRotationSpeed") + Input("RotationSpeed1", "b.GetRotationSpeed") +
                       settings);
}

// The coupling torque is D * (w1 - w0) + K * angle + I * integral. With the defaults, 0.05 * 20 +
// 1 * 0.5 = 1.5, so "a" accelerates by 0.75 and "b" by -0.375.
TEST(Gear2, SpringDamperAndIntegralBetweenTwoSpeeds)
{
    const struct
    {
        const char* what;
        std::string settings;
        float64 k, d, i;
        float64 w0, w1, angle, integral;
    } cases[] = {
        {"defaults", "", 1.0, 0.05, 0.0, 10.0, 30.0, 0.5, 2.0},
        {"all three", Setting("K", "40") + Setting("D", "3") + Setting("I", "7"), 40.0, 3.0, 7.0,
         10.0, 4.0, -0.25, 0.75},
        {"no relative motion", Setting("I", "7"), 1.0, 0.05, 7.0, 5.0, 5.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Coupling(c.settings), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("a", 1, c.w0);
        sim.set_state("b", 1, c.w1);
        sim.set_state("c", 0, c.angle);
        sim.set_state("c", 1, c.integral);
        sim.step();
        const float64 torque = c.d * (c.w1 - c.w0) + c.k * c.angle + c.i * c.integral;
        EXPECT_EQ(sim.derivative("a", 1), torque / 2.0);
        EXPECT_EQ(sim.derivative("b", 1), -torque / 4.0);
        EXPECT_EQ(sim.derivative("c", 0), c.w1 - c.w0);
        EXPECT_EQ(sim.derivative("c", 1), c.angle);
    }
}

TEST(Gear2, Scale)
{
    gear2 c;
    c.I = 2.0;
    c.Scale(4.0, 3.0);
    EXPECT_EQ(c.K, 256.0 * 3.0);
    EXPECT_EQ(c.D, 0.05 * 512.0 * 3.0);
    EXPECT_EQ(c.I, 2.0 * 128.0 * 3.0);
}

// An unlinked pitch lever governs: the governor's speed inputs are numbers here.
std::string Governor(const std::string& inputs)
{
    // The fine stop is 1.5, reverse pitch -2 and feather 6. PitchMaximum 4 and PitchSpeed 0.25
    // stay at their defaults.
    return Element("governor", "p",
                   Setting("PitchMinimum", "1.5") + Setting("PitchReverse", "-2") + Setting("PitchFeather", "6") +
                       inputs);
}

TEST(Governor, InitialiseStartsAtTheFineStop)
{
    simtest::simulation sim(Governor(""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Initialise places the pitch at PitchMinimum, 1.5, rather than the constructed pitch of 1.
    // Output reports that value.
    EXPECT_EQ(sim.state("p", 0), 1.5);
    EXPECT_EQ(sim.value("p.Output"), 1.5);
}

// With the lever unlinked or exactly 1, the target is PitchMaximum above SpeedControl and
// PitchMinimum at or below it. Any other lever value sets the target directly: 0.5 gives 0.75, 0
// gives 0, and -0.5 gives -1. A feather input strictly above 0.5 overrides everything with
// PitchFeather.
TEST(Governor, PitchMovesAtAFixedRateTowardsItsTarget)
{
    const struct
    {
        const char* what;
        float64 lever;  // NaN: unlinked
        float64 feather;
        float64 speed;
        float64 pitch;
        float64 target;
    } cases[] = {
        {"overspeeding", kNaN, 0.0, 310.0, 2.0, 4.0},
        {"overspeeding at the coarse stop", kNaN, 0.0, 310.0, 4.0, 4.0},
        {"underspeeding", kNaN, 0.0, 290.0, 2.0, 1.5},
        {"on speed", kNaN, 0.0, 300.0, 1.5, 1.5},
        {"underspeeding below the fine stop", kNaN, 0.0, 290.0, 1.0, 1.5},
        {"lever 1 governs", 1.0, 0.0, 310.0, 2.0, 4.0},
        {"lever 0.999 does not", 0.999, 0.0, 310.0, 2.0, 0.999 * 1.5},
        {"lever 0.5", 0.5, 0.0, 310.0, 0.5, 0.75},
        {"lever 0", 0.0, 0.0, 310.0, 0.5, 0.0},
        {"lever -0.5", -0.5, 0.0, 310.0, 0.5, -1.0},
        {"feathered", 0.5, 0.6, 310.0, 2.0, 6.0},
        {"feather input 0.5 is not", 0.5, 0.5, 310.0, 2.0, 0.75},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string inputs = Input("SpeedControl", "300") + Input("RotationSpeed", std::to_string(c.speed)) +
                             Input("InputFeather", std::to_string(c.feather));
        // Leaving InputPitch unlinked keeps its constant 1, so the NaN rows govern on speed.
        if (!std::isnan(c.lever))
            inputs += Input("InputPitch", std::to_string(c.lever));
        simtest::simulation sim(Governor(inputs), FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const governor* p = sim.element<governor>("p");
        sim.set_state("p", 0, c.pitch);
        // Target is read after the pitch state is set but before stepping. It therefore depends
        // only on inputs and settings, and the set pitch does not change it.
        EXPECT_EQ(p->Target(), c.target);
        sim.step();
        // Never at rest: the rate is always plus or minus PitchSpeed.
        EXPECT_EQ(sim.derivative("p", 0), c.target > c.pitch ? 0.25 : -0.25);
        // Under FirstStage one step is a single Euler update of 0.002, so the pitch moves exactly
        // 0.0005 either way.
        EXPECT_EQ(sim.state("p", 0), c.pitch + 0.002 * sim.derivative("p", 0));
    }
}

// Overspeeding the pitch climbs to the coarse stop and then hunts around it.
TEST(Governor, HuntsAroundTheCoarseStop)
{
    // Speed 320 is above the 300 setting, so the target is PitchMaximum 4. The pitch climbs from
    // 1.5 at 0.25 per second.
    simtest::simulation sim(Governor(Input("SpeedControl", "300") + Input("RotationSpeed", "320")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    // After 1 s the pitch has only reached 2.5, still below the stop, so its rise is linear.
    EXPECT_NEAR(sim.state("p", 0), 1.5 + 0.25 * sim.time(), 1e-9);
    sim.run(19.0);
    // By 20 s the pitch sits at 4 within one step's movement. It keeps moving at full rate, which
    // is why the tolerance is 0.25 * 0.002.
    EXPECT_NEAR(sim.state("p", 0), 4.0, 0.25 * 0.002 + 1e-9);
    EXPECT_EQ(std::fabs(sim.derivative("p", 0)), 0.25);
}
}  // namespace classic_drive_test
