#include "simulation/aerodynamics/aero_types.h"

#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/aerowing.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/aerodynamics/blade_forces.h"
#include "simulation/aerodynamics/propeller.h"

// The order of the list: aerodrag, aerofuselage, aeropropeller, aerowing, airbrake, airfoil,
// bladeforce, bodyaerodynamics, aerodynamic_drag, indicator_string, yawstring, paddleforce,
// propeller, sail, wing; each type takes its place there when it exists.
const zvslist<zvtypeinfo*>& aero_element_types()
{
    static const zvslist<zvtypeinfo*> types = [] {
        zvslist<zvtypeinfo*> list;
        list.Append(aeropropeller::StaticTypeInfo());
        list.Append(aerowing::StaticTypeInfo());
        list.Append(airfoil::StaticTypeInfo());
        list.Append(bladeforce::StaticTypeInfo());
        list.Append(paddleforce::StaticTypeInfo());
        list.Append(propeller::StaticTypeInfo());
        return list;
    }();
    return types;
}

namespace
{
[[maybe_unused]] const zvslist<zvtypeinfo*>& registered_at_start = aero_element_types();
}  // namespace
