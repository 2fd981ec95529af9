#pragma once
// The navigation display's arc: the compass card on the outer arc, the bearing pointers, the
// course deviation indicator, the heading box, the selected-heading marker with its line and the
// track mark. Drawn around the arc centre. Included by display_q400.h after the class.
#include "foundation/zvmath.h"

#include <cmath>

namespace q400_nd
{
inline constexpr float32 kDegreesPerRadian = 57.3f;
inline constexpr float32 kRadiansPerDegree = 0.01745f;

// The compass label of D degrees, when D is a multiple of 30: a letter at the cardinal points,
// D / 10 otherwise, nothing at other multiples of 90.
inline void AssignCardLabel(zvstring& text, int32 d)
{
    static const zvstring n("N"), e("E"), s("S"), w("W");
    if (d == 0 || d == 360)
        text = n;
    else if (d == 90)
        text = e;
    else if (d == 180)
        text = s;
    else if (d == 270)
        text = w;
    else if (d % 90 == 0)
        text.SetLength(0);
    else
        zvstring::AssignInt64(text, d / 10, 0, 10);
}

template <typename P>
void DrawCompassCard(P& paint, float32 heading)
{
    const float32 r = kArc.radius;
    // A heading of many turns is reduced to less than one before its marks are counted.
    float32 h = 90 - kDegreesPerRadian * heading;
    if (std::fabs(h) > 720)
        h = std::fmod(h, 360.0f);
    paint.PushClipRect(-272.2361f, 0, 544.4722f, 2 * r);
    display_draw::SetColour(paint, q400_white);
    const int32 nearest = display_frame::ToInt(std::round(float64(h)));
    int32 e = (display_frame::ToInt(float64(nearest) * 0.2) - 10) * 5;
    zvstring label;
    for (int32 i = 0; i < 22; ++i, e += 5)
    {
        paint.PushRotate((h - float32(e)) * kRadiansPerDegree);
        paint.PushTranslate(0, r);
        const int32 d = e > 360 ? e - 360 : (e < 0 ? e + 360 : e);
        if (d % 30 == 0)
        {
            AssignCardLabel(label, d);
            if (!label.IsEmpty())
                paint.Text(0, 0.05f * r, label, 29, 1);
        }
        paint.Line(0, d % 10 == 0 ? 0.05f * r : 0.025f * r, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

// Pointer shapes in the pointer's frame, the station toward +y.
template <typename P>
void DrawSinglePointer(P& paint)
{
    const float32 r = kArc.radius;
    display_draw::SetColour(paint, q400_white);
    paint.Line(0, 335, 0, r, 2);
    paint.Circle(0, 320, 15, 2);
    paint.Line(0, -335, 0, -r, 2);
}

template <typename P>
void DrawDoublePointer(P& paint)
{
    const float32 f = 0.04f * kArc.radius;
    display_draw::SetColour(paint, q400_green);
    const float32 head[8] = {0, 340, f, 340 + f, 0, 340 + 2 * f, -f, 340 + f};
    paint.Polygon(head, 4, 2);
    paint.Line(-f, 340 + f, -f, 340 + f - 50, 2);
    paint.Line(f, 340 + f, f, 340 + f - 50, 2);
    paint.Line(0, 340 + 2 * f, 0, 340 + 2 * f + 10, 2);
    const float32 tail[10] = {-f, -335, -f, -335 - 40, 0, -335 + f - 40, f, -335 - 40, f, -335};
    paint.Polyline(tail, 5, 2);
}

template <typename P>
void DrawBearingPointers(display_q400& d, P& paint, const sources& src)
{
    const state& s = d.state;
    const float32 base = zvmath::kPi32 - s.Heading;
    // Without a signal the ADF pointer lies across the card, pointing right.
    const float32 adf[2] = {s.ADF1SignalStrength > kSignal ? s.ADF1Bearing : s.Heading + zvmath::kPi32 / 2,
                            s.ADF2SignalStrength > kSignal ? s.ADF2Bearing : s.Heading + zvmath::kPi32 / 2};
    const float32 radial[2] = {s.NAV1Radial, s.NAV2Radial};
    // The ADF pointers first, then the VOR pointers; side 1 single, side 2 double.
    for (const int32 source : {2, 1})
        for (int32 i = 0; i < 2; ++i)
        {
            const float32 angle = base + (source == 2 ? adf[i] : radial[i]);
            if (src.bearing[i] != source || (source == 1 && !src.vor_valid[i]) || !std::isfinite(angle))
                continue;
            paint.PushRotate(angle);
            if (i == 0)
                DrawSinglePointer(paint);
            else
                DrawDoublePointer(paint);
            paint.Pop();
        }
}

template <typename P>
void DrawCourseDeviation(display_q400& d, P& paint, const course_source& c)
{
    const float32 r = kArc.radius;
    const float32 g = 0.3f * r;
    const float32 n = 1.2f * g;
    const float32 h = 0.22f * r;
    const float32 j = 0.9f * r;
    const float32 k = j - h;
    if (!std::isfinite(c.course - d.state.Heading))
        return;
    paint.PushRotate(c.course - d.state.Heading);
    display_draw::SetColour(paint, q400_white);
    for (const float32 x : {g, g / 2, -g, -g / 2})
        paint.Circle(x, 0, 6, 2);
    display_draw::SetColour(paint, c.colour);
    paint.Line(0, r, 0, j, 2);
    paint.Line(0, -r, 0, 7.7f - j, 2);
    const float32 head[12] = {0, j, 10, j - 7.7f, 10, j - k, 0, j + 15.4f - k, -10, j - k, -10, j - 7.7f};
    paint.Polygon(head, 6, 2);
    const float32 tail[12] = {0, -h, 10, -h - 7.7f, 10, -h - k, 0, -h + 7.7f - k, -10, -h - k, -10, -h - 7.7f};
    paint.Polygon(tail, 6, 2);
    if (c.deviation_valid)
    {
        const float32 l = h - 2;
        if (c.to_from > 0.0001f)
            display_draw::TriangleColour(paint, -13.8564f, l - 24, 13.8564f, l - 24, 0, l, 2, c.colour);
        else if (c.to_from < -0.0001f)
            display_draw::TriangleColour(paint, 13.8564f, 24 - l, -13.8564f, 24 - l, 0, -l, 2, c.colour);
        // A deviation beyond the scale stops at 1.2 dots; a NaN one stays centred.
        const float32 x = std::isnan(c.deviation) ? 0 : float32(zvmath::ClampNaNToLow(-g * c.deviation, -n, n));
        const float32 bar[12] = {x, h + 15.4f, x + 10, h, x + 10, -h - 7.7f, x, -h, x - 10, -h - 7.7f, x - 10, h};
        display_draw::SetColour(paint, c.colour);
        paint.Polygon(bar, 6, 2);
    }
    else
    {
        display_draw::SetColour(paint, q400_red);
        paint.Line(-g, 12, g, -12, 2);
        paint.Line(-g, -12, g, 12, 2);
    }
    paint.Pop();
}

template <typename P>
void DrawHeadingBox(display_q400& d, P& paint)
{
    zvstring digits;
    if (std::isfinite(d.state.Heading))
        AssignDegrees(digits, d.state.Heading, false);
    paint.PushTranslate(0, kArc.radius);
    display_draw::SetColour(paint, q400_background);
    paint.FillRect(-28, 20, 56, 29);
    paint.FillTriangle(0, 0, 10, 20, -10, 20);
    display_draw::SetColour(paint, q400_white);
    paint.Line(0, 0, 10, 20, 2);
    paint.Line(-10, 20, 0, 0, 2);
    paint.Line(-28, 20, -10, 20, 2);
    paint.Line(28, 20, 10, 20, 2);
    paint.Line(-28, 20, -28, 49, 2);
    paint.Line(28, 20, 28, 49, 2);
    paint.Line(-28, 49, 28, 49, 2);
    paint.Text(0, 20, digits, 29, 1);
    paint.Pop();
}

template <typename P>
void DrawSelectedHeading(display_q400& d, P& paint)
{
    const state& s = d.state;
    const float32 r = kArc.radius;
    const float32 m = 0.02f * r;
    const float32 t = 1.7320508f * m;
    if (!std::isfinite(s.SelectedHeading - s.Heading))
        return;
    paint.PushRotate(s.SelectedHeading - s.Heading);
    paint.PushTranslate(0, r);
    display_draw::SetColour(paint, q400_cyan_d);
    paint.FillRect(m, 0, 2 * m, t);
    paint.FillRect(-3 * m, 0, 2 * m, t);
    paint.FillTriangle(0, 0, m, 0, m, t);
    paint.FillTriangle(0, 0, -m, t, -m, 0);
    paint.Pop();
    if (SelectedHeadingShown(s))
    {
        // From the aircraft up to the marker.
        paint.PushRotate(zvmath::kPi32 / 2);
        display_draw::DashedLineHorizontal(paint, 0, 0, r, 10, 10, 2, q400_cyan_d);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void DrawTrackMark(display_q400& d, P& paint)
{
    const float32 r = kArc.radius;
    if (!std::isfinite(d.state.MagneticTrack - d.state.Heading))
        return;
    paint.PushRotate(d.state.MagneticTrack - d.state.Heading);
    display_draw::SetColour(paint, q400_pink_b);
    paint.FillTriangle(0, r, 0.02f * r, 1.045f * r, -0.02f * r, 1.045f * r);
    paint.Pop();
}

template <typename P>
void DrawCompass(display_q400& d, P& paint, const sources& src)
{
    const float32 r = kArc.radius;
    const float32 pi = zvmath::kPi32;
    paint.PushTranslate(kArc.x, kArc.y);
    display_draw::SetColour(paint, q400_white_c);
    paint.ArcBand(0, 0, r, 2, pi / 4, pi / 2);
    paint.ArcBand(0, 0, r, 2, pi / 2, 3 * pi / 4);
    paint.ArcBand(0, 0, 200, 2, 0, pi / 2);
    paint.ArcBand(0, 0, 200, 2, pi / 2, pi);
    // Without a finite heading the card, the pointers and the marks on it are not drawn, nor
    // the heading's digits.
    if (std::isfinite(d.state.Heading))
        DrawCompassCard(paint, d.state.Heading);
    DrawBearingPointers(d, paint, src);
    if (src.course.nav)
        DrawCourseDeviation(d, paint, src.course);
    DrawHeadingBox(d, paint);
    DrawSelectedHeading(d, paint);
    DrawTrackMark(d, paint);
    paint.Pop();
}
}  // namespace q400_nd
