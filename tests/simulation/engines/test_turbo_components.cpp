// The compressor and turbine maps, the burner's flame and loss law and the nozzle's expansion, as
// gas-path elements between stations and as the records of the one-element engines.
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/turbo_components.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "turbo_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace turbo_components_test
{
using namespace turbo_test;
using element_types::kInput;

// Fixture for the tests that load a simulation through TEST_F; it adds nothing of its own to
// standard_atmosphere.
class TurboComponents : public standard_atmosphere
{
};

// Burner temperature rise expected in the element test's rows that run rich, where the rise does
// not come from the fuel flow.
constexpr float64 kRichRise = 2890.950652144682;

// Checks that the four gas-path elements register under turbo_component with their properties in
// declaration order, the kInput flags marking the input properties. It then checks the burner's
// one state descriptor and the defaults of the compressor, turbine and nozzle.
TEST(TurboComponentTypes, EachTypeIsCreatedByNameBelowTheComponent)
{
    const zvtypeinfo* component = turbo_component::StaticTypeInfo();
    ExpectTypes({
        {"turbo_compressor", component, 0,
         {{"Entry", 0},
          {"Exit", 0},
          {"Area", 0},
          {"DesignPressureRatio", 0},
          {"DesignRotationSpeed", 0},
          {"Linearity", 0},
          {"InputRotationSpeed", kInput},
          {"AddTorque", kInput}}},
        {"turbo_turbine", component, 0,
         {{"Entry", 0},
          {"Exit", 0},
          {"DesignRotationSpeed", 0},
          {"Area", 0},
          {"EfficiencyDecay", 0},
          {"InputRotationSpeed", kInput},
          {"AddTorque", kInput},
          {"OutputTorque", 0}}},
        {"turbo_burner", component, 1,
         {{"Entry", 0},
          {"Exit", 0},
          {"InputFuelFlow", kInput},
          {"InputIgnition", kInput},
          {"DesignMassFlow", 0},
          {"Burning", 0},
          {"OutputBurning", 0}}},
        {"turbo_nozzle", component, 0, {{"Entry", 0}, {"Body", 0}, {"Area", 0}}},
    });
    // For every element the first two properties are pointers: Entry and Exit for the machines and
    // the burner, Entry and Body for the nozzle.
    for (const zvtypeinfo* type : {turbo_compressor::StaticTypeInfo(), turbo_turbine::StaticTypeInfo(),
                                   turbo_burner::StaticTypeInfo(), turbo_nozzle::StaticTypeInfo()})
    {
        SCOPED_TRACE(type->name.text);
        EXPECT_EQ(PropertyTypeNames(type).at(0), "pointer");
        EXPECT_EQ(PropertyTypeNames(type).at(1), "pointer");
    }

    // A fresh burner reports one state descriptor, and mass_flow and the continuous state both
    // read 1.0 before any step. SetContinuousState writes the flame level, and OutputBurning
    // returns it unchanged, so 0.25 in gives 0.25 out.
    turbo_burner burner;
    uint32 word = 0;
    EXPECT_EQ(burner.GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    EXPECT_EQ(burner.mass_flow, 1.0);
    float64 y = 0.0;
    burner.GetContinuousState(&y);
    EXPECT_EQ(y, 1.0);
    const float64 set = 0.25;
    burner.SetContinuousState(0.0, &set);
    EXPECT_EQ(burner.OutputBurning(), 0.25);
    // The elements start with a peak efficiency of 0.95 and a nozzle area of 0.1, the same values
    // the records' defaults show in the next test.
    EXPECT_EQ(turbo_compressor().peak_efficiency, 0.95);
    EXPECT_EQ(turbo_turbine().peak_efficiency, 0.95);
    EXPECT_EQ(turbo_nozzle().Area, 0.1);
}

// The records are created by name with their defaults and their own properties.
TEST(TurboComponentTypes, RecordsAreCreatedByNameWithTheirDefaults)
{
    // Each case gives a record type, its float64 properties in declaration order and every
    // member's default in memory order.
    const struct
    {
        zvtypeinfo* type;
        std::vector<std::string> properties;
        std::vector<float64> defaults;  // the members in order
    } cases[] = {
        {component_station::StaticTypeInfo(),
         {"MetalTemperature", "MetalHeatCapacity"},
         {288.15, 100000.0, 0, 288.15, 0, 10000.0}},
        {component_spool::StaticTypeInfo(),
         {"DesignRotationSpeed", "RotationSpeed", "Inertia"},
         {3000.0, 0, 0, 0, 0.2}},
        {component_compressor::StaticTypeInfo(),
         {"Area", "DesignPressureRatio", "Linearity"},
         {0.1, 3.0, 0.25, 0.95, 0, 0, 0, 0, 0}},
        {component_turbine::StaticTypeInfo(), {"Area", "EfficiencyDecay"}, {0.1, 0.3, 0.95, 0, 0, 0, 0, 0}},
        {component_burner::StaticTypeInfo(), {"DesignMassFlow", "Burning"}, {15.0, 0, 1.0, 0}},
        {component_nozzle::StaticTypeInfo(), {"Area"}, {0.1, 0, 0}},
    };
    // Each record is made by name, must be its own type with no bases, and exposes only float64
    // properties.
    for (const auto& c : cases)
    {
        const std::string name = zvtest::Narrow(zvstring(c.type->name));
        SCOPED_TRACE(name);
        const zvtyped_pointer made = c.type->CreateObjectByName(zvstring(name.c_str()));
        ASSERT_NE(made.object, nullptr);
        EXPECT_EQ(made.type, c.type);
        EXPECT_EQ(c.type->bases.count, 0);
        std::vector<std::string> properties;
        for (zv2propertyinfo* property : c.type->properties)
        {
            properties.push_back(zvtest::Narrow(zvstring(property->name)));
            EXPECT_EQ(zvtest::Narrow(property->GetTypeName()), "float64");
        }
        EXPECT_EQ(properties, c.properties);
        // Reading the object as a plain array of float64 only holds because each record is exactly
        // its members. The static_asserts below pin this down, for example six doubles for
        // component_station against its six listed defaults.
        const float64* members = static_cast<const float64*>(made.object);
        EXPECT_EQ(std::vector<float64>(members, members + c.defaults.size()), c.defaults);
        // Objects made by CreateObjectByName are released with zvmemory::Free.
        zvmemory::Free(made.object);
    }
    // Each size equals its case's count of defaults, so the raw read in the loop covers every
    // member and nothing past the object.
    static_assert(sizeof(component_station) == 6 * sizeof(float64));
    static_assert(sizeof(component_spool) == 5 * sizeof(float64));
    static_assert(sizeof(component_compressor) == 9 * sizeof(float64));
    static_assert(sizeof(component_turbine) == 8 * sizeof(float64));
    static_assert(sizeof(component_burner) == 4 * sizeof(float64));
    static_assert(sizeof(component_nozzle) == 3 * sizeof(float64));
}

// At 288.15 K the corrected speed is the relative speed itself.
component_station At(float64 pressure, float64 temperature = 288.15)
{
    // Only total pressure and total temperature are set; every other member keeps the station's
    // default.
    component_station s;
    s.total_pressure = pressure;
    s.total_temperature = temperature;
    return s;
}

// Drives the compressor record across its speed line from an entry at 100000 Pa and 288.15 K, so
// the pressure ratio is the exit pressure over 100000. Worked values: "above the line" has a ratio
// of 5, one over the line at 4, giving phi = -10/11. "below the line" has a ratio of 2, two under
// the line, giving 30/31.
TEST(TurboMaps, CompressorMapAroundTheSpeedLine)
{
    // Every exact comparison below rests on the corrected speed being exactly n at 288.15 K. If
    // this product were not exactly 1.0, the EXPECT_EQ checks would fail by rounding.
    ASSERT_EQ(std::sqrt(288.15 * 0.00347041471455839), 1.0);
    // e is the isentropic exponent (gamma - 1) / gamma for gamma 1.4; the loop uses it to rebuild
    // the ideal temperature rise.
    const float64 e = (1.4 - 1.0) / 1.4;
    const float64 cp = zvgas::SpecificHeatCp(1.4);
    // n is the relative speed and phi the expected flow coefficient. For half speed the line sits
    // at 1 + 3 x 0.3125 = 1.9375, so a ratio of 1.5 lies 0.4375 below it.
    const struct
    {
        const char* name;
        float64 n;
        float64 exit_pressure;
        float64 h;
        float64 phi;
    } cases[] = {
        // Design speed: h = 1, the line at 1 + 3 = 4.
        {"on the line", 1.0, 400000.0, 1.0, 0.0},
        {"above the line", 1.0, 500000.0, 1.0, -10.0 * 1.0 / (10.0 * 1.0 + 1.0)},
        {"far above", 1.0, 4.0e7, 1.0, -10.0 * 396.0 / (10.0 * 396.0 + 1.0)},
        {"below the line", 1.0, 200000.0, 1.0, (0.8 * (1.0 + 1.0) / (1.0 + 1.0) + 0.2) * 15.0 * 2.0 / (15.0 * 2.0 + 1.0)},
        // Standstill: h = 0 and the line at 1.
        {"standstill, lower exit pressure", 0.0, 50000.0, 0.0, 0.2 * 15.0 * 0.5 / (15.0 * 0.5 + 1.0)},
        {"standstill, equal pressures", 0.0, 100000.0, 0.0, 0.0},
        // Half speed: h = (0.75 x 0.5 + 0.25) x 0.5.
        {"half speed", 0.5, 150000.0, 0.3125,
         (0.8 * (0.3125 * 0.3125 + 0.3125) / (0.3125 * 0.3125 + 1.0) + 0.2) * 15.0 * (1.9375 - 1.5) /
             (15.0 * (1.9375 - 1.5) + 1.0)},
    };
    // Each case rebuilds efficiency, mass flow, temperature and power from the map's formulas and
    // compares them bit for bit with the record.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        component_compressor record;
        component_station exit = At(c.exit_pressure);
        record.Compute(exit, At(100000.0), c.n, 1.4);
        EXPECT_EQ(record.flow_coefficient, c.phi);
        const float64 pr = c.exit_pressure / 100000.0;
        // a measures the distance from the design ratio 3 in units of (3 - 1), and cc measures
        // phi's distance from b / (b + 1). On the line the ratio is 4, so a = 0.5, b = 1.5 and cc
        // = -0.6. That gives eta = 0.95 / 1.41, about 0.674, which is then scaled by 0.1 n + 0.9.
        const float64 a = (pr - 3.0) / (3.0 - 1.0);
        const float64 b = (pr - 1.0) * 0.5;
        const float64 cc = c.phi - b / (b + 1.0);
        const float64 eta = 0.95 / (0.2 * a * a + 1.0 + cc * cc) * (0.1 * c.n + 0.9);
        EXPECT_EQ(record.efficiency, eta);
        // The mass flow is phi x the default Area 0.1 x the entry pressure / sqrt(entry
        // temperature x cp). A negative phi therefore gives a negative flow and a negative power.
        const float64 m = c.phi * 0.1 * 100000.0 / std::sqrt(288.15 * cp);
        EXPECT_EQ(record.mass_flow, m);
        // The actual rise is the ideal isentropic rise divided by the efficiency, and the power is
        // m x cp x rise.
        const float64 rise = (std::pow(pr, e) * 288.15 - 288.15) / eta;
        EXPECT_EQ(record.exit_temperature, 288.15 + rise);
        // Compute writes the exit temperature into the exit station passed by reference but leaves
        // its pressure as given.
        EXPECT_EQ(exit.total_temperature, 288.15 + rise) << "written into the exit station";
        EXPECT_EQ(exit.total_pressure, c.exit_pressure) << "the exit's pressure is only read";
        EXPECT_EQ(record.power, m * cp * rise);
    }

    // On the line nothing flows, yet the exit temperature is computed.
    component_compressor on_line;
    // With phi = 0 nothing flows. The exit temperature still follows the map: 4^e x 288.15 is
    // about 428 K, and dividing the 140 K rise by 0.674 gives about 496 K, above 403 K.
    component_station exit = At(400000.0);
    on_line.Compute(exit, At(100000.0), 1.0, 1.4);
    EXPECT_EQ(on_line.mass_flow, 0.0);
    EXPECT_EQ(on_line.power, 0.0);
    EXPECT_GT(on_line.exit_temperature, 288.15 * 1.4);

    // Reverse flow grows towards a coefficient of -1 as the exit pressure rises.
    float64 previous = 0.0;
    // Past the line the coefficient is -10x / (10x + 1), where x is the excess ratio. At 1e9 Pa x
    // is 9996, so phi is about -0.9999. It falls with each step but never reaches -1.
    for (const float64 exit_pressure : {410000.0, 500000.0, 1.0e6, 1.0e7, 1.0e9})
    {
        component_compressor record;
        component_station out = At(exit_pressure);
        record.Compute(out, At(100000.0), 1.0, 1.4);
        EXPECT_LT(record.flow_coefficient, previous);
        EXPECT_GT(record.flow_coefficient, -1.0);
        previous = record.flow_coefficient;
    }
    EXPECT_NEAR(previous, -1.0, 1e-4);
}

// Checks the turbine record around its zero-flow ratio 1 + 0.1 N. Above that ratio the sign of the
// flow reverses. "expanding" has a ratio of 0.5 against 1.1, giving 14.7 x 0.6 / 10 = 0.882. At N
// = 0 and N = 2 the efficiency falls to 0.95 / 1.3 with the default EfficiencyDecay of 0.3.
TEST(TurboMaps, TurbineMapAroundItsZeroFlowRatio)
{
    const float64 e = (1.4 - 1.0) / 1.4;
    const float64 cp = zvgas::SpecificHeatCp(1.4);
    const struct
    {
        const char* name;
        float64 n;
        float64 exit_pressure;
        float64 phi;
        float64 eta;
    } cases[] = {
        {"no flow at 1 + 0.1 N", 1.0, 110000.0, 0.0, 0.95},
        {"at standstill no flow at equal pressures", 0.0, 100000.0, 0.0, 0.95 / (0.3 * 1.0 + 1.0)},
        {"expanding", 1.0, 50000.0, (15.0 - 0.3) * (1.1 - 0.5) / (15.0 * (1.1 - 0.5) + 1.0), 0.95},
        {"driven backwards", 1.0, 200000.0, (0.3 - 15.0) * (2.0 - 1.1) / (15.0 * (2.0 - 1.1) + 1.0), 0.95},
        {"over speed", 2.0, 40000.0, (15.0 - 0.6) * (1.2 - 0.4) / (15.0 * (1.2 - 0.4) + 1.0),
         0.95 / (0.3 * 1.0 + 1.0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        component_turbine record;
        component_station exit = At(c.exit_pressure);
        record.Compute(exit, At(100000.0), c.n, 1.4);
        EXPECT_EQ(record.flow_coefficient, c.phi);
        EXPECT_EQ(record.efficiency, c.eta);
        const float64 m = c.phi * 0.1 * 100000.0 / std::sqrt(288.15 * cp);
        EXPECT_EQ(record.mass_flow, m);
        const float64 pr = c.exit_pressure / 100000.0;
        // Unlike the compressor, the actual drop is the ideal drop multiplied by the efficiency,
        // so a positive flow gives positive power.
        const float64 drop = (288.15 - std::pow(pr, e) * 288.15) * c.eta;
        EXPECT_EQ(record.exit_temperature, 288.15 - drop);
        EXPECT_EQ(exit.total_temperature, 288.15 - drop);
        EXPECT_EQ(record.power, m * cp * drop);
    }

    // Far below the zero-flow ratio the coefficient tends to (15 - 0.3 N) / 15.
    for (const float64 n : {40.0, 60.0})
    {
        SCOPED_TRACE(n);
        float64 previous_gap = 1.0;
        for (const float64 exit_pressure : {100000.0, 50000.0, 1000.0})
        {
            component_turbine record;
            component_station out = At(exit_pressure);
            record.Compute(out, At(100000.0), n, 1.4);
            const float64 gap = std::fabs(record.flow_coefficient - (15.0 - 0.3 * n) / 15.0);
            EXPECT_LT(gap, previous_gap);
            previous_gap = gap;
        }
        EXPECT_LT(previous_gap, 0.02 * std::fabs((15.0 - 0.3 * n) / 15.0));
    }
}

// One compressor and one turbine between stations, their speeds from constants; the torques go
// into recorders.
std::string MachinesBetweenStations(const std::string& speed)
{
    // The same speed text feeds both machines. An empty string connects no speed input, which the
    // test expects to act as speed 0.
    const std::string compressor_speed = speed.empty() ? "" : Input("InputRotationSpeed", speed);
    return Recorder("compressor_torque") + Recorder("turbine_torque") + Element("turbo_station", "s2") +
           Element("turbo_station", "s3") + Element("turbo_station", "s4") + Element("turbo_station", "s5") +
           Element("turbo_compressor", "c",
                   Between("s2", "s3") + Setting("DesignRotationSpeed", "100") + Setting("Area", "0.05") +
                       compressor_speed + Output("AddTorque", "compressor_torque.Set")) +
           Element("turbo_turbine", "t",
                   Between("s4", "s5") + Setting("DesignRotationSpeed", "100") + Setting("EfficiencyDecay", "0.5") +
                       compressor_speed + Output("AddTorque", "turbine_torque.Set")) +
           Engine("c t");
}

// The elements run the records' maps: the compressor at gamma 1.3, the turbine at 1.4, bit for
// bit, and push the power over the speed, a stopped shaft counting as a tenth of the design speed.
TEST_F(TurboComponents, ElementsRunTheRecordsMapsAndPushTheirTorque)
{
    // These asserts tie the elements' fixed exponents to gamma 1.3 and 1.4, so records computed
    // with those gammas can match the elements bit for bit.
    ASSERT_EQ((1.3 - 1.0) / 1.3, turbo_compressor::kExponent);
    ASSERT_EQ((1.4 - 1.0) / 1.4, turbo_turbine::kExponent);
    // n is the speed over the design speed of 100. torque_speed is the divisor the pushed torque
    // uses: the speed itself, or 10 when the speed is below 10. This covers 5, -20 and the
    // unconnected input.
    const struct
    {
        const char* speed;  // "" leaves the input unconnected
        float64 n;
        float64 torque_speed;
    } cases[] = {
        {"80", 0.8, 80.0}, {"150", 1.5, 150.0}, {"5", 0.05, 10.0}, {"-20", -0.2, 10.0}, {"", 0.0, 10.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        simtest::simulation sim(MachinesBetweenStations(c.speed), drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // State 0 of a station is its total pressure and state 2 its total temperature. They are
        // set before the single step so that both machines see fixed stations.
        const float64 p[4] = {101325.0, 180000.0, 170000.0, 110000.0};
        const float64 t[4] = {288.15, 420.0, 1100.0, 800.0};
        const char* names[4] = {"s2", "s3", "s4", "s5"};
        for (int i = 0; i < 4; ++i)
        {
            sim.set_state(names[i], 0, p[i]);
            sim.set_state(names[i], 2, t[i]);
        }
        sim.step();

        // The records copy the element settings: Area 0.05 for the compressor and EfficiencyDecay
        // 0.5 for the turbine. The turbine keeps the default Area of 0.1.
        component_compressor compressor_record;
        compressor_record.Area = 0.05;
        component_station s3 = At(p[1], t[1]);
        compressor_record.Compute(s3, At(p[0], t[0]), c.n, 1.3);
        const turbo_compressor* compressor = sim.element<turbo_compressor>("c");
        EXPECT_EQ(compressor->flow_coefficient, compressor_record.flow_coefficient);
        EXPECT_EQ(compressor->efficiency, compressor_record.efficiency);
        EXPECT_EQ(compressor->mass_flow, compressor_record.mass_flow);
        EXPECT_EQ(compressor->exit_temperature, compressor_record.exit_temperature);
        EXPECT_EQ(compressor->power, compressor_record.power);
        EXPECT_NE(compressor->power, 0.0);
        // The compressor pushes its power as a negative torque, a load. The turbine's torque is
        // positive and appears both in the recorder and in its own OutputTorque.
        EXPECT_EQ(sim.value("compressor_torque.Value"), -compressor_record.power / c.torque_speed);

        component_turbine turbine_record;
        turbine_record.EfficiencyDecay = 0.5;
        component_station s5 = At(p[3], t[3]);
        turbine_record.Compute(s5, At(p[2], t[2]), c.n, 1.4);
        const turbo_turbine* turbine = sim.element<turbo_turbine>("t");
        EXPECT_EQ(turbine->flow_coefficient, turbine_record.flow_coefficient);
        EXPECT_EQ(turbine->efficiency, turbine_record.efficiency);
        EXPECT_EQ(turbine->mass_flow, turbine_record.mass_flow);
        EXPECT_EQ(turbine->exit_temperature, turbine_record.exit_temperature);
        EXPECT_EQ(turbine->power, turbine_record.power);
        EXPECT_GT(turbine->power, 0.0);
        EXPECT_EQ(turbine->OutputTorque(), turbine_record.power / c.torque_speed);
        EXPECT_EQ(sim.value("turbine_torque.Value"), turbine->OutputTorque());
        EXPECT_EQ(sim.value("t.OutputTorque"), turbine->OutputTorque());

        // Both book their own results.
        EXPECT_EQ(sim.derivative("s2", 0), -compressor->mass_flow * 100000.0);
        EXPECT_EQ(sim.derivative("s5", 0), turbine->mass_flow * 100000.0);
        EXPECT_EQ(sim.derivative("s3", 0), compressor->mass_flow * 100000.0);
        EXPECT_EQ(sim.derivative("s4", 0), -turbine->mass_flow * 100000.0);
    }
}

// A component whose stations are not both linked is not stepped: nothing booked, nothing pushed.
TEST_F(TurboComponents, ComponentsWithoutTheirStationsAreSkipped)
{
    // Each element lacks one link. The compressor and the burner have only Entry, the turbine only
    // Exit, n has Entry but no Body, and detached has a Body but no Entry.
    const std::string text = Recorder("torque") + Airframe() + Element("turbo_station", "s") +
                             Element("turbo_compressor", "c", Link("Entry", "s") +
                                                                  Input("InputRotationSpeed", "1") +
                                                                  Output("AddTorque", "torque.Set")) +
                             Element("turbo_turbine", "t", Link("Exit", "s") + Output("AddTorque", "torque.Set")) +
                             Element("turbo_burner", "f", Link("Entry", "s") + Input("InputFuelFlow", "1")) +
                             Element("turbo_nozzle", "n", Link("Entry", "s")) +
                             Element("turbo_nozzle", "detached", Link("Body", "airframe")) + Engine("c t f n detached");
    simtest::simulation sim(text, drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("s", 0, 200000.0);
    sim.step();
    EXPECT_EQ(sim.value("torque.Value"), 7.0);
    // The station's pressure rate stays 0 because no element booked flow into or out of it.
    EXPECT_EQ(sim.derivative("s", 0), 0.0);
    EXPECT_EQ(sim.element<turbo_compressor>("c")->mass_flow, 0.0);
    // The burner keeps its default mass flow of 1.0 because its Compute never ran.
    EXPECT_EQ(sim.element<turbo_burner>("f")->mass_flow, 1.0) << "the value before the first step";
    EXPECT_EQ(sim.derivative("f", 0), 0.0) << "no flame update either";
    EXPECT_EQ(sim.element<turbo_nozzle>("n")->mass_flow, 0.0);
    EXPECT_EQ(sim.element<turbo_nozzle>("detached")->mass_flow, 0.0);
}

// The flame state, the loss law and the temperature rise of the burner element.
TEST_F(TurboComponents, BurnerLightsHeatsAndLosesPressure)
{
    // The entry is held at 200000 Pa and 600 K and DesignMassFlow is 4. rate is the flame state's
    // derivative: 10 x (1 - burning) while the flame is held or relit, and -10 x burning while it
    // decays. So 0.8 burning gives 2 and 0.3 decaying gives -3. A rise appears only above half a
    // flame.
    const struct
    {
        const char* name;
        float64 burning;
        float64 fuel;
        float64 ignition;
        float64 exit_pressure;  // the entry is at 200000 Pa and 600 K
        float64 rate;
        float64 rise;  // NaN: lean, fuel x 42786.069651741294 / m'
    } cases[] = {
        {"too little fuel decays the flame", 1.0, 0.001, 1.0, 190000.0, -10.0, std::nan("")},
        {"decay whatever the igniter", 0.3, 0.001, 0.0, 190000.0, -3.0, 0.0},
        {"fuel and igniter relight", 0.0, 0.2, 1.0, 190000.0, 10.0, 0.0},
        {"fuel alone does not", 0.0, 0.2, 0.5, 190000.0, -0.0, 0.0},
        {"a half flame gives no rise", 0.5, 5.0, 1.0, 190000.0, 5.0, 0.0},
        {"burning flame keeps burning", 0.8, 0.2, 0.0, 190000.0, 10.0 * (1.0 - 0.8), std::nan("")},
        {"rich", 1.0, 5.0, 0.0, 190000.0, 0.0, kRichRise},
        {"equal pressures", 1.0, 0.001, 0.0, 200000.0, -10.0, kRichRise},
        {"reverse flow", 1.0, 0.2, 0.0, 210000.0, 0.0, std::nan("")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text =
            Element("turbo_station", "a") + Element("turbo_station", "b") +
            Element("turbo_burner", "f",
                    Between("a", "b") + Input("InputFuelFlow", std::to_string(c.fuel)) +
                        Input("InputIgnition", std::to_string(c.ignition)) + Setting("DesignMassFlow", "4")) +
            Engine("f");
        simtest::simulation sim(text, drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("f", 0, c.burning);
        sim.set_state("a", 0, 200000.0);
        sim.set_state("a", 2, 600.0);
        sim.set_state("b", 0, c.exit_pressure);
        sim.step();
        const turbo_burner* f = sim.element<turbo_burner>("f");
        // The element's flow law is (1 - pb / pa) x DesignMassFlow x 20. At 190000 Pa this gives
        // 0.05 x 4 x 20 = 4, at 200000 Pa it gives 0, and at 210000 Pa it gives -4. floored is |m|
        // but at least 0.01.
        const float64 m = (1.0 - c.exit_pressure / 200000.0) * 4.0 * 20.0;
        const float64 floored = std::max(std::fabs(m), 0.01);
        EXPECT_EQ(f->mass_flow, m);
        EXPECT_EQ(sim.derivative("f", 0), c.rate);
        EXPECT_EQ(f->burning_rate, c.rate);
        // A lean burner's rise is fuel x 42786.069651741294 / floored. For "reverse flow", floored
        // is 4 against 14.8 x 0.2 = 2.96, so that row stays lean.
        const float64 rise = std::isnan(c.rise) ? c.fuel * 42786.069651741294 / floored : c.rise;
        // Booked as the stations' rates show it: the gas enters b at the burner's exit temperature.
        EXPECT_EQ(sim.derivative("a", 0), -m * 100000.0);
        EXPECT_EQ(sim.derivative("b", 0), m * 100000.0);
        // b gains temperature only while gas flows into it faster than 0.01. With b's temperature
        // left unset, the expected rate is (burner exit temperature - 288.15) x 100.
        if (m > 0.01)
        {
            EXPECT_EQ(sim.derivative("b", 2), ((600.0 + rise) * m / m - 288.15) * 100.0);
        }
        else
        {
            EXPECT_EQ(sim.derivative("b", 2), 0.0) << "no inflow into b";
        }
        EXPECT_EQ(f->exit_temperature, 600.0 + rise);
        // The published OutputBurning is the flame state itself after the step.
        EXPECT_EQ(sim.value("f.OutputBurning"), sim.state("f", 0));
    }
}

// The record takes the flow as given and lets the pressure follow.
TEST(TurboMaps, BurnerRecordGivesTheExitPressureAndTemperature)
{
    // Unlike the element, the record takes the mass flow as an argument. It returns whether the
    // flame counts as lit and writes the exit pressure and temperature into the exit station. Lit
    // or unlit and the rate follow the same law as above: "out, igniter on" relights at 10, and
    // "out" decays at -2.
    const struct
    {
        const char* name;
        float64 burning;
        float64 m;
        float64 fuel;
        float64 ignition;
        bool lit;
        float64 rate;
    } cases[] = {
        {"lean", 1.0, 6.0, 0.1, 0.0, true, 0.0},
        {"rich", 1.0, 6.0, 2.0, 0.0, true, 0.0},
        {"reverse and tiny", 1.0, -0.002, 0.1, 0.0, true, 0.0},
        {"out, igniter on", 0.0, 6.0, 0.1, 1.0, true, 10.0},
        {"out", 0.2, 6.0, 0.1, 0.0, false, -2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        component_burner record;
        record.Burning = c.burning;
        record.DesignMassFlow = 12.0;
        // The exit starts at 1 Pa and 1 K, so both values read afterwards were written by Compute.
        component_station exit = At(1.0, 1.0);
        EXPECT_EQ(record.Compute(exit, At(300000.0, 700.0), c.m, c.fuel, c.ignition), c.lit);
        const float64 floored = std::max(std::fabs(c.m), 0.01);
        // The stored mass flow is the floored magnitude, so -0.002 becomes 0.01.
        EXPECT_EQ(record.mass_flow, floored);
        EXPECT_EQ(record.burning_rate, c.rate);
        // The pressure loss is 0.05 x floored / DesignMassFlow of the entry pressure. For 6
        // against 12 that is 0.975 x 300000 = 292500 Pa.
        EXPECT_EQ(exit.total_pressure, (1.0 - 0.05 * floored / 12.0) * 300000.0);
        float64 rise = 0.0;
        // Below 14.8 x fuel the burner runs rich and the rise is fixed. Fuel 0.1 gives 1.48
        // against 6, which is lean, while fuel 2 gives 29.6, which is rich. The tiny reverse flow
        // floors to 0.01 and is rich as well.
        if (c.burning > 0.5)
            rise = floored > 14.8 * c.fuel ? c.fuel * 42786.069651741294 / floored
                                          : floored * 2890.9506521446815 / floored;
        EXPECT_EQ(exit.total_temperature, 700.0 + rise);
    }
}

// The nozzle element against the ambient pressure at its body.
TEST_F(TurboComponents, NozzleExpandsToTheAmbientAndPushesItsBody)
{
    // The nozzle, with an Area of 0.2, reads the ambient pressure at the airframe's position. Its
    // thrust is pushed along the axis taken from the first three entries of the body's rotation
    // matrix.
    const std::string text = Airframe() + Element("turbo_station", "s") +
                             Element("turbo_nozzle", "n", Link("Entry", "s") + Link("Body", "airframe") +
                                                              Setting("Area", "0.2")) +
                             Engine("n");
    simtest::simulation sim(text);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* body = sim.element<rigidbody>("airframe");
    turbo_station* s = sim.element<turbo_station>("s");
    turbo_nozzle* n = sim.element<turbo_nozzle>("n");
    const float64 ambient = sim.world().GetPressureAt(body->position);
    const zvvector3d axis{body->rotation.m[0], body->rotation.m[1], body->rotation.m[2]};
    // The critical pressure ratio for gamma 1.4 is pinned here because the choked checks clamp the
    // expansion to it.
    const float64 critical = zvgas::CriticalPressureRatio(1.4);
    EXPECT_EQ(critical, 0.5282817877171742);

    const struct
    {
        const char* name;
        float64 total_pressure;
        float64 total_temperature;
        float64 body_speed;  // along the body x axis; NaN: the nozzle's exit velocity
        bool choked;
        bool flows;
    } cases[] = {
        {"choked at half the ambient", 2.0 * ambient, 700.0, 0.0, true, true},
        {"choked, flying", 4.0 * ambient, 900.0, 150.0, true, true},
        {"subsonic", 1.25 * ambient, 700.0, 0.0, false, true},
        {"equal pressures", ambient, 700.0, 0.0, false, false},
        {"below the ambient", 0.5 * ambient, 700.0, 0.0, false, false},
        {"ram term cancels the momentum", 2.0 * ambient, 700.0, std::nan(""), true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        component_nozzle record;
        record.Area = 0.2;
        // Compute takes the ratio of ambient to total pressure and returns the exit pressure. At
        // twice the ambient the ratio 0.5 is below 0.528, so the flow chokes at about 1.057 x
        // ambient. At 1.25 x ambient the ratio 0.8 stays subsonic.
        const float64 exit_pressure = record.Compute(ambient / c.total_pressure, c.total_temperature, c.total_pressure, 1.4);
        const float64 v = std::isnan(c.body_speed) ? record.exit_velocity : c.body_speed;
        // force_sum is seeded with 1, 2, 3 so the test can tell whether the nozzle adds to the
        // body's force or overwrites it.
        body->velocity = zvvec3::Scale(axis, v);
        body->force_sum = {1.0, 2.0, 3.0};
        body->moment_sum = {};
        // The station's three states are total pressure, a middle value and total temperature.
        // Loading them and calling UpdateFlow runs the element on the same inputs as the record.
        const float64 state[3] = {c.total_pressure, 288.15, c.total_temperature};
        s->SetContinuousState(0.0, state);
        n->UpdateFlow();

        EXPECT_EQ(n->mass_flow, record.mass_flow);
        EXPECT_EQ(n->exit_velocity, record.exit_velocity);
        EXPECT_EQ(s->net_mass_flow, -record.mass_flow) << "booked out of the entry";
        EXPECT_EQ(s->inflow, 0.0);
        // Below the ambient the expansion ratio exceeds 1, here 2, so the returned exit pressure
        // equals the ambient and no flow results.
        const float64 expansion = std::max(critical, ambient / c.total_pressure);
        EXPECT_EQ(exit_pressure, expansion * c.total_pressure);
        const float64 static_temperature = std::pow(expansion, 0.28571428571428564) * c.total_temperature;
        const float64 mach = n->exit_velocity / std::sqrt(401.8812 * static_temperature);
        const float64 pressure_term = (exit_pressure - ambient) * 0.2;
        if (c.choked)
        {
            EXPECT_NEAR(mach, 1.0, 1e-13);
            EXPECT_GT(pressure_term, 0.0);
        }
        else
        {
            EXPECT_LT(mach, 1.0);
        }
        if (!c.flows)
        {
            EXPECT_EQ(n->exit_velocity, 0.0);
            EXPECT_EQ(n->mass_flow, 0.0);
            EXPECT_EQ(exit_pressure, ambient);
        }
        // Thrust is the exit momentum minus the ram term m x body speed, plus (exit pressure -
        // ambient) x Area. In the NaN row the body flies at the exit velocity, so only the
        // pressure term remains.
        const float64 thrust = n->mass_flow * n->exit_velocity - n->mass_flow * v + pressure_term;
        if (std::isnan(c.body_speed))
        {
            EXPECT_EQ(thrust, pressure_term) << "no momentum thrust at the exit velocity";
        }
        if (!c.flows)
        {
            EXPECT_EQ(thrust, 0.0);
        }
        // The expected force is the seeded sum plus the thrust along the body axis, and no moment
        // is added.
        const zvvector3d expected = zvvec3::Add(zvvector3d{1.0, 2.0, 3.0}, zvvec3::Scale(axis, thrust));
        EXPECT_EQ(body->force_sum.x, expected.x);
        EXPECT_EQ(body->force_sum.y, expected.y);
        EXPECT_EQ(body->force_sum.z, expected.z);
        EXPECT_EQ(body->moment_sum.x, 0.0) << "the force acts on the body's centre";
        EXPECT_EQ(body->moment_sum.y, 0.0);
        EXPECT_EQ(body->moment_sum.z, 0.0);
    }

    // An empty or unset entry station passes nothing and pushes nothing.
    for (const float64 bad : {0.0, -5.0, std::nan("")})
    {
        SCOPED_TRACE(bad);
        for (int which = 0; which < 2; ++which)
        {
            const float64 state[3] = {which == 0 ? bad : 2.0 * ambient, 288.15, which == 1 ? bad : 700.0};
            s->SetContinuousState(0.0, state);
            body->force_sum = {1.0, 2.0, 3.0};
            n->UpdateFlow();
            EXPECT_EQ(n->mass_flow, 0.0);
            EXPECT_EQ(n->exit_velocity, 0.0);
            EXPECT_EQ(s->net_mass_flow, 0.0);
            EXPECT_EQ(body->force_sum.x, 1.0);
            EXPECT_EQ(body->force_sum.y, 2.0);
            EXPECT_EQ(body->force_sum.z, 3.0);
        }
    }
}
}  // namespace turbo_components_test
