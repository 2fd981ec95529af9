/*
 * Connects a moving map to the property system and feeds it its settings. RegisterProperties
 * exposes the target geometry, the font size, eight colours and the zoom and heading inputs.
 * LoadResources derives the layout through UpdateLayout, which records whether the scale permits
 * drawing, then gives the map its symbol shapes, textures, colours and size, and keeps the
 * aircraft colour as an RGBA array. Render passes its paint target to PaintScreen, while
 * MapHeading and MapScale turn the heading and zoom inputs into map values.
 */
#include "displays/c172/display_c172.h"

#include "foundation/zvlog.h"
#include "navigation/zvnavigation.h"
#include "paint/zvgraphics_aircraft.h"

#include <cmath>
#include <utility>

namespace
{
// Copies x, y, z, w into red, green, blue, alpha order; the fixed-size array reference makes the
// compiler reject any buffer that does not hold exactly 4 floats.
void ToRgba(const zvvector4f& colour, float32 (&rgba)[4])
{
    rgba[0] = colour.x;
    rgba[1] = colour.y;
    rgba[2] = colour.z;
    rgba[3] = colour.w;
}

// The colour property into one slot of the map.
template <void (display_moving_map::*Set)(const float32 (&)[4])>
void SetMapColour(display_moving_map& map, const zvvector4f& colour)
{
    // The setter is a template argument, so each call names one map slot at compile time; this
    // local array bridges the vector property and the setter's four-float array parameter.
    float32 rgba[4];
    ToRgba(colour, rgba);
    (map.*Set)(rgba);
}
}  // namespace

void display_c172::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_c172>(type).Action<&display_c172::Render>("Render", 0);
    // Size, position and scale are float64 pairs; UpdateLayout divides the first two by the third.
    type.AddVariableVector2Float64("TargetSize", zvoffset_of(&display_c172::TargetSize), 0);
    type.AddVariableVector2Float64("TargetPosition", zvoffset_of(&display_c172::TargetPosition), 0);
    type.AddVariableVector2Float64("TargetScale", zvoffset_of(&display_c172::TargetScale), 0);
    type.AddVariableFloat64("FontSize", zvoffset_of(&display_c172::FontSize), 0);
    // One loop registers the eight colour properties from name and member pointer pairs; the first
    // pair spells out its type so the rest of the braced list deduces it.
    for (const auto& [name, member] : {
             std::pair<zvstring_literal, zvvector4f display_c172::*>{"ColorAircraft", &display_c172::ColorAircraft},
             {"ColorVOR", &display_c172::ColorVOR},
             {"ColorNDB", &display_c172::ColorNDB},
             {"ColorAirport", &display_c172::ColorAirport},
             {"ColorRoute", &display_c172::ColorRoute},
             {"ColorWaypoint", &display_c172::ColorWaypoint},
             {"ColorNextWaypoint", &display_c172::ColorNextWaypoint},
             {"ColorRouteWaypoint", &display_c172::ColorRouteWaypoint},
         })
        type.AddVariableVector4Float32(name, zvoffset_of(member), 0);
    // A number as link text becomes a constant, anything else is resolved as a property name.
    type.AddInputFloat64ByResolver("InputZoom", zvoffset_of(&display_c172::InputZoom), 0);
    type.AddInputFloat64ByResolver("InputHeading", zvoffset_of(&display_c172::InputHeading), 0);
}

ZV_REGISTER_TYPE(display_c172, graphics, display_c172::RegisterProperties)

display_c172::display_c172() = default;

// Members go last first: the inputs' sources, then the map's styles.
display_c172::~display_c172() = default;

// Always returns false, whatever the geometry, camera or flag.
bool display_c172::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

bool display_c172::UpdateLayout()
{
    // Dividing by TargetScale turns target units into map units: TargetSize.x 512 with
    // TargetScale.x 2 gives map_width 256.
    map_width = float32(TargetSize.x / TargetScale.x);
    map_x = float32(TargetPosition.x / TargetScale.x);
    map_height = float32(TargetSize.y / TargetScale.y);
    map_y = float32(TargetPosition.y / TargetScale.y);
    // Symbol size follows the vertical scale only: FontSize 16 with TargetScale.y 2 gives 8.
    symbol_size = FontSize / TargetScale.y;
    // A zero TargetScale component divides by zero: the layout would be infinite or undefined,
    // so such a map is not drawn at all rather than drawn at nonsense positions.
    layout_valid = TargetScale.x != 0 && TargetScale.y != 0 && std::isfinite(TargetScale.x) &&
                   std::isfinite(TargetScale.y) && std::isfinite(map_width) && std::isfinite(map_height) &&
                   std::isfinite(map_x) && std::isfinite(map_y) && std::isfinite(symbol_size);
    // The same answer is kept in layout_valid, so it can be checked later without recomputing.
    return layout_valid;
}

void display_c172::LoadResources(const zvstring&)
{
    // An unusable layout is only logged; loading goes on, so the map still receives its symbols
    // and colours.
    if (!UpdateLayout())
        zvlog::Print(true, "display_c172",
                     "display_c172 %s: TargetScale (%f, %f) has a zero or non-finite component, nothing is drawn\n",
                     Name, TargetScale.x, TargetScale.y);

    map.SetVORSymbol(zvstring("cross_circle"));
    map.SetNDBSymbol(zvstring("triangle"));
    map.SetAirportSymbol(zvstring("star"));
    map.SetWaypointSymbol(zvstring("diamond"));
    // Route waypoints take the same diamond as plain waypoints; their colours tell them apart.
    map.SetRouteWaypointSymbol(zvstring("diamond"));
    // The model's graphics context leads to the navigation object; symbols still without a texture
    // take the map's defaults.
    map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);

    SetMapColour<&display_moving_map::SetColorVOR>(map, ColorVOR);
    SetMapColour<&display_moving_map::SetColorNDB>(map, ColorNDB);
    SetMapColour<&display_moving_map::SetColorAirport>(map, ColorAirport);
    SetMapColour<&display_moving_map::SetColorRoute>(map, ColorRoute);
    SetMapColour<&display_moving_map::SetColorRouteWaypoint>(map, ColorRouteWaypoint);
    // The active leg has no colour property of its own and takes the route colour.
    SetMapColour<&display_moving_map::SetColorActiveLeg>(map, ColorRoute);
    SetMapColour<&display_moving_map::SetColorNextWaypoint>(map, ColorNextWaypoint);
    SetMapColour<&display_moving_map::SetColorWaypoint>(map, ColorWaypoint);
    // symbol_size comes from UpdateLayout above, so it matches the current FontSize and
    // TargetScale.y.
    map.SetSymbolSize(symbol_size);
    ToRgba(ColorAircraft, aircraft_colour);
}

void display_c172::Render(zvgraphics_render context)
{
    // Without a paint target nothing is drawn.
    if (context.paint)
        PaintScreen(*context.paint);
}

float64 display_c172::MapHeading() const
{
    // Without a navigation object the variation is 0, and the heading input is used as it stands.
    const float64 variation = map.navigation ? map.navigation->GetMagneticVariation() : 0.0;
    return variation + InputHeading.Get();
}

// Each zoom step doubles the scale: zoom 0 gives kScaleAtZoomZero, zoom 1 twice it, and zoom -1
// half of it.
float64 display_c172::MapScale() const { return std::pow(2.0, InputZoom.Get()) * kScaleAtZoomZero; }
