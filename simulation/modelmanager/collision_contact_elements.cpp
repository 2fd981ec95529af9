/*
 * Contact elements that attach a collision shape to one rigid body and turn the contacts reported
 * for that shape into forces and moments on it. CheckContact sweeps the shape along the body's
 * motion over the time step; Update queries contacts at the present pose and, when there are any,
 * ApplyContacts adds spring, damper and friction terms to the body's force and moment sums. The
 * sphere carries one filtered load state, and the hull keeps up to two anchors that hold slowly
 * slipping contacts in place with a capped friction spring. The blade only zeroes its damage
 * output, and a display helper collects sphere and capsule positions in world coordinates.
 */
#include "simulation/modelmanager/collision_contact_elements.h"

#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvrow_vector.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace zvrow;

namespace
{
constexpr uint32 kBodyLink = 0x10000;
constexpr uint32 kHullBodyLink = 0x810000;
constexpr uint32 kGeometryLink = 0x20000;
constexpr uint32 kOutput = 0x4000000;

zvvector3d operator+(const zvvector3d& a, const zvvector3d& b) { return Add(a, b); }
zvvector3d operator-(const zvvector3d& a, const zvvector3d& b) { return Subtract(a, b); }
zvvector3d operator*(const zvvector3d& a, float64 f) { return Times(a, f); }

// Velocity of the body point at the world-axis lever from the body position.
zvvector3d PointVelocity(const rigidbody& body, const zvvector3d& lever)
{
    // E.g. ω = (0, 0, 1) rad/s and lever (1, 0, 0) m add (0, 1, 0) m/s.
    return body.velocity + Cross(body.angular_velocity, lever);
}

zvvector3d BodyToWorld(const rigidbody& body, const zvvector3d& point)
{
    return RowTimes(point, body.rotation) + body.position;
}

float64 Length(const zvvector3d& v) { return zvvec3::Length(v); }

// Trace of the body inertia, used as one scalar moment scale for the angular damping terms below.
float64 InertiaSum(const rigidbody& body) { return body.Inertia.m[0] + body.Inertia.m[4] + body.Inertia.m[8]; }

void ScaleSpringDamper(float64& k, float64& d, float64 length_factor, float64 mass_factor)
{
    // E.g. doubling lengths with unchanged mass makes K four times and D about 5.66 times larger.
    k *= length_factor * length_factor * mass_factor;
    d *= std::pow(length_factor, 2.5) * mass_factor;
}

// Calls visit(entry, weight) for every entry of the shape's contact sets, the weight being one
// over the entry count of its set.
template <typename Visit>
void ForEachWeightedEntry(const zvcollision_shape& shape, Visit visit)
{
    // Each set shares a total weight of one: a set of four entries gives each 0.25.
    for (uint32 s = 0; s < shape.contact_set_count; ++s)
    {
        const zvcollision_contact_set* set = shape.contact_sets[s];
        if (!set || !set->entries.HasItems())
            continue;
        const float64 weight = 1.0 / float64(set->entries.Count());
        for (const zvcollision_contact& entry : set->entries)
            visit(entry, weight);
    }
}

const zvcollision_contact* FirstEntry(const zvcollision_shape& shape)
{
    // Only the first set is looked at: null when it is missing or empty, even if later sets have
    // entries.
    if (shape.contact_set_count == 0 || !shape.contact_sets[0] || !shape.contact_sets[0]->entries.HasItems())
        return nullptr;
    return &shape.contact_sets[0]->entries[0];
}

// The hull of the geometry's collision points in body coordinates, with the body at its present
// pose (the reference pose, before the model is placed).
void BuildHull(zvcollision_hull& shape, const zvxglgeometry& geometry, const rigidbody& body)
{
    // The built hull is owned here; its points are moved into the element's shape and the rest is
    // freed when built goes out of scope.
    std::unique_ptr<zvcollision_hull> built(zvcollision::HullFromGeometry(geometry, body.position, body.rotation));
    shape.points = std::move(built->points);
    shape.bound_centre = built->bound_centre;
    shape.bound_radius = built->bound_radius;
}

void SweepHull(zvcollision_hull& shape, const rigidbody& body, float64 dt)
{
    // Pose and velocities are converted to global coordinates for the sweep over dt.
    zvcollision::SweepHull(shape, zvgeo::LocalToGlobal(body.position), zvgeo::RotateMatrixToGlobal(body.rotation),
                           zvgeo::RotateToGlobal(body.velocity), zvgeo::RotateToGlobal(body.angular_velocity), dt);
}

bool ContactHull(zvcollision_hull& shape, const rigidbody& body, float64 tolerance)
{
    return zvcollision_shape::ContactHull(shape, zvgeo::LocalToGlobal(body.position),
                                          zvgeo::RotateMatrixToGlobal(body.rotation), tolerance);
}

void AddGeometry(zvtypeinfo& type, int32 offset)
{
    type.AddProperty(new zv2propertyinfo_geometry_pointer("Geometry", kGeometryLink, offset));
}

void RegisterSphere(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&collisionsphere::Body), kBodyLink);
    type.AddVariableVector3Float64("R0", zvoffset_of(&collisionsphere::R0), 0);
    type.AddVariableFloat64("Radius", zvoffset_of(&collisionsphere::Radius), 0);
    type.AddVariableFloat64("K", zvoffset_of(&collisionsphere::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&collisionsphere::D), 0);
    type.AddVariableFloat64("DynamicFriction", zvoffset_of(&collisionsphere::DynamicFriction), 0);
    type.AddVariableFloat64("RollingFriction", zvoffset_of(&collisionsphere::RollingFriction), 0);
    type.AddVariableFloat64("RotatingFriction", zvoffset_of(&collisionsphere::RotatingFriction), 0);
    type.AddVariableFloat64("MaxIntersection", zvoffset_of(&collisionsphere::MaxIntersection), 0);
    // OutputLoad reads the filtered load state through a function rather than a member offset.
    type.AddFunctionFloat64("OutputLoad", [](void* o) { return static_cast<collisionsphere*>(o)->load; }, 0);
}

void RegisterCapsule(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&collisioncapsule::Body), kBodyLink);
    type.AddVariableVector3Float64("R0", zvoffset_of(&collisioncapsule::R0), 0);
    type.AddVariableVector3Float64("R1", zvoffset_of(&collisioncapsule::R1), 0);
    type.AddVariableFloat64("Radius", zvoffset_of(&collisioncapsule::Radius), 0);
    type.AddVariableFloat64("K", zvoffset_of(&collisioncapsule::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&collisioncapsule::D), 0);
}

void RegisterHull(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&collisionhull::Body), kHullBodyLink);
    AddGeometry(type, zvoffset_of(&collisionhull::Geometry));
    type.AddVariableFloat64("K", zvoffset_of(&collisionhull::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&collisionhull::D), 0);
    type.AddVariableFloat64("StaticFrictionCoefficient", zvoffset_of(&collisionhull::StaticFrictionCoefficient), 0);
    type.AddVariableFloat64("KineticFrictionCoefficient", zvoffset_of(&collisionhull::KineticFrictionCoefficient), 0);
    type.AddVariableBool("Blade", zvoffset_of(&collisionhull::Blade), 0);
    type.AddVariableBool("CrashOnContact", zvoffset_of(&collisionhull::CrashOnContact), 0);
}

void RegisterBlade(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&collisionblade::Body), kHullBodyLink);
    AddGeometry(type, zvoffset_of(&collisionblade::Geometry));
    type.AddOutputFloat64("DamageOnCrash", zvoffset_of(&collisionblade::DamageOnCrash), kOutput);
}
}  // namespace

ZV_REGISTER_TYPE(collisionsphere, zvuniverse, RegisterSphere)
ZV_REGISTER_TYPE(collisioncapsule, zvuniverse, RegisterCapsule)
ZV_REGISTER_TYPE(collisionhull, zvuniverse, RegisterHull)
ZV_REGISTER_TYPE(collisionblade, zvuniverse, RegisterBlade)

// ---- collisionsphere ----------------------------------------------------------------------------

collisionsphere::collisionsphere() : zvuniverse(0, 1, 0) {}

int32 collisionsphere::GetStateDescriptors(uint32* words)
{
    // One scalar state, the filtered contact load.
    words[0] = kStateScalar;
    return 1;
}

void collisionsphere::GetContinuousState(float64* y) { y[0] = load; }

void collisionsphere::SetContinuousState(float64, const float64* y) { load = y[0]; }

void collisionsphere::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = load_rate; }

void collisionsphere::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = R0 * length_factor;
    ScaleSpringDamper(K, D, length_factor, mass_factor);
}

void collisionsphere::Initialise()
{
    if (!Body)
        return;
    // Centre kept in body coordinates, taken from R0 relative to the body's reference point.
    body_center = body_frame::ModelPointInBody(R0, *Body);
    zvcollision_sphere::Set(shape, body_center, Radius);
}

void collisionsphere::CheckContact(float64 time_step)
{
    if (!Body)
        return;
    zvcollision::SweepSphere(shape, zvgeo::LocalToGlobal(Body->position), zvgeo::RotateMatrixToGlobal(Body->rotation),
                             zvgeo::RotateToGlobal(Body->velocity), zvgeo::RotateToGlobal(Body->angular_velocity),
                             body_center, Radius, time_step);
}

void collisionsphere::Update(float64)
{
    if (!Body)
        return;
    // The load decays as −100 × load unless an entry overwrites the rate; e.g. a load of 50 falls
    // at 5000 per second, a 0.01 s time constant.
    load_rate = -100.0 * load;
    // Rotated but not shifted: the centre goes in as a lever alongside Body->position.
    const zvvector3d centre = RowTimes(body_center, Body->rotation);
    if (!zvcollision_shape::ContactSphere(shape, Body->position, centre))
        return;
    ApplyContacts();
}

void collisionsphere::ApplyContacts()
{
    if (!Body)
        return;
    ForEachWeightedEntry(shape, [this](const zvcollision_contact& entry, float64 weight) { EntryForce(entry, weight); });
}

void collisionsphere::EntryForce(const zvcollision_contact& entry, float64 weight)
{
    if (!Body)
        return;
    float64 d = entry.depth;
    zvvector3d m = entry.normal;
    // A depth reported from the far side counts as a penetration along the opposite normal.
    if (d > 0)
    {
        // Penetration is kept negative: a depth of 0.02 becomes −0.02 with the normal reversed.
        d = -d;
        m = m * -1.0;
    }
    const zvvector3d u = PointVelocity(*Body, entry.point);
    // E.g. K = 10000 and d = −0.01 give 100; with D = 100 and u·m = −0.5 damping is −50, so 150
    // times weight acts along m.
    const float64 spring = -K * d;
    const float64 damping = D * Dot(u, m);
    // Each entry overwrites the load rate, so the last entry visited sets the filter's target.
    load_rate = (spring - load) * 100.0;
    body_frame::ApplyAtLever(*Body, entry.point, m * (weight * (spring - damping)));
}

// ---- collisioncapsule ---------------------------------------------------------------------------

collisioncapsule::collisioncapsule() : zvuniverse(0, 0, 0), shape(new zvcollision_capsule()) {}

collisioncapsule::~collisioncapsule() { delete shape; }

void collisioncapsule::Scale(float64 length_factor, float64 mass_factor)
{
    R0 = R0 * length_factor;
    R1 = R1 * length_factor;
    ScaleSpringDamper(K, D, length_factor, mass_factor);
}

void collisioncapsule::Initialise()
{
    if (!Body)
        return;
    body_end0 = body_frame::ModelPointInBody(R0, *Body);
    body_end1 = body_frame::ModelPointInBody(R1, *Body);
    // Ends are kept in body coordinates; stiffness and damping are copied into the shape, where
    // EntryForce reads them.
    zvcollision_shape::SetCapsule(*shape, body_end0, body_end1, Radius);
    shape->contact_stiffness = K;
    shape->contact_damping = D;
}

void collisioncapsule::CheckContact(float64 time_step)
{
    if (!Body)
        return;
    // Passes the body's pose and velocities unconverted, with the ends in body coordinates.
    zvcollision::SweepCapsule(*shape, Body->position, Body->rotation, Body->velocity, Body->angular_velocity, body_end0,
                              body_end1, Radius, time_step);
}

void collisioncapsule::Update(float64)
{
    if (!Body)
        return;
    // Without kept triangles the query only empties the contacts, whatever the ends.
    if (shape->record_count == 0)
    {
        zvcollision_shape::ContactCapsule(*shape, Body->position, {}, {});
        return;
    }
    // Ends go to world coordinates, position included.
    const zvvector3d e0 = BodyToWorld(*Body, body_end0);
    const zvvector3d e1 = BodyToWorld(*Body, body_end1);
    if (!zvcollision_shape::ContactCapsule(*shape, Body->position, e0, e1))
        return;
    ApplyContacts();
}

void collisioncapsule::ApplyContacts()
{
    if (!Body)
        return;
    if (telemetry_link)
        if (const zvcollision_contact* first = FirstEntry(*shape))
            zvmodel_world::SetContactPoint(telemetry_link, first->point);
    ForEachWeightedEntry(*shape, [this](const zvcollision_contact& entry, float64 weight) { EntryForce(entry, weight); });
}

void collisioncapsule::EntryForce(const zvcollision_contact& entry, float64 weight)
{
    if (!Body)
        return;
    const float64 k = shape->contact_stiffness;
    const float64 c = shape->contact_damping;
    const zvvector3d& m = entry.normal;
    const zvvector3d u = PointVelocity(*Body, entry.point);
    const float64 un = Dot(u, m);
    // Normal spring and damper; sideways a tenth of the normal damping.
    const zvvector3d force = m * (-k * entry.depth) - m * (c * un) - (u - m * un) * (0.1 * c);
    // Weighted by the set's share with entry.point as lever; depth keeps its reported sign. E.g. c
    // = 200 and 2 m/s of slip give 40 N against the slip.
    body_frame::ApplyAtLever(*Body, entry.point, force * weight);
}

// ---- collisionhull ------------------------------------------------------------------------------

collisionhull::collisionhull() : zvuniverse(0, 0, 0) {}

void collisionhull::Scale(float64 length_factor, float64 mass_factor)
{
    // Only stiffness and damping scale; the hull comes from geometry.
    ScaleSpringDamper(K, D, length_factor, mass_factor);
}

void collisionhull::Initialise()
{
    // Both static-friction anchors start free.
    anchor_active[0] = 0;
    anchor_active[1] = 0;
}

void collisionhull::BuildCollision()
{
    if (!Geometry || !Body)
        return;
    // Needs both geometry and body; the hull is taken at the body's present pose.
    BuildHull(shape, *Geometry, *Body);
}

void collisionhull::CheckContact(float64 time_step)
{
    if (!Body)
        return;
    SweepHull(shape, *Body, time_step);
}

void collisionhull::Update(float64)
{
    if (!Body)
        return;
    // Contact tolerance 0.2, twice the blade's.
    if (!ContactHull(shape, *Body, 0.2))
        return;
    ApplyContacts();
}

void collisionhull::ApplyContacts()
{
    if (!Body)
        return;
    if (telemetry_link)
    {
        if (const zvcollision_contact* first = FirstEntry(shape))
            zvmodel_world::SetContactPoint(telemetry_link, zvgeo::GlobalToLocal(first->point));
        if (CrashOnContact)
            zvmodel_world::SetDamaged(telemetry_link);
    }
    // Unlike sphere and capsule, entries are not weighted by set size, so each applies its full
    // force, point and normal first turned to local axes.
    const float64 inertia_sum = InertiaSum(*Body);
    for (uint32 s = 0; s < shape.contact_set_count; ++s)
    {
        const zvcollision_contact_set* set = shape.contact_sets[s];
        if (!set)
            continue;
        for (const zvcollision_contact& entry : set->entries)
            EntryForce(zvgeo::RotateToLocal(entry.point), zvgeo::RotateToLocal(entry.normal), entry.depth,
                       inertia_sum);
    }
    // Anchors are checked after all entries, so an anchor pinned in this call is tested at once,
    // with zero drift.
    StaticFriction(0, inertia_sum);
    StaticFriction(1, inertia_sum);
}

void collisionhull::EntryForce(const zvvector3d& r, const zvvector3d& m, float64 d, float64 inertia_sum)
{
    rigidbody& body = *Body;
    if (Blade)
    {
        // Blades on the ground are stopped hard, once per entry.
        if (Dot(body.velocity, body.velocity) > 4)
            body.force_sum = body.force_sum + body.velocity * (-10.0 * body.Mass);
        // Braking starts above 2 m/s (speed² > 4) and about 6.3 rad/s (ω² > 40) as −10·m·v and
        // −10·trace(I)·ω, added once more for each entry.
        if (Dot(body.angular_velocity, body.angular_velocity) > 40)
            body.moment_sum = body.moment_sum + body.angular_velocity * (-10.0 * inertia_sum);
    }
    // Only a point on the surface side of the body's centre, with the centre not yet through.
    const float64 s = Dot(r, m);
    // Kept only when s = r·m < 0 and d > s; e.g. r·m = −0.5 with d = −0.01 passes, r·m = 0.2 does
    // not.
    if (!(s < 0 && d - s > 0))
        return;
    const zvvector3d u = PointVelocity(body, r);
    const float64 un = Dot(u, m);
    const zvvector3d ut = u - m * un;
    const float64 vt = Length(ut);
    // Kinetic friction grows with slip as vt/(vt + 0.005): half of μk·K·|d| at 5 mm/s, about 91 %
    // at 5 cm/s, none at rest.
    const zvvector3d force =
        m * (-K * d) - m * (D * un) + ut * (KineticFrictionCoefficient * K * d / (vt + 0.005));
    body_frame::ApplyAtLever(body, r, force);
    // Only slip under 0.02 m/s can pin an anchor; a not-a-number slip also returns here.
    if (!(vt < 0.02))
        return;
    // Free slots are filled in order.
    if (!anchor_active[0])
        SetAnchor(0, r, m);
    else if (!anchor_active[1])
        SetAnchor(1, r, m);
    else
    {
        // Anchor 1 moves to the contact farthest from anchor 0.
        const zvvector3d r_body = RowTimesTransposed(r, body.rotation);
        // E.g. anchor 0 at the origin, anchor 1 at 1 m and a new contact at 1.5 m: anchor 1 moves
        // there and anchor 0's pinned world point is reset to where it now is, clearing its drift.
        if (Length(anchor_body[1] - anchor_body[0]) < Length(r_body - anchor_body[0]))
        {
            SetAnchor(1, r, m);
            anchor_world[0] = BodyToWorld(body, anchor_body[0]);
        }
    }
}

void collisionhull::SetAnchor(int32 i, const zvvector3d& r, const zvvector3d& m)
{
    // Kept both in body coordinates and as the pinned world point; the normal is normalised only
    // as far as NormalizeIfLong does.
    anchor_body[i] = RowTimesTransposed(r, Body->rotation);
    anchor_world[i] = r + Body->position;
    zvvector3d n = m;
    zvvec3::NormalizeIfLong(n);
    anchor_normal[i] = n;
    anchor_active[i] = 1;
}

void collisionhull::StaticFriction(int32 i, float64 inertia_sum)
{
    if (!anchor_active[i])
        return;
    rigidbody& body = *Body;
    const zvvector3d a = RowTimes(anchor_body[i], body.rotation);
    // e is the anchor's drift from its pinned world point; over 0.1 m (e·e > 0.01) releases it
    // without force.
    const zvvector3d e = anchor_world[i] - a - body.position;
    if (Dot(e, e) > 0.01)
    {
        anchor_active[i] = 0;
        return;
    }
    const zvvector3d& n = anchor_normal[i];
    const float64 along = Dot(e, n);
    // Lifted off the surface: this step's force still acts.
    if (along < -0.01)
        anchor_active[i] = 0;
    // Only the tangential drift is pulled back at 0.1 K; e.g. K = 100000 and 1 mm give 10 N, held
    // while under g·Mass·μs, 4905 N for 1000 kg, g = 9.81 and μs = 0.5.
    const zvvector3d f = (e - n * along) * (0.1 * K);
    // Without an aircraft link g is 0, so any nonzero pull releases the anchor.
    const float64 g = aircraft_link ? zvmodel_world::GravityConstant(aircraft_link) : 0.0;
    if (Length(f) > g * body.Mass * StaticFrictionCoefficient)
    {
        anchor_active[i] = 0;
        return;
    }
    body.force_sum = body.force_sum + f;
    // The pull acts at the anchor's lever, and ω is damped by 0.1 × trace(I) while the anchor
    // holds.
    body.moment_sum = body.moment_sum + Cross(a, f) - body.angular_velocity * (0.1 * inertia_sum);
}

// ---- collisionblade -----------------------------------------------------------------------------

collisionblade::collisionblade() : zvuniverse(0, 0, 0) {}

void collisionblade::BuildCollision()
{
    if (!Geometry)
    {
        zvlog::Print(true, "zvd_collision", "collisionblade '%s' has no geometry\n", Name);
        return;
    }
    if (!Body)
        return;
    // Built like the hull element's; the blade applies no forces.
    BuildHull(shape, *Geometry, *Body);
}

void collisionblade::CheckContact(float64 time_step)
{
    if (!Body)
        return;
    SweepHull(shape, *Body, time_step);
}

void collisionblade::Update(float64)
{
    if (!Body)
        return;
    // Contact tolerance 0.1.
    if (!ContactHull(shape, *Body, 0.1))
        return;
    ApplyContacts();
}

void collisionblade::ApplyContacts()
{
    for (uint32 s = 0; s < shape.contact_set_count; ++s)
    {
        // The first contact set with no other element sets DamageOnCrash to 0 and stops; if every
        // set has one the output is left unchanged.
        if (shape.contact_sets[s] && !shape.contact_sets[s]->other)
        {
            DamageOnCrash.Set(0.0);
            return;
        }
    }
}

// ---- contact-shape display ----------------------------------------------------------------------

bool collision_display::HasTypeName(const zvuniverse& element, const zvtypeinfo* type)
{
    const zvstring_literal& own = element.GetTypeInfo()->name;
    // Exact name match, so derived types do not count; lengths are compared first so memcmp stays
    // within both names.
    return own.length == type->name.length && std::memcmp(own.text, type->name.text, own.length) == 0;
}

void collision_display::Collect(const zvslist<zvuniverse*>& elements, zvslist<sphere>& spheres,
                                zvslist<segment>& segments)
{
    // Appends to the given lists without clearing them; elements without a body are skipped.
    for (zvuniverse* element : elements)
    {
        if (!element)
            continue;
        if (HasTypeName(*element, collisioncapsule::StaticTypeInfo()))
        {
            // A capsule becomes the world segment between its ends, a sphere its world centre with
            // its radius.
            const auto& capsule = static_cast<const collisioncapsule&>(*element);
            if (capsule.Body)
                segments.Append({BodyToWorld(*capsule.Body, capsule.body_end0),
                                 BodyToWorld(*capsule.Body, capsule.body_end1)});
        }
        else if (HasTypeName(*element, collisionsphere::StaticTypeInfo()))
        {
            const auto& ball = static_cast<const collisionsphere&>(*element);
            if (ball.Body)
                spheres.Append({BodyToWorld(*ball.Body, ball.body_center), ball.Radius});
        }
    }
}
