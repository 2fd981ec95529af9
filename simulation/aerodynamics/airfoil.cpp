/*
 * Registers the airfoil type and blends two airfoils, both driven by one table of member pointers,
 * so a coefficient added to the table is named in descriptions and interpolated alike.
 */
#include "simulation/aerodynamics/airfoil.h"

namespace
{
// The coefficients in their registration order, which Interpolate walks too.
struct coefficient_entry
{
    zvstring_literal name;
    float64 airfoil::* member;
};
// Sized by kCoefficientCount: an entry beyond the count does not compile.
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
}  // namespace

ZV_REGISTER_TYPE(airfoil, zvuniverse, RegisterAirfoil)

airfoil::airfoil() : zvuniverse(1, 0, 0) { Name = zvstring("Default"); }

void airfoil::Interpolate(const airfoil& root, const airfoil& tip, float64 t)
{
    // Reads each member of root and tip before writing the same member, so this may be root or
    // tip; t outside 0..1 extrapolates. Example: t = 0.25, ClAlpha 6.0 at root and 4.0 at tip
    // gives 0.75 × 6.0 + 0.25 × 4.0 = 5.5.
    for (const coefficient_entry& entry : kCoefficients)
        this->*entry.member = (1.0 - t) * (root.*entry.member) + t * (tip.*entry.member);
}

void zvtypeinfo::AddLinkAirfoil(const zvstring_literal& name, int32 offset, uint32 flags)
{
    zvadd_link<airfoil>(*this, name, offset, flags);
}
