// The harness fails a step that leaves a state that is not finite, naming the element and index,
// shown on an element made to fail.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Two states: the first runs on, the second's rate turns NaN from a time on.
class crash_test_failing_rate : public zvuniverse
{
    ZV_DECLARE_TYPE(crash_test_failing_rate)
public:
    crash_test_failing_rate() : zvuniverse(0, 2, 0) {}
    void GetContinuousState(float64* y) override
    {
        y[0] = first;
        y[1] = second;
    }
    void SetContinuousState(float64, const float64* y) override
    {
        first = y[0];
        second = y[1];
    }
    void GetDerivatives(float64 time, const float64*, float64* rates) override
    {
        rates[0] = 1.0;
        rates[1] = time >= FailAfter ? std::numeric_limits<float64>::quiet_NaN() : 0.0;
    }
    float64 FailAfter = 0.0;
    float64 first = 0.0, second = 0.0;
};

namespace
{
void RegisterFailingRate(zvtypeinfo& type)
{
    zvproperties<crash_test_failing_rate>(type).Variable("FailAfter", &crash_test_failing_rate::FailAfter);
}
}  // namespace

ZV_REGISTER_TYPE(crash_test_failing_rate, zvuniverse, RegisterFailingRate)

// Named: the suite builds its sources as one unit.
namespace crash_flight
{
std::string FailingRate(const std::string& name, float64 after)
{
    return "    <[crash_test_failing_rate][" + name + "][0]\n        <[float64][FailAfter][" + std::to_string(after) +
           "]>\n    >\n";
}

TEST(CrashHarness, AStateThatIsNotFiniteFailsTheStepNamingItsElementAndIndex)
{
    simtest::simulation sim(FailingRate("steady", 1e9) + FailingRate("leaky", 0.05));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.04);
    EXPECT_NONFATAL_FAILURE(sim.run(0.1), "state 1 of element leaky is not finite");
    // Reported once: the first element is the one to look at, the rest follows from it.
    sim.run(0.1);
    ASSERT_EQ(sim.not_finite().size(), 1u);
    EXPECT_EQ(sim.not_finite()[0], sim.find("leaky"));
    EXPECT_TRUE(std::isfinite(sim.state("leaky", 0)));
}

TEST(CrashHarness, ATestThatExpectsAStateNotFiniteStepsOnWithoutFailing)
{
    simtest::options settings;
    settings.expect_not_finite = true;
    simtest::simulation sim(FailingRate("leaky", 0.0), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.1);
    EXPECT_TRUE(std::isnan(sim.state("leaky", 1)));
    // Expected no longer: the next step fails.
    sim.expect_not_finite(false);
    EXPECT_NONFATAL_FAILURE(sim.step(), "state 1 of element leaky");
}

}  // namespace crash_flight
