#pragma once
// pressure_setting: the barometric reference of an altimeter in pascals, with an optional standard
// setting (101325 Pa shown instead of the set value), hectopascals or inches of mercury as the
// step unit, an optional pretune (the set value changes while the standard setting is shown), and a
// monitor that tells when the standard setting should be selected or left. Three discrete states:
// unit, standard setting, pretuned.
#include "simulation/modelmanager/zvuniverse.h"

class pressure_setting : public zvuniverse
{
    ZV_DECLARE_TYPE(pressure_setting)
public:
    static constexpr float64 kStandardPressure = 101325.0;
    static constexpr float64 kHectopascal = 100.0;
    static constexpr float64 kInchOfMercury = 33.86386725364;
    static constexpr float64 kDefaultTransition = 5486.400000000001;  // 18000 ft
    static constexpr float64 kFallbackTransition = 762.0;             // 2500 ft
    static constexpr float64 kTransitionMargin = 15.24;               // 50 ft

    pressure_setting();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    // Changes the standard setting when the transition rule asks for it.
    void Refresh() override;

    void Set(float64 value);
    void Step(float64 units);
    void SetStandard(float64 value);
    void ToggleStandard(float64);
    void SetUnit(float64 value) { UnitIsInches = value > 0.5; }
    void ToggleUnit(float64) { UnitIsInches = !UnitIsInches; }

    // Below the lower limit (or no number) the lower limit, otherwise at most the upper one.
    float64 Limited(float64 value) const;

    float64 Output() const { return StandardPressureSet ? kStandardPressure : PressureSetting; }
    float64 OutputStandby() const { return PressureSetting; }
    float64 OutputUnit() const { return UnitIsInches ? 1.0 : 0.0; }
    float64 OutputStandard() const { return StandardPressureSet ? 1.0 : 0.0; }
    float64 OutputPretuned() const { return Pretuned ? 1.0 : 0.0; }
    float64 OutputTransitionRequired() const;

    bool HasPretune = false;
    bool HasStandardSetting = false;
    zvvector2d Range{95025.0, 105025.0};
    bool UnitIsInches = false;
    bool StandardPressureSet = false;
    float64 PressureSetting = kStandardPressure;
    bool Pretuned = false;
    zvgetinput<float64> InputFlightPhase;
    zvgetinput<float64> InputTransitionAltitude{kDefaultTransition};
    zvgetinput<float64> InputTransitionLevel{kDefaultTransition};
    zvgetinput<float64> InputAltitude;
};
