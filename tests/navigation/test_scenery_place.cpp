// Scenery places: the place's keys and the defaults of every list element that a file appends.
#include "foundation/zv2file.h"
#include "navigation/zvscenery_place.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using zvtest::Narrow;

std::string PlaceText(zvsimulator_scenery_place& place)
{
    return Narrow(zv2file::WriteText(zvsimulator_scenery_place::StaticTypeInfo(), &place));
}
}  // namespace

// Creating by name exercises the same path a file reader uses to make a root object, so the
// defaults checked here are the ones a loaded file starts from.
TEST(SceneryPlace, CreatedByNameWritesItsKeysInOrder)
{
    const zvtyped_pointer made =
        zvsimulator_scenery_place::StaticTypeInfo()->CreateObjectByName(zvstring("zvsimulator_scenery_place"));
    ASSERT_NE(made.object, nullptr);
    // The created object comes back untyped in made.object, so the test casts it and lets the
    // unique_ptr delete it when the test ends.
    std::unique_ptr<zvsimulator_scenery_place> place(static_cast<zvsimulator_scenery_place*>(made.object));
    const std::string text = PlaceText(*place);
    // Value items close with "]>" on their own line, while list headers carry no ">" because a
    // list closes on a later line of its own.
    const std::vector<std::string> expected = {
        "<[string8][type][]>",
        "<[string8][sname][(none)]>",
        "<[string8][lname][]>",
        "<[string8][icao][]>",
        "<[string8][country][]>",
        "<[string8][coordinate_system][]>",
        "<[vector2_float64][position][0 0]>",
        "<[float64][height][0]>",
        "<[float64][size][0]>",
        "<[vector2_float64][tower_position][0 0]>",
        "<[float64][tower_height][0]>",
        "<[bool][autoheight][true]>",
        "<[string8][autoheight_method][]>",
        "<[list_zvsimulator_scenery_object][objects][]",
        "<[list_zvsimulator_scenery_object_animated][objects_animated][]",
        "<[list_zvsimulator_runway][runways][]",
        "<[list_zvsimulator_helipad][helipads][]",
        "<[list_zvsimulator_startposition][start_positions][]",
        "<[list_zvsimulator_parking_position][parking_positions][]",
        "<[list_zvsimulator_view_position][view_positions][]",
        "<[list_zvsimulator_scenery_cultivation][cultivation_files][]",
    };
    // Every list is empty: its closing line follows its header.
    std::vector<std::string> items;
    std::istringstream lines(text);
    std::string previous;
    int empty_lists = 0;
    for (std::string line; std::getline(lines, line); previous = line)
    {
        // Checking rfind(prefix, 0) == 0 is a starts-with test, since a backward search from
        // position 0 can only match there; the eight spaces pick out items directly below the
        // root, and substr(8) keeps their "<[".
        if (line.rfind("        <[", 0) == 0)
        {
            items.push_back(line.substr(8));
        }
        else if (line == "        >")
        {
            // previous is set by the loop's increment, so it holds the line just before this
            // closer; a closer right after a list header means that list had no elements.
            EXPECT_EQ(previous.rfind("        <[list_", 0), 0u) << previous;
            ++empty_lists;
        }
    }
    EXPECT_EQ(items, expected) << text;
    // All eight lists in the expected items are empty, so eight closers must appear.
    EXPECT_EQ(empty_lists, 8);
}

TEST(SceneryPlace, ElementsAppendedWithoutValuesTakeTheirDefaults)
{
    // Each list gets one element line with no member items below it, so every member of that
    // element keeps its default when read.
    std::string text = "<[file][][]\n<[zvsimulator_scenery_place][][]\n";
    for (const char* list : {"objects", "objects_animated", "runways", "helipads", "start_positions",
                             "parking_positions", "view_positions", "cultivation_files"})
    {
        zv2propertyinfo* info = zvsimulator_scenery_place::StaticTypeInfo()->FindProperty(zvstring(list));
        ASSERT_NE(info, nullptr) << list;
        const std::string element_type = Narrow(zvstring(info->GetValueType()->name));
        // The names come from the registered property, so the text follows them; for runways the
        // header is "<[list_zvsimulator_runway][runways][]", then an element line and two closers.
        text += "<[" + Narrow(info->GetTypeName()) + "][" + list + "][]\n<[" + element_type + "][element][0]\n>\n>\n";
    }
    // These two closers end the root object and then the file.
    text += ">\n>\n";
    zvsimulator_scenery_place place;
    zvlink_context context;
    ASSERT_TRUE(zv2file::ReadText(zvstring(text.c_str()), {zvsimulator_scenery_place::StaticTypeInfo(), &place}, context));

    // Each list ends up with exactly one element, and the checks below read its untouched
    // defaults.
    ASSERT_EQ(place.runways.count, 1);
    const zvsimulator_runway& runway = place.runways[0];
    EXPECT_EQ(runway.width, 45.72);
    for (const zvstring* s : {&runway.appltsys1, &runway.appltsys2})
        EXPECT_EQ(Narrow(*s), "std");
    for (const zvstring* s : {&runway.papi1, &runway.papi2})
        EXPECT_EQ(Narrow(*s), "right");
    for (const zvstring* s : {&runway.reil1, &runway.reil2})
        EXPECT_EQ(Narrow(*s), "none");
    EXPECT_EQ(runway.papi1_glide_slope, 3.0);
    EXPECT_EQ(runway.papi2_glide_slope, 3.0);
    EXPECT_EQ(runway.papi1_spacing, 6.0);
    EXPECT_EQ(runway.papi2_spacing, 6.0);
    EXPECT_FALSE(runway.papi2_has_custom_position);

    ASSERT_EQ(place.helipads.count, 1);
    EXPECT_EQ(Narrow(place.helipads[0].name), "none");
    EXPECT_EQ(Narrow(place.helipads[0].type_name), "none");
    EXPECT_EQ(place.helipads[0].radius, 10.0);
    EXPECT_EQ(place.helipads[0].height, 0.0);
    ASSERT_EQ(place.objects.count, 1);
    EXPECT_EQ(place.objects[0].autoheight_override, -1);
    ASSERT_EQ(place.objects_animated.count, 1);
    EXPECT_EQ(place.objects_animated[0].time_scale, 1.0);
    EXPECT_FALSE(place.objects_animated[0].autoheight);
    ASSERT_EQ(place.cultivation_files.count, 1);
    EXPECT_TRUE(place.cultivation_files[0].auto_height);
    EXPECT_EQ(place.start_positions.count, 1);
    EXPECT_EQ(place.parking_positions.count, 1);
    EXPECT_EQ(place.view_positions.count, 1);

    // A runway copy keeps its texts; the place round-trips through its binary form.
    zvsimulator_runway named = runway;
    named.name1 = zvstring("09");
    const zvsimulator_runway copy = named;
    EXPECT_EQ(Narrow(copy.name1), "09");
    EXPECT_EQ(Narrow(copy.reil2), "none");
    // The changed runway goes back into the place, so the binary round trip below carries a
    // non-default text as well.
    place.runways[0] = named;
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, zvsimulator_scenery_place::StaticTypeInfo(), &place);
    zvsimulator_scenery_place loaded;
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {zvsimulator_scenery_place::StaticTypeInfo(), &loaded}));
    // The two places are compared through their written text, which covers every member without
    // needing an equality operator.
    EXPECT_EQ(PlaceText(loaded), PlaceText(place));
}
