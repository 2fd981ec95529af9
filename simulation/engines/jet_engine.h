#pragma once
// A military jet engine on a rigid body: a lagging spool, dry thrust up to 80 % spool and
// afterburner thrust above it that grows with the Mach number, scaled by the air density; a
// variable nozzle that opens in afterburner and on the ground at low spool; temperature and fuel
// readouts.
#include "simulation/engines/thrust_engines.h"

// Settings of the description (the body link and the inputs are listed in the registration):
// | name              | unit | default   | range      | a bad value                                  |
// |-------------------|------|-----------|------------|----------------------------------------------|
// | R0                | m    | (0, 0, 0) | any        | the thrust point, model frame                |
// | X0, Y0, Z0        | -    | unit axes | any        | X0 is the thrust line; zero pushes nothing   |
// | MilitaryThrust    | N    | 48900     | > 0        | dry thrust at 80 % spool, sea-level density  |
// | AfterburnerThrust | N    | 78700     | >= Military | full spool at Mach 0; not checked           |
// | RotationInertia   | s    | 4         | > 0        | the spool-up time scale; 0 divides           |
// | IdleFraction      | -    | 0.2       | 0 to 1     | the spool at lever 0; not checked            |
// Without an aircraft the engine pushes nothing. A sample:
//     <[jet_engine][engine][0]
//         <[pointer][Body][fuselage]>
//         <[vector3_float64][R0][-6 0 0]>
//         <[zvgetinput<double>][ThrottleControl][throttle.Output]>
//         <[zvgetinput<double>][InputOnGround][gear.OutputOnGround]>
//     >
class jet_engine : public thrust_engine
{
    ZV_DECLARE_TYPE(jet_engine)
public:
    // The spool fraction where the afterburner range begins.
    static constexpr float64 kMilitarySpool = 0.8;
    // 1 / 0.8²
    static constexpr float64 kDrySpoolFactor = 1.5625;
    // 1 / 1.225, with 1.225 taken as a 32-bit float.
    static constexpr float64 kInverseSeaLevelDensity = 0.8163265147242933;
    // Below this spool the nozzle only opens on the ground.
    static constexpr float64 kGroundNozzleSpool = 0.3;
    static constexpr float64 kNozzleGain = 4.0;
    static constexpr float64 kNozzleRate = 0.7;
    static constexpr float64 kColdTemperature = 682.4;
    static constexpr float64 kTemperatureRise = 719.3;
    static constexpr float64 kDryFuelPerThrust = 2.15e-05;
    // 0.1 and 0.9 times 5.5e-05.
    static constexpr float64 kWetFuelPerMilitaryThrust = 5.500000000000001e-06;
    static constexpr float64 kWetFuelPerThrust = 4.9500000000000004e-05;

    jet_engine();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetRotationSpeed() const { return 100.0 * spool; }
    float64 GetTemperature() const;
    float64 GetFuelFlow() const;
    float64 GetNozzleArea() const { return nozzle; }
    // The thrust at sea-level density for a spool fraction and a Mach number.
    float64 ThrustAt(float64 n, float64 mach) const;
    // Where the nozzle is driven to at the current spool.
    float64 NozzleTarget() const;

    zvgetinput<float64> ThrottleControl;
    zvgetinput<float64> InputOnGround;
    float64 MilitaryThrust = 48900.0;
    float64 AfterburnerThrust = 78700.0;
    float64 RotationInertia = 4.0;  // 1e-6 to 1e9 kg m2; outside or NaN: an error line, 4
    float64 IdleFraction = 0.2;

    float64 spool = 0.0;   // N
    float64 nozzle = 0.0;  // A
    float64 thrust = 1.0;  // of the last update
    uint32 percentage_message = 0;
};
