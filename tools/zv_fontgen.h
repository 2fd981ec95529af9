#pragma once
// What the font generator puts into every font, shared with the checks of its output.
#include "foundation/zvtypes.h"

#include <vector>

// The printable ASCII codes 32 to 126, the degree sign 176 and the Greek alpha 945 (the head-up
// display's angle-of-attack label), in that order.
inline std::vector<uint32> zv_fontgen_codes()
{
    std::vector<uint32> codes;
    for (uint32 c = 32; c <= 126; ++c)
        codes.push_back(c);
    codes.push_back(176);
    codes.push_back(945);
    return codes;
}
