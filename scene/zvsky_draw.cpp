/*
 * Builds the sky's GPU resources once and draws them each frame. CreateSkyDome fills a
 * zvsky_resources with the dome mesh, a fresh zvskydome, the three materials, the disc textures
 * with their shared quad, and the star mesh. DrawSkyDome reads those resources together with the
 * zvskydome state that the updater and UpdateSkyState keep current. Each draw goes through
 * SetModel.
 */
#include "scene/zvsky_draw.h"

#include "foundation/zvgeo.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer.h"
#include "scene/zvscene.h"

namespace
{
void SetModel(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvcamera& camera, const zvmatrix4d& model)
{
    // Only the camera's rotation is used, not its position, so the model matrices from zvskydome
    // stay centred on the eye unless they carry their own translation.
    zvmatrix4d rotation;
    camera.GetRotationMatrix(rotation);
    // The view's projection, not the camera's: it carries the renderer's depth conventions.
    zvscene::SetModelview(renderer, view, zvmatrix4d::Multiply(rotation, model));
}

// Additive blending over the sky: colour by source alpha onto what is there, alpha kept.
zvrenderer_state AdditiveState()
{
    zvrenderer_state state;
    state.blend = true;
    state.source_colour = 4;
    state.destination_colour = 1;
    state.source_alpha = 1;
    state.destination_alpha = 0;
    state.cull_mode = 2;
    state.depth_write_off = 1;
    return state;
}

void DrawDisc(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvcamera& camera, zvsky_resources& sky,
              const zvtexture& texture, const zvvector3d& world_direction)
{
    // The disc is skipped when CreateSkyDome reset the textures after the disc program failed, or
    // left the quad released because neither texture loaded.
    if (!texture.Get() || !sky.quad.resource)
        return;
    SetModel(renderer, view, camera, zvskydome::DiscModel(world_direction));
    renderer.SetRenderState(view, AdditiveState());
    zvshader_sky_sun_and_moon::SetParameters(*sky.disc_material, texture, 2.0, 0.4);
    renderer.DrawBuffers(view, sky.disc_material.get(), sky.quad, 0, 0);
}
} // namespace

bool zvsky_draw::CreateSkyDome(zvrenderer& renderer, zvsky_resources& sky)
{
    sky.dome = std::make_unique<zvsphereinfo>("zvscene::zvsphereinfo(skydome)");
    // A failed build or upload frees the half-made dome and returns before anything else is
    // touched; DrawSkyDome then draws nothing.
    if (!zvsphereinfo::BuildDome(*sky.dome, 90000.0, 0.0, 180.0, 5.0, renderer.SupportsPrimitiveRestart())
        || !sky.dome->Upload(renderer))
    {
        sky.dome.reset();
        return false;
    }
    sky.sky = std::make_unique<zvskydome>();
    sky.sky_material = std::make_unique<zvshader_sky_sky>();
    sky.stars_material = std::make_unique<zvshader_sky_stars>();
    sky.sky_material->Build();
    sky.stars_material->Build();

    sky.sun_texture = zvtexture::Load(zvstring("texture/sun"), 0, 1, 1, 16.0f, 0, false);
    sky.moon_texture = zvtexture::Load(zvstring("texture/moon"), 0, 1, 1, 16.0f, 0, false);
    sky.disc_material = std::make_unique<zvshader_sky_sun_and_moon>();
    // Released first, so that a repeated call never keeps an earlier quad when this call makes
    // none.
    sky.quad.Release();
    if ((sky.sun_texture.Get() || sky.moon_texture.Get()) && sky.disc_material->Build())
    {
        // The four corners of a unit square centred on the origin, two floats each; with indices 0
        // to 3 as a strip, triangles 0-1-2 and 1-2-3 cover the square.
        const std::vector<float32> corners = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
        zvvertex_layout layout;
        layout.entries[0] = {zvvertex_layout::kSlotPosition, zvvertex_layout::kFloat, 2, 0, false};
        layout.entry_count = 1;
        layout.Update();
        zvsphereinfo::UploadStatic(renderer, sky.quad, corners, {0, 1, 2, 3}, layout, zvrenderer::kTriangleStrip);
    }
    else
    {
        // Without a program the discs cannot be drawn: hold nothing for them.
        sky.sun_texture.Reset();
        sky.moon_texture.Reset();
    }

    // The stars are built whatever happened to the discs, and the call still reports success.
    zvstars::mesh stars;
    const std::vector<uint8>& catalogue = zvstars::Catalogue();
    zvstars::CreateStars(catalogue.data(), catalogue.size(), stars);
    zvstars::Upload(renderer, stars, sky.stars);
    return true;
}

void zvsky_draw::DrawSkyDome(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvcamera& camera,
                             uint64 flags, int32 pass_kind, zvsky_resources& sky)
{
    if (!sky.dome || !sky.dome->buffer.resource || !sky.sky)
        return;
    const zvskydome& state = *sky.sky;
    SetModel(renderer, view, camera, zvskydome::DomeModel(camera.position, pass_kind));
    // The dome is drawn without blending, leaves depth unwritten and uses the same cull mode as
    // the additive state.
    zvrenderer_state dome_state;
    dome_state.blend = false;
    dome_state.cull_mode = 2;
    dome_state.depth_write_off = 1;
    renderer.SetRenderState(view, dome_state);

    const zvsky_parameters p = state.SkyParameters(camera.position);
    zvshader_sky_sky::SetParameters(*sky.sky_material, p.sun_position, p.moon_position, p.zenith_direction,
                                    p.base_luminance, p.base_gradient, p.sun_halo, p.sun, p.moon, p.world_orientation);
    renderer.DrawBuffers(view, sky.sky_material.get(), sky.dome->buffer, 0, 0);

    if (zvstars::ShouldDraw(flags, state.star_brightness) && sky.stars.resource)
    {
        zvshader_sky_stars::SetParameters(*sky.stars_material,
                                          zvstars::EquatorialToHorizon(camera.position, state.date_time.hours));
        renderer.SetRenderState(view, AdditiveState());
        renderer.DrawBuffers(view, sky.stars_material.get(), sky.stars, 0, 0);
    }
    // Moon before sun, both added onto the dome and stars.
    DrawDisc(renderer, view, camera, sky, sky.moon_texture, state.world_moon);
    DrawDisc(renderer, view, camera, sky, sky.sun_texture, state.world_sun);
}
