#pragma once
// The navigation display's map: the moving map with its layers and route marks, the full rose's
// rings, the masks beside the map, the weather and terrain state, and in the arc the sector
// lines, the aircraft symbol and the range labels. Included by display_q400.h after the class.
#include "foundation/zvmath.h"

#include <cmath>

namespace q400_nd
{
struct presentation
{
    float32 x, y;  // map centre
    float32 radius;
};
inline constexpr presentation kArc = {334, 365, 385};
inline constexpr presentation kRose = {334, 514, 240};

// The inner ring's label is entry Range, the outer ring's entry Range + 1. The outer ring at
// range 5 spans 320 NM, so the last entry reads "320" (a table of "240" there would not match
// the scale).
inline const zvstring& RangeLabel(int32 index)
{
    static const zvstring labels[7] = {zvstring("5"),  zvstring("10"),  zvstring("20"), zvstring("40"),
                                       zvstring("80"), zvstring("160"), zvstring("320")};
    return labels[index < 0 ? 0 : (index > 6 ? 6 : index)];
}

// Canvas units per metre: R canvas units are 10 x 2^range nautical miles.
inline float64 MapScale(int32 range, float32 radius)
{
    return std::ldexp(5.399568e-5 * float64(radius), -RangeIndex(range));
}

// The top-of-descent or top-of-climb mark at that distance along the route; none at 0 or less.
template <typename P>
void DrawRouteMark(display_moving_map& map, P& paint, float32 distance, const zvstring& text)
{
    if (!(distance > 0))
        return;
    float32 x = 0, y = 0;
    map.RouteDistanceScreenPosition(x, y, distance);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    display_draw::SetColour(paint, q400_white);
    paint.PushTranslate(x, y);
    paint.Circle(0, 0, 10, 2);
    paint.Text(15, 7, text, 30, 0);
    paint.Pop();
}

template <typename P>
void DrawMap(display_q400& d, P& paint, const sources& src)
{
    const state& s = d.state;
    const presentation& p = s.FullMode ? kRose : kArc;
    display_moving_map& map = d.moving_map;
    paint.PushTranslate(p.x, p.y);
    paint.Push();
    const float64 heading = float64(s.Declination) + (s.FullMode ? zvmath::kPi / 2 : float64(s.Heading));
    map.SetHeading(heading);
    map.SetRadius(p.radius);
    map.SetScale(MapScale(src.range, p.radius));
    map.SetSymbolSize(30);
    // Without the model's navigation there is nothing to place on the map, and without a finite
    // heading no way to turn it.
    if (map.navigation && std::isfinite(heading))
    {
        if (s.MapDataSelect == 1 || s.MapDataSelect == 3)
            map.DrawVORs(paint);
        if (s.MapDataSelect >= 2)
            map.DrawAirports(paint);
        if (!s.NavigationSourceNAV)
        {
            static const zvstring tod("<TOD>"), toc("<TOC>");
            const bool two = s.NavigationSource == 3;
            map.DrawRouteWaypoints(paint, true);
            map.DrawDestinationRunway(paint, true);
            DrawRouteMark(map, paint, two ? s.FMS2TopOfDescentIn : s.FMS1TopOfDescentIn, tod);
            DrawRouteMark(map, paint, two ? s.FMS2TopOfClimbIn : s.FMS1TopOfClimbIn, toc);
        }
    }
    if (s.FullMode)
    {
        display_draw::SetColour(paint, q400_white);
        if (std::isfinite(s.Heading))
        {
            paint.PushRotate(s.Heading - zvmath::kPi32 / 2);
            paint.Line(0, -30, 0, 24, 3);
            paint.Line(-30, 0, 30, 0, 3);
            paint.Line(-12, -30, 12, -30, 3);
            paint.Pop();
        }
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void DrawRose(P& paint, const sources& src)
{
    static const zvstring n("N"), e("E"), south("S"), w("W");
    paint.PushTranslate(kRose.x, kRose.y);
    display_draw::SetColour(paint, q400_white);
    paint.Circle(0, 0, 240, 2);
    paint.Circle(0, 0, 120, 2);
    paint.Text(0, 243, n, 29, 1);
    paint.Text(248, 0, e, 29, 16);
    paint.Text(0, -243, south, 29, 33);
    paint.Text(-248, 0, w, 29, 18);
    display_draw::TextOnBox(paint, -180, -180, RangeLabel(src.range + 1), 2, 0, kSmallSize, q400_cyan_a,
                            q400_background, 1);
    display_draw::TextOnBox(paint, -90, -90, RangeLabel(src.range), 2, 0, kSmallSize, q400_cyan_a, q400_background,
                            1);
    paint.Pop();
}

template <typename P>
void DrawMasks(P& paint, bool arc)
{
    const float32 h = (arc ? kArc : kRose).radius * 0.7072116f + 365;
    display_draw::SetColour(paint, q400_background);
    paint.FillTriangle(184.795f, 230, 61.76389f, 476.0621f, 61.76389f, 230);
    paint.FillTriangle(483.205f, 230, 606.2361f, 230, 606.2361f, 476.0621f);
    paint.FillRect(0, 230, 63.76389f, h);
    paint.FillRect(604.2361f, 230, 49.76389f, h);
}

template <typename P>
void DrawWeatherTerrainText(display_q400& d, P& paint)
{
    static const zvstring terrain("TERR ON"), on("WX ON"), standby("WX STBY"), test("WX TEST"), off("WX OFF");
    const state& s = d.state;
    const zvstring* text = &off;
    const float32* colour = q400_white;
    if (s.ShowTerrain)
        text = &terrain;
    else if (s.WeatherRadarMode == 3)
    {
        text = &on;
        colour = q400_green;
    }
    else if (s.WeatherRadarMode == 1)
        text = &standby;
    else if (s.WeatherRadarMode == 2)
    {
        text = &test;
        colour = q400_yellow;
    }
    display_draw::SetColour(paint, colour);
    paint.Text(15, 788.1f, *text, kTextSize, 0);
}

template <typename P>
void DrawArcExtras(display_q400& d, P& paint, const sources& src)
{
    const state& s = d.state;
    const float32 r = kArc.radius;
    const float32 e = r * 0.7072116f;
    static constexpr float32 kPattern[4] = {9.6f, 8.2f, 6.5f, 14};
    zvpaint_style& dashes = d.PaintStyle[display_q400::kPlainStyle];
    paint.PushTranslate(kArc.x, kArc.y);
    dashes.SetColor(q400_white);
    display_draw::SetColour(paint, q400_white);
    if (s.ShowTerrain)
    {
        const float32 left[8] = {-272.2361f, e, -272.2361f, 111.0621f, -204.1771f, 0, -27, 0};
        const float32 right[8] = {27, 0, 204.1771f, 0, 272.2361f, 111.0621f, 272.2361f, e};
        display_draw::DashedPolyline(paint, left, 4, kPattern, 2, 2.5f, dashes);
        display_draw::DashedPolyline(paint, right, 4, kPattern, 2, 2.5f, dashes);
    }
    else if (s.WeatherRadarMode >= 2)
    {
        const float32 left[6] = {-272.2361f, e, -272.2361f, 111.0621f, -18.51825f, 7.554753f};
        const float32 right[6] = {272.2361f, e, 272.2361f, 111.0621f, 18.51825f, 7.554753f};
        display_draw::DashedPolyline(paint, left, 3, kPattern, 2, 2.5f, dashes);
        display_draw::DashedPolyline(paint, right, 3, kPattern, 2, 2.5f, dashes);
    }

    paint.Line(-20, 0, 20, 0, 2.5f);
    paint.Line(0, -21.25f, 0, 20, 2.5f);
    paint.Line(-6, -21.25f, 6, -21.25f, 2.5f);

    const zvstring& inner = RangeLabel(src.range);
    float32 w = 0, h = 0;
    paint.TextSize(inner, kSmallSize, w, h);
    display_draw::SetColour(paint, q400_background);
    display_draw::FillRectAligned(paint, -203, 0, w + 3, 0.8f * kSmallSize, 16);
    display_draw::SetColour(paint, q400_cyan_a);
    paint.Text(-0.707f * r, 0.707f * r, RangeLabel(src.range + 1), kSmallSize, 32);
    paint.Text(-201, 0, inner, kSmallSize, 16);
    paint.Pop();
}
}  // namespace q400_nd
