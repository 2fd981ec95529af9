/*
 * Checks how node properties are linked from text through fx_node_model. Number text becomes a
 * constant, and other text is resolved as a node.property name. A link is accepted only from an
 * output of the input's own type. The tests also cover list and point-list properties read from
 * text, Output properties as computed functions that are never linked or written to files, message
 * names that must begin with a letter, and linked outputs that compute again on every read. The
 * last test compares each node type's property names and types against a golden list.
 */
#include "graphics_fixture.h"

#include "foundation/zv2file.h"
#include "graphics/graphics_input.h"
#include "graphics/graphics_transform.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

// Number text sets a constant on any input kind: "1" on a vector input gives (1, 0, 0), and "2" on
// a matrix input puts 2 in m[0].
TEST(NodeLinks, NumbersBecomeConstantsAndOtherTextsNames)
{
    fx_node_model model;
    fx_reader reader;
    graphics_input input;
    input.Offset = 4;
    model.Add("in", input);

    EXPECT_TRUE(model.Link(reader, "Scalar", "0.5"));
    EXPECT_FALSE(reader.Scalar.IsUnconnected());
    EXPECT_EQ(reader.Scalar.Get(), 0.5);

    EXPECT_TRUE(model.Link(reader, "Vector", "1"));
    const zvvector3d v = reader.Vector.Get();
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);

    EXPECT_TRUE(model.Link(reader, "Matrix", "2"));
    EXPECT_FALSE(reader.Matrix.IsUnconnected());
    EXPECT_EQ(reader.Matrix.Get().m[0], 2);

    // A plus sign or a blank makes a name; names that resolve to nothing leave the input alone.
    for (const char* text : {"+1", "a b"})
    {
        // A new reader for each text, so an earlier link cannot hide whether this one left the
        // input unconnected.
        fx_reader fresh;
        // Link still returns true: a name that resolves to nothing is not an error, and the input
        // keeps reading 0.
        EXPECT_TRUE(model.Link(fresh, "Scalar", text)) << text;
        EXPECT_TRUE(fresh.Scalar.IsUnconnected()) << text;
        EXPECT_EQ(fresh.Scalar.Get(), 0) << text;
    }
    // "in.Output" resolves to the graphics_input added as "in", and the read gives 4, the Offset
    // set above.
    EXPECT_TRUE(model.Link(reader, "Scalar", "in.Output"));
    EXPECT_EQ(reader.Scalar.Get(), 4);
    // None of the links above, resolved or not, set the model's error flag.
    EXPECT_FALSE(model.context.error);
}

// Linking a scalar output to a vector input fails three ways at once: Link returns false,
// context.error is set, and the input stays unconnected and reads zeros.
TEST(NodeLinks, InputsTakeOnlyOutputsOfTheirOwnType)
{
    fx_node_model model;
    graphics_input scalar;
    graphics_input_vec3 vector;
    vector.Offset = {1, 2, 3};
    graphics_rotation rotation;
    model.Add("s", scalar);
    model.Add("v", vector);
    model.Add("r", rotation);

    fx_reader reader;
    EXPECT_FALSE(model.Link(reader, "Vector", "s.Output"));
    EXPECT_TRUE(model.context.error);
    EXPECT_TRUE(reader.Vector.IsUnconnected());
    EXPECT_EQ(reader.Vector.Get().x, 0);
    EXPECT_EQ(reader.Vector.Get().z, 0);

    // The error flag stays set until it is cleared, so it is reset before the links that must
    // succeed.
    model.context.error = false;
    EXPECT_TRUE(model.Link(reader, "Vector", "v.Output"));
    EXPECT_EQ(reader.Vector.Get().z, 3);
    // m[12] is compared with a direct Output() call and must be nonzero, so the match cannot come
    // from two identity matrices.
    rotation.Pivot = {1, 0, 0};
    rotation.Axis = {0, 0, 1};
    rotation.InputAngle.SetConstant(1);
    EXPECT_TRUE(model.Link(reader, "Matrix", "r.Output"));
    EXPECT_EQ(reader.Matrix.Get().m[12], rotation.Output().m[12]);
    EXPECT_NE(reader.Matrix.Get().m[12], 0);
    EXPECT_FALSE(model.context.error);
}

TEST(NodeLinks, InputListKeepsTheResolvedWordsInOrder)
{
    fx_node_model model;
    graphics_input n1, n2;
    graphics_input_vec3 v;
    n1.Offset = 1;
    n2.Offset = 2;
    model.Add("n1", n1);
    model.Add("n2", n2);
    model.Add("v", v);
    zv2propertyinfo* inputs = fx_reader::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    EXPECT_EQ(Narrow(inputs->GetTypeName()), "list_zvgetinput<double>");
    EXPECT_TRUE(inputs->IsList());
    EXPECT_TRUE(inputs->IsLink());

    fx_reader reader;
    // Each word resolves on its own. "0.25" becomes a constant entry and "ghost" gives no entry at
    // all, so four words make three entries in their written order.
    EXPECT_TRUE(model.Link(reader, "Inputs", "n1.Output 0.25 ghost n2.Output"));
    ASSERT_EQ(reader.Inputs.count, 3);
    EXPECT_EQ(reader.Inputs[0].Get(), 1);
    EXPECT_EQ(reader.Inputs[1].Get(), 0.25);
    EXPECT_EQ(reader.Inputs[2].Get(), 2);
    // Every entry Link makes carries the hash of the list property's own name.
    for (const zvgetinput<float64>& entry : reader.Inputs)
        EXPECT_EQ(entry.name_hash, inputs->name.hash);
    n2.Offset = 5;  // linked, not copied
    EXPECT_EQ(reader.Inputs[2].Get(), 5);
    EXPECT_FALSE(model.context.error);

    // Linking again replaces the entries; a source of another type is skipped with the error flag.
    EXPECT_TRUE(model.Link(reader, "Inputs", "v.Output n2.Output"));
    // "v.Output" is a vector output, so it is dropped and only n2's entry remains, reading 5 after
    // the change above.
    ASSERT_EQ(reader.Inputs.count, 1);
    EXPECT_EQ(reader.Inputs[0].Get(), 5);
    EXPECT_TRUE(model.context.error);

    // AppendDefault adds an unconnected entry whose name_hash is 0, unlike the entries that Link
    // makes.
    auto* added = static_cast<zvgetinput<float64>*>(inputs->AppendDefault(&reader));
    EXPECT_EQ(reader.Inputs.count, 2);
    EXPECT_TRUE(added->IsUnconnected());
    EXPECT_EQ(added->name_hash, 0u);
}

// Map text is parenthesised points. Reading again replaces the whole list, and a group with one
// number gives y = 0, so "(1)" becomes (1, 0).
TEST(NodeLinks, PointListReadsPairsAndSingleNumbers)
{
    zv2propertyinfo* map = fx_reader::StaticTypeInfo()->FindProperty(zvstring("Map"));
    EXPECT_EQ(Narrow(map->GetTypeName()), "list_vector2_float64");
    fx_reader reader;
    map->ReadText(&reader, zvstring("(1 2) (3 4) (5 6)"));
    ASSERT_EQ(reader.Map.count, 3);
    EXPECT_EQ(reader.Map[2].x, 5);
    EXPECT_EQ(reader.Map[2].y, 6);
    map->ReadText(&reader, zvstring("(0 0) (1)"));
    ASSERT_EQ(reader.Map.count, 2);
    EXPECT_EQ(reader.Map[0].x, 0);
    EXPECT_EQ(reader.Map[0].y, 0);
    EXPECT_EQ(reader.Map[1].x, 1);
    EXPECT_EQ(reader.Map[1].y, 0);
}

// For each node type, Output is a function property of the listed type. Linking to it fails,
// writing it gives empty text, and the whole-object text has a [Name] section but no Output.
TEST(NodeLinks, OutputsAreComputedAndNeverWritten)
{
    struct output_case
    {
        zvtypeinfo* type;
        const char* type_name;
    };
    const output_case cases[] = {
        {graphics_input::StaticTypeInfo(), "float64()"},
        {graphics_input_color::StaticTypeInfo(), "vector3_float64()"},
        {graphics_input_text::StaticTypeInfo(), "string8()"},
        {graphics_rotation::StaticTypeInfo(), "matrix4_float64()"},
    };
    fx_node_model model;
    for (const output_case& c : cases)
    {
        // The unique_ptr owns each created node, so every round frees its object.
        std::unique_ptr<graphics> node(static_cast<graphics*>(c.type->createobject()));
        zv2propertyinfo* output = c.type->FindProperty(zvstring("Output"));
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(Narrow(output->GetTypeName()), c.type_name);
        EXPECT_TRUE(output->IsFunction());
        EXPECT_FALSE(output->IsLink() || output->IsList() || output->IsArray() || output->IsPointer() ||
                     output->IsCompound());
        EXPECT_FALSE(output->Link(node.get(), zvstring("x.Output"), model.context, 0));
        zvstring written;
        output->WriteText(written, node.get());
        EXPECT_TRUE(written.IsEmpty());
        const std::string file = Narrow(zv2file::WriteText(c.type, node.get()));
        EXPECT_NE(file.find("[Name]"), std::string::npos) << file;
        EXPECT_EQ(file.find("Output"), std::string::npos) << file;
    }
}

// "speed" begins with a letter, so InputID becomes the model's id for it. "1abc" leaves InputID at
// 0, so the node answers neither message and Output keeps reading its Offset of 1.
TEST(NodeLinks, MessageNamesMustBeginWithALetter)
{
    fx_node_model model;
    graphics_input named, numbered;
    EXPECT_TRUE(model.Link(named, "InputID", "speed"));
    EXPECT_EQ(named.InputID, model.MessageId("speed"));
    EXPECT_NE(named.InputID, 0u);

    numbered.Offset = 1;
    EXPECT_TRUE(model.Link(numbered, "InputID", "1abc"));
    EXPECT_EQ(numbered.InputID, 0u);
    EXPECT_FALSE(SendDouble(numbered, model.MessageId("1abc"), 3));
    EXPECT_FALSE(SendDouble(numbered, model.MessageId("speed"), 3));
    EXPECT_EQ(numbered.Output(), 1);
}

// A linked output is computed on each read, never cached. Every read of the reader's matrix
// rewrites rotation.node_matrix and follows the latest angle sent by message.
TEST(NodeLinks, EveryReadComputesAgain)
{
    fx_node_model model;
    graphics_input angle;
    graphics_rotation rotation;
    model.Add("angle", angle);
    model.Add("rotation", rotation);
    EXPECT_TRUE(model.Link(angle, "InputID", "heading"));
    EXPECT_TRUE(model.Link(rotation, "InputAngle", "angle.Output"));
    rotation.Axis = {0, 0, 1};
    fx_reader reader;
    EXPECT_TRUE(model.Link(reader, "Matrix", "rotation.Output"));

    EXPECT_TRUE(SendDouble(angle, angle.InputID, 0.5));
    const zvmatrix4d first = reader.Matrix.Get();
    rotation.node_matrix.m[1] = 42;  // each read rewrites it
    EXPECT_EQ(reader.Matrix.Get().m[1], first.m[1]);
    EXPECT_EQ(rotation.node_matrix.m[1], first.m[1]);
    EXPECT_TRUE(SendDouble(angle, angle.InputID, 1.0));
    const zvmatrix4d second = reader.Matrix.Get();
    // Rotating about z by the sent angle a gives m[1] = -sin(a), so the two reads give -sin(0.5)
    // and -sin(1.0).
    EXPECT_NEAR(first.m[1], -std::sin(0.5), 1e-12);
    EXPECT_NEAR(second.m[1], -std::sin(1.0), 1e-12);
    EXPECT_NEAR(rotation.node_matrix.m[1], -std::sin(1.0), 1e-12);
}

// Each pair is a type name and its properties as Name:type; "()" after a type marks a computed
// function property such as Output.
TEST(NodeTypes, GoldenListOfTheNodeTypes)
{
    const std::vector<std::pair<std::string, std::string>> golden = {
        {"graphics_input", "InputID:zvmessagepumpid Output:float64() Scaling:float64 Offset:float64"},
        {"graphics_input_color", "InputID:zvmessagepumpid Output:vector3_float64() Color:vector3_float64"},
        {"graphics_input_orientation", "InputID:zvmessagepumpid Output:float64()"},
        {"graphics_input_text", "InputID:zvmessagepumpid Output:string8()"},
        {"graphics_input_vec3",
         "InputID:zvmessagepumpid Output:vector3_float64() Scaling:float64 Offset:vector3_float64"},
        {"graphics_rotation", "InputAngle:zvgetinput<double> InputTransform:zvgetinput<zvmatrix4d> "
                              "Axis:vector3_float64 Pivot:vector3_float64 Output:matrix4_float64()"},
        {"graphics_translation", "Input:zvgetinput<double> InputTransform:zvgetinput<zvmatrix4d> "
                                 "Axis:vector3_float64 Output:matrix4_float64()"},
        {"graphics_linkage", "InputTransform0:zvgetinput<zvmatrix4d> InputTransform1:zvgetinput<zvmatrix4d> "
                             "Joint0:vector3_float64 Joint1:vector3_float64 AttachTo:uint32 Output:matrix4_float64()"},
    };
    ExpectNodeTypes(golden);
}
