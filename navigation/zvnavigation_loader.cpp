/*
 * Runs the tile loader's thread. The thread polls the requested position; after a long enough
 * move, each level frees its far tiles and reads the missing tiles of the 3 x 3 block around the
 * position into free slots. The loaded slots are then merged into one database. The levels and
 * slots belong to the thread alone, while the requested position, the database and the updated
 * flag are shared under the mutex. The counters are atomics so they can be read without the lock.
 */
#include "navigation/zvnavigation_loader.h"

#include "foundation/zv2file.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsystimer.h"

namespace
{
// Positions are clamped to this many map units either way before they become integers, so that a
// wild coordinate cannot overflow the conversion or the neighbours' corners.
constexpr float64 kCoordinateLimit = 1073741824.0;

struct level_definition
{
    const char* prefix;
    int32 tile_size;
};
// Each level gives a file-name prefix and a tile size in map units, added in this order, which is
// also the order in which their tiles are merged.
constexpr level_definition kLevels[] = {{"nav_07_", 512}, {"nav_06_", 1024}, {"nav_02_", 16384}};

// True when the loaded slot's corner is within one tile of (cx, cy) on both axes.
bool IsNear(const nav_tile& slot, int32 cx, int32 cy, int32 size)
{
    // The differences are taken in 64 bits so that corners near the int32 limits cannot overflow.
    const int64 dx = int64(slot.GridX) - cx;
    const int64 dy = int64(slot.GridY) - cy;
    return dx >= -size && dx <= size && dy >= -size && dy <= size;
}

bool HoldsTile(const nav_tile_level& level, int32 x, int32 y)
{
    for (int32 i = 0; i < level.slot_count; ++i)
    {
        const nav_tile& slot = level.slots[i];
        // Only loaded slots count; a freed slot that still holds its old corner does not.
        if (slot.slot_state == nav_tile::kLoaded && slot.GridX == x && slot.GridY == y)
            return true;
    }
    return false;
}

nav_tile* FirstFreeSlot(nav_tile_level& level)
{
    for (int32 i = 0; i < level.slot_count; ++i)
        if (level.slots[i].slot_state == nav_tile::kFree)
            return &level.slots[i];
    return nullptr;
}
}  // namespace

zvnavigation_loader::zvnavigation_loader() : zvthread(zvstring("zvnavigation_loader::LoadThread"))
{
    {
        // The levels are added under the lock and before Start, so the thread finds them complete
        // when it begins.
        std::lock_guard<std::mutex> lock(mutex);
        requested_position = {0, 0};
        last_position = {0, 0};
        updated = 0;
        for (const level_definition& level : kLevels)
            AddLevel(zvstring(level.prefix), level.tile_size);
    }
    Start(&zvnavigation_loader::LoadThread, this);
}

zvnavigation_loader::~zvnavigation_loader()
{
    StopAndJoin();
}

void zvnavigation_loader::AddLevel(const zvstring& prefix, int32 tile_size)
{
    nav_tile_level& level = levels.AppendNew();
    level.slot_count = nav_tile_level::kSlots;
    level.tile_size = tile_size;
    level.prefix = prefix;
}

void zvnavigation_loader::SetRequestedPosition(float64 x, float64 y)
{
    std::lock_guard<std::mutex> lock(mutex);
    requested_position = {x, y};
}

uint8 zvnavigation_loader::CopyDatabase(zvnav_database& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    out = database;
    return updated;
}

zvstring zvnavigation_loader::HexCorner(int32 value)
{
    return zvstring::FromInt64(value, 4, 16);
}

zvstring zvnavigation_loader::TileFileName(const zvstring& prefix, int32 x, int32 y)
{
    // For prefix nav_07_ and corner (1024, 0), this builds data/nav_07_0400_0000.zvn.
    zvstring name("data/");
    name += prefix;
    name += HexCorner(x);
    name += zvstring("_");
    name += HexCorner(y);
    name += zvstring(".zvn");
    return name;
}

int32 zvnavigation_loader::TileCorner(float64 coordinate, int32 tile_size)
{
    float64 clamped = coordinate;
    if (!(clamped > -kCoordinateLimit))  // NaN too
        clamped = -kCoordinateLimit;
    else if (clamped > kCoordinateLimit)
        clamped = kCoordinateLimit;
    // Clamping keeps the int32 conversion defined, and the remainder then rounds toward zero. With
    // size 512, 1300 gives 1024, -300 gives 0 and -700 gives -512.
    const int32 integer = int32(clamped);
    if (tile_size <= 0)
        return integer;
    return integer - integer % tile_size;
}

void zvnavigation_loader::LoadThread(void* owner)
{
    static_cast<zvnavigation_loader*>(owner)->Run();
}

void zvnavigation_loader::Run()
{
    // Every slot is marked free when the thread starts, whatever state it held before.
    for (nav_tile_level& level : levels)
        for (int32 i = 0; i < level.slot_count; ++i)
            level.slots[i].slot_state = nav_tile::kFree;

    while (!IsStopRequested())
    {
        zvvector2d requested;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requested = requested_position;
        }
        const float64 dx = requested.x - last_position.x;
        const float64 dy = requested.y - last_position.y;
        // last_position starts at the origin, so a first request within 128 map units of (0, 0)
        // starts no pass until the position moves farther.
        if (!(dy * dy + dx * dx > kMinMoveSquared))  // NaN never starts a pass
        {
            cycles.fetch_add(1);
            zvsystimer::Sleep(kPollMilliseconds);
            continue;
        }
        last_position = requested;
        bool changed = false;
        for (nav_tile_level& level : levels)
            changed = UpdateLevel(level, requested.x, requested.y) || changed;
        if (changed)
            RebuildDatabase();
        passes.fetch_add(1);
        cycles.fetch_add(1);
    }
}

bool zvnavigation_loader::UpdateLevel(nav_tile_level& level, float64 x, float64 y)
{
    const int32 size = level.tile_size;
    const int32 cx = TileCorner(x, size);
    const int32 cy = TileCorner(y, size);
    bool changed = false;

    // Far tiles leave; their records stay in the slot until another tile is read into it.
    for (int32 i = 0; i < level.slot_count; ++i)
    {
        nav_tile& slot = level.slots[i];
        // Far tiles are freed first to leave slots for the new neighbours. Only the 3 x 3 block
        // counts as near, so at most nine loaded slots remain, one for each neighbour.
        if (slot.slot_state == nav_tile::kLoaded && !IsNear(slot, cx, cy, size))
        {
            slot.slot_state = nav_tile::kFree;
            changed = true;
        }
    }

    for (int32 dy = -size; dy <= size; dy += size)
        for (int32 dx = -size; dx <= size; dx += size)
        {
            const int32 tx = cx + dx;
            const int32 ty = cy + dy;
            if (HoldsTile(level, tx, ty))
                continue;
            nav_tile* slot = FirstFreeSlot(level);
            if (!slot)
                continue;
            const zvstring path = TileFileName(level.prefix, tx, ty);
            if (zvsysfile::GetFileSize(path) <= 8)
                continue;  // absent: tried again after the next move
            // Emptied first: a file that lacks a list must not leave the previous tile's records.
            *slot = nav_tile();
            zvslist<uint8> bytes;
            zv2file::LoadFile(bytes, path, {nav_tile::StaticTypeInfo(), slot}, zvstring());
            slot->slot_state = nav_tile::kLoaded;
            slot->GridX = tx;
            slot->GridY = ty;
            changed = true;
        }
    return changed;
}

void zvnavigation_loader::RebuildDatabase()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The whole merge runs under the mutex, so CopyDatabase and ReadDatabase never see a
    // half-built database.
    database.Clear();
    for (const nav_tile_level& level : levels)
        for (int32 i = 0; i < level.slot_count; ++i)
            if (level.slots[i].slot_state == nav_tile::kLoaded)
                database.AppendTile(level.slots[i]);
    // The flag goes from 0 to 1 at the first rebuild and stays there, so it tells a consumer
    // whether any rebuild has happened.
    updated = 1;
}
