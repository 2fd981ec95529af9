// The Learjet 45 screens on the display's driver: the numbers outside the screen table leave the
// target as cleared, and the gallery's states run as a program write one PNG per screen.
#include "../display_inputs.h"
#include "display_gl.h"
#include "../gallery_gl.h"
#include "../gallery_run.h"
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "map_route_test_support.h"
#include "scene_data/zvimage.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The gallery's "climb" state as the tests paint it.
namespace learjet45_climb_test
{
// Binds the inputs of the display object of that name in a gallery state to the display: numbers
// as written, texts as the name of the object they link to. False when the object is not there.
bool BindGalleryInputs(const std::string& path, const std::string& object, display_learjet45& display)
{
    // A file that cannot be read leaves text empty, so the search fails and the function returns
    // false.
    std::ifstream file(path);
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    const std::string head = "<[display_learjet45][" + object + "][0]";
    size_t at = text.find(head);
    if (at == std::string::npos)
        return false;
    // The object ends where the next line with a "<[" at the same four-space indent begins. When
    // there is none, end stays npos and every later match counts.
    const size_t end = text.find("\n    <[", at + head.size());
    // Returns the text between the tag and the next "]>" and sets after to that "]>". When the tag
    // is missing, it returns an empty string and leaves after unchanged.
    const auto field = [&text](size_t from, const std::string& tag, size_t& after) -> std::string {
        const size_t open = text.find(tag, from);
        if (open == std::string::npos)
            return {};
        const size_t first = open + tag.size();
        const size_t close = text.find("]>", first);
        after = close;
        return text.substr(first, close - first);
    };
    const std::string name_tag = "<[zvstringhash][Name][";
    // Walks each Name field inside the object, binding one input per name.
    while ((at = text.find(name_tag, at)) != std::string::npos && at < end)
    {
        size_t after = at;
        const std::string name = field(at, name_tag, after);
        const size_t number = text.find("<[zvgetinput<double>][Input][", after);
        const size_t linked = text.find("<[zvgetinput<zvstring>][InputText][", after);
        // Whichever of the number input or the text input comes first after the name decides its
        // kind; npos counts as larger than any position.
        if (linked < number && linked < end)
        {
            std::string target = field(linked, "<[zvgetinput<zvstring>][InputText][", after);
            // Strips the ".Name" suffix, so "Fuel.Name" links to "Fuel". Without that suffix,
            // rfind gives npos and the whole text is kept.
            target = target.substr(0, target.rfind(".Name"));
            display_inputs::SetTextInput(display, name.c_str(), target.c_str());
        }
        else if (number < end)
            display_inputs::AddConstantInput(display, name.c_str(), std::stod(field(number, "<[zvgetinput<double>][Input][", after)));
        // Continues after the last field read, so the next search cannot find the same name again.
        at = after;
    }
    return true;
}

// A route ahead along the climb's heading of 250: legs at 6, 30 and 60 km from the aircraft.
map_navigation_ptr ClimbNavigation()
{
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    const float64 unit = zvgeo::MapUnitLength(kRouteCentre.y);
    // 250 degrees converted to radians. Below, sin gives the east part and cos the north part,
    // each divided by the map unit length at the centre's latitude.
    const float64 bearing = 250 * 0.017453292519943295;
    const auto ahead = [&](float64 metres) {
        return RouteAt(metres * std::sin(bearing) / unit, metres * std::cos(bearing) / unit);
    };
    route_builder build(navigation->GetRoute());
    const float64 distances[] = {6000, 30000, 60000};
    const char* const names[] = {"WPT01", "WPT02", "WPT03"};
    for (int i = 0; i < 3; ++i)
        build.AddLeg(names[i], ahead(distances[i]));
    build.Segments();
    float64 from = 0;
    // Each line runs from the previous leg's distance to this one, so the lengths are 6000, 24000
    // and 30000 m.
    for (int i = 0; i < 3; ++i)
    {
        build.Line(ahead(from), ahead(distances[i]), i).Length = distances[i] - from;
        from = distances[i];
    }
    build.Activate(1);
    // After the loop, from holds the last distance, 60000 m, which becomes the remaining distance.
    navigation->GetRoute().RemainingDistance = from;
    return navigation;
}
}  // namespace learjet45_climb_test

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

class display_learjet45_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // The Learjet 45 screens end without a wash.
        veil[3] = 0;
    }
    // Pixels are stored row by row with the channels interleaved. Only the first three channels of
    // the pixel are returned.
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

// Screen numbers 4 and -1 lie outside the table, so nothing is drawn and every byte stays at the
// clear colour, at most 2.
TEST_F(display_learjet45_pixels, OutsideTheTableTheTargetKeepsItsClearColour)
{
    display_learjet45 display;
    for (int32 number : {4, -1})
    {
        const display_gl::screen_pixels screen = Paint(display, number, 64, 64);
        // The buffer holds stride times 64 rows times 3 bytes.
        ASSERT_EQ(screen.rgb.size(), size_t(screen.stride) * 64u * 3u);
        for (uint8 value : screen.rgb)
            ASSERT_LE(value, 2) << number;
    }
}

TEST_F(display_learjet45_pixels, EveryScreenFillsItsCanvasWithTheBackground)
{
    display_learjet45 display;
    // With the veil's fourth value set to 0 in SetUp, the background comes through as {5, 8, 13}.
    const std::array<int, 3> background = display_gl::UnderVeil(learjet45_background, veil);
    EXPECT_EQ(background, (std::array<int, 3>{5, 8, 13}));
    const struct
    {
        int32 number;
        uint32 width, height;
    } screens[] = {{0, 630, 764}, {1, 630, 764}, {2, 195, 252}, {3, 630, 764}};
    for (const auto& s : screens)
    {
        SCOPED_TRACE(s.number);
        const display_gl::screen_pixels screen = Paint(display, s.number);
        ASSERT_EQ(screen.width, s.width);
        ASSERT_EQ(screen.height, s.height);
        // Both opposite corners, 2 units in, must show the background.
        EXPECT_TRUE(Near(screen.At(2, 2), background, 2));
        EXPECT_TRUE(Near(screen.At(float32(s.width) - 2, float32(s.height) - 2), background, 2));
    }
}

TEST_F(display_learjet45_pixels, AttitudeSkyAboveGroundBelowTheHorizon)
{
    display_learjet45 display;
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_FALSE(screen.Empty());
    // Sky is sampled at y 570 and ground at y 490, so in At's coordinates y grows upward.
    const std::array<int, 3> sky = screen.At(420, 570);
    const std::array<int, 3> ground = screen.At(420, 490);
    EXPECT_TRUE(Near(sky, {26, 107, 179}, 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {89, 77, 45}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
}

// The inputs of the gallery's climb state (tools/gallery/learjet45/climb.zvd), screen by screen.
void SetClimbEicas(display_learjet45& display)
{
    learjet45_display_test::AddConstantInputs(
        display, {{"Page", 1},          {"LeftEngineRotationN1", 0.9},  {"RightEngineRotationN1", 0.9},
                  {"LeftEngineRotationN2", 0.95}, {"RightEngineRotationN2", 0.95}, {"LeftEngineITT", 950},
                  {"RightEngineITT", 955}, {"LeftEngineOilPressure", 517100}, {"RightEngineOilPressure", 510000},
                  {"LeftEngineOilTemperature", 360}, {"RightEngineOilTemperature", 362},
                  {"LeftEngineFuelFlow", 0.2}, {"RightEngineFuelFlow", 0.2}, {"LeftEngineThrustMode", 1},
                  {"RightEngineThrustMode", 1}, {"FuelLeftWing", 1500}, {"FuelRightWing", 1500},
                  {"FuelFuselage", 800}, {"StaticAirTemperature", 258}, {"PitchTrim", 0.1}, {"FlapsPosition", 0},
                  {"AutopilotFail", 1}, {"AutospoilerArmed", 1}});
}

TEST_F(display_learjet45_pixels, EicasTextsShowInTheirColoursInClimb)
{
    display_learjet45 display;
    SetClimbEicas(display);
    // Screen 1 is painted with the climb inputs on page 1.
    ExpectTextPixels(display, 1);
}

void SetClimbMfd(display_learjet45& display)
{
    learjet45_display_test::AddConstantInputs(
        display, {{"Page", 1},           {"MenuPage", 0},          {"RangeSelect", 2},     {"MagneticHeading", 0.5236},
                  {"MagneticTrack", 0.5}, {"SelectedHeading", 0.3491}, {"Declination", 0},    {"TrueAirSpeed", 150},
                  {"GroundSpeed", 160},  {"StaticAirTemperature", 258}, {"WindSpeed", 12},   {"WindHeading", 3.0},
                  {"SelectedAltitude", 7315}, {"NavigationAirports", 3}, {"DataVisible", 1}, {"UniversalTime", 36000},
                  {"FMS1NextWaypointTrack", 0.5}, {"FMS1NextWaypointDistance", 46300},
                  {"FMS1NextWaypointTime", 36600}, {"FMS1TopOfClimbIn", 20000}, {"PitchTrim", 0.1},
                  {"FlapsPosition", 0}, {"FuelLeftWing", 1500}, {"FuelRightWing", 1500}, {"FuelFuselage", 800}});
    // The waypoint identifier is a text input, not a number.
    learjet45_display_test::SetTextInput(display, "FMS1NextWaypointIdentifier", "KILO");
}

void SetClimbRadio(display_learjet45& display)
{
    learjet45_display_test::AddConstantInputs(
        display, {{"Page", 0}, {"Cursor", 0}, {"COM1Frequency", 118525000}, {"COM1StandbyFrequency", 121500000},
                  {"NAV1Frequency", 110300000}, {"NAV1StandbyFrequency", 113900000}, {"ADF1Frequency", 350500},
                  {"TransponderCode", 7000}, {"TCASMode", 2}, {"TCASRange", 11112}, {"TCASAltitudeBand", 0}});
}

// The system pages' values of the climb state, the same on both screens.
void SetClimbPages(display_learjet45& display)
{
    // These values lie inside the white ranges of the pages tests: for example 28.2 V between 21.9
    // and 31.5, and oxygen at 1.2, above 0.556.
    learjet45_display_test::AddConstantInputs(
        display, {{"LeftEssentialBusVoltage", 28.2}, {"RightEssentialBusVoltage", 28}, {"EmergencyBusVoltage", 27.5},
                  {"LeftGeneratorAmperage", 150}, {"RightGeneratorAmperage", 145}, {"APUGeneratorAmperage", 0},
                  {"Battery1Temperature", 300}, {"Battery2Temperature", 302}, {"LeftGeneratorOn", 1},
                  {"RightGeneratorOn", 1}, {"MainHydraulicPressure", 20680000}, {"BrakeAccumulatorPressure", 20000000},
                  {"CabinRate", 2.5}, {"CabinManualRate", 0}, {"CabinDifferentialPressure", 40000},
                  {"CabinAltitude", 1500}, {"CabinLandingAltitude", 300}, {"CabinTemperature", 295},
                  {"CabinTemperatureControl", 0.5}, {"CockpitTemperatureControl", 0.6}, {"OxygenQuantity", 1.2},
                  {"AileronTrim", 0.05}, {"RudderTrim", -0.1}, {"SpoilerPosition", 0}, {"FuelUsed", 400}});
}

// The MFD's texts outside the map, whose compass labels and route marks its clips may cut.
bool OutsideTheMap(const display_gl::placed_text& t) { return t.y < 300 || t.x < 100 || t.x > 530; }

TEST_F(display_learjet45_pixels, MfdAndRadioTextsShowInTheirColoursInClimb)
{
    display_learjet45 mfd;
    SetClimbMfd(mfd);
    ExpectTextPixels(mfd, 3, 40, OutsideTheMap);
    // The radio's small labels (14.5 units on a 195-unit canvas) never reach their full colour.
    display_learjet45 radio;
    SetClimbRadio(radio);
    ExpectTextPixels(radio, 2, 80);
}

TEST_F(display_learjet45_pixels, EverySystemPageShowsItsTextsOnBothScreensInClimb)
{
    // Thin one-stroke letters (the flight controls page's I) never reach their full colour. The
    // checklist index reaches above the band and covers the engine screen's fuel rows.
    const auto uncovered = [](const display_gl::placed_text& t) { return t.y != 302 && t.y != 337; };
    for (int32 page : {1, 2, 3, 4, 5, 6, 10})
    {
        SCOPED_TRACE(page);
        display_learjet45 eicas;
        SetClimbEicas(eicas);
        SetClimbPages(eicas);
        // Set after SetClimbEicas, so this page replaces its Page of 1.
        learjet45_display_test::SetConstantInput(eicas, "Page", page);
        if (page == 10)
            ExpectTextPixels(eicas, 1, 80, uncovered);
        else
            ExpectTextPixels(eicas, 1, 80);
        display_learjet45 mfd;
        SetClimbMfd(mfd);
        SetClimbPages(mfd);
        learjet45_display_test::SetConstantInput(mfd, "Page", page);
        ExpectTextPixels(mfd, 3, 80, OutsideTheMap);
    }
    display_learjet45 tcas;
    SetClimbMfd(tcas);
    learjet45_display_test::AddConstantInputs(
        tcas, {{"TCASVisible", 1}, {"TCASMode", 2}, {"TCASRange", 11112}, {"TCASAltitudeBand", 0.8}});
    ExpectTextPixels(tcas, 3, 40, OutsideTheMap);
}

TEST_F(display_learjet45_pixels, ClimbTextsShowInTheirColours)
{
    display_learjet45 display;
    // The gallery's "pfd" object must exist and bind at least 40 inputs.
    ASSERT_TRUE(learjet45_climb_test::BindGalleryInputs(ZV_GALLERY_DIR "/learjet45/climb.zvd", "pfd", display));
    ASSERT_GE(display.Inputs.count, 40);
    zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"symbol_vortac.qtx", "symbol_triangle.qtx", "symbol_circle.qtx",
                                                   "symbol_waypoint.qtx", "symbol_route_waypoint.qtx"});
    Run([&] { display.LoadResources(zvstring()); });
    const map_navigation_ptr navigation = learjet45_climb_test::ClimbNavigation();
    // The display keeps only a raw pointer. It is cleared at the end of the test, before
    // navigation goes out of scope.
    display.moving_map.navigation = navigation.get();
    // The map format's texts, among the others.
    display.ReadPfdInputs();
    ASSERT_EQ(display.state.HSIMode, 2);
    // Not the compass card's labels: they turn with the card and its sector clip.
    ExpectTextPixels(display, 0, 40, [](const display_gl::placed_text& t) {
        // Texts within 0.5 units of the circle of radius 152.75 around (300, 100) are skipped.
        return std::fabs(std::hypot(t.x - 300, t.y - 100) - 152.75f) > 0.5f;
    });
    display.moving_map.navigation = nullptr;
}

// The gallery's "limits" state: every screen's texts show, the message list's end and the map's
// smallest range among them.
TEST_F(display_learjet45_pixels, LimitsStateTextsShowOnEveryScreen)
{
    // Run is passed as the task runner, and "END", "5" and "COM3" are the texts named for the
    // check.
    gallery_gl::ExpectStateTextPixels<display_learjet45>([this](const std::function<void()>& task) { Run(task); },
                                                         ZV_GALLERY_DIR "/learjet45/limits.zvd", veil, 4,
                                                         {"END", "5", "COM3"});
}

TEST_F(display_learjet45_pixels, GalleryWritesEveryScreenOfItsStates)
{
    const fs::path out = fs::absolute("learjet45_gallery_out");
    // On failure, the log sits next to the output folder, under the same name plus ".log".
    ASSERT_EQ(gallery_run::RunGallery(out, {"learjet45"}), 0) << "see " << out.string() << ".log";
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "learjet45"))
        written.insert(file.path().filename().string());
    // Comparing sets means the folder must hold exactly these 16 files, with none missing and none
    // extra.
    EXPECT_EQ(written, (std::set<std::string>{"pfd-climb.png", "eicas-climb.png", "radio-climb.png", "mfd-climb.png",
                                              "eicas_sumry-eicas-pages-climb.png", "eicas_elec-eicas-pages-climb.png",
                                              "eicas_hyd-eicas-pages-climb.png", "eicas_ecs-eicas-pages-climb.png",
                                              "eicas_flt-eicas-pages-climb.png", "eicas_fuel-eicas-pages-climb.png",
                                              "eicas_checklist-eicas-pages-climb.png", "mfd_tcas-mfd-tcas-climb.png",
                                              "pfd-limits.png", "eicas-limits.png", "radio-limits.png",
                                              "mfd-limits.png"}));
    for (const std::string& name : written)
    {
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "learjet45" / name).string().c_str()), false, false), 1) << name;
        // TargetSize wide and of the canvas's aspect (630 x 764, the radio 195 x 252): the canvas
        // is whole.
        const bool radio = name.rfind("radio-", 0) == 0;
        // Height is width times the canvas's height over its width. So 764 × 764 / 630 = 926.5
        // rounds to 927, and the radio's 252 × 252 / 195 = 325.7 rounds to 326.
        EXPECT_EQ(image.width, radio ? 252u : 764u) << name;
        EXPECT_EQ(image.height, radio ? 326u : 927u) << name;
        ASSERT_GE(image.channels, 3u);
        const std::array<int, 3> corner = Pixel(image, 2, 2);
        // The corner pixel must show the background colour {5, 8, 13} within 2, as on the screens
        // painted directly.
        EXPECT_TRUE(Near(corner, {5, 8, 13}, 2)) << name << ": " << corner[0] << " " << corner[1] << " " << corner[2];
    }
}
}  // namespace
