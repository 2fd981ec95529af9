#include "displays/f15e/display_f15e.h"

#include "paint/zvgraphics_aircraft.h"

void display_f15e::RegisterProperties(zvtypeinfo& type)
{
    display_frame::RegisterProperties<&display_f15e::Render>(type, &display_f15e::Inputs, {},
                                                             &display_f15e::RenderFunctionNumber);
}

ZV_REGISTER_TYPE(display_f15e, graphics, display_f15e::RegisterProperties)

display_f15e::display_f15e() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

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
