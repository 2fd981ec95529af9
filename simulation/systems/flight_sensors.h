#pragma once
// Sensors that derive cockpit signals from a body and the aircraft element: the flight-path
// vector, weight on the two main legs, and a look-ahead terrain-contact predictor.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

// The unit velocity against up and the body's y axis, and the vertical acceleration; parked with
// zeros below MinimumSpeed and at rest.
class flight_path_vector : public zvuniverse
{
    ZV_DECLARE_TYPE(flight_path_vector)
public:
    flight_path_vector();
    // Keeps the last values without a body.
    void Update(float64 time) override;

    float64 OutputAngle() const { return angle; }
    float64 OutputTrack() const { return track; }
    float64 OutputAcceleration() const { return vertical_acceleration; }
    float64 OutputParked() const { return parked ? 1.0 : 0.0; }

    rigidbody* Body = nullptr;
    float64 MinimumSpeed = 5.0;
    float64 angle = 0.0;
    float64 track = 0.0;
    float64 vertical_acceleration = 0.0;
    bool parked = false;
};

// 0, 0.5 or 1 as none, one or both legs carry more than Threshold, approached at up to 20 per
// second; held at 0 while not enabled.
class ground_sensor : public zvuniverse
{
    ZV_DECLARE_TYPE(ground_sensor)
public:
    static constexpr float64 kGain = 40.0;
    static constexpr float64 kMaximumRate = 20.0;

    ground_sensor();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void DetectEvents() override;

    float64 Output() const { return Value; }

    zvgetinput<float64> InputEnable{1.0};  // unlinked: powered
    zvgetinput<float64> InputLeftLoad;
    zvgetinput<float64> InputRightLoad;
    float64 Threshold = 0.5;
    float64 Value = 0.0;

private:
    // Powered at 0.5 and above; a value that is not a number counts as unpowered.
    bool Enabled() const { return InputEnable.Get() >= 0.5; }
    void ZeroWhenDisabled();
};

// Samples the terrain 0, 5, 10 and 20 s ahead along the velocity and reports the first predicted
// contact: an alert, the distance along the path and the time to it.
class terrain_radar : public zvuniverse
{
    ZV_DECLARE_TYPE(terrain_radar)
public:
    static constexpr int32 kSamples = 4;
    static constexpr float64 kSampleTimes[kSamples] = {0.0, 5.0, 10.0, 20.0};

    terrain_radar();
    // Keeps the last values without a body.
    void Update(float64 time) override;

    float64 OutputAlert() const { return alert; }
    float64 OutputDistance() const { return distance; }
    float64 OutputTime() const { return time_to_contact; }

    rigidbody* Body = nullptr;
    float64 alert = 0.0;
    float64 distance = 0.0;
    float64 time_to_contact = 0.0;
};
