#pragma once
// Constants that several paint tests share.
#include "foundation/zvtypes.h"
#include "foundation/zvmath.h"


namespace paint_test
{
// The painter takes its angles as float32.
inline constexpr float32 kPi = zvmath::kPi32;

// Plain style colours (RGBA).
inline constexpr float32 kRed[4] = {1, 0, 0, 1};
inline constexpr float32 kBlue[4] = {0, 0, 1, 1};
}  // namespace paint_test
