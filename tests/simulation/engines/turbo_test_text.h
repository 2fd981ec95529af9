#pragma once
// Description texts of the gas-path tests (stations, components and the engine that steps them)
// and the registration rows of types that sit below another element type.
#include "engine_test_text.h"
#include "simulation/element_type_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace turbo_test
{
using namespace engine_test;

inline std::string Link(const std::string& name, const std::string& target)
{
    return "        <[pointer][" + name + "][" + target + "]>\n";
}

inline std::string Between(const std::string& entry, const std::string& exit)
{
    return Link("Entry", entry) + Link("Exit", exit);
}

// The engine "engine" stepping the named components in this order.
inline std::string Engine(const std::string& components)
{
    return Element("turbo_engine", "engine", "        <[list_pointer][Components][" + components + "]>\n");
}

// The body "airframe" the intakes and nozzles sit on, at the aircraft's place.
inline std::string Airframe() { return Element("rigidbody", "airframe", Setting("Mass", "1000")); }

// A variable that records what is pushed into it; it starts at 7 so that "nothing sent" shows.
inline std::string Recorder(const std::string& name)
{
    return Element("variable", name, Setting("Value", "7"));
}

// A record held by value, written as a nested block of its own properties.
inline std::string Record(const std::string& type, const std::string& name, const std::string& body)
{
    return "        <[" + type + "][" + name + "][]\n" + body + "        >\n";
}

inline std::string Vector(const std::string& name, const std::string& value)
{
    return "        <[vector3_float64][" + name + "][" + value + "]>\n";
}

struct type_row
{
    const char* type;
    const zvtypeinfo* base;
    int32 ny;
    std::vector<element_types::property_row> properties;
    int32 nz = 0;
};

// Created by name through zvuniverse, below the given base, with base flag 0, the given discrete
// states and its own properties in order.
inline void ExpectTypes(const std::vector<type_row>& rows)
{
    for (const type_row& row : rows)
    {
        SCOPED_TRACE(row.type);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(zvtest::Narrow(zvstring(element->GetTypeInfo()->name)), row.type);
        EXPECT_EQ(element->flag, 0);
        EXPECT_EQ(element->ny, row.ny);
        EXPECT_EQ(element->nz, row.nz);
        ASSERT_EQ(element->GetTypeInfo()->bases.count, 1);
        EXPECT_EQ(element->GetTypeInfo()->bases[0], row.base);
        const zvslist<zv2propertyinfo*>& list = element->GetTypeInfo()->properties;
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i].name);
            EXPECT_EQ(list.items[i]->flags, row.properties[i].flags) << row.properties[i].name;
        }
    }
}

// The type name of each own property of a type, in order.
inline std::vector<std::string> PropertyTypeNames(const zvtypeinfo* type)
{
    std::vector<std::string> names;
    for (zv2propertyinfo* property : type->properties)
        names.push_back(zvtest::Narrow(property->GetTypeName()));
    return names;
}
}  // namespace turbo_test
