#pragma once
// What the ASG 29 tests share: a recorded screen, its texts by string, and the check that a page,
// once drawn, draws again without allocating.
#include "display_recorder.h"
#include "displays/asg29/display_asg29.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace asg29_display_test
{
inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// A display laid out from the given target properties (as its resources would).
inline void LayOut(display_asg29& display, zvvector2d scale, zvvector2d position, zvvector2d size)
{
    display.TargetScale = scale;
    display.TargetPosition = position;
    display.TargetSize = size;
    display.UpdateLayout();
}

inline std::vector<display_op> Record(display_asg29& display)
{
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

inline std::vector<std::u16string> Texts(const std::vector<display_op>& ops)
{
    std::vector<std::u16string> texts;
    for (const display_op& op : ops)
        if (op.name == "TextStyled")
            texts.push_back(op.text);
    return texts;
}

// The recorded text of that string, or null.
inline const display_op* FindText(const std::vector<display_op>& ops, const std::u16string& text)
{
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && op.text == text)
            return &op;
    return nullptr;
}

inline void ExpectLaterFramesAllocateNothing(display_asg29& display, zvpaint& painter)
{
    zvgraphics_render context;
    context.paint = &painter;
    display.Render(context);
    painter.Flush();
    const uint32 before = zvmemory::AllocationCount();
    display.Render(context);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    painter.Flush();
    EXPECT_EQ(painter.GetStackCount(), 0);
}
}  // namespace asg29_display_test
