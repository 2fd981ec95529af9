#pragma once
// A registration table of element types: each created by name through zvuniverse, as a direct child
// of it, with its flag, its state counts and its own properties and their flags in order.
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace element_types
{
constexpr uint32 kInput = 0x4000000;    // inputs and push outputs alike
constexpr uint32 kRunning = 0x200000;   // a setting that holds the element's running value

struct property_row
{
    const char* name;
    uint32 flags;
};

struct type_row
{
    const char* type;
    int32 flag;
    int32 ny;
    int32 nz;
    std::vector<property_row> properties;
};

inline void ExpectTypes(const std::vector<type_row>& rows)
{
    for (const type_row& row : rows)
    {
        SCOPED_TRACE(row.type);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(zvtest::Narrow(zvstring(element->GetTypeInfo()->name)), row.type);
        EXPECT_EQ(element->flag, row.flag);
        EXPECT_EQ(element->ny, row.ny);
        EXPECT_EQ(element->nz, row.nz);
        ASSERT_EQ(element->GetTypeInfo()->bases.count, 1);
        EXPECT_EQ(element->GetTypeInfo()->bases[0], zvuniverse::StaticTypeInfo());
        const zvslist<zv2propertyinfo*>& list = element->GetTypeInfo()->properties;
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i].name);
            EXPECT_EQ(list.items[i]->flags, row.properties[i].flags) << row.properties[i].name;
        }
    }
}
}  // namespace element_types
