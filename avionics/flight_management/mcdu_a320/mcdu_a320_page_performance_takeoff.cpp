/*
 * Each update, HasChanged reads the linked inputs into the display fields and decides from the
 * flight phase whether entries are still accepted; DrawContents then paints the fixed labels and
 * those fields. A line key reaches its handler through the table set up in the constructor. Most
 * entry handlers first pass Gate, which reads the IsEditable flags that HasChanged last set. They
 * then parse the scratchpad, convert it to held units, check it against a range where one is kept,
 * and fire an output. Nothing here changes the page's values directly: they come back through the
 * inputs on a later update.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_takeoff.h"

#include "foundation/zvpropertyinfo.h"

#include <initializer_list>

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;
using key_result = control_display_key_result;

// The only phase Started treats as before take-off, so every entry field locks as soon as the
// phase input reads anything else.
constexpr const char* kBeforeTakeoff[] = {"PRE"};
// No PREV PHASE prompt here: an identifier no page bears.
constexpr mcdu_a320_performance_phases kPhases = {"TO", kBeforeTakeoff, "", page_id::performance_climb};

constexpr char16_t kDegreeSign = 0xB0;
// Style of the "*" that asks for a take-off shift while none is set.
constexpr int32 kStyleShiftMark = 3;
using perf = mcdu_a320_performance_page;

// Each label sits on an odd row, with its values on the even row below it.
constexpr control_display_text_row kLabelRows[] = {
    {1, 0, false, perf::kStyleLabel, " V1  FLP RETR"},
    {3, 0, false, perf::kStyleLabel, " VR  SLT RETR  TO SHIFT "},
    {5, 0, false, perf::kStyleLabel, " V2     CLEAN  FLAPS/THS"},
    {7, 0, false, perf::kStyleLabel, "TRANS ALT   FLEX TO TEMP"},
    {9, 0, false, perf::kStyleLabel, "THR RED/ACC  ENG OUT ACC"},
};
// Shown while an uplink of take-off data is available.
constexpr control_display_text_row kUplinkRows[] = {
    {11, 0, false, perf::kStyleLabel, " UPLINK"},
    {12, 0, false, perf::kStylePrompt, "<TO DATA"},
};
// The V-speeds: entered before take-off, boxes until then.
constexpr control_display_field_preset kVSpeed = {.editable = true, .important = true, .right_justified = true};
// The thrust reduction, acceleration and engine-out acceleration altitudes.
constexpr control_display_field_preset kAltitude = kFieldEditableDashes;
// A value at or below these counts as not reported.
constexpr float64 kNoAltitude = -1000.0;
// Trim can be negative (nose down), so a threshold of 0.5 would hide real values. For example,
// DN2.5 is held as about -0.0436 rad, which is above -1 and shows as set.
constexpr float64 kNoTrim = -1.0;

// Exposes every input and output under its own name so the host can link them to the flight
// management data.
void RegisterTakeoff(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_takeoff;
    zvproperties<page>(type)
        .Variable<zvgetinput<zvstring>>("InputFlightPhaseFMGC", &page::InputFlightPhaseFMGC)
        .Variable("InputV1", &page::InputV1)
        .Variable("InputV2", &page::InputV2)
        .Variable("InputVR", &page::InputVR)
        .Variable("InputVFlapRetraction", &page::InputVFlapRetraction)
        .Variable("InputVSlatRetraction", &page::InputVSlatRetraction)
        .Variable("InputVClean", &page::InputVClean)
        .Variable("InputTakeoffDataUplinkAvailable", &page::InputTakeoffDataUplinkAvailable)
        .Variable("InputRunwayIdentifier", &page::InputRunwayIdentifier)
        .Variable("InputTakeOffShift", &page::InputTakeOffShift)
        .Variable("InputTakeOffFlaps", &page::InputTakeOffFlaps)
        .Variable("InputTakeOffTrim", &page::InputTakeOffTrim)
        .Variable("InputTakeOffDerate", &page::InputTakeOffDerate)
        .Variable("InputFlexibleTemperature", &page::InputFlexibleTemperature)
        .Variable("InputTransitionAltitude", &page::InputTransitionAltitude)
        .Variable("InputAccelerationAltitude", &page::InputAccelerationAltitude)
        .Variable("InputThrustReductionAltitude", &page::InputThrustReductionAltitude)
        .Variable("InputEngineOutAccelerationAltitude", &page::InputEngineOutAccelerationAltitude)
        .Variable("InputTransitionAltitudeManual", &page::InputTransitionAltitudeManual)
        .Variable("InputAccelerationAltitudeManual", &page::InputAccelerationAltitudeManual)
        .Variable("InputThrustReductionAltitudeManual", &page::InputThrustReductionAltitudeManual)
        .Variable("InputEngineOutAccelerationAltitudeManual", &page::InputEngineOutAccelerationAltitudeManual)
        .Variable("EventSetV1", &page::EventSetV1)
        .Variable("EventSetVR", &page::EventSetVR)
        .Variable("EventSetV2", &page::EventSetV2)
        .Variable("EventClearV1", &page::EventClearV1)
        .Variable("EventClearVR", &page::EventClearVR)
        .Variable("EventClearV2", &page::EventClearV2)
        .Variable("EventSetTakeOffFlaps", &page::EventSetTakeOffFlaps)
        .Variable("EventSetTakeOffTrim", &page::EventSetTakeOffTrim)
        .Variable("EventSetTakeoffShift", &page::EventSetTakeoffShift)
        .Variable("EventSetFlexibleTemperature", &page::EventSetFlexibleTemperature)
        .Variable("EventSetDeratedTakeoff", &page::EventSetDeratedTakeoff)
        .Variable("EventSetTransitionAltitude", &page::EventSetTransitionAltitude)
        .Variable("EventSetThrustReductionAltitude", &page::EventSetThrustReductionAltitude)
        .Variable("EventSetAccelerationAltitude", &page::EventSetAccelerationAltitude)
        .Variable("EventSetEngineOutAccelerationAltitude", &page::EventSetEngineOutAccelerationAltitude)
        .Variable("EventResetTransitionAltitude", &page::EventResetTransitionAltitude)
        .Variable("EventResetThrustReductionAltitude", &page::EventResetThrustReductionAltitude)
        .Variable("EventResetAccelerationAltitude", &page::EventResetAccelerationAltitude)
        .Variable("EventResetEngineOutAccelerationAltitude", &page::EventResetEngineOutAccelerationAltitude);
}

// The trim part of a flaps/THS entry: "UP" or "DN", then degrees; DN turns the sign over.
key_result TrimEntry(const zvstring& text)
{
    // Needs at least one character after the direction, so "UP" alone and "XX1" are both refused
    // as format errors. For example, "DN2.5" parses "2.5" to about 0.0436 rad and then turns it to
    // -0.0436.
    const zvstring direction = text.Left(2);
    const bool up = direction == zvstring("UP");
    if (text.Length() < 3 || (!up && direction != zvstring("DN")))
        return mcdu_a320_performance_page::Refused(key_result::MessageFormatError);
    key_result entry = mcdu_a320_performance_page::StrictDecimalEntry(text.MidFrom(2), units::kDegreesToRadians);
    // Only an accepted entry (one that clears the scratchpad) is negated, so a refusal comes back
    // untouched.
    if (entry.ClearScratchpad && !up)
        entry.Value = -entry.Value;
    return entry;
}

}  // namespace

// Registers the page as a control_display_page, with RegisterTakeoff supplying its property list.
ZV_REGISTER_TYPE(mcdu_a320_page_performance_takeoff, control_display_page, RegisterTakeoff)

mcdu_a320_page_performance_takeoff::mcdu_a320_page_performance_takeoff()
    : mcdu_a320_performance_page(kPhases),
      V1Range{25.722222222222225, 102.8888888888889},
      VRRange{25.722222222222225, 102.8888888888889},
      V2Range{25.722222222222225, 102.8888888888889},
      TransitionAltitudeRange{0.0, 11887.2},
      TakeOffShiftRange{0.0, 2000.0}
{
    // Replaced each update by HasChanged, which adds or drops "RWY".
    Identifier = zvstring(page_id::performance_takeoff);
    HeaderText = zvstring("    TAKE OFF");

    using page = mcdu_a320_page_performance_takeoff;
    // Shared by every instance. The first row is L1 to L6 and the second R1 to R6. L6 has no
    // handler because this page has no previous phase, and R1 has none because the runway is shown
    // only.
    static const line_handlers kKeys = {
        {Handler(&page::V1Key), Handler(&page::VRKey), Handler(&page::V2Key), Handler(&page::TransitionAltitudeKey),
         Handler(&page::ThrustReductionKey), nullptr},
        {nullptr, Handler(&page::TakeoffShiftKey), Handler(&page::FlapsKey), Handler(&page::FlexibleTemperatureKey),
         Handler(&page::EngineOutAccelerationKey), Handler(&page::NextPhaseKey)},
    };
    LineHandlers = &kKeys;

    // The title is 16 characters wide with or without "RWY", so column 17 leaves one space before
    // the runway identifier.
    control_display_place_field(runway, {0, 17, false, kFieldLarge});

    control_display_place_field(v1, {2, 3, true, kVSpeed});
    control_display_place_field(vr, {4, 3, true, kVSpeed});
    control_display_place_field(v2, {6, 3, true, kVSpeed});
    for (control_display_field_int* speed : {&v1, &vr, &v2})
    {
        ShowKnots(*speed);
        speed->LeftJustified = false;
    }
    control_display_place_field(flap_retraction, {2, 13, true});
    // The characteristic speeds carry a one-letter prefix and are never entered here: no key
    // handler writes them.
    ShowCharacteristicSpeed(flap_retraction, "F=");
    control_display_place_field(slat_retraction, {4, 13, true});
    ShowCharacteristicSpeed(slat_retraction, "S=");
    control_display_place_field(clean, {6, 13, true});
    ShowCharacteristicSpeed(clean, "O=");

    // The "[M]" text is drawn in label style ahead of the value.
    control_display_place_field(takeoff_shift, {4, 24, true, {.editable = true, .right_justified = true}});
    takeoff_shift.LeadingText = zvstring("[M]");
    takeoff_shift.StyleIDLeadingText = kStyleLabel;
    takeoff_shift.StyleIDAppendedText = kStyleShiftMark;

    control_display_place_field(flaps, {6, 18, true, {.editable = true, .right_justified = true}});
    // One digit for the flap setting, with the slash and trim following it in the same row.
    flaps.Leading = 1;

    // Three places before the point and one after: five in all.
    control_display_place_field(trim, {6, 24, true, kFieldEditable});
    // The slash after the flap digit separates flaps from THS, matching the two-part entry that
    // FlapsKey parses.
    trim.SlashPosition = 1;
    trim.Leading = 3;

    control_display_place_field(flexible_temperature, {8, 24, true, kFieldEditable});
    // The temperature is held in kelvin and shown in Celsius. FlexibleTemperatureKey adds the
    // opposite offset, so an entry of 45 is drawn back as 45.
    flexible_temperature.Offset = units::kKelvinToCelsiusOffset;
    flexible_temperature.Leading = 2;
    flexible_temperature.LeftJustified = false;
    flexible_temperature.AppendedText = zvstring(kDegreeSign);
    flexible_temperature.StyleIDAppendedText = -1;  // the degree sign in the value's style

    control_display_place_field(transition_altitude, {8, 0, false, kFieldEditable});
    ShowFeet(transition_altitude, true);

    control_display_place_field(thrust_reduction, {10, 0, false, kAltitude});
    ShowFeet(thrust_reduction, false);
    control_display_place_field(acceleration, {10, 11, true, kAltitude});
    ShowFeet(acceleration, true);
    // The slash separates thrust reduction from acceleration, matching the "THR RED/ACC" label and
    // ThrustReductionKey's two-part entry.
    acceleration.SlashPosition = 1;
    control_display_place_field(engine_out_acceleration, {10, 24, true, kAltitude});
    ShowFeet(engine_out_acceleration, false);
}

mcdu_a320_page_performance_takeoff::~mcdu_a320_page_performance_takeoff() = default;

bool mcdu_a320_page_performance_takeoff::HasChanged()
{
    // Here rather than while drawing, so the title of this very update shows the phase.
    const bool started = Started();
    // Must run before keys are handled, because Gate reads the IsEditable flags set just below.
    HeaderStyle = started ? kStyleOwnPhase : kStylePrompt;
    // Before take-off an unset shift shows the "*" prompt; after it, dashes.
    takeoff_shift.DashesWhenNotSet = started;

    // The transition altitude is left out of this list, so it stays editable in every phase.
    for (display_menu_element_value* field :
         std::initializer_list<display_menu_element_value*>{&v1, &vr, &v2, &flaps, &trim, &flexible_temperature,
                                                            &thrust_reduction, &acceleration, &engine_out_acceleration,
                                                            &takeoff_shift})
        field->IsEditable = !started;

    // Set, and then large, above the threshold.
    const auto take = [](control_display_field_int& field, float64 value, float64 threshold) {
        // Show takes the value, whether it is set, and whether it is large. A speed of 0 means not
        // reported, so the 0.5 threshold leaves it unset and small.
        Show(field, value, value > threshold, value > threshold);
    };
    take(v1, InputV1.Get(), 0.5);
    take(vr, InputVR.Get(), 0.5);
    take(v2, InputV2.Get(), 0.5);
    take(flap_retraction, InputVFlapRetraction.Get(), 0.5);
    take(slat_retraction, InputVSlatRetraction.Get(), 0.5);
    take(clean, InputVClean.Get(), 0.5);

    // An empty identifier means no runway, and the field is then not drawn as set.
    runway.Value = InputRunwayIdentifier.Get();
    runway.IsSet = !runway.Value.IsEmpty();
    // Both titles are 16 characters, so switching between them overwrites the old text completely.
    HeaderText = zvstring(runway.IsSet ? "    TAKE OFF RWY" : "    TAKE OFF    ");

    // An altitude set above the threshold, large when entered by hand.
    const auto take_altitude = [](control_display_field_int& field, float64 value, float64 threshold,
                                  float64 manual) { Show(field, value, value > threshold, manual > 0.5); };
    // Any value above -1000 counts as reported. Size follows the manual flag rather than the
    // value: a computed thrust reduction of 457.2 m shows as set but small.
    take_altitude(transition_altitude, InputTransitionAltitude.Get(), kNoAltitude,
                  InputTransitionAltitudeManual.Get());
    take_altitude(thrust_reduction, InputThrustReductionAltitude.Get(), kNoAltitude,
                  InputThrustReductionAltitudeManual.Get());
    take_altitude(acceleration, InputAccelerationAltitude.Get(), kNoAltitude, InputAccelerationAltitudeManual.Get());
    // Unlike the others, 0 here is no altitude.
    take_altitude(engine_out_acceleration, InputEngineOutAccelerationAltitude.Get(), 0.5,
                  InputEngineOutAccelerationAltitudeManual.Get());

    // A shift of 0 means none; TakeoffShiftKey's clear fires exactly that value.
    const float64 shift = InputTakeOffShift.Get();
    takeoff_shift.Value = shift;
    takeoff_shift.IsSet = shift != 0.0;
    takeoff_shift.IsLarge = takeoff_shift.IsSet;
    // The star asks for an entry; a set shift takes its place.
    takeoff_shift.AppendedText = takeoff_shift.IsSet ? zvstring() : zvstring("*");
    // While unset, the field keeps four places so the star fits in the fifth.
    takeoff_shift.Leading = takeoff_shift.IsSet ? 5 : 4;

    take(flaps, InputTakeOffFlaps.Get(), 0.5);
    take(trim, InputTakeOffTrim.Get(), kNoTrim);
    take(flexible_temperature, InputFlexibleTemperature.Get(), 0.5);
    // Always reports a change, so the page is redrawn every update.
    return true;
}

// The redraw flag is ignored: every call paints the whole page.
void mcdu_a320_page_performance_takeoff::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kLabelRows);
    for (display_menu_element* speed : {&v1, &vr, &v2, &flap_retraction, &slat_retraction, &clean})
        Draw(screen, *speed);
    // An unset transition altitude leaves its place blank rather than drawing a placeholder.
    if (transition_altitude.IsSet)
        Draw(screen, transition_altitude);
    for (display_menu_element* item : std::initializer_list<display_menu_element*>{
             &thrust_reduction, &acceleration, &runway, &takeoff_shift, &flaps, &trim, &flexible_temperature,
             &engine_out_acceleration})
        Draw(screen, *item);
    // The uplink prompt is drawn only while the uplink input is above 0.5.
    if (InputTakeoffDataUplinkAvailable.Get() > 0.5)
        control_display_draw_rows(screen, kUplinkRows);
    DrawNextPhasePrompt(screen);
}

// ---- keys ----

std::optional<control_display_key_result> mcdu_a320_page_performance_takeoff::Gate(
    const display_menu_element_value& field, const zvstring& scratchpad)
{
    // Checked before the scratchpad, so even an empty key press on a locked field answers NOT
    // ALLOWED.
    if (!field.IsEditable)
        return Refused(key_result::MessageNotAllowed);
    // An empty scratchpad on an open field yields a default result, and no output fires.
    if (scratchpad.IsEmpty())
        return key_result();
    // No answer yet: the caller goes on to parse the scratchpad.
    return std::nullopt;
}

control_display_key_result mcdu_a320_page_performance_takeoff::RangedEntry(const control_display_key_result& entry,
                                                                           const zvvector2d& range,
                                                                           zvsetoutput<float64>& output)
{
    // A parse failure passes through as it is, with its message.
    if (!entry.ClearScratchpad)
        return entry;
    const key_result checked = control_display_check_range(entry.Value, range);
    // The output fires only when the range check passes. For example, V1 210 kt becomes about
    // 108.0 m/s, which is above 102.89, so the check's refusal is returned instead.
    return checked.ClearScratchpad ? Fire(output, checked.Value) : checked;
}

control_display_key_result mcdu_a320_page_performance_takeoff::SpeedKey(const zvstring& scratchpad,
                                                                        const char* suggestion,
                                                                        const zvvector2d& range,
                                                                        zvsetoutput<float64>& set,
                                                                        zvsetoutput<float64>& clear)
{
    // Refused after take-off even with nothing to enter.
    if (Started())
        return Refused(key_result::MessageNotAllowed);
    // An empty scratchpad is not a no-op here: the key copies a fixed suggestion into the
    // scratchpad for the pilot to accept or edit.
    if (scratchpad.IsEmpty())
    {
        key_result result;
        result.Action = key_result::ActionFillScratchpad;
        result.Text = zvstring(suggestion);
        return result;
    }
    // Clearing fires the separate clear output with 0, rather than setting 0 through the set
    // output.
    if (control_display_is_clear_entry(scratchpad))
        return Fire(clear, 0.0);
    // Knots are converted before the range check, so the range is in metres per second. For
    // example, 130 kt becomes about 66.88 m/s, which is inside 25.72 to 102.89.
    return RangedEntry(StrictDecimalEntry(scratchpad, units::kKnotsToMetresPerSecond), range, set);
}

control_display_key_result mcdu_a320_page_performance_takeoff::V1Key(const zvstring& scratchpad)
{
    // The suggestions are fixed text, not derived from any input.
    return SpeedKey(scratchpad, "130", V1Range, EventSetV1, EventClearV1);
}

control_display_key_result mcdu_a320_page_performance_takeoff::VRKey(const zvstring& scratchpad)
{
    return SpeedKey(scratchpad, "135", VRRange, EventSetVR, EventClearVR);
}

control_display_key_result mcdu_a320_page_performance_takeoff::V2Key(const zvstring& scratchpad)
{
    return SpeedKey(scratchpad, "142", V2Range, EventSetV2, EventClearV2);
}

control_display_key_result mcdu_a320_page_performance_takeoff::TransitionAltitudeKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(transition_altitude, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetTransitionAltitude, 0.0);
    // Whole feet converted to metres: 5000 ft becomes 1524 m, inside 0 to 11887.2.
    return RangedEntry(StrictIntegerEntry(scratchpad, units::kFeetToMetres), TransitionAltitudeRange,
                       EventSetTransitionAltitude);
}

control_display_key_result mcdu_a320_page_performance_takeoff::ThrustReductionKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(thrust_reduction, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
    {
        // Both altitudes are reset together. The first is set directly, and Fire on the second
        // also builds the key result that is returned.
        EventResetThrustReductionAltitude.Set(0.0);
        return Fire(EventResetAccelerationAltitude, 0.0);
    }
    const entry_rule feet = StrictInteger(units::kFeetToMetres);
    // Both parts are parsed as whole feet and converted to metres, each firing its own output. No
    // range check is applied.
    return TwoPartEntry(scratchpad, feet, EventSetThrustReductionAltitude, feet, EventSetAccelerationAltitude);
}

control_display_key_result mcdu_a320_page_performance_takeoff::TakeoffShiftKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(takeoff_shift, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetTakeoffShift, 0.0);
    // The shift is taken in whole units with no conversion and must lie within 0 to 2000.
    return RangedEntry(StrictIntegerEntry(scratchpad, 1.0), TakeOffShiftRange, EventSetTakeoffShift);
}

control_display_key_result mcdu_a320_page_performance_takeoff::FlapsKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(flaps, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
    {
        // -1 sits below the flaps threshold of 0.5 and at the trim's kNoTrim, so both fields show
        // as unset after the clear.
        EventSetTakeOffFlaps.Set(-1.0);
        return Fire(EventSetTakeOffTrim, -1.0);
    }
    // An entry such as "1/UP1.4" sets flap 1 and a trim of 1.4 degrees, held in radians.
    return TwoPartEntry(scratchpad, StrictInteger(1.0), EventSetTakeOffFlaps, TrimEntry, EventSetTakeOffTrim);
}

control_display_key_result mcdu_a320_page_performance_takeoff::FlexibleTemperatureKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(flexible_temperature, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetFlexibleTemperature, 0.0);
    const key_result entry = StrictIntegerEntry(scratchpad, 1.0);
    // Celsius is entered as a whole number and converted to kelvin before firing, with no range
    // check. A cleared value of 0 is below 0.5 and shows as unset.
    return entry.ClearScratchpad ? Fire(EventSetFlexibleTemperature, entry.Value + units::kCelsiusToKelvinOffset)
                                 : entry;
}

control_display_key_result mcdu_a320_page_performance_takeoff::EngineOutAccelerationKey(const zvstring& scratchpad)
{
    if (const std::optional<key_result> answer = Gate(engine_out_acceleration, scratchpad))
        return *answer;
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetEngineOutAccelerationAltitude, 0.0);
    // Whole feet are converted to metres and fired without a range check; HasChanged shows this
    // altitude only above 0.5 m.
    const key_result entry = StrictIntegerEntry(scratchpad, units::kFeetToMetres);
    return entry.ClearScratchpad ? Fire(EventSetEngineOutAccelerationAltitude, entry.Value) : entry;
}
