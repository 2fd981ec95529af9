// The detent levers in small descriptions: snapping, the rate-limited lever, the look-up and its
// events, the widened ranges, and the message lever with its step, set and tracking rules.
#include "simulation/systems/detent_levers.h"
#include "simulation/zvtest_simulation.h"
#include "simulation/element_type_rows.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace detent_levers_test
{
using call_list = std::vector<std::pair<std::string, float64>>;

// Every recorder instance appends to this one function-local list, and the list lasts for the
// whole test run. Each test therefore clears it after loading and before the part whose calls it
// checks; otherwise entries from construction or from earlier tests would remain.
call_list& Calls()
{
    static call_list calls;
    return calls;
}
}  // namespace detent_levers_test

// Records the calls of its actions in order.
class detent_test_recorder : public zvuniverse
{
    ZV_DECLARE_TYPE(detent_test_recorder)
public:
    // Each action appends its own name with the value it was given, so a test compares the whole
    // ordered list of calls, payloads included, against one expected list.
    void Activated(float64 v) { detent_levers_test::Calls().push_back({"Activated", v}); }
    void Enter(float64 v) { detent_levers_test::Calls().push_back({"Enter", v}); }
    void Release(float64 v) { detent_levers_test::Calls().push_back({"Release", v}); }
    void EnterOther(float64 v) { detent_levers_test::Calls().push_back({"EnterOther", v}); }
    void ReleaseOther(float64 v) { detent_levers_test::Calls().push_back({"ReleaseOther", v}); }
    void NewDetent(float64 v) { detent_levers_test::Calls().push_back({"NewDetent", v}); }
    void Events(float64 v) { detent_levers_test::Calls().push_back({"Events", v}); }
};

namespace
{
void RegisterDetentTestRecorder(zvtypeinfo& type)
{
    // Each method is registered under the name the element text uses after "rec.", so a line such
    // as EventsDetentActivated = rec.Activated reaches Activated.
    zvproperties<detent_test_recorder>(type)
        .Action<&detent_test_recorder::Activated>("Activated")
        .Action<&detent_test_recorder::Enter>("Enter")
        .Action<&detent_test_recorder::Release>("Release")
        .Action<&detent_test_recorder::EnterOther>("EnterOther")
        .Action<&detent_test_recorder::ReleaseOther>("ReleaseOther")
        .Action<&detent_test_recorder::NewDetent>("NewDetent")
        .Action<&detent_test_recorder::Events>("Events");
}
}  // namespace

// Registering under zvuniverse with the function above is what lets element text of type
// detent_test_recorder create a recorder in the simulations below.
ZV_REGISTER_TYPE(detent_test_recorder, zvuniverse, RegisterDetentTestRecorder)

namespace detent_levers_test
{
const float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// These flag words are passed to sim.send. kValueMessage makes a message lever take the sent
// number as its raw value, and kStepMessage adds the number to Value. A record that also carries
// kFromElement leaves Value unchanged, as StepMessagesAreLimited checks.
constexpr uint32 kValueMessage = 0x40;
constexpr uint32 kStepMessage = 0x8000;
constexpr uint32 kFromElement = 0x4;

std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    // Element("variable", "cmd") gives "    <[variable][cmd][0]\n    >\n"; any body lines sit
    // between the header and the closing bracket.
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Number(float64 value)
{
    char text[40];
    // Seventeen significant digits reproduce any double exactly when read back. The exact
    // EXPECT_EQ checks on widened ranges rely on that.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One detent as written in the text. An empty events or release string leaves that line out, so
// the detent gets no targets for it.
struct detent_text
{
    float64 nominal;
    float64 minimum;
    float64 maximum;
    float64 value;
    std::string events;
    std::string release;
};

std::string Map(const std::vector<detent_text>& detents)
{
    // Each detent becomes an element numbered by its place from 0, so index k in the vector is the
    // index OutputDetent reports for it.
    std::string text = "        <[list_detent][Map][]\n";
    for (size_t k = 0; k < detents.size(); ++k)
    {
        const detent_text& d = detents[k];
        text += "            <[detent][element][" + std::to_string(k) + "]\n" +
                Line("float64", "NominalX", Number(d.nominal)) + Line("float64", "SnapMinimumX", Number(d.minimum)) +
                Line("float64", "SnapMaximumX", Number(d.maximum)) + Line("float64", "Value", Number(d.value));
        if (!d.events.empty())
            text += Line("list_zvsetoutput<double>", "Events", d.events);
        if (!d.release.empty())
            text += Line("list_zvsetoutput<double>", "EventsRelease", d.release);
        text += "            >\n";
    }
    return text + "        >\n";
}

// A driven lever on the command cmd.Output, with the recorder rec.
std::string DrivenLever(const std::vector<detent_text>& detents, const std::string& extra = "")
{
    // The lever's Input reads cmd.Output, so tests move the lever with cmd.Set. Extra property
    // lines come before Map.
    return Element("variable", "cmd") + Element("detent_test_recorder", "rec") +
           Element("detent_lever", "lever", Line("zvgetinput<double>", "Input", "cmd.Output") + extra + Map(detents));
}

// A message lever named "flap_test" starting at the given value, with the recorder rec.
std::string MessageLever(const std::vector<detent_text>& detents, float64 value, const std::string& extra = "")
{
    // Tests change this lever through sim.send under the name flap_test, or by writing Value
    // directly.
    return Element("detent_test_recorder", "rec") +
           Element("input_detent_lever", "lever",
                   Line("string8", "Input", "flap_test") + Line("float64", "Value", Number(value)) + extra +
                       Map(detents));
}

// Detent 0 snaps commands in [0, 0.05] to 0 with value 0, and detent 1 snaps [0.95, 1] to 1 with
// value 10. A position in the gap between them blends the two values, so 0.5 reads (0.5 - 0.05) /
// (0.95 - 0.05) × 10 = 5.
const std::vector<detent_text> kTwoDetents = {{0, 0, 0.05, 0, "", ""}, {1, 0.95, 1, 10, "", ""}};
// Nominal positions are 0, 0.5 and 1, with ranges 0.05 either side and values 0, 10 and 20. The
// gaps lie in (0.05, 0.45) and (0.55, 0.95).
const std::vector<detent_text> kThreeDetents = {
    {0, -0.05, 0.05, 0, "", ""}, {0.5, 0.45, 0.55, 10, "", ""}, {1, 0.95, 1.05, 20, "", ""}};

TEST(DetentLevers, RegisterTheirProperties)
{
    using element_types::kInput;
    using element_types::kRunning;
    // Each entry names a type and its registered properties with their flags. Adding, renaming or
    // reflagging a lever property has to be mirrored here.
    element_types::ExpectTypes({
        {"detent", 1, 0, 0,
         {{"NominalX", 0}, {"SnapMinimumX", 0}, {"SnapMaximumX", 0}, {"Value", 0}, {"Events", kInput},
          {"EventsRelease", kInput}}},
        {"detent_lever", 1, 1, 0,
         {{"Input", kInput}, {"Speed", 0}, {"EventsDetentActivated", kInput}, {"Map", 0}, {"Output", 0},
          {"OutputLever", 0}, {"OutputDetent", 0}}},
        {"input_detent_lever", 1, 0, 0,
         {{"Input", 0}, {"Value", kRunning}, {"EventsNewDetent", kInput}, {"Events", kInput}, {"Map", 0},
          {"Output", 0}, {"OutputLever", 0}, {"OutputDetent", 0}}},
    });
    // Both lever types declare Map as a list_detent whose elements are the detent type itself, and
    // the Map helper's text depends on that.
    for (const zvtypeinfo* type : {detent_lever::StaticTypeInfo(), input_detent_lever::StaticTypeInfo()})
    {
        zv2propertyinfo* map = type->FindProperty(zvstring("Map"));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(zvtest::Narrow(map->GetTypeName()), "list_detent");
        EXPECT_EQ(map->GetValueType(), detent::StaticTypeInfo());
    }
}

TEST(DetentLevers, StartWithTheirDefaults)
{
    // A detent left at its defaults spans [0, 1].
    const detent d;
    EXPECT_EQ(d.NominalX, 0.0);
    EXPECT_EQ(d.SnapMinimumX, 0.0);
    EXPECT_EQ(d.SnapMaximumX, 1.0);
    EXPECT_EQ(d.Value, 0.0);
    const detent_lever lever;
    EXPECT_EQ(lever.Speed, 5.0);
    EXPECT_EQ(lever.Input.Get(), 0.0);
    EXPECT_FALSE(lever.Input.IsUnconnected());  // a constant source
    // Before any look-up neither lever is in a detent, which OutputDetent reports as -1.
    EXPECT_EQ(lever.OutputDetent(), -1.0);
    const input_detent_lever input;
    // A message lever starts with tracking on, so its first value messages are tracked rather than
    // taken directly, as ValueMessagesTrackAndCross shows.
    EXPECT_TRUE(input.tracking);
    EXPECT_EQ(input.OutputDetent(), -1.0);
}

// The command is snapped into a detent; the lever follows it and the output is looked up from the
// lever's position. The detent index is the one last passed.
TEST(DetentLever, SnapsTheCommandAndLooksUpTheValue)
{
    struct row
    {
        float64 command;
        float64 target;
        float64 output;
        float64 detent;
    };
    // Traced rows: 0.97 lies in [0.95, 1] and snaps to 1. Both -3 and NaN end at 0 with output 0.
    // The edges 0.05 and 0.95 both snap, so the ranges include their ends. 0.14 stays in the gap
    // and reads 10 × 0.09 / 0.9 = 1, while the index stays 0, the detent last passed.
    const row rows[] = {
        {0.5, 0.5, 5.0, 0.0},   {0.97, 1.0, 10.0, 1.0}, {-3.0, 0.0, 0.0, 0.0}, {kNaN, 0.0, 0.0, 0.0},
        {0.03, 0.0, 0.0, 0.0},  {0.95, 1.0, 10.0, 1.0}, {1.0, 1.0, 10.0, 1.0}, {7.0, 1.0, 10.0, 1.0},
        {0.14, 0.14, 1.0, 0.0}, {0.05, 0.0, 0.0, 0.0},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.command);
        // Each row gets a fresh simulation, so every command starts from the lever placed in
        // detent 0.
        simtest::simulation sim(DrivenLever(kTwoDetents));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("lever.OutputDetent"), 0.0) << "placed in detent 0";
        sim.call("cmd.Set", r.command);
        // One step is enough for target_position to hold the snapped command. run(1.0) then lets
        // the lever settle on it before the outputs are read.
        sim.step();
        const detent_lever* lever = sim.element<detent_lever>("lever");
        EXPECT_EQ(lever->target_position, r.target);
        sim.run(1.0);
        EXPECT_NEAR(sim.value("lever.OutputLever"), r.target, 1e-12);
        EXPECT_NEAR(sim.value("lever.Output"), r.output, 1e-10);
        EXPECT_EQ(sim.value("lever.OutputDetent"), r.detent);
    }
}

// Placement puts lever and target on the snapped command at once, without events.
TEST(DetentLever, RefreshPlacesTheLeverWithoutEvents)
{
    simtest::simulation sim(
        Element("variable", "cmd", Line("float64", "Value", "0.97")) + Element("detent_test_recorder", "rec") +
        Element("detent_lever", "lever",
                Line("zvgetinput<double>", "Input", "cmd.Output") +
                    Line("list_zvsetoutput<double>", "EventsDetentActivated", "rec.Activated") +
                    Map({{0, 0, 0.05, 0, "", ""}, {1, 0.95, 1, 10, "rec.Enter", ""}})));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Clearing after loading means only calls made by Refresh itself could appear.
    Calls().clear();
    sim.find("lever")->Refresh();
    const detent_lever* lever = sim.element<detent_lever>("lever");
    EXPECT_EQ(lever->target_position, 1.0);
    EXPECT_EQ(lever->lever_position, 1.0);
    EXPECT_EQ(sim.value("lever.OutputLever"), 1.0);
    EXPECT_EQ(sim.value("lever.Output"), 10.0);
    EXPECT_EQ(sim.value("lever.OutputDetent"), 1.0);
    EXPECT_TRUE(Calls().empty());
}

// The lever's rate: a lag of 1/50 s for small errors, saturating at Speed.
TEST(DetentLever, RateFollowsTheErrorUpToSpeed)
{
    struct row
    {
        float64 speed;
        float64 error;
        float64 rate;
    };
    // Each expected rate is speed × 50 × e / (speed + 50 |e|). For e = 1 at Speed 5 that is 250 /
    // 55 ≈ 4.545, near Speed. For e = 0.001 it is 0.25 / 5.05 ≈ 0.0495, close to 50 e. The sign
    // follows e, and e = 0 gives 0.
    const row rows[] = {
        {5.0, 1.0, 4.545454545454546},
        {5.0, 0.001, 0.04950495049504951},
        {5.0, -1.0, -4.545454545454546},
        {5.0, -0.001, -0.04950495049504951},
        {5.0, 0.0, 0.0},
        {2.0, 0.3, 2.0 * 50.0 * 0.3 / (50.0 * 0.3 + 2.0)},
    };
    simtest::simulation sim(DrivenLever(kTwoDetents));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    detent_lever* lever = sim.element<detent_lever>("lever");
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.error);
        lever->Speed = r.speed;
        // With the lever at 0, the error the rate sees is the target itself, r.error.
        lever->lever_position = 0.0;
        lever->target_position = r.error;
        float64 y = 0.0;
        // Starting at NaN makes the comparison fail if GetDerivatives wrote no rate.
        float64 rate = kNaN;
        lever->GetDerivatives(0.0, &y, &rate);
        EXPECT_EQ(rate, r.rate);
        EXPECT_EQ(rate, r.speed * 50.0 * r.error / (r.speed + 50.0 * std::fabs(r.error)));
    }
    // Through the harness: a large step moves at about Speed.
    simtest::simulation moving(DrivenLever(kTwoDetents, Line("float64", "Speed", "2")));
    ASSERT_TRUE(moving.loaded()) << moving.log();
    moving.call("cmd.Set", 1.0);
    moving.run(0.2);
    EXPECT_NEAR(moving.value("lever.OutputLever"), 0.4, 0.02);
}

// Touching ranges widen the lower detent on both sides; others stay as written.
TEST(DetentLevers, WidenTouchingRangesAtInitialisation)
{
    struct row
    {
        std::vector<detent_text> detents;
        std::vector<std::pair<float64, float64>> ranges;
    };
    // Two ranges meeting at 0.5 widen the lower one by 4.440892098500626e-16 at each end and leave
    // the upper one alone. With three touching ranges, detents 0 and 1 both widen and detent 2,
    // the last, stays. A real gap from 0.4 to 0.5, or an upper minimum already above 0.5, changes
    // nothing.
    const row rows[] = {
        {{{0, 0, 0.5, 0, "", ""}, {1, 0.5, 1, 1, "", ""}},
         {{-4.440892098500626e-16, 0.5000000000000004}, {0.5, 1.0}}},
        {{{0, 0, 0.5, 0, "", ""}, {1, 0.5, 1, 1, "", ""}, {2, 1, 2, 2, "", ""}},
         {{-4.440892098500626e-16, 0.5000000000000004}, {0.5 - 4.440892098500626e-16, 1.0000000000000004}, {1, 2}}},
        {{{0, 0, 0.4, 0, "", ""}, {1, 0.5, 1, 1, "", ""}}, {{0.0, 0.4}, {0.5, 1.0}}},
        {{{0, 0, 0.5, 0, "", ""}, {1, 0.5 + 4.440892098500626e-16, 1, 1, "", ""}}, {{0.0, 0.5}, {0.5000000000000004, 1.0}}},
    };
    for (const row& r : rows)
    {
        simtest::simulation driven(DrivenLever(r.detents));
        // A message lever built from the same Map has to widen its ranges the same way, so each
        // row is checked on both kinds.
        simtest::simulation message(Element("input_detent_lever", "lever", Map(r.detents)));
        for (simtest::simulation* s : {&driven, &message})
        {
            ASSERT_TRUE(s->loaded()) << s->log();
            const zvuniverse* element = s->find("lever");
            const detent_lever* driven_lever = dynamic_cast<const detent_lever*>(element);
            // Whichever cast succeeds picks the Map to read; the element is one of the two lever
            // types built above.
            const zvslist<detent>& map =
                driven_lever ? driven_lever->Map : dynamic_cast<const input_detent_lever*>(element)->Map;
            ASSERT_EQ(map.count, int64(r.ranges.size()));
            for (size_t k = 0; k < r.ranges.size(); ++k)
            {
                SCOPED_TRACE(k);
                EXPECT_EQ(map[int64(k)].SnapMinimumX, r.ranges[k].first);
                EXPECT_EQ(map[int64(k)].SnapMaximumX, r.ranges[k].second);
            }
        }
    }
}

// Four detents 0 ... 3; the recorder hears the activations, detent 1's release and detent 3's
// entry and release.
std::string FourDetentLever()
{
    // cmd starts at 1, so the lever is placed in detent 1 on loading. Detents 1 and 3 carry entry
    // and release targets, and the recorded entry and release calls receive 1.0.
    return Element("variable", "cmd", Line("float64", "Value", "1")) + Element("detent_test_recorder", "rec") +
           Element("detent_lever", "lever",
                   Line("zvgetinput<double>", "Input", "cmd.Output") +
                       Line("list_zvsetoutput<double>", "EventsDetentActivated", "rec.Activated") +
                       Map({{0, -0.1, 0.1, 0, "", ""},
                            {1, 0.9, 1.1, 10, "rec.EnterOther", "rec.ReleaseOther"},
                            {2, 1.9, 2.1, 20, "", ""},
                            {3, 2.9, 3.1, 30, "rec.Enter", "rec.Release"}}));
}

TEST(DetentLever, AJumpBetweenDetentsFiresActivationAndEntryButNoRelease)
{
    simtest::simulation sim(FourDetentLever());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("lever.OutputDetent"), 1.0);
    Calls().clear();
    // Writing the lever's state to 3 moves it there in one step, skipping the gaps. Activated
    // reports detent 3 and detent 3's Enter fires, while detent 1's ReleaseOther does not fire.
    sim.call("cmd.Set", 3.0);
    sim.set_state("lever", 0, 3.0);
    sim.step();
    EXPECT_EQ(Calls(), (call_list{{"Activated", 3.0}, {"Enter", 1.0}}));
    EXPECT_EQ(sim.value("lever.OutputDetent"), 3.0);
    EXPECT_EQ(sim.value("lever.Output"), 30.0);

    // Resting there fires nothing more.
    Calls().clear();
    sim.step(10);
    EXPECT_TRUE(Calls().empty());

    // Moving slowly down: detent 3 is left once, then detent 2 is reached.
    sim.set("lever.Speed", 0.5);
    sim.call("cmd.Set", 2.0);
    sim.run(3.0);
    EXPECT_EQ(Calls(), (call_list{{"Release", 1.0}, {"Activated", 2.0}}));
    EXPECT_EQ(sim.value("lever.OutputDetent"), 2.0);
    EXPECT_NEAR(sim.value("lever.Output"), 20.0, 1e-9);

    // Back up through the gap into detent 3: entered again, its release armed again.
    Calls().clear();
    // Rising again through the gap re-enters detent 3, so Activated and Enter fire once more.
    sim.call("cmd.Set", 3.0);
    sim.run(3.0);
    EXPECT_EQ(Calls(), (call_list{{"Activated", 3.0}, {"Enter", 1.0}}));
}

// In a gap the lever blends the neighbours' values and keeps the index of the detent last passed.
TEST(DetentLever, InAGapKeepsTheDetentLastPassed)
{
    simtest::simulation sim(FourDetentLever());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    detent_lever* lever = sim.element<detent_lever>("lever");
    struct row
    {
        float64 position;
        float64 output;
        float64 detent;
        float64 fraction;
    };
    // At 1.5 the lever is in the gap between detent 1 (up to 1.1) and detent 2 (from 1.9), and the
    // fraction is 0.4 / 0.8 = 0.5. That gives output 15 and fractional_position 1.5. The index is
    // whichever detent the previous look-up landed in: 1 at first, and 2 after visiting 2.0. At
    // 2.5 it is 0, because the look-up before was clamped into detent 0 at -5.
    const row rows[] = {
        {1.5, 10 + (20 - 10) * ((1.5 - 1.1) / (1.9 - 1.1)), 1, 1 + (1.5 - 1.1) / (1.9 - 1.1)},
        {2.0, 20, 2, 2},
        {1.5, 10 + (20 - 10) * ((1.5 - 1.1) / (1.9 - 1.1)), 2, 1 + (1.5 - 1.1) / (1.9 - 1.1)},
        {-5.0, 0, 0, 0},
        {2.5, 20 + (30 - 20) * ((2.5 - 2.1) / (2.9 - 2.1)), 0, 2 + (2.5 - 2.1) / (2.9 - 2.1)},
        {9.0, 30, 3, 3},
        {kNaN, 0, 0, 0},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.position);
        // The rows run in order on one lever, so each row's index depends on the rows before it.
        EXPECT_EQ(lever->LookUp(r.position), r.output);
        EXPECT_EQ(lever->OutputDetent(), r.detent);
        EXPECT_EQ(lever->fractional_position, r.fraction);
    }
}

TEST(DetentLevers, WithoutDetentsOutputZero)
{
    // Neither lever has a Map. The driven lever follows cmd, and the message lever receives
    // flap_test value messages.
    simtest::simulation sim(Element("variable", "cmd", Line("float64", "Value", "0.7")) +
                            Element("detent_lever", "driven", Line("zvgetinput<double>", "Input", "cmd.Output")) +
                            Element("input_detent_lever", "lever",
                                    Line("string8", "Input", "flap_test") + Line("float64", "Value", "0.7")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Whatever the command or message, both levers read 0 with index -1, the same as before any
    // look-up.
    for (float64 value : {0.7, -2.0, 5.0})
    {
        SCOPED_TRACE(value);
        sim.call("cmd.Set", value);
        sim.send("flap_test", value, kValueMessage);
        sim.step(3);
        EXPECT_EQ(sim.value("driven.Output"), 0.0);
        EXPECT_EQ(sim.value("driven.OutputLever"), 0.0);
        EXPECT_EQ(sim.value("driven.OutputDetent"), -1.0);
        EXPECT_EQ(sim.value("lever.Output"), 0.0);
        EXPECT_EQ(sim.value("lever.OutputLever"), 0.0);
        EXPECT_EQ(sim.value("lever.OutputDetent"), -1.0);
    }
    // A value set directly is still looked up as 0.
    sim.set("lever.Value", 0.7);
    sim.step();
    EXPECT_EQ(sim.value("lever.Output"), 0.0);
    EXPECT_EQ(sim.value("lever.OutputLever"), 0.0);
}

// The message lever's snap and look-up: the end detents never snap, gaps give index -1.
TEST(InputDetentLever, SnapsInnerDetentsOnlyAndLooksUp)
{
    struct row
    {
        float64 value;
        float64 lever;
        float64 output;
        float64 detent;
    };
    // t = 0.25 / 0.4 = 0.625, so 0.3 in the gap between detents 0 and 1 reads 6.25.
    const float64 t = (0.3 - 0.05) / (0.45 - 0.05);
    // Traced rows: 0.02 and -0.3 stay as sent, since detent 0 is an end detent, and read its value
    // 0. 0.47 snaps to detent 1's nominal 0.5. 0.97 and 1.2 also stay as sent and read 20 with
    // detent 2. 0.3 lies in a gap and gives index -1 rather than the detent last passed.
    const row rows[] = {
        {0.02, 0.02, 0, 0},  {-0.3, -0.3, 0, 0}, {0.47, 0.5, 10, 1}, {0.3, 0.3, 0 + (10 - 0) * t, -1},
        {0.97, 0.97, 20, 2}, {1.2, 1.2, 20, 2},  {0.5, 0.5, 10, 1},
    };
    simtest::simulation sim(MessageLever(kThreeDetents, 0.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.value);
        // Writing Value directly and stepping once is enough for the look-up to update all three
        // outputs.
        sim.set("lever.Value", r.value);
        sim.step();
        EXPECT_EQ(sim.value("lever.OutputLever"), r.lever);
        EXPECT_EQ(sim.value("lever.Output"), r.output);
        EXPECT_EQ(sim.value("lever.OutputDetent"), r.detent);
    }
    // NaN stays NaN and reads as the first detent.
    sim.element<input_detent_lever>("lever")->Value = kNaN;
    sim.step();
    EXPECT_TRUE(std::isnan(sim.value("lever.OutputLever")));
    EXPECT_EQ(sim.value("lever.Output"), 0.0);
    EXPECT_EQ(sim.value("lever.OutputDetent"), 0.0);
}

// Step messages move Value within the end detents (or [0, 1] with fewer than two detents);
// records of elements and of other names change nothing.
TEST(InputDetentLever, StepMessagesAreLimited)
{
    struct row
    {
        std::vector<detent_text> detents;
        float64 start;
        std::string name;
        uint32 flags;
        float64 step;
        float64 result;
    };
    const std::vector<detent_text> one = {{0.5, 0.45, 0.55, 10, "", ""}};
    // From 0.6, a step of +0.7 stops at the last nominal 1.0 and a step of -0.7 stops at the first
    // nominal 0. One detent gives the limits [0, 1], as does an empty Map, where 0.9 lies within
    // them. A kFromElement record of either kind, another name, or a flags word with neither
    // message bit leaves Value at 0.6.
    const row rows[] = {
        {kThreeDetents, 0.6, "flap_test", kStepMessage, 0.7, 1.0},
        {kThreeDetents, 0.6, "flap_test", kStepMessage, -0.2, 0.6 + -0.2},
        {kThreeDetents, 0.6, "flap_test", kStepMessage, -0.7, 0.0},
        {one, 0.6, "flap_test", kStepMessage, 0.7, 1.0},
        {one, 0.6, "flap_test", kStepMessage, -0.7, 0.0},
        {{}, 0.6, "flap_test", kStepMessage, 0.3, 0.6 + 0.3},
        {kThreeDetents, 0.6, "flap_test", kStepMessage | kFromElement, 0.2, 0.6},
        {kThreeDetents, 0.6, "flap_test", kValueMessage | kFromElement, 0.2, 0.6},
        {kThreeDetents, 0.6, "other", kStepMessage, 0.2, 0.6},
        {kThreeDetents, 0.6, "flap_test", 0x10, 0.2, 0.6},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.step);
        SCOPED_TRACE(r.flags);
        // Each row loads its own lever, so Value always starts at r.start.
        simtest::simulation sim(MessageLever(r.detents, r.start));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.send(r.name, r.step, r.flags);
        sim.step();
        EXPECT_EQ(sim.value("lever.Value"), r.result);
    }
}

// Set by value: tracking brings lever and raw value together at the edge of the next detent; a
// crossing ends tracking; a step message turns it on again.
TEST(InputDetentLever, ValueMessagesTrackAndCross)
{
    struct move
    {
        uint32 flags;
        float64 raw;
        float64 value;
    };
    struct row
    {
        const char* name;
        std::vector<detent_text> detents;
        float64 start;
        std::vector<move> moves;
    };
    // The tracking rule, upward and downward, as the lever computes it.
    const float64 up1 = 0.2 + (0.55 - 0.2) * (0.1 - 0.0) / (0.55 - 0.1);
    // The rule moves Value toward an edge by the raw value's move, taken as a share of the raw
    // value's remaining distance to that edge. The previous raw value is 0 at the start, so up1 =
    // 0.2 + 0.35 × 0.1 / 0.45 ≈ 0.278. Each further 0.1 adds about 0.078, so up4 is about 0.511,
    // past detent 1's nominal.
    const float64 up2 = up1 + (0.55 - up1) * (0.2 - 0.1) / (0.55 - 0.2);
    const float64 up3 = up2 + (0.55 - up2) * (0.3 - 0.2) / (0.55 - 0.3);
    const float64 up4 = up3 + (0.55 - up3) * (0.4 - 0.3) / (0.55 - 0.4);
    // Past detent 1's nominal position the lever heads for the upper edge of detent 2.
    const float64 up5 = up4 + (1.05 - up4) * (0.5 - 0.4) / (1.05 - 0.5);
    // Downward the target is the far edge of the next detent down. From 0.8, with raw falling from
    // 1.0 to 0.9, Value moves by -0.35 × -0.1 / -0.45 ≈ -0.078 toward detent 1's lower edge 0.45.
    // Upward from 0.2 it aims at detent 1's upper edge 0.55 instead.
    const float64 down1 = 0.8 + (0.45 - 0.8) * (0.9 - 1.0) / (0.45 - 0.9);
    const std::vector<detent_text> one = {{0.5, 0.45, 0.55, 10, "", ""}};
    // In "crossing ends tracking", raw 0.3 passes Value 0.2 on its way from 0, so Value takes 0.3;
    // later raw values are taken as sent, with 0.47 snapped to 0.5. In "a step turns tracking on",
    // raw 1.0 crosses 0.8 and is taken, the step gives 0.8, and the next value message is tracked
    // from raw 1.0. In "no movement", raw 0 equals the starting raw value.
    const row rows[] = {
        {"tracking up", kThreeDetents, 0.2,
         {{kValueMessage, 0.1, up1}, {kValueMessage, 0.2, up2}, {kValueMessage, 0.3, up3}, {kValueMessage, 0.4, up4},
          {kValueMessage, 0.5, up5}}},
        {"tracking stops at the edge", kThreeDetents, 0.5, {{kValueMessage, 0.4, 0.55}}},
        {"crossing ends tracking", kThreeDetents, 0.2,
         {{kValueMessage, 0.3, 0.3}, {kValueMessage, 0.47, 0.5}, {kValueMessage, 0.2, 0.2}, {kValueMessage, 1.2, 1.2}}},
        {"a step turns tracking on, then down", kThreeDetents, 0.8,
         {{kValueMessage, 1.0, 1.0}, {kStepMessage, -0.2, 1.0 - 0.2}, {kValueMessage, 0.9, down1}}},
        {"near the edge the lever takes it", one, 0.9996, {{kValueMessage, 0.9995, 1.0}}},
        {"no movement", kThreeDetents, 0.2, {{kValueMessage, 0.0, 0.2}}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        simtest::simulation sim(MessageLever(r.detents, r.start));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        for (const move& m : r.moves)
        {
            SCOPED_TRACE(m.raw);
            // Each move is sent and followed by one step before Value is read. The moves of a row
            // share one lever, so tracking state carries over from move to move.
            sim.send("flap_test", m.raw, m.flags);
            sim.step();
            EXPECT_EQ(sim.value("lever.Value"), m.value);
        }
    }
    // This pins the first tracked value, so a change to the rule's arithmetic shows up even if
    // every expected row above was derived with the changed rule.
    EXPECT_EQ(up1, 0.2777777777777778);
}

// Entering a detent from a gap fires Events, and EventsNewDetent when the detent differs from the
// one last notified; detent-to-detent changes fire nothing.
TEST(InputDetentLever, EntryFromAGapFiresItsEvents)
{
    const std::string lists = Line("list_zvsetoutput<double>", "EventsNewDetent", "rec.NewDetent") +
                              Line("list_zvsetoutput<double>", "Events", "rec.Events");
    struct row
    {
        float64 start;
        std::vector<std::pair<float64, call_list>> steps;
    };
    // From 0.3 in the gap, +0.2 reaches detent 1 and fires Events and NewDetent with 1. Going back
    // into the gap and in again fires Events only, since detent 1 was the one last notified. 0.5
    // to 1.0 goes detent to detent and fires nothing. Re-entering detent 2 from 0.8 notifies 2,
    // after which detent 1 counts as new again.
    const row rows[] = {
        {0.3,
         {{0.2, {{"Events", 1.0}, {"NewDetent", 1.0}}},
          {-0.2, {}},
          {0.2, {{"Events", 1.0}}},
          {0.5, {}},
          {-0.2, {}},
          {0.2, {{"Events", 2.0}, {"NewDetent", 2.0}}},
          {-0.7, {}},
          {0.2, {{"Events", 1.0}, {"NewDetent", 1.0}}}}},
        // Placed in detent 1: that detent counts as notified.
        {0.5, {{-0.2, {}}, {0.2, {{"Events", 1.0}}}}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.start);
        simtest::simulation sim(MessageLever(kThreeDetents, r.start, lists));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Calls().clear();
        // The first step after loading fires nothing, even when the lever starts inside a detent.
        sim.step();
        EXPECT_TRUE(Calls().empty());
        for (const auto& s : r.steps)
        {
            SCOPED_TRACE(s.first);
            sim.send("flap_test", s.first, kStepMessage);
            sim.step(2);  // the message round ends the step; the next step looks the value up
            EXPECT_EQ(Calls(), s.second);
            Calls().clear();
        }
    }
}

// The trainer's flap handle follows the flap selector's command and sets both wings' flaps.
TEST(DetentLeverSamples, TrainerFlapHandleSettlesInItsDetent)
{
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    EXPECT_EQ(sim->value("flap_handle.Output"), 0.0);
    EXPECT_EQ(sim->value("wing_left.Flap1Control"), 0.0);
    // Twenty-five degrees in radians, the output expected once the handle rests in detent 2.
    const float64 full = 25.0 * 3.14159265358979323846 / 180.0;
    sim->call("flap_command.Set", 2.0);
    sim->run(0.5);
    EXPECT_NEAR(sim->value("flap_handle.Output"), full, 1e-15);
    EXPECT_EQ(sim->value("flap_handle.OutputDetent"), 2.0);
    // Both wings' Flap1Control read the handle's Output exactly.
    EXPECT_EQ(sim->value("wing_left.Flap1Control"), sim->value("flap_handle.Output"));
    EXPECT_EQ(sim->value("wing_right.Flap1Control"), sim->value("flap_handle.Output"));
    EXPECT_EQ(sim->value("wing_left.Flap0Control"), 0.0) << "the ailerons stay";
}

// The airliner's flap lever moves one detent per step message.
TEST(DetentLeverSamples, AirlinerFlapLeverStepsByOneDetent)
{
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner");
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    EXPECT_EQ(sim->value("FlapLever.OutputDetent"), 0.0);
    // Five steps of 0.25 from detent 0: the first four reach detents 1 to 4, and the fifth is held
    // at detent 4. For this lever Output equals the detent index. kStepMessage is sent together
    // with 0x10 and still moves the lever.
    for (float64 detent = 1; detent <= 5; ++detent)
    {
        SCOPED_TRACE(detent);
        sim->send("FlapLever", 0.25, kStepMessage | 0x10);
        sim->step(2);
        const float64 expected = detent < 4 ? detent : 4.0;  // the last detent is the end
        EXPECT_EQ(sim->value("FlapLever.OutputDetent"), expected);
        EXPECT_EQ(sim->value("FlapLever.Output"), expected);
    }
    // A step of -0.25 returns to detent 3 at lever position 0.75, so these detents sit 0.25 apart.
    sim->send("FlapLever", -0.25, kStepMessage | 0x10);
    sim->step(2);
    EXPECT_EQ(sim->value("FlapLever.OutputDetent"), 3.0);
    EXPECT_EQ(sim->value("FlapLever.OutputLever"), 0.75);
}
}  // namespace detent_levers_test
