#pragma once
// Elements that give a rigid body a contact shape against the static collision world: a sphere
// with a filtered contact load, a capsule, a point hull with friction anchors, and the hull of a
// rotor blade that only reports that it struck. Without a body every operation does nothing.
#include "foundation/zvlink.h"
#include "foundation/zvpropertyinfo.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvcollision.h"

class zvxglgeometry;

// A geometry of the model named by an element: the model's geometry resolver first, then any
// object of the geometry class; an object of another class fails the link. Its type name is
// "pointer".
using zv2propertyinfo_geometry_pointer = zv2propertyinfo_member_reference<zvxglgeometry, false>;

class collisionsphere : public zvuniverse
{
    ZV_DECLARE_TYPE(collisionsphere)
public:
    collisionsphere();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void CheckContact(float64 time_step) override;

    // The forces of the shape's present contact sets.
    void ApplyContacts();
    // One entry's force, times the weight of its set; the entry also sets load_rate.
    void EntryForce(const zvcollision_contact& entry, float64 weight);

    rigidbody* Body = nullptr;
    zvcollision_sphere shape{0.0};
    float64 K = 0;
    float64 D = 0;
    zvvector3d R0;
    zvvector3d body_center;
    float64 Radius = 0;
    float64 DynamicFriction = 0.5;
    float64 RollingFriction = 0.01;
    float64 RotatingFriction = 0.1;
    float64 MaxIntersection = 1000000;
    float64 load = 0;
    float64 load_rate = 0;
};

class collisioncapsule : public zvuniverse
{
    ZV_DECLARE_TYPE(collisioncapsule)
public:
    // The capsule shape is made with the element and deleted with it.
    collisioncapsule();
    ~collisioncapsule() override;

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    // Also hands the scaled K and D to the shape, whose stiffness and damping the law reads.
    void Initialise() override;
    void CheckContact(float64 time_step) override;

    void ApplyContacts();
    void EntryForce(const zvcollision_contact& entry, float64 weight);

    rigidbody* Body = nullptr;
    zvcollision_capsule* shape = nullptr;
    float64 K = 0;
    float64 D = 0;
    zvvector3d R0;
    zvvector3d R1;
    zvvector3d body_end0;
    zvvector3d body_end1;
    float64 Radius = 0;
};

class collisionhull : public zvuniverse
{
    ZV_DECLARE_TYPE(collisionhull)
public:
    collisionhull();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void CheckContact(float64 time_step) override;
    void BuildCollision() override;

    // Telemetry, entry forces and static friction of the shape's present contact sets.
    void ApplyContacts();

    zvcollision_hull shape;
    rigidbody* Body = nullptr;
    zvxglgeometry* Geometry = nullptr;
    zvvector3d anchor_body[2];
    zvvector3d anchor_world[2];
    int32 anchor_active[2] = {0, 0};
    zvvector3d anchor_normal[2];
    float64 K = 0;
    float64 D = 0;
    float64 StaticFrictionCoefficient = 1.0;
    float64 KineticFrictionCoefficient = 0.4;
    bool Blade = false;
    bool CrashOnContact = false;

private:
    void EntryForce(const zvvector3d& r, const zvvector3d& m, float64 d, float64 inertia_sum);
    void SetAnchor(int32 i, const zvvector3d& r, const zvvector3d& m);
    void StaticFriction(int32 i, float64 inertia_sum);
};

class collisionblade : public zvuniverse
{
    ZV_DECLARE_TYPE(collisionblade)
public:
    collisionblade();
    void Update(float64 time) override;
    void CheckContact(float64 time_step) override;
    void BuildCollision() override;

    // Fires DamageOnCrash once when a set of the static world is present.
    void ApplyContacts();

    zvcollision_hull shape;
    rigidbody* Body = nullptr;
    zvxglgeometry* Geometry = nullptr;
    zvsetoutput<float64> DamageOnCrash;
};

// What the contact-shape display draws of a model's elements. Elements are recognised by the exact
// name of their type, so a type derived under another name is not drawn; elements without a body
// are skipped.
namespace collision_display
{
struct sphere
{
    zvvector3d centre;
    float64 radius = 0;
};

struct segment
{
    zvvector3d end0;
    zvvector3d end1;
};

// Same length and bytes of the two type names.
bool HasTypeName(const zvuniverse& element, const zvtypeinfo* type);
void Collect(const zvslist<zvuniverse*>& elements, zvslist<sphere>& spheres, zvslist<segment>& segments);
}  // namespace collision_display
