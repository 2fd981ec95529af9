// The airliner's panel: five A320 displays whose inputs read the sample's own elements through
// published outputs and graphics inputs, painted after each step's output pass on the recorder.
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "paint/zvgraphics_animation.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace airliner_panel_test
{
constexpr float64 kKnotsPerMetrePerSecond = 1.9438444924406046;
constexpr float64 kFeetPerMetre = 3.280839895013123;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::unique_ptr<simtest::simulation> Load(simtest::options settings)
{
    settings.seed = 1;
    return simtest::simulation::sample("airliner", settings);
}

// On the runway at rest after the given time.
std::unique_ptr<simtest::simulation> AtRest(float64 seconds)
{
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 1.0;
    std::unique_ptr<simtest::simulation> sim = Load(settings);
    if (sim->loaded())
        sim->run(seconds);
    return sim;
}

display_a320* Display(const simtest::simulation& sim, const char* name)
{
    for (graphics* object : sim.model().GraphicObjects)
        if (object && zvtest::Narrow(object->Name) == name)
            return dynamic_cast<display_a320*>(object);
    return nullptr;
}

std::vector<display_op> Paint(display_a320& display)
{
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

// The text the annunciator's table shows for a mode name: its row's text, or the name itself.
std::string TableText(std::span<const a320_pfd_fma::mode_text> rows, const std::string& name)
{
    for (const a320_pfd_fma::mode_text& row : rows)
        if (std::string(row.name.text, row.name.length) == name)
            return std::string(row.shown.text, row.shown.length);
    return name;
}

std::vector<display_op> Texts(const std::vector<display_op>& ops, float32 size)
{
    std::vector<display_op> texts;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.values.size() >= 3 && op.values[2] == size)
            texts.push_back(op);
    return texts;
}

bool HasText(const std::vector<display_op>& ops, const std::string& text, float32 x, float32 y)
{
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && Narrow(op.text) == text &&
            std::fabs(op.values[0] - x) < 1e-3f && std::fabs(op.values[1] - y) < 1e-3f)
            return true;
    return false;
}

struct panel_display
{
    const char* name;
    int32 screen;
    const char* texture;
    int32 size;
};

constexpr panel_display kDisplays[] = {
    {"pfd_display", 0, "pfd", 512},  {"standby_display", 1, "standby", 256}, {"ewd_display", 2, "ewd", 512},
    {"sd_display", 3, "sd", 512},    {"nd_display", 4, "nd", 512},
};

// The inputs each display takes from the aircraft; those without a source are left out of the
// description (its comments name them), except the system display's readings that the aircraft
// has nothing to measure for: they read no value.
const std::map<std::string, std::set<std::string>>& ExpectedInputs()
{
    static const std::map<std::string, std::set<std::string>> inputs = {
        {"pfd_display",
         {"PitchAngle", "BankAngle", "FlightPathAngle", "DriftAngle", "Heading", "Track", "IndicatedAirspeed",
          "MachNumber", "VerticalSpeed", "Altitude", "RadarAltitude", "PressureSetting", "PressureSettingUnit",
          "StandardPressureSelected", "PressureSettingTransitionWarning", "FlightPhase", "Vmax", "SelectedAirspeed",
          "ManagedAirspeed", "ManagedAirspeedUpper", "ManagedAirspeedLower", "AutopilotSpeedManaged",
          "PreselectedAirspeed", "RouteDecelerationIn", "AutopilotActiveAutoThrustMode", "AutopilotActiveVerticalMode",
          "AutopilotArmedVerticalMode", "AutopilotArmedApproachMode", "AutopilotActiveLateralMode",
          "AutopilotArmedLateralMode", "AutopilotApproachCapability", "AutopilotActive0", "AutopilotActive1",
          "FlightDirectorActive0", "FlightDirectorActive1", "FlightDirectorActive", "FlightDirectorBank",
          "FlightDirectorPitch", "FlightDirectorYaw", "AutopilotApproach", "AutopilotLocalizer",
          "SelectedVerticalSpeed", "SelectedFlightPathAngle", "SelectedVerticalSpeedExcessive", "SelectedHeading",
          "SelectedHeadingActive", "SelectedAltitude", "SelectedAltitudeConstrained", "AltitudeAlert",
          "RouteTargetAltitude", "RouteHasVerticalProfile", "RouteNearestFieldElevation", "RouteApproachType",
          "MoreDragMessage", "RouteTopOfDescentWarning", "LeverWarning", "ThrustLockedWarning", "ILS1Identifier",
          "ILS2Identifier", "ILS1Course", "ILS2Course", "ILS1LocalizerSignalStrength", "ILS2LocalizerSignalStrength",
          "ILS1GlideSlopeSignalStrength", "ILS2GlideSlopeSignalStrength", "ILS1LocalizerDeviation",
          "ILS2LocalizerDeviation", "ILS1GlideSlopeDeviation", "ILS2GlideSlopeDeviation", "Flasher",
          "MaxPitch", "MinPitch", "MaxBank", "PitchAngleProtectionAvailable", "BankAngleProtectionAvailable",
          "HighSpeedProtectionAvailable", "HighAngleOfAttackProtectionAvailable", "UseManPitchTrimRedFlag",
          "UseManPitchTrimAmberFlag", "FlapConfiguration"}},
        {"standby_display",
         {"Altitude", "IndicatedAirspeed", "PitchAngle", "BankAngle", "MachNumber", "PressureSetting",
          "StandardPressureSelected"}},
        {"ewd_display",
         {"LeftEngineN1", "RightEngineN1", "LeftEngineN2", "RightEngineN2", "LeftEngineEGT", "RightEngineEGT",
          "LeftEngineFuelFlow", "RightEngineFuelFlow", "FuelOnBoard", "AutopilotActiveAutoThrustMode",
          "LeftEngineFADECPowered", "RightEngineFADECPowered", "LeverWarning", "ThrustLockedWarning", "Flasher",
          "ParkingBrake", "FlapPosition", "SlatPosition", "FlapTarget", "SlatTarget", "SlatAlphaLock",
          "FlapConfiguration"}},
        {"sd_display",
         {"TotalAirTemperature", "StaticAirTemperature", "AccelerationZ", "GrossWeight", "Flasher", "WatchHours",
          "WatchMinutes", "CockpitZoneTemperature", "ForwardZoneTemperature", "AftZoneTemperature", "LeftEngineN1Vib",
          "LeftEngineN2Vib", "LeftEngineOilQTY", "LeftEngineFuelUsed", "RightEngineN1Vib", "RightEngineN2Vib",
          "RightEngineOilQTY", "RightEngineFuelUsed", "LandingElevation", "DeltaPressure", "CabinAltitude",
          "CabinVerticalSpeed"}},
        {"nd_display",
         {"Heading", "Track", "Declination", "GroundSpeed", "TrueAirspeed", "WindSpeed", "WindHeading",
          "SelectedHeading", "SelectedHeadingActive", "SelectedAltitude", "SelectedAltitudeConstrained",
          "AutopilotActiveLateralMode", "AutopilotArmedLateralMode", "AutopilotSpeedManaged",
          "NextWaypointIdentifier", "NextWaypointTrack", "NextWaypointDistance", "RouteLateralDeviation",
          "RouteTopOfClimbIn", "RouteTopOfDescentIn", "RouteStartOfClimbIn", "RouteEndOfDescentIn",
          "RouteInterceptPathIn", "RouteDecelerationIn", "RouteFL100In", "RouteEqualTimePointIn",
          "RouteTransitionAltitude", "RouteTransitionLevel", "Mode", "Range", "Flasher",
          "RouteApproachIdentifier"}},
    };
    return inputs;
}

std::string InputName(const graphics_animation_display_input& input, const std::set<std::string>& names)
{
    for (const std::string& name : names)
        if (zvstring_literal(name.c_str(), uint32(name.size())).hash == input.Name.hash)
            return name;
    return "?";
}
}  // namespace airliner_panel_test

using namespace airliner_panel_test;

TEST(AirlinerPanel, EveryDisplayInputHasAConnectedSource)
{
    simtest::options settings;
    settings.runway = true;
    const std::unique_ptr<simtest::simulation> sim = Load(settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    EXPECT_EQ(sim->log().find("WARNING"), std::string::npos) << sim->log();

    std::map<std::string, std::string> rendered_by;
    for (graphics* object : sim->model().GraphicObjects)
        if (auto* animation = dynamic_cast<zvgraphics_animation*>(object))
            if (animation->RenderList.count == 1)
                rendered_by[zvtest::Narrow(animation->TextureName)] = zvtest::Narrow(object->Name);
    for (const panel_display& expected : kDisplays)
    {
        SCOPED_TRACE(expected.name);
        display_a320* display = Display(*sim, expected.name);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->RenderFunctionNumber, expected.screen);
        EXPECT_EQ(rendered_by.count(expected.texture), 1u);
        const std::set<std::string>& names = ExpectedInputs().at(expected.name);
        std::set<std::string> seen;
        for (const graphics_animation_display_input& input : display->Inputs)
        {
            const std::string name = InputName(input, names);
            EXPECT_TRUE(seen.insert(name).second) << name << " twice or unknown";
            // A text input reads its text; every other one its number.
            EXPECT_TRUE(!input.Input.IsUnconnected() || !input.InputText.IsUnconnected()) << name;
        }
        EXPECT_EQ(seen, names);
    }
}

// At rest on the runway: the speed tape stands at its 30 kt floor, and each engine's N2 shows its
// output in percent with one decimal, its FADEC powered from its bus.
TEST(AirlinerPanel, AtRestTheTapeStandsAtThirtyKnotsAndN2FollowsTheEngines)
{
    const std::unique_ptr<simtest::simulation> sim = AtRest(2.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_a320* pfd = Display(*sim, "pfd_display");
    display_a320* ewd = Display(*sim, "ewd_display");
    ASSERT_NE(pfd, nullptr);
    ASSERT_NE(ewd, nullptr);

    // The 30 kt mark on the centre line, 60 right of the tape's left edge at x 15.
    bool mark_30 = false;
    for (const display_op& op : Paint(*pfd))
        mark_30 = mark_30 || (op.name == "Line" && op.values[0] == 75 && std::fabs(op.values[1] - 330.26f) < 1e-3f);
    EXPECT_TRUE(mark_30);

    const std::vector<display_op> ewd_ops = Paint(*ewd);
    for (const auto& [engine, x] : {std::pair{"engine1", 213.0f}, std::pair{"engine2", 483.0f}})
    {
        const float64 n2 = sim->value(std::string(engine) + ".N2");
        ASSERT_TRUE(std::isfinite(n2)) << engine;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", float64(float32(float32(n2) * 100)));
        EXPECT_TRUE(HasText(ewd_ops, expected, x, 390)) << engine << " N2 " << expected;
    }
}

// At rest on the runway the system display's load factor is the inertial reference's one g, inside
// the band where the lower area shows no G LOAD. The cabin zones, engine vibration and oil, fuel used
// per engine and cabin pressure have nothing that measures them: they read no value, never a
// temperature of -273 degrees.
TEST(AirlinerPanel, AtRestTheSystemDisplayReadsOneGAndNoGLoad)
{
    const std::unique_ptr<simtest::simulation> sim = AtRest(2.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_a320* sd = Display(*sim, "sd_display");
    ASSERT_NE(sd, nullptr);

    const std::vector<display_op> ops = Paint(*sd);
    char load[16];
    std::snprintf(load, sizeof load, "%+.1f", float64(sd->state.AccelerationZ) * 0.101936795);
    EXPECT_STREQ(load, "+1.0");
    for (const display_op& op : ops)
    {
        EXPECT_EQ(Narrow(op.text).find("G LOAD"), std::string::npos) << Narrow(op.text);
        EXPECT_NE(Narrow(op.text), "-273");
    }
    const display_a320_state& state = sd->state;
    for (const float32 value :
         {state.CockpitZoneTemperature, state.ForwardZoneTemperature, state.AftZoneTemperature, state.LeftEngineN1Vib,
          state.LeftEngineN2Vib, state.LeftEngineOilQTY, state.LeftEngineFuelUsed, state.RightEngineN1Vib,
          state.RightEngineN2Vib, state.RightEngineOilQTY, state.RightEngineFuelUsed, state.LandingElevation,
          state.DeltaPressure, state.CabinAltitude, state.CabinVerticalSpeed})
        EXPECT_TRUE(std::isnan(value)) << value;
}

// The system display's clock shows the clock element's time of day in whole hours and minutes, and
// moves with it: half a minute before eleven, then just past it.
TEST(AirlinerPanel, TheSystemDisplaysClockShowsTheTimeOfDay)
{
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 1.0;
    settings.utc_time = 11 * 3600 - 30;
    settings.utc_clock = true;
    const std::unique_ptr<simtest::simulation> sim = Load(settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_a320* sd = Display(*sim, "sd_display");
    ASSERT_NE(sd, nullptr);
    for (const auto& [seconds, hours, minutes] : {std::tuple{1.0, "10", "59"}, std::tuple{30.0, "11", "00"}})
    {
        sim->run(seconds);
        const float64 time = sim->value("clock.OutputUniversalTime");
        SCOPED_TRACE(time);
        ASSERT_EQ(time, sim->world().GetUtcTime());
        const std::vector<display_op> ops = Paint(*sd);
        EXPECT_TRUE(HasText(ops, hours, 319, 37)) << hours;
        EXPECT_TRUE(HasText(ops, minutes, 350, 37)) << minutes;
    }
}

// The primary flight display's pitch limits are the fly-by-wire's: in normal law, green double bars
// either side at the upper limit (its half width stepping with the limit) and at the lower one.
TEST(AirlinerPanel, ThePitchLimitMarksStandAtTheFlyByWiresLimits)
{
    const std::unique_ptr<simtest::simulation> sim = AtRest(1.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_a320* pfd = Display(*sim, "pfd_display");
    ASSERT_NE(pfd, nullptr);
    ASSERT_EQ(sim->value("fly_by_wire.OutputPitchProtectionAvailable"), 1.0);
    const std::vector<display_op> ops = Paint(*pfd);

    const float32 upper = float32(sim->value("fly_by_wire.OutputMaximumPitch"));
    const float32 lower = float32(sim->value("fly_by_wire.OutputMinimumPitch"));
    ASSERT_GT(upper, 0.0f);
    ASSERT_LT(lower, 0.0f);
    const float32 upper_half_width = upper < 0.3839724f ? 37.72197f : upper < 0.4537856f ? 18.860985f : 50.283386f;

    // The bars: level lines of width 2 and 14 long, by their height on the canvas (the level
    // attitude at rest turns nothing).
    std::map<int, std::vector<float32>> bars;  // hundredths of a unit up, each bar's inner end
    for (const display_op& op : ops)
        if (op.name == "LineStyled" && op.values.size() >= 5 && op.values[4] == 2 &&
            std::fabs(op.values[1] - op.values[3]) < 1e-3f &&
            std::fabs(std::fabs(op.values[2] - op.values[0]) - 14) < 1e-3f)
            bars[int(std::lround(op.values[1] * 100))].push_back(op.values[0]);
    ASSERT_EQ(bars.size(), 4u);
    // From the bottom: the lower limit's two heights, then the upper limit's.
    std::vector<float32> heights;
    for (const auto& [height, ends] : bars)
    {
        const float32 half_width = heights.size() < 2 ? 18.860985f : upper_half_width;
        heights.push_back(float32(height) / 100);
        ASSERT_EQ(ends.size(), 2u) << height;
        EXPECT_NEAR(std::fabs(ends[0] - ends[1]), 2 * (half_width + 1), 0.01) << height;
    }
    EXPECT_NEAR(heights[1] - heights[0], 6, 0.02);
    EXPECT_NEAR(heights[3] - heights[2], 6, 0.02);
    EXPECT_NEAR((heights[2] + heights[3]) / 2 - (heights[0] + heights[1]) / 2,
                display_a320::PitchToOffset(upper * 57.3f) - display_a320::PitchToOffset(lower * 57.3f), 0.02);
}

// The engine and warning display's flaps and slats follow the flap selector and the drives: the
// lever into its second detent at 60 m/s gives configuration "1" (slats only), light blue while the
// slats run out and green once they stand at the target.
TEST(AirlinerPanel, TheFlapConfigurationTurnsGreenWhenTheSlatsReachTheirTarget)
{
    const std::unique_ptr<simtest::simulation> sim = AtRest(0.5);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_a320* ewd = Display(*sim, "ewd_display");
    ASSERT_NE(ewd, nullptr);
    // The configuration name stands centred 53 below the wing root at (467, 293).
    const auto configuration = [&]() -> std::optional<display_op> {
        for (const display_op& op : Paint(*ewd))
            if ((op.name == "Text" || op.name == "TextStyled") && op.values[0] == 467 && op.values[1] == 240)
                return op;
        return std::nullopt;
    };
    EXPECT_FALSE(configuration().has_value()) << "retracted";

    sim->set("airspeed.Value", 60);
    sim->send("FlapLever", 0.25, control_message_record::kStep);
    sim->run(0.1);
    ASSERT_EQ(sim->value("flap_selector.Output"), 1.0);
    const std::optional<display_op> moving = configuration();
    ASSERT_TRUE(moving.has_value());
    EXPECT_EQ(Narrow(moving->text), "1");
    EXPECT_EQ(std::vector<float32>(moving->colour, moving->colour + 4), (std::vector<float32>{0.1f, 0.9f, 1, 1}));

    sim->run(2.0);
    const std::optional<display_op> settled = configuration();
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(Narrow(settled->text), "1");
    EXPECT_EQ(std::vector<float32>(settled->colour, settled->colour + 4), (std::vector<float32>{0.2f, 0.8f, 0, 1}));
}

// In cruise with the autopilot holding heading and altitude: the altitude readout, the speed
// readout, the navigation display's compass and the system display's total air temperature show
// the aircraft's own values.
TEST(AirlinerPanel, InCruiseTheScreensShowTheAircraftsValues)
{
    simtest::options settings;
    settings.altitude = 3048;
    settings.speed = 128.6;
    const std::unique_ptr<simtest::simulation> sim = Load(settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    simtest::engage_airliner_autopilot(*sim, [&](float64 seconds) { sim->run(seconds); }, 0.5, 8.0);
    sim->run(30.0);

    display_a320* pfd = Display(*sim, "pfd_display");
    display_a320* nd = Display(*sim, "nd_display");
    display_a320* sd = Display(*sim, "sd_display");
    ASSERT_NE(pfd, nullptr);
    ASSERT_NE(nd, nullptr);
    ASSERT_NE(sd, nullptr);
    const std::vector<display_op> pfd_ops = Paint(*pfd);

    // Altitude: the drum's middle row is the 20-ft step below the altitude's last two digits, and
    // the hundreds column's middle row its hundreds digit.
    const float64 feet = sim->value("air_data.OutputAltitude") * kFeetPerMetre;
    ASSERT_TRUE(std::isfinite(feet));
    const int64 whole = int64(std::round(feet));
    char drum[8];
    std::snprintf(drum, sizeof drum, "%02d", int((whole % 100) / 20 * 20));
    char hundreds[4];
    std::snprintf(hundreds, sizeof hundreds, "%d", int(int64(feet / 100) % 10));
    bool drum_found = false, hundreds_found = false;
    for (const display_op& op : Texts(pfd_ops, 23.2f))
        drum_found = drum_found || Narrow(op.text) == drum;
    for (const display_op& op : Texts(pfd_ops, 37.7f))
        hundreds_found = hundreds_found || Narrow(op.text) == hundreds;
    EXPECT_TRUE(drum_found) << drum << " for " << feet << " ft";
    EXPECT_TRUE(hundreds_found) << hundreds << " for " << feet << " ft";

    // Speed: the tape centres on the air data's calibrated speed (its labels stand every 20 kt
    // about it), within 1 kt of the cockpit's airspeed indicator.
    const float64 knots = sim->value("airspeed_indicator.IndicatedAirspeed") * kKnotsPerMetrePerSecond;
    const float64 computed = sim->value("air_data.OutputCalibratedAirspeed") * kKnotsPerMetrePerSecond;
    EXPECT_NEAR(computed, knots, 1.0);
    int labels = 0;
    for (const display_op& op : Texts(pfd_ops, 31.9f))
        if (op.values[0] == 63 && op.values[1] > 152.76f && op.values[1] < 507.76f)
        {
            const float64 label = std::atof(Narrow(op.text).c_str());
            const float64 y = 330.26 + (label - computed) * 4.181111;
            EXPECT_NEAR(op.values[1], y, 0.05) << Narrow(op.text);
            ++labels;
        }
    EXPECT_GE(labels, 3);

    // The annunciator's vertical and lateral columns: the table texts of the mode annunciator's modes.
    const std::string vertical = sim->text("mode_annunciator.OutputActiveVerticalMode");
    const std::string lateral = sim->text("mode_annunciator.OutputActiveLateralMode");
    ASSERT_FALSE(vertical.empty());
    ASSERT_FALSE(lateral.empty());
    EXPECT_TRUE(HasText(pfd_ops, TableText(a320_pfd_fma::kVerticalModeRows, vertical), a320_pfd_fma::kVerticalColumn,
                        a320_pfd_fma::kRow1))
        << vertical;
    EXPECT_TRUE(HasText(pfd_ops, TableText(a320_pfd_fma::kLateralModeRows, lateral), a320_pfd_fma::kLateralColumn,
                        a320_pfd_fma::kRow1))
        << lateral;

    // Total air temperature in whole degrees Celsius with its sign; the flight management's gross
    // mass in whole hundreds of kilograms.
    const float64 tat = sim->value("air_data.OutputTotalAirTemperature");
    ASSERT_GT(tat, 0.5);
    const int celsius = int(tat - 273.15);
    const std::string tat_text = (celsius >= 0 ? "+" : "") + std::to_string(celsius);
    const std::vector<display_op> sd_ops = Paint(*sd);
    EXPECT_TRUE(HasText(sd_ops, tat_text, 123, 60)) << tat_text;
    const float64 gross = sim->value("fms.OutputGrossMass");
    ASSERT_GT(gross, 0.5);
    const std::string gross_text = std::to_string(int64(float32(gross) * 0.01f) * 100);
    EXPECT_TRUE(HasText(sd_ops, gross_text, 600, 60)) << gross_text;

    // The compass label nearest the top of the arc is the heading's tens.
    const float64 heading = 90 - sim->value("inertial_reference.OutputHeading") * 57.3;
    const int tens = int(std::lround(std::fmod(heading + 720, 360) / 10)) % 36;
    const std::vector<display_op> nd_ops = Paint(*nd);
    const display_op* top = nullptr;
    for (const display_op& op : nd_ops)
        if (op.name == "Text" && (op.values[2] == 31.9f || op.values[2] == 23.2f) &&
            (!top || op.values[1] > top->values[1]) && std::fabs(op.values[0] - 337) < 120)
            top = &op;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::atoi(Narrow(top->text).c_str()), tens) << Narrow(top->text) << " for " << heading;
}
