#pragma once
// std::pow that keeps its last arguments and result, for readings that are asked for several
// times at one state: the same bits again give the kept result without the call, which is exact.
// NaN arguments are never kept.
#include "foundation/zvtypes.h"

#include <bit>
#include <cmath>

class zvlast_pow
{
public:
    float64 operator()(float64 base, float64 exponent)
    {
        const uint64 b = std::bit_cast<uint64>(base);
        const uint64 e = std::bit_cast<uint64>(exponent);
        if (kept && b == base_bits && e == exponent_bits)
            return result;
        result = std::pow(base, exponent);
        kept = !std::isnan(base) && !std::isnan(exponent);
        base_bits = b;
        exponent_bits = e;
        return result;
    }

private:
    uint64 base_bits = 0;
    uint64 exponent_bits = 0;
    float64 result = 0.0;
    bool kept = false;
};
