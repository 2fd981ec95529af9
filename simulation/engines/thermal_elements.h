#pragma once
// Lumped heat balances: a heat capacity whose temperature integrates the heat sent to it, a cooler
// whose heat flow grows with the speed of its air, and the air speed and temperature at a body.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class air_flow : public zvuniverse
{
    ZV_DECLARE_TYPE(air_flow)
public:
    air_flow();

    float64 OutputTemperature() const;
    // Without a body there is no speed to read.
    float64 OutputSpeed() const;

    rigidbody* Body = nullptr;
    zvgetinput<zvvector3d> InputWash;
};

class cooler : public zvuniverse
{
    ZV_DECLARE_TYPE(cooler)
public:
    static constexpr float64 kHeatTransfer = 20.0;  // W/K in still air, times the speed factor

    cooler();

    void Update(float64 time) override;

    zvgetinput<float64> InputTemperature;
    zvgetinput<float64> InputAirTemperature;
    zvgetinput<float64> InputAirSpeed;
    zvsetoutput<float64> AddHeat;
};

class heat_reservoir : public zvuniverse
{
    ZV_DECLARE_TYPE(heat_reservoir)
public:
    heat_reservoir();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    // A reservoir without capacity holds its temperature.
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const { return Temperature; }
    void AddHeat(float64 watts) { heat_sum += watts; }

    float64 Temperature = 288.15;
    float64 HeatCapacity = 100.0;

    float64 heat_sum = 0.0;
};
