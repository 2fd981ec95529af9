// The perfect-gas relations of the piston engine and the gas-turbine components.
#include "simulation/engines/zvgas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gas_test
{
void ExpectClose(float64 actual, float64 expected)
{
    EXPECT_NEAR(actual, expected, 1e-13 * std::fabs(expected)) << expected;
}

TEST(Gas, AirAtGammaOnePointFour)
{
    ExpectClose(zvgas::SpecificHeatCp(1.4), 3.5 * 287.058);
    ExpectClose(zvgas::CriticalPressureRatio(1.4), 0.5282817877171742);
    ExpectClose(zvgas::MassFlowFunction(1.0, 1.4), 1.2810152558552463);
    EXPECT_EQ(zvgas::MassFlowFunction(0.0, 1.4), 0.0);
}

TEST(Gas, MachFromPressureRatioIsOneWhenChokedAndZeroWithoutFall)
{
    const struct
    {
        float64 ratio;
        float64 gamma;
        float64 mach;
    } cases[] = {
        {0.2, 1.4, 1.0},
        {0.9, 1.4, 0.39090076008579594},
        {1.0, 1.4, 0.0},
        {1.5, 1.4, 0.0},
        // Exactly 1 at and below the critical ratio for every gamma, where the formula would miss
        // it by a rounding.
        {0.1, 1.3, 1.0},
        {0.1, 1.67, 1.0},
        {0.1, 1.2, 1.0},
        {0.0, 1.4, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", gamma " << c.gamma);
        if (c.mach == 0.0 || c.mach == 1.0)
            EXPECT_EQ(zvgas::MachFromPressureRatio(c.ratio, c.gamma), c.mach);
        else
            ExpectClose(zvgas::MachFromPressureRatio(c.ratio, c.gamma), c.mach);
    }
    EXPECT_EQ(zvgas::MachFromPressureRatio(zvgas::CriticalPressureRatio(1.3), 1.3), 1.0);
    // Just above the critical ratio the flow is barely subsonic.
    const float64 above = zvgas::MachFromPressureRatio(zvgas::CriticalPressureRatio(1.4) + 1e-9, 1.4);
    EXPECT_LT(above, 1.0);
    EXPECT_GT(above, 0.9999);
}

TEST(Gas, RelationsAgreeWithEachOther)
{
    for (float64 gamma : {1.3, 1.4, 1.67})
    {
        SCOPED_TRACE(gamma);
        EXPECT_EQ(zvgas::IsentropicPressureRatio(1.0, gamma), 1.0);
        // The critical pressure ratio is the isentropic ratio of the critical temperature ratio.
        ExpectClose(zvgas::IsentropicPressureRatio(2.0 / (gamma + 1.0), gamma), zvgas::CriticalPressureRatio(gamma));
        // Mach 0.5 and back through its static-to-total pressure ratio.
        const float64 t = 1.0 / (1.0 + (gamma - 1.0) / 2.0 * 0.25);
        EXPECT_NEAR(zvgas::MachFromPressureRatio(zvgas::IsentropicPressureRatio(t, gamma), gamma), 0.5, 1e-13);
        // The flow per unit area peaks at Mach 1.
        EXPECT_LT(zvgas::MassFlowFunction(0.9, gamma), zvgas::MassFlowFunction(1.0, gamma));
        EXPECT_LT(zvgas::MassFlowFunction(1.1, gamma), zvgas::MassFlowFunction(1.0, gamma));
    }
}
}  // namespace gas_test
