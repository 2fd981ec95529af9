// The helicopter and the airliner converted for android as the converter's run does it: the worker
// on its task, the render thread of a small window answering the preview request (the previews are
// made beforehand, so it renders none), then the target folder's files and the report.
#include "converter/convert_test_support.h"
#include "foundation/zv2file.h"
#include "samples/sample_aircraft.h"
#include "scene_data/zvtexture_types.h"
#include "tests/samples/sample_conversion_run.h"
#include "tests/samples/sample_test_helpers.h"
#include "tests/zvtest_support.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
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
         {"body", "wing", "glass", "engine", "panel", "matte"},
         {"pfd", "nd", "ewd", "sd", "standby", "mcdu"}},
    };
    zvtest_gl_session session(160, 120);
    ASSERT_TRUE(session.Ready());
    for (const auto& c : cases)
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string root = fs::absolute("sample_conversions_" + name).string() + "/";
        sample_conversion::run_result run;
        ASSERT_TRUE(sample_conversion::Convert(session, c.sample, root, {"Desktop", "Mobile"}, kTextureSize,
                                               [](convert_aircraft& worker) { return worker.SelectAndroid(); }, run));
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(run.task, "done");

        const std::string target = root + "android/aircraft/" + name + "/";
        std::set<std::string> expected = {name + ".zvc", name + ".zvd", name + "_clean.zvd", name + ".zvb",
                                          "preview.qtx"};
        expected.insert(c.sounds.begin(), c.sounds.end());
        for (const std::string& texture : c.textures)
            expected.insert(texture + ".qtx");
        for (const std::string& screen : c.screens)
            expected.insert(screen + ".qtx");
        EXPECT_EQ(FilesBelow(target), sample_test::WithTextureRecords(expected));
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
