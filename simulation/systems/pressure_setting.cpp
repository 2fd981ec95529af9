/*
 * Registers the settings, the button actions and the monitor inputs, and keeps the three flags as
 * discrete states. Those states change only through the actions and Refresh. The actions write
 * PressureSetting through Limited, and Output shows either that value or the standard pressure.
 * Refresh applies OutputTransitionRequired, so the monitor can switch the standard setting without
 * a button press.
 */
#include "simulation/systems/pressure_setting.h"

#include "foundation/zvmath.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::kRunningValue;
using zvsystem_element::ToBool;

void RegisterPressureSetting(zvtypeinfo& type)
{
    using P = pressure_setting;
    zvproperties<P>(type)
        .Variable("HasPretune", &P::HasPretune)
        .Variable("HasStandardSetting", &P::HasStandardSetting)
        .Variable("Range", &P::Range)
        .Variable("UnitIsInches", &P::UnitIsInches, kRunningValue)
        .Variable("StandardPressureSet", &P::StandardPressureSet, kRunningValue)
        .Variable("PressureSetting", &P::PressureSetting, kRunningValue)
        .Variable("Pretuned", &P::Pretuned, kRunningValue)
        .Action<&P::Set>("Set")
        .Action<&P::Step>("Step")
        .Action<&P::SetStandard>("SetStandard")
        .Action<&P::ToggleStandard>("ToggleStandard")
        .Action<&P::SetUnit>("SetUnit")
        .Action<&P::ToggleUnit>("ToggleUnit")
        .Variable("InputFlightPhase", &P::InputFlightPhase)
        .Variable("InputTransitionAltitude", &P::InputTransitionAltitude)
        .Variable("InputTransitionLevel", &P::InputTransitionLevel)
        .Variable("InputAltitude", &P::InputAltitude)
        .Function<&P::Output>("Output")
        .Function<&P::OutputStandby>("OutputStandby")
        .Function<&P::OutputUnit>("OutputUnit")
        .Function<&P::OutputStandard>("OutputStandard")
        .Function<&P::OutputPretuned>("OutputPretuned")
        .Function<&P::OutputTransitionRequired>("OutputTransitionRequired");
}
}  // namespace

ZV_REGISTER_TYPE(pressure_setting, zvuniverse, RegisterPressureSetting)

pressure_setting::pressure_setting() : zvuniverse(1, 0, 3) {}

// The order unit, standard, pretuned must match SetDiscreteState.
void pressure_setting::GetDiscreteState(float64* z)
{
    z[0] = FromBool(UnitIsInches);
    z[1] = FromBool(StandardPressureSet);
    z[2] = FromBool(Pretuned);
}

void pressure_setting::SetDiscreteState(const float64* z)
{
    UnitIsInches = ToBool(z[0]);
    StandardPressureSet = ToBool(z[1]);
    Pretuned = ToBool(z[2]);
}

// The next discrete state is the current one, so a discrete update never changes the flags by
// itself.
void pressure_setting::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

float64 pressure_setting::Limited(float64 value) const
{
    // The comparison is negated so that NaN also fails it and gets the lower limit. With the
    // default range, 110000 becomes 105025.
    if (!(value >= Range.x))
        return Range.x;
    return value < Range.y ? value : Range.y;
}

void pressure_setting::Set(float64 value)
{
    // Any direct setting counts as pretuned, whether or not the standard setting is shown.
    Pretuned = true;
    PressureSetting = Limited(value);
}

void pressure_setting::Step(float64 units)
{
    // While the standard setting is shown, a unit without pretune takes no steps.
    if (StandardPressureSet && !HasPretune)
    {
        Pretuned = false;
        return;
    }
    // One unit is 100 Pa in hectopascals or about 33.86 Pa in inches of mercury, so two steps in
    // inches add about 67.73 Pa. With pretune, stepping while the standard setting is shown
    // changes only the standby value, since Output stays at 101325.
    PressureSetting = Limited(PressureSetting + units * (UnitIsInches ? kInchOfMercury : kHectopascal));
    Pretuned = HasPretune;
}

void pressure_setting::SetStandard(float64 value)
{
    // Without a standard setting, the standard pressure is written into PressureSetting itself,
    // and a value at or below 0.5 only clears Pretuned.
    if (HasStandardSetting)
        StandardPressureSet = value > 0.5;
    else if (value > 0.5)
        PressureSetting = kStandardPressure;
    Pretuned = false;
}

void pressure_setting::ToggleStandard(float64)
{
    // Without a standard setting, a toggle can only set 101325; it never returns to the earlier
    // value.
    if (HasStandardSetting)
        StandardPressureSet = !StandardPressureSet;
    else
        PressureSetting = kStandardPressure;
    Pretuned = false;
}

float64 pressure_setting::OutputTransitionRequired() const
{
    // Adding 0.5 before truncating rounds the phase: for example, 3.6 becomes 4.
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get() + 0.5);
    const float64 h = InputAltitude.Get();
    float64 transition_altitude = InputTransitionAltitude.Get();
    float64 transition_level = InputTransitionLevel.Get();
    // Levels not given (0) fall back to 2500 ft.
    if (transition_altitude < 0.5)
        transition_altitude = kFallbackTransition;
    if (transition_level < 0.5)
        transition_level = kFallbackTransition;

    // The 15.24 m margin leaves slack around each boundary: with the default level of 5486.4 m,
    // below_level needs h below 5471.16.
    const bool below_level = h < transition_level - kTransitionMargin;
    const bool above_altitude = h > transition_altitude + kTransitionMargin;
    bool required;
    switch (phase)
    {
    case 4:
    case 5:  // only ever leaving the standard setting
        required = below_level && StandardPressureSet;
        break;
    case 1:
    case 2:
    case 6:  // only ever selecting it
        required = above_altitude && !StandardPressureSet;
        break;
    // Phases not listed may require a change in either direction.
    default:
        required = (StandardPressureSet && below_level) || (!StandardPressureSet && above_altitude);
        break;
    }
    return required ? 1.0 : 0.0;
}

void pressure_setting::Refresh()
{
    // Without a standard setting, this writes 101325 again at each Refresh for as long as the rule
    // asks for it.
    if (OutputTransitionRequired() <= 0.5)
        return;
    if (HasStandardSetting)
        StandardPressureSet = !StandardPressureSet;
    else
        PressureSetting = kStandardPressure;
    Pretuned = false;
}
