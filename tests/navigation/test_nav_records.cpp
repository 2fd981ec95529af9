// Navigation records and tile files: registration (the file format), records made by name, deep
// copies, and tiles written and read back in every file form.
#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "navigation/zvnav_records.h"
#include "nav_test_tiles.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
// Pairs a registered type with the property list it is expected to have, in the order the registry
// stores it.
struct registration_case
{
    zvtypeinfo* type;
    std::vector<std::string> properties;  // "Name:type name", in registration order
};

// Gives the type's name as narrow text, used only to label failing expectations.
std::string NameOf(const zvtypeinfo* type)
{
    return Narrow(zvstring(type->name));
}

// Walks the type's properties in stored order and writes each as "name:type name", so one vector
// comparison checks names, value types and their order together.
std::vector<std::string> RegisteredProperties(zvtypeinfo* type)
{
    std::vector<std::string> names;
    for (zv2propertyinfo* info : type->properties)
        names.push_back(Narrow(zvstring(info->name)) + ":" + Narrow(info->GetTypeName()));
    return names;
}

// Every scalar property of the object holds zero bytes or an empty text, every list is empty.
void ExpectEmpty(zvtypeinfo* type, void* object)
{
    // Byte widths of the scalar value types the records use; a scalar type not listed here fails
    // the assertion below, so a new kind of property needs an entry.
    static const std::map<std::string, size_t> sizes = {{"int32", 4},           {"uint64", 8},
                                                        {"float64", 8},         {"bool", 1},
                                                        {"vector2_float64", 16}, {"vector3_float64", 24}};
    for (zv2propertyinfo* info : type->properties)
    {
        const std::string name = Narrow(zvstring(info->name));
        // Lists are judged by their element count only; their storage is not inspected.
        if (info->IsList())
        {
            EXPECT_EQ(info->GetCount(object), 0) << NameOf(type) << "." << name;
            continue;
        }
        const std::string value_type = Narrow(zvstring(info->GetValueType()->name));
        // Text properties are checked through IsEmpty instead of by comparing their bytes with
        // zeros.
        if (value_type == "string8")
        {
            EXPECT_TRUE(static_cast<zvstring*>(info->GetAddress(object))->IsEmpty()) << NameOf(type) << "." << name;
            continue;
        }
        // An assertion in this void helper returns from the helper alone, so the properties after
        // an unknown type go unchecked while the test goes on.
        ASSERT_TRUE(sizes.count(value_type)) << value_type;
        const std::vector<unsigned char> zeros(sizes.at(value_type), 0);
        EXPECT_EQ(std::memcmp(info->GetAddress(object), zeros.data(), zeros.size()), 0) << NameOf(type) << "." << name;
    }
}

// Creates a T through the registry by its own registered name, checks that the same type comes
// back and that every property starts empty, then runs the destructor and releases the memory
// through zvmemory::Free.
template <typename T>
void CheckCreatedByName()
{
    zvtypeinfo* type = T::StaticTypeInfo();
    const zvtyped_pointer made = type->CreateObjectByName(zvstring(type->name));
    // Stops here on a null object so that the checks and the destructor below never touch it.
    ASSERT_NE(made.object, nullptr) << NameOf(type);
    EXPECT_EQ(made.type, type);
    ExpectEmpty(type, made.object);
    static_cast<T*>(made.object)->~T();
    zvmemory::Free(made.object);
}

// Test-only roots that give a few of a tile's properties: the readers match properties by name,
// so these files read into a nav_tile as tiles that lack the other lists.
class airports_only_tile
{
    // A root type whose only field is a list of airports, so a file written through it carries
    // nothing else.
    ZV_DECLARE_RECORD_TYPE(airports_only_tile)

public:
    zvslist<zvnav_airport> Airports;
};

// Registers the single list under the name "Airports", the same name nav_tile uses, which is what
// lets a nav_tile reader fill its own Airports list from such a file.
void RegisterAirportsOnly(zvtypeinfo& type)
{
    zvproperties<airports_only_tile>(type).List("Airports", &airports_only_tile::Airports);
}
}  // namespace

// The registration sits outside the anonymous namespace and runs with RegisterAirportsOnly as the
// callback that fills the type's property list.
ZV_REGISTER_RECORD_TYPE(airports_only_tile, RegisterAirportsOnly)

TEST(NavRecords, PropertiesAreRegisteredInFileOrder)
{
    // One case per record type; the expected order is the registration order, and navigation_arinc
    // is expected to register no properties at all.
    const std::vector<registration_case> cases = {
        {zvnav_airport::StaticTypeInfo(),
         {"Location:vector2_float64", "Identifier:string8", "Uid:uint64", "Name:string8", "Elevation:float64",
          "LongestRunwayLength:float64", "Runways:list_zvnav_runway", "Communications:list_zvnav_comm"}},
        {zvnav_runway::StaticTypeInfo(),
         {"Threshold:vector2_float64", "Direction:float64", "Identifier:string8", "Length:float64"}},
        {zvnav_comm::StaticTypeInfo(), {"Service:string8", "Frequency:float64", "Callsign:string8"}},
        {zvnav_vor::StaticTypeInfo(),
         {"Name:string8", "Identifier:string8", "Uid:uint64", "Location:vector2_float64", "Frequency:float64",
          "Declination:float64"}},
        {zvnav_dme::StaticTypeInfo(),
         {"Position:vector3_float64", "Identifier:string8", "Uid:uint64", "Frequency:float64"}},
        {zvnav_ndb::StaticTypeInfo(),
         {"Name:string8", "Identifier:string8", "Uid:uint64", "Location:vector2_float64", "Frequency:float64"}},
        {zvnav_ils::StaticTypeInfo(),
         {"Identifier:string8", "Uid:uint64", "Frequency:float64", "Declination:float64",
          "LocalizerLatitude:float64", "LocalizerLongitude:float64", "LocalizerBearing:float64",
          "GlideSlopeLatitude:float64", "GlideSlopeLongitude:float64", "GlideSlopeAngle:float64",
          "GlideSlopeElevation:float64"}},
        {zvnav_waypoint::StaticTypeInfo(),
         {"Identifier:string8", "Uid:uint64", "Location:vector2_float64", "Terminal:bool"}},
        {zvnav_airspace::StaticTypeInfo(),
         {"Segments:list_zvnav_airspace_segment", "Type:string8", "Class:string8", "Center:string8"}},
        {zvnav_airspace_segment::StaticTypeInfo(),
         {"Begin:vector2_float64", "End:vector2_float64", "Center:vector2_float64", "Radius:float64",
          "Type:int32"}},
        {zvnav_airway::StaticTypeInfo(), {"Waypoints:list_zvnav_airwaypoint", "Identifier:string8"}},
        {zvnav_airwaypoint::StaticTypeInfo(), {"Location:vector2_float64"}},
        {zvnav_feature::StaticTypeInfo(), {"Type:string8", "Location:vector2_float64"}},
        {nav_tile::StaticTypeInfo(),
         {"GridX:int32", "GridY:int32", "GridSize:int32", "Airports:list_zvnav_airport", "VORs:list_zvnav_vor",
          "DMEs:list_zvnav_dme", "NDBs:list_zvnav_ndb", "ILSs:list_zvnav_ils", "Waypoints:list_zvnav_waypoint",
          "Airspace:list_zvnav_airspace", "Airways:list_zvnav_airway", "Features:list_zvnav_feature"}},
        {nav_runway::StaticTypeInfo(),
         {"Location:vector2_float64", "Identifier:string8", "AirportIdentifier:string8", "Length:float64",
          "Direction:float64", "DisplacedThreshold:float64", "Elevation:float64"}},
        {navigation_arinc::StaticTypeInfo(), {}},
    };
    for (const registration_case& c : cases)
    {
        EXPECT_EQ(RegisteredProperties(c.type), c.properties) << NameOf(c.type);
        // Each type's id must equal the hash of its own name, so renaming a type changes its id.
        EXPECT_EQ(c.type->id, zvstring_literal(c.type->name).hash) << NameOf(c.type);
        // None of these record types may declare a base type.
        EXPECT_TRUE(c.type->bases.count == 0) << NameOf(c.type);
    }
}

TEST(NavRecords, RecordsCreatedByNameAreEmpty)
{
    CheckCreatedByName<zvnav_airport>();
    CheckCreatedByName<zvnav_runway>();
    CheckCreatedByName<zvnav_comm>();
    CheckCreatedByName<zvnav_vor>();
    CheckCreatedByName<zvnav_dme>();
    CheckCreatedByName<zvnav_ndb>();
    CheckCreatedByName<zvnav_ils>();
    CheckCreatedByName<zvnav_waypoint>();
    CheckCreatedByName<zvnav_airspace>();
    CheckCreatedByName<zvnav_airspace_segment>();
    CheckCreatedByName<zvnav_airway>();
    CheckCreatedByName<zvnav_airwaypoint>();
    CheckCreatedByName<zvnav_feature>();
    CheckCreatedByName<nav_tile>();
    CheckCreatedByName<nav_runway>();
    CheckCreatedByName<navigation_arinc>();

    // slot_state starts at zero and is not a registered property, so it is never written to a file
    // or filled from one.
    const nav_tile tile;
    EXPECT_EQ(tile.slot_state, 0);
    EXPECT_EQ(nav_tile::StaticTypeInfo()->FindProperty(zvstring("slot_state")), nullptr);
}

TEST(NavRecords, CopiesOwnTheirNestedLists)
{
    // FullTile has nested lists at several levels: airports with runways and communications,
    // airspace with segments, airways with waypoints.
    const nav_tile source = zvnavtest::FullTile();
    nav_tile copy = source;
    ASSERT_EQ(copy.Airports.count, 2);
    ASSERT_EQ(copy.Airports[0].Runways.count, 2);
    // A copy that only shared the pointer would give equal items; distinct items mean the runway
    // list was duplicated.
    EXPECT_NE(copy.Airports[0].Runways.items, source.Airports[0].Runways.items);
    // Each change below reaches a different nested list of the copy; the source values checked
    // afterwards show that none of those lists is shared.
    copy.Airports[0].Runways[0].Identifier = zvstring("changed");
    copy.Airports[0].Communications[0].Callsign = zvstring("changed");
    copy.Airspace[0].Segments[1].Radius = -1;
    copy.Airways[0].Waypoints[0].Location.x = -1;
    EXPECT_EQ(Narrow(source.Airports[0].Runways[0].Identifier), "09L");
    EXPECT_EQ(Narrow(source.Airports[0].Communications[0].Callsign), "TOWER A");
    EXPECT_EQ(source.Airspace[0].Segments[1].Radius, 1500.25);
    EXPECT_EQ(source.Airways[0].Waypoints[0].Location.x, 4100.5);
    // A tile copy-constructed from the source renders to the same text, so copying loses no field.
    EXPECT_EQ(zvnavtest::TileText(nav_tile(source)), zvnavtest::TileText(source));
}

TEST(NavRecords, RunwayGivesThresholdAndDirection)
{
    // Length is set only to show that it plays no part in the result.
    zvnav_runway runway;
    runway.Threshold = {123.5, -7.25};
    runway.Direction = 1.5;
    runway.Length = 3000;
    // The threshold's x and y become the result's x and y, and the direction becomes z; for
    // example (123.5, -7.25) with direction 1.5 gives (123.5, -7.25, 1.5).
    const zvvector3d triple = runway.GetThresholdAndDirection();
    EXPECT_EQ(triple.x, 123.5);
    EXPECT_EQ(triple.y, -7.25);
    EXPECT_EQ(triple.z, 1.5);
}

TEST(NavRecords, FullTileReadsBackEqualInEveryForm)
{
    // Keeps a working folder for the lifetime of the test, and the written files go into it.
    const zvnavtest::work_folder folder;
    const nav_tile source = zvnavtest::FullTile();
    const std::string expected = zvnavtest::TileText(source);
    for (zvnavtest::file_form form : zvnavtest::kAllForms)
    {
        SCOPED_TRACE(zvnavtest::FormName(form));
        const std::string path = std::string("full_") + zvnavtest::FormName(form) + ".zvn";
        ASSERT_TRUE(zvnavtest::WriteTile(path, nav_tile::StaticTypeInfo(), &source, form));
        // A compressed file must begin with an eight-byte mark; copying it into a uint64 with
        // memcpy avoids reading unaligned data straight from the string.
        if (form == zvnavtest::file_form::compressed)
        {
            const std::string bytes = zvtest::ReadFile(path);
            ASSERT_GE(bytes.size(), 8u);
            uint64 mark = 0;
            std::memcpy(&mark, bytes.data(), 8);
            EXPECT_EQ(mark, zvtypeinfo::kCompressedFileId);
        }
        nav_tile read;
        zvslist<uint8> work;
        // The same work buffer type and an empty final argument are used for every read in this
        // file.
        ASSERT_TRUE(zv2file::LoadFile(work, zvstring(path.c_str()), {nav_tile::StaticTypeInfo(), &read}, zvstring()));
        EXPECT_EQ(zvnavtest::TileText(read), expected);
        ASSERT_EQ(read.Airports.count, 2);
        // Besides the text comparison, exact checks on a direction, a full 64-bit Uid with its top
        // bit set, a nested centre and a boolean show that values survive every form without loss.
        EXPECT_EQ(read.Airports[0].Runways[1].Direction, source.Airports[0].Runways[1].Direction);
        EXPECT_EQ(read.Airports[0].Uid, 0xfedcba9876543210ull);
        EXPECT_EQ(Narrow(read.Airspace[0].Center), "CENTRE EAST");
        EXPECT_EQ(read.Airspace[0].Segments[1].Center.y, source.Airspace[0].Segments[1].Center.y);
        EXPECT_EQ(read.Airways[0].Waypoints.count, 3);
        EXPECT_TRUE(read.Waypoints[0].Terminal);
    }
}

TEST(NavRecords, TileGivingOnlyAirportsLeavesTheOtherListsEmpty)
{
    const zvnavtest::work_folder folder;
    const nav_tile full = zvnavtest::FullTile();
    // The partial root holds copies of the two airports from the full tile, with their runways and
    // communications.
    airports_only_tile partial;
    partial.Airports = full.Airports;
    for (zvnavtest::file_form form : zvnavtest::kAllForms)
    {
        SCOPED_TRACE(zvnavtest::FormName(form));
        const std::string path = std::string("airports_") + zvnavtest::FormName(form) + ".zvn";
        ASSERT_TRUE(zvnavtest::WriteTile(path, airports_only_tile::StaticTypeInfo(), &partial, form));
        nav_tile read;
        zvslist<uint8> work;
        ASSERT_TRUE(zv2file::LoadFile(work, zvstring(path.c_str()), {nav_tile::StaticTypeInfo(), &read}, zvstring()));
        // The expected tile has the same airports and leaves every other field at its default.
        nav_tile expected;
        expected.Airports = full.Airports;
        EXPECT_EQ(zvnavtest::TileText(read), zvnavtest::TileText(expected));
        EXPECT_EQ(read.Airports.count, 2);
        // The sum is zero only if each of the other eight lists stayed empty.
        EXPECT_EQ(read.VORs.count + read.DMEs.count + read.NDBs.count + read.ILSs.count + read.Waypoints.count +
                      read.Airspace.count + read.Airways.count + read.Features.count,
                  0);
    }
}

// Reads two files into one object with one work buffer: the first gives three waypoints and the
// second only one, so each reading replaces a list rather than appending to it.
TEST(NavRecords, ListReadTwiceHoldsOnlyTheSecondReading)
{
    const zvnavtest::work_folder folder;
    nav_tile first;
    for (const char* name : {"ONE", "TWO", "THREE"})
        first.Waypoints.AppendNew().Identifier = zvstring(name);
    // The first file's airport has a runway and the second's has none, so a runway count of zero
    // after the second reading shows that nested lists are replaced as well.
    first.Airports.AppendNew().Runways.AppendNew().Identifier = zvstring("27");
    nav_tile second;
    second.Waypoints.AppendNew().Identifier = zvstring("FOUR");
    second.Airports.AppendNew().Identifier = zvstring("EAST");

    for (zvnavtest::file_form form : zvnavtest::kAllForms)
    {
        SCOPED_TRACE(zvnavtest::FormName(form));
        const std::string one = std::string("first_") + zvnavtest::FormName(form) + ".zvn";
        const std::string two = std::string("second_") + zvnavtest::FormName(form) + ".zvn";
        ASSERT_TRUE(zvnavtest::WriteTile(one, nav_tile::StaticTypeInfo(), &first, form));
        ASSERT_TRUE(zvnavtest::WriteTile(two, nav_tile::StaticTypeInfo(), &second, form));
        nav_tile read;
        zvslist<uint8> work;
        ASSERT_TRUE(zv2file::LoadFile(work, zvstring(one.c_str()), {nav_tile::StaticTypeInfo(), &read}, zvstring()));
        ASSERT_EQ(read.Waypoints.count, 3);
        ASSERT_TRUE(zv2file::LoadFile(work, zvstring(two.c_str()), {nav_tile::StaticTypeInfo(), &read}, zvstring()));
        ASSERT_EQ(read.Waypoints.count, 1);
        EXPECT_EQ(Narrow(read.Waypoints[0].Identifier), "FOUR");
        ASSERT_EQ(read.Airports.count, 1);
        EXPECT_EQ(Narrow(read.Airports[0].Identifier), "EAST");
        EXPECT_EQ(read.Airports[0].Runways.count, 0);
    }
}
