/*
 * Builds the converter tests' fixtures on disk: fresh absolute folders, 8-bit PNG and TIF
 * pictures, the list of leftover ".part-" files, back-dated file times and the read-back of a
 * written .qtx. single_thread sets ZV_THREAD_LIMIT to 1 and, when it goes, restores the earlier
 * value or removes the variable. aircraft_folders and worker_fixture create their folders through
 * FreshFolder before the members given those paths are built.
 */
#include "convert_test_support.h"

#include "foundation/zv2file.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvtexture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace convert_test
{
namespace fs = std::filesystem;

std::string FreshFolder(const std::string& name)
{
    const fs::path folder = fs::absolute(name);
    // Deletes anything a previous run left, so each test starts empty. The trailing '/' lets
    // callers append file names directly.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string() + "/";
}

void WritePng(const std::string& path_without_extension, uint32 width, uint32 height, uint32 channels,
              const std::function<uint8(uint32 x, uint32 y, uint32 c)>& value)
{
    zvimage image(width, height, channels, 8, zvstring("fixture"));
    // Bytes are written row by row with the channels interleaved: with width 2 and 3 channels,
    // byte 4 is pixel (1, 0) channel 1.
    uint8* out = image.pixels.items;
    for (uint32 y = 0; y < height; ++y)
        for (uint32 x = 0; x < width; ++x)
            for (uint32 c = 0; c < channels; ++c)
                *out++ = value(x, y, c);
    image.SavePng(zvtest::FromUtf8(path_without_extension + ".png"), false, true, false);
}

std::vector<std::string> PartFiles(const std::string& folder)
{
    std::vector<std::string> found;
    // Matches ".part-" anywhere in a file name, at any depth. A missing folder makes the iterator
    // throw.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".part-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

void WriteBackgroundPicture(const std::string& item_folder, const std::string& aircraft)
{
    zvimage picture(32, 32, 4, 8, zvstring("bild"));
    for (int64 i = 0; i < picture.pixels.count; ++i)
        picture.pixels.items[i] = uint8(i * 5);
    EXPECT_EQ(picture.SaveTif(zvtest::FromUtf8(item_folder + "repaint_" + aircraft + ".tif"), 1, false), 1);
}

single_thread::single_thread()
{
    const char* value = std::getenv("ZV_THREAD_LIMIT");
    had = value != nullptr;
    // The value is copied before setenv, because setenv may invalidate the pointer getenv
    // returned.
    kept = value ? value : "";
    setenv("ZV_THREAD_LIMIT", "1", 1);
}

single_thread::~single_thread()
{
    if (had)
        setenv("ZV_THREAD_LIMIT", kept.c_str(), 1);
    else
        unsetenv("ZV_THREAD_LIMIT");
}

void SetFileAge(const std::string& path, int seconds_ago)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

aircraft_folders::aircraft_folders(const std::string& name)
    : source(FreshFolder(name + "_source")), target(FreshFolder(name + "_target")),
      paths{zvstring(source.c_str()), zvstring(target.c_str()), zvstring()}
{
}

written_texture ReadQtx(const std::string& path)
{
    zvtexturevalue value;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, zvtest::FromUtf8(path), {zvtexturevalue::StaticTypeInfo(), &value}, zvstring()))
        return {};
    value.ParseNames();  // the file names its type; the code follows from the name
    return {value.type, value.width, value.height,
            std::vector<uint8>(value.data.items, value.data.items + value.data.count)};
}

// controller is declared before worker, so the reference binds to a worker that already exists.
worker_fixture::worker_fixture(const std::string& name)
    : controller(zvstring(), zvstring(FreshFolder(name + "_user").c_str())), worker(*controller.GetWorker())
{
}
}  // namespace convert_test
