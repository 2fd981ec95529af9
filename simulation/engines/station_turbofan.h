#pragma once
// Lumped gas-path models of a two-spool turbofan and a single-spool turbojet on a rigid body. Spool
// speeds and the total pressures between the components are states; each update runs the gas path
// from the intake to the nozzles and stores the derivatives that balance mass flow at every volume
// and power at every spool.
#include "simulation/engines/thrust_engines.h"

namespace station_gas
{
constexpr float64 kCp = 1005.0;
// gamma/(gamma - 1), (gamma - 1)/gamma and 2/(gamma - 1) for gamma = 1.4, as computed in doubles.
constexpr float64 kPressureExponent = 3.5000000000000004;
constexpr float64 k = 0.28571428571428564;
constexpr float64 kTwoOverGammaMinusOne = 5.000000000000001;
constexpr float64 kInverseR = 0.003483616551358959;
constexpr float64 kGammaR = 401.8812;
// 2 gamma/(gamma - 1) R
constexpr float64 kTwoGammaROverGammaMinusOne = 2009.4060000000002;
constexpr float64 kCriticalPressureRatio = 0.5282817877171742;
constexpr float64 kInverseSeaLevelTemperature = 0.00347041471455839;
constexpr float64 kInverseSeaLevelPressure = 9.869232667160129e-06;
// 1 / (2 cp): the temperature rise per squared m/s of ram speed.
constexpr float64 kRamTemperature = 0.0004975124378109452;
// Fuel heating value over cp, and its inverse.
constexpr float64 kFuelHeating = 42786.069651741294;
constexpr float64 kInverseFuelHeating = 2.3372093023255815e-05;

// Flow coefficient of a compressor map: zero on and beyond the surge line.
float64 CompressorFlow(float64 a, float64 surge_ratio, float64 pressure_ratio);

// A convergent nozzle fed with pt, tt into ambient pa; choked below the critical ratio.
struct nozzle_flow
{
    float64 temperature = 0.0;  // static, at the exit
    float64 velocity = 0.0;
    float64 pressure = 0.0;
    float64 mass_flow = 0.0;
};
// The core form: sqrt(max(0, 2/(g-1) (r^-k - 1)) g R T).
nozzle_flow CoreNozzle(float64 pa, float64 pt, float64 tt, float64 area);
// The fan form: sqrt(max(0, (r^-k - 1) 2 g R/(g-1) T)).
nozzle_flow FanNozzle(float64 pa, float64 pt, float64 tt, float64 area);
}  // namespace station_gas

// Not registered: what the turbofan and the turbojet share.
class station_engine : public thrust_engine
{
public:
    static constexpr int32 kStations = 7;

    explicit station_engine(int32 ny_in) : thrust_engine(0, ny_in, 0) {}

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // The member of a derived class C, for its own registration.
    template <typename C, typename T>
    static T C::*Shared(T station_engine::*member)
    {
        return member;
    }

    float64 GetN1() const { return low_speed * 0.0005; }
    float64 GetHighSpeed() const { return high_speed; }
    float64 GetLowSpeed() const { return low_speed; }
    float64 GetPt2() const { return pt2; }
    float64 GetPt23() const { return pt23; }
    float64 GetPt3() const { return pt3; }
    float64 GetPt4() const { return pt4; }
    float64 GetPt45() const { return pt45; }
    float64 GetPt5() const { return pt5; }
    float64 GetPt9() const { return pt9; }
    float64 GetTt2() const { return tt2; }
    float64 GetTt3() const { return tt3; }
    float64 GetTt4() const { return tt4; }
    float64 GetTt45() const { return tt45; }
    float64 GetTt5() const { return tt5; }
    float64 GetTt9() const { return tt9; }
    float64 GetT2() const { return t2; }
    float64 GetT3() const { return t3; }
    float64 GetT4() const { return t4; }
    float64 GetT5() const { return t5; }
    float64 GetT9() const { return t9; }
    float64 GetThrust() const { return thrust; }
    float64 GetExitVelocity() const { return exit_velocity; }
    float64 GetCoreFlow() const { return core_flow; }
    float64 GetLowTurbinePower() const { return low_turbine_power; }
    // Collected for the drive's sake; nothing reads them.
    void AddTorque(float64 value) { torque_sum += value; }
    void AddInertia(float64 value) { inertia_sum += value; }

    zvgetinput<float64> ThrottleControl;
    float64 MaximumThrust = 100.0;
    float64 MaximumRotationSpeed = 10000.0;
    float64 IdleRotationSpeed = 0.0;
    float64 RotationInertia = 4.0;
    zvgetinput<float64> VectorYControl;
    zvgetinput<float64> VectorZControl;
    float64 VectorYAmount = 0.0;
    float64 VectorZAmount = 0.0;
    float64 IdleFraction = 0.2;

    // States: spool speeds (rad/s) and total pressures (Pa).
    float64 high_speed = 0.0;  // NH
    float64 low_speed = 0.0;   // NL
    float64 pt23 = 0.0;
    float64 pt3 = 0.0;
    float64 pt4 = 0.0;
    float64 pt45 = 0.0;
    float64 pt5 = 0.0;
    // Written by the update, handed out by GetDerivatives; the turbojet's fuel state is the eighth.
    float64 rates[8] = {};

    float64 speed_command = 0.0;
    float64 fuel = 0.0;  // f
    float64 pt2 = 0.0, pt9 = 0.0;
    float64 tt2 = 0.0, tt23 = 0.0, tt3 = 0.0, tt4 = 0.0, tt45 = 0.0, tt5 = 0.0, tt9 = 0.0;
    float64 t2 = 0.0, t3 = 0.0, t4 = 0.0, t5 = 0.0, t9 = 0.0;  // static; only t9 is computed
    float64 fan_flow = 0.0, core_flow = 0.0, high_turbine_flow = 0.0, low_turbine_flow = 0.0;
    float64 fan_power = 0.0, compressor_power = 0.0, high_turbine_power = 0.0, low_turbine_power = 0.0;
    float64 thrust = 0.0;  // of the gas path, N
    float64 exit_velocity = 0.0;
    float64 torque_sum = 0.0;
    float64 inertia_sum = 0.0;
    uint32 angle_message = 0;
    uint32 speed_message = 0;
    uint32 percentage_message = 0;

protected:
    // The running start values shared by both types.
    void StartPressures();
    // Ambient pa, Ta and the ram speed along the unnormalised mounted axis; then the intake.
    struct intake
    {
        float64 pa;
        float64 ta;
        float64 u;
        zvvector3d axis;   // world, not normalised
        float64 altitude;  // of the body's position, for the pressure, temperature and thrust
    };
    intake Intake();
    // The speed command closes 0.05 % of its distance to the lever's target per call.
    void MoveSpeedCommand(float64 lever);
    // Power over spool speed; a stopped spool does not accelerate.
    static float64 SpoolRate(float64 power, float64 gain, float64 speed);
};

// Settings of the description, shared by turbofan and turbojet (the body link and the inputs are
// listed in the registration):
// | name                 | unit | default   | range | a bad value                                      |
// |----------------------|------|-----------|-------|--------------------------------------------------|
// | R0                   | m    | (0, 0, 0) | any   | the thrust point, model frame                    |
// | X0, Y0, Z0           | -    | unit axes | any   | X0, not normalised, is the thrust line           |
// | MaximumThrust        | N    | 100       | > 0   | turbofan: scales the gas path's thrust           |
// |                      |      |           |       | (x 1/17500); turbojet: only scaled, never used   |
// | MaximumRotationSpeed | -    | 10000     |       | read and kept, not used                          |
// | IdleRotationSpeed    | -    | 0         |       | read and kept, not used                          |
// | RotationInertia      | -    | 4         |       | read and kept, not used                          |
// | VectorYAmount        | -    | 0         |       | read and kept, not used                          |
// | VectorZAmount        | -    | 0         |       | read and kept, not used                          |
// | IdleFraction         | -    | 0.2       |       | read and kept, not used                          |
// The lever is kept to 0..1 (the turbofan's adds three quarters of ThrustReverseControl); the gas path
// needs an aircraft. A sample:
//     <[turbofan][engine_1][0]
//         <[pointer][Body][fuselage]>
//         <[vector3_float64][R0][2 -5.7 -1.5]>
//         <[float64][MaximumThrust][120000]>
//         <[zvgetinput<double>][ThrottleControl][throttle_1.Output]>
//         <[zvgetinput<double>][ThrustReverseControl][reverser_1.Output]>
//     >
class turbofan : public station_engine
{
    ZV_DECLARE_TYPE(turbofan)
public:
    // MaximumThrust / 17500 per newton of model thrust, growing by 1/50000 per metre of altitude.
    static constexpr float64 kForcePerAltitude = 1.1428571428571428e-09;
    static constexpr float64 kForceAtSeaLevel = 5.714285714285714e-05;
    // 1.2 / 17500
    static constexpr float64 kFuelPerThrust = 6.857142857142857e-05;

    turbofan();

    void Update(float64 time) override;
    void Initialise() override;

    float64 GetN2() const { return high_speed * 0.0003225806451612903; }
    float64 GetFuelFlow() const { return MaximumThrust * kFuelPerThrust * fuel; }
    // The lever: throttle plus three quarters of the reverse lever, within 0..1.
    float64 Lever() const;

    zvgetinput<float64> ThrustReverseControl;
};

class turbojet : public station_engine
{
    ZV_DECLARE_TYPE(turbojet)
public:
    turbojet();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Update(float64 time) override;
    void Initialise() override;

    float64 GetN2() const { return high_speed * 0.0003333333333333333; }
    float64 GetFuelFlow() const { return fuel; }
    // The fuel state's rate: the lever's schedule, trimmed by the turbine exit temperature of the
    // previous update.
    float64 FuelRate(float64 lever) const;
};
