/*
 * Implements the radio-panel equipment declared alongside. Each type runs its own step. The
 * auto-tuning polls the navigation object in DetectEvents on a fixed call cycle. The stopwatch
 * integrates its elapsed time as a continuous state, while its button actions switch Running. The
 * transponder edits its standby code from control messages and keeps a countdown timer as its
 * continuous state; DetectEvents acts when that timer runs out, either promoting the standby code
 * to active or dropping an unfinished entry.
 */
#include "avionics/cockpit/radio_equipment.h"

#include "foundation/zvmath.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/systems/control_message_record.h"

#include <cmath>

namespace
{
using record = control_message_record;

constexpr uint32 kInitialStateSetting = 0x200000;
// Indexed by digit position, from 0 for ones to 3 for thousands, to isolate or replace one decimal
// digit of a code.
constexpr int64 kPowerOfTen[4] = {1, 10, 100, 1000};
// A proposal at or below this is no proposal.
constexpr float64 kNoProposal = 1.0;
// North America for the VFR code: longitudes between 180 and 300 degrees east, north of 20 N.
constexpr float64 kVfrLongitudeWest = zvmath::kPi;
constexpr float64 kVfrLongitudeEast = 5.235987755982989;
constexpr float64 kVfrLatitudeSouth = 0.3490658503988659;

// x + 0.5 truncated toward zero. NaN and values far beyond any code have no integer form; they
// count as code 0 so that the next edit starts from a clean code.
int64 RoundedWhole(float64 x)
{
    // Example: 1199.6 gives 1200. A value of -0.7 gives -0.2, which truncates to 0.
    const float64 t = x + 0.5;
    if (!(t > -1e15 && t < 1e15))
        return 0;
    return int64(t);
}

void RegisterAutotuning(zvtypeinfo& type)
{
    zvproperties<autotuning>(type)
        .Variable("InputEnable", &autotuning::InputEnable)
        .Variable("EventSetILS", &autotuning::EventSetILS)
        .Variable("EventSetNAV1", &autotuning::EventSetNAV1)
        .Variable("EventSetNAV2", &autotuning::EventSetNAV2)
        .Variable("EventSetADF1", &autotuning::EventSetADF1)
        .Variable("EventSetADF2", &autotuning::EventSetADF2)
        .Variable("EventSetILSCourse", &autotuning::EventSetILSCourse)
        .Variable("EventSetNAV1Course", &autotuning::EventSetNAV1Course)
        .Variable("EventSetNAV2Course", &autotuning::EventSetNAV2Course)
        .Function<&autotuning::OutputILS>("OutputILS")
        .Function<&autotuning::OutputNAV1>("OutputNAV1")
        .Function<&autotuning::OutputNAV2>("OutputNAV2")
        .Function<&autotuning::OutputADF1>("OutputADF1")
        .Function<&autotuning::OutputADF2>("OutputADF2")
        .Function<&autotuning::OutputILSCourse>("OutputILSCourse")
        .Function<&autotuning::OutputNAV1Course>("OutputNAV1Course")
        .Function<&autotuning::OutputNAV2Course>("OutputNAV2Course");
}

void RegisterStopwatch(zvtypeinfo& type)
{
    zvproperties<stopwatch>(type)
        .Variable("Running", &stopwatch::Running, kInitialStateSetting)
        .Variable("InputEnabled", &stopwatch::InputEnabled)
        .Action<&stopwatch::Trigger>("Trigger")
        .Action<&stopwatch::Reset>("Reset")
        .Function<&stopwatch::Output>("Output")
        .Function<&stopwatch::OutputRunning>("OutputRunning");
}

void RegisterTransponder(zvtypeinfo& type)
{
    zvproperties<transponder>(type)
        .Variable("Active", &transponder::Active)
        .Variable("Standby", &transponder::Standby)
        .Variable("InputEnable", &transponder::InputEnable)
        .Function<&transponder::OutputActive>("OutputActive")
        .Function<&transponder::OutputStandby>("OutputStandby")
        .Function<&transponder::OutputCursor>("OutputCursor")
        .Action<&transponder::Activate>("Activate")
        .Action<&transponder::Step>("Step");
}
}  // namespace

ZV_REGISTER_TYPE(autotuning, zvuniverse, RegisterAutotuning)
ZV_REGISTER_TYPE(stopwatch, zvuniverse, RegisterStopwatch)
ZV_REGISTER_TYPE(transponder, zvuniverse, RegisterTransponder)

// ---- autotuning ----

autotuning::autotuning() : zvuniverse(1, 0, 0) {}

// One group is polled per call. NAV is polled at call 0, ADF at 10 and ILS at 20; the counter then
// runs to 32 and wraps to 0. A radio is only overwritten, and its event only sent, when the
// navigation object proposes a frequency above kNoProposal. Otherwise the previous value stays.
void autotuning::DetectEvents()
{
    // Without a navigation object there is nothing to propose: the radios stay as they are.
    const zvnavigation* navigation = aircraft_link ? aircraft_link->GetNavigation() : nullptr;
    if (!navigation)
        return;
    if (FrameCounter == kNavCall)
    {
        const float64 f1 = navigation->GetTuneNAV1Frequency();
        const float64 f2 = navigation->GetTuneNAV2Frequency();
        if (f1 > kNoProposal)
        {
            NAV1 = f1;
            NAV1Course = navigation->GetTuneNAV1Course();
            EventSetNAV1.Set(f1);
            EventSetNAV1Course.Set(NAV1Course);
        }
        if (f2 > kNoProposal)
        {
            NAV2 = f2;
            NAV2Course = navigation->GetTuneNAV2Course();
            EventSetNAV2.Set(f2);
            EventSetNAV2Course.Set(NAV2Course);
        }
    }
    else if (FrameCounter == kAdfCall)
    {
        const float64 a1 = navigation->GetTuneADF1Frequency();
        const float64 a2 = navigation->GetTuneADF2Frequency();
        if (a1 > kNoProposal)
        {
            ADF1 = a1;
            EventSetADF1.Set(a1);
        }
        if (a2 > kNoProposal)
        {
            ADF2 = a2;
            EventSetADF2.Set(a2);
        }
    }
    else if (FrameCounter == kIlsCall)
    {
        const float64 i = navigation->GetTuneILSFrequency();
        if (i > kNoProposal)
        {
            ILS = i;
            ILSCourse = navigation->GetTuneILSCourse();
            EventSetILS.Set(i);
            EventSetILSCourse.Set(ILSCourse);
        }
    }
    FrameCounter = FrameCounter < kCycleEnd ? FrameCounter + 1 : 0;
}

// ---- stopwatch ----

stopwatch::stopwatch() : zvuniverse(1, 1, 1) {}

int32 stopwatch::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void stopwatch::GetContinuousState(float64* y) { y[0] = ElapsedTime; }
void stopwatch::SetContinuousState(float64, const float64* y) { ElapsedTime = y[0]; }

// Time advances at one second per second only while Running, so a stopped watch holds its elapsed
// time.
void stopwatch::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = Running ? 1.0 : 0.0;
}

void stopwatch::GetDiscreteState(float64* z) { z[0] = Running ? 1.0 : 0.0; }
void stopwatch::SetDiscreteState(const float64* z) { Running = z[0] > 0.5; }
// The next discrete state equals the current one, so only Trigger and Reset change Running.
void stopwatch::GetNextDiscreteState(float64* z) { z[0] = Running ? 1.0 : 0.0; }

// One press cycles three ways. If the watch is running, it stops. If it is stopped at zero, within
// 1e-6 s, it starts. If it is stopped with time on it, the time clears. From a fresh watch, three
// presses therefore start, stop and zero it.
void stopwatch::Trigger(float64)
{
    if (Running)
        Running = false;
    else if (ElapsedTime <= 1e-6)
        Running = true;
    else
        ElapsedTime = 0.0;
}

void stopwatch::Reset(float64)
{
    Running = false;
    ElapsedTime = 0.0;
}

// ---- transponder ----

transponder::transponder()
    : zvuniverse(1, 1, 0),
      code_hash(zvstring("TransponderCode").Hash()),
      digit_hash(zvstring("TransponderDigit").Hash()),
      cursor_hash(zvstring("TransponderCursor").Hash()),
      edit_hash(zvstring("TransponderEdit").Hash()),
      vfr_hash(zvstring("TransponderVFR").Hash())
{
}

int32 transponder::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void transponder::GetContinuousState(float64* y) { y[0] = EntryTimer; }
void transponder::SetContinuousState(float64, const float64* y) { EntryTimer = y[0]; }

// The timer runs down at one per second. Every edit resets it to a time-out, and DetectEvents acts
// once it goes below zero.
void transponder::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = -1.0; }

void transponder::DetectEvents()
{
    if (!(EntryTimer < 0.0))
        return;
    // A cursor at or below kNoEntry means a finished entry or a code set directly, so Standby goes
    // live. Any other cursor is an unfinished entry, which is dropped by copying Active back. The
    // timer then rests at kIdle.
    if (Cursor <= kNoEntry)
        Active = Standby;
    else
        Standby = Active;
    Cursor = kNoEntry;
    EntryTimer = kIdle;
}

void transponder::ReceiveMessages(const zvmessage_list& messages)
{
    // Any value not above 0.5, including a NaN, ignores all transponder messages.
    if (!(InputEnable.Get() > 0.5))
        return;
    const uint64 names[] = {code_hash, digit_hash, cursor_hash, vfr_hash, edit_hash};
    ForEachNamedMessage(messages, names, [&](const record& message) {
        const control_message_header& header = message.header;
        if (header.flags & record::kFromElement)
            return;
        const bool value = (header.flags & record::kValue) != 0;
        const bool step = (header.flags & record::kStep) != 0;
        const float64 v = message.DoubleValue();
        if (header.hash == code_hash)
        {
            if (value)
            {
                Standby = v;
                EntryTimer = kDirectTimeout;
            }
            else if (step)
                Step(v);
        }
        else if (header.hash == digit_hash)
        {
            if (value)
                TypeDigit(v);
            else if (step)
            {
                // A digit step with no digit selected acts on the thousands digit.
                if (Cursor < 0 || Cursor > 3)
                    Cursor = 3;
                StepDigit(Cursor, v > 0.5);
            }
        }
        else if (header.hash == cursor_hash)
        {
            if (!step)
                return;
            // A value above 0.5 moves the cursor toward the ones digit and on to kNoEntry.
            // Otherwise the cursor moves back toward kEntryStart. Either way the entry time-out
            // restarts, even at a limit.
            if (v > 0.5)
            {
                if (Cursor > kNoEntry)
                    --Cursor;
            }
            else if (Cursor < kEntryStart)
                ++Cursor;
            EntryTimer = kEntryTimeout;
        }
        else if (header.hash == vfr_hash)
            SetRegionalVfrCode();
        else if (header.hash == edit_hash)
            Cursor = kEntryStart;
    });
}

// A cursor outside 1 .. 3 restarts at kEntryStart, and the pre-decrement makes the first digit
// land in the thousands. Example: with Standby 7000, typing 1 gives p = 3 and 7000 + (1 - 7) *
// 1000 = 1000, and typing 2 then gives 1200. After the ones digit the cursor goes to kNoEntry, so
// the code goes live when the timer runs out.
void transponder::TypeDigit(float64 v)
{
    if (Cursor < 1 || Cursor > 3)
        Cursor = kEntryStart;
    const int32 p = --Cursor;
    const int64 code = RoundedWhole(Standby);
    const int64 old_digit = (code / kPowerOfTen[p]) % 10;
    // A typed 8 or 9 is taken as it is; only stepping wraps digits into 0 .. 7.
    const int64 new_digit = RoundedWhole(v);
    Standby = float64(code) + float64(new_digit - old_digit) * float64(kPowerOfTen[p]);
    EntryTimer = kEntryTimeout;
    if (p == 0)
        Cursor = kNoEntry;
}

void transponder::Step(float64 v)
{
    const float64 size = std::fabs(v);
    // Example: v = -100 has size 100, above 90, so the hundreds digit steps down. v = 1 steps the
    // ones digit up.
    const int32 p = size > 900.0 ? 3 : size > 90.0 ? 2 : size > 9.0 ? 1 : 0;
    StepDigit(p, v > 0.5);
}

void transponder::StepDigit(int32 position, bool up)
{
    const int64 code = RoundedWhole(Standby);
    const int64 weight = kPowerOfTen[position];
    const int64 digit = (code / weight) % 10;
    int64 next = up ? digit + 1 : digit - 1;
    // Stepping wraps within 0 .. 7: 7 up gives 0 and 0 down gives 7, so 7777 with the thousands
    // stepped up becomes 777. A digit of 8 or 9 stepped up also gives 0.
    if (next > 7)
        next = 0;
    else if (next < 0)
        next = 7;
    Standby = float64(code - digit * weight + next * weight);
    EntryTimer = kEntryTimeout;
}

void transponder::SetRegionalVfrCode()
{
    if (!aircraft_link)
        return;
    const zvvector3d p = aircraft_link->GetPosition();
    const zvvector3d up = aircraft_link->GetUpVector();
    // Longitude comes from the position's x and y. Latitude is taken as the arcsine of the up
    // vector's z, clamped first so that a value just beyond +-1 cannot make asin return NaN.
    const float64 longitude = zvmath::Atan2Positive(p.x, p.y);
    const float64 z = up.z < -1.0 ? -1.0 : up.z > 1.0 ? 1.0 : up.z;
    const float64 latitude = std::asin(z);
    const bool north_america =
        longitude > kVfrLongitudeWest && longitude < kVfrLongitudeEast && latitude > kVfrLatitudeSouth;
    Standby = north_america ? kVfrNorthAmerica : kVfrElsewhere;
    // Clears any entry, so the regional code goes live one second later through DetectEvents.
    Cursor = kNoEntry;
    EntryTimer = kDirectTimeout;
}
