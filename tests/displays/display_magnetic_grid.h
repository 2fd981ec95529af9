#pragma once
// A magnetic grid for the moving-map suites: written into a folder of the test's own, where the
// magnetic-field module reads "data/magnetic.zvm" once per process, so that a map's heading shows
// a variation other than the 0 of the built-in grid.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zv_geogrids.h"

#include "zvtest_support.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace display_magnetic_grid
{
// 10 degrees east: the variation the navigation object reports is minus the declination.
inline constexpr float64 kDeclination = 10 * zvmath::kPi / 180;
inline constexpr float64 kVariation = -kDeclination;
// Stored units of the field's horizontal part; the rounding to 16 bits turns it by at most 1/30000 rad.
inline constexpr float64 kStrength = 30000;

struct cell
{
    long v[3];
};

// The field at the map point in earth-centred axes: horizontal, the declination east of true north.
inline cell FieldAt(const zvvector2d& at)
{
    const zvvector3d p = zvgeo::MapToPosition(at, 0);
    const zvvector3d east = zvgeo::EastVector(p);
    const zvvector3d north = zvgeo::NorthVector(p);
    const float64 e = std::sin(kDeclination) * kStrength;
    const float64 n = std::cos(kDeclination) * kStrength;
    return {{std::lround(e * east.x + n * north.x), std::lround(e * east.y + n * north.y),
             std::lround(e * east.z + n * north.z)}};
}

// The property file of a 3 x 3 grid whose every cell holds that field.
inline std::string GridText(const zvvector2d& at)
{
    const cell field = FieldAt(at);
    std::string values;
    for (int i = 0; i < 9; ++i)
        for (long v : field.v)
            values += std::to_string(v) + " ";
    return "<[file][][]\n    <[magnetic_field][][]\n        <[int32][Width][3]>\n        <[list_int16][Field][" +
           values + "]>\n    >\n>\n";
}

// Writes the grid into <folder>_<process id>/data/ and has the module load it from there, once per
// process; the folder is removed again.
// False when the module had already loaded another grid (a test of this process asked for the
// field before): the module keeps its first grid for the whole run.
inline bool LoadGridAt(const zvvector2d& at, const std::string& folder)
{
    static const bool loaded = [&] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::absolute(folder + "_" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        zvtest::WriteFile((dir / "data" / "magnetic.zvm").string(), GridText(at));
        const fs::path before = fs::current_path();
        fs::current_path(dir);
        const magnetic_field& grid = zv_magnetic_field::Get();
        fs::current_path(before);
        // Read once for the whole process: the folder has served its purpose.
        fs::remove_all(dir);
        const cell field = FieldAt(at);
        return grid.Width == 3 && grid.Field.count == 27 && grid.Field[0] == field.v[0] &&
               grid.Field[1] == field.v[1] && grid.Field[2] == field.v[2];
    }();
    return loaded;
}
}  // namespace display_magnetic_grid
