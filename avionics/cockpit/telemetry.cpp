/*
 * Implements the per-model telemetry element. Its variometer and filtered airspeed are continuous
 * states that the integrator advances. Update re-reads the terrain height only after the body has
 * moved. Each output pass publishes the body's pose, instrument values, contact, damage and splash
 * positions as messages in the model's id group. Other elements report into it through its
 * setters, mostly via the zvmodel_world forwarders at the end. Until RegisterOutputs has run,
 * group is 0 and vario_id is 0. Damage and splash positions are cleared once sent. The freeconnect
 * type's two links are registered here as well.
 */
#include "avionics/cockpit/telemetry.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvrandom.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <cstring>

namespace
{
// Flag passed with both freeconnect properties when they are registered.
constexpr uint32 kPassThrough = 0x4;
constexpr float64 kStandardGravity = 9.81;
// The terrain is asked again once the body has moved more than 5 mm.
constexpr float64 kTerrainResampleSquared = 2.5e-5;

// Maps each description name to its member; Body is linked as a rigidbody at its field offset.
void RegisterTelemetry(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&telemetry::Body), 0x10000);
    zvproperties<telemetry>(type)
        .Variable("Value0", &telemetry::Value0)
        .Variable("Value1", &telemetry::Value1)
        .Variable("Value2", &telemetry::Value2)
        .Variable("Value3", &telemetry::Value3)
        .Variable("Value4", &telemetry::Value4)
        .Variable("Value5", &telemetry::Value5)
        .Variable("Value6", &telemetry::Value6)
        .Variable("Value7", &telemetry::Value7)
        .Variable("Name0", &telemetry::Name0)
        .Variable("Name1", &telemetry::Name1)
        .Variable("Name2", &telemetry::Name2)
        .Variable("Name3", &telemetry::Name3)
        .Variable("Name4", &telemetry::Name4)
        .Variable("Name5", &telemetry::Name5)
        .Variable("Name6", &telemetry::Name6)
        .Variable("Name7", &telemetry::Name7)
        .Variable("RotationSpeed0", &telemetry::RotationSpeed0)
        .Variable("RotationSpeed1", &telemetry::RotationSpeed1)
        .Variable("RotationSpeed2", &telemetry::RotationSpeed2)
        .Variable("RotationSpeed3", &telemetry::RotationSpeed3)
        .Variable("CompensatedVariometer", &telemetry::CompensatedVariometer)
        .Variable("Airspeed", &telemetry::Airspeed)
        .Variable("CopilotPosition", &telemetry::CopilotPosition)
        .Variable("PowerPosition", &telemetry::PowerPosition)
        .Variable("FlapPosition", &telemetry::FlapPosition)
        .Variable("GearPosition", &telemetry::GearPosition)
        .Variable("BrakePosition", &telemetry::BrakePosition)
        .Variable("AirbrakePosition", &telemetry::AirbrakePosition)
        .Variable("WinchIsConnected", &telemetry::WinchIsConnected)
        .Variable("LookAtPosition", &telemetry::LookAtPosition)
        .List("FlapPositions", &telemetry::FlapPositions);
}

void RegisterFreeConnect(zvtypeinfo& type)
{
    zvproperties<freeconnect>(type)
        .Variable("GetVector3", &freeconnect::GetVector3, kPassThrough)
        .Variable("SetValue", &freeconnect::SetValue, kPassThrough);
}

// memcpy writes the value's bytes at any alignment, in host byte order.
void PutUint32(uint8* at, uint32 value) { std::memcpy(at, &value, 4); }
void PutFloat32(uint8* at, float32 value) { std::memcpy(at, &value, 4); }
}  // namespace

ZV_REGISTER_TYPE(telemetry, zvuniverse, RegisterTelemetry)
ZV_REGISTER_TYPE(freeconnect, zvuniverse, RegisterFreeConnect)

telemetry::telemetry() : zvuniverse(0, 2, 0)
{
    telemetry_link = this;
    for (float64& entry : noise_table)
    {
        // Each instance draws its own table, so two telemetry elements produce different noise for
        // the same x.
        const float64 u = zvrandom::Range(-1.0, 1.0);
        entry = u * u * u;
    }
}

float64 telemetry::Noise(float64 x) const
{
    // The guarded truncation keeps NaN and huge arguments defined; 64 bits keep the period exact
    // for every integer a float64 holds.
    const int32 index = int32(zvmath::TruncateInt64(x) & (kNoiseSize - 1));
    // Example: x = 257.25 gives index 257 & 255 = 1 and f = 0.25, so the result is 0.75·table[1] +
    // 0.25·table[2].
    const float64 f = x - std::trunc(x);
    // The neighbour index wraps too, so x = 255.5 blends table[255] with table[0].
    return (1.0 - f) * noise_table[index] + f * noise_table[(index + 1) & (kNoiseSize - 1)];
}

void telemetry::SetMassProperties(float64 mass_in, const zvvector3d& centre_of_gravity_in)
{
    mass = mass_in;
    centre_of_gravity = centre_of_gravity_in;
}

void telemetry::SetContactPoint(const zvvector3d& point)
{
    contact_point = point;
    // Stays true until the next SetContinuousState clears it; GetDerivatives latches it for
    // output.
    contact = true;
}

void telemetry::SetDamaged()
{
    damaged = true;
    // A telemetry created by type name has no owner until a model takes it.
    if (owner)
        owner->SetChanged();
}

void telemetry::AppendPosition(const zvvector3d& point)
{
    // splash_count is reset only by WriteOutputs, so extra points in one frame are dropped
    // silently.
    if (splash_count < kMaxPositionsPerFrame)
        splash_positions[splash_count++] = point;
}

// Rows are read as (input, output) pairs in ascending input order. Example: rows (0,0), (1,10),
// (2,30): x = 1.5 gives 10 + 0.5·20 = 20, x = −1 gives 0, and x = 3 gives 30. An empty table
// returns x unchanged, and a single row gives its y for every x. A NaN input matches no test and
// gives 0.
float64 telemetry::MapFlapPosition(float64 x) const
{
    const int64 n = FlapPositions.count;
    if (n == 0)
        return x;
    const zvvector2d* rows = FlapPositions.items;
    float64 value = 0.0;
    // Every interval is tested, and the last one that contains x sets the value; the two end
    // clamps below override it.
    for (int64 i = 0; i + 1 < n; ++i)
        if (rows[i].x <= x && x < rows[i + 1].x)
            value = rows[i].y + (x - rows[i].x) / (rows[i + 1].x - rows[i].x) * (rows[i + 1].y - rows[i].y);
    if (x <= rows[0].x)
        value = rows[0].y;
    if (x >= rows[n - 1].x)
        value = rows[n - 1].y;
    return value;
}

// ---- states ----

void telemetry::GetContinuousState(float64* y)
{
    // State layout: y[0] is the variometer and y[1] is the filtered airspeed.
    y[0] = variometer;
    y[1] = airspeed_filtered;
}

void telemetry::SetContinuousState(float64, const float64* y)
{
    variometer = y[0];
    airspeed_filtered = y[1];
    contact = false;
}

void telemetry::Update(float64)
{
    // An aircraft made by type name has no terrain source to ask.
    if (!Body || !aircraft_link || !aircraft_link->terrain_height)
        return;
    // terrain_sample_position starts at the zero vector, so the first update samples unless the
    // body is within 5 mm of the origin.
    const zvvector3d p = Body->position;
    const zvvector3d moved = zvvec3::Subtract(p, terrain_sample_position);
    if (zvvec3::Dot(moved, moved) > kTerrainResampleSquared)
    {
        // The world position is converted to map coordinates before the aircraft's terrain query.
        terrain_height = aircraft_link->GetTerrainHeightAtLatLon(zvgeo::PositionToMap(p));
        terrain_sample_position = p;
    }
}

// The model moves in earth-centred coordinates, whose z axis is the polar axis: the climb is the
// velocity along the local up vector.
float64 telemetry::ClimbRate() const
{
    if (!Body)
        return 0.0;
    // Without an aircraft there is no up vector, so the raw z velocity stands in.
    return aircraft_link ? zvvec3::Dot(Body->velocity, aircraft_link->GetUpVector()) : Body->velocity.z;
}

void telemetry::GetDerivatives(float64 time, const float64* y, float64* derivatives)
{
    const float64 climb = ClimbRate();
    // Both branches are first-order lags on y[0]. The compensated one has a 1 s time constant, and
    // the plain one has 0.1 s, from the factor 10.
    if (CompensatedVariometer)
    {
        // Total-energy climb: the kinetic energy's rate counted as height, over 1 s.
        float64 energy_rate = 0.0;
        if (Body)
        {
            const zvvector3d wind = aircraft_link ? aircraft_link->GetWindAt(Body->position, time) : zvvector3d{};
            const float64 g = aircraft_link ? aircraft_link->GetGravityConstant() : kStandardGravity;
            // The velocity is taken relative to the wind. Example: 30 m/s airspeed along the path
            // with −1 m/s² acceleration along it and g = 9.81 gives about −3.06 m/s; with a 2 m/s
            // climb the variometer heads toward about −1.06.
            energy_rate = zvvec3::Dot(zvvec3::Subtract(Body->velocity, wind), Body->acceleration) / g;
        }
        derivatives[0] = energy_rate + climb - y[0];
    }
    else
        derivatives[0] = 10.0 * (climb - y[0]);
    // Airspeed low-pass with a 1 s time constant; WriteOutputs reports the live value minus this
    // as the trend.
    derivatives[1] = Airspeed.Get() - y[1];
    // Latched at every evaluation, so the output pass sees the contact from the last derivative
    // call, after SetContinuousState has cleared the live flag.
    contact_latched = contact;
}

// ---- outputs ----

void telemetry::RegisterOutputs(zvmodelmanager& manager)
{
    // Example: model_id 0 gives group 0x10000, so the variometer goes out as 0x10009.
    group = uint32(manager.model_id + 1) << 16;
    vario_id = manager.GetMessageId(Name + zvstring(".Vario"));
    splash_particle_id = manager.GetMessageId(Name + zvstring(".SplashCreateParticle"));
}

void telemetry::WriteOutputs(zvmessagepump& pump)
{
    // The yaw rate is the negated angular velocity about the local up axis (z without an
    // aircraft). It reads 0 when there is no body.
    variometer_out = variometer;
    yaw_rate_out = 0.0;
    if (Body)
        yaw_rate_out = aircraft_link ? -zvvec3::Dot(Body->angular_velocity, aircraft_link->GetUpVector())
                                     : -Body->angular_velocity.z;
    airspeed_trend = Airspeed.Get() - airspeed_filtered;

    // Each send stands alone: one that does not fit is dropped and the pass goes on.
    if (Body)
    {
        const zvvector3d& p = Body->position;
        // r is R0 turned by the body's rotation; subtracting it gives the model origin. Rigid-body
        // kinematics gives the origin's velocity as v − ω×r.
        const zvvector3d r = body_frame::RowTimes(Body->R0, Body->rotation);
        const zvvector3d origin = zvvec3::Subtract(p, r);
        const zvvector3d origin_velocity =
            zvgeo::RotateToGlobal(zvvec3::Subtract(Body->velocity, zvvec3::Cross(Body->angular_velocity, r)));
        // The look-at point is LookAtPosition taken relative to R0, turned with the body and
        // placed at the body's position.
        const zvvector3d look_at = zvvec3::Add(
            p, body_frame::RowTimes(zvvec3::Subtract(LookAtPosition, Body->R0), Body->rotation));
        // Both pairs carry the same velocity under kOriginVelocity, so that id is sent twice in
        // each pass.
        pump.SendVector3Pair(group | kOriginPosition, zvgeo::LocalToGlobal(origin), group | kOriginVelocity,
                             origin_velocity);
        pump.SendVector3Pair(group | kLookAtPosition, zvgeo::LocalToGlobal(look_at), group | kOriginVelocity,
                             origin_velocity);
        pump.SendVector3(group | kAcceleration, Body->acceleration);
        pump.SendQuaternion(group | kOrientation, zvgeo::RotateQuaternionToGlobal(Body->orientation));
        pump.SendVector3(group | kAngularVelocity, zvgeo::RotateToGlobal(Body->angular_velocity));
    }

    // Sent even without a body; the variometer then settles toward zero climb.
    pump.SendDouble(group | kVariometer, variometer);
    // An unnamed telemetry has no ".Vario" name; id 0 would end a reader's walk through the pump.
    if (vario_id != 0)
        pump.SendDouble(vario_id, variometer);
    pump.SendDouble(group | kAirbrakeControl, airbrake_control);
    pump.SendDouble(group | kYawRate, yaw_rate_out);
    pump.SendDouble(group | kAirspeedTrend, airspeed_trend);
    pump.SendDouble(group | kVariometerCopy, variometer_out);
    pump.SendVector3(group | kWind, aircraft_link ? aircraft_link->GetWind() : zvvector3d{});
    pump.SendDouble(group | kAirspeed, Airspeed.Get());

    // Optional inputs are sent only when linked, so readers get no message at all for an
    // unconnected one.
    if (!CopilotPosition.IsUnconnected())
        pump.SendDouble(group | kCopilotPosition, CopilotPosition.Get());
    if (!PowerPosition.IsUnconnected())
        pump.SendDouble(group | kPowerPosition, PowerPosition.Get());
    if (!FlapPosition.IsUnconnected())
        pump.SendVector3(group | kFlapPosition,
                         {MapFlapPosition(FlapPosition.Get()), float64(FlapPositions.count), 0.0});
    if (!GearPosition.IsUnconnected())
        pump.SendDouble(group | kGearPosition, GearPosition.Get());
    if (!BrakePosition.IsUnconnected())
        pump.SendDouble(group | kBrakePosition, BrakePosition.Get());
    if (!AirbrakePosition.IsUnconnected())
        pump.SendDouble(group | kAirbrakePosition, AirbrakePosition.Get());
    if (!WinchIsConnected.IsUnconnected())
        pump.SendDouble(group | kWinchIsConnected, WinchIsConnected.Get());

    // The last contact point is kept and still sent, with flag 0, once contact has cleared.
    const zvvector3d contact_global = zvgeo::LocalToGlobal(contact_point);
    pump.SendVector4Plain(group | kContact,
                          {contact_latched ? 1.0 : 0.0, contact_global.x, contact_global.y, contact_global.z});
    if (damaged)
    {
        // Several SetDamaged calls before one pass give a single signal.
        pump.SendSignal(group | kDamaged);
        damaged = false;
    }
    pump.SendVector4Plain(group | kExtra, extra);

    if (splash_count > 0)
    {
        // u32 count, u32 2, float32 1.0, then one float32 triple per position.
        uint8 block[(kMaxPositionsPerFrame + 1) * 12];
        PutUint32(block, splash_count);
        PutUint32(block + 4, 2);
        PutFloat32(block + 8, 1.0f);
        for (uint32 i = 0; i < splash_count; ++i)
        {
            uint8* at = block + 12 * (i + 1);
            PutFloat32(at, float32(splash_positions[i].x));
            PutFloat32(at + 4, float32(splash_positions[i].y));
            PutFloat32(at + 8, float32(splash_positions[i].z));
        }
        pump.SendBytes(group | kSplashPositions, block, (splash_count + 1) * 12);
        splash_count = 0;
    }

    const zvgetinput<float64>* speeds[] = {&RotationSpeed0, &RotationSpeed1, &RotationSpeed2, &RotationSpeed3};
    // Rotation speeds use ids 10 to 13, which end just below kDamaged at 14.
    for (uint32 k = 0; k < 4; ++k)
        if (!speeds[k]->IsUnconnected())
            pump.SendDouble(group | (kRotationSpeed0 + k), speeds[k]->Get());
}

// ---- the model manager's view ----

zvuniverse* zvmodel_world::TelemetryElement(telemetry* element) { return element; }
// These forwarders let the model manager reach telemetry members; the owner set here is the one
// SetDamaged notifies.
void zvmodel_world::SetTelemetryOwner(telemetry* element, zvmodelmanager* owner) { element->owner = owner; }

void zvmodel_world::SetMassProperties(telemetry* element, float64 mass, const zvvector3d& centre_of_gravity)
{
    element->SetMassProperties(mass, centre_of_gravity);
}

void zvmodel_world::SetModelLength(telemetry* element, float64 length) { element->SetModelLength(length); }
float64 zvmodel_world::GetModelLength(const telemetry* element) { return element->GetModelLength(); }
void zvmodel_world::SetContactPoint(telemetry* element, const zvvector3d& point) { element->SetContactPoint(point); }
void zvmodel_world::SetDamaged(telemetry* element) { element->SetDamaged(); }
void zvmodel_world::AppendPosition(telemetry* element, const zvvector3d& point) { element->AppendPosition(point); }
rigidbody* zvmodel_world::TelemetryBody(const telemetry* element) { return element->Body; }
void zvmodel_world::SetAirbrakeControl(telemetry* element, float64 value) { element->SetAirbrakeControl(value); }
float64 zvmodel_world::Noise(const telemetry* element, float64 x) { return element->Noise(x); }
