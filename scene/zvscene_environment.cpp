// The scene's auxiliary views and backdrops: its environment resources, the environment cube map
// with the global cube-map sphere, the water reflection view and the photosphere.
#include "foundation/zvgeo.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_uniforms.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr uint64 kReflectionFlags = 0x180C20;    // list 6 opaque and transparent, photosphere mode, sky dome
constexpr uint64 kReflectionExtraLists = 0x9;    // lists 0, 3 and 4
constexpr uint64 kCubemapFlags = 0x10100000;     // sky dome and global sphere only
// kStencilReceiver is written by the shadow receivers. kStencilCompare is the value the tile pass
// tests against.
constexpr uint8 kStencilReceiver = 0x80;
constexpr uint8 kStencilCompare = 0x40;

// A zero-length vector yields the zero vector instead of dividing by zero.
zvvector3d Unit(const zvvector3d& v)
{
    const float64 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? zvvector3d{v.x / length, v.y / length, v.z / length} : zvvector3d{};
}

float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// (direction; up) of the six cube faces.
const zvvector3d kFaceDirections[6][2] = {
    {{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}},
    {{0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}},
};
}  // namespace

// Sets only the listed fields; every other field keeps zvrenderer_state's default.
zvrenderer_state zvscene::MakeState(bool blend, int32 source_colour, int32 destination_colour, int32 source_alpha,
                                    int32 destination_alpha, int32 cull_mode, int32 depth_test_off,
                                    int32 depth_write_off)
{
    zvrenderer_state state;
    state.blend = blend;
    state.source_colour = source_colour;
    state.destination_colour = destination_colour;
    state.source_alpha = source_alpha;
    state.destination_alpha = destination_alpha;
    state.cull_mode = cull_mode;
    state.depth_test_off = depth_test_off;
    state.depth_write_off = depth_write_off;
    return state;
}

// Rows are east, north and up at p, with up being p normalised from the origin, and the
// translation goes in elements 12–14. Passing {} gives a pure orientation.
zvmatrix4d zvscene::LocalFrameMatrix(const zvvector3d& p, const zvvector3d& translation)
{
    const zvvector3d east = Unit(zvgeo::EastVector(p));
    const zvvector3d north = Unit(zvgeo::NorthVector(p));
    const zvvector3d up = Unit(p);
    return {{east.x, east.y, east.z, 0, north.x, north.y, north.z, 0, up.x, up.y, up.z, 0, translation.x,
             translation.y, translation.z, 1}};
}

// The cube-map target and sphere are made only when the colour map file exists. A target that
// fails to create is deleted and cubemap_target is left as it was, yet the sphere is still
// created. sun_blend is kept only if Init succeeds.
void zvscene::CreateResources()
{
    global_sphere_material = std::make_unique<zvshader_simple_tex0>();
    global_sphere_material->Build();
    // The stars belong to the sky dome's resources and come with CreateSkyDome.
    const zvstring colour_map("texture/cm_color");
    if (zvtexture::FileExists(colour_map))
    {
        auto* target = new zvrenderer_framebuffer;
        if (target->CreateDepthArray(128, 128, zvtexture_types::type_rgba, true, true, false, 0))
            cubemap_target = target;
        else
            delete target;
        CreateGlobalCubemapSphere(zvtexture::LoadMipmapped(colour_map, 0, 0, 0));
    }
    CreatePointLightResource();
    auto blend = std::make_unique<zvscene_sun_blend>();
    if (blend->Init())
        sun_blend = std::move(blend);
}

// Renders six faces into the same target, one pass per face, then builds mipmaps once all faces
// are done.
void zvscene::RenderCubemap(const zvvector3d& position, zvrenderer_framebuffer& target)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    zvrenderer_common_uniforms* view = renderer->BeginView(&target);
    zvcamera camera;
    // A little over 90 degrees: one texel of overlap between neighbouring faces.
    camera.SetPerspective(target.width > 0 ? 1.0 + 1.0 / float64(target.width) : 1.0, 1.0, 0.2, 100000.0);
    zvrenderer_viewport viewport;
    viewport.width = int32(target.width);
    viewport.height = int32(target.height);
    // Height over width, so a 128 × 128 target gives 1. A zero width falls back to 1.
    viewport.aspect = target.width > 0 ? float32(float64(target.height) / float64(target.width)) : 1.0f;
    const float32 black[4] = {0, 0, 0, 1};
    for (int32 face = 0; face < 6; ++face)
    {
        // Each face takes its look direction and up vector from the table, is cleared to black,
        // and is drawn with only the cube-map flags.
        camera.SetLookAt(position, kFaceDirections[face][0], kFaceDirections[face][1]);
        camera.Update();
        renderer->BeginRenderPass(view, &target, face, true, true, true, black, viewport, zvstring("cubemap"));
        Draw(view, camera, nullptr, kCubemapFlags, 0.0, 0.0, 0.0, 0);
        renderer->EndRenderPass(view);
    }
    renderer->GenerateMipmaps(target.GetTexture());
    renderer->EndView(view);
}

void zvscene::DrawGlobalSphere(zvrenderer_common_uniforms* view, zvcamera& camera)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    renderer->BeginMarker(zvstring("zvscene drawglobalsphere begin"));
    // Drawing needs the sphere's buffer resource and the material, but the markers are balanced
    // either way. The texture is taken from the first patch when one exists.
    if (global_cm_sphere && global_cm_sphere->buffer.resource && global_sphere_material)
    {
        if (!global_cm_sphere->patches.empty())
            global_sphere_material->SetTexture(global_cm_sphere->patches[0].texture);
        zvmatrix4d rotation;
        camera.GetRotationMatrix(rotation);
        // Centred on the camera: only the local orientation matters.
        SetModelview(*renderer, view, zvmatrix4d::Multiply(rotation, LocalFrameMatrix(camera.position, {})));
        // Blended, cull mode 2, depth tested but not written, taking the argument order from
        // MakeState's parameters.
        renderer->SetRenderState(view, MakeState(true, 4, 7, 1, 0, 2, 0, 1));
        renderer->DrawBuffers(view, global_sphere_material.get(), global_cm_sphere->buffer, 0, 0);
    }
    renderer->EndMarker(zvstring("zvscene drawglobalsphere end"));
}

// A function-local static list shared by all callers. RenderReflection clears and refills it, so
// its contents hold until the next reflection.
zvslist<zvscene_light>& zvscene::ReflectionLights()
{
    static zvslist<zvscene_light> list;
    return list;
}

void zvscene::RenderReflection(const zvvector4d& ambient_colour, const zvslist<zvscene_light>& light_list,
                               int32 photosphere_index, zvscene_reflection_target& target, zvcamera& camera,
                               zvscene_render_queues& queues)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    renderer->BeginMarker(zvstring("zvscene render reflection begin"));
    uint64 flags = kReflectionFlags;
    if (zvscene_settings::Current().reflect_extra_lists)
        flags |= kReflectionExtraLists;

    // The camera is mirrored in the horizontal plane z = h. For example, a camera at z = 10 over
    // water at h = 2 moves to 2 × 2 - 10 = -6.
    const float64 h = target.water_height;
    zvcamera mirrored = camera;
    const zvvector3d& p = camera.position;
    // Negating z in both direction and left mirrors them in that plane.
    const zvvector3d d{camera.direction.x, camera.direction.y, -camera.direction.z};
    const zvvector3d l{camera.left.x, camera.left.y, -camera.left.z};
    // Up is recomputed as the cross product direction × left of the mirrored vectors.
    const zvvector3d up{d.y * l.z - d.z * l.y, d.z * l.x - d.x * l.z, d.x * l.y - d.y * l.x};
    mirrored.SetLookAt({p.x, p.y, 2.0 * h - p.z}, d, up);
    mirrored.Update();

    zvslist<zvscene_light>& lights_out = ReflectionLights();
    lights_out.Clear();
    // Only the first light is copied, and its specular is zeroed.
    if (light_list.HasItems())
    {
        zvscene_light& light = lights_out.AppendNew();
        light = light_list[0];
        light.specular = {0, 0, 0, 1};
    }

    // Without a target the mirrored camera and lights are still computed, but nothing is drawn.
    if (target.target)
    {
        zvrenderer_common_uniforms* view = renderer->BeginView(target.target);
        const float32 black[4] = {0, 0, 0, 1};
        renderer->BeginRenderPass(view, target.target, 0, true, true, true, black, target.viewport,
                                  zvstring("reflection"));
        DrawScene(view, mirrored, ambient_colour, lights_out, photosphere_index, flags, 0.0, 3, queues);
        renderer->EndRenderPass(view);
        renderer->EndView(view);
    }
    renderer->EndMarker(zvstring("zvscene render reflection end"));
}

// ---- photosphere

void zvscene_photosphere::Draw(zvrenderer_common_uniforms* view, zvcamera& camera, uint64 flags,
                               zvscene_render_queues& queues)
{
    // Nothing happens without an owning scene. Otherwise the scene draws this photosphere with
    // skip off.
    if (scene)
        scene->DrawPhotosphere(view, camera, flags, *this, false, queues);
}

int32 zvscene_photosphere::IndicesPerTile(bool restart) const
{
    const int32 joint = restart ? 0 : 1;
    // For example, tile_row_parameter 2 and vertices_per_side 5 give (4 + 0 + 3) × 5 - 1 = 34 with
    // restart, and (4 + 1 + 3) × 5 - 1 - 1 = 38 without.
    return ((2 * tile_row_parameter + joint) + 3) * vertices_per_side - joint - 1;
}

// All tiles share one buffer, each tile owning count consecutive indices in tile order. Each drawn
// tile is a triangle strip from its own start index.
void zvscene_photosphere::DrawTiles(zvrenderer_common_uniforms* view, zvcamera& camera, bool rgb_mode,
                                    bool alpha_mode, zvshader* rgb_material, zvshader* alpha_material)
{
    zvrenderer* renderer = zvrenderer::Current();
    // Empty grids and a non-positive or NaN view height draw nothing, which also keeps the
    // division below away from zero.
    if (!renderer || columns <= 0 || rows <= 0 || !(camera.view_height > 0))
        return;
    zvscene::SetModelview(*renderer, view, zvscene::GetRelativeModelview(camera, placement));
    const bool restart = renderer->SupportsPrimitiveRestart();

    // The bounds below use the view width and its width-to-height ratio k, widened by terms from
    // the column and row counts.
    const float64 f = 0.5 * camera.view_width;
    const float64 k = camera.view_width / camera.view_height;
    const float64 u = 1.3 * std::tan(2.0 * std::numbers::pi / columns) + f;
    const float64 r = 1.3 * std::tan(std::numbers::pi / rows) + k * f;
    const float64 cx = camera.centre_x;
    const float64 cy = camera.centre_y;
    const uint32 count = uint32(IndicesPerTile(restart));
    zvshader* material = rgb_mode ? rgb_material : alpha_material;

    uint32 first = 0;
    for (const tile& t : tiles)
    {
        // The start advances before any test, so a skipped tile never shifts the offsets of the
        // tiles after it.
        const uint32 start = first;
        first += count;
        const float64 along = Dot(t.direction, camera.direction);
        const float64 side = Dot(t.direction, camera.left);
        const float64 high = Dot(t.direction, camera.up);
        // A tile is kept only if its direction lies in front of the camera, its left component
        // lies between -u - cx and u - cx, and its up component lies between k·cy - r and k·cy +
        // r.
        if (!(along > 0) || !(-u - cx < side && side < u - cx) || !(k * cy - r < high && high < k * cy + r))
            continue;
        // Alpha mode also needs the tile's texture and its resource to be present.
        if (alpha_mode && !(t.texture.Get() && t.texture.GetResource()))
            continue;
        if (!material)
            continue;
        // The rgb material takes the texture directly. The am material takes the texture plus a
        // weight of 0 in alpha mode and 1 otherwise.
        if (rgb_mode)
            material->SetTexture(t.texture);
        else
            zvshader_photosphere_am::SetParameters(*material, t.texture, alpha_mode ? 0.0 : 1.0);
        renderer->DrawBuffersRange(view, material, buffers, count, start, 0, zvrenderer::kTriangleStrip);
    }
}

// Enables the stencil test, then draws the shadow receivers from queue 2 while writing the
// receiver value. Next it draws the tiles only where the stencil test against the compare value
// passes, and finally turns the stencil test off.
void zvscene::DrawPhotosphere(zvrenderer_common_uniforms* view, zvcamera& camera, uint64 flags,
                              zvscene_photosphere& photosphere, bool skip, zvscene_render_queues& queues)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    renderer->EnableStencilTest(view, true);
    if (skip)
        return;
    // The three shaders are created and built together, and the vsm shader alone tells whether
    // that has happened.
    if (!photosphere_vsm)
    {
        photosphere_rgb = std::make_unique<zvshader_photosphere_rgb>();
        photosphere_am = std::make_unique<zvshader_photosphere_am>();
        photosphere_vsm = std::make_unique<zvshader_photosphere_vsm>();
        photosphere_rgb->Build();
        photosphere_am->Build();
        photosphere_vsm->Build();
    }

    // The opaque state with culling turned off.
    zvrenderer_state receivers = kStateOpaque;
    receivers.cull_mode = 0;
    renderer->SetRenderState(view, receivers);
    renderer->SetStencilWrite(view, kStencilReceiver);
    zvshader_texture_set shadow_set;
    BindShadowTextures(shadow_set);
    // Objects of this system carry no shadow factor of their own, so with or without shadows
    // (bit 17) the full shadow colour applies.
    const float64 factor = 1.0;
    (void)flags;
    // Items without an object, a patch or a buffer are skipped. The shadow parameters are set
    // again before each draw.
    for (const zvscene_render_item& item : queues.queues[2].items)
    {
        if (!item.object || !item.patch || !item.patch->buffer)
            continue;
        zvshader_photosphere_vsm::SetParameters(*photosphere_vsm, shadow_set, photosphere.shadow_colour, factor);
        SetModelview(*renderer, view, GetRelativeModelview(camera, item.object->world_matrix));
        renderer->DrawPatch(view, photosphere_vsm.get(), *item.patch->buffer, item.patch->range_index);
    }

    renderer->SetStencilTest(view, kStencilCompare, false);
    // Tiles weighted by the alpha already in the target, untouched by depth.
    renderer->SetRenderState(view, MakeState(true, 5, 0, 1, 0, 2, 1, 1));
    // Both modes are false, so the tiles use the am material with weight 1.
    photosphere.DrawTiles(view, camera, false, false, photosphere_rgb.get(), photosphere_am.get());
    renderer->EnableStencilTest(view, false);
}
