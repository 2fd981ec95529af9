/*
 * Registers six air-data element types and computes their readings from the linked body and the
 * aircraft's atmosphere. The pitot tube converts its mounting axes to body coordinates once in
 * Initialise. Each of its readings then calls Sample, which places the probe point in world axes,
 * queries the wind and the static pressure there, and fills only the flow parts that reading asks
 * for. The altimeter and airspeed indicator read their pressures only through inputs and have no
 * body link. The vertical speed indicator, netto variometer and temperature sensor each integrate
 * one lagged state through GetContinuousState, GetDerivatives and SetContinuousState, and Refresh
 * puts the first and last of these straight onto the current value.
 */
#include "avionics/cockpit/air_data_instruments.h"

#include "avionics/cockpit/instrument_mount.h"

#include <algorithm>
#include <bit>
#include <cmath>


namespace
{
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

constexpr uint32 kReading = 0x8000000;
constexpr float64 kInverseSeaLevelPressure = 9.869232667160129e-6;  // 1 / 101325 Pa
constexpr float64 kHalfGammaMinusOne = 0.20099999999999996;
// Used together in TotalPressure as static pressure times (1 + kHalfGammaMinusOne·m²) raised to
// kPressureExponent, where m is the axial flow speed over the speed of sound.
constexpr float64 kPressureExponent = 3.487562189054727;

// X0 and Y0 are read only in Initialise, so a change to them takes effect only when Initialise
// runs again.
void RegisterPitotTube(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&pitot_tube::Body), 0x10000);
    zvproperties<pitot_tube>(type)
        .Variable("X0", &pitot_tube::X0)
        .Variable("Y0", &pitot_tube::Y0)
        .Function<&pitot_tube::StaticPressure>("StaticPressure", kReading)
        .Function<&pitot_tube::TotalPressure>("TotalPressure", kReading)
        .Function<&pitot_tube::TotalEnergyPressure>("TotalEnergyPressure", kReading)
        .Function<&pitot_tube::SideSlip>("SideSlip", kReading)
        .Function<&pitot_tube::AngleOfAttack>("AngleOfAttack", kReading)
        .Function<&pitot_tube::MachNumber>("MachNumber", kReading)
        .Function<&pitot_tube::SideslipAngle>("SideslipAngle", kReading)
        .Function<&pitot_tube::GroundSpeed>("GroundSpeed", kReading)
        .Function<&pitot_tube::TrueAirspeed>("TrueAirspeed", kReading)
        .Function<&pitot_tube::WindSpeed>("WindSpeed", kReading)
        .Function<&pitot_tube::WindDirection>("WindDirection", kReading);
}

void RegisterAltimeter(zvtypeinfo& type)
{
    // No body link here: both pressures arrive only through the inputs, so the altimeter reads
    // whatever the model wires into them.
    zvproperties<altimeter>(type)
        .Variable("StaticPressure", &altimeter::StaticPressure)
        .Variable("AltimeterSetting", &altimeter::AltimeterSetting)
        .Function<&altimeter::PressureAltitude>("PressureAltitude");
}

void RegisterAirspeedIndicator(zvtypeinfo& type)
{
    zvproperties<airspeed_indicator>(type)
        .Variable("StaticPressure", &airspeed_indicator::StaticPressure)
        .Variable("TotalPressure", &airspeed_indicator::TotalPressure)
        .Function<&airspeed_indicator::IndicatedAirspeed>("IndicatedAirspeed");
}

void RegisterVerticalSpeedIndicator(zvtypeinfo& type)
{
    zvproperties<vertical_speed_indicator>(type)
        .Variable("StaticPressure", &vertical_speed_indicator::StaticPressure)
        .Function<&vertical_speed_indicator::VerticalSpeed>("VerticalSpeed", kReading);
}

void RegisterNettoVariometer(zvtypeinfo& type)
{
    // Body is the only link and there are no settings; the reported vertical speed is the
    // integrated state, not a live computation.
    type.AddLinkRigidbody("Body", zvoffset_of(&netto_variometer::Body), 0x10000);
    zvproperties<netto_variometer>(type).Function<&netto_variometer::VerticalSpeed>("VerticalSpeed", kReading);
}

void RegisterTemperatureSensor(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&temperature_sensor::Body), 0x10000);
    zvproperties<temperature_sensor>(type)
        .Variable("TimeConstant", &temperature_sensor::TimeConstant)
        .Function<&temperature_sensor::Temperature>("Temperature", kReading)
        .Function<&temperature_sensor::TotalTemperature>("TotalTemperature", kReading);
}
}  // namespace

ZV_REGISTER_TYPE(pitot_tube, zvuniverse, RegisterPitotTube)
ZV_REGISTER_TYPE(altimeter, zvuniverse, RegisterAltimeter)
ZV_REGISTER_TYPE(airspeed_indicator, zvuniverse, RegisterAirspeedIndicator)
ZV_REGISTER_TYPE(vertical_speed_indicator, zvuniverse, RegisterVerticalSpeedIndicator)
ZV_REGISTER_TYPE(netto_variometer, zvuniverse, RegisterNettoVariometer)
ZV_REGISTER_TYPE(temperature_sensor, zvuniverse, RegisterTemperatureSensor)

// ---- pitot_tube ----

// The probe as it stands now: its point, its axes and the air flowing past it, world axes.
struct pitot_tube::flow
{
    // Null until Sample succeeds; AxialDynamicPressure and the readings dereference it, so only
    // use a flow that Sample has filled.
    const aircraft* world = nullptr;
    // World position of the probe point; axis, side and air keep their default values unless
    // Sample was asked for them.
    zvvector3d point;
    zvvector3d axis;
    zvvector3d side;
    zvvector3d air;  // the probe's velocity through the air
    float64 static_pressure = 0.0;
};

pitot_tube::pitot_tube() : zvuniverse(1, 0, 0) {}

// Only the time is kept and the state array is ignored; the readings use it to look up the wind,
// so before the first call the wind is queried at time 0.
void pitot_tube::SetContinuousState(float64 time, const float64*) { SampleTime = time; }

void pitot_tube::Initialise()
{
    // Without a body the probe frame keeps its previous values, and every Sample fails in that
    // case anyway.
    if (!Body)
        return;
    // Converted to body coordinates once here; Sample carries them back to world axes through the
    // body's current pose on every reading.
    ProbeAxis = instrument_mount::AxisInBody(X0, *Body);
    ProbeSide = instrument_mount::AxisInBody(Y0, *Body);
    ProbePoint = instrument_mount::PointInBody(ProbePosition, *Body);
}

bool pitot_tube::Sample(flow& out, uint32 parts) const
{
    // Returns false with out untouched when either link is missing, and callers turn that into a 0
    // reading. The point and static pressure are always filled; parts is any combination of kAxis,
    // kSide and kAir.
    if (!Body || !aircraft_link)
        return false;
    const aircraft& world = *aircraft_link;
    // The probe's offset from the body origin in world axes. It is reused for both the point and
    // the point velocity, so the body's rotation adds its share to the air velocity.
    const zvvector3d lever = instrument_mount::ToWorld(ProbePoint, *Body);
    out.world = &world;
    out.point = zvvec3::Add(Body->position, lever);
    if (parts & kAxis)
        out.axis = instrument_mount::ToWorld(ProbeAxis, *Body);
    if (parts & kSide)
        out.side = instrument_mount::ToWorld(ProbeSide, *Body);
    // Asked for even when the reading does not use it, so that a wind provider sees every query.
    const zvvector3d wind = world.GetWindAt(out.point, SampleTime);
    if (parts & kAir)
        out.air = zvvec3::Subtract(instrument_mount::PointVelocity(*Body, lever), wind);
    out.static_pressure = PressureAt(world, out.point);
    return true;
}

float64 pitot_tube::PressureAt(const aircraft& world, const zvvector3d& p) const
{
    // Compares bit patterns rather than values, so a kept result is returned only for exactly the
    // same coordinates; -0.0 and 0.0 count as different points.
    const auto same = [](float64 a, float64 b) { return std::bit_cast<uint64>(a) == std::bit_cast<uint64>(b); };
    if (pressure_world == &world && same(p.x, pressure_point.x) && same(p.y, pressure_point.y) &&
        same(p.z, pressure_point.z))
        return point_pressure;
    point_pressure = world.GetPressureAt(p);
    // A point that is not a number is asked for anew every time.
    pressure_world = std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z) ? nullptr : &world;
    pressure_point = p;
    return point_pressure;
}

float64 pitot_tube::AxialDynamicPressure(const flow& f) const
{
    const float64 speed_squared = Dot(f.air, f.air);
    // 0.5·rho·|v|² scaled by the axial share of the flow, Dot(air, axis)/|air|; the 1e-6 keeps
    // this finite at rest. For example, rho 1.2 and air (60, 0, 0) along the axis give
    // 0.5·1.2·3600·60/60 ≈ 2160 Pa. The result is negative when the flow comes from behind, hence
    // the clamp at 0. The flow must have been sampled with kAxis and kAir.
    const float64 q = 0.5 * f.world->GetDensityAt(f.point) * speed_squared * Dot(f.air, f.axis) /
                      (std::sqrt(speed_squared) + 1e-6);
    return std::max(q, 0.0);
}

float64 pitot_tube::StaticPressure() const
{
    flow f;
    // Mask 0: only the point and the static pressure are needed.
    return Sample(f, 0) ? f.static_pressure : 0.0;
}

float64 pitot_tube::TotalPressure() const
{
    flow f;
    if (!Sample(f, kAxis | kAir))
        return 0.0;
    const float64 along = Dot(f.air, f.axis);
    // The negated comparison also sends a NaN component down this path, returning the static
    // pressure.
    if (!(along >= 0.0))
        return f.static_pressure;  // facing away from the flow
    // Only the axial component enters the Mach number, so crossflow adds nothing to the total
    // pressure.
    const float64 m = along / f.world->GetSpeedOfSoundAt(f.point);
    return f.static_pressure * total_pow(1.0 + kHalfGammaMinusOne * (m * m), kPressureExponent);
}

float64 pitot_tube::TotalEnergyPressure() const
{
    flow f;
    // Static pressure minus the axial dynamic pressure: 101325 Pa with q = 2160 Pa reads 99165 Pa.
    return Sample(f, kAxis | kAir) ? f.static_pressure - AxialDynamicPressure(f) : 0.0;
}

float64 pitot_tube::MachNumber() const
{
    flow f;
    // The negated test rejects zero, negative and NaN static pressure before it is used as a
    // divisor.
    if (!Sample(f, kAxis | kAir) || !(f.static_pressure > 0.0))
        return 0.0;
    // Built on the clamped axial dynamic pressure, so a probe facing away from the flow reads 0.
    return std::sqrt(AxialDynamicPressure(f) * 1.4285714285714286 / f.static_pressure);
}

float64 pitot_tube::SideSlip() const
{
    flow f;
    if (!Sample(f, kAxis | kAir))
        return 0.0;
    // The length of the air velocity's part perpendicular to the probe axis, a speed rather than
    // an angle: air (60, 8, 0) with axis (1, 0, 0) gives 8.
    return zvvec3::Length(zvvec3::Subtract(f.air, zvvec3::Scale(f.axis, Dot(f.air, f.axis))));
}

float64 pitot_tube::AngleOfAttack() const
{
    flow f;
    if (!Sample(f, kAir))
        return 0.0;
    const float64 speed = zvvec3::Length(f.air);
    if (!(speed >= 1.0))
        return 0.0;
    // Uses row 2 of the body rotation, not the probe axis, so only kAir is sampled. The result is
    // the component over the speed, a ratio in [-1, 1] that is not passed through an arcsine:
    // speed 60 with -6 along row 2 gives 0.1.
    return -Dot(f.air, instrument_mount::Row(Body->rotation, 2)) / speed;
}

float64 pitot_tube::SideslipAngle() const
{
    flow f;
    if (!Sample(f, kSide | kAir))
        return 0.0;
    // The 0.01 avoids a division by zero at rest and pulls low speeds toward 0: air of 0.1 m/s
    // fully sideways gives 0.1/0.11 ≈ 0.91.
    return Dot(f.air, f.side) / (zvvec3::Length(f.air) + 0.01);
}

float64 pitot_tube::GroundSpeed() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    // Projects the body velocity onto north and east only, so the vertical component drops out. It
    // does not go through Sample.
    const float64 north = Dot(Body->velocity, aircraft_link->GetNorthVector());
    const float64 east = Dot(Body->velocity, aircraft_link->GetEastVector());
    return std::sqrt(north * north + east * east);
}

float64 pitot_tube::TrueAirspeed() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    // Taken at the body origin rather than the probe point, without the rotation's share, and
    // horizontal only, so this is not the length of Sample's air vector.
    const zvvector3d air =
        zvvec3::Subtract(Body->velocity, aircraft_link->GetWindAt(Body->position, SampleTime));
    const float64 north = Dot(air, aircraft_link->GetNorthVector());
    const float64 east = Dot(air, aircraft_link->GetEastVector());
    return std::sqrt(north * north + east * east);
}

float64 pitot_tube::WindSpeed() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    // Full three-dimensional length, vertical wind included, unlike the horizontal speeds above.
    return zvvec3::Length(aircraft_link->GetWindAt(Body->position, SampleTime));
}

float64 pitot_tube::WindDirection() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    const zvvector3d wind = aircraft_link->GetWindAt(Body->position, SampleTime);
    const float64 east = Dot(wind, aircraft_link->GetEastVector());
    const float64 north = Dot(wind, aircraft_link->GetNorthVector());
    // Below 0.1 m/s the direction means nothing.
    if (!(east * east + north * north > 0.01))
        return 0.0;
    // East is passed first and north second.
    return zvmath::Atan2Positive(east, north);
}

// ---- altimeter ----

altimeter::altimeter() : zvuniverse(1, 0, 0) {}

float64 altimeter::PressureAltitude() const
{
    // A linear term for the setting's offset from 101325 Pa plus the altitude from the
    // static-to-sea-level pressure ratio. With both at 101325 the ratio is 1, its power is 1, and
    // both terms are 0; a setting 100 Pa above standard adds 100 × 0.083245 ≈ 8.3 m.
    return (AltimeterSetting.Get() - 101325.0) * 0.083245 +
           (1.0 - altitude_pow(StaticPressure.Get() * kInverseSeaLevelPressure, 0.19027)) * 44330.76923076923;
}

// ---- airspeed_indicator ----

airspeed_indicator::airspeed_indicator() : zvuniverse(1, 0, 0) {}

float64 airspeed_indicator::IndicatedAirspeed() const
{
    // Depends only on the difference between total and static pressure, scaled by 1/101325 rather
    // than by the static pressure. Equal pressures give 1 raised to a power, minus 1, which is 0.
    const float64 x =
        airspeed_pow((TotalPressure.Get() - StaticPressure.Get()) * kInverseSeaLevelPressure + 1.0,
                     0.28673323823109836) -
        1.0;
    // A negative x, from total pressure below static, reads 0 instead of taking a square root.
    return x > 0.0 ? std::sqrt(x * 576952.7328626866) : 0.0;
}

// ---- vertical_speed_indicator ----

vertical_speed_indicator::vertical_speed_indicator() : zvuniverse(1, 1, 0) {}

void vertical_speed_indicator::GetContinuousState(float64* y) { y[0] = CapsulePressure; }
void vertical_speed_indicator::SetContinuousState(float64, const float64* y) { CapsulePressure = y[0]; }

// The leak lags by 101325 / p seconds: slower in thinner air.
void vertical_speed_indicator::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    const float64 p = StaticPressure.Get();
    // With p at 101325 and the capsule at 101425, the derivative is -100 Pa/s.
    derivatives[0] = (p - y[0]) * p * kInverseSeaLevelPressure;
}

// Equalises the capsule with outside, so the vertical speed reads 0 right afterwards.
void vertical_speed_indicator::Refresh() { CapsulePressure = StaticPressure.Get(); }

float64 vertical_speed_indicator::VerticalSpeed() const
{
    // Positive when the capsule holds more pressure than outside, which happens while static
    // pressure falls in a climb: a 100 Pa excess reads about 8.0.
    return (CapsulePressure - StaticPressure.Get()) * 0.08004230769230769;
}

// ---- netto_variometer ----

netto_variometer::netto_variometer() : zvuniverse(1, 1, 0) {}

void netto_variometer::GetContinuousState(float64* y) { y[0] = AirMassClimb; }
void netto_variometer::SetContinuousState(float64, const float64* y) { AirMassClimb = y[0]; }

// The air's climb is its velocity along the local up vector; the frame's own z axis is the
// earth's polar axis and points up only at the poles.
void netto_variometer::GetDerivatives(float64 time, const float64* y, float64* derivatives)
{
    float64 climb = 0.0;
    if (Body && aircraft_link)
        climb = Dot(aircraft_link->GetWindAt(Body->position, time), aircraft_link->GetUpVector());
    // Rate 1 per second toward the air's climb. Without links the target is 0, so the reading
    // decays to 0.
    derivatives[0] = climb - y[0];
}

// ---- temperature_sensor ----

temperature_sensor::temperature_sensor() : zvuniverse(1, 1, 0) {}

void temperature_sensor::GetContinuousState(float64* y) { y[0] = SensorTemperature; }
void temperature_sensor::SetContinuousState(float64, const float64* y) { SensorTemperature = y[0]; }

// Without a body there is no air to follow: the reading holds.
void temperature_sensor::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    derivatives[0] = 0.0;
    if (Body && aircraft_link)
        derivatives[0] = (aircraft_link->GetTemperatureAt(Body->position) - y[0]) * TimeConstant;
}

void temperature_sensor::Refresh()
{
    // Jumps straight to the air temperature; without links it keeps the old reading.
    if (Body && aircraft_link)
        SensorTemperature = aircraft_link->GetTemperatureAt(Body->position);
}

float64 temperature_sensor::TotalTemperature() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    // Unlagged, and it uses GetWind() with no position or time, unlike the pitot readings, which
    // use GetWindAt.
    return aircraft_link->GetTotalTemperatureAt(Body->position,
                                                zvvec3::Subtract(Body->velocity, aircraft_link->GetWind()));
}
