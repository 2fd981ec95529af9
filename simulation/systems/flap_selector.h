#pragma once
// a320_flap_selector: a five-detent flap lever turned into a configuration number and slat and
// flap targets. Detent 1 gives a configuration with or without flaps depending on speed and on the
// direction of the lever movement; the alpha lock keeps the slats out when the lever goes to 0 at
// low speed or high angle of attack; the speed baulk keeps everything retracted when the lever
// goes to 1 at very high speed. Three discrete states: configuration, alpha lock, speed baulk.
#include "simulation/modelmanager/zvuniverse.h"

class a320_flap_selector : public zvuniverse
{
    ZV_DECLARE_TYPE(a320_flap_selector)
public:
    static constexpr int32 kConfigurations = 6;
    // Per configuration: slat angle, flap angle (radians, degrees times pi / 180).
    static constexpr float64 kSlatTarget[kConfigurations] = {
        0.0, 0.3141592653589793, 0.3141592653589793, 0.3839724354387525, 0.3839724354387525, 0.47123889803846897};
    static constexpr float64 kFlapTarget[kConfigurations] = {
        0.0, 0.0, 0.17453292519943295, 0.2617993877991494, 0.3490658503988659, 0.6108652381980153};

    // Speeds in m/s (knots times 1852 / 3600).
    static constexpr float64 kGroundClearSpeed = 30.866666666666667;     // 60 kt
    static constexpr float64 kFlapsOnDownSpeed = 51.44444444444445;      // 100 kt
    static constexpr float64 kAlphaLockSpeed = 76.13777777777779;        // 148 kt
    static constexpr float64 kAlphaClearSpeed = 79.22444444444444;       // 154 kt
    static constexpr float64 kFlapRetractSpeed = 108.03333333333335;     // 210 kt
    static constexpr float64 kBaulkClearSpeed = 118.32222222222224;      // 230 kt
    static constexpr float64 kBaulkSpeed = 123.46666666666667;           // 240 kt
    // Angles in radians.
    static constexpr float64 kAlphaLockAngle = 0.15009831567151233;      // 8.6 deg
    static constexpr float64 kAlphaClearAngle = 0.13264502315156904;     // 7.6 deg
    static constexpr float64 kSlatsOutForFlaps = 0.15707963267948966;    // 9 deg
    static constexpr float64 kAlphaLockSlats = 0.3141592653589793;       // 18 deg

    a320_flap_selector();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Refresh() override;

    // The detent the lever rests in now, 0 ... 4.
    int32 LeverDetent() const;
    void LeverLogic();
    void TargetLogic();

    float64 Output() const { return float64(configuration); }
    float64 OutputAlphaLock() const { return alpha_lock ? 1.0 : 0.0; }
    float64 OutputFlapLeverNotZero() const { return speed_baulk ? 1.0 : 0.0; }
    float64 OutputSelectedFlapTarget() const { return selected_flap_target; }
    float64 OutputSelectedSlatTarget() const { return selected_slat_target; }
    float64 OutputFlapTarget() const { return flap_target; }
    float64 OutputSlatTarget() const { return slat_target; }

    zvgetinput<float64> InputLever{0.0};
    zvgetinput<float64> InputGround{0.0};
    zvgetinput<float64> InputFlapEnabled{1.0};  // accepted and linked, read by nothing
    zvgetinput<float64> InputSlatEnabled{1.0};
    zvgetinput<float64> InputFlapPosition{0.0};  // accepted and linked, read by nothing
    zvgetinput<float64> InputSlatPosition{0.0};
    zvgetinput<float64> InputAirpeed{0.0};
    zvgetinput<float64> InputAngleOfAttack{0.0};

    int32 configuration = 0;
    bool alpha_lock = false;
    bool speed_baulk = false;
    int32 previous_detent = 0;
    float64 slat_target = 0.0;
    float64 flap_target = 0.0;
    float64 selected_slat_target = 0.0;
    float64 selected_flap_target = 0.0;
};
