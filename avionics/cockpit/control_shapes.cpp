/*
 * Hit-testing and drawing of the pick volumes of cockpit controls. Every query reads the control's
 * position and orientation anew through CurrentFrame. Box and cylinders then work in that local
 * frame, while the sphere needs only the position. DistanceToPoint gives 0 on or inside a shape.
 * IntersectSegment gives (0, fraction along p0 -> p1) for a hit and the miss pair otherwise,
 * except that the sphere also reports a gap. AddOutline appends loose triangles of three vertices
 * each in model coordinates, and the registration functions expose each shape's sizes as named
 * properties.
 */
#include "avionics/cockpit/control_shapes.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"

#include <cmath>

namespace
{
using V = zvvec3;

constexpr float64 kParallel = 1e-6;    // faces and caps this close to the segment's direction are skipped
constexpr float64 kDegenerate = 1e-11;  // squared length below which a segment counts as a point
// Starting value of the best hit fraction; HitOrMiss turns this, and any fraction of 1 or more,
// into the miss pair.
constexpr float64 kNoHit = 10000.0;
// The solid cylinder's outline steps a fixed pi/6 per slice, so 12 slices close the full turn; the
// clipped outline splits its own sector into the same count.
constexpr int kSectors = 12;
// Rounds and accepted distance of the projection search in
// control_cylinder_clipped::IntersectSegment.
constexpr int kClippedIterations = 16;
constexpr float64 kClippedGap = 0.001;

// Position and local axes of a control, read once per query.
struct frame
{
    // p is the control's position; x, y and z are the three rows of its orientation matrix.
    zvvector3d p, x, y, z;
};

frame CurrentFrame(const zvcontrol& control)
{
    const zvmatrix3d r = control.GetOrientation();
    return {control.GetPosition(), {r.m[0], r.m[1], r.m[2]}, {r.m[3], r.m[4], r.m[5]}, {r.m[6], r.m[7], r.m[8]}};
}

// Coordinates of q along the frame's axes, measured from its origin; they are the local
// coordinates that At maps back when the axes are orthonormal.
zvvector3d Local(const frame& f, const zvvector3d& q)
{
    const zvvector3d d = V::Subtract(q, f.p);
    return {V::Dot(f.x, d), V::Dot(f.y, d), V::Dot(f.z, d)};
}

// p + a x + b y + c z.
zvvector3d At(const frame& f, float64 a, float64 b, float64 c)
{
    return V::Add(V::Add(V::Add(f.p, V::Scale(f.x, a)), V::Scale(f.y, b)), V::Scale(f.z, c));
}

// Both components are zvcontrol::kMiss.
zvvector2d Miss() { return {zvcontrol::kMiss, zvcontrol::kMiss}; }

// Any fraction below 1.0 counts as a hit, negative ones included, so a crossing before p0 is still
// reported.
zvvector2d HitOrMiss(float64 best) { return best < 1.0 ? zvvector2d{0.0, best} : Miss(); }

// Parameter of the point on p0 + f d nearest to q; d must not be zero.
float64 Parameter(const zvvector3d& q, const zvvector3d& p0, const zvvector3d& d)
{
    // Example: q (1, 1, 0), p0 at the origin and d (2, 0, 0) give 2 / 4 = 0.5.
    return V::Dot(V::Subtract(q, p0), d) / V::Dot(d, d);
}

struct closest_points
{
    float64 distance;
    float64 u;  // on the first segment
};

// Closest points of the segments p0 -> p1 and q0 -> q1.
closest_points ClosestPointsOfSegments(const zvvector3d& p0, const zvvector3d& p1, const zvvector3d& q0,
                                       const zvvector3d& q1)
{
    const zvvector3d d1 = V::Subtract(p1, p0);
    const zvvector3d d2 = V::Subtract(q1, q0);
    const zvvector3d w0 = V::Subtract(p0, q0);
    const float64 a = V::Dot(d1, d1);
    const float64 c2 = V::Dot(d2, d2);
    const float64 f1 = V::Dot(d2, w0);
    const float64 c1 = V::Dot(d1, w0);
    float64 u = 0.0;
    float64 t = 0.0;
    // Two points: their plain distance, with u at the start.
    if (a < kDegenerate && c2 < kDegenerate)
        return {V::Length(w0), 0.0};
    // With one segment a point, only the other's parameter is found, by projecting and clamping to
    // [0, 1].
    if (a < kDegenerate)
        t = zvmath::ClampPassingNaN(f1 / c2, 0.0, 1.0);
    else if (c2 < kDegenerate)
        u = zvmath::ClampPassingNaN(-c1 / a, 0.0, 1.0);
    else
    {
        const float64 b = V::Dot(d1, d2);
        // Near zero for parallel segments; u0 then falls back to 0 and the clamps below still pick
        // a valid pair.
        const float64 denominator = a * c2 - b * b;
        const float64 u0 = std::fabs(denominator) > kDegenerate
                               ? zvmath::ClampPassingNaN((b * f1 - c1 * c2) / denominator, 0.0, 1.0)
                               : 0.0;
        // t follows from u0. Outside [0, 1], t is clamped to an end and u is re-projected onto
        // that end. Example: p0 (0,0,0) to p1 (1,0,0) against q0 (0.5,1,0) to q1 (0.5,-1,0) gives
        // a 1, c2 4, b 0, f1 2 and c1 -0.5, so u0 and t are 0.5 and the distance is 0.
        t = (b * u0 + f1) / c2;
        if (t < 0.0)
        {
            t = 0.0;
            // -c1 / a is the projection of q0 onto the first segment.
            u = zvmath::ClampPassingNaN(-c1 / a, 0.0, 1.0);
        }
        else if (t > 1.0)
        {
            t = 1.0;
            // (b - c1) / a is the projection of q1, since q1 - p0 = d2 - w0.
            u = zvmath::ClampPassingNaN((b - c1) / a, 0.0, 1.0);
        }
        else
            u = u0;
    }
    const zvvector3d on_p = V::Add(p0, V::Scale(d1, u));
    const zvvector3d on_q = V::Add(q0, V::Scale(d2, t));
    return {V::Length(V::Subtract(on_p, on_q)), u};
}

void AppendTriangle(zvslist<zvvector3d>& out, const zvvector3d& a, const zvvector3d& b, const zvvector3d& c)
{
    out.Append(a);
    out.Append(b);
    out.Append(c);
}

// The registration functions expose each shape's size fields under the names given here.
void RegisterBox(zvtypeinfo& type) { zvproperties<control_box>(type).Variable("Dimensions", &control_box::Dimensions); }

void RegisterCylinder(zvtypeinfo& type)
{
    zvproperties<control_cylinder>(type)
        .Variable("Radius", &control_cylinder::Radius)
        .Variable("Length", &control_cylinder::Length);
}

void RegisterCylinderClipped(zvtypeinfo& type)
{
    using C = control_cylinder_clipped;
    zvproperties<C>(type)
        .Variable("Radius", &C::Radius)
        .Variable("InnerRadius", &C::InnerRadius)
        .Variable("Length", &C::Length)
        .Variable("Start", &C::Start)
        .Variable("End", &C::End);
}

void RegisterSphere(zvtypeinfo& type) { zvproperties<control_sphere>(type).Variable("Radius", &control_sphere::Radius); }
}  // namespace

// Each shape is registered as a zvcontrol type with its property function.
ZV_REGISTER_TYPE(control_box, zvcontrol, RegisterBox)
ZV_REGISTER_TYPE(control_cylinder, zvcontrol, RegisterCylinder)
ZV_REGISTER_TYPE(control_cylinder_clipped, zvcontrol, RegisterCylinderClipped)
ZV_REGISTER_TYPE(control_sphere, zvcontrol, RegisterSphere)

// ---- box ----------------------------------------------------------------------------------------

float64 control_box::DistanceToPoint(const zvvector3d& point)
{
    const frame f = CurrentFrame(*this);
    const zvvector3d q = Local(f, point);
    // Per axis, how far q lies beyond the half-extent, 0 when within; the length of the three
    // excesses is the distance. Example: a 0.02 cube and local q (0.03, 0.04, 0) give 0.02 and
    // 0.03, distance about 0.036.
    const float64 ex = std::fmax(std::fabs(q.x) - 0.5 * Dimensions.x, 0.0);
    const float64 ey = std::fmax(std::fabs(q.y) - 0.5 * Dimensions.y, 0.0);
    const float64 ez = std::fmax(std::fabs(q.z) - 0.5 * Dimensions.z, 0.0);
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

zvvector2d control_box::IntersectSegment(const zvvector3d& p0, const zvvector3d& p1)
{
    const frame f = CurrentFrame(*this);
    const zvvector3d d = V::Subtract(p1, p0);
    const zvvector3d axes[3] = {f.x, f.y, f.z};
    const float64 half[3] = {0.5 * Dimensions.x, 0.5 * Dimensions.y, 0.5 * Dimensions.z};
    float64 best = kNoHit;
    // Faces +x, -x, +y, -y, +z, -z.
    for (int face = 0; face < 6; ++face)
    {
        // k picks the axis, and sign picks the face on its positive or negative side.
        const int k = face / 2;
        const float64 sign = face % 2 == 0 ? 1.0 : -1.0;
        const zvvector3d n = V::Scale(axes[k], sign);
        const float64 nd = V::Dot(n, d);
        // Faces whose plane runs along the segment are skipped, which also keeps the division
        // below finite.
        if (std::fabs(nd) < kParallel)
            continue;
        const zvvector3d c = V::Add(f.p, V::Scale(axes[k], sign * half[k]));
        // s is where the line meets the face plane through the face centre c; it is not limited to
        // [0, 1] here.
        const float64 s = V::Dot(V::Subtract(c, p0), n) / nd;
        const zvvector3d m = V::Add(p0, V::Scale(d, s));
        bool inside = true;
        for (const int j : {(k + 1) % 3, (k + 2) % 3})
        {
            const zvvector3d e = V::Scale(axes[j], half[j]);
            // The hit counts only if m lies within the half-extents along the two other axes;
            // scaling by e compares |coordinate| * half with half squared.
            inside = inside && std::fabs(V::Dot(V::Subtract(m, c), e)) <= V::Dot(e, e);
        }
        // Parameter(m, p0, d) gives back s, and the smallest over the faces is kept.
        if (inside)
            best = std::fmin(best, Parameter(m, p0, d));
    }
    return HitOrMiss(best);
}

void control_box::AddOutline(zvslist<zvvector3d>& vertices)
{
    const frame f = CurrentFrame(*this);
    const float64 hx = 0.5 * Dimensions.x, hy = 0.5 * Dimensions.y, hz = 0.5 * Dimensions.z;
    // Corners as signs along x, y, z; two triangles per face, counter-clockwise seen from outside.
    static const signed char kCorners[36][3] = {
        {1, -1, -1},  {1, 1, -1},   {1, 1, 1},    {1, -1, -1},  {1, 1, 1},    {1, -1, 1},     // +x
        {-1, 1, 1},   {-1, -1, -1}, {-1, -1, 1},  {-1, 1, 1},   {-1, 1, -1},  {-1, -1, -1},   // -x
        {1, 1, -1},   {-1, 1, -1},  {-1, 1, 1},   {1, 1, -1},   {-1, 1, 1},   {1, 1, 1},      // +y
        {-1, -1, 1},  {1, -1, -1},  {1, -1, 1},   {-1, -1, 1},  {-1, -1, -1}, {1, -1, -1},    // -y
        {-1, -1, 1},  {1, 1, 1},    {-1, 1, 1},   {-1, -1, 1},  {1, -1, 1},   {1, 1, 1},      // +z
        {1, 1, -1},   {1, -1, -1},  {-1, -1, -1}, {1, 1, -1},   {-1, -1, -1}, {-1, 1, -1},    // -z
    };
    // 36 corners make 12 triangles, each scaled by the half-extents and placed in the current
    // frame.
    for (const auto& corner : kCorners)
        vertices.Append(At(f, corner[0] * hx, corner[1] * hy, corner[2] * hz));
}

// ---- cylinder -----------------------------------------------------------------------------------

float64 control_cylinder::DistanceToPoint(const zvvector3d& point)
{
    const frame f = CurrentFrame(*this);
    const zvvector3d q = Local(f, point);
    const float64 h = 0.5 * Length;
    const float64 a = q.x;
    const float64 rho = std::sqrt(q.y * q.y + q.z * q.z);
    // a is the position along the axis and rho the distance from it. Beyond a cap, the distance is
    // to the rim edge when rho exceeds Radius, else straight to the cap. Example: the defaults and
    // local q (0.035, 0.013, 0) give 0.01 and 0.003, distance about 0.0104.
    if (a > h)
        return rho > Radius ? std::sqrt((rho - Radius) * (rho - Radius) + (a - h) * (a - h)) : a - h;
    // Between the caps, only the radial excess counts.
    if (a >= -h)
        return rho > Radius ? rho - Radius : 0.0;
    return rho > Radius ? std::sqrt((a + h) * (a + h) + (rho - Radius) * (rho - Radius)) : -a - h;
}

zvvector2d control_cylinder::IntersectSegment(const zvvector3d& p0, const zvvector3d& p1)
{
    const frame f = CurrentFrame(*this);
    const float64 h = 0.5 * Length;
    const zvvector3d d = V::Subtract(p1, p0);
    const zvvector3d top = V::Add(f.p, V::Scale(f.x, h));
    const zvvector3d bottom = V::Subtract(f.p, V::Scale(f.x, h));
    float64 best = kNoHit;
    // The two caps; their fractions are not limited below.
    for (const float64 sign : {1.0, -1.0})
    {
        // Each cap plane passes through its centre with the axis as normal.
        const zvvector3d centre = sign > 0 ? top : bottom;
        const zvvector3d n = V::Scale(f.x, sign);
        const float64 nd = V::Dot(n, d);
        if (std::fabs(nd) < kParallel)
            continue;
        const float64 s = V::Dot(V::Subtract(centre, p0), n) / nd;
        const zvvector3d m = V::Add(p0, V::Scale(d, s));
        // Only a crossing inside the cap's disc counts.
        if (V::Length(V::Subtract(m, centre)) < Radius)
            best = std::fmin(best, Parameter(m, p0, d));
    }
    // The side: nearest approach to the axis, between the caps.
    const closest_points nearest = ClosestPointsOfSegments(p0, p1, top, bottom);
    // The fraction taken for the side is the segment's parameter at its nearest approach to the
    // axis.
    if (nearest.distance < Radius)
    {
        const zvvector3d m = V::Add(p0, V::Scale(d, nearest.u));
        const zvvector3d axis = V::Subtract(bottom, top);
        // t places that approach point along the axis, from top (0) to bottom (1); outside that
        // span the side does not count.
        const float64 t = V::Dot(V::Subtract(m, top), axis) / V::Dot(axis, axis);
        if (t >= 0.0 && t < 1.0)
            best = std::fmin(best, nearest.u);
    }
    return HitOrMiss(best);
}

void control_cylinder::AddOutline(zvslist<zvvector3d>& vertices)
{
    const frame f = CurrentFrame(*this);
    const float64 h = 0.5 * Length;
    const zvvector3d top = At(f, h, 0, 0);
    const zvvector3d bottom = At(f, -h, 0, 0);
    const auto rim = [&](float64 theta, float64 side) {
        return At(f, side * h, Radius * std::cos(theta), Radius * std::sin(theta));
    };
    for (int i = 0; i < kSectors; ++i)
    {
        // Per slice: two side triangles and one triangle to each cap centre.
        const float64 t0 = i * (zvmath::kPi / 6);
        const float64 t1 = t0 + zvmath::kPi / 6;
        AppendTriangle(vertices, rim(t0, 1), rim(t1, -1), rim(t1, 1));
        AppendTriangle(vertices, rim(t0, 1), rim(t0, -1), rim(t1, -1));
        AppendTriangle(vertices, rim(t0, 1), rim(t1, 1), top);
        AppendTriangle(vertices, rim(t0, -1), bottom, rim(t1, -1));
    }
}

// ---- clipped hollow cylinder --------------------------------------------------------------------

zvvector3d control_cylinder_clipped::ClosestPoint(const zvvector3d& q) const
{
    const frame f = CurrentFrame(*this);
    const zvvector3d local = Local(f, q);
    const float64 h = 0.5 * Length;
    // The axial coordinate clamped to the ends is the nearest axial position in all three cases
    // below.
    const float64 a = zvmath::ClampPassingNaN(local.x, -h, h);
    const float64 y = local.y, z = local.z;
    const float64 cs = std::cos(Start), ss = std::sin(Start);
    // A positive sign in the first test means (y, z) lies on the far side of the Start ray, and
    // then the point is projected onto that ray with its radius clamped to the wall. Start is
    // tested first, so a point past both rays goes to the Start face.
    const float64 ce = std::cos(End), se = std::sin(End);
    // Beyond a cut face the nearest point lies on that face.
    if (ss * y - cs * z > 0)
    {
        const float64 rho = zvmath::ClampPassingNaN(cs * y + ss * z, InnerRadius, Radius);
        return At(f, a, cs * rho, ss * rho);
    }
    // The same test against the End ray, with the opposite sign.
    if (ce * z - se * y > 0)
    {
        const float64 rho = zvmath::ClampPassingNaN(ce * y + se * z, InnerRadius, Radius);
        return At(f, a, ce * rho, se * rho);
    }
    // Within the sector the point keeps its angle and only its radius is clamped, so a point
    // inside the shape maps to itself and its distance is 0.
    const float64 phi = zvmath::Atan2Positive(y, z);
    const float64 rho = zvmath::ClampPassingNaN(std::sqrt(y * y + z * z), InnerRadius, Radius);
    return At(f, a, std::cos(phi) * rho, std::sin(phi) * rho);
}

float64 control_cylinder_clipped::DistanceToPoint(const zvvector3d& point)
{
    return V::Length(V::Subtract(point, ClosestPoint(point)));
}

zvvector2d control_cylinder_clipped::IntersectSegment(const zvvector3d& p0, const zvvector3d& p1)
{
    const zvvector3d d = V::Subtract(p1, p0);
    // A point has no direction to search along.
    if (!(V::Dot(d, d) > 0.0))
        return Miss();
    // From the point of the line nearest to the centre, alternate projections onto the shape and
    // back onto the line.
    float64 fraction = Parameter(GetPosition(), p0, d);
    float64 gap = 0.0;
    // The search starts from the line point nearest the control's position. Each round moves to
    // the line point nearest the shape's closest point, and after the fixed rounds the last gap
    // decides.
    for (int i = 0; i < kClippedIterations; ++i)
    {
        const zvvector3d m = V::Add(p0, V::Scale(d, fraction));
        const zvvector3d c = ClosestPoint(m);
        gap = V::Length(V::Subtract(c, m));
        fraction = Parameter(c, p0, d);
    }
    // A hit needs the line to come within kClippedGap of the shape and the fraction to lie in [0,
    // 1).
    if (fraction >= 0.0 && fraction < 1.0 && gap < kClippedGap)
        return {0.0, fraction};
    return Miss();
}

void control_cylinder_clipped::AddOutline(zvslist<zvvector3d>& vertices)
{
    const frame f = CurrentFrame(*this);
    const float64 h = 0.5 * Length;
    const float64 ro = Radius, ri = InnerRadius;
    const auto at = [&](float64 rho, float64 theta, float64 side) {
        return At(f, side * h, rho * std::cos(theta), rho * std::sin(theta));
    };
    // Start..End is split evenly, so the outline covers only the sector.
    const float64 step = (End - Start) / kSectors;
    for (int i = 0; i < kSectors; ++i)
    {
        const float64 t0 = Start + i * step;
        const float64 t1 = t0 + step;
        AppendTriangle(vertices, at(ro, t0, 1), at(ro, t1, -1), at(ro, t1, 1));  // outer side
        AppendTriangle(vertices, at(ro, t0, 1), at(ro, t0, -1), at(ro, t1, -1));
        AppendTriangle(vertices, at(ri, t0, 1), at(ri, t1, 1), at(ri, t1, -1));  // inner side
        AppendTriangle(vertices, at(ri, t0, 1), at(ri, t1, -1), at(ri, t0, -1));
        AppendTriangle(vertices, at(ro, t0, 1), at(ro, t1, 1), at(ri, t1, 1));  // top ring
        AppendTriangle(vertices, at(ro, t0, 1), at(ri, t1, 1), at(ri, t0, 1));
        AppendTriangle(vertices, at(ro, t0, -1), at(ri, t0, -1), at(ro, t1, -1));  // bottom ring
        AppendTriangle(vertices, at(ri, t0, -1), at(ri, t1, -1), at(ro, t1, -1));
    }
    // The two cut faces.
    AppendTriangle(vertices, at(ro, Start, 1), at(ri, Start, 1), at(ri, Start, -1));
    AppendTriangle(vertices, at(ro, Start, 1), at(ri, Start, -1), at(ro, Start, -1));
    // The End face is wound opposite to the Start face.
    AppendTriangle(vertices, at(ro, End, 1), at(ri, End, -1), at(ri, End, 1));
    AppendTriangle(vertices, at(ro, End, 1), at(ro, End, -1), at(ri, End, -1));
}

// ---- sphere -------------------------------------------------------------------------------------

float64 control_sphere::DistanceToPoint(const zvvector3d& point)
{
    // Points inside the sphere give 0.
    return std::fmax(V::Length(V::Subtract(point, GetPosition())) - Radius, 0.0);
}

zvvector2d control_sphere::IntersectSegment(const zvvector3d& p0, const zvvector3d& p1)
{
    const zvvector3d p = GetPosition();
    const zvvector3d d = V::Subtract(p1, p0);
    if (!(V::Dot(d, d) > 0.0))
        return Miss();
    // fraction is the line's nearest approach to the centre and is not limited to [0, 1].
    const float64 fraction = Parameter(p, p0, d);
    const float64 gap = V::Length(V::Subtract(V::Add(p0, V::Scale(d, fraction)), p));
    if (gap >= Radius)
        return {gap - Radius, fraction};
    // Inside the radius, the entry lies half a chord before the nearest point, and dividing by |d|
    // makes it a fraction. Example: p0 (0,0,0), p1 (2,0,0), centre (1,0.6,0) and Radius 1 give
    // fraction 0.5, gap 0.6, half chord 0.8, so the entry is 0.5 - 0.4 = 0.1.
    return {0.0, fraction - std::sqrt(Radius * Radius - gap * gap) / V::Length(d)};
}

namespace
{
struct icosphere_edge
{
    // low and high are point indices with low < high; midpoint is the index made for that edge.
    int32 low, high, midpoint;
};

// Work lists of the outline, kept between calls; one set per thread, so outlines may be built on
// several threads at once.
struct icosphere_work
{
    zvslist<zvvector3d> points;
    zvslist<int32> triangles;
    zvslist<icosphere_edge> edges;

    // The midpoint of an edge, pushed out to the unit sphere; made once and shared by both faces.
    int32 Midpoint(int32 i, int32 j)
    {
        // Keying by the lower index first lets both faces of an edge find the same entry. The
        // search is linear over all edges made so far.
        const int32 low = i < j ? i : j, high = i < j ? j : i;
        for (const icosphere_edge& edge : edges)
            if (edge.low == low && edge.high == high)
                return edge.midpoint;
        const zvvector3d sum = V::Add(points[low], points[high]);
        // The normalised sum puts the midpoint on the unit sphere.
        points.Append(V::Scale(sum, 1.0 / V::Length(sum)));
        const int32 made = int32(points.count - 1);
        edges.Append({low, high, made});
        return made;
    }
};
}  // namespace

void control_sphere::AddOutline(zvslist<zvvector3d>& vertices)
{
    // Cleared on each call so that indices restart with the 12 corners.
    thread_local icosphere_work work;
    work.points.Clear();
    work.triangles.Clear();
    work.edges.Clear();
    const float64 phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // a and b put the twelve icosahedron corners on the unit sphere, since a * a + b * b = 1.
    const float64 a = 1.0 / std::sqrt(1.0 + phi * phi);
    const float64 b = phi / std::sqrt(1.0 + phi * phi);
    const zvvector3d corners[12] = {{-a, b, 0}, {a, b, 0},   {-a, -b, 0}, {a, -b, 0}, {0, -a, b},  {0, a, b},
                                    {0, -a, -b}, {0, a, -b}, {b, 0, -a},  {b, 0, a},  {-b, 0, -a}, {-b, 0, a}};
    for (const zvvector3d& corner : corners)
        work.points.Append(corner);
    static const int32 kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each face becomes four: one triangle at each corner and one between the three midpoints. 20
    // faces give 80 triangles, or 240 vertices, built from 12 corners and 30 shared midpoints.
    for (const auto& face : kFaces)
    {
        const int32 i0 = face[0], i1 = face[1], i2 = face[2];
        const int32 m01 = work.Midpoint(i0, i1);
        const int32 m12 = work.Midpoint(i1, i2);
        const int32 m20 = work.Midpoint(i2, i0);
        for (const int32 index : {i0, m01, m20, i1, m12, m01, i2, m20, m12, m01, m12, m20})
            work.triangles.Append(index);
    }
    const zvvector3d p = GetPosition();
    // The unit points are scaled by Radius and moved to the control's position.
    for (const int32 index : work.triangles)
        vertices.Append(V::Add(p, V::Scale(work.points[index], Radius)));
}
