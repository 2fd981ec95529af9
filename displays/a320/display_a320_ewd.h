#pragma once
// Screen 2 of display_a320, the engine and warning display (E/WD): the engine dials and values of
// both engines, the thrust limit, the fuel on board and the flap and slat indicator; its warning
// and memo columns are in display_a320_ewd_warnings.h. Included by
// display_a320.h after the class; the reader's table lives in display_a320_ewd.cpp.
//
// Alignment codes of the texts: low bits 0 left, 1 centred, 2 right; 0x10 centred vertically
// (otherwise the text stands on y).
#include "displays/a320/display_a320.h"

#include <cmath>

namespace a320_ewd
{
inline constexpr int32 kLeft = 0;
inline constexpr int32 kCentred = 1;
inline constexpr int32 kRight = 2;
inline constexpr int32 kMiddle = 0x11;
inline constexpr int32 kRightMiddle = 0x12;

inline constexpr float32 kValueSize = 29;
inline constexpr float32 kUnitSize = 23.2f;

// N1 dial: angle 4.31969 - v x 3.926991 rad, so 0 sits at 247.5 and 1.0 at 22.5 degrees.
inline constexpr float32 kN1Zero = 4.31969f;
inline constexpr float32 kN1PerUnit = 3.926991f;
inline float32 N1Angle(float32 value) { return kN1Zero - value * kN1PerUnit; }
// The fan's two angle factors: half and all of the dial's zero angle per unit of N1 difference.
inline constexpr float32 kFanNear = 2.159845f;
inline constexpr float32 kFanFar = 4.31969f;

// EGT dial: pi / 1273.15 per kelvin, 0 degrees C at the left and 1273.15 degrees C at the right.
inline constexpr float32 kEgtPerKelvin = 0.0024675746f;
inline constexpr float32 kCelsiusZero = 273.15f;
inline constexpr float32 kEgtRed = 1273.15f;
inline float32 EgtAngle(float32 kelvin) { return zvmath::kPi32 - (kelvin - kCelsiusZero) * kEgtPerKelvin; }

// Where the flaps and slats count as out or moving (radians).
inline constexpr float32 kSurfaceOut = 0.01f;
inline constexpr float32 kSurfaceSettled = 0.0001f;

struct label
{
    zvstring_literal text;
    float32 x, y, size;
    const float32* colour;
    int32 alignment;
};

// The engine block's fixed labels, two per row: N1, EGT, N2, FF, then the fuel on board.
inline constexpr label kEngineLabels[] = {
    {"N1", 350, 569, kValueSize, a320_white, kCentred},       {"%", 350, 550.44f, kUnitSize, a320_cyan, kCentred},
    {"EGT", 350, 458, kValueSize, a320_white, kCentred},      {"\xB0" "C", 350, 439.44f, kUnitSize, a320_cyan, kCentred},
    {"N2", 350, 390, kUnitSize, a320_white, kCentred},        {"%", 350, 371.44f, kUnitSize, a320_cyan, kCentred},
    {"FF", 350, 340, kUnitSize, a320_white, kCentred},        {"KG/H", 350, 321.44f, kUnitSize, a320_cyan, kCentred},
    {"FOB :", 15, 247, kValueSize, a320_white, kLeft},        {"KG", 201, 249.552f, kUnitSize, a320_cyan, kLeft},
};

struct line
{
    float32 x0, y0, x1, y1, width;
};

// White leaders from the N2 and FF labels toward both engines' values.
inline constexpr line kLeaders[] = {
    {312, 400, 287, 394, 2}, {388, 400, 413, 394, 2}, {312, 350, 287, 344, 2}, {388, 350, 413, 344, 2}};
// Grey separators under the engine block and beside the memo column.
inline constexpr line kSeparators[] = {{0, 226, 423, 226, 4}, {467, 226, 673, 226, 3}, {445, 215, 445, 40, 3}};

inline constexpr zvstring_literal kThrustModes[] = {"", "CLB", "FLX", "MCT", "TOGA"};
inline constexpr zvstring_literal kFlapNames[] = {"0", "1", "1+F", "2", "3", "FULL"};
// Detent fractions each lever position aims the surfaces at.
inline constexpr float32 kSlatTargets[] = {0, 0.333f, 0.333f, 0.667f, 0.667f, 1.0f};
inline constexpr float32 kFlapTargets[] = {0, 0, 0.25f, 0.5f, 0.75f, 1.0f};
inline constexpr float32 kSlatDetents[] = {0.333f, 0.667f, 1.0f};
inline constexpr float32 kFlapDetents[] = {0.25f, 0.5f, 0.75f, 1.0f};
// Outlines of the marks and the surfaces, about their own centres.
inline constexpr float32 kSlatMark[8] = {2.375f, 2.25f, -1.375f, 0.5f, -2.375f, -2.25f, 1.375f, -0.5f};
inline constexpr float32 kFlapMark[8] = {-3.25f, 2.5f, -2.25f, -0.75f, 2.25f, -2.25f, 2.25f, 0.75f};
inline constexpr float32 kSlatShape[8] = {9.5f, 9, -5.5f, 2, -9.5f, -9, 5.5f, -2};
inline constexpr float32 kFlapShape[8] = {-13, 10, -9, -3, 9, -9, 9, 3};
inline constexpr float32 kWingRoot[8] = {-9, 0, -13, -11, 12, -13, 8, 0};

// Along-track offset and drop of a surface symbol for its angle in radians.
void SlatTrack(float32 angle, float32& offset, float32& drop);
void FlapTrack(float32 angle, float32& offset, float32& drop);

// value with the given decimals as the engine's number formatting writes it; nothing for a value
// that is not finite.
void WriteDecimals(zvstring& target, float32 value, uint32 decimals);
// The readout of value (display_frame::Readout) in steps of step; nothing when it has none.
// The thrust limit x 100 rounded to one decimal, split into its integer part and tenths digit.
void SplitTenths(float32 value, zvstring& integer_part, zvstring& tenths);

template <typename P>
void Text(P& paint, float32 x, float32 y, const zvstring& text, float32 size, const float32* colour,
          int32 alignment)
{
    display_draw::SetColour(paint, colour);
    paint.Text(x, y, text, size, alignment);
}

template <typename P>
void Labels(P& paint, uint32 first, uint32 count)
{
    for (uint32 i = first; i < first + count; ++i)
    {
        const label& l = kEngineLabels[i];
        Text(paint, l.x, l.y, zvstring(l.text), l.size, l.colour, l.alignment);
    }
}

template <typename P>
void Lines(P& paint, const line* lines, uint32 count)
{
    for (uint32 i = 0; i < count; ++i)
        paint.Line(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, lines[i].width);
}

// A closed outline of four corners about (x, y).
template <typename P>
void Outline(P& paint, float32 x, float32 y, const float32 (&shape)[8], float32 width)
{
    float32 points[8];
    for (int i = 0; i < 8; i += 2)
    {
        points[i] = x + shape[i];
        points[i + 1] = y + shape[i + 1];
    }
    paint.Polygon(points, 4, width);
}

// A radial line at the angle from radius r0 to r1, shifted across the radius by offset.
template <typename P>
void Radial(P& paint, float32 angle, float32 r0, float32 r1, float32 offset, float32 width)
{
    paint.PushRotate(angle);
    paint.Line(r0, offset, r1, offset, width);
    paint.Pop();
}

// The amber limit mark of both dials.
template <typename P>
void LimitMark(P& paint, float32 angle)
{
    display_draw::SetColour(paint, a320_amber);
    Radial(paint, angle, 55, 67, 0, 3);
    Radial(paint, angle, 59, 67, -2.4f, 4);
}

// A background box with a grey frame, the REV/AVAIL box and the empty N1 readout.
template <typename P>
void FramedBox(P& paint, float32 x, float32 y, float32 w, float32 h)
{
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(x, y, w, h);
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Rect(x, y, w, h, 2);
}
}  // namespace a320_ewd

template <typename P>
void display_a320::RenderEngineWarningDisplay(P& paint)
{
    ReadEngineWarningInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, a320_background);
    DrawEngineIndications(paint);
    DrawThrustLimit(paint);
    DrawFlapsSlats(paint);
    DrawWarnings(paint);
    DrawMemos(paint);
    display_frame::EndScreen(paint, kCanvas, kCanvas, a320_veil);
}

template <typename P>
void display_a320::DrawEngineIndications(P& paint)
{
    using namespace a320_ewd;
    const display_a320_state& s = state;
    const bool powered[2] = {s.LeftEngineFADECPowered, s.RightEngineFADECPowered};

    // Autothrust annunciation.
    if (powered[0] || powered[1])
    {
        static const zvstring alpha_floor("A. FLOOR");
        static const zvstring toga_locked("TOGA LK");
        static const zvstring idle("IDLE");
        const zvstring& mode = s.AutopilotActiveAutoThrustMode;
        const bool floor = zvstring_literal("AFLOOR") == mode;
        if (floor || zvstring_literal("TOGA_LK") == mode)
            Text(paint, 348, 625, floor ? alpha_floor : toga_locked, kValueSize,
                 s.Flasher ? a320_dark_amber : a320_amber, kCentred);
        else if (s.EnginesIdle && s.ReverserLeftActive < 0.5f && s.ReverserRightActive < 0.5f)
            Text(paint, 348, 625, idle, kValueSize,
                 s.EnginesIdleFlashing && s.Flasher ? a320_green : a320_dark_green, kCentred);
    }

    Labels(paint, 0, 2);
    DrawN1Gauge(paint, 213, 580, s.LeftEngineN1, s.LeftEngineN1IdleFraction, s.LeftEngineN1Max,
                s.LeftEngineN1Lever, s.LeftEngineN1Target, s.ReverserLeftActive, powered[0],
                s.LeftEngineAvailTrigger);
    DrawN1Gauge(paint, 483, 580, s.RightEngineN1, s.RightEngineN1IdleFraction, s.RightEngineN1Max,
                s.RightEngineN1Lever, s.RightEngineN1Target, s.ReverserRightActive, powered[1],
                s.RightEngineAvailTrigger);

    Labels(paint, 2, 2);
    DrawEgtGauge(paint, 213, 444, s.LeftEngineEGT, s.LeftEngineEGTLimit, powered[0]);
    DrawEgtGauge(paint, 483, 444, s.RightEngineEGT, s.RightEngineEGTLimit, powered[1]);

    // N2 and fuel flow of each engine, or amber "XX" without its FADEC.
    static const zvstring unpowered("XX");
    const float32 xs[2] = {213, 483};
    const float32 n2[2] = {s.LeftEngineN2, s.RightEngineN2};
    const float32 flow[2] = {s.LeftEngineFuelFlow, s.RightEngineFuelFlow};
    zvstring value;
    Labels(paint, 4, 2);
    for (int i = 0; i < 2; ++i)
    {
        if (powered[i])
        {
            WriteDecimals(value, n2[i] * 100, 1);
            Text(paint, xs[i], 390, value, kValueSize, a320_green, kMiddle);
        }
        else
            Text(paint, xs[i], 390, unpowered, kValueSize, a320_amber, kMiddle);
    }
    display_draw::SetColour(paint, a320_white);
    Lines(paint, kLeaders, 2);

    Labels(paint, 6, 2);
    for (int i = 0; i < 2; ++i)
    {
        if (powered[i])
        {
            // kg/h in steps of 20, toward zero.
            display_frame::AssignReadoutSteps(value, float64(flow[i]) * 180, 20);
            Text(paint, xs[i], 340, value, kValueSize, a320_green, kMiddle);
        }
        else
            Text(paint, xs[i], 340, unpowered, kValueSize, a320_amber, kMiddle);
    }
    display_draw::SetColour(paint, a320_white);
    Lines(paint, kLeaders + 2, 2);

    Labels(paint, 8, 2);
    display_frame::AssignReadoutSteps(value, float64(s.FuelOnBoard) * 0.05, 20);
    Text(paint, 106, 247, value, kValueSize, a320_green, kLeft);

    display_draw::SetColour(paint, a320_frame_grey);
    Lines(paint, kSeparators, 3);
}

template <typename P>
void display_a320::DrawN1Gauge(P& paint, float32 x, float32 y, float32 n1, float32 floor, float32 limit,
                               float32 lever, float32 command, float32 reverser, bool available, bool avail)
{
    using namespace a320_ewd;
    paint.PushTranslate(x, y);
    // An N1 with no value shows as an unpowered engine's.
    if (!available || !std::isfinite(n1))
    {
        static const zvstring unpowered("XX");
        display_draw::SetColour(paint, a320_amber);
        paint.ArcBand(0, 0, 60, 2, 0, 3.652102f);
        FramedBox(paint, -7, -7, 70, 26);
        Text(paint, 28, 6, unpowered, kValueSize, a320_amber, kMiddle);
        Text(paint, 28, -20, unpowered, kValueSize, a320_amber, kMiddle);
        paint.Pop();
        return;
    }

    // Scale: white to 100 %, red from 100 to 110 %, ticks every 10 % from 50 %.
    static const zvstring five("5");
    static const zvstring ten("10");
    const float32 full = N1Angle(1.0f);
    display_draw::SetColour(paint, a320_white);
    paint.ArcBand(0, 0, 60, 2, full, 3.652102f);
    for (int tick = 5; tick <= 10; ++tick)
        Radial(paint, N1Angle(float32(tick) * 0.1f), 55, 60, 0, 2);
    Text(paint, -25.455845f, 25.455845f, five, kUnitSize, a320_white, kMiddle);
    Text(paint, 33.259663f, 13.776607f, ten, kUnitSize, a320_white, kMiddle);
    display_draw::SetColour(paint, a320_red);
    paint.ArcBand(0, 0, 60, 2, 0, full);
    Radial(paint, N1Angle(1.1f), 55, 60, 0, 2);

    // Marks whose values are missing are left out.
    if (std::isfinite(limit))
        LimitMark(paint, N1Angle(limit));

    if (std::isfinite(lever))
    {
        const float32 lever_angle = N1Angle(lever);
        display_draw::SetColour(paint, a320_cyan);
        paint.Circle(68 * std::cos(lever_angle), 68 * std::sin(lever_angle), 4, 2);
    }

    display_draw::SetColour(paint, a320_frame_grey);
    paint.Rect(-35, -33, 70, 26, 2);

    const float32* colour = n1 > 1.0f ? a320_red : (n1 > limit ? a320_amber : a320_green);
    FlagTextStyle.SetColor(colour[0], colour[1], colour[2], colour[3]);
    zvstring readout;
    WriteDecimals(readout, n1 * 100, 1);
    Text(paint, 29, -20, readout, kValueSize, colour, kRightMiddle);

    // Needle, and the fan from it toward the autothrust's aim while a mode drives the thrust.
    paint.PushRotate(N1Angle(n1 > floor || !std::isfinite(floor) ? n1 : floor));
    paint.FillCircle(0, 0, 2, FlagTextStyle);
    paint.FillCircle(68, 0, 2, FlagTextStyle);
    paint.LineStyled(0, 0, 68, 0, 4, FlagTextStyle);
    const zvstring& mode = state.AutopilotActiveAutoThrustMode;
    const float32 d = n1 - (floor > command ? floor : command);
    // No fan toward an aim with no value.
    if (!mode.IsEmpty() && !(zvstring_literal("ARM") == mode) && std::isfinite(d))
    {
        const float32 near = d * kFanNear;
        const float32 far = d * kFanFar;
        display_draw::SetColour(paint, a320_green);
        for (float32 radius : {12.0f, 24.0f, 36.0f, 48.0f})
            paint.ArcBand(0, 0, radius, 2, near < 0 ? near : 0, near < 0 ? 0 : near);
        paint.ArcBand(0, 0, 36, 2, far < 0 ? far : 0, far < 0 ? 0 : far);
        paint.Line(0, 0, 36 * std::cos(far), 36 * std::sin(far), 2);
        paint.Line(0, 0, 48 * std::cos(near), 48 * std::sin(near), 2);
    }
    paint.Pop();

    static const zvstring reversed("REV");
    static const zvstring ready("AVAIL");
    if (reverser > 0)
    {
        FramedBox(paint, -35, -7, 70, 26);
        Text(paint, 0, 6, reversed, kValueSize, reverser > 0.99f ? a320_green : a320_amber, kMiddle);
    }
    else if (avail)
    {
        FramedBox(paint, -35, -7, 70, 26);
        Text(paint, 0, 6, ready, kValueSize, a320_green, kMiddle);
    }
    paint.Pop();
}

template <typename P>
void display_a320::DrawEgtGauge(P& paint, float32 x, float32 y, float32 egt, float32 limit, bool available)
{
    using namespace a320_ewd;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Rect(-35, -13, 70, 26, 2);
    // An EGT with no value shows as an unpowered engine's.
    if (!available || !std::isfinite(egt))
    {
        static const zvstring unpowered("XX");
        display_draw::SetColour(paint, a320_amber);
        paint.ArcBand(0, 0, 60, 2, 0, zvmath::kPi32);
        Text(paint, 0, 0, unpowered, kValueSize, a320_amber, kMiddle);
        paint.Pop();
        return;
    }

    constexpr float32 kRedBand = 0.1745f;
    display_draw::SetColour(paint, a320_white);
    paint.ArcBand(0, 0, 60, 2, kRedBand, zvmath::kPi32);
    paint.Line(-60, 0, -55, 0, 2);
    paint.Line(0, 55, 0, 60, 2);
    display_draw::SetColour(paint, a320_red);
    paint.ArcBand(0, 0, 60, 2, 0, kRedBand);
    paint.Line(60, 0, 55, 0, 2);

    if (std::isfinite(limit))
        LimitMark(paint, EgtAngle(limit));

    zvstring readout;
    WriteDecimals(readout, egt - kCelsiusZero, 0);
    Text(paint, 29, 0, readout, kValueSize, a320_green, kRightMiddle);

    const float32* colour = egt > kEgtRed ? a320_red : (egt > limit ? a320_amber : a320_green);
    FlagTextStyle.SetColor(colour[0], colour[1], colour[2], colour[3]);
    paint.PushRotate(EgtAngle(egt));
    paint.FillCircle(30, 0, 2, FlagTextStyle);
    paint.FillCircle(68, 0, 2, FlagTextStyle);
    paint.LineStyled(30, 0, 68, 0, 4, FlagTextStyle);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_a320::DrawThrustLimit(P& paint)
{
    using namespace a320_ewd;
    const display_a320_state& s = state;
    if (!s.LeftEngineFADECPowered && !s.RightEngineFADECPowered)
    {
        static const zvstring unpowered("XX");
        Text(paint, 619, 625, unpowered, kValueSize, a320_amber, kRight);
        Text(paint, 619, 598, unpowered, kValueSize, a320_amber, kRight);
        return;
    }
    // The reader keeps the mode in 0..4.
    const int32 mode = s.ActiveEngineDerate < 0 ? 0 : (s.ActiveEngineDerate > 4 ? 4 : s.ActiveEngineDerate);
    if (mode > 0)
        Text(paint, 636, 625, zvstring(kThrustModes[mode]), kValueSize, a320_cyan, kRight);

    static const zvstring point(".");
    static const zvstring percent("%");
    zvstring integer_part;
    zvstring tenths;
    SplitTenths(s.EngineDerate * 100, integer_part, tenths);
    Text(paint, 619, 598, integer_part, kValueSize, a320_green, kRight);
    Text(paint, 627, 598, point, kValueSize, a320_green, kRight);
    Text(paint, 629, 599, tenths, kUnitSize, a320_green, kLeft);
    Text(paint, 643, 599, percent, kUnitSize, a320_cyan, kLeft);

    if (mode == 2)
    {
        static const zvstring celsius(" \xB0" "C");
        const float64 kelvin = s.FlexibleTakeoffTemperature;
        display_frame::AssignReadout(integer_part, kelvin - 272.65, 0, kelvin);
        Text(paint, 619, 574, integer_part, kUnitSize, a320_cyan, kRight);
        Text(paint, 619, 574, celsius, kUnitSize, a320_cyan, kLeft);
    }
}

template <typename P>
void display_a320::DrawFlapsSlats(P& paint)
{
    using namespace a320_ewd;
    const display_a320_state& s = state;
    paint.PushTranslate(467, 293);
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Polygon(kWingRoot, 4, 2);

    // A lever position with no value (the reader's -1) has no name and no target marks.
    const bool lever_known = s.FlapConfiguration >= 0;
    const int32 lever = s.FlapConfiguration < 0 ? 0 : (s.FlapConfiguration > 5 ? 5 : s.FlapConfiguration);
    if (lever > 0 || s.FlapPosition > kSurfaceOut || s.SlatPosition > kSurfaceOut)
    {
        static const zvstring slats("S");
        static const zvstring flaps("F");
        Text(paint, -72, -10, slats, kValueSize, a320_white, kCentred);
        Text(paint, 72, -10, flaps, kValueSize, a320_white, kCentred);

        const bool flaps_moving = lever_known && std::fabs(s.FlapTarget - s.FlapPosition) > kSurfaceSettled;
        const bool slats_moving = lever_known && std::fabs(s.SlatTarget - s.SlatPosition) > kSurfaceSettled;
        if (lever_known)
            Text(paint, 0, -53, zvstring(kFlapNames[lever]), kValueSize,
                 flaps_moving || slats_moving ? a320_cyan : a320_green, kCentred);

        display_draw::SetColour(paint, a320_white);
        for (float32 x : kSlatDetents)
            Outline(paint, -18.5f - 85 * x, -9 - 35 * x, kSlatMark, 2);
        for (float32 x : kFlapDetents)
            Outline(paint, 21 + 135 * x, -10 - 35 * x, kFlapMark, 2);

        display_draw::SetColour(paint, a320_cyan);
        if (slats_moving)
        {
            const float32 x = kSlatTargets[lever];
            Outline(paint, -18.5f - 85 * x, -21 - 35 * x, kSlatMark, 2);
        }
        if (flaps_moving)
        {
            const float32 x = kFlapTargets[lever];
            Outline(paint, 21 + 135 * x, -22 - 35 * x, kFlapMark, 2);
        }
    }

    float32 offset = 0, drop = 0;
    display_draw::SetColour(paint, a320_green);
    // A surface position with no value has no surface symbol.
    SlatTrack(s.SlatPosition, offset, drop);
    if (std::isfinite(offset) && std::isfinite(drop))
    {
        paint.Line(-9, 0, -9 - offset, -drop, 2);
        Outline(paint, -18.5f - offset, -9 - drop, kSlatShape, 2);
    }
    FlapTrack(s.FlapPosition, offset, drop);
    if (std::isfinite(offset) && std::isfinite(drop))
    {
        paint.Line(8, 0, offset + 8, -drop, 2);
        Outline(paint, offset + 21, -10 - drop, kFlapShape, 2);
    }
    paint.Pop();
}
