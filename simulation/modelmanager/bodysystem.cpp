/*
 * Merges rigid bodies joined by rigid joints into one integrated body. BuildBodySystems groups the
 * members and puts a bodysystem in their place in the dynamics list. Initialise fixes each
 * member's offset and rotation relative to the combined centre of mass and sums one inertia about
 * that centre. SetContinuousState unpacks the 14 states, writes every member's pose and clears the
 * member's force and moment sums. GetDerivatives then gathers what other elements added to those
 * sums about the centre and returns the rigid-body derivatives.
 */
#include "simulation/modelmanager/bodysystem.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "simulation/modelmanager/jointlinear.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvrow_vector.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

using namespace zvrow;

namespace
{
constexpr zvstring_literal kTag("zvmodelmanager");

void RegisterBodySystem(zvtypeinfo&) {}

zvvector3d GravityOf(const zvuniverse& element)
{
    // Without a link gravity is zero, so such a system gets no weight in SetContinuousState.
    return element.aircraft_link ? zvmodel_world::Gravity(element.aircraft_link) : zvvector3d{};
}

zvmatrix3d Transposed(const zvmatrix3d& m)
{
    // Swaps rows and columns; for a pure rotation this is also its inverse.
    return {{m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7], m.m[2], m.m[5], m.m[8]}};
}

// The rigid joints take part; compared by the type's name, as a description names its types.
bool IsRigidJoint(const zvuniverse* element)
{
    // The name must match jointlinear's exactly, so types derived from it do not count; only after
    // that match is the cast to jointlinear sound.
    const zvtypeinfo* type = element->GetTypeInfo();
    const zvstring_literal& joint_name = jointlinear::StaticTypeInfo()->name;
    if (type->name.length != joint_name.length ||
        std::memcmp(type->name.text, joint_name.text, size_t(joint_name.length)) != 0)
        return false;
    return static_cast<const jointlinear*>(element)->Rigid != 0;
}

using body_group = std::vector<rigidbody*>;

int64 FindGroup(const std::vector<body_group>& groups, const rigidbody* body)
{
    // Linear search over every group; -1 when the body is in none.
    for (size_t g = 0; g < groups.size(); ++g)
        for (const rigidbody* member : groups[g])
            if (member == body)
                return int64(g);
    return -1;
}

void RemoveElement(zvslist<zvuniverse*>& list, const zvuniverse* element)
{
    // Compacts in place, keeping order and dropping every occurrence of element; e.g. [a, b, a, c]
    // without a becomes [b, c] with count 2.
    int64 kept = 0;
    for (int64 k = 0; k < list.count; ++k)
        if (list.items[k] != element)
            list.items[kept++] = list.items[k];
    list.count = kept;
}

void LogColumn(int32 index, const zvmatrix3d& m, int32 column, const zvstring_literal& format)
{
    // Prints entries column, 3+column and 6+column of the row-major storage, that is one column.
    zvlog::Print(false, kTag, format, index, m.m[column], m.m[3 + column], m.m[6 + column]);
}
}  // namespace

ZV_REGISTER_TYPE(bodysystem, zvuniverse, RegisterBodySystem)

bodysystem::bodysystem() : zvuniverse(0, 14, 0)
{
    // Every slot starts as identity; Initialise overwrites the first body_count.
    for (zvmatrix3d& r : body_rotations)
        r = zvmatrix3d::Identity();
}

bool bodysystem::AddBody(rigidbody* body)
{
    // The 33rd and later bodies are refused and stay out of the system.
    if (body_count >= kMaximumBodies)
        return false;
    bodies[body_count++] = body;
    return true;
}

void bodysystem::CollectModelInfo(zvmodel_summary& summary)
{
    for (int32 i = 0; i < body_count; ++i)
    {
        summary.mass += bodies[i]->Mass;
        // Sums mass and mass times R0, the first moment from which a centre of mass follows.
        summary.mass_moments = zvvec3::Add(summary.mass_moments, zvvec3::Scale(bodies[i]->R0, bodies[i]->Mass));
    }
}

int32 bodysystem::GetStateDescriptors(uint32* words)
{
    WriteDescriptors(words, true);
    return ny;
}

void bodysystem::GetContinuousState(float64* y)
{
    // State layout: y[0..2] position, y[3..5] velocity, y[6..9] the orientation quaternion and
    // y[10..13] its time derivative, which carries the angular velocity.
    WriteVector(y, position);
    WriteVector(y + 3, velocity);
    WriteQuaternion(y + 6, orientation);
    WriteQuaternion(y + 10, OrientationRate(angular_velocity, orientation));
}

void bodysystem::SetContinuousState(float64, const float64* y)
{
    ReadVector(y, position);
    ReadVector(y + 3, velocity);
    ReadQuaternion(y + 6, orientation);
    zvquaterniond rate;
    ReadQuaternion(y + 10, rate);
    // Angular velocity comes back from the quaternion rate, and angular momentum is rebuilt from
    // it through the inertia in the current frame for the gyroscopic term in GetDerivatives.
    angular_velocity = AngularVelocity(rate, orientation);
    rotation = zvmath::QuaternionToMatrix(orientation);
    angular_momentum = ThroughBodyFrame(angular_velocity, rotation, system_inertia);
    // Sums restart at the system's weight; GetDerivatives adds the members' sums on top, so it
    // relies on this call having run for the same state.
    force_sum = zvvec3::Scale(GravityOf(*this), total_mass);
    moment_sum = {};

    for (int32 i = 0; i < body_count; ++i)
    {
        rigidbody& body = *bodies[i];
        // Each member is placed rigidly: its fixed offset turned by the system rotation, velocity
        // v + ω × offset, and its own initial rotation followed by the system's.
        const zvvector3d offset = RowTimes(body_offsets[i], rotation);
        body.position = zvvec3::Add(position, offset);
        body.velocity = zvvec3::Add(velocity, zvvec3::Cross(angular_velocity, offset));
        body.angular_velocity = angular_velocity;
        body.rotation = RowProduct(body_rotations[i], rotation);
        body.orientation = zvmath::MatrixToQuaternion(body.rotation);
        // Members' sums are cleared so that forces other elements apply to them start from zero.
        body.force_sum = {};
        body.moment_sum = {};
    }
}

void bodysystem::GetDerivatives(float64, const float64* y, float64* dy)
{
    for (int32 i = 0; i < body_count; ++i)
    {
        const rigidbody& body = *bodies[i];
        // A member's force acts at its offset, so besides its own moment it adds offset × F about
        // the centre; e.g. 10 N along y on a member 2 m out along x adds 20 N·m about z.
        const zvvector3d offset = RowTimes(body_offsets[i], rotation);
        force_sum = zvvec3::Add(force_sum, body.force_sum);
        moment_sum = zvvec3::Add(moment_sum, zvvec3::Add(body.moment_sum, zvvec3::Cross(offset, body.force_sum)));
    }
    const zvvector3d& w = angular_velocity;
    // Euler's equation ω̇ = I⁻¹(M − ω × L), the inverse inertia taken through the body frame of
    // the current rotation.
    const zvvector3d w_dot = ThroughBodyFrame(zvvec3::Subtract(moment_sum, zvvec3::Cross(w, angular_momentum)), rotation, inverse_inertia);
    WriteVector(dy, velocity);
    WriteVector(dy + 3, zvvec3::Scale(force_sum, inverse_mass));
    // The quaternion's derivative is the rate already held in y[10..13]; the rate's own derivative
    // comes from ω and ω̇.
    for (int32 i = 6; i < 10; ++i)
        dy[i] = y[i + 4];
    WriteOrientationAcceleration(dy + 10, w, w_dot, orientation);
}

void bodysystem::Initialise()
{
    system_inertia = {};
    position = {};
    total_mass = 0.0;
    zvvector3d moments;
    zvvector3d sum;
    for (int32 i = 0; i < body_count; ++i)
    {
        total_mass += bodies[i]->Mass;
        moments = zvvec3::Add(moments, zvvec3::Scale(bodies[i]->position, bodies[i]->Mass));
        sum = zvvec3::Add(sum, bodies[i]->position);
    }
    // Massless members: no acceleration from forces, centred on their mean position.
    if (total_mass != 0.0 && std::isfinite(total_mass))
    {
        // E.g. 1 kg at x = 0 and 3 kg at x = 4 put the centre at x = 3 with inverse mass 0.25.
        position = zvvec3::Scale(moments, 1.0 / total_mass);
        inverse_mass = 1.0 / total_mass;
    }
    else
    {
        position = body_count > 0 ? zvvec3::Scale(sum, 1.0 / body_count) : zvvector3d{};
        inverse_mass = 0.0;
    }

    for (int32 i = 0; i < body_count; ++i)
    {
        rigidbody& body = *bodies[i];
        const zvvector3d r = zvvec3::Subtract(body.position, position);
        body_offsets[i] = r;
        body_rotations[i] = body.rotation;
        // Member inertia turned into system axes as Rᵀ·I·R, then moved to the centre by the
        // parallel-axis term m(|r|²δ − r rᵀ); e.g. 2 kg at r = (1, 0, 0) adds 2 kg m² to yy and zz
        // and nothing to xx.
        const zvmatrix3d turned = RowProduct(RowProduct(Transposed(body.rotation), body.Inertia), body.rotation);
        const float64 rr = zvvec3::Dot(r, r);
        const float64 rv[3] = {r.x, r.y, r.z};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                system_inertia.m[3 * row + column] += turned.m[3 * row + column] +
                                                      body.Mass * ((row == column ? rr : 0.0) - rv[row] * rv[column]);
        body.absorbed = true;
    }
    // Inverted once; offsets, rotations and inertia stay as taken from the members' poses at this
    // call.
    inverse_inertia = zvmath::InvertMatrix3(system_inertia);
}

void bodysystem::ProjectState() { orientation.Normalize(); }

void bodysystem::Transform(const zvvector3d& t, const zvmatrix3d& m)
{
    // Applies m after the present orientation and maps the centre as p·m + t; members move only
    // when SetContinuousState next writes their poses.
    rotation = RowProduct(zvmath::QuaternionToMatrix(orientation), m);
    orientation = zvmath::MatrixToQuaternion(rotation);
    position = zvvec3::Add(RowTimes(position, m), t);
}

void bodysystem::SetVelocity(const zvvector3d& linear, const zvvector3d& angular)
{
    velocity = linear;
    angular_velocity = angular;
}

void bodysystem::WriteOutputs(zvmessagepump& pump)
{
    for (int32 i = 0; i < body_count; ++i)
        bodies[i]->WriteOutputs(pump);
}

void BuildBodySystems(zvmodelmanager& manager)
{
    std::vector<body_group> groups;
    int32 joints = 0;
    // Pass one unions bodies joint by joint so that each body ends up in at most one group.
    for (zvuniverse* element : manager.DynamicObjects)
    {
        if (!IsRigidJoint(element))
            continue;
        const jointlinear& joint = *static_cast<const jointlinear*>(element);
        rigidbody* a = joint.Body0;
        rigidbody* b = joint.Body1;
        if (!a || !b || a == b)
        {
            zvlog::Print(true, kTag, "rigid body systems: joint '%s' does not join two bodies\n", joint.Name);
            continue;
        }
        const int64 group_a = FindGroup(groups, a);
        const int64 group_b = FindGroup(groups, b);
        // Only a grouped adds b to it; only b grouped adds a; different groups move b's group into
        // a's and empty it; neither grouped makes a new pair; same group changes nothing. E.g.
        // joints A–B, C–D, B–C give {A,B}, {C,D}, then {A,B,C,D} and an empty group.
        if (group_a >= 0 && group_b < 0)
            groups[size_t(group_a)].push_back(b);
        else if (group_a < 0 && group_b >= 0)
            groups[size_t(group_b)].push_back(a);
        else if (group_a >= 0 && group_a != group_b)
        {
            body_group& into = groups[size_t(group_a)];
            body_group& from = groups[size_t(group_b)];
            into.insert(into.end(), from.begin(), from.end());
            from.clear();
        }
        else if (group_a < 0)
            groups.push_back({a, b});
        zvlog::Print(false, kTag, "    rigid body systems: %s <-> %s\n", a->Name, b->Name);
        ++joints;
    }
    if (joints > 0)
        zvlog::Print(false, kTag, "rigid body systems: %d joints\n", joints);

    int32 built = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const body_group& group = groups[g];
        // Systems are numbered by group index, so emptied groups leave gaps in the numbering.
        const int32 m = int32(g);
        // An oversized group is logged and its bodies stay separate in the dynamics list.
        if (group.size() > size_t(bodysystem::kMaximumBodies))
        {
            zvlog::Print(true, kTag, "rigid body system %d: %d bodies from '%s' are too many, not joined\n", m,
                         int32(group.size()), group.front()->Name);
        }
        else if (!group.empty())
        {
            void* block = zvmemory::Allocate(sizeof(bodysystem), "zvmodelmananger::zvbodysystem", true);
            // Storage comes from zvmemory and the system is built in it with placement new; owned
            // is set below.
            bodysystem* system = ::new (block) bodysystem();
            for (rigidbody* body : group)
            {
                system->AddBody(body);
                // Members leave the dynamics list for the absorbed list before Initialise, which
                // reads their present positions and rotations.
                RemoveElement(manager.DynamicObjects, body);
                manager.absorbed_objects.Append(body);
            }
            system->owned = true;
            system->Initialise();
            // Links are set after Initialise, which does not use gravity.
            system->aircraft_link = manager.aircraft_element;
            system->telemetry_link = manager.telemetry_element;
            manager.DynamicObjects.Append(system);
            ++built;

            zvlog::Print(false, kTag, "rigid body system %d: %d bodies\n", m, system->body_count);
            zvlog::Print(false, kTag, "rigid body system %d: %.3f kg  at ( %.3f %.3f %.3f )\n", m, system->total_mass,
                         system->position.x, system->position.y, system->position.z);
            // The inertia is printed column by column; being symmetric, its columns read as rows.
            LogColumn(m, system->system_inertia, 0, "rigid body system %d: ( %.3f %.3f %.3f )\n");
            LogColumn(m, system->system_inertia, 1, "rigid body system %d: ( %.3f %.3f %.3f ) kg m2\n");
            LogColumn(m, system->system_inertia, 2, "rigid body system %d: ( %.3f %.3f %.3f )\n");
        }
        zvlog::Print(false, kTag, "rigid body systems: %d systems\n", built);
    }
}
