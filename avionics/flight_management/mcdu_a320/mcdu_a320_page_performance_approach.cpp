#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_approach.h"

#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"

#include <utility>

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;
using key_result = control_display_key_result;

constexpr const char* kEarlierPhases[] = {"PRE", "TO", "CLB", "CRZ", "DES"};
constexpr mcdu_a320_performance_phases kPhases = {"APPR", kEarlierPhases, page_id::performance_descent,
                                                  page_id::performance_goaround};
constexpr int32 kStyleSpeedLabel = 0;
// The landing configuration selected (large) and the other one (small, with its star).
constexpr int32 kStyleConfigurationSelected = 2;
constexpr int32 kStyleConfigurationOther = 3;
constexpr int32 kStyleDegreeSign = 3;
constexpr char16_t kDegreeSign = 0xB0;
constexpr float64 kFlightLevelToMetres = 30.48;
// A decision height below this is the NO of RADIO NO.
constexpr float64 kRadioNoBelow = -99.0;
constexpr float64 kRadioNo = -100.0;
// Above this landing flap angle the configuration is FULL.
constexpr float64 kFullAbove = 0.355;

void RegisterApproach(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_approach;
    using number = zvgetinput<float64>;
    using event = zvsetoutput<float64>;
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
    key_result result = mcdu_a320_performance_page::StrictIntegerEntry(text, 1.0);
    if (result.ClearScratchpad)
        result.Value = zvmath::Wrap(zvmath::kPi / 2.0 - result.Value * units::kDegreesToRadians, 0.0, zvmath::kTwoPi);
    return result;
}

// An integer entry fired through the output with the value times the factor plus the offset.
key_result FireInteger(zvsetoutput<float64>& output, const zvstring& text, float64 factor, float64 offset = 0.0)
{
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
    const struct
    {
        control_display_field_int& field;
        int32 y;
        const char* label;
    } speeds[] = {{flap_retraction, 2, "F="}, {slat_retraction, 4, "S="}, {clean, 6, "O="}};
    for (const auto& speed : speeds)
    {
        control_display_place_field(speed.field, speed.y, speeds_end, true);
        ShowKnots(speed.field);
        speed.field.LeadingText = zvstring(speed.label);
        speed.field.StyleIDLeadingText = kStyleSpeedLabel;
        speed.field.DashesWhenNotSet = true;
    }
}

mcdu_a320_performance_speeds_page::~mcdu_a320_performance_speeds_page() = default;

void mcdu_a320_performance_speeds_page::Show(control_display_field_int& field, float64 value, bool set, bool large)
{
    field.Value = value;
    field.IsSet = set;
    field.IsLarge = large;
}

void mcdu_a320_performance_speeds_page::RefreshSpeeds()
{
    for (const auto& [field, input] : {std::pair{&flap_retraction, &InputVFlapRetraction},
                                       std::pair{&slat_retraction, &InputVSlatRetraction},
                                       std::pair{&clean, &InputVClean}})
    {
        const float64 speed = input->Get();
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
    // Over the title's first four blanks.
    control_display_place_text(destination_label, 0, 0, false, kStyleLabel, zvstring("DEST"));
    control_display_place_text(qnh_label, 1, 0, false, kStyleLabel, zvstring(" QNH    FLP RETR  FINAL "));
    control_display_place_text(temperature_label, 3, 0, false, kStyleLabel, zvstring(" TEMP   SLT RETR   BARO "));
    control_display_place_text(wind_label, 5, 0, false, kStyleLabel, zvstring("MAG WIND   CLEAN  RADIO "));
    control_display_place_text(transition_label, 7, 0, false, kStyleLabel, zvstring("TRANS FL       LDG CONF "));
    control_display_place_text(approach_speed_label, 9, 0, false, kStyleLabel, zvstring(" VAPP      VLS          "));
    control_display_place_text(conf3, 8, 24, true, kStyleConfigurationSelected, zvstring("CONF3 "));
    control_display_place_text(full, 10, 24, true, kStyleConfigurationOther, zvstring("FULL*"));

    // Hectopascals.
    control_display_place_field(qnh, 2, 0, false);
    qnh.Leading = 4;
    qnh.Scaling = 0.01;
    qnh.IsEditable = true;

    control_display_place_field(temperature, 4, 4, true);
    temperature.Leading = 3;
    temperature.FillZeros = true;
    temperature.LeftJustified = false;
    temperature.Offset = units::kKelvinToCelsiusOffset;
    temperature.AppendedText = zvstring(kDegreeSign);
    temperature.StyleIDAppendedText = kStyleDegreeSign;
    temperature.IsEditable = true;

    control_display_place_field(wind_direction, 6, 4, true);
    wind_direction.AppendedText = zvstring(kDegreeSign);
    wind_direction.StyleIDAppendedText = kStyleDegreeSign;
    wind_direction.IsEditable = true;

    // The speed as entered, no unit conversion.
    control_display_place_field(wind_speed, 6, 4, false);
    wind_speed.SlashPosition = 1;
    wind_speed.Leading = 3;
    wind_speed.LeftJustified = false;
    wind_speed.IsEditable = true;

    control_display_place_field(transition_level, 8, 0, false);
    transition_level.ShowFlightLevel = true;
    transition_level.LeftJustified = true;
    transition_level.IsEditable = true;

    control_display_place_field(approach_speed, 10, 3, true);
    ShowKnots(approach_speed);
    approach_speed.LeftJustified = false;
    approach_speed.IsEditable = true;

    control_display_place_field(vls, 10, 14, true);
    ShowKnots(vls);
    vls.DashesWhenNotSet = true;

    control_display_place_field(final_approach, 2, 24, true);
    final_approach.Leading = 3;
    final_approach.DashesWhenNotSet = true;

    control_display_place_field(baro, 4, 24, true);
    baro.Leading = 5;
    baro.LeftJustified = false;
    baro.Scaling = units::kMetresToFeet;
    baro.IsEditable = true;

    control_display_place_field(radio, 6, 24, true);
    radio.Leading = 3;
    radio.LeftJustified = false;
    radio.Scaling = units::kMetresToFeet;
    radio.IsEditable = true;

    control_display_place_field(radio_no, 6, 24, true);
    radio_no.Leading = 2;
    radio_no.LeftJustified = false;
    radio_no.Value = zvstring("NO");
    radio_no.IsEditable = true;
}

mcdu_a320_page_performance_approach::~mcdu_a320_page_performance_approach() = default;

bool mcdu_a320_page_performance_approach::ShowsRadioNo() const { return radio.IsSet && radio.Value < kRadioNoBelow; }

bool mcdu_a320_page_performance_approach::HasChanged()
{
    // The refresh runs before this update's title is drawn: the style shows at once.
    HeaderStyle = TitleStyle();

    const float64 pressure = InputQNH.Get();
    Show(qnh, pressure, pressure > 0.5, pressure > 0.5);
    const float64 kelvin = InputTemperature.Get();
    Show(temperature, kelvin, kelvin > 0.5, kelvin > 0.5);
    temperature.Leading = temperature.IsSet ? 2 : 3;
    // Unlinked, the wind reads 0: a wind from 090 at 0.
    const float64 direction = InputWindMagneticHeading.Get();
    Show(wind_direction, direction, direction > -0.5, direction > -0.5);
    const float64 wind = InputWindSpeed.Get();
    Show(wind_speed, wind, wind > -0.5, wind > -0.5);
    const float64 level = InputTransitionLevel.Get();
    Show(transition_level, level, level > 0.5, InputTransitionLevelManual.Get() > 0.5);
    const float64 approach = InputVApproach.Get();
    Show(approach_speed, approach, approach > 0.5, InputVApproachManual.Get() > 0.5);
    RefreshSpeeds();
    const float64 lowest = InputVLS.Get();
    Show(vls, lowest, lowest > 0.5, lowest > 0.5);

    final_approach.Value = InputApproachIdentifier.Get();
    final_approach.IsSet = !final_approach.Value.IsEmpty();
    final_approach.IsLarge = final_approach.IsSet;

    const bool baro_set = InputMDASet.Get() > 0.5;
    Show(baro, InputMDA.Get(), baro_set, baro_set);
    const bool radio_set = InputDHSet.Get() > 0.5;
    Show(radio, InputDH.Get(), radio_set, radio_set);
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
    for (display_menu_element* label :
         {&destination_label, &qnh_label, &temperature_label, &wind_label, &transition_label, &approach_speed_label})
        Draw(screen, *label);
    Draw(screen, qnh);
    Draw(screen, temperature);
    Draw(screen, wind_direction);
    Draw(screen, wind_speed);
    if (transition_level.IsSet)
        Draw(screen, transition_level);
    Draw(screen, approach_speed);
    DrawSpeeds(screen);
    Draw(screen, vls);
    Draw(screen, final_approach);
    Draw(screen, baro);
    Draw(screen, ShowsRadioNo() ? static_cast<display_menu_element&>(radio_no) : radio);
    Draw(screen, conf3);
    Draw(screen, full);
    if (InEarlierPhase())
    {
        Draw(screen, previous_label);
        Draw(screen, previous_prompt);
    }
    DrawNextPhasePrompt(screen);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect0Left(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetDestinationPressure, 0.0);
    return FireInteger(EventSetDestinationPressure, scratchpad, 100.0);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect1Left(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetDestinationTemperature, 0.0);
    return FireInteger(EventSetDestinationTemperature, scratchpad, 1.0, units::kCelsiusToKelvinOffset);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect2Left(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
    {
        EventSetDestinationWindDirection.Set(-1.0);
        return Fire(EventSetDestinationWindSpeed, -1.0);
    }
    return TwoPartEntry(scratchpad, WindDirectionEntry, EventSetDestinationWindDirection, StrictInteger(1.0),
                        EventSetDestinationWindSpeed);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect3Left(zvstring scratchpad)
{
    // "FL" alone is no level: it stays for the numeric test to refuse.
    zvstring level = scratchpad;
    if (level.Length() > 2 && level.Left(2) == zvstring("FL"))
        level = level.MidFrom(2);
    if (level.IsEmpty())
        return {};
    if (!transition_level.IsEditable)
        return Refused(key_result::MessageNotAllowed);
    if (control_display_is_clear_entry(level))
        return Fire(EventResetTransitionLevel, 0.0);
    const key_result entry = StrictIntegerEntry(level, kFlightLevelToMetres);
    if (!entry.ClearScratchpad)
        return entry;
    const key_result range = control_display_check_range(entry.Value, transition_level_range);
    return range.ClearScratchpad ? Fire(EventSetTransitionLevel, entry.Value) : Refused(range.Message);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect4Left(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventSetApproachSpeed, 0.0);
    return FireInteger(EventSetApproachSpeed, scratchpad, units::kKnotsToMetresPerSecond);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect5Left(zvstring)
{
    // The previous page only while it is offered; from the approach on the line is empty.
    return InEarlierPhase() ? OpenPage(phases.previous_page) : key_result();
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect1Right(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetBaro, 1.0);
    const key_result entry = IntegerEntry(scratchpad, units::kFeetToMetres);
    if (!entry.ClearScratchpad)
        return entry;
    // One minimum at a time: a BARO minimum replaces the RADIO one.
    EventSetBaro.Set(entry.Value);
    return Fire(EventResetRadio, 1.0);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect2Right(zvstring scratchpad)
{
    if (scratchpad.IsEmpty())
        return {};
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetRadio, 1.0);
    key_result entry;
    if (scratchpad == zvstring("NO"))
        entry.Value = kRadioNo;
    else
    {
        entry = IntegerEntry(scratchpad, units::kFeetToMetres);
        if (!entry.ClearScratchpad)
            return entry;
    }
    EventSetRadio.Set(entry.Value);
    return Fire(EventResetBaro, 1.0);
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect3Right(zvstring)
{
    // The configuration keys leave the scratchpad alone.
    EventSetLandingFlap.Set(kFlapConf3);
    return {};
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect4Right(zvstring)
{
    EventSetLandingFlap.Set(kFlapFull);
    return {};
}

control_display_key_result mcdu_a320_page_performance_approach::OnLineSelect5Right(zvstring)
{
    return NextPhaseKey();
}
