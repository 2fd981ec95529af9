// Every flight-control element type by name: created through its base, with its flag, its state
// counts and its own properties and their flags in registration order.
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace flight_control_types_test
{
using element_types::kInput;
using element_types::type_row;

// Flag expected on the Body property, which links the autopilot to a body; the inputs carry kInput
// instead.
constexpr uint32 kBodyLink = 0x10000;

const std::vector<type_row>& FlightControlTypes()
{
    // Each row gives the type name, then its flag and state counts in the order type_row declares
    // them, and then every property with its expected flags in registration order. The 10 agrees
    // with the descriptor count checked in StateDescriptorsArePlain.
    static const std::vector<type_row> rows = {
        {"autopilot", 1, 10, 8,
         {{"Body", kBodyLink},
          {"HasIndependantFlightDirector", 0},
          {"InputEnable", kInput},
          {"InputElevator", kInput},
          {"InputAileron", kInput},
          {"InputHeading", kInput},
          {"InputSelectedHeading", kInput},
          {"InputCourseSelected", kInput},
          {"InputCourseDeviation", kInput},
          {"InputGlideSlopeDeviation", kInput},
          {"OutputFlightDirectorActive", 0},
          {"OutputFlightDirectorPitch", 0},
          {"OutputFlightDirectorBank", 0},
          {"OutputAutopilotActive", 0},
          {"OutputElevator", 0},
          {"OutputAileron", 0},
          {"OutputSelectedAltitude", 0},
          {"OutputSelectedVerticalSpeed", 0},
          {"OutputSelectedVerticalSpeedActive", 0},
          {"OutputAltitudeAlert", 0},
          {"EventTrim", kInput},
          {"SetAltitude", 0},
          {"StepAltitude", 0},
          {"SetVerticalSpeed", 0},
          {"StepVerticalSpeed", 0},
          {"StepVertical", 0}}},
    };
    return rows;
}

TEST(FlightControlTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    // Creates each listed type by name through its base and checks it against its row.
    element_types::ExpectTypes(FlightControlTypes());
}

// The value types that description files name, in the same order.
TEST(FlightControlTypes, PropertyValueTypes)
{
    const struct
    {
        const char* type;
        std::vector<const char*> value_types;
    } cases[] = {
        {"autopilot",
         {"pointer", "bool", "zvgetinput<double>", "zvgetinput<double>", "zvgetinput<double>", "zvgetinput<double>",
          "zvgetinput<double>", "zvgetinput<double>", "zvgetinput<double>", "zvgetinput<double>", "float64()",
          "float64()", "float64()", "float64()", "float64()", "float64()", "float64()", "float64()", "float64()",
          "float64()", "zvsetoutput<double>", "void(float64)", "void(float64)", "void(float64)", "void(float64)",
          "void(float64)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Creation goes through the base type's info, and it returns the object along with its own
        // type info.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        // The unique_ptr owns the created object, so it is deleted when each case ends.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        const zvtypeinfo* type = made.type;
        // The property count must match before indexing, so a short list stops the case instead of
        // reading past its end.
        ASSERT_EQ(type->properties.count, int64(c.value_types.size()));
        for (size_t i = 0; i < c.value_types.size(); ++i)
            EXPECT_EQ(zvtest::Narrow(type->properties[int64(i)]->GetTypeName()), c.value_types[i])
                << zvtest::Narrow(zvstring(type->properties[int64(i)]->name));
    }
}

// Every continuous state of the autopilot is a plain value.
TEST(FlightControlTypes, StateDescriptorsArePlain)
{
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring("autopilot"));
    ASSERT_NE(made.object, nullptr);
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    // One word for each continuous state; ny gives the size before GetStateDescriptors fills it.
    std::vector<uint32> words(size_t(element->ny), 0);
    EXPECT_EQ(element->GetStateDescriptors(words.data()), 10);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
}
}  // namespace flight_control_types_test
