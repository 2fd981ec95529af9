// The preview items and their flow, the preview scene, the aircraft standing on its contact spheres
// and its clean configuration; the rendering of an item is replaced by a recording hook.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zvnavigation.h"
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "scene_data/zvimage.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include "convert_test_support.h"
#include "scene/scene_models_fixture.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// Builds a zvslist of spheres in the given order. Each sphere is x, y, z and radius in w.
zvslist<zvvector4d> Spheres(std::initializer_list<zvvector4d> list)
{
    zvslist<zvvector4d> spheres;
    for (const zvvector4d& s : list)
        spheres.Append(s);
    return spheres;
}

// ---- ground matrix

struct ground_case
{
    const char* name;
    zvslist<zvvector4d> spheres;
    // The expected ground normal in the model's x-z plane. The matrix turns about y by the angle
    // whose cosine is nz and whose sine is nx.
    float64 nx;
    float64 nz;
    // The expected lift along z that brings the lowest contact onto the ground plane.
    float64 lift;
};

TEST(PreviewGround, SupportingLineOfTheContactSpheres)
{
    // Tricycle: every wheel has its centre at z -1 and radius 0.3, so the lowest point is at -1.3.
    // The result is a lift of 1.3 and no tilt. Tail wheel: the line touches both mains and the
    // tail, so -nz - 0.3 = -5 nx - 0.3 nz - 0.1, which gives 5 nx = 0.7 nz + 0.2. Then nx =
    // 0.17777, nz = 0.98407 and lift = nz + 0.3.
    const ground_case cases[] = {
        {"tricycle", Spheres({{2, 0, -1, 0.3}, {-1, 1, -1, 0.3}, {-1, -1, -1, 0.3}}), 0, 1, 1.3},
        {"tail wheel", Spheres({{0, 1, -1, 0.3}, {0, -1, -1, 0.3}, {-5, 0, -0.3, 0.1}}), 0.17777, 0.98407, 1.28407},
        {"none", Spheres({}), 0, 1, 0},
        {"above the origin", Spheres({{0, 0, 2, 0.5}}), 0, 1, 0},
        // A small circle between two wheels reaches below their line: up to 1 cm the line still
        // holds, deeper the ground tilts onto the small circle and one wheel.
        {"5 mm below the line", Spheres({{-2, 0, 0, 0.3}, {2, 0, 0, 0.3}, {0, 0, -0.205, 0.1}}), 0, 1, 0.3},
        {"12 mm below the line", Spheres({{-2, 0, 0, 0.3}, {2, 0, 0, 0.3}, {0, 0, -0.212, 0.1}}), 0.005998,
         0.999982, 0.311996},
        {"5 cm below the line", Spheres({{-2, 0, 0, 0.3}, {2, 0, 0, 0.3}, {0, 0, -0.25, 0.1}}), 0.024961, 0.999688,
         0.349922},
        {"20 cm below the line", Spheres({{-2, 0, 0, 0.3}, {2, 0, 0, 0.3}, {0, 0, -0.4, 0.1}}), 0.099017, 0.995086,
         0.498034},
        {"49 cm below the line", Spheres({{-2, 0, 0, 0.3}, {2, 0, 0, 0.3}, {0, 0, -0.69, 0.1}}), 0.235312, 0.971920,
         0.770625},
    };
    for (const ground_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zvmatrix4d m = convert_aircraft::GetGroundMatrix(c.spheres);
        // The x column is (nz, 0, nx), the z column is (-nx, 0, nz), and the translation is (0, 0,
        // lift).
        const float64 expected[16] = {c.nz, 0, c.nx, 0, 0, 1, 0, 0, -c.nx, 0, c.nz, 0, 0, 0, c.lift, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], expected[i], 1e-4) << i;
        // Every sphere, turned and lifted, rests on or above the ground plane z = 0.
        for (const zvvector4d& s : c.spheres)
        {
            // This is the sphere centre's z after the turn and lift. For the tricycle it is -1 +
            // 1.3 = 0.3, and minus the radius of 0.3 it rests at 0.
            const float64 z = m(2, 0) * s.x + m(2, 1) * s.y + m(2, 2) * s.z + m.m[14];
            // Allows the same 1 cm by which a sphere may sink below the line before the ground
            // tilts.
            EXPECT_GE(z - s.w, -0.01);
        }
    }
}

// ---- flow

std::string Join(const std::vector<std::pair<std::string, std::string>>& calls)
{
    // Each call becomes "[item|mode]", so "[Red/|]" is one call on Red/ with an empty mode, and
    // "[|]" is the base aircraft.
    std::string text;
    for (const auto& [item, mode] : calls)
        text += "[" + item + "|" + mode + "]";
    return text;
}

class PreviewScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer is installed before the fixture is made, so the worker sees it from the
        // start.
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
        fixture = std::make_unique<convert_test::worker_fixture>("scene_worker");
        convert_aircraft& w = fixture->worker;
        source = convert_test::FreshFolder("scene_source");
        user = convert_test::FreshFolder("scene_user_folder");
        desktop = convert_test::FreshFolder("scene_desktop_folder");
        fs::create_directories(source + "plane/Red");
        // Red/ has a non-empty repaint.zvr and Empty/ an empty one. In every test below, only Red/
        // shows up in the calls.
        zvtest::WriteFile(source + "plane/Red/repaint.zvr", "repaint");
        fs::create_directories(source + "plane/Empty");
        zvtest::WriteFile(source + "plane/Empty/repaint.zvr", "");
        w.SourceFolder = zvstring(source.c_str());
        w.AircraftName = zvstring("plane");
        w.Settings.UserFolder = zvstring(user.c_str());
        w.Settings.DesktopFolder = zvstring(desktop.c_str());
        // The hook stands in for rendering an item. It records the item and mode as narrow
        // strings, then runs the test's on_render if one is set.
        w.PreviewRenderHook = [this](const zvstring& item, const zvstring& mode) {
            calls.emplace_back(Narrow(item), Narrow(mode));
            if (on_render)
                on_render();
        };
    }
    void TearDown() override
    {
        // The fixture goes before the renderer is released.
        fixture.reset();
        zvrenderer::ReleaseCurrent();
    }
    convert_aircraft& Worker() { return fixture->worker; }
    convert_aircraft_controller& Controller() { return fixture->controller; }
    // Writes the converted model into root's aircraft/plane/. The tests pick the user or the
    // desktop folder as root.
    void WriteAircraft(const std::string& root) { scene_models_test::WriteModel(root + "aircraft/plane/", "plane",
                                                                               scene_models_test::LightedBody()); }

    recording_renderer* renderer = nullptr;
    std::unique_ptr<convert_test::worker_fixture> fixture;
    std::string source, user, desktop;
    std::vector<std::pair<std::string, std::string>> calls;
    std::function<void()> on_render;
};

TEST_F(PreviewScene, RepaintsThenTheBaseAircraftAndTheSceneGoesAtTheEnd)
{
    // With this plane.qgi and the aircraft in the user folder, the base aircraft gets its own
    // preview after the repaint.
    zvtest::WriteFile(source + "plane/plane.qgi", "qgi");
    WriteAircraft(user);
    const zvtest::log_capture log("preview_scene_items");
    Worker().CreatePreviews();
    // The repaint is rendered first, then the base aircraft, each with an empty mode.
    EXPECT_EQ(Join(calls), "[Red/|][|]");
    EXPECT_EQ(Narrow(Controller().GetErrorText()), "");
    // (2 / 13) / 2 = 1 / 13.
    EXPECT_NEAR(Controller().GetProgress(), 2.0 / 13.0 / 2.0, 1e-12);
    // After the last item the scene is gone, while the navigation stays and is the one installed
    // in zvmodelmanager.
    EXPECT_EQ(Worker().PreviewScene, nullptr);
    EXPECT_NE(Worker().PreviewNavigation, nullptr);
    EXPECT_EQ(zvmodelmanager::Navigation, Worker().PreviewNavigation);
    EXPECT_EQ(Narrow(Controller().GetTask()), "Rendering previews");
    EXPECT_EQ(Narrow(Controller().GetItem()), "preview");
    EXPECT_EQ(Narrow(Controller().GetAction()), "loading aircraft");

    std::vector<std::string> steps;
    // rfind(prefix, 0) == 0 is a prefix test, so only "create previews" lines are kept, each with
    // its tag.
    for (const zvtest::log_line& line : log.Lines())
        if (line.text.rfind("create previews", 0) == 0)
            steps.push_back(line.tag + ":" + line.text);
    // Steps 0 to 6 run once per item, so two items repeat them between one "start" line and a
    // final step 7, which is logged under the zvcollision tag.
    const std::vector<std::string> one = {"convert_aircraft:create previews 0", "convert_aircraft:create previews 1",
                                          "convert_aircraft:create previews 2", "convert_aircraft:create previews 3",
                                          "convert_aircraft:create previews 4", "convert_aircraft:create previews 5",
                                          "convert_aircraft:create previews 6"};
    std::vector<std::string> expected = {"convert_aircraft:create previews start"};
    expected.insert(expected.end(), one.begin(), one.end());
    expected.insert(expected.end(), one.begin(), one.end());
    expected.push_back("zvcollision:create previews 7");
    EXPECT_EQ(steps, expected);
    // The scene's set-up reached its shadow maps once, for the first item.
    EXPECT_EQ(log.Count("shadowmap = 4096x4096  sp=4"), 1);
}

// Without its own geometry only the repaints are rendered, with the aircraft from the simulator's folder.
TEST_F(PreviewScene, RepaintOnlyPackageLoadsFromTheDesktopFolder)
{
    zvtest::WriteFile(source + "plane/plane.qgi", "qg");
    WriteAircraft(desktop);
    std::string folder;
    // Reads the loaded model's folder at the moment of rendering, while the model is still loaded.
    on_render = [&] { folder = Narrow(Worker().PreviewModel->model_manager.folder); };
    Worker().CreatePreviews();
    EXPECT_EQ(Join(calls), "[Red/|]");
    // With no aircraft in the user folder, the model was loaded from the desktop folder.
    EXPECT_EQ(folder, desktop + "aircraft/plane/");
    EXPECT_EQ(Narrow(Controller().GetErrorText()), "");
}

TEST_F(PreviewScene, BackgroundPictureAddsTheCleanRender)
{
    // A background picture in the aircraft folder adds a second render of Red/ in the mode named
    // after that file.
    zvtest::WriteFile(source + "plane/background.bmp", "bmp");
    WriteAircraft(desktop);
    Worker().CreatePreviews();
    EXPECT_EQ(Join(calls), "[Red/|][Red/|background.bmp]");
}

TEST_F(PreviewScene, ItemWithItsPreviewIsSkipped)
{
    WriteAircraft(desktop);
    // An existing preview picture in Red/ makes the worker skip the item.
    convert_test::WritePng(source + "plane/Red/preview", 8, 8, 3, [](uint32, uint32, uint32) { return uint8(9); });
    const zvtest::log_capture log("preview_scene_skip");
    Worker().CreatePreviews();
    EXPECT_TRUE(calls.empty());
    // Only the skip line "a" is logged, and no item step runs. Progress still reaches the whole.
    EXPECT_EQ(log.Count("create previews a"), 1);
    EXPECT_EQ(log.Count("create previews 0"), 0);
    EXPECT_DOUBLE_EQ(Controller().GetProgress(), 1.0);
}

// No aircraft is written in either folder, so loading fails.
TEST_F(PreviewScene, FailedLoadStopsAfterTheLoad)
{
    const zvtest::log_capture log("preview_scene_fail");
    Worker().CreatePreviews();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Controller().IsStopped());
    EXPECT_EQ(Narrow(Controller().GetErrorText()), "cannot load aircraft - set Zephane XR 5 folder in config.zvc");
    // The log reaches step 2, the load, and goes no further. Step 7, the end, is not logged
    // either.
    EXPECT_EQ(log.Count("create previews 2"), 1);
    EXPECT_EQ(log.Count("create previews 3"), 0);
    EXPECT_EQ(log.Count("create previews 7"), 0);
}

// A stop during the first item ends the previews before the next one is loaded.
TEST_F(PreviewScene, StopEndsThePreviewsAfterTheCurrentItem)
{
    zvtest::WriteFile(source + "plane/plane.qgi", "qgi");
    WriteAircraft(user);
    // Failing the controller during the first render stops the run.
    on_render = [&] { Controller().Fail(zvstring("stopped")); };
    const zvtest::log_capture log("preview_scene_stop");
    Worker().CreatePreviews();
    EXPECT_EQ(Join(calls), "[Red/|]");
    EXPECT_EQ(log.Count("create previews 1"), 1);
    // Step 3 follows the failed render, but no later item starts.
    EXPECT_EQ(log.Count("create previews 3"), 1);
    EXPECT_EQ(log.Count("create previews 7"), 0);
    EXPECT_NE(Worker().PreviewScene, nullptr);  // kept for the worker's end
}

// A stop between a repaint's ground picture and its picture over the background leaves the item
// unpreviewed: the next run makes the missing picture alone, and the run after it makes none.
TEST_F(PreviewScene, StopBetweenTheTwoPicturesMakesTheMissingOneNextRun)
{
    zvtest::WriteFile(source + "plane/background.bmp", "bmp");
    WriteAircraft(desktop);
    // The hook writes the file a real render would write: preview_plane.tif for the plain mode and
    // repaint_plane.tif for the background mode. It requests a stop after the plain picture.
    on_render = [&] {
        // The hook appended this call just before on_render runs, so back() is the current item.
        const auto& [item, mode] = calls.back();
        zvimage picture(16, 16, 4, 8, zvstring("bild"));
        const std::string name = (mode.empty() ? "preview_" : "repaint_") + std::string("plane.tif");
        ASSERT_EQ(picture.SaveTif(zvstring((source + "plane/" + item + name).c_str()), 1, false), 1);
        if (mode.empty())
            Controller().RequestStop();
    };
    Worker().CreatePreviews();
    EXPECT_EQ(Join(calls), "[Red/|]");
    // The stop came before the picture over the background, so that picture is missing.
    EXPECT_FALSE(fs::exists(source + "plane/Red/repaint_plane.tif"));

    // The next run renders only the missing picture over the background. The run after that finds
    // both pictures and renders nothing.
    for (const char* expected : {"[Red/|background.bmp]", ""})
    {
        // A new run is begun each time, since the previous one ended with a stop request.
        Controller().BeginRun();
        calls.clear();
        Worker().CreatePreviews();
        EXPECT_EQ(Join(calls), expected);
        EXPECT_EQ(Narrow(Controller().GetErrorText()), "");
    }
    EXPECT_TRUE(fs::exists(source + "plane/Red/repaint_plane.tif"));
}

// ---- placement

zvvector3d Column(const zvquaterniond& q, int axis)
{
    // Column axis of the rotation matrix of a unit quaternion. Column 0 is where the model's x
    // axis points, and column 2 is where its z axis points.
    const float64 w = q.w, x = q.x, y = q.y, z = q.z;
    if (axis == 0)
        return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    if (axis == 1)
        return {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

void ExpectNear(const zvvector3d& a, const zvvector3d& b, float64 tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(PreviewScene, GroundPlacementStandsTheTricycleOnItsWheels)
{
    WriteAircraft(user);
    zvtest::WriteFile(source + "plane/plane.qgi", "qgi");
    // Loads the aircraft in ground mode for the base item. The test overrides the contact spheres
    // before placing it.
    Worker().LoadPreviewAircraft(zvstring(), zvstring("ground"), true);
    zvscenemodel* model = Worker().PreviewModel;
    ASSERT_NE(model, nullptr);
    // These spheres are the tricycle row of the ground table, so placement must lift the model by
    // 1.3.
    model->model_manager.information.ContactSpheres =
        Spheres({{2, 0, -1, 0.3}, {-1, 1, -1, 0.3}, {-1, -1, -1, 0.3}});
    Worker().PlacePreviewAircraft(zvstring("ground"));

    const zvvector3d p = zvgeo::LonLatToPosition(0, 0.7853981633974483);
    const zvvector3d up = zvmath::Normalize3(p);
    // The model stands 1.3 m above the surface point, along the local vertical.
    ExpectNear(model->state_record.position, {p.x + 1.3 * up.x, p.y + 1.3 * up.y, p.z + 1.3 * up.z}, 1e-6);
    // Heading -135 degrees: the nose points south-west, the top up.
    const zvvector3d east = zvgeo::EastVector(p);
    const zvvector3d north = zvgeo::NorthVector(p);
    // h = √½, so -h (east + north) is the unit vector halfway between west and south.
    const float64 h = std::sqrt(0.5);
    ExpectNear(Column(model->state_record.orientation, 0),
               {-h * (east.x + north.x), -h * (east.y + north.y), -h * (east.z + north.z)}, 1e-9);
    ExpectNear(Column(model->state_record.orientation, 2), up, 1e-9);
}

TEST_F(PreviewScene, TailWheelIsPitchedOntoItsSupportingLine)
{
    WriteAircraft(user);
    Worker().LoadPreviewAircraft(zvstring(), zvstring("ground"), true);
    zvscenemodel* model = Worker().PreviewModel;
    ASSERT_NE(model, nullptr);
    model->model_manager.information.ContactSpheres =
        Spheres({{0, 1, -1, 0.3}, {0, -1, -1, 0.3}, {-5, 0, -0.3, 0.1}});
    Worker().PlacePreviewAircraft(zvstring("ground"));
    // The model's z axis leans along the normal of the supporting line (0.17777, 0.98407).
    const zvvector3d p = zvgeo::LonLatToPosition(0, 0.7853981633974483);
    const zvvector3d up = zvmath::Normalize3(p);
    const zvvector3d z_axis = Column(model->state_record.orientation, 2);
    // The dot product of the model's z axis with the vertical is nz from the tail-wheel row of the
    // ground table.
    EXPECT_NEAR(z_axis.x * up.x + z_axis.y * up.y + z_axis.z * up.z, 0.98407, 1e-4);
    const zvvector3d d{model->state_record.position.x - p.x, model->state_record.position.y - p.y,
                       model->state_record.position.z - p.z};
    // The height above the surface point is that row's lift, 1.28407.
    EXPECT_NEAR(d.x * up.x + d.y * up.y + d.z * up.z, 1.28407, 1e-4);
}

TEST_F(PreviewScene, CleanModeReadsTheCleanConfiguration)
{
    WriteAircraft(user);
    // A clean description whose single rigid body has mass 5, next to the plane model written
    // above.
    zvtest::WriteFile(user + "aircraft/plane/plane_clean.zvd",
                      "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n"
                      "  <[rigidbody][body][0]\n    <[float64][Mass][5]>\n  >\n>\n>\n");
    Worker().LoadPreviewAircraft(zvstring("Red/"), zvstring("clean"), true);
    zvscenemodel* model = Worker().PreviewModel;
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->model_manager.DynamicObjects.count, 1);
    // Mass 5 shows that the clean mode's description was loaded.
    EXPECT_EQ(static_cast<rigidbody*>(model->model_manager.DynamicObjects[0])->Mass, 5.0);
    const zvvector3d p = zvgeo::LonLatToPosition(0, 0.7853981633974483);
    // Clean mode puts the model at the surface point itself, with no lift.
    ExpectNear(model->state_record.position, p, 1e-6);
}
}  // namespace
