#pragma once
// Airfoil of the aerodynamic model. So far only its registration and name: wings refer to
// airfoils by name, and the reference is checked against this type.
#include "foundation/zvpropertyinfo.h"

class airfoil
{
    ZV_DECLARE_TYPE(airfoil)
public:
    virtual ~airfoil() = default;
    zvstring Name;
};
