/*
 * Each layer starts from the map transform, the navigation route and one route_points snapshot,
 * then draws through the painter's push and pop stack, keeping each push matched by a pop.
 * DrawPathElement, DrawRunwayMark and DrawNextWaypoint are shared by the layers. Symbols are
 * skipped at the active and last leg points, because the next-waypoint symbol and the runway mark,
 * drawn after them, stand there. The member label_style is shared, so each layer sets its colour
 * before any text that uses it.
 */
#pragma once
// The route and constraint layers of the moving map, templates on the painter like the database
// layers; included at the end of display_moving_map.h. The arithmetic they share (angles, names,
// altitude texts, which legs count) is in display_moving_map_route.cpp and
// display_moving_map_constraints.cpp.
#include "paint/map/display_moving_map.h"

#include <algorithm>
#include <cmath>

template <typename P>
void display_moving_map::DrawPathElement(P& paint, const display_map_transform& t, const zvnav_route& route,
                                         const zvnav_route_path_element& element)
{
    // Elements with no segment keep the route colour.
    const bool active = element.Segment && route.IsActiveSegmentUid(element.Segment->Uid);
    SetPaintColour(paint, active ? kColourActiveLeg : kColourRoute);
    // Path pieces are never culled: the owning display clips them.
    float32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    t.Project(element.StartPoint, x0, y0, false);
    t.Project(element.EndPoint, x1, y1, false);
    if (!element.IsArc)
    {
        paint.Line(x0, y0, x1, y1, kPathWidth);
        return;
    }
    float32 cx = 0, cy = 0;
    t.Project(element.Centre, cx, cy, false);
    const float32 u0 = x0 - cx, v0 = y0 - cy;
    float32 a0 = 0, a1 = 0;
    // The radius comes from the start point alone. Clockwise swaps the ends so the band is always
    // swept counter-clockwise.
    ArcAngles(u0, v0, x1 - cx, y1 - cy, element.Clockwise != 0, a0, a1);
    paint.ArcBand(cx, cy, std::sqrt(u0 * u0 + v0 * v0), kPathWidth, a0, a1);
}

template <typename P, typename Texts>
void display_moving_map::DrawRunwayMark(P& paint, const display_map_transform& t, const route_points& points,
                                        Texts texts)
{
    float32 x = 0, y = 0;
    // The mark and its texts are skipped when the last leg point does not project onto the map.
    if (!t.Project(points.last, x, y, true))
        return;
    const float32 s = symbol_size;
    paint.PushTranslate(x, y);
    // Map directions turn with the map, as the transform's rotation turns positions.
    paint.PushRotate(float32(1.5707963267948966 - heading));
    const float32 ux = 2 * float32(points.last_direction.x);
    const float32 uy = 2 * float32(points.last_direction.y);
    const float32 nx = 0.07f * s * -uy;
    const float32 ny = 0.07f * s * ux;
    // A thin quadrilateral running out along the last leg direction. Example: direction (1,0) with
    // s = 10 gives u = (2,0) and n = (0,1.4), so the corners are (0,1.4), (20,1.4), (20,-1.4) and
    // (0,-1.4).
    const float32 outline[8] = {nx, ny, s * ux + nx, s * uy + ny, s * ux - nx, s * uy - ny, -nx, -ny};
    paint.PolygonStyled(outline, 4, 0.1f * s, label_style);
    // Removes the rotation before the texts, so they stay upright but keep the translation to the
    // point. The second Pop removes that translation.
    paint.Pop();
    texts(paint);
    paint.Pop();
}

template <typename P>
void display_moving_map::DrawNextWaypoint(P& paint, const display_map_transform& t, const route_points& points,
                                          int32 alignment)
{
    zvpaint_style& symbol = symbols[kSymbolRouteWaypoint];
    SetLayerColour(kColourNextWaypoint, symbol);
    float32 x = 0, y = 0;
    // Needs the active point to project and to lie away from the last point, where the runway mark
    // is.
    if (t.Project(points.active, x, y, true) && IsAwayFrom(points.active, points.last))
        DrawSymbolAndLabel(paint, x, y, symbol, &points.active_name, alignment, true);
}

template <typename P>
void display_moving_map::DrawRoute(P& paint)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const route_points points = RoutePoints(route);
    const float32 s = symbol_size;

    SetPaintColour(paint, kColourRoute);
    for (const zvnav_route_path_element& element : route.GetPath())
        DrawPathElement(paint, t, route, element);

    // Set before the call because the texts lambda reads label_style.
    label_style.SetColor(colours[kColourDestinationRunway]);
    const zvstring destination = route.GetDestinationIdentifier();
    DrawRunwayMark(paint, t, points, [&](P& p) {
        // The destination sits above the leg name, both 0.7 s to the right of the point.
        p.TextStyled(0.7f * s, 0.5f * s, destination, s, kAlignCentred, label_style);
        p.TextStyled(0.7f * s, -0.5f * s, points.last_name, s, kAlignCentred, label_style);
    });

    zvpaint_style& symbol = symbols[kSymbolRouteWaypoint];
    SetLayerColour(kColourRouteWaypoint, symbol);
    for (const zvnav_route_leg& leg : route.GetLegs())
    {
        float32 x = 0, y = 0;
        if (t.Project(leg.Location, x, y, true) && IsAwayFrom(leg.Location, points.active) &&
            IsAwayFrom(leg.Location, points.last))
            DrawSymbolAndLabel(paint, x, y, symbol, &leg.Identifier, kAlignCentred, true);
    }
    DrawNextWaypoint(paint, t, points, kAlignCentred);
}

template <typename P>
void display_moving_map::DrawRouteLegs(P& paint)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const zvslist<zvnav_route_path_element>& path = route.GetPath();
    SetPaintColour(paint, kColourRoute);
    // From the element before the guidance segment's first one; without it, the last two.
    const zvnav_route_segment* guidance = route.GetGuidanceSegmentPointer();
    // With no guidance segment found, e defaults to the last element, so the loop draws the last
    // two. An empty path gives e = -1 and draws nothing.
    int64 e = path.count - 1;
    for (int64 i = 0; guidance && i < path.count; ++i)
        if (path[i].Segment == guidance)
        {
            e = i;
            break;
        }
    // Example: guidance first found at index 5 draws from element 4 to the end.
    for (int64 i = std::max<int64>(e - 1, 0); i < path.count; ++i)
        DrawPathElement(paint, t, route, path[i]);
}

template <typename P>
void display_moving_map::DrawRouteWaypoints(P& paint, bool extend)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const route_points points = RoutePoints(route);
    const zvslist<zvnav_route_leg>& legs = route.GetLegs();

    // Straight lines from the waypoint flown to on; the first runs back to the previous leg, or
    // to the map's reference point for the first leg.
    SetPaintColour(paint, kColourRoute);
    float32 qx = 0, qy = 0;
    // Lines start only at the leg at the active point.
    bool started = false;
    for (const zvnav_route_leg& leg : legs)
    {
        float32 px = 0, py = 0;
        t.Project(leg.Location, px, py, false);
        const bool active = IsSamePoint(leg.Location, points.active);
        started = started || active;
        SetPaintColour(paint, active ? kColourActiveLeg : kColourRoute);
        if (started)
        {
            // Pushes the previous point back along the segment, away from the active leg, by 2r
            // times its length. Example: p = (10,0), q = (5,0) and r = 0.5 move q to (0,0).
            if (active && extend && (qx != 0 || qy != 0))
            {
                const float32 r = float32(radius) * float32(t.k);
                qx -= (px - qx) * 2 * r;
                qy -= (py - qy) * 2 * r;
            }
            paint.Line(px, py, qx, qy, kPathWidth);
        }
        // The extension changes only the drawn line; the next leg starts from the unextended
        // point.
        qx = px;
        qy = py;
    }

    zvpaint_style& symbol = symbols[kSymbolRouteWaypoint];
    SetLayerColour(kColourRouteWaypoint, symbol);
    started = false;
    for (const zvnav_route_leg& leg : legs)
    {
        // The active leg's own symbol is left to DrawNextWaypoint; only legs after it get symbols
        // here.
        if (IsSamePoint(leg.Location, points.active))
        {
            started = true;
            continue;
        }
        float32 x = 0, y = 0;
        if (started && t.Project(leg.Location, x, y, true) && IsAwayFrom(leg.Location, points.last))
            DrawSymbolAndLabel(paint, x, y, symbol, &leg.Identifier, kAlignCentred, true);
    }
    DrawNextWaypoint(paint, t, points, kAlignCentred);
}

template <typename P>
void display_moving_map::DrawDestinationRunway(P& paint, bool highlight)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const route_points points = RoutePoints(route);
    const float32 s = symbol_size;

    // Left so after the call: the displays draw on in this colour.
    paint.SetColor(0.4f, 1.0f, 0.4f, 0.9f);
    // The next-waypoint colour is used only when highlighting and the active leg is the last one.
    const bool flying_to_last = highlight && IsSamePoint(points.active, points.last);
    label_style.SetColor(colours[flying_to_last ? kColourNextWaypoint : kColourDestinationRunway]);
    const zvstring destination = route.GetDestinationIdentifier();
    const zvstring runway = RunwayName(points.last_name);
    DrawRunwayMark(paint, t, points, [&](P& p) {
        p.TextStyled(0.7f * s, 0, destination, s, kAlignTop, label_style);
        p.TextStyled(0.7f * s, -0.7f * s, runway, s, kAlignTop, label_style);
    });
}

template <typename P>
void display_moving_map::DrawConstraintCircles(P& paint)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const route_points points = RoutePoints(route);
    const zvslist<zvnav_route_leg>& legs = route.GetLegs();
    const float64 cruise = route.GetCruiseAltitude();
    const int64 first = FirstConsideredLeg(route);

    SetPaintColour(paint, kColourConstraint);
    label_style.SetColor(colours[kColourConstraint]);
    // Starting from a zero window means a first leg without limits is not a change.
    float64 previous_min = 0, previous_max = 0;
    for (int64 i = 0; i < legs.count; ++i)
    {
        const zvnav_route_leg& leg = legs[i];
        float32 x = 0, y = 0;
        // first may be negative, which admits every leg.
        if (i >= first && IsConstraintWindowChange(leg.MinAltitude, leg.MaxAltitude, previous_min, previous_max,
                                                   cruise) &&
            t.Project(leg.Location, x, y, true) && IsAwayFrom(leg.Location, points.active) &&
            IsAwayFrom(leg.Location, points.last))
        {
            paint.PushTranslate(x, y);
            paint.Circle(0, 0, 0.5f * symbol_size, kPathWidth);
            paint.Pop();
        }
        // Legs behind the aircraft still set the window that the next one is compared with.
        previous_min = leg.MinAltitude;
        previous_max = leg.MaxAltitude;
    }
}

template <typename P>
void display_moving_map::DrawRouteWaypointsWithConstraints(P& paint, bool show_constraints,
                                                           float32 transition_level, float32 transition_altitude)
{
    const display_map_transform t = Transform();
    const zvnav_route& route = navigation->GetRoute();
    const route_points points = RoutePoints(route);
    const zvslist<zvnav_route_leg>& legs = route.GetLegs();
    const float64 cruise = route.GetCruiseAltitude();
    const float32 s = symbol_size;

    SetPaintColour(paint, kColourRoute);
    zvpaint_style& symbol = symbols[kSymbolRouteWaypoint];
    SetLayerColour(kColourRouteWaypoint, symbol);
    // Clamped because FirstConsideredLeg can return -1 or -2.
    for (int64 i = std::max<int64>(FirstConsideredLeg(route), 0); i < legs.count; ++i)
    {
        const zvnav_route_leg& leg = legs[i];
        float32 x = 0, y = 0;
        // The last leg is skipped whole, constraints included; the runway mark stands there.
        if (!t.Project(leg.Location, x, y, true) || !IsAwayFrom(leg.Location, points.last))
            continue;
        // The symbol and texts below are placed relative to (0,0), the translated leg point.
        paint.PushTranslate(x, y);
        // At the active point the symbol is left to DrawNextWaypoint, but the constraint texts are
        // still drawn.
        if (IsAwayFrom(leg.Location, points.active))
        {
            label_style.SetColor(colours[kColourRouteWaypoint]);
            DrawSymbolAndLabel(paint, 0, 0, symbol, &leg.Identifier, kAlignTop, true);
        }
        if (show_constraints)
        {
            // Only legs past the approach and departure phases are judged against the level;
            // the route computation numbers none so.
            const float64 threshold = leg.VerticalMode > 2 ? transition_level : transition_altitude;
            zvstring lines[kMaxConstraintLines];
            const int32 count = ConstraintLines(leg, cruise, threshold, lines);
            label_style.SetColor(colours[kColourConstraint]);
            for (int32 n = 0; n < count; ++n)
                paint.TextStyled(0.6f * s, -0.4f * s - float32(n) * 0.7f * s, lines[n], s, kAlignTop, label_style);
        }
        // Reached only after the push, so each translation is popped once.
        paint.Pop();
    }
    DrawNextWaypoint(paint, t, points, kAlignTop);
}
