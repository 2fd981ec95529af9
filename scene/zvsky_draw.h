#pragma once
// The scene's sky resources and their drawing: the dome mesh, the sky state with its materials,
// the sun and moon discs and the star mesh.
#include "renderer/zvshader_materials.h"
#include "scene/zvskydome.h"
#include "scene/zvsphereinfo.h"
#include "scene/zvstars.h"

#include <memory>

class zvcamera;
class zvrenderer;
struct zvrenderer_common_uniforms;

struct zvsky_resources
{
    std::unique_ptr<zvsphereinfo> dome;
    std::unique_ptr<zvskydome> sky;
    std::unique_ptr<zvshader_sky_sky> sky_material;
    std::unique_ptr<zvshader_sky_stars> stars_material;
    std::unique_ptr<zvshader_sky_sun_and_moon> disc_material;
    zvtexture sun_texture;
    zvtexture moon_texture;
    zvrenderer_buffer quad;
    zvrenderer_buffer stars;
    zvsky_updater updater;
};

class zvsky_draw
{
public:
    // Builds the dome, a fresh sky state with its materials, the disc textures and quad, and the
    // star mesh. Returns false when the dome mesh could not be made.
    static bool CreateSkyDome(zvrenderer& renderer, zvsky_resources& sky);
    // Dome, stars (flag 0x400000 at night), moon and sun; nothing without the dome mesh.
    static void DrawSkyDome(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvcamera& camera,
                            uint64 flags, int32 pass_kind, zvsky_resources& sky);
};
