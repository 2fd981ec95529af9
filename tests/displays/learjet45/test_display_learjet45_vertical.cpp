// The Learjet 45 PFD's vertical deviation scale and vertical speed indicator on the recording
// painter: sources, ILS rules, full scales, the course colour, needle limits and readouts.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Reads the PFD inputs, draws only the vertical deviation scale and expects no offsets left on the
// recorder.
display_recorder DeviationOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawVerticalDeviation(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// The same for the vertical speed indicator alone.
display_recorder VerticalSpeedOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawVerticalSpeed(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// Returns the first plain Text op with this text, or null; styled text is not searched.
const display_op* VerticalText(const display_recorder& recorder, const char* text)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" && op.text == U(text))
            return &op;
    return nullptr;
}

TEST(display_learjet45_vertical, FullScalesAndTheIlsRule)
{
    // The full scale is chosen by phase name: DES and TO give 152.4, APPR gives 60.96, and GA or a
    // lowercase appr gives 457.2, so the match is case-sensitive.
    EXPECT_EQ(display_learjet45::VerticalFullScale(zvstring("DES")), 152.4f);
    EXPECT_EQ(display_learjet45::VerticalFullScale(zvstring("TO")), 152.4f);
    EXPECT_EQ(display_learjet45::VerticalFullScale(zvstring("APPR")), 60.96f);
    EXPECT_EQ(display_learjet45::VerticalFullScale(zvstring("GA")), 457.2f);
    EXPECT_EQ(display_learjet45::VerticalFullScale(zvstring("appr")), 457.2f);
    const struct
    {
        float32 hz;
        bool ils;
    } cases[] = {{108.10e6f, true}, {109.30e6f, true}, {111.90e6f, true}, {108.20e6f, false},
                 {112.10e6f, false}, {110.30e6f, true}, {110.20e6f, false}, {0, false}};
    // Odd tenths of a megahertz from 108.10 to 111.90 count as ILS-tuned. Even tenths (108.20,
    // 110.20), 112.10 above that range, and zero do not.
    for (const auto& c : cases)
        EXPECT_EQ(display_learjet45::IlsTuned(c.hz), c.ils) << c.hz;
}

TEST(display_learjet45_vertical, ScaleBySourceSignalAndPhase)
{
    const struct
    {
        const char* name;
        std::vector<named_value> inputs;
        const char* phase;  // FMS1OperatingMode, FMS2OperatingMode "DES"
        bool drawn;
        bool cross;
        float32 pointer_y;  // canvas y of the pointer's tip; 0: no pointer
    } cases[] = {
        {"ILS without signal", {{"NAV1Frequency", 110.30e6}}, "", true, true, 0},
        {"not ILS-tuned", {{"NAV1Frequency", 110.20e6}}, "", false, false, 0},
        {"FMS approach", {{"NavigationSourceThisSide", 2}, {"FMS1VerticalDeviationValid", 1},
                          {"FMS1VerticalDeviation", 30.48}}, "APPR", true, false, 490},
        {"FMS 2 go-around", {{"NavigationSourceThisSide", 3}, {"FMS2VerticalDeviationValid", 1},
                             {"FMS2VerticalDeviation", 152.4}}, "APPR", true, false, 530 - 26.666667f},
        {"glide slope beyond", {{"NAV1GlideSlopeSignalStrength", 1}, {"NAV1GlideSlopeDeviation", 2}}, "", true, false,
         435},
    };
    // Each case starts from a fresh display. FMS1's phase comes from the case, FMS2 is always in
    // GA, and the other side's source is 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        for (const named_value& input : c.inputs)
            AddConstantInput(display, input.name, input.value);
        SetTextInput(display, "FMS1OperatingMode", c.phase);
        SetTextInput(display, "FMS2OperatingMode", "GA");
        // A 1 on the other side keeps the course colour green; the next test shows the yellow
        // case.
        AddConstantInput(display, "NavigationSourceOtherSide", 1);
        const display_recorder recorder = DeviationOf(display);
        // Four circles whenever the scale is drawn, and none in the not ILS-tuned case.
        EXPECT_EQ(recorder.Named("Circle").size(), c.drawn ? 4u : 0u);
        size_t red = 0;
        for (const display_op& op : recorder.Named("Line"))
            red += op.colour[0] == learjet45_red[0] && op.colour[1] == learjet45_red[1];
        EXPECT_EQ(red, c.cross ? 2u : 0u);
        const std::vector<display_op> pointer = recorder.Named("Polygon");
        ASSERT_EQ(pointer.size(), c.pointer_y != 0 ? 1u : 0u);
        if (c.pointer_y != 0)
        {
            // The FMS approach puts 30.48, half the 60.96 APPR scale, at 490, which is 40 above
            // 530, so full scale spans 80. FMS 2 in GA puts 152.4, a third of 457.2, at 530 -
            // 80/3. The glide slope case lands at 435, 95 from the centre.
            EXPECT_NEAR(pointer[0].values[1], c.pointer_y, 0.01f);
        }
        // "GS" only over a valid glide slope.
        const bool glide_slope = c.pointer_y != 0 && std::string(c.inputs[0].name).rfind("NAV1", 0) == 0;
        EXPECT_EQ(VerticalText(recorder, "GS") != nullptr, glide_slope);
    }
}

TEST(display_learjet45_vertical, CourseColourYellowOnOneSource)
{
    // NavigationSourceOtherSide 0 turns the GS label and pointer yellow, 1 turns them green.
    for (float64 other : {0.0, 1.0})
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"NAV1GlideSlopeSignalStrength", 1}, {"NavigationSourceOtherSide", other}});
        const display_recorder recorder = DeviationOf(display);
        const display_op* label = VerticalText(recorder, "GS");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->values, (std::vector<float32>{455, 633.2f, 23.2f}));
        ExpectColour(*label, other == 0 ? learjet45_yellow : learjet45_green);
        ExpectColour(recorder.Named("Polygon").at(0), other == 0 ? learjet45_yellow : learjet45_green);
    }
    display_learjet45 decluttered;
    AddConstantInputs(decluttered, {{"NAV1GlideSlopeSignalStrength", 1}, {"Declutter", 1}});
    // Declutter removes the whole scale: no ops at all are recorded.
    EXPECT_TRUE(DeviationOf(decluttered).ops.empty());
}

TEST(display_learjet45_vertical, NeedleLimitsAndReadout)
{
    const struct
    {
        float64 vs;
        float32 degrees;  // needle above horizontal
        const char* text;
    } cases[] = {{2.54, 10, nullptr}, {2.8, 11.0236f, "550"}, {30, 70, "5900"}, {-30, -70, "-5900"}, {0, 0, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vs);
        display_learjet45 display;
        AddConstantInputs(display, {{"VerticalSpeed", c.vs}});
        const display_recorder recorder = VerticalSpeedOf(display);
        // The needle's tip (-118, 0) turned up for a climb: the scale opens to the left.
        const std::vector<display_op> needles = recorder.Named("FillTriangle");
        ASSERT_EQ(needles.size(), 1u);
        const display_op& tip = needles[0];
        // The tip's angle from the pivot (632, 160), with x measured toward the left; 57.29578
        // turns radians into degrees.
        const float32 angle = std::atan2(tip.values[1] - 160, 632 - tip.values[0]) * 57.29578f;
        EXPECT_NEAR(angle, c.degrees, 0.05f);
        std::vector<display_op> numbers;
        for (const display_op& op : recorder.Named("Text"))
            if (op.values[0] == 600)
                numbers.push_back(op);
        if (!c.text)
        {
            EXPECT_TRUE(numbers.empty());
            continue;
        }
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0].text, U(c.text));
        EXPECT_EQ(numbers[0].alignment, 0x12);
    }
}

TEST(display_learjet45_vertical, SelectedVerticalSpeedOnlyInVs)
{
    // Only the exact mode text VS shows the selected vertical speed; lowercase, a trailing space
    // or an empty mode do not.
    for (const char* mode : {"VS", "vs", "VS ", ""})
    {
        SCOPED_TRACE(mode);
        display_learjet45 display;
        AddConstantInputs(display, {{"SelectedVerticalSpeed", 5.08}});
        SetTextInput(display, "AutopilotActiveVerticalMode", mode);
        const display_recorder recorder = VerticalSpeedOf(display);
        const bool shown = std::string(mode) == "VS";
        EXPECT_EQ(recorder.Named("Polygon").size(), shown ? 1u : 0u);
        const display_op* value = VerticalText(recorder, "1000");
        EXPECT_EQ(value != nullptr, shown);
        if (value)
        {
            // 5.08 reads 1000, drawn at x 602, y 295, size 26.1.
            EXPECT_EQ(value->values, (std::vector<float32>{602, 295, 26.1f}));
            ExpectColour(*value, learjet45_magenta);
        }
    }
    // Tick and label counts of the scale.
    display_learjet45 display;
    // Vertical speed 0 gives no readout at x 600, as the cases above show, so these counts hold
    // for the scale alone.
    const display_recorder recorder = VerticalSpeedOf(display);
    EXPECT_EQ(recorder.Named("Text").size(), 7u);
    EXPECT_EQ(recorder.Named("ArcBand").size(), 1u);
}
}  // namespace
