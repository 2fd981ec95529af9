#pragma once
// Contact geometry: the shapes that contact elements carry, the static collision world they are
// swept through once per step, and the contact queries that turn the triangles a sweep kept into
// contact entries. Orientations are 3 x 3 matrices whose stored rows m[0..2], m[3..5], m[6..8] are
// the body's axes in world coordinates (a body vector b maps to b.x*row0 + b.y*row1 + b.z*row2).
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstringhash.h"
#include "foundation/zvtypes.h"

class rigidbody;
class zvxglgeometry;
class zvcollision_shape;
class zvcollision_sphere;
class zvcollision_capsule;
class zvcollision_hull;
struct zvcollision_object;

struct zvcollision_contact
{
    // Relative to the body position (world axes), except for the segment query: absolute.
    zvvector3d point;
    // Out of the static surface, towards the triangle's front side.
    zvvector3d normal;
    // Negative while the shape penetrates.
    float64 depth = 0;
    int32 material = 0;
};

struct zvcollision_contact_set
{
    zvslist<zvcollision_contact> entries;
    // The other shape of a shape pair; null for contacts with the static world.
    zvcollision_shape* other = nullptr;
};

struct zvcollision_triangle
{
    // Object frame; normal is the normalised (p1 - p0) x (p2 - p0), which every edge test relies on.
    zvvector3d p0, p1, p2;
    zvvector3d normal;
    int32 material = 0;
};

struct zvcollision_node
{
    // Leaves only: triangles in an object's tree, static objects in the root container's tree.
    zvslist<void*> items;
    // 0 or less: a leaf.
    int32 child_count = 0;
    // Indices into the owner's nodes.
    zvslist<int32> children;
    zvvector3d box_min, box_max;
    zvcollision_object* owner = nullptr;
};

struct zvcollision_object
{
    zvcollision_node root_node;
    zvslist<zvcollision_node> nodes;
    zvmatrix4d local_to_world = zvmatrix4d::Identity();
    zvmatrix4d world_to_local = zvmatrix4d::Identity();
    // World-axis box of the object.
    zvvector3d bound_min, bound_max;
    // Number of the last query that visited the object.
    uint32 stamp = 0;
    uint8 enabled = 1;
};

struct zvcollision_world
{
    // Its tree holds the static objects in its leaves.
    zvcollision_object* root = nullptr;
    uint32 query_count = 0;
    uint32 record_total = 0;
    uint32 triangle_total = 0;
};

// The triangles of one static object that a sweep may touch.
struct zvcollision_record
{
    static constexpr uint32 kCapacity = 128;
    zvcollision_object* object = nullptr;
    zvcollision_triangle* triangles[kCapacity] = {};
    uint32 count = 0;
};

class zvcollision_shape
{
public:
    static constexpr uint32 kMaxContactSets = 4;
    static constexpr uint32 kMaxTouchingPoints = 16;
    static constexpr uint32 kMaxRecords = 8;
    static constexpr int64 kMaxContacts = 32;

    zvcollision_shape();
    zvcollision_shape(const zvcollision_shape&) = delete;
    zvcollision_shape& operator=(const zvcollision_shape&) = delete;
    virtual ~zvcollision_shape() = default;
    virtual int32 Kind() const = 0;

    static void SetCapsule(zvcollision_capsule& shape, const zvvector3d& a, const zvvector3d& b, float64 radius);

    // Each query replaces the shape's contacts from the records of its last sweep and answers true
    // when it found any; the contact sets then hold the shape's own contacts.
    static bool ContactSphere(zvcollision_sphere& shape, const zvvector3d& position, const zvvector3d& offset);
    static bool ContactCapsule(zvcollision_capsule& shape, const zvvector3d& position, const zvvector3d& a,
                               const zvvector3d& b);
    static bool ContactHull(zvcollision_hull& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                            float64 tolerance);
    static bool ContactSegment(zvcollision_shape& shape, const zvvector3d& a, const zvvector3d& b);

    zvcollision_contact_set* contact_sets[kMaxContactSets];
    uint32 contact_set_count = 0;
    zvcollision_contact_set contacts;
    uint32 touching_count = 0;
    // Hull vertices (body frame) that the last hull sweep found touching.
    zvvector3d touching_points[kMaxTouchingPoints];
    uint32 record_count = 0;
    zvcollision_record records[kMaxRecords];
    // Read by the contact elements' shape force only.
    float64 contact_stiffness = 0;
    float64 contact_damping = 0;
    rigidbody* body = nullptr;
    // Bounding sphere in the body frame.
    zvvector3d bound_centre;
    float64 bound_radius = 0;

protected:
    // Empties the contacts before a query; false when the query cannot run.
    bool BeginQuery();
    // Appends an entry unless the list is full; false once it is.
    bool AddContact(const zvvector3d& point, const zvvector3d& normal, float64 depth, int32 material);
    bool EndQuery();
    // The entry of one sample point (object frame) against one kept triangle, when it lies within
    // the radius; false once the list is full.
    bool AddClosestContact(const zvcollision_object& object, const zvcollision_triangle& triangle,
                           const zvvector3d& sample, const zvvector3d& position, float64 radius);
};

class zvcollision_sphere : public zvcollision_shape
{
public:
    explicit zvcollision_sphere(float64 radius_in) : radius(radius_in) {}
    int32 Kind() const override { return 0; }
    static void Set(zvcollision_sphere& shape, const zvvector3d& centre, float64 radius);

    zvvector3d centre;
    float64 radius = 0;
};

class zvcollision_capsule : public zvcollision_shape
{
public:
    int32 Kind() const override { return 1; }

    zvvector3d end_a, end_b;
    zvvector3d axis;
    float64 radius = 0;
};

class zvcollision_hull : public zvcollision_shape
{
public:
    zvcollision_hull() = default;
    // Points transformed by the matrix (column vectors), with their bounding sphere.
    zvcollision_hull(const zvslist<zvvector3f>& source, const zvmatrix4d& transform);
    int32 Kind() const override { return 2; }

    zvslist<zvvector3d> points;
};

class zvcollision
{
public:
    static constexpr int32 kObjectStackSize = 64;
    static constexpr int32 kTriangleStackSize = 32;

    // The one static collision world; null when there is none.
    static zvcollision_world* world;

    // A new hull (the caller owns it) of the geometry's collision mesh in the body frame; empty
    // without a collision mesh.
    static zvcollision_hull* HullFromGeometry(const zvxglgeometry& geometry, const zvvector3d& position,
                                              const zvmatrix3d& orientation);

    // Sweeps run on one thread at a time: they share the query's scratch state. The angular
    // velocity is accepted for the callers' sake and not used.
    static void SweepSphere(zvcollision_sphere& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                            const zvvector3d& velocity, const zvvector3d& angular_velocity, const zvvector3d& offset,
                            float64 radius, float64 dt);
    static void SweepCapsule(zvcollision_capsule& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                             const zvvector3d& velocity, const zvvector3d& angular_velocity, const zvvector3d& a,
                             const zvvector3d& b, float64 radius, float64 dt);
    // Returns the number of touching vertices.
    static uint32 SweepHull(zvcollision_hull& shape, const zvvector3d& position, const zvmatrix3d& orientation,
                            const zvvector3d& velocity, const zvvector3d& angular_velocity, float64 dt);

    // Fills the shape's records with the static objects and triangles that a sphere of the radius
    // moving from start to end may touch; returns the record count. Position and orientation are
    // accepted and not used.
    static uint32 QueryStatic(zvcollision_world* static_world, const zvvector3d& start, const zvvector3d& end,
                              float64 radius, const zvvector3d& position, const zvmatrix3d& orientation,
                              zvcollision_shape& shape);

    // Conservative: true when a sphere of radius r moving from a to b may touch the triangle.
    static bool SweptSphereTouches(const zvvector3d& a, const zvvector3d& b, float64 r,
                                   const zvcollision_triangle& triangle);
    // Per axis: fails when the segment's and the box's centres lie farther apart than their half
    // extents plus the margin.
    static bool SegmentBoxOverlap(const zvvector3d& p, const zvvector3d& q, const zvvector3d& lo,
                                  const zvvector3d& hi, float64 margin);
    static zvvector3d ClosestPointOnTriangle(const zvvector3d& p, const zvvector3d& a, const zvvector3d& b,
                                             const zvvector3d& c);

    static void Log(const zvstring_literal& format);
    static void LogValue(const zvstring_literal& format, uint64 value);
};
