#pragma once
// The air data computer of an airliner: pitot and static pressure, total temperature and the vane
// angles in; Mach number, the airspeeds, static temperature, density, speed of sound, pressure
// altitude, the two trends and the limit speeds out. One element stands for three sources that
// share the computation and differ only in their availability.
#include "simulation/modelmanager/zvuniverse.h"

class airdata_computer : public zvuniverse
{
    ZV_DECLARE_TYPE(airdata_computer)
public:
    static constexpr float64 kSeaLevelPressure = 101325.0;
    static constexpr float64 kSeaLevelTemperature = 288.15;
    static constexpr float64 kSeaLevelSpeedOfSound = 340.29;
    // Quarter of a turn: vane angles from here on are not believed.
    static constexpr float64 kVaneLimit = 0.7853981633974483;
    // Jumps after which a trend filter starts again on the new value: 50 knots, 50 feet.
    static constexpr float64 kAirspeedJump = 25.722222222222225;
    static constexpr float64 kAltitudeJump = 15.24;
    // The trends follow a first-order lag of 0.1 s.
    static constexpr float64 kFilterRate = 10.0;

    airdata_computer();
    ~airdata_computer() override;

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // Makes a filter restart of the step's updates part of the state the step ends with.
    void ProjectState() override;
    // Both trends 0, then the update.
    void Refresh() override;

    // The altitude at which the standard atmosphere's table gives the pressure p (its inverse,
    // interpolating as the table lookup does; clamped at the table's top).
    static float64 PressureAltitude(float64 p);

    float64 OutputTotalAirTemperature() const { return Tt; }
    float64 OutputAngleOfAttack() const { return alpha; }
    float64 OutputSideSlipAngle() const { return beta; }
    float64 OutputMachNumber() const { return M; }
    float64 OutputIndicatedAirspeed() const { return IAS; }
    float64 OutputCalibratedAirspeed() const { return CAS; }
    float64 OutputCalibratedAirspeedTrend() const { return cas_trend; }
    float64 OutputEquivalentAirspeed() const { return EAS; }
    float64 OutputStaticAirTemperature() const { return Ts; }
    float64 OutputStaticDensity() const { return rho; }
    float64 OutputSpeedOfSound() const { return a; }
    float64 OutputTrueAirspeed() const { return TAS; }
    float64 OutputAltitude() const { return altitude; }
    float64 OutputAltitudeTrend() const { return altitude_trend; }
    float64 OutputMaximumMachNumber() const { return maximum_mach_number; }
    float64 OutputMaximumAirspeed() const { return maximum_airspeed; }
    float64 OutputMachToSpeed() const;
    float64 OutputOverspeed() const { return overspeed ? 1.0 : 0.0; }
    float64 OutputMachToIndicatedAirspeed() const;
    float64 OutputAvailable0() const { return Available(InputEnable0, InputSelectedOff0); }
    float64 OutputAvailable1() const { return Available(InputEnable1, InputSelectedOff1); }
    float64 OutputAvailable2() const { return Available(InputEnable2, InputSelectedOff2); }

    zvgetinput<float64> InputEnable0{1.0};
    zvgetinput<float64> InputEnable1{1.0};
    zvgetinput<float64> InputEnable2{1.0};
    zvgetinput<float64> InputSelectedOff0{0.0};
    zvgetinput<float64> InputSelectedOff1{0.0};
    zvgetinput<float64> InputSelectedOff2{0.0};
    zvgetinput<float64> InputStaticPressure{kSeaLevelPressure};
    zvgetinput<float64> InputPressureSetting{kSeaLevelPressure};
    zvgetinput<float64> InputTotalPressure{kSeaLevelPressure};
    zvgetinput<float64> InputTotalTemperature{kSeaLevelTemperature};
    zvgetinput<float64> InputAngleOfAttack{0.0};
    zvgetinput<float64> InputSideSlipAngle{0.0};
    zvgetinput<float64> InputMaximumAirspeed{0.0};
    zvgetinput<float64> InputMaximumMachNumber{0.0};
    zvgetinput<float64> InputMachToSpeed{0.0};

    float64 pt = 0.0;
    float64 ps = 0.0;
    float64 Tt = 0.0;
    float64 M = 0.0;
    float64 IAS = 0.0;
    float64 CAS = 0.0;
    float64 EAS = 0.0;
    float64 TAS = 0.0;
    float64 a = 0.0;
    float64 rho = 0.0;
    float64 Ts = 0.0;
    float64 alpha = 0.0;
    float64 beta = 0.0;
    float64 altitude = 0.0;
    float64 cas_filtered = 0.0;
    float64 cas_filter_rate = 0.0;
    float64 altitude_filtered = 0.0;
    float64 altitude_filter_rate = 0.0;
    float64 cas_trend = 0.0;
    float64 altitude_trend = 0.0;
    float64 maximum_mach_number = 0.0;
    float64 maximum_airspeed = 0.0;
    bool overspeed = false;
    float64 speed_margin = 2.057777777777778;  // 4 knots
    float64 mach_margin = 0.006;
    // A jump restarted a filter during the present step.
    bool cas_restart = false;
    bool altitude_restart = false;

private:
    // Powered and not switched off; says nothing about the values.
    static float64 Available(const zvgetinput<float64>& enable, const zvgetinput<float64>& selected_off);
};
