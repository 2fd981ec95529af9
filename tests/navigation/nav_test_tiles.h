#pragma once
// Tiles for the navigation tests, written through the engine's own property-file writers.
#include "navigation/zvnav_records.h"

#include <string>

namespace zvnavtest
{
enum class file_form
{
    text,
    binary,
    compressed
};
inline constexpr file_form kAllForms[] = {file_form::text, file_form::binary, file_form::compressed};
const char* FormName(file_form form);

// Writes the object as a property file of the given form.
bool WriteTile(const std::string& path, zvtypeinfo* type, const void* object, file_form form);

// The text form of a tile: equal texts mean equal tiles.
std::string TileText(const nav_tile& tile);

// A tile with records of every type, nested lists filled, no field left at zero.
nav_tile FullTile();

// A tile with one waypoint per name (Identifier = name) and a corner and size that are wrong on
// purpose: readers of tiles must take the corner from the file name.
nav_tile MarkedTile(const std::string& name, int count = 1);

// A fresh temporary folder with an empty data/ inside, made the current folder for the object's
// lifetime (the loader reads paths relative to it); removed afterwards.
class work_folder
{
public:
    work_folder();
    ~work_folder();
    work_folder(const work_folder&) = delete;
    work_folder& operator=(const work_folder&) = delete;

private:
    std::string previous;
    std::string path;
};
}  // namespace zvnavtest
