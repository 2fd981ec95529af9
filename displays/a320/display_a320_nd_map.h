#pragma once
// Navigation display: the moving map with its layers, the route markers along the route ahead and
// the cross-track deviation. Included at the end of display_a320_nd.h; all draw around the
// compass centre.
//
// The markers' "vertical colour" reads the stored active and armed vertical mode texts, which only
// the primary flight display's screen method fills. The navigation display's reader does not read
// them, so on a display object that paints only this screen they stay empty and the colour
// depends on the selected altitudes alone.
#include "displays/a320/display_a320_nd.h"

namespace display_a320_nd
{
// Top of climb and end of descent closer than this are not shown.
inline constexpr float32 kMinimumClimbDescentMarker = 500;
// A constraint less than this beyond the end of descent is amber (2 NM).
inline constexpr float32 kConstraintNearDescentEnd = 3703.978f;

template <typename P>
bool drawer<P>::MapShown() const
{
    // The map turns with the heading (PLAN with north up) and the declination: without their values
    // it is not drawn.
    const bool turned = std::isfinite(s.Declination) && (g.Plan() || std::isfinite(s.Heading));
    return g.HasMap() && !s.ModeChange && !s.RangeChange && !s.MapRedFlag && display.moving_map.navigation && turned;
}

template <typename P>
void drawer<P>::DrawMovingMapAndRouteMarkers()
{
    if (!MapShown())
        return;
    paint.Push();
    PlaceMovingMap();
    DrawMapLayers();
    paint.Pop();
    DrawRouteMarkers();
}

template <typename P>
void drawer<P>::DrawMapLayers()
{
    display_moving_map& map = display.moving_map;
    if (s.CSTRSwitch)
        map.DrawConstraintCircles(paint);
    map.DrawRouteLegs(paint);
    if (s.ARPTSwitch)
        map.DrawAirportsWithRoute(paint);
    if (s.WPTSwitch)
        map.DrawWaypointsCentred(paint);
    map.DrawRouteWaypointsWithConstraints(paint, s.CSTRSwitch, s.RouteTransitionLevel, s.RouteTransitionAltitude);
    map.DrawNDBsTuned(paint, s.NDBSwitch, s.ADF1Frequency, s.ADF2Frequency);
    map.DrawVORsTuned(paint, s.VORDSwitch, s.NAV1Frequency, s.NAV2Frequency);
    map.DrawDestinationRunwayDefault(paint);
}

template <typename P>
const float32* drawer<P>::VerticalColour() const
{
    static const zvstring alt_cst("ALT_CST"), alt_cstc("ALT_CSTC");
    const bool constrained = std::fabs(s.SelectedAltitudeConstrained - s.SelectedAltitude) > 3.048f ||
                             s.AutopilotActiveVerticalMode == alt_cst || s.AutopilotActiveVerticalMode == alt_cstc ||
                             s.AutopilotArmedVerticalMode == alt_cstc;
    return constrained ? a320_magenta : a320_cyan;
}

template <typename P>
bool drawer<P>::MarkerPosition(float32 distance, bool on_track, float32& x, float32& y) const
{
    const float32 scaled = float32(g.map_scale) * distance;
    if (on_track)
    {
        const float32 a = s.Track - s.Heading;
        x = -std::sin(a) * scaled;
        y = std::cos(a) * scaled;
    }
    else
        display.moving_map.RouteDistanceScreenPosition(x, y, distance);
    return std::isfinite(x) && std::isfinite(y);
}

template <typename P>
void drawer<P>::DrawRouteMarkers()
{
    const float32 V = g.radius;
    const float32 scale = float32(g.map_scale);
    static const zvstring hdg("HDG"), trk("TRK");
    // While flying a heading or a track the climb and descent ends lie on the current track.
    const bool on_track = s.AutopilotActiveLateralMode == hdg || s.AutopilotActiveLateralMode == trk;
    const float32* vertical = VerticalColour();
    const float32* turn_colour = vertical == a320_magenta ? a320_magenta : a320_white;
    const float32 chevron[6] = {-6, 6, 0, 0, -6, -6};

    // Each marker is drawn translated to its point; the lambda returns false when it is not shown.
    auto at = [&](float32 d, float32 minimum, bool track) {
        float32 x = 0, y = 0;
        if (!(d > minimum) || !(d * scale < V) || !MarkerPosition(d, track, x, y))
            return false;
        paint.PushTranslate(x, y);
        return true;
    };

    if (at(s.RouteFL100In, 0, false))
    {
        display_draw::SetColour(paint, a320_magenta);
        paint.Circle(0, 0, 7, 3.5f);
        paint.Pop();
    }
    if (at(s.RouteEqualTimePointIn, 0, false))
    {
        static const zvstring etp("(ETP)");
        display_draw::SetColour(paint, a320_green);
        paint.Circle(0, 0, 10, 2);
        paint.Text(15, -10, etp, 29, 32);
        paint.Pop();
    }
    if (s.CSTRSwitch && at(s.RouteAltitudeConstraintIn, 0, false))
    {
        const float32 beyond = s.RouteAltitudeConstraintIn - s.RouteEndOfDescentIn;
        const bool near_end = s.RouteEndOfDescentIn > 0 && beyond >= 0 && beyond < kConstraintNearDescentEnd;
        display_draw::SetColour(paint, near_end ? a320_amber : a320_magenta);
        paint.Circle(0, 0, 13, 2);
        paint.Pop();
    }
    if (at(s.RouteTopOfClimbIn, kMinimumClimbDescentMarker, on_track))
    {
        display_draw::SetColour(paint, vertical);
        const float32 line[6] = {-40, -15, -25, 0, 0, 0};
        paint.Polyline(line, 3, 2);
        paint.Polyline(chevron, 3, 2);
        paint.Pop();
    }
    if (at(s.RouteEndOfDescentIn, kMinimumClimbDescentMarker, on_track))
    {
        display_draw::SetColour(paint, vertical);
        const float32 line[6] = {-40, 15, -25, 0, 0, 0};
        paint.Polyline(line, 3, 2);
        paint.Polyline(chevron, 3, 2);
        paint.Pop();
    }
    if (at(s.RouteTopOfDescentIn, 0, false))
    {
        display_draw::SetColour(paint, turn_colour);
        const float32 line[6] = {0, 0, 25, 0, 40, -15};
        const float32 head[6] = {40, -9, 40, -15, 34, -15};
        paint.Polyline(line, 3, 2);
        paint.Polyline(head, 3, 2);
        paint.Pop();
    }
    if (at(s.RouteStartOfClimbIn, 0, false))
    {
        display_draw::SetColour(paint, turn_colour);
        const float32 line[6] = {0, 0, 25, 0, 40, 15};
        const float32 head[6] = {34, 15, 40, 15, 40, 9};
        paint.Polyline(line, 3, 2);
        paint.Polyline(head, 3, 2);
        paint.Pop();
    }
    if (at(s.RouteInterceptPathIn, 0, false))
    {
        display_draw::SetColour(paint, a320_cyan);
        const float32 zigzag[16] = {0,      0,    -5.714f, 0,      -11.43f, -7.5f, -17.14f, 7.5f,
                                    -22.86f, -7.5f, -28.57f, 7.5f, -34.29f, 0,     -40,     0};
        paint.Polyline(zigzag, 8, 2);
        paint.Polyline(chevron, 3, 2);
        paint.Pop();
    }
    if (at(s.RouteDecelerationIn, 0, false))
    {
        static const zvstring d("D");
        display_draw::SetColour(paint, s.AutopilotSpeedManaged ? a320_magenta : a320_white);
        paint.Circle(0, 0, 14, 2);
        paint.Text(0, 0, d, 29, 0x11);
        paint.Pop();
    }
}

template <typename P>
void drawer<P>::DrawCrossTrackDeviation()
{
    if (g.Plan())
        return;
    static const zvstring kApproachModes[] = {zvstring("NAV_APP"), zvstring("FINAL_AP"), zvstring("LOC"),
                                              zvstring("LOC_CAPT"), zvstring("BC"),      zvstring("BC_CAPT")};
    const float32 miles = std::fabs(s.RouteLateralDeviation) * 5.3996e-4f;
    bool approach = false;
    for (const zvstring& mode : kApproachModes)
        approach = approach || s.AutopilotActiveLateralMode == mode;
    const uint32 decimals = miles < 0.1f && approach ? 2 : 1;
    // A deviation with no value shows nothing, as none does.
    if (!(miles > (decimals == 2 ? 0.01f : 0.1f)))
        return;
    zvstring text;  // inline: a few digits need no heap
    if (!display_frame::AssignDecimals(text, float64(miles), decimals))
        return;
    const bool left = s.RouteLateralDeviation > 0;
    text.AppendChar(left ? u'L' : u'R');
    display_draw::SetColour(paint, a320_green);
    if (left)
        paint.Text(-45, 0, text, 29, 34);
    else
        paint.Text(45, 0, text, 29, 32);
}
}  // namespace display_a320_nd
