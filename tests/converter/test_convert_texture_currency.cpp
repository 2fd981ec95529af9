// Whether a run makes again exactly the textures whose making changed, through whole runs of the
// generated trainer: a base alpha picture that repaints borrow, a repaint Red with its own body and
// glass, a repaint Blue with its own body and alpha. Each case converts, edits the folder, converts
// again, and converts the edited folder afresh: the second run's textures are the fresh ones, and
// only the expected ones were written.
#include "converter/convert_aircraft.h"
#include "converter/convert_settings.h"
#include "samples/sample_support.h"
#include "scene_data/zvimage.h"

#include "convert_test_support.h"
#include "sample_runs.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace texture_currency_tests
{
namespace fs = std::filesystem;
using sample_run_tests::Convert;
using sample_run_tests::run_result;
using sample_run_tests::Textures;
using sample_run_tests::trainer_sample;

// What model.zvc says in a case.
struct model_options
{
    int32 size = 64;
    float64 bump = 1.0;
    bool clamp_panel = false;
    bool operator==(const model_options&) const = default;
};

void WriteModel(const trainer_sample& sample, const model_options& options)
{
    convert_model_settings model;
    model.MaxTextureSize = options.size;
    model.BumpMapScaling = options.bump;
    for (const char* target : {"Desktop", "Mobile"})
    {
        convert_target_settings& entry = model.Targets.AppendNew();
        entry.Target = zvstring(target);
        entry.Repaints.Append(zvstring("Red"));
        entry.Repaints.Append(zvstring("Blue"));
        if (options.clamp_panel)
        {
            convert_texture_settings& panel = entry.FileOptions.AppendNew();
            panel.Files.Append(zvstring("panel"));
            panel.ClampToEdge = true;
        }
    }
    ASSERT_TRUE(sample_support::SaveSettings(sample.source + "model.zvc", model));
}

void WriteGrey(const std::string& path_without_extension, uint32 seed)
{
    convert_test::WritePng(path_without_extension, 64, 64, 1,
                           [seed](uint32 x, uint32 y, uint32) { return uint8((x * seed + y * 3 + seed) & 255); });
}

void WriteColour(const std::string& path_without_extension, uint32 seed)
{
    convert_test::WritePng(path_without_extension, 64, 64, 3, [seed](uint32 x, uint32 y, uint32 c) {
        return uint8((x * 5 + y * seed + c * 70 + seed) & 255);
    });
}

void Replace(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = zvtest::ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    zvtest::WriteFile(path, text);
}

// The shared folder: the trainer with a base body_alpha.png; Red holding its own body.png and
// glass.png (so that it borrows body_alpha.png and glass_alpha.bmp); Blue holding body.png and
// body_alpha.png, with a preview of its own so that no run renders one.
void PrepareFolder(const trainer_sample& sample)
{
    WriteGrey(sample.source + "body_alpha", 7);
    WriteColour(sample.source + "Red/glass", 11);
    fs::create_directories(sample.source + "Blue");
    zvtest::WriteFile(sample.source + "Blue/repaint.zvr", "marker of the blue repaint");
    WriteColour(sample.source + "Blue/body", 13);
    WriteGrey(sample.source + "Blue/body_alpha", 17);
    WriteColour(sample.source + "Blue/preview_trainer", 19);
    convert_test::WriteBackgroundPicture(sample.source + "Blue/", "trainer");
    WriteModel(sample, model_options());
}

// The files of either map whose bytes are not the other's, by name.
std::set<std::string> Differing(const std::map<std::string, std::string>& a,
                                const std::map<std::string, std::string>& b)
{
    std::set<std::string> names;
    for (const auto& [name, bytes] : a)
        if (b.count(name) == 0 || b.at(name) != bytes)
            names.insert(name);
    for (const auto& [name, bytes] : b)
        if (a.count(name) == 0)
            names.insert(name);
    return names;
}

std::map<std::string, fs::file_time_type> WriteTimes(const std::string& folder)
{
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [name, bytes] : Textures(folder))
        times[name] = fs::last_write_time(folder + name);
    return times;
}

// The shared folder, with what a case adds before the first run, converted once.
void PrepareAndConvert(const trainer_sample& sample, char target,
                       const std::function<void(const std::string& source)>& before)
{
    PrepareFolder(sample);
    if (before)
        before(sample.source);
    const run_result first = Convert(sample, target);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.task, "done");
}

// The sample's folder as it is now, copied and converted into empty targets: their textures.
std::map<std::string, std::string> FreshTextures(const trainer_sample& sample, const std::string& name, char target,
                                                 const std::string& which, bool desktop_first = false)
{
    const trainer_sample fresh(name + "_fresh");
    fs::remove_all(fresh.source);
    fs::copy(sample.source, fresh.source, fs::copy_options::recursive);
    if (desktop_first)
    {
        EXPECT_EQ(Convert(fresh, 'd').error, "");
    }
    EXPECT_EQ(Convert(fresh, target).error, "");
    return Textures(fresh.Target(which));
}

// Red's preview picture, named after the aircraft as the base folder's is, renamed "preview" and
// then edited.
void RenamePreviewAndEdit(const std::string& source, model_options&)
{
    fs::rename(source + "Red/preview_trainer.png", source + "Red/preview.png");
    WriteColour(source + "Red/preview", 47);
}

struct currency_case
{
    const char* what;
    char target;  // 'd'esktop or 'm'obile
    // Part of the folder before the first run (may be empty).
    std::function<void(const std::string& source)> before;
    std::function<void(const std::string& source, model_options& model)> edit;
    std::set<std::string> remade;
};

void PrintTo(const currency_case& c, std::ostream* out) { *out << c.what; }

const std::set<std::string> kDesktopLimited = {
    "body.qtx",  "body_ambient.qtx", "body_normal.qtx", "body_specular.qtx", "body_illumination.qtx",
    "wing.qtx",  "glass.qtx",        "prop.qtx",        "wheel.qtx",         "panel.qtx",
    "Red/body.qtx", "Red/glass.qtx", "Blue/body.qtx"};

const currency_case kCases[] = {
    {"nothing changed", 'd', {}, [](const std::string&, model_options&) {}, {}},
    {"the base alpha picture that Red borrows", 'd', {},
     [](const std::string& source, model_options&) { WriteGrey(source + "body_alpha", 23); },
     {"body.qtx", "Red/body.qtx"}},
    {"the base alpha bitmap of glass", 'd', {},
     [](const std::string& source, model_options&) {
         zvimage alpha(256, 256, 3, 8, zvstring("alpha"));
         for (int64 i = 0; i < alpha.pixels.count; ++i)
             alpha.pixels.items[i] = uint8(i / 3 * 29);
         ASSERT_EQ(alpha.SaveBmp(zvtest::FromUtf8(source + "glass_alpha.bmp"), true), 1);
     },
     {"glass.qtx", "Red/glass.qtx"}},
    {"a repaint's alpha picture alone", 'd', {},
     [](const std::string& source, model_options&) { WriteGrey(source + "Red/wing_alpha", 29); },
     {"Red/wing.qtx"}},
    {"base channel pictures beside Red's own picture", 'd', {},
     [](const std::string& source, model_options&) {
         for (const char* part : {"_0", "_1", "_2"})
             WriteGrey(source + "body" + part, 31 + uint32(part[1]));
     },
     {"body.qtx"}},
    {"the bitmap that shadowed an older png deleted", 'd',
     [](const std::string& source) {
         WriteColour(source + "wing", 37);
         convert_test::SetFileAge(source + "wing.png", 1000);
     },
     [](const std::string& source, model_options&) { fs::remove(source + "wing.bmp"); }, {"wing.qtx"}},
    {"the size limit lowered", 'd', {}, [](const std::string&, model_options& model) { model.size = 32; },
     kDesktopLimited},
    {"the bump scaling", 'd', {}, [](const std::string&, model_options& model) { model.bump = 3.0; },
     {"body_normal.qtx"}},
    {"a screen animation moved to another texture", 'd', {},
     [](const std::string& source, model_options&) {
         Replace(source + "trainer.zvd", "<[string8][TextureName][panel]>", "<[string8][TextureName][prop]>");
     },
     {"panel.qtx", "prop.qtx"}},
    {"a description number", 'd', {},
     [](const std::string& source, model_options&) {
         Replace(source + "trainer.zvd", "<[float64][Size][0.06]>", "<[float64][Size][0.07]>");
     },
     {}},
    {"the panel clamped to its edge", 'd', {},
     [](const std::string&, model_options& model) { model.clamp_panel = true; }, {}},
    // The texture step takes the rendered preview first and the preview step the hand-made one: the
    // file one of them made stands.
    {"a hand-made preview beside the rendered one", 'd', {},
     [](const std::string& source, model_options&) { WriteColour(source + "preview", 43); }, {}},
    // The preview job takes its picture's name from the base folder: a repaint's picture of the other
    // name is not one it converts, so the repaint takes the base's preview, as a fresh conversion has it.
    {"Red's preview picture renamed to the other name and edited", 'd', {}, RenamePreviewAndEdit,
     {"Red/preview.qtx (gone)"}},
    {"mobile: nothing changed", 'm', {}, [](const std::string&, model_options&) {}, {}},
    {"mobile: the wing's uv scaling", 'm', {},
     [](const std::string& source, model_options&) {
         const std::string wing = "<[string8][name][wing]>\n                        <[bool][repeat_s][true]>\n"
                                  "                        <[bool][repeat_t][true]>\n"
                                  "                        <[float32][uvscaling][1]>";
         std::string edited = wing;
         edited.replace(edited.size() - 3, 1, "2");
         Replace(source + "trainer.qgi", wing, edited);
     },
     {"body.qtx", "Red/body.qtx", "Blue/body.qtx"}},
    {"mobile: the base alpha picture", 'm', {},
     [](const std::string& source, model_options&) { WriteGrey(source + "body_alpha", 41); },
     {"body.qtx", "Red/body.qtx"}},
    // The converter draws the masks anew from the geometry on every run: their bytes are what count.
    {"mobile: the rudder's texture coordinates, its uv scaling kept", 'm', {},
     [](const std::string& source, model_options&) {
         Replace(source + "trainer.qgi", "-4.9 -0.035 1.5 -1 0 0 0.25 0.875 ", "-4.9 -0.035 1.5 -1 0 0 0.6 0.875 ");
     },
     {"body.qtx", "Red/body.qtx", "Blue/body.qtx"}},
    {"mobile: Red's preview picture renamed to the other name and edited", 'm', {}, RenamePreviewAndEdit,
     {"Red/preview.qtx (gone)"}},
};

class TextureCurrency : public testing::TestWithParam<currency_case>
{
};

TEST_P(TextureCurrency, AnEditMakesAgainExactlyWhatItShapes)
{
    const currency_case& c = GetParam();
    const std::string name = "currency_" + std::to_string(&c - kCases);
    const std::string which = c.target == 'd' ? "user" : "mobile";
    const trainer_sample sample(name);
    ASSERT_NO_FATAL_FAILURE(PrepareAndConvert(sample, c.target, c.before));
    const std::string target = sample.Target(which);
    const std::map<std::string, fs::file_time_type> made = WriteTimes(target);

    model_options model;
    c.edit(sample.source, model);
    if (!(model == model_options()))
        WriteModel(sample, model);
    const run_result again = Convert(sample, c.target);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.task, "done");
    std::set<std::string> remade;
    for (const auto& [file, time] : WriteTimes(target))
        if (made.count(file) == 0 || made.at(file) != time)
            remade.insert(file);
    for (const auto& [file, time] : made)
        if (!fs::exists(target + file))
            remade.insert(file + " (gone)");
    EXPECT_EQ(remade, c.remade);

    // The edited folder converted into empty targets.
    const std::map<std::string, std::string> textures = Textures(target);
    EXPECT_EQ(Differing(textures, FreshTextures(sample, name, c.target, which)), std::set<std::string>());
    // The repaints keep their own pictures (on mobile the wing, which covers the whole colour map,
    // hides the body's colours), and each texture has its record.
    ASSERT_EQ(textures.count("Red/body.qtx"), 1u);
    if (c.target == 'd')
    {
        EXPECT_TRUE(textures.at("Red/body.qtx") != textures.at("body.qtx"));
        EXPECT_TRUE(textures.at("Blue/body.qtx") != textures.at("body.qtx"));
    }
    for (const auto& [file, bytes] : textures)
    {
        const fs::path path(target + file);
        EXPECT_TRUE(fs::exists(path.parent_path() / ("." + path.filename().string() + ".sources"))) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, TextureCurrency, testing::ValuesIn(kCases));

// The lines of a report that hold the text.
std::vector<std::string> ReportLines(const std::string& report, const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < report.size();)
    {
        const size_t end = std::min(report.find("\r\n", start), report.size());
        const std::string line = report.substr(start, end - start);
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// The record beside an output, and whether it is cut to the line that names the file: the
// converter's output, out of date.
std::string RecordOf(const std::string& output)
{
    return zvtest::Narrow(convert_aircraft::TextureRecordPath(zvstring(output.c_str())));
}

bool RecordIsCut(const std::string& output)
{
    const std::string record = zvtest::ReadFile(RecordOf(output));
    return record.rfind("zv texture sources 1\noutput ", 0) == 0 && record.find("\nkind ") == std::string::npos;
}

// After the first run, before the picture goes: what else happened to the repaint's texture (the
// output) made from the picture.
using between_function = std::function<void(const trainer_sample& sample, char target, const std::string& output,
                                            const std::string& picture)>;

// A run whose job for the output fails on its picture, cut short by an export that did not finish:
// the run fails and the old texture stays, its record cut.
void FailTheJob(const trainer_sample& sample, char target, const std::string& output, const std::string& picture)
{
    const std::string path = sample.source + picture;
    const std::string whole = zvtest::ReadFile(path);
    ASSERT_GT(whole.size(), 200u);
    zvtest::WriteFile(path, whole.substr(0, whole.size() / 2));
    const std::string old = zvtest::ReadFile(output);
    const run_result failed = Convert(sample, target);
    // A package of repaints only names its repaint folders in lower case.
    std::string error = failed.error;
    std::string expected = "unreadable image " + path;
    for (std::string* text : {&error, &expected})
        std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(error, expected);
    EXPECT_TRUE(zvtest::ReadFile(output) == old);
    EXPECT_TRUE(RecordIsCut(output));
}

// A run stopped while the job for the output runs, after its record was cut and before the new
// texture is written: the old texture stays, its record cut.
void StopTheJob(const trainer_sample& sample, char target, const std::string& output, const std::string& picture)
{
    const std::string job = picture.substr(0, picture.size() - 4);
    WriteColour(sample.source + job, 59);
    const std::string old = zvtest::ReadFile(output);
    std::atomic<bool> started{false};
    const run_result stopped =
        Convert(sample, target, "", [&](convert_aircraft_controller& controller, convert_aircraft& worker) {
            controller.SetQuitProbe([&] { return started.load() && RecordIsCut(output); });
            worker.JobHook = [&](const char* kind, const zvstring& name) {
                if (std::string(kind) == "texture" && zvtest::Narrow(name) == job)
                    started = true;
            };
        });
    ASSERT_TRUE(started);
    EXPECT_EQ(stopped.error, "terminating");
    EXPECT_TRUE(zvtest::ReadFile(output) == old);
    EXPECT_TRUE(RecordIsCut(output));
}

// A run killed as the job for the output, making it from an edited picture, reaches the point
// (TextureFaultHook): the job leaves its files as a kill there would and the run ends. "texture
// written": the new texture complete beside the old one, which stays; "texture in place": renamed
// over it. Either way the record names the texture there and calls it current no longer.
void KillTheJobAt(const char* point, const trainer_sample& sample, char target, const std::string& output,
                  const std::string& picture)
{
    WriteColour(sample.source + picture.substr(0, picture.size() - 4), 61);
    const std::string old = zvtest::ReadFile(output);
    std::atomic<bool> killed{false};
    const run_result run =
        Convert(sample, target, "", [&](convert_aircraft_controller& controller, convert_aircraft& worker) {
            worker.TextureFaultHook = [&](const char* at, const zvstring& path) {
                if (std::string(at) != point || zvtest::Narrow(path) != output)
                    return false;
                killed = true;
                controller.RequestStop();
                return true;
            };
        });
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.error, "terminating");
    EXPECT_EQ(zvtest::ReadFile(output) == old, std::string(point) == "texture written");
    EXPECT_TRUE(RecordIsCut(output));
}

void KillTheJobWithItsTextureWritten(const trainer_sample& sample, char target, const std::string& output,
                                     const std::string& picture)
{
    KillTheJobAt("texture written", sample, target, output, picture);
}

void KillTheJobWithItsTextureInPlace(const trainer_sample& sample, char target, const std::string& output,
                                     const std::string& picture)
{
    KillTheJobAt("texture in place", sample, target, output, picture);
}

// A texture exported again by hand over the converter's, of the same size but made later.
void PutAHandMadeFileOver(const trainer_sample&, char, const std::string& output, const std::string&)
{
    std::string bytes = zvtest::ReadFile(output);
    ASSERT_GT(bytes.size(), 64u);
    bytes[bytes.size() - 1] = char(~bytes[bytes.size() - 1]);
    const fs::file_time_type time = fs::last_write_time(output);
    zvtest::WriteFile(output, bytes);
    fs::last_write_time(output, time + std::chrono::seconds(10));
}

// The model emptied, so the desktop target converts the repaints alone; no other repaint has a
// body, so the texture list no longer names it.
void RepaintsOnly(const std::string& source)
{
    fs::remove_all(source + "Blue");
    zvtest::WriteFile(source + "trainer.qgi", "");
}

struct gone_case
{
    const char* what;
    char target;
    std::function<void(const std::string& source)> before;
    between_function between;  // may be empty
    const char* picture;  // deleted after the first run
    const char* gone;     // the texture that goes with it, with its record
    // A texture put into the target by hand, and whether the run looks at it: a job of its name.
    const char* hand_placed;
    bool named;
    // The texture is not the converter's any more when its picture goes: it stays as it is, named.
    bool kept = false;
    // Converted for the desktop target first: a mobile run renders the preview of a repaint without
    // a preview picture from the desktop target's aircraft.
    bool desktop_first = false;
};

void PrintTo(const gone_case& c, std::ostream* out) { *out << c.what; }

const gone_case kGoneCases[] = {
    {"Red's body", 'd', {}, {}, "Red/body.png", "Red/body.qtx", "Red/wing.qtx", true},
    {"mobile: Red's body", 'm', {}, {}, "Red/body.png", "Red/body.qtx", "Red/prop.qtx", true},
    {"Red's glass", 'd', {}, {}, "Red/glass.png", "Red/glass.qtx", "Red/wing.qtx", true},
    {"mobile: Red's glass", 'm', {}, {}, "Red/glass.png", "Red/glass.qtx", "Red/prop.qtx", true},
    {"Blue's only alpha picture", 'd', [](const std::string& source) { fs::remove(source + "Blue/body.png"); }, {},
     "Blue/body_alpha.png", "Blue/body.qtx", "Red/wing.qtx", true},
    {"mobile: Blue's only alpha picture", 'm',
     [](const std::string& source) { fs::remove(source + "Blue/body.png"); }, {}, "Blue/body_alpha.png",
     "Blue/body.qtx", "Red/prop.qtx", true},
    {"a package of repaints only: Red's body", 'd',
     RepaintsOnly,
     {}, "Red/body.png", "red/body.qtx", "red/wing.qtx", false},
    {"Red's body after a job that failed on it", 'd', {},
     FailTheJob,
     "Red/body.png", "Red/body.qtx", "Red/wing.qtx", true},
    {"mobile: Red's glass after a job that failed on it", 'm', {},
     FailTheJob,
     "Red/glass.png", "Red/glass.qtx", "Red/prop.qtx", true},
    {"a package of repaints only: Red's body after a job that failed on it", 'd',
     RepaintsOnly,
     FailTheJob,
     "Red/body.png", "red/body.qtx", "red/wing.qtx", false},
    {"Red's glass after a job stopped before its texture was written", 'd', {},
     StopTheJob,
     "Red/glass.png", "Red/glass.qtx", "Red/wing.qtx", true},
    {"mobile: Red's body after a job stopped before its texture was written", 'm', {},
     StopTheJob,
     "Red/body.png", "Red/body.qtx", "Red/prop.qtx", true},
    {"Red's own preview picture", 'd', {}, {}, "Red/preview_trainer.png", "Red/preview.qtx", "Red/wing.qtx", true},
    {"mobile: Red's own preview picture", 'm', {}, {}, "Red/preview_trainer.png", "Red/preview.qtx",
     "Red/prop.qtx", true, false, true},
    {"Red's body after a job killed with its texture in place", 'd', {}, KillTheJobWithItsTextureInPlace,
     "Red/body.png", "Red/body.qtx", "Red/wing.qtx", true},
    {"mobile: Red's glass after a job killed with its texture in place", 'm', {}, KillTheJobWithItsTextureInPlace,
     "Red/glass.png", "Red/glass.qtx", "Red/prop.qtx", true},
    {"Red's glass after a job killed with its texture written beside the old", 'd', {},
     KillTheJobWithItsTextureWritten, "Red/glass.png", "Red/glass.qtx", "Red/wing.qtx", true},
    {"Red's body exported again by hand at the same size", 'd', {}, PutAHandMadeFileOver, "Red/body.png",
     "Red/body.qtx", "Red/wing.qtx", true, true},
    {"Red's body exported again by hand at the same size after a job killed with its texture in place", 'd', {},
     [](const trainer_sample& sample, char target, const std::string& output, const std::string& picture) {
         KillTheJobWithItsTextureInPlace(sample, target, output, picture);
         PutAHandMadeFileOver(sample, target, output, picture);
     },
     "Red/body.png", "Red/body.qtx", "Red/wing.qtx", true, true},
    {"Red's preview exported again by hand at the same size", 'd', {}, PutAHandMadeFileOver,
     "Red/preview_trainer.png", "Red/preview.qtx", "Red/wing.qtx", true, true},
};

class RepaintPictureGone : public testing::TestWithParam<gone_case>
{
};

// A repaint that no longer holds any picture of a texture takes the base's, as a fresh conversion
// of the folder has it: the texture made for it goes with its record, in one line of the log and
// the report, also when a run since ended without making it again. A texture put there by hand
// stays as it is, named. The run after makes nothing.
TEST_P(RepaintPictureGone, TheRepaintTakesTheBaseTextureAsAFreshConversion)
{
    const gone_case& c = GetParam();
    const auto at = std::find_if(std::begin(kGoneCases), std::end(kGoneCases),
                                 [&c](const gone_case& k) { return std::string(k.what) == c.what; });
    const std::string name = "repaint_gone_" + std::to_string(at - std::begin(kGoneCases));
    const std::string which = c.target == 'd' ? "user" : "mobile";
    const trainer_sample sample(name);
    ASSERT_NO_FATAL_FAILURE(PrepareAndConvert(sample, c.target, c.before));
    const std::string target = sample.Target(which);
    const fs::path gone(target + c.gone);
    const fs::path record = RecordOf(gone.string());
    ASSERT_TRUE(fs::exists(gone));
    ASSERT_TRUE(fs::exists(record));
    if (c.desktop_first)
    {
        ASSERT_EQ(Convert(sample, 'd').task, "done");
    }
    if (c.between)
    {
        ASSERT_NO_FATAL_FAILURE(c.between(sample, c.target, gone.string(), c.picture));
    }
    const std::string before_gone = zvtest::ReadFile(gone.string());
    const std::string hand_made = "a texture put here by hand";
    zvtest::WriteFile(target + c.hand_placed, hand_made);
    ASSERT_TRUE(fs::remove(sample.source + c.picture));

    zvtest::log_capture log(name + "_gone");
    const run_result again = Convert(sample, c.target);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.task, "done");
    const std::string texture = gone.stem().string();
    const std::vector<std::string> removed = ReportLines(again.report, "no picture of " + texture + ", removed ");
    const std::vector<std::string> kept = ReportLines(again.report, "no picture of " + texture + ", kept ");
    if (c.kept)
    {
        EXPECT_TRUE(zvtest::ReadFile(gone.string()) == before_gone);
        EXPECT_EQ(removed.size(), 0u) << again.report;
        ASSERT_EQ(kept.size(), 1u) << again.report;
        EXPECT_NE(kept[0].find(std::string(c.gone) + " (not made by the converter)"), std::string::npos) << kept[0];
    }
    else
    {
        EXPECT_FALSE(fs::exists(gone));
        EXPECT_FALSE(fs::exists(record));
        EXPECT_EQ(kept.size(), 0u) << again.report;
        ASSERT_EQ(removed.size(), 1u) << again.report;
        EXPECT_EQ(removed[0].substr(removed[0].size() - std::string(c.gone).size()), c.gone) << removed[0];
        EXPECT_EQ(log.Count(removed[0] + "\n"), 1) << log.Text();
    }
    EXPECT_EQ(zvtest::ReadFile(target + c.hand_placed), hand_made);
    EXPECT_EQ(ReportLines(again.report, c.hand_placed).size(), c.named ? 1u : 0u) << again.report;

    const std::map<std::string, fs::file_time_type> made = WriteTimes(target);
    zvtest::log_capture current(name + "_current");
    const run_result third = Convert(sample, c.target);
    EXPECT_EQ(third.error, "");
    EXPECT_EQ(WriteTimes(target), made);
    EXPECT_EQ(current.Count(" needs update\n"), 0) << current.Text();
    EXPECT_EQ(ReportLines(third.report, ", removed ").size(), 0u) << third.report;
    EXPECT_EQ(zvtest::ReadFile(target + c.hand_placed), hand_made);

    std::map<std::string, std::string> textures = Textures(target);
    textures.erase(c.hand_placed);
    if (c.kept)
        textures.erase(c.gone);
    EXPECT_EQ(Differing(textures, FreshTextures(sample, name, c.target, which, c.desktop_first)),
              std::set<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Removals, RepaintPictureGone, testing::ValuesIn(kGoneCases));

// A repaint's picture gone while the run goes on, after its jobs were listed, is a missing file
// that fails the run, and the texture stays; the next run, the picture still gone, lets it go.
TEST(RepaintPictureGoneDuringTheRun, IsAMissingFileAndItsTextureGoesOnTheNextRun)
{
    const trainer_sample sample("repaint_gone_running");
    PrepareFolder(sample);
    ASSERT_EQ(Convert(sample, 'd').task, "done");
    const std::string target = sample.Target("user");
    const std::string picture = sample.source + "Red/glass.png";
    const std::string texture = zvtest::ReadFile(target + "Red/glass.qtx");
    const run_result failed = Convert(sample, 'd', "", [&](convert_aircraft_controller&, convert_aircraft& worker) {
        worker.JobHook = [&](const char* kind, const zvstring&) {
            if (std::string(kind) == "textures")
                fs::remove(picture);
        };
    });
    EXPECT_EQ(failed.error, "missing file " + picture);
    EXPECT_EQ(ReportLines(failed.report, "no picture of glass").size(), 0u) << failed.report;
    EXPECT_TRUE(zvtest::ReadFile(target + "Red/glass.qtx") == texture);
    EXPECT_TRUE(fs::exists(target + "Red/.glass.qtx.sources"));

    const run_result again = Convert(sample, 'd');
    EXPECT_EQ(again.task, "done");
    EXPECT_EQ(ReportLines(again.report, "no picture of glass, removed ").size(), 1u) << again.report;
    EXPECT_FALSE(fs::exists(target + "Red/glass.qtx"));
}

// A target folder written by a converter that kept no records is made again once, with the same
// bytes, and is current from then on; a record cut short makes its texture alone again.
TEST(TextureRecords, TargetWithoutRecordsIsMadeOnceMore)
{
    const trainer_sample sample("currency_records");
    PrepareFolder(sample);
    ASSERT_EQ(Convert(sample, 'd').task, "done");
    const std::string target = sample.Target("user");
    const std::map<std::string, std::string> textures = Textures(target);
    std::vector<std::string> records;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target))
        if (entry.path().extension() == ".sources")
            records.push_back(entry.path().string());
    ASSERT_EQ(records.size(), textures.size());
    for (const std::string& record : records)
        fs::remove(record);
    const std::map<std::string, fs::file_time_type> old = WriteTimes(target);

    zvtest::log_capture once("currency_records_once");
    EXPECT_EQ(Convert(sample, 'd').task, "done");
    EXPECT_EQ(Differing(Textures(target), textures), std::set<std::string>());
    for (const auto& [file, time] : WriteTimes(target))
        EXPECT_NE(time, old.at(file)) << file;
    EXPECT_EQ(once.Count(" needs update\n"), int(textures.size())) << once.Text();

    zvtest::log_capture current("currency_records_current");
    EXPECT_EQ(Convert(sample, 'd').task, "done");
    EXPECT_EQ(current.Count(" needs update\n"), 0) << current.Text();

    const std::string record = target + ".wing.qtx.sources";
    const std::string kept = zvtest::ReadFile(record);
    ASSERT_GT(kept.size(), 10u);
    zvtest::WriteFile(record, kept.substr(0, kept.size() / 2));
    const std::map<std::string, fs::file_time_type> before = WriteTimes(target);
    zvtest::log_capture cut("currency_records_cut");
    EXPECT_EQ(Convert(sample, 'd').task, "done");
    EXPECT_EQ(cut.Count(" needs update\n"), 1) << cut.Text();
    EXPECT_EQ(cut.Count("wing needs update\n"), 1) << cut.Text();
    for (const auto& [file, time] : WriteTimes(target))
        EXPECT_EQ(time != before.at(file), file == "wing.qtx") << file;
    EXPECT_EQ(zvtest::ReadFile(record).size(), kept.size());
    EXPECT_EQ(Differing(Textures(target), textures), std::set<std::string>());
}

// A job stopped after its old record was cut and before its new texture was written leaves the old
// texture with the cut record; one killed with its new texture written beside the old, or renamed
// over it, leaves the texture there named by a record that calls it current no longer. The next run
// makes it again, as a fresh conversion has it. Plain images on desktop, colour maps on mobile.
struct ended_case
{
    const char* name;
    char target;
    between_function end;
};

const ended_case kEndedCases[] = {
    {"StoppedBeforeItsTextureWasWrittenDesktop", 'd', StopTheJob},
    {"StoppedBeforeItsTextureWasWrittenMobile", 'm', StopTheJob},
    {"KilledWithItsTextureWrittenBesideTheOldDesktop", 'd', KillTheJobWithItsTextureWritten},
    {"KilledWithItsTextureInPlaceDesktop", 'd', KillTheJobWithItsTextureInPlace},
    {"KilledWithItsTextureInPlaceMobile", 'm', KillTheJobWithItsTextureInPlace},
};

class JobEnded : public testing::TestWithParam<ended_case>
{
};

TEST_P(JobEnded, BeforeItsRecordIsWrittenIsMadeAgain)
{
    const ended_case& c = GetParam();
    const std::string name = std::string("currency_ended_") + c.name;
    const std::string which = c.target == 'd' ? "user" : "mobile";
    const trainer_sample sample(name);
    PrepareFolder(sample);
    ASSERT_EQ(Convert(sample, c.target).task, "done");
    const std::string target = sample.Target(which);
    const std::string output = target + "Red/glass.qtx";
    ASSERT_TRUE(fs::exists(RecordOf(output)));
    ASSERT_NO_FATAL_FAILURE(c.end(sample, c.target, output, "Red/glass.png"));

    zvtest::log_capture again(name + "_again");
    EXPECT_EQ(Convert(sample, c.target).task, "done");
    EXPECT_EQ(again.Count(" needs update\n"), 1) << again.Text();
    EXPECT_EQ(again.Count("glass needs update\n"), 1) << again.Text();
    EXPECT_FALSE(RecordIsCut(output));
    EXPECT_EQ(Differing(Textures(target), FreshTextures(sample, name, c.target, which)), std::set<std::string>());
}

INSTANTIATE_TEST_SUITE_P(TextureRecords, JobEnded, testing::ValuesIn(kEndedCases),
                         [](const testing::TestParamInfo<ended_case>& info) { return info.param.name; });
}  // namespace texture_currency_tests
