#pragma once
// Folders, images and a controller for the converter's worker tests.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvstring.h"

#include <functional>
#include <string>
#include <vector>

namespace convert_test
{
// A fresh, empty folder below the current folder; its absolute path ending with '/'.
std::string FreshFolder(const std::string& name);

// Writes an 8-bit png (path without extension) whose channel c of pixel (x, y) is value(x, y, c).
void WritePng(const std::string& path_without_extension, uint32 width, uint32 height, uint32 channels,
              const std::function<uint8(uint32 x, uint32 y, uint32 c)>& value);

// The picture over the background that a preview rendering leaves in an item's folder
// ("repaint_<aircraft>.tif"): with the ground preview it makes the item previewed when the aircraft
// has a background.bmp.
void WriteBackgroundPicture(const std::string& item_folder, const std::string& aircraft);

// Leftover temporary files of interrupted or failed writes below the folder.
std::vector<std::string> PartFiles(const std::string& folder);

// Sets a file's last-write time that many seconds before now.
void SetFileAge(const std::string& path, int seconds_ago);

// Caps the worker threads (ZV_THREAD_LIMIT) for its lifetime, so parallel jobs run one after another.
struct single_thread
{
    single_thread();
    ~single_thread();
    single_thread(const single_thread&) = delete;
    single_thread& operator=(const single_thread&) = delete;

private:
    bool had = false;
    std::string kept;
};

// An aircraft source folder and its target folder, fresh, with the paths of the base aircraft.
struct aircraft_folders
{
    explicit aircraft_folders(const std::string& name);
    std::string source;
    std::string target;
    convert_texture_paths paths;
};

// The type, size and level bytes of a written .qtx; type -1 when it cannot be read.
struct written_texture
{
    int32 type = -1;
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> data;  // every level, the largest first
};
written_texture ReadQtx(const std::string& path);

// A controller with its worker on a fresh user folder of its own (default configuration).
struct worker_fixture
{
    explicit worker_fixture(const std::string& name);
    convert_aircraft_controller controller;
    convert_aircraft& worker;
};
}  // namespace convert_test
