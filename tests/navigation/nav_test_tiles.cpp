/*
 * Supplies the navigation tests with tiles and a place to write them. FullTile and MarkedTile
 * build nav_tile values in memory, and WriteTile stores any typed object through zv2file in text,
 * binary or compressed form. TileText renders a tile as text for comparison. work_folder creates a
 * temporary folder with a data subfolder and makes it the process's current folder until it is
 * destroyed. Tests that write tiles by relative path therefore need a live work_folder first.
 */
#include "nav_test_tiles.h"

#include "foundation/zv2file.h"

#include "zvtest_support.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace zvnavtest
{
const char* FormName(file_form form)
{
    switch (form)
    {
    case file_form::text:
        return "text";
    case file_form::binary:
        return "binary";
    case file_form::compressed:
        return "compressed";
    }
    // Reached only for a value outside the three enumerators, for example one made by a cast.
    return "?";
}

bool WriteTile(const std::string& path, zvtypeinfo* type, const void* object, file_form form)
{
    // The writers only read the object.
    void* source = const_cast<void*>(object);
    const zvstring name(path.c_str());
    if (form == file_form::text)
        return zv2file::SaveTextFile(name, type, source);
    // Scratch buffer for the binary writer, discarded after the call.
    zvslist<uint8> work;
    // One writer serves both binary forms; the boolean selects compression.
    return zv2file::SaveBinaryFile(work, name, type, source, form == file_form::compressed, zvstring());
}

std::string TileText(const nav_tile& tile)
{
    // Narrowed to std::string so gtest can compare and print two tiles' texts directly.
    return zvtest::Narrow(zv2file::WriteText(nav_tile::StaticTypeInfo(), const_cast<nav_tile*>(&tile)));
}

nav_tile FullTile()
{
    nav_tile tile;
    tile.GridX = 40960;
    tile.GridY = -512;
    tile.GridSize = 512;

    for (int a = 0; a < 2; ++a)
    {
        zvnav_airport& airport = tile.Airports.AppendNew();
        airport.Identifier = zvstring(a == 0 ? "ABCD" : "WXYZ");
        airport.Name = zvstring(a == 0 ? "First Field" : "Second Field");
        // The first uid uses the full 64-bit range and the second is small.
        airport.Uid = a == 0 ? 0xfedcba9876543210ull : 17;
        // Adding a keeps the two airports' locations apart; all their other numeric fields are
        // shared.
        airport.Location = {40961.125 + a, -300.5};
        airport.Elevation = 123.75;
        airport.LongestRunwayLength = 3200.5;
        for (int r = 0; r < 2; ++r)
        {
            zvnav_runway& runway = airport.Runways.AppendNew();
            runway.Threshold = {40961.0 + r, -301.25};
            // Runway 0 gets direction 0.1 and length 3200.5, and runway 1 gets 3.1 and 3199.5.
            runway.Direction = 0.1 + 3.0 * r;
            runway.Length = 3200.5 - r;
            runway.Identifier = zvstring(r == 0 ? "09L" : "27R");
        }
        zvnav_comm& comm = airport.Communications.AppendNew();
        comm.Service = zvstring("TWR");
        comm.Frequency = 118.7e6;
        comm.Callsign = zvstring("TOWER A");
    }

    zvnav_vor& vor = tile.VORs.AppendNew();
    vor.Name = zvstring("Hill");
    vor.Identifier = zvstring("HIL");
    vor.Uid = 1001;
    vor.Location = {40970.5, -310.0625};
    vor.Frequency = 114.3e6;
    vor.Declination = -0.0523;

    zvnav_dme& dme = tile.DMEs.AppendNew();
    dme.Uid = 1002;
    // The DME is the one record here placed by a 3D position rather than a 2D location.
    dme.Position = {4.1e6, -1.5e5, 4.8e6};
    dme.Frequency = 114.3e6;
    dme.Identifier = zvstring("HIL");

    zvnav_ndb& ndb = tile.NDBs.AppendNew();
    ndb.Name = zvstring("Lake");
    ndb.Identifier = zvstring("LK");
    ndb.Uid = 1003;
    ndb.Location = {40980.25, -320.5};
    ndb.Frequency = 385e3;

    zvnav_ils& ils = tile.ILSs.AppendNew();
    ils.Uid = 1004;
    // The ILS is placed by latitude/longitude pairs rather than a map location.
    ils.LocalizerLatitude = 0.81;
    ils.LocalizerLongitude = 0.12;
    ils.LocalizerBearing = 3.2;
    ils.GlideSlopeLatitude = 0.8101;
    ils.GlideSlopeLongitude = 0.1201;
    ils.GlideSlopeElevation = 45.5;
    ils.GlideSlopeAngle = 0.0524;
    ils.Frequency = 110.3e6;
    ils.Declination = 0.01;
    ils.Identifier = zvstring("IABC");

    zvnav_waypoint& waypoint = tile.Waypoints.AppendNew();
    waypoint.Identifier = zvstring("KNOTS");
    waypoint.Uid = 1005;
    waypoint.Location = {40990.5, -330.75};
    waypoint.Terminal = true;

    zvnav_airspace& airspace = tile.Airspace.AppendNew();
    for (int s = 0; s < 2; ++s)
    {
        zvnav_airspace_segment& segment = airspace.Segments.AppendNew();
        segment.Begin = {41000.5 + s, -340.5};
        segment.End = {41001.5 + s, -341.5};
        segment.Center = {41002.5, -342.5 - s};
        // Segment 0 gets radius 2.5 and type 1, and segment 1 gets radius 1500.25 and type 2, so
        // the two entries differ in every field.
        segment.Radius = s == 0 ? 2.5 : 1500.25;
        segment.Type = s + 1;
    }
    airspace.Type = zvstring("CTR");
    airspace.Class = zvstring("D");
    airspace.Center = zvstring("CENTRE EAST");

    zvnav_airway& airway = tile.Airways.AppendNew();
    airway.Identifier = zvstring("UL9");
    for (int p = 0; p < 3; ++p)
        airway.Waypoints.AppendNew().Location = {4100.5 + p, -350.5 - p};

    zvnav_feature& feature = tile.Features.AppendNew();
    feature.Type = zvstring("tower");
    feature.Location = {41010.5, -360.5};
    return tile;
}

nav_tile MarkedTile(const std::string& name, int count)
{
    nav_tile tile;
    tile.GridX = 7;
    tile.GridY = 1000000;
    tile.GridSize = 3;
    for (int i = 0; i < count; ++i)
    {
        zvnav_waypoint& waypoint = tile.Waypoints.AppendNew();
        // With count 1 the identifier is the bare name. Otherwise MarkedTile("A", 3) gives A#0,
        // A#1 and A#2 with uids 1, 2 and 3.
        waypoint.Identifier = zvstring((count == 1 ? name : name + "#" + std::to_string(i)).c_str());
        waypoint.Uid = uint64(i + 1);
    }
    return tile;
}

work_folder::work_folder()
{
    // Saved before the switch so the destructor can return to it.
    previous = std::filesystem::current_path().string();
    // mkdtemp fills in the trailing XXXXXX in place, so the template must live in a writable
    // buffer, here the string's data().
    std::string pattern = (std::filesystem::temp_directory_path() / "zvnav_XXXXXX").string();
    // mkdtemp returns null on failure. Throwing stops the test before it can run in a folder that
    // was never created.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    path = pattern;
    // Created through the full path, so it does not depend on the current folder.
    std::filesystem::create_directory(std::filesystem::path(path) / "data");
    // This changes the current folder for the whole process until the destructor runs.
    std::filesystem::current_path(path);
}

work_folder::~work_folder()
{
    // These are error_code overloads, so the destructor does not throw; failures to restore or
    // remove are dropped.
    std::error_code ignored;
    // The previous folder is restored before the temporary one is removed, so the process does not
    // stand in a folder being deleted.
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(path, ignored);
}
}  // namespace zvnavtest
