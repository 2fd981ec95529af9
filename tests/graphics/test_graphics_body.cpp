// Body graphics: the body matrix from position and orientation messages, the rotations the part
// classes build on, the lighting inputs, references to other graphics objects, lists of vectors,
// the shared render-entry and shadow-pass operations and the registered types.
#include "../paint/kind_recorder.h"
#include "foundation/zvmath.h"
#include "graphics/graphics_chain.h"
#include "graphics/graphics_human.h"
#include "graphics/graphics_lighted.h"
#include "graphics_fixture.h"
#include "graphics_test_helpers.h"
#include "part_graphics_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

using zvtest::Narrow;

namespace
{
using graphics_test::Apply;

// Compares component-wise with a default tolerance of 1e-12; callers pass a looser one where the
// inputs are rounded.
void ExpectNear(const zvvector3d& got, const zvvector3d& want, float64 tolerance = 1e-12)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Bitwise comparison through memcmp, so it requires exact identity values rather than near ones.
bool IsIdentity(const zvmatrix4d& m)
{
    return std::memcmp(m.m, zvmatrix4d::Identity().m, sizeof(m.m)) == 0;
}

// A part graphic that names another graphics object and keeps a list of points.
class fx_referencing : public graphics_body
{
    ZV_DECLARE_TYPE(fx_referencing)
public:
    // Registers Graphics as a graphics reference and Points as a list of double-precision vectors
    // at the field's offset, so property readers and linking can reach both.
    static void RegisterProperties(zvtypeinfo& type)
    {
        zvproperties<fx_referencing>(type).GraphicsReference("Graphics", &fx_referencing::Graphics);
        type.AddListVector3Float64("Points", zvoffset_of(&fx_referencing::Points), 0);
    }
    // Stays null until linking resolves a name to a graphics object.
    graphics* Graphics = nullptr;
    zvslist<zvvector3d> Points;
};

// A blurring part: its fade is set by the test.
class fx_faded : public graphics_body
{
public:
    // Lets the test set the value that PrepareDrawFaded reads through GetBlurFade.
    float64 GetBlurFade() override { return fade; }
    float64 fade = 1.0;
};

// One geometry with an identity transform and a single patch, both named after the argument, so
// another call yields a geometry with a different patch.
std::unique_ptr<zvxglgeometry> NamedPatchGeometry(const char* name)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(new zvxglpatch(zvstring(name)));
    return std::make_unique<zvxglgeometry>(zvstring(name), zvmatrix4d::Identity(), patches);
}
}  // namespace

// Registers the class under graphics_body with its properties, so FindProperty and the type
// lookups in these tests find it.
ZV_REGISTER_TYPE(fx_referencing, graphics_body, fx_referencing::RegisterProperties)

TEST(GraphicsBody, OrientationMessagesSetTheRotationBlock)
{
    // Rounded on purpose; the cases expect the quaternion to be normalised before use, so the
    // rounding does not matter.
    const float64 h = 0.7071;
    struct orientation_case
    {
        zvquaterniond q;
        zvvector3d in;
        zvvector3d out;
    } cases[] = {
        {{2, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}},  // normalised first
        {{0, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}},  // a zero quaternion gives the identity
        {{h, 0, 0, h}, {1, 0, 0}, {0, 1, 0}},  // a quarter turn about z
        {{h, h, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // a quarter turn about x
    };
    for (const orientation_case& c : cases)
    {
        graphics_body body;
        body.PositionID = 5;
        body.OrientationID = 6;
        // Position first, then orientation, to show that the orientation keeps the translation the
        // position set.
        ASSERT_TRUE(SendVector3(body, 5, {7, 8, 9}));
        ASSERT_TRUE(SendQuaternion(body, 6, c.q));
        // The expected point is the rotated input plus the position (7, 8, 9).
        ExpectNear(Apply(body.body_matrix, c.in), {c.out.x + 7, c.out.y + 8, c.out.z + 9}, 1e-9);
        // The translation and the last row stay as the position message left them.
        EXPECT_EQ(body.body_matrix.m[12], 7);
        EXPECT_EQ(body.body_matrix.m[14], 9);
        EXPECT_EQ(body.body_matrix.m[3], 0);
        EXPECT_EQ(body.body_matrix.m[15], 1);
    }
}

TEST(GraphicsBody, AnswersOnlyForItsOwnIds)
{
    graphics_body body;
    // Ids of 0 never match: no message carries id 0, and an object with ids 0 takes none.
    EXPECT_FALSE(SendVector3(body, 5, {1, 2, 3}));
    EXPECT_FALSE(SendQuaternion(body, 6, {0, 1, 0, 0}));
    EXPECT_TRUE(IsIdentity(body.body_matrix));

    body.PositionID = 5;
    body.OrientationID = 6;
    // Id 7 matches neither id: false, and the matrix is untouched.
    EXPECT_FALSE(SendVector3(body, 7, {1, 2, 3}));
    EXPECT_TRUE(IsIdentity(body.body_matrix));
    // A position message writes only m[12] to m[14]; the rest stays identity.
    EXPECT_TRUE(SendVector3(body, 5, {1, 2, 3}));
    zvmatrix4d want = zvmatrix4d::Identity();
    want.m[12] = 1;
    want.m[13] = 2;
    want.m[14] = 3;
    EXPECT_EQ(std::memcmp(body.body_matrix.m, want.m, sizeof(want.m)), 0);
}

// Payloads shorter than the values are answered with true but change nothing.
TEST(GraphicsBody, ShortPayloadKeepsTheMatrixButAnswers)
{
    graphics_body body;
    body.PositionID = 5;
    body.OrientationID = 6;
    ASSERT_TRUE(SendVector3(body, 5, {1, 2, 3}));
    const zvmatrix4d before = body.body_matrix;
    // Four halves: read as a quaternion they form a unit quaternion, and a position reads the
    // first three.
    const float64 values[4] = {0.5, 0.5, 0.5, 0.5};
    const uint8* bytes = reinterpret_cast<const uint8*>(values);
    struct short_case
    {
        uint32 id;
        uint32 length;
    } cases[] = {{5, 0}, {5, 16}, {6, 0}, {6, 24}};
    for (const short_case& c : cases)
    {
        EXPECT_TRUE(SendBytes(body, c.id, bytes, c.length)) << c.id << " " << c.length;
        EXPECT_EQ(std::memcmp(body.body_matrix.m, before.m, sizeof(before.m)), 0) << c.id << " " << c.length;
    }
    // A payload of exactly the values is read.
    EXPECT_TRUE(SendBytes(body, 5, bytes, 24));
    // 24 bytes hold three doubles, so the position is read and its y, 0.5, lands in m[13].
    EXPECT_EQ(body.body_matrix.m[13], 0.5);
}

// The world transform is the body matrix applied after the local one: a quarter turn about z maps
// the local offset (1, 0, 0) to (0, 1, 0), and the position (10, 0, 0) then gives (10, 1, 0).
TEST(GraphicsBody, WorldFromBodyAndLocal)
{
    graphics_body body;
    body.PositionID = 5;
    body.OrientationID = 6;
    const float64 h = std::sqrt(0.5);
    ASSERT_TRUE(SendVector3(body, 5, {10, 0, 0}));
    ASSERT_TRUE(SendQuaternion(body, 6, {h, 0, 0, h}));
    body.local_transform = zvmatrix4d::Identity();
    body.local_transform.m[12] = 1;
    // Must be called after the messages, since it combines the body and local matrices as they
    // stand.
    body.UpdateFromBody();
    ExpectNear(Apply(body.world_transform, {0, 0, 0}), {10, 1, 0});
    body.ResetLocal();
    EXPECT_TRUE(IsIdentity(body.local_transform));
    // The base UpdateTransform leaves the world transform alone.
    body.UpdateTransform();
    ExpectNear(Apply(body.world_transform, {0, 0, 0}), {10, 1, 0});
}

TEST(GraphicsBody, RotationsAboutAnAxisAndAPivot)
{
    // A quarter turn about z maps x onto y, with no translation and 1 in the corner entry.
    const zvmatrix4d quarter = zvmatrix4d::FromAxisAngle(zvmath::kPi / 2, {0, 0, 1});
    ExpectNear(Apply(quarter, {1, 0, 0}), {0, 1, 0});
    EXPECT_EQ(quarter.m[15], 1);
    EXPECT_EQ(quarter.m[12], 0);
    // The axis is used as given: a longer axis is not a rotation any more.
    const zvmatrix4d scaled = zvmatrix4d::FromAxisAngle(0, {2, 0, 0});
    // An angle of 0 leaves the point alone whatever the axis length.
    ExpectNear(Apply(scaled, {0, 1, 0}), {0, 1, 0});
    // At pi about a unit x axis m[0] would stay 1; the axis of length 2 changes it, showing the
    // axis is not normalised.
    EXPECT_NE(zvmatrix4d::FromAxisAngle(zvmath::kPi, {2, 0, 0}).m[0], 1);

    const zvvector3d pivot{1, 0, 0};
    // The pivot stays fixed, and (2, 0, 0), one unit from the pivot along x, turns to one unit
    // along y: (1, 1, 0).
    const zvmatrix4d about = zvmatrix4d::RotationAboutPivot(quarter, pivot);
    ExpectNear(Apply(about, pivot), pivot);
    ExpectNear(Apply(about, {2, 0, 0}), {1, 1, 0});
}

// Illumination starts as the identity, but a PreRender with unconnected inputs zeroes it and the
// luminance.
TEST(LightedBody, LuminanceAndIllumination)
{
    graphics_lighted lighted;
    EXPECT_EQ(std::memcmp(lighted.illumination.m, zvmatrix3d::Identity().m, sizeof(lighted.illumination.m)), 0);
    lighted.PreRender(nullptr, 0);
    for (const float64 value : lighted.illumination.m)
        EXPECT_EQ(value, 0);
    for (const float64 value : {lighted.luminance.x, lighted.luminance.y, lighted.luminance.z, lighted.luminance.w})
        EXPECT_EQ(value, 0);

    struct luminance_case
    {
        zvvector3d in;
        float64 w;
    } cases[] = {{{10, 10, 10}, 1.0}, {{10.5, 0, 0}, 0.0}, {{0, 10.000001, 0}, 0.0}, {{-20, 2, 3}, 1.0}};
    for (const luminance_case& c : cases)
    {
        SetConstant(lighted.InputLuminance, c.in);
        lighted.PreRender(nullptr, 0);
        EXPECT_EQ(lighted.luminance.x, c.in.x);
        EXPECT_EQ(lighted.luminance.y, c.in.y);
        EXPECT_EQ(lighted.luminance.z, c.in.z);
        EXPECT_EQ(lighted.luminance.w, c.w) << c.in.x << " " << c.in.y;
    }
    // Illumination1 stays unconnected, so the middle row is zero; rows 0, 1 and 2 fill m[0..8] in
    // order.
    SetConstant(lighted.InputIllumination0, zvvector3d{1, 2, 3});
    SetConstant(lighted.InputIllumination2, zvvector3d{7, 8, 9});
    lighted.PreRender(nullptr, 0);
    const float64 want[9] = {1, 2, 3, 0, 0, 0, 7, 8, 9};
    for (int32 i = 0; i < 9; ++i)
        EXPECT_EQ(lighted.illumination.m[i], want[i]) << i;
}

// Live bytes must return to their starting count once the object is deleted, so the input sources
// created by linking are freed with it.
TEST(LightedBody, DestructorDeletesTheInputSources)
{
    fx_node_model model;
    const int64 before = zvmemory::LiveBytes();
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("graphics_lighted"));
    ASSERT_NE(made.object, nullptr);
    graphics* object = static_cast<graphics*>(made.object);
    for (const char* input : {"InputLuminance", "InputIllumination0", "InputIllumination1", "InputIllumination2"})
        EXPECT_TRUE(model.Link(*object, input, "5")) << input;
    EXPECT_FALSE(static_cast<graphics_lighted*>(object)->InputIllumination2.IsUnconnected());
    delete object;
    EXPECT_EQ(zvmemory::LiveBytes(), before);
}

// ReceiveSecondBody routes ids 7 and 8 into the caller's matrix, passes the body's own ids to
// body_matrix, and refuses any other.
TEST(LightedBody, SecondBodyAndRanges)
{
    graphics_lighted lighted;
    lighted.PositionID = 5;
    lighted.OrientationID = 6;
    zvmatrix4d second = zvmatrix4d::Identity();
    // Each offer uses a fresh pump holding one message and hands over an iterator at offset 0.
    const auto offer = [&](auto send) {
        zvmessagepump pump(1000, false);
        EXPECT_TRUE(send(pump));
        return lighted.ReceiveSecondBody(zvmessagepump_iterator(pump, 0), 7, 8, second);
    };
    const float64 h = std::sqrt(0.5);
    EXPECT_TRUE(offer([](zvmessagepump& p) { return p.SendVector3(7, {1, 2, 3}); }));
    EXPECT_TRUE(offer([&](zvmessagepump& p) { return p.SendQuaternion(8, {h, 0, 0, h}); }));
    // The quarter turn maps (1, 0, 0) to (0, 1, 0), and the position (1, 2, 3) then gives (1, 3,
    // 3).
    ExpectNear(Apply(second, {1, 0, 0}), {1, 3, 3});
    EXPECT_TRUE(IsIdentity(lighted.body_matrix));
    // The body's own ids still reach the body matrix; others are refused.
    EXPECT_TRUE(offer([](zvmessagepump& p) { return p.SendVector3(5, {4, 5, 6}); }));
    EXPECT_EQ(lighted.body_matrix.m[12], 4);
    // The second matrix keeps its own translation when the body's position arrives.
    EXPECT_EQ(second.m[12], 1);
    EXPECT_FALSE(offer([](zvmessagepump& p) { return p.SendVector3(9, {4, 5, 6}); }));

    float64 range0 = 1.0, range1 = 2.0;
    // Both ranges are multiplied by the factor: 1 and 2 doubled give 2 and 4.
    graphics_lighted::ScaleRanges(2.0, range0, range1);
    EXPECT_EQ(range0, 2.0);
    EXPECT_EQ(range1, 4.0);
}

// References are resolved by name through the link context, and only objects of a graphics type
// are accepted.
TEST(GraphicsReferences, ResolvedByNameToGraphicsOnly)
{
    fx_node_model model;
    graphics_body target;
    model.Add("wing", target);
    float64 not_graphics = 0;
    // An entry that resolves but whose type is float64, not a graphics class.
    model.objects["mass"] = {zvtypeinfo::OfFloat64(), &not_graphics};
    // Looks the name up in the model's objects and returns an empty typed pointer when it is
    // missing.
    model.context.AddTypedPointerResolver(0, [&model](const zvstring& text) -> zvtyped_pointer {
        const auto found = model.objects.find(Narrow(text));
        return found == model.objects.end() ? zvtyped_pointer{} : found->second;
    });

    fx_referencing part;
    // An unknown name links without error and leaves the reference null.
    EXPECT_TRUE(model.Link(part, "Graphics", "unknown"));
    EXPECT_EQ(part.Graphics, nullptr);
    EXPECT_FALSE(model.context.error);

    // A name resolving to a non-graphics object fails and sets the error flag, which is then
    // cleared so the next check starts clean.
    EXPECT_FALSE(model.Link(part, "Graphics", "mass"));
    EXPECT_EQ(part.Graphics, nullptr);
    EXPECT_TRUE(model.context.error);
    model.context.error = false;

    EXPECT_TRUE(model.Link(part, "Graphics", "wing"));
    EXPECT_EQ(part.Graphics, &target);
    EXPECT_FALSE(model.context.error);

    // The resolver kept for graphics references answers before the typed pointers.
    graphics_lighted preferred;
    // A resolver registered for the graphics pointer type is consulted before the typed-pointer
    // one, so "wing" now yields preferred.
    model.context.AddPointerResolver(zvpointer_typeinfo<graphics>(), 0, [&preferred](const zvstring& text) -> void* {
        return text == zvstring("wing") ? &preferred : nullptr;
    });
    EXPECT_TRUE(model.Link(part, "Graphics", "wing"));
    EXPECT_EQ(part.Graphics, &preferred);
}

TEST(ListOfVectors, TextAndBinaryForms)
{
    zv2propertyinfo* info = fx_referencing::StaticTypeInfo()->FindProperty(zvstring("Points"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Narrow(info->GetTypeName()), "list_vector3_float64");
    fx_referencing part;
    part.Points.Append({9, 9, 9});
    // Reading text replaces the list: the earlier (9, 9, 9) entry is gone.
    info->ReadText(&part, zvstring("(1 2 3) (4 5 6)"));
    ASSERT_EQ(part.Points.count, 2);
    EXPECT_EQ(part.Points[1].x, 4);
    EXPECT_EQ(part.Points[1].z, 6);
    zvstring text;
    info->WriteText(text, &part);
    // Each point is written as (x y z) followed by a space, the last one included.
    EXPECT_EQ(Narrow(text), "(1 2 3) (4 5 6) ");
    zvslist<uint8> bytes;
    info->WriteBinary(bytes, &part);
    // 48 bytes = 2 points of 3 doubles of 8 bytes each.
    ASSERT_EQ(bytes.count, 48);

    // Binary reads whole elements only; a partial one at the end is dropped.
    bytes.Append(0);
    fx_referencing copy;
    // 49 bytes hold two whole points; the extra byte is dropped.
    info->ReadBinary(bytes.items, 0, uint64(bytes.count), &copy);
    ASSERT_EQ(copy.Points.count, 2);
    EXPECT_EQ(copy.Points[0].y, 2);
    EXPECT_EQ(copy.Points[1].y, 5);
    // 0.1 is written as 0.1, not with every digit of the double.
    part.Points[0].x = 0.1;
    text = zvstring();
    info->WriteText(text, &part);
    EXPECT_EQ(Narrow(text), "(0.1 2 3) (4 5 6) ");
}

// AddRenderItemsFlagged adds an item for each GeometryList entry, a null one included, each with
// kind 1.
TEST(GraphicsShared, FlaggedEntriesAndFadedShadowPass)
{
    auto own = NamedPatchGeometry("disc");
    auto foreign = NamedPatchGeometry("other");
    fx_faded part;
    part.GeometryList.Append(own.get());
    // A null entry still yields an item, hence the count of 2.
    part.GeometryList.Append(nullptr);

    zvslist<graphics_render_item> items;
    part.AddRenderItemsFlagged(items);
    ASSERT_EQ(items.count, 2);
    EXPECT_EQ(items[0].geometry, own.get());
    EXPECT_EQ(items[0].object, &part);
    for (const graphics_render_item& item : items)
        EXPECT_EQ(item.kind, 1);

    zvxglpatch* patch = own->GetPatchList()[0];
    zvxglpatch* other = foreign->GetPatchList()[0];
    // In pass 2 the part's own patch is drawn only when the fade exceeds 0.1 (0.1 and 0 skip it);
    // another geometry's patch, a null patch and passes 0, 1 and 3 are always drawn.
    struct fade_case
    {
        float64 fade;
        zvxglpatch* patch;
        int32 pass;
        bool drawn;
    } cases[] = {
        {0.1, patch, 2, false},  {0.11, patch, 2, true}, {0.0, patch, 2, false}, {0.0, other, 2, true},
        {0.0, patch, 0, true},   {0.0, patch, 1, true},  {0.0, patch, 3, true},  {0.0, nullptr, 2, true},
    };
    for (const fade_case& c : cases)
    {
        part.fade = c.fade;
        EXPECT_EQ(part.PrepareDrawFaded(c.patch, nullptr, c.pass), c.drawn) << c.fade << " pass " << c.pass;
    }
    // Objects without a fade of their own count as sharp.
    graphics_body plain;
    plain.GeometryList.Append(own.get());
    // A plain body in pass 2 is drawn even though fx_faded would skip at fade 0.
    EXPECT_TRUE(plain.PrepareDrawFaded(patch, nullptr, 2));
}

TEST(GraphicsBodyTypes, GoldenList)
{
    // Property names with their types, in registration order, after the parent's name.
    ExpectPartType("graphics_body", "graphics", "PositionID:zvmessagepumpid OrientationID:zvmessagepumpid");
    ExpectPartType("graphics_lighted", "graphics_body",
                   "InputLuminance:zvgetinput<zvvector3d> InputIllumination0:zvgetinput<zvvector3d> "
                   "InputIllumination1:zvgetinput<zvvector3d> InputIllumination2:zvgetinput<zvvector3d>");
    // The value type of graphics references: "pointer", id 0, no parent, no properties, no objects.
    zv2propertyinfo* reference = fx_referencing::StaticTypeInfo()->FindProperty(zvstring("Graphics"));
    ASSERT_NE(reference, nullptr);
    zvtypeinfo* pointer = reference->GetValueType();
    EXPECT_EQ(pointer, zvpointer_typeinfo<graphics>());
    EXPECT_EQ(Narrow(reference->GetTypeName()), "pointer");
    EXPECT_TRUE(reference->IsLink());
    EXPECT_EQ(Narrow(zvstring(pointer->name)), "pointer");
    EXPECT_EQ(pointer->id, 0u);
    EXPECT_EQ(pointer->bases.count, 0);
    EXPECT_EQ(pointer->properties.count, 0);
    // createobject returns null, so the pointer type cannot make instances.
    EXPECT_EQ(pointer->createobject(), nullptr);
    // Body graphics are found from the root by name; the pointer type is not a graphics class.
    EXPECT_EQ(graphics::StaticTypeInfo()->CreateObjectByName(zvstring("pointer")).object, nullptr);
}

// Every part-graphics type is there from start-up: the 23 classes below their parents, the two
// element types of their lists and the pointer type of their references.
TEST(GraphicsBodyTypes, PartGraphicsRegisteredAtStartUp)
{
    // The 23 part-graphics classes, each with the single parent it must be registered under.
    const char* const tree[][2] = {
        {"graphics_body", "graphics"},
        {"graphics_lighted", "graphics_body"},
        {"graphics_human", "graphics_body"},
        {"graphics_wheel", "graphics_body"},
        {"graphics_propeller_blade", "graphics_body"},
        {"propellergraphics", "graphics_body"},
        {"rotorgraphics", "graphics_body"},
        {"graphics_rotor_blade", "graphics_body"},
        {"graphics_rotor_disk", "graphics_body"},
        {"graphics_string", "graphics_body"},
        {"graphics_yawstring", "graphics_body"},
        {"graphics_chain", "graphics_lighted"},
        {"graphics_skin", "graphics_lighted"},
        {"hingedbodygraphics", "graphics_lighted"},
        {"linkagegraphics", "graphics_lighted"},
        {"movinggraphics", "graphics_lighted"},
        {"rigidbodygraphics", "graphics_lighted"},
        {"rotatingbodygraphics", "graphics_lighted"},
        {"torsionlinkgraphics", "graphics_lighted"},
        {"bendingbodygraphics", "graphics_lighted"},
        {"bendingbody2graphics", "graphics_lighted"},
        {"graphics_lip", "graphics_lighted"},
        {"graphics_ring", "graphics_lighted"},
    };
    std::set<zvtypeinfo*> types;
    // Each class is made by name from the graphics root and freed by the unique_ptr; its type must
    // match GetTypeInfo and have exactly one base.
    for (const auto& [name, parent] : tree)
    {
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(name));
        ASSERT_NE(made.object, nullptr) << name;
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        EXPECT_EQ(object->GetTypeInfo(), made.type) << name;
        ASSERT_EQ(made.type->bases.count, 1) << name;
        EXPECT_EQ(Narrow(zvstring(made.type->bases[0]->name)), parent) << name;
        types.insert(made.type);
    }
    // The vertex and bone record types have no base.
    for (zvtypeinfo* record : {graphics_chain_vertex::StaticTypeInfo(), graphics_human_bone::StaticTypeInfo()})
    {
        EXPECT_EQ(record->bases.count, 0) << Narrow(zvstring(record->name));
        types.insert(record);
    }
    types.insert(zvpointer_typeinfo<graphics>());
    // 23 classes, 2 records and the pointer type give 26 distinct types; a missing or shared type
    // would lower the count.
    EXPECT_EQ(types.size(), 26u);
}
