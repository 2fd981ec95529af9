/*
 * Checks the scene's sky on the recording renderer. Without a sky state, the factor, the state
 * update and the dome draw change nothing, but the refresh bookkeeping still runs. After
 * CreateSkyDome, UpdateSky places the sun for a date and place, and UpdateSkyState derives sun
 * visibility and star brightness from the eye position. DrawSkyDome then issues a single dome draw
 * through the view's projection. Further tests cover when the cube map is due again, and why the
 * global cube-map sphere needs a colour texture.
 */
#include "foundation/zvgeo.h"
#include "scene_fixture.h"

#include <cmath>
#include <numbers>

namespace scene_test
{
namespace
{
class SceneSkyTest : public SceneTest
{
protected:
    // The converter's preview sequence: a first place, then the preview's place twice.
    void PreviewSky()
    {
        // Of the three calls, the first is at another place and hour, so the second is a real
        // move. The repeat checks that the state reflects only the last place, which the test
        // later reads back near noon at 8 E, 47 N.
        scene->UpdateSky({2014, 3, 21, 17.5}, -118.0, 37.0);
        scene->UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0);
        scene->UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0);
    }
    static zvvector3d PreviewPlace()
    {
        // LonLatToPosition takes radians. Its result is a point on the earth whose direction from
        // the centre is the local up; the tests normalise it by its length.
        const float64 degree = std::numbers::pi / 180.0;
        return zvgeo::LonLatToPosition(8.0 * degree, 47.0 * degree);
    }
};
}  // namespace

TEST_F(SceneSkyTest, WithoutSkyStateNothingChangesOrDraws)
{
    // With no sky state the call returns 0. Once a state exists, the same 0.125 gives 0.5.
    EXPECT_DOUBLE_EQ(scene->SetSkyDomeFactor(0.125), 0.0);
    scene->UpdateSkyState(PreviewPlace());
    scene->DrawSkyDome(view, camera, 0x400000, 0);
    EXPECT_TRUE(renderer->Recorded("DrawBuffers").empty());
    EXPECT_FALSE(scene->sky.sky);
    // The refresh bookkeeping runs without a sky state as well.
    EXPECT_TRUE(scene->UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0));
    EXPECT_FALSE(scene->UpdateSky({2014, 3, 21, 11.5}, 8.0, 47.0));
}

TEST_F(SceneSkyTest, PreviewSequencePlacesTheSunAndDrawsTheDome)
{
    // CreateSkyDome needs the current renderer and builds both the sky state and the dome mesh.
    ASSERT_TRUE(scene->CreateSkyDome());
    ASSERT_TRUE(scene->sky.sky && scene->sky.dome);
    PreviewSky();
    EXPECT_DOUBLE_EQ(scene->SetSkyDomeFactor(1.0), 1.0);
    const zvskydome& state = *scene->sky.sky;
    EXPECT_EQ(state.date_time.year, 2014);
    EXPECT_DOUBLE_EQ(state.date_time.hours, 11.5);
    // Near noon at the preview's place: the sun is 43.3 degrees up, to the south.
    const float64 sun_up = std::cos(46.709 * std::numbers::pi / 180.0);
    const zvvector3d p = PreviewPlace();
    const float64 length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const zvvector3d& w = state.world_sun;
    // Dividing by the length turns p into the unit up, so this dot product is the world sun's
    // elevation sine.
    EXPECT_NEAR((w.x * p.x + w.y * p.y + w.z * p.z) / length, sun_up, 1e-3);
    EXPECT_NEAR(state.local_sun.z, sun_up, 1e-3);
    // Local axes are east, north, up, as LocalDirection shows. A y below -0.7 therefore puts the
    // sun well to the south.
    EXPECT_LT(state.local_sun.y, -0.7);

    // UpdateSkyState reads the eye position. At the place itself the sun is above the horizon,
    // giving full visibility and stars below 0.001.
    scene->UpdateSkyState(PreviewPlace());
    EXPECT_DOUBLE_EQ(state.sun_visibility, 1.0);
    EXPECT_LT(state.star_brightness, 0.001);

    renderer->ClearRecorded();
    // The camera looks from the place towards the world sun, with the unit local up as its up
    // vector.
    camera.SetLookAt(p, state.world_sun, {p.x / length, p.y / length, p.z / length});
    camera.Update();
    // Reversed depth is switched on before SetProjection, so the view's projection carries it. The
    // check below compares against whatever projection the view received, not a fixed matrix.
    renderer->reversed_depth = true;
    renderer->SetProjection(view, camera.projection_matrix);
    scene->DrawSkyDome(view, camera, 0x400000, 0);
    // The dome goes through the view's projection, which carries the renderer's depth conventions.
    const zvmatrix4d expected = zvmatrix4d::Multiply(view->projection, view->modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view->projection_modelview.m[i], expected.m[i], 1e-9) << i;
    const std::vector<zvtest_renderer_call> draws = renderer->Recorded("DrawBuffers");
    // By day no stars; the test folder has no disc textures.
    ASSERT_EQ(draws.size(), 1u);
    // In the recorded draw, objects[1] is the sky material and objects[2] the dome's vertex
    // buffer.
    EXPECT_EQ(draws[0].objects[1], scene->sky.sky_material.get());
    EXPECT_EQ(draws[0].objects[2], &scene->sky.dome->buffer);
}

TEST_F(SceneSkyTest, FactorGoesToTheSkyState)
{
    ASSERT_TRUE(scene->CreateSkyDome());
    // Factor 0.125 returns 0.5, and the state's overcast is one minus that, which is also 0.5.
    EXPECT_NEAR(scene->SetSkyDomeFactor(0.125), 0.5, 1e-12);
    EXPECT_NEAR(scene->sky.sky->overcast, 0.5, 1e-12);
}

TEST_F(SceneSkyTest, CubeMapIsDueAfterTwoMinutesOrFifteenKilometres)
{
    ASSERT_TRUE(scene->CreateSkyDome());
    struct row
    {
        zvsky_datetime t;
        float64 longitude;
        bool refresh;
    };
    // 0.1 degree of longitude at 47 degrees north is 7.6 km; 0.3 degree 22.8 km.
    const row rows[] = {{{2014, 3, 21, 11.5}, 8.0, true},
                        {{2014, 3, 21, 11.5 + 30.0 / 3600}, 8.0, false},
                        {{2014, 3, 21, 11.5 + 150.0 / 3600}, 8.0, true},
                        {{2014, 3, 21, 11.5 + 150.0 / 3600}, 8.1, false},
                        {{2014, 3, 21, 11.5 + 150.0 / 3600}, 8.3, true}};
    // The rows run in order against one scene, so each is measured from the last refresh. Thirty
    // seconds after the first is not due, 150 s is. Then, at that same time, 0.1 degree east (7.6
    // km) is not due, and 0.3 degree (22.8 km from the refresh at 8.0) is.
    for (const row& r : rows)
        EXPECT_EQ(scene->UpdateSky(r.t, r.longitude, 47.0), r.refresh) << r.t.hours << " " << r.longitude;
}

// With no current renderer, CreateSkyDome fails and leaves no dome. DrawSkyDome is then called
// with a null view and must simply return.
TEST(SceneSkyNoRenderer, CreateSkyDomeFailsCleanly)
{
    zvscene scene;
    EXPECT_FALSE(scene.CreateSkyDome());
    EXPECT_FALSE(scene.sky.dome);
    scene.DrawSkyDome(nullptr, zvcamera(), 0, 0);
}
}  // namespace scene_test

namespace scene_test
{
TEST_F(SceneSkyTest, GlobalCubemapSphereNeedsItsColourMap)
{
    // The test folder has no colour map: the constructor made no sphere.
    EXPECT_FALSE(scene->global_cm_sphere);
    // An empty texture is refused and leaves the sphere unset.
    EXPECT_FALSE(scene->CreateGlobalCubemapSphere(zvtexture()));
    EXPECT_FALSE(scene->global_cm_sphere);

    const zvtexture colour = zvscene::MakeDefaultTextureAmbient();
    ASSERT_TRUE(scene->CreateGlobalCubemapSphere(colour));
    ASSERT_TRUE(scene->global_cm_sphere);
    EXPECT_STREQ(scene->global_cm_sphere->name, "zvscene::globalcmsphere");
    // The sphere has 240 x 120 vertices and one patch, which holds the texture that was passed in.
    EXPECT_EQ(scene->global_cm_sphere->buffer.vertex_count, 240u * 120u);
    ASSERT_EQ(scene->global_cm_sphere->patches.size(), 1u);
    EXPECT_EQ(scene->global_cm_sphere->patches[0].texture.Get(), colour.Get());
}
}  // namespace scene_test
