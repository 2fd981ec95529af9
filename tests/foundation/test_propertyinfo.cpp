/*
 * Checks the reflection data that fx_wing and fx_holder register, and how a property object
 * reaches into an instance. Each property's type name, kind answers, stored flags and offset are
 * checked. Every test finds a property by name with the type's FindProperty and then works on the
 * instance only through that property object. Through it, tests read and write text and binary,
 * append to lists and arrays, create owned pointees and build value sources. Some tests build a
 * zvtypeinfo by hand so that exactly what each Add call stores can be seen.
 */
#include "reflection_fixture.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using zvtest::Narrow;

namespace
{
// Finds an fx_wing property by name. A missing name is recorded as a non-fatal failure that
// carries the name, and nullptr is returned, so any caller that dereferences the result counts on
// the name being registered.
zv2propertyinfo* ExpectWingProperty(const char* name)
{
    zv2propertyinfo* info = fx_wing::StaticTypeInfo()->FindProperty(zvstring(name));
    EXPECT_NE(info, nullptr) << name;
    return info;
}

}  // namespace

TEST(PropertyInfo, TypeNamesAndKindFlags)
{
    // One row per fx_wing property, giving the expected type name and the six kind answers in the
    // order the loop checks them.
    struct row
    {
        const char* property;
        const char* type_name;
        // These mirror IsCompound, IsList, IsArray, IsPointer, IsFunction and IsLink. The rows
        // show the answers do not follow the type name: Children is a pointer list yet IsPointer
        // is false, and Partner, named pointer, answers only IsLink.
        bool compound, list, array, pointer, function, link;
    } rows[] = {
        {"Span", "float64", false, false, false, false, false, false},
        {"Position", "vector3_float64", false, false, false, false, false, false},
        {"Label", "string8", false, false, false, false, false, false},
        {"Table", "array_float64", false, false, true, false, false, false},
        {"Points", "list_float64", false, true, false, false, false, false},
        {"Profile", "list_vector2_float64", false, true, false, false, false, false},
        {"InputAngle", "zvgetinput<double>", false, false, false, false, false, true},
        {"InputText", "zvgetinput<zvstring>", false, false, false, false, false, true},
        {"OutputLift", "zvsetoutput<double>", false, false, false, false, false, true},
        {"InputList", "list_zvgetinput<double>", false, true, false, false, false, true},
        {"MessageId", "zvmessagepumpid", false, false, false, false, false, true},
        {"Partner", "pointer", false, false, false, false, false, true},
        {"Children", "pointer_list_fx_element", true, true, false, false, false, false},
        {"Linked", "list_fx_element", false, true, false, false, false, true},
        {"Lift", "float64()", false, false, false, false, true, false},
        {"SetFlap", "void(float64)", false, false, false, false, false, false},
        {"Scaled", "float64(float64)", false, false, false, false, false, false},
        {"SpanAccess", "float64", false, false, false, false, false, false},
    };
    for (const row& r : rows)
    {
        zv2propertyinfo* info = ExpectWingProperty(r.property);
        // ASSERT ends the test on a missing name, because each line after it dereferences info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Narrow(info->GetTypeName()), r.type_name) << r.property;
        EXPECT_EQ(info->IsCompound(), r.compound) << r.property;
        EXPECT_EQ(info->IsList(), r.list) << r.property;
        EXPECT_EQ(info->IsArray(), r.array) << r.property;
        EXPECT_EQ(info->IsPointer(), r.pointer) << r.property;
        // Lift, a call with no argument, is the only row that answers IsFunction. SetFlap and
        // Scaled answer none of the six.
        EXPECT_EQ(info->IsFunction(), r.function) << r.property;
        EXPECT_EQ(info->IsLink(), r.link) << r.property;
    }
    // fx_holder covers the fx_point shapes the wing lacks: a nested value, a value list, an owned
    // pointer list and a single owned pointer. Single is the only one here that answers IsPointer.
    zvtypeinfo* holder = fx_holder::StaticTypeInfo();
    EXPECT_EQ(Narrow(holder->FindProperty(zvstring("Origin"))->GetTypeName()), "fx_point");
    EXPECT_TRUE(holder->FindProperty(zvstring("Origin"))->IsCompound());
    EXPECT_EQ(Narrow(holder->FindProperty(zvstring("Points"))->GetTypeName()), "list_fx_point");
    EXPECT_TRUE(holder->FindProperty(zvstring("Points"))->IsCompound());
    EXPECT_EQ(Narrow(holder->FindProperty(zvstring("OwnedPoints"))->GetTypeName()), "pointer_list_fx_point");
    EXPECT_EQ(Narrow(holder->FindProperty(zvstring("Single"))->GetTypeName()), "pointer_fx_point");
    EXPECT_TRUE(holder->FindProperty(zvstring("Single"))->IsPointer());
}

TEST(PropertyInfo, FlagsAreStoredAndInputsAndOutputsAreMarked)
{
    // The offsets and flags are passed in by hand, so no real struct layout stands behind this
    // type. Only the stored numbers are checked.
    zvtypeinfo type(1, "fx_flags");
    type.AddVariableFloat64("Plain", 0, 0);
    // An input or an output is stored with 0x4000000 added to the flags given. In's 0 becomes
    // 0x4000000, and Out's 0x12 becomes 0x4000012.
    type.AddInputFloat64("In", 8, 0);
    type.AddOutputFloat64("Out", 24, 0x12);
    // A plain variable keeps its flags exactly as given, even a high value such as 0x200000, and
    // keeps its offset of 40.
    type.AddVariableInt32("Odd", 40, 0x200000);
    EXPECT_EQ(type.properties[0]->flags, 0u);
    EXPECT_EQ(type.properties[1]->flags, 0x4000000u);
    EXPECT_EQ(type.properties[2]->flags, 0x4000012u);
    EXPECT_EQ(type.properties[3]->flags, 0x200000u);
    EXPECT_EQ(type.properties[3]->offset, 40);
    // The mask check only needs kPolymorphic set on Children. Other bits may be set beside it.
    EXPECT_EQ(ExpectWingProperty("Children")->flags & zv2propertyinfo::kPolymorphic, zv2propertyinfo::kPolymorphic);
    // Registration order is kept: base properties are not copied into the derived type.
    EXPECT_EQ(Narrow(zvstring(fx_wing::StaticTypeInfo()->properties[0]->name)), "Span");
}

TEST(PropertyInfo, MemberAddressesAndValues)
{
    fx_wing wing;
    wing.Span = 12.5;
    // For a plain member, GetAddress returns the member's own address inside the instance, for
    // Mass as well as Span.
    EXPECT_EQ(ExpectWingProperty("Span")->GetAddress(&wing), &wing.Span);
    EXPECT_EQ(ExpectWingProperty("Mass")->GetAddress(&wing), &wing.Mass);
    zvstring text;
    // WriteText appends, and text starts empty here, so the result is only the value's text.
    ExpectWingProperty("Span")->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "12.5");
    ExpectWingProperty("Span")->ReadText(&wing, zvstring("3.25"));
    EXPECT_EQ(wing.Span, 3.25);
    // WriteBinary appends the 8 bytes of the float64. Span is zeroed before ReadBinary reads them
    // back from offset 0 with length 8, so the value has to come from the bytes.
    zvslist<uint8> bytes;
    ExpectWingProperty("Span")->WriteBinary(bytes, &wing);
    ASSERT_EQ(bytes.count, 8);
    wing.Span = 0;
    ExpectWingProperty("Span")->ReadBinary(bytes.items, 0, 8, &wing);
    EXPECT_EQ(wing.Span, 3.25);

    // SpanAccess has type name float64 but is listed apart from Span. Its text read lands in
    // wing.Span, so "7" sets Span to 7, and its text write reads Span back as "7".
    ExpectWingProperty("SpanAccess")->ReadText(&wing, zvstring("7"));
    EXPECT_EQ(wing.Span, 7.0);
    // text is reset before each write, because WriteText appends to what is already there.
    text = zvstring();
    ExpectWingProperty("SpanAccess")->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "7");

    text = zvstring();
    // A link property such as InputAngle has no text form. WriteText appends the fixed phrase "no
    // conversion defined" instead.
    ExpectWingProperty("InputAngle")->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "no conversion defined");
}

TEST(PropertyInfo, ValueListsAndArrays)
{
    fx_wing wing;
    // AppendDefault returns an untyped pointer to the new element. The caller casts it to float64
    // because Points is list_float64.
    zv2propertyinfo* points = ExpectWingProperty("Points");
    *static_cast<float64*>(points->AppendDefault(&wing)) = 1;
    *static_cast<float64*>(points->AppendDefault(&wing)) = 2.5;
    EXPECT_EQ(points->GetCount(&wing), 2);
    EXPECT_EQ(*static_cast<float64*>(points->GetElement(&wing, 1)), 2.5);
    zvstring text;
    // List text is each element followed by one blank, which gives "1 2.5 " with its trailing
    // space.
    points->WriteText(text, &wing);
    EXPECT_EQ(Narrow(text), "1 2.5 ");
    // ClearElements sets count to zero but keeps the allocated block, so capacity stays at least
    // 2.
    points->ClearElements(&wing);
    EXPECT_EQ(wing.Points.count, 0);
    EXPECT_GE(wing.Points.capacity, 2u);

    // Table is a fixed array of three float64. GetCount gives the array length, and GetElement
    // returns nullptr for an index outside 0..2, both 3 and -1.
    zv2propertyinfo* table = ExpectWingProperty("Table");
    EXPECT_EQ(table->GetCount(&wing), 3);
    EXPECT_EQ(table->GetElement(&wing, 2), &wing.Table[2]);
    EXPECT_EQ(table->GetElement(&wing, 3), nullptr);
    EXPECT_EQ(table->GetElement(&wing, -1), nullptr);
}

TEST(PropertyInfo, PolymorphicListCreatesOnlyBelowItsBaseAndFindsByName)
{
    fx_wing wing;
    // Children holds fx_element pointers. AppendNamed creates an object by type name and stores
    // the name given with it.
    zv2propertyinfo* children = ExpectWingProperty("Children");
    // fx_point is refused here: the result is null and nothing is added.
    const zvtyped_pointer none = children->AppendNamed(&wing, zvstring("fx_point"), zvstring("p"));
    EXPECT_EQ(none.object, nullptr);
    EXPECT_EQ(wing.Children.count, 0);
    // The base type fx_element is refused too. Only types below it are created.
    const zvtyped_pointer abstract = children->AppendNamed(&wing, zvstring("fx_element"), zvstring("e"));
    EXPECT_EQ(abstract.object, nullptr);
    EXPECT_EQ(wing.Children.count, 0);

    // A created element comes back with the object pointer and its registered type, here
    // fx_engine.
    const zvtyped_pointer engine = children->AppendNamed(&wing, zvstring("fx_engine"), zvstring("left"));
    ASSERT_NE(engine.object, nullptr);
    EXPECT_EQ(engine.type, fx_engine::StaticTypeInfo());
    // AppendById takes the type name's hash instead of the name. Like AppendByTypeName, it gives
    // the element an empty name.
    const zvtyped_pointer unnamed = children->AppendById(&wing, zvstring_literal("fx_wing").hash);
    ASSERT_NE(unnamed.object, nullptr);
    const zvtyped_pointer by_name = children->AppendByTypeName(&wing, zvstring("fx_engine"));
    ASSERT_NE(by_name.object, nullptr);
    EXPECT_EQ(wing.Children.count, 3);
    // GetElementName and GetElementType take the element pointer, not an index. They report the
    // stored name and the type actually created, fx_wing for the second element.
    EXPECT_EQ(Narrow(children->GetElementName(wing.Children[0])), "left");
    EXPECT_EQ(children->GetElementType(wing.Children[1]), fx_wing::StaticTypeInfo());

    // FindElement looks up elements by their stored name. It returns the object with its
    // registered type, and an unknown name gives a null object.
    EXPECT_EQ(children->FindElement(&wing, zvstring("left")).object, engine.object);
    EXPECT_EQ(children->FindElement(&wing, zvstring("left")).type, fx_engine::StaticTypeInfo());
    EXPECT_EQ(children->FindElement(&wing, zvstring("right")).object, nullptr);
    // The unnamed elements have empty names, but an empty name finds nothing.
    EXPECT_EQ(children->FindElement(&wing, zvstring()).object, nullptr);

    // The pointers are copied before ClearElements. The test deletes the objects itself
    // afterwards, so clearing must only empty the list.
    zvslist<fx_element*> owned = wing.Children;
    children->ClearElements(&wing);
    EXPECT_EQ(wing.Children.count, 0);
    for (fx_element* e : owned)
        delete e;
}

TEST(PropertyInfo, NestedObjectsPointerListsAndOwnedPointers)
{
    fx_holder holder;
    zvtypeinfo* type = fx_holder::StaticTypeInfo();
    // Origin is an fx_point held by value, so its address lies inside holder.
    EXPECT_EQ(type->FindProperty(zvstring("Origin"))->GetAddress(&holder), &holder.Origin);

    zv2propertyinfo* points = type->FindProperty(zvstring("Points"));
    // For a value list, AppendDefault builds the fx_point in the list's own storage, so X set
    // through the pointer shows in holder.Points[0].
    static_cast<fx_point*>(points->AppendDefault(&holder))->X = 4;
    EXPECT_EQ(holder.Points[0].X, 4);

    zv2propertyinfo* owned = type->FindProperty(zvstring("OwnedPoints"));
    // For a pointer list, AppendDefault allocates a new fx_point and stores its pointer.
    // GetElement(0) returns that pointer, not the address of a slot.
    auto* made = static_cast<fx_point*>(owned->AppendDefault(&holder));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(owned->GetElement(&holder, 0), made);
    // Clearing only empties the list, so made still belongs to the test and is deleted here.
    owned->ClearElements(&holder);
    EXPECT_EQ(holder.OwnedPoints.count, 0);
    delete made;

    zv2propertyinfo* single = type->FindProperty(zvstring("Single"));
    // For a pointer property, GetAddress gives the pointee, not the member's slot, so it is
    // nullptr until something is created.
    EXPECT_EQ(single->GetAddress(&holder), nullptr);
    const zvtyped_pointer first = single->CreatePointee(&holder);
    ASSERT_NE(first.object, nullptr);
    EXPECT_EQ(first.type, fx_point::StaticTypeInfo());
    // LiveBytes is sampled while the first pointee exists. The same count after the second
    // CreatePointee shows that the first was freed as its same-sized replacement was allocated.
    const int64 live = zvmemory::LiveBytes();
    const zvtyped_pointer second = single->CreatePointee(&holder);  // replaces and deletes the first
    EXPECT_EQ(holder.Single, second.object);
    EXPECT_EQ(single->GetElement(&holder, 0), second.object);
    EXPECT_EQ(zvmemory::LiveBytes(), live);
    // The test frees the last pointee itself and nulls the member, so holder is left pointing at
    // nothing freed.
    delete holder.Single;
    holder.Single = nullptr;
}

TEST(PropertyInfo, SourcesFromMembersFunctionsAndActions)
{
    fx_wing wing;
    wing.Span = 3;
    // MakeSource wraps a property in an object that reads it from this instance. The result also
    // reports the value type, float64 here.
    zvsource_result member = ExpectWingProperty("Span")->MakeSource(&wing);
    ASSERT_NE(member.source, nullptr);
    EXPECT_EQ(member.type, zvtypeinfo::OfFloat64());
    // The cast follows the reported type. The source keeps the instance pointer, returned by
    // GetObject, and reads Span again at each GetValue, so the change to 4 is seen.
    auto* reader = static_cast<zvvalue_source<float64>*>(member.source);
    wing.Span = 4;
    EXPECT_EQ(reader->GetValue(), 4.0);  // read at every call
    EXPECT_EQ(reader->GetObject(), &wing);

    // For a function property with no argument, GetValue calls Lift on the wing, which yields 8
    // here.
    zvsource_result function = ExpectWingProperty("Lift")->MakeSource(&wing);
    EXPECT_EQ(static_cast<zvvalue_source<float64>*>(function.source)->GetValue(), 8.0);

    // A void function taking one argument becomes a sink: IsSink is true, and Set passes its value
    // to SetFlap, which stores it in Flap.
    zvsource_result action = ExpectWingProperty("SetFlap")->MakeSource(&wing);
    ASSERT_TRUE(action.source->IsSink());
    static_cast<zvvalue_sink<float64>*>(action.source)->Set(0.5);
    EXPECT_EQ(wing.Flap, 0.5);

    // A function with both an argument and a result, and a list property, get no source:
    // MakeSource returns a null source.
    EXPECT_EQ(ExpectWingProperty("Scaled")->MakeSource(&wing).source, nullptr);
    EXPECT_EQ(ExpectWingProperty("Points")->MakeSource(&wing).source, nullptr);
    // The caller owns each source it got from MakeSource and deletes it.
    delete member.source;
    delete function.source;
    delete action.source;
}

TEST(PropertyInfo, Uint32VariableKeepsItsFullRange)
{
    // A local struct whose layout gives the offsets 0 and 4 that are registered below.
    struct fx_counter
    {
        int32 before = -1;
        uint32 value = 0;
    } counter;
    zvtypeinfo type(2, "fx_counter");
    type.AddVariableInt32("Before", 0, 0);
    type.AddVariableUint32("Value", 4, 0x10);
    ASSERT_EQ(type.properties.count, 2);
    zv2propertyinfo* info = type.properties[1];
    EXPECT_EQ(Narrow(zvstring(info->name)), "Value");
    // The stored name carries the same hash that zvstring_literal computes, so a lookup by literal
    // hash finds it.
    EXPECT_EQ(info->name.hash, zvstring_literal("Value").hash);
    EXPECT_EQ(info->offset, 4);
    EXPECT_EQ(info->flags, 0x10u);
    EXPECT_EQ(Narrow(info->GetTypeName()), "uint32");
    EXPECT_EQ(info->GetAddress(&counter), &counter.value);

    // Above the int32 range: the text and the four binary bytes keep it unsigned.
    info->ReadText(&counter, zvstring("4294967295"));
    EXPECT_EQ(counter.value, 4294967295u);
    // before, at offset 0, still holds -1, so the read wrote only the four bytes at offset 4.
    EXPECT_EQ(counter.before, -1);
    zvstring text;
    info->WriteText(text, &counter);
    EXPECT_EQ(Narrow(text), "4294967295");
    zvslist<uint8> bytes;
    info->WriteBinary(bytes, &counter);
    // A uint32 is exactly 4 bytes. value is set to 7 in between so that the read back is visible.
    ASSERT_EQ(bytes.count, 4);
    counter.value = 7;
    info->ReadBinary(bytes.items, 0, 4, &counter);
    EXPECT_EQ(counter.value, 4294967295u);
}
