// Rods and torsion links between two moving parts: the rest frame undone at rest, the rod turning,
// stretching and vanishing with its joints, the elbow keeping both arm lengths, and what missing
// partners, unreachable and coinciding joints do.
#include "graphics/graphics_linkage.h"
#include "part_graphics_support.h"
#include "placement_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Euclidean distance between two points.
float64 Distance(const zvvector3d& a, const zvvector3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Length of the upper three rows of one column, the scale along that axis; it shows how far a rod
// has shrunk.
float64 ColumnLength(const zvmatrix4d& m, int column)
{
    return Distance({m(0, column), m(1, column), m(2, column)}, {0, 0, 0});
}

// A rod between two parts that stand at the identity; the caller moves them afterwards.
struct rod
{
    graphics part0;
    graphics part1;
    linkagegraphics link;
    rod(const zvvector3d& joint0, const zvvector3d& joint1, uint32 attach)
    {
        link.Graphics0 = &part0;
        link.Graphics1 = &part1;
        link.Joint0 = joint0;
        link.Joint1 = joint1;
        link.AttachTo = attach;
        // InitTransform runs while both parts are still at the identity, so the frame it records
        // is the modelled one, and later part moves are measured against it.
        link.InitTransform();
    }
};

// Joints (0, 0, 0) and (0, 0, 2) with the elbow at (1, 0, 1): each arm is sqrt 2 long.
struct torsion
{
    graphics part0;
    graphics part1;
    torsionlinkgraphics arm;
    explicit torsion(uint32 attach)
    {
        arm.Graphics0 = &part0;
        arm.Graphics1 = &part1;
        arm.Joint0 = {0, 0, 0};
        arm.Joint1 = {0, 0, 2};
        arm.Joint2 = {1, 0, 1};
        arm.AttachTo = attach;
        arm.InitTransform();
    }
};
}  // namespace

TEST(LinkageGraphics, TypesAndProperties)
{
    ExpectPartType("linkagegraphics", "graphics_lighted",
                   "Graphics0:pointer Graphics1:pointer Joint0:vector3_float64 Joint1:vector3_float64 AttachTo:uint32");
    ExpectPartType("torsionlinkgraphics", "graphics_lighted",
                   "Graphics0:pointer Graphics1:pointer Joint0:vector3_float64 Joint1:vector3_float64 "
                   "Joint2:vector3_float64 Axis:vector3_float64 AttachTo:uint32");
}

TEST(LinkageGraphics, UnmovedPartsLeaveTheRodWhereItWasModelled)
{
    for (uint32 attach : {0u, 1u, 2u})
    {
        rod r({0.2, -0.4, 1}, {1, 0.3, 0.5}, attach);
        r.link.UpdateTransform();
        ExpectMatrixNear(r.link.world_transform, zvmatrix4d::Identity(), "attach");
    }
}

// The side vector is the unnormalised joint difference d crossed with (0, 0, 1) when |dz| is at
// most 0.7, else with (1, 0, 0); for d = (0.5, 0.25, 0.7) that gives (0.25, -0.5, 0).
TEST(LinkageGraphics, SideVectorRuleByTheRawZDifference)
{
    struct side_case
    {
        zvvector3d joint1;
        zvvector3d side;
    } cases[] = {
        {{0.5, 0.25, 0.7}, {0.25, -0.5, 0}},     // exactly 0.7: the (0, 0, 1) rule
        {{0.5, 0.25, 0.71}, {0, 0.71, -0.25}},   // steeper: the (1, 0, 0) rule
        {{0.5, 0.25, -0.8}, {0, -0.8, -0.25}},   // the test is on the magnitude
    };
    for (const side_case& c : cases)
    {
        rod r({0, 0, 0}, c.joint1, 0);
        EXPECT_DOUBLE_EQ(r.link.side.x, c.side.x) << c.joint1.z;
        EXPECT_DOUBLE_EQ(r.link.side.y, c.side.y) << c.joint1.z;
        EXPECT_DOUBLE_EQ(r.link.side.z, c.side.z) << c.joint1.z;
    }
}

// Part 1 rises by 1, so the rod turns toward (1, 1, 0) and keeps its length 1, ending at (h, h, 0)
// with h = sqrt 0.5; attached at joint 1, it hangs from (1, 1, 0) instead.
TEST(LinkageGraphics, HangingRodTurnsAboutItsJointAndKeepsItsLength)
{
    rod r({0, 0, 0}, {1, 0, 0}, 0);
    r.part1.world_transform = zvmatrix4d::Translation({0, 1, 0});
    r.link.UpdateTransform();
    const float64 h = std::sqrt(0.5);
    ExpectMoved(r.link.world_transform, {0, 0, 0}, {0, 0, 0}, "joint 0");
    ExpectMoved(r.link.world_transform, {1, 0, 0}, {h, h, 0}, "joint 1");

    rod at_one({0, 0, 0}, {1, 0, 0}, 1);
    at_one.part1.world_transform = zvmatrix4d::Translation({0, 1, 0});
    at_one.link.UpdateTransform();
    ExpectMoved(at_one.link.world_transform, {1, 0, 0}, {1, 1, 0}, "hangs at joint 1");
    ExpectMoved(at_one.link.world_transform, {0, 0, 0}, {1 - h, 1 - h, 0}, "other end");
}

TEST(LinkageGraphics, MiddleRodStretchesThenVanishes)
{
    rod stretched({0, 0, 0}, {1, 0, 0}, 2);
    stretched.part1.world_transform = zvmatrix4d::Translation({0.5, 0, 0});
    stretched.link.UpdateTransform();
    zvmatrix4d expected = zvmatrix4d::Identity();
    expected.m[0] = 1.5;
    ExpectMatrixNear(stretched.link.world_transform, expected, "1.5 times");

    rod gone({0, 0, 0}, {1, 0, 0}, 2);
    gone.part1.world_transform = zvmatrix4d::Translation({1.5, 0, 0});
    gone.link.UpdateTransform();
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(ColumnLength(gone.link.world_transform, column), 0.0001, 1e-12) << column;
    ExpectMoved(gone.link.world_transform, {0.5, 0, 0}, {1.25, 0, 0}, "centred");
}

// Both Graphics pointers are left unset, and the links are expected to stay at the identity.
TEST(LinkageGraphics, MissingPartnersStandStillAtTheOrigin)
{
    linkagegraphics link;
    link.Joint0 = {0, 0, 0};
    link.Joint1 = {0, 0, 1};
    link.InitTransform();
    link.UpdateTransform();
    ExpectMatrixNear(link.world_transform, zvmatrix4d::Identity(), "linkage");

    torsionlinkgraphics arm;
    arm.Joint2 = {1, 0, 1};
    arm.InitTransform();
    arm.UpdateTransform();
    ExpectMatrixNear(arm.world_transform, zvmatrix4d::Identity(), "torsion link");
}

// Joints scale by the factor and Axis does not; the defaults scale as well, Joint1 z going from 1
// to 2 and Joint2 z from 2 to 4.
TEST(LinkageGraphics, ScaleDoublesTheJoints)
{
    linkagegraphics link;
    link.Joint0 = {1, 0, 0};
    link.Scale(2, true);
    EXPECT_EQ(link.Joint0.x, 2);
    EXPECT_EQ(link.Joint1.z, 2);
    torsionlinkgraphics arm;
    arm.Joint0 = {0, 1, 0};
    arm.Axis = {0, 1, 0};
    arm.Scale(2, true);
    EXPECT_EQ(arm.Joint0.y, 2);
    EXPECT_EQ(arm.Joint1.z, 2);
    EXPECT_EQ(arm.Joint2.z, 4);
    EXPECT_EQ(arm.Axis.y, 1);
}

// Init measures both arm lengths and sets Axis to (0, 1, 0), perpendicular to the x-z plane of the
// three joints.
TEST(TorsionLinkGraphics, RestFrameFromTheJoints)
{
    torsion t(0);
    EXPECT_DOUBLE_EQ(t.arm.arm_length0, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(t.arm.arm_length1, std::sqrt(2.0));
    EXPECT_NEAR(t.arm.Axis.x, 0, 1e-15);
    EXPECT_NEAR(t.arm.Axis.y, 1, 1e-15);
    EXPECT_NEAR(t.arm.Axis.z, 0, 1e-15);
    t.arm.UpdateTransform();
    ExpectMatrixNear(t.arm.world_transform, zvmatrix4d::Identity(), "unmoved");
    ExpectMoved(t.arm.world_transform, {1, 0, 1}, {1, 0, 1}, "elbow");
}

// Part 1 drops by 0.5, leaving the joints 1.5 apart; with both arms sqrt 2 the elbow lies at x =
// sqrt(2 - 0.75^2), about 1.199.
TEST(TorsionLinkGraphics, ElbowKeepsBothArmLengths)
{
    for (uint32 attach : {0u, 1u})
    {
        torsion t(attach);
        t.part1.world_transform = zvmatrix4d::Translation({0, 0, -0.5});
        t.arm.UpdateTransform();
        const zvvector3d a{0, 0, 0}, b{0, 0, 1.5};
        const zvvector3d elbow = zvpose_transform_point(t.arm.world_transform, {1, 0, 1});
        EXPECT_NEAR(Distance(elbow, a), std::sqrt(2.0), 1e-12) << attach;
        EXPECT_NEAR(Distance(elbow, b), std::sqrt(2.0), 1e-12) << attach;
        EXPECT_GT(elbow.x, 1) << attach;  // bent further out, on the side it was modelled
        // The arm hangs at its own joint.
        ExpectMoved(t.arm.world_transform, attach == 1 ? zvvector3d{0, 0, 2} : zvvector3d{0, 0, 0},
                    attach == 1 ? b : a, "joint");
    }
}

// Part 1 raised by 1.5 puts the joints 3.5 apart, more than 2 sqrt 2, so the elbow sits on the
// line at sqrt 2 from joint 0; joints that coincide keep the previous transform.
TEST(TorsionLinkGraphics, UnreachableAndCoincidingJoints)
{
    torsion t(0);
    // Farther apart than both arms: the elbow lies on the line, finite.
    t.part1.world_transform = zvmatrix4d::Translation({0, 0, 1.5});
    t.arm.UpdateTransform();
    const zvvector3d elbow = zvpose_transform_point(t.arm.world_transform, {1, 0, 1});
    EXPECT_NEAR(elbow.x, 0, 1e-12);
    EXPECT_NEAR(elbow.z, std::sqrt(2.0), 1e-12);

    t.part1.world_transform = zvmatrix4d::Translation({0, 0, -0.5});
    t.arm.UpdateTransform();
    const zvmatrix4d last = t.arm.world_transform;
    t.part1.world_transform = zvmatrix4d::Translation({0, 0, -2});  // Joint1 onto Joint0
    t.arm.UpdateTransform();
    ExpectMatrixNear(t.arm.world_transform, last, "kept");
}
