/*
 * Simulates a basic autopilot and flight director as a simulated element with ten continuous
 * states and eight discrete ones. ReceiveMessages turns control records into switch changes, after
 * which UpdateEngagement seeds or clears the modes. While the director is on, the same records
 * change lateral and vertical modes. Update senses the body through Sense and runs both laws,
 * which leave rates and demands in members that GetDerivatives passes to the integrator, so Update
 * must run first for current values. DetectEvents arms and captures modes and emits trim, and
 * SendMessages and WriteOutputs publish commands and mode texts.
 */
#include "avionics/flight_control/autopilot.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <cstdint>

namespace
{
using record = control_message_record;

constexpr float64 kMaximumBank = 0.3490658503988659;      // 20 deg
constexpr float64 kMinimumPitch = -0.17453292519943295;   // -10 deg
constexpr float64 kMaximumPitch = 0.3490658503988659;     // +20 deg
// Bounds of the altitude alert band; the far one also rearms altitude selection in DetectEvents.
constexpr float64 kAlertNear = 76.2;                      // 250 ft
constexpr float64 kAlertFar = 304.8;                      // 1000 ft
// Caps the climb rate in hold, and ends capture: once the absolute vertical speed falls below it,
// capture becomes hold.
constexpr float64 kCaptureSpeed = 2.54;                   // 500 ft/min
// StepAltitude moves the selected altitude by this much per unit of its argument.
constexpr float64 kFootStep = 30.48;                      // 100 ft
// In hold mode StepVertical moves the hold target by this much per unit.
constexpr float64 kHoldStep = 6.096;                      // 20 ft
constexpr float64 kVerticalSpeedStep = 0.508;             // 100 ft/min
constexpr float64 kPitchStep = 0.008726646259971648;      // 0.5 deg
constexpr float64 kHundredsOfFeetPerMinute = 1.9685039370078738;  // 60 / 0.3048 / 100: m/s to 100 ft/min
// Floor on air speed inside the laws, so gains and divisions by speed stay bounded; at 5 m/s the
// laws compute with 20.
constexpr float64 kMinimumLawSpeed = 20.0;
constexpr float64 kGravity = 9.81;
// 0.052 rad/s (3 deg/s, the standard turn rate) / 9.81 m/s^2: tan(bank) = rate x speed / g.
constexpr float64 kStandardTurnRatePerGravity = 0.005300713557594291;
// StepAltitude sets ModeTimer to this value. GetDerivatives lowers it at 1 per second, so it drops
// below kModeTimerDone after 2 s and DetectEvents may then arm or capture.
constexpr float64 kModeTimerShort = 2.5;
constexpr float64 kModeTimerDone = 0.5;
// SelectedVerticalSpeedTimer is set to this, and GetDerivatives lowers it by 1 per second.
constexpr float64 kSelectedVerticalSpeedShown = 5.0;

// NaN gives lo, so a broken value can never leave the range.
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
// Takes entries 3i to 3i+2 of the matrix storage; Sense uses i = 0 and i = 1 as the body's forward
// and left axes.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// Discrete states are kept as floats of 0 or 1; anything above 0.5 reads as true, so NaN reads as
// false.
bool IsTrue(float64 state) { return state > 0.5; }
float64 FromBool(bool on) { return on ? 1.0 : 0.0; }

// A mode number back from a state value: truncated, and a value no mode can have (NaN, below 0
// or past 32 bits) becomes one that names no mode.
uint32 ModeFromState(float64 state)
{
    // For example, 3.7 becomes 3 and -1 becomes UINT32_MAX, which both mode text lookups show as
    // empty.
    const int64 mode = zvmath::TruncateInt64(state);
    return mode >= 0 && mode <= int64(UINT32_MAX) ? uint32(mode) : UINT32_MAX;
}

bool Finite(float64 x) { return std::isfinite(x); }

// Entry i names records[i], and RecordFlags classifies records by index, so this order must follow
// the record enumerators. Received names come first, sent ones start at kSendFlightDirectorPitch.
const char* const kRecordNames[autopilot::kRecordCount] = {
    "Autopilot.FlightDirector", "Autopilot.Master",       "Autopilot.Disengage",
    "Autopilot.Heading",        "Autopilot.AltitudeHold", "Autopilot.VerticalSpeed",
    "Autopilot.Approach",       "Autopilot.Reverse",      "Autopilot.Navigation",
    "Autopilot.SelectedAltitude", "Autopilot.SelectedVerticalSpeed", "Autopilot.Vertical",
    "FlightDirector.Pitch",     "FlightDirector.Bank",    "Autopilot.Aileron",
    "Autopilot.Elevator",       "Autopilot.Type",         "Autopilot.Engaged",
    "Autopilot.ActiveLateralMode", "Autopilot.ArmedLateralMode", "Autopilot.ActiveVerticalMode",
    "Autopilot.ArmedVerticalMode",
};

uint32 RecordFlags(int32 index)
{
    if (index < autopilot::kSendFlightDirectorPitch)
        return 0;  // received: only the name matters
    // Sent records: aileron and elevator get kActive, and every other sent record gets
    // kFromElement.
    if (index == autopilot::kSendAileron || index == autopilot::kSendElevator)
        return record::kActive;
    return record::kFromElement;
}

void RegisterAutopilot(zvtypeinfo& type)
{
    // Body may stay unlinked; Sense then returns default motion, and Update keeps the last
    // altitude.
    type.AddLinkRigidbody("Body", zvoffset_of(&autopilot::Body), 0x10000);
    // Inputs are read through Get whenever the code needs them, outputs are computed on demand,
    // and the actions change selections directly.
    zvproperties<autopilot>(type)
        .Variable("HasIndependantFlightDirector", &autopilot::HasIndependantFlightDirector)
        .Variable("InputEnable", &autopilot::InputEnable)
        .Variable("InputElevator", &autopilot::InputElevator)
        .Variable("InputAileron", &autopilot::InputAileron)
        .Variable("InputHeading", &autopilot::InputHeading)
        .Variable("InputSelectedHeading", &autopilot::InputSelectedHeading)
        .Variable("InputCourseSelected", &autopilot::InputCourseSelected)
        .Variable("InputCourseDeviation", &autopilot::InputCourseDeviation)
        .Variable("InputGlideSlopeDeviation", &autopilot::InputGlideSlopeDeviation)
        .Function<&autopilot::OutputFlightDirectorActive>("OutputFlightDirectorActive")
        .Function<&autopilot::OutputFlightDirectorPitch>("OutputFlightDirectorPitch")
        .Function<&autopilot::OutputFlightDirectorBank>("OutputFlightDirectorBank")
        .Function<&autopilot::OutputAutopilotActive>("OutputAutopilotActive")
        .Function<&autopilot::OutputElevator>("OutputElevator")
        .Function<&autopilot::OutputAileron>("OutputAileron")
        .Function<&autopilot::OutputSelectedAltitude>("OutputSelectedAltitude")
        .Function<&autopilot::OutputSelectedVerticalSpeed>("OutputSelectedVerticalSpeed")
        .Function<&autopilot::OutputSelectedVerticalSpeedActive>("OutputSelectedVerticalSpeedActive")
        .Function<&autopilot::OutputAltitudeAlert>("OutputAltitudeAlert")
        .Variable("EventTrim", &autopilot::EventTrim)
        .Action<&autopilot::SetAltitude>("SetAltitude")
        .Action<&autopilot::StepAltitude>("StepAltitude")
        .Action<&autopilot::SetVerticalSpeed>("SetVerticalSpeed")
        .Action<&autopilot::StepVerticalSpeed>("StepVerticalSpeed")
        .Action<&autopilot::StepVertical>("StepVertical");
}
}  // namespace

ZV_REGISTER_TYPE(autopilot, zvuniverse, RegisterAutopilot)

autopilot::autopilot() : zvuniverse(1, kStateCount, kDiscreteCount)
{
    // Starts InputEnable at 1, above the 0.5 threshold that ReceiveMessages and DetectEvents test,
    // so the element begins enabled.
    InputEnable.SetConstant(1.0);
    for (int32 i = 0; i < kRecordCount; ++i)
        records[i] = control_message_record(zvstring(kRecordNames[i]).Hash(), RecordFlags(i));
}

const zvstring& autopilot::LateralModeText(uint32 mode)
{
    static const zvstring texts[] = {zvstring(), zvstring("ATT"), zvstring("HDG"),
                                     zvstring("NAV"), zvstring("LOC"), zvstring("REV")};
    // Mode 0 and any number past the table give the empty text, so an off or unknown mode shows
    // blank.
    return mode < sizeof texts / sizeof texts[0] ? texts[mode] : texts[0];
}

const zvstring& autopilot::VerticalModeText(uint32 mode)
{
    static const zvstring texts[] = {zvstring(),       zvstring("ATT"), zvstring("VS"), zvstring("HOLD"),
                                     zvstring("HOLD"), zvstring("ALT"), zvstring("GS")};
    // Same lookup as LateralModeText; entries 3 and 4 both read HOLD.
    return mode < sizeof texts / sizeof texts[0] ? texts[mode] : texts[0];
}

// ---- states ----

int32 autopilot::GetStateDescriptors(uint32* words)
{
    // Every state is a plain scalar. The return value is the number of words written, so words
    // must hold kStateCount entries.
    for (int32 i = 0; i < kStateCount; ++i)
        words[i] = kStateScalar;
    return kStateCount;
}

void autopilot::GetContinuousState(float64* y)
{
    // The index constants fix each member's slot, and SetContinuousState and GetDerivatives use
    // the same slots.
    y[kElevatorCommand] = ElevatorCommand;
    y[kAileronCommand] = AileronCommand;
    y[kFlightDirectorPitchCommand] = FlightDirectorPitchCommand;
    y[kFlightDirectorBankCommand] = FlightDirectorBankCommand;
    y[kElevatorTrim] = ElevatorTrim;
    y[kPitchCommand] = PitchCommand;
    y[kBankCommand] = BankCommand;
    y[kAutopilotFade] = AutopilotFade;
    y[kModeTimer] = ModeTimer;
    y[kSelectedVerticalSpeedTimer] = SelectedVerticalSpeedTimer;
}

void autopilot::SetContinuousState(float64, const float64* y)
{
    // Integrated values come back through these slots; the unnamed first argument is ignored.
    ElevatorCommand = y[kElevatorCommand];
    AileronCommand = y[kAileronCommand];
    FlightDirectorPitchCommand = y[kFlightDirectorPitchCommand];
    FlightDirectorBankCommand = y[kFlightDirectorBankCommand];
    ElevatorTrim = y[kElevatorTrim];
    PitchCommand = y[kPitchCommand];
    BankCommand = y[kBankCommand];
    AutopilotFade = y[kAutopilotFade];
    ModeTimer = y[kModeTimer];
    SelectedVerticalSpeedTimer = y[kSelectedVerticalSpeedTimer];
}

void autopilot::GetDiscreteState(float64* z)
{
    // Fixed slot order that SetDiscreteState reads back, so z must hold at least eight values.
    z[0] = FromBool(FlightDirectorOn);
    z[1] = FromBool(FlightDirectorSwitch);
    z[2] = FromBool(AutopilotEngaged);
    z[3] = FromBool(AutopilotSwitch);
    z[4] = float64(ActiveLateralMode);
    z[5] = float64(ArmedLateralMode);
    z[6] = float64(ActiveVerticalMode);
    z[7] = float64(ArmedVerticalMode);
}

// Messages and DetectEvents change discrete state directly, so the next discrete state is the
// present one.
void autopilot::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void autopilot::SetDiscreteState(const float64* z)
{
    // The 0.5 threshold and ModeFromState undo FromBool and the float conversion of the mode
    // numbers.
    FlightDirectorOn = IsTrue(z[0]);
    FlightDirectorSwitch = IsTrue(z[1]);
    AutopilotEngaged = IsTrue(z[2]);
    AutopilotSwitch = IsTrue(z[3]);
    ActiveLateralMode = ModeFromState(z[4]);
    ArmedLateralMode = ModeFromState(z[5]);
    ActiveVerticalMode = ModeFromState(z[6]);
    ArmedVerticalMode = ModeFromState(z[7]);
}

// Only the selected vertical speed timer is cleared here.
void autopilot::Initialise() { SelectedVerticalSpeedTimer = 0.0; }

// ---- sensing and outputs ----

autopilot::motion autopilot::Sense() const
{
    // m keeps its default values when either the body or the aircraft link is missing.
    motion m;
    if (!Body || !aircraft_link)
        return m;
    const zvvector3d up = aircraft_link->GetUpVector();
    const zvvector3d forward = Row(Body->rotation, 0);
    const zvvector3d left = Row(Body->rotation, 1);
    // Projections of the forward and left axes on local up give sines of pitch and bank. Level
    // flight gives 0, and 30 degrees nose up gives 0.5. The laws use these sines as angles.
    m.sin_pitch = Dot(forward, up);
    m.sin_bank = Dot(left, up);
    m.vertical_speed = Dot(Body->velocity, up);
    m.speed = zvvec3::Length(Body->velocity);
    // Wind is removed for air speed, which sets the law gains and limits; the plain speed only
    // scales elevator damping.
    m.air_speed = zvvec3::Length(zvvec3::Subtract(Body->velocity, aircraft_link->GetWind()));
    // Angular velocity about the forward axis is the roll rate, and about the left axis the pitch
    // rate.
    m.roll_rate = Dot(forward, Body->angular_velocity);
    m.pitch_rate = Dot(left, Body->angular_velocity);
    return m;
}

float64 autopilot::OutputFlightDirectorPitch() const
{
    // The remaining gap between the director command and the present attitude sine, or 0 while the
    // director is off.
    return FlightDirectorOn ? FlightDirectorPitchCommand - Sense().sin_pitch : 0.0;
}

float64 autopilot::OutputFlightDirectorBank() const
{
    return FlightDirectorOn ? FlightDirectorBankCommand - Sense().sin_bank : 0.0;
}

float64 autopilot::OutputElevator() const
{
    // After an engagement change, the fade blends from the value captured at that moment to the
    // new source. With fade 0.25, captured 0.4 and a new value of 0, the output is 0.1.
    const float64 f = AutopilotFade;
    const float64 e =
        AutopilotEngaged ? zvmath::ClampNaNToLow(ElevatorTrim + ElevatorCommand, -1.0, 1.0) : InputElevator.Get();
    return f * EngageElevator + (1.0 - f) * e;
}

float64 autopilot::OutputAileron() const
{
    const float64 f = AutopilotFade;
    const float64 a = AutopilotEngaged ? zvmath::ClampNaNToLow(AileronCommand, -1.0, 1.0) : InputAileron.Get();
    return f * EngageAileron + (1.0 - f) * a;
}

float64 autopilot::OutputAltitudeAlert() const
{
    // Returns 1 only strictly inside the band from 250 to 1000 ft off the selection. At 500 ft
    // (152.4 m) the alert is on; at 100 ft it is off.
    const float64 distance = std::fabs(Altitude - SelectedAltitude);
    return distance > kAlertNear && distance < kAlertFar ? 1.0 : 0.0;
}

// ---- actions ----

void autopilot::SetAltitude(float64 x)
{
    // Non-finite values are ignored, and negative values become 0.
    if (Finite(x))
        SelectedAltitude = x > 0.0 ? x : 0.0;
}

void autopilot::StepAltitude(float64 x)
{
    if (!Finite(x))
        return;
    // Stepping hides the vertical speed display and restarts the mode timer, which holds off
    // arming and capture for about 2 s.
    SelectedVerticalSpeedTimer = 0.0;
    ModeTimer = kModeTimerShort;
    // x = 3 adds 91.44 m (300 ft), and stepping down near the ground stops at 0.
    const float64 altitude = SelectedAltitude + kFootStep * x;
    SelectedAltitude = altitude > 0.0 ? altitude : 0.0;
}

void autopilot::SetVerticalSpeed(float64 x)
{
    if (Finite(x))
        SelectedVerticalSpeed = zvmath::ClampNaNToLow(x, kMinimumVerticalSpeed, kMaximumVerticalSpeed);
}

void autopilot::StepVerticalSpeed(float64 x)
{
    if (!Finite(x))
        return;
    // From 0, x = -2 gives -1.016 m/s (-200 ft/min) within the allowed range, and the value is
    // then shown for 5 s.
    SelectedVerticalSpeed = zvmath::ClampNaNToLow(SelectedVerticalSpeed + kVerticalSpeedStep * x, kMinimumVerticalSpeed,
                                                  kMaximumVerticalSpeed);
    SelectedVerticalSpeedTimer = kSelectedVerticalSpeedShown;
}

void autopilot::StepVertical(float64 x)
{
    if (!Finite(x))
        return;
    // One knob serves the active vertical mode: the selection in vertical speed mode, the target
    // in hold, and otherwise the pitch reference that attitude mode flies.
    if (ActiveVerticalMode == kVerticalSpeed)
        StepVerticalSpeed(x);
    else if (ActiveVerticalMode == kVerticalHold)
        AltitudeTarget += kHoldStep * x;
    else
        PitchReference += kPitchStep * x;
}

// ---- engagement and messages ----

void autopilot::UpdateEngagement()
{
    if (AutopilotSwitch != AutopilotEngaged)
    {
        // Taken with the old engagement: the outputs start where they were.
        EngageElevator = OutputElevator();
        EngageAileron = OutputAileron();
        // A fade of 1 puts the output fully on the captured value. GetDerivatives lowers the fade
        // by at most 0.5 per second, so the handover takes about 2 s.
        AutopilotFade = 1.0;
    }
    AutopilotEngaged = AutopilotSwitch;
    // Without an independent director, the director switch follows the autopilot switch.
    if (!HasIndependantFlightDirector)
        FlightDirectorSwitch = AutopilotSwitch;
    if (FlightDirectorSwitch || AutopilotSwitch)
    {
        // Turning on from off starts in attitude with altitude armed; a director that is already
        // on keeps its modes.
        if (!FlightDirectorOn)
        {
            FlightDirectorOn = true;
            ActiveLateralMode = kLateralAttitude;
            ArmedLateralMode = kLateralOff;
            ActiveVerticalMode = kVerticalAttitude;
            ArmedVerticalMode = kVerticalAltitudeArmed;
        }
    }
    else
    {
        // With both switches off, every mode is cleared.
        FlightDirectorOn = false;
        ActiveLateralMode = kLateralOff;
        ArmedLateralMode = kLateralOff;
        ActiveVerticalMode = kVerticalOff;
        ArmedVerticalMode = kVerticalOff;
    }
}

void autopilot::ReceiveSwitch(const control_message_record& message)
{
    const uint64 hash = message.header.hash;
    const uint32 flags = message.header.flags;
    const float64 value = message.DoubleValue();
    // For the director a value takes priority over a control press, while the master below toggles
    // first; records with neither flag are ignored.
    if (hash == records[kReceiveFlightDirector].header.hash)
    {
        if (flags & record::kValue)
            FlightDirectorSwitch = value > 0.5;
        else if (flags & record::kFromControl)
            FlightDirectorSwitch = !FlightDirectorSwitch;
        else
            return;
        UpdateEngagement();
    }
    else if (hash == records[kReceiveMaster].header.hash)
    {
        if (flags & record::kFromControl)
            AutopilotSwitch = !AutopilotSwitch;
        else if (flags & record::kValue)
            AutopilotSwitch = value > 0.5;
        else
            return;
        UpdateEngagement();
    }
    else if (hash == records[kReceiveDisengage].header.hash && (flags & record::kFromControl))
    {
        AutopilotSwitch = false;
        UpdateEngagement();
    }
}

void autopilot::ReceiveMode(const control_message_record& message)
{
    const uint64 hash = message.header.hash;
    const uint32 flags = message.header.flags;
    const float64 value = message.DoubleValue();
    // A record may carry several flags, and each mode below decides which flag wins.
    const bool control = (flags & record::kFromControl) != 0;
    const bool has_value = (flags & record::kValue) != 0;
    const bool step = (flags & record::kStep) != 0;
    const auto is = [&](int32 index) { return hash == records[index].header.hash; };

    if (is(kReceiveHeading))
    {
        // A press toggles between heading and attitude, and leaving heading also drops any armed
        // lateral mode.
        if (control)
        {
            if (ActiveLateralMode == kLateralHeading)
            {
                ActiveLateralMode = kLateralAttitude;
                ArmedLateralMode = kLateralOff;
            }
            else
                ActiveLateralMode = kLateralHeading;
        }
        else if (has_value)
        {
            if (value > 0.5)
                ActiveLateralMode = kLateralHeading;
            else if (ActiveLateralMode == kLateralHeading)
            {
                ActiveLateralMode = kLateralAttitude;
                ArmedLateralMode = kLateralOff;
            }
        }
    }
    else if (is(kReceiveAltitudeHold))
    {
        if (!control)
            return;
        // From hold or capture, a press returns to attitude and restarts the timer; otherwise it
        // holds the present altitude and drops altitude armed.
        if (ActiveVerticalMode == kVerticalHold || ActiveVerticalMode == kVerticalCapture)
        {
            ModeTimer = kModeTimerLength;
            ActiveVerticalMode = kVerticalAttitude;
        }
        else
        {
            ActiveVerticalMode = kVerticalHold;
            if (ArmedVerticalMode == kVerticalAltitudeArmed)
                ArmedVerticalMode = kVerticalOff;
            AltitudeTarget = Altitude;
        }
    }
    else if (is(kReceiveVerticalSpeed))
    {
        // A value of 1 enters vertical speed with the current selection, and 0 returns to
        // attitude. A control press toggles instead and picks up the present climb on entry.
        if (has_value)
        {
            if (value > 0.5)
            {
                ModeTimer = kModeTimerLength;
                ActiveVerticalMode = kVerticalSpeed;
            }
            else
                ActiveVerticalMode = kVerticalAttitude;
        }
        else if (control)
        {
            if (ActiveVerticalMode == kVerticalSpeed)
                ActiveVerticalMode = kVerticalAttitude;
            else
            {
                // Shows the selection for 5 s. Climbing at 3 m/s gives 3 x 1.9685 = 5.9, which is
                // cut to 5, so the selection becomes 2.54 m/s (500 ft/min).
                SelectedVerticalSpeedTimer = kSelectedVerticalSpeedShown;
                ModeTimer = kModeTimerLength;
                // The present climb cut towards zero to whole 100 ft/min.
                SelectedVerticalSpeed =
                    std::trunc(Sense().vertical_speed * kHundredsOfFeetPerMinute) * kVerticalSpeedStep;
                ActiveVerticalMode = kVerticalSpeed;
            }
        }
    }
    else if (is(kReceiveApproach))
    {
        if (!control)
            return;
        // Arms localizer and glide slope unless each is already active; DetectEvents activates
        // them once the deviations are small.
        if (ActiveLateralMode != kLateralLocalizer)
            ArmedLateralMode = kLateralLocalizer;
        if (ActiveVerticalMode != kVerticalGlideSlope)
            ArmedVerticalMode = kVerticalGlideSlope;
    }
    else if (is(kReceiveReverse))
    {
        if (!control)
            return;
        // Arms the back course and drops the glide slope, whether it is active or armed.
        if (ActiveLateralMode != kLateralBackCourse)
            ArmedLateralMode = kLateralBackCourse;
        if (ActiveVerticalMode == kVerticalGlideSlope)
            ActiveVerticalMode = kVerticalAttitude;
        if (ArmedVerticalMode == kVerticalGlideSlope)
            ArmedVerticalMode = kVerticalOff;
    }
    else if (is(kReceiveNavigation))
    {
        if (!control)
            return;
        // A press turns active navigation back to attitude; otherwise it arms navigation for
        // DetectEvents to activate.
        if (ActiveLateralMode == kLateralNavigation)
        {
            ActiveLateralMode = kLateralAttitude;
            ArmedLateralMode = kLateralOff;
        }
        else
            ArmedLateralMode = kLateralNavigation;
    }
    else if (is(kReceiveSelectedAltitude))
    {
        // A value record sets the selection outright, and a step record moves it by the value in
        // steps.
        if (has_value)
            SetAltitude(value);
        else if (step)
            StepAltitude(value);
    }
    else if (is(kReceiveSelectedVerticalSpeed))
    {
        if (has_value)
            SetVerticalSpeed(value);
        else if (step)
            StepVerticalSpeed(value);
    }
    else if (is(kReceiveVertical))
    {
        // Only step records act here, and their meaning depends on the active vertical mode.
        if (step)
            StepVertical(value);
    }
}

void autopilot::ReceiveMessages(const zvmessage_list& messages)
{
    // With input disabled, both switches are forced off on every call, so all modes clear and an
    // engaged autopilot hands its outputs back through the fade.
    if (!(InputEnable.Get() > 0.5))
    {
        FlightDirectorSwitch = false;
        AutopilotSwitch = false;
        UpdateEngagement();
        return;
    }
    // Only the names below are acted on; the switches change which modes a later record may set.
    uint64 names[kSendFlightDirectorPitch];
    // The received records are the first kSendFlightDirectorPitch entries, so this collects
    // exactly their name hashes.
    for (int32 i = 0; i < kSendFlightDirectorPitch; ++i)
        names[i] = records[i].header.hash;
    ForEachNamedMessage(messages, names, [this](const control_message_record& message) {
        ReceiveSwitch(message);
        // Modes follow the director as this record's switch handling left it.
        if (FlightDirectorOn && !(message.header.flags & record::kFromElement))
            ReceiveMode(message);
    });
}

void autopilot::SendMessages(zvmessage_list& messages)
{
    // One sense serves every sent value, so the pitch and bank errors come from the same instant.
    const motion m = Sense();
    if (FlightDirectorOn)
    {
        records[kSendFlightDirectorPitch].SetDouble(FlightDirectorPitchCommand - m.sin_pitch);
        messages.Append(records[kSendFlightDirectorPitch].header);
        records[kSendFlightDirectorBank].SetDouble(FlightDirectorBankCommand - m.sin_bank);
        messages.Append(records[kSendFlightDirectorBank].header);
    }
    if (AutopilotEngaged)
    {
        // Same clamps as OutputAileron and OutputElevator, but without the fade blend.
        records[kSendAileron].SetDouble(zvmath::ClampNaNToLow(AileronCommand, -1.0, 1.0));
        messages.Append(records[kSendAileron].header);
        records[kSendElevator].SetDouble(zvmath::ClampNaNToLow(ElevatorTrim + ElevatorCommand, -1.0, 1.0));
        messages.Append(records[kSendElevator].header);
    }
    static const zvstring kType("BASIC");
    records[kSendType].SetText(kType);
    messages.Append(records[kSendType].header);
    records[kSendEngaged].SetDouble(FromBool(AutopilotEngaged));
    messages.Append(records[kSendEngaged].header);
    records[kSendActiveLateralMode].SetText(LateralModeText(ActiveLateralMode));
    messages.Append(records[kSendActiveLateralMode].header);
    records[kSendArmedLateralMode].SetText(LateralModeText(ArmedLateralMode));
    messages.Append(records[kSendArmedLateralMode].header);
    records[kSendActiveVerticalMode].SetText(VerticalModeText(ActiveVerticalMode));
    messages.Append(records[kSendActiveVerticalMode].header);
    records[kSendArmedVerticalMode].SetText(VerticalModeText(ArmedVerticalMode));
    messages.Append(records[kSendArmedVerticalMode].header);
}

void autopilot::RegisterOutputs(zvmodelmanager& manager)
{
    // Each id comes from the element name plus a suffix; WriteOutputs skips an id of 0.
    active_lateral_id = manager.GetMessageId(Name + zvstring(".OutputActiveLateralMode"));
    armed_lateral_id = manager.GetMessageId(Name + zvstring(".OutputArmedLateralMode"));
    active_vertical_id = manager.GetMessageId(Name + zvstring(".OutputActiveVerticalMode"));
    armed_vertical_id = manager.GetMessageId(Name + zvstring(".OutputArmedVerticalMode"));
}

void autopilot::WriteOutputs(zvmessagepump& pump)
{
    // Pairs each output id with the text of its mode.
    const struct
    {
        uint32 id;
        const zvstring& text;
    } outputs[] = {{active_lateral_id, LateralModeText(ActiveLateralMode)},
                   {armed_lateral_id, LateralModeText(ArmedLateralMode)},
                   {active_vertical_id, VerticalModeText(ActiveVerticalMode)},
                   {armed_vertical_id, VerticalModeText(ArmedVerticalMode)}};
    for (const auto& output : outputs)
        if (output.id != 0)  // a nameless element has no ids
            pump.SendString(output.id, output.text);
}

// ---- laws ----

void autopilot::LateralLaw(const motion& m)
{
    // With lateral mode off, both bank commands track the present bank, so a later engagement
    // starts from it.
    if (ActiveLateralMode == kLateralOff)
    {
        bank_command_rate = 8.0 * (m.sin_bank - BankCommand);
        flight_director_bank_rate = zvmath::ClampNaNToLow(4.0 * (m.sin_bank - FlightDirectorBankCommand), -1.0, 1.0);
        return;
    }
    // Heading mode steers to the selected heading. Navigation and localizer add an intercept of up
    // to 0.4 rad, at gains 4 and 0.5 on course deviation.
    float64 target_heading = InputSelectedHeading.Get();
    if (ActiveLateralMode == kLateralNavigation)
        target_heading = InputCourseSelected.Get() + zvmath::ClampNaNToLow(4.0 * InputCourseDeviation.Get(), -0.4, 0.4);
    else if (ActiveLateralMode == kLateralLocalizer)
        target_heading = InputCourseSelected.Get() + zvmath::ClampNaNToLow(0.5 * InputCourseDeviation.Get(), -0.4, 0.4);

    float64 target_bank = 0.0;
    if (ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralNavigation ||
        ActiveLateralMode == kLateralLocalizer)
    {
        // The bank limit is the standard-rate bank at this speed, capped at 20 degrees. At 60 m/s
        // it is atan(0.318) = 0.31 rad (17.6 deg); at 100 m/s the cap applies.
        const float64 v = m.air_speed > kMinimumLawSpeed ? m.air_speed : kMinimumLawSpeed;
        const float64 turn_limit = std::atan(kStandardTurnRatePerGravity * v);
        const float64 limit = turn_limit < kMaximumBank ? turn_limit : kMaximumBank;
        // Wrapping to plus or minus pi makes the turn take the short way. At 60 m/s the gain is
        // 0.9, so a 0.2 rad error asks for 0.18 rad of bank.
        const float64 error = zvmath::Wrap(InputHeading.Get() - target_heading, -zvmath::kPi, zvmath::kPi);
        target_bank = zvmath::ClampNaNToLow(zvmath::ClampNaNToLow(0.015 * v, 0.5, 4.0) * error, -limit, limit);
    }
    // The bank command slews at most 0.1 per second; attitude mode keeps the target at 0, wings
    // level.
    bank_command_rate = zvmath::ClampNaNToLow(target_bank - BankCommand, -0.1, 0.1);
    flight_director_bank_rate = zvmath::ClampNaNToLow(4.0 * (target_bank - FlightDirectorBankCommand), -1.0, 1.0);
    // Bank error times 2, limited to 0.2 either way, less the roll rate for damping, then clamped
    // to plus or minus 1.
    AileronDemand = zvmath::ClampNaNToLow(
        zvmath::ClampNaNToLow(2.0 * (BankCommand - m.sin_bank), -0.2, 0.2) - m.roll_rate, -1.0, 1.0);
}

void autopilot::VerticalLaw(const motion& m)
{
    const float64 v = m.air_speed > kMinimumLawSpeed ? m.air_speed : kMinimumLawSpeed;
    if (ActiveVerticalMode == kVerticalOff)
    {
        // With vertical mode off, the reference and commands follow the present attitude, so a
        // later engagement holds it.
        PitchReference = m.sin_pitch;
        pitch_command_rate = 8.0 * (m.sin_pitch - PitchCommand);
        flight_director_pitch_rate = zvmath::ClampNaNToLow(4.0 * (m.sin_pitch - FlightDirectorPitchCommand), -1.0, 1.0);
        return;
    }
    float64 target_speed = 0.0;
    switch (ActiveVerticalMode)
    {
    // The climb that pitching back to PitchReference would give, so target_pitch below equals the
    // reference within the pitch limits.
    case kVerticalAttitude:
        target_speed = (PitchReference - m.sin_pitch) * v + m.vertical_speed;
        break;
    case kVerticalSpeed:
        target_speed = SelectedVerticalSpeed;
        break;
    case kVerticalHold:
        // Asks for 0.1 per second of the altitude error, capped at 500 ft/min; 100 m low gives 10
        // m/s, capped to 2.54.
        target_speed = zvmath::ClampNaNToLow(0.1 * (AltitudeTarget - Altitude), -kCaptureSpeed, kCaptureSpeed);
        break;
    case kVerticalCapture:
        // Same gain without the cap, so the climb shrinks as the target nears, until DetectEvents
        // switches to hold.
        target_speed = 0.1 * (AltitudeTarget - Altitude);
        break;
    case kVerticalGlideSlope:
        // A 500 ft/min descent corrected by 4 times the deviation, kept between level flight and
        // 1000 ft/min down.
        target_speed = zvmath::ClampNaNToLow(-2.54 - 4.0 * InputGlideSlopeDeviation.Get(), -5.08, 0.0);
        break;
    default:
        break;
    }
    // The climb error divided by speed becomes a pitch change, limited to -10 to +20 degrees; the
    // command then slews at up to 0.02 per second.
    const float64 target_pitch =
        zvmath::ClampNaNToLow(m.sin_pitch + (target_speed - m.vertical_speed) / v, kMinimumPitch, kMaximumPitch);
    pitch_command_rate = zvmath::ClampNaNToLow(target_pitch - PitchCommand, -0.02, 0.02);
    flight_director_pitch_rate = zvmath::ClampNaNToLow(4.0 * (target_pitch - FlightDirectorPitchCommand), -1.0, 1.0);
    // The middle term is the pitch rate of a level turn at this bank.
    const float64 turn_rate = kGravity * std::tan(m.sin_bank) * std::sin(m.sin_bank) / v;
    // The pitch error gain falls with speed (1 at 50 m/s) and is limited to 0.04 either way. The
    // turn and pitch rates are subtracted, and the result is scaled by 4.
    ElevatorDemand =
        4.0 * (zvmath::ClampNaNToLow(2.0 * (m.sin_pitch - PitchCommand) / (1.0 + 0.02 * m.speed), -0.04, 0.04) -
               turn_rate - m.pitch_rate);
    // Outside attitude mode the reference follows the target, so a switch back to attitude holds
    // the current target pitch.
    if (ActiveVerticalMode != kVerticalAttitude)
        PitchReference = target_pitch;
}

void autopilot::Update(float64)
{
    // Altitude is refreshed only with a linked body; the laws, events and alert read it.
    if (Body)
        Altitude = zvgeo::Altitude(Body->position);
    const motion m = Sense();
    // The laws only set rates and demands; GetDerivatives applies them.
    LateralLaw(m);
    VerticalLaw(m);
}

void autopilot::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    // Surface commands chase their demands with a 0.25 s time constant, at most 1 per second.
    derivatives[kElevatorCommand] = zvmath::ClampNaNToLow(4.0 * (ElevatorDemand - y[kElevatorCommand]), -1.0, 1.0);
    derivatives[kAileronCommand] = zvmath::ClampNaNToLow(4.0 * (AileronDemand - y[kAileronCommand]), -1.0, 1.0);
    derivatives[kFlightDirectorPitchCommand] = flight_director_pitch_rate;
    derivatives[kFlightDirectorBankCommand] = flight_director_bank_rate;
    // While a vertical mode is active, trim integrates the elevator command at up to 0.1 per
    // second; otherwise trim decays towards 0.
    derivatives[kElevatorTrim] =
        ActiveVerticalMode != kVerticalOff ? zvmath::ClampNaNToLow(y[kElevatorCommand], -0.1, 0.1) : -y[kElevatorTrim];
    derivatives[kPitchCommand] = pitch_command_rate;
    derivatives[kBankCommand] = bank_command_rate;
    // Fade and mode timer decay proportionally at rate 8, limited to 0.5 and 1 per second.
    derivatives[kAutopilotFade] = zvmath::ClampNaNToLow(-8.0 * y[kAutopilotFade], -0.5, 0.5);
    derivatives[kModeTimer] = zvmath::ClampNaNToLow(-8.0 * y[kModeTimer], -1.0, 1.0);
    // Counts down at 1 per second with no floor.
    derivatives[kSelectedVerticalSpeedTimer] = -1.0;
}

// ---- event step ----

void autopilot::DetectEvents()
{
    // Mode changes need the director on and input enabled, while the trim event depends only on
    // engagement.
    if (FlightDirectorOn && InputEnable.Get() > 0.5)
    {
        const motion m = Sense();
        const bool attitude_or_speed =
            ActiveVerticalMode == kVerticalAttitude || ActiveVerticalMode == kVerticalSpeed;
        // Rearms altitude once the mode timer has run out or the selection is more than 1000 ft
        // away.
        if (ArmedVerticalMode == kVerticalOff && attitude_or_speed &&
            (ModeTimer < kModeTimerDone || std::fabs(Altitude - SelectedAltitude) > kAlertFar))
            ArmedVerticalMode = kVerticalAltitudeArmed;

        // Glide slope becomes active only behind an active localizer, once the deviation is under
        // 0.2.
        if (ArmedVerticalMode == kVerticalGlideSlope && ActiveLateralMode == kLateralLocalizer &&
            std::fabs(InputGlideSlopeDeviation.Get()) < 0.2)
        {
            ActiveVerticalMode = kVerticalGlideSlope;
            ArmedVerticalMode = kVerticalOff;
        }

        if (ActiveVerticalMode == kVerticalCapture && std::fabs(m.vertical_speed) < kCaptureSpeed)
            ActiveVerticalMode = kVerticalHold;

        // Capture starts when the climb already exceeds 0.1 per second of the remaining gap. At 20
        // m below the selection 2 m/s is needed, so climbing at 3 m/s captures.
        if ((attitude_or_speed || ActiveVerticalMode == kVerticalAltitudeArmed) && ModeTimer < kModeTimerDone)
        {
            const float64 needed = 0.1 * (SelectedAltitude - Altitude);
            const bool above = SelectedAltitude > Altitude;
            if ((above && m.vertical_speed > needed) || (!above && m.vertical_speed < needed))
            {
                ActiveVerticalMode = kVerticalCapture;
                if (ArmedVerticalMode == kVerticalAltitudeArmed)
                    ArmedVerticalMode = kVerticalOff;
                AltitudeTarget = SelectedAltitude;
            }
        }

        // Armed navigation or localizer activates once the course deviation is under 0.5.
        if ((ArmedLateralMode == kLateralNavigation || ArmedLateralMode == kLateralLocalizer) &&
            std::fabs(InputCourseDeviation.Get()) < 0.5)
        {
            ActiveLateralMode = ArmedLateralMode;
            ArmedLateralMode = kLateralOff;
        }
    }
    if (AutopilotEngaged)
        EventTrim.Set(0.01 * zvmath::ClampNaNToLow((ElevatorDemand + ElevatorTrim) / 2.0, -0.1, 0.1));
}
