#include "simulation/aerodynamics/airfoil.h"

ZV_REGISTER_ROOT_TYPE(airfoil, zv_no_properties)

// A reference whose text form is the airfoil's name ("0" when none).
void zvtypeinfo::AddLinkAirfoil(const zvstring_literal& name, int32 offset, uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_reference<airfoil, true>(name, flags, offset));
}
