// Contact elements driven as an integrator would (CheckContact, then Update) on one level
// triangle, or fed contact sets made by hand: the sphere's load, the capsule's spring and damper,
// the hull's friction anchors and blade damping, the blade's crash report, the geometry link,
// scaling, the contact-shape display and a whole model holding them.
#include "simulation/modelmanager/collision_contact_elements.h"

#include "avionics/cockpit/telemetry.h"
#include "level_ground.h"
#include "model_fixture.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using mmtest::ExpectVector;
using mmtest::kQuarterTurnAboutZ;
using mmtest::Object;
using mmtest::Value;

// Builds one contact entry. In these tests a depth of -0.01 with an outward normal and a depth of
// +0.01 with the reversed normal describe the same 10 mm overlap, as the first two sphere rows
// show.
zvcollision_contact Entry(const zvvector3d& point, const zvvector3d& normal, float64 depth)
{
    zvcollision_contact entry;
    entry.point = point;
    entry.normal = normal;
    entry.depth = depth;
    return entry;
}

// Contact sets as a query would leave them on the shape.
struct hand_contacts
{
    // Owns every set it makes, so the raw pointers written into the shape stay valid until the
    // next Put or until this object goes away.
    std::vector<std::unique_ptr<zvcollision_contact_set>> sets;

    // Each inner list becomes one set, in order. An empty outer list leaves the shape with no
    // sets. `other` stays null unless given; the blade test shows that a set tied to another shape
    // is ignored for the crash report.
    void Put(zvcollision_shape& shape, const std::vector<std::vector<zvcollision_contact>>& entries,
             zvcollision_shape* other = nullptr)
    {
        // Frees the previous sets and zeroes the shape's count together, so the shape never keeps
        // a pointer to a freed set.
        sets.clear();
        shape.contact_set_count = 0;
        for (const auto& list : entries)
        {
            auto set = std::make_unique<zvcollision_contact_set>();
            for (const zvcollision_contact& entry : list)
                set->entries.Append(entry);
            set->other = other;
            // The shape only borrows this pointer; the set itself moves into `sets` on the next
            // line.
            shape.contact_sets[shape.contact_set_count++] = set.get();
            sets.push_back(std::move(set));
        }
    }
};

// A geometry whose collision mesh holds the points (model frame).
zvxglgeometry* CollisionGeometry(const char* name, std::initializer_list<zvvector3d> points)
{
    // Box gives the displayed geometry, and the collision mesh gets the same points narrowed to
    // float32. BuildCollision reads them as offsets from the body's R0: with R0 at height 2,
    // (-1,-1,-1) becomes (-1,-1,-3).
    zvxglgeometry* geometry = mmtest::Box(name, points);
    geometry->mesh_collision = new zvxglmesh();
    for (const zvvector3d& p : points)
        geometry->mesh_collision->point_list.Append({float32(p.x), float32(p.y), float32(p.z)});
    return geometry;
}

// Four feet one metre below the body origin and a top point.
zvxglgeometry* Feet(const char* name)
{
    // With the body at its R0, the four feet sit one metre below it and the top point one metre
    // above, so only the feet can reach ground lying below the body.
    return CollisionGeometry(name, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {0, 0, 1}});
}

// Collects what DamageOnCrash fires.
class recording_sink final : public zvvalue_sink<float64>
{
public:
    // Keeps the caller's vector without owning it, so the vector must outlive this sink and every
    // clone of it.
    explicit recording_sink(std::vector<float64>* values_in) : values(values_in) {}
    void Set(const float64& value) override { values->push_back(value); }
    // A clone writes into the same vector, so values fired through a copied connection still land
    // in the test's list.
    zvvalue_sink<float64>* Clone() const override { return new recording_sink(values); }
    std::vector<float64>* values;
};

// Each test gets a fresh aircraft from SetUp and its own rigidbody. TearDown deletes the aircraft,
// so elements made here must not be used once the test ends.
class ContactElements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plane = zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr);
        body.aircraft_link = plane;
    }
    void TearDown() override { zvmodel_world::DeleteAircraft(plane); }

    template <typename T>
    std::unique_ptr<T> Element()
    {
        // Every element shares the fixture body and aircraft. The name "b" is the one quoted in
        // the blade's missing-geometry log message.
        auto element = std::make_unique<T>();
        element->Body = &body;
        element->aircraft_link = plane;
        element->Name = zvstring("b");
        return element;
    }
    // Places the body (and its reference point) at the height, at rest.
    void BodyAt(float64 height)
    {
        // Setting R0 together with the position makes the body's reference point the origin of
        // body coordinates. Initialise then stores element points as their R0 minus the body's R0:
        // a sphere at (0,0,0.49) on a body at 0.49 gets body_center (0,0,0).
        body.R0 = body.position = {0, 0, height};
        body.velocity = body.angular_velocity = {};
        // The checks read force and moment sums as absolute values, so every placement starts them
        // from zero.
        body.force_sum = body.moment_sum = {};
    }

    aircraft* plane = nullptr;
    rigidbody body;
    hand_contacts contacts;
};

// ---- registration -------------------------------------------------------------------------------

TEST(ContactRegistration, CreatedByNameWithPropertiesInOrder)
{
    // Each element type must be creatable by its name, with its properties listed in exactly this
    // order and with these flag words.
    mmtest::ExpectElementType("collisionsphere", collisionsphere::StaticTypeInfo(), 1,
                              {{"Body", 0x10000}, {"R0", 0}, {"Radius", 0}, {"K", 0}, {"D", 0}, {"DynamicFriction", 0},
                               {"RollingFriction", 0}, {"RotatingFriction", 0}, {"MaxIntersection", 0},
                               {"OutputLoad", 0}});
    mmtest::ExpectElementType("collisioncapsule", collisioncapsule::StaticTypeInfo(), 0,
                              {{"Body", 0x10000}, {"R0", 0}, {"R1", 0}, {"Radius", 0}, {"K", 0}, {"D", 0}});
    mmtest::ExpectElementType("collisionhull", collisionhull::StaticTypeInfo(), 0,
                              {{"Body", 0x810000}, {"Geometry", 0x20000}, {"K", 0}, {"D", 0},
                               {"StaticFrictionCoefficient", 0}, {"KineticFrictionCoefficient", 0}, {"Blade", 0},
                               {"CrashOnContact", 0}});
    mmtest::ExpectElementType("collisionblade", collisionblade::StaticTypeInfo(), 0,
                              {{"Body", 0x810000}, {"Geometry", 0x20000}, {"DamageOnCrash", 0x4000000}});
    // Both geometry-backed elements expose Geometry as a link of type "pointer", resolved as in
    // the geometry-link test below.
    for (zvtypeinfo* type : {collisionhull::StaticTypeInfo(), collisionblade::StaticTypeInfo()})
        EXPECT_EQ(type->FindProperty(zvstring("Geometry"))->GetTypeName(), zvstring("pointer"));

    collisionsphere sphere;
    uint32 word = 0;
    // The sphere has a single continuous state, its load, which SetContinuousState and
    // GetContinuousState write and read in the ground test.
    EXPECT_EQ(sphere.GetStateDescriptors(&word), 1);
    EXPECT_EQ(word, 0x20000u);
    // These are the defaults an element has before any description sets it. A fresh sphere's shape
    // radius stays zero until Initialise copies Radius into it.
    EXPECT_EQ(sphere.DynamicFriction, 0.5);
    EXPECT_EQ(sphere.RollingFriction, 0.01);
    EXPECT_EQ(sphere.RotatingFriction, 0.1);
    EXPECT_EQ(sphere.MaxIntersection, 1000000.0);
    EXPECT_EQ(sphere.shape.radius, 0.0);
    collisionhull hull;
    EXPECT_EQ(hull.StaticFrictionCoefficient, 1.0);
    EXPECT_EQ(hull.KineticFrictionCoefficient, 0.4);
    EXPECT_FALSE(hull.Blade);
    EXPECT_FALSE(hull.CrashOnContact);
    EXPECT_EQ(hull.shape.points.count, 0);
    collisioncapsule capsule;
    // The capsule's shape exists from construction as a separate object, while the sphere and hull
    // hold theirs by value.
    ASSERT_NE(capsule.shape, nullptr);
    EXPECT_EQ(capsule.shape->Kind(), 1);
    collisionblade blade;
    // No sink is connected until a test replaces DamageOnCrash.
    EXPECT_TRUE(blade.DamageOnCrash.IsUnconnected());
}

// ---- sphere -------------------------------------------------------------------------------------

TEST_F(ContactElements, SphereEntryLaw)
{
    // `lever` is the contact point measured from the body position; an upward force F on it gives
    // the moment (0, -0.2F, 0).
    const zvvector3d up{0, 0, 1}, down{0, 0, -1}, lever{0.2, 0, -0.5};
    struct row
    {
        const char* what;
        std::vector<zvcollision_contact> entries;
        float64 force_z;
        float64 spring_of_rate;  // load_rate = (this - load) * 100
    };
    // K = 100000 and 10 mm of overlap give 1000 N. The two-entry row pushes with the mean of 1000
    // and 2000, which is 1500 N, while the load target is the deeper entry's 2000. With the load
    // at 300, the rate is (2000 - 300) x 100 = 170000.
    const row rows[] = {
        {"penetrating", {Entry(lever, up, -0.01)}, 1000, 1000},
        {"reported from the far side", {Entry(lever, down, 0.01)}, 1000, 1000},
        {"two entries share the set", {Entry(lever, up, -0.01), Entry(lever, up, -0.02)}, 1500, 2000},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        BodyAt(0);
        // A new element for each row, so no load or state carries over. The load of 300 is set
        // directly so the rate can be checked.
        auto sphere = Element<collisionsphere>();
        sphere->K = 100000;
        sphere->load = 300;
        contacts.Put(sphere->shape, {r.entries});
        sphere->ApplyContacts();
        ExpectVector(body.force_sum, 0, 0, r.force_z, 1e-9);
        // Moment about the body position: lever x force.
        ExpectVector(body.moment_sum, 0, -0.2 * r.force_z, 0, 1e-9);
        EXPECT_NEAR(sphere->load_rate, (r.spring_of_rate - 300) * 100, 1e-6);
    }

    // Damping acts against the approach speed along the normal.
    BodyAt(0);
    // With D = 2000, the 0.1 m/s approach adds 200 N on top of the 1000 N spring.
    body.velocity = {0, 0, -0.1};
    auto sphere = Element<collisionsphere>();
    sphere->K = 100000;
    sphere->D = 2000;
    contacts.Put(sphere->shape, {{Entry({0, 0, -0.5}, up, -0.01)}});
    sphere->ApplyContacts();
    ExpectVector(body.force_sum, 0, 0, 1000 + 200);
}

TEST_F(ContactElements, SphereRestsOnTheGroundAndItsLoadFollows)
{
    level_ground ground;
    // Centre at 0.49 with Radius 0.5 puts the sphere's bottom 10 mm into the ground: K x 0.01 =
    // 1000 N.
    BodyAt(0.49);
    auto sphere = Element<collisionsphere>();
    sphere->R0 = {0, 0, 0.49};
    sphere->Radius = 0.5;
    sphere->K = 100000;
    sphere->Initialise();
    ExpectVector(sphere->body_center, 0, 0, 0);
    EXPECT_EQ(sphere->shape.radius, 0.5);

    const float64 state[1] = {250};
    // The load enters as continuous state, and OutputLoad then reports that state value, not the
    // contact force.
    sphere->SetContinuousState(0, state);
    float64 y[1] = {0};
    sphere->GetContinuousState(y);
    EXPECT_EQ(y[0], 250);
    EXPECT_EQ(mmtest::CallFunction(*sphere, "OutputLoad"), 250);

    // CheckContact runs first to find the contacts, and Update then applies them to the body;
    // every integrator-style step in this file keeps that order.
    sphere->CheckContact(0.01);
    sphere->Update(0);
    ExpectVector(body.force_sum, 0, 0, 1000, 1e-6);
    float64 dy[1] = {0};
    sphere->GetDerivatives(0, y, dy);
    // The load chases the spring force with a rate of 100: (1000 - 250) x 100 = 75000.
    EXPECT_NEAR(dy[0], (1000 - 250) * 100, 1e-4);

    // Lifted clear: the load decays with the same time constant and nothing pushes.
    BodyAt(2);
    // At 2 m the target drops to zero, so the rate becomes -100 x 250.
    sphere->CheckContact(0.01);
    sphere->Update(0);
    ExpectVector(body.force_sum, 0, 0, 0);
    sphere->GetDerivatives(0, y, dy);
    EXPECT_EQ(dy[0], -100 * 250.0);
}

// ---- capsule ------------------------------------------------------------------------------------

TEST_F(ContactElements, CapsulePushesWithItsSpringAndDampsSideways)
{
    level_ground ground;
    // The capsule axis lies at 0.29 and its radius is 0.3, so it overlaps the ground by 10 mm
    // along its whole length.
    BodyAt(0.29);
    body.velocity = {1, 0, -0.1};
    telemetry monitor;
    auto capsule = Element<collisioncapsule>();
    capsule->telemetry_link = &monitor;
    // Both ends sit at the body's height, so Initialise stores them as (-1,0,0) and (1,0,0) in
    // body coordinates.
    capsule->R0 = {-1, 0, 0.29};
    capsule->R1 = {1, 0, 0.29};
    capsule->Radius = 0.3;
    capsule->K = 100000;
    capsule->D = 1000;
    capsule->Initialise();
    ExpectVector(capsule->body_end0, -1, 0, 0);
    ExpectVector(capsule->body_end1, 1, 0, 0);
    // Initialise hands K and D to the capsule shape itself, where the contact uses them.
    EXPECT_EQ(capsule->shape->contact_stiffness, 100000);
    EXPECT_EQ(capsule->shape->contact_damping, 1000);

    capsule->CheckContact(0.01);
    capsule->Update(0);
    // Spring K x 0.01 and damping D x 0.1 up; a tenth of D against the sideways 1 m/s.
    ExpectVector(body.force_sum, -100, 0, 1000 + 100, 1e-6);
    // The entries spread evenly along the axis: their mean lever is (0, 0, -0.29).
    ExpectVector(body.moment_sum, 0, -0.29 * -100, 0, 1e-6);
    // The telemetry receives the contact flag and the ground point under end 0, measured from the
    // body position at 0.29.
    EXPECT_TRUE(monitor.contact);
    ExpectVector(monitor.contact_point, -1, 0, -0.29);

    // Lifted clear of the ground, where the sweep still keeps it (1 m) and where it keeps nothing
    // (10 m): no force and no entries left from the contact.
    struct lift_case
    {
        float64 height;
        uint32 records;
    };
    // Each case first re-creates one contact set at 0.29 and then lifts the body. record_count
    // shows what the sweep kept (one record at 1 m, none at 10 m), while contact sets and entries
    // must be empty in both cases.
    for (const lift_case& c : {lift_case{1, 1}, lift_case{10, 0}})
    {
        SCOPED_TRACE(c.height);
        BodyAt(0.29);
        capsule->CheckContact(0.01);
        capsule->Update(0);
        ASSERT_EQ(capsule->shape->contact_set_count, 1u);
        body.force_sum = {};
        BodyAt(c.height);
        capsule->CheckContact(0.01);
        capsule->Update(0);
        EXPECT_EQ(capsule->shape->record_count, c.records);
        EXPECT_EQ(capsule->shape->contact_set_count, 0u);
        EXPECT_FALSE(capsule->shape->contacts.entries.HasItems());
        ExpectVector(body.force_sum, 0, 0, 0);
    }
}

// ---- hull ---------------------------------------------------------------------------------------

class HullTest : public ContactElements
{
protected:
    // Default K = 1000. The body is reset to height 0 and at rest before the hull is made, and
    // Initialise leaves both anchors cleared.
    std::unique_ptr<collisionhull> Hull(float64 k = 1000)
    {
        BodyAt(0);
        auto hull = Element<collisionhull>();
        hull->K = k;
        hull->Initialise();
        return hull;
    }
    // The sum of the body's inertia diagonal.
    float64 InertiaSum() const { return body.Inertia.m[0] + body.Inertia.m[4] + body.Inertia.m[8]; }
};

TEST_F(HullTest, EntriesOnTheFarSideOnlyDampBlades)
{
    const zvvector3d up{0, 0, 1};
    struct row
    {
        const char* what;
        bool blade;
        std::vector<zvcollision_contact> entries;
        zvvector3d velocity;
        zvvector3d angular_velocity;
        zvvector3d force;
        float64 moment_factor;  // moment = factor x angular_velocity
    };
    // Blade damping per entry is -10 x velocity for the force and -10 x (3/1200) x angular
    // velocity for the moment, so two entries double both.
    const float64 i10 = -10 * (3.0 / 1200.0);
    // Entries whose point is above or level with the centre along the normal give no spring force,
    // with or without Blade. Blades are damped only past the limits: the last row, at exactly 2
    // m/s with |w|^2 = 36 + 4 = 40, gets nothing, while the fast rows have 3 m/s with |w|^2 of
    // 40.004 or 49.
    const row rows[] = {
        {"point above the centre", false, {Entry({0, 0, 1}, up, -0.01)}, {3, 0, 0}, {6, 2.001, 0}, {}, 0},
        {"point beside the centre", false, {Entry({1, 0, 0}, up, -0.01)}, {3, 0, 0}, {}, {}, 0},
        {"blade, fast", true, {Entry({0, 0, 1}, up, -0.01)}, {3, 0, 0}, {6, 2.001, 0}, {-30, 0, 0}, i10},
        {"blade, twice for two entries", true, {Entry({0, 0, 1}, up, -0.01), Entry({1, 0, 0}, up, -0.01)},
         {3, 0, 0}, {0, 0, 7}, {-60, 0, 0}, 2 * i10},
        {"blade at exactly 2 m/s and |w|^2 = 40", true, {Entry({0, 0, 1}, up, -0.01)}, {2, 0, 0}, {6, 2, 0}, {}, 0},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        auto hull = Hull();
        hull->Blade = r.blade;
        body.velocity = r.velocity;
        body.angular_velocity = r.angular_velocity;
        contacts.Put(hull->shape, {r.entries});
        hull->ApplyContacts();
        ExpectVector(body.force_sum, r.force.x, r.force.y, r.force.z);
        ExpectVector(body.moment_sum, r.moment_factor * r.angular_velocity.x, r.moment_factor * r.angular_velocity.y,
                     r.moment_factor * r.angular_velocity.z);
        // At 2 m/s and above the body is far too fast to set a friction anchor.
        EXPECT_EQ(hull->anchor_active[0], 0);
    }
}

TEST_F(HullTest, SpringDamperAndKineticFriction)
{
    const zvvector3d up{0, 0, 1};
    struct row
    {
        const char* what;
        zvvector3d velocity;
        float64 damping;
        zvvector3d force;
    };
    // The kinetic term opposes the sliding direction: coefficient 0.4 times the 10 N normal force,
    // divided by this row's 1.005.
    const float64 kinetic = -0.4 * 1000 * 0.01 / 1.005;
    // Sinking at 0.2 m/s with D = 50 adds 10 N to the 10 N spring, and at rest no kinetic term
    // appears.
    const row rows[] = {
        {"at rest: no kinetic term", {}, 0, {0, 0, 10}},
        {"sliding at 1 m/s", {1, 0, 0}, 0, {kinetic, 0, 10}},
        {"sinking at 0.2 m/s", {0, 0, -0.2}, 50, {0, 0, 20}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        auto hull = Hull();
        hull->D = r.damping;
        body.velocity = r.velocity;
        contacts.Put(hull->shape, {{Entry({0, 0, -1}, up, -0.01)}});
        hull->ApplyContacts();
        ExpectVector(body.force_sum, r.force.x, r.force.y, r.force.z);
        // Lever (0, 0, -1) x F.
        ExpectVector(body.moment_sum, r.force.y, -r.force.x, 0);
    }
}

TEST_F(HullTest, SlowPointsSetTheAnchorsAndTheFarthestKeepsAnchorOne)
{
    const zvvector3d up{0, 0, 1};
    // Anchors are set only strictly below 0.02 m/s: 0.019 sets anchor 0, while 0.02 sets none.
    for (const float64 speed : {0.019, 0.02})
    {
        SCOPED_TRACE(speed);
        auto hull = Hull();
        body.position = {5, 0, 0};
        body.velocity = {speed, 0, 0};
        // The normal (0,0,2) is stored normalised as (0,0,1). The anchor's world point is the body
        // position plus the body point: (5,0,0) + (1,0,-1) = (6,0,-1).
        contacts.Put(hull->shape, {{Entry({1, 0, -1}, {0, 0, 2}, -0.01)}});
        hull->ApplyContacts();
        EXPECT_EQ(hull->anchor_active[0], speed < 0.02 ? 1 : 0);
        EXPECT_EQ(hull->anchor_active[1], 0);
        if (hull->anchor_active[0])
        {
            ExpectVector(hull->anchor_body[0], 1, 0, -1);
            ExpectVector(hull->anchor_world[0], 6, 0, -1);
            ExpectVector(hull->anchor_normal[0], 0, 0, 1);
        }
    }

    // Both set: a point farther from anchor 0 than anchor 1 takes anchor 1's place, and anchor 0's
    // stick position follows the body; a nearer one changes nothing.
    auto hull = Hull();
    body.position = {0, 3, 0};
    // Anchor 0's stick position is placed 0.05 m off in y from where the body now puts that point,
    // so the check can see when it gets reset.
    hull->anchor_active[0] = hull->anchor_active[1] = 1;
    hull->anchor_body[0] = {1, 0, -1};
    hull->anchor_body[1] = {2, 0, -1};
    hull->anchor_world[0] = {1, 3.05, -1};
    hull->anchor_world[1] = {2, 3, -1};
    hull->anchor_normal[0] = hull->anchor_normal[1] = up;
    // (1.5,0,-1) is 0.5 m from anchor 0, nearer than anchor 1's 1 m, so nothing changes and the
    // 0.05 m offset stays.
    contacts.Put(hull->shape, {{Entry({1.5, 0, -1}, up, -0.01)}});
    hull->ApplyContacts();
    ExpectVector(hull->anchor_body[1], 2, 0, -1);
    ExpectVector(hull->anchor_world[0], 1, 3.05, -1);

    // (5,0,-1) is 4 m from anchor 0, beyond anchor 1's 1 m, so it becomes anchor 1 at world
    // (0,3,0) + (5,0,-1). Anchor 0's world point snaps back to position plus body point, (1,3,-1).
    contacts.Put(hull->shape, {{Entry({5, 0, -1}, up, -0.01)}});
    hull->ApplyContacts();
    EXPECT_EQ(hull->anchor_active[0], 1);
    EXPECT_EQ(hull->anchor_active[1], 1);
    ExpectVector(hull->anchor_body[1], 5, 0, -1);
    ExpectVector(hull->anchor_world[1], 5, 3, -1);
    ExpectVector(hull->anchor_world[0], 1, 3, -1);
}

TEST_F(HullTest, StaticFrictionHoldsUntilDriftLiftOrForceRelease)
{
    // Anchor 0 at the body origin with normal +z; e is where it stuck relative to where it is now.
    struct row
    {
        const char* what;
        float64 k;
        float64 friction;
        zvvector3d e;
        bool kept;
        zvvector3d force;
    };
    // The static spring is a tenth of K times the horizontal part of e: 100 x 0.1 x (0.06,0.08) =
    // (0.6,0.8), and 1000 x 0.1 x 0.05 = 5 with the vertical part ignored. Drift up to 0.1 m and
    // lift up to 0.01 m, both inclusive, keep the anchor. Too much drift releases it before any
    // push, and too much lift pushes and then releases. A 50 N spring exceeds g x Mass x 1 but not
    // g x Mass x 10.
    const row rows[] = {
        {"drift of exactly 0.1 m", 100, 1, {0.06, 0.08, 0}, true, {0.6, 0.8, 0}},
        {"drift beyond 0.1 m", 100, 1, {0.06, 0.0801, 0}, false, {}},
        {"lifted exactly 0.01 m", 1000, 1, {0.05, 0, -0.01}, true, {5, 0, 0}},
        {"lifted more than 0.01 m: force, then released", 1000, 1, {0.05, 0, -0.0101}, false, {5, 0, 0}},
        {"spring above g x Mass x friction", 10000, 1, {0.05, 0, 0}, false, {}},
        {"the same spring with more friction", 10000, 10, {0.05, 0, 0}, true, {50, 0, 0}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        auto hull = Hull(r.k);
        hull->StaticFrictionCoefficient = r.friction;
        body.angular_velocity = {0, 0, 1};
        hull->anchor_active[0] = 1;
        hull->anchor_body[0] = {};
        hull->anchor_world[0] = r.e;
        hull->anchor_normal[0] = {0, 0, 1};
        // No contact sets are given, so only the stored anchor acts on the body.
        contacts.Put(hull->shape, {});
        hull->ApplyContacts();
        EXPECT_EQ(hull->anchor_active[0], r.kept ? 1 : 0);
        ExpectVector(body.force_sum, r.force.x, r.force.y, r.force.z, 1e-12);
        const bool pushed = r.force.x != 0;
        // While the anchor pushes it also damps spin: with angular velocity (0,0,1), the moment is
        // -0.1 times the inertia diagonal sum.
        ExpectVector(body.moment_sum, 0, 0, pushed ? -0.1 * InertiaSum() : 0.0, 1e-15);
    }
}

TEST_F(HullTest, StandsOnTheGroundThroughItsGeometryAndReportsTheCrash)
{
    level_ground ground;
    std::unique_ptr<zvxglgeometry> feet(Feet("feet"));
    telemetry monitor;
    auto hull = Hull();
    hull->Geometry = feet.get();
    hull->CrashOnContact = true;
    hull->telemetry_link = &monitor;
    BodyAt(2);
    // Geometry points become shape points relative to R0 at build time, so with R0 at 2 the foot
    // (-1,-1,-1) becomes (-1,-1,-3).
    hull->BuildCollision();
    ASSERT_EQ(hull->shape.points.count, 5);
    ExpectVector(hull->shape.points[0], -1, -1, -3);

    // The feet 5 mm into the ground: four entries of K x 0.005 each.
    BodyAt(2.995);
    // BodyAt moves both R0 and the position to 2.995, but the shape keeps its built points, so the
    // feet reach 2.995 - 3: 5 mm deep.
    hull->CheckContact(0.01);
    hull->Update(0);
    ExpectVector(body.force_sum, 0, 0, 4 * 1000 * 0.005, 1e-9);
    // With CrashOnContact the touch is reported as damage as well as contact. The body is at rest,
    // so two of the feet become friction anchors.
    EXPECT_TRUE(monitor.damaged);
    EXPECT_TRUE(monitor.contact);
    EXPECT_NEAR(monitor.contact_point.z, -3, 1e-9);
    EXPECT_EQ(hull->anchor_active[0], 1);
    EXPECT_EQ(hull->anchor_active[1], 1);

    // In the air: no contact, no damage report, anchors left for Initialise to release.
    monitor.damaged = false;
    BodyAt(4);
    hull->CheckContact(0.01);
    hull->Update(0);
    ExpectVector(body.force_sum, 0, 0, 0);
    // `damaged` was cleared by hand just before, so only a new report could set it again.
    EXPECT_FALSE(monitor.damaged);
    // Update in the air leaves both anchors set; only Initialise releases them.
    hull->Initialise();
    EXPECT_EQ(hull->anchor_active[0], 0);
    EXPECT_EQ(hull->anchor_active[1], 0);

    // Without CrashOnContact the contact is reported but not the damage.
    hull->CrashOnContact = false;
    BodyAt(2.995);
    hull->CheckContact(0.01);
    hull->Update(0);
    EXPECT_FALSE(monitor.damaged);
}

// ---- blade --------------------------------------------------------------------------------------

TEST_F(ContactElements, BladeFiresOnceWithoutPushing)
{
    const zvvector3d up{0, 0, 1};
    // One entry one metre below the body, overlapping by 10 mm with an upward normal.
    const zvcollision_contact hit = Entry({0, 0, -1}, up, -0.01);
    std::vector<float64> fired;
    auto blade = Element<collisionblade>();
    blade->DamageOnCrash.Replace(new recording_sink(&fired), 0);
    BodyAt(0);

    // Five entries in two sets, all with a null `other`, produce a single report of 0.0.
    contacts.Put(blade->shape, {{hit, hit, hit}, {hit, hit}});
    blade->ApplyContacts();
    EXPECT_EQ(fired, std::vector<float64>{0.0});

    // Sets of another shape do not count.
    collisionblade other;
    fired.clear();
    // Once the set is tied to another blade's shape it is ignored, and nothing fires.
    contacts.Put(blade->shape, {{hit}}, &other.shape);
    blade->ApplyContacts();
    EXPECT_TRUE(fired.empty());

    // On the ground through its geometry.
    level_ground ground;
    std::unique_ptr<zvxglgeometry> feet(Feet("feet"));
    blade->Geometry = feet.get();
    // Built with R0 at 0, the feet points sit at -1, so at 0.995 they are 5 mm into the ground.
    blade->BuildCollision();
    BodyAt(0.995);
    blade->CheckContact(0.01);
    blade->Update(0);
    // The real ground contact fires exactly one more report, yet the blade still adds no force or
    // moment.
    EXPECT_EQ(fired, std::vector<float64>{0.0});
    ExpectVector(body.force_sum, 0, 0, 0);
    ExpectVector(body.moment_sum, 0, 0, 0);
}

TEST_F(ContactElements, WithoutGeometryNothingIsEverFound)
{
    level_ground ground;
    zvtest::log_capture log("cc_no_geometry");
    std::vector<float64> fired;
    auto blade = Element<collisionblade>();
    blade->DamageOnCrash.Replace(new recording_sink(&fired), 0);
    auto hull = Element<collisionhull>();
    hull->K = 1000;
    BodyAt(0);
    blade->BuildCollision();
    hull->BuildCollision();
    // Two full steps, so a repeated CheckContact or Update must neither log again nor find a
    // contact.
    for (int step = 0; step < 2; ++step)
    {
        blade->CheckContact(0.01);
        blade->Update(0);
        hull->CheckContact(0.01);
        hull->Update(0);
    }
    EXPECT_TRUE(fired.empty());
    ExpectVector(body.force_sum, 0, 0, 0);
    // One line, from the blade's BuildCollision.
    int lines = 0;
    // Blank lines are skipped. Every other line must carry the collision tag and the blade's
    // message, so the hull without geometry adds no line of its own.
    for (const zvtest::log_line& line : log.Lines())
    {
        if (line.text.empty())
            continue;
        ++lines;
        EXPECT_EQ(line.tag, "zvd_collision");
        EXPECT_NE(line.text.find("collisionblade 'b' has no geometry"), std::string::npos) << line.text;
    }
    EXPECT_EQ(lines, 1);
}

// ---- no body ------------------------------------------------------------------------------------

TEST(ContactWithoutBody, EveryOperationDoesNothing)
{
    level_ground ground;
    std::unique_ptr<zvxglgeometry> feet(Feet("feet"));
    hand_contacts sphere_contacts, hull_contacts;
    const zvcollision_contact hit = Entry({0, 0, -1}, {0, 0, 1}, -0.01);

    // None of these elements has a Body. The hull and blade still have geometry and contacts are
    // preset, so any work done would show in the checks below.
    collisionsphere sphere;
    sphere.load = 5;
    sphere.R0 = {1, 2, 3};
    collisioncapsule capsule;
    capsule.R0 = {1, 0, 0};
    collisionhull hull;
    hull.Geometry = feet.get();
    collisionblade blade;
    blade.Geometry = feet.get();
    std::vector<float64> fired;
    blade.DamageOnCrash.Replace(new recording_sink(&fired), 0);
    sphere_contacts.Put(sphere.shape, {{hit}});
    hull_contacts.Put(hull.shape, {{hit}});

    // Each element goes through Initialise, BuildCollision, CheckContact and Update in that order.
    for (zvuniverse* element : std::initializer_list<zvuniverse*>{&sphere, &capsule, &hull, &blade})
    {
        element->Initialise();
        element->BuildCollision();
        element->CheckContact(0.01);
        element->Update(0);
    }
    sphere.ApplyContacts();
    capsule.ApplyContacts();
    hull.ApplyContacts();
    // Without a body, the load rate stays zero despite a load of 5, R0 is never turned into body
    // coordinates, no hull points are built and the blade fires nothing.
    EXPECT_EQ(sphere.load_rate, 0.0);
    ExpectVector(sphere.body_center, 0, 0, 0);
    ExpectVector(capsule.body_end0, 0, 0, 0);
    EXPECT_EQ(hull.shape.points.count, 0);
    EXPECT_EQ(blade.shape.points.count, 0);
    EXPECT_EQ(hull.anchor_active[0], 0);
    EXPECT_TRUE(fired.empty());
}

// ---- scaling ------------------------------------------------------------------------------------

TEST(ContactScale, LengthFactorTwo)
{
    // For a length factor of 2, damping grows by 2^2.5 ≈ 5.657, while K grows with the square,
    // from 1 to 4.
    const float64 d = std::pow(2.0, 2.5);
    collisionsphere sphere;
    collisioncapsule capsule;
    collisionhull hull;
    for (float64* k : {&sphere.K, &capsule.K, &hull.K})
        *k = 1;
    for (float64* damping : {&sphere.D, &capsule.D, &hull.D})
        *damping = 1;
    sphere.R0 = capsule.R0 = {1, 2, 3};
    capsule.R1 = {-1, 0, 0.5};
    sphere.Radius = capsule.Radius = 0.5;
    sphere.Scale(2, 1);
    capsule.Scale(2, 1);
    hull.Scale(2, 1);
    for (const float64 k : {sphere.K, capsule.K, hull.K})
        EXPECT_EQ(k, 4.0);
    for (const float64 damping : {sphere.D, capsule.D, hull.D})
        EXPECT_NEAR(damping, d, 1e-12);
    EXPECT_NEAR(d, 5.657, 1e-3);
    // Attachment points double with the length, while Radius stays at 0.5.
    ExpectVector(sphere.R0, 2, 4, 6);
    ExpectVector(capsule.R0, 2, 4, 6);
    ExpectVector(capsule.R1, -2, 0, 1);
    EXPECT_EQ(sphere.Radius, 0.5);
    EXPECT_EQ(capsule.Radius, 0.5);

    // The mass factor scales both linearly.
    hull.Scale(1, 3);
    // This applies to the already scaled hull: K goes from 4 x 3 = 12, and D from 5.657 to three
    // times that.
    EXPECT_EQ(hull.K, 12.0);
    EXPECT_NEAR(hull.D, 3 * d, 1e-12);
}

// ---- geometry link ------------------------------------------------------------------------------

TEST(ContactGeometryLink, ResolverThenTypedObjectOfTheGeometryClass)
{
    zv2propertyinfo* property = collisionhull::StaticTypeInfo()->FindProperty(zvstring("Geometry"));
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->IsLink());
    zvxglgeometry keyed, plain, typed, kept;
    rigidbody element;
    zvlink_context context;
    const uint64 kKey = 77;
    // Resolvers are registered per pointer type and key. Key 0 serves as the fallback for keys
    // that have no resolver of their own, as the row with key 5 shows.
    context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), 0, [&](const zvstring& text) -> void* {
        return text == zvstring("g") ? &plain : nullptr;
    });
    context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), kKey, [&](const zvstring& text) -> void* {
        return text == zvstring("g") ? &keyed : nullptr;
    });
    // The typed resolver answers with a type and an object, and the link accepts it only when the
    // type is the geometry class.
    context.AddTypedPointerResolver(0, [&](const zvstring& text) {
        if (text == zvstring("body"))
            return zvtyped_pointer{rigidbody::StaticTypeInfo(), &element};
        if (text == zvstring("t"))
            return zvtyped_pointer{zvxglgeometry::StaticTypeInfo(), &typed};
        return zvtyped_pointer{};
    });

    struct row
    {
        const char* text;
        uint64 key;
        bool linked;
        zvxglgeometry* result;
    };
    // Resolution order is the keyed resolver, then the unkeyed one, then the typed one. An unknown
    // name is not an error and leaves Geometry as it was. A known object of another class makes
    // Link return false and sets context.error.
    const row rows[] = {
        {"g", kKey, true, &keyed},    // the file's own key first
        {"g", 5, true, &plain},       // then the resolver without a key
        {"t", kKey, true, &typed},    // an object of the geometry class
        {"x", kKey, true, &kept},     // unknown: the member keeps its value
        {"body", kKey, false, &kept}, // another class: the link fails
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.text);
        collisionhull hull;
        hull.Geometry = &kept;
        // The error flag is cleared before each row because a failing link leaves it set.
        context.error = false;
        EXPECT_EQ(property->Link(&hull, zvstring(r.text), context, r.key), r.linked);
        EXPECT_EQ(context.error, !r.linked);
        EXPECT_EQ(hull.Geometry, r.result);
    }
    // With no object to write into, even a name of another class returns true.
    EXPECT_TRUE(property->Link(nullptr, zvstring("body"), context, kKey));
}

// ---- contact-shape display ----------------------------------------------------------------------

class collisionsphere_kin : public collisionsphere
{
    // Gives the subclass its own type info, registered below under the sphere with no properties
    // of its own.
    ZV_DECLARE_TYPE(collisionsphere_kin)
};
}  // namespace

ZV_REGISTER_TYPE(collisionsphere_kin, collisionsphere, zv_no_properties)

namespace
{
TEST(ContactDisplay, FindsSpheresAndCapsulesByTheirTypeNameOnly)
{
    rigidbody body;
    // The body keeps its default R0; its position and a quarter turn about z carry the elements'
    // body points into the world.
    body.position = {10, 0, 0};
    body.rotation = kQuarterTurnAboutZ;
    collisionsphere sphere, loose;
    sphere.Body = &body;
    sphere.R0 = {1, 0, 0};
    sphere.Radius = 0.25;
    sphere.Initialise();
    collisioncapsule capsule;
    capsule.Body = &body;
    capsule.R0 = {0, 1, 0};
    capsule.R1 = {0, 2, 0};
    capsule.Initialise();
    collisionsphere_kin kin;
    kin.Body = &body;
    collisionhull hull;
    hull.Body = &body;

    // HasTypeName compares the exact type, so the subclass fails here even though IsA accepts it.
    EXPECT_TRUE(collision_display::HasTypeName(sphere, collisionsphere::StaticTypeInfo()));
    EXPECT_FALSE(collision_display::HasTypeName(kin, collisionsphere::StaticTypeInfo()));
    EXPECT_TRUE(kin.GetTypeInfo()->IsA(collisionsphere::StaticTypeInfo()));

    zvslist<zvuniverse*> elements;
    // Of these five, the hull, the subclass and the bodiless `loose` sphere are skipped, so only
    // one sphere and one capsule come out.
    for (zvuniverse* element : std::initializer_list<zvuniverse*>{&hull, &kin, &loose, &capsule, &sphere})
        elements.Append(element);
    zvslist<collision_display::sphere> spheres;
    zvslist<collision_display::segment> segments;
    collision_display::Collect(elements, spheres, segments);
    ASSERT_EQ(spheres.count, 1);
    // The sphere's R0 (1,0,0) turned a quarter turn becomes (0,1,0), and adding the position gives
    // (10,1,0). The capsule ends (0,1,0) and (0,2,0) become (-1,0,0) and (-2,0,0), giving (9,0,0)
    // and (8,0,0).
    ExpectVector(spheres[0].centre, 10, 1, 0);
    EXPECT_EQ(spheres[0].radius, 0.25);
    ASSERT_EQ(segments.count, 1);
    ExpectVector(segments[0].end0, 9, 0, 0);
    ExpectVector(segments[0].end1, 8, 0, 0);
}

// ---- a whole model ------------------------------------------------------------------------------

TEST(ContactModel, LoadsInitialisesAndPlacesTheFourElements)
{
    const std::string folder = "cc_model/";
    // Removes any earlier output, so the load reads only the files written here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        zvxglscene scene;
        scene.geometry_list.Append(mmtest::Box("shown", {{-1, -2, 0}, {1, 2, 1}}));
        // "feet" carries collision points: three at z = -1 and a top point at (1,1,1).
        scene.geometry_list.Append(CollisionGeometry("feet", {{0, 0, -1}, {2, 0, -1}, {0, 2, -1}, {1, 1, 1}}));
        ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    }
    // Every element links its Body to the rigidbody "body", whose R0 (1,0,0) becomes the origin of
    // body coordinates.
    const std::string on_body = Value("pointer", "Body", "body");
    zvtest::WriteFile(
        folder + "plane.zvd",
        mmtest::Description(
            Object("rigidbody", "body", Value("float64", "Mass", "2") + Value("vector3_float64", "R0", "1 0 0")) +
                Object("collisionsphere", "s",
                       on_body + Value("vector3_float64", "R0", "1 0 -1") + Value("float64", "Radius", "0.3") +
                           Value("float64", "K", "1000")) +
                Object("collisioncapsule", "c",
                       on_body + Value("vector3_float64", "R0", "0 0 0") + Value("vector3_float64", "R1", "2 0 0") +
                           Value("float64", "Radius", "0.2") + Value("float64", "K", "500") +
                           Value("float64", "D", "50")) +
                Object("collisionhull", "h", on_body + Value("pointer", "Geometry", "feet")) +
                Object("collisionblade", "b", on_body),
            Object("mm_display", "d", Value("list_pointer", "GeometryList", "shown"))));
    zvtest::log_capture log("cc_model");
    // A recording renderer is made current before loading and released only after the model's
    // scope has closed and the model is destroyed.
    zvrenderer::SetCurrent(new recording_renderer());
    {
        zvmodelmanager model;
        ASSERT_TRUE(model.Load(0, zvstring((folder + "plane.zvb").c_str()), zvstring((folder + "plane.zvd").c_str()),
                               zvslist<zvstring>(), 1.0, 1.0, true, false, zvstring("sounds/"), zvstring(), false));
        std::vector<std::string> kept;
        for (zvxglgeometry* geometry : model.model_scene.geometry_list)
            kept.push_back(zvtest::Narrow(geometry->name));
        // Both geometries stay in the model's scene, in file order.
        EXPECT_EQ(kept, (std::vector<std::string>{"shown", "feet"}));

        collisionsphere* sphere = nullptr;
        collisioncapsule* capsule = nullptr;
        collisionhull* hull = nullptr;
        collisionblade* blade = nullptr;
        // Keeps the first element of each class found in DynamicObjects.
        for (zvuniverse* element : model.DynamicObjects)
        {
            if (!sphere)
                sphere = dynamic_cast<collisionsphere*>(element);
            if (!capsule)
                capsule = dynamic_cast<collisioncapsule*>(element);
            if (!hull)
                hull = dynamic_cast<collisionhull*>(element);
            if (!blade)
                blade = dynamic_cast<collisionblade*>(element);
        }
        ASSERT_TRUE(sphere && capsule && hull && blade);
        ASSERT_NE(hull->Body, nullptr);
        EXPECT_EQ(hull->Geometry, model.model_scene.geometry_list[1]);
        // The blade's description names no geometry, so the pointer stays null and its build logs
        // the single expected line.
        EXPECT_EQ(blade->Geometry, nullptr);

        // Sphere R0 (1,0,-1) minus body R0 (1,0,0) gives (0,0,-1). The capsule ends become
        // (-1,0,0) and (1,0,0), and the hull's four points, minus R0, become (-1,0,-1), (1,0,-1),
        // (-1,2,-1) and (0,1,1).
        model.InitDynamics(true, false);
        ExpectVector(sphere->body_center, 0, 0, -1);
        ExpectVector(capsule->body_end0, -1, 0, 0);
        ExpectVector(capsule->body_end1, 1, 0, 0);
        EXPECT_EQ(capsule->shape->contact_stiffness, 500);
        EXPECT_EQ(capsule->shape->contact_damping, 50);
        ASSERT_EQ(hull->shape.points.count, 4);
        ExpectVector(hull->shape.points[0], -1, 0, -1);
        ExpectVector(hull->shape.points[1], 1, 0, -1);
        ExpectVector(hull->shape.points[3], 0, 1, 1);

        // Placing moves the bodies only: the elements keep body coordinates.
        model.PlaceAt({0, 0, 6371005}, kQuarterTurnAboutZ);
        // A second placement in a row must not shift the element coordinates either.
        model.PlaceAt({5, 0, 6371010}, kQuarterTurnAboutZ);
        ExpectVector(hull->shape.points[0], -1, 0, -1);
        ExpectVector(capsule->body_end1, 1, 0, 0);
        ExpectVector(sphere->shape.centre, 0, 0, -1);
    }
    zvrenderer::ReleaseCurrent();

    // The blade message must appear once, under the collision tag. Every other line must carry no
    // ERROR, except lines mentioning "magnetic", which are not checked.
    int blade_lines = 0;
    for (const zvtest::log_line& line : log.Lines())
    {
        if (line.text.find("collisionblade 'b' has no geometry") != std::string::npos)
        {
            EXPECT_EQ(line.tag, "zvd_collision");
            ++blade_lines;
        }
        else if (line.text.find("magnetic") == std::string::npos)
        {
            EXPECT_EQ(line.text.find("ERROR"), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(blade_lines, 1);
}
}  // namespace
