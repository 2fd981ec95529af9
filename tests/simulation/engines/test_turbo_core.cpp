// The gas generator of the one-element gas turbines and the turboshaft engines built on it: their
// registration, states, friction, filter and damage, the gas path's pushes into the output shaft and
// the body, the station pressures at placement, and the helicopter sample's engine.
#include "avionics/cockpit/telemetry.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/turbo_core.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "turbo_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace turbo_core_test
{
using namespace turbo_test;
using element_types::kInput;

// Fixture for every TEST_F here: it adds no members of its own, so each simulation these tests
// build runs with whatever standard_atmosphere sets up.
class TurboCore : public standard_atmosphere
{
};

// Used as a discrete-state value below, to show that a NaN damage state reads back as undamaged
// rather than damaged.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// The friction a spool feels at a speed: -50 N m per rad/s, limited to 2 N m.
float64 Friction(float64 speed) { return std::clamp(-50.0 * speed, -2.0, 2.0); }

// The engine's body, held still at the aircraft's place.
std::string StillBody() { return Element("fixed_body", "airframe", Setting("Mass", "1000")); }

// The records of the helicopter's engine with its gas generator at the design speed, burning the
// given fuel; the output shaft's speed comes from the given source.
std::string Turboshaft(const std::string& type, const std::string& shaft_speed, const std::string& extra,
                       const std::string& fuel = "0.03")
{
    // The high-pressure spool starts at its design speed (5000 of 5000 rad/s), so N2 reads 1 from
    // the start. The power turbine spool's design speed is 4500, which later tests divide by. The
    // 300 K InputTemperature is the casing temperature the gas-path tests pass to ExchangeHeat and
    // subtract in the heat output. The extra text goes inside the element, so callers can add
    // outputs, settings or the low-pressure records. The type parameter lets the same records
    // build a turboshaft or a turboshaft_two_spool.
    return Element(type, "e",
                   Link("Body", "airframe") + Input("InputFuelFlow", fuel) + Input("InputIgnition", "1") +
                       Input("InputTemperature", "300") + Input("ShaftRotationSpeed", shaft_speed) +
                       Record("component_spool", "HighPressureSpool",
                              Setting("DesignRotationSpeed", "5000") + Setting("RotationSpeed", "5000") +
                                  Setting("Inertia", "0.05")) +
                       Record("component_compressor", "HighPressureCompressor",
                              Setting("Area", "0.01") + Setting("DesignPressureRatio", "6")) +
                       Record("component_burner", "Burner", Setting("DesignMassFlow", "1.5")) +
                       Record("component_turbine", "HighPressureTurbine", Setting("Area", "0.004")) +
                       Record("component_spool", "PowerTurbineSpool", Setting("DesignRotationSpeed", "4500")) +
                       Record("component_turbine", "PowerTurbine", Setting("Area", "0.008")) +
                       Record("component_nozzle", "Exhaust", Setting("Area", "0.02")) + extra);
}

// The low-pressure spool of the two-spool engine, at its design speed.
std::string LowPressureRecords()
{
    // The design speed of 3000 rad/s, the 0.1 inertia and the turbine area are the values the
    // two-spool checks divide by (n_low = y[0] / 3000, friction / 0.1). These records are appended
    // as extra only for the turboshaft_two_spool type.
    return Record("component_spool", "LowPressureSpool",
                  Setting("DesignRotationSpeed", "3000") + Setting("RotationSpeed", "3000") + Setting("Inertia", "0.1")) +
           Record("component_compressor", "LowPressureCompressor",
                  Setting("Area", "0.012") + Setting("DesignPressureRatio", "1.5")) +
           Record("component_turbine", "LowPressureTurbine", Setting("Area", "0.006"));
}

// The 7 and 1 of turbo_core, and the 9 and 14 of the derived types, match the continuous-slot
// counts GetStateDescriptors returns in SlotsHoldTheirMembersInOrder and the single damage slot of
// DiscreteStateIsTheDamage.
TEST(TurboCoreTypes, EachTypeIsCreatedByNameWithItsPropertiesInOrder)
{
    // The property list pins order as well as names, so inserting, removing or reordering a
    // registered property changes what files and links address. Only the inputs carry kInput.
    element_types::ExpectTypes({
        {"turbo_core", 0, 7, 1,
         {{"Body", 0},
          {"X0", 0},
          {"Y0", 0},
          {"Z0", 0},
          {"R0", 0},
          {"HighPressureSpool", 0},
          {"HighPressureCompressor", 0},
          {"Burner", 0},
          {"Station4", 0},
          {"HighPressureTurbine", 0},
          {"InputFuelFlow", kInput},
          {"InputIgnition", kInput},
          {"OutputFuelFlow", 0},
          {"OutputMassFlow", 0},
          {"OutputBurning", 0},
          {"DesignMassFlow", 0},
          {"HighPressureCompressorMassFlow", 0},
          {"N2", 0},
          {"TotalTemperature2", 0},
          {"TotalPressure2", 0},
          {"TotalTemperature3", 0},
          {"TotalPressure3", 0},
          {"TotalTemperature4", 0},
          {"TotalPressure4", 0},
          {"TotalTemperature5", 0},
          {"TotalPressure5", 0},
          {"OutputAccessoryRotationSpeed", 0},
          {"AddAccessoryTorque", 0},
          {"Damage", 0},
          {"InputTemperature", kInput},
          {"AddHeat", kInput}}},
    });
    // Each derived type names its base's type info and lists only the properties it adds after the
    // base's. turboshaft_two_spool builds on turboshaft, so it carries the core's, the
    // turboshaft's and its own properties.
    ExpectTypes({
        {"turboshaft", turbo_core::StaticTypeInfo(), 9,
         {{"AddTorque", kInput},
          {"AddInertia", kInput},
          {"ShaftRotationSpeed", kInput},
          {"PowerTurbineSpool", 0},
          {"PowerTurbine", 0},
          {"Torque", 0},
          {"GearReduction", 0},
          {"Exhaust", 0},
          {"TotalTemperature45", 0},
          {"TotalPressure45", 0},
          {"TotalTemperature9", 0},
          {"TotalPressure9", 0},
          {"Thrust", 0}},
         1},
        {"turboshaft_two_spool", turboshaft::StaticTypeInfo(), 14,
         {{"LowPressureSpool", 0},
          {"LowPressureCompressor", 0},
          {"LowPressureTurbine", 0},
          {"LowPressureCompressorMassFlow", 0},
          {"LowPressureTurbinePower", 0},
          {"N1", 0},
          {"TotalPressure23", 0},
          {"TotalTemperature41", 0},
          {"TotalPressure41", 0}},
         1},
    });
    // Body, the first property, is registered as a pointer and X0 as a vector3; the vector text
    // form is what the Vector(...) settings in later files feed.
    EXPECT_EQ(PropertyTypeNames(turbo_core::StaticTypeInfo()).at(0), "pointer");
    EXPECT_EQ(PropertyTypeNames(turbo_core::StaticTypeInfo()).at(1), "vector3_float64");
}

// The records appear as compound properties named after their type: nested blocks, no text form,
// no link.
TEST(TurboCoreTypes, RecordsAreCompoundPropertiesOfTheirOwnType)
{
    // Each case pairs the type that registers the property with the record type its value must
    // have.
    const struct
    {
        const zvtypeinfo* owner;
        const char* property;
        const zvtypeinfo* record;
    } cases[] = {
        {turbo_core::StaticTypeInfo(), "HighPressureSpool", component_spool::StaticTypeInfo()},
        {turbo_core::StaticTypeInfo(), "HighPressureCompressor", component_compressor::StaticTypeInfo()},
        {turbo_core::StaticTypeInfo(), "Burner", component_burner::StaticTypeInfo()},
        {turbo_core::StaticTypeInfo(), "Station4", component_station::StaticTypeInfo()},
        {turbo_core::StaticTypeInfo(), "HighPressureTurbine", component_turbine::StaticTypeInfo()},
        {turboshaft::StaticTypeInfo(), "PowerTurbineSpool", component_spool::StaticTypeInfo()},
        {turboshaft::StaticTypeInfo(), "PowerTurbine", component_turbine::StaticTypeInfo()},
        {turboshaft::StaticTypeInfo(), "Exhaust", component_nozzle::StaticTypeInfo()},
        {turboshaft_two_spool::StaticTypeInfo(), "LowPressureSpool", component_spool::StaticTypeInfo()},
        {turboshaft_two_spool::StaticTypeInfo(), "LowPressureCompressor", component_compressor::StaticTypeInfo()},
        {turboshaft_two_spool::StaticTypeInfo(), "LowPressureTurbine", component_turbine::StaticTypeInfo()},
    };
    // One object of the most derived type serves every case, because a turboshaft_two_spool
    // carries the core's and the turboshaft's records as well as its own.
    turboshaft_two_spool engine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        // The lookup goes through the owning type's info, so each property must be found on the
        // type that declares it.
        zv2propertyinfo* property = c.owner->FindProperty(zvstring(c.property));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetValueType(), c.record);
        EXPECT_EQ(zvtest::Narrow(property->GetTypeName()), zvtest::Narrow(zvstring(c.record->name)));
        EXPECT_TRUE(property->IsCompound());
        EXPECT_FALSE(property->IsLink());
        EXPECT_FALSE(property->IsList());
        EXPECT_FALSE(property->IsPointer());
        zvstring text;
        // A compound record has no text conversion: WriteText gives the fixed message instead of
        // the record's values, which is why records are written as nested blocks.
        property->WriteText(text, &engine);
        EXPECT_EQ(zvtest::Narrow(text), "no conversion defined");
    }
}

// Read through a link, a record property gives a copy of the whole record.
TEST(TurboCoreTypes, ARecordReadThroughALinkIsACopy)
{
    // A fresh turboshaft; its HighPressureSpool keeps the spool record's default design speed of
    // 3000, which the copy must carry along.
    turboshaft engine;
    engine.HighPressureSpool.RotationSpeed = 1234.0;
    engine.HighPressureSpool.torque_sum = 5.0;
    zv2propertyinfo* property = turbo_core::StaticTypeInfo()->FindProperty(zvstring("HighPressureSpool"));
    ASSERT_NE(property, nullptr);
    // MakeSource hands back an endpoint together with its value type. The unique_ptr takes the
    // endpoint before the asserts below, so it is freed even when one of them returns early.
    const zvsource_result made = property->MakeSource(&engine);
    std::unique_ptr<zvlink_endpoint> owned(made.source);
    ASSERT_NE(made.source, nullptr);
    ASSERT_EQ(made.type, component_spool::StaticTypeInfo());
    // The static_cast holds only because the assertion above has already checked that the value
    // type is component_spool.
    const auto* source = static_cast<zvvalue_source<component_spool>*>(made.source);
    // The copy carries the accumulator torque_sum as well as the file settings, so the whole
    // record comes through, not just its settings.
    component_spool copy = source->GetValue();
    EXPECT_EQ(copy.RotationSpeed, 1234.0);
    EXPECT_EQ(copy.torque_sum, 5.0);
    EXPECT_EQ(copy.DesignRotationSpeed, 3000.0);
    // Changing the copy leaves the engine's spool alone, so a linked reader cannot write back
    // through its copy.
    copy.RotationSpeed = 1.0;
    EXPECT_EQ(engine.HighPressureSpool.RotationSpeed, 1234.0);
    // The source reads the engine's record afresh on each GetValue: a change made after the source
    // was built shows up on the next read.
    engine.HighPressureSpool.RotationSpeed = 99.0;
    EXPECT_EQ(source->GetValue().RotationSpeed, 99.0);
}

// Nested blocks set the values of the records; what they leave out keeps the record's default.
TEST_F(TurboCore, NestedBlocksSetTheRecordsValues)
{
    // Only some members of each record are set, so the expectations below can tell the file's
    // values from the records' defaults.
    simtest::simulation sim(Element("turboshaft", "e",
                                    Record("component_spool", "HighPressureSpool",
                                           Setting("DesignRotationSpeed", "4000") + Setting("Inertia", "0.3")) +
                                        Record("component_station", "Station4",
                                               Setting("MetalTemperature", "700") +
                                                   Setting("MetalHeatCapacity", "2500")) +
                                        Record("component_spool", "PowerTurbineSpool",
                                               Setting("RotationSpeed", "12")) +
                                        Record("component_turbine", "PowerTurbine",
                                               Setting("Area", "0.25") + Setting("EfficiencyDecay", "0.5")) +
                                        Record("component_nozzle", "Exhaust", Setting("Area", "0.04")) +
                                        Setting("GearReduction", "12")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const turboshaft* e = sim.element<turboshaft>("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->HighPressureSpool.DesignRotationSpeed, 4000.0);
    EXPECT_EQ(e->HighPressureSpool.Inertia, 0.3);
    // RotationSpeed is not given for this spool, so it starts at 0 even though a design speed is
    // set.
    EXPECT_EQ(e->HighPressureSpool.RotationSpeed, 0.0);
    EXPECT_EQ(e->Station4.MetalTemperature, 700.0);
    EXPECT_EQ(e->Station4.MetalHeatCapacity, 2500.0);
    EXPECT_EQ(e->PowerTurbineSpool.RotationSpeed, 12.0);
    // The power turbine spool gets only a speed from the file, so its design speed stays at the
    // spool record's default of 3000.
    EXPECT_EQ(e->PowerTurbineSpool.DesignRotationSpeed, 3000.0);
    EXPECT_EQ(e->PowerTurbine.Area, 0.25);
    EXPECT_EQ(e->PowerTurbine.EfficiencyDecay, 0.5);
    // Setting EfficiencyDecay leaves peak_efficiency at its default of 0.95.
    EXPECT_EQ(e->PowerTurbine.peak_efficiency, 0.95);
    // HighPressureTurbine has no block in the file, so its Area keeps the turbine default of 0.1.
    EXPECT_EQ(e->HighPressureTurbine.Area, 0.1);
    EXPECT_EQ(e->Exhaust.Area, 0.04);
    EXPECT_EQ(e->GearReduction, 12.0);
    // The file values are initial states.
    EXPECT_EQ(sim.state("e", 2), 0.0) << "spool speed";
    EXPECT_EQ(sim.state("e", 7), 700.0) << "station 4 metal";
}

// The state slots in their order, and what a state set clears.
TEST(TurboCoreStates, SlotsHoldTheirMembersInOrder)
{
    {
        // The core's seven slots are, in order: spool speed, station 3 pressure, station 3 metal
        // temperature, filtered mass flow, burning, Station4 metal temperature and station 5
        // pressure.
        turbo_core core;
        // An eighth word, preset to 1, must survive: GetStateDescriptors writes exactly as many
        // words as it returns.
        uint32 words[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(core.GetStateDescriptors(words), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(words[i], 0x20000u) << i;
        EXPECT_EQ(words[7], 1u);
        const float64 in[7] = {10, 2e5, 400, 0.5, 0.75, 900, 1.1e5};
        // These accumulators are made nonzero first, so the checks at the end show that
        // SetContinuousState clears them; each update then starts its sums from zero.
        core.HighPressureSpool.torque_sum = 3.0;
        core.HighPressureSpool.acceleration = 4.0;
        core.station3.pressure_rate = 5.0;
        core.station5.pressure_rate = 6.0;
        core.SetContinuousState(0.0, in);
        float64 out[7] = {};
        core.GetContinuousState(out);
        EXPECT_EQ(std::vector<float64>(out, out + 7), std::vector<float64>(in, in + 7));
        EXPECT_EQ(core.HighPressureSpool.RotationSpeed, 10.0);
        EXPECT_EQ(core.station3.total_pressure, 2e5);
        EXPECT_EQ(core.station3.MetalTemperature, 400.0);
        EXPECT_EQ(core.filtered_mass_flow, 0.5);
        EXPECT_EQ(core.Burner.Burning, 0.75);
        EXPECT_EQ(core.Station4.MetalTemperature, 900.0);
        EXPECT_EQ(core.station5.total_pressure, 1.1e5);
        EXPECT_EQ(core.HighPressureSpool.torque_sum, 0.0);
        EXPECT_EQ(core.HighPressureSpool.acceleration, 0.0);
        EXPECT_EQ(core.station3.pressure_rate, 0.0);
        EXPECT_EQ(core.station5.pressure_rate, 0.0);
    }
    {
        // The turboshaft puts station 45's pressure and metal temperature ahead of the core's
        // seven slots, so the core's slots shift up by two (spool speed moves to slot 2).
        turboshaft engine;
        uint32 words[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(engine.GetStateDescriptors(words), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(words[i], 0x20000u) << i;
        EXPECT_EQ(words[9], 1u);
        const float64 in[9] = {1.5e5, 800, 10, 2e5, 400, 0.5, 0.75, 900, 1.1e5};
        // A nonzero pressure rate for station 45, to show that the derived type's state set clears
        // its own accumulators as well.
        engine.station45.pressure_rate = 7.0;
        engine.SetContinuousState(0.0, in);
        float64 out[9] = {};
        engine.GetContinuousState(out);
        EXPECT_EQ(std::vector<float64>(out, out + 9), std::vector<float64>(in, in + 9));
        EXPECT_EQ(engine.station45.total_pressure, 1.5e5);
        EXPECT_EQ(engine.station45.MetalTemperature, 800.0);
        EXPECT_EQ(engine.station45.pressure_rate, 0.0);
        EXPECT_EQ(engine.HighPressureSpool.RotationSpeed, 10.0);
        EXPECT_EQ(engine.station5.total_pressure, 1.1e5);
    }
    {
        // The two-spool engine puts five slots first: low-pressure spool speed, station 23
        // pressure and metal, station 41 pressure and metal. After them come the turboshaft's
        // nine, so the high-pressure spool sits at slot 7 and station 5's pressure at slot 13.
        turboshaft_two_spool engine;
        uint32 words[15] = {};
        std::fill(words, words + 15, 1u);
        EXPECT_EQ(engine.GetStateDescriptors(words), 14);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(words[i], 0x20000u) << i;
        EXPECT_EQ(words[14], 1u);
        const float64 in[14] = {20, 1.8e5, 350, 3e5, 1000, 1.5e5, 800, 10, 2e5, 400, 0.5, 0.75, 900, 1.1e5};
        engine.LowPressureSpool.torque_sum = 1.0;
        engine.LowPressureSpool.acceleration = 2.0;
        engine.station23.pressure_rate = 3.0;
        engine.station41.pressure_rate = 4.0;
        engine.station45.pressure_rate = 5.0;
        engine.SetContinuousState(0.0, in);
        float64 out[14] = {};
        engine.GetContinuousState(out);
        EXPECT_EQ(std::vector<float64>(out, out + 14), std::vector<float64>(in, in + 14));
        EXPECT_EQ(engine.LowPressureSpool.RotationSpeed, 20.0);
        EXPECT_EQ(engine.station23.total_pressure, 1.8e5);
        EXPECT_EQ(engine.station23.MetalTemperature, 350.0);
        EXPECT_EQ(engine.station41.total_pressure, 3e5);
        EXPECT_EQ(engine.station41.MetalTemperature, 1000.0);
        EXPECT_EQ(engine.station45.total_pressure, 1.5e5);
        EXPECT_EQ(engine.station45.MetalTemperature, 800.0);
        EXPECT_EQ(engine.HighPressureSpool.RotationSpeed, 10.0);
        // The loop takes copies of the accumulators read after the state set; each must be zero.
        for (float64 zeroed : {engine.LowPressureSpool.torque_sum, engine.LowPressureSpool.acceleration,
                               engine.station23.pressure_rate, engine.station41.pressure_rate,
                               engine.station45.pressure_rate})
            EXPECT_EQ(zeroed, 0.0);
    }
}

// The discrete state is the damage; a NaN reads as undamaged.
TEST(TurboCoreStates, DiscreteStateIsTheDamage)
{
    // Every nonzero value marks the engine damaged, including negative and fractional ones; only 0
    // and NaN leave it undamaged.
    const struct
    {
        float64 value;
        bool damaged;
    } cases[] = {{0.0, false}, {1.0, true}, {-2.0, true}, {0.25, true}, {kNaN, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        turboshaft engine;
        // The flag starts opposite to the expected result, so the check proves that
        // SetDiscreteState wrote it.
        engine.damaged = !c.damaged;
        engine.SetDiscreteState(&c.value);
        EXPECT_EQ(engine.damaged, c.damaged);
        // The output is preset to -1 so that a getter that writes nothing fails. Both getters give
        // exactly 1 or 0, whatever value was set.
        float64 z = -1.0;
        engine.GetDiscreteState(&z);
        EXPECT_EQ(z, c.damaged ? 1.0 : 0.0);
        z = -1.0;
        engine.GetNextDiscreteState(&z);
        EXPECT_EQ(z, c.damaged ? 1.0 : 0.0);
    }
    // CollectModelInfo adds one to the model summary's engine count for each core.
    turbo_core core;
    zvmodel_summary summary;
    core.CollectModelInfo(summary);
    EXPECT_EQ(summary.engine_count, 1);
}

// On its own the core only lets its spool run down by friction and its filter follow the least
// flow; nothing moves the station pressures.
TEST_F(TurboCore, AloneTheSpoolSlowsByFrictionOnly)
{
    // Each case gives a start speed and the friction torque at that speed. For example 0.02 rad/s
    // gives -1 N m inside the limit, while 1.0 rad/s would give -50 and is held at -2.
    const struct
    {
        float64 speed;
        float64 torque;
    } cases[] = {{0.02, -1.0}, {1.0, -2.0}, {-0.01, 0.5}, {-3.0, 2.0}, {0.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // Checks the helper against the table first, so a mismatch below points at the engine
        // rather than at the helper.
        EXPECT_NEAR(Friction(c.speed), c.torque, 1e-15);
        // A core with no body link and no fuel: nothing but friction acts on its spool.
        simtest::simulation sim(Element("turbo_core", "core",
                                        Record("component_spool", "HighPressureSpool",
                                               Setting("RotationSpeed", std::to_string(c.speed)) +
                                                   Setting("Inertia", "0.25"))),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        // Slot 0's derivative is friction over inertia. For example, at 1.0 rad/s: -2 / 0.25 = -8
        // rad/s².
        EXPECT_EQ(sim.derivative("core", 0), Friction(c.speed) / 0.25);
        EXPECT_EQ(sim.derivative("core", 1), 0.0) << "station 3 pressure";
        EXPECT_EQ(sim.derivative("core", 6), 0.0) << "station 5 pressure";
    }
}

TEST_F(TurboCore, AloneTheFilterTendsToTheLeastFlowAndThePressuresHold)
{
    // A core with every default and no body; the pressure checks below show the defaults are not
    // overwritten at placement.
    simtest::simulation sim(Element("turbo_core", "core"), drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const float64 station3 = sim.state("core", 1);
    const float64 station5 = sim.state("core", 6);
    EXPECT_EQ(station3, 101325.0);
    EXPECT_EQ(station5, 100000.0);
    // Half a second is 25 time constants of the filter's 50 per second rate, so the filtered flow
    // has all but reached its target.
    sim.run(0.5);
    const float64 filtered = sim.state("core", 3);
    sim.step();
    // The filter state moves towards 0.01 at a rate of 50 per second times the gap. 0.01 is the
    // floor the filter target takes under the compressor's flow, and an unrun compressor has none.
    EXPECT_EQ(sim.derivative("core", 3), (0.01 - filtered) * 50.0);
    EXPECT_NEAR(sim.value("core.OutputMassFlow"), 0.01, 1e-10);
    EXPECT_EQ(sim.state("core", 1), station3);
    EXPECT_EQ(sim.state("core", 6), station5);
    EXPECT_EQ(sim.value("core.TotalPressure4"), 101325.0);
    EXPECT_EQ(sim.state("core", 4), 1.0) << "the flame state holds without a burner step";

    // The filter's floor.
    sim.set_state("core", 3, 0.0);
    // OutputMassFlow reads the filtered state held at no less than 0.001, so zero and negative
    // states both read 0.001. This floor is lower than the filter's 0.01 target.
    EXPECT_EQ(sim.value("core.OutputMassFlow"), 0.001);
    sim.set_state("core", 3, -4.0);
    EXPECT_EQ(sim.value("core.OutputMassFlow"), 0.001);
    sim.set_state("core", 3, 0.5);
    EXPECT_EQ(sim.value("core.OutputMassFlow"), 0.5);
}

// The accessory drive turns at a fifth of the spool and passes a fifth of its torque.
TEST_F(TurboCore, AccessoryDriveAndOutputs)
{
    // Each case gives the torque pushed into the accessory drive and the fifth of it that reaches
    // the spool: 10 gives 2.
    const struct
    {
        const char* pushed;
        float64 spool_torque;
    } cases[] = {{"10", 2.0}, {"25", 5.0}, {"-5", -1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pushed);
        // The starter element pushes its value into AddAccessoryTorque, the way a starter motor
        // would drive the accessory gearbox.
        simtest::simulation sim(
            Push("starter", c.pushed, "core.AddAccessoryTorque") +
                Element("turbo_core", "core",
                        Record("component_spool", "HighPressureSpool",
                               Setting("DesignRotationSpeed", "4000") + Setting("RotationSpeed", "1000") +
                                   Setting("Inertia", "0.5")) +
                            Input("InputFuelFlow", "0.02")),
            drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // At 1000 rad/s the accessory drive turns at 200 rad/s, and N2 is 1000 / 4000 = 0.25.
        EXPECT_EQ(sim.value("core.OutputAccessoryRotationSpeed"), 1000.0 / 5.0);
        EXPECT_EQ(sim.value("core.N2"), 1000.0 / 4000.0);
        EXPECT_EQ(sim.value("core.OutputFuelFlow"), 0.02);
        // Burning reads 1 from the start, so a fresh core counts as lit.
        EXPECT_EQ(sim.value("core.OutputBurning"), 1.0);
        sim.step();
        // At 1000 rad/s friction is held at -2 N m. With 10 pushed, the spool gets (-2 + 2) / 0.5
        // = 0; with 25, (-2 + 5) / 0.5 = 6.
        EXPECT_EQ(sim.derivative("core", 0), (-2.0 + c.spool_torque) / 0.5);
        const float64 speed = sim.state("core", 0);
        EXPECT_EQ(sim.value("core.OutputAccessoryRotationSpeed"), speed / 5.0);
        EXPECT_EQ(sim.value("core.N2"), speed / 4000.0);
    }
    // A direct call adds a fifth of the accessory torque to the spool's torque_sum: 10 gives 2.
    turbo_core core;
    core.AddAccessoryTorque(10.0);
    EXPECT_EQ(core.HighPressureSpool.torque_sum, 2.0);
}

// Damage marks the engine whatever the value, and tells the telemetry when there is one.
TEST_F(TurboCore, DamageIsPermanentAndReported)
{
    // The damage must be recorded whether or not the model has a telemetry element.
    for (const bool with_telemetry : {true, false})
    {
        SCOPED_TRACE(with_telemetry);
        // MainBody adds the telemetry element; without it the model's telemetry_element pointer
        // stays null and must not be written.
        simtest::simulation sim((with_telemetry ? MainBody("0") : std::string()) + Element("turbo_core", "core"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.discrete("core", 0), 0.0);
        // An argument of 0 still damages the engine: the value passed is ignored.
        sim.call("core.Damage", 0.0);
        EXPECT_EQ(sim.discrete("core", 0), 1.0);
        if (with_telemetry)
        {
            EXPECT_TRUE(sim.model().telemetry_element->damaged);
        }
        else
        {
            EXPECT_EQ(sim.model().telemetry_element, nullptr);
        }
        // Steps do not clear the flag; the damaged state is kept from step to step.
        sim.step(3);
        EXPECT_EQ(sim.discrete("core", 0), 1.0);
        // A new initialisation repairs it.
        sim.find("core")->Initialise();
        EXPECT_EQ(sim.discrete("core", 0), 0.0);
    }
}

// The engine axes go into body axes with the body's initial orientation.
TEST_F(TurboCore, InitialiseTurnsTheAxesIntoTheBody)
{
    // The body's B0 turns model axes into body axes: model y becomes body x and model x becomes
    // body -y. The core sits 2 m from the body along model y.
    simtest::simulation sim(
        Element("rigidbody", "b",
                Setting("Mass", "10") + "        <[matrix3_float64][B0][0 1 0 -1 0 0 0 0 1]>\n" +
                    Vector("R0", "1 2 3")) +
        Element("turbo_core", "core",
                Link("Body", "b") + Vector("X0", "0 1 0") + Vector("Y0", "-1 0 0") + Vector("R0", "1 4 3")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const turbo_core* core = sim.element<turbo_core>("core");
    const rigidbody* body = sim.element<rigidbody>("b");
    ASSERT_NE(body, nullptr);
    const zvmatrix3d& b0 = body->B0;
    // Rows of B0 are the body axes in model axes: a model vector's body components are its
    // projections on them.
    const auto in_body = [&](const zvvector3d& v) {
        // The matrix is stored row by row, so m[0..2] is the first row, the body's x axis in model
        // axes.
        return zvvector3d{v.x * b0.m[0] + v.y * b0.m[1] + v.z * b0.m[2], v.x * b0.m[3] + v.y * b0.m[4] + v.z * b0.m[5],
                          v.x * b0.m[6] + v.y * b0.m[7] + v.z * b0.m[8]};
    };
    // With B0's first row (0, 1, 0), the engine's X0 (0, 1, 0) lands on the body's x axis, at x =
    // 1.
    const zvvector3d x = in_body({0, 1, 0});
    EXPECT_EQ(core->axis_x.x, x.x);
    EXPECT_EQ(core->axis_x.y, x.y);
    EXPECT_EQ(core->axis_x.z, x.z);
    EXPECT_NEAR(x.x, 1.0, 1e-12) << "the body's x axis points along the model's y axis";
    const zvvector3d y = in_body({-1, 0, 0});
    EXPECT_EQ(core->axis_y.y, y.y);
    EXPECT_NEAR(core->axis_y.y, 1.0, 1e-12);
    // The engine's z axis comes out exactly along the body's z axis. Neither transform has moved
    // it, since both X0 and Y0 lie in the model's x-y plane.
    EXPECT_EQ(core->axis_z.z, 1.0);
    // The position is the offset from the body's R0, (1, 4, 3) - (1, 2, 3) = (0, 2, 0), turned
    // into body axes: (2, 0, 0).
    const zvvector3d p = in_body({0, 2, 0});
    EXPECT_EQ(core->body_position.x, p.x);
    EXPECT_EQ(core->body_position.y, p.y);
    // A plain rigidbody with no further setup leaves both station pressures at 101325.
    EXPECT_EQ(sim.value("core.TotalPressure3"), 101325.0);
    EXPECT_EQ(sim.value("core.TotalPressure4"), 101325.0);
}

// The heat exchange of a station record between its gas, its metal and the casing.
TEST(TurboCoreStations, ExchangeHeatMovesTheGasTowardsTheMetal)
{
    // Each case gives mass flow, gas temperature, metal temperature, casing temperature and metal
    // heat capacity. The third has a tiny flow with gas colder than the metal, so heat flows the
    // other way. The fourth has gas and metal equal, so only the casing term acts.
    const struct
    {
        float64 m, gas, metal, casing, capacity;
    } cases[] = {
        {1.0, 800.0, 300.0, 300.0, 10000.0},
        {2.5, 1200.0, 900.0, 350.0, 5000.0},
        {0.001, 300.0, 500.0, 288.15, 10000.0},
        {0.01, 600.0, 600.0, 400.0, 10000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m);
        component_station s;
        s.total_temperature = c.gas;
        s.MetalTemperature = c.metal;
        s.MetalHeatCapacity = c.capacity;
        // A leftover rate of 123 must be overwritten, not added to, so each update sets the rate
        // afresh.
        s.metal_temperature_rate = 123.0;
        // ExchangeHeat returns the gas-to-metal temperature gap taken before the gas temperature
        // is changed.
        EXPECT_EQ(s.ExchangeHeat(c.m, c.casing), c.gas - c.metal);
        // The heat flow into the metal is m · 1005 / (0.2 m + 1) times the gap. The factor 1/(0.2
        // m + 1) keeps it finite as the flow grows.
        const float64 q = c.m * 1005.0 / (0.2 * c.m + 1.0) * (c.gas - c.metal);
        // The metal's rate adds a casing term of 40 W per K. In the fourth case q = 0, so the rate
        // is 40 · (400 - 600) / 10000 = -0.8 K/s.
        EXPECT_EQ(s.metal_temperature_rate, (40.0 * (c.casing - c.metal) + q) / c.capacity) << "assigned, not added";
        // The first check fixes the exact floating-point form of the gas cooling. The next one
        // checks that it equals gap / (0.2 m + 1) taken off the gas temperature.
        EXPECT_EQ(s.total_temperature, c.gas - q * 0.0009950248756218905 / c.m);
        EXPECT_NEAR(s.total_temperature, c.gas - (c.gas - c.metal) / (0.2 * c.m + 1.0), 1e-12 * c.gas);
        // The metal temperature itself is left alone: only its rate changes, and the integrator
        // moves it.
        EXPECT_EQ(s.MetalTemperature, c.metal);
        // The pressure stays at the station's default of 100000; heat exchange never changes it.
        EXPECT_EQ(s.total_pressure, 100000.0);
    }
    // The worked case: 1005 / 1.2 x 500 W into the metal, the gas 500 / 1.2 K cooler.
    component_station s;
    s.total_temperature = 800.0;
    s.MetalTemperature = 300.0;
    s.ExchangeHeat(1.0, 300.0);
    EXPECT_EQ(s.metal_temperature_rate, 1005.0 / 1.2 * 500.0 / 10000.0);
    EXPECT_NEAR(s.total_temperature, 800.0 - 500.0 / 1.2, 1e-12 * 800.0);
}

// The drag of the output shaft: -40 N m per rad/s up to 1000 N m for one spool, -200 up to 2500
// for two; the power turbine's power arrives over the size of its speed, over 1 rad/s while the
// shaft stands or barely creeps.
TEST_F(TurboCore, OutputShaftDragAndTurbineTorque)
{
    // Drag is -40 · speed held to ±1000 N m for one spool, and -200 · speed held to ±2500 for two.
    // For example, at 10 rad/s one spool gives -400. At -0.05 rad/s one spool gives 2 N m, and the
    // turbine speed 15 · 0.05 = 0.75 is raised to 1.
    const struct
    {
        const char* type;
        float64 shaft_speed;
        float64 drag;
        float64 turbine_speed;  // what the power divides by: the size of the power turbine's, 15 x the shaft's
    } cases[] = {
        {"turboshaft", 0.0, 0.0, 1.0},
        {"turboshaft", 10.0, -400.0, 150.0},
        {"turboshaft", 25.0, -1000.0, 375.0},
        {"turboshaft", 60.0, -1000.0, 900.0},
        {"turboshaft", -0.05, 2.0, 1.0},
        {"turboshaft", -30.0, 1000.0, 450.0},
        {"turboshaft_two_spool", 0.0, 0.0, 1.0},
        {"turboshaft_two_spool", 5.0, -1000.0, 75.0},
        {"turboshaft_two_spool", 12.5, -2500.0, 187.5},
        {"turboshaft_two_spool", 40.0, -2500.0, 600.0},
        {"turboshaft_two_spool", -20.0, 2500.0, 300.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.shaft_speed));
        // The two recorders capture what the engine pushes into the shaft's torque and inertia
        // inputs.
        simtest::simulation sim(StillBody() + Recorder("torque") + Recorder("inertia") +
                                    Turboshaft(c.type, std::to_string(c.shaft_speed),
                                               Output("AddTorque", "torque.Set") +
                                                   Output("AddInertia", "inertia.Set")),
                                drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        const turboshaft* e = sim.element<turboshaft>("e");
        // With no GearReduction in the file, the power turbine spool turns at 15 times the shaft
        // speed.
        EXPECT_EQ(e->PowerTurbineSpool.RotationSpeed, c.shaft_speed * 15.0);
        // The shaft-side torque is power · gear reduction / max(|power turbine speed|, 1). At
        // shaft 10 rad/s that is power · 15 / 150.
        const float64 turbine = e->PowerTurbine.power * 15.0 / c.turbine_speed;
        EXPECT_EQ(sim.value("torque.Value"), turbine + c.drag);
        EXPECT_EQ(e->shaft_torque, turbine + c.drag);
        EXPECT_EQ(sim.value("e.Torque"), std::max(turbine + c.drag, 0.0));
        // The pushed inertia is 60 here, with no GearReduction setting; with GearReduction 20 it
        // is 80 (see DamagedEnginesPushTheirInertia).
        EXPECT_EQ(sim.value("inertia.Value"), 60.0);
        if (c.shaft_speed == 0.0)
        {
            // At a standing shaft the drag is zero and the divisor is 1, so the whole power times
            // 15 is pushed.
            EXPECT_EQ(sim.value("torque.Value"), e->PowerTurbine.power * 15.0) << "in full";
        }
    }
}

// The power turbine's torque alone, at a power turbine speed.
class turbine_torque_probe : public turboshaft
{
public:
    // Sets only the power, the power turbine speed and a gear reduction of 1, so the returned
    // shaft_torque reflects only the power and the speed. The expected values below are exactly P
    // / max(|speed|, 1), so these PushToShaft arguments add no drag.
    float64 TorqueAt(float64 power, float64 speed)
    {
        PowerTurbine.power = power;
        PowerTurbineSpool.RotationSpeed = speed;
        GearReduction = 1.0;
        PushToShaft(0.0, 0.0);
        return shaft_torque;
    }
};

// A positive power gives a positive torque at every speed, forwards, standing or backwards, of the
// size P / max(|speed|, 1): continuous through 0 and through 1 rad/s either way. A backward-turning
// shaft is pushed forwards.
TEST(TurboshaftTorque, KeepsThePowersSignAtEverySpeed)
{
    // Worked values for P = 3000: at -1.01 rad/s, 3000 / 1.01 = 2970.297...; from -1 through 1 the
    // divisor is held at 1, giving 3000; at ±50, 60.
    const struct
    {
        float64 speed, torque;
    } cases[] = {
        {-50.0, 60.0},    {-5.0, 600.0},   {-1.01, 2970.2970297029701},
        {-1.0, 3000.0},   {-0.99, 3000.0}, {-0.5, 3000.0},
        {0.0, 3000.0},    {0.5, 3000.0},   {1.0, 3000.0},
        {5.0, 600.0},     {50.0, 60.0},
    };
    // One probe serves every case; each TorqueAt call sets all the inputs it reads, so no case
    // leaks into the next.
    turbine_torque_probe engine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        const float64 torque = engine.TorqueAt(3000.0, c.speed);
        EXPECT_GT(torque, 0.0);
        EXPECT_EQ(torque, c.torque);
    }
}

// Torque never reads below 0, while the torque pushed into the shaft can.
TEST_F(TurboCore, TorqueNeverReadsNegative)
{
    // At a shaft speed of 200 rad/s the one-spool drag is held at -1000 N m, and with zero fuel
    // the turbine power cannot make up for it.
    simtest::simulation sim(StillBody() + Recorder("torque") +
                                Turboshaft("turboshaft", "200", Output("AddTorque", "torque.Set"), "0"),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    // The pushed torque goes below zero while the Torque output is held at 0.
    EXPECT_LT(sim.value("torque.Value"), 0.0);
    EXPECT_EQ(sim.value("e.Torque"), 0.0);
}

// The inertia goes to the shaft every step, damaged or not; damaged, the two-spool engine holds the
// shaft back by its low-pressure speed and the single-spool engine pushes no torque.
TEST_F(TurboCore, DamagedEnginesPushTheirInertia)
{
    const struct
    {
        const char* type;
        bool two_spool;
    } cases[] = {{"turboshaft", false}, {"turboshaft_two_spool", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // GearReduction 20 raises the pushed inertia from the 60 of the default gear to 80.
        simtest::simulation sim(
            StillBody() + Recorder("torque") + Recorder("inertia") +
                Turboshaft(c.type, "50",
                           Output("AddTorque", "torque.Set") + Output("AddInertia", "inertia.Set") +
                               Setting("GearReduction", "20") + (c.two_spool ? LowPressureRecords() : "")),
            drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.step();
        EXPECT_EQ(sim.value("inertia.Value"), 80.0);
        // Before the damage the engine pushes its own torque into the recorder, not the 7 that the
        // loop below uses as a marker.
        EXPECT_NE(sim.value("torque.Value"), 7.0);
        sim.call("e.Damage", 1.0);
        const turboshaft* e = sim.element<turboshaft>("e");
        // The thrust before the damage is kept so the end can show the damaged engine never
        // updates it.
        const float64 thrust = e->Thrust;
        // The high-pressure spool's speed slot: 2 in the turboshaft and 7 in the two-spool engine.
        // Stations 3, 5 and 45 follow from it at +1, +6 and -2.
        const int core = c.two_spool ? 7 : 2;
        for (int i = 0; i < 3; ++i)
        {
            const float64 low_speed = sim.state("e", 0);
            const float64 high_speed = sim.state("e", core);
            // Both recorders are reset to 7 before each step: a value other than 7 afterwards
            // means the engine pushed it during that step.
            sim.set("inertia.Value", 7.0);
            sim.set("torque.Value", 7.0);
            sim.step();
            EXPECT_EQ(sim.value("inertia.Value"), 80.0);
            // Damaged, the two-spool engine pushes minus its low-pressure spool's speed (slot 0)
            // as torque; the single-spool engine pushes none, so the marker stays.
            EXPECT_EQ(sim.value("torque.Value"), c.two_spool ? -low_speed : 7.0);
            // The spools slow by friction only, and the station pressures stand.
            EXPECT_EQ(sim.derivative("e", core), Friction(high_speed) / 0.05);
            if (c.two_spool)
            {
                EXPECT_EQ(sim.derivative("e", 0), Friction(low_speed) / 0.1);
            }
            EXPECT_EQ(sim.derivative("e", core + 1), 0.0) << "station 3";
            EXPECT_EQ(sim.derivative("e", core + 6), 0.0) << "station 5";
            EXPECT_EQ(sim.derivative("e", core - 2), 0.0) << "station 45";
        }
        EXPECT_EQ(e->Thrust, thrust);
    }
}

// Stations 2, 5 and 9 have no metal to exchange heat with; 3, 4 and 45 have.
TEST_F(TurboCore, OnlyTheHotStationsExchangeHeat)
{
    for (const char* type : {"turboshaft", "turboshaft_two_spool"})
    {
        SCOPED_TRACE(type);
        const bool two_spool = std::string(type) == "turboshaft_two_spool";
        // A running engine with its shaft at 300 rad/s; 0.2 s is long enough for the hot stations'
        // metal temperatures to move off their start.
        simtest::simulation sim(StillBody() + Turboshaft(type, "300", two_spool ? LowPressureRecords() : ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.run(0.2);
        const turboshaft* e = sim.element<turboshaft>("e");
        for (const component_station* s : {&e->station2, &e->station5, &e->station9})
        {
            // 288.15 K is the metal default. Stations 2, 5 and 9 keep it, and their rate is never
            // set.
            EXPECT_EQ(s->MetalTemperature, 288.15);
            EXPECT_EQ(s->metal_temperature_rate, 0.0);
        }
        EXPECT_NE(e->station3.MetalTemperature, 288.15);
        EXPECT_NE(e->Station4.MetalTemperature, 288.15);
        EXPECT_NE(e->station45.MetalTemperature, 288.15);
    }
}

// One update of the single-spool gas path, step by step, from copies of the engine's records.
TEST_F(TurboCore, TurboshaftRunsTheGasPathInOrder)
{
    simtest::simulation sim(StillBody() + Recorder("heat") + Recorder("torque") +
                                Turboshaft("turboshaft", "250",
                                           Output("AddHeat", "heat.Set") + Output("AddTorque", "torque.Set")),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.5);
    turboshaft* e = sim.element<turboshaft>("e");
    // The records as the next update finds them, after the state set.
    std::vector<float64> y(9);
    e->GetContinuousState(y.data());
    e->SetContinuousState(sim.time(), y.data());
    // The copies are taken before Update, so the replay below can feed each stage the same inputs
    // in the engine's own order.
    component_station s3 = e->station3, s4 = e->Station4, s45 = e->station45, s5 = e->station5;
    component_compressor compressor = e->HighPressureCompressor;
    component_burner burner = e->Burner;
    component_turbine turbine = e->HighPressureTurbine, power_turbine = e->PowerTurbine;
    e->Update(sim.time());

    const rigidbody* body = sim.element<rigidbody>("airframe");
    // Ambient pressure and temperature are read at the body's position, where the engine takes its
    // air.
    const float64 p_a = sim.world().GetPressureAt(body->position);
    const float64 t_a = sim.world().GetTemperatureAt(body->position);
    component_station s2;
    s2.total_temperature = t_a;
    // Station 2 takes the ambient temperature and the ambient pressure raised by the isentropic
    // ratio, with the same arguments the engine uses.
    s2.total_pressure = p_a * zvgas::IsentropicPressureRatio(1.0, 1.4);
    // Relative speed is spool speed over its design speed of 5000; the compressor and the turbine
    // both use it.
    const float64 n = y[2] / 5000.0;
    compressor.Compute(s3, s2, n, 1.4);
    // The compressor's power is taken off the spool as torque, divided by the spool speed held at
    // no less than 500 rad/s so that a slow spool gets no huge torque.
    float64 torque = -compressor.power / std::max(500.0, y[2]);
    // Station 3 exchanges heat at the filtered flow held at no less than 0.001, not at the
    // compressor's own flow, against the 300 K casing.
    s3.ExchangeHeat(std::max(y[5], 0.001), 300.0);
    // The burner takes the compressor's flow, the 0.03 fuel input and the ignition of 1. The hot
    // stations after it exchange heat at the burner's flow.
    burner.Compute(s4, s3, compressor.mass_flow, 0.03, 1.0);
    s4.ExchangeHeat(burner.mass_flow, 300.0);
    turbine.Compute(s45, s4, n, 1.4);
    torque += turbine.power / std::max(500.0, y[2]);
    s45.ExchangeHeat(burner.mass_flow, 300.0);
    // The power turbine's relative speed comes from the shaft: 250 · 15 / 4500, about 0.833.
    power_turbine.Compute(s5, s45, 250.0 * 15.0 / 4500.0, 1.4);
    component_nozzle nozzle = e->Exhaust;
    // The nozzle expands from station 5 to ambient, with pressure ratio p_a / p5.
    nozzle.Compute(p_a / s5.total_pressure, s5.total_temperature, s5.total_pressure, 1.4);

    EXPECT_EQ(e->station2.total_temperature, s2.total_temperature);
    EXPECT_EQ(e->station2.total_pressure, s2.total_pressure);
    EXPECT_EQ(e->HighPressureCompressor.mass_flow, compressor.mass_flow);
    EXPECT_EQ(e->HighPressureSpool.torque_sum, torque);
    EXPECT_EQ(e->station3.total_temperature, s3.total_temperature);
    EXPECT_EQ(e->station3.metal_temperature_rate, s3.metal_temperature_rate);
    EXPECT_EQ(e->Station4.total_pressure, s4.total_pressure);
    EXPECT_EQ(e->Station4.total_temperature, s4.total_temperature);
    EXPECT_EQ(e->Station4.metal_temperature_rate, s4.metal_temperature_rate);
    EXPECT_EQ(e->Burner.burning_rate, burner.burning_rate);
    EXPECT_EQ(e->station45.total_temperature, s45.total_temperature);
    EXPECT_EQ(e->station45.metal_temperature_rate, s45.metal_temperature_rate);
    EXPECT_EQ(e->station5.total_temperature, s5.total_temperature);
    EXPECT_EQ(e->PowerTurbine.power, power_turbine.power);
    EXPECT_EQ(e->Exhaust.mass_flow, nozzle.mass_flow);
    // The heat output is the mean of station 45's metal and the ambient temperature, less the 300
    // K casing temperature.
    EXPECT_EQ(sim.value("heat.Value"), (e->station45.MetalTemperature + t_a) * 0.5 - 300.0);
    // Each pressure rate is the station's inflow minus its outflow times its gain: 400000 at
    // station 3, 100000 at station 45 and 50000 at station 5.
    EXPECT_EQ(e->station3.pressure_rate, (compressor.mass_flow - turbine.mass_flow) * 400000.0);
    EXPECT_EQ(e->station45.pressure_rate, (turbine.mass_flow - power_turbine.mass_flow) * 100000.0);
    EXPECT_EQ(e->station5.pressure_rate, (power_turbine.mass_flow - nozzle.mass_flow) * 50000.0);
    EXPECT_EQ(sim.value("e.TotalTemperature2"), t_a);
    EXPECT_EQ(sim.value("e.TotalTemperature3"), s3.total_temperature);
    EXPECT_EQ(sim.value("e.TotalPressure4"), s4.total_pressure);
    EXPECT_EQ(sim.value("e.TotalTemperature45"), s45.total_temperature);
    // Station 9 reports station 5's pressure and temperature: the nozzle sees station 5's gas as
    // it is.
    EXPECT_EQ(sim.value("e.TotalPressure9"), s5.total_pressure);
    EXPECT_EQ(sim.value("e.TotalTemperature9"), s5.total_temperature);
    EXPECT_EQ(sim.value("e.HighPressureCompressorMassFlow"), compressor.mass_flow);
    EXPECT_GT(power_turbine.power, 0.0);
    EXPECT_GT(e->Thrust, 0.0);

    // The derivatives report what the update left.
    std::vector<float64> d(9);
    // GetDerivatives only reports the rates Update left, in slot order, plus the spool's friction
    // and the filter's lag.
    e->GetDerivatives(sim.time(), y.data(), d.data());
    EXPECT_EQ(d[0], e->station45.pressure_rate);
    EXPECT_EQ(d[1], e->station45.metal_temperature_rate);
    EXPECT_EQ(d[2], (Friction(y[2]) + torque) / 0.05);
    EXPECT_EQ(d[3], e->station3.pressure_rate);
    EXPECT_EQ(d[4], e->station3.metal_temperature_rate);
    // The filter's target is the compressor's flow in size, held at no less than 0.01.
    EXPECT_EQ(d[5], (std::max(std::fabs(compressor.mass_flow), 0.01) - y[5]) * 50.0);
    EXPECT_EQ(d[6], burner.burning_rate);
    EXPECT_EQ(d[7], e->Station4.metal_temperature_rate);
    EXPECT_EQ(d[8], e->station5.pressure_rate);
}

// The residual thrust acts along the engine axis and falls as the body flies faster along it.
TEST_F(TurboCore, ResidualThrustFallsWithSpeedAlongTheEngineAxis)
{
    // The engine axis is tilted 0.6 along the body's x and 0.8 along its z, so only 0.6 of the
    // body's forward speed runs along it.
    simtest::simulation sim(StillBody() + Turboshaft("turboshaft", "250", Vector("X0", "0.6 0 0.8")),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.5);
    turboshaft* e = sim.element<turboshaft>("e");
    rigidbody* body = sim.element<rigidbody>("airframe");
    const float64 p_a = sim.world().GetPressureAt(body->position);
    std::vector<float64> y(9);
    // The state is kept so that each speed below starts from the same engine state, and only the
    // velocity differs between rounds.
    e->GetContinuousState(y.data());
    const zvvector3d forward = body_frame::RowTimes({1, 0, 0}, body->rotation);
    float64 previous = std::numeric_limits<float64>::infinity();
    for (const float64 speed : {-40.0, 0.0, 40.0, 80.0, 120.0})
    {
        SCOPED_TRACE(speed);
        body->velocity = zvvec3::Scale(forward, speed);
        // The force sum is cleared so the body afterwards holds only this update's thrust.
        body->force_sum = {};
        e->SetContinuousState(sim.time(), y.data());
        e->Update(sim.time());
        const zvvector3d axis = body_frame::RowTimes(e->axis_x, body->rotation);
        const float64 v = zvvec3::Dot(body->velocity, axis);
        // The speed along the engine axis is 0.6 of the forward speed: 24 m/s at 40.
        EXPECT_NEAR(v, 0.6 * speed, 1e-12 * (1 + std::fabs(speed)));
        component_nozzle nozzle = e->Exhaust;
        const float64 p9 = e->station9.total_pressure;
        const float64 p_e = nozzle.Compute(p_a / p9, e->station9.total_temperature, p9, 1.4);
        EXPECT_EQ(nozzle.mass_flow, e->Exhaust.mass_flow);
        EXPECT_GT(nozzle.mass_flow, 0.0);
        // Thrust is the exit momentum flux, less the ram drag of the same mass flow at the axial
        // speed, plus the pressure excess over the exit area. Each 40 m/s step adds mass_flow · 24
        // to the ram drag.
        EXPECT_EQ(e->Thrust,
                  nozzle.mass_flow * nozzle.exit_velocity - nozzle.mass_flow * v + (p_e - p_a) * nozzle.Area);
        EXPECT_EQ(sim.value("e.Thrust"), e->Thrust);
        // The thrust is pushed into the body along the engine axis, in the same axes as the
        // velocity.
        EXPECT_EQ(body->force_sum.x, e->Thrust * axis.x);
        EXPECT_EQ(body->force_sum.y, e->Thrust * axis.y);
        EXPECT_EQ(body->force_sum.z, e->Thrust * axis.z);
        EXPECT_LT(e->Thrust, previous);
        previous = e->Thrust;
    }
}

// At placement the stations take pressures that fit the ambient air and the spool speeds.
TEST_F(TurboCore, RefreshSetsTheStationPressures)
{
    {
        // A shaft at rest with the high-pressure spool at design speed. At placement stations 3
        // and 4 take 5 times ambient and station 5 takes ambient.
        simtest::simulation sim(StillBody() + Turboshaft("turboshaft", "0", ""));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 p_a = sim.world().GetPressureAt(sim.element<rigidbody>("airframe")->position);
        EXPECT_EQ(sim.value("e.TotalPressure3"), 5.0 * p_a);
        EXPECT_EQ(sim.value("e.TotalPressure4"), 5.0 * p_a);
        EXPECT_EQ(sim.value("e.TotalPressure5"), p_a);
        EXPECT_EQ(sim.state("e", 3), 5.0 * p_a);
        EXPECT_EQ(sim.state("e", 8), p_a);
        // The single-spool engine leaves station 45 at the default 100000 when it sets the station
        // pressures at placement.
        EXPECT_EQ(sim.value("e.TotalPressure45"), 100000.0) << "not refreshed";
    }
    {
        // The low-pressure spool runs at half its design speed. Stations 23 and 41 take twice
        // ambient, and the high-pressure stations take 5 times that.
        simtest::simulation sim(
            StillBody() +
            Turboshaft("turboshaft_two_spool", "0",
                       Record("component_spool", "LowPressureSpool",
                              Setting("DesignRotationSpeed", "2000") + Setting("RotationSpeed", "1000"))));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const float64 p_a = sim.world().GetPressureAt(sim.element<rigidbody>("airframe")->position);
        EXPECT_EQ(sim.value("e.TotalPressure23"), 2.0 * p_a);
        EXPECT_EQ(sim.value("e.TotalPressure41"), 2.0 * p_a);
        EXPECT_EQ(sim.value("e.TotalPressure3"), 5.0 * (2.0 * p_a));
        EXPECT_EQ(sim.value("e.TotalPressure4"), 5.0 * (2.0 * p_a));
        EXPECT_EQ(sim.value("e.TotalPressure45"), p_a);
        EXPECT_EQ(sim.value("e.TotalPressure5"), p_a);
        // Slots 1, 3 and 5 are the station 23, 41 and 45 pressures, so the values set at placement
        // are the states the integration starts from.
        EXPECT_EQ(sim.state("e", 1), 2.0 * p_a);
        EXPECT_EQ(sim.state("e", 3), 2.0 * p_a);
        EXPECT_EQ(sim.state("e", 5), p_a);
    }
}

// Without a body there is no air: no gas path, no torque, no thrust, and the stations keep the
// pressures of the initialisation; the shaft still carries the engine's inertia.
TEST_F(TurboCore, WithoutABodyNothingRuns)
{
    // Neither engine gets a Body link, so there is no air for a gas path.
    for (const char* type : {"turboshaft", "turboshaft_two_spool"})
    {
        SCOPED_TRACE(type);
        const std::string text = Recorder("torque") + Recorder("inertia") + Recorder("heat") +
                                 Element(type, "e",
                                         Input("InputFuelFlow", "0.03") + Input("ShaftRotationSpeed", "100") +
                                             Output("AddTorque", "torque.Set") +
                                             Output("AddInertia", "inertia.Set") + Output("AddHeat", "heat.Set"));
        simtest::simulation sim(text, drivetrain_test::FirstStage());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The initial pressures are those of the initialisation. Station 5 differs: 100000 for the
        // single-spool engine, 101325 for the two-spool one.
        EXPECT_EQ(sim.value("e.TotalPressure3"), 101325.0);
        EXPECT_EQ(sim.value("e.TotalPressure5"), std::string(type) == "turboshaft" ? 100000.0 : 101325.0);
        sim.step(2);
        // Torque and heat still read 7, so nothing was pushed into them, while the inertia push of
        // 60 arrives.
        EXPECT_EQ(sim.value("torque.Value"), 7.0);
        EXPECT_EQ(sim.value("heat.Value"), 7.0);
        EXPECT_EQ(sim.value("inertia.Value"), 60.0);
        EXPECT_EQ(sim.value("e.Thrust"), 0.0);
        EXPECT_EQ(sim.value("e.HighPressureCompressorMassFlow"), 0.0);
    }
}

// The two-spool gas path: the low-pressure spool drives the first compressor from its turbine.
TEST_F(TurboCore, TwoSpoolEngineRunsBothSpools)
{
    // The two-spool engine at shaft 250 rad/s, run 0.3 s so that both spools carry torque.
    simtest::simulation sim(StillBody() + Turboshaft("turboshaft_two_spool", "250", LowPressureRecords()),
                            drivetrain_test::FirstStage());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.3);
    turboshaft_two_spool* e = sim.element<turboshaft_two_spool>("e");
    std::vector<float64> y(14);
    e->GetContinuousState(y.data());
    e->SetContinuousState(sim.time(), y.data());
    component_station s23 = e->station23, s3 = e->station3, s4 = e->Station4, s41 = e->station41,
                      s45 = e->station45, s5 = e->station5;
    component_compressor low_compressor = e->LowPressureCompressor, high_compressor = e->HighPressureCompressor;
    component_burner burner = e->Burner;
    component_turbine high_turbine = e->HighPressureTurbine, low_turbine = e->LowPressureTurbine,
                      power_turbine = e->PowerTurbine;
    e->Update(sim.time());

    // Each spool's relative speed is its speed over its own design speed: low over 3000 (slot 0)
    // and high over 5000 (slot 7).
    const float64 n_low = y[0] / 3000.0;
    const float64 n_high = y[7] / 5000.0;
    // Slot 10 is the filtered flow, held at no less than 0.001. Stations 23 and 3 both exchange
    // heat at it.
    const float64 filtered = std::max(y[10], 0.001);
    // The low compressor draws from the engine's station 2 as Update left it, since the replay
    // does not build that station again.
    low_compressor.Compute(s23, e->station2, n_low, 1.4);
    // The low spool's torque divides by its speed held at no less than 300 rad/s; the high spool
    // keeps its 500 rad/s floor.
    float64 low = -low_compressor.power / std::max(300.0, y[0]);
    s23.ExchangeHeat(filtered, 300.0);
    high_compressor.Compute(s3, s23, n_high, 1.4);
    float64 high = -high_compressor.power / std::max(500.0, y[7]);
    s3.ExchangeHeat(filtered, 300.0);
    burner.Compute(s4, s3, high_compressor.mass_flow, 0.03, 1.0);
    s4.ExchangeHeat(burner.mass_flow, 300.0);
    high_turbine.Compute(s41, s4, n_high, 1.4);
    high += high_turbine.power / std::max(500.0, y[7]);
    s41.ExchangeHeat(burner.mass_flow, 300.0);
    // The low turbine expands from station 41 to 45 at the low spool's speed, and its power drives
    // the low spool.
    low_turbine.Compute(s45, s41, n_low, 1.4);
    low += low_turbine.power / std::max(300.0, y[0]);
    s45.ExchangeHeat(burner.mass_flow, 300.0);
    power_turbine.Compute(s5, s45, 250.0 * 15.0 / 4500.0, 1.4);
    component_nozzle nozzle = e->Exhaust;
    const float64 p_a = sim.world().GetPressureAt(sim.element<rigidbody>("airframe")->position);
    nozzle.Compute(p_a / s5.total_pressure, s5.total_temperature, s5.total_pressure, 1.4);

    EXPECT_EQ(e->LowPressureSpool.torque_sum, low);
    EXPECT_EQ(e->HighPressureSpool.torque_sum, high);
    EXPECT_EQ(e->station23.total_temperature, s23.total_temperature);
    EXPECT_EQ(e->station23.metal_temperature_rate, s23.metal_temperature_rate);
    EXPECT_EQ(e->station3.total_temperature, s3.total_temperature);
    EXPECT_EQ(e->Station4.total_temperature, s4.total_temperature);
    EXPECT_EQ(e->station41.total_temperature, s41.total_temperature);
    EXPECT_EQ(e->station41.metal_temperature_rate, s41.metal_temperature_rate);
    EXPECT_EQ(e->station45.total_temperature, s45.total_temperature);
    EXPECT_EQ(e->station5.total_temperature, s5.total_temperature);
    // Stations 23 and 41 use a gain of 200000. The gains of stations 3, 45 and 5 are the same as
    // in the one-spool engine.
    EXPECT_EQ(e->station23.pressure_rate, (low_compressor.mass_flow - high_compressor.mass_flow) * 200000.0);
    EXPECT_EQ(e->station3.pressure_rate, (high_compressor.mass_flow - high_turbine.mass_flow) * 400000.0);
    EXPECT_EQ(e->station41.pressure_rate, (high_turbine.mass_flow - low_turbine.mass_flow) * 200000.0);
    EXPECT_EQ(e->station45.pressure_rate, (low_turbine.mass_flow - power_turbine.mass_flow) * 100000.0);
    EXPECT_EQ(e->station5.pressure_rate, (power_turbine.mass_flow - nozzle.mass_flow) * 50000.0);
    EXPECT_EQ(sim.value("e.LowPressureCompressorMassFlow"), low_compressor.mass_flow);
    EXPECT_EQ(sim.value("e.LowPressureTurbinePower"), low_turbine.power);
    EXPECT_EQ(sim.value("e.N1"), y[0] / 3000.0);
    EXPECT_EQ(sim.value("e.TotalTemperature41"), s41.total_temperature);
    // The pressure outputs give the state slots themselves (station 41 at slot 3, station 23 at
    // slot 1), not values worked out again.
    EXPECT_EQ(sim.value("e.TotalPressure41"), y[3]);
    EXPECT_EQ(sim.value("e.TotalPressure23"), y[1]);
    EXPECT_GT(low_turbine.power, 0.0);

    std::vector<float64> d(14);
    e->GetDerivatives(sim.time(), y.data(), d.data());
    EXPECT_EQ(d[0], (Friction(y[0]) + low) / 0.1);
    // The acceleration the spool stores is the derivative just reported for it.
    EXPECT_EQ(e->LowPressureSpool.acceleration, d[0]);
    EXPECT_EQ(d[1], e->station23.pressure_rate);
    EXPECT_EQ(d[2], e->station23.metal_temperature_rate);
    EXPECT_EQ(d[3], e->station41.pressure_rate);
    EXPECT_EQ(d[4], e->station41.metal_temperature_rate);
    EXPECT_EQ(d[5], e->station45.pressure_rate);
    EXPECT_EQ(d[6], e->station45.metal_temperature_rate);
    EXPECT_EQ(d[7], (Friction(y[7]) + high) / 0.05);
    EXPECT_EQ(d[13], e->station5.pressure_rate);
}

// The helicopter's engine, started by its starter and burning on a steady fuel flow, settles with
// its gas generator at the design speed and about 260 kW from the power turbine into the output
// shaft, the rotor at flat pitch. The engine control is taken out of the loop: fuel and ignition
// are held.
TEST_F(TurboCore, HelicopterEngineSettles)
{
    simtest::options settings;
    // The runway option places the helicopter on the ground, so it can stand while the engine
    // starts and runs.
    settings.runway = true;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("helicopter", settings);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    // The engine starts with its gas generator at rest.
    EXPECT_EQ(sim->value("engine.N2"), 0.0);
    // A pointer kept so the fuel and ignition inputs can be held fixed.
    turboshaft* held = sim->element<turboshaft>("engine");
    ASSERT_NE(held, nullptr);
    // The fixed 0.024 fuel flow takes the engine control's fuel demand out of the loop.
    held->InputFuelFlow.SetConstant(0.024);
    // Collective -0.5 is the flat pitch under which the rotor takes little power.
    sim->call("collective.Set", -0.5);
    held->InputIgnition.SetConstant(1.0);
    sim->set("starter_switch.Value", 1.0);
    // Eight seconds of cranking on the starter must both light the burner and bring the gas
    // generator above 25 % speed.
    sim->run(8.0);
    EXPECT_GT(sim->value("engine.OutputBurning"), 0.5);
    EXPECT_GT(sim->value("engine.N2"), 0.25);
    sim->set("starter_switch.Value", 0.0);
    // With the starter off, 87 s lets the engine and rotor settle. The readings are then compared
    // across a further 5 s.
    sim->run(87.0);
    const char* const names[] = {"engine.N2", "engine.Torque", "engine_freewheel.OutputRotationSpeed0"};
    float64 before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = sim->value(names[i]);
    sim->run(5.0);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        const float64 after = sim->value(names[i]);
        EXPECT_GT(after, 0.0);
        // Each reading must be positive and must change by less than 1 % of its value over the
        // last 5 s.
        EXPECT_LT(std::fabs(after - before[i]), 0.01 * after);
    }
    // The gas generator settles within 2 % of its design speed.
    EXPECT_NEAR(sim->value("engine.N2"), 1.0, 0.02);
    const turboshaft* engine = sim->element<turboshaft>("engine");
    // Power turbine power within 10 % of 260 kW at this fuel flow.
    EXPECT_NEAR(engine->PowerTurbine.power, 260000.0, 26000.0);
    EXPECT_GT(engine->Thrust, 0.0);
    // The engine bay warms under the engine's heat.
    EXPECT_GT(sim->value("engine_bay.Output"), 288.15);
}
}  // namespace turbo_core_test
