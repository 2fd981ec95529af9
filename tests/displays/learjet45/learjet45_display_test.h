#pragma once
// What the Learjet 45 display suites share: inputs bound to constants by name, and the check that
// a screen, once drawn, draws again without allocating.
#include "../display_inputs.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace learjet45_display_test
{
using display_inputs::AddConstantInput;
using display_inputs::AddConstantInputs;
using display_inputs::named_value;
using display_inputs::SetConstantInput;
using display_inputs::SetConstantInputs;
using display_inputs::SetTextInput;
using display_inputs::U;

// A palette colour, also one chosen at run time (by pointer).
template <typename Op>
void ExpectColour(const Op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline uint64 HashOf(const char* name) { return display_inputs::NameHash(name); }

using display_inputs::ExpectLaterFramesAllocateNothing;

// One frame of a screen on the recorder, which must end with the stack it started with.
inline display_recorder PaintRecorded(display_learjet45& display, int32 screen)
{
    display.RenderFunctionNumber = screen;
    display_recorder recorder;
    display.PaintScreen(recorder);
    EXPECT_TRUE(recorder.offsets.empty()) << "screen " << screen;
    return recorder;
}

// The text operations (plain, styled or framed) that draw this text.
inline std::vector<display_op> TextOps(const display_recorder& recorder, const std::u16string& text)
{
    std::vector<display_op> found;
    for (const display_op& op : recorder.ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == text)
            found.push_back(op);
    return found;
}

// The one operation that draws this text; a failure when there is none or more than one.
inline display_op OneText(const display_recorder& recorder, const std::u16string& text)
{
    const std::vector<display_op> found = TextOps(recorder, text);
    EXPECT_EQ(found.size(), 1u) << std::string(text.begin(), text.end());
    return found.empty() ? display_op{} : found[0];
}

// The first plain text drawn at (x, y).
inline const display_op* TextAt(const display_recorder& recorder, float32 x, float32 y)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" && std::fabs(op.values[0] - x) < 0.01f && std::fabs(op.values[1] - y) < 0.01f)
            return &op;
    return nullptr;
}

// The operation right after the text op: a framed text's frame follows its text.
inline const display_op* AfterText(const display_recorder& recorder, const std::u16string& text)
{
    for (size_t i = 0; i + 1 < recorder.ops.size(); ++i)
        if (recorder.ops[i].name == "Text" && recorder.ops[i].text == text)
            return &recorder.ops[i + 1];
    return nullptr;
}

inline bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}
}  // namespace learjet45_display_test
