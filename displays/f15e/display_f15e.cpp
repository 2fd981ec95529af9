/*
 * Registers the display's Render action, Inputs and RenderFunctionNumber with no extra integers,
 * and lists its three pages' input names. LoadResources prepares the two ladder fade styles and
 * the map's symbols. Render passes the painter to PaintScreen, which reads the chosen page's
 * inputs and paints it.
 */
#include "displays/f15e/display_f15e.h"

#include "paint/zvgraphics_aircraft.h"

void display_f15e::RegisterProperties(zvtypeinfo& type)
{
    display_frame::RegisterProperties<&display_f15e::Render>(type, &display_f15e::Inputs, {},
                                                             &display_f15e::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_f15e, graphics, display_f15e::RegisterProperties)

display_f15e::display_f15e() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

std::vector<display_frame::input_name> display_f15e::InputNames()
{
    using namespace display_f15e_layout;
    std::vector<display_frame::input_name> names;
    // Names are gathered in ADI, HSI, engine order; a name already taken from an earlier table is
    // skipped and keeps that table's kind.
    display_frame::AppendInputNames<display_f15e_adi_values>(names, kAdiInputs);
    display_frame::AppendInputNames<display_f15e_hsi_values>(names, kHsiInputs);
    display_frame::AppendInputNames<display_f15e_engine_values>(names, kEngineInputs);
    return names;
}

void display_f15e::LoadResources(const zvstring&)
{
    display_frame::SetUpFadeStyle(sky_ladder_style, f15e_green, f15e_white);
    display_frame::SetUpFadeStyle(ground_ladder_style, f15e_dark, f15e_stop_green);
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_f15e::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
