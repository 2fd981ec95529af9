#pragma once
// What the Q400 flight display suites share: operations found by name and values, colours by
// pointer, and the state stack's depth counted from the pushes and pops.
#include "q400_display_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace q400_pfd_test
{
using namespace q400_display_test;
using display_inputs::SetConstantInputs;
using display_inputs::SetTextInput;

constexpr float64 kMetresPerFoot = 1 / 3.28084;
constexpr float64 kRadiansPerDegree = 3.14159265358979323846 / 180;

inline void ExpectRGBA(const display_op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline bool Near(float32 a, float32 b, float32 tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

inline bool NearValues(const std::vector<float32>& got, const std::vector<float32>& want, float32 tolerance = 0.01f)
{
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (!Near(got[i], want[i], tolerance))
            return false;
    return true;
}

// The operations of that name whose values are near the wanted ones.
inline std::vector<const display_op*> Find(const std::vector<display_op>& ops, const char* name,
                                           const std::vector<float32>& values, float32 tolerance = 0.01f)
{
    std::vector<const display_op*> found;
    for (const display_op& op : ops)
        if (op.name == name && NearValues(op.values, values, tolerance))
            found.push_back(&op);
    return found;
}

// The deepest the state stack goes and where it ends, counted from the pushes and pops.
inline void StackDepth(const std::vector<display_op>& ops, int& deepest, int& last)
{
    deepest = last = 0;
    for (const display_op& op : ops)
    {
        if (op.name.rfind("Push", 0) == 0)
            deepest = std::max(deepest, ++last);
        else if (op.name == "Pop")
            --last;
    }
}

inline bool SameOps(const std::vector<display_op>& a, const std::vector<display_op>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].values != b[i].values || a[i].text != b[i].text ||
            a[i].alignment != b[i].alignment || !std::equal(a[i].colour, a[i].colour + 4, b[i].colour))
            return false;
    return true;
}
}  // namespace q400_pfd_test
