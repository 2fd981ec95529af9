/*
 * Generates the sample aircraft source folders under one output root, plus the converter
 * configuration beside them. Root turns the output path into an absolute, slash-ended folder.
 * WriteSample builds each sample in a <name>.new/ staging folder: it runs the sample's write
 * function, copies the three description files from the text folder, merges the changed files into
 * the real folder only when every step succeeded, and then deletes the staging folder. WriteConfig
 * runs after the samples and replaces config.zvc only when its bytes differ. Each definition is a
 * function-local static, built on its first call.
 */
#include "samples/sample_aircraft.h"

#include "converter/convert_settings.h"
#include "samples/sample_helicopter.h"
#include "samples/sample_airliner.h"
#include "samples/sample_support.h"
#include "samples/sample_trainer.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace sample_aircraft
{
namespace
{
// The four output roots beside the source folders; the desktop output goes to the user folder.
bool WriteConfig(const std::string& root)
{
    using sample_support::PathText;
    convert_aircraft_settings config;
    config.IntermediateFolder = PathText(root);
    config.UserFolder = PathText(root + "user/");
    config.DesktopFolder = config.UserFolder;
    config.MobileFolder = PathText(root + "mobile/");
    config.IOSFolder = PathText(root + "ios/");
    config.AndroidFolder = PathText(root + "android/");
    // Each aircraft/ folder is made before the settings that name its root are saved; the first
    // failure stops here.
    for (const char* target : {"user/", "mobile/", "ios/", "android/"})
    {
        std::error_code error;
        fs::create_directories(root + target + "aircraft", error);
        if (error)
        {
            std::fprintf(stderr, "zv_samplegen: cannot make '%s%saircraft'\n", root.c_str(), target);
            return false;
        }
    }
    // Written beside the old settings and moved over them only when the bytes changed, as the
    // samples' files are: a rebuild leaves config.zvc and its time alone.
    const std::string written = root + ".config.zvc.new";
    return sample_support::SaveSettings(written, config) &&
           sample_support::ReplaceChanged(written, root + "config.zvc");
}

// Appends '/' unless the path is empty or already ends in one, so "out" gives "out/" and "out/"
// stays as it is.
std::string Folder(const std::string& path) { return path.empty() || path.back() == '/' ? path : path + "/"; }

std::string Root(const std::string& output)
{
    std::error_code error;
    // Normalising and using generic separators makes "C:\w\samples\..\out" come out as
    // "C:/w/out/", so folder names can be joined by plain string concatenation.
    return Folder(fs::absolute(fs::path(output), error).lexically_normal().generic_string());
}

int WriteSample(const definition& sample, const std::string& text_folder, const std::string& base)
{
    const std::string name = sample.name;
    const std::string folder = base + name + "/";
    // Written beside the source folder first, then merged into it.
    const std::string staging = base + name + ".new/";
    std::error_code error;
    // A staging folder left by an earlier run is removed, so old files can't reach the merge.
    fs::remove_all(staging, error);
    fs::create_directories(staging, error);
    if (!error)
        fs::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "zv_samplegen: cannot make '%s'\n", folder.c_str());
        return 1;
    }
    bool ok = sample.write(staging);
    for (const std::string& file : {name + ".zvc", name + ".zvd", name + "_clean.zvd"})
        ok = sample_support::CopyText(Folder(text_folder) + file, staging + file) && ok;
    // A failed run leaves the source folder as it was.
    ok = ok && sample_support::MergeChanged(staging, folder);
    // Runs on success and on failure alike.
    fs::remove_all(staging, error);
    return ok ? 0 : 1;
}
}  // namespace

const definition& Trainer()
{
    static const definition sample{"trainer",
                                   std::vector<const char*>(sample_trainer::kFiles,
                                                            sample_trainer::kFiles + sample_trainer::kFileCount),
                                   &sample_trainer::WriteGenerated};
    return sample;
}

const definition& Helicopter()
{
    static const definition sample{"helicopter",
                                   {"helicopter.qgi", "body.png", "glass.png", "rotor.png", "rotor.wav",
                                    "helicopter.zvc", "helicopter.zvd", "helicopter_clean.zvd", "model.zvc"},
                                   &sample_helicopter::WriteGenerated};
    return sample;
}

const definition& Airliner()
{
    static const definition sample{"airliner",
                                   {"airliner.qgi", "body.png", "wing.png", "glass.png", "engine.png", "panel.png",
                                    "matte.png", "pfd.png", "nd.png", "ewd.png", "sd.png", "standby.png", "mcdu.png",
                                    "engine.wav",
                                    "chime.wav", "airliner.zvc", "airliner.zvd", "airliner_clean.zvd", "model.zvc"},
                                   &sample_airliner::WriteGenerated};
    return sample;
}

const std::vector<const definition*>& All()
{
    // The order here is the order WriteAll writes the samples in.
    static const std::vector<const definition*> samples = {&Trainer(), &Helicopter(), &Airliner()};
    return samples;
}

int Write(const definition& sample, const std::string& text_folder, const std::string& output)
{
    const std::string base = Root(output);
    const int result = WriteSample(sample, text_folder, base);
    // WriteConfig stands first in the condition, so the configuration is written even when the
    // sample failed.
    return WriteConfig(base) && result == 0 ? 0 : 1;
}

int WriteAll(const std::string& text_folder, const std::string& output)
{
    const std::string base = Root(output);
    int result = 0;
    for (const definition* sample : All())
        result |= WriteSample(*sample, text_folder, base);
    return WriteConfig(base) && result == 0 ? 0 : 1;
}
}  // namespace sample_aircraft
