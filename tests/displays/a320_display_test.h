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

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace a320_display_test
