// The setters of the shared uniform state: change tests with their tolerances, projection
// conventions and the group counters the upload before each draw compares.
#include "foundation/zvmath.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_uniforms.h"

#include <cmath>
#include <initializer_list>

namespace
{
// True when some component pair differs by more than the tolerance.
bool Differs(std::initializer_list<float64> a, std::initializer_list<float64> b, float64 tolerance)
{
    // Walks b in step with a, so b must hold at least as many values as a; every caller here
    // passes lists of equal length.
    const float64* y = b.begin();
    for (const float64 x : a)
        if (std::fabs(x - *y++) > tolerance)
            return true;
    return false;
}

bool Differs(const zvmatrix4d& a, const zvmatrix4d& b, float64 tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return true;
    return false;
}

// Raises the record-wide flag and advances one group's counter, which only grows and wraps at the
// uint32 limit.
void Mark(zvrenderer_common_uniforms& state, uint32& counter)
{
    state.values_dirty = true;
    ++counter;
}

// The upper 3 x 3 block of a column-major matrix times a vector.
zvvector3d Rotate(const zvmatrix4d& m, const zvvector3d& v)
{
    // Column 3 is ignored, so translation never reaches the result and only directions are carried
    // over.
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

// Stores the projection when it changed beyond 1e-7.
bool StoreProjection(zvrenderer_common_uniforms& state, const zvmatrix4d& projection)
{
    // Returns true, meaning nothing was stored, when every entry moved by at most 1e-7; all the
    // setters here share this true-means-unchanged convention.
    if (!Differs(projection, state.projection, 1e-7))
        return true;
    state.projection = projection;
    ++state.matrix_counter;
    state.matrices_dirty = true;
    return false;
}

// Subtracted from the camera's distance to the origin to give its altitude above a sphere of this
// radius.
constexpr float64 kEarthRadius = 6371005.0;
}  // namespace

bool zvrenderer::SetModelviewMatrix(zvrenderer_common_uniforms* view, const zvmatrix4d& modelview)
{
    // A null record and a modelview within 1e-8 both return true with nothing touched.
    if (!view || !Differs(modelview, view->modelview, 1e-8))
        return true;
    view->modelview = modelview;
    ++view->matrix_counter;
    view->matrices_dirty = true;
    return false;
}

bool zvrenderer::SetModelviewProjection(zvrenderer_common_uniforms* view, const zvmatrix4d& projection_modelview,
                                        const zvmatrix4d& modelview)
{
    // The change test looks at modelview alone, so projection_modelview is replaced only when
    // modelview moved beyond 1e-8.
    if (!view || !Differs(modelview, view->modelview, 1e-8))
        return true;
    view->modelview = modelview;
    view->projection_modelview = projection_modelview;
    ++view->matrix_counter;
    view->matrices_dirty = true;
    return false;
}

bool zvrenderer::SetProjection(zvrenderer_common_uniforms* view, const zvmatrix4d& projection)
{
    if (!view)
        return true;
    // The conventions are applied to a copy before the change test, so the test compares final
    // matrices.
    zvmatrix4d adjusted = projection;
    if (reversed_depth)
    {
        // Remaps clip z to -0.5 z + 0.5 w, turning [-1, 1] into [1, 0]: z = -1 becomes 1 and z = 1
        // becomes 0.
        zvmatrix4d r = zvmatrix4d::Identity();
        r(2, 2) = -0.5;
        r(2, 3) = 0.5;
        adjusted = zvmatrix4d::Multiply(r, adjusted);
    }
    if (IsDepthZeroToOne())
    {
        // With zero-to-one depth, y is negated after the depth remap, so clip y = 1 becomes -1.
        zvmatrix4d flip = zvmatrix4d::Identity();
        flip(1, 1) = -1;
        adjusted = zvmatrix4d::Multiply(flip, adjusted);
    }
    return StoreProjection(*view, adjusted);
}

bool zvrenderer::MakeProjection(zvrenderer_common_uniforms* view, zvmatrix4d& out, float64 l, float64 r, float64 b,
                                float64 t, float64 n, float64 f)
{
    // [j][i] of the table is column j, row i.
    zvmatrix4d m;
    // Fills a scale-and-translate mapping of the box directly in the target conventions and stores
    // it as built, without SetProjection's adjustments; out receives it even when view is null.
    m.m[0] = 2 / (r - l);
    m.m[15] = 1;
    if (IsDepthZeroToOne())
    {
        // y is flipped and z goes to [0, 1]: y = b gives 1 and y = t gives -1; with n = 1 and f =
        // 11, m[10] = 0.1 and m[14] = -0.1, so z = 1 maps to 0 and z = 11 to 1.
        m.m[5] = 2 / (b - t);
        m.m[10] = 1 / (f - n);
        m.m[12] = -(l + r) / (r - l);
        m.m[13] = -(b + t) / (b - t);
        m.m[14] = n / (n - f);
    }
    else
    {
        m.m[5] = 2 / (t - b);
        m.m[12] = (l + r) / (l - r);
        m.m[13] = (b + t) / (b - t);
        // Depth takes view z = -n and z = -f: the standard form sends them to -1 and 1, the
        // reversed form to 1 and 0, as SetProjection's remap would.
        m.m[10] = reversed_depth ? 1 / (f - n) : 2 / (n - f);
        m.m[14] = reversed_depth ? (n + f) / (2 * (f - n)) + 0.5 : -(f + n) / (f - n);
    }
    out = m;
    return view ? StoreProjection(*view, m) : true;
}

void zvrenderer::SetCameraUniforms(zvrenderer_common_uniforms* view, const zvcamera& camera)
{
    if (!view)
        return;
    // No change test here: every call stores the camera and advances camera_counter.
    view->camera_position = camera.position;
    view->camera_direction = camera.direction;
    view->camera_left = camera.left;
    view->camera_up = camera.up;
    // The origin is the globe's centre: a position of (0, 0, 6372005) gives a global up of (0, 0,
    // 1) and an altitude of 1000.
    view->camera_global_up = zvmath::Normalize3(camera.position);
    const zvvector3d& p = camera.position;
    view->camera_global_altitude = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - kEarthRadius;
    view->view_up = Rotate(camera.view_matrix, view->camera_global_up);
    Mark(*view, view->camera_counter);
}

void zvrenderer::SetLightUniforms(zvrenderer_common_uniforms* view, const zvvector3d& world_direction,
                                  const zvvector4d& ambient, const zvvector4d& diffuse, const zvvector4d& specular,
                                  const zvmatrix4d& view_matrix)
{
    if (!view)
        return;
    view->light_world_direction = world_direction;
    view->light_ambient = ambient;
    view->light_diffuse = diffuse;
    view->light_specular = specular;
    // Stored without a change test, with the direction rotated into the given view matrix's frame.
    view->light_view_direction = Rotate(view_matrix, world_direction);
    Mark(*view, view->light_counter);
}

bool zvrenderer::SetLightExposure(zvrenderer_common_uniforms* view, const zvvector3d& exposure)
{
    if (!view)
        return true;
    const zvvector3d& e = view->light_exposure;
    // Exposure and contrast advance light_counter too, so a change in either counts as a light
    // change.
    if (!Differs({exposure.x, exposure.y, exposure.z}, {e.x, e.y, e.z}, 1e-5))
        return true;
    view->light_exposure = exposure;
    Mark(*view, view->light_counter);
    return false;
}

bool zvrenderer::SetLightContrastFactor(zvrenderer_common_uniforms* view, float64 factor)
{
    if (!view || !Differs({factor}, {view->light_contrast_factor}, 1e-5))
        return true;
    view->light_contrast_factor = factor;
    Mark(*view, view->light_counter);
    return false;
}

bool zvrenderer::SetToneUniforms(zvrenderer_common_uniforms* view, const zvvector4d& tone_mapping,
                                 const zvvector4d& tone_balance)
{
    if (!view)
        return true;
    const zvvector4d& m = view->tone_mapping;
    const zvvector4d& b = view->tone_balance;
    // Mapping and balance are tested as one eight-value list; a change only raises values_dirty
    // and advances no group counter.
    if (!Differs({tone_mapping.x, tone_mapping.y, tone_mapping.z, tone_mapping.w, tone_balance.x, tone_balance.y,
                  tone_balance.z, tone_balance.w},
                 {m.x, m.y, m.z, m.w, b.x, b.y, b.z, b.w}, 1e-5))
        return true;
    view->tone_mapping = tone_mapping;
    view->tone_balance = tone_balance;
    view->values_dirty = true;
    return false;
}

bool zvrenderer::SetAtmosphereUniforms(zvrenderer_common_uniforms* view, const zvvector3d& horizon_colour,
                                       const zvvector3d& horizon_colour_sun, const zvvector3d&, const zvvector3d&,
                                       float64 fog_strength)
{
    if (!view)
        return true;
    const zvvector3d& h = view->horizon_colour;
    const zvvector3d& s = view->horizon_colour_sun;
    const bool colours = Differs({horizon_colour.x, horizon_colour.y, horizon_colour.z, horizon_colour_sun.x,
                                  horizon_colour_sun.y, horizon_colour_sun.z},
                                 {h.x, h.y, h.z, s.x, s.y, s.z}, 1e-4);
    // Colours beyond 1e-4 or fog beyond 1e-6 is enough, and either one stores all three values.
    if (!colours && !Differs({fog_strength}, {view->fog_strength}, 1e-6))
        return true;
    view->horizon_colour = horizon_colour;
    view->horizon_colour_sun = horizon_colour_sun;
    view->fog_strength = fog_strength;
    Mark(*view, view->atmosphere_counter);
    return false;
}

bool zvrenderer::SetObjectFadeout(zvrenderer_common_uniforms* view, float64 first, float64 second)
{
    // The coarse 0.1 tolerance ignores drift: moving from 20000 to 20000.05 returns true and keeps
    // the old pair.
    if (!view || !Differs({first, second}, {view->object_fadeout[0], view->object_fadeout[1]}, 0.1))
        return true;
    view->object_fadeout[0] = first;
    view->object_fadeout[1] = second;
    Mark(*view, view->atmosphere_counter);
    return false;
}

void zvrenderer::SetShadowCascades(zvrenderer_common_uniforms* view, const zvrenderer_shadow_cascades& cascades,
                                   float64 max_distance, float64 fade_distance, float64 fade_scale,
                                   const zvrenderer_shadow_offsets& offsets, float64 shadow_map_size)
{
    if (!view)
        return;
    view->shadow_max_distance = max_distance;
    view->shadow_fade_distance = fade_distance;
    view->shadow_fade_scale = fade_scale;
    view->shadow_map_size_inv = 1.0 / shadow_map_size;
    view->cascade_count = 0;
    view->z_offset_count = 0;
    // At most kMaxCascades are kept, so a count of 10 copies the first 8.
    const uint32 count = cascades.count < zvrenderer_common_uniforms::kMaxCascades
                             ? cascades.count
                             : zvrenderer_common_uniforms::kMaxCascades;
    for (uint32 i = 0; i < count; ++i)
    {
        view->cascade_transforms[view->cascade_count++] = cascades.transforms[i];
        // Offsets are negated unless depth is reversed; both counts end equal to the clamped
        // count.
        view->z_offsets[view->z_offset_count++] = reversed_depth ? offsets.values[i] : -offsets.values[i];
    }
    Mark(*view, view->shadow_counter);
}
