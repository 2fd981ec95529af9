/*
 * Registers the probe and shaft test types so descriptions can name them and link to their
 * variables, functions and actions. It also gives the shaft its one continuous state, and provides
 * text builders and evaluation helpers for the electrical tests. Evaluate makes two passes over
 * the model's dynamic objects: every SetContinuousState first, which empties each probe's pairs
 * and zeroes each shaft's torque, and then every Update, which pushes new loads and torques into
 * those emptied accumulators.
 */
#include "electrical_test_support.h"

#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// Voltage can be set from a description, Output can be linked as a source, and AddLoad is the
// action that elements push their pairs through.
void RegisterElectricalProbe(zvtypeinfo& type)
{
    zvproperties<electrical_probe>(type)
        .Variable("Voltage", &electrical_probe::Voltage)
        .Function<&electrical_probe::Output>("Output")
        .Action<&electrical_probe::AddLoad>("AddLoad");
}

// AddInertia is registered so that elements can call it, but the shaft ignores the value and keeps
// its own Inertia.
void RegisterElectricalTestShaft(zvtypeinfo& type)
{
    zvproperties<electrical_test_shaft>(type)
        .Variable("Inertia", &electrical_test_shaft::Inertia)
        .Variable("RotationSpeed", &electrical_test_shaft::RotationSpeed)
        .Function<&electrical_test_shaft::OutputRotationSpeed>("OutputRotationSpeed")
        .Action<&electrical_test_shaft::AddTorque>("AddTorque")
        .Action<&electrical_test_shaft::AddInertia>("AddInertia");
}
}  // namespace

ZV_REGISTER_TYPE(electrical_probe, zvuniverse, RegisterElectricalProbe)
ZV_REGISTER_TYPE(electrical_test_shaft, zvuniverse, RegisterElectricalTestShaft)

void electrical_probe::SetContinuousState(float64, const float64*) { pairs.clear(); }

electrical_test_shaft::electrical_test_shaft() : zvuniverse(1, 1, 0) {}

// Writes one descriptor word and returns 1, the number of words written.
int32 electrical_test_shaft::GetStateDescriptors(uint32* words)
{
    words[0] = 0x20000;
    return 1;
}

void electrical_test_shaft::GetContinuousState(float64* y) { y[0] = RotationSpeed; }

// Zeroing torque here starts a new evaluation, so the AddTorque calls made during the following
// Updates add up from nothing instead of piling onto the last evaluation's torque.
void electrical_test_shaft::SetContinuousState(float64, const float64* y)
{
    RotationSpeed = y[0];
    torque = 0.0;
}

// Speed changes at torque over inertia: a torque of 2 with the default Inertia of 1 gives a
// derivative of 2.
void electrical_test_shaft::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = torque / Inertia;
}

namespace electrical_test
{
std::string Block(const std::string& type, const std::string& name, const std::string& body)
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// %.17g prints enough digits for a double to round-trip, so the value the model loads is exactly
// the value the test gave.
std::string Number(const std::string& name, float64 value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return Line("float64", name, text);
}

std::string Input(const std::string& name, const std::string& source)
{
    return Line("zvgetinput<double>", name, source);
}

std::string Pair(const std::string& name, const std::string& target)
{
    return Line("zvsetoutput<zvvector2d>", name, target);
}

std::string Probe(const std::string& name, float64 voltage)
{
    return Block("electrical_probe", name, Number("Voltage", voltage));
}

void Evaluate(simtest::simulation& sim)
{
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    for (zvuniverse* element : elements)
    {
        // The extra slot keeps at least one element when ny is zero or negative, so data() always
        // points at storage.
        y.assign(size_t(element->ny > 0 ? element->ny : 0) + 1, 0.0);
        element->GetContinuousState(y.data());
        element->SetContinuousState(sim.time(), y.data());
    }
    // All the states are set before any Update runs. Interleaving the two passes would let a probe
    // set later in the list clear pairs that earlier elements had already pushed.
    for (zvuniverse* element : elements)
        element->Update(sim.time());
}

std::vector<float64> Derivatives(simtest::simulation& sim, const std::string& element_name)
{
    zvuniverse* element = sim.find(element_name);
    EXPECT_NE(element, nullptr) << element_name;
    if (!element)
        return {};
    // Reads the derivatives at the element's present state without evaluating, so callers run
    // Evaluate first.
    std::vector<float64> y(size_t(element->ny), 0.0);
    std::vector<float64> derivatives(size_t(element->ny), 0.0);
    element->GetContinuousState(y.data());
    element->GetDerivatives(sim.time(), y.data(), derivatives.data());
    return derivatives;
}

const std::vector<zvvector2d>& Pairs(simtest::simulation& sim, const std::string& probe_name)
{
    // A static empty vector lets the function return a reference even when the probe is missing.
    // The failed EXPECT above records that case.
    static const std::vector<zvvector2d> none;
    const electrical_probe* probe = sim.element<electrical_probe>(probe_name);
    EXPECT_NE(probe, nullptr) << probe_name;
    return probe ? probe->pairs : none;
}
}  // namespace electrical_test
