// The texture list: AddTexture's naming of normal maps, the desktop and mobile lists built from
// materials, and the report lines of the missing- and unused-texture checks.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using convert_test::FreshFolder;
using convert_test::WritePng;
using convert_test::worker_fixture;
using zvtest::Narrow;

// "name(channel weight)" for each source, for readable comparisons.
std::vector<std::string> Sources(const convert_texture& texture)
{
    std::vector<std::string> out;
    for (const convert_texture_source& s : texture.Sources)
        out.push_back(Narrow(s.Name) + "(" + Narrow(s.Channel) + " " + std::to_string(s.Weight).substr(0, 3) + ")");
    return out;
}

std::vector<std::string> Jobs(const convert_aircraft& worker)
{
    std::vector<std::string> out;
    for (const convert_texture& t : worker.TextureJobs)
        out.push_back(Narrow(t.Name) + "/" + Narrow(t.Channel));
    return out;
}

std::vector<std::string> ReportLines(const convert_aircraft_controller& controller)
{
    std::vector<std::string> lines;
    const std::string text = Narrow(controller.GetReport());
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct slot
{
    const char* channel;
    const char* name;
    float32 scaling;
};

zvxglmaterial* AddMaterial(zvxglscene& scene, const std::vector<slot>& slots)
{
    zvxglmaterial* material = new zvxglmaterial();
    for (const slot& s : slots)
    {
        zv_zvtexture_index_pair& pair = material->AppendTextureSlot();
        pair.SetChannel(zvstring(s.channel));
        pair.SetName(zvstring(s.name));
        pair.SetUvScaling(s.scaling);
    }
    scene.material_list.Append(material);
    return material;
}

TEST(ConvertTextureList, AddTextureNamesNormalMapsAndAddsEachNameAndChannelOnce)
{
    worker_fixture f("add_texture");
    f.worker.AddTexture(zvstring("wing_bump"), zvstring("normal"));
    f.worker.AddTexture(zvstring("wing_normal"), zvstring("normal"));
    f.worker.AddTexture(zvstring("skin"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("skin"), zvstring("specular"));
    f.worker.AddTexture(zvstring("skin"), zvstring("diffuse"));
    EXPECT_EQ(Jobs(f.worker), (std::vector<std::string>{"wing_normal/normal", "skin/diffuse", "skin/specular"}));
    EXPECT_EQ(Sources(f.worker.TextureJobs[0]), (std::vector<std::string>{"wing_normal(normal 1.0)",
                                                                          "wing_bump(normal 1.0)"}));
    EXPECT_EQ(Sources(f.worker.TextureJobs[2]), (std::vector<std::string>{"skin(specular 1.0)"}));
    const convert_texture& job = f.worker.TextureJobs[1];
    EXPECT_EQ(job.MaxTextureSize, 2048);
    EXPECT_EQ(job.BumpMapScaling, 1.0);
    EXPECT_TRUE(job.Compress);
}

// Desktop: one entry per slot, logged one line per entry.
TEST(ConvertTextureList, DesktopListHasEverySlot)
{
    worker_fixture f("desktop_list");
    ASSERT_TRUE(f.worker.SelectDesktop());
    zvxglscene scene;
    AddMaterial(scene, {{"diffuse", "body", 2.0f}, {"normal", "body_bump", 1.0f}, {"ambient", "lm", 1.0f}});
    zvtest::log_capture capture("desktop_list");
    f.worker.BuildTextureList(scene, {});
    EXPECT_EQ(Jobs(f.worker), (std::vector<std::string>{"body/diffuse", "body_normal/normal", "lm/ambient"}));
    EXPECT_GE(capture.Count("target (normal) body_normal: body_normal(normal) body_bump(normal)\n"), 1)
        << capture.Text();
}

// Mobile: materials sharing an ambient map merge into the colour map of the first one's diffuse
// texture, whose slots then name it with scaling 1.
TEST(ConvertTextureList, MobileMergesMaterialsOfOneAmbientMap)
{
    worker_fixture f("mobile_list");
    ASSERT_TRUE(f.worker.SelectMobile());
    zvxglscene scene;
    zvxglmaterial* first = AddMaterial(scene, {{"ambient", "lm", 1.0f}, {"diffuse", "a", 2.0f}});
    zvxglmaterial* second = AddMaterial(scene, {{"ambient", "lm", 1.0f}, {"diffuse", "b", 1.0f},
                                                {"specular", "b_spec", 1.0f}, {"normal", "b_normal", 1.0f}});
    AddMaterial(scene, {{"ambient", "lm", 1.0f}, {"diffuse", "a", 2.0005f}});  // the same source
    AddMaterial(scene, {{"ambient", "lm", 1.0f}, {"diffuse", "a", 3.0f}});     // another scaling
    AddMaterial(scene, {{"diffuse", "c", 1.0f}, {"illumination", "c_glow", 1.0f}});
    AddMaterial(scene, {{"diffuse", "c", 1.0f}});
    f.worker.BuildTextureList(scene, {});

    EXPECT_EQ(Jobs(f.worker),
              (std::vector<std::string>{"a/diffuse", "c/diffuse", "c_glow/illumination", "c/diffuse"}));
    EXPECT_EQ(Sources(f.worker.TextureJobs[0]),
              (std::vector<std::string>{"lm(ambient 1.0)", "a(diffuse 2.0)", "b(diffuse 1.0)",
                                        "b_spec(specular 1.0)", "a(diffuse 3.0)"}));
    EXPECT_EQ(Sources(f.worker.TextureJobs[1]), (std::vector<std::string>{"c(diffuse 1.0)"}));
    for (zvxglmaterial* material : {first, second})
    {
        zv_zvtexture_index_pair& diffuse = material->GetTextureList()[1];
        EXPECT_EQ(Narrow(diffuse.GetName()), "a");
        EXPECT_EQ(diffuse.GetUvScaling(), 1.0f);
    }
}

TEST(ConvertTextureList, ChecksReportMissingUnusedAndRefusedImages)
{
    worker_fixture f("checks");
    const std::string source = FreshFolder("checks_source");
    const auto grey = [](uint32, uint32, uint32) { return uint8(90); };
    for (const char* image : {"fuselage", "fuselage_alpha", "stray", "wing_normal", "tail_0", "used_1"})
        WritePng(source + image, 8, 8, 3, grey);
    zvtest::WriteFile(source + "x.jpg", "not really a picture");
    zvtest::WriteFile(source + "notes.txt", "other files are not looked at");

    f.worker.AddTexture(zvstring("fuselage"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("wing_bump"), zvstring("normal"));
    f.worker.AddTexture(zvstring("tail"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("used"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("nose"), zvstring("diffuse"));
    const convert_texture_paths paths{zvstring(source.c_str()), zvstring(), zvstring()};
    f.worker.CheckMissingTextures(paths);
    EXPECT_EQ(ReportLines(f.controller), (std::vector<std::string>{"missing texture: nose"}));

    f.controller.ClearReport();
    f.worker.CheckTextureFiles(paths.SourceFolder);
    std::vector<std::string> lines = ReportLines(f.controller);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"texture format jpg not allowed: x.jpg", "texture stray.png not used"}));

    // Without its variant the tail is missing too.
    std::filesystem::remove(source + "tail_0.png");
    f.controller.ClearReport();
    f.worker.CheckMissingTextures(paths);
    EXPECT_EQ(ReportLines(f.controller), (std::vector<std::string>{"missing texture: tail", "missing texture: nose"}));
}

// An image is used when the texture lookup reads it: names of any case, the first of its
// extensions, alpha companions and masks with it; the converter's own previews and templates are
// never reported.
TEST(ConvertTextureList, UnusedImagesAreJudgedAsTheLookupFindsThem)
{
    worker_fixture f("unused");
    const std::string source = FreshFolder("unused_source");
    const auto grey = [](uint32, uint32, uint32) { return uint8(90); };
    for (const char* image : {"body-01", "Glass_Alpha", "wing", "wing_mask", "preview_plane", "repaint_plane",
                              "REPAINT_other", "stray_mask"})
        WritePng(source + image, 8, 8, 3, grey);
    // Both a .tif and a .png of the tail: the lookup reads the .tif, the .png is not used.
    const zvimage tif(8, 8, 3, 8, zvstring("tail"));
    ASSERT_EQ(tif.SaveTif(zvtest::FromUtf8(source + "tail.tif"), 0, true), 1);
    WritePng(source + "tail", 8, 8, 3, grey);
    for (const char* image : {"preview_plane", "repaint_plane", "REPAINT_other"})
    {
        // The converter writes its previews and templates as tif files.
        std::filesystem::rename(source + image + ".png", source + image + ".tif");
    }
    std::filesystem::rename(source + "body-01.png", source + "body-01.PNG");

    f.worker.AddTexture(zvstring("BODY-01"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("glass"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("wing"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("tail"), zvstring("diffuse"));
    f.worker.CheckTextureFiles(zvtest::FromUtf8(source));
    std::vector<std::string> lines = ReportLines(f.controller);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"texture stray_mask.png not used", "texture tail.png not used"}));
}

// A picture named as a texture is used under its own name even when the name looks like another
// texture's companion; the templates' background is used; a material without a texture (an empty
// source name) misses nothing; an empty picture is no missing texture but an unreadable one.
TEST(ConvertTextureList, ChecksTellUsedEmptyAndUnreadablePictures)
{
    worker_fixture f("checks_names");
    const std::string source = FreshFolder("checks_names_source");
    const auto grey = [](uint32, uint32, uint32) { return uint8(90); };
    for (const char* image : {"rgba_alpha", "background", "tail_alpha"})
        WritePng(source + image, 8, 8, 3, grey);
    std::filesystem::rename(source + "background.png", source + "background.bmp");
    zvtest::WriteFile(source + "empty.png", "");

    f.worker.AddTexture(zvstring("rgba_alpha"), zvstring("diffuse"));
    f.worker.AddTexture(zvstring("empty"), zvstring("diffuse"));
    AppendTexture(f.worker.TextureJobs, "", "diffuse", true).AppendSource("", "diffuse");
    const convert_texture_paths paths{zvstring(source.c_str()), zvstring(), zvstring()};
    f.worker.CheckMissingTextures(paths);
    EXPECT_EQ(ReportLines(f.controller), (std::vector<std::string>{"unreadable image: " + source + "empty.png"}));
    EXPECT_EQ(Narrow(f.controller.GetErrorText()), "unreadable image " + source + "empty.png");

    f.controller.ClearReport();
    f.worker.CheckTextureFiles(paths.SourceFolder);
    // The companion of a texture nobody uses is still reported.
    EXPECT_EQ(ReportLines(f.controller), (std::vector<std::string>{"texture tail_alpha.png not used"}));
}
}  // namespace
