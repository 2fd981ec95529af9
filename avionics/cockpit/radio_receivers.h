#pragma once
// The navigation radios: an ADF (bearing to a beacon), a DME (distance, closure speed and time to
// the station) and a VOR/ILS receiver (course and glide-slope deviations). They hold no station
// data; every reading comes from the aircraft's navaid queries on the tuned frequency.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class adf_receiver : public zvuniverse
{
    ZV_DECLARE_TYPE(adf_receiver)
public:
    adf_receiver();

    void Update(float64 time) override;

    float64 OutputBearing() const { return Bearing; }
    zvstring OutputIdentifier() const;

    rigidbody* Body = nullptr;  // accepted from descriptions; a bearing needs no mounting point
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputFrequency;
    float64 Bearing = 0.0;
    zvstring Identifier;
};

// Tracks the station distance through two lags (1 s and 2 s); their difference settles at the
// rate of change of the distance.
class dme_transceiver : public zvuniverse
{
    ZV_DECLARE_TYPE(dme_transceiver)
public:
    dme_transceiver();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 OutputStrength() const { return InputEnable.Get() * Valid; }
    float64 OutputDistance() const { return InputEnable.Get() * Distance; }
    float64 OutputSpeed() const { return InputEnable.Get() * (DistanceLag1 - DistanceLag2); }
    float64 OutputTime() const;

    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputFrequency;
    float64 Valid = 0.0;
    float64 Distance = 0.0;
    float64 DistanceLag2 = 0.0;
    float64 DistanceLag1 = 0.0;
};

class nav_receiver : public zvuniverse
{
    ZV_DECLARE_TYPE(nav_receiver)
public:
    // Deviation units per radian: 10 degrees on a VOR, 2.5 on a localizer, 0.7 on a glide slope.
    static constexpr float64 kVorScale = 5.729577951308232;
    static constexpr float64 kLocalizerScale = 22.91831180523293;
    static constexpr float64 kGlideSlopeScale = 81.8511135901176;

    nav_receiver();

    void Update(float64 time) override;

    float64 OutputDeviation() const { return InputEnable.Get() * Deviation; }
    float64 OutputToFrom() const { return InputEnable.Get() * ToFrom * Strength; }
    float64 OutputStrength() const { return InputEnable.Get() * Strength; }
    float64 OutputRadial() const { return Radial; }
    float64 OutputGlideSlopeDeviation() const { return InputEnable.Get() * GlideSlopeDeviation; }
    float64 OutputGlideSlopeStrength() const { return InputEnable.Get() * GlideSlopeStrength; }
    zvstring OutputIdentifier() const;

    // Held to [-2, 2]; a value that is not a number reads as full deflection to -2.
    static float64 ClampDeviation(float64 x);

    rigidbody* Body = nullptr;  // accepted from descriptions; the receiver needs no mounting point
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputFrequency;
    zvgetinput<float64> InputBearing;
    float64 Deviation = 0.0;
    float64 ToFrom = 0.0;
    float64 Radial = 0.0;
    float64 Strength = 0.0;
    float64 GlideSlopeDeviation = 0.0;
    float64 GlideSlopeStrength = 0.0;
    zvstring Identifier;
};
