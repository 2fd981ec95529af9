// The Q400 flight displays' small elements on the recording painter: the vertical deviation
// scales and the expanded localizer, the pressure settings, the DME readouts, the vertical speed
// scale and the flight-mode annunciators of screens 1 and 8.
#include "q400_pfd_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace q400_elements_test
{
using namespace q400_pfd_test;

// Checks single elements of the Q400 flight display by calling one draw method of display_q400 on
// a fresh display_recorder and comparing the recorded ops (name, value vector, alignment, colour)
// with fixed screen positions. Element runs a draw lambda and hands back what it recorded, and the
// small wrappers below bind it to one draw method each. Tests set display.state fields directly
// before drawing. Most cases build a new display_q400, so nothing one case sets reaches the next;
// where a test redraws one display, the later draw sees every field set so far.
template <typename F>
std::vector<display_op> Element(display_q400& display, F draw)
{
    // A recorder per call keeps the ops of earlier draws out of the result; since ops is a member
    // of a local, the return copies it out.
    display_recorder recorder;
    draw(display, recorder);
    return recorder.ops;
}

// Each wrapper binds Element to one draw method, so a test can redraw the same display after
// changing its state.
std::vector<display_op> DeviationScreen1(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawVerticalDeviationScreen1(p); });
}
std::vector<display_op> DeviationScreen8(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawVerticalDeviationScreen8(p); });
}
std::vector<display_op> AnnunciatorScreen1(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawModeAnnunciatorScreen1(p); });
}
std::vector<display_op> AnnunciatorScreen8(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawModeAnnunciatorScreen8(p); });
}
std::vector<display_op> SpeedScale(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawVerticalSpeedScale(p); });
}

// Compares all four RGBA components exactly; rgba must point to at least four floats. Used where
// only a count of ops in one colour matters.
bool HasColour(const display_op& op, const float32* rgba) { return std::equal(op.colour, op.colour + 4, rgba); }

// The phase string is matched exactly: lower case "appr", a trailing space and the empty string
// all get the same 457.2 m as "CRZ", while "TO", "GA" and "DES" share 152.4 m.
TEST(display_q400_vertical_deviation, FullScaleByFlightPhase)
{
    const struct
    {
        const char* phase;
        float32 metres;
    } cases[] = {{"APPR", 60.96f}, {"TO", 152.4f}, {"GA", 152.4f}, {"DES", 152.4f},
                 {"CRZ", 457.2f},  {"", 457.2f},   {"appr", 457.2f}, {"APPR ", 457.2f}};
    // Streaming c.phase names the failing row, since this loop has no SCOPED_TRACE.
    for (const auto& c : cases)
        EXPECT_EQ(display_q400::VerticalDeviationFullScale(zvstring(c.phase)), c.metres) << c.phase;
}

TEST(display_q400_vertical_deviation, ScaleAndLocalizerBySource)
{
    const struct
    {
        const char* name;
        // In these rows 0 picks the FMS, 1 and 2 the NAV receivers, and 5 none of them, so that
        // row draws nothing.
        int32 source;
        // The "even tenth" row at 110.2 MHz draws no scale, while 109.3 and 111.1 MHz give the
        // cyan "G" scale.
        float32 frequency;
        float32 localizer;
        float32 glide_slope;
        const char* phase;
        bool fms_valid;
        const char* letter;    // null: no scale
        bool pointer;          // the cyan diamond or the pink bar
        float32 bar_y;         // the pink bar's centre below the scale centre
        bool cross;
        bool expanded;         // the expanded localizer
    } cases[] = {
        {"ILS received", 1, 109.3e6f, 1, 1, "", false, "G", true, 0, false, true},
        {"even tenth", 1, 110.2e6f, 1, 0, "", false, nullptr, false, 0, false, false},
        {"no glide slope", 1, 109.3e6f, 0.5f, 0.01f, "", false, "G", false, 0, true, true},
        {"NAV2 ILS", 2, 111.1e6f, 0.005f, 0.5f, "", false, "G", true, 0, false, false},
        {"FMS approach", 0, 0, 0, 0, "APPR", true, "V", true, -50, false, false},
        {"FMS cruise", 0, 0, 0, 0, "CRZ", true, "V", true, -6.6667f, false, false},
        {"FMS invalid", 0, 0, 0, 0, "APPR", false, nullptr, false, 0, false, false},
        {"no source", 5, 109.3e6f, 1, 1, "APPR", true, nullptr, false, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        display_q400_state& s = display.state;
        s.NavigationSource = c.source;
        // Both receivers get the same values, so NavigationSource alone decides which one the
        // element reads.
        s.NAV1Frequency = s.NAV2Frequency = c.frequency;
        s.NAV1LocalizerSignalStrength = s.NAV2LocalizerSignalStrength = c.localizer;
        s.NAV1GlideSlopeSignalStrength = s.NAV2GlideSlopeSignalStrength = c.glide_slope;
        s.FMS1OperatingMode = zvstring(c.phase);
        s.FMS1VerticalDeviationValid = c.fms_valid;
        // With "APPR" the full scale is 60.96 m, so 30.48 m is half of it and the bar sits 50 from
        // centre (bar_y -50), a full scale spanning 100; with "CRZ" 30.48 / 457.2 × 100 gives the
        // 6.6667 of that row.
        s.FMS1VerticalDeviation = 30.48f;
        const std::vector<display_op> ops = DeviationScreen1(display);
        // A row with neither a scale nor the expanded localizer must leave the recording empty,
        // not merely drop the pointer.
        if (!c.letter && !c.expanded)
        {
            EXPECT_TRUE(ops.empty());
        }
        const display_op* letter = c.letter ? FindText(ops, c.letter) : nullptr;
        EXPECT_EQ(letter != nullptr, c.letter != nullptr);
        if (letter)
        {
            // The letter's anchor, size and alignment are the same for "G" and "V"; only the
            // colour below tells them apart.
            EXPECT_EQ(letter->values, (std::vector<float32>{445, 684, 26.1f}));
            EXPECT_EQ(letter->alignment, 17);
            ExpectRGBA(*letter, std::string(c.letter) == "G" ? q400_cyan_b : q400_pink_b);
        }
        // The diamond's points are fixed because the glide slope deviation stays at its default
        // here, which puts it at the scale centre 534.
        const std::vector<const display_op*> diamond = Find(ops, "FillTriangle", {445, 549, 435, 534, 455, 534});
        // A 30 by 10 rect centred on 534 + bar_y, so its y is 5 less than that centre.
        const std::vector<const display_op*> bars = Find(ops, "FillRect", {430, 534 + c.bar_y - 5, 30, 10});
        // The FMS rows are the ones lettered "V": they take the pink bar, the receiver rows the
        // cyan diamond, and no row gets both.
        const bool fms = c.letter && std::string(c.letter) == "V";
        EXPECT_EQ(diamond.size(), c.pointer && !fms ? 1u : 0u);
        EXPECT_EQ(bars.size(), c.pointer && fms ? 1u : 0u);
        if (!bars.empty())
        {
            ExpectRGBA(*bars[0], q400_pink_b);
        }
        if (!diamond.empty())
        {
            ExpectRGBA(*diamond[0], q400_cyan_b);
        }
        // Only the "no glide slope" row, with a glide slope strength of 0.01, draws this red line
        // across the scale in place of the diamond while still showing "G".
        const std::vector<const display_op*> cross = Find(ops, "Line", {435, 634, 455, 434, 2});
        EXPECT_EQ(cross.size(), c.cross ? 1u : 0u);
        if (!cross.empty())
        {
            ExpectRGBA(*cross[0], q400_red);
        }
        // The circle at 228.5, 355 marks the expanded localizer; the NAV2 row with a localizer
        // strength of 0.005 and all FMS rows draw none.
        EXPECT_EQ(Find(ops, "Circle", {228.5f, 355, 5, 2}).size(), c.expanded ? 1u : 0u);

        // Screen 8: the same scale, all white, with a "V" for every source.
        const std::vector<display_op> eight = DeviationScreen8(display);
        // Screen 8 letters every source "V", even where screen 1 shows "G", and draws nothing
        // where screen 1 has no scale.
        EXPECT_EQ(FindText(eight, "V") != nullptr, c.letter != nullptr);
        if (!c.letter)
        {
            EXPECT_TRUE(eight.empty());
        }
        // Screen 8's cross appears only where screen 1 draws both a scale and its cross.
        EXPECT_EQ(Find(eight, "Line", {796, 491, 824, 311, 3}).size(), c.letter && c.cross ? 1u : 0u);
    }
}

TEST(display_q400_vertical_deviation, PointerHeldAtTheScaleEnds)
{
    display_q400 display;
    display_q400_state& s = display.state;
    s.NavigationSource = 1;
    s.NAV1Frequency = 109.3e6f;
    s.NAV1LocalizerSignalStrength = s.NAV1GlideSlopeSignalStrength = 1;
    s.NAV1GlideSlopeDeviation = 2;  // far below: the arrow at the lower end
    s.NAV1LocalizerDeviation = -0.5f;  // far right: the localizer arrow on the right
    std::vector<display_op> ops = DeviationScreen1(display);
    // The tip rests at 394, 140 from the centre 534, instead of following a deviation of 2 off the
    // scale.
    EXPECT_EQ(Find(ops, "FillTriangle", {445, 394, 455, 409, 435, 409}).size(), 1u);
    // The localizer arrow's tip at 368.5 is 140 right of the expanded localizer's centre at 228.5.
    EXPECT_EQ(Find(ops, "FillTriangle", {368.5f, 355, 353.5f, 365, 353.5f, 345}).size(), 1u);
    // Screen 8's wedge stops at 75 below.
    ops = DeviationScreen8(display);
    EXPECT_EQ(Find(ops, "Polygon", {790, 329, 774, 334, 774, 318, 790, 323, 3}).size(), 1u);

    // The same display is switched to the FMS; its NAV1 settings stay but the FMS path does not
    // draw the diamond.
    s.NavigationSource = 0;
    s.FMS1VerticalDeviationValid = true;
    s.FMS1OperatingMode = zvstring("APPR");
    s.FMS1VerticalDeviation = -500;
    ops = DeviationScreen1(display);
    // -500 m is far past the 60.96 m approach full scale: the rect's y of 654 puts its centre at
    // 534 + 125, not at the 534 + 820 the ratio would give.
    EXPECT_EQ(Find(ops, "FillRect", {430, 654, 30, 10}).size(), 1u);
}

TEST(display_q400_readouts, PressureSettingOnBothScreens)
{
    display_q400 display;
    // 101325 Pa reads "1013" hectopascals.
    display.state.PressureSetting = 101325;
    display_recorder one;
    display.DrawPressureSettingScreen1(one);
    // Screen 1 draws exactly two texts, number and unit, sharing the anchor 517, 341 and differing
    // only in alignment and colour.
    ASSERT_EQ(one.ops.size(), 2u);
    EXPECT_EQ(one.ops[0].text, U("1013"));
    EXPECT_EQ(one.ops[0].values, (std::vector<float32>{517, 341, 26.1f}));
    EXPECT_EQ(one.ops[0].alignment, 2);
    ExpectColour(one.ops[0], q400_cyan_a);
    EXPECT_EQ(one.ops[1].text, U(" HPA"));
    EXPECT_EQ(one.ops[1].values, (std::vector<float32>{517, 341, 26.1f}));
    EXPECT_EQ(one.ops[1].alignment, 0);
    ExpectColour(one.ops[1], q400_white);
    display_recorder eight;
    display.DrawPressureSettingScreen8(eight);
    // Screen 8 shows the number alone, larger and at its own place.
    ASSERT_EQ(eight.ops.size(), 1u);
    EXPECT_EQ(eight.ops[0].text, U("1013"));
    EXPECT_EQ(eight.ops[0].values, (std::vector<float32>{845, 235, 29}));
    EXPECT_EQ(eight.ops[0].alignment, 32);
}

TEST(display_q400_readouts, DistanceShownWithAnySignal)
{
    const struct
    {
        float32 strength;
        const char* text;
    } cases[] = {{0, "--- NM"}, {1, "2.7 NM"}, {0.001f, "2.7 NM"}, {-1, "--- NM"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strength);
        display_q400 display;
        display.state.DME1Strength = c.strength;
        // 5000 m over 1852 m per nautical mile is 2.6998, read as "2.7 NM".
        display.state.DME1Distance = 5000;
        display_recorder recorder;
        display.DrawDMEReadoutsScreen1(recorder);
        const std::vector<display_op> texts = recorder.Named("Text");
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, U("DME1 "));
        EXPECT_EQ(texts[0].values, (std::vector<float32>{30, 10, 26.1f}));
        // After "DME1 " as measured: five characters of half the size each.
        EXPECT_EQ(texts[1].text, U(c.text));
        // 30 + 5 × 13.05 = 95.25, so the value starts where the measured label ends.
        EXPECT_EQ(texts[1].values, (std::vector<float32>{30 + 5 * 0.5f * 26.1f, 10, 26.1f}));
        EXPECT_EQ(texts[2].text, U("DME2 "));
        EXPECT_EQ(texts[2].values, (std::vector<float32>{475, 10, 26.1f}));
        // DME2 keeps its default strength, so it shows dashes in every row.
        EXPECT_EQ(texts[3].text, U("--- NM"));
        for (const display_op& t : texts)
        {
            ExpectColour(t, q400_white);
            EXPECT_EQ(t.alignment, 0);
        }
        // The readouts leave white for the annunciator's separators.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(recorder.colour[i], q400_white[i]);
    }
}

// Speeds are in m/s and readouts in thousands of ft/min: 5.08 m/s is 1000 ft/min and reads "1.0".
// The needle moves 70.5 for 1.0, 105.75 for 2.0, 129.34 for 4.0 and stops at 141. 30 m/s (about
// 5906 ft/min) reads "5.9", while 60 and 100 m/s read "9.9". -2.4 m/s (about 472 ft/min) and 0 get
// no readout, though -2.54 m/s (500) reads "0.5".
TEST(display_q400_vertical_speed, NeedleBarAndReadoutByVerticalSpeed)
{
    const struct
    {
        float32 speed;
        float32 needle;          // the needle's inner end above the scale centre
        const char* readout;     // null: none
        // The readout goes below the strip instead of above it.
        bool below;
    } cases[] = {
        {5.08f, 70.5f, "1.0", false},   {10.16f, 105.75f, "2.0", false}, {20.32f, 129.34f, "4.0", false},
        {30, 141, "5.9", false},        {100, 141, "9.9", false},         {-2.54f, -35.25f, "0.5", true},
        {-2.4f, -33.307f, nullptr, true}, {-3, -41.634f, "0.6", true},       {60, 141, "9.9", false},
        {0, 0, nullptr, false},
        // Beyond the int32 range in thousands of ft/min: no number, not the 9.9 of the scale's end.
        {1e30f, 141, nullptr, false},     {-1e30f, -141, nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        display_q400 display;
        display.state.VerticalSpeed = c.speed;
        const std::vector<display_op> ops = SpeedScale(display);
        // p is the needle's share of its 141 travel; the outer end moves 66 × p and the bar 111 ×
        // p, both from the centre 532.
        const float32 p = c.needle / 141;
        // The last argument 0.05 lets the rounded table values match.
        EXPECT_EQ(Find(ops, "Line", {647, 532 + 66 * p, 613, 532 + c.needle, 2}, 0.05f).size(), 1u);
        EXPECT_EQ(Find(ops, "Line", {625, 532, 625, 532 + 111 * p, 2}, 0.05f).size(), 1u);
        // The texts stay in a vector of this scope: the pointers below point into it.
        const std::vector<display_op> texts = Named(ops, "Text");
        std::vector<const display_op*> readouts;
        for (const display_op& op : texts)
            if (op.values[0] == 613)
                readouts.push_back(&op);
        ASSERT_EQ(readouts.size(), c.readout ? 1u : 0u);
        if (c.readout)
        {
            EXPECT_EQ(readouts[0]->text, U(c.readout));
            // Above, it sits at 677, just over the strip's top at 673 (391 + 282); below, at
            // 363.8, 27.2 under the strip's bottom at 391.
            EXPECT_EQ(readouts[0]->values, (std::vector<float32>{613, c.below ? 391 - 27.2f : 677, 23.2f}));
            EXPECT_EQ(readouts[0]->alignment, 0);
            ExpectColour(*readouts[0], q400_white);
        }
    }
}

// A vertical speed without a value has neither needle nor bar nor readout (not 0, nor the 9.9 of
// the scale's end); the strip stays.
TEST(display_q400_vertical_speed, NonFiniteSpeedHasNoNeedleNorReadout)
{
    display_q400 ordinary;
    // The line count of a display at the default speed of 0 is the baseline.
    const size_t lines = Named(SpeedScale(ordinary), "Line").size();
    for (const float32 speed : {NAN, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(speed);
        display_q400 display;
        display.state.VerticalSpeed = speed;
        const std::vector<display_op> ops = SpeedScale(display);
        // Exactly two lines go, the needle and the bar; the strip's ticks stay.
        EXPECT_EQ(Named(ops, "Line").size(), lines - 2);
        for (const display_op& op : Named(ops, "Text"))
            EXPECT_NE(op.values[0], 613) << std::string(op.text.begin(), op.text.end());
    }
}

TEST(display_q400_vertical_speed, StripMarksAndLabels)
{
    display_q400 display;
    const std::vector<display_op> ops = SpeedScale(display);
    // ops[1] must be the strip; ops[0] is not checked here.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[1].name, "FillRect");
    // The strip runs from 391 to 673, so its middle is the scale centre 532 and half its height is
    // the needle's 141 travel.
    EXPECT_EQ(ops[1].values, (std::vector<float32>{613, 391, 34, 282}));
    ExpectColour(ops[1], q400_grey);
    // Each label is drawn twice, once each side of centre, at heights mirrored about 532.
    for (const char* label : {"1", "2", "4"})
    {
        const std::vector<const display_op*> found = FindTexts(ops, label);
        ASSERT_EQ(found.size(), 2u) << label;
        EXPECT_EQ(found[0]->values[0], 607);
        EXPECT_EQ(found[0]->alignment, 18);
        EXPECT_FLOAT_EQ(found[0]->values[1] - 532, -(found[1]->values[1] - 532));
    }
    // The 1.0 tick at 70.5 reaches 625, while the 0.5 tick at -35.25 stops at 618.
    EXPECT_EQ(Find(ops, "Line", {613, 532 + 70.5f, 625, 532 + 70.5f, 2}).size(), 1u);
    EXPECT_EQ(Find(ops, "Line", {613, 532 - 35.25f, 618, 532 - 35.25f, 2}).size(), 1u);
}

// The notch needs the active vertical mode to be exactly "VS" ("vs" draws none) and a finite
// selected speed; at ±40 m/s it is held at ±141, like the needle.
TEST(display_q400_vertical_speed, MarkerOnlyInVSAndRequiredSpeedInPath)
{
    const struct
    {
        const char* mode;
        float32 selected;
        bool marker;
        float32 marker_y;  // the notch tip above the scale centre
    } cases[] = {{"VS", 5.08f, true, 70.5f}, {"VS", 40, true, 141}, {"VS", -40, true, -141},
                 {"ALT", 5.08f, false, 0},   {"vs", 5.08f, false, 0}, {"", 5.08f, false, 0},
                 // A selected speed without a value has no notch (not one at 0).
                 {"VS", NAN, false, 0},      {"VS", INFINITY, false, 0}, {"VS", -INFINITY, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.selected));
        display_q400 display;
        display.state.AutopilotActiveVerticalMode = zvstring(c.mode);
        display.state.SelectedVerticalSpeed = c.selected;
        const std::vector<display_op> ops = SpeedScale(display);
        int cyan = 0;
        for (const display_op& op : ops)
            cyan += op.name.rfind("Fill", 0) == 0 && HasColour(op, q400_cyan_d) ? 1 : 0;
        EXPECT_EQ(cyan, c.marker ? 4 : 0);
        if (c.marker)
        {
            // The notch rect is 5 wide and 10 high, at 608, just left of the strip's edge at 613.
            EXPECT_EQ(Find(ops, "FillRect", {608, 532 + c.marker_y + 5, 5, 10}, 0.05f).size(), 1u);
        }
    }

    // The required speed shows only in "PATH_FMC" with a finite target in range, as a magnitude
    // cut to whole hundreds of ft/min with no sign: -3.812 m/s (about 750) reads "700", 5.0 (about
    // 984) reads "900" and 0.2 (about 39) reads "0".
    const struct
    {
        const char* mode;
        float32 target;
        const char* text;
    } paths[] = {{"PATH_FMC", -3.812f, "700"}, {"PATH_FMC", 5.0f, "900"},     {"PATH_FMC", 0.2f, "0"},
                 {"VS", -3.812f, nullptr},     {"PATH_FMC", NAN, nullptr},    {"PATH_FMC", INFINITY, nullptr},
                 {"PATH_FMC", 1e30f, nullptr}};
    for (const auto& c : paths)
    {
        SCOPED_TRACE(c.target);
        display_q400 display;
        display.state.AutopilotActiveVerticalMode = zvstring(c.mode);
        display.state.TargetVerticalSpeed = c.target;
        const std::vector<display_op> ops = SpeedScale(display);
        // Found by its anchor and size at 633, 696, 23.2.
        const std::vector<const display_op*> required = Find(ops, "Text", {633, 696, 23.2f});
        ASSERT_EQ(required.size(), c.text ? 1u : 0u);
        if (c.text)
        {
            EXPECT_EQ(required[0]->text, U(c.text));
            EXPECT_EQ(required[0]->alignment, 2);
            ExpectColour(*required[0], q400_pink_b);
        }
    }
}

// The annunciators read the state as the walk leaves it.
struct modes
{
    // Empty defaults let each case set, by designated initializer, only the modes it names.
    const char* active_lateral = "";
    const char* armed_lateral = "";
    const char* active_vertical = "";
    const char* armed_vertical = "";
    const char* armed_approach = "";
};

// All five modes are written on each call, so a later call clears any mode it leaves at its
// default.
void SetModes(display_q400& display, const modes& m)
{
    display_q400_state& s = display.state;
    s.AutopilotActiveLateralMode = zvstring(m.active_lateral);
    s.AutopilotArmedLateralMode = zvstring(m.armed_lateral);
    s.AutopilotActiveVerticalMode = zvstring(m.active_vertical);
    s.AutopilotArmedVerticalMode = zvstring(m.armed_vertical);
    s.AutopilotArmedApproachMode = zvstring(m.armed_approach);
}

// The one text of the recording at that point, or null.
const display_op* TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    const display_op* found = nullptr;
    // Counting every match, rather than stopping at the first, makes a text drawn twice at one
    // point come back as null.
    int count = 0;
    for (const display_op& op : ops)
        if (op.name == "Text" && Near(op.values[0], x) && Near(op.values[1], y))
        {
            found = &op;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// Screen 1 puts active modes on the row at 775 and armed ones at 752.815; screen 8 uses 713 and
// 683.42. Screen 1 rewrites some names ("BC_CAPT" becomes "BC*" when active and "BC" when armed)
// and keeps "LOC_BC", while screen 8 shows "BC_CAPT" as it is and "LOC_BC" as "LOC BC". An armed
// "FLARE" draws nothing on either screen.
TEST(display_q400_fma, ModeTextsPerScreen)
{
    const struct
    {
        modes m;
        float32 x1, y1;          // screen 1 place
        const char* screen1;     // null: nothing there
        float32 x8, y8;          // screen 8 place
        const char* screen8;
    } cases[] = {
        {{.active_vertical = "DES_FMC"}, 550, 775, "VNAV FLC", 563, 713, "VNAV FLC"},
        {{.active_vertical = "PATH_FMC"}, 550, 775, "VNAV PATH", 563, 713, "VNAV PATH"},
        {{.active_lateral = "BC_CAPT"}, 100, 775, "BC*", 266, 713, "BC_CAPT"},
        {{.armed_lateral = "BC_CAPT"}, 100, 752.815f, "BC", 266, 683.42f, "BC_CAPT"},
        {{.active_lateral = "LOC_BC"}, 100, 775, "LOC_BC", 266, 713, "LOC BC"},
        {{.armed_lateral = "LOC_BC"}, 100, 752.815f, "LOC_BC", 266, 683.42f, "LOC BC"},
        {{.active_lateral = "ROLLOUT"}, 100, 775, "ROLLOUT", 266, 713, "ROLLOUT"},
        {{.active_lateral = "LNAV_HDG"}, 100, 775, "LNAV HDGSEL", 266, 713, "LNAV HDGSEL"},
        {{.armed_lateral = "HDG"}, 100, 752.815f, "HDG", 266, 683.42f, "HDG"},
        {{.armed_vertical = "ALT"}, 482, 752.815f, "ALT SEL", 630, 683.42f, "ALT SEL"},
        {{.armed_approach = "GS_CAPT"}, 650, 752.815f, "GS", 563, 683.42f, "GS"},
        {{.armed_approach = "FLARE"}, 650, 752.815f, nullptr, 563, 683.42f, nullptr},
        {{.active_vertical = "ALT_CSTC"}, 550, 775, "VNAV ALT*", 563, 713, "VNAV ALT*"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen1 ? c.screen1 : "-") + " / " + (c.screen8 ? c.screen8 : "-"));
        display_q400 display;
        SetModes(display, c.m);
        const std::vector<display_op> one = AnnunciatorScreen1(display);
        const display_op* t1 = TextAt(one, c.x1, c.y1);
        EXPECT_EQ(t1 != nullptr, c.screen1 != nullptr);
        if (t1 && c.screen1)
        {
            EXPECT_EQ(t1->text, U(c.screen1));
        }
        const std::vector<display_op> eight = AnnunciatorScreen8(display);
        const display_op* t8 = TextAt(eight, c.x8, c.y8);
        EXPECT_EQ(t8 != nullptr, c.screen8 != nullptr);
        if (t8 && c.screen8)
        {
            EXPECT_EQ(t8->text, U(c.screen8));
            ExpectColour(*t8, q400_white);
        }
        // Nothing but the two separators on screen 1 and nothing on screen 8 for a drawn-away text.
        if (!c.screen1)
        {
            EXPECT_EQ(one.size(), 2u);
        }
        if (!c.screen8)
        {
            EXPECT_TRUE(eight.empty());
        }
    }
}

TEST(display_q400_fma, ChangedModesBoxedOnScreen1FlashingOnScreen8)
{
    display_q400 display;
    // The active "HDG" shows as "HDG SEL", the text the box below is measured on.
    SetModes(display, {.active_lateral = "HDG"});
    display.state.AutopilotModeChangeLateral = true;
    std::vector<display_op> one = AnnunciatorScreen1(display);
    // "HDG SEL": seven characters measured half the size wide each.
    const float32 w = 7 * 0.5f * 26.1f + 10;
    const std::vector<const display_op*> box = Find(one, "FillRect", {100 - w / 2, 775, w, 26.1f});
    ASSERT_EQ(box.size(), 1u);
    ExpectRGBA(*box[0], q400_green);
    ASSERT_NE(FindText(one, "HDG SEL"), nullptr);
    // Inside the green box the text is drawn in the background colour.
    ExpectColour(*FindText(one, "HDG SEL"), q400_background);

    for (bool flasher : {false, true})
    {
        display.state.Flasher = flasher;
        const std::vector<display_op> eight = AnnunciatorScreen8(display);
        ASSERT_NE(FindText(eight, "HDG SEL"), nullptr);
        // On screen 8 a changed mode is not boxed but alternates with Flasher: the background
        // colour while it is true, white while it is false.
        ExpectRGBA(*FindText(eight, "HDG SEL"), flasher ? q400_background : q400_white);
    }

    // An empty mode with its change flag set: no box either.
    SetModes(display, {});
    display.state.AutopilotModeChangeLateral = true;
    display.state.AutopilotModeChangeVertical = true;
    one = AnnunciatorScreen1(display);
    EXPECT_TRUE(Named(one, "FillRect").empty());
    // Only the two separators remain.
    EXPECT_EQ(one.size(), 2u);
}

// "VS" reads its target with a sign, "+700" for 3.556 m/s (700 ft/min) and "-1200" for -6.096, but
// "0" bare; "SPD" shows "IAS" with 61.73 m/s read as 120 knots; "ALT" has no target.
TEST(display_q400_fma, VerticalSpeedAndSpeedTargets)
{
    const struct
    {
        const char* mode;
        float32 vertical_speed;
        float32 speed;
        const char* text;
        const char* target;
    } cases[] = {{"VS", 0, 0, "VS", "0"},           {"VS", 3.556f, 0, "VS", "+700"},
                 {"VS", -6.096f, 0, "VS", "-1200"}, {"SPD", 0, 61.73f, "IAS", "120"},
                 {"ALT", 3.556f, 61.73f, "ALT", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.target ? c.target : "-"));
        display_q400 display;
        SetModes(display, {.active_vertical = c.mode});
        display.state.SelectedVerticalSpeed = c.vertical_speed;
        display.state.SelectedSpeed = c.speed;
        const std::vector<display_op> one = AnnunciatorScreen1(display);
        const std::vector<display_op> eight = AnnunciatorScreen8(display);
        if (!c.target)
        {
            // Without a target the mode text is centred at 550 (alignment 1) on screen 1 and at
            // 563 on screen 8.
            ASSERT_NE(TextAt(one, 550, 775), nullptr);
            EXPECT_EQ(TextAt(one, 550, 775)->text, U(c.text));
            EXPECT_EQ(TextAt(one, 550, 775)->alignment, 1);
            ASSERT_NE(TextAt(eight, 563, 713), nullptr);
            EXPECT_EQ(TextAt(eight, 563, 713)->alignment, 1);
            continue;
        }
        // With a target the mode text moves left to 482 and the target takes 550, both with
        // alignment 0.
        ASSERT_NE(TextAt(one, 482, 775), nullptr);
        EXPECT_EQ(TextAt(one, 482, 775)->text, U(c.text));
        EXPECT_EQ(TextAt(one, 482, 775)->alignment, 0);
        ASSERT_NE(TextAt(one, 550, 775), nullptr);
        EXPECT_EQ(TextAt(one, 550, 775)->text, U(c.target));
        EXPECT_EQ(TextAt(one, 550, 775)->alignment, 0);
        ExpectColour(*TextAt(one, 550, 775), q400_green);
        ASSERT_NE(TextAt(eight, 630, 713), nullptr);
        EXPECT_EQ(TextAt(eight, 630, 713)->text, U(c.target));
        // Screen 8 draws the target larger, at 34.8.
        EXPECT_EQ(TextAt(eight, 630, 713)->values[2], 34.8f);
    }

    // Both texts boxed while the vertical mode has just changed.
    display_q400 display;
    SetModes(display, {.active_vertical = "VS"});
    display.state.SelectedVerticalSpeed = 3.556f;
    display.state.AutopilotModeChangeVertical = true;
    const std::vector<display_op> one = AnnunciatorScreen1(display);
    // Each box starts 5 left of its text and is 10 wider than the text's measured width: "VS"
    // gives 2 × 13.05 + 10 = 36.1 at 477, "+700" gives 4 × 13.05 + 10 = 62.2 at 545.
    EXPECT_EQ(Find(one, "FillRect", {477, 775, 2 * 0.5f * 26.1f + 10, 26.1f}).size(), 1u);
    EXPECT_EQ(Find(one, "FillRect", {545, 775, 4 * 0.5f * 26.1f + 10, 26.1f}).size(), 1u);
    ExpectColour(*FindText(one, "+700"), q400_background);
}

// Screen 1's caution shows whenever either flag is set, even while engaged; screen 8's short form
// shows only while disengaged. The spaces give every prefix seven characters, so "DISENGAGED"
// starts at the same place in each.
TEST(display_q400_fma, DisengageCautions)
{
    const struct
    {
        bool engaged;
        bool autopilot;
        bool yaw;
        const char* screen1;
        const char* screen8;
    } cases[] = {
        {true, true, true, "AP/YD  DISENGAGED", nullptr},
        {false, true, true, "AP/YD  DISENGAGED", "AP/YD DIS"},
        {false, true, false, "AP     DISENGAGED", "AP DIS"},
        {false, false, true, "YD     DISENGAGED", "YD DIS"},
        {true, false, false, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen1 ? c.screen1 : "-"));
        display_q400 display;
        display.state.AutopilotActive = c.engaged;
        display.state.AutopilotDisengaged = c.autopilot;
        display.state.YawDamperDisengaged = c.yaw;
        const std::vector<display_op> one = AnnunciatorScreen1(display);
        // The caution sits at 25, 720.63, yellow and with alignment 0.
        const display_op* caution = TextAt(one, 25, 720.63f);
        ASSERT_EQ(caution != nullptr, c.screen1 != nullptr);
        if (caution)
        {
            EXPECT_EQ(caution->text, U(c.screen1));
            ExpectColour(*caution, q400_yellow);
            EXPECT_EQ(caution->alignment, 0);
        }
        const std::vector<display_op> eight = AnnunciatorScreen8(display);
        const display_op* dis = TextAt(eight, 266, 653.84f);
        ASSERT_EQ(dis != nullptr, c.screen8 != nullptr);
        if (dis)
        {
            EXPECT_EQ(dis->text, U(c.screen8));
        }
        // "AP" while engaged.
        EXPECT_EQ(TextAt(one, 170, 698.445f) != nullptr, c.engaged);
        // Screen 8 shows "AP" at its own place.
        EXPECT_EQ(TextAt(eight, 266, 624.26f) != nullptr, c.engaged);
    }
}

// "DUAL FD" (green) needs both sides coupled; "CAT2 FAIL" shows with neither side coupled; "DUAL
// OFF" with one side coupled and dual off set. "HSI" shows only for right coupling on the pilot's
// display and left on the copilot's, with an arrow that way, yellow under the coupling caution.
// With the flight director off nothing is drawn.
TEST(display_q400_fma, CouplingBlock)
{
    const struct
    {
        const char* name;
        bool director, left, right, cat2, dual_off, pilot, caution;
        const char* text;  // null: nothing in the block
        // 444 for the pilot's "HSI", 454 for every other text.
        float32 x;
        const float32* colour;
        float32 apex;  // the arrow's apex x, 0 for none
    } cases[] = {
        {"dual", true, true, true, true, true, true, false, "DUAL FD", 454, q400_green, 0},
        {"cat2", true, false, false, true, true, true, false, "CAT2 FAIL", 454, q400_yellow, 0},
        {"dual off", true, false, true, false, true, true, false, "DUAL OFF", 454, q400_yellow, 0},
        {"pilot right", true, false, true, false, false, true, false, "HSI", 444, q400_green, 461.704f},
        {"pilot right caution", true, false, true, false, false, true, true, "HSI", 444, q400_yellow, 461.704f},
        {"copilot left", true, true, false, false, false, false, false, "HSI", 454, q400_green, 401.296f},
        {"pilot left", true, true, false, false, false, true, false, nullptr, 0, nullptr, 0},
        {"copilot right", true, false, true, false, false, false, false, nullptr, 0, nullptr, 0},
        {"director off", false, true, true, true, true, true, false, nullptr, 0, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        display.IsPilot = c.pilot;
        display_q400_state& s = display.state;
        s.FlightDirectorActive = c.director;
        s.AutopilotCoupledLeft = c.left;
        s.AutopilotCoupledRight = c.right;
        s.AutopilotCat2Fail = c.cat2;
        s.AutopilotDualOff = c.dual_off;
        s.AutopilotCouplingCaution = c.caution;
        const std::vector<display_op> one = AnnunciatorScreen1(display);
        for (const char* text : {"DUAL FD", "CAT2 FAIL", "DUAL OFF", "HSI"})
            EXPECT_EQ(FindText(one, text) != nullptr, c.text && std::string(c.text) == text) << text;
        const std::vector<display_op> arrows = Named(one, "Polygon");
        // Only the "HSI" rows draw a polygon.
        EXPECT_EQ(arrows.size(), c.apex != 0 ? 1u : 0u);
        if (!c.text)
            continue;
        const display_op* t = FindText(one, c.text);
        EXPECT_EQ(t->values, (std::vector<float32>{c.x, 698.445f, 26.1f}));
        EXPECT_EQ(t->alignment, 2);
        ExpectRGBA(*t, c.colour);
        if (c.apex != 0)
        {
            ASSERT_EQ(arrows[0].values.size(), 7u);
            EXPECT_NEAR(arrows[0].values[4], c.apex, 0.01f);
            EXPECT_NEAR(arrows[0].values[5], 698.445f + 13.05f, 0.01f);
            // The first point's y lies 7.1775 below the apex.
            EXPECT_NEAR(arrows[0].values[1], 698.445f + 13.05f - 7.1775f, 0.01f);
            ExpectRGBA(arrows[0], c.colour);
        }
        // Screen 8 has no coupling block.
        EXPECT_EQ(FindText(AnnunciatorScreen8(display), c.text), nullptr);
    }
}

TEST(display_q400_fma, SeparatorsTakeTheWhiteTheReadoutsLeave)
{
    display_q400 display;
    // A full screen-1 frame with NAV1 tuned to an ILS, so the deviation element and the readouts
    // are drawn along with the annunciator.
    AddConstantInputs(display, {{"NavigationSource", 1}, {"NAV1Frequency", 109.3e6}});
    const std::vector<display_op> ops = Record(display, 1);
    for (const std::vector<float32>& line :
         {std::vector<float32>{182, 755, 182, 805, 2}, std::vector<float32>{468, 755, 468, 805, 2}})
    {
        const std::vector<const display_op*> found = Find(ops, "Line", line);
        ASSERT_EQ(found.size(), 1u);
        ExpectColour(*found[0], q400_white);
    }
}
}  // namespace q400_elements_test
