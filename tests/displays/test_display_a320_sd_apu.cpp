// The APU page as a screen on the recording painter: its reader and thresholds, the generator
// box, the limits its drawer shows, and no allocation after the first frame of the air pages.
#include "a320_display_test.h"
#include "a320_sd_page_test.h"
#include "painter_fixture.h"

namespace a320_sd_apu_test
{
using namespace a320_sd_page_test;
// Page number handed to Paint. The allocation test below also walks 11 and 13, which the pixel
// test uses for the bleed and conditioning pages.
constexpr int32 kApu = 12;

// Gtest builds a new fixture for each test, so inputs set with Set in one test do not carry into
// another. Each Paint reads the current inputs into display.state before drawing.
class display_a320_sd_apu : public sd_page
{
protected:
    // The generator running and available, its values in range.
    void GeneratorOn()
    {
        // Master, generator and available at 1 draw the generator box and the AVAIL label. 115 V,
        // 400 Hz and 0.4 load sit inside the green bands that the tests below probe, so each case
        // can move one value at a time.
        Set("APUMaster", 1);
        Set("APUGenerator", 1);
        Set("APUAvailable", 1);
        Set("APUGeneratorVoltage", 115);
        Set("APUGeneratorFrequency", 400);
        Set("APUGeneratorLoadFraction", 0.4);
    }
};

TEST_F(display_a320_sd_apu, ReaderFillsItsMembers)
{
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"APUN1", &display_a320_state::APUN1},
        {"APUEGT", &display_a320_state::APUEGT},
        {"APUGeneratorVoltage", &display_a320_state::APUGeneratorVoltage},
        {"APUGeneratorFrequency", &display_a320_state::APUGeneratorFrequency},
        {"APUGeneratorLoadFraction", &display_a320_state::APUGeneratorLoadFraction},
        {"APUBleedValveTarget", &display_a320_state::APUBleedValveTarget},
        {"APUBleedValvePosition", &display_a320_state::APUBleedValvePosition},
        {"APUBleedPressure", &display_a320_state::APUBleedPressure},
    };
    // Each input gets its own value, 0.75, 1.5 and so on up to 6, all exact in float32, so the
    // exact comparison after Paint catches a missing or swapped member.
    float64 value = 0;
    for (const auto& n : numbers)
        Set(n.name, value += 0.75);
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"APUAvailable", &display_a320_state::APUAvailable},
        {"APUStarting", &display_a320_state::APUStarting},
        {"APUFuelPressureLow", &display_a320_state::APUFuelPressureLow},
        {"APUOilLevelLow", &display_a320_state::APUOilLevelLow},
        {"APUGenerator", &display_a320_state::APUGenerator},
        {"APUGeneratorContactor", &display_a320_state::APUGeneratorContactor},
    };
    // 0.51 must read as true and 0.5 as false below, so a flag is set only strictly above one
    // half.
    for (const auto& f : flags)
        Set(f.name, 0.51);
    Paint(kApu);
    value = 0;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.75)) << n.name;
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
    for (const auto& f : flags)
        Set(f.name, 0.5);
    Paint(kApu);
    for (const auto& f : flags)
        EXPECT_FALSE(display.state.*(f.member)) << f.name;
}

TEST_F(display_a320_sd_apu, MasterAboveZeroAndFlapAboveTheLastThousandth)
{
    // From the cases, the box needs a master strictly above 0: 0 and -1 give none, 0.0001 gives
    // one. FLAP OPEN needs a flap above 0.999: 0.9995 shows it, 0.999 and 0.99 do not.
    const struct
    {
        float64 master, flap;
        bool box, flap_open;
    } cases[] = {{0, 0.999, false, false}, {0.0001, 0.9995, true, true}, {1, 1, true, true},
                 {-1, 0.5, false, false}, {0.2, 0.99, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.master) + " " + std::to_string(c.flap));
        Set("APUMaster", c.master);
        Set("APUFlap", c.flap);
        const std::vector<display_op> ops = Paint(kApu);
        EXPECT_EQ(display.state.APUMaster, c.box);
        // The rect at (100, 457), 100 by 108 with line width 2, is the generator box.
        EXPECT_EQ(SdFind(ops, "Rect", {100, 457, 100, 108, 2}).size(), c.box ? 1u : 0u);
        EXPECT_EQ(SdFind(ops, "Text", {415, 253}).size(), c.flap_open ? 1u : 0u);
        if (c.flap_open)
            ExpectText(TextAt(ops, 415, 253), "FLAP OPEN", 31.9f, 0, a320_amber);
        // The label stays, amber "OFF" only in the box.
        ExpectText(TextAt(ops, 150, 538.9f), "APU GEN", 26.1f, 1, c.box ? a320_amber : a320_white);
        // The voltage row at (150, 486.7) is drawn only inside the box.
        EXPECT_EQ(HasTextAt(ops, 150, 486.7f), c.box);
    }
}

TEST_F(display_a320_sd_apu, GeneratorVoltageAmberOutside110To120)
{
    GeneratorOn();
    // Colour follows the raw voltage, the text the rounded one. 109.9 prints "110" yet is amber,
    // and 120.1 prints "120" in amber, while 110 and 120 themselves are green.
    const struct
    {
        float64 volts;
        const char* text;
        const a320_colour& colour;
    } cases[] = {{105, "105", a320_amber}, {109.9, "110", a320_amber}, {110, "110", a320_green},
                 {115, "115", a320_green}, {120, "120", a320_green},  {120.1, "120", a320_amber},
                 {125, "125", a320_amber}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.volts);
        Set("APUGeneratorVoltage", c.volts);
        // A readout is two texts at the same point: the number, then its unit in bright cyan.
        const std::vector<display_op> voltage = SdFind(Paint(kApu), "Text", {150, 486.7f});
        ASSERT_EQ(voltage.size(), 2u);
        ExpectText(voltage[0], c.text, 26.1f, 2, c.colour);
        ExpectText(voltage[1], " V", 26.1f, 0, a320_bright_cyan);
    }
}

TEST_F(display_a320_sd_apu, GeneratorFrequencyAndLoadLimits)
{
    GeneratorOn();
    // Frequency is green from 390 to 410 inclusive and amber at 389 and 411. Load is amber above
    // 100 %, so 1.01 prints "101" in amber, and green at 1.
    const struct
    {
        float64 frequency, load;
        const char* hertz;
        const a320_colour& hertz_colour;
        const char* percent;
        const a320_colour& load_colour;
    } cases[] = {{389, 1.01, "389", a320_amber, "101", a320_amber},
                 {390, 1, "390", a320_green, "100", a320_green},
                 {410, 0.5, "410", a320_green, "50", a320_green},
                 {411, 0.5, "411", a320_amber, "50", a320_green}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hertz);
        Set("APUGeneratorFrequency", c.frequency);
        Set("APUGeneratorLoadFraction", c.load);
        const std::vector<display_op> ops = Paint(kApu);
        const std::vector<display_op> frequency = SdFind(ops, "Text", {150, 460.6f});
        ASSERT_EQ(frequency.size(), 2u);
        ExpectText(frequency[0], c.hertz, 26.1f, 2, c.hertz_colour);
        ExpectText(frequency[1], " HZ", 26.1f, 0, a320_bright_cyan);
        const std::vector<display_op> load = SdFind(ops, "Text", {150, 512.8f});
        ASSERT_EQ(load.size(), 2u);
        ExpectText(load[0], c.percent, 26.1f, 2, c.load_colour);
        ExpectText(load[1], " %", 26.1f, 0, a320_bright_cyan);
        // With GeneratorOn, the AVAIL label and the APU title are drawn in every case, whatever
        // the limits.
        ExpectText(TextAt(ops, 337, 565), "AVAIL", 37.7f, 1, a320_green);
        ExpectText(TextAt(ops, 337, 624), "APU", 37.7f, 1, a320_white);
    }
}

TEST_F(display_a320_sd_apu, StartingRaisesTheExhaustLimit)
{
    // EGT arrives in kelvin and prints rounded degrees C: 920 K is 646.85, shown as "647". Not
    // starting, 647 is amber and 687 red. Starting raises the bands, so 647 is green, 1067 amber
    // and 1091 red. At 573.15 K while starting, the readout is "XX" in amber.
    const struct
    {
        float64 kelvin, starting;
        const char* text;
        const a320_colour& colour;
    } cases[] = {{920, 0, "647", a320_amber}, {920, 1, "647", a320_green}, {960, 0, "687", a320_red},
                 {1340, 1, "1067", a320_amber}, {1364, 1, "1091", a320_red}, {573.15, 1, "XX", a320_amber}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kelvin) + " " + std::to_string(c.starting));
        Set("APUEGT", c.kelvin);
        Set("APUStarting", c.starting);
        const std::vector<display_op> ops = Paint(kApu);
        ExpectText(TextAt(ops, 240, 133), c.text, 31.9f, 2, c.colour);
    }
}

TEST_F(display_a320_sd_apu, TheStartState)
{
    // N 0.6 prints "60" and 900 K prints "627", both green while starting. APUAvailable is never
    // set, so no AVAIL is drawn at (337, 565).
    Set("APUMaster", 1);
    Set("APUStarting", 1);
    Set("APUN1", 0.6);
    Set("APUEGT", 900);
    const std::vector<display_op> ops = Paint(kApu);
    ExpectText(TextAt(ops, 240, 290), "60", 31.9f, 2, a320_green);
    ExpectText(TextAt(ops, 240, 133), "627", 31.9f, 2, a320_green);
    EXPECT_FALSE(HasTextAt(ops, 337, 565));
    ExpectBalancedPushes(ops);
}

class display_a320_sd_air_painter : public painter_fixture
{
};

TEST_F(display_a320_sd_air_painter, AfterTheFirstFrameTheAirPagesAllocateNothing)
{
    // The inputs mix in-range values with 1e30 and -1e30 readings, an engine bleed valve open
    // against a closed command, ground air, anti-ice and cross-bleed. The later frames therefore
    // go through those drawing paths too.
    display_a320 display;
    const a320_display_test::named_value inputs[] = {
        {"APUMaster", 1}, {"APUGenerator", 1}, {"APUAvailable", 1}, {"APUGeneratorContactor", 1},
        {"APUGeneratorLoadFraction", 0.3}, {"APUGeneratorVoltage", 115}, {"APUGeneratorFrequency", 400},
        {"APUN1", 1}, {"APUEGT", 700}, {"APUFlap", 1}, {"APUBleedValvePosition", 1}, {"APUBleedValveTarget", 1},
        {"APUBleedPressure", 241317}, {"Engine1BleedValvePosition", 1}, {"Engine1BleedValveTarget", 0},
        {"Precooler1InletPressure", 303000}, {"Precooler1OutletTemperature", 473.15},
        {"Precooler2InletPressure", 1e30}, {"Precooler2OutletTemperature", -1e30}, {"Pack1Flow", 0.8},
        {"Pack1OutletTemperature", 283.15}, {"Pack2CompressorOutletTemperature", 523.15},
        {"CrossBleedValveTarget", 1}, {"GroundHighPressureAirConnected", 1}, {"WingAntiIce", 1},
        {"WingAntiIceValvePosition", 1}, {"RamAirValvePosition", 0.5}, {"CockpitZoneTemperature", 295.15},
        {"ForwardZoneDuctTemperature", 1e30}, {"HotAirValvePosition", 1}, {"AftZoneTrimValvePosition", 0.5},
        {"TotalAirTemperature", 250}, {"GrossWeight", 60000},
    };
    a320_display_test::AddConstantInputs(display, inputs);
    for (int32 number : {11, 12, 13})
    {
        SCOPED_TRACE(number);
        // RenderFunctionNumber picks the page. The same display and inputs serve all three pages,
        // one after another.
        display.RenderFunctionNumber = number;
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace a320_sd_apu_test
