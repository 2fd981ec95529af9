/*
 * Registers the clock's inputs and outputs and keeps its three times as continuous states that
 * advance through their derivatives, while button messages change the page and the running flags
 * between steps. Initialise must run before messages arrive, because ReceiveMessages compares
 * against the name hashes it stores there. Output, OutputTimeUp and OutputPage read whatever page
 * and states Control and the derivatives leave behind.
 */
#include "simulation/systems/multifunction_clock.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kPlainState;

void RegisterMultifunctionClock(zvtypeinfo& type)
{
    using C = multifunction_clock;
    zvproperties<C>(type)
        .Variable("InputControl", &C::InputControl)
        .Variable("InputSelect", &C::InputSelect)
        .Variable("InputUniversalTime", &C::InputUniversalTime)
        .Variable("InputLocalTime", &C::InputLocalTime)
        .Variable("InputFlightTimeEnabled", &C::InputFlightTimeEnabled)
        .Variable("CountDownTime", &C::CountDownTime)
        .Function<&C::Output>("Output")
        .Function<&C::OutputTimeUp>("OutputTimeUp")
        .Function<&C::OutputPage>("OutputPage");
}
}  // namespace

ZV_REGISTER_TYPE(multifunction_clock, zvuniverse, RegisterMultifunctionClock)

multifunction_clock::multifunction_clock() : zvuniverse(1, 3, 0) {}

// The three descriptors follow the order of GetContinuousState: flight time, stopwatch, remaining
// count-down.
int32 multifunction_clock::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 3; ++i)
        words[i] = kPlainState;
    return 3;
}

void multifunction_clock::GetContinuousState(float64* y)
{
    y[0] = flight_time;
    y[1] = stopwatch;
    y[2] = remaining;
}

void multifunction_clock::SetContinuousState(float64, const float64* y)
{
    flight_time = y[0];
    stopwatch = y[1];
    remaining = y[2];
}

void multifunction_clock::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Each running time changes by one per simulated second, and a stopped one has a zero rate.
    derivatives[0] = InputFlightTimeEnabled.Get() > 0.0 ? 1.0 : 0.0;
    derivatives[1] = stopwatch_running ? 1.0 : 0.0;
    // For example, remaining at -0.2 gets a rate of +0.2, and a positive remaining that is paused
    // gets zero.
    if (count_down_running && remaining > 0.0)
        derivatives[2] = -1.0;
    else
        // Run out, the time settles back to zero from below instead of counting on.
        derivatives[2] = remaining > 0.0 ? 0.0 : -remaining;
}

void multifunction_clock::Initialise()
{
    remaining = CountDownTime;
    page = kUniversalTime;
    control_hash = InputControl.Hash();
    select_hash = InputSelect.Hash();
}

void multifunction_clock::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    const uint64 names[] = {select_hash, control_hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // A record without kFromControl is dropped as well, so only records flagged as cockpit
        // presses reach the branches below.
        if ((flags & record::kFromElement) || !(flags & record::kFromControl))
            return;
        // Select cycles the pages: from kCountDown (4) the next would be 5, which is not below
        // kPageCount, so it wraps to kUniversalTime.
        if (message.header.hash == select_hash)
            page = page + 1 < kPageCount ? page + 1 : int32(kUniversalTime);
        else if (message.header.hash == control_hash)
            Control();
    });
}

void multifunction_clock::Control()
{
    switch (page)
    {
    case kFlightTime:
        flight_time = 0.0;
        break;
    // Repeated presses cycle stop, reset, start: a running watch stops, a stopped one with time on
    // it is zeroed, and a zeroed one starts.
    case kStopwatch:
        if (stopwatch_running)
            stopwatch_running = false;
        else if (stopwatch > 0.0)
            stopwatch = 0.0;
        else
            stopwatch_running = true;
        break;
    case kCountDown:
        // A run-out timer (below kTimeUp, which includes a slightly negative value) is reloaded
        // from CountDownTime and left stopped; otherwise the press starts or pauses it.
        if (remaining < kTimeUp)
        {
            remaining = CountDownTime;
            count_down_running = false;
        }
        else
            count_down_running = !count_down_running;
        break;
    default:
        break;
    }
}

float64 multifunction_clock::Output() const
{
    switch (page)
    {
    case kUniversalTime:
        return InputUniversalTime.Get();
    case kLocalTime:
        return InputLocalTime.Get();
    case kFlightTime:
        return flight_time;
    case kStopwatch:
        return stopwatch;
    // The count-down page and any page number outside the enumeration show the remaining time.
    default:
        return remaining;
    }
}
