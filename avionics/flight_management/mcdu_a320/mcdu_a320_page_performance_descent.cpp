#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_descent.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;

// These phases decide InEarlierPhase, which gates both the editability of the managed targets and
// ManagedDescentKey.
constexpr const char* kEarlierPhases[] = {"PRE", "TO", "CLB", "CRZ"};
constexpr const char* kTimeLabelPhases[] = {"PRE", "TO"};
constexpr mcdu_a320_performance_phases kPhases = {"DES", kEarlierPhases, page_id::performance_cruise,
                                                  page_id::performance_approach};
constexpr mcdu_a320_performance_enroute_rules kRules = {kTimeLabelPhases, false};

// A Mach below this is none at all and not drawn.
constexpr float64 kSmallestShownMach = 0.01;

// The hand-entered flags are registered between the leading and the speed inputs; unlike the climb
// and cruise, no preselect event is registered.
void RegisterDescent(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_descent;
    using number = zvgetinput<float64>;
    using event = zvsetoutput<float64>;
    zvproperties<page> properties(type);
    RegisterEnrouteLeadingInputs(properties);
    properties.Variable("InputManagedAirspeedManual", &page::InputManagedAirspeedManual)
        .Variable("InputManagedMachNumberManual", &page::InputManagedMachNumberManual);
    RegisterEnrouteSpeedInputs(properties, false);
    properties
        .Variable<number>("InputSelectedTime", &page::InputSelectedTime)
        .Variable<number>("InputSelectedDistance", &page::InputSelectedDistance)
        .Variable<event>("EventActivateApproachPhase", &page::EventActivateApproachPhase)
        .Variable<event>("EventSetPredictToAltitude", &page::EventSetPredictToAltitude)
        .Variable<event>("EventResetPredictToAltitude", &page::EventResetPredictToAltitude)
        .Variable<event>("EventSetCostIndex", &page::EventSetCostIndex)
        .Variable("EventSetManagedAirspeed", &page::EventSetManagedAirspeed)
        .Variable("EventSetManagedMachNumber", &page::EventSetManagedMachNumber);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_performance_descent, control_display_page, RegisterDescent)

mcdu_a320_page_performance_descent::mcdu_a320_page_performance_descent()
    : mcdu_a320_performance_enroute_page(kPhases, kRules)
{
    Identifier = zvstring(page_id::performance_descent);
    HeaderText = zvstring("           DES          ");
    using page = mcdu_a320_page_performance_descent;
    // L3 takes the managed Mach and speed; there is no PRESEL key on this page.
    static const line_handlers kKeys = {
        {nullptr, Handler(&page::CostIndexKey), Handler(&page::ManagedDescentKey), nullptr, nullptr,
         Handler(&page::PhaseKey)},
        {nullptr, Handler(&page::PredictToKey), nullptr, nullptr, nullptr, Handler(&page::NextPhaseKey)},
    };
    LineHandlers = &kKeys;
    // Mach and speed share line 6 as ".78/280": the speed keeps its place with or without a Mach.
    control_display_place_field(managed_mach, 6, 1, false);
    managed_mach.Leading = 0;
    managed_mach.Decimals = 2;
    managed_mach.FillZeros = true;
    // Moved to column 4 so it follows the Mach with its slash.
    managed_speed.X = 4;
    managed_speed.SlashPosition = 1;
}

mcdu_a320_page_performance_descent::~mcdu_a320_page_performance_descent() = default;

bool mcdu_a320_page_performance_descent::HasChanged()
{
    // Its return value is not used; the descent refresh always reports a change.
    mcdu_a320_performance_enroute_page::HasChanged();
    // The descent's targets may be changed only until the descent begins.
    const bool before_descent = InEarlierPhase();
    managed_mach.IsEditable = before_descent;
    managed_speed.IsEditable = before_descent;
    // A hand-entered descent speed stays large whichever mode flies.
    managed_speed.IsLarge = InputManagedAirspeedManual.Get() > 0.5;
    managed_time.IsLarge = managed_speed.IsLarge;
    managed_distance.IsLarge = managed_speed.IsLarge;

    const float64 mach = InputManagedMachNumber.Get();
    managed_mach.Value = mach;
    // The Mach's size follows its own flag, not the speed's.
    managed_mach.IsSet = mach > 0.001;
    managed_mach.IsLarge = InputManagedMachNumberManual.Get() > 0.5;
    return true;
}

void mcdu_a320_page_performance_descent::DrawContents(control_display_screen& screen, bool)
{
    // Set after this update's title was drawn: a phase change shows in the title one update later.
    HeaderStyle = TitleStyle();
    DrawCommonItems(screen);
    // Checked before the phase test, so in the earlier phases too the Mach is drawn whenever it is
    // above the threshold.
    if (managed_mach.Value > kSmallestShownMach)
        Draw(screen, managed_mach);
    // Unlike the climb and cruise, nothing replaces the prediction block outside the descent.
    if (InOwnPhase())
    {
        DrawLabel(screen, label::time_distance);
        DrawLabel(screen, label::predict_to);
        Draw(screen, predict_to);
        Draw(screen, managed_time);
        Draw(screen, managed_distance);
        if (ShowsSelectedLine())
        {
            DrawLabel(screen, label::selected);
            Draw(screen, selected_time);
            Draw(screen, selected_speed);
            Draw(screen, selected_distance);
        }
    }
    DrawPhasePrompt(screen);
    DrawNextPhasePrompt(screen);
}

control_display_key_result mcdu_a320_page_performance_descent::ManagedDescentKey(const zvstring& scratchpad)
{
    // From the descent on, the key only answers with NOT ALLOWED.
    if (!InEarlierPhase())
        return Refused(control_display_key_result::MessageNotAllowed);
    // Zeroing both targets also hides the Mach, since 0 is not above kSmallestShownMach.
    if (control_display_is_clear_entry(scratchpad))
    {
        EventSetManagedAirspeed.Set(0.0);
        return Fire(EventSetManagedMachNumber, 0.0);
    }
    // ".78/280": the Mach as typed, the speed in knots.
    return TwoPartEntry(scratchpad, StrictDecimal(1.0), EventSetManagedMachNumber,
                        StrictInteger(units::kKnotsToMetresPerSecond), EventSetManagedAirspeed);
}
