#pragma once
// World-wide grids of the earth's magnetic field and of the time-zone offset, indexed by map
// coordinates (0..65536 in x eastwards and y northwards). Each is read once from its file in
// data/ into a process-wide object; a missing or too small file gives a built-in default grid.
#include "foundation/zvmath_types.h"
#include "foundation/zvmodule.h"
#include "foundation/zvslist.h"
#include "foundation/zvtypeinfo.h"

// Width x Width cells, row by row (row = map y index), three values (x, y, z) per cell.
class magnetic_field
{
    ZV_DECLARE_RECORD_TYPE(magnetic_field)

public:
    float64 scale = 2e-9;  // tesla per stored unit
    int32 Width = 0;
    zvslist<int16> Field;
};

// Size x Size cells, row by row; offset = value x 900 - 43200 seconds.
class time_zones
{
    ZV_DECLARE_RECORD_TYPE(time_zones)

public:
    float64 scale = 2e-9;  // not used
    int32 Size = 0;
    zvslist<uint8> Offset;
};

class zv_magnetic_field : public zvmodule
{
public:
    // Loads the grid if not loaded yet.
    int32 Init() override;
    int32 Shutdown() override;
    const char* GetName() const override { return "zv_magnetic_field"; }
    int32 GetPriority() const override { return 11; }

    // The loaded grid, loaded on first use.
    static const magnetic_field& Get();
    // Field vector in tesla, earth-centred axes, at an earth-centred position in metres.
    static void GetFieldAt(const zvvector3d& position, zvvector3d& field);
    // Bilinear interpolation at a map point; x wraps around the globe, rows are clamped. A grid
    // that holds fewer than Width x Width cells, or a point that is not a number, gives zero.
    static zvvector3d Lookup(const magnetic_field& grid, float64 x, float64 y);

    // Logs the grid as loaded (or the error line) and replaces a grid that is too small by the
    // default; returns whether the grid was valid.
    static bool CheckGrid(magnetic_field& grid);
    // Width 3, every cell (0, 0, 20000): 4e-5 T along the earth's axis, zero variation.
    static void SetDefault(magnetic_field& grid);
};

class zv_time_zones : public zvmodule
{
public:
    int32 Init() override;
    int32 Shutdown() override;
    const char* GetName() const override { return "zv_time_zones"; }
    int32 GetPriority() const override { return 11; }

    static const time_zones& Get();
    // Offset in seconds of the cell that holds the map point (no interpolation).
    static int32 GetOffsetAt(float64 x, float64 y);
    // As GetOffsetAt on the given grid; x wraps, rows are clamped; 0 for a grid with fewer than
    // Size x Size values or a point that is not a number.
    static int32 Lookup(const time_zones& grid, float64 x, float64 y);

    static bool CheckGrid(time_zones& grid);
    // Size 24, every row 0, 4, ..., 92: column j is (j - 12) hours.
    static void SetDefault(time_zones& grid);
};
