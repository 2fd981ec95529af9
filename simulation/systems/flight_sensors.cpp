/*
 * Registers and implements three sensors. flight_path_vector and terrain_radar sample the linked
 * rigidbody and the aircraft element in Update and hold their results in fields that the output
 * functions return; when either link is missing, both skip the update. ground_sensor integrates
 * one continuous state, Value, from the derivatives the solver asks for, and DetectEvents forces
 * it to 0 whenever the enable input drops. Crossing serves terrain_radar.
 */
#include "simulation/systems/flight_sensors.h"

#include "foundation/zvgeo.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/zvsystem_element.h"

namespace flight_sensors_detail
{
void RegisterFlightPathVector(zvtypeinfo& type)
{
    zvproperties<flight_path_vector>(type)
        .Link("Body", &flight_path_vector::Body)
        .Variable("MinimumSpeed", &flight_path_vector::MinimumSpeed)
        .Function<&flight_path_vector::OutputAngle>("OutputAngle")
        .Function<&flight_path_vector::OutputTrack>("OutputTrack")
        .Function<&flight_path_vector::OutputAcceleration>("OutputAcceleration")
        .Function<&flight_path_vector::OutputParked>("OutputParked");
}

void RegisterGroundSensor(zvtypeinfo& type)
{
    zvproperties<ground_sensor>(type)
        .Variable("InputEnable", &ground_sensor::InputEnable)
        .Variable("InputLeftLoad", &ground_sensor::InputLeftLoad)
        .Variable("InputRightLoad", &ground_sensor::InputRightLoad)
        .Variable("Threshold", &ground_sensor::Threshold)
        .Variable("Value", &ground_sensor::Value)
        .Function<&ground_sensor::Output>("Output");
}

void RegisterTerrainRadar(zvtypeinfo& type)
{
    zvproperties<terrain_radar>(type)
        .Link("Body", &terrain_radar::Body)
        .Function<&terrain_radar::OutputAlert>("OutputAlert")
        .Function<&terrain_radar::OutputDistance>("OutputDistance")
        .Function<&terrain_radar::OutputTime>("OutputTime");
}

// Where the path from height `from` at distance d0 to height `to` at d1 meets the terrain: by
// linear interpolation, d1 itself when it ends on the terrain.
float64 Crossing(float64 from, float64 to, float64 d0, float64 d1)
{
    // Callers always pass a from that is above the terrain and a to at or below it, so from is
    // never 0. Example: from 100 and to -100 over 0 to 500 m gives (0 - 500) / (-1 - 1) + 0 = 250
    // m.
    if (to == 0.0)
        return d1;
    return (d0 - d1) / (to / from - 1.0) + d0;
}
}  // namespace flight_sensors_detail

ZV_REGISTER_TYPE(flight_path_vector, zvuniverse, flight_sensors_detail::RegisterFlightPathVector)
ZV_REGISTER_TYPE(ground_sensor, zvuniverse, flight_sensors_detail::RegisterGroundSensor)
ZV_REGISTER_TYPE(terrain_radar, zvuniverse, flight_sensors_detail::RegisterTerrainRadar)

// ---- flight_path_vector ----

flight_path_vector::flight_path_vector() : zvuniverse(0, 0, 0) {}

void flight_path_vector::Update(float64)
{
    if (!Body || !aircraft_link)
        return;
    const zvvector3d& v = Body->velocity;
    const float64 speed = zvvec3::Length(v);
    // At rest there is no direction, whatever MinimumSpeed allows.
    if (speed >= MinimumSpeed && speed > 0.0)
    {
        parked = false;
        const zvvector3d up = aircraft_link->GetUpVector();
        // Dividing by speed is defined because the test above requires speed > 0, even if
        // MinimumSpeed is 0 or negative.
        const zvvector3d unit{v.x / speed, v.y / speed, v.z / speed};
        const zvvector3d y_axis{Body->rotation.m[3], Body->rotation.m[4], Body->rotation.m[5]};
        // Both dot products are cosines against unit vectors: climbing at 100 m/s with 10 m/s
        // upward gives angle 0.1. Track uses the second row of the body's rotation as its y axis.
        angle = zvvec3::Dot(unit, up);
        track = zvvec3::Dot(unit, y_axis);
        vertical_acceleration = zvvec3::Dot(up, Body->acceleration);
    }
    else
    {
        parked = true;
        angle = 0.0;
        track = 0.0;
        vertical_acceleration = 0.0;
    }
}

// ---- ground_sensor ----

ground_sensor::ground_sensor() : zvuniverse(0, 1, 0) { ZeroWhenDisabled(); }

int32 ground_sensor::GetStateDescriptors(uint32* words)
{
    words[0] = zvsystem_element::kPlainState;
    return ny;
}

void ground_sensor::GetContinuousState(float64* y) { y[0] = Value; }

void ground_sensor::SetContinuousState(float64, const float64* y) { Value = y[0]; }

void ground_sensor::GetDerivatives(float64, const float64*, float64* derivatives)
{
    if (!Enabled())
    {
        derivatives[0] = 0.0;
        return;
    }
    // Each leg over Threshold adds one half: one loaded leg gives a target of 0.5, both give 1.0.
    const float64 target =
        (InputLeftLoad.Get() > Threshold ? 0.5 : 0.0) + (InputRightLoad.Get() > Threshold ? 0.5 : 0.0);
    const float64 rate = kGain * (target - Value);
    // Far from the target, the rate is capped at 20 per second; within 0.5 of it, the gain takes
    // over with a 0.025 s time constant. Example: going from 0 to 1, Value climbs at 20/s for
    // 0.025 s to reach 0.5, then closes in exponentially.
    derivatives[0] = rate > kMaximumRate ? kMaximumRate : (rate < -kMaximumRate ? -kMaximumRate : rate);
}

// GetDerivatives alone only stops Value from moving; resetting it here and in the constructor
// holds it at 0 while unpowered.
void ground_sensor::DetectEvents() { ZeroWhenDisabled(); }

void ground_sensor::ZeroWhenDisabled()
{
    if (!Enabled())
        Value = 0.0;
}

// ---- terrain_radar ----

terrain_radar::terrain_radar() : zvuniverse(0, 0, 0) {}

void terrain_radar::Update(float64)
{
    using flight_sensors_detail::Crossing;
    if (!Body || !aircraft_link)
        return;
    const zvvector3d& p = Body->position;
    const zvvector3d& v = Body->velocity;
    const float64 speed = zvvec3::Length(v);
    // Signed height above the terrain: a sample below the sphere counts as below sea-level terrain.
    float64 h[kSamples];
    bool all_clear = true;
    for (int32 k = 0; k < kSamples; ++k)
    {
        // Sample k is where straight-line flight at the current velocity puts the aircraft after
        // kSampleTimes[k] seconds.
        const zvvector3d sample = zvvec3::Add(p, zvvec3::Scale(v, kSampleTimes[k]));
        h[k] = zvgeo::Altitude(sample) - aircraft_link->GetTerrainHeight(sample);
        all_clear = all_clear && h[k] > 0.0;
    }
    if (all_clear)
    {
        alert = 0.0;
        distance = 0.0;
        time_to_contact = 0.0;
        return;
    }
    // These are the path distances of the 5, 10 and 20 s samples, used as the ends of the
    // interpolation intervals.
    const float64 d5 = 5.0 * speed;
    const float64 d10 = 10.0 * speed;
    const float64 d20 = 20.0 * speed;
    float64 d = 0.0;
    // The earliest interval that goes from above the terrain to at or below it sets the distance.
    // When none does, as when the path is already at or below the terrain at 0 and 5 s, the alert
    // is still raised, with distance 0.
    if (h[0] > 0.0 && h[1] <= 0.0)
        d = Crossing(h[0], h[1], 0.0, d5);
    else if (h[1] > 0.0 && h[2] <= 0.0)
        d = Crossing(h[1], h[2], d5, d10);
    else if (h[2] > 0.0 && h[3] <= 0.0 && (h[1] > 0.0 || h[0] <= 0.0))
        d = Crossing(h[2], h[3], d10, d20);
    alert = 1.0;
    distance = d;
    // At zero speed every sample is the same point and the distance is 0, so the time also reports
    // 0.
    time_to_contact = speed != 0.0 ? d / speed : 0.0;
}
