#pragma once
// The lower part of the primary flight display: the heading scale with selected heading, track
// and landing-system course, the deviation scales, the lower panel's separators, the slat and flap
// indicator with the speed brake, and the landing-system data. Included at the end of
// display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>

namespace a380_pfd_lower
{
inline constexpr float32 kPerDegree = 4.7173333f;
inline constexpr float32 kStep = 23.586666f;

// An angle (radians counter-clockwise from east) in degrees, raised by 360 when negative.
inline float32 Degrees(float32 radians)
{
    const float32 d = a380_pfd::WithinTurns(a380_pfd::Finite(radians) * a380_pfd::kDegreesPerRadian);
    return d < 0 ? d + 360 : d;
}
// A difference of degrees brought into -180..180.
inline float32 Difference(float32 a, float32 b)
{
    float32 d = a - b;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}
// The compass heading of screen 0, which may lie between 360 and 450.
inline float32 CompassHeading(float32 heading)
{
    const float32 h = a380_pfd::WithinTurns((7.853982f - a380_pfd::Finite(heading)) * a380_pfd::kDegreesPerRadian);
    return h < 0 ? h + 360 : h;
}
}  // namespace a380_pfd_lower

template <typename P>
void display_a380::DrawPFDHeadingScale(P& paint)
{
    using namespace a380_pfd_lower;
    const display_a380_state& s = state;
    const float32 heading = CompassHeading(s.Heading);  // H
    // With no heading the card and everything placed against it are left out.
    const bool known = std::isfinite(s.Heading);

    // 1, 2: background and frame.
    paint.PushTranslate(122, 214);
    paint.SetGradientLine(0, 0, 244, 38, FadeStyleWhite);
    display_draw::SetColour(paint, a380_grey);
    paint.FillRect(0, 0, 244, 38);
    paint.Pop();
    paint.PushTranslate(122, 252);
    display_draw::SetColour(paint, a380_white);
    paint.Line(0, 0, 244, 0, 2);
    paint.Line(0, 0, 0, -42, 2);
    paint.Line(244, 0, 244, -42, 2);

    // 3: thirteen 5-degree steps, labels every 10 degrees, large every 30.
    const int32 base = 5 * display_frame::ToInt(heading * 0.2f);  // B
    const float32 first_x = -19.52f - (heading - float32(base)) * kPerDegree;
    zvstring label;
    for (int32 i = 0; known && i < 13; ++i)
    {
        const int32 e = base - 30 + 5 * i;
        const int32 w = e > 360 ? e - 360 : (e < 0 ? e + 360 : e);
        const float32 x = first_x + kStep * float32(i);
        if (e % 10 == 0)
        {
            zvstring::AssignInt64(label, w == 360 ? 0 : w / 10, 0, 10);
            paint.TextStyled(x, -14, label, e % 30 == 0 ? 29.0f : 23.2f, 0x21, FadeStyleWhite);
            paint.LineStyled(x, -12, x, 0, 2, FadeStyleWhite);
        }
        paint.LineStyled(x, -4, x, 0, 2, FadeStyleWhite);
    }
    paint.Pop();

    // 4: reference at the scale centre; 5 to 7 in its frame.
    paint.PushTranslate(244, 252);
    display_draw::SetColour(paint, a380_yellow);
    paint.Line(0, 24, 0, -12, 3);

    // 5: selected heading.
    float32 selected =
        a380_pfd::WithinTurns((a380_pfd::Finite(s.SelectedHeading) - 1.5707964f) * -a380_pfd::kDegreesPerRadian);
    if (selected < 0)
        selected += 360;
    const float32 d = Difference(selected, heading);
    display_draw::SetColour(paint, a380_cyan);
    const bool has_selected = known && std::isfinite(s.SelectedHeading);
    if (has_selected && std::fabs(d) > 25)
    {
        float32 g = heading + d;
        if (g < 0)
            g += 360;
        else if (g >= 360)
            g -= 360;
        else
            g += 0.5f;
        zvstring text;
        if (display_frame::Showable((s.SelectedHeading - 1.5707964f) * -a380_pfd::kDegreesPerRadian))
            zvstring::AssignInt64(text, display_frame::ToInt(g), 3, 10);
        if (d >= 0)
            paint.Text(122, 0, text, 26.1f, 2);
        else
            paint.Text(-122, 0, text, 26.1f, 0);
    }
    else if (has_selected)
    {
        paint.PushTranslate(d * kPerDegree, 0);
        display_draw::Triangle(paint, 0, 0, 12, 20.784609f, -12, 20.784609f, 3);
        paint.Pop();
    }

    // 6: track.
    const float32 m = Difference(Degrees(s.Track), Degrees(s.Heading));
    if (known && std::isfinite(s.Track) && std::fabs(m) <= 25)
    {
        paint.PushTranslate(m * -kPerDegree, 0);
        display_draw::DiamondColour(paint, 0, -10, 10, 14, 3, a380_green);
        paint.Pop();
    }

    // 7: landing-system course.
    if (s.LSSwitch && known && std::isfinite(s.ILS1Course))
    {
        const float32 course = zvmath::WrapFloat(1.5707964f - s.ILS1Course, 0, zvmath::kTwoPi32);
        const float32 v = Difference(Degrees(s.ILS1Course), Degrees(s.Heading));
        if (std::fabs(v) > 25)
        {
            zvstring text;
            if (display_frame::Showable((1.5707964f - s.ILS1Course) * a380_pfd::kDegreesPerRadian))
                display_frame::AssignReadout(text, std::trunc(float64(course * a380_pfd::kDegreesPerRadian)), 3);
            if (v > 0)
                display_draw::TextOnBox(paint, -142, -27, text, 4, 1, 26.1f, a380_magenta, a380_black, 0);
            else
                display_draw::TextOnBox(paint, 142, -27, text, 4, 1, 26.1f, a380_magenta, a380_black, 2);
        }
        else
        {
            paint.PushTranslate(v * -kPerDegree, -26.6f);
            display_draw::SetColour(paint, a380_magenta);
            paint.Line(-8, -4.8f, 8, -4.8f, 4);
            paint.Line(0, -12, 0, 12, 4);
            paint.Pop();
        }
    }
    paint.Pop();
}

template <typename P>
void display_a380::DrawPFDDeviationScales(P& paint)
{
    const display_a380_state& s = state;
    if (!s.LSSwitch)
        return;
    display_draw::SetColour(paint, a380_translucent_white);
    for (float32 x : {143.0f, 193.0f, 293.0f, 343.0f})
        paint.Circle(x, 302, 5, 2);
    for (float32 y : {375.0f, 425.0f, 525.0f, 575.0f})
        paint.Circle(381, y, 5, 2);
    display_draw::SetColour(paint, a380_yellow);
    paint.Line(366, 475, 396, 475, 3);
    paint.Line(243, 282, 243, 322, 3);
    if (s.ILS1GlideSlopeSignalStrength == 0)
        return;
    // Clipped so that a full deviation cuts the diamond at the scale's end; a deviation with no
    // value has no diamond.
    if (std::isfinite(s.ILS1LocalizerDeviation))
    {
        paint.PushClipRect(113, 282, 260, 40);
        const float32 x = a380_pfd::Clamp(s.ILS1LocalizerDeviation * -100, -130, 130);
        display_draw::DiamondColour(paint, 243 + x, 302, 20, 30, 3, a380_magenta);
        paint.Pop();
    }
    if (std::isfinite(s.ILS1GlideSlopeDeviation))
    {
        paint.PushClipRect(351, 355, 60, 240);
        const float32 y = a380_pfd::Clamp(s.ILS1GlideSlopeDeviation * -100, -120, 120);
        display_draw::DiamondColour(paint, 381, 475 + y, 30, 20, 3, a380_magenta);
        paint.Pop();
    }
}

template <typename P>
void display_a380::DrawPFDSeparators(P& paint)
{
    display_draw::SetColour(paint, a380_grey);
    paint.Line(25, 200, 537, 200, 3);
    paint.Line(240, 23, 240, 200, 3);
}

template <typename P>
void display_a380::DrawPFDSlatsFlaps(P& paint)
{
    const display_a380_state& s = state;
    // 1: wing section; grey set here rather than taken over from the separators.
    display_draw::SetColour(paint, a380_grey);
    paint.Line(66, 82, 66, 73, 2);
    paint.Line(66, 73, 121, 73, 2);
    paint.Line(121, 73, 121, 82, 2);
    paint.Line(66, 82, 84.15f, 87, 2);
    paint.Line(121, 82, 102.85f, 87, 2);
    paint.Line(84.15f, 87, 102.85f, 87, 2);

    // 2: detent marks of the last four entries of each detent table.
    static constexpr float32 kSlatDetents[] = {1, 0.5f, 0.5f, 0.5f};
    static constexpr float32 kFlapDetents[] = {1, 0.75f, 0.5f, 0.25f};
    display_draw::SetColour(paint, a380_white);
    for (float32 d : kSlatDetents)
        paint.ArcBand(61.5f - 32 * d, 77.25f - 6 * d, 2.25f, 2, 0, zvmath::kTwoPi32);
    for (float32 f : kFlapDetents)
    {
        paint.PushTranslate(123 + 95 * f, 82 - 42 * f);
        paint.FillTriangle(0, 0, 0, -9, 14.25f, -9);
        paint.Pop();
    }

    // 3: configuration text, framed while the flaps move.
    const int32 lever = s.FlapLeverPosition;
    const float32 flaps = a380_pfd::Finite(s.FlapPosition);
    // A flap position with no value frames nothing and has no pointer; a lever with no value has
    // no configuration to write and none to compare the flaps with.
    const bool valued = lever != display_frame::kNoInteger;
    const bool moving = valued && std::isfinite(s.FlapPosition) && flaps != float32(lever) * 0.25f;
    if (lever > 0 || moving)
    {
        static const zvstring slat_label("S");
        static const zvstring flap_label("F");
        static const zvstring one_f("1+F");
        static const zvstring full("FULL");
        paint.Text(27, 90, slat_label, 26.1f, 0x11);
        paint.Text(163, 90, flap_label, 26.1f, 0x11);
        if (moving)
        {
            paint.PushTranslate(66, 69);
            display_draw::RectFrameColour(paint, 0, 0, 55, -28.1f, 2, a380_cyan);
            paint.Pop();
        }
        display_draw::SetColour(paint, a380_green);
        if (lever == 1 && !s.FlapPositionOne)
            paint.Text(93, 43, one_f, 26.1f, 1);
        else if (lever < 4)
        {
            zvstring number;
            zvstring::AssignInt64(number, lever, 0, 10);
            paint.Text(93, 43, number, 26.1f, 1);
        }
        else
            paint.Text(93, 43, full, 26.1f, 1);
    }

    // 4: slat pointer, at the middle detent between a quarter and three quarters.
    const float32 slats = a380_pfd::Finite(s.SlatPosition);
    float32 b = 2 * slats - 1;
    if (slats < 0.25f)
        b = 2 * slats;
    else if (slats < 0.75f)
        b = 0.5f;
    else if (slats > 1)
        b = 1;
    display_draw::SetColour(paint, a380_green);
    if (std::isfinite(s.SlatPosition))
    {
        paint.Line(66, 73, 66 - 32 * b, 73 - 6 * b, 2);
        paint.PushTranslate(66 - 32 * b, 73 - 6 * b);
        paint.Line(0, 0, 0, 9, 2);
        paint.ArcBand(-4.5f, 4.5f, 4.5f, 2, 0, zvmath::kTwoPi32);
        paint.Pop();
    }

    // 5: flap pointer.
    if (std::isfinite(s.FlapPosition))
    {
        paint.Line(121, 82, 121 + 95 * flaps, 82 - 42 * flaps, 2);
        paint.PushTranslate(121 + 95 * flaps, 82 - 42 * flaps);
        display_draw::Triangle(paint, 0, 0, 0, -9, 16.25f, -9, 2);
        paint.Pop();
    }

    // 6: speed brake marks and needle.
    paint.PushTranslate(93.5f, 87);
    display_draw::SetColour(paint, a380_white);
    for (float32 angle : {0.5f, 1.0f})
    {
        paint.PushRotate(angle);
        paint.Line(27.5f, 0, 22.5f, 0, 2);
        paint.Pop();
    }
    display_draw::SetColour(paint, a380_green);
    if (std::isfinite(s.SpeedBrakePosition))
    {
        paint.PushRotate(s.SpeedBrakePosition);
        paint.Line(0, 0, 27.5f, 0, 2);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_a380::DrawPFDLandingSystemInfo(P& paint)
{
    const display_a380_state& s = state;
    if (!s.LSSwitch)
        return;
    display_draw::SetColour(paint, a380_magenta);
    if (!s.ILS1Identifier.IsEmpty())
        paint.Text(20, 270, s.ILS1Identifier, 26.1f, 0);
    // No frequency without a value; a distance without one shows the dashes of no distance.
    zvstring text;
    if (display_frame::AssignDecimals(text, float64(s.ILS1Frequency) * 1e-6, 2))
        paint.Text(20, 240, text, 26.1f, 0);
    const float32 distance = s.ILS1Distance;
    if (!(distance >= 0.1f && display_frame::AssignDecimals(text, float64(distance) * 5.3996e-4, 1)))
        text = zvstring_literal("--");
    paint.Text(50, 210, text, 26.1f, 2);
    static const zvstring nautical_miles(" NM");
    paint.Text(50, 210, nautical_miles, 26.1f, 0);
}
