// The A380 primary flight display's heading scale, deviation scales, slat and flap indicator,
// landing-system data and flight mode annunciator on the recording painter.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace a380_display_test;


// The heading scale's labels, below the scale's top line.
std::vector<display_op> HeadingLabels(const std::vector<display_op>& ops)
{
    // Returns, in emission order, every styled text whose y is within Close's tolerance of 238.
    // Plain "Text" ops never count, so a label drawn through the unstyled call would vanish from
    // these tests.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && Close(op.values[1], 238))
            found.push_back(op);
    return found;
}

TEST(display_a380_pfd_heading, NorthLabelsAndSizes)
{
    display_a380 display;
    // The raw input pi/2 is passed without Compass, and that value is what puts "0" at the scale
    // centre, as the last check shows.
    SetInputs(display, {{"Heading", zvmath::kPi / 2}});
    const std::vector<display_op> ops = Pfd(display);
    ExpectBalancedPushes(ops);
    const std::vector<display_op> labels = HeadingLabels(ops);
    // Exactly seven labels, "33" through "3", fit across the scale. A change in span or spacing
    // shifts this count and every index below.
    ASSERT_EQ(labels.size(), 7u);
    const struct
    {
        const char* text;
        // The labels 33, 0 and 3 are the larger size, 29. Every other label is 23.2.
        float32 size;
    } expected[] = {{"33", 29}, {"34", 23.2f}, {"35", 23.2f}, {"0", 29}, {"1", 23.2f}, {"2", 23.2f}, {"3", 29}};
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(labels[i].text, U(expected[i].text));
        EXPECT_EQ(labels[i].values[2], expected[i].size);
        // Every label must carry the same alignment flags, 0x21.
        EXPECT_EQ(labels[i].alignment, 0x21);
    }
    // "0" stands at the scale centre.
    EXPECT_TRUE(Close(labels[3].values[0], 244, 0.2f)) << labels[3].values[0];
}

// With the heading at 90°, an offset of 25° still fits as a triangle at 244 + 117.93, which is 25
// × 4.7173. At 30° the value is written at the scale's end instead. It sits right-aligned at 366
// when on the right and left-aligned at 122 when on the left. 359.7 is written "360" on the left,
// not "000".
TEST(display_a380_pfd_heading, SelectedHeadingTextOrTriangle)
{
    const struct
    {
        float64 heading, selected;
        const char* text;  // null: the triangle
        float32 x;
    } cases[] = {{90, 120, "120", 366}, {90, 60, "060", 122}, {90, 115, nullptr, 244 + 117.93f},
                 {90, 359.7, "360", 122}, {90, 90, nullptr, 244}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        display_a380 display;
        // 25 degrees as the scale measures them: its degrees are radians x 57.3.
        const float64 selected = c.selected == 115 ? 1.5707964 - (7.853982 * 57.3 + 25 - 360) / 57.3 : Compass(c.selected);
        // Only the special 115 case bypasses Compass. Every other selection goes through it, like
        // the heading.
        SetInputs(display, {{"Heading", Compass(c.heading)}, {"SelectedHeading", selected}});
        const std::vector<display_op> ops = Pfd(display);
        std::vector<display_op> triangles;
        for (const display_op& op : ops)
            if (op.name == "Polygon" && op.colour[0] == 0 && op.colour[1] == 1 && Close(op.values[1], 252))
                triangles.push_back(op);
        if (!c.text)
        {
            ASSERT_EQ(triangles.size(), 1u);
            // Within the scale's own rounding: its degrees are radians x 57.3.
            EXPECT_TRUE(Close(triangles[0].values[0], c.x, 0.15f)) << triangles[0].values[0];
            continue;
        }
        EXPECT_TRUE(triangles.empty());
        const std::vector<display_op> texts = TextsOf(ops, c.text);
        ASSERT_EQ(texts.size(), 1u);
        ExpectColour(texts[0], a380_cyan);
        if (c.x != 0)
        {
            EXPECT_EQ(texts[0].values, (std::vector<float32>{c.x, 252, 26.1f}));
            // The right-hand edge text is aligned 2 and the left-hand one 0, chosen by the side of
            // the centre at 244.
            EXPECT_EQ(texts[0].alignment, c.x > 244 ? 2 : 0);
        }
    }
}

// Track and course are both 10° off the heading of 90, so each lies 47.173 from the centre (10 ×
// 4.7173). The track is 47.173 to the right, the course 47.173 to the left.
TEST(display_a380_pfd_heading, TrackDiamondAndCourseMark)
{
    display_a380 display;
    SetInputs(display, {{"Heading", Compass(90)}, {"Track", Compass(100)}, {"ILS1Course", Compass(80)},
                        {"LSSwitch", 1}});
    const std::vector<display_op> ops = Pfd(display);
    bool diamond = false;
    for (const display_op& op : ops)
        if (op.name == "Polygon" && op.colour[0] == a380_green[0] && op.colour[1] == a380_green[1] &&
            op.values[1] > 200)
        {
            diamond = true;
            EXPECT_TRUE(Close(op.values[0], 244 + 47.173f, 0.05f)) << op.values[0];
        }
    EXPECT_TRUE(diamond);
    bool course = false;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == 4 && op.colour[0] == 1 && op.colour[2] == a380_magenta[2] &&
            op.values[0] == op.values[2])
        {
            course = true;
            EXPECT_TRUE(Close(op.values[0], 244 - 47.173f, 0.05f)) << op.values[0];
        }
    EXPECT_TRUE(course);
    // Far off to the left, the course is written on a black box at the left end.
    SetInputs(display, {{"ILS1Course", Compass(50)}});
    const std::vector<display_op> far = TextsOf(Pfd(display), "050");
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].alignment, 0);
    EXPECT_TRUE(Close(far[0].values[0], 244 - 142));
    ExpectColour(far[0], a380_magenta);
}

// With the switch off, nothing is drawn, not even the texts. With the switch on and zero
// glide-slope strength, only the eight dots appear and neither diamond does. With strength 1, both
// diamonds appear. The localizer deviation of 2 pushes its diamond onto the clip edge.
TEST(display_a380_pfd_landing, SwitchScalesSignalAndClippedDiamond)
{
    const struct
    {
        bool ls;
        float64 signal;
        int circles;
        int diamonds;
    } cases[] = {{false, 1, 0, 0}, {true, 0, 8, 0}, {true, 1, 8, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.signal);
        display_a380 display;
        SetInputs(display, {{"LSSwitch", c.ls ? 1.0 : 0.0}, {"ILS1GlideSlopeSignalStrength", c.signal},
                            {"ILS1LocalizerDeviation", 2}, {"ILS1Course", 0}, {"Heading", 0},
                            {"ILS1Frequency", 110.3e6}});
        SetText(display, "ILS1Identifier", "IABC");
        const std::vector<display_op> ops = Pfd(display);
        int circles = 0, diamonds = 0;
        for (const display_op& op : ops)
        {
            // Deviation-scale dots are the circles whose third value is 5.
            circles += op.name == "Circle" && op.values[2] == 5 ? 1 : 0;
            if (op.name == "Polygon" && op.colour[2] == a380_magenta[2] && op.colour[0] == 1)
            {
                ++diamonds;
                // The diamond whose first point has y 302 + 15 is the localizer one. Its x must
                // sit at the clip edge, not where deviation 2 would place it.
                if (op.values[1] == 302 + 15)
                {
                    EXPECT_TRUE(Close(op.values[0], 113));  // the localizer's centre on the clip edge
                }
            }
        }
        EXPECT_EQ(circles, c.circles);
        EXPECT_EQ(diamonds, c.diamonds);
        EXPECT_EQ(TextsOf(ops, "IABC").size(), c.ls ? 1u : 0u);
        EXPECT_EQ(TextsOf(ops, "110.30").size(), c.ls ? 1u : 0u);
    }
}

// Metres are shown in nautical miles with one decimal: 18520 m gives "10.0" and 1852 m gives
// "1.0". Zero shows "--". So does 0.05 m, which would otherwise round to "0.0".
TEST(display_a380_pfd_landing, DistanceInNauticalMiles)
{
    const struct
    {
        float64 metres;
        const char* text;
    } cases[] = {{0.05, "--"}, {0, "--"}, {18520, "10.0"}, {1852, "1.0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        display_a380 display;
        SetInputs(display, {{"LSSwitch", 1}, {"ILS1Distance", c.metres}});
        const std::vector<display_op> ops = Pfd(display);
        const std::vector<display_op> texts = TextsOf(ops, c.text);
        ASSERT_EQ(texts.size(), 1u);
        // The value is right-aligned at (50, 210), and the separate " NM" text follows it.
        EXPECT_EQ(texts[0].values, (std::vector<float32>{50, 210, 26.1f}));
        EXPECT_EQ(texts[0].alignment, 2);
        EXPECT_EQ(TextsOf(ops, " NM").size(), 1u);
    }
}

// Lever 0 with flaps 0 shows nothing. Lever 1 reads "1+F" and lever 4 reads "FULL". The frame
// appears only for (0, 0.1) and (3, 0.6). The pairs (1, 0.25), (2, 0.5), (4, 1) and the first case
// show none.
TEST(display_a380_pfd_flaps, ConfigurationTextFrameAndPointers)
{
    const struct
    {
        float64 lever, flaps;
        const char* number;  // null: no configuration text
        bool frame;
    } cases[] = {{0, 0, nullptr, false}, {0, 0.1, "0", true}, {1, 0.25, "1+F", false}, {2, 0.5, "2", false},
                 {4, 1, "FULL", false},  {3, 0.6, "3", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        display_a380 display;
        SetInputs(display, {{"FlapLeverPosition", c.lever}, {"FlapPosition", c.flaps}});
        const std::vector<display_op> ops = Pfd(display);
        const bool shown = c.number != nullptr;
        std::vector<display_op> s_labels;
        // Only the "S" at x 27 counts, so any other "S" drawn elsewhere on the display is ignored.
        for (const display_op& op : TextsOf(ops, "S"))
            if (op.values[0] == 27)
                s_labels.push_back(op);
        EXPECT_EQ(s_labels.size(), shown ? 1u : 0u);
        int frames = 0;
        for (const display_op& op : ops)
            frames += op.name == "Polygon" && op.colour[0] == 0 && op.colour[1] == 1 && Close(op.values[0], 64) ? 1 : 0;
        EXPECT_EQ(frames, c.frame ? 1 : 0);
        if (!shown)
            continue;
        std::vector<display_op> numbers;
        for (const display_op& op : TextsOf(ops, c.number))
            if (op.values[0] == 93 && op.values[1] == 43)
                numbers.push_back(op);
        ASSERT_EQ(numbers.size(), 1u);
        ExpectColour(numbers[0], a380_green);
    }

    // A fresh display with slats at 0.6 and flaps at 0.5. The slat pointer must run from (66, 73)
    // to about (50, 70), and the flap pointer from (121, 82) to about (168.5, 61).
    display_a380 display;
    SetInputs(display, {{"SlatPosition", 0.6}, {"FlapPosition", 0.5}});
    bool slat = false, flap = false;
    for (const display_op& op : Pfd(display))
        if (op.name == "Line" && op.colour[0] == a380_green[0] && op.colour[1] == a380_green[1])
        {
            slat = slat || (op.values[0] == 66 && op.values[1] == 73 && Close(op.values[2], 50) && Close(op.values[3], 70));
            flap = flap || (op.values[0] == 121 && op.values[1] == 82 && Close(op.values[2], 168.5f) &&
                            Close(op.values[3], 61));
        }
    EXPECT_TRUE(slat);
    EXPECT_TRUE(flap);
}

// ---- flight mode annunciator

struct fma_case
{
    // One annunciator scenario: the active autothrust and vertical mode strings, plus numeric
    // inputs applied after all mode texts.
    const char* thrust;
    const char* vertical;
    std::initializer_list<named_value> inputs;
};

std::vector<display_op> Fma(const fma_case& c, const char* armed_vertical = "", const char* armed_lateral = "",
                            const char* lateral = "")
{
    // Builds a fresh display for each call. All five mode texts are set, to empty when not given,
    // before the numeric inputs, and then the display is painted once.
    display_a380 display;
    SetText(display, "AutopilotActiveAutoThrustMode", c.thrust);
    SetText(display, "AutopilotActiveVerticalMode", c.vertical);
    SetText(display, "AutopilotArmedVerticalMode", armed_vertical);
    SetText(display, "AutopilotArmedLateralMode", armed_lateral);
    SetText(display, "AutopilotActiveLateralMode", lateral);
    SetInputs(display, c.inputs);
    return Pfd(display);
}

// Rectangle outlines of the annunciator's boxes.
std::vector<display_op> Boxes(const std::vector<display_op>& ops)
{
    // The annunciator's boxes are the rectangles whose y is at least 660, the lowest of its rows
    // at 660, 685 and 710.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Rect" && op.values[1] >= 660)
            found.push_back(op);
    return found;
}

// Mode "ARM" with the lever at 0, 1.5 or 2.6 gives "MAN" over "THR", "MCT" or "TOGA". A two-row
// box at (30, 685) spans both words. The box is amber only for THR, and A/THR is cyan in every
// case.
TEST(display_a380_fma, ManualThrustFormsAndAutothrustStatus)
{
    const struct
    {
        float64 lever;
        const char* second;
        bool amber;
    } cases[] = {{0, "THR", true}, {1.5, "MCT", false}, {2.6, "TOGA", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        const std::vector<display_op> ops = Fma({"ARM", "", {{"ThrustLeverPosition", c.lever}}});
        const std::vector<display_op> man = TextsOf(ops, "MAN");
        ASSERT_EQ(man.size(), 1u);
        EXPECT_EQ(man[0].values, (std::vector<float32>{66, 710, 26.1f}));
        ExpectColour(man[0], a380_white);
        const std::vector<display_op> second = TextsOf(ops, c.second);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].values, (std::vector<float32>{66, 685, 26.1f}));
        const std::vector<display_op> boxes = Boxes(ops);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].values, (std::vector<float32>{30, 685, 72, 50, 2}));
        ExpectColour(boxes[0], c.amber ? a380_amber : a380_white);
        const std::vector<display_op> athr = TextsOf(ops, "A/THR");
        ASSERT_EQ(athr.size(), 1u);
        ExpectColour(athr[0], a380_cyan);
    }
}

// "LVR CLB" appears only when both the warning and the flasher are 1. It is centred (alignment 1)
// on the bottom row at (66, 660).
TEST(display_a380_fma, LeverClimbShowsOnlyWhileTheFlasherIsOn)
{
    const struct
    {
        float64 warning, flasher;
        bool shown;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.warning) + " " + std::to_string(c.flasher));
        const std::vector<display_op> texts =
            TextsOf(Fma({"", "", {{"LeverClimbWarning", c.warning}, {"Flasher", c.flasher}}}), "LVR CLB");
        ASSERT_EQ(texts.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(texts[0].values, (std::vector<float32>{66, 660, 26.1f}));
        EXPECT_EQ(texts[0].alignment, 1);
        ExpectColour(texts[0], a380_white);
    }
}

TEST(display_a380_fma, AutothrustModeTexts)
{
    const struct
    {
        fma_case c;
        const char* shown;
        bool box;
    } cases[] = {
        {{"TOGA_LK", "", {{"Flasher", 0}}}, "TOGA LK", false},
        {{"TOGA_LK", "", {{"Flasher", 1}}}, "TOGA LK", true},
        {{"AFLOOR", "", {}}, "A. FLOOR", false},
        {{"IDLE", "FLARE", {}}, "THR IDLE", false},
        {{"IDLE", "FLARE", {{"AutopilotActive", 1}}}, "RETARD", false},
        {{"IDLE", "ROLLOUT", {{"AutopilotActive", 1}}}, "RETARD", false},
        {{"IDLE", "ALT", {{"AutopilotActive", 1}}}, "THR IDLE", false},
        {{"SPD", "", {}}, "SPEED", false},
        {{"DES", "", {}}, "THR IDLE", false},
        {{"THR_LVR", "", {}}, "THR LVR", false},
        {{"CLB", "", {}}, "THR CLB", false},
        {{"SPDX", "", {}}, "SPDX", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.c.thrust);
        const std::vector<display_op> ops = Fma(c.c);
        const std::vector<display_op> texts = TextsOf(ops, c.shown);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].values, (std::vector<float32>{66, 710, 26.1f}));
        ExpectColour(texts[0], a380_green);
        const std::vector<display_op> boxes = Boxes(ops);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box)
        {
            EXPECT_EQ(boxes[0].values, (std::vector<float32>{10, 710, 112, 25, 2}));
            ExpectColour(boxes[0], a380_amber);
        }
        // Unlike the manual-thrust cases, A/THR is white whenever a mode is active.
        ASSERT_EQ(TextsOf(ops, "A/THR").size(), 1u);
        ExpectColour(TextsOf(ops, "A/THR")[0], a380_white);
    }
}

// An active LAND replaces the vertical and lateral columns. It is centred at x 238, and the armed
// ALT, armed NAV and active LOC texts given with it are all suppressed. That leaves one plain Text
// in the rows and no separator line at x 238.
TEST(display_a380_fma, CommonModeSpansBothColumns)
{
    const std::vector<display_op> ops = Fma({"", "LAND", {}}, "ALT", "NAV", "LOC");
    const std::vector<display_op> land = TextsOf(ops, "LAND");
    ASSERT_EQ(land.size(), 1u);
    EXPECT_EQ(land[0].values, (std::vector<float32>{238, 710, 26.1f}));
    EXPECT_EQ(land[0].alignment, 1);
    int texts = 0;
    for (const display_op& op : ops)
        texts += op.name == "Text" && op.values[1] >= 660 ? 1 : 0;
    EXPECT_EQ(texts, 1);
    for (const display_op& op : ops)
        EXPECT_FALSE(op.name == "Line" && op.values[0] == 238 && op.values[2] == 238);
    // FINAL_AP is written "FINAL APP".
    EXPECT_EQ(TextsOf(Fma({"", "FINAL_AP", {}}), "FINAL APP").size(), 1u);
}

TEST(display_a380_fma, VerticalTargetsAndTables)
{
    // −0.0523599 rad is −3.0°. The FPA label moves to x 170, left of the 185 that other vertical
    // modes use.
    const std::vector<display_op> fpa = Fma({"", "FPA", {{"SelectedFlightPathAngle", -0.0523599}}});
    ASSERT_EQ(TextsOf(fpa, "FPA").size(), 1u);
    EXPECT_EQ(TextsOf(fpa, "FPA")[0].values, (std::vector<float32>{170, 710, 26.1f}));
    const std::vector<display_op> angle = TextsOf(fpa, "-3.0\xB0");
    ASSERT_EQ(angle.size(), 1u);
    // The narrow literal's 0xB0 byte must arrive as the single UTF-16 unit U+00B0.
    EXPECT_EQ(angle[0].text.back(), char16_t(0xB0));
    ExpectColour(angle[0], a380_cyan);
    // 5.08 m/s is 5.08 / 0.3048 × 60 = 1000 ft/min.
    EXPECT_EQ(TextsOf(Fma({"", "VS", {{"SelectedVerticalSpeed", 5.08}}}), "1000").size(), 1u);

    const struct
    {
        const char* mode;
        const char* shown;
    } vertical[] = {{"CLB", "OP CLB"}, {"HOLD", "ALT"}, {"ALT_CRZ", "ALT CRZ"}, {"PATH_FMC", "DES"},
                    {"ALT_CAPT", " ALT*"}, {"GS_CAPT", " GS*"}, {"TAKEOFF", "SRS"}, {"OTHER", "OTHER"}};
    for (const auto& v : vertical)
    {
        const std::vector<display_op> texts = TextsOf(Fma({"", v.mode, {}}), v.shown);
        ASSERT_EQ(texts.size(), 1u) << v.mode;
        EXPECT_EQ(texts[0].values, (std::vector<float32>{185, 710, 26.1f}));
        ExpectColour(texts[0], a380_green);
    }
    // Armed ALT_CAPTC reads "ALT CST" on the middle row at x 140. Armed lateral NAV_APP reads "APP
    // NAV". The active lateral NAV_FMC gives the single "NAV".
    const std::vector<display_op> armed = Fma({"", "", {}}, "ALT_CAPTC", "NAV_APP", "NAV_FMC");
    ASSERT_EQ(TextsOf(armed, "ALT CST").size(), 1u);
    EXPECT_EQ(TextsOf(armed, "ALT CST")[0].values, (std::vector<float32>{140, 685, 26.1f}));
    EXPECT_EQ(TextsOf(armed, "APP NAV").size(), 1u);
    EXPECT_EQ(TextsOf(armed, "NAV").size(), 1u);
    // Armed FLARE and armed lateral ROLLOUT show nothing.
    int texts = 0;
    for (const display_op& op : Fma({"", "", {}}, "FLARE", "ROLLOUT"))
        texts += op.name == "Text" && op.values[1] >= 660 ? 1 : 0;
    EXPECT_EQ(texts, 0);
}

TEST(display_a380_fma, CategoryDecisionHeightAndEngagement)
{
    // Capability 3 reads "CAT 3". One autopilot reads "SINGLE" on the middle row. With a decision
    // height entered but zero, "DH" is paired with a cyan "NO". AutopilotActive0 reads "AP 1", so
    // input indices are shown one higher.
    std::vector<display_op> ops =
        Fma({"", "", {{"AutopilotApproachCapability", 3}, {"AutopilotActive0", 1}, {"DecisionHeightEntered", 1}}});
    ASSERT_EQ(TextsOf(ops, "CAT 3").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "CAT 3")[0].values, (std::vector<float32>{406.5f, 710, 26.1f}));
    ASSERT_EQ(TextsOf(ops, "SINGLE").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "SINGLE")[0].values[1], 685);
    ASSERT_EQ(TextsOf(ops, "DH").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "DH")[0].values, (std::vector<float32>{366, 660, 26.1f}));
    ASSERT_EQ(TextsOf(ops, "NO").size(), 1u);
    ExpectColour(TextsOf(ops, "NO")[0], a380_cyan);
    EXPECT_EQ(TextsOf(ops, "AP 1").size(), 1u);

    // 60.96 m is 200 ft. FlightDirectorActive1 appears as "- FD 2". The state-change flag puts a
    // box at (467, 710) around the engagement text.
    ops = Fma({"", "", {{"AutopilotActive0", 1}, {"AutopilotActive1", 1}, {"FlightDirectorActive1", 1},
                        {"AutopilotStateChanged", 1}, {"DecisionHeightEntered", 1}, {"DecisionHeight", 60.96}}});
    EXPECT_EQ(TextsOf(ops, "AP 1+2").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "- FD 2").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "200").size(), 1u);
    bool ap_box = false;
    for (const display_op& op : Boxes(ops))
        ap_box = ap_box || op.values == std::vector<float32>{467, 710, 84, 25, 2};
    EXPECT_TRUE(ap_box);
}

TEST(display_a380_fma, DecelerateWinsAndTheSeparatorStartsBelowIt)
{
    // With both messages set, only "DECELERATE" is written. The x-238 separator then starts at 685
    // instead of 664.
    const std::vector<display_op> ops =
        Fma({"", "", {{"RouteTopOfDescentWarning", 1}, {"MoreDragMessage", 1}}});
    EXPECT_EQ(TextsOf(ops, "DECELERATE").size(), 1u);
    EXPECT_TRUE(TextsOf(ops, "MORE DRAG").empty());
    bool separator = false;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[0] == 238 && op.values[2] == 238)
        {
            separator = true;
            EXPECT_EQ(op.values[1], 685);
        }
    EXPECT_TRUE(separator);
    const std::vector<display_op> plain = Fma({"", "", {{"MoreDragMessage", 0}}});
    for (const display_op& op : plain)
        if (op.name == "Line" && op.values[0] == 238 && op.values[2] == 238)
        {
            EXPECT_EQ(op.values[1], 664);
        }
}
}  // namespace
