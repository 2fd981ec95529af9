#pragma once
// The render-to-texture instrument screen of a model: a square render target that is cleared and
// painted by a list of render functions of other graphics objects every inside-view frame. The
// model's material slots that use the texture named TextureName show the target instead.
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "renderer/zvrenderer_framebuffer.h"

#include <functional>

class zvpaint;

// The painter of one texture animation and the function that paints with it.
struct zvgraphics_animation_paint
{
    using paint_function = std::function<void(zvrenderer_common_uniforms* view, zvpaint* painter, zvcamera* camera)>;

    // Made in tracked memory under "zvgraphics_animation::paint_threaded"; the painter speaks "en".
    static zvgraphics_animation_paint* Create(paint_function function);
    static void Destroy(zvgraphics_animation_paint*& context);

    zvpaint* painter = nullptr;  // owned
    paint_function paint;

private:
    explicit zvgraphics_animation_paint(paint_function function);
    ~zvgraphics_animation_paint();
};

class zvgraphics_animation : public graphics
{
    ZV_DECLARE_TYPE(zvgraphics_animation)
public:
    zvgraphics_animation() = default;
    ~zvgraphics_animation() override;

    // Never drawn as a geometry of its own.
    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Makes the target and the painter and switches the model's matching texture slots to it.
    void Link(const zvstring& model_folder, zvslist<graphics*>& objects) override;
    // Clears and repaints the target in an inside view; the frame value is not used.
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    // Begins the painter on the target and fires every render-list entry with its own copy of
    // the render context.
    void PaintRenderList(zvrenderer_common_uniforms* view, zvpaint* painter, zvcamera* camera);
    // N x N pixels for a TargetSize of (N.x, any).
    uint32 TargetPixels() const;

    static void RegisterProperties(zvtypeinfo& type);

    zvrenderer_framebuffer target;  // without renderer resource until Link
    zvstring TextureName;
    zvrender_list RenderList;
    zvgraphics_animation_paint* paint_context = nullptr;  // owned
    zvvector4d ClearColor{0, 0, 0, 1};
    zvvector2d TargetSize{512, 512};

private:
    // The first slot of the material whose texture carries TextureName gets the target's texture.
    void ReplaceFirstSlot(zvxglmaterial& material);
};
