/*
 * Registers fx_display under graphics with its Mass variable, Render action and RenderList, so
 * that it can be created by name, and records what each Render and Scale call receives for tests
 * to read.
 */
#include "paint_fixture.h"

void fx_display::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<fx_display>(type).Variable("Mass", &fx_display::Mass).Action<&fx_display::Render>("Render");
    zv2propertyinfo_member_render_list::Register(type, "RenderList", &fx_display::RenderList);
}

ZV_REGISTER_TYPE(fx_display, graphics, fx_display::RegisterProperties)

void fx_display::Render(zvgraphics_render context)
{
    ++render_calls;
    last_render = context;
}

void fx_display::Scale(float64 factor, bool flag)
{
    ++scale_calls;
    scale_factor = factor;
    scale_flag = flag;
}
