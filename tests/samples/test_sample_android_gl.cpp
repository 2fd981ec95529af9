// The sample aircraft converted for android in the converter's window, from a folder named with
// blanks and non-ASCII letters: the android button pressed as a pointer tap, frames drawn until
// the run is done, then the target folder's files.
#include "converter/application.h"
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_test_support.h"
#include "converter/menu_convert_aircraft.h"
#include "converter/screen_frames.h"
#include "converter/zvprogram_modules.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "samples/sample_trainer.h"
#include "scene_data/zvtexture_types.h"
#include "shared/system/windows/zvsyswin.h"
#include "tests/samples/sample_test_helpers.h"
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr int32 kWidth = 800;
constexpr int32 kHeight = 600;
using convert_test::rgb;
using zvtest::Narrow;

std::set<std::string> FilesBelow(const std::string& folder)
{
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), folder).generic_string());
    return files;
}

TEST(SampleOnDisplay, AndroidConversionInTheWindow)
{
    // A folder a user may name: blanks and letters beyond ASCII, reached through the command line.
    fs::remove_all("sample_android");
    const std::string root = fs::absolute("sample_android").string() + "/Fl\xC3\xBCgel \xC3\xA4/m\xC3\xB6we/";
    fs::create_directories(root);
    ASSERT_EQ(sample_trainer::Write(ZV_SAMPLE_TEXT_DIR, root), 0);
    // Previews made beforehand: the run finds them and renders none.
    for (const char* item : {"trainer/", "trainer/Red/"})
    {
        convert_test::WritePng(root + item + "preview_trainer", 64, 64, 3,
                               [](uint32 x, uint32 y, uint32 c) { return uint8((x * 4 + y * 2 + c * 60) & 255); });
        convert_test::WriteBackgroundPicture(root + item, "trainer");
    }
    const std::string program_folder = root + "program/";
    fs::create_directories(program_folder);
    fs::copy_file(root + "config.zvc", program_folder + "config.zvc");
    // The application's own start-up must not write into the user's Documents.
    setenv("XDG_DOCUMENTS_DIR", (root + "Documents").c_str(), 1);
    zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx"});

    zvtest_gl_session session(kWidth, kHeight);
    ASSERT_TRUE(session.Ready());
    session.Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        auto* app = new application(zvstring(""));
        app->Init();
        ASSERT_NE(app->paint, nullptr);
        const std::string command_line = "dir='" + program_folder + "' model='" + root + "trainer'";
        const zvstring model_folder = application::ModelFolderOf(zvsyswin::CommandLineText(command_line.c_str()));
        ASSERT_EQ(model_folder, zvtest::FromUtf8(root + "trainer"));
        convert_aircraft_controller controller(model_folder, zvtest::FromUtf8(program_folder),
                                               [](convert_aircraft& worker) { worker.Run(); });
        const zvstring name("menu_convert_aircraft");
        zvpaint* painter = app->paint;
        zvprogram_modules::Register(name, [&, painter]() -> zvprogram_module* {
            return new menu_convert_aircraft(name, painter, &controller);
        });
        zvprogram_modules::Open(name);
        app->Resize(kWidth, kHeight);

        convert_test::screen_frames screen(*app, kWidth, kHeight);
        const auto frame = [&] { screen.Frame(); };
        const auto pixel = [&](int x, int y) { return screen.Pixel(x, y); };
        const rgb convert_button_idle{0, 255, 0};
        frame();
        EXPECT_EQ(pixel(48, 528), convert_button_idle);

        // The android button's centre (0.55, 0.075) of the 1 x 0.75 screen, as the window posts it.
        zvprogram_modules::PostPointerBegin(screen.time, 0, 0, 0.55, 0.075 / 0.75, 0.002);
        zvprogram_modules::PostPointerEnd(screen.time + 0.05, 0, 0, 0.55, 0.075 / 0.75, 0, 0, 0.002);
        frame();
        EXPECT_EQ(pixel(48, 528), (rgb{0, 0, 0})) << "Convert shows during the run";

        // Guards against a hang only; it says where the run stood.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (controller.IsRunning() || Narrow(controller.GetTask()) == "starting")
        {
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
                << "task " << Narrow(controller.GetTask()) << ", item " << Narrow(controller.GetItem());
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        frame();
        EXPECT_EQ(Narrow(controller.GetErrorText()), "");
        EXPECT_EQ(Narrow(controller.GetTask()), "done");
        EXPECT_EQ(pixel(48, 528), convert_button_idle);
        // The progress bar's right end (x 0.04 + 0.2, y 0.3117 .. 0.3297) is filled.
        const rgb end = pixel(188, 343);
        EXPECT_NEAR(end[0], 26, 3);
        EXPECT_NEAR(end[1], 230, 3);
        EXPECT_NEAR(end[2], 26, 3);
        delete app;
    });

    const std::string target = root + "android/aircraft/trainer/";
    const std::set<std::string> expected = {
        "trainer.zvc",  "trainer.zvd",  "trainer_clean.zvd", "trainer.zvb",   "engine.qsb",
        "wind.qsb",     "body.qtx",     "body_illumination.qtx", "glass.qtx", "prop.qtx",
        "wheel.qtx",    "panel.qtx",    "preview.qtx",       "Red/repaint.zvr", "Red/body.qtx",
        "Red/preview.qtx", "engine_mid.qsb", "engine_high.qsb", "stall_horn.qsb", "click.qsb", "ident.qsb",
        "repaint.zvr"};
    EXPECT_EQ(FilesBelow(target), sample_test::WithTextureRecords(expected));
    for (const char* copy : {"trainer.zvc", "trainer.zvd", "trainer_clean.zvd"})
        EXPECT_EQ(zvtest::ReadFile(target + copy), zvtest::ReadFile(root + "trainer/" + copy)) << copy;

    // ETC2 for android; the wheel held to 256 and the panel left uncompressed by model.zvc.
    const struct
    {
        const char* file;
        int32 size;
        bool etc;
    } textures[] = {{"body.qtx", 1024, true},  {"Red/body.qtx", 1024, true}, {"wheel.qtx", 256, true},
                    {"prop.qtx", 512, true},   {"panel.qtx", 256, false}};
    for (const auto& texture : textures)
    {
        const convert_test::written_texture written = convert_test::ReadQtx(target + texture.file);
        EXPECT_EQ(written.width, texture.size) << texture.file;
        EXPECT_EQ(written.height, texture.size) << texture.file;
        EXPECT_EQ(zvtexture_types::IsEtcType(written.type), texture.etc) << texture.file << " type " << written.type;
        EXPECT_FALSE(written.data.empty()) << texture.file;
    }

    const std::string report = zvtest::ReadFile(root + "trainer/report.txt");
    EXPECT_EQ(report.rfind("trainer\r\n", 0), 0u) << report;
    // The base folder has its own marker: every file of the repaint has its base counterpart.
    EXPECT_EQ(report.find("no matching file in base folder"), std::string::npos) << report;
}
}  // namespace
