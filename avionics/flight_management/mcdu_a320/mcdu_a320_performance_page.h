#pragma once
// What the PERF pages of the A320 MCDU share. A PERF page holds no pointer to the flight
// management system: it shows what its inputs report and sends every accepted entry out through
// an output, so an entry shows only once its source reports the new value.
//
// mcdu_a320_performance_page serves every PERF page: the exact flight phase test, the cockpit
// units, the entry rules, the prompts to the neighbouring PERF pages and the two-press approach
// activation. mcdu_a320_performance_enroute_page adds what the climb, cruise and descent pages have
// in common: their items, the act mode, the common refresh and the cost index, PRESEL and PRED TO
// entries. Neither is a reflected type; each page registers its own type and properties. Each page
// answers its line-select keys from a table of handlers and draws its constant labels from rows.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/control_display_page.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvpropertyinfo.h"

#include <functional>
#include <span>

// Inputs and outputs carry SI values; the screen and the scratchpad use the cockpit units.
namespace mcdu_a320_units
{
inline constexpr float64 kMetresPerSecondToKnots = 1.9438444924406046;
inline constexpr float64 kKnotsToMetresPerSecond = 0.5144444444444445;
inline constexpr float64 kMetresToFeet = 3.280839895013123;
inline constexpr float64 kFeetToMetres = 0.3048;
inline constexpr float64 kMetresToFlightLevel = 0.03280839895013123;
inline constexpr float64 kMetresToNauticalMiles = 0.0005399568034557236;
inline constexpr float64 kKelvinToCelsiusOffset = -273.15;
inline constexpr float64 kCelsiusToKelvinOffset = 273.15;
inline constexpr float64 kRadiansToDegrees = 57.29577951308232;
inline constexpr float64 kDegreesToRadians = 0.017453292519943295;
inline constexpr float64 kMetresPerSecondToFeetPerMinute = 196.85039370078738;
inline constexpr float64 kFeetPerMinuteToMetresPerSecond = 0.00508;
}  // namespace mcdu_a320_units

// Where a PERF page stands among the flight phases.
struct mcdu_a320_performance_phases
{
    const char* own;                       // the phase whose page this is
    std::span<const char* const> earlier;  // the phases before it
    const char* previous_page;             // opened by PREV PHASE
    const char* next_page;                 // opened by NEXT PHASE
};

class mcdu_a320_performance_page : public control_display_page
{
public:
    // Style ids of the page's own texts; value fields take the standard ids.
    static constexpr int32 kStylePrompt = 0;
    static constexpr int32 kStyleLabel = 1;
    static constexpr int32 kStyleActivatePrompt = 2;
    static constexpr int32 kStyleActivateLabel = 3;
    static constexpr int32 kStyleOwnPhase = 4;
    static constexpr int32 kStyleConfirmPrompt = 8;
    static constexpr int32 kStyleConfirmLabel = 9;
    // The arrow glyph in front of "APPR PHASE".
    static constexpr char16_t kLeftArrow = 10;

    explicit mcdu_a320_performance_page(const mcdu_a320_performance_phases& phases);
    ~mcdu_a320_performance_page() override;

    // A page just shown starts unarmed.
    void OnActivate() override;

    // ---- the flight phase, read at every call ----

    // The whole text compared exactly; any other text, the empty one too, names no phase and so
    // counts as later than every named one.
    bool PhaseIs(const char* name) const;
    bool PhaseIsOneOf(std::span<const char* const> names) const;
    bool InOwnPhase() const { return PhaseIs(phases.own); }
    bool InEarlierPhase() const { return PhaseIsOneOf(phases.earlier); }
    // The title's style: 4 in the own phase, 0 otherwise.
    int32 TitleStyle() const { return InOwnPhase() ? kStyleOwnPhase : kStylePrompt; }

    // ---- entries ----

    // Turns one entry into the value its output fires; accepted with ClearScratchpad and Value.
    using entry_rule = std::function<control_display_key_result(const zvstring&)>;

    static control_display_key_result Refused(int32 message);
    static control_display_key_result OpenPage(const char* identifier);
    // Fires the output and consumes the entry.
    static control_display_key_result Fire(zvsetoutput<float64>& output, float64 value);
    // An integer entry (no "." allowed) times the factor.
    static control_display_key_result IntegerEntry(const zvstring& text, float64 factor);
    // The strict numeric test first, then an integer entry times the factor.
    static control_display_key_result StrictIntegerEntry(const zvstring& text, float64 factor);
    // The strict numeric test first, then a decimal entry times the factor.
    static control_display_key_result StrictDecimalEntry(const zvstring& text, float64 factor);
    static entry_rule StrictInteger(float64 factor);
    static entry_rule StrictDecimal(float64 factor);
    // Two parts joined by the first "/": each non-empty part by its own rule, the left one's
    // refusal first; nothing fires unless both are accepted, then left before right. An empty part
    // is accepted and fires nothing.
    static control_display_key_result TwoPartEntry(const zvstring& text, const entry_rule& left_rule,
                                                   zvsetoutput<float64>& left_output, const entry_rule& right_rule,
                                                   zvsetoutput<float64>& right_output);

    // ---- the prompts of lines 11 and 12 ----

    // NEXT PHASE: the next page, whatever the scratchpad holds.
    control_display_key_result NextPhaseKey(const zvstring& scratchpad);
    // In the own phase ACTIVATE APPR PHASE: the first press arms, the second fires the activation
    // and opens the approach page. In every other phase the page shows PREV PHASE, and the key
    // does what that prompt says: it opens the previous page.
    control_display_key_result PhaseKey(const zvstring& scratchpad);
    // The activation prompt's texts and styles from the confirm flag.
    void RefreshActivationPrompt();
    // The activation prompt in the own phase, PREV PHASE in every other.
    void DrawPhasePrompt(control_display_screen& screen);
    void DrawActivationPrompt(control_display_screen& screen);
    static void DrawPreviousPhasePrompt(control_display_screen& screen);
    static void DrawNextPhasePrompt(control_display_screen& screen);

    zvgetinput<zvstring> InputFlightPhaseFMGC;
    zvsetoutput<float64> EventActivateApproachPhase;

    const mcdu_a320_performance_phases& phases;
    bool approach_confirm = false;  // armed by the first activation press

    // ACTIVATE APPR PHASE, which turns into CONFIRM APPR PHASE once armed.
    display_menu_element_constant_text activate_label;
    display_menu_element_constant_text activate_prompt;

protected:
    // Speeds in knots, left-justified, and distances in nautical miles, right-justified; three
    // places each.
    static void ShowKnots(control_display_field_int& field);
    static void ShowNauticalMiles(control_display_field_int& field);
    // Altitudes in feet, five places.
    static void ShowFeet(control_display_field_int& field, bool left_justified);
    // A characteristic speed ("F=", "S=", "O="): knots behind their mark, dashes while not reported.
    static void ShowCharacteristicSpeed(control_display_field_int& field, const char* mark);
    // A number field's value and flags from one refresh.
    static void Show(control_display_field_int& field, float64 value, bool set, bool large);
    static void Draw(control_display_screen& screen, display_menu_element& item);
};

// What sets the climb, cruise and descent pages apart within their shared rules.
struct mcdu_a320_performance_enroute_rules
{
    std::span<const char* const> time_label_phases;  // line 1 reads "TIME" in these, " UTC" otherwise
    bool cost_index_before_own_phase;                 // false: "NOT ALLOWED" in the earlier phases
};

class mcdu_a320_performance_enroute_page : public mcdu_a320_performance_page
{
public:
    enum class act_mode
    {
        managed,
        selected,
        expedite,
    };

    mcdu_a320_performance_enroute_page(const mcdu_a320_performance_phases& phases,
                                       const mcdu_a320_performance_enroute_rules& rules);
    ~mcdu_a320_performance_enroute_page() override;

    // The common refresh; reports a change every time.
    bool HasChanged() override;
    // Keys: L2 cost index, L6 PREV PHASE or ACTIVATE APPR PHASE, R6 NEXT PHASE, unless a page hands in
    // a table of its own.
    control_display_key_result CostIndexKey(const zvstring& scratchpad);
    control_display_key_result PreselectKey(const zvstring& scratchpad);
    control_display_key_result PredictToKey(const zvstring& scratchpad);

    // The constant labels the climb, cruise and descent pages draw where they choose.
    enum class label
    {
        predict_to,
        time_distance,
        selected,
    };

    // Lines 1 to 6 up to the managed speed: the labels, act mode, destination time and fuel, cost
    // index and managed speed.
    void DrawCommonItems(control_display_screen& screen);
    static void DrawLabel(control_display_screen& screen, label which);
    // Not in the own phase: line 7's PRESEL label and line 8's PRESEL field.
    void DrawPreselect(control_display_screen& screen);

    zvgetinput<float64> InputCostIndex{0.0};
    zvgetinput<float64> InputCostIndexManual{0.0};
    zvgetinput<float64> InputTransitionAltitude{0.0};
    zvgetinput<float64> InputTransitionAltitudeManuallySet{0.0};  // linked, not used
    zvgetinput<float64> InputDestinationTime{-1.0};
    zvgetinput<float64> InputDestinationEFOB{-1.0};
    zvgetinput<float64> InputPredictTo{0.0};
    zvgetinput<float64> InputManagedAirspeed{0.0};
    zvgetinput<float64> InputManagedMachNumber{0.0};  // linked, not shown
    zvgetinput<float64> InputManagedTime{0.0};
    zvgetinput<float64> InputManagedDistance{0.0};
    zvgetinput<float64> InputPreselectedAirspeed{0.0};
    zvgetinput<float64> InputManagedModeActive{0.0};
    zvgetinput<float64> InputSelectedAirspeed{0.0};
    zvgetinput<float64> InputSelectedMachNumber{0.0};  // linked, not shown
    zvgetinput<float64> InputSelectedTime{0.0};
    zvgetinput<float64> InputSelectedDistance{0.0};

    display_menu_element_constant_text time_label;  // "TIME" or " UTC" by the phase
    display_menu_element_constant_text act_mode_text;
    control_display_field_time destination_time;
    control_display_field_zvfloatq destination_efob;
    control_display_field_int cost_index;
    control_display_field_flight_level predict_to;
    control_display_field_int managed_speed;
    control_display_field_time managed_time;
    control_display_field_int managed_distance;
    control_display_field_int selected_speed;
    control_display_field_time selected_time;
    control_display_field_int selected_distance;
    control_display_field_int preselect;

    zvsetoutput<float64> EventSetPredictToAltitude;
    zvsetoutput<float64> EventResetPredictToAltitude;
    zvsetoutput<float64> EventPreselectAirspeed;
    zvsetoutput<float64> EventSetCostIndex;

    const mcdu_a320_performance_enroute_rules& rules;

protected:
    // The climb page's expedite mode; the other pages have none.
    virtual bool ExpediteActive() const { return false; }
    // The large flags of a page's own items once the act mode is decided (not in the earlier
    // phases, where they keep their values).
    virtual void ApplyActMode(act_mode) {}
    // Whether the own phase shows the SELECTED line: not while a managed mode is engaged.
    virtual bool ShowsSelectedLine() const { return InputManagedModeActive.Get() < 0.5; }

private:
    void RefreshActMode();
};

// The inputs the climb, cruise and descent pages register first, in their shared order: the phase,
// cost index, transition altitude, destination predictions and the managed speeds.
template <typename Page>
void RegisterEnrouteLeadingInputs(zvproperties<Page>& properties)
{
    using number = zvgetinput<float64>;
    properties.template Variable<zvgetinput<zvstring>>("InputFlightPhaseFMGC", &Page::InputFlightPhaseFMGC)
        .template Variable<number>("InputCostIndex", &Page::InputCostIndex)
        .template Variable<number>("InputCostIndexManual", &Page::InputCostIndexManual)
        .template Variable<number>("InputTransitionAltitude", &Page::InputTransitionAltitude)
        .template Variable<number>("InputTransitionAltitudeManuallySet", &Page::InputTransitionAltitudeManuallySet)
        .template Variable<number>("InputDestinationTime", &Page::InputDestinationTime)
        .template Variable<number>("InputDestinationEFOB", &Page::InputDestinationEFOB)
        .template Variable<number>("InputPredictTo", &Page::InputPredictTo)
        .template Variable<number>("InputManagedAirspeed", &Page::InputManagedAirspeed)
        .template Variable<number>("InputManagedMachNumber", &Page::InputManagedMachNumber);
}

// The managed time and distance, the preselected speed (climb and cruise only), the managed mode and
// the selected speeds, in their shared order.
template <typename Page>
void RegisterEnrouteSpeedInputs(zvproperties<Page>& properties, bool preselect)
{
    using number = zvgetinput<float64>;
    properties.template Variable<number>("InputManagedTime", &Page::InputManagedTime)
        .template Variable<number>("InputManagedDistance", &Page::InputManagedDistance);
    if (preselect)
        properties.template Variable<number>("InputPreselectedAirspeed", &Page::InputPreselectedAirspeed);
    properties.template Variable<number>("InputManagedModeActive", &Page::InputManagedModeActive)
        .template Variable<number>("InputSelectedAirspeed", &Page::InputSelectedAirspeed)
        .template Variable<number>("InputSelectedMachNumber", &Page::InputSelectedMachNumber);
}
