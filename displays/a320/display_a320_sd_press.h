#pragma once
// The cabin pressure page (screen 15): landing elevation, the differential pressure, cabin
// vertical speed and cabin altitude dials with their readings, the packs, the controlling system,
// and the cabin outline with its ventilation, safety and outflow valves. Dials follow
// display_a320_sd_dial.h; lines and outlines have width 2.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_cruise.h"
#include "displays/a320/display_a320_sd_dial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace display_a320_sd
{
inline constexpr entry kCabinPressureInputs[] = {
    entry::Float("LandingElevation", &display_a320_state::LandingElevation),
    entry::Flag("LandingElevationAuto", &display_a320_state::LandingElevationAuto),
    entry::Flag("PressurizationManualMode", &display_a320_state::PressurizationManualMode, 0.001f),
    entry::Float("DeltaPressure", &display_a320_state::DeltaPressure),
    entry::Float("CabinAltitude", &display_a320_state::CabinAltitude),
    entry::Float("CabinVerticalSpeed", &display_a320_state::CabinVerticalSpeed),
    entry::Flag("Pack1On", &display_a320_state::Pack1On),
    entry::Flag("Pack2On", &display_a320_state::Pack2On),
    entry::Float("CabinVentInlet", &display_a320_state::CabinVentInlet),
    entry::Float("CabinVentExtract", &display_a320_state::CabinVentExtract),
    entry::Float("CabinVentExtractPosition", &display_a320_state::CabinVentExtractPosition),
    entry::Flag("CabinSystem1On", &display_a320_state::CabinSystem1On),
    entry::Flag("CabinSystem2On", &display_a320_state::CabinSystem2On),
    entry::Float("CabinSafetyValvePosition", &display_a320_state::CabinSafetyValvePosition),
};
inline constexpr auto kCabinPressureTable = WithLowerArea(kCabinPressureInputs);
}  // namespace display_a320_sd

namespace display_a320_press
{
using display_a320_sd::kTextSize;
inline constexpr float32 kPressWidth = 2;
inline constexpr float32 kElevationSize = 29;
inline constexpr float32 kSmallSize = 23.2f;
// Thousands of feet per minute in a metre per second: 3.28084 x 60 / 1000.
inline constexpr float64 kThousandFeetPerMinute = 0.19685039;
// Hundreds of feet in a metre.
inline constexpr float64 kHundredFeetPerMetre = 0.0328084;
inline constexpr float32 kHalfPi = float32(zvmath::kPi / 2);

struct dial_label
{
    zvstring_literal text;
    float32 x, y;  // from the dial's centre
    int32 alignment;
};

// A dial at y 480: white arc of radius 64 with ticks from 64 to 54, labels, red arcs, and a green
// needle to radius 74 at start + value x per_unit, held between the dial's ends.
struct pressure_dial
{
    float32 x;
    float32 arc0, arc1;
    float32 ticks[5];
    uint32 tick_count;
    dial_label labels[3];
    uint32 label_count;
    float32 red[2][2];
    uint32 red_count;
    float64 start, per_unit;
    float64 end0, end1;
};

inline constexpr float32 kDialY = 480;
inline constexpr float32 kDialRadius = 64;
inline constexpr float32 kTickInner = 54;
inline constexpr float32 kNeedleLength = 74;

// Differential pressure (psi) and cabin vertical speed (thousands of ft/min); each scale puts
// 8.1 psi and 2000 ft/min at its upper end. The pressure dial's "8" is 8.1 psi without decimals.
inline constexpr pressure_dial kDeltaPressureDial = {
    137, 1.047f, 3.6645f, {1.047f, 2.35575f, 3.6645f}, 3,
    {{"8", 24.508f, 42.430f, 33}, {"0", -42.452f, -24.471f, 16}, {"", 0, 0, 0}}, 2,
    {{0.698f, 1.047f}, {3.6645f, 4.0135f}}, 2, 3.6645, -0.32314813, 0.698, 4.0135};
inline constexpr pressure_dial kVerticalSpeedDial = {
    325, 1.5705f, 4.7115f, {1.5705f, 4.7115f, 2.35575f, 3.141f, 3.92625f}, 5,
    {{"2", 0.0145f, 49, 33}, {"2", -0.0436f, -49, 1}, {"0", -49, 0.029f, 16}}, 3,
    {{0, 0}, {0, 0}}, 0, 3.141, -1.5705, 1.5705, 4.7115};
// Cabin altitude in metres: 10 000 ft at the upper end.
inline constexpr pressure_dial kCabinAltitudeDial = {
    529, 1.047f, 4.10075f, {1.047f, 2.53025f, 4.0135f}, 3,
    {{"10", 24.508f, 42.430f, 33}, {"0", -28.136f, -40.117f, 1}, {"", 0, 0, 0}}, 2,
    {{0.78525f, 1.047f}, {0, 0}}, 1, 4.10075, -0.0010018864, 0.78525, 4.10075};

// The needle's angle for a value, held to the dial; NaN for a value that is not finite, whose
// needle is left out.
inline float32 NeedleAngle(const pressure_dial& dial, float64 value)
{
    if (!std::isfinite(value))
        return std::numeric_limits<float32>::quiet_NaN();
    const float64 low = std::min(dial.end0, dial.end1);
    const float64 high = std::max(dial.end0, dial.end1);
    return float32(std::clamp(dial.start + value * dial.per_unit, low, high));
}

template <typename P>
void DrawPressureDial(P& paint, const pressure_dial& dial, float64 value)
{
    using namespace display_a320_sd;
    paint.PushTranslate(dial.x, kDialY);
    display_draw::SetColour(paint, a320_white);
    DialArc(paint, kDialRadius, kPressWidth, dial.arc0, dial.arc1);
    for (uint32 i = 0; i < dial.tick_count; ++i)
        DialTick(paint, dial.ticks[i], kDialRadius, kTickInner, kPressWidth);
    for (uint32 i = 0; i < dial.label_count; ++i)
        paint.Text(dial.labels[i].x, dial.labels[i].y, zvstring(dial.labels[i].text), kTextSize,
                   dial.labels[i].alignment);
    display_draw::SetColour(paint, a320_red);
    for (uint32 i = 0; i < dial.red_count; ++i)
        DialArc(paint, kDialRadius, kPressWidth, dial.red[i][0], dial.red[i][1]);
    display_draw::SetColour(paint, a320_green);
    DialNeedle(paint, NeedleAngle(dial, value), 0, kNeedleLength, kPressWidth);
    paint.Pop();
}

template <typename P>
void DrawLandingElevation(P& paint, const display_a320_state& s)
{
    static const zvstring label("LDG ELEV");
    static const zvstring automatic("AUTO");
    static const zvstring manual("MAN");
    static const zvstring feet("   FT");
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    paint.Text(311, 623, label, kElevationSize, 1);
    paint.Text(433, 623, s.LandingElevationAuto ? automatic : manual, kElevationSize, 1);
    display_frame::AssignDecimals(text, float64(s.LandingElevation) * display_a320_cruise::kFeetPerMetre, 0);
    paint.Text(549, 623, text, kElevationSize, 2);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(549, 623, feet, kElevationSize, 0);
}

template <typename P>
void DrawDialLabels(P& paint)
{
    static constexpr struct
    {
        float32 x;
        zvstring_literal name, unit;
    } labels[] = {{137, " P", "PSI"}, {325, "V/S", "FT/MIN"}, {529, "CAB ALT", "FT"}};
    display_draw::TriangleFilledOutlined(paint, 120, 580, 130, 580, 125, 592, kPressWidth, a320_white,
                                         a320_background);
    for (const auto& l : labels)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Text(l.x, 575, zvstring(l.name), kSmallSize, 1);
        display_draw::SetColour(paint, a320_cyan);
        paint.Text(l.x, 575, zvstring(l.unit), kSmallSize, 33);
    }
}

template <typename P>
void DrawDialReadings(P& paint, const display_a320_state& s)
{
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    display_frame::AssignDecimals(text, float64(s.DeltaPressure) * display_a320_sd::kPsiPerPascal, 1);
    paint.Text(174, 446, text, kTextSize, 18);
    display_frame::AssignDecimals(text, float64(s.CabinVerticalSpeed) * kThousandFeetPerMinute, 1);
    paint.Text(406, 480, text, kTextSize, 18);
    // Rounded down to hundreds of feet, three digits at least.
    display_frame::AssignReadoutSteps(text, float64(s.CabinAltitude) * kHundredFeetPerMetre, 100, 3);
    paint.Text(606, 446, text, kTextSize, 18);
}

template <typename P>
void DrawPacks(P& paint, const display_a320_state& s)
{
    static const zvstring pack1("PACK 1");
    static const zvstring pack2("PACK 2");
    display_draw::SetColour(paint, a320_white);
    paint.Text(113, 135, pack1, kTextSize, 33);
    paint.Text(569, 135, pack2, kTextSize, 33);
    display_draw::TriangleFilledOutlined(paint, 106, 145, 120, 145, 113, 159, kPressWidth,
                                         s.Pack1On ? a320_green : a320_amber, a320_background);
    display_draw::TriangleFilledOutlined(paint, 562, 145, 576, 145, 569, 159, kPressWidth,
                                         s.Pack2On ? a320_green : a320_amber, a320_background);
}

// The cabin's walls with their openings: the vents between the ventilation valves, the outflow
// valve at the floor's right and the safety valve in the right wall.
template <typename P>
void DrawCabinOutline(P& paint)
{
    static constexpr float32 walls[] = {165, 177, 165, 187, 92, 187, 92, 371, 596, 371, 596, 304, 606, 304};
    static constexpr float32 vents[] = {208, 177, 208, 187, 311, 187, 311, 177};
    static constexpr float32 floor[] = {354, 177, 354, 187, 457, 187};
    static constexpr float32 outflow[] = {519, 187, 596, 187, 596, 261, 606, 261};
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Polyline(walls, 7, kPressWidth);
    paint.Polyline(vents, 4, kPressWidth);
    paint.Polyline(floor, 3, kPressWidth);
    paint.Polyline(outflow, 4, kPressWidth);
}

// The first that applies: manual mode, else the system in control.
template <typename P>
void DrawControlMode(P& paint, const display_a320_state& s)
{
    static const zvstring manual("MAN");
    static const zvstring system1("SYS1");
    static const zvstring system2("SYS2");
    display_draw::SetColour(paint, a320_green);
    if (s.PressurizationManualMode)
        paint.Text(344, 330, manual, kSmallSize, 1);
    else if (s.CabinSystem1On)
        paint.Text(256, 308, system1, kSmallSize, 1);
    else if (s.CabinSystem2On)
        paint.Text(433, 308, system2, kSmallSize, 1);
}

template <typename P>
void DrawValveLabels(P& paint)
{
    static const zvstring safety("SAFETY");
    static const zvstring vent("VENT");
    static const zvstring inlet("INLET");
    static const zvstring extract("EXTRACT");
    display_draw::TextOnBox(paint, 591, 321, safety, 2, 0, kSmallSize, a320_white, a320_background, 17);
    display_draw::SetColour(paint, a320_white);
    paint.Text(256, 229, vent, kSmallSize, 1);
    paint.Text(187, 189, inlet, kSmallSize, 1);
    paint.Text(334, 189, extract, kSmallSize, 1);
}

// A green flap from its pivot to (dx, dy), turned by the angle, and the grey pivot over it.
template <typename P>
void DrawFlapValve(P& paint, float32 x, float32 y, float32 dx, float32 dy, float32 angle)
{
    paint.PushTranslate(x, y);
    paint.PushRotate(angle);
    display_draw::SetColour(paint, a320_green);
    paint.Line(0, 0, dx, dy, kPressWidth);
    paint.Pop();
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Circle(0, 0, 3, 4);
    paint.Pop();
}

// A ventilation valve is open when its input's integer part is 1 (1.7 is open, 2 is not).
inline bool VentOpen(float32 input) { return display_frame::ToInt(float64(input)) == 1; }

template <typename P>
void DrawValves(P& paint, const display_a320_state& s)
{
    DrawFlapValve(paint, 208, 177, -47, 0, VentOpen(s.CabinVentInlet) ? -kHalfPi : 0);
    DrawFlapValve(paint, 311, 177, 47, 0, VentOpen(s.CabinVentExtract) ? kHalfPi : 0);
    const float64 safety = zvmath::ClampNaNToLow(float64(s.CabinSafetyValvePosition), 0, 1);
    DrawFlapValve(paint, 606, 304, 0, -47, float32(safety * zvmath::kPi / 2));
}

// The outflow valve's gauge: closed at 1.745, fully open at 3.141.
template <typename P>
void DrawOutflowValve(P& paint, const display_a320_state& s)
{
    using namespace display_a320_sd;
    paint.PushTranslate(519, 187);
    display_draw::SetColour(paint, a320_white);
    DialArc(paint, 62, kPressWidth, 1.745f, 3.141f);
    for (float32 angle : {1.745f, 3.141f, 2.094f, 2.443f, 2.792f})
        DialTick(paint, angle, 62, 52, kPressWidth);
    display_draw::SetColour(paint, a320_green);
    DialNeedle(paint, DialAngle(s.CabinVentExtractPosition, 0, 1, 3.141, -1.396), 0, 72, kPressWidth);
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Circle(0, 0, 3, 4);
    paint.Pop();
}
}  // namespace display_a320_press

template <typename P>
void display_a320::DrawCabPressPage(P& paint) const
{
    using namespace display_a320_press;
    static const zvstring title("CAB PRESS");
    display_a320_sd::DrawTitle(paint, 20, 624, title, 0);
    DrawLandingElevation(paint, state);
    DrawDialLabels(paint);
    DrawPressureDial(paint, kDeltaPressureDial, float64(state.DeltaPressure) * display_a320_sd::kPsiPerPascal);
    DrawPressureDial(paint, kVerticalSpeedDial, float64(state.CabinVerticalSpeed) * kThousandFeetPerMinute);
    DrawPressureDial(paint, kCabinAltitudeDial, float64(state.CabinAltitude));
    DrawDialReadings(paint, state);
    DrawPacks(paint, state);
    DrawCabinOutline(paint);
    DrawControlMode(paint, state);
    DrawValveLabels(paint);
    DrawValves(paint, state);
    DrawOutflowValve(paint, state);
}

template <typename P>
void display_a320::RenderCabinPressurePage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kCabinPressureTable.entries);
    PaintSdPage<&display_a320::DrawCabPressPage<P>>(paint, reader);
}
