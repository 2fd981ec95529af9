// The C90GTx horizontal situation indicator, navigation source block, mode annunciator and status
// bar on the recording painter.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_hsi_test
{
using namespace c90gtx_display_test;

// Paints the primary flight display of a display_c90gtx through the shared recording helpers, then
// checks the ops it records by their position, size and colour. Checked parts: the compass card,
// deviation bar, course and to/from pointers, bugs, ADF needle, source block, mode annunciators,
// transfer arrow and status bar. Each test sets inputs on the fixture's one display with Set or
// SetText, then calls Paint, which records one frame of the kPFD screen. Inputs persist between
// Paint calls within a test, so later cases inherit earlier settings unless they overwrite them.
// The card is centred at (kCentreX, kCentreY) with y growing upwards, and heading angles are
// radians, pi / 2 reading 000.
constexpr float32 kPi = zvmath::kPi32;
// The card's centre in screen units; every radial distance checked below is measured from this
// point.
constexpr float32 kCentreX = 366;
constexpr float32 kCentreY = 278;

// Holds one display_c90gtx for a whole test, so values set in an earlier loop pass stay set in
// later ones; the helpers only forward to the shared c90gtx_display_test functions.
class display_c90gtx_hsi : public testing::Test
{
protected:
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    void SetText(const char* name, const char* text) { SetTextInput(display, name, text); }
    // Records one frame of the PFD screen from the current inputs; it is called again after each
    // change of inputs.
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kPFD); }
    // The texts of the navigation source block (x 20 to 90, y 340 to 430).
    static std::vector<std::string> SourceBlock(const std::vector<display_op>& ops)
    {
        // Only green texts inside the box count, so labels of other colours in the same area are
        // left out; the vector keeps the order of painting.
        std::vector<std::string> texts;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] >= 20 && op.values[0] <= 90 && op.values[1] >= 340 && op.values[1] <= 430 &&
                SameColour(op, c90gtx_green))
                texts.push_back(Narrow(op.text));
        return texts;
    }
    // Green lines of width 4 as long as the deviation bar.
    static std::vector<display_op> DeviationBars(const std::vector<display_op>& ops)
    {
        // The length 172.8 sets the bar apart from other green width-4 lines; the test then tells
        // bars apart by their x alone.
        std::vector<display_op> bars;
        for (const display_op& op : Named(ops, "Line"))
            if (SameColour(op, c90gtx_green) && op.values[4] == 4 &&
                std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - 172.8f) < 0.01f)
                bars.push_back(op);
        return bars;
    }

    display_c90gtx display;
};

TEST_F(display_c90gtx_hsi, CardLabelAtTheTopAndHeadingReadout)
{
    // Heading 0 is east and angles grow counter-clockwise. Pi / 2 brings N to the top and reads
    // 000, 0 reads 090, pi reads 270 and -pi / 2 reads 180. The readout is 90 minus the heading in
    // degrees, wrapped into 0 to 359.
    const struct
    {
        float32 heading;
        const char* top;
        const char* readout;
    } cases[] = {{kPi / 2, "N", "000"}, {0, "E", "090"}, {kPi, "W", "270"}, {-kPi / 2, "S", "180"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heading);
        Set("Heading", c.heading);
        const std::vector<display_op> ops = Paint();
        const std::vector<display_op> top = TextsOf(ops, c.top);
        ASSERT_EQ(top.size(), 1u);
        // The top label is centred at size 23.2, 59.4 below the card's top edge at kCentreY + 216;
        // x gets a looser tolerance than y.
        EXPECT_NEAR(top[0].values[0], kCentreX, 0.2f);
        EXPECT_NEAR(top[0].values[1], kCentreY + 216 - 59.4f, 0.01f);
        EXPECT_TRUE(TextAt(top[0], top[0].values[0], top[0].values[1], 23.2f, 1));
        std::vector<display_op> readouts;
        // The readout is found by its fixed place above the card rather than by its text, so a
        // wrong string fails the comparison below instead of showing up as a missing op.
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == kCentreX && std::fabs(op.values[1] - (kCentreY + 216 + 13.353074f)) < 0.01f)
                readouts.push_back(op);
        ASSERT_EQ(readouts.size(), 1u);
        EXPECT_EQ(Narrow(readouts[0].text), c.readout);
        EXPECT_TRUE(SameColour(readouts[0], c90gtx_green));
        EXPECT_EQ(readouts[0].values[2], 29);
    }
    // Twelve labels and 72 marks around the card.
    Set("Heading", 0.3);
    const std::vector<display_op> ops = Paint();
    // Each comparison adds 1 when true. Labels are counted by size 23.2 at radius 156.6, whatever
    // angle the heading of 0.3 turns them to.
    int labels = 0;
    for (const display_op& op : Named(ops, "Text"))
        labels += op.values[2] == 23.2f &&
                  std::fabs(std::hypot(op.values[0] - kCentreX, op.values[1] - kCentreY) - 156.6f) < 0.01f;
    EXPECT_EQ(labels, 12);
    int shortest = 0;
    // Counts the lines whose inner end lies 203.04 from the centre and whose outer end lies on the
    // card at 216; marks with any other inner radius are not counted.
    for (const display_op& op : Named(ops, "Line"))
        shortest += std::fabs(std::hypot(op.values[0] - kCentreX, op.values[1] - kCentreY) - 203.04f) < 0.01f &&
                    std::fabs(std::hypot(op.values[2] - kCentreX, op.values[3] - kCentreY) - 216) < 0.01f;
    EXPECT_EQ(shortest, 72);
}

TEST_F(display_c90gtx_hsi, DeviationBarStopsBeyondTheOuterDot)
{
    // Source 1 selects NAV1, and a signal strength of 1 lets the bar show. Heading and course both
    // at pi / 2 put the course pointer straight up, so deviation moves the bar along x only.
    Set("NavigationSource", 1);
    Set("NAV1LocalizerSignalStrength", 1);
    Set("Heading", kPi / 2);
    Set("NAV1SelectedCourse", kPi / 2);
    // One unit of deviation is 97.2 across the card, and positive deviation goes left. 0.5 gives
    // -48.6 and 1 gives -97.2. A deviation of 3 would reach -291.6 and is held at -172.8, the same
    // on the other side for -3.
    const struct
    {
        float32 deviation;
        float32 offset;  // along the card's x, the course pointer straight up
    } cases[] = {{0, 0}, {0.5f, -48.6f}, {1, -97.2f}, {3, -172.8f}, {-3, 172.8f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        Set("NAV1LocalizerDeviation", c.deviation);
        const std::vector<display_op> bars = DeviationBars(Paint());
        ASSERT_EQ(bars.size(), 1u);
        // Both ends of the bar share its x, so the bar stays parallel to the upright course
        // pointer.
        EXPECT_NEAR(bars[0].values[0], kCentreX + c.offset, 0.01f);
        EXPECT_NEAR(bars[0].values[2], kCentreX + c.offset, 0.01f);
    }
    // No signal: no bar.
    Set("NAV1LocalizerSignalStrength", 0.01);
    // A signal strength of 0.01 is too weak for the bar, while the earlier 1 was enough.
    EXPECT_TRUE(DeviationBars(Paint()).empty());
}

TEST_F(display_c90gtx_hsi, FmsSourceWithoutAWaypoint)
{
    Set("Heading", kPi / 2);
    // Without a next-waypoint identifier the FMS track of 1 rad is not used. The course arrow
    // stays at 000, and the 500 m lateral deviation draws no bar.
    Set("FMSTrack", 1);
    Set("FMSLateralDeviation", 500);
    const std::vector<display_op> ops = Paint();
    EXPECT_TRUE(DeviationBars(ops).empty());
    // The arrowhead's tip at the top of the card: course 000.
    bool tip = false;
    // The arrowhead is a green three-point polygon whose third point (values 4 and 5) lies 203.04
    // above the centre.
    for (const display_op& op : Named(ops, "Polygon"))
        tip = tip || (SameColour(op, c90gtx_green) && op.values.size() == 7 &&
                      std::fabs(op.values[4] - kCentreX) < 0.01f && std::fabs(op.values[5] - (kCentreY + 203.04f)) < 0.01f);
    EXPECT_TRUE(tip);
    // With NavigationSource never set, the block shows FMS alone, as source 0 does in
    // NavigationSourceTable.
    EXPECT_EQ(SourceBlock(ops), (std::vector<std::string>{"FMS"}));

    // With a waypoint: its track and the cross-track deviation at 5 NM per unit by default.
    SetText("FMSNextWaypointIdentifier", "ALPHA");
    Set("FMSTrack", kPi / 2);
    Set("FMSLateralDeviation", -926);
    const std::vector<display_op> bars = DeviationBars(Paint());
    ASSERT_EQ(bars.size(), 1u);
    // -926 m is 0.5 NM, and at 5 NM per unit that is 0.1 unit. 0.1 * 97.2 puts the bar 9.72 left
    // of the centre, checked to 0.05.
    EXPECT_NEAR(bars[0].values[0], kCentreX - 0.1f * 97.2f, 0.05f);
}

TEST_F(display_c90gtx_hsi, ToFromFlagAndMarkers)
{
    Set("Heading", kPi / 2);
    Set("NavigationSource", 1);
    Set("NAV1SelectedCourse", kPi / 2);
    // SelectedHeading 0 and Track pi read 090 and 270 by the same convention as Heading.
    Set("SelectedHeading", 0);
    Set("Track", kPi);
    for (const float32 to_from : {1.0f, -1.0f, 0.0f})
    {
        SCOPED_TRACE(to_from);
        Set("NAV1ToFrom", to_from);
        std::vector<display_op> flags;
        for (const display_op& op : Named(Paint(), "Polygon"))
            if (SameColour(op, c90gtx_green) && op.values.size() == 7 && op.values[6] == 3)
                flags.push_back(op);
        if (to_from == 0)
        {
            EXPECT_TRUE(flags.empty());
            continue;
        }
        // The tip is the third point (values 4 and 5). A to_from of 1 puts it 64.8 above the
        // centre, -1 puts it 64.8 below, and 0 draws no flag at all.
        ASSERT_EQ(flags.size(), 1u);
        // Turned by pi: the TO flag's tip above the centre, the FROM flag's below.
        EXPECT_NEAR(flags[0].values[5], kCentreY + to_from * 64.8f, 0.01f);
    }
    // The last loop pass left NAV1ToFrom at 0, so this frame is painted without a flag.
    const std::vector<display_op> ops = Paint();
    // Selected heading 090 on the card's right, the track 270 on its left.
    std::vector<display_op> markers;
    for (const display_op& op : Named(ops, "FillTriangle"))
        if (SameColour(op, c90gtx_cyan))
            markers.push_back(op);
    ASSERT_EQ(markers.size(), 2u);
    // The first cyan triangle is the selected-heading bug on the card's right edge, 216 from the
    // centre at the centre's height; the second one is not checked.
    EXPECT_NEAR(markers[0].values[0], kCentreX + 216, 0.01f);
    EXPECT_NEAR(markers[0].values[1], kCentreY, 0.01f);
    std::vector<display_op> track;
    for (const display_op& op : Named(ops, "Circle"))
        if (SameColour(op, c90gtx_yellow))
            track.push_back(op);
    ASSERT_EQ(track.size(), 1u);
    // The track mark is a yellow circle 222.48 left of the centre, radius 6.48, last value 2.
    EXPECT_TRUE(Near(track[0].values, {kCentreX - 222.48f, kCentreY, 6.48f, 2}, 0.01f));
    const std::vector<display_op> hdg = TextsOf(ops, "HDG 090");
    ASSERT_EQ(hdg.size(), 1u);
    // The heading-select readout is left-aligned (alignment 0) at (190, 500).
    EXPECT_TRUE(TextAt(hdg[0], 190, 500, 26.1f, 0));
    EXPECT_TRUE(SameColour(hdg[0], c90gtx_cyan));
}

TEST_F(display_c90gtx_hsi, AdfPointerAndLegend)
{
    Set("Heading", kPi / 2);
    Set("ADF1Bearing", kPi / 2);
    // ADF1Frequency is in hertz: 350000 shows as 350.0 in the legend.
    Set("ADF1Frequency", 350000);
    SetText("ADF1Identifier", "XY");
    const std::vector<display_op> ops = Paint();
    // Turned by pi - heading + bearing = pi: the shaft of the chevrons' side below the centre.
    bool shaft = false;
    // The shaft is a magenta width-4 line from 75.6 to 172.8 below the centre, at the centre's x.
    for (const display_op& op : Named(ops, "Line"))
        shaft = shaft || (SameColour(op, c90gtx_magenta) &&
                          Near(op.values, {kCentreX, kCentreY - 75.6f, kCentreX, kCentreY - 172.8f, 4}, 0.01f));
    EXPECT_TRUE(shaft);
    const struct
    {
        const char* text;
        float32 y;
    } legend[] = {{"A", 120}, {"350.0", 95}, {"XY", 70}};
    // The legend stacks 25 apart at x 20: the letter A at y 120, the frequency at 95 and the
    // identifier at 70, all left-aligned and magenta.
    for (const auto& l : legend)
    {
        const std::vector<display_op> texts = TextsOf(ops, l.text);
        ASSERT_EQ(texts.size(), 1u) << l.text;
        EXPECT_TRUE(TextAt(texts[0], 20, l.y, 26.1f, 0));
        EXPECT_TRUE(SameColour(texts[0], c90gtx_magenta));
    }
}

TEST_F(display_c90gtx_hsi, NavigationSourceTable)
{
    // The frequency decides the label. 108.10, 110.30 and 111.95 give ILS, while 108.00, 110.20
    // and 112.10 give NAV. A glide-slope signal of 0.02 turns 110.20 into ILS.
    const struct
    {
        int source;
        float64 megahertz;
        float64 glide_slope;
        std::vector<std::string> block;
    } cases[] = {
        {1, 110.30, 0, {"ILS1", "110.30", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 110.20, 0, {"NAV1", "110.20", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 110.20, 0.02, {"ILS1", "110.20", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 112.10, 0, {"NAV1", "112.10", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 108.10, 0, {"ILS1", "108.10", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 111.95, 0, {"ILS1", "111.95", "CRS", "ID1", "090", "1.0", "NM"}},
        {1, 108.00, 0, {"NAV1", "108.00", "CRS", "ID1", "090", "1.0", "NM"}},
        {2, 109.50, 0, {"ILS2", "109.50", "CRS", "ID2", "180", "2.0", "NM"}},
        // An unknown source selects no receiver: no frequency, course or distance.
        {3, 109.50, 0, {}},
    };
    // NAV1 course 0 reads 090 and NAV2 course -pi / 2 reads 180. DME distances of 1852 m and 3704
    // m read 1.0 and 2.0 NM.
    SetText("NAV1Identifier", "ID1");
    SetText("NAV2Identifier", "ID2");
    Set("NAV1SelectedCourse", 0);
    Set("NAV2SelectedCourse", -kPi / 2);
    Set("DME1Distance", 1852);
    Set("DME2Distance", 3704);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.megahertz);
        Set("NavigationSource", c.source);
        // Each case writes its frequency in hertz to the selected receiver. Source 3 writes 0 to
        // NAV1 and expects an empty block.
        Set(c.source == 2 ? "NAV2Frequency" : "NAV1Frequency", c.source == 3 ? 0 : c.megahertz * 1e6);
        // Glide-slope strength is written on every pass, so the 0.02 of the third case does not
        // carry into the fourth.
        Set(c.source == 2 ? "NAV2GlideSlopeSignalStrength" : "NAV1GlideSlopeSignalStrength", c.glide_slope);
        EXPECT_EQ(SourceBlock(Paint()), c.block);
    }
    // The FMS block with a waypoint: its track and distance.
    Set("NavigationSource", 0);
    // A waypoint track of pi reads 270. With a distance of 0 the block holds only FMS, DKT, the
    // identifier and the track, with no green distance text.
    SetText("FMSNextWaypointIdentifier", "WPT");
    Set("FMSNextWaypointTrack", kPi);
    Set("FMSNextWaypointDistance", 0);
    EXPECT_EQ(SourceBlock(Paint()), (std::vector<std::string>{"FMS", "DKT", "WPT", "270"}));
}

TEST_F(display_c90gtx_hsi, ModeFieldsTranslateExactTexts)
{
    // Each case paints a fresh display so that only its own mode field is set. The table fixes the
    // renames: ALT to ALTS, HOLD to ALT, CLB to FLC, ATT to ROLL, the _FMC modes to VNAV PATH, FMS
    // or VNAV, armed LOC_CAPT to LOC and GS_CAPT to GS. Unmatched text, such as lowercase alt,
    // active LOC_CAPT or armed HOLD, passes through unchanged.
    const struct
    {
        const char* input;
        const char* mode;
        const char* shown;
        float32 x, y;
        int32 alignment;
        const float32* colour;
    } cases[] = {
        {"AutopilotActiveVerticalMode", "ALT", "ALTS", 410, 940, 0, c90gtx_green},
        {"AutopilotActiveVerticalMode", "HOLD", "ALT", 410, 940, 0, c90gtx_green},
        {"AutopilotActiveVerticalMode", "alt", "alt", 410, 940, 0, c90gtx_green},
        {"AutopilotActiveVerticalMode", "CLB", "FLC", 410, 940, 0, c90gtx_green},
        {"AutopilotActiveVerticalMode", "PATH_FMC", "VNAV PATH", 410, 940, 0, c90gtx_green},
        {"AutopilotActiveLateralMode", "ATT", "ROLL", 298, 940, 2, c90gtx_green},
        {"AutopilotActiveLateralMode", "NAV_FMC", "FMS", 298, 940, 2, c90gtx_green},
        {"AutopilotActiveLateralMode", "LOC_CAPT", "LOC_CAPT", 298, 940, 2, c90gtx_green},
        {"AutopilotArmedLateralMode", "LOC_CAPT", "LOC", 298, 915, 2, c90gtx_white},
        {"AutopilotArmedVerticalMode", "GS_CAPT", "GS", 410, 915, 0, c90gtx_white},
        {"AutopilotArmedVerticalMode", "MACH_FMC", "VNAV", 410, 915, 0, c90gtx_white},
        {"AutopilotArmedVerticalMode", "HOLD", "HOLD", 410, 915, 0, c90gtx_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input << " " << c.mode);
        display_c90gtx fresh;
        SetTextInput(fresh, c.input, c.mode);
        const std::vector<display_op> ops = Record(fresh, display_c90gtx::kPFD);
        // Fields are found by position. Active modes sit on y 940 in green and armed ones on y 915
        // in white. Lateral modes are right-aligned at x 298, vertical ones left-aligned at x 410.
        std::vector<display_op> shown;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == c.x && op.values[1] == c.y)
                shown.push_back(op);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Narrow(shown[0].text), c.shown);
        EXPECT_TRUE(TextAt(shown[0], c.x, c.y, 26.1f, c.alignment));
        EXPECT_TRUE(SameColour(shown[0], c.colour));
    }
    // Empty fields show nothing.
    for (const display_op& op : Named(Paint(), "Text"))
        EXPECT_FALSE(op.text.empty());
}

TEST_F(display_c90gtx_hsi, AutopilotBeforeFlightDirectorBeforeYawDamper)
{
    // The annunciator at (354, 940) shows one word: AP whenever the autopilot is on, else FD, else
    // YD, and nothing when all three inputs are 0.
    const struct
    {
        float64 autopilot, director, yaw_damper;
        const char* shown;  // null: nothing
    } cases[] = {{1, 1, 1, "AP"}, {0, 1, 1, "FD"}, {0, 0, 1, "YD"}, {0, 0, 0, nullptr}, {1, 0, 0, "AP"}};
    for (const auto& c : cases)
    {
        Set("AutopilotActive", c.autopilot);
        Set("FlightDirectorActive", c.director);
        Set("YawDamperActive", c.yaw_damper);
        std::vector<display_op> shown;
        for (const display_op& op : Named(Paint(), "Text"))
            if (op.values[0] == 354 && op.values[1] == 940)
                shown.push_back(op);
        if (!c.shown)
        {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.shown;
        EXPECT_EQ(Narrow(shown[0].text), c.shown);
        EXPECT_TRUE(TextAt(shown[0], 354, 940, 26.1f, 1));
        EXPECT_TRUE(SameColour(shown[0], c90gtx_green));
    }
}

TEST_F(display_c90gtx_hsi, TransferArrowPointsToItsSide)
{
    // XFRSwitch 0 points the arrow left to x 310, and any other value points it right to 398.
    for (const float64 transfer : {0.0, 1.0})
    {
        Set("XFRSwitch", transfer);
        std::vector<display_op> lines;
        for (const display_op& op : Named(Paint(), "Line"))
            if (std::fabs(op.values[1] - 928.05f) < 0.01f && op.values[0] >= 310 && op.values[0] <= 398)
                lines.push_back(op);
        // The shaft is the first line and the two head lines follow. Each head line runs 13.05
        // back from the tip and ends 6.525 above or below the shaft's y of 928.05.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(Near(lines[0].values, {310, 928.05f, 398, 928.05f, 2}));
        const float32 tip = transfer != 0 ? 398 : 310;
        const float32 back = transfer != 0 ? 384.95f : 323.05f;
        EXPECT_TRUE(Near(lines[1].values, {tip, 928.05f, back, 934.575f, 2}));
        EXPECT_TRUE(Near(lines[2].values, {tip, 928.05f, back, 921.525f, 2}));
    }
}

TEST_F(display_c90gtx_hsi, StatusBarValuesAfterTheirLabels)
{
    Set("COM1Frequency", 118100000);
    Set("COM2Frequency", 121500000);
    // UTC shows the whole parts of WatchHours and WatchMinutes, so 7.9 and 5.5 show as 07:05.
    Set("WatchHours", 7.9);
    Set("WatchMinutes", 5.5);
    // 260 K is -13.15 degrees Celsius, shown as -13, a space, a degree sign and C.
    Set("OutsideAirTemperature", 260);
    const std::vector<display_op> ops = Paint();
    std::u16string celsius = U("-13 ");
    celsius += char16_t(0xB0);
    celsius += u'C';
    const float32 w = 0.5f * 26.1f;  // recorder's width per character
    // Each value starts right after its label at w per character. COM1 with its space is 5
    // characters, so 118.100 starts at 12 + 5 * w.
    const struct
    {
        std::u16string text;
        float32 x;
        const float32* colour;
    } cases[] = {
        {U("COM1 "), 12, c90gtx_white},
        {U("118.100"), 12 + 5 * w, c90gtx_green},
        {U("ATC "), 156, c90gtx_white},
        {U("STBY"), 156 + 4 * w, c90gtx_white},
        {U("UTC 07:05"), 300, c90gtx_green},
        {U("SAT "), 444, c90gtx_white},
        {celsius, 444 + 4 * w, c90gtx_green},
        {U("COM2 "), 588, c90gtx_white},
        {U("121.500"), 588 + 5 * w, c90gtx_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text));
        std::vector<display_op> found;
        for (const display_op& op : Named(ops, "Text"))
            if (op.text == c.text && op.values[1] == 10)
                found.push_back(op);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(TextAt(found[0], c.x, 10, 26.1f, 0));
        EXPECT_TRUE(SameColour(found[0], c.colour));
    }
    EXPECT_EQ(celsius.size(), 6u);
    EXPECT_EQ(celsius[4], char16_t(0xB0));
    // The standby frame around "STBY", grown by its line width.
    bool frame = false;
    // The frame spans the four characters of STBY, from 156 + 4 * w to 156 + 8 * w, and from y 8
    // up to the text's top at 10 + 26.1, each edge pushed out by 2; its last value is 2.
    for (const display_op& op : Named(ops, "Polygon"))
        frame = frame || Near(op.values, {156 + 4 * w - 2, 8, 156 + 8 * w + 2, 8, 156 + 8 * w + 2, 10 + 26.1f + 2,
                                          156 + 4 * w - 2, 10 + 26.1f + 2, 2},
                              0.01f);
    EXPECT_TRUE(frame);
}
}  // namespace c90gtx_hsi_test
