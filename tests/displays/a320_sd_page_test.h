#pragma once
// A system page on the recording painter: inputs set by name, one screen painted, and its texts,
// lines and shapes looked up by their canvas points and colours.
#include "displays/a320/display_a320.h"
#include "display_inputs.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace a320_sd_page_test
{
inline std::u16string SdU(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

inline std::string SdNarrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 128 ? char(unit) : '?');
    return narrow;
}

inline bool SdSameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

inline void SdExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " \"" << SdNarrow(op.text) << "\" component " << i;
}

inline bool SdNear(float32 a, float32 b) { return std::fabs(a - b) < 0.01f; }

// The ops of that name whose first values are the given ones (within 0.01).
inline std::vector<display_op> SdFind(const std::vector<display_op>& ops, const char* name,
                                    std::initializer_list<float32> values)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
    {
        if (op.name != name || op.values.size() < values.size())
            continue;
        bool same = true;
        size_t i = 0;
        for (float32 v : values)
            same = same && SdNear(op.values[i++], v);
        if (same)
            found.push_back(op);
    }
    return found;
}

// A line between the two points, drawn either way round.
inline std::vector<display_op> SdFindLine(const std::vector<display_op>& ops, float32 x0, float32 y0, float32 x1,
                                        float32 y1)
{
    std::vector<display_op> found = SdFind(ops, "Line", {x0, y0, x1, y1});
    for (const display_op& op : SdFind(ops, "Line", {x1, y1, x0, y0}))
        found.push_back(op);
    return found;
}

using display_inputs::ExpectBalancedPushes;

class sd_page : public testing::Test
{
protected:
    // Sets the input of that name, adding it the first time.
    void Set(const char* name, float64 value)
    {
        const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        for (graphics_animation_display_input& input : display.Inputs)
            if (input.Name.hash == hash)
            {
                input.Input.SetConstant(value);
                return;
            }
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
        input.Name.hash = hash;
        input.Input.SetConstant(value);
    }
    std::vector<display_op> Paint(int32 number)
    {
        display.RenderFunctionNumber = number;
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    // The one text placed at the point; fails the test when there is none or more than one.
    static display_op TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        const std::vector<display_op> found = SdFind(ops, "Text", {x, y});
        EXPECT_EQ(found.size(), 1u) << "texts at (" << x << ", " << y << ")";
        return found.empty() ? display_op{} : found.front();
    }
    static bool HasTextAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        return !SdFind(ops, "Text", {x, y}).empty();
    }
    static void ExpectText(const display_op& op, const char* text, float32 size, int32 alignment,
                           const float32 (&colour)[4])
    {
        EXPECT_EQ(op.text, SdU(text)) << SdNarrow(op.text) << " wanted " << text;
        ASSERT_EQ(op.values.size(), 3u);
        EXPECT_EQ(op.values[2], size) << text;
        EXPECT_EQ(op.alignment, alignment) << text;
        SdExpectColour(op, colour);
    }
    // The one line between the points, in that colour.
    static void ExpectLine(const std::vector<display_op>& ops, float32 x0, float32 y0, float32 x1, float32 y1,
                           const float32 (&colour)[4])
    {
        const std::vector<display_op> found = SdFindLine(ops, x0, y0, x1, y1);
        ASSERT_EQ(found.size(), 1u) << "lines (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        SdExpectColour(found.front(), colour);
    }

    display_a320 display;
};
}  // namespace a320_sd_page_test
