/*
 * Draws two system display pages from state filled through per-page input tables. The engine page
 * walks kEngines, whose member pointers pick each engine's inputs, to draw readouts centred on
 * that engine's x and two dials translated there. It draws the shared labels and leaders once
 * between the columns at x 337. The APU page draws its generator box, bleed box, cautions and two
 * dials from fixed positions, with each dial drawn inside a PushTranslate and Pop pair. Every dial
 * angle falls linearly from a start angle as its value rises.
 */
#pragma once
// The engine page (screen 10): fuel used, oil quantity and pressure on their dials, oil
// temperature and vibrations of both engines, engine 1 at x 207 and engine 2 at x 467. The APU
// page's drawer (screen 12) lives here too: its generator and bleed boxes, "AVAIL", the cautions
// and the N and EGT dials. Both draw their dials as display_a320_sd_dial.h tells.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_dial.h"

#include <cmath>

namespace display_a320_sd
{
// Names each engine input and the state member it fills; every one is float32. kEngineTable is
// built from it and read by RenderEnginePage.
inline constexpr entry kEngineInputs[] = {
    entry::Float("LeftEngineN1Vib", &display_a320_state::LeftEngineN1Vib),
    entry::Float("LeftEngineN2Vib", &display_a320_state::LeftEngineN2Vib),
    entry::Float("LeftEngineOilQTY", &display_a320_state::LeftEngineOilQTY),
    entry::Float("LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed),
    entry::Float("LeftEngineOilPressure", &display_a320_state::LeftEngineOilPressure),
    entry::Float("LeftEngineOilTemperature", &display_a320_state::LeftEngineOilTemperature),
    entry::Float("RightEngineN1Vib", &display_a320_state::RightEngineN1Vib),
    entry::Float("RightEngineN2Vib", &display_a320_state::RightEngineN2Vib),
    entry::Float("RightEngineOilQTY", &display_a320_state::RightEngineOilQTY),
    entry::Float("RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed),
    entry::Float("RightEngineOilPressure", &display_a320_state::RightEngineOilPressure),
    entry::Float("RightEngineOilTemperature", &display_a320_state::RightEngineOilTemperature),
};
inline constexpr auto kEngineTable = WithLowerArea(kEngineInputs);

// A smaller text size for the cyan unit labels between the columns.
inline constexpr float32 kEngineUnitSize = 23.2f;
inline constexpr float32 kDialWidth = 2;
// Converts cubic metres to quarts, so 0.01 m³ is about 10.57 quarts.
inline constexpr float64 kQuartsPerCubicMetre = 1056.6882;
// Half a turn for 20 quarts, in radians per cubic metre.
inline constexpr float64 kOilQuantityTurn = 165.98427;
// Half a turn for 100 psi, in radians per pascal.
inline constexpr float64 kOilPressureTurn = 4.556493e-06;
// At or below 15 psi the oil pressure needle is red.
inline constexpr float64 kOilPressureLow = 103421.4;
// Where the white oil pressure arc meets the red one. 15 of 100 psi is 0.15 of the half turn from
// the left, and π × 0.85 ≈ 2.670354.
inline constexpr float32 kOilRedArc = 2.670354f;

// One engine's column position and its six inputs, so one drawer serves both engines.
struct engine_values
{
    // The centre of every readout and dial in the column.
    float32 x;
    float32 display_a320_state::*fuel_used;
    float32 display_a320_state::*oil_quantity;
    float32 display_a320_state::*oil_pressure;
    float32 display_a320_state::*oil_temperature;
    float32 display_a320_state::*vib_n1;
    float32 display_a320_state::*vib_n2;
};

// Engine 1 sits at 207 and engine 2 at 467, each 130 from the label column at 337.
inline constexpr engine_values kEngines[] = {
    {207, &display_a320_state::LeftEngineFuelUsed, &display_a320_state::LeftEngineOilQTY,
     &display_a320_state::LeftEngineOilPressure, &display_a320_state::LeftEngineOilTemperature,
     &display_a320_state::LeftEngineN1Vib, &display_a320_state::LeftEngineN2Vib},
    {467, &display_a320_state::RightEngineFuelUsed, &display_a320_state::RightEngineOilQTY,
     &display_a320_state::RightEngineOilPressure, &display_a320_state::RightEngineOilTemperature,
     &display_a320_state::RightEngineN1Vib, &display_a320_state::RightEngineN2Vib},
};

// Fixed texts and grey leaders shared by both engines, placed about x 337 between the columns.
template <typename P>
void DrawEngineLabels(P& paint)
{
    static const zvstring fuel_used("F.USED");
    static const zvstring oil("OIL");
    static const zvstring vib("VIB ");
    static const zvstring n1("N1");
    static const zvstring n2("N2");
    static const zvstring kg("KG");
    static const zvstring qt("QT");
    static const zvstring psi("PSI");
    static const zvstring celsius("\xB0" "C");
    display_draw::SetColour(paint, a320_white);
    paint.Text(337, 581, fuel_used, kTextSize, 1);
    paint.Text(337, 481, oil, kTextSize, 1);
    // "VIB " right-aligned and "N1" left-aligned at 337 read as one "VIB N1". "N2" starts at the
    // same x one row lower.
    paint.Text(337, 260, vib, kTextSize, 2);
    paint.Text(337, 260, n1, kTextSize, 0);
    paint.Text(337, 235, n2, kTextSize, 0);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(337, 560, kg, kEngineUnitSize, 1);
    paint.Text(337, 460, qt, kEngineUnitSize, 1);
    paint.Text(337, 360, psi, kEngineUnitSize, 1);
    paint.Text(337, 310, celsius, kEngineUnitSize, 1);

    // Each pair mirrors the other about x 337, running from 65 to 85 out from the centre toward
    // the left and right readouts.
    static constexpr float32 leaders[][4] = {
        {272, 581, 252, 575}, {402, 581, 422, 575}, {272, 322, 252, 319}, {402, 322, 422, 319},
        {272, 272, 252, 269}, {402, 272, 422, 269}, {272, 247, 252, 244}, {402, 247, 422, 244},
    };
    display_draw::SetColour(paint, a320_frame_grey);
    for (const auto& l : leaders)
        paint.Line(l[0], l[1], l[2], l[3], kDialWidth);
}

// Every readout is green and centred on the engine's x. One text buffer is reassigned for each.
template <typename P>
void DrawEngineValues(P& paint, const engine_values& e, const display_a320_state& s)
{
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    display_frame::AssignDecimals(text, float64(s.*(e.fuel_used)), 0);
    paint.Text(e.x, 560, text, kTextSize, 1);
    // Quantity is converted to quarts and shown with one decimal.
    display_frame::AssignDecimals(text, float64(s.*(e.oil_quantity)) * kQuartsPerCubicMetre, 1);
    paint.Text(e.x, 460, text, kTextSize, 1);
    // Pressure is converted from pascals to psi and shown in whole numbers.
    display_frame::AssignDecimals(text, float64(s.*(e.oil_pressure)) * kPsiPerPascal, 0);
    paint.Text(e.x, 360, text, kTextSize, 1);
    // Kelvin to Celsius, so 363.15 K shows as 90.
    display_frame::AssignDecimals(text, float64(s.*(e.oil_temperature)) - 273.15, 0);
    paint.Text(e.x, 310, text, kTextSize, 1);
    // Both vibrations are shown as given, with one decimal.
    display_frame::AssignDecimals(text, float64(s.*(e.vib_n1)), 1);
    paint.Text(e.x, 260, text, kTextSize, 1);
    display_frame::AssignDecimals(text, float64(s.*(e.vib_n2)), 1);
    paint.Text(e.x, 235, text, kTextSize, 1);
}

// 0 to 20 quarts over the upper half circle, empty at the left; a red mark at 7.5 quarts.
template <typename P>
void DrawOilQuantityDial(P& paint, float32 x, float32 quantity)
{
    // Everything up to Pop is drawn relative to this centre, on the quantity readout's line at
    // 460.
    paint.PushTranslate(x, 460);
    display_draw::SetColour(paint, a320_white);
    DialArc(paint, 55, kDialWidth, 0, zvmath::kPi32);
    DialTick(paint, zvmath::kPi32, 48, 55, kDialWidth);
    DialTick(paint, 0, 48, 55, kDialWidth);
    DialTick(paint, zvmath::kPi32 / 2, 48, 55, kDialWidth);
    display_draw::SetColour(paint, a320_red);
    // The red mark sits π less 7.5/20 of a half turn, 0.625π ≈ 1.9635. It reaches from 55 to 65,
    // outside the arc.
    DialTick(paint, 1.9634955f, 55, 65, kDialWidth);
    display_draw::SetColour(paint, a320_green);
    // The arguments give a start of π and a rate of -kOilQuantityTurn, with π / kOilQuantityTurn,
    // 20 quarts in cubic metres, as the upper bound. 10 quarts, 0.009464 m³, gives π - 1.5708 =
    // π/2.
    DialNeedle(paint, DialAngle(quantity, 0, zvmath::kPi / kOilQuantityTurn, zvmath::kPi, -kOilQuantityTurn), 45,
               65, kDialWidth);
    paint.Pop();
}

// 0 to 100 psi over the upper half circle, with the red range up to 15 psi at the left.
template <typename P>
void DrawOilPressureDial(P& paint, float32 x, float32 pressure)
{
    // Centred on the pressure readout's line at 360.
    paint.PushTranslate(x, 360);
    display_draw::SetColour(paint, a320_white);
    DialArc(paint, 55, kDialWidth, 0, kOilRedArc);
    DialTick(paint, 0, 48, 55, kDialWidth);
    DialTick(paint, zvmath::kPi32 / 2, 48, 55, kDialWidth);
    display_draw::SetColour(paint, a320_red);
    DialArc(paint, 55, kDialWidth, kOilRedArc, zvmath::kPi32);
    DialTick(paint, zvmath::kPi32, 48, 55, kDialWidth);
    // The colour is set just before DialNeedle, which takes no colour of its own.
    display_draw::SetColour(paint, float64(pressure) <= kOilPressureLow ? a320_red : a320_green);
    // As with quantity, the needle starts at π. 50 psi, 344738 Pa, gives π/2.
    DialNeedle(paint, DialAngle(pressure, 0, zvmath::kPi / kOilPressureTurn, zvmath::kPi, -kOilPressureTurn), 45,
               65, kDialWidth);
    paint.Pop();
}

// ---- the APU page

inline constexpr float32 kApuValueSize = 31.9f;
// The N and EGT dials: 0 % (or 300 degrees C) at this angle, turning clockwise as they rise.
inline constexpr float32 kApuDialStart = 3.6645f;
inline constexpr float64 kApuNTurn = 2.443;        // radians per unit of N (1 = 100 %)
inline constexpr float64 kApuEgtTurn = 0.00349;    // radians per kelvin
inline constexpr float64 kApuEgtStart = 573.15;    // kelvin at the start of the EGT scale
// The EGT limit while starting is 1363.15 K, 1090 degrees C. Amber starts kApuEgtAmberBand lower,
// at 1330.15 K.
inline constexpr float64 kApuEgtStartLimit = 1363.15;
// The EGT limit otherwise is 948.15 K, 675 degrees C, with amber from 915.15 K.
inline constexpr float64 kApuEgtLimit = 948.15;
inline constexpr float64 kApuEgtAmberBand = 33;

// Linear from the dial's start: 948.15 K gives 3.6645 - 375 × 0.00349 ≈ 2.3558 rad.
inline float32 ApuEgtAngle(float64 kelvin)
{
    return float32(float64(kApuDialStart) - (kelvin - kApuEgtStart) * kApuEgtTurn);
}

// The connection of a box to the line above it: a stem and a hollow arrowhead apex up at 620.
template <typename P>
void DrawApuFeed(P& paint, float32 x, float32 stem_bottom)
{
    // The feed is always green. Its stem ends at the arrowhead's base at 603, and the apex stands
    // 17 above it.
    display_draw::SetColour(paint, a320_green);
    paint.Line(x, stem_bottom, x, 603, kDialWidth);
    display_draw::Triangle(paint, x, 620, x - 8.5f, 603, x + 8.5f, 603, kDialWidth);
}

// The box spans 100 to 200 across and 457 to 565 up. While the generator is on, the label is white
// and each value turns amber on its own.
template <typename P>
void DrawApuGenerator(P& paint, const display_a320_state& s)
{
    static const zvstring label("APU GEN");
    static const zvstring off("OFF");
    static const zvstring percent(" %");
    static const zvstring volts(" V");
    static const zvstring hertz(" HZ");
    if (!s.APUMaster)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Text(150, 538.9f, label, kTextSize, 1);
        return;
    }
    display_draw::SetColour(paint, a320_box_grey);
    paint.Rect(100, 457, 100, 108, kDialWidth);
    if (!s.APUGenerator)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(150, 538.9f, label, kTextSize, 1);
        display_draw::SetColour(paint, a320_white);
        paint.Text(150, 486.7f, off, kTextSize, 1);
        return;
    }
    display_draw::SetColour(paint, a320_white);
    paint.Text(150, 538.9f, label, kTextSize, 1);
    if (s.APUAvailable)
    {
        // Written as negated ranges, so a value that is not a number counts as off and is drawn
        // amber.
        const bool voltage_off = !(s.APUGeneratorVoltage >= 110 && s.APUGeneratorVoltage <= 120);
        const bool frequency_off = !(s.APUGeneratorFrequency >= 390 && s.APUGeneratorFrequency <= 410);
        const struct
        {
            float64 value;
            float32 y;
            bool amber;
            const zvstring& unit;
        } rows[] = {{float64(s.APUGeneratorLoadFraction) * 100, 512.8f, s.APUGeneratorLoadFraction > 1, percent},
                    {float64(s.APUGeneratorVoltage), 486.7f, voltage_off, volts},
                    {float64(s.APUGeneratorFrequency), 460.6f, frequency_off, hertz}};
        zvstring text;
        // Each row right-aligns the value and left-aligns the unit at x 150. A load of 0.42 gives
        // a green "42" and a bright cyan " %" on the top row.
        for (const auto& row : rows)
        {
            display_frame::AssignDecimals(text, row.value, 0);
            display_draw::SetColour(paint, row.amber ? a320_amber : a320_green);
            paint.Text(150, row.y, text, kTextSize, 2);
            display_draw::SetColour(paint, a320_bright_cyan);
            paint.Text(150, row.y, row.unit, kTextSize, 0);
        }
    }
    // The contactor alone decides the feed, even while the APU is not available. The stem starts
    // at the box's top, 457 + 108 = 565.
    if (s.APUGeneratorContactor)
        DrawApuFeed(paint, 150, 565);
}

// The box spans 457 to 525, with a valve of radius 22 centred above it at 563. The short line
// joins the box top at 525 to the valve's bottom at 541, and the feed stem leaves from the valve's
// top at 585.
template <typename P>
void DrawApuBleed(P& paint, const display_a320_state& s)
{
    static const zvstring label("BLEED");
    static const zvstring psi("PSI");
    display_draw::SetColour(paint, a320_box_grey);
    paint.Rect(480, 457, 100, 68, kDialWidth);
    display_draw::SetColour(paint, a320_white);
    paint.Text(530, 490.9f, label, kTextSize, 1);
    zvstring digits;
    display_frame::AssignReadout(digits, float64(s.APUBleedPressure) * kPsiPerPascal);
    display_draw::SetColour(paint, a320_green);
    // The digits end at 520, leaving 10 before "PSI" at 530.
    paint.Text(520, 464.8f, digits, kTextSize, 2);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(530, 464.8f, psi, kTextSize, 0);

    // Amber when position and target differ by 0.01 or more. It is also amber when either is not a
    // number, since the negated comparison then holds.
    const bool disagrees =
        !(std::fabs(float64(s.APUBleedValvePosition) - float64(s.APUBleedValveTarget)) < 0.01);
    display_draw::SetColour(paint, disagrees ? a320_amber : a320_green);
    // The angle is 0 for a position at or under 0.0001 and a quarter turn for any other. A
    // mismatch shows only through the colour.
    const float32 angle = s.APUBleedValvePosition <= 0.0001f ? 0 : zvmath::kPi32 / 2;
    display_a320::DrawValve(paint, 530, 563, 22, kDialWidth, angle);
    DrawApuFeed(paint, 530, 585);
    paint.Line(530, 525, 530, 541, kDialWidth);
}

// Each caution depends only on its own flag. "LOW OIL" and "LEVEL" take two lines.
template <typename P>
void DrawApuCautions(P& paint, const display_a320_state& s)
{
    static const zvstring fuel("FUEL LO PR");
    static const zvstring flap("FLAP OPEN");
    static const zvstring low_oil("LOW OIL");
    static const zvstring level("LEVEL");
    if (s.APUFuelPressureLow)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(415, 345, fuel, kApuValueSize, 0);
    }
    if (s.APUFlap)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(415, 253, flap, kApuValueSize, 0);
    }
    if (s.APUOilLevelLow)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(415, 173, low_oil, kApuValueSize, 0);
        paint.Text(415, 136, level, kApuValueSize, 0);
    }
}

// The reading of a dial, right-aligned below its centre: the value in the needle's colour, or
// amber "XX" without a needle.
template <typename P>
void DrawApuDialReading(P& paint, bool shown, float32 angle, const float32* colour, float64 value)
{
    static const zvstring missing("XX");
    if (!shown)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(35, -35, missing, kApuValueSize, 2);
        return;
    }
    display_draw::SetColour(paint, colour);
    // The needle runs from the centre out to 90, past the scale's ticks at 70 to 80.
    DialNeedle(paint, angle, 0, 90, kDialWidth);
    zvstring text;
    display_frame::AssignDecimals(text, value, 0);
    // The coordinates are relative to the centre set by the caller's PushTranslate, so both APU
    // dials put their reading in the same place.
    paint.Text(35, -35, text, kApuValueSize, 2);
}

// Centred at 205, 325.
template <typename P>
void DrawApuNDial(P& paint, float32 n)
{
    static const zvstring zero("0");
    static const zvstring ten("10");
    constexpr float32 kLimitAngle = 1.12378f;  // 104 %
    paint.PushTranslate(205, 325);
    display_draw::SetColour(paint, a320_white);
    // Ticks at 0 %, 50 % and 100 %. 3.6645 - 0.5 × 2.443 = 2.443, and 3.6645 - 2.443 = 1.2215.
    for (float32 angle : {kApuDialStart, 2.443f, 1.2215f})
        DialTick(paint, angle, 70, 80, kDialWidth);
    // "0" and "10" label only the first and last ticks.
    paint.Text(-59, -22, zero, kTextSize, 0x11);
    paint.Text(21, 55, ten, kTextSize, 0x11);
    // The white arc runs from the limit back to the start, and the red arc continues past the
    // limit toward smaller angles.
    DialArc(paint, 80, kDialWidth, kLimitAngle, kApuDialStart);
    display_draw::SetColour(paint, a320_red);
    DialTick(paint, kLimitAngle, 80, 90, 4);
    DialArc(paint, 80, kDialWidth, 0.5235f, kLimitAngle);
    // A reading with no value shows the dial's "XX", as one at or below its start does.
    const bool shown = n > 0.01f && std::isfinite(n);
    // Below 1.02 it is green, up to 1.06 amber and above that red. So n = 1.04 is amber and 1.07
    // red.
    const float32* colour = n < 1.02f ? a320_green : (n <= 1.06f ? a320_amber : a320_red);
    // n = 1 gives 3.6645 - 2.443 = 1.2215, the last white tick.
    const float32 angle = shown ? float32(float64(kApuDialStart) - float64(n) * kApuNTurn) : 0;
    DrawApuDialReading(paint, shown, angle, colour, float64(n) * 100);
    paint.Pop();
}

// Centred at 205, 168. The amber and red marks move with the limit that starting selects.
template <typename P>
void DrawApuEgtDial(P& paint, float32 egt, bool starting)
{
    static const zvstring three("3");
    static const zvstring seven("7");
    static const zvstring ten("10");
    const float64 limit = starting ? kApuEgtStartLimit : kApuEgtLimit;
    // The normal limit of 948.15 K gives amber from 915.15 K. The starting limit of 1363.15 K
    // gives amber from 1330.15 K.
    const float64 amber_from = limit - kApuEgtAmberBand;
    paint.PushTranslate(205, 168);
    display_draw::SetColour(paint, a320_white);
    for (float32 angle : {kApuDialStart, 2.2685f, 1.2215f})
        DialTick(paint, angle, 70, 80, kDialWidth);
    paint.Text(-59, -22, three, kTextSize, 0x11);
    paint.Text(-44, 39, seven, kTextSize, 0x11);
    paint.Text(21, 55, ten, kTextSize, 0x11);
    DialArc(paint, 80, kDialWidth, 0.5235f, kApuDialStart);
    display_draw::SetColour(paint, a320_amber);
    // ApuEgtAngle places the marks: 915.15 K gives about 2.4709 rad, and 948.15 K about 2.3558.
    DialTick(paint, ApuEgtAngle(amber_from), 80, 90, 4);
    display_draw::SetColour(paint, a320_red);
    DialTick(paint, ApuEgtAngle(limit), 80, 90, 4);
    const float64 kelvin = float64(egt);
    // A reading with no value (not finite) shows the dial's "XX", as a cold unit does.
    const bool shown = egt > float32(kApuEgtStart) && std::isfinite(egt);
    // The colour compares kelvin with the current limit. While not starting, 930 K is amber and
    // 950 K red.
    const float32* colour = kelvin < amber_from ? a320_green : (kelvin <= limit ? a320_amber : a320_red);
    // The readout is in degrees C, so 873.15 K reads 600.
    DrawApuDialReading(paint, shown, shown ? ApuEgtAngle(kelvin) : 0, colour, kelvin - 273.15);
    paint.Pop();
}
}  // namespace display_a320_sd

// The values for both engines are drawn before either dial, then each engine's two dials in turn.
template <typename P>
void display_a320::DrawEnginePage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("ENGINE");
    DrawTitle(paint, 16, 624, title, 0);
    DrawEngineLabels(paint);
    for (const engine_values& e : kEngines)
        DrawEngineValues(paint, e, state);
    for (const engine_values& e : kEngines)
    {
        DrawOilQuantityDial(paint, e.x, state.*(e.oil_quantity));
        DrawOilPressureDial(paint, e.x, state.*(e.oil_pressure));
    }
}

template <typename P>
void display_a320::RenderEnginePage(P& paint)
{
    // Built on the first call from the engine table's entries and kept for every later frame.
    static const display_a320_sd::reader reader(display_a320_sd::kEngineTable.entries);
    // Only the page drawer is passed as a template argument.
    PaintSdPage<&display_a320::DrawEnginePage<P>>(paint, reader);
}

// Draws the title centred at 337, the generator box, "AVAIL" only while the APU is available, then
// the bleed, the cautions, both dials and a grey bracket.
template <typename P>
void display_a320::DrawApuPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("APU");
    static const zvstring avail("AVAIL");
    DrawTitle(paint, 337, 624, title, 1);
    DrawApuGenerator(paint, state);
    if (state.APUAvailable)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Text(337, 565, avail, kTitleSize, 1);
    }
    DrawApuBleed(paint, state);
    DrawApuCautions(paint, state);
    DrawApuNDial(paint, state.APUN1);
    DrawApuEgtDial(paint, state.APUEGT, state.APUStarting);
    display_draw::SetColour(paint, a320_box_grey);
    // The bracket spans 74 to 620 at y 440, with legs down to 412 at both ends.
    paint.Line(74, 440, 620, 440, kDialWidth);
    paint.Line(74, 440, 74, 412, kDialWidth);
    paint.Line(620, 440, 620, 412, kDialWidth);
}
