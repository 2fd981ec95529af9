#pragma once
// The hydraulic page (screen 8): the GREEN, BLUE and YELLOW systems in three columns, each with
// its pressure, pump and reservoir gauge, the power transfer unit between GREEN and YELLOW, the
// ram air turbine and the yellow electric pump. Lines and outlines have width 2. A text "centred
// on" a point has that point as its middle (alignment 17), one "centred at" stands on it (1).
#include "displays/a320/display_a320_sd.h"

namespace display_a320_sd
{
inline constexpr entry kHydraulicInputs[] = {
    entry::Flag("GreenHydraulicsAvailable", &display_a320_state::GreenHydraulicsAvailable),
    entry::Float("GreenHydraulicsPressure", &display_a320_state::GreenHydraulicsPressure),
    entry::Float("GreenHydraulicsFireValve", &display_a320_state::GreenHydraulicsFireValve),
    entry::Float("GreenHydraulicsReservoirQuantity", &display_a320_state::GreenHydraulicsReservoirQuantity),
    entry::Flag("GreenHydraulicsReservoirOverheat", &display_a320_state::GreenHydraulicsReservoirOverheat),
    entry::Flag("GreenHydraulicsReservoirLowAirPressure", &display_a320_state::GreenHydraulicsReservoirLowAirPressure),
    entry::Flag("GreenHydraulicsPumpAvailable", &display_a320_state::GreenHydraulicsPumpAvailable),
    entry::Flag("GreenHydraulicsPumpOverheat", &display_a320_state::GreenHydraulicsPumpOverheat),
    entry::Flag("GreenHydraulicsPumpPressureLow", &display_a320_state::GreenHydraulicsPumpPressureLow),
    entry::Flag("BlueHydraulicsAvailable", &display_a320_state::BlueHydraulicsAvailable),
    entry::Float("BlueHydraulicsPressure", &display_a320_state::BlueHydraulicsPressure),
    entry::Float("BlueHydraulicsReservoirQuantity", &display_a320_state::BlueHydraulicsReservoirQuantity),
    entry::Flag("BlueHydraulicsReservoirOverheat", &display_a320_state::BlueHydraulicsReservoirOverheat),
    entry::Flag("BlueHydraulicsReservoirLowAirPressure", &display_a320_state::BlueHydraulicsReservoirLowAirPressure),
    entry::Flag("BlueHydraulicsPumpAvailable", &display_a320_state::BlueHydraulicsPumpAvailable),
    entry::Flag("BlueHydraulicsPumpOverheat", &display_a320_state::BlueHydraulicsPumpOverheat),
    entry::Flag("BlueHydraulicsPumpPressureLow", &display_a320_state::BlueHydraulicsPumpPressureLow),
    entry::Flag("YellowHydraulicsAvailable", &display_a320_state::YellowHydraulicsAvailable),
    entry::Float("YellowHydraulicsPressure", &display_a320_state::YellowHydraulicsPressure),
    entry::Float("YellowHydraulicsFireValve", &display_a320_state::YellowHydraulicsFireValve),
    entry::Float("YellowHydraulicsReservoirQuantity", &display_a320_state::YellowHydraulicsReservoirQuantity),
    entry::Flag("YellowHydraulicsReservoirOverheat", &display_a320_state::YellowHydraulicsReservoirOverheat),
    entry::Flag("YellowHydraulicsReservoirLowAirPressure",
                &display_a320_state::YellowHydraulicsReservoirLowAirPressure),
    entry::Flag("YellowHydraulicsElectricPump", &display_a320_state::YellowHydraulicsElectricPump),
    entry::Flag("YellowHydraulicsElectricPumpOverheat", &display_a320_state::YellowHydraulicsElectricPumpOverheat),
    entry::Flag("YellowHydraulicsPumpAvailable", &display_a320_state::YellowHydraulicsPumpAvailable),
    entry::Flag("YellowHydraulicsPumpOverheat", &display_a320_state::YellowHydraulicsPumpOverheat),
    entry::Flag("YellowHydraulicsPumpPressureLow", &display_a320_state::YellowHydraulicsPumpPressureLow),
    entry::Flag("RamAirTurbine", &display_a320_state::RamAirTurbine),
    entry::Flag("PTUAvailable", &display_a320_state::PTUAvailable),
    entry::Float("PTUDirection", &display_a320_state::PTUDirection),
};
inline constexpr auto kHydraulicTable = WithLowerArea(kHydraulicInputs);

// Above this a system is pressurised (1450 psi).
inline constexpr float32 kHydPressureLimit = 9997242;
inline constexpr float32 kHydLabelSize = 29;
inline constexpr float32 kHydWidth = 2;
// The PTU turns one way above this direction and the other way below its negative.
inline constexpr float32 kPtuIdle = 0.01f;
inline constexpr float32 kPtuY = 454;
// Where the three PTU arrows stand, their left corner or apex.
inline constexpr float32 kPtuArrows[] = {217, 382.5f, 485.5f};

struct hyd_column
{
    float32 x;
    const char* name;
    float32 display_a320_state::*pressure;
    float32 display_a320_state::*quantity;
    float32 scale;  // gauge units per cubic metre
    float32 low;    // cubic metres at or below which the reservoir shows amber
    float32 band_y, band_height;
};

inline constexpr hyd_column kHydColumns[] = {
    {120, "GREEN", &display_a320_state::GreenHydraulicsPressure, &display_a320_state::GreenHydraulicsReservoirQuantity,
     8068.966f, 0.0035f, 96.82758f, 20.17241f},
    {337, "BLUE", &display_a320_state::BlueHydraulicsPressure, &display_a320_state::BlueHydraulicsReservoirQuantity,
     18000, 0.0024f, 90, 27},
    {554, "YELLOW", &display_a320_state::YellowHydraulicsPressure,
     &display_a320_state::YellowHydraulicsReservoirQuantity, 9360, 0.0035f, 93.6f, 23.4f},
};

// The gauge is 117 units high.
inline constexpr float32 kReservoirHeight = 117;

// Name, pressure triangle and pressure of one system: at or below 1450 psi all three are amber, a
// low pressure being what the crew must read; above it the name is white, the rest green.
template <typename P>
void DrawHydSystem(P& paint, const hyd_column& column, float32 pressure, const zvstring& name)
{
    const bool pressurised = pressure > kHydPressureLimit;
    display_draw::SetColour(paint, pressurised ? a320_white : a320_amber);
    paint.Text(column.x, 539, name, kHydLabelSize, 0x11);
    display_draw::SetColour(paint, pressurised ? a320_green : a320_amber);
    paint.PushTranslate(column.x, 574.75f);
    display_draw::Triangle(paint, 0, 25, -10.5f, 0, 10.5f, 0, kHydWidth);
    paint.Line(0, 0, 0, -14, kHydWidth);
    paint.Pop();
    zvstring psi;
    display_frame::AssignDecimals(psi, float64(pressure) * kPsiPerPascal, 0);
    paint.Text(column.x, 511, psi, kHydLabelSize, 0x11);
}

// A pump in its box (x, y, 46 x 39): amber "LO" at low pressure, even when running; else a green
// line along the flow when running, an amber crossbar when not. The box takes the symbol's colour.
template <typename P>
void DrawHydPump(P& paint, float32 x, float32 y, bool running, bool low)
{
    static const zvstring lo("LO");
    constexpr float32 w = 46, h = 39;
    const float32 xc = x + w / 2, yc = y + h / 2;
    if (low)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(xc, yc, lo, kTextSize, 0x11);
    }
    else if (running)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(xc, y, xc, y + h, kHydWidth);
    }
    else
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Line(x, yc, x + w, yc, kHydWidth);
    }
    paint.Rect(x, y, w, h, kHydWidth);
}

// Open above one half: green along the line; closed: amber across it.
template <typename P>
void DrawHydFireValve(P& paint, float32 x, float32 position)
{
    if (position > 0.5f)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(x, 258, x, 298, kHydWidth);
    }
    else
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Line(x - 20, 278, x + 20, 278, kHydWidth);
    }
    paint.Circle(x, 278, 20, kHydWidth);
}

// The reservoir gauge about (x, 110): the pointer at the quantity (held to the gauge), the green
// band of normal contents, the white scale and the amber part up to the low limit.
template <typename P>
void DrawHydReservoir(P& paint, const hyd_column& column, float32 quantity)
{
    const float32 low = column.low * column.scale;
    paint.PushTranslate(column.x, 110);
    // A quantity with no value (not finite) has no pointer; the gauge stays.
    if (std::isfinite(quantity))
    {
        const float32 level = float32(std::clamp(float64(quantity) * column.scale, 0.0, float64(kReservoirHeight)));
        display_draw::SetColour(paint, quantity > column.low ? a320_green : a320_amber);
        paint.Line(-14, 0, 0, 0, kHydWidth);
        paint.Line(-14, 0, -14, level - 9.5f, kHydWidth);
        paint.Line(-14, level - 9.5f, 0, level, kHydWidth);
        paint.Line(-14, level + 9.5f, 0, level, kHydWidth);
    }
    display_draw::SetColour(paint, a320_green);
    paint.Rect(0, column.band_y, 5, column.band_height, kHydWidth);
    display_draw::SetColour(paint, a320_white);
    paint.Line(0, low, 0, kReservoirHeight, kHydWidth);
    display_draw::SetColour(paint, a320_amber);
    paint.Rect(0, 0, 5, low, kHydWidth);
    paint.Pop();
}

template <typename P>
void DrawHydSupplyLines(P& paint)
{
    static constexpr float32 lines[][4] = {
        {120, 227, 120, 258}, {554, 227, 554, 258}, {120, 298, 120, 318}, {554, 298, 554, 318},
        {337, 227, 337, 279}, {120, 357, 120, 482}, {337, 318, 337, 482}, {554, 357, 554, 482},
    };
    display_draw::SetColour(paint, a320_green);
    for (const auto& l : lines)
        paint.Line(l[0], l[1], l[2], l[3], kHydWidth);
}

// The triangle of an arrow with its apex at the left (or right) end of a 23-unit span from x.
template <typename P>
void HydArrow(P& paint, float32 x, float32 y, bool apex_left, bool filled)
{
    const float32 tip = apex_left ? x : x + 23;
    const float32 back = apex_left ? x + 23 : x;
    if (filled)
        paint.FillTriangle(tip, y, back, y - 12.5f, back, y + 12.5f);
    else
        display_draw::Triangle(paint, tip, y, back, y - 12.5f, back, y + 12.5f, kHydWidth);
}

template <typename P>
void DrawHydPtu(P& paint, bool available, float32 direction)
{
    static const zvstring label("PTU");
    display_draw::SetColour(paint, available ? a320_white : a320_amber);
    paint.Text(445.5f, kPtuY, label, kTextSize, 0x11);
    display_draw::SetColour(paint, available ? a320_green : a320_amber);
    paint.ArcBand(337, kPtuY, 20, kHydWidth, zvmath::kPi32, zvmath::kTwoPi32);
    paint.Line(240, kPtuY, 317, kPtuY, kHydWidth);
    paint.Line(357, kPtuY, 382.5f, kPtuY, kHydWidth);
    if (direction > kPtuIdle || direction < -kPtuIdle)
    {
        // Towards GREEN the arrows point left, towards YELLOW right.
        const bool left = direction > kPtuIdle;
        paint.Line(120, kPtuY, left ? 217 : 240, kPtuY, kHydWidth);
        paint.Line(508.5f, kPtuY, 554, kPtuY, kHydWidth);
        for (float32 x : kPtuArrows)
            HydArrow(paint, x, kPtuY, left, true);
    }
    else
    {
        HydArrow(paint, kPtuArrows[0], kPtuY, true, false);
        HydArrow(paint, kPtuArrows[1], kPtuY, true, false);
        HydArrow(paint, kPtuArrows[2], kPtuY, false, false);
    }
}
}  // namespace display_a320_sd

template <typename P>
void display_a320::DrawHydPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("HYD");
    static const zvstring names[] = {zvstring(kHydColumns[0].name), zvstring(kHydColumns[1].name),
                                     zvstring(kHydColumns[2].name)};
    static const zvstring psi("PSI");
    static const zvstring one("1");
    static const zvstring two("2");
    static const zvstring elec("ELEC");
    static const zvstring overheat("OVHT");
    static const zvstring rat("RAT");

    DrawTitle(paint, 337, 624, title, 1);
    for (int i = 0; i < 3; ++i)
        DrawHydSystem(paint, kHydColumns[i], state.*(kHydColumns[i].pressure), names[i]);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(228.5f, 511, psi, kTextSize, 0x11);
    paint.Text(445.5f, 511, psi, kTextSize, 0x11);

    DrawHydFireValve(paint, 120, state.GreenHydraulicsFireValve);
    DrawHydFireValve(paint, 554, state.YellowHydraulicsFireValve);

    // Engine pumps: 1 on GREEN, 2 on YELLOW, their numbers white while running.
    DrawHydPump(paint, 97, 318, state.GreenHydraulicsPumpAvailable, state.GreenHydraulicsPumpPressureLow);
    DrawHydPump(paint, 531, 318, state.YellowHydraulicsPumpAvailable, state.YellowHydraulicsPumpPressureLow);
    display_draw::SetColour(paint, state.GreenHydraulicsPumpAvailable ? a320_white : a320_amber);
    paint.Text(163, 318, one, kHydLabelSize, 0);
    display_draw::SetColour(paint, state.YellowHydraulicsPumpAvailable ? a320_white : a320_amber);
    paint.Text(511, 318, two, kHydLabelSize, 2);

    // The blue electric pump.
    DrawHydPump(paint, 314, 279, state.BlueHydraulicsPumpAvailable, state.BlueHydraulicsPumpPressureLow);
    display_draw::SetColour(paint, state.BlueHydraulicsPumpAvailable ? a320_white : a320_amber);
    paint.Text(380, 318, elec, kHydLabelSize, 0);
    if (state.BlueHydraulicsPumpOverheat)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(380, 289, overheat, kHydLabelSize, 0);
    }

    for (int i = 0; i < 3; ++i)
        DrawHydReservoir(paint, kHydColumns[i], state.*(kHydColumns[i].quantity));
    DrawHydSupplyLines(paint);
    DrawHydPtu(paint, state.PTUAvailable, state.PTUDirection);

    // The yellow electric pump, about (578, 392): an arrow into the YELLOW line when running.
    display_draw::SetColour(paint, a320_white);
    paint.Text(612.5f, 392, elec, kTextSize, 0x10);
    if (state.YellowHydraulicsElectricPumpOverheat)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(612.5f, 431.15f, overheat, kTextSize, 0x10);
    }
    if (state.YellowHydraulicsElectricPump)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(554, 392, 578, 392, kHydWidth);
        HydArrow(paint, 578, 392, true, true);
    }
    else
    {
        display_draw::SetColour(paint, a320_white);
        HydArrow(paint, 578, 392, true, false);
    }

    // The ram air turbine, about (290, 392): an arrow into the BLUE line while it delivers.
    display_draw::SetColour(paint, a320_white);
    paint.Text(278.5f, 392, rat, kTextSize, 0x12);
    if (state.RamAirTurbine)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(290, 392, 337, 392, kHydWidth);
        HydArrow(paint, 290, 392, false, true);
    }
    else
    {
        display_draw::SetColour(paint, a320_white);
        HydArrow(paint, 290, 392, false, false);
    }
}

template <typename P>
void display_a320::RenderHydraulicPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kHydraulicTable.entries);
    PaintSdPage<&display_a320::DrawHydPage<P>>(paint, reader);
}
