#include "samples/sample_trainer.h"

#include "converter/convert_settings.h"
#include "foundation/zv2file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

const char* const sample_trainer::kFiles[] = {
    "trainer.qgi",       "body.png",         "body_ambient.png",  "body_bump.png",     "body_specular.png",
    "Red/body.png",      "body_illumination.png", "wing.bmp",     "glass.png",         "glass_alpha.bmp",
    "prop.tif",          "wheel.png",        "panel.png",         "background.bmp",    "engine.wav",
    "Wind.WAV",          "trainer.zvc",      "trainer.zvd",       "trainer_clean.zvd", "Red/repaint.zvr",
    "model.zvc",
};
const int sample_trainer::kFileCount = int(sizeof(kFiles) / sizeof(kFiles[0]));

namespace
{
// The description files are kept as text beside the generator and copied byte for byte.
bool CopyText(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() || bytes.str().empty())
    {
        std::fprintf(stderr, "zv_samplegen: cannot read '%s'\n", from.c_str());
        return false;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    if (out.good())
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", to.c_str());
    return false;
}

template <typename T>
bool SaveSettings(const std::string& path, T& settings)
{
    if (zv2file::SaveTextFile(zvstring(path.c_str()), T::StaticTypeInfo(), &settings))
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
    return false;
}

// Both targets take the Red repaint, keep the wheel small and the panel unclamped by filtering.
bool WriteModel(const std::string& path)
{
    convert_model_settings model;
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
    return SaveSettings(path, model);
}

// The four output roots beside the source folder; the desktop output goes to the user folder.
bool WriteConfig(const std::string& root)
{
    convert_aircraft_settings config;
    config.IntermediateFolder = zvstring(root.c_str());
    config.UserFolder = zvstring((root + "user/").c_str());
    config.DesktopFolder = config.UserFolder;
    config.MobileFolder = zvstring((root + "mobile/").c_str());
    config.IOSFolder = zvstring((root + "ios/").c_str());
    config.AndroidFolder = zvstring((root + "android/").c_str());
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
    return SaveSettings(root + "config.zvc", config);
}
}  // namespace

int sample_trainer::Write(const std::string& text_folder, const std::string& output)
{
    std::error_code error;
    const std::string root = fs::absolute(fs::path(output), error).lexically_normal().generic_string();
    const std::string base = root.empty() || root.back() == '/' ? root : root + "/";
    const std::string folder = base + "trainer/";
    fs::create_directories(folder + "Red", error);
    if (error)
    {
        std::fprintf(stderr, "zv_samplegen: cannot make '%sRed'\n", folder.c_str());
        return 1;
    }
    const std::string texts = text_folder.empty() || text_folder.back() == '/' ? text_folder : text_folder + "/";
    bool ok = WriteScene(folder);
    ok = WritePictures(folder) && ok;
    ok = WriteSounds(folder) && ok;
    for (const char* name : {"trainer.zvc", "trainer.zvd", "trainer_clean.zvd"})
        ok = CopyText(texts + name, folder + name) && ok;
    {
        std::ofstream marker(folder + "Red/repaint.zvr", std::ios::binary | std::ios::trunc);
        marker << "trainer repaint Red: red skin, white stripes\r\n";
        if (!marker.good())
        {
            std::fprintf(stderr, "zv_samplegen: cannot write '%sRed/repaint.zvr'\n", folder.c_str());
            ok = false;
        }
    }
    ok = WriteModel(folder + "model.zvc") && ok;
    ok = WriteConfig(base) && ok;
    return ok ? 0 : 1;
}
