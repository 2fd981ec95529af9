#include "simulation/aerodynamics/aero_types.h"

#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/airfoil.h"

// The order of the list: aerodrag, aerofuselage, aeropropeller, aerowing, airbrake, airfoil,
// bladeforce, bodyaerodynamics, aerodynamic_drag, indicator_string, yawstring, paddleforce,
// propeller, sail, wing; each type takes its place there when it exists.
const zvslist<zvtypeinfo*>& aero_element_types()
{
    static const zvslist<zvtypeinfo*> types = [] {
        zvslist<zvtypeinfo*> list;
        list.Append(aeropropeller::StaticTypeInfo());
        list.Append(airfoil::StaticTypeInfo());
        return list;
    }();
    return types;
}

namespace
{
[[maybe_unused]] const zvslist<zvtypeinfo*>& registered_at_start = aero_element_types();
}  // namespace
