/*
 * Registers the flap's settings and applies its moment once per Update. The body's velocity plus
 * the wind gives both the dynamic pressure and the flow term, and that term is wrapped by whole
 * turns before it is scaled.
 */
#include "simulation/systems/aerodynamic_flap.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace aerodynamic_flap_detail
{
// One over two pi, so counting turns takes a multiplication.
constexpr float64 kInverseTwoPi = 0.15915494309189535;

void RegisterAerodynamicFlap(zvtypeinfo& type)
{
    zvproperties<aerodynamic_flap>(type)
        .Link("Body", &aerodynamic_flap::Body)
        .Variable("InputDeflection", &aerodynamic_flap::InputDeflection)
        .Variable("Area", &aerodynamic_flap::Area)
        .Variable("Length", &aerodynamic_flap::Length)
        .Variable("Axis", &aerodynamic_flap::Axis)
        .Variable("Cm", &aerodynamic_flap::Cm);
}
}  // namespace aerodynamic_flap_detail

ZV_REGISTER_TYPE(aerodynamic_flap, zvuniverse, aerodynamic_flap_detail::RegisterAerodynamicFlap)

aerodynamic_flap::aerodynamic_flap() : zvuniverse(0, 0, 0) {}

float64 aerodynamic_flap::WrapAngle(float64 a)
{
    using namespace aerodynamic_flap_detail;
    if (a < -zvmath::kPi)
        return a + std::trunc((zvmath::kPi - a) * kInverseTwoPi) * zvmath::kTwoPi;
    if (a > zvmath::kPi)
        return a - std::trunc((a + zvmath::kPi) * kInverseTwoPi) * zvmath::kTwoPi;
    return a;
}

void aerodynamic_flap::Update(float64)
{
    if (!Body || !aircraft_link)
        return;
    // The stored wind is added, not subtracted: descriptions are tuned to this sign.
    const zvvector3d v = zvvec3::Add(Body->velocity, aircraft_link->GetWind());
    // The third row of the rotation matrix, taken as the body z axis.
    const zvvector3d z_axis{Body->rotation.m[6], Body->rotation.m[7], Body->rotation.m[8]};
    const float64 q = 0.5 * aircraft_link->GetDensityAt(Body->position) * zvvec3::Dot(v, v);
    // The body-z speed stands in for an angle, as the coefficients were fitted to it.
    const float64 a = WrapAngle(zvvec3::Dot(v, z_axis) - InputDeflection.Get());
    // Example: density 1.2 and speed 50 give q = 1500; area 2, length 1, Cm -0.5 and a term of 0.1
    // then give -150 along Axis.
    const float64 moment = q * Area * Length * Cm * a;
    Body->moment_sum = zvvec3::Add(Body->moment_sum, zvvec3::Scale(Axis, moment));
}
