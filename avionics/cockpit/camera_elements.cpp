/*
 * Defines two camera element types and sends each one's view to the message pump as a single
 * fixed-layout camera record. camera rides rigidly on its body: Initialise orthonormalises its
 * axes and stores its point and axes in the body's frame, and WriteOutputs places them using the
 * body's current pose. camera_head creates a light rigid body of its own in CreateSubElements. In
 * each Update it adds spring and damper force and moment pulling that body toward the camera point
 * and axes on the linked body, and reports the head body's motion. WriteOutputs uses the id and
 * name hash set in RegisterOutputs.
 */
#include "avionics/cockpit/camera_elements.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmemory.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
constexpr uint32 kCameraMessage = 18;
// Mass given to the head body created in CreateSubElements.
constexpr float64 kHeadMass = 0.01;
constexpr uint64 kInCockpitBit = 1;
// camera may set both bits; camera_head sets only the in-cockpit bit.
constexpr uint64 kMirrorBit = 2;

// Inside the elements Scale would name their own Scale(length, mass): Times instead.
zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// v / |v|; false, v unchanged, for a zero or non-finite length.
bool Normalise(zvvector3d& v)
{
    const float64 length = zvvec3::Length(v);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

// x made unit, y = z × x and z = x × y, both unit. A file may give a zero x axis or a z axis
// along x; those would leave no frame, so the nearest usable axes stand in.
void Orthonormalise(zvvector3d& x, zvvector3d& y, zvvector3d& z)
{
    if (!Normalise(x))
        x = {1, 0, 0};
    // If z is zero or parallel to x, y comes out zero, so world z is tried and then world x. For x
    // = (0,0,1) and z = (0,0,2), both of the first two are zero and (1,0,0) × x gives (0,-1,0).
    y = Cross(z, x);
    if (!Normalise(y))
    {
        y = Cross({0, 0, 1}, x);
        if (!Normalise(y))
        {
            y = Cross({1, 0, 0}, x);
            Normalise(y);
        }
    }
    // z is rebuilt from x and y, so the given z only decides which way y points.
    z = Cross(x, y);
    Normalise(z);
}

// The camera point and axes in the body's frame.
void ExpressInBody(const rigidbody& body, const zvvector3d& r0, const zvvector3d (&axes)[3], zvvector3d& offset,
                   zvvector3d (&body_axes)[3])
{
    for (int i = 0; i < 3; ++i)
        body_axes[i] = body_frame::RowTimesTransposed(axes[i], body.B0);
    offset = body_frame::RowTimesTransposed(Subtract(r0, body.R0), body.B0);
}

struct camera_view
{
    // Fields are listed in the order SendCamera writes them; flags carries kInCockpitBit and
    // kMirrorBit.
    uint64 flags = 0;
    zvvector3d position;
    zvvector3d velocity;
    zvvector3d x_axis;
    zvvector3d z_axis;
    zvquaterniond orientation;
    zvvector3d direction;
};

// The 176-byte camera message, laid out whole and then written at once; nothing when the pump has
// no room.
bool SendCamera(zvmessagepump& pump, uint32 id, const void* sender, uint64 name_hash, const camera_view& view)
{
    // If the header cannot be written, no payload is written either.
    if (!pump.WriteHeader(id, true, false, zvmessagepump::kTypeCamera, zvmessagepump::kCameraRecordSize))
        return false;
    uint8 payload[zvmessagepump::kCameraRecordSize];
    uint32 at = 0;
    const auto put = [&](auto value) {
        // Every field must be exactly 8 bytes. The 22 writes below (three scalars, five vectors,
        // four quaternion parts) total 176 bytes.
        static_assert(sizeof value == 8);
        std::memcpy(payload + at, &value, 8);
        at += 8;
    };
    const auto put_vector = [&](const zvvector3d& v) {
        put(v.x);
        put(v.y);
        put(v.z);
    };
    // The element's address is sent as a number to identify the sender.
    put(uint64(reinterpret_cast<std::uintptr_t>(sender)));
    put(name_hash);
    put(view.flags);
    put_vector(view.position);
    put_vector(view.velocity);
    put_vector(view.x_axis);
    put_vector(view.z_axis);
    put(view.orientation.w);
    put(view.orientation.x);
    put(view.orientation.y);
    put(view.orientation.z);
    put_vector(view.direction);
    pump.WriteRawBytes(payload, at);
    return true;
}

void AddToSummary(zvmodel_summary& summary, zvuniverse* element, const zvstring& tags, uint64 flag)
{
    // The three lists are appended in step, so one index names the same camera in each. Tags is
    // what goes into camera_descriptions.
    summary.camera_names.Append(element->Name);
    summary.camera_descriptions.Append(tags);
    summary.cameras.Append({element, element->Name.Hash(), flag});
}

// model_id + 1 goes in the upper 16 bits and the message kind in the lower: model_id 0 gives
// 0x10012. Every camera of a model shares this id, and the sender and name hash tell them apart.
uint32 CameraMessageId(const zvmodelmanager& manager) { return (uint32(manager.model_id + 1) << 16) | kCameraMessage; }

void RegisterCamera(zvtypeinfo& type)
{
    zvproperties<camera>(type)
        .Link("Body", &camera::Body, 0x10000)
        .Variable("R0", &camera::R0)
        .Variable("X0", &camera::X0)
        .Variable("Z0", &camera::Z0)
        .Variable("Direction", &camera::Direction)
        .Variable("InCockpit", &camera::InCockpit)
        .Variable("Description", &camera::Description)
        .Variable("Tags", &camera::Tags)
        .Variable("MirrorCamera", &camera::MirrorCamera);
}

void RegisterCameraHead(zvtypeinfo& type)
{
    zvproperties<camera_head>(type)
        .Variable("Kf", &camera_head::Kf)
        .Variable("Df", &camera_head::Df)
        .Variable("Kt", &camera_head::Kt)
        .Variable("Dt", &camera_head::Dt)
        .Link("Body", &camera_head::Body, 0x10000)
        .Variable("R0", &camera_head::R0)
        .Variable("X0", &camera_head::X0)
        .Variable("Y0", &camera_head::Y0)
        .Variable("Z0", &camera_head::Z0)
        .Variable("Direction", &camera_head::Direction)
        .Variable("InCockpit", &camera_head::InCockpit)
        .Variable("Description", &camera_head::Description)
        .Variable("Tags", &camera_head::Tags)
        .Function<&camera_head::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(camera, zvuniverse, RegisterCamera)
ZV_REGISTER_TYPE(camera_head, zvuniverse, RegisterCameraHead)

// ---- camera ----

camera::camera() : zvuniverse(0, 0, 0) {}

// Flag 1 marks a mirror camera; camera_head always passes 0.
void camera::CollectModelInfo(zvmodel_summary& summary) { AddToSummary(summary, this, Tags, MirrorCamera ? 1 : 0); }

// Only the point scales; the axes are directions, and the mass factor is ignored.
void camera::Scale(float64 length_factor, float64) { R0 = Times(R0, length_factor); }

void camera::Initialise()
{
    // X0 and Z0 are rewritten in place, and y_axis is derived from them.
    Orthonormalise(X0, y_axis, Z0);
    if (Body)
        ExpressInBody(*Body, R0, {X0, y_axis, Z0}, offset_body, axes_body);
}

void camera::RegisterOutputs(zvmodelmanager& manager)
{
    output_id = CameraMessageId(manager);
    name_hash = Name.Hash();
}

void camera::WriteOutputs(zvmessagepump& pump)
{
    if (!Body)
        return;
    camera_view view;
    view.flags = (InCockpit ? kInCockpitBit : 0) | (MirrorCamera ? kMirrorBit : 0);
    // The body position plus the stored offset turned by the current rotation, then converted to
    // global coordinates.
    view.position = zvgeo::LocalToGlobal(Add(Body->position, body_frame::RowTimes(offset_body, Body->rotation)));
    // The body's own velocity: the rotation's share at the camera point is left out.
    view.velocity = zvgeo::RotateToGlobal(Body->velocity);
    // The axes are sent as set; the body's turn travels separately in orientation.
    view.x_axis = X0;
    view.z_axis = Z0;
    view.orientation = zvgeo::RotateQuaternionToGlobal(Body->orientation);
    view.direction = Direction;
    SendCamera(pump, output_id, this, name_hash, view);
}

// ---- camera_head ----

// Three continuous states are declared but never used: the head body carries the motion.
camera_head::camera_head() : zvuniverse(0, 3, 0) {}

void camera_head::CollectModelInfo(zvmodel_summary& summary) { AddToSummary(summary, this, Tags, 0); }

zvslist<zvuniverse*> camera_head::CreateSubElements()
{
    // At most one head is ever made; a later call returns an empty list.
    if (head)
        return {};
    void* block = zvmemory::Allocate(sizeof(rigidbody), "zv_camerahead::testbody", true);
    head = ::new (block) rigidbody();
    head->Name = Name + zvstring("Head");
    head->R0 = R0;
    // The axes become the rows of B0 as they stand at this call, so they are unit only if
    // Orthonormalise has already run.
    head->B0 = zvmatrix3d{{X0.x, X0.y, X0.z, Y0.x, Y0.y, Y0.z, Z0.x, Z0.y, Z0.z}};
    head->Mass = kHeadMass;
    zvslist<zvuniverse*> list;
    list.Append(head);
    return list;
}

void camera_head::Scale(float64 length_factor, float64) { R0 = Times(R0, length_factor); }

void camera_head::Initialise()
{
    // Negative springs or dampers drive the head away without bound.
    CheckSetting(Kf, "Kf", 0.0, 1e9, 10.0);
    CheckSetting(Df, "Df", 0.0, 1e9, 1.0);
    CheckSetting(Kt, "Kt", 0.0, 1e9, 0.02);
    CheckSetting(Dt, "Dt", 0.0, 1e9, 0.01);
    // Y0 is overwritten with Z0 × X0, so the given Y0 only counts if CreateSubElements reads it
    // first.
    Orthonormalise(X0, Y0, Z0);
    if (Body)
        ExpressInBody(*Body, R0, {X0, Y0, Z0}, offset_body, axes_body);
}

void camera_head::RegisterOutputs(zvmodelmanager& manager)
{
    output_id = CameraMessageId(manager);
    name_hash = Name.Hash();
}

void camera_head::Update(float64)
{
    // The time step is unused: the spring and damper act only through the force and moment they
    // add.
    if (!Body || !head)
        return;
    const rigidbody& a = *Body;
    rigidbody& h = *head;
    const zvvector3d r = body_frame::RowTimes(offset_body, a.rotation);
    const zvvector3d target = Add(a.position, r);
    // The target velocity includes the rotation's share, ω × r, at the camera point.
    const zvvector3d target_velocity = Add(a.velocity, Cross(a.angular_velocity, r));
    const zvvector3d dp = Subtract(h.position, target);
    const zvvector3d dv = Subtract(h.velocity, target_velocity);
    // Only spin relative to the body is damped, so the head is free to turn along with its body.
    const zvvector3d dw = Subtract(h.angular_velocity, a.angular_velocity);

    zvvector3d f;
    zvvector3d t;
    for (int i = 0; i < 3; ++i)
    {
        const zvvector3d c = body_frame::RowTimes(axes_body[i], a.rotation);
        // Along each world-turned camera axis c, the force is −Kf·(c·dp) − Df·(c·dv). Over a unit
        // triad this sums to −Kf·dp − Df·dv: with Kf 10 and the head 0.02 m behind the target
        // along x, the pull is 0.2 N forward.
        f = Subtract(f, Times(c, Kf * Dot(c, dp) + Df * Dot(c, dv)));
        t = Subtract(t, Times(c, Dt * Dot(c, dw)));
        // Turns the head's own axis back onto the camera axis.
        const zvvector3d own{h.rotation.m[3 * i], h.rotation.m[3 * i + 1], h.rotation.m[3 * i + 2]};
        // own × c is zero when the axes are aligned and grows with the sine of the angle between
        // them.
        t = Add(t, Times(Cross(own, c), Kt));
    }
    // Added to the existing sums rather than assigned, so other contributions to the head's force
    // and moment are kept.
    h.force_sum = Add(h.force_sum, f);
    h.moment_sum = Add(h.moment_sum, t);
}

zvvector3d camera_head::Output() const
{
    if (!Body || !head)
        return R0;
    // The head's displacement from the body is carried back through the transposed current
    // rotation and added to the body's R0, giving a point in model coordinates. Without both
    // links, R0 itself is returned.
    return Add(Body->R0, body_frame::RowTimesTransposed(Subtract(head->position, Body->position), Body->rotation));
}

void camera_head::WriteOutputs(zvmessagepump& pump)
{
    if (!Body || !head)
        return;
    camera_view view;
    view.flags = InCockpit ? kInCockpitBit : 0;
    // Uses the head body's own position, velocity and orientation, so the view shows its lag and
    // sway.
    view.position = zvgeo::LocalToGlobal(head->position);
    view.velocity = zvgeo::RotateToGlobal(head->velocity);
    view.x_axis = zvgeo::RotateToGlobal(X0);
    view.z_axis = Z0;
    view.orientation = zvgeo::RotateQuaternionToGlobal(head->orientation);
    view.direction = Direction;
    SendCamera(pump, output_id, this, name_hash, view);
}
