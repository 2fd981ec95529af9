/*
 * Logs a node's first detected link cycle; later cycles through the same guard stay silent.
 */
#include "graphics/graphics_evaluation.h"

#include "foundation/zvlog.h"

void graphics_evaluation::ReportCycle(const graphics& node)
{
    if (cycle_reported)
        return;
    cycle_reported = true;
    zvlog::Print(false, "graphics", "(graphics link cycle at '%s')\n", node.Name);
}
