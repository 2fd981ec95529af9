#pragma once
// What the flight-envelope tests of the fixed-wing samples share: the body held at one state while
// the rest of the model steps (so that lags settle and a coefficient can be read off), the forces of
// a chosen set of elements summed at that state, the polar fitted to them, and the attitude and
// speed of a body in free flight.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace flight_envelope
{
inline constexpr float64 kDegree = zvmath::kPi / 180.0;
inline constexpr float64 kEarthRadius = 6371005.0;

// The body's motion, copied and put back member by member: a stepped model gathers its states from
// these, a lone body's and a body system's root alike.
struct body_snapshot
{
    zvvector3d position, velocity, angular_velocity, angular_momentum;
    zvquaterniond orientation{1, 0, 0, 0};
    zvmatrix3d rotation = zvmatrix3d::Identity();

    static body_snapshot Of(const rigidbody& body)
    {
        return {body.position, body.velocity, body.angular_velocity, body.angular_momentum, body.orientation,
                body.rotation};
    }
    void Restore(rigidbody& body) const
    {
        body.position = position;
        body.velocity = velocity;
        body.angular_velocity = angular_velocity;
        body.angular_momentum = angular_momentum;
        body.orientation = orientation;
        body.rotation = rotation;
    }
};

inline zvvector3d Unit(const zvvector3d& v) { return zvvec3::Scale(v, 1.0 / zvvec3::Length(v)); }

// Body axis i (0 forward, 1 left, 2 up) in world axes.
inline zvvector3d Axis(const rigidbody& body, int i)
{
    return {body.rotation.m[3 * i], body.rotation.m[3 * i + 1], body.rotation.m[3 * i + 2]};
}
inline zvvector3d Up(const rigidbody& body) { return Unit(body.position); }
inline float64 Height(const rigidbody& body) { return zvvec3::Length(body.position) - kEarthRadius; }
inline float64 VerticalSpeed(const rigidbody& body) { return zvvec3::Dot(body.velocity, Up(body)); }
inline float64 Airspeed(const rigidbody& body) { return zvvec3::Length(body.velocity); }
// Degrees: the nose above the horizon; the right wing below it.
inline float64 Pitch(const rigidbody& body) { return std::asin(zvvec3::Dot(Axis(body, 0), Up(body))) / kDegree; }
inline float64 Bank(const rigidbody& body) { return std::asin(zvvec3::Dot(Axis(body, 1), Up(body))) / kDegree; }
// Degrees per second, nose up.
inline float64 PitchRate(const rigidbody& body)
{
    return -zvvec3::Dot(body.angular_velocity, Axis(body, 1)) / kDegree;
}

// The placement: the nose `pitch` above the horizon (heading north, wings level) and the velocity
// `speed` along the horizon turned down by `path` (both radians), the body not turning.
inline void Place(simtest::simulation& sim, float64 altitude, float64 pitch, float64 speed, float64 path)
{
    const auto Add = zvvec3::Add;
    const auto Scale = zvvec3::Scale;
    const zvvector3d up{1, 0, 0}, west{0, -1, 0}, north{0, 0, 1};
    const zvvector3d nose = Add(Scale(north, std::cos(pitch)), Scale(up, std::sin(pitch)));
    const zvvector3d top = Add(Scale(north, -std::sin(pitch)), Scale(up, std::cos(pitch)));
    const zvmatrix3d orientation{{nose.x, nose.y, nose.z, west.x, west.y, west.z, top.x, top.y, top.z}};
    sim.model().PlaceAt({kEarthRadius + altitude, 0, 0}, orientation);
    const zvvector3d velocity = Scale(Add(Scale(north, std::cos(path)), Scale(up, -std::sin(path))), speed);
    for (zvuniverse* element : sim.model().DynamicObjects)
        element->SetVelocity(velocity, {0, 0, 0});
    for (zvuniverse* element : sim.model().absorbed_objects)
        element->SetVelocity(velocity, {0, 0, 0});
}

// The lift (perpendicular to the velocity in the plane of symmetry) and drag of a force on the body.
struct lift_drag
{
    float64 lift = 0, drag = 0;
};
inline lift_drag Split(const rigidbody& body, const zvvector3d& force)
{
    const zvvector3d along = Unit(body.velocity);
    const zvvector3d lift_axis = Unit(zvvec3::Cross(along, Axis(body, 1)));
    return {zvvec3::Dot(force, lift_axis), -zvvec3::Dot(force, along)};
}

// Every body and point mass of the model held at once: the airframe alone, put back while the
// bodies that ride on it (instrument cards, fuel masses) move on, would tear at their springs.
struct held_model
{
    std::vector<std::pair<rigidbody*, body_snapshot>> bodies;
    struct mass
    {
        pointmass* element;
        zvvector3d position, velocity;
    };
    std::vector<mass> masses;

    static held_model Of(simtest::simulation& sim)
    {
        held_model held;
        for (auto* list : {&sim.model().DynamicObjects, &sim.model().absorbed_objects})
            for (zvuniverse* element : *list)
            {
                if (auto* body = dynamic_cast<rigidbody*>(element))
                    held.bodies.push_back({body, body_snapshot::Of(*body)});
                else if (auto* point = dynamic_cast<pointmass*>(element))
                    held.masses.push_back({point, point->position, point->velocity});
            }
        return held;
    }
    // Everything moving with the velocity, the bodies not turning.
    void SetVelocity(const zvvector3d& velocity)
    {
        for (auto& [body, snapshot] : bodies)
            snapshot.velocity = velocity;
        for (mass& m : masses)
            m.velocity = velocity;
    }
    void Restore() const
    {
        for (const auto& [body, snapshot] : bodies)
            snapshot.Restore(*body);
        for (const mass& m : masses)
        {
            m.element->position = m.position;
            m.element->velocity = m.velocity;
        }
    }
};

// The force the named elements add to the body with the model as held: the body's sums are
// cleared, each element's update adds to them, and the next step starts them anew.
inline zvvector3d ForceOf(simtest::simulation& sim, rigidbody& body, const held_model& held,
                          const std::vector<std::string>& elements, zvvector3d* moment = nullptr)
{
    held.Restore();
    body.force_sum = {};
    body.moment_sum = {};
    for (const std::string& name : elements)
        if (zvuniverse* element = sim.find(name))
            element->Update(sim.time());
    if (moment)
        *moment = body.moment_sum;
    return body.force_sum;
}

// The force of elements on the body as it flies now, the model left as it is.
inline zvvector3d ForceNow(simtest::simulation& sim, rigidbody& body, const std::vector<std::string>& elements)
{
    const zvvector3d force = body.force_sum, moment = body.moment_sum;
    body.force_sum = {};
    body.moment_sum = {};
    for (const std::string& name : elements)
        if (zvuniverse* element = sim.find(name))
            element->Update(sim.time());
    const zvvector3d result = body.force_sum;
    body.force_sum = force;
    body.moment_sum = moment;
    return result;
}

// Least squares y = c0 + c1 x (+ c2 x^2 when quadratic).
struct fit
{
    float64 c0 = 0, c1 = 0, c2 = 0;
};
inline fit Fit(const std::vector<float64>& x, const std::vector<float64>& y, bool quadratic)
{
    const int n = quadratic ? 3 : 2;
    float64 a[3][4] = {};
    for (size_t k = 0; k < x.size(); ++k)
    {
        const float64 p[3] = {1.0, x[k], x[k] * x[k]};
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
                a[i][j] += p[i] * p[j];
            a[i][3] += p[i] * y[k];
        }
    }
    // Gauss-Jordan on the normal equations (well conditioned for the few points used here).
    for (int i = 0; i < n; ++i)
    {
        const float64 pivot = a[i][i];
        if (pivot == 0.0)
            return {};
        for (int j = i; j < 4; ++j)
            a[i][j] /= pivot;
        for (int r = 0; r < n; ++r)
            if (r != i)
            {
                const float64 f = a[r][i];
                for (int j = i; j < 4; ++j)
                    a[r][j] -= f * a[i][j];
            }
    }
    return {a[0][3], a[1][3], quadratic ? a[2][3] : 0.0};
}
}  // namespace flight_envelope
