#include "avionics/flight_management/cdu/mcdu_a320.h"

#include <cmath>
#include <iterator>

namespace
{
namespace page_id = mcdu_a320_page_id;

// The PERF pages in the order of the flight phases TO to GA: page number = index + 1.
constexpr const char* kPerformancePages[] = {
    page_id::performance_takeoff, page_id::performance_climb,    page_id::performance_cruise,
    page_id::performance_descent, page_id::performance_approach, page_id::performance_goaround,
};

// The phases that have a number: index + 1; "PRE" and any other text are 0.
constexpr const char* kNumberedPhases[] = {"TO", "CLB", "CRZ", "DES", "APPR", "GA", "DONE"};

struct phase_page
{
    const char* phase;
    const char* page;
};

// The PERF key's choice by phase.
constexpr phase_page kPerformanceKey[] = {
    {"PRE", page_id::performance_takeoff},  {"TO", page_id::performance_takeoff},
    {"CLB", page_id::performance_climb},    {"CRZ", page_id::performance_cruise},
    {"DES", page_id::performance_descent},  {"APPR", page_id::performance_approach},
    {"GA", page_id::performance_goaround},  {"DONE", page_id::data_index},
};

template <typename Table>
int32 NumberIn(const Table& table, const zvstring& text)
{
    for (int32 i = 0; i < int32(std::size(table)); ++i)
        if (text == zvstring(table[i]))
            return i + 1;
    return 0;
}

void RegisterMcdu(zvtypeinfo& type)
{
    zvproperties<mcdu_a320>(type)
        .Variable("InputFlightPhaseFMGC", &mcdu_a320::InputFlightPhaseFMGC)
        .Variable("InputFlightPhaseFWC", &mcdu_a320::InputFlightPhaseFWC)
        .Action<&mcdu_a320::Direct>("Direct")
        .Action<&mcdu_a320::Progress>("Progress")
        .Action<&mcdu_a320::Performance>("Performance")
        .Action<&mcdu_a320::Init>("Init")
        .Action<&mcdu_a320::Data>("Data")
        .Action<&mcdu_a320::FlightPlan>("FlightPlan")
        .Action<&mcdu_a320::RadioNavigation>("RadioNavigation")
        .Action<&mcdu_a320::FuelPrediction>("FuelPrediction")
        .Action<&mcdu_a320::SecondFlightPlan>("SecondFlightPlan")
        .Action<&mcdu_a320::ATC>("ATC")
        .Action<&mcdu_a320::Menu>("Menu")
        .Action<&mcdu_a320::Airport>("Airport")
        .Action<&control_display_unit::SlewLeft>("Left")
        .Action<&control_display_unit::SlewRight>("Right")
        .Action<&control_display_unit::SlewUp>("Up")
        .Action<&control_display_unit::SlewDown>("Down");
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320, control_display_unit, RegisterMcdu)

mcdu_a320::mcdu_a320() = default;

mcdu_a320::~mcdu_a320() = default;

// Five blanks put both marks at the right of the scratchpad row.
zvstring mcdu_a320::GetClearText() const { return zvstring("     CLR"); }

zvstring mcdu_a320::GetDeleteText() const { return zvstring("     CLR"); }

// ---- page keys ----

void mcdu_a320::Direct(float64) { SelectPage(page_id::direct_to); }
void mcdu_a320::Progress(float64) { SelectPage(page_id::progress); }
void mcdu_a320::Data(float64) { SelectPage(page_id::data_index); }
void mcdu_a320::FlightPlan(float64) { SelectPage(page_id::flight_plan); }
void mcdu_a320::RadioNavigation(float64) { SelectPage(page_id::radio_navigation); }
void mcdu_a320::FuelPrediction(float64) { SelectPage(page_id::fuel_prediction); }
void mcdu_a320::SecondFlightPlan(float64) { SelectPage(page_id::secondary_index); }
void mcdu_a320::ATC(float64) { SelectPage(page_id::atc_menu); }
void mcdu_a320::Menu(float64) { SelectPage(page_id::menu); }
void mcdu_a320::Airport(float64) { SelectPage(page_id::flight_plan); }

void mcdu_a320::Init(float64)
{
    // INIT is only for the preflight phase.
    if (InputFlightPhaseFMGC.Get() == zvstring("PRE"))
        SelectPage(page_id::init);
    else
        ShowMessage(control_display_key_result::MessageText(control_display_key_result::MessageNotAllowed));
}

void mcdu_a320::Performance(float64)
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    for (const phase_page& row : kPerformanceKey)
    {
        if (phase == zvstring(row.phase))
        {
            SelectPage(row.page);
            break;
        }
    }
    // Remembered in every case, so the phase check waits for the next change of the text.
    LastFlightPhase = phase;
}

// ---- the flight phase ----

void mcdu_a320::FollowFlightPhase()
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    const float64 warning_phase = InputFlightPhaseFWC.Get();
    const bool preflight = phase == zvstring("PRE");
    zvstring page = ShownPage()->Identifier;
    if (page == zvstring(page_id::init) && !preflight)
    {
        SelectPage(page_id::performance_takeoff);
        page = ShownPage()->Identifier;
    }
    if (page == zvstring(page_id::init_fuel_prediction))
    {
        // The warning phase is cut after adding 0.5; compared as a double, so no value is out of range.
        const bool warning_past_preflight = std::trunc(warning_phase + 0.5) > 1.0;
        if (!preflight || warning_past_preflight)
        {
            SelectPage(page_id::fuel_prediction);
            page = ShownPage()->Identifier;
        }
    }
    const int32 page_number = NumberIn(kPerformancePages, page);
    const int32 phase_number = NumberIn(kNumberedPhases, phase);
    // DONE (7) has no PERF page of its own.
    if (page_number != 0 && page_number < phase_number && phase_number <= int32(std::size(kPerformancePages)))
        SelectPage(kPerformancePages[phase_number - 1]);
    LastFlightPhase = phase;
}

void mcdu_a320::DetectEvents()
{
    if (InputFlightPhaseFMGC.Get() != LastFlightPhase)
        FollowFlightPhase();
    RefreshScreen();
}

void mcdu_a320::Refresh()
{
    if (NumberIn(kPerformancePages, ShownPage()->Identifier) != 0)
        SelectPage(page_id::performance_takeoff);
    FollowFlightPhase();
}
