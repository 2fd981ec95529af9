// The sample aircraft: every run writes the same bytes, and the converter's own readers take the
// scene, the pictures, the description files and the settings without an error line.
#include "converter/convert_settings.h"
#include "converter/convert_test_support.h"
#include "foundation/zv2file.h"
#include "graphics/graphics_input.h"
#include "graphics/graphics_pointlight.h"
#include "paint/zvgraphics_animation.h"
#include "paint/zvgraphics_animation_kinds.h"
#include "paint/graphics.h"
#include "samples/sample_trainer.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsysfile.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "tests/samples/sample_test_helpers.h"
#include "tests/zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using zvtest::Narrow;

const std::vector<std::string> kGeometries = {"Fuselage", "WingLeft",  "WingRight", "Tail",      "Rudder",    "Canopy",
                                              "Panel",    "Propeller", "YawString", "WheelNose", "WheelLeft", "WheelRight"};

// Generates into a fresh folder of the test's own; the folder's path ends in '/'.
std::string Generate(const std::string& name)
{
    const std::string folder = name + "/";
    fs::remove_all(folder);
    EXPECT_EQ(sample_trainer::Write(ZV_SAMPLE_TEXT_DIR, folder), 0);
    return folder;
}

using sample_test::Little;
using sample_test::Snapshot;

zvstring Z(const std::string& text) { return zvtest::FromUtf8(text); }
}  // namespace

TEST(SampleTrainer, WritesEveryListedFileWithTheSameBytesEachRun)
{
    const std::string folder = Generate("sample_twice");
    const std::map<std::string, std::string> first = Snapshot(folder);
    for (int i = 0; i < sample_trainer::kFileCount; ++i)
    {
        const auto found = first.find(std::string("trainer/") + sample_trainer::kFiles[i]);
        ASSERT_NE(found, first.end()) << sample_trainer::kFiles[i];
        EXPECT_FALSE(found->second.empty()) << sample_trainer::kFiles[i];
    }
    EXPECT_EQ(first.count("config.zvc"), 1u);
    for (const char* target : {"user", "mobile", "ios", "android"})
        EXPECT_TRUE(fs::is_directory(folder + target + "/aircraft")) << target;

    Generate("sample_twice");
    const std::map<std::string, std::string> second = Snapshot(folder);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first)
    {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        EXPECT_TRUE(other->second == bytes) << name << " differs between runs";
    }
}

// A run over an earlier sample touches only what differs, so converted targets stay current.
TEST(SampleTrainer, RunOverAnEarlierSampleRewritesOnlyChangedFiles)
{
    const std::string folder = Generate("sample_again");
    const std::string trainer = folder + "trainer/";
    const auto old_time = fs::last_write_time(trainer + "body.png") - std::chrono::hours(1);
    for (const char* name : {"body.png", "trainer.qgi", "Red/repaint.zvr", "wheel.png"})
        fs::last_write_time(trainer + name, old_time);
    // A changed file, and files of the converter's own beside the sample's.
    zvtest::WriteFile(trainer + "wheel.png", "changed");
    fs::last_write_time(trainer + "wheel.png", old_time);
    zvtest::WriteFile(trainer + "report.txt", "trainer\r\n");
    zvtest::WriteFile(trainer + "Red/preview_trainer.tif", "kept");
    const std::string config = zvtest::ReadFile(folder + "config.zvc");
    zvtest::WriteFile(folder + "config.zvc", "changed");

    ASSERT_EQ(sample_trainer::Write(ZV_SAMPLE_TEXT_DIR, folder), 0);
    for (const char* name : {"body.png", "trainer.qgi", "Red/repaint.zvr"})
        EXPECT_EQ(fs::last_write_time(trainer + name), old_time) << name;
    EXPECT_NE(fs::last_write_time(trainer + "wheel.png"), old_time);
    EXPECT_EQ(zvtest::ReadFile(trainer + "wheel.png"), Snapshot(Generate("sample_fresh"))["trainer/wheel.png"]);
    EXPECT_EQ(zvtest::ReadFile(trainer + "report.txt"), "trainer\r\n");
    EXPECT_EQ(zvtest::ReadFile(trainer + "Red/preview_trainer.tif"), "kept");
    EXPECT_EQ(zvtest::ReadFile(folder + "config.zvc"), config);
    EXPECT_FALSE(fs::exists(folder + "trainer.new"));
    EXPECT_FALSE(fs::exists(folder + ".config.zvc.new"));
}

TEST(SampleTrainer, FailsCleanlyWithoutTheDescriptionTexts)
{
    fs::remove_all("sample_no_texts");
    EXPECT_EQ(sample_trainer::Write("sample_no_texts_source", "sample_no_texts"), 1);
    EXPECT_FALSE(fs::exists("sample_no_texts/trainer/trainer.zvd"));
}

TEST(SampleTrainer, SceneReadsIntoTheSceneModelWithoutErrors)
{
    const std::string folder = Generate("sample_scene") + "trainer/";
    zvtest::log_capture capture("sample_scene");
    zvxglscene_impexp source = zvxglscene_impexp::LoadFromFile(Z(folder + "trainer.qgi"));

    std::vector<std::string> names;
    bool marked = false;
    for (zvxglgeometry_impexp& geometry : source.geometry_list)
    {
        names.push_back(Narrow(geometry.name));
        for (const zvxglpatch_impexp& patch : geometry.patch_list)
        {
            EXPECT_NE(patch.material, nullptr) << names.back();
            EXPECT_EQ(patch.num_faces * 3, uint32(patch.index_list.count)) << names.back();
            for (const uint32 mark : patch.face_attrib_list)
                marked = marked || (mark != 0 && names.back() == "Fuselage");
        }
    }
    EXPECT_EQ(names, kGeometries);
    EXPECT_TRUE(marked);

    // Material name, shader hint, then each slot as channel=texture.
    std::vector<std::string> materials;
    for (zvxglmaterial_impexp* material : source.material_list)
    {
        std::string text = Narrow(material->name) + "|" + Narrow(material->shader_hint);
        for (const zv_zvtexture_index_pair_impexp& slot : material->texture_list)
            text += "|" + Narrow(slot.channel) + "=" + Narrow(slot.name);
        materials.push_back(text);
    }
    EXPECT_EQ(materials, (std::vector<std::string>{
                             "body||diffuse=body|ambient=body_ambient|normal=body_bump|specular=body_specular",
                             "wing||diffuse=wing|ambient=body_ambient", "prop||diffuse=prop", "wheel||diffuse=wheel",
                             "glass|glass exterior|diffuse=glass", "panel||diffuse=panel"}));

    zvxglscene scene;
    source.ConvertToScene(scene);
    EXPECT_EQ(scene.geometry_list.count, int64(kGeometries.size()));
    EXPECT_EQ(scene.material_list.count, 6);
    // Wheels stand on the ground.
    const zvxglbox box = scene.GetBoundingBox();
    EXPECT_NEAR(box.minimum.z, 0.0, 1e-6);
    EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
}

TEST(SampleTrainer, PicturesAndSoundsHaveTheirLayouts)
{
    const std::string folder = Generate("sample_pictures") + "trainer/";
    struct picture_case
    {
        const char* file;
        uint32 side;
        uint32 channels;
    } cases[] = {{"body.png", 1024, 3},         {"body_ambient.png", 1024, 4}, {"body_bump.png", 1024, 4},
                 {"body_specular.png", 1024, 4}, {"body_illumination.png", 512, 3}, {"Red/body.png", 1024, 3},
                 {"wing.bmp", 1024, 3},          {"glass.png", 256, 3},         {"glass_alpha.bmp", 256, 3},
                 {"prop.tif", 512, 4},           {"wheel.png", 1024, 3},        {"panel.png", 256, 3},
                 {"background.bmp", 2048, 3}};
    zvtest::log_capture capture("sample_pictures");
    for (const picture_case& c : cases)
    {
        const std::string path = folder + c.file;
        const std::string extension = path.substr(path.size() - 3);
        zvimage image;
        const int32 loaded = extension == "png"   ? image.LoadPng(Z(path), true, false)
                             : extension == "bmp" ? image.LoadBmp(Z(path), true, false)
                                                  : image.LoadTif(Z(path), true, false);
        ASSERT_EQ(loaded, 1) << c.file;
        EXPECT_EQ(image.width, c.side) << c.file;
        EXPECT_EQ(image.height, c.side) << c.file;
        EXPECT_EQ(image.channels, c.channels) << c.file;
        // Drawn pictures, not flat fills: many distinct colours.
        std::vector<uint32> colours;
        for (uint64 i = 0; i + c.channels <= uint64(image.pixels.count); i += uint64(c.channels) * 97)
            colours.push_back(uint32(image.pixels[int64(i)]) | uint32(image.pixels[int64(i + 1)]) << 8 |
                              uint32(image.pixels[int64(i + 2)]) << 16);
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 3) << c.file;
    }
    EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();

    // Channels, bits per sample and sample rate from the wave headers.
    const struct
    {
        const char* file;
        uint32 channels, bits;
    } waves[] = {{"engine.wav", 1, 16},     {"Wind.WAV", 2, 8},       {"engine_mid.wav", 1, 16},
                 {"engine_high.wav", 1, 16}, {"stall_horn.wav", 1, 16}, {"click.wav", 1, 16},
                 {"ident.wav", 1, 16}};
    for (const auto& w : waves)
    {
        const std::string bytes = zvtest::ReadFile(folder + w.file);
        ASSERT_GT(bytes.size(), 44u) << w.file;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << w.file;
        EXPECT_EQ(Little(bytes, 22, 2), w.channels) << w.file;
        EXPECT_EQ(Little(bytes, 34, 2), w.bits) << w.file;
        EXPECT_EQ(Little(bytes, 40, 4), bytes.size() - 44) << w.file;
        EXPECT_NE(bytes.find_first_not_of(bytes[60], 44), std::string::npos) << w.file << " is silent";
    }
}

TEST(SampleTrainer, DescriptionFilesLoadWithEveryLinkResolved)
{
    const std::string folder = Generate("sample_description") + "trainer/";
    zvtest::log_capture capture("sample_description");

    zvmodelmanager names;
    names.CollectGeometryNames(Z(folder + "trainer.zvd"));
    zvslist<zvstring> referenced;
    names.GetGeometryNames(referenced);
    std::vector<std::string> listed;
    for (const zvstring& name : referenced)
        listed.push_back(Narrow(name));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = kGeometries;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // The description names geometries of the converted scene.
    zvmodelmanager model;
    {
        zvxglscene scene;
        zvxglscene_impexp::LoadFromFile(Z(folder + "trainer.qgi")).ConvertToScene(scene);
        model.model_scene.Append(scene);
    }
    zvmodel_name_maps maps;
    zvlink_context context;
    model.PrepareLinkContext(maps, context);
    ASSERT_TRUE(model.LoadDescription(Z(folder + "trainer.zvd"), context));
    std::vector<std::string> types;
    for (graphics* object : model.GraphicObjects)
    {
        types.push_back(object->GetTypeInfo()->name.text);
        if (auto* light = dynamic_cast<graphics_pointlight*>(object))
        {
            EXPECT_FALSE(light->InputModulation.IsUnconnected()) << "the light follows the flasher";
        }
        if (auto* text = dynamic_cast<texture_animation_text*>(object))
        {
            EXPECT_FALSE(text->Input.IsUnconnected()) << "the panel shows the caption";
        }
        if (auto* caption = dynamic_cast<graphics_input_text*>(object))
        {
            EXPECT_EQ(caption->InputID, model.GetMessageId(Z("PanelText.Output")))
                << "the caption reads the text block";
        }
        if (auto* animation = dynamic_cast<zvgraphics_animation*>(object))
        {
            EXPECT_EQ(Narrow(animation->TextureName), "panel");
            EXPECT_EQ(animation->RenderList.count, 1);
        }
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"graphics_flasher", "graphics_input_text", "graphics_pointlight",
                                               "graphics_wheel", "graphics_wheel", "graphics_wheel",
                                               "graphics_yawstring", "hingedbodygraphics", "propellergraphics",
                                               "rigidbodygraphics", "texture_animation", "texture_animation_text"}));
    // The airframe, the telemetry, the pilot's and the chase camera, the free connection, the panel's
    // text blocks, the throttle's lever, limiter and output,
    // the cockpit's twenty input, event and value elements, the engine and three drivetrain blocks, the
    // cylinder head with its cooler and cooling air, the electrical network's seventeen elements and
    // two outputs, the propeller with its section, sixteen instruments and the attitude
    // sender, the wings, tail and fin with the wings' and the tail's sections, the fuel system's thirteen elements with
    // its nine function blocks and two outputs, the engine speed and angle of attack that the sounds
    // follow, the flap handle, the elevator channel's stick, trim, their two message inputs, the force
    // trim and the deflection, the fuselage, three gear drags, the yaw string and the wing tuft, and the
    // ten of the trim wheel, flap lever, starter push, trim rocker, altimeter knob and its setting, radio
    // heads and audio channel, the radios, their course and the transponder knob, and the autopilot
    // with the aileron's stick and message input, the two sign changes of the pitch channel, the trim
    // follow-up and the two aileron deflections, and the clock's logic with its two outputs and its
    // count-down edge, the flap indication and its output, the warning horn with its three outputs and
    // the elevator-derivative test element, the three wheels with the parking brake, and the two
    // magneto switches of the magneto selector, and the eight contact shapes of the cabin, canopy, tail
    // cone, wings, stabiliser, fin and propeller disc; the propeller turns with the crankshaft.
    EXPECT_EQ(model.DynamicObjects.count, 169);

    zvslist<uint8> bytes;
    EXPECT_TRUE(
        zv2file::LoadTextFile(bytes, Z(folder + "trainer_clean.zvd"), {zvmodelmanager::StaticTypeInfo(), &model}));

    modelinformation information;
    ASSERT_TRUE(zv2file::LoadFile(bytes, Z(folder + "trainer.zvc"), {modelinformation::StaticTypeInfo(), &information},
                                  zvstring()));
    ASSERT_EQ(information.ContactSpheres.count, 3);
    for (const zvvector4d& sphere : information.ContactSpheres)
        EXPECT_NEAR(sphere.z - sphere.w, 0.0, 1e-9) << "a wheel off the ground";
    EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
}

TEST(SampleTrainer, SettingsNameTargetsRepaintsAndOutputRoots)
{
    const std::string root = Generate("sample_settings");
    zvtest::log_capture capture("sample_settings");
    zvslist<uint8> bytes;
    convert_model_settings model;
    ASSERT_TRUE(zv2file::LoadFile(bytes, Z(root + "trainer/model.zvc"),
                                  {convert_model_settings::StaticTypeInfo(), &model}, zvstring()));
    ASSERT_EQ(model.Targets.count, 2);
    const char* const targets[] = {"Desktop", "Mobile"};
    for (int i = 0; i < 2; ++i)
    {
        const convert_target_settings& target = model.Targets[i];
        EXPECT_EQ(Narrow(target.Target), targets[i]);
        ASSERT_EQ(target.Repaints.count, 1);
        EXPECT_EQ(Narrow(target.Repaints[0]), "Red");
        ASSERT_EQ(target.FileOptions.count, 2);
        EXPECT_EQ(Narrow(target.FileOptions[0].Files[0]), "wheel");
        EXPECT_EQ(target.FileOptions[0].MaxTextureSize, 256);
        EXPECT_FALSE(target.FileOptions[0].ClampToEdge);
        EXPECT_EQ(Narrow(target.FileOptions[1].Files[0]), "panel");
        EXPECT_TRUE(target.FileOptions[1].ClampToEdge);
    }

    convert_aircraft_settings config;
    ASSERT_TRUE(zv2file::LoadFile(bytes, Z(root + "config.zvc"), {convert_aircraft_settings::StaticTypeInfo(), &config},
                                  zvstring()));
    EXPECT_EQ(Narrow(config.DesktopFolder), Narrow(config.UserFolder));
    for (const zvstring* folder : {&config.UserFolder, &config.MobileFolder, &config.IOSFolder, &config.AndroidFolder})
    {
        const std::string path = Narrow(*folder);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/');
        EXPECT_TRUE(fs::is_directory(path + "aircraft")) << path;
    }
    EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
}

TEST(SampleTrainer, ConverterBuildsTheModelWithoutComplaints)
{
    const std::string sample = Generate("sample_convert") + "trainer/";
    convert_test::worker_fixture f("sample_convert");
    convert_test::aircraft_folders folders("sample_convert");
    for (const fs::directory_entry& entry : fs::directory_iterator(sample))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), folders.source + entry.path().filename().string());
    // The worker reads the description copy in the target folder.
    fs::copy_file(sample + "trainer.zvd", folders.target + "trainer.zvd");
    f.worker.SelectDesktop();
    zvtest::log_capture capture("sample_convert");
    f.worker.ConvertGeometries(zvstring("trainer"), folders.paths);
    EXPECT_EQ(Narrow(f.controller.GetErrorText()), "");
    // No ugly, missing, doubly referenced or unreferenced geometry.
    EXPECT_EQ(Narrow(f.controller.GetReport()), "");
    EXPECT_EQ(f.controller.GetGeometryCount(), uint32(kGeometries.size()));
    float32 x = 0, y = 0, z = 0;
    f.controller.GetDimensions(x, y, z);
    EXPECT_NEAR(x, 7.75f, 1e-4);  // rudder trailing edge to spinner tip
    EXPECT_NEAR(y, 10.4f, 1e-4);  // wing tip to wing tip
    EXPECT_NEAR(z, 2.45f, 1e-4);  // ground to rudder top
    EXPECT_GT(zvsysfile::GetFileSize(Z(folders.target + "trainer.zvb")), 0);
    EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
}
