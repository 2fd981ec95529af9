/*
 * Shows the progress of the flight: a title taken from the flight phase, the cruise, optimum and
 * recommended maximum altitudes, the vertical deviation during descent and approach, and
 * navigation accuracy. HasChanged copies the inputs into the fields on every update and always
 * reports a change. DrawContents then paints labels, fields and fixed prompts. HasChanged and
 * DrawContents both call PhaseAfterCruise, which decides what is hidden or added from the descent
 * on. No key handlers appear here.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_progress.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvpropertyinfo.h"

#include <array>

namespace
{
using page = mcdu_a320_page_progress;

// Feet per metre, used to show the deviation, which is held in metres.
constexpr float64 kMetresToFeet = 3.280839895013123;
// Nautical miles per metre, so an accuracy of 1852 m shows as 1.0 NM.
constexpr float64 kMetresToNauticalMiles = 1.0 / 1852.0;
constexpr int32 kLabelStyle = 1;
constexpr int32 kTitleStyle = 4;
constexpr int32 kPromptStyle = 4;  // a set, large value's

// Labels drawn in every phase. The deviation label is added separately, from the descent on.
constexpr control_display_text_row kLabelRows[] = {
    {1, 0, false, kLabelStyle, " CRZ      OPT    REC MAX"},
    {7, 0, false, kLabelStyle, "  BRG /DIST"},
    {8, 14, false, kLabelStyle, "TO"},
    {9, 0, false, kLabelStyle, "PREDICTIVE"},
    {11, 0, false, kLabelStyle, "REQUIRED ACCUR ESTIMATED"},
};
// Shown from the descent on, with the deviation.
constexpr control_display_text_row kDeviationRow = {4, 10, false, kLabelStyle, " VDEV=      FT"};
// Drawn every update whatever the inputs say; the GPS PRIMARY text does not read InputGPSPrimary.
constexpr control_display_text_row kPromptRows[] = {
    {4, 0, false, kPromptStyle, "<REPORT"},
    {10, 0, false, kPromptStyle, "<GPS"},
    {10, 24, true, kPromptStyle, "GPS PRIMARY"},
};

// The title of each phase name; other names leave the title as it is.
constexpr const char* kPhaseTitles[][2] = {
    {"TO", "   TAKE OFF"}, {"GA", "   GO AROUND"}, {"PRE", "   PREFLIGHT"}, {"CLB", "   CLIMB"},
    {"CRZ", "   CRUISE"},  {"DES", "   DESCENT"},  {"APPR", "   APPROACH"}, {"DONE", "   DONE"},
};

// An altitude of 0 means not reported. Values are compared in metres with half a metre of
// tolerance, so an altitude equal to the transition altitude already shows as a flight level.
void Level(control_display_field_flight_level& field, float64 altitude, float64 transition, bool shown)
{
    field.Value = altitude;
    field.IsSet = altitude != 0.0 && shown;
    field.IsLarge = field.IsSet;
    field.ShowFlightLevel = altitude > transition - 0.5;
}

// Exposes each input under its own name so the host can link it.
void RegisterProgress(zvtypeinfo& type)
{
    zvproperties<page>(type)
        .Variable("InputFlightPhaseFMGC", &page::InputFlightPhaseFMGC)
        .Variable("InputTransitionAltitude", &page::InputTransitionAltitude)
        .Variable("InputCruiseAltitude", &page::InputCruiseAltitude)
        .Variable("InputOptimumCruiseAltitude", &page::InputOptimumCruiseAltitude)
        .Variable("InputRecommendedMaximumAltitude", &page::InputRecommendedMaximumAltitude)
        .Variable("InputVerticalDeviation", &page::InputVerticalDeviation)
        .Variable("InputGPSPrimary", &page::InputGPSPrimary)
        .Variable("InputRequiredAccuracy", &page::InputRequiredAccuracy)
        .Variable("InputEstimatedAccuracy", &page::InputEstimatedAccuracy);
}
}  // namespace

ZV_REGISTER_TYPE(mcdu_a320_page_progress, control_display_page, RegisterProgress)

mcdu_a320_page_progress::mcdu_a320_page_progress()
{
    // CRUISE stays as the title until the phase input names a phase in kPhaseTitles.
    Identifier = zvstring(mcdu_a320_page_id::progress);
    HeaderText = zvstring("   CRUISE");
    HeaderStyle = kTitleStyle;

    control_display_place_field(Cruise, {2, 0, false, {.large = true, .dashes = true, .editable = true}});
    control_display_place_field(Optimum, {2, 9, false, kFieldLargeDashes});
    control_display_place_field(RecommendedMaximum, {2, 23, true, kFieldLargeDashes});
    // Five places for each of the three levels.
    for (control_display_field_flight_level* level : {&Cruise, &Optimum, &RecommendedMaximum})
        level->Leading = 5;

    control_display_place_field(VerticalDeviation,
                                {4, 22, true, {.large = true, .dashes = true, .right_justified = true}});
    VerticalDeviation.Leading = 5;
    // A sign is always shown, so a deviation above and one below the path differ in the drawn
    // text.
    VerticalDeviation.ForceSign = true;
    VerticalDeviation.Scaling = kMetresToFeet;
    VerticalDeviation.RoundDigits = 1;

    // Never filled: the placeholders show.
    control_display_place_field(Bearing, {8, 1, false, kFieldDashes});
    Bearing.Leading = 3;
    // A degree sign is appended after the bearing.
    Bearing.AppendedText = zvstring(u'\u00b0');
    control_display_place_field(Distance, {8, 6, false, kFieldDashes});
    Distance.Leading = 4;
    Distance.Decimals = 1;
    Distance.SlashPosition = 1;
    control_display_place_field(To, {8, 24, true, kFieldEditable});
    To.Leading = 7;

    control_display_place_field(RequiredAccuracy, {12, 6, true, kFieldEditableDashes});
    control_display_place_field(EstimatedAccuracy, {12, 24, true, kFieldDashes});
    for (control_display_field_zvfloatq* accuracy : {&RequiredAccuracy, &EstimatedAccuracy})
    {
        accuracy->Leading = 1;
        // Accuracies are held in metres and shown in nautical miles: an estimated 370.4 m appears
        // as 0.20NM.
        accuracy->Scaling = kMetresToNauticalMiles;
        accuracy->AppendedText = zvstring("NM");
    }
    RequiredAccuracy.Decimals = 1;
    RequiredAccuracy.StyleIDAppendedText = 1;
    EstimatedAccuracy.Decimals = 2;
    EstimatedAccuracy.StyleIDAppendedText = 5;
    // HIGH or LOW, always shown.
    control_display_place_field(AccuracyState, {12, 14, true, kFieldLarge});
    // Starts as HIGH and is kept set; HasChanged only switches the word.
    AccuracyState.Value = zvstring("HIGH");
    AccuracyState.IsSet = true;
}

mcdu_a320_page_progress::~mcdu_a320_page_progress() = default;

bool mcdu_a320_page_progress::PhaseAfterCruise() const
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    // The phases in which cruise data is hidden and the deviation row is drawn.
    return phase == zvstring("DES") || phase == zvstring("APPR") || phase == zvstring("DONE");
}

bool mcdu_a320_page_progress::HasChanged()
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    // There is no break, but the names are distinct, so at most one entry matches; an unlisted
    // phase keeps the previous title.
    for (const auto& title : kPhaseTitles)
        if (phase == zvstring(title[0]))
            HeaderText = zvstring(title[1]);

    const float64 transition = InputTransitionAltitude.Get();
    const bool late = PhaseAfterCruise();
    // Cruise and optimum are hidden from the descent on, while the recommended maximum stays
    // visible.
    Level(Cruise, InputCruiseAltitude.Get(), transition, !late);
    Level(Optimum, InputOptimumCruiseAltitude.Get(), transition, !late);
    Level(RecommendedMaximum, InputRecommendedMaximumAltitude.Get(), transition, true);

    // Shown with dashes once the flight is done.
    VerticalDeviation.Value = InputVerticalDeviation.Get();
    // DONE still draws the deviation row, since PhaseAfterCruise includes it, but the field is
    // unset there.
    VerticalDeviation.IsSet = phase == zvstring("DES") || phase == zvstring("APPR");
    VerticalDeviation.IsLarge = true;

    RequiredAccuracy.Value = InputRequiredAccuracy.Get();
    RequiredAccuracy.IsSet = RequiredAccuracy.Value != 0.0;
    EstimatedAccuracy.Value = InputEstimatedAccuracy.Get();
    EstimatedAccuracy.IsSet = EstimatedAccuracy.Value != 0.0;
    // The raw metre values are compared, with LOW only when the estimate is larger. A tie,
    // including both being 0, shows HIGH.
    AccuracyState.Value = zvstring(EstimatedAccuracy.Value > RequiredAccuracy.Value ? "LOW" : "HIGH");
    // Always reports a change, so the page is redrawn every update.
    return true;
}

void mcdu_a320_page_progress::DrawContents(control_display_screen& screen, bool)
{
    control_display_draw_rows(screen, kLabelRows);
    for (display_menu_element* level : std::array<display_menu_element*, 3>{&Cruise, &Optimum, &RecommendedMaximum})
        control_display_draw_element(screen, *level);
    // The deviation row and field appear only in DES, APPR and DONE.
    if (PhaseAfterCruise())
    {
        control_display_draw_row(screen, kDeviationRow);
        control_display_draw_element(screen, VerticalDeviation);
    }
    control_display_draw_rows(screen, kPromptRows);
    const std::array<display_menu_element*, 6> after = {&AccuracyState, &To, &Bearing,
                                                        &Distance, &RequiredAccuracy, &EstimatedAccuracy};
    for (display_menu_element* item : after)
        control_display_draw_element(screen, *item);
}
