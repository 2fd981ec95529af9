// The engine page on the recording painter (its reader, figures and oil dials) and the APU page's
// drawer on the display state (generator, bleed, cautions, N and EGT dials); the valve symbol.
#include "a320_sd_page_test.h"

namespace a320_sd_engine_test
{
using namespace a320_sd_page_test;
// Page number handed to Paint for the engine page in every test of this suite.
constexpr int32 kEngine = 10;

// The lines that start at r0 and end at r1 from the dial centre: needles and ticks.
std::vector<display_op> SdRadial(const std::vector<display_op>& ops, float32 cx, float32 cy, float32 r0, float32 r1)
{
    // Keeps only Line ops whose start lies r0 from (cx, cy) and whose end lies r1 from it, within
    // SdNear's tolerance; a line recorded end to start is not matched, e.g. a tick drawn from
    // radius 48 out to 55 matches SdRadial(…, 48, 55) only.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Line" && SdNear(std::hypot(op.values[0] - cx, op.values[1] - cy), r0) &&
            SdNear(std::hypot(op.values[2] - cx, op.values[3] - cy), r1))
            found.push_back(op);
    return found;
}

// Direction of the line's end point about the centre, from atan2, so in radians within -pi to pi;
// for a needle found by SdRadial this is where the needle points.
float32 SdAngleOf(const display_op& line, float32 cx, float32 cy)
{
    return std::atan2(line.values[3] - cy, line.values[2] - cx);
}

class display_a320_sd_engine : public sd_page
{
};

TEST_F(display_a320_sd_engine, ReaderFillsItsMembers)
{
    // Pointers to members pair each input name with the state field it must land in, so one loop
    // sets every input and one loop checks every field.
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"LeftEngineN1Vib", &display_a320_state::LeftEngineN1Vib},
        {"LeftEngineN2Vib", &display_a320_state::LeftEngineN2Vib},
        {"LeftEngineOilQTY", &display_a320_state::LeftEngineOilQTY},
        {"LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed},
        {"LeftEngineOilPressure", &display_a320_state::LeftEngineOilPressure},
        {"LeftEngineOilTemperature", &display_a320_state::LeftEngineOilTemperature},
        {"RightEngineN1Vib", &display_a320_state::RightEngineN1Vib},
        {"RightEngineN2Vib", &display_a320_state::RightEngineN2Vib},
        {"RightEngineOilQTY", &display_a320_state::RightEngineOilQTY},
        {"RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed},
        {"RightEngineOilPressure", &display_a320_state::RightEngineOilPressure},
        {"RightEngineOilTemperature", &display_a320_state::RightEngineOilTemperature},
    };
    // Each entry gets a distinct value, 1.5, 2, 2.5 and so on, so a reader that crossed two fields
    // would fail; the check loop rebuilds the same sequence by restarting at 1.
    float64 value = 1;
    for (const auto& n : numbers)
        Set(n.name, value += 0.5);
    // The fields are read only after painting, so it is the paint that runs the reader and fills
    // display.state.
    Paint(kEngine);
    value = 1;
    // The expected value is cast to the field's float32 type before the exact comparison.
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.5)) << n.name;
}

TEST_F(display_a320_sd_engine, FiguresOfBothEngines)
{
    const struct
    {
        const char* side;
        float32 x;
    } engines[] = {{"Left", 207}, {"Right", 467}};
    // Both engines get the same inputs, so the left column at x = 207 and the right at x = 467
    // must show the same figures.
    for (const auto& e : engines)
    {
        const std::string side = e.side;
        Set((side + "EngineFuelUsed").c_str(), 1520.4);
        Set((side + "EngineOilQTY").c_str(), 0.0142);
        Set((side + "EngineOilPressure").c_str(), 344738);
        Set((side + "EngineOilTemperature").c_str(), 353.65);
        Set((side + "EngineN1Vib").c_str(), 0.84);
        Set((side + "EngineN2Vib").c_str(), 1.26);
    }
    const std::vector<display_op> ops = Paint(kEngine);
    ExpectText(TextAt(ops, 16, 624), "ENGINE", 37.7f, 0, a320_white);
    for (const auto& e : engines)
    {
        SCOPED_TRACE(e.side);
        // The inputs are SI and the page converts them: 1520.4 shows 1520, 0.0142 m³ shows 15.0,
        // 344738 Pa shows 50, 353.65 K shows 80, and vibrations 0.84 and 1.26 round to 0.8 and
        // 1.3.
        ExpectText(TextAt(ops, e.x, 560), "1520", 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, e.x, 460), "15.0", 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, e.x, 360), "50", 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, e.x, 310), "80", 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, e.x, 260), "0.8", 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, e.x, 235), "1.3", 26.1f, 1, a320_green);
    }
    ExpectText(TextAt(ops, 337, 581), "F.USED", 26.1f, 1, a320_white);
    ExpectText(TextAt(ops, 337, 481), "OIL", 26.1f, 1, a320_white);
    // Two texts share this point, and their order is checked: the page must draw "VIB " before
    // "N1".
    const std::vector<display_op> at260 = SdFind(ops, "Text", {337, 260});
    ASSERT_EQ(at260.size(), 2u);
    ExpectText(at260[0], "VIB ", 26.1f, 2, a320_white);
    ExpectText(at260[1], "N1", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 337, 235), "N2", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 337, 560), "KG", 23.2f, 1, a320_cyan);
    ExpectText(TextAt(ops, 337, 460), "QT", 23.2f, 1, a320_cyan);
    ExpectText(TextAt(ops, 337, 360), "PSI", 23.2f, 1, a320_cyan);
    // The literal is split because C is a hex digit and "\xB0C" would be read as a single escape.
    ExpectText(TextAt(ops, 337, 310), "\xB0" "C", 23.2f, 1, a320_cyan);
    // Each row is x0, y0, x1, y1 of a grey leader, mirrored about the centre column x = 337: 272
    // pairs with 402 and 252 with 422.
    const float32 leaders[][4] = {{272, 581, 252, 575}, {402, 581, 422, 575}, {272, 322, 252, 319},
                                  {402, 322, 422, 319}, {272, 272, 252, 269}, {402, 272, 422, 269},
                                  {272, 247, 252, 244}, {402, 247, 422, 244}};
    for (const auto& l : leaders)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_frame_grey);
    // Every push the page records must be matched by a pop.
    ExpectBalancedPushes(ops);
}

TEST_F(display_a320_sd_engine, OilQuantityDialTurnsAQuarterTurnPerFiveQuarts)
{
    const struct
    {
        float64 cubic_metres;
        const char* quarts;
        float32 across;  // fraction of the half circle from the left
    } cases[] = {{0.0142, "15.0", 0.75f}, {0, "0.0", 0}, {0.0189, "20.0", 1},
                 // Held to the dial's scale.
                 {0.05, "52.8", 1},      {-0.001, "-1.1", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cubic_metres);
        Set("LeftEngineOilQTY", c.cubic_metres);
        const std::vector<display_op> ops = Paint(kEngine);
        ExpectText(TextAt(ops, 207, 460), c.quarts, 26.1f, 1, a320_green);
        const std::vector<display_op> needle = SdRadial(ops, 207, 460, 45, 65);
        ASSERT_EQ(needle.size(), 1u);
        SdExpectColour(needle[0], a320_green);
        // pi minus |angle| over pi is the fraction across from the left end whatever the sign of
        // atan2, e.g. an angle of pi/4 gives 0.75.
        EXPECT_NEAR((zvmath::kPi32 - std::fabs(SdAngleOf(needle[0], 207, 460))) / zvmath::kPi32, c.across, 0.003f);
    }
    const std::vector<display_op> ops = Paint(kEngine);
    // The half-circle scale is matched on its leading values, and its sixth value of pi must hold
    // for the needle's sweep to fit it.
    const std::vector<display_op> arc = SdFind(ops, "ArcBand", {207, 460, 55, 2, 0});
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_FLOAT_EQ(arc[0].values[5], zvmath::kPi32);
    SdExpectColour(arc[0], a320_white);
    // Three ticks run from 48 to 55; the single red mark from 55 to 65 sits at 1.9634955 rad,
    // which is (pi - 1.9635) / pi = 0.375 across, 7.5 on the 20 scale.
    const std::vector<display_op> ticks = SdRadial(ops, 207, 460, 48, 55);
    ASSERT_EQ(ticks.size(), 3u);
    const std::vector<display_op> red = SdRadial(ops, 207, 460, 55, 65);
    ASSERT_EQ(red.size(), 1u);
    SdExpectColour(red[0], a320_red);
    EXPECT_NEAR(SdAngleOf(red[0], 207, 460), 1.9634955f, 1e-4f);
}

TEST_F(display_a320_sd_engine, OilPressureNeedleRedAtOrBelowFifteenPsi)
{
    const struct
    {
        float64 pascals;
        const char* psi;
        bool red;
    } cases[] = {{103421.4, "15", true}, {103500, "15", false}, {110316, "16", false}, {0, "0", true},
                 {689476, "100", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pascals);
        Set("RightEngineOilPressure", c.pascals);
        const std::vector<display_op> ops = Paint(kEngine);
        ExpectText(TextAt(ops, 467, 360), c.psi, 26.1f, 1, a320_green);
        const std::vector<display_op> needle = SdRadial(ops, 467, 360, 45, 65);
        ASSERT_EQ(needle.size(), 1u);
        SdExpectColour(needle[0], c.red ? a320_red : a320_green);
        // At 4.556493e-06 rad per pascal, 689476 Pa (100 psi) turns the needle by about pi; both
        // sides take fabs because atan2 can give -pi where pi is expected, as at 0 Pa.
        const float32 expected = zvmath::kPi32 - float32(c.pascals * 4.556493e-06);
        EXPECT_NEAR(std::fabs(SdAngleOf(needle[0], 467, 360)), std::fabs(expected), 1e-3f);
    }
    const std::vector<display_op> ops = Paint(kEngine);
    // The band edge 2.670354 rad matches the red case: pi - P × 4.556493e-06 ≥ 2.670354 holds for
    // P up to about 103421 Pa, i.e. 15 psi.
    const std::vector<display_op> white = SdFind(ops, "ArcBand", {467, 360, 55, 2, 0, 2.670354f});
    ASSERT_EQ(white.size(), 1u);
    SdExpectColour(white[0], a320_white);
    const std::vector<display_op> red = SdFind(ops, "ArcBand", {467, 360, 55, 2, 2.670354f});
    ASSERT_EQ(red.size(), 1u);
    SdExpectColour(red[0], a320_red);
    EXPECT_EQ(SdRadial(ops, 467, 360, 48, 55).size(), 3u);
}

// ---- the APU page's drawer

class display_a320_apu : public sd_page
{
protected:
    // Draws the APU page straight from display.state into a fresh recorder, skipping the input
    // reader, so these tests set state fields directly.
    std::vector<display_op> Draw()
    {
        display_recorder recorder;
        display.DrawApuPage(recorder);
        return recorder.ops;
    }
    using sd_page::ExpectText;
    // At the page's standard size, or the caution and title sizes where those are drawn.
    static void ExpectText(const display_op& op, const char* text, const float32 (&colour)[4])
    {
        // Unlike the base overload this checks only the text and its colour, not size or
        // alignment; on a mismatch the drawn text is printed in narrow form.
        EXPECT_EQ(op.text, SdU(text)) << SdNarrow(op.text) << " wanted " << text;
        SdExpectColour(op, colour);
    }
};

TEST_F(display_a320_apu, SpeedDialColoursAndMissingSpeed)
{
    const struct
    {
        float32 n;
        const char* text;
        const float32* colour;
        bool needle;
    } cases[] = {{1.04f, "104", a320_amber, true}, {1.07f, "107", a320_red, true},
                 {0.005f, "XX", a320_amber, false}, {0.5f, "50", a320_green, true},
                 {1.01f, "101", a320_green, true},  {1.06f, "106", a320_amber, true},
                 {std::nanf(""), "XX", a320_amber, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n);
        display.state.APUN1 = c.n;
        const std::vector<display_op> ops = Draw();
        const std::vector<display_op> text = SdFind(ops, "Text", {240, 290});
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].text, SdU(c.text));
        EXPECT_EQ(text[0].values[2], 31.9f);
        EXPECT_EQ(text[0].alignment, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(text[0].colour[i], c.colour[i]);
        // The needle runs from the dial centre (205, 325) out to radius 90.
        const std::vector<display_op> needle = SdRadial(ops, 205, 325, 0, 90);
        ASSERT_EQ(needle.size(), c.needle ? 1u : 0u);
        if (!c.needle)
            continue;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(needle[0].colour[i], c.colour[i]);
        // The needle starts at 3.6645 rad for N = 0 and turns 2.443 rad per unit of N, e.g. 0.5
        // gives 2.443 rad.
        EXPECT_NEAR(SdAngleOf(needle[0], 205, 325), 3.6645f - c.n * 2.443f, 1e-3f);
    }
}

TEST_F(display_a320_apu, ExhaustTemperatureAgainstItsLimit)
{
    const struct
    {
        float32 kelvin;
        bool starting;
        const char* text;
        const float32* colour;
    } cases[] = {{920, false, "647", a320_amber}, {900, false, "627", a320_green}, {960, false, "687", a320_red},
                 {915.15f, false, "642", a320_amber}, {948, false, "675", a320_amber},
                 {960, true, "687", a320_green},     {573.15f, false, "XX", a320_amber}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kelvin) + (c.starting ? " starting" : ""));
        display.state.APUEGT = c.kelvin;
        display.state.APUStarting = c.starting;
        const std::vector<display_op> ops = Draw();
        const std::vector<display_op> text = SdFind(ops, "Text", {240, 133});
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].text, SdU(c.text));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(text[0].colour[i], c.colour[i]);
        const std::vector<display_op> needle = SdRadial(ops, 205, 168, 0, 90);
        const bool shown = std::string(c.text) != "XX";
        ASSERT_EQ(needle.size(), shown ? 1u : 0u);
        if (shown)
        {
            // 0.00349 rad per kelvin measured from 573.15 K, which sits at 3.6645 rad.
            EXPECT_NEAR(SdAngleOf(needle[0], 205, 168), 3.6645f - (c.kelvin - 573.15f) * 0.00349f, 1e-3f);
        }

        // The amber and red marks at 33 K below the limit and at the limit.
        const float32 limit = c.starting ? 1363.15f : 948.15f;
        // Both marks run from radius 80 to 90, amber first and red second; with the 948.15 K limit
        // the amber mark falls at 915.15 K, where the 915.15 case turns amber.
        const std::vector<display_op> marks = SdRadial(ops, 205, 168, 80, 90);
        ASSERT_EQ(marks.size(), 2u);
        SdExpectColour(marks[0], a320_amber);
        EXPECT_NEAR(SdAngleOf(marks[0], 205, 168), 3.6645f - (limit - 33 - 573.15f) * 0.00349f, 1e-3f);
        SdExpectColour(marks[1], a320_red);
        EXPECT_NEAR(SdAngleOf(marks[1], 205, 168), 3.6645f - (limit - 573.15f) * 0.00349f, 1e-3f);
        EXPECT_EQ(marks[1].values[4], 4);
    }
}

TEST_F(display_a320_apu, GeneratorBox)
{
    display_a320_state& s = display.state;
    // Master off: the white label alone.
    std::vector<display_op> ops = Draw();
    // With the master off the label is white and the grey box is absent.
    ExpectText(TextAt(ops, 150, 538.9f), "APU GEN", a320_white);
    EXPECT_TRUE(SdFind(ops, "Rect", {100, 457, 100, 108}).empty());

    s.APUMaster = true;
    ops = Draw();
    // Master on without a generator: amber label, white OFF, and the box appears.
    ExpectText(TextAt(ops, 150, 538.9f), "APU GEN", a320_amber);
    ExpectText(TextAt(ops, 150, 486.7f), "OFF", a320_white);
    const std::vector<display_op> box = SdFind(ops, "Rect", {100, 457, 100, 108, 2});
    ASSERT_EQ(box.size(), 1u);
    SdExpectColour(box[0], a320_box_grey);

    s.APUGenerator = true;
    s.APUAvailable = true;
    s.APUGeneratorLoadFraction = 0.5f;
    s.APUGeneratorVoltage = 115;
    s.APUGeneratorFrequency = 385;
    ops = Draw();
    ExpectText(TextAt(ops, 150, 538.9f), "APU GEN", a320_white);
    const struct
    {
        float32 y;
        const char* value;
        const float32* colour;
        const char* unit;
    } rows[] = {{512.8f, "50", a320_green, " %"}, {486.7f, "115", a320_green, " V"}, {460.6f, "385", a320_amber, " HZ"}};
    for (const auto& r : rows)
    {
        const std::vector<display_op> texts = SdFind(ops, "Text", {150, r.y});
        ASSERT_EQ(texts.size(), 2u) << r.value;
        EXPECT_EQ(texts[0].text, SdU(r.value));
        EXPECT_EQ(texts[0].alignment, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(texts[0].colour[i], r.colour[i]) << r.value;
        EXPECT_EQ(texts[1].text, SdU(r.unit));
        EXPECT_EQ(texts[1].alignment, 0);
        SdExpectColour(texts[1], a320_bright_cyan);
    }
    // AVAIL is shown, but with the contactor open no feed line is drawn.
    EXPECT_TRUE(SdFindLine(ops, 150, 565, 150, 603).empty());
    ExpectText(TextAt(ops, 337, 565), "AVAIL", a320_green);

    s.APUGeneratorFrequency = 400;
    // A load of 1.05 prints 105 in amber; closing the contactor adds the green line from 565 to
    // 603 topped by the arrow whose tip is at 620.
    s.APUGeneratorLoadFraction = 1.05f;
    s.APUGeneratorContactor = true;
    ops = Draw();
    SdExpectColour(SdFind(ops, "Text", {150, 460.6f})[0], a320_green);
    const std::vector<display_op> load = SdFind(ops, "Text", {150, 512.8f});
    EXPECT_EQ(load[0].text, SdU("105"));
    SdExpectColour(load[0], a320_amber);
    ExpectLine(ops, 150, 565, 150, 603, a320_green);
    const std::vector<display_op> arrow = SdFind(ops, "Polygon", {150, 620, 141.5f, 603, 158.5f, 603, 2});
    ASSERT_EQ(arrow.size(), 1u);
    SdExpectColour(arrow[0], a320_green);
}

TEST_F(display_a320_apu, BleedValveAndCautions)
{
    const struct
    {
        float32 position, command;
        bool open;
        const float32* colour;
    } cases[] = {{0, 0, false, a320_green},        {1, 1, true, a320_green},   {0.0001f, 0, false, a320_green},
                 {1, 0.5f, true, a320_amber},      {0.5f, 0.52f, true, a320_amber}, {0.5f, 0.505f, true, a320_green}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.command));
        display.state.APUBleedValvePosition = c.position;
        display.state.APUBleedValveTarget = c.command;
        display.state.APUBleedPressure = 241317;  // 35 psi
        const std::vector<display_op> ops = Draw();
        const std::vector<display_op> circle = SdFind(ops, "Circle", {530, 563, 22, 2});
        ASSERT_EQ(circle.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(circle[0].colour[i], c.colour[i]);
        // An open valve draws its bar vertically through the circle, a closed one horizontally.
        const std::vector<display_op> bar =
            c.open ? SdFindLine(ops, 530, 541, 530, 585) : SdFindLine(ops, 508, 563, 552, 563);
        ASSERT_EQ(bar.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar[0].colour[i], c.colour[i]);
        ExpectText(TextAt(ops, 520, 464.8f), "35", a320_green);
        ExpectText(TextAt(ops, 530, 464.8f), "PSI", a320_cyan);
        ExpectText(TextAt(ops, 530, 490.9f), "BLEED", a320_white);
        ExpectBalancedPushes(ops);
    }

    for (bool on : {false, true})
    {
        display.state.APUFuelPressureLow = on;
        display.state.APUFlap = on;
        display.state.APUOilLevelLow = on;
        const std::vector<display_op> ops = Draw();
        // Every caution sits at x = 415; with the three flags on, four texts appear because LOW
        // OIL and LEVEL are drawn on two lines.
        EXPECT_EQ(SdFind(ops, "Text", {415}).size(), on ? 4u : 0u);
        if (!on)
            continue;
        ExpectText(TextAt(ops, 415, 345), "FUEL LO PR", a320_amber);
        ExpectText(TextAt(ops, 415, 253), "FLAP OPEN", a320_amber);
        ExpectText(TextAt(ops, 415, 173), "LOW OIL", a320_amber);
        ExpectText(TextAt(ops, 415, 136), "LEVEL", a320_amber);
    }
}

TEST(display_a320_valve, BarTurnsWithTheAngleAndPushesBalance)
{
    for (float32 angle : {0.0f, zvmath::kPi32 / 2})
    {
        display_recorder recorder;
        recorder.SetColor(0.2f, 0.8f, 0, 1);
        // Centre (100, 50), radius 10, width 3: the bar spans the circle's diameter along the
        // angle, horizontal at 0 and vertical at pi/2.
        display_a320::DrawValve(recorder, 100, 50, 10, 3, angle);
        const std::vector<display_op> lines = recorder.Named("Line");
        ASSERT_EQ(lines.size(), 1u);
        const float32 dx = angle == 0 ? 10 : 0, dy = angle == 0 ? 0 : 10;
        EXPECT_NEAR(lines[0].values[0], 100 - dx, 1e-4f);
        EXPECT_NEAR(lines[0].values[1], 50 - dy, 1e-4f);
        EXPECT_NEAR(lines[0].values[2], 100 + dx, 1e-4f);
        EXPECT_NEAR(lines[0].values[3], 50 + dy, 1e-4f);
        EXPECT_EQ(lines[0].values[4], 3);
        const std::vector<display_op> circles = recorder.Named("Circle");
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].values, (std::vector<float32>{100, 50, 10, 3}));
        // The circle keeps the colour set on the recorder before the call.
        EXPECT_EQ(circles[0].colour[1], 0.8f);
        ExpectBalancedPushes(recorder.ops);
    }
}

TEST_F(display_a320_apu, EveryStatePushesAndPopsInPairs)
{
    display_a320_state& s = display.state;
    // Six inputs, each toggled by one bit, so the 64 values cover every combination.
    for (int bits = 0; bits < 64; ++bits)
    {
        s.APUMaster = bits & 1;
        s.APUGenerator = bits & 2;
        s.APUAvailable = bits & 4;
        s.APUGeneratorContactor = bits & 8;
        s.APUN1 = (bits & 16) ? 1 : 0;
        s.APUEGT = (bits & 32) ? 700 : 0;
        ExpectBalancedPushes(Draw());
    }
}
}  // namespace a320_sd_engine_test
