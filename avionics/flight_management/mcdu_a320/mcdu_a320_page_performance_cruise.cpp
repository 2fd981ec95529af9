/*
 * Registers and builds the PERF CRZ page on the shared en-route performance page, with PRE, TO and
 * CLB before CRZ, the climb page behind it and the descent page ahead. Besides the common refresh
 * and drawing, it adds the cabin's descent rate. HasChanged copies the rate into a field that
 * scales metres per second to feet per minute. CabinRateKey turns a typed feet-per-minute entry
 * into a negative metres-per-second rate, checks it against a fixed range and fires the set event;
 * a clear entry fires the reset instead. The rate is drawn in every phase, while the predictions
 * to the top of descent are drawn only in the cruise.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_cruise.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
namespace page_id = mcdu_a320_page_id;
namespace units = mcdu_a320_units;
using key_result = control_display_key_result;

// Phases listed as coming before CRZ; PREV PHASE leads to the climb page and NEXT PHASE to the
// descent page.
constexpr const char* kEarlierPhases[] = {"PRE", "TO", "CLB"};
constexpr const char* kTimeLabelPhases[] = {"PRE", "TO"};
constexpr mcdu_a320_performance_phases kPhases = {"CRZ", kEarlierPhases, page_id::performance_climb,
                                                  page_id::performance_descent};
constexpr mcdu_a320_performance_enroute_rules kRules = {kTimeLabelPhases, false};

// Cabin descent rates the pressurisation accepts, m/s (-1000 to -100 ft/min).
constexpr float64 kSteepestCabinRate = -5.08;
constexpr float64 kShallowestCabinRate = -0.508;

using perf = mcdu_a320_performance_page;
// Labels the managed time and distance on the prediction line as being to the top of descent.
constexpr control_display_text_row kTopOfDescentRow = {4, 24, true, perf::kStyleLabel, "(T/D)"};
// Two label rows above the cabin rate field on row 10.
constexpr control_display_text_row kCabinRateRows[] = {
    {9, 24, true, perf::kStyleLabel, "DES CABIN RATE"},
    {10, 24, true, perf::kStyleLabel, "FT/MN"},
};

// Unlike the climb, no selected time or distance and no predict-to events are registered.
void RegisterCruise(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_cruise;
    using event = zvsetoutput<float64>;
    zvproperties<page> properties(type);
    RegisterEnrouteLeadingInputs(properties);
    RegisterEnrouteSpeedInputs(properties, true);
    properties
        .Variable("InputDescentCabinRate", &page::InputDescentCabinRate)
        .Variable("InputDescentCabinRateManual", &page::InputDescentCabinRateManual)
        .Variable<event>("EventActivateApproachPhase", &page::EventActivateApproachPhase)
        .Variable<event>("EventPreselectAirspeed", &page::EventPreselectAirspeed)
        .Variable("EventSetDescentCabinRate", &page::EventSetDescentCabinRate)
        .Variable("EventResetDescentCabinRate", &page::EventResetDescentCabinRate)
        .Variable<event>("EventSetCostIndex", &page::EventSetCostIndex);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_performance_cruise, control_display_page, RegisterCruise)

mcdu_a320_page_performance_cruise::mcdu_a320_page_performance_cruise()
    : mcdu_a320_performance_enroute_page(kPhases, kRules)
{
    Identifier = zvstring(page_id::performance_cruise);
    HeaderText = zvstring("           CRZ          ");
    using page = mcdu_a320_page_performance_cruise;
    // Besides the cost index, PRESEL and the phase keys, R5 edits the cabin rate.
    static const line_handlers kKeys = {
        {nullptr, Handler(&page::CostIndexKey), nullptr, Handler(&page::PreselectKey), nullptr,
         Handler(&page::PhaseKey)},
        {nullptr, nullptr, nullptr, nullptr, Handler(&page::CabinRateKey), Handler(&page::NextPhaseKey)},
    };
    LineHandlers = &kKeys;
    // Feet per minute with their sign, ending just before the unit.
    control_display_place_field(cabin_rate, {10, 19, true, {.editable = true, .right_justified = true}});
    // The stored value is in metres per second, so the field multiplies it by this factor to draw
    // feet per minute.
    cabin_rate.Scaling = units::kMetresPerSecondToFeetPerMinute;
    cabin_rate.Leading = 3;
}

mcdu_a320_page_performance_cruise::~mcdu_a320_page_performance_cruise() = default;

bool mcdu_a320_page_performance_cruise::HasChanged()
{
    // Its return value is not used; the cruise refresh always reports a change.
    mcdu_a320_performance_enroute_page::HasChanged();
    // Only a descending cabin is a rate; anything else asks for one.
    const float64 rate = InputDescentCabinRate.Get();
    cabin_rate.Value = rate;
    // A rate of 0 or above leaves the field unset; a hand-entered rate is drawn large.
    cabin_rate.IsSet = rate < 0.0;
    cabin_rate.IsLarge = InputDescentCabinRateManual.Get() > 0.5;
    return true;
}

void mcdu_a320_page_performance_cruise::DrawContents(control_display_screen& screen, bool)
{
    // Set after this update's title was drawn: a phase change shows in the title one update later.
    HeaderStyle = TitleStyle();
    DrawCommonItems(screen);
    if (InOwnPhase())
    {
        DrawLabel(screen, label::time_distance);
        DrawLabel(screen, label::predict_to);
        control_display_draw_row(screen, kTopOfDescentRow);
        Draw(screen, managed_time);
        Draw(screen, managed_distance);
        if (ShowsSelectedLine())
        {
            DrawLabel(screen, label::selected);
            Draw(screen, selected_speed);
        }
    }
    else
        DrawPreselect(screen);
    DrawPhasePrompt(screen);
    // Drawn whether or not the aircraft is in the cruise, so the rate can also be set from the
    // earlier phases.
    control_display_draw_rows(screen, kCabinRateRows);
    Draw(screen, cabin_rate);
    DrawNextPhasePrompt(screen);
}

control_display_key_result mcdu_a320_page_performance_cruise::CabinRateKey(const zvstring& scratchpad)
{
    // A clear entry hands the rate back through the reset event.
    if (control_display_is_clear_entry(scratchpad))
        return Fire(EventResetDescentCabinRate, 0.0);
    // The scale of 1.0 keeps the parsed value in feet per minute; an entry that does not clear the
    // scratchpad is an error and goes back to the caller unchanged.
    const key_result entry = IntegerEntry(scratchpad, 1.0);
    if (!entry.ClearScratchpad)
        return entry;
    // The cabin only descends here: a rate typed without its sign means the same descent.
    const float64 feet_per_minute = entry.Value > 0.0 ? -entry.Value : entry.Value;
    // With 500 typed, the rate becomes -500 ft/min, about -2.54 m/s, which lies inside the range
    // and is fired.
    const float64 rate = feet_per_minute * units::kFeetPerMinuteToMetresPerSecond;
    // The steepest rate is the lower bound: 1200 gives about -6.1 m/s and is refused, and 50 or 0
    // lies above -0.508 m/s and is refused as well.
    const key_result range = control_display_check_range(rate, kSteepestCabinRate, kShallowestCabinRate);
    return range.ClearScratchpad ? Fire(EventSetDescentCabinRate, rate) : range;
}
