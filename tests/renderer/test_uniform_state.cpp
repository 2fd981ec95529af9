// The shared uniform state: projections for each depth convention, change tolerances and group
// counters of the setters, and the camera those setters and the scene's culling read.
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_uniforms.h"

#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
zvmatrix4d Scaled(float64 s)
{
    zvmatrix4d m = zvmatrix4d::Identity();
    m.m[0] = s;
    m.m[5] = s;
    m.m[10] = s;
    return m;
}

// A freshly constructed state starts with both dirty flags raised and with identity matrices,
// checked here at the projection's first entry and at the w entry of the last of the eight cascade
// transforms.
TEST(UniformState, ConstructedValues)
{
    const zvrenderer_common_uniforms state;
    EXPECT_TRUE(state.matrices_dirty);
    EXPECT_TRUE(state.values_dirty);
    EXPECT_EQ(state.object_fadeout[0], 20000.0);
    EXPECT_EQ(state.shadow_map_size_inv, 1.0 / 2048);
    EXPECT_EQ(state.glass_transparency[1], 0.75);
    EXPECT_EQ(state.cascade_transforms[7].m[15], 1.0);
    EXPECT_EQ(state.projection.m[0], 1.0);
}

// The matrix is read as m[column * 4 + row], so m[5] is the y scale, m[10] the depth scale and
// m[12], m[13], m[14] the translation column.
TEST(UniformState, OrthographicProjectionPerDepthConvention)
{
    struct projection_case
    {
        const char* name;
        bool reversed;
        bool zero_to_one;
        float64 l, r, b, t, n, f;
        float64 m11, m22, m30, m31, m32;  // [j][i]: column j, row i
    };
    // The expected values follow from the bounds. For normal depth, m22 = -2 / (f - n) = -2 / 2000
    // = -0.001 and m32 = -(f + n) / (f - n) = 0. For reversed depth, m22 = 1 / 2000 = 0.0005 and
    // m32 = f / (f - n) = 0.5. Zero to one flips y, so m11 = 2 / (b - t) = 2 / -600 and m31 = 1,
    // with m22 = 1 / (f - n) = 0.1 and m32 = -n / (f - n) = -0.1.
    const projection_case cases[] = {
        {"reversed depth", true, false, 0, 1, 0, 1, -1000, 1000, 2.0, 0.0005, -1.0, -1.0, 0.5},
        {"normal depth", false, false, 0, 1, 0, 1, -1000, 1000, 2.0, -0.001, -1.0, -1.0, 0.0},
        {"zero to one", false, true, 0, 800, 0, 600, 1, 11, 2.0 / -600, 0.1, -1.0, 1.0, 1.0 / -10},
        {"zero to one wins over reversed", true, true, 0, 800, 0, 600, 1, 11, 2.0 / -600, 0.1, -1.0, 1.0, -0.1},
    };
    // Each case gets a fresh renderer, so every first MakeProjection call starts from the
    // constructed identity projection and must count as a change.
    for (const projection_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recording_renderer renderer;
        renderer.reversed_depth = c.reversed;
        renderer.capabilities.depth_zero_to_one = c.zero_to_one;
        zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
        zvmatrix4d out;
        // MakeProjection returns false when it stored a changed matrix and true when the result
        // equals what is already stored.
        EXPECT_FALSE(renderer.MakeProjection(view, out, c.l, c.r, c.b, c.t, c.n, c.f));
        // The x scale is the same in every convention: 2 / (1 - 0) = 2 for the unit box and 2 /
        // 800 for the screen-sized one.
        EXPECT_DOUBLE_EQ(out.m[0], 2 / (c.r - c.l));
        EXPECT_DOUBLE_EQ(out.m[5], c.m11);
        EXPECT_DOUBLE_EQ(out.m[10], c.m22);
        EXPECT_DOUBLE_EQ(out.m[12], c.m30);
        EXPECT_DOUBLE_EQ(out.m[13], c.m31);
        EXPECT_DOUBLE_EQ(out.m[14], c.m32);
        // An orthographic matrix keeps w at 1 and has zeros off the diagonal, checked here at one
        // entry.
        EXPECT_EQ(out.m[15], 1.0);
        EXPECT_EQ(out.m[1], 0.0);
        // Stored as it was returned, and counted once.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(view->projection.m[i], out.m[i]) << i;
        EXPECT_EQ(view->matrix_counter, 1u);
        // Repeating the same bounds is reported as unchanged and leaves the group counter where it
        // was.
        EXPECT_TRUE(renderer.MakeProjection(view, out, c.l, c.r, c.b, c.t, c.n, c.f));
        EXPECT_EQ(view->matrix_counter, 1u);
    }
}

// SetProjection takes a matrix built for the normal convention and multiplies a depth remap
// (reversed depth) or a y flip (zero to one) in front of it before storing.
TEST(UniformState, SetProjectionAdjustsForTheDepthConventions)
{
    recording_renderer renderer;
    renderer.reversed_depth = true;
    zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
    // The dirty flag is cleared first so the check at 91 shows that the change raised it again.
    view->matrices_dirty = false;
    EXPECT_FALSE(renderer.SetProjection(view, Scaled(2)));
    // R x P: the third row of R is (0, 0, -0.5, 0.5).
    EXPECT_EQ(view->projection.m[10], -1.0);
    EXPECT_EQ(view->projection.m[14], 0.5);
    EXPECT_EQ(view->projection.m[0], 2.0);
    EXPECT_EQ(view->matrix_counter, 1u);
    EXPECT_TRUE(view->matrices_dirty);
    EXPECT_TRUE(renderer.SetProjection(view, Scaled(2)));
    EXPECT_EQ(view->matrix_counter, 1u);

    // With zero to one and no reversed depth, only the y row is negated: m[5] becomes -2 while
    // m[10] stays at the given 2. The result differs from the stored one, so the counter moves to
    // 2.
    renderer.reversed_depth = false;
    renderer.capabilities.depth_zero_to_one = true;
    EXPECT_FALSE(renderer.SetProjection(view, Scaled(2)));
    EXPECT_EQ(view->projection.m[5], -2.0);
    EXPECT_EQ(view->projection.m[10], 2.0);
    EXPECT_EQ(view->matrix_counter, 2u);
}

// Modelview changes are compared with a tolerance. A difference of 1e-9 in one entry is reported
// as unchanged, and the stored value is not replaced.
TEST(UniformState, ModelviewChangesBeyondTheToleranceCount)
{
    recording_renderer renderer;
    zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
    const zvmatrix4d m = Scaled(3);
    EXPECT_FALSE(renderer.SetModelviewMatrix(view, m));
    EXPECT_TRUE(renderer.SetModelviewMatrix(view, m));
    zvmatrix4d nearly = m;
    nearly.m[7] += 1e-9;
    EXPECT_TRUE(renderer.SetModelviewMatrix(view, nearly));
    EXPECT_EQ(view->matrix_counter, 1u);
    // The stored entry is still the original 0, so the near-equal matrix was dropped whole rather
    // than copied.
    EXPECT_EQ(view->modelview.m[7], 0.0);

    // An unchanged modelview keeps the given product out too.
    const zvmatrix4d product = Scaled(5);
    // When the given modelview equals the stored one, SetModelviewProjection returns true and the
    // product is not stored, so projection_modelview keeps its identity x scale of 1.
    EXPECT_TRUE(renderer.SetModelviewProjection(view, product, m));
    EXPECT_EQ(view->projection_modelview.m[0], 1.0);
    EXPECT_EQ(view->matrix_counter, 1u);
    // A changed modelview stores both the modelview and the given product and counts one matrix
    // change.
    EXPECT_FALSE(renderer.SetModelviewProjection(view, product, Scaled(4)));
    EXPECT_EQ(view->projection_modelview.m[0], 5.0);
    EXPECT_EQ(view->modelview.m[0], 4.0);
    EXPECT_EQ(view->matrix_counter, 2u);
    // A null state is reported as unchanged.
    EXPECT_TRUE(renderer.SetModelviewMatrix(nullptr, m));
}

// Each setter returns true when the values are within its tolerance of the stored ones. Otherwise
// it stores them, raises values_dirty and advances the counter of its group.
TEST(UniformState, GroupCountersMoveOnlyOnChanges)
{
    recording_renderer renderer;
    zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
    view->values_dirty = false;
    // Right after construction the fade-out is within 0.1 of both values.
    EXPECT_TRUE(renderer.SetObjectFadeout(view, 20000.05, 19999.95));
    EXPECT_EQ(view->atmosphere_counter, 0u);
    EXPECT_FALSE(view->values_dirty);
    // 20000.2 is 0.2 away from the stored 20000, beyond the 0.1 tolerance. The fade-out therefore
    // counts in the atmosphere group.
    EXPECT_FALSE(renderer.SetObjectFadeout(view, 20000.2, 20000.0));
    EXPECT_EQ(view->atmosphere_counter, 1u);
    EXPECT_TRUE(view->values_dirty);

    // Tone values set the dirty flag and never a counter.
    view->values_dirty = false;
    EXPECT_FALSE(renderer.SetToneUniforms(view, {1, 2, 3, 4}, {5, 6, 7, 8}));
    EXPECT_TRUE(view->values_dirty);
    // A difference of 1e-6 in the last tone component is within tolerance. The stored w of the
    // second vector is still 8.
    EXPECT_TRUE(renderer.SetToneUniforms(view, {1, 2, 3, 4.000001}, {5, 6, 7, 8}));
    EXPECT_EQ(view->tone_balance.w, 8.0);
    // The tone setter touches no counter, so the camera, light and shadow counters all remain at
    // zero.
    EXPECT_EQ(view->camera_counter + view->light_counter + view->shadow_counter, 0u);

    EXPECT_FALSE(renderer.SetLightExposure(view, {1, 1, 1}));
    // A difference of 9e-6 in exposure is within tolerance. Only the first exposure call and the
    // first contrast call count, giving 2, so the constructed contrast factor is not 1.0.
    EXPECT_TRUE(renderer.SetLightExposure(view, {1, 1, 1.000009}));
    EXPECT_FALSE(renderer.SetLightContrastFactor(view, 1.0));
    EXPECT_TRUE(renderer.SetLightContrastFactor(view, 1.0));
    EXPECT_EQ(view->light_counter, 2u);

    EXPECT_FALSE(renderer.SetAtmosphereUniforms(view, {0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, {9, 9, 9}, {9, 9, 9}, 0.3));
    // A colour difference of 9e-5 is still reported as unchanged.
    EXPECT_TRUE(renderer.SetAtmosphereUniforms(view, {0.50009, 0.5, 0.5}, {0.6, 0.6, 0.6}, {}, {}, 0.3));
    // A fog difference of only 2e-6 counts as a change: the counter reaches 3 (fade-out plus two
    // atmosphere changes) and the new fog value is stored.
    EXPECT_FALSE(renderer.SetAtmosphereUniforms(view, {0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, {}, {}, 0.300002));
    EXPECT_EQ(view->atmosphere_counter, 3u);
    EXPECT_EQ(view->fog_strength, 0.300002);
}

// Both given counts are 10, but only eight entries are stored. Each depth offset is stored with a
// sign that depends on the depth direction.
TEST(UniformState, ShadowCascadesKeepEightWithOffsetsForTheDepthDirection)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        recording_renderer renderer;
        renderer.reversed_depth = reversed;
        zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
        zvrenderer_shadow_cascades cascades;
        cascades.count = 10;
        zvrenderer_shadow_offsets offsets;
        offsets.count = 10;
        for (uint32 i = 0; i < 8; ++i)
        {
            cascades.transforms[i] = Scaled(float64(i + 2));
            // The offsets are 0.001 * (i + 1), so index 2 holds 0.003. It is negated for normal
            // depth.
            offsets.values[i] = 0.001 * (i + 1);
        }
        renderer.SetShadowCascades(view, cascades, 500, 400, 0.01, offsets, 4096);
        EXPECT_EQ(view->cascade_count, 8u);
        EXPECT_EQ(view->z_offset_count, 8u);
        // Cascade 7 was filled with Scaled(7 + 2), so its x scale is 9.
        EXPECT_EQ(view->cascade_transforms[7].m[0], 9.0);
        EXPECT_DOUBLE_EQ(view->z_offsets[2], reversed ? 0.003 : -0.003);
        EXPECT_EQ(view->shadow_map_size_inv, 1.0 / 4096);
        EXPECT_EQ(view->shadow_max_distance, 500.0);
        EXPECT_EQ(view->shadow_counter, 1u);
        // A smaller cascade count is taken as given and counts as a second shadow change.
        cascades.count = 2;
        renderer.SetShadowCascades(view, cascades, 500, 400, 0.01, offsets, 4096);
        EXPECT_EQ(view->cascade_count, 2u);
        EXPECT_EQ(view->shadow_counter, 2u);
    }
}

// SetCameraUniforms copies the camera's world position and direction and derives the up vector and
// altitude relative to the earth.
TEST(UniformState, CameraAndLightDirectionsInViewSpace)
{
    recording_renderer renderer;
    zvrenderer_common_uniforms* view = renderer.BeginView(nullptr);
    zvcamera camera;
    // Looking north-east along the ground, up is the earth's up.
    camera.SetLookAt({0, 0, 6372005}, {1, 1, 0}, {0, 0, 1});
    renderer.SetCameraUniforms(view, camera);
    EXPECT_EQ(view->camera_counter, 1u);
    // At a position on the z axis, the global up is that axis.
    EXPECT_DOUBLE_EQ(view->camera_global_up.z, 1.0);
    EXPECT_DOUBLE_EQ(view->camera_global_up.x, 0.0);
    EXPECT_DOUBLE_EQ(view->camera_global_altitude, 1000.0);
    EXPECT_DOUBLE_EQ(view->camera_position.z, 6372005.0);
    // The look direction (1, 1, 0) is normalised, so its x is sqrt(0.5).
    EXPECT_DOUBLE_EQ(view->camera_direction.x, std::sqrt(0.5));
    // The view's y axis is the camera's up, here the global up.
    EXPECT_NEAR(view->view_up.x, 0.0, 1e-12);
    EXPECT_NEAR(view->view_up.y, 1.0, 1e-12);
    EXPECT_NEAR(view->view_up.z, 0.0, 1e-12);

    // A light shining along the view direction lies on the view's negative z axis.
    renderer.SetLightUniforms(view, camera.direction, {0.1, 0.1, 0.1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1},
                              camera.view_matrix);
    // The light direction is brought into view space with the given view matrix. The camera looks
    // down the view's negative z, so a light along the camera direction ends at z = -1.
    EXPECT_EQ(view->light_counter, 1u);
    EXPECT_NEAR(view->light_view_direction.z, -1.0, 1e-12);
    EXPECT_EQ(view->light_diffuse.y, 1.0);
}

// The default camera looks along +x with +z up, and its horizontal and vertical extents reach 45
// degrees on each side.
TEST(Camera, DefaultLooksAlongXWithZUp)
{
    zvcamera camera;
    // (10, 0, 0) maps to the centre, (10, 10, 0) to the left edge.
    const zvmatrix4d pv = zvmatrix4d::Multiply(camera.projection_matrix, camera.view_matrix);
    // clip takes one row of the combined matrix dotted with (x, y, z, 1). Row 3 gives w, and
    // dividing by it yields the normalised device coordinate.
    auto clip = [&pv](float64 x, float64 y, float64 z, int row) {
        return pv(row, 0) * x + pv(row, 1) * y + pv(row, 2) * z + pv(row, 3);
    };
    EXPECT_NEAR(clip(10, 0, 0, 0) / clip(10, 0, 0, 3), 0.0, 1e-12);
    // (10, 10, 0) lies 45 degrees to the left at distance 10, and it lands on the left edge at -1.
    EXPECT_NEAR(clip(10, 10, 0, 0) / clip(10, 10, 0, 3), -1.0, 1e-12);
    EXPECT_NEAR(clip(10, 0, 10, 1) / clip(10, 0, 10, 3), 1.0, 1e-12);
}

// Sphere tests against a frustum with near 0.5 and far 1000, judged from the cases: a sphere is
// visible while any part of it reaches inside.
TEST(Camera, SpheresAgainstTheFrustum)
{
    struct sphere_case
    {
        const char* name;
        zvvector3d centre;
        float64 radius;
        bool visible;
    };
    // A centre of 1005 with radius 10 reaches back to 995, inside the far plane. A centre of 0.25
    // with radius 0.25 reaches exactly to the near plane at 0.5, while 0.2 reaches only 0.45.
    const sphere_case cases[] = {
        {"in front", {50, 0, 0}, 1, true},
        {"behind", {-50, 0, 0}, 1, false},
        {"beyond the far plane", {1200, 0, 0}, 10, false},
        {"reaching back over the far plane", {1005, 0, 0}, 10, true},
        {"outside the left side", {50, 80, 0}, 10, false},
        {"touching the near plane from behind", {0.25, 0, 0}, 0.25, true},
        {"further behind the near plane", {0.2, 0, 0}, 0.25, false},
    };
    zvcamera camera;
    camera.SetPerspective(1.0, 0.75, 0.5, 1000.0);
    for (const sphere_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvxglsphere sphere;
        sphere.center = c.centre;
        sphere.radius = c.radius;
        EXPECT_EQ(camera.IsSphereVisible(sphere), c.visible);
    }
    // Moving the camera marks the frustum for a rebuild.
    camera.SetLookAt({100, 0, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(camera.frustum_dirty);
    zvxglsphere sphere;
    sphere.center = {50, 0, 0};
    sphere.radius = 1;
    // From x = 100 looking along +x, a sphere at x = 50 lies behind. The call rebuilds the frustum
    // first and clears the flag.
    EXPECT_FALSE(camera.IsSphereVisible(sphere));
    EXPECT_FALSE(camera.frustum_dirty);
}

// A zero look direction falls back to the default axes: direction +x, left +y and up +z.
TEST(Camera, DegenerateLookAtsStayOrthonormal)
{
    zvcamera camera;
    camera.SetLookAt({1, 2, 3}, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(camera.direction.x, 1.0);
    EXPECT_EQ(camera.left.y, 1.0);
    EXPECT_EQ(camera.up.z, 1.0);
    // A look direction parallel to the given up still yields an orthonormal frame, with the
    // direction normalised from (0, 0, 2) to z = 1.
    camera.SetLookAt({0, 0, 0}, {0, 0, 2}, {0, 0, 1});
    auto dot = [](const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(dot(camera.direction, camera.left), 0.0, 1e-12);
    EXPECT_NEAR(dot(camera.direction, camera.up), 0.0, 1e-12);
    EXPECT_NEAR(dot(camera.left, camera.left), 1.0, 1e-12);
    EXPECT_EQ(camera.direction.z, 1.0);
}
}  // namespace
