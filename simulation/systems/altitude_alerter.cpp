/*
 * Registers the alerter's settings, inputs, actions and outputs, and implements the alert logic
 * for the solver. The countdown is the continuous state and falls at a rate of one. The alert
 * state and the armed flag are the discrete states. The solver calls GetNextDiscreteState, which
 * runs Logic on the current inputs and reports the result. The actions Set, Reset, Cancel and
 * Trigger change the same state directly between steps.
 */
#include "simulation/systems/altitude_alerter.h"

#include "foundation/zvmath.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::kPlainState;

void RegisterAltitudeAlerter(zvtypeinfo& type)
{
    using A = altitude_alerter;
    zvproperties<A>(type)
        .Variable("KeepContineousWarning", &A::KeepContineousWarning)
        .Variable("WarningWithAutopilot", &A::WarningWithAutopilot)
        .Variable("MinimumDelta", &A::MinimumDelta)
        .Variable("MaximumDelta", &A::MaximumDelta)
        .Variable("WarningTimeShort", &A::WarningTimeShort)
        .Variable("WarningTimeLong", &A::WarningTimeLong)
        .Variable("InputAltitude", &A::InputAltitude)
        .Variable("InputSelectedAltitude", &A::InputSelectedAltitude)
        .Variable("InputAutopilotActive", &A::InputAutopilotActive)
        .Variable("InputInhibit", &A::InputInhibit)
        .Variable("InputVerticalMode", &A::InputVerticalMode)
        .Action<&A::Set>("Set")
        .Action<&A::Reset>("Reset")
        .Action<&A::Cancel>("Cancel")
        .Action<&A::Trigger>("Trigger")
        .Function<&A::Output>("Output")
        .Function<&A::OutputAuralWarning>("OutputAuralWarning");
}
}  // namespace

ZV_REGISTER_TYPE(altitude_alerter, zvuniverse, RegisterAltitudeAlerter)

altitude_alerter::altitude_alerter() : zvuniverse(1, 1, 2) {}

int32 altitude_alerter::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void altitude_alerter::GetContinuousState(float64* y) { y[0] = countdown; }

void altitude_alerter::SetContinuousState(float64, const float64* y) { countdown = y[0]; }

void altitude_alerter::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = -1.0; }

void altitude_alerter::GetDiscreteState(float64* z)
{
    z[0] = float64(state);
    z[1] = FromBool(armed);
}

void altitude_alerter::SetDiscreteState(const float64* z)
{
    // The state vector may carry anything: NaN becomes 0, values past int32 saturate.
    state = zvmath::TruncateInt32(z[0]);
    armed = zvmath::TruncateInt32(z[1]) != 0;
}

void altitude_alerter::GetNextDiscreteState(float64* z)
{
    Logic();
    GetDiscreteState(z);
}

// Only the alert state is cleared; the armed flag, the countdown and the captured altitude are
// kept.
void altitude_alerter::Refresh() { state = 0; }

bool altitude_alerter::Inhibited() const
{
    const zvstring mode = InputVerticalMode.Get();
    return mode == zvstring("GS_CAPT") || mode == zvstring("GS") || mode == zvstring("FINAL") ||
           InputInhibit.Get() > 0.5;
}

void altitude_alerter::Logic()
{
    const float64 selected = InputSelectedAltitude.Get();
    // A new selected altitude starts over; a missing one (NaN) changes nothing.
    if (selected != captured_selected_altitude && !std::isnan(selected) && !std::isnan(captured_selected_altitude))
    {
        state = 0;
        countdown = 0.0;
        armed = false;
        captured_selected_altitude = selected;
    }
    const float64 delta = std::fabs(selected - InputAltitude.Get());
    const float64 inner = MinimumDelta;
    const float64 outer = MaximumDelta;
    const bool inhibited = Inhibited();

    // A NaN delta also takes this branch, so a missing altitude clears the alert and, unless
    // inhibited, arms the alerter.
    if (!(delta >= inner) || inhibited)
    {
        // Inside the inner band the alerter arms itself.
        state = 0;
        countdown = 0.0;
        armed = !inhibited;
        if (inhibited)
            return;
    }
    // Example with the defaults: a delta of 200 m while unarmed in state 0 gives state 1 and, with
    // WarningWithAutopilot, 1.5 of aural warning; without it the approach alert is silent.
    if (inner < delta && delta < outer && state == 0 && !armed)
    {
        state = 1;
        countdown = WarningWithAutopilot ? WarningTimeShort : 0.0;
    }
    // This runs before the outer-band test below. An armed alerter that jumps past MaximumDelta in
    // one step is set to 2 here, then cleared to 0 and disarmed there, unless
    // KeepContineousWarning is on.
    if (delta > inner && armed)
    {
        state = 2;
        countdown = WarningTimeLong;
    }
    if (KeepContineousWarning)
    {
        // With the continuous warning kept, passing the outer band unarmed raises the approach
        // alert to the lasting one. Coming back inside the band returns it to a silent approach
        // alert.
        if (delta > outer && !armed && state == 1)
        {
            state = 2;
            countdown = WarningTimeLong;
        }
        else if (delta < outer && state == 2 && !armed)
        {
            state = 1;
            countdown = 0.0;
        }
    }
    if (delta > outer)
    {
        if (!KeepContineousWarning)
        {
            state = 0;
            countdown = 0.0;
        }
        armed = false;
    }
}

void altitude_alerter::Set(float64 value)
{
    armed = false;
    // Above 1.5 forces the deviation alert and above 0.5 the approach alert; anything else, NaN
    // included, clears the alert and captures. Every case disarms.
    if (value > 1.5)
    {
        state = 2;
        countdown = WarningTimeLong;
    }
    else if (value > 0.5)
    {
        state = 1;
        countdown = WarningTimeShort;
    }
    else
    {
        state = 0;
        countdown = 0.0;
        Capture();
    }
}

void altitude_alerter::Reset(float64)
{
    state = 0;
    countdown = 0.0;
    armed = false;
    // Capturing here means the next Logic sees an unchanged selected altitude and does not start
    // over.
    Capture();
}

void altitude_alerter::Capture()
{
    // A NaN captured here would never compare as changed again, and no later selection could
    // clear the alerter: a missing selected altitude keeps the last one.
    const float64 selected = InputSelectedAltitude.Get();
    if (!std::isnan(selected))
        captured_selected_altitude = selected;
}
