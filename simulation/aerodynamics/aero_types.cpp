/*
 * Builds, on the first call only, a list of the runtime type information of fifteen aerodynamic
 * element types, and returns the same list to every later caller. A namespace-scope reference
 * calls the builder during static initialisation, so each type's StaticTypeInfo is reached at
 * program start rather than on first use.
 */
#include "simulation/aerodynamics/aero_types.h"

#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/aerowing.h"
#include "simulation/aerodynamics/airflow_indicators.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/aerodynamics/blade_forces.h"
#include "simulation/aerodynamics/body_aerodynamics.h"
#include "simulation/aerodynamics/drag_elements.h"
#include "simulation/aerodynamics/lifting_line_wing.h"
#include "simulation/aerodynamics/propeller.h"

// The order of the list: aerodrag, aerofuselage, aeropropeller, aerowing, airbrake, airfoil,
// bladeforce, bodyaerodynamics, aerodynamic_drag, indicator_string, yawstring, paddleforce,
// propeller, sail, wing; each type takes its place there when it exists.
const zvslist<zvtypeinfo*>& aero_element_types()
{
    // The immediately called lambda fills a function-local static, and C++ runs that
    // initialisation once, even when several threads make the first call at the same time.
    static const zvslist<zvtypeinfo*> types = [] {
        zvslist<zvtypeinfo*> list;
        list.Append(aerodrag::StaticTypeInfo());
        list.Append(aerofuselage::StaticTypeInfo());
        list.Append(aeropropeller::StaticTypeInfo());
        list.Append(aerowing::StaticTypeInfo());
        list.Append(airbrake::StaticTypeInfo());
        list.Append(airfoil::StaticTypeInfo());
        list.Append(bladeforce::StaticTypeInfo());
        list.Append(bodyaerodynamics::StaticTypeInfo());
        list.Append(aerodynamic_drag::StaticTypeInfo());
        list.Append(indicator_string::StaticTypeInfo());
        list.Append(yawstring::StaticTypeInfo());
        list.Append(paddleforce::StaticTypeInfo());
        list.Append(propeller::StaticTypeInfo());
        list.Append(sail::StaticTypeInfo());
        list.Append(wing::StaticTypeInfo());
        return list;
    }();
    return types;
}

namespace
{
// Binding a reference here forces the call during start-up. The value itself is never read, which
// is why the attribute is there.
[[maybe_unused]] const zvslist<zvtypeinfo*>& registered_at_start = aero_element_types();
}  // namespace
