#pragma once
// The screen gallery: every state description of every aircraft folder loaded through the model
// manager and each of its texture animations painted into a PNG.
#include "navigation/zvnavigation.h"

#include <filesystem>
#include <memory>
#include <string>

class zvmodelmanager;

namespace screen_gallery
{
struct navigation_deleter
{
    void operator()(zvnavigation* navigation) const { zvnavigation::Destroy(navigation); }
};
using navigation_ptr = std::unique_ptr<zvnavigation, navigation_deleter>;

// A tile and a route written into the folder with the engine's own writers and read back into a
// navigation object; null when a file cannot be written or read.
navigation_ptr WriteAndLoadNavigation(const std::string& folder);

// Writes the state's description text as model.zvd beside a model information file into the
// folder (made when missing) and loads it through the model manager; false when it does not load.
bool LoadState(zvmodelmanager& model, const std::filesystem::path& folder, const std::string& description);
}  // namespace screen_gallery
