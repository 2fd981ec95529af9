#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

namespace
{
using key_result = control_display_key_result;
namespace units = mcdu_a320_units;

zvstring ApproachPhasePrompt(char16_t mark)
{
    zvstring text(mark);
    text += zvstring("APPR PHASE");
    return text;
}
}  // namespace

// ---- mcdu_a320_performance_page ----

mcdu_a320_performance_page::mcdu_a320_performance_page(const mcdu_a320_performance_phases& phases_in)
    : phases(phases_in)
{
    control_display_place_text(activate_label, 11, 0, false, kStyleActivateLabel, zvstring(" ACTIVATE"));
    control_display_place_text(activate_prompt, 12, 0, false, kStyleActivatePrompt, ApproachPhasePrompt(kLeftArrow));
    control_display_place_text(previous_label, 11, 0, false, kStyleLabel, zvstring(" PREV"));
    control_display_place_text(previous_prompt, 12, 0, false, kStylePrompt, zvstring("<PHASE"));
    control_display_place_text(next_label, 11, 24, true, kStyleLabel, zvstring("NEXT "));
    control_display_place_text(next_prompt, 12, 24, true, kStylePrompt, zvstring("PHASE>"));
}

mcdu_a320_performance_page::~mcdu_a320_performance_page() = default;

void mcdu_a320_performance_page::OnActivate() { approach_confirm = false; }

bool mcdu_a320_performance_page::PhaseIs(const char* name) const
{
    return InputFlightPhaseFMGC.Get() == zvstring(name);
}

bool mcdu_a320_performance_page::PhaseIsOneOf(std::span<const char* const> names) const
{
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
    output.Set(value);
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

control_display_key_result mcdu_a320_performance_page::IntegerEntry(const zvstring& text, float64 factor)
{
    key_result result = control_display_parse_int(text);
    if (result.ClearScratchpad)
        result.Value *= factor;
    return result;
}

control_display_key_result mcdu_a320_performance_page::StrictIntegerEntry(const zvstring& text, float64 factor)
{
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
    const control_display_split parts = control_display_split_slash(text);
    key_result left;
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
    key_result result;
    result.ClearScratchpad = true;
    return result;
}

// ---- the prompts of lines 11 and 12 ----

control_display_key_result mcdu_a320_performance_page::NextPhaseKey() const { return OpenPage(phases.next_page); }

control_display_key_result mcdu_a320_performance_page::PhaseKey()
{
    // Outside the own phase the screen offers PREV PHASE, before and after the own phase alike; an
    // activation there would be armed and fired unseen.
    if (!InOwnPhase())
        return OpenPage(phases.previous_page);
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
    const bool own_phase = InOwnPhase();
    Draw(screen, own_phase ? activate_label : previous_label);
    Draw(screen, own_phase ? activate_prompt : previous_prompt);
}

void mcdu_a320_performance_page::DrawNextPhasePrompt(control_display_screen& screen)
{
    Draw(screen, next_label);
    Draw(screen, next_prompt);
}

// ---- item set-up ----

void mcdu_a320_performance_page::ShowKnots(control_display_field_int& field)
{
    field.Scaling = units::kMetresPerSecondToKnots;
    field.Leading = 3;
}

void mcdu_a320_performance_page::ShowNauticalMiles(control_display_field_int& field)
{
    field.Scaling = units::kMetresToNauticalMiles;
    field.Leading = 3;
    field.LeftJustified = false;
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
    control_display_place_text(act_mode_label, 1, 0, false, kStyleLabel, zvstring("ACT MODE"));
    control_display_place_text(time_label, 1, 10, false, kStyleLabel, zvstring());
    control_display_place_text(efob_label, 1, 15, false, kStyleLabel, zvstring("DEST EFOB"));
    control_display_place_text(act_mode_text, 2, 0, false, kStyleOwnPhase, zvstring());
    control_display_place_text(cost_index_label, 3, 0, false, kStyleLabel, zvstring(" CI                     "));
    control_display_place_text(predict_to_label, 4, 11, false, kStyleLabel, zvstring("PRED TO"));
    control_display_place_text(managed_label, 5, 0, false, kStyleLabel, zvstring(" MANAGED"));
    control_display_place_text(time_distance_label, 5, 24, true, kStyleLabel, zvstring("   UTC      DIST"));
    control_display_place_text(selected_label, 7, 0, false, kStyleLabel, zvstring(" SELECTED               "));
    control_display_place_text(preselect_label, 7, 0, false, kStyleLabel, zvstring(" PRESEL                 "));

    control_display_place_field(destination_time, 2, 10, false);
    destination_time.IsLarge = true;
    destination_time.DashesWhenNotSet = true;

    // Fuel as reported, three whole places and one decimal.
    control_display_place_field(destination_efob, 2, 24, true);
    destination_efob.Leading = 3;
    destination_efob.Decimals = 1;
    destination_efob.IsLarge = true;
    destination_efob.DashesWhenNotSet = true;

    control_display_place_field(cost_index, 4, 0, false);
    cost_index.IsEditable = true;

    control_display_place_field(predict_to, 4, 24, true);
    predict_to.IsLarge = true;
    predict_to.IsEditable = true;
    predict_to.DashesWhenNotSet = true;

    control_display_place_field(managed_speed, 6, 1, false);
    ShowKnots(managed_speed);
    managed_speed.DashesWhenNotSet = true;
    control_display_place_field(managed_time, 6, 10, false);
    control_display_place_field(managed_distance, 6, 24, true);
    ShowNauticalMiles(managed_distance);

    control_display_place_field(selected_speed, 8, 1, false);
    ShowKnots(selected_speed);
    control_display_place_field(selected_time, 8, 10, false);
    control_display_place_field(selected_distance, 8, 24, true);
    ShowNauticalMiles(selected_distance);

    control_display_place_field(preselect, 8, 0, false);
    ShowKnots(preselect);
    preselect.IsEditable = true;
    preselect.LeadingText = zvstring("*");
    preselect.StyleIDLeadingText = preselect.StyleIDSetEditable;  // the star in the small entry style
}

mcdu_a320_performance_enroute_page::~mcdu_a320_performance_enroute_page() = default;

bool mcdu_a320_performance_enroute_page::HasChanged()
{
    time_label.Value = zvstring(PhaseIsOneOf(rules.time_label_phases) ? "TIME" : " UTC");

    const float64 destination = InputDestinationTime.Get();
    destination_time.Value = destination;
    destination_time.IsSet = destination != 0.0;
    const float64 efob = InputDestinationEFOB.Get();
    destination_efob.Value = efob;
    destination_efob.IsSet = efob > -0.5;

    const float64 index = InputCostIndex.Get();
    cost_index.Value = index;
    cost_index.IsSet = index > -0.5;
    cost_index.IsLarge = InputCostIndexManual.Get() > 0.5;

    const float64 managed = InputManagedAirspeed.Get();
    managed_speed.Value = managed;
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
    preselect.IsLarge = preselect.IsSet;

    RefreshActMode();

    const float64 altitude = InputPredictTo.Get();
    predict_to.Value = altitude;
    predict_to.IsSet = altitude > 0.5;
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
        approach_confirm = false;
        return;
    }
    act_mode mode = act_mode::selected;
    if (ExpediteActive())
        mode = act_mode::expedite;
    else if (InputManagedModeActive.Get() > 0.5)
        mode = act_mode::managed;
    static constexpr const char* kModeTexts[] = {"MANAGED", "SELECTED", "EXPED"};
    act_mode_text.Value = zvstring(kModeTexts[int(mode)]);
    managed_speed.IsLarge = mode == act_mode::managed;
    managed_time.IsLarge = managed_speed.IsLarge;
    managed_distance.IsLarge = managed_speed.IsLarge;
    selected_speed.IsLarge = mode == act_mode::selected;
    ApplyActMode(mode);
}

control_display_key_result mcdu_a320_performance_enroute_page::OnLineSelect1Left(zvstring scratchpad)
{
    return CostIndexKey(scratchpad);
}

control_display_key_result mcdu_a320_performance_enroute_page::OnLineSelect5Left(zvstring) { return PhaseKey(); }

control_display_key_result mcdu_a320_performance_enroute_page::OnLineSelect5Right(zvstring) { return NextPhaseKey(); }

control_display_key_result mcdu_a320_performance_enroute_page::CostIndexKey(const zvstring& scratchpad)
{
    if (!rules.cost_index_before_own_phase && InEarlierPhase())
        return Refused(key_result::MessageNotAllowed);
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
    const key_result entry = IntegerEntry(scratchpad, units::kKnotsToMetresPerSecond);
    return entry.ClearScratchpad ? Fire(EventPreselectAirspeed, entry.Value) : entry;
}

control_display_key_result mcdu_a320_performance_enroute_page::PredictToKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (!predict_to.IsEditable)
        return Refused(key_result::MessageNotAllowed);
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetPredictToAltitude, 0.0);
    const key_result entry = StrictIntegerEntry(scratchpad, units::kFeetToMetres);
    return entry.ClearScratchpad ? Fire(EventSetPredictToAltitude, entry.Value) : entry;
}

void mcdu_a320_performance_enroute_page::DrawCommonItems(control_display_screen& screen)
{
    Draw(screen, act_mode_label);
    Draw(screen, act_mode_text);
    Draw(screen, time_label);
    Draw(screen, destination_time);
    Draw(screen, efob_label);
    Draw(screen, destination_efob);
    Draw(screen, cost_index_label);
    Draw(screen, cost_index);
    Draw(screen, managed_label);
    Draw(screen, managed_speed);
}

void mcdu_a320_performance_enroute_page::DrawPreselect(control_display_screen& screen)
{
    Draw(screen, preselect_label);
    Draw(screen, preselect);
}
