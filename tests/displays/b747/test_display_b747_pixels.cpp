// The B747 screens on the display's driver: the blank screen and the attitude indicator's sky and
// ground in their colours, and the gallery state painted by the gallery program.
#include "display_gl.h"
#include "../gallery_gl.h"
#include "../gallery_run.h"
#include "display_recorder.h"
#include "map_route_test_support.h"
#include "displays/b747/display_b747.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <set>
#include <string>

// Named: the suite builds its sources as one unity file.
namespace b747_pixels_test
{
namespace fs = std::filesystem;
using display_gl::Near;

class display_b747_pixels : public display_gl_test
{
protected:
    // The B747's screens end with no wash.
    display_b747_pixels() { std::fill(veil, veil + 4, 0.0f); }

    // Rgb gives the 0 to 255 triple a B747 colour should show on screen by passing it through
    // UnderVeil with a four-float veil of zeros, the same zeros the constructor puts in the
    // fixture's veil. The literal triples checked in this file are therefore tied to the named
    // colours rather than standing alone.
    static std::array<int, 3> Rgb(const b747_colour& colour)
    {
        const float32 none[4] = {0, 0, 0, 0};
        return display_gl::UnderVeil(colour, none);
    }
};

// Paints the blank screen at 64 by 64 and scans every pixel except the outer ring, so the check
// covers 62 × 62 = 3,844 pixels.
TEST_F(display_b747_pixels, BlankScreenIsTheBackgroundEverywhere)
{
    display_b747 display;
    // The explicit 64 by 64 size is checked at once, because the index arithmetic in the loop
    // below assumes it.
    const display_gl::screen_pixels screen = Paint(display, display_b747::kBlank, 64, 64);
    ASSERT_EQ(screen.width, 64u);
    ASSERT_EQ(screen.height, 64u);
    // Pins b747_background to {5, 8, 13}. Every later background check in this file uses that
    // literal or Rgb(b747_background).
    EXPECT_EQ(Rgb(b747_background), (std::array<int, 3>{5, 8, 13}));
    // The outermost ring of pixels carries the painter's edge fringe over the target's clear
    // colour; every pixel within it is the background.
    for (uint32 y = 1; y < 63; ++y)
        for (uint32 x = 1; x < 63; ++x)
        {
            // stride counts pixels and each pixel takes three bytes. For x = 1, y = 1 and a stride
            // of 64, i = (64 + 1) × 3 = 195.
            const size_t i = (size_t(y) * screen.stride + x) * 3;
            const std::array<int, 3> pixel{screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]};
            // ASSERT rather than EXPECT stops at the first pixel off by more than the tolerance of
            // 3 passed to Near, and reports its coordinates and channels instead of thousands of
            // failures.
            ASSERT_TRUE(Near(pixel, {5, 8, 13}, 3))
                << x << ", " << y << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
}

// With no inputs set, the primary flight display still draws its attitude window with sky and
// ground split by the horizon.
TEST_F(display_b747_pixels, AttitudeSkyAboveAndGroundBelowTheHorizon)
{
    display_b747 display;
    // No size is given, so Paint uses the display's own size. The width is then asserted as 662,
    // which the fixed sample points below assume.
    const display_gl::screen_pixels screen = Paint(display, display_b747::kPFD);
    ASSERT_EQ(screen.width, 662u);
    EXPECT_EQ(Rgb(b747_sky_blue), (std::array<int, 3>{28, 99, 199}));
    EXPECT_EQ(Rgb(b747_brown), (std::array<int, 3>{89, 38, 8}));
    // Canvas y grows upward, so the point at y 360 lies above the one at y 290, and the horizon
    // falls between them.
    const std::array<int, 3> sky = screen.At(440, 360);
    const std::array<int, 3> ground = screen.At(440, 290);
    EXPECT_TRUE(Near(sky, {28, 99, 199}, 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {89, 38, 8}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    // Outside the window, the background.
    EXPECT_TRUE(Near(screen.At(130, 600), {5, 8, 13}, 3));
}

// One named display input as SetInputs stores it: a numeric value, plus an optional text value.
struct input
{
    // Must be a non-null, NUL-terminated string, because SetInputs runs strlen on it.
    const char* name;
    // Stored as given. The cruise values are SI units: 128.61 is 250 kt in metres per second,
    // 10668 is 35,000 ft in metres, and 0.043633 is a pitch of 2.5 degrees in radians.
    float64 value;
    // Null for purely numeric inputs. The autopilot modes pass 0 as the value and carry their
    // meaning in text, such as "SPD".
    const char* text;
};

// The inputs of the primary flight display and the navigation display of the gallery state
// "cruise": 250 kt, Mach .82, FL350 on STD, level on a heading of 245 (no rose label lies under
// the strip that masks the rose's foot) and a track of 246, the flight director on, the
// autopilot in SPD, LNAV and VNAV ALT; the map at range 20 NM with VORs, NDBs and airports.
const input kCruisePFD[] = {
    {"PitchAngle", 0.043633, nullptr},      {"RadarAltitude", 10668, nullptr},
    {"DecisionHeight", 60.96, nullptr},     {"FlightDirectorVisible", 1, nullptr},
    {"FlightDirectorPitch", 0.05, nullptr}, {"FlightDirectorBank", 0.05, nullptr},
    {"IndicatedAirSpeed", 128.61, nullptr}, {"AirspeedTrend", 0.5, nullptr},
    {"SelectedAirspeed", 128.61, nullptr},  {"MachNumber", 0.82, nullptr},
    {"GroundSpeed", 231.5, nullptr},        {"VMinimum", 90, nullptr},
    {"VMinimumManeuvering", 100, nullptr},  {"VMaximumManeuvering", 150, nullptr},
    {"VMaximumOperating", 187, nullptr},    {"VFlapUp", 110, nullptr},
    {"Altitude", 10668, nullptr},           {"SelectedAltitude", 10668, nullptr},
    {"FMCLandingAltitude", 100, nullptr},   {"PressureSetting", 101325, nullptr},
    {"StandardPressureSelected", 1, nullptr}, {"Heading", 3.5782, nullptr},
    {"SelectedHeading", 3.5782, nullptr},   {"MagneticTrack", 3.5608, nullptr},
    {"AutopilotActiveAutoThrottleMode", 0, "SPD"}, {"AutopilotActiveLateralMode", 0, "NAV_FMC"},
    {"AutopilotActiveVerticalMode", 0, "ALT_FMC"}, {"AutopilotActive0", 1, nullptr},
    {"FlightDirectorActive", 1, nullptr},
};
// NAV1Frequency of 113100000 equals the 113.1e6 frequency given to the VOR record in the
// navigation display test, so that VOR is the one tuned.
const input kCruiseND[] = {
    {"RoseSelect", 2, nullptr},         {"RangeSelect", 2, nullptr},      {"STASwitch", 1, nullptr},
    {"ARPTSwitch", 1, nullptr},         {"NDBSwitch", 1, nullptr},        {"Heading", 3.5782, nullptr},
    {"SelectedHeading", 3.5782, nullptr}, {"MagneticTrack", 3.5608, nullptr}, {"GroundSpeed", 231.5, nullptr},
    {"TrueAirSpeed", 240, nullptr},     {"WindSpeed", 10.3, nullptr},     {"WindHeading", 1.0, nullptr},
    {"ADFVOR1Switch", 1, nullptr},      {"NAV1Frequency", 113100000, nullptr}, {"DMEDistance1", 5556, nullptr},
    {"Radial1", 3.2, nullptr},          {"NextWaypointIdentifier", 0, "WPT01"},
    {"NextWaypointDistance", 3000, nullptr}, {"NextWaypointETAHours", 14, nullptr},
    {"NextWaypointETAMinutes", 5, nullptr},
};

// The engine display, engine page and status page of "cruise": climb thrust at 90 % N1, gear up,
// flaps up, the seatbelt memo; 95 % N2; the hydraulics at 3000 psi with the APU off.
const input kCruiseEICAS[] = {
    {"Engine1N1", 0.9, nullptr},      {"Engine2N1", 0.9, nullptr},       {"Engine3N1", 0.9, nullptr},
    {"Engine4N1", 0.9, nullptr},      {"Engine1N1Max", 1.0, nullptr},    {"Engine2N1Max", 1.0, nullptr},
    {"Engine3N1Max", 1.0, nullptr},   {"Engine4N1Max", 1.0, nullptr},    {"Engine1N1Target", 0.9, nullptr},
    {"Engine2N1Target", 0.9, nullptr}, {"Engine3N1Target", 0.9, nullptr}, {"Engine4N1Target", 0.9, nullptr},
    {"Engine1EGT", 850, nullptr},     {"Engine2EGT", 850, nullptr},      {"Engine3EGT", 850, nullptr},
    {"Engine4EGT", 850, nullptr},     {"MaxEGT", 1233, nullptr},         {"LimitEGT", 1183, nullptr},
    {"ThrottleLeverPosition", 1, nullptr}, {"TotalAirTemperature", 250, nullptr}, {"DuctPressure", 200000, nullptr},
    {"CabinAltitude", 2438, nullptr}, {"LandingElevationHeight", 30, nullptr}, {"LandingElevationMode", 1, nullptr},
    {"DeltaPressure", 59000, nullptr}, {"FuelTotal", 120000, nullptr},   {"FuelTemperature", 255, nullptr},
    {"GearPosition", 0, nullptr},     {"EICASGearVisible", 1, nullptr},  {"EICASMemoSeatbelts", 1, nullptr},
};
// N1 and N2 are given as fractions, so 0.95 is the 95 % the comment above describes. Oil pressures
// are in pascals.
const input kCruiseEnginePage[] = {
    {"Engine1N2", 0.95, nullptr},          {"Engine2N2", 0.95, nullptr},          {"Engine3N2", 0.95, nullptr},
    {"Engine4N2", 0.95, nullptr},          {"Engine1FuelFlow", 1.6, nullptr},     {"Engine2FuelFlow", 1.6, nullptr},
    {"Engine3FuelFlow", 1.6, nullptr},     {"Engine4FuelFlow", 1.6, nullptr},     {"Engine1OilPressure", 400000, nullptr},
    {"Engine2OilPressure", 400000, nullptr}, {"Engine3OilPressure", 400000, nullptr},
    {"Engine4OilPressure", 400000, nullptr}, {"Engine1OilTemp", 360, nullptr},    {"Engine2OilTemp", 360, nullptr},
    {"Engine3OilTemp", 360, nullptr},      {"Engine4OilTemp", 360, nullptr},      {"Engine1OilQuantity", 0.015, nullptr},
    {"Engine2OilQuantity", 0.015, nullptr}, {"Engine3OilQuantity", 0.015, nullptr},
    {"Engine4OilQuantity", 0.015, nullptr}, {"Engine1N1Vib", 0.8, nullptr},      {"Engine2N1Vib", 0.8, nullptr},
    {"Engine3N1Vib", 0.8, nullptr},        {"Engine4N1Vib", 0.8, nullptr},
};
// The hydraulic quantities, pressures and temperatures match kCruiseHydraulic, so the status page
// and the hydraulic page show the same systems. 20700000 Pa is about 3,000 psi (20,700,000 / 6,895
// ≈ 3,002).
const input kCruiseStatusPage[] = {
    {"HydraulicQuantity1", 0.9, nullptr},      {"HydraulicQuantity2", 0.9, nullptr},
    {"HydraulicQuantity3", 0.9, nullptr},      {"HydraulicQuantity4", 0.9, nullptr},
    {"HydraulicPressure1", 20700000, nullptr}, {"HydraulicPressure2", 20700000, nullptr},
    {"HydraulicPressure3", 20700000, nullptr}, {"HydraulicPressure4", 20700000, nullptr},
    {"HydraulicTemperature1", 320, nullptr},   {"HydraulicTemperature2", 320, nullptr},
    {"HydraulicTemperature3", 320, nullptr},   {"HydraulicTemperature4", 320, nullptr},
    {"MainBatteryDCVoltage", 28, nullptr},     {"MainBatteryACVoltage", 26, nullptr},
    {"APUBatteryDCVoltage", 28, nullptr},      {"APUBatteryACVoltage", 26, nullptr},
};

// The electrical and fuel pages of "cruise": every generator on its bus, the bus ties and the split
// system breaker closed; the main pumps on with crossfeed valves 1 and 4 open.
const input kCruiseElectrical[] = {
    {"Generator1Contactor", 1, nullptr}, {"Generator2Contactor", 1, nullptr}, {"Generator3Contactor", 1, nullptr},
    {"Generator4Contactor", 1, nullptr}, {"BusTie1", 1, nullptr},             {"BusTie2", 1, nullptr},
    {"BusTie3", 1, nullptr},             {"BusTie4", 1, nullptr},             {"Galley1", 1, nullptr},
    {"Galley2", 1, nullptr},             {"Galley3", 1, nullptr},             {"Galley4", 1, nullptr},
    {"Utility1", 1, nullptr},            {"Utility2", 1, nullptr},            {"Utility3", 1, nullptr},
    {"Utility4", 1, nullptr},            {"SplitSystemBreakerClosed", 1, nullptr},
};
// Quantities are symmetric across the four main tanks: 10000, 30000, 30000, 10000. Only crossfeed
// valves 1 and 4 get position and command inputs.
const input kCruiseFuel[] = {
    {"FuelQuantityMain1", 10000, nullptr},    {"FuelQuantityMain2", 30000, nullptr},
    {"FuelQuantityMain3", 30000, nullptr},    {"FuelQuantityMain4", 10000, nullptr},
    {"FuelQuantityCenter", 20000, nullptr},   {"FuelQuantityStabilizer", 3000, nullptr},
    {"FuelQuantityReserve2", 5000, nullptr},  {"FuelQuantityReserve3", 5000, nullptr},
    {"Crossfeed1Position", 1, nullptr},       {"Crossfeed1Command", 1, nullptr},
    {"Crossfeed4Position", 1, nullptr},       {"Crossfeed4Command", 1, nullptr},
    {"MainFuelTank1Pump1On", 1, nullptr},     {"MainFuelTank1Pump2On", 1, nullptr},
    {"MainFuelTank2Pump1On", 1, nullptr},     {"MainFuelTank2Pump2On", 1, nullptr},
    {"MainFuelTank3Pump1On", 1, nullptr},     {"MainFuelTank3Pump2On", 1, nullptr},
    {"MainFuelTank4Pump1On", 1, nullptr},     {"MainFuelTank4Pump2On", 1, nullptr},
};

// The air-conditioning, hydraulic and gear pages of "cruise": packs 1 and 3 on at normal flow
// with every engine bleed and both isolation valves open, zones near 23 degrees C; every hydraulic
// pump on; doors closed (the doors page has no inputs); the gear down with its doors closed, tyres
// at 200 psi and cool brakes.
const input kCruiseAirConditioning[] = {
    {"ZoneTemperatureMaster", 297.15, nullptr}, {"FlightDeckZoneTemperatureTarget", 297.15, nullptr},
    {"FlightDeckZoneTemperature", 296.15, nullptr}, {"UpperDeckZoneTemperatureTarget", 296.15, nullptr},
    {"UpperDeckZoneTemperature", 296.65, nullptr}, {"MainDeckZoneATemperatureTarget", 295.15, nullptr},
    {"MainDeckZoneATemperature", 295.65, nullptr}, {"MainDeckZoneBTemperatureTarget", 296.15, nullptr},
    {"MainDeckZoneBTemperature", 296.15, nullptr}, {"MainDeckZoneCTemperatureTarget", 297.15, nullptr},
    {"MainDeckZoneCTemperature", 296.65, nullptr}, {"MainDeckZoneDTemperatureTarget", 296.15, nullptr},
    {"MainDeckZoneDTemperature", 295.65, nullptr}, {"MainDeckZoneETemperatureTarget", 295.15, nullptr},
    {"MainDeckZoneETemperature", 295.15, nullptr}, {"ForwardCargoTemperature", 288.15, nullptr},
    {"AftCargoTemperature", 291.15, nullptr}, {"Pack1Control", 1, nullptr}, {"Pack3Control", 1, nullptr},
    {"Pack1FlowSelector", 1, nullptr}, {"Pack3FlowSelector", 1, nullptr}, {"Engine1BleedValvePosition", 1, nullptr},
    {"Engine2BleedValvePosition", 1, nullptr}, {"Engine3BleedValvePosition", 1, nullptr},
    {"Engine4BleedValvePosition", 1, nullptr}, {"LeftIsolationValvePosition", 1, nullptr},
    {"RightIsolationValvePosition", 1, nullptr}, {"LeftOutflowValvePosition", 0.3, nullptr},
    {"RightOutflowValvePosition", 0.3, nullptr}, {"LeftOutflowValveControlAuto", 1, nullptr},
    {"RightOutflowValveControlAuto", 1, nullptr}, {"LeftDuctPressure", 241300, nullptr},
    {"RightDuctPressure", 241300, nullptr},
};
// Repeats the status page's hydraulic values and adds the pump and valve switches. The demand
// pumps take 2 where the other switches take 1.
const input kCruiseHydraulic[] = {
    {"HydraulicQuantity1", 0.9, nullptr}, {"HydraulicQuantity2", 0.9, nullptr}, {"HydraulicQuantity3", 0.9, nullptr},
    {"HydraulicQuantity4", 0.9, nullptr}, {"HydraulicPressure1", 20700000, nullptr},
    {"HydraulicPressure2", 20700000, nullptr}, {"HydraulicPressure3", 20700000, nullptr},
    {"HydraulicPressure4", 20700000, nullptr}, {"HydraulicTemperature1", 320, nullptr},
    {"HydraulicTemperature2", 320, nullptr}, {"HydraulicTemperature3", 320, nullptr},
    {"HydraulicTemperature4", 320, nullptr}, {"HydraulicEngineDrivenPump1On", 1, nullptr},
    {"HydraulicEngineDrivenPump2On", 1, nullptr}, {"HydraulicEngineDrivenPump3On", 1, nullptr},
    {"HydraulicEngineDrivenPump4On", 1, nullptr}, {"HydraulicShutOffValve1", 1, nullptr},
    {"HydraulicShutOffValve2", 1, nullptr}, {"HydraulicShutOffValve3", 1, nullptr},
    {"HydraulicShutOffValve4", 1, nullptr}, {"HydraulicDemandPump1On", 2, nullptr},
    {"HydraulicDemandPump2On", 2, nullptr}, {"HydraulicDemandPump3On", 2, nullptr},
    {"HydraulicDemandPump4On", 2, nullptr}, {"HydraulicAuxiliaryPump4On", 1, nullptr},
};
// 1379000 Pa is 200 psi (1,379,000 / 6,895 = 200). Each tyre has a pressure and a temperature of
// 320 K for the cool brakes.
const input kCruiseGear[] = {
    {"FrontGearLeftTirePressure", 1379000, nullptr}, {"FrontGearRightTirePressure", 1379000, nullptr},
    {"FrontGearDoorClosed", 1, nullptr}, {"LeftWingGearDoorsClosed", 1, nullptr},
    {"RightWingGearDoorsClosed", 1, nullptr}, {"LeftCenterGearDoorsClosed", 1, nullptr},
    {"RightCenterGearDoorsClosed", 1, nullptr}, {"LeftWingGearTireFrontLeftPressure", 1379000, nullptr},
    {"LeftWingGearTireFrontLeftTemperature", 320, nullptr},
    {"LeftWingGearTireFrontRightPressure", 1379000, nullptr},
    {"LeftWingGearTireFrontRightTemperature", 320, nullptr}, {"LeftWingGearTireAftLeftPressure", 1379000, nullptr},
    {"LeftWingGearTireAftLeftTemperature", 320, nullptr}, {"LeftWingGearTireAftRightPressure", 1379000, nullptr},
    {"LeftWingGearTireAftRightTemperature", 320, nullptr}, {"RightWingGearTireFrontLeftPressure", 1379000, nullptr},
    {"RightWingGearTireFrontLeftTemperature", 320, nullptr},
    {"RightWingGearTireFrontRightPressure", 1379000, nullptr},
    {"RightWingGearTireFrontRightTemperature", 320, nullptr},
    {"RightWingGearTireAftLeftPressure", 1379000, nullptr}, {"RightWingGearTireAftLeftTemperature", 320, nullptr},
    {"RightWingGearTireAftRightPressure", 1379000, nullptr}, {"RightWingGearTireAftRightTemperature", 320, nullptr},
    {"LeftCenterGearTireFrontLeftPressure", 1379000, nullptr},
    {"LeftCenterGearTireFrontLeftTemperature", 320, nullptr},
    {"LeftCenterGearTireFrontRightPressure", 1379000, nullptr},
    {"LeftCenterGearTireFrontRightTemperature", 320, nullptr},
    {"LeftCenterGearTireAftLeftPressure", 1379000, nullptr}, {"LeftCenterGearTireAftLeftTemperature", 320, nullptr},
    {"LeftCenterGearTireAftRightPressure", 1379000, nullptr},
    {"LeftCenterGearTireAftRightTemperature", 320, nullptr},
    {"RightCenterGearTireFrontLeftPressure", 1379000, nullptr},
    {"RightCenterGearTireFrontLeftTemperature", 320, nullptr},
    {"RightCenterGearTireFrontRightPressure", 1379000, nullptr},
    {"RightCenterGearTireFrontRightTemperature", 320, nullptr},
    {"RightCenterGearTireAftLeftPressure", 1379000, nullptr},
    {"RightCenterGearTireAftLeftTemperature", 320, nullptr},
    {"RightCenterGearTireAftRightPressure", 1379000, nullptr},
    {"RightCenterGearTireAftRightTemperature", 320, nullptr},
};

// N is deduced from the array reference. This lets the same call take the named tables and an
// inline braced list, which deduces N = 3 in the primary flight display test.
template <size_t N>
void SetInputs(display_b747& display, const input (&inputs)[N])
{
    // Inputs are only appended, never cleared or replaced. Calling SetInputs several times, as the
    // all-screens test does, accumulates every table. A name such as Heading that appears in both
    // kCruisePFD and kCruiseND is then appended twice.
    for (const input& in : inputs)
    {
        // AppendToList returns a pointer to a new element of display.Inputs, which is dereferenced
        // with no null check.
        graphics_animation_display_input& element = *graphics_animation_display_input::AppendToList(display.Inputs);
        // Only the hash of the name is kept in the element, computed over strlen(in.name)
        // characters.
        element.Name.hash = zvstring_literal(in.name, uint32(std::strlen(in.name))).hash;
        // Every input is set as a constant value; none is animated over time.
        element.Input.SetConstant(in.value);
        // InputText is set only when text is given. Otherwise it is left as AppendToList created
        // it.
        if (in.text)
            element.InputText.SetConstant(zvstring(in.text));
    }
}

// Sets only the primary flight display table, which is all that the tape and text tests for kPFD
// read.
void SetCruiseInputs(display_b747& display) { SetInputs(display, kCruisePFD); }

// The colour most pixels of a canvas rectangle show.
std::array<int, 3> MostFrequent(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w, float32 h)
{
    // Counts are keyed by RGB triple. std::map orders the triples lexicographically, so when two
    // colours tie, max_element returns the first one, the lexicographically smallest.
    std::map<std::array<int, 3>, int> counts;
    // Samples pixel centres. With x = 30 and w = 86, px runs 30.5, 31.5 … 115.5, which is 86
    // columns. w and h must be positive, or counts stays empty and the end iterator below would be
    // dereferenced.
    for (float32 py = y + 0.5f; py < y + h; py += 1)
        for (float32 px = x + 0.5f; px < x + w; px += 1)
            ++counts[screen.At(px, py)];
    // The comparator looks only at the count, so the result is the colour of the most pixels, not
    // a blend of them.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Takes the dominant colour of each tape rectangle rather than one pixel, so digits, ticks and
// bugs drawn on the tape do not affect the check as long as the tape's fill covers most of it.
TEST_F(display_b747_pixels, CruiseTapesAreDarkGrey)
{
    display_b747 display;
    SetCruiseInputs(display);
    const display_gl::screen_pixels screen = Paint(display, display_b747::kPFD);
    EXPECT_EQ(Rgb(b747_dark_grey), (std::array<int, 3>{41, 43, 51}));
    // The speed tape spans x 30 to 116 and the altitude tape x 505 to 585, both from y 92 to 552.
    const std::array<int, 3> speed = MostFrequent(screen, 30, 92, 86, 460);
    const std::array<int, 3> altitude = MostFrequent(screen, 505, 92, 80, 460);
    // The tolerance here is 2, tighter than the 3 used for single sampled pixels.
    EXPECT_TRUE(Near(speed, {41, 43, 51}, 2)) << speed[0] << " " << speed[1] << " " << speed[2];
    EXPECT_TRUE(Near(altitude, {41, 43, 51}, 2)) << altitude[0] << " " << altitude[1] << " " << altitude[2];
}

TEST_F(display_b747_pixels, CruiseTextsShowInTheirColour)
{
    display_b747 display;
    SetCruiseInputs(display);
    // Uses ExpectTextPixels with its default third argument. The calls below that pass 60 or 90 do
    // so for dim or thin text.
    ExpectTextPixels(display, display_b747::kPFD);
}

// Builds a navigation database and route around kRouteCentre, attaches it to the display's moving
// map, records the navigation display's texts, and checks that map labels appear among them before
// checking text colours.
TEST_F(display_b747_pixels, CruiseNavigationDisplayTextsWithTheMapShowInTheirColour)
{
    // A VOR, an NDB and an airport around the aircraft and a three-leg route ahead.
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    // 113.1e6 matches NAV1Frequency in kCruiseND.
    AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
    AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
    AddRecord(navigation->GetAirports(), "AAAA", RouteAt(4, -3));
    // Order matters here: the legs are added first, then Segments, then one Line per leg numbered
    // 0 to 2, each running from the previous point to that leg's point, and finally Activate(0).
    route_builder build(navigation->GetRoute());
    build.AddLeg("ONE", RouteAt(-5, -1));
    build.AddLeg("TWO", RouteAt(-10, -3));
    build.AddLeg("THREE", RouteAt(-15, -3));
    build.Segments();
    build.Line(RouteAt(0, 0), RouteAt(-5, -1), 0);
    build.Line(RouteAt(-5, -1), RouteAt(-10, -3), 1);
    build.Line(RouteAt(-10, -3), RouteAt(-15, -3), 2);
    build.Activate(0);
    display_b747 display;
    // The display holds a bare pointer. navigation is declared before display, so it outlives it,
    // and the pointer is cleared again before the test ends.
    display.moving_map.navigation = navigation.get();
    SetInputs(display, kCruiseND);
    std::vector<display_gl::placed_text> texts;
    // RecordTexts reads RenderFunctionNumber to choose the screen. w and h start at 0 and are
    // passed by reference to RecordTexts.
    display.RenderFunctionNumber = display_b747::kND;
    float32 w = 0, h = 0;
    texts = display_gl::RecordTexts(display, w, h);
    // The map's labels are among the texts checked.
    bool map_label = false;
    // One of the two labels is enough. "VVV" comes from the VOR and "TWO" from the route's second
    // leg.
    for (const display_gl::placed_text& t : texts)
        map_label = map_label || t.text == zvstring("VVV") || t.text == zvstring("TWO");
    EXPECT_TRUE(map_label);
    // The thin white "/" of the wind at size 23.2 stays below full white.
    ExpectTextPixels(display, display_b747::kND, 90);
    display.moving_map.navigation = nullptr;
}

// Each page gets a fresh display in its own block, so inputs from one page's table never reach
// another. SCOPED_TRACE names the page in any failure.
TEST_F(display_b747_pixels, CruiseEngineAndStatusTextsShowInTheirColour)
{
    {
        SCOPED_TRACE("engine-indicating display");
        // kCruiseEICAS alone feeds the engine-indicating display. The engine and status pages
        // below get only their own tables.
        display_b747 display;
        SetInputs(display, kCruiseEICAS);
        // The dim grey units are 70 % opaque: over the background they stay 37 below their colour.
        ExpectTextPixels(display, display_b747::kEICAS, 60);
    }
    {
        SCOPED_TRACE("engine page");
        display_b747 display;
        SetInputs(display, kCruiseEnginePage);
        ExpectTextPixels(display, display_b747::kEnginePage);
    }
    {
        SCOPED_TRACE("status page");
        display_b747 display;
        SetInputs(display, kCruiseStatusPage);
        ExpectTextPixels(display, display_b747::kStatusPage);
    }
}

TEST_F(display_b747_pixels, CruiseElectricalAndFuelTextsShowInTheirColour)
{
    {
        // The electrical page reads contactor, bus tie, galley and utility switches, all set to 1.
        SCOPED_TRACE("electrical page");
        display_b747 display;
        SetInputs(display, kCruiseElectrical);
        ExpectTextPixels(display, display_b747::kElectricalPage);
    }
    {
        SCOPED_TRACE("fuel page");
        display_b747 display;
        SetInputs(display, kCruiseFuel);
        // "KGS x 1000" is dark grey on the near-black background.
        ExpectTextPixels(display, display_b747::kFuelPage, 60);
    }
}

// The four system pages follow the same pattern. The doors page is painted with no inputs at all.
TEST_F(display_b747_pixels, CruiseSystemPagesTextsShowInTheirColour)
{
    {
        SCOPED_TRACE("air-conditioning page");
        display_b747 display;
        SetInputs(display, kCruiseAirConditioning);
        // The pack modes are dark grey on the near-black background.
        ExpectTextPixels(display, display_b747::kAirConditioningPage, 60);
    }
    {
        SCOPED_TRACE("hydraulic page");
        display_b747 display;
        SetInputs(display, kCruiseHydraulic);
        ExpectTextPixels(display, display_b747::kHydraulicPage);
    }
    {
        SCOPED_TRACE("doors page");
        display_b747 display;
        // No SetInputs call here, so the doors page is drawn from an empty input list.
        ExpectTextPixels(display, display_b747::kDoorsPage);
    }
    {
        SCOPED_TRACE("gear page");
        display_b747 display;
        SetInputs(display, kCruiseGear);
        ExpectTextPixels(display, display_b747::kGearPage);
    }
}

// Samples flow lines inside two system pages: green where the cruise inputs make air or fluid
// flow, background where they do not.
TEST_F(display_b747_pixels, CruiseBleedAndHydraulicFlowIsGreen)
{
    // Pins b747_green to {51, 204, 0}, the literal used by the checks below.
    EXPECT_EQ(Rgb(b747_green), (std::array<int, 3>{51, 204, 0}));
    {
        display_b747 display;
        SetInputs(display, kCruiseAirConditioning);
        const display_gl::screen_pixels screen = Paint(display, display_b747::kAirConditioningPage);
        // Pack 1's riser carries air; pack 2 is off, so its riser is the empty duct's core.
        const std::array<int, 3> riser = screen.At(101, 310);
        const std::array<int, 3> idle = screen.At(331, 310);
        EXPECT_TRUE(Near(riser, {51, 204, 0}, 3)) << riser[0] << " " << riser[1] << " " << riser[2];
        EXPECT_TRUE(Near(idle, {5, 8, 13}, 3)) << idle[0] << " " << idle[1] << " " << idle[2];
    }
    {
        display_b747 display;
        SetInputs(display, kCruiseHydraulic);
        const display_gl::screen_pixels screen = Paint(display, display_b747::kHydraulicPage);
        // System 2's engine-driven pump line above its valve, and system 4's arrow.
        const std::array<int, 3> line = screen.At(263, 290);
        const std::array<int, 3> arrow = screen.At(508, 552);
        EXPECT_TRUE(Near(line, {51, 204, 0}, 3)) << line[0] << " " << line[1] << " " << line[2];
        EXPECT_TRUE(Near(arrow, {51, 204, 0}, 3)) << arrow[0] << " " << arrow[1] << " " << arrow[2];
    }
}

// Every screen with every input of "cruise" on the recorder: something drawn, the stack balanced.
TEST(display_b747_cruise, EveryScreenPaintsWithTheCruiseState)
{
    // A single display receives all ten tables in turn, so every screen sees every cruise input.
    // Repeated names are appended again rather than replaced.
    display_b747 display;
    SetInputs(display, kCruisePFD);
    SetInputs(display, kCruiseND);
    SetInputs(display, kCruiseEICAS);
    SetInputs(display, kCruiseEnginePage);
    SetInputs(display, kCruiseStatusPage);
    SetInputs(display, kCruiseElectrical);
    SetInputs(display, kCruiseFuel);
    SetInputs(display, kCruiseAirConditioning);
    SetInputs(display, kCruiseHydraulic);
    SetInputs(display, kCruiseGear);
    // Screen numbers run from 0 to kScreenCount − 1. kBlank is among them.
    for (int32 number = 0; number < display_b747::kScreenCount; ++number)
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        // A fresh recorder for each screen keeps the op counts and depth separate per screen.
        display_recorder recorder;
        display.PaintScreen(recorder);
        EXPECT_FALSE(recorder.ops.empty());
        int32 depth = 0;
        for (const display_op& op : recorder.ops)
        {
            // rfind with position 0 is a prefix test, so any op whose name starts with "Push"
            // raises the depth. Only an op named exactly "Pop" lowers it.
            if (op.name.rfind("Push", 0) == 0)
                ++depth;
            else if (op.name == "Pop")
                --depth;
            // Checked after every op, so a Pop before its Push fails at once, even if the totals
            // balance later.
            ASSERT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
        // offsets must also be empty after painting.
        EXPECT_TRUE(recorder.offsets.empty());
        // Every screen but the blank one draws more than its background.
        if (number != display_b747::kBlank)
        {
            // The blank screen may paint only its background. Every other screen must record at
            // least three ops.
            EXPECT_GT(recorder.ops.size(), 2u);
        }
    }
}

TEST_F(display_b747_pixels, PrimaryFlightDisplayTextsShowInTheirColour)
{
    display_b747 display;
    // A braced list deduces N = 3. A radar altitude of 100 above a decision height of 60 is given
    // alongside the heading.
    SetInputs(display, {{"RadarAltitude", 100, nullptr}, {"DecisionHeight", 60, nullptr}, {"Heading", 3.5782, nullptr}});
    ExpectTextPixels(display, display_b747::kPFD);
}

// The gallery's "limits" state: every screen's texts show, the map's largest range among them.
TEST_F(display_b747_pixels, LimitsStateTextsShowOnEveryScreen)
{
    // The lambda hands each task to the fixture's Run. veil is the array the constructor zeroed,
    // and the state file path is built from ZV_GALLERY_DIR.
    gallery_gl::ExpectStateTextPixels<display_b747>([this](const std::function<void()>& task) { Run(task); },
                                                    ZV_GALLERY_DIR "/b747/limits.zvd", veil, 12, {"320"});
}

// Adds a reader for images loaded from PNG files written by the gallery program, alongside the
// painted-screen helpers it inherits.
class display_b747_gallery : public display_b747_pixels
{
protected:
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        // Rows are width pixels wide with channels bytes each. For width 662, 4 channels and (1,
        // 0), i = 4.
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

TEST_F(display_b747_gallery, CruiseStatePaintsEveryScreen)
{
    // "gallery" is resolved against the current working directory. The log named in the failure
    // message sits beside it as gallery.log.
    const fs::path out = fs::absolute("gallery");
    // RunGallery must return 0. Any other value fails the test before any file is read.
    ASSERT_EQ(gallery_run::RunGallery(out, {"b747"}), 0) << "see " << out.string() << ".log";
    std::set<std::string> written;
    // directory_iterator is not recursive, and only file names are kept, so subfolders would
    // appear as names too.
    for (const fs::directory_entry& file : fs::directory_iterator(out / "b747"))
        written.insert(file.path().filename().string());
    // An exact set comparison: a missing or an extra file fails. The 24 names are 12 screens times
    // the two states, cruise and limits.
    EXPECT_EQ(written, (std::set<std::string>{
                           "pfd-cruise.png",
                           "nd-cruise.png",
                           "eicas-cruise.png",
                           "blank-cruise.png",
                           "engine-cruise.png",
                           "status-cruise.png",
                           "electrical-cruise.png",
                           "fuel-cruise.png",
                           "air_conditioning-cruise.png",
                           "hydraulic-cruise.png",
                           "doors-cruise.png",
                           "gear-cruise.png",
                           "pfd-limits.png",
                           "nd-limits.png",
                           "eicas-limits.png",
                           "blank-limits.png",
                           "engine-limits.png",
                           "status-limits.png",
                           "electrical-limits.png",
                           "fuel-limits.png",
                           "air_conditioning-limits.png",
                           "hydraulic-limits.png",
                           "doors-limits.png",
                           "gear-limits.png",
                       }));
    // These stay default-constructed unless the loop finds their file. The width asserts further
    // down catch that case.
    zvimage pfd;
    zvimage blank;
    zvimage hydraulic;
    for (const std::string& name : written)
    {
        zvimage image;
        // LoadPng must return 1. Every image in the set is loaded and checked for size, not just
        // the three kept.
        ASSERT_EQ(image.LoadPng(zvstring((out / "b747" / name).string().c_str()), false, false), 1) << name;
        EXPECT_EQ(image.width, 662u) << name;
        EXPECT_EQ(image.height, 662u) << name;
        // Copies the loaded image out before the loop's image goes out of scope.
        if (name == "pfd-cruise.png")
            pfd = image;
        if (name == "blank-cruise.png")
            blank = image;
        if (name == "hydraulic-cruise.png")
            hydraulic = image;
    }
    // Rows bottom-up, as the canvas: nose 2.5 degrees up puts the horizon about 21 units low.
    ASSERT_EQ(pfd.width, 662u);
    // Pixel reads three bytes per pixel, so at least three channels are needed. Extra channels are
    // skipped by the stride.
    ASSERT_GE(pfd.channels, 3u);
    // The 2.5-degree pitch of the cruise state moves the horizon, so these points differ from the
    // zero-input points (440, 360) and (440, 290) used for the live paint.
    const std::array<int, 3> sky = Pixel(pfd, 425, 340);
    const std::array<int, 3> ground = Pixel(pfd, 425, 280);
    EXPECT_TRUE(Near(sky, Rgb(b747_sky_blue), 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, Rgb(b747_brown), 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    ASSERT_EQ(blank.width, 662u);
    // (331, 331) is the centre of the 662 by 662 image. It is compared through Rgb, so it follows
    // any change to b747_background.
    EXPECT_TRUE(Near(Pixel(blank, 331, 331), Rgb(b747_background), 3));
    // Every hydraulic pump on: system 4's pressure arrow is green.
    ASSERT_EQ(hydraulic.width, 662u);
    // The same point as the live hydraulic paint, so the gallery output and the driver's direct
    // paint are held to the same arrow colour.
    const std::array<int, 3> arrow = Pixel(hydraulic, 508, 552);
    EXPECT_TRUE(Near(arrow, Rgb(b747_green), 3)) << arrow[0] << " " << arrow[1] << " " << arrow[2];
}
}  // namespace b747_pixels_test
