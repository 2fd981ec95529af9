#include "simulation/aerodynamics/airfoil.h"

ZV_REGISTER_TYPE(airfoil, zvuniverse, zv_no_properties)

airfoil::airfoil() { Name = zvstring("Default"); }

void zvtypeinfo::AddLinkAirfoil(const zvstring_literal& name, int32 offset, uint32 flags)
{
    zvadd_link<airfoil>(*this, name, offset, flags);
}
