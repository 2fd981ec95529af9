// Every type of the flight management subsystem by name: created through its base, with its own
// properties (name and value type) in registration order.
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct property_row
{
    std::string name;
    std::string type;
};

struct type_row
{
    const char* type;
    const char* parent;
    std::vector<property_row> properties;
};

// Rows and actions repeated with a running number, as the unit registers them.
void AddNumbered(std::vector<property_row>& rows, const std::string& before, const std::string& after, int count,
                 const std::string& type)
{
    for (int i = 0; i < count; ++i)
        rows.push_back({before + std::to_string(i) + after, type});
}

std::vector<property_row> UnitProperties()
{
    std::vector<property_row> rows = {{"Pages", "list_pointer"},
                                      {"InputEnable", "zvgetinput<double>"},
                                      {"AppendKey", "void(float64)"},
                                      {"Backspace", "void(float64)"},
                                      {"ClearText", "void(float64)"}};
    AddNumbered(rows, "LineSelect", "Left", 6, "void(float64)");
    AddNumbered(rows, "LineSelect", "Right", 6, "void(float64)");
    AddNumbered(rows, "OutputTextLine", "", 14, "string8()");
    AddNumbered(rows, "OutputStyleLine", "", 14, "string8()");
    return rows;
}

const std::vector<type_row>& FlightManagementTypes()
{
    static const std::vector<type_row> rows = {
        {"control_display_page", "zvuniverse",
         {{"Identifier", "string8"}, {"HeaderText", "string8"}, {"HeaderStyle", "int32"}}},
        {"control_display_unit", "zvuniverse", UnitProperties()},
    };
    return rows;
}

TEST(FlightManagementTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    for (const type_row& row : FlightManagementTypes())
    {
        SCOPED_TRACE(row.type);
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        zvtypeinfo* type = element->GetTypeInfo();
        EXPECT_EQ(zvtest::Narrow(zvstring(type->name)), row.type);
        ASSERT_EQ(type->bases.count, 1);
        EXPECT_EQ(zvtest::Narrow(zvstring(type->bases.items[0]->name)), row.parent);
        const zvslist<zv2propertyinfo*>& list = type->properties;
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i].name);
            EXPECT_EQ(zvtest::Narrow(list.items[i]->GetTypeName()), row.properties[i].type) << row.properties[i].name;
        }
    }
}
}  // namespace
