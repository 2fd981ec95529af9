// The human figure: bone count, inverse bind matrices, drivers, elbows, skinning matrices, their
// upload into the bone texture, the bone array property and the golden list of this family.
#include "foundation/zv2file.h"
#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_human.h"
#include "graphics/graphics_skin.h"
#include "graphics/graphics_wheel.h"
#include "paint/zvgraphics_pose.h"
#include "graphics_fixture.h"
#include "part_graphics_support.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/test_scene_support.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using scene_test::Translation;

// Fills one bone's name, parent and rest frame and leaves Type as it was; the axes default to the
// world axes, so a bone given only an origin has an unrotated frame.
void SetBone(graphics_human_bone& bone, const char* name, int32 parent, const zvvector3d& origin,
             const zvvector3d& x = {1, 0, 0}, const zvvector3d& y = {0, 1, 0}, const zvvector3d& z = {0, 0, 1})
{
    bone.Name = zvstring(name);
    bone.Parent = parent;
    bone.R0 = origin;
    bone.X0 = x;
    bone.Y0 = y;
    bone.Z0 = z;
}

// The same bone in both arrays.
void SetBoth(graphics_human& human, int32 i, const char* name, int32 parent, const zvvector3d& origin,
             const zvvector3d& x = {1, 0, 0}, const zvvector3d& y = {0, 1, 0}, const zvvector3d& z = {0, 0, 1})
{
    // Bones and Pose get identical values so that the pose starts equal to the bind frame; the
    // tests below rely on that for identity skinning matrices.
    SetBone(human.Bones[i], name, parent, origin, x, y, z);
    SetBone(human.Pose[i], name, parent, origin, x, y, z);
}

// Compares all 16 elements with an absolute tolerance of 1e-9, and each failure names the label
// and the element index.
void ExpectMatrixNear(const zvmatrix4d& actual, const zvmatrix4d& expected, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-9) << what << " element " << i;
}

// Returns false at the first NaN or infinity in any element of any matrix; an empty list gives
// true.
bool AllFinite(const zvslist<zvmatrix4d>& list)
{
    for (const zvmatrix4d& m : list)
        for (float64 v : m.m)
            if (!std::isfinite(v))
                return false;
    return true;
}

// A recording renderer with or without buffer textures; the figure is made and loaded by the test.
class HumanFigure : public ::testing::Test
{
protected:
    // Each test gets a fresh recording renderer, made current with buffer textures on; the shader
    // test turns the capability off for its second pass.
    void SetUp() override
    {
        renderer = new recording_renderer;
        renderer->capabilities.texture_buffer = true;
        zvrenderer::SetCurrent(renderer);
    }
    void TearDown() override
    {
        // The figure goes first, while the renderer it loaded into is still current.
        human.reset();
        zvrenderer::ReleaseCurrent();
    }
    // InitTransform and LoadResources, as the model manager calls them, then one frame.
    void Load()
    {
        // InitTransform fixes bone_count and the inverse bind matrices, LoadResources creates the
        // bone texture, and the first UpdateTransform fills drivers, skinning and upload, so the
        // order matters.
        human->InitTransform();
        human->LoadResources(zvstring("model/"));
        human->UpdateTransform();
    }

    recording_renderer* renderer = nullptr;
    // A default figure exists before every test body; tests fill its bones or replace it.
    std::unique_ptr<graphics_human> human = std::make_unique<graphics_human>();
};
}  // namespace

// Checks the base type and the ordered property list of three part types, then how the bone type
// itself is registered.
TEST(HumanTypes, GoldenList)
{
    ExpectPartType("graphics_wheel", "graphics_body",
                   "AngleID:zvmessagepumpid GroundID:zvmessagepumpid DeformationID:zvmessagepumpid Radius:float64 "
                   "RimRadius:float64 Axis:vector3_float64 Pivot:vector3_float64 Shift:vector3_float64");
    ExpectPartType("graphics_skin", "graphics_lighted", "InputTransform:zvgetinput<zvmatrix4d>");
    ExpectPartType("graphics_human", "graphics_body",
                   "DirectionID:zvmessagepumpid R0:vector3_float64 X0:vector3_float64 Y0:vector3_float64 "
                   "Z0:vector3_float64 Bones:array_graphics_human_bone Pose:array_graphics_human_bone");

    zvtypeinfo* bone = graphics_human_bone::StaticTypeInfo();
    EXPECT_EQ(zvtest::Narrow(zvstring(bone->name)), "graphics_human_bone");
    EXPECT_EQ(bone->id, zvstring_literal("graphics_human_bone").hash);
    // The bone type derives from nothing.
    EXPECT_EQ(bone->bases.count, 0);
    EXPECT_EQ(PropertyList(*bone), "Name:string8 Parent:int32 R0:vector3_float64 X0:vector3_float64 Y0:vector3_float64 "
                      "Z0:vector3_float64 InputTransform:zvgetinput<zvmatrix4d> Type:int32");
    // A bone made by name carries the defaults the later tests depend on: parent -1, type 0, empty
    // name.
    const zvtyped_pointer made = bone->CreateObjectByName(zvstring("graphics_human_bone"));
    ASSERT_NE(made.object, nullptr);
    auto* created = static_cast<graphics_human_bone*>(made.object);
    EXPECT_EQ(created->Parent, -1);
    EXPECT_EQ(created->Type, 0);
    EXPECT_TRUE(created->Name.IsEmpty());
    // The object came from the type info, not from new, so its life ends in two steps: the
    // destructor, then zvmemory::Free.
    created->~graphics_human_bone();
    zvmemory::Free(created);
}

// Pose is a fixed array of 128 compound bone elements that has no text or binary form of its own.
TEST(HumanTypes, BoneArraysHold128ElementsWithoutTextConversion)
{
    graphics_human human;
    zv2propertyinfo* pose = human.GetTypeInfo()->FindProperty(zvstring("Pose"));
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(pose->IsArray());
    EXPECT_TRUE(pose->IsCompound());
    EXPECT_EQ(pose->GetCount(&human), 128);
    EXPECT_EQ(pose->GetElement(&human, 127), &human.Pose[127]);
    // One past the end yields null rather than an element.
    EXPECT_EQ(pose->GetElement(&human, 128), nullptr);
    EXPECT_EQ(pose->GetValueType(), graphics_human_bone::StaticTypeInfo());
    zvstring text;
    pose->WriteText(text, &human);
    std::string expected;
    for (int i = 0; i < 128; ++i)
        expected += "no conversion defined ";
    EXPECT_EQ(zvtest::Narrow(text), expected);
    zvslist<uint8> bytes;
    pose->WriteBinary(bytes, &human);
    // The property writes no bytes itself, yet the whole-file round trip in the next test still
    // carries every bone field.
    EXPECT_EQ(bytes.count, 0);

    // A text value resets one element per token.
    for (int i = 0; i < 3; ++i)
        SetBone(human.Pose[i], "arm", 2, {1, 1, 1});
    // Two tokens against three preset bones: elements 0 and 1 return to their defaults (empty
    // name, parent -1), and element 2 keeps "arm".
    pose->ReadText(&human, zvstring("a b"));
    EXPECT_TRUE(human.Pose[0].Name.IsEmpty());
    EXPECT_EQ(human.Pose[1].Parent, -1);
    EXPECT_EQ(zvtest::Narrow(human.Pose[2].Name), "arm");
}

// A figure written through zv2file as text and as binary must read back the same non-default bone
// in Bones, the last Pose element, the untouched Pose[3] and the figure's own X0.
TEST(HumanTypes, BonesSurviveTheTextAndBinaryFiles)
{
    auto written = std::make_unique<graphics_human>();
    SetBone(written->Bones[3], "elbow", 2, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    written->Bones[3].Type = 1;
    SetBone(written->Pose[127], "last", 126, {4, 5, 6});
    written->Pose[127].Type = 1003;
    written->X0 = {0, 0, 2};
    const auto expect_read = [](const graphics_human& read, const char* what) {
        const graphics_human_bone& elbow = read.Bones[3];
        EXPECT_EQ(zvtest::Narrow(elbow.Name), "elbow") << what;
        EXPECT_EQ(elbow.Parent, 2) << what;
        // Samples one component of each of the four vectors in a single comparison.
        EXPECT_EQ(std::vector<float64>({elbow.R0.z, elbow.X0.y, elbow.Y0.x, elbow.Z0.z}),
                  std::vector<float64>({3, 1, -1, 1}))
            << what;
        EXPECT_EQ(elbow.Type, 1) << what;
        EXPECT_EQ(zvtest::Narrow(read.Pose[127].Name), "last") << what;
        EXPECT_EQ(read.Pose[127].Type, 1003) << what;
        EXPECT_EQ(read.Pose[127].R0.y, 5.0) << what;
        EXPECT_EQ(read.Pose[3].Parent, -1) << what;
        EXPECT_EQ(read.X0.z, 2.0) << what;
    };
    zvtypeinfo* type = graphics_human::StaticTypeInfo();
    auto from_text = std::make_unique<graphics_human>();
    zvlink_context context;
    // The text produced by WriteText goes straight back into ReadText with a fresh link context.
    ASSERT_TRUE(zv2file::ReadText(zv2file::WriteText(type, written.get()), {type, from_text.get()}, context));
    expect_read(*from_text, "text");
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, type, written.get());
    auto from_binary = std::make_unique<graphics_human>();
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {type, from_binary.get()}));
    expect_read(*from_binary, "binary");
}

// bone_count is one past the last bone that has a parent and whose Pose twin is named; bone 4 with
// a parent gives 5, and an unnamed twin gives 0 even with the parent set.
TEST(HumanInit, CountsUpToTheLastNamedBoneWithAParent)
{
    struct count_case
    {
        const char* what;
        int32 last_with_parent;  // -1: none
        bool unnamed_pose;       // the Pose twin of that bone has no name
        int32 expected;
    } cases[] = {
        {"bone 4 with a parent", 4, false, 5},
        {"no parent anywhere", -1, false, 0},
        {"pose twin unnamed", 4, true, 0},
        {"bone 0 with a parent", 0, false, 1},
    };
    for (const count_case& c : cases)
    {
        auto human = std::make_unique<graphics_human>();
        for (int32 i = 0; i < 5; ++i)
            SetBoth(*human, i, "bone", -1, {0, 0, double(i)});
        if (c.last_with_parent >= 0)
        {
            human->Bones[c.last_with_parent].Parent = 0;
            human->Pose[c.last_with_parent].Parent = 0;
            if (c.unnamed_pose)
                human->Pose[c.last_with_parent].Name = zvstring();
        }
        // InitTransform alone sets bone_count; no resources or frame are needed.
        human->InitTransform();
        EXPECT_EQ(human->bone_count, c.expected) << c.what;
    }
}

// Axis lengths 2, 3 and 0.5 come back as unit vectors: (0, 2, 0) becomes (0, 1, 0) and (-3, 0, 0)
// becomes (-1, 0, 0).
TEST(HumanInit, NormalisesAxesAndStoresInverseBindMatrices)
{
    graphics_human human;
    SetBoth(human, 0, "root", 0, {1, 2, 3}, {0, 2, 0}, {-3, 0, 0}, {0, 0, 0.5});
    // The translation set here is expected to be cleared to zero by InitTransform.
    human.local_transform.m[12] = 5;
    human.InitTransform();
    EXPECT_EQ(human.local_transform.m[12], 0.0);
    ExpectPointNear(human.Pose[0].X0, {0, 1, 0});
    ExpectPointNear(human.Pose[0].Y0, {-1, 0, 0});
    // W = inverse of [x y z o]: W x o = 0 and W x (o + x) = (1, 0, 0).
    const graphics_human_bone& w = human.Bones[0];
    // After init, Bones[0] holds the inverse bind frame; its four vectors are read as the columns
    // X, Y, Z and translation of a column-major matrix.
    const zvmatrix4d inverse{{w.X0.x, w.X0.y, w.X0.z, 0, w.Y0.x, w.Y0.y, w.Y0.z, 0, w.Z0.x, w.Z0.y, w.Z0.z, 0,
                              w.R0.x, w.R0.y, w.R0.z, 1}};
    // Worked numbers: the origin (1, 2, 3) maps to 0, origin plus x, (1, 3, 3), maps to (1, 0, 0),
    // and origin plus y, (0, 2, 3), maps to (0, 1, 0).
    ExpectPointNear(zvpose_transform_point(inverse, {1, 2, 3}), {0, 0, 0});
    ExpectPointNear(zvpose_transform_point(inverse, {1, 3, 3}), {1, 0, 0});
    ExpectPointNear(zvpose_transform_point(inverse, {0, 2, 3}), {0, 1, 0});
    zvxglsphere sphere;
    EXPECT_TRUE(human.GetBoundingSphere(sphere));
    ExpectPointNear(sphere.center, {1, 2, 3});
    // Exact equality: the sphere is centred on the root origin with radius exactly 1.5.
    EXPECT_EQ(sphere.radius, 1.5);
}

// When Pose equals Bones, every skinning matrix is the identity, even for the tilted spine and the
// head whose axes are permuted.
TEST_F(HumanFigure, APoseEqualToTheBindPoseGivesIdentities)
{
    const zvvector3d tilted_x = zvmath::Normalize3({1, 1, 0});
    const zvvector3d tilted_y = zvmath::Normalize3({-1, 1, 0});
    SetBoth(*human, 0, "hips", -1, {0, 0, 1});
    SetBoth(*human, 1, "spine", 0, {0, 0.2, 1.3}, tilted_x, tilted_y, {0, 0, 1});
    SetBoth(*human, 2, "head", 1, {0.1, 0.2, 1.7}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    Load();
    ASSERT_EQ(human->bone_count, 3);
    ASSERT_EQ(human->skinning.count, 3);
    for (int32 k = 0; k < 3; ++k)
        ExpectMatrixNear(human->skinning[k], zvmatrix4d::Identity(), "bone " + std::to_string(k));
}

// A bone's input sets its driver, a child inherits its parent's driver, and a parent of -1 or one
// at or beyond bone_count gives the identity.
TEST_F(HumanFigure, DriversFollowInputsAndParents)
{
    SetBoth(*human, 0, "hips", -1, {0, 0, 1});
    SetBoth(*human, 1, "arm", 0, {0.3, 0, 1.4});
    SetBoth(*human, 2, "hand", 1, {0.6, 0, 1.4});
    // Bone 4's parent 3 at Load still makes the count 5 despite this stray parent.
    SetBoth(*human, 3, "lost", 50, {0, 0, 2});  // beyond the counted bones
    SetBoth(*human, 4, "shoe", 3, {0, 0, 0});
    human->Pose[1].InputTransform.SetConstant(Translation(0, 1, 0));
    human->Pose[3].InputTransform.SetConstant(Translation(0, 0, 9));
    Load();
    ASSERT_EQ(human->bone_count, 5);
    // Changes made after Load take effect on the next UpdateTransform; bone_count stays at the 5
    // taken at InitTransform.
    human->Pose[3].InputTransform.SetUnconnected();
    human->Pose[4].Parent = -1;
    human->UpdateTransform();
    ExpectMatrixNear(human->drivers[1], Translation(0, 1, 0), "input");
    ExpectMatrixNear(human->drivers[2], Translation(0, 1, 0), "from its parent");
    ExpectMatrixNear(human->drivers[3], zvmatrix4d::Identity(), "parent out of range");
    ExpectMatrixNear(human->drivers[4], zvmatrix4d::Identity(), "no parent");
    // A driven bone moves its vertices with its driver.
    ExpectMatrixNear(human->skinning[2], Translation(0, 1, 0), "hand");
}

// Type 1000 + k copies bone k's skinning matrix, but only when k is earlier than the copying bone.
TEST_F(HumanFigure, ACopyTakesAnEarlierBonesMatrixOnly)
{
    for (int32 i = 0; i < 6; ++i)
        SetBoth(*human, i, "bone", 0, {0.1 * i, 0, 1});
    human->Pose[3].InputTransform.SetConstant(Translation(0.5, 0, 0));
    // 1003 = 1000 + 3, so bone 4 takes bone 3's translated matrix.
    human->Pose[4].Type = 1003;
    human->Pose[2].Type = 1005;  // names a later bone: keeps its own
    Load();
    ExpectMatrixNear(human->skinning[3], Translation(0.5, 0, 0), "source");
    ExpectMatrixNear(human->skinning[4], human->skinning[3], "copy");
    ExpectMatrixNear(human->skinning[2], zvmatrix4d::Identity(), "later source");
}

// Type 1 marks an elbow whose joint_point is moved a part of the way each frame toward a point
// that keeps both limb lengths; each limb here is 0.3 long.
TEST_F(HumanFigure, AnElbowAtRestStaysAndOneElsewhereSettlesStepByStep)
{
    SetBoth(*human, 0, "shoulder", -1, {0, 0, 1.5});
    SetBoth(*human, 1, "elbow", 0, {0.3, 0, 1.5});
    SetBoth(*human, 2, "wrist", 1, {0.3, 0, 1.2});
    human->Pose[1].Type = 1;
    // The joint point starts exactly at the elbow's bind origin, where it should stay put.
    human->Pose[1].joint_point = {0.3, 0, 1.5};
    Load();
    ExpectPointNear(human->Pose[1].joint_point, {0.3, 0, 1.5}, 1e-12);
    EXPECT_TRUE(AllFinite(human->skinning));

    // Pushed aside, it comes back a part of the way each frame.
    human->Pose[1].joint_point = {0.3, 0.05, 1.5};
    human->UpdateTransform();
    const float64 first = zvvec3::Length(zvvec3::Subtract(human->Pose[1].joint_point, {0.3, 0, 1.5}));
    // After one frame the 0.05 offset has shrunk but not vanished.
    EXPECT_GT(first, 1e-3);
    EXPECT_LT(first, 0.05);
    for (int frame = 0; frame < 100; ++frame)
        human->UpdateTransform();
    ExpectPointNear(human->Pose[1].joint_point, {0.3, 0, 1.5}, 1e-4);

    // From the origin it settles where both limbs keep nearly their lengths.
    human->Pose[1].joint_point = {};
    for (int frame = 0; frame < 100; ++frame)
        human->UpdateTransform();
    const zvvector3d settled = human->Pose[1].joint_point;
    // One more frame after settling moves the point by less than 1e-9, so the point reached is a
    // fixed point.
    human->UpdateTransform();
    ExpectPointNear(human->Pose[1].joint_point, settled, 1e-9);
    // The settled point lies about 0.3 from the shoulder at (0, 0, 1.5) and 0.3 from the wrist at
    // (0.3, 0, 1.2), the bind lengths.
    EXPECT_NEAR(zvvec3::Length(zvvec3::Subtract(settled, {0, 0, 1.5})), 0.3, 0.05);
    EXPECT_NEAR(zvvec3::Length(zvvec3::Subtract(settled, {0.3, 0, 1.2})), 0.3, 0.05);
    EXPECT_TRUE(AllFinite(human->skinning));
    // Moving the joint point leaves the elbow's driver at the identity.
    ExpectMatrixNear(human->drivers[1], zvmatrix4d::Identity(), "elbow driver");
}

// Two bones give 32 floats: bone 0's identity and then bone 1's translation, each in the matrix's
// own column-major element order, narrowed to float32.
TEST_F(HumanFigure, UploadsEveryMatrixColumnByColumnFromTheStart)
{
    SetBoth(*human, 0, "hips", -1, {0, 0, 1});
    SetBoth(*human, 1, "head", 0, {0, 0, 1.7});
    human->Pose[1].InputTransform.SetConstant(Translation(1, 2, 3));
    Load();
    const std::vector<zvtest_renderer_call> created = renderer->Recorded("CreateBufferTexture");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].ints, (std::vector<int64>{8, 2}));
    const std::vector<zvtest_renderer_call> updates = renderer->Recorded("UpdateBufferTexture");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].ints, (std::vector<int64>{0, 32, 0}));
    ASSERT_EQ(updates[0].floats.size(), 32u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(updates[0].floats[size_t(i)], float32(zvmatrix4d::Identity().m[i])) << i;
        EXPECT_EQ(updates[0].floats[size_t(16 + i)], float32(Translation(1, 2, 3).m[i])) << i;
    }
    // Prepared before the first fill, completed after each update.
    std::vector<std::string> order;
    for (const zvtest_renderer_call& call : renderer->Recorded())
        if (call.name.find("BufferTexture") != std::string::npos)
            order.push_back(call.name);
    EXPECT_EQ(order, (std::vector<std::string>{"CreateBufferTexture", "BindBufferTextureData", "UpdateBufferTexture",
                                               "UnbindBufferTextureData"}));
}

TEST_F(HumanFigure, PilotShadersWithOrWithoutBufferTextures)
{
    for (const bool buffers : {true, false})
    {
        // The capability is set and the recording cleared before each new figure, so the counts
        // belong to one pass.
        renderer->capabilities.texture_buffer = buffers;
        renderer->ClearRecorded();
        human = std::make_unique<graphics_human>();
        SetBoth(*human, 0, "hips", -1, {0, 0, 1});
        SetBoth(*human, 1, "head", 0, {0, 0, 1.7});
        zvxglmaterial material;
        auto geometry = OnePatchGeometry(&material);
        human->GeometryList.Append(geometry.get());
        Load();
        EXPECT_EQ(human->bone_texture != nullptr, buffers);
        EXPECT_EQ(renderer->Recorded("UpdateBufferTexture").size(), buffers ? 1u : 0u);
        EXPECT_EQ(renderer->Recorded("CreateBufferTexture").size(), buffers ? 1u : 0u);
        // Without buffer textures no bone texture is made and no skinning matrices are computed.
        EXPECT_EQ(human->skinning.count, buffers ? 2 : 0);
        // The shader slots and a successful PrepareForDraw with no textures are expected the same
        // in both passes.
        ExpectShaderSlots<zvshader_pilot, zvshader_pilot_dp>(*geometry);
        EXPECT_TRUE(ShadersOf(*geometry).shaders[0]->PrepareForDraw(nullptr, zvshader_texture_set()));
        // The figure is released before material and geometry, which it points to, leave scope at
        // the end of the loop body.
        human.reset();
    }
}

TEST_F(HumanFigure, FullAndEmptyFiguresRunClean)
{
    // 128 counted bones, elbows among them and on the last one, copies and odd parents.
    for (int32 i = 0; i < 128; ++i)
    {
        // Chained parents i - 1 give bone 127 a parent, so all 128 bones count.
        SetBoth(*human, i, "bone", i - 1, {0.01 * i, 0.02 * (i % 7), 1 + 0.005 * i});
        // Elbows come first: bone 26 (26 % 5 == 1) becomes an elbow, while bone 8 becomes a copy
        // of bone 1004 - 1000 = 4 and bone 17 a copy of bone 8.
        human->Pose[i].Type = i % 5 == 1 ? 1 : (i % 9 == 8 ? 1000 + i / 2 : 0);
    }
    human->Pose[127].Type = 1;
    human->Pose[126].Type = 1;
    // An out-of-range parent in the middle of the chain.
    human->Pose[60].Parent = 300;
    human->Pose[30].InputTransform.SetConstant(Translation(0, 0, 0.5));
    Load();
    ASSERT_EQ(human->bone_count, 128);
    for (int frame = 0; frame < 3; ++frame)
        human->UpdateTransform();
    EXPECT_TRUE(AllFinite(human->skinning));
    // 128 bones times 16 floats each.
    EXPECT_EQ(human->upload.count, 128 * 16);
    // The last bone's joint point stays at the origin after the four frames.
    ExpectPointNear(human->Pose[127].joint_point, {0, 0, 0});

    // No counted bone: only the world transform moves.
    auto empty = std::make_unique<graphics_human>();
    // A position message on pump 3 must reach world_transform even with no bones; its y of 2 lands
    // in m[13].
    empty->PositionID = 3;
    ASSERT_TRUE(SendVector3(*empty, 3, {1, 2, 3}));
    // Clearing the recording keeps the full figure's uploads out of the empty figure's check.
    renderer->ClearRecorded();
    empty->InitTransform();
    empty->LoadResources(zvstring("model/"));
    empty->UpdateTransform();
    EXPECT_EQ(empty->bone_count, 0);
    EXPECT_EQ(empty->world_transform.m[13], 2.0);
    EXPECT_EQ(empty->drivers.count, 0);
    EXPECT_EQ(empty->bone_texture, nullptr);
    EXPECT_TRUE(renderer->Recorded("UpdateBufferTexture").empty());
}
