#pragma once
// What every rotating mass of a drivetrain shares: the three sums its neighbours push into during
// one evaluation, and the friction law that turns them into an acceleration.
#include "foundation/zvtypes.h"

namespace zvdrivetrain
{
// The friction torque that would stop the mass with a 5 ms time constant, limited to what the
// friction can give; below the limit it holds the mass still.
constexpr float64 kStoppingRate = 200.0;

// Torque after friction: the applied torque plus the limited friction torque.
inline float64 WithFriction(float64 torque, float64 inertia, float64 friction, float64 speed)
{
    const float64 wanted = -torque - kStoppingRate * inertia * speed;
    const float64 limited = wanted < -friction ? -friction : (friction < wanted ? friction : wanted);
    return torque + limited;
}

// A mass with no inertia at all stays at its speed: a division by zero would make every state of
// the run non-finite.
inline float64 Acceleration(float64 torque, float64 inertia) { return inertia == 0.0 ? 0.0 : torque / inertia; }

// The sums live from one SetContinuousState to the next GetDerivatives.
struct shaft_sums
{
    float64 torque = 0.0;
    float64 inertia = 0.0;
    float64 friction = 0.0;

    void Reset(float64 own_inertia, float64 own_friction)
    {
        torque = 0.0;
        inertia = own_inertia;
        friction = own_friction;
    }
    // Applies the friction law (the torque after friction is kept) and gives the acceleration.
    float64 Accelerate(float64 speed)
    {
        torque = WithFriction(torque, inertia, friction, speed);
        return Acceleration(torque, inertia);
    }
};
}  // namespace zvdrivetrain
