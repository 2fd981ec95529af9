// The transponder's code entry, stepping, time-outs and regional VFR code; the one-button
// stopwatch; and the auto-tuning cycle that offers the navigation object's proposals.
#include "avionics/cockpit/radio_equipment.h"
#include "foundation/zvmath.h"
#include "instrument_descriptions.h"
#include "radio_navaids.h"
#include "simulation/element_type_rows.h"
#include "simulation/systems/control_message_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace radio_equipment_test
{
using namespace instrument_text;
using record = control_message_record;

// Radians per degree, for turning the test places' latitudes and longitudes into points on the
// sphere.
constexpr float64 kDegree = zvmath::kPi / 180.0;
// A control record carrying no payload, as used for TransponderEdit and TransponderVFR.
constexpr uint32 kControl = record::kFromControl;
// A control record whose value is taken as given, for example a typed digit or a whole code.
constexpr uint32 kValue = record::kFromControl | record::kValue;
// A control record whose value is a step, for example moving the cursor or stepping a digit.
constexpr uint32 kStep = record::kFromControl | record::kStep;

TEST(RadioEquipmentTypes, FlagsAndStateCounts)
{
    using element_types::kInput;
    element_types::ExpectTypes({
        {"autotuning", 1, 0, 0,
         {{"InputEnable", kInput},        {"EventSetILS", kInput},      {"EventSetNAV1", kInput},
          {"EventSetNAV2", kInput},       {"EventSetADF1", kInput},     {"EventSetADF2", kInput},
          {"EventSetILSCourse", kInput},  {"EventSetNAV1Course", kInput}, {"EventSetNAV2Course", kInput},
          {"OutputILS", 0},               {"OutputNAV1", 0},            {"OutputNAV2", 0},
          {"OutputADF1", 0},              {"OutputADF2", 0},            {"OutputILSCourse", 0},
          {"OutputNAV1Course", 0},        {"OutputNAV2Course", 0}}},
        {"stopwatch", 1, 1, 1,
         {{"Running", element_types::kRunning}, {"InputEnabled", kInput}, {"Trigger", 0}, {"Reset", 0},
          {"Output", 0}, {"OutputRunning", 0}}},
        {"transponder", 1, 1, 0,
         {{"Active", 0}, {"Standby", 0}, {"InputEnable", kInput}, {"OutputActive", 0}, {"OutputStandby", 0},
          {"OutputCursor", 0}, {"Activate", 0}, {"Step", 0}}},
    });
    // A freshly built transponder: both codes 7000, no digit under the cursor (−1), timer at 0 and
    // enable input at 1.
    transponder t;
    EXPECT_EQ(t.Active, 7000.0);
    EXPECT_EQ(t.Standby, 7000.0);
    EXPECT_EQ(t.Cursor, -1);
    EXPECT_EQ(t.EntryTimer, 0.0);
    EXPECT_EQ(t.InputEnable.Get(), 1.0);
    // The message names by their 64-bit FNV-1a hashes, zero byte included.
    EXPECT_EQ(t.code_hash, zvstring_literal("TransponderCode").hash);
    EXPECT_EQ(t.digit_hash, zvstring_literal("TransponderDigit").hash);
    EXPECT_EQ(t.cursor_hash, zvstring_literal("TransponderCursor").hash);
    EXPECT_EQ(t.edit_hash, zvstring_literal("TransponderEdit").hash);
    EXPECT_EQ(t.vfr_hash, zvstring_literal("TransponderVFR").hash);
    // Both elements report exactly one state descriptor word, checked against the same fixed flag
    // word.
    uint32 words[1] = {0};
    EXPECT_EQ(t.GetStateDescriptors(words), 1);
    EXPECT_EQ(words[0], 0x20000u);
    stopwatch watch;
    EXPECT_EQ(watch.GetStateDescriptors(words), 1);
    EXPECT_EQ(words[0], 0x20000u);
}

// ---- transponder ----

class Transponder : public testing::Test
{
protected:
    void SetUp() override { Load(""); }
    void Load(const std::string& settings)
    {
        // Power is a variable linked into InputEnable at 1, so a test can cut or restore it with
        // set("power.Value", ...).
        sim = std::make_unique<simtest::simulation>(Block("variable", "power", Line("float64", "Value", "1")) +
                                                    Block("transponder", "xpdr",
                                                          Input("InputEnable", "power.Output") + settings));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        // The first event pass finds the timer run out and goes idle.
        sim->step();
        ASSERT_EQ(Timer(), transponder::kIdle);
    }
    // One record, taken in the next step's message round.
    void Send(const char* name, float64 value, uint32 flags)
    {
        // The record only takes effect in the step that follows, so each Send is one record and
        // one step.
        sim->send(name, value, flags);
        sim->step();
    }
    void Type(std::initializer_list<float64> digits)
    {
        for (float64 d : digits)
            Send("TransponderDigit", d, kValue);
    }
    float64 Active() const { return sim->value("xpdr.OutputActive"); }
    float64 Standby() const { return sim->value("xpdr.OutputStandby"); }
    float64 Cursor() const { return sim->value("xpdr.OutputCursor"); }
    // As the last event pass or message round left it.
    float64 Timer() const { return sim->element<transponder>("xpdr")->EntryTimer; }

    std::unique_ptr<simtest::simulation> sim;
};

TEST_F(Transponder, ACompleteEntryGoesLiveTenSecondsLater)
{
    // An edit puts the cursor at 4, above the thousands digit. Each typed digit then fills the
    // next digit down.
    Send("TransponderEdit", 1, kControl);
    EXPECT_EQ(Cursor(), 4.0);
    // After the fourth digit the cursor goes to −1 and not 0: the entry is complete.
    const float64 cursors[] = {3, 2, 1, -1};
    const float64 standby[] = {1000, 1200, 1200, 1200};
    int k = 0;
    for (float64 digit : {1.0, 2.0, 0.0, 0.0})
    {
        SCOPED_TRACE(k);
        Send("TransponderDigit", digit, kValue);
        EXPECT_EQ(Cursor(), cursors[k]);
        EXPECT_EQ(Standby(), standby[k]);
        EXPECT_EQ(Active(), 7000.0);
        ++k;
    }
    EXPECT_EQ(sim->value("xpdr.OutputStandby"), 1200.0);
    // The completed code waits 10 s after the last digit: still 7000 at 9.9 s and live by 10.1 s.
    sim->run(9.9);
    EXPECT_EQ(Active(), 7000.0);
    sim->run(0.2);
    EXPECT_EQ(Active(), 1200.0);
    EXPECT_EQ(Standby(), 1200.0);
    EXPECT_EQ(Cursor(), -1.0);
    EXPECT_NEAR(Timer(), transponder::kIdle, 0.2) << "idle, counting down from 10000";
}

TEST_F(Transponder, AnUnfinishedEntryIsDroppedAtTheTimeOut)
{
    Send("TransponderEdit", 1, kControl);
    Type({1, 2});
    EXPECT_EQ(Standby(), 1200.0);
    EXPECT_EQ(Cursor(), 2.0);
    // With only two digits typed, the 10 s time-out throws the entry away, and standby returns to
    // 7000, the active code.
    sim->run(9.9);
    EXPECT_EQ(Standby(), 1200.0);
    sim->run(0.2);
    EXPECT_EQ(Standby(), 7000.0);
    EXPECT_EQ(Active(), 7000.0);
    EXPECT_EQ(Cursor(), -1.0);
}

// Typing without an edit first starts at the thousands digit; a typed 8 or 9 stays as entered.
TEST_F(Transponder, TypedDigitsGoWhereTheCursorPoints)
{
    Type({9});
    EXPECT_EQ(Standby(), 9000.0);
    EXPECT_EQ(Cursor(), 3.0);
    Type({3, 8, 5});
    EXPECT_EQ(Standby(), 9385.0);
    EXPECT_EQ(Cursor(), -1.0);
    // The wrap rule of stepping applies to such a digit: 9 down is 8, above 7, so 0.
    sim->call("xpdr.Step", -1000);
    EXPECT_EQ(Standby(), 385.0);
}

TEST_F(Transponder, TheCursorMovesWithinItsRange)
{
    Send("TransponderEdit", 1, kControl);
    const struct
    {
        float64 v;
        float64 cursor;
    } moves[] = {{1, 3}, {1, 2}, {1, 1}, {1, 0}, {1, -1}, {1, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 4}};
    for (const auto& m : moves)
    {
        Send("TransponderCursor", m.v, kStep);
        EXPECT_EQ(Cursor(), m.cursor);
        // Every cursor move restarts the 10 s entry time-out.
        EXPECT_NEAR(Timer(), 10.0, 0.01);
    }
    // Without "step" the record does nothing.
    Send("TransponderCursor", 1, kValue);
    // After the moves above the cursor is at 4. A value record leaves it there.
    EXPECT_EQ(Cursor(), 4.0);
}

TEST_F(Transponder, StepPicksTheDigitByTheSizeOfItsArgument)
{
    const struct
    {
        float64 code;
        float64 v;
        float64 stepped;
    } cases[] = {
        {7000, 1000, 0},   {0, -1, 7},        {7000, 50, 7010},  {7000, 0.5, 7007},   {1234, -100, 1134},
        {1777, 10, 1707},  {1234, 901, 2234}, {1234, 900, 1334}, {1234, 91, 1334},    {1234, 90, 1244},
        {1234, 9.5, 1244}, {1234, 9, 1235},   {1234, -9, 1233},  {1234, 0.6, 1235},   {7777, 1, 7770},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " step " + std::to_string(c.v));
        sim->set("xpdr.Standby", c.code);
        sim->call("xpdr.Step", c.v);
        EXPECT_EQ(Standby(), c.stepped);
        // Each step through the action restarts the timer at exactly 10 s.
        EXPECT_EQ(Timer(), 10.0);
    }
}

TEST_F(Transponder, ADirectCodeGoesLiveAfterOneSecondAndActivateAtOnce)
{
    Send("TransponderCode", 2000, kValue);
    EXPECT_EQ(Standby(), 2000.0);
    // A whole code is given only a 1 s delay, unlike the 10 s of a typed entry.
    EXPECT_NEAR(Timer(), 1.0, 0.01);
    sim->run(0.9);
    EXPECT_EQ(Active(), 7000.0);
    sim->run(0.2);
    EXPECT_EQ(Active(), 2000.0);
    // "step" on the code steps like the action.
    Send("TransponderCode", 1000, kStep);
    // A step record on the code reuses the digit rule: 1000 steps the thousands digit of 2000 up
    // to 3000.
    EXPECT_EQ(Standby(), 3000.0);
    // Activate copies standby to active at once, without waiting for the timer.
    sim->call("xpdr.Activate", 0);
    EXPECT_EQ(Active(), 3000.0);
    // Stepping a digit through the message starts at the thousands digit.
    Send("TransponderDigit", 1, kStep);
    EXPECT_EQ(Standby(), 4000.0);
    EXPECT_EQ(Cursor(), 3.0);
}

// The harness's aircraft moved to a place on the sphere.
TEST_F(Transponder, TheVfrCodeOfTheRegion)
{
    const struct
    {
        const char* place;
        float64 latitude, longitude;  // degrees
        float64 code;
    } cases[] = {
        {"40 N 100 W", 40, -100, 1200},
        {"40 N 10 E", 40, 10, 7000},
        {"10 N 100 W", 10, -100, 7000},
        {"40 S 100 W", -40, -100, 7000},
        {"50 N 61 W", 50, -61, 1200},
        {"50 N 59 W", 50, -59, 7000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        // Each case reloads, so codes and timer start from the defaults for every place.
        Load("");
        const float64 phi = c.latitude * kDegree;
        const float64 lambda = c.longitude * kDegree;
        // The sphere point for each place: z toward the north pole and x toward longitude 0 on the
        // equator, at radius radio_test::R.
        const zvvector3d p{radio_test::R * std::cos(phi) * std::cos(lambda),
                           radio_test::R * std::cos(phi) * std::sin(lambda), radio_test::R * std::sin(phi)};
        sim->world().PlaceAt(p, {0, 0, 1}, 0.0);
        Send("TransponderEdit", 1, kControl);
        Send("TransponderVFR", 1, kControl);
        EXPECT_EQ(Standby(), c.code);
        EXPECT_EQ(Cursor(), -1.0);
        // The VFR code takes the 1 s delay of a direct code, so it is live by 1.1 s.
        sim->run(1.1);
        EXPECT_EQ(Active(), c.code);
    }
}

TEST_F(Transponder, RecordsAreIgnoredWhileUnpoweredButTheActionsWork)
{
    // At 0.5 on the enable input, the records below are ignored: no entry starts and no code
    // changes.
    sim->set("power.Value", 0.5);
    Send("TransponderEdit", 1, kControl);
    Type({1, 2, 3, 4});
    Send("TransponderCode", 4321, kValue);
    Send("TransponderVFR", 1, kControl);
    EXPECT_EQ(Standby(), 7000.0);
    EXPECT_EQ(Cursor(), -1.0);
    EXPECT_NEAR(Timer(), transponder::kIdle, 0.1) << "idle, counting down from 10000";
    // The Step and Activate actions still work while records are being ignored.
    sim->call("xpdr.Step", 100);
    EXPECT_EQ(Standby(), 7100.0);
    sim->call("xpdr.Activate", 0);
    EXPECT_EQ(Active(), 7100.0);
    // A sender's records are skipped even while powered.
    sim->set("power.Value", 1.0);
    // The kFromElement flag makes a record be skipped even with full power.
    Send("TransponderCode", 4321, kValue | record::kFromElement);
    EXPECT_EQ(Standby(), 7100.0);
}

// A code that is not a number has no digits; an edit starts over from 0000.
TEST_F(Transponder, ACodeThatIsNotANumberIsEditedFromZero)
{
    Send("TransponderCode", std::nan(""), kValue);
    EXPECT_TRUE(std::isnan(Standby()));
    // With no digits to step, the NaN code is taken as 0000, so stepping the units digit gives 1.
    sim->call("xpdr.Step", 1);
    EXPECT_EQ(Standby(), 1.0);
    // 1e300 is also not a four-digit code, so typing 4 starts over from 0000 and gives 4000.
    Send("TransponderCode", 1e300, kValue);
    Type({4});
    EXPECT_EQ(Standby(), 4000.0);
}

TEST_F(Transponder, CodesFromTheFileGoLiveAtTheFirstStep)
{
    // The file's standby of 2000 goes live in Load's first step, when the timer (starting at 0)
    // has already run out.
    Load(Line("float64", "Active", "1000") + Line("float64", "Standby", "2000"));
    EXPECT_EQ(Active(), 2000.0);
}

// ---- stopwatch ----

TEST(Stopwatch, OneButtonStartsStopsAndClears)
{
    simtest::simulation sim(Block("stopwatch", "watch"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    EXPECT_EQ(sim.value("watch.Output"), 0.0);
    // One button cycles: start when stopped at 0, stop when running, clear when stopped with time
    // shown.
    sim.call("watch.Trigger", 0);  // start
    EXPECT_EQ(sim.value("watch.OutputRunning"), 1.0);
    sim.run(2.0);
    EXPECT_NEAR(sim.value("watch.Output"), 2.0, 1e-9);
    // Discrete state 0 follows the running flag: 1 while running, 0 once stopped.
    EXPECT_EQ(sim.discrete("watch", 0), 1.0);
    sim.call("watch.Trigger", 0);  // stop
    EXPECT_EQ(sim.value("watch.OutputRunning"), 0.0);
    sim.run(1.0);
    EXPECT_NEAR(sim.value("watch.Output"), 2.0, 1e-9);
    EXPECT_EQ(sim.discrete("watch", 0), 0.0);
    sim.call("watch.Trigger", 0);  // clear
    EXPECT_EQ(sim.value("watch.Output"), 0.0);
    EXPECT_EQ(sim.value("watch.OutputRunning"), 0.0);
    sim.run(1.0);
    EXPECT_EQ(sim.value("watch.Output"), 0.0);
    sim.call("watch.Trigger", 0);  // a stopped watch at 0 starts
    sim.run(0.5);
    EXPECT_NEAR(sim.value("watch.Output"), 0.5, 1e-9);
    // Reset both zeroes and stops, so the next half second adds nothing.
    sim.call("watch.Reset", 0);
    EXPECT_EQ(sim.value("watch.Output"), 0.0);
    EXPECT_EQ(sim.value("watch.OutputRunning"), 0.0);
    sim.run(0.5);
    EXPECT_EQ(sim.value("watch.Output"), 0.0);
}

TEST(Stopwatch, RunningFromTheFileAndThroughTheDiscreteState)
{
    // Running set in the file starts the count at load, with no trigger.
    simtest::simulation sim(Block("stopwatch", "watch", Line("bool", "Running", "true")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    EXPECT_NEAR(sim.value("watch.Output"), 1.0, 1e-9);
    stopwatch* watch = sim.element<stopwatch>("watch");
    const float64 stopped = 0.4;
    // The discrete state sets Running: 0.4 gives false and 0.6 gives true.
    watch->SetDiscreteState(&stopped);
    EXPECT_FALSE(watch->Running);
    const float64 running = 0.6;
    watch->SetDiscreteState(&running);
    EXPECT_TRUE(watch->Running);
}

// ---- autotuning ----

// Every push lands in a variable; "tuned" starts at 5 so that a push of 0 would show.
std::string Tuning()
{
    std::string text;
    std::string links;
    // Each event gets its own variable starting at 5, and its EventSet link points to that
    // variable's Set.
    for (const char* event : {"ILS", "NAV1", "NAV2", "ADF1", "ADF2", "ILSCourse", "NAV1Course", "NAV2Course"})
    {
        text += Block("variable", std::string("tuned_") + event, Line("float64", "Value", "5"));
        links += Line("zvsetoutput<double>", std::string("EventSet") + event, std::string("tuned_") + event + ".Set");
    }
    return text + Block("autotuning", "tuning", links);
}

struct proposal_set
{
    // Field order matches the initialiser in Call, so the values map field by field.
    float64 nav1, nav1_course, nav2, nav2_course, adf1, adf2, ils, ils_course;
};

class Autotuning : public radio_test::navaid_world
{
protected:
    void Propose(const proposal_set& p)
    {
        // The proposals are written into the navigation object's tune fields, where the autotuning
        // block reads them.
        navigation->tune_nav1_frequency = p.nav1;
        navigation->tune_nav1_course = p.nav1_course;
        navigation->tune_nav2_frequency = p.nav2;
        navigation->tune_nav2_course = p.nav2_course;
        navigation->tune_adf1_frequency = p.adf1;
        navigation->tune_adf2_frequency = p.adf2;
        navigation->tune_ils_frequency = p.ils;
        navigation->tune_ils_course = p.ils_course;
    }
    static proposal_set Call(int n)
    {
        const float64 k = float64(n);
        // Every value is offset by n, so a pushed value shows which call supplied it. For example
        // Call(11) gives an ADF1 proposal of 300011 Hz.
        return {108e6 + k, 0.01 * k, 109e6 + k, 0.02 * k, 300e3 + k, 400e3 + k, 110e6 + k, 0.03 * k};
    }
};

// Call n offers its own proposals: what arrives shows which call took over which group.
TEST_F(Autotuning, EachGroupIsOfferedOnceInA33CallCycle)
{
    simtest::simulation& s = Load(Tuning());
    proposal_set last_nav{}, last_adf{}, last_ils{};
    for (int n = 1; n <= 80; ++n)
    {
        SCOPED_TRACE(n);
        Propose(Call(n));
        s.step();
        // In each 33-step cycle, step 1 takes the NAV group (both frequencies and courses), step
        // 11 the ADF pair and step 21 the ILS pair. Step 34 takes NAV from Call(34).
        const int counter = (n - 1) % 33;
        if (counter == 0)
            last_nav = Call(n);
        if (counter == 10)
            last_adf = Call(n);
        if (counter == 20)
            last_ils = Call(n);
        // Before its first offer each variable still holds its starting 5 and each output 0.
        const bool nav = n >= 1, adf = n >= 11, ils = n >= 21;
        EXPECT_EQ(s.value("tuned_NAV1.Value"), nav ? last_nav.nav1 : 5.0);
        EXPECT_EQ(s.value("tuned_NAV1Course.Value"), nav ? last_nav.nav1_course : 5.0);
        EXPECT_EQ(s.value("tuned_NAV2.Value"), nav ? last_nav.nav2 : 5.0);
        EXPECT_EQ(s.value("tuned_NAV2Course.Value"), nav ? last_nav.nav2_course : 5.0);
        EXPECT_EQ(s.value("tuned_ADF1.Value"), adf ? last_adf.adf1 : 5.0);
        EXPECT_EQ(s.value("tuned_ADF2.Value"), adf ? last_adf.adf2 : 5.0);
        EXPECT_EQ(s.value("tuned_ILS.Value"), ils ? last_ils.ils : 5.0);
        EXPECT_EQ(s.value("tuned_ILSCourse.Value"), ils ? last_ils.ils_course : 5.0);
        EXPECT_EQ(s.value("tuning.OutputNAV1"), nav ? last_nav.nav1 : 0.0);
        EXPECT_EQ(s.value("tuning.OutputNAV2Course"), nav ? last_nav.nav2_course : 0.0);
        EXPECT_EQ(s.value("tuning.OutputADF2"), adf ? last_adf.adf2 : 0.0);
        EXPECT_EQ(s.value("tuning.OutputILSCourse"), ils ? last_ils.ils_course : 0.0);
        // Stops at the first failing step so one broken offer does not repeat across all 80 steps.
        if (HasFailure())
            break;
    }
}

TEST_F(Autotuning, ProposalsOfOneOrLessPushNothing)
{
    for (const float64 none : {0.0, 1.0, -5.0})
    {
        SCOPED_TRACE(none);
        // Only frequencies take the "none" value. The 0.5 courses are not pushed either, because
        // no frequency is there to carry them.
        Propose({none, 0.5, none, 0.5, none, none, none, 0.5});
        simtest::simulation& s = Load(Tuning());
        // Seventy steps cover two full 33-step cycles.
        s.step(70);
        for (const char* event : {"ILS", "NAV1", "NAV2", "ADF1", "ADF2", "ILSCourse", "NAV1Course", "NAV2Course"})
        {
            EXPECT_EQ(s.value(std::string("tuned_") + event + ".Value"), 5.0) << event;
            EXPECT_EQ(s.value(std::string("tuning.Output") + event), 0.0) << event;
        }
        // Drops this case's simulation before the next proposal and reload.
        sim.reset();
    }
}

// One radio of a pair proposed: only its frequency and course are taken over.
TEST_F(Autotuning, OneRadioOfAPair)
{
    // NAV1 and ADF1 have no frequency, so only NAV2 with its course and ADF2 are pushed.
    Propose({0, 0.3, 113.1e6, 0.4, 0, 350e3, 0, 0});
    simtest::simulation& s = Load(Tuning());
    // Eleven steps reach the ADF offer at step 11, after the NAV offer at step 1.
    s.step(11);
    EXPECT_EQ(s.value("tuned_NAV1.Value"), 5.0);
    EXPECT_EQ(s.value("tuned_NAV1Course.Value"), 5.0);
    EXPECT_EQ(s.value("tuned_NAV2.Value"), 113.1e6);
    EXPECT_EQ(s.value("tuned_NAV2Course.Value"), 0.4);
    EXPECT_EQ(s.value("tuned_ADF1.Value"), 5.0);
    EXPECT_EQ(s.value("tuned_ADF2.Value"), 350e3);
    EXPECT_EQ(s.value("tuning.OutputNAV1Course"), 0.0);
}

TEST(AutotuningWithoutNavigation, DoesNothing)
{
    // A plain simulation without the navaid world has no navigation object to read proposals from.
    simtest::simulation sim(Tuning());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step(40);
    EXPECT_EQ(sim.value("tuned_NAV1.Value"), 5.0);
    EXPECT_EQ(sim.value("tuning.OutputNAV1"), 0.0);
    EXPECT_EQ(sim.value("tuning.OutputILS"), 0.0);
}

// A proposal pushed into a radio pair's standby value; unlinked pushes go nowhere.
TEST_F(Autotuning, PushesIntoARadioPairsStandby)
{
    Propose({110.3e6, 1.0, 0, 0, 0, 0, 0, 0});
    simtest::simulation& s = Load(
        Block("input_pair", "nav1_radio",
              Line("string8", "Input", "nav1_tune") + Line("vector2_float64", "Range", "108000000 117950000") +
                  Line("uint32", "Positions", "200") + Line("float64", "Active", "108000000") +
                  Line("float64", "Standby", "108000000")) +
        Block("autotuning", "tuning", Line("zvsetoutput<double>", "EventSetNAV1", "nav1_radio.SetStandby")));
    s.step();
    EXPECT_EQ(s.value("nav1_radio.OutputStandby"), 110.3e6);
    // The push reaches only standby, and the active frequency keeps 108 MHz.
    EXPECT_EQ(s.value("nav1_radio.Output"), 108e6);
    EXPECT_EQ(s.value("tuning.OutputNAV1Course"), 1.0);
}

// ---- the samples ----

// The trainer's transponder head: its push starts an entry, its knob steps the digit under the
// cursor, its step moves the cursor, its press asks for the VFR code of the region.
TEST(TransponderHead, TheTrainersHeadDrivesItsTransponder)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    simtest::simulation& sim = *trainer;
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    // The head's push starts an entry, putting the cursor at 4.
    sim.send_control("transponder_head", "OnPush");
    sim.step();
    EXPECT_EQ(sim.value("transponder.OutputCursor"), 4.0);
    sim.send_control("transponder_head", "OnRotate");
    sim.step();
    EXPECT_EQ(sim.value("transponder.OutputCursor"), 3.0);
    EXPECT_EQ(sim.value("transponder.OutputStandby"), 0.0) << "thousands 7 up wraps to 0";
    sim.send_control("transponder_head", "OnStep");
    sim.step();
    EXPECT_EQ(sim.value("transponder.OutputCursor"), 2.0);
    sim.send_control("transponder_head", "OnRotate");
    sim.step();
    EXPECT_EQ(sim.value("transponder.OutputStandby"), 100.0);
    // Over North America the VFR code goes live a second later.
    const float64 phi = 40 * kDegree, lambda = -100 * kDegree;
    sim.world().PlaceAt({radio_test::R * std::cos(phi) * std::cos(lambda),
                         radio_test::R * std::cos(phi) * std::sin(lambda), radio_test::R * std::sin(phi)},
                        {0, 0, 1}, 0.0);
    // The head's press asks for the VFR code of the place just set.
    sim.send_control("transponder_head", "OnPress");
    sim.step();
    EXPECT_EQ(sim.value("transponder.OutputStandby"), 1200.0);
    EXPECT_EQ(sim.value("transponder.OutputActive"), 7000.0);
    sim.run(1.1);
    EXPECT_EQ(sim.value("transponder.OutputActive"), 1200.0);
    // The stopwatch beside it.
    sim.call("stopwatch.Trigger", 0);
    sim.run(1.0);
    EXPECT_NEAR(sim.value("stopwatch.Output"), 1.0, 1e-9);
}

// The airliner's auto-tuning fills both navigation radios' standby values and courses; swapped
// in, the first receiver picks up the proposed VOR.
TEST_F(Autotuning, TheAirlinersRadiosTakeTheProposals)
{
    // A VOR on the first proposed frequency, so the receiver can pick it up once that frequency is
    // active.
    navigation->GetVORs().Append(radio_test::Vor("VRB", 113.1e6));
    Propose({113.1e6, 0.5, 112.3e6, 1.5, 0, 0, 0, 0});
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 1.0;
    simtest::simulation& s = LoadSample("airliner", settings);
    s.step();
    EXPECT_EQ(s.value("nav1_radio.OutputStandby"), 113.1e6);
    EXPECT_EQ(s.value("nav2_radio.OutputStandby"), 112.3e6);
    EXPECT_EQ(s.value("nav1_course.Value"), 0.5);
    EXPECT_EQ(s.value("nav2_course.Value"), 1.5);
    // Strength is 0 while the proposal sits only in standby.
    EXPECT_EQ(s.value("nav1_receiver.OutputStrength"), 0.0);
    // The swap record brings standby into active, and two steps later the receiver reports the VOR
    // and its identifier.
    s.send_record("nav1_swap", record::kFromControl, 1.0, 0, 0);
    s.step(2);
    EXPECT_EQ(s.value("nav1_radio.Output"), 113.1e6);
    EXPECT_EQ(s.value("nav1_receiver.OutputStrength"), 1.0);
    EXPECT_EQ(s.text("nav1_receiver.OutputIdentifier"), "VRB");
}
}  // namespace radio_equipment_test
