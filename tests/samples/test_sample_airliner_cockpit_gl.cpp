// The airliner's cockpit seen from the captain's eye point through the scene: every screen faces
// the eye and nothing hides it; the texture animations paint the six screens in the inside view,
// each upright and unmirrored on the panel, and each screen shows its picture in its painted
// colours by day and by night. The view is kept as a picture beside the screen gallery's, for a
// person to look at.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "paint/zvgraphics_animation.h"
#include "renderer/zvcamera.h"
#include "renderer/zvxglshader.h"
#include "scene/zvscenemodel.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "simulation/zvtest_simulation.h"
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the suite's files share a translation unit.
namespace airliner_cockpit_gl_test
{
namespace fs = std::filesystem;

// The whole panel's view, and each screen's own.
constexpr uint32 kViewWidth = 512;
constexpr uint32 kViewHeight = 320;
constexpr uint32 kCloseSide = 128;
// List 6, opaque and transparent parts and the sky dome: the frame without shadows.
constexpr uint64 kSceneFlags = 0x20 | 0x400 | 0x800 | 0x100000;

// How far from its normal the captain sees a screen, in degrees: the primary flight and navigation
// displays closer.
float64 LargestAngle(const std::string& screen) { return screen == "pfd" || screen == "nd" ? 20.0 : 30.0; }

// A screen of the sample's scene: the geometry whose material shows a texture as its own light,
// by the corners of its mid surface (top-left, top-right, bottom-left, bottom-right as its picture
// stands) and the half thickness of its plate.
struct screen_quad
{
    std::string texture;
    std::string geometry;
    std::array<zvvector3d, 4> corners;
    float64 half = 0;

    zvvector3d Centre() const
    {
        zvvector3d c;
        for (const zvvector3d& p : corners)
            c = {c.x + p.x / 4, c.y + p.y / 4, c.z + p.z / 4};
        return c;
    }
    // The side the picture is seen from: right across the picture times up it.
    zvvector3d Normal() const
    {
        const zvvector3d n = zvvec3::Cross(zvvec3::Subtract(corners[3], corners[2]),
                                           zvvec3::Subtract(corners[0], corners[2]));
        return zvvec3::Scale(n, 1.0 / std::sqrt(zvvec3::Dot(n, n)));
    }
};

zvvector3d VertexPosition(const zvxglpatch_impexp& patch, int64 i)
{
    const float64* v = patch.vertex_list.items + i * patch.vertex_format_size + patch.vertex_attrib_offset[0];
    return {v[0], v[1], v[2]};
}

// The screens of the generated scene, by texture name.
std::map<std::string, screen_quad> Screens(const zvxglscene_impexp& scene)
{
    std::map<std::string, screen_quad> screens;
    for (const zvxglgeometry_impexp& geometry : scene.geometry_list)
        for (const zvxglpatch_impexp& patch : geometry.patch_list)
        {
            if (!patch.material)
                continue;
            std::string lit;
            for (const zv_zvtexture_index_pair_impexp& slot : patch.material->texture_list)
                if (zvtest::Narrow(slot.channel) == "luminance")
                    lit = zvtest::Narrow(slot.name);
            if (lit.empty())
                continue;
            // Each corner's texture coordinates mark it; its vertices lie half the plate either side.
            screen_quad& screen = screens[lit];
            screen.texture = lit;
            screen.geometry = zvtest::Narrow(geometry.name);
            std::array<zvvector3d, 4> sum{};
            std::array<int, 4> count{};
            const int64 n = patch.vertex_list.count / patch.vertex_format_size;
            for (int64 i = 0; i < n; ++i)
            {
                const float64* uv =
                    patch.vertex_list.items + i * patch.vertex_format_size + patch.vertex_attrib_offset[4];
                const int corner = (uv[1] < 0.5 ? 2 : 0) + (uv[0] < 0.5 ? 0 : 1);
                const zvvector3d p = VertexPosition(patch, i);
                sum[corner] = {sum[corner].x + p.x, sum[corner].y + p.y, sum[corner].z + p.z};
                ++count[corner];
            }
            for (int k = 0; k < 4; ++k)
                screen.corners[k] = zvvec3::Scale(sum[k], 1.0 / std::max(count[k], 1));
            for (int64 i = 0; i < n; ++i)
                screen.half = std::max(screen.half, std::fabs(zvvec3::Dot(
                                                        zvvec3::Subtract(VertexPosition(patch, i), screen.Centre()),
                                                        screen.Normal())));
        }
    return screens;
}

zvxglscene_impexp SampleScene()
{
    return zvxglscene_impexp::LoadFromFile(zvtest::FromUtf8(ZV_SAMPLE_BUILD_DIR "/airliner/airliner.qgi"));
}

// Where the captain's head camera rests, in the model's frame.
zvvector3d CaptainsEye()
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", settings);
    EXPECT_TRUE(sim->loaded()) << sim->log();
    return sim->loaded() ? sim->vector("pilot_view.Output") : zvvector3d{};
}

// Whether the segment from a to b passes through the triangle (p, q, r).
bool Crosses(const zvvector3d& a, const zvvector3d& b, const zvvector3d& p, const zvvector3d& q, const zvvector3d& r)
{
    const zvvector3d d = zvvec3::Subtract(b, a);
    const zvvector3d e1 = zvvec3::Subtract(q, p), e2 = zvvec3::Subtract(r, p);
    const zvvector3d h = zvvec3::Cross(d, e2);
    const float64 det = zvvec3::Dot(e1, h);
    if (std::fabs(det) < 1e-15)
        return false;
    const zvvector3d s = zvvec3::Subtract(a, p);
    const float64 u = zvvec3::Dot(s, h) / det;
    const zvvector3d k = zvvec3::Cross(s, e1);
    const float64 v = zvvec3::Dot(d, k) / det;
    const float64 t = zvvec3::Dot(e2, k) / det;
    return u >= 0 && v >= 0 && u + v <= 1 && t > 0 && t < 1;
}

// An RGB picture with its rows bottom-up, as a target reads back.
struct picture
{
    uint32 width = 0, height = 0;
    std::vector<uint8> rgb;

    // The pixel at (x, y), y counted upwards; none outside the picture.
    const uint8* At(int32 x, int32 y) const
    {
        if (x < 0 || y < 0 || x >= int32(width) || y >= int32(height))
            return nullptr;
        return rgb.data() + (size_t(y) * width + size_t(x)) * 3;
    }
    // The mean luminance of the square of half side r about (x, y).
    float64 Luminance(float64 x, float64 y, int32 r) const
    {
        const int32 cx = zvmath::TruncateInt32(std::floor(x)), cy = zvmath::TruncateInt32(std::floor(y));
        float64 sum = 0;
        int32 count = 0;
        for (int32 dy = -r; dy <= r; ++dy)
            for (int32 dx = -r; dx <= r; ++dx)
                if (const uint8* p = At(cx + dx, cy + dy))
                {
                    sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                    ++count;
                }
        return count ? sum / count : 0.0;
    }
    // The mean colour of the square of half side r about (x, y), and its brightest channel.
    std::array<float64, 4> Colour(float64 x, float64 y, int32 r) const
    {
        const int32 cx = zvmath::TruncateInt32(std::floor(x)), cy = zvmath::TruncateInt32(std::floor(y));
        std::array<float64, 4> sum{};
        int32 count = 0;
        for (int32 dy = -r; dy <= r; ++dy)
            for (int32 dx = -r; dx <= r; ++dx)
                if (const uint8* p = At(cx + dx, cy + dy))
                {
                    for (int c = 0; c < 3; ++c)
                    {
                        sum[c] += p[c];
                        sum[3] = std::max(sum[3], float64(p[c]));
                    }
                    ++count;
                }
        for (int c = 0; c < 3; ++c)
            sum[c] = count ? sum[c] / count : 0.0;
        return sum;
    }
    // Black outside the picture.
    std::array<int, 3> Pixel(float64 x, float64 y) const
    {
        const uint8* p = At(zvmath::TruncateInt32(x), zvmath::TruncateInt32(y));
        return p ? std::array<int, 3>{p[0], p[1], p[2]} : std::array<int, 3>{0, 0, 0};
    }
};

float64 Correlation(const std::vector<float64>& a, const std::vector<float64>& b)
{
    float64 ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= float64(a.size());
    mb /= float64(b.size());
    float64 ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The model point in world coordinates through a column-vector transform.
zvvector3d Apply(const zvmatrix4d& m, const zvvector3d& p)
{
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

// The airliner's scene converted as the converter's geometry step starts it, its description and
// its pictures (as small textures) beside it.
void WriteModel(const std::string& folder)
{
    const std::string source = ZV_SAMPLE_BUILD_DIR "/airliner/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* extension : {".zvd", ".zvc", "_clean.zvd"})
        fs::copy_file(source + "airliner" + extension, folder + "airliner" + extension);
    zvxglscene_impexp interchange =
        zvxglscene_impexp::LoadFromFile(zvtest::FromUtf8(source + "airliner.qgi"));
    zvxglscene scene;
    interchange.ConvertToScene(scene);
    ASSERT_TRUE(zvxglscene::Save(zvtest::FromUtf8(folder + "airliner.zvb"), scene, true, false));
    for (const char* name :
         {"body", "wing", "glass", "engine", "panel", "matte", "pfd", "nd", "ewd", "sd", "standby", "mcdu"})
    {
        const zvimage full = zvimage::LoadAnyFormat(zvtest::FromUtf8(source + name), true);
        ASSERT_GT(full.width, 0u) << name;
        const zvimage small = full.Resized(64, 64, false);
        int32 errors = 0;
        ASSERT_TRUE(small.SaveTexture(zvtest::FromUtf8(folder + name + ".qtx"), 0, 0, false, true, false, errors, false))
            << name;
    }
}

// A camera at the eye looking along the direction, wide enough for every point with a tenth to
// spare; the window's height over width is the aspect.
zvcamera Aim(const zvvector3d& eye, const zvvector3d& direction, const zvvector3d& up,
             const std::vector<zvvector3d>& points, float64 aspect)
{
    zvcamera camera;
    camera.inside_view = true;
    camera.SetLookAt(eye, direction, up);
    float64 half_width = 0;
    for (const zvvector3d& p : points)
    {
        const zvvector3d d = zvvec3::Subtract(p, eye);
        const float64 depth = zvvec3::Dot(d, camera.direction);
        half_width = std::max({half_width, std::fabs(zvvec3::Dot(d, camera.left)) / depth,
                               std::fabs(zvvec3::Dot(d, camera.up)) / depth / aspect});
    }
    camera.SetPerspective(1.1 * half_width, aspect, 0.05, 200000.0);
    camera.Update();
    return camera;
}

// One view of the scene.
struct shot
{
    zvcamera camera;
    picture image;

    // Where a world point falls in the picture, in pixels, y counted upwards.
    std::array<float64, 2> Project(const zvvector3d& p) const
    {
        const zvvector3d d = zvvec3::Subtract(p, camera.position);
        const float64 depth = zvvec3::Dot(d, camera.direction);
        const float64 x = -zvvec3::Dot(d, camera.left) / depth / (camera.view_width / 2);
        const float64 y = zvvec3::Dot(d, camera.up) / depth / (camera.view_height / 2);
        return {(x + 1) / 2 * image.width, (y + 1) / 2 * image.height};
    }
};

// The point of a screen at u from its left edge and v down from its top, corners top-left,
// top-right, bottom-left, bottom-right.
zvvector3d OnScreen(const std::array<zvvector3d, 4>& c, float64 u, float64 v)
{
    zvvector3d p;
    for (const auto& [weight, corner] : {std::pair{(1 - u) * (1 - v), c[0]}, std::pair{u * (1 - v), c[1]},
                                         std::pair{(1 - u) * v, c[2]}, std::pair{u * v, c[3]}})
        p = {p.x + weight * corner.x, p.y + weight * corner.y, p.z + weight * corner.z};
    return p;
}

bool Sky(const std::array<int, 3>& c) { return c[2] > c[0] + 40 && c[2] > c[1]; }
bool Ground(const std::array<int, 3>& c) { return c[0] > c[2] + 20; }

// From the captain's eye every screen faces the pilot: the line of sight to its centre within 30
// degrees of its normal (the primary flight and navigation displays within 20), and nothing of the
// scene (the glare shield, the panel, another screen) between the eye and any part of it. The
// windscreen stands ahead of the eye and reaches above it.
TEST(airliner_cockpit, FromTheCaptainsEyeEveryScreenFacesThePilotUnhidden)
{
    const zvxglscene_impexp scene = SampleScene();
    const std::map<std::string, screen_quad> screens = Screens(scene);
    std::vector<std::string> names;
    for (const auto& [name, screen] : screens)
        names.push_back(name);
    ASSERT_EQ(names, (std::vector<std::string>{"ewd", "mcdu", "nd", "pfd", "sd", "standby"}));
    const zvvector3d eye = CaptainsEye();

    for (const auto& [name, screen] : screens)
    {
        SCOPED_TRACE(name);
        const zvvector3d sight = zvvec3::Subtract(eye, screen.Centre());
        const float64 angle =
            std::acos(zvvec3::Dot(sight, screen.Normal()) / zvvec3::Length(sight)) * 180 / M_PI;
        EXPECT_LT(angle, LargestAngle(name));
        std::printf("%s seen %.1f degrees off its normal from %.2f m\n", name.c_str(), angle, zvvec3::Length(sight));

        // A grid over the screen's face, a millimetre in front of it.
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
            {
                const zvvector3d on = zvvec3::Add(OnScreen(screen.corners, i / 4.0, j / 4.0),
                                                  zvvec3::Scale(screen.Normal(), screen.half + 1e-3));
                for (const zvxglgeometry_impexp& geometry : scene.geometry_list)
                {
                    if (zvtest::Narrow(geometry.name) == screen.geometry)
                        continue;
                    for (const zvxglpatch_impexp& patch : geometry.patch_list)
                        for (int64 t = 0; t + 2 < patch.index_list.count; t += 3)
                            EXPECT_FALSE(Crosses(eye, on, VertexPosition(patch, patch.index_list[t]),
                                                 VertexPosition(patch, patch.index_list[t + 1]),
                                                 VertexPosition(patch, patch.index_list[t + 2])))
                                << zvtest::Narrow(geometry.name) << " hides (" << i << ", " << j << ")";
                }
            }
    }

    bool windscreen = false;
    for (const zvxglgeometry_impexp& geometry : scene.geometry_list)
        if (zvtest::Narrow(geometry.name) == "Windscreen")
        {
            windscreen = true;
            float64 top = -1e9;
            for (const zvxglpatch_impexp& patch : geometry.patch_list)
                for (int64 i = 0; i < patch.vertex_list.count / patch.vertex_format_size; ++i)
                {
                    const zvvector3d p = VertexPosition(patch, i);
                    EXPECT_GT(p.x, eye.x + 0.3) << "the windscreen is not ahead";
                    top = std::max(top, p.z);
                }
            EXPECT_GT(top, eye.z + 0.5) << "the windscreen does not reach above the eye";
        }
    EXPECT_TRUE(windscreen);
}

class airliner_cockpit_gl : public zvtest_gl_test
{
};

// The sky of a day: the morning sun low in the east (on the panel's face), or a night with the sun
// far below the horizon.
struct sky_time
{
    const char* name;
    float64 hour;
};
constexpr sky_time kSkies[] = {{"day", 8.0}, {"night", 22.0}};

TEST_F(airliner_cockpit_gl, FromTheCaptainsSeatEveryScreenStandsUprightInItsColours)
{
    if (!session || !session->Ready())
        GTEST_SKIP() << "no display";
    const std::string folder = fs::absolute("airliner_cockpit").string() + "/";
    const std::map<std::string, screen_quad> quads = Screens(SampleScene());
    ASSERT_EQ(quads.size(), 6u);
    const zvvector3d captain = CaptainsEye();
    if (HasFailure())
        return;
    // By the sky's time: the whole panel, and each screen filling its own view.
    std::map<std::string, shot> panel;
    std::map<std::string, std::map<std::string, shot>> close;
    std::map<std::string, picture> screens;  // each texture animation's target
    std::map<std::string, std::array<zvvector3d, 4>> corners;  // in the world
    Run([&] {
        WriteModel(folder);
        if (testing::Test::HasFatalFailure())
            return;
        zvtest_prepare_texture_folder(
            ZV_TEXTURE_DIR, {"paint_color.qtx", "fontdisplay.qff", "symbol_airport.qtx", "symbol_cross_circle.qtx",
                             "symbol_diamond.qtx", "symbol_ndb.qtx", "symbol_route_waypoint.qtx", "symbol_star.qtx",
                             "symbol_triangle.qtx", "symbol_vortac.qtx", "symbol_waypoint.qtx"});
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        zvtest::log_capture log("airliner_cockpit_gl");
        zvscene scene;
        ASSERT_TRUE(scene.CreateSkyDome());
        scene.SetSkyDomeFactor(1.0);

        zvslist<zvstring> folders;
        folders.Append(zvtest::FromUtf8(folder));
        zvscenemodel* model = nullptr;
        zvscene::LoadModel(model, zvstring("airliner"), zvstring("airliner"), folders, zvstring(), zvstring("sound/"),
                           1.0, 1.0, true);
        ASSERT_NE(model, nullptr) << log.Text();
        scene.AddModel(model, true, true);
        Renderer()->UploadQueuedTextures(0);
        // Level on the equator at longitude 0, nose west: the model's x to -y, y (left) to -z and z
        // (up) to +x; the columns are the model's axes.
        zvmatrix3d orientation;
        const float64 rows[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                orientation(i, j) = rows[i][j];
        model->SetPosition(zvgeo::LonLatToPosition(0.0, 0.0), orientation);

        // One update and event pass (the buses power the control display unit, which fills its
        // lines, and the screens); the published outputs, the bodies' places among them, reach the
        // graphics in a message pass.
        zvmodelmanager& manager = model->model_manager;
        const auto publish = [&] {
            for (zvuniverse* element : manager.DynamicObjects)
                element->WriteOutputs(manager.message_pump);
        };
        for (zvuniverse* element : manager.DynamicObjects)
        {
            element->Update(0.0);
            element->DetectEvents();
        }
        publish();
        manager.DispatchMessages();
        graphics* airframe = nullptr;
        for (graphics* object : manager.GraphicObjects)
            if (object && zvtest::Narrow(object->Name) == "airframe_graphics")
                airframe = object;
        ASSERT_NE(airframe, nullptr);
        airframe->UpdateTransform();
        const zvmatrix4d& world = airframe->world_transform;
        const zvvector3d eye = Apply(world, captain);
        const zvvector3d up = zvvec3::Subtract(Apply(world, {captain.x, captain.y, captain.z + 1}), eye);
        // The whole panel along the mean of the directions to the screens' corners.
        zvvector3d look;
        std::vector<zvvector3d> all;
        std::map<std::string, zvcamera> aimed;
        for (const auto& [name, quad] : quads)
        {
            std::array<zvvector3d, 4> c;
            for (int k = 0; k < 4; ++k)
                c[k] = Apply(world, zvvec3::Add(quad.corners[k], zvvec3::Scale(quad.Normal(), quad.half)));
            corners[name] = c;
            for (const zvvector3d& corner : c)
            {
                const zvvector3d d = zvvec3::Subtract(corner, eye);
                look = zvvec3::Add(look, zvvec3::Scale(d, 1.0 / zvvec3::Length(d)));
                all.push_back(corner);
            }
            aimed[name] = Aim(eye, zvvec3::Subtract(OnScreen(c, 0.5, 0.5), eye), up,
                              std::vector<zvvector3d>(c.begin(), c.end()), 1.0);
        }
        const zvcamera whole = Aim(eye, look, up, all, float64(kViewHeight) / kViewWidth);

        // Each frame's own message pass hands them on once more; the animations paint in the inside view.
        const auto draw = [&](shot& into, const zvcamera& camera, uint32 width, uint32 height) {
            into.camera = camera;
            publish();
            scene.PreRender(into.camera, 0.0, kSceneFlags, false);
            into.image.width = width;
            into.image.height = height;
            into.image.rgb = zvtest_render_into_target(
                width, height, "cockpit", [&](zvrenderer_common_uniforms* target_view, zvrenderer_framebuffer&) {
                    scene.Draw(target_view, into.camera, nullptr, kSceneFlags, 0.0, 0.0, 0.0, 0);
                },
                nullptr, true);
        };
        for (const sky_time& sky : kSkies)
        {
            scene.UpdateSky({2014, 3, 21, sky.hour}, 0.0, 0.0);
            draw(panel[sky.name], whole, kViewWidth, kViewHeight);
            for (const auto& [name, camera] : aimed)
                draw(close[sky.name][name], camera, kCloseSide, kCloseSide);
        }
        for (graphics* object : manager.GraphicObjects)
            if (auto* animation = dynamic_cast<zvgraphics_animation*>(object))
            {
                picture& painted = screens[zvtest::Narrow(animation->TextureName)];
                painted.rgb = zvtest_target_pixels(animation->target);
                painted.width = painted.height = animation->target.width;
            }
        scene.RemoveModel(model);
    });
    if (HasFatalFailure())
        return;
    ASSERT_EQ(panel["day"].image.rgb.size(), size_t(kViewWidth) * kViewHeight * 3);

    // Kept beside the gallery's pictures: the whole panel by day above the six screens' own views,
    // in the order of their names.
    const fs::path saved = fs::path(ZV_GALLERY_OUTPUT_DIR) / "airliner" / "cockpit-captain.png";
    fs::create_directories(saved.parent_path());
    constexpr uint32 kSheetWidth = kCloseSide * 6, kSheetHeight = kViewHeight + kCloseSide;
    zvimage sheet(kSheetWidth, kSheetHeight, 3, 8, zvstring("cockpit"));
    std::fill(sheet.pixels.items, sheet.pixels.items + sheet.pixels.count, uint8(0));
    const auto paste = [&](const picture& from, uint32 left, uint32 bottom) {
        for (uint32 y = 0; y < from.height; ++y)
            std::copy_n(from.rgb.data() + size_t(y) * from.width * 3, size_t(from.width) * 3,
                        sheet.pixels.items + (size_t(bottom + y) * kSheetWidth + left) * 3);
    };
    paste(panel["day"].image, (kSheetWidth - kViewWidth) / 2, kCloseSide);
    uint32 column = 0;
    for (const auto& [name, view] : close["day"])
        if (view.image.rgb.size() == size_t(kCloseSide) * kCloseSide * 3)
            paste(view.image, column++ * kCloseSide, 0);
    // Rows bottom-up, as read back.
    EXPECT_EQ(sheet.SavePng(zvtest::FromUtf8(saved.string()), false, false, false), 1) << saved;

    // Each screen in its own view against its painted picture, on a grid over the screen: the view
    // follows the picture read upright, and so do its differences between the upper and lower halves
    // and between the left and right halves (an upside-down or mirrored screen turns their sign).
    // Where the picture shows its dark background, the view shows the same colour, within 25 levels
    // a channel on average.
    constexpr int kGrid = 24;
    for (const auto& [time, views] : close)
        for (const auto& [name, view] : views)
        {
            SCOPED_TRACE(time + " " + name);
            const picture& painted = screens[name];
            ASSERT_EQ(painted.rgb.size(), size_t(painted.width) * painted.width * 3);
            ASSERT_EQ(view.image.rgb.size(), size_t(kCloseSide) * kCloseSide * 3);
            // By column i from the left edge and row j down from the top.
            float64 seen[kGrid][kGrid], upright[kGrid][kGrid];
            std::array<float64, 3> seen_background{}, painted_background{};
            int background = 0;
            const float64 n = painted.width;
            const int32 footprint = int32(n / kGrid / 2);
            for (int i = 0; i < kGrid; ++i)
                for (int j = 0; j < kGrid; ++j)
                {
                    const float64 u = (i + 0.5) / kGrid, v = (j + 0.5) / kGrid;
                    const std::array<float64, 2> at = view.Project(OnScreen(corners[name], u, v));
                    seen[i][j] = view.image.Luminance(at[0], at[1], 1);
                    upright[i][j] = painted.Luminance(u * n, (1 - v) * n, footprint);
                    const std::array<float64, 4> target = painted.Colour(u * n, (1 - v) * n, footprint);
                    if (target[3] > 40)
                        continue;
                    const std::array<float64, 4> shown = view.image.Colour(at[0], at[1], 1);
                    for (int c = 0; c < 3; ++c)
                    {
                        seen_background[c] += shown[c];
                        painted_background[c] += target[c];
                    }
                    ++background;
                }
            ASSERT_GT(background, kGrid * kGrid / 4);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(seen_background[c] / background, painted_background[c] / background, 25.0)
                    << "background channel " << c;
            std::printf("%s %s background (%.0f, %.0f, %.0f) painted (%.0f, %.0f, %.0f)\n", time.c_str(),
                        name.c_str(), seen_background[0] / background, seen_background[1] / background,
                        seen_background[2] / background, painted_background[0] / background,
                        painted_background[1] / background, painted_background[2] / background);
            std::vector<float64> a, b, a_vertical, b_vertical, a_across, b_across;
            for (int i = 0; i < kGrid; ++i)
                for (int j = 0; j < kGrid; ++j)
                {
                    a.push_back(seen[i][j]);
                    b.push_back(upright[i][j]);
                    if (j < kGrid / 2)
                    {
                        a_vertical.push_back(seen[i][j] - seen[i][kGrid - 1 - j]);
                        b_vertical.push_back(upright[i][j] - upright[i][kGrid - 1 - j]);
                    }
                    if (i < kGrid / 2)
                    {
                        a_across.push_back(seen[i][j] - seen[kGrid - 1 - i][j]);
                        b_across.push_back(upright[i][j] - upright[kGrid - 1 - i][j]);
                    }
                }
            EXPECT_GT(Correlation(a, b), 0.6);
            EXPECT_GT(Correlation(a_vertical, b_vertical), 0.5) << "upside down";
            EXPECT_GT(Correlation(a_across, b_across), 0.5) << "mirrored";
        }

    // The primary flight display's sky stands above its ground on the panel, as on its canvas (674
    // units a side, level attitude about (300, 330)), in the close view and in the whole panel's;
    // in the close view its sky shows the painted sky's colour within 40 levels a channel.
    const picture& pfd = screens["pfd"];
    const float64 scale = pfd.width / 674.0;
    ASSERT_TRUE(Sky(pfd.Pixel(300 * scale, 420 * scale)));
    ASSERT_TRUE(Ground(pfd.Pixel(300 * scale, 240 * scale)));
    const std::array<float64, 4> painted_sky = pfd.Colour(300 * scale, 420 * scale, int32(10 * scale));
    for (const sky_time& time : kSkies)
    {
        SCOPED_TRACE(time.name);
        for (const shot* view : {&close[time.name]["pfd"], &panel[time.name]})
        {
            const std::array<float64, 2> sky = view->Project(OnScreen(corners["pfd"], 300 / 674.0, 1 - 420 / 674.0));
            const std::array<float64, 2> ground =
                view->Project(OnScreen(corners["pfd"], 300 / 674.0, 1 - 240 / 674.0));
            EXPECT_TRUE(Sky(view->image.Pixel(sky[0], sky[1])));
            EXPECT_TRUE(Ground(view->image.Pixel(ground[0], ground[1])));
            EXPECT_GT(sky[1], ground[1]);
        }
        const shot& view = close[time.name]["pfd"];
        const std::array<float64, 2> at = view.Project(OnScreen(corners["pfd"], 300 / 674.0, 1 - 420 / 674.0));
        const std::array<float64, 4> shown = view.image.Colour(at[0], at[1], 2);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], painted_sky[c], 40.0) << "sky channel " << c;
        std::printf("%s pfd sky (%.0f, %.0f, %.0f) painted (%.0f, %.0f, %.0f)\n", time.name, shown[0], shown[1],
                    shown[2], painted_sky[0], painted_sky[1], painted_sky[2]);
    }
}
}  // namespace airliner_cockpit_gl_test
