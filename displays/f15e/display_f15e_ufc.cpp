/*
 * Registers the up-front control panel's render action and its three inputs with the type system,
 * sets the text style when resources load, and paints only when the render context carries a paint
 * target.
 */
#include "displays/f15e/display_f15e_ufc.h"

#include "displays/display_frame.h"

void display_f15e_ufc::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_f15e_ufc>(type).Action<&display_f15e_ufc::Render>("Render", display_frame::kRenderFunction);
    type.AddInputString("AutopilotActiveLateralMode", zvoffset_of(&display_f15e_ufc::AutopilotActiveLateralMode), 0);
    type.AddInputString("AutopilotActiveVerticalMode", zvoffset_of(&display_f15e_ufc::AutopilotActiveVerticalMode), 0);
    type.AddInputFloat64("RadarAltimeterSelected", zvoffset_of(&display_f15e_ufc::RadarAltimeterSelected), 0);
}

ZV_REGISTER_TYPE(display_f15e_ufc, graphics, display_f15e_ufc::RegisterProperties)

// The mode inputs read as the empty text until linked.
display_f15e_ufc::display_f15e_ufc() : AutopilotActiveLateralMode(zvstring()), AutopilotActiveVerticalMode(zvstring()) {}

void display_f15e_ufc::LoadResources(const zvstring&)
{
    // PaintOptionLine draws every label with this style, and PaintScreen copies its colour as the
    // paint colour before drawing.
    text_style.SetColor(f15e_ufc_orange);
    text_style.SetFont(3);
}

void display_f15e_ufc::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
