/*
 * Simulates ground and flight spoiler deflection as two continuous states, each driven toward a
 * target by a rate-limited lag, plus one discrete flag for automatic extension. ReceiveMessages
 * toggles arming, or hands lever values to StepLever for relative steps and SetLever for absolute
 * positions; these set lever and Armed. GetDerivatives turns the lever into a command, and
 * GetNextDiscreteState decides automatic extension from the ground, speed and thrust inputs,
 * moving the lever itself when ActuatedLever is set. lever_sync and last_lever_value stop SetLever
 * from undoing such self-made moves until the incoming value leaves the sync window.
 */
#include "simulation/systems/auto_spoiler.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::kPlainState;
using zvsystem_element::ToBool;

// Below lo, or no number at all, gives lo; otherwise at most hi.
float64 Limited(float64 x, float64 lo, float64 hi) { return zvsystem_element::Limited(x, {lo, hi}); }

// NaN also gives 0, since the comparison fails.
float64 Floored(float64 x) { return x > 0.0 ? x : 0.0; }

// A first-order lag of 0.02 s for small errors that never moves faster than v per second.
float64 RateLimited(float64 v, float64 error)
{
    // The rate is 50·v·e / (v + 50·|e|): about 50·e for small errors and approaching ±v for large
    // ones. For example, v = 2 and e = 1 give 100 / 52 ≈ 1.92 per second, while e = 0.01 gives 1 /
    // 2.5 = 0.4.
    const float64 denominator = v + 50.0 * std::fabs(error);
    if (denominator == 0.0)
        return 0.0;  // no rate and no error: nothing moves (0/0 otherwise)
    return 50.0 * v * error / denominator;
}

void RegisterAutoSpoiler(zvtypeinfo& type)
{
    using P = auto_spoiler;
    zvproperties<P>(type)
        .Variable("ArmedIsIndependent", &P::ArmedIsIndependent)
        .Variable("ActuatedLever", &P::ActuatedLever)
        .Variable("Armed", &P::Armed)
        .Variable("InputSpoiler", &P::InputSpoiler)
        .Variable("InputArmed", &P::InputArmed)
        .Variable("Step", &P::Step)
        .Variable("InputAileron", &P::InputAileron)
        .Variable("AileronDeadzone", &P::AileronDeadzone)
        .Variable("AileronToSpoiler", &P::AileronToSpoiler)
        .Variable("InputThrottle1", &P::InputThrottle1)
        .Variable("InputThrottle2", &P::InputThrottle2)
        .Variable("ThresholdIdle", &P::ThresholdIdle)
        .Variable("ThresholdTOGA", &P::ThresholdTOGA)
        .Variable("InputReverser1", &P::InputReverser1)
        .Variable("InputReverser2", &P::InputReverser2)
        .Variable("ThresholdReverse", &P::ThresholdReverse)
        .Variable("InputOnGround", &P::InputOnGround)
        .Variable("InputGroundSpeed", &P::InputGroundSpeed)
        .Variable("ThresholdGroundSpeed", &P::ThresholdGroundSpeed)
        .Variable("InputProtection", &P::InputProtection)
        .Variable("OutputSpeedGround", &P::OutputSpeedGround)
        .Variable("OutputSpeedFlight", &P::OutputSpeedFlight)
        .Function<&P::OutputLever>("OutputLever")
        .Function<&P::OutputArmed>("OutputArmed")
        .Function<&P::OutputAutoExtended>("OutputAutoExtended")
        .Function<&P::OutputGround>("OutputGround")
        .Function<&P::OutputGroundLeft>("OutputGroundLeft")
        .Function<&P::OutputGroundRight>("OutputGroundRight")
        .Function<&P::OutputFlight>("OutputFlight")
        .Function<&P::OutputFlightLeft>("OutputFlightLeft")
        .Function<&P::OutputFlightRight>("OutputFlightRight");
}
}  // namespace

ZV_REGISTER_TYPE(auto_spoiler, zvuniverse, RegisterAutoSpoiler)

auto_spoiler::auto_spoiler() : zvuniverse(1, 2, 1) {}

int32 auto_spoiler::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    words[1] = kPlainState;
    return 2;
}

void auto_spoiler::GetContinuousState(float64* y)
{
    // The order, ground then flight, must match SetContinuousState and the indices used in
    // GetDerivatives.
    y[0] = ground;
    y[1] = flight;
}

void auto_spoiler::SetContinuousState(float64, const float64* y)
{
    ground = y[0];
    flight = y[1];
}

bool auto_spoiler::BothIdle() const
{
    return InputThrottle1.Get() <= ThresholdIdle && InputThrottle2.Get() <= ThresholdIdle;
}

bool auto_spoiler::Reverse() const
{
    // Each reverse lever counts only with the other engine's thrust lever at idle.
    return (InputThrottle1.Get() <= ThresholdIdle && InputReverser2.Get() > ThresholdReverse) ||
           (InputThrottle2.Get() <= ThresholdIdle && InputReverser1.Get() > ThresholdReverse);
}

// The absolute value lets rolling backwards count too, and the default threshold of 0 accepts any
// finite speed.
bool auto_spoiler::Fast() const { return std::fabs(InputGroundSpeed.Get()) >= ThresholdGroundSpeed; }

float64 auto_spoiler::RollShare() const
{
    const float64 aileron = InputAileron.Get();
    // Zero aileron takes the negative sign, which does no harm because its magnitude past a
    // non-negative deadzone floors to 0.
    const float64 sign = aileron > 0.0 ? 1.0 : -1.0;
    // Aileron 0.3, deadzone 0.1 and factor 1 give 0.2, which raises the right side and lowers the
    // left.
    return sign * Floored(std::fabs(aileron) - AileronDeadzone) * AileronToSpoiler;
}

float64 auto_spoiler::OutputLever() const
{
    // With Step 0.01 and an armed lever at 0.5, the result is 0.01 + 0.5 / 1.01 ≈ 0.505.
    const float64 x = Limited(lever, 0.0, 1.0);
    if (ArmedIsIndependent)
        return x;
    if (!Armed)
        return 0.0;
    // The armed lever is shown from the arming position up to about 1.
    return Step + x / (Step + 1.0);
}

// Each side is floored at 0, so a roll share larger than the deflection leaves that side retracted
// rather than negative.
float64 auto_spoiler::OutputGroundLeft() const { return Floored(ground - RollShare()); }
float64 auto_spoiler::OutputGroundRight() const { return Floored(ground + RollShare()); }
float64 auto_spoiler::OutputFlightLeft() const { return Floored(flight - RollShare()); }
float64 auto_spoiler::OutputFlightRight() const { return Floored(flight + RollShare()); }

float64 auto_spoiler::LeverCommand() const
{
    // Limited to the deflection range: a lever value beyond its travel, or none at all, must not
    // drive the spoilers past full extension or into NaN.
    return Limited((lever - 1.0) / (1.0 - 2.0 * Step) + 1.0, 0.0, 1.0);
}

void auto_spoiler::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    float64 command = LeverCommand();
    if (auto_extended)
        command = 1.0;
    // This check comes after the automatic extension, so take-off thrust on either lever retracts
    // even auto-extended spoilers.
    if (InputThrottle1.Get() > ThresholdTOGA || InputThrottle2.Get() > ThresholdTOGA)
        command = 0.0;
    const float64 on_ground = InputOnGround.Get();
    // On the ground the target scales with the on-ground input; in the air the ground spoilers
    // head to 0.
    const float64 ground_target = on_ground * command;
    float64 flight_target = command;
    // Written as a negation so that a NaN on-ground input counts as airborne. The protection input
    // limits the flight spoilers: protection 0.3 allows at most 0.7.
    if (!(on_ground >= 0.5))
    {
        const float64 allowed = 1.0 - InputProtection.Get();
        flight_target = allowed < command ? allowed : command;
    }
    // At exactly 0.5 the flight target is unlimited, yet the flight speed applies, because this
    // test uses > while the one above uses >=.
    const float64 v = on_ground > 0.5 ? OutputSpeedGround : OutputSpeedFlight;
    derivatives[0] = RateLimited(v, ground_target - y[0]);
    derivatives[1] = RateLimited(v, flight_target - y[1]);
}

void auto_spoiler::GetDiscreteState(float64* z) { z[0] = FromBool(auto_extended); }

void auto_spoiler::SetDiscreteState(const float64* z) { auto_extended = ToBool(z[0]); }

void auto_spoiler::GetNextDiscreteState(float64* z)
{
    const bool on_ground = InputOnGround.Get() > 0.5;
    const bool fast = Fast();
    const bool idle = BothIdle();
    const bool reverse = Reverse();
    const bool automatic = on_ground && Armed && fast && idle;
    const bool reversing = reverse && fast;
    const bool holding = (Armed && idle) || reverse;
    // Once extended, ground speed no longer matters.
    if (automatic || reversing || (auto_extended && on_ground && holding))
    {
        z[0] = 1.0;
        // The lever is moved only on entry into extension. lever_sync makes SetLever ignore the
        // hardware's stale value near the old position.
        if (!ArmedIsIndependent && ActuatedLever && !auto_extended)
        {
            Armed = true;
            lever_sync = true;
            lever = 1.0;
        }
        return;
    }
    z[0] = 0.0;
    // The lever is retracted only when leaving extension with nothing holding. Leaving because the
    // aircraft is airborne while still holding leaves the lever as it is.
    if (!ArmedIsIndependent && !holding && ActuatedLever && auto_extended)
    {
        Armed = false;
        lever_sync = true;
        lever = 0.0;
    }
}

void auto_spoiler::Initialise()
{
    ground = 0.0;
    flight = 0.0;
    last_lever_value = -1.0;
    // The name hashes must be set before any messages arrive, since ReceiveMessages matches
    // against them.
    spoiler_hash = InputSpoiler.Hash();
    armed_hash = InputArmed.Hash();
    // A preset Armed element starts in sync at 0, so hardware reporting a lever near 0 (within
    // 0.1) does not disarm it through SetLever.
    if (Armed)
    {
        lever_sync = true;
        last_lever_value = 0.0;
    }
}

void auto_spoiler::Refresh()
{
    // Armed and the spoiler states are kept; only the automatic extension and the lever are
    // cleared.
    auto_extended = false;
    lever = 0.0;
}

void auto_spoiler::Disarm()
{
    Armed = false;
    auto_extended = false;
}

void auto_spoiler::ToggleArmed()
{
    // A deflected lever is first returned to 0, and only then is arming toggled.
    if (lever > 0.0)
    {
        lever_sync = true;
        lever = 0.0;
    }
    if (Armed)
    {
        Disarm();
        return;
    }
    lever_sync = true;
    Armed = true;
}

void auto_spoiler::StepLever(float64 value)
{
    // Each step moves the lever by Step times the value, and every step puts the lever in sync.
    float64 d = Step * value;
    lever_sync = true;
    if (!ArmedIsIndependent)
    {
        d += lever;
        // Example with Step 0.01 from lever 0, unarmed: a step of +1 gives d = 0.01, which only
        // arms. A second step sets the lever to 0.01. A step of −1 from there gives 0 and disarms.
        if (d >= Step)
        {
            // The first step out of the retracted position only arms.
            if (Armed)
                lever = Limited(d, 0.0, 1.0);
            else
                Armed = true;
        }
        else
        {
            Disarm();
            lever = 0.0;
        }
        return;
    }
    // With independent arming, stepping up while armed disarms, and stepping down at the lever's
    // rest position arms.
    if (Armed)
    {
        if (d > 0.0)
            Disarm();
        else
            lever = Limited(lever + d, 0.0, 1.0);
        return;
    }
    if (d < 0.0 && lever < 0.001)
        Armed = true;
    else
        lever = Limited(lever + d, 0.0, 1.0);
}

void auto_spoiler::SetLever(float64 value)
{
    // While in sync, values within 0.1 of the last accepted one are ignored. The first value
    // outside that window ends the sync and is taken: after the element moves the lever to 1, a
    // report of 0.05 (with last 0) is ignored, while 0.5 is taken.
    if (lever_sync)
    {
        if (std::fabs(value - last_lever_value) <= kLeverSyncWindow)
            return;
        lever_sync = false;
    }
    lever = value;
    last_lever_value = value;
    if (ArmedIsIndependent)
    {
        // With independent arming, any lever movement of 0.01 or more disarms.
        if (value >= 0.01)
            Disarm();
        return;
    }
    // A value of exactly Step leaves Armed unchanged.
    if (value < Step)
        Disarm();
    else if (value > Step)
        Armed = true;
}

void auto_spoiler::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    // Each matching record is visited once, in list order, even if both names hash alike; a
    // message carrying both names would toggle arming and also move the lever.
    const uint64 names[] = {armed_hash, spoiler_hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Messages sent by elements are skipped, so only crew and control inputs move the lever.
        if (flags & record::kFromElement)
            return;
        const uint64 hash = message.header.hash;
        if (hash == armed_hash)
            ToggleArmed();
        if (hash != spoiler_hash)
            return;
        const float64 value = message.DoubleValue();
        // A lever message without a number would leave the lever nowhere.
        if (!std::isfinite(value))
            return;
        // Control messages are always treated as steps, even when they also carry kValue; a
        // message with neither flag is ignored.
        if (flags & (record::kStep | record::kFromControl))
            StepLever(value);
        else if (flags & record::kValue)
            SetLever(value);
    });
}
