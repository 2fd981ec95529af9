// The Q400 horizontal situation indicators of screens 1 and 8 on the recording painter: the
// selected source and its texts, the deviation scales, the bearing pointers and the readouts.
#include "q400_pfd_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace q400_hsi_test
{
using namespace q400_pfd_test;

// Angles in the state are radians with pi/2 as north: the course cases show kNorth read as "360",
// 0 as "090" and -kNorth as "180".
constexpr float32 kNorth = 1.5707963f;

// A fresh recorder on each call, so each list holds only the ops of one draw from the current
// state.
std::vector<display_op> Screen1(display_q400& display)
{
    display_recorder recorder;
    display.DrawHorizontalSituationScreen1(recorder);
    return recorder.ops;
}

std::vector<display_op> Screen8(display_q400& display)
{
    display_recorder recorder;
    display.DrawHorizontalSituationScreen8(recorder);
    return recorder.ops;
}

// Returns an op only when exactly one Text op sits near (x, y). Both a missing text and a
// duplicate give null, so every ASSERT_NE on the result also proves the text is unique.
const display_op* TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    const display_op* found = nullptr;
    int count = 0;
    for (const display_op& op : ops)
        if (op.name == "Text" && Near(op.values[0], x) && Near(op.values[1], y))
        {
            found = &op;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// Counts ops of the given name whose four colour components equal rgba exactly. Near-misses are
// not counted.
int Coloured(const std::vector<display_op>& ops, const char* name, const float32* rgba)
{
    int count = 0;
    for (const display_op& op : ops)
        count += op.name == name && std::equal(op.colour, op.colour + 4, rgba) ? 1 : 0;
    return count;
}

TEST(display_q400_hsi, SelectedSourceNameCourseAndTexts)
{
    // The expected colour of the name when no source is selected, for the cases with source 5 and
    // -1.
    const float32 invisible[4] = {0, 0, 0, 0};
    const struct
    {
        const char* name;
        int32 source;
        float32 frequency;
        float32 glide_slope;
        const char* waypoint;
        float32 course;       // the pointer's course: the heading is set to it
        const char* shown;    // the name and its blank
        const char* course_text;  // null: none (no source, no course)
        const char* identifier;  // at (492, 210); null: none
        bool cross;
        const float32* colour;
    } cases[] = {
        {"none", 5, 0, 0, "", 0, " ", nullptr, nullptr, false, invisible},
        {"none below", -1, 0, 0, "", 0, " ", nullptr, nullptr, false, invisible},
        {"FMS without waypoint", 0, 0, 0, "", kNorth, "FMS1 ", "360", nullptr, true, q400_pink_b},
        {"FMS2 with waypoint", 3, 0, 0, "WPT01", kNorth, "FMS2 ", "360", "WPT01", false, q400_pink_b},
        {"localizer on an odd tenth", 1, 110.3e6f, 0, "", kNorth, "ILS1 ", "360", "110.30", false, q400_cyan_b},
        {"VOR on an even tenth", 1, 110.2e6f, 0, "", kNorth, "VOR1 ", "360", "110.20", false, q400_cyan_b},
        {"glide slope received", 1, 112.3e6f, 0.5f, "", kNorth, "ILS1 ", "360", "112.30", false, q400_cyan_b},
        {"NAV2", 2, 113.9e6f, 0, "", kNorth, "VOR2 ", "360", "113.90", false, q400_cyan_b},
    };
    // Each case builds a new display, so no state carries over from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        display_q400_state& s = display.state;
        s.NavigationSource = c.source;
        // Nine matches none of the tested sources, which keeps the yellow same-source colouring
        // out of these colour checks.
        s.NavigationSourceOtherSide = 9;
        // With the heading equal to the course the pointer stands straight up, which puts its head
        // at x 278 above the centre.
        s.Heading = c.course;
        s.NAV1Frequency = s.NAV2Frequency = c.frequency;
        s.NAV1GlideSlopeSignalStrength = s.NAV2GlideSlopeSignalStrength = c.glide_slope;
        s.NAV1LocalizerSignalStrength = s.NAV2LocalizerSignalStrength = 1;
        s.NAV1SelectedCourse = s.NAV2SelectedCourse = c.course;
        s.FMS1Track = s.FMS2Track = c.course;
        s.FMS1NextWaypointIdentifier = s.FMS2NextWaypointIdentifier = zvstring(c.waypoint);
        const std::vector<display_op> ops = Screen1(display);
        const display_op* name = TextAt(ops, 492, 240);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, U(c.shown));
        EXPECT_EQ(name->values[2], 26.1f);
        EXPECT_EQ(name->alignment, 0);
        ExpectRGBA(*name, c.colour);
        const display_op* course = TextAt(ops, 552, 240);
        // The course text must be present exactly when the case expects one.
        ASSERT_EQ(course != nullptr, c.course_text != nullptr);
        if (course)
        {
            EXPECT_EQ(course->text, U(c.course_text));
            ExpectRGBA(*course, c.colour);
        }
        const display_op* degrees = TextAt(ops, 588, 240);
        ASSERT_NE(degrees, nullptr);
        EXPECT_EQ(degrees->text, U("\xB0 "));
        ExpectColour(*degrees, q400_white);
        const display_op* identifier = TextAt(ops, 492, 210);
        ASSERT_EQ(identifier != nullptr, c.identifier != nullptr);
        if (identifier)
        {
            EXPECT_EQ(identifier->text, U(c.identifier));
        }
        // The course pointer's head in the source colour, and the red cross when not valid.
        const std::vector<display_op> polygons = Named(ops, "Polygon");
        bool head = false;
        // The head is a 13-value polygon starting at (278, 174 + 106.26) in the source colour. It
        // is found only when the case has a course.
        for (const display_op& op : polygons)
            head = head || (op.values.size() == 13 && Near(op.values[0], 278) && Near(op.values[1], 174 + 106.26f) &&
                            std::equal(op.colour, op.colour + 4, c.colour));
        EXPECT_EQ(head, c.course_text != nullptr);
        // The cross is one line from (209, 182) to (347, 166), width 2. The red count of two in
        // the next check covers all red lines on the screen.
        EXPECT_EQ(Find(ops, "Line", {209, 182, 347, 166, 2}).size(), c.cross ? 1u : 0u);
        EXPECT_EQ(Coloured(ops, "Line", q400_red), c.cross ? 2 : 0);
        if (c.cross)
        {
            // The distance placeholder, right-aligned (2) at (550, 180), appears with the cross
            // for the FMS case without a waypoint.
            const display_op* distance = FindText(ops, "--.-");
            ASSERT_NE(distance, nullptr);
            EXPECT_EQ(distance->values, (std::vector<float32>{550, 180, 26.1f}));
            EXPECT_EQ(distance->alignment, 2);
        }

        // Screen 8: the same name and texts, a white cross.
        const std::vector<display_op> eight = Screen8(display);
        const display_op* name8 = TextAt(eight, 655, 146.1f);
        ASSERT_NE(name8, nullptr);
        // Screen 8 drops the trailing blank. "FMS1 " becomes its first four characters "FMS1", and
        // the lone blank of no source becomes empty.
        EXPECT_EQ(name8->text, U(std::string(c.shown) == " " ? "" : std::string(c.shown, 4).c_str()));
        ExpectColour(*name8, q400_white);
        ASSERT_EQ(TextAt(eight, 811, 146.1f) != nullptr, c.course_text != nullptr);
        if (c.course_text)
        {
            EXPECT_EQ(TextAt(eight, 811, 146.1f)->text, U(c.course_text));
        }
        EXPECT_EQ(TextAt(eight, 655, 178) != nullptr, c.identifier != nullptr);
        // Screen 8 draws the cross as a wider line (3) at its own place and in white rather than
        // red.
        const std::vector<const display_op*> cross8 = Find(eight, "Line", {457, 80, 567, 60, 3});
        ASSERT_EQ(cross8.size(), c.cross ? 1u : 0u);
        if (c.cross)
        {
            ExpectColour(*cross8[0], q400_white);
            ASSERT_NE(FindText(eight, "--.-"), nullptr);
            EXPECT_EQ(FindText(eight, "--.-")->values, (std::vector<float32>{723, 120, 31.9f}));
        }
    }
}

TEST(display_q400_hsi, SameSourceOnBothSidesTurnsTheSourceTextsYellow)
{
    display_q400 display;
    display_q400_state& s = display.state;
    s.NavigationSource = 0;
    s.FMS1NextWaypointIdentifier = zvstring("WPT01");
    s.FMS1OperatingMode = zvstring("APPR");
    // 9260 divided by 1852 gives the "5.0" expected before " NM" below.
    s.FMS1NextWaypointDistance = 9260;
    s.SelectedHeading = 1;
    // Source 3 on the other side differs from 0 here, so the first render is the "apart" one.
    // Setting 0 next gives the "same" render.
    s.NavigationSourceOtherSide = 3;
    const std::vector<display_op> apart = Screen1(display);
    const std::vector<display_op> apart8 = Screen8(display);
    s.NavigationSourceOtherSide = 0;
    const std::vector<display_op> same = Screen1(display);
    const struct
    {
        float32 x, y;
        const char* text;
        const float32* apart;
        const float32* same;
    } texts[] = {
        {492, 240, "FMS1 ", q400_pink_b, q400_yellow}, {552, 240, "090", q400_pink_b, q400_yellow},
        {588, 240, "\xB0 ", q400_white, q400_white},   {492, 210, "WPT01", q400_pink_b, q400_yellow},
        {550, 180, "5.0", q400_pink_b, q400_yellow},   {550, 180, " NM", q400_white, q400_white},
        {492, 150, "APP", q400_green, q400_green},
    };
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.text);
        // Both renders must show each text once at its place: the apart colour first, then the
        // same-source colour. White and green texts keep their colour in both.
        for (const auto& [ops, colour] : {std::pair{&apart, t.apart}, std::pair{&same, t.same}})
        {
            std::vector<const display_op*> found;
            for (const display_op* op : FindTexts(*ops, t.text))
                if (Near(op->values[0], t.x) && Near(op->values[1], t.y))
                    found.push_back(op);
            ASSERT_EQ(found.size(), 1u);
            ExpectRGBA(*found[0], colour);
        }
    }
    // The unit text is drawn smaller than the 26.1 of the numbers on this line.
    EXPECT_EQ(FindText(same, " NM")->values[2], 23.2f);
    // Screen 8 does not react to the other side's source: its ops equal those drawn before the
    // change.
    EXPECT_TRUE(SameOps(Screen8(display), apart8));
}

TEST(display_q400_hsi, SensitivityByOperatingMode)
{
    const struct
    {
        const char* mode;
        const char* text;
    } cases[] = {{"APPR", "APP"}, {"DES", "TERM"}, {"TO", "TERM"}, {"GA", "TERM"}, {"CRZ", nullptr}, {"", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        display_q400 display;
        // Source 3 takes its mode from FMS2, so only FMS2OperatingMode is set.
        display.state.NavigationSource = 3;
        display.state.FMS2OperatingMode = zvstring(c.mode);
        const std::vector<display_op> ops = Screen1(display);
        const display_op* text = TextAt(ops, 492, 150);
        ASSERT_EQ(text != nullptr, c.text != nullptr);
        if (text)
        {
            EXPECT_EQ(text->text, U(c.text));
            ExpectColour(*text, q400_green);
        }
        // Screen 8 has the same text at (655, 88.1), checked only for presence.
        const display_op* eight = TextAt(Screen8(display), 655, 88.1f);
        EXPECT_EQ(eight != nullptr, c.text != nullptr);
    }
    // A radio source has no sensitivity text, whatever its FMS does.
    display_q400 display;
    display.state.NavigationSource = 1;
    display.state.FMS1OperatingMode = zvstring("APPR");
    EXPECT_EQ(TextAt(Screen1(display), 492, 150), nullptr);
}

TEST(display_q400_hsi, LateralDeviationScaleByMode)
{
    const struct
    {
        const char* mode;
        float32 cross_track;
        float32 factor;
    } cases[] = {{"APPR", 600, 0.00053996f},    {"APPR", 555, 0.001799867f},  {"APPR", -600, 0.001799867f},
                 {"APPR", -5000, 0.001799867f}, {"TO", -600, 0.00053996f},    {"GA", 0, 0.00053996f},
                 {"DES", 10, 0.00053996f},      {"CRZ", 600, 0.000107992f},   {"", 600, 0.000107992f}};
    for (const auto& c : cases)
        EXPECT_EQ(display_q400::LateralDeviationScale(zvstring(c.mode), c.cross_track), c.factor)
            << c.mode << " " << c.cross_track;
}

TEST(display_q400_hsi, DeviationBarOffset)
{
    const struct
    {
        const char* name;
        int32 source;
        float32 deviation;
        float32 offset1;
        float32 offset8;
    } cases[] = {
        {"approach right", 0, 600, 22.35f, 17.82f},
        {"approach left", 0, -600, -74.51f, -59.39f},
        {"NAV one full scale", 1, 1, -69, -55},
        {"NAV held", 1, 5, -82.8f, -66},
        {"NAV held left", 1, -5, 82.8f, 66},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        display_q400_state& s = display.state;
        s.NavigationSource = c.source;
        s.Heading = s.NAV1SelectedCourse = s.FMS1Track = kNorth;
        s.FMS1NextWaypointIdentifier = zvstring("WPT01");
        s.FMS1OperatingMode = zvstring("APPR");
        s.FMS1LateralDeviation = c.deviation;
        s.NAV1LocalizerDeviation = c.deviation;
        s.NAV1LocalizerSignalStrength = 1;
        s.NAV1ToFrom = 1;
        const std::vector<display_op> ops = Screen1(display);
        bool bar = false;
        for (const display_op& op : Named(ops, "Polygon"))
            bar = bar || (op.values.size() == 13 && Near(op.values[0], 278 + c.offset1, 0.02f) &&
                          Near(op.values[1], 174 + 56.78f) && Near(op.values[3], 174 + 46));
        EXPECT_TRUE(bar);
        // TO arrow above the centre.
        EXPECT_EQ(Find(ops, "Polygon", {278 - 10.3923f, 200, 278 + 10.3923f, 200, 278, 218, 2}).size(), 1u);
        // Screen 8 draws the bar as a vertical line at 512 plus the offset, spanning 70 plus or
        // minus 36.67.
        EXPECT_EQ(Find(Screen8(display), "Line", {512 + c.offset8, 70 - 36.66667f, 512 + c.offset8, 70 + 36.66667f, 3},
                       0.02f)
                      .size(),
                  1u);
    }
}

TEST(display_q400_hsi, BearingPointersAndLabels)
{
    // VOR1 while NAV1 is an ILS: the label, no needle; on a VOR the needle too.
    for (const auto& [frequency, needle] : {std::pair{110.3e6f, false}, std::pair{110.2e6f, true}})
    {
        SCOPED_TRACE(frequency);
        display_q400 display;
        display.state.BearingSource1 = 1;
        display.state.NAV1Frequency = frequency;
        display.state.NAV1LocalizerSignalStrength = 1;
        const std::vector<display_op> ops = Screen1(display);
        // The label is anchored at (79.32, 60) with alignment 16 and size 23.2, as checked next.
        const display_op* label = TextAt(ops, 79.32f, 60);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, U("VOR1"));
        EXPECT_EQ(label->alignment, 16);
        EXPECT_EQ(label->values[2], 23.2f);
        int circles = 0;
        for (const display_op& op : Named(ops, "Circle"))
            circles += op.values[2] == 9.66f ? 1 : 0;
        EXPECT_EQ(circles, needle ? 2 : 1);
    }
    // ADF without a signal: across the card to the right, whatever the heading.
    for (float32 heading : {0.0f, 1.0f, 2.5f, -2.0f})
    {
        SCOPED_TRACE(heading);
        display_q400 display;
        display.state.BearingSource1 = 2;
        display.state.ADF1Bearing = 0.7f;
        display.state.Heading = heading;
        // With no signal the ADF pointer is a flat line from the card edge at (347, 174) to x
        // 402.2 for every heading tried, negative ones included.
        EXPECT_EQ(Find(Screen1(display), "Line", {347, 174, 402.2f, 174, 2}, 0.02f).size(), 1u);
    }
    // Labels by source: four blanks for an unknown one, none for 0; pointer 2 in green.
    const struct
    {
        int32 source;
        const char* label;
    } labels[] = {{0, nullptr}, {1, "VOR2"}, {2, "ADF2"}, {3, "FMS2"}, {4, "AUX2"}, {7, "    "}, {-1, "    "}};
    for (const auto& l : labels)
    {
        SCOPED_TRACE(l.source);
        display_q400 display;
        display.state.BearingSource2 = l.source;
        const std::vector<display_op> ops = Screen1(display);
        const display_op* label = TextAt(ops, 511.9f, 60);
        ASSERT_EQ(label != nullptr, l.label != nullptr);
        if (label)
        {
            EXPECT_EQ(label->text, U(l.label));
            ExpectColour(*label, q400_green);
        }
        // Only ADF is drawn without a receiver: its needle and the label's diamond are green.
        EXPECT_EQ(Coloured(ops, "Polygon", q400_green), l.source == 0 ? 0 : (l.source == 2 ? 2 : 1));
    }
}

TEST(display_q400_hsi, CourseAndHeadingTexts)
{
    const struct
    {
        float32 course;
        float32 selected;
        const char* course_text;   // null: no number (an angle beyond the int32 range in degrees)
        const char* heading_text;
    } cases[] = {{kNorth, kNorth, "360", "000"},
                 {0, 0, "090", "090"},
                 {-kNorth, 3.14159265f, "180", "270"},
                 {kNorth - 0.001f, kNorth + 0.02f, "360", "359"},
                 {1e30f, 1e30f, nullptr, nullptr},
                 {-1e30f, -1e30f, nullptr, nullptr},
                 {3e11f, -3e11f, nullptr, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.course << " " << c.selected);
        display_q400 display;
        display.state.NavigationSource = 1;
        display.state.NAV1SelectedCourse = c.course;
        display.state.SelectedHeading = c.selected;
        const std::vector<display_op> ops = Screen1(display);
        const display_op* course = TextAt(ops, 552, 240);
        ASSERT_EQ(course != nullptr, c.course_text != nullptr);
        if (course)
        {
            EXPECT_EQ(course->text, U(c.course_text));
        }
        // The label "HDG " (right-aligned, 2) and the number (left-aligned, 0) share the anchor
        // (80, 240, 23.2). Two ops mean a number was drawn.
        const std::vector<const display_op*> at = Find(ops, "Text", {80, 240, 23.2f});
        ASSERT_EQ(at.size(), c.heading_text ? 2u : 1u);
        EXPECT_EQ(at[0]->text, U("HDG "));
        EXPECT_EQ(at[0]->alignment, 2);
        ExpectColour(*at[0], q400_white);
        EXPECT_EQ(TextAt(ops, 118, 240)->text, U("\xB0 "));
        const std::vector<display_op> eight = Screen8(display);
        EXPECT_EQ(TextAt(eight, 811, 146.1f) != nullptr, c.course_text != nullptr);
        // Without a heading number screen 8 drops the value at x 379 but keeps its label at x 290.
        if (!c.heading_text)
        {
            EXPECT_EQ(TextAt(eight, 379, 82.9f), nullptr);
            EXPECT_NE(TextAt(eight, 290, 82.9f), nullptr) << "the label stays";
            continue;
        }
        EXPECT_EQ(at[1]->text, U(c.heading_text));
        EXPECT_EQ(at[1]->alignment, 0);
        ExpectColour(*at[1], q400_cyan);
        EXPECT_EQ(TextAt(eight, 379, 82.9f)->text, U(c.heading_text));
    }
}

TEST(display_q400_hsi, Screen8VerticalSpeedAndGroundSpeed)
{
    const struct
    {
        float32 vertical_speed;
        float32 ground_speed;
        const char* vertical;  // null: no number (not the 9.9 of a huge value)
        int arrow;  // 1 up, -1 down, 0 none
        const char* ground;
    } cases[] = {{-25.4f, 61.9f, "5.0", -1, "120"}, {0.2f, 0, "0.0", 0, "000"},
                 {10, 0.5f, "2.0", 1, "000"},        {100, 300, "9.9", 1, "583"},
                 {1e30f, 300, nullptr, 1, "583"},    {-1e30f, 300, nullptr, -1, "583"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical_speed);
        display_q400 display;
        display.state.VerticalSpeed = c.vertical_speed;
        display.state.GroundSpeed = c.ground_speed;
        const std::vector<display_op> ops = Screen8(display);
        const display_op* vertical = TextAt(ops, 811, 88.1f);
        ASSERT_EQ(vertical != nullptr, c.vertical != nullptr);
        if (vertical)
        {
            EXPECT_EQ(vertical->text, U(c.vertical));
            EXPECT_EQ(vertical->alignment, 2);
            EXPECT_EQ(vertical->values[2], 31.9f);
        }
        // The arrow's shaft runs from y 94.1 to 113.24. The down arrow adds its head line at the
        // top end and the up arrow at the bottom end.
        EXPECT_EQ(Find(ops, "Line", {827, 94.1f, 827, 113.24f, 3}).size(), c.arrow != 0 ? 1u : 0u);
        EXPECT_EQ(Find(ops, "Line", {827, 94.1f, 835, 106.1f, 3}).size(), c.arrow < 0 ? 1u : 0u);
        EXPECT_EQ(Find(ops, "Line", {827, 113.24f, 835, 101.24f, 3}).size(), c.arrow > 0 ? 1u : 0u);
        const display_op* ground = TextAt(ops, 379, 109);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->text, U(c.ground));
        EXPECT_EQ(ground->alignment, 2);
        EXPECT_EQ(TextAt(ops, 290, 109)->text, U("GS "));
        // Every op except Pop and those whose names start with Push must be white on screen 8 in
        // these states.
        for (const display_op& op : ops)
            if (op.name != "Pop" && op.name.rfind("Push", 0) != 0)
                ExpectColour(op, q400_white);
    }
}
}  // namespace q400_hsi_test
