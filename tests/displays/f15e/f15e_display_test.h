#pragma once
// What the F-15E multipurpose display suites share: a display with its resources loaded, its
// inputs bound by name, a screen recorded, texts looked up by place, and the check that later
// frames allocate nothing.
#include "display_inputs.h"
#include "display_recorder.h"
#include "displays/f15e/display_f15e.h"
#include "f18_display_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace f15e_display_test
{
constexpr float64 kDegree = 0.017453292519943295;

// Later frames are drawn with the painter's Flush held back, as for the head-up displays: the
// ladder styles and fonts make several batches, and the recording renderer under the test painter
// allocates for each batch it records (the test's cost, not the screen's).
using f18_display_test::ExpectLaterFramesAllocateNothing;

inline std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 256 ? char(unit) : '#');
    return narrow;
}

struct mpd_setup
{
    display_f15e display;
    explicit mpd_setup(std::initializer_list<display_inputs::named_value> inputs = {})
    {
        display.LoadResources(zvstring());
        display_inputs::AddConstantInputs(display, inputs);
    }
    display_recorder Record(int32 screen)
    {
        display.RenderFunctionNumber = screen;
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder;
    }
};

inline std::vector<display_op> Texts(const display_recorder& recorder)
{
    std::vector<display_op> texts;
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" || op.name == "TextStyled")
            texts.push_back(op);
    return texts;
}

// The text drawn at (x, y) within the tolerance; "<none>" when there is none.
inline std::string TextAt(const display_recorder& recorder, float32 x, float32 y, float32 tolerance = 1e-3f,
                          int32* alignment = nullptr)
{
    for (const display_op& op : Texts(recorder))
        if (std::fabs(op.values[0] - x) <= tolerance && std::fabs(op.values[1] - y) <= tolerance)
        {
            if (alignment)
                *alignment = op.alignment;
            return Narrow(op.text);
        }
    return "<none>";
}

inline bool HasText(const display_recorder& recorder, const std::string& text)
{
    for (const display_op& op : Texts(recorder))
        if (Narrow(op.text) == text)
            return true;
    return false;
}

// Pushes and pops balance.
inline void ExpectBalanced(const display_recorder& recorder)
{
    int depth = 0;
    for (const display_op& op : recorder.ops)
    {
        depth += op.name.rfind("Push", 0) == 0;
        depth -= op.name == "Pop";
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}
}  // namespace f15e_display_test
