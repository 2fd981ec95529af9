/*
 * Tests the magnetic-field and time-zone grid modules. It covers start-up without data files,
 * module registration, the checks that replace bad grids with defaults, and the lookups that
 * interpolate, wrap and clamp. Helpers build grids whose size and value count can disagree, and
 * per-test log files let each test compare the exact lines a check writes. The start-up test must
 * run first because the grids load once per process. DefaultMagneticFieldHasNoVariation and
 * DefaultTimeZonesGiveColumnMinusTwelveHours then rely on the defaults it leaves behind.
 */
#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"
#include "navigation/zv_geogrids.h"
#include "foundation/zv2file.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using zvtest::FindModule;
using zvtest::log_line;

// These feed lookups with coordinates that are not finite.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInf = std::numeric_limits<float64>::infinity();

// The values are 0, 1, 2, … as int16. Width and count are set independently so a test can make
// them disagree.
magnetic_field MakeField(int32 width, int64 values)
{
    magnetic_field grid;
    grid.Width = width;
    for (int64 i = 0; i < values; ++i)
        grid.Field.Append(int16(i));
    return grid;
}

time_zones MakeZones(int32 size, int64 values)
{
    time_zones grid;
    grid.Size = size;
    for (int64 i = 0; i < values; ++i)
        grid.Offset.Append(uint8(i));
    return grid;
}

// The default field is 3 × 3 cells of (0, 0, 20000) at scale 2e-9, which is 4e-5 along z
// everywhere.
void ExpectDefaultField(const magnetic_field& grid)
{
    EXPECT_EQ(grid.scale, 2e-9);
    ASSERT_EQ(grid.Width, 3);
    ASSERT_EQ(grid.Field.count, 27);
    for (int cell = 0; cell < 9; ++cell)
    {
        EXPECT_EQ(grid.Field[3 * cell], 0);
        EXPECT_EQ(grid.Field[3 * cell + 1], 0);
        EXPECT_EQ(grid.Field[3 * cell + 2], 20000);
    }
}

// The default zones are 24 × 24 cells holding 4 × column in every row, so column 5 holds 20.
void ExpectDefaultZones(const time_zones& grid)
{
    ASSERT_EQ(grid.Size, 24);
    ASSERT_EQ(grid.Offset.count, 576);
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 24; ++column)
            ASSERT_EQ(grid.Offset[24 * row + column], 4 * column) << row << " " << column;
}
}  // namespace

// Kept first: the grids load once per process, at module start-up.
TEST(GeoGrids, ModuleStartWithoutGridFilesLogsErrorsAndServesDefaults)
{
    // The log file is started before InitAll so every start-up line lands in it.
    const std::string log = zvtest::StartLogFile("geogrids_startup");
    zvmodule::InitAll();  // the working folder has no data/ folder
    const std::vector<log_line> lines = zvtest::ReadLogLines(log);

    int magnetic = -1;
    int zones = -1;
    int done = -1;
    // Records the index of the last line matching each of the three messages.
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& text = lines[i].text;
        const std::string magnetic_error = "ERROR:  (error loading magnetic field (0 0))";
        // The magnetic error is matched as a line ending, while the zones error must be the whole
        // line.
        if (text.size() >= magnetic_error.size() &&
            text.compare(text.size() - magnetic_error.size(), magnetic_error.size(), magnetic_error) == 0)
            magnetic = int(i);
        if (text == "ERROR:  (error loading time zones (0 0))")
            zones = int(i);
        // The sound module's entries may stand before "done" on its line.
        if (text == "done" || (text.size() > 4 && text.compare(text.size() - 5, 5, " done") == 0))
            done = int(i);
    }
    ASSERT_GE(magnetic, 0);
    ASSERT_GE(zones, 0);
    ASSERT_GE(done, 0);
    // Each error line carries the tag of the module that logged it.
    EXPECT_EQ(lines[magnetic].tag, "zv_magnetic_field");
    EXPECT_EQ(lines[zones].tag, "zv_time_zones");
    // The property-file loader reports each missing file first; the first report continues
    // "init modules=", and later modules still start after both errors. The two grids share
    // their priority, so either may start first.
    const std::string missing_field = "ERROR:  (zv2file::LoadFile failed. error loading file 'data/magnetic.zvm')";
    const std::string missing_zones = "ERROR:  (zv2file::LoadFile failed. error loading file 'data/time_zones.zvm')";
    const auto ends_with = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // A line must precede each error so that the loader's report can be read from it.
    ASSERT_GE(magnetic, 1);
    ASSERT_GE(zones, 1);
    EXPECT_TRUE(ends_with(lines[magnetic - 1].text, missing_field)) << lines[magnetic - 1].text;
    EXPECT_TRUE(ends_with(lines[zones - 1].text, missing_zones)) << lines[zones - 1].text;
    // The earlier failing grid's loader report sits on the "init modules=" line, so that line must
    // start with those words.
    const std::string& first = lines[std::min(magnetic, zones) - 1].text;
    EXPECT_EQ(first.rfind("init modules=", 0), 0u) << first;
    // Each grid logs two lines, the loader's report and then its check's error, so the two check
    // errors stand exactly two lines apart.
    EXPECT_EQ(std::abs(zones - magnetic), 2);
    EXPECT_GT(done, std::max(zones, magnetic));

    // Get returns the defaults that the checks put in place of the empty grids.
    ExpectDefaultField(zv_magnetic_field::Get());
    ExpectDefaultZones(zv_time_zones::Get());

    // Already loaded: a second start logs nothing more and keeps the same objects.
    const magnetic_field* field = &zv_magnetic_field::Get();
    EXPECT_EQ(FindModule("zv_magnetic_field")->Init(), 0);
    EXPECT_EQ(FindModule("zv_time_zones")->Init(), 0);
    EXPECT_EQ(zvtest::ReadLogLines(log).size(), lines.size());
    EXPECT_EQ(&zv_magnetic_field::Get(), field);
}

TEST(GeoGrids, ModulesAreRegistered)
{
    for (const char* name : {"zv_magnetic_field", "zv_time_zones"})
    {
        zvmodule* module = FindModule(name);
        ASSERT_NE(module, nullptr) << name;
        // Both modules have priority 11, which is why the start-up test accepts either start
        // order.
        EXPECT_EQ(module->GetPriority(), 11);
        EXPECT_EQ(module->Shutdown(), 1);
    }
}

TEST(GeoGrids, MagneticGridCheck)
{
    const struct
    {
        int32 width;
        int64 values;
        bool valid;
        const char* line;
    } table[] = {
        {3, 27, true, "(magnetic field=(3 27)) "},
        {2, 27, false, "ERROR:  (error loading magnetic field (2 27))"},
        {3, 26, false, "ERROR:  (error loading magnetic field (3 26))"},
        {0, 0, false, "ERROR:  (error loading magnetic field (0 0))"},
        {64, 12288, true, "(magnetic field=(64 12288)) "},
        // The values must fill the width exactly.
        {2147483647, 27, false, "ERROR:  (error loading magnetic field (2147483647 27))"},
        {3, 30, false, "ERROR:  (error loading magnetic field (3 30))"},
        {3, 28, false, "ERROR:  (error loading magnetic field (3 28))"},
        {4, 27, false, "ERROR:  (error loading magnetic field (4 27))"},
    };
    // A valid grid needs exactly 3 × width² values, so 3 needs 27 and 64 needs 12288. Width 2 with
    // 27 values or width 4 with 27 values is rejected.
    for (const auto& entry : table)
    {
        // Each row gets its own log file, named by width and count, so only that check's lines are
        // read.
        const std::string log = zvtest::StartLogFile("geogrids_magnetic_" + std::to_string(entry.width) + "_" +
                                                     std::to_string(entry.values));
        magnetic_field grid = MakeField(entry.width, entry.values);
        EXPECT_EQ(zv_magnetic_field::CheckGrid(grid), entry.valid);
        const std::vector<log_line> lines = zvtest::ReadLogLines(log);
        // The check's message is the second of exactly two lines.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].tag, "zv_magnetic_field");
        EXPECT_EQ(lines[1].text, entry.line);
        // A valid grid is left as built, and an invalid one is overwritten in place with the
        // default grid.
        if (entry.valid)
        {
            EXPECT_EQ(grid.Width, entry.width);
            EXPECT_EQ(grid.Field.count, entry.values);
        }
        else
            ExpectDefaultField(grid);
    }
}

TEST(GeoGrids, TimeZoneGridCheck)
{
    const struct
    {
        int32 size;
        int64 values;
        bool valid;
        const char* line;
    } table[] = {
        {4, 16, true, "(time zones=(4 16)) "},
        {3, 16, false, "ERROR:  (error loading time zones (3 16))"},
        {4, 15, false, "ERROR:  (error loading time zones (4 15))"},
        {0, 0, false, "ERROR:  (error loading time zones (0 0))"},
        {2147483647, 16, false, "ERROR:  (error loading time zones (2147483647 16))"},
        {4, 17, false, "ERROR:  (error loading time zones (4 17))"},
        {5, 24, false, "ERROR:  (error loading time zones (5 24))"},
    };
    // A valid zone grid needs exactly size² values: 4 needs 16, and 5 needs 25, so 24 fails.
    for (const auto& entry : table)
    {
        const std::string log = zvtest::StartLogFile("geogrids_zones_" + std::to_string(entry.size) + "_" +
                                                     std::to_string(entry.values));
        time_zones grid = MakeZones(entry.size, entry.values);
        EXPECT_EQ(zv_time_zones::CheckGrid(grid), entry.valid);
        const std::vector<log_line> lines = zvtest::ReadLogLines(log);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].tag, "zv_time_zones");
        EXPECT_EQ(lines[1].text, entry.line);
        if (entry.valid)
        {
            EXPECT_EQ(grid.Size, entry.size);
            EXPECT_EQ(grid.Offset.count, entry.values);
        }
        else
            ExpectDefaultZones(grid);
    }
}

TEST(GeoGrids, DefaultTimeZonesGiveColumnMinusTwelveHours)
{
    // Rows do not matter in the default grid. The y values include the last row and 65536, one
    // unit past the map.
    for (float64 y : {0.0, 100.0, 32768.0, 65535.0, 65536.0})
    {
        // x = 0 is column 0: 0 × 900 − 43200 = −43200 s. x just below 65536 is column 23, holding
        // 92: 92 × 900 − 43200 = 39600 s.
        EXPECT_EQ(zv_time_zones::GetOffsetAt(0.0, y), -43200) << y;
        EXPECT_EQ(zv_time_zones::GetOffsetAt(65535.99, y), 39600) << y;
        for (int column = 0; column < 24; ++column)
        {
            // Each x is the middle of a column, so no case sits on a column edge.
            const float64 x = (column + 0.5) * 65536.0 / 24.0;
            EXPECT_EQ(zv_time_zones::GetOffsetAt(x, y), (column - 12) * 3600) << x << " " << y;
        }
    }
}

TEST(GeoGrids, TimeZoneLookupWrapsColumnsAndClampsRows)
{
    // 4 x 4 cells holding their own index: value = 4 row + column.
    const time_zones grid = MakeZones(4, 16);
    // A stored value v means v × 900 s minus 12 h, so index 4 gives −39600 s.
    auto offset_of = [](int index) { return index * 900 - 43200; };
    const struct
    {
        float64 x, y;
        int index;
    } table[] = {
        {0.0, 0.0, 0},           {16383.9, 16383.9, 0},  {16384.0, 0.0, 1},      {0.0, 16384.0, 4},
        {65535.9, 65535.9, 15},  {65536.0, 0.0, 0},      {-1.0, 0.0, 3},         {65536.0 + 16384.0, 0.0, 1},
        {0.0, 65536.0, 12},      {0.0, 1e9, 12},         {0.0, -5.0, 0},         {40000.0, -1e9, 2},
    };
    // Cells are 16384 units wide. x wraps modulo 65536, so −1 is column 3 and 81920 is column 1. y
    // clamps to rows 0–3, so 1e9 gives index 12, and −1e9 with x = 40000 gives column 2.
    for (const auto& entry : table)
        EXPECT_EQ(zv_time_zones::Lookup(grid, entry.x, entry.y), offset_of(entry.index)) << entry.x << " " << entry.y;
}

TEST(GeoGrids, DefaultMagneticFieldHasNoVariation)
{
    const magnetic_field& grid = zv_magnetic_field::Get();
    // Every default cell holds the same vector, so each point, edges and 65536 included, gives
    // 20000 × 2e-9 = 4e-5 along z only.
    for (float64 x : {0.0, 1000.0, 30000.0, 43690.0, 50000.0, 65535.9, 65536.0})
        for (float64 y : {0.0, 20000.0, 43690.0, 60000.0, 65536.0})
        {
            const zvvector3d field = zv_magnetic_field::Lookup(grid, x, y);
            EXPECT_EQ(field.x, 0.0);
            EXPECT_EQ(field.y, 0.0);
            EXPECT_NEAR(field.z, 4e-5, 1e-18) << x << " " << y;
        }
    // GetFieldAt must agree exactly with Lookup at the position's map coordinates; the third
    // position lies on the z axis.
    for (const zvvector3d& position : {zvgeo::LonLatToPosition(0.3, 0.7), zvgeo::LonLatToPosition(-2.5, -1.2),
                                       zvvector3d{0.0, 0.0, 6371005.0}})
    {
        zvvector3d field;
        zv_magnetic_field::GetFieldAt(position, field);
        const zvvector2d map = zvgeo::PositionToMap(position);
        const zvvector3d expected = zv_magnetic_field::Lookup(grid, map.x, map.y);
        EXPECT_EQ(field.x, expected.x);
        EXPECT_EQ(field.y, expected.y);
        EXPECT_EQ(field.z, expected.z);
        EXPECT_NEAR(field.z, 4e-5, 1e-18);
    }
}

namespace
{
// 3 x 3 grid whose cell (column, row) holds (10 column + 100 row, -7 column, 3 row + 1).
magnetic_field PatternField()
{
    magnetic_field grid;
    grid.Width = 3;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            grid.Field.Append(int16(10 * column + 100 * row));
            grid.Field.Append(int16(-7 * column));
            grid.Field.Append(int16(3 * row + 1));
        }
    return grid;
}

// Reference bilinear blend for a width-3 grid. a and b sit on row r0 and c and d on row r1,
// weighted by tx across columns and ty across rows, then scaled as the lookup scales.
zvvector3d Blend(const magnetic_field& grid, int c0, int c1, int r0, int r1, float64 tx, float64 ty)
{
    float64 out[3];
    for (int k = 0; k < 3; ++k)
    {
        const float64 a = grid.Field[3 * (3 * r0 + c0) + k];
        const float64 b = grid.Field[3 * (3 * r0 + c1) + k];
        const float64 c = grid.Field[3 * (3 * r1 + c0) + k];
        const float64 d = grid.Field[3 * (3 * r1 + c1) + k];
        out[k] = grid.scale * ((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty);
    }
    return zvvector3d{out[0], out[1], out[2]};
}
}  // namespace

TEST(GeoGrids, MagneticLookupInterpolatesBilinearly)
{
    const magnetic_field grid = PatternField();
    // Each cell spans 65536 / 3 map units.
    const float64 cell = 65536.0 / 3.0;
    const struct
    {
        float64 x, y;
        int c0, c1, r0, r1;
        float64 tx, ty;
    } table[] = {
        {0.0, 0.0, 0, 1, 0, 1, 0.0, 0.0},
        {0.25 * cell, 0.5 * cell, 0, 1, 0, 1, 0.25, 0.5},
        {1.5 * cell, 1.75 * cell, 1, 2, 1, 2, 0.5, 0.75},
        // Last column: the neighbour is column 0 of the same row (longitude wraps).
        {2.5 * cell, 0.5 * cell, 2, 0, 0, 1, 0.5, 0.5},
        // Last row and beyond: clamped to the last row.
        {0.5 * cell, 2.5 * cell, 0, 1, 2, 2, 0.5, 0.0},
        {0.5 * cell, 65536.0, 0, 1, 2, 2, 0.5, 0.0},
        {0.5 * cell, -100.0, 0, 1, 0, 1, 0.5, 0.0},
        // x = 65536 is x = 0 again; negative x wraps to the last column.
        {65536.0, 0.5 * cell, 0, 1, 0, 1, 0.0, 0.5},
    };
    // Each row names the columns, rows and fractions the lookup must blend. For example, 1.5 cells
    // across and 1.75 cells down blends columns 1–2 and rows 1–2 at 0.5 and 0.75.
    for (const auto& entry : table)
    {
        const zvvector3d field = zv_magnetic_field::Lookup(grid, entry.x, entry.y);
        const zvvector3d expected = Blend(grid, entry.c0, entry.c1, entry.r0, entry.r1, entry.tx, entry.ty);
        // The values are at most about 6e-7 at scale 2e-9, so the 1e-18 tolerance allows only
        // rounding differences.
        EXPECT_NEAR(field.x, expected.x, 1e-18) << entry.x << " " << entry.y;
        EXPECT_NEAR(field.y, expected.y, 1e-18) << entry.x << " " << entry.y;
        EXPECT_NEAR(field.z, expected.z, 1e-18) << entry.x << " " << entry.y;
    }
    // Inside the grid the result is the formula exactly.
    const zvvector3d inside = zv_magnetic_field::Lookup(grid, 16384.0, 8192.0);
    // fx = 0.75 and fy = 0.375 lie inside cell (0, 0), so the result must match the formula bit
    // for bit.
    const float64 fx = 3.0 * 16384.0 / 65536.0;
    const float64 fy = 3.0 * 8192.0 / 65536.0;
    EXPECT_EQ(inside.x, Blend(grid, 0, 1, 0, 1, fx, fy).x);
    // Half a cell left of 0 wraps to the middle of column 2, which blends with column 0.
    const zvvector3d wrapped = zv_magnetic_field::Lookup(grid, -0.5 * cell, 0.0);
    const zvvector3d expected = Blend(grid, 2, 0, 0, 1, 0.5, 0.0);
    EXPECT_NEAR(wrapped.x, expected.x, 1e-18);
}

TEST(GeoGrids, LookupsRejectShortListsAndNonNumbers)
{
    // Each list is one value short of what its width needs, and a lookup on it must give zero
    // rather than read past the end.
    const magnetic_field short_field = MakeField(4, 47);  // needs 48 values
    const time_zones short_zones = MakeZones(5, 24);      // needs 25
    const magnetic_field pattern = PatternField();
    const time_zones zones = MakeZones(4, 16);
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, std::pair{65000.0, 65000.0}})
    {
        const zvvector3d field = zv_magnetic_field::Lookup(short_field, x, y);
        EXPECT_EQ(field.x, 0.0);
        EXPECT_EQ(field.y, 0.0);
        EXPECT_EQ(field.z, 0.0);
        EXPECT_EQ(zv_time_zones::Lookup(short_zones, x, y), 0);
    }
    // Width far beyond the list (and whose square overflows 32 bits).
    EXPECT_EQ(zv_magnetic_field::Lookup(MakeField(2000000000, 27), 5.0, 5.0).z, 0.0);
    EXPECT_EQ(zv_time_zones::Lookup(MakeZones(2000000000, 16), 5.0, 5.0), 0);
    EXPECT_EQ(zv_time_zones::Lookup(MakeZones(-4, 16), 5.0, 5.0), 0);
    // NaN and infinite coordinates give zero from both lookups, even on valid grids.
    for (const auto& [x, y] : {std::pair{kNaN, 0.0}, std::pair{0.0, kNaN}, std::pair{kInf, 0.0}, std::pair{0.0, -kInf}})
    {
        const zvvector3d field = zv_magnetic_field::Lookup(pattern, x, y);
        EXPECT_EQ(field.x, 0.0);
        EXPECT_EQ(field.y, 0.0);
        EXPECT_EQ(field.z, 0.0);
        EXPECT_EQ(zv_time_zones::Lookup(zones, x, y), 0);
    }
    // The vector starts non-zero, so the check shows that GetFieldAt overwrites it when the
    // position is not a number.
    zvvector3d field{1, 2, 3};
    zv_magnetic_field::GetFieldAt(zvvector3d{kNaN, 0.0, 0.0}, field);
    EXPECT_EQ(field.z, 0.0);
}

TEST(GeoGrids, GridFilesRoundTripInTextAndBinaryForm)
{
    magnetic_field field;
    field.Width = 3;
    for (int i = 0; i < 27; ++i)
        field.Field.Append(int16(i * 1000 - 13000));
    time_zones zones;
    zones.Size = 4;
    for (int i = 0; i < 16; ++i)
        zones.Offset.Append(uint8(i * 6));

    // The field is saved as text and the zones as binary. LoadFile below reads both forms.
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("magnetic.zvm"), magnetic_field::StaticTypeInfo(), &field));
    const std::string text = zvtest::ReadFile("magnetic.zvm");
    // The first values are −13000 and −12000, so the text must keep the signs and the order.
    EXPECT_NE(text.find("<[list_int16][Field][-13000 -12000 "), std::string::npos) << text;
    zvslist<uint8> work;
    ASSERT_TRUE(zv2file::SaveBinaryFile(work, zvstring("time_zones.zvm"), time_zones::StaticTypeInfo(), &zones, false,
                                        zvstring()));

    magnetic_field loaded_field;
    time_zones loaded_zones;
    ASSERT_TRUE(zv2file::LoadFile(work, zvstring("magnetic.zvm"), {magnetic_field::StaticTypeInfo(), &loaded_field},
                                  zvstring()));
    ASSERT_TRUE(zv2file::LoadFile(work, zvstring("time_zones.zvm"), {time_zones::StaticTypeInfo(), &loaded_zones},
                                  zvstring()));
    EXPECT_EQ(loaded_field.Width, 3);
    ASSERT_EQ(loaded_field.Field.count, 27);
    // The last value is 26 × 1000 − 13000 = 13000, and the last offset is 15 × 6 = 90.
    EXPECT_EQ(loaded_field.Field[26], 13000);
    EXPECT_TRUE(zv_magnetic_field::CheckGrid(loaded_field));
    EXPECT_EQ(loaded_zones.Size, 4);
    ASSERT_EQ(loaded_zones.Offset.count, 16);
    EXPECT_EQ(loaded_zones.Offset[15], 90);
    EXPECT_TRUE(zv_time_zones::CheckGrid(loaded_zones));
}
