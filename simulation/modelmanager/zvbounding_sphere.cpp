#include "simulation/modelmanager/zvbounding_sphere.h"

#include "foundation/zvmemory.h"

#include <algorithm>
#include <cmath>

namespace
{
// A support point whose offset is this small against the sphere would divide by almost nothing.
constexpr float64 kPushEpsilon = 1e-32;
// Excess, relative to the squared radius, beyond what rounding can explain.
constexpr float64 kOutsideTolerance = 1e-10;

float64 Dot(const float64* a, const float64* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float64 SquaredDistance(const float64* a, const float64* b)
{
    const float64 d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Dot(d, d);
}
}  // namespace

zvbounding_sphere::zvbounding_sphere(int64 expected_count)
{
    // The list has no reserve call of its own; an empty list may take a block of any capacity.
    if (expected_count > 0)
    {
        nodes_.items = static_cast<node*>(zvmemory::Allocate(static_cast<uint64>(expected_count) * sizeof(node),
                                                             "zvbounding_sphere", false));
        nodes_.capacity = static_cast<uint64>(expected_count);
    }
}

void zvbounding_sphere::Append(const zvvector3d& point)
{
    Append(point.x, point.y, point.z);
}

void zvbounding_sphere::Append(float64 x, float64 y, float64 z)
{
    static_assert(zvslist<node>::GrownCapacity(10) == 10 * 3 / 2 + 4, "the node array grows by half plus four");
    const int64 index = nodes_.count;
    nodes_.Append(node{{x, y, z}, kEnd, tail_});
    if (tail_ == kEnd)
        head_ = index;
    else
        nodes_[tail_].next = index;
    tail_ = index;
}

float64 zvbounding_sphere::Radius() const
{
    return current_squared_radius_ < 0.0 ? -1.0 : std::sqrt(current_squared_radius_);
}

float64 zvbounding_sphere::Excess(const float64* p) const
{
    const float64 center[3] = {current_center_.x, current_center_.y, current_center_.z};
    return SquaredDistance(p, center) - current_squared_radius_;
}

bool zvbounding_sphere::Push(const float64* p)
{
    const int m = support_count_;
    if (m == 0)
    {
        for (int k = 0; k < 3; ++k)
            q0_[k] = c_[0][k] = p[k];
        squared_radius_[0] = 0.0;
    }
    else
    {
        float64* v = v_[m];
        for (int k = 0; k < 3; ++k)
            v[k] = p[k] - q0_[k];
        // Coefficients against the unmodified offset, then the projections removed.
        for (int i = 1; i < m; ++i)
            a_[m][i] = (2.0 / z_[i]) * Dot(v_[i], v);
        for (int i = 1; i < m; ++i)
            for (int k = 0; k < 3; ++k)
                v[k] -= a_[m][i] * v_[i][k];
        z_[m] = 2.0 * Dot(v, v);
        if (z_[m] < kPushEpsilon * current_squared_radius_)
            return false;

        const float64 e = SquaredDistance(p, c_[m - 1]) - squared_radius_[m - 1];
        f_[m] = e / z_[m];
        for (int k = 0; k < 3; ++k)
            c_[m][k] = c_[m - 1][k] + f_[m] * v[k];
        squared_radius_[m] = squared_radius_[m - 1] + e * f_[m] / 2.0;
    }
    current_center_ = {c_[m][0], c_[m][1], c_[m][2]};
    current_squared_radius_ = squared_radius_[m];
    support_count_ = m + 1;
    return true;
}

void zvbounding_sphere::MoveToFront(int64 j)
{
    if (support_end_ == j)
        support_end_ = nodes_[j].next;
    if (j == head_)
        return;
    node& moved = nodes_[j];
    nodes_[moved.previous].next = moved.next;
    if (moved.next == kEnd)
        tail_ = moved.previous;
    else
        nodes_[moved.next].previous = moved.previous;
    moved.previous = kEnd;
    moved.next = head_;
    nodes_[head_].previous = j;
    head_ = j;
}

void zvbounding_sphere::MoveToFrontPass(int64 end)
{
    support_end_ = head_;
    if (support_count_ == kMaxSupport)
        return;
    for (int64 k = head_; k != end;)
    {
        const int64 j = k;
        // Taken before j can move: the points after j keep their order.
        k = nodes_[k].next;
        if (Excess(nodes_[j].p) > 0.0 && Push(nodes_[j].p))
        {
            MoveToFrontPass(j);
            Pop();
            MoveToFront(j);
        }
    }
}

void zvbounding_sphere::Pivot()
{
    int64 t = head_ == kEnd ? kEnd : nodes_[head_].next;
    MoveToFrontPass(t);
    float64 max_excess = 0.0;
    float64 old_squared_radius = -1.0;
    // The sphere before the last round and the excess that started the round.
    zvvector3d old_center;
    float64 old_excess = 0.0;
    do
    {
        max_excess = 0.0;
        int64 pivot = t;
        for (int64 k = t; k != kEnd; k = nodes_[k].next)
        {
            const float64 e = Excess(nodes_[k].p);
            // Strictly greater: the first of equal maxima stays the pivot.
            if (e > max_excess)
            {
                max_excess = e;
                pivot = k;
            }
        }
        if (max_excess > 0.0)
        {
            t = support_end_;
            if (t == pivot)
                t = nodes_[t].next;
            old_squared_radius = current_squared_radius_;
            old_center = current_center_;
            old_excess = max_excess;
            // The basis is empty between passes, so this push always succeeds.
            Push(nodes_[pivot].p);
            MoveToFrontPass(support_end_);
            Pop();
            MoveToFront(pivot);
        }
    } while (max_excess > 0.0 && current_squared_radius_ > old_squared_radius);

    if (max_excess > 0.0)
        KeepEnclosingSphere(old_center, old_squared_radius, old_excess);
}

void zvbounding_sphere::KeepEnclosingSphere(const zvvector3d& old_center, float64 old_squared_radius,
                                            float64 old_excess)
{
    // The rounds stopped on the growth rule. On nearly cospherical points rounding can make a round
    // rebuild a smaller sphere from the front of the list only, leaving later points far outside;
    // then the sphere before that round, which held every point up to its excess, is the result.
    float64 worst = 0.0;
    for (int64 k = head_; k != kEnd; k = nodes_[k].next)
        worst = std::max(worst, Excess(nodes_[k].p));
    if (worst > kOutsideTolerance * current_squared_radius_ && worst > old_excess)
    {
        current_center_ = old_center;
        current_squared_radius_ = old_squared_radius;
    }
}

void zvbounding_sphere::Compute()
{
    support_count_ = 0;
    current_center_ = {};
    current_squared_radius_ = -1.0;
    support_end_ = head_;
    Pivot();
}
