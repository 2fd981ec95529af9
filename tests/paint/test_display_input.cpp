/*
 * Checks the record-type property layer behind display inputs and text blocks. A local record,
 * fx_input_display, is registered with an Inputs list and members of several value kinds. The
 * tests drive its properties' text and binary forms, link them by qualified name, grow and clear
 * lists, and round-trip whole records through zv2file. Qualified names resolve only through
 * InstallResolver, which maps "display.<member>" onto one display object. LinkMember then plays
 * the part of an input's link step for a typed zvgetinput.
 */
#include "foundation/zv2file.h"
#include "foundation/zvmath.h"
#include "paint/display_input.h"
#include "paint/display_textblock.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A display with an Inputs list and a member of each 32-bit float kind and a name hash.
class fx_input_display
{
    ZV_DECLARE_RECORD_TYPE(fx_input_display)
public:
    zvslist<graphics_animation_display_input> Inputs;
    float32 Gain = 0;
    zvvector2f Offset;
    zvvector4f Colour;
    zvstringhash Key;
    // A float64 member, which the tests below show a text input and a float32 input both refuse.
    float64 Wide = 0;
};

void RegisterInputDisplay(zvtypeinfo& type)
{
    zv2propertyinfo_display_inputs::Register(type, "Inputs", &fx_input_display::Inputs);
    type.AddVariableFloat32("Gain", zvoffset_of(&fx_input_display::Gain), 0);
    type.AddVariableVector2Float32("Offset", zvoffset_of(&fx_input_display::Offset), 0);
    type.AddVariableVector4Float32("Colour", zvoffset_of(&fx_input_display::Colour), 0);
    type.AddVariableStringHash("Key", zvoffset_of(&fx_input_display::Key), 0);
    type.AddVariableFloat64("Wide", zvoffset_of(&fx_input_display::Wide), 0);
}

// A gtest ASSERT cannot be used in a function that returns a value, so a missing name is reported
// with EXPECT and null is returned to the caller.
zv2propertyinfo* Property(zvtypeinfo* type, const char* name)
{
    zv2propertyinfo* info = type->FindProperty(zvstring(name));
    EXPECT_NE(info, nullptr) << name;
    return info;
}

using zvtest::Narrow;

// Resolves "display.Property" to the given display.
void InstallResolver(zvlink_context& context, fx_input_display& display)
{
    // Text without the "display." prefix gets an empty result. Otherwise substr(8) drops the eight
    // prefix characters ("Gain" from "display.Gain"), and that name is looked up on the record
    // type and paired with the captured display. The display must therefore outlive the context's
    // use of the resolver.
    context.AddQualifiedResolver(0, [&display](const zvstring& text) -> zvproperty_qualified {
        const std::string name = Narrow(text);
        if (name.rfind("display.", 0) != 0)
            return {};
        return {fx_input_display::StaticTypeInfo()->FindProperty(zvstring(name.substr(8).c_str())), &display};
    });
}
// The target side of a qualified name handed to an input of the member's own type, as the link
// step of an input does.
template <typename T>
bool LinkMember(zvgetinput<T>& input, const char* name, zvlink_context& context)
{
    const zvproperty_qualified target = context.ResolveQualified(zvstring(name), 0);
    if (!target.property)
        return false;
    const zvsource_result made = target.property->MakeSource(target.object);
    // The link is refused when the made source's type is not T, when no source was made, or when
    // it is a sink. Deleting a null source does nothing, so any refused result can be deleted
    // here.
    if (made.type != zvtype_of<T>::Get() || !made.source || made.source->IsSink())
    {
        delete made.source;
        return false;
    }
    // The type check above is what allows the source to be cast to zvvalue_source<T>.
    input.Replace(static_cast<zvvalue_source<T>*>(made.source), 0);
    return true;
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(fx_input_display, RegisterInputDisplay)

TEST(DisplayWrap, WrapFloat)
{
    struct wrap_case
    {
        float32 value, low, high, wrapped;
    };
    // Results land in (low, high]. 370 and 725 step down by whole turns to 10 and 5, and -10 steps
    // up to 350. An exact multiple of the range, such as -360 or 360, gives high (360), not low.
    const wrap_case cases[] = {
        {370, 0, 360, 10}, {-10, 0, 360, 350}, {-360, 0, 360, 360}, {360, 0, 360, 360},
        {180, 0, 360, 180}, {-190, -180, 180, 170}, {725, 0, 360, 5},
    };
    for (const wrap_case& c : cases)
        EXPECT_FLOAT_EQ(zvmath::WrapFloat(c.value, c.low, c.high), c.wrapped) << c.value;
}

TEST(DisplayInputs, ListFromPlainTextAndItsTextForm)
{
    fx_input_display display;
    zv2propertyinfo* inputs = Property(fx_input_display::StaticTypeInfo(), "Inputs");
    EXPECT_TRUE(inputs->IsList());
    EXPECT_TRUE(inputs->IsCompound());
    EXPECT_FALSE(inputs->IsLink());
    EXPECT_TRUE(inputs->GetTypeName() == zvstring("list_graphics_animation_display_input"));
    // Each space-separated word becomes one default element, and the words themselves are not
    // kept. Each element writes back as "no conversion defined ". The binary form is empty, and
    // reading zero bytes empties the list.
    inputs->ReadText(&display, zvstring("a b c"));
    ASSERT_EQ(display.Inputs.count, 3);
    for (const graphics_animation_display_input& input : display.Inputs)
    {
        EXPECT_EQ(input.Name.hash, 0u);
        EXPECT_EQ(input.Input.Get(), 0);  // never linked
        EXPECT_TRUE(input.InputText.Get().IsEmpty());
    }
    zvstring written;
    inputs->WriteText(written, &display);
    EXPECT_EQ(Narrow(written), "no conversion defined no conversion defined no conversion defined ");
    zvslist<uint8> bytes;
    inputs->WriteBinary(bytes, &display);
    EXPECT_EQ(bytes.count, 0);
    inputs->ReadBinary(bytes.items, 0, 0, &display);
    EXPECT_EQ(display.Inputs.count, 0);
}

TEST(DisplayInputs, InputTextLinks)
{
    struct link_case
    {
        const char* text;
        bool result;
        bool error;
        const char* shown;
    };
    // A number or empty text links as text. A name the resolver does not know still returns true
    // without error but leaves the shown text empty. A float64 member cannot feed a text input, so
    // Link fails and sets the context's error.
    const link_case cases[] = {
        {"123", true, false, "123"},
        {"-1.5", true, false, "-1.5"},
        {"", true, false, ""},
        {"ghost.Missing", true, false, ""},  // unresolved: the source stays
        {"display.Wide", false, true, ""},   // a float64 is no text
    };
    zv2propertyinfo* text_input = Property(graphics_animation_display_input::StaticTypeInfo(), "InputText");
    EXPECT_EQ(text_input->flags, 0x4000000u);
    for (const link_case& c : cases)
    {
        fx_input_display target;
        zvlink_context context;
        InstallResolver(context, target);
        graphics_animation_display_input input;
        EXPECT_EQ(text_input->Link(&input, zvstring(c.text), context, 0), c.result) << c.text;
        EXPECT_EQ(context.error, c.error) << c.text;
        EXPECT_EQ(Narrow(input.InputText.Get()), c.shown) << c.text;
    }
}

TEST(DisplayInputs, NameWrittenOnlyFromTheKnownTable)
{
    zv2propertyinfo* name = Property(graphics_animation_display_input::StaticTypeInfo(), "Name");
    EXPECT_TRUE(name->GetTypeName() == zvstring("zvstringhash"));
    graphics_animation_display_input input;
    // Name holds a string hash and writes back as text only when the hash is in the known table.
    // Throttle round-trips, while AirspeedKnots reads to a non-zero hash but writes nothing. The
    // binary form is 8 bytes and carries the hash either way.
    name->ReadText(&input, zvstring("Throttle"));
    EXPECT_EQ(input.Name.hash, zvstring("Throttle").Hash());
    zvstring known;
    name->WriteText(known, &input);
    EXPECT_EQ(Narrow(known), "Throttle");

    name->ReadText(&input, zvstring("AirspeedKnots"));
    EXPECT_NE(input.Name.hash, 0u);
    zvstring unknown;
    name->WriteText(unknown, &input);
    EXPECT_TRUE(unknown.IsEmpty());

    zvslist<uint8> bytes;
    name->WriteBinary(bytes, &input);
    ASSERT_EQ(bytes.count, 8);
    graphics_animation_display_input copy;
    name->ReadBinary(bytes.items, 0, 8, &copy);
    EXPECT_EQ(copy.Name.hash, input.Name.hash);
}

TEST(DisplayInputs, StylesGrowAndClearKeepsCapacity)
{
    display_textblock block;
    zv2propertyinfo* styles = Property(display_textblock::StaticTypeInfo(), "Styles");
    for (int i = 0; i < 16; ++i)
        styles->AppendDefault(&block);
    // Sixteen appends fill exactly 16. The seventeenth grows the capacity to 28, which is 16 plus
    // half of 16 plus 4. The existing element 3 keeps its colour and type info through the move.
    // ClearElements drops the count but keeps the capacity.
    EXPECT_EQ(block.Styles.capacity, 16u);
    block.Styles[3].Color = zvvector3d{0, 1, 0};
    auto* added = static_cast<graphics_char_style*>(styles->AppendDefault(&block));
    EXPECT_EQ(block.Styles.capacity, 28u);
    EXPECT_EQ(block.Styles.count, 17);
    EXPECT_EQ(added->Color.x, 1);  // the default style
    EXPECT_EQ(block.Styles[3].Color.y, 1);
    EXPECT_EQ(block.Styles[3].GetTypeInfo(), graphics_char_style::StaticTypeInfo());
    styles->ClearElements(&block);
    EXPECT_EQ(block.Styles.count, 0);
    EXPECT_EQ(block.Styles.capacity, 28u);
}

TEST(DisplayInputs, FloatMembersReadByQualifiedName)
{
    fx_input_display display;
    display.Gain = 2.5f;
    display.Offset = zvvector2f{1, -2};
    display.Colour = zvvector4f{0.25f, 0.5f, 0.75f, 1};
    display.Key.hash = 77;
    zvlink_context context;
    InstallResolver(context, display);
    zvgetinput<float32> gain;
    zvgetinput<zvvector2f> offset;
    zvgetinput<zvvector4f> colour;
    zvgetinput<zvstringhash> key;
    EXPECT_TRUE(LinkMember(gain, "display.Gain", context));
    EXPECT_TRUE(LinkMember(offset, "display.Offset", context));
    EXPECT_TRUE(LinkMember(colour, "display.Colour", context));
    EXPECT_TRUE(LinkMember(key, "display.Key", context));
    // The link holds a source over the member, not its value at link time, so these later writes
    // show through Get.
    display.Gain = 3.5f;  // read at call time
    display.Colour.z = 0.125f;
    EXPECT_EQ(gain.Get(), 3.5f);
    EXPECT_EQ(offset.Get().y, -2);
    EXPECT_EQ(colour.Get().z, 0.125f);
    EXPECT_EQ(key.Get().hash, 77u);

    zvgetinput<float64> wrong;
    EXPECT_FALSE(LinkMember(wrong, "display.Gain", context));  // a float32 is no float64
    // After a refused link the input keeps reading 0.
    EXPECT_EQ(wrong.Get(), 0);
}

TEST(DisplayInputs, FloatKindsTextAndBinaryForms)
{
    fx_input_display display;
    display.Gain = 0.5f;
    display.Colour = zvvector4f{1, 0.5f, 0.25f, 1};
    zvtypeinfo* type = fx_input_display::StaticTypeInfo();
    zvstring gain_text;
    Property(type, "Gain")->WriteText(gain_text, &display);
    // Floats print in their shortest form and vector components are space-separated, so "3 4"
    // reads into x and y.
    EXPECT_EQ(Narrow(gain_text), "0.5");
    zvstring colour_text;
    Property(type, "Colour")->WriteText(colour_text, &display);
    EXPECT_EQ(Narrow(colour_text), "1 0.5 0.25 1");
    Property(type, "Offset")->ReadText(&display, zvstring("3 4"));
    EXPECT_EQ(display.Offset.x, 3);
    EXPECT_EQ(display.Offset.y, 4);
    zvslist<uint8> bytes;
    // Binary forms append to the same list: four floats make 16 bytes, two more make 24, and one
    // more makes 28.
    Property(type, "Colour")->WriteBinary(bytes, &display);
    EXPECT_EQ(bytes.count, 16);
    Property(type, "Offset")->WriteBinary(bytes, &display);
    EXPECT_EQ(bytes.count, 24);
    Property(type, "Gain")->WriteBinary(bytes, &display);
    EXPECT_EQ(bytes.count, 28);
}

TEST(DisplayInputs, TextBlockThroughTheFileWriters)
{
    display_textblock block;
    block.Stride = 14;
    block.ColorGlow = zvvector4f{0, 1, 0, 0.5f};
    block.Styles.Append(graphics_char_style());
    block.Styles.Append(graphics_char_style());
    block.Styles[1].Color = zvvector3d{0, 1, 0};
    block.Styles[1].LargeFont = true;
    block.Styles[1].FontType = 2;
    // The record's text form carries Stride, the glow colour and both styles, and the text reader
    // rebuilds them into a fresh block.
    const zvstring text = zv2file::WriteText(display_textblock::StaticTypeInfo(), &block);

    display_textblock from_text;
    zvlink_context context;
    ASSERT_TRUE(zv2file::ReadText(text, {display_textblock::StaticTypeInfo(), &from_text}, context)) << Narrow(text);
    EXPECT_EQ(from_text.Stride, 14);
    EXPECT_EQ(from_text.ColorGlow.w, 0.5f);
    ASSERT_EQ(from_text.Styles.count, 2) << Narrow(text);
    EXPECT_EQ(from_text.Styles[1].Color.y, 1);
    EXPECT_TRUE(from_text.Styles[1].LargeFont);
    EXPECT_EQ(from_text.Styles[1].FontType, 2);

    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, display_textblock::StaticTypeInfo(), &block);
    display_textblock from_binary;
    // from_binary starts with three styles and ends with two, so reading replaces the list rather
    // than appending to it.
    from_binary.Styles.Append(graphics_char_style());
    from_binary.Styles.Append(graphics_char_style());
    from_binary.Styles.Append(graphics_char_style());
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {display_textblock::StaticTypeInfo(), &from_binary}));
    ASSERT_EQ(from_binary.Styles.count, 2);
    EXPECT_EQ(from_binary.Styles[1].FontType, 2);
    EXPECT_EQ(from_binary.Stride, 14);
}

TEST(DisplayInputs, InputsListThroughATextFileAndItsLinkPass)
{
    fx_input_display display;
    graphics_animation_display_input* throttle = graphics_animation_display_input::AppendToList(display.Inputs);
    throttle->Name.hash = zvstring("Throttle").Hash();
    graphics_animation_display_input::AppendToList(display.Inputs)->Name.hash = zvstring("Flaps").Hash();
    // The written text holds each element's Name in brackets and a default InputText of "no
    // conversion defined". Replacing the first one with 123 gives the link pass a number to keep.
    std::string text = Narrow(zv2file::WriteText(fx_input_display::StaticTypeInfo(), &display));
    ASSERT_NE(text.find("[Throttle]"), std::string::npos) << text;
    // The first element's text input names a number in the file.
    const std::string marker = "[InputText][no conversion defined]";
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, marker.size(), "[InputText][123]");

    fx_input_display read;
    zvlink_context context;  // the link pass runs only with a resolver
    // The resolver points at display, not read. The first element keeps the text 123, while the
    // second element's empty text leaves its input unlinked at 0.
    InstallResolver(context, display);
    ASSERT_TRUE(zv2file::ReadText(zvstring(text.c_str()), {fx_input_display::StaticTypeInfo(), &read}, context));
    ASSERT_EQ(read.Inputs.count, 2) << text;
    EXPECT_EQ(read.Inputs[0].Name.hash, zvstring("Throttle").Hash());
    EXPECT_EQ(read.Inputs[1].Name.hash, zvstring("Flaps").Hash());
    EXPECT_EQ(Narrow(read.Inputs[0].InputText.Get()), "123") << text;
    EXPECT_TRUE(read.Inputs[1].InputText.Get().IsEmpty());
    EXPECT_EQ(read.Inputs[1].Input.Get(), 0);
}

TEST(DisplayInputs, InputsGrowByHalfPlusFour)
{
    zvslist<graphics_animation_display_input> inputs;
    std::vector<uint64> capacities;
    for (int i = 0; i < 20; ++i)
    {
        graphics_animation_display_input::AppendToList(inputs)->Input.SetConstant(i);
        if (capacities.empty() || capacities.back() != inputs.capacity)
            capacities.push_back(inputs.capacity);
    }
    // Each growth adds half the old capacity (integer) plus 4: 0 to 4, 4 to 10, 10 to 19, 19 to
    // 32. ClearList then keeps the 32.
    EXPECT_EQ(capacities, (std::vector<uint64>{4, 10, 19, 32}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(inputs[i].Input.Get(), i);  // moved elements keep their sources
    graphics_animation_display_input::ClearList(inputs);
    EXPECT_EQ(inputs.count, 0);
    EXPECT_EQ(inputs.capacity, 32u);
}
