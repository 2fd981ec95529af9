#pragma once
// Background loader of navigation tiles: keeps the 3 x 3 tiles around a requested map position
// loaded at three levels of detail and merges their records into one database that a consumer
// reads under the loader's mutex.
#include "navigation/zvnav_records.h"
#include "shared/system/windows/zvsysthread.h"

#include <atomic>
#include <mutex>

// One level of detail: nine tile slots of one tile size.
class nav_tile_level
{
public:
    static constexpr int32 kSlots = 9;

    int32 slot_count = 0;
    nav_tile slots[kSlots];
    int32 tile_size = 0;
    zvstring prefix;  // first part of the level's file names
};

class zvnavigation_loader : public zvthread
{
public:
    // A move of this many map units or less (squared here) starts no load pass.
    static constexpr float64 kMinMoveSquared = 16384.0;
    static constexpr uint32 kPollMilliseconds = 200;

    // Adds the three levels and starts the thread; returns once it runs.
    zvnavigation_loader();
    // Stops and joins the thread before anything it uses goes away.
    ~zvnavigation_loader();

    zvnavigation_loader(const zvnavigation_loader&) = delete;
    zvnavigation_loader& operator=(const zvnavigation_loader&) = delete;

    // Producer side: where tiles are wanted, in map units.
    void SetRequestedPosition(float64 x, float64 y);
    // Consumer side: a copy of the merged lists as of the last rebuild; returns the updated flag.
    uint8 CopyDatabase(zvnav_database& out) const;
    // Consumer side without a copy: read(database, updated flag) runs under the mutex.
    template <typename F>
    void ReadDatabase(F&& read) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        read(static_cast<const zvnav_database&>(database), updated);
    }

    // "data/" + prefix + hex(x) + "_" + hex(y) + ".zvn".
    static zvstring TileFileName(const zvstring& prefix, int32 x, int32 y);
    // Lower-case hexadecimal, at least four characters with the sign, zeros after the sign.
    static zvstring HexCorner(int32 value);
    // Corner of the tile that holds a map coordinate: truncation toward zero, then the remainder
    // with the dividend's sign taken off (so -s < v < 0 gives 0).
    static int32 TileCorner(float64 coordinate, int32 tile_size);

    // Finished poll cycles and finished load passes (a pass counts after its rebuild), for
    // whoever needs to know that the thread has seen a new position.
    uint64 GetCycleCount() const { return cycles.load(); }
    uint64 GetPassCount() const { return passes.load(); }

    // The thread body; owner is the loader.
    static void LoadThread(void* owner);

private:
    // Only before the thread starts: the levels belong to the loader thread afterwards.
    void AddLevel(const zvstring& prefix, int32 tile_size);
    void Run();
    // One level of a load pass around (x, y); true when a slot changed.
    static bool UpdateLevel(nav_tile_level& level, float64 x, float64 y);
    void RebuildDatabase();

    mutable std::mutex mutex;
    zvslist<nav_tile_level> levels;
    zvvector2d last_position;
    zvnav_database database;
    zvvector2d requested_position;
    uint8 updated = 0;

    std::atomic<uint64> cycles{0};
    std::atomic<uint64> passes{0};
};
