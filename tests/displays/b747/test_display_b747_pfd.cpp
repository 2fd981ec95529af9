// The B747 primary flight display: its reader table, the screen's canvas and drawer order, and the
// attitude indicator (ladder, rising runway, pitch limit, flight director, radio altitude and
// radio minimums) on the recording painter.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_pfd_test
{
using namespace b747_display_test;

// The attitude indicator's centre on the canvas, which every expected position below is measured
// from.
constexpr float32 kCentreX = 310;
constexpr float32 kCentreY = 325;
constexpr float32 kFeetPerMetre = 3.28084f;
// Radians of a pitch in the display's degrees (57.3 per radian).
float32 Degrees(float32 degrees) { return degrees / 57.3f; }

// Records DrawAttitude alone, without the rest of the screen.
std::vector<display_op> Attitude(display_b747& display)
{
    return Record(display, &display_b747::DrawAttitude<display_recorder>);
}

// Ladder items as pitch degrees from the canvas y of their ops.
std::set<float32> LadderDegrees(const std::vector<display_op>& ops, float32 pitch, float32 x0, float32 width,
                                float32 y_shift = 0)
{
    // The pitch moves the ladder by -471.88235 screen units per radian, which is 8.235294 per
    // displayed degree. A line's degree is its y less the centre and that offset, divided by
    // 8.235294 and rounded to the nearest half degree.
    const float32 offset = pitch * -471.88235f;
    std::set<float32> degrees;
    for (const display_op& op : ops)
        if (op.name == "LineStyled" && op.values[0] == x0 && op.values[4] == width)
            degrees.insert(std::round((op.values[1] - y_shift - kCentreY - offset) / 8.235294f * 2) / 2);
    return degrees;
}

std::set<float32> Range(float32 first, float32 last, float32 step)
{
    std::set<float32> values;
    // Both ends are included, with a 1e-3 margin for float steps: Range(-50, 30, 10) holds nine
    // values.
    for (float32 v = first; v <= last + 1e-3f; v += step)
        values.insert(v);
    return values;
}

// Left ladder labels: the pitch each stands at, and its text.
std::vector<std::pair<int32, std::string>> LadderLabels(const std::vector<display_op>& ops, float32 pitch)
{
    const float32 offset = pitch * -471.88235f;
    std::vector<std::pair<int32, std::string>> labels;
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && op.alignment == 2)
        {
            // Every left label is right-aligned (alignment 2) at centre - 64 in size 23.2.
            EXPECT_FLOAT_EQ(op.values[0], kCentreX - 64);
            EXPECT_EQ(op.values[2], 23.2f);
            // A label's y stands 11.6 (half its size) above its line, so adding 11.6 back gives
            // the line's degree.
            labels.emplace_back(int32(std::lround((op.values[1] + 11.6f - kCentreY - offset) / 8.235294f)),
                                Ascii(op.text));
        }
    return labels;
}

// Besides the names, each entry must point at the same member, flag and text as the state class's
// entry of that name, and every entry uses a threshold of 0.5.
TEST(display_b747_pfd, ReaderTableIsTheWholeInputTableOfTheScreen)
{
    const char* const names[] = {
        "PitchAngle", "BankAngle", "BalanceIndicator", "AngleOfAttack", "StallAngleOfAttack", "FlightDirectorPitch",
        "FlightDirectorBank", "FlightDirectorVisible", "FlightDirectorActive", "RadarAltitude", "DecisionHeight",
        "MinimumDescentAltitudeSelected", "MinimumDescentAltitude", "GlideSlopeSignalStrength", "LocalizerDeviation",
        "GlideSlopeDeviation", "ILSFrequency", "ILSIdentifier", "ILSDistance", "ILSCourse", "FlapTarget",
        "IndicatedAirSpeed", "AirspeedTrend", "SelectedAirspeed", "MachNumber", "GroundSpeed", "OnGround", "V1", "VR",
        "VRef", "VMinimum", "VMinimumManeuvering", "VMaximumManeuvering", "VMaximumOperating", "VFlapUp", "VFlap1",
        "VFlap5", "VFlap10", "VFlap20", "VFlap25", "VFlap30", "Altitude", "SelectedAltitude", "FMCLandingAltitude",
        "MetersVisible", "VerticalSpeed", "SelectedVerticalSpeed", "PressureSetting", "PressureSettingUnit",
        "StandardPressureSelected", "PressureSettingPreset", "Heading", "SelectedHeading", "MagneticTrack",
        "AutopilotActiveAutoThrottleMode", "AutopilotActiveLateralMode", "AutopilotActiveVerticalMode",
        "AutopilotArmedLateralMode", "AutopilotArmedVerticalMode", "AutopilotModeChangeSpeed",
        "AutopilotModeChangeLateral", "AutopilotModeChangeVertical", "AutopilotActive0", "AutopilotActive1",
        "AutopilotActive2"};
    std::set<uint64> wanted;
    for (const char* name : names)
        wanted.insert(NameHash(name));
    std::set<uint64> read;
    for (const display_b747_state::entry& e : display_b747::PFDInputs())
    {
        read.insert(e.hash);
        // The screen reads each name into the class's one member of that name.
        const display_b747_state::entry* member = display_b747_state::Find(e.hash);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(e.kind, member->kind);
        EXPECT_EQ(e.number, member->number);
        EXPECT_EQ(e.flag, member->flag);
        EXPECT_EQ(e.text, member->text);
        EXPECT_EQ(e.threshold, 0.5f);
    }
    EXPECT_EQ(read, wanted);
    EXPECT_EQ(display_b747::PFDInputs().size(), std::size(names));
}

TEST(display_b747_pfd, ScreenReadsItsInputsAndPaintsTheCanvasFirst)
{
    display_b747 display;
    SetConstantInputs(display, {{"PitchAngle", 0.1}, {"FlapTarget", 0.3}, {"OnGround", 0.5}, {"MetersVisible", 0.51},
                                {"Unknown", 7}});
    SetTextInput(display, "AutopilotActiveLateralMode", "LNAV");
    const std::vector<display_op> ops = PaintScreen(display, display_b747::kPFD);
    EXPECT_EQ(display.state.PitchAngle, 0.1f);
    EXPECT_EQ(display.state.FlapTarget, 0.3f);
    EXPECT_FALSE(display.state.OnGround);
    EXPECT_TRUE(display.state.MetersVisible);
    EXPECT_EQ(zvtest::Narrow(display.state.AutopilotActiveLateralMode), "LNAV");
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{662, 662}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 662, 662}));
    ExpectColour(ops[1], b747_background);
    // The vertical speed indicator first, then the attitude indicator's window.
    EXPECT_EQ(ops[2].name, "PushTranslate");
    EXPECT_EQ(ops[2].values, (std::vector<float32>{595, 146}));
    const auto window = std::find_if(ops.begin(), ops.end(), [](const display_op& op) {
        return op.name == "PushClipRect" && op.values == std::vector<float32>{150, 150, 320, 350};
    });
    ASSERT_NE(window, ops.end());
    // Nothing of the vertical speed indicator after the attitude indicator began.
    for (auto op = window; op != ops.end(); ++op)
        EXPECT_FALSE(op->name == "PushTranslate" && op->values == (std::vector<float32>{595, 146}));
}

// A bank of pi / 2 turns each of the two gradient lines a quarter turn about the centre.
TEST(display_b747_pfd, GradientLinesOfBothFadeStylesTurnWithTheBank)
{
    display_b747 display;
    display.state.BankAngle = zvmath::kPi32 / 2;
    const std::vector<display_op> lines = Named(Attitude(display), "SetGradientLine");
    ASSERT_EQ(lines.size(), 2u);
    for (const display_op& op : lines)
    {
        // (0, -135) to (0, 135) in the frame turned a quarter turn about the centre.
        EXPECT_NEAR(op.values[0], kCentreX + 135, 1e-3);
        EXPECT_NEAR(op.values[1], kCentreY, 1e-3);
        EXPECT_NEAR(op.values[2], kCentreX - 135, 1e-3);
        EXPECT_NEAR(op.values[3], kCentreY, 1e-3);
    }
}

TEST(display_b747_pfd, SkyAndGroundMoveWithThePitch)
{
    display_b747 display;
    display.state.PitchAngle = 0.1f;
    const std::vector<display_op> fills = Named(Attitude(display), "FillRect");
    ASSERT_GE(fills.size(), 2u);
    // A pitch of 0.1 puts the horizon at 325 - 47.19 = 277.81, the y that both fills start from.
    const float32 horizon = kCentreY + 0.1f * -471.88235f;
    EXPECT_EQ(fills[0].values, (std::vector<float32>{kCentreX - 320, horizon, 640, 700}));
    ExpectColour(fills[0], b747_sky_blue);
    EXPECT_EQ(fills[1].values, (std::vector<float32>{kCentreX - 320, horizon - 700, 640, 700}));
    ExpectColour(fills[1], b747_brown);
}

// The drawn lines follow the pitch: -50 to 30 at pitch 0, 30 to 110 at 89 degrees, -80 to 0 at
// -35. Labels stop at 90, and a pitch of -0.5 degrees keeps the ladder of pitch 0.
TEST(display_b747_pfd, LadderTable)
{
    const struct
    {
        float32 pitch;
        float32 first_line, last_line;
        float32 first_label, last_label;
    } cases[] = {
        {0, -50, 30, -50, 30},
        {Degrees(89), 30, 110, 30, 90},
        {Degrees(-0.5f), -50, 30, -50, 30},
        {Degrees(-35), -80, 0, -80, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        display_b747 display;
        display.state.PitchAngle = c.pitch;
        const std::vector<display_op> ops = Attitude(display);
        EXPECT_EQ(LadderDegrees(ops, c.pitch, kCentreX - 60, 2), Range(c.first_line, c.last_line, 10));
        // The five degree lines between them.
        EXPECT_EQ(LadderDegrees(ops, c.pitch, kCentreX - 30, 1), Range(c.first_line + 5, c.last_line + 5, 10));
        // The 2.5 degree marks only within -7.5 to 27.5 whatever the pitch.
        std::set<float32> marks;
        // The 2.5 marks flank each ten only from -10 to 20, which gives marks from -7.5 to 27.5.
        for (float32 v : Range(std::max(c.first_line, -10.0f), std::min(c.last_line, 20.0f), 10))
        {
            marks.insert(v + 2.5f);
            marks.insert(v + 7.5f);
        }
        EXPECT_EQ(LadderDegrees(ops, c.pitch, kCentreX - 15, 1), marks);
        std::vector<std::pair<int32, std::string>> wanted;
        for (float32 v : Range(c.first_label, c.last_label, 10))
            if (v != 0)
                wanted.emplace_back(int32(v), std::to_string(std::abs(int32(v))));
        EXPECT_EQ(LadderLabels(ops, c.pitch), wanted);
        // Each label also on the right, left-aligned, in paint style 0.
        EXPECT_EQ(Named(ops, "TextStyled").size(), 2 * wanted.size());
    }
}

TEST(display_b747_pfd, PitchOfMinusHalfADegreeKeepsTheLadderAtZero)
{
    // Half a degree nose down must not shift the drawn range of lines: it still runs -50 to 30.
    display_b747 display;
    display.state.PitchAngle = Degrees(-0.5f);
    const std::set<float32> lines = LadderDegrees(Attitude(display), display.state.PitchAngle, kCentreX - 60, 2);
    EXPECT_EQ(*lines.begin(), -50);
    EXPECT_EQ(*lines.rbegin(), 30);
}

const display_op* TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Matches plain "Text" ops only, at exactly that x and y.
    for (const display_op& op : ops)
        if (op.name == "Text" && op.values[0] == x && op.values[1] == y)
            return &op;
    return nullptr;
}

// The readout at (470, 515) shows 96.6 ft as "96", and 99.4, 203 and 514 ft as "100", "200" and
// "520". 762 m, 2600 ft, NaN and -1e30 m show nothing, while -200 and -200000 ft print as they
// are.
TEST(display_b747_pfd, RadioAltitudeReadoutTable)
{
    const struct
    {
        float32 metres;
        const char* shown;  // null: no readout
    } cases[] = {
        {96.6f / kFeetPerMetre, "96"},   {203 / kFeetPerMetre, "200"}, {514 / kFeetPerMetre, "520"},
        {99.4f / kFeetPerMetre, "100"},  {0, "0"},                     {762, nullptr},
        {2600 / kFeetPerMetre, nullptr}, {std::nanf(""), nullptr},
        // Far below the ground: the number itself, or none beyond the int32 range (not -100000).
        {-200 / kFeetPerMetre, "-200"},  {-200000 / kFeetPerMetre, "-200000"}, {-1e30f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        display_b747 display;
        display.state.RadarAltitude = c.metres;
        display.state.MinimumDescentAltitudeSelected = true;
        const std::vector<display_op> ops = Attitude(display);
        const display_op* readout = TextAt(ops, 470, 515);
        if (!c.shown)
        {
            EXPECT_EQ(readout, nullptr);
            continue;
        }
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(Ascii(readout->text), c.shown);
        EXPECT_EQ(readout->values[2], 29);
        EXPECT_EQ(readout->alignment, 2);
        ExpectColour(*readout, b747_white);
    }
}

// The green centre stroke of the rising runway, if drawn.
const display_op* RunwayStroke(const std::vector<display_op>& ops)
{
    // The stroke is green, vertical (both x equal) and 20 long.
    for (const display_op& op : ops)
        if (op.name == "Line" && SameColour(op, b747_green) && op.values[0] == op.values[2] &&
            std::fabs(op.values[1] - op.values[3] - 20) < 1e-3f)
            return &op;
    return nullptr;
}
// The result points into the list: a temporary list would leave it dangling.
const display_op* RunwayStroke(std::vector<display_op>&& ops) = delete;

// The runway is hidden with no glide slope signal, at a localizer deviation of ±1.25, or at a
// radio altitude of 800 m; at 1.2 it still shows. It sits -100 × the deviation from the centre:
// 1.2 gives -120, and -0.5 gives 50.
TEST(display_b747_pfd, RisingRunwayTable)
{
    const struct
    {
        float32 signal;
        float32 deviation;
        float32 radio_metres;
        bool shown;
        float32 x;
    } cases[] = {
        {0, 0, 30, false, 0},    {1, 1.25f, 30, false, 0}, {1, -1.25f, 30, false, 0}, {1, 1.2f, 30, true, -120},
        {1, -0.5f, 30, true, 50}, {1, 0, 800, false, 0},   {0.002f, 0, 30, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        display_b747 display;
        display.state.GlideSlopeSignalStrength = c.signal;
        display.state.LocalizerDeviation = c.deviation;
        display.state.RadarAltitude = c.radio_metres;
        const std::vector<display_op> ops = Attitude(display);
        const display_op* stroke = RunwayStroke(ops);
        ASSERT_EQ(stroke != nullptr, c.shown);
        if (!c.shown)
            continue;
        EXPECT_FLOAT_EQ(stroke->values[0], kCentreX + c.x);
        // y is the radio altitude times -2.7018683, held within -105 to 175: 30 m gives -81.06.
        const float32 y = std::clamp(c.radio_metres * -2.7018683f, -105.0f, 175.0f);
        EXPECT_FLOAT_EQ(stroke->values[1], kCentreY + y);
        const std::vector<display_op> polygons = Named(ops, "Polygon");
        ASSERT_EQ(polygons.size(), 2u);  // the bank pointer and the runway
        // The runway polygon's first x lies 65 right of the stroke.
        EXPECT_FLOAT_EQ(polygons[1].values[0], kCentreX + c.x + 65);
        ExpectColour(polygons[1], b747_green);
        // The two magenta rails down to -125.
        int rails = 0;
        for (const display_op& op : Named(ops, "Line"))
            if (SameColour(op, b747_magenta) && op.values[3] == kCentreY - 125)
                ++rails;
        EXPECT_EQ(rails, 2);
    }
}

// The radio altitude stays 0 here, so the 0.5 pitch is what pushes the runway down; the stroke
// stops at the floor of -105.
TEST(display_b747_pfd, RisingRunwayStaysAboveItsFloor)
{
    display_b747 display;
    display.state.GlideSlopeSignalStrength = 1;
    display.state.PitchAngle = 0.5f;  // nose high: the runway would sink below -105
    const std::vector<display_op> ops = Attitude(display);
    const display_op* stroke = RunwayStroke(ops);
    ASSERT_NE(stroke, nullptr);
    EXPECT_FLOAT_EQ(stroke->values[1], kCentreY - 105);
}

// Each case sets the pitch command and the bank command to test against a pitch and a bank of
// 0.05, then gives the bar offsets expected from the centre.
TEST(display_b747_pfd, FlightDirectorBarsStayWithinTheirLimits)
{
    const struct
    {
        float32 command_pitch;
        float32 command_bank;
        float32 bar_y;  // relative to the centre
        float32 bar_x;
    } cases[] = {
        {1.0f, 1.0f, 100, 0.3491f * 157.29411f},
        {-1.0f, -1.0f, -100, -0.3491f * 157.29411f},
        {0.06f, 0.1f, 0.06f * 471.88235f - 0.05f * 471.88235f, (0.1f - 0.05f) * 157.29411f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command_pitch);
        display_b747 display;
        display.state.PitchAngle = 0.05f;
        display.state.BankAngle = 0.05f;
        display.state.FlightDirectorVisible = true;
        display.state.FlightDirectorPitch = c.command_pitch;
        display.state.FlightDirectorBank = c.command_bank;
        std::vector<display_op> bars;
        for (const display_op& op : Named(Attitude(display), "Line"))
            if (op.values[4] == 4 && SameColour(op, b747_magenta))
                bars.push_back(op);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_NEAR(bars[0].values[1], kCentreY + c.bar_y, 1e-3);
        // The pitch bar's length is 2 × 82.35294, ten displayed degrees either side.
        EXPECT_NEAR(bars[0].values[0] - bars[0].values[2], 2 * 82.35294f, 1e-3);
        EXPECT_NEAR(bars[1].values[0], kCentreX + c.bar_x, 1e-3);
    }
    // With FlightDirectorVisible left false, no magenta line is drawn at all.
    display_b747 hidden;
    hidden.state.FlightDirectorPitch = 0.1f;
    for (const display_op& op : Named(Attitude(hidden), "Line"))
        EXPECT_FALSE(SameColour(op, b747_magenta));
}

// DH text at (470, 542): green while the radio altitude is above the decision height, amber at or
// below it (0 m at a DH of 0, or 50 m at 60.96 m, which is 200 ft). A DH of -0.01 shows nothing,
// but -0.0003 still reads "DH0". A selected barometric minimum hides the DH.
TEST(display_b747_pfd, RadioMinimumsTable)
{
    const struct
    {
        float32 decision_metres;
        float32 radio_metres;
        bool baro;
        const char* shown;
        const b747_colour* colour;
    } cases[] = {
        {0, 10, false, "DH0", &b747_green},      {0, 0, false, "DH0", &b747_amber},
        {-0.01f, 10, false, nullptr, nullptr},   {60.96f, 100, false, "DH200", &b747_green},
        {60.96f, 50, false, "DH200", &b747_amber}, {60.96f, 50, true, nullptr, nullptr},
        {-0.0003f, 10, false, "DH0", &b747_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decision_metres);
        display_b747 display;
        display.state.DecisionHeight = c.decision_metres;
        display.state.RadarAltitude = c.radio_metres;
        display.state.MinimumDescentAltitudeSelected = c.baro;
        const std::vector<display_op> ops = Attitude(display);
        const display_op* text = TextAt(ops, 470, 542);
        if (!c.shown)
        {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Ascii(text->text), c.shown);
        EXPECT_EQ(text->values[2], 26.1f);
        EXPECT_EQ(text->alignment, 2);
        ExpectColour(*text, *c.colour);
    }
}

// With flaps at 0 or 0.01 nothing is drawn, while 0.2 draws ten bars of width 3. An angle of
// attack at or above the stall angle of 0.3 turns them red; 0.1 leaves them yellow.
TEST(display_b747_pfd, PitchLimitIndicatorByFlapsAndAngleOfAttack)
{
    const struct
    {
        float32 flaps;
        float32 alpha;
        const b747_colour* colour;  // null: not drawn
    } cases[] = {
        {0, 0.3f, nullptr}, {0.01f, 0.3f, nullptr}, {0.2f, 0.3f, &b747_red}, {0.2f, 0.35f, &b747_red},
        {0.2f, 0.1f, &b747_yellow},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        display_b747 display;
        display.state.FlapTarget = c.flaps;
        display.state.StallAngleOfAttack = 0.3f;
        display.state.AngleOfAttack = c.alpha;
        std::vector<display_op> bars;
        for (const display_op& op : Named(Attitude(display), "Line"))
            if (op.values[4] == 3)
                bars.push_back(op);
        if (!c.colour)
        {
            EXPECT_TRUE(bars.empty());
            continue;
        }
        ASSERT_EQ(bars.size(), 10u);
        for (const display_op& op : bars)
            ExpectColour(op, *c.colour);
        // The first bar, from -63.5 to -95 at the stall margin.
        EXPECT_FLOAT_EQ(bars[0].values[0], kCentreX - 63.5f);
        // The bars rise with the stall margin: an alpha of 0.1 puts the first bar 0.2 × 471.88 ≈
        // 94.4 below the centre's y offset.
        EXPECT_FLOAT_EQ(bars[0].values[1], kCentreY + (0.3f - c.alpha) * 471.88235f);
    }
}

TEST(display_b747_pfd, AircraftSymbolWindowCornersAndBankScale)
{
    display_b747 display;
    const std::vector<display_op> ops = Attitude(display);
    // Twelve white wing outlines of width 2, mirrored in x.
    int wing = 0;
    // The wing outlines are the white width-2 lines starting 66 to 120 from the centre's x and
    // above the centre + 10.
    for (const display_op& op : Named(ops, "Line"))
        if (SameColour(op, b747_white) && op.values[4] == 2 && std::fabs(op.values[0] - kCentreX) >= 66 &&
            std::fabs(op.values[0] - kCentreX) <= 120 && op.values[1] < kCentreY + 10)
            ++wing;
    EXPECT_EQ(wing, 12);
    const std::vector<display_op> square = Named(ops, "Rect");
    ASSERT_EQ(square.size(), 2u);  // the slip indicator and the centre square
    // The second rectangle is the 10 by 10 centre square, drawn with width 2 at (305, 316).
    EXPECT_EQ(square[1].values, (std::vector<float32>{kCentreX - 5, kCentreY - 9, 10, 10, 2}));
    const std::vector<display_op> corners = Named(ops, "ArcBand");
    ASSERT_EQ(corners.size(), 4u);
    for (const display_op& op : corners)
    {
        ExpectColour(op, b747_background);
        EXPECT_EQ(op.values[2], 45);
        EXPECT_EQ(op.values[3], 22);
    }
    // Bank ticks: 10 and 20 short, 30 and 45 long, either side; the index triangle at the top.
    std::vector<float32> ticks;
    for (const display_op& op : Named(ops, "Line"))
    {
        const float32 dx = op.values[0] - kCentreX;
        const float32 dy = op.values[1] - kCentreY;
        // Ticks are the lines starting 159.84456 from the centre; atan2(-dx, dy) in degrees reads
        // 0 at dx = 0, dy = +r. The expected order is the drawing order.
        if (std::fabs(std::hypot(dx, dy) - 159.84456f) < 1e-2f)
            ticks.push_back(std::round(std::atan2(-dx, dy) * 57.29578f));
    }
    EXPECT_EQ(ticks, (std::vector<float32>{-45, -30, -20, -10, 10, 20, 30, 45}));
    const std::vector<display_op> index = Named(ops, "FillTriangle");
    ASSERT_EQ(index.size(), 1u);
    // The index triangle's point is at dy = +159.84456, the tick circle's zero.
    EXPECT_FLOAT_EQ(index[0].values[1], kCentreY + 159.84456f);
}
}  // namespace b747_pfd_test
