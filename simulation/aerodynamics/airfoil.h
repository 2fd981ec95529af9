#pragma once
// Airfoil of the aerodynamic model: a passive element that lifting elements link by name. So far
// only its registration and name; the section coefficients come with the lifting elements.
#include "simulation/modelmanager/zvuniverse.h"

class airfoil : public zvuniverse
{
    ZV_DECLARE_TYPE(airfoil)
public:
    // Links to an airfoil are written as its Name, so a description names its sections.
    static constexpr bool kLinkWritesName = true;

    airfoil();
};
