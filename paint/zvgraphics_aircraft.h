#pragma once
// The graphics context of one model: what every graphics object of the model reaches through its
// graphics aircraft pointer. The model manager makes one per model and names it
// zvmodelmanager::GraphicsAircraft; it is declared here because the graphics objects are its
// lowest users.
#include "foundation/zvtypes.h"

#include <functional>

class zvnavigation;
class zvrenderer_framebuffer;
// Filled by the map display kind of the texture animations, which fixes its fields.
struct zvmap_view_record;

class zvgraphics_aircraft
{
public:
    using map_view_painter = std::function<void(zvmap_view_record* record, float64 argument)>;

    explicit zvgraphics_aircraft(zvnavigation* navigation_in = nullptr) : navigation(navigation_in) {}

    void PaintMapView(zvmap_view_record* record, float64 argument) const { map_view(record, argument); }
    // An empty painter puts the one that does nothing back, so a call never throws.
    void SetMapViewPainter(map_view_painter painter);

    zvnavigation* navigation = nullptr;                // not owned
    zvrenderer_framebuffer* scene_link = nullptr;      // the in-cockpit camera's target, set by the scene
    map_view_painter map_view = NoMapView;

private:
    static void NoMapView(zvmap_view_record*, float64) {}
};
