/*
 * Provides the numeric core on row-major float64 arrays: LU decomposition with scaled partial
 * pivoting, a matching solve, and inversion built from the two. Alongside it are small helpers for
 * 3 x 3, 4 x 4 and 6 x 6 matrices and quaternions, angle wrapping, table lookup and range-limited
 * float-to-integer conversion. Invert copies its input, factors the copy once with Decompose, then
 * calls BackSubstitute once per unit column to build the inverse column by column. The factored
 * array and the permutation that Decompose writes must reach BackSubstitute unchanged and
 * together.
 */
#include "foundation/zvmath.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Fixed > 0 is the size known when compiling (the callers' 3 x 3 and 6 x 6), 0 takes it from the
// argument: the operations and their order are the same either way, a fixed size lets the
// compiler unroll the loops completely (the multibody inverts a 6 x 6 every evaluation).
template <int32 Fixed>
bool Decompose(float64* a, int32 size, int32* permutation, float64& parity)
{
    const int32 n = Fixed > 0 ? Fixed : size;
    parity = 1.0;
    // An empty matrix counts as decomposed: it returns true with parity 1 and writes nothing.
    if (n <= 0)
        return true;

    // Inverse of each row's largest magnitude; the inverse only needs 8 rows, others go to the heap.
    float64 local_scale[zvmath::kMaxInvertSize];
    std::vector<float64> heap_scale;
    float64* scale = local_scale;
    // Only LUDecompose, which takes any n, reaches the heap; InvertMatrix rejects n above
    // kMaxInvertSize first.
    if (Fixed == 0 && n > zvmath::kMaxInvertSize)
    {
        heap_scale.resize(static_cast<size_t>(n));
        scale = heap_scale.data();
    }
    // Row-major indexing: with n = 3, entry (1, 2) is a[5].
    const auto at = [a, n](int32 row, int32 column) -> float64& { return a[row * n + column]; };

    #pragma GCC unroll 8
    for (int32 i = 0; i < n; ++i)
    {
        float64 largest = 0.0;
        #pragma GCC unroll 8
        for (int32 j = 0; j < n; ++j)
        {
            const float64 magnitude = std::fabs(at(i, j));
            if (magnitude > largest)
                largest = magnitude;
        }
        // A row that is all zeros or all NaN leaves largest at 0 and reports failure before a or
        // permutation is touched.
        if (largest == 0.0)
            return false;
        scale[i] = 1.0 / largest;
    }

    #pragma GCC unroll 8
    // Crout order, one column at a time: L (unit diagonal, not stored) and U are built in place in
    // a, with L below the diagonal and U on and above it.
    for (int32 j = 0; j < n; ++j)
    {
        #pragma GCC unroll 8
        for (int32 i = 0; i < j; ++i)
        {
            float64 sum = at(i, j);
            #pragma GCC unroll 8
            for (int32 k = 0; k < i; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
        }

        float64 best = 0.0;
        int32 pivot_row = j;  // kept when every candidate is NaN
        #pragma GCC unroll 8
        for (int32 i = j; i < n; ++i)
        {
            float64 sum = at(i, j);
            #pragma GCC unroll 8
            for (int32 k = 0; k < j; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
            // >= so that a later row wins a tie, and an all-zero column picks the last row.
            const float64 weight = scale[i] * std::fabs(sum);
            if (weight >= best)
            {
                best = weight;
                pivot_row = i;
            }
        }

        // Whole rows are swapped, including L multipliers already stored. The old row j now sits
        // at pivot_row, so its scale moves there.
        if (pivot_row != j)
        {
            #pragma GCC unroll 8
            for (int32 k = 0; k < n; ++k)
            {
                const float64 t = at(pivot_row, k);
                at(pivot_row, k) = at(j, k);
                at(j, k) = t;
            }
            parity = -parity;
            scale[pivot_row] = scale[j];
        }
        // Records the row exchanged at step j, not where each row ends up; BackSubstitute replays
        // these exchanges in the same order.
        permutation[j] = pivot_row;

        // A zero pivot is replaced so the divisions stay finite, and the call still returns true;
        // only a zero row reports failure.
        if (at(j, j) == 0.0)
            at(j, j) = zvmath::kTinyPivot;
        const float64 pivot = at(j, j);
        #pragma GCC unroll 8
        // Dividing by the pivot turns the entries below the diagonal into L's multipliers.
        for (int32 i = j + 1; i < n; ++i)
            at(i, j) /= pivot;
    }
    return true;
}

// Solves A x = b in place, overwriting b with x; a and permutation must come from the same
// Decompose call.
template <int32 Fixed>
void BackSubstitute(const float64* a, int32 size, const int32* permutation, float64* b)
{
    const int32 n = Fixed > 0 ? Fixed : size;
    const auto at = [a, n](int32 row, int32 column) { return a[row * n + column]; };

    // Forward pass; the sums start at the first non-zero entry, which saves work for unit vectors.
    int32 first_nonzero = -1;
    #pragma GCC unroll 8
    for (int32 i = 0; i < n; ++i)
    {
        // Replays swap i on b as it goes: the value for row i comes from b[p], and b[i]'s old
        // value moves to p.
        const int32 p = permutation[i];
        float64 sum = b[p];
        b[p] = b[i];
        // Example with n = 6, b = e3 and no swaps: rows 0 to 2 stay zero, row 3 sets
        // first_nonzero, and rows 4 and 5 subtract only from k = 3. No division is needed because
        // L's diagonal is 1.
        if (first_nonzero >= 0)
        {
            #pragma GCC unroll 8
            for (int32 k = first_nonzero; k < i; ++k)
                sum -= at(i, k) * b[k];
        }
        else if (sum != 0.0)
        {
            first_nonzero = i;
        }
        b[i] = sum;
    }

    #pragma GCC unroll 8
    // Backward pass through U, dividing by its stored diagonal.
    for (int32 i = n - 1; i >= 0; --i)
    {
        float64 sum = b[i];
        #pragma GCC unroll 8
        for (int32 k = i + 1; k < n; ++k)
            sum -= at(i, k) * b[k];
        b[i] = sum / at(i, i);
    }
}

template <int32 Fixed>
bool Invert(const float64* a, float64* out, int32 size)
{
    const int32 n = Fixed > 0 ? Fixed : size;

    // Work on a copy so that the input stays intact and may share storage with the output.
    float64 work[zvmath::kMaxInvertSize * zvmath::kMaxInvertSize];
    #pragma GCC unroll 8
    // The fixed-size work array requires n <= kMaxInvertSize, which only InvertMatrix checks.
    for (int32 i = 0; i < n * n; ++i)
        work[i] = a[i];

    int32 permutation[zvmath::kMaxInvertSize];
    float64 parity = 1.0;
    // On failure out is left unwritten.
    if (!Decompose<Fixed>(work, n, permutation, parity))
        return false;

    float64 column[zvmath::kMaxInvertSize];
    #pragma GCC unroll 8
    // Column i of the inverse solves A x = e_i. Out is written only from the factored copy, so out
    // may share storage with a, as InvertMatrix6 does.
    for (int32 i = 0; i < n; ++i)
    {
        #pragma GCC unroll 8
        for (int32 k = 0; k < n; ++k)
            column[k] = 0.0;
        column[i] = 1.0;
        BackSubstitute<Fixed>(work, n, permutation, column);
        #pragma GCC unroll 8
        for (int32 k = 0; k < n; ++k)
            out[k * n + i] = column[k];
    }
    return true;
}
}  // namespace

bool zvmath::LUDecompose(float64* a, int32 n, int32* permutation, float64& parity)
{
    return Decompose<0>(a, n, permutation, parity);
}

void zvmath::LUBackSubstitute(const float64* a, int32 n, const int32* permutation, float64* b)
{
    BackSubstitute<0>(a, n, permutation, b);
}

bool zvmath::InvertMatrix(const float64* a, float64* out, int32 n)
{
    // n = 0 passes the check and returns true without writing.
    if (n < 0 || n > kMaxInvertSize)
        return false;
    // Only 6 and 3 get fixed-size instances; 4 and other sizes go through the general one.
    if (n == 6)
        return Invert<6>(a, out, n);
    if (n == 3)
        return Invert<3>(a, out, n);
    return Invert<0>(a, out, n);
}

zvmatrix3d zvmath::InvertMatrix3(const zvmatrix3d& m)
{
    // The result of InvertMatrix is not checked, so an input with a zero row returns the identity.
    zvmatrix3d result = zvmatrix3d::Identity();
    InvertMatrix(m.m, result.m, 3);
    return result;
}

zvmatrix4d zvmath::InvertMatrix4(const zvmatrix4d& m)
{
    // Same as the 3 x 3 case: a failed inversion leaves the identity.
    zvmatrix4d result = zvmatrix4d::Identity();
    InvertMatrix(m.m, result.m, 4);
    return result;
}

zvmatrix6d zvmath::InvertMatrix6(const zvmatrix6d& m)
{
    // The split 6 x 6 layout is neither row- nor column-major: go through a plain row-major copy.
    float64 work[36];
#pragma GCC unroll 6
    for (int32 row = 0; row < 6; ++row)
#pragma GCC unroll 6
        for (int32 column = 0; column < 6; ++column)
            work[row * 6 + column] = m(row, column);

    // On failure the identity is returned.
    if (!InvertMatrix(work, work, 6))
        return zvmatrix6d::Identity();

    zvmatrix6d result;
#pragma GCC unroll 6
    for (int32 row = 0; row < 6; ++row)
#pragma GCC unroll 6
        for (int32 column = 0; column < 6; ++column)
            result(row, column) = work[row * 6 + column];
    return result;
}

void zvmath::MultiplyMatrix3(const zvmatrix3d& a, zvmatrix3d& out, const zvmatrix3d& b)
{
    // Built in a temporary so out may be a or b.
    zvmatrix3d product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            product(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
    out = product;
}

zvmatrix3d zvmath::QuaternionToMatrix(const zvquaterniond& q)
{
    const float64 w = q.w, x = q.x, y = q.y, z = q.z;
    zvmatrix3d r;
    // These diagonal terms equal a rotation only for a unit quaternion; w = 1 with x = y = z = 0
    // gives the identity.
    r(0, 0) = 1.0 - 2.0 * (y * y + z * z);
    r(0, 1) = 2.0 * (x * y - w * z);
    r(0, 2) = 2.0 * (x * z + w * y);
    r(1, 0) = 2.0 * (x * y + w * z);
    r(1, 1) = 1.0 - 2.0 * (x * x + z * z);
    r(1, 2) = 2.0 * (y * z - w * x);
    r(2, 0) = 2.0 * (x * z - w * y);
    r(2, 1) = 2.0 * (y * z + w * x);
    r(2, 2) = 1.0 - 2.0 * (x * x + y * y);
    return r;
}

zvquaterniond zvmath::MatrixToQuaternion(const zvmatrix3d& r)
{
    zvquaterniond q;
    const float64 trace = r(0, 0) + r(1, 1) + r(2, 2);
    // Example: the identity has trace 3, so s = 2, w = 1 and x = y = z = 0.
    if (trace >= 0.0)
    {
        const float64 s = std::sqrt(trace + 1.0);
        q.w = s / 2.0;
        q.x = (r(2, 1) - r(1, 2)) / (2.0 * s);
        q.y = (r(0, 2) - r(2, 0)) / (2.0 * s);
        q.z = (r(1, 0) - r(0, 1)) / (2.0 * s);
        return q;
    }

    // Build from the largest diagonal element to keep s well away from zero; earlier ones win ties.
    if (r(1, 1) <= r(0, 0) && r(2, 2) <= r(0, 0))
    {
        const float64 s = std::sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2));
        q.x = s / 2.0;
        q.y = (r(1, 0) + r(0, 1)) / (2.0 * s);
        q.z = (r(0, 2) + r(2, 0)) / (2.0 * s);
        q.w = (r(2, 1) - r(1, 2)) / (2.0 * s);
    }
    else if (r(1, 1) > r(0, 0) && r(2, 2) <= r(1, 1))
    {
        const float64 s = std::sqrt(1.0 + r(1, 1) - r(2, 2) - r(0, 0));
        q.y = s / 2.0;
        q.x = (r(1, 0) + r(0, 1)) / (2.0 * s);
        q.z = (r(2, 1) + r(1, 2)) / (2.0 * s);
        q.w = (r(0, 2) - r(2, 0)) / (2.0 * s);
    }
    else
    {
        const float64 s = std::sqrt(1.0 + r(2, 2) - r(0, 0) - r(1, 1));
        q.z = s / 2.0;
        q.x = (r(0, 2) + r(2, 0)) / (2.0 * s);
        q.y = (r(2, 1) + r(1, 2)) / (2.0 * s);
        q.w = (r(1, 0) - r(0, 1)) / (2.0 * s);
    }
    return q;
}

// Arguments are x first, then y; the result lies in [0, 2π). For x = 1, y = -1, atan gives -π/4,
// which becomes 7π/4. For x = -1, y = 0, it gives π. A NaN input comes back through x + y.
float64 zvmath::Atan2Positive(float64 x, float64 y)
{
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    if (x > 0.0)
    {
        const float64 angle = std::atan(y / x);
        return y < 0.0 ? angle + kTwoPi : angle;
    }
    if (x < 0.0)
        return std::atan(y / x) + kPi;
    // On the y axis; the origin counts as pointing down.
    return y > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
}

namespace
{
// Whole periods stay in floating point: no integer cast that NaN or a huge ratio could break.
template <typename T>
T WrapInto(T v, T low, T high)
{
    // Whole periods are removed. With low -180 and high 180: -370 becomes -10, 370 becomes 10, and
    // 540 becomes -180. Both ends of the range are kept as given.
    const T period = high - low;
    if (v < low)
        return v + std::trunc((high - v) / period) * period;
    if (v > high)
        return v - std::trunc((v - low) / period) * period;
    return v;
}
}  // namespace

float64 zvmath::Wrap(float64 v, float64 low, float64 high) { return WrapInto(v, low, high); }

float32 zvmath::WrapFloat(float32 v, float32 low, float32 high) { return WrapInto(v, low, high); }

zvmatrix4d zvmatrix4d::Multiply(const zvmatrix4d& a, const zvmatrix4d& b)
{
    // Built in a fresh matrix, so a caller may pass its destination as an operand.
    zvmatrix4d result;
    // m[4 * c + r] is row r, column c (column-major), so this computes a times b.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.m[4 * c + r] = a.m[r] * b.m[4 * c] + a.m[4 + r] * b.m[4 * c + 1] + a.m[8 + r] * b.m[4 * c + 2] +
                                  a.m[12 + r] * b.m[4 * c + 3];
    return result;
}

float64 zvmath::InterpolatePiecewiseLinear(float64 x, const zvslist<zvvector2d>& table)
{
    // An empty table gives 0.
    if (table.count == 0)
        return 0.0;
    // The scan takes the first segment with a.x <= x < b.x, expecting x values in increasing
    // order. A pair with equal x never matches, so there is no division by zero. Values past
    // either end return the end's y, including x equal to the last x.
    for (int64 i = 0; i + 1 < table.count; ++i)
    {
        const zvvector2d& a = table[i];
        const zvvector2d& b = table[i + 1];
        if (a.x <= x && x < b.x)
        {
            const float64 t = (x - a.x) / (b.x - a.x);
            return (1.0 - t) * a.y + t * b.y;
        }
    }
    if (x <= table[0].x)
        return table[0].y;
    return table[table.count - 1].y;
}

int32 zvmath::TruncateInt32(float64 v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0)
        return INT32_MAX;
    // The lower bound admits values just below -2^31 that still truncate to INT32_MIN;
    // -2147483648.7 becomes -2147483648.
    if (v <= -2147483649.0)
        return INT32_MIN;
    return int32(v);
}

int64 zvmath::TruncateInt64(float64 v)
{
    // NaN gives 0; values beyond kInt64Limit saturate.
    if (std::isnan(v))
        return 0;
    if (v >= kInt64Limit)
        return INT64_MAX;
    if (v < -kInt64Limit)
        return INT64_MIN;
    return int64(v);
}

bool zvmath::StoreIfFinite(float64 value, float64& out)
{
    // Returns true when the value is rejected and out is untouched; returns false when it is
    // stored.
    if (!std::isfinite(value))
        return true;
    out = value;
    return false;
}

bool zvmath::StoreIfFinite3(const zvvector3d& value, zvvector3d& out)
{
    // All three parts must be finite, or nothing is stored.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        return true;
    out = value;
    return false;
}

zvmatrix4d zvmatrix4d::FromAxisAngle(float64 angle, const zvvector3d& axis)
{
    // The axis is used as given, not normalised. Entries are column-major, and the translation
    // column is zero.
    const float64 s = std::sin(angle), c = std::cos(angle), t = 1.0 - c;
    const float64 x = axis.x, y = axis.y, z = axis.z;
    return {{x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0,  //
             x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,  //
             x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,  //
             0, 0, 0, 1}};
}

zvmatrix4d zvmatrix4d::RotationAboutPivot(const zvmatrix4d& r, const zvvector3d& pivot)
{
    zvmatrix4d out = r;
    // Sets the translation to pivot minus R times pivot, so the pivot maps to itself. For a 180°
    // turn about z with pivot (1, 0, 0): R p = (-1, 0, 0), t = (2, 0, 0), and the pivot returns to
    // (1, 0, 0).
    out.m[12] = pivot.x - (r.m[0] * pivot.x + r.m[4] * pivot.y + r.m[8] * pivot.z);
    out.m[13] = pivot.y - (r.m[1] * pivot.x + r.m[5] * pivot.y + r.m[9] * pivot.z);
    out.m[14] = pivot.z - (r.m[2] * pivot.x + r.m[6] * pivot.y + r.m[10] * pivot.z);
    return out;
}

void zvmatrix3d::FromAxisAngle(zvmatrix3d& out, float64 angle, const zvvector3d& axis)
{
    const float64 c = std::cos(angle);
    const float64 s = std::sin(angle);
    const float64 k = 1.0 - c;
    const float64 x = axis.x, y = axis.y, z = axis.z;
    // Same element order as the 4 x 4 version's upper 3 x 3 block (m[1] holds xyk + zs in both);
    // the axis is not normalised.
    out.m[0] = x * x * k + c;
    out.m[1] = x * y * k + z * s;
    out.m[2] = x * z * k - y * s;
    out.m[3] = x * y * k - z * s;
    out.m[4] = y * y * k + c;
    out.m[5] = y * z * k + x * s;
    out.m[6] = x * z * k + y * s;
    out.m[7] = y * z * k - x * s;
    out.m[8] = z * z * k + c;
}

void zvquaterniond::Multiply(zvquaterniond& out, const zvquaterniond& b) const
{
    // Copies first so out may be this quaternion or b; the result is the product this times b.
    const zvquaterniond a = *this;
    const zvquaterniond c = b;
    out.w = a.w * c.w - a.x * c.x - a.y * c.y - a.z * c.z;
    out.x = a.w * c.x + a.x * c.w + a.y * c.z - a.z * c.y;
    out.y = a.w * c.y + a.y * c.w + a.z * c.x - a.x * c.z;
    out.z = a.w * c.z + a.z * c.w + a.x * c.y - a.y * c.x;
}

void zvquaterniond::Normalize()
{
    const float64 squared = w * w + x * x + y * y + z * z;
    // Zero or NaN length leaves the quaternion unchanged.
    if (!(squared > 0.0))
        return;
    const float64 norm = std::sqrt(squared);
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;
}
