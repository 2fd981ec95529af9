// The airliner's flight management in the harness, over the test tile and route: the MCDU keys
// pressed through the unit's actions on runway 25 of AAAA, then a minute of cruise along the first
// legs under the autopilot with the host following the route before every step.
#include "avionics/flight_management/cdu/mcdu_a320.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "flight_airliner.h"
#include "flight_navigation_data.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace airliner_fms_test
{
using airliner_flight::airliner;
namespace nav = flight_navigation;

// Step runs lround(seconds / kStep) sim steps: 1.0 s is 500 steps, kStep one.
constexpr float64 kStep = 0.002;
constexpr float64 kFeet = 0.3048;
const std::string kDegreeSign = "\xB0";
const std::string kEndOfPlan = "------END OF F-PLN------";
// The F-PLN leg names in display order, from the origin runway to the destination runway.
const std::vector<std::string> kLegs = {"AAAA25", "D-RWY25", "WPT01", "WPT02", "07", "S-RWY07", "BBBB07"};

std::string TrimRight(std::string text)
{
    // If the text is all spaces or empty, npos + 1 wraps to 0 and everything is erased, so a blank
    // row becomes "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The MCDU of a loaded airliner and the host's part of the navigation: the route followed with the
// airframe before every step.
class mcdu_driver
{
public:
    mcdu_driver() = default;
    // Not copyable: it owns the navigation object and holds raw pointers into the simulation.
    mcdu_driver(const mcdu_driver&) = delete;
    mcdu_driver& operator=(const mcdu_driver&) = delete;
    // The navigation object goes before the model, even when a test stops early.
    ~mcdu_driver() { Detach(); }

    // Must come before Follow, Step or Row. It takes ownership of the navigation object, points
    // the world at it, and caches the autopilot's Body for Follow.
    void Attach(simtest::simulation& simulation, nav::navigation_ptr made)
    {
        sim = &simulation;
        navigation = std::move(made);
        body = sim->element<airliner_flight::ap>("autopilot")->Body;
        sim->world().navigation = navigation.get();
    }
    void Detach()
    {
        // The world's pointer is cleared only while the model is loaded; the owned navigation
        // object is destroyed with the driver after this.
        if (sim && sim->loaded())
            sim->world().navigation = nullptr;
        sim = nullptr;
    }
    // Feeds the route the airframe's current position and velocity.
    void Follow() { navigation->FollowAircraft(body->position, body->velocity); }
    void Step(float64 seconds)
    {
        // Every step is preceded by Follow, so the route tracks the aircraft throughout.
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i)
        {
            Follow();
            sim->step();
        }
    }
    // Row 2 reads "mcdu.OutputTextLine2"; Style reads the matching per-character style string.
    std::string Row(int row) const { return sim->text("mcdu.OutputTextLine" + std::to_string(row)); }
    std::string Style(int row) const { return sim->text("mcdu.OutputStyleLine" + std::to_string(row)); }
    // An action of the unit, then the refresh of the next step.
    void Press(const std::string& key)
    {
        // One step after the action lets the unit redraw, so Row reads the new page.
        sim->call("mcdu." + key, 0.0);
        Step(kStep);
    }
    void Type(const std::string& text)
    {
        // No step is taken, so the scratchpad can be read at once. The uint8 cast keeps bytes
        // above 127 from turning negative.
        for (const char c : text)
            sim->call("mcdu.AppendKey", float64(uint8(c)));
    }
    std::string Shown() const { return zvtest::Narrow(sim->element<mcdu_a320>("mcdu")->ShownPage()->Identifier); }
    std::string Screen() const
    {
        std::string out = "\n";
        // All 14 rows, 0 to 13, are printed with their styles for failure messages.
        for (int i = 0; i < 14; ++i)
            out += "|" + Row(i) + "| " + Style(i) + "\n";
        return out;
    }

    // The F-PLN page's leg rows from the first leg to the last, scrolled through with the slew keys:
    // the leg of each scroll position is the one in row 2, and the list wraps round to the first.
    std::vector<std::string> LegRows()
    {
        Press("FlightPlan");
        // Scrolls up at most 10 times until row 2 starts with the first leg.
        for (int i = 0; i < 10 && Row(2).rfind("AAAA25", 0) != 0; ++i)
            Press("Up");
        std::vector<std::string> rows;
        // Collects row 2 at most 12 times, stopping at the end marker or once the list wraps back
        // to AAAA25 after the first row; seven legs give seven rows.
        for (int i = 0; i < 12 && Row(2) != kEndOfPlan && (i == 0 || Row(2).rfind("AAAA25", 0) != 0); ++i)
        {
            rows.push_back(Row(2));
            Press("Up");
        }
        return rows;
    }
    static std::vector<std::string> Names(const std::vector<std::string>& rows)
    {
        std::vector<std::string> names;
        // The first 8 columns hold the leg name, with its padding trimmed.
        for (const std::string& row : rows)
            names.push_back(TrimRight(row.substr(0, 8)));
        return names;
    }

    simtest::simulation* sim = nullptr;
    nav::navigation_ptr navigation;
    rigidbody* body = nullptr;
};

// Whole feet as the MCDU writes an altitude.
std::string Feet(float64 metres) { return std::to_string(std::lround(metres / kFeet)); }

// ---- on the runway, before the flight ----

class AirlinerMcduOnRunway : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built before the model, so a failed load stops SetUp before any simulation exists.
        nav::navigation_ptr navigation = nav::Navigation();
        ASSERT_NE(navigation, nullptr);
        simtest::options where;
        where.runway = true;
        where.altitude = 1.0;
        where.heading = nav::kRunwayHeading;
        where.seed = 1;
        sim = simtest::simulation::sample("airliner", where);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        // Every link of the flight management wiring resolved.
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        EXPECT_EQ(sim->log().find("WARNING"), std::string::npos) << sim->log();
        // One second is stepped after attaching so the FMS is in its PRE phase before any test.
        mcdu.Attach(*sim, std::move(navigation));
        mcdu.Step(1.0);
        ASSERT_EQ(sim->text("fms.OutputFlightPhaseName"), "PRE");
    }
    // Clears the world's pointer while the model is still loaded.
    void TearDown() override { mcdu.Detach(); }

    std::unique_ptr<simtest::simulation> sim;
    mcdu_driver mcdu;
};

TEST_F(AirlinerMcduOnRunway, MenuThenTheFlightPlanFromTheOriginRunwayToTheDestination)
{
    mcdu.Press("Menu");
    const std::vector<std::pair<int, std::string>> menu = {
        {0, "       MCDU MENU        "}, {2, "<FMGC(REQ)              "}, {4, "<ACARS                  "},
        {6, "<AIDS                   "}, {8, "<CFDS                   "}, {12, "                 RETURN>"}};
    for (const auto& [row, text] : menu)
        EXPECT_EQ(mcdu.Row(row), text) << row << mcdu.Screen();

    // Line selects map to rows as 2 + 2 × index, so LineSelect0Left is row 2's FMGC entry, which
    // opens the F-PLN page.
    mcdu.Press("LineSelect0Left");
    ASSERT_EQ(mcdu.Shown(), "fpln") << mcdu.Screen();
    EXPECT_EQ(mcdu.Row(2).substr(0, 8), "AAAA25  ") << mcdu.Screen();
    // Row 12 holds the destination line.
    EXPECT_EQ(mcdu.Row(12).substr(0, 8), "BBBB07  ") << mcdu.Screen();
    const std::vector<std::string> rows = mcdu.LegRows();
    EXPECT_EQ(mcdu_driver::Names(rows), kLegs);
    // Every leg ahead has its time, speed and altitude predicted.
    for (size_t i = 1; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].size(), 24u) << rows[i];
        // Past the 8-column name, no '-' may appear and a '/' must.
        EXPECT_EQ(rows[i].find('-', 8), std::string::npos) << rows[i];
        EXPECT_NE(rows[i].find('/', 8), std::string::npos) << rows[i];
    }
}

TEST_F(AirlinerMcduOnRunway, InitShowsTheRouteAndTakesTheCruiseTemperature)
{
    mcdu.Press("Init");
    ASSERT_EQ(mcdu.Shown(), "init");
    EXPECT_EQ(mcdu.Row(2), "NONE           AAAA/BBBB") << mcdu.Screen();
    // One style character per column: columns 0–9 and 15–23 share one style, and 10–14 another.
    EXPECT_EQ(mcdu.Style(2), std::string(10, '2') + std::string(5, '0') + std::string(9, '2'));
    EXPECT_EQ(mcdu.Screen().find("INIT REQUEST"), std::string::npos) << mcdu.Screen();
    const float64 cruise = sim->value("fms.OutputCruiseAltitude");
    // 3048 m is 10000 ft, which the page shows as FL100.
    EXPECT_EQ(cruise, nav::kCruiseAltitude);
    EXPECT_EQ(mcdu.Row(12).substr(0, 5), "FL100");

    mcdu.Type("/-56");
    EXPECT_EQ(mcdu.Row(13), "/-56");
    // Row 12's field (2 + 2 × 5) takes the scratchpad's "/-56" and empties it. With nothing before
    // the slash, the cruise altitude stays unchanged.
    mcdu.Press("LineSelect5Left");
    EXPECT_EQ(mcdu.Row(13), "");
    EXPECT_EQ(mcdu.Row(12).substr(0, 11), "FL100 /-56" + kDegreeSign) << mcdu.Screen();
    // −56 °C is stored as 217.15 K.
    EXPECT_EQ(sim->value("fms.OutputCruiseAirTemperature"), 273.15 - 56);
    EXPECT_EQ(sim->value("fms.OutputCruiseAltitude"), cruise);
}

TEST_F(AirlinerMcduOnRunway, PerformanceBeforeTheFlightIsTheTakeOffPageInFeet)
{
    mcdu.Press("Performance");
    ASSERT_EQ(mcdu.Shown(), "perf_to") << mcdu.Screen();
    EXPECT_NE(mcdu.Row(0).find("TAKE OFF"), std::string::npos) << mcdu.Screen();
    const std::string transition = Feet(sim->value("fms.OutputTransitionAltitude"));
    const std::string reduction = Feet(sim->value("fms.OutputThrustReductionAltitude"));
    const std::string acceleration = Feet(sim->value("fms.OutputAccelerationAltitude"));
    const std::string engine_out = Feet(sim->value("fms.OutputEngineOutAccelerationAltitude"));
    EXPECT_EQ(mcdu.Row(8).substr(0, transition.size() + 1), transition + " ") << mcdu.Screen();
    EXPECT_EQ(TrimRight(mcdu.Row(10).substr(0, 12)), " " + reduction + "/" + acceleration) << mcdu.Screen();
    // The engine-out value is right-aligned at the end of the 24-column row.
    EXPECT_EQ(mcdu.Row(10).substr(24 - engine_out.size()), engine_out) << mcdu.Screen();
}

TEST_F(AirlinerMcduOnRunway, SecondaryPlanCopiedAndActivatedKeepsTheLegsAndTheRoute)
{
    const std::vector<std::string> before = mcdu_driver::Names(mcdu.LegRows());
    ASSERT_EQ(before, kLegs);
    mcdu.Press("SecondFlightPlan");
    ASSERT_EQ(mcdu.Shown(), "secindex") << mcdu.Screen();
    EXPECT_EQ(mcdu.Row(8), std::string(24, ' ')) << mcdu.Screen();
    // Copies the active plan into the secondary one; row 8 then offers to activate it.
    mcdu.Press("LineSelect0Left");
    EXPECT_EQ(mcdu.Row(8), "*ACTIVATE SEC           ") << mcdu.Screen();
    // Index 3 is row 8, the ACTIVATE SEC line.
    mcdu.Press("LineSelect3Left");
    EXPECT_EQ(mcdu.Shown(), "fpln") << mcdu.Screen();
    EXPECT_EQ(mcdu_driver::Names(mcdu.LegRows()), before);
    for (int second = 0; second < 3; ++second)
    {
        // The route must stay available for each of three seconds after the activation.
        mcdu.Step(1.0);
        EXPECT_EQ(sim->value("fms.OutputRouteAvailable"), 1.0) << second;
    }
    // The copy was taken: nothing is left to activate.
    mcdu.Press("SecondFlightPlan");
    EXPECT_EQ(mcdu.Row(8), std::string(24, ' ')) << mcdu.Screen();
}

TEST_F(AirlinerMcduOnRunway, SharedVorIdentifierIsChosenNearestFirstAndTunesVor1)
{
    mcdu.Press("RadioNavigation");
    ASSERT_EQ(mcdu.Shown(), "rad_nav");
    mcdu.Type(nav::kSharedVor);
    mcdu.Press("LineSelect0Left");
    EXPECT_EQ(mcdu.Row(0), "     DOUPLICATE NAMES   ") << mcdu.Screen();
    // The 20000 m and 90000 m VORs are 10.8 and 48.6 NM from the threshold, listed nearest first
    // and rounded to 11 and 49.
    EXPECT_EQ(mcdu.Row(1), "    11NM                ");
    EXPECT_EQ(mcdu.Row(2).substr(0, 5), "*DUP ");
    EXPECT_EQ(mcdu.Row(2).substr(18), "114.50");
    EXPECT_EQ(mcdu.Row(3), "    49NM                ");
    EXPECT_EQ(mcdu.Row(4).substr(0, 5), "*DUP ");
    EXPECT_EQ(mcdu.Row(4).substr(18), "112.70");

    // Picks the first, nearest entry; 0.1 s is then stepped before the radio's outputs are read.
    mcdu.Press("LineSelect0Left");
    mcdu.Step(0.1);
    EXPECT_EQ(mcdu.Row(0), "        RADIO NAV       ") << mcdu.Screen();
    EXPECT_EQ(sim->value("nav1_radio.Output"), nav::kNearVorFrequency);
    EXPECT_EQ(sim->text("vor1.OutputIdentifier"), nav::kSharedVor);
    EXPECT_EQ(mcdu.Row(2).substr(0, 11), " DUP/114.50") << mcdu.Screen();
}

TEST_F(AirlinerMcduOnRunway, CockpitKeysCallTheUnitsActions)
{
    sim->send_control("mcdu_menu_key", "OnPush");
    // Each cockpit control is followed by two steps before the page is checked.
    mcdu.Step(2 * kStep);
    EXPECT_EQ(mcdu.Shown(), "menu");
    for (const char* key : {"mcdu_key_f", "mcdu_key_l", "mcdu_key_1", "mcdu_key_slash", "mcdu_key_minus"})
    {
        sim->send_control(key, "OnPush");
        mcdu.Step(2 * kStep);
    }
    // The five keys typed "FL1/-" into the scratchpad.
    EXPECT_EQ(mcdu.Row(13), "FL1/-");
    sim->send_control("mcdu_key_clr", "OnPush");
    mcdu.Step(2 * kStep);
    EXPECT_EQ(mcdu.Row(13), "");
    sim->send_control("mcdu_init_key", "OnPush");
    mcdu.Step(2 * kStep);
    EXPECT_EQ(mcdu.Shown(), "init");
}

TEST_F(AirlinerMcduOnRunway, RadioManagementPanelTunesTheSecondNavigationRadio)
{
    using record = control_message_record;
    const float64 active = sim->value("nav2_radio.Output");
    // rmu_select carries the value 2 with kValue set; the plain rmu_step and rmu_swap messages
    // below carry no such flag.
    sim->send("rmu_select", 2.0, record::kFromControl | record::kValue);
    mcdu.Step(2 * kStep);
    const float64 standby = sim->value("nav2_radio.Standby");
    sim->send("rmu_step", 1.0, record::kFromControl);
    mcdu.Step(2 * kStep);
    const float64 stepped = sim->value("nav2_radio.Standby");
    EXPECT_NE(stepped, standby);
    // Stepping changes only the standby frequency; the active one is untouched until the swap.
    EXPECT_EQ(sim->value("nav2_radio.Output"), active);
    // A swap names its field.
    sim->send("rmu_swap", 2.0, record::kFromControl);
    mcdu.Step(2 * kStep);
    EXPECT_EQ(sim->value("nav2_radio.Output"), stepped);
    EXPECT_EQ(sim->value("nav2_radio.Standby"), active);
    // The first field stays with the first radio.
    EXPECT_EQ(sim->value("nav1_radio.Output"), 110.3e6);
}

// ---- in cruise along the first legs ----

TEST(AirlinerFlightManagement, CruiseAlongTheFirstLegs)
{
    nav::navigation_ptr navigation = nav::Navigation();
    ASSERT_NE(navigation, nullptr);
    // Placed on the runway heading, so cruise follows the first legs.
    airliner a(nav::kRunwayHeading);
    ASSERT_TRUE(a.Ready()) << a.sim->log();
    simtest::simulation& sim = *a.sim;
    mcdu_driver mcdu;
    mcdu.Attach(sim, std::move(navigation));
    // Each of the airliner's steps is preceded by the route following the airframe.
    a.before_step = [&mcdu] { mcdu.Follow(); };
    a.Fly(0.1);
    a.Engage();
    a.Fly(airliner_flight::kSettle);

    // Phase 2 is shown as CLB and phase 3 as CRZ, one step after each call.
    sim.call("fms.SetFlightPhase", 2);
    a.Fly(kStep);
    EXPECT_EQ(sim.text("fms.OutputFlightPhaseName"), "CLB");
    sim.call("fms.SetFlightPhase", 3);
    a.Fly(kStep);
    EXPECT_EQ(sim.text("fms.OutputFlightPhaseName"), "CRZ");

    const std::size_t from = a.track.size();
    const float64 remaining = sim.value("fms.OutputRemainingDistance");
    // Starts with the current next waypoint; a name is appended only when it changes.
    std::vector<std::string> next{sim.text("fms.OutputNextWaypointIdentifier")};
    float64 ground_speed = 0, worst_speeds = 0, worst_tas = 0, worst_deviation = 0;
    int samples = 0, off_phase = 0, without_route = 0;
    // 60 / 0.002 = 30000 steps of one kStep each.
    for (int i = 0; i < int(std::lround(60.0 / kStep)); ++i)
    {
        a.Fly(kStep);
        const std::string name = sim.text("fms.OutputNextWaypointIdentifier");
        if (name != next.back())
            next.push_back(name);
        const float64 irs = sim.value("inertial_reference.OutputGroundSpeed");
        const float64 sns = sim.value("satellite_navigation.OutputGroundSpeed");
        ground_speed += irs;
        ++samples;
        worst_speeds = std::fmax(worst_speeds, std::fabs(irs - sns));
        // The relative difference between true airspeed and the IRS ground speed.
        worst_tas = std::fmax(worst_tas, std::fabs(sim.value("air_data.OutputTrueAirspeed") / irs - 1));
        worst_deviation = std::fmax(worst_deviation, std::fabs(sim.value("fms.OutputLateralDeviation")));
        // The comparison adds 1 for each sample outside the cruise phase or without a route.
        off_phase += sim.value("fms.OutputFlightPhase") != 3.0;
        without_route += sim.value("fms.OutputRouteAvailable") != 1.0;
    }
    EXPECT_EQ(off_phase, 0);
    EXPECT_EQ(without_route, 0);
    // The mean ground speed over all samples times 60 s is the distance flown. The fall in
    // remaining distance must match it within 1 %.
    const float64 flown = ground_speed / samples * 60.0;
    const float64 fallen = remaining - sim.value("fms.OutputRemainingDistance");
    std::printf("[ airliner ] 60 s along the route: remaining distance fell %.1f m, ground speed x 60 s %.1f m; "
                "IRS and SNS ground speeds %.3g m/s apart, ADC true airspeed within %.3f %% of them, lateral "
                "deviation %.1f m at most\n",
                fallen, flown, worst_speeds, 100 * worst_tas, worst_deviation);
    EXPECT_NEAR(fallen / flown, 1.0, 0.01);
    // Both read the same velocity, the reference system at its last update within the step.
    EXPECT_LE(worst_speeds, 1e-9 * ground_speed / samples);
    // Still air: the true airspeed is the ground speed.
    EXPECT_EQ(sim.value("pitot.WindSpeed"), 0.0);
    EXPECT_LE(worst_tas, 0.02);
    // Along the first legs' track.
    EXPECT_LE(worst_deviation, 50.0);
    std::string sequence;
    for (const std::string& name : next)
        sequence += name + " ";
    // Starting at D-RWY25, the next waypoint moves on to WPT01 and WPT02 and no further within the
    // minute.
    EXPECT_EQ(sequence, "D-RWY25 WPT01 WPT02 ");

    // The autopilot held its altitude and heading meanwhile.
    const float64 target = a.pilot->AltitudeTarget;
    for (std::size_t i = from; i < a.track.size(); ++i)
    {
        // ASSERT stops at the first step off by more than 30 m or 2°.
        ASSERT_LE(std::fabs(a.track[i].altitude - target), 30.0) << a.Around(i);
        ASSERT_LE(std::fabs(airliner_flight::Wrap180(a.track[i].heading - a.track[from].heading)), 2.0) << a.Around(i);
    }

    // PROG: the cruise level of the plan.
    mcdu.Press("Progress");
    ASSERT_EQ(mcdu.Shown(), "prog");
    EXPECT_EQ(sim.value("fms.OutputCruiseAltitude"), nav::kCruiseAltitude);
    EXPECT_EQ(mcdu.Row(1).substr(0, 4), " CRZ") << mcdu.Screen();
    EXPECT_EQ(mcdu.Row(2).substr(0, 6), "FL100 ") << mcdu.Screen();

    // GPS MONITOR: the satellite receiver's track, ground speed and altitude for both receivers.
    mcdu.Press("Data");
    mcdu.Press("LineSelect2Left");
    ASSERT_EQ(mcdu.Shown(), "gps_moni");
    char track[16], speed[16], altitude[16];
    // "%05.1f" gives five characters with one decimal and leading zeros, matching substr(0, 5).
    std::snprintf(track, sizeof track, "%05.1f",
                  std::round(sim.value("satellite_navigation.OutputTrueTrack") * 572.9577951308232) / 10);
    // "%4ld" right-aligns in four columns, compared with the row's last four from column 20.
    std::snprintf(speed, sizeof speed, "%4ld",
                  std::lround(sim.value("satellite_navigation.OutputGroundSpeed") * 1.9438444924406046));
    std::snprintf(altitude, sizeof altitude, "%ld", std::lround(sim.value("satellite_navigation.OutputAltitude") / kFeet));
    // Rows 4 and 10 belong to the two receivers; each receiver's altitude and "NAV/8" are two rows
    // below.
    for (const int row : {4, 10})
    {
        EXPECT_EQ(mcdu.Row(row).substr(0, 5), track) << mcdu.Screen();
        EXPECT_EQ(mcdu.Row(row).substr(20), speed) << mcdu.Screen();
        EXPECT_NE(mcdu.Row(row + 2).find(std::string(" ") + altitude + " "), std::string::npos) << mcdu.Screen();
        EXPECT_EQ(mcdu.Row(row + 2).substr(17, 5), "NAV/8") << mcdu.Screen();
    }
    // Clears the world's pointer while the airliner's model is still loaded.
    mcdu.Detach();
}
}  // namespace airliner_fms_test
