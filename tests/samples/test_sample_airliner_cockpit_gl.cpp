// The airliner's cockpit seen from the captain's eye point through the scene: the texture
// animations paint the six screens in the inside view, and each stands upright and unmirrored on the
// panel. The view is kept as a picture beside the screen gallery's, for a person to look at.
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
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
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
// List 6, opaque and the sky dome: the frame without shadows or transparent passes.
constexpr uint64 kSceneFlags = 0x20 | 0x400 | 0x100000;

// The captain's head camera of the description.
constexpr zvvector3d kEye{16.5, 0.55, 4.0};

// The screens as the sample lays them out on the panel face: y of the left and right edges as seen
// from the seat, z of the top and bottom edges.
struct screen_quad
{
    const char* texture;
    float64 left, right, top, bottom;
};

constexpr float64 kScreenFace = 16.95 - 0.004 - 0.002;
constexpr screen_quad kScreens[] = {
    {"pfd", 0.94, 0.56, 3.46, 3.08},     {"nd", 0.52, 0.14, 3.46, 3.08},    {"ewd", 0.19, -0.19, 3.46, 3.08},
    {"sd", 0.19, -0.19, 3.04, 2.66},     {"standby", 0.42, 0.24, 3.02, 2.84}, {"mcdu", -0.28, -0.62, 3.0, 2.66},
};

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
    for (const char* name : {"body", "wing", "glass", "engine", "pfd", "nd", "ewd", "sd", "standby", "mcdu"})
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

class airliner_cockpit_gl : public zvtest_gl_test
{
};

TEST_F(airliner_cockpit_gl, FromTheCaptainsSeatEveryScreenStandsUpright)
{
    if (!session || !session->Ready())
        GTEST_SKIP() << "no display";
    const std::string folder = fs::absolute("airliner_cockpit").string() + "/";
    shot panel;  // the whole panel
    std::map<std::string, shot> close;  // each screen filling its own view
    std::map<std::string, picture> screens;  // each texture animation's target
    std::map<std::string, std::array<zvvector3d, 4>> corners;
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
        // The morning sun low in the east, on the panel's face.
        scene.UpdateSky({2014, 3, 21, 8.0}, 0.0, 0.0);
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
        // lines); the published outputs, the bodies' places among them, reach the graphics in a
        // message pass.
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
        const zvvector3d eye = Apply(world, kEye);
        const zvvector3d up = zvvec3::Subtract(Apply(world, {kEye.x, kEye.y, kEye.z + 1}), eye);
        // The whole panel along the mean of the directions to the screens' corners.
        zvvector3d look;
        std::vector<zvvector3d> all;
        for (const screen_quad& screen : kScreens)
        {
            const std::array<zvvector3d, 4> c = {Apply(world, {kScreenFace, screen.left, screen.top}),
                                                 Apply(world, {kScreenFace, screen.right, screen.top}),
                                                 Apply(world, {kScreenFace, screen.left, screen.bottom}),
                                                 Apply(world, {kScreenFace, screen.right, screen.bottom})};
            corners[screen.texture] = c;
            for (const zvvector3d& corner : c)
            {
                const zvvector3d d = zvvec3::Subtract(corner, eye);
                const float64 length = std::sqrt(zvvec3::Dot(d, d));
                look = {look.x + d.x / length, look.y + d.y / length, look.z + d.z / length};
                all.push_back(corner);
            }
            close[screen.texture].camera = Aim(eye, zvvec3::Subtract(OnScreen(c, 0.5, 0.5), eye), up,
                                               std::vector<zvvector3d>(c.begin(), c.end()), 1.0);
        }
        panel.camera = Aim(eye, look, up, all, float64(kViewHeight) / kViewWidth);

        // Each frame's own message pass hands them on once more; the animations paint in the inside view.
        const auto draw = [&](shot& into, uint32 width, uint32 height) {
            publish();
            scene.PreRender(into.camera, 0.0, kSceneFlags, false);
            into.image.width = width;
            into.image.height = height;
            into.image.rgb = zvtest_render_into_target(
                width, height, "cockpit", [&](zvrenderer_common_uniforms* target_view, zvrenderer_framebuffer&) {
                    scene.Draw(target_view, into.camera, nullptr, kSceneFlags, 0.0, 0.0, 0.0, 0);
                });
        };
        draw(panel, kViewWidth, kViewHeight);
        for (auto& [name, view] : close)
            draw(view, kCloseSide, kCloseSide);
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
    ASSERT_EQ(panel.image.rgb.size(), size_t(kViewWidth) * kViewHeight * 3);

    // Kept beside the gallery's pictures: the whole panel above the six screens' own views, in the
    // order of kScreens from the left.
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
    paste(panel.image, (kSheetWidth - kViewWidth) / 2, kCloseSide);
    for (size_t k = 0; k < std::size(kScreens); ++k)
        if (close[kScreens[k].texture].image.rgb.size() == size_t(kCloseSide) * kCloseSide * 3)
            paste(close[kScreens[k].texture].image, uint32(k) * kCloseSide, 0);
    // Rows bottom-up, as read back.
    EXPECT_EQ(sheet.SavePng(zvtest::FromUtf8(saved.string()), false, false, false), 1) << saved;

    // Each screen in its own view against its painted picture, on a grid over the screen: the view
    // follows the picture read upright, and so do its differences between the upper and lower halves
    // and between the left and right halves (an upside-down or mirrored screen turns their sign).
    constexpr int kGrid = 24;
    for (const screen_quad& screen : kScreens)
    {
        SCOPED_TRACE(screen.texture);
        const picture& painted = screens[screen.texture];
        const shot& view = close[screen.texture];
        ASSERT_EQ(painted.rgb.size(), size_t(painted.width) * painted.width * 3);
        ASSERT_EQ(view.image.rgb.size(), size_t(kCloseSide) * kCloseSide * 3);
        // By column i from the left edge and row j down from the top.
        float64 seen[kGrid][kGrid], upright[kGrid][kGrid];
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j)
            {
                const float64 u = (i + 0.5) / kGrid, v = (j + 0.5) / kGrid;
                const std::array<float64, 2> at = view.Project(OnScreen(corners[screen.texture], u, v));
                seen[i][j] = view.image.Luminance(at[0], at[1], 1);
                const float64 n = painted.width;
                upright[i][j] = painted.Luminance(u * n, (1 - v) * n, int32(n / kGrid / 2));
            }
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
    // units a side, level attitude about (300, 330)), in the close view and in the whole panel's.
    const picture& pfd = screens["pfd"];
    const float64 scale = pfd.width / 674.0;
    ASSERT_TRUE(Sky(pfd.Pixel(300 * scale, 420 * scale)));
    ASSERT_TRUE(Ground(pfd.Pixel(300 * scale, 240 * scale)));
    for (const shot* view : {&close["pfd"], &panel})
    {
        const std::array<float64, 2> sky = view->Project(OnScreen(corners["pfd"], 300 / 674.0, 1 - 420 / 674.0));
        const std::array<float64, 2> ground = view->Project(OnScreen(corners["pfd"], 300 / 674.0, 1 - 240 / 674.0));
        EXPECT_TRUE(Sky(view->image.Pixel(sky[0], sky[1])));
        EXPECT_TRUE(Ground(view->image.Pixel(ground[0], ground[1])));
        EXPECT_GT(sky[1], ground[1]);
    }
}
}  // namespace airliner_cockpit_gl_test
