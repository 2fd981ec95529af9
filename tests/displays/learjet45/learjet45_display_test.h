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

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace learjet45_display_test
