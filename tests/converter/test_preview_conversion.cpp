// The rendered preview pictures turned into the desktop "preview" texture: which picture is taken,
// the repaint folders, pictures that are never converted and the size limit.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture_types.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;
namespace tt = zvtexture_types;
using convert_test::aircraft_folders;
using convert_test::ReadQtx;
using convert_test::WritePng;
using convert_test::worker_fixture;
using convert_test::written_texture;

// A flat picture whose colour tells which file was converted.
void WriteFlat(const std::string& path_without_extension, uint8 red) { WritePng(path_without_extension, 8, 8, 3,
    [red](uint32, uint32, uint32 c) { return c == 0 ? red : uint8(0); }); }

// Builds a side x side, three-channel image and writes red into channel 0 of every pixel, leaving
// the other bytes as constructed. The side lets a test make a picture large enough to be halved.
void WriteFlatTif(const std::string& path, uint32 side, uint8 red)
{
    zvimage image(side, side, 3, 8, zvstring("preview"));
    for (uint32 i = 0; i < image.pixels.count; i += 3)
        image.pixels.items[i] = red;
    ASSERT_EQ(image.SaveTif(zvstring(path.c_str()), 2, true), 1);
}

void WriteMarker(const std::string& folder)
{
    fs::create_directories(folder);
    // The tests below treat a folder holding repaint.zvr as a repaint folder.
    zvtest::WriteFile(folder + "repaint.zvr", "repaint");
}

// The larger red of the first DXT1 block's two end colours (top five bits of each 565 colour).
uint32 FirstRed(const written_texture& t)
{
    // In a DXT1 block, bytes 0-1 and 2-3 are the two 565 end colours, little-endian. Bytes 1 and 3
    // hold their high bits, and >> 3 leaves the five red bits: red 255 gives 31, red 0 gives 0.
    // 0xffff, which no five-bit value equals, marks data shorter than four bytes.
    return t.data.size() >= 4 ? uint32(std::max(t.data[1] >> 3, t.data[3] >> 3)) : 0xffff;
}

struct preview_fixture : ::testing::Test
{
    // Every test converts for the desktop target and for the aircraft named plane.
    preview_fixture() : f("previews"), folders("previews") { EXPECT_TRUE(f.worker.SelectDesktop()); }
    void Convert() { f.worker.ConvertPreviews(zvstring("plane"), folders.paths); }
    worker_fixture f;
    aircraft_folders folders;
};

TEST_F(preview_fixture, HandMadePreviewWinsOverTheRenderedPicture)
{
    // preview.png is red 255 and preview_plane.tif red 0, so a red of 31 shows that the hand-made
    // picture was taken.
    WriteFlat(folders.source + "preview", 255);
    WriteFlatTif(folders.source + "preview_plane.tif", 8, 0);
    Convert();
    ASSERT_EQ(f.worker.TextureJobs.count, 1u);
    const convert_texture& job = f.worker.TextureJobs[0];
    EXPECT_EQ(zvtest::Narrow(job.Name), "preview");
    EXPECT_EQ(zvtest::Narrow(job.Sources[0].Name), "preview");
    EXPECT_EQ(zvtest::Narrow(job.Sources[0].Channel), "preview");
    const written_texture t = ReadQtx(folders.target + "preview.qtx");
    EXPECT_EQ(t.type, tt::type_rgb_s3tc_dxt1);
    EXPECT_EQ(FirstRed(t), 31u);
    EXPECT_EQ(zvtest::Narrow(f.controller.GetTask()), "Converting previews");
}

TEST_F(preview_fixture, WithoutAPictureNothingIsWrittenAndTheTextureIsCurrent)
{
    // Even with no picture a job is queued, named after the rendered picture preview_plane. It
    // writes nothing, yet ends with progress 1.0 and the run not stopped.
    Convert();
    ASSERT_EQ(f.worker.TextureJobs.count, 1u);
    EXPECT_EQ(zvtest::Narrow(f.worker.TextureJobs[0].Sources[0].Name), "preview_plane");
    EXPECT_FALSE(fs::exists(folders.target + "preview.qtx"));
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_FALSE(f.controller.IsStopped());
}

// A selected repaint folder converts its own rendered picture; an unselected one and the
// background picture are left alone.
TEST_F(preview_fixture, RepaintFoldersTakeTheirOwnRenderedPicture)
{
    WriteMarker(folders.source + "Red/");
    WriteMarker(folders.source + "Blue/");
    f.worker.TargetSettings.Repaints.Append(zvstring("Red"));
    fs::create_directories(folders.target + "Red/");  // the texture conversion made it earlier in the run
    WriteFlatTif(folders.source + "preview_plane.tif", 8, 0);
    WriteFlatTif(folders.source + "Red/preview_plane.tif", 8, 255);
    WriteFlatTif(folders.source + "Red/repaint_plane.tif", 8, 128);
    Convert();
    // Red 0 at the top level and 31 in Red show that each folder converted its own
    // preview_plane.tif. The 128 background in Red is converted nowhere, and the unselected Blue
    // gets nothing.
    EXPECT_EQ(FirstRed(ReadQtx(folders.target + "preview.qtx")), 0u);
    EXPECT_EQ(FirstRed(ReadQtx(folders.target + "Red/preview.qtx")), 31u);
    EXPECT_FALSE(fs::exists(folders.target + "Blue/preview.qtx"));
    EXPECT_FALSE(fs::exists(folders.target + "repaint.qtx"));
    EXPECT_FALSE(fs::exists(folders.target + "Red/repaint_plane.qtx"));
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
}

TEST_F(preview_fixture, BackgroundPictureAloneIsNeverConverted)
{
    WriteFlatTif(folders.source + "repaint_plane.tif", 8, 255);
    Convert();
    EXPECT_FALSE(fs::exists(folders.target + "preview.qtx"));
}

TEST_F(preview_fixture, GroundPictureIsHalvedOnce)
{
    // A 4096-pixel side comes out as 2048, halved once.
    WriteFlatTif(folders.source + "preview_plane.tif", 4096, 255);
    Convert();
    const written_texture t = ReadQtx(folders.target + "preview.qtx");
    EXPECT_EQ(t.type, tt::type_rgb_s3tc_dxt1);
    EXPECT_EQ(t.width, 2048);
    EXPECT_EQ(t.height, 2048);
}

TEST_F(preview_fixture, StoppedRunConvertsNothing)
{
    WriteFlat(folders.source + "preview", 255);
    // Failing the controller first stops the run, so not even a job is queued.
    f.controller.Fail(zvstring("earlier failure"));
    Convert();
    EXPECT_EQ(f.worker.TextureJobs.count, 0u);
    EXPECT_FALSE(fs::exists(folders.target + "preview.qtx"));
}

// "preview" before "preview_<aircraft>", only in the folder given, and only pictures over 32 bytes.
TEST(PreviewImage, FindsThePreviewBeforeTheAircraftsPicture)
{
    const std::string folder = convert_test::FreshFolder("find_preview");
    // The result is -1 when no picture qualifies; otherwise it is the size of the file found,
    // compared here with the file on disk.
    EXPECT_EQ(convert_aircraft::FindPreviewImage(zvstring(folder.c_str()), zvstring("plane")), -1);
    // "tiny" is four bytes, under the 32-byte minimum, so it is ignored.
    zvtest::WriteFile(folder + "preview.png", "tiny");
    EXPECT_EQ(convert_aircraft::FindPreviewImage(zvstring(folder.c_str()), zvstring("plane")), -1);
    WriteFlatTif(folder + "preview_plane.tif", 8, 1);
    const int64 tif = convert_aircraft::FindPreviewImage(zvstring(folder.c_str()), zvstring("plane"));
    EXPECT_EQ(tif, int64(fs::file_size(folder + "preview_plane.tif")));
    WriteFlat(folder + "preview", 2);
    EXPECT_EQ(convert_aircraft::FindPreviewImage(zvstring(folder.c_str()), zvstring("plane")),
              int64(fs::file_size(folder + "preview.png")));
    // Red/ holds no pictures, and the ones in its parent folder are not found from it.
    EXPECT_EQ(convert_aircraft::FindPreviewImage(zvstring((folder + "Red/").c_str()), zvstring("plane")), -1);
}
}  // namespace
