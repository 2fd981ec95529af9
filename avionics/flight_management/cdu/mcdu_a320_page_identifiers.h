/*
 * Collects the A320 MCDU page identifiers as character arrays in one namespace, and pairs each
 * page type name with the identifier its pages get by default. The unit's page keys and its flight
 * phase logic select pages by these same strings. Renaming one changes which page a key or a phase
 * change reaches.
 */
#pragma once
// The identifiers of the A320 MCDU pages: keys and pages switch to one another by naming them, so
// every page class takes its default Identifier from here and nowhere else. They are compared
// character for character; "douplicate_navaids" and "new_navaids" are spelled as the system
// spells them.
namespace mcdu_a320_page_id
{
// The INIT key opens this page only while the guidance phase text is "PRE". Once the phase leaves
// "PRE", the phase logic replaces it with perf_to.
inline constexpr char init[] = "init";
inline constexpr char secondary_init[] = "sec_init";
// While this page is shown, a phase other than "PRE", or a rounded warning phase above 1, switches
// to fuelpred.
inline constexpr char init_fuel_prediction[] = "initfuel";
inline constexpr char fuel_prediction[] = "fuelpred";
inline constexpr char progress[] = "prog";
inline constexpr char radio_navigation[] = "rad_nav";
inline constexpr char data_index[] = "data";
// The SEC F-PLN key opens this index, not sec_fpln.
inline constexpr char secondary_index[] = "secindex";
// The six PERF identifiers from here on are listed in phase order TO, CLB, CRZ, DES, APPR, GA. The
// unit's tables number them 1 to 6 and only ever move forward through them.
inline constexpr char performance_takeoff[] = "perf_to";
inline constexpr char performance_climb[] = "perf_clb";
inline constexpr char performance_cruise[] = "perf_crz";
inline constexpr char performance_descent[] = "perf_des";
inline constexpr char performance_approach[] = "perf_appr";
inline constexpr char performance_goaround[] = "perf_ga";
// The FPLN key and the AIRPORT key both open this page.
inline constexpr char flight_plan[] = "fpln";
inline constexpr char secondary_flight_plan[] = "sec_fpln";
inline constexpr char direct_to[] = "dir_to";
inline constexpr char douplicate_navaids[] = "douplicate_navaids";
inline constexpr char new_navaid[] = "new_navaids";
inline constexpr char data_status[] = "data_sta";
inline constexpr char menu[] = "menu";
inline constexpr char atc_menu[] = "atc_menu";
inline constexpr char closest_airports[] = "cl_arpts";
inline constexpr char gps_monitor[] = "gps_moni";
inline constexpr char irs_init[] = "irs_init";
}  // namespace mcdu_a320_page_id

// Page type name and the default Identifier of its pages.
struct mcdu_a320_page_identifier
{
    // The registered type name of a page class.
    const char* type;
    // Points into the mcdu_a320_page_id constants above, so it is compared by its text.
    const char* identifier;
};

// Holds one row for each of the 25 identifiers, each used once. The two navaid pages are listed
// under control_display_page_ type names, and all the others under mcdu_a320_page_.
inline constexpr mcdu_a320_page_identifier kMcduA320PageIdentifiers[] = {
    {"mcdu_a320_page_init", mcdu_a320_page_id::init},
    {"mcdu_a320_page_secondary_init", mcdu_a320_page_id::secondary_init},
    {"mcdu_a320_page_init_fuel_prediction", mcdu_a320_page_id::init_fuel_prediction},
    {"mcdu_a320_page_fuel_prediction", mcdu_a320_page_id::fuel_prediction},
    {"mcdu_a320_page_progress", mcdu_a320_page_id::progress},
    {"mcdu_a320_page_radio_navigation", mcdu_a320_page_id::radio_navigation},
    {"mcdu_a320_page_data_index", mcdu_a320_page_id::data_index},
    {"mcdu_a320_page_secondary_index", mcdu_a320_page_id::secondary_index},
    {"mcdu_a320_page_performance_takeoff", mcdu_a320_page_id::performance_takeoff},
    {"mcdu_a320_page_performance_climb", mcdu_a320_page_id::performance_climb},
    {"mcdu_a320_page_performance_cruise", mcdu_a320_page_id::performance_cruise},
    {"mcdu_a320_page_performance_descent", mcdu_a320_page_id::performance_descent},
    {"mcdu_a320_page_performance_approach", mcdu_a320_page_id::performance_approach},
    {"mcdu_a320_page_performance_goaround", mcdu_a320_page_id::performance_goaround},
    {"mcdu_a320_page_flight_plan", mcdu_a320_page_id::flight_plan},
    {"mcdu_a320_page_secondary_flight_plan", mcdu_a320_page_id::secondary_flight_plan},
    {"mcdu_a320_page_direct_to", mcdu_a320_page_id::direct_to},
    {"control_display_page_douplicate_navaids", mcdu_a320_page_id::douplicate_navaids},
    {"control_display_page_new_navaid", mcdu_a320_page_id::new_navaid},
    {"mcdu_a320_page_data_status", mcdu_a320_page_id::data_status},
    {"mcdu_a320_page_menu", mcdu_a320_page_id::menu},
    {"mcdu_a320_page_atc_menu", mcdu_a320_page_id::atc_menu},
    {"mcdu_a320_page_closest_airports", mcdu_a320_page_id::closest_airports},
    {"mcdu_a320_page_gps_monitor", mcdu_a320_page_id::gps_monitor},
    {"mcdu_a320_page_irs_init", mcdu_a320_page_id::irs_init},
};
