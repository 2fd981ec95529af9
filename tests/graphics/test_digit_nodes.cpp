/*
 * Tests the digit nodes by reading each output through its property's own source. It covers digit
 * splitting of a rounded magnitude, drum angles that park when disabled, seconds split into clock
 * parts, and a text-to-index map read from text. Each case builds a fresh node with constant
 * inputs, except the read-count test, which links the drum's input to a probe through
 * fx_node_model.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_digits.h"
#include "graphics_test_helpers.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
using graphics_test::kNaN;
// The angle of one digit step on a drum; drum outputs are expected at whole numbers of these
// steps, with 10 steps as the parked position.
constexpr float64 kStep = 2 * std::numbers::pi / 10 * 0.93;
const char* const kDigitOutputs[5] = {"Output1", "Output10", "Output100", "Output1000", "Output10000"};
}  // namespace

// Traces: 234.5 rounds to 235 and gives 5, 3, 2; -7.5 gives magnitude 8 with sign -1; 123456 keeps
// only its five lowest digits. The sign is 1 for 0.4 although every digit is 0, but 0 for 5e-7 and
// NaN.
TEST(DigitNodes, DigitsOfTheRoundedMagnitude)
{
    struct digits_case
    {
        float64 input;
        float64 digits[5];
        float64 sign;
    };
    const digits_case cases[] = {
        {234.5, {5, 3, 2, 0, 0}, 1},
        {-7.5, {8, 0, 0, 0, 0}, -1},
        {0.4, {0, 0, 0, 0, 0}, 1},
        {123456, {6, 5, 4, 3, 2}, 1},
        {5e-7, {0, 0, 0, 0, 0}, 0},
        {kNaN, {0, 0, 0, 0, 0}, 0},
        {1e30, {7, 4, 6, 3, 8}, 1},  // saturates at 2147483647
        {-1e30, {7, 4, 6, 3, 8}, -1},
    };
    for (const digits_case& c : cases)
    {
        graphics_digits digits;
        digits.Input.SetConstant(c.input);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(ReadOutput<float64>(digits, kDigitOutputs[k]), c.digits[k]) << c.input << " " << kDigitOutputs[k];
        EXPECT_EQ(ReadOutput<float64>(digits, "OutputSign"), c.sign) << c.input;
    }
}

TEST(DigitNodes, DrumsTurnInWholeStepsAndParkWhenDisabled)
{
    struct drum_case
    {
        float64 enable;
        float64 scaling;
        float64 input;
        float64 steps[5];
        float64 sign;
    };
    const drum_case cases[] = {
        {1, 0.01, 35000, {0, 5, 3, 0, 0}, 1},
        {1, 1, 9.6, {0, 1, 0, 0, 0}, 1},
        // Each drum shows its digit of the magnitude rounded half up: fractions from 0.5 carry.
        {1, 1, 9.5, {0, 1, 0, 0, 0}, 1},
        {1, 1, 9.55, {0, 1, 0, 0, 0}, 1},
        {1, 1, 9.59, {0, 1, 0, 0, 0}, 1},
        {1, 1, 9.45, {9, 0, 0, 0, 0}, 1},
        {1, 1, 0.5, {1, 0, 0, 0, 0}, 1},
        {1, 1, 99.55, {0, 0, 1, 0, 0}, 1},
        {1, 1, 1234.56, {5, 3, 2, 1, 0}, 1},
        {1, 1, -9.6, {0, 1, 0, 0, 0}, -1},
        {1, 1, 0.0005, {0, 0, 0, 0, 0}, 0},
        {0.5, 1, 1234, {10, 10, 10, 10, 10}, 0},
        {kNaN, 1, 1234, {10, 10, 10, 10, 10}, 0},
        {1, 1, kNaN, {0, 0, 0, 0, 0}, 0},
        {1, 1, 1e30, {7, 7, 7, 7, 7}, 1},  // every drum saturates on its own
    };
    for (const drum_case& c : cases)
    {
        graphics_drum_gauge drum;
        drum.InputEnable.SetConstant(c.enable);
        drum.Scaling = c.scaling;
        drum.Input.SetConstant(c.input);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(ReadOutput<float64>(drum, kDigitOutputs[k]), c.steps[k] * kStep, 1e-12)
                << c.input << " " << kDigitOutputs[k];
        EXPECT_EQ(drum.OutputSign(), c.sign) << c.input;
    }
}

// A disabled drum reads its linked input not at all; once enabled, Output10 and OutputSign read it
// once each, giving 2 reads.
TEST(DigitNodes, DisabledDrumDoesNotReadTheValue)
{
    fx_node_model model;
    fx_probe value;
    model.Add("v", value);
    graphics_drum_gauge drum;
    EXPECT_TRUE(model.Link(drum, "Input", "v.Output"));
    drum.Output10();
    drum.OutputSign();
    EXPECT_EQ(value.reads, 0);
    drum.InputEnable.SetConstant(1);
    drum.Output10();
    drum.OutputSign();
    EXPECT_EQ(value.reads, 2);
}

// Traces: 45296.9 s is 12 h 34 min 56.9 s, so Hours 12, Hours12 0, Minutes 754 and Seconds60 56
// with the fraction dropped; 90061 s is 25 h 1 min 1 s, so Hours24 is 1; -61 gives -1 for each
// minute and second part.
TEST(DigitNodes, SecondsSplitIntoClockParts)
{
    struct hms_case
    {
        float64 input;
        float64 parts[6];  // Hours, Hours12, Hours24, Minutes, Minutes60, Seconds60
    };
    const hms_case cases[] = {
        {45296.9, {12, 0, 12, 754, 34, 56}},
        {-61, {0, 0, 0, -1, -1, -1}},
        {90061, {25, 1, 1, 1501, 1, 1}},
        {kNaN, {0, 0, 0, 0, 0, 0}},
        {1e30, {596523, 3, 3, 35791394, 14, 7}},
    };
    const char* names[6] = {"Hours", "Hours12", "Hours24", "Minutes", "Minutes60", "Seconds60"};
    for (const hms_case& c : cases)
    {
        graphics_sec_to_hms hms;
        hms.Input.SetConstant(c.input);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ReadOutput<float64>(hms, names[i]), c.parts[i]) << c.input << " " << names[i];
    }
}

// The quoted "ALT HOLD" makes one entry of four, and only an exact match with the same case gives
// its position; "on" and "ONN" give 0, the same as the first entry.
TEST(DigitNodes, TextIndexMatchesWholeTextsWithCase)
{
    zv2propertyinfo* map = graphics_text_index::StaticTypeInfo()->FindProperty(zvstring("Map"));
    graphics_text_index index;
    map->ReadText(&index, zvstring("OFF STBY ON \"ALT HOLD\""));
    ASSERT_EQ(index.Map.count, 4);
    struct text_case
    {
        const char* text;
        float64 position;
    };
    const text_case cases[] = {{"ON", 2}, {"OFF", 0}, {"on", 0}, {"STBY", 1}, {"ALT HOLD", 3}, {"ONN", 0}, {"", 0}};
    for (const text_case& c : cases)
    {
        index.Input.SetConstant(zvstring(c.text));
        EXPECT_EQ(ReadOutput<float64>(index, "Output"), c.position) << c.text;
    }
    // Reading again replaces the list.
    map->ReadText(&index, zvstring("ON"));
    ASSERT_EQ(index.Map.count, 1);
    index.Input.SetConstant(zvstring("ON"));
    EXPECT_EQ(index.Output(), 0);
}
