#pragma once
// The standard atmosphere: static pressure and density tables against altitude (filled once by
// the module's Init), temperature and speed of sound by formula, and the process-wide hook
// through which a host may supply wind. Altitudes are metres above the earth sphere.
#include "foundation/zvmath_types.h"
#include "foundation/zvmodule.h"

// Supplies air velocity (m/s, earth-centred axes) at an earth-centred position.
class zvwind_provider
{
public:
    virtual ~zvwind_provider() = default;
    virtual zvvector3d GetWindAt(float64 time, const zvvector3d& position, int32 element_id, float64 resolution) = 0;
};

class zvatmosphere : public zvmodule
{
public:
    static constexpr int32 kTableRows = 2048;  // one row per 16 m, 0 m to 32752 m

    // Fills both tables; always succeeds (0).
    int32 Init() override;
    const char* GetName() const override { return "zvatmosphere"; }
    int32 GetPriority() const override { return 10; }

    static float64 PressureAtAltitude(float64 altitude);
    static float64 DensityAtAltitude(float64 altitude);
    static float64 TemperatureAtAltitude(float64 altitude);
    static float64 SpeedOfSound(float64 temperature);
    // Static temperature raised by the Mach number of the given air-relative velocity.
    static float64 TotalTemperature(const zvvector3d& velocity, float64 altitude);
    // Total over static pressure at the given Mach number.
    static float64 TotalPressureRatio(float64 mach);

    // (0, 0, 0) unless a provider is installed; then the provider's answer unchanged.
    static zvvector3d QueryWind(float64 time, const zvvector3d& position, int32 element_id, float64 resolution);
    static void SetWindProvider(zvwind_provider* provider);
    static zvwind_provider* GetWindProvider();

    // The tables (kTableRows values each), as filled by Init.
    static const float64* PressureTable();
    static const float64* DensityTable();
};
