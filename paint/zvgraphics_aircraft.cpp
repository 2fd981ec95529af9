/*
 * Stores the function that PaintMapView forwards each record and argument to.
 */
#include "paint/zvgraphics_aircraft.h"

void zvgraphics_aircraft::SetMapViewPainter(map_view_painter painter)
{
    if (painter)
        map_view = std::move(painter);
    else
        map_view = NoMapView;
}
