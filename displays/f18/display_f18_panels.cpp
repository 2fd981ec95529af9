// The F/A-18's nozzle gauges and up-front control panel.
#include "displays/display_frame.h"
#include "displays/f18/display_f18_noz.h"
#include "displays/f18/display_f18_ufc.h"

// Registers the Render action and the two nozzle inputs under the names that description blocks
// use to link them.
void display_f18_noz::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_f18_noz>(type).Action<&display_f18_noz::Render>("Render", 0);
    type.AddInputFloat64("Engine1Nozzle", zvoffset_of(&display_f18_noz::Engine1Nozzle), 0);
    type.AddInputFloat64("Engine2Nozzle", zvoffset_of(&display_f18_noz::Engine2Nozzle), 0);
}

ZV_REGISTER_TYPE(display_f18_noz, graphics, display_f18_noz::RegisterProperties)

void display_f18_noz::Render(zvgraphics_render context)
{
    // A render call without a paint context draws nothing.
    if (context.paint)
        PaintScreen(*context.paint);
}

void display_f18_ufc::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_f18_ufc>(type).Action<&display_f18_ufc::Render>("Render", 0);
    // Both modes are string inputs; PaintScreen compares them exactly against the option names.
    type.AddInputString("AutopilotActiveLateralMode", zvoffset_of(&display_f18_ufc::AutopilotActiveLateralMode), 0);
    type.AddInputString("AutopilotActiveVerticalMode", zvoffset_of(&display_f18_ufc::AutopilotActiveVerticalMode), 0);
}

ZV_REGISTER_TYPE(display_f18_ufc, graphics, display_f18_ufc::RegisterProperties)

void display_f18_ufc::LoadResources(const zvstring&)
{
    // PaintScreen also takes its fill colour from this style, so the cue squares are the same
    // green as the text.
    text_style.SetColor(f18_ufc_green);
    text_style.SetFont(3);
}

void display_f18_ufc::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
