// Rigid, moving, hinged and rotating pieces: where their geometry lands for the message values,
// inputs and parents, what scaling changes, their draw-order bias and their registered types.
#include "graphics/graphics_rigid.h"
#include "graphics_fixture.h"
#include "graphics_test_helpers.h"
#include "part_graphics_support.h"
#include "placement_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using graphics_test::kPi;
}  // namespace

// Each part type is checked against its base and its named, typed properties; movinggraphics and
// hingedbodygraphics carry a Graphics pointer, which later tests use as a parent in place of the
// body position, and of these four types only the hinge has an Output.
TEST(RigidGraphics, TypesAndProperties)
{
    ExpectPartType("rigidbodygraphics", "graphics_lighted",
                   "Shift:vector3_float64 InputTransform:zvgetinput<zvmatrix4d> DrawingSequence:float64");
    ExpectPartType("movinggraphics", "graphics_lighted",
                   "AngleID:zvmessagepumpid Axis:vector3_float64 Pos0:float64 Pos1:float64 Graphics:pointer");
    ExpectPartType("hingedbodygraphics", "graphics_lighted",
                   "AngleID:zvmessagepumpid Axis:vector3_float64 Pivot:vector3_float64 AngleMax:float64 "
                   "Shift:vector3_float64 Graphics:pointer InputAngle:zvgetinput<double> Output:matrix4_float64()");
    ExpectPartType("rotatingbodygraphics", "graphics_lighted",
                   "AngleID:zvmessagepumpid Axis:vector3_float64 Pivot:vector3_float64 Shift:vector3_float64 "
                   "InputTransform:zvgetinput<zvmatrix4d>");
}

TEST(RigidGraphics, FollowsTheBodyThroughShiftAndInputTransform)
{
    rigidbodygraphics rigid;
    rigid.PositionID = 1;
    rigid.Shift = {0, 0, 1};
    rigid.InitTransform();
    // Id 1 matches PositionID, so the vector becomes the body translation: (1, 0, 0) plus Shift
    // (0, 0, 1) plus body (10, 0, 0) lands at (11, 0, 1).
    ASSERT_TRUE(SendVector3(rigid, 1, {10, 0, 0}));
    rigid.UpdateTransform();
    ExpectMoved(rigid.world_transform, {1, 0, 0}, {11, 0, 1});

    // The input comes last: it turns the geometry about its own origin before Shift and body.
    rigid.InputTransform.SetConstant(zvmatrix4d::FromAxisAngle(kPi / 2, {0, 0, 1}));
    rigid.UpdateTransform();
    // The quarter turn about z first takes (1, 0, 0) to (0, 1, 0); Shift and body then add (10, 0,
    // 1).
    ExpectMoved(rigid.world_transform, {1, 0, 0}, {10, 1, 1});
}

TEST(RigidGraphics, DrawingSequenceBiasesEveryGeometry)
{
    rigidbodygraphics rigid;
    rigid.DrawingSequence = 5;
    auto first = OnePatchGeometry(nullptr);
    auto second = OnePatchGeometry(nullptr);
    rigid.GeometryList.Append(first.get());
    rigid.GeometryList.Append(second.get());
    // The offset is the negated DrawingSequence, -5 for each geometry in the list.
    for (zvxglgeometry* geometry : rigid.GeometryList)
        EXPECT_EQ(rigid.GetSortOffset(geometry), -5);
    movinggraphics moving;
    // movinggraphics has no DrawingSequence; its offset is 0, even for a geometry it does not
    // hold.
    EXPECT_EQ(moving.GetSortOffset(first.get()), 0);
}

TEST(MovingGraphics, TravelAlongItsAxis)
{
    // Each case pairs a travel value with the expected z of the origin: with Pos0 0 and Pos1 2, -1
    // maps to Pos0 and +1 to Pos1, so 0 lands midway at 1 and 2 lands at 3; an axis of length 2
    // doubles each z.
    struct travel_case
    {
        zvvector3d axis;
        float64 value;
        float64 z;
    } cases[] = {
        {{0, 0, 1}, -1, 0}, {{0, 0, 1}, 0, 1}, {{0, 0, 1}, 1, 2}, {{0, 0, 1}, 2, 3},  // beyond +1 it extrapolates
        {{0, 0, 2}, -1, 0}, {{0, 0, 2}, 0, 2}, {{0, 0, 2}, 1, 4},                     // the axis is not normalised
    };
    for (const travel_case& c : cases)
    {
        movinggraphics moving;
        moving.AngleID = 7;
        moving.Pos0 = 0;
        moving.Pos1 = 2;
        moving.Axis = c.axis;
        moving.InitTransform();
        // Id 7 is the AngleID, which for this type carries the travel value rather than an angle.
        ASSERT_TRUE(SendDouble(moving, 7, c.value));
        moving.UpdateTransform();
        ExpectMoved(moving.world_transform, {0, 0, 0}, {0, 0, c.z}, "travel");
    }
}

TEST(MovingGraphics, GraphicsReferenceReplacesTheBody)
{
    graphics parent;
    parent.world_transform = zvmatrix4d::FromAxisAngle(kPi / 2, {0, 0, 1});
    // m[12] is the x translation, so the parent turns a quarter about z and then moves 5 along x.
    parent.world_transform.m[12] = 5;
    movinggraphics moving;
    moving.PositionID = 1;
    moving.AngleID = 2;
    moving.Axis = {1, 0, 0};
    ASSERT_TRUE(SendVector3(moving, 1, {100, 0, 0}));
    ASSERT_TRUE(SendDouble(moving, 2, 1));  // s = Pos1 = 1
    moving.InitTransform();
    moving.UpdateTransform();
    // Without a parent, the body (100, 0, 0) plus a travel of 1 along x gives (101, 0, 0).
    ExpectMoved(moving.world_transform, {0, 0, 0}, {101, 0, 0}, "body");
    moving.Graphics = &parent;
    moving.UpdateTransform();
    // With Graphics set, the body position drops out: the travel (1, 0, 0) turned a quarter about
    // z is (0, 1, 0), and the parent's x shift of 5 gives (5, 1, 0).
    ExpectMoved(moving.world_transform, {0, 0, 0}, {5, 1, 0}, "parent");
}

TEST(MovingGraphics, MessagesOfOtherIdsAndShortPayloads)
{
    movinggraphics moving;
    moving.AngleID = 3;
    moving.PositionID = 4;
    ASSERT_TRUE(SendDouble(moving, 3, 0.5));
    const uint8 half[4] = {1, 2, 3, 4};
    EXPECT_TRUE(SendBytes(moving, 3, half, 4));  // answered, value kept
    EXPECT_EQ(moving.travel, 0.5);
    EXPECT_TRUE(SendVector3(moving, 4, {1, 2, 3}));
    // m[13] is the y translation of the body matrix, so the position's y component, 2, lands
    // there.
    EXPECT_EQ(moving.body_matrix.m[13], 2);
    EXPECT_FALSE(SendDouble(moving, 5, 1));
    // An id field of 0 does not catch a message sent with id 0: it is refused, and travel keeps
    // 0.5.
    moving.AngleID = 0;
    EXPECT_FALSE(SendDouble(moving, 0, 1));
    EXPECT_EQ(moving.travel, 0.5);
}

TEST(HingedGraphics, TurnsAgainstItsAxisByValueTimesAngleMax)
{
    hingedbodygraphics hinge;
    hinge.AngleID = 9;
    hinge.AngleMax = 1.5708;
    hinge.Axis = {0, 0, 3};
    hinge.InitTransform();
    // InitTransform normalises the axis (0, 0, 3) to unit length.
    EXPECT_NEAR(hinge.Axis.z, 1, 1e-15);
    ASSERT_TRUE(SendDouble(hinge, 9, 1));
    hinge.UpdateTransform();
    // AngleMax 1.5708 is about a quarter turn; value 1 turns against the axis, so (1, 0, 0) goes
    // to (0, -1, 0).
    ExpectMoved(hinge.world_transform, {1, 0, 0}, {0, -1, 0});

    // About a pivot, the pivot stays put.
    hinge.Pivot = {1, 1, 0};
    hinge.UpdateTransform();
    ExpectMoved(hinge.world_transform, {1, 1, 0}, {1, 1, 0});
    // (2, 1, 0) is one unit along x from the pivot; that offset turns to (0, -1, 0), and adding
    // the pivot back gives (1, 0, 0).
    ExpectMoved(hinge.world_transform, {2, 1, 0}, {1, 0, 0});
}

TEST(HingedGraphics, ConnectedInputAngleOverridesMessages)
{
    hingedbodygraphics hinge;
    hinge.AngleID = 9;
    hinge.AngleMax = kPi / 2;
    hinge.InitTransform();
    // A set InputAngle wins over messages: -1 times AngleMax, turned against the axis, is +90
    // degrees, so (1, 0, 0) goes to (0, 1, 0) even after the message of 1 and a later 0.
    hinge.InputAngle.SetConstant(-1.0);
    ASSERT_TRUE(SendDouble(hinge, 9, 1));
    hinge.UpdateTransform();
    ExpectMoved(hinge.world_transform, {1, 0, 0}, {0, 1, 0});
    ASSERT_TRUE(SendDouble(hinge, 9, 0));
    hinge.UpdateTransform();
    ExpectMoved(hinge.world_transform, {1, 0, 0}, {0, 1, 0});
}

TEST(HingedGraphics, OutputIsTheHingeAloneAndGraphicsIsTheParent)
{
    graphics parent;
    parent.world_transform = zvmatrix4d::Translation({0, 0, 7});
    hingedbodygraphics hinge;
    hinge.Name = zvstring("hinge");
    hinge.PositionID = 1;
    hinge.AngleID = 2;
    hinge.AngleMax = kPi / 2;
    hinge.Shift = {3, 0, 0};
    hinge.InitTransform();
    ASSERT_TRUE(SendVector3(hinge, 1, {0, 10, 0}));
    ASSERT_TRUE(SendDouble(hinge, 2, 1));
    hinge.UpdateTransform();
    // (1, 0, 0) turns to (0, -1, 0), then Shift adds (3, 0, 0) and the body (0, 10, 0), giving (3,
    // 9, 0).
    ExpectMoved(hinge.world_transform, {1, 0, 0}, {3, 9, 0}, "body");
    const zvmatrix4d output = ReadOutput<zvmatrix4d>(hinge, "Output");
    // Output holds only the turn, with no Shift and no body, so the origin stays at the origin.
    ExpectMoved(output, {1, 0, 0}, {0, -1, 0}, "output");
    ExpectMoved(output, {0, 0, 0}, {0, 0, 0}, "output origin");
    hinge.Graphics = &parent;
    hinge.UpdateTransform();
    // With a parent the body drops out: turn and Shift give (3, -1, 0), and the parent adds (0, 0,
    // 7).
    ExpectMoved(hinge.world_transform, {1, 0, 0}, {3, -1, 7}, "parent");
}

TEST(HingedGraphics, OutputFeedsOtherObjectsAndGraphicsLinksByName)
{
    fx_node_model model;
    hingedbodygraphics hinge;
    model.Add("hinge", hinge);
    hinge.AngleMax = kPi / 2;
    hinge.InputAngle.SetConstant(1.0);
    rigidbodygraphics rigid;
    // hinge.UpdateTransform is never called here, yet the linked input already yields the -90
    // degree turn for InputAngle 1.
    ASSERT_TRUE(model.Link(rigid, "InputTransform", "hinge.Output"));
    rigid.UpdateTransform();
    ExpectMoved(rigid.world_transform, {1, 0, 0}, {0, -1, 0}, "linked output");

    model.context.AddTypedPointerResolver(0, [&](const zvstring& name) -> zvtyped_pointer {
        if (name == zvstring("hinge"))
            return {hingedbodygraphics::StaticTypeInfo(), &hinge};
        return {};
    });
    movinggraphics moving;
    // An unresolved name still links successfully and leaves Graphics null.
    EXPECT_TRUE(model.Link(moving, "Graphics", "nothing"));
    EXPECT_EQ(moving.Graphics, nullptr);
    EXPECT_TRUE(model.Link(moving, "Graphics", "hinge"));
    EXPECT_EQ(moving.Graphics, &hinge);
}

TEST(RotatingGraphics, TurnsAboutItsPivotAfterTheInput)
{
    rotatingbodygraphics rotating;
    rotating.AngleID = 4;
    rotating.Pivot = {1, 0, 0};
    rotating.Shift = {0, 0, 2};
    rotating.InitTransform();
    ASSERT_TRUE(SendDouble(rotating, 4, kPi / 2));
    rotating.UpdateTransform();
    // Unlike the hinge, this part turns with the axis: (2, 0, 0) lies (1, 0, 0) from the pivot and
    // turns to (0, 1, 0); adding the pivot and Shift (0, 0, 2) gives (1, 1, 2).
    ExpectMoved(rotating.world_transform, {2, 0, 0}, {1, 1, 2});
    rotating.Pivot = {0, 0, 0};
    rotating.UpdateTransform();
    ExpectMoved(rotating.world_transform, {1, 0, 0}, {0, 1, 2});
    rotating.InputTransform.SetConstant(zvmatrix4d::Translation({0, 0, 1}));
    rotating.UpdateTransform();
    // The input's lift of 1 along z is unchanged by a turn about z, so z rises from 2 to 3.
    ExpectMoved(rotating.world_transform, {1, 0, 0}, {0, 1, 3});
}

TEST(RotatingGraphics, ZeroAxisTurnsNothing)
{
    hingedbodygraphics hinge;
    hinge.Axis = {0, 0, 0};
    hinge.InputAngle.SetConstant(0.7);
    hinge.InitTransform();
    hinge.UpdateTransform();
    // A zero axis gives no turn: the input of 0.7 leaves both the world matrix and Output at the
    // identity.
    ExpectMatrixNear(hinge.world_transform, zvmatrix4d::Identity(), "hinged");
    ExpectMatrixNear(ReadOutput<zvmatrix4d>(hinge, "Output"), zvmatrix4d::Identity(), "hinged output");

    rotatingbodygraphics rotating;
    rotating.AngleID = 1;
    rotating.Axis = {0, 0, 0};
    rotating.InitTransform();
    ASSERT_TRUE(SendDouble(rotating, 1, 2.0));
    rotating.UpdateTransform();
    ExpectMatrixNear(rotating.world_transform, zvmatrix4d::Identity(), "rotating");
}

TEST(RigidGraphics, ScaleDoublesLengthsOnly)
{
    rigidbodygraphics rigid;
    rigid.Shift = {1, 2, 3};
    rigid.Scale(2, true);
    EXPECT_EQ(rigid.Shift.z, 6);

    movinggraphics moving;
    moving.Pos0 = -1;
    moving.Pos1 = 3;
    moving.Axis = {0, 0, 1};
    // Even with the flag false, Pos0 and Pos1 double, while the axis direction stays unit.
    moving.Scale(2, false);
    EXPECT_EQ(moving.Pos0, -2);
    EXPECT_EQ(moving.Pos1, 6);
    EXPECT_EQ(moving.Axis.z, 1);

    hingedbodygraphics hinge;
    hinge.Pivot = {1, 0, 0};
    hinge.Shift = {0, 1, 0};
    hinge.AngleMax = 0.5;
    hinge.Scale(2, true);
    EXPECT_EQ(hinge.Pivot.x, 2);
    EXPECT_EQ(hinge.Shift.y, 2);
    // Pivot and Shift double; AngleMax is an angle and keeps 0.5, and the default axis stays (0,
    // 0, 1).
    EXPECT_EQ(hinge.AngleMax, 0.5);
    EXPECT_EQ(hinge.Axis.z, 1);

    rotatingbodygraphics rotating;
    rotating.Pivot = {0, 0, 1};
    rotating.Shift = {4, 0, 0};
    rotating.Scale(2, true);
    EXPECT_EQ(rotating.Pivot.z, 2);
    EXPECT_EQ(rotating.Shift.x, 8);
    EXPECT_EQ(rotating.Axis.z, 1);

    // Scale runs before InitTransform: the local translation is the scaled Shift.
    rotating.InitTransform();
    // Shift x of 4, doubled to 8, appears as the x translation m[12].
    EXPECT_EQ(rotating.local_transform.m[12], 8);
}
