// The converter's settings records: their text form, their defaults as creation by type name
// gives them, and how the readers fill their lists.
#include "converter/convert_settings.h"
#include "foundation/zv2file.h"
#include "foundation/zvmemory.h"
#include "foundation/zvpropertyinfo.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using zvtest::Narrow;

// Golden text for aircraft settings created by name: the geometry export is off and every folder
// string is empty. Each entry is type, property name and value in brackets, nested inside the
// type's record, which sits inside the file record.
const char* const kAircraftText = R"(<[file][][]
    <[convert_aircraft_settings][][]
        <[bool][ExportGeometryTextFile][false]>
        <[string8][IntermediateFolder][]>
        <[string8][UserFolder][]>
        <[string8][DesktopFolder][]>
        <[string8][MobileFolder][]>
        <[string8][IOSFolder][]>
        <[string8][AndroidFolder][]>
    >
>
)";

const char* const kConvertText = R"(<[file][][]
    <[convert_convert_settings][][]
        <[list_string8][AircraftDesktop][]>
        <[list_string8][AircraftMobile][]>
    >
>
)";

// Model defaults are not all zero: scaling 1 and size 2048. The empty Targets list is still
// written, as an element that opens and closes with nothing inside.
const char* const kModelText = R"(<[file][][]
    <[convert_model_settings][][]
        <[float64][BumpMapScaling][1]>
        <[int32][MaxTextureSize][2048]>
        <[list_convert_target_settings][Targets][]
        >
    >
>
)";

const char* const kTargetText = R"(<[file][][]
    <[convert_target_settings][][]
        <[string8][Target][]>
        <[list_string8][Repaints][]>
        <[list_convert_texture_settings][FileOptions][]
        >
    >
>
)";

// Texture defaults are all zero or false, unlike the model's 1 and 2048, so a texture record can
// be told apart from a copied model value.
const char* const kTextureText = R"(<[file][][]
    <[convert_texture_settings][][]
        <[list_string8][Files][]>
        <[float64][BumpMapScaling][0]>
        <[int32][MaxTextureSize][0]>
        <[bool][ClampToEdge][false]>
    >
>
)";

// The text file of an object created by type name, as a file reader creates it.
template <typename T>
std::string DefaultCreatedText()
{
    // The object is made through the type record, not by a constructor call, so the text shows the
    // defaults that creation by name gives.
    zvtypeinfo* type = T::StaticTypeInfo();
    T* made = static_cast<T*>(type->createobject());
    // A null object becomes a text that never equals a golden string, so the case fails with a
    // readable value instead of crashing.
    if (!made)
        return "(not created)";
    // The file is named after the type, such as "convert_model_settings.zvc", so each of the five
    // cases writes its own file.
    const std::string file = std::string(type->name.text) + ".zvc";
    const bool saved = zv2file::SaveTextFile(zvstring(file.c_str()), type, made);
    // The object is destroyed in place and its memory is handed to zvmemory::Free, not released
    // with delete.
    made->~T();
    zvmemory::Free(made);
    return saved ? zvtest::ReadFile(file) : "(not saved)";
}

// Each type created by name writes its properties in registration order with their defaults;
// Compress, which is no property, never appears.
TEST(ConvertSettings, DefaultCreatedTypesWriteTheirGoldenText)
{
    struct golden_case
    {
        const char* type;
        // Points to one instantiation of the template, so the loop can call every case the same
        // way.
        std::string (*text)();
        const char* golden;
    };
    const golden_case cases[] = {
        {"aircraft", &DefaultCreatedText<convert_aircraft_settings>, kAircraftText},
        {"convert", &DefaultCreatedText<convert_convert_settings>, kConvertText},
        {"model", &DefaultCreatedText<convert_model_settings>, kModelText},
        {"target", &DefaultCreatedText<convert_target_settings>, kTargetText},
        {"texture", &DefaultCreatedText<convert_texture_settings>, kTextureText},
    };
    // The type label after the check names the case that failed.
    for (const golden_case& c : cases)
        EXPECT_EQ(c.text(), c.golden) << c.type;
}

// Property order, value types and list type names ("list_" + element).
TEST(ConvertSettings, PropertiesInOrderWithListTypeNames)
{
    struct expected_property
    {
        zvtypeinfo* (*type)();
        int index;
        const char* name;
        const char* type_name;
    };
    const expected_property cases[] = {
        {&convert_model_settings::StaticTypeInfo, 2, "Targets", "list_convert_target_settings"},
        {&convert_target_settings::StaticTypeInfo, 1, "Repaints", "list_string8"},
        {&convert_target_settings::StaticTypeInfo, 2, "FileOptions", "list_convert_texture_settings"},
        {&convert_convert_settings::StaticTypeInfo, 1, "AircraftMobile", "list_string8"},
        {&convert_texture_settings::StaticTypeInfo, 3, "ClampToEdge", "bool"},
        {&convert_aircraft_settings::StaticTypeInfo, 6, "AndroidFolder", "string8"},
    };
    for (const expected_property& c : cases)
    {
        zvtypeinfo* type = c.type();
        // An ASSERT inside the loop ends the whole test, so no case indexes past the property
        // list.
        ASSERT_LT(c.index, type->properties.count) << c.name;
        zv2propertyinfo* info = type->properties[c.index];
        EXPECT_EQ(Narrow(zvstring(info->name)), c.name);
        // A list property reports "list_" plus its element type name, so Targets gives
        // "list_convert_target_settings".
        EXPECT_EQ(Narrow(info->GetTypeName()), c.type_name) << c.name;
    }
    // Compress has no property record, which is why it never appears in any written text.
    EXPECT_EQ(convert_texture_settings::StaticTypeInfo()->FindProperty(zvstring("Compress")), nullptr);
}

// A model file with two targets, the second holding one file option without a Compress entry.
convert_model_settings TwoTargetModel()
{
    // The scalars are moved off their defaults (2.5 against 1, 4096 against 2048), so a reader
    // that kept the defaults would be caught.
    convert_model_settings model;
    model.BumpMapScaling = 2.5;
    model.MaxTextureSize = 4096;
    convert_target_settings& desktop = model.Targets.AppendNew();
    desktop.Target = zvstring("Desktop");
    desktop.Repaints.Append(zvstring("red"));
    convert_target_settings& mobile = model.Targets.AppendNew();
    mobile.Target = zvstring("Mobile");
    convert_texture_settings& option = mobile.FileOptions.AppendNew();
    option.Files.Append(zvstring("wing"));
    // Two file names of different lengths, so the test can check their order and whole contents
    // after reading.
    option.Files.Append(zvstring("wing_tip_texture"));
    option.MaxTextureSize = 512;
    option.Compress = false;  // not written: the reader's element keeps its default
    return model;
}

// Reading replaces the lists (text and binary forms alike), and a texture record that the reader
// appends has Compress set.
TEST(ConvertSettings, ReadingReplacesListsAndAppendsCompressedTextureRecords)
{
    convert_model_settings written = TwoTargetModel();
    zvslist<uint8> scratch;
    // The same record is written in both text and binary form, so the loop below checks both
    // readers on the same data.
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("model_text.zvc"), convert_model_settings::StaticTypeInfo(), &written));
    ASSERT_TRUE(zv2file::SaveBinaryFile(scratch, zvstring("model_binary.zvc"), convert_model_settings::StaticTypeInfo(),
                                        &written, false, zvstring()));
    for (const char* file : {"model_text.zvc", "model_binary.zvc"})
    {
        convert_model_settings model;
        // Three targets and a stale repaint are filled in first. A reader that appended instead of
        // replacing would leave five targets or two repaints, and the count checks would fail.
        for (const char* name : {"a", "b", "c"})
            model.Targets.AppendNew().Target = zvstring(name);
        model.Targets[0].Repaints.Append(zvstring("old"));
        zvslist<uint8> bytes;
        ASSERT_TRUE(zv2file::LoadFile(bytes, zvstring(file), {convert_model_settings::StaticTypeInfo(), &model},
                                      zvstring()))
            << file;
        EXPECT_EQ(model.BumpMapScaling, 2.5) << file;
        EXPECT_EQ(model.MaxTextureSize, 4096) << file;
        ASSERT_EQ(model.Targets.count, 2) << file;
        EXPECT_EQ(Narrow(model.Targets[0].Target), "Desktop") << file;
        ASSERT_EQ(model.Targets[0].Repaints.count, 1) << file;
        EXPECT_EQ(Narrow(model.Targets[0].Repaints[0]), "red") << file;
        EXPECT_EQ(Narrow(model.Targets[1].Target), "Mobile") << file;
        ASSERT_EQ(model.Targets[1].FileOptions.count, 1) << file;
        const convert_texture_settings& option = model.Targets[1].FileOptions[0];
        // Compress was false in the written record but reads back true. It is not stored, so its
        // value comes from the element the reader appends.
        EXPECT_TRUE(option.Compress) << file;
        EXPECT_EQ(option.MaxTextureSize, 512) << file;
        // The option keeps the texture default of 0; it does not take the model's 2.5.
        EXPECT_EQ(option.BumpMapScaling, 0.0) << file;
        EXPECT_FALSE(option.ClampToEdge) << file;
        ASSERT_EQ(option.Files.count, 2) << file;
        EXPECT_EQ(Narrow(option.Files[0]), "wing") << file;
        EXPECT_EQ(Narrow(option.Files[1]), "wing_tip_texture") << file;
    }
}

// Assigning a target record copies every element, Compress included, and shares nothing.
TEST(ConvertSettings, TargetAssignmentCopiesElementByElement)
{
    const convert_model_settings model = TwoTargetModel();
    // The record starts with a stale target and one repaint. Repaints going from 1 to 0 shows that
    // assignment replaces the lists rather than merging them.
    convert_target_settings chosen;
    chosen.Target = zvstring("stale");
    chosen.Repaints.Append(zvstring("x"));
    chosen = model.Targets[1];
    EXPECT_EQ(Narrow(chosen.Target), "Mobile");
    EXPECT_EQ(chosen.Repaints.count, 0);
    ASSERT_EQ(chosen.FileOptions.count, 1);
    // Assignment keeps Compress false, unlike reading, which gives a fresh element.
    EXPECT_FALSE(chosen.FileOptions[0].Compress);
    EXPECT_EQ(chosen.FileOptions[0].MaxTextureSize, 512);
    // Changing the copy's first file leaves the model's "wing" as it was, so the two lists share
    // no storage.
    chosen.FileOptions[0].Files[0] = zvstring("tail");
    EXPECT_EQ(Narrow(model.Targets[1].FileOptions[0].Files[0]), "wing");
}
}  // namespace
