/*
 * Tabulates pressure and density against altitude in 16 m rows and interpolates them linearly, and
 * gives temperature, speed of sound and stagnation quantities by formula. Init must run before the
 * table lookups, because until then both arrays hold the zeros of static storage. The wind hook is
 * one atomic pointer shared by every caller. SetWindProvider stores it with release and the
 * readers load it with acquire, so a reader that finds a provider also sees what was written
 * before it was installed.
 */
#include "simulation/aerodynamics/zvatmosphere.h"

#include <atomic>
#include <cmath>

namespace
{
constexpr float64 kSeaLevelPressure = 101325.0;
constexpr float64 kSeaLevelTemperature = 288.15;
constexpr float64 kLapseRate = 0.0065;
constexpr float64 kInverseSeaLevelTemperature = 0.00347041471455839;
constexpr float64 kPressureExponent = 5.255785885136052;  // 9.80665 / (287.058 x 0.0065)
constexpr float64 kInverseGasConstant = 0.003483616551358959;  // 1 / 287.058
constexpr float64 kGammaR = 402.455316;  // 1.402 x 287.058
constexpr float64 kHalfGammaMinusOne = 0.20099999999999996;
constexpr float64 kGammaOverGammaMinusOne = 3.487562189054727;
constexpr float64 kRowSpacing = 16.0;
constexpr float64 kInverseRowSpacing = 0.0625;
constexpr float64 kOutOfRange = 0.001;

float64 pressure_table[zvatmosphere::kTableRows];
float64 density_table[zvatmosphere::kTableRows];

std::atomic<zvwind_provider*> wind_provider{nullptr};

[[gnu::init_priority(zvmodule_order::kAtmosphere)]] zvatmosphere atmosphere_module;
}  // namespace

int32 zvatmosphere::Init()
{
    // Both tables follow the tropospheric power law over their whole range.
    for (int32 i = 0; i < kTableRows; ++i)
    {
        // d is the temperature drop in kelvin at row i. For example, row 100 (1600 m) gives 10.4 K
        // and a row temperature of 277.75 K, and the density then comes from p / (R T).
        const float64 d = kRowSpacing * i * kLapseRate;
        const float64 p = kSeaLevelPressure * std::pow(1.0 - kInverseSeaLevelTemperature * d, kPressureExponent);
        pressure_table[i] = p;
        density_table[i] = p * kInverseGasConstant / (kSeaLevelTemperature - d);
    }
    return 0;
}

float64 zvatmosphere::PressureAtAltitude(float64 altitude)
{
    const float64 scaled = altitude * kInverseRowSpacing;
    // Row 2047 and above (also +inf) is off the table; the check before the cast keeps it defined.
    if (scaled >= kTableRows - 1)
        return kOutOfRange;
    // Below sea level (and NaN) the row stays 0 and the result extrapolates from rows 0 and 1.
    const int32 i = scaled > 0 ? int32(scaled) : 0;
    // For example, 100 m gives scaled 6.25, so row 6 and f = (100 - 96) / 16 = 0.25, and the
    // result is 0.75 of row 6 plus 0.25 of row 7.
    const float64 f = (altitude - kRowSpacing * i) * kInverseRowSpacing;
    return (1.0 - f) * pressure_table[i] + f * pressure_table[i + 1];
}

float64 zvatmosphere::DensityAtAltitude(float64 altitude)
{
    // Altitudes below sea level and NaN both fail this test and get row 0's value, whereas
    // PressureAtAltitude extrapolates.
    if (!(altitude >= 0.0))
        return density_table[0];
    const float64 scaled = altitude * kInverseRowSpacing;
    // This limit keeps i + 1 at row 2046 or below, so above 32720 m the fixed out-of-range value
    // is returned.
    if (scaled > kTableRows - 3)
        return kOutOfRange;
    const int32 i = int32(scaled);
    const float64 f = (altitude - kRowSpacing * i) * kInverseRowSpacing;
    return (1.0 - f) * density_table[i] + f * density_table[i + 1];
}

float64 zvatmosphere::TemperatureAtAltitude(float64 altitude)
{
    // There are three bands: the lapse rate up to 11000 m, then 216.65 K up to 20000 m, then a
    // rise of 1 K per 1000 m, so 25000 m gives 221.65 K.
    if (altitude < 11000.0)
        return -kLapseRate * altitude + kSeaLevelTemperature;
    const float64 tropopause = -kLapseRate * 11000.0 + kSeaLevelTemperature;
    if (altitude < 20000.0)
        return tropopause;
    return tropopause + (altitude - 20000.0) * 0.001;
}

float64 zvatmosphere::SpeedOfSound(float64 temperature)
{
    // At 288.15 K this is about 340.5 m/s.
    return std::sqrt(kGammaR * temperature);
}

float64 zvatmosphere::TotalTemperature(const zvvector3d& velocity, float64 altitude)
{
    const float64 temperature = TemperatureAtAltitude(altitude);
    const float64 speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const float64 mach = speed / SpeedOfSound(temperature);
    // At Mach 1 the total temperature is 1.201 times the static temperature.
    return temperature * (1.0 + kHalfGammaMinusOne * (mach * mach));
}

float64 zvatmosphere::TotalPressureRatio(float64 mach)
{
    return std::pow(1.0 + kHalfGammaMinusOne * (mach * mach), kGammaOverGammaMinusOne);
}

zvvector3d zvatmosphere::QueryWind(float64 time, const zvvector3d& position, int32 element_id, float64 resolution)
{
    zvvector3d wind;
    if (zvwind_provider* provider = wind_provider.load(std::memory_order_acquire))
        wind = provider->GetWindAt(time, position, element_id, resolution);
    return wind;
}

void zvatmosphere::SetWindProvider(zvwind_provider* provider)
{
    wind_provider.store(provider, std::memory_order_release);
}

zvwind_provider* zvatmosphere::GetWindProvider()
{
    return wind_provider.load(std::memory_order_acquire);
}

const float64* zvatmosphere::PressureTable()
{
    return pressure_table;
}

const float64* zvatmosphere::DensityTable()
{
    return density_table;
}
