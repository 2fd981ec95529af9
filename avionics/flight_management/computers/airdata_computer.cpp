/*
 * Derives the air data from the pressure, temperature and vane inputs by compressible flow
 * relations, once per Update. It keeps filtered calibrated airspeed and filtered altitude as two
 * continuous states for the integrator. Update computes all outputs and the filter derivatives.
 * The integrator reads those derivatives through GetDerivatives and writes its results back
 * through SetContinuousState. ProjectState then puts back any filter that restarted during the
 * step.
 */
#include "avionics/flight_management/computers/airdata_computer.h"

#include "simulation/aerodynamics/zvatmosphere.h"

#include <algorithm>
#include <cmath>

namespace
{
using adc = airdata_computer;

// Air with a ratio of specific heats of 1.402.
constexpr float64 kRatioTerm = 0.201;
// kExponent and kInverseExponent are reciprocals, as are kRatioTerm and kInverseRatioTerm.
// kDensityExponent is 1 minus kExponent.
constexpr float64 kExponent = 3.487562189054727;
constexpr float64 kInverseExponent = 0.28673323823109836;
constexpr float64 kInverseRatioTerm = 4.975124378109454;
constexpr float64 kDensityExponent = -2.487562189054727;
// The reciprocal of kSeaLevelPressure, so that pressure ratios are formed by multiplying.
constexpr float64 kInverseSeaLevelPressure = 9.869232667160129e-06;
// Two over the sea-level density of 1.225, used for the incompressible indicated airspeed.
constexpr float64 kTwoOverSeaLevelDensity = 1.6326530612244896;
// Used for the ideal gas relations: rho = p * kInverseGasConstant / T and Ts = kInverseGasConstant
// / rho * ps.
constexpr float64 kInverseGasConstant = 0.003483616551358959;
// The speed of sound is sqrt(kGammaR * Ts).
constexpr float64 kGammaR = 402.455316;
// 2 e p0 / 1.225 and its inverse.
constexpr float64 kCalibratedFactor = 576942.4307036249;
constexpr float64 kInverseCalibratedFactor = 1.7332751879254655e-06;
// The altitude step between adjacent rows of the atmosphere's pressure table. PressureAltitude
// multiplies a fractional row index by it.
constexpr float64 kRowSpacing = 16.0;

// Every input and output is published under the same name as its member.
void RegisterAirdataComputer(zvtypeinfo& type)
{
    zvproperties<adc>(type)
        .Variable("InputEnable0", &adc::InputEnable0)
        .Variable("InputEnable1", &adc::InputEnable1)
        .Variable("InputEnable2", &adc::InputEnable2)
        .Variable("InputSelectedOff0", &adc::InputSelectedOff0)
        .Variable("InputSelectedOff1", &adc::InputSelectedOff1)
        .Variable("InputSelectedOff2", &adc::InputSelectedOff2)
        .Variable("InputStaticPressure", &adc::InputStaticPressure)
        .Variable("InputPressureSetting", &adc::InputPressureSetting)
        .Variable("InputTotalPressure", &adc::InputTotalPressure)
        .Variable("InputTotalTemperature", &adc::InputTotalTemperature)
        .Variable("InputAngleOfAttack", &adc::InputAngleOfAttack)
        .Variable("InputSideSlipAngle", &adc::InputSideSlipAngle)
        .Variable("InputMaximumAirspeed", &adc::InputMaximumAirspeed)
        .Variable("InputMaximumMachNumber", &adc::InputMaximumMachNumber)
        .Variable("InputMachToSpeed", &adc::InputMachToSpeed)
        .Function<&adc::OutputTotalAirTemperature>("OutputTotalAirTemperature")
        .Function<&adc::OutputAngleOfAttack>("OutputAngleOfAttack")
        .Function<&adc::OutputSideSlipAngle>("OutputSideSlipAngle")
        .Function<&adc::OutputMachNumber>("OutputMachNumber")
        .Function<&adc::OutputIndicatedAirspeed>("OutputIndicatedAirspeed")
        .Function<&adc::OutputCalibratedAirspeed>("OutputCalibratedAirspeed")
        .Function<&adc::OutputCalibratedAirspeedTrend>("OutputCalibratedAirspeedTrend")
        .Function<&adc::OutputEquivalentAirspeed>("OutputEquivalentAirspeed")
        .Function<&adc::OutputStaticAirTemperature>("OutputStaticAirTemperature")
        .Function<&adc::OutputStaticDensity>("OutputStaticDensity")
        .Function<&adc::OutputSpeedOfSound>("OutputSpeedOfSound")
        .Function<&adc::OutputTrueAirspeed>("OutputTrueAirspeed")
        .Function<&adc::OutputAltitude>("OutputAltitude")
        .Function<&adc::OutputAltitudeTrend>("OutputAltitudeTrend")
        .Function<&adc::OutputMaximumMachNumber>("OutputMaximumMachNumber")
        .Function<&adc::OutputMaximumAirspeed>("OutputMaximumAirspeed")
        .Function<&adc::OutputMachToSpeed>("OutputMachToSpeed")
        .Function<&adc::OutputOverspeed>("OutputOverspeed")
        .Function<&adc::OutputMachToIndicatedAirspeed>("OutputMachToIndicatedAirspeed")
        .Function<&adc::OutputAvailable0>("OutputAvailable0")
        .Function<&adc::OutputAvailable1>("OutputAvailable1")
        .Function<&adc::OutputAvailable2>("OutputAvailable2");
}

// The calibrated airspeed that has the impact pressure of the Mach number at the static pressure.
float64 CalibratedAirspeedOfMach(float64 mach, float64 static_pressure)
{
    // Mach 0 gives an impact_ratio of 0 and so an airspeed of 0.
    const float64 impact_ratio = std::pow(1.0 + kRatioTerm * (mach * mach), kExponent) - 1.0;
    return std::sqrt(
        kCalibratedFactor *
        (std::pow(impact_ratio * static_pressure * kInverseSeaLevelPressure + 1.0, kInverseExponent) - 1.0));
}

// A first-order lag of 0.1 s whose trend is its lag times ten; a jump restarts it on the value.
// True when it restarted.
bool FilterStep(float64 before, float64 value, float64 jump, float64& filtered, float64& rate, float64& trend)
{
    // The jump is measured between the unfiltered values of the previous and the present update,
    // not against the filtered state.
    if (std::fabs(before - value) > jump)
    {
        filtered = value;
        rate = 0.0;
        trend = 0.0;
        return true;
    }
    // The derivative the integrator uses for filtered; for example, filtered 100 and value 101
    // give a rate of 10.
    rate = (value - filtered) * adc::kFilterRate;
    trend = (filtered - value) * adc::kFilterRate;
    return false;
}
}  // namespace

ZV_REGISTER_TYPE(airdata_computer, zvuniverse, RegisterAirdataComputer)

airdata_computer::airdata_computer() : zvuniverse(1, 2, 0) {}

airdata_computer::~airdata_computer() = default;

// Two scalar states, in the same order that GetContinuousState, SetContinuousState and
// GetDerivatives use: filtered CAS first, then filtered altitude.
int32 airdata_computer::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void airdata_computer::GetContinuousState(float64* y)
{
    y[0] = cas_filtered;
    y[1] = altitude_filtered;
}

void airdata_computer::SetContinuousState(float64, const float64* y)
{
    cas_filtered = y[0];
    altitude_filtered = y[1];
}

void airdata_computer::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = cas_filter_rate;
    derivatives[1] = altitude_filter_rate;
}

float64 airdata_computer::PressureAltitude(float64 p)
{
    const float64* table = zvatmosphere::PressureTable();
    const int32 last = zvatmosphere::kTableRows - 1;
    // The table's pressures fall with the row index, so any pressure at or below the last row is
    // clamped to the top altitude.
    if (p <= table[last])
        return kRowSpacing * last;
    // Row i with table[i] >= p > table[i + 1]; above the pressure of row 1 the rows 0 and
    // 1 extrapolate, as the lookup does below sea level.
    const float64* above = std::partition_point(table + 1, table + last, [p](float64 row) { return row >= p; });
    // For example, p equal to table[2] leaves rows 1 and 2 at or above p, so i is 2 and the result
    // is 2 * 16 = 32.
    const int32 i = int32(above - table) - 1;
    // A p halfway between table[i] and table[i + 1] gives 16 * (i + 0.5).
    return kRowSpacing * (i + (table[i] - p) / (table[i] - table[i + 1]));
}

void airdata_computer::Update(float64)
{
    // These must be read before CAS and altitude are recomputed, because the jump tests compare
    // against them.
    const float64 cas_before = CAS;
    const float64 altitude_before = altitude;

    const float64 total_temperature = InputTotalTemperature.Get();
    // A total temperature or total pressure of 1 or less, or a static pressure of 10 or less,
    // counts as no input and takes the sea-level value. This keeps Tt, pt and ps positive for the
    // divisions that follow.
    Tt = total_temperature > 1.0 ? total_temperature : kSeaLevelTemperature;
    const float64 total_pressure = InputTotalPressure.Get();
    pt = total_pressure > 1.0 ? total_pressure : kSeaLevelPressure;
    const float64 static_pressure = InputStaticPressure.Get();
    ps = static_pressure > 10.0 ? static_pressure : kSeaLevelPressure;
    const float64 vane_alpha = InputAngleOfAttack.Get();
    // Vane angles outside the open range of plus or minus kVaneLimit read as 0.
    alpha = vane_alpha > -kVaneLimit && vane_alpha < kVaneLimit ? vane_alpha : 0.0;
    const float64 vane_beta = InputSideSlipAngle.Get();
    beta = vane_beta > -kVaneLimit && vane_beta < kVaneLimit ? vane_beta : 0.0;

    // A total pressure below static gives a negative Mach number from the inverted ratio; pt equal
    // to ps gives 0.
    if (ps == 0.0)
        M = 0.0;
    else if (pt >= ps)
        M = std::sqrt(kInverseRatioTerm * (std::pow(pt / ps, kInverseExponent) - 1.0));
    else
        M = -std::sqrt(kInverseRatioTerm * (std::pow(ps / pt, kInverseExponent) - 1.0));

    const float64 qc = pt - ps;
    // IAS keeps the sign of qc, while CAS is 0 for any qc at or below 0.
    IAS = qc > 0.0 ? std::sqrt(kTwoOverSeaLevelDensity * qc) : -std::sqrt(-kTwoOverSeaLevelDensity * qc);
    CAS = qc > 0.0 ? std::sqrt(kCalibratedFactor *
                               (std::pow(qc * kInverseSeaLevelPressure + 1.0, kInverseExponent) - 1.0))
                   : 0.0;
    // EAS and TAS take their sign from M.
    EAS = std::sqrt(ps * kInverseSeaLevelPressure) * M * kSeaLevelSpeedOfSound;
    // Density comes from the total conditions through the isentropic ratio, and static temperature
    // comes from density and ps.
    rho = std::pow(1.0 + kRatioTerm * (M * M), kDensityExponent) * (kInverseGasConstant / Tt) * pt;
    Ts = rho != 0.0 ? kInverseGasConstant / rho * ps : 0.0;
    // The fabs keeps the square root real.
    a = std::sqrt(kGammaR * std::fabs(Ts));
    TAS = a * M;

    // Pressure altitude against the crew's setting; a setting nobody gave is the standard one.
    const float64 setting_input = InputPressureSetting.Get();
    const float64 setting = setting_input > 10.0 ? setting_input : kSeaLevelPressure;
    // The pressure is scaled by standard over setting, so a setting above standard lowers the
    // pressure looked up and raises the altitude.
    altitude = PressureAltitude(ps * kSeaLevelPressure / setting);

    // The restart flags are only set here and are cleared in ProjectState or Refresh, so a jump in
    // any update of a step holds until that step ends.
    if (FilterStep(cas_before, CAS, kAirspeedJump, cas_filtered, cas_filter_rate, cas_trend))
        cas_restart = true;
    if (FilterStep(altitude_before, altitude, kAltitudeJump, altitude_filtered, altitude_filter_rate, altitude_trend))
        altitude_restart = true;

    const float64 vmo = InputMaximumAirspeed.Get();
    const float64 mmo = InputMaximumMachNumber.Get();
    // maximum_mach_number is the Mach number at the present ps of the calibrated speed vmo, and
    // maximum_airspeed is the calibrated speed of mmo. A vmo of 0 gives 0.
    const float64 impact_ratio = std::pow(1.0 + vmo * vmo * kInverseCalibratedFactor, kExponent) - 1.0;
    maximum_mach_number = std::sqrt(
        kInverseRatioTerm * (std::pow(impact_ratio * kSeaLevelPressure / ps + 1.0, kInverseExponent) - 1.0));
    maximum_airspeed = CalibratedAirspeedOfMach(mmo, ps);
    // A limit of 0 (unconnected) or less limits nothing.
    overspeed = (vmo > 0.0 && IAS > vmo + speed_margin) || (mmo > 0.0 && M > mmo + mach_margin);
}

void airdata_computer::ProjectState()
{
    // The integrator carried the state from before the jump through the step; the restart holds.
    if (cas_restart)
    {
        cas_filtered = CAS;
        cas_filter_rate = 0.0;
        cas_trend = 0.0;
    }
    if (altitude_restart)
    {
        altitude_filtered = altitude;
        altitude_filter_rate = 0.0;
        altitude_trend = 0.0;
    }
    // Both flags are cleared even when neither filter restarted.
    cas_restart = false;
    altitude_restart = false;
}

void airdata_computer::Refresh()
{
    cas_trend = 0.0;
    altitude_trend = 0.0;
    Update(0.0);
    // The states are read from the members after a placement: a restart is already in them.
    cas_restart = false;
    altitude_restart = false;
}

// Uses ps from the last Update.
float64 airdata_computer::OutputMachToSpeed() const { return CalibratedAirspeedOfMach(InputMachToSpeed.Get(), ps); }

float64 airdata_computer::OutputMachToIndicatedAirspeed() const
{
    // A Mach number of 0 or less returns the sea-level speed of sound instead of dividing.
    return M > 0.0 ? IAS / M : kSeaLevelSpeedOfSound;
}

float64 airdata_computer::Available(const zvgetinput<float64>& enable, const zvgetinput<float64>& selected_off)
{
    // Both inputs are compared with the threshold 0.5.
    return enable.Get() > 0.5 && selected_off.Get() < 0.5 ? 1.0 : 0.0;
}
