// Every engine, drivetrain and rotor element type by name: created through its base, with its
// flag, its state counts and its own properties in registration order.
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine_types_test
{
using element_types::kInput;
using element_types::property_row;
using element_types::type_row;

// Side 0 of a pass-through element: the port it offers; side 1: the port it loads.
const std::vector<property_row> kSide0 = {{"OutputRotationAngle0", 0}, {"OutputRotationSpeed0", 0},
                                          {"AddTorque0", 0},           {"AddInertia0", 0},
                                          {"AddFriction0", 0}};
// The side-1 rows repeat the side-0 names with index 1 and the kInput flag instead of 0.
// Pass-through types list kSide0 before kSide1, so every side-0 property is registered ahead of
// every side-1 property.
const std::vector<property_row> kSide1 = {{"InputRotationAngle1", kInput}, {"InputRotationSpeed1", kInput},
                                          {"AddTorque1", kInput},          {"AddInertia1", kInput},
                                          {"AddFriction1", kInput}};

// Concatenates the parts in the order given, so a row's place in the braced list is its place in
// the registration order that ExpectTypes checks. An empty part adds nothing, which is how
// StationEngine drops the reverse lever.
std::vector<property_row> Join(std::initializer_list<std::vector<property_row>> parts)
{
    std::vector<property_row> all;
    // Each part is appended whole, keeping its own order.
    for (const std::vector<property_row>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The station-model engines share one vocabulary; only the turbofan has a reverse lever.
std::vector<property_row> StationEngine(bool reverse)
{
    // Stays empty when reverse is false, so the turbojet's list has ThrottleControl followed
    // directly by MaximumThrust.
    std::vector<property_row> reverse_lever;
    if (reverse)
        reverse_lever.push_back({"ThrustReverseControl", kInput});
    // Gives eight rows, then the optional lever, then thirty-six more. That makes 45 properties
    // for the turbofan and 44 for the turbojet.
    return Join({{{"N1", 0}, {"N2", 0}, {"HighPressureRotationSpeed", 0}, {"LowPressureRotationSpeed", 0},
                  {"AddTorque", 0}, {"AddInertia", 0}, {"Body", 0}, {"ThrottleControl", kInput}},
                 reverse_lever,
                 {{"MaximumThrust", 0}, {"MaximumRotationSpeed", 0}, {"IdleRotationSpeed", 0}, {"X0", 0}, {"Y0", 0},
                  {"Z0", 0}, {"R0", 0}, {"RotationInertia", 0}, {"VectorYControl", kInput},
                  {"VectorZControl", kInput}, {"VectorYAmount", 0}, {"VectorZAmount", 0}, {"IdleFraction", 0},
                  {"TotalPressure2", 0}, {"TotalPressure23", 0}, {"TotalPressure3", 0}, {"TotalPressure4", 0},
                  {"TotalPressure45", 0}, {"TotalPressure5", 0}, {"TotalPressure9", 0}, {"TotalTemperature2", 0},
                  {"TotalTemperature3", 0}, {"TotalTemperature4", 0}, {"TotalTemperature45", 0},
                  {"TotalTemperature5", 0}, {"TotalTemperature9", 0}, {"Temperature2", 0}, {"Temperature3", 0},
                  {"Temperature4", 0}, {"Temperature5", 0}, {"Temperature9", 0}, {"Thrust", 0},
                  {"ExitVelocity", 0}, {"HighPressureCompressorMassFlow", 0}, {"LowPressureTurbinePower", 0},
                  {"FuelFlow", 0}}});
}

// Each row holds the type name, a flag, two counts and the property list. The first count matches
// the number of state descriptor words that StateDescriptorsMarkTheAngle expects for that type: 2
// for drivetrain_shaft, 12 for rotor_blade and 8 for turbojet. The flag is 1 only on rows whose
// counts are both zero, though rotor_tip has zero counts with flag 0.
const std::vector<type_row>& EngineTypes()
{
    // Built on the first call and then shared, so each caller reads the same table without
    // rebuilding the joined lists.
    static const std::vector<type_row> rows = {
        {"drivetrain_shaft", 0, 2, 0,
         {{"Inertia", 0}, {"Friction", 0}, {"DesignRotationSpeed", 0}, {"RotationSpeed", 0},
          {"OutputRotationAngle", 0}, {"OutputRotationSpeed", 0}, {"OutputNormalizedSpeed", 0}, {"AddTorque", 0},
          {"AddInertia", 0}, {"AddFriction", 0}}},
        {"drivetrain_gear", 1, 0, 0, Join({{{"ReductionRatio", 0}}, kSide0, kSide1})},
        {"drivetrain_meter", 1, 0, 0, Join({kSide0, kSide1, {{"OutputTorque", 0}}})},
        {"drivetrain_driveshaft", 1, 0, 0,
         {{"TorsionalStiffness", 0}, {"TorsionalDamping", 0}, {"InputRotationAngle0", kInput},
          {"InputRotationSpeed0", kInput}, {"AddTorque0", kInput}, {"InputRotationAngle1", kInput},
          {"InputRotationSpeed1", kInput}, {"AddTorque1", kInput}}},
        {"drivetrain_friction", 1, 0, 0, {{"InputRotationSpeed", kInput}, {"AddTorque", kInput}}},
        {"drivetrain_clutch", 0, 3, 1,
         Join({{{"Inertia", 0}, {"Friction", 0}, {"MaximumTorque", 0}, {"Input", kInput}, {"RotationSpeed", 0}},
               kSide0, kSide1, {{"OutputEngaged", 0}}})},
        {"drivetrain_freewheel", 0, 4, 1,
         Join({{{"Inertia", 0}, {"Friction", 0}, {"RotationSpeed", 0}}, kSide0, kSide1, {{"OutputEngaged", 0}}})},
        {"clutch", 0, 2, 0, {}},
        {"engine", 0, 1, 1,
         {{"ThrottleControl", kInput}, {"ThrottleCut", kInput}, {"RotationSpeed", kInput}, {"RotationInertia", 0},
          {"ThrottleIdle", 0}, {"AddTorque", kInput}, {"AddInertia", kInput}, {"FuelAmount", kInput},
          {"FuelNormal", kInput}, {"AddCapacity", kInput}, {"GetRotationSpeed", 0}, {"GetThrottle", 0},
          {"Damage", 0}, {"ManifoldPressure", 0}, {"FuelFlow", 0}, {"Friction", 0}, {"Displacement", 0},
          {"RatedRotationSpeed", 0}, {"RatedPower", 0}}},
        {"engine2", 0, 3, 1,
         {{"InputThrottle", kInput}, {"InputAngle", kInput}, {"InputMixture", kInput},
          {"InputLeftMagneto", kInput}, {"InputRightMagneto", kInput}, {"RotationSpeed", kInput},
          {"RotationInertia", 0}, {"ThrottleIdle", 0}, {"AddTorque", kInput}, {"AddInertia", kInput},
          {"FuelAmount", kInput}, {"FuelNormal", kInput}, {"AddCapacity", kInput}, {"GetRotationSpeed", 0},
          {"GetThrottle", 0}, {"Damage", 0}, {"ManifoldPressure", 0}, {"FuelFlow", 0}, {"Friction", 0},
          {"Displacement", 0}, {"RatedRotationSpeed", 0}, {"RatedPower", 0}, {"OutputExhaustGasTemperature", 0},
          {"InputTemperature", kInput}, {"AddHeat", kInput}}},
        {"rotor", 0, 3, 0,
         {{"Body", 0}, {"R0", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"Radius", 0}, {"InputRotationSpeed", kInput}}},
        {"rotor_blade", 0, 12, 0,
         {{"Body", 0}, {"Rotor", 0}, {"Area", 0}, {"Length", 0}, {"Twist", 0}, {"Incidence", 0}, {"Airfoil", 0}}},
        {"rotor_disk", 0, 4, 0,
         {{"Body", 0}, {"R0", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"Radius", 0}, {"BladeTips", kInput},
          {"BladeVelocities", kInput}}},
        {"rotor_pitch_link", 1, 0, 0,
         {{"InputRotationAngle", kInput}, {"InputRotationSpeed", kInput}, {"InputCollective", kInput},
          {"InputCyclicPitch", kInput}, {"InputCyclicRoll", kInput}, {"InputFlapping", kInput}, {"Phase", 0},
          {"Delta3", 0}, {"Output", 0}}},
        {"rotor_tip", 0, 0, 0, {{"Body", 0}, {"R0", 0}, {"Output", 0}, {"OutputVelocity", 0}}},
        {"turbofan", 0, 7, 0, StationEngine(true)},
        {"turbojet", 0, 8, 0, StationEngine(false)},
    };
    return rows;
}

// One call checks the whole table; ExpectTypes receives the rows in this order.
TEST(EngineTypes, EachTypeIsCreatedByNameWithItsProperties) { element_types::ExpectTypes(EngineTypes()); }

// The rotating masses describe their angle first, then plain values; engine pressures and the
// rotor's inflow, strips and disc are plain.
TEST(EngineTypes, StateDescriptorsMarkTheAngle)
{
    // Lists only the types that have states; types with both counts zero are left out.
    const struct
    {
        const char* type;
        // Holds the expected descriptor words in state order; its size is also the count that
        // GetStateDescriptors must return.
        std::vector<uint32> words;
    } cases[] = {
        {"drivetrain_shaft", {0x20001, 0x20000}},
        {"drivetrain_clutch", {0x20001, 0x20000, 0x20000}},
        {"drivetrain_freewheel", {0x20001, 0x20000, 0x20000, 0x20000}},
        {"clutch", {0x20001, 0x20000}},
        {"engine", {0x20000}},
        {"engine2", {0x20000, 0x20000, 0x20000}},
        {"rotor", {0x20000, 0x20000, 0x20000}},
        {"rotor_blade", std::vector<uint32>(12, 0x20000u)},
        {"rotor_disk", {0x20000, 0x20000, 0x20000, 0x20000}},
        {"turbofan", std::vector<uint32>(7, 0x20000)},
        {"turbojet", std::vector<uint32>(8, 0x20000)},
    };
    for (const auto& c : cases)
    {
        // Names the type in any failure message, since all types share this one loop.
        SCOPED_TRACE(c.type);
        // Creates the element only through the base class's static type info and its name, as a
        // model loader would.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        // ASSERT returns from the whole test, so a type that cannot be created also skips every
        // case after it.
        ASSERT_NE(made.object, nullptr);
        // Takes ownership as the base type, so each element is deleted at the end of its own
        // iteration.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        // The buffer is zero-filled and sized to the expected count, so a word that is not written
        // shows up as 0 in the comparison below.
        std::vector<uint32> words(c.words.size(), 0u);
        // The return value is the number of descriptors; it is checked apart from their contents.
        EXPECT_EQ(element->GetStateDescriptors(words.data()), int32(c.words.size()));
        // Compares the words in order, so a marked word in the wrong position fails even if the
        // counts agree.
        EXPECT_EQ(words, c.words);
    }
}
}  // namespace engine_types_test
