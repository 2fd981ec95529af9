#pragma once
// Screen 2 of display_a380, the engine and warning display: four thrust and EGT dials with their
// boxed values, the N1 row and the throttle lever in the upper half (the inner engines' thrust
// dials switch to a reverse scale while a reverser lever is pulled), and a fixed checklist menu in
// the lower half. Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>

namespace a380_ewd
{
inline constexpr float32 kColumns[4] = {62, 180, 356, 480};
inline constexpr float32 kThrustY = 640;
inline constexpr float32 kEgtY = 487;
// A reverser lever from this on shows its engine's reverse scale.
inline constexpr float32 kReverseFrom = 0.05f;

// Thrust dial: 0 at 3.839 rad, 1.0 at 0.3839 rad (0.9 x 3.839 per unit); not clamped.
inline float32 ThrustAngle(float32 v) { return 3.839f - 3.4551f * v; }
// Reverse scale of the inner engines: 0 at 3.839 rad, 1.0 at 5.7585 rad through the dial's bottom.
inline float32 ReverseAngle(float32 v) { return 3.839f + 1.9195f * v; }
// EGT dial: pi at 0, 0 at 1000.
inline float32 EgtAngle(float32 e) { return zvmath::kPi32 - zvmath::kPi32 * e / 1000; }
}  // namespace a380_ewd

template <typename P>
void display_a380::RenderEWD(P& paint)
{
    ReadEWDInputs();
    BeginScreen(paint, 2);
    DrawEngineIndications(paint);
    DrawChecklists(paint);
}

template <typename P>
void display_a380::DrawEngineIndications(P& paint)
{
    using namespace a380_ewd;
    const display_a380_state& s = state;
    const float32 thrust[4] = {s.Engine1Thrust, s.Engine2Thrust, s.Engine3Thrust, s.Engine4Thrust};
    const float32 n1[4] = {s.Engine1N1, s.Engine2N1, s.Engine3N1, s.Engine4N1};
    const float32 target[4] = {s.Engine1N1Target, s.Engine2N1Target, s.Engine3N1Target, s.Engine4N1Target};
    const float32 egt[4] = {s.Engine1EGT, s.Engine2EGT, s.Engine3EGT, s.Engine4EGT};
    zvstring text;

    // 1: leader lines of the N1 label.
    display_draw::SetColour(paint, a380_white);
    paint.Line(295, 576, 318.5f, 573.5f, 2);
    paint.Line(393.5f, 568.5f, 442.5f, 563.5f, 2);
    paint.Line(245, 576, 217.5f, 573.5f, 2);
    paint.Line(142.5f, 568.5f, 99.5f, 563.5f, 2);

    // 2: N1 row.
    display_draw::SetColour(paint, a380_green);
    for (int32 i = 0; i < 4; ++i)
    {
        if (display_frame::AssignDecimals(text, float64(n1[i]) * 100, 1))
            paint.Text(kColumns[i], 556, text, 26.1f, 1);
    }
    static const zvstring n1_label("N1");
    static const zvstring percent("%");
    display_draw::SetColour(paint, a380_white);
    paint.Text(270, 566, n1_label, 26.1f, 1);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(270, 549.76f, percent, 20.3f, 1);

    // 3: EGT values.
    // An EGT with no value has no box.
    for (int32 i = 0; i < 4; ++i)
    {
        const float64 scaled = float64(egt[i]) * 1.2;
        if (display_frame::AssignReadout(text, scaled - 173.15, 0, scaled))
            DrawBoxedValue(paint, kColumns[i], kEgtY, text, 1);
    }
    static const zvstring egt_label("EGT");
    static const zvstring celsius("\xB0" "C");
    display_draw::SetColour(paint, a380_white);
    paint.Text(270, 505, egt_label, 26.1f, 1);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(270, 488.76f, celsius, 20.3f, 1);

    // 4: outer engines' shades and boxed thrust.
    display_draw::SetColour(paint, a380_grey);
    paint.ArcBand(62, kThrustY, 25, 50, 0.3839f, 3.0712f);
    paint.ArcBand(480, kThrustY, 25, 50, 0.3839f, 3.0712f);
    DrawBoxedPercent(paint, 83, 615, thrust[0]);
    DrawBoxedPercent(paint, 510, 615, thrust[3]);

    // 5: inner engines, forward or reverse.
    // A reverser lever with no value sets neither form: its engine keeps only the common scale,
    // and the forward form, which needs both levers forward, is not drawn.
    const bool known2 = std::isfinite(s.ReverserLeverPosition2);
    const bool known3 = std::isfinite(s.ReverserLeverPosition3);
    const bool reverse2 = known2 && s.ReverserLeverPosition2 >= kReverseFrom;
    const bool reverse3 = known3 && s.ReverserLeverPosition3 >= kReverseFrom;
    if (known2 && known3 && !reverse2 && !reverse3)
    {
        display_draw::SetColour(paint, a380_grey);
        paint.ArcBand(180, kThrustY, 25, 50, 0.3839f, 3.0712f);
        paint.ArcBand(356, kThrustY, 25, 50, 0.3839f, 3.0712f);
        DrawBoxedPercent(paint, 206, 615, thrust[1]);
        DrawBoxedPercent(paint, 380, 615, thrust[2]);
        DrawThrustRing(paint, kColumns[1], ThrustAngle(target[1]));
        DrawThrustRing(paint, kColumns[2], ThrustAngle(target[2]));
        DrawThrustPointer(paint, kColumns[1], kThrustY, ThrustAngle(thrust[1]), 0);
        DrawThrustPointer(paint, kColumns[2], kThrustY, ThrustAngle(thrust[2]), 0);
        static const zvstring detents[] = {zvstring("A/THR"), zvstring("CLB"), zvstring("FLEX"), zvstring("TO GA")};
        static const zvstring lever_unit(" %");
        display_draw::SetColour(paint, a380_cyan);
        paint.Text(245, 700, detents[std::clamp(s.ThrottleLeverPosition, 0, 3)], 26.1f, 2);
        display_draw::SetColour(paint, a380_green);
        if (display_frame::AssignDecimals(text, float64(s.ThrottleLever) * 100, 1))
            paint.Text(327, 700, text, 26.1f, 2);
        paint.Text(327, 700, lever_unit, 23.2f, 0);
    }
    else
    {
        if (reverse2)
            DrawReverseDial(paint, kColumns[1], s.ReverserLeverPosition2, thrust[1]);
        if (reverse3)
            DrawReverseDial(paint, kColumns[2], s.ReverserLeverPosition3, thrust[2]);
    }

    // 6: common scales and the EGT limit arcs.
    display_draw::SetColour(paint, a380_white);
    for (float32 x : kColumns)
    {
        paint.ArcBand(x, kThrustY, 50, 2, 0, 3.839f);
        paint.ArcBand(x, kEgtY, 50, 2, 0.349f, zvmath::kPi32);
        for (float32 a : {zvmath::kPi32, zvmath::kPi32 / 2, 0.0f})
            paint.Line(x + 43 * std::cos(a), kEgtY + 43 * std::sin(a), x + 50 * std::cos(a), kEgtY + 50 * std::sin(a),
                       2);
    }
    display_draw::SetColour(paint, a380_deep_red);
    for (float32 x : kColumns)
        paint.ArcBand(x, kEgtY, 50, 2.6f, 0, 0.349f);

    // 7: thrust ticks every 0.95975 rad and the labels 0, 5 and 10.
    static const zvstring ten("10");
    static const zvstring five("5");
    static const zvstring zero("0");
    display_draw::SetColour(paint, a380_white);
    for (float32 x : kColumns)
    {
        for (float32 a : {3.839f, 2.879f, 1.9195f, 0.95975f, 0.0f})
            paint.Line(x + 50 * std::cos(a), kThrustY + 50 * std::sin(a), x + 43 * std::cos(a),
                       kThrustY + 43 * std::sin(a), 2);
        paint.PushTranslate(x, kThrustY);
        paint.Text(41, 0, ten, 20.3f, 0x12);
        paint.Text(-17.084f, 39.991f, five, 20.3f, 0x20);
        paint.Text(-31.427f, -30.12f, zero, 20.3f, 0);
        paint.Pop();
    }

    // 8: outer engines' rings and pointers.
    DrawThrustRing(paint, kColumns[0], ThrustAngle(target[0]));
    DrawThrustRing(paint, kColumns[3], ThrustAngle(target[3]));
    DrawThrustPointer(paint, kColumns[0], kThrustY, ThrustAngle(thrust[0]), 0);
    DrawThrustPointer(paint, kColumns[3], kThrustY, ThrustAngle(thrust[3]), 0);

    // 9: EGT marks across the rim.
    for (int32 i = 0; i < 4; ++i)
        DrawThrustPointer(paint, kColumns[i], kEgtY, EgtAngle(egt[i]), 39.5f);
}

// A value in a translucent grey frame, green, centred on x; vertical 1 centres it on y, 0 stands
// it on y.
template <typename P>
void display_a380::DrawBoxedValue(P& paint, float32 x, float32 y, const zvstring& text, int32 vertical)
{
    display_draw::TextInFrame(paint, x, y, text, 2, vertical, 2, 26.1f, a380_green, a380_translucent_grey, 1);
}

// A fraction boxed as a percentage with one decimal; no box for a fraction with no number.
template <typename P>
void display_a380::DrawBoxedPercent(P& paint, float32 x, float32 y, float32 fraction)
{
    zvstring text;
    if (display_frame::AssignDecimals(text, float64(fraction) * 100, 1))
        DrawBoxedValue(paint, x, y, text, 1);
}

// The cyan target ring on a thrust dial at the angle; none at an angle with no value.
template <typename P>
void display_a380::DrawThrustRing(P& paint, float32 x, float32 angle)
{
    if (!std::isfinite(angle))
        return;
    paint.PushTranslate(x, a380_ewd::kThrustY);
    paint.PushRotate(angle);
    display_draw::SetColour(paint, a380_cyan);
    paint.ArcBand(55, 0, 3, 2, 0, zvmath::kTwoPi32);
    paint.Pop();
    paint.Pop();
}

// A green pointer from the rim (53.5) in to the given radius at the angle; none at an angle with
// no value.
template <typename P>
void display_a380::DrawThrustPointer(P& paint, float32 x, float32 y, float32 angle, float32 inner)
{
    if (!std::isfinite(angle))
        return;
    paint.PushTranslate(x, y);
    paint.PushRotate(angle);
    display_draw::SetColour(paint, a380_green);
    paint.Line(53.5f, 0, inner, 0, 3);
    paint.Pop();
    paint.Pop();
}

// An inner engine's reverse form: "REV", shade, reverse arc with its ticks and "MAX", the ring at
// the reverser lever and the pointer at the thrust.
template <typename P>
void display_a380::DrawReverseDial(P& paint, float32 x, float32 lever, float32 thrust)
{
    using namespace a380_ewd;
    static const zvstring rev("REV");
    static const zvstring max_label("MAX");
    DrawBoxedValue(paint, x, kThrustY, rev, 0);
    display_draw::SetColour(paint, a380_grey);
    paint.ArcBand(x, kThrustY, 20, 43, 3.839f, 5.7585f);
    display_draw::SetColour(paint, a380_white);
    paint.ArcBand(x, kThrustY, 43, 2, 3.839f, 5.7585f);
    for (float32 a : {4.79875f, 5.7585f})
        paint.Line(x + 43 * std::cos(a), kThrustY + 43 * std::sin(a), x + 50 * std::cos(a),
                   kThrustY + 50 * std::sin(a), 2);
    paint.Text(x + 36, 633, max_label, 17.4f, 0x21);
    DrawThrustRing(paint, x, ReverseAngle(lever));
    DrawThrustPointer(paint, x, kThrustY, ReverseAngle(thrust), 0);
}

template <typename P>
void display_a380::DrawChecklists(P& paint)
{
    static const zvstring title("CHECKLISTS");
    static const zvstring items[] = {zvstring("BEFORE START"),  zvstring("AFTER START"), zvstring("BEFORE TAKEOFF"),
                                     zvstring("AFTER TAKEOFF"), zvstring("APPROACH"),    zvstring("LANDING"),
                                     zvstring("AFTER LANDING"), zvstring("PARKING"),     zvstring("SECURING AIRCRAFT")};
    display_draw::SetColour(paint, a380_translucent_grey);
    paint.Line(10, 460, 546, 460, 4);
    display_draw::TextUnderlinedColour(paint, 22, 407, title, 26.1f, 2, a380_white, 0);
    for (int32 i = 0; i < 9; ++i)
    {
        display_draw::SetColour(paint, i < 3 ? a380_white : a380_cyan);
        paint.Text(57, 370 - 28 * float32(i), items[i], 26.1f, 0);
    }
    // The frame of the fourth title, "AFTER TAKEOFF".
    display_draw::RectFrameColour(paint, 22, 286, 504, 26, 2, a380_cyan);
}
