#pragma once
// The moving map that cockpit displays hold as a member: settings, symbols, colours, the map
// transform, the database layers and (display_moving_map_route.h) the route and constraint layers.
// It draws nothing by itself; the owning display sets heading, radius and scale each frame,
// translates its painter to the map centre and calls the layers it needs. Layers take the
// painter as a template parameter so that their geometry can be checked on a painter that only
// records its calls; displays pass a zvpaint.
#include "foundation/zvgeo.h"
#include "navigation/zvnavigation.h"
#include "paint/zvpaint.h"

#include <cmath>

// The map transform of one layer or query, computed afresh from the current settings.
struct display_map_transform
{
    zvvector2d reference;
    float64 k = 0;  // canvas units per map unit, rounded to float32
    float64 sin_h = 0;
    float64 cos_h = 1;
    float64 radius = 0;

    // Canvas point of p; false when culled (not strictly inside the radius).
    bool Project(const zvvector2d& p, float32& x, float32& y, bool cull) const
    {
        const float64 dx = (p.x - reference.x) * k;
        const float64 dy = (p.y - reference.y) * k;
        if (cull && !(dx * dx + dy * dy < radius * radius))
            return false;
        x = float32(dx * sin_h - dy * cos_h);
        y = float32(dx * cos_h + dy * sin_h);
        return true;
    }
};

class display_moving_map
{
public:
    enum colour_index
    {
        kColourVOR,
        kColourNDB,
        kColourTunedVOR,
        kColourTunedNDB,
        kColourAirport,
        kColourRoute,
        kColourActiveLeg,
        kColourWaypoint,
        kColourRouteWaypoint,
        kColourNextWaypoint,
        kColourDestinationRunway,
        kColourConstraint,
        kColourCount
    };
    enum symbol_index
    {
        kSymbolVOR,
        kSymbolNDB,
        kSymbolAirport,
        kSymbolWaypoint,
        kSymbolRouteWaypoint,
        kSymbolCount
    };
    static constexpr int32 kLabelFont = 1;
    static constexpr int32 kAlignCentred = 16;
    static constexpr int32 kAlignTop = 32;

    display_moving_map();

    void SetHeading(float64 value) { heading = value; }
    void SetRadius(float64 value) { radius = value; }
    void SetScale(float64 value) { scale = value; }
    void SetSymbolSize(float64 value) { symbol_size = float32(value); }
    void CentreOnAircraft();
    void CentreOnWaypoint(int32 n);

    void SetColorVOR(const float32 (&rgba)[4]) { SetColour(kColourVOR, rgba); }
    void SetColorNDB(const float32 (&rgba)[4]) { SetColour(kColourNDB, rgba); }
    void SetColorTunedVOR(const float32 (&rgba)[4]) { SetColour(kColourTunedVOR, rgba); }
    void SetColorTunedNDB(const float32 (&rgba)[4]) { SetColour(kColourTunedNDB, rgba); }
    void SetColorAirport(const float32 (&rgba)[4]) { SetColour(kColourAirport, rgba); }
    void SetColorRoute(const float32 (&rgba)[4]) { SetColour(kColourRoute, rgba); }
    void SetColorActiveLeg(const float32 (&rgba)[4]) { SetColour(kColourActiveLeg, rgba); }
    void SetColorWaypoint(const float32 (&rgba)[4]) { SetColour(kColourWaypoint, rgba); }
    void SetColorRouteWaypoint(const float32 (&rgba)[4]) { SetColour(kColourRouteWaypoint, rgba); }
    void SetColorNextWaypoint(const float32 (&rgba)[4]) { SetColour(kColourNextWaypoint, rgba); }
    void SetColorDestinationRunway(const float32 (&rgba)[4]) { SetColour(kColourDestinationRunway, rgba); }
    void SetColorConstraint(const float32 (&rgba)[4]) { SetColour(kColourConstraint, rgba); }

    void SetVORSymbol(const zvstring& name) { LoadSymbol(kSymbolVOR, name); }
    void SetNDBSymbol(const zvstring& name) { LoadSymbol(kSymbolNDB, name); }
    void SetAirportSymbol(const zvstring& name) { LoadSymbol(kSymbolAirport, name); }
    void SetWaypointSymbol(const zvstring& name) { LoadSymbol(kSymbolWaypoint, name); }
    void SetRouteWaypointSymbol(const zvstring& name) { LoadSymbol(kSymbolRouteWaypoint, name); }
    // Stores the pointer and fills every symbol style that has no texture yet with its default.
    void LoadSymbolTextures(zvnavigation* navigation_in);

    void AircraftScreenPosition(float32& x, float32& y) const;
    void RouteDistanceScreenPosition(float32& x, float32& y, float32 distance) const;

    // The transform around the map reference point (the centre, or the aircraft when it is (0, 0)).
    display_map_transform Transform() const { return TransformAt(ReferencePoint()); }
    display_map_transform TransformAt(const zvvector2d& reference) const;
    zvvector2d ReferencePoint() const;

    template <typename P>
    void DrawAirports(P& paint);
    template <typename P>
    void DrawAirportsWithRoute(P& paint);
    template <typename P>
    void DrawVORs(P& paint);
    template <typename P>
    void DrawVORsTuned(P& paint, bool all, float64 f1, float64 f2);
    template <typename P>
    void DrawNDBs(P& paint);
    template <typename P>
    void DrawNDBsTuned(P& paint, bool all, float64 f1, float64 f2);
    template <typename P>
    void DrawWaypoints(P& paint);
    template <typename P>
    void DrawWaypointsCentred(P& paint);

    // Route layers: the computed path with its turns, the route waypoints, the waypoint flown to
    // and the destination runway mark.
    template <typename P>
    void DrawRoute(P& paint);
    template <typename P>
    void DrawRouteLegs(P& paint);
    template <typename P>
    void DrawRouteWaypoints(P& paint, bool extend);
    template <typename P>
    void DrawDestinationRunway(P& paint, bool highlight);
    template <typename P>
    void DrawDestinationRunwayDefault(P& paint)
    {
        DrawDestinationRunway(paint, false);
    }
    // Constraint layers over the legs ahead: circles where the altitude window changes, and the
    // route waypoints with their altitude and speed limits as text.
    template <typename P>
    void DrawConstraintCircles(P& paint);
    template <typename P>
    void DrawRouteWaypointsWithConstraints(P& paint, bool show_constraints, float32 transition_level,
                                           float32 transition_altitude);

    static constexpr float32 kPathWidth = 0.002f;
    static constexpr int32 kMaxConstraintLines = 3;

    // Squared map distance below 0.1: the same point; above 0.1: away from it.
    static bool IsSamePoint(const zvvector2d& a, const zvvector2d& b);
    static bool IsAwayFrom(const zvvector2d& a, const zvvector2d& b);
    // Polar angle of a canvas vector in [0, 2 pi).
    static float64 PolarAngle(float32 u, float32 v);
    // Start and end angles of a turn arc from the canvas vectors centre-to-start and centre-to-end;
    // the end lies at or beyond the start.
    static void ArcAngles(float32 u0, float32 v0, float32 u1, float32 v1, bool reversed, float32& a0, float32& a1);
    // The leg name without a leading "RWY" when something follows it.
    static zvstring RunwayName(const zvstring& leg_name);
    // Flight level above the threshold, else feet to the nearest ten.
    static zvstring Format(float64 altitude, float64 threshold);
    // The constraint text lines of a leg; returns how many were written.
    static int32 ConstraintLines(const zvnav_route_leg& leg, float64 cruise_altitude, float64 threshold,
                                 zvstring (&lines)[kMaxConstraintLines]);
    // Whether the window (min, max) is worth a circle after the previous window.
    static bool IsConstraintWindowChange(float64 min, float64 max, float64 previous_min, float64 previous_max,
                                         float64 cruise_altitude);
    // First leg the constraint layers consider: the one before the active leg, or without an
    // active leg the one before the last.
    static int64 FirstConsideredLeg(const zvnav_route& route);

    // The symbol at the canvas point, its label beside it; either may be left out.
    template <typename P>
    void DrawSymbolAndLabel(P& paint, float32 x, float32 y, zvpaint_style& symbol, const zvstring* label,
                            int32 alignment, bool with_symbol);

    static bool IsTuned(float64 f, float64 f1, float64 f2);

    // What the route layers read from the active route at each call.
    struct route_points
    {
        zvvector2d active;  // (0, 0) without an active segment
        zvstring active_name;
        zvvector2d last;  // (0, 0) without legs
        zvvector2d last_direction;  // (1, 0) without legs
        zvstring last_name;
    };
    static route_points RoutePoints(const zvnav_route& route);

    zvnavigation* navigation = nullptr;  // not owned
    float64 heading = 0;
    float64 radius = 0;
    float64 scale = 0;
    float32 symbol_size = 0;
    zvvector2d centre;
    zvpaint_style label_style;
    zvpaint_style symbols[kSymbolCount];
    float32 colours[kColourCount][4];

private:
    void SetColour(int32 index, const float32 (&rgba)[4]);
    void LoadSymbol(int32 index, const zvstring& name);
    // Layer colour into the symbol style and the label style, label font 1.
    void StartLayer(int32 colour, zvpaint_style& symbol);
    void SetLayerColour(int32 colour, zvpaint_style& symbol);

    // Starts the layer, then draws every record inside the radius of the transform, in one pass (symbol and label together)
    // or two (all symbols, then all labels).
    template <typename P, typename Record, typename Accept>
    void DrawRecords(P& paint, const display_map_transform& t, const zvslist<Record>& list, int32 colour,
                     int32 symbol_index, bool two_passes, int32 alignment, Accept accept);
    template <typename P>
    void SetPaintColour(P& paint, int32 colour) const
    {
        paint.SetColor(colours[colour][0], colours[colour][1], colours[colour][2], colours[colour][3]);
    }
    // Path element in the active leg colour when its segment is active, else the route colour.
    template <typename P>
    void DrawPathElement(P& paint, const display_map_transform& t, const zvnav_route& route,
                         const zvnav_route_path_element& element);
    // The runway mark at the last leg when it is inside; texts(paint) draws its texts at the mark.
    template <typename P, typename Texts>
    void DrawRunwayMark(P& paint, const display_map_transform& t, const route_points& points, Texts texts);
    // The waypoint flown to, in the next waypoint colour, unless it is outside or the last leg.
    template <typename P>
    void DrawNextWaypoint(P& paint, const display_map_transform& t, const route_points& points, int32 alignment);

    template <typename P, typename Record>
    void DrawTuned(P& paint, const zvslist<Record>& list, int32 normal, int32 tuned, zvpaint_style& symbol,
                   bool all, float64 f1, float64 f2);
};

template <typename P>
void display_moving_map::DrawSymbolAndLabel(P& paint, float32 x, float32 y, zvpaint_style& symbol,
                                            const zvstring* label, int32 alignment, bool with_symbol)
{
    const float32 s = symbol_size;
    paint.PushTranslate(x, y);
    if (with_symbol)
        paint.TextureRect(-s / 2, -s / 2, s, s, 0, 0, 1, 1, symbol);
    if (label)
        paint.TextStyled(0.6f * s, 0.3f * s, *label, s, alignment, label_style);
    paint.Pop();
}

template <typename P, typename Record, typename Accept>
void display_moving_map::DrawRecords(P& paint, const display_map_transform& t, const zvslist<Record>& list,
                                     int32 colour, int32 symbol_index, bool two_passes, int32 alignment,
                                     Accept accept)
{
    zvpaint_style& symbol = symbols[symbol_index];
    StartLayer(colour, symbol);
    // Two passes: every symbol, then every label; one pass: both together.
    const auto walk = [&](bool with_symbol, bool with_label) {
        for (int64 i = 0; i < list.count; ++i)
        {
            const Record& record = list[i];
            float32 x = 0, y = 0;
            if (accept(record) && t.Project(record.Location, x, y, true))
                DrawSymbolAndLabel(paint, x, y, symbol, with_label ? &record.Identifier : nullptr, alignment,
                                   with_symbol);
        }
    };
    if (two_passes)
    {
        walk(true, false);
        walk(false, true);
    }
    else
        walk(true, true);
}

template <typename P, typename Record>
void display_moving_map::DrawTuned(P& paint, const zvslist<Record>& list, int32 normal, int32 tuned,
                                   zvpaint_style& symbol, bool all, float64 f1, float64 f2)
{
    const display_map_transform t = Transform();
    StartLayer(normal, symbol);
    for (int32 pass = 0; pass < 2; ++pass)
    {
        for (int64 i = 0; i < list.count; ++i)
        {
            const Record& record = list[i];
            const bool is_tuned = IsTuned(record.Frequency, f1, f2);
            SetLayerColour(is_tuned ? tuned : normal, symbol);
            float32 x = 0, y = 0;
            if ((all || is_tuned) && t.Project(record.Location, x, y, true))
                DrawSymbolAndLabel(paint, x, y, symbol, pass == 0 ? nullptr : &record.Identifier, kAlignTop,
                                   pass == 0);
        }
    }
}

namespace display_moving_map_detail
{
inline constexpr auto kEveryRecord = [](const auto&) { return true; };
}

template <typename P>
void display_moving_map::DrawAirports(P& paint)
{
    DrawRecords(paint, Transform(), navigation->GetAirports(), kColourAirport, kSymbolAirport, true, kAlignCentred,
                display_moving_map_detail::kEveryRecord);
}

template <typename P>
void display_moving_map::DrawAirportsWithRoute(P& paint)
{
    // The destination is left to the runway mark.
    const zvstring destination = navigation->GetRoute().GetDestinationIdentifier();
    DrawRecords(paint, Transform(), navigation->GetAirports(), kColourAirport, kSymbolAirport, false, kAlignTop,
                [&destination](const zvnav_airport& airport) { return !(airport.Identifier == destination); });
}

template <typename P>
void display_moving_map::DrawVORs(P& paint)
{
    DrawRecords(paint, Transform(), navigation->GetVORs(), kColourVOR, kSymbolVOR, false, kAlignTop,
                display_moving_map_detail::kEveryRecord);
}

template <typename P>
void display_moving_map::DrawVORsTuned(P& paint, bool all, float64 f1, float64 f2)
{
    DrawTuned(paint, navigation->GetVORs(), kColourVOR, kColourTunedVOR, symbols[kSymbolVOR], all, f1, f2);
}

template <typename P>
void display_moving_map::DrawNDBs(P& paint)
{
    DrawRecords(paint, Transform(), navigation->GetNDBs(), kColourNDB, kSymbolNDB, false, kAlignTop,
                display_moving_map_detail::kEveryRecord);
}

template <typename P>
void display_moving_map::DrawNDBsTuned(P& paint, bool all, float64 f1, float64 f2)
{
    DrawTuned(paint, navigation->GetNDBs(), kColourNDB, kColourTunedNDB, symbols[kSymbolNDB], all, f1, f2);
}

template <typename P>
void display_moving_map::DrawWaypoints(P& paint)
{
    // Always around the aircraft, at the aircraft's scale, whatever the centre.
    DrawRecords(paint, TransformAt(navigation->GetMapPosition()), navigation->GetWaypoints(), kColourWaypoint,
                kSymbolWaypoint, true, kAlignCentred, display_moving_map_detail::kEveryRecord);
}

template <typename P>
void display_moving_map::DrawWaypointsCentred(P& paint)
{
    DrawRecords(paint, Transform(), navigation->GetWaypoints(), kColourWaypoint, kSymbolWaypoint, false, kAlignTop,
                display_moving_map_detail::kEveryRecord);
}

#include "paint/map/display_moving_map_route.h"
