/*
 * Registers and builds the GO AROUND page on the speeds page it shares with PERF APPR, with the
 * speeds ending before column 13. GA is its own phase, PRE to APPR come before it, the approach
 * page is behind it, and no page lies ahead. HasChanged sets the title style, locks the three
 * go-around altitudes while in GA, refreshes the speeds, altitudes and activation prompt, and
 * always reports a change. DrawContents draws the labels, speeds and altitudes, then PREV PHASE
 * before the go-around or the activation prompt otherwise. GoAroundPhaseKey either opens the
 * approach page or, over two presses, fires the approach activation, with approach_confirm
 * carrying the armed state between presses.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_go_around.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;
using key_result = control_display_key_result;

// Before the go-around the page offers PREV PHASE, back to the approach page; in the go-around and
// in any phase it cannot name, the approach activation. No NEXT PHASE.
constexpr const char* kEarlierPhases[] = {"PRE", "TO", "CLB", "CRZ", "DES", "APPR"};
// The empty string leaves the page with no next page.
constexpr mcdu_a320_performance_phases kPhases = {"GA", kEarlierPhases, page_id::performance_approach, ""};

// Every property is registered here directly, with none of the en-route helpers; the three speeds
// come from the shared speeds page.
void RegisterGoAround(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_goaround;
    using number = zvgetinput<float64>;
    using event = zvsetoutput<float64>;
    zvproperties<page>(type)
        .Variable<zvgetinput<zvstring>>("InputFlightPhaseFMGC", &page::InputFlightPhaseFMGC)
        .Variable<event>("EventActivateApproachPhase", &page::EventActivateApproachPhase)
        .Variable<number>("InputVFlapRetraction", &page::InputVFlapRetraction)
        .Variable<number>("InputVSlatRetraction", &page::InputVSlatRetraction)
        .Variable<number>("InputVClean", &page::InputVClean)
        .Variable("InputThrustReductionAltitude", &page::InputThrustReductionAltitude)
        .Variable("InputAccelerationAltitude", &page::InputAccelerationAltitude)
        .Variable("InputEngineOutAccelerationAltitude", &page::InputEngineOutAccelerationAltitude)
        .Variable("InputThrustReductionAltitudeManual", &page::InputThrustReductionAltitudeManual)
        .Variable("InputAccelerationAltitudeManual", &page::InputAccelerationAltitudeManual)
        .Variable("InputEngineOutAccelerationAltitudeManual", &page::InputEngineOutAccelerationAltitudeManual)
        .Variable("EventSetThrustReductionAltitude", &page::EventSetThrustReductionAltitude)
        .Variable("EventSetAccelerationAltitude", &page::EventSetAccelerationAltitude)
        .Variable("EventSetEngineOutAccelerationAltitude", &page::EventSetEngineOutAccelerationAltitude)
        .Variable("EventResetThrustReductionAltitude", &page::EventResetThrustReductionAltitude)
        .Variable("EventResetAccelerationAltitude", &page::EventResetAccelerationAltitude)
        .Variable("EventResetEngineOutAccelerationAltitude", &page::EventResetEngineOutAccelerationAltitude);
}

using perf = mcdu_a320_performance_page;
// The speed labels sit on rows 1, 3 and 5 at column 5; the altitude label on row 9 heads the three
// fields placed on row 10.
constexpr control_display_text_row kLabelRows[] = {
    {1, 5, false, perf::kStyleLabel, "FLP RETR"},
    {3, 5, false, perf::kStyleLabel, "SLT RETR"},
    {5, 5, false, perf::kStyleLabel, "   CLEAN"},
    {9, 0, false, perf::kStyleLabel, "THR RED/ACC  ENG OUT ACC"},
};
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_performance_goaround, control_display_page, RegisterGoAround)

mcdu_a320_page_performance_goaround::mcdu_a320_page_performance_goaround()
    : mcdu_a320_performance_speeds_page(kPhases, 13)
{
    Identifier = zvstring(page_id::performance_goaround);
    HeaderText = zvstring("         GO AROUND      ");
    using page = mcdu_a320_page_performance_goaround;
    // L5 takes thrust reduction and acceleration together, L6 the phase key and R5 the engine-out
    // acceleration; the right-hand L6 slot has no NEXT PHASE.
    static const line_handlers kKeys = {
        {nullptr, nullptr, nullptr, nullptr, Handler(&page::ThrustReductionKey), Handler(&page::GoAroundPhaseKey)},
        {nullptr, nullptr, nullptr, nullptr, Handler(&page::EngineOutAccelerationKey), nullptr},
    };
    LineHandlers = &kKeys;

    control_display_place_field(thrust_reduction, {10, 0, false, kFieldEditableDashes});
    ShowFeet(thrust_reduction, false);
    control_display_place_field(acceleration, {10, 11, true, kFieldEditableDashes});
    ShowFeet(acceleration, true);
    // Thrust reduction and acceleration share the left half of row 10 under the "THR RED/ACC"
    // label and are entered as one two-part entry.
    acceleration.SlashPosition = 1;
    control_display_place_field(engine_out_acceleration, {10, 24, true, kFieldEditableDashes});
    ShowFeet(engine_out_acceleration, false);
}

mcdu_a320_page_performance_goaround::~mcdu_a320_page_performance_goaround() = default;

bool mcdu_a320_page_performance_goaround::HasChanged()
{
    // The refresh runs before this update's title is drawn: the style shows at once.
    HeaderStyle = TitleStyle();
    // Flown now, the go-around altitudes are no longer changed here.
    const bool editable = !InOwnPhase();
    // All three altitudes lose editability together; their keys refuse on their own as well.
    thrust_reduction.IsEditable = editable;
    acceleration.IsEditable = editable;
    engine_out_acceleration.IsEditable = editable;

    // Brings the flap retraction, slat retraction and clean speeds up to date through the shared
    // speeds page.
    RefreshSpeeds();
    // The unlinked -1000 of the first two is none; the engine-out altitude needs a real one.
    const float64 reduction = InputThrustReductionAltitude.Get();
    Show(thrust_reduction, reduction, reduction > kNoAltitude, InputThrustReductionAltitudeManual.Get() > 0.5);
    const float64 accelerate = InputAccelerationAltitude.Get();
    Show(acceleration, accelerate, accelerate > kNoAltitude, InputAccelerationAltitudeManual.Get() > 0.5);
    const float64 engine_out = InputEngineOutAccelerationAltitude.Get();
    // Each field takes its value, whether it is set and whether it was entered by hand; an
    // engine-out altitude of 0 stays unset.
    Show(engine_out_acceleration, engine_out, engine_out > 0.5, InputEngineOutAccelerationAltitudeManual.Get() > 0.5);

    // Refreshed last, after the altitudes.
    RefreshActivationPrompt();
    return true;
}

void mcdu_a320_page_performance_goaround::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kLabelRows);
    DrawSpeeds(screen);
    Draw(screen, thrust_reduction);
    Draw(screen, acceleration);
    Draw(screen, engine_out_acceleration);
    // In GA, and in any phase not listed in kEarlierPhases, the activation prompt takes the place
    // of PREV PHASE.
    if (InEarlierPhase())
        DrawPreviousPhasePrompt(screen);
    else
        DrawActivationPrompt(screen);
}

control_display_key_result mcdu_a320_page_performance_goaround::ThrustReductionKey(const zvstring& scratchpad)
{
    // An empty scratchpad does nothing and gives no message, even in GA.
    if (scratchpad.IsEmpty())
        return {};
    if (InOwnPhase())
        return Refused(key_result::MessageNotAllowed);
    // A clear entry resets both altitudes; the result of the second reset is what the key returns.
    if (control_display_is_clear_entry(scratchpad))
    {
        EventResetThrustReductionAltitude.Set(0.0);
        return Fire(EventResetAccelerationAltitude, 0.0);
    }
    // The same feet-to-metres rule serves both halves, as in "1500/3000".
    const entry_rule feet = StrictInteger(units::kFeetToMetres);
    return TwoPartEntry(scratchpad, feet, EventSetThrustReductionAltitude, feet, EventSetAccelerationAltitude);
}

control_display_key_result mcdu_a320_page_performance_goaround::EngineOutAccelerationKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (InOwnPhase())
        return Refused(key_result::MessageNotAllowed);
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetEngineOutAccelerationAltitude, 0.0);
    // A single whole number of feet converted to metres; a failed entry goes back unchanged.
    const key_result entry = StrictIntegerEntry(scratchpad, units::kFeetToMetres);
    return entry.ClearScratchpad ? Fire(EventSetEngineOutAccelerationAltitude, entry.Value) : entry;
}

control_display_key_result mcdu_a320_page_performance_goaround::GoAroundPhaseKey(const zvstring&)
{
    // Before the go-around the key opens the previous page, which kPhases makes the approach page.
    if (InEarlierPhase())
        return OpenPage(phases.previous_page);
    // From the go-around on: the first press arms, the second activates the approach phase.
    if (!approach_confirm)
    {
        approach_confirm = true;
        return {};
    }
    approach_confirm = false;
    // The activation fires before the approach page is opened, and the armed state is cleared
    // first, so a third press arms again.
    EventActivateApproachPhase.Set(1.0);
    return OpenPage(page_id::performance_approach);
}
