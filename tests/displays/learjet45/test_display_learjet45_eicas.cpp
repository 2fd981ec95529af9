// The Learjet 45 engine indication and crew alerting screen on the recording painter: its input
// walk, the engine indications' colour limits, the message window and the page menu, and the
// system page band.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Paints one whole frame with render function 1, the EICAS screen; render function 0 is the PFD
// frame used later.
display_recorder Eicas(display_learjet45& display) { return PaintRecorded(display, 1); }

// A frame drawn by its corner and size, outside the rectangle by its width.
const display_op* FrameAt(const display_recorder& recorder, float32 x, float32 y)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Polygon" && op.values.size() == 9 && std::fabs(op.values[0] - (x - 2)) < 0.01f &&
            std::fabs(op.values[1] - (y - 2)) < 0.01f)
            return &op;
    return nullptr;
}

// Each input is converted by its kind, and when a name appears twice the later element decides.
TEST(display_learjet45_eicas_walk, ConversionsByKindAndTheLaterElementWins)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"LeftEngineRotationN2", 1.0},
                                {"LeftGeneratorAmperage", -120},
                                {"RightGeneratorAmperage", 80},
                                {"Flasher", 0.5},
                                {"LeftEngineFire", 0.51},
                                {"Page", 0.49},
                                {"MenuPage", 0.5},
                                {"LeftEngineStarter", -0.7},
                                {"FuelUsed", 100},
                                {"FuelUsed", 250}});
    const display_recorder recorder = Eicas(display);
    // The N2 input is stored as 0.98 times its value, so 1.0 becomes 0.98 and is drawn as 98.0 at
    // 118, 477.
    EXPECT_EQ(display.state.LeftEngineRotationN2, 0.98f);
    // Generator amperage is stored as a magnitude, so -120 becomes 120.
    EXPECT_EQ(display.state.LeftGeneratorAmperage, 120.0f);
    EXPECT_EQ(display.state.RightGeneratorAmperage, 80.0f);
    // Flags need more than 0.5: 0.5 reads false and 0.51 reads true; whole-number inputs round
    // halves up, so Page 0.49 gives 0 and MenuPage 0.5 gives 1.
    EXPECT_FALSE(display.state.Flasher);
    EXPECT_TRUE(display.state.LeftEngineFire);
    EXPECT_EQ(display.state.Page, 0);
    EXPECT_EQ(display.state.MenuPage, 1);
    // A starter input of -0.7 is stored as 0.
    EXPECT_EQ(display.state.LeftEngineStarter, 0);
    EXPECT_EQ(display.state.FuelUsed, 250.0f);
    const display_op* n2 = TextAt(recorder, 118, 477);
    ASSERT_NE(n2, nullptr);
    EXPECT_EQ(n2->text, U("98.0"));
}

TEST(display_learjet45_eicas_walk, TheTableHasItsNamesButNeitherAltitudeNorTcasVisible)
{
    // The EICAS table holds 105 entries, and none of them has the hash of a PFD-only name such as
    // Altitude or TCASVisible.
    const auto table = display_learjet45::EicasInputs();
    EXPECT_EQ(table.size(), 105u);
    for (const char* absent : {"Altitude", "TCASVisible", "PitchAngle", "CASWarningParkingBrake", "LeftThrottleDetent"})
        for (const display_learjet45_state::entry& e : table)
            EXPECT_NE(e.hash, HashOf(absent)) << absent;

    display_learjet45 display;
    // Altitude and TCASVisible keep their defaults after an EICAS frame, while Page from the same
    // inputs is still read.
    AddConstantInputs(display, {{"Altitude", 9144}, {"TCASVisible", 1}, {"Page", 1}});
    Eicas(display);
    EXPECT_EQ(display.state.Altitude, 0);
    EXPECT_FALSE(display.state.TCASVisible);
    EXPECT_EQ(display.state.Page, 1);
}

TEST(display_learjet45_eicas_band, PagesOutsideTheTableShowTheTwoRulesAndFrameNoTab)
{
    // -2 is stored as -1 (halves round up).
    const float64 pages[] = {0, 7, 8, 9, 11, -2};
    // Runs seven cases: the six page values, then i == 6 with no Page element.
    for (int i = 0; i <= 6; ++i)
    {
        SCOPED_TRACE(i);
        display_learjet45 display;
        // The last case has no Page element at all.
        if (i < 6)
            AddConstantInput(display, "Page", pages[i]);
        // An EICAS object never reads the TCAS flag, so it never shows that page.
        AddConstantInput(display, "TCASVisible", 1);
        // The band is drawn from the state the EICAS walk leaves, so the walk must run first.
        display.ReadEicasInputs();
        display_recorder band;
        display.DrawSystemPage(band, display.state.Page);
        // Every page outside the table draws exactly two width-2 rules, y 290 and y 75 from x 10
        // to 620, the second in white.
        ASSERT_EQ(band.ops.size(), 2u);
        EXPECT_EQ(band.ops[0].name, "Line");
        EXPECT_EQ(band.ops[0].values, (std::vector<float32>{10, 290, 620, 290, 2}));
        EXPECT_EQ(band.ops[1].values, (std::vector<float32>{10, 75, 620, 75, 2}));
        ExpectColour(band.ops[1], learjet45_white);

        // The whole screen then draws no Rect, since the menu frames only pages 1 to 6.
        const display_recorder screen = Eicas(display);
        for (const display_op& op : screen.ops)
            EXPECT_NE(op.name, "Rect") << "a framed tab";
    }
}

TEST(display_learjet45_eicas_engines, N1AboveItsLimitTurnsTextFrameAndNeedleRedWithTheRedArc)
{
    const struct
    {
        float64 n1;
        bool red;
        const char* text;
    } cases[] = {{1.0005, false, "100.0"}, {1.0006, true, "100.1"}, {0.5, false, "50.0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n1);
        display_learjet45 display;
        AddConstantInput(display, "LeftEngineRotationN1", c.n1);
        const display_recorder recorder = Eicas(display);
        // The left N1 digits sit at 129, 702, with the frame corner at 53, 688; the right engine's
        // frame corner is 239, 688.
        const display_op* text = TextAt(recorder, 129, 702);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(c.text));
        EXPECT_EQ(text->alignment, 18);
        EXPECT_EQ(text->values[2], 31.9f);
        ExpectColour(*text, c.red ? learjet45_red : learjet45_white);
        const display_op* frame = FrameAt(recorder, 53, 688);
        ASSERT_NE(frame, nullptr);
        ExpectColour(*frame, c.red ? learjet45_red : learjet45_cyan);
        // The right engine at N1 0 stays white and cyan.
        ExpectColour(*FrameAt(recorder, 239, 688), learjet45_cyan);

        std::vector<display_op> red_arcs;
        for (const display_op& op : recorder.Named("ArcBand"))
            if (SameColour(op, learjet45_red))
                red_arcs.push_back(op);
        // Over the limit, exactly one red ArcBand is drawn on the dial centred at 92, 673.
        if (c.red)
        {
            ASSERT_EQ(red_arcs.size(), 1u);
            EXPECT_EQ(red_arcs[0].values,
                      (std::vector<float32>{92, 673, 50, 2, -3.4033728f, -zvmath::kPi32}));
        }
        else
            EXPECT_TRUE(red_arcs.empty());

        // The needle: a 50-long line from the dial's centre, pointing by N1 (0 right, 1 left).
        const std::vector<display_op> lines = recorder.Named("Line");
        const display_op* needle = nullptr;
        for (const display_op& op : lines)
            if (std::fabs(op.values[2] - 92) < 0.01f && std::fabs(op.values[3] - 673) < 0.01f && !needle)
                needle = &op;
        ASSERT_NE(needle, nullptr);
        // The needle angle is pi - pi * n1, so n1 0.5 gives pi/2 and a start point of 92, 623,
        // straight off the centre.
        const float32 angle = zvmath::kPi32 - zvmath::kPi32 * float32(c.n1);
        EXPECT_NEAR(needle->values[0], 92 - 50 * std::cos(angle), 0.01);
        EXPECT_NEAR(needle->values[1], 673 - 50 * std::sin(angle), 0.01);
        ExpectColour(*needle, c.red ? learjet45_red : learjet45_white);
    }
}

TEST(display_learjet45_eicas_engines, N2OilPressureAndOilTemperatureLimits)
{
    {
        // APR armed: amber above 100.05 %, no frame below 101.05 %.
        display_learjet45 display;
        // The input 1.005 / 0.98 is stored as 1.005 after the 0.98 scaling, putting N2 at 100.5 %.
        AddConstantInputs(display, {{"AutomaticPowerReserve", 1}, {"LeftEngineRotationN2", 1.005 / 0.98}});
        const display_recorder recorder = Eicas(display);
        EXPECT_NEAR(display.state.LeftEngineRotationN2, 1.005f, 1e-6);
        const display_op* n2 = TextAt(recorder, 118, 477);
        ASSERT_NE(n2, nullptr);
        ExpectColour(*n2, learjet45_amber);
        EXPECT_EQ(FrameAt(recorder, 57, 480), nullptr);
        const display_op apr = OneText(recorder, U("APR"));
        EXPECT_EQ(apr.values, (std::vector<float32>{186, 710.2f, 23.2f}));
        ExpectColour(apr, learjet45_white);
    }
    // Converts psi to pascals, the unit the oil pressure input is given in.
    const float64 kPascalPerPsi = 1 / 0.00014504;
    const struct
    {
        float64 psi, n2_input;
        const float32* colour;
        bool framed;
        const char* text;
    } pressures[] = {
        {82, 0, learjet45_amber, true, "82"},        {81, 0, learjet45_white, false, "81"},
        {65, 0, learjet45_white, false, "65"},       {64, 0, learjet45_amber, true, "64"},
        {110, 0.85 / 0.98, learjet45_red, true, "110"}, {110, 0.8 / 0.98, learjet45_amber, true, "110"},
        {49, 0, learjet45_red, true, "49"},          {126, 0, learjet45_red, true, "126"},
    };
    for (const auto& c : pressures)
    {
        SCOPED_TRACE(c.psi);
        display_learjet45 display;
        AddConstantInputs(display, {{"RightEngineOilPressure", c.psi * kPascalPerPsi},
                                    {"RightEngineRotationN2", c.n2_input}});
        const display_recorder recorder = Eicas(display);
        const display_op* text = TextAt(recorder, 304, 442);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(c.text));
        EXPECT_EQ(text->alignment, 2);
        ExpectColour(*text, c.colour);
        const display_op* frame = FrameAt(recorder, 261, 445);
        EXPECT_EQ(frame != nullptr, c.framed);
        if (frame)
            ExpectColour(*frame, c.colour);
    }

    // 130 degrees: red and framed while Altitude is 0, as an EICAS object always has it; after a
    // PFD frame of the same object at 9144 m, white without a frame.
    display_learjet45 display;
    AddConstantInputs(display, {{"LeftEngineOilTemperature", 130 + 273.15}, {"Altitude", 9144}});
    display_recorder recorder = Eicas(display);
    ExpectColour(*TextAt(recorder, 118, 407), learjet45_red);
    EXPECT_EQ(TextAt(recorder, 118, 407)->text, U("130"));
    ASSERT_NE(FrameAt(recorder, 75, 410), nullptr);
    ExpectColour(*FrameAt(recorder, 75, 410), learjet45_red);
    // A PFD frame of the same object reads Altitude into the shared state, and the next EICAS
    // frame does not overwrite it, so the limit turns white.
    PaintRecorded(display, 0);
    EXPECT_EQ(display.state.Altitude, 9144.0f);
    recorder = Eicas(display);
    ExpectColour(*TextAt(recorder, 118, 407), learjet45_white);
    EXPECT_EQ(FrameAt(recorder, 75, 410), nullptr);
}

// Left thrust mode 5 draws an empty text at 49, 702, and right mode 3 draws T/O in green at 321,
// 702; no other annunciation shows.
TEST(display_learjet45_eicas_engines, AnnunciationsThrustRatingsAndFuelInStepsOfFive)
{
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"LeftEngineThrustMode", 5}, {"RightEngineThrustMode", 3}});
        const display_recorder recorder = Eicas(display);
        const display_op* left = TextAt(recorder, 49, 702);
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->text.empty());
        EXPECT_EQ(left->alignment, 18);
        const display_op right = OneText(recorder, U("T/O"));
        EXPECT_EQ(right.values, (std::vector<float32>{321, 702, 23.2f}));
        EXPECT_EQ(right.alignment, 16);
        ExpectColour(right, learjet45_green);
        for (const char* text : {"DEP", "UNL", "REV", "FIRE", "NAC", "IGN", "SYNC", "APR"})
            EXPECT_TRUE(TextOps(recorder, U(text)).empty()) << text;
    }
    {
        // First match only: deployed wins over unlocked and armed; a fault colours it red.
        display_learjet45 display;
        AddConstantInputs(display, {{"LeftEngineReverseDeployed", 2}, {"LeftEngineReverseUnlocked", 1},
                                    {"LeftEngineReverseArmed", 1}, {"RightEngineReverseArmed", 2},
                                    {"LeftEngineFire", 1}, {"RightEngineStarter", 2}, {"LeftEngineStarter", 1},
                                    {"N1Synchronization", 1}, {"N2Synchronization", 2},
                                    {"LeftEngineNacelleHeat", 3}, {"RightEngineIgnition", 3}});
        // Resources are loaded before this frame; PlainWhiteStyle is then read after it, below.
        display.LoadResources(zvstring());
        const display_recorder recorder = Eicas(display);
        const display_op dep = OneText(recorder, U("DEP"));
        EXPECT_EQ(dep.values, (std::vector<float32>{92, 716, 23.2f}));
        ExpectColour(dep, learjet45_red);
        EXPECT_TRUE(TextOps(recorder, U("UNL")).empty());
        const display_op rev = OneText(recorder, U("REV"));
        // The right reverser, armed with value 2, shows REV in amber at x 278.
        EXPECT_EQ(rev.values[0], 278);
        ExpectColour(rev, learjet45_amber);
        const display_op fire = OneText(recorder, U("FIRE"));
        EXPECT_EQ(fire.values, (std::vector<float32>{92, 562, 34.8f}));
        EXPECT_EQ(fire.alignment, 33);
        ExpectColour(fire, learjet45_red);
        // N1 synchronisation 1 draws SYNC in amber at 682.2, and N2 synchronisation 2 draws it in
        // green at 512.
        const std::vector<display_op> sync = TextOps(recorder, U("SYNC"));
        ASSERT_EQ(sync.size(), 2u);
        EXPECT_EQ(sync[0].values, (std::vector<float32>{186, 682.2f, 23.2f}));
        ExpectColour(sync[0], learjet45_amber);
        EXPECT_EQ(sync[1].values, (std::vector<float32>{186, 512, 23.2f}));
        ExpectColour(sync[1], learjet45_green);
        ExpectColour(OneText(recorder, U("NAC")), learjet45_white);
        ExpectColour(OneText(recorder, U("IGN")), learjet45_amber);
        // START letter by letter down from the top row, in the plain style: green on the left,
        // amber on the right, and the style keeps the last colour.
        std::vector<display_op> letters;
        for (const display_op& op : recorder.Named("TextStyled"))
            letters.push_back(op);
        // The two five-letter START columns make 10 styled texts, the left before the right.
        ASSERT_EQ(letters.size(), 10u);
        EXPECT_EQ(letters[0].text, U("S"));
        // Letter k of START sits at 387 + (5 - k) x 23.2, so S is at 503 and the final T at 410.2.
        EXPECT_EQ(letters[0].values, (std::vector<float32>{43, 387 + 5 * 23.2f, 23.2f}));
        EXPECT_EQ(letters[4].text, U("T"));
        EXPECT_NEAR(letters[4].values[1], 387 + 23.2f, 1e-4);
        ExpectColour(letters[0], learjet45_green);
        EXPECT_EQ(letters[5].values[0], 329);
        ExpectColour(letters[5], learjet45_amber);
        // Each letter changes the shared style's colour, so after the right column, which is
        // amber, the style stays amber.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.PlainWhiteStyle.colour[i], learjet45_amber[i]);
    }
    const struct
    {
        float64 kg;
        const char* text;
    } fuel[] = {{1002, "1000"}, {1003, "1005"}, {1297.4, "1295"}};
    for (const auto& f : fuel)
    {
        SCOPED_TRACE(f.kg);
        display_learjet45 display;
        AddConstantInputs(display, {{"FuelFuselage", f.kg}});
        const display_recorder recorder = Eicas(display);
        // The fuselage figure appears at 215, 302 and again at 186, 337, while the left wing, with
        // no input, reads 0 at 118, 302.
        EXPECT_EQ(TextAt(recorder, 215, 302)->text, U(f.text));
        EXPECT_EQ(TextAt(recorder, 186, 337)->text, U(f.text));
        EXPECT_EQ(TextAt(recorder, 118, 302)->text, U("0"));
    }
}

TEST(display_learjet45_eicas_engines, LabelsRightColumnAndTakeOffBoxes)
{
    display_learjet45 display;
    // The air temperature of 251.55 K, which is -21.6 degrees, is drawn rounded as -22.
    AddConstantInputs(display, {{"StaticAirTemperature", 273.15 - 21.6}, {"PitchTrim", 0.26},
                                {"PitchTrimTakeoffWarning", 1}, {"FlapsPosition", 0.1396},
                                {"LeftEngineFuelFlow", 0.1}, {"LeftEngineITT", 973.15}});
    const display_recorder recorder = Eicas(display);
    const display_op oil = OneText(recorder, U("OIL \xB0" "C"));
    EXPECT_EQ(oil.values, (std::vector<float32>{186, 407, 29}));
    ExpectColour(oil, learjet45_cyan);
    EXPECT_EQ(OneText(recorder, U("SAT \xB0" "C")).values, (std::vector<float32>{510, 372, 29}));
    EXPECT_EQ(OneText(recorder, U("N1")).alignment, 17);
    EXPECT_EQ(TextAt(recorder, 550, 372)->text, U("-22"));
    // Fuel flow 0.1 reads 360, 3600 times the input, and ITT 973.15 K reads 700 degrees.
    EXPECT_EQ(TextAt(recorder, 118, 372)->text, U("360"));
    EXPECT_EQ(TextAt(recorder, 120, 594)->text, U("700"));
    // The pitch trim value turns red with the takeoff warning, and the only Rect on the screen is
    // the box around it at 548, 337.
    const display_op* trim = TextAt(recorder, 550, 337);
    EXPECT_EQ(trim->text, U("3.7"));
    ExpectColour(*trim, learjet45_red);
    const std::vector<display_op> boxes = recorder.Named("Rect");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].values, (std::vector<float32>{548, 337, 52, 29, 2}));
    ExpectColour(boxes[0], learjet45_red);
    const display_op* flaps = TextAt(recorder, 550, 302);
    // Flaps 0.1396 reads 8, in white.
    EXPECT_EQ(flaps->text, U("8"));
    ExpectColour(*flaps, learjet45_white);
}

// The message lines drawn in the window, top down.
std::vector<display_op> Messages(const display_recorder& recorder)
{
    std::vector<display_op> lines;
    for (const display_op& op : recorder.Named("Text"))
        if (op.values[0] == 369)
            lines.push_back(op);
    return lines;
}

TEST(display_learjet45_eicas_cas, WithoutFlagsOnlyEndAndTheWindowEdges)
{
    display_learjet45 display;
    const display_recorder recorder = Eicas(display);
    EXPECT_TRUE(Messages(recorder).empty());
    const display_op end = OneText(recorder, U("END"));
    EXPECT_EQ(end.values, (std::vector<float32>{492, 715, 29}));
    EXPECT_EQ(end.alignment, 1);
    ExpectColour(end, learjet45_cyan);
    int edges = 0;
    for (const display_op& op : recorder.Named("Line"))
        edges += op.values == std::vector<float32>{364, 740, 364, 409, 2} ||
                 op.values == std::vector<float32>{364, 409, 620, 409, 2};
    EXPECT_EQ(edges, 2);
}

// Each message line is 25 below the last, and a flashing warning in its dark phase draws nothing
// yet keeps its line, so GEAR is at 690 whether the red message is lit or not.
TEST(display_learjet45_eicas_cas, AFlashingMessageKeepsItsLineInTheDarkPhase)
{
    for (bool flasher : {false, true})
    {
        SCOPED_TRACE(flasher);
        display_learjet45 display;
        AddConstantInputs(display, {{"ParkingBrakeWarning", 1}, {"MasterWarning", 1}, {"Flasher", flasher ? 1.0 : 0.0},
                                    {"GearWarning", 1}});
        const std::vector<display_op> lines = Messages(Eicas(display));
        ASSERT_EQ(lines.size(), flasher ? 2u : 1u);
        if (flasher)
        {
            EXPECT_EQ(lines[0].text, U("    EMER/PARK BRK"));
            EXPECT_EQ(lines[0].values, (std::vector<float32>{369, 715, 29}));
            EXPECT_EQ(lines[0].alignment, 0);
            ExpectColour(lines[0], learjet45_red);
        }
        EXPECT_EQ(lines.back().text, U("    GEAR"));
        EXPECT_EQ(lines.back().values[1], 690);
    }
    // The white parking brake message flashes by its own flag.
    display_learjet45 display;
    // The flashing advisory keeps the top line while hidden, so WHEEL MSTR takes 690 and END falls
    // to 715 - 2 x 25 = 665.
    AddConstantInputs(display, {{"ParkingBrakeAdvisory", 1}, {"ParkingBrakeAdvisoryFlashing", 1}, {"WheelMaster", 1}});
    const display_recorder recorder = Eicas(display);
    const std::vector<display_op> lines = Messages(recorder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, U("    WHEEL MSTR"));
    EXPECT_EQ(OneText(recorder, U("END")).values[1], 665);
}

// Messages go by colour, red, then yellow, then white; both hydraulic pump warnings share one
// line, and spoilers can appear once in each colour.
TEST(display_learjet45_eicas_cas, OrderColoursSharedLinesAndAnUnclippedEnd)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"LeftEngineHydraulicPumpWarning", 1}, {"RightEngineHydraulicPumpWarning", 1},
                                {"PitchTrimTakeoffWarning", 1}, {"RudderTrimTakeoffWarning", 1},
                                {"AileronTrimTakeoffAdvisory", 1}, {"SpoilersWarning", 1},
                                {"SpoilersCaution", 1}, {"SpoilersAdvisory", 1}, {"AutopilotFail", 1},
                                {"EntryDoorWarning", 1}, {"HydraulicCrossFlow", 1}, {"PitchTrimBias", 1},
                                {"RudderBoostAdvisory", 1}});
    const display_recorder recorder = Eicas(display);
    const std::vector<display_op> lines = Messages(recorder);
    const struct
    {
        const char* text;
        const float32* colour;
    } expected[] = {
        {"    SPOILERS EXT", learjet45_red},    {"    TAKEOFF TRIM", learjet45_red},
        {"    ENTRY DOOR", learjet45_red},      {"    AP FAIL", learjet45_yellow},
        {"    SPOILERS EXT", learjet45_yellow}, {"L R HYD PUMP LOW", learjet45_white},
        {"    HYD XFLOW ON", learjet45_white},  {"    PIT TRIM BIAS", learjet45_white},
        {"    SPOILERS EXT", learjet45_white},  {"    TAKE OFF TRIM", learjet45_white},
        {"    RUD BOOST INOP", learjet45_white},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, U(expected[i].text));
        // Line i sits at 715 - 25 i, so the eleventh line is at 465.
        EXPECT_EQ(lines[i].values[1], 715 - 25 * float32(i));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(lines[i].colour[k], expected[i].colour[k]);
    }

    // Thirteen messages put END at 390, below the window's bottom edge; nothing clips it.
    AddConstantInputs(display, {{"WheelMaster", 1}, {"GearWarning", 1}});
    const display_recorder full = Eicas(display);
    EXPECT_EQ(Messages(full).size(), 13u);
    EXPECT_EQ(OneText(full, U("END")).values[1], 390);
    EXPECT_TRUE(full.Named("PushClipRect").empty());
}

// All seven names are drawn in white at y 30; a Rect follows a name only when the page is that
// name's place plus 1, so pages 1 to 6 frame SUMRY to FUEL, CAS is never framed, and pages 0, 7
// and 10 frame nothing.
TEST(display_learjet45_eicas_menu, NamesAlongTheBottomAndTheSelectedPageFramed)
{
    const char* const names[] = {"SUMRY", "ELEC", "HYD", "ECS", "FLT", "FUEL", "CAS"};
    const float32 xs[] = {70, 150, 230, 310, 390, 470, 560};
    for (int32 page : {0, 1, 3, 6, 7, 10})
    {
        SCOPED_TRACE(page);
        display_learjet45 display;
        display.ReadEicasInputs();
        display_recorder recorder;
        display.DrawPageMenu(recorder, page);
        int framed = 0;
        for (int i = 0; i < 7; ++i)
        {
            const display_op text = OneText(recorder, U(names[i]));
            EXPECT_EQ(text.values, (std::vector<float32>{xs[i], 30, 29}));
            EXPECT_EQ(text.alignment, 17);
            ExpectColour(text, learjet45_white);
            const display_op* after = AfterText(recorder, U(names[i]));
            const bool frame = after && after->name == "Rect";
            EXPECT_EQ(frame, i < 6 && i + 1 == page) << names[i];
            if (frame)
            {
                // Centred on the text by the recorder's measure: 0.5 x 29 per character.
                const float32 w = 14.5f * float32(std::string(names[i]).size());
                EXPECT_EQ(after->values, (std::vector<float32>{xs[i] - w / 2, 30 - 14.5f, w, 29, 2}));
                ++framed;
            }
        }
        EXPECT_EQ(framed, page >= 1 && page <= 6 ? 1 : 0);
    }
}

// A fixture supplying the painter that the allocation check draws on.
class display_learjet45_eicas_frames : public painter_fixture
{
};

TEST_F(display_learjet45_eicas_frames, LaterFramesAllocateNothing)
{
    display_learjet45 display;
    // Resources load and render function 1 is chosen before the check, with inputs that take in an
    // over-limit N2, a starter, a flashing warning, page 2 and a hot oil temperature.
    display.LoadResources(zvstring());
    AddConstantInputs(display, {{"LeftEngineRotationN1", 0.9}, {"RightEngineRotationN2", 1.1},
                                {"LeftEngineStarter", 1}, {"RightEngineThrustMode", 3}, {"MasterWarning", 1},
                                {"ParkingBrakeWarning", 1}, {"Flasher", 1}, {"AutopilotFail", 1}, {"Page", 2},
                                {"FuelLeftWing", 1200}, {"LeftEngineOilTemperature", 400}});
    display.RenderFunctionNumber = 1;
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace
