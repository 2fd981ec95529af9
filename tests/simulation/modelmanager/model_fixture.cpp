/*
 * Four test element types (probe, display, switch, buzzer) are registered with the type system,
 * each exposing its fields as named properties. Their destructors and lifecycle hooks append text
 * entries to two process-wide logs, Calls and Deleted, so tests can check which hooks ran, in what
 * order, and what was freed. The rest builds model description text in the bracketed format, a
 * one-patch geometry, and helpers that read a property's value or check a type's registered
 * property list. Nothing here clears the logs.
 */
#include "model_fixture.h"

#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// Each entry is the kind and the name joined by one space, e.g. "graphics " followed by the
// element's name.
void Record(const char* kind, const zvstring& name)
{
    mmtest::Deleted().push_back(std::string(kind) + " " + zvtest::Narrow(name));
}

void RegisterProbe(zvtypeinfo& type)
{
    // The static_casts give ny and nz the member-pointer type int32 mm_probe::*, so the template
    // takes them as probe properties even though they are declared on a base.
    zvproperties<mm_probe>(type)
        .Variable("Value", &mm_probe::Value)
        .Variable("Source", &mm_probe::Source)
        .Reference("Peer", &mm_probe::Peer)
        .MessageId("OutputId", &mm_probe::OutputId)
        .Variable("Mass", &mm_probe::Mass)
        .Variable("X", &mm_probe::X)
        .Variable("Ny", static_cast<int32 mm_probe::*>(&mm_probe::ny))
        .Variable("Nz", static_cast<int32 mm_probe::*>(&mm_probe::nz))
        .Reference("Hull", &mm_probe::Hull);
}

void RegisterDisplay(zvtypeinfo& type)
{
    zvproperties<mm_display>(type)
        .Variable("Level", &mm_display::Level)
        .Variable("Source", &mm_display::Source)
        .MessageId("PositionId", &mm_display::PositionId);
}

void RegisterSwitch(zvtypeinfo& type)
{
    zvproperties<mm_switch>(type).Variable("Level", &mm_switch::Level).Variable("Source", &mm_switch::Source);
}

void RegisterBuzzer(zvtypeinfo& type)
{
    zvproperties<mm_buzzer>(type).Variable("Volume", &mm_buzzer::Volume).Variable("Source", &mm_buzzer::Source);
}
}  // namespace

std::string mmtest::Object(const std::string& type, const std::string& name, const std::string& body)
{
    // The body goes between the header and the closing bracket; Object("t", "a", "") yields "
    // <[t][a][0]\n  >\n".
    return "  <[" + type + "][" + name + "][0]\n" + body + "  >\n";
}

std::string mmtest::Value(const std::string& type, const std::string& name, const std::string& value)
{
    // A single leaf line; Value("float64", "Mass", "2") yields "    <[float64][Mass][2]>\n".
    return "    <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string mmtest::Description(const std::string& dynamics, const std::string& graphics_objects,
                                const std::string& controls, const std::string& sounds)
{
    // The four lists always appear in this order inside the file and modelmanager blocks, each
    // closed by its own ">\n", even when its contents are empty.
    return "<[file][][]\n<[modelmanager][][]\n"
           "<[pointer_list_zvuniverse][DynamicObjects][]\n" + dynamics + ">\n"
           "<[pointer_list_graphics][GraphicObjects][]\n" + graphics_objects + ">\n"
           "<[pointer_list_zvcontrol][ControlObjects][]\n" + controls + ">\n"
           "<[pointer_list_zvsound][SoundObjects][]\n" + sounds + ">\n>\n";
}

std::string mmtest::Information(const std::string& body)
{
    return "<[file][][]\n<[modelinformation][][]\n" + body + ">\n";
}

zvxglgeometry* mmtest::Box(const char* name, std::initializer_list<zvvector3d> corners, const zvmatrix4d& matrix)
{
    zvslist<zvxglpatch*> patches;
    zvxglpatch* patch = scene_test::MakePatch(name, {{0, 3}}, {}, {0, 1, 1});
    // Corners are flattened to float32 x, y, z triples in the order given.
    for (const zvvector3d& c : corners)
        for (const float64 v : {c.x, c.y, c.z})
            patch->vertices.Append(float32(v));
    patches.Append(patch);
    return new zvxglgeometry(zvstring(name), matrix, patches);
}

float64 mmtest::CallFunction(zvuniverse& element, const char* name)
{
    zv2propertyinfo* property = element.GetTypeInfo()->FindProperty(name);
    if (!property)
        return std::numeric_limits<float64>::quiet_NaN();
    const zvsource_result made = property->MakeSource(&element);
    auto* source = static_cast<zvvalue_source<float64>*>(made.source);
    const float64 value = source->GetValue();
    // The source made for the read is deleted here, after one value is taken from it.
    delete source;
    return value;
}

void mmtest::ExpectElementType(const char* type_name, zvtypeinfo* type, int32 ny,
                               const std::vector<property_flags>& properties)
{
    SCOPED_TRACE(type_name);
    // The element is built through the root type's name factory, so this also checks that the name
    // resolves to the registered type.
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(type_name));
    ASSERT_NE(made.object, nullptr);
    ASSERT_EQ(made.type, type);
    // Because the unique_ptr deletes the element at scope end, a probe made here also appends to
    // Deleted.
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    EXPECT_EQ(element->GetTypeInfo(), type);
    EXPECT_EQ(element->flag, 0);
    EXPECT_EQ(element->ny, ny);
    EXPECT_EQ(element->nz, 0);
    const zvslist<zv2propertyinfo*>& list = type->properties;
    // Count and order must both match: names and flags are compared index by index.
    ASSERT_EQ(list.count, int64(properties.size()));
    for (size_t i = 0; i < properties.size(); ++i)
    {
        EXPECT_EQ(zvstring(list.items[i]->name), zvstring(properties[i].name));
        EXPECT_EQ(list.items[i]->flags, properties[i].flags) << properties[i].name;
    }
}

std::vector<std::string>& mmtest::Calls()
{
    // A function-local static is built on first use, so it exists before any hook or destructor
    // writes to it.
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string>& mmtest::Deleted()
{
    static std::vector<std::string> names;
    return names;
}

ZV_REGISTER_TYPE(mm_probe, zvuniverse, RegisterProbe)
ZV_REGISTER_TYPE(mm_display, graphics, RegisterDisplay)
ZV_REGISTER_TYPE(mm_switch, zvcontrol, RegisterSwitch)
ZV_REGISTER_TYPE(mm_buzzer, zvsound, RegisterBuzzer)

mm_probe::~mm_probe() { Record("element", Name); }
mm_display::~mm_display() { Record("graphics", Name); }

void mm_display::InitTransform() { mmtest::Calls().push_back("transform " + zvtest::Narrow(Name)); }
mm_switch::~mm_switch() { Record("control", Name); }
mm_buzzer::~mm_buzzer() { Record("sound", Name); }

void mm_probe::CollectModelInfo(zvmodel_summary& summary)
{
    // Adds the mass and its first moment; Mass 2 at X 3 adds 2 and 6.
    summary.mass += Mass;
    summary.mass_moments.x += Mass * X;
}

void mm_probe::Scale(float64 length_factor, float64 mass_factor)
{
    // std::to_string prints six decimals, so factors of 2 and 1 log as "2.000000 1.000000".
    mmtest::Calls().push_back("scale " + zvtest::Narrow(Name) + " " + std::to_string(length_factor) + " " +
                              std::to_string(mass_factor));
}

void mm_probe::Initialise() { mmtest::Calls().push_back("initialise " + zvtest::Narrow(Name)); }

void mm_probe::RegisterOutputs(zvmodelmanager& manager)
{
    // The id is looked up under the element's name plus ".Output".
    OutputId = manager.GetMessageId(Name + zvstring(".Output"));
    mmtest::Calls().push_back("register " + zvtest::Narrow(Name));
}

void mm_switch::PrepareMessages() { mmtest::Calls().push_back("prepare " + zvtest::Narrow(Name)); }

void mm_buzzer::LoadSounds(const zvstring& first_folder, const zvstring& second_folder)
{
    mmtest::Calls().push_back("sounds " + zvtest::Narrow(Name) + " " + zvtest::Narrow(first_folder) + " " +
                              zvtest::Narrow(second_folder));
}
