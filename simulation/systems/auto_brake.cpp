/*
 * Registers the autobrake's settings, inputs, actions and outputs, and implements engagement for
 * the solver. It has two continuous timers: the trigger timer, which must pass the selected delay,
 * and the warning timer. Its discrete states are engaged and the warning level. The selected
 * position picks a strength and delay from StrengthDelayMap through LookupEntry.
 * GetNextDiscreteState engages or disengages from the pedals, ground speed and timer, while crew
 * actions and control messages change the selection.
 */
#include "simulation/systems/auto_brake.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;
using zvsystem_element::ToBool;

void RegisterAutoBrake(zvtypeinfo& type)
{
    using P = auto_brake;
    zvproperties<P>(type)
        .Variable("WarningLong", &P::WarningLong)
        .Variable("WarningShort", &P::WarningShort)
        .Variable("ResetPositionOnDisengage", &P::ResetPositionOnDisengage)
        .Variable("StepToRejectedTakeoffPosition", &P::StepToRejectedTakeoffPosition)
        .Variable("RejectedTakeoffPosition", &P::RejectedTakeoffPosition)
        .Variable("InputTrigger", &P::InputTrigger)
        .Variable("InputPosition", &P::InputPosition)
        .Variable("SelectedPosition", &P::SelectedPosition, kRunningValue)
        .Variable("PositionIsRejectedTakeoff", &P::PositionIsRejectedTakeoff, kRunningValue)
        .List("StrengthDelayMap", &P::StrengthDelayMap)
        .Variable("InputLeftBrake", &P::InputLeftBrake)
        .Variable("InputRightBrake", &P::InputRightBrake)
        .Variable("ThresholdBrake", &P::ThresholdBrake)
        .Variable("InputGroundSpeed", &P::InputGroundSpeed)
        .Variable("InputGround", &P::InputGround)
        .Variable("ThresholdGroundSpeed", &P::ThresholdGroundSpeed)
        .Action<&P::DisengageVoluntary>("DisengageVoluntary")
        .Action<&P::DisengageInoluntary>("DisengageInoluntary")
        .Action<&P::Set>("Set")
        .Action<&P::Toggle>("Toggle")
        .Action<&P::Step>("Step")
        .Action<&P::Reset>("Reset")
        .Action<&P::SetRejectedTakeoff>("SetRejectedTakeoff")
        .Function<&P::Output>("Output")
        .Function<&P::OutputStrength>("OutputStrength")
        .Function<&P::OutputRejectedTakeOffArmed>("OutputRejectedTakeOffArmed")
        .Function<&P::OutputWarning>("OutputWarning")
        .Function<&P::OutputLeft>("OutputLeft")
        .Function<&P::OutputRight>("OutputRight")
        .Function<&P::OutputDecelerating>("OutputDecelerating");
}
}  // namespace

ZV_REGISTER_TYPE(auto_brake, zvuniverse, RegisterAutoBrake)

auto_brake::auto_brake()
    : zvuniverse(1, 2, 2), disengage_hash(zvstring("AutobrakeDisengage").Hash()),
      fault_hash(zvstring("AutobrakeFault").Hash())
{
}

int32 auto_brake::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    words[1] = kPlainState;
    return 2;
}

void auto_brake::GetContinuousState(float64* y)
{
    y[0] = trigger_timer;
    y[1] = warning_timer;
}

void auto_brake::SetContinuousState(float64, const float64* y)
{
    trigger_timer = y[0];
    // The warning timer never goes below zero, whatever a step overshoots.
    warning_timer = y[1] > 0.0 ? y[1] : 0.0;
}

bool auto_brake::FastEnough() const { return std::fabs(InputGroundSpeed.Get()) >= ThresholdGroundSpeed; }

bool auto_brake::PedalOverride() const
{
    for (const zvgetinput<float64>* pedal : {&InputLeftBrake, &InputRightBrake})
    {
        const float64 input = pedal->Get();
        // Either pedal past ThresholdBrake overrides; while engaged, so does a pedal pressed
        // harder than the autobrake strength.
        if (input >= ThresholdBrake || (engaged && input > strength))
            return true;
    }
    return false;
}

void auto_brake::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    // The trigger timer rises at a rate of one while fast enough and triggered or engaged. It is
    // held during a pedal override, or while engaged but slow. Otherwise it decays toward zero at
    // 100 times its value.
    if (PedalOverride())
        derivatives[0] = 0.0;
    else if (FastEnough() && (Triggered() || engaged))
        derivatives[0] = 1.0;
    else if (engaged)
        derivatives[0] = 0.0;
    else
        derivatives[0] = -100.0 * y[0];
    derivatives[1] = -1.0;
}

void auto_brake::GetDiscreteState(float64* z)
{
    z[0] = FromBool(engaged);
    z[1] = warning_level;
}

void auto_brake::SetDiscreteState(const float64* z)
{
    engaged = ToBool(z[0]);
    warning_level = z[1];
}

void auto_brake::GetNextDiscreteState(float64* z)
{
    const bool override = PedalOverride();
    // Ready needs the timer strictly past the delay and a strength above 0.01, so a selection of
    // strength 0 never engages.
    const bool ready = Triggered() && trigger_timer > delay && strength > 0.01;
    // Once engaged, falling below the speed threshold alone changes nothing. Only losing readiness
    // or a pedal override disengages, and the pedal case counts as voluntary.
    if (ready && !override && FastEnough())
        engaged = true;
    else if (!(ready && !override) && engaged)
    {
        if (override)
            DisengageVoluntary(0.0);
        else
            DisengageInoluntary(0.0);
    }
    GetDiscreteState(z);
}

// Position messages are recognised by this hash in ReceiveMessages; the other two names are hashed
// at construction.
void auto_brake::Initialise() { position_hash = InputPosition.Hash(); }

void auto_brake::Refresh()
{
    engaged = false;
    warning_timer = 0.0;
    trigger_timer = 0.0;
    // The rejected-takeoff position brakes at full strength with no delay and skips the map.
    if (PositionIsRejectedTakeoff)
    {
        strength = 1.0;
        delay = 0.0;
    }
    else
        LookupEntry();
}

void auto_brake::LookupEntry()
{
    // Each entry holds a position in x, its strength in y and its delay in z. An empty map clamps
    // the selection to [0, 1] and leaves strength and delay as they were.
    const int64 n = StrengthDelayMap.count;
    const float64 lo = n > 0 ? StrengthDelayMap[0].x : 0.0;
    const float64 hi = n > 0 ? StrengthDelayMap[n - 1].x : 1.0;
    // No number at all counts as the lowest position.
    if (!(SelectedPosition >= lo))
        SelectedPosition = lo;
    else if (SelectedPosition > hi)
        SelectedPosition = hi;
    for (int64 i = 0; i < n; ++i)
    {
        const zvvector3d& entry = StrengthDelayMap[i];
        // Each entry covers the half-open band (x - 0.5, x + 0.5], so with entries at 0, 1 and 2 a
        // selection of 1.5 takes entry 1. No match leaves strength and delay unchanged.
        if (entry.x - 0.5 < SelectedPosition && SelectedPosition <= entry.x + 0.5)
        {
            strength = entry.y;
            delay = entry.z;
            if (std::fabs(strength) < 0.0001)
                warning_timer = 0.0;
            return;
        }
    }
}

void auto_brake::Set(float64 value)
{
    const float64 old = SelectedPosition;
    SelectedPosition = value;
    LookupEntry();
    // While engaged, a longer new delay raises the timer to that delay.
    if (engaged && delay > trigger_timer)
        trigger_timer = delay;
    PositionIsRejectedTakeoff = std::fabs(SelectedPosition - RejectedTakeoffPosition) < 0.001;
    // There is no selection warning when nothing changed, when the old value was NaN, or while
    // engaged.
    if (SelectedPosition == old || std::isnan(old) || engaged)
        return;
    warning_level = 1.0;
    warning_timer = WarningShort;
    const float64 speed = std::fabs(InputGroundSpeed.Get());
    // Example: with ThresholdGroundSpeed 10 and a trigger, a change at speed 7 gives the long
    // level-2 warning; at 3 or 12 it stays short at level 1.
    if (speed < ThresholdGroundSpeed && speed > 0.5 * ThresholdGroundSpeed && ThresholdGroundSpeed > 0.0 &&
        Triggered())
    {
        warning_timer = WarningLong;
        warning_level = 2.0;
    }
}

void auto_brake::Toggle(float64 value)
{
    // Choosing the position already selected (within 0.001) turns the autobrake to position 0.
    if (std::fabs(value - SelectedPosition) >= 0.001)
        Set(value);
    else
        Set(0.0);
}

void auto_brake::Step(float64 value)
{
    const float64 target = value + SelectedPosition;
    // Example: at position 2 with RejectedTakeoffPosition 1, a step of -1 is refused unless
    // StepToRejectedTakeoffPosition is set.
    if (StepToRejectedTakeoffPosition || std::fabs(target - RejectedTakeoffPosition) > 0.001)
        Set(target);
}

void auto_brake::Reset(float64)
{
    strength = 0.0;
    delay = 0.0;
    warning_timer = 0.0;
    warning_level = 0.0;
    PositionIsRejectedTakeoff = false;
    // The position goes back to 0 only with StepToRejectedTakeoffPosition; engagement and the
    // trigger timer are left as they are.
    if (StepToRejectedTakeoffPosition)
        SelectedPosition = 0.0;
}

void auto_brake::SetRejectedTakeoff(float64)
{
    // On the ground without stepping, the rejected-takeoff state flips in place with strength 1 or
    // 0 and the selection untouched. With stepping it selects that position, or goes back to 0
    // when ResetPositionOnDisengage allows. In the air it is cleared, or the position goes to 0.
    if (InputGround.Get() > 0.5)
    {
        if (!StepToRejectedTakeoffPosition)
        {
            strength = PositionIsRejectedTakeoff ? 0.0 : 1.0;
            delay = 0.0;
            PositionIsRejectedTakeoff = !PositionIsRejectedTakeoff;
        }
        else if (!PositionIsRejectedTakeoff)
            Set(RejectedTakeoffPosition);
        else if (ResetPositionOnDisengage)
            Set(0.0);
    }
    else if (StepToRejectedTakeoffPosition && ResetPositionOnDisengage)
        Set(0.0);
    else
    {
        strength = 0.0;
        delay = 0.0;
        PositionIsRejectedTakeoff = false;
    }
    // Every path ends with a short warning; the warning level is left as it was.
    warning_timer = WarningShort;
}

void auto_brake::EndEngagement()
{
    if (ResetPositionOnDisengage)
    {
        PositionIsRejectedTakeoff = false;
        SelectedPosition = 0.0;
        LookupEntry();
        warning_level = 1.0;
        warning_timer = WarningLong;
    }
    else
    {
        // Disarmed until the crew selects again: with the selection kept, a trigger that is still
        // true would engage it again at the next step.
        strength = 0.0;
        delay = 0.0;
    }
}

void auto_brake::DisengageVoluntary(float64)
{
    const bool was = engaged;
    engaged = false;
    if (was)
        EndEngagement();
}

void auto_brake::DisengageInoluntary(float64)
{
    const bool was = engaged;
    engaged = false;
    if (!was)
        return;
    // At position 0 nothing is reselected. Either way the involuntary end gives the long level-2
    // warning, which a voluntary end does not.
    if (SelectedPosition != 0.0)
    {
        if (ResetPositionOnDisengage)
        {
            SelectedPosition = 0.0;
            PositionIsRejectedTakeoff = false;
            LookupEntry();
        }
        else
        {
            strength = 0.0;
            delay = 0.0;
        }
    }
    warning_level = 2.0;
    warning_timer = WarningLong;
}

void auto_brake::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    const uint64 names[] = {position_hash, disengage_hash, fault_hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        const uint64 hash = message.header.hash;
        // Position messages flagged as coming from an element are ignored. The order of the flag
        // tests decides the action, so a plain value wins over toggle and step.
        if (hash == position_hash && !(flags & record::kFromElement))
        {
            const float64 v = message.DoubleValue();
            if (flags & record::kValue)
                Set(v);
            else if (flags & record::kToggle)
                Toggle(v);
            else if (flags & record::kStep)
                Step(v);
            else if (flags & record::kFromControl)
                Set(v);
        }
        else if ((hash == disengage_hash || hash == fault_hash) && (flags & record::kActive) && engaged)
        {
            // A disengage or fault message ends engagement like a voluntary disengage, through
            // EndEngagement and without the level-2 warning.
            engaged = false;
            EndEngagement();
        }
    });
}
