// The A320 electrical page on the recording painter: its reader, the boxes of the batteries, TRs,
// generators, APU generator and external power with their limits, the bus bars, the IDG lines
// placed by measured widths, the feed lines of each source, and no allocation after the first frame.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Named: the suite's files share translation units.
namespace a320_sd_elec_test
{
// Render function number of the electrical page; Paint sets it before every paint.
constexpr int32 kElecScreen = 5;
// Text size every page text is checked against in Expect.
constexpr float32 kSize = 26.1f;
// Value rows step down this far below their label, one kLine per row.
constexpr float32 kLine = 26.1f;
// The recorder's advance of one character at the page's text size.
constexpr float32 kAdvance = display_recorder::kWidthPerSize * kSize;

// Widens each byte to the code unit of the same value, so a byte above 127 stands for the Latin-1
// character with that code.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 128 ? char(unit) : '?');
    return narrow;
}

// Exact comparison of all four components, so the colour constants must match the drawn ones
// exactly.
bool SameColour(const display_op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

bool Close(float32 a, float32 b) { return std::fabs(a - b) < 1e-3f; }

class display_a320_sd_elec : public testing::Test
{
protected:
    // Looks the input up by the hash of its name and changes its constant in place, adding it only
    // when missing; values therefore stay set across paints within a test, and each case must
    // overwrite anything an earlier case changed.
    void Set(const char* name, float64 value)
    {
        const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        for (graphics_animation_display_input& input : display.Inputs)
            if (input.Name.hash == hash)
            {
                input.Input.SetConstant(value);
                return;
            }
        a320_display_test::AddConstantInput(display, name, value);
    }
    // A new recorder for each call, so the returned list holds this frame only.
    std::vector<display_op> Paint()
    {
        display.RenderFunctionNumber = kElecScreen;
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    // Every text placed at the point (within a thousandth).
    static std::vector<display_op> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        std::vector<display_op> found;
        // Both coordinates match within a thousandth, so texts at derived positions such as 33
        // plus four advances still match.
        for (const display_op& op : ops)
            if (op.name == "Text" && Close(op.values[0], x) && Close(op.values[1], y))
                found.push_back(op);
        return found;
    }
    // The one text of that string at the point; fails when there is none or more than one.
    static display_op Find(const std::vector<display_op>& ops, const char* text, float32 x, float32 y)
    {
        std::vector<display_op> found;
        for (const display_op& op : TextsAt(ops, x, y))
            if (op.text == U(text))
                found.push_back(op);
        // Reported here so the failure names the text and point; the empty default returned below
        // tells Expect to skip its own checks.
        EXPECT_EQ(found.size(), 1u) << "\"" << text << "\" at (" << x << ", " << y << ")";
        return found.empty() ? display_op{} : found.front();
    }
    static bool Has(const std::vector<display_op>& ops, const char* text)
    {
        // Looks at every text on the page, wherever it is drawn.
        for (const display_op& op : ops)
            if (op.name == "Text" && op.text == U(text))
                return true;
        return false;
    }
    static void Expect(const std::vector<display_op>& ops, const char* text, float32 x, float32 y, int32 alignment,
                       const float32* colour)
    {
        const display_op op = Find(ops, text, x, y);
        // A missing text was already reported by Find; checking the fields of the empty operation
        // would only add noise.
        if (op.name.empty())
            return;
        EXPECT_EQ(op.alignment, alignment) << text;
        EXPECT_EQ(op.values[2], kSize) << text;
        EXPECT_TRUE(SameColour(op, colour)) << "\"" << text << "\" at (" << x << ", " << y << ") is "
                                            << op.colour[0] << " " << op.colour[1] << " " << op.colour[2];
    }
    // A value right-aligned at the point with its unit beginning there.
    static void ExpectValue(const std::vector<display_op>& ops, const char* value, const char* unit, float32 x,
                            float32 y, const float32* colour)
    {
        Expect(ops, value, x, y, 2, colour);
        // The unit is drawn in bright cyan whatever colour the value takes.
        Expect(ops, unit, x, y, 0, a320_bright_cyan);
    }
    // The green lines of width 2 (the feed lines; nothing else on the page is a green line).
    static std::vector<std::vector<float32>> GreenLines(const std::vector<display_op>& ops)
    {
        std::vector<std::vector<float32>> lines;
        for (const display_op& op : ops)
            if (op.name == "Line" && SameColour(op, a320_green))
                lines.push_back(op.values);
        return lines;
    }
    static bool HasLine(const std::vector<std::vector<float32>>& lines, std::vector<float32> line)
    {
        // The width 2 is appended here, so callers pass only the four end coordinates.
        line.push_back(2);
        for (const std::vector<float32>& l : lines)
            if (l == line)
                return true;
        return false;
    }

    // One display per test, shared by every Set and Paint in it.
    display_a320 display;
};

TEST_F(display_a320_sd_elec, ReaderFillsEveryMember)
{
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"Battery1Voltage", &display_a320_state::Battery1Voltage},
        {"Battery1Current", &display_a320_state::Battery1Current},
        {"Battery2Voltage", &display_a320_state::Battery2Voltage},
        {"Battery2Current", &display_a320_state::Battery2Current},
        {"Transformer1Voltage", &display_a320_state::Transformer1Voltage},
        {"Transformer1Current", &display_a320_state::Transformer1Current},
        {"Transformer2Voltage", &display_a320_state::Transformer2Voltage},
        {"Transformer2Current", &display_a320_state::Transformer2Current},
        {"EssentialTransformerVoltage", &display_a320_state::EssentialTransformerVoltage},
        {"EssentialTransformerCurrent", &display_a320_state::EssentialTransformerCurrent},
        {"Generator1LoadFraction", &display_a320_state::Generator1LoadFraction},
        {"Generator1Voltage", &display_a320_state::Generator1Voltage},
        {"Generator1Frequency", &display_a320_state::Generator1Frequency},
        {"Generator2LoadFraction", &display_a320_state::Generator2LoadFraction},
        {"Generator2Voltage", &display_a320_state::Generator2Voltage},
        {"Generator2Frequency", &display_a320_state::Generator2Frequency},
        {"APUGeneratorLoadFraction", &display_a320_state::APUGeneratorLoadFraction},
        {"APUGeneratorVoltage", &display_a320_state::APUGeneratorVoltage},
        {"APUGeneratorFrequency", &display_a320_state::APUGeneratorFrequency},
        {"ExternalPowerVoltage", &display_a320_state::ExternalPowerVoltage},
        {"ExternalPowerFrequency", &display_a320_state::ExternalPowerFrequency},
        {"EmergencyGeneratorVoltage", &display_a320_state::EmergencyGeneratorVoltage},
        {"EmergencyGeneratorCurrent", &display_a320_state::EmergencyGeneratorCurrent},
        {"EmergencyGeneratorFrequency", &display_a320_state::EmergencyGeneratorFrequency},
        {"StaticInverterVoltage", &display_a320_state::StaticInverterVoltage},
        {"StaticInverterFrequency", &display_a320_state::StaticInverterFrequency},
        {"IDG1InletTemperature", &display_a320_state::IDG1InletTemperature},
        {"IDG1OutletTemperature", &display_a320_state::IDG1OutletTemperature},
        {"IDG2InletTemperature", &display_a320_state::IDG2InletTemperature},
        {"IDG2OutletTemperature", &display_a320_state::IDG2OutletTemperature},
    };
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"DCBatteryBusAvailable", &display_a320_state::DCBatteryBusAvailable},
        {"DCEssentialBusAvailable", &display_a320_state::DCEssentialBusAvailable},
        {"DCEssentialBusShed", &display_a320_state::DCEssentialBusShed},
        {"DCBus1Available", &display_a320_state::DCBus1Available},
        {"DCBus2Available", &display_a320_state::DCBus2Available},
        {"ACEssentialBusAvailable", &display_a320_state::ACEssentialBusAvailable},
        {"ACEssentialBusShed", &display_a320_state::ACEssentialBusShed},
        {"ACEssentialFeed", &display_a320_state::ACEssentialFeed},
        {"ACBus1Available", &display_a320_state::ACBus1Available},
        {"ACBus2Available", &display_a320_state::ACBus2Available},
        {"GalleyShed", &display_a320_state::GalleyShed},
        {"Battery1Master", &display_a320_state::Battery1Master},
        {"Battery1Contactor", &display_a320_state::Battery1Contactor},
        {"Battery2Master", &display_a320_state::Battery2Master},
        {"Battery2Contactor", &display_a320_state::Battery2Contactor},
        {"EssentialTransformerContactor", &display_a320_state::EssentialTransformerContactor},
        {"Generator1", &display_a320_state::Generator1},
        {"Generator1Available", &display_a320_state::Generator1Available},
        {"Generator2", &display_a320_state::Generator2},
        {"Generator2Available", &display_a320_state::Generator2Available},
        {"APUAvailable", &display_a320_state::APUAvailable},
        {"APUMaster", &display_a320_state::APUMaster},
        {"APUGenerator", &display_a320_state::APUGenerator},
        {"ExternalPower", &display_a320_state::ExternalPower},
        {"ExternalPowerAvailable", &display_a320_state::ExternalPowerAvailable},
        {"IDG1OilPressureLow", &display_a320_state::IDG1OilPressureLow},
        {"IDG1Disconnected", &display_a320_state::IDG1Disconnected},
        {"IDG2OilPressureLow", &display_a320_state::IDG2OilPressureLow},
        {"IDG2Disconnected", &display_a320_state::IDG2Disconnected},
        {"Engine1Running", &display_a320_state::Engine1Running},
        {"Engine2Running", &display_a320_state::Engine2Running},
    };
    float64 value = 1.5;
    // The pre-increment gives 2.5, 3.5, 4.5 and so on, a different value for each member so a
    // swapped read shows up; halves are exact in float32.
    for (const auto& n : numbers)
        Set(n.name, value += 1);
    for (const auto& f : flags)
        Set(f.name, 0.6);
    Paint();
    value = 1.5;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 1)) << n.name;
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
    // A flag counts from above 0.5.
    for (const auto& f : flags)
        Set(f.name, 0.5);
    Paint();
    for (const auto& f : flags)
        EXPECT_FALSE(display.state.*(f.member)) << f.name;
}

TEST_F(display_a320_sd_elec, TitleBarsAndEmergencySourcesAreAlwaysThere)
{
    const std::vector<display_op> ops = Paint();
    // The underlined title, first after the background.
    ASSERT_GE(ops.size(), 6u);
    // The title is drawn under a translation to 16, 624, so its text and underline follow at ops 3
    // and 4.
    EXPECT_EQ(ops[2].name, "PushTranslate");
    EXPECT_EQ(ops[2].values, (std::vector<float32>{16, 624}));
    EXPECT_EQ(ops[3].text, U("ELEC"));
    EXPECT_EQ(ops[3].values[2], 37.7f);
    EXPECT_EQ(ops[3].alignment, 0);
    EXPECT_TRUE(SameColour(ops[3], a320_white));
    EXPECT_EQ(ops[4].name, "Line");
    ASSERT_EQ(ops[4].values.size(), 5u);
    // Four characters of half the 37.7 size: the underline runs from 16 to 91.4.
    EXPECT_TRUE(Close(ops[4].values[0], 16) && Close(ops[4].values[2], 16 + 4 * 0.5f * 37.7f));
    // The fifth value is the line width.
    EXPECT_EQ(ops[4].values[4], 2);

    Expect(ops, "EMER GEN", 385, 437, 0, a320_white);
    Expect(ops, "ESS TR", 250, 460, 0, a320_white);
    std::vector<std::vector<float32>> triangles;
    for (const display_op& op : ops)
        if (op.name == "Polygon" && op.values.size() == 7)
        {
            // Every such triangle is white.
            EXPECT_TRUE(SameColour(op, a320_white));
            triangles.push_back(op.values);
        }
    // Apex down under EMER GEN, apex up over ESS TR.
    EXPECT_EQ(triangles, (std::vector<std::vector<float32>>{{385, 424, 395, 434, 375, 434, 2},
                                                              {296, 497, 306, 487, 286, 487, 2}}));

    std::vector<std::vector<float32>> bars;
    for (const display_op& op : ops)
        if (op.name == "FillRect" && SameColour(op, a320_box_grey))
            bars.push_back(op.values);
    // The grey bus bars in drawing order; their positions match the bus names in
    // GalleyShedAndBusBars, DC BAT being centred at 337 on the bar from 289.5 to 384.5.
    EXPECT_EQ(bars, (std::vector<std::vector<float32>>{{289.5f, 596, 95, 30},
                                                         {260, 506, 154, 30},
                                                         {260, 336, 154, 30},
                                                         {16, 540, 95, 30},
                                                         {563, 540, 95, 30},
                                                         {16, 336, 154, 30},
                                                         {504, 336, 154, 30}}));
    // With nothing switched on: the batteries, TRs and both generators have boxes, the APU and
    // external power none.
    std::vector<std::vector<float32>> boxes;
    for (const display_op& op : ops)
        if (op.name == "Rect")
        {
            // Every outline on this page is box grey.
            EXPECT_TRUE(SameColour(op, a320_box_grey));
            boxes.push_back(op.values);
        }
    // Battery boxes at y 570, TR boxes at 404 and generator boxes at 172, in that drawing order.
    EXPECT_EQ(boxes, (std::vector<std::vector<float32>>{{122, 570, 100, 82, 2},
                                                          {454, 570, 100, 82, 2},
                                                          {24, 404, 100, 82, 2},
                                                          {550, 404, 100, 82, 2},
                                                          {24, 172, 100, 108, 2},
                                                          {550, 172, 100, 108, 2}}));
    // The APU name is drawn even without its box.
    Expect(ops, "APU GEN", 327, 250, 1, a320_white);
    EXPECT_FALSE(Has(ops, "EXT PWR"));
    EXPECT_FALSE(Has(ops, "Galley"));
    EXPECT_FALSE(Has(ops, "SHED"));
}

TEST_F(display_a320_sd_elec, BatteryValuesAgainstTheirLimits)
{
    const struct
    {
        float64 voltage, current;
        const char* shown_voltage;
        const char* shown_current;
        const float32* label;
        const float32* voltage_colour;
        const float32* current_colour;
    } cases[] = {
        {24.9, -6, "25", "-6", a320_amber, a320_amber, a320_amber},
        {28, -2, "28", "-2", a320_white, a320_green, a320_green},
        {25, -5, "25", "-5", a320_white, a320_green, a320_green},
        {31, 0, "31", "0", a320_white, a320_green, a320_green},
        {31.2, 3, "31", "3", a320_amber, a320_amber, a320_green},
        {28, -5.2, "28", "-5", a320_amber, a320_green, a320_amber},
    };
    Set("Battery1Master", 1);
    Set("Battery2Master", 1);
    // The rows fix the battery limits: 25 to 31 V and currents down to −5 A are green; 24.9 V
    // shows 25 and 31.2 V shows 31 yet both are amber, so colours come from the raw value, not the
    // rounded text; in every row the label is amber when either value is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.voltage);
        SCOPED_TRACE(c.current);
        Set("Battery1Voltage", c.voltage);
        Set("Battery1Current", c.current);
        Set("Battery2Voltage", c.voltage);
        Set("Battery2Current", c.current);
        const std::vector<display_op> ops = Paint();
        // 182 and 515 are the two battery columns; both get the same inputs so one expectation
        // covers both.
        for (float32 x : {182.0f, 515.0f})
        {
            const float32* label = c.label;
            Expect(ops, "BAT", x, 625, 2, label);
            Expect(ops, x < 300 ? "  1" : "  2", x, 625, 0, label);
            ExpectValue(ops, c.shown_voltage, " V", x, 625 - kLine,
                        c.voltage_colour);
            ExpectValue(ops, c.shown_current, " A", x, 625 - 2 * kLine,
                        c.current_colour);
        }
        // 202, two rows down, is where battery 1 shows OFF when its master is off; with both
        // masters on it stays empty.
        EXPECT_TRUE(TextsAt(ops, 202, 625 - 2 * kLine).empty());
    }
}

TEST_F(display_a320_sd_elec, BatterySwitchedOffShowsOff)
{
    // Battery1Master is not set, so battery 1 reads as switched off.
    Set("Battery1Voltage", 28);
    Set("Battery1Current", 0);
    Set("Battery2Master", 1);
    Set("Battery2Voltage", 28);
    const std::vector<display_op> ops = Paint();
    // OFF is right-aligned 20 beyond the label point in the current row, and the voltage and
    // current rows go blank.
    Expect(ops, "OFF", 202, 625 - 2 * kLine, 2, a320_white);
    EXPECT_TRUE(TextsAt(ops, 182, 625 - kLine).empty());
    EXPECT_TRUE(TextsAt(ops, 182, 625 - 2 * kLine).empty());
    Expect(ops, "BAT", 182, 625, 2, a320_white);
    ExpectValue(ops, "28", " V", 515, 625 - kLine, a320_green);
    // Battery 2 is switched on, so its OFF position at 535 stays empty.
    EXPECT_TRUE(TextsAt(ops, 535, 625 - 2 * kLine).empty());

    // With the masters swapped OFF moves to battery 2's position and leaves battery 1's.
    Set("Battery1Master", 1);
    Set("Battery2Master", 0);
    const std::vector<display_op> swapped = Paint();
    Expect(swapped, "OFF", 535, 625 - 2 * kLine, 2, a320_white);
    EXPECT_TRUE(TextsAt(swapped, 202, 625 - 2 * kLine).empty());
}

TEST_F(display_a320_sd_elec, TransformerRectifiersAlwaysShowTheirValues)
{
    const struct
    {
        float64 voltage, current;
        const char* shown_current;
        const float32* label;
        const float32* voltage_colour;
        const float32* current_colour;
    } cases[] = {
        {28, 4, "4", a320_amber, a320_green, a320_amber},
        {28, 5, "5", a320_white, a320_green, a320_green},
        {24, 50, "50", a320_amber, a320_amber, a320_green},
    };
    // The rows fix the TR limits: 4 A is amber and 5 A green, 24 V amber and 28 V green, and the
    // label turns amber with either value.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        Set("Transformer1Voltage", c.voltage);
        Set("Transformer1Current", c.current);
        Set("Transformer2Voltage", c.voltage);
        Set("Transformer2Current", c.current);
        const std::vector<display_op> ops = Paint();
        for (float32 x : {85.0f, 610.0f})
        {
            Expect(ops, "TR", x, 458, 2, c.label);
            Expect(ops, x < 300 ? "  1" : "  2", x, 458, 0, c.label);
            char voltage[8];
            // The expected text is the voltage without decimals, so 28 gives "28".
            std::snprintf(voltage, sizeof voltage, "%.0f", c.voltage);
            ExpectValue(ops, voltage, " V", x, 458 - kLine, c.voltage_colour);
            ExpectValue(ops, c.shown_current, " A", x, 458 - 2 * kLine,
                        c.current_colour);
        }
    }
}

// The generator cases in one table: colours of the label and the three values.
TEST_F(display_a320_sd_elec, GeneratorOnLineValuesAgainstTheAcLimits)
{
    const struct
    {
        float64 load, voltage, frequency;
        const char* shown_load;
        const char* shown_voltage;
        const char* shown_frequency;
        const float32* label;
        const float32* load_colour;
        const float32* voltage_colour;
        const float32* frequency_colour;
    } cases[] = {
        {1.05, 115, 400, "105", "115", "400", a320_amber, a320_amber, a320_green, a320_green},
        {0.5, 108, 400, "50", "108", "400", a320_amber, a320_green, a320_amber, a320_green},
        {1, 110, 410, "100", "110", "410", a320_white, a320_green, a320_green, a320_green},
        {0.3, 120, 410.5, "30", "120", "410", a320_amber, a320_green, a320_green, a320_amber},
        {0.3, 115, 390, "30", "115", "390", a320_white, a320_green, a320_green, a320_green},
        {0.3, 120.4, 389.6, "30", "120", "390", a320_amber, a320_green, a320_amber, a320_amber},
    };
    // Every generator is switched on and available, so each case is drawn on line.
    for (const char* name : {"Generator1", "Generator1Available", "Generator2", "Generator2Available"})
        Set(name, 1);
    // The rows fix the limits: loads up to 100 percent are green and 105 amber; 110 to 120 V is
    // green while 108 and 120.4 are amber; 390 to 410 Hz is green while 389.6 and 410.5 are amber
    // although shown as 390 and 410; the label is amber whenever any value is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.voltage);
        SCOPED_TRACE(c.frequency);
        for (const char* gen : {"Generator1", "Generator2"})
        {
            // The input names are built from the generator name so both generators get the same
            // values.
            Set((std::string(gen) + "LoadFraction").c_str(), c.load);
            Set((std::string(gen) + "Voltage").c_str(), c.voltage);
            Set((std::string(gen) + "Frequency").c_str(), c.frequency);
        }
        const std::vector<display_op> ops = Paint();
        for (float32 x : {80.0f, 607.0f})
        {
            const float32* label = c.label;
            Expect(ops, "GEN", x, 250, 2, label);
            Expect(ops, x < 300 ? "  1" : "  2", x, 250, 0, label);
            // The load fraction is shown as a percentage: 0.3 shows 30 and 1.05 shows 105.
            ExpectValue(ops, c.shown_load, " %", x, 250 - kLine, c.load_colour);
            ExpectValue(ops, c.shown_voltage, " V", x, 250 - 2 * kLine,
                        c.voltage_colour);
            ExpectValue(ops, c.shown_frequency, " HZ", x, 250 - 3 * kLine,
                        c.frequency_colour);
        }
    }
}

TEST_F(display_a320_sd_elec, GeneratorOnButNotOnLineShowsAmberZerosAndCrosses)
{
    // Switched on but never made available, so the page shows amber zeros and xx in place of the
    // 115 V and 400 Hz given.
    Set("Generator1", 1);
    Set("Generator1Voltage", 115);
    Set("Generator1Frequency", 400);
    Set("Engine1Running", 1);
    const std::vector<display_op> ops = Paint();
    Expect(ops, "GEN", 80, 250, 2, a320_amber);
    Expect(ops, "  1", 80, 250, 0, a320_amber);
    ExpectValue(ops, "0", " %", 80, 250 - kLine, a320_amber);
    ExpectValue(ops, "0", " V", 80, 250 - 2 * kLine, a320_amber);
    ExpectValue(ops, "xx", " HZ", 80, 250 - 3 * kLine, a320_amber);
    EXPECT_FALSE(Has(ops, "115"));
    EXPECT_FALSE(Has(ops, "400"));
}

TEST_F(display_a320_sd_elec, GeneratorOffShowsOffAndItsEngine)
{
    const struct
    {
        bool engine_running;
        const float32* number;
    } cases[] = {{false, a320_amber}, {true, a320_white}};
    // Only the generator number follows the engine, amber while it is stopped and white while it
    // runs; the label and OFF stay white.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.engine_running);
        Set("Engine1Running", c.engine_running ? 1 : 0);
        Set("Engine2Running", c.engine_running ? 1 : 0);
        // Available without being switched on changes nothing.
        Set("Generator2Available", 1);
        const std::vector<display_op> ops = Paint();
        const float32* number = c.number;
        Expect(ops, "GEN", 80, 250, 2, a320_white);
        Expect(ops, "  1", 80, 250, 0, number);
        // OFF is centred 10 left of the label point, two rows down.
        Expect(ops, "OFF", 70, 250 - 2 * kLine, 1, a320_white);
        Expect(ops, "GEN", 607, 250, 2, a320_white);
        Expect(ops, "  2", 607, 250, 0, number);
        Expect(ops, "OFF", 597, 250 - 2 * kLine, 1, a320_white);
        // No load or frequency units appear while both generators are off.
        EXPECT_FALSE(Has(ops, " %"));
        EXPECT_FALSE(Has(ops, " HZ"));
    }
}

TEST_F(display_a320_sd_elec, ApuGeneratorBoxByMasterGeneratorAndAvailability)
{
    // Matches the APU box by its exact rectangle, width 2 included.
    const auto apu_box = [](const std::vector<display_op>& ops) {
        for (const display_op& op : ops)
            if (op.name == "Rect" && op.values == std::vector<float32>{277, 172, 100, 108, 2})
                return true;
        return false;
    };
    // The values are set once; the states below vary only master, availability and the generator
    // switch.
    Set("APUGeneratorLoadFraction", 0.2);
    Set("APUGeneratorVoltage", 115);
    Set("APUGeneratorFrequency", 420);
    Set("APUGenerator", 1);
    Set("APUAvailable", 1);
    {
        // Master off: the white name alone.
        const std::vector<display_op> ops = Paint();
        EXPECT_FALSE(apu_box(ops));
        Expect(ops, "APU GEN", 327, 250, 1, a320_white);
        EXPECT_FALSE(Has(ops, "115"));
    }
    // With master, generator and availability all on, the box and values appear; 420 Hz is drawn
    // amber and the label turns amber with it.
    Set("APUMaster", 1);
    {
        const std::vector<display_op> ops = Paint();
        EXPECT_TRUE(apu_box(ops));
        Expect(ops, "APU GEN", 327, 250, 1, a320_amber);
        // Values are right-aligned 10 to the right of the centred label at 327.
        ExpectValue(ops, "20", " %", 337, 250 - kLine, a320_green);
        ExpectValue(ops, "115", " V", 337, 250 - 2 * kLine, a320_green);
        ExpectValue(ops, "420", " HZ", 337, 250 - 3 * kLine, a320_amber);
    }
    // Not available: the box stays but the values go and the label is white, even with 400 Hz set.
    Set("APUAvailable", 0);
    Set("APUGeneratorFrequency", 400);
    {
        const std::vector<display_op> ops = Paint();
        EXPECT_TRUE(apu_box(ops));
        Expect(ops, "APU GEN", 327, 250, 1, a320_white);
        EXPECT_TRUE(TextsAt(ops, 337, 250 - kLine).empty());
        EXPECT_FALSE(Has(ops, "115"));
    }
    // Generator switched off while the APU is not available: amber label and a centred white OFF
    // two rows down.
    Set("APUGenerator", 0);
    {
        const std::vector<display_op> ops = Paint();
        EXPECT_TRUE(apu_box(ops));
        Expect(ops, "APU GEN", 327, 250, 1, a320_amber);
        Expect(ops, "OFF", 327, 250 - 2 * kLine, 1, a320_white);
    }
}

TEST_F(display_a320_sd_elec, ExternalPowerBoxWhileAvailableValuesWhileOn)
{
    const auto ext_box = [](const std::vector<display_op>& ops) {
        for (const display_op& op : ops)
            if (op.name == "Rect" && op.values == std::vector<float32>{417, 172, 100, 108, 2})
                return true;
        return false;
    };
    Set("ExternalPowerVoltage", 115);
    Set("ExternalPowerFrequency", 400);
    // Switched on without being available: no box, name or values at all.
    Set("ExternalPower", 1);
    {
        const std::vector<display_op> ops = Paint();
        EXPECT_FALSE(ext_box(ops));
        EXPECT_FALSE(Has(ops, "EXT PWR"));
        EXPECT_FALSE(Has(ops, "115"));
    }
    // Available but switched off: box and white name with no value rows.
    Set("ExternalPowerAvailable", 1);
    Set("ExternalPower", 0);
    {
        const std::vector<display_op> ops = Paint();
        EXPECT_TRUE(ext_box(ops));
        Expect(ops, "EXT PWR", 467, 250, 1, a320_white);
        EXPECT_TRUE(TextsAt(ops, 477, 250 - kLine).empty());
    }
    Set("ExternalPower", 1);
    {
        const std::vector<display_op> ops = Paint();
        Expect(ops, "EXT PWR", 467, 250, 1, a320_white);
        ExpectValue(ops, "115", " V", 477, 250 - kLine, a320_green);
        ExpectValue(ops, "400", " HZ", 477, 250 - 2 * kLine, a320_green);
    }
    // 109.4 V shows as 109 in amber and turns the label amber; the frequency stays green.
    Set("ExternalPowerVoltage", 109.4);
    {
        const std::vector<display_op> ops = Paint();
        Expect(ops, "EXT PWR", 467, 250, 1, a320_amber);
        ExpectValue(ops, "109", " V", 477, 250 - kLine, a320_amber);
        ExpectValue(ops, "400", " HZ", 477, 250 - 2 * kLine, a320_green);
    }
}

TEST_F(display_a320_sd_elec, GalleyShedAndBusBars)
{
    const struct
    {
        const char* input;
        const char* name;
        float32 x, y;
    } buses[] = {{"DCBatteryBusAvailable", "DC BAT", 337, 598}, {"DCEssentialBusAvailable", "DC ESS", 337, 508},
                 {"ACEssentialBusAvailable", "AC ESS", 337, 338}, {"DCBus1Available", "DC 1", 63.5f, 542},
                 {"DCBus2Available", "DC 2", 610.5f, 542},        {"ACBus1Available", "AC 1", 93, 338},
                 {"ACBus2Available", "AC 2", 581, 338}};
    // Each pass powers exactly one bus, whose name must turn green while every other name is
    // amber.
    for (const auto& powered : buses)
    {
        SCOPED_TRACE(powered.name);
        for (const auto& bus : buses)
            Set(bus.input, &bus == &powered ? 1 : 0);
        const std::vector<display_op> ops = Paint();
        for (const auto& bus : buses)
            Expect(ops, bus.name, bus.x, bus.y, 1, &bus == &powered ? a320_green : a320_amber);
    }

    Set("GalleyShed", 1);
    Set("ACEssentialBusShed", 1);
    std::vector<display_op> ops = Paint();
    Expect(ops, "Galley", 142, 250, 0, a320_white);
    Expect(ops, "Shed", 142, 250 - kLine, 0, a320_white);
    // 309.9 is one kLine under the AC ESS bar at y 336; the DC ESS SHED at 479.9 is one kLine
    // under its bar at 506.
    Expect(ops, "SHED", 337, 309.9f, 1, a320_amber);
    EXPECT_TRUE(TextsAt(ops, 337, 479.9f).empty());
    Set("ACEssentialBusShed", 0);
    Set("DCEssentialBusShed", 1);
    ops = Paint();
    Expect(ops, "SHED", 337, 479.9f, 1, a320_amber);
    EXPECT_TRUE(TextsAt(ops, 337, 309.9f).empty());
}

TEST_F(display_a320_sd_elec, IdgTextsArePlacedByTheirMeasuredWidths)
{
    // An outlet of 430 shows 156: 430 − 273.15 = 156.85, cut toward zero.
    Set("IDG1OutletTemperature", 430);
    Set("IDG1InletTemperature", 400);
    Set("IDG2OutletTemperature", 430);
    Set("IDG2InletTemperature", 400);
    Set("Engine1Running", 1);
    Set("Engine2Running", 1);
    const std::vector<display_op> ops = Paint();
    // Left to right from 33: "IDG " (4), "1 " (2), the mark (2), then a field of " 1234" (5).
    const float32 number1 = 33 + 4 * kAdvance;
    const float32 mark1 = number1 + 2 * kAdvance;
    Expect(ops, "IDG ", 33, 130, 0, a320_white);
    Expect(ops, "1 ", number1, 130, 0, a320_white);
    Expect(ops, "\xB0" "C", mark1, 130, 0, a320_cyan);
    Expect(ops, "156", mark1 + 7 * kAdvance, 130, 2, a320_amber);
    // The rise is outlet minus inlet, 430 − 400 = 30, drawn green.
    Expect(ops, "30 RISE", 224, 100, 2, a320_green);
    // Right to left from 658: " IDG " (5), "2 " (2), " mark " (4), then the temperature.
    const float32 number2 = 658 - 5 * kAdvance;
    const float32 mark2 = number2 - 2 * kAdvance;
    Expect(ops, " IDG ", 658, 130, 2, a320_white);
    Expect(ops, "2 ", number2, 130, 2, a320_white);
    Expect(ops, " \xB0" "C ", mark2, 130, 2, a320_cyan);
    Expect(ops, "156", mark2 - 4 * kAdvance, 130, 2, a320_amber);
    Expect(ops, "RISE 30", 460, 100, 0, a320_green);
    // Normal oil pressure and connected IDGs leave both caution rows empty.
    EXPECT_TRUE(TextsAt(ops, 33, 130 - kLine).empty());
    EXPECT_TRUE(TextsAt(ops, 658, 130 - kLine).empty());
}

TEST_F(display_a320_sd_elec, IdgColoursAndCautions)
{
    const struct
    {
        float64 outlet;
        bool low_pressure, disconnected, engine_running;
        const char* celsius;
        const float32* label;
        const float32* number;
        const float32* temperature;
        const char* caution1;  // null: none
        const char* caution2;
    } cases[] = {
        {400, false, false, true, "126", a320_white, a320_white, a320_green, nullptr, nullptr},
        // The limit itself is normal, and reads its exact 147 degrees although in single precision
        // it lies just under them.
        {420.15, false, false, true, "147", a320_white, a320_white, a320_green, nullptr, nullptr},
        {420.2, false, false, true, "147", a320_white, a320_white, a320_amber, nullptr, nullptr},
        {430, false, false, true, "156", a320_white, a320_white, a320_amber, nullptr, nullptr},
        {460, false, false, true, "186", a320_amber, a320_white, a320_amber, nullptr, nullptr},
        {400, true, false, true, "126", a320_amber, a320_white, a320_green, "LO PR", "LO PR"},
        // IDG 1 shows the low pressure only while its engine runs, IDG 2 always.
        {400, true, false, false, "126", a320_amber, a320_amber, a320_green, nullptr, "LO PR"},
        {400, true, true, false, "126", a320_amber, a320_amber, a320_green, "DISC", "LO PR"},
        {400, false, true, true, "126", a320_amber, a320_white, a320_green, "DISC", "DISC"},
        {250, false, false, true, "-23", a320_white, a320_white, a320_green, nullptr, nullptr},
    };
    // 420.2 is 147.05 and already amber; 250 gives −23.15 shown as −23, so the value is cut toward
    // zero rather than floored; the label turns amber at 460 (186) and on low pressure or
    // disconnection.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outlet);
        SCOPED_TRACE(c.low_pressure);
        SCOPED_TRACE(c.engine_running);
        for (const char* idg : {"IDG1", "IDG2"})
        {
            Set((std::string(idg) + "OutletTemperature").c_str(), c.outlet);
            Set((std::string(idg) + "OilPressureLow").c_str(), c.low_pressure ? 1 : 0);
            Set((std::string(idg) + "Disconnected").c_str(), c.disconnected ? 1 : 0);
        }
        Set("Engine1Running", c.engine_running ? 1 : 0);
        Set("Engine2Running", c.engine_running ? 1 : 0);
        const std::vector<display_op> ops = Paint();
        const float32* label = c.label;
        const float32* number = c.number;
        const float32* temperature = c.temperature;
        Expect(ops, "IDG ", 33, 130, 0, label);
        Expect(ops, "1 ", 33 + 4 * kAdvance, 130, 0, number);
        // The temperature is right-aligned 13 advances from 33 (4 for IDG, 2 for the number, 7 for
        // mark and field) and 11 in from 658 (5, 2 and 4).
        Expect(ops, c.celsius, 33 + 13 * kAdvance, 130, 2, temperature);
        Expect(ops, " IDG ", 658, 130, 2, label);
        Expect(ops, "2 ", 658 - 5 * kAdvance, 130, 2, number);
        Expect(ops, c.celsius, 658 - 11 * kAdvance, 130, 2, temperature);
        // caution1 is IDG 1's row at 33, left-aligned; caution2 is IDG 2's at 658, right-aligned.
        if (c.caution1)
            Expect(ops, c.caution1, 33, 130 - kLine, 0, a320_amber);
        else
            EXPECT_TRUE(TextsAt(ops, 33, 130 - kLine).empty());
        if (c.caution2)
            Expect(ops, c.caution2, 658, 130 - kLine, 2, a320_amber);
        else
            EXPECT_TRUE(TextsAt(ops, 658, 130 - kLine).empty());
    }
}

TEST_F(display_a320_sd_elec, FeedLinesOfEachSource)
{
    // These six lines are expected in every case, ahead of any AC source lines.
    const std::vector<std::vector<float32>> fixed = {{73, 367, 73, 403},   {73, 486, 73, 539},
                                                     {110, 552, 306, 552}, {306, 535, 306, 596},
                                                     {603, 367, 603, 403}, {603, 486, 603, 539}};
    // The line joining both AC sides, expected whenever a single source feeds both.
    const std::vector<float32> tie = {73, 305, 603, 305};
    const std::vector<std::vector<float32>> feeds = {{73, 305, 73, 336}, {603, 305, 603, 336}};
    const struct
    {
        const char* what;
        // gen1_on_only switches generator 1 on without making it available; the rows show that
        // alone does not make it a source.
        bool gen1, gen2, gen1_on_only, ext, apu;
        std::vector<std::vector<float32>> ac;  // after the fixed lines, in order
    } cases[] = {
        {"both generators", true, true, false, true, true,
         {{73, 280, 73, 305}, {603, 280, 603, 305}, feeds[0], feeds[1]}},
        {"generator 1", true, false, false, true, true, {{73, 280, 73, 305}, tie, feeds[0], feeds[1]}},
        {"generator 2", false, true, true, true, true, {{603, 280, 603, 305}, tie, feeds[0], feeds[1]}},
        {"external power", false, false, true, true, true, {{467, 280, 467, 305}, tie, feeds[0], feeds[1]}},
        {"APU", false, false, false, false, true, {{325, 280, 325, 305}, tie, feeds[0], feeds[1]}},
        {"none", false, false, true, false, false, {}},
    };
    // With both generators each feeds its own side; otherwise a single generator wins over
    // external power and the APU, external power wins over the APU, and one source line plus the
    // tie is drawn; with no source there are no AC lines.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set("Generator1", c.gen1 || c.gen1_on_only ? 1 : 0);
        Set("Generator1Available", c.gen1 ? 1 : 0);
        Set("Generator2", c.gen2 ? 1 : 0);
        Set("Generator2Available", c.gen2 ? 1 : 0);
        Set("ExternalPower", c.ext ? 1 : 0);
        Set("ExternalPowerAvailable", c.ext ? 1 : 0);
        Set("APUMaster", c.apu ? 1 : 0);
        Set("APUAvailable", c.apu ? 1 : 0);
        std::vector<std::vector<float32>> expected = fixed;
        expected.insert(expected.end(), c.ac.begin(), c.ac.end());
        // Neither battery connected; the AC ESS fed from AC 2.
        expected.push_back({415, 352, 503, 352});
        // Every expected line gets the width 2 that GreenLines keeps.
        for (std::vector<float32>& l : expected)
            l.push_back(2);
        EXPECT_EQ(GreenLines(Paint()), expected);
    }
    // External power on without being available, or the APU master without the APU: no source.
    Set("ExternalPowerAvailable", 0);
    Set("ExternalPower", 1);
    Set("APUMaster", 1);
    // Only the fixed lines and the AC ESS feed remain, six plus one.
    EXPECT_EQ(GreenLines(Paint()).size(), fixed.size() + 1);
}

TEST_F(display_a320_sd_elec, BatteryLinesAndTheAcEssentialFeed)
{
    const struct
    {
        bool master1, contactor1, master2, contactor2, feed_from_ac1;
    } cases[] = {
        {true, true, true, true, true},
        {true, false, false, true, false},
        {false, true, true, true, true},
        {false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        // A bool passes through Set as 1 or 0.
        Set("Battery1Master", c.master1);
        Set("Battery1Contactor", c.contactor1);
        Set("Battery2Master", c.master2);
        Set("Battery2Contactor", c.contactor2);
        Set("ACEssentialFeed", c.feed_from_ac1);
        const std::vector<std::vector<float32>> lines = GreenLines(Paint());
        // A battery's line needs both its master and its contactor.
        EXPECT_EQ(HasLine(lines, {224, 612, 288, 612}), c.master1 && c.contactor1);
        EXPECT_EQ(HasLine(lines, {453, 612, 385, 612}), c.master2 && c.contactor2);
        // The AC ESS feed line goes to AC 1 when the flag is set and to AC 2 otherwise, never to
        // both.
        EXPECT_EQ(HasLine(lines, {260, 352, 170, 352}), c.feed_from_ac1);
        EXPECT_EQ(HasLine(lines, {415, 352, 503, 352}), !c.feed_from_ac1);
    }
}

TEST_F(display_a320_sd_elec, EmergencySourcesAndEssentialTrChangeNothing)
{
    Set("Generator1", 1);
    Set("Generator1Available", 1);
    Set("Battery1Master", 1);
    const std::vector<display_op> before = Paint();
    const char* stored[] = {"EmergencyGeneratorVoltage", "EmergencyGeneratorCurrent", "EmergencyGeneratorFrequency",
                            "StaticInverterVoltage",     "StaticInverterFrequency",   "EssentialTransformerContactor",
                            "EssentialTransformerVoltage", "EssentialTransformerCurrent"};
    // The values include a negative one and NaN, so the check covers inputs outside any range.
    for (float64 value : {1.0, 28.0, 115.0, 400.0, -50.0, std::numeric_limits<float64>::quiet_NaN()})
    {
        SCOPED_TRACE(value);
        for (const char* name : stored)
            Set(name, value);
        const std::vector<display_op> after = Paint();
        // Every recorded operation must match in name, values, text and colour.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
        {
            EXPECT_EQ(after[i].name, before[i].name) << i;
            EXPECT_EQ(after[i].values, before[i].values) << i;
            EXPECT_EQ(after[i].text, before[i].text) << i;
            // memcmp compares the colour bytes, so equal colours must have equal bit patterns.
            EXPECT_TRUE(std::memcmp(after[i].colour, before[i].colour, sizeof after[i].colour) == 0) << i;
        }
    }
}

TEST_F(display_a320_sd_elec, ValuesThatAreNotNumbersAreCautions)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    Set("Battery1Master", 1);
    Set("Battery1Voltage", nan);
    Set("Battery1Current", nan);
    Set("Generator1", 1);
    Set("Generator1Available", 1);
    Set("Generator1LoadFraction", nan);
    Set("Generator1Voltage", nan);
    // 1e30 as a frequency and as an IDG temperature is treated like NaN: both turn their labels
    // amber.
    Set("Generator1Frequency", 1e30);
    Set("IDG1OutletTemperature", nan);
    Set("IDG2OutletTemperature", 1e30);
    const std::vector<display_op> ops = Paint();
    Expect(ops, "BAT", 182, 625, 2, a320_amber);
    Expect(ops, "GEN", 80, 250, 2, a320_amber);
    Expect(ops, "IDG ", 33, 130, 0, a320_amber);
    Expect(ops, " IDG ", 658, 130, 2, a320_amber);
    // Only the right-aligned frequency value at this point is checked for amber.
    for (const display_op& op : TextsAt(ops, 80, 250 - 3 * kLine))
    {
        if (op.alignment == 2)
        {
            EXPECT_TRUE(SameColour(op, a320_amber));
        }
    }
}

// Fixture that supplies the painter used below.
class display_a320_sd_elec_painter : public painter_fixture
{
};

TEST_F(display_a320_sd_elec_painter, AfterTheFirstFrameThePageAllocatesNothing)
{
    display_a320 display;
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Battery1Master", 1},        {"Battery1Voltage", 28},       {"Battery1Current", -2},
                  {"Generator1", 1},            {"Generator1Available", 1},   {"Generator1LoadFraction", 0.3},
                  {"Generator1Voltage", 115},   {"Generator1Frequency", 400}, {"APUMaster", 1},
                  {"APUGenerator", 1},          {"APUAvailable", 1},          {"ExternalPowerAvailable", 1},
                  {"ExternalPower", 1},         {"GalleyShed", 1},            {"ACEssentialBusShed", 1},
                  {"IDG1OutletTemperature", 430}, {"IDG1InletTemperature", 400}, {"IDG2OilPressureLow", 1},
                  {"IDG2OutletTemperature", 1e30}, {"Generator2Voltage", -1e30}};
    // The inputs reach many branches of the page, including out-of-range values, sheds and a
    // caution, so the allocation check runs through them.
    a320_display_test::AddConstantInputs(display, inputs);
    display.RenderFunctionNumber = kElecScreen;
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_sd_elec_test
