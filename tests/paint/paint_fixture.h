#pragma once
// A graphics class defined in a source file of its own, so that a test can create it by name
// through the base type: a display with a mass, a render function and a render list.
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"

class fx_display : public graphics
{
    ZV_DECLARE_TYPE(fx_display)
public:
    void Render(zvgraphics_render context);
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    float64 Mass = 0;
    zvrender_list RenderList;

    // What the calls brought.
    int32 render_calls = 0;
    zvgraphics_render last_render;
    int32 scale_calls = 0;
    float64 scale_factor = 0;
    bool scale_flag = false;
};
