#pragma once
// The one record of built-in uniform values that every shader shares. The renderer's setters
// store values that changed beyond their tolerance and count changes per group, so that the
// upload before a draw sends only what a program has not yet received.
#include "foundation/zvmath_types.h"
#include "foundation/zvtypes.h"

class zvrenderer_framebuffer_resource;

class zvrenderer_common_uniforms
{
public:
    static constexpr uint32 kMaxCascades = 8;

    virtual ~zvrenderer_common_uniforms() = default;

    // Column-major 4 x 4 matrices.
    zvmatrix4d modelview = zvmatrix4d::Identity();
    zvmatrix4d projection_modelview = zvmatrix4d::Identity();
    zvmatrix4d projection = zvmatrix4d::Identity();
    bool matrices_dirty = true;
    uint32 matrix_counter = 0;
    zvvector3d camera_position;
    zvvector3d camera_direction;
    zvvector3d camera_left;
    zvvector3d camera_up;
    zvvector3d camera_global_up;
    float64 camera_global_altitude = 0;
    zvvector3d view_up;
    zvvector3d light_world_direction;
    zvvector3d light_view_direction;
    zvvector4d light_ambient;
    zvvector4d light_diffuse;
    zvvector4d light_specular;
    float64 light_contrast_factor = 0;
    zvvector3d light_exposure;
    zvvector4d tone_mapping;
    zvvector4d tone_balance;
    zvvector3d horizon_colour;
    zvvector3d horizon_colour_sun;
    float64 fog_strength = 0;
    float64 object_fadeout[2] = {20000.0, 20000.0};
    float64 shadow_max_distance = 0;
    float64 shadow_fade_distance = 0;
    float64 shadow_fade_scale = 0;
    float64 shadow_map_size_inv = 1.0 / 2048.0;
    uint32 z_offset_count = 0;
    float64 z_offsets[kMaxCascades] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32 cascade_count = 0;
    zvmatrix4d cascade_transforms[kMaxCascades] = {
        zvmatrix4d::Identity(), zvmatrix4d::Identity(), zvmatrix4d::Identity(), zvmatrix4d::Identity(),
        zvmatrix4d::Identity(), zvmatrix4d::Identity(), zvmatrix4d::Identity(), zvmatrix4d::Identity()};
    float64 glass_transparency[2] = {0.1, 0.75};
    bool values_dirty = true;
    uint32 camera_counter = 0;
    uint32 light_counter = 0;
    uint32 atmosphere_counter = 0;
    uint32 shadow_counter = 0;
    zvrenderer_framebuffer_resource* current_target = nullptr;  // of the active pass, not owned
};

// The shadow cascades as the scene hands them over: a count (it may exceed the eight kept) and the
// matrices; the depth offsets likewise.
struct zvrenderer_shadow_cascades
{
    uint32 count = 0;
    zvmatrix4d transforms[zvrenderer_common_uniforms::kMaxCascades];
};

struct zvrenderer_shadow_offsets
{
    uint32 count = 0;
    float64 values[zvrenderer_common_uniforms::kMaxCascades] = {0, 0, 0, 0, 0, 0, 0, 0};
};
