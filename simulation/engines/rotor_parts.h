#pragma once
// The parts of a blade-element rotor around the rotor element: a blade cut into strips on its own
// body, the disc that estimates the tip-path plane from the blade tips, the pitch link that turns
// swashplate inputs into a blade pitch command, and a tip point that offers its position and
// velocity.
#include "foundation/zvstring.h"
#include "simulation/modelmanager/zvuniverse.h"

class airfoil;
class rigidbody;
class rotor;

// Twelve strips along the body's y axis; each strip's lagged flow attachment is a state.
class rotor_blade : public zvuniverse
{
    ZV_DECLARE_TYPE(rotor_blade)
public:
    static constexpr int32 kStrips = 12;
    // Lag rate (1/s) of the strips' attachment.
    static constexpr float64 kAttachmentRate = 10.0;

    rotor_blade();

    // Pitch slope of strip k: Incidence at the root, Incidence + Twist at the tip.
    float64 StripSlope(int32 k) const;
    // Offset of strip k's centre along the span axis from the body centre.
    float64 StripOffset(int32 k) const;

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;

    rigidbody* Body = nullptr;
    rotor* Rotor = nullptr;
    float64 Area = 1.0;
    float64 Length = 1.0;
    float64 Twist = 0.0;
    float64 Incidence = 0.0;
    airfoil* Airfoil = nullptr;

    float64 attachment[kStrips] = {};
    float64 attachment_rate[kStrips] = {};
    // Flow direction of each strip in the last Update (world frame), for inspection.
    zvvector3d flow[kStrips];

private:
    // StripSlope and StripOffset of every strip, worked out again only when Incidence, Twist or
    // Length differ (bit for bit) from the values they were worked out from.
    void UpdateStripGeometry();

    float64 strip_slope[kStrips] = {};
    float64 strip_offset[kStrips] = {};
    float64 strip_settings[3] = {};
    bool strip_geometry_known = false;
};

// The tip-path plane from the blade tips: a lagged normal in disc coordinates and a lagged coning.
class rotor_disk : public zvuniverse
{
    ZV_DECLARE_TYPE(rotor_disk)
public:
    static constexpr int32 kStates = 4;
    static constexpr float64 kNormalRate = 40.0;
    static constexpr float64 kConingRate = 20.0;
    // The tips are averaged as two blades, whatever their number.
    static constexpr float64 kBladeShare = 0.5;

    rotor_disk();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    float64 Radius = 1.0;
    zvslist<zvgetinput<zvvector3d>> BladeTips;
    zvslist<zvgetinput<zvvector3d>> BladeVelocities;

    // Disc axes and centre in body coordinates, from Initialise.
    zvvector3d disc_x{1, 0, 0};
    zvvector3d disc_y{0, 1, 0};
    zvvector3d disc_z{0, 0, 1};
    zvvector3d centre;
    zvvector3d normal;  // N
    float64 coning = 0.0;  // c
    uint32 flapping_message = 0;
};

// The blade pitch command from collective and cyclic at the blade's azimuth 4 ms ahead, plus the
// delta-3 coupling to flapping.
class rotor_pitch_link : public zvuniverse
{
    ZV_DECLARE_TYPE(rotor_pitch_link)
public:
    static constexpr float64 kLead = 0.004;

    float64 GetOutput() const;

    zvgetinput<float64> InputRotationAngle;
    zvgetinput<float64> InputRotationSpeed;
    zvgetinput<float64> InputCollective;
    zvgetinput<float64> InputCyclicPitch;
    zvgetinput<float64> InputCyclicRoll;
    zvgetinput<float64> InputFlapping;
    float64 Phase = 0.0;
    float64 Delta3 = 0.314;
};

// A point fixed on a body: its world position and velocity.
class rotor_tip : public zvuniverse
{
    ZV_DECLARE_TYPE(rotor_tip)
public:
    rotor_tip();

    void Initialise() override;
    zvvector3d GetOutput() const;
    zvvector3d GetOutputVelocity() const;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d point;  // in body coordinates
};
