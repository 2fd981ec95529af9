#pragma once
// Screen 1 of display_c90gtx, the multifunction display: both engines' gauges along the top, a
// fixed normal checklist, the heading arc over the moving map, the next-waypoint block, the air
// data bar and the wind. Included at the end of display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <cmath>
#include <optional>

namespace c90gtx_mfd
{
// The large dials (ITT and torque) of the left and right engine, and the small ones (N1 above,
// propeller below) of each.
inline constexpr float32 kLargeDialX[2] = {133, 495};
inline constexpr float32 kLargeDialY = 897;
inline constexpr float32 kSmallDialX[2] = {247, 327};
inline constexpr float32 kN1DialY = 869;
inline constexpr float32 kPropellerDialY = 930;
// Needle turn per input unit: the red mark (225 degrees clockwise from the right) at 2073 N m of
// torque and at 1083.15 K of ITT; the propeller's at 230.6 rad/s on the small dial's left end.
inline constexpr float32 kTorqueTurn = -0.001894211f;
inline constexpr float32 kITTTurn = -0.0036252597f;
inline constexpr float32 kPropellerTurn = 0.013623559f;
inline constexpr float32 kRedMark = -0.7851074f;
// Propeller rpm in tens per rad/s (9.549297 / 10).
inline constexpr float32 kTensOfRpm = 0.9549297f;

// The fixed checklist page: item and state per row, from the top.
struct checklist_row
{
    float32 y;
    const char* item;
    const char* state;
};
inline constexpr checklist_row kChecklist[] = {
    {741, "TRANSFER PUMPS", "AUTO"},     {718, "CROSSFEED", "AUTO"}, {695, "ELEC SYST", "CHECK"},
    {672, "AVIONIC MASTER", "ON"},       {649, "SFDS DISPLAY", "INITIALISATION COMPLETE"},
    {626, "EXTERNAL LIGHTS", "OFF"},     {603, "CABIN LIGHTS", "ON"},
};
inline constexpr int32 kChecklistRows = 7;
}  // namespace c90gtx_mfd

template <typename P>
void display_c90gtx::RenderMFD(P& paint)
{
    ReadMFDInputs();
    display_frame::BeginScreen(paint, kWideWidth, kWideHeight, c90gtx_background);
    DrawEngineGauges(paint);
    DrawChecklist(paint);
    DrawMapArc(paint);
    DrawNextWaypoint(paint, 695, 480);
    DrawAirDataBar(paint);
    DrawWind(paint);
}

template <typename P>
void display_c90gtx::DrawEngineGauges(P& paint)
{
    using namespace c90gtx_mfd;
    const display_c90gtx_state& s = state;
    const float32 n1[2] = {s.LeftEngineRotationN1, s.RightEngineRotationN1};
    const float32 propeller[2] = {s.LeftEngineProp, s.RightEngineProp};
    const float32 torque[2] = {s.LeftEngineTorq, s.RightEngineTorq};
    const float32 itt[2] = {s.LeftEngineITT, s.RightEngineITT};
    constexpr float32 kLimit = 1e9f;
    zvstring text;

    // Readouts of the upper middle: N1 in percent, propeller in whole tens of rpm.
    const float32 upper_x[2] = {267, 367};
    for (int32 e = 0; e < 2; ++e)
    {
        display_frame::AssignDecimals(text, c90gtx::InUnit(n1[e], 100), 1);
        display_draw::SetColour(paint, c90gtx_white);
        c90gtx::TextIfAny(paint, upper_x[e], 875, text, 23.2f, 2);
        display_frame::AssignReadoutSteps(text, c90gtx::InUnit(propeller[e], kTensOfRpm), 10);
        display_draw::SetColour(paint, c90gtx_green);
        c90gtx::TextIfAny(paint, upper_x[e], 935, text, 23.2f, 2);
    }
    static const zvstring n1_label("N1"), propeller_label(" PROP"), itt_label("ITT"), torque_label("TORQ");
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(288, 875, n1_label, 20.3f, 1);
    paint.Text(288, 935, propeller_label, 20.3f, 1);

    // Readouts under the large dials: ITT in degrees Celsius, torque in foot-pounds.
    const float32 lower_x[2] = {63, 425};
    const float32 label_x[2] = {18, 379};
    for (int32 e = 0; e < 2; ++e)
    {
        display_frame::AssignReadout(text, float64(itt[e]) - c90gtx::kZeroCelsius, 0, itt[e]);
        display_draw::SetColour(paint, c90gtx_white);
        c90gtx::TextIfAny(paint, lower_x[e], 916, text, 23.2f, 2);
        display_frame::AssignReadout(text, c90gtx::InUnit(torque[e], c90gtx::kFootPoundsPerNewtonMetre));
        display_draw::SetColour(paint, c90gtx_green);
        c90gtx::TextIfAny(paint, lower_x[e], 835, text, 23.2f, 2);
        display_draw::SetColour(paint, c90gtx_white);
        paint.Text(label_x[e], 935, itt_label, 20.3f, 0);
        paint.Text(label_x[e], 852, torque_label, 20.3f, 0);
    }

    // Needle legends right of the labels, turned a quarter: a white arrow for ITT, a green box for
    // torque.
    float32 itt_width = 0, itt_height = 0, torque_width = 0, torque_height = 0;
    paint.TextSize(itt_label, 20.3f, itt_width, itt_height);
    paint.TextSize(torque_label, 20.3f, torque_width, torque_height);
    const float32 legend = itt_height - 4;
    for (int32 e = 0; e < 2; ++e)
    {
        paint.PushTranslate(itt_width + (e == 0 ? 22.0f : 383.0f), 939);
        paint.PushRotate(1.5705f);
        display_draw::PointerBox(paint, 0, 0, legend, 0, legend / 4, 0, 1, c90gtx_white);
        paint.Pop();
        paint.Pop();
        paint.PushTranslate(torque_width + (e == 0 ? 24.5f : 385.5f), 856);
        paint.PushRotate(1.5705f);
        display_draw::PointerBox(paint, 0, 0, legend, 5, legend / 2, 0, 1, c90gtx_green);
        paint.Pop();
        paint.Pop();
    }

    // Dial arcs and the red limits at the small dials' left ends.
    display_draw::SetColour(paint, c90gtx_white);
    for (const float32 x : kSmallDialX)
        for (const float32 y : {kN1DialY, kPropellerDialY})
            paint.ArcBand(x, y, 33, 2, -zvmath::kPi32, 0);
    for (const float32 x : kLargeDialX)
        paint.ArcBand(x, kLargeDialY, 58, 2, -4.9323006f, 0);
    display_draw::SetColour(paint, c90gtx_red);
    for (const float32 y : {kN1DialY, kPropellerDialY})
    {
        paint.Line(209, y, 219, y, 4);
        paint.Line(289, y, 299, y, 4);
    }

    // Large dials: ticks every 45 degrees over half a turn, the red mark, the two needles.
    for (int32 e = 0; e < 2; ++e)
    {
        paint.PushTranslate(kLargeDialX[e], kLargeDialY);
        display_draw::SetColour(paint, c90gtx_white);
        for (int32 k = 4; k >= 0; --k)
        {
            paint.PushRotate(float32(k) * zvmath::kPi32 / 4);
            paint.Line(-58, 0, -53, 0, 4);
            paint.Pop();
        }
        display_draw::SetColour(paint, c90gtx_red);
        paint.PushRotate(kRedMark);
        paint.Line(-63, 0, -53, 0, 4);
        paint.Pop();
        paint.Pop();
    }
    // A needle whose input has no value is left out; its dial stays.
    for (int32 e = 0; e < 2; ++e)
    {
        if (!std::isfinite(torque[e]))
            continue;
        paint.PushTranslate(kLargeDialX[e], kLargeDialY);
        paint.PushRotate(c90gtx::Sane(torque[e], kLimit) * kTorqueTurn);
        display_draw::PointerBox(paint, 0, 0, 58, 5.8f, 14.5f, 1, 2, c90gtx_green);
        paint.Pop();
        paint.Pop();
    }
    for (int32 e = 0; e < 2; ++e)
    {
        if (!std::isfinite(itt[e]))
            continue;
        paint.PushTranslate(kLargeDialX[e], kLargeDialY);
        paint.PushRotate(c90gtx::Sane(itt[e], kLimit) * kITTTurn);
        display_draw::PointerBox(paint, 0, 0, 58, 0, 14.5f, 0, 1, c90gtx_white);
        paint.Pop();
        paint.Pop();
    }

    // Small dials: N1 from the right (0 %) through down to the left (100 %), propeller alike.
    display_draw::SetColour(paint, c90gtx_white);
    for (int32 e = 0; e < 2; ++e)
    {
        if (!std::isfinite(n1[e]))
            continue;
        paint.PushTranslate(kSmallDialX[e], kN1DialY);
        paint.PushRotate(zvmath::kPi32 - c90gtx::Sane(n1[e], kLimit) * zvmath::kPi32);
        paint.Line(-33, 0, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }
    display_draw::SetColour(paint, c90gtx_green);
    for (int32 e = 0; e < 2; ++e)
    {
        if (!std::isfinite(propeller[e]))
            continue;
        paint.PushTranslate(kSmallDialX[e], kPropellerDialY);
        paint.PushRotate(zvmath::kPi32 - c90gtx::Sane(propeller[e], kLimit) * kPropellerTurn);
        paint.Line(-33, 0, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // Right block: fuel flow in pounds per hour, oil pressure in psi, oil temperature in Celsius.
    const float32 flow[2] = {s.LeftEngineFuelFlow, s.RightEngineFuelFlow};
    const float32 pressure[2] = {s.LeftEngineOilPressure, s.RightEngineOilPressure};
    const float32 temperature[2] = {s.LeftEngineOilTemp, s.RightEngineOilTemp};
    const float32 block_x[2] = {571, 720};
    display_draw::SetColour(paint, c90gtx_green);
    for (int32 e = 0; e < 2; ++e)
    {
        const int32 alignment = e == 0 ? 0 : 2;
        display_frame::AssignReadout(text, c90gtx::InUnit(flow[e], c90gtx::kPoundsPerHourPerKilogramPerSecond));
        c90gtx::TextIfAny(paint, block_x[e], 935, text, 23.2f, alignment);
        display_frame::AssignReadout(text, c90gtx::InUnit(pressure[e], c90gtx::kPsiPerPascal));
        c90gtx::TextIfAny(paint, block_x[e], 914, text, 23.2f, alignment);
        display_frame::AssignReadout(text, float64(temperature[e]) - c90gtx::kZeroCelsius, 0, temperature[e]);
        c90gtx::TextIfAny(paint, block_x[e], 868, text, 23.2f, alignment);
    }
    static const zvstring flow_label("FF"), pressure_label("PRESS"), oil_label("OIL");
    static const zvstring temperature_label = [] {
        zvstring label("TEMP");
        label.AppendChar(char16_t(0xB0));
        label.AppendChar(u'C');
        return label;
    }();
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(649, 935, flow_label, 20.3f, 1);
    paint.Text(649, 914, pressure_label, 20.3f, 1);
    paint.Text(649, 890, oil_label, 20.3f, 1);
    paint.Text(649, 868, temperature_label, 20.3f, 1);
}

template <typename P>
void display_c90gtx::DrawChecklist(P& paint)
{
    using namespace c90gtx_mfd;
    static const zvstring title("NORMAL CHECKLIST");
    static const zvstring items[kChecklistRows] = {
        zvstring(kChecklist[0].item), zvstring(kChecklist[1].item), zvstring(kChecklist[2].item),
        zvstring(kChecklist[3].item), zvstring(kChecklist[4].item), zvstring(kChecklist[5].item),
        zvstring(kChecklist[6].item)};
    static const zvstring states[kChecklistRows] = {
        zvstring(kChecklist[0].state), zvstring(kChecklist[1].state), zvstring(kChecklist[2].state),
        zvstring(kChecklist[3].state), zvstring(kChecklist[4].state), zvstring(kChecklist[5].state),
        zvstring(kChecklist[6].state)};
    display_draw::SetColour(paint, c90gtx_green);
    paint.Text(365, 787, title, 20.3f, 1);
    for (int32 i = 0; i < kChecklistRows; ++i)
    {
        paint.Text(133, kChecklist[i].y, items[i], 20.3f, 0);
        paint.Text(620, kChecklist[i].y, states[i], 20.3f, 2);
    }
    display_draw::DashedLineHorizontal(paint, 112, 597, 508, 10, 5, 2, c90gtx_white);
}

template <typename P>
void display_c90gtx::DrawNextWaypoint(P& paint, float32 x, float32 y)
{
    const display_c90gtx_state& s = state;
    if (s.NextWaypointIdentifier.IsEmpty())
        return;
    static const zvstring degrees_suffix = [] {
        zvstring suffix(" ");
        suffix.AppendChar(char16_t(0xB0));
        return suffix;
    }();
    static const zvstring miles("NM");
    display_draw::SetColour(paint, c90gtx_green);
    paint.PushTranslate(x, y);
    paint.Text(0, 0, s.NextWaypointIdentifier, 29, 2);
    // Each line without its value is left out: the course with its degree sign, the distance
    // with its unit.
    zvstring text;
    if (c90gtx::ShowableDegrees(s.NextWaypointTrack, zvmath::kPi32 / 2))
    {
        const float32 course =
            zvmath::WrapFloat(zvmath::kPi32 / 2 - s.NextWaypointTrack, 0, zvmath::kTwoPi32) *
            c90gtx::kDegreesPerRadian;
        if (display_frame::AssignReadout(text, course, 3))
        {
            text += degrees_suffix;
            paint.Text(0, -29, text, 29, 2);
        }
    }
    if (display_frame::AssignDecimals(text, c90gtx::InUnit(s.NextWaypointDistance, c90gtx::kNauticalMilesPerMetre), 1))
    {
        text += miles;
        paint.Text(0, -58, text, 29, 2);
    }
    text.SetLength(0);
    c90gtx::AppendClock(text, s.NextWaypointETAHours, s.NextWaypointETAMinutes);
    c90gtx::TextIfAny(paint, 0, -87, text, 29, 2);
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawAirDataBar(P& paint)
{
    const display_c90gtx_state& s = state;
    static const zvstring ground("GS "), true_air("TAS "), sat("SAT "), isa("ISA ");
    // The deviation from the standard atmosphere is a fixed 10 degrees.
    static const zvstring isa_value = [] {
        zvstring value("10");
        c90gtx::AppendDegreesCelsius(value);
        return value;
    }();
    paint.PushTranslate(12, 10);
    zvstring value;
    display_frame::AssignReadout(value, c90gtx::InUnit(s.GroundSpeed, c90gtx::kKnotsPerMetrePerSecond));
    c90gtx::Labelled(paint, 0, ground, value);
    display_frame::AssignReadout(value, c90gtx::InUnit(s.TrueAirSpeed, c90gtx::kKnotsPerMetrePerSecond));
    c90gtx::Labelled(paint, 144, true_air, value);
    c90gtx::Celsius(value, s.OutsideAirTemperature);
    c90gtx::Labelled(paint, 432, sat, value);
    c90gtx::Labelled(paint, 576, isa, isa_value);
    paint.Pop();
}
