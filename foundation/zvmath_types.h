#pragma once
// Small value types (zero when default-constructed) of the engine's math: vectors, quaternions and matrices of doubles and floats.
#include "foundation/zvtypes.h"

struct zvvector2d { float64 x = 0, y = 0; };
struct zvvector3d { float64 x = 0, y = 0, z = 0; };
struct zvvector4d { float64 x = 0, y = 0, z = 0, w = 0; };
struct zvvector2f { float32 x = 0, y = 0; };
struct zvvector3f { float32 x = 0, y = 0, z = 0; };
struct zvvector4f { float32 x = 0, y = 0, z = 0, w = 0; };

// Stored w, x, y, z.
struct zvquaterniond
{
    float64 w = 0, x = 0, y = 0, z = 0;
    // out = this ⊗ b, the Hamilton product; out may alias either operand.
    void Multiply(zvquaterniond& out, const zvquaterniond& b) const;
    // A zero quaternion stays as it is.
    void Normalize();
};

// Column-major: storage index 3 x column + row; acts on column vectors.
struct zvmatrix3d
{
    float64 m[9] = {};
    static constexpr zvmatrix3d Identity() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }
    // Rotation by the angle about a unit axis; (m0, m1, m2) is its first column.
    static void FromAxisAngle(zvmatrix3d& out, float64 angle, const zvvector3d& axis);
    float64& operator()(int row, int column) { return m[3 * column + row]; }
    float64 operator()(int row, int column) const { return m[3 * column + row]; }
};

// Column-major: storage index 4 x column + row; the translation is elements 12, 13 and 14.
struct zvmatrix4d
{
    float64 m[16] = {};
    static constexpr zvmatrix4d Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    static zvmatrix4d Multiply(const zvmatrix4d& a, const zvmatrix4d& b);
    // this = this x b; every product reads the old values.
    zvmatrix4d& operator*=(const zvmatrix4d& b) { return *this = Multiply(*this, b); }
    static constexpr zvmatrix4d Translation(const zvvector3d& t)
    {
        return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1}};
    }
    // Right-handed rotation by the angle about the axis as given (not normalised here).
    static zvmatrix4d FromAxisAngle(float64 angle, const zvvector3d& axis);
    // The rotation block of r with the translation that keeps the pivot in place.
    static zvmatrix4d RotationAboutPivot(const zvmatrix4d& r, const zvvector3d& pivot);
    float64& operator()(int row, int column) { return m[4 * column + row]; }
    float64 operator()(int row, int column) const { return m[4 * column + row]; }
};

// The upper three rows, then the lower three rows, each half as six columns of three doubles.
struct zvmatrix6d
{
    float64 m[36] = {};
    static constexpr zvmatrix6d Identity()
    {
        zvmatrix6d r;
        for (int i = 0; i < 6; ++i)
            r.m[Index(i, i)] = 1;
        return r;
    }
    static constexpr int Index(int row, int column) { return row < 3 ? column * 3 + row : 18 + column * 3 + (row - 3); }
    float64& operator()(int row, int column) { return m[Index(row, column)]; }
    float64 operator()(int row, int column) const { return m[Index(row, column)]; }
};
