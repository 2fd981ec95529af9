/*
 * Keeps the camera's basis vectors, position, window and distances as public fields, and builds
 * the view and projection matrices from them in Update, which every setter calls last. Update does
 * not build the frustum; it only marks it dirty, and GetFrustum rebuilds the six planes from the
 * window corners on first use after a change. IsSphereVisible goes through GetFrustum, so it
 * always sees the current state. Code that writes the fields directly must call Update before the
 * matrices or the frustum reflect the change.
 */
#include "renderer/zvcamera.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"

#include <cmath>

namespace
{
// The shared vector arithmetic under the short names this file reads best with.
constexpr auto Add = zvvec3::Add;
constexpr auto Sub = zvvec3::Subtract;
constexpr auto Scale = zvvec3::Scale;
constexpr auto Dot = zvvec3::Dot;
constexpr auto Cross = zvvec3::Cross;
constexpr auto Length = zvvec3::Length;
zvvector3d Normalize(const zvvector3d& a) { return zvmath::Normalize3(a); }

// A zero or not-a-number length.
bool Degenerate(const zvvector3d& a)
{
    // The negated comparison also reports a NaN length as degenerate, since any comparison with
    // NaN is false.
    const float64 length = Length(a);
    return !(length >= 2.220446049250313e-16);
}

// Far distance GetCorners uses for a perspective camera whose far_distance is not above 0.
constexpr float64 kNoFar = 1e10;
}  // namespace

// Builds both matrices from the default field values.
zvcamera::zvcamera() { Update(); }

void zvcamera::SetHalfWidth(float64 half_width)
{
    // The negated test also ignores a NaN half width.
    if (!(std::fabs(half_width - view_width * 0.5) > 1e-5))
        return;
    // Must read the old view_width before it is overwritten. Width 2, height 1.5, new half width 2
    // gives height 1.5 / 2 * 2 * 2 = 3 and width 4, so the ratio stays 0.75.
    view_height = view_height / view_width * 2.0 * half_width;
    view_width = 2.0 * half_width;
    Update();
}

void zvcamera::SetOrthographic(float64 left_edge, float64 right_edge, float64 bottom, float64 top,
                               float64 near_distance_, float64 far_distance_)
{
    // The window is kept as size plus centre. Left -1 and right 3 give width 4 and centre_x 1.
    view_width = right_edge - left_edge;
    view_height = top - bottom;
    centre_x = (left_edge + right_edge) * 0.5;
    centre_y = (bottom + top) * 0.5;
    orthographic = 1;
    near_distance = near_distance_;
    far_distance = far_distance_;
    Update();
}

void zvcamera::SetPerspective(float64 half_width, float64 aspect, float64 near_distance_, float64 far_distance_)
{
    SetPerspectiveShifted(0, 0, half_width, aspect, near_distance_, far_distance_);
}

void zvcamera::SetPerspectiveShifted(float64 centre_x_, float64 centre_y_, float64 half_width, float64 aspect,
                                     float64 near_distance_, float64 far_distance_)
{
    view_width = 2.0 * half_width;
    // Half width 1 with aspect 0.75 gives width 2 and height 1.5; at distance 1 that is a
    // 90-degree horizontal field.
    view_height = view_width * aspect;
    centre_x = centre_x_;
    centre_y = centre_y_;
    orthographic = 0;
    near_distance = near_distance_;
    far_distance = far_distance_;
    Update();
}

void zvcamera::SetLookAt(const zvvector3d& position_, const zvvector3d& direction_, const zvvector3d& up_)
{
    position = position_;
    // Left is up × direction, then up is rebuilt as direction × left, so the given up only needs
    // to be non-parallel to the direction.
    direction = Normalize(direction_);
    left = Normalize(Cross(up_, direction));
    up = Normalize(Cross(direction, left));
    // A direction whose normalised length is zero or NaN resets the whole basis to the default
    // one.
    if (Degenerate(direction))
    {
        direction = {1, 0, 0};
        left = {0, 1, 0};
        up = {0, 0, 1};
    }
    else if (Degenerate(left))
    {
        // Up was parallel to the direction: any other up will do.
        left = Normalize(Cross({1, 1, 1}, direction));
        up = Normalize(Cross(direction, left));
    }
    Update();
}

void zvcamera::Update()
{
    zvmatrix4d& v = view_matrix;
    v = zvmatrix4d::Identity();
    // The camera's x axis is right (negated left), y is up and z points backwards, so the view
    // looks down -z.
    const zvvector3d rows[3] = {Scale(left, -1), up, Scale(direction, -1)};
    for (int row = 0; row < 3; ++row)
    {
        v(row, 0) = rows[row].x;
        v(row, 1) = rows[row].y;
        v(row, 2) = rows[row].z;
        // The translation -row·position moves the camera position to the origin.
        v(row, 3) = -Dot(rows[row], position);
    }

    const float64 l = centre_x - view_width * 0.5;
    const float64 r = centre_x + view_width * 0.5;
    const float64 b = centre_y - view_height * 0.5;
    const float64 t = centre_y + view_height * 0.5;
    const float64 n = near_distance;
    const float64 f = far_distance;
    zvmatrix4d& p = projection_matrix;
    p = zvmatrix4d();
    p(0, 0) = 2 / (r - l);
    p(1, 1) = 2 / (t - b);
    if (orthographic)
    {
        // Standard orthographic mapping of l..r, b..t and -n..-f to -1..1.
        p(2, 2) = 2 / (n - f);
        p(0, 3) = (r + l) / (l - r);
        p(1, 3) = (t + b) / (b - t);
        p(2, 3) = (f + n) / (n - f);
        p(3, 3) = 1;
    }
    else
    {
        // The window lies at distance 1, so 2/(r-l) takes the place of 2n/(r-l) in the usual
        // frustum matrix.
        p(0, 2) = (r + l) / (r - l);
        p(1, 2) = (t + b) / (t - b);
        p(3, 2) = -1;
        p(3, 3) = 0;
        // With no far plane these are the limits as f grows without bound: -(f+n)/(f-n) tends to
        // -1 and -2fn/(f-n) tends to -2n.
        p(2, 2) = f > 0 ? -(f + n) / (f - n) : -1;
        p(2, 3) = f > 0 ? -2 * f * n / (f - n) : -2 * n;
    }
    frustum_dirty = 1;
}

void zvcamera::GetCornersBetween(zvcamera_corners& out, float64 distance1, float64 distance2) const
{
    const float64 x1 = centre_x - view_width * 0.5;
    const float64 x2 = centre_x + view_width * 0.5;
    const float64 y1 = centre_y - view_height * 0.5;
    const float64 y2 = centre_y + view_height * 0.5;
    const float64 window[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    // Resetting count reuses the caller's object; eight points follow, the four at distance1
    // first.
    out.count = 0;
    for (const float64 s : {distance1, distance2})
        for (const auto& w : window)
        {
            // Perspective windows are given at distance 1 and grow with it.
            const float64 k = orthographic ? 1.0 : s;
            // Right is the negated left vector, which is why x is scaled by -k.
            out.Add(Add(Add(position, Scale(direction, s)), Add(Scale(left, -k * w[0]), Scale(up, k * w[1]))));
        }
}

void zvcamera::GetCorners(zvcamera_corners& out) const
{
    // An orthographic camera keeps far_distance even when it is not above 0.
    const float64 far_s = !orthographic && !(far_distance > 0) ? kNoFar : far_distance;
    GetCornersBetween(out, near_distance, far_s);
}

void zvcamera::BuildFrustum()
{
    zvcamera_frustum& fr = frustum;
    GetCorners(fr.corners);
    const zvvector3d* c = fr.corners.points;
    zvvector3d normals[6];
    const zvvector3d* through[6];
    if (orthographic)
    {
        // Near, left, bottom, right, top and far planes, each with a basis vector as its normal
        // and passing through a corner on that side.
        const zvvector3d n[6] = {direction, Scale(left, -1), up, left, Scale(up, -1), Scale(direction, -1)};
        const zvvector3d* at[6] = {&c[0], &c[0], &c[1], &c[2], &c[3], &c[4]};
        for (int i = 0; i < 6; ++i)
        {
            normals[i] = n[i];
            through[i] = at[i];
        }
    }
    else
    {
        normals[0] = direction;
        through[0] = &c[0];
        for (int i = 0; i < 4; ++i)
        {
            const zvvector3d& a = c[i];
            const zvvector3d& next = c[(i + 1) % 4];
            // Each side plane contains edge c[i]→c[i+1] of the near window and the eye; i = 0 is
            // the bottom edge.
            normals[i + 1] = Normalize(Cross(Sub(next, a), Sub(a, position)));
            through[i + 1] = &a;
        }
        normals[5] = Scale(direction, -1);
        through[5] = &c[4];
    }
    fr.plane_count = 6;
    for (int i = 0; i < 6; ++i)
        fr.planes[i] = {normals[i], Dot(normals[i], *through[i])};
    frustum_dirty = 0;
}

const zvcamera_frustum& zvcamera::GetFrustum()
{
    if (frustum_dirty)
        BuildFrustum();
    return frustum;
}

bool zvcamera::IsSphereVisible(const zvxglsphere& sphere)
{
    const zvcamera_frustum& fr = GetFrustum();
    for (uint32 i = 0; i < fr.plane_count; ++i)
    {
        // Signed distance plus radius, which is exact because every normal has unit length; a
        // negative or NaN result rejects the sphere.
        const float64 s = Dot(fr.planes[i].normal, sphere.center) - fr.planes[i].distance + sphere.radius;
        if (!(s >= 0))
            return false;
    }
    return true;
}

void zvcamera::GetRotationMatrix(zvmatrix4d& out) const
{
    // The view matrix with its translation column and bottom row cleared, leaving only the
    // rotation.
    out = view_matrix;
    out(0, 3) = 0;
    out(1, 3) = 0;
    out(2, 3) = 0;
    out(3, 0) = 0;
    out(3, 1) = 0;
    out(3, 2) = 0;
    out(3, 3) = 1;
}
