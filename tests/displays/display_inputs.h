#pragma once
// What the display classes' test suites share: inputs of any display's `Inputs` list bound to
// constants by name, a test's byte text as the recording painter keeps texts, and the check that a
// screen, once drawn, draws again without allocating.
#include "foundation/zvmemory.h"
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"
#include "paint/display_input.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace display_inputs
{
struct named_value
{
    const char* name;
    float64 value;
};

inline uint64 NameHash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Appends an input of that name bound to the value; returns it for a text to be bound as well.
template <typename D>
graphics_animation_display_input& AddConstantInput(D& display, const char* name, float64 value)
{
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = NameHash(name);
    input.Input.SetConstant(value);
    return input;
}

// Binds the first input of that name to the value, appending one when the display has none yet.
template <typename D>
graphics_animation_display_input& SetConstantInput(D& display, const char* name, float64 value)
{
    const uint64 hash = NameHash(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
        {
            input.Input.SetConstant(value);
            return input;
        }
    return AddConstantInput(display, name, value);
}

// Binds the input of that name to a text (and its number to 0); every input of that name takes it.
template <typename D>
void SetTextInput(D& display, const char* name, const char* text)
{
    SetConstantInput(display, name, 0);
    const uint64 hash = NameHash(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
            input.InputText.SetConstant(zvstring(text));
}

template <typename D>
void AddConstantInputs(D& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        AddConstantInput(display, input.name, input.value);
}

template <typename D>
void SetConstantInputs(D& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        SetConstantInput(display, input.name, input.value);
}

// Each byte one unit, as the painter's texts hold the single-byte characters (0xB0 the degree sign).
inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
template <typename D>
void ExpectLaterFramesAllocateNothing(D& display, zvpaint& painter)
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
}  // namespace display_inputs
