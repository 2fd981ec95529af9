// The element-based gas path: stations and their sums, the casing exchange, the intake's ram
// rise, the engine's stepping order and the links between components and stations.
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/turbo_components.h"
#include "simulation/engines/turbo_path.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "turbo_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace turbo_path_test
{
using namespace turbo_test;
using element_types::kInput;

// Fixture for the tests that build a whole simulation; it adds nothing to standard_atmosphere.
class TurboPath : public standard_atmosphere
{
};

// A component that books given flows, to see the stations' side of the three steps.
class booking_component : public turbo_component
{
public:
    using turbo_component::Book;
};

TEST(TurboPathTypes, EachTypeIsCreatedByNameBelowItsBase)
{
    // Each row gives a type name, the base it must be registered under, a count (3 for both
    // station types, 0 otherwise) and the expected properties with their input flags.
    ExpectTypes({
        {"turbo_component", zvuniverse::StaticTypeInfo(), 0, {}},
        {"turbo_station", turbo_component::StaticTypeInfo(), 3,
         {{"Rho", 0},
          {"InputCaseTemperature", kInput},
          {"AddHeat", kInput},
          {"MetalTemperature", 0},
          {"MetalHeatCapacity", 0},
          {"OutputTotalTemperature", 0},
          {"OutputTotalPressure", 0}}},
        {"turbo_station_inlet", turbo_station::StaticTypeInfo(), 3, {{"Body", 0}}},
        {"turbo_engine", zvuniverse::StaticTypeInfo(), 0,
         {{"Components", 0}, {"InputTemperature", kInput}, {"AddHeat", kInput}}},
    });
    // The engine's properties come back in this order: the component list, then an input and an
    // output of double.
    EXPECT_EQ(PropertyTypeNames(turbo_engine::StaticTypeInfo()),
              (std::vector<std::string>{"list_pointer", "zvgetinput<double>", "zvsetoutput<double>"}));
    EXPECT_EQ(PropertyTypeNames(turbo_station_inlet::StaticTypeInfo()), (std::vector<std::string>{"pointer"}));
}

TEST(TurboPathTypes, StationStartsAtItsDefaultsAndInitialisesItsPressure)
{
    turbo_station station;
    uint32 words[3] = {};
    // A station reports three continuous states, each with the same descriptor word.
    EXPECT_EQ(station.GetStateDescriptors(words), 3);
    for (uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
    // The state order is pressure, metal temperature, total temperature, as the SetContinuousState
    // checks below confirm. Before Initialise the pressure state holds 100000, not the 101325 that
    // Initialise puts on the output.
    float64 y[3] = {};
    station.GetContinuousState(y);
    EXPECT_EQ(y[0], 100000.0);
    EXPECT_EQ(y[1], 288.15);
    EXPECT_EQ(y[2], 288.15);
    EXPECT_EQ(station.Rho, 100000.0);
    EXPECT_EQ(station.MetalHeatCapacity, 10000.0);
    EXPECT_TRUE(station.InputCaseTemperature.IsUnconnected());
    station.Initialise();
    EXPECT_EQ(station.OutputTotalPressure(), 101325.0);
    EXPECT_EQ(station.OutputTotalTemperature(), 288.15);

    // The state set clears every sum.
    station.BookInflow(3.0, 400.0);
    const float64 set[3] = {90000.0, 300.0, 350.0};
    station.SetContinuousState(0.0, set);
    EXPECT_EQ(station.total_pressure, 90000.0);
    EXPECT_EQ(station.MetalTemperature, 300.0);
    EXPECT_EQ(station.total_temperature, 350.0);
    EXPECT_EQ(station.net_mass_flow, 0.0);
    EXPECT_EQ(station.inflow, 0.0);
    EXPECT_EQ(station.enthalpy_sum, 0.0);
    EXPECT_EQ(station.metal_temperature_rate, 0.0);

    // An engine counts itself once in the model summary.
    turbo_engine engine;
    zvmodel_summary summary;
    engine.CollectModelInfo(summary);
    EXPECT_EQ(summary.engine_count, 1);
}

// The three steps for flows both ways, and the nozzle's one.
TEST(TurboPathStations, ComponentsBookTheirFlowIntoBothStations)
{
    // Each case gives the flow handed to Book, whether an exit station is passed, and the sums
    // expected on each side.
    const struct
    {
        const char* name;
        float64 m;
        bool with_exit;
        float64 entry_net, entry_inflow, exit_net, exit_inflow, exit_enthalpy;
    } cases[] = {
        {"forward", 2.0, true, -2.0, 0.0, 2.0, 2.0, 1000.0},
        {"reverse", -2.0, true, 2.0, 2.0, -2.0, 0.0, -1000.0},
        {"entry only", 2.0, false, -2.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        turbo_station entry;
        turbo_station exit;
        // With m = 2 the entry's net flow drops by 2 and the exit gains 2 as inflow plus 2 * 500 =
        // 1000 of enthalpy. With m = -2 the entry books 2 of inflow but no enthalpy, and the exit
        // is charged -1000. With a null exit only the entry is booked.
        booking_component::Book(&entry, c.with_exit ? &exit : nullptr, c.m, 500.0);
        EXPECT_EQ(entry.net_mass_flow, c.entry_net);
        EXPECT_EQ(entry.inflow, c.entry_inflow);
        EXPECT_EQ(entry.enthalpy_sum, 0.0) << "the entry never gains enthalpy";
        EXPECT_EQ(exit.net_mass_flow, c.exit_net);
        EXPECT_EQ(exit.inflow, c.exit_inflow);
        EXPECT_EQ(exit.enthalpy_sum, c.exit_enthalpy);
    }
}

// Station a gets Rho 50000 while b keeps the default 100000, so the two pressure rates differ by
// more than the flow's sign. The burner gets no fuel and is listed first in the engine.
std::string BurnerBetweenStations(const std::string& station_settings)
{
    return Element("turbo_station", "a", Setting("Rho", "50000") + station_settings) +
           Element("turbo_station", "b", station_settings) +
           Element("turbo_burner", "f", Between("a", "b") + Input("InputFuelFlow", "0")) + Engine("f a b");
}

// Without inflow the station holds its temperature and moves its pressure by the outflow only;
// the station the flow enters mixes it in.
TEST_F(TurboPath, StationRatesFollowTheBookedFlows)
{
    simtest::simulation sim(BurnerBetweenStations(""), drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.state("a", 0), 101325.0) << "initialised";
    // a at 120000 Pa and b at 100000 Pa push the flow from a to b. b is set to 400 K so that
    // mixing in a's 288.15 K gas gives a visible rate.
    sim.set_state("a", 0, 120000.0);
    sim.set_state("b", 0, 100000.0);
    sim.set_state("b", 2, 400.0);
    sim.step();
    // Worked: (1 - 100000 / 120000) * 15 * 20 = (1/6) * 300 = 50.
    const float64 m = (1.0 - 100000.0 / 120000.0) * 15.0 * 20.0;
    ASSERT_GT(m, 0.01);
    EXPECT_EQ(sim.element<turbo_burner>("f")->mass_flow, m);
    // A pressure rate is the booked net flow times the station's Rho: -50 * 50000 = -2.5e6 for a,
    // and +50 * 100000 = 5e6 for b.
    EXPECT_EQ(sim.derivative("a", 0), -m * 50000.0);
    EXPECT_EQ(sim.derivative("a", 1), 0.0);
    EXPECT_EQ(sim.derivative("a", 2), 0.0);
    EXPECT_EQ(sim.derivative("b", 0), m * 100000.0);
    EXPECT_EQ(sim.derivative("b", 1), 0.0) << "no casing, no metal exchange";
    // The burner's flame is lit without fuel: no rise, the gas enters b at a's temperature.
    EXPECT_EQ(sim.derivative("b", 2), (288.15 * m / m - 400.0) * 100.0);
}

// The casing heats the metal at 40 W/K; an unconnected casing is an insulated station.
TEST_F(TurboPath, CasingExchangesHeatOnlyWhenConnected)
{
    // s has a casing input at 300 K and metal at 288.15 K. u has no casing input and colder metal,
    // but it receives gas from a through the burner. Only s and u are in the engine list, along
    // with the burner.
    const std::string text =
        Recorder("heat") + Recorder("quiet") +
        Element("turbo_station", "s",
                Input("InputCaseTemperature", "300") + Output("AddHeat", "heat.Set") + Setting("MetalTemperature", "288.15")) +
        Element("turbo_station", "a") +
        Element("turbo_station", "u", Output("AddHeat", "quiet.Set") + Setting("MetalTemperature", "250")) +
        Element("turbo_burner", "f", Between("a", "u")) + Engine("s u f");
    simtest::simulation sim(text, drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Raising a above u makes gas flow into u over its 250 K metal.
    sim.set_state("a", 0, 120000.0);
    sim.set_state("u", 0, 100000.0);
    sim.step();
    // Worked: 40 * (300 - 288.15) = 40 * 11.85 = 474.
    const float64 q = 40.0 * (300.0 - 288.15);
    EXPECT_NEAR(q, 474.0, 1e-9);
    // The metal rate is q over the default MetalHeatCapacity: 474 / 10000 = 0.0474. AddHeat sends
    // -q to the recorder. s's gas temperature rate stays 0 because no flow is booked into s.
    EXPECT_EQ(sim.derivative("s", 1), q / 10000.0);
    EXPECT_EQ(sim.value("heat.Value"), -q);
    EXPECT_EQ(sim.derivative("s", 2), 0.0);
    // Gas at 288.15 K flows over metal at 250 K, and still nothing is exchanged.
    ASSERT_GT(sim.element<turbo_burner>("f")->mass_flow, 1.0);
    EXPECT_EQ(sim.derivative("u", 1), 0.0);
    // u's recorder still reads 7.0, so u wrote no exchange through AddHeat even with gas flowing
    // over its metal.
    EXPECT_EQ(sim.value("quiet.Value"), 7.0);
}

// With a casing the gas flowing through gives heat to the metal; the derivatives rewrite the sums.
TEST_F(TurboPath, ConnectedStationExchangesWithTheGasFlowingThrough)
{
    // A lone station with a 300 K casing and MetalHeatCapacity halved to 5000, driven by hand
    // through its set, book, update and derivative calls.
    const std::string text = Recorder("heat") + Element("turbo_station", "s",
                                                         Input("InputCaseTemperature", "300") +
                                                             Output("AddHeat", "heat.Set") +
                                                             Setting("MetalHeatCapacity", "5000"));
    simtest::simulation sim(text, drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    turbo_station* s = sim.element<turbo_station>("s");
    const struct
    {
        float64 inflow;
        float64 temperature;
    } cases[] = {{2.0, 500.0}, {0.005, 500.0}, {40.0, 1200.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inflow);
        const float64 state[3] = {110000.0, 320.0, 450.0};
        // The state set clears the sums, so each case starts from the same station: 110000 Pa,
        // metal 320 K, gas 450 K.
        s->SetContinuousState(0.0, state);
        s->BookInflow(c.inflow, c.temperature);
        s->UpdateFlow();
        float64 first[3] = {};
        s->GetDerivatives(0.0, state, first);

        // Worked: 40 * (300 - 320) = -800, so the casing draws heat out of the hotter metal.
        const float64 q = 40.0 * (300.0 - 320.0);
        // At 0.005 the inflow is at or below 0.01, so nothing is mixed and the station keeps 450
        // K. Above the threshold a single inflow mixes to its own temperature.
        const float64 mixed = c.inflow > 0.01 ? c.temperature * c.inflow / c.inflow : 450.0;
        // Worked for inflow 2: (450 - 320) * 1005 / (0.2 * 2 + 1) = 130650 / 1.4 ≈ 93321. The
        // divisor grows with inflow, so h shrinks as more gas passes.
        const float64 h = (450.0 - 320.0) * 1005.0 / (0.2 * c.inflow + 1.0);
        // Worked for inflow 2: -800 / 5000 + 93321 * 2 / 5000 ≈ -0.16 + 37.33 = 37.17.
        const float64 metal_rate = q / 5000.0 + h * c.inflow / 5000.0;
        EXPECT_EQ(first[0], c.inflow * 100000.0);
        EXPECT_EQ(first[1], metal_rate);
        // The gas rate is mixed temperature, less the heat given to the metal scaled by the
        // constant, less the current 450 K, all times 100.
        EXPECT_EQ(first[2], (mixed - h * 0.0009950248756218905 - 450.0) * 100.0);
        EXPECT_EQ(sim.value("heat.Value"), -q);

        // Called again without a state set it works on what the first call left.
        float64 second[3] = {};
        // GetDerivatives adds its exchange into sums it does not clear. A second call therefore
        // counts the gas-to-metal term twice, and every evaluation needs a fresh state set first.
        s->GetDerivatives(0.0, state, second);
        EXPECT_EQ(second[1], metal_rate + h * c.inflow / 5000.0);
        EXPECT_NE(second[1], first[1]);
    }
}

// The intake's totals from the air at the body and the speed along its x axis, either way.
TEST_F(TurboPath, InletGetsTheRamRiseOfTheBodySpeed)
{
    // inlet is linked to the airframe body. loose has no body, which shows the fallback.
    const std::string text = Airframe() + Element("turbo_station_inlet", "inlet", Link("Body", "airframe")) +
                             Element("turbo_station_inlet", "loose") + Engine("inlet loose");
    // Opposite speeds must give the same rise, and zero speed no rise.
    for (const float64 speed : {100.0, -100.0, 0.0})
    {
        SCOPED_TRACE(speed);
        simtest::options settings = drivetrain_test::FirstStage();
        settings.speed = speed;
        simtest::simulation sim(text, settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody* body = sim.element<rigidbody>("airframe");
        const float64 p = sim.world().GetPressureAt(body->position);
        const float64 t = sim.world().GetTemperatureAt(body->position);
        EXPECT_EQ(p, 101325.0);
        EXPECT_EQ(t, 288.15);
        turbo_station_inlet* inlet = sim.element<turbo_station_inlet>("inlet");
        inlet->UpdateFlow();
        // Worked: 100 * 100 * 0.0004975124378109452 ≈ 4.975, so the total is about 293.125 K for
        // both +100 and -100. At speed 0 it stays 288.15 K.
        const float64 total = 288.15 + speed * speed * 0.0004975124378109452;
        EXPECT_EQ(inlet->OutputTotalTemperature(), total);
        // The total pressure is the ambient pressure times the isentropic ratio of the temperature
        // rise with exponent 1.4. The tolerance allows only rounding.
        EXPECT_NEAR(inlet->OutputTotalPressure(), 101325.0 * zvgas::IsentropicPressureRatio(total / 288.15, 1.4),
                    1e-13 * 101325.0);
        if (speed != 0.0)
        {
            EXPECT_GT(inlet->OutputTotalPressure(), 101325.0);
        }
        EXPECT_EQ(sim.value("inlet.OutputTotalTemperature"), total);

        // Without a body the intake keeps what its state says.
        turbo_station_inlet* loose = sim.element<turbo_station_inlet>("loose");
        // With no body, UpdateFlow leaves the outputs at the state's 101325 Pa and 288.15 K.
        loose->UpdateFlow();
        EXPECT_EQ(loose->OutputTotalTemperature(), 288.15);
        EXPECT_EQ(loose->OutputTotalPressure(), 101325.0);
    }
}

// Each component reads its stations as they stand when it is stepped: an intake stepped after
// the compressor hands it the totals of the evaluation before.
TEST_F(TurboPath, EngineStepsItsComponentsInListOrder)
{
    // The same elements in two engine orders. Only when the inlet is stepped before the compressor
    // does the compressor read ram totals in the first evaluation.
    const struct
    {
        const char* order;
        bool sees_ram;
    } cases[] = {{"c inlet", false}, {"inlet c", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.order);
        const std::string text = Airframe() +
                                 Element("turbo_station_inlet", "inlet", Link("Body", "airframe")) +
                                 Element("turbo_station", "s") +
                                 Element("turbo_compressor", "c", Between("inlet", "s") +
                                                                      Input("InputRotationSpeed", "0.5")) +
                                 Engine(c.order);
        simtest::options settings = drivetrain_test::FirstStage();
        settings.speed = 100.0;
        simtest::simulation sim(text, settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // Rebuild the entry the compressor should have read: the inlet's initialised totals, or
        // the ram totals when the inlet ran first.
        component_station entry;
        entry.total_temperature = 288.15;
        entry.total_pressure = 101325.0;
        if (c.sees_ram)
        {
            // The same ram rise as in the inlet test: about 293.125 K at 100 m/s.
            entry.total_temperature = 288.15 + 100.0 * 100.0 * 0.0004975124378109452;
            entry.total_pressure = 101325.0 * zvgas::IsentropicPressureRatio(entry.total_temperature / 288.15, 1.4);
        }
        component_station exit;
        exit.total_pressure = 101325.0;
        component_compressor record;
        // A standalone compressor record is computed with the same 0.5 rotation speed. Exact
        // equality of its flow and exit temperature shows which entry totals the element used.
        record.Compute(exit, entry, 0.5, 1.3);
        const turbo_compressor* compressor = sim.element<turbo_compressor>("c");
        EXPECT_EQ(compressor->mass_flow, record.mass_flow);
        EXPECT_EQ(compressor->exit_temperature, record.exit_temperature);
        EXPECT_NE(compressor->mass_flow, 0.0);
    }
}

// Entry and Exit: the plain-pointer resolver's answer is taken as it is; a typed answer only when
// it is a station. Components keeps the components among the names.
TEST(TurboPathLinks, LinksTakeStationsAndComponentsOnly)
{
    turbo_station station;
    turbo_station_inlet inlet;
    turbo_compressor compressor;
    turbo_burner burner;
    rigidbody body;
    turbo_station plain;
    zvlink_context context;
    // The typed resolver answers five names with their real types and returns an empty answer for
    // anything else.
    context.AddTypedPointerResolver(0, [&](const zvstring& name) -> zvtyped_pointer {
        if (name == zvstring("A"))
            return {turbo_station::StaticTypeInfo(), static_cast<zvuniverse*>(&station)};
        if (name == zvstring("I"))
            return {turbo_station_inlet::StaticTypeInfo(), static_cast<zvuniverse*>(&inlet)};
        if (name == zvstring("C"))
            return {turbo_compressor::StaticTypeInfo(), static_cast<zvuniverse*>(&compressor)};
        if (name == zvstring("B"))
            return {turbo_burner::StaticTypeInfo(), static_cast<zvuniverse*>(&burner)};
        if (name == zvstring("R"))
            return {rigidbody::StaticTypeInfo(), static_cast<zvuniverse*>(&body)};
        return {};
    });
    // The plain-pointer resolver is registered under tag 5 and answers only "P".
    context.AddPointerResolver(zvpointer_typeinfo<turbo_station>(), 5, [&](const zvstring& name) -> void* {
        return name == zvstring("P") ? &plain : nullptr;
    });

    zv2propertyinfo* entry = turbo_burner::StaticTypeInfo()->FindProperty("Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zvtest::Narrow(entry->GetTypeName()), "pointer");
    const struct
    {
        const char* text;
        uint64 tag;
        bool result;
        turbo_station* found;
    } links[] = {
        {"A", 0, true, &station}, {"I", 0, true, &inlet}, {"C", 0, false, nullptr},
        {"X", 0, true, nullptr},  {"P", 5, true, &plain}, {"A", 5, true, &station},
    };
    for (const auto& l : links)
    {
        SCOPED_TRACE(testing::Message() << l.text << " " << l.tag);
        turbo_burner owner;
        context.error = false;
        // Exit must stay null on every row, so linking Entry touches only Entry.
        EXPECT_EQ(entry->Link(&owner, zvstring(l.text), context, l.tag), l.result);
        EXPECT_EQ(context.error, !l.result);
        EXPECT_EQ(owner.Entry, l.found);
        EXPECT_EQ(owner.Exit, nullptr);
    }

    zv2propertyinfo* components = turbo_engine::StaticTypeInfo()->FindProperty("Components");
    ASSERT_NE(components, nullptr);
    const struct
    {
        const char* text;
        bool result;
        std::vector<turbo_component*> list;
    } lists[] = {
        {"A 3 B", true, {&station, &burner}},
        {"I\nC A", true, {&inlet, &compressor, &station}},
        {"A R B", false, {&station, &burner}},
        {"", true, {}},
    };
    turbo_engine engine;
    for (const auto& l : lists)
    {
        SCOPED_TRACE(l.text);
        context.error = false;
        // The same engine is reused for every row, so the expected list also proves the earlier
        // contents were dropped.
        EXPECT_EQ(components->Link(&engine, zvstring(l.text), context, 0), l.result);
        EXPECT_EQ(context.error, !l.result);
        EXPECT_EQ(std::vector<turbo_component*>(engine.Components.begin(), engine.Components.end()), l.list)
            << "the list is refilled at each link";
    }
}

// Reverse flow books inflow without enthalpy and takes enthalpy out of its exit side: when nothing
// positive is left to mix, the station keeps its temperature instead of heading for 0 K or below.
TEST_F(TurboPath, StationWithoutPositiveEnthalpyKeepsItsTemperature)
{
    // A chain a -> in -> b -> out -> c of fuel-less burners, with b in the middle receiving from
    // both sides.
    const std::string text = Element("turbo_station", "a") + Element("turbo_station", "b") +
                             Element("turbo_station", "c") +
                             Element("turbo_burner", "in", Between("a", "b") + Input("InputFuelFlow", "0")) +
                             Element("turbo_burner", "out", Between("b", "c") + Input("InputFuelFlow", "0")) +
                             Engine("in out");
    const struct
    {
        const char* name;
        float64 a, c;  // b stays at 110000 Pa
        bool mixes;
    } cases[] = {
        {"reverse through both", 100000.0, 120000.0, false},
        {"reverse inflow only", 110000.0, 120000.0, false},
        {"forward and reverse inflow", 120000.0, 120000.0, true},
        {"forward only", 120000.0, 100000.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        simtest::simulation sim(text, drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("a", 0, c.a);
        sim.set_state("a", 2, 300.0);
        sim.set_state("b", 0, 110000.0);
        sim.set_state("b", 2, 400.0);
        sim.set_state("c", 0, c.c);
        // The step reads the pressures as set, so both flows follow directly from the chosen a and
        // c.
        sim.step();
        // No fuel, no rise: the gas leaves each burner at its entry temperature.
        const float64 m_in = (1.0 - 110000.0 / c.a) * 15.0 * 20.0;
        const float64 m_out = (1.0 - c.c / 110000.0) * 15.0 * 20.0;
        EXPECT_EQ(sim.element<turbo_burner>("in")->mass_flow, m_in);
        EXPECT_EQ(sim.element<turbo_burner>("out")->mass_flow, m_out);
        EXPECT_EQ(sim.derivative("b", 0), (m_in - m_out) * 100000.0) << "the pressure follows every flow";
        // In "reverse through both", b's only inflow comes back through out, and in is charged
        // negative enthalpy, so nothing positive mixes. In "forward and reverse inflow", inflow is
        // 25 + 27.27 but only the 25 carries 300 K, so the mix is about 143.5 K.
        if (c.mixes)
        {
            const float64 inflow = std::max(m_in, 0.0) + std::max(-m_out, 0.0);
            EXPECT_EQ(sim.derivative("b", 2), (300.0 * m_in / inflow - 400.0) * 100.0);
        }
        else
        {
            EXPECT_EQ(sim.derivative("b", 2), 0.0);
        }
        // The step advances b's temperature by 0.002 times its rate, so a kept temperature stays
        // exactly 400 K.
        EXPECT_EQ(sim.state("b", 2), 400.0 + 0.002 * sim.derivative("b", 2));
    }
}

// In a description: a compressor named as a station fails the load's links; the rest still link.
TEST_F(TurboPath, WrongStationTypeFailsTheLink)
{
    // t's Entry names a compressor. f's Exit names an element that does not exist. The engine list
    // holds a station, a number and a burner.
    const std::string text = Element("turbo_station", "s") + Element("turbo_compressor", "other") +
                             Element("turbo_turbine", "t", Link("Entry", "other") + Link("Exit", "s")) +
                             Element("turbo_burner", "f", Between("s", "nobody")) + Engine("s 3 f");
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Only one error is counted: the compressor refused as t's Entry. The unknown "nobody" links
    // to null without error, as "X" does in the link table.
    EXPECT_EQ(sim.model().error, 1);
    const turbo_turbine* t = sim.element<turbo_turbine>("t");
    EXPECT_EQ(t->Entry, nullptr);
    EXPECT_EQ(t->Exit, sim.element<turbo_station>("s"));
    const turbo_burner* f = sim.element<turbo_burner>("f");
    EXPECT_EQ(f->Entry, sim.element<turbo_station>("s"));
    EXPECT_EQ(f->Exit, nullptr);
    const turbo_engine* engine = sim.element<turbo_engine>("engine");
    // The "3" is skipped, leaving just the station and the burner.
    ASSERT_EQ(engine->Components.count, 2);
    EXPECT_EQ(engine->Components[0], sim.find("s"));
    EXPECT_EQ(engine->Components[1], sim.find("f"));

    // A description with only valid station links loads with no errors.
    simtest::simulation clean(Element("turbo_station", "s") + Element("turbo_station", "e") +
                              Element("turbo_burner", "f", Between("s", "e")) + Engine("f"));
    ASSERT_TRUE(clean.loaded()) << clean.log();
    EXPECT_EQ(clean.model().error, 0);
}

// A whole gas path on a spool, as the airliner's auxiliary power unit is built.
std::string GasPathOnSpool(const std::string& fuel, const std::string& spool_speed)
{
    // The compressor and the turbine share these settings. Both read the spool's speed and add
    // torque to it, which is how the turbine drives the compressor.
    const std::string spool = Input("InputRotationSpeed", "spool.OutputRotationSpeed") +
                              Output("AddTorque", "spool.AddTorque") + Setting("DesignRotationSpeed", "1200") +
                              Setting("Area", "0.01");
    // The gas goes from intake s2 through the compressor, burner and turbine to s5, and the nozzle
    // takes s5 and blows along the airframe. The engine lists the elements in flow order.
    return Airframe() +
           Element("drivetrain_shaft", "spool",
                   Setting("Inertia", "0.3") + Setting("Friction", "1") + Setting("RotationSpeed", spool_speed)) +
           Element("turbo_station_inlet", "s2", Link("Body", "airframe")) +
           Element("turbo_compressor", "c", Between("s2", "s3") + spool + Setting("DesignPressureRatio", "3.5")) +
           Element("turbo_station", "s3") +
           Element("turbo_burner", "f", Between("s3", "s4") + Input("InputFuelFlow", fuel) + Setting("DesignMassFlow", "1.5")) +
           Element("turbo_station", "s4") + Element("turbo_turbine", "t", Between("s4", "s5") + spool) +
           Element("turbo_station", "s5") +
           Element("turbo_nozzle", "n", Link("Entry", "s5") + Link("Body", "airframe") + Setting("Area", "0.02")) +
           Engine("s2 c s3 f s4 t s5 n");
}

// Without fuel the spool runs down and the gas passes unheated; with fuel the turbine outpowers
// the compressor, the spool speeds up and the nozzle blows hot gas.
TEST_F(TurboPath, GasPathRunsOnItsSpool)
{
    const struct
    {
        const char* fuel;
        bool burning;
    } cases[] = {{"0", false}, {"0.02", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fuel);
        // The spool starts at 800, so a run-down or a speed-up shows against that value.
        simtest::simulation sim(GasPathOnSpool(c.fuel, "800"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // After 2.5 s every station state must still be finite before any comparison is made.
        sim.run(2.5);
        for (const char* station : {"s2", "s3", "s4", "s5"})
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(std::isfinite(sim.state(station, i))) << station << " " << i;
        const turbo_compressor* compressor = sim.element<turbo_compressor>("c");
        const turbo_turbine* turbine = sim.element<turbo_turbine>("t");
        const turbo_nozzle* nozzle = sim.element<turbo_nozzle>("n");
        EXPECT_GT(compressor->mass_flow, 0.5);
        EXPECT_GT(nozzle->mass_flow, 0.5);
        EXPECT_GT(nozzle->exit_velocity, 0.0);
        EXPECT_GT(sim.state("s3", 0), sim.state("s4", 0)) << "the burner loses pressure";
        EXPECT_GT(sim.state("s4", 0), sim.state("s5", 0)) << "the turbine expands";
        if (c.burning)
        {
            // Burning fuel must lift s4 more than 500 K above s3.
            EXPECT_GT(sim.state("s4", 2), sim.state("s3", 2) + 500.0);
            EXPECT_GT(turbine->power, compressor->power);
            EXPECT_GT(sim.state("spool", 1), 800.0);
        }
        else
        {
            // Without fuel the burner passes the gas within 1 K of its entry temperature.
            EXPECT_NEAR(sim.state("s4", 2), sim.state("s3", 2), 1.0);
            EXPECT_LT(turbine->power, compressor->power);
            EXPECT_LT(sim.state("spool", 1), 800.0);
        }
    }
}

// The gas path stopped at 3048 m in cruise: its stations start at sea-level pressure, so gas first
// flows back out of the intake before the ram turns the spool; every state stays a real gas state.
TEST_F(TurboPath, StoppedGasPathAtAltitudeSettlesOnTheRam)
{
    // Cruise at 3048 m and 128.6 m/s, with the spool at rest and no fuel.
    simtest::options cruise;
    cruise.altitude = 3048.0;
    cruise.speed = 128.6;
    simtest::simulation sim(GasPathOnSpool("0", "0"), cruise);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* body = sim.element<rigidbody>("airframe");
    const float64 ambient = sim.world().GetPressureAt(body->position);
    // The ambient pressure is well below the 101325 Pa the stations start at.
    ASSERT_LT(ambient, 75000.0);
    sim.step();
    // In the first step the compressor's flow is negative, since s3 starts above the ambient-fed
    // intake.
    EXPECT_LT(sim.element<turbo_compressor>("c")->mass_flow, 0.0) << "the start pushes gas back out";
    sim.run(3.0);
    EXPECT_TRUE(sim.not_finite().empty());
    // After 3 s the downstream stations must sit near the ambient pressure, with temperatures
    // between 250 K and 300 K.
    for (const char* station : {"s3", "s4", "s5"})
    {
        SCOPED_TRACE(station);
        EXPECT_GT(sim.state(station, 2), 250.0);
        EXPECT_LT(sim.state(station, 2), 300.0);
        EXPECT_GT(sim.state(station, 0), ambient - 5000.0);
        EXPECT_LT(sim.state(station, 0), ambient + 15000.0);
    }
    EXPECT_GT(sim.state("spool", 1), 0.0) << "the ram drives the stopped spool";
}
}  // namespace turbo_path_test
