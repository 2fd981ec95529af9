#pragma once
// The pressure and temperature side of the cockpit: a pitot-static probe on the airframe, the
// gauges that turn its pressures into altitude, airspeed and vertical speed, a total-energy
// variometer for gliders and a lagged outside-air thermometer. SI units throughout.
#include "foundation/zvlast_pow.h"
#include "simulation/modelmanager/zvuniverse.h"

class aircraft;
class rigidbody;

// Samples the air at a point of its body. Without a body or an aircraft every reading is 0.
class pitot_tube : public zvuniverse
{
    ZV_DECLARE_TYPE(pitot_tube)
public:
    pitot_tube();

    void SetContinuousState(float64 time, const float64* y) override;
    void Initialise() override;

    float64 StaticPressure() const;
    float64 TotalPressure() const;
    float64 TotalEnergyPressure() const;
    float64 SideSlip() const;
    float64 AngleOfAttack() const;
    float64 MachNumber() const;
    float64 SideslipAngle() const;
    float64 GroundSpeed() const;
    float64 TrueAirspeed() const;
    float64 WindSpeed() const;
    float64 WindDirection() const;

    rigidbody* Body = nullptr;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d ProbePosition;  // model coordinates; nothing sets it, so the model origin
    zvvector3d ProbePoint;     // body coordinates from here on
    zvvector3d ProbeAxis;
    zvvector3d ProbeSide;
    float64 SampleTime = 0.0;  // the time of the last continuous state, for the wind

private:
    struct flow;
    // Which parts of the flow a reading needs besides the point and the static pressure.
    static constexpr uint32 kAxis = 1;
    static constexpr uint32 kSide = 2;
    static constexpr uint32 kAir = 4;
    bool Sample(flow& out, uint32 parts) const;
    // Dynamic pressure along the probe axis, not below 0.
    float64 AxialDynamicPressure(const flow& f) const;
    // The static pressure at p, kept for the last point: several gauges read the probe at one
    // state, and the atmosphere's tables do not change once filled.
    float64 PressureAt(const aircraft& world, const zvvector3d& p) const;
    // Several gauges read the total pressure at one state.
    mutable zvlast_pow total_pow;
    mutable const aircraft* pressure_world = nullptr;  // null: nothing kept
    mutable zvvector3d pressure_point;
    mutable float64 point_pressure = 0.0;
};

class altimeter : public zvuniverse
{
    ZV_DECLARE_TYPE(altimeter)
public:
    altimeter();

    float64 PressureAltitude() const;

    zvgetinput<float64> StaticPressure;
    zvgetinput<float64> AltimeterSetting{101325.0};

private:
    mutable zvlast_pow altitude_pow;  // read by several elements at one state
};

class airspeed_indicator : public zvuniverse
{
    ZV_DECLARE_TYPE(airspeed_indicator)
public:
    airspeed_indicator();

    float64 IndicatedAirspeed() const;

    zvgetinput<float64> StaticPressure;
    zvgetinput<float64> TotalPressure;

private:
    mutable zvlast_pow airspeed_pow;  // read by several elements at one state
};

// A capsule with a calibrated leak: the lag of its pressure behind the static pressure shows the
// vertical speed.
class vertical_speed_indicator : public zvuniverse
{
    ZV_DECLARE_TYPE(vertical_speed_indicator)
public:
    vertical_speed_indicator();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Refresh() override;

    float64 VerticalSpeed() const;

    zvgetinput<float64> StaticPressure;
    float64 CapsulePressure = 101325.0;
};

// The vertical motion of the air mass around the body, lagged by one second.
class netto_variometer : public zvuniverse
{
    ZV_DECLARE_TYPE(netto_variometer)
public:
    netto_variometer();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 VerticalSpeed() const { return AirMassClimb; }

    rigidbody* Body = nullptr;
    float64 AirMassClimb = 0.0;
};

// A lagged static temperature and the unlagged total temperature at the body.
class temperature_sensor : public zvuniverse
{
    ZV_DECLARE_TYPE(temperature_sensor)
public:
    temperature_sensor();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Refresh() override;

    float64 Temperature() const { return SensorTemperature; }
    float64 TotalTemperature() const;

    rigidbody* Body = nullptr;
    float64 TimeConstant = 0.1;  // a rate: 0.1 lags by ten seconds
    float64 SensorTemperature = 288.0;
};
