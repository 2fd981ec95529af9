#pragma once
// What the A380 display suites share: inputs bound to constants by name, the recorded calls of a
// screen, and the check that a screen, once drawn, draws again without allocating.
#include "../display_inputs.h"
#include "display_recorder.h"
#include "displays/a380/display_a380.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <initializer_list>
#include <string>
#include <vector>

namespace a380_display_test
{
using display_inputs::named_value;
using display_inputs::U;

inline uint64 HashOf(const char* name) { return display_inputs::NameHash(name); }

// Binds the input of that name to the value, appending it when the display has none yet.
inline graphics_animation_display_input& SetInput(display_a380& display, const char* name, float64 value)
{
    return display_inputs::SetConstantInput(display, name, value);
}

inline void SetInputs(display_a380& display, std::initializer_list<named_value> inputs)
{
    display_inputs::SetConstantInputs(display, inputs);
}

// Binds the input of that name to a text (and its number to 0).
inline void SetText(display_a380& display, const char* name, const char* text)
{
    display_inputs::SetTextInput(display, name, text);
}

// The screen's recorded calls.
inline std::vector<display_op> Record(display_a380& display, int32 screen)
{
    display.RenderFunctionNumber = screen;
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

inline void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline std::vector<display_op> Pfd(display_a380& display) { return Record(display, 0); }

inline bool Close(float32 a, float32 b, float32 tolerance = 1e-2f) { return std::fabs(a - b) <= tolerance; }

// Radians per degree as the screens convert them (57.3 degrees per radian), and the math angle
// (counter-clockwise from east) of a compass heading in degrees.
inline constexpr float64 kDegree = 1 / 57.3;
inline float64 Compass(float64 degrees) { return (90 - degrees) * kDegree; }

// Inputs in metres whose feet, as the display computes them in single precision, are at least or
// at most the given feet.
inline float32 MetresAtLeast(float32 feet)
{
    float32 m = feet / 3.28084f;
    while (m * 3.28084f < feet)
        m = std::nextafter(m, std::numeric_limits<float32>::infinity());
    while (std::nextafter(m, 0.0f) * 3.28084f >= feet)
        m = std::nextafter(m, 0.0f);
    return m;
}
inline float32 MetresAtMost(float32 feet)
{
    float32 m = MetresAtLeast(feet);
    while (m * 3.28084f > feet)
        m = std::nextafter(m, 0.0f);
    return m;
}

// Texts of the recorded calls with their string.
inline std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
            found.push_back(op);
    return found;
}

using display_inputs::ExpectBalancedPushes;

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace a380_display_test
