// Collision shapes, the static-world query and the contact queries, on small static worlds built
// here by hand.
#include "simulation/modelmanager/zvcollision.h"

#include "foundation/zvmemory.h"

#include "modelmanager_test_helpers.h"
#include "scene_data/zvxglscene.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
const zvmatrix3d kIdentity = zvmatrix3d::Identity();
const zvvector3d kZero{};
// NaN coordinates check that queries given an unusable position find nothing.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

zvcollision_triangle Triangle(const zvvector3d& p0, const zvvector3d& p1, const zvvector3d& p2, int32 material = 0)
{
    zvcollision_triangle t;
    t.p0 = p0;
    t.p1 = p1;
    t.p2 = p2;
    // The unit normal is (p1 - p0) × (p2 - p0), so it faces the side from which p0, p1, p2 run
    // counter-clockwise.
    const zvvector3d u{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const zvvector3d v{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    zvvector3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float64 length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    t.normal = {n.x / length, n.y / length, n.z / length};
    t.material = material;
    return t;
}

// A triangle in the plane z = 0 with normal +z, wide enough for every shape below.
zvcollision_triangle Ground(int32 material = 0)
{
    // The edges (10, 0, 0) and (5, 10, 0) give the cross product (0, 0, 100), so the normal is +z.
    return Triangle({-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, material);
}

zvcollision_node Leaf(const std::vector<void*>& items, float64 half = 1000)
{
    zvcollision_node node;
    for (void* item : items)
        node.items.Append(item);
    // Makes a cube of half-width half around the origin, and the default of 1000 encloses the
    // places used near the origin.
    node.box_min = {-half, -half, -half};
    node.box_max = {half, half, half};
    return node;
}

// Makes the parent an inner node whose children are appended to the owner's nodes.
void AddChildren(zvcollision_node& parent, zvcollision_object& owner, const std::vector<zvcollision_node>& children)
{
    // The parent may live in the owner's nodes, which move as they grow: fill it in first.
    parent.owner = &owner;
    parent.child_count = int32(children.size());
    // The indices name the slots the children will take, so with 3 nodes already held, two
    // children get 3 and 4.
    for (size_t k = 0; k < children.size(); ++k)
        parent.children.Append(int32(owner.nodes.Count() + int64(k)));
    for (const zvcollision_node& child : children)
        owner.nodes.Append(child);
}

void Translate(zvcollision_object& object, const zvvector3d& offset)
{
    // Elements 12 to 14 hold the translation. The negated offset is the inverse only while the
    // rotational part is the identity.
    object.local_to_world.m[12] = offset.x;
    object.local_to_world.m[13] = offset.y;
    object.local_to_world.m[14] = offset.z;
    object.world_to_local.m[12] = -offset.x;
    object.world_to_local.m[13] = -offset.y;
    object.world_to_local.m[14] = -offset.z;
}

// A static world whose container lists every object in one leaf (unless a test shapes its tree).
class collision_world_builder
{
public:
    collision_world_builder()
    {
        // The container is the world's root object, and its single leaf lists the objects as
        // AddObject adds them.
        world.root = &container;
        container.root_node = Leaf({});
    }

    zvcollision_triangle* AddTriangle(const zvcollision_triangle& t)
    {
        // Each triangle is a separate allocation, so pointers handed to leaves stay valid as the
        // vector grows.
        triangles.push_back(std::make_unique<zvcollision_triangle>(t));
        return triangles.back().get();
    }

    // An object whose root leaf holds the triangles; its box is generous, its frame the world's
    // unless translated.
    zvcollision_object& AddObject(const std::vector<zvcollision_triangle>& list, const zvvector3d& offset = {})
    {
        // Objects are held the same way, so the reference returned stays valid when more objects
        // are added.
        objects.push_back(std::make_unique<zvcollision_object>());
        zvcollision_object& object = *objects.back();
        std::vector<void*> items;
        for (const zvcollision_triangle& t : list)
            items.push_back(AddTriangle(t));
        object.root_node = Leaf(items);
        object.root_node.owner = &object;
        // The bounds reach 100 m around the offset, so an object moved to z = 500 is out of reach
        // of queries near the origin.
        object.bound_min = {offset.x - 100, offset.y - 100, offset.z - 100};
        object.bound_max = {offset.x + 100, offset.y + 100, offset.z + 100};
        Translate(object, offset);
        container.root_node.items.Append(&object);
        return object;
    }

    zvcollision_world world;
    zvcollision_object container;
    std::vector<std::unique_ptr<zvcollision_object>> objects;
    std::vector<std::unique_ptr<zvcollision_triangle>> triangles;
};

class Collision : public ::testing::Test
{
protected:
    // Tests point the global world at a builder on their own stack, and clearing it keeps a later
    // test from reaching a destroyed world.
    void TearDown() override { zvcollision::world = nullptr; }

    void Use(collision_world_builder& builder) { zvcollision::world = &builder.world; }

    // A sphere of the radius swept at rest with its centre at the body position plus the offset.
    static void SweepAt(zvcollision_sphere& shape, const zvvector3d& position, const zvvector3d& offset,
                        float64 radius)
    {
        // The body is unturned and not moving, so only the position, offset and radius vary
        // between sweeps.
        zvcollision::SweepSphere(shape, position, kIdentity, kZero, kZero, offset, radius, 0.01);
    }
};

using mmtest::ExpectVectorTight;

TEST_F(Collision, ShapesStartCleanAndTakeTheirSettings)
{
    zvcollision_sphere sphere(0.3);
    zvcollision_capsule capsule;
    zvcollision_hull hull;
    zvcollision_shape* const shapes[] = {&sphere, &capsule, &hull};
    for (zvcollision_shape* shape : shapes)
    {
        EXPECT_EQ(shape->contact_set_count, 0u);
        EXPECT_EQ(shape->record_count, 0u);
        EXPECT_EQ(shape->touching_count, 0u);
        EXPECT_EQ(shape->contact_sets[0], nullptr);
        EXPECT_EQ(shape->contact_sets[3], nullptr);
        EXPECT_EQ(shape->body, nullptr);
        EXPECT_EQ(shape->contact_stiffness, 0.0);
        EXPECT_EQ(shape->contact_damping, 0.0);
        EXPECT_EQ(shape->bound_radius, 0.0);
        EXPECT_EQ(shape->contacts.other, nullptr);
    }
    // The kinds are 0 for a sphere, 1 for a capsule and 2 for a hull.
    EXPECT_EQ(sphere.Kind(), 0);
    EXPECT_EQ(capsule.Kind(), 1);
    EXPECT_EQ(hull.Kind(), 2);
    EXPECT_EQ(sphere.radius, 0.3);

    // Set places the centre and makes the bound the sphere itself.
    zvcollision_sphere::Set(sphere, {1, 2, 3}, 0.5);
    ExpectVectorTight(sphere.centre, {1, 2, 3});
    ExpectVectorTight(sphere.bound_centre, {1, 2, 3});
    EXPECT_EQ(sphere.radius, 0.5);
    EXPECT_EQ(sphere.bound_radius, 0.5);

    // The ends differ by (0, 4, 3), of length 5, so the axis is (0, 0.8, 0.6) and the bound centre
    // is the midpoint (0, 2, 2.5).
    zvcollision_shape::SetCapsule(capsule, {0, 0, 1}, {0, 4, 4}, 0.2);
    ExpectVectorTight(capsule.axis, {0, 0.8, 0.6});
    ExpectVectorTight(capsule.bound_centre, {0, 2, 2.5});
    EXPECT_EQ(capsule.radius, 0.2);
    zvcollision_shape::SetCapsule(capsule, {1, 1, 1}, {1, 1, 1}, 0.2);
    // Ends that coincide leave a zero axis.
    ExpectVectorTight(capsule.axis, {0, 0, 0});
}

TEST_F(Collision, ContactSphereAgainstAFaceUpTriangle)
{
    collision_world_builder builder;
    builder.AddObject({Ground(7)});
    Use(builder);
    // The body sits 1 m above the sphere's centre so that the entry's point shows it is relative.
    const zvvector3d offset{0, 0, -1};
    struct contact_case
    {
        float64 height;
        int64 entries;
        float64 depth;
    };
    // Depth is height minus radius, so 0.1 - 0.25 = -0.15 and -0.1 - 0.25 = -0.35. At exactly 0.25
    // the sphere only touches and makes no entry, and at 0.3 it makes none either.
    const contact_case cases[] = {{0.1, 1, -0.15}, {0.25, 0, 0}, {0.3, 0, 0}, {-0.1, 1, -0.35}};
    for (const contact_case& c : cases)
    {
        SCOPED_TRACE(c.height);
        zvcollision_sphere sphere(0.25);
        const zvvector3d position{1, 0.5, 1 + c.height};
        // The sphere's centre is the position plus the offset, which puts it at z = height over
        // the ground.
        SweepAt(sphere, position, offset, 0.25);
        // The sweep records the ground object in every case, and ContactSphere alone decides
        // whether there is contact.
        ASSERT_EQ(sphere.record_count, 1u);
        EXPECT_EQ(zvcollision_shape::ContactSphere(sphere, position, offset), c.entries > 0);
        ASSERT_EQ(sphere.contacts.entries.Count(), c.entries);
        EXPECT_EQ(sphere.contact_set_count, uint32(c.entries));
        if (c.entries == 0)
            continue;
        EXPECT_EQ(sphere.contact_sets[0], &sphere.contacts);
        const zvcollision_contact& entry = sphere.contacts.entries[0];
        EXPECT_NEAR(entry.depth, c.depth, 1e-12);
        ExpectVectorTight(entry.normal, {0, 0, 1});
        // The plane point (1, 0.5, 0) minus the body position (1, 0.5, 1 + height) gives (0, 0, -1
        // - height).
        ExpectVectorTight(entry.point, {0, 0, -1 - c.height});
        // The material comes from the triangle that was touched.
        EXPECT_EQ(entry.material, 7);
    }
}

TEST_F(Collision, ContactSphereWithoutUsablePositionOrSweepFindsNothing)
{
    collision_world_builder builder;
    builder.AddObject({Ground()});
    Use(builder);
    zvcollision_sphere sphere(0.25);
    // No sweep yet.
    EXPECT_FALSE(zvcollision_shape::ContactSphere(sphere, {0, 0, 0.1}, kZero));
    // Without records there is nothing to test against, and no set is made.
    EXPECT_EQ(sphere.contact_set_count, 0u);

    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    ASSERT_TRUE(zvcollision_shape::ContactSphere(sphere, {0, 0, 0.1}, kZero));
    // A NaN coordinate finds nothing and also clears the entries and set count left by the
    // previous call.
    EXPECT_FALSE(zvcollision_shape::ContactSphere(sphere, {kNaN, 0, 0.1}, kZero));
    EXPECT_EQ(sphere.contact_set_count, 0u);
    EXPECT_FALSE(sphere.contacts.entries.HasItems());
}

TEST_F(Collision, ContactSphereOnTheTriangleTakesTheTriangleNormal)
{
    collision_world_builder builder;
    // Tilted so that its world normal is (0, 1, 0).
    zvcollision_object& object = builder.AddObject({Ground()});
    // In column-major order the object's z axis maps to world +y and its y axis to world -z. The
    // ground therefore becomes the plane y = 0 with normal (0, 1, 0).
    object.local_to_world = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
    object.world_to_local = {{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}};
    Use(builder);
    zvcollision_sphere sphere(0.25);
    const zvvector3d on_surface{1, 0, 0.5};
    SweepAt(sphere, on_surface, kZero, 0.25);
    // With the centre on the surface the distance is 0 and gives no direction, so the entry takes
    // the triangle's normal. The depth is 0 - 0.25, and the point is the centre itself, (0, 0, 0)
    // relative to the body.
    ASSERT_TRUE(zvcollision_shape::ContactSphere(sphere, on_surface, kZero));
    const zvcollision_contact& entry = sphere.contacts.entries[0];
    ExpectVectorTight(entry.normal, {0, 1, 0});
    EXPECT_NEAR(entry.depth, -0.25, 1e-12);
    ExpectVectorTight(entry.point, {0, 0, 0});
}

TEST_F(Collision, ContactSegmentCountsEdgesAndGivesAbsolutePoints)
{
    collision_world_builder builder;
    // The object frame is moved so that absolute and object-frame points differ.
    builder.AddObject({Ground(3)}, {10, 20, 0});
    Use(builder);
    struct segment_case
    {
        zvvector3d a, b;
        bool hit;
        zvvector3d point;
    };
    // Moved by (10, 20, 0), the ground's corners lie at (5, 15), (15, 15) and (10, 25) on z = 0. A
    // segment ending exactly on the plane does not count, one through the edge y = 15 does, and
    // one at y = 14.9 lies outside.
    const segment_case cases[] = {
        {{11, 20.5, 1}, {11, 20.5, 0}, false, {}},   // ends exactly on the plane
        {{10, 15, 1}, {10, 15, -1}, true, {10, 15, 0}},  // through the edge p0-p1
        {{11, 20.5, 1}, {11, 20.5, -3}, true, {11, 20.5, 0}},
        {{10, 14.9, 1}, {10, 14.9, -1}, false, {}},  // just outside that edge
    };
    for (const segment_case& c : cases)
    {
        SCOPED_TRACE(c.point.y);
        zvcollision_sphere wheel(1);
        // A sweep of radius 2 from the segment's start records the object for the segment test.
        SweepAt(wheel, c.a, kZero, 2);
        ASSERT_EQ(wheel.record_count, 1u);
        EXPECT_EQ(zvcollision_shape::ContactSegment(wheel, c.a, c.b), c.hit);
        ASSERT_EQ(wheel.contacts.entries.Count(), c.hit ? 1 : 0);
        if (!c.hit)
            continue;
        const zvcollision_contact& entry = wheel.contacts.entries[0];
        // Unlike the sphere's points, these are absolute: the hit on the moved object is (10, 15,
        // 0) itself. A segment always gives a depth of 0.
        ExpectVectorTight(entry.point, c.point);
        ExpectVectorTight(entry.normal, {0, 0, 1});
        EXPECT_EQ(entry.depth, 0.0);
        EXPECT_EQ(entry.material, 3);
    }
    zvcollision_sphere wheel(1);
    SweepAt(wheel, {11, 20.5, 1}, kZero, 2);
    // A segment with a NaN end finds nothing.
    EXPECT_FALSE(zvcollision_shape::ContactSegment(wheel, {11, 20.5, 1}, {11, kNaN, -1}));
}

TEST_F(Collision, CapsuleLyingOnATriangleSamplesItsWholeLengthUpToTheEntryLimit)
{
    collision_world_builder builder;
    builder.AddObject({Ground()});
    Use(builder);
    const zvvector3d position{0, 0, 0.1};
    const zvvector3d a{-1, 0, 0}, b{1, 0, 0};
    zvcollision_capsule capsule;
    // The sweep takes the capsule's ends in the body frame, (-1, 0, 0) and (1, 0, 0), while
    // ContactCapsule below takes them in the world.
    zvcollision::SweepCapsule(capsule, position, kIdentity, kZero, kZero, a, b, 0.25, 0.01);
    EXPECT_EQ(capsule.radius, 0.25);
    // The shape holds room for every entry a query keeps: touching allocates nothing.
    const uint32 before = zvmemory::AllocationCount();
    // Eight samples spaced 2/7 m along the 2 m capsule each lie 0.1 above the ground. That gives a
    // depth of 0.1 - 0.25 = -0.15 and points relative to the body at (-1 + 2k/7, 0, -0.1).
    ASSERT_TRUE(zvcollision_shape::ContactCapsule(capsule, position, {-1, 0, 0.1}, {1, 0, 0.1}));
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    ASSERT_EQ(capsule.contacts.entries.Count(), 8);
    for (int64 k = 0; k < 8; ++k)
    {
        const zvcollision_contact& entry = capsule.contacts.entries[k];
        EXPECT_NEAR(entry.depth, -0.15, 1e-12);
        ExpectVectorTight(entry.point, {-1 + 2.0 * float64(k) / 7, 0, -0.1});
    }

    // Five stacked triangles would give 40 entries.
    collision_world_builder stacked;
    stacked.AddObject({Ground(), Ground(), Ground(), Ground(), Ground()});
    Use(stacked);
    zvcollision::SweepCapsule(capsule, position, kIdentity, kZero, kZero, a, b, 0.25, 0.01);
    // Five triangles with eight samples each would give 40 entries. The list stops at kMaxContacts
    // and still forms one set.
    ASSERT_EQ(capsule.records[0].count, 5u);
    const uint32 before_full = zvmemory::AllocationCount();
    EXPECT_TRUE(zvcollision_shape::ContactCapsule(capsule, position, {-1, 0, 0.1}, {1, 0, 0.1}));
    EXPECT_EQ(zvmemory::AllocationCount(), before_full);
    EXPECT_EQ(capsule.contacts.entries.Count(), zvcollision_shape::kMaxContacts);
    EXPECT_EQ(capsule.contact_set_count, 1u);
}

// The capsule's entries as its eight samples give them without any skipping, for an object in
// the world frame: the sample, its closest point on the triangle and the signed distance.
std::vector<zvcollision_contact> CapsuleEntriesBySamples(const zvcollision_triangle& t, const zvvector3d& a,
                                                         const zvvector3d& b, float64 radius)
{
    std::vector<zvcollision_contact> entries;
    const zvvector3d along{b.x - a.x, b.y - a.y, b.z - a.z};
    for (int k = 0; k < 8; ++k)
    {
        const float64 f = float64(k) / 7;
        const zvvector3d sample{a.x + along.x * f, a.y + along.y * f, a.z + along.z * f};
        const zvvector3d closest = zvcollision::ClosestPointOnTriangle(sample, t.p0, t.p1, t.p2);
        const zvvector3d delta{sample.x - closest.x, sample.y - closest.y, sample.z - closest.z};
        const float64 squared = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
        // The test is strict, so a sample exactly one radius away, or one with a NaN distance,
        // gives no entry.
        if (!(squared < radius * radius))
            continue;
        float64 distance = std::sqrt(squared);
        // A sample behind the triangle's face gets a negative distance.
        if (delta.x * t.normal.x + delta.y * t.normal.y + delta.z * t.normal.z < 0)
            distance = -distance;
        zvcollision_contact entry;
        entry.point = closest;
        // Depth is signed distance minus radius, so a sample 0.2 in front with r = 0.3 gives -0.1.
        entry.depth = distance - radius;
        entries.push_back(entry);
    }
    return entries;
}

TEST_F(Collision, CapsuleFindsTheSameEntriesAsItsSamplesAtTheEdgeOfItsRadius)
{
    // A level and a tilted triangle near the origin, a level one at the size and distance from
    // the origin of the world's ground, where the coordinates' rounding is largest, a sliver and
    // one much smaller than the capsule.
    constexpr float64 kFar = 6378137.0;
    const zvcollision_triangle triangles[] = {
        Triangle({-5, -5, 0}, {5, -5, 0}, {0, 5, 0}),
        Triangle({1, 2, 3}, {4, -1, 3.5}, {2, 5, 1}),
        Triangle({kFar, -20000, -10000}, {kFar, 20000, -10000}, {kFar, 0, 20000}),
        Triangle({0, 0, 0}, {10, 0, 1e-7}, {5, 1e-6, 0}),
        Triangle({0, 0, 0}, {0.02, 0, 0}, {0, 0.02, 0.001}),
    };
    struct placement
    {
        const char* name;
        // Heights of the two ends over the plane and the distance of both beyond the edge
        // opposite p0 (negative: inside, from the centre), in radii.
        float64 height_a, height_b, outside;
    };
    // Offsets of a billionth of a radius on either side of exact touching test the strict limit.
    constexpr float64 kJust = 1e-9;
    const placement placements[] = {
        {"parallel just within", 1 - kJust, 1 - kJust, 0},
        {"parallel at the radius", 1, 1, 0},
        {"parallel just beyond", 1 + kJust, 1 + kJust, 0},
        {"parallel beyond by a thousandth", 1.001, 1.001, 0},
        {"parallel far above", 2.5, 2.5, 0},
        {"tilted, lower end just within", 1 - kJust, 3, 0},
        {"tilted, lower end just beyond", 1 + kJust, 3, 0},
        {"tilted, upper end just within", 5, 1 - kJust, 0},
        {"below, just within", -1 + kJust, -1 + kJust, 0},
        {"below, just beyond", -1 - kJust, -2, 0},
        {"through the plane", 2, -2, 0},
        {"beside an edge within the radius", 0.5, 0.5, 0.5},
        {"beside an edge and beyond", 1.5, 1.5, 1.5},
    };
    const float64 radius = 0.3;
    for (const zvcollision_triangle& t : triangles)
    {
        // The centroid is the origin of each placement.
        const zvvector3d centre{(t.p0.x + t.p1.x + t.p2.x) / 3, (t.p0.y + t.p1.y + t.p2.y) / 3,
                                (t.p0.z + t.p1.z + t.p2.z) / 3};
        const zvvector3d& n = t.normal;
        // Two directions along the plane: towards p0 and across it.
        const zvvector3d to_corner{t.p0.x - centre.x, t.p0.y - centre.y, t.p0.z - centre.z};
        const zvvector3d across{n.y * to_corner.z - n.z * to_corner.y, n.z * to_corner.x - n.x * to_corner.z,
                                n.x * to_corner.y - n.y * to_corner.x};
        // size is the centroid's distance to p0. across is n × to_corner, which has the same
        // length because n is a unit vector perpendicular to to_corner.
        const float64 size = std::sqrt(to_corner.x * to_corner.x + to_corner.y * to_corner.y +
                                       to_corner.z * to_corner.z);
        for (const placement& p : placements)
        {
            SCOPED_TRACE(::testing::Message() << p.name << " near (" << t.p0.x << ", " << t.p0.y << ")");
            // A capsule of 1 m across the direction to p0.
            auto end = [&](float64 height, float64 side) {
                // The edge opposite p0 lies half of to_corner behind the centroid, so a shift of
                // -0.5 reaches it. The remaining term moves outside × radius metres beyond it, for
                // example 0.5 × 0.3 = 0.15 m.
                const float64 shift = p.outside == 0 ? 0 : -0.5 - p.outside * radius / size;
                const float64 h = height * radius;
                // s is ±0.5 / size along across, whose length is size, so the ends sit 0.5 m on
                // either side and the capsule is 1 m long.
                const float64 s = side * 0.5 / size;
                return zvvector3d{centre.x + to_corner.x * shift + across.x * s + n.x * h,
                                  centre.y + to_corner.y * shift + across.y * s + n.y * h,
                                  centre.z + to_corner.z * shift + across.z * s + n.z * h};
            };
            const zvvector3d a = end(p.height_a, -1);
            const zvvector3d b = end(p.height_b, 1);
            collision_world_builder builder;
            zvcollision_object& object = builder.AddObject({t});
            // Boxes of twice the far distance hold even the distant triangle.
            object.bound_min = {-2 * kFar, -2 * kFar, -2 * kFar};
            object.bound_max = {2 * kFar, 2 * kFar, 2 * kFar};
            object.root_node.box_min = builder.container.root_node.box_min = object.bound_min;
            object.root_node.box_max = builder.container.root_node.box_max = object.bound_max;
            Use(builder);

            zvcollision_capsule capsule;
            const zvvector3d middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            const zvvector3d half{(b.x - a.x) / 2, (b.y - a.y) / 2, (b.z - a.z) / 2};
            // Swept about its midpoint with ends ±half in the body frame, the capsule reaches the
            // same world ends a and b.
            zvcollision::SweepCapsule(capsule, middle, kIdentity, kZero, kZero, {-half.x, -half.y, -half.z}, half,
                                      radius, 0.01);
            ASSERT_EQ(capsule.record_count, 1u);
            ASSERT_EQ(capsule.records[0].count, 1u);
            const std::vector<zvcollision_contact> expected = CapsuleEntriesBySamples(t, a, b, radius);
            // The comparison is exact, so the capsule must produce the same doubles its samples
            // would, including at the strict radius limit.
            EXPECT_EQ(zvcollision_shape::ContactCapsule(capsule, middle, a, b), !expected.empty());
            ASSERT_EQ(capsule.contacts.entries.Count(), int64(expected.size()));
            for (size_t k = 0; k < expected.size(); ++k)
            {
                const zvcollision_contact& entry = capsule.contacts.entries[int64(k)];
                EXPECT_EQ(entry.depth, expected[k].depth) << k;
                // The expected points are absolute while the entries are relative to the middle,
                // and only x and z are compared.
                EXPECT_EQ(entry.point.x, expected[k].point.x - middle.x) << k;
                EXPECT_EQ(entry.point.z, expected[k].point.z - middle.z) << k;
            }
        }
    }
}

TEST_F(Collision, EighthTouchedObjectEndsTheQueryWithAWarning)
{
    collision_world_builder builder;
    // All eight objects lie under the sphere.
    for (int i = 0; i < 8; ++i)
        builder.AddObject({Ground()});
    Use(builder);
    zvtest::log_capture log("collision_eight");
    zvcollision_sphere sphere(0.25);
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    // All eight are recorded in the container's order, and the warning appears once.
    EXPECT_EQ(sphere.record_count, 8u);
    for (uint32 i = 0; i < 8; ++i)
        EXPECT_EQ(sphere.records[i].object, builder.objects[i].get());
    // A message sent through Log carries the same zvcollision tag as the query's own warning.
    zvcollision::Log("INFORMATION:  static world checked\n");
    const std::vector<zvtest::log_line> lines = log.Lines();
    const int warning = zvtest::FindLine(lines, "WARNING:  too many static collision objects (8)");
    ASSERT_GE(warning, 0) << log.Text();
    EXPECT_EQ(lines[size_t(warning)].tag, "zvcollision");
    EXPECT_EQ(log.Count("too many static collision objects"), 1);
    const int note = zvtest::FindLine(lines, "INFORMATION:  static world checked");
    ASSERT_GE(note, 0);
    EXPECT_EQ(lines[size_t(note)].tag, "zvcollision");
}

TEST_F(Collision, QueryKeepsTheFirst128TrianglesInTraversalOrder)
{
    collision_world_builder builder;
    zvcollision_object& object = builder.AddObject({});
    std::vector<void*> first, second;
    // Materials 0 to 99 go to the first leaf and 100 to 199 to the second.
    for (int i = 0; i < 100; ++i)
    {
        first.push_back(builder.AddTriangle(Ground(i)));
        second.push_back(builder.AddTriangle(Ground(100 + i)));
    }
    // The last child is visited first.
    AddChildren(object.root_node, object, {Leaf(first), Leaf(second)});
    Use(builder);
    zvcollision_sphere sphere(0.25);
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    ASSERT_EQ(sphere.record_count, 1u);
    const zvcollision_record& record = sphere.records[0];
    ASSERT_EQ(record.count, 128u);
    // The second leaf, which is visited first, fills slots 0 to 99, and the first leaf supplies 28
    // more before the record stops at 128.
    for (uint32 k = 0; k < 128; ++k)
        EXPECT_EQ(record.triangles[k], k < 100 ? second[k] : first[k - 100]) << k;
    // The world totals count the triangles and records that were kept, not those that were
    // offered.
    EXPECT_EQ(builder.world.triangle_total, 128u);
    EXPECT_EQ(builder.world.record_total, 1u);
}

TEST_F(Collision, QueryExaminesEachEnabledObjectOnce)
{
    collision_world_builder builder;
    zvcollision_object& twice = builder.AddObject({Ground()});
    zvcollision_object& disabled = builder.AddObject({Ground()});
    // Setting enabled to 0 leaves an object out of queries.
    disabled.enabled = 0;
    zvcollision_object& far = builder.AddObject({Ground()}, {0, 0, 500});
    // The container's tree lists the first object in two leaves.
    builder.container.root_node = zvcollision_node();
    AddChildren(builder.container.root_node, builder.container,
                {Leaf({&twice, &disabled}), Leaf({&twice, &far})});
    Use(builder);

    zvcollision_sphere sphere(0.25);
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    ASSERT_EQ(sphere.record_count, 1u);
    // The object listed in two leaves appears only once, and the disabled and distant objects give
    // no records.
    EXPECT_EQ(sphere.records[0].object, &twice);
    EXPECT_EQ(builder.world.triangle_total, 1u);
    EXPECT_EQ(builder.world.query_count, 1u);
    // The distant object is reached in the tree though it is out of the sphere's reach, and it
    // carries the same nonzero stamp as twice.
    EXPECT_EQ(twice.stamp, far.stamp);
    EXPECT_NE(twice.stamp, 0u);
}

TEST_F(Collision, QueryWithoutStartOrWorldGivesNoRecords)
{
    collision_world_builder builder;
    builder.AddObject({Ground()});
    Use(builder);
    zvcollision_sphere sphere(0.25);
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    ASSERT_EQ(sphere.record_count, 1u);
    // An infinite start gives no records, although the query is still counted.
    SweepAt(sphere, {0, std::numeric_limits<float64>::infinity(), 0.1}, kZero, 0.25);
    EXPECT_EQ(sphere.record_count, 0u);
    EXPECT_EQ(builder.world.query_count, 2u);
    EXPECT_EQ(builder.world.record_total, 1u);
    EXPECT_EQ(builder.world.triangle_total, 1u);

    builder.world.root = nullptr;
    // With no root, the query returns 0 records and still counts itself.
    EXPECT_EQ(zvcollision::QueryStatic(&builder.world, kZero, kZero, 1, kZero, kIdentity, sphere), 0u);
    EXPECT_EQ(builder.world.query_count, 3u);

    zvcollision::world = nullptr;
    // With no world at all, neither the sweep nor the contact finds anything.
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    EXPECT_EQ(sphere.record_count, 0u);
    EXPECT_FALSE(zvcollision_shape::ContactSphere(sphere, {0, 0, 0.1}, kZero));
}

TEST_F(Collision, SweptSphereTest)
{
    const zvcollision_triangle t = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    struct sweep_case
    {
        const char* name;
        zvvector3d a, b;
        bool touches;
    };
    // The triangle is the unit right triangle in z = 0, and r is 0.1. The corner case (-0.08,
    // -0.08, 0.05) lies about 0.124 from the triangle, which is more than r, yet it counts. The
    // test therefore accepts the prism widened by r near its corners, a looser region than the
    // exact distance.
    const sweep_case cases[] = {
        {"crosses the plane inside the prism", {0.2, 0.2, 1}, {0.2, 0.2, -1}, true},
        {"both ends above by more than r", {0.2, 0.2, 1}, {0.2, 0.2, 0.5}, false},
        {"both ends below by more than r", {0.2, 0.2, -1}, {0.2, 0.2, -0.5}, false},
        {"end within r above the inside", {0.2, 0.2, 1}, {0.2, 0.2, 0.05}, true},
        {"corner region of the widened prism", {-0.08, -0.08, 0.05}, {-0.08, -0.08, 0.05}, true},
        {"beside the widened prism", {-0.2, 0.3, 0.05}, {-0.2, 0.3, 0.05}, false},
        {"crosses the plane beside the prism", {2, 2, 1}, {2, 2, -1}, false},
        {"NaN end", {0.2, 0.2, 1}, {kNaN, 0.2, -1}, false},
    };
    for (const sweep_case& c : cases)
        EXPECT_EQ(zvcollision::SweptSphereTouches(c.a, c.b, 0.1, t), c.touches) << c.name;
}

TEST_F(Collision, ClosestPointOnTriangleRegions)
{
    const zvvector3d a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
    struct closest_case
    {
        zvvector3d p, expected;
    };
    // A point near a vertex maps to that vertex, and a point beside an edge maps to its foot on
    // the edge, such as (2, 2, 0) to (1, 1, 0) on the hypotenuse. A point over the face maps to
    // its projection.
    const closest_case cases[] = {
        {{-1, -1, 1}, a}, {{3, -1, 0}, b}, {{1, -1, 2}, {1, 0, 0}}, {{-1, 3, 0}, c},
        {{-1, 1, -1}, {0, 1, 0}}, {{2, 2, 0}, {1, 1, 0}}, {{0.5, 0.5, 3}, {0.5, 0.5, 0}},
    };
    for (const closest_case& k : cases)
        ExpectVectorTight(zvcollision::ClosestPointOnTriangle(k.p, a, b, c), k.expected);
}

TEST_F(Collision, HullSweepFindsTouchingVertices)
{
    collision_world_builder builder;
    builder.AddObject({Ground(2)});
    Use(builder);
    const zvvector3d down{0, 0, -1};

    zvcollision_hull empty;
    // A hull with no points finds nothing.
    EXPECT_EQ(zvcollision::SweepHull(empty, {0, 0, 0.1}, kIdentity, down, kZero, 0.1), 0u);
    EXPECT_FALSE(zvcollision_shape::ContactHull(empty, {0, 0, 0.1}, kIdentity, 0.2));

    zvslist<zvvector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.Append({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    zvcollision_hull cube(corners, zvmatrix4d::Identity());
    // The bound radius is half the cube's diagonal, √(3 × 0.5²) = √0.75.
    EXPECT_NEAR(cube.bound_radius, std::sqrt(0.75), 1e-9);
    // Resting 5 cm deep, moving down.
    const zvvector3d position{0.5, 0, 0.45};
    // At z = 0.45 the bottom face sits 5 cm below the ground, so its four corners touch. The
    // points stay in the body frame.
    ASSERT_EQ(zvcollision::SweepHull(cube, position, kIdentity, down, kZero, 0.1), 4u);
    for (uint32 i = 0; i < 4; ++i)
        EXPECT_EQ(cube.touching_points[i].z, -0.5);
    ASSERT_TRUE(zvcollision_shape::ContactHull(cube, position, kIdentity, 0.2));
    ASSERT_EQ(cube.contacts.entries.Count(), 4);
    for (const zvcollision_contact& entry : cube.contacts.entries)
    {
        EXPECT_GE(entry.depth, -0.2);
        EXPECT_LE(entry.depth, 0.0);
        // The depth is -0.05, which is within the 0.2 tolerance.
        EXPECT_NEAR(entry.depth, -0.05, 1e-12);
        EXPECT_EQ(entry.point.z, -0.5);
        ExpectVectorTight(entry.normal, {0, 0, 1});
        EXPECT_EQ(entry.material, 2);
    }
    // With a tolerance below the depth no vertex counts.
    EXPECT_FALSE(zvcollision_shape::ContactHull(cube, position, kIdentity, 0.01));

    zvslist<zvvector3f> flat;
    for (int i = 0; i < 20; ++i)
        flat.Append({float32(i) * 0.1f, 0, 0});
    zvcollision_hull plate(flat, zvmatrix4d::Identity());
    // All twenty points lie 5 mm over the ground, but only the first sixteen in list order are
    // kept.
    EXPECT_EQ(zvcollision::SweepHull(plate, {0, 0, 0.005}, kIdentity, kZero, kZero, 0.1), 16u);
    // The kept value is compared as the float widened to a double, not as the double 1.5.
    EXPECT_EQ(plate.touching_points[15].x, float64(float32(15) * 0.1f));
}

TEST_F(Collision, HullFromGeometryIsInTheBodyFrame)
{
    zvxglgeometry geometry;
    const zvvector3d position{1, 2, 3};
    // Turned 90 degrees about z: the body's x axis points along world y.
    const zvmatrix3d turned{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    // Geometry without a collision mesh still yields a hull, with no points.
    std::unique_ptr<zvcollision_hull> none(zvcollision::HullFromGeometry(geometry, position, turned));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->points.Count(), 0);
    EXPECT_EQ(none->Kind(), 2);

    geometry.mesh_collision = new zvxglmesh();
    geometry.mesh_collision->point_list.Append({2, 2, 3});
    geometry.mesh_collision->point_list.Append({1, 2, 5});
    std::unique_ptr<zvcollision_hull> hull(zvcollision::HullFromGeometry(geometry, position, turned));
    ASSERT_EQ(hull->points.Count(), 2);
    // World (2, 2, 3) minus the position is (1, 0, 0), which the turn makes body (0, -1, 0), and
    // (1, 2, 5) becomes (0, 0, 2). The bound is centred on their midpoint with radius √5 / 2 =
    // √1.25.
    ExpectVectorTight(hull->points[0], {0, -1, 0});
    ExpectVectorTight(hull->points[1], {0, 0, 2});
    ExpectVectorTight(hull->bound_centre, {0, -0.5, 1});
    EXPECT_NEAR(hull->bound_radius, std::sqrt(1.25), 1e-12);
}

TEST_F(Collision, TreesDeeperThanTheirStacksStayWithinThem)
{
    // Each inner node has a leaf and a deeper inner node as children, so every level adds one
    // entry to the stack: 70 levels of objects and 40 of triangles.
    collision_world_builder builder;
    zvcollision_object& object = builder.AddObject({});
    auto chain = [](zvcollision_object& owner, int levels, const std::vector<void*>& leaf_items) {
        // Resetting the root and clearing the nodes drops the single leaf that AddObject made.
        owner.root_node = zvcollision_node();
        owner.nodes.Clear();
        zvcollision_node* parent = &owner.root_node;
        for (int level = 0; level < levels; ++level)
        {
            // Each level gets a leaf holding the items and an empty leaf, and the empty leaf
            // becomes the next inner node.
            AddChildren(*parent, owner, {Leaf(leaf_items), Leaf({})});
            // The pointer is taken after the append, because the new nodes may have moved the
            // array and left an older pointer into it stale.
            parent = &owner.nodes[owner.nodes.Count() - 1];
        }
    };
    // The triangle's object gets 40 levels and the container gets 70.
    chain(object, 40, {builder.AddTriangle(Ground())});
    chain(builder.container, 70, {&object});
    Use(builder);

    zvtest::log_capture log("collision_deep");
    zvcollision_sphere sphere(0.25);
    SweepAt(sphere, {0, 0, 0.1}, kZero, 0.25);
    ASSERT_EQ(sphere.record_count, 1u);
    // The triangle sits in leaves at many levels, yet it is recorded only once.
    EXPECT_EQ(sphere.records[0].count, 1u);
    // Each tree overflows its stack, 64 entries for objects and 32 for triangles, and each warning
    // appears once.
    EXPECT_EQ(log.Count("WARNING:  collision tree deeper than its stack of 64 nodes"), 1) << log.Text();
    EXPECT_EQ(log.Count("WARNING:  collision tree deeper than its stack of 32 nodes"), 1) << log.Text();
}
}  // namespace
