/*
 * Tests moving shapes (sphere, capsule, convex hull points, segment) against a static world of
 * triangle meshes. A Sweep call (or QueryStatic directly) walks the world container's box tree for
 * objects near the swept segment, then each object's own tree for triangles the swept sphere may
 * touch, and stores them as records on the shape. The Contact calls then read only those records,
 * so a shape must be swept before it is contacted. Each contact call wraps its work in BeginQuery
 * and EndQuery, which clear and register the shape's contact list. Queries share one module-wide
 * scratch whose stamp marks objects already seen in the current query.
 */
#include "simulation/modelmanager/zvcollision.h"

#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvbounding_sphere.h"

#include <algorithm>
#include <cmath>

// World used by the Sweep functions; while it is null QueryStatic keeps no records.
zvcollision_world* zvcollision::world = nullptr;

namespace
{
zvvector3d operator+(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zvvector3d operator-(const zvvector3d& a, const zvvector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
zvvector3d operator*(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float64 Length(const zvvector3d& a) { return std::sqrt(Dot(a, a)); }
// False if any component is NaN or infinite; queries use it to reject bad positions before any
// tree walk.
bool Finite(const zvvector3d& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// A zero vector stays zero instead of turning into NaN.
zvvector3d NormalizeSafe(const zvvector3d& a)
{
    const float64 length = Length(a);
    // NaN length also fails the test, so a NaN vector comes back as zero too.
    return length > 0 ? a * (1.0 / length) : zvvector3d{};
}

// Body frame to world: b.R + P, R's stored rows being the body axes.
zvvector3d BodyToWorld(const zvvector3d& b, const zvmatrix3d& r, const zvvector3d& position)
{
    const float64* m = r.m;
    return {b.x * m[0] + b.y * m[3] + b.z * m[6] + position.x, b.x * m[1] + b.y * m[4] + b.z * m[7] + position.y,
            b.x * m[2] + b.y * m[5] + b.z * m[8] + position.z};
}

zvvector3d TransformDirection(const zvmatrix4d& matrix, const zvvector3d& d)
{
    // Upper 3x3 stored by columns (m[4*column+row]); the translation in m[12..14] is left out, so
    // directions are never shifted.
    const float64* m = matrix.m;
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

zvvector3d TransformPoint(const zvmatrix4d& matrix, const zvvector3d& p)
{
    return TransformDirection(matrix, p) + zvvector3d{matrix.m[12], matrix.m[13], matrix.m[14]};
}

// Boxes that merely touch overlap; NaN never does.
bool BoxesOverlap(const zvvector3d& lo1, const zvvector3d& hi1, const zvvector3d& lo2, const zvvector3d& hi2)
{
    return lo1.x <= hi2.x && lo2.x <= hi1.x && lo1.y <= hi2.y && lo2.y <= hi1.y && lo1.z <= hi2.z && lo2.z <= hi1.z;
}

// One side of a triangle's prism: x lies inside the edge from pi to pj, widened by r.
template <bool kWidened>
bool InsideEdge(const zvvector3d& x, const zvvector3d& pi, const zvvector3d& pj, const zvvector3d& normal, float64 r)
{
    // normal x edge turns the edge a quarter turn about the normal; for a triangle winding
    // counter-clockwise about its normal this points toward the triangle's inside.
    zvvector3d inward = Cross(normal, pj - pi);
    if constexpr (kWidened)
        inward = NormalizeSafe(inward);
    // Unwidened, only the sign matters. Widened, the dot is a distance: 0.3 outside the edge with
    // r = 0.5 gives -0.3 + 0.5 = 0.2, still inside.
    return Dot(x - pi, inward) + r >= 0;
}

// Inside the triangle's prism widened by r. The widened test measures along unit edge normals; the
// plain one (r = 0) uses the unnormalised normals. Written so that NaN counts as outside.
template <bool kWidened>
bool InsidePrism(const zvvector3d& x, const zvcollision_triangle& t, float64 r)
{
    return InsideEdge<kWidened>(x, t.p0, t.p1, t.normal, r) && InsideEdge<kWidened>(x, t.p1, t.p2, t.normal, r) &&
           InsideEdge<kWidened>(x, t.p2, t.p0, t.normal, r);
}

// Depth-first walk over a box tree with a fixed stack; the last accepted child is visited first.
// A push that would overflow the stack is skipped (one warning per walk). visit returns false to
// end the walk.
template <int32 kStackSize, typename Accept, typename Visit>
void WalkTree(const zvcollision_object& tree, Accept accept, Visit visit)
{
    const zvcollision_node* stack[kStackSize];
    int32 size = 0;
    bool overflow = false;
    // The root goes on the stack without the accept test; only children are filtered.
    stack[size++] = &tree.root_node;
    while (size > 0)
    {
        const zvcollision_node& node = *stack[--size];
        // A node without children is a leaf and goes to visit.
        if (node.child_count <= 0)
        {
            if (!visit(node))
                break;
            continue;
        }
        // A node may index its children in another object's node array; a null owner means the
        // walked tree's own array.
        const zvcollision_object& owner = node.owner ? *node.owner : tree;
        // Both the stored count and the list's real size bound the loop, so neither can read past
        // the other.
        const int64 children = std::min<int64>(node.child_count, node.children.Count());
        for (int64 k = 0; k < children; ++k)
        {
            const int32 index = node.children[k];
            // An index outside the owner's nodes is skipped rather than followed.
            if (index < 0 || index >= owner.nodes.Count())
                continue;
            const zvcollision_node& child = owner.nodes[index];
            if (!accept(child))
                continue;
            if (size < kStackSize)
                stack[size++] = &child;
            else
                overflow = true;
        }
    }
    if (overflow)
        zvcollision::LogValue("WARNING:  collision tree deeper than its stack of %u nodes, branches skipped\n",
                              uint64(kStackSize));
}

// Module state of the static query, shared by every shape; created on the first query.
struct query_scratch
{
    // Raised once per query; an object holding the current value was already handled in this
    // query.
    uint32 stamp = 0;
    zvslist<zvcollision_object*> candidates;
};

query_scratch& Scratch()
{
    static query_scratch scratch;
    return scratch;
}

// Collects the triangles that the swept sphere may touch, in traversal order, into the record.
bool CollectTriangles(const zvcollision_object& object, const zvvector3d& a, const zvvector3d& b, float64 r,
                      zvcollision_record& record)
{
    auto reached = [&](const zvcollision_node& child) {
        // Children are kept when the segment's box, grown by r, overlaps theirs.
        return zvcollision::SegmentBoxOverlap(a, b, child.box_min, child.box_max, r);
    };
    WalkTree<zvcollision::kTriangleStackSize>(object, reached, [&](const zvcollision_node& leaf) {
        for (void* item : leaf.items)
        {
            zvcollision_triangle* triangle = static_cast<zvcollision_triangle*>(item);
            if (!triangle || !zvcollision::SweptSphereTouches(a, b, r, *triangle))
                continue;
            zvcollision_triangle** kept = record.triangles + record.count;
            // A triangle reached again through another leaf is already in the record and is not
            // added twice.
            if (std::find(record.triangles, kept, triangle) != kept)
                continue;
            record.triangles[record.count++] = triangle;
            // A full record ends the whole walk, so count never exceeds kCapacity.
            if (record.count == zvcollision_record::kCapacity)
                return false;
        }
        return true;
    });
    // False when nothing was kept, and QueryStatic then drops the record.
    return record.count > 0;
}

float64 MaxAbs(const zvvector3d& a) { return std::max(std::max(std::fabs(a.x), std::fabs(a.y)), std::fabs(a.z)); }

// True when no point within the radius of the segment a-b (object frame) can reach the triangle
// up to rounding, so that a capsule's samples along it give no entry against it: both ends lie on
// one side of the triangle's plane, farther than the radius plus a margin. The plane is the one of
// the edge vectors that the closest-point search combines, not the stored normal. The margin is
// hundreds of times the rounding of the samples, of the closest point (it leaves that plane by a
// few ulps of the corner and the edges) and of this test. That bound holds where the closest point
// stays on its triangle up to rounding: the sine of the corner at p0 is at least 1/32, the two
// edges there differ at most 32 times in length and the ends lie within 32 shorter edges of p0.
// Other triangles take the full test, as do NaN (caught by the squared lengths) and infinities.
bool SegmentClearOfTriangle(const zvvector3d& a, const zvvector3d& b, float64 radius, const zvcollision_triangle& t)
{
    const zvvector3d ab = t.p1 - t.p0;
    const zvvector3d ac = t.p2 - t.p0;
    const zvvector3d ea = a - t.p0;
    const zvvector3d eb = b - t.p0;
    const float64 corner = MaxAbs(t.p0);
    const float64 spread = MaxAbs(ab) + MaxAbs(ac) + MaxAbs(ea) + MaxAbs(eb) + std::fabs(radius);
    // Written so that NaN fails; coordinates or spans beyond 2^60 go to the full test.
    if (!(corner <= 0x1p60 && spread <= 0x1p60))
        return false;
    const float64 ab2 = Dot(ab, ab);
    const float64 ac2 = Dot(ac, ac);
    const float64 shorter = std::min(ab2, ac2);
    // Squared lengths may differ at most 1024 times, i.e. lengths 32 times: a shorter edge of 1
    // allows squared lengths up to 1024.
    const float64 longest = shorter * 0x1p10;
    if (!(shorter >= 0x1p-60 && ab2 <= longest && ac2 <= longest && Dot(ea, ea) <= longest &&
          Dot(eb, eb) <= longest))
        return false;
    const zvvector3d n = Cross(ab, ac);
    const float64 nn = Dot(n, n);
    // nn is ab2*ac2*sin^2 of the corner, so this asks sin >= 1/32.
    if (!(nn >= ab2 * ac2 * 0x1p-10))
        return false;
    const float64 da = Dot(ea, n);
    const float64 db = Dot(eb, n);
    const float64 reach = std::fabs(radius) + corner * 0x1p-40 + spread * 0x1p-30;
    // da^2 > reach^2*nn is |da|/|n| > reach, the distance from the plane, without a square root.
    const float64 limit = reach * reach * nn;
    // Strict signs: an end on the plane, or ends on opposite sides, takes the full test.
    return ((da > 0 && db > 0) || (da < 0 && db < 0)) && da * da > limit && db * db > limit;
}

// Calls visit(object, triangle) for every kept triangle in order until it returns false.
template <typename Visit>
bool ForEachKeptTriangle(const zvcollision_shape& shape, Visit visit)
{
    // Returns false exactly when visit stopped the loop.
    for (uint32 i = 0; i < shape.record_count; ++i)
    {
        const zvcollision_record& record = shape.records[i];
        for (uint32 k = 0; k < record.count; ++k)
            if (!visit(*record.object, *record.triangles[k]))
                return false;
    }
    return true;
}
}  // namespace

zvcollision_shape::zvcollision_shape()
{
    std::fill(contact_sets, contact_sets + kMaxContactSets, nullptr);
    // Room for every entry a query may keep: a first touch in flight allocates nothing.
    contacts.entries.Reserve(kMaxContacts);
}

bool zvcollision_shape::BeginQuery()
{
    // False when the last sweep kept no records, so the contact calls return at once.
    contact_set_count = 0;
    contacts.entries.Clear();
    contacts.other = nullptr;
    return record_count > 0;
}

bool zvcollision_shape::AddContact(const zvvector3d& point, const zvvector3d& normal, float64 depth, int32 material)
{
    // Nothing is stored once the list is full.
    if (contacts.entries.Count() >= kMaxContacts)
        return false;
    zvcollision_contact& entry = contacts.entries.AppendNew();
    entry.point = point;
    entry.normal = normal;
    entry.depth = depth;
    entry.material = material;
    // The add that fills the last slot still stores its entry but returns false, so callers stop
    // before trying another.
    return contacts.entries.Count() < kMaxContacts;
}

bool zvcollision_shape::EndQuery()
{
    // A query with no contacts registers no set.
    if (!contacts.entries.HasItems())
        return false;
    // The shape's own list is the set; with every slot taken it is not entered again, yet true is
    // still returned.
    if (contact_set_count < kMaxContactSets)
        contact_sets[contact_set_count++] = &contacts;
    return true;
}

bool zvcollision_shape::AddClosestContact(const zvcollision_object& object, const zvcollision_triangle& triangle,
                                          const zvvector3d& sample, const zvvector3d& position, float64 radius)
{
    // Found in the object's frame, where the triangle's points are.
    const zvvector3d closest = zvcollision::ClosestPointOnTriangle(sample, triangle.p0, triangle.p1, triangle.p2);
    zvvector3d delta = sample - closest;
    const float64 squared = Dot(delta, delta);
    // No contact (and NaN) returns true, so the caller carries on to the next triangle.
    if (!(squared < radius * radius))
        return true;
    float64 distance = std::sqrt(squared);
    // Behind the triangle the distance turns negative and delta is flipped, so the normal always
    // lies on the front side.
    if (Dot(delta, triangle.normal) < 0)
    {
        delta = delta * -1.0;
        distance = -distance;
    }
    // A sample on the triangle itself (up to rounding of the closest point) has no direction of its
    // own: it takes the triangle's.
    const bool on_triangle = std::fabs(distance) <= radius * 1e-9;
    const zvvector3d normal =
        NormalizeSafe(TransformDirection(object.local_to_world, on_triangle ? triangle.normal : delta));
    // Point is in world axes relative to position. Depth is distance minus radius: radius 0.5 at
    // 0.2 in front gives -0.3, at 0.2 behind gives -0.7.
    return AddContact(TransformPoint(object.local_to_world, closest) - position, normal, distance - radius,
                      triangle.material);
}

void zvcollision_sphere::Set(zvcollision_sphere& shape, const zvvector3d& centre, float64 radius)
{
    shape.centre = centre;
    shape.radius = radius;
    // The bound of a sphere is the sphere itself.
    shape.bound_centre = centre;
    shape.bound_radius = radius;
}

void zvcollision_shape::SetCapsule(zvcollision_capsule& shape, const zvvector3d& a, const zvvector3d& b,
                                   float64 radius)
{
    shape.end_a = a;
    shape.end_b = b;
    // Coinciding ends leave the axis zero rather than NaN.
    shape.axis = NormalizeSafe(b - a);
    shape.radius = radius;
    // Only the bound's centre is set here.
    shape.bound_centre = (a + b) * 0.5;
}

zvcollision_hull::zvcollision_hull(const zvslist<zvvector3f>& source, const zvmatrix4d& transform)
{
    // No source points leave a default hull.
    if (!source.HasItems())
        return;
    points.Reserve(static_cast<uint64>(source.Count()));
    zvbounding_sphere sphere(source.Count());
    for (const zvvector3f& p : source)
    {
        // Each point is carried into the frame given by transform and fed to both the point list
        // and the bounding sphere.
        const zvvector3d q = TransformPoint(transform, {p.x, p.y, p.z});
        points.Append(q);
        sphere.Append(q);
    }
    sphere.Compute();
    bound_centre = sphere.Center();
    // SquaredRadius is -1 with no point; the clamp keeps sqrt away from it.
    bound_radius = std::sqrt(std::max(0.0, sphere.SquaredRadius()));
}

zvcollision_hull* zvcollision::HullFromGeometry(const zvxglgeometry& geometry, const zvvector3d& position,
                                                const zvmatrix3d& orientation)
{
    // Geometry without a collision mesh gets an empty hull.
    if (!geometry.mesh_collision)
        return new zvcollision_hull();
    zvmatrix4d placement = zvmatrix4d::Identity();
    // The 3x3 goes into the 4x4 by the same index order, so placement maps body to world as
    // BodyToWorld does; its inverse brings the world-space points into the body frame.
    for (int32 column = 0; column < 3; ++column)
        for (int32 row = 0; row < 3; ++row)
            placement.m[4 * column + row] = orientation.m[3 * column + row];
    placement.m[12] = position.x;
    placement.m[13] = position.y;
    placement.m[14] = position.z;
    return new zvcollision_hull(geometry.mesh_collision->point_list, zvmath::InvertMatrix4(placement));
}

void zvcollision::SweepSphere(zvcollision_sphere& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                              const zvvector3d& velocity, const zvvector3d&, const zvvector3d& offset, float64 radius,
                              float64 dt)
{
    shape.radius = radius;
    // The offset is carried into the world through the orientation; the unnamed parameter is not
    // read.
    const zvvector3d start = BodyToWorld(offset, orientation, position);
    // Ten per cent past the offset plus radius: an offset of length 1 and radius 0.5 give 1.65.
    const float64 reach = (Length(offset) + radius) * 1.1;
    QueryStatic(world, start, start + velocity * dt, reach, position, orientation, shape);
}

void zvcollision::SweepCapsule(zvcollision_capsule& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                               const zvvector3d& velocity, const zvvector3d&, const zvvector3d& a, const zvvector3d& b,
                               float64 radius, float64 dt)
{
    shape.radius = radius;
    const zvvector3d start = BodyToWorld((a + b) * 0.5, orientation, position);
    // Half the capsule length plus its radius, both padded by ten per cent: ends 2 apart with
    // radius 0.5 give 1.1 + 0.55 = 1.65.
    const float64 reach = Length(b - a) * 0.55 + radius * 1.1;
    QueryStatic(world, start, start + velocity * dt, reach, position, orientation, shape);
}

uint32 zvcollision::SweepHull(zvcollision_hull& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                              const zvvector3d& velocity, const zvvector3d&, float64 dt)
{
    // The hull's bounding sphere, centred in the body frame, is swept padded by ten per cent to
    // gather triangles.
    const zvvector3d start = BodyToWorld(shape.bound_centre, orientation, position);
    QueryStatic(world, start, start + velocity * dt, shape.bound_radius * 1.1, position, orientation, shape);
    shape.touching_count = 0;
    // Each vertex is swept as a sphere as large as its travel this step plus 0.01.
    const float64 reach = Length(velocity) * dt + 0.01;
    for (const zvvector3d& vertex : shape.points)
    {
        // Stops once kMaxTouchingPoints vertices are kept; the rest are not tested.
        if (shape.touching_count >= zvcollision_shape::kMaxTouchingPoints)
            break;
        const zvvector3d q0 = BodyToWorld(vertex, orientation, position);
        const zvvector3d q1 = q0 + velocity * dt;
        for (uint32 i = 0; i < shape.record_count; ++i)
        {
            const zvcollision_record& record = shape.records[i];
            const zvvector3d a = TransformPoint(record.object->world_to_local, q0);
            const zvvector3d b = TransformPoint(record.object->world_to_local, q1);
            for (uint32 k = 0; k < record.count; ++k)
            {
                // Segment ends are in the object's frame, where its triangles are.
                if (!SweptSphereTouches(a, b, reach, *record.triangles[k]))
                    continue;
                if (shape.touching_count < zvcollision_shape::kMaxTouchingPoints)
                    shape.touching_points[shape.touching_count++] = vertex;
                // The first touching triangle in a record adds the vertex and ends that record's
                // scan.
                break;
            }
        }
    }
    return shape.touching_count;
}

uint32 zvcollision::QueryStatic(zvcollision_world* static_world, const zvvector3d& start, const zvvector3d& end,
                                float64 radius, const zvvector3d&, const zvmatrix3d&, zvcollision_shape& shape)
{
    query_scratch& scratch = Scratch();
    // Stamp 0 is what new objects hold: skipped when the counter wraps.
    if (++scratch.stamp == 0)
        ++scratch.stamp;
    shape.record_count = 0;
    uint32 triangle_sum = 0;
    // A non-finite start or missing world keeps no records, yet a non-null world still counts the
    // query below.
    if (Finite(start) && static_world && static_world->root)
    {
        const zvcollision_object& container = *static_world->root;
        // The swept box is built in the container's frame and grown by radius on each axis.
        const zvvector3d a = TransformPoint(container.world_to_local, start);
        const zvvector3d b = TransformPoint(container.world_to_local, end);
        const zvvector3d margin{radius, radius, radius};
        const zvvector3d lo = zvvector3d{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - margin;
        const zvvector3d hi = zvvector3d{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + margin;

        zvslist<zvcollision_object*>& candidates = scratch.candidates;
        candidates.Clear();
        auto overlaps = [&](const zvcollision_node& node) { return BoxesOverlap(node.box_min, node.box_max, lo, hi); };
        WalkTree<kObjectStackSize>(container, overlaps, [&](const zvcollision_node& leaf) {
            // Tested again because the root is never passed to overlaps and may itself be a leaf.
            if (overlaps(leaf))
                for (void* item : leaf.items)
                    if (item)
                        candidates.Append(static_cast<zvcollision_object*>(item));
            return true;
        });

        for (zvcollision_object* object : candidates)
        {
            if (object->stamp == scratch.stamp)
                continue;
            object->stamp = scratch.stamp;
            // Object bounds are tested against the world-frame segment, grown by radius.
            if (!object->enabled || !SegmentBoxOverlap(start, end, object->bound_min, object->bound_max, radius))
                continue;
            // Collected in place: the loop ends as soon as the last record is taken, so one is free.
            zvcollision_record& record = shape.records[shape.record_count];
            record.object = object;
            record.count = 0;
            // Triangles are gathered with the segment in the object's own frame.
            if (!CollectTriangles(*object, TransformPoint(object->world_to_local, start),
                                  TransformPoint(object->world_to_local, end), radius, record))
                continue;
            ++shape.record_count;
            triangle_sum += record.count;
            // The last free record is used, so collecting stops here with a warning.
            if (shape.record_count == zvcollision_shape::kMaxRecords)
            {
                LogValue("WARNING:  too many static collision objects (%u)\n", shape.record_count);
                break;
            }
        }
    }
    // Running totals on the world: queries, records kept and triangles kept.
    if (static_world)
    {
        static_world->query_count += 1;
        static_world->record_total += shape.record_count;
        static_world->triangle_total += triangle_sum;
    }
    return shape.record_count;
}

bool zvcollision::SweptSphereTouches(const zvvector3d& a, const zvvector3d& b, float64 r,
                                     const zvcollision_triangle& triangle)
{
    // Signed distance of the start from the triangle's plane.
    const float64 da = Dot(a - triangle.p0, triangle.normal);
    // Either end within r of the plane and inside the widened prism touches.
    if (std::fabs(da) < r && InsidePrism<true>(a, triangle, r))
        return true;
    const float64 db = Dot(b - triangle.p0, triangle.normal);
    if (std::fabs(db) < r && InsidePrism<true>(b, triangle, r))
        return true;
    // Ends on one side of the plane (or NaN) cannot cross it.
    if (!(da * db < 0))
        return false;
    // Crossing at da/(da-db) along the segment: da = 2, db = -1 gives 2/3 of the way to b.
    return InsidePrism<true>(a + (b - a) * (da / (da - db)), triangle, r);
}

bool zvcollision::SegmentBoxOverlap(const zvvector3d& p, const zvvector3d& q, const zvvector3d& lo,
                                    const zvvector3d& hi, float64 margin)
{
    const zvvector3d c1 = (p + q) * 0.5;
    const zvvector3d c2 = (lo + hi) * 0.5;
    // Half extent of the segment; it may be negative per axis, hence fabs below.
    const zvvector3d h1 = q - c1;
    const zvvector3d h2 = hi - c2;
    // Written as the passing condition so that NaN fails.
    auto axis = [margin](float64 centre1, float64 centre2, float64 half1, float64 half2) {
        // Centres 3 apart with half extents 1 and 1.5 and margin 0.5 pass: 3 - 0.5 <= 2.5.
        return std::fabs(centre1 - centre2) - margin <= std::fabs(half1) + half2;
    };
    return axis(c1.x, c2.x, h1.x, h2.x) && axis(c1.y, c2.y, h1.y, h2.y) && axis(c1.z, c2.z, h1.z, h2.z);
}

zvvector3d zvcollision::ClosestPointOnTriangle(const zvvector3d& p, const zvvector3d& a, const zvvector3d& b,
                                               const zvvector3d& c)
{
    const zvvector3d ab = b - a;
    const zvvector3d ac = c - a;
    const zvvector3d ap = p - a;
    const float64 d1 = Dot(ab, ap);
    const float64 d2 = Dot(ac, ap);
    // p lies beyond a from both edges: corner a is closest.
    if (d1 <= 0 && d2 <= 0)
        return a;

    const zvvector3d bp = p - b;
    const float64 d3 = Dot(ab, bp);
    const float64 d4 = Dot(ac, bp);
    // Beyond b along ab and not more toward c: corner b.
    if (d3 >= 0 && d4 <= d3)
        return b;

    const float64 vc = d1 * d4 - d3 * d2;
    // vc <= 0 puts p outside edge ab; its projection falls between a and b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));

    const zvvector3d cp = p - c;
    const float64 d5 = Dot(ab, cp);
    const float64 d6 = Dot(ac, cp);
    // Beyond c: corner c.
    if (d6 >= 0 && d5 <= d6)
        return c;

    const float64 vb = d5 * d2 - d1 * d6;
    // vb <= 0 puts p outside edge ac.
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));

    const float64 va = d3 * d6 - d5 * d4;
    // va <= 0 puts p outside edge bc; the parameter runs from b to c.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));

    // Inside all edges: va, vb, vc are barycentric weights scaled by their sum, the projection
    // onto the plane.
    const float64 denominator = 1.0 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

bool zvcollision_shape::ContactSphere(zvcollision_sphere& shape, const zvvector3d& position, const zvvector3d& offset)
{
    if (!shape.BeginQuery() || !Finite(position))
        return false;
    // The offset is added in world axes, without the orientation.
    const zvvector3d centre = position + offset;
    ForEachKeptTriangle(shape, [&](const zvcollision_object& object, const zvcollision_triangle& triangle) {
        // Sample taken into each object's frame; the walk ends once the contact list is full.
        return shape.AddClosestContact(object, triangle, TransformPoint(object.world_to_local, centre), position,
                                       shape.radius);
    });
    return shape.EndQuery();
}

bool zvcollision_shape::ContactCapsule(zvcollision_capsule& shape, const zvvector3d& position, const zvvector3d& a,
                                       const zvvector3d& b)
{
    if (!shape.BeginQuery() || !Finite(position) || !Finite(a) || !Finite(b))
        return false;
    // Samples at k/7 of the segment for k = 0..7, so both ends are included, one seventh apart.
    constexpr int32 kSamples = 8;
    for (uint32 i = 0; i < shape.record_count; ++i)
    {
        const zvcollision_record& record = shape.records[i];
        const zvcollision_object& object = *record.object;
        const zvvector3d local_a = TransformPoint(object.world_to_local, a);
        const zvvector3d local_b = TransformPoint(object.world_to_local, b);
        const zvvector3d along = local_b - local_a;
        for (uint32 t = 0; t < record.count; ++t)
        {
            const zvcollision_triangle& triangle = *record.triangles[t];
            // Triangles the whole capsule clearly misses are passed over without sampling.
            if (SegmentClearOfTriangle(local_a, local_b, shape.radius, triangle))
                continue;
            for (int32 k = 0; k < kSamples; ++k)
                if (!shape.AddClosestContact(object, triangle, local_a + along * (float64(k) / (kSamples - 1)),
                                             position, shape.radius))
                    return shape.EndQuery();
        }
    }
    return shape.EndQuery();
}

bool zvcollision_shape::ContactHull(zvcollision_hull& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                                    float64 tolerance)
{
    if (!shape.BeginQuery() || !Finite(position))
        return false;
    // Only vertices SweepHull found touching are tested.
    for (uint32 i = 0; i < shape.touching_count; ++i)
    {
        const zvvector3d vertex = BodyToWorld(shape.touching_points[i], orientation, position);
        const bool room = ForEachKeptTriangle(shape, [&](const zvcollision_object& object,
                                                         const zvcollision_triangle& triangle) {
            const zvvector3d local = TransformPoint(object.world_to_local, vertex);
            const float64 depth = Dot(local - triangle.p0, triangle.normal);
            // Kept only from the plane back to tolerance behind it: tolerance 0.01 takes -0.004
            // but not 0.002 or -0.02, and only inside the triangle's prism.
            if (!(depth >= -tolerance && depth <= 0) || !InsidePrism<false>(local, triangle, 0))
                return true;
            return shape.AddContact(vertex - position, TransformDirection(object.local_to_world, triangle.normal),
                                    depth, triangle.material);
        });
        // room is false once the contact list is full.
        if (!room)
            break;
    }
    return shape.EndQuery();
}

bool zvcollision_shape::ContactSegment(zvcollision_shape& shape, const zvvector3d& a, const zvvector3d& b)
{
    // Result not needed: with no records the loop is empty and EndQuery returns false.
    shape.BeginQuery();
    if (!Finite(a) || !Finite(b))
        return false;
    for (uint32 i = 0; i < shape.record_count; ++i)
    {
        const zvcollision_record& record = shape.records[i];
        const zvcollision_object& object = *record.object;
        const zvvector3d local_a = TransformPoint(object.world_to_local, a);
        const zvvector3d local_b = TransformPoint(object.world_to_local, b);
        for (uint32 t = 0; t < record.count; ++t)
        {
            const zvcollision_triangle& triangle = *record.triangles[t];
            const float64 da = Dot(local_a - triangle.p0, triangle.normal);
            const float64 db = Dot(local_b - triangle.p0, triangle.normal);
            // Ends strictly on opposite sides; an end on the plane gives no contact.
            if (!(da * db < 0))
                continue;
            const zvvector3d crossing = local_a + (local_b - local_a) * (da / (da - db));
            if (!InsidePrism<false>(crossing, triangle, 0))
                continue;
            // The crossing goes back to world space as an absolute point, with depth 0.
            if (!shape.AddContact(TransformPoint(object.local_to_world, crossing),
                                  TransformDirection(object.local_to_world, triangle.normal), 0, triangle.material))
                return shape.EndQuery();
        }
    }
    return shape.EndQuery();
}

void zvcollision::Log(const zvstring_literal& format)
{
    zvlog::Print(false, "zvcollision", format);
}

void zvcollision::LogValue(const zvstring_literal& format, uint64 value)
{
    zvlog::Print(false, "zvcollision", format, value);
}
