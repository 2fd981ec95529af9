#include "navigation/zv_geogrids.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"

#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "foundation/zvstring.h"
#include "shared/system/windows/zvsysfile.h"

#include <cmath>

namespace
{
constexpr float64 kMapSize = 65536.0;

[[gnu::init_priority(zvmodule_order::kMagneticField)]] zv_magnetic_field magnetic_field_module;
[[gnu::init_priority(zvmodule_order::kTimeZones)]] zv_time_zones time_zones_module;

// Reads a grid's property file (any form) into the grid; false when nothing could be read.
template <typename Grid>
bool ReadGridFile(const zvstring& path, Grid& grid)
{
    zvslist<uint8> bytes;
    return zv2file::LoadFile(bytes, path, {Grid::StaticTypeInfo(), &grid}, zvstring());
}

// True when a list of count values holds width x width cells of values_per_cell values.
bool HoldsCells(int64 count, int32 width, uint64 values_per_cell)
{
    if (width < 1 || count < 1)
        return false;
    const uint64 cells = uint64(count) / values_per_cell;
    // width^2 <= cells without overflowing the product.
    return uint64(width) <= cells / uint64(width);
}

// True when the list holds exactly width x width cells: a file whose width and values disagree
// would be read at the wrong places or past its end.
bool MatchesCells(int64 count, int32 width, uint64 values_per_cell)
{
    if (width < 1 || count < 1 || uint64(count) % values_per_cell != 0)
        return false;
    const uint64 cells = uint64(count) / values_per_cell;
    return cells % uint64(width) == 0 && cells / uint64(width) == uint64(width);
}

// Column of map x on a grid of the given width: x runs around the globe, so it wraps.
void ColumnAt(int32 width, float64 x, int32& column, float64& fraction)
{
    float64 fx = float64(width) * x / kMapSize;
    if (fx < 0.0 || fx >= width)
    {
        fx = std::fmod(fx, float64(width));
        if (fx < 0.0)
            fx += width;
        if (fx >= width)  // a tiny negative remainder can round up to the width
            fx = 0.0;
    }
    column = int32(fx);
    fraction = fx - column;
}
}  // namespace

// ---- magnetic field ----

int32 zv_magnetic_field::Init()
{
    Get();
    return 0;
}

int32 zv_magnetic_field::Shutdown()
{
    return 1;
}

const magnetic_field& zv_magnetic_field::Get()
{
    static const magnetic_field grid = [] {
        magnetic_field loaded;
        ReadGridFile(zvstring("data/magnetic.zvm"), loaded);
        CheckGrid(loaded);
        return loaded;
    }();
    return grid;
}

bool zv_magnetic_field::CheckGrid(magnetic_field& grid)
{
    const uint32 width = uint32(grid.Width);
    const uint32 values = uint32(grid.Field.count);
    if (grid.Width > 2 && grid.Field.count > 26 && MatchesCells(grid.Field.count, grid.Width, 3))
    {
        zvlog::Print(false, "zv_magnetic_field", "(magnetic field=(%u %u)) ", width, values);
        return true;
    }
    zvlog::Print(true, "zv_magnetic_field", "(error loading magnetic field (%u %u))\n", width, values);
    SetDefault(grid);
    return false;
}

void zv_magnetic_field::SetDefault(magnetic_field& grid)
{
    grid.scale = 2e-9;
    grid.Width = 3;
    grid.Field.Clear();
    for (int32 cell = 0; cell < 9; ++cell)
    {
        grid.Field.Append(0);
        grid.Field.Append(0);
        grid.Field.Append(20000);
    }
}

zvvector3d zv_magnetic_field::Lookup(const magnetic_field& grid, float64 x, float64 y)
{
    const int32 width = grid.Width;
    if (!std::isfinite(x) || !std::isfinite(y) || !HoldsCells(grid.Field.count, width, 3))
        return zvvector3d{};

    int32 column;
    float64 tx;
    ColumnAt(width, x, column, tx);
    const int32 next_column = column + 1 < width ? column + 1 : 0;

    // Rows end at the poles: clamp, so the last row is not blended with cells past the grid.
    float64 fy = float64(width) * y / kMapSize;
    if (fy < 0.0)
        fy = 0.0;
    if (fy > width - 1)
        fy = width - 1;
    const int32 row = int32(fy);
    const float64 ty = fy - row;
    const int32 next_row = row + 1 < width ? row + 1 : row;

    const int16* a = &grid.Field[3 * (int64(width) * row + column)];
    const int16* b = &grid.Field[3 * (int64(width) * row + next_column)];
    const int16* c = &grid.Field[3 * (int64(width) * next_row + column)];
    const int16* d = &grid.Field[3 * (int64(width) * next_row + next_column)];
    float64 result[3];
    for (int k = 0; k < 3; ++k)
        result[k] = grid.scale * ((a[k] * (1.0 - tx) + b[k] * tx) * (1.0 - ty) + (c[k] * (1.0 - tx) + d[k] * tx) * ty);
    return zvvector3d{result[0], result[1], result[2]};
}

void zv_magnetic_field::GetFieldAt(const zvvector3d& position, zvvector3d& field)
{
    const zvvector2d map = zvgeo::PositionToMap(position);
    field = Lookup(Get(), map.x, map.y);
}

// ---- time zones ----

int32 zv_time_zones::Init()
{
    Get();
    return 0;
}

int32 zv_time_zones::Shutdown()
{
    return 1;
}

const time_zones& zv_time_zones::Get()
{
    static const time_zones grid = [] {
        time_zones loaded;
        ReadGridFile(zvstring("data/time_zones.zvm"), loaded);
        CheckGrid(loaded);
        return loaded;
    }();
    return grid;
}

bool zv_time_zones::CheckGrid(time_zones& grid)
{
    const uint32 size = uint32(grid.Size);
    const uint32 values = uint32(grid.Offset.count);
    if (grid.Size > 3 && grid.Offset.count > 15 && MatchesCells(grid.Offset.count, grid.Size, 1))
    {
        zvlog::Print(false, "zv_time_zones", "(time zones=(%u %u)) ", size, values);
        return true;
    }
    zvlog::Print(true, "zv_time_zones", "(error loading time zones (%u %u))\n", size, values);
    SetDefault(grid);
    return false;
}

void zv_time_zones::SetDefault(time_zones& grid)
{
    grid.scale = 2e-9;
    grid.Size = 24;
    grid.Offset.Clear();
    for (int32 row = 0; row < 24; ++row)
        for (int32 column = 0; column < 24; ++column)
            grid.Offset.Append(uint8(4 * column));
}

int32 zv_time_zones::Lookup(const time_zones& grid, float64 x, float64 y)
{
    const int32 size = grid.Size;
    if (!std::isfinite(x) || !std::isfinite(y) || !HoldsCells(grid.Offset.count, size, 1))
        return 0;

    int32 column;
    float64 unused;
    ColumnAt(size, x, column, unused);

    const float64 fy = float64(size) * y / kMapSize;
    int32 row = 0;
    if (fy >= size)
        row = size - 1;
    else if (fy > 0.0)
        row = int32(fy);

    return int32(grid.Offset[int64(size) * row + column]) * 900 - 43200;
}

int32 zv_time_zones::GetOffsetAt(float64 x, float64 y)
{
    return Lookup(Get(), x, y);
}

namespace
{
// The scale is not in the files.
void RegisterMagneticField(zvtypeinfo& type)
{
    zvproperties<magnetic_field>(type).Variable("Width", &magnetic_field::Width).List("Field", &magnetic_field::Field);
}

void RegisterTimeZones(zvtypeinfo& type)
{
    zvproperties<time_zones>(type).Variable("Size", &time_zones::Size).List("Offset", &time_zones::Offset);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(magnetic_field, RegisterMagneticField)
ZV_REGISTER_RECORD_TYPE(time_zones, RegisterTimeZones)
