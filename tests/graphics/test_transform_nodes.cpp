/*
 * Checks the matrices that graphics_rotation, graphics_translation and graphics_linkage give
 * through their Output property. Order of setup matters: InitTransform normalises the axis and
 * fixes the linkage's rest frame, so geometry scaling has to come before it. The tests also cover
 * parent transforms linked through InputTransform, a linkage attached at its middle that stretches
 * or shrinks, and a two-node link cycle that falls back to the identity and is logged once.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_transform.h"
#include "graphics_test_helpers.h"
#include "scene_data/test_scene_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using graphics_test::Apply;
using graphics_test::ExpectMatrix;
using scene_test::Translation;

// Compares each component within the tolerance; a tolerance of 0 demands exact equality.
void ExpectPoint(const zvvector3d& p, float64 x, float64 y, float64 z, float64 tolerance = 1e-12)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

// Reads the matrix through the node's Output property by name, the way a linked reader would get
// it.
zvmatrix4d ReadMatrix(graphics& node) { return ReadOutput<zvmatrix4d>(node, "Output"); }
}  // namespace

// A quarter turn about z with the pivot at (1, 0, 0): (2, 0, 0), one unit from the pivot, goes to
// (1, -1, 0), while the pivot stays put. node_matrix holds the same matrix as the output.
TEST(TransformNodes, RotationTurnsAboutThePivot)
{
    graphics_rotation unit;
    unit.Axis = {0, 0, 1};
    unit.Pivot = {1, 0, 0};
    unit.InputAngle.SetConstant(std::numbers::pi / 2);
    const zvmatrix4d turned = ReadMatrix(unit);
    ExpectPoint(Apply(turned, {2, 0, 0}), 1, -1, 0);
    ExpectPoint(Apply(turned, {1, 0, 0}), 1, 0, 0);
    ExpectMatrix(unit.node_matrix, turned);

    graphics_rotation longer;
    longer.Axis = {0, 0, 2};
    longer.Pivot = {1, 0, 0};
    longer.InputAngle.SetConstant(std::numbers::pi / 2);
    // With an axis of length 2 the matrix differs from the unit-axis one until InitTransform
    // normalises the axis.
    EXPECT_GT(std::fabs(ReadMatrix(longer).m[10] - turned.m[10]), 0.5);  // unnormalised before InitTransform
    longer.InitTransform();
    ExpectMatrix(ReadMatrix(longer), turned);

    // No axis, no rotation.
    graphics_rotation none;
    none.Axis = {0, 0, 0};
    none.InputAngle.SetConstant(1);
    // A zero axis is left at zero by InitTransform, and the output is exactly the identity
    // whatever the angle.
    none.InitTransform();
    EXPECT_EQ(none.Axis.z, 0);
    ExpectMatrix(ReadMatrix(none), zvmatrix4d::Identity(), 0);
}

TEST(TransformNodes, TranslationMovesAlongTheUnitAxisAfterItsParent)
{
    fx_node_model model;
    graphics_translation parent, child;
    model.Add("parent", parent);
    model.Add("child", child);
    parent.Input.SetConstant(1);  // default axis (1, 0, 0)
    child.Axis = {0, 3, 0};
    child.Input.SetConstant(2);
    // The axis (0, 3, 0) becomes a unit axis, so a distance of 2 gives a translation of (0, 2, 0).
    child.InitTransform();
    ExpectMatrix(ReadMatrix(child), Translation(0, 2, 0), 0);

    EXPECT_TRUE(model.Link(child, "InputTransform", "parent.Output"));
    // Once linked, the output composes the parent's (1, 0, 0) step with the child's own, but
    // node_matrix still holds only the child's step.
    ExpectMatrix(ReadMatrix(child), Translation(1, 2, 0), 0);
    ExpectMatrix(child.node_matrix, Translation(0, 2, 0), 0);
}

TEST(TransformNodes, LinkageIsTheIdentityAtRest)
{
    graphics_linkage linkage;
    linkage.Joint0 = {0.2, 0.1, 0};
    linkage.Joint1 = {0.3, 0.4, 1.5};
    linkage.InitTransform();
    // Read twice to show that a first read does not shift the rest frame.
    ExpectMatrix(ReadMatrix(linkage), zvmatrix4d::Identity());
    ExpectMatrix(ReadMatrix(linkage), zvmatrix4d::Identity());

    // Joints carried onto one point: no frame, and no non-numbers.
    graphics_linkage collapsed;
    collapsed.Joint1 = collapsed.Joint0;
    collapsed.InitTransform();
    // Coinciding joints still give exactly the identity.
    ExpectMatrix(ReadMatrix(collapsed), zvmatrix4d::Identity(), 0);
}

TEST(TransformNodes, LinkageAttachedAtTheMiddleStretchesAndCollapses)
{
    graphics_linkage linkage;
    linkage.AttachTo = graphics_linkage::kAttachMiddle;
    linkage.Joint0 = {0, 0, 0};
    linkage.Joint1 = {1, 0, 0};
    linkage.InitTransform();

    linkage.InputTransform1.SetConstant(Translation(0.5, 0, 0));
    // Moving joint 1 by 0.5 along the joint line stretches x by 1.5 about joint 0: (1, 0, 0) goes
    // to (1.5, 0, 0), and (0.5, 0.2, 0.1) goes to (0.75, 0.2, 0.1).
    const zvmatrix4d stretched = ReadMatrix(linkage);
    ExpectPoint(Apply(stretched, {0, 0, 0}), 0, 0, 0);
    ExpectPoint(Apply(stretched, {1, 0, 0}), 1.5, 0, 0);
    ExpectPoint(Apply(stretched, {0.5, 0.2, 0.1}), 0.75, 0.2, 0.1);

    linkage.InputTransform1.SetConstant(Translation(1.5, 0, 0));
    const zvmatrix4d shrunk = ReadMatrix(linkage);
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(std::hypot(shrunk(0, column), shrunk(1, column), shrunk(2, column)), 1e-4, 1e-15) << column;
    ExpectPoint(Apply(shrunk, {0.5, 0, 0}), 1.25, 0, 0);
}

TEST(TransformNodes, LinkageAttachmentsOutsideTheListActAsTheFirstJoint)
{
    auto output = [](uint32 attach) {
        graphics_linkage linkage;
        linkage.AttachTo = attach;
        linkage.Joint0 = {0, 0, 0};
        linkage.Joint1 = {1, 0, 0};
        linkage.InitTransform();
        linkage.InputTransform0.SetConstant(Translation(0, 0.5, 0));
        return ReadMatrix(linkage);
    };
    const zvmatrix4d first = output(0);
    // AttachTo 7 gives exactly the same matrix as AttachTo 0.
    ExpectMatrix(output(7), first, 0);
    // At the first joint the joint follows its parent; at the second the second joint stays put.
    ExpectPoint(Apply(first, {0, 0, 0}), 0, 0.5, 0);
    ExpectPoint(Apply(output(1), {1, 0, 0}), 1, 0, 0);
}

TEST(TransformNodes, ScaleComesBeforeInitTransform)
{
    graphics_rotation rotation;
    rotation.Pivot = {1, 2, 3};
    // Scaling multiplies the pivot and the joints. Done before InitTransform, the scaled joints
    // still give the identity at rest.
    rotation.ScaleGeometry(2, false);
    ExpectPoint(rotation.Pivot, 2, 4, 6, 0);

    graphics_linkage linkage;
    linkage.Joint0 = {0, 0, 1};
    linkage.Joint1 = {1, 0, 1};
    linkage.Scale(2, false);
    ExpectPoint(linkage.Joint0, 0, 0, 2, 0);
    ExpectPoint(linkage.Joint1, 2, 0, 2, 0);
    linkage.InitTransform();
    ExpectMatrix(ReadMatrix(linkage), zvmatrix4d::Identity());

    graphics_translation translation;  // the distance is not scaled
    translation.Input.SetConstant(1);
    translation.Scale(2, false);
    ExpectMatrix(ReadMatrix(translation), Translation(1, 0, 0), 0);
}

TEST(TransformNodes, CycleOfLinksEndsWithTheIdentity)
{
    zvtest::log_capture log("graphics_cycle");
    fx_node_model model;
    graphics_rotation a, b;
    model.Add("A", a);
    model.Add("B", b);
    for (graphics_rotation* node : {&a, &b})
        node->Axis = {0, 0, 1};
    a.InputAngle.SetConstant(0.25);
    b.InputAngle.SetConstant(0.5);
    // A reads B and B reads A.
    EXPECT_TRUE(model.Link(a, "InputTransform", "B.Output"));
    EXPECT_TRUE(model.Link(b, "InputTransform", "A.Output"));

    // A = L_A x (L_B x identity): the re-entered read of A gives the identity.
    graphics_rotation expected;
    expected.Axis = {0, 0, 1};
    expected.InputAngle.SetConstant(0.75);
    ExpectMatrix(ReadMatrix(a), expected.Output());
    ExpectMatrix(ReadMatrix(a), expected.Output());
    // The message names the node where the cycle re-enters, and it is logged only once over both
    // reads.
    EXPECT_EQ(log.Count("(graphics link cycle at 'A')"), 1) << log.Text();
    EXPECT_EQ(log.Count("graphics link cycle"), 1) << log.Text();
}
