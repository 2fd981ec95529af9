#pragma once
// Matrix inverse by LU decomposition, quaternion/matrix conversions, angle helpers, pi and the
// two clamps (named by what NaN gives).
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"

#include <cmath>

class zvmath
{
public:
    static constexpr float64 kPi = 3.14159265358979323846;
    static constexpr float64 kTwoPi = 2.0 * kPi;
    // The same in single precision (the float nearest pi, as the double rounds to it).
    static constexpr float32 kPi32 = float32(kPi);
    static constexpr float32 kTwoPi32 = float32(kTwoPi);

    // Below low gives low, else above high gives high (a reversed range is not put in order).
    // NaN gives low: for values that must stay usable (a command, a weight, an integrator).
    static constexpr float64 ClampNaNToLow(float64 v, float64 low, float64 high)
    {
        if (!(v >= low))
            return low;
        return v > high ? high : v;
    }
    // The same for numbers; NaN comes back as it is, so that it shows downstream.
    static constexpr float64 ClampPassingNaN(float64 v, float64 low, float64 high)
    {
        return v < low ? low : (high < v ? high : v);
    }
    // Largest n the inverse accepts: its work area is 8 x 8.
    static constexpr int32 kMaxInvertSize = 8;
    // Stands in for a zero pivot so that a singular matrix still yields a (huge) result.
    static constexpr float64 kTinyPivot = 1e-20;

    // Storage index i * n + j is row i, column j; the output uses the same order, so a
    // column-major matrix comes back as its column-major inverse. The output may alias a.
    // False (output untouched) for n < 0, n > 8 or when a row is all zeros.
    static bool InvertMatrix(const float64* a, float64* out, int32 n);

    // The identity when the matrix cannot be inverted.
    static zvmatrix3d InvertMatrix3(const zvmatrix3d& m);
    static zvmatrix4d InvertMatrix4(const zvmatrix4d& m);
    static zvmatrix6d InvertMatrix6(const zvmatrix6d& m);

    // Crout decomposition in place (row stride n) with implicit scaling and partial pivoting.
    // permutation[j] receives the row swapped with row j; parity becomes +1 or -1.
    // False when a row is all zeros; a and permutation are then partly written.
    static bool LUDecompose(float64* a, int32 n, int32* permutation, float64& parity);
    // Solves a x = b for a decomposed by LUDecompose; b is replaced by x.
    static void LUBackSubstitute(const float64* a, int32 n, const int32* permutation, float64* b);

    // out = a * b; out may alias either operand.
    static void MultiplyMatrix3(const zvmatrix3d& a, zvmatrix3d& out, const zvmatrix3d& b);
    // No zero-length check: callers never pass a zero vector. Inline: the aero elements call it
    // per strip and blade element.
    static zvvector3d Normalize3(const zvvector3d& v)
    {
        const float64 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return {v.x / length, v.y / length, v.z / length};
    }

    // The quaternion is used as given, not normalised.
    static zvmatrix3d QuaternionToMatrix(const zvquaterniond& q);
    static zvquaterniond MatrixToQuaternion(const zvmatrix3d& r);

    // Angle of (x, y) in [0, 2 pi); (0, 0) gives 3 pi / 2. NaN in, NaN out.
    static float64 Atan2Positive(float64 x, float64 y);
    // Moves v by whole periods (high - low) into [low, high]; the result may equal high.
    static float64 Wrap(float64 v, float64 low, float64 high);
    // The same in 32-bit floats, for display angles.
    static float32 WrapFloat(float32 v, float32 low, float32 high);

    // Table of (x, y) pairs by ascending x; clamps to the end values outside, 0 for an empty table.
    static float64 InterpolatePiecewiseLinear(float64 x, const zvslist<zvvector2d>& table);
    // Float to integer, truncated toward zero, defined for every input: NaN gives 0, values past
    // the range saturate.
    static int32 TruncateInt32(float64 v);
    static int64 TruncateInt64(float64 v);
    // True when truncating v toward zero gives an int64 exactly (false for NaN and |v| >= 2^63,
    // except -2^63 itself).
    static bool FitsInt64(float64 v) { return v >= -kInt64Limit && v < kInt64Limit; }
    static constexpr float64 kInt64Limit = 9223372036854775808.0;  // 2^63

    // Guards for values that arrive in messages: true (target untouched) for NaN or infinity.
    static bool StoreIfFinite(float64 value, float64& out);
    // Stores all three components or none.
    static bool StoreIfFinite3(const zvvector3d& value, zvvector3d& out);
};
