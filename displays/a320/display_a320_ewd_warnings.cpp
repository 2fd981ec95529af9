#include "displays/a320/display_a320.h"

#include <array>

namespace a320_ewd
{
int32 DotCount(float32 room, float32 dot_width)
{
    if (!(room > 0))
        return 0;
    const float32 fit = room / dot_width;
    // A dot without width (or a width that is not a number) fills the whole run.
    if (!(dot_width > 0) || !(fit < float32(kMaxDots)))
        return 1 + kMaxDots;
    return 1 + int32(fit);
}

const zvstring& Dots(int32 count)
{
    // Built once, so that runs longer than a string's inline room cost nothing per frame.
    static const std::array<zvstring, kMaxDots + 1> runs = [] {
        std::array<zvstring, kMaxDots + 1> built;
        for (size_t i = 0; i < built.size(); ++i)
            for (size_t dot = 0; dot <= i; ++dot)
                built[i] += '.';
        return built;
    }();
    const int32 index = count < 1 ? 0 : (count > kMaxDots + 1 ? kMaxDots : count - 1);
    return runs[size_t(index)];
}
}  // namespace a320_ewd
