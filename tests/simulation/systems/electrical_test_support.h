#pragma once
// What the electrical tests share: description text helpers, a bus stand-in that records the load
// pairs pushed into it, and one evaluation of a loaded model in the order the network relies on.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"

#include <string>
#include <vector>

// Holds a fixed voltage and records the pairs pushed in the present evaluation (a new evaluation
// starts with SetContinuousState, as a bus's does).
class electrical_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_probe)
public:
    void SetContinuousState(float64 time, const float64* y) override;
    float64 Output() const { return Voltage; }
    void AddLoad(zvvector2d pair) { pairs.push_back(pair); }

    float64 Voltage = 0.0;
    std::vector<zvvector2d> pairs;
};

// A bare shaft for the motors and generators to turn: inertia, speed and the torques pushed in one
// evaluation.
class electrical_test_shaft : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_test_shaft)
public:
    electrical_test_shaft();
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    float64 OutputRotationSpeed() const { return RotationSpeed; }
    void AddTorque(float64 value) { torque += value; }
    void AddInertia(float64) {}

    float64 Inertia = 1.0;
    float64 RotationSpeed = 0.0;
    float64 torque = 0.0;
};

namespace electrical_test
{
std::string Block(const std::string& type, const std::string& name, const std::string& body = "");
std::string Line(const std::string& type, const std::string& name, const std::string& value);
std::string Number(const std::string& name, float64 value);
std::string Input(const std::string& name, const std::string& source);
std::string Pair(const std::string& name, const std::string& target);
std::string Probe(const std::string& name, float64 voltage);

// SetContinuousState of every element at its present state, then Update of every element: the
// pairs of one evaluation, without integrating.
void Evaluate(simtest::simulation& sim);
// The element's derivatives after such an evaluation.
std::vector<float64> Derivatives(simtest::simulation& sim, const std::string& element_name);
// The pairs pushed into the named probe in the last evaluation.
const std::vector<zvvector2d>& Pairs(simtest::simulation& sim, const std::string& probe_name);
}  // namespace electrical_test
