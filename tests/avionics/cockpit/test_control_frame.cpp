// The frame of a cockpit control (R0 and B0, carried by InputTransform), the base answers with a
// transform connected, the prepared record of a plain message and the messages as value sources.
#include "avionics/cockpit/control_values.h"
#include "avionics/cockpit/zvcontrol.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// 64-bit FNV-1a over the text and its terminating zero.
uint64 FnvWithZero(const char* text)
{
    uint64 hash = 14695981039346656037ull;
    // The loop has no exit test of its own: each character is mixed in first and the function
    // returns only after the terminator has been mixed, so "X" hashes two bytes and the empty
    // string hashes one.
    for (const char* c = text;; ++c)
    {
        // XOR first, then multiply by the 64-bit FNV prime; this order is what makes it the 1a
        // variant, and the unsigned product wraps modulo 2^64.
        hash = (hash ^ uint8(*c)) * 1099511628211ull;
        if (*c == 0)
            return hash;
    }
}

zvmatrix4d RotationAboutZ(float64 angle, const zvvector3d& translation)
{
    const float64 c = std::cos(angle), s = std::sin(angle);
    // The sixteen values are stored column by column, so the translation lands in elements 12 to
    // 14 and the first column (c, s) is the image of x; a positive angle turns x toward y.
    return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, translation.x, translation.y, translation.z, 1}};
}

// A control whose B0 turns x into y: local axes (0,1,0), (-1,0,0), (0,0,1).
void PlaceTurned(zvcontrol& control)
{
    control.R0 = {1, 2, 3};
    control.B0 = {{0, 1, 0, -1, 0, 0, 0, 0, 1}};
}

void ExpectSameMatrix(const zvmatrix3d& a, const zvmatrix3d& b)
{
    // This compares exactly, so it is used only where no rounding happens, as when B0 is passed
    // through unchanged.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << i;
}

TEST(ControlFrame, WithoutATransformTheFrameIsR0AndB0)
{
    // With nothing connected, the orientation comes out as the identity; after placing, position
    // and axes are R0 and B0 exactly.
    zvcontrol control;
    EXPECT_TRUE(control.InputTransform.IsUnconnected());
    ExpectSameMatrix(control.GetOrientation(), zvmatrix3d::Identity());
    PlaceTurned(control);
    const zvvector3d p = control.GetPosition();
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.z, 3.0);
    ExpectSameMatrix(control.GetOrientation(), control.B0);
}

TEST(ControlFrame, APureTranslationMovesThePositionOnly)
{
    zvcontrol control;
    PlaceTurned(control);
    // A constant translation adds to R0: (1, 2, 3) + (0.5, -0.25, 2) = (1.5, 1.75, 5). The
    // orientation is still compared exactly with B0, because the rotation part is the identity.
    control.InputTransform.SetConstant(zvmatrix4d::Translation({0.5, -0.25, 2}));
    const zvvector3d p = control.GetPosition();
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, 1.75);
    EXPECT_EQ(p.z, 5.0);
    ExpectSameMatrix(control.GetOrientation(), control.B0);
}

TEST(ControlFrame, ATurningTransformTurnsPositionAndAxes)
{
    zvcontrol control;
    PlaceTurned(control);
    control.InputTransform.SetConstant(RotationAboutZ(0.3, {0.1, 0.2, 0.3}));
    // The position is the transform applied to R0: x = c*1 - s*2 + 0.1, y = s*1 + c*2 + 0.2, and z
    // = 3 + 0.3 is untouched by a turn about z.
    const float64 c = std::cos(0.3), s = std::sin(0.3);
    const zvvector3d p = control.GetPosition();
    EXPECT_NEAR(p.x, c * 1 - s * 2 + 0.1, 1e-14);
    EXPECT_NEAR(p.y, s * 1 + c * 2 + 0.2, 1e-14);
    EXPECT_NEAR(p.z, 3.3, 1e-14);
    // Local x was model y: turned by 0.3 it is (-s, c, 0); local y was -x: (-c, -s, 0).
    const zvmatrix3d r = control.GetOrientation();
    // The test checks to 1e-15 because the frame multiplies the turn into B0 in floating point.
    const float64 expected[9] = {-s, c, 0, -c, -s, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.m[i], expected[i], 1e-15) << i;
}

TEST(ControlFrame, TheFrameIsReadAnewOnEveryQuery)
{
    // The box's transform is the output of a translation whose input changes between queries.
    control_translation lever;
    zvcontrol control;
    control.R0 = {1, 0, 0};
    // The source is made the same way the link pass makes one: the "Output" property is looked up
    // through the type info, and its type is asserted to be a 4x4 float64 matrix before the
    // pointer is cast.
    const zvsource_result made = control_translation::StaticTypeInfo()->FindProperty("Output")->MakeSource(&lever);
    ASSERT_EQ(made.type, zvtypeinfo::OfMatrix4Float64());
    control.InputTransform.Replace(static_cast<zvvalue_source<zvmatrix4d>*>(made.source), 0);
    for (const float64 d : {0.0, 0.25, -2.0})
    {
        // The expectation 1 + d depends on the default translation moving x by exactly d. Because
        // the result tracks every new d, GetPosition must pull the transform anew rather than
        // cache it.
        lever.Input.SetConstant(d);
        EXPECT_EQ(control.GetPosition().x, 1.0 + d);
    }
}

TEST(ControlFrame, TheBaseAnswersIgnoreTheTransform)
{
    zvcontrol control;
    control.R0 = {1, 2, 2};
    control.InputTransform.SetConstant(zvmatrix4d::Translation({10, 0, 0}));
    // The distance from the origin to R0 (1, 2, 2) is sqrt(1 + 4 + 4) = 3, so the 10-unit
    // translation plays no part in the base answer.
    EXPECT_EQ(control.DistanceToPoint({0, 0, 0}), 3.0);
    // The segment runs through the translated position (11, 2, 2), yet the base still reports the
    // miss pair (1000, 1000).
    const zvvector2d miss = control.IntersectSegment({0, 0, 0}, {11, 2, 2});
    EXPECT_EQ(miss.x, 1000.0);
    EXPECT_EQ(miss.y, 1000.0);
    zvslist<zvvector3d> outline;
    outline.Append({7, 7, 7});
    control.AddOutline(outline);
    EXPECT_EQ(outline.count, 1);  // not cleared, nothing added
}

TEST(ControlFrame, APlainMessageIsPreparedOnceAndOnlyWithAName)
{
    zvcontrol control;
    control.OnPush.Message = "X";
    control.OnPush.Value = 0.5;
    control.OnRotate.Value = 0.5;  // no name: stays as constructed
    // The world prepares the records once. Inside the loop, PrepareMessages runs again after the
    // first check, and the second pass must see identical records.
    zvmodel_world::PrepareControlMessages(&control);
    for (int pass = 0; pass < 2; ++pass)
    {
        // records[0] belongs to OnPush, and indices 1 to 4 hold the other messages, none of which
        // has a name.
        const control_message_header& push = control.records[0].header;
        EXPECT_EQ(push.hash, FnvWithZero("X"));
        // A named message takes value_type 2 and 40 bytes: the 32 bytes of an unnamed record plus
        // the 8-byte float64 read from the payload below.
        EXPECT_EQ(push.value_type, 2u);
        EXPECT_EQ(push.size, 40u);
        // The named record differs from an unnamed one only by the 0x1000 bit in its flags;
        // priority and source key stay zero.
        EXPECT_EQ(push.flags, 0x1010u);
        EXPECT_EQ(push.priority, 0u);
        EXPECT_EQ(push.source_key, 0u);
        float64 value = 0;
        std::memcpy(&value, control.records[0].payload, sizeof value);
        EXPECT_EQ(value, 0.5);
        for (const int unnamed : {1, 2, 3, 4})
        {
            const control_message_header& h = control.records[unnamed].header;
            // An unnamed record carries the hash of the text "invalid" together with the zero
            // terminator.
            EXPECT_EQ(h.hash, FnvWithZero("invalid"));
            EXPECT_EQ(h.value_type, 0u);
            EXPECT_EQ(h.size, 32u);
            EXPECT_EQ(h.flags, 0x10u);
        }
        control.PrepareMessages();
    }
}

TEST(ControlFrame, EachMessageIsAValueSource)
{
    zvcontrol control;
    control.OnStep.Message = "trim";
    control.OnStep.Qualifiers = "step";
    control.OnStep.Value = -0.25;
    zv2propertyinfo* property = zvcontrol::StaticTypeInfo()->FindProperty("OnStep");
    ASSERT_NE(property, nullptr);
    const zvsource_result made = property->MakeSource(&control);
    // MakeSource hands back a new endpoint that the test owns and must delete, so the unique_ptr
    // takes it over.
    std::unique_ptr<zvlink_endpoint> owned(made.source);
    ASSERT_EQ(made.type, control_message::StaticTypeInfo());
    // The endpoint is a value source only, so it cannot be written through.
    ASSERT_FALSE(made.source->IsSink());
    const control_message copy = static_cast<zvvalue_source<control_message>*>(made.source)->GetValue();
    control.OnStep.Value = 9.0;  // a copy, not a view
    EXPECT_EQ(copy.Message, zvstring("trim"));
    EXPECT_EQ(copy.Qualifiers, zvstring("step"));
    EXPECT_EQ(copy.Value, -0.25);
}
}  // namespace
