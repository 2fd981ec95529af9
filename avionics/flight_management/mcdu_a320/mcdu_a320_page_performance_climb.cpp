/*
 * Registers the PERF CLB page's inputs and events with the type system and builds the page on the
 * shared en-route performance page, with CLB as its own phase, PRE and TO before it, the takeoff
 * page behind it and the cruise page ahead. The constructor binds the line keys and places the two
 * expedite fields. HasChanged runs the base refresh, then copies the expedite time and distance
 * into those fields. DrawContents draws the predictions, the selected line and the expedite row in
 * the climb, and the preselect line otherwise. ExpediteActive, ShowsSelectedLine and ApplyActMode
 * override hooks of the base page.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_performance_climb.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
namespace page_id = mcdu_a320_page_id;

// Phases listed as coming before CLB; together with the page's own name and its neighbouring pages
// they make up kPhases.
constexpr const char* kEarlierPhases[] = {"PRE", "TO"};
constexpr const char* kTimeLabelPhases[] = {"PRE"};
// PREV PHASE leads to the takeoff page and NEXT PHASE to the cruise page.
constexpr mcdu_a320_performance_phases kPhases = {"CLB", kEarlierPhases, page_id::performance_takeoff,
                                                  page_id::performance_cruise};
// The cost index may be entered before the climb too.
constexpr mcdu_a320_performance_enroute_rules kRules = {kTimeLabelPhases, true};
constexpr int32 kStyleExpediteLabel = 5;
// The fixed EXPEDITE label at column 1 of row 10; the expedite time and distance are placed on the
// same row at columns 10 and 24.
constexpr control_display_text_row kExpediteRow = {10, 1, false, kStyleExpediteLabel, "EXPEDITE"};

// Registers the shared en-route inputs first, then the climb's own selected values, expedite
// inputs and the events its keys fire.
void RegisterClimb(zvtypeinfo& type)
{
    using page = mcdu_a320_page_performance_climb;
    using number = zvgetinput<float64>;
    using event = zvsetoutput<float64>;
    zvproperties<page> properties(type);
    RegisterEnrouteLeadingInputs(properties);
    RegisterEnrouteSpeedInputs(properties, true);
    properties
        .Variable<number>("InputSelectedTime", &page::InputSelectedTime)
        .Variable<number>("InputSelectedDistance", &page::InputSelectedDistance)
        .Variable("InputExpeditedModeActive", &page::InputExpeditedModeActive)
        .Variable("InputExpeditedTime", &page::InputExpeditedTime)
        .Variable("InputExpeditedDistance", &page::InputExpeditedDistance)
        .Variable<event>("EventActivateApproachPhase", &page::EventActivateApproachPhase)
        .Variable<event>("EventSetPredictToAltitude", &page::EventSetPredictToAltitude)
        .Variable<event>("EventResetPredictToAltitude", &page::EventResetPredictToAltitude)
        .Variable<event>("EventPreselectAirspeed", &page::EventPreselectAirspeed)
        .Variable<event>("EventSetCostIndex", &page::EventSetCostIndex);
}
}  // namespace

// Registers the page as a control_display_page subtype, with RegisterClimb supplying its
// properties.
ZV_REGISTER_TYPE(mcdu_a320_page_performance_climb, control_display_page, RegisterClimb)

mcdu_a320_page_performance_climb::mcdu_a320_page_performance_climb()
    : mcdu_a320_performance_enroute_page(kPhases, kRules)
{
    Identifier = zvstring(page_id::performance_climb);
    // 24 characters, the width the other PERF titles use too.
    HeaderText = zvstring("           CLB          ");
    using page = mcdu_a320_page_performance_climb;
    // Static, so every instance shares one table and the pointer stored in LineHandlers stays
    // valid for as long as the page exists. The first row holds the left keys and the second the
    // right keys, six each; nullptr leaves a key without a handler.
    static const line_handlers kKeys = {
        {nullptr, Handler(&page::CostIndexKey), nullptr, Handler(&page::PreselectKey), nullptr,
         Handler(&page::PhaseKey)},
        {nullptr, Handler(&page::PredictToKey), nullptr, nullptr, nullptr, Handler(&page::NextPhaseKey)},
    };
    LineHandlers = &kKeys;
    control_display_place_field(expedite_time, 10, 10, false);
    control_display_place_field(expedite_distance, 10, 24, true);
    ShowNauticalMiles(expedite_distance);
}

mcdu_a320_page_performance_climb::~mcdu_a320_page_performance_climb() = default;

// The input is a number used as a flag: anything above 0.5 counts as on.
bool mcdu_a320_page_performance_climb::ExpediteActive() const { return InputExpeditedModeActive.Get() > 0.5; }

bool mcdu_a320_page_performance_climb::ShowsSelectedLine() const
{
    // The selected line is shown only while the managed and expedite modes are both off.
    return InputManagedModeActive.Get() < 0.5 && InputExpeditedModeActive.Get() < 0.5;
}

void mcdu_a320_page_performance_climb::ApplyActMode(act_mode mode)
{
    // The expedite time and distance are drawn large only while expedite is the active mode.
    expedite_time.IsLarge = mode == act_mode::expedite;
    expedite_distance.IsLarge = expedite_time.IsLarge;
}

bool mcdu_a320_page_performance_climb::HasChanged()
{
    // Its return value is not used; the climb's refresh always reports a change.
    mcdu_a320_performance_enroute_page::HasChanged();
    // Like the selected distance, an expedite distance of 0 is shown.
    const float64 seconds = InputExpeditedTime.Get();
    expedite_time.Value = seconds;
    // A time of exactly 0 counts as unset, whereas a distance is unset only below -0.5: -1 is
    // unset, 0 is shown.
    expedite_time.IsSet = seconds != 0.0;
    const float64 metres = InputExpeditedDistance.Get();
    expedite_distance.Value = metres;
    expedite_distance.IsSet = metres > -0.5;
    return true;
}

void mcdu_a320_page_performance_climb::DrawContents(control_display_screen& screen, bool)
{
    // Set after this update's title was drawn: a phase change shows in the title one update later.
    HeaderStyle = TitleStyle();
    DrawCommonItems(screen);
    // Outside the climb phase only the preselect line appears in place of the whole prediction
    // block.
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
        // The expedite row appears in the climb whether or not expedite is active; ApplyActMode
        // only changes its size.
        control_display_draw_row(screen, kExpediteRow);
        Draw(screen, expedite_time);
        Draw(screen, expedite_distance);
    }
    else
        DrawPreselect(screen);
    DrawPhasePrompt(screen);
    DrawNextPhasePrompt(screen);
}
