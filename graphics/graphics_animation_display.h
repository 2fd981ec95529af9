#pragma once
// The screen of a cockpit display unit: a lighted object placed by messages and, called from a
// texture animation's render list, the selector of the page its input names. It paints only when
// one of its geometries is in view.
#include "graphics/graphics_lighted.h"
#include "paint/zvgraphics_render.h"

class graphics_animation_display : public graphics_lighted
{
    ZV_DECLARE_TYPE(graphics_animation_display)
public:
    void InitTransform() override;
    void UpdateTransform() override;
    bool PrepareDraw(zvxglpatch*, zvcamera*, int32) override { return true; }
    void Scale(float64 factor, bool flag) override;
    void Render(zvgraphics_render context);
    // True when a geometry's sphere, moved by the world transform, is in the camera's view; true
    // without geometry or camera.
    bool InView(zvcamera* camera);
    static void RegisterProperties(zvtypeinfo& type);

    zvrender_list RenderList;
    zvgetinput<float64> InputDisplay;
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{32, 32};
    zvvector3d Shift;  // its pose is graphics_body's: PositionID, OrientationID and the body matrix

    int32 last_selection = -72;
};
