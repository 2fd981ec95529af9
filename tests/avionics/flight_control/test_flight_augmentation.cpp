// The stand-alone yaw damper and the flight augmentation computer in the harness: the damper's
// pass-through, cut-in fade, damping, coordination and aileron terms with their limits; the
// computer's weight state, its lift model settings and the speed outputs that stay 0.
#include "avionics/cockpit/instrument_descriptions.h"
#include "avionics/flight_control/flight_augmentation.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace flight_augmentation_test
{
using instrument_text::Block;
using instrument_text::Input;
using instrument_text::Line;

constexpr float64 kCutIn = 20.57777777777778;

// The airframe at the given speed, carried by its weight's force, with pedals, aileron, angle of
// attack and the enable switch as variables.
std::unique_ptr<simtest::simulation> Damper(float64 speed, const std::string& settings = "")
{
    // Every input of the damper reads a variable that the tests set by calling its Set action.
    // Only "enable" starts at 1, so the damper is on unless a case writes 0 to it. The settings
    // text goes inside the damper's block, after its four inputs.
    const std::string text =
        instrument_text::Airframe(Line("vector3_float64", "InertiaLength", "3 3 3")) + instrument_text::Hover() +
        Block("variable", "pedals") + Block("variable", "aileron") + Block("variable", "alpha") +
        Block("variable", "enable", Line("float64", "Value", "1")) +
        Block("yaw_damper", "yd",
              instrument_text::Body() + Input("Input", "pedals.Output") + Input("InputAileron", "aileron.Output") +
                  Input("InputAngleOfAttack", "alpha.Output") + Input("InputEnable", "enable.Output") + settings);
    // Each call builds its own simulation, so no damper state carries from one case to the next.
    simtest::options options;
    options.altitude = 500.0;
    options.speed = speed;
    return std::make_unique<simtest::simulation>(text, options);
}

// Banked about the nose, which points north; the yaw rate about the banked up axis.
void BankAndYaw(rigidbody& body, float64 bank, float64 yaw_rate)
{
    // Rows of the rotation are forward, left and up. At bank 0 they are (0,0,1), (0,-1,0) and
    // (1,0,0), and the angular velocity is (yaw_rate, 0, 0), which is the rate about the third
    // row.
    const float64 c = std::cos(bank), s = std::sin(bank);
    body.rotation = zvmatrix3d{{0, 0, 1, s, -c, 0, c, s, 0}};
    body.angular_velocity = {yaw_rate * c, yaw_rate * s, 0};
}

TEST(YawDamper, OutputOfThePedalsAndTheDampingTerm)
{
    // The expected aileron-case output is put together from the same numbers the case list states.
    // As in the coordination case, 101 is the case speed plus one.
    const float64 k = std::fmin(72.02222222222223 / (101.0 + 1.0), 1.0);
    const float64 s = 6.28 * 0.05 + 0.2;
    const float64 m = 0.3360000000000001 * 0.5;
    const float64 adverse = (0.5 / 3.0 * k * 0.5 + ((s + m) * (s + m) - (s - m) * (s - m)) * 0.36) * 0.8;
    const struct
    {
        const char* name;
        float64 speed, enable, pedals, bank, yaw_rate, alpha, aileron;
        float64 output;
    } cases[] = {
        {"disabled: the pedals unclamped", 100, 0, 1.7, 0, 0.1, 0, 0, 1.7},
        {"below the cut-in speed: the pedals", 10, 1, 1.5, 0.3, 0.1, 0, 0, 1.5},
        {"just at the cut-in speed", kCutIn - 1.0, 1, 0.3, 0, 0.1, 0, 0, 0.3},
        {"level, no yaw, alpha <= 0: clamped", 100, 1, 1.4, 0, 0, -0.1, 0.5, 1.0},
        {"level, no yaw", 100, 1, 0.3, 0, 0, 0, 0, 0.3},
        {"yaw rate 0.1: N = 0.2", 100, 1, 0.3, 0, 0.1, 0, 0, 0.3 + 0.2},
        {"yaw rate -0.1", 100, 1, 0.3, 0, -0.1, 0, 0, 0.3 - 0.2},
        {"beyond the limit", 100, 1, -0.9, 0, -1, 0, 0, -1.0},
        {"bank 10 deg: coordination", 100, 1, 0, 0.17453292519943295, 0, 0, 0,
         9.81 * std::sin(0.17453292519943295) / 101.0 * 4.0 * 0.5},
        {"aileron at a positive alpha", 100, 1, 0, 0, 0, 0.05, 0.5, adverse},
    };
    // Keeping the expected aileron value under 0.2 means the case checks the aileron term itself
    // and not a limit.
    EXPECT_LT(adverse, 0.2) << "the case stays below the limit";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<simtest::simulation> sim = Damper(c.speed);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        // The inputs and the attitude are all in place before the single update below, because the
        // damper reads them only when Update runs.
        sim->call("enable.Set", c.enable);
        sim->call("pedals.Set", c.pedals);
        sim->call("alpha.Set", c.alpha);
        sim->call("aileron.Set", c.aileron);
        BankAndYaw(*sim->element<rigidbody>("airframe"), c.bank, c.yaw_rate);
        // Before any Update the output reads 0 whatever the inputs are, which shows the damper
        // does not compute on read.
        EXPECT_EQ(sim->value("yd.Output"), 0.0) << "nothing before the first update";
        // Update is called directly at the current time instead of stepping the harness, so
        // exactly one pass of the damper runs.
        sim->find("yd")->Update(sim->time());
        EXPECT_NEAR(sim->value("yd.Output"), c.output, 1e-15);
    }
}

// Over the 10 kt above the cut-in speed the damping term fades in: at 5 kt it counts half.
TEST(YawDamper, TheDampingFadesInAboveTheCutInSpeed)
{
    const struct
    {
        float64 above;  // body speed + 1 above the cut-in speed
        float64 weight;
    } cases[] = {{2.5722, 0.5}, {5.14444, 1.0}, {20.0, 1.0}, {1.0, 0.19438444924406045}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above);
        // The harness speed is chosen so that speed + 1 - kCutIn equals the margin under test.
        const std::unique_ptr<simtest::simulation> sim = Damper(kCutIn + c.above - 1.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        sim->call("pedals.Set", 0.3);
        BankAndYaw(*sim->element<rigidbody>("airframe"), 0.0, 0.05);  // N = 0.1
        sim->find("yd")->Update(sim->time());
        // The pedals pass through at 0.3, and the damping term of 0.1 is scaled by the fade weight
        // of the case.
        EXPECT_NEAR(sim->value("yd.Output"), 0.3 + c.weight * 0.1, 1e-6);
    }
}

// Its settings come from the file: a smaller limit and gain; stepped in the harness it stays finite.
TEST(YawDamper, SettingsFromTheDescription)
{
    // The speed of 60 lies above the CutInSpeed of 30 that is set here, so the damping term counts
    // in full.
    const std::unique_ptr<simtest::simulation> sim =
        Damper(60.0, Line("float64", "Limit", "0.05") + Line("float64", "Gain", "2") +
                         Line("float64", "CutInSpeed", "30"));
    ASSERT_TRUE(sim->loaded()) << sim->log();
    const struct
    {
        const char* name;
        float64 value;
    } defaults[] = {{"yd.Washout", 0.5}, {"yd.KAileron", 0.8}, {"yd.KRollRate", 0.5}};
    for (const auto& d : defaults)
        EXPECT_EQ(sim->value(d.name), d.value) << d.name;
    EXPECT_EQ(sim->value("yd.Limit"), 0.05);
    EXPECT_EQ(sim->value("yd.CutInSpeed"), 30.0);
    sim->call("pedals.Set", 0.3);
    rigidbody& body = *sim->element<rigidbody>("airframe");
    BankAndYaw(body, 0.0, 0.02);
    sim->find("yd")->Update(sim->time());
    // With a yaw rate of 0.02, the term 0.02 * 2 * 0.5 = 0.02 stays under the 0.05 limit. With
    // 0.2, the same product is 0.2, which is held at the limit, giving 0.3 + 0.05.
    EXPECT_NEAR(sim->value("yd.Output"), 0.3 + 0.02 * 2.0 * 0.5, 1e-15);
    BankAndYaw(body, 0.0, 0.2);
    sim->find("yd")->Update(sim->time());
    EXPECT_NEAR(sim->value("yd.Output"), 0.3 + 0.05, 1e-15);
    // BankAndYaw sets only the rotation matrix, so the quaternion is brought in line with it
    // before the harness steps the body.
    body.orientation = zvmath::MatrixToQuaternion(body.rotation);
    sim->run(0.5);
    EXPECT_TRUE(std::isfinite(sim->value("yd.Output")));
}

// ---- flight augmentation computer ----

std::unique_ptr<simtest::simulation> Computer(const std::string& settings)
{
    // The computer stands alone here, with no airframe and no inputs linked to it.
    return std::make_unique<simtest::simulation>(Block("flight_augmentation_computer", "fac", settings));
}

// Turns a vector into a std::vector so that a whole map entry can be compared in one expectation.
std::vector<float64> Entry(const zvvector3d& v) { return {v.x, v.y, v.z}; }

TEST(FlightAugmentationComputer, CarriesItsWeightAndGivesNoSpeeds)
{
    const std::unique_ptr<simtest::simulation> sim = Computer(Line("float64", "GrossWeight", "60000"));
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    // After ten steps the weight is unchanged, because its derivative reads 0.
    sim->step(10);
    EXPECT_EQ(sim->value("fac.OutputGrossWeight"), 60000.0);
    EXPECT_EQ(sim->state("fac", 0), 60000.0);
    EXPECT_EQ(sim->derivative("fac", 0), 0.0);
    // These seven speed outputs all read 0, even with a gross weight set.
    for (const char* speed : {"OutputStallSpeed", "OutputStallSpeedOneG", "OutputBestGlideSpeed", "OutputLowSpeed",
                              "OutputStallWarningSpeed", "OutputAlphaProtectionSpeed", "OutputAlphaLimitSpeed"})
        EXPECT_EQ(sim->value(std::string("fac.") + speed), 0.0) << speed;
    // The weight is a state: set, it is what the output reads.
    sim->set_state("fac", 0, 55000.0);
    EXPECT_EQ(sim->value("fac.OutputGrossWeight"), 55000.0);
    uint32 word = 0;
    // GetStateDescriptors writes one word for the weight state and returns 1 as the count.
    EXPECT_EQ(sim->find("fac")->GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
}

TEST(FlightAugmentationComputer, LiftModelDefaultsAndAFlapMapThatReplacesThem)
{
    const std::unique_ptr<simtest::simulation> plain = Computer("");
    ASSERT_TRUE(plain->loaded()) << plain->log();
    const flight_augmentation_computer& defaults = *plain->element<flight_augmentation_computer>("fac");
    EXPECT_EQ(plain->value("fac.ReferenceWingArea"), 50.0);
    EXPECT_EQ(plain->value("fac.CL0"), 0.3);
    EXPECT_EQ(plain->value("fac.CLAlpha"), 5.5);
    // With no GrossWeight line the weight state, and so the output, starts at 0.
    EXPECT_EQ(plain->value("fac.OutputGrossWeight"), 0.0);
    // With no map in the description, two default entries are present. Each has a flap angle in x,
    // and the value under test in y.
    ASSERT_EQ(defaults.FlapClMaxAreaMap.count, 2);
    EXPECT_EQ(Entry(defaults.FlapClMaxAreaMap[0]), (std::vector<float64>{0, 1.1, 0}));
    EXPECT_EQ(Entry(defaults.FlapClMaxAreaMap[1]), (std::vector<float64>{0.6108652381980153, 2.6, 0}));
    // The x of the second default entry is 35 degrees expressed in radians.
    EXPECT_NEAR(defaults.FlapClMaxAreaMap[1].x, 35 * 3.14159265358979323846 / 180, 1e-15);

    const std::unique_ptr<simtest::simulation> mapped =
        Computer(Line("list_vector3_float64", "FlapClMaxAreaMap", "(0 1.2 0) (0.4 2.2 1.5) (0.7 2.8 3)") +
                 Line("float64", "ReferenceWingArea", "122.6") + Line("float64", "CL0", "0.25") +
                 Line("float64", "CLAlpha", "5.9"));
    ASSERT_TRUE(mapped->loaded()) << mapped->log();
    const flight_augmentation_computer& fac = *mapped->element<flight_augmentation_computer>("fac");
    ASSERT_EQ(fac.FlapClMaxAreaMap.count, 3);
    EXPECT_EQ(Entry(fac.FlapClMaxAreaMap[0]), (std::vector<float64>{0, 1.2, 0}));
    EXPECT_EQ(Entry(fac.FlapClMaxAreaMap[1]), (std::vector<float64>{0.4, 2.2, 1.5}));
    EXPECT_EQ(Entry(fac.FlapClMaxAreaMap[2]), (std::vector<float64>{0.7, 2.8, 3}));
    EXPECT_EQ(mapped->value("fac.ReferenceWingArea"), 122.6);
    EXPECT_EQ(mapped->value("fac.CL0"), 0.25);
    EXPECT_EQ(mapped->value("fac.CLAlpha"), 5.9);
    // An empty map text leaves no entry.
    mapped->set_text("fac.FlapClMaxAreaMap", "");
    // The count is read through the reference taken before the text was set, so it shows the same
    // element changing in place.
    EXPECT_EQ(fac.FlapClMaxAreaMap.count, 0);
}
}  // namespace flight_augmentation_test
