/*
 * Paints the cruise page in three parts, engines, air and cabin. Each part is a const draw method
 * that reads display_a320_state, and RenderCruisePage hands all three with one static reader to
 * PaintSdPage. Per-engine and per-zone figures come from kCruiseEngines and kCruiseZones, whose
 * member pointers let one routine draw each column or zone. Inputs arrive in SI units and are
 * converted just before formatting: metres to feet, metres per second to feet per minute, kelvin
 * to Celsius, and pascals to psi. Labels are drawn before values, with the painter's colour set
 * before each group.
 */
#pragma once
// The cruise page (screen 3): engine figures, cabin air and the zone temperatures. Its reader
// takes the values those parts show; PressurizationManualMode is kept for the cabin pressure page
// and counts from above 0.001. Lines and outlines have width 2.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_engine.h"

#include <cmath>

namespace display_a320_sd
{
inline constexpr entry kCruiseInputs[] = {
    entry::Float("CockpitZoneTemperature", &display_a320_state::CockpitZoneTemperature),
    entry::Float("ForwardZoneTemperature", &display_a320_state::ForwardZoneTemperature),
    entry::Float("AftZoneTemperature", &display_a320_state::AftZoneTemperature),
    entry::Float("LeftEngineN1Vib", &display_a320_state::LeftEngineN1Vib),
    entry::Float("LeftEngineN2Vib", &display_a320_state::LeftEngineN2Vib),
    entry::Float("LeftEngineOilQTY", &display_a320_state::LeftEngineOilQTY),
    entry::Float("LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed),
    entry::Float("RightEngineN1Vib", &display_a320_state::RightEngineN1Vib),
    entry::Float("RightEngineN2Vib", &display_a320_state::RightEngineN2Vib),
    entry::Float("RightEngineOilQTY", &display_a320_state::RightEngineOilQTY),
    entry::Float("RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed),
    entry::Float("LandingElevation", &display_a320_state::LandingElevation),
    entry::Flag("LandingElevationAuto", &display_a320_state::LandingElevationAuto),
    entry::Flag("PressurizationManualMode", &display_a320_state::PressurizationManualMode, 0.001f),
    entry::Float("DeltaPressure", &display_a320_state::DeltaPressure),
    entry::Float("CabinAltitude", &display_a320_state::CabinAltitude),
    entry::Float("CabinVerticalSpeed", &display_a320_state::CabinVerticalSpeed),
};
inline constexpr auto kCruiseTable = WithLowerArea(kCruiseInputs);
}  // namespace display_a320_sd

// The cruise page's parts; the cabin pressure page shares its conversions.
namespace display_a320_cruise
{
using display_a320_sd::kPsiPerPascal;
using display_a320_sd::kTextSize;
using display_a320_sd::kTitleUnderline;

inline constexpr float32 kCruiseWidth = 2;
inline constexpr float32 kCruiseLabelSize = 29;
inline constexpr float32 kCruiseUnitSize = 23.2f;
// As an example, 1000 m of landing elevation gives 3280.84 ft, and 2438.4 m of cabin altitude
// gives 8000.0003 ft before formatting.
inline constexpr float64 kFeetPerMetre = 3.28084;
// Feet per minute in a metre per second: 3.28084 x 60.
inline constexpr float64 kFeetPerMinutePerMetrePerSecond = 196.85039;
// Zone temperatures are taken as kelvin: 295.15 becomes 22 before it is formatted.
inline constexpr float64 kZeroCelsius = 273.15;


// One engine's column: its figures right-aligned left of the labels (engine 1) or left-aligned
// right of them (engine 2).
struct cruise_engine
{
    float32 x;
    int32 alignment;
    float32 display_a320_state::*fuel_used;
    float32 display_a320_state::*oil_quantity;
    float32 display_a320_state::*vib_n1;
    float32 display_a320_state::*vib_n2;
};

// Each column sits 110 units from the labels' centre at x 340. Engine 1 is right-aligned (2) at
// 230 and engine 2 left-aligned (0) at 450, so the figures grow away from the labels.
inline constexpr cruise_engine kCruiseEngines[] = {
    {230, 2, &display_a320_state::LeftEngineFuelUsed, &display_a320_state::LeftEngineOilQTY,
     &display_a320_state::LeftEngineN1Vib, &display_a320_state::LeftEngineN2Vib},
    {450, 0, &display_a320_state::RightEngineFuelUsed, &display_a320_state::RightEngineOilQTY,
     &display_a320_state::RightEngineN1Vib, &display_a320_state::RightEngineN2Vib},
};

template <typename P>
void DrawCruiseEngineLabels(P& paint)
{
    static const zvstring fuel_used("F.USED");
    static const zvstring both("1+2");
    static const zvstring oil("OIL");
    static const zvstring vib("VIB ");
    static const zvstring n1("N1");
    static const zvstring n2("N2");
    static const zvstring kg("KG");
    static const zvstring qt("QT");
    display_draw::SetColour(paint, a320_white);
    paint.Text(340, 581, fuel_used, kTextSize, 1);
    paint.Text(340, 558, both, kTextSize, 1);
    paint.Text(340, 481, oil, kTextSize, 1);
    // VIB with its trailing space is right-aligned and N1 left-aligned at x 340, so they read as
    // one label split at the centre. N2 below starts at the same x, under N1.
    paint.Text(340, 408, vib, kTextSize, 2);
    paint.Text(340, 408, n1, kTextSize, 0);
    paint.Text(340, 378, n2, kTextSize, 0);
    display_draw::SetColour(paint, a320_frame_grey);
    // Each labelled row gets one pair of grey slants, mirrored about x 340 (275 to 255 and 405 to
    // 425). Each slant runs outward and 6 units down toward an engine's column.
    for (float32 y : {581.0f, 481.0f, 420.0f, 390.0f})
    {
        paint.Line(275, y, 255, y - 6, kCruiseWidth);
        paint.Line(405, y, 425, y - 6, kCruiseWidth);
    }
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(340, 511, kg, kCruiseUnitSize, 1);
    paint.Text(340, 458, qt, kCruiseUnitSize, 1);
}

template <typename P>
void DrawCruiseEngineValues(P& paint, const cruise_engine& e, const display_a320_state& s)
{
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    // Fuel used is truncated toward zero before formatting, so 1234.9 reads as 1234.
    display_frame::AssignReadout(text, std::trunc(float64(s.*(e.fuel_used))));
    paint.Text(e.x, 558, text, kTextSize, e.alignment);
    // Oil quantity is scaled by kQuartsPerCubicMetre and, like both vibrations, is shown with one
    // decimal.
    display_frame::AssignDecimals(text, float64(s.*(e.oil_quantity)) * display_a320_sd::kQuartsPerCubicMetre, 1);
    paint.Text(e.x, 458, text, kTextSize, e.alignment);
    display_frame::AssignDecimals(text, float64(s.*(e.vib_n1)), 1);
    paint.Text(e.x, 401, text, kTextSize, e.alignment);
    display_frame::AssignDecimals(text, float64(s.*(e.vib_n2)), 1);
    paint.Text(e.x, 371, text, kTextSize, e.alignment);
}

template <typename P>
void DrawCruiseAirLabels(P& paint)
{
    static const zvstring air("AIR");
    static const zvstring elevation("LDG ELEV");
    static const zvstring delta_p("P");
    static const zvstring vertical_speed("CAB V/S");
    static const zvstring altitude("CAB ALT");
    static const zvstring feet("FT");
    static const zvstring psi("PSI");
    static const zvstring feet_per_minute("FT/MIN");
    // The labels up to the next SetColour are drawn in whatever colour the painter holds after
    // this call, which is given a320_white.
    display_draw::TextUnderlinedColour(paint, 50, 289, air, kCruiseLabelSize, kTitleUnderline, a320_white, 0);
    paint.Text(309, 289, elevation, kTextSize, 0);
    // A small triangle just left of the P at x 239 makes up the pressure-difference label together
    // with it.
    display_draw::Triangle(paint, 227, 248, 235, 248, 231, 260, kCruiseWidth);
    paint.Text(239, 243, delta_p, kTextSize, 0);
    paint.Text(581, 230, vertical_speed, kTextSize, 1);
    paint.Text(581, 144, altitude, kTextSize, 1);
    display_draw::SetColour(paint, a320_cyan);
    // Each unit starts just right of its value's right-aligned end. FT at 602 follows the
    // elevation ending at 590, and PSI at 334 follows delta P ending at 297.
    paint.Text(602, 289, feet, kCruiseUnitSize, 0);
    paint.Text(334, 243, psi, kCruiseUnitSize, 0);
    paint.Text(590, 198, feet_per_minute, kCruiseUnitSize, 0);
    paint.Text(590, 118, feet, kCruiseUnitSize, 0);
}

template <typename P>
void DrawCruiseAirValues(P& paint, const display_a320_state& s)
{
    static const zvstring automatic("AUTO");
    static const zvstring manual("MANUAL");
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    // A true LandingElevationAuto shows AUTO and a false one MANUAL, left-aligned after the LDG
    // ELEV label.
    paint.Text(430, 289, s.LandingElevationAuto ? automatic : manual, kTextSize, 0);
    display_frame::AssignDecimals(text, float64(s.LandingElevation) * kFeetPerMetre, 0);
    paint.Text(590, 289, text, kTextSize, 2);
    display_frame::AssignDecimals(text, float64(s.DeltaPressure) * kPsiPerPascal, 1);
    paint.Text(297, 243, text, kTextSize, 2);
    // Whole units: the input's float rounding does not cost a unit (-2.54 m/s is -500 ft/min).
    display_frame::AssignReadout(text, float64(s.CabinVerticalSpeed) * kFeetPerMinutePerMetrePerSecond);
    paint.Text(581, 198, text, kTextSize, 2);
    display_frame::AssignReadout(text, float64(s.CabinAltitude) * kFeetPerMetre);
    paint.Text(581, 118, text, kTextSize, 2);
}

// The cabin seen from the side: floor, ceiling, the zone walls, the nose and the tail.
template <typename P>
void DrawCruiseCabinOutline(P& paint)
{
    static constexpr float32 lines[][4] = {
        {39, 143, 302, 143}, {80, 205, 291, 205}, {110, 143, 110, 205}, {212, 143, 212, 163}, {302, 143, 302, 202},
    };
    display_draw::SetColour(paint, a320_frame_grey);
    for (const auto& l : lines)
        paint.Line(l[0], l[1], l[2], l[3], kCruiseWidth);
    // Angles grow anticlockwise from the right, so negative ones lie below the centre or wrap
    // round. This arc ends at -pi/2 at (37.6, 143), on the floor line. It shares -2.4314 with the
    // next arc, which carries the nose on upward.
    paint.ArcBand(37.6f, 164.5f, 21.5f, kCruiseWidth, -2.4314f, -1.5708f);
    paint.ArcBand(35, 162, 18, kCruiseWidth, -4.4156f, -2.4314f);
    // The tail arc ends at -4.7167, about straight up, at y 205, where the ceiling line ends near
    // x 291.
    paint.ArcBand(292, 160.5f, 44.5f, kCruiseWidth, -5.3504f, -4.7167f);
}

// A zone's name and, below it, its temperature (the cockpit's a little right of its name).
struct cruise_zone
{
    float32 name_x;
    float32 value_x;
    zvstring_literal name;
    float32 display_a320_state::*temperature;
};

inline constexpr cruise_zone kCruiseZones[] = {
    {30, 50, "CKPT", &display_a320_state::CockpitZoneTemperature},
    {139, 139, "FWD", &display_a320_state::ForwardZoneTemperature},
    {241, 241, "AFT", &display_a320_state::AftZoneTemperature},
};
}  // namespace display_a320_cruise

template <typename P>
void display_a320::DrawCruiseEngine(P& paint) const
{
    using namespace display_a320_cruise;
    static const zvstring title("CRUISE");
    static const zvstring engines("ENG");
    display_a320_sd::DrawTitle(paint, 340, 631, title, 1);
    display_draw::TextUnderlinedColour(paint, 51, 592, engines, kCruiseLabelSize, kTitleUnderline, a320_white, 0);
    DrawCruiseEngineLabels(paint);
    zvstring total;
    // The total is summed in float64 and truncated once. With 100.6 and 200.6 it reads 301, while
    // the columns show 100 and 200.
    const float64 used = float64(state.LeftEngineFuelUsed) + float64(state.RightEngineFuelUsed);
    display_frame::AssignReadout(total, std::trunc(used));
    display_draw::SetColour(paint, a320_green);
    // The total is centred at x 340 between the engine columns, between the 1+2 label and its KG
    // unit.
    paint.Text(340, 531, total, kTextSize, 1);
    for (const cruise_engine& e : kCruiseEngines)
        DrawCruiseEngineValues(paint, e, state);
}

template <typename P>
void display_a320::DrawCruiseAir(P& paint) const
{
    display_a320_cruise::DrawCruiseAirLabels(paint);
    display_a320_cruise::DrawCruiseAirValues(paint, state);
}

template <typename P>
void display_a320::DrawCruiseCabin(P& paint) const
{
    using namespace display_a320_cruise;
    static const zvstring celsius("\xB0" "C");
    DrawCruiseCabinOutline(paint);
    display_draw::SetColour(paint, a320_white);
    for (const cruise_zone& zone : kCruiseZones)
        paint.Text(zone.name_x, 178, zvstring(zone.name), kCruiseUnitSize, 0);
    display_draw::SetColour(paint, a320_cyan);
    // One unit at x 319 serves all three zone temperatures on row 148.
    paint.Text(319, 148, celsius, kCruiseUnitSize, 0);
    display_draw::SetColour(paint, a320_green);
    zvstring text;
    for (const cruise_zone& zone : kCruiseZones)
    {
        display_frame::AssignReadout(text, float64(state.*(zone.temperature)) - kZeroCelsius);
        paint.Text(zone.value_x, 148, text, kTextSize, 0);
    }
}

template <typename P>
void display_a320::RenderCruisePage(P& paint)
{
    // The reader is built once on the first call and reused; its entries come from kCruiseTable,
    // which wraps kCruiseInputs with WithLowerArea.
    static const display_a320_sd::reader reader(display_a320_sd::kCruiseTable.entries);
    // The three parts are passed as template arguments and painted with the same reader.
    PaintSdPage<&display_a320::DrawCruiseEngine<P>, &display_a320::DrawCruiseAir<P>,
                &display_a320::DrawCruiseCabin<P>>(paint, reader);
}
