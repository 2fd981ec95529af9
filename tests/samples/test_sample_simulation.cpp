// The generated sample aircraft in the simulation harness: each loads through the model manager
// with every link resolved, comes to rest on the runway on its own gear, and together they carry
// every element type of the aircraft systems that an aircraft of theirs would carry.
#include "avionics/flight_control/fly_by_wire_a320.h"
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "foundation/zvvector3.h"
#include "paint/display_textblock.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/rotor.h"
#include "simulation/engines/station_turbofan.h"
#include "simulation/modelmanager/ground_contact_elements.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/zvtest_simulation.h"
#include "tools/zv_screengallery.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float64 kEarthRadius = 6371005.0;
const char* const kSamples[] = {"trainer", "helicopter", "airliner"};

std::string TypeName(const zvtypeinfo* type) { return zvtest::Narrow(zvstring(type->name)); }

// Every state of every element, the absorbed bodies included.
std::vector<float64> AllStates(const zvmodelmanager& model)
{
    std::vector<float64> states;
    for (const zvslist<zvuniverse*>* list : {&model.DynamicObjects, &model.absorbed_objects})
        for (zvuniverse* element : *list)
            if (element && element->ny > 0)
            {
                std::vector<float64> y(size_t(element->ny), 0.0);
                element->GetContinuousState(y.data());
                states.insert(states.end(), y.begin(), y.end());
            }
    return states;
}

// The element types of a loaded sample: its lists, its absorbed bodies and its aircraft element.
// A multibody system answers the element base's type and is left out.
std::multiset<std::string> ElementTypes(const zvmodelmanager& model)
{
    std::multiset<std::string> types;
    for (const zvslist<zvuniverse*>* list : {&model.DynamicObjects, &model.absorbed_objects})
        for (zvuniverse* element : *list)
            if (element && element->GetTypeInfo() != zvuniverse::StaticTypeInfo())
                types.insert(TypeName(element->GetTypeInfo()));
    for (zvcontrol* control : model.ControlObjects)
        types.insert(TypeName(control->GetTypeInfo()));
    for (zvsound* sound : model.SoundObjects)
        types.insert(TypeName(sound->GetTypeInfo()));
    types.insert(TypeName(model.aircraft_element->GetTypeInfo()));
    return types;
}

void CollectDerived(const zvtypeinfo* type, std::set<std::string>& names)
{
    for (const zvtypeinfo* derived : type->derived)
        if (names.insert(TypeName(derived)).second)
            CollectDerived(derived, names);
}

std::unique_ptr<simtest::simulation> Load(const std::string& name, float64 altitude)
{
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.altitude = altitude;
    return simtest::simulation::sample(name, settings);
}
}  // namespace

TEST(SampleSimulation, EachSampleLoadsWithEveryLinkResolved)
{
    for (const char* name : kSamples)
    {
        SCOPED_TRACE(name);
        const std::unique_ptr<simtest::simulation> sim = Load(name, 1.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        EXPECT_EQ(sim->log().find("WARNING"), std::string::npos) << sim->log();
        sim->step(10);
        for (const float64 y : AllStates(sim->model()))
            ASSERT_TRUE(std::isfinite(y));
    }
}

// Placed a little above the runway, each sample drops onto its gear and comes to rest: its airframe
// body still at 5 s, its height then within 2 cm of the height at 10 s, every state finite.
TEST(SampleSimulation, PlacedJustAboveTheRunwaySettles)
{
    const struct
    {
        const char* sample;
        const char* body;
        float64 rest_low, rest_high;  // height of the body's reference point at rest, m
        std::vector<const char*> wheels;
    } cases[] = {
        // Skid points 1.05 m below the body, each sinking a few millimetres under its load.
        {"helicopter", "fuselage", 1.03, 1.05, {}},
        // Struts preloaded to rest near full extension, the tyres compressed by a few centimetres.
        {"airliner", "airframe", 2.75, 2.9, {"nose_wheel", "main_wheel_left", "main_wheel_right"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        const std::unique_ptr<simtest::simulation> sim = Load(c.sample, 0.05);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        const rigidbody* body = sim->element<rigidbody>(c.body);
        if (!body)
            for (zvuniverse* absorbed : sim->model().absorbed_objects)
                if (zvtest::Narrow(absorbed->Name) == c.body)
                    body = dynamic_cast<const rigidbody*>(absorbed);
        ASSERT_NE(body, nullptr);
        // Up is world x at the harness's place.
        sim->run(5.0);
        const float64 speed = body->velocity.x;
        const float64 height = body->position.x - kEarthRadius;
        sim->run(5.0);
        const float64 final_height = body->position.x - kEarthRadius;
        std::printf("[ sample   ] %s at 5 s: vertical speed %.3g m/s, height %.5f m; at 10 s: height %.5f m\n",
                    c.sample, speed, height, final_height);
        EXPECT_LT(std::fabs(speed), 0.01);
        EXPECT_NEAR(height, final_height, 0.02);
        EXPECT_GT(final_height, c.rest_low);
        EXPECT_LT(final_height, c.rest_high);
        // Level: the body's z axis still points up.
        EXPECT_GT(body->rotation.m[6], 0.999);
        for (const float64 y : AllStates(sim->model()))
            ASSERT_TRUE(std::isfinite(y));
        float64 load = 0;
        for (const char* wheel_name : c.wheels)
        {
            const float64 wheel_load = sim->value(std::string(wheel_name) + ".Load");
            std::printf("[ sample   ] %s load %.1f N\n", wheel_name, wheel_load);
            EXPECT_GT(wheel_load, 0.0) << wheel_name;
            load += wheel_load;
        }
        if (!c.wheels.empty())
        {
            // The tyres carry the whole weight.
            const float64 weight = sim->model().information.Mass * 9.81;
            EXPECT_NEAR(load, weight, 0.01 * weight);
        }
    }
}

// The blocks carry their values to the outputs that graphics and instruments read.
TEST(SampleSimulation, BlocksCarryTheirValuesToThePublishedOutputs)
{
    {
        const std::unique_ptr<simtest::simulation> sim = Load("trainer", 1.0);
        sim->step();
        EXPECT_EQ(sim->output_text("PanelText.Output"), "D-ZVTR");
    }
    {
        const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        sim->set("airspeed.Value", 120);
        sim->set("groundspeed.Value", 80);
        sim->set("fuel_flow.Value", 0.75);
        sim->set("flap_lever.Value", 2.6);
        sim->call("parking_brake.SetValue", 1);
        sim->run(2.0);
        const struct
        {
            const char* output;
            float64 value;
        } published[] = {
            {"Airspeed.Output", 120},
            {"SpeedMaximum.Output", 120},
            {"SpeedMinimum.Output", 0},            // since the placement
            {"SpeedTrend.Output", 120 * std::exp(-2.0)},  // the step decays at 1/s
            {"Overspeed.Output", 120},
            {"FuelUsed.Output", 1},                // 1.5 kg in whole kilograms
            {"Flaps.Output", 2.6},
            {"FlapIndication.Output", 3},
            {"groundspeed.Output", 80},
        };
        for (const auto& p : published)
        {
            const std::vector<float64> values = sim->output(p.output);
            ASSERT_EQ(values.size(), 1u) << p.output;
            EXPECT_NEAR(values[0], p.value, 1e-6 * (1 + std::fabs(p.value))) << p.output;
        }
        EXPECT_EQ(sim->value("brake_pressure.Value"), 1.0) << "the parking brake holds the brakes";
    }
    {
        const std::unique_ptr<simtest::simulation> sim = Load("helicopter", 0.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        sim->run(1.0);
        // The drive turns the rotors through the freewheel, the main gearbox (one to one: the engine's
        // own gear reduces to the mast's speed) and the tail take-off against the joints' friction
        // and the drag of the engine at rest (1000 N m at most); the skids hold the cabin.
        sim->set("rotor_drive.Value", 1100);
        sim->set("dynamic_pressure.Value", 1225);
        sim->run(1.0);
        const float64 speed = sim->output("MainRotorSpeed.Output").at(0);
        EXPECT_GT(speed, 1.0);
        EXPECT_LT(speed, 5.0);
        // The driveshaft keeps the tail rotor at six times the mast's speed.
        EXPECT_NEAR(sim->output("TailRotorSpeed.Output").at(0), 6.0 * speed, 0.02 * speed);
        EXPECT_NEAR(sim->value("rotor_speed.Output"), speed, 1e-9);
        EXPECT_NEAR(sim->value("rotor_period.Output"), 1 / speed, 1e-9);
        EXPECT_NEAR(sim->value("engine_freewheel.OutputRotationSpeed0"), speed, 0.02 * speed)
            << "the freewheel is engaged";
        EXPECT_NEAR(sim->value("dynamic_pressure_root.Output"), 35, 1e-9);
    }
}

// The helicopter's main rotor: two blades on pitch hinges commanded by pitch links half a turn
// apart, blade elements feeding the rotor's wash, and a disc watching both tips.
TEST(SampleSimulation, HelicopterMainRotorBladesLiftAndItsDiscSeesTheTips)
{
    const std::unique_ptr<simtest::simulation> sim = Load("helicopter", 0.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    ASSERT_EQ(sim->world().wake_sources.count, 1) << "the rotor lists its wash once";
    // 7500 N m at the mast beyond the engine's drag at rest.
    sim->set("rotor_drive.Value", 8500);
    sim->set("collective.Value", -0.5);
    sim->run(3.0);
    EXPECT_GT(sim->value("main_rotor_inflow.InputRotationSpeed"), 10.0);
    // Half a turn apart, the cyclic parts of the two commands cancel in their sum.
    const float64 collective = sim->value("collective_pitch.Output");
    EXPECT_NEAR(collective, 0.0, 1e-15);
    EXPECT_NEAR(sim->value("main_pitch_link_1.Output") + sim->value("main_pitch_link_2.Output"), 2 * collective,
                1e-12);
    // Both tips turn about the axis: the tip-path normal stands on the disc.
    const std::vector<float64> flapping = sim->output("main_rotor_disk.Flapping");
    ASSERT_EQ(flapping.size(), 3u);
    EXPECT_NEAR(flapping[0], 0.0, 0.05);
    EXPECT_NEAR(flapping[1], 0.0, 0.05);
    EXPECT_NEAR(flapping[2], 1.0, 0.05);
    // The blades lift, below the helicopter's weight, and the wash follows the momentum value of
    // their thrust.
    rotor* inflow = sim->element<rotor>("main_rotor_inflow");
    ASSERT_TRUE(inflow && inflow->Body);
    ASSERT_EQ(zvvec3::Length(inflow->force_sum), 0.0) << "cleared when the states were set";
    sim->find("main_blade_1_aero")->Update(sim->time());
    sim->find("main_blade_2_aero")->Update(sim->time());
    const zvmatrix3d& hub = inflow->Body->rotation;
    const float64 thrust = zvvec3::Dot(inflow->force_sum, {hub.m[6], hub.m[7], hub.m[8]});
    EXPECT_GT(thrust, 1000.0);
    const float64 rho = sim->world().GetDensityAt(inflow->Body->position);
    const float64 hover = std::sqrt(thrust / (2 * rho * 3.141592653589793 * 25));
    EXPECT_NEAR(sim->state("main_rotor_inflow", 2), hover, 0.05 * hover);
    EXPECT_LT(thrust, 1100 * 9.81);
}

// The cockpit display classes no sample carries: the screen gallery's descriptions create them.
const std::set<std::string>& DisplayFixtureOnly()
{
    static const std::set<std::string> types = {
        "display_c90gtx", "display_a380", "display_b747", "display_q400", "texture_animation_hud",
        "display_asg29", "display_ask21", "display_concorde",
        "display_c172", "display_f18_mpcd",
        "texture_animation_hud_f15e", "display_f18_noz", "display_f15e_ufc", "display_f18_ufc", "display_f15e",
        "display_learjet45"};
    return types;
}

// The graphics types each state description of the screen gallery creates, loaded as the gallery
// loads them (without their resources).
std::set<std::string> GalleryGraphicsTypes()
{
    namespace fs = std::filesystem;
    std::set<std::string> types;
    for (const fs::directory_entry& aircraft : fs::directory_iterator(ZV_GALLERY_DIR))
    {
        if (!aircraft.is_directory())
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(aircraft.path()))
        {
            if (file.path().extension() != ".zvd")
                continue;
            const fs::path folder =
                fs::absolute("gallery_types") / (aircraft.path().filename().string() + "_" + file.path().stem().string());
            zvmodelmanager model;
            EXPECT_TRUE(screen_gallery::LoadState(model, folder, zvtest::ReadFile(file.path().string())))
                << file.path();
            for (graphics* object : model.GraphicObjects)
                types.insert(TypeName(object->GetTypeInfo()));
        }
    }
    return types;
}

// Every display class the samples do not carry is created by a state description of the gallery.
TEST(SampleSimulation, GalleryDescriptionsCreateEveryFixtureOnlyDisplayType)
{
    const std::set<std::string> created = GalleryGraphicsTypes();
    for (const std::string& type : DisplayFixtureOnly())
        EXPECT_EQ(created.count(type), 1u) << type << " is on the fixture-only list but no gallery description creates it";
}

// The types the three descriptions create, and the registered types of the aircraft systems that
// only test fixtures create. Every registered element type beyond the model manager's own is in
// one of the two lists; each later issue adds its types to one of them.
TEST(SampleSimulation, DescriptionsCreateTheExpectedElementTypes)
{
    std::set<std::string> created;
    // Type and number of each: the airframe and its gear, the model's own elements, the blocks.
    const std::map<std::string, int> expected[] = {
        {{"collisioncapsule", 8}, {"aircraft", 1}, {"constant_text", 1}, {"control_box", 13}, {"control_cylinder", 1},
         {"control_cylinder_clipped", 1}, {"control_input", 1}, {"control_product", 1}, {"control_rotation", 1},
         {"control_sphere", 6}, {"control_sum", 1}, {"control_translation", 1}, {"event_demultiplexer", 1},
         {"event_edge", 2}, {"event_enable", 1}, {"event_linear", 3}, {"event_pulse", 1}, {"event_sequence", 1},
         {"event_sound", 1}, {"event_swap", 1}, {"event_value", 1}, {"input_binary", 2}, {"input_cyclic", 1},
         {"input_discrete", 1}, {"input_discrete_cyclic", 1}, {"input_discrete_momentary", 1}, {"input_event", 4},
         {"input_switch", 1}, {"input_value", 1}, {"output_text", 1}, {"rigidbody", 3}, {"wheel", 3},
         {"telemetry", 1}, {"camera", 1}, {"camera_head", 1}, {"freeconnect", 1}, {"variable", 7}, {"engine2", 1},
         {"aeropropeller", 1}, {"airfoil", 3}, {"aerowing", 4},
         {"accelerometer", 1}, {"airspeed_indicator", 1}, {"altimeter", 1}, {"attitude_indicator", 1},
         {"balance_indicator", 1}, {"clock", 1}, {"heading_indicator", 1}, {"magnetic_compass", 1},
         {"pitot_tube", 1}, {"temperature_sensor", 1}, {"turn_coordinator", 1}, {"vertical_speed_indicator", 1},
         {"needle", 4}, {"pointmass", 10}, {"sender_body", 1}, {"drivetrain_meter", 1}, {"drivetrain_shaft", 1},
         {"drivetrain_friction", 1}, {"electrical_actuator", 1}, {"electrical_battery", 1}, {"electrical_bus", 6},
         {"electrical_circuit_breaker", 2}, {"electrical_generator", 1}, {"electrical_load", 2},
         {"electrical_starter", 1}, {"electrical_switch", 2}, {"electrical_switch_oneway", 1}, {"output", 13},
         {"zvd_monitoring", 1}, {"governor3", 1}, {"fuel_tank", 2}, {"fuel_line", 5}, {"fuel_line_connection", 2},
         {"fuel_valve", 1}, {"fuel_pump", 1}, {"fuel_check_valve", 1}, {"fuel_leak", 1}, {"constant", 1},
         {"multiplexer", 1}, {"smoothstep", 1}, {"sum", 1}, {"linear", 6}, {"clamp", 1},
         {"linear_interpolation", 3}, {"polynomial", 1}, {"logic_and", 1}, {"soundengine", 1}, {"soundloop", 1},
         {"soundloop_warning", 1}, {"soundsingle", 2}, {"sound_multi", 1}, {"sound_navaid", 1}, {"soundinput", 6},
         {"soundmapping", 2}, {"soundmultiply", 1}, {"heat_reservoir", 1}, {"air_flow", 1}, {"cooler", 1},
         {"detent_lever", 1}, {"force_trim", 1},
         {"aerofuselage", 1}, {"aerodrag", 3}, {"yawstring", 1}, {"indicator_string", 1},
         {"input_lever", 1}, {"input_control", 1}, {"input_default", 1}, {"input_button", 1},
         {"input_button_rocker", 1}, {"input_knob", 1}, {"input_pair", 2}, {"input_audio_channel", 1},
         {"nav_receiver", 1}, {"dme_transceiver", 1}, {"adf_receiver", 1}, {"transponder", 1}, {"stopwatch", 1},
         {"pressure_setting", 1}, {"autopilot", 1}, {"multifunction_clock", 1}, {"discrete_hysteresis", 1},
         {"event_sound_diverse", 1}, {"derivative_dz_de", 1}},
        {{"collisioncapsule", 8}, {"absolute", 1}, {"add_proxy", 1}, {"aerodynamic_flap", 1}, {"aircraft", 1}, {"drivetrain_driveshaft", 1}, {"drivetrain_freewheel", 1},
         {"drivetrain_gear", 2}, {"drivetrain_meter", 1}, {"inverse", 1}, {"multibody_joint", 4}, {"output", 5},
         {"probe", 3}, {"rigidbody", 6}, {"skid", 2}, {"square_root", 1}, {"telemetry", 1}, {"variable", 7},
         {"camera", 1}, {"camera_head", 1}, {"linear", 2},
         {"enginecontroller", 1}, {"mixlinear", 7}, {"servoclassic", 3}, {"servolinear", 1},
         {"airfoil", 1}, {"rotor", 1}, {"rotor_blade", 2}, {"rotor_disk", 1}, {"rotor_pitch_link", 2},
         {"rotor_tip", 2},
         {"zvd_monitoring", 1}, {"propeller", 1}, {"soundlinear", 1}, {"flybarless", 1}, {"gyrolinear", 1},
         {"turboshaft", 1}, {"turboshaft_fadec", 1}, {"heat_reservoir", 1}, {"engineelectric", 1}, {"input_force_trim", 2},
         {"bodyaerodynamics", 1}, {"aerodynamic_drag", 2}, {"wing", 1}, {"state_frozen", 1}, {"body_group", 1}},
        {{"collisioncapsule", 9}, {"aircraft", 1}, {"buffer", 2}, {"ceil", 1}, {"differentiator", 1}, {"floor", 1},
         {"integral", 1}, {"logic_round", 1}, {"maximum_reached", 1}, {"minmax", 1}, {"multibody_joint", 3},
         {"output", 126},
         {"output_free", 1}, {"probe", 1}, {"rigidbody", 5}, {"set_proxy", 1}, {"telemetry", 1}, {"variable", 22},
         {"camera", 2}, {"camera_head", 1},
         {"add_proxy", 1}, {"drivetrain_clutch", 1}, {"drivetrain_shaft", 1}, {"electrical_battery", 1},
         {"electrical_bus", 4}, {"electrical_diode", 1}, {"electrical_inductivity", 1}, {"electrical_load", 2},
         {"electrical_resistor", 1}, {"electrical_static_inverter", 1}, {"electrical_switch_oneway", 1},
         {"electrical_transformer_rectifier", 1}, {"airdata_computer", 1}, {"inertial_reference_system", 1}, {"inertial_reference", 1},
         {"constant_text", 1}, {"flight_path_vector", 1}, {"ground_sensor", 1}, {"sender", 1}, {"sender_text", 1},
         {"terrain_radar", 1},
         {"satellite_navigation_system", 1},
         {"turbo_station_inlet", 1}, {"turbo_compressor", 1}, {"turbo_station", 3}, {"turbo_burner", 1},
         {"turbo_turbine", 1}, {"turbo_nozzle", 1}, {"turbo_engine", 1}, {"fuel_control_unit", 1},
         {"product", 1}, {"wheel", 3}, {"zvd_monitoring", 2}, {"fuel_leak", 1}, {"aerowing", 4}, {"airfoil", 1},
         {"sound_file", 1}, {"sound_radio", 1}, {"input_detent_lever", 1},
         {"adjustable_mapping", 1}, {"gated_lever", 1}, {"input_lever2", 2}, {"aerofuselage", 1}, {"airbrake", 1},
         {"input_active", 1}, {"input_orientation", 1}, {"input_position", 1}, {"input_pair", 2},
         {"nav_receiver", 2}, {"autotuning", 1}, {"radar_altimeter", 1}, {"terrain_warning", 1}, {"soundinput", 3},
         {"soundsingle", 1}, {"sound_multi", 2},
         {"a320_flap_selector", 1}, {"servoclassic", 1}, {"clamp_cyclic", 1}, {"servocyclic", 1},
         {"pressure_setting", 1}, {"turbofan", 2}, {"altitude_alerter", 1}, {"auto_spoiler", 1},
         {"maximum", 2}, {"auto_brake", 1}, {"yaw_damper", 1}, {"flight_augmentation_computer", 1},
         {"fly_by_wire_a320", 1}, {"sum", 4}, {"linear", 6}, {"delay_clamped", 1}, {"countdown", 1},
         {"event_timeout", 1}, {"pi_controller", 1}, {"autopilot_advanced", 1}, {"control_box", 81},
         {"control_cylinder", 4}, {"mode_annunciator_a320", 1}, {"pitot_tube", 1}, {"altimeter", 1},
         {"airspeed_indicator", 1}, {"heading_indicator", 1}, {"clock", 1},
         // the flight management: the unit with its 25 pages, its keys and published rows, the
         // computer, the route guidance, the radios with their management panel, the PFD menu and
         // the total-temperature probe the air data computer reads
         {"mcdu_a320", 1}, {"flight_management_system", 1}, {"gps_nav", 1}, {"radio", 2},
         {"radio_management_unit", 1}, {"radio_management_page", 1}, {"ifis_proline21_pfd", 1},
         {"temperature_sensor", 1}, {"input_event", 29}, {"output_text", 41},
         {"mcdu_a320_page_menu", 1}, {"mcdu_a320_page_init", 1}, {"mcdu_a320_page_secondary_init", 1},
         {"mcdu_a320_page_init_fuel_prediction", 1}, {"mcdu_a320_page_fuel_prediction", 1},
         {"mcdu_a320_page_progress", 1}, {"mcdu_a320_page_radio_navigation", 1},
         {"mcdu_a320_page_data_index", 1}, {"mcdu_a320_page_secondary_index", 1},
         {"mcdu_a320_page_performance_takeoff", 1}, {"mcdu_a320_page_performance_climb", 1},
         {"mcdu_a320_page_performance_cruise", 1}, {"mcdu_a320_page_performance_descent", 1},
         {"mcdu_a320_page_performance_approach", 1}, {"mcdu_a320_page_performance_goaround", 1},
         {"mcdu_a320_page_flight_plan", 1}, {"mcdu_a320_page_secondary_flight_plan", 1},
         {"mcdu_a320_page_direct_to", 1}, {"control_display_page_douplicate_navaids", 1},
         {"control_display_page_new_navaid", 1}, {"mcdu_a320_page_data_status", 1},
         {"mcdu_a320_page_atc_menu", 1}, {"mcdu_a320_page_closest_airports", 1},
         {"mcdu_a320_page_gps_monitor", 1}, {"mcdu_a320_page_irs_init", 1}},
    };
    std::set<std::string> graphics_created;
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(kSamples[k]);
        const std::unique_ptr<simtest::simulation> sim = Load(kSamples[k], 1.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        std::map<std::string, int> types;
        for (const std::string& type : ElementTypes(sim->model()))
            ++types[type];
        EXPECT_EQ(types, expected[k]);
        for (const auto& entry : types)
            created.insert(entry.first);
        for (graphics* object : sim->model().GraphicObjects)
            if (object)
                graphics_created.insert(TypeName(object->GetTypeInfo()));
    }

    // The model manager's own element types: bodies, joints, contacts.
    const std::set<std::string> model_manager = {
        "bodysystem", "buoyancy",    "collisionblade", "collisioncapsule",      "collisionhull", "collisionsphere",
        "fixed_body", "force",       "hook",           "hydraulic_cylinder",    "jointlinear",   "jointrope",
        "jointtorque", "multibody_joint", "oleo_pneumatic_damper", "pointmass", "rigidbody",     "rotorhead",
        "skid",       "spaceship",   "swimmer",        "waterrudder",           "wheel",         "wheelhull"};
    // Types no sample aircraft would carry; only test fixtures create them.
    const std::set<std::string> fixture_only = {"clutch", "control_display_page", "control_display_unit", "engine",
                                                "netto_variometer", "turbo_component", "governor2", "enginebasic",
                                                "engineturbine", "driveshaft", "gear", "gear2", "governor",
                                                "bladeforce", "paddleforce", "turbine", "rocketengine", "jet_engine", "turbojet",
                                                "sound_object", "mixheli", "mixvtail", "mixbutterfly", "multicopter", "turbo_core",
                                                "turboshaft_two_spool", "sail",
                                                // a fighter's flight control computer: no sample is a fighter
                                                "flight_controller_f18",
                                                // test sources and examples for element tests
                                                "debug_torque_producer", "dynamics_example",
                                                // the function family's bases and the functions no sample needs
                                                "function", "unary", "binary", "multiple",
                                                "minimum", "logic_nand", "logic_or", "logic_nor", "logic_equal",
                                                "logic_greater", "logic_xor", "logic_invert", "sign", "logic_range",
                                                "logic_set", "pure",
                                                // held by value in the lists of the levers, mappings and
                                                // radio management pages
                                                "detent", "adjustable_vector2d", "radio_management_element",
                                                // other aircraft types' mode displays
                                                "mode_annunciator_a380", "mode_annunciator_b747",
                                                "mode_annunciator_lj45", "mode_annunciator_c90gtx",
                                                "mode_annunciator_q400"};
    // Types the samples will carry once the elements they serve exist: a vector output for
    // output_vec3 to publish.
    const std::set<std::string> awaiting = {"output_vec3"};
    std::set<std::string> registered;
    for (const zvtypeinfo* base :
         {zvuniverse::StaticTypeInfo(), zvcontrol::StaticTypeInfo(), zvsound::StaticTypeInfo()})
        CollectDerived(base, registered);
    for (const std::string& type : registered)
    {
        if (model_manager.count(type))
            continue;
        EXPECT_EQ(created.count(type) + fixture_only.count(type) + awaiting.count(type), 1u)
            << type << " is registered: put it into a sample or on the fixture-only list (on one only)";
    }
    for (const std::set<std::string>* list : {&fixture_only, &awaiting})
        for (const std::string& type : *list)
            EXPECT_EQ(registered.count(type), 1u) << type << " is not a registered element type";

    // Graphics types the samples do not create; each later display class adds its types here until
    // a sample carries them.
    std::set<std::string> graphics_fixture_only = {
        // the bases of the aircraft part graphics
        "graphics_body", "graphics_lighted",
        // graphics nodes and part graphics no sample aircraft needs yet
        "bendingbody2graphics", "bendingbodygraphics", "graphics_annunciator_color", "graphics_chain",
        "graphics_color", "graphics_degrees_from_north", "graphics_digits", "graphics_drum_gauge", "graphics_equal",
        "graphics_hud", "graphics_human", "graphics_input_orientation", "graphics_input_vec3",
        "graphics_linkage", "graphics_lip", "graphics_mapping", "graphics_mapping_linear", "graphics_mix",
        "graphics_multiplexer", "graphics_product", "graphics_propeller_blade", "graphics_ramp", "graphics_ring",
        "graphics_rotation", "graphics_rotor_blade", "graphics_rotor_disk", "graphics_skin",
        "graphics_string", "graphics_text_index", "graphics_translation", "linkagegraphics", "movinggraphics",
        "rotatingbodygraphics", "torsionlinkgraphics",
        // the animation display, the render switch and the texture animation kinds
        "graphics_animation_display", "graphics_animation_render_switch", "texture_animation_camera",
        "texture_animation_camera_display", "texture_animation_map_display", "texture_animation_numeric_display",
        "texture_animation_rectangle", "texture_animation_scope", "texture_animation_test_display",
    };
    graphics_fixture_only.insert(DisplayFixtureOnly().begin(), DisplayFixtureOnly().end());
    std::set<std::string> graphics_registered;
    CollectDerived(graphics::StaticTypeInfo(), graphics_registered);
    for (const std::string& type : graphics_registered)
        EXPECT_EQ(graphics_created.count(type) + graphics_fixture_only.count(type), 1u)
            << type << " is a registered graphics type: put it into a sample or on the graphics fixture-only list "
                       "(on one only)";
    for (const std::string& type : graphics_fixture_only)
        EXPECT_EQ(graphics_registered.count(type), 1u) << type << " is not a registered graphics type";
}

// The airliner's MCDU rows reach its screen: each row published by an output block, taken by a
// graphics input and read by the text block that the MCDU texture's animation draws.
TEST(SampleSimulation, AirlinerMcduRowsReachTheTextBlockOfItsScreen)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 1.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    display_textblock* block = nullptr;
    for (graphics* object : sim->model().GraphicObjects)
        if (auto* found = dynamic_cast<display_textblock*>(object))
            block = found;
    ASSERT_NE(block, nullptr);
    for (const char* page : {"Menu", "Data"})
    {
        sim->call(std::string("mcdu.") + page, 0.0);
        sim->step(2);
        block->RefreshLines();
        for (int32 i = 0; i < 14; ++i)
        {
            EXPECT_EQ(zvtest::Narrow(block->text_lines[i]), sim->text("mcdu.OutputTextLine" + std::to_string(i)))
                << page << " row " << i;
            EXPECT_EQ(zvtest::Narrow(block->style_lines[i]), sim->text("mcdu.OutputStyleLine" + std::to_string(i)))
                << page << " row " << i;
        }
    }
    EXPECT_EQ(zvtest::Narrow(block->text_lines[0]), "     DATA INDEX   1/2 \x0a\x0b");
}

// The airliner's flap lever drives its flap selector, whose targets move the wings' slat and flap
// groups; the selected heading wraps into a circle and the heading bug follows it; the altimeters
// carry their pressure settings.
TEST(SampleSimulation, AirlinerFlapSelectorHeadingBugAndPressureSettings)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 1.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->value("flap_selector.Output"), 0.0);

    // Into the second detent at 60 m/s: slats only.
    sim->set("airspeed.Value", 60);
    sim->send("FlapLever", 0.25, control_message_record::kStep);
    sim->step(2);
    EXPECT_EQ(sim->value("FlapLever.OutputLever"), 0.25);
    EXPECT_EQ(sim->value("flap_selector.Output"), 1.0);
    EXPECT_EQ(sim->value("flap_selector.OutputSlatTarget"), 0.3141592653589793);
    EXPECT_EQ(sim->value("flap_selector.OutputFlapTarget"), 0.0);
    // Slower with the lever still: no change.
    sim->set("airspeed.Value", 40);
    sim->step(5);
    EXPECT_EQ(sim->value("flap_selector.Output"), 1.0);
    // The slat drive brings the wings' group 1 to 18 degrees, the flaps stay in.
    sim->run(2.0);
    const float64 slats = sim->value("slat_drive.Output");
    EXPECT_NEAR(slats, 0.3141592653589793, 1e-9);
    EXPECT_EQ(sim->value("wing_left.Flap0Control"), slats);
    EXPECT_EQ(sim->value("wing_right.Flap0Control"), slats);
    EXPECT_EQ(sim->value("wing_left.Flap1Control"), sim->value("flap_drive.Output"));
    EXPECT_NEAR(sim->value("flap_drive.Output"), 0.0, 1e-12);
    // The lever moved on into detent 2 at 40 m/s: configuration 3.
    sim->send("FlapLever", 0.25, control_message_record::kStep);
    sim->step(2);
    EXPECT_EQ(sim->value("flap_selector.Output"), 3.0);
    EXPECT_EQ(sim->value("flap_selector.OutputSelectedFlapTarget"), 0.2617993877991494);

    // A heading of 370 degrees is selected as 10; the bug turns there the short way.
    sim->set("selected_heading.Value", 370);
    EXPECT_EQ(sim->value("selected_heading_wrap.Output"), 10.0);
    sim->run(1.0);
    EXPECT_NEAR(sim->value("heading_bug.Value"), 10.0, 1e-6);
    EXPECT_NEAR(sim->output("HeadingBug.Output").at(0), 10.0, 1e-6);
    sim->set("selected_heading.Value", -20);
    sim->run(1.0);
    EXPECT_NEAR(sim->value("heading_bug.Value"), 340.0, 1e-6);

    // The airliner's setting pretunes behind the standard setting; the air data computer reads it.
    EXPECT_EQ(sim->value("altimeter_setting.Output"), 101325.0);
    sim->call("altimeter_setting.SetStandard", 1);
    sim->call("altimeter_setting.Step", -3);
    EXPECT_EQ(sim->value("altimeter_setting.Output"), 101325.0);
    EXPECT_EQ(sim->value("altimeter_setting.OutputStandby"), 101025.0);
    EXPECT_EQ(sim->value("altimeter_setting.OutputPretuned"), 1.0);
    sim->call("altimeter_setting.SetStandard", 0);
    EXPECT_EQ(sim->value("air_data.InputPressureSetting"), 101025.0);

    // The trainer's has no standard setting: its knob steps it in hectopascals.
    const std::unique_ptr<simtest::simulation> trainer = Load("trainer", 1.0);
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    EXPECT_EQ(trainer->value("altimeter_setting.Output"), 101325.0);
    EXPECT_EQ(trainer->value("altimeter.AltimeterSetting"), 101325.0);
    trainer->call("altimeter_step.Trigger", 2);
    EXPECT_EQ(trainer->value("altimeter_setting.Output"), 101525.0);
    trainer->call("altimeter_setting.ToggleStandard", 0);
    EXPECT_EQ(trainer->value("altimeter_setting.Output"), 101325.0);
    EXPECT_EQ(trainer->value("altimeter_setting.OutputStandard"), 0.0);
}

// The airliner's speedbrake, armed, extends its spoilers by itself once it rolls fast on the ground with
// both thrust levers at idle; the extension triggers the automatic brake, which brakes the main wheels
// at the selected strength once its delay has passed. The altitude alerter sounds off its altitude.
TEST(SampleSimulation, AirlinerSpoilersExtendOnTheGroundAndTheAutobrakeBrakes)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    sim->run(1.0);
    ASSERT_GT(sim->value("weight_on_wheels.Output"), 0.99);
    EXPECT_EQ(sim->value("main_wheel_left.InputBrake"), 0.0);

    sim->send("AutobrakeSelect", 2, control_message_record::kFromControl);
    sim->send("SpeedBrakeArm", 1, control_message_record::kFromControl);
    sim->step();
    EXPECT_EQ(sim->value("autobrake.Output"), 2.0);
    EXPECT_EQ(sim->value("speedbrake.OutputArmed"), 1.0);
    EXPECT_EQ(sim->value("speedbrake.OutputAutoExtended"), 0.0);

    // Rolling at 60 m/s, both levers at idle: the next discrete step extends the spoilers.
    sim->set("groundspeed.Value", 60);
    sim->step();
    EXPECT_EQ(sim->value("speedbrake.OutputAutoExtended"), 1.0);
    // The lever itself stays at its armed position; only the panels move.
    EXPECT_EQ(sim->value("speedbrake.OutputLever"), 0.01);
    const float64 extended_at = sim->time();
    sim->run(0.5);
    EXPECT_GT(sim->value("speedbrake.OutputGround"), 0.5);
    EXPECT_EQ(sim->value("wing_left.BrakeControl"), sim->value("spoilers_left.Output"));
    EXPECT_GT(sim->value("wing_right.BrakeControl"), 0.5);

    // Autobrake 2: strength 0.6 after a delay of 1 s.
    EXPECT_EQ(sim->value("autobrake.OutputDecelerating"), 0.0);
    EXPECT_EQ(sim->value("main_wheel_left.InputBrake"), 0.0);
    while (sim->value("autobrake.OutputDecelerating") == 0.0 && sim->time() < extended_at + 3.0)
        sim->step();
    const float64 engaged_after = sim->time() - extended_at;
    EXPECT_GT(engaged_after, 1.0);
    EXPECT_LT(engaged_after, 1.1);
    EXPECT_EQ(sim->value("main_wheel_left.InputBrake"), 0.6);
    EXPECT_EQ(sim->value("main_wheel_right.InputBrake"), 0.6);

    // A thrust lever pushed to take-off thrust retracts the spoilers and so ends the braking.
    sim->set("thrust_lever1.Value", 1.05);
    sim->run(2.0);
    EXPECT_EQ(sim->value("speedbrake.OutputAutoExtended"), 0.0);
    EXPECT_EQ(sim->value("autobrake.OutputDecelerating"), 0.0);
    EXPECT_LT(sim->value("speedbrake.OutputGround"), 0.1);

    // 200 m short of the selected altitude: the alert state with its aural warning.
    sim->set("selected_altitude.Value", 3000);
    sim->set("altitude.Value", 2800);
    sim->step(2);
    EXPECT_EQ(sim->value("altitude_alert.Output"), 1.0);
    EXPECT_EQ(sim->value("altitude_alert.OutputAuralWarning"), 1.0);
}

// The airliner's computer stands between its stick and pedal values and its surfaces: on its gear
// it starts in ground mode with its computers on the electrical buses; the elevator and the
// trimmable stabiliser move the tail's flap group, the rudder the fin's, and the published surface
// values are the computer's.
TEST(SampleSimulation, AirlinerMovesItsSurfacesThroughItsFlyByWireComputer)
{
    simtest::options settings;
    settings.runway = true;
    settings.altitude = 0.05;
    settings.seed = 1;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner", settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
    fly_by_wire_a320* e = sim->element<fly_by_wire_a320>("fly_by_wire");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->Body, nullptr);
    EXPECT_EQ(zvtest::Narrow(e->Body->Name), "airframe");
    sim->run(1.0);
    EXPECT_EQ(sim->discrete("fly_by_wire", 0), 0.0);
    EXPECT_EQ(sim->discrete("fly_by_wire", 1), 2.0) << "ground mode";
    EXPECT_TRUE(e->OnGround);
    EXPECT_EQ(e->InputAvailableELAC1.Get(), sim->value("dc_essential_bus.Output"));
    EXPECT_EQ(e->InputAvailableSEC3.Get(), sim->value("dc_bus.Output"));
    EXPECT_EQ(e->InputAvailableFAC1.Get(), sim->value("ac_bus.Output"));
    for (const zvgetinput<float64>* input :
         {&e->InputAvailableELAC1, &e->InputAvailableELAC2, &e->InputAvailableSEC1, &e->InputAvailableSEC2,
          &e->InputAvailableSEC3, &e->InputAvailableFAC1, &e->InputAvailableIR1, &e->InputAvailableADR3})
        EXPECT_GT(input->Get(), 0.5);
    EXPECT_TRUE(e->GearDown);

    // The stick and pedal values reach the computer.
    sim->set("elevator.Value", 0.3);
    sim->set("rudder.Value", -0.2);
    sim->step();
    EXPECT_EQ(e->StickPitch, 0.3);
    EXPECT_EQ(e->Pedals, -0.2);

    // Surfaces driven to their commands, the stabiliser trimmed by the computer's trim event.
    e->EventTrim.Set(0.02);
    EXPECT_EQ(sim->value("stabilizer.Output"), 0.02);
    // At rest in ground mode the laws pass the stick and pedals straight to the surfaces; the
    // elevator also carries a trace of the flare weight, which the integrator's stages open
    // around a full ground weight.
    sim->set("elevator.Value", 0.5);
    sim->set("aileron.Value", 0.3);
    sim->set("rudder.Value", -0.25);
    sim->step(500);
    EXPECT_NEAR(e->ElevatorCommand, 0.5, 1e-4);
    EXPECT_EQ(e->AileronCommand, 0.3);
    EXPECT_EQ(e->RudderCommand, -0.25);
    EXPECT_NEAR(sim->output("Elevator.Output").at(0), 0.5, 1e-4);
    EXPECT_NEAR(sim->output("Aileron.Output").at(0), 0.3, 1e-6);
    EXPECT_NEAR(sim->output("Rudder.Output").at(0), -0.25, 1e-6);
    EXPECT_EQ(e->Stabilizer, 0.02);
    EXPECT_NEAR(sim->value("tail.Flap0Control"), 0.44 * sim->value("fly_by_wire.OutputElevator") + 0.02, 1e-15);
    EXPECT_NEAR(sim->value("fin.Flap1Control"), -0.52 * sim->value("fly_by_wire.OutputRudder"), 1e-15);
}

// The airliner's slat drive follows the selector's slat target at up to half a radian per second and
// reaches it within a second; the flap target waits until the slats have passed 9 degrees.
TEST(SampleSimulation, AirlinerSlatDriveLeadsTheFlaps)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 1.0);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->value("slat_drive.Speed"), 0.5);
    // Into the second detent at rest: configuration 2, slats and flaps.
    sim->send("FlapLever", 0.25, control_message_record::kStep);
    sim->step(2);
    ASSERT_EQ(sim->value("flap_selector.Output"), 2.0);
    EXPECT_EQ(sim->value("flap_selector.OutputSlatTarget"), 0.3141592653589793);
    EXPECT_EQ(sim->value("flap_selector.OutputSelectedFlapTarget"), 0.17453292519943295);
    EXPECT_EQ(sim->value("flap_selector.OutputFlapTarget"), 0.0);
    const float64 step = 0.002;  // the harness's
    float64 previous = sim->value("slat_drive.Output");
    EXPECT_EQ(previous, 0.0);
    float64 passed_at = -1.0;
    for (int n = 1; n <= 500; ++n)
    {
        sim->step();
        const float64 slats = sim->value("slat_drive.Output");
        EXPECT_LE(slats - previous, 0.5 * step * (1 + 1e-9)) << "step " << n;
        previous = slats;
        const bool passed = slats >= 0.15707963267948966;
        EXPECT_EQ(sim->value("flap_selector.OutputFlapTarget"), passed ? 0.17453292519943295 : 0.0) << "step " << n;
        if (passed && passed_at < 0.0)
            passed_at = n * step;
    }
    // At nearly the full rate the slats pass 9 degrees after a third of a second.
    EXPECT_GT(passed_at, 0.3);
    EXPECT_LT(passed_at, 0.4);
    EXPECT_NEAR(sim->value("slat_drive.Output"), 0.3141592653589793, 1e-8);
    EXPECT_EQ(sim->value("wing_left.Flap0Control"), sim->value("slat_drive.Output"));
    EXPECT_GT(sim->value("flap_drive.Output"), 0.0);
}

// The timers, clocks, controllers and groups of the samples, each in its wiring: the airliner's APU
// start timer raising the master caution and its speed loop, the trainer's clock on its two buttons
// with its warning horn, the helicopter's rotor-speed reference and rotor bodies.
TEST(SampleSimulation, TimersClocksControllersAndGroupsInTheirWiring)
{
    {
        const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->value("apu_start_timer.Output"), 60.0);
        sim->call("apu_start_timer.Trigger", 1);  // starts
        sim->step();
        // Near its end: it passes zero in the second step from here and starts the caution timeout.
        sim->set_state("apu_start_timer", 0, 0.003);
        sim->step();
        EXPECT_EQ(sim->value("master_caution.OutputEnabled"), 0.0);
        sim->step();
        EXPECT_LT(sim->value("apu_start_timer.Output"), 0.0);
        EXPECT_EQ(sim->value("master_caution.OutputEnabled"), 1.0);
        EXPECT_EQ(sim->value("master_caution.Output"), 2.0);
        sim->run(1.9);
        EXPECT_EQ(sim->output("MasterCaution.Output"), std::vector<float64>{0.0});
        sim->run(0.2);
        EXPECT_EQ(sim->output("MasterCaution.Output"), std::vector<float64>{1.0});

        // The speed loop integrates the speed error at up to a tenth per second, within 0 to 1.
        sim->set("airspeed.Value", 0);
        sim->set_state("speed_loop", 0, 0.0);
        sim->run(1.0);
        const float64 rate = 0.1 * 50 * 70 / (0.1 + 50 * 70.0);
        EXPECT_NEAR(sim->value("speed_loop.Integral"), rate * 1.0, 1e-9);
        EXPECT_EQ(sim->output("ThrustDemand.Output"),
                  std::vector<float64>{0.05 * 70 + 1 * sim->value("speed_loop.Integral")});
        sim->set("airspeed.Value", 70);
        sim->step();
        EXPECT_EQ(sim->output("ThrustDemand.Output"), std::vector<float64>{sim->value("speed_loop.Integral")});
    }
    {
        simtest::options settings;
        settings.runway = true;
        settings.seed = 1;
        settings.altitude = 1.0;
        settings.utc_time = 36000.0;
        settings.utc_clock = true;
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer", settings);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        const auto press = [&sim](const char* button) {
            sim->send_control(button, "OnPush");
            sim->step();
        };
        sim->step();
        EXPECT_EQ(sim->output("ClockPage.Output"), std::vector<float64>{0.0});
        EXPECT_EQ(sim->output("Clock.Output"), std::vector<float64>{sim->world().GetUtcTime()});
        EXPECT_GT(sim->world().GetUtcTime(), 36000.0);
        for (int page = 1; page <= 4; ++page)
            press("clock_select");
        EXPECT_EQ(sim->output("ClockPage.Output"), std::vector<float64>{4.0});
        EXPECT_EQ(sim->output("Clock.Output"), std::vector<float64>{300.0});
        press("clock_control");  // the count-down starts
        sim->run(1.0);
        EXPECT_NEAR(sim->value("panel_clock.Output"), 299.0, 1e-9);
        // Run out, it sounds the horn's second kind.
        EXPECT_EQ(sim->value("warning_horn.OutputVolume"), 0.0);
        sim->set_state("panel_clock", 2, 0.0005);
        sim->step();
        EXPECT_EQ(sim->value("panel_clock.OutputTimeUp"), 1.0);
        EXPECT_EQ(sim->output("WarningHornVolume.Output"), std::vector<float64>{0.8});
        EXPECT_EQ(sim->output("WarningHornPitch.Output"), std::vector<float64>{2.0});
        EXPECT_EQ(sim->output("WarningHorn.Output"), std::vector<float64>{0.0});
        sim->step(6);
        EXPECT_EQ(sim->output("WarningHorn.Output"), std::vector<float64>{1.0});
        // The flight-test element flies its loop without a trigger: trim within its limits, no
        // derivatives.
        const float64 trim = sim->value("elevator_derivative_test.OutputElevatorTrim");
        EXPECT_LE(std::fabs(trim), 0.08);
        EXPECT_EQ(sim->value("elevator_derivative_test.ZAlpha"), 0.0);
        EXPECT_EQ(sim->output("FlapIndication.Output"), std::vector<float64>{0.0});
    }
    {
        const std::unique_ptr<simtest::simulation> sim = Load("helicopter", 0.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->value("rotor_bodies.Output"), 4.0);
        sim->set("rotor_drive.Value", 1100);
        sim->run(1.0);
        // Held at the speed of placement until captured.
        EXPECT_GT(sim->value("rotor_speed.Output"), 1.0);
        EXPECT_EQ(sim->value("rotor_speed_reference.Output"), 0.0);
        sim->call("rotor_speed_capture.Set", 1);
        sim->step();
        const float64 captured = sim->value("rotor_speed.Output");
        EXPECT_EQ(sim->value("rotor_speed_reference.Output"), captured);
        sim->call("rotor_speed_capture.Set", 0);
        sim->run(0.5);
        EXPECT_NE(sim->value("rotor_speed.Output"), captured);
        EXPECT_EQ(sim->output("RotorSpeedReference.Output"), std::vector<float64>{captured});
    }
}

// The airliner's auxiliary power unit takes its fuel from its fuel control unit while its master
// switch is on: spun to a light-off speed, the burner heats the gas; switched off, it burns nothing.
TEST(SampleSimulation, AuxiliaryPowerUnitBurnsTheFuelItsControlUnitMeters)
{
    for (const float64 master : {0.0, 1.0})
    {
        SCOPED_TRACE(master);
        const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.0);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        sim->set("apu_master.Value", master);
        sim->set_state("apu_spool", 1, 800.0);
        sim->run(1.0);
        const float64 metered = sim->value("apu_fuel_control.Output");
        EXPECT_EQ(sim->value("apu_fuel_flow.Output"), metered * master * 0.03);
        const float64 rise = sim->state("apu_turbine_entry", 2) - sim->state("apu_compressor_exit", 2);
        if (master > 0.0)
        {
            EXPECT_GT(metered, 0.0);
            EXPECT_GT(rise, 50.0);
        }
        else
        {
            EXPECT_NEAR(rise, 0.0, 1.0);
        }
    }
}

// The airliner's two turbofans on their thrust levers: at full lever, standing on the runway with the
// parking brake set, each settles at about 110 kN along the airframe's axis, at idle at a small
// fraction of it; a lever pulled into reverse turns its engine's force backwards.
TEST(SampleSimulation, AirlinerTurbofansGiveTheirRatedThrustAtFullLever)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.05);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    sim->call("parking_brake.SetValue", 1);
    const turbofan* left = sim->element<turbofan>("engine1");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(sim->element<turbofan>("engine2"), nullptr);
    // Both on the airframe, which the model's body system has absorbed.
    rigidbody* body = left->Body;
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(zvtest::Narrow(body->Name), "airframe");
    ASSERT_EQ(sim->element<turbofan>("engine2")->Body, body);
    // What one update of the engine adds to the airframe's sums, standing still; its component along
    // the airframe's forward axis.
    const auto forward_push = [&](const char* engine, float64& along) {
        const zvvector3d velocity = body->velocity;
        body->velocity = {};
        body->force_sum = {};
        body->moment_sum = {};
        sim->find(engine)->Update(sim->time());
        body->velocity = velocity;
        const zvvector3d forward{body->rotation.m[0], body->rotation.m[1], body->rotation.m[2]};
        along = zvvec3::Dot(body->force_sum, forward);
        return zvvec3::Length(body->force_sum);
    };
    float64 along = 0.0;
    sim->run(10.0);
    float64 idle[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const char* engine = i == 0 ? "engine1" : "engine2";
        idle[i] = forward_push(engine, along);
        std::printf("[ sample   ] %s at idle: %.1f N\n", engine, idle[i]);
        EXPECT_NEAR(along, idle[i], 1e-9 * idle[i]);
    }
    sim->set("thrust_lever1.Value", 1.0);
    sim->set("thrust_lever2.Value", 1.0);
    sim->run(15.0);
    for (int i = 0; i < 2; ++i)
    {
        const char* engine = i == 0 ? "engine1" : "engine2";
        SCOPED_TRACE(engine);
        const float64 full = forward_push(engine, along);
        std::printf("[ sample   ] %s at full lever: %.1f N, N1 %.3f, N2 %.3f\n", engine, full,
                    sim->value(std::string(engine) + ".N1"), sim->value(std::string(engine) + ".N2"));
        EXPECT_NEAR(full, 110000.0, 1100.0);
        EXPECT_NEAR(along, full, 1e-9 * full);
        EXPECT_GT(idle[i], 0.0);
        EXPECT_LT(idle[i], 0.1 * full);
    }
    // Lever 1 into full reverse: throttle 0, reverse 1, so the engine runs at three quarters.
    sim->set("thrust_lever1.Value", -1.0);
    EXPECT_EQ(sim->value("thrust_lever1.Output1"), 1.0);
    sim->run(10.0);
    EXPECT_EQ(sim->element<turbofan>("engine1")->Lever(), 0.75);
    EXPECT_GT(forward_push("engine1", along), idle[0]);
    EXPECT_LT(along, -0.5 * idle[0]);
    forward_push("engine2", along);
    EXPECT_GT(along, 0.0);
}

// The airliner's standby yaw damper passes the pedals on while it stands below its cut-in speed,
// into the standby rudder channel; its flight augmentation computer carries the aircraft's weight.
TEST(SampleSimulation, AirlinerStandbyYawDamperAndFlightAugmentationComputer)
{
    const std::unique_ptr<simtest::simulation> sim = Load("airliner", 0.05);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    sim->set("rudder.Value", 0.4);
    sim->run(1.0);
    EXPECT_EQ(sim->value("yaw_damper.Output"), 0.4);
    EXPECT_EQ(sim->value("standby_rudder.Output"), 0.4);
    EXPECT_EQ(sim->value("flight_augmentation.OutputGrossWeight"), 60000.0);
    EXPECT_EQ(sim->value("flight_augmentation.OutputStallSpeed"), 0.0);
    // Moving along the runway above the cut-in speed every output stays finite.
    simtest::options settings;
    settings.runway = true;
    settings.seed = 1;
    settings.altitude = 0.05;
    settings.speed = 40.0;
    const std::unique_ptr<simtest::simulation> rolling = simtest::simulation::sample("airliner", settings);
    ASSERT_TRUE(rolling->loaded()) << rolling->log();
    rolling->set("rudder.Value", -0.3);
    rolling->run(1.0);
    for (const char* output : {"yaw_damper.Output", "standby_rudder.Output", "flight_augmentation.OutputGrossWeight"})
        EXPECT_TRUE(std::isfinite(rolling->value(output))) << output;
    // Above the cut-in speed the damping term adds at most its limit to the pedals.
    EXPECT_NEAR(rolling->value("yaw_damper.Output"), -0.3, 0.2 + 1e-12);
}
