/*
 * Tests texture_animation_test_display by painting into a map_recorder, which keeps each paint
 * call as a named display_op with its values, colour, text and alignment. The tests select
 * recorded calls by name and by colour. The fixture sets a 200 x 100 target at scale 400 and
 * position (40, 80). Paint sets the input heading, clears earlier ops and paints with a navigation
 * database at a fixed map position. The tests cover a VOR turning with the heading; the frame,
 * range rings and count drawn for an empty or absent database; route diamonds and their joins; the
 * two accepted message IDs; and the registered properties.
 */
#include "foundation/zvmessagepump.h"
#include "map_test_support.h"
#include "paint/map/texture_animation_test_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using map_test::kPi;

class NavigationTestDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        display.TargetSize = {200, 100};
        display.TargetScale = {400, 400};
        display.TargetPosition = {40, 80};
    }
    void Paint(float64 heading)
    {
        // Clearing before each paint lets a test paint several times and inspect only the latest
        // frame.
        display.InputHeading = zvgetinput<float64>(heading);
        paint.ops.clear();
        display.Paint(paint, navigation.get());
    }
    // Lines drawn with this colour's red and alpha.
    std::vector<display_op> LinesIn(float32 red, float32 alpha) const
    {
        // Colours are compared exactly, so callers must pass the same float values the display
        // uses, such as 0.8f rather than 0.8.
        std::vector<display_op> found;
        for (const display_op& op : paint.Named("Line"))
            if (op.colour[0] == red && op.colour[3] == alpha)
                found.push_back(op);
        return found;
    }

    map_navigation_ptr navigation = MapNavigationAt({30000, 24000});
    texture_animation_test_display display;
    map_recorder paint;
};

TEST_F(NavigationTestDisplay, VorNorthOfTheAircraftTurnsWithTheHeading)
{
    const zvvector2d at = navigation->GetMapPosition();
    AddRecord(navigation->GetVORs(), "NTH", {at.x, at.y + 1000 / zvgeo::MapUnitLength(at.y)});
    struct
    {
        float64 heading;
        float32 x, y;
    } cases[] = {{kPi / 2, 100, 60}, {0, 90, 50}};
    for (const auto& t : cases)
    {
        Paint(t.heading);
        std::vector<display_op> circles;
        // The VOR symbol is the only ArcBand with radius 4; the range rings are far larger.
        for (const display_op& op : paint.Named("ArcBand"))
            if (op.values[2] == 4)
                circles.push_back(op);
        ASSERT_EQ(circles.size(), 1u) << t.heading;
        EXPECT_NEAR(circles[0].values[0], t.x, 1e-3) << t.heading;
        EXPECT_NEAR(circles[0].values[1], t.y, 1e-3) << t.heading;
        const auto texts = paint.Named("Text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, u"NTH");
        // The identifier sits 10 units right of the symbol, with 20 as its third value, alignment
        // 0 and alpha 0.8.
        EXPECT_NEAR(texts[0].values[0], t.x + 10, 1e-3);
        EXPECT_EQ(texts[0].values[2], 20);
        EXPECT_EQ(texts[0].alignment, 0);
        EXPECT_EQ(texts[0].colour[3], 0.8f);
        EXPECT_EQ(LinesIn(1, 0.8f).size(), 4u);
    }
}

TEST_F(NavigationTestDisplay, EmptyDatabaseDrawsFrameRingsAndCount)
{
    Paint(0);
    const auto names = paint.Names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "SetViewport");
    EXPECT_EQ(names[1], "SetCanvasSize");
    EXPECT_EQ(names[2], "PushClipRect");
    EXPECT_EQ(names[3], "FillRect");
    EXPECT_EQ(names.back(), "Pop");
    const auto viewport = paint.Named("SetViewport")[0].values;
    // Each value is the target position or size divided by the scale of 400: 40/400 = 0.1, 80/400
    // = 0.2, 200/400 = 0.5 and 100/400 = 0.25.
    EXPECT_EQ(viewport, (std::vector<float32>{0.1f, 0.2f, 0.5f, 0.25f}));
    // The clip rectangle reaches 2 units past each edge of the 200 x 100 target.
    EXPECT_EQ(paint.Named("PushClipRect")[0].values, (std::vector<float32>{-2, -2, 204, 104}));
    EXPECT_EQ(paint.Named("FillRect")[0].colour[0], 0);
    EXPECT_EQ(LinesIn(0.5f, 1).size(), 6u);
    // The heading line from the centre up.
    const auto white = LinesIn(1, 1);
    ASSERT_EQ(white.size(), 1u);
    // The heading line runs from the centre (100, 50) to (100, 100), with 1 as its last value.
    EXPECT_EQ(white[0].values, (std::vector<float32>{100, 50, 100, 100, 1}));
    const auto rings = paint.Named("ArcBand");
    ASSERT_EQ(rings.size(), 4u);
    // The ring radii are 1, 2, 3 and 4 times 185.2, each a full circle from 0 to 2 pi.
    const float32 radii[] = {185.2f, 370.4f, 555.6f, 740.8f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rings[i].values[0], 100);
        EXPECT_EQ(rings[i].values[1], 50);
        EXPECT_EQ(rings[i].values[2], radii[i]);
        EXPECT_EQ(rings[i].values[3], 1);
        EXPECT_EQ(rings[i].values[4], 0);
        EXPECT_NEAR(rings[i].values[5], 2 * kPi, 1e-6);
    }
    const auto texts = paint.Named("Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"0 waypoints");
    EXPECT_EQ(texts[0].values, (std::vector<float32>{50, 50, 10}));

    // Without a database the picture is the same.
    const auto with_empty = paint.Names();
    paint.ops.clear();
    // A null database must give the same sequence of call names as an empty one.
    display.Paint(paint, nullptr);
    EXPECT_EQ(paint.Names(), with_empty);
}

TEST_F(NavigationTestDisplay, RouteSegmentsGetDiamondsAtTheirLocationsJoinedInOrder)
{
    const zvvector2d at = navigation->GetMapPosition();
    const float64 unit = 100 / zvgeo::MapUnitLength(at.y);  // one canvas unit
    zvslist<zvnav_route_segment>& segments = navigation->GetRoute().Segments;
    const float32 east[] = {10, 20, -5};
    for (float32 x : east)
        segments.AppendNew().Location = {at.x + x * unit, at.y};
    AddRecord(navigation->GetAirports(), "EDDF", {at.x, at.y - 3 * unit});
    Paint(kPi / 2);
    const auto green = LinesIn(0.4f, 0.9f);
    ASSERT_EQ(green.size(), 14u);  // three diamonds of four sides, two joins
    for (size_t i = 0; i < 3; ++i)
    {
        const float32 cx = 100 + east[i];
        // The order is diamond 0 (ops 0 to 3), diamond 1 (4 to 7), the join into it (8), diamond 2
        // (9 to 12), then the join into it (13); so a diamond starts at 0, 4 or 9.
        const size_t first = i == 0 ? 0 : 4 * i + (i - 1);
        // Each diamond's first side runs from (cx - 8, 50) up to (cx, 42).
        EXPECT_NEAR(green[first].values[0], cx - 8, 1e-3) << i;
        EXPECT_NEAR(green[first].values[1], 50, 1e-3) << i;
        EXPECT_NEAR(green[first].values[2], cx, 1e-3) << i;
        EXPECT_NEAR(green[first].values[3], 42, 1e-3) << i;
    }
    // Joins from the previous marker to this one.
    EXPECT_NEAR(green[8].values[0], 110, 1e-3);
    EXPECT_NEAR(green[8].values[2], 120, 1e-3);
    EXPECT_NEAR(green[13].values[0], 120, 1e-3);
    EXPECT_NEAR(green[13].values[2], 95, 1e-3);
    // The airport cross, with its identifier vertically centred.
    const auto magenta = LinesIn(1, 0.8f);
    ASSERT_EQ(magenta.size(), 4u);
    // The airport lies 3 units south, so the cross's first line sits at y 47 = 50 - 3.
    EXPECT_NEAR(magenta[0].values[1], 47, 1e-3);
    const auto texts = paint.Named("Text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"EDDF");
    EXPECT_EQ(texts[0].alignment, 16);
    // The count covers the three route segments and not the airport record.
    EXPECT_EQ(texts[1].text, u"3 waypoints");
}

TEST_F(NavigationTestDisplay, TakesOnlyItsTwoMessages)
{
    display.PositionID = 5;
    display.OrientationID = 6;
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendVector3(5, {1, 2, 3}));
    ASSERT_TRUE(pump.SendDouble(6, 1.0));
    ASSERT_TRUE(pump.SendDouble(7, 1.0));
    zvmessagepump_iterator message(pump, 0);
    // Message IDs 5 (position) and 6 (orientation) are accepted; ID 7 matches neither and is
    // refused.
    EXPECT_TRUE(display.ReceiveMessage(message));
    message.Next();
    EXPECT_TRUE(display.ReceiveMessage(message));
    message.Next();
    EXPECT_FALSE(display.ReceiveMessage(message));
}

TEST(NavigationTestDisplayType, RegisteredPropertiesInOrder)
{
    zvtypeinfo* type = texture_animation_test_display::StaticTypeInfo();
    ASSERT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    const char* const names[] = {"Input",      "Render",        "TargetScale",    "TargetPosition", "TargetSize",
                                 "PositionID", "OrientationID", "FlipVertically", "InputHeading"};
    // The count must match the list exactly, so adding a property breaks this test until the
    // property is listed here in order.
    ASSERT_EQ(type->properties.count, int64(std::size(names)));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_TRUE(type->properties[int64(i)]->name == zvstring(names[i])) << names[i];
    // The object is created by name through the graphics type info; its TargetSize.x is 32 and its
    // TargetScale.y is 512 by default.
    const zvtyped_pointer made =
        graphics::StaticTypeInfo()->CreateObjectByName(zvstring("texture_animation_test_display"));
    ASSERT_NE(made.object, nullptr);
    auto* created = static_cast<texture_animation_test_display*>(made.object);
    EXPECT_EQ(created->TargetSize.x, 32);
    EXPECT_EQ(created->TargetScale.y, 512);
    // The object is deleted through its graphics base pointer.
    delete static_cast<graphics*>(made.object);
}
}  // namespace
