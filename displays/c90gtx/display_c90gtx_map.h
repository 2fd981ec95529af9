#pragma once
// The heading arc over the moving map (the multifunction display and primary flight display
// screen 4) and the wind indicator (both screens). Included at the end of display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

namespace c90gtx_map
{
inline constexpr float32 kArcRadius = 283;
// 283 / 1852: the outer arc, 283 canvas units, is the range in nautical miles.
inline constexpr float32 kScalePerNauticalMile = 0.15280777f;
inline constexpr int32 kRangeCount = 5;
inline constexpr float32 kRanges[kRangeCount] = {10, 25, 50, 100, 200};
inline constexpr float32 kSymbolSizes[kRangeCount] = {30, 27, 24, 21, 18};
// Inner edge of the needles' shafts: the half-range ring.
inline constexpr float32 kHalfRadius = 141.5f;

// The range index of the selection, truncated toward zero and kept within the tables: a
// selection below 0 or that is no number shows the shortest range, one above 4 the longest.
inline int32 RangeIndex(float32 selection)
{
    const int32 i = display_frame::ToInt(selection);
    return i < 0 ? 0 : (i >= kRangeCount ? kRangeCount - 1 : i);
}
}  // namespace c90gtx_map

template <typename P>
void display_c90gtx::DrawMapArc(P& paint)
{
    using namespace c90gtx_map;
    const display_c90gtx_state& s = state;
    const float32 heading = c90gtx::Sane(s.Heading, c90gtx::kAngleLimit);
    const float32 pi = zvmath::kPi32;
    const float32 two_pi = zvmath::kTwoPi32;
    const int32 i = RangeIndex(s.NAVRangeSelect);
    const float32 range = kRanges[i];

    paint.PushClipRect(0, 50, 732, 870);
    paint.PushTranslate(366, 216);

    // The map turned to the heading plus the declination, always with the route; not turned to
    // a heading or declination without a value.
    paint.Push();
    moving_map.SetHeading(float64(c90gtx::Sane(s.Declination, c90gtx::kAngleLimit) + heading));
    moving_map.SetRadius(kArcRadius);
    moving_map.SetScale(float64(kScalePerNauticalMile / range));
    moving_map.SetSymbolSize(30);
    moving_map.SetSymbolSize(kSymbolSizes[i]);
    if (moving_map.navigation && c90gtx::Known({heading, s.Declination}))
    {
        if (s.NDBSwitch > 0)
            moving_map.DrawNDBs(paint);
        if (s.VORSwitch > 0)
            moving_map.DrawVORs(paint);
        if (s.ARPTSwitch > 0)
            moving_map.DrawAirports(paint);
        if (s.WPTSwitch > 0)
            moving_map.DrawWaypoints(paint);
        moving_map.DrawRoute(paint);
    }
    paint.Pop();

    // The arc, 65 degrees either side of straight up, and its marks: north up whatever the
    // declination.
    display_draw::SetColour(paint, c90gtx_white);
    paint.ArcBand(0, 0, kArcRadius, 2, 0.4365464f, 2.7050464f);
    const float32 h = c90gtx::CompassDegrees(heading);
    if (std::isfinite(heading))
    {
        const int32 l0 = display_frame::ToInt(h * 0.2f) * 5;
        for (int32 l = l0 - 60; l <= l0 + 65; l += 5)
        {
            paint.PushRotate((h - float32(l)) * c90gtx::kRadiansPerDegree);
            paint.PushTranslate(0, kArcRadius);
            if (l % 30 == 0)
                paint.Text(0, 10, c90gtx_hsi::CompassLabel(l), 23.2f, 1);
            paint.Line(0, l % 10 == 0 ? 10.0f : 5.0f, 0, 0, 2);
            paint.Pop();
            paint.Pop();
        }
    }

    // Heading box on the arc: a white frame of 2 on three sides, open at its notch.
    paint.PushTranslate(0, kArcRadius);
    static const zvstring widest("360");
    float32 w = 0, text_height = 0;
    paint.TextSize(widest, 29, w, text_height);
    const float32 box_width = w + 8;
    const float32 box_height = text_height - 5;
    paint.Line(0, 0, 8.49f, 14.705111f, 2);
    paint.Line(0, 0, -8.49f, 14.705111f, 2);
    paint.FillRect(-box_width / 2, 14.705111f, box_width, box_height);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(2 - box_width / 2, 16.705111f, box_width - 4, box_height);
    zvstring readout;
    display_draw::SetColour(paint, c90gtx_green);
    if (c90gtx_hsi::CompassText(readout, s.Heading))
        paint.Text(0, 14.705111f, readout, 29, 1);
    paint.Pop();

    // ADF needle.
    display_draw::SetColour(paint, c90gtx_magenta);
    if (c90gtx::Known({heading, s.ADF1Bearing}))
    {
        paint.PushRotate(pi - heading + c90gtx::Sane(s.ADF1Bearing, c90gtx::kAngleLimit));
        paint.Line(0, kHalfRadius, 0, kArcRadius, 4);
        paint.Line(-11.32f, 226.4f, 0, 249.04f, 2);
        paint.Line(11.32f, 226.4f, 0, 249.04f, 2);
        paint.Pop();
    }

    // NAV needle.
    display_draw::SetColour(paint, c90gtx_green);
    if (c90gtx::Known({heading, s.NAVRadial}))
    {
        paint.PushRotate(pi - heading + c90gtx::Sane(s.NAVRadial, c90gtx::kAngleLimit));
        paint.Line(0, kHalfRadius, 0, kArcRadius, 4);
        display_draw::TriangleFilledOutlined(paint, -11.32f, 169.8f, 11.32f, 169.8f, 0, 192.44f, 4, c90gtx_green,
                                             c90gtx_background);
        paint.Pop();
    }

    // Selected heading and track markers on the arc.
    c90gtx_hsi::HeadingMarkers(paint, s, heading, kArcRadius, c90gtx_hsi::kArcMarker);

    static const zvstring heading_label("HDG ");
    zvstring selected;
    c90gtx_hsi::CompassText(selected, s.SelectedHeading);
    zvstring line(heading_label);
    line += selected;
    display_draw::SetColour(paint, c90gtx_cyan);
    paint.Text(-180, 295, line, 26.1f, 0);

    display_draw::SetColour(paint, c90gtx_white);
    paint.ArcBand(0, 0, 141, 2, 0, two_pi);
    paint.Pop();

    // Range on the outer arc and half of it on the half-range ring.
    zvstring outer;
    zvstring::AssignFloat64Decimals(outer, range, 0);
    paint.Text(100, 310, outer, 23.2f, 1);
    zvstring half;
    zvstring::AssignFloat64Decimals(half, range / 2, range == 25 ? 1 : 0);
    display_draw::TextOnBox(paint, 230, 253, half, 1, 1, 23.2f, c90gtx_white, c90gtx_background, 1);

    // Aircraft symbol at the arc's centre.
    static constexpr float32 kAircraft[] = {0,  15,  -3, 10,  -3, 2,   -15, -4, -15, -8,  -3, -4, -3,
                                            -12, -8, -15, -8, -19, -3, -16, 3,  -16, 8,   -19, 8, -15,
                                            3,  -12, 3,  -4, 15,  -8, 15,  -4,  3,  2,   3,   10};
    display_draw::SetColour(paint, c90gtx_white);
    paint.PushTranslate(366, 216);
    paint.Polygon(kAircraft, 19, 2);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawWind(P& paint)
{
    const display_c90gtx_state& s = state;
    zvstring knots;
    display_frame::AssignReadout(knots, c90gtx::InUnit(s.WindSpeed, c90gtx::kKnotsPerMetrePerSecond));
    display_draw::SetColour(paint, c90gtx_yellow);
    c90gtx::TextIfAny(paint, 145, 500, knots, 29, 0);
    // Along the wind relative to the nose, which points up the screen; none without both.
    if (!c90gtx::Known({s.WindHeading, s.Heading}))
        return;
    paint.PushTranslate(110, 500.725f);
    paint.PushRotate(c90gtx::Sane(s.WindHeading, c90gtx::kAngleLimit) - c90gtx::Sane(s.Heading, c90gtx::kAngleLimit) +
                     zvmath::kPi32 / 2);
    paint.Line(-16, 0, 24, 0, 2);
    paint.Line(10, 10, 24, 0, 2);
    paint.Line(10, -10, 24, 0, 2);
    paint.Pop();
    paint.Pop();
}
