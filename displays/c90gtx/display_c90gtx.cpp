/*
 * Sets up the C90GTx display's paint styles and moving-map look when its resources load, registers
 * its properties and passes each render call on to the screen painter. LoadResources fills the
 * five styles from the stop tables below and gives the map its symbol names, layer colours and
 * symbol textures. Render paints only when the context carries a paint object, and IsVisible
 * always answers false.
 */
#include "displays/c90gtx/display_c90gtx.h"

#include "paint/zvgraphics_aircraft.h"

namespace
{
// One colour at a position along a style's gradient line; the tables below use positions from 0 at
// the line's start to 1 at its end.
struct gradient_stop
{
    float32 position;
    c90gtx_colour colour;
};

// Transparent at both ends of the gradient line: the ladders, drums and heading tape.
constexpr gradient_stop kFadeStops[] = {
    {0, {1, 1, 1, 0}}, {0.05f, {1, 1, 1, 1}}, {0.95f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
// The same with a thinner edge, for the dark style.
constexpr gradient_stop kDarkFadeStops[] = {
    {0, {1, 1, 1, 0}}, {0.01f, {1, 1, 1, 1}}, {0.99f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
// Blue or brown at the horizon, darkening away from it.
constexpr gradient_stop kSkyStops[] = {{0, {0.1f, 0.4f, 0.8f, 1}}, {1, {0.05f, 0.05f, 0.05f, 1}}};
constexpr gradient_stop kGroundStops[] = {{0, {0.6f, 0.4f, 0.1f, 1}}, {1, {0.05f, 0.05f, 0.05f, 1}}};
// Style C's base colour, the same as the dark far end of the sky and ground stops.
constexpr c90gtx_colour kDark = {0.05f, 0.05f, 0.05f, 1};

// N is deduced from the table, so every stop is added in table order after the base colour is set,
// and the gradient is enabled last.
template <uint64 N>
void SetUpStyle(zvpaint_style& style, const c90gtx_colour& colour, const gradient_stop (&stops)[N])
{
    style.SetColor(colour);
    for (const gradient_stop& stop : stops)
        style.AddGradientStop(stop.position, stop.colour);
    style.EnableGradient();
}
}  // namespace

void display_c90gtx::RegisterProperties(zvtypeinfo& type)
{
    // Binds Render as the display's action, together with the Inputs list and
    // RenderFunctionNumber.
    display_frame::RegisterProperties<&display_c90gtx::Render>(type, &display_c90gtx::Inputs, {},
                                                              &display_c90gtx::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_c90gtx, graphics, display_c90gtx::RegisterProperties)

display_c90gtx::display_c90gtx() { display_frame::ReserveInputs(Inputs, display_frame::kDefaultInputCapacity); }

// The members' reverse order is the release order.
display_c90gtx::~display_c90gtx() = default;

bool display_c90gtx::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

void display_c90gtx::LoadResources(const zvstring&)
{
    SetUpStyle(StyleA, c90gtx_white, kFadeStops);
    SetUpStyle(StyleB, c90gtx_white, kFadeStops);
    SetUpStyle(StyleC, kDark, kDarkFadeStops);
    SetUpStyle(StyleD, c90gtx_white, kSkyStops);
    SetUpStyle(StyleE, c90gtx_white, kGroundStops);

    moving_map.SetVORSymbol(zvstring("vortac"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("circle"));
    moving_map.SetWaypointSymbol(zvstring("waypoint"));
    moving_map.SetRouteWaypointSymbol(zvstring("route_waypoint"));

    moving_map.SetColorVOR(c90gtx_cyan);
    moving_map.SetColorNDB(c90gtx_cyan);
    moving_map.SetColorRoute(c90gtx_white);
    moving_map.SetColorRouteWaypoint(c90gtx_white);
    moving_map.SetColorNextWaypoint(c90gtx_magenta);
    // The active leg shares the next waypoint's magenta, while the rest of the route stays white.
    moving_map.SetColorActiveLeg(c90gtx_magenta);
    moving_map.SetColorWaypoint(c90gtx_white);
    moving_map.SetColorAirport(c90gtx_green);

    // With no aircraft graphics, the map loads its symbol textures with a null navigation source.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_c90gtx::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
