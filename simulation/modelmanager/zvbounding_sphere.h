#pragma once
// Smallest sphere enclosing a set of points: move-to-front with pivoting over a linked point list,
// the support basis kept as orthogonalised offsets so each new support point costs O(1) in 3D.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvtypes.h"

class zvbounding_sphere
{
public:
    zvbounding_sphere() = default;
    // Reserves the node array for the number of points the caller expects to append.
    explicit zvbounding_sphere(int64 expected_count);

    void Append(const zvvector3d& point);
    void Append(float64 x, float64 y, float64 z);

    // Runs over every point appended so far; the result replaces any earlier one.
    void Compute();

    zvvector3d Center() const { return current_center_; }
    // -1 while no point was taken.
    float64 SquaredRadius() const { return current_squared_radius_; }
    // -1 for an empty set, which has no sphere.
    float64 Radius() const;

private:
    static constexpr int kMaxSupport = 4;
    static constexpr int64 kEnd = -1;

    // Links are indices: the array moves when it grows.
    struct node
    {
        float64 p[3];
        int64 next;
        int64 previous;
    };

    float64 Excess(const float64* p) const;
    bool Push(const float64* p);
    void Pop() { --support_count_; }
    void MoveToFrontPass(int64 end);
    void MoveToFront(int64 j);
    void Pivot();
    void KeepEnclosingSphere(const zvvector3d& old_center, float64 old_squared_radius, float64 old_excess);

    // The points, linked in the order the computation leaves them.
    zvslist<node> nodes_;
    int64 head_ = kEnd;
    int64 tail_ = kEnd;

    // Support basis; level 0 is the first support point itself.
    int support_count_ = 0;
    float64 q0_[3] = {};
    float64 z_[kMaxSupport] = {};
    float64 f_[kMaxSupport] = {};
    float64 v_[kMaxSupport][3] = {};
    float64 a_[kMaxSupport][kMaxSupport] = {};
    float64 c_[kMaxSupport][3] = {};
    float64 squared_radius_[kMaxSupport] = {};

    int64 support_end_ = kEnd;

    zvvector3d current_center_;
    float64 current_squared_radius_ = -1.0;
};
