// The glare on the sun and the lens-flare ghosts along the line from the sun through the view
// centre; an occlusion query of a small quad at the sun decides whether they fade in or out.
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_uniforms.h"
#include "scene/zvscene.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The occlusion quad sits this far from the eye along the sun direction, and the frustum test in
// Draw checks the same point.
constexpr float64 kSunDistance = 100000.0;
// Flares lie on a line between points this far along the sun and view directions, so their
// placement depends only on those two directions.
constexpr float64 kFlareDistance = 10.0;
constexpr float64 kFadeRate = 4.0;  // per second: a quarter second from 0 to 1
// Init probes the texture names sb_flare00 to sb_flare15 and skips any that are absent or fail to
// load.
constexpr int32 kMaxFlares = 16;

// Camera rotation x translation to a point given relative to the eye.
zvmatrix4d EyeRelativeModelview(const zvcamera& camera, const zvvector3d& offset)
{
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    return zvmatrix4d::Multiply(rotation, zvmatrix4d::Translation(offset));
}
}  // namespace

zvscene_sun_blend::~zvscene_sun_blend()
{
    // The query is created by CreateOcclusionQuery in Init and is owned here.
    delete query;
}

bool zvscene_sun_blend::Init()
{
    zvrenderer* renderer = zvrenderer::Current();
    // Returns false before anything else is built when there is no renderer or no query. A failed
    // material Build also returns false, leaving the quad and textures unset.
    if (!renderer || !renderer->CreateOcclusionQuery(query))
        return false;
    material = std::make_unique<zvshader_flare>();
    if (!material->Build())
        return false;

    // A unit square centred on the origin, in triangle-strip order, shared by the occlusion test
    // and every flare sprite.
    const std::vector<float32> corners = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    zvvertex_layout layout;
    layout.entries[0] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 2, 0, false};
    layout.entry_count = 1;
    layout.Update();
    zvsphereinfo::UploadStatic(*renderer, quad, corners, {0, 1, 2, 3}, layout, zvrenderer::kTriangleStrip);

    flare_textures.clear();
    size_factors.clear();
    for (int32 i = 0; i < kMaxFlares; ++i)
    {
        char name[40];
        std::snprintf(name, sizeof(name), "texture/sb_flare%02d_color", int(i));
        if (!zvtexture::FileExists(zvstring(name)))
            continue;
        zvtexture texture = zvtexture::Load(zvstring(name), 0, 1, 1, 16.0f, 0, false);
        if (!texture.Get())
            continue;
        // Size factors are relative to the first loaded flare: widths 256 and then 128 give
        // factors 1.0 and 0.5. A zero first width falls back to 1.0.
        const float64 first_width = flare_textures.empty() ? float64(texture.GetWidth())
                                                           : float64(flare_textures.front().GetWidth());
        size_factors.push_back(first_width > 0 ? float64(texture.GetWidth()) / first_width : 1.0);
        flare_textures.push_back(std::move(texture));
    }
    occlusion_texture = zvtexture::Load(zvstring("texture/sb_oc_color"), 0, 1, 1, 16.0f, 0, false);
    intensity = 1.0;
    return true;
}

void zvscene_sun_blend::SetIntensity(float64 value)
{
    intensity = std::clamp(value, 0.0, 1.0);
}

void zvscene_sun_blend::Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector3d& sun_direction,
                             float64 frame_time, bool with_ghosts)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || intensity < 0.01)
        return;
    // Only Init fills the query, always from CreateOcclusionQuery.
    auto* occlusion = static_cast<zvrenderer_occlusion_query*>(query);
    uint64 samples = 0;
    // The previous query's result is read only when it is ready; until then sun_visible keeps its
    // last value.
    if (occlusion && occlusion->GetResult(samples) == zvrenderer_occlusion_query::kResultReady)
        sun_visible = samples > 0;

    // blend moves toward 1 while the sun is visible and toward 0 otherwise. At frame_time 1/60
    // each frame changes it by 4/60, about 0.067.
    blend = std::clamp(blend + (sun_visible ? kFadeRate : -kFadeRate) * frame_time, 0.0, 1.0);
    if (blend > 0.001)
        DrawFlares(view, camera, sun_direction, with_ghosts);

    const zvvector3d sun{camera.position.x + kSunDistance * sun_direction.x,
                         camera.position.y + kSunDistance * sun_direction.y,
                         camera.position.z + kSunDistance * sun_direction.z};
    const zvcamera_frustum& frustum = camera.GetFrustum();
    for (uint32 i = 0; i < frustum.plane_count; ++i)
    {
        const zvcamera_frustum::plane& plane = frustum.planes[i];
        // If the sun point lies behind any frustum plane it counts as hidden at once and no query
        // is issued, so the flares fade out over the following frames.
        if (plane.normal.x * sun.x + plane.normal.y * sun.y + plane.normal.z * sun.z - plane.distance < 0)
        {
            sun_visible = false;
            return;
        }
    }
    // A new query is issued only once the previous one has finished, so at most one is in flight.
    if (!occlusion || occlusion->IsPending() || !material)
        return;

    // Colour writes are off, so the quad only counts samples that pass depth without changing the
    // image; they are switched back on afterwards.
    renderer->SetColorMask(view, false, false, false, false);
    zvscene::SetModelview(*renderer, view,
                          EyeRelativeModelview(camera, {kSunDistance * sun_direction.x, kSunDistance * sun_direction.y,
                                                        kSunDistance * sun_direction.z}));
    renderer->SetRenderState(view, zvscene::MakeState(false, 4, 7, 4, 7, 2, 0, 1));
    zvshader_flare::SetParameters(*material, occlusion_texture, 1.0, 5000.0);
    renderer->BeginOcclusionQuery(query);
    renderer->DrawBuffers(view, material.get(), quad, 0, 0);
    renderer->EndOcclusionQuery(query);
    renderer->SetColorMask(view, true, true, true, true);
}

void zvscene_sun_blend::DrawFlares(zvrenderer_common_uniforms* view, zvcamera& camera,
                                   const zvvector3d& sun_direction, bool with_ghosts)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || !material || flare_textures.empty())
        return;
    // Additive over everything: the flares are never hidden by depth.
    renderer->SetRenderState(view, zvscene::MakeState(true, 4, 1, 1, 0, 2, 1, 1));

    const zvvector3d s{kFlareDistance * sun_direction.x, kFlareDistance * sun_direction.y,
                       kFlareDistance * sun_direction.z};
    const zvvector3d c{kFlareDistance * camera.direction.x, kFlareDistance * camera.direction.y,
                       kFlareDistance * camera.direction.z};
    const size_t n = flare_textures.size();
    // t = (w - i) / w with w = n / 2. For n = 4, i = 0..3 gives t = 1, 0.5, 0 and -0.5, so the
    // first flare sits on the sun and later ones go past the view centre.
    const float64 w = float64(n) / 2.0;
    // Without ghosts only flare 0, the one at t = 1 on the sun, is drawn.
    const size_t drawn = with_ghosts ? n : 1;
    for (size_t i = 0; i < drawn; ++i)
    {
        // 1 on the sun, 0 at the view centre, negative beyond it.
        const float64 t = (w - float64(i)) / w;
        const zvvector3d position{c.x + (s.x - c.x) * t, c.y + (s.y - c.y) * t, c.z + (s.z - c.z) * t};
        zvscene::SetModelview(*renderer, view, EyeRelativeModelview(camera, position));
        // Brightness is intensity times the fade; size is the texture's width factor times 15.
        zvshader_flare::SetParameters(*material, flare_textures[i], intensity * blend, size_factors[i] * 15.0);
        renderer->DrawBuffers(view, material.get(), quad, 0, 0);
    }
}
