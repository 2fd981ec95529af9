/*
 * Draws the hydraulic synoptic from the state that ReadHydraulicPageInputs fills.
 * RenderHydraulicPage reads the inputs, clears the canvas and calls DrawHydraulicPage.
 * DrawHydraulicPage calls DrawHydraulicSystem once per column with the system number and that
 * system's members, then adds the shared row labels. DrawHydraulicSystem loads its arguments into
 * a pumps value, whose predicates decide which paths turn green, whether the arrow shows and the
 * demand pump's colour. Pipes are drawn as a dark grey tube, then a background core, then green
 * cores on the running paths, and that order gives hollow lines with lit flow.
 */
#pragma once
// Screen 9 of display_b747, the hydraulic synoptic: four systems side by side, each with its
// readouts, reservoir, engine-driven pump behind its shut-off valve, demand pump, on system 4 the
// auxiliary pump, and the lines that are pressurised. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"
#include "displays/b747/display_b747_air_conditioning.h"
#include "displays/b747/display_b747_fuel.h"

#include <algorithm>

namespace b747_hydraulic
{
inline constexpr float32 kSize = 20.3f;
// The columns are 144 apart. The row label column at x 292 in DrawHydraulicPage is the midpoint of
// systems 2 and 3.
inline constexpr float32 kSystemX[4] = {76, 220, 364, 508};
inline constexpr float32 kSystemY = 100;
// The only system with an auxiliary pump.
inline constexpr int32 kAuxiliarySystem = 4;

// Which parts of one system run, from its pump states.
struct pumps
{
    bool engine_pump = false;  // engine-driven pump on
    bool valve = false;        // its shut-off valve open
    // Modes read from the code: 0 is off and shows OFF, 1 is automatic and depends on the
    // engine-driven pump, and 2 always runs.
    int32 demand = 0;          // demand pump mode
    bool auxiliary = false;    // auxiliary pump on (system 4 only)

    // The engine-driven pump delivers (E).
    bool EngineDriven() const { return engine_pump && valve; }
    // The demand pump runs: on, or automatic with no engine-driven pressure.
    bool DemandRunning() const { return demand == 2 || (demand == 1 && !EngineDriven()); }
    // The system arrow shows.
    bool Pressurised() const { return EngineDriven() || demand > 0 || auxiliary; }
    // Amber off, cyan standing by, green otherwise.
    const float32* DemandColour() const
    {
        if (demand == 0)
            return b747_amber;
        // Mode 1 with the engine-driven pump delivering gives cyan. Mode 1 without it, or mode 2,
        // gives green.
        return demand == 1 && EngineDriven() ? b747_cyan : b747_green;
    }
};
}  // namespace b747_hydraulic

template <typename P>
void display_b747::RenderHydraulicPage(P& paint)
{
    ReadHydraulicPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawHydraulicPage(paint);
}

template <typename P>
void display_b747::DrawHydraulicSystem(P& paint, float32 x, float32 y, int32 number, bool engine_pump,
                                       int32 demand_mode, bool valve_open, bool auxiliary_on, float32 quantity,
                                       float32 pressure, float32 temperature)
{
    using namespace b747_hydraulic;
    // The index is clamped, so a system number outside 1 to 4 shows the nearest digit rather than
    // reading past the array.
    static const zvstring kNumbers[4] = {zvstring("1"), zvstring("2"), zvstring("3"), zvstring("4")};
    static const zvstring off("OFF"), automatic("AUTO"), dem("DEM"), sov("SOV"), edp("EDP"), aux("AUX");
    const bool has_auxiliary = number == kAuxiliarySystem;
    pumps sys;
    sys.engine_pump = engine_pump;
    sys.valve = valve_open;
    sys.demand = demand_mode;
    // The auxiliary input is honoured only on system 4; true on any other system draws nothing.
    sys.auxiliary = has_auxiliary && auxiliary_on;
    const bool e = sys.EngineDriven();

    paint.PushTranslate(x, y);
    zvstring text;
    display_draw::SetColour(paint, b747_cyan);
    // The readout rows sit at local y 0, 25, 50 and 75. With kSystemY 100 they land at 100, 125,
    // 150 and 175, matching the TEMP, PRESS and QTY labels.
    paint.Text(0, 0, kNumbers[std::clamp(number, 1, 4) - 1], kSize, 1);
    display_draw::SetColour(paint, b747_white);
    b747_air_conditioning::AssignCelsius(text, temperature);
    paint.Text(0, 25, text, kSize, 1);
    b747_air_conditioning::AssignPsi(text, pressure);
    paint.Text(0, 50, text, kSize, 1);
    // A quantity that is not a number or infinite shows neither number nor level.
    const bool quantity_shown = std::isfinite(quantity);
    display_frame::AssignDecimals(text, quantity, 2);
    if (quantity_shown)
        paint.Text(0, 75, text, kSize, 1);

    // Reservoir: the level is not clamped, an overfull one shows above the box.
    const float32 level = 103 + 45 * quantity;
    display_draw::SetColour(paint, b747_green);
    // A finite but huge quantity can still overflow the level to infinity, for example 45 × 3e38.
    // This check keeps that line undrawn.
    if (quantity_shown && std::isfinite(level))
        paint.Line(-25.5f, level, 25.5f, level, 6);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Rect(-26.5f, 100, 53, 60, 2);

    if (sys.Pressurised())
    {
        display_draw::SetColour(paint, b747_dark_grey);
        // The dark grey outer triangle goes first, then the smaller green one inside it, which
        // leaves a grey rim.
        paint.FillTriangle(0, 467, -17.73f, 443, 17.73f, 443);
        display_draw::SetColour(paint, b747_green);
        paint.FillTriangle(0, 463, -13.5f, 445, 13.5f, 445);
    }
    // The valve in the colour in effect: green under a pressurised system, else dark grey.
    paint.Circle(43, 225, 16, 2);
    // A closed valve draws a 13-wide bar across the circle in the current colour, then a 9-wide
    // background stripe inside it, leaving a hollow bar.
    if (!valve_open)
    {
        paint.Line(27, 225, 59, 225, 13);
        display_draw::SetColour(paint, b747_background);
        paint.Line(27, 225, 59, 225, 9);
    }

    // The engine-driven pump box is green when the pump is on; when off it is amber and shows OFF.
    display_draw::SetColour(paint, engine_pump ? b747_green : b747_amber);
    if (!engine_pump)
        paint.Text(43, 357, off, kSize, 17);
    paint.Rect(19.5f, 340, 47, 34, 2);

    // Each path has eight coordinates. The in-paths end where a part begins: the demand and
    // auxiliary circles of radius 24 at y 300 (ending at 276) and the valve circle of radius 16 at
    // y 225 (ending at 209). All out-paths meet at (0, 395) and run to 445, at the arrow's base.
    static constexpr float32 kDemandIn[] = {-12, 116, -12, 180, -43, 180, -43, 276};
    static constexpr float32 kDemandOut[] = {-43, 324, -43, 395, 0, 395, 0, 445};
    static constexpr float32 kEngineIn[] = {12, 132, 12, 180, 43, 180, 43, 209};
    static constexpr float32 kEngineOut[] = {43, 375, 43, 395, 0, 395, 0, 445};
    static constexpr float32 kAuxiliaryIn[] = {12, 132, 12, 180, 120, 180, 120, 276};
    static constexpr float32 kAuxiliaryOut[] = {120, 324, 120, 395, 0, 395, 0, 445};
    // Two passes draw the same geometry: first the tube width in dark grey, then the core width in
    // background. Reversing them would leave solid grey pipes.
    for (const auto& [w, colour] :
         {std::pair{b747_fuel::kTube, b747_dark_grey}, std::pair{b747_fuel::kCore, b747_background}})
    {
        display_draw::SetColour(paint, colour);
        b747_fuel::Path(paint, kDemandIn, w);
        b747_fuel::Path(paint, kDemandOut, w);
        b747_fuel::Path(paint, kEngineIn, w);
        b747_fuel::Path(paint, kEngineOut, w);
        if (has_auxiliary)
        {
            b747_fuel::Path(paint, kAuxiliaryIn, w);
            b747_fuel::Path(paint, kAuxiliaryOut, w);
        }
        // An open valve lets the line run through the valve circle from 180. A closed one starts
        // it at 241, the circle's bottom, so the closed bar stays unobstructed.
        if (valve_open)
            paint.Line(43, 180, 43, 339, w);
        else
            paint.Line(43, 241, 43, 340, w);
        // The short segment inside the pump box is drawn only when the pump is on.
        if (engine_pump)
            paint.Line(43, 340, 43, 374, w);
    }
    display_draw::SetColour(paint, b747_green);
    if (sys.DemandRunning())
    {
        b747_fuel::Path(paint, kDemandIn, b747_fuel::kCore);
        b747_fuel::Path(paint, kDemandOut, b747_fuel::kCore);
    }
    if (e)
    {
        b747_fuel::Path(paint, kEngineIn, b747_fuel::kCore);
        b747_fuel::Path(paint, kEngineOut, b747_fuel::kCore);
    }
    if (sys.auxiliary)
    {
        b747_fuel::Path(paint, kAuxiliaryIn, b747_fuel::kCore);
        b747_fuel::Path(paint, kAuxiliaryOut, b747_fuel::kCore);
    }
    // When the engine-driven pump delivers, its vertical line is lit green through the valve and
    // the pump box, on top of everything drawn there before.
    if (e)
    {
        paint.Line(43, 180, 43, 395, b747_fuel::kCore);
        paint.Line(43, 340, 43, 374, b747_fuel::kCore);
    }

    display_draw::SetColour(paint, sys.DemandColour());
    paint.Circle(-43, 300, 24, 2);
    // Any nonzero mode, including 2, shows AUTO; only mode 0 shows OFF.
    paint.Text(-43, 300, demand_mode == 0 ? off : automatic, kSize, 17);

    if (has_auxiliary)
    {
        // A running auxiliary pump gets a green segment through its circle and no text. An idle
        // one shows a grey OFF and no segment.
        if (sys.auxiliary)
        {
            display_draw::SetColour(paint, b747_dark_grey);
            paint.Line(120, 276, 120, 324, b747_fuel::kTube);
            display_draw::SetColour(paint, b747_green);
            paint.Line(120, 276, 120, 324, b747_fuel::kCore);
            paint.Circle(120, 300, 24, 2);
        }
        else
        {
            display_draw::SetColour(paint, b747_dark_grey);
            paint.Text(120, 300, off, kSize, 17);
            paint.Circle(120, 300, 24, 2);
        }
    }

    display_draw::SetColour(paint, b747_cyan);
    paint.Text(-16, 300, dem, kSize, 16);
    paint.Text(24, 225, sov, kSize, 18);
    paint.Text(16.5f, 374, edp, kSize, 18);
    if (has_auxiliary)
        paint.Text(93.5f, 300, aux, kSize, 18);
    paint.Pop();
}

template <typename P>
void display_b747::DrawHydraulicPage(P& paint)
{
    using namespace b747_hydraulic;
    const display_b747_state& s = state;
    // Systems 1 to 3 are passed false for the auxiliary pump, and DrawHydraulicSystem ignores that
    // argument on them anyway.
    DrawHydraulicSystem(paint, kSystemX[0], kSystemY, 1, s.HydraulicEngineDrivenPump1On, s.HydraulicDemandPump1On,
                        s.HydraulicShutOffValve1, false, s.HydraulicQuantity1, s.HydraulicPressure1,
                        s.HydraulicTemperature1);
    DrawHydraulicSystem(paint, kSystemX[1], kSystemY, 2, s.HydraulicEngineDrivenPump2On, s.HydraulicDemandPump2On,
                        s.HydraulicShutOffValve2, false, s.HydraulicQuantity2, s.HydraulicPressure2,
                        s.HydraulicTemperature2);
    DrawHydraulicSystem(paint, kSystemX[2], kSystemY, 3, s.HydraulicEngineDrivenPump3On, s.HydraulicDemandPump3On,
                        s.HydraulicShutOffValve3, false, s.HydraulicQuantity3, s.HydraulicPressure3,
                        s.HydraulicTemperature3);
    DrawHydraulicSystem(paint, kSystemX[3], kSystemY, 4, s.HydraulicEngineDrivenPump4On, s.HydraulicDemandPump4On,
                        s.HydraulicShutOffValve4, s.HydraulicAuxiliaryPump4On, s.HydraulicQuantity4,
                        s.HydraulicPressure4, s.HydraulicTemperature4);

    static const zvstring quantity("QTY"), pressure("PRESS"), temperature("TEMP");
    display_draw::SetColour(paint, b747_cyan);
    // The label rows line up with the systems' readouts at 175, 150 and 125.
    paint.Text(292, 175, quantity, kSize, 1);
    paint.Text(292, 150, pressure, kSize, 1);
    paint.Text(292, 125, temperature, kSize, 1);
}
