#pragma once
// What the Learjet 45 display suites share: inputs bound to constants by name, and the check that
// a screen, once drawn, draws again without allocating.
#include "../display_inputs.h"
#include "displays/learjet45/display_learjet45.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace learjet45_display_test
{
using display_inputs::AddConstantInput;
using display_inputs::AddConstantInputs;
using display_inputs::named_value;
using display_inputs::SetConstantInput;
using display_inputs::SetTextInput;
using display_inputs::U;

template <typename Op>
void ExpectColour(const Op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline uint64 HashOf(const char* name) { return display_inputs::NameHash(name); }

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
inline void ExpectLaterFramesAllocateNothing(display_learjet45& display, zvpaint& painter)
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
}  // namespace learjet45_display_test
