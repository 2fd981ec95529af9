// The recording painter the display tests read: turned and scaled frames give canvas points,
// and every pop restores the frame it found.
#include "display_recorder.h"

#include <gtest/gtest.h>

namespace
{
// A quarter turn in radians. Turning by it maps (1, 0) only up to float rounding, which is why the
// checks below use a 1e-4 tolerance.
constexpr float32 kHalfPi = 1.5707963267948966f;

// Three frames are pushed and then popped one at a time. Line and Circle see translate, turn and
// scale, FillRect sees the translation alone, and the last Line sees no frame.
TEST(display_recorder_frames, TranslateTurnAndScaleMoveThePoints)
{
    display_recorder r;
    r.PushTranslate(100, 50);
    r.PushRotate(kHalfPi);
    r.PushScale(2);
    r.Line(1, 0, 0, 1, 3);
    r.Circle(1, 0, 4, 2);
    r.Pop();
    r.Pop();
    r.FillRect(1, 2, 3, 4);
    r.Pop();
    r.Line(1, 2, 3, 4, 1);
    const std::vector<display_op> lines = r.Named("Line");
    ASSERT_EQ(lines.size(), 2u);
    // (1, 0) turned a quarter counter-clockwise and doubled is (0, 2), then moved.
    EXPECT_NEAR(lines[0].values[0], 100, 1e-4f);
    EXPECT_NEAR(lines[0].values[1], 52, 1e-4f);
    // The second end (0, 1) doubles to (0, 2), turns to (-2, 0) and moves to (98, 50).
    EXPECT_NEAR(lines[0].values[2], 98, 1e-4f);
    EXPECT_NEAR(lines[0].values[3], 50, 1e-4f);
    // The line width 3 is not multiplied by the pushed scale of 2.
    EXPECT_EQ(lines[0].values[4], 3);
    const display_op circle = r.Named("Circle").at(0);
    EXPECT_NEAR(circle.values[0], 100, 1e-4f);
    EXPECT_NEAR(circle.values[1], 52, 1e-4f);
    EXPECT_EQ(circle.values[2], 4);  // sizes stay as given
    // With only the translation left, (1, 2) moves to (101, 52), and the width 3 and height 4 stay
    // as given.
    EXPECT_EQ(r.Named("FillRect").at(0).values, (std::vector<float32>{101, 52, 3, 4}));
    EXPECT_EQ(lines[1].values, (std::vector<float32>{1, 2, 3, 4, 1}));
    // Three pushes matched by three pops leave the offsets stack empty.
    EXPECT_TRUE(r.offsets.empty());
}

TEST(display_recorder_frames, StyledCallsRecordTheStylesColour)
{
    display_recorder r;
    zvpaint_style style;
    style.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    r.SetGradientLine(0, 0, 10, 0, style);
    r.FillCircle(5, 5, 2, style);
    r.Arc(0, 0, 10, 2, 11.5f, 0, 1);
    r.SetViewport(0, 0, 0.5, 1);
    r.ResetTextureMapping();
    r.Flush();
    // Names lists every recorded call in call order, including calls that carry no values, such as
    // Flush.
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"SetGradientLine", "FillCircle", "Arc", "SetViewport",
                                                   "ResetTextureMapping", "Flush"}));
    EXPECT_EQ(r.ops[0].colour[2], 0.3f);
    // FillCircle keeps only its centre and radius in values, and the style adds nothing there.
    EXPECT_EQ(r.ops[1].values, (std::vector<float32>{5, 5, 2}));
    // Arc keeps all seven of its arguments, in the order they were passed.
    EXPECT_EQ(r.ops[2].values, (std::vector<float32>{0, 0, 10, 2, 11.5f, 0, 1}));
}
}  // namespace
