#pragma once
// The small world the moving-map display suites draw: an in-memory navigation object with the
// aircraft at mid-latitudes, one VOR, one NDB and one airport within the map, a VOR beyond it,
// and a route of three legs (ONE, TWO, END) flown on its second; and the check that a map screen,
// once drawn, draws again without allocating.
#include "display_inputs.h"
#include "foundation/zvgeo.h"
#include "map_route_test_support.h"
#include "paint/zvgraphics_aircraft.h"
#include "zvtest_renderer.h"

namespace display_map_world
{
// Mid-latitudes, away from the map's seams.
inline const zvvector2d kAircraft{30000, 40000};
inline constexpr float64 kKilometre = 1000;

// The map point dx east and dy north of the aircraft, in kilometres.
inline zvvector2d At(float64 dx, float64 dy)
{
    const float64 unit = zvgeo::MapUnitLength(kAircraft.y);
    return {kAircraft.x + dx * kKilometre / unit, kAircraft.y + dy * kKilometre / unit};
}

struct world
{
    world()
    {
        // The variation is taken at the navigation object's own map position.
        navigation->map_position = kAircraft;
        AddRecord(navigation->GetVORs(), "VOR", At(10, 0));
        AddRecord(navigation->GetVORs(), "FAR", At(150, 0));
        AddRecord(navigation->GetNDBs(), "NDB", At(-10, 0));
        AddRecord(navigation->GetAirports(), "ARP", At(0, 20));
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", At(0, -30));
        build.AddLeg("TWO", At(0, 30));
        build.AddLeg("END", At(30, 60));
        build.Segments();
        build.Line(At(0, -60), At(0, -30), 0);
        build.Line(At(0, -30), At(0, 30), 1);
        build.Line(At(0, 30), At(30, 60), 2);
        build.Activate(1);
    }

    map_navigation_ptr navigation = MapNavigationAt(kAircraft);
    zvgraphics_aircraft context{navigation.get()};
};

// The recording renderer without its record of the painter's batches. A map's symbols and labels
// change the painter's texture several times a frame, and each change draws a batch, which the
// recording renderer keeps in growing lists: the test's cost, not the screen's.
class quiet_renderer : public recording_renderer
{
public:
    void SetRenderStateValues(zvrenderer_common_uniforms*, const zvrenderer_blend&, int32, int32, int32,
                              int32) override
    {
    }
    void DrawImmediatePaint(zvrenderer_common_uniforms*, zvshader*, int32, const zvslist<uint16>&,
                            const zvslist<zvrenderer_vertex_paint>&) override
    {
    }
};

// Makes a quiet renderer current in place of the recording one (which the switch deletes) and
// begins the painter on it; returns it, for the fixture's renderer pointer.
inline quiet_renderer* BeginQuiet(zvpaint& painter, int32 width, int32 height)
{
    auto* quiet = new quiet_renderer;
    zvrenderer::SetCurrent(quiet);
    zvrenderer_viewport record;
    record.width = width;
    record.height = height;
    record.aspect = float32(height) / float32(width);
    painter.BeginTarget(&quiet->view_block, record);
    return quiet;
}
}  // namespace display_map_world
