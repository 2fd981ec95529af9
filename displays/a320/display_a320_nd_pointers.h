#pragma once
// Navigation display: the bearing pointers of the VOR and ADF receivers, the landing-system
// course pointer on the compass, and the deviation scales of ROSE ILS and ROSE VOR. Included at
// the end of display_a320_nd.h; all draw around the compass centre.
#include "displays/a320/display_a320_nd.h"

namespace display_a320_nd
{
// Distance of the arrowheads from the compass ring, and the length of the double-lined part of
// pointer 2.
inline constexpr float32 kPointerHeadInset = 23.94048f;
inline constexpr float32 kPointer2Length = 53.48864f;

template <typename P>
void drawer<P>::DrawBearingPointers()
{
    if (g.Plan())
        return;
    // Inner end of the shafts and arrowhead length.
    const float32 u = g.Arc() ? 0.75f * g.radius : 0.5f * g.radius;
    const float32 v_len = g.Arc() ? 0.052f * g.radius : 19.4112f;
    DrawPointer1(u, v_len);
    DrawPointer2(u, v_len);
}

template <typename P>
void drawer<P>::DrawPointer1(float32 u, float32 v_len)
{
    const bool vor = s.ADFVOR1Switch > 0.5f && s.NAV1LocalizerSignalStrength > 0.5f;
    const bool adf = s.ADFVOR1Switch < -0.5f && s.ADF1SignalStrength > 0.001f;
    if (!vor && !adf)
        return;
    const float32 V = g.radius;
    const float32 c = kPointerHeadInset;
    const float32 a = v_len * 0.57735026f;
    // The station lies toward -y; a bearing or heading with no value has no pointer.
    const float32 turn = (vor ? s.NAV1Radial : s.ADF1Bearing) - s.Heading;
    if (!std::isfinite(turn))
        return;
    paint.PushRotate(turn);
    if (vor)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Line(0, -u, 0, v_len - V + c, 3);
        paint.Line(0, V - v_len - c, 0, u, 3);
        paint.Line(0, c - V, 0, -V, 3);
        paint.Line(0, V, 0, V - c, 3);
        display_draw::Triangle(paint, 0, c - V, a, v_len + c - V, -a, v_len + c - V, 3);
        display_draw::Triangle(paint, 0, V - c - v_len, a, V - c, -a, V - c, 3);
    }
    else
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(0, -V, 0, -u, 3);
        paint.Line(0, u, 0, V, 3);
        paint.Line(0, c - V, a, v_len + c - V, 3);
        paint.Line(0, c - V, -a, v_len + c - V, 3);
        paint.Line(0, V - c - v_len, a, V - c, 3);
        paint.Line(0, V - c - v_len, -a, V - c, 3);
    }
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawPointer2(float32 u, float32 v_len)
{
    const bool vor = s.ADFVOR2Switch > 0.5f && s.NAV2LocalizerSignalStrength > 0.5f;
    const bool adf = s.ADFVOR2Switch < -0.5f && s.ADF2SignalStrength > 0.001f;
    if (!vor && !adf)
        return;
    const float32 V = g.radius;
    const float32 L = kPointer2Length;
    const float32 a = v_len * 0.57735026f;
    const float32 turn = (vor ? s.NAV2Radial : s.ADF2Bearing) - s.Heading;
    if (!std::isfinite(turn))
        return;
    paint.PushRotate(turn);
    if (vor)
    {
        display_draw::SetColour(paint, a320_white);
        paint.Line(0, L - V, 0, -V, 3);
        paint.Line(0, V, 0, V - L, 3);
        const float32 head[14] = {a / 2, -u, a / 2, v_len + L - V, a, v_len + L - V, 0, L - V,
                                  -a, v_len + L - V, -a / 2, v_len + L - V, -a / 2, -u};
        paint.Polyline(head, 7, 3);
        const float32 tail[8] = {a / 2, u, a / 2, V - L, -a / 2, V - L, -a / 2, u};
        paint.Polyline(tail, 4, 3);
    }
    else
    {
        display_draw::SetColour(paint, a320_green);
        const float32 notch = V - L - 0.3f * v_len;
        paint.Line(0, L - V, 0, -V, 3);
        paint.Line(0, V, 0, notch, 3);
        const float32 head[10] = {a, -u, a, v_len + L - V, 0, L - V, -a, v_len + L - V, -a, -u};
        paint.Polyline(head, 5, 3);
        const float32 tail[10] = {a, u, a, V - L, 0, notch, -a, V - L, -a, u};
        paint.Polyline(tail, 5, 3);
    }
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawCoursePointer()
{
    if (!(g.mode == kRoseNav || g.Arc()) || heading_lost)
        return;
    const receiver r = SelectedReceiver(display);
    if (!r.course_set || !std::isfinite(r.course - s.Heading))
        return;
    paint.PushRotate(r.course - s.Heading);
    paint.PushTranslate(0, g.radius);
    // A near-black outline under the magenta pointer keeps it readable over the compass marks.
    const float32 discs[8] = {0, 0, 0, 38, -7, 12, 7, 12};
    zvpaint_style& ends = display.FlagTextStyle;
    for (const bool outline : {true, false})
    {
        const float32* colour = outline ? a320_background : a320_magenta;
        const float32 width = outline ? 5.0f : 3.0f;
        display_draw::SetColour(paint, colour);
        paint.Line(-7, 12, 7, 12, width);
        paint.Line(0, 0, 0, 38, width);
        ends.SetColor(colour[0], colour[1], colour[2], colour[3]);
        for (int32 i = 0; i < 4; ++i)
            paint.FillCircle(discs[2 * i], discs[2 * i + 1], outline ? 2.5f : 1.5f, ends);
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawCourseArrow(const float32* colour)
{
    const float32 V = g.radius;
    display_draw::SetColour(paint, colour);
    paint.Line(0, 215.68f, 0, 64.704f, 4);
    paint.Line(-21.568f, -0.5f * V - 4, 21.568f, -0.5f * V - 4, 4);
    paint.Line(0, -215.68f, 0, -64.704f, 4);
}

template <typename P>
void drawer<P>::DrawDeviationScales()
{
    if (g.mode != kRoseIls && g.mode != kRoseVor)
        return;
    const receiver r = SelectedReceiver(display);
    const float32 full = 0.5f * g.radius * 1.17f;  // s, the full-scale deviation
    const float32 rotation =
        r.course_set && !heading_lost ? zvmath::kPi32 + r.course - s.Heading : zvmath::kPi32;
    // A course with no value: no scale to turn.
    if (!std::isfinite(rotation))
        return;
    // The deviation bar's offset, kept to full scale; a deviation with no value (not finite) has no
    // bar.
    const bool deviation_known = std::isfinite(r.localizer_deviation);
    const float32 clamped_shift =
        deviation_known ? float32(std::clamp(float64(full * r.localizer_deviation), -float64(full), float64(full)))
                        : 0.0f;

    paint.PushRotate(rotation);
    display_draw::SetColour(paint, a320_white);
    for (const float32 x : {full, 0.5f * full, -full, -0.5f * full})
        paint.Circle(x, 0, 4.5f, 2);
    if (g.mode == kRoseVor)
    {
        if (r.course_set)
            DrawCourseArrow(a320_cyan);
        if (r.course_set && deviation_known)
        {
            paint.PushTranslate(clamped_shift, 0);
            paint.Line(0, -64.704f, 0, 64.704f, 4);
            if (r.to_from > 0)
            {
                paint.Line(0, -64.704f, 12, -52.704f, 4);
                paint.Line(0, -64.704f, -12, -52.704f, 4);
            }
            else if (r.to_from < 0)
            {
                paint.Line(0, 64.704f, 12, 52.704f, 4);
                paint.Line(0, 64.704f, -12, 52.704f, 4);
            }
            paint.Pop();
        }
        paint.Pop();
        return;
    }
    if (r.course_set)
        DrawCourseArrow(a320_magenta);
    paint.Pop();

    // The glide-slope scale stays upright at the right of the compass.
    paint.PushTranslate(305, 0);
    display_draw::SetColour(paint, a320_white);
    for (const float32 y : {-160.0f, -80.0f, 80.0f, 160.0f})
        paint.Circle(0, y, 4.5f, 2);
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(-18, 0, 23, 0, 6);
    paint.Pop();

    if (r.course_set && r.localizer_signal > 0 && deviation_known)
    {
        paint.PushRotate(rotation);
        paint.PushTranslate(clamped_shift, 0);
        display_draw::SetColour(paint, a320_magenta);
        paint.Line(0, -64.704f, 0, 64.704f, 4);
        paint.Pop();
        paint.Pop();
    }
    if (r.glide_slope_signal > 0 && std::isfinite(r.glide_slope_deviation))
    {
        const float32 y = r.glide_slope_deviation * -160;
        if (y > -160 && y < 160)
            display_draw::DiamondColour(paint, 305, y, 22, 32, 2, a320_magenta);
        else
        {
            // Past full scale: half a diamond at the end of the scale.
            const float32 end = y > 0 ? 160.0f : -160.0f;
            const float32 tip = y > 0 ? 176.0f : -176.0f;
            const float32 half[6] = {294, end, 305, tip, 316, end};
            display_draw::SetColour(paint, a320_magenta);
            paint.Polyline(half, 3, 2);
        }
    }
}
}  // namespace display_a320_nd
