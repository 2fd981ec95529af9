/*
 * Registers a yaw damper and a flight augmentation computer with the property system and
 * implements both. On each Update the yaw damper reads the linked body's attitude, rates and
 * speed, adds a clamped damping and turn-coordination term to the pedal input and fades it in
 * above the cut-in speed; otherwise it passes the pedals through. The computer exposes a lift
 * model and speed outputs and keeps GrossWeight as its single continuous state, copied in and out
 * through the state methods with a zero derivative.
 */
#include "avionics/flight_control/flight_augmentation.h"

#include "avionics/cockpit/instrument_mount.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using instrument_mount::ClampedAsin;
using instrument_mount::Row;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

constexpr uint32 kBodyLink = 0x10000;
constexpr float64 kPerTenKnots = 0.19438444924406045;  // 1 / (10 kt in m/s)

// NaN gives lo, so a broken input never leaves the range.
void RegisterYawDamper(zvtypeinfo& type)
{
    // Body is linked by its offset; while it is unlinked, Update passes the pedals through.
    type.AddLinkRigidbody("Body", zvoffset_of(&yaw_damper::Body), kBodyLink);
    zvproperties<yaw_damper>(type)
        .Variable("Input", &yaw_damper::Input)
        .Variable("InputAileron", &yaw_damper::InputAileron)
        .Variable("InputAngleOfAttack", &yaw_damper::InputAngleOfAttack)
        .Variable("InputEnable", &yaw_damper::InputEnable)
        .Function<&yaw_damper::GetOutput>("Output")
        .Variable("Gain", &yaw_damper::Gain)
        .Variable("Limit", &yaw_damper::Limit)
        .Variable("Washout", &yaw_damper::Washout)
        .Variable("KAileron", &yaw_damper::KAileron)
        .Variable("KRollRate", &yaw_damper::KRollRate)
        .Variable("CutInSpeed", &yaw_damper::CutInSpeed);
}

void RegisterFlightAugmentationComputer(zvtypeinfo& type)
{
    using fac = flight_augmentation_computer;
    zvproperties<fac>(type)
        .Variable("InputAngleOfAttack", &fac::InputAngleOfAttack)
        .Variable("InputAirspeed", &fac::InputAirspeed)
        .Variable("InputGround", &fac::InputGround)
        .Variable("InputFlap", &fac::InputFlap)
        .Variable("InputFOB", &fac::InputFOB)
        .Variable("ReferenceWingArea", &fac::ReferenceWingArea)
        .Variable("CL0", &fac::CL0)
        .Variable("CLAlpha", &fac::CLAlpha)
        .List("FlapClMaxAreaMap", &fac::FlapClMaxAreaMap)
        .Variable("GrossWeight", &fac::GrossWeight, kRunningValue)
        .Function<&fac::OutputGrossWeight>("OutputGrossWeight")
        .Function<&fac::OutputStallSpeed>("OutputStallSpeed")
        .Function<&fac::OutputStallSpeedOneG>("OutputStallSpeedOneG")
        .Function<&fac::OutputBestGlideSpeed>("OutputBestGlideSpeed")
        .Function<&fac::OutputLowSpeed>("OutputLowSpeed")
        .Function<&fac::OutputStallWarningSpeed>("OutputStallWarningSpeed")
        .Function<&fac::OutputAlphaProtectionSpeed>("OutputAlphaProtectionSpeed")
        .Function<&fac::OutputAlphaLimitSpeed>("OutputAlphaLimitSpeed");
}
}  // namespace

ZV_REGISTER_TYPE(yaw_damper, zvuniverse, RegisterYawDamper)
ZV_REGISTER_TYPE(flight_augmentation_computer, zvuniverse, RegisterFlightAugmentationComputer)

// ---- yaw damper ----

yaw_damper::yaw_damper()
{
    Input.SetConstant(0.0);
    InputAileron.SetConstant(0.0);
    InputAngleOfAttack.SetConstant(0.0);
    // Enable defaults to 1, so the damper works unless wired otherwise; the other inputs default
    // to 0.
    InputEnable.SetConstant(1.0);
}

void yaw_damper::Update(float64)
{
    // The added 1 m/s keeps 9.81 sin(bank) / v finite at rest; an unlinked body gives v = 1.
    const float64 v = (Body ? zvvec3::Length(Body->velocity) : 0.0) + 1.0;
    const float64 pedals = Input.Get();
    // Outside these conditions the output is the pedal input alone.
    if (!(InputEnable.Get() > 0.5) || v <= CutInSpeed || !Body || !aircraft_link)
    {
        Output = pedals;
        return;
    }
    const zvvector3d up = aircraft_link->GetUpVector();
    const float64 pitch = ClampedAsin(zvvec3::Dot(Row(Body->rotation, 0), up));
    // Bank is the up component along body row 1, scaled by the cosine of pitch taken from row 0.
    const float64 bank = ClampedAsin(zvvec3::Dot(Row(Body->rotation, 1), up)) /
                         std::cos(zvmath::ClampNaNToLow(pitch, -3.1405926535897932, 3.1405926535897932));
    const float64 yaw_rate = zvvec3::Dot(Body->angular_velocity, Row(Body->rotation, 2));
    const float64 alpha = InputAngleOfAttack.Get();
    const float64 tan_alpha = std::tan(zvmath::ClampNaNToLow(alpha, -0.3, 0.3));

    // Turn coordination and damping of the yaw rate.
    float64 n = (9.81 * std::sin(bank) / v + yaw_rate + tan_alpha * yaw_rate) * Gain * Washout;
    if (alpha > 0.0)
    {
        // Adverse yaw of the ailerons, growing with the angle of attack and fading with speed.
        const float64 aileron = InputAileron.Get();
        const float64 s = 6.28 * alpha + 0.2;
        const float64 m = 0.3360000000000001 * aileron;
        const float64 c1 = zvmath::ClampNaNToLow(s + m, -0.7, 1.5);
        const float64 c2 = zvmath::ClampNaNToLow(s - m, -0.7, 1.5);
        // Speed factor capped at 1; at v = 100 m/s it is 72.02 / 101 ≈ 0.71.
        const float64 k = std::fmin(72.02222222222223 / (v + 1.0), 1.0);
        n += (aileron / 3.0 * k * 0.5 + (c1 * c1 - c2 * c2) * 0.36) * KAileron + yaw_rate * KRollRate;
    }
    n = zvmath::ClampNaNToLow(n, -Limit, Limit);
    // Fades in over the 10 kt above the cut-in speed.
    const float64 fade = zvmath::ClampNaNToLow((v - CutInSpeed) * kPerTenKnots, 0.0, 1.0);
    // The sum is kept to the pedal range of −1 to 1.
    Output = zvmath::ClampNaNToLow(pedals + fade * n, -1.0, 1.0);
}

// ---- flight augmentation computer ----

flight_augmentation_computer::flight_augmentation_computer() : zvuniverse(1, 1, 0)
{
    for (zvgetinput<float64>* input : {&InputAngleOfAttack, &InputAirspeed, &InputGround, &InputFlap, &InputFOB})
        input->SetConstant(0.0);
    FlapClMaxAreaMap.Append({0.0, 1.1, 0.0});
    // Two points, flap angle 0 and 35°, with maximum lift coefficients 1.1 and 2.6.
    FlapClMaxAreaMap.Append({0.6108652381980153, 2.6, 0.0});  // 35 deg
}

int32 flight_augmentation_computer::GetStateDescriptors(uint32* words)
{
    // One state word, since GrossWeight is the only continuous state.
    words[0] = kPlainState;
    return 1;
}

void flight_augmentation_computer::GetContinuousState(float64* y) { y[0] = GrossWeight; }

void flight_augmentation_computer::SetContinuousState(float64, const float64* y) { GrossWeight = y[0]; }

// The weight stays as loaded.
void flight_augmentation_computer::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = 0.0;
}
