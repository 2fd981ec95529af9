/*
 * Registers and evaluates the two-terminal elements. In Update, each one reads both side voltages
 * and picks a branch conductance from its closure (or from its blocking direction) and from
 * ConductionResistance of its own current magnitude. It then pushes matching pairs into both sides
 * and stores the rates that GetDerivatives returns, so Update must run before GetDerivatives in
 * every evaluation. Switches and converters move their closure towards InputEnable. The breaker
 * moves its Value towards 0 or 1 according to a Tripped flag that DetectEvents sets from its
 * filtered current.
 */
#include "simulation/systems/electrical_switching.h"

#include "simulation/systems/electrical_network.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvelectrical::ConductionResistance;
using zvelectrical::MagnitudeRate;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

// Both switches share one class layout, so one registration serves both.
void RegisterSwitch(zvtypeinfo& type)
{
    // The one-way switch is registered with this same list; one_way is not a property and only its
    // constructor sets it.
    zvproperties<electrical_switch>(type)
        .Variable("Resistance", &electrical_switch::Resistance)
        .Variable("InputEnable", &electrical_switch::InputEnable)
        .Variable("InputVoltage0", &electrical_switch::InputVoltage0)
        .Variable("InputVoltage1", &electrical_switch::InputVoltage1)
        .Variable("AddLoad0", &electrical_switch::AddLoad0)
        .Variable("AddLoad1", &electrical_switch::AddLoad1)
        .Function<&electrical_switch::OutputCurrent>("OutputCurrent")
        .Function<&electrical_switch::Output>("Output");
}

void RegisterBreaker(zvtypeinfo& type)
{
    using breaker = electrical_circuit_breaker;
    zvproperties<breaker>(type)
        .Variable("Value", &breaker::Value, kRunningValue)
        .Variable("RatedCurrent", &breaker::RatedCurrent)
        .Variable("Resistance", &breaker::Resistance)
        .Variable("InputVoltage0", &breaker::InputVoltage0)
        .Variable("InputVoltage1", &breaker::InputVoltage1)
        .Variable("AddLoad0", &breaker::AddLoad0)
        .Variable("AddLoad1", &breaker::AddLoad1)
        .Function<&breaker::OutputCurrent>("OutputCurrent")
        .Function<&breaker::Output>("Output");
}

void RegisterDiode(zvtypeinfo& type)
{
    zvproperties<electrical_diode>(type)
        .Variable("Resistance", &electrical_diode::Resistance)
        .Variable("InputVoltage0", &electrical_diode::InputVoltage0)
        .Variable("InputVoltage1", &electrical_diode::InputVoltage1)
        .Variable("AddLoad0", &electrical_diode::AddLoad0)
        .Variable("AddLoad1", &electrical_diode::AddLoad1)
        .Function<&electrical_diode::OutputCurrent>("OutputCurrent")
        .Function<&electrical_diode::Output>("Output");
}

// From InputEnable on, the inverter and the transformer-rectifier list the same properties.
void RegisterConverterLinks(zvproperties<electrical_converter>& p)
{
    p.Variable("InputEnable", &electrical_converter::InputEnable)
        .Variable("InputVoltage0", &electrical_converter::InputVoltage0)
        .Variable("InputVoltage1", &electrical_converter::InputVoltage1)
        .Variable("AddLoad0", &electrical_converter::AddLoad0)
        .Variable("AddLoad1", &electrical_converter::AddLoad1)
        .Function<&electrical_converter::OutputLoad>("OutputLoad")
        .Function<&electrical_converter::OutputCurrent>("OutputCurrent")
        .Function<&electrical_converter::OutputVoltage>("OutputVoltage")
        .Function<&electrical_converter::Output>("Output");
}

void RegisterStaticInverter(zvtypeinfo& type)
{
    zvproperties<electrical_converter> p(type);
    p.Variable("VoltageRatio", &electrical_converter::VoltageRatio)
        .Variable("Resistance", &electrical_converter::Resistance)
        .Variable("RatedCurrent", &electrical_converter::RatedCurrent);
    RegisterConverterLinks(p);
}

void RegisterTransformerRectifier(zvtypeinfo& type)
{
    zvproperties<electrical_converter> p(type);
    p.Variable("VoltageRatio", &electrical_converter::VoltageRatio);
    // RatedVoltage belongs to the derived class, so it needs its own properties object on the same
    // type; it is listed between VoltageRatio and RatedCurrent.
    zvproperties<electrical_transformer_rectifier>(type).Variable(
        "RatedVoltage", &electrical_transformer_rectifier::RatedVoltage);
    p.Variable("RatedCurrent", &electrical_converter::RatedCurrent)
        .Variable("Resistance", &electrical_converter::Resistance);
    RegisterConverterLinks(p);
}

// The current through a branch of conductance g between two sides, with its pairs pushed.
float64 Conduct(float64 g, float64 dv, zvsetoutput<zvvector2d>& side0, zvsetoutput<zvvector2d>& side1)
{
    // dv is side 1 minus side 0. With g = 100 S, 28 V on side 1 and 27 V on side 0, the branch
    // carries 100 A, pushed into side 0 and taken from side 1, and both sides see the same
    // conductance.
    const float64 i = g * dv;
    side0.Set({i, g});
    side1.Set({-i, g});
    return i;
}

// The follower of a filtered current (time constant 0.1 s).
constexpr float64 FilterRate(float64 current, float64 filtered) { return (current - filtered) * 10.0; }
}  // namespace

ZV_REGISTER_TYPE(electrical_switch, zvuniverse, RegisterSwitch)
ZV_REGISTER_TYPE(electrical_switch_oneway, zvuniverse, RegisterSwitch)
ZV_REGISTER_TYPE(electrical_circuit_breaker, zvuniverse, RegisterBreaker)
ZV_REGISTER_TYPE(electrical_diode, zvuniverse, RegisterDiode)
ZV_REGISTER_TYPE(electrical_static_inverter, zvuniverse, RegisterStaticInverter)
ZV_REGISTER_TYPE(electrical_transformer_rectifier, zvuniverse, RegisterTransformerRectifier)

// ---- switches ----

electrical_switch::electrical_switch() : zvuniverse(1, 3, 0) {}

electrical_switch_oneway::electrical_switch_oneway() { one_way = true; }

int32 electrical_switch::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 3; ++i)
        words[i] = kPlainState;
    return 3;
}

void electrical_switch::GetContinuousState(float64* y)
{
    y[0] = Closure;
    y[1] = CurrentMagnitude;
    y[2] = FilteredCurrent;
}

void electrical_switch::SetContinuousState(float64, const float64* y)
{
    Closure = y[0];
    CurrentMagnitude = y[1];
    FilteredCurrent = y[2];
}

void electrical_switch::Update(float64)
{
    const float64 dv = InputVoltage1.Get() - InputVoltage0.Get();
    // Example: fully closed with the starting magnitude of 100 A, 0.1/100 is below Resistance
    // 0.01, so g = 100 S. At 1 A the branch shows 0.1 ohm (10 S), and half closed it shows a
    // quarter of either conductance.
    float64 g = Closure * Closure / ConductionResistance(CurrentMagnitude, Resistance);
    // A positive dv would drive current from side 1 into side 0, which is the direction the
    // one-way switch blocks.
    if (one_way && dv > 0.0)
        g = 0.0;
    const float64 i = Conduct(g, dv, AddLoad0, AddLoad1);
    // These rates are stored for GetDerivatives, which reads them after Update in the same
    // evaluation.
    CurrentMagnitudeRate = MagnitudeRate(i, CurrentMagnitude);
    FilteredCurrentRate = FilterRate(i, FilteredCurrent);
}

void electrical_switch::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Closure follows InputEnable with a time constant of 0.1 s. An InputEnable of 0.3 settles it
    // at 0.3, where it conducts 0.09 of the closed conductance.
    derivatives[0] = (InputEnable.Get() - Closure) * 10.0;
    derivatives[1] = CurrentMagnitudeRate;
    derivatives[2] = FilteredCurrentRate;
}

// Without this the switch would start open (0) and need about 0.1 s to close under an enabled
// input.
void electrical_switch::Initialise() { Closure = InputEnable.Get(); }

// ---- electrical_circuit_breaker ----

electrical_circuit_breaker::electrical_circuit_breaker() : zvuniverse(1, 3, 1) {}

int32 electrical_circuit_breaker::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 3; ++i)
        words[i] = kPlainState;
    return 3;
}

void electrical_circuit_breaker::GetContinuousState(float64* y)
{
    y[0] = Value;
    y[1] = CurrentMagnitude;
    y[2] = FilteredCurrent;
}

void electrical_circuit_breaker::SetContinuousState(float64, const float64* y)
{
    Value = y[0];
    CurrentMagnitude = y[1];
    FilteredCurrent = y[2];
}

void electrical_circuit_breaker::Update(float64)
{
    const float64 dv = InputVoltage1.Get() - InputVoltage0.Get();
    const float64 g = Value * Value / ConductionResistance(CurrentMagnitude, Resistance);
    const float64 i = Conduct(g, dv, AddLoad0, AddLoad1);
    CurrentMagnitudeRate = MagnitudeRate(i, CurrentMagnitude);
    FilteredCurrentRate = FilterRate(i, FilteredCurrent);
}

void electrical_circuit_breaker::GetDerivatives(float64, const float64*, float64* derivatives)
{
    const float64 target = Tripped ? 0.0 : 1.0;
    // Value moves towards 0 when tripped and towards 1 otherwise, with a time constant of 0.01 s.
    // That is ten times faster than a switch's closure, and Value squared scales the conductance.
    derivatives[0] = (target - Value) * 100.0;
    derivatives[1] = CurrentMagnitudeRate;
    derivatives[2] = FilteredCurrentRate;
}

void electrical_circuit_breaker::GetDiscreteState(float64* z) { z[0] = zvsystem_element::FromBool(Tripped); }
void electrical_circuit_breaker::SetDiscreteState(const float64* z) { Tripped = zvsystem_element::ToBool(z[0]); }
// Reports Tripped as it stands, so a trip set by DetectEvents is carried on as the next discrete
// state and held there.
void electrical_circuit_breaker::GetNextDiscreteState(float64* z) { z[0] = zvsystem_element::FromBool(Tripped); }

// Only a discrete state set back to 0 closes it again: there is no reset action.
void electrical_circuit_breaker::DetectEvents()
{
    // The test uses the 0.1 s filtered current, so short surges pass. Example: a step to 200 A
    // against a RatedCurrent of 150 trips only after about 0.14 s, when 200 x (1 - e^(-10 t))
    // reaches 150.
    const float64 magnitude = FilteredCurrent < 0.0 ? -FilteredCurrent : FilteredCurrent;
    if (magnitude > RatedCurrent)
        Tripped = true;
}

// ---- electrical_diode ----

electrical_diode::electrical_diode() : zvuniverse(1, 1, 0) {}

int32 electrical_diode::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void electrical_diode::GetContinuousState(float64* y) { y[0] = CurrentMagnitude; }
// Negative values are clipped, so the magnitude, which is also the reported current, stays at zero
// or above.
void electrical_diode::SetContinuousState(float64, const float64* y) { CurrentMagnitude = y[0] > 0.0 ? y[0] : 0.0; }

void electrical_diode::Update(float64)
{
    const float64 dv = InputVoltage1.Get() - InputVoltage0.Get();
    // A positive dv means side 1 (cathode) is above side 0 (anode), so the branch is cut to
    // nothing. Otherwise it conducts, and the pushed current leaves side 0 for side 1.
    const float64 g = dv > 0.0 ? 0.0 : 1.0 / ConductionResistance(CurrentMagnitude, Resistance);
    const float64 i = Conduct(g, dv, AddLoad0, AddLoad1);
    CurrentMagnitudeRate = MagnitudeRate(i, CurrentMagnitude);
}

void electrical_diode::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = CurrentMagnitudeRate;
}

// ---- static inverter and transformer-rectifier ----

electrical_converter::electrical_converter() : zvuniverse(1, 2, 0) {}

electrical_static_inverter::electrical_static_inverter() = default;

// Setting a constant here makes an unlinked InputEnable read as on, unlike the inverter's.
electrical_transformer_rectifier::electrical_transformer_rectifier() { InputEnable.SetConstant(1.0); }

int32 electrical_converter::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    words[1] = kPlainState;
    return 2;
}

void electrical_converter::GetContinuousState(float64* y)
{
    y[0] = Closure;
    y[1] = CurrentMagnitude;
}

void electrical_static_inverter::SetContinuousState(float64, const float64* y)
{
    Closure = y[0];
    // With the magnitude capped, the branch resistance from ConductionResistance never falls below
    // 0.1 / RatedCurrent, which is 0.0005 ohm at the default 200 A.
    CurrentMagnitude = y[1] < 0.0 ? 0.0 : (RatedCurrent < y[1] ? RatedCurrent : y[1]);
}

void electrical_transformer_rectifier::SetContinuousState(float64, const float64* y)
{
    const float64 lowest = -0.001 * RatedCurrent;
    CurrentMagnitude = y[1] < lowest ? lowest : (RatedCurrent < y[1] ? RatedCurrent : y[1]);
    Closure = y[0];
}

void electrical_converter::Update(float64)
{
    const float64 k = VoltageRatio;
    // dv is the gap between side 1 and the scaled side-0 voltage. Example with k = 0.5, 28 V on
    // side 0, 13 V on side 1 and g = 100 S: dv = -1 and i = -100. Side 1 then receives 100 A, and
    // side 0 is pushed k x i = -50 A with conductance k x g = 50 S.
    const float64 dv = InputVoltage1.Get() - k * InputVoltage0.Get();
    const float64 g = Closure * Closure / ConductionResistance(CurrentMagnitude, Resistance);
    const float64 i = g * dv;
    AddLoad0.Set({k * i, k * g});
    AddLoad1.Set({-i, g});
    CurrentMagnitudeRate = MagnitudeRate(i, CurrentMagnitude);
}

void electrical_converter::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Closure follows InputEnable with a time constant of 0.1 s, as in the switch.
    derivatives[0] = (InputEnable.Get() - Closure) * 10.0;
    derivatives[1] = CurrentMagnitudeRate;
}

void electrical_converter::Initialise() { Closure = InputEnable.Get(); }
