#include "samples/sample_trainer.h"

#include "converter/convert_settings.h"
#include "foundation/zv2file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

const char* const sample_trainer::kFiles[] = {
    "trainer.qgi",       "body.png",         "body_ambient.png",  "body_bump.png",     "body_specular.png",
    "Red/body.png",      "body_illumination.png", "wing.bmp",     "glass.png",         "glass_alpha.bmp",
    "prop.tif",          "wheel.png",        "panel.png",         "background.bmp",    "engine.wav",
    "Wind.WAV",          "trainer.zvc",      "trainer.zvd",       "trainer_clean.zvd", "Red/repaint.zvr",
    "model.zvc",
};
const int sample_trainer::kFileCount = int(sizeof(kFiles) / sizeof(kFiles[0]));

zvstring sample_trainer::PathText(const std::string& path)
{
    zvstring text;
    const auto* bytes = reinterpret_cast<const uint8*>(path.data());
    if (zvstring::AppendUtf8(bytes, bytes + path.size(), text, true) != 0)
        text = zvstring(path.c_str());
    return text;
}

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
    if (zv2file::SaveTextFile(sample_trainer::PathText(path), T::StaticTypeInfo(), &settings))
        return true;
    std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
    return false;
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (!fs::is_regular_file(b, error) || fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream in_a(a, std::ios::binary);
    std::ifstream in_b(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(in_a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(in_b), std::istreambuf_iterator<char>());
}

// Moves the written files into the source folder, except those it already holds with the same
// bytes: a run that changes nothing keeps every file and its time, so a conversion over earlier
// targets finds them current.
bool MergeChanged(const std::string& staging, const std::string& folder)
{
    std::error_code error;
    std::vector<fs::path> written;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging, error))
        if (entry.is_regular_file())
            written.push_back(fs::relative(entry.path(), staging));
    bool ok = !error;
    for (const fs::path& name : written)
    {
        const fs::path target = fs::path(folder) / name;
        if (SameBytes(fs::path(staging) / name, target))
            continue;
        fs::rename(fs::path(staging) / name, target, error);
        if (error)
        {
            std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", target.string().c_str());
            ok = false;
        }
    }
    return ok;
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
    config.IntermediateFolder = sample_trainer::PathText(root);
    config.UserFolder = sample_trainer::PathText(root + "user/");
    config.DesktopFolder = config.UserFolder;
    config.MobileFolder = sample_trainer::PathText(root + "mobile/");
    config.IOSFolder = sample_trainer::PathText(root + "ios/");
    config.AndroidFolder = sample_trainer::PathText(root + "android/");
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
    // Written beside the source folder first, then merged into it.
    const std::string staging = base + "trainer.new/";
    fs::remove_all(staging, error);
    fs::create_directories(staging + "Red", error);
    if (!error)
        fs::create_directories(folder + "Red", error);
    if (error)
    {
        std::fprintf(stderr, "zv_samplegen: cannot make '%sRed'\n", folder.c_str());
        return 1;
    }
    const std::string texts = text_folder.empty() || text_folder.back() == '/' ? text_folder : text_folder + "/";
    bool ok = WriteScene(staging);
    ok = WritePictures(staging) && ok;
    ok = WriteSounds(staging) && ok;
    for (const char* name : {"trainer.zvc", "trainer.zvd", "trainer_clean.zvd"})
        ok = CopyText(texts + name, staging + name) && ok;
    {
        std::ofstream marker(staging + "Red/repaint.zvr", std::ios::binary | std::ios::trunc);
        marker << "trainer repaint Red: red skin, white stripes\r\n";
        if (!marker.good())
        {
            std::fprintf(stderr, "zv_samplegen: cannot write '%sRed/repaint.zvr'\n", staging.c_str());
            ok = false;
        }
    }
    ok = WriteModel(staging + "model.zvc") && ok;
    // A failed run leaves the source folder as it was.
    ok = ok && MergeChanged(staging, folder);
    fs::remove_all(staging, error);
    ok = WriteConfig(base) && ok;
    return ok ? 0 : 1;
}
