// The crash sounds the build synthesises beside the program: their sound data as the sound layer
// reads it, the same bytes from every run of the tool, and the model manager finding them.
#include "shared/system/windows/zvsyssound.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::string kProgramFolder = ZV_PROGRAM_DIR;
const std::string kSoundFolder = kProgramFolder + "/sound/";

std::vector<int16> Samples(const zvsoundeffect_data& data)
{
    std::vector<int16> samples;
    for (int64 i = 0; i + 1 < data.data.count; i += 2)
        samples.push_back(int16(uint16(data.data[i]) | uint16(data.data[i + 1]) << 8));
    return samples;
}

// Root mean square of the samples from..to seconds, in full scale.
float64 Level(const std::vector<int16>& samples, float64 rate, float64 from, float64 to)
{
    const size_t begin = size_t(from * rate), end = std::min(samples.size(), size_t(to * rate));
    float64 sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += float64(samples[i]) * float64(samples[i]);
    return end > begin ? std::sqrt(sum / float64(end - begin)) / 32767.0 : 0.0;
}

// Runs the tool with the arguments; its exit code.
int RunTool(const std::string& arguments)
{
    const int status = std::system((std::string(ZV_CRASHSOUND) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(CrashSounds, ReadBackAsShortMonoSoundsThatStartLoudAndDieAway)
{
    const struct
    {
        const char* file;
        float64 seconds;
    } cases[] = {{"crash-ground.qsb", 1.6}, {"crash-water.qsb", 2.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        zvsoundeffect_data data;
        ASSERT_TRUE(zvsyssound::LoadSoundData(zvstring((kSoundFolder + c.file).c_str()), data));
        EXPECT_EQ(zvtest::Narrow(data.format), "mono16");
        EXPECT_EQ(data.frequency, 22050.0f);
        ASSERT_EQ(data.data.count, int64(std::lround(c.seconds * 22050.0)) * 2);
        const std::vector<int16> samples = Samples(data);
        int32 peak = 0;
        for (const int16 s : samples)
            peak = std::max(peak, std::abs(int32(s)));
        EXPECT_NEAR(peak, 0.9 * 32767, 2);
        // No click at either end, most of the energy at the impact.
        EXPECT_EQ(samples.front(), 0);
        EXPECT_EQ(samples.back(), 0);
        const float64 impact = Level(samples, 22050.0, 0.0, 0.3);
        EXPECT_GT(impact, 0.1);
        EXPECT_LT(Level(samples, 22050.0, c.seconds - 0.3, c.seconds), impact / 10.0);
    }
}

TEST(CrashSounds, EveryRunWritesTheSameBytes)
{
    const std::string folder = std::filesystem::absolute("crashsound_again").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(RunTool(folder), 0);
    for (const char* file : {"crash-ground.qsb", "crash-water.qsb"})
    {
        const std::string built = zvtest::ReadFile(kSoundFolder + file);
        EXPECT_FALSE(built.empty()) << file;
        EXPECT_TRUE(zvtest::ReadFile(folder + "/" + file) == built) << file;
    }
}

TEST(CrashSounds, ToolRefusesBadArgumentsAndMissingFolders)
{
    EXPECT_EQ(RunTool(""), 2);
    EXPECT_EQ(RunTool("a b"), 2);
    const std::string missing = std::filesystem::absolute("crashsound_missing/none").string();
    std::filesystem::remove_all("crashsound_missing");
    EXPECT_EQ(RunTool(missing), 1);
    EXPECT_FALSE(std::filesystem::exists(missing + "/crash-ground.qsb"));
}

// The model manager loads "sound/crash-*.wav" from the working folder, the program's folder.
TEST(CrashSounds, ModelManagerLoadsThemFromTheProgramFolder)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_EQ(zvsyssound::Init(), 1);
    {
        // Absolute: the log file is opened again for every line, in the folder current then.
        zvtest::log_capture capture(std::filesystem::absolute("crashsound_load").string());
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(kProgramFolder);
        zvmodelmanager manager;
        std::filesystem::current_path(before);
        ASSERT_NE(manager.crash_sound_ground, nullptr) << capture.Text();
        ASSERT_NE(manager.crash_sound_water, nullptr) << capture.Text();
        EXPECT_EQ(zvtest::Narrow(manager.crash_sound_ground->name), "sound/crash-ground.wav");
        EXPECT_EQ(zvtest::Narrow(manager.crash_sound_water->name), "sound/crash-water.wav");
        EXPECT_EQ(capture.Count("wav loading"), 0) << capture.Text();
    }
    zvsyssound::Shutdown();
}
