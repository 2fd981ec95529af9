#pragma once
// What the display suites share: inputs bound to constants by name, and the check that a screen,
// once drawn, draws again without allocating.
#include "display_inputs.h"
#include "displays/a320/display_a320.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace a320_display_test
{
using display_inputs::AddConstantInput;
using display_inputs::named_value;
using display_inputs::SetConstantInput;
using display_inputs::SetTextInput;

// Any range of elements with `name` and `value` (tables of structs or of named_value).
template <typename Range>
inline void AddConstantInputs(display_a320& display, const Range& inputs)
{
    for (const auto& input : inputs)
        AddConstantInput(display, input.name, input.value);
}

using display_inputs::AddConstantInputs;

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
inline void ExpectLaterFramesAllocateNothing(display_a320& display, zvpaint& painter)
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
}  // namespace a320_display_test
