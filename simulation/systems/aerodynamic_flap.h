#pragma once
// A control surface reduced to its moment: dynamic pressure times area, length, moment coefficient
// and a flow-angle term less the deflection, about a fixed axis of one body.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class aerodynamic_flap : public zvuniverse
{
    ZV_DECLARE_TYPE(aerodynamic_flap)
public:
    aerodynamic_flap();
    // Adds the moment to the body's torque sum; nothing without a body.
    void Update(float64 time) override;

    // The angle term a moved by whole turns into [-pi, pi].
    static float64 WrapAngle(float64 a);

    rigidbody* Body = nullptr;
    zvgetinput<float64> InputDeflection;
    float64 Area = 0.0;
    float64 Length = 0.0;
    zvvector3d Axis;  // used as given, not normalised
    float64 Cm = 0.0;
};
