#include "simulation/aerodynamics/airfoil.h"

#include <cmath>

namespace
{
// The coefficients in their registration order, which Interpolate walks too.
struct coefficient_entry
{
    zvstring_literal name;
    float64 airfoil::* member;
};
constexpr coefficient_entry kCoefficients[airfoil::kCoefficientCount] = {
    {"Cl0", &airfoil::Cl0},
    {"Cd0", &airfoil::Cd0},
    {"Cm0", &airfoil::Cm0},
    {"ClAlpha", &airfoil::ClAlpha},
    {"CdAlpha", &airfoil::CdAlpha},
    {"CmAlpha", &airfoil::CmAlpha},
    {"ClFlap", &airfoil::ClFlap},
    {"CdFlap", &airfoil::CdFlap},
    {"CmFlap", &airfoil::CmFlap},
    {"Cd0Base", &airfoil::Cd0Base},
    {"ClAlphaBase", &airfoil::ClAlphaBase},
    {"CdAlphaBase", &airfoil::CdAlphaBase},
    {"CmAlphaBase", &airfoil::CmAlphaBase},
    {"ClFlapBase", &airfoil::ClFlapBase},
    {"AttachedCenter", &airfoil::AttachedCenter},
    {"AttachedRange", &airfoil::AttachedRange},
    {"StallRange", &airfoil::StallRange},
    {"AttachedCenterFlap", &airfoil::AttachedCenterFlap},
};

void RegisterAirfoil(zvtypeinfo& type)
{
    zvproperties<airfoil> properties(type);
    for (const coefficient_entry& entry : kCoefficients)
        properties.Variable(entry.name, entry.member);
}

// The doubles nearest 8/3 and 4/3: the pieces meet at t = 0.25 and 0.75 with value and slope.
constexpr float64 kEightThirds = 2.6666666666666665;
constexpr float64 kFourThirds = 1.3333333333333333;
}  // namespace

ZV_REGISTER_TYPE(airfoil, zvuniverse, RegisterAirfoil)

airfoil::airfoil() : zvuniverse(1, 0, 0) { Name = zvstring("Default"); }

float64 airfoil::AttachmentFactor(float64 a, float64 center, float64 range, float64 stall_range)
{
    const float64 d = std::fabs(a - center);
    // A NaN distance counts as attached.
    if (!(d > range))
        return 1.0;
    // Also where stall_range is 0, so the step below never divides by it.
    if (d >= range + stall_range)
        return 0.0;
    const float64 t = (range + stall_range - d) / stall_range;
    if (t < 0.25)
        return kEightThirds * (t * t);
    if (t > 0.75)
        return 1.0 - kEightThirds * ((1.0 - t) * (1.0 - t));
    return (t - 0.5) * kFourThirds + 0.5;
}

airfoil::coefficients airfoil::GetCoefficients(float64 x, float64 a, float64 b, float64 f, float64* attachment) const
{
    const bool forward = x >= 0.0;
    // Flow from the trailing edge sees the flap the other way round.
    if (!forward)
        f = -f;

    const float64 cl_stalled = f * ClFlapBase - a * ClAlphaBase;
    const float64 cd_stalled = a * a * CdAlphaBase + Cd0Base;
    float64 cm_stalled = -a * CmAlphaBase;
    if (!forward)
        cm_stalled = cm_stalled - 0.5 * cl_stalled * x * x;

    const float64 cl_attached = f * ClFlap + Cl0 - a * ClAlpha;
    const float64 cd_attached = f * f * CdFlap + Cd0 + a * a * CdAlpha;
    const float64 cm_attached = f * CmFlap + Cm0 - a * CmAlpha;

    const float64 k = AttachmentFactor(a, f * AttachedCenterFlap + AttachedCenter, AttachedRange, StallRange);
    float64 u;
    if (attachment)
    {
        // The caller's lagged state blends; the instantaneous factor is its target.
        u = *attachment;
        *attachment = k;
    }
    else
        u = x > 0.0 ? k : 0.0;
    if (!(b >= 1.0))
        u = 0.0;

    coefficients result;
    result.Cl = u * cl_attached + (1.0 - u) * cl_stalled;
    result.Cd = u * cd_attached + (1.0 - u) * cd_stalled;
    result.Cm = u * cm_attached + (1.0 - u) * cm_stalled;
    return result;
}

void airfoil::Interpolate(const airfoil& root, const airfoil& tip, float64 t)
{
    for (const coefficient_entry& entry : kCoefficients)
        this->*entry.member = (1.0 - t) * (root.*entry.member) + t * (tip.*entry.member);
}

void zvtypeinfo::AddLinkAirfoil(const zvstring_literal& name, int32 offset, uint32 flags)
{
    zvadd_link<airfoil>(*this, name, offset, flags);
}
