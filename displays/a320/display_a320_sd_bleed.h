/*
 * Draws the bleed page of the system display from the state its reader fills. Values reach the
 * drawers through two constant tables of member pointers, one row per pack and one per engine, so
 * each pack and each engine runs through a single shared routine at its own x. Each drawer sets
 * its own colour before painting, so the drawers in DrawBleedPage need no colour from one another.
 * Valve colours come from AirValveColour, which compares a valve's position with its command, and
 * valve angles come from AirValveQuarterTurns or from a fixed open or shut pose.
 */
#pragma once
// The bleed page (screen 11): the two packs with their flow and bypass needles and the ram air
// inlet in the upper half; the engine bleed, HP, cross-bleed and APU bleed valves with the
// precooler readouts, ground air and wing anti-ice in the lower half. Engine 1 is at x 137,
// engine 2 at x 537. The valve rule of the air pages lives here too.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_dial.h"

#include <cmath>

namespace display_a320_sd
{
// Page inputs in reader order; WithLowerArea places them after the six lower-area inputs.
inline constexpr entry kBleedInputs[] = {
    entry::Float("Engine1HighPressureBleedValveTarget", &display_a320_state::Engine1HighPressureBleedValveTarget),
    entry::Float("Engine1BleedValvePosition", &display_a320_state::Engine1BleedValvePosition),
    entry::Float("Engine1BleedValveTarget", &display_a320_state::Engine1BleedValveTarget),
    entry::Float("Engine2HighPressureBleedValveTarget", &display_a320_state::Engine2HighPressureBleedValveTarget),
    entry::Float("Engine2BleedValvePosition", &display_a320_state::Engine2BleedValvePosition),
    entry::Float("Engine2BleedValveTarget", &display_a320_state::Engine2BleedValveTarget),
    entry::Float("WingAntiIce", &display_a320_state::WingAntiIce),
    entry::Float("WingAntiIceValvePosition", &display_a320_state::WingAntiIceValvePosition),
    entry::Float("WingAntiIceValveTarget", &display_a320_state::WingAntiIceValveTarget),
    entry::Float("Precooler1InletPressure", &display_a320_state::Precooler1InletPressure),
    entry::Float("Precooler1OverPressure", &display_a320_state::Precooler1OverPressure),
    entry::Float("Precooler1OutletTemperature", &display_a320_state::Precooler1OutletTemperature),
    entry::Float("Precooler1OutletOverheat", &display_a320_state::Precooler1OutletOverheat),
    entry::Float("Precooler2InletPressure", &display_a320_state::Precooler2InletPressure),
    entry::Float("Precooler2OverPressure", &display_a320_state::Precooler2OverPressure),
    entry::Float("Precooler2OutletTemperature", &display_a320_state::Precooler2OutletTemperature),
    entry::Float("Precooler2OutletOverheat", &display_a320_state::Precooler2OutletOverheat),
    entry::Float("CrossBleedValvePosition", &display_a320_state::CrossBleedValvePosition),
    entry::Float("CrossBleedValveTarget", &display_a320_state::CrossBleedValveTarget),
    entry::Float("APUBleedValvePosition", &display_a320_state::APUBleedValvePosition),
    entry::Float("APUBleedValveTarget", &display_a320_state::APUBleedValveTarget),
    entry::Float("Pack1Flow", &display_a320_state::Pack1Flow),
    entry::Float("Pack1FlowValvePosition", &display_a320_state::Pack1FlowValvePosition),
    entry::Float("Pack1FlowValveTarget", &display_a320_state::Pack1FlowValveTarget),
    entry::Float("Pack1BypassValvePosition", &display_a320_state::Pack1BypassValvePosition),
    entry::Float("Pack1OutletTemperature", &display_a320_state::Pack1OutletTemperature),
    entry::Float("Pack1CompressorOutletTemperature", &display_a320_state::Pack1CompressorOutletTemperature),
    entry::Float("Pack2Flow", &display_a320_state::Pack2Flow),
    entry::Float("Pack2FlowValvePosition", &display_a320_state::Pack2FlowValvePosition),
    entry::Float("Pack2FlowValveTarget", &display_a320_state::Pack2FlowValveTarget),
    entry::Float("Pack2BypassValvePosition", &display_a320_state::Pack2BypassValvePosition),
    entry::Float("Pack2OutletTemperature", &display_a320_state::Pack2OutletTemperature),
    entry::Float("Pack2CompressorOutletTemperature", &display_a320_state::Pack2CompressorOutletTemperature),
    entry::Float("RamAirValvePosition", &display_a320_state::RamAirValvePosition),
    entry::Float("GroundHighPressureAirConnected", &display_a320_state::GroundHighPressureAirConnected),
};
// The lower area's six inputs followed by this page's own, built at compile time.
inline constexpr auto kBleedTable = WithLowerArea(kBleedInputs);

// Line width of every duct, valve, dial and outline on the page.
inline constexpr float32 kAirWidth = 2;
inline constexpr float32 kAirValveRadius = 18;
// A valve counts as open above this position.
inline constexpr float32 kAirValveOpen = 0.001f;
// And as fully open (APU bleed) above this one.
inline constexpr float32 kAirValveFull = 0.999f;
// The largest gap between a valve's position and its command that still shows green.
inline constexpr float64 kAirValveDisagrees = 0.01;
// Cautions and switches count from this value.
inline constexpr float32 kAirCaution = 0.5f;
// The pack dials: their arcs and needles start at this angle and turn clockwise.
inline constexpr float32 kPackDialStart = 2.670354f;
// End angle of the pack dial arcs; 2.670354 minus 2.199115 gives 0.471239, so each needle's full
// travel runs exactly from kPackDialStart to here.
inline constexpr float32 kPackDialEnd = 0.471239f;
// Two units of flow times 1.099557 gives the full 2.199115 sweep, so a flow of 1 puts the needle
// at the top of the arc.
inline constexpr float64 kPackFlowTurn = 1.099557;    // per unit of flow, 0 (LO) to 2 (HI)
// One unit of bypass covers the whole arc by itself, twice the turn per unit of flow.
inline constexpr float64 kPackBypassTurn = 2.199115;  // per unit of bypass, 0 (cold) to 1 (hot)
// Amber limits: pack outlet and compressor outlet from, precooler pressure and temperature up to.
inline constexpr float32 kPackOutletHot = 363.15f;
// In kelvin: outlet amber from 90 °C, compressor outlet from 230 °C.
inline constexpr float32 kPackCompressorHot = 503.15f;
// Amber at or below about 4 psi (27579.04 Pa times kPsiPerPascal).
inline constexpr float32 kPrecoolerPressureLow = 27579.04f;
// Amber at or below 150 °C.
inline constexpr float32 kPrecoolerTemperatureLow = 423.15f;

// Amber when the position is not within 0.01 of the command (a value that is not a number
// included), else green.
inline const float32* AirValveColour(float32 position, float32 command)
{
    // Differences are taken in double so that a small gap between two large floats is not lost; a
    // NaN position or command makes the comparison false.
    return std::fabs(float64(position) - float64(command)) < kAirValveDisagrees ? a320_green : a320_amber;
}

// A quarter turn for each unit of the fraction, held to 0 to 1 (not a number closed).
inline float32 AirValveQuarterTurns(float32 fraction)
{
    // Example: a fraction of 0.5 gives pi/4, 1.5 is held to 1 and gives pi/2.
    return float32(zvmath::ClampNaNToLow(float64(fraction), 0, 1) * (zvmath::kPi / 2));
}

// A temperature in whole degrees Celsius ("%.0f").
inline void AssignCelsius(zvstring& text, float32 kelvin)
{
    // Always zero decimals; the return value of the assignment is not checked here.
    display_frame::AssignDecimals(text, float64(kelvin) - 273.15, 0);
}

// Sets the colour first so the valve's bar and circle share it.
template <typename P>
void DrawAirValve(P& paint, float32 x, float32 y, float32 angle, const float32* colour)
{
    display_draw::SetColour(paint, colour);
    display_a320::DrawValve(paint, x, y, kAirValveRadius, kAirWidth, angle);
}

// One pack's x centre on the page and the state members its dials, temperatures and flow valve
// read.
struct pack_values
{
    float32 x;
    float32 display_a320_state::*flow;
    float32 display_a320_state::*valve;
    float32 display_a320_state::*valve_command;
    float32 display_a320_state::*bypass;
    float32 display_a320_state::*outlet;
    float32 display_a320_state::*compressor;
};

// Pack 1 at x 137 and pack 2 at x 537, the same x as the engines below.
inline constexpr pack_values kPacks[] = {
    {137, &display_a320_state::Pack1Flow, &display_a320_state::Pack1FlowValvePosition,
     &display_a320_state::Pack1FlowValveTarget, &display_a320_state::Pack1BypassValvePosition,
     &display_a320_state::Pack1OutletTemperature, &display_a320_state::Pack1CompressorOutletTemperature},
    {537, &display_a320_state::Pack2Flow, &display_a320_state::Pack2FlowValvePosition,
     &display_a320_state::Pack2FlowValveTarget, &display_a320_state::Pack2BypassValvePosition,
     &display_a320_state::Pack2OutletTemperature, &display_a320_state::Pack2CompressorOutletTemperature},
};

// One engine's layout and the state members its valves, caution number and precooler readouts
// read.
struct bleed_engine_values
{
    float32 x;
    // x of the engine number, outside the duct: 87 for engine 1, 587 for engine 2.
    float32 number_x;
    // x where the PSI and °C units start, on the side of the readout box that faces the page
    // centre.
    float32 unit_x;
    // Centre of the HP valve; its radius of 18 leaves room between the fixed HP duct and the
    // hp_duct span.
    float32 hp_x;
    // The stretch of the HP duct between the engine duct and the HP valve, drawn only while the HP
    // valve is open.
    float32 hp_duct_x0, hp_duct_x1;
    float32 display_a320_state::*valve;
    float32 display_a320_state::*valve_command;
    float32 display_a320_state::*hp_valve;
    float32 display_a320_state::*hp_valve_command;
    float32 display_a320_state::*caution;
    float32 display_a320_state::*pressure;
    float32 display_a320_state::*pressure_caution;
    float32 display_a320_state::*temperature;
    float32 display_a320_state::*temperature_caution;
};

// For engine 1 the HP valve at 182.5 spans 164.5 to 200.5, so the open-only duct covers 137 to
// 164.5; engine 2 mirrors this with 509.5 to 537.
inline constexpr bleed_engine_values kBleedEngines[] = {
    {137, 87, 194, 182.5f, 137, 164.5f, &display_a320_state::Engine1BleedValvePosition,
     &display_a320_state::Engine1BleedValveTarget, &display_a320_state::Engine1HighPressureBleedValvePosition,
     &display_a320_state::Engine1HighPressureBleedValveTarget, &display_a320_state::Engine1BleedCaution,
     &display_a320_state::Precooler1InletPressure, &display_a320_state::Precooler1OverPressure,
     &display_a320_state::Precooler1OutletTemperature, &display_a320_state::Precooler1OutletOverheat},
    {537, 587, 445, 491.5f, 509.5f, 537, &display_a320_state::Engine2BleedValvePosition,
     &display_a320_state::Engine2BleedValveTarget, &display_a320_state::Engine2HighPressureBleedValvePosition,
     &display_a320_state::Engine2HighPressureBleedValveTarget, &display_a320_state::Engine2BleedCaution,
     &display_a320_state::Precooler2InletPressure, &display_a320_state::Precooler2OverPressure,
     &display_a320_state::Precooler2OutletTemperature, &display_a320_state::Precooler2OutletOverheat},
};

// ---- upper half

template <typename P>
void DrawBleedOutlets(P& paint)
{
    // Three outlet arrows and the common duct at y 600 that links both packs and the ram air line.
    display_draw::SetColour(paint, a320_green);
    for (float32 x : {177.0f, 337.0f, 497.0f})
        display_draw::Triangle(paint, x - 11, 600, x + 11, 600, x, 625, kAirWidth);
    paint.Line(137, 600, 537, 600, kAirWidth);
    // The pack duct drops to y 573, where the pack outline's arch peaks (420 + 152.737).
    paint.Line(137, 600, 137, 573, kAirWidth);
    paint.Line(537, 600, 537, 573, kAirWidth);
}

// The ram air inlet has no command: amber whenever it is open.
template <typename P>
void DrawRamAir(P& paint, const display_a320_state& s)
{
    static const zvstring ram("RAM");
    static const zvstring air("AIR");
    // Unlike the other valves this one turns with its measured position, not with an open or shut
    // pose.
    const bool open = s.RamAirValvePosition > kAirValveOpen;
    display_draw::SetColour(paint, a320_green);
    paint.Line(337, 537, 337, 518, kAirWidth);
    // The line from the valve top (555 + 18) up to the outlet duct shows only while open.
    if (open)
        paint.Line(337, 573, 337, 600, kAirWidth);
    DrawAirValve(paint, 337, 555, AirValveQuarterTurns(s.RamAirValvePosition), open ? a320_amber : a320_green);
    display_draw::SetColour(paint, a320_white);
    paint.Text(337, 491.9f, ram, kTextSize, 1);
    paint.Text(337, 465.8f, air, kTextSize, 1);
}

// A pack dial about (x, y): the white arc, its top tick and end labels, the green needle.
template <typename P>
void DrawPackDial(P& paint, float32 x, float32 y, const zvstring& low, const zvstring& high, float32 angle)
{
    display_draw::SetColour(paint, a320_white);
    // The arc runs counter-clockwise from kPackDialEnd to kPackDialStart; its midpoint is pi/2,
    // where the tick stands.
    paint.ArcBand(x, y, 38, kAirWidth, kPackDialEnd, kPackDialStart);
    paint.Line(x, y + 38, x, y + 46, kAirWidth);
    paint.Text(x - 83, y, low, kTextSize, 1);
    paint.Text(x + 83, y, high, kTextSize, 1);
    display_draw::SetColour(paint, a320_green);
    paint.PushTranslate(x, y);
    // The needle is drawn about the translated origin, so DialNeedle only gets the angle and its
    // radii.
    DialNeedle(paint, angle, 18, 46, kAirWidth);
    paint.Pop();
}

// A pack temperature centred at (x, y), amber from its limit, and its unit.
template <typename P>
void DrawPackTemperature(P& paint, float32 x, float32 y, float32 kelvin, float32 hot)
{
    static const zvstring unit("\xB0" "C");
    zvstring text;
    AssignCelsius(text, kelvin);
    // A NaN temperature fails the comparison and shows green.
    display_draw::SetColour(paint, kelvin >= hot ? a320_amber : a320_green);
    paint.Text(x, y, text, kTextSize, 1);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(x + 25, y, unit, kTextSize, 0);
}

template <typename P>
void DrawPack(P& paint, const pack_values& p, const display_a320_state& s)
{
    static const zvstring cold("C");
    static const zvstring hot("H");
    static const zvstring low("LO");
    static const zvstring high("HI");
    // Bypass 0 to 1 maps onto the top dial, centred at y 490.
    DrawPackDial(paint, p.x, 490, cold, hot,
                 DialAngle(float64(s.*(p.bypass)), 0, 1, kPackDialStart, -kPackBypassTurn));
    DrawPackTemperature(paint, p.x, 535, s.*(p.outlet), kPackOutletHot);
    // Flow 0 to 2 maps onto the lower dial at y 420, which shares its centre with the flow valve
    // drawn below.
    DrawPackDial(paint, p.x, 420, low, high, DialAngle(float64(s.*(p.flow)), 0, 2, kPackDialStart, -kPackFlowTurn));
    DrawPackTemperature(paint, p.x, 465, s.*(p.compressor), kPackCompressorHot);

    const float32 position = s.*(p.valve);
    // The valve stands upright when open, lying flat when shut, and is coloured by its agreement
    // with the command.
    DrawAirValve(paint, p.x, 420, position >= kAirValveOpen ? zvmath::kPi32 / 2 : 0,
                 AirValveColour(position, s.*(p.valve_command)));
}

// The pack's outline: straight sides, an arched top clipped to the sides, and the bottom corners.
template <typename P>
void DrawPackOutline(P& paint, float32 x)
{
    // Arch radius about (x, 420); 420 + 152.737 is the y 573 where the outlet duct ends.
    constexpr float32 kArch = 152.737f;
    display_draw::SetColour(paint, a320_box_grey);
    paint.Line(x - 55, 438, x - 55, 561, kAirWidth);
    paint.Line(x + 55, 438, x + 55, 561, kAirWidth);
    // The clip stops the arc at the pack's sides; a circle of this radius meets x ± 55 at about y
    // 562, near where the sides end at 561.
    paint.PushClipRect(x - 55, 438, 110, kArch);
    paint.ArcBand(x, 420, kArch, kAirWidth, 1.09956f, 2.04204f);
    paint.Pop();
    // The bottom edge stops at x ± 37, leaving a gap over the flow valve.
    paint.Line(x - 55, 438, x - 37, 438, kAirWidth);
    paint.Line(x + 37, 438, x + 55, 438, kAirWidth);
}

// ---- lower half

template <typename P>
void DrawBleedDucts(P& paint)
{
    // Engine ducts run between the pack valve bottom (402), the precooler box top (328) and bottom
    // (273), the engine valve (238 to 202) and the IP label; the HP stubs join at y 187.
    static constexpr float32 ducts[][4] = {
        {137, 402, 137, 328},     {537, 402, 537, 328}, {137, 273, 137, 238},     {537, 273, 537, 238},
        {137, 202, 137, 175},     {537, 202, 537, 175}, {200.5f, 187, 228, 187},  {228, 187, 228, 175},
        {473.5f, 187, 446, 187},  {446, 187, 446, 175},
    };
    display_draw::SetColour(paint, a320_green);
    for (const auto& d : ducts)
        paint.Line(d[0], d[1], d[2], d[3], kAirWidth);
}

// The cross-bleed valve turns with its command (bar across the duct when commanded open). Its
// duct joins both sides while it is commanded open; while it is shut, the left side still
// carries APU or ground air.
template <typename P>
void DrawCrossBleed(P& paint, const display_a320_state& s)
{
    const float32 command = s.CrossBleedValveTarget;
    // Command 0 gives pi/2, command 1 gives 0, command 0.5 gives pi/4.
    DrawAirValve(paint, 385, 355, zvmath::kPi32 / 2 - AirValveQuarterTurns(command),
                 AirValveColour(s.CrossBleedValvePosition, command));
    display_draw::SetColour(paint, a320_green);
    // APU air counts only once the APU bleed valve is fully open, not merely open.
    const bool apu_air = s.APUBleedValvePosition > kAirValveFull;
    const bool ground_air = s.GroundHighPressureAirConnected > kAirCaution;
    // The duct is split at x 367 to 403, the valve's diameter about x 385.
    if (command > kAirValveOpen)
    {
        paint.Line(137, 355, 367, 355, kAirWidth);
        paint.Line(403, 355, 537, 355, kAirWidth);
    }
    else if (ground_air || apu_air)
        paint.Line(137, 355, 367, 355, kAirWidth);
}

// The APU bleed valve between the APU label and the cross-bleed duct at y 355.
template <typename P>
void DrawApuBleedSupply(P& paint, const display_a320_state& s)
{
    static const zvstring apu("APU");
    const bool open = s.APUBleedValvePosition > kAirValveFull;
    display_draw::SetColour(paint, a320_green);
    paint.Line(337, 292, 337, 273, kAirWidth);
    // The link from the valve top (310 + 18) to the cross-bleed duct appears only when fully open,
    // like APU air in DrawCrossBleed.
    if (open)
        paint.Line(337, 328, 337, 355, kAirWidth);
    // Unlike the ram air valve, this one shows only two poses; its colour still compares the raw
    // position with its command.
    DrawAirValve(paint, 337, 310, open ? zvmath::kPi32 / 2 : 0,
                 AirValveColour(s.APUBleedValvePosition, s.APUBleedValveTarget));
    display_draw::SetColour(paint, a320_white);
    paint.Text(337, 246.9f, apu, kTextSize, 1);
}

// IP under each engine duct and HP under each HP duct stub.
template <typename P>
void DrawBleedLabels(P& paint)
{
    static const zvstring ip("IP");
    static const zvstring hp("HP");
    display_draw::SetColour(paint, a320_white);
    paint.Text(137, 148.9f, ip, kTextSize, 1);
    paint.Text(537, 148.9f, ip, kTextSize, 1);
    paint.Text(228, 148.9f, hp, kTextSize, 1);
    paint.Text(446, 148.9f, hp, kTextSize, 1);
}

// One engine's bleed: its valve and number, its HP valve, and the precooler readouts. The HP
// valve turns amber only when it stands open against a closed command.
template <typename P>
void DrawBleedEngine(P& paint, const bleed_engine_values& e, const display_a320_state& s, const zvstring& number)
{
    static const zvstring psi("PSI");
    static const zvstring celsius("\xB0" "C");
    // The engine bleed valve sits on the engine duct at y 220, between the precooler box and the
    // IP label.
    const float32 position = s.*(e.valve);
    DrawAirValve(paint, e.x, 220, position > kAirValveOpen ? zvmath::kPi32 / 2 : 0,
                 AirValveColour(position, s.*(e.valve_command)));
    display_draw::SetColour(paint, s.*(e.caution) >= kAirCaution ? a320_amber : a320_white);
    paint.Text(e.number_x, 220, number, kTextSize, 0x11);

    const float32 hp = s.*(e.hp_valve);
    // The HP duct runs horizontally, so its valve lies flat when open and stands upright when
    // shut, the reverse of the engine valves.
    const bool hp_open = hp > kAirValveOpen;
    if (hp_open)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(e.hp_duct_x0, 187, e.hp_duct_x1, 187, kAirWidth);
    }
    // Amber only for open against a closed command; an HP valve that stays shut while commanded
    // open still shows green.
    DrawAirValve(paint, e.hp_x, 187, hp_open ? 0 : zvmath::kPi32 / 2,
                 hp_open && s.*(e.hp_valve_command) < kAirValveOpen ? a320_amber : a320_green);

    zvstring text;
    const float32 pressure = s.*(e.pressure);
    // The text buffer is reused for the temperature below, after this readout has been painted.
    display_frame::AssignDecimals(text, float64(pressure) * kPsiPerPascal, 0);
    // Amber on either the state's caution at 0.5 or more or the page's own low limit; a NaN
    // pressure passes neither test on its own.
    const bool pressure_amber = s.*(e.pressure_caution) >= kAirCaution || pressure <= kPrecoolerPressureLow;
    display_draw::SetColour(paint, pressure_amber ? a320_amber : a320_green);
    paint.Text(e.x, 299.1f, text, kTextSize, 1);
    const float32 temperature = s.*(e.temperature);
    AssignCelsius(text, temperature);
    const bool temperature_amber =
        s.*(e.temperature_caution) >= kAirCaution || temperature <= kPrecoolerTemperatureLow;
    display_draw::SetColour(paint, temperature_amber ? a320_amber : a320_green);
    paint.Text(e.x, 278.22f, text, kTextSize, 1);
    display_draw::SetColour(paint, a320_box_grey);
    // The box is 76 by 55 about the engine x, spanning y 273 to 328 to match the duct gaps in
    // DrawBleedDucts.
    paint.Rect(e.x - 38, 273, 76, 55, kAirWidth);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(e.unit_x, 299.1f, psi, kTextSize, 0);
    paint.Text(e.unit_x, 278.22f, celsius, kTextSize, 0);
}

template <typename P>
void DrawGroundAir(P& paint, const display_a320_state& s)
{
    static const zvstring gnd("GND");
    // Written as a negated comparison so a NaN input hides the ground connection.
    if (!(s.GroundHighPressureAirConnected > kAirCaution))
        return;
    display_draw::SetColour(paint, a320_green);
    display_draw::Triangle(paint, 258, 328, 280, 328, 269, 349, kAirWidth);
    display_draw::SetColour(paint, a320_white);
    paint.Text(269, 301.9f, gnd, kTextSize, 1);
}

template <typename P>
void DrawWingAntiIce(P& paint, const display_a320_state& s)
{
    static const zvstring anti("ANTI");
    static const zvstring ice("ICE");
    // Switches count strictly above kAirCaution, while cautions count from it.
    if (s.WingAntiIce > kAirCaution)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Text(37, 368.05f, anti, kTextSize, 0x10);
        paint.Text(37, 341.95f, ice, kTextSize, 0x10);
        paint.Text(637, 368.05f, anti, kTextSize, 0x12);
        paint.Text(637, 341.95f, ice, kTextSize, 0x12);
    }
    // The two outward arrows take the valve's colour and show only while the valve is open.
    if (s.WingAntiIceValvePosition > kAirValveOpen)
    {
        display_draw::SetColour(paint, AirValveColour(s.WingAntiIceValvePosition, s.WingAntiIceValveTarget));
        display_draw::Triangle(paint, 100, 355, 122, 344, 122, 366, kAirWidth);
        display_draw::Triangle(paint, 574, 355, 552, 366, 552, 344, kAirWidth);
    }
}
}  // namespace display_a320_sd

// Paints the page in order: title, the upper half (outlets, ram air, packs, then pack outlines),
// then the lower half (ducts, cross-bleed, APU, labels, both engines, ground air, anti-ice).
template <typename P>
void display_a320::DrawBleedPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("BLEED");
    static const zvstring numbers[] = {zvstring("1"), zvstring("2")};
    DrawTitle(paint, 16, 624, title, 0);
    DrawBleedOutlets(paint);
    DrawRamAir(paint, state);
    // All pack contents come first, then both outlines in grey.
    for (const pack_values& p : kPacks)
        DrawPack(paint, p, state);
    for (const pack_values& p : kPacks)
        DrawPackOutline(paint, p.x);
    DrawBleedDucts(paint);
    DrawCrossBleed(paint, state);
    DrawApuBleedSupply(paint, state);
    DrawBleedLabels(paint);
    // kBleedEngines and numbers both hold two entries, so i indexes both.
    for (int i = 0; i < 2; ++i)
        DrawBleedEngine(paint, kBleedEngines[i], state, numbers[i]);
    DrawGroundAir(paint, state);
    DrawWingAntiIce(paint, state);
}

template <typename P>
void display_a320::RenderBleedPage(P& paint)
{
    // Built once for each painter type from the combined table, lower-area inputs first.
    static const display_a320_sd::reader reader(display_a320_sd::kBleedTable.entries);
    // PaintSdPage reads the state through this reader, clears the canvas, runs DrawBleedPage, then
    // paints the lower area and the veil.
    PaintSdPage<&display_a320::DrawBleedPage<P>>(paint, reader);
}
