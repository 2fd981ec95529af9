// The event elements wired in small descriptions and driven through the harness: actions, the
// edge detector's discrete step, the pulse's time, the sound counter's output and input_event's
// records.
#include "simulation/systems/event_elements.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace event_elements_test
{
using call_list = std::vector<std::pair<std::string, float64>>;

// One static list shared by every probe and every test; each test clears it just before the calls
// it checks, so nothing from loading or earlier rows remains.
call_list& Calls()
{
    static call_list calls;
    return calls;
}
}  // namespace event_elements_test

// Logs every action call and every read of its two values, in order.
class event_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(event_probe)
public:
    void A(float64 v) { event_elements_test::Calls().push_back({"A", v}); }
    void B(float64 v) { event_elements_test::Calls().push_back({"B", v}); }
    void C(float64 v) { event_elements_test::Calls().push_back({"C", v}); }
    // The reads log too, so a test can see whether inputs are read before or after the actions
    // fire.
    float64 Read0() const
    {
        event_elements_test::Calls().push_back({"read0", 10.0});
        return 10.0;
    }
    float64 Read1() const
    {
        event_elements_test::Calls().push_back({"read1", 20.0});
        return 20.0;
    }
};

namespace
{
void RegisterEventProbe(zvtypeinfo& type)
{
    // Actions become targets an event list can name as rec.A, and functions become sources an
    // input can name as rec.Read0, as the swap test wires them.
    zvproperties<event_probe>(type)
        .Action<&event_probe::A>("A")
        .Action<&event_probe::B>("B")
        .Action<&event_probe::C>("C")
        .Function<&event_probe::Read0>("Read0")
        .Function<&event_probe::Read1>("Read1");
}
}  // namespace

ZV_REGISTER_TYPE(event_probe, zvuniverse, RegisterEventProbe)

namespace event_elements_test
{
// Used as a select that is no number, and in the enable table as a marker for leaving the variable
// unchanged.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Events(const std::string& names, const std::string& list = "Events")
{
    // Every event list is written as a linked list of float64 outputs; list names the property,
    // Events unless one of input_event's other lists is meant.
    return Line("list_zvsetoutput<double>", list, names);
}

std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

TEST(EventElements, DemultiplexerFiresOnlyTheRoundedEntry)
{
    simtest::simulation sim(Block("event_probe", "rec") + Block("variable", "select") +
                            Block("event_demultiplexer", "demux",
                                  Events("rec.A rec.B rec.C") + Input("InputSelect", "select.Output")) +
                            Block("event_demultiplexer", "empty", Input("InputSelect", "select.Output")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The demultiplexer with no Events also loads without a model error.
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    // The rows fit adding 0.5 and truncating toward zero: 1.49 becomes 1 (B), 1.5 becomes 2 (C),
    // -1.2 becomes -0.7 and so 0 (A); -1.5 becomes exactly -1 and 2.5 becomes 3, both outside the
    // three entries.
    const struct
    {
        float64 select;
        const char* fired;  // nullptr: nothing
    } cases[] = {
        {1.49, "B"}, {1.5, "C"}, {-1.2, "A"}, {0.0, "A"}, {-1.5, nullptr}, {2.5, nullptr},
        // Guarded: no number, past the integers, or an index that only a 32-bit wrap would reach.
        {kNaN, nullptr}, {1e300, nullptr}, {-1e300, nullptr}, {4294967296.0, nullptr}, {-4294967295.0, nullptr},
    };
    for (const auto& c : cases)
    {
        sim.call("select.Set", c.select);
        Calls().clear();
        // The trigger's 7 reaches the chosen action unchanged; the empty demultiplexer adds no
        // call, so each row expects at most one.
        sim.call("demux.Trigger", 7.0);
        sim.call("empty.Trigger", 7.0);
        if (c.fired)
            EXPECT_EQ(Calls(), (call_list{{c.fired, 7.0}})) << c.select;
        else
            EXPECT_TRUE(Calls().empty()) << c.select;
    }
}

TEST(EventElements, EnableLinearAndSequencePassTheTriggerOn)
{
    simtest::simulation sim(
        Block("event_probe", "rec") + Block("variable", "enable") +
        Block("event_enable", "gate", Events("rec.A rec.B") + Input("InputEnable", "enable.Output")) +
        Block("event_linear", "scale",
              Line("float64", "Scaling", "2") + Line("float64", "Offset", "1") + Events("rec.C rec.A")) +
        Block("event_sequence", "chain", Events("rec.B rec.C rec.A")) + Block("event_sequence", "nothing"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The gate passes only for an enable above 0.5, not at it; the linear element fires 2 * 3 + 1
    // = 7; the sequence fires its list in the written order.
    const struct
    {
        float64 enable;  // NaN: leave as it is
        const char* trigger;
        float64 value;
        call_list calls;
    } cases[] = {
        {0.5, "gate.Trigger", 3.0, {}},
        {0.5000001, "gate.Trigger", 3.0, {{"A", 3.0}, {"B", 3.0}}},
        {kNaN, "scale.Trigger", 3.0, {{"C", 7.0}, {"A", 7.0}}},
        {kNaN, "chain.Trigger", -2.0, {{"B", -2.0}, {"C", -2.0}, {"A", -2.0}}},
        {kNaN, "nothing.Trigger", 1.0, {}},
    };
    for (const auto& c : cases)
    {
        // False only for NaN, which never equals itself; later rows therefore keep the enable of
        // 0.5000001.
        if (c.enable == c.enable)
            sim.call("enable.Set", c.enable);
        Calls().clear();
        sim.call(c.trigger, c.value);
        EXPECT_EQ(Calls(), c.calls) << c.trigger << " " << c.enable;
    }
}

TEST(EventElements, EdgeFiresOnceOnACrossingSinceTheLastDiscreteStep)
{
    // The rows fit a threshold of 0.5 that a rise must end above and a fall must end below: 0.5 to
    // 0.6 rises and 0.5 to 0.4 falls, but 0.6 to 0.5 does not fall and 0.5 to 0.5 does neither.
    const struct
    {
        const char* rising;
        const char* falling;
        float64 from;
        float64 to;
        int fires;
    } cases[] = {
        {"true", "false", 0.5, 0.6, 1},  {"true", "false", 0.6, 0.7, 0}, {"true", "false", 0.6, 0.4, 0},
        {"true", "true", 0.5, 0.4, 1},   {"false", "true", 0.6, 0.5, 0}, {"false", "true", 0.4, 0.6, 0},
        {"true", "true", 0.5, 0.5, 0},   {"true", "true", 0.4, 0.6, 1},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.rising) + " " + c.falling + " " + std::to_string(c.from) + " -> " +
                                 std::to_string(c.to);
        // Rising alone is the default: written out only where it differs.
        const bool defaults = std::string(c.rising) == "true" && std::string(c.falling) == "false";
        const std::string settings =
            defaults ? std::string() : Line("bool", "Rising", c.rising) + Line("bool", "Falling", c.falling);
        // A fresh simulation for each row, so no discrete state carries over between rows.
        simtest::simulation sim(Block("event_probe", "rec") + Block("variable", "in") +
                                Block("event_edge", "edge", settings + Input("Input", "in.Output") + Events("rec.A")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.call("in.Set", c.from);
        // One step stores the starting input as discrete state 0, the level the next change is
        // compared with.
        sim.step();
        EXPECT_EQ(sim.discrete("edge", 0), c.from) << what;
        Calls().clear();
        sim.call("in.Set", c.to);
        // Three steps yet at most one call: after the first the stored level is the new one,
        // leaving nothing more to cross; the action receives 1.
        sim.step(3);
        EXPECT_EQ(Calls(), call_list(size_t(c.fires), {"A", 1.0})) << what;
        EXPECT_EQ(sim.value("edge.Value"), c.to) << what;
    }
}

TEST(EventElements, PulseRestartsAtItsDurationWithoutAccumulating)
{
    simtest::options settings;
    settings.step = 0.125;  // the time adds up exactly
    simtest::simulation sim(Block("event_pulse", "pulse"), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("pulse.Output"), 0.0);
    // The argument is not used: the rows fit a duration of 1, since three steps later the state is
    // 1 - 3 * 0.125 = 0.625.
    sim.call("pulse.Trigger", 5.0);
    EXPECT_EQ(sim.value("pulse.Output"), 1.0);
    sim.step(3);
    EXPECT_EQ(sim.state("pulse", 0), 0.625);
    // This trigger restarts the state at 1 instead of adding to 0.625, so seven steps leave 1 -
    // 0.875 = 0.125.
    sim.call("pulse.Trigger", 0.0);
    sim.step(7);
    EXPECT_EQ(sim.state("pulse", 0), 0.125);
    EXPECT_EQ(sim.value("pulse.Output"), 1.0);
    sim.step();
    EXPECT_EQ(sim.state("pulse", 0), 0.0);
    // Output is 1 only while the state is above 0; at exactly 0 it already reads 0.
    EXPECT_EQ(sim.value("pulse.Output"), 0.0);
    sim.step();
    EXPECT_EQ(sim.state("pulse", 0), -0.125);  // not clamped
    EXPECT_EQ(sim.derivative("pulse", 0), -1.0);
    EXPECT_EQ(sim.value("pulse.Output"), 0.0);
}

TEST(EventElements, SwapReadsBothInputsBeforeSettingTheCrossedOutputs)
{
    simtest::simulation sim(Block("event_probe", "rec") +
                            Block("event_swap", "swap",
                                  Input("Input0", "rec.Read0") + Input("Input1", "rec.Read1") +
                                      Line("zvsetoutput<double>", "Event0", "rec.A") +
                                      Line("zvsetoutput<double>", "Event1", "rec.B")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Calls().clear();
    sim.call("swap.Trigger", 99.0);
    // Both reads come before either action and the outputs cross: A gets Input1's 20, B gets
    // Input0's 10, and the trigger's 99 goes nowhere.
    EXPECT_EQ(Calls(), (call_list{{"read0", 10.0}, {"read1", 20.0}, {"A", 20.0}, {"B", 10.0}}));
}

TEST(EventElements, ValueReadsItsInputAnewForEveryEntry)
{
    simtest::simulation sim(Block("event_probe", "rec") + Block("variable", "v", Line("float64", "Value", "1")) +
                            Block("event_value", "pass",
                                  Input("Input", "v.Output") + Events("v.Step rec.A v.Step rec.B")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Calls().clear();
    sim.call("pass.Trigger", 99.0);
    // Each entry gets the input as read just before it, not the trigger's 99: v starts at 1, the
    // first v.Step leaves 2 for A and the second 4 for B.
    EXPECT_EQ(Calls(), (call_list{{"A", 2.0}, {"B", 4.0}}));
    EXPECT_EQ(sim.value("v.Value"), 4.0);
}

TEST(EventElements, SoundPublishesItsTriggerCount)
{
    simtest::simulation sim(Block("event_sound", "s"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(sim.output("s.Output"), std::vector<float64>{0.0});
    // Any value counts, zero and negative included, so three triggers make 3.
    for (float64 v : {1.0, 0.0, -4.0})
        sim.call("s.Trigger", v);
    sim.step(2);  // the discrete steps keep the count
    EXPECT_EQ(sim.output("s.Output"), std::vector<float64>{3.0});
    EXPECT_EQ(sim.discrete("s", 0), 3.0);
}

TEST(EventElements, InputEventFiresTheListOfTheRecordsKind)
{
    simtest::simulation sim(Block("event_probe", "rec") +
                            Block("input_event", "push",
                                  Line("string8", "Input", "panel_push") + Events("rec.A") +
                                      Events("rec.B", "ToggleEvents") + Events("rec.C", "StepEvents")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The element keeps the hash of its Input name; the panel_pull row below fires nothing.
    EXPECT_EQ(sim.element<input_event>("push")->input_hash, zvstring("panel_push").Hash());
    // Per the rows: 0x20 leads to ToggleEvents, else 0x8000 to StepEvents, else 0x10 to Events; a
    // record with 0x4, with only 0x40, with no flags or under another name fires nothing.
    const struct
    {
        const char* name;
        uint32 flags;
        float64 value;
        call_list calls;
    } cases[] = {
        {"panel_push", 0x10 | 0x20 | 0x8000, 2.0, {{"B", 2.0}}},
        {"panel_push", 0x10 | 0x8000, 3.0, {{"C", 3.0}}},
        {"panel_push", 0x10 | 0x1000, 4.0, {{"A", 4.0}}},
        {"panel_push", 0x20, 5.0, {{"B", 5.0}}},
        {"panel_push", 0x4 | 0x10, 6.0, {}},
        {"panel_push", 0x4 | 0x20 | 0x8000, 6.0, {}},
        {"panel_push", 0x40, 7.0, {}},
        {"panel_push", 0, 7.0, {}},
        {"panel_pull", 0x10, 8.0, {}},
    };
    for (const auto& c : cases)
    {
        // The record is sent before the clear and fires only during the step that follows.
        sim.send(c.name, c.value, c.flags);
        Calls().clear();
        sim.step();
        EXPECT_EQ(Calls(), c.calls) << c.name << " " << std::hex << c.flags;
    }
    // Records of one round in the order sent.
    sim.send("panel_push", 1.0, 0x10);
    sim.send("panel_push", 2.0, 0x10 | 0x20);
    Calls().clear();
    sim.step();
    EXPECT_EQ(Calls(), (call_list{{"A", 1.0}, {"B", 2.0}}));
}
}  // namespace event_elements_test

namespace event_elements_test
{
// The lists registered by the event elements and by input_event through the input-list adder are
// one property kind: linked outputs of float64.
TEST(EventElements, EveryEventListIsTheSameListKind)
{
    const struct
    {
        zvtypeinfo* type;
        const char* list;
    } cases[] = {
        {event_demultiplexer::StaticTypeInfo(), "Events"}, {event_edge::StaticTypeInfo(), "Events"},
        {event_value::StaticTypeInfo(), "Events"},         {input_event::StaticTypeInfo(), "Events"},
        {input_event::StaticTypeInfo(), "ToggleEvents"},   {input_event::StaticTypeInfo(), "StepEvents"},
    };
    for (const auto& c : cases)
    {
        // ASSERT so that a missing property ends the row before list is used.
        zv2propertyinfo* list = c.type->FindProperty(zvstring(c.list));
        ASSERT_NE(list, nullptr) << c.list;
        // The property must be of the event-list kind itself, not merely a list with the right
        // name.
        EXPECT_NE(dynamic_cast<zv2propertyinfo_member_event_list*>(list), nullptr) << c.list;
        EXPECT_EQ(zvtest::Narrow(list->GetTypeName()), "list_zvsetoutput<double>") << c.list;
        EXPECT_EQ(list->GetValueType(), zvtypeinfo::OfOutputFloat64()) << c.list;
        EXPECT_TRUE(list->IsLink()) << c.list;
    }
}
}  // namespace event_elements_test
