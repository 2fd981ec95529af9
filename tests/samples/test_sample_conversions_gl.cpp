// The helicopter and the airliner converted for android as the converter's run does it: the worker
// on its task, the render thread of a small window answering the preview request (the previews are
// made beforehand, so it renders none), then the target folder's files and the report.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_settings.h"
#include "converter/convert_test_support.h"
#include "foundation/zv2file.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"
#include "scene_data/zvtexture_types.h"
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

// Named, not anonymous: the suite's files share a translation unit.
namespace sample_conversion_tests
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// Textures are held to this size for the test's speed.
constexpr int32 kTextureSize = 128;

std::set<std::string> FilesBelow(const std::string& folder)
{
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), folder).generic_string());
    return files;
}

TEST(SampleConversions, HelicopterAndAirlinerForAndroid)
{
    const struct
    {
        const sample_aircraft::definition& sample;
        std::vector<std::string> sounds;
        std::vector<std::string> textures;
        // Painted by texture animations at run time: kept as plain RGBA.
        std::vector<std::string> screens;
    } cases[] = {
        {sample_aircraft::Helicopter(), {"rotor.qsb"}, {"body", "glass", "rotor"}, {}},
        {sample_aircraft::Airliner(),
         {"engine.qsb", "chime.qsb"},
         {"body", "wing", "glass", "engine"},
         {"pfd", "nd", "ewd", "sd", "standby", "mcdu"}},
    };
    zvtest_gl_session session(160, 120);
    ASSERT_TRUE(session.Ready());
    for (const auto& c : cases)
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string root = fs::absolute("sample_conversions_" + name).string() + "/";
        fs::remove_all(root);
        ASSERT_EQ(sample_aircraft::Write(c.sample, ZV_SAMPLE_TEXT_DIR, root), 0);
        // Previews made beforehand: the run finds them and renders none.
        convert_test::WritePng(root + name + "/preview_" + name, 64, 64, 3,
                               [](uint32 x, uint32 y, uint32 k) { return uint8((x * 4 + y * 2 + k * 60) & 255); });
        // Both targets at a small texture size.
        convert_model_settings model;
        model.MaxTextureSize = kTextureSize;
        for (const char* target : {"Desktop", "Mobile"})
            model.Targets.AppendNew().Target = zvstring(target);
        ASSERT_TRUE(sample_support::SaveSettings(root + name + "/model.zvc", model));
        const std::string program_folder = root + "program/";
        fs::create_directories(program_folder);
        fs::copy_file(root + "config.zvc", program_folder + "config.zvc");
        setenv("XDG_DOCUMENTS_DIR", (root + "Documents").c_str(), 1);

        std::string error, task;
        session.Run([&] {
            convert_aircraft_controller controller(zvtest::FromUtf8(root + name), zvtest::FromUtf8(program_folder),
                                                   [](convert_aircraft& worker) { worker.Run(); });
            ASSERT_TRUE(controller.GetWorker()->SelectAndroid());
            controller.Start();
            // Guards against a hang only; it says where the run stood.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
            while (controller.IsRunning() || Narrow(controller.GetTask()) == "starting")
            {
                ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
                    << "task " << Narrow(controller.GetTask()) << ", item " << Narrow(controller.GetItem());
                // The converter screen's part of the preview handshake, on the render thread.
                if (controller.TakePreviewRequest())
                {
                    controller.GetWorker()->CreatePreviews();
                    controller.EndPreviews();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            error = Narrow(controller.GetErrorText());
            task = Narrow(controller.GetTask());
        });
        EXPECT_EQ(error, "");
        EXPECT_EQ(task, "done");

        const std::string target = root + "android/aircraft/" + name + "/";
        std::set<std::string> expected = {name + ".zvc", name + ".zvd", name + "_clean.zvd", name + ".zvb",
                                          "preview.qtx"};
        expected.insert(c.sounds.begin(), c.sounds.end());
        for (const std::string& texture : c.textures)
            expected.insert(texture + ".qtx");
        for (const std::string& screen : c.screens)
            expected.insert(screen + ".qtx");
        EXPECT_EQ(FilesBelow(target), expected);
        for (const std::string& copy : {name + ".zvc", name + ".zvd", name + "_clean.zvd"})
            EXPECT_EQ(zvtest::ReadFile(target + copy), zvtest::ReadFile(root + name + "/" + copy)) << copy;
        // ETC2 textures at the size model.zvc allows.
        for (const std::string& texture : c.textures)
        {
            const convert_test::written_texture written = convert_test::ReadQtx(target + texture + ".qtx");
            EXPECT_EQ(written.width, kTextureSize) << texture;
            EXPECT_EQ(written.height, kTextureSize) << texture;
            EXPECT_TRUE(zvtexture_types::IsEtcType(written.type)) << texture << " type " << written.type;
            EXPECT_FALSE(written.data.empty()) << texture;
        }
        for (const std::string& screen : c.screens)
        {
            const convert_test::written_texture written = convert_test::ReadQtx(target + screen + ".qtx");
            EXPECT_EQ(written.width, kTextureSize) << screen;
            EXPECT_EQ(written.type, zvtexture_types::type_rgba) << screen;
            EXPECT_FALSE(written.data.empty()) << screen;
        }
        // The report names the aircraft and has no remark: no missing, shared or unused geometry.
        EXPECT_EQ(zvtest::ReadFile(root + name + "/report.txt"), name + "\r\n\n\r\n");
    }
}
}  // namespace sample_conversion_tests
