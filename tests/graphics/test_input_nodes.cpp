/*
 * Checks the input nodes that turn message payloads into outputs: a number scaled and offset, a
 * colour scaled by a number, a heading from an orientation, a text, and a vector scaled and
 * offset. Each test sets the node's InputID, sends a payload through the shared senders and reads
 * the result through the named output or Output(). The last test drives all five nodes through one
 * table: another id is refused and changes nothing, a short payload on the node's own id is
 * accepted but leaves the output, and a full one changes it.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_input.h"
#include "graphics_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Two neighbouring ids; only kId is ever set as a node's InputID.
constexpr uint32 kId = 1234;
constexpr uint32 kOtherId = 1235;
using graphics_test::kPi;

void ExpectVector(const zvvector3d& v, float64 x, float64 y, float64 z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}
}  // namespace

TEST(InputNodes, ScalarIsScaledAndOffset)
{
    graphics_input input;
    input.InputID = kId;
    input.Scaling = 2;
    input.Offset = 1;
    // Before any message the output is the offset alone, 2·0 + 1 = 1; then 3 gives 7 and 4 gives
    // 9.
    EXPECT_EQ(ReadOutput<float64>(input, "Output"), 1);
    EXPECT_TRUE(SendDouble(input, kId, 3.0));
    EXPECT_EQ(ReadOutput<float64>(input, "Output"), 7);
    EXPECT_TRUE(SendDouble(input, kId, 4.0));
    EXPECT_EQ(ReadOutput<float64>(input, "Output"), 9);
    // A vector gives its x component.
    EXPECT_TRUE(SendVector3(input, kId, {5, 6, 7}));
    EXPECT_EQ(input.Output(), 11);
}

TEST(InputNodes, ColorIsScaledByTheValue)
{
    graphics_input_color color;
    color.InputID = kId;
    color.Color = {1, 0.5, 0.25};
    // Zero before any message; the value 2 scales {1, 0.5, 0.25} to {2, 1, 0.5}.
    ExpectVector(ReadOutput<zvvector3d>(color, "Output"), 0, 0, 0);
    EXPECT_TRUE(SendDouble(color, kId, 2));
    ExpectVector(ReadOutput<zvvector3d>(color, "Output"), 2, 1, 0.5);
}

TEST(InputNodes, OrientationKeepsTheHeadingLessAQuarterTurn)
{
    struct heading_case
    {
        zvquaterniond q;
        float64 angle;
    };
    // The rows fit a heading in [0, 2π) less a quarter turn: the identity gives -π/2, a quarter
    // turn about z gives 0, a half turn gives π/2, and a turn of -0.6 gives 2π - 0.6 - π/2; the
    // zero and doubled quaternions give the identity's result.
    const heading_case cases[] = {
        {{1, 0, 0, 0}, -kPi / 2},
        {{0, 0, 0, 0}, -kPi / 2},
        {{0.7071, 0, 0, 0.7071}, 0},
        {{0, 0, 0, 1}, kPi / 2},                                     // half turn: g < 0
        {{std::cos(-0.3), 0, 0, std::sin(-0.3)}, 2 * kPi - 0.6 - kPi / 2},  // h < 0
        {{2, 0, 0, 0}, -kPi / 2},                                    // normalised first
    };
    for (const heading_case& c : cases)
    {
        graphics_input_orientation node;
        node.InputID = kId;
        EXPECT_EQ(ReadOutput<float64>(node, "Output"), 0);
        EXPECT_TRUE(SendQuaternion(node, kId, c.q));
        // The 1e-4 tolerance covers 0.7071, which only approximates the square root of one half.
        EXPECT_NEAR(ReadOutput<float64>(node, "Output"), c.angle, 1e-4) << c.q.w << " " << c.q.z;
    }
}

TEST(InputNodes, TextDropsThePadding)
{
    graphics_input_text node;
    node.InputID = kId;
    EXPECT_TRUE(ReadOutput<zvstring>(node, "Output").IsEmpty());
    EXPECT_TRUE(SendString(node, kId, "abc"));
    const zvstring text = ReadOutput<zvstring>(node, "Output");
    EXPECT_EQ(text.Length(), 3);
    EXPECT_EQ(zvtest::Narrow(text), "abc");

    // Each text replaces the one before, whether it is the same, a part of it, longer or other.
    for (const char* next : {"abc", "ab", "abcd", "", "", "abcdefgh", "abcdefgh", "abd", "\xE9t\xE9", "\xE9t\xE9", "x"})
    {
        EXPECT_TRUE(SendString(node, kId, next));
        const zvstring now = ReadOutput<zvstring>(node, "Output");
        EXPECT_EQ(now, zvstring(next)) << next;
    }
    // A payload without a zero ends the text at its end; three bytes are padded with a zero.
    const uint8 bytes[4] = {'x', 'y', 'z', 'w'};
    // The 3 between the 4s shows that a shorter payload after a longer one leaves none of the
    // earlier bytes behind.
    for (const uint32 length : {4u, 4u, 3u, 4u})
    {
        EXPECT_TRUE(SendBytes(node, kId, bytes, length));
        EXPECT_EQ(zvtest::Narrow(ReadOutput<zvstring>(node, "Output")),
                  std::string(reinterpret_cast<const char*>(bytes), length));
    }
}

TEST(InputNodes, VectorIsScaledAndOffset)
{
    graphics_input_vec3 node;
    node.InputID = kId;
    node.Scaling = 2;
    node.Offset = {1, 0, 0};
    // Before any message the output is the offset {1, 0, 0}; then 2·{1, 2, 3} + {1, 0, 0} gives
    // {3, 4, 6}.
    ExpectVector(ReadOutput<zvvector3d>(node, "Output"), 1, 0, 0);
    EXPECT_TRUE(SendVector3(node, kId, {1, 2, 3}));
    ExpectVector(ReadOutput<zvvector3d>(node, "Output"), 3, 4, 6);
}

// Other ids are refused whatever their payload; too short a payload for the node's id is taken
// (true) but not read.
TEST(InputNodes, OnlyTheirOwnIdWithAFullPayloadChangesThem)
{
    graphics_input scalar;
    graphics_input_color color;
    graphics_input_orientation orientation;
    graphics_input_text text;
    graphics_input_vec3 vector;
    // One row per node: its output as text, a sender of a full payload for a given id, and a
    // sender of a short payload, or null for the text, which has none.
    struct node_case
    {
        graphics* node;
        std::function<std::string()> output;
        std::function<bool(uint32)> full;
        std::function<bool()> short_payload;  // always for kId
    };
    const uint8 four[4] = {1, 2, 3, 4};
    auto str = [](const zvvector3d& v) { return std::to_string(v.x) + std::to_string(v.y) + std::to_string(v.z); };
    const node_case cases[] = {
        {&scalar, [&] { return std::to_string(scalar.Output()); },
         [&](uint32 id) { return SendDouble(scalar, id, 3); }, [&] { return SendBytes(scalar, kId, four, 4); }},
        {&color, [&] { return str(color.Output()); }, [&](uint32 id) { return SendDouble(color, id, 3); },
         [&] { return SendBytes(color, kId, four, 4); }},
        {&orientation, [&] { return std::to_string(orientation.Output()); },
         [&](uint32 id) { return SendQuaternion(orientation, id, {0, 0, 0, 1}); },
         [&] { return SendVector3(orientation, kId, {1, 2, 3}); }},
        {&text, [&] { return zvtest::Narrow(text.Output()); }, [&](uint32 id) { return SendString(text, id, "x"); },
         nullptr},
        {&vector, [&] { return str(vector.Output()); }, [&](uint32 id) { return SendVector3(vector, id, {1, 2, 3}); },
         [&] { return SendDouble(vector, kId, 5); }},
    };
    for (const node_case& c : cases)
    {
        const std::string name = zvtest::Narrow(zvstring(c.node->GetTypeInfo()->name));
        *static_cast<uint32*>(c.node->GetTypeInfo()->FindProperty(zvstring("InputID"))->GetAddress(c.node)) = kId;
        const std::string before = c.output();
        // The other id is refused and the output, compared as text, stays as it was.
        EXPECT_FALSE(c.full(kOtherId)) << name;
        EXPECT_EQ(c.output(), before) << name;
        if (c.short_payload)
        {
            // Short payloads are four bytes for the number and the colour, three doubles for the
            // orientation and one double for the vector.
            EXPECT_TRUE(c.short_payload()) << name;
            EXPECT_EQ(c.output(), before) << name;
        }
        EXPECT_TRUE(c.full(kId)) << name;
        // A full payload on the node's own id must change the output from what it was before.
        EXPECT_NE(c.output(), before) << name;
    }
}
