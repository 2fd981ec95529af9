#pragma once
// Description texts of the thrust-engine tests: a rigid body and the engines mounted on it, and
// single updates on a body whose sums were cleared.
#include "engine_test_text.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace thrust_test
{
using namespace engine_test;

inline std::string Vector(const std::string& name, const std::string& value)
{
    return "        <[vector3_float64][" + name + "][" + value + "]>\n";
}

inline std::string OnBody(const std::string& body) { return "        <[pointer][Body][" + body + "]>\n"; }

// A body heavy enough that no test thrust comes near the crash acceleration.
inline std::string HeavyBody(const std::string& name, const std::string& extra = "")
{
    return Element("rigidbody", name, Setting("Mass", "1e6") + extra);
}

// A quarter turn about z: the body x axis is the model's y axis.
const std::string kQuarterTurn = "0 1 0 -1 0 0 0 0 1";

inline zvmatrix3d Identity() { return zvmatrix3d::Identity(); }

// The body standing still and unturned, its sums cleared.
inline void Reset(rigidbody& body, const zvmatrix3d& rotation = Identity(), const zvvector3d& velocity = {})
{
    body.rotation = rotation;
    body.velocity = velocity;
    body.force_sum = {};
    body.moment_sum = {};
}

struct push
{
    zvvector3d force;
    zvvector3d torque;
};

// What one update of the element adds to the body's sums.
inline push OneUpdate(simtest::simulation& sim, const std::string& element, rigidbody& body)
{
    body.force_sum = {};
    body.moment_sum = {};
    sim.find(element)->Update(sim.time());
    return {body.force_sum, body.moment_sum};
}

inline void ExpectVector(const zvvector3d& actual, const zvvector3d& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

inline void ExpectNear(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The derivatives of the element's states as they stand now.
template <int N>
inline void Derivatives(simtest::simulation& sim, const std::string& element, float64 (&out)[N])
{
    ASSERT_EQ(sim.find(element)->ny, N);
    sim.find(element)->GetDerivatives(sim.time(), nullptr, out);
}
}  // namespace thrust_test
