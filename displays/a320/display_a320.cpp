/*
 * Sets up the A320 display object. It registers its properties and Render action with the type
 * system, reserves its input list, and fills its fade styles and moving-map symbols and colours
 * when resources load. It also gathers every screen's input names. Render forwards to PaintScreen
 * only when the context carries a paint target; the screen drawing itself lives in the headers the
 * class includes.
 */
#include "displays/a320/display_a320.h"

#include "paint/zvgraphics_aircraft.h"

namespace
{
// Pairs a member pointer to one of the class's fade styles with the colour and stop colour that
// LoadResources hands to display_frame::SetUpFadeStyle.
struct fade_style
{
    zvpaint_style display_a320::*style;
    a320_colour colour;
    // Transparent at both ends, opaque from 0.01 to 0.99.
    a320_colour stop_colour;
};

// In declaration order; red, green-on-white, black and the second white fade through white stops.
constexpr fade_style kFadeStyles[] = {
    {&display_a320::FadeStyleWhite, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {&display_a320::FadeStyleGreen, {0.2f, 0.8f, 0, 1}, {0.2f, 0.8f, 0, 1}},
    {&display_a320::FadeStyleRed, {1, 0.25f, 0, 1}, {1, 1, 1, 1}},
    {&display_a320::FadeStyleAmber, {0.85f, 0.55f, 0, 1}, {0.8f, 0.5f, 0, 1}},
    {&display_a320::FadeStyleGreenOnWhite, {0.2f, 0.8f, 0, 1}, {1, 1, 1, 1}},
    {&display_a320::FadeStyleBlack, {0, 0, 0, 1}, {1, 1, 1, 1}},
    {&display_a320::FadeStyleWhite2, {1, 1, 1, 1}, {1, 1, 1, 1}},
};

void SetUpFadeStyle(zvpaint_style& style, const fade_style& fade)
{
    display_frame::SetUpFadeStyle(style, fade.colour, fade.stop_colour);
}
}  // namespace

void display_a320::RegisterProperties(zvtypeinfo& type)
{
    // Binds Render as the action, Inputs as the input list, the two receiver selectors by name and
    // RenderFunctionNumber as the screen number.
    display_frame::RegisterProperties<&display_a320::Render>(
        type, &display_a320::Inputs,
        {{"ILSSelected", &display_a320::ILSSelected}, {"NAVSelected", &display_a320::NAVSelected}},
        &display_a320::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_a320, graphics, display_a320::RegisterProperties)

display_a320::display_a320() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order is the release order.
display_a320::~display_a320() = default;

// Reports not visible for every geometry and camera; the display reaches the screen through the
// paint item AddRenderItems adds.
bool display_a320::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

std::vector<display_frame::input_name> display_a320::InputNames()
{
    namespace sd = display_a320_sd;
    // Joins every reader table's entries, with the navigation display's taken through its reader,
    // so the name checks cover all screens at once.
    return display_frame::InputNames<display_a320_state>(
        {PFDInputs(), StandbyInputs(), EngineWarningInputs(), display_a320_nd::InputReader().Entries(),
         sd::kApuTable.entries, sd::kBleedTable.entries, sd::kCondTable.entries, sd::kCruiseTable.entries,
         sd::kDoorTable.entries, sd::kElecTable.entries, sd::kEngineTable.entries, sd::kFlightControlTable.entries,
         sd::kFuelTable.entries, sd::kHydraulicTable.entries, sd::kCabinPressureTable.entries,
         sd::kWheelTable.entries});
}

void display_a320::LoadResources(const zvstring&)
{
    // this->*(fade.style) turns each table row into the member it points at, so the seven styles
    // are set up in table order.
    for (const fade_style& fade : kFadeStyles)
        SetUpFadeStyle(this->*(fade.style), fade);

    moving_map.SetVORSymbol(zvstring("cross_circle"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("star"));
    moving_map.SetWaypointSymbol(zvstring("diamond"));
    moving_map.SetRouteWaypointSymbol(zvstring("diamond"));

    moving_map.SetColorVOR(a320_magenta);
    moving_map.SetColorNDB(a320_magenta);
    moving_map.SetColorTunedVOR(a320_cyan);
    moving_map.SetColorTunedNDB(a320_cyan);
    moving_map.SetColorRoute(a320_green);
    moving_map.SetColorRouteWaypoint(a320_green);
    moving_map.SetColorActiveLeg(a320_green);
    moving_map.SetColorNextWaypoint(a320_white);
    moving_map.SetColorWaypoint(a320_magenta);
    moving_map.SetColorAirport(a320_magenta);
    moving_map.SetColorConstraint(a320_magenta);

    // LoadSymbolTextures receives nullptr when there is no aircraft graphics object.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_a320::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

// Example: 10 degrees gives 77.34; 30 gives 193.35 + 5 x 4.795 = 217.33; -20 gives -96.68 - 7.5 x
// 4.795 = -132.64. The pieces meet because 25 x 7.734 = 193.35 and -12.5 x 7.734 = -96.68.
float32 display_a320::PitchToOffset(float32 degrees)
{
    constexpr float32 kPerDegree = 7.7341504f;
    constexpr float32 kPerDegreeBeyond = 4.795173f;
    if (degrees > 25)
        return 193.35376f + (degrees - 25) * kPerDegreeBeyond;
    if (degrees <= -12.5f)
        return -96.67688f + (degrees + 12.5f) * kPerDegreeBeyond;
    return degrees * kPerDegree;
}
