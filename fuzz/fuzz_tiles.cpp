// Navigation tiles (.zvn) through the navigation object's background tile loader: the input, split
// at "\n----\n" lines, becomes the centre tile and its east neighbour of the finest level and the
// centre tiles of the two coarser levels around a requested position; after the loader's pass the
// merged database is copied into the navigation object and searched as the aircraft systems do.
// Inputs alternate between two far positions, so every pass frees the last input's tiles and reads
// new ones into the same slots.
#include "navigation/zvnavigation.h"
#include "zvfuzz_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
struct tile_place
{
    const char* prefix;
    int32 size;
    int32 east;  // tiles east of the centre
};
constexpr tile_place kPlaces[] = {{"nav_07_", 512, 0}, {"nav_07_", 512, 1}, {"nav_06_", 1024, 0}, {"nav_02_", 16384, 0}};
constexpr size_t kPlaceCount = std::size(kPlaces);

zvnavigation* Navigation()
{
    static zvnavigation* const made = [] {
        zvfuzz::Folder();
        std::filesystem::create_directories(zvfuzz::Folder() + "/data");
        zvnav_route route;
        zvnavigation* navigation = zvnavigation::Create(route);
        if (!navigation || !navigation->GetLoader())
            std::abort();
        // Joins the loader thread before the folder goes (handlers run last first).
        std::atexit([] { zvnavigation::Destroy(Navigation()); });
        return navigation;
    }();
    return made;
}

bool WaitForPass(const zvnavigation_loader& loader, uint64 passes)
{
    // Guards only against a hang; a pass over four small files takes milliseconds after the
    // loader's poll wakes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (loader.GetPassCount() < passes)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvnavigation* navigation = Navigation();
    zvnavigation_loader& loader = *navigation->GetLoader();
    static uint64 inputs = 0;
    const float64 side = ++inputs % 2 == 0 ? 1.0 : -1.0;
    const zvvector2d position{side * 100000.25, side * -60000.75};

    const std::vector<std::string_view> pieces = zvfuzz::SplitFiles(data, size, kPlaceCount);
    for (size_t i = 0; i < kPlaceCount; ++i)
    {
        const tile_place& place = kPlaces[i];
        const int32 x = zvnavigation_loader::TileCorner(position.x, place.size) + place.east * place.size;
        const int32 y = zvnavigation_loader::TileCorner(position.y, place.size);
        const zvstring name = zvnavigation_loader::TileFileName(zvstring(place.prefix), x, y);
        std::string path(size_t(name.Length()), '\0');
        for (int64 k = 0; k < name.Length(); ++k)
            path[size_t(k)] = char(name[k]);
        // An absent piece leaves an empty file, which the loader skips: nothing of an earlier input is read.
        const std::string_view piece = i < pieces.size() ? pieces[i] : std::string_view();
        if (zvfuzz::WriteTemp(path, reinterpret_cast<const uint8_t*>(piece.data()), piece.size()).empty())
            return 0;
    }

    const uint64 passes = loader.GetPassCount();
    loader.SetRequestedPosition(position.x, position.y);
    if (!WaitForPass(loader, passes + 1))
        std::abort();
    loader.CopyDatabase(navigation->records);

    zvslist<zvnav_search_result> results;
    for (const zvnav_ndb& ndb : navigation->records.ndbs)
    {
        navigation->FindNDBsByIdentifier(ndb.Identifier, results);
        break;
    }
    for (const zvnav_vor& vor : navigation->records.vors)
    {
        navigation->FindVORsByIdentifier(vor.Identifier, results);
        break;
    }
    navigation->FindAirportsInRange(position, 40000.0);
    for (const float64 direction : {0.0, 1.5, 3.1, 4.7})
        navigation->FindIlsAhead(position.x, position.y, direction);
    return 0;
}
