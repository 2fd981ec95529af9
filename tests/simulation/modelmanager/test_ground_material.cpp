// The ground material map, loaded from textures that the tests save through the texture writer.
#include "simulation/modelmanager/zvground_material.h"

#include "scene_data/zvtexture.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;
namespace tt = zvtexture_types;

// Second component of texel (row, column) in the test map; neighbours differ.
uint8 Height(int64 row, int64 column) { return uint8((row * 7 + column * 13) & 255); }

// Writes a 256 x 256 texture of the type to "<path>.qtx".
void SaveTexture(const std::string& path, int32 type, int32 size = 256)
{
    zvslist<uint8> data;
    const uint32 bytes = zvtexturevalue::ComputeDataSize(uint32(size), uint32(size), type, false);
    for (uint32 i = 0; i < bytes; ++i)
        data.Append(uint8(i % 4 == 1 ? Height(i / 4 / uint32(size), i / 4 % uint32(size)) : 200));
    zvtexturevalue value(type, tt::target_2d, size, size, 1, 0, 1, 1, 0, false, data, 1, 0, zvstring("ground"),
                         zvstring("ground"));
    zvtexture texture = zvtexture::Register(std::move(value));
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(zvtexture::SaveToFile(texture, zvstring((path + ".qtx").c_str()), false));
}

float64 SampleAt(const zvground_material& map, float64 x, float64 y)
{
    return zvground_material::Sample(&map, {x, y, 123});
}

bool AllZero(const zvground_material& map)
{
    return map.bytes.Count() == zvground_material::kByteCount &&
           std::all_of(map.bytes.begin(), map.bytes.end(), [](uint8 b) { return b == 0; });
}
}  // namespace

TEST(GroundMaterial, ValidMapSamplesItsSecondComponentBilinearly)
{
    // Each texel's second component is Height(row, column) and every other byte is 200, so a
    // sample shows which texels were blended.
    SaveTexture("ground_valid/ground", tt::type_rgba);
    zvground_material map;
    map.Load(zvstring("ground_valid/ground"));
    // The loaded map keeps two bytes per texel, so texel (row, column) has its second component at
    // index (row * 256 + column) * 2 + 1 and byte 0 is the first component of texel (0, 0).
    ASSERT_EQ(map.bytes.Count(), zvground_material::kByteCount);
    EXPECT_EQ(map.bytes[0], 200);
    EXPECT_EQ(map.bytes[(5 * 256 + 9) * 2 + 1], Height(5, 9));

    // Texel corners give that texel's value, x along columns, y along rows.
    for (const auto& [row, column] : {std::pair{0, 0}, {5, 9}, {255, 255}, {17, 200}})
        EXPECT_DOUBLE_EQ(SampleAt(map, column / 16.0, row / 16.0), Height(row, column) / 255.0);
    // A texel is 1/16 m wide, so x = -1/16 lies one texel west of the origin and wraps to column
    // 255 of row 0.
    EXPECT_DOUBLE_EQ(SampleAt(map, -1 / 16.0, 0), Height(0, 255) / 255.0);

    // Half way between two columns.
    EXPECT_NEAR(SampleAt(map, 9.5 / 16.0, 5 / 16.0), (Height(5, 9) + Height(5, 10)) / 2.0 / 255.0, 1e-12);

    // The tile repeats every 16 m.
    for (const auto& [x, y] : {std::pair{3.03, -7.21}, {-250.77, 1000.4}})
    {
        const float64 value = SampleAt(map, x, y);
        EXPECT_NEAR(SampleAt(map, x + 16, y), value, 1e-9);
        EXPECT_NEAR(SampleAt(map, x, y - 16), value, 1e-9);
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }

    // Below -10000 m the position still lies between its two texels: column 255 of the tile and
    // column 0 of the next, weighted 0.48 and 0.52.
    const float64 low = Height(1, 255) / 255.0;
    const float64 high = Height(1, 0) / 255.0;
    // Worked: -10000.03 m times 16 texels per metre is -160000.48 texels, and adding 625 tiles of
    // 256 gives 255.52, so column 255 takes weight 0.48 and column 0 takes 0.52. Row 1 is hit
    // exactly, since y = 1/16.
    const float64 far_west = SampleAt(map, -10000.03, 1 / 16.0);
    EXPECT_NEAR(far_west, low * 0.48 + high * 0.52, 1e-6);
    EXPECT_GT(far_west, std::min(low, high));
    EXPECT_LT(far_west, std::max(low, high));

    // A null map and a NaN coordinate both give 0 rather than a NaN result.
    EXPECT_EQ(zvground_material::Sample(nullptr, {1, 1, 0}), 0.0);
    EXPECT_EQ(SampleAt(map, std::nan(""), 0), 0.0);
}

TEST(GroundMaterial, InvalidOrMissingTextureGivesTheFlatMap)
{
    // Neither texture matches the valid case: the first has a different texture type and the
    // second is 128 x 128.
    SaveTexture("ground_rgb/ground", tt::type_rgb_s3tc_dxt1);
    SaveTexture("ground_small/ground", tt::type_rgba, 128);
    struct invalid_case
    {
        const char* path;
        const char* line;
    };
    const invalid_case cases[] = {
        {"ground_rgb/ground", "(ground material invalid (256x256 3)\n"},
        {"ground_small/ground", "(ground material invalid (128x128 4)\n"},
        {"ground_missing/ground", nullptr},
    };
    for (const invalid_case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The capture is named after the case's folder, for example ground_ground_rgb, so each
        // case reads only its own log.
        zvtest::log_capture log(std::string("ground_") + fs::path(c.path).parent_path().string());
        zvground_material map;
        map.Load(zvstring(c.path));
        EXPECT_TRUE(AllZero(map));
        EXPECT_EQ(SampleAt(map, 0, 0), 0.0);
        EXPECT_EQ(SampleAt(map, 3.3, -4.7), 0.0);
        // A missing file expects no error line, only the flat-map checks above.
        if (!c.line)
            continue;
        // The exact line must appear once, not once per sample.
        EXPECT_EQ(log.Count(c.line), 1) << log.Text();
        const std::vector<zvtest::log_line> lines = log.Lines();
        // FindLine gives a negative index when no line matches, hence the assert before indexing.
        const int at = zvtest::FindLine(lines, "ERROR:  (ground material invalid");
        ASSERT_GE(at, 0) << log.Text();
        EXPECT_EQ(lines[size_t(at)].tag, "zvground");
    }
}

TEST(GroundMaterial, MaterialFactor)
{
    const struct
    {
        uint32 material;
        float64 factor;
    } cases[] = {{0, 0.0}, {1, 0.001}, {2, 0.001}, {3, 0.0}, {0xffffffffu, 0.0}};
    // Materials 1 and 2 give 0.001, and 0, 3 and the largest uint32 give 0. The map argument is
    // null throughout.
    for (const auto& c : cases)
        EXPECT_EQ(zvground_material::MaterialFactor(nullptr, c.material), c.factor) << c.material;
}

TEST(GroundMaterial, FirstRequestLoadsTheGroundTextureOnce)
{
    // In a child: the map is the program's own and lives until the process ends.
    const zvtest_child_result result = zvtest_run_in_child(
        [] {
            // The folder is emptied so no texture from an earlier run is found. The child then
            // changes into it, so that Get finds the texture the test saves at texture/ground.
            const fs::path folder = fs::absolute("ground_program");
            fs::remove_all(folder);
            fs::create_directories(folder);
            if (chdir(folder.c_str()) != 0)
                return 10;
            SaveTexture("texture/ground", tt::type_rgba);
            zvground_material* maps[2] = {};
            // Get is called from two threads at once. Both must receive the same non-null map, and
            // a later call must return it again.
            std::thread other([&] { maps[1] = zvground_material::Get(); });
            maps[0] = zvground_material::Get();
            other.join();
            // Each failed check exits with its own code, so a non-zero exit code shows which check
            // failed.
            if (!maps[0] || maps[0] != maps[1] || zvground_material::Get() != maps[0])
                return 11;
            // Exact comparison holds because (9/16, 5/16) is a texel corner.
            if (zvground_material::Sample(maps[0], {9 / 16.0, 5 / 16.0, 0}) != Height(5, 9) / 255.0)
                return 12;
            return 0;
        },
        60);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}
