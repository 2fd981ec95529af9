/*
 * Sets up, registers and feeds the Learjet 45 display. Registration binds Render, the Inputs list
 * and RenderFunctionNumber. LoadResources fills the paint styles and the moving map's symbols and
 * colours. Render paints only when the context has a paint target. ReadInputs copies each input
 * into the display state through the entry a screen's reader table gives for its name.
 */
#include "displays/learjet45/display_learjet45.h"

#include "paint/zvgraphics_aircraft.h"

#include <cmath>

namespace
{
// Transparent at both ends, opaque from 0.01 to 0.99, always through white stops.
void SetUpFadeStyle(zvpaint_style& style, const learjet45_colour& colour)
{
    // The colour is set first. The four stops then keep the alpha at 0 at positions 0 and 1, and
    // at 1 between 0.01 and 0.99.
    style.SetColor(colour);
    constexpr float32 clear[4] = {1, 1, 1, 0};
    constexpr float32 opaque[4] = {1, 1, 1, 1};
    style.AddGradientStop(0, clear);
    style.AddGradientStop(0.01f, opaque);
    style.AddGradientStop(0.99f, opaque);
    style.AddGradientStop(1, clear);
    style.EnableGradient();
}

// N2 is kept at 98 % of its input and the generator currents without their sign, whichever
// screen reads them.
float32 StoredNumber(float32 display_learjet45_state::*member, float32 value)
{
    using state = display_learjet45_state;
    // Members are matched by pointer-to-member identity. Example: an N2 input of 100 stores 98,
    // and a generator current of −40 stores 40. Every other member stores the value as given.
    if (member == &state::LeftEngineRotationN2 || member == &state::RightEngineRotationN2)
        return value * 0.98f;
    if (member == &state::LeftGeneratorAmperage || member == &state::RightGeneratorAmperage)
        return std::fabs(value);
    return value;
}
}  // namespace

void display_learjet45::RegisterProperties(zvtypeinfo& type)
{
    // Binds Render as the action, Inputs as the input list and RenderFunctionNumber as the screen
    // selector.
    display_frame::RegisterProperties<&display_learjet45::Render>(type, &display_learjet45::Inputs, {},
                                                                  &display_learjet45::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_learjet45, graphics, display_learjet45::RegisterProperties)

display_learjet45::display_learjet45() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order is the release order.
display_learjet45::~display_learjet45() = default;

bool display_learjet45::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

std::vector<display_frame::input_name> display_learjet45::InputNames()
{
    // Gathers the names of all four screens' reader tables into one list.
    return display_frame::InputNames<display_learjet45_state>({PfdInputs(), EicasInputs(), MfdInputs(), RadioInputs()});
}

void display_learjet45::LoadResources(const zvstring&)
{
    PlainWhiteStyle.SetColor(learjet45_white);
    SetUpFadeStyle(FadeWhiteStyle, learjet45_white);
    SetUpFadeStyle(FadeOrangeStyle, learjet45_red_orange);
    SetUpFadeStyle(FadeDarkStyle, learjet45_fade_dark);

    moving_map.SetVORSymbol(zvstring("vortac"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("circle"));
    moving_map.SetWaypointSymbol(zvstring("waypoint"));
    moving_map.SetRouteWaypointSymbol(zvstring("route_waypoint"));

    moving_map.SetColorVOR(learjet45_cyan);
    moving_map.SetColorNDB(learjet45_cyan);
    moving_map.SetColorRoute(learjet45_white);
    moving_map.SetColorRouteWaypoint(learjet45_white);
    moving_map.SetColorNextWaypoint(learjet45_magenta);
    moving_map.SetColorActiveLeg(learjet45_magenta);
    moving_map.SetColorWaypoint(learjet45_white);
    moving_map.SetColorAirport(learjet45_green);

    // A display loaded without an aircraft record has no navigation database.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_learjet45::Render(zvgraphics_render context)
{
    // A context without a paint target paints nothing.
    if (context.paint)
        PaintScreen(*context.paint);
}

void display_learjet45::ReadInputs(const display_frame::input_reader<display_learjet45_state>& reader)
{
    using display_frame::input_kind;
    for (graphics_animation_display_input& input : Inputs)
    {
        // Get runs before the name lookup, so an input whose name no table knows still evaluates
        // its source this frame.
        const float32 value = float32(input.Input.Get());
        const display_learjet45_state::entry* entry = reader.Find(input.Name.hash);
        if (!entry)
            continue;
        switch (entry->kind)
        {
        case input_kind::number:
            state.*(entry->number) = StoredNumber(entry->number, value);
            break;
        case input_kind::flag:
            // Strictly above the threshold. A value exactly equal to it stores false.
            state.*(entry->flag) = value > entry->threshold;
            break;
        case input_kind::integer:
            state.*(entry->integer) = entry->Integer(value);
            break;
        case input_kind::text:
            // Text entries read InputText. The number read above plays no part for them.
            input.InputText.GetInto(state.*(entry->text));
            break;
        }
    }
}
