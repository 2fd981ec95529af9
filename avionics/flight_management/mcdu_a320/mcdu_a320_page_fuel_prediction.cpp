/*
 * Builds the INIT FUEL PREDICTION and FUEL PRED pages on a shared table-driven base. Each field is
 * a namespace-scope constexpr rule that sets its kind, place, scaling, option bits, FMS queries
 * and the flag rules for set, large and editable. Constructors add labels and fields in draw order
 * through AddText and AddField, which own them in items. Every HasChanged refills each rule-backed
 * field through Fill, and DrawContents draws the items, skipping prompt items unless ShowsPrompt
 * holds. The INIT page keeps pointers to its ZFW and BLOCK fields to choose its title and prompt.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_fuel_prediction.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"

namespace
{
using fms = flight_management_system;
using field_rule = mcdu_a320_fuel_field;
using kind = mcdu_a320_fuel_field_kind;
using flag = mcdu_a320_fuel_flag;

// Kilograms to tonnes, so 5400 kg shows 5.4.
constexpr float64 kTonnes = 0.001;  // per kilogram
// A fraction to percent, so 0.05 shows 5.0.
constexpr float64 kPercent = 100.0;
constexpr int32 kLabelStyle = 1;
constexpr int32 kPromptStyle = 5;
constexpr char16_t kLeftArrow = 10;
constexpr char16_t kRightArrow = 11;

// FMS flags arrive as floats and count as on above 0.5.
bool IsOn(float64 flag_value) { return flag_value > 0.5; }

// Turns a const member query into a plain function of the FMS, so a constexpr rule can hold it as
// a pointer.
template <float64 (fms::*Query)() const>
float64 Ask(const fms& element)
{
    return (element.*Query)();
}

template <zvstring (fms::*Query)() const>
zvstring AskText(const fms& element)
{
    return (element.*Query)();
}

// Reads the input value directly, since there is no Output query for it.
float64 FuelOnBoard(const fms& element) { return element.InputFuelOnBoard.Get(); }

// ---- field rules ----

constexpr uint32 kDashes = fuel_field_dashes;
// Important, large and editable; used by ZFW and ZFWCG.
constexpr uint32 kEntered = fuel_field_important | fuel_field_large | fuel_field_editable;

// A figure in tonnes or percent, one decimal; the slash before it when slash is true.
constexpr field_rule Decimal(int32 y, int32 x, bool align_right, int32 leading, float64 scaling, bool slash,
                             uint32 options, field_rule::number_query value, field_rule::number_query manual,
                             flag is_set, flag is_large, flag is_editable)
{
    // Rule order: kind, place, alignment, leading, scaling, slash position (1 with a slash),
    // options, value and manual queries, text query, fixed text, then the set, large and editable
    // flags.
    return {kind::decimal, y,      x,       align_right, leading,  scaling, slash ? 1 : 0, options,
            value,         manual, nullptr, nullptr,     is_set,   is_large, is_editable};
}

constexpr field_rule Time(int32 y, int32 x, bool align_right, bool slash, uint32 options,
                          field_rule::number_query value, field_rule::number_query manual, flag is_set,
                          flag is_large, flag is_editable)
{
    // Time fields always get leading 4 and no scaling.
    return {kind::time, y,      x,       align_right, 4,      1.0, slash ? 1 : 0, options,
            value,      manual, nullptr, nullptr,     is_set, is_large, is_editable};
}

// Three places and a decimal of tonnes, right-justified, dashes when not set.
constexpr field_rule Tonnes(int32 y, int32 x, field_rule::number_query value, field_rule::number_query manual,
                            flag is_set, flag is_large, flag is_editable)
{
    return Decimal(y, x, true, 3, kTonnes, false, kDashes, value, manual, is_set, is_large, is_editable);
}

// A planned figure: set once calculated or entered, large when entered, editable while set.
constexpr field_rule Planned(int32 y, int32 x, field_rule::number_query value, field_rule::number_query manual)
{
    return Tonnes(y, x, value, manual, flag::calculated_or_manual, flag::manual, flag::as_set);
}

// Column 5, left-aligned, after a slash, dashes when unset. Large only when entered manually,
// editable only while set.
constexpr field_rule PlannedTime(int32 y, flag is_set, field_rule::number_query value,
                                 field_rule::number_query manual)
{
    return Time(y, 5, false, true, kDashes, value, manual, is_set, flag::manual, flag::as_set);
}

constexpr field_rule ReserveFraction(uint32 options)
{
    return Decimal(6, 10, true, 2, kPercent, true, options | fuel_field_left_justified,
                   &Ask<&fms::OutputReserveFuelFraction>, &Ask<&fms::OutputReserveFuelFractionManual>,
                   flag::calculated_or_manual, flag::manual, flag::as_set);
}

// No manual query, so the field counts as set only for a positive mass, and is always large and
// editable.
constexpr field_rule ZeroFuelMass(int32 y)
{
    return Decimal(y, 18, true, 2, kTonnes, false, kEntered | fuel_field_left_justified,
                   &Ask<&fms::OutputZeroFuelMass>, nullptr, flag::positive, flag::always, flag::always);
}

// fuel_field_own_leading_style sets StyleIDLeadingText to −1 in MakeField.
constexpr field_rule ZeroFuelCentreOfGravity(int32 y)
{
    return Decimal(y, 23, true, 2, kPercent, true, kEntered | fuel_field_left_justified | fuel_field_own_leading_style,
                   &Ask<&fms::OutputZeroFuelCenterOfGravity>, nullptr, flag::positive, flag::always, flag::always);
}

// The figures both pages show at the same places.
constexpr field_rule kReserveFuel = Planned(6, 5, &Ask<&fms::OutputReserveFuel>, &Ask<&fms::OutputReserveFuelManual>);
// The same rule objects are added to both pages.
constexpr field_rule kAlternateFuel =
    Planned(8, 5, &Ask<&fms::OutputAlternateFuel>, &Ask<&fms::OutputAlternateFuelManual>);
// Unlike the final time, the alternate time counts as set for any positive value even before
// calculation.
constexpr field_rule kAlternateTime = PlannedTime(8, flag::positive_or_manual, &Ask<&fms::OutputAlternateTime>,
                                                  &Ask<&fms::OutputAlternateTimeManual>);
constexpr field_rule kFinalFuel = Planned(10, 5, &Ask<&fms::OutputFinalFuel>, &Ask<&fms::OutputFinalFuelManual>);
constexpr field_rule kFinalTime =
    PlannedTime(10, flag::calculated_or_manual, &Ask<&fms::OutputFinalTime>, &Ask<&fms::OutputFinalTimeManual>);
constexpr field_rule kMinimumDestinationFuel = Planned(12, 5, &Ask<&fms::OutputMinimumDestinationFuelOnBoard>,
                                                       &Ask<&fms::OutputMinimumDestinationFuelOnBoardManual>);
// Read-only, and set only once the fuel is calculated.
constexpr field_rule kExtraFuel =
    Tonnes(12, 19, &Ask<&fms::OutputExtraFuel>, nullptr, flag::calculated, flag::never, flag::never);
constexpr field_rule kExtraTime = Time(12, 24, true, true, kDashes, &Ask<&fms::OutputExtraTime>, nullptr,
                                       flag::calculated, flag::never, flag::never);

// ---- INIT FUEL PREDICTION ----

constexpr field_rule kTaxiFuel = Decimal(2, 0, false, 1, kTonnes, false, kDashes, &Ask<&fms::OutputTaxiFuel>,
                                         &Ask<&fms::OutputTaxiFuelManual>, flag::positive_or_manual, flag::manual,
                                         flag::calculated);
constexpr field_rule kTripFuel =
    Tonnes(4, 5, &Ask<&fms::OutputTripFuel>, nullptr, flag::calculated, flag::never, flag::never);
constexpr field_rule kTripTime = Time(4, 5, false, true, kDashes, &Ask<&fms::OutputTripTime>, nullptr,
                                      flag::calculated, flag::never, flag::never);
// Read-only here, because the options hold only the dashes.
constexpr field_rule kInitReserveFraction = ReserveFraction(kDashes);
constexpr field_rule kInitZeroFuelMass = ZeroFuelMass(2);
constexpr field_rule kInitZeroFuelCentreOfGravity = ZeroFuelCentreOfGravity(2);
// Without the dashes option, BLOCK is always editable and large only when entered.
constexpr field_rule kBlockFuel = Decimal(4, 24, true, 2, kTonnes, false, fuel_field_important | fuel_field_editable,
                                          &Ask<&fms::OutputBlockFuel>, &Ask<&fms::OutputBlockFuelManual>,
                                          flag::positive_or_manual, flag::manual, flag::always);
// TOW at column 18 and LW at column 24 after a slash, both set only when positive.
constexpr field_rule kTakeoffMass =
    Tonnes(8, 18, &Ask<&fms::OutputTakeoffMass>, nullptr, flag::positive, flag::never, flag::never);
constexpr field_rule kLandingMass = Decimal(8, 24, true, 3, kTonnes, true, kDashes, &Ask<&fms::OutputLandingMass>,
                                            nullptr, flag::positive, flag::never, flag::never);
// Never filled: always dashes.
constexpr field_rule kTripWind = {kind::whole,
                                  10,
                                  24,
                                  true,
                                  5,
                                  1.0,
                                  0,
                                  fuel_field_editable | kDashes | fuel_field_fill_zeros,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  flag::never,
                                  flag::never,
                                  flag::always};

// ---- FUEL PRED ----

// Origin or destination identifier, "NONE" when empty; shown whole when longer than its width.
constexpr field_rule Airport(int32 y, field_rule::text_query identifier)
{
    // Set and large by option, and never editable. Fill swaps an empty identifier for "NONE".
    return {kind::identifier, y,       0,          false,   3,            1.0,          0,
            fuel_field_set | fuel_field_large | fuel_field_left_justified,
            nullptr,          nullptr, identifier, nullptr, flag::always, flag::always, flag::never};
}

// The time and fuel at a place of the flight: never filled, always dashes.
constexpr field_rule NoTime(int32 y)
{
    // No value query and is_set never, so the field always shows dashes.
    return Time(y, 9, false, false, fuel_field_large | kDashes, nullptr, nullptr, flag::never, flag::always,
                flag::never);
}

constexpr field_rule NoFuel(int32 y)
{
    return Decimal(y, 24, true, 3, kTonnes, false, fuel_field_large | kDashes, nullptr, nullptr, flag::never,
                   flag::always, flag::never);
}

// The FMS FROM and TO identifiers.
constexpr field_rule kOrigin = Airport(2, &AskText<&fms::OutputFromIdentifier>);
constexpr field_rule kOriginTime = NoTime(2);
constexpr field_rule kOriginFuel = NoFuel(2);
constexpr field_rule kDestination = Airport(4, &AskText<&fms::OutputToIdentifier>);
constexpr field_rule kDestinationTime = NoTime(4);
constexpr field_rule kDestinationFuel = NoFuel(4);
// Gross mass and CG are read-only and set only when positive.
constexpr field_rule kGrossMass = Decimal(10, 18, true, 2, kTonnes, false, kDashes, &Ask<&fms::OutputGrossMass>,
                                          nullptr, flag::positive, flag::never, flag::never);
constexpr field_rule kCentreOfGravity = Decimal(10, 23, true, 2, kPercent, true, kDashes,
                                                &Ask<&fms::GetGrossCenterOfGravity>, nullptr, flag::positive,
                                                flag::never, flag::never);
// Editable and set when positive, but never large.
constexpr field_rule kFuelOnBoard = Decimal(8, 18, true, 1, kTonnes, false, fuel_field_editable | kDashes,
                                            &FuelOnBoard, nullptr, flag::positive, flag::never, flag::always);
// Where the fuel on board comes from: a fixed text.
constexpr field_rule kFuelSource = {
    kind::text, 8,       24,      true,    5,            1.0,         1, fuel_field_set | fuel_field_editable | kDashes,
    nullptr,    nullptr, nullptr, "FF+FQ", flag::always, flag::never, flag::always};
// Editable on this page, unlike the INIT version.
constexpr field_rule kPredictionReserveFraction = ReserveFraction(fuel_field_editable | kDashes);
constexpr field_rule kPredictionZeroFuelMass = ZeroFuelMass(6);
constexpr field_rule kPredictionZeroFuelCentreOfGravity = ZeroFuelCentreOfGravity(6);

// Maps a flag rule to a bool. as_set returns the is_set passed in, which Fill gives as the field's
// just-decided IsSet. Unknown values give false.
bool Decide(flag rule, float64 value, bool manual, bool calculated, bool is_set)
{
    switch (rule)
    {
    case flag::always:
        return true;
    case flag::positive:
        return value > 0.0;
    case flag::positive_or_manual:
        return value > 0.0 || manual;
    case flag::calculated:
        return calculated;
    case flag::calculated_or_manual:
        return calculated || manual;
    case flag::manual:
        return manual;
    case flag::as_set:
        return is_set;
    case flag::never:
    default:
        return false;
    }
}

bool Has(const field_rule& rule, uint32 option) { return (rule.options & option) != 0; }

// Creates the field class for the rule's kind; any unknown kind becomes a decimal field. Text
// fields take a fixed text once here, as kFuelSource's "FF+FQ" does. Time fields ignore the rule's
// leading and scaling.
std::unique_ptr<display_menu_element_value> MakeField(const field_rule& rule)
{
    std::unique_ptr<display_menu_element_value> field;
    switch (rule.kind)
    {
    case kind::identifier:
    case kind::text:
    {
        auto text = std::make_unique<control_display_field_text>();
        text->Leading = rule.leading;
        if (rule.fixed)
            text->Value = zvstring(rule.fixed);
        field = std::move(text);
        break;
    }
    case kind::time:
        field = std::make_unique<control_display_field_time>();
        break;
    case kind::whole:
    {
        auto whole = std::make_unique<control_display_field_int>();
        whole->Leading = rule.leading;
        whole->FillZeros = Has(rule, fuel_field_fill_zeros);
        field = std::move(whole);
        break;
    }
    case kind::decimal:
    default:
    {
        auto decimal = std::make_unique<control_display_field_zvfloatq>();
        decimal->Leading = rule.leading;
        // Every decimal field shows one decimal and no zero fill, whatever its options.
        decimal->Decimals = 1;
        decimal->FillZeros = false;
        decimal->Scaling = rule.scaling;
        field = std::move(decimal);
        break;
    }
    }
    // Placement and the option bits apply to every kind.
    control_display_place_field(*field, rule.y, rule.x, rule.align_right);
    field->SlashPosition = rule.slash_position;
    // The time fields keep their own right-justified form.
    if (rule.kind != kind::time)
        field->LeftJustified = Has(rule, fuel_field_left_justified);
    field->IsImportant = Has(rule, fuel_field_important);
    field->IsLarge = Has(rule, fuel_field_large);
    field->IsEditable = Has(rule, fuel_field_editable);
    field->DashesWhenNotSet = Has(rule, fuel_field_dashes);
    // The initial state; Fill overwrites it on every refresh for rule-backed fields.
    field->IsSet = Has(rule, fuel_field_set);
    if (Has(rule, fuel_field_own_leading_style))
        field->StyleIDLeadingText = -1;
    return field;
}

template <typename Page>
void RegisterFuelPage(zvtypeinfo& type)
{
    // Both page types store the pointer under the same property name.
    flight_management_system* Page::*member = &Page::FlightManagementSystem;
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem", member);
}
}  // namespace

// Both pages are registered directly under control_display_page.
ZV_REGISTER_TYPE(mcdu_a320_page_init_fuel_prediction, control_display_page,
                 RegisterFuelPage<mcdu_a320_page_init_fuel_prediction>)
ZV_REGISTER_TYPE(mcdu_a320_page_fuel_prediction, control_display_page, RegisterFuelPage<mcdu_a320_page_fuel_prediction>)

// ---- mcdu_a320_fuel_page ----

mcdu_a320_fuel_page::mcdu_a320_fuel_page() = default;

mcdu_a320_fuel_page::~mcdu_a320_fuel_page() = default;

// Labels carry no rule, so HasChanged skips them. prompt marks items that DrawContents shows only
// while ShowsPrompt holds.
void mcdu_a320_fuel_page::AddText(int32 y, int32 x, bool align_right, int32 style, const zvstring& value, bool prompt)
{
    auto text = std::make_unique<display_menu_element_constant_text>();
    control_display_place_text(*text, y, x, align_right, style, value);
    items.push_back({std::move(text), nullptr, prompt});
}

// The reference is taken before the move; the element lives on the heap, so it stays valid in
// items. The stored rule pointer must outlive the page, and every rule passed in the shown code is
// a namespace-scope constant.
display_menu_element_value& mcdu_a320_fuel_page::AddField(const mcdu_a320_fuel_field& rule)
{
    std::unique_ptr<display_menu_element_value> field = MakeField(rule);
    display_menu_element_value& added = *field;
    items.push_back({std::move(field), &rule, false});
    return added;
}

void mcdu_a320_fuel_page::DrawContents(control_display_screen& screen, bool)
{
    // Items are drawn in the order they were added.
    const bool prompt = ShowsPrompt();
    for (item& entry : items)
        if (!entry.prompt || prompt)
            control_display_draw_element(screen, *entry.element);
}

bool mcdu_a320_fuel_page::HasChanged()
{
    // Every rule-backed field is refilled on each call, so a change in the FMS shows at the next
    // refresh.
    for (item& entry : items)
        if (entry.rule)
            Fill(*entry.element, *entry.rule);
    return true;
}

void mcdu_a320_fuel_page::Fill(display_menu_element& element, const mcdu_a320_fuel_field& rule) const
{
    // Every item with a rule was created by MakeField as a display_menu_element_value.
    auto& field = static_cast<display_menu_element_value&>(element);
    const fms* source = FlightManagementSystem;
    float64 value = 0.0;
    bool manual = false;
    bool calculated = false;
    // Without an FMS, value is 0 and manual and calculated stay false. manual needs the rule to
    // have a manual query. calculated is one page-wide flag.
    if (source)
    {
        value = rule.value ? rule.value(*source) : 0.0;
        manual = rule.manual && IsOn(rule.manual(*source));
        calculated = IsOn(source->OutputFuelCalculated());
    }
    // IsSet is decided first, because the large and editable rules may use it through as_set.
    field.IsSet = Decide(rule.is_set, value, manual, calculated, field.IsSet);
    // Nothing to read: what the element would tell shows as not set.
    if (!source && (rule.value || rule.text))
        field.IsSet = false;
    // For example, reserve fuel before calculation is unset and not editable. Once calculated, it
    // is set and editable, and large only when entered manually.
    field.IsLarge = Decide(rule.is_large, value, manual, calculated, field.IsSet);
    field.IsEditable = Decide(rule.is_editable, value, manual, calculated, field.IsSet);
    // Without an FMS, the text query is skipped and "NONE" is shown. Rules without a value query
    // keep the value they already have.
    if (rule.kind == kind::identifier)
    {
        const zvstring identifier = source ? rule.text(*source) : zvstring();
        static_cast<control_display_field_text&>(field).Value = identifier.IsEmpty() ? zvstring("NONE") : identifier;
    }
    else if (rule.value)
        static_cast<control_display_field_int&>(field).Value = value;
}

// ---- INIT FUEL PREDICTION ----

mcdu_a320_page_init_fuel_prediction::mcdu_a320_page_init_fuel_prediction()
{
    Identifier = zvstring(mcdu_a320_page_id::init_fuel_prediction);
    HeaderText = zvstring(" INIT FUEL PREDICTION");
    zvstring arrows(kLeftArrow);
    arrows += kRightArrow;
    AddText(0, 24, true, kLabelStyle, arrows);
    AddText(1, 0, false, kLabelStyle, zvstring("TAXI"));
    AddField(kTaxiFuel);
    AddText(3, 0, false, kLabelStyle, zvstring("TRIP/TIME"));
    AddField(kTripFuel);
    AddField(kTripTime);
    AddText(5, 0, false, kLabelStyle, zvstring("RTE RSV/%"));
    AddField(kReserveFuel);
    AddField(kInitReserveFraction);
    AddText(7, 0, false, kLabelStyle, zvstring("ALTN/TIME"));
    AddField(kAlternateFuel);
    AddField(kAlternateTime);
    AddText(9, 0, false, kLabelStyle, zvstring("FINAL/TIME"));
    AddField(kFinalFuel);
    AddField(kFinalTime);
    AddText(11, 24, true, kLabelStyle, zvstring("EXTRA/TIME"));
    AddField(kExtraFuel);
    AddField(kExtraTime);
    AddText(1, 24, true, kLabelStyle, zvstring("ZFW/ZFWCG"));
    // Kept so HasChanged and ShowsPrompt can read the ZFW and BLOCK set states.
    zero_fuel_mass = &AddField(kInitZeroFuelMass);
    AddField(kInitZeroFuelCentreOfGravity);
    AddText(3, 24, true, kLabelStyle, zvstring("BLOCK"));
    block_fuel = &AddField(kBlockFuel);
    zvstring planning("PLANNING");
    planning += kRightArrow;
    // Prompt items at the places of the BLOCK label and field; they are added later, so they are
    // drawn after them.
    AddText(3, 24, true, kPromptStyle, zvstring("FUEL "), true);
    AddText(4, 24, true, kPromptStyle, planning, true);
    AddText(7, 24, true, kLabelStyle, zvstring("TOW/   LW"));
    AddField(kTakeoffMass);
    AddField(kLandingMass);
    AddText(11, 0, false, kLabelStyle, zvstring("MIN DEST FOB"));
    AddField(kMinimumDestinationFuel);
    AddText(9, 24, true, kLabelStyle, zvstring("TRIP WIND"));
    AddField(kTripWind);
}

mcdu_a320_page_init_fuel_prediction::~mcdu_a320_page_init_fuel_prediction() = default;

bool mcdu_a320_page_init_fuel_prediction::HasChanged()
{
    // The BLOCK flag of the last refresh: the title follows one refresh behind.
    HeaderText = zvstring(block_fuel->IsSet ? " INIT FUEL PREDICTION" : "          INIT");
    return mcdu_a320_fuel_page::HasChanged();
}

// Uses the states of the last refresh: the prompt shows when ZFW is set but BLOCK is not.
bool mcdu_a320_page_init_fuel_prediction::ShowsPrompt() const { return zero_fuel_mass->IsSet && !block_fuel->IsSet; }

// Both slew keys lead to the INIT page; the rest of the result keeps its defaults.
control_display_key_result mcdu_a320_page_init_fuel_prediction::OnSlewLeft(zvstring) { return OnSlewRight({}); }

control_display_key_result mcdu_a320_page_init_fuel_prediction::OnSlewRight(zvstring)
{
    control_display_key_result result;
    result.NextPageIdentifier = zvstring(mcdu_a320_page_id::init);
    return result;
}

// ---- FUEL PRED ----

mcdu_a320_page_fuel_prediction::mcdu_a320_page_fuel_prediction()
{
    Identifier = zvstring(mcdu_a320_page_id::fuel_prediction);
    HeaderText = zvstring("       FUEL PRED");
    // Labels only; this page adds no prompt items.
    AddText(1, 0, false, kLabelStyle, zvstring(" AT      TIME      EFOB"));
    AddText(9, 24, true, kLabelStyle, zvstring("GW/   CG"));
    AddText(5, 0, false, kLabelStyle, zvstring("RTE RSV/%"));
    AddText(7, 0, false, kLabelStyle, zvstring("ALTN/TIME"));
    AddText(9, 0, false, kLabelStyle, zvstring("FINAL/TIME"));
    AddText(11, 0, false, kLabelStyle, zvstring("MIN DEST FOB"));
    AddText(7, 24, true, kLabelStyle, zvstring("FOB       "));
    AddText(5, 24, true, kLabelStyle, zvstring("ZFW/ZFWCG"));
    AddText(11, 24, true, kLabelStyle, zvstring("EXTRA/TIME"));
    // The field order is the draw order. The shared rules from above are the same objects the INIT
    // page uses.
    for (const field_rule* rule :
         {&kOrigin, &kOriginTime, &kOriginFuel, &kDestination, &kDestinationTime, &kDestinationFuel, &kGrossMass,
          &kCentreOfGravity, &kFuelOnBoard, &kFuelSource, &kReserveFuel, &kPredictionReserveFraction, &kFinalFuel,
          &kExtraFuel, &kFinalTime, &kExtraTime, &kAlternateFuel, &kAlternateTime, &kPredictionZeroFuelMass,
          &kPredictionZeroFuelCentreOfGravity, &kMinimumDestinationFuel})
        AddField(*rule);
}

mcdu_a320_page_fuel_prediction::~mcdu_a320_page_fuel_prediction() = default;
