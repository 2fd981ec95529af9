/*
 * Holds the moving map's non-template work. The constructor fills every colour with its default,
 * and symbol textures are loaded on request or filled with defaults. The map centre, reference
 * point and transform come from the stored heading, radius and scale together with the navigation
 * object. navigation starts null, so LoadSymbolTextures must run before any method that reads it.
 */
#include "paint/map/display_moving_map.h"

namespace
{
// Rows follow the colour_index order, and each row is red, green, blue, alpha.
constexpr float32 kDefaultColours[display_moving_map::kColourCount][4] = {
    {1, 1, 1, 0.8f},  // VOR
    {1, 1, 1, 0.8f},  // NDB
    {1, 1, 1, 0.8f},  // tuned VOR
    {1, 1, 1, 0.8f},  // tuned NDB
    {1, 0, 1, 0.8f},  // airport
    {1, 0, 1, 0.8f},  // route
    {1, 0, 1, 0.8f},  // active leg
    {1, 1, 1, 0.8f},  // waypoint
    {1, 1, 1, 0.8f},  // route waypoint
    {1, 0, 1, 0.8f},  // next waypoint
    {1, 1, 1, 0.8f},  // destination runway
    {1, 0, 1, 0.8f},  // constraint
};

const char* const kDefaultSymbols[display_moving_map::kSymbolCount] = {
    "texture/symbol_vortac", "texture/symbol_ndb", "texture/symbol_airport", "texture/symbol_waypoint",
    "texture/symbol_route_waypoint"};
}  // namespace

display_moving_map::display_moving_map()
{
    for (int32 i = 0; i < kColourCount; ++i)
        SetColour(i, kDefaultColours[i]);
}

void display_moving_map::CentreOnAircraft()
{
    centre = navigation->GetMapPosition();
}

void display_moving_map::CentreOnWaypoint(int32 n)
{
    const zvslist<zvnav_route_leg>& legs = navigation->GetRoute().GetLegs();
    // Any index outside the legs, -1 included, recentres on the aircraft.
    if (n < 0 || n >= legs.count)
        CentreOnAircraft();
    else
        centre = legs[n].Location;
}

void display_moving_map::SetColour(int32 index, const float32 (&rgba)[4])
{
    for (int32 i = 0; i < 4; ++i)
        colours[index][i] = rgba[i];
}

void display_moving_map::LoadSymbol(int32 index, const zvstring& name)
{
    if (name.IsEmpty())
        return;
    // The name "vortac" loads "texture/symbol_vortac"; an empty name keeps the current texture.
    symbols[index].LoadTexture(zvstring("texture/symbol_") + name, false);
}

void display_moving_map::LoadSymbolTextures(zvnavigation* navigation_in)
{
    navigation = navigation_in;
    for (int32 i = 0; i < kSymbolCount; ++i)
        if (!symbols[i].texture.Get())
            symbols[i].LoadTexture(zvstring(kDefaultSymbols[i]), false);
}

zvvector2d display_moving_map::ReferencePoint() const
{
    // A centre of exactly (0, 0) means the map follows the aircraft, so that point can never be a
    // fixed centre.
    if (centre.x != 0 || centre.y != 0)
        return centre;
    return navigation->GetMapPosition();
}

display_map_transform display_moving_map::TransformAt(const zvvector2d& reference) const
{
    display_map_transform t;
    t.reference = reference;
    // MapUnitLength takes the reference's y, so the canvas scale depends on where the map is
    // centred; std::sin and std::cos take heading in radians.
    t.k = float32(zvgeo::MapUnitLength(reference.y) * scale);
    t.sin_h = std::sin(heading);
    t.cos_h = std::cos(heading);
    t.radius = radius;
    return t;
}

void display_moving_map::AircraftScreenPosition(float32& x, float32& y) const
{
    // Culling is off, so a position is returned even when the aircraft lies outside the radius.
    Transform().Project(navigation->GetMapPosition(), x, y, false);
}

void display_moving_map::RouteDistanceScreenPosition(float32& x, float32& y, float32 distance) const
{
    zvvector2d point;
    navigation->GetRoute().GetPathPointAtDistance(distance, point);
    Transform().Project(point, x, y, false);
}

bool display_moving_map::IsTuned(float64 f, float64 f1, float64 f2)
{
    // Example: f = 113.10 with f1 = 113.105 differs by 0.005 and counts as tuned; an f1 or f2 of 0
    // never matches.
    return (std::fabs(f - f1) < 0.01 && f1 > 0.001) || (std::fabs(f - f2) < 0.01 && f2 > 0.001);
}

void display_moving_map::SetLayerColour(int32 colour, zvpaint_style& symbol)
{
    // The label style takes the layer colour too, so labels always match their symbols.
    symbol.SetColor(colours[colour]);
    label_style.SetColor(colours[colour]);
}

void display_moving_map::StartLayer(int32 colour, zvpaint_style& symbol)
{
    SetLayerColour(colour, symbol);
    label_style.SetFont(kLabelFont);
}
