#pragma once
// What the C90GTx display suites share: inputs bound to constants by name, the recording of a
// screen, the look-ups of recorded texts and operations, and the check that a screen, once drawn,
// draws again without allocating.
#include "../display_inputs.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace c90gtx_display_test
{
inline uint64 Hash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Binds every input of that name to the value, appending one when the display has none yet.
inline void SetInput(display_c90gtx& display, const char* name, float64 value)
{
    bool found = false;
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
        {
            input.Input.SetConstant(value);
            found = true;
        }
    if (found)
        return;
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = Hash(name);
    input.Input.SetConstant(value);
}

// Binds the input of that name to a text (and its number to 0).
inline void SetTextInput(display_c90gtx& display, const char* name, const char* text)
{
    SetInput(display, name, 0);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
            input.InputText.SetConstant(zvstring(text));
}

inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

inline std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(char(unit));
    return narrow;
}

// The operations of one frame of the display's screen.
inline std::vector<display_op> Record(display_c90gtx& display, int32 screen)
{
    display.RenderFunctionNumber = screen;
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

// The texts drawn with that string, in drawing order.
inline std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
            found.push_back(op);
    return found;
}

inline std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == name)
            found.push_back(op);
    return found;
}

inline bool SameColour(const display_op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Every value within the tolerance of the expected ones (and as many).
inline ::testing::AssertionResult Near(const std::vector<float32>& values, const std::vector<float32>& expected,
                                       float32 tolerance = 0.01f)
{
    if (values.size() != expected.size())
        return ::testing::AssertionFailure() << values.size() << " values, " << expected.size() << " expected";
    for (size_t i = 0; i < values.size(); ++i)
        if (!(std::fabs(values[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "value " << i << " is " << values[i] << ", expected "
                                                 << expected[i];
    return ::testing::AssertionSuccess();
}

// A text at (x, y) with its size and alignment.
inline ::testing::AssertionResult TextAt(const display_op& op, float32 x, float32 y, float32 size, int32 alignment)
{
    ::testing::AssertionResult place = Near(op.values, {x, y, size});
    if (!place)
        return place << " for \"" << Narrow(op.text) << "\"";
    if (op.alignment != alignment)
        return ::testing::AssertionFailure() << "\"" << Narrow(op.text) << "\" aligned " << op.alignment;
    return ::testing::AssertionSuccess();
}

// Pushes and pops of a recording balance, and no pop comes before its push.
inline ::testing::AssertionResult Balanced(const std::vector<display_op>& ops)
{
    int32 depth = 0;
    for (const display_op& op : ops)
    {
        if (op.name.rfind("Push", 0) == 0)
            ++depth;
        else if (op.name == "Pop" && --depth < 0)
            return ::testing::AssertionFailure() << "a pop without its push";
    }
    if (depth != 0)
        return ::testing::AssertionFailure() << depth << " pushes left";
    return ::testing::AssertionSuccess();
}

// No recorded coordinate is NaN or infinite.
inline ::testing::AssertionResult Finite(const std::vector<display_op>& ops)
{
    for (const display_op& op : ops)
        for (float32 v : op.values)
            if (!std::isfinite(v))
                return ::testing::AssertionFailure() << op.name << " has " << v;
    return ::testing::AssertionSuccess();
}

// The same operation; pushes and pops draw nothing, so their recorded colour does not count.
inline bool SameOp(const display_op& a, const display_op& b)
{
    const bool draws = a.name.rfind("Push", 0) != 0 && a.name != "Pop";
    return a.name == b.name && a.values == b.values && a.text == b.text && a.alignment == b.alignment &&
           a.font == b.font && (!draws || std::memcmp(a.colour, b.colour, sizeof(a.colour)) == 0);
}

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace c90gtx_display_test
