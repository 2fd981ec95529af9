#pragma once
// The system display pages of display_a320 (screens 3 and 5 to 16). Every page is painted by one
// frame: its reader fills the display state from the six lower-area inputs and the page's own
// table, the canvas is set to 674 x 674 and filled with the background, the page's drawers run in
// their order, DrawSdFrame paints the lower area, and the veil goes over everything.
//
// A page lives in its own file, display_a320_sd_<page>.h, with its input table and drawers:
//   constexpr display_a320_sd::entry kFuelInputs[] = {entry::Float("FuelQuantityCenterTank", ...), ...};
//   inline constexpr auto kFuelTable = display_a320_sd::WithLowerArea(kFuelInputs);
//   template <typename P> void display_a320::RenderFuelPage(P& paint)
//   {
//       static const display_a320_sd::reader reader(kFuelTable.entries);
//       PaintSdPage<&display_a320::DrawFuelPage<P>>(paint, reader);
//   }
// Page titles go through display_a320_sd::DrawTitle; dials through display_a320_sd_dial.h and
// valves through display_a320::DrawValve.
#include "displays/a320/display_a320.h"

#include <iterator>

namespace display_a320_sd
{
using entry = display_frame::input_entry<display_a320_state>;
using reader = display_frame::input_reader<display_a320_state>;

// Text sizes of the pages: titles and large values, the frame's and most labels.
inline constexpr float32 kTitleSize = 37.7f;
inline constexpr float32 kTextSize = 26.1f;
inline constexpr float32 kTitleUnderline = 2;
// Pressures show in psi.
inline constexpr float64 kPsiPerPascal = 1.4504e-4;

// The inputs of the lower area, read by every page.
inline constexpr entry kLowerAreaInputs[] = {
    entry::Float("TotalAirTemperature", &display_a320_state::TotalAirTemperature),
    entry::Float("StaticAirTemperature", &display_a320_state::StaticAirTemperature),
    entry::Float("GrossWeight", &display_a320_state::GrossWeight),
    entry::Float("WatchHours", &display_a320_state::WatchHours),
    entry::Float("WatchMinutes", &display_a320_state::WatchMinutes),
    entry::Float("AccelerationZ", &display_a320_state::AccelerationZ),
};
inline constexpr uint64 kLowerAreaCount = std::size(kLowerAreaInputs);

// A page's reader table: the lower area's inputs, then the page's own.
template <uint64 N>
struct page_table
{
    entry entries[kLowerAreaCount + N];
};

template <uint64 N>
constexpr page_table<N> WithLowerArea(const entry (&page)[N])
{
    page_table<N> table{};
    for (uint64 i = 0; i < kLowerAreaCount; ++i)
        table.entries[i] = kLowerAreaInputs[i];
    for (uint64 i = 0; i < N; ++i)
        table.entries[kLowerAreaCount + i] = page[i];
    return table;
}

// The reader of the pages that read nothing but the lower area.
inline const reader& LowerAreaReader()
{
    static const reader lower_area(kLowerAreaInputs);
    return lower_area;
}

// A page title: white, underlined with width 2, at the title size.
template <typename P>
void DrawTitle(P& paint, float32 x, float32 y, const zvstring& title, int32 alignment)
{
    display_draw::TextUnderlinedColour(paint, x, y, title, kTitleSize, kTitleUnderline, a320_white, alignment);
}

// ---- the lower area, step by step

template <typename P>
void DrawSeparators(P& paint)
{
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Line(0, 92, 674, 92, 2);
    paint.Line(233, 0, 233, 92, 2);
    paint.Line(450, 0, 450, 92, 2);
}

// Degrees Celsius truncated toward zero with a sign ("+0", "-15"); "--" until a temperature
// arrives (0.5 K or less, or no value: not finite). Then the unit.
template <typename P>
void DrawAirTemperature(P& paint, float32 kelvin, float32 y)
{
    static const zvstring missing("--");
    static const zvstring unit("\xB0" "C");
    display_draw::SetColour(paint, a320_green);
    const std::optional<int32> celsius = display_frame::Readout(float64(kelvin) - 273.15, float64(kelvin));
    if (kelvin > 0.5f && celsius)
        paint.Text(123, y, zvstring::FromFloat64Signed(float64(*celsius), 0, true), kTextSize, 0);
    else
        paint.Text(123, y, missing, kTextSize, 0);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(168, y, unit, kTextSize, 0);
}

template <typename P>
void DrawAirTemperatures(P& paint, const display_a320_state& state)
{
    static const zvstring tat("TAT");
    static const zvstring sat("SAT");
    display_draw::SetColour(paint, a320_white);
    paint.Text(63, 60, tat, kTextSize, 1);
    paint.Text(63, 37, sat, kTextSize, 1);
    DrawAirTemperature(paint, state.TotalAirTemperature, 60);
    DrawAirTemperature(paint, state.StaticAirTemperature, 37);
}

// Whole hours and minutes, two digits at least; a part with no value shows no digits.
template <typename P>
void DrawClock(P& paint, const display_a320_state& state)
{
    static const zvstring hours_mark("H");
    zvstring digits;
    display_draw::SetColour(paint, a320_green);
    if (display_frame::AssignReadout(digits, std::trunc(float64(state.WatchHours)), 2))
        paint.Text(319, 37, digits, kTextSize, 2);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(333, 37, hours_mark, kTextSize, 1);
    display_draw::SetColour(paint, a320_green);
    if (display_frame::AssignReadout(digits, std::trunc(float64(state.WatchMinutes)), 2))
        paint.Text(350, 37, digits, kTextSize, 0);
}

// Only a load factor outside 0.5 to 1.5 g (or not a number) shows, signed with one decimal.
template <typename P>
void DrawLoadFactor(P& paint, const display_a320_state& state)
{
    constexpr float64 kGPerMetrePerSecondSquared = 0.101936795;  // 1 / 9.81
    const float64 g = float64(state.AccelerationZ) * kGPerMetrePerSecondSquared;
    if (g >= 0.5 && g <= 1.5)
        return;
    zvstring text("G LOAD ");
    // A load factor with no value, or none a readout shows, is a caution without a number.
    if (display_frame::Showable(g))
        text += zvstring::FromFloat64Signed(g, 1, true);
    display_draw::SetColour(paint, a320_amber);
    paint.Text(333, 60, text, kTextSize, 1);
}

// Whole hundreds of kilograms, rounded down; "--" until a weight arrives.
template <typename P>
void DrawGrossWeight(P& paint, const display_a320_state& state)
{
    static const zvstring label("GW");
    static const zvstring missing("--");
    static const zvstring unit("KG");
    display_draw::SetColour(paint, a320_white);
    paint.Text(467, 60, label, kTextSize, 0);
    zvstring digits;
    if (state.GrossWeight > 0.5f && display_frame::AssignReadoutSteps(digits, float64(state.GrossWeight) * 0.01, 100))
    {
        display_draw::SetColour(paint, a320_green);
        paint.Text(600, 60, digits, kTextSize, 2);
    }
    else
    {
        display_draw::SetColour(paint, a320_cyan);
        paint.Text(600, 60, missing, kTextSize, 2);
    }
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(625, 60, unit, kTextSize, 0);
}
}  // namespace display_a320_sd

template <typename P>
void display_a320::DrawSdFrame(P& paint) const
{
    display_a320_sd::DrawSeparators(paint);
    display_a320_sd::DrawAirTemperatures(paint, state);
    display_a320_sd::DrawClock(paint, state);
    display_a320_sd::DrawLoadFactor(paint, state);
    // Ends in light blue, the colour the pages' drawers may rely on after the frame.
    display_a320_sd::DrawGrossWeight(paint, state);
}

template <auto... Drawers, typename P>
void display_a320::PaintSdPage(P& paint, const display_a320_sd::reader& reader)
{
    reader.Read(Inputs, state);
    display_frame::BeginScreen(paint, kCanvas, kCanvas, a320_background);
    (..., (this->*Drawers)(paint));
    DrawSdFrame(paint);
    display_frame::EndScreen(paint, kCanvas, kCanvas, a320_veil);
}

template <typename P>
void display_a320::PaintSdScreen(P& paint, int32 number)
{
    switch (number)
    {
    case 3:
        RenderCruisePage(paint);
        break;
    case 5:
        RenderElectricalPage(paint);
        break;
    case 6:
        RenderFlightControlPage(paint);
        break;
    case 7:
        RenderWheelPage(paint);
        break;
    case 8:
        RenderHydraulicPage(paint);
        break;
    case 9:
        RenderFuelPage(paint);
        break;
    case 10:
        RenderEnginePage(paint);
        break;
    case 11:
        RenderBleedPage(paint);
        break;
    case 12:
        RenderAPUPage(paint);
        break;
    case 13:
        RenderConditioningPage(paint);
        break;
    case 14:
        RenderDoorOxygenPage(paint);
        break;
    case 15:
        RenderCabinPressurePage(paint);
        break;
    case 16:
        RenderStatusPage(paint);
        break;
    default:
        break;
    }
}

template <typename P>
void display_a320::DrawValve(P& paint, float32 x, float32 y, float32 radius, float32 width, float32 angle)
{
    paint.PushTranslate(x, y);
    paint.PushRotate(angle);
    paint.Line(-radius, 0, radius, 0, width);
    paint.Circle(0, 0, radius, width);
    paint.Pop();
    paint.Pop();
}

#include "displays/a320/display_a320_sd_cruise.h"
#include "displays/a320/display_a320_sd_elec.h"
#include "displays/a320/display_a320_sd_status.h"
#include "displays/a320/display_a320_sd_hyd.h"
#include "displays/a320/display_a320_sd_fuel.h"
#include "displays/a320/display_a320_sd_engine.h"
#include "displays/a320/display_a320_sd_bleed.h"
#include "displays/a320/display_a320_sd_apu.h"
#include "displays/a320/display_a320_sd_cond.h"
#include "displays/a320/display_a320_sd_fctl.h"
#include "displays/a320/display_a320_sd_wheel.h"
#include "displays/a320/display_a320_sd_door.h"
#include "displays/a320/display_a320_sd_press.h"
