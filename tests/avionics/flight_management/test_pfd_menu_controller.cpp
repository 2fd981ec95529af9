// The PFD menu controller: its registration, the names of its nine control messages, the fixed
// symbol outputs whatever arrives, its discrete state and the elapsed-time event.
#include "avionics/flight_management/computers/pfd_menu_controller.h"
#include "simulation/element_type_rows.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Named: the suite's files share translation units.
namespace pfd_menu_controller_tests
{
using record = control_message_record;

// Tests, through gtest, the ifis_proline21_pfd element both as a bare object and inside a
// simtest::simulation built from the script that Controller returns. That script feeds a power
// variable into InputEnable and wires the element's EventElapsedTime to the Step of an "elapsed"
// variable, so each firing of the event shows up as a change in elapsed.Value. The simulation
// tests load the script, send messages or set the flag, step the simulation, and then read values
// and discrete state by name.
const char* const kSymbolOutputs[] = {"OutputWaypointSymbolsActive", "OutputVORSymbolsActive",
                                      "OutputNDBSymbolsActive", "OutputAiportSymbolsActive"};
// The order matters: the name test compares message_hashes[i] with the hash of "pfd1." followed by
// kMessages[i].
const char* const kMessages[] = {"StepMenu", "StepData", "Select",    "Reference", "NavigationBearing",
                                 "Radar",    "GCS",      "StepRange", "LineSelect"};

// "pfd1" powered by "power", its elapsed-time event stepping the variable "elapsed".
std::string Controller(const std::string& power)
{
    // The power string becomes the float64 Value that drives InputEnable. The elapsed variable
    // gets no value, and the tests expect it to read 0 until its Step fires.
    return "    <[variable][power][0]\n        <[float64][Value][" + power + "]>\n    >\n" +
           "    <[variable][elapsed][0]\n    >\n"
           "    <[ifis_proline21_pfd][pfd1][0]\n"
           "        <[zvgetinput<double>][InputEnable][power.Output]>\n"
           "        <[zvsetoutput<double>][EventElapsedTime][elapsed.Step]>\n"
           "    >\n";
}

TEST(PfdMenuController, RegistrationAndANewElement)
{
    using element_types::kInput;
    // Only the two inputs are flagged kInput. The four symbol outputs carry flag 0.
    element_types::ExpectTypes({{"ifis_proline21_pfd", 1, 0, 1,
                                 {{"InputEnable", kInput},
                                  {"EventElapsedTime", kInput},
                                  {"OutputWaypointSymbolsActive", 0},
                                  {"OutputVORSymbolsActive", 0},
                                  {"OutputNDBSymbolsActive", 0},
                                  {"OutputAiportSymbolsActive", 0}}}});
    // This bare object is not part of any simulation. Its state and next state are 1, its flag is
    // clear, InputEnable reads 1, and every message hash is still 0.
    ifis_proline21_pfd pfd;
    float64 z = 0.0;
    pfd.GetDiscreteState(&z);
    EXPECT_EQ(z, 1.0);
    // Resetting z keeps the next-state check from passing on the value the previous call left
    // behind.
    z = 0.0;
    pfd.GetNextDiscreteState(&z);
    EXPECT_EQ(z, 1.0);
    EXPECT_FALSE(pfd.time_elapsed);
    EXPECT_EQ(pfd.InputEnable.Get(), 1.0);
    for (uint64 hash : pfd.message_hashes)
        EXPECT_EQ(hash, 0u);
}

TEST(PfdMenuController, RestoredStatesAreTruncatedToAnUnsigned32BitValue)
{
    // Fractions truncate toward zero and negatives wrap modulo 2^32, so -1 becomes 4294967295 and
    // 2^32 + 1.5 becomes 1. NaN gives 0 and infinity saturates at the largest 32-bit value.
    const struct
    {
        float64 restored;
        float64 kept;
    } cases[] = {{2.9, 2.0},
                 {1.0, 1.0},
                 {0.0, 0.0},
                 {-0.5, 0.0},
                 {7.99, 7.0},
                 {4294967297.5, 1.0},  // 2^32 + 1: its low 32 bits
                 {-1.0, 4294967295.0},
                 {std::numeric_limits<float64>::quiet_NaN(), 0.0},
                 {std::numeric_limits<float64>::infinity(), 4294967295.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.restored);
        ifis_proline21_pfd pfd;
        pfd.SetDiscreteState(&c.restored);
        // -1 is never a kept value, so an output the call leaves unwritten fails the check.
        float64 z = -1.0;
        pfd.GetDiscreteState(&z);
        EXPECT_EQ(z, c.kept);
        z = -1.0;
        pfd.GetNextDiscreteState(&z);
        EXPECT_EQ(z, c.kept);
    }
}

TEST(PfdMenuController, MessageNamesAreItsNameWithNineSuffixes)
{
    simtest::simulation sim(Controller("1"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const ifis_proline21_pfd* pfd = sim.element<ifis_proline21_pfd>("pfd1");
    ASSERT_NE(pfd, nullptr);
    // After loading, each of the kMessageCount hashes is the runtime hash of the element's name
    // followed by a dot and the matching message name.
    for (int i = 0; i < ifis_proline21_pfd::kMessageCount; ++i)
    {
        const std::string name = std::string("pfd1.") + kMessages[i];
        EXPECT_EQ(pfd->message_hashes[i], zvstring(name.c_str()).Hash()) << name;
    }
    // The compile-time literal hash has to match the runtime Hash.
    EXPECT_EQ(pfd->message_hashes[0], zvstring_literal("pfd1.StepMenu").hash);
}

// Saved and restored through the steps, the state of a new element stays 1.
TEST(PfdMenuController, SymbolOutputsAndStateStayWhateverArrives)
{
    // The outputs must not depend on power, so both the powered and the unpowered cases run.
    for (const char* power : {"1", "0"})
    {
        SCOPED_TRACE(power);
        simtest::simulation sim(Controller(power));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Each of the nine messages is sent with value 3.0 under four flag combinations, 36 sends
        // in all.
        for (const char* message : kMessages)
            for (uint32 flags : {record::kFromControl, record::kFromControl | record::kValue,
                                 record::kFromControl | record::kToggle | record::kStep, record::kFromElement})
                sim.send(std::string("pfd1.") + message, 3.0, flags);
        sim.step(3);
        EXPECT_EQ(sim.discrete("pfd1", 0), 1.0);
        // Only the airport-symbol output reads 1.
        const float64 expected[] = {0.0, 0.0, 0.0, 1.0};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sim.value(std::string("pfd1.") + kSymbolOutputs[i]), expected[i]) << kSymbolOutputs[i];
        // Nothing that was sent set the elapsed flag, so Step never fired.
        EXPECT_EQ(sim.value("elapsed.Value"), 0.0);
    }
}

// The flag fires the event once, at the next event detection.
TEST(PfdMenuController, TheElapsedFlagFiresItsEventOnce)
{
    simtest::simulation sim(Controller("1"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ifis_proline21_pfd* pfd = sim.element<ifis_proline21_pfd>("pfd1");
    ASSERT_NE(pfd, nullptr);
    // Stepping alone never fires the event.
    sim.step(2);
    EXPECT_EQ(sim.value("elapsed.Value"), 0.0);
    pfd->time_elapsed = true;
    // A single step fires the event once and clears the flag, so the two steps after it leave
    // elapsed at 1.
    sim.step();
    EXPECT_EQ(sim.value("elapsed.Value"), 1.0);
    EXPECT_FALSE(pfd->time_elapsed);
    sim.step(2);
    EXPECT_EQ(sim.value("elapsed.Value"), 1.0);
}
}  // namespace pfd_menu_controller_tests
