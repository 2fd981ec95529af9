/*
 * Checks the zvmath routines with GoogleTest: n x n inversion through InvertMatrix and the fixed
 * InvertMatrix3, InvertMatrix4 and InvertMatrix6, the LU decomposition and back substitution
 * behind them, 3 x 3 products, normalisation, conversions between quaternions and matrices, and
 * the angle helpers Atan2Positive and Wrap. The helpers in the anonymous namespace give row-major
 * products, identity and component checks, and unit quaternions built from an axis and an angle.
 * Most expectations are worked out by hand. One test instead demands that the fixed-size inverses
 * reproduce, bit for bit, a general LU solve done column by column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/zvmath.h"

namespace
{
// Row-major n x n product, for checking an inverse by multiplying back.
std::vector<float64> Multiply(const float64* a, const float64* b, int n)
{
    // Each entry starts at zero and sums n terms. Indices are row-major (i * n + j), matching the
    // raw arrays handed to InvertMatrix rather than the storage order of the matrix classes.
    std::vector<float64> product(static_cast<size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                product[i * n + j] += a[i * n + k] * b[k * n + j];
    return product;
}

// Checks every entry against 1 on the diagonal and 0 elsewhere with an absolute tolerance, so it
// suits well-scaled products. The streamed row and column locate a failing entry.
void ExpectIdentity(const float64* m, int n, float64 tolerance)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(m[i * n + j], i == j ? 1.0 : 0.0, tolerance) << "row " << i << " column " << j;
}

// Compares component by component with an absolute tolerance, so q and -q fail against each other
// even though they are the same rotation; callers that can get either sign must pick it first.
void ExpectQuaternion(const zvquaterniond& q, float64 w, float64 x, float64 y, float64 z, float64 tolerance)
{
    EXPECT_NEAR(q.w, w, tolerance);
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
}

// Divides sin(angle / 2) by the axis length, so the axis need not have unit length. For axis (0,
// 0, 1) and angle pi / 2 this gives w = cos(pi / 4) and z = sin(pi / 4), both about 0.7071, in w,
// x, y, z order.
zvquaterniond AxisAngle(float64 ax, float64 ay, float64 az, float64 angle)
{
    const float64 length = std::sqrt(ax * ax + ay * ay + az * az);
    const float64 s = std::sin(angle / 2) / length;
    return {std::cos(angle / 2), ax * s, ay * s, az * s};
}
}  // namespace

// Only the diagonal is set, so the zero expectations off the diagonal rely on a
// default-constructed zvmatrix4d holding zeros. Each diagonal entry d comes back as 1 / d; for
// example 4 gives 0.25.
TEST(MathInverse, DiagonalMatrixInvertsEntrywise)
{
    zvmatrix4d m;
    m(0, 0) = 2;
    m(1, 1) = 4;
    m(2, 2) = 5;
    m(3, 3) = 10;
    const zvmatrix4d inverse = zvmath::InvertMatrix4(m);
    const float64 expected[4] = {0.5, 0.25, 0.2, 0.1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_DOUBLE_EQ(inverse(row, column), row == column ? expected[row] : 0.0);
}

TEST(MathInverse, SizeOutOfRangeIsRefusedAndOutputUntouched)
{
    // Only the size is out of range here: 9 is one past the largest accepted size of 8, and -1 is
    // negative. The 42s are sentinels showing that a refusal writes nothing.
    std::vector<float64> input(81, 1.0);
    for (int i = 0; i < 9; ++i)
        input[i * 9 + i] = 3.0;
    for (int n : {9, -1})
    {
        std::vector<float64> output(81, 42.0);
        EXPECT_FALSE(zvmath::InvertMatrix(input.data(), output.data(), n)) << n;
        for (float64 v : output)
            EXPECT_EQ(v, 42.0);
    }
}

TEST(MathInverse, EmptyMatrixSucceedsWithoutWriting)
{
    const float64 input[1] = {5.0};
    float64 output[1] = {42.0};
    // n = 0 counts as success with nothing to write; the one-element arrays only supply valid
    // pointers.
    EXPECT_TRUE(zvmath::InvertMatrix(input, output, 0));
    EXPECT_EQ(output[0], 42.0);
}

TEST(MathInverse, ZeroRowIsRefused)
{
    // The refusal looks at storage rows (index i * n + j); for the column-major zvmatrix3d and
    // zvmatrix4d those are its columns, while InvertMatrix6 reorders into rows first.
    for (int zero = 0; zero < 3; ++zero)
    {
        // The determinant is 1(50 - 48) - 2(40 - 42) + 3(32 - 35) = -3, so only the zeroed row
        // makes this matrix singular.
        float64 raw[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
        for (int j = 0; j < 3; ++j)
            raw[zero * 3 + j] = 0.0;
        float64 output[9];
        for (float64& v : output)
            v = 42.0;
        EXPECT_FALSE(zvmath::InvertMatrix(raw, output, 3)) << zero;
        for (float64 v : output)
            EXPECT_EQ(v, 42.0);

        zvmatrix3d m;
        for (int i = 0; i < 9; ++i)
            m.m[i] = raw[i];
        // On refusal InvertMatrix3 returns the identity, and the test compares it exactly.
        const zvmatrix3d inverse = zvmath::InvertMatrix3(m);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(inverse.m[i], zvmatrix3d::Identity().m[i]) << "zero row " << zero << " element " << i;
    }

    zvmatrix4d m4 = zvmatrix4d::Identity();
    // Zeroing the single diagonal entry of the identity empties row 2 and column 2 alike, so
    // storage order does not matter here.
    m4(2, 2) = 0.0;
    const zvmatrix4d inverse4 = zvmath::InvertMatrix4(m4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse4.m[i], zvmatrix4d::Identity().m[i]);

    zvmatrix6d m6;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
            m6(row, column) = row == 4 ? 0.0 : 1.0 + row + 2 * column;
    const zvmatrix6d inverse6 = zvmath::InvertMatrix6(m6);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(inverse6.m[i], zvmatrix6d::Identity().m[i]);
}

TEST(MathInverse, SingularMatrixGetsTinyPivotInsteadOfFailing)
{
    // Both rows weigh the same in the first column, so the later row becomes the pivot;
    // the second pivot cancels to zero and is replaced by 1e-20.
    const float64 a[4] = {1, 2, 2, 4};
    float64 inverse[4] = {};
    // After the exchange the pivot row is (2, 4) and the other row is (1, 2). The multiplier is
    // 0.5, and 2 - 0.5 * 4 = 0 becomes 1e-20, which is where the 1e20 magnitudes come from. The
    // call still returns true.
    ASSERT_TRUE(zvmath::InvertMatrix(a, inverse, 2));
    // The tolerance scales with each entry because an absolute 1e-12 would be far below the
    // spacing of doubles near 1e20.
    const float64 expected[4] = {-2e20, 1e20, 1e20, -5e19};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(inverse[i], expected[i], 1e-12 * std::fabs(expected[i])) << i;
}

TEST(MathInverse, GeneralMatricesMultiplyBackToIdentity)
{
    // A zero first pivot forces a row exchange; the 8 x 8 case is the largest accepted size.
    const std::vector<std::vector<float64>> cases = {
        {0, 2, 1, 3, 1, 0, 4, 2, 5, 1, 0, 1, 2, 3, 1, 0},
        {4, -2, 1, 0.5, 3, 6, -4, 2, 2, 1, 8, -3, -1, 2, 3, 7},
        {1e-6, 1, 0, 1, 1e-6, 0, 0, 0, 1},
        {7},
    };
    std::vector<std::vector<float64>> all = cases;
    std::vector<float64> large(64);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            large[i * 8 + j] = (i == j ? 10.0 : 0.0) + std::sin(1.0 + i * 8 + j);
    all.push_back(large);

    for (const auto& a : all)
    {
        // n is recovered from the element count: 16 gives 4, 9 gives 3, 1 gives 1 and 64 gives 8.
        // Rounding guards against sqrt landing just below a whole number.
        const int n = static_cast<int>(std::lround(std::sqrt(static_cast<float64>(a.size()))));
        SCOPED_TRACE(n);
        std::vector<float64> inverse(a.size(), 0.0);
        ASSERT_TRUE(zvmath::InvertMatrix(a.data(), inverse.data(), n));
        // Both A times the inverse and the inverse times A must come within 1e-12 of the identity.
        ExpectIdentity(Multiply(a.data(), inverse.data(), n).data(), n, 1e-12);
        ExpectIdentity(Multiply(inverse.data(), a.data(), n).data(), n, 1e-12);

        // The output may share storage with the input.
        std::vector<float64> in_place = a;
        // With input and output at the same address, the result must match the separate run
        // exactly, compared with EXPECT_EQ rather than a tolerance.
        ASSERT_TRUE(zvmath::InvertMatrix(in_place.data(), in_place.data(), n));
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(in_place[i], inverse[i]);
    }
}

TEST(MathInverse, ColumnMajorTransformInvertsToColumnMajorInverse)
{
    // Rotation by 90 degrees about z followed by a translation: the inverse translation is R^T (-t).
    zvmatrix4d m = zvmatrix4d::Identity();
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    m(0, 3) = 5;
    m(1, 3) = 7;
    m(2, 3) = -2;
    const zvmatrix4d inverse = zvmath::InvertMatrix4(m);
    // R^T is [[0, 1, 0], [-1, 0, 0], [0, 0, 1]] and -t is (-5, -7, 2), so the last column is (-7,
    // 5, 2). The upper-left block is just the transposed rotation.
    const float64 expected[4][4] = {{0, 1, 0, -7}, {-1, 0, 0, 5}, {0, 0, 1, 2}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(inverse(row, column), expected[row][column], 1e-15) << row << "," << column;

    // Storage is column-major, so the columns are (2, 1, 0), (0, 3, 0) and (1, 0, 4).
    // MultiplyMatrix3 takes its output between the operands, so this forms m3 times inverse3.
    zvmatrix3d m3{{2, 1, 0, 0, 3, 0, 1, 0, 4}};
    const zvmatrix3d inverse3 = zvmath::InvertMatrix3(m3);
    zvmatrix3d product;
    zvmath::MultiplyMatrix3(m3, product, inverse3);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product.m[i], zvmatrix3d::Identity().m[i], 1e-15) << i;
}

TEST(MathInverse, SixBySixUsesItsSplitLayout)
{
    zvmatrix6d m;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
            m(row, column) = (row == column ? 6.0 : 0.0) + 0.5 * row - 0.25 * column * column + (row * column % 3);
    const zvmatrix6d inverse = zvmath::InvertMatrix6(m);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
        {
            float64 sum = 0.0;
            for (int k = 0; k < 6; ++k)
                sum += m(row, k) * inverse(k, column);
            EXPECT_NEAR(sum, row == column ? 1.0 : 0.0, 1e-13) << row << "," << column;
        }

    // Upper-right coupling between the halves: the inverse only flips its sign.
    zvmatrix6d shear = zvmatrix6d::Identity();
    // Row 1 lies in the first three rows and column 4 in the last three. For I + E with a single
    // off-diagonal entry E, E * E = 0, so the inverse is exactly I - E.
    shear(1, 4) = 3.0;
    const zvmatrix6d unshear = zvmath::InvertMatrix6(shear);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_DOUBLE_EQ(unshear(row, column), row == 1 && column == 4 ? -3.0 : shear(row, column));
}

// The inverse of sizes 3 and 6 runs on unrolled loops; it must give the bits of the decomposition
// and the solves of any size, column by column (any NaN matches any NaN: the compiler may swap
// the operands of an addition, which only changes a NaN's sign).
TEST(MathInverse, FixedSizesGiveTheGeneralSolvesBits)
{
    // A linear congruential generator with a fixed seed makes every run draw the same 3000
    // matrices; each draw drops its low 8 bits.
    uint32 state = 777;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Indices 0 to 3 give signed zeros, a tiny value and a huge value. NaN and infinity (indices 4
    // and 5) come in only on rounds divisible by 9.
    const float64 specials[] = {0.0, -0.0, 1e-300, 1e300, std::nan(""), INFINITY};
    for (int round = 0; round < 3000; ++round)
    {
        // Odd rounds use size 6 and even rounds size 3, so both unrolled paths get 1500 matrices.
        const int32 n = round % 2 ? 6 : 3;
        // Every third matrix has special entries; every fifth has rows of zeros only.
        float64 a[36];
        for (int32 i = 0; i < n * n; ++i)
        {
            // Plain entries are whole numbers from -1000 to 1000 divided by 37, so they range from
            // about -27.03 to 27.03.
            a[i] = float64(int32(next() % 2001) - 1000) / 37.0;
            if (round % 3 == 0 && next() % 8 == 0)
                a[i] = specials[next() % (round % 9 == 0 ? 6 : 4)];
            // The row is compared with a fresh draw for each element, so with n = 6 only rows 0 to
            // 2 can be zeroed.
            if (round % 5 == 0 && i / n == int32(next() % 3))
                a[i] = 0.0;
        }
        float64 inverse[36];
        for (float64& value : inverse)
            value = 7.0;
        const bool inverted = zvmath::InvertMatrix(a, inverse, n);

        float64 lu[36];
        std::memcpy(lu, a, sizeof lu);
        int32 permutation[6];
        float64 parity = 0.0;
        // Both paths must agree on refusal: if the inverse fails, the decomposition must fail too,
        // and the other way round.
        ASSERT_EQ(inverted, zvmath::LUDecompose(lu, n, permutation, parity)) << round;
        if (!inverted)
            continue;
        for (int32 column = 0; column < n; ++column)
        {
            float64 b[6] = {};
            // Solving against the unit vector for this column yields that column of the inverse,
            // which the fixed sizes store row-major at row * n + column.
            b[column] = 1.0;
            zvmath::LUBackSubstitute(lu, n, permutation, b);
            for (int32 row = 0; row < n; ++row)
            {
                const float64 got = inverse[row * n + column];
                if (std::isnan(got) && std::isnan(b[row]))
                    continue;
                // Bits are compared rather than values, so -0.0 against 0.0 counts as a mismatch.
                uint64_t g, w;
                std::memcpy(&g, &got, sizeof g);
                std::memcpy(&w, &b[row], sizeof w);
                EXPECT_EQ(g, w) << "round " << round << " element " << row << "," << column;
            }
        }
    }
}

TEST(MathLU, PivotChoiceParityAndTinyPivot)
{
    {
        // Exchange of the two rows: odd parity.
        float64 a[4] = {0, 1, 1, 0};
        int32 permutation[2] = {-1, -1};
        float64 parity = 0.0;
        ASSERT_TRUE(zvmath::LUDecompose(a, 2, permutation, parity));
        // permutation[k] records the row chosen as pivot at step k. The single exchange makes the
        // parity -1.
        EXPECT_EQ(permutation[0], 1);
        EXPECT_EQ(permutation[1], 1);
        EXPECT_EQ(parity, -1.0);
    }
    {
        // Implicit scaling: row 0 has the larger entry but row 1 the larger relative one.
        float64 a[4] = {2, 100, 1, 1};
        int32 permutation[2] = {-1, -1};
        float64 parity = 0.0;
        ASSERT_TRUE(zvmath::LUDecompose(a, 2, permutation, parity));
        // Row 0 scales by 1/100, giving 2/100 = 0.02, while row 1 scales by 1 and gives 1, so row
        // 1 becomes the pivot.
        EXPECT_EQ(permutation[0], 1);
        EXPECT_EQ(parity, -1.0);
    }
    {
        // The exchanged row takes its scale along: at column 1 row 2 (old row 0, scale 1/3) wins.
        float64 a[9] = {1, -2, 3, 5, -2, 1, 20, -1, 5};
        int32 permutation[3] = {-1, -1, -1};
        float64 parity = 0.0;
        ASSERT_TRUE(zvmath::LUDecompose(a, 3, permutation, parity));
        // The scales are 1/3, 1/5 and 1/20. Column 0 ties at 1 between rows 1 and 2, and the later
        // row wins. After the exchange the column 1 entries are -2 - 0.25 * -1 = -1.75 (scaled
        // 0.35) and -2 - 0.05 * -1 = -1.95 (scaled 0.65), so row 2 wins again. Two exchanges give
        // parity +1.
        EXPECT_EQ(permutation[0], 2);
        EXPECT_EQ(permutation[1], 2);
        EXPECT_EQ(permutation[2], 2);
        EXPECT_EQ(parity, 1.0);
    }
    {
        // An all-zero first column picks the last row and leaves a 1e-20 pivot.
        float64 a[9] = {0, 1, 0, 0, 0, 1, 0, 2, 3};
        int32 permutation[3] = {-1, -1, -1};
        float64 parity = 0.0;
        ASSERT_TRUE(zvmath::LUDecompose(a, 3, permutation, parity));
        // No row is entirely zero, so the decomposition goes on: the tie in column 0 goes to the
        // last row, and the zero pivot is stored as 1e-20.
        EXPECT_EQ(permutation[0], 2);
        EXPECT_EQ(a[0], 1e-20);
    }
    {
        float64 a[9] = {1, 2, 3, 0, 0, 0, 4, 5, 6};
        int32 permutation[3];
        float64 parity = 0.0;
        // Row 1 is all zeros, which is refused outright rather than given a tiny pivot.
        EXPECT_FALSE(zvmath::LUDecompose(a, 3, permutation, parity));
    }
}

TEST(MathLU, BackSubstitutionSolvesSystems)
{
    const float64 a[9] = {2, 1, -1, -3, -1, 2, -2, 1, 2};
    float64 lu[9];
    for (int i = 0; i < 9; ++i)
        lu[i] = a[i];
    int32 permutation[3];
    float64 parity = 0.0;
    ASSERT_TRUE(zvmath::LUDecompose(lu, 3, permutation, parity));

    // Right-hand sides with and without leading zeros, whose forward sums start late.
    const float64 solutions[][3] = {{2, 3, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& x : solutions)
    {
        float64 b[3];
        for (int i = 0; i < 3; ++i)
            b[i] = a[i * 3] * x[0] + a[i * 3 + 1] * x[1] + a[i * 3 + 2] * x[2];
        zvmath::LUBackSubstitute(lu, 3, permutation, b);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], x[i], 1e-14) << i;
    }
}

TEST(MathMatrix, MultiplyKeepsOrderAndAllowsAliasing)
{
    // A = rotation about z by 90 degrees, B = scale x by 2: A B differs from B A.
    const zvmatrix3d a{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    const zvmatrix3d b{{2, 0, 0, 0, 1, 0, 0, 0, 1}};
    zvmatrix3d product;
    zvmath::MultiplyMatrix3(a, product, b);
    // A B scales the first column of A by 2, giving columns (0, 2, 0), (-1, 0, 0) and (0, 0, 1). B
    // A would instead give (0, 1, 0) and (-2, 0, 0).
    const float64 expected[3][3] = {{0, -1, 0}, {2, 0, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(product(row, column), expected[row][column]);

    zvmatrix3d aliased = a;
    // First the output aliases the left operand, then below it aliases the right one; both must
    // match the separate product exactly.
    zvmath::MultiplyMatrix3(aliased, aliased, b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(aliased.m[i], product.m[i]);
    aliased = b;
    zvmath::MultiplyMatrix3(a, aliased, aliased);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(aliased.m[i], product.m[i]);
}

TEST(MathMatrix, Normalize3)
{
    // The length is 5, so the components are 3/5 and -4/5 with their signs kept.
    const zvvector3d v = zvmath::Normalize3({3, 0, -4});
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.0);
    EXPECT_DOUBLE_EQ(v.z, -0.8);
    // Unchecked: a zero vector gives non-finite values.
    EXPECT_TRUE(std::isnan(zvmath::Normalize3({0, 0, 0}).x));
}

TEST(MathQuaternion, ToMatrix)
{
    const zvmatrix3d identity = zvmath::QuaternionToMatrix({1, 0, 0, 0});
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(identity.m[i], zvmatrix3d::Identity().m[i]);

    // Quarter turn about z carries x to y.
    const zvmatrix3d quarter = zvmath::QuaternionToMatrix(AxisAngle(0, 0, 1, zvmath::kPi / 2));
    const float64 expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(quarter(row, column), expected[row][column], 1e-15);

    // Not normalised first: a non-unit quaternion gives a non-rotation.
    const zvmatrix3d scaled = zvmath::QuaternionToMatrix({0, 2, 0, 0});
    // With x = 2 alone, the first diagonal entry is 1 - 2(y^2 + z^2) = 1 and the other two are 1 -
    // 8 = -7, as the unnormalised formula gives.
    EXPECT_EQ(scaled(0, 0), 1.0);
    EXPECT_EQ(scaled(1, 1), -7.0);
    EXPECT_EQ(scaled(2, 2), -7.0);
}

TEST(MathQuaternion, FromMatrixTakesTheRightBranch)
{
    struct Case
    {
        float64 r[3][3];
        float64 w, x, y, z;
    };
    const float64 h = std::sqrt(0.5);
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1, 0, 0, 0},
        // Trace exactly 0 still takes the w branch.
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, 0.5, 0.5, 0.5, 0.5},
        {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}, 0.5, -0.5, 0.5, 0.5},
        // Half turns about each axis: negative trace, one branch each.
        {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, 0, 1, 0, 0},
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, 0, 0, 1, 0},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, 0, 0, 0, 1},
        // Half turns about diagonal axes: ties between diagonal elements.
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, 0, h, h, 0},
        {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, 0, 0, h, h},
        {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, 0, h, 0, h},
    };
    for (const Case& c : cases)
    {
        zvmatrix3d r;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                r(row, column) = c.r[row][column];
        SCOPED_TRACE(testing::Message() << c.w << " " << c.x << " " << c.y << " " << c.z);
        // Each case is compared with an exact expected sign, so any change in which branch is
        // taken, or in its sign choice, shows up here.
        ExpectQuaternion(zvmath::MatrixToQuaternion(r), c.w, c.x, c.y, c.z, 1e-15);
    }
}

TEST(MathQuaternion, RoundTripUpToSign)
{
    const zvquaterniond cases[] = {
        AxisAngle(1, 2, 3, 0.3),  AxisAngle(-1, 0.5, 0.2, 2.0), AxisAngle(1, 0.1, 0.1, 3.0),
        AxisAngle(0.1, 1, 0.2, 3.1), AxisAngle(0.2, 0.1, -1, 3.1), AxisAngle(0, 1, 0, -2.5),
    };
    for (const zvquaterniond& q : cases)
    {
        const zvquaterniond back = zvmath::MatrixToQuaternion(zvmath::QuaternionToMatrix(q));
        // q and -q are the same rotation; the conversion may return either.
        const float64 sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0 : 1.0;
        // Angles of 3.0 and 3.1 give a small w and a negative trace, which drives the conversion
        // into its x, y and z branches.
        ExpectQuaternion(back, sign * q.w, sign * q.x, sign * q.y, sign * q.z, 1e-14);
    }
}

TEST(MathAngle, Atan2Positive)
{
    struct Case
    {
        float64 x, y, expected;
    };
    const Case cases[] = {
        {1, 0, 0},
        {1, 1, zvmath::kPi / 4},
        {0, 1, zvmath::kPi / 2},
        {-1, 1, 3 * zvmath::kPi / 4},
        {-1, 0, zvmath::kPi},
        {-1, -1, 5 * zvmath::kPi / 4},
        {0, -1, 3 * zvmath::kPi / 2},
        {1, -1, 7 * zvmath::kPi / 4},
        {0, 0, 3 * zvmath::kPi / 2},
        {std::sqrt(3.0), 1, zvmath::kPi / 6},
        {2, -2 * std::sqrt(3.0), 5 * zvmath::kPi / 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zvmath::Atan2Positive(c.x, c.y), c.expected, 1e-15) << c.x << ", " << c.y;

    EXPECT_TRUE(std::isnan(zvmath::Atan2Positive(NAN, 1)));
    EXPECT_TRUE(std::isnan(zvmath::Atan2Positive(0, NAN)));
}

TEST(MathAngle, Wrap)
{
    struct Case
    {
        float64 v, low, high, expected;
    };
    const Case cases[] = {
        {370, 0, 360, 10},
        {-10, 0, 360, 350},
        {-360, 0, 360, 360},
        {360, 0, 360, 360},
        {0, 0, 360, 0},
        {720, 0, 360, 0},
        {1080.5, 0, 360, 0.5},
        {-725, 0, 360, 355},
        {190, -180, 180, -170},
        {-190, -180, 180, 170},
        {-180, -180, 180, -180},
        {45, -180, 180, 45},
        {7.25, 1, 3, 1.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(zvmath::Wrap(c.v, c.low, c.high), c.expected) << c.v << " in " << c.low << ".." << c.high;

    EXPECT_TRUE(std::isnan(zvmath::Wrap(NAN, 0, 360)));
}
