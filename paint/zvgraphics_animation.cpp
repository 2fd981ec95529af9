/*
 * Paints a render list into an offscreen square colour target and hands that target's texture to
 * linked objects' materials in place of a named texture. Link sizes the target, makes the paint
 * context once and swaps the matching slots. PreRender then opens a clearing render pass, runs the
 * context's function (PaintRenderList) and builds mipmaps when anything was batched. The paint
 * context owns its zvpaint and lives in zvmemory blocks, made by Create and ended by Destroy.
 */
#include "paint/zvgraphics_animation.h"

#include "foundation/zvmemory.h"
#include "paint/zvpaint.h"
#include "renderer/zvcamera.h"
#include "scene_data/zvxglmaterial.h"

#include <new>

// ---- paint context ------------------------------------------------------------------------------

zvgraphics_animation_paint::zvgraphics_animation_paint(paint_function function)
    : painter(new zvpaint(zvstring("en"), false)), paint(std::move(function))
{
}

zvgraphics_animation_paint::~zvgraphics_animation_paint() { delete painter; }

zvgraphics_animation_paint* zvgraphics_animation_paint::Create(paint_function function)
{
    void* block = zvmemory::Allocate(sizeof(zvgraphics_animation_paint), "zvgraphics_animation::paint_threaded", true);
    if (!block)
        throw std::bad_alloc();
    try
    {
        // If construction throws, the block is freed before rethrowing.
        return ::new (block) zvgraphics_animation_paint(std::move(function));
    }
    catch (...)
    {
        zvmemory::Free(block);
        throw;
    }
}

// Used instead of delete because the memory came from zvmemory. The caller's pointer is nulled, so
// a second call does nothing.
void zvgraphics_animation_paint::Destroy(zvgraphics_animation_paint*& context)
{
    if (!context)
        return;
    context->~zvgraphics_animation_paint();
    zvmemory::Free(context);
    context = nullptr;
}

// ---- texture_animation ----------------------------------------------------------------------------

void zvgraphics_animation::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<zvgraphics_animation> properties(type);
    properties.Variable("TextureName", &zvgraphics_animation::TextureName);
    zv2propertyinfo_member_render_list::Register(type, "RenderList", &zvgraphics_animation::RenderList,
                                                 zv2propertyinfo::kLinked);
    properties.Variable("ClearColor", &zvgraphics_animation::ClearColor);
    properties.Variable("TargetSize", &zvgraphics_animation::TargetSize);
}

// Not ZV_REGISTER_TYPE: the type's name is "texture_animation", not the class name.
zvtypeinfo* zvgraphics_animation::StaticTypeInfo()
{
    // Both statics are initialised once; the lambda adds the base and properties after info
    // exists.
    static zvtypeinfo_class<zvgraphics_animation> info(zvstring_literal("texture_animation").hash,
                                                       zvstring_literal("texture_animation"));
    static const bool complete = [] {
        info.AddBase(graphics::StaticTypeInfo());
        RegisterProperties(info);
        return true;
    }();
    (void)complete;
    return &info;
}
zvtypeinfo* zvgraphics_animation::GetTypeInfo() const { return StaticTypeInfo(); }
ZV_FORCE_TYPE(zvgraphics_animation)

zvgraphics_animation::~zvgraphics_animation()
{
    // Destroyed first because its function captures this.
    zvgraphics_animation_paint::Destroy(paint_context);
    RenderList.Clear();
    target.Release();
}

bool zvgraphics_animation::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

uint32 zvgraphics_animation::TargetPixels() const
{
    // Negative, huge and NaN sizes make no target rather than an undefined cast.
    const float64 n = TargetSize.x;
    // Only x is used, and the target is square. Examples: 512.7 gives 512, 0.5 gives 0, 65536
    // gives 0, and NaN fails both tests, giving 0.
    return n >= 1 && n < 65536 ? uint32(n) : 0;
}

void zvgraphics_animation::Link(const zvstring&, zvslist<graphics*>& objects)
{
    // With no texture name, the target and paint context are left as they are.
    if (TextureName.Length() == 0)
        return;
    const uint32 n = TargetPixels();
    if (n > 0)
        target.Create(n, n, 0, zvrenderer_framebuffer::kAttachmentColour, zvtexture_types::type_rgba,
                      zvtexture_types::target_2d, false, false, 0, true);
    else
        target.Release();
    // Made only on the first Link, so later Links keep the same painter.
    if (!paint_context)
        paint_context = zvgraphics_animation_paint::Create(
            [this](zvrenderer_common_uniforms* view, zvpaint* painter, zvcamera* camera) {
                PaintRenderList(view, painter, camera);
            });
    // Without a target there is no texture to hand out: the slots keep theirs.
    if (!target.GetTexture().Get())
        return;
    for (graphics* object : objects)
    {
        if (!object)
            continue;
        for (zvxglgeometry* geometry : object->GeometryList)
        {
            if (!geometry)
                continue;
            for (zvxglpatch* patch : geometry->GetPatchList())
                if (patch && patch->material)
                    ReplaceFirstSlot(*patch->material);
        }
    }
}

void zvgraphics_animation::ReplaceFirstSlot(zvxglmaterial& material)
{
    for (zv_zvtexture_index_pair& slot : material.GetTextureList())
    {
        const zvtexturevalue* record = slot.texture.Get();
        // Slots without a texture record, or with another name, are passed over. Only the first
        // match is replaced.
        if (!record || !(record->name_key == TextureName))
            continue;
        zvtexture shown = target.GetTexture();
        slot.SetTexture(shown);
        return;
    }
}

void zvgraphics_animation::PreRender(zvcamera* camera, float64)
{
    zvrenderer* renderer = zvrenderer::Current();
    // Nothing is drawn until Link has made both the target and the context, and only for a camera
    // inside the view.
    if (!camera || !camera->inside_view || !target.resource || !renderer || !paint_context)
        return;
    renderer->BeginMarker(zvstring("zvgraphics_animation::PreRender begin"));
    zvrenderer_common_uniforms* view = renderer->BeginView(&target);
    const float32 colour[4] = {float32(ClearColor.x), float32(ClearColor.y), float32(ClearColor.z),
                               float32(ClearColor.w)};
    renderer->BeginRenderPass(view, &target, 0, true, true, true, colour, target.GetViewport(),
                              zvstring("animation pre render"));
    renderer->BeginMarker(zvstring("render graphics animation"));
    paint_context->paint(view, paint_context->painter, camera);
    renderer->EndMarker(zvstring("render graphics animation"));
    // Read before the pass ends. Zero batches means nothing was drawn, so mipmaps are skipped.
    const uint64 batches = paint_context->painter->GetBatchCount();
    renderer->EndRenderPass(view);
    if (batches != 0)
        renderer->GenerateMipmaps(target.GetTexture());
    renderer->EndView(view);
    renderer->EndMarker(zvstring("zvgraphics_animation::PreRender end"));
}

void zvgraphics_animation::PaintRenderList(zvrenderer_common_uniforms* view, zvpaint* painter, zvcamera* camera)
{
    painter->BeginTarget(view, target.GetViewport());
    zvgraphics_render context;
    context.camera = camera;
    context.paint = painter;
    context.changed = false;
    // Every entry gets the same context with changed false. Flush follows only after all of them.
    for (zvrender_output& entry : RenderList)
        entry.Set(context);
    painter->Flush();
}
