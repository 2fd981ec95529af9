/*
 * Runs a scene's per-frame work in two calls. PreRender rebuilds the light list from the sky
 * state, lets models and objects update against the camera, sets the light-group switches and,
 * when asked, places shadow cascades and renders their depth maps. Draw then renders water
 * reflections, the main scene through DrawScene, glow lights, the sun blend and a debug overlay,
 * and records per-frame counts in statistics. DrawScene relies on what PreRender left behind: the
 * sun as lights[0], the ambient colour and the light groups. Each step is wrapped in renderer
 * begin and end markers that close in reverse order as their scopes end.
 */
#include "foundation/zvmath.h"
#include "renderer/zvrenderer_uniforms.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"

#include <cmath>

namespace
{
// Bits of the flags word passed to PreRender, Draw and DrawScene; each gates one step, and
// kBitShadows also makes Draw pick pass kind 1 over 0.
constexpr uint64 kBitShadows = 1ull << 17;
constexpr uint64 kBitWaterMaps = 1ull << 12;
constexpr uint64 kBitReflections = 1ull << 13;
constexpr uint64 kBitWaterExtra = 1ull << 14;
constexpr uint64 kBitPhotosphere = 1ull << 19;
constexpr uint64 kBitSkyDome = 1ull << 20;
constexpr uint64 kBitClouds = 1ull << 21;
constexpr uint64 kBitSunBlend = 1ull << 24;
constexpr uint64 kBitFlareGhosts = 1ull << 25;
constexpr uint64 kBitPointLights = 1ull << 26;
constexpr uint64 kBitGlobalSphere = 1ull << 28;
constexpr uint64 kBitDebugOverlay = 1ull << 29;

// Twice the degrees per radian, so the atan of a half-width gives the full view angle in degrees.
constexpr float64 kRadiansToDegreesTwice = 114.59155902616465;
// Depth offset that GetShadowUniforms gives to every shadow cascade.
constexpr float64 kCascadeDepthOffset = 1e-6;

// Brackets a step with the renderer's begin and end markers.
class marked_step
{
public:
    // The begin marker is sent at construction and the end marker in the destructor, so the pair
    // closes on every exit from the scope, including early returns.
    marked_step(zvrenderer& renderer_in, const char* begin, const char* end_in) : renderer(renderer_in), end(end_in)
    {
        renderer.BeginMarker(zvstring(begin));
    }
    ~marked_step() { renderer.EndMarker(zvstring(end)); }
    // Copying is deleted so that one scope can never send its end marker twice.
    marked_step(const marked_step&) = delete;
    marked_step& operator=(const marked_step&) = delete;

private:
    zvrenderer& renderer;
    // Only the pointer is kept, so the string must outlive the object; every use here passes a
    // string literal.
    const char* end;
};

// Objects fade out from start over the range; wide views fade sooner. A width that gives no angle
// counts as the narrowest view.
void FadeDistances(float64 view_width, float64& start, float64& range)
{
    // Full view angle in degrees from the half-width; for example width 1 gives atan(0.5) x 114.59
    // = 53.13.
    float64 fov = kRadiansToDegreesTwice * std::atan(0.5 * view_width);
    if (std::isnan(fov) || fov < 20.0)
        fov = 20.0;
    else if (fov > 100.0)
        fov = 100.0;
    // t falls linearly from 1 at 20 degrees to 0 at 100 degrees. Continuing width 1: t = (100 -
    // 53.13) x 0.0125 = 0.586, so start = 0.343 x 10000 + 5000 = 8433.
    const float64 t = (80.0 - (fov - 20.0)) * 0.0125;
    start = t * t * 10000.0 + 5000.0;
    // 2 x start - start leaves range equal to start, so DrawScene's cull distance, start + range,
    // is twice the start: 16866 for width 1.
    range = 2.0 * start - start;
}

// Group 0 for dusk and night, 1 and 2 also under clouds, 3 always; 4-15 belong to the lights.
void SetLightGroups(zvvector4d (&groups)[16], float64 sun_up, float64 clearness)
{
    // Only the x component carries the switch; groups 4 to 15 are not touched here.
    const zvvector4d on{1, 0, 0, 0};
    const zvvector4d off{0, 0, 0, 0};
    // Example: sun_up -0.1 with clearness 0.9 switches groups 0 to 3 on; sun_up 0.3 with clearness
    // 0.5 leaves group 0 off and 1 to 3 on; sun_up 0.3 with clearness 0.9 leaves only group 3 on.
    groups[0] = sun_up < -0.05 ? on : off;
    groups[1] = clearness < 0.7 || sun_up < 0 ? on : off;
    groups[2] = groups[1];
    groups[3] = on;
}

zvvector3d UnitVector(const zvvector3d& v)
{
    const float64 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero-length vector yields the zero vector instead of dividing by zero, which makes
    // PreRender's sun_up 0 for a camera at the origin.
    return length > 0 ? zvvector3d{v.x / length, v.y / length, v.z / length} : zvvector3d{};
}
}  // namespace

void zvscene::SetGlobalParameters(float64 value0, float64 value1, float64 value2, float64 value3, bool switch0,
                                  bool switch1, bool switch2, bool switch3)
{
    // The settings are one shared object, so these values reach every scene; a zvscene constructed
    // afterwards resets all of them but interior_min_radius and interior_casts_no_shadow.
    zvscene_settings& settings = zvscene_settings::Current();
    settings.lod_size_threshold = value0;
    settings.second_value = value1;
    settings.lod_size_factor = value2;
    settings.interior_min_radius = value3;
    settings.interior_casts_no_shadow = switch0;
    settings.reflect_extra_lists = switch1;
    settings.third_switch = switch2;
    settings.fourth_switch = switch3;
}

void zvscene::PreRender(zvcamera& camera, float64 time, uint64 flags, bool render_shadows)
{
    zvrenderer* renderer = zvrenderer::Current();
    // Without a current renderer nothing is updated, not even the light list.
    if (!renderer)
        return;
    marked_step frame(*renderer, "zvscene prerender begin", "zvscene prerender end");
    // The light list is rebuilt every frame; with a sky its sun light is the first entry, which
    // the sun blend and DrawScene's light uniforms read as lights[0].
    lights.Clear();

    zvskydome* state = sky.sky.get();
    if (state)
    {
        // The sky state is refreshed for this camera position before its lights and ambient are
        // copied, so they belong to this frame.
        UpdateSkyState(camera.position);
        ambient = state->ambient_light;
        zvscene_light& light = lights.AppendNew();
        light.direction = state->light_direction;
        light.reserved = 0;
        light.diffuse = state->diffuse_light;
        light.specular = state->specular_light;
    }

    // Models get their messages before any object updates, and graphics objects update before the
    // other updatables.
    if (dispatch_model_messages)
        for (zvscenemodel* model : scene_models)
            dispatch_model_messages(model);
    for (zvsceneobject_graphics* object : graphics_objects)
        object->Update(camera);
    // Objects of this kind take no time yet; their Update has the camera only.
    (void)time;
    for (zvsceneobject* object : updatables)
        object->Update(camera);

    // Without a sky state the groups keep their last states rather than reading a missing sun.
    if (state)
    {
        // sun_up is the sun vector dotted with the unit vector from the origin toward the camera;
        // SetLightGroups compares it with -0.05 and 0.
        const zvvector3d vertical = UnitVector(camera.position);
        const zvvector3d& sun = state->world_sun;
        SetLightGroups(light_groups, sun.x * vertical.x + sun.y * vertical.y + sun.z * vertical.z, state->clearness);
    }

    // Shadows need the caller's request, the flag bit and at least one cascade.
    if (render_shadows && (flags & kBitShadows) && shadow_cascades.HasItems())
    {
        marked_step depth(*renderer, "zvscene render depthmap begin", "zvscene render depthmap end");
        const zvscene_settings& settings = zvscene_settings::Current();
        const bool inside_view = camera.inside_view != 0;
        bool changed = false;
        // With fit_last_cascade_to_models the fixed placement runs whatever cascade_count is;
        // otherwise fewer than two cascades leaves the cascades where they were, and the depth
        // maps are still rendered.
        if (settings.fit_last_cascade_to_models)
            changed = PlaceShadowCascadesFixed(camera, lights);
        else if (settings.cascade_count >= 2)
            changed = PlaceShadowCascades(camera, inside_view, lights, settings.cascade_count,
                                          settings.shadow_map_size);
        // The lookup is rebuilt only when a placement reports a change.
        if (changed)
            UpdateShadowLookup(settings.cascade_count);
        RenderShadowMaps(lights, camera, flags, inside_view, shadow_queues, nullptr);
    }
}

void zvscene::Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const void* /*ignored*/, uint64 flags,
                   float64 point_light_value, float64 sun_blend_frame_time, float64 /*ignored_value*/,
                   int32 photosphere_index)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    marked_step frame(*renderer, "zvscene draw begin", "zvscene draw end");

    // Each visible water surface that has a reflection target gets the target prepared before its
    // own Update, then a reflection drawn into that target with this frame's ambient and lights
    // when both reflection conditions hold.
    if (flags & kBitWaterMaps)
    {
        marked_step water(*renderer, "zvscene render watermaps begin", "zvscene render watermaps end");
        for (zvscene_water_surface* surface : water_surfaces)
        {
            if (!surface || !surface->IsVisible(camera))
                continue;
            zvscene_reflection_target* target = surface->GetReflectionTarget();
            if (!target)
                continue;
            target->Prepare();
            surface->Update(camera);
            if ((flags & kBitReflections) && surface->WantsReflection())
                RenderReflection(ambient, lights, photosphere_index, *target, camera, main_queues);
            if (flags & kBitWaterExtra)
                surface->ExtraStep(camera);
        }
    }

    {
        marked_step scene_pass(*renderer, "zvscene render drawscene begin", "zvscene render drawscene end");
        // Pass kind is 1 when the shadow bit is set and 0 otherwise; DrawScene draws light volumes
        // only for these two kinds.
        DrawScene(view, camera, ambient, lights, photosphere_index, flags, point_light_value,
                  (flags & kBitShadows) ? 1 : 0, main_queues);
    }

    if (pointlight_resource && (flags & kBitPointLights))
    {
        marked_step glow(*renderer, "zvscene render pointlight begin", "zvscene render pointlight end");
        DrawGlowLights(pointlight_resource, view, camera, glow_lights);
    }

    // lights[0] is read only once the list has an item; with a sky it is the sun PreRender
    // appended.
    if ((flags & kBitSunBlend) && lights.HasItems() && sky.sky && sky.sky->sun_visibility > 0 && sun_blend)
    {
        marked_step blend(*renderer, "zvscene render sunblend begin", "zvscene render sunblend end");
        sun_blend->SetIntensity(sky.sky->sun_visibility);
        sun_blend->Draw(view, camera, lights[0].direction, sun_blend_frame_time, (flags & kBitFlareGhosts) != 0);
    }

    // Statistics: slot 0 counts patch entries over all object lists, 1 the items in the first
    // kRowQueueCount main queues, 2 the active water surfaces; null entries count nothing.
    uint64 patches = 0;
    for (const zvslist<zvsceneobject*>& list : object_lists)
        for (const zvsceneobject* object : list)
            if (object)
                patches += uint64(object->patch_entries.Count());
    uint64 queued = 0;
    for (int32 q = 0; q < zvscene_render_queues::kRowQueueCount; ++q)
        queued += uint64(main_queues.queues[q].items.Count());
    uint64 active_water = 0;
    for (const zvscene_water_surface* surface : water_surfaces)
        active_water += surface && surface->active ? 1 : 0;
    statistics[0] = patches;
    statistics[1] = queued;
    statistics[2] = active_water;

    if (flags & kBitDebugOverlay)
        DrawDebugOverlay(view, camera, lights, flags);
}

void zvscene::DrawScene(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector4d& ambient_colour,
                        const zvslist<zvscene_light>& light_list, int32 photosphere_index, uint64 flags,
                        float64 point_light_value, int32 pass_kind, zvscene_render_queues& queues)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    float64 fade_start = 0;
    float64 fade_range = 0;
    // Fade start and range come from the view width; culling below stops at their sum, which
    // FadeDistances makes twice the start.
    FadeDistances(camera.view_width, fade_start, fade_range);
    renderer->SetObjectFadeout(view, fade_start, fade_range);

    CullAndQueue(camera, flags, false, nullptr, camera, fade_start + fade_range, queues);

    renderer->SetProjection(view, camera.projection_matrix);
    renderer->SetCameraUniforms(view, camera);

    // Without a sky the first photosphere lights the view; taken before the light uniforms so that
    // this very view uses it.
    const zvskydome* state = sky.sky.get();
    zvvector4d view_ambient = ambient_colour;
    if (!state && !photospheres.empty() && photospheres[0])
    {
        view_ambient = photospheres[0]->ambient;
        // The member ambient is overwritten too, so later uses such as Draw's reflections take the
        // photosphere's ambient until PreRender copies a sky's.
        ambient = view_ambient;
    }
    if (light_list.HasItems())
    {
        const zvscene_light& light = light_list[0];
        renderer->SetLightUniforms(view, light.direction, view_ambient, light.diffuse, light.specular,
                                   camera.view_matrix);
    }

    if (state)
    {
        renderer->SetAtmosphereUniforms(view, state->converted_horizon_away, state->converted_horizon_toward,
                                        state->horizon_away, state->horizon_toward, state->fog_strength);
        const float64 e = state->luminance_value;
        // Exposure from the sky's luminance: e = 40000 gives {40000, 1, 0.025}, the same triple
        // used below when there is no sky.
        renderer->SetLightExposure(view, {e, e * 2.5e-5, 1000.0 / e});
        renderer->SetToneUniforms(view, state->tone_mapping, state->tone_balance);
    }
    else
    {
        renderer->SetLightExposure(view, {40000.0, 1.0, 0.025});
        renderer->SetToneUniforms(view, {0.15, 0.85, 0, 0}, {1.6, 1.5, 1.4, 0});
    }
    renderer->SetLightContrastFactor(view, camera.inside_view ? 1.0 : 0.0);

    // Shadow uniforms are set only with the shadow bit, a shadow target and at least one cascade.
    if ((flags & kBitShadows) && shadow_target && shadow_cascades.HasItems())
    {
        zvscene_shadow_uniforms shadow;
        GetShadowUniforms(camera, shadow);
        // The renderer keeps what its own block holds and the count as given.
        zvrenderer_shadow_cascades cascades;
        zvrenderer_shadow_offsets offsets;
        cascades.count = uint32(shadow.count);
        offsets.count = uint32(shadow.count);
        for (int32 i = 0; i < shadow.count && i < int32(zvrenderer_common_uniforms::kMaxCascades); ++i)
        {
            cascades.transforms[i] = shadow.matrices[i];
            offsets.values[i] = shadow.offsets[i];
        }
        renderer->SetShadowCascades(view, cascades, shadow.max_distance, shadow.fade_distance, shadow.fade_scale,
                                    offsets, float64(zvscene_settings::Current().shadow_map_size));
    }

    // The photosphere is drawn only when its bit is set and photosphere_index picks an existing
    // slot; a negative index means none.
    const bool photosphere_drawn = (flags & kBitPhotosphere) && photosphere_index >= 0 &&
                                   uint64(photosphere_index) < uint64(photospheres.size());
    // The dome is left out whenever any photosphere exists and the photosphere bit is set, even if
    // photosphere_index picks none.
    if ((flags & kBitSkyDome) && !(photospheres.size() > 0 && (flags & kBitPhotosphere)))
    {
        marked_step dome(*renderer, "zvscene drawskydome begin", "zvscene drawskydome end");
        DrawSkyDome(view, camera, flags, pass_kind);
    }

    // The two DrawObjects calls differ only in their pair of booleans, true/false here and
    // false/true after the clouds, so sky, photosphere, fadeout objects, light volumes and clouds
    // come between them.
    DrawObjects(view, camera, pass_kind, flags, nullptr, true, false, queues);

    if (flags & kBitGlobalSphere)
        DrawGlobalSphere(view, camera);

    if (photosphere_drawn && photospheres[size_t(photosphere_index)])
        photospheres[size_t(photosphere_index)]->Draw(view, camera, flags, queues);

    DrawStaticFadeout(view, camera, pass_kind, flags, nullptr, queues);

    // Light volumes are drawn only for pass kinds 0 and 1, and polygon offset is switched off
    // after the loop.
    if ((pass_kind == 0 || pass_kind == 1) && (flags & kBitPointLights))
    {
        marked_step volumes(*renderer, "zvscene render pointlights begin", "zvscene render pointlights end");
        for (zvscene_light_volume* volume : light_volumes)
            DrawLightVolume(volume, view, camera, point_light_value, light_groups);
        renderer->DisablePolygonOffset(view);
    }

    if (flags & kBitClouds)
    {
        if (cloud_layer)
        {
            // Clouds get a 0.111 grey, plus the sky's converted horizon colour when a sky exists.
            zvvector3d colour{0.111, 0.111, 0.111};
            if (state)
            {
                const zvsky_rgb toned = state->ConvertColour(state->horizon_toward);
                colour = {toned.x + 0.111, toned.y + 0.111, toned.z + 0.111};
            }
            cloud_layer->Draw(view, camera, colour);
        }
        if (cumulus)
            cumulus->Draw(view, camera);
    }

    DrawObjects(view, camera, pass_kind, flags, nullptr, false, true, queues);

    // Left on for what the caller draws next; the photosphere switched it off at its end.
    if (photosphere_drawn)
        renderer->EnableStencilTest(view, true);
}

void zvscene::GetShadowUniforms(const zvcamera& camera, zvscene_shadow_uniforms& out) const
{
    // The output is reset first, so with no cascades the caller gets a default-constructed block.
    out = zvscene_shadow_uniforms();
    if (!shadow_cascades.HasItems())
        return;
    const zvmatrix4d view_to_world = zvmath::InvertMatrix4(camera.view_matrix);
    for (const zvscene_shadow_cascade& cascade : shadow_cascades)
    {
        // At most kMaxCascades entries are written; further cascades are ignored.
        if (out.count >= zvscene_shadow_uniforms::kMaxCascades)
            break;
        GetCascadeShadowMatrix(out.matrices[out.count], cascade.camera, view_to_world, cascade.scale);
        out.offsets[out.count] = kCascadeDepthOffset;
        ++out.count;
    }
    // far comes from the last cascade in the list even when the loop stopped early.
    const float64 far = shadow_cascades[shadow_cascades.Count() - 1].far_distance;
    if (zvscene_settings::Current().fit_last_cascade_to_models)
    {
        // Fitted mode puts both distances at twice far and turns the fade scale off.
        out.max_distance = 2.0 * far;
        out.fade_distance = 2.0 * far;
        out.fade_scale = 0.0;
    }
    else
    {
        out.max_distance = far;
        // The fade spans the last 15 percent: far 100 gives fade_distance 85 and scale 0.0667, and
        // (100 - 85) x 0.0667 = 1.
        out.fade_distance = 0.85 * far;
        out.fade_scale = 6.666666666666666 / far;
    }
}
