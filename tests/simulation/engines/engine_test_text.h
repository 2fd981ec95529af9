#pragma once
// Description texts of the engine tests: an engine drives a meter on a shaft, and the model's
// main body may sit apart from the aircraft.
#include "drivetrain_test_text.h"
#include "foundation/zvmodule.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_test
{
using namespace drivetrain_test;

// The atmosphere's tables are filled by its module at program start, which a test program does not
// run: the engines read the air at their place.
class standard_atmosphere : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (zvmodule* module : zvmodule::GetModuleList())
        {
            if (std::string(module->GetName()) == "zvatmosphere")
            {
                ASSERT_EQ(module->Init(), 0);
            }
        }
    }
};

// A meter "m" on a shaft "s"; the engine loads the meter's side 0.
inline std::string MeterOnShaft(const std::string& inertia, const std::string& speed)
{
    return Element("drivetrain_shaft", "s", Setting("Inertia", inertia) + Setting("RotationSpeed", speed)) +
           Element("drivetrain_meter", "m", SideOneTo("s"));
}

// The engine's port wiring into the meter; its speed comes from the given source.
inline std::string IntoMeter(const std::string& speed_source)
{
    return Input("RotationSpeed", speed_source) + Output("AddTorque", "m.AddTorque0") +
           Output("AddInertia", "m.AddInertia0");
}

// The model's main body, its origin the given height above the aircraft's place, and the
// telemetry that names it.
inline std::string MainBody(const std::string& height)
{
    return Element("rigidbody", "airframe",
                   Setting("Mass", "650") + "        <[vector3_float64][R0][0 0 " + height + "]>\n") +
           Element("telemetry", "telemetry", "        <[pointer][Body][airframe]>\n");
}
}  // namespace engine_test
