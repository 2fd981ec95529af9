/*
 * Runs a jet engine mounted on a rigid body, with spool and nozzle as its continuous states.
 * GetDerivatives moves the spool toward a throttle target between IdleFraction and 1, or runs it
 * down after a crash, and moves the nozzle toward a schedule set by spool and ground contact.
 * Update turns the spool into thrust, corrected for Mach and density, and applies it along the
 * engine's x axis.
 */
#include "simulation/engines/jet_engine.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

namespace
{

void RegisterJetEngine(zvtypeinfo& type)
{
    using E = jet_engine;
    // Own turns each thrust_engine member pointer into one of jet_engine, so the base's body link
    // and mount position register under this type.
    zvproperties<E>(type)
        .Function<&E::GetRotationSpeed>("GetRotationSpeed")
        .Link("Body", thrust_engine::Own<E>(&thrust_engine::Body))
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("InputOnGround", &E::InputOnGround)
        .Variable("MilitaryThrust", &E::MilitaryThrust)
        .Variable("AfterburnerThrust", &E::AfterburnerThrust)
        .Variable("X0", thrust_engine::Own<E>(&thrust_engine::X0))
        .Variable("Y0", thrust_engine::Own<E>(&thrust_engine::Y0))
        .Variable("Z0", thrust_engine::Own<E>(&thrust_engine::Z0))
        .Variable("R0", thrust_engine::Own<E>(&thrust_engine::R0))
        .Variable("RotationInertia", &E::RotationInertia)
        .Variable("IdleFraction", &E::IdleFraction)
        .Function<&E::GetTemperature>("OutputTemperature")
        .Function<&E::GetFuelFlow>("OutputFuelFlow")
        .Function<&E::GetNozzleArea>("OutputNozzleArea");
}
}  // namespace

ZV_REGISTER_TYPE(jet_engine, zvuniverse, RegisterJetEngine)

jet_engine::jet_engine() : thrust_engine(0, 2, 0) {}

int32 jet_engine::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void jet_engine::GetContinuousState(float64* y)
{
    y[0] = spool;
    y[1] = nozzle;
}

void jet_engine::SetContinuousState(float64, const float64* y)
{
    spool = y[0];
    nozzle = y[1];
}

// The nozzle is left where it is.
void jet_engine::Initialise()
{
    // The spool's acceleration divides by its inertia.
    CheckSetting(RotationInertia, "RotationInertia", 1e-6, 1e9, 4.0);
    Mount();
    spool = 0.0;
}

float64 jet_engine::ThrustAt(float64 n, float64 mach) const
{
    // At kMilitarySpool the afterburner term is zero, and each 0.2 of spool beyond it adds the
    // whole gap from MilitaryThrust to (1 + 0.5 Mach) × AfterburnerThrust; below that, thrust
    // grows with the square of the spool.
    if (n >= kMilitarySpool)
        return MilitaryThrust + 5.0 * (n - kMilitarySpool) * ((1.0 + 0.5 * mach) * AfterburnerThrust - MilitaryThrust);
    return n * kDrySpoolFactor * MilitaryThrust * n;
}

void jet_engine::Update(float64)
{
    // Without a body or an aircraft link, thrust keeps its last value and nothing is applied.
    if (!Body || !aircraft_link)
        return;
    // The Mach number is taken along the body's own x axis, not along the engine's.
    const zvvector3d body_x{Body->rotation.m[0], Body->rotation.m[1], Body->rotation.m[2]};
    const float64 mach = zvvec3::Dot(Body->velocity, body_x) / aircraft_link->GetSpeedOfSoundAt(Body->position);
    // The density is the one at the model's main body, where the pilot reads the air data.
    const rigidbody* main_body = telemetry_link ? zvmodel_world::TelemetryBody(telemetry_link) : nullptr;
    const float64 density = aircraft_link->GetDensityAt((main_body ? main_body : Body)->position);
    // kInverseSeaLevelDensity turns density into a ratio, so air at half the sea-level density
    // halves the thrust.
    thrust = ThrustAt(spool, mach) * density * kInverseSeaLevelDensity;
    ApplyThrust(thrust, ToWorld(x_axis));
}

float64 jet_engine::NozzleTarget() const
{
    if (spool >= kGroundNozzleSpool)
        return spool > kMilitarySpool ? 5.0 * (spool - kMilitarySpool) : 0.0;
    if (!(InputOnGround.Get() > 0.5))
        return 0.0;
    // On the ground the nozzle is fully open up to a spool of 0.2, then closes by 10 per unit of
    // spool: 0.25 gives 0.5.
    const float64 open = 3.0 - 10.0 * spool;
    return open > 1.0 ? 1.0 : open;
}

void jet_engine::GetDerivatives(float64, const float64*, float64* derivatives)
{
    const float64 throttle = zvmath::ClampPassingNaN(ThrottleControl.Get(), 0.0, 1.0);
    // A throttle of 0.5 with an IdleFraction of 0.3 gives a target of 0.65.
    const float64 target = IdleFraction + throttle * (1.0 - IdleFraction);
    derivatives[0] = Crashed() ? -kCrashStopRate * spool : thrust_detail::SpoolRate(target, spool, RotationInertia);
    // The nozzle moves in proportion to its error, but no faster than kNozzleRate either way.
    derivatives[1] = zvmath::ClampPassingNaN(kNozzleGain * (NozzleTarget() - nozzle), -kNozzleRate, kNozzleRate);
}

float64 jet_engine::GetTemperature() const
{
    // Temperature stops rising at kMilitarySpool, so afterburning does not raise it further.
    return kColdTemperature + kTemperatureRise * zvmath::ClampPassingNaN(spool, 0.0, kMilitarySpool);
}

float64 jet_engine::GetFuelFlow() const
{
    if (spool <= kMilitarySpool)
        return thrust * kDryFuelPerThrust;
    return MilitaryThrust * kWetFuelPerMilitaryThrust + thrust * kWetFuelPerThrust;
}

void jet_engine::Scale(float64 a, float64 b)
{
    // Both thrusts scale by a³·b: a = 2 and b = 1 multiply them by 8.
    const float64 factor = a * a * a * b;
    MilitaryThrust *= factor;
    AfterburnerThrust *= factor;
}

void jet_engine::RegisterOutputs(zvmodelmanager& manager)
{
    percentage_message = manager.GetMessageId(Name + zvstring(".Percentage"));
}

// Sends the raw spool under the id that RegisterOutputs looked up, so RegisterOutputs must run
// first.
void jet_engine::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(percentage_message, spool); }
