/*
 * Tests graphics_flasher: each wave form is set by text through its Function property, the time
 * comes from a constant input, and Output is read either through the property's source or by a
 * direct call.
 */
#include "graphics_fixture.h"

#include "graphics/graphics_flasher.h"
#include "graphics_test_helpers.h"

#include <gtest/gtest.h>

namespace
{
using graphics_test::kNaN;

// The wave form is set as the file reader sets it: by its name's text.
void SetFunction(graphics_flasher& flasher, const char* name)
{
    graphics_flasher::StaticTypeInfo()->FindProperty(zvstring("Function"))->ReadText(&flasher, zvstring(name));
}
}  // namespace

// Each flash lasts 3% of the period from its start, ending at 0.03 for period 1 and 0.06 for
// period 2. The second and third flashes cover 0.115 to 0.1299 and 0.215 to 0.2299 of the period.
// In these cases negative times read 1 and NaN reads 0.
TEST(Flasher, WaveFormsAtTheirEdges)
{
    struct wave_case
    {
        const char* function;
        float64 period;
        float64 phase;
        float64 time;
        float64 expected;  // with Minimum 0 and Maximum 1
    };
    const wave_case cases[] = {
        {"flash", 2, 0, 0, 1},          {"flash", 2, 0, 0.05, 1},       {"flash", 2, 0, 0.06, 0},
        {"flash", 2, 0, 1, 0},          {"flash", 2, 0, 1.99, 0},       {"flash", 2, 0, 2.01, 1},
        {"flash", 1, 0, -0.5, 1},       {"flash", 1, 0, 0.115, 0},      {"doubleflash", 1, 0, 0.115, 1},
        {"doubleflash", 1, 0, 0.1, 0},  {"doubleflash", 1, 0, 0.13, 0}, {"doubleflash", 1, 0, 0.215, 0},
        {"tripleflash", 1, 0, 0.215, 1}, {"tripleflash", 1, 0, 0.2, 0}, {"tripleflash", 1, 0, 0.115, 1},
        {"tripleflash", 1, 0, 0.2299, 1}, {"tripleflash", 1, 0, 0.23, 0}, {"tripleflash", 1, 0, 0.235, 0},
        {"tripleflash", 2, 0, 0.46, 0},  {"flash", 1, 0, 0.0299, 1},     {"flash", 1, 0, 0.03, 0},
        {"doubleflash", 1, 0, 0.1299, 1},
        {"squarewave", 1, 0.5, 0, 0},   {"squarewave", 1, 0.5, 0.5, 1}, {"squarewave", 1, 0, 0.49, 1},
        {"pulse", 1, 0, 0.25, 0.25},    {"pulse", 1, 0, 0.5, 1},        {"pulse", 1, 0, 0.75, 0.25},
        {"pulse", 1, 0, 1, 0},          {"flash", 1, 0, kNaN, 0},       {"flash", 1, 0, -1e30, 1},
    };
    for (const wave_case& c : cases)
    {
        graphics_flasher flasher;
        SetFunction(flasher, c.function);
        flasher.Period = c.period;
        flasher.Phase = c.phase;
        flasher.InputTime.SetConstant(c.time);
        EXPECT_EQ(ReadOutput<float64>(flasher, "Output"), c.expected) << c.function << " at " << c.time;
    }
}

// Names that are not exact matches, including wrong case or a trailing space, give the Minimum. At
// time 0.25, pulse gives 0.2 + 0.4 × 0.25 = 0.3 and squarewave gives the Maximum.
TEST(Flasher, OutputMovesBetweenMinimumAndMaximum)
{
    graphics_flasher flasher;
    flasher.Minimum = 0.2;
    flasher.Maximum = 0.6;
    flasher.InputTime.SetConstant(0.25);
    for (const char* name : {"", "strobe", "Flash", "flash "})
    {
        SetFunction(flasher, name);
        EXPECT_EQ(flasher.Output(), 0.2) << '"' << name << '"';
    }
    SetFunction(flasher, "pulse");
    EXPECT_NEAR(flasher.Output(), 0.2 + 0.4 * 0.25, 1e-15);
    SetFunction(flasher, "squarewave");
    EXPECT_EQ(flasher.Output(), 0.6);
}

// LoadResources clamps Period into 0.001 to 100000; NaN and negative values take the lower bound.
TEST(Flasher, LoadingClampsThePeriod)
{
    const float64 cases[][2] = {
        {0, 0.001}, {1e9, 100000}, {kNaN, 0.001}, {-3, 0.001}, {0.0005, 0.001}, {5, 5}, {100000, 100000},
    };
    for (const auto& c : cases)
    {
        graphics_flasher flasher;
        flasher.Period = c[0];
        flasher.LoadResources(zvstring());
        EXPECT_EQ(flasher.Period, c[1]) << c[0];
    }
}
