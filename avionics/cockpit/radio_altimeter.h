#pragma once
// The radio height of an antenna on the airframe, and the altitude callouts that a radio height
// sets off on the way down: twelve latched on/off messages "<Name>.Output2500" ... ".Output10".
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class radar_altimeter : public zvuniverse
{
    ZV_DECLARE_TYPE(radar_altimeter)
public:
    radar_altimeter();

    void Initialise() override;

    // Height of the antenna above the ground, metres; 0 without a body or an aircraft.
    float64 Output() const;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    float64 Calibration = 0.0;
    zvvector3d AntennaOffset;  // body coordinates, from Initialise on
};

class terrain_warning : public zvuniverse
{
    ZV_DECLARE_TYPE(terrain_warning)
public:
    static constexpr int32 kCallouts = 12;
    // Callout heights in feet, in the order of the messages.
    static constexpr int32 kCalloutFeet[kCallouts] = {2500, 1000, 500, 400, 300, 200, 100, 50, 40, 30, 20, 10};

    terrain_warning();

    void Initialise() override;
    void Refresh() override;
    void DetectEvents() override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    void WriteOutputs(zvmessagepump& pump) override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d AntennaOffset;  // body coordinates, from Initialise on; the callouts never read it
    zvgetinput<float64> InputRadarAltimeter;
    uint32 output_ids[kCallouts] = {};
    bool Armed2500 = false;
    bool Armed1000 = false;
    bool Armed500 = false;
    bool Callout[kCallouts] = {};  // in the order of kCalloutFeet

private:
    void Clear();
};
