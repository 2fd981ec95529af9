/*
 * Runs the APPR performance page and the base it shares for the F, S and O characteristic speeds.
 * On each refresh, HasChanged copies the inputs into display fields: QNH, temperature, wind,
 * transition level, speeds, approach identifier, minima and landing configuration. Each line key
 * parses the scratchpad and fires one or more output events. Entered values are never kept in the
 * fields themselves; they show only once the matching input reads them back on the next refresh. A
 * static table routes the keys, and RegisterApproach publishes every input and event as a
 * reflected property under its member's name.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_approach.h"

#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"

#include <utility>

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;
using key_result = control_display_key_result;

// The phases before APPR. They go to the base together with this page's phase name and the descent
// and go-around page identifiers.
constexpr const char* kEarlierPhases[] = {"PRE", "TO", "CLB", "CRZ", "DES"};
constexpr mcdu_a320_performance_phases kPhases = {"APPR", kEarlierPhases, page_id::performance_descent,
                                                  page_id::performance_goaround};
// The landing configuration selected (large) and the other one (small, with its star).
constexpr int32 kStyleConfigurationSelected = 2;
constexpr int32 kStyleConfigurationOther = 3;
constexpr int32 kStyleDegreeSign = 3;
constexpr char16_t kDegreeSign = 0xB0;
// One flight level is 100 feet, or 30.48 metres. So FL50 becomes 1524 m before the range check and
// the event.
constexpr float64 kFlightLevelToMetres = 30.48;
// A decision height below this is the NO of RADIO NO.
constexpr float64 kRadioNoBelow = -99.0;
constexpr float64 kRadioNo = -100.0;
// Above this landing flap angle the configuration is FULL.
constexpr float64 kFullAbove = 0.355;

using perf = mcdu_a320_performance_page;
// Labels sit on odd rows, and the fields drawn under them on the even rows that follow.
constexpr control_display_text_row kLabelRows[] = {
    {0, 0, false, perf::kStyleLabel, "DEST"},  // over the title's first four blanks
    {1, 0, false, perf::kStyleLabel, " QNH    FLP RETR  FINAL "},
    {3, 0, false, perf::kStyleLabel, " TEMP   SLT RETR   BARO "},
    {5, 0, false, perf::kStyleLabel, "MAG WIND   CLEAN  RADIO "},
    {7, 0, false, perf::kStyleLabel, "TRANS FL       LDG CONF "},
    {9, 0, false, perf::kStyleLabel, " VAPP      VLS          "},
};
// The crew's entries, right-justified.
constexpr control_display_field_preset kEntry = {.editable = true, .right_justified = true};

void RegisterApproach(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_approach;
    using number = zvgetinput<float64>;
    using event = zvsetoutput<float64>;
    // Input and event names match the member names. The explicit template arguments give the
    // property type for members whose type is not spelled out by the call.
    zvproperties<page>(type)
        .Variable<zvgetinput<zvstring>>("InputFlightPhaseFMGC", &page::InputFlightPhaseFMGC)
        .Variable("InputQNH", &page::InputQNH)
        .Variable("InputTemperature", &page::InputTemperature)
        .Variable("InputWindMagneticHeading", &page::InputWindMagneticHeading)
        .Variable("InputWindSpeed", &page::InputWindSpeed)
        .Variable("InputTransitionLevel", &page::InputTransitionLevel)
        .Variable("InputTransitionLevelManual", &page::InputTransitionLevelManual)
        .Variable("InputVLS", &page::InputVLS)
        .Variable<number>("InputVFlapRetraction", &page::InputVFlapRetraction)
        .Variable<number>("InputVSlatRetraction", &page::InputVSlatRetraction)
        .Variable<number>("InputVClean", &page::InputVClean)
        .Variable("InputVApproach", &page::InputVApproach)
        .Variable("InputVApproachManual", &page::InputVApproachManual)
        .Variable("InputApproachIdentifier", &page::InputApproachIdentifier)
        .Variable("InputMDA", &page::InputMDA)
        .Variable("InputDH", &page::InputDH)
        .Variable("InputMDASet", &page::InputMDASet)
        .Variable("InputDHSet", &page::InputDHSet)
        .Variable("InputLandingFlap", &page::InputLandingFlap)
        .Variable<event>("EventSetDestinationPressure", &page::EventSetDestinationPressure)
        .Variable<event>("EventSetDestinationTemperature", &page::EventSetDestinationTemperature)
        .Variable<event>("EventSetDestinationWindDirection", &page::EventSetDestinationWindDirection)
        .Variable<event>("EventSetDestinationWindSpeed", &page::EventSetDestinationWindSpeed)
        .Variable<event>("EventSetLandingFlap", &page::EventSetLandingFlap)
        .Variable<event>("EventSetTransitionLevel", &page::EventSetTransitionLevel)
        .Variable<event>("EventResetTransitionLevel", &page::EventResetTransitionLevel)
        .Variable<event>("EventSetApproachSpeed", &page::EventSetApproachSpeed)
        .Variable<event>("EventSetBaro", &page::EventSetBaro)
        .Variable<event>("EventSetRadio", &page::EventSetRadio)
        .Variable<event>("EventResetBaro", &page::EventResetBaro)
        .Variable<event>("EventResetRadio", &page::EventResetRadio);
}

// Degrees of a wind direction to a course-field angle in [0, 2 pi].
key_result WindDirectionEntry(const zvstring& text)
{
    // A factor of 1.0 leaves the value in degrees. Compass degrees become a counter-clockwise
    // angle from east: 090 gives pi/2 - pi/2 = 0, 000 gives pi/2, and 180 gives -pi/2, which wraps
    // to 3 pi/2. A refused entry is returned untouched.
    key_result result = mcdu_a320_performance_page::StrictIntegerEntry(text, 1.0);
    if (result.ClearScratchpad)
        result.Value = zvmath::Wrap(zvmath::kPi / 2.0 - result.Value * units::kDegreesToRadians, 0.0, zvmath::kTwoPi);
    return result;
}

// An integer entry fired through the output with the value times the factor plus the offset.
key_result FireInteger(zvsetoutput<float64>& output, const zvstring& text, float64 factor, float64 offset = 0.0)
{
    // The offset is added after the factor. A QNH of 1013 at factor 100 fires 101300, and a
    // temperature of 15 fires 15 plus the Celsius-to-Kelvin offset. A refused entry is returned as
    // it is, so nothing fires.
    const key_result entry = mcdu_a320_performance_page::IntegerEntry(text, factor);
    return entry.ClearScratchpad ? mcdu_a320_performance_page::Fire(output, entry.Value + offset) : entry;
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_performance_approach, control_display_page, RegisterApproach)

// ---- mcdu_a320_performance_speeds_page ----

mcdu_a320_performance_speeds_page::mcdu_a320_performance_speeds_page(const mcdu_a320_performance_phases& phases_in,
                                                                     int32 speeds_end)
    : mcdu_a320_performance_page(phases_in)
{
    // The three speeds go on rows 2, 4 and 6, right-justified so they end at the column given by
    // the derived page; APPR uses column 14.
    control_display_place_field(flap_retraction, {2, speeds_end, true});
    ShowCharacteristicSpeed(flap_retraction, "F=");
    control_display_place_field(slat_retraction, {4, speeds_end, true});
    ShowCharacteristicSpeed(slat_retraction, "S=");
    control_display_place_field(clean, {6, speeds_end, true});
    ShowCharacteristicSpeed(clean, "O=");
}

mcdu_a320_performance_speeds_page::~mcdu_a320_performance_speeds_page() = default;

void mcdu_a320_performance_speeds_page::RefreshSpeeds()
{
    for (const auto& [field, input] : {std::pair{&flap_retraction, &InputVFlapRetraction},
                                       std::pair{&slat_retraction, &InputVSlatRetraction},
                                       std::pair{&clean, &InputVClean}})
    {
        const float64 speed = input->Get();
        // A speed of 0.5 or less, including the 0 of an unlinked input, counts as not set. The
        // same test sets both flags.
        Show(*field, speed, speed > 0.5, speed > 0.5);
    }
}

void mcdu_a320_performance_speeds_page::DrawSpeeds(control_display_screen& screen)
{
    Draw(screen, flap_retraction);
    Draw(screen, slat_retraction);
    Draw(screen, clean);
}

// ---- mcdu_a320_page_performance_approach ----

mcdu_a320_page_performance_approach::mcdu_a320_page_performance_approach()
    : mcdu_a320_performance_speeds_page(kPhases, 14)
{
    Identifier = zvstring(page_id::performance_approach);
    HeaderText = zvstring("         APPR           ");
    using page = mcdu_a320_page_performance_approach;
    // Static and built from member-function pointers, so every instance shares one table. The
    // first array is L1 to L6 and the second R1 to R6. R1, beside FINAL, has no handler, because
    // that field only displays.
    static const line_handlers kKeys = {
        {Handler(&page::QnhKey), Handler(&page::TemperatureKey), Handler(&page::WindKey),
         Handler(&page::TransitionLevelKey), Handler(&page::ApproachSpeedKey), Handler(&page::PreviousPhaseKey)},
        {nullptr, Handler(&page::BaroKey), Handler(&page::RadioKey), Handler(&page::Conf3Key), Handler(&page::FullKey),
         Handler(&page::NextPhaseKey)},
    };
    LineHandlers = &kKeys;
    // Starting look, with CONF3 selected; HasChanged rewrites both texts and styles on every
    // refresh.
    control_display_place_text(conf3, 8, 24, true, kStyleConfigurationSelected, zvstring("CONF3 "));
    control_display_place_text(full, 10, 24, true, kStyleConfigurationOther, zvstring("FULL*"));

    // Hectopascals.
    control_display_place_field(qnh, {2, 0, false, kFieldEditable});
    qnh.Leading = 4;
    // The input is in pascals and shown in hectopascals, so 101325 reads 1013. QnhKey multiplies
    // by 100 to go back.
    qnh.Scaling = 0.01;

    control_display_place_field(temperature, {4, 4, true, kEntry});
    temperature.Leading = 3;
    temperature.FillZeros = true;
    // The input is in kelvin and the field shows Celsius: 288.15 K reads 15.
    temperature.Offset = units::kKelvinToCelsiusOffset;
    temperature.AppendedText = zvstring(kDegreeSign);
    temperature.StyleIDAppendedText = kStyleDegreeSign;

    control_display_place_field(wind_direction, {6, 4, true, kFieldEditable});
    wind_direction.AppendedText = zvstring(kDegreeSign);
    wind_direction.StyleIDAppendedText = kStyleDegreeSign;

    // The speed as entered, no unit conversion.
    control_display_place_field(wind_speed, {6, 4, false, kEntry});
    wind_speed.SlashPosition = 1;
    wind_speed.Leading = 3;

    control_display_place_field(transition_level, {8, 0, false, kFieldEditable});
    transition_level.ShowFlightLevel = true;
    transition_level.LeftJustified = true;

    control_display_place_field(approach_speed, {10, 3, true, kEntry});
    ShowKnots(approach_speed);

    control_display_place_field(vls, {10, 14, true, kFieldDashes});
    ShowKnots(vls);

    control_display_place_field(final_approach, {2, 24, true, kFieldDashes});
    final_approach.Leading = 3;

    control_display_place_field(baro, {4, 24, true, kEntry});
    baro.Leading = 5;
    // Minima arrive in metres and are shown in feet. BaroKey and RadioKey convert entered feet
    // back to metres.
    baro.Scaling = units::kMetresToFeet;

    control_display_place_field(radio, {6, 24, true, kEntry});
    radio.Leading = 3;
    radio.Scaling = units::kMetresToFeet;

    // Shares the RADIO place; DrawContents draws either this or radio, never both.
    control_display_place_field(radio_no, {6, 24, true, kEntry});
    radio_no.Leading = 2;
    radio_no.Value = zvstring("NO");
}

mcdu_a320_page_performance_approach::~mcdu_a320_page_performance_approach() = default;

// Set and below -99 means the -100 that RadioKey fires for an entry of NO.
bool mcdu_a320_page_performance_approach::ShowsRadioNo() const { return radio.IsSet && radio.Value < kRadioNoBelow; }

bool mcdu_a320_page_performance_approach::HasChanged()
{
    // The refresh runs before this update's title is drawn: the style shows at once.
    HeaderStyle = TitleStyle();

    const float64 pressure = InputQNH.Get();
    // A cleared QNH is fired as 0, and it reads back here as not set.
    Show(qnh, pressure, pressure > 0.5, pressure > 0.5);
    const float64 kelvin = InputTemperature.Get();
    Show(temperature, kelvin, kelvin > 0.5, kelvin > 0.5);
    // A set temperature gets two places, and the unset display three.
    temperature.Leading = temperature.IsSet ? 2 : 3;
    // Unlinked, the wind reads 0: a wind from 090 at 0.
    const float64 direction = InputWindMagneticHeading.Get();
    // A cleared wind is fired as -1 for both parts, and it fails the test above -0.5; a reading of
    // 0 still counts as set.
    Show(wind_direction, direction, direction > -0.5, direction > -0.5);
    const float64 wind = InputWindSpeed.Get();
    Show(wind_speed, wind, wind > -0.5, wind > -0.5);
    const float64 level = InputTransitionLevel.Get();
    // The level counts as set above 0.5, but the second flag follows the manual input rather than
    // the level.
    Show(transition_level, level, level > 0.5, InputTransitionLevelManual.Get() > 0.5);
    const float64 approach = InputVApproach.Get();
    Show(approach_speed, approach, approach > 0.5, InputVApproachManual.Get() > 0.5);
    RefreshSpeeds();
    const float64 lowest = InputVLS.Get();
    Show(vls, lowest, lowest > 0.5, lowest > 0.5);

    final_approach.Value = InputApproachIdentifier.Get();
    // An empty approach identifier leaves the field unset and small.
    final_approach.IsSet = !final_approach.Value.IsEmpty();
    final_approach.IsLarge = final_approach.IsSet;

    const bool baro_set = InputMDASet.Get() > 0.5;
    Show(baro, InputMDA.Get(), baro_set, baro_set);
    const bool radio_set = InputDHSet.Get() > 0.5;
    Show(radio, InputDH.Get(), radio_set, radio_set);
    // NO follows the same set flag as the decision height, so the two swap cleanly in
    // DrawContents.
    radio_no.IsSet = radio_set;
    radio_no.IsLarge = radio_set;

    // The selected configuration large without the star, the other small with it.
    const bool landing_full = InputLandingFlap.Get() > kFullAbove;
    conf3.Value = zvstring(landing_full ? "CONF3*" : "CONF3 ");
    conf3.StyleID = landing_full ? kStyleConfigurationOther : kStyleConfigurationSelected;
    full.Value = zvstring(landing_full ? "FULL " : "FULL*");
    full.StyleID = landing_full ? kStyleConfigurationSelected : kStyleConfigurationOther;
    return true;
}

void mcdu_a320_page_performance_approach::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kLabelRows);
    Draw(screen, qnh);
    Draw(screen, temperature);
    Draw(screen, wind_direction);
    Draw(screen, wind_speed);
    // Only a set transition level is drawn; otherwise nothing takes its place.
    if (transition_level.IsSet)
        Draw(screen, transition_level);
    Draw(screen, approach_speed);
    DrawSpeeds(screen);
    Draw(screen, vls);
    Draw(screen, final_approach);
    Draw(screen, baro);
    // The cast gives both branches of the conditional a common reference type.
    Draw(screen, ShowsRadioNo() ? static_cast<display_menu_element&>(radio_no) : radio);
    Draw(screen, conf3);
    Draw(screen, full);
    // The previous-phase prompt only appears in an earlier phase, to match PreviousPhaseKey. The
    // next-phase prompt is always drawn.
    if (InEarlierPhase())
        DrawPreviousPhasePrompt(screen);
    DrawNextPhasePrompt(screen);
}

control_display_key_result mcdu_a320_page_performance_approach::QnhKey(const zvstring& scratchpad)
{
    // An empty scratchpad does nothing. A clear entry fires 0, which HasChanged reads back as not
    // set. Anything else is hectopascals times 100.
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetDestinationPressure, 0.0);
    return FireInteger(EventSetDestinationPressure, scratchpad, 100.0);
}

control_display_key_result mcdu_a320_page_performance_approach::TemperatureKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetDestinationTemperature, 0.0);
    return FireInteger(EventSetDestinationTemperature, scratchpad, 1.0, units::kCelsiusToKelvinOffset);
}

control_display_key_result mcdu_a320_page_performance_approach::WindKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
    {
        // Direction is set first, then the speed event is fired with the same -1, so both parts
        // reset together.
        EventSetDestinationWindDirection.Set(-1.0);
        return Fire(EventSetDestinationWindSpeed, -1.0);
    }
    return TwoPartEntry(scratchpad, WindDirectionEntry, EventSetDestinationWindDirection, StrictInteger(1.0),
                        EventSetDestinationWindSpeed);
}

control_display_key_result mcdu_a320_page_performance_approach::TransitionLevelKey(const zvstring& scratchpad)
{
    // "FL" alone is no level: it stays for the numeric test to refuse.
    zvstring level = scratchpad;
    // A leading FL is stripped only when something follows it, so FL050 becomes 050.
    if (level.Length() > 2 && level.Left(2) == zvstring("FL"))
        level = level.MidFrom(2);
    if (level.IsEmpty())
        return {};
    // This test comes before the clear test, so a clear entry is refused too while the field is
    // not editable.
    if (!transition_level.IsEditable)
        return Refused(key_result::MessageNotAllowed);
    if (control_display_is_clear_entry(level))
        return Fire(EventResetTransitionLevel, 0.0);
    const key_result entry = StrictIntegerEntry(level, kFlightLevelToMetres);
    if (!entry.ClearScratchpad)
        return entry;
    // The range check works in metres, because the entry has already been multiplied by
    // kFlightLevelToMetres.
    const key_result range = control_display_check_range(entry.Value, transition_level_range);
    return range.ClearScratchpad ? Fire(EventSetTransitionLevel, entry.Value) : Refused(range.Message);
}

control_display_key_result mcdu_a320_page_performance_approach::ApproachSpeedKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetApproachSpeed, 0.0);
    // Entered in knots and fired in metres per second.
    return FireInteger(EventSetApproachSpeed, scratchpad, units::kKnotsToMetresPerSecond);
}

control_display_key_result mcdu_a320_page_performance_approach::PreviousPhaseKey(const zvstring&)
{
    // The previous page only while it is offered; from the approach on the line is empty.
    return InEarlierPhase() ? OpenPage(phases.previous_page) : key_result();
}

control_display_key_result mcdu_a320_page_performance_approach::BaroKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    // Clearing BARO only resets it and leaves RADIO as it was.
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetBaro, 1.0);
    const key_result entry = IntegerEntry(scratchpad, units::kFeetToMetres);
    if (!entry.ClearScratchpad)
        return entry;
    // One minimum at a time: a BARO minimum replaces the RADIO one.
    EventSetBaro.Set(entry.Value);
    // The scratchpad result comes from this last event.
    return Fire(EventResetRadio, 1.0);
}

control_display_key_result mcdu_a320_page_performance_approach::RadioKey(const zvstring& scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetRadio, 1.0);
    key_result entry;
    // Only the exact text NO matches. It becomes -100 with no unit conversion and no integer
    // parsing.
    if (scratchpad == zvstring("NO"))
        entry.Value = kRadioNo;
    else
    {
        entry = IntegerEntry(scratchpad, units::kFeetToMetres);
        if (!entry.ClearScratchpad)
            return entry;
    }
    EventSetRadio.Set(entry.Value);
    // A RADIO minimum replaces BARO, mirroring BaroKey.
    return Fire(EventResetBaro, 1.0);
}

control_display_key_result mcdu_a320_page_performance_approach::Conf3Key(const zvstring&)
{
    // The configuration keys leave the scratchpad alone.
    EventSetLandingFlap.Set(kFlapConf3);
    return {};
}

control_display_key_result mcdu_a320_page_performance_approach::FullKey(const zvstring&)
{
    EventSetLandingFlap.Set(kFlapFull);
    return {};
}
