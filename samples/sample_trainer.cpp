/*
 * Writes the generated files of the trainer sample into one folder. It makes the folder and its
 * "Red" subfolder, then the scene, picture and sound parts, two repaint marker texts and a
 * conversion-settings file. Every step runs even after an earlier one failed, and the result is
 * their combined success. Write hands the full sample to the shared aircraft writer.
 */
#include "samples/sample_trainer.h"

#include "converter/convert_settings.h"
#include "samples/sample_aircraft.h"
#include "samples/sample_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char* const sample_trainer::kFiles[] = {
    "trainer.qgi",       "body.png",         "body_ambient.png",  "body_bump.png",     "body_specular.png",
    "Red/body.png",      "body_illumination.png", "wing.bmp",     "glass.png",         "glass_alpha.bmp",
    "prop.tif",          "wheel.png",        "panel.png",         "background.bmp",    "engine.wav",
    "Wind.WAV",          "engine_mid.wav",   "engine_high.wav",   "stall_horn.wav",    "click.wav",
    "ident.wav",         "trainer.zvc",      "trainer.zvd",       "trainer_clean.zvd", "Red/repaint.zvr",
    "model.zvc",         "repaint.zvr",
};
// Derived from the array's size, so adding a name updates the count; with the 27 names listed it
// is 27.
const int sample_trainer::kFileCount = int(sizeof(kFiles) / sizeof(kFiles[0]));

zvstring sample_trainer::PathText(const std::string& path) { return sample_support::PathText(path); }

namespace
{
// Both targets take the Red repaint, keep the wheel small and the panel unclamped by filtering.
bool WriteModel(const std::string& path)
{
    convert_model_settings model;
    // Each target gets its own wheel and panel entries, so the two targets yield four file options
    // in all.
    for (const char* name : {"Desktop", "Mobile"})
    {
        convert_target_settings& target = model.Targets.AppendNew();
        target.Target = zvstring(name);
        target.Repaints.Append(zvstring("Red"));
        convert_texture_settings& wheel = target.FileOptions.AppendNew();
        wheel.Files.Append(zvstring("wheel"));
        wheel.MaxTextureSize = 256;
        convert_texture_settings& panel = target.FileOptions.AppendNew();
        panel.Files.Append(zvstring("panel"));
        panel.ClampToEdge = true;
    }
    return sample_support::SaveSettings(path, model);
}
}  // namespace

bool sample_trainer::WriteGenerated(const std::string& folder)
{
    std::error_code error;
    // The folder name must end in '/', because "Red" is appended directly; the error-code overload
    // reports failure instead of throwing.
    fs::create_directories(folder + "Red", error);
    if (error)
    {
        std::fprintf(stderr, "zv_samplegen: cannot make '%sRed'\n", folder.c_str());
        return false;
    }
    // Each part is called before "&& ok" is checked, so a failed part does not skip the later
    // writes.
    bool ok = WriteScene(folder);
    ok = WritePictures(folder) && ok;
    ok = WriteSounds(folder) && ok;
    // The base paint's marker beside the Red one: every file of the repaint then has its base
    // counterpart, so the conversion reports nothing about it.
    for (const auto& [file, text] : {std::pair<const char*, const char*>{"Red/repaint.zvr", "trainer repaint Red: red skin, white stripes\r\n"},
                                     {"repaint.zvr", "trainer paint: white skin, blue stripes\r\n"}})
    {
        std::ofstream marker(folder + file, std::ios::binary | std::ios::trunc);
        marker << text;
        // Catches both a file that failed to open and a failed write.
        if (!marker.good())
        {
            std::fprintf(stderr, "zv_samplegen: cannot write '%s%s'\n", folder.c_str(), file);
            ok = false;
        }
    }
    return WriteModel(folder + "model.zvc") && ok;
}

int sample_trainer::Write(const std::string& text_folder, const std::string& output)
{
    return sample_aircraft::Write(sample_aircraft::Trainer(), text_folder, output);
}
