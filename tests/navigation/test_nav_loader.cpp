// The background tile loader: tile names and corners, load passes around a requested position,
// freeing and re-reading tiles, skipped and damaged files, and stopping the thread. The tests
// place their own tiles in data/ of a temporary folder; every waypoint's identifier names the
// file it came from, so the merged lists show which files were read and in which order.
#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "navigation/zvnavigation_loader.h"

#include "nav_test_tiles.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using zvtest::Narrow;
using zvnavtest::file_form;

namespace
{
struct level_case
{
    const char* prefix;
    int32 size;
};
constexpr level_case kLevel7{"nav_07_", 512};
constexpr level_case kLevel6{"nav_06_", 1024};
constexpr level_case kLevel2{"nav_02_", 16384};

// Generous: a pass over a few small files takes milliseconds; only a broken loader waits this long.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool WaitForPasses(const zvnavigation_loader& loader, uint64 passes)
{
    return WaitUntil([&] { return loader.GetPassCount() >= passes; });
}

// Two finished cycles after now: the second began after the caller's last change of position.
bool WaitForTwoCycles(const zvnavigation_loader& loader)
{
    const uint64 start = loader.GetCycleCount();
    return WaitUntil([&] { return loader.GetCycleCount() >= start + 2; });
}

std::string StemOf(const level_case& level, int32 x, int32 y)
{
    const std::string path = Narrow(zvnavigation_loader::TileFileName(zvstring(level.prefix), x, y));
    return path.substr(5, path.size() - 9);  // without "data/" and ".zvn"
}

// Writes a marked tile for (x, y) of the level; returns its stem (the waypoints' identifier).
std::string PlaceTile(const level_case& level, int32 x, int32 y, file_form form = file_form::binary, int count = 1)
{
    const std::string stem = StemOf(level, x, y);
    const nav_tile tile = zvnavtest::MarkedTile(stem, count);
    EXPECT_TRUE(zvnavtest::WriteTile("data/" + stem + ".zvn", nav_tile::StaticTypeInfo(), &tile, form));
    return stem;
}

std::vector<std::string> WaypointNames(const zvnav_database& database)
{
    std::vector<std::string> names;
    for (const zvnav_waypoint& waypoint : database.waypoints)
        names.push_back(Narrow(waypoint.Identifier));
    return names;
}

std::vector<std::string> MergedWaypoints(const zvnavigation_loader& loader, uint8* updated = nullptr)
{
    zvnav_database database;
    const uint8 flag = loader.CopyDatabase(database);
    if (updated)
        *updated = flag;
    return WaypointNames(database);
}

int64 ThreadCount()
{
    int64 count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class NavLoader : public ::testing::Test
{
protected:
    zvnavtest::work_folder folder;
};
}  // namespace

TEST(NavLoaderNames, HexCornersAndTileNames)
{
    const struct
    {
        int32 value;
        const char* text;
    } cases[] = {{512, "0200"},   {65536, "10000"}, {-512, "-200"}, {0, "0000"},
                 {-16, "-010"},   {40960, "a000"},  {-65536, "-10000"}, {0x7fffffff, "7fffffff"}};
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(zvnavigation_loader::HexCorner(c.value)), c.text) << c.value;
    EXPECT_EQ(Narrow(zvnavigation_loader::TileFileName(zvstring("nav_07_"), 0x9c00, 0x7400)),
              "data/nav_07_9c00_7400.zvn");
    EXPECT_EQ(Narrow(zvnavigation_loader::TileFileName(zvstring("nav_02_"), -16384, 512)),
              "data/nav_02_-4000_0200.zvn");
}

TEST(NavLoaderNames, CornersTruncateTowardZero)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 inf = std::numeric_limits<float64>::infinity();
    const struct
    {
        float64 coordinate;
        int32 size;
        int32 corner;
    } cases[] = {{-100, 512, 0},       {1000, 512, 512},     {40000, 512, 0x9c00}, {30000, 1024, 0x7400},
                 {40000, 16384, 0x8000}, {-600, 512, -512},  {-511.9, 512, 0},     {512, 512, 512},
                 {-1024.5, 1024, -1024}, {1e300, 512, 1 << 30}, {-inf, 512, -(1 << 30)}};
    for (const auto& c : cases)
        EXPECT_EQ(zvnavigation_loader::TileCorner(c.coordinate, c.size), c.corner) << c.coordinate << " " << c.size;
    // Whatever a NaN gives, it is a corner of the level's grid.
    EXPECT_EQ(zvnavigation_loader::TileCorner(nan, 512) % 512, 0);
}

TEST_F(NavLoader, StaysIdleWhileThePositionStaysAtTheOrigin)
{
    for (int32 dy = -512; dy <= 512; dy += 512)
        for (int32 dx = -512; dx <= 512; dx += 512)
            PlaceTile(kLevel7, dx, dy);
    zvnavigation_loader loader;
    ASSERT_TRUE(WaitForTwoCycles(loader));
    ASSERT_TRUE(WaitForTwoCycles(loader));
    uint8 updated = 9;
    EXPECT_TRUE(MergedWaypoints(loader, &updated).empty());
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(loader.GetPassCount(), 0u);
}

TEST_F(NavLoader, FirstPassReadsEveryLevelsNeighbourhoodInOrder)
{
    const struct
    {
        level_case level;
        int32 cx;
        int32 cy;
    } levels[] = {{kLevel7, 0x9c00, 0x7400}, {kLevel6, 0x9c00, 0x7400}, {kLevel2, 0x8000, 0x4000}};
    std::vector<std::string> expected;
    int written = 0;
    for (const auto& l : levels)
        for (int32 dy = -l.level.size; dy <= l.level.size; dy += l.level.size)
            for (int32 dx = -l.level.size; dx <= l.level.size; dx += l.level.size)
            {
                // The centre tile of the finest level holds two records; forms vary from tile to tile.
                const int count = (dx == 0 && dy == 0 && l.level.size == 512) ? 2 : 1;
                const std::string stem =
                    PlaceTile(l.level, l.cx + dx, l.cy + dy, zvnavtest::kAllForms[written++ % 3], count);
                if (count == 1)
                    expected.push_back(stem);
                else
                    for (int i = 0; i < count; ++i)
                        expected.push_back(stem + "#" + std::to_string(i));
            }
    ASSERT_EQ(expected.front(), "nav_07_9a00_7200");
    ASSERT_EQ(expected[5], "nav_07_9c00_7400#1");
    ASSERT_EQ(expected.back(), "nav_02_c000_8000");

    zvnavigation_loader loader;
    loader.SetRequestedPosition(40000, 30000);
    ASSERT_TRUE(WaitForPasses(loader, 1));
    uint8 updated = 0;
    EXPECT_EQ(MergedWaypoints(loader, &updated), expected);
    EXPECT_EQ(updated, 1);

    // The corners come from the names (the files' own are wrong): a move within the same tiles
    // keeps them all, even with the files gone.
    std::filesystem::remove_all("data");
    loader.SetRequestedPosition(40200, 30100);
    ASSERT_TRUE(WaitForPasses(loader, 2));
    EXPECT_EQ(MergedWaypoints(loader), expected);
}

TEST_F(NavLoader, OnlyAMoveOfMoreThan128UnitsStartsAPass)
{
    const struct
    {
        float64 x;
        float64 y;
        bool pass;
    } cases[] = {{128, 0, false}, {0, -128, false}, {128.01, 0, true}, {0, -128.01, true}, {90.6, 90.6, true}};
    const std::string stem = PlaceTile(kLevel7, 0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        zvnavigation_loader loader;
        loader.SetRequestedPosition(c.x, c.y);
        if (c.pass)
        {
            ASSERT_TRUE(WaitForPasses(loader, 1));
            EXPECT_EQ(MergedWaypoints(loader), std::vector<std::string>{stem});
        }
        else
        {
            ASSERT_TRUE(WaitForTwoCycles(loader));
            EXPECT_EQ(loader.GetPassCount(), 0u);
            EXPECT_TRUE(MergedWaypoints(loader).empty());
        }
    }
}

TEST_F(NavLoader, NegativeCoordinatesTruncateTowardZero)
{
    const std::string west = PlaceTile(kLevel7, -512, 512);
    const std::string centre = PlaceTile(kLevel7, 0, 512);
    const std::string decoy = PlaceTile(kLevel7, -1024, 512);  // west of a corner taken by flooring
    ASSERT_EQ(west, "nav_07_-200_0200");
    zvnavigation_loader loader;
    loader.SetRequestedPosition(-100, 1000);
    ASSERT_TRUE(WaitForPasses(loader, 1));
    EXPECT_EQ(MergedWaypoints(loader), (std::vector<std::string>{west, centre}));
}

TEST_F(NavLoader, FreedTilesLeaveTheDatabaseAndComeBackOnce)
{
    std::vector<std::string> all;
    for (int32 dy = -512; dy <= 512; dy += 512)
        for (int32 dx = -512; dx <= 512; dx += 512)
            all.push_back(PlaceTile(kLevel7, 0x2000 + dx, 0x2000 + dy));
    zvnavigation_loader loader;
    loader.SetRequestedPosition(0x2000 + 100, 0x2000 + 100);
    ASSERT_TRUE(WaitForPasses(loader, 1));
    ASSERT_EQ(MergedWaypoints(loader), all);

    // Two tiles east: only the east column stays; its new neighbours have no files.
    loader.SetRequestedPosition(0x2000 + 1024 + 100, 0x2000 + 100);
    ASSERT_TRUE(WaitForPasses(loader, 2));
    const std::vector<std::string> east = {all[2], all[5], all[8]};
    EXPECT_EQ(MergedWaypoints(loader), east);

    loader.SetRequestedPosition(0x2000 + 100, 0x2000 + 100);
    ASSERT_TRUE(WaitForPasses(loader, 3));
    std::vector<std::string> back = MergedWaypoints(loader);
    std::sort(back.begin(), back.end());
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(back, sorted);
}

TEST_F(NavLoader, SlotIsEmptiedBeforeAnotherTileIsReadIntoIt)
{
    // The first tile fills slot 0 with a VOR; far away, a tile without a VOR list takes slot 0.
    nav_tile first = zvnavtest::MarkedTile("first");
    first.VORs.AppendNew().Identifier = zvstring("OLD");
    ASSERT_TRUE(zvnavtest::WriteTile("data/" + StemOf(kLevel7, 0x2000 - 512, 0x2000 - 512) + ".zvn",
                                     nav_tile::StaticTypeInfo(), &first, file_form::binary));
    const int32 far_x = 0x2000 + 10 * 512;
    for (file_form form : zvnavtest::kAllForms)
    {
        SCOPED_TRACE(zvnavtest::FormName(form));
        // Written through a root that has only the waypoint list.
        zvslist<zvnav_waypoint> waypoints = zvnavtest::MarkedTile("second").Waypoints;
        zvtypeinfo waypoints_only(zvstring_literal("waypoints_only").hash, "waypoints_only");
        zvproperties<nav_tile>(waypoints_only).List("Waypoints", &nav_tile::Waypoints);
        nav_tile holder;
        holder.Waypoints = waypoints;
        const std::string second = "data/" + StemOf(kLevel7, far_x - 512, 0x2000 - 512) + ".zvn";
        ASSERT_TRUE(zvnavtest::WriteTile(second, &waypoints_only, &holder, form));
        ASSERT_EQ(zvtest::ReadFile(second).find("VORs"), std::string::npos);

        zvnavigation_loader loader;
        loader.SetRequestedPosition(0x2000 + 100, 0x2000 + 100);
        ASSERT_TRUE(WaitForPasses(loader, 1));
        zvnav_database database;
        loader.CopyDatabase(database);
        ASSERT_EQ(database.vors.count, 1);

        loader.SetRequestedPosition(far_x + 100, 0x2000 + 100);
        ASSERT_TRUE(WaitForPasses(loader, 2));
        loader.CopyDatabase(database);
        EXPECT_EQ(database.vors.count, 0);
        EXPECT_EQ(WaypointNames(database), std::vector<std::string>{"second"});
    }
}

TEST_F(NavLoader, FilesOfEightBytesOrLessAreRetriedAfterTheNextMove)
{
    const struct
    {
        size_t size;
        bool skipped;
    } cases[] = {{0, true}, {8, true}, {9, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string path = "data/" + StemOf(kLevel7, 0x2000, 0x2000) + ".zvn";
        zvtest::WriteFile(path, std::string(c.size, 'x'));
        zvtest::log_capture log("short_tiles");
        zvnavigation_loader loader;
        loader.SetRequestedPosition(0x2000 + 100, 0x2000 + 100);
        ASSERT_TRUE(WaitForPasses(loader, 1));
        uint8 updated = 0;
        EXPECT_TRUE(MergedWaypoints(loader, &updated).empty());
        // A skipped file changes no slot, so nothing is rebuilt; a read one counts as loaded.
        EXPECT_EQ(updated, c.skipped ? 0 : 1);

        PlaceTile(kLevel7, 0x2000, 0x2000);
        loader.SetRequestedPosition(0x2000 + 300, 0x2000 + 100);
        ASSERT_TRUE(WaitForPasses(loader, 2));
        EXPECT_EQ(MergedWaypoints(loader).size(), c.skipped ? 1u : 0u);
        EXPECT_TRUE(log.Lines().empty()) << log.Text();
    }
}

TEST_F(NavLoader, DamagedFileLogsTheReadersLineAndCountsAsLoaded)
{
    const nav_tile tile = zvnavtest::MarkedTile("damaged");
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, nav_tile::StaticTypeInfo(), const_cast<nav_tile*>(&tile));
    // The last record is the empty feature list: give it a size that runs past the file.
    const uint64 huge = 1ull << 40;
    std::memcpy(bytes.items + bytes.count - 32 + 16, &huge, 8);
    const std::string path = "data/" + StemOf(kLevel7, 0x2000, 0x2000) + ".zvn";
    zvtest::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.items), size_t(bytes.count)));

    zvtest::log_capture log("damaged_tile");
    zvnavigation_loader loader;
    loader.SetRequestedPosition(0x2000 + 100, 0x2000 + 100);
    ASSERT_TRUE(WaitForPasses(loader, 1));
    EXPECT_EQ(MergedWaypoints(loader), std::vector<std::string>{"damaged"});
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvfile_properties");
    EXPECT_EQ(lines[0].text, "ERROR:  damaged binary record at offset " + std::to_string(bytes.count - 32));

    // Loaded is loaded: a good file in its place is not read while the tile stays near.
    PlaceTile(kLevel7, 0x2000, 0x2000);
    loader.SetRequestedPosition(0x2000 + 300, 0x2000 + 100);
    ASSERT_TRUE(WaitForPasses(loader, 2));
    EXPECT_EQ(MergedWaypoints(loader), std::vector<std::string>{"damaged"});
}

TEST_F(NavLoader, DestructionStopsTheThreadWhileItSleeps)
{
    const int64 threads = ThreadCount();
    {
        zvnavigation_loader loader;
        EXPECT_EQ(ThreadCount(), threads + 1);
        EXPECT_TRUE(loader.HasThread());
        EXPECT_EQ(Narrow(loader.Name()), "zvnavigation_loader::LoadThread");
        ASSERT_TRUE(WaitForTwoCycles(loader));
    }
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(NavLoader, RepeatedLivesWithAReaderLeaveNoThreadBehind)
{
    for (int32 dy = -512; dy <= 512; dy += 512)
        for (int32 dx = -512; dx <= 512; dx += 512)
            PlaceTile(kLevel7, 0x2000 + dx, 0x2000 + dy);
    const int64 threads = ThreadCount();
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        zvnavigation_loader loader;
        loader.SetRequestedPosition(0x2000 + 100 + cycle, 0x2000 + 100);
        std::atomic<bool> stop{false};
        std::atomic<int64> largest{0};
        std::thread reader([&] {
            while (!stop.load())
            {
                zvnav_database database;
                loader.CopyDatabase(database);
                loader.ReadDatabase([&](const zvnav_database& merged, uint8) {
                    if (merged.waypoints.count > largest.load())
                        largest = merged.waypoints.count;
                });
            }
        });
        // Every tenth life lets the reader see a whole pass; the others end at once.
        if (cycle % 10 == 0)
        {
            EXPECT_TRUE(WaitUntil([&] { return largest.load() == 9; }));
        }
        stop = true;
        reader.join();
    }
    EXPECT_EQ(ThreadCount(), threads);
}
