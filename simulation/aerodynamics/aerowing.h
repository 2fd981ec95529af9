#pragma once
// A wing, tailplane or fin on one rigid body, described by up to 16 spanwise stations. The station
// table is cut into at most 16 strips, each with its own quarter-chord point, axes, chord, area and
// airfoil blended from root to tip; every step each strip's lift, drag and pitching moment go into
// the body. Each strip carries a lagged induced downwash and a lagged attachment state, so that
// stall sets in and recovers with a delay.
#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/modelmanager/rigidbody.h"

#include <memory>

class aerowing : public zvuniverse
{
    ZV_DECLARE_TYPE(aerowing)
public:
    static constexpr int32 kSlots = 16;
    // Wings of 2 to 9 stations are cut into this many strips.
    static constexpr int32 kFewStations = 9;
    static constexpr int32 kStateCount = 4 * kSlots;
    static constexpr float64 kDownwashRate = 400.0;
    static constexpr float64 kAttachmentRate = 2.27;
    // Attached flow is always allowed on a wing strip.
    static constexpr float64 kFlowQuality = 11.0;
    // Station flag word: bits 0-1 the flap group, bit 3 a spoiler strip.
    static constexpr uint32 kFlapGroupMask = 3;
    static constexpr uint32 kBrakeFlag = 8;

    struct strip
    {
        zvvector3d position;    // quarter-chord point, body frame
        zvvector3d chord_axis;  // body frame, unit
        zvvector3d normal;      // body frame, unit
        float64 area = 0.0;
        float64 chord = 0.0;
        uint32 flags = 0;
        float64 half_flap_fraction = 0.0;
    };

    aerowing();
    ~aerowing() override;

    // This class's default section, built with the airfoil defaults.
    static airfoil& DefaultAirfoil() { return airfoil_class_default<aerowing>(); }

    void CollectModelInfo(zvmodel_summary& summary) override;
    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void PostInitialise() override;

    // N from the four coordinate lists (at most 16); the other lists padded with zeros to N.
    void NormaliseStations();
    zvvector3d GetDownWashMean() const { return downwash_mean; }

    rigidbody* Body = nullptr;
    float64 Span = 0.0;
    float64 Area = 0.0;
    float64 AreaFlap = 0.0;
    float64 Incidence = 0.0;
    aeropropeller* Propeller = nullptr;
    float64 PropwashPercentage = 1.0;
    float64 PropwashOmega = 4.0;
    float64 PropwashRotation = 0.0;
    zvgetinput<zvvector3d> PropwashInput;
    zvgetinput<zvvector3d> PropellerSwirl;
    zvgetinput<zvvector3d> DownWashInput;
    float64 DownWashPercentage = 1.0;
    airfoil* AirfoilRoot = nullptr;
    airfoil* AirfoilTip = nullptr;
    zvslist<float64> StationY;
    zvslist<float64> StationLE;
    zvslist<float64> StationTE;
    zvslist<float64> StationZ;
    zvslist<float64> StationIncidence;
    zvslist<uint32> StationFlap;
    zvslist<float64> StationFlapFraction;
    float64 AspectRatioMultiplier = 1.0;
    zvgetinput<float64> Flap0Control;
    zvgetinput<float64> Flap1Control;
    zvgetinput<float64> BrakeControl;
    float64 Flap0Area = 0.0;
    float64 Flap1Area = 0.0;
    float64 RotationalChordFraction = 0.1;
    bool NoSplash = false;
    float64 GroundEffectFactor = 0.0;
    float64 GroundEffectScale = 1.0;
    float64 BetaSlope = 10.0;
    float64 BetaMax = 2.0;

    int32 station_count = 0;
    int32 strip_count = 0;
    strip strips[kSlots];
    // Each strip's own section, rewritten from root and tip at every initialisation.
    std::unique_ptr<airfoil> sections[kSlots];
    float64 aspect_ratio = 7.2;
    float64 station_span = 1.0;
    float64 mean_chord = 1.0;
    float64 leading_edge_max = -1000.0;
    float64 area_scale = 1.0;

    zvvector3d downwash[kSlots];
    zvvector3d downwash_target[kSlots];
    float64 attachment[kSlots];
    float64 attachment_target[kSlots] = {};
    zvvector3d downwash_mean;
    // Without a body or with fewer than two stations the wing takes no part in the model.
    bool skipped = false;
};
