// The A380 engine and warning display on the recording painter: dials, pointers, rings and boxed
// values, the throttle lever texts, the reverse form of the inner engines and the checklist menu.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace a380_display_test;


// The engine and warning display is screen 2.
std::vector<display_op> Ewd(display_a380& display) { return Record(display, 2); }

// The rotation pushed just before each pointer (green line of width 3) or ring (cyan ring of
// radius 3), by the dial centre it turns about.
struct turned
{
    // Centre from the translate two calls before the shape, angle from the rotate just before it.
    float32 x, y, angle;
};
// The scan starts at the third call so both look-backs stay in range; a shape counts only when a
// PushTranslate and then a PushRotate come directly before it, in that order.
std::vector<turned> Turned(const std::vector<display_op>& ops, bool rings)
{
    std::vector<turned> found;
    for (size_t i = 2; i < ops.size(); ++i)
    {
        const display_op& op = ops[i];
        const bool pointer = op.name == "Line" && op.values[4] == 3 && op.colour[1] == a380_green[1];
        // An ArcBand's third value is its radius; rings are those of radius 3.
        const bool ring = op.name == "ArcBand" && op.values[2] == 3;
        if ((rings ? ring : pointer) && ops[i - 1].name == "PushRotate" && ops[i - 2].name == "PushTranslate")
            found.push_back({ops[i - 2].values[0], ops[i - 2].values[1], ops[i - 1].values[0]});
    }
    return found;
}

// With everything at zero the four thrust pointers and the four rings rest at 3.839 rad, and the
// four EGT pointers at pi with their dials centred at y 487.
TEST(display_a380_ewd, AllInputsZero)
{
    display_a380 display;
    const std::vector<display_op> ops = Ewd(display);
    ExpectBalancedPushes(ops);
    const std::vector<turned> pointers = Turned(ops, false);
    ASSERT_EQ(pointers.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Close(pointers[i].angle, 3.839f, 1e-3f)) << i;
    for (size_t i = 4; i < 8; ++i)
    {
        EXPECT_TRUE(Close(pointers[i].angle, zvmath::kPi32, 1e-3f)) << i;
        EXPECT_EQ(pointers[i].y, 487);
    }
    const std::vector<turned> rings = Turned(ops, true);
    ASSERT_EQ(rings.size(), 4u);
    for (const turned& r : rings)
        EXPECT_TRUE(Close(r.angle, 3.839f, 1e-3f));
    EXPECT_EQ(TextsOf(ops, "0.0").size(), 4u + 4u + 1u);  // boxed thrust, N1 row, lever
    EXPECT_EQ(TextsOf(ops, "-173").size(), 4u);
    ASSERT_EQ(TextsOf(ops, "A/THR").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "A/THR")[0].values, (std::vector<float32>{245, 700, 26.1f}));
    ASSERT_EQ(TextsOf(ops, " %").size(), 1u);
    EXPECT_EQ(TextsOf(ops, " %")[0].values, (std::vector<float32>{327, 700, 23.2f}));
    // The string is split so the hex escape ends at B0 instead of swallowing the C; the text then
    // holds two units, the degree sign and C.
    EXPECT_EQ(TextsOf(ops, "\xB0" "C").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "\xB0" "C")[0].text.size(), 2u);
}

// 2.4 still reads FLEX, 2.5 is the first TO GA and 7 stays there, -3 falls back to A/THR and 1
// reads CLB; every label is cyan with alignment 2.
TEST(display_a380_ewd, ThrottleDetentLabels)
{
    const struct
    {
        float64 position;
        const char* label;
    } cases[] = {{2.4, "FLEX"}, {2.5, "TO GA"}, {7, "TO GA"}, {-3, "A/THR"}, {1, "CLB"}};
    for (const auto& c : cases)
    {
        display_a380 display;
        SetInputs(display, {{"ThrottleLeverPosition", c.position}});
        const std::vector<display_op> labels = TextsOf(Ewd(display), c.label);
        ASSERT_EQ(labels.size(), 1u) << c.position;
        ExpectColour(labels[0], a380_cyan);
        EXPECT_EQ(labels[0].alignment, 2);
    }
}

// 0.05 is the first lever value taken as reverse and 0.0499 lies just below it; in reverse, REV
// and MAX appear and A/THR goes.
TEST(display_a380_ewd, ReverseFormFromFiveHundredths)
{
    const struct
    {
        float64 lever;
        bool reverse;
    } cases[] = {{0.05, true}, {0.0499, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        display_a380 display;
        SetInputs(display, {{"ReverserLeverPosition2", c.lever}, {"ReverserLeverPosition3", 0},
                            {"Engine2Thrust", 0.5}});
        const std::vector<display_op> ops = Ewd(display);
        ExpectBalancedPushes(ops);
        const std::vector<display_op> rev = TextsOf(ops, "REV");
        ASSERT_EQ(rev.size(), c.reverse ? 1u : 0u);
        EXPECT_EQ(TextsOf(ops, "MAX").size(), c.reverse ? 1u : 0u);
        EXPECT_EQ(TextsOf(ops, "A/THR").size(), c.reverse ? 0u : 1u);
        const std::vector<turned> pointers = Turned(ops, false);
        if (!c.reverse)
        {
            EXPECT_EQ(pointers.size(), 8u);
            // Outside reverse only the eight pointers are checked.
            continue;
        }
        EXPECT_EQ(rev[0].values[0], 180);
        // Engine 2 on its reverse scale; engine 3 only the common scale; outer engines and EGTs.
        ASSERT_EQ(pointers.size(), 7u);
        EXPECT_EQ(pointers[0].x, 180);
        // The reverse scale turns 1.9195 rad per unit from the same 3.839 rad origin: thrust 0.5
        // gives 3.839 + 0.95975 = 4.79875, and the lever ring at 0.05 gives about 3.935.
        EXPECT_TRUE(Close(pointers[0].angle, 3.839f + 1.9195f * 0.5f, 1e-3f));
        const std::vector<turned> rings = Turned(ops, true);
        ASSERT_EQ(rings.size(), 3u);
        EXPECT_TRUE(Close(rings[0].angle, 3.839f + 1.9195f * 0.05f, 1e-3f));
        // The reverse scale is the only ArcBand of radius 43.
        int reverse_arcs = 0;
        for (const display_op& op : ops)
            reverse_arcs += op.name == "ArcBand" && op.values[2] == 43 ? 1 : 0;
        EXPECT_EQ(reverse_arcs, 1);
    }
}

TEST(display_a380_ewd, ThrustAndEgtAngles)
{
    display_a380 display;
    SetInputs(display, {{"Engine1Thrust", 1.0}, {"Engine4Thrust", 1.2}, {"Engine1EGT", 900}});
    const std::vector<display_op> ops = Ewd(display);
    const std::vector<turned> pointers = Turned(ops, false);
    ASSERT_EQ(pointers.size(), 8u);
    EXPECT_TRUE(Close(pointers[2].angle, 0.3839f, 1e-3f)) << pointers[2].angle;
    EXPECT_TRUE(Close(pointers[3].angle, -0.307f, 1e-3f)) << pointers[3].angle;
    // EGT 900: on the red arc (0 to 0.349 rad); its box 906.
    EXPECT_LT(pointers[4].angle, 0.349f);
    EXPECT_GT(pointers[4].angle, 0);
    EXPECT_EQ(TextsOf(ops, "906").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "100.0").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "120.0").size(), 1u);
}

// N1 fractions show times 100 with one decimal, 0.5 as 50.0, in a green row at y 556 at the engine
// x positions 62, 180, 356 and 480; the N1 label and its % unit share x 270.
TEST(display_a380_ewd, NRowAndLabels)
{
    display_a380 display;
    SetInputs(display, {{"Engine1N1", 0.5}, {"Engine2N1", 0.6}, {"Engine3N1", 0.7}, {"Engine4N1", 0.8}});
    const std::vector<display_op> ops = Ewd(display);
    const char* const values[] = {"50.0", "60.0", "70.0", "80.0"};
    const float32 xs[] = {62, 180, 356, 480};
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<display_op> texts = TextsOf(ops, values[i]);
        ASSERT_EQ(texts.size(), 1u) << values[i];
        EXPECT_EQ(texts[0].values, (std::vector<float32>{xs[i], 556, 26.1f}));
        EXPECT_EQ(texts[0].alignment, 1);
        ExpectColour(texts[0], a380_green);
    }
    ASSERT_EQ(TextsOf(ops, "N1").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "N1")[0].values, (std::vector<float32>{270, 566, 26.1f}));
    ExpectColour(TextsOf(ops, "N1")[0], a380_white);
    ASSERT_EQ(TextsOf(ops, "%").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "%")[0].values, (std::vector<float32>{270, 549.76f, 20.3f}));
    ExpectColour(TextsOf(ops, "%")[0], a380_cyan);
}

TEST(display_a380_ewd, ChecklistMenuIsFixed)
{
    display_a380 empty;
    display_a380 busy;
    SetInputs(busy, {{"Engine1Thrust", 0.85}, {"ThrottleLeverPosition", 1}, {"ReverserLeverPosition2", 0.6}});
    // Menu calls are those with a second value of at most 460, leaving out the canvas size and the
    // black clear; the size check keeps values[1] in range.
    auto menu = [](const std::vector<display_op>& ops) {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.values.size() >= 2 && op.values[1] <= 460 && op.name != "SetCanvasSize" && op.name != "FillRect")
                found.push_back(op);
        return found;
    };
    const std::vector<display_op> a = menu(Ewd(empty));
    const std::vector<display_op> b = menu(Ewd(busy));
    // Names, values and texts must match call for call; colours are left out of this comparison.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].values, b[i].values);
        EXPECT_EQ(a[i].text, b[i].text);
    }
    const std::vector<display_op> after = TextsOf(a, "AFTER TAKEOFF");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].values, (std::vector<float32>{57, 286, 26.1f}));
    ExpectColour(after[0], a380_cyan);
    ExpectColour(TextsOf(a, "BEFORE TAKEOFF")[0], a380_white);
    // The frame from (22, 286) to (526, 312), drawn outside it.
    bool frame = false;
    // The frame is the polygon with red 0 and green 1; its first point at (20, 284) lies 2 units
    // outside the corner (22, 286).
    for (const display_op& op : a)
        if (op.name == "Polygon" && op.colour[0] == 0 && op.colour[1] == 1)
        {
            frame = true;
            EXPECT_EQ(op.values[0], 20);
            EXPECT_EQ(op.values[1], 284);
        }
    EXPECT_TRUE(frame);
    EXPECT_EQ(TextsOf(a, "CHECKLISTS").size(), 1u);
}
}  // namespace
