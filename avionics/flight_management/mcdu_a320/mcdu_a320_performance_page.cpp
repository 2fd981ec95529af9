#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

#include <iterator>

namespace
{
using key_result = control_display_key_result;
namespace units = mcdu_a320_units;

// Prefixes the mark to APPR PHASE: the arrow in the ACTIVATE state and '*' in the CONFIRM state,
// giving "*APPR PHASE".
zvstring ApproachPhasePrompt(char16_t mark)
{
    zvstring text(mark);
    text += zvstring("APPR PHASE");
    return text;
}

using page = mcdu_a320_performance_page;
using enroute_page = mcdu_a320_performance_enroute_page;

constexpr control_display_text_row kPreviousPhaseRows[] = {
    {11, 0, false, page::kStyleLabel, " PREV"},
    {12, 0, false, page::kStylePrompt, "<PHASE"},
};
constexpr control_display_text_row kNextPhaseRows[] = {
    {11, 24, true, page::kStyleLabel, "NEXT "},
    {12, 24, true, page::kStylePrompt, "PHASE>"},
};

// Lines 1 to 6 of every enroute page, drawn each in its place among the common items.
constexpr control_display_text_row kActModeRow = {1, 0, false, page::kStyleLabel, "ACT MODE"};
constexpr control_display_text_row kEfobRow = {1, 15, false, page::kStyleLabel, "DEST EFOB"};
constexpr control_display_text_row kCostIndexRow = {3, 0, false, page::kStyleLabel, " CI                     "};
constexpr control_display_text_row kManagedRow = {5, 0, false, page::kStyleLabel, " MANAGED"};
constexpr control_display_text_row kPreselectRow = {7, 0, false, page::kStyleLabel, " PRESEL                 "};
// In the order of enroute_page::label.
constexpr control_display_text_row kEnrouteLabelRows[] = {
    {4, 11, false, page::kStyleLabel, "PRED TO"},
    {5, 24, true, page::kStyleLabel, "   UTC      DIST"},
    {7, 0, false, page::kStyleLabel, " SELECTED               "},
};
// Ties the table to the enum: one row for each label up to selected, so DrawLabel's index
// int(which) stays inside it. A row added or removed without the enum following stops the build
// here.
static_assert(std::size(kEnrouteLabelRows) == size_t(enroute_page::label::selected) + 1);
}  // namespace

// ---- mcdu_a320_performance_page ----

mcdu_a320_performance_page::mcdu_a320_performance_page(const mcdu_a320_performance_phases& phases_in)
    : phases(phases_in)
{
    // The prompt starts in its ACTIVATE form; RefreshActivationPrompt switches it later.
    control_display_place_text(activate_label, 11, 0, false, kStyleActivateLabel, zvstring(" ACTIVATE"));
    control_display_place_text(activate_prompt, 12, 0, false, kStyleActivatePrompt, ApproachPhasePrompt(kLeftArrow));
}

mcdu_a320_performance_page::~mcdu_a320_performance_page() = default;

// An armed confirmation is dropped on entering the page, so a single press after returning never
// activates the approach phase.
void mcdu_a320_performance_page::OnActivate() { approach_confirm = false; }

bool mcdu_a320_performance_page::PhaseIs(const char* name) const
{
    // An exact text compare with the reported phase: "DES" matches only "DES".
    return InputFlightPhaseFMGC.Get() == zvstring(name);
}

bool mcdu_a320_performance_page::PhaseIsOneOf(std::span<const char* const> names) const
{
    // Reads the phase once for all names; an empty list yields false.
    const zvstring phase = InputFlightPhaseFMGC.Get();
    for (const char* name : names)
        if (phase == zvstring(name))
            return true;
    return false;
}

// ---- entries ----

control_display_key_result mcdu_a320_performance_page::Refused(int32 message)
{
    key_result result;
    result.Message = message;
    return result;
}

control_display_key_result mcdu_a320_performance_page::OpenPage(const char* identifier)
{
    key_result result;
    result.NextPageIdentifier = zvstring(identifier);
    return result;
}

control_display_key_result mcdu_a320_performance_page::Fire(zvsetoutput<float64>& output, float64 value)
{
    // Fires the output first, then reports the entry accepted with the scratchpad to clear.
    output.Set(value);
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

control_display_key_result mcdu_a320_performance_page::IntegerEntry(const zvstring& text, float64 factor)
{
    // The factor is applied only to an accepted parse, so a refusal passes back untouched; factor
    // 1 leaves a typed 30 at 30.
    key_result result = control_display_parse_int(text);
    if (result.ClearScratchpad)
        result.Value *= factor;
    return result;
}

control_display_key_result mcdu_a320_performance_page::StrictIntegerEntry(const zvstring& text, float64 factor)
{
    // The number test drops a leading "+" from what it is given, so it works on a copy and the
    // parse still reads the text as typed.
    zvstring number = text;
    if (!control_display_is_number(number))
        return Refused(key_result::MessageFormatError);
    return IntegerEntry(text, factor);
}

control_display_key_result mcdu_a320_performance_page::StrictDecimalEntry(const zvstring& text, float64 factor)
{
    zvstring number = text;
    if (!control_display_is_number(number))
        return Refused(key_result::MessageFormatError);
    key_result result = control_display_parse_decimal(text);
    if (result.ClearScratchpad)
        result.Value *= factor;
    return result;
}

// Wraps StrictIntegerEntry with a fixed factor as an entry_rule for TwoPartEntry; the lambda
// captures only the factor.
mcdu_a320_performance_page::entry_rule mcdu_a320_performance_page::StrictInteger(float64 factor)
{
    return [factor](const zvstring& text) { return StrictIntegerEntry(text, factor); };
}

mcdu_a320_performance_page::entry_rule mcdu_a320_performance_page::StrictDecimal(float64 factor)
{
    return [factor](const zvstring& text) { return StrictDecimalEntry(text, factor); };
}

control_display_key_result mcdu_a320_performance_page::TwoPartEntry(const zvstring& text, const entry_rule& left_rule,
                                                                     zvsetoutput<float64>& left_output,
                                                                     const entry_rule& right_rule,
                                                                     zvsetoutput<float64>& right_output)
{
    // Splits at the slash and skips an empty side, so "250/" sets only the left output and "/5"
    // only the right.
    const control_display_split parts = control_display_split_slash(text);
    key_result left;
    // Each side is checked before anything fires: if the right side fails after the left passed,
    // neither output is set.
    if (!parts.before.IsEmpty())
    {
        left = left_rule(parts.before);
        if (!left.ClearScratchpad)
            return left;
    }
    key_result right;
    if (!parts.after.IsEmpty())
    {
        right = right_rule(parts.after);
        if (!right.ClearScratchpad)
            return right;
    }
    // Both accepted: only now does anything leave the page.
    if (!parts.before.IsEmpty())
        left_output.Set(left.Value);
    if (!parts.after.IsEmpty())
        right_output.Set(right.Value);
    // Also reached when both sides are empty, which clears the scratchpad and fires nothing.
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

// ---- the prompts of lines 11 and 12 ----

control_display_key_result mcdu_a320_performance_page::NextPhaseKey(const zvstring&)
{
    // phases.next_page names the page this key opens, whatever the current phase.
    return OpenPage(phases.next_page);
}

control_display_key_result mcdu_a320_performance_page::PhaseKey(const zvstring&)
{
    // Outside the own phase the screen offers PREV PHASE, before and after the own phase alike; an
    // activation there would be armed and fired unseen.
    if (!InOwnPhase())
        return OpenPage(phases.previous_page);
    // In the own phase the first press only arms the confirmation and returns an empty result; the
    // second sets EventActivateApproachPhase to 1 and opens the approach performance page.
    if (!approach_confirm)
    {
        approach_confirm = true;
        return {};
    }
    approach_confirm = false;
    EventActivateApproachPhase.Set(1.0);
    return OpenPage(mcdu_a320_page_id::performance_approach);
}

void mcdu_a320_performance_page::RefreshActivationPrompt()
{
    if (approach_confirm)
    {
        activate_label.Value = zvstring(" CONFIRM");
        activate_label.StyleID = kStyleConfirmLabel;
        activate_prompt.Value = ApproachPhasePrompt(u'*');
        activate_prompt.StyleID = kStyleConfirmPrompt;
    }
    else
    {
        activate_label.Value = zvstring(" ACTIVATE");
        activate_label.StyleID = kStyleActivateLabel;
        activate_prompt.Value = ApproachPhasePrompt(kLeftArrow);
        activate_prompt.StyleID = kStyleActivatePrompt;
    }
}

void mcdu_a320_performance_page::DrawPhasePrompt(control_display_screen& screen)
{
    // Uses the same InOwnPhase test as PhaseKey, so the prompt drawn matches what the key does.
    if (InOwnPhase())
        DrawActivationPrompt(screen);
    else
        DrawPreviousPhasePrompt(screen);
}

void mcdu_a320_performance_page::DrawActivationPrompt(control_display_screen& screen)
{
    Draw(screen, activate_label);
    Draw(screen, activate_prompt);
}

void mcdu_a320_performance_page::DrawPreviousPhasePrompt(control_display_screen& screen)
{
    control_display_draw_rows(screen, kPreviousPhaseRows);
}

void mcdu_a320_performance_page::DrawNextPhasePrompt(control_display_screen& screen)
{
    control_display_draw_rows(screen, kNextPhaseRows);
}

// ---- item set-up ----

void mcdu_a320_performance_page::ShowKnots(control_display_field_int& field)
{
    // Fields hold metres per second; Scaling turns them into knots for display, three places.
    field.Scaling = units::kMetresPerSecondToKnots;
    field.Leading = 3;
}

void mcdu_a320_performance_page::ShowNauticalMiles(control_display_field_int& field)
{
    // Metres become nautical miles, three places, right-justified.
    field.Scaling = units::kMetresToNauticalMiles;
    field.Leading = 3;
    field.LeftJustified = false;
}

void mcdu_a320_performance_page::ShowFeet(control_display_field_int& field, bool left_justified)
{
    // Metres become feet in five places; justification is left to the caller.
    field.Scaling = units::kMetresToFeet;
    field.Leading = 5;
    field.LeftJustified = left_justified;
}

void mcdu_a320_performance_page::ShowCharacteristicSpeed(control_display_field_int& field, const char* mark)
{
    // A speed in knots led by a mark in the prompt style, with dashes while unset.
    ShowKnots(field);
    field.LeadingText = zvstring(mark);
    field.StyleIDLeadingText = kStylePrompt;
    field.DashesWhenNotSet = true;
}

void mcdu_a320_performance_page::Show(control_display_field_int& field, float64 value, bool set, bool large)
{
    field.Value = value;
    field.IsSet = set;
    field.IsLarge = large;
}

void mcdu_a320_performance_page::Draw(control_display_screen& screen, display_menu_element& item)
{
    control_display_draw_element(screen, item);
}

// ---- mcdu_a320_performance_enroute_page ----

mcdu_a320_performance_enroute_page::mcdu_a320_performance_enroute_page(
    const mcdu_a320_performance_phases& phases_in, const mcdu_a320_performance_enroute_rules& rules_in)
    : mcdu_a320_performance_page(phases_in), rules(rules_in)
{
    // The keys every enroute page shares; a page with more hands in a table of its own.
    static const line_handlers kKeys = {
        {nullptr, Handler(&enroute_page::CostIndexKey), nullptr, nullptr, nullptr, Handler(&enroute_page::PhaseKey)},
        {nullptr, nullptr, nullptr, nullptr, nullptr, Handler(&enroute_page::NextPhaseKey)},
    };
    // The handler table is static, so this pointer stays valid for every enroute page sharing it.
    // The first array serves the left keys and the second the right, index k for the field on row
    // 2k + 2: the cost index on row 4 is index 1, the phase prompts on row 12 index 5.
    LineHandlers = &kKeys;
    // Its text is set on each refresh to TIME or UTC.
    control_display_place_text(time_label, 1, 10, false, kStyleLabel, zvstring());
    control_display_place_text(act_mode_text, 2, 0, false, kStyleOwnPhase, zvstring());

    control_display_place_field(destination_time, {2, 10, false, kFieldLargeDashes});
    // Fuel as reported, three whole places and one decimal.
    control_display_place_field(destination_efob, {2, 24, true, kFieldLargeDashes});
    destination_efob.Leading = 3;
    destination_efob.Decimals = 1;
    control_display_place_field(cost_index, {4, 0, false, kFieldEditable});
    // Drawn large with dashes when unset and accepts entries; PredictToKey still checks IsEditable
    // before taking one.
    control_display_place_field(predict_to, {4, 24, true, {.large = true, .dashes = true, .editable = true}});

    control_display_place_field(managed_speed, {6, 1, false, kFieldDashes});
    ShowKnots(managed_speed);
    control_display_place_field(managed_time, 6, 10, false);
    control_display_place_field(managed_distance, 6, 24, true);
    ShowNauticalMiles(managed_distance);

    control_display_place_field(selected_speed, 8, 1, false);
    ShowKnots(selected_speed);
    control_display_place_field(selected_time, 8, 10, false);
    control_display_place_field(selected_distance, 8, 24, true);
    ShowNauticalMiles(selected_distance);

    control_display_place_field(preselect, {8, 0, false, kFieldEditable});
    ShowKnots(preselect);
    preselect.LeadingText = zvstring("*");
    preselect.StyleIDLeadingText = preselect.StyleIDSetEditable;  // the star in the small entry style
}

mcdu_a320_performance_enroute_page::~mcdu_a320_performance_enroute_page() = default;

bool mcdu_a320_performance_enroute_page::HasChanged()
{
    // UTC gains a leading space so both texts take four places at column 10.
    time_label.Value = zvstring(PhaseIsOneOf(rules.time_label_phases) ? "TIME" : " UTC");

    const float64 destination = InputDestinationTime.Get();
    destination_time.Value = destination;
    // A destination time of exactly 0 means none; fuel uses -1 for none, so an EFOB of 0.0 still
    // shows.
    destination_time.IsSet = destination != 0.0;
    const float64 efob = InputDestinationEFOB.Get();
    destination_efob.Value = efob;
    destination_efob.IsSet = efob > -0.5;

    const float64 index = InputCostIndex.Get();
    cost_index.Value = index;
    // A cost index of -1 is unset, the value CostIndexKey fires on a clear, while 0 is a valid
    // index; it is large when entered by hand.
    cost_index.IsSet = index > -0.5;
    cost_index.IsLarge = InputCostIndexManual.Get() > 0.5;

    const float64 managed = InputManagedAirspeed.Get();
    managed_speed.Value = managed;
    // A speed of 0 is unset; the managed time and distance treat exactly 0 as unset.
    managed_speed.IsSet = managed > 0.5;
    const float64 managed_seconds = InputManagedTime.Get();
    managed_time.Value = managed_seconds;
    managed_time.IsSet = managed_seconds != 0.0;
    const float64 managed_metres = InputManagedDistance.Get();
    managed_distance.Value = managed_metres;
    managed_distance.IsSet = managed_metres != 0.0;

    const float64 selected = InputSelectedAirspeed.Get();
    selected_speed.Value = selected;
    selected_speed.IsSet = selected > 0.5;

    const float64 preselected = InputPreselectedAirspeed.Get();
    preselect.Value = preselected;
    preselect.IsSet = preselected > 0.5;
    // The preselect shows large whenever set; a clear fires 0, which reads back as unset.
    preselect.IsLarge = preselect.IsSet;

    // Must come before the selected time and distance copy selected_speed.IsLarge below, since it
    // is what sets that flag.
    RefreshActMode();

    const float64 altitude = InputPredictTo.Get();
    predict_to.Value = altitude;
    predict_to.IsSet = altitude > 0.5;
    // A flight level from the transition altitude up, with half a unit of slack: with a transition
    // altitude of 3048 m, 3048 m shows as a flight level and 3047 m in feet.
    predict_to.ShowFlightLevel = altitude > InputTransitionAltitude.Get() - 0.5;

    // A selected distance of 0 is a distance; only the managed one takes 0 for none.
    const float64 selected_seconds = InputSelectedTime.Get();
    selected_time.Value = selected_seconds;
    selected_time.IsSet = selected_seconds != 0.0;
    const float64 selected_metres = InputSelectedDistance.Get();
    selected_distance.Value = selected_metres;
    selected_distance.IsSet = selected_metres > -0.5;
    selected_time.IsLarge = selected_speed.IsLarge;
    selected_distance.IsLarge = selected_speed.IsLarge;

    // The prompt keeps its texts through the earlier phases, where the flag is cleared anyway.
    if (!InEarlierPhase())
        RefreshActivationPrompt();
    return true;
}

void mcdu_a320_performance_enroute_page::RefreshActMode()
{
    if (InEarlierPhase())
    {
        // Before the own phase the managed speed is what will fly; the large flags stay as they were.
        act_mode_text.Value = zvstring("MANAGED");
        // An armed confirmation is also dropped, since the activation prompt is not drawn before
        // the own phase.
        approach_confirm = false;
        return;
    }
    // Expedite takes precedence over managed; with neither, the mode is selected.
    act_mode mode = act_mode::selected;
    if (ExpediteActive())
        mode = act_mode::expedite;
    else if (InputManagedModeActive.Get() > 0.5)
        mode = act_mode::managed;
    // Indexed by int(mode), so the order of the texts must follow act_mode's enumerators.
    static constexpr const char* kModeTexts[] = {"MANAGED", "SELECTED", "EXPED"};
    act_mode_text.Value = zvstring(kModeTexts[int(mode)]);
    // At most one group is large: managed speed, time and distance in managed mode, the selected
    // speed in selected mode, and neither in expedite.
    managed_speed.IsLarge = mode == act_mode::managed;
    managed_time.IsLarge = managed_speed.IsLarge;
    managed_distance.IsLarge = managed_speed.IsLarge;
    selected_speed.IsLarge = mode == act_mode::selected;
    ApplyActMode(mode);
}

control_display_key_result mcdu_a320_performance_enroute_page::CostIndexKey(const zvstring& scratchpad)
{
    // Before the own phase the key is refused unless rules.cost_index_before_own_phase allows it.
    if (!rules.cost_index_before_own_phase && InEarlierPhase())
        return Refused(key_result::MessageNotAllowed);
    // A clear fires -1, which HasChanged reads as no cost index.
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetCostIndex, -1.0);
    const key_result entry = IntegerEntry(scratchpad, 1.0);
    return entry.ClearScratchpad ? Fire(EventSetCostIndex, entry.Value) : entry;
}

control_display_key_result mcdu_a320_performance_enroute_page::PreselectKey(const zvstring& scratchpad)
{
    // Once the phase has begun its own speed is flown: nothing to preselect.
    if (InOwnPhase())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventPreselectAirspeed, 0.0);
    // Typed knots become metres per second: 250 gives 250 × kKnotsToMetresPerSecond, about 128.6.
    const key_result entry = IntegerEntry(scratchpad, units::kKnotsToMetresPerSecond);
    return entry.ClearScratchpad ? Fire(EventPreselectAirspeed, entry.Value) : entry;
}

control_display_key_result mcdu_a320_performance_enroute_page::PredictToKey(const zvstring& scratchpad)
{
    // An empty scratchpad does nothing, and is tested before IsEditable, so pressing the key with
    // nothing typed never shows NOT ALLOWED.
    if (scratchpad.IsEmpty())
        return {};
    if (!predict_to.IsEditable)
        return Refused(key_result::MessageNotAllowed);
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetPredictToAltitude, 0.0);
    // Only a number is taken, and feet become metres: 10000 gives 3048.
    const key_result entry = StrictIntegerEntry(scratchpad, units::kFeetToMetres);
    return entry.ClearScratchpad ? Fire(EventSetPredictToAltitude, entry.Value) : entry;
}

void mcdu_a320_performance_enroute_page::DrawCommonItems(control_display_screen& screen)
{
    control_display_draw_row(screen, kActModeRow);
    Draw(screen, act_mode_text);
    Draw(screen, time_label);
    Draw(screen, destination_time);
    control_display_draw_row(screen, kEfobRow);
    Draw(screen, destination_efob);
    control_display_draw_row(screen, kCostIndexRow);
    Draw(screen, cost_index);
    control_display_draw_row(screen, kManagedRow);
    Draw(screen, managed_speed);
}

void mcdu_a320_performance_enroute_page::DrawLabel(control_display_screen& screen, label which)
{
    // Indexes kEnrouteLabelRows directly; the static_assert above keeps every label in range.
    control_display_draw_row(screen, kEnrouteLabelRows[int(which)]);
}

void mcdu_a320_performance_enroute_page::DrawPreselect(control_display_screen& screen)
{
    // The PRESEL label on row 7, then the starred preselect field on row 8.
    control_display_draw_row(screen, kPreselectRow);
    Draw(screen, preselect);
}
