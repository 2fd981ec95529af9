// The committed world grids (data/data/*.zvm): they load, answer the right time zones and the
// model's magnetic field at known places, and convert between the property-file forms.
#include "foundation/zv2file.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "navigation/zv_geogrids.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
// Sizes the generator writes (tools/geodata/make_geodata.js).
constexpr int32 kMagneticWidth = 256;
// Side of the square time-zone grid, which holds kZonesSize² offsets.
constexpr int32 kZonesSize = 1024;

// These are paths given by the build: the committed grid folder, the converter's folder and the
// converter executable.
const std::string kSourceData = ZV_GEODATA_DIR;
const std::string kProgramFolder = ZV_PROGRAM_DIR;
const std::string kPropConvert = ZV_PROPCONVERT;

// Radians per degree. The tables below are in degrees, and the geo functions take radians.
constexpr float64 kDegree = zvmath::kPi / 180.0;

template <typename Grid>
bool LoadGrid(const std::string& path, Grid& grid)
{
    // Scratch byte buffer for the loader. Either property-file form is read into grid through the
    // type's own type info, and the loader's success flag is returned.
    zvslist<uint8> bytes;
    return zv2file::LoadFile(bytes, zvstring(path.c_str()), {Grid::StaticTypeInfo(), &grid}, zvstring());
}

magnetic_field SourceField()
{
    // A load failure is only an EXPECT, so the caller gets a default grid and its own size checks
    // then stop the test.
    magnetic_field grid;
    EXPECT_TRUE(LoadGrid(kSourceData + "/magnetic.zvm", grid));
    return grid;
}

time_zones SourceZones()
{
    time_zones grid;
    EXPECT_TRUE(LoadGrid(kSourceData + "/time_zones.zvm", grid));
    return grid;
}

zvvector2d MapAt(float64 latitude_degrees, float64 longitude_degrees)
{
    // LonLatToMap takes longitude first, so the order differs from the table's latitude-first
    // degrees.
    return zvgeo::LonLatToMap(longitude_degrees * kDegree, latitude_degrees * kDegree);
}

float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Runs the conversion tool; its exit code.
int RunPropConvert(const std::string& arguments)
{
    // The tool path is single-quoted so the shell keeps spaces in it. The arguments are passed as
    // given, so callers quote their own paths. Both output streams go to propconvert.out in the
    // current folder, and failing tests print that file.
    const std::string command = "'" + kPropConvert + "' " + arguments + " > propconvert.out 2>&1";
    const int status = std::system(command.c_str());
    // system returns a wait status. A tool that did not exit normally maps to -1, which matches no
    // expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Changes the working folder for the scope's lifetime.
class working_folder
{
public:
    // before is set in the member list, so it holds the folder in effect before the body switches
    // away.
    explicit working_folder(const std::string& path) : before(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    // Runs on scope exit, including when a failed ASSERT returns from the test early.
    ~working_folder() { std::filesystem::current_path(before); }

private:
    std::filesystem::path before;
};
}  // namespace

// The program opens "data/..." from its working folder: the build puts the files in the
// converter's folder, and the module's own check accepts them there.
TEST(GeoDataFiles, GridsLoadValidFromTheProgramFolder)
{
    // Byte comparison of the copies beside the program with the committed files, so the loads
    // below exercise the committed data.
    for (const char* name : {"magnetic.zvm", "time_zones.zvm"})
        EXPECT_EQ(zvtest::ReadFile(kProgramFolder + "/data/" + name), zvtest::ReadFile(kSourceData + "/" + name))
            << name << " beside the program differs from the committed file";

    // An absolute log path: the loads below run in another working folder.
    const zvtest::log_capture log((std::filesystem::current_path() / "geodata_load").string());
    // Declared outside the block so they outlive working_folder and are checked after the folder
    // is restored.
    magnetic_field field;
    time_zones zones;
    {
        // The relative "data/..." paths below resolve against the program folder only inside this
        // block.
        const working_folder folder(kProgramFolder);
        EXPECT_TRUE(LoadGrid("data/magnetic.zvm", field));
        EXPECT_TRUE(zv_magnetic_field::CheckGrid(field));
        EXPECT_TRUE(LoadGrid("data/time_zones.zvm", zones));
        EXPECT_TRUE(zv_time_zones::CheckGrid(zones));
    }
    // The field grid holds three values per cell: 3 × 256 × 256 = 196608.
    EXPECT_EQ(field.Width, kMagneticWidth);
    EXPECT_EQ(field.Field.count, 3 * kMagneticWidth * kMagneticWidth);
    // 1024 × 1024 = 1048576 offsets.
    EXPECT_EQ(zones.Size, kZonesSize);
    EXPECT_EQ(zones.Offset.count, kZonesSize * kZonesSize);

    const std::string text = log.Text();
    // Each check's success line reports width or size, then value count, and must appear exactly
    // once.
    EXPECT_EQ(log.Count("(magnetic field=(256 196608)) "), 1) << text;
    EXPECT_EQ(log.Count("(time zones=(1024 1048576)) "), 1) << text;
    EXPECT_EQ(log.Count("ERROR"), 0) << text;
    EXPECT_EQ(log.Count("WARNING"), 0) << text;
}

TEST(GeoDataFiles, StandardTimeAtPlaces)
{
    // The rows below mix fractional offsets (Kolkata +5:30, Kathmandu +5:45, Adelaide +9:30) with
    // whole hours.
    const time_zones grid = SourceZones();
    ASSERT_EQ(grid.Size, kZonesSize);
    const struct
    {
        const char* name;
        float64 latitude, longitude;  // degrees
        int32 offset_minutes;
    } table[] = {
        {"London", 51.5074, -0.1278, 0},
        {"New York", 40.7128, -74.006, -5 * 60},
        {"Tokyo", 35.6762, 139.6503, 9 * 60},
        {"Kolkata", 22.5726, 88.3639, 5 * 60 + 30},
        {"Kathmandu", 27.7172, 85.324, 5 * 60 + 45},
        {"Adelaide", -34.9285, 138.6007, 9 * 60 + 30},
        {"Honolulu", 21.3069, -157.8583, -10 * 60},
        // Open sea keeps the nautical zone of its longitude; the date line splits the 12 h zone.
        {"North Pacific west of the date line", 30.0, 179.5, 12 * 60},
        {"North Pacific east of the date line", 30.0, -179.5, -12 * 60},
        {"South Pacific west of the date line", -45.0, 178.0, 12 * 60},
        {"South Pacific east of the date line", -45.0, -178.0, -12 * 60},
        {"Mid-Atlantic", 30.0, -40.0, -3 * 60},
    };
    for (const auto& place : table)
    {
        // Each place goes from degrees to map coordinates. Lookup answers in seconds, so the
        // table's minutes are multiplied by 60, for example Kathmandu 345 min gives 20700 s.
        const zvvector2d map = MapAt(place.latitude, place.longitude);
        EXPECT_EQ(zv_time_zones::Lookup(grid, map.x, map.y), place.offset_minutes * 60) << place.name;
    }
}

TEST(GeoDataFiles, MagneticFieldMatchesTheModelAtPlaces)
{
    const magnetic_field grid = SourceField();
    ASSERT_EQ(grid.Width, kMagneticWidth);
    // World Magnetic Model 2025 at its epoch and sea level, as the generator prints them.
    const struct
    {
        const char* name;
        float64 latitude, longitude;  // degrees
        float64 declination;          // degrees, east of true north positive
        float64 inclination;          // degrees, downwards positive
        float64 intensity;            // nT
    } table[] = {
        {"London", 51.5074, -0.1278, 0.91, 66.53, 49067},
        {"New York", 40.7128, -74.006, -12.53, 65.71, 50949},
        {"Anchorage", 61.2181, -149.9003, 14.48, 73.99, 55027},
        {"Honolulu", 21.3069, -157.8583, 9.35, 38.28, 34673},
        {"Reykjavik", 64.1466, -21.9426, -11.58, 75.44, 52564},
        {"Sao Paulo", -23.5505, -46.6333, -21.79, -40.32, 22814},
        {"Cape Town", -33.9249, 18.4241, -26.39, -64.85, 25068},
        {"Singapore", 1.3521, 103.8198, 0.18, -12.94, 42104},
        {"Tokyo", 35.6762, 139.6503, -7.87, 49.52, 46841},
        {"Sydney", -33.8688, 151.2093, 12.79, -64.39, 57006},
    };
    for (const auto& place : table)
    {
        // A 3D surface position is needed because the local east and north vectors below are built
        // from it.
        const zvvector3d position = zvgeo::LonLatToPosition(place.longitude * kDegree, place.latitude * kDegree);
        const zvvector2d map = zvgeo::PositionToMap(position);
        const zvvector3d field = zv_magnetic_field::Lookup(grid, map.x, map.y);
        // The field is projected on the local east and north directions. Down is the negative
        // projection on the outward unit position vector.
        const float64 east = Dot(field, zvgeo::EastVector(position));
        const float64 north = Dot(field, zvgeo::NorthVector(position));
        const float64 down = -Dot(field, zvmath::Normalize3(position));

        // The navigation's variation counts counterclockwise from north, so a field east of
        // north gives a negative variation: the declination is its negative.
        const float64 variation = zvmath::Atan2Positive(east, north) - zvmath::kPi / 2.0;
        float64 declination = -variation / kDegree;
        // A result at or below -180 is shifted by 360 into (-180, 180] so it can compare with the
        // table's values.
        if (declination <= -180.0)
            declination += 360.0;
        // The tolerances are 1 degree for both angles and 1 % of the intensity, for example
        // ±490.67 nT for London.
        EXPECT_NEAR(declination, place.declination, 1.0) << place.name;

        const float64 horizontal = std::sqrt(east * east + north * north);
        EXPECT_NEAR(std::atan2(down, horizontal) / kDegree, place.inclination, 1.0) << place.name;
        // Multiplying by 1e9 turns the lookup's units into the table's nanotesla.
        const float64 intensity = std::sqrt(Dot(field, field)) * 1e9;
        EXPECT_NEAR(intensity, place.intensity, 0.01 * place.intensity) << place.name;
    }
}

TEST(GeoDataFiles, TextAndBinaryFormsHoldTheSameGrids)
{
    for (const char* name : {"magnetic.zvm", "time_zones.zvm"})
    {
        const std::string committed = kSourceData + "/" + name;
        // The intermediate files go into the current working folder with text_ and binary_
        // prefixes.
        const std::string text = std::string("text_") + name;
        const std::string binary = std::string("binary_") + name;
        // The tool takes the input, the output and the form. Only the committed path needs
        // quoting.
        ASSERT_EQ(RunPropConvert("'" + committed + "' " + text + " text"), 0) << zvtest::ReadFile("propconvert.out");
        // rfind with position 0 returns 0 only when the text starts with the file header, so this
        // is a starts-with check.
        ASSERT_EQ(zvtest::ReadFile(text).rfind("<[file][][]\n", 0), 0u) << name;
        ASSERT_EQ(RunPropConvert(text + " " + binary + " binary"), 0) << zvtest::ReadFile("propconvert.out");
        // The binary → text → binary round trip must reproduce the committed bytes exactly.
        EXPECT_EQ(zvtest::ReadFile(binary), zvtest::ReadFile(committed)) << name << ": binary -> text -> binary";
    }

    // The text form loads value for value like the binary form.
    magnetic_field field_text;
    time_zones zones_text;
    ASSERT_TRUE(LoadGrid("text_magnetic.zvm", field_text));
    ASSERT_TRUE(LoadGrid("text_time_zones.zvm", zones_text));
    const magnetic_field field = SourceField();
    const time_zones zones = SourceZones();
    EXPECT_EQ(field_text.Width, field.Width);
    ASSERT_EQ(field_text.Field.count, field.Field.count);
    // Mismatches are counted rather than checked per element, so a difference gives one failure
    // instead of up to a million.
    int64 differing = 0;
    for (int64 i = 0; i < field.Field.count; ++i)
        differing += field_text.Field[i] != field.Field[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(zones_text.Size, zones.Size);
    ASSERT_EQ(zones_text.Offset.count, zones.Offset.count);
    differing = 0;
    for (int64 i = 0; i < zones.Offset.count; ++i)
        differing += zones_text.Offset[i] != zones.Offset[i];
    EXPECT_EQ(differing, 0);
}

TEST(GeoDataFiles, ConversionToolRoundTripsTheCompressedForm)
{
    const std::string committed = kSourceData + "/time_zones.zvm";
    ASSERT_EQ(RunPropConvert("'" + committed + "' packed.zvm compressed"), 0) << zvtest::ReadFile("propconvert.out");
    const std::string packed = zvtest::ReadFile("packed.zvm");
    ASSERT_GE(packed.size(), 8u);
    // The compressed file must begin with this fixed 8-byte signature.
    EXPECT_EQ(packed.substr(0, 8), std::string("\xb5\xfe\x24\xc7\xb7\x3c\xeb\xb7", 8));
    // The compressed form does not name its root type outside the payload.
    EXPECT_EQ(RunPropConvert("packed.zvm unpacked.zvm binary"), 1);
    // A failed conversion must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists("unpacked.zvm"));
    // With the root type named as a fourth argument the tool unpacks the file, and the result must
    // equal the committed binary.
    ASSERT_EQ(RunPropConvert("packed.zvm unpacked.zvm binary time_zones"), 0) << zvtest::ReadFile("propconvert.out");
    EXPECT_EQ(zvtest::ReadFile("unpacked.zvm"), zvtest::ReadFile(committed));
}

TEST(GeoDataFiles, ConversionToolRefusesBadInput)
{
    // Width 4 needs 48 values; a grid that is not complete is not passed on.
    const std::string short_grid = "<[file][][]\n    <[magnetic_field][][]\n        <[int32][Width][4]>\n"
                                   "        <[list_int16][Field][1 2 3 ]>\n    >\n>\n";
    // These go into the current working folder, and out.zvm must never appear there.
    zvtest::WriteFile("short.zvm", short_grid);
    // A well-formed property file whose root is a route, not a grid.
    zvtest::WriteFile("other.zvm", "<[file][][]\n    <[zvnav_route][][]\n    >\n>\n");
    zvtest::WriteFile("noise.zvm", "not a property file at all");
    const struct
    {
        const char* arguments;
        int exit_code;
    } table[] = {
        {"short.zvm out.zvm binary", 1},
        {"other.zvm out.zvm binary", 1},
        {"noise.zvm out.zvm binary", 1},
        {"missing.zvm out.zvm binary", 1},
        {"short.zvm out.zvm zip", 2},
        {"short.zvm out.zvm", 2},
        {"short.zvm short.zvm text", 2},
        {"short.zvm out.zvm binary time_zones extra", 2},
    };
    // Exit code 1 covers input that is incomplete, of the wrong type, not a property file or
    // missing. Exit code 2 covers bad arguments: an unknown form, no form, the output naming the
    // input, or an extra argument.
    for (const auto& entry : table)
    {
        EXPECT_EQ(RunPropConvert(entry.arguments), entry.exit_code) << entry.arguments;
        // Checked after every row, so the first row that wrote out.zvm is the one reported.
        EXPECT_FALSE(std::filesystem::exists("out.zvm")) << entry.arguments;
    }
    // The short.zvm short.zvm text row must not have overwritten its own input.
    EXPECT_EQ(zvtest::ReadFile("short.zvm"), short_grid);  // the input is left alone
}
