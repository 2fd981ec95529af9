#pragma once
// The screen gallery: every state description of every aircraft folder loaded through the model
// manager and each of its texture animations painted into a PNG.
#include "navigation/zvnavigation.h"

#include <memory>
#include <string>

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
}  // namespace screen_gallery
