#pragma once
// A satellite navigation receiver: track, ground speed, altitude, map position and magnetic
// declination of the aircraft, each computed when it is read, all 0 while the receiver is off.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class satellite_navigation_system : public zvuniverse
{
    ZV_DECLARE_TYPE(satellite_navigation_system)
public:
    // The receiver works from this enable value up.
    static constexpr float64 kEnableThreshold = 0.5;
    // Slower than this the direction of motion is not believed and the true track is 0.
    static constexpr float64 kTrackSpeed = 0.5;

    satellite_navigation_system();
    ~satellite_navigation_system() override;

    float64 OutputDeclination() const;
    float64 OutputTrueTrack() const;
    float64 OutputMagneticTrack() const;
    float64 OutputGroundSpeed() const;
    float64 OutputAltitude() const;
    float64 OutputLongitute() const;
    float64 OutputLatitute() const;
    float64 OutputFigureOfMerit() const { return 0.0; }

    rigidbody* Body = nullptr;
    zvgetinput<float64> InputEnable{1.0};

private:
    bool Working() const;
    float64 MagneticVariation() const;
    float64 TrueTrack() const;
};
