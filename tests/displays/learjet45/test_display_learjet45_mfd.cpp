// The Learjet 45 multifunction display on the recording painter: its input walk, the soft-key
// legends of every menu level, the moving map's ranges, scale and data blocks, the compass and
// the heading box.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "map_test_support.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Paints render function number 3 through PaintRecorded; every test here treats that as the whole
// multifunction screen, and the recorder holds the ops of that single paint.
display_recorder Mfd(display_learjet45& display) { return PaintRecorded(display, 3); }

// Reads the MFD inputs first, so that state.Page and state.MenuPage hold this frame's values, then
// draws only the soft-key menu into a fresh recorder and expects recorder.offsets to be empty
// afterwards.
display_recorder Menu(display_learjet45& display)
{
    display.ReadMfdInputs();
    display_recorder recorder;
    display.DrawMfdMenu(recorder, display.state.Page, display.state.MenuPage);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// The legend drawn at (x, y) and whether its frame follows it.
struct legend
{
    // Stays false when no Text op sits exactly at the point; text is then empty and colour null.
    bool found = false;
    bool framed = false;
    std::u16string text;
    // The op's colour pointer as recorded, not a copy of its four components.
    const float32* colour = nullptr;
};

// Scans ops in paint order and takes the first Text whose x and y equal the point exactly, so a
// legend moved by any fraction is reported as absent. Framed means the very next op is a Rect.
// Every legend found must also have size 29 and alignment 17.
legend LegendAt(const display_recorder& recorder, float32 x, float32 y)
{
    legend l;
    for (size_t i = 0; i < recorder.ops.size(); ++i)
    {
        const display_op& op = recorder.ops[i];
        if (op.name == "Text" && op.values[0] == x && op.values[1] == y)
        {
            l.found = true;
            l.text = op.text;
            l.colour = op.colour;
            l.framed = i + 1 < recorder.ops.size() && recorder.ops[i + 1].name == "Rect";
            EXPECT_EQ(op.values[2], 29);
            EXPECT_EQ(op.alignment, 17);
            return l;
        }
    }
    return l;
}

// Looks only at the op straight after the text's op: it must be a Rect whose last value is 2. A
// text that is not drawn at all gives false rather than a failure.
bool Framed(const display_recorder& recorder, const char* text)
{
    const display_op* after = AfterText(recorder, U(text));
    return after && after->name == "Rect" && after->values.back() == 2;
}

TEST(display_learjet45_mfd_walk, TheTableHasNoEngineInputsAndReadsTextsAndTraffic)
{
    const auto table = display_learjet45::MfdInputs();
    // The table has 99 entries, and none of the names below hashes to any of them. So
    // LeftEngineRotationN1 set to 0.9 further down must leave the state at 0.
    EXPECT_EQ(table.size(), 99u);
    for (const char* absent : {"LeftEngineRotationN1", "RightEngineITT", "MasterWarning", "Altitude", "Cursor"})
        for (const display_learjet45_state::entry& e : table)
            EXPECT_NE(e.hash, HashOf(absent)) << absent;

    display_learjet45 display;
    AddConstantInputs(display, {{"TCASVisible", 1}, {"LeftEngineRotationN1", 0.9}, {"RightGeneratorAmperage", -50},
                                {"RangeSelect", 2.5}, {"SpoilersAdvisory", 1}});
    SetTextInput(display, "FMS1NextWaypointIdentifier", "ABCDE");
    Mfd(display);
    EXPECT_TRUE(display.state.TCASVisible);
    EXPECT_EQ(display.state.LeftEngineRotationN1, 0);
    // -50 is stored as 50, and RangeSelect 2.5 is stored as 3.
    EXPECT_EQ(display.state.RightGeneratorAmperage, 50.0f);
    EXPECT_EQ(display.state.RangeSelect, 3);
    EXPECT_TRUE(display.state.SpoilersAdvisory);
    EXPECT_EQ(zvtest::Narrow(display.state.FMS1NextWaypointIdentifier), "ABCDE");
}

TEST(display_learjet45_mfd_menu, TopMenuFramesTheChoiceOfThePage)
{
    const struct
    {
        float64 page;
        const char* framed;  // of SYS, MFD and CKLST
    } cases[] = {{5, "SYS"}, {1, "SYS"}, {8, "MFD"}, {12, "CKLST"}, {10, "CKLST"}, {0, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        display_learjet45 display;
        AddConstantInputs(display, {{"MenuPage", 0}, {"Page", c.page}});
        const display_recorder recorder = Menu(display);
        for (const char* key : {"SYS", "MFD", "CKLST"})
            EXPECT_EQ(Framed(recorder, key), std::string(key) == c.framed) << key;
        EXPECT_EQ(LegendAt(recorder, 70, 30).text, U("SYS"));
        EXPECT_EQ(LegendAt(recorder, 150, 60).text, U("MENU"));
        EXPECT_TRUE(Framed(recorder, "MAP"));
        EXPECT_FALSE(Framed(recorder, "PLAN"));
        EXPECT_FALSE(Framed(recorder, "TCAS"));
        EXPECT_EQ(LegendAt(recorder, 560, 60).text, U("M/P"));
        EXPECT_EQ(LegendAt(recorder, 560, 30).text, U("RNG"));
        // The title's bracket: w 35 about 150, ends at 30 and 270.
        const std::vector<display_op> lines = recorder.Named("Line");
        // In order: the left half from the gap at 115 out to 30, the right half from 185 to 270,
        // then the two ends dropping 15 to y 45.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].values, (std::vector<float32>{115, 60, 30, 60, 2}));
        EXPECT_EQ(lines[1].values, (std::vector<float32>{185, 60, 270, 60, 2}));
        EXPECT_EQ(lines[2].values, (std::vector<float32>{30, 60, 30, 45, 2}));
        EXPECT_EQ(lines[3].values, (std::vector<float32>{270, 60, 270, 45, 2}));
    }
    const struct
    {
        float64 weather;
        bool wx, terr;
    } weather[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& w : weather)
    {
        SCOPED_TRACE(w.weather);
        display_learjet45 display;
        // PlanMode 1 moves the frame from MAP to PLAN, and TCASVisible frames TCAS.
        AddConstantInputs(display, {{"WeatherTerrain", w.weather}, {"PlanMode", 1}, {"TCASVisible", 1}});
        const display_recorder recorder = Menu(display);
        EXPECT_EQ(Framed(recorder, "WX"), w.wx);
        EXPECT_EQ(Framed(recorder, "TERR"), w.terr);
        EXPECT_FALSE(Framed(recorder, "MAP"));
        EXPECT_TRUE(Framed(recorder, "PLAN"));
        EXPECT_TRUE(Framed(recorder, "TCAS"));
    }
}

TEST(display_learjet45_mfd_menu, SystemPageLevelsFrameThePageWithReturnAbove)
{
    // The six page legends stand along y 30 every 80 from x 70. The one whose index plus one
    // equals Page is framed, with RTN above it at y 60.
    const char* const pages[] = {"SUMRY", "ELEC", "HYD", "ECS", "FLT", "FUEL"};
    const float32 xs[] = {70, 150, 230, 310, 390, 470};
    for (float64 page : {3.0, 10.0, 1.0, 6.0})
    {
        SCOPED_TRACE(page);
        display_learjet45 display;
        AddConstantInputs(display, {{"MenuPage", 3}, {"Page", page}});
        const display_recorder recorder = Menu(display);
        for (int i = 0; i < 6; ++i)
        {
            const legend l = LegendAt(recorder, xs[i], 30);
            EXPECT_EQ(l.text, U(pages[i]));
            const bool selected = float64(i + 1) == page;
            EXPECT_EQ(l.framed, selected) << pages[i];
            const legend above = LegendAt(recorder, xs[i], 60);
            EXPECT_EQ(above.found, selected) << pages[i];
            if (selected)
            {
                EXPECT_EQ(above.text, U("RTN"));
            }
        }
        // Page 10 matches none of the six, so no RTN is drawn anywhere on this level.
        EXPECT_EQ(TextOps(recorder, U("RTN")).size(), page <= 6 ? 1u : 0u);
    }
}

TEST(display_learjet45_mfd_menu, MapMenuVSpeedsJoystickAndChecklistLevels)
{
    {
        display_learjet45 display;
        // NavigationAirports 3 frames both NAV and APT, and 0 frames neither. DataVisible frames
        // DATA on its own.
        AddConstantInputs(display, {{"MenuPage", 7}, {"NavigationAirports", 3}});
        const display_recorder recorder = Menu(display);
        EXPECT_TRUE(Framed(recorder, "NAV"));
        EXPECT_TRUE(Framed(recorder, "APT"));
        EXPECT_FALSE(Framed(recorder, "DATA"));
        EXPECT_EQ(LegendAt(recorder, 190, 60).text, U("MENU"));
        // The title MENU stands at x 190, so the left half of its bracket runs from 190 - 35 = 155
        // out to 110.
        EXPECT_EQ(recorder.Named("Line")[0].values, (std::vector<float32>{155, 60, 110, 60, 2}));
        SetConstantInputs(display, {{"NavigationAirports", 0}, {"DataVisible", 1}});
        const display_recorder none = Menu(display);
        EXPECT_FALSE(Framed(none, "NAV"));
        EXPECT_FALSE(Framed(none, "APT"));
        EXPECT_TRUE(Framed(none, "DATA"));
    }
    {
        display_learjet45 display;
        // The speeds are read in knots: 61.73 x 1.944 ≈ 120, 64.3 gives 125 and 66.9 gives 130.
        AddConstantInputs(display, {{"MenuPage", 8}, {"V1Selected", 1}, {"V2Selected", 1}, {"V1", 61.73},
                                    {"VR", 64.3}, {"V2", 66.9}});
        const display_recorder recorder = Menu(display);
        const std::vector<display_op> boxes = recorder.Named("Rect");
        ASSERT_EQ(boxes.size(), 1u);
        // The single box is 64 wide from x 198, so it is centred on the V1 column at 230, the one
        // selected speed.
        EXPECT_EQ(boxes[0].values, (std::vector<float32>{198, 13, 64, 60, 2}));
        ExpectColour(boxes[0], learjet45_white);
        const legend v1 = LegendAt(recorder, 230, 30);
        EXPECT_EQ(v1.text, U("120"));
        ExpectColour(*TextAt(recorder, 230, 30), learjet45_white);
        // V1 is white, VR cyan and V2 green. The FMS legend stays white, and the 560 key has SET
        // below with nothing above it.
        ExpectColour(*TextAt(recorder, 310, 60), learjet45_cyan);
        EXPECT_EQ(TextAt(recorder, 310, 30)->text, U("125"));
        ExpectColour(*TextAt(recorder, 310, 30), learjet45_cyan);
        ExpectColour(*TextAt(recorder, 390, 60), learjet45_green);
        EXPECT_EQ(TextAt(recorder, 390, 30)->text, U("130"));
        ExpectColour(*TextAt(recorder, 470, 60), learjet45_white);
        EXPECT_EQ(TextAt(recorder, 470, 60)->text, U("FMS"));
        EXPECT_EQ(TextAt(recorder, 560, 30)->text, U("SET"));
        EXPECT_EQ(TextAt(recorder, 560, 60), nullptr);
    }
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"MenuPage", 9}});
        const display_recorder recorder = Menu(display);
        EXPECT_EQ(LegendAt(recorder, 230, 60).text, U("JOYSTICK"));
        // The second line is the right half of the JOYSTICK bracket: from 230 + 60 = 290 out to
        // 350.
        EXPECT_EQ(recorder.Named("Line")[1].values, (std::vector<float32>{290, 60, 350, 60, 2}));
        EXPECT_EQ(LegendAt(recorder, 310, 30).text, U("ENT"));
    }
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"MenuPage", 25}});
        const display_recorder recorder = Menu(display);
        const char* const keys[] = {"RTN", "RCL", "SKP", "PAG", "ENT"};
        const float32 xs[] = {70, 150, 230, 310, 390};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(LegendAt(recorder, xs[i], 30).text, U(keys[i]));
        EXPECT_EQ(LegendAt(recorder, 270, 60).text, U("CHECKLIST"));
        // The CHECKLIST title at 270 puts the left bracket's inner end at 205.
        EXPECT_EQ(recorder.Named("Line")[0].values, (std::vector<float32>{205, 60, 110, 60, 2}));
    }
    {
        // Level -1 (an input of -2: halves round up): no legends at all; the band and the map
        // still draw.
        display_learjet45 display;
        AddConstantInputs(display, {{"MenuPage", -2}, {"Page", 1}});
        EXPECT_TRUE(Menu(display).ops.empty());
        EXPECT_EQ(display.state.MenuPage, -1);
        const display_recorder screen = Mfd(display);
        EXPECT_EQ(TextOps(screen, U("TAS")).size(), 1u);
        EXPECT_EQ(TextOps(screen, U("SUMRY")).size(), 0u);
        int rules = 0;
        for (const display_op& op : screen.Named("Line"))
            rules += op.values == std::vector<float32>{10, 75, 620, 75, 2};
        EXPECT_EQ(rules, 1);
    }
}

// A navigation object around the aircraft with one VOR north of it, dy metres away.
class display_learjet45_mfd_map : public testing::Test
{
protected:
    // The navigation is centred on kCentre, and the moving map gets its raw pointer. The
    // destructor body runs before members are destroyed, so clearing the pointer there keeps the
    // map from holding it while navigation is destroyed.
    display_learjet45_mfd_map() : navigation(MapNavigationAt(kCentre))
    {
        display.moving_map.navigation = navigation.get();
    }
    ~display_learjet45_mfd_map() override { display.moving_map.navigation = nullptr; }

    // Converts metres to map units by dividing by MapUnitLength at the centre's y, and keeps x.
    // North(18520) is 10 nautical miles straight up.
    zvvector2d North(float64 metres) const
    {
        return {kCentre.x, kCentre.y + metres / zvgeo::MapUnitLength(kCentre.y)};
    }

    static constexpr zvvector2d kCentre{1000, 1000};
    display_learjet45 display;
    map_navigation_ptr navigation;
};

TEST_F(display_learjet45_mfd_map, RangesByTheSelectionAndThePresentation)
{
    const struct
    {
        float64 select;
        bool plan;
        const char* text;
    } cases[] = {{8, false, "1000"}, {8, true, "300"}, {3, false, "50"}, {3, true, "50"},
                 {-3, false, "5"},   {-3, true, "5"},  {0, false, "5"},  {6, false, "300"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.select << (c.plan ? " plan" : " arc"));
        SetConstantInputs(display, {{"RangeSelect", c.select}, {"PlanMode", c.plan ? 1.0 : 0.0}});
        const display_recorder recorder = Mfd(display);
        // -3 is stored as -2: below the table, the smallest range.
        EXPECT_EQ(display.state.RangeSelect, c.select < 0 ? -2 : int32(c.select));
        const std::vector<display_op> labels = TextOps(recorder, U(c.text));
        ASSERT_EQ(labels.size(), 2u);
        if (c.plan)
        {
            // In plan the two labels sit on the circle's horizontal diameter, 178.2 either side of
            // x 315 at y 570, with alignment 17.
            EXPECT_EQ(labels[0].values, (std::vector<float32>{315 - 178.2f, 570, 29}));
            EXPECT_EQ(labels[1].values, (std::vector<float32>{315 + 178.2f, 570, 29}));
            EXPECT_EQ(labels[0].alignment, 17);
        }
        else
        {
            // On the arc they sit at half the 297 radius, 148.5 either side of x 315 at y 395,
            // with alignment 1.
            EXPECT_EQ(labels[0].values, (std::vector<float32>{315 - 148.5f, 395, 29}));
            EXPECT_EQ(labels[1].values, (std::vector<float32>{315 + 148.5f, 395, 29}));
            EXPECT_EQ(labels[0].alignment, 1);
        }
    }
}

TEST_F(display_learjet45_mfd_map, TenMilesAtRangeTenLieOnTheHalfArcOrTheCircle)
{
    AddRecord(navigation->GetVORs(), "VVV", North(18520));
    // A heading of pi/2 points the arc north, so the VOR 10 NM ahead should land on the top of the
    // half arc at range 10.
    SetConstantInputs(display, {{"RangeSelect", 1}, {"MagneticHeading", map_test::kPi / 2},
                                {"NavigationAirports", 1}});
    const display_recorder arc = Mfd(display);
    const std::vector<display_op> symbols = arc.Named("TextureRect");
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_NEAR(symbols[0].values[0] + symbols[0].values[2] / 2, 315, 0.01);
    // The symbol's centre is at x 315 and 148.5 above the arc's centre at y 390; the symbol is 30
    // wide.
    EXPECT_NEAR(symbols[0].values[1] + symbols[0].values[3] / 2, 390 + 148.5, 0.02);
    EXPECT_EQ(symbols[0].values[2], 30);

    // On the plan's circle the symbol is culled; the map's own transform puts it there.
    SetConstantInputs(display, {{"PlanMode", 1}});
    Mfd(display);
    float32 x = 0, y = 0;
    // In plan no symbol is drawn, so the point is projected with the map's own transform. It must
    // lie 178.2 from the centre, entirely along +y.
    ASSERT_TRUE(display.moving_map.Transform().Project(North(18520), x, y, false));
    EXPECT_NEAR(std::hypot(x, y), 178.2, 0.02);
    EXPECT_NEAR(y, 178.2, 0.02);
}

TEST_F(display_learjet45_mfd_map, TopOfClimbLevelAndTheSourceOfTopOfDescent)
{
    const struct
    {
        float64 metres;
        const char* text;
    } levels[] = {{10668, "FL350"}, {1524, "FL50"}, {150, "FL04"}};
    for (const auto& l : levels)
    {
        SCOPED_TRACE(l.metres);
        SetConstantInputs(display, {{"SelectedAltitude", l.metres}, {"FMS1TopOfClimbIn", 1000}});
        const display_recorder recorder = Mfd(display);
        const display_op climb = OneText(recorder, U("#TOC"));
        const display_op level = OneText(recorder, U(l.text));
        EXPECT_EQ(level.alignment, 16);
        EXPECT_EQ(level.values[0], climb.values[0]);
        // The level is left-aligned under #TOC at the same x, one text size of 29 lower in y.
        EXPECT_NEAR(level.values[1], climb.values[1] - 29, 1e-3);
    }
    SetConstantInputs(display, {{"FMS1TopOfClimbIn", 0}, {"NavigationSourceThisSide", 3}, {"FMS2TopOfDescentIn", 0},
                                {"FMS1TopOfDescentIn", 50000}});
    // With source 3 no #TOD appears, although FMS1's distance is 50000. With source 2 it does, and
    // the zero FMS1TopOfClimbIn hides #TOC.
    EXPECT_TRUE(TextOps(Mfd(display), U("#TOD")).empty());
    SetConstantInputs(display, {{"NavigationSourceThisSide", 2}});
    const display_recorder recorder = Mfd(display);
    EXPECT_EQ(OneText(recorder, U("#TOD")).alignment, 16);
    EXPECT_TRUE(TextOps(recorder, U("#TOC")).empty());
}

TEST(display_learjet45_mfd_blocks, WaypointMinutesAndWholeBlockHidden)
{
    const struct
    {
        float64 to_go;
        const char* minutes;
    } cases[] = {{3725, "62"}, {59.6, "1"}, {-125, "-2"}, {29.4, "0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to_go);
        display_learjet45 display;
        AddConstantInputs(display, {{"UniversalTime", 40000}, {"FMS1NextWaypointTime", 40000 + c.to_go},
                                    {"FMS1NextWaypointTrack", -0.5}, {"FMS1NextWaypointDistance", 18520}});
        SetTextInput(display, "FMS1NextWaypointIdentifier", "WPT");
        const display_recorder recorder = Mfd(display);
        const display_op* minutes = TextAt(recorder, 18, 622);
        ASSERT_NE(minutes, nullptr);
        EXPECT_EQ(minutes->text, U(c.minutes));
        ExpectColour(*minutes, learjet45_green);
        EXPECT_EQ(TextAt(recorder, 18, 709)->text, U("WPT"));
        // Rows run down x 18 every 29 from y 709. The track of -0.5 rad is -28.6 degrees and shows
        // wrapped as 331, and 18520 m shows as 10.0 NM.
        EXPECT_EQ(TextAt(recorder, 18, 680)->text, U("331"));
        EXPECT_EQ(TextAt(recorder, 18, 651)->text, U("10.0"));
        EXPECT_EQ(OneText(recorder, U("MIN")).values, (std::vector<float32>{67, 622, 29}));
    }
    display_learjet45 display;
    // With no waypoint identifier set, none of the block draws, though a distance and a time are
    // given.
    AddConstantInputs(display, {{"FMS1NextWaypointDistance", 18520}, {"FMS1NextWaypointTime", 600}});
    const display_recorder recorder = Mfd(display);
    for (const char* text : {"NM", "MIN", "10.0", "10"})
        EXPECT_TRUE(TextOps(recorder, U(text)).empty()) << text;
    for (float32 y : {709.0f, 680.0f, 651.0f, 622.0f})
        EXPECT_EQ(TextAt(recorder, 18, y), nullptr) << y;
}

TEST(display_learjet45_mfd_blocks, AirDataAndTheWindBox)
{
    const struct
    {
        float64 speed;
        bool box;
    } winds[] = {{9.7, false}, {10, true}, {-10, true}};
    for (const auto& w : winds)
    {
        SCOPED_TRACE(w.speed);
        display_learjet45 display;
        AddConstantInputs(display, {{"WindSpeed", w.speed}, {"TrueAirSpeed", 100}, {"GroundSpeed", 110},
                                    {"StaticAirTemperature", 250}});
        const display_recorder recorder = Mfd(display);
        bool filled = false;
        for (const display_op& op : recorder.Named("FillRect"))
            filled = filled || op.values == std::vector<float32>{13, 431, 70, 35};
        EXPECT_EQ(filled, w.box);
        const display_op* speed = TextAt(recorder, 18, 436);
        EXPECT_EQ(speed != nullptr, w.box);
        if (speed)
        {
            EXPECT_EQ(speed->text, U(w.speed > 0 ? "19" : "-19"));
        }
        // TAS 100 reads 194 knots, 250 K reads -23 degrees and ground speed 110 reads 213.
        EXPECT_EQ(TextAt(recorder, 540, 709)->text, U("194"));
        EXPECT_EQ(TextAt(recorder, 540, 680)->text, U("-23"));
        EXPECT_EQ(TextAt(recorder, 540, 651)->text, U("213"));
        ExpectColour(OneText(recorder, U("GSPD")), learjet45_cyan);
    }
}

TEST(display_learjet45_mfd_compass, HeadingBoxSelectedHeadingAndLabels)
{
    const float32 half_pi = zvmath::kPi32 / 2;
    const struct
    {
        float32 heading;
        const char* box;  // null: no number (beyond the int32 range in degrees)
    } boxes[] = {{half_pi, "000"}, {half_pi + 0.001f, "360"}, {0, "090"}, {zvmath::kPi32, "270"},
                 {1e30f, nullptr},  {-1e30f, nullptr}};
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.heading);
        display_learjet45 display;
        AddConstantInputs(display, {{"MagneticHeading", b.heading}, {"SelectedHeading", b.heading}});
        const display_recorder recorder = Mfd(display);
        // The box text sits 15 above the top of the 297 arc centred at (315, 390).
        const display_op* box = TextAt(recorder, 315, 390 + 297 + 15);
        ASSERT_EQ(box != nullptr, b.box != nullptr);
        if (box)
        {
            EXPECT_EQ(box->text, U(b.box));
            EXPECT_EQ(box->values[2], 37.7f);
            EXPECT_EQ(box->alignment, 1);
        }
        // The marker at the top of the arc when the selected heading is the heading.
        int magenta = 0;
        for (const display_op& op : recorder.Named("Line"))
            magenta += SameColour(op, learjet45_magenta);
        // Eight magenta lines make up the selected-heading marker at the arc's top.
        EXPECT_EQ(magenta, 8);
    }

    // 56 degrees right of the heading: digits at (R - 50, 105) from the centre; left: at (-R, 105).
    const float32 off = 56 * zvmath::kPi32 / 180;
    for (const float32 sign : {1.0f, -1.0f})
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"MagneticHeading", half_pi}, {"SelectedHeading", half_pi - sign * off}});
        const display_recorder recorder = Mfd(display);
        const display_op digits = OneText(recorder, U(sign > 0 ? "056" : "304"));
        // 562 is 315 + 297 - 50 and 18 is 315 - 297, both at y 390 + 105.
        EXPECT_EQ(digits.values, (std::vector<float32>{sign > 0 ? 562.0f : 18.0f, 495, 29}));
        ExpectColour(digits, learjet45_magenta);
    }

    // A selected heading beyond the int32 range in degrees has no digits (its remainder of a turn
    // says nothing).
    for (const float32 selected : {1e30f, -1e30f, 3e11f})
    {
        SCOPED_TRACE(selected);
        display_learjet45 display;
        AddConstantInputs(display, {{"MagneticHeading", half_pi}, {"SelectedHeading", selected}});
        const display_recorder recorder = Mfd(display);
        for (const display_op& op : recorder.Named("Text"))
            EXPECT_FALSE(SameColour(op, learjet45_magenta)) << std::string(op.text.begin(), op.text.end());
    }

    // Heading north: marks from 305 to 420 degrees, labels 33, N, 3 and 6 (beyond 360 the value
    // wraps), N straight above the centre, 3 to its right.
    display_learjet45 display;
    AddConstantInputs(display, {{"MagneticHeading", half_pi}});
    const display_recorder recorder = Mfd(display);
    const display_op north = OneText(recorder, U("N"));
    // The marks turn by 0.01745201 per degree, a little less than a degree: N lies 0.05 degrees
    // left of the top.
    EXPECT_NEAR(north.values[0], 315, 0.3);
    EXPECT_NEAR(north.values[1], 390 + 297 - 53.46f, 0.05);
    EXPECT_EQ(north.alignment, 1);
    const display_op east = OneText(recorder, U("3"));
    EXPECT_NEAR(east.values[0], 315 + (297 - 53.46f) * std::sin(30 * zvmath::kPi32 / 180), 0.3);
    EXPECT_EQ(TextOps(recorder, U("33")).size(), 1u);
    EXPECT_EQ(TextOps(recorder, U("6")).size(), 1u);
    EXPECT_TRUE(TextOps(recorder, U("E")).empty());
    int marks = 0;
    for (const display_op& op : recorder.Named("Line"))
        marks += std::fabs(std::hypot(op.values[2] - 315, op.values[3] - 390) - 297) < 0.01f &&
                 std::fabs(std::hypot(op.values[0] - 315, op.values[1] - 390) - (297 - 14.85f)) < 0.01f;
    // Ticks every 5 degrees from 305 to 420 make 115 / 5 + 1 = 24 marks. Each runs from radius 297
    // - 14.85 out to 297.
    EXPECT_EQ(marks, 24);
}

TEST(display_learjet45_mfd_map_frames, PlanModeCircleNorthArrowAndYellowAircraft)
{
    display_learjet45 display;
    // Heading 0 is east, so north, and with it the N arrow label, lies to the left at (30, 570).
    AddConstantInputs(display, {{"PlanMode", 1}, {"MagneticHeading", 0}, {"RangeSelect", 2}});
    const display_recorder recorder = Mfd(display);
    bool circle = false;
    for (const display_op& op : recorder.Named("Circle"))
        circle = circle || op.values == std::vector<float32>{315, 570, 178.2f, 2};
    EXPECT_TRUE(circle);
    const display_op north = OneText(recorder, U("N"));
    EXPECT_EQ(north.values, (std::vector<float32>{30, 570, 29}));
    EXPECT_EQ(north.alignment, 17);
    // The erasing boxes behind the range labels, measured at 0.5 x 29 per character.
    int erased = 0;
    for (const display_op& op : recorder.Named("FillRect"))
        erased += op.values == std::vector<float32>{315 - 178.2f - 14.5f, 570 - 14.5f, 29, 29} ||
                  op.values == std::vector<float32>{315 + 178.2f - 14.5f, 570 - 14.5f, 29, 29};
    // Two characters at 14.5 each give the 29-wide box, centred on each range label at the
    // circle's sides.
    EXPECT_EQ(erased, 2);
    std::vector<display_op> aircraft;
    for (const display_op& op : recorder.Named("Polygon"))
        if (op.values.size() == 39)
            aircraft.push_back(op);
    // Only the aircraft symbol is a polygon of 39 values.
    ASSERT_EQ(aircraft.size(), 1u);
    ExpectColour(aircraft[0], learjet45_yellow);
    // Heading east (0) turns the nose from up to the right.
    EXPECT_NEAR(aircraft[0].values[0], 315 + 22.5f, 1e-3);
    EXPECT_NEAR(aircraft[0].values[1], 570, 1e-3);
}

class display_learjet45_mfd_frames : public painter_fixture
{
};

TEST_F(display_learjet45_mfd_frames, LaterFramesAllocateNothingInArcAndPlan)
{
    for (float64 plan : {0.0, 1.0})
    {
        display_learjet45 display;
        display.LoadResources(zvstring());
        AddConstantInputs(display, {{"PlanMode", plan}, {"WindSpeed", 20}, {"MenuPage", 8}, {"V1Selected", 1},
                                    {"Page", 1}, {"UniversalTime", 10}, {"FMS1NextWaypointTime", 700},
                                    {"SelectedHeading", 2}});
        SetTextInput(display, "FMS1NextWaypointIdentifier", "WPT");
        display.RenderFunctionNumber = 3;
        // Covers the arc and plan presentations with inputs that turn on the wind box, the V-speed
        // menu, the waypoint block and the selected heading, so each of those draws is included in
        // the frames checked for allocations.
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
