/*
 * Builds the INIT page and its SEC variant, copies the flight management element's figures into
 * eleven entry fields on each refresh, and turns line-select entries into commands on that
 * element. The constructor places the fixed texts and the fields; HasChanged fills the fields from
 * the element, or unsets them when no element is linked, and DrawContents hides the request texts
 * once FROM is set and shows the company-route fields only in some states. The key handlers check
 * the link or the preflight phase, parse the scratchpad, call the element's setter and answer with
 * a message or a cleared scratchpad. Both slew keys open one of the two fuel pages, chosen by
 * whether the engines are started.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_init.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "foundation/zvpropertyinfo.h"

#include <initializer_list>

namespace
{
using page = mcdu_a320_page_init;
using key_result = control_display_key_result;
namespace page_id = mcdu_a320_page_id;

// The element keeps heights in metres and temperatures in kelvin; these convert entries given in
// feet, flight levels and degrees Celsius.
constexpr float64 kFeetToMetres = 0.3048;
constexpr float64 kMetresToFeet = 3.280839895013123;
// One flight level is 100 ft, so FL350 becomes 350 × 30.48 = 10668 m.
constexpr float64 kFlightLevelToMetres = 30.48;
constexpr float64 kCelsiusToKelvin = 273.15;
// Both the width of the flight-number field and the longest entry taken; a longer one is a format
// error.
constexpr int32 kLongestFlightNumber = 8;
// Tropopause entries below this are hundreds of feet.
constexpr int32 kTropopauseFeetFrom = 1000;
// The page that R4 names; no page of this unit bears it.
constexpr char kClimbWindPage[] = "clb_wind";

// In drawing order; "INIT ", "REQUEST*" and "IRS INIT>" are the request texts.
constexpr control_display_text_row kFixedTexts[page::kTexts] = {
    {0, 24, true, 1, "\x0a\x0b"},  // the left and right arrows
    {1, 0, false, 1, " CO RTE"},
    {3, 0, false, 1, "ALTN/ CO RTE"},
    {5, 0, false, 1, "FLT NBR"},
    {9, 0, false, 1, "COST INDEX"},
    {11, 0, false, 1, "CRZ FL/TEMP"},
    {1, 24, true, 1, "FROM/TO  "},
    {11, 24, true, 1, "GND TEMP"},
    {3, 24, true, 9, "INIT "},
    {4, 24, true, 8, "REQUEST*"},
    {6, 24, true, 0, "IRS INIT>"},
    {8, 24, true, 0, "WIND>"},
    {9, 24, true, 1, "TROPO"},
};

// Element flags come as float64; above one half is on.
bool IsOn(float64 flag) { return flag > 0.5; }

// An entry's answer: taken (the scratchpad emptied) without a message, else refused with it.
key_result Answer(int32 message)
{
    // With MessageNone the scratchpad is cleared and no message shows; any other message leaves
    // the entry in the scratchpad.
    key_result result;
    result.Message = message;
    result.ClearScratchpad = message == key_result::MessageNone;
    return result;
}

key_result Cleared() { return Answer(key_result::MessageNone); }
key_result NotAllowed() { return Answer(key_result::MessageNotAllowed); }
key_result FormatError() { return Answer(key_result::MessageFormatError); }

key_result OpenPage(const char* identifier)
{
    // Only NextPageIdentifier is set; everything else keeps key_result's defaults.
    key_result result;
    result.NextPageIdentifier = zvstring(identifier);
    return result;
}

// Every field of the page takes entries.
void PlaceEntryField(display_menu_element_value& field, int32 y, int32 x, bool align_right)
{
    // control_display_place_field returns the field, so the editable mark is set in the same
    // statement.
    control_display_place_field(field, y, x, align_right).IsEditable = true;
}

void PlaceEntryText(control_display_field_text& field, int32 y, int32 x, bool align_right, int32 width)
{
    PlaceEntryField(field, y, x, align_right);
    field.Leading = width;
}

// Whole degrees Celsius of a value in kelvin, with the degree sign in the value's style.
void ShowTemperature(control_display_field_int_rounded& field)
{
    // Offset -273.15 turns a stored 288.15 K into +15°, with ForceSign adding the plus; the cruise
    // temperature's -1 style is replaced by its value's style in each HasChanged.
    field.Leading = 3;
    field.AppendedText = zvstring(u"\u00b0");
    field.ForceSign = true;
    field.Offset = -kCelsiusToKelvin;
    field.StyleIDAppendedText = -1;
}

void SetText(control_display_field_text& field, const zvstring& value)
{
    // A non-empty text makes the field set and large; an empty one makes it neither.
    field.Value = value;
    field.IsSet = !value.IsEmpty();
    field.IsLarge = field.IsSet;
}

void Unset(display_menu_element_value& field)
{
    field.IsSet = false;
    field.IsLarge = false;
}

void RegisterInit(zvtypeinfo& type)
{
    // Registers the element link and the engine-start input, which FuelPageKey reads.
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem", &page::FlightManagementSystem);
    zvproperties<page>(type).Variable("InputEnginesStarted", &page::InputEnginesStarted);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_init, control_display_page, RegisterInit)
ZV_REGISTER_TYPE(mcdu_a320_page_secondary_init, mcdu_a320_page_init, zv_no_properties)

mcdu_a320_page_init::mcdu_a320_page_init()
{
    Identifier = zvstring(page_id::init);
    HeaderText = zvstring("          INIT");
    control_display_place_texts(texts, kFixedTexts);

    // The company route starts as NONE, large and important, and keeps that until the first
    // refresh.
    PlaceEntryText(company_route, 2, 0, false, 10);
    company_route.IsLarge = true;
    company_route.IsImportant = true;
    company_route.Value = zvstring("NONE");
    PlaceEntryText(from, 2, 19, true, 4);
    PlaceEntryText(to, 2, 24, true, 4);
    // TO follows FROM behind a slash, forming the FROM/TO pair on row 2.
    to.SlashPosition = 1;
    for (control_display_field_text* field : {&from, &to})
    {
        field->IsLarge = true;
        field->IsImportant = true;
    }
    // The alternate shows dashes when not set, and NONE until the first refresh.
    PlaceEntryText(alternate, 4, 0, false, 4);
    alternate.DashesWhenNotSet = true;
    alternate.Value = zvstring("NONE");
    PlaceEntryText(alternate_company_route, 4, 4, false, 10);
    alternate_company_route.SlashPosition = 1;
    alternate_company_route.DashesWhenNotSet = true;
    PlaceEntryText(flight_number, 6, 0, false, kLongestFlightNumber);
    flight_number.IsImportant = true;

    PlaceEntryField(cost_index, 10, 0, false);
    cost_index.Leading = 3;
    PlaceEntryField(cruise_level, 12, 0, false);
    cruise_level.ShowFlightLevel = true;
    PlaceEntryField(cruise_temperature, 12, 6, false);
    // The temperature follows the level behind a slash, forming FL/TEMP on row 12.
    ShowTemperature(cruise_temperature);
    cruise_temperature.SlashPosition = 1;
    // Stored in metres and shown in feet, so 10972.8 m displays as 36000.
    PlaceEntryField(tropopause, 10, 24, true);
    tropopause.Leading = 5;
    tropopause.LeftJustified = false;
    tropopause.Scaling = kMetresToFeet;
    tropopause.RoundDigits = 1;
    tropopause.IsImportant = true;
    PlaceEntryField(ground_temperature, 12, 24, true);
    ShowTemperature(ground_temperature);
}

mcdu_a320_page_init::~mcdu_a320_page_init() = default;

mcdu_a320_page_secondary_init::mcdu_a320_page_secondary_init()
{
    // Only the identifier and header differ from INIT; fields, drawing and keys are INIT's.
    Identifier = zvstring(page_id::secondary_init);
    HeaderText = zvstring(" SEC      INIT");
}

mcdu_a320_page_secondary_init::~mcdu_a320_page_secondary_init() = default;

// ---- drawing and refresh ----

void mcdu_a320_page_init::DrawContents(control_display_screen& screen, bool)
{
    for (int32 i = 0; i < kTexts; ++i)
    {
        const bool request_text = i >= kFirstRequestText && i <= kLastRequestText;
        // Request texts are drawn only while FROM is not set.
        if (!request_text || !from.IsSet)
            control_display_draw_element(screen, texts[i]);
    }
    const struct
    {
        display_menu_element* field;
        bool shown;
    } fields[] = {
        {&company_route, company_route.IsSet || !to.IsSet},
        {&from, true},
        {&to, true},
        {&alternate, true},
        {&alternate_company_route, !alternate.IsSet},
        {&flight_number, true},
        {&cost_index, true},
        {&cruise_level, true},
        {&cruise_temperature, true},
        {&tropopause, true},
        {&ground_temperature, true},
    };
    for (const auto& entry : fields)
        if (entry.shown)
            control_display_draw_element(screen, *entry.field);
}

bool mcdu_a320_page_init::HasChanged()
{
    // Without a link every field is unset, so only the fixed texts show, with dashes on the fields
    // that draw them when not set.
    if (FlightManagementSystem)
        RefreshFrom(*FlightManagementSystem);
    else
        ShowUnlinked();
    // The degree sign takes the style the value is drawn in, whatever its state.
    cruise_temperature.StyleIDAppendedText = cruise_temperature.GetStyleId();
    return true;
}

void mcdu_a320_page_init::RefreshFrom(const flight_management_system& element)
{
    SetText(company_route, element.OutputCompanyRouteName());
    SetText(alternate, element.OutputAlternateIdentifier());
    SetText(flight_number, element.OutputFlightNumber());
    SetText(from, element.OutputFromIdentifier());
    SetText(to, element.OutputToIdentifier());
    // Cost index, cruise level and cruise temperature are filled only with a destination;
    // otherwise ShowWithoutDestination unsets them.
    if (to.IsSet)
    {
        cost_index.Value = element.OutputCostIndex();
        cost_index.IsImportant = true;
        cost_index.IsLarge = IsOn(element.OutputCostIndexManual());
        // A cost index of -1 stands for none (the clear key sends -1), so any value at or above
        // -0.5, including 0, counts as set.
        cost_index.IsSet = cost_index.Value > -0.5;
        cruise_level.Value = element.OutputCruiseAltitude();
        cruise_level.IsImportant = true;
        // Cruise level and the temperatures count as set only above 0.5: 0 m or 0 K means nothing
        // entered.
        cruise_level.IsSet = IsOn(cruise_level.Value);
        cruise_level.IsLarge = cruise_level.IsSet;
        cruise_temperature.Value = element.OutputCruiseAirTemperature();
        cruise_temperature.IsLarge = IsOn(element.OutputCruiseAirTemperatureManual());
        cruise_temperature.IsSet = IsOn(cruise_temperature.Value);
        ground_temperature.Value = element.OutputGroundAirTemperature();
        ground_temperature.IsLarge = IsOn(element.OutputGroundAirTemperatureManual());
        ground_temperature.IsSet = IsOn(ground_temperature.Value);
    }
    else
        ShowWithoutDestination();
    // The tropopause is filled whether or not a destination is set.
    tropopause.Value = element.OutputTropoPause();
    tropopause.IsLarge = IsOn(element.OutputTropoPauseManual());
    tropopause.IsSet = IsOn(tropopause.Value);
}

void mcdu_a320_page_init::ShowWithoutDestination()
{
    for (display_menu_element_value* field : std::initializer_list<display_menu_element_value*>{
             &alternate, &alternate_company_route, &cost_index, &cruise_level, &cruise_temperature})
        Unset(*field);
    cost_index.DashesWhenNotSet = true;
    cruise_level.DashesWhenNotSet = true;
    cruise_temperature.DashesWhenNotSet = true;
    // These lose their important mark until a destination returns and RefreshFrom sets it again.
    cost_index.IsImportant = false;
    cruise_level.IsImportant = false;
}

void mcdu_a320_page_init::ShowUnlinked()
{
    // Also unsets the fields that RefreshFrom fills without a destination, then the rest through
    // ShowWithoutDestination.
    for (display_menu_element_value* field : std::initializer_list<display_menu_element_value*>{
             &company_route, &from, &to, &flight_number, &tropopause, &ground_temperature})
        Unset(*field);
    ShowWithoutDestination();
}

// ---- keys ----

bool mcdu_a320_page_init::Preflight() const
{
    // Flight-plan entries are taken only in the PRE phase with a linked element; the alternate and
    // tropopause keys need only the link.
    return FlightManagementSystem && FlightManagementSystem->OutputFlightPhaseName() == zvstring("PRE");
}

key_result page::OnLineSelect0Left(zvstring) { return NotImplementedKey(); }

key_result page::OnLineSelect1Left(zvstring scratchpad)
{
    // CLR sends an empty identifier to remove the alternate; an empty scratchpad is a format
    // error, and the element decides whether a text is taken.
    if (!FlightManagementSystem)
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
        scratchpad = zvstring();
    else if (scratchpad.IsEmpty())
        return FormatError();
    return FlightManagementSystem->SetAlternateIdentifier(scratchpad) ? Cleared() : NotAllowed();
}

key_result page::OnLineSelect2Left(zvstring scratchpad)
{
    if (!Preflight())
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
        scratchpad = zvstring();
    else if (scratchpad.IsEmpty() || scratchpad.Length() > kLongestFlightNumber)
        return FormatError();
    FlightManagementSystem->SetFlightNumber(scratchpad);
    return Cleared();
}

key_result page::OnLineSelect4Left(zvstring scratchpad)
{
    if (!Preflight())
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
    {
        // Back to the default cost index.
        FlightManagementSystem->SetCostIndex(-1.0);
        return Cleared();
    }
    // The parse result is also the answer: its ClearScratchpad marks a valid number, which is only
    // then sent on.
    const key_result entry = control_display_parse_int(scratchpad);
    if (entry.ClearScratchpad)
        FlightManagementSystem->SetCostIndex(entry.Value);
    return entry;
}

key_result page::OnLineSelect5Left(zvstring scratchpad)
{
    if (!Preflight())
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
    {
        FlightManagementSystem->SetCruiseAltitude(0.0);
        return Cleared();
    }
    // An empty scratchpad is answered by the base OnKey rather than refused here.
    if (scratchpad.IsEmpty())
        return OnKey();
    return CruiseEntry(scratchpad);
}

key_result page::OnLineSelect0Right(zvstring scratchpad)
{
    if (!Preflight())
        return NotAllowed();
    // CLR is passed on as the literal text clear; the element's answer decides whether NotAllowed
    // follows.
    if (control_display_is_clear_entry(scratchpad))
        return FlightManagementSystem->SetFromIdentifier(zvstring("clear")) ? Cleared() : NotAllowed();
    if (scratchpad.IsEmpty())
        return FormatError();
    return RouteEntry(scratchpad);
}

key_result page::OnLineSelect1Right(zvstring) { return IgnoreKey(); }
key_result page::OnLineSelect2Right(zvstring) { return IgnoreKey(); }
key_result page::OnLineSelect3Right(zvstring) { return OpenPage(kClimbWindPage); }

key_result page::OnLineSelect4Right(zvstring scratchpad)
{
    if (!FlightManagementSystem)
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
    {
        FlightManagementSystem->SetTropoPause(0.0);
        return Cleared();
    }
    const key_result entry = control_display_parse_int(scratchpad);
    if (entry.ClearScratchpad)
    {
        // For example, 350 becomes 35000 ft and then 10668 m.
        const float64 feet = entry.Value >= kTropopauseFeetFrom ? entry.Value : entry.Value * 100.0;
        FlightManagementSystem->SetTropoPause(feet * kFeetToMetres);
    }
    return entry;
}

key_result page::OnLineSelect5Right(zvstring scratchpad)
{
    if (!Preflight())
        return NotAllowed();
    if (control_display_is_clear_entry(scratchpad))
    {
        // CLR stores 0 K, which RefreshFrom then shows as not set.
        FlightManagementSystem->SetGroundAirTemperature(0.0);
        return Cleared();
    }
    const key_result entry = control_display_parse_int(scratchpad);
    // For example, an entry of -5 is stored as 268.15 K.
    if (entry.ClearScratchpad)
        FlightManagementSystem->SetGroundAirTemperature(entry.Value + kCelsiusToKelvin);
    return entry;
}

key_result page::OnSlewLeft(zvstring) { return FuelPageKey(); }
key_result page::OnSlewRight(zvstring) { return FuelPageKey(); }

control_display_key_result mcdu_a320_page_init::FuelPageKey() const
{
    // Started engines lead to FUEL PRED, otherwise to INIT FUEL PREDICTION.
    return OpenPage(IsOn(InputEnginesStarted.Get()) ? page_id::fuel_prediction : page_id::init_fuel_prediction);
}

// FL/TEMP: a refused level stops the entry; an accepted one returns the temperature to the
// computed value before a temperature part is taken.
control_display_key_result mcdu_a320_page_init::CruiseEntry(const zvstring& text)
{
    // For example, FL350/-50 sets 10668 m, resets the temperature to 0, then sets 223.15 K; /-50
    // sets only the temperature and answers with its parse result; a level outside 1 to 390
    // returns the range answer without touching the temperature.
    const control_display_split parts = control_display_split_slash(text);
    bool level_accepted = false;
    if (!parts.before.IsEmpty())
    {
        zvstring level = parts.before;
        // FL is stripped only when something follows it, so FL alone is parsed as it stands and
        // refused.
        if (level.Length() > 2 && level.Left(2) == zvstring("FL"))
            level = level.MidFrom(2);
        key_result entry = control_display_parse_int(level);
        if (entry.ClearScratchpad)
            entry = control_display_check_range(entry.Value, 1.0, 390.0);
        if (!entry.ClearScratchpad)
            return entry;
        FlightManagementSystem->SetCruiseAltitude(entry.Value * kFlightLevelToMetres);
        FlightManagementSystem->SetCruiseAirTemperature(0.0);
        level_accepted = true;
    }
    key_result temperature;
    if (!parts.after.IsEmpty())
    {
        temperature = control_display_parse_int(parts.after);
        if (temperature.ClearScratchpad)
            FlightManagementSystem->SetCruiseAirTemperature(temperature.Value + kCelsiusToKelvin);
    }
    // An accepted level clears the scratchpad even when the temperature part was refused.
    if (level_accepted)
        return Cleared();
    // With no level part this is the temperature's answer; with neither part it is a
    // default-constructed key_result.
    return temperature;
}

// FROM/TO: each part to its command; the entry stays in the scratchpad unless one of them acted.
control_display_key_result mcdu_a320_page_init::RouteEntry(const zvstring& text)
{
    // For example, LFPG/EGLL tries both parts; taking either one clears the scratchpad. The order
    // of the || makes SetToIdentifier run even after the origin was accepted.
    const control_display_split parts = control_display_split_slash(text);
    bool accepted = false;
    if (!parts.before.IsEmpty())
        accepted = FlightManagementSystem->SetFromIdentifier(parts.before);
    if (!parts.after.IsEmpty())
        accepted = FlightManagementSystem->SetToIdentifier(parts.after) || accepted;
    return accepted ? Cleared() : NotAllowed();
}
