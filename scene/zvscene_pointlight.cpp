/*
 * Builds the shared point-light resource (sphere mesh, sprite quad and glow materials), creates
 * glow lights for graphics_pointlight nodes, draws them as additive quads, and draws light
 * volumes. CreatePointLightResource must run before lights are created from pointlight_resource.
 * DrawGlowLights first updates every light from its node and culls it, then sets the additive
 * state once and draws each visible light's quad with the shared light material. DrawLightVolume
 * sets the volume material's parameters from its position relative to the camera and draws its
 * buffers with a rotation-only modelview.
 */
#include "scene/zvscene_pointlight.h"

#include "graphics/graphics_pointlight.h"

#include <cmath>
#include <vector>

namespace
{
const char* const kSpherePath = "objects/pointlight/pointlight_sphere.zvb";
const char* const kSpritePath = "objects/pointlight/pointlight_color";

// The sprite corners in strip order, two floats each.
constexpr float32 kQuadCorners[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};

// Copies the eight corner floats byte by byte (32 bytes) and describes them as one two-float
// position at offset 0. As a four-vertex triangle strip, the corners (-0.5, 0.5), (-0.5, -0.5),
// (0.5, 0.5), (0.5, -0.5) give two triangles covering a unit square centred on the origin. Any
// earlier buffer in quad is released first, and the result is whether the renderer returned a
// buffer.
bool CreateQuad(zvrenderer& renderer, zvrenderer_buffer& quad)
{
    zvslist<uint8> bytes;
    const uint8* raw = reinterpret_cast<const uint8*>(kQuadCorners);
    for (size_t k = 0; k < sizeof(kQuadCorners); ++k)
        bytes.Append(raw[k]);
    zvvertex_layout layout;
    layout.entries[0] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 2, 0, false};
    layout.entry_count = 1;
    layout.Update();
    quad.Release();
    return renderer.CreateVertexBuffer(quad, bytes, layout, zvrenderer::kTriangleStrip, false, false,
                                       zvslist<uint32>(), false) != nullptr;
}

// Additive over what is drawn, tested against the depth but not writing it.
void SetAdditiveState(zvrenderer& renderer, zvrenderer_common_uniforms* view)
{
    zvrenderer_blend blend;
    blend.blend = true;
    blend.source_colour = 4;
    blend.destination_colour = 1;
    blend.source_alpha = 1;
    blend.destination_alpha = 0;
    renderer.SetRenderStateValues(view, blend, 2, 0, 1, 0);
}

// Reads the translation from elements 12 to 14 of the matrix.
zvvector3d Translation(const zvmatrix4d& matrix) { return {matrix.m[12], matrix.m[13], matrix.m[14]}; }

// Runs the node for this frame and decides whether the light shows; the light keeps the glow.
bool UpdateGlowLight(zvsceneobject_graphics_pointlight& light, zvcamera& camera, float64 max_draw_distance)
{
    // The node fills glow with colour, alpha, size and radius; all of them are copied to the light
    // even when it ends up hidden.
    graphics_pointlight_glow glow;
    light.node->Update(camera, glow);
    light.world_matrix = light.node->world_transform;
    light.colour = {glow.red, glow.green, glow.blue, glow.alpha};
    light.size = glow.size;
    light.glow_radius = glow.radius;
    // A nearly transparent glow (alpha below 1e-5) counts as not showing, before any culling work.
    if (glow.alpha < 1e-5)
        return false;
    const zvvector3d position = Translation(light.world_matrix);
    // The culling box is a cube of half size light.size around the light; e.g. size 2 at (10, 0,
    // 0) spans 8..12 in x.
    zvxglbox box;
    box.minimum = {position.x - light.size, position.y - light.size, position.z - light.size};
    box.maximum = {position.x + light.size, position.y + light.size, position.z + light.size};
    zvxglsphere sphere;
    sphere.center = position;
    sphere.radius = light.glow_radius;
    // Both tests must pass: the box inside the camera's view and the glow sphere within the
    // maximum draw distance.
    return zvscene::IsBoxVisible(box, camera) && zvscene::IsSphereNear(sphere, camera, max_draw_distance);
}
}  // namespace

bool zvscene::CreatePointLightResource()
{
    // The earlier resource is deleted first, so on failure pointlight_resource is left null rather
    // than pointing at the old one.
    DestroyPointLightResource();
    auto* resource = new zvscene_pointlight_resource;
    if (!InitPointLightResource(*resource))
    {
        delete resource;
        return false;
    }
    pointlight_resource = resource;
    return true;
}

// The sphere is looked for first: without it the resource fails anyway, and a scene then leaves
// no buffers or programs behind.
bool zvscene::InitPointLightResource(zvscene_pointlight_resource& resource)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return false;
    zvslist<zvstring> drop;
    if (zvxglscene::LoadGeometry(zvstring(kSpherePath), nullptr, false, drop, resource.sphere) != 1 ||
        !resource.sphere.geometry_list.HasItems())
        return false;
    CreateQuad(*renderer, resource.quad);
    if (!resource.light_material.Build())
        return false;
    resource.occlusion_material.Build();
    // The sphere geometries are uploaded only after the light material is built; null entries in
    // the list are skipped.
    for (zvxglgeometry* geometry : resource.sphere.geometry_list)
        if (geometry)
            renderer->UploadSceneMeshes(*geometry, false, false, false);
    return true;
}

void zvscene::DestroyPointLightResource()
{
    delete pointlight_resource;
    pointlight_resource = nullptr;
}

zvscene_glow_light* zvscene::CreateGlowLight(zvscene_pointlight_resource* resource, int32 id,
                                             graphics_pointlight* node)
{
    // A null resource or node gives no light. A sphere with no geometry still gives a light, whose
    // sphere_geometry is then null.
    if (!resource || !node)
        return nullptr;
    zvxglgeometry* sphere = resource->sphere.geometry_list.HasItems() ? resource->sphere.geometry_list[0] : nullptr;
    auto* light = new zvsceneobject_graphics_pointlight(node, sphere);
    light->colour_texture = zvtexture::Load(zvstring(kSpritePath), 0, 1, 1, 16.0f, 0, false);
    // A light whose colour texture did not load is deleted and not returned.
    if (!light->colour_texture.Get())
    {
        delete light;
        return nullptr;
    }
    light->id = id;
    return light;
}

void zvscene::DrawGlowLights(zvscene_pointlight_resource* resource, zvrenderer_common_uniforms* view,
                             zvcamera& camera, zvslist<zvscene_glow_light*>& lights)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!resource || !renderer || !lights.HasItems())
        return;
    const float64 max_draw_distance = zvscene_settings::Current().max_draw_distance;
    bool any_visible = false;
    // First pass: every point light is updated from its node, even if nothing ends up drawn. A
    // disabled light or one without a node is marked hidden without touching its node. Entries of
    // other glow-light types are skipped in both passes.
    for (zvscene_glow_light* entry : lights)
    {
        zvsceneobject_graphics_pointlight* light = dynamic_cast<zvsceneobject_graphics_pointlight*>(entry);
        if (!light)
            continue;
        light->visible = light->enabled && light->node && UpdateGlowLight(*light, camera, max_draw_distance);
        light->hidden = !light->visible;
        any_visible = any_visible || light->visible;
    }
    // The additive state is set only when at least one light will be drawn.
    if (!any_visible)
        return;
    SetAdditiveState(*renderer, view);
    for (zvscene_glow_light* entry : lights)
    {
        zvsceneobject_graphics_pointlight* light = dynamic_cast<zvsceneobject_graphics_pointlight*>(entry);
        if (!light || light->hidden)
            continue;
        // Each quad is placed by its world matrix relative to the camera. The shared material then
        // takes this light's texture, colour and glow radius before the draw.
        SetModelview(*renderer, view, GetRelativeModelview(camera, light->world_matrix));
        zvshader_point_light::SetParameters(resource->light_material, light->colour_texture, light->colour,
                                            light->glow_radius);
        renderer->DrawBuffers(view, &resource->light_material, resource->quad, 0, 0);
    }
}

void zvscene::SetPointLightParameters(zvshader& material, const zvshader_texture_set& textures,
                                      const zvvector3d& relative_position, float64 half_view_width,
                                      float64 point_light_value, const zvvector4d (&groups)[16])
{
    material.textures = textures;
    zvslist<zvvector4d> group_table;
    // The sixteen groups are copied in order into the list that SetUniforms takes.
    for (const zvvector4d& group : groups)
        group_table.Append(group);
    material.SetUniforms(0, relative_position, half_view_width, point_light_value, group_table);
}

void zvscene::DrawLightVolume(zvscene_light_volume* volume, zvrenderer_common_uniforms* view, zvcamera& camera,
                              float64 point_light_value, const zvvector4d (&groups)[16])
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!volume || !volume->material || !renderer)
        return;
    if (!IsVolumeVisible(volume->volume.sphere, volume->volume.box, camera))
        return;
    const zvvector3d centre = volume->volume.sphere.center;
    // The centre is taken relative to the camera, and the modelview below is the camera rotation
    // alone, so the volume is set up in camera-centred coordinates.
    const zvvector3d relative{centre.x - camera.position.x, centre.y - camera.position.y,
                              centre.z - camera.position.z};
    const float64 distance = std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    // Written so that a distance that is not a number is not drawn either.
    if (!(distance <= volume->volume.sphere.radius + 40000.0))
        return;
    SetPointLightParameters(*volume->material, volume->textures, relative, 0.5 * camera.view_width,
                            point_light_value, groups);
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    SetModelview(*renderer, view, rotation);
    SetAdditiveState(*renderer, view);
    // The polygon offset is set only with conventional depth, not with reversed depth.
    if (!renderer->reversed_depth)
        renderer->SetPolygonOffset(view, -2.0f, -2.0f);
    renderer->DrawBuffers(view, volume->material.get(), volume->buffers, 0, 0);
}
