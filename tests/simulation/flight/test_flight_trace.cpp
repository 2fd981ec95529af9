// A minute of each sample's flight, flown as the benchmark flies it, against a recorded trace:
// every element's continuous states at the start of the minute and at its end, to 1e-9 of
// their size. Work that only makes a step cheaper must not move a state. Run with
// ZV_RECORD_TRACE=1 to write the trace anew from this build (only where a change of results is
// meant), then check the difference in review.
#include "avionics/flight_control/autopilot_advanced.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Named: the suite's sources are compiled together.
namespace flight_trace
{
constexpr float64 kRelative = 1e-9;
// States that are rounding noise about zero: below this, the difference itself is the measure.
constexpr float64 kNoise = 1e-12;
constexpr int kCheckpointSeconds = 60;
constexpr int kMinuteSeconds = 60;

// One state at one time: sample, seconds into the minute, element, index.
using key = std::tuple<std::string, int, std::string, int>;

std::string TraceFile() { return ZV_FLIGHT_TRACE_FILE; }

std::map<key, float64> ReadTrace()
{
    std::map<key, float64> trace;
    std::ifstream in(TraceFile());
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string sample, element, value;
        int seconds = 0, index = 0;
        if (fields >> sample >> seconds >> element >> index >> value)
            trace[{sample, seconds, element, index}] = std::strtod(value.c_str(), nullptr);
    }
    return trace;
}

// Every continuous state of the model, by element and index; an element is named by its place in
// the model's list and its name (the parts an element makes for itself may share one name).
std::vector<std::pair<key, float64>> States(const simtest::simulation& sim, const std::string& sample, int seconds)
{
    std::vector<std::pair<key, float64>> out;
    const std::vector<float64>& states = sim.continuous_states();
    size_t offset = 0;
    int place = 0;
    for (zvuniverse* element : sim.model().DynamicObjects)
    {
        const std::string name = std::to_string(place++) + ":" + zvtest::Narrow(element->Name);
        for (int64 i = 0; i < element->ny; ++i)
            out.push_back({{sample, seconds, name, int(i)}, states.at(offset++)});
    }
    return out;
}

// The airliner's level change, as the benchmark flies it: 3000 ft above its cruise.
constexpr float64 kAirlinerClimb = 914.4;  // m

// The sample set going as the benchmark flies it: the trainer rolling at full throttle, the
// helicopter in its hover 30 m up, the airliner climbing from cruise under its autopilot.
std::unique_ptr<simtest::simulation> SetGoing(const std::string& name)
{
    simtest::options settings;
    settings.seed = 1;
    settings.step = 0.001;
    if (name == "airliner")
    {
        settings.altitude = 3048.0;
        settings.speed = 128.6;
        settings.step = 0.002;
    }
    else
        settings.runway = true;
    std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(name, settings);
    if (!sim->loaded())
        return nullptr;
    bool going = false;
    if (name == "trainer")
        going = simtest::start_trainer_roll(*sim);
    else if (name == "helicopter")
        going = simtest::hover_helicopter(*sim, 30.0);
    else if (name == "airliner")
    {
        sim->run(0.1);
        simtest::engage_airliner_autopilot(*sim, [&](float64 seconds) { sim->run(seconds); }, 0.002, 8.0);
        sim->run(1.0);
        const autopilot_advanced* pilot = sim->element<autopilot_advanced>("autopilot");
        if (pilot)
            simtest::level_change_airliner(*sim, [&](float64 seconds) { sim->run(seconds); },
                                           pilot->AltitudeTarget + kAirlinerClimb);
        going = pilot && pilot->AutopilotEngaged;
    }
    if (!going)
        return nullptr;
    sim->step();
    return sim;
}

class SampleTrace : public testing::TestWithParam<const char*>
{
};

TEST_P(SampleTrace, AMinuteOfFlightKeepsTheRecordedStates)
{
    const std::string name = GetParam();
    const std::unique_ptr<simtest::simulation> sim = SetGoing(name);
    ASSERT_TRUE(sim) << name << " not set going";
    simtest::trainer_climb_pilot pilot(sim->body("airframe"));
    const float64 step = name == "airliner" ? 0.002 : 0.001;
    const int chunk = int(std::lround(simtest::trainer_climb_pilot::kInterval / step));
    std::vector<std::pair<key, float64>> flown = States(*sim, name, 0);
    for (int tenth = 1; tenth <= 10 * kMinuteSeconds; ++tenth)
    {
        if (name == "trainer")
            pilot(*sim);
        sim->step(chunk);
        if (tenth % (10 * kCheckpointSeconds) == 0)
        {
            const std::vector<std::pair<key, float64>> now = States(*sim, name, tenth / 10);
            flown.insert(flown.end(), now.begin(), now.end());
        }
    }
    if (name == "trainer")
    {
        EXPECT_TRUE(pilot.rotated()) << "the trainer did not rotate";
    }

    if (std::getenv("ZV_RECORD_TRACE"))
    {
        // Each sample replaces its own lines.
        std::vector<std::string> kept;
        {
            std::ifstream in(TraceFile());
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#' && line.rfind(name + " ", 0) != 0)
                    kept.push_back(line);
        }
        std::ofstream out(TraceFile(), std::ios::trunc);
        out << "# sample, seconds into the minute, element, state index, value\n";
        for (const std::string& line : kept)
            out << line << "\n";
        for (const auto& [k, value] : flown)
        {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", value);
            out << std::get<0>(k) << " " << std::get<1>(k) << " " << std::get<2>(k) << " " << std::get<3>(k) << " "
                << text << "\n";
        }
        ASSERT_TRUE(out.good()) << "cannot write " << TraceFile();
        GTEST_SKIP() << "recorded " << flown.size() << " states of the " << name << " in " << TraceFile();
    }

    const std::map<key, float64> trace = ReadTrace();
    size_t recorded = 0;
    for (const auto& [k, value] : trace)
        recorded += std::get<0>(k) == name ? 1 : 0;
    ASSERT_GT(recorded, 0u) << "no trace of the " << name << " in " << TraceFile();
    EXPECT_EQ(flown.size(), recorded) << "the " << name << "'s states are not those of the trace";
    int reported = 0;
    for (const auto& [k, value] : flown)
    {
        const auto found = trace.find(k);
        if (found == trace.end())
        {
            ADD_FAILURE() << std::get<2>(k) << " state " << std::get<3>(k) << " is not in the trace";
            continue;
        }
        const float64 expected = found->second;
        const float64 size = std::max({std::fabs(expected), std::fabs(value), kNoise});
        if (!(std::fabs(value - expected) <= kRelative * size) && reported++ < 20)
            ADD_FAILURE() << name << " at " << std::get<1>(k) << " s: " << std::get<2>(k) << " state "
                          << std::get<3>(k) << " is " << value << ", the trace has " << expected << " (relative "
                          << std::fabs(value - expected) / size << ")";
    }
    EXPECT_EQ(reported, 0) << "states off the trace";
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTrace, testing::Values("trainer", "helicopter", "airliner"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}  // namespace flight_trace
