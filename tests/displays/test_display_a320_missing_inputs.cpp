// A320 readouts whose input has no value (NaN, +inf, -inf): the readout is left out, or shows the
// dashes its screen writes for an absent value, never 0, a saturated integer, "nan" or "inf"; and
// no text with a digit appears that the frame with an ordinary value does not draw at that place.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_missing_inputs_test
{
using a320_display_test::named_value;

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();
constexpr float64 kMissing[] = {kNaN, kInfinity, -kInfinity};

// Screens.
constexpr int32 kPfd = 0, kStandby = 1, kEwd = 2, kCruise = 3, kNd = 4, kElec = 5, kWheel = 7, kFuel = 9,
                kApu = 12, kPress = 15;

std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (const char16_t c : text)
        narrow.push_back(c < 128 ? char(c) : '?');
    return narrow;
}

bool HasDigit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

// A drawn text with its place.
using placed = std::tuple<std::string, int32, int32>;

std::vector<placed> Texts(int32 screen, const std::vector<named_value>& inputs)
{
    display_a320 display;
    display.RenderFunctionNumber = screen;
    a320_display_test::AddConstantInputs(display, inputs);
    // The second frame: inputs read on a change have been read.
    display_recorder first;
    display.PaintScreen(first);
    display_recorder recorder;
    display.PaintScreen(recorder);
    std::vector<placed> texts;
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" || op.name == "TextStyled")
            texts.emplace_back(Narrow(op.text), int32(std::lround(op.values[0])), int32(std::lround(op.values[1])));
    return texts;
}

bool Draws(const std::vector<placed>& texts, const std::string& text)
{
    for (const placed& t : texts)
        if (std::get<0>(t) == text)
            return true;
    return false;
}

struct readout_case
{
    const char* what;
    int32 screen;
    const char* input;
    float64 ordinary;
    const char* shown;    // what the ordinary value shows
    const char* absent;   // what a missing value shows instead; null: nothing
    std::vector<named_value> others;
};

// Each missing value against the ordinary frame: the readout's text goes (or becomes the dashes),
// and every text with a digit stands, the same, in the ordinary frame.
void ExpectLeftOut(const readout_case& c)
{
    std::vector<named_value> inputs = c.others;
    inputs.push_back({c.input, c.ordinary});
    const std::vector<placed> ordinary = Texts(c.screen, inputs);
    ASSERT_TRUE(Draws(ordinary, c.shown)) << "the ordinary frame lacks \"" << c.shown << "\"";
    const std::set<placed> ordinary_set(ordinary.begin(), ordinary.end());
    for (const float64 missing : kMissing)
    {
        SCOPED_TRACE(missing);
        inputs.back().value = missing;
        const std::vector<placed> texts = Texts(c.screen, inputs);
        EXPECT_FALSE(Draws(texts, c.shown));
        if (c.absent)
        {
            EXPECT_TRUE(Draws(texts, c.absent)) << "no \"" << c.absent << "\"";
        }
        for (const placed& t : texts)
        {
            const std::string& text = std::get<0>(t);
            for (const char* bad : {"2147483647", "2147483648", "nan", "inf"})
                EXPECT_EQ(text.find(bad), std::string::npos) << text;
            if (HasDigit(text))
            {
                EXPECT_EQ(ordinary_set.count(t), 1u)
                    << "\"" << text << "\" at (" << std::get<1>(t) << ", " << std::get<2>(t) << ")";
            }
        }
    }
}

// The altitude tape and its rolling readout: the ordinary frame writes the tape's labels and the
// drum's digits right of the attitude; a missing altitude writes no digit there.
TEST(display_a320_missing_inputs, PfdAltitudeWithoutValueDrawsNoDrumDigits)
{
    auto digits_on_the_scale = [](float64 altitude) {
        int count = 0;
        for (const placed& t : Texts(kPfd, {{"Altitude", altitude}, {"SelectedAltitudeConstrained", 3048}}))
            if (HasDigit(std::get<0>(t)) && std::get<1>(t) >= 500 && std::get<1>(t) <= 620 &&
                std::get<2>(t) >= 140 && std::get<2>(t) <= 520)
                ++count;
        return count;
    };
    EXPECT_GT(digits_on_the_scale(2438.4), 5);
    for (const float64 missing : kMissing)
        EXPECT_EQ(digits_on_the_scale(missing), 0) << missing;
}

// TAT with an infinite value shows the dashes of a temperature that has not arrived, no digit.
TEST(display_a320_missing_inputs, SdTotalAirTemperatureInfiniteDrawsNoDigits)
{
    for (const float64 missing : kMissing)
    {
        int count = 0;
        for (const placed& t : Texts(kCruise, {{"TotalAirTemperature", missing}, {"StaticAirTemperature", 250.15}}))
            if (std::get<1>(t) == 123 && std::get<2>(t) == 60)
            {
                EXPECT_EQ(std::get<0>(t), "--") << missing;
                ++count;
            }
        EXPECT_EQ(count, 1) << missing;
    }
}

TEST(display_a320_missing_inputs, ReadoutsWithoutValueAreLeftOut)
{
    // The FADEC flags are taken when the flasher rises, as it does in the first frame.
    const std::vector<named_value> engines = {
        {"Flasher", 1}, {"LeftEngineFADECPowered", 1}, {"RightEngineFADECPowered", 1}};
    const readout_case cases[] = {
        // Primary flight display.
        {"altitude tape label", kPfd, "Altitude", 2438.4, "080", nullptr, {}},
        {"metric altitude", kPfd, "Altitude", 2438.4, "2440", nullptr, {{"MetricSwitch", 1}}},
        {"radio altitude", kPfd, "RadarAltitude", 152.4, "500", nullptr, {}},
        {"target altitude", kPfd, "SelectedAltitudeConstrained", 3048, "100", nullptr, {{"Altitude", 2438.4}}},
        {"speed tape label", kPfd, "IndicatedAirspeed", 128.6, "260", nullptr, {}},
        {"vertical speed", kPfd, "VerticalSpeed", 7.62, "15", nullptr, {}},
        {"landing system distance", kPfd, "ILS1DMEDistance", 18520, "10.0", nullptr,
         {{"LSSwitch", 1}, {"ILS1DMESignalStrength", 1}}},
        {"approach capability", kPfd, "AutopilotApproachCapability", 3, "CAT3", nullptr, {}},
        {"decision height", kPfd, "DecisionHeight", 60.96, "200", nullptr, {{"DecisionHeightEntered", 1}}},
        // Standby instrument.
        {"standby Mach", kStandby, "MachNumber", 0.78, ".78", nullptr, {}},
        {"standby metres", kStandby, "Altitude", 2438.4, "2440", nullptr, {}},
        {"standby pressure", kStandby, "PressureSetting", 101300, "1013", nullptr, {}},
        // Engine and warning display.
        {"fuel on board", kEwd, "FuelOnBoard", 5000, "5000", nullptr, engines},
        {"fuel flow", kEwd, "LeftEngineFuelFlow", 0.5, "1800", nullptr, engines},
        {"N2", kEwd, "LeftEngineN2", 0.9, "90.0", nullptr, engines},
        {"flap lever", kEwd, "FlapConfiguration", 3, "2", nullptr, {{"FlapPosition", 0.3}, {"SlatPosition", 0.3}}},
        // System display: lower area and cruise page.
        {"TAT", kCruise, "TotalAirTemperature", 288.15, "+15", "--", {}},
        {"SAT", kCruise, "StaticAirTemperature", 250.15, "-23", "--", {}},
        {"gross weight", kCruise, "GrossWeight", 61000, "61000", "--", {}},
        {"clock hours", kCruise, "WatchHours", 13, "13", nullptr, {{"WatchMinutes", 45}}},
        {"clock minutes", kCruise, "WatchMinutes", 45, "45", nullptr, {{"WatchHours", 13}}},
        {"zone temperature", kCruise, "CockpitZoneTemperature", 296.15, "23", nullptr, {}},
        {"cabin altitude", kCruise, "CabinAltitude", 1981.2, "6500", nullptr, {}},
        {"cabin vertical speed", kCruise, "CabinVerticalSpeed", -2.54, "-500", nullptr, {}},
        {"fuel used", kCruise, "LeftEngineFuelUsed", 1234, "1234", nullptr, {}},
        // System display pages.
        {"IDG temperature", kElec, "IDG1OutletTemperature", 350, "76", nullptr, {{"IDG1InletTemperature", 340}}},
        {"IDG rise", kElec, "IDG1InletTemperature", 340, "10 RISE", " RISE", {{"IDG1OutletTemperature", 350}}},
        {"brake temperature", kWheel, "MainWheelTemperature1", 473.15, "200", nullptr, {}},
        {"tank quantity", kFuel, "FuelQuantityLeftInnerTank", 2000, "2000", nullptr, {}},
        {"APU bleed pressure", kApu, "APUBleedPressure", 241316, "35", nullptr, {}},
        {"cabin altitude dial", kPress, "CabinAltitude", 1981.2, "6500", nullptr, {}},
        // Navigation display.
        {"true airspeed", kNd, "TrueAirspeed", 231.5, "450", "---", {}},
        {"wind speed", kNd, "WindSpeed", 25.72, "49", "--", {{"WindHeading", 1}}},
        {"chronometer", kNd, "StopwatchTime", 125, "02", nullptr, {}},
    };
    for (const readout_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectLeftOut(c);
    }
}
}  // namespace a320_missing_inputs_test
