// Texture conversion: file options, the preview texture, currency, source images assembled from
// their components, reduction, the target formats with their byte estimates, refused output names
// and parallel jobs.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvtexture_types.h"
#include "shared/system/windows/zvsysfile.h"

#include "convert_test_support.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{
namespace fs = std::filesystem;
namespace tt = zvtexture_types;
using convert_test::aircraft_folders;
using convert_test::ReadQtx;
using convert_test::SetFileAge;
using convert_test::WritePng;
using convert_test::worker_fixture;
using convert_test::written_texture;
using zvtest::Narrow;

// Pixel values that differ per channel and position, so misplaced reads show.
uint8 Pattern(uint32 x, uint32 y, uint32 c) { return uint8((x * 7 + y * 13 + c * 61) & 0xff); }

convert_texture_settings Option(const char* file, int32 max, float64 bump, bool compress)
{
    convert_texture_settings option;
    option.Files.Append(zvstring(file));
    option.MaxTextureSize = max;
    option.BumpMapScaling = bump;
    option.Compress = compress;
    return option;
}

// Every listing element applies in order; limits of 0 or less and scalings of 0.01 or less keep
// what was in force; Compress once cleared stays cleared.
TEST(ConvertTextureOptions, FileOptionsApplyInOrder)
{
    worker_fixture f("options");
    f.worker.ModelSettings.MaxTextureSize = 1024;
    f.worker.ModelSettings.BumpMapScaling = 3.0;
    struct option_case
    {
        std::vector<convert_texture_settings> options;
        int32 max;
        float64 bump;
        bool compress;
    };
    const option_case cases[] = {
        {{Option("a", 512, 0, true), Option("a", 256, 0, true)}, 256, 3.0, true},
        {{Option("a", 512, 0, true), Option("a", 0, 0, true), Option("a", -1, 0, true)}, 512, 3.0, true},
        {{Option("a", 0, 0.02, true), Option("a", 0, 0.01, true)}, 1024, 0.02, true},
        {{Option("a", 0, 0, false), Option("a", 0, 0, true)}, 1024, 3.0, false},
        {{Option("b", 64, 5.0, false)}, 1024, 3.0, true},
    };
    for (const option_case& c : cases)
    {
        f.worker.TargetSettings.FileOptions.Clear();
        for (const convert_texture_settings& option : c.options)
            f.worker.TargetSettings.FileOptions.Append(option);
        convert_texture texture;
        texture.Name = zvstring("a");
        f.worker.ResolveTextureOptions(texture);
        EXPECT_EQ(texture.MaxTextureSize, c.max);
        EXPECT_EQ(texture.BumpMapScaling, c.bump);
        EXPECT_EQ(texture.Compress, c.compress);
    }
}

// "preview_<aircraft>" wins over "preview", and the preview keeps 2048 whatever the options say.
TEST(ConvertTextureOptions, PreviewTextureOfTheAircraftFirst)
{
    worker_fixture f("preview");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("preview");
    WritePng(folders.source + "preview", 4, 4, 3, Pattern);
    f.worker.ModelSettings.MaxTextureSize = 16;
    f.worker.TargetSettings.FileOptions.Append(Option("preview", 8, 0, false));
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    ASSERT_EQ(f.worker.TextureJobs.count, 1);
    EXPECT_EQ(Narrow(f.worker.TextureJobs[0].Sources[0].Name), "preview");

    WritePng(folders.source + "preview_plane", 4, 4, 3, Pattern);
    f.worker.TextureJobs.Clear();
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    ASSERT_EQ(f.worker.TextureJobs.count, 1);
    const convert_texture& preview = f.worker.TextureJobs[0];
    EXPECT_EQ(Narrow(preview.Name), "preview");
    EXPECT_EQ(Narrow(preview.Channel), "preview");
    EXPECT_EQ(Narrow(preview.Sources[0].Name), "preview_plane");
    EXPECT_EQ(Narrow(preview.Sources[0].Channel), "preview");
    EXPECT_EQ(preview.MaxTextureSize, 2048);
    EXPECT_TRUE(preview.Compress);
    EXPECT_EQ(ReadQtx(folders.target + "preview.qtx").type, tt::type_rgb_s3tc_dxt1);
}

// A texture is current while the record beside it says it was made from the files and options in
// force now: every change of which file is read, of a file read, of the output itself, of the record
// or of an option makes it again, whatever the file times say.
TEST(ConvertTextureCurrency, OutputAgainstItsRecord)
{
    worker_fixture f("currency");
    ASSERT_TRUE(f.worker.SelectDesktop());
    aircraft_folders folders("currency");
    fs::create_directories(folders.source + "red");
    WritePng(folders.source + "wing", 4, 4, 3, Pattern);
    SetFileAge(folders.source + "wing.png", 100);
    convert_texture texture;
    texture.Name = zvstring("wing");
    texture.Channel = zvstring("diffuse");
    texture.AppendSource("wing", "diffuse");
    const std::string target = folders.target + "wing.qtx";
    const std::string record = folders.target + ".wing.qtx.sources";
    EXPECT_EQ(Narrow(convert_aircraft::TextureRecordPath(zvstring(target.c_str()))), record);
    EXPECT_TRUE(f.worker.NeedsUpdate(texture, folders.paths));
    f.worker.ConvertTexture(texture, folders.paths);
    const std::string written = zvtest::ReadFile(target);
    ASSERT_FALSE(written.empty());
    ASSERT_FALSE(zvtest::ReadFile(record).empty());
    EXPECT_FALSE(f.worker.NeedsUpdate(texture, folders.paths));
    const convert_texture_paths red{folders.paths.SourceFolder, folders.paths.TargetFolder, zvstring("red/")};
    // Images only in the base folder: nothing to do for the repaint folder, even without a target.
    EXPECT_FALSE(f.worker.NeedsUpdate(texture, red));

    struct edit_case
    {
        const char* what;
        std::function<void()> edit;
    };
    const std::string wing = folders.source + "wing";
    const edit_case cases[] = {
        {"the picture's time", [&] { SetFileAge(wing + ".png", 10); }},
        {"the picture older than its texture", [&] { SetFileAge(wing + ".png", 200); }},
        {"a channel picture added", [&] {
             WritePng(wing + "_1", 4, 4, 3, Pattern);
             SetFileAge(wing + "_1.png", 300);
         }},
        {"that channel picture gone", [&] { fs::remove(wing + "_1.png"); }},
        {"an alpha picture in another format", [&] {
             WritePng(wing + "_alpha", 4, 4, 1, Pattern);
             SetFileAge(wing + "_alpha.png", 300);
         }},
        {"a bmp that the loader takes first", [&] {
             zvimage bmp(4, 4, 3, 8, zvstring("bmp"));
             ASSERT_EQ(bmp.SaveBmp(zvstring((wing + ".bmp").c_str()), true), 1);
             SetFileAge(wing + ".bmp", 300);
         }},
        {"that bmp gone", [&] { fs::remove(wing + ".bmp"); }},
        {"the texture touched", [&] { SetFileAge(target, 5); }},
        {"the record gone", [&] { fs::remove(record); }},
        {"the record cut short", [&] {
             const std::string kept = zvtest::ReadFile(record);
             zvtest::WriteFile(record, kept.substr(0, kept.size() - 1));
         }},
        {"the record of another texture", [&] { zvtest::WriteFile(record, "zv texture sources 1\n"); }},
        {"the size limit", [&] { texture.MaxTextureSize = 2; }},
        {"the compression", [&] { texture.Compress = false; }},
    };
    for (const edit_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.edit();
        EXPECT_TRUE(f.worker.NeedsUpdate(texture, folders.paths));
        f.worker.ConvertTexture(texture, folders.paths);
        EXPECT_FALSE(f.worker.NeedsUpdate(texture, folders.paths));
    }
    // Options that do not shape a plain image, and the repaint folder's absence, leave it current.
    texture.BumpMapScaling = 4.0;
    texture.Sources[0].Weight = 2.0;
    EXPECT_FALSE(f.worker.NeedsUpdate(texture, folders.paths));
    texture.Compress = true;
    texture.MaxTextureSize = 2048;
    texture.Sources[0].Weight = 1.0;
    fs::remove(wing + "_alpha.png");
    f.worker.ConvertTexture(texture, folders.paths);
    EXPECT_EQ(zvtest::ReadFile(target), written);

    // A current texture adds its whole progress and says so.
    f.controller.SetProgressTotal(1.0);
    zvtest::log_capture capture("currency");
    f.worker.ConvertTexture(texture, folders.paths);
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_EQ(capture.Count("wing is current\n"), 1) << capture.Text();
    EXPECT_EQ(zvtest::ReadFile(target), written);

    // Without any image there is nothing to be current with: nothing is written, the progress is
    // counted and the log does not call it current.
    convert_texture lost;
    lost.Name = zvstring("tail");
    lost.Channel = zvstring("diffuse");
    lost.AppendSource("tail", "diffuse");
    f.controller.SetProgressTotal(1.0);
    f.worker.ConvertTexture(lost, folders.paths);
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_EQ(capture.Count("tail has no source image\n"), 1) << capture.Text();
    EXPECT_EQ(capture.Count("tail is current"), 0) << capture.Text();
    EXPECT_FALSE(fs::exists(folders.target + "tail.qtx"));
    // A repaint folder is current with the base folder's picture, and has nothing to be current
    // with when neither folder has one.
    f.worker.ConvertTexture(texture, red);
    EXPECT_EQ(capture.Count("wing is current\n"), 2) << capture.Text();
    f.worker.ConvertTexture(lost, red);
    EXPECT_EQ(capture.Count("tail has no source image\n"), 2) << capture.Text();
    EXPECT_EQ(capture.Count("tail is current"), 0) << capture.Text();
    EXPECT_FALSE(fs::exists(folders.target + "red/tail.qtx"));

    // A texture file newer than its images that is not whole (cut short, or not a texture file at
    // all) is made again, and the log says why.
    for (const std::string& broken : {written.substr(0, written.size() - 1), written.substr(0, 20),
                                      std::string("not a texture file at all, but long enough")})
    {
        zvtest::WriteFile(target, broken);
        zvtest::log_capture again("currency_broken");
        EXPECT_TRUE(f.worker.NeedsUpdate(texture, folders.paths)) << broken.size();
        EXPECT_EQ(again.Count(target + " cannot be read: made again\n"), 1) << again.Text();
    }
    f.worker.ConvertTexture(texture, folders.paths);
    EXPECT_TRUE(convert_aircraft::PropertyFileIntact(zvtest::FromUtf8(target)));
    EXPECT_EQ(ReadQtx(target).width, 4);
    EXPECT_FALSE(f.worker.NeedsUpdate(texture, folders.paths));
}

// An RGB base with "_alpha" and "_1": alpha and green come from them; a smaller "_0" is read at its
// own size, never past its pixels.
TEST(ConvertTextureSource, ComponentsReplaceChannelsAtTheirOwnSize)
{
    const aircraft_folders folders("components");
    WritePng(folders.source + "hull", 64, 64, 3, Pattern);
    WritePng(folders.source + "hull_alpha", 64, 64, 1, [](uint32 x, uint32, uint32) { return uint8(x * 3); });
    WritePng(folders.source + "hull_1", 64, 64, 2, [](uint32, uint32 y, uint32 c) { return uint8(y * 2 + c); });
    WritePng(folders.source + "hull_0", 32, 32, 1, [](uint32 x, uint32 y, uint32) { return uint8(x + 40 * y); });
    zvimage image;
    convert_aircraft::LoadSourceImage(image, folders.paths, zvstring("hull"));
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);
    ASSERT_EQ(image.channels, 4u);
    for (uint32 y : {0u, 17u, 63u})
        for (uint32 x : {0u, 30u, 63u})
        {
            const uint8* p = image.pixels.items + (y * 64 + x) * 4;
            EXPECT_EQ(p[0], uint8(x / 2 + 40 * (y / 2))) << x << "," << y;
            EXPECT_EQ(p[1], uint8(y * 2)) << x << "," << y;
            EXPECT_EQ(p[2], Pattern(x, y, 2)) << x << "," << y;
            EXPECT_EQ(p[3], uint8(x * 3)) << x << "," << y;
        }
}

// Grey pictures become grey RGB, a second channel the alpha; nothing loadable gives no image.
TEST(ConvertTextureSource, GreyBaseWidensToRgb)
{
    const aircraft_folders folders("grey");
    WritePng(folders.source + "one", 8, 8, 1, [](uint32 x, uint32, uint32) { return uint8(10 + x); });
    WritePng(folders.source + "two", 8, 8, 2, [](uint32 x, uint32, uint32 c) { return uint8(c ? 200 : 10 + x); });
    zvimage image;
    convert_aircraft::LoadSourceImage(image, folders.paths, zvstring("one"));
    ASSERT_EQ(image.channels, 3u);
    EXPECT_EQ(std::vector<int>(image.pixels.items + 9, image.pixels.items + 12), (std::vector<int>{13, 13, 13}));
    convert_aircraft::LoadSourceImage(image, folders.paths, zvstring("two"));
    ASSERT_EQ(image.channels, 4u);
    EXPECT_EQ(std::vector<int>(image.pixels.items + 12, image.pixels.items + 16),
              (std::vector<int>{13, 13, 13, 200}));
    convert_aircraft::LoadSourceImage(image, folders.paths, zvstring("absent"));
    EXPECT_FALSE(image.IsValid());
}

TEST(ConvertTextureSource, ReductionEndsAtOrBelowTheLimit)
{
    struct reduce_case
    {
        uint32 width;
        uint32 height;
        int32 maximum;
        uint32 expected_width;
        uint32 expected_height;
    };
    const reduce_case cases[] = {
        {1025, 1025, 1024, 512, 512}, {4096, 4096, 1024, 1024, 1024}, {2, 4096, 1024, 1, 1024},
        {300, 200, 512, 300, 200},    {6, 6, 0, 1, 1},
    };
    for (const reduce_case& c : cases)
    {
        zvimage image(c.width, c.height, 3, 8, zvstring("r"));
        convert_aircraft::ReduceImage(image, c.maximum);
        EXPECT_EQ(image.width, c.expected_width) << c.width << "x" << c.height << " to " << c.maximum;
        EXPECT_EQ(image.height, c.expected_height) << c.width << "x" << c.height << " to " << c.maximum;
    }
}

convert_texture PlainTexture(const char* name, int32 maximum, bool compress)
{
    convert_texture texture;
    texture.Name = zvstring(name);
    texture.Channel = zvstring("diffuse");
    texture.AppendSource(name, "diffuse");
    texture.MaxTextureSize = maximum;
    texture.Compress = compress;
    return texture;
}

// A large RGBA image is halved twice, logged, encoded for the desktop and counted.
TEST(ConvertTextureImage, LargeImageIsHalvedLoggedAndCounted)
{
    worker_fixture f("large");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("large");
    WritePng(folders.source + "x", 4096, 4096, 4, Pattern);
    convert_texture texture = PlainTexture("x", 1024, true);
    f.controller.SetProgressTotal(1.0);
    zvtest::log_capture capture("large");
    f.worker.ConvertTexture(texture, folders.paths);
    EXPECT_EQ(capture.Count("image 'x'= 4096x4096 4\n"), 1) << capture.Text();
    EXPECT_EQ(capture.Count("saving colormap 'x'= 1024x1024 3\n"), 1) << capture.Text();
    const written_texture written = ReadQtx(folders.target + "x.qtx");
    EXPECT_EQ(written.type, tt::type_rgba_s3tc_dxt5);
    EXPECT_EQ(written.width, 1024);
    EXPECT_EQ(written.height, 1024);
    EXPECT_EQ(f.worker.TextureBytes, 1398101);
    EXPECT_EQ(f.controller.GetTextureBytes(), 1398101u);
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
}

// The format of each target, uncompressed when asked, with the byte estimates of RGB images.
TEST(ConvertTextureImage, FormatsAndByteEstimatesPerTarget)
{
    struct format_case
    {
        bool (convert_aircraft::*select)();
        bool compress;
        int32 type;
        int32 bytes;  // estimate for 256 x 256 RGB
    };
    const format_case cases[] = {
        {&convert_aircraft::SelectDesktop, true, tt::type_rgb_s3tc_dxt1, 43690},
        {&convert_aircraft::SelectMobile, true, tt::type_rgb_s3tc_dxt1, 43690},
        {&convert_aircraft::SelectIOS, true, tt::type_rgb_pvrtc_4bppv1, 43690},
        {&convert_aircraft::SelectAndroid, true, tt::type_rgb_etc2, 43690},
        {&convert_aircraft::SelectDesktop, false, tt::type_rgba, 262144},
        {&convert_aircraft::SelectAndroid, false, tt::type_rgba, 262144},
    };
    const aircraft_folders folders("formats");
    WritePng(folders.source + "skin", 256, 256, 3, Pattern);
    worker_fixture f("formats");
    for (const format_case& c : cases)
    {
        ASSERT_TRUE((f.worker.*c.select)());
        fs::remove(folders.target + "skin.qtx");
        f.worker.TextureBytes = 0;
        // Plain textures are never the colour maps of the mobile targets.
        convert_texture texture = PlainTexture("skin", 2048, c.compress);
        texture.Channel = zvstring("specular");
        f.worker.ConvertTexture(texture, folders.paths);
        EXPECT_EQ(ReadQtx(folders.target + "skin.qtx").type, c.type) << c.type;
        EXPECT_EQ(f.worker.TextureBytes, c.bytes) << c.type;
    }
    EXPECT_EQ(convert_aircraft::PlainTextureBytes(256, 256, 4, true), 87381u);
}

// A source that does not load writes nothing and still completes its progress; a repaint folder
// adds no bytes.
TEST(ConvertTextureImage, UnloadableSourceWritesNothing)
{
    worker_fixture f("unloadable");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("unloadable");
    zvtest::WriteFile(folders.source + "bad.png", std::string(64, 'x'));
    convert_texture texture = PlainTexture("bad", 2048, true);
    f.controller.SetProgressTotal(1.0);
    f.worker.ConvertTexture(texture, folders.paths);
    EXPECT_FALSE(fs::exists(folders.target + "bad.qtx"));
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_EQ(f.worker.TextureBytes, 0);
}

// An output name that would leave the target folder is refused with its report and log lines.
TEST(ConvertTextureImage, UnsafeOutputNamesAreRefused)
{
    worker_fixture f("unsafe");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("unsafe");
    fs::create_directories(folders.target + "inner");
    WritePng(folders.source + "x", 8, 8, 3, Pattern);
    for (const char* name : {"../x", "/tmp/x", "C:x", "a\\..\\..\\x"})
        EXPECT_FALSE(convert_aircraft::IsSafeTextureName(zvstring(name))) << name;
    for (const char* name : {"x", "..x", "a/b", "x.."})
        EXPECT_TRUE(convert_aircraft::IsSafeTextureName(zvstring(name))) << name;

    AppendTexture(f.worker.TextureJobs, "../x", "diffuse", true).AppendSource("x", "diffuse");
    zvtest::log_capture capture("unsafe");
    const convert_texture_paths inner{folders.paths.SourceFolder, zvstring((folders.target + "inner/").c_str()),
                                      zvstring()};
    f.worker.ConvertTextures(zvstring("plane"), inner);
    EXPECT_FALSE(fs::exists(folders.target + "x.qtx"));
    EXPECT_EQ(Narrow(f.controller.GetReport()), "unsafe texture name: ../x\r\n");
    EXPECT_EQ(capture.Count("(unsafe texture name '../x' refused)\n"), 1) << capture.Text();
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
}

// Eight jobs, one of them with two records of one name, end with the exact byte total: the second
// record finds the file its twin wrote current.
// On one thread the jobs run in the order they are handed out: the most pixels first, whatever the
// file kind (sizes read from the png, bmp and tif headers).
TEST(ConvertTextureImage, JobsStartWithTheLargestPicture)
{
    const convert_test::single_thread one_thread;
    worker_fixture f("largest_first");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("largest_first");
    const auto picture = [](uint32 side) {
        zvimage image(side, side, 3, 8, zvstring("picture"));
        for (int64 i = 0; i < image.pixels.count; ++i)
            image.pixels.items[i] = uint8(i * 7);
        return image;
    };
    WritePng(folders.source + "small", 32, 32, 3, Pattern);
    ASSERT_EQ(picture(256).SaveBmp(zvstring((folders.source + "big.bmp").c_str()), true), 1);
    ASSERT_EQ(picture(128).SaveTif(zvstring((folders.source + "middle.tif").c_str()), 0, true), 1);
    WritePng(folders.source + "tiny", 16, 16, 3, Pattern);
    for (const char* name : {"tiny", "small", "big", "middle"})
        AppendTexture(f.worker.TextureJobs, name, "diffuse", true).AppendSource(name, "diffuse");
    zvtest::log_capture capture("largest_first");
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    std::vector<std::string> order;
    for (const zvtest::log_line& line : capture.Lines())
        if (const size_t at = line.text.find(" needs update"); at != std::string::npos)
        {
            // A line may carry the unterminated text of the line before it.
            const size_t word = line.text.rfind(' ', at - 1);
            order.push_back(line.text.substr(word == std::string::npos ? 0 : word + 1, at - (word + 1)));
        }
    EXPECT_EQ(order, (std::vector<std::string>{"big", "middle", "small", "tiny"}));
}

TEST(ConvertTextureImage, ParallelJobsCountEveryTextureOnce)
{
    worker_fixture f("parallel");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("parallel");
    for (int i = 0; i < 7; ++i)
    {
        const std::string name = "t" + std::to_string(i);
        WritePng(folders.source + name, 64, 64, 3, Pattern);
        AppendTexture(f.worker.TextureJobs, name.c_str(), "diffuse", true).AppendSource(name.c_str(), "diffuse");
        if (i == 3)
            AppendTexture(f.worker.TextureJobs, name.c_str(), "specular", true).AppendSource(name.c_str(), "specular");
    }
    WritePng(folders.source + "t7", 64, 64, 3, Pattern);
    AppendTexture(f.worker.TextureJobs, "t7", "diffuse", true).AppendSource("t7", "diffuse");
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    EXPECT_EQ(f.worker.TextureBytes, 8 * 2730);
    EXPECT_EQ(f.controller.GetTextureBytes(), 8u * 2730u);
    EXPECT_EQ(f.controller.GetProgress(), 1.0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ReadQtx(folders.target + "t" + std::to_string(i) + ".qtx").width, 64) << i;
}
// An output is written under a hidden name in its own folder, with an ending no reader takes: a
// leftover of an interrupted write, whole texture though it is, never stands for the target file.
TEST(ConvertTextureImage, TemporaryOutputIsHiddenAndNeverTheTargetFile)
{
    worker_fixture f("temporary_hidden");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("temporary_hidden");
    WritePng(folders.source + "wing", 32, 32, 3, Pattern);
    SetFileAge(folders.source + "wing.png", 100);
    AppendTexture(f.worker.TextureJobs, "wing", "diffuse", true).AppendSource("wing", "diffuse");
    const std::string target = folders.target + "wing.qtx";
    const std::string temporary = Narrow(zvsysfile::TemporaryPathFor(zvstring(target.c_str())));
    ASSERT_EQ(temporary.rfind(folders.target, 0), 0u) << temporary;
    const std::string name = temporary.substr(folders.target.size());
    EXPECT_EQ(name.rfind(".wing.qtx.part-", 0), 0u) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;

    // A whole texture left under that name by a write that never got renamed.
    f.worker.ConvertTexture(f.worker.TextureJobs[0], folders.paths);
    fs::rename(target, temporary);
    zvtest::log_capture log("temporary_hidden");
    f.worker.ConvertTextures(zvstring("plane"), folders.paths);
    EXPECT_EQ(log.Count("wing needs update"), 1) << log.Text();
    EXPECT_EQ(ReadQtx(target).width, 32);
    const zvslist<zvstring> textures = zvsysfile::ListFiles(zvstring(folders.target.c_str()), zvstring("*.qtx"), true, true);
    ASSERT_EQ(textures.count, 1);
    EXPECT_EQ(Narrow(textures[0]), "wing.qtx");
}

// A texture whose bytes all fit the stream's buffer but not under the file-size limit fails at the
// flush, after every write went through: the failure is reported and ends the run, the old texture
// keeps its bytes and no temporary file stays. In a child process, whose limit reaches no other test.
TEST(ConvertTextureImage, FailedFlushKeepsTheOldTexture)
{
    worker_fixture f("flush_fails");
    ASSERT_TRUE(f.worker.SelectDesktop());
    const aircraft_folders folders("flush_fails");
    WritePng(folders.source + "wing", 64, 64, 3, Pattern);
    AppendTexture(f.worker.TextureJobs, "wing", "diffuse", true).AppendSource("wing", "diffuse");
    const std::string target = folders.target + "wing.qtx";
    const std::string earlier = "the texture of an earlier run";
    zvtest::WriteFile(target, earlier);
    SetFileAge(target, 100);
    SetFileAge(folders.source + "wing.png", 50);

    const zvtest_child_result result = zvtest_run_in_child(
        [&] {
            // The child has no pool workers: its jobs run on its one thread.
            setenv("ZV_THREAD_LIMIT", "1", 1);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 10;
            f.worker.ConvertTexture(f.worker.TextureJobs[0], folders.paths);
            const std::string error = Narrow(f.controller.GetErrorText());
            if (!f.controller.IsStopped() || error != "cannot write " + target + ": File too large")
                return 11;
            return Narrow(f.controller.GetReport()) == error + "\r\n" ? 0 : 12;
        },
        60);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(zvtest::ReadFile(target), earlier);
    EXPECT_EQ(convert_test::PartFiles(folders.target), std::vector<std::string>());

    // Without the limit the same texture is written, and it is smaller than the stream's buffer: the
    // child's failure came at the flush or the close, not at a write.
    f.worker.ConvertTexture(f.worker.TextureJobs[0], folders.paths);
    const int64 size = zvsysfile::GetFileSize(zvstring(target.c_str()));
    EXPECT_GT(size, 64);
    EXPECT_LT(size, BUFSIZ);
}
}  // namespace
