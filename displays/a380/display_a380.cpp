/*
 * Wires the A380 display class into the type system and prepares it for painting.
 * RegisterProperties binds Render as the animation action, with Inputs as the input list and
 * RenderFunctionNumber as the screen selector, and the constructor reserves room in Inputs.
 * LoadResources sets up the five fade styles from a table, then gives the moving map its symbols,
 * colours and textures. Render passes the paint target to PaintScreen, which picks the screen. The
 * standby navigation display's reader table is defined here, and InputNames gathers the names from
 * every screen's table.
 */
#include "displays/a380/display_a380.h"

#include "paint/zvgraphics_aircraft.h"

namespace
{
// One row of kFadeStyles: a pointer to the member style, so that one loop can reach each of the
// five, with its line colour and its stop colour.
struct fade_style
{
    zvpaint_style display_a380::*style;
    a380_colour colour;
    // Transparent at both ends, opaque from 0.01 to 0.99.
    a380_colour stop_colour;
};

// In construction order; the limit, black and second white styles fade through white stops.
constexpr fade_style kFadeStyles[] = {
    {&display_a380::FadeStyleWhite, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {&display_a380::FadeStyleGreen, {0, 1, 0, 1}, {0, 1, 0, 1}},
    {&display_a380::LimitStyleGreen, {0.2f, 0.8f, 0, 1}, {1, 1, 1, 1}},
    {&display_a380::FadeStyleBlack, {0, 0, 0, 1}, {1, 1, 1, 1}},
    {&display_a380::FadeStyleWhite2, {1, 1, 1, 1}, {1, 1, 1, 1}},
};

void SetUpFadeStyle(zvpaint_style& style, const fade_style& fade)
{
    display_frame::SetUpFadeStyle(style, fade.colour, fade.stop_colour);
}

using entry = display_a380_state::entry;

// The standby navigation display's inputs, all floats; names of the other screens are skipped.
constexpr entry kStandbyNavigationInputs[] = {
    entry::Float("Heading", &display_a380_state::Heading),
    entry::Float("SelectedHeading", &display_a380_state::SelectedHeading),
    entry::Float("NAV1SelectedCourse", &display_a380_state::NAV1SelectedCourse),
    entry::Float("NAV1SignalStrength", &display_a380_state::NAV1SignalStrength),
    entry::Float("NAV1ToFrom", &display_a380_state::NAV1ToFrom),
    entry::Float("NAV1Deviation", &display_a380_state::NAV1Deviation),
    entry::Float("DME1Distance", &display_a380_state::DME1Distance),
    entry::Float("ADF1Bearing", &display_a380_state::ADF1Bearing),
    entry::Float("GroundSpeed", &display_a380_state::GroundSpeed),
};
}  // namespace

// The empty braced argument is passed to display_frame as it stands, between the input list and
// the screen selector.
void display_a380::RegisterProperties(zvtypeinfo& type)
{
    display_frame::RegisterProperties<&display_a380::Render>(type, &display_a380::Inputs, {},
                                                             &display_a380::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_a380, graphics, display_a380::RegisterProperties)

display_a380::display_a380() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order is the release order.
display_a380::~display_a380() = default;

// Reports not visible for any geometry, camera or flag.
bool display_a380::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

std::vector<display_frame::input_name> display_a380::InputNames()
{
    // The tables are listed for screens 0, 1, 2, 3, 4 and 6, then 5. Screen 7 reads the SD table,
    // so it has no entry of its own.
    return display_frame::InputNames<display_a380_state>({PFDInputs(), StandbyInputs(), EWDInputs(), SDInputs(),
                                                          NDInputs(), RMPInputs(), StandbyNavigationInputs()});
}

void display_a380::LoadResources(const zvstring&)
{
    // Each row's member pointer is applied to this object, so the styles are set up in table
    // order. A new fade style needs both a member and a row.
    for (const fade_style& fade : kFadeStyles)
        SetUpFadeStyle(this->*(fade.style), fade);

    moving_map.SetVORSymbol(zvstring("cross_circle"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("star"));
    moving_map.SetWaypointSymbol(zvstring("diamond"));
    moving_map.SetRouteWaypointSymbol(zvstring("diamond"));

    moving_map.SetColorVOR(a380_magenta);
    moving_map.SetColorNDB(a380_magenta);
    moving_map.SetColorRoute(a380_green);
    moving_map.SetColorRouteWaypoint(a380_green);
    moving_map.SetColorActiveLeg(a380_green);
    moving_map.SetColorNextWaypoint(a380_white);
    moving_map.SetColorWaypoint(a380_magenta);

    // graphics_aircraft may be null here. The map then receives nullptr instead of a member
    // reached through a null pointer.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_a380::Render(zvgraphics_render context)
{
    // Without a paint target nothing is read or drawn, so the state keeps the values of the last
    // painted frame.
    if (context.paint)
        PaintScreen(*context.paint);
}

// Returned to InputNames alongside the other screens' tables.
std::span<const display_a380_state::entry> display_a380::StandbyNavigationInputs() { return kStandbyNavigationInputs; }

void display_a380::ReadStandbyNavigationInputs()
{
    // A function-local static, so it is built from the table once, on the first call, and shared
    // by every display_a380. Each call copies the current Inputs into this object's own state.
    static const display_frame::input_reader<display_a380_state> reader(kStandbyNavigationInputs);
    reader.Read(Inputs, state);
}
