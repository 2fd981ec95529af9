/*
 * Scene-side wrappers around the sky. Creating and drawing the dome go through zvsky_draw with the
 * current renderer, while state updates go straight to the sky object held in sky. Each call does
 * nothing, or returns false or 0, when there is no renderer or no sky object. UpdateSky also
 * re-renders the cubemap target at the observer's location whenever the updater reports a change.
 */
#include "foundation/zvgeo.h"
#include "scene/zvscene.h"

#include <numbers>

bool zvscene::CreateSkyDome()
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return false;
    return zvsky_draw::CreateSkyDome(*renderer, sky);
}

bool zvscene::UpdateSky(const zvsky_datetime& date_time, float64 longitude, float64 latitude)
{
    const bool refresh = sky.updater.UpdateSky(sky.sky.get(), date_time, longitude, latitude);
    // Degrees are turned into radians for LonLatToPosition, so longitude 180 becomes pi. The
    // cubemap is re-rendered only when the updater reports a change and a target exists.
    if (refresh && cubemap_target)
        RenderCubemap(zvgeo::LonLatToPosition(longitude * std::numbers::pi / 180.0, latitude * std::numbers::pi / 180.0), *cubemap_target);
    return refresh;
}

float64 zvscene::SetSkyDomeFactor(float64 factor)
{
    // Returns 0 when no sky object exists, without touching the factor.
    return sky.sky ? sky.sky->SetSkyDomeFactor(factor) : 0.0;
}

void zvscene::UpdateSkyState(const zvvector3d& camera_position)
{
    if (sky.sky)
        sky.sky->UpdateSkyState(camera_position);
}

void zvscene::DrawSkyDome(zvrenderer_common_uniforms* view, const zvcamera& camera, uint64 flags, int32 pass_kind)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (renderer)
        zvsky_draw::DrawSkyDome(*renderer, view, camera, flags, pass_kind, sky);
}

bool zvscene::CreateGlobalCubemapSphere(const zvtexture& colour)
{
    // The old sphere is dropped first, so any failure below leaves the scene with no global sphere
    // rather than a stale one.
    global_cm_sphere.reset();
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || !colour.Get())
        return false;
    auto sphere = std::make_unique<zvsphereinfo>("zvscene::globalcmsphere");
    if (!zvsphereinfo::BuildPatchSphere(*sphere, 90000.0, 0.0, 180.0, 10.0, 1, 1, zvmatrix4d::Identity(), {colour},
                                        renderer->SupportsPrimitiveRestart())
        || !sphere->Upload(*renderer))
        return false;
    global_cm_sphere = std::move(sphere);
    return true;
}
