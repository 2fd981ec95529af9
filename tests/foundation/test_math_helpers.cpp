// Table lookup, clamps, finite-value guards, axis-angle rotations, quaternion products and the kept pow.
#include "foundation/zvlast_pow.h"
#include "foundation/zvmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
TEST(MathHelpers, InterpolatePiecewiseLinear)
{
    // The two-point table rises 10 in y per unit of x.
    zvslist<zvvector2d> two;
    two.Append({0, 0});
    two.Append({10, 100});
    zvslist<zvvector2d> one;
    one.Append({3, 7});
    const zvslist<zvvector2d> none;
    const struct
    {
        const zvslist<zvvector2d>* table;
        float64 x;
        float64 expected;
    } cases[] = {
        {&two, -5, 0}, {&two, 0, 0}, {&two, 5, 50}, {&two, 2.5, 25}, {&two, 10, 100}, {&two, 20, 100},
        {&one, -1e9, 7}, {&one, 3, 7}, {&one, 1e9, 7},
        {&none, 5, 0}, {&none, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvmath::InterpolatePiecewiseLinear(c.x, *c.table), c.expected) << c.x;
}

TEST(MathHelpers, ClampsDifferOnlyInWhatNaNGives)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 inf = std::numeric_limits<float64>::infinity();
    const struct
    {
        float64 v, low, high, expected;
    } cases[] = {
        {-2, -1, 1, -1}, {2, -1, 1, 1}, {0.5, -1, 1, 0.5}, {-1, -1, 1, -1}, {1, -1, 1, 1},
        {-inf, 0, 1, 0}, {inf, 0, 1, 1},
        // A reversed range is not put in order: below low gives low, anything else high.
        {0, 1, -1, 1}, {2, 1, -1, -1},
    };
    for (const auto& c : cases)
    {
        // Apart from NaN, both clamps must give the same value for every case, infinities
        // included.
        EXPECT_EQ(zvmath::ClampNaNToLow(c.v, c.low, c.high), c.expected) << c.v;
        EXPECT_EQ(zvmath::ClampPassingNaN(c.v, c.low, c.high), c.expected) << c.v;
    }
    // A zero keeps its sign when it lies inside the range.
    EXPECT_TRUE(std::signbit(zvmath::ClampNaNToLow(-0.0, 0.0, 1.0)));
    EXPECT_TRUE(std::signbit(zvmath::ClampPassingNaN(-0.0, 0.0, 1.0)));
    EXPECT_EQ(zvmath::ClampNaNToLow(nan, -1, 1), -1);
    EXPECT_TRUE(std::isnan(zvmath::ClampPassingNaN(nan, -1, 1)));
    // Both clamps can be evaluated in constant expressions.
    static_assert(zvmath::ClampNaNToLow(3, 0, 2) == 2 && zvmath::ClampPassingNaN(-3, 0, 2) == 0);
}

TEST(MathHelpers, StoreIfFiniteRefusesNaNAndInfinity)
{
    const float64 refused[] = {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity(),
                               -std::numeric_limits<float64>::infinity()};
    for (const float64 value : refused)
    {
        float64 target = 3.0;
        // The return value is true when the value was refused, and the target then keeps its 3.0;
        // false means the value was stored.
        EXPECT_TRUE(zvmath::StoreIfFinite(value, target));
        EXPECT_EQ(target, 3.0);
    }
    float64 target = 3.0;
    // -0.0 is finite, so it is stored with its sign, which the EXPECT_EQ against 0.0 alone would
    // not detect.
    EXPECT_FALSE(zvmath::StoreIfFinite(-0.0, target));
    EXPECT_EQ(target, 0.0);
    EXPECT_TRUE(std::signbit(target));

    zvvector3d out{1, 2, 3};
    // One non-finite component refuses the whole vector: x keeps 1 and z keeps 3 even though 4 and
    // 6 are finite.
    EXPECT_TRUE(zvmath::StoreIfFinite3({4, std::numeric_limits<float64>::quiet_NaN(), 6}, out));
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.z, 3.0);
    EXPECT_FALSE(zvmath::StoreIfFinite3({4, 5, 6}, out));
    EXPECT_EQ(out.x, 4.0);
    EXPECT_EQ(out.y, 5.0);
    EXPECT_EQ(out.z, 6.0);
}

TEST(MathHelpers, TruncationIsDefinedForEveryInput)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 infinity = std::numeric_limits<float64>::infinity();
    // 2^63 is the first double beyond INT64_MAX; the doubles just below it are 1024 apart.
    const float64 two63 = 9223372036854775808.0;
    const struct
    {
        float64 v;
        int32 to32;
        int64 to64;
        bool fits64;
    } cases[] = {
        {2.9, 2, 2, true},
        {-2.9, -2, -2, true},
        {-0.5, 0, 0, true},
        {nan, 0, 0, false},
        {infinity, INT32_MAX, INT64_MAX, false},
        {-infinity, INT32_MIN, INT64_MIN, false},
        {2147483647.9, INT32_MAX, 2147483647, true},
        {2147483648.0, INT32_MAX, 2147483648, true},
        {-2147483648.9, INT32_MIN, -2147483648, true},
        {-2147483649.0, INT32_MIN, -2147483649, true},
        {two63, INT32_MAX, INT64_MAX, false},
        {-two63, INT32_MIN, INT64_MIN, true},  // exactly the smallest int64
        {-two63 - 4096.0, INT32_MIN, INT64_MIN, false},
        {9223372036854774784.0, INT32_MAX, 9223372036854774784, true},  // the largest double below 2^63
        {1e19, INT32_MAX, INT64_MAX, false},
    };
    for (const auto& c : cases)
    {
        // Both truncations round toward zero and saturate at the ends of their range, with NaN
        // giving 0. FitsInt64 holds from -2^63 inclusive up to 2^63 exclusive, so -2^63 fits but
        // 2^63 and -2^63 - 4096 do not.
        EXPECT_EQ(zvmath::TruncateInt32(c.v), c.to32) << c.v;
        EXPECT_EQ(zvmath::TruncateInt64(c.v), c.to64) << c.v;
        EXPECT_EQ(zvmath::FitsInt64(c.v), c.fits64) << c.v;
    }
}

TEST(MathHelpers, FromAxisAngle)
{
    const zvvector3d axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6, 0, 0.8}};
    for (const zvvector3d& axis : axes)
    {
        zvmatrix3d m;
        // Angle 0 must give the identity exactly for every unit axis, including the oblique (0.6,
        // 0, 0.8).
        zvmatrix3d::FromAxisAngle(m, 0.0, axis);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(m.m[i], zvmatrix3d::Identity().m[i]) << i;
    }
    zvmatrix3d quarter;
    zvmatrix3d::FromAxisAngle(quarter, zvmath::kPi / 2, {0, 0, 1});
    // Storage is column-major, so the first column (0, 1, 0) is where x goes, as a quarter turn
    // about z carries x to y.
    const float64 expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(quarter.m[i], expected[i], 1e-15) << i;

    // An arbitrary axis stays fixed and the result is orthonormal.
    zvmatrix3d r;
    const zvvector3d axis{0.6, 0, 0.8};
    zvmatrix3d::FromAxisAngle(r, 1.1, axis);
    // Row 0 and row 2 dotted with the axis must give back its x and z, so R axis = axis. The last
    // check requires the first two stored columns to be orthogonal.
    EXPECT_NEAR(r(0, 0) * axis.x + r(0, 1) * axis.y + r(0, 2) * axis.z, axis.x, 1e-15);
    EXPECT_NEAR(r(2, 0) * axis.x + r(2, 1) * axis.y + r(2, 2) * axis.z, axis.z, 1e-15);
    EXPECT_NEAR(r.m[0] * r.m[3] + r.m[1] * r.m[4] + r.m[2] * r.m[5], 0.0, 1e-15);
}

TEST(MathHelpers, QuaternionProductAndNormalize)
{
    const zvquaterniond i{0, 1, 0, 0}, j{0, 0, 1, 0};
    zvquaterniond out;
    // Multiply writes this quaternion times the argument into out: i j = k and j i = -k.
    i.Multiply(out, j);
    EXPECT_EQ(out.w, 0.0);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 1.0);
    j.Multiply(out, i);
    EXPECT_EQ(out.z, -1.0);

    // Aliasing the output with the quaternion itself.
    zvquaterniond a{1, 2, 3, 4};
    const zvquaterniond b{0.5, -1, 2, 0};
    zvquaterniond expected;
    a.Multiply(expected, b);
    a.Multiply(a, b);
    EXPECT_EQ(a.w, expected.w);
    EXPECT_EQ(a.x, expected.x);
    EXPECT_EQ(a.y, expected.y);
    EXPECT_EQ(a.z, expected.z);
    // w is a.w b.w - a.x b.x - a.y b.y - a.z b.z = 0.5 + 2 - 6 - 0 = -3.5.
    EXPECT_EQ(expected.w, 0.5 - (-2) - 6 - 0);

    zvquaterniond zero;
    // A default-constructed quaternion is normalised without producing NaN, and its w stays 0. (0,
    // 3, 0, 4) has length 5, so it normalises to (0, 0.6, 0, 0.8).
    zero.Normalize();
    EXPECT_EQ(zero.w, 0.0);
    EXPECT_FALSE(std::isnan(zero.x));
    zvquaterniond q{0, 3, 0, 4};
    q.Normalize();
    EXPECT_DOUBLE_EQ(q.x, 0.6);
    EXPECT_DOUBLE_EQ(q.z, 0.8);
}
}  // namespace

// The kept pow must give exactly what std::pow gives for every sequence of arguments: repeats,
// alternation, zeros of either sign (pow tells them apart for odd exponents) and NaN.
TEST(MathHelpers, LastPowGivesWhatPowGives)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        float64 base;
        float64 exponent;
    } calls[] = {
        {2.5, 0.28673323823109836}, {2.5, 0.28673323823109836}, {0.7, 0.28673323823109836},
        {2.5, 0.28673323823109836}, {2.5, 3.0},                 {2.5, 3.0},
        {0.0, -3.0},                {-0.0, -3.0},               {-0.0, -3.0},
        {0.0, -3.0},                {kNaN, 2.0},                {kNaN, 2.0},
        {1.0, kNaN},                {1.0, kNaN},                {-8.0, 0.5},
        {-8.0, 0.5},                {0.7, 0.28673323823109836}, {1.0, 0.19027},
    };
    // One zvlast_pow object serves all the calls in order, so each call follows the arguments of
    // the one before. The sequence covers repeats, changes of only the base or only the exponent,
    // 0 and -0 raised to -3 (giving +infinity and -infinity), and NaN on either side.
    zvlast_pow kept;
    for (const auto& c : calls)
    {
        SCOPED_TRACE(testing::Message() << c.base << " ^ " << c.exponent);
        const float64 expected = std::pow(c.base, c.exponent);
        const float64 got = kept(c.base, c.exponent);
        // NaN is matched by class only; every other result must have exactly the bits of std::pow.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(std::bit_cast<uint64>(got), std::bit_cast<uint64>(expected));
    }
}
