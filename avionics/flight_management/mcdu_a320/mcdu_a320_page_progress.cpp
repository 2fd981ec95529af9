#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_progress.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "foundation/zvpropertyinfo.h"

#include <array>

namespace
{
using page = mcdu_a320_page_progress;

constexpr float64 kMetresToFeet = 3.280839895013123;
constexpr float64 kMetresToNauticalMiles = 1.0 / 1852.0;
constexpr int32 kLabelStyle = 1;
constexpr int32 kTitleStyle = 4;

// The title of each phase name; other names leave the title as it is.
constexpr const char* kPhaseTitles[][2] = {
    {"TO", "   TAKE OFF"}, {"GA", "   GO AROUND"}, {"PRE", "   PREFLIGHT"}, {"CLB", "   CLIMB"},
    {"CRZ", "   CRUISE"},  {"DES", "   DESCENT"},  {"APPR", "   APPROACH"}, {"DONE", "   DONE"},
};

// A prompt or fixed text shown through a text field: always set and large.
void Prompt(control_display_field_text& field, int32 y, int32 x, bool align_right, const char* value)
{
    control_display_place_field(field, y, x, align_right);
    field.Value = zvstring(value);
    field.IsSet = true;
    field.IsLarge = true;
}

void Level(control_display_field_flight_level& field, float64 altitude, float64 transition, bool shown)
{
    field.Value = altitude;
    field.IsSet = altitude != 0.0 && shown;
    field.IsLarge = field.IsSet;
    field.ShowFlightLevel = altitude > transition - 0.5;
}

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
    Identifier = zvstring(mcdu_a320_page_id::progress);
    HeaderText = zvstring("   CRUISE");
    HeaderStyle = kTitleStyle;

    control_display_place_text(LevelsLabel, 1, 0, false, kLabelStyle, zvstring(" CRZ      OPT    REC MAX"));
    control_display_place_text(DeviationLabel, 4, 10, false, kLabelStyle, zvstring(" VDEV=      FT"));
    control_display_place_text(BearingDistanceLabel, 7, 0, false, kLabelStyle, zvstring("  BRG /DIST"));
    control_display_place_text(ToLabel, 8, 14, false, kLabelStyle, zvstring("TO"));
    control_display_place_text(PredictiveLabel, 9, 0, false, kLabelStyle, zvstring("PREDICTIVE"));
    control_display_place_text(AccuracyLabel, 11, 0, false, kLabelStyle, zvstring("REQUIRED ACCUR ESTIMATED"));

    for (control_display_field_flight_level* level : {&Cruise, &Optimum, &RecommendedMaximum})
    {
        level->Leading = 5;
        level->IsLarge = true;
        level->DashesWhenNotSet = true;
    }
    control_display_place_field(Cruise, 2, 0, false).IsEditable = true;
    control_display_place_field(Optimum, 2, 9, false);
    control_display_place_field(RecommendedMaximum, 2, 23, true);

    control_display_place_field(VerticalDeviation, 4, 22, true);
    VerticalDeviation.Leading = 5;
    VerticalDeviation.LeftJustified = false;
    VerticalDeviation.ForceSign = true;
    VerticalDeviation.Scaling = kMetresToFeet;
    VerticalDeviation.RoundDigits = 1;
    VerticalDeviation.IsLarge = true;
    VerticalDeviation.DashesWhenNotSet = true;

    Prompt(ReportPrompt, 4, 0, false, "<REPORT");

    // Never filled: the placeholders show.
    control_display_place_field(Bearing, 8, 1, false).DashesWhenNotSet = true;
    Bearing.Leading = 3;
    Bearing.AppendedText = zvstring(u'\u00b0');
    control_display_place_field(Distance, 8, 6, false).DashesWhenNotSet = true;
    Distance.Leading = 4;
    Distance.Decimals = 1;
    Distance.SlashPosition = 1;
    control_display_place_field(To, 8, 24, true).IsEditable = true;
    To.Leading = 7;

    Prompt(GpsPrompt, 10, 0, false, "<GPS");
    Prompt(GpsPrimary, 10, 24, true, "GPS PRIMARY");

    for (control_display_field_zvfloatq* accuracy : {&RequiredAccuracy, &EstimatedAccuracy})
    {
        accuracy->Leading = 1;
        accuracy->Scaling = kMetresToNauticalMiles;
        accuracy->AppendedText = zvstring("NM");
        accuracy->DashesWhenNotSet = true;
    }
    control_display_place_field(RequiredAccuracy, 12, 6, true).IsEditable = true;
    RequiredAccuracy.Decimals = 1;
    RequiredAccuracy.StyleIDAppendedText = 1;
    control_display_place_field(EstimatedAccuracy, 12, 24, true);
    EstimatedAccuracy.Decimals = 2;
    EstimatedAccuracy.StyleIDAppendedText = 5;
    Prompt(AccuracyState, 12, 14, true, "HIGH");
}

mcdu_a320_page_progress::~mcdu_a320_page_progress() = default;

bool mcdu_a320_page_progress::PhaseAfterCruise() const
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    return phase == zvstring("DES") || phase == zvstring("APPR") || phase == zvstring("DONE");
}

bool mcdu_a320_page_progress::HasChanged()
{
    const zvstring phase = InputFlightPhaseFMGC.Get();
    for (const auto& title : kPhaseTitles)
        if (phase == zvstring(title[0]))
            HeaderText = zvstring(title[1]);

    const float64 transition = InputTransitionAltitude.Get();
    const bool late = PhaseAfterCruise();
    Level(Cruise, InputCruiseAltitude.Get(), transition, !late);
    Level(Optimum, InputOptimumCruiseAltitude.Get(), transition, !late);
    Level(RecommendedMaximum, InputRecommendedMaximumAltitude.Get(), transition, true);

    // Shown with dashes once the flight is done.
    VerticalDeviation.Value = InputVerticalDeviation.Get();
    VerticalDeviation.IsSet = phase == zvstring("DES") || phase == zvstring("APPR");
    VerticalDeviation.IsLarge = true;

    RequiredAccuracy.Value = InputRequiredAccuracy.Get();
    RequiredAccuracy.IsSet = RequiredAccuracy.Value != 0.0;
    EstimatedAccuracy.Value = InputEstimatedAccuracy.Get();
    EstimatedAccuracy.IsSet = EstimatedAccuracy.Value != 0.0;
    AccuracyState.Value = zvstring(EstimatedAccuracy.Value > RequiredAccuracy.Value ? "LOW" : "HIGH");
    return true;
}

void mcdu_a320_page_progress::DrawContents(control_display_screen& screen, bool)
{
    const std::array<display_menu_element*, 8> always = {
        &LevelsLabel, &BearingDistanceLabel, &ToLabel, &PredictiveLabel, &AccuracyLabel,
        &Cruise,      &Optimum,              &RecommendedMaximum};
    for (display_menu_element* item : always)
        control_display_draw_element(screen, *item);
    if (PhaseAfterCruise())
    {
        control_display_draw_element(screen, DeviationLabel);
        control_display_draw_element(screen, VerticalDeviation);
    }
    const std::array<display_menu_element*, 9> after = {&ReportPrompt, &GpsPrompt, &GpsPrimary,
                                                        &AccuracyState, &To, &Bearing,
                                                        &Distance, &RequiredAccuracy, &EstimatedAccuracy};
    for (display_menu_element* item : after)
        control_display_draw_element(screen, *item);
}
