/*
 * Registers the Boeing 747 display type and prepares it to draw. LoadResources builds two fading
 * text styles and a page background style, then gives the moving map its symbol names and colours
 * before loading the symbol textures. Render passes the context's painter to PaintScreen.
 * InputNames gathers the input names from eleven per-page reader tables.
 */
#include "displays/b747/display_b747.h"

#include "paint/zvgraphics_aircraft.h"

namespace
{
// Transparent at both ends of the gradient line, opaque from 0.01 to 0.99.
void SetUpFadeStyle(zvpaint_style& style, const b747_colour& colour)
{
    style.SetColor(colour);
    constexpr float32 clear[4] = {1, 1, 1, 0};
    constexpr float32 opaque[4] = {1, 1, 1, 1};
    style.AddGradientStop(0, clear);
    style.AddGradientStop(0.01f, opaque);
    style.AddGradientStop(0.99f, opaque);
    style.AddGradientStop(1, clear);
    style.EnableGradient();
}
}  // namespace

void display_b747::RegisterProperties(zvtypeinfo& type)
{
    display_frame::RegisterProperties<&display_b747::Render>(type, &display_b747::Inputs, {},
                                                              &display_b747::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_b747, graphics, display_b747::RegisterProperties)

display_b747::display_b747() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order is the release order.
display_b747::~display_b747() = default;

// Returns false for any geometry and camera, whatever the flag.
bool display_b747::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

std::vector<display_frame::input_name> display_b747::InputNames()
{
    // Each page's reader table is listed once, so the result holds every name that any page's
    // reader reads.
    return display_frame::InputNames<display_b747_state>(
        {PFDInputs(), NDInputs(), EICASInputs(), EnginePageInputs(), StatusPageInputs(), ElectricalPageInputs(),
         FuelPageInputs(), AirConditioningPageInputs(), HydraulicPageInputs(), DoorsPageInputs(), GearPageInputs()});
}

void display_b747::LoadResources(const zvstring&)
{
    SetUpFadeStyle(styles[kFadeWhite], b747_white);
    SetUpFadeStyle(styles[kFadeGreen], b747_green);
    styles[kPageBackground].SetColor(b747_background);

    moving_map.SetVORSymbol(zvstring("vortac"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("circle"));
    moving_map.SetWaypointSymbol(zvstring("waypoint"));
    moving_map.SetRouteWaypointSymbol(zvstring("route_waypoint"));

    moving_map.SetColorVOR(b747_blue);
    moving_map.SetColorNDB(b747_blue);
    moving_map.SetColorRoute(b747_magenta);
    moving_map.SetColorRouteWaypoint(b747_white);
    moving_map.SetColorActiveLeg(b747_magenta);
    moving_map.SetColorNextWaypoint(b747_magenta);
    moving_map.SetColorWaypoint(b747_white);
    moving_map.SetColorAirport(b747_blue);

    // Names and colours must be set before this call; with no aircraft graphics, a null navigation
    // source is passed.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_b747::Render(zvgraphics_render context)
{
    // A context without a painter draws nothing.
    if (context.paint)
        PaintScreen(*context.paint);
}
