// The simulation harness itself: its step order, its integrators on a falling body, its seeds and
// that a step allocates nothing once the model runs.
#include "foundation/zvmemory.h"
#include "foundation/zvrandom.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared log of slot calls: a function-local static, so all recorder and updater instances append
// to the same vector and it outlives each simulation; tests clear it after loading so only the
// step's calls are compared.
std::vector<std::string>& Recorded()
{
    static std::vector<std::string> calls;
    return calls;
}

// A rigid body with Mass 3 and nothing attached, in the same bracketed text form the pressure
// tests build; in the fall test its velocity reaches -9.81 after one second, so nothing but
// gravity moves it.
const char kFreeBody[] = "    <[rigidbody][body][0]\n        <[float64][Mass][3]>\n    >\n";
}  // namespace

// Two states: the first moves at rate 1, the second has no derivative written and must stay.
class harness_recorder : public zvuniverse
{
    ZV_DECLARE_TYPE(harness_recorder)
public:
    // The tests read two continuous states from it, state 0 and state 1, which the two methods
    // below map to first and second.
    harness_recorder() : zvuniverse(1, 2, 0) {}
    void GetContinuousState(float64* y) override
    {
        y[0] = first;
        y[1] = second;
    }
    // Logs one "set" per call; the order test expects one per integrator stage and one more after
    // the last.
    void SetContinuousState(float64, const float64* y) override
    {
        first = y[0];
        second = y[1];
        Recorded().push_back("set " + zvtest_name());
    }
    void PreUpdate() override { Recorded().push_back("pre " + zvtest_name()); }
    void CheckContact(float64) override { Recorded().push_back("contact " + zvtest_name()); }
    void Update(float64) override { Recorded().push_back("update " + zvtest_name()); }
    // Writes d[0] only; the order test reads derivative 1 as 0 and state 1 still at 5, so the
    // untouched slot contributes nothing.
    void GetDerivatives(float64, const float64*, float64* d) override
    {
        d[0] = 1.0;
        Recorded().push_back("derivatives " + zvtest_name());
    }
    void ProjectState() override { Recorded().push_back("project " + zvtest_name()); }
    void DetectEvents() override { Recorded().push_back("events " + zvtest_name()); }
    void GetNextDiscreteState(float64*) override { Recorded().push_back("next " + zvtest_name()); }
    void SetDiscreteState(const float64*) override { Recorded().push_back("discrete " + zvtest_name()); }
    void UpdateDiscrete() override { Recorded().push_back("update-discrete " + zvtest_name()); }
    void SendMessages(zvmessage_list&) override { Recorded().push_back("send " + zvtest_name()); }
    void ReceiveMessages(const zvmessage_list&) override { Recorded().push_back("receive " + zvtest_name()); }
    void WriteOutputs(zvmessagepump&) override { Recorded().push_back("write " + zvtest_name()); }

    // Log tag is the first character of Name, so element a logs "pre a"; elements in one test need
    // distinct first letters.
    std::string zvtest_name() const { return std::string(1, char(Name[0])); }
    // Starts at 0 and moves at rate 1, so one 0.002 s step brings it to 0.002.
    float64 first = 0.0;
    float64 second = 5.0;
};

// Gives only Update a body of its own: the step calls it there, in its place among the others.
class harness_updater : public zvuniverse
{
    ZV_DECLARE_TYPE(harness_updater)
public:
    // Overrides Update alone, so in the order test u appears among the update entries and nowhere
    // else.
    void Update(float64) override { Recorded().push_back("update " + std::string(1, char(Name[0]))); }
};

namespace
{
// Registration callback shared by both types; it registers no properties.
void RegisterRecorder(zvtypeinfo&) {}
}  // namespace

// Registers both types under zvuniverse so the loader can create them from element text by name.
ZV_REGISTER_TYPE(harness_recorder, zvuniverse, RegisterRecorder)
ZV_REGISTER_TYPE(harness_updater, zvuniverse, RegisterRecorder)

namespace
{
TEST(SimulationHarness, AFreeBodyFallsAsEachIntegratorGives)
{
    // Expected fall after 500 steps of 0.002 s: rk4 gives 9.81 / 2 = 4.905; Euler gives 9.81 ×
    // 0.002² × 500 × 499 / 2 = 4.89519, short of that because of the n - 1.
    const struct
    {
        simtest::integrator_kind integrator;
        float64 fall;
        float64 tolerance;
    } cases[] = {
        {simtest::rk4, 4.905, 1e-9},       // constant acceleration is integrated exactly
        {simtest::euler, 4.89519, 1e-9},  // g h^2 n (n - 1) / 2
    };
    for (const auto& c : cases)
    {
        simtest::options settings;
        settings.integrator = c.integrator;
        simtest::simulation sim(kFreeBody, settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody* body = sim.element<rigidbody>("body");
        ASSERT_NE(body, nullptr);
        const float64 start = body->position.x;  // along up at the default place
        sim.step(500);
        // 500 steps reaching one second puts the fixed step at 0.002 s.
        EXPECT_NEAR(sim.time(), 1.0, 1e-12);
        EXPECT_NEAR(start - body->position.x, c.fall, c.tolerance) << c.integrator;
        // Velocity comes out exact for both integrators, since the acceleration is constant.
        EXPECT_NEAR(body->velocity.x, -9.81, 1e-9);
        // No sideways drift: at this place gravity acts along x only.
        EXPECT_NEAR(body->position.y, 0.0, 1e-12);
        EXPECT_NEAR(body->position.z, 0.0, 1e-12);
    }
}

TEST(SimulationHarness, OneStepCallsTheSlotsInItsOrder)
{
    // Recorders a and b with the updater u between them; the expected log has each slot run across
    // all elements before the next slot starts.
    const std::string elements = "    <[harness_recorder][a][0]\n    >\n    <[harness_updater][u][0]\n    >\n"
                                 "    <[harness_recorder][b][0]\n    >\n";
    for (const simtest::integrator_kind integrator : {simtest::rk4, simtest::euler})
    {
        simtest::options settings;
        settings.integrator = integrator;
        simtest::simulation sim(elements, settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Cleared after loading so calls made while loading are not counted.
        Recorded().clear();
        sim.step();
        std::vector<std::string> expected = {"pre a", "pre b", "contact a", "contact b"};
        // rk4 evaluates four stages per step and Euler one; each stage sets the state, updates and
        // asks for derivatives.
        const int stages = integrator == simtest::rk4 ? 4 : 1;
        for (int stage = 0; stage < stages; ++stage)
            for (const char* call :
                 {"set a", "set b", "update a", "update u", "update b", "derivatives a", "derivatives b"})
                expected.push_back(call);
        // After the stages the final state is set once more, then the remaining slots follow, each
        // across a and b in order.
        for (const char* call : {"set a", "set b", "project a", "project b", "events a", "events b",
                                 "update-discrete a", "update-discrete b", "next a", "next b", "discrete a",
                                 "discrete b", "send a", "send b", "receive a", "receive b", "write a", "write b"})
            expected.push_back(call);
        EXPECT_EQ(Recorded(), expected) << integrator;
        // Rate 1 over one 0.002 s step; both integrators agree for a constant rate.
        EXPECT_NEAR(sim.state("a", 0), 0.002, 1e-15);
        EXPECT_EQ(sim.state("a", 1), 5.0);  // no derivative written: it stays
        EXPECT_EQ(sim.derivative("a", 0), 1.0);
        EXPECT_EQ(sim.derivative("a", 1), 0.0);
    }
}

TEST(SimulationHarness, TheSameSeedGivesTheSameNumbersAfterTheLoad)
{
    simtest::options settings;
    // Each load seeds zvrandom from this value, so draws made after construction repeat even with
    // an extra draw between the two loads.
    settings.seed = 7;
    std::vector<float64> first, second;
    {
        simtest::simulation sim(kFreeBody, settings);
        for (int i = 0; i < 4; ++i)
            first.push_back(zvrandom::Uniform());
    }
    zvrandom::Uniform();  // whatever happened in between
    {
        simtest::simulation sim(kFreeBody, settings);
        for (int i = 0; i < 4; ++i)
            second.push_back(zvrandom::Uniform());
    }
    EXPECT_EQ(first, second);
}

TEST(SimulationHarness, PlacementTakesAltitudeHeadingAndSpeed)
{
    simtest::options settings;
    settings.altitude = 100.0;
    settings.heading = 1.5707963267948966;  // east
    settings.speed = 50.0;
    simtest::simulation sim(kFreeBody, settings);
    const rigidbody* body = sim.element<rigidbody>("body");
    ASSERT_NE(body, nullptr);
    // Altitude 100 over a ground at 6371005 along x, the same ground height the runway test rests
    // on.
    EXPECT_NEAR(body->position.x, 6371105.0, 1e-6);
    EXPECT_NEAR(body->velocity.y, 50.0, 1e-9);  // east at the default place is world y
    EXPECT_NEAR(body->velocity.z, 0.0, 1e-9);
    EXPECT_NEAR(body->rotation.m[1], 1.0, 1e-12);  // body x along east
    EXPECT_NEAR(body->rotation.m[6], 1.0, 1e-12);  // body z along up
}

TEST(SimulationHarness, ABodyOnTheRunwayComesToRest)
{
    simtest::options settings;
    settings.runway = true;
    // The body starts 0.5 above the runway surface, which the checks below place at 6371005 along
    // x.
    settings.altitude = 0.5;
    const std::string text =
        std::string("    <[rigidbody][body][0]\n        <[float64][Mass][10]>\n    >\n") +
        "    <[collisionsphere][foot][0]\n        <[pointer][Body][body]>\n        <[float64][Radius][0.3]>\n"
        "        <[float64][K][5000]>\n        <[float64][D][300]>\n    >\n";
    simtest::simulation sim(text, settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ASSERT_NE(sim.find("foot"), nullptr);
    // Three simulated seconds for the contact to settle.
    sim.run(3.0);
    const rigidbody* body = sim.element<rigidbody>("body");
    EXPECT_NEAR(body->velocity.x, 0.0, 0.01);
    // Resting on the sphere: its centre a little less than a radius above the ground.
    EXPECT_GT(body->position.x, 6371005.0 + 0.2);
    EXPECT_LT(body->position.x, 6371005.0 + 0.3);
    // A positive load shows the sphere is what carries the body.
    EXPECT_GT(sim.value("foot.OutputLoad"), 0.0);
}

TEST(SimulationHarness, StepsAllocateNothingOnceRunning)
{
    const std::string text = std::string(kFreeBody) +
                             "    <[variable][v][0]\n    >\n"
                             "    <[add_proxy][p][0]\n        <[zvgetinput<double>][Input][3]>\n"
                             "        <[zvsetoutput<double>][AddOutput][v.Step]>\n    >\n"
                             "    <[output][Fuel][0]\n        <[zvgetinput<double>][Input][v.Output]>\n    >\n";
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Ten warm-up steps first, so allocations made on the first steps are not counted.
    sim.step(10);
    const uint32 before = zvmemory::AllocationCount();
    sim.step(1000);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    // The add_proxy feeds its input 3 into v.Step, so a positive value shows the counted steps
    // really ran the model.
    EXPECT_GT(sim.value("v.Value"), 0.0);
}
TEST(SimulationHarness, TheGeneratedTrainerLoadsWithoutErrors)
{
    simtest::options settings;
    settings.altitude = 50.0;
    // Builds the named sample model with the given placement; the pointer owns it.
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer", settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    // A load that succeeds can still log errors, so the log text is searched as well.
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    const rigidbody* airframe = sim->element<rigidbody>("airframe");
    ASSERT_NE(airframe, nullptr);
    EXPECT_EQ(airframe->Mass, 650.0);
    // Placed 50 above ground, ten steps are enough for gravity to show in the velocity along x, up
    // at the default place.
    sim->step(10);
    EXPECT_LT(airframe->velocity.x, 0.0);  // falling
}
}  // namespace
