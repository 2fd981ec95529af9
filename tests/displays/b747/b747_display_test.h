#pragma once
// What the B747 display suites share: inputs bound to constants by name, a screen painted on the
// recording painter, colour and text checks, the check that a screen's pushes and pops balance,
// and the check that a screen, once drawn, draws again without allocating.
#include "../display_inputs.h"
#include "display_recorder.h"
#include "displays/b747/display_b747.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace b747_display_test
{
using display_inputs::named_value;
using display_inputs::SetConstantInput;
using display_inputs::SetConstantInputs;
using display_inputs::SetTextInput;
using display_inputs::U;

inline uint64 NameHash(const char* name) { return display_inputs::NameHash(name); }

inline std::string Ascii(const std::u16string& text)
{
    std::string result;
    for (char16_t c : text)
        result.push_back(char(c));
    return result;
}

inline bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

inline void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline void ExpectBalanced(const display_recorder& recorder) { display_inputs::ExpectBalancedPushes(recorder.ops); }

// The screen of that number on the recorder; its stack must balance.
inline std::vector<display_op> PaintScreen(display_b747& display, int32 number)
{
    display.RenderFunctionNumber = number;
    display_recorder recorder;
    display.PaintScreen(recorder);
    ExpectBalanced(recorder);
    return recorder.ops;
}

// One drawer on the recorder; its stack must balance.
template <typename Drawer>
std::vector<display_op> Record(display_b747& display, Drawer drawer)
{
    display_recorder recorder;
    (display.*drawer)(recorder);
    ExpectBalanced(recorder);
    return recorder.ops;
}

inline std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == name)
            found.push_back(op);
    return found;
}

// The texts (plain and styled) in drawing order.
inline std::vector<display_op> Texts(const std::vector<display_op>& ops)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" || op.name == "TextStyled")
            found.push_back(op);
    return found;
}

inline std::vector<std::string> TextStrings(const std::vector<display_op>& ops)
{
    std::vector<std::string> found;
    for (const display_op& op : Texts(ops))
        found.push_back(Ascii(op.text));
    return found;
}

// The first text of that string; null when there is none.
inline const display_op* FindText(const std::vector<display_op>& ops, const char* text)
{
    const std::u16string wanted = U(text);
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == wanted)
            return &op;
    return nullptr;
}
// The result points into the list: a temporary list would leave it dangling.
const display_op* FindText(std::vector<display_op>&& ops, const char* text) = delete;

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace b747_display_test
