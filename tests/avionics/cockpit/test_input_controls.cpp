// The continuous control inputs in small descriptions driven through the harness: detent steps,
// the hold offset, priority words, detent snaps, the critically damped deflection of held presses,
// lever pickup by source, and the registration of every input type of this folder beside the
// value inputs.
#include "avionics/cockpit/input_controls.h"
#include "input_descriptions.h"
#include "simulation/element_type_rows.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace input_controls_test
{
using namespace input_text;

// The element "in" listening to "lever", and a variable "enable" its InputEnable may read.
std::string Model(const std::string& type, const std::string& settings)
{
    // The enable variable starts at 1.0. It is only read when the settings link InputEnable to
    // "enable.Output".
    return Block("variable", "enable", Float("Value", 1.0)) + Block(type, "in", Text("Input", "lever") + settings);
}

// The element's continuous states as they stand now, also after a message pass (the harness
// reports them as the last step left them).
double State(const simtest::simulation& sim, int index)
{
    const input_continuous* in = sim.element<input_continuous>("in");
    // Index 0 is Value, 1 deflection, 2 deflection_rate, 3 active_direction, and any other index
    // the hold offset. The tests read sim.derivative with the same numbering.
    switch (index)
    {
    case 0: return in->Value;
    case 1: return in->deflection;
    case 2: return in->deflection_rate;
    case 3: return in->active_direction;
    default: return sim.element<input_control>("in")->hold_offset;
    }
}

// Explicit Euler makes each new state exactly the old one plus the step size times the derivative.
// The tests recompute that with Euler().step.
simtest::options Euler()
{
    simtest::options o;
    o.integrator = simtest::euler;
    return o;
}

struct typed_property
{
    const char* name;
    uint32 flags;
    const char* value_type;
};

struct input_type_row
{
    const char* type;
    int32 ny;
    int32 nz;
    std::vector<typed_property> properties;
};

TEST(InputTypes, EachIsADirectElementWithItsPropertiesInOrder)
{
    using element_types::kInput;
    using element_types::kRunning;
    // The three continuous types share this property list, checked in this order.
    const std::vector<typed_property> continuous = {
        {"InputEnable", kInput, "zvgetinput<double>"}, {"Input", 0, "string8"},
        {"Output", 0, "float64()"},                    {"Positions", 0, "uint32"},
        {"Value", kRunning, "float64"},                {"Range", 0, "vector2_float64"},
        {"Speed", 0, "float64"},                       {"StepSize", 0, "float64"},
        {"Set", 0, "void(float64)"},                   {"Reset", 0, "void(float64)"},
        {"Step", 0, "void(float64)"},
    };
    const char* const kList = "list_zvsetoutput<double>";
    const char* const kAction = "void(float64)";
    const std::vector<input_type_row> rows = {
        {"input_control", 5, 0, continuous},
        {"input_default", 4, 0, continuous},
        {"input_lever", 4, 0, continuous},
        {"input_button", 1, 1,
         {{"Input", 0, "string8"},
          {"InputValue", 0, "float64"},
          {"Duration", 0, "float64"},
          {"Events", kInput, kList},
          {"EventsRelease", kInput, kList}}},
        {"input_button_rocker", 0, 1,
         {{"Input", 0, "string8"},
          {"EventsUp", kInput, kList},
          {"EventsUpRelease", kInput, kList},
          {"EventsDown", kInput, kList},
          {"EventsDownRelease", kInput, kList}}},
        {"input_knob", 0, 1, {{"Input", 0, "string8"}, {"InputValue", 0, "float64"}, {"Events", kInput, kList}}},
        {"input_active", 0, 1, {{"Input", 0, "string8"}, {"InputValue", 0, "float64"}, {"Output", 0, "float64()"}}},
        {"input_orientation", 0, 0, {{"Input", 0, "string8"}, {"Output", 0, "quaternion_float64()"}}},
        {"input_position", 0, 0, {{"Input", 0, "string8"}, {"Output", 0, "vector3_float64()"}}},
        {"input_audio_channel", 0, 0, {{"Input", kInput, "zvgetinput<double>"}, {"Output", 0, "float64()"}}},
        {"input_pair", 0, 4,
         {{"InputEnable", kInput, "zvgetinput<double>"},
          {"Input", 0, "string8"},
          {"InputSwap", 0, "string8"},
          {"InputExternal", kInput, "zvgetinput<double>"},
          {"Output", 0, "float64()"},
          {"OutputStandby", 0, "float64()"},
          {"OutputCursor", 0, "float64()"},
          {"OutputManual", 0, "float64()"},
          {"Positions", 0, "uint32"},
          {"Active", kRunning, "float64"},
          {"Standby", kRunning, "float64"},
          {"Manual", 0, "float64"},
          {"Range", 0, "vector2_float64"},
          {"StepLarge", 0, "float64"},
          {"Set", 0, kAction},
          {"Reset", 0, kAction},
          {"Step", 0, kAction},
          {"SetStandby", 0, kAction},
          {"ResetStandby", 0, kAction},
          {"StepStandby", 0, kAction},
          {"Swap", 0, kAction},
          {"SetDigit", 0, kAction},
          {"StepDigit", 0, kAction},
          {"ClearDigit", 0, kAction},
          {"StepCursor", 0, kAction},
          {"SetManual", 0, kAction}}},
    };
    std::vector<element_types::type_row> flags;
    for (const input_type_row& row : rows)
    {
        // The flags of every row are gathered here and checked together by ExpectTypes after the
        // loop.
        element_types::type_row flag_row{row.type, 1, row.ny, row.nz, {}};
        for (const typed_property& p : row.properties)
            flag_row.properties.push_back({p.name, p.flags});
        flags.push_back(flag_row);

        SCOPED_TRACE(row.type);
        // Each type must be creatable by name. Its property count and each property's type name,
        // by index, must match the row.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        // The created element is owned here and deleted at the end of each row.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        const zvtypeinfo* type = made.type;
        ASSERT_EQ(type->properties.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
            EXPECT_EQ(zvtest::Narrow(type->properties.items[i]->GetTypeName()), row.properties[i].value_type)
                << row.properties[i].name;
    }
    element_types::ExpectTypes(flags);
}

// With more than one position, StepSize becomes range / (positions - 1) and the file's value is
// dropped. 1 / 4 = 0.25, and 3 / 2 = 1.5 over -1 to 2. One or zero positions keep the file's
// value, and an empty range gives 0.
TEST(InputControls, DetentsSetTheStepSizeWhateverTheFileSays)
{
    const struct
    {
        const char* type;
        int positions;
        double low, high;
        double file_step;
        double expected;
    } cases[] = {
        {"input_control", 5, 0.0, 1.0, 0.7, 0.25},
        {"input_default", 5, 0.0, 1.0, 3.0, 0.25},
        {"input_lever", 3, -1.0, 2.0, 0.1, 1.5},
        {"input_default", 1, 0.0, 1.0, 0.7, 0.7},
        {"input_lever", 0, 0.0, 1.0, 0.3, 0.3},
        {"input_control", 4, 2.0, 2.0, 0.3, 0.0},  // an empty range has no room between detents
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.positions));
        simtest::simulation sim(Model(c.type, Line("uint32", "Positions", std::to_string(c.positions)) +
                                                  Range(c.low, c.high) + Float("StepSize", c.file_step)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("in.StepSize"), c.expected);
    }
}

// One record of a pass.
struct rec
{
    uint32 flags;
    double value;
    // Priority and source default to 0, so most records name neither.
    uint32 priority = 0;
    uint64 source = 0;
};

// The records of one message pass, and the Value and Output they leave.
struct pass
{
    std::vector<rec> records;
    double value;
    double output;
};

// Each pass sends its records, runs exactly one step, and then checks Value and Output as that
// step left them.
void Play(simtest::simulation& sim, const std::vector<pass>& passes)
{
    for (size_t i = 0; i < passes.size(); ++i)
    {
        for (const rec& r : passes[i].records)
            sim.send_record("lever", r.flags, r.value, r.priority, r.source);
        sim.step();
        EXPECT_EQ(sim.value("in.Value"), passes[i].value) << "pass " << i;
        EXPECT_EQ(sim.value("in.Output"), passes[i].output) << "pass " << i;
    }
}

TEST(InputControls, PlainAndStepRecordsMoveByDetentsOrByTheirValue)
{
    const struct
    {
        const char* type;
        const char* settings;
        std::vector<pass> passes;
    } cases[] = {
        // With detents a plain record moves the value by whole steps, clamped.
        {"input_control", "3",
         {{{{kStep | kControl, 1.0}}, 0.5, 0.5}, {{{kControl, 1.0}, {kStep, 1.0}}, 1.0, 1.0}, {{{kStep, -0.5}}, 0.75, 0.75}}},
        {"input_default", "5",
         {{{{kStep | kControl, 1.0}}, 0.25, 0.25}, {{{kStep, -2.0}}, 0.0, 0.0}, {{{kToggle, 3.0}}, 0.75, 0.75}}},
        // Without detents the default input adds the value itself.
        {"input_default", "0", {{{{kStep, 0.3}}, 0.3, 0.3}, {{{kStep, 0.9}}, 1.0, 1.0}}},
        // The lever steps only on step records; records without a flag it knows are ignored.
        {"input_lever", "0", {{{{kStep, 0.3}}, 0.3, 0.3}, {{{kControl, 0.3}, {0, 0.3}}, 0.3, 0.3}}},
        {"input_lever", "5", {{{{kStep, 1.0}}, 0.25, 0.25}, {{{kStep, 1.0}, {kStep, -3.0}}, 0.0, 0.0}}},
        // Records of senders and of other names change nothing.
        {"input_default", "0", {{{{kStep | kSender, 0.3}}, 0.0, 0.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " positions " + c.settings);
        simtest::simulation sim(Model(c.type, Line("uint32", "Positions", c.settings)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The "other" record is sent before any pass, so the first pass's expected values also
        // show that it moved nothing.
        sim.send_record("other", kStep, 1.0, 0, 0);
        Play(sim, c.passes);
    }
}

// Without positions, a plain record adds its value to the hold offset, not to Value, so Output
// shows 0.3 + 0.1. For four steps the offset's derivative is zero. From the fifth it is -2 ×
// offset.
TEST(InputControls, APlainRecordWithoutDetentsHoldsAnOffsetThatDecaysFourPassesLater)
{
    simtest::simulation sim(Model("input_control", Range(-1.0, 1.0)), Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("in.Set", 0.3);
    sim.send_record("lever", kStep | kControl, 0.1, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("in.Value"), 0.3);
    EXPECT_EQ(sim.value("in.Output"), 0.3 + 0.0 + 0.1 + 0.0);
    EXPECT_EQ(State(sim, 4), 0.1);
    for (int pass = 1; pass <= 4; ++pass)
    {
        sim.step();
        EXPECT_EQ(sim.derivative("in", 4), 0.0) << pass;
        EXPECT_EQ(State(sim, 4), 0.1) << pass;
    }
    const double h = Euler().step;
    sim.step();
    EXPECT_EQ(sim.derivative("in", 4), -2.0 * 0.1);
    // With Euler, the fifth step leaves 0.1 + h × (-0.2). The next derivative is -2 times that.
    const double decayed = 0.1 + h * (-2.0 * 0.1);
    EXPECT_EQ(State(sim, 4), decayed);
    EXPECT_EQ(sim.value("in.Value"), 0.3);
    sim.step();
    EXPECT_EQ(sim.derivative("in", 4), -2.0 * decayed);

    // A new record holds again from where the offset stands; the offset stays within the range and
    // so does Output.
    sim.send_record("lever", kStep, 5.0, 0, 0);
    sim.step();
    EXPECT_EQ(State(sim, 4), 1.0);
    EXPECT_EQ(sim.value("in.Output"), 1.0);
    sim.step();
    EXPECT_EQ(sim.derivative("in", 4), 0.0);
}

// Within one pass the record with the higher priority wins whatever its order. Between equal
// priorities, the later record wins.
TEST(InputControls, AmongValueRecordsOfOnePassTheHighestPriorityWinsAndTheLaterOfEquals)
{
    const struct
    {
        const char* type;
        std::vector<rec> records;
        double expected;
    } cases[] = {
        {"input_control", {{kValue, 0.4, 3}, {kValue, 0.7, 1}}, 0.4},
        {"input_control", {{kValue, 0.4, 2}, {kValue, 0.7, 2}}, 0.7},
        {"input_control", {{kValue, 0.4, 0}, {kValue, 0.7, 5}}, 0.7},
        {"input_default", {{kValue, 0.4, 3}, {kValue, 0.7, 1}}, 0.4},
        {"input_default", {{kValue, 0.4, 2}, {kValue | kControl, 0.7, 2}}, 0.7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        simtest::simulation sim(Model(c.type, ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Play(sim, {{c.records, c.expected, c.expected}});
    }
    // A value record is taken as it is; Output stays in the range and the next projection brings
    // the value back into it.
    simtest::simulation sim(Model("input_control", ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // 1.5 is stored as Value while Output already clamps to 1.0. A pass without records brings
    // Value itself to 1.0.
    Play(sim, {{{{kValue, 1.5}}, 1.5, 1.0}, {{}, 1.0, 1.0}});
}

TEST(InputControls, TheDefaultInputSnapsValueRecordsToTheNearestDetent)
{
    const struct
    {
        int positions;
        double low, high;
        double v;
        double value;
        double output;
    } cases[] = {
        {3, 0.0, 1.0, 0.3, 0.5, 0.5},
        {3, 0.0, 1.0, 0.2, 0.0, 0.0},
        {3, 0.0, 1.0, 0.76, 1.0, 1.0},
        {3, 0.0, 1.0, 1.3, 1.5, 1.0},  // not clamped until the next projection
        {3, 0.0, 1.0, -0.4, 0.0, 0.0},
        {5, -1.0, 1.0, 0.3, -1.0 + 0.5 * 3.0, -1.0 + 0.5 * 3.0},
        {0, 0.0, 1.0, 0.3, 0.3, 0.3},
        {3, 2.0, 2.0, 5.0, 2.0, 2.0},  // an empty range has one detent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.positions) + " " + std::to_string(c.v));
        simtest::simulation sim(
            Model("input_default", Line("uint32", "Positions", std::to_string(c.positions)) + Range(c.low, c.high)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Play(sim, {{{{kValue | kControl, c.v}}, c.value, c.output}});
    }
}

// The deflection's derivatives in the step just taken, from the states before it, the target and
// the gains (stiffness k, damping c).
void ExpectDeflectionDerivatives(const simtest::simulation& sim, double deflection, double rate, double target,
                                 double k, double c)
{
    EXPECT_EQ(sim.derivative("in", 1), rate);
    // The rate derivative is k × (target - deflection) - c × rate. Press gains (k 4, c 4) and
    // release gains (k 16, c 8) both satisfy c² = 4k, so neither overshoots.
    EXPECT_EQ(sim.derivative("in", 2), target * k - rate * c - deflection * k);
}

// Over 2500 held passes the deflection rises toward the side without ever passing 1 and ends
// within 0.001 of it. Value stays 0 and Output equals the deflection.
TEST(InputControls, AHeldPressDrivesTheDeflectionCriticallyDampedAndItReturnsFasterOnRelease)
{
    for (const char* type : {"input_control", "input_default", "input_lever"})
    {
        for (double side : {1.0, -1.0})
        {
            SCOPED_TRACE(std::string(type) + " " + std::to_string(side));
            simtest::simulation sim(Model(type, Range(-1.0, 1.0)), Euler());
            ASSERT_TRUE(sim.loaded()) << sim.log();
            // The first record starts the press: its value becomes the start direction.
            sim.send_record("lever", kActive | kControl, side, 0, 0);
            sim.step();
            EXPECT_EQ(State(sim, 3), side);
            double largest = 0.0;
            for (int i = 0; i < 2500; ++i)
            {
                const double d = State(sim, 1);
                const double r = State(sim, 2);
                sim.send_record("lever", kActive | kControl, side, 0, 0);
                sim.step();
                ExpectDeflectionDerivatives(sim, d, r, side, 4.0, 4.0);
                largest = std::max(largest, side * State(sim, 1));
                EXPECT_EQ(sim.value("in.Output"), State(sim, 1));
            }
            EXPECT_LE(largest, 1.0);
            EXPECT_GT(side * State(sim, 1), 0.999);
            // The start direction has long died away.
            EXPECT_LT(std::abs(State(sim, 3)), 1e-6);
            EXPECT_EQ(State(sim, 0), 0.0);

            // The pass after the last record clears the sum; from the step after it the deflection
            // returns at 4 rad/s without passing zero.
            sim.step();
            double smallest = 1.0;
            for (int i = 0; i < 1500; ++i)
            {
                const double d = State(sim, 1);
                const double r = State(sim, 2);
                sim.step();
                ExpectDeflectionDerivatives(sim, d, r, 0.0, 16.0, 8.0);
                smallest = std::min(smallest, side * State(sim, 1));
                EXPECT_LE(side * State(sim, 1), 1.0);
            }
            // The return never crosses zero and ends within 0.001 of it.
            EXPECT_GE(smallest, 0.0);
            EXPECT_LT(side * State(sim, 1), 1e-3);
        }
    }
}

TEST(InputControls, APressShorterThanAPassStillPullsTowardItsSideWhileTheStartDirectionLasts)
{
    simtest::simulation sim(Model("input_lever", ""), Euler());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.send_record("lever", kActive | kControl, 0.8, 0, 0);
    sim.step();
    EXPECT_EQ(State(sim, 3), 0.8);
    // The step after the press still sees its sum.
    {
        const double d = State(sim, 1);
        const double r = State(sim, 2);
        // One pass after the press the target is still 0.8, the value of the press.
        sim.step();
        ExpectDeflectionDerivatives(sim, d, r, 0.8, 4.0, 4.0);
    }
    bool pulled = false;
    bool released = false;
    for (int i = 0; i < 1000 && !released; ++i)
    {
        const double d = State(sim, 1);
        const double r = State(sim, 2);
        const double direction = State(sim, 3);
        sim.step();
        // The start direction falls at 10/s above 0.2, then by -50 x itself.
        EXPECT_EQ(sim.derivative("in", 3), direction > 0.2 ? -10.0 : -50.0 * direction);
        if (direction > 0.001)
        {
            // While the direction stays above 0.001 the target is the full side, 1.0, not the 0.8
            // the record carried.
            ExpectDeflectionDerivatives(sim, d, r, 1.0, 4.0, 4.0);
            pulled = true;
        }
        else
        {
            ExpectDeflectionDerivatives(sim, d, r, 0.0, 16.0, 8.0);
            released = true;
        }
    }
    EXPECT_TRUE(pulled);
    EXPECT_TRUE(released);
    // The short press leaves the deflection still above zero when the release begins.
    EXPECT_GT(State(sim, 1), 0.0);
}

// A press starts only when the record is firm, and only when the sum of the pass before stayed
// below 0.1 on that side. 0.4 is not firm enough, and after it 1.0 is turned away.
TEST(InputControls, OnlyAFirmRecordAfterAPassWithoutPressOnItsSideStartsAPress)
{
    const double kStillFalling = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double value;
        double direction;  // after the pass; NaN: still the one before, falling
    } passes[] = {
        {0.4, 0.0},   // too small to start, but it adds to the sum
        {1.0, 0.0},   // the sum of the pass before was not below 0.1
        {0.0, 0.0},   // no record: the sum clears
        {1.0, 1.0},   // starts
        {1.0, kStillFalling}, // held: no restart
        {-1.0, -1.0}, // the other side starts while the sum was above -0.1
    };
    simtest::simulation sim(Model("input_control", Range(-1.0, 1.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (size_t i = 0; i < std::size(passes); ++i)
    {
        // The direction is read before each pass, so a held pass can be checked as falling but
        // still above 0.9.
        const double before = State(sim, 3);
        if (passes[i].value != 0.0)
            sim.send_record("lever", kActive, passes[i].value, 0, 0);
        sim.step();
        if (std::isnan(passes[i].direction))
        {
            EXPECT_LT(State(sim, 3), before) << i;
            EXPECT_GT(State(sim, 3), 0.9) << i;
        }
        else
            EXPECT_EQ(State(sim, 3), passes[i].direction) << i;
    }
}

// Two speed records of 1.0 with Speed 0.25 make Value move at 0.5 per second in the next step.
// Rate records add to Output for one pass: the control sums them, while default and lever keep the
// last.
TEST(InputControls, SpeedAndRateRecordsLastOnePassButADisabledLeverKeepsThem)
{
    const struct
    {
        const char* type;
        double rate;    // what two rate records of 0.2 and 0.1 leave
        bool keeps;     // the last pass's rates survive a disabled pass
    } cases[] = {
        {"input_control", 0.2 + 0.1, false},
        {"input_default", 0.1, false},
        {"input_lever", 0.1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        simtest::simulation sim(
            Model(c.type, Float("Speed", 0.25) + Line("zvgetinput<double>", "InputEnable", "enable.Output")), Euler());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.send_record("lever", kSpeedMotion, 1.0, 0, 0);
        sim.send_record("lever", kSpeedMotion, 1.0, 0, 0);
        sim.send_record("lever", kRate, 0.2, 0, 0);
        sim.send_record("lever", kRate, 0.1, 0, 0);
        sim.step();
        EXPECT_EQ(sim.value("in.Output"), c.rate);
        const double h = Euler().step;
        // In the step after the enable variable drops to 0.5, Value moves by the speed of the pass
        // before: h × 0.5.
        sim.call("enable.Set", 0.5);
        sim.step();
        EXPECT_EQ(sim.derivative("in", 0), 1.0 * 0.25 + 1.0 * 0.25);
        const double moved = 0.0 + h * (1.0 * 0.25 + 1.0 * 0.25);
        EXPECT_EQ(State(sim, 0), moved);
        // Records of a disabled pass are not applied.
        sim.send_record("lever", kStep, 0.5, 0, 0);
        sim.step();
        // In the next pass only the lever still moves at 0.5 and adds its 0.1 rate to Output. The
        // other types stop. The step record of 0.5 moves none of them.
        EXPECT_EQ(sim.derivative("in", 0), c.keeps ? 0.5 : 0.0);
        EXPECT_EQ(State(sim, 0), c.keeps ? moved + h * 0.5 : moved);
        EXPECT_EQ(sim.value("in.Output"), c.keeps ? State(sim, 0) + 0.1 : State(sim, 0));
    }
}

TEST(InputControls, ActionsClampButResetDoesNot)
{
    for (const char* type : {"input_control", "input_default", "input_lever"})
    {
        SCOPED_TRACE(type);
        simtest::simulation sim(Model(type, Range(0.5, 2.0) + Line("uint32", "Positions", "4")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Set clamps 3.0 to 2.0. Step moves by its argument, so 2.0 - 0.25 = 1.75, and -5 clamps
        // to 0.5.
        sim.call("in.Set", 3.0);
        EXPECT_EQ(sim.value("in.Value"), 2.0);
        sim.call("in.Step", -0.25);  // not by StepSize
        EXPECT_EQ(sim.value("in.Value"), 1.75);
        sim.call("in.Step", -5.0);
        EXPECT_EQ(sim.value("in.Value"), 0.5);
        // Reset with 1.0 leaves Value at 0.0, below the range. Output already shows 0.5.
        sim.call("in.Reset", 1.0);
        EXPECT_EQ(sim.value("in.Value"), 0.0);
        EXPECT_EQ(sim.value("in.Output"), 0.5);
        sim.step();  // projected into the range
        EXPECT_EQ(sim.value("in.Value"), 0.5);
    }
}

TEST(InputLever, PicksUpEachSourceFromWhereTheLeverStands)
{
    // A source's first record only registers. A jump of 0.05 is scaled by (1 - lever) / (1 -
    // source), so lever and source would reach the top end together: 0.2 + 0.05 × 0.8 / 0.45.
    const double scaled_up = 0.2 + (0.55 - 0.5) * (1.0 - 0.2) / (1.0 - 0.55);
    const double rebased = 0.2 + (0.6 - 0.5) * (1.0 - 0.2) / (1.0 - 0.6);
    const double rescaled = rebased + (0.61 - 0.6) * (1.0 - rebased) / (1.0 - 0.61);
    const double stepped = rebased + 0.1;
    const double two = 0.2 + (0.31 - 0.3);
    const double three = two + (0.6 - 0.5) * (1.0 - two) / (1.0 - 0.6);
    const struct
    {
        const char* what;
        double start;
        std::vector<pass> passes;
    } cases[] = {
        {"a new source only registers, a jump is scaled", 0.2,
         {{{{kValue, 0.5, 0, 7}}, 0.2, 0.2}, {{{kValue, 0.55, 0, 7}}, scaled_up, scaled_up}}},
        {"close to its reference a source moves the lever one to one", 0.6,
         {{{{kValue, 0.3, 0, 1}}, 0.6, 0.6},
          {{{kValue, 0.31, 0, 1}}, 0.6 + (0.31 - 0.3), 0.6 + (0.31 - 0.3)},
          {{{kValue, 0.315, 0, 1}}, 0.6 + (0.31 - 0.3) + (0.315 - 0.31), 0.6 + (0.31 - 0.3) + (0.315 - 0.31)}}},
        {"downwards both meet at the low end", 0.8,
         {{{{kValue, 0.5, 0, 2}}, 0.8, 0.8}, {{{kValue, 0.25, 0, 2}}, 0.8 + (0.25 - 0.5) * 0.8 / 0.25, 0.0}}},
        {"at the top end the scaling divides by no zero", 1.0,
         {{{{kValue, 0.5, 0, 2}}, 1.0, 1.0}, {{{kValue, 1.0, 0, 2}}, 1.0, 1.0}}},
        {"nor at the bottom end", 0.0, {{{{kValue, 0.5, 0, 2}}, 0.0, 0.0}, {{{kValue, 0.0, 0, 2}}, 0.0, 0.0}}},
        {"without a step the reference stays", 0.2,
         {{{{kValue, 0.5, 0, 3}}, 0.2, 0.2},
          {{{kValue, 0.6, 0, 3}}, rebased, rebased},
          {{{kValue, 0.61, 0, 3}}, rescaled, rescaled}}},
        {"a step makes the last values the references", 0.2,
         {{{{kValue, 0.5, 0, 3}}, 0.2, 0.2},
          {{{kValue, 0.6, 0, 3}}, rebased, rebased},
          {{{kStep, 0.1}}, stepped, stepped},
          {{{kValue, 0.61, 0, 3}}, stepped + (0.61 - 0.6), stepped + (0.61 - 0.6)}}},
        {"a source that jumps rebases the others", 0.2,
         {{{{kValue, 0.5, 0, 3}, {kValue, 0.3, 0, 4}}, 0.2, 0.2},
          {{{kValue, 0.31, 0, 4}}, two, two},
          {{{kValue, 0.6, 0, 3}}, three, three},
          {{{kValue, 0.325, 0, 4}}, three + (0.325 - 0.31), three + (0.325 - 0.31)}}},
        {"priority 202 sets the clamped value and voids later value records", 0.2,
         {{{{kValue, 0.5, 0, 4}}, 0.2, 0.2},
          {{{kValue, 0.7, 202, 9}, {kValue, 0.51, 0, 4}, {kValue, 0.2, 5, 11}}, 0.7, 0.7},
          {{{kValue, 0.51, 0, 4}}, 0.7 + (0.51 - 0.5), 0.7 + (0.51 - 0.5)},
          {{{kValue, 1.5, 202, 0}, {kValue, 0.3, 202, 0}}, 0.3, 0.3},
          {{{kValue, 1.5, 202, 0}, {kStep, -0.5}}, 0.5, 0.5},
          {{{kValue, 0.4, 0, 11}}, 0.5, 0.5}}},  // the voided record registered no source
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Model("input_lever", ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("in.Set", c.start);
        Play(sim, c.passes);
    }
}

TEST(InputLever, AToggleThrowsItToTheOtherEndFromExactlyTheMiddleToTheTop)
{
    simtest::simulation sim(Model("input_lever", Range(0.0, 2.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.call("in.Set", 1.0);
    // From exactly the middle of 0 to 2 a toggle throws the lever to the top, and from the top to
    // the bottom. Two toggles in one pass from 0 return it to 0.
    Play(sim, {{{{kToggle | kControl, 1.0}}, 2.0, 2.0},
               {{{kToggle, 0.0}}, 0.0, 0.0},
               {{{kToggle, 0.0}, {kToggle, 0.0}}, 0.0, 0.0}});
    // Just above the middle, a toggle throws the lever to the bottom.
    sim.call("in.Set", 1.0000001);
    Play(sim, {{{{kToggle, 1.0}}, 0.0, 0.0}});
}
// The trainer's throttle lever steps the lever element that feeds the limiter, a hardware lever
// picks it up, and the trim wheel and the flap lever take their records.
TEST(InputControls, TheTrainersLeverTrimAndFlapLever)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    sim.send_control("throttle_lever", "OnPush");
    sim.step();
    // OnPush sets the throttle element to 0.05 in one step. throttle_position publishes it one
    // step later.
    EXPECT_EQ(sim.value("throttle.Output"), 0.05);
    sim.step();
    EXPECT_EQ(sim.output("throttle_position.Output"), std::vector<float64>{0.05});
    // Source 77 first registers at 0.5 without moving the lever. Its 0.51 then adds 0.01 unscaled.
    sim.send_record("throttle", kValue, 0.5, 0, 77);
    sim.step();
    EXPECT_EQ(sim.value("throttle.Value"), 0.05);
    sim.send_record("throttle", kValue, 0.51, 0, 77);
    sim.step();
    EXPECT_EQ(sim.value("throttle.Value"), 0.05 + (0.51 - 0.5));

    sim.send_record("elevator_trim", kStep | kControl, 0.1, 0, 0);
    sim.send_record("flap_lever", kValue | kControl, 0.3, 0, 0);
    sim.step();
    EXPECT_EQ(sim.value("ElevatorTrim.Output"), 0.1);
    // The trim step goes into Output through the hold offset while Value stays 0. The flap lever's
    // 0.3 snaps to 0.5.
    EXPECT_EQ(sim.value("ElevatorTrim.Value"), 0.0);
    EXPECT_EQ(sim.value("FlapLever.Value"), 0.5);
}
}  // namespace input_controls_test
