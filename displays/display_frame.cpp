#include "displays/display_frame.h"

#include "scene_data/zvxgl_lists.h"

namespace display_frame
{
void ReserveInputs(zvslist<graphics_animation_display_input>& inputs, uint64 count)
{
    // Moving an element clones its two sources; the moved-from ones go with the old storage.
    zvxgl_lists::Reserve(inputs, count);
}
}  // namespace display_frame
