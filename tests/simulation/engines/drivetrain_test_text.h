#pragma once
// Description texts of the drivetrain tests (element blocks and their values) and their steps.
#include "simulation/zvtest_simulation.h"

#include <string>

namespace drivetrain_test
{
// Euler steps: the derivatives the harness reports are those at the start of the step.
inline simtest::options FirstStage()
{
    simtest::options settings;
    settings.integrator = simtest::euler;
    return settings;
}

inline std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

inline std::string Setting(const std::string& name, const std::string& value)
{
    return "        <[float64][" + name + "][" + value + "]>\n";
}

inline std::string Input(const std::string& name, const std::string& source)
{
    return "        <[zvgetinput<double>][" + name + "][" + source + "]>\n";
}

inline std::string Output(const std::string& name, const std::string& target)
{
    return "        <[zvsetoutput<double>][" + name + "][" + target + "]>\n";
}

// Side 1 of a pass-through element wired to a shaft's port.
inline std::string SideOneTo(const std::string& shaft)
{
    return Input("InputRotationAngle1", shaft + ".OutputRotationAngle") +
           Input("InputRotationSpeed1", shaft + ".OutputRotationSpeed") + Output("AddTorque1", shaft + ".AddTorque") +
           Output("AddInertia1", shaft + ".AddInertia") + Output("AddFriction1", shaft + ".AddFriction");
}

// An add_proxy that pushes its input (a number or a property) into an action at every update.
inline std::string Push(const std::string& name, const std::string& value, const std::string& target)
{
    return Element("add_proxy", name, Input("Input", value) + Output("AddOutput", target));
}
}  // namespace drivetrain_test
