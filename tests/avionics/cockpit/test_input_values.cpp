// The value input elements in small descriptions driven through the harness: records of cockpit
// controls and of other sources, actions of other elements, the momentary spring-back, the
// published switch value, and the road of one cockpit action from a pick shape to a system.
#include "avionics/cockpit/input_values.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace input_values_test
{
constexpr uint32 kControl = 0x10;
constexpr uint32 kToggle = 0x20;
constexpr uint32 kValue = 0x40;
constexpr uint32 kActive = 0x80;
constexpr uint32 kStep = 0x8000;
constexpr uint32 kSender = 0x4;
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Description(const std::string& elements, const std::string& controls)
{
    return "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n" + elements +
           ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n<[pointer_list_zvcontrol][ControlObjects][]\n" +
           controls + ">\n<[pointer_list_zvsound][SoundObjects][]\n>\n>\n";
}

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Events(const std::string& list, const std::string& names)
{
    return Line("list_zvsetoutput<double>", list, names);
}

// An input element named "in" listening to "knob", with counters "up" and "down" behind the given
// event lists and the extra settings.
std::string InputModel(const std::string& type, const std::string& settings, const std::string& up_list = "",
                       const std::string& down_list = "")
{
    std::string body = Line("string8", "Input", "knob") + settings;
    if (!up_list.empty())
        body += Events(up_list, "up.Step");
    if (!down_list.empty())
        body += Events(down_list, "down.Step");
    return Block("variable", "up") + Block("variable", "down") +
           Block("variable", "enable", Line("float64", "Value", "1")) + Block(type, "in", body);
}

// One record of a round, or an action call, and what it leaves.
struct move
{
    const char* action;  // nullptr: a record named "knob"
    uint32 flags;
    float64 value;
    float64 expected;
    float64 ups = 0;
    float64 downs = 0;
    uint64 source_key = 0;
};

void Play(simtest::simulation& sim, const std::vector<move>& moves, const std::string& what)
{
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const move& m = moves[i];
        if (m.action)
            sim.call(std::string("in.") + m.action, m.value);
        else
        {
            sim.send_record("knob", m.flags, m.value, 0, m.source_key);
            sim.step();
        }
        EXPECT_EQ(sim.value("in.Value"), m.expected) << what << " move " << i;
        EXPECT_EQ(sim.value("up.Value"), m.ups) << what << " move " << i;
        EXPECT_EQ(sim.value("down.Value"), m.downs) << what << " move " << i;
    }
}

TEST(InputValues, TheFamilyStartsEnabledAtZeroWithItsStates)
{
    const struct
    {
        const char* type;
        int32 ny;
        const char* list;  // one of its event lists, or nullptr
    } cases[] = {
        {"input_value", 0, nullptr},         {"input_binary", 0, nullptr},
        {"input_cyclic", 0, nullptr},        {"input_discrete", 0, "EventsDown"},
        {"input_discrete_cyclic", 0, nullptr}, {"input_discrete_momentary", 1, "EventsUp"},
        {"input_switch", 0, "EventsRelease"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        auto* input = dynamic_cast<input_value*>(element.get());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(element->flag, 1);
        EXPECT_EQ(element->ny, c.ny);
        EXPECT_EQ(element->nz, 1);
        EXPECT_EQ(input->Value, 0.0);
        EXPECT_FALSE(input->InputEnable.IsUnconnected());  // a constant, not the unlinked zero
        EXPECT_EQ(input->InputEnable.Get(), 1.0);
        zvtypeinfo* type = made.type;
        EXPECT_EQ(type->FindProperty(zvstring("Value"))->flags, 0x200000u);
        EXPECT_EQ(type->FindProperty(zvstring("InputEnable"))->flags, 0x4000000u);
        if (c.list)
        {
            EXPECT_EQ(type->FindProperty(zvstring(c.list))->flags, 0x4000000u);
        }
    }
}

TEST(InputValues, BinaryFollowsEachSourcesOwnCrossings)
{
    simtest::simulation sim(InputModel("input_binary", ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim,
        {
            // A device: its first value only registers it; then its own edges switch.
            {nullptr, kValue, 1.0, 0.0, 0, 0, 7},
            {nullptr, kValue, 0.0, 0.0, 0, 0, 7},
            {nullptr, kValue, 1.0, 1.0, 0, 0, 7},
            // A second device starts from its own first value.
            {nullptr, kValue, 0.0, 1.0, 0, 0, 9},
            {nullptr, kValue, 0.5, 1.0, 0, 0, 9},
            {nullptr, kValue, 0.0, 1.0, 0, 0, 9},  // from exactly one half: no crossing
            {nullptr, kValue, 0.0, 0.0, 0, 0, 7},
            // A cockpit control's value records follow the value outright.
            {nullptr, kValue | kControl, 1.0, 1.0, 0, 0, 0},
            {nullptr, kValue | kControl, 0.0, 0.0, 0, 0, 0},
            {nullptr, kValue | kControl, 1.0, 1.0, 0, 0, 0},
            {nullptr, kToggle | kStep, 1.0, 0.0},
            {nullptr, kStep, 0.4, 0.0},
            {nullptr, kStep, 0.6, 1.0},
            {nullptr, kStep, -0.6, 0.0},
            {nullptr, kSender | kToggle, 1.0, 0.0},
            {"Set", 0, 0.51, 1.0},
            {"Toggle", 0, 0.0, 0.0},
            {"Toggle", 0, 0.0, 1.0},
            {"Reset", 0, 1.0, 0.0},
            {"Step", 0, 0.6, 1.0},
            {"Step", 0, -0.5, 1.0},
        },
        "binary");
    EXPECT_EQ(sim.element<input_binary>("in")->source_table.count, 3);
}

TEST(InputValues, AnEnableAtOneHalfIgnoresEveryRecordButNotTheSwitch)
{
    for (const char* type : {"input_binary", "input_cyclic", "input_discrete", "input_discrete_cyclic",
                             "input_discrete_momentary", "input_switch"})
    {
        simtest::simulation sim(InputModel(type, Line("zvgetinput<double>", "InputEnable", "enable.Output")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("enable.Set", 0.5);
        for (uint32 flags : {kValue | kControl, kToggle, kStep})
            sim.send_record("knob", flags, 1.0, 0, 0);
        sim.step();
        const float64 expected = std::string(type) == "input_switch" ? 1.0 : 0.0;
        EXPECT_EQ(sim.value("in.Value"), expected) << type;
        // Enabled again, a step reaches every one of them.
        sim.call("enable.Set", 0.51);
        sim.send_record("knob", kStep, 1.0, 0, 0);
        sim.step();
        EXPECT_EQ(sim.value("in.Value"), 1.0) << type;
    }
}

TEST(InputValues, RecordsOfOtherNamesAndOfSendersChangeNothing)
{
    for (const char* type : {"input_binary", "input_cyclic", "input_discrete", "input_discrete_cyclic",
                             "input_discrete_momentary", "input_switch"})
    {
        simtest::simulation sim(InputModel(type, ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (uint32 flags : {kValue | kControl, kToggle, kStep, kActive})
        {
            sim.send_record("knob2", flags, 1.0, 0, 0);
            sim.send_record("", flags, 1.0, 0, 0);
            sim.send_record("knob", flags | kSender, 1.0, 0, 0);
        }
        sim.step(2);
        EXPECT_EQ(sim.value("in.Value"), 0.0) << type;
    }
}

TEST(InputValues, CyclicWrapsByWholePeriods)
{
    simtest::simulation sim(InputModel(
        "input_cyclic", Line("vector2_float64", "Range", "0 360") + Line("float64", "StepSize", "10")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim,
        {
            {nullptr, kStep, -1.0, 350.0},
            {nullptr, kValue, 725.0, 5.0},
            {nullptr, kValue, -725.0, 355.0},
            {nullptr, kStep | kValue, 90.0, 90.0},  // a value first
            {nullptr, kStep, 0.5, 95.0},
            {nullptr, kValue, 360.0, 360.0},       // the upper end stays
            // No number in, no number kept: the value stays where it was.
            {nullptr, kValue, kNaN, 360.0},
            {"Step", 0, std::numeric_limits<float64>::infinity(), 360.0},
            {"Step", 0, 1.0, 10.0},
            {"Set", 0, -10.0, 350.0},
            {"Reset", 0, 5.0, 0.0},
        },
        "cyclic");
}

TEST(InputValues, DiscreteClampsCountsPositionsAndToggles)
{
    simtest::simulation sim(InputModel("input_discrete",
                                       Line("vector2_float64", "Range", "0 2") + Line("bool", "Toggle", "true"),
                                       "EventsUp", "EventsDown"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim,
        {
            {nullptr, kValue, 2.0, 2.0, 1, 0},    // from 0: one event for a jump of two
            {nullptr, kValue, 2.0, 0.0, 1, 0},    // the same position again: off, silently
            {"Set", 0, 2.0, 2.0, 2, 0},
            {nullptr, kValue, 3.0, 2.0, 2, 0},    // clamped: no change, no event
            {nullptr, kStep, -1.0, 1.0, 2, 1},
            {nullptr, kStep, 0.4, 1.4, 2, 1},     // less than half a position
            {nullptr, kStep, 5.0, 2.0, 3, 1},
            {"Reset", 0, 1.0, 0.0, 3, 2},
            {"Step", 0, -1.0, 0.0, 3, 2},
            {nullptr, kValue, kNaN, 0.0, 3, 2},
        },
        "discrete");
}

TEST(InputValues, DiscreteCyclicRunsRoundItsRange)
{
    simtest::simulation sim(InputModel("input_discrete_cyclic", Line("vector2_float64", "Range", "0 3")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim,
        {
            {"Set", 0, 3.0, 3.0},
            {"Step", 0, 1.0, 0.0},
            {"Step", 0, -1.0, 3.0},
            {"Set", 0, 5.0, 0.0},
            {"Set", 0, -1.0, 3.0},
            {"Set", 0, 3.0000005, 3.0000005},
            {nullptr, kStep, 1.0, 0.0},
            {nullptr, kValue, 2.0, 2.0},
            {nullptr, kValue, 2.0, 2.0},  // without Toggle the same position stays
            {"Set", 0, kNaN, 2.0},
            {"Reset", 0, 1.0, 0.0},
        },
        "discrete cyclic");

    simtest::simulation toggled(
        InputModel("input_discrete_cyclic", Line("vector2_float64", "Range", "0 3") + Line("bool", "Toggle", "true")));
    ASSERT_TRUE(toggled.loaded()) << toggled.log();
    Play(toggled, {{nullptr, kValue, 2.0, 2.0}, {nullptr, kValue, 2.0000001, 0.0}}, "toggled");
}

TEST(InputValues, MomentaryTopPositionSpringsBackAfterItsDelay)
{
    simtest::simulation sim(
        InputModel("input_discrete_momentary", Line("vector2_float64", "Range", "0 2"), "EventsUp", "EventsDown"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim, {{"Step", 0, 1.0, 1.0, 1, 0}, {"Step", 0, 1.0, 2.0, 2, 0}}, "momentary");
    EXPECT_EQ(sim.element<input_discrete_momentary>("in")->release_time, 0.2);
    sim.step(99);  // 0.198 s
    EXPECT_EQ(sim.value("in.Value"), 2.0);
    sim.step();
    EXPECT_EQ(sim.value("in.Value"), 1.0);
    EXPECT_EQ(sim.value("down.Value"), 1.0);
    EXPECT_EQ(sim.value("up.Value"), 2.0);
    sim.run(1.0);  // below the top it stays
    EXPECT_EQ(sim.value("in.Value"), 1.0);
    EXPECT_EQ(sim.value("down.Value"), 1.0);

    // A value record of 1 never springs back.
    sim.send_record("knob", kValue | kControl, 1.0, 0, 0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("in.Value"), 1.0);

    // "Active" records hold the top position while they come, then let it fall 0.05 s later.
    sim.send_record("knob", kValue | kControl, 2.0, 0, 0);
    sim.step();
    for (int i = 0; i < 250; ++i)  // 0.5 s
    {
        sim.send_record("knob", kActive | kControl, 0.0, 0, 0);
        sim.step();
    }
    EXPECT_EQ(sim.value("in.Value"), 2.0);
    sim.step(20);
    EXPECT_EQ(sim.value("in.Value"), 2.0);
    sim.step(10);
    EXPECT_EQ(sim.value("in.Value"), 1.0);
    EXPECT_EQ(sim.value("down.Value"), 2.0);
}

TEST(InputValues, SwitchFiresOnItsEdgesAndPublishesItsValue)
{
    simtest::simulation sim(InputModel("input_switch", Line("zvgetinput<double>", "InputEnable", "0"), "Events",
                                       "EventsRelease"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Play(sim,
        {
            {"Step", 0, 0.3, 0.0, 0, 0},
            {"Toggle", 0, 0.0, 1.0, 1, 0},
            {"Toggle", 0, 7.0, 0.0, 1, 1},
            {"Set", 0, 0.7, 1.0, 2, 1},
            {"Set", 0, 0.9, 1.0, 2, 1},
            {"Step", 0, -0.3, 1.0, 2, 1},
            {"Step", 0, -0.6, 0.0, 2, 2},
            {"Reset", 0, 1.0, 0.0, 2, 2},
            {nullptr, kToggle, 0.0, 1.0, 3, 2},
            {nullptr, kStep, -1.0, 0.0, 3, 3},
            // A device: registered by its first value, then switching on its own edges.
            {nullptr, kValue, 1.0, 0.0, 3, 3, 5},
            {nullptr, kValue, 0.0, 0.0, 3, 3, 5},
            {nullptr, kValue, 1.0, 1.0, 4, 3, 5},
            {nullptr, kValue | kControl, 0.0, 0.0, 4, 4},
            {nullptr, kValue | kControl, 0.0, 0.0, 4, 4},
        },
        "switch");
    EXPECT_EQ(sim.output("in.Output"), std::vector<float64>{0.0});
    sim.call("in.Set", 1.0);
    sim.step();
    EXPECT_EQ(sim.output("in.Output"), std::vector<float64>{1.0});

    // Exactly one half on either side is no edge.
    sim.set("in.Value", 0.5);
    sim.call("in.Toggle", 0.0);
    sim.set("in.Value", 0.5);
    sim.call("in.Reset", 0.0);
    EXPECT_EQ(sim.value("up.Value"), 5.0);
    EXPECT_EQ(sim.value("down.Value"), 4.0);
}

// The road of one cockpit action: the host presses the master switch's pick shape and sends its
// prepared record; the switch element turns on, its Events set the battery switch, and the output
// pass of the same step publishes the new value.
TEST(InputValues, OneCockpitActionReachesTheSystemAndIsPublished)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
    EXPECT_EQ(sim.log().find("not found"), std::string::npos) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    sim.step();
    EXPECT_EQ(sim.output("BatteryMaster.Output"), std::vector<float64>{0.0});
    for (float64 expected : {1.0, 0.0, 1.0})
    {
        sim.send_control("master_switch", "OnPush");
        sim.step();
        EXPECT_EQ(sim.value("battery_switch.Value"), expected);
        EXPECT_EQ(sim.output("BatteryMaster.Output"), std::vector<float64>{expected});
    }
    // The edge of the battery switch clicked twice: on, off (no), on.
    sim.step();
    EXPECT_EQ(sim.output("panel_click.Output"), std::vector<float64>{2.0});
}

// The rest of the trainer's wiring: the starter needs the magnetos and the battery, the flap lever moves the
// flap command, the panel button swaps, toggles and steps.
TEST(InputValues, TheTrainersCockpitWiring)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const auto press = [&sim](const char* control, const char* message) {
        sim.send_control(control, message);
        sim.step();
    };
    // Magnetos off: the key only clicks, and springs back.
    press("starter_key", "OnPush");
    EXPECT_EQ(sim.value("StarterKey.Value"), 1.0);
    EXPECT_EQ(sim.value("starter_pulse.Output"), 0.0);
    EXPECT_EQ(sim.discrete("panel_click", 0), 1.0);
    sim.run(0.2);
    EXPECT_EQ(sim.value("StarterKey.Value"), 0.0);
    // Both magnetos, battery off: the gate holds.
    for (int i = 0; i < 3; ++i)
        press("magneto_knob", "OnRotate");
    EXPECT_EQ(sim.value("MagnetoSelector.Value"), 3.0);
    press("starter_key", "OnPush");
    EXPECT_EQ(sim.value("starter_pulse.Output"), 0.0);
    EXPECT_EQ(sim.discrete("panel_click", 0), 1.0);
    sim.run(0.2);
    press("master_switch", "OnPush");
    press("starter_key", "OnPush");
    EXPECT_EQ(sim.value("starter_pulse.Output"), 1.0);
    // Held by "active" records, the key stays in; let go, it springs back.
    for (int i = 0; i < 200; ++i)
        press("starter_key", "OnPress");
    EXPECT_EQ(sim.value("StarterKey.Value"), 1.0);
    sim.run(0.1);
    EXPECT_EQ(sim.value("StarterKey.Value"), 0.0);
    press("magneto_knob", "OnRotate");
    EXPECT_EQ(sim.value("MagnetoSelector.Value"), 0.0);

    press("flap_lever", "OnPush");
    press("flap_lever", "OnPush");
    press("flap_lever", "OnPush");
    EXPECT_EQ(sim.value("flap_command.Value"), 2.0);
    press("flap_lever", "OnPull");
    EXPECT_EQ(sim.value("flap_command.Value"), 1.0);

    press("heading_knob", "OnRotate");
    EXPECT_NEAR(sim.value("HeadingBug.Value"), 0.017453292519943295, 1e-15);
    press("panel_button", "OnStep");
    EXPECT_NEAR(sim.value("HeadingBug.Value"), 6 * 0.017453292519943295, 1e-15);
    press("panel_button", "OnPush");
    EXPECT_EQ(sim.value("HeadingBug.Value"), 1.5707963267948966);
    EXPECT_NEAR(sim.value("heading_memory.Value"), 6 * 0.017453292519943295, 1e-15);
    press("panel_button", "OnPress");
    EXPECT_EQ(sim.value("beacon_switch.Value"), 1.0);
}
}  // namespace input_values_test
