// The Learjet 45 PFD's flight mode annunciator on the recording painter: the mode tables, armed
// precedence, change boxes, the coupling arrow and the AP and YD annunciations.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using namespace learjet45_display_test;

// Reads the PFD inputs, then draws only the flight mode row, and expects recorder.offsets to be
// empty afterwards.
display_recorder ModesOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawFlightModes(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

TEST(display_learjet45_modes, ModeTablesCompareExactly)
{
    const struct
    {
        const char* identifier;
        const char* lateral;
        const char* vertical;
    } cases[] = {{"LOC_CAPT", "LOC", "LOC_CAPT"}, {"LOC", "LOC", "LOC"},       {"loc_capt", "loc_capt", "loc_capt"},
                 {"ATT", "ROL", "PIT"},           {"PATH_FMC", "PATH_FMC", "VNAV"}, {"NAV_FMC", "FMS", "NAV_FMC"},
                 {"CLB_EXP", "CLB_EXP", "FLCH"},  {"ALT_CAPT", "ALT_CAPT", "ASEL"}, {"", "", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Narrow(display_learjet45::LateralModeText(zvstring(c.identifier))), c.lateral) << c.identifier;
        EXPECT_EQ(Narrow(display_learjet45::VerticalModeText(zvstring(c.identifier))), c.vertical) << c.identifier;
    }
}

TEST(display_learjet45_modes, RowWithBoxesArrowAndOneArmedVerticalMode)
{
    display_learjet45 display;
    SetTextInput(display, "AutopilotActiveLateralMode", "LOC_CAPT");
    SetTextInput(display, "AutopilotArmedLateralMode", "NAV_VOR");
    SetTextInput(display, "AutopilotActiveVerticalMode", "PATH_FMC");
    SetTextInput(display, "AutopilotArmedVerticalMode", "ALT");
    SetTextInput(display, "AutopilotArmedApproachMode", "GS");
    AddConstantInputs(display, {{"AutopilotModeChangeLateral", 1}, {"AutopilotModeChangeVertical", 1},
                                {"AutopilotCoupledRight", 1}});
    const display_recorder recorder = ModesOf(display);
    const std::vector<display_op> texts = recorder.Named("Text");
    // Four texts: active lateral, armed lateral, active vertical, and a single armed vertical. The
    // armed approach GS is shown, not the armed vertical ALT.
    ASSERT_EQ(texts.size(), 4u);
    const struct
    {
        const char* text;
        float32 x;
        int32 alignment;
        const float32 (&colour)[4];
    } expected[] = {{"LOC", 270, 0x12, learjet45_green}, {"VOR", 185, 0x12, learjet45_white},
                    {"VNAV", 330, 0x10, learjet45_green}, {"GS", 415, 0x10, learjet45_white}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(texts[i].text, U(expected[i].text));
        EXPECT_EQ(texts[i].values, (std::vector<float32>{expected[i].x, 730, 29}));
        EXPECT_EQ(texts[i].alignment, expected[i].alignment);
        ExpectColour(texts[i], expected[i].colour);
    }
    // The recorder measures 0.5 x size per character and size high.
    const std::vector<display_op> boxes = recorder.Named("Rect");
    ASSERT_EQ(boxes.size(), 2u);
    // 14.5 per character plus 5 gives the widths: LOC is 3 x 14.5 + 5 = 48.5 and VNAV is 4 x 14.5
    // + 5 = 63. Each box starts 2.5 outside its text's anchor and is 29 + 5 = 34 high.
    EXPECT_EQ(boxes[0].values, (std::vector<float32>{272.5f - 48.5f, 730 - 17, 48.5f, 34, 2}));
    EXPECT_EQ(boxes[1].values, (std::vector<float32>{327.5f, 730 - 17, 63, 34, 2}));
    ExpectColour(boxes[0], learjet45_white);
    // Arrow to the right.
    const std::vector<display_op> lines = recorder.Named("Line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].values, (std::vector<float32>{318, 730, 303.5f, 737.25f, 2}));
    ExpectColour(lines[1], learjet45_green);
}

TEST(display_learjet45_modes, EmptyModesLeaveTheArrowAndDeclutterHidesAll)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"AutopilotActive", 1}, {"YawDamperActive", 1}});
    const display_recorder recorder = ModesOf(display);
    EXPECT_EQ(recorder.Named("Line").size(), 3u);
    // Without AutopilotCoupledRight the arrow's middle line starts at 282, mirrored about x 300
    // from the 318 of the right-pointing arrow.
    EXPECT_EQ(recorder.Named("Line")[1].values[0], 282);
    const std::vector<display_op> texts = recorder.Named("Text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, U("AP"));
    EXPECT_EQ(texts[0].values, (std::vector<float32>{260, 685, 29}));
    EXPECT_EQ(texts[0].alignment, 1);
    EXPECT_EQ(texts[1].text, U("YD"));
    EXPECT_EQ(texts[1].values, (std::vector<float32>{340, 685, 29}));

    SetConstantInput(display, "Declutter", 1);
    // Declutter removes the row, the arrow and the annunciations alike.
    EXPECT_TRUE(ModesOf(display).ops.empty());
}

TEST(display_learjet45_modes, DisconnectWarningsFlash)
{
    const struct
    {
        float64 active, voluntary, involuntary, flasher;
        const float32* colour;  // null: no AP
    } cases[] = {{1, 0, 1, 1, learjet45_green}, {1, 0, 1, 0, learjet45_green}, {0, 1, 0, 0, nullptr},
                 {0, 1, 0, 1, learjet45_yellow}, {0, 1, 1, 1, learjet45_red},  {0, 0, 1, 0, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.active << c.voluntary << c.involuntary << c.flasher);
        display_learjet45 display;
        AddConstantInputs(display, {{"AutopilotActive", c.active},
                                    {"AutopilotVoluntaryDisconnectWarning", c.voluntary},
                                    {"AutopilotInvoluntaryDisconnectWarning", c.involuntary},
                                    {"Flasher", c.flasher},
                                    {"YawDamperDisconnectWarning", 1}});
        const display_recorder recorder = ModesOf(display);
        const display_op* ap = nullptr;
        const display_op* yd = nullptr;
        for (const display_op& op : recorder.ops)
            if (op.name == "Text")
                (op.text == U("AP") ? ap : yd) = &op;
        ASSERT_EQ(ap != nullptr, c.colour != nullptr);
        if (ap)
        {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ap->colour[i], c.colour[i]);
        }
        // YD appears, yellow, only on flasher frames.
        EXPECT_EQ(yd != nullptr, c.flasher == 1);
        if (yd)
            ExpectColour(*yd, learjet45_yellow);
    }
}
}  // namespace
