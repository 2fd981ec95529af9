// The helicopter and airliner samples: the generator writes their folders with the same bytes on
// every run and rewrites nothing that did not change; the converter's own readers take the scene,
// pictures, sounds, descriptions and settings without an error line; the geometry step converts
// them without a remark in the report.
#include "converter/convert_settings.h"
#include "converter/convert_test_support.h"
#include "foundation/zv2file.h"
#include "paint/display_textblock.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_animation.h"
#include "samples/sample_aircraft.h"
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
#include <set>
#include <string>
#include <vector>

// Named, not anonymous: the suite's files share a translation unit.
namespace sample_aircraft_tests
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// The expected layout of one PNG of the sample: a square of the given side with the given channel
// count.
struct picture
{
    const char* file;
    uint32 side;
    uint32 channels;
    bool flat = false;  // one colour by design
};

// The channel count and bits per sample expected in one WAV file's header.
struct wave
{
    const char* file;
    uint32 channels, bits;
};

// The expectations for one sample, held by reference to its definition. The mass and contact
// sphere count are checked against the information file, and the extents against the converter's
// measured dimensions.
struct sample_case
{
    const sample_aircraft::definition& sample;
    std::vector<std::string> geometries;  // in scene order
    std::vector<picture> pictures;
    std::vector<wave> waves;
    float64 mass;
    uint32 contact_spheres;
    float32 x, y, z;  // extents of the converted geometry
};

// Built once on first use. The definitions are held by reference, so Helicopter() and Airliner()
// must return objects that outlive the table.
const std::vector<sample_case>& Cases()
{
    static const std::vector<sample_case> cases = {
        {sample_aircraft::Helicopter(),
         {"Fuselage", "TailBoom", "SkidLeft", "SkidRight", "MainRotorHub", "MainRotorBlades", "TailRotor", "Windows"},
         {{"body.png", 512, 3}, {"glass.png", 512, 4}, {"rotor.png", 512, 4}},
         {{"rotor.wav", 1, 16}},
         1100,
         4,
         11.9f,   // tail rotor's rim to the blade tip ahead
         2.28f,   // skid to skid
         2.8f},   // ground to the top of the rotor hub
        {sample_aircraft::Airliner(),
         {"Fuselage", "WingLeft", "WingRight", "Stabilizer", "Elevator", "Fin", "Rudder", "AileronLeft", "AileronRight",
          "FlapLeft", "FlapRight", "NacelleLeft", "NacelleRight", "Windscreen", "Panel", "ScreenPfd", "ScreenNd",
          "ScreenEwd", "ScreenSd", "ScreenStandby", "ScreenMcdu", "NoseLeg", "MainLegLeft", "MainLegRight",
          "NoseWheel", "MainWheelLeft", "MainWheelRight"},
         {{"body.png", 1024, 3}, {"wing.png", 512, 3}, {"glass.png", 512, 4}, {"engine.png", 512, 3},
          {"panel.png", 256, 3}, {"matte.png", 256, 3, true}, {"pfd.png", 512, 3}, {"nd.png", 512, 3}, {"ewd.png", 512, 3}, {"sd.png", 512, 3},
          {"standby.png", 256, 3},
          {"mcdu.png", 256, 3}},
         {{"engine.wav", 1, 16}, {"chime.wav", 1, 16}},
         60000,
         3,
         38.0f,   // nose to rudder
         34.0f,   // span
         10.2f},  // ground to the fin's tip
    };
    return cases;
}

// Generates one sample into a fresh folder of the test's own; the folder's path ends in '/'.
std::string Generate(const sample_aircraft::definition& sample, const std::string& name)
{
    // The folder is relative to the working directory. Clearing it first keeps files from an
    // earlier run out of the snapshots.
    const std::string folder = name + "/";
    fs::remove_all(folder);
    EXPECT_EQ(sample_aircraft::Write(sample, ZV_SAMPLE_TEXT_DIR, folder), 0);
    return folder;
}

using sample_test::Little;
using sample_test::Snapshot;

zvstring Z(const std::string& text) { return zvtest::FromUtf8(text); }

// Every listed file, the same bytes on a second run, and no file rewritten by it.
TEST(SampleAircraft, GeneratorWritesTheSameBytesAndRewritesNothing)
{
    // Each sample is generated once, then checked for exactly its listed files, then written again
    // over old timestamps to show that unchanged files keep their bytes and times.
    for (const sample_case& c : Cases())
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string folder = Generate(c.sample, "aircraft_twice_" + name);
        const std::map<std::string, std::string> first = Snapshot(folder);
        std::vector<std::string> listed;
        for (const char* file : c.sample.files)
        {
            listed.push_back(name + "/" + file);
            ASSERT_EQ(first.count(listed.back()), 1u) << file;
            EXPECT_FALSE(first.at(listed.back()).empty()) << file;
        }
        // Nothing else beside the listed files and the settings.
        listed.push_back("config.zvc");
        std::vector<std::string> written;
        for (const auto& [file, bytes] : first)
            written.push_back(file);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(written, listed);

        // Every listed file and the settings are set back one hour from the scene file's time, so
        // any rewrite by the second write would move a time forward.
        const auto old_time = fs::last_write_time(folder + name + "/" + name + ".qgi") - std::chrono::hours(1);
        for (const char* file : c.sample.files)
            fs::last_write_time(folder + name + "/" + file, old_time);
        fs::last_write_time(folder + "config.zvc", old_time);
        ASSERT_EQ(sample_aircraft::Write(c.sample, ZV_SAMPLE_TEXT_DIR, folder), 0);
        EXPECT_TRUE(Snapshot(folder) == first);
        for (const char* file : c.sample.files)
            EXPECT_EQ(fs::last_write_time(folder + name + "/" + file), old_time) << file << " was rewritten";
        EXPECT_EQ(fs::last_write_time(folder + "config.zvc"), old_time) << "config.zvc was rewritten";
        // The second write leaves no "<name>.new" beside the sample's folder.
        EXPECT_FALSE(fs::exists(folder + name + ".new"));
    }
}

// The samples written together hold the same bytes as each written alone.
TEST(SampleAircraft, AllSamplesTogetherAsEachAlone)
{
    fs::remove_all("aircraft_all");
    ASSERT_EQ(sample_aircraft::WriteAll(ZV_SAMPLE_TEXT_DIR, "aircraft_all"), 0);
    const std::map<std::string, std::string> all = Snapshot("aircraft_all/");
    for (const sample_aircraft::definition* sample : sample_aircraft::All())
    {
        const std::string name = sample->name;
        for (const auto& [file, bytes] : Snapshot(Generate(*sample, "aircraft_alone_" + name)))
        {
            // config.zvc is not compared. Every other file written alone must also exist in the
            // combined folder with the same bytes.
            if (file == "config.zvc")
                continue;
            ASSERT_EQ(all.count(file), 1u) << file;
            EXPECT_TRUE(all.at(file) == bytes) << file;
        }
    }
}

TEST(SampleAircraft, SceneReadsWithItsGeometriesOnTheGround)
{
    for (const sample_case& c : Cases())
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string folder = Generate(c.sample, "aircraft_scene_" + name) + name + "/";
        zvtest::log_capture capture("aircraft_scene_" + name);
        // The scene is read through the converter's own import reader, and any ERROR line it logs
        // fails the test at 796.
        zvxglscene_impexp source = zvxglscene_impexp::LoadFromFile(Z(folder + name + ".qgi"));
        std::vector<std::string> names;
        for (zvxglgeometry_impexp& geometry : source.geometry_list)
        {
            names.push_back(Narrow(geometry.name));
            for (const zvxglpatch_impexp& patch : geometry.patch_list)
            {
                EXPECT_NE(patch.material, nullptr) << names.back();
                EXPECT_GT(patch.num_faces, 0u) << names.back();
                // Patches are triangle lists, so the index count is three per face: 12 faces need
                // 36 indices.
                EXPECT_EQ(patch.num_faces * 3, uint32(patch.index_list.count)) << names.back();
            }
        }
        EXPECT_EQ(names, c.geometries);
        // Every material's textures are pictures of the folder.
        for (zvxglmaterial_impexp* material : source.material_list)
            for (const zv_zvtexture_index_pair_impexp& slot : material->texture_list)
            {
                const std::string texture = Narrow(slot.name);
                // Texture slots are named without an extension. "body", for example, must match
                // the picture "body.png".
                EXPECT_TRUE(std::any_of(c.pictures.begin(), c.pictures.end(),
                                        [&](const picture& p) { return texture + ".png" == p.file; }))
                    << texture;
            }
        zvxglscene scene;
        source.ConvertToScene(scene);
        EXPECT_EQ(scene.geometry_list.count, int64(c.geometries.size()));
        // A lowest z of 0 within 1e-6 means the converted scene stands on the ground plane.
        EXPECT_NEAR(scene.GetBoundingBox().minimum.z, 0.0, 1e-6);
        EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
    }
}

TEST(SampleAircraft, PicturesAndSoundsHaveTheirLayouts)
{
    for (const sample_case& c : Cases())
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string folder = Generate(c.sample, "aircraft_pictures_" + name) + name + "/";
        zvtest::log_capture capture("aircraft_pictures_" + name);
        for (const picture& p : c.pictures)
        {
            zvimage image;
            // LoadPng returns 1 when the picture was read.
            ASSERT_EQ(image.LoadPng(Z(folder + p.file), true, false), 1) << p.file;
            EXPECT_EQ(image.width, p.side) << p.file;
            EXPECT_EQ(image.height, p.side) << p.file;
            EXPECT_EQ(image.channels, p.channels) << p.file;
            // Drawn pictures, not flat fills: many distinct colours; a flat one has one.
            std::vector<uint32> colours;
            // Every 97th pixel is sampled: the step is channels * 97 bytes, and i + channels <=
            // count keeps the last sample inside the buffer. Only the first three bytes are
            // packed, so alpha does not count.
            for (uint64 i = 0; i + p.channels <= uint64(image.pixels.count); i += uint64(p.channels) * 97)
                colours.push_back(uint32(image.pixels[int64(i)]) | uint32(image.pixels[int64(i + 1)]) << 8 |
                                  uint32(image.pixels[int64(i + 2)]) << 16);
            std::sort(colours.begin(), colours.end());
            const int64 distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
            if (p.flat)
                EXPECT_EQ(distinct, 1) << p.file;
            else
                EXPECT_GT(distinct, 3) << p.file;
        }
        EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
        for (const wave& w : c.waves)
        {
            const std::string bytes = zvtest::ReadFile(folder + w.file);
            // The header must be the 44-byte canonical one. Channels are at offset 22, bits per
            // sample at 34, and the data size at 40 must equal the rest of the file, so nothing
            // follows the samples.
            ASSERT_GT(bytes.size(), 44u) << w.file;
            EXPECT_EQ(bytes.substr(0, 4), "RIFF") << w.file;
            EXPECT_EQ(Little(bytes, 22, 2), w.channels) << w.file;
            EXPECT_EQ(Little(bytes, 34, 2), w.bits) << w.file;
            EXPECT_EQ(Little(bytes, 40, 4), bytes.size() - 44) << w.file;
            // Some byte after the header must differ from the byte at offset 60, so the samples
            // are not one constant value.
            EXPECT_NE(bytes.find_first_not_of(bytes[60], 44), std::string::npos) << w.file << " is silent";
        }
    }
}

// The descriptions link every name against the scene and name each geometry once; the information
// file stands the aircraft on the ground; model.zvc names both targets.
TEST(SampleAircraft, DescriptionsAndSettingsLoadWithEveryLinkResolved)
{
    for (const sample_case& c : Cases())
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string folder = Generate(c.sample, "aircraft_description_" + name) + name + "/";
        zvtest::log_capture capture("aircraft_description_" + name);

        // The names referenced by the description, sorted, must equal the sorted scene geometries.
        // A name listed twice would make the lists differ in length.
        zvmodelmanager names;
        names.CollectGeometryNames(Z(folder + name + ".zvd"));
        zvslist<zvstring> referenced;
        names.GetGeometryNames(referenced);
        std::vector<std::string> listed;
        for (const zvstring& geometry : referenced)
            listed.push_back(Narrow(geometry));
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> expected = c.geometries;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);

        // The converted scene is appended before the link context is prepared, so the
        // description's geometry names can resolve against it.
        zvmodelmanager model;
        {
            zvxglscene scene;
            zvxglscene_impexp::LoadFromFile(Z(folder + name + ".qgi")).ConvertToScene(scene);
            model.model_scene.Append(scene);
        }
        zvmodel_name_maps maps;
        zvlink_context context;
        model.PrepareLinkContext(maps, context);
        ASSERT_TRUE(model.LoadDescription(Z(folder + name + ".zvd"), context));
        EXPECT_GT(model.DynamicObjects.count, 0);
        EXPECT_GT(model.GraphicObjects.count, 0);
        // Every geometry of every graphic object resolved to a real scene geometry.
        for (graphics* object : model.GraphicObjects)
            for (const zvxglgeometry* geometry : object->GeometryList)
                EXPECT_NE(geometry, nullptr) << Narrow(object->Name);
        // The airliner's MCDU screen: a text block reading the unit's 28 published rows, drawn into the
        // texture its animation replaces.
        int text_blocks = 0;
        std::set<std::string> animated;
        for (graphics* object : model.GraphicObjects)
            if (auto* block = dynamic_cast<display_textblock*>(object))
            {
                ++text_blocks;
                // The first 14 text inputs and 14 style inputs of the text block must each be
                // connected.
                for (int32 i = 0; i < 14; ++i)
                {
                    EXPECT_FALSE(block->InputTextLine[i].IsUnconnected()) << i;
                    EXPECT_FALSE(block->InputStyleLine[i].IsUnconnected()) << i;
                }
                EXPECT_EQ(block->Styles.count, 13);
            }
            else if (auto* animation = dynamic_cast<zvgraphics_animation*>(object))
            {
                animated.insert(Narrow(animation->TextureName));
                EXPECT_EQ(animation->RenderList.count, 1);
            }
        // Only the airliner has a text block, and it has exactly one.
        EXPECT_EQ(text_blocks, name == "airliner" ? 1 : 0);
        // The airliner's panel: the MCDU and the five A320 screens, each a texture of its own.
        const std::set<std::string> panel = {"mcdu", "pfd", "standby", "ewd", "sd", "nd"};
        EXPECT_EQ(animated, name == "airliner" ? panel : std::set<std::string>());

        // One byte buffer serves as scratch for all three loads below.
        zvslist<uint8> bytes;
        EXPECT_TRUE(
            zv2file::LoadTextFile(bytes, Z(folder + name + "_clean.zvd"), {zvmodelmanager::StaticTypeInfo(), &model}));

        modelinformation information;
        ASSERT_TRUE(zv2file::LoadFile(bytes, Z(folder + name + ".zvc"),
                                      {modelinformation::StaticTypeInfo(), &information}, zvstring()));
        EXPECT_EQ(information.Mass, c.mass);
        ASSERT_EQ(information.ContactSpheres.count, int64(c.contact_spheres));
        // A contact sphere whose z equals its radius w touches z = 0 from above; z = 0.4 with w =
        // 0.4, for example.
        for (const zvvector4d& sphere : information.ContactSpheres)
            EXPECT_NEAR(sphere.z - sphere.w, 0.0, 1e-9) << "a contact off the ground";
        EXPECT_GT(information.CruiseSpeed, information.ApproachSpeed);
        EXPECT_GT(information.MaximumSpeed, information.ApproachSpeed);

        convert_model_settings settings;
        ASSERT_TRUE(zv2file::LoadFile(bytes, Z(folder + "model.zvc"),
                                      {convert_model_settings::StaticTypeInfo(), &settings}, zvstring()));
        // The settings name exactly two targets, Desktop first and Mobile second.
        ASSERT_EQ(settings.Targets.count, 2);
        EXPECT_EQ(Narrow(settings.Targets[0].Target), "Desktop");
        EXPECT_EQ(Narrow(settings.Targets[1].Target), "Mobile");
        EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
    }
}

TEST(SampleAircraft, ConverterBuildsEachModelWithoutRemarks)
{
    for (const sample_case& c : Cases())
    {
        const std::string name = c.sample.name;
        SCOPED_TRACE(name);
        const std::string sample = Generate(c.sample, "aircraft_convert_" + name) + name + "/";
        convert_test::worker_fixture f("aircraft_convert_" + name);
        convert_test::aircraft_folders folders("aircraft_convert_" + name);
        // Only the sample's top-level files are copied to the source folder. Subfolders such as
        // repaints are left out.
        for (const fs::directory_entry& entry : fs::directory_iterator(sample))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), folders.source + entry.path().filename().string());
        // The worker reads the description copy in the target folder.
        fs::copy_file(sample + name + ".zvd", folders.target + name + ".zvd");
        // The target is selected before ConvertGeometries, which runs only the geometry step.
        f.worker.SelectDesktop();
        zvtest::log_capture capture("aircraft_convert_" + name);
        f.worker.ConvertGeometries(Z(name), folders.paths);
        EXPECT_EQ(Narrow(f.controller.GetErrorText()), "");
        // No ugly, missing, shared or unreferenced geometry.
        EXPECT_EQ(Narrow(f.controller.GetReport()), "");
        EXPECT_EQ(f.controller.GetGeometryCount(), uint32(c.geometries.size()));
        float32 x = 0, y = 0, z = 0;
        f.controller.GetDimensions(x, y, z);
        // Each measured extent must match the expected one to within 1e-4.
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
        EXPECT_NEAR(z, c.z, 1e-4);
        // The step must leave a non-empty .zvb file in the target folder.
        EXPECT_GT(zvsysfile::GetFileSize(Z(folders.target + name + ".zvb")), 0);
        EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
    }
}
}  // namespace sample_aircraft_tests
