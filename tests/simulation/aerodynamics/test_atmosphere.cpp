/*
 * Checks the atmosphere module. It is registered under "zvatmosphere" with priority 10, and its
 * Init fills pressure and density tables at 16 m steps that must equal the power-law formula
 * exactly. The lookups interpolate linearly between rows. Pressure is extrapolated below sea level
 * while density is clamped to row 0, and both fall to a floor of 0.001 above their last usable
 * altitude. Temperature, speed of sound, total pressure ratio and total temperature are checked
 * against closed forms, and wind comes only through an installed provider.
 */
#include "foundation/zvmodule.h"
#include "simulation/aerodynamics/zvatmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Finds the module by name in the global registered list, or returns nullptr when none has that
// name.
zvmodule* AtmosphereModule()
{
    for (zvmodule* module : zvmodule::GetModuleList())
        if (std::string(module->GetName()) == "zvatmosphere")
            return module;
    return nullptr;
}

// The tables are filled by the registered module's Init, as at program start.
class Atmosphere : public testing::Test
{
protected:
    // Runs once before any test of the suite, since the tables are empty until Init has run. Init
    // must return 0.
    static void SetUpTestSuite()
    {
        zvmodule* module = AtmosphereModule();
        ASSERT_NE(module, nullptr);
        ASSERT_EQ(module->Init(), 0);
    }
    // Raw table reads without bounds checks. The indices used here run from 0 to 2047.
    static float64 P(int i) { return zvatmosphere::PressureTable()[i]; }
    static float64 D(int i) { return zvatmosphere::DensityTable()[i]; }
};

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInf = std::numeric_limits<float64>::infinity();

TEST_F(Atmosphere, IsAModuleOfPriorityTen)
{
    const zvmodule* module = AtmosphereModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetPriority(), 10);
    EXPECT_EQ(AtmosphereModule()->Shutdown(), 1);
}

TEST_F(Atmosphere, TableRowsFollowThePowerLawBitForBit)
{
    // Values of the same formula evaluated independently, then the formula itself for every row.
    EXPECT_EQ(P(0), 101325.0);
    EXPECT_EQ(D(0), 1.2249781262066513);
    EXPECT_EQ(P(1), 101132.94065034584);
    EXPECT_EQ(D(1), 1.22309765085142);
    EXPECT_EQ(P(2047), 87.37116599968871);
    EXPECT_EQ(D(2047), 0.004044107783317567);
    // Row i lies at 16 i m, and d is 0.0065 K/m times that altitude. So 288.15 - d is the row's
    // temperature by the lapse rate, applied even above 11000 m, where TemperatureAtAltitude is
    // held constant. ASSERT_EQ demands that the table be built with this very expression order.
    for (int i = 0; i < zvatmosphere::kTableRows; ++i)
    {
        const float64 d = 16.0 * i * 0.0065;
        const float64 p = 101325.0 * std::pow(1.0 - 0.00347041471455839 * d, 5.255785885136052);
        ASSERT_EQ(P(i), p) << i;
        ASSERT_EQ(D(i), p * 0.003483616551358959 / (288.15 - d)) << i;
    }
}

// Interpolation is linear between rows 16 m apart, so 8 m is half-way between rows 0 and 1. Below
// 0 the first segment is extended: -100 m is -6.25 rows, giving 7.25 P(0) - 6.25 P(1), which is
// above sea-level pressure. 32740 m is row 2046.25. From 32752 m, row 2047 itself, up to infinity
// the result is 0.001, and NaN passes through.
TEST_F(Atmosphere, PressureLookup)
{
    const struct
    {
        float64 altitude;
        float64 expected;
    } table[] = {
        {0.0, 101325.0},
        {16.0, P(1)},
        {8.0, 0.5 * P(0) + 0.5 * P(1)},
        {-100.0, 7.25 * P(0) + -6.25 * P(1)},  // extrapolated below sea level
        {-1e12, (1.0 + 6.25e10) * P(0) + -6.25e10 * P(1)},
        {32740.0, 0.75 * P(2046) + 0.25 * P(2047)},
        {32752.0, 0.001},
        {40000.0, 0.001},
        {1e12, 0.001},
        {kInf, 0.001},
    };
    for (const auto& entry : table)
        EXPECT_EQ(zvatmosphere::PressureAtAltitude(entry.altitude), entry.expected) << entry.altitude;
    EXPECT_GT(zvatmosphere::PressureAtAltitude(-100.0), 101325.0);
    EXPECT_TRUE(std::isnan(zvatmosphere::PressureAtAltitude(kNaN)));
}

// Density clamps instead: every altitude below 0 m, -infinity and NaN give D(0). 32712 m is row
// 2044.5, and 32720 m is exactly row 2045, returned as stored. Half a metre higher the 0.001 floor
// applies, so density's last usable altitude lies below pressure's.
TEST_F(Atmosphere, DensityLookup)
{
    const struct
    {
        float64 altitude;
        float64 expected;
    } table[] = {
        {0.0, 1.2249781262066513},
        {-100.0, D(0)},  // never extrapolated below sea level
        {-kInf, D(0)},
        {kNaN, D(0)},
        {8.0, 0.5 * D(0) + 0.5 * D(1)},
        {32720.0, D(2045)},
        {32712.0, 0.5 * D(2044) + 0.5 * D(2045)},
        {32720.5, 0.001},
        {32752.0, 0.001},
        {1e12, 0.001},
        {kInf, 0.001},
    };
    for (const auto& entry : table)
        EXPECT_EQ(zvatmosphere::DensityAtAltitude(entry.altitude), entry.expected) << entry.altitude;
}

// Temperature falls 0.0065 K/m from 288.15 K up to 11000 m, and also below sea level, where -100 m
// gives 288.8 K. It is constant from 11000 to 20000 m, then rises 1 K per km, so 25000 m is 5 K
// and 100000 m is 80 K above the tropopause value.
TEST_F(Atmosphere, Temperature)
{
    const float64 tropopause = -0.0065 * 11000.0 + 288.15;
    // The exact double the constant layer returns, which lets the 15000 m row be compared bit for
    // bit.
    EXPECT_EQ(tropopause, 216.64999999999998);
    const struct
    {
        float64 altitude;
        float64 expected;
    } table[] = {
        {0.0, 288.15},
        {-100.0, -0.0065 * -100.0 + 288.15},
        {10999.0, -0.0065 * 10999.0 + 288.15},
        {11000.0, tropopause},
        {15000.0, 216.64999999999998},
        {19999.9, tropopause},
        {20000.0, tropopause},
        {25000.0, tropopause + 5.0},
        {100000.0, tropopause + 80.0},
    };
    for (const auto& entry : table)
        EXPECT_EQ(zvatmosphere::TemperatureAtAltitude(entry.altitude), entry.expected) << entry.altitude;
    EXPECT_NEAR(zvatmosphere::TemperatureAtAltitude(25000.0), 221.65, 1e-12);
}

// The speed of sound is sqrt(402.455316 T), about 340.54 m/s at 288.15 K.
TEST_F(Atmosphere, SpeedOfSound)
{
    EXPECT_EQ(zvatmosphere::SpeedOfSound(288.15), std::sqrt(402.455316 * 288.15));
    EXPECT_NEAR(zvatmosphere::SpeedOfSound(zvatmosphere::TemperatureAtAltitude(0.0)), 340.540, 5e-4);
}

TEST_F(Atmosphere, TotalPressureRatioAndTotalTemperature)
{
    // The ratio is (1 + 0.201 M^2) raised to 3.487562189054727, which is 1 at Mach 0. With zero
    // velocity the total temperature is the static temperature at each altitude.
    EXPECT_EQ(zvatmosphere::TotalPressureRatio(0.0), 1.0);
    EXPECT_EQ(zvatmosphere::TotalPressureRatio(1.0), std::pow(1.201, 3.487562189054727));
    EXPECT_NEAR(zvatmosphere::TotalPressureRatio(0.5), std::pow(1.0 + 0.201 * 0.25, 3.487562189054727), 1e-15);

    for (float64 altitude : {0.0, 5000.0, 15000.0, 30000.0})
        EXPECT_EQ(zvatmosphere::TotalTemperature(zvvector3d{}, altitude), zvatmosphere::TemperatureAtAltitude(altitude));

    // Mach 1 along a diagonal at sea level: T (1 + 0.201).
    const float64 a = zvatmosphere::SpeedOfSound(288.15);
    // Each component is a / sqrt(3), so the speed is exactly a, which is Mach 1. The total
    // temperature is then 288.15 * 1.201.
    const float64 component = a / std::sqrt(3.0);
    const float64 total = zvatmosphere::TotalTemperature(zvvector3d{component, -component, component}, 0.0);
    EXPECT_NEAR(total, 288.15 * 1.201, 1e-9);
}

// Records the arguments of its last call and returns a fixed wind, so the test sees both what went
// in and what came out.
class recording_wind : public zvwind_provider
{
public:
    zvvector3d GetWindAt(float64 time_in, const zvvector3d& position_in, int32 element_in, float64 resolution_in) override
    {
        time = time_in;
        position = position_in;
        element = element_in;
        resolution = resolution_in;
        return zvvector3d{1.5, -2.0, 0.25};
    }
    float64 time = 0;
    zvvector3d position;
    int32 element = 0;
    float64 resolution = 0;
};

// With no provider the wind is zero. Once a provider is installed, it receives time, position,
// element and resolution unchanged, and its answer is returned as it is.
TEST_F(Atmosphere, WindComesOnlyFromAnInstalledProvider)
{
    ASSERT_EQ(zvatmosphere::GetWindProvider(), nullptr);
    const zvvector3d position{6371005.0, 10.0, -20.0};
    zvvector3d wind = zvatmosphere::QueryWind(12.5, position, 7, 0.001);
    EXPECT_EQ(wind.x, 0.0);
    EXPECT_EQ(wind.y, 0.0);
    EXPECT_EQ(wind.z, 0.0);

    recording_wind provider;
    zvatmosphere::SetWindProvider(&provider);
    wind = zvatmosphere::QueryWind(12.5, position, 7, 0.001);
    // Uninstalled right after the query, so the global does not keep pointing at this stack object
    // once the test ends.
    zvatmosphere::SetWindProvider(nullptr);
    EXPECT_EQ(wind.x, 1.5);
    EXPECT_EQ(wind.y, -2.0);
    EXPECT_EQ(wind.z, 0.25);
    EXPECT_EQ(provider.time, 12.5);
    EXPECT_EQ(provider.position.x, position.x);
    EXPECT_EQ(provider.position.y, position.y);
    EXPECT_EQ(provider.position.z, position.z);
    EXPECT_EQ(provider.element, 7);
    EXPECT_EQ(provider.resolution, 0.001);
}
}  // namespace
