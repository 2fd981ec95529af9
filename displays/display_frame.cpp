#include "displays/display_frame.h"

#include "scene_data/zvxgl_lists.h"

namespace display_frame
{
void ReserveInputs(zvslist<graphics_animation_display_input>& inputs, uint64 count)
{
    // Moving an element clones its two sources; the moved-from ones go with the old storage.
    zvxgl_lists::Reserve(inputs, count);
}

void SetUpFadeStyle(zvpaint_style& style, const float32 (&colour)[4], const float32 (&stop_colour)[4])
{
    style.SetColor(colour);
    const float32 r = stop_colour[0], g = stop_colour[1], b = stop_colour[2];
    const float32 clear[4] = {r, g, b, 0};
    const float32 opaque[4] = {r, g, b, 1};
    style.AddGradientStop(0, clear);
    style.AddGradientStop(0.01f, opaque);
    style.AddGradientStop(0.99f, opaque);
    style.AddGradientStop(1, clear);
    style.EnableGradient();
}
}  // namespace display_frame
