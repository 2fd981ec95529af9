// The glare-shield panel of the advanced autopilot: flight-director switches, autopilot and
// autothrottle buttons, the selected-value knobs and the mode buttons, received as control
// messages. Every cockpit control's record carries the press flag, so a qualified form of a
// message (toggle, step, value) is tested before its plain press.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace
{
using ap = autopilot_advanced;
using record = control_message_record;

// Short aliases for the record flag bits; each handler tests them in its own order, and a message
// carrying none of the bits it tests is still consumed by that handler.
constexpr uint32 kPress = record::kFromControl;
constexpr uint32 kToggle = record::kToggle;
constexpr uint32 kValue = record::kValue;
constexpr uint32 kStep = record::kStep;

// Lengths and speeds are in metres and metres per second; 121.92 m is the 400 ft radar height
// above which the thrust button acts.
constexpr float64 kFourHundredFeet = 121.92;
constexpr float64 kNearCruise = 91.44;      // 300 ft
constexpr float64 kOnCruise = 13.716;       // 45 ft
constexpr float64 kHundredFeet = 30.48;
constexpr float64 kLowestVerticalSpeed = -40.64;   // -8000 ft/min
constexpr float64 kHighestVerticalSpeed = 30.48;   // 6000 ft/min
constexpr float64 kPitchStep = 0.003490658503988659;  // 0.2 deg
constexpr float64 kHoldPitchLow = -0.3490658503988659;
constexpr float64 kHoldPitchHigh = 0.5235987755982988;
constexpr float64 kBankLimitManual = 0.07853981633974483;   // 4.5 deg
constexpr float64 kBankLimitToggled = 0.24434609527920614;  // 14 deg
constexpr float64 kBankLimitStep = 0.08726646259971647;     // 5 deg
// Used with kKnot to round a selected airspeed to whole knots, e.g. 130.2 m/s * 1.94384 = 253.09,
// rounded to 253, times 0.51444 gives 130.155 m/s.
constexpr float64 kKnotsPerMetrePerSecond = 1.9438444924406046;
constexpr float64 kKnot = 0.5144444444444445;
using namespace autopilot_advanced_numbers;

// Indexed by the kReceive numbers, so the entries must stay in the same order as those numbers and
// hold exactly kReceiveCount names.
const char* const kReceivedNames[ap::kReceiveCount] = {
    "Autopilot.FlightDirector",
    "Autopilot.FlightDirector0",
    "Autopilot.FlightDirector1",
    "Autopilot.Master",
    "Autopilot.Master0",
    "Autopilot.Master1",
    "Autopilot.Master2",
    "Autopilot.FlightDirectorClear",
    "Autopilot.FlightDirectorClear0",
    "Autopilot.FlightDirectorClear1",
    "Autopilot.ThrottleArm",
    "Autopilot.ThrottleDisengage",
    "Autopilot.Disengage",
    "Autopilot.SelectedAltitude",
    "Autopilot.SelectedVerticalSpeed",
    "Autopilot.SelectedAirspeed",
    "Autopilot.SelectedMachNumber",
    "Autopilot.SelectedSpeed",
    "Autopilot.SelectedHeading",
    "Autopilot.SelectedChange",
    "Autopilot.Speed",
    "Autopilot.SpeedIntervention",
    "Autopilot.ManagedSpeed",
    "Autopilot.VerticalSpeedZero",
    "Autopilot.Thrust",
    "Autopilot.AltitudeArm",
    "Autopilot.GoAroundTrigger",
    "Autopilot.UseMachNumber",
    "Autopilot.UseTrack",
    "Autopilot.UseTrackAndFlightPathAngle",
    "Autopilot.UseFlightPathAngle",
    "Autopilot.BankLimit",
    "Autopilot.Heading",
    "Autopilot.HeadingHold",
    "Autopilot.ManagedHeading",
    "Autopilot.Navigation",
    "Autopilot.ManagedAltitude",
    "Autopilot.FlightLevelChange",
    "Autopilot.VerticalNavigation",
    "Autopilot.Localizer",
    "Autopilot.BackCourse",
    "Autopilot.Approach",
    "Autopilot.VerticalSpeed",
    "Autopilot.AltitudeHold",
    "Autopilot.Altitude",
    "Autopilot.AltitudeIntervention",
    "Autopilot.Expedite",
};

// The buttons that switch the directors on when the aircraft does so on any input.
bool SetsDirectorsOn(int32 name)
{
    // These are the lateral, vertical, speed and go-around buttons; switches, channel buttons,
    // knobs and the Mach, track and bank-limit selectors are left out, so turning a knob never
    // switches the directors on.
    switch (name)
    {
    case ap::kReceiveSpeed:
    case ap::kReceiveSpeedIntervention:
    case ap::kReceiveManagedSpeed:
    case ap::kReceiveGoAroundTrigger:
    case ap::kReceiveHeading:
    case ap::kReceiveHeadingHold:
    case ap::kReceiveNavigation:
    case ap::kReceiveManagedAltitude:
    case ap::kReceiveFlightLevelChange:
    case ap::kReceiveVerticalNavigation:
    case ap::kReceiveLocalizer:
    case ap::kReceiveBackCourse:
    case ap::kReceiveApproach:
    case ap::kReceiveVerticalSpeed:
    case ap::kReceiveAltitudeHold:
    case ap::kReceiveAltitude:
    case ap::kReceiveAltitudeIntervention:
    case ap::kReceiveManagedHeading:
    case ap::kReceiveExpedite:
        return true;
    default:
        return false;
    }
}

}  // namespace

const char* autopilot_advanced::ReceivedName(int32 index)
{
    // An index outside the table gives an empty name instead of reading past its end.
    return index >= 0 && index < kReceiveCount ? kReceivedNames[index] : "";
}

bool autopilot_advanced::CommandsLocked() const
{
    // Commands lock only in a protected landing: radar height at or below the approach-engagement
    // minimum, directors on, vertical mode glide slope, flare or rollout, and lateral mode
    // localizer or rollout, all at once.
    return HasProtectedLandMode && RadarHeight <= MinimumHeightApproachEngagement && FlightDirectorOn &&
           Any(ActiveVerticalMode, {kVerticalGlideSlope, kVerticalFlare, kVerticalRollout}) &&
           (ActiveLateralMode == kLateralLocalizer || ActiveLateralMode == kLateralRollout);
}

void autopilot_advanced::ReceiveMessages(const zvmessage_list& messages)
{
    // An unpowered panel drops every message.
    if (!(InputPowered.Get() > 0.5))
        return;
    ForEachNamedMessage(messages, received_names, [this](const control_message_record& message) {
        // Records flagged as coming from an element are skipped; only control input reaches the
        // panel.
        if (message.header.flags & record::kFromElement)
            return;
        // Linear search by hash over the received records; the first match is dispatched and the
        // search stops.
        for (int32 name = 0; name < kReceiveCount; ++name)
        {
            if (message.header.hash == received[name].header.hash)
            {
                ReceivePanelRecord(name, message.header.flags, message.DoubleValue());
                return;
            }
        }
    });
}

// Handlers run in a fixed chain, each returning true once it owns the name, so a name reaches at
// most one of them. Director switches, autothrottle buttons and selected-value knobs act even when
// not enabled; channel buttons and all mode buttons need enable. Locked commands block the
// unlocked and director modes, but not the any-time modes.
void autopilot_advanced::ReceivePanelRecord(int32 name, uint32 flags, float64 value)
{
    // A broken value changes nothing.
    if (!std::isfinite(value))
        return;
    // Read once here, so every later step in this call uses the same enable state.
    const bool enabled = InputEnable.Get() > 0.5;
    // With the auto-on option, a press of any button in SetsDirectorsOn turns both switches on
    // before the button itself is dispatched below, so one press both raises the directors and
    // asks for its mode.
    if (!CommandsLocked() && !FlightDirectorOn && FlightDirectorSetOnAnyInput && enabled && (flags & kPress) &&
        SetsDirectorsOn(name))
    {
        FlightDirectorSwitch0 = FlightDirectorSwitch1 = true;
        UpdateEngagement();
    }
    // Handled before the enable check, so the director switches work on a disabled panel.
    if (ReceiveDirectorSwitch(name, flags, value))
        return;
    if (enabled && ReceiveChannels(name, flags, value))
        return;
    // The !enabled test sits after the autothrottle and selected-value handlers so those still run
    // on a disabled panel, while every mode handler after this line is cut off.
    if (ReceiveAutoThrottle(name, flags, value) || ReceiveSelectedValue(name, flags, value) || !enabled)
        return;
    if (!CommandsLocked() && ReceiveUnlockedMode(name, flags, value))
        return;
    if (ReceiveAnyTimeMode(name, flags, value))
        return;
    // Heading, navigation, approach and vertical mode buttons need the directors on; without them
    // such a press is dropped.
    if (!CommandsLocked() && FlightDirectorOn)
        ReceiveDirectorMode(name, flags, value);
}

// ---- flight-director switches, channels ----

bool autopilot_advanced::ReceiveDirectorSwitch(int32 name, uint32 flags, float64 value)
{
    // Only the three director-switch names are handled here; any other name falls through to the
    // next handler.
    if (name != kReceiveFlightDirector && name != kReceiveFlightDirector0 && name != kReceiveFlightDirector1)
        return false;
    // The plain switch reads side 0 for its toggle, so with the sides out of step it sets both to
    // the inverse of side 0.
    bool& reference = name == kReceiveFlightDirector1 ? FlightDirectorSwitch1 : FlightDirectorSwitch0;
    bool on = false;
    // A toggle is tested before step or value and a press last, since a qualified record also
    // carries the press flag.
    if (flags & kToggle)
        on = !reference;
    else if (flags & (kStep | kValue))
        on = value > 0.5;
    else if (flags & kPress)
        on = !reference;
    else
        return true;
    // The bars follow in the next event step.
    if (name != kReceiveFlightDirector1)
        FlightDirectorSwitch0 = on;
    if (name != kReceiveFlightDirector0)
        FlightDirectorSwitch1 = on;
    return true;
}

// Clear button of one side: with its autopilot channel engaged, a dark bar is lit and a lit bar
// clears the modes; without it, the side's bar flips when the other bar is lit, and if only this
// bar is lit the whole director system goes off and modes clear.
void autopilot_advanced::ClearDirectorSide(bool& switch_own, bool& bar_own, bool bar_other, bool channel_engaged)
{
    // Nothing changes while commands are locked.
    if (CommandsLocked())
        return;
    if (!channel_engaged)
    {
        // The other side's bar keeps the directors alive, so only this side's switch and bar flip
        // together.
        if (bar_other)
            switch_own = bar_own = !bar_own;
        else if (bar_own)
        {
            FlightDirectorOn = false;
            FlightDirectorActive0 = FlightDirectorActive1 = false;
            FlightDirectorSwitch0 = FlightDirectorSwitch1 = false;
            ClearModes();
        }
        return;
    }
    // An engaged channel keeps its bar: a dark bar is lit again, a lit one only clears the modes.
    if (!bar_own)
    {
        switch_own = bar_own = true;
        UpdateEngagement();
    }
    else
        ClearModes();
}

bool autopilot_advanced::ReceiveChannels(int32 name, uint32 flags, float64 value)
{
    switch (name)
    {
    case kReceiveMaster:
        // Value and step forms set the master state: 0.5 or below disengages all three channels;
        // above it engages channel 0 only when it is off, because ToggleAutopilotChannel flips the
        // channel and would otherwise turn it off.
        if (flags & (kValue | kStep))
        {
            if (value <= 0.5)
            {
                AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = false;
                UpdateEngagement();
                SetPending(kEventStateChanged);
            }
            else if (!AutopilotEngaged0)
            {
                ToggleAutopilotChannel(0);
                UpdateEngagement();
                SetPending(kEventStateChanged);
            }
        }
        else if (flags & (kPress | kToggle))
        {
            if (!AutopilotEngaged)
            {
                ToggleAutopilotChannel(0);
                UpdateEngagement();
            }
            else
            {
                AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = false;
                UpdateEngagement();
                SetPending(kEventStateChanged);
                SetPending(kEventDisconnectVoluntary);
            }
        }
        return true;
    case kReceiveMaster0:
    case kReceiveMaster1:
    case kReceiveMaster2:
    {
        // Relies on Master0, Master1 and Master2 being consecutive numbers, giving channel 0, 1 or
        // 2.
        const int32 channel = name - kReceiveMaster0;
        bool* const channels[3] = {&AutopilotEngaged0, &AutopilotEngaged1, &AutopilotEngaged2};
        // A step record sets the channel directly from its value; toggle or press flips it. A
        // record with none of these bits changes nothing and skips the engagement update.
        if (flags & kToggle)
            ToggleAutopilotChannel(channel);
        else if (flags & kStep)
            *channels[channel] = value > 0.5;
        else if (flags & kPress)
            ToggleAutopilotChannel(channel);
        else
            return true;
        UpdateEngagement();
        return true;
    }
    case kReceiveFlightDirectorClear:
        if (!(flags & kPress))
            return true;
        // Global clear: modes cleared, autothrottle (if fitted) put in speed mode, and each side's
        // switch and bar dropped unless that side's autopilot channel is engaged.
        ClearModes();
        if (HasAutoThrottle)
            SetAutoThrottleMode(kThrottleSpeed);
        if (!AutopilotEngaged0)
            FlightDirectorSwitch0 = FlightDirectorActive0 = false;
        if (!AutopilotEngaged1)
            FlightDirectorSwitch1 = FlightDirectorActive1 = false;
        // The directors stay on if a bar survived or any autopilot channel is engaged.
        FlightDirectorOn = FlightDirectorActive0 || FlightDirectorActive1 || AutopilotEngaged;
        return true;
    case kReceiveFlightDirectorClear0:
        if (flags & kPress)
            ClearDirectorSide(FlightDirectorSwitch0, FlightDirectorActive0, FlightDirectorActive1, AutopilotEngaged0);
        return true;
    case kReceiveFlightDirectorClear1:
        if (flags & kPress)
            ClearDirectorSide(FlightDirectorSwitch1, FlightDirectorActive1, FlightDirectorActive0, AutopilotEngaged1);
        return true;
    default:
        return false;
    }
}

// ---- autothrottle, selected values ----

bool autopilot_advanced::ReceiveAutoThrottle(int32 name, uint32 flags, float64 value)
{
    switch (name)
    {
    case kReceiveThrottleArm:
        // Toggle and press both go through the button logic; only the step form sets the arm state
        // directly from its value.
        if (flags & kToggle)
            PressAutoThrottleButton();
        else if (flags & kStep)
            SetAutoThrottleArm(value > 0.5);
        else if (flags & kPress)
            PressAutoThrottleButton();
        return true;
    case kReceiveThrottleDisengage:
        if (flags & kPress)
        {
            // Disconnect drops engagement, throttle lock and mode together, then posts the
            // voluntary autothrottle-disconnect event.
            AutoThrottleEngaged = ThrottleLocked = false;
            AutoThrottleMode = kThrottleOff;
            SetPending(kEventAutoThrottleDisconnectVoluntary);
        }
        return true;
    case kReceiveDisengage:
        if (flags & kPress)
            DisengageVoluntary(value > 0.5 ? 1.0 : 0.0);
        return true;
    default:
        return false;
    }
}

bool autopilot_advanced::ReceiveSelectedValue(int32 name, uint32 flags, float64 value)
{
    // The generic speed knob is sent to the Mach or airspeed case depending on the current speed
    // unit.
    if (name == kReceiveSelectedSpeed)
        name = UseMachNumber ? kReceiveSelectedMachNumber : kReceiveSelectedAirspeed;
    // A record with both bits counts as a set, never as a step.
    const bool set = (flags & kValue) != 0;
    const bool step = !set && (flags & kStep) != 0;
    switch (name)
    {
    case kReceiveSelectedAltitude:
        if (set)
        {
            // Setting the altitude also refreshes the altitude constraint, which stepping here
            // leaves to StepSelectedAltitude.
            SelectedAltitude = zvmath::ClampNaNToLow(value, MinimumSelectableAltitude, MaximumSelectableAltitude);
            UpdateAltitudeConstraint();
        }
        else if (step)
            StepSelectedAltitude(value);
        return true;
    case kReceiveSelectedVerticalSpeed:
        if (set)
        {
            // Clamped to -8000 through 6000 ft/min, the bounds given at kLowestVerticalSpeed and
            // kHighestVerticalSpeed.
            SelectedVerticalSpeed = zvmath::ClampNaNToLow(value, kLowestVerticalSpeed, kHighestVerticalSpeed);
            const uint32 v = ActiveVerticalMode;
            // Setting a new vertical speed arms altitude capture only when the directors are on
            // and the aircraft neither holds an altitude or constraint nor flies the managed path
            // with advanced vertical navigation active.
            const bool holding = In(v, kVerticalAltitude, kVerticalAltitudeSoft) || v == kVerticalAltitudeConstraint ||
                                 v == kVerticalAltitudeConstraintCapture;
            const bool on_path = v == kVerticalPathManaged && HasAdvancedVerticalNavigation && VerticalNavigationActive;
            if (FlightDirectorOn && !holding && !on_path)
                ArmedVerticalMode = kVerticalAltitudeCapture;
        }
        else if (step)
        {
            // With the flight-path-angle option selected, a step of this knob moves the angle
            // instead of the vertical speed.
            if (HasBasicModeFlightPathAngle && UseFlightPathAngle)
                StepSelectedFlightPathAngle(value);
            else
                StepSelectedVerticalSpeed(value);
        }
        return true;
    case kReceiveSelectedAirspeed:
        if (set)
            SetSelectedAirspeed(value);
        else if (step)
            StepSelectedAirspeed(value);
        return true;
    case kReceiveSelectedMachNumber:
        if (set)
            SetSelectedMachNumber(value);
        else if (step)
            StepSelectedMachNumber(value);
        return true;
    case kReceiveSelectedHeading:
        if (set)
        {
            // The raw value is written first, then replaced by what OutputSelectedHeading returns,
            // so the stored heading takes the output form.
            SelectedHeading = value;
            SelectedHeading = OutputSelectedHeading();
            // In heading mode the hold target follows the knob at once.
            if (ActiveLateralMode == kLateralHeading)
                HoldHeading = SelectedHeading;
        }
        else if (step)
            StepHeading(value);
        return true;
    case kReceiveSelectedChange:
        // This wheel only takes steps; its meaning depends on the active vertical mode, see
        // ReceiveVerticalWheel.
        if (flags & kStep)
            ReceiveVerticalWheel(value);
        return true;
    default:
        return false;
    }
}

// Vertical wheel: one input moves pitch, vertical speed, path angle or the selected speed, chosen
// by the active vertical mode and the aircraft options.
void autopilot_advanced::ReceiveVerticalWheel(float64 value)
{
    // With the step-wheel option the wheel sense is reversed for pitch, vertical speed and path
    // angle; speed steps always use the raw value.
    const float64 s = HasVerticalStepWheel ? -1.0 : 1.0;
    const auto pitch_step = [&] {
        // Each detent moves the held pitch by 0.2 deg, e.g. value 2 with s = -1 lowers it 0.4 deg,
        // clamped to the hold-pitch range.
        HoldPitch = zvmath::ClampNaNToLow(HoldPitch + s * kPitchStep * value, kHoldPitchLow, kHoldPitchHigh);
    };
    const auto speed_step = [&] {
        if (UseMachNumber)
            StepSelectedMachNumber(value);
        else
            StepSelectedAirspeed(value);
    };
    switch (ActiveVerticalMode)
    {
    case kVerticalAttitudeGoAround:
        // In go-around attitude the wheel moves speed unless pitch stepping is fitted; then the
        // first detent drops to plain attitude mode, optionally arms altitude capture, and steps
        // pitch.
        if (!HasPitchStep)
        {
            speed_step();
            return;
        }
        ActiveVerticalMode = kVerticalAttitude;
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        pitch_step();
        return;
    case kVerticalSpeed:
        StepSelectedVerticalSpeed(s * value);
        return;
    case kVerticalFlightPathAngle:
        StepSelectedFlightPathAngle(s * value);
        return;
    case kVerticalClimb:
    case kVerticalDescent:
    case kVerticalClimbExpedite:
    case kVerticalDescentExpedite:
        // In level-change climb and descent the wheel moves the speed only when no profiles are
        // fitted; with profiles it does nothing.
        if (!HasFlightLevelChangeProfiles)
            speed_step();
        return;
    case kVerticalAirspeed:
    case kVerticalMach:
        speed_step();
        return;
    default:
        // Any other mode: without pitch stepping the wheel moves speed; with it, only plain
        // attitude mode takes a pitch step and other modes ignore the wheel.
        if (!HasPitchStep)
            speed_step();
        else if (ActiveVerticalMode == kVerticalAttitude)
            pitch_step();
        return;
    }
}

// ---- modes ----

bool autopilot_advanced::ReceiveUnlockedMode(int32 name, uint32 flags, float64 value)
{
    switch (name)
    {
    case kReceiveSpeed:
        // A toggle drops back to pitch mode when basic pitch is fitted and airspeed mode is
        // active; otherwise, and for value or press, selected speed is engaged.
        if (flags & kToggle)
        {
            if (HasBasicModePitch && ActiveVerticalMode == kVerticalAirspeed)
                EngagePitchMode();
            else
                EngageSelectedSpeed();
        }
        else if (flags & (kValue | kPress))
            EngageSelectedSpeed();
        return true;
    case kReceiveSpeedIntervention:
        // Speed intervention flips between managed and selected speed, only on a press with the
        // directors on.
        if (!(flags & kPress) || !FlightDirectorOn)
            return true;
        // Managed speed is not taken below forty feet; there the press always goes to selected
        // speed.
        if (!UseSpeedManaged && !BelowFortyFeet)
            EngageManagedSpeed();
        else
        {
            UseSpeedManaged = false;
            // When no selected-speed display is running and the display time is not the
            // always-shown setting, the selected speed is seeded from the larger of managed speed
            // and minimum managed speed.
            if (SelectedSpeedTimer < 0.0 && ActiveTimeSelectedSpeed < kAlwaysShown)
                SelectedAirspeed = TargetAirspeed = std::fmax(InputManagedAirspeed.Get(), InputMinimumManagedSpeed.Get());
            // Restarts the selected-speed display time.
            SelectedSpeedTimer = ActiveTimeSelectedSpeed;
        }
        return true;
    case kReceiveManagedSpeed:
        if (flags & kPress)
            EngageManagedSpeed();
        return true;
    case kReceiveVerticalSpeedZero:
        if (!(flags & kPress))
            return true;
        // Zero button: the angle or the vertical speed is set to zero, the matching mode engaged
        // if the directors are on, then the zero written again so the target stays zero whatever
        // engaging did to it.
        if (HasBasicModeFlightPathAngle && UseFlightPathAngle)
        {
            SelectedFlightPathAngle = 0.0;
            if (FlightDirectorOn)
                EngageFlightPathAngleMode();
            SelectedFlightPathAngle = 0.0;
        }
        else
        {
            SelectedVerticalSpeed = 0.0;
            if (FlightDirectorOn)
                EngageVerticalSpeedMode();
            SelectedVerticalSpeed = 0.0;
        }
        // Any armed vertical mode is dropped and the vertical-speed display restarted.
        ArmedVerticalMode = kVerticalOff;
        SelectedVerticalSpeedTimer = ActiveTimeSelectedVerticalSpeed;
        return true;
    case kReceiveThrust:
    {
        // Thrust only acts above 400 ft radar height.
        if (!(flags & kPress) || !(RadarHeight > kFourHundredFeet))
            return true;
        const uint32 v = ActiveVerticalMode;
        const uint32 t = AutoThrottleMode;
        const bool climbing = Any(v, {kVerticalClimb, kVerticalClimbExpedite, kVerticalTakeoff}) ||
                              v == kVerticalClimbManaged || v == kVerticalStepManaged;
        const bool descending = Any(v, {kVerticalDescent, kVerticalDescentExpedite, kVerticalDescentManaged}) ||
                                v == kVerticalPathManaged || v == kVerticalPathIdle;
        // Climb thrust follows from armed or takeoff thrust in a climb or takeoff mode; descent
        // thrust only from armed thrust in a descent or path mode. Other combinations leave the
        // throttle mode as it is.
        if (climbing && Any(t, {kThrottleArm, kThrottleHoldTakeoff, kThrottleTakeoff}))
            SetAutoThrottleMode(kThrottleClimb);
        else if (descending && t == kThrottleArm)
            SetAutoThrottleMode(kThrottleDescent);
        return true;
    }
    case kReceiveAltitudeArm:
        if (flags & kToggle)
            ArmAltitudeCapture(ArmedVerticalMode == kVerticalAltitudeCapture ? 0.0 : 1.0);
        else if (flags & kValue)
            ArmAltitudeCapture(value);
        else if (flags & kPress)
            ArmAltitudeCapture(1.0);
        return true;
    default:
        return false;
    }
}

void autopilot_advanced::ReceiveUseMachNumber()
{
    if (!UseMachNumber)
    {
        // Unless manual crossover is always allowed, changing to Mach is refused while the current
        // airspeed converts to a Mach number at or below the lowest selectable one.
        if (!HasAlwaysAllowManualMachCrossover && AirspeedToMach(InputAirspeed.Get()) <= MinimumSelectableMachNumber)
            return;
        UseMachNumber = true;
        // Without Mach calculation the target is resynchronised and the filtered target reset to
        // it; with it, the Mach number is converted from the selected airspeed.
        if (!HasMachNumberCalculation)
        {
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        else
            SelectedMachNumber = AirspeedToMach(SelectedAirspeed);
        // Rounds to the Mach step, e.g. 0.7834 with step 0.01 gives 78.34, rounded to 78, so 0.78.
        SelectedMachNumber = RoundHalfAway(SelectedMachNumber / MachNumberStepSize) * MachNumberStepSize;
    }
    else
    {
        UseMachNumber = false;
        if (!HasMachNumberCalculation)
        {
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        else
            SelectedAirspeed = MachToAirspeed(SelectedMachNumber);
        // Rounds the airspeed to whole knots, see kKnotsPerMetrePerSecond.
        SelectedAirspeed = RoundHalfAway(SelectedAirspeed * kKnotsPerMetrePerSecond) * kKnot;
    }
    // The unit change carries over to a speed mode that used the old unit: the vertical mode
    // without autothrottle, the engaged autothrottle mode with it.
    const uint32 from_vertical = UseMachNumber ? kVerticalAirspeed : kVerticalMach;
    const uint32 from_throttle = UseMachNumber ? kThrottleSpeed : kThrottleMach;
    if (!HasAutoThrottle)
    {
        if (ActiveVerticalMode == from_vertical)
            ActiveVerticalMode = UseMachNumber ? kVerticalMach : kVerticalAirspeed;
    }
    else if (AutoThrottleEngaged && AutoThrottleMode == from_throttle)
        SetAutoThrottleMode(UseMachNumber ? kThrottleMach : kThrottleSpeed);
}

bool autopilot_advanced::ReceiveAnyTimeMode(int32 name, uint32 flags, float64 value)
{
    switch (name)
    {
    case kReceiveGoAroundTrigger:
        // The go-around trigger runs even while commands are locked.
        if (flags & kPress)
            TriggerGoAround(value);
        return true;
    case kReceiveUseMachNumber:
        // The Mach and airspeed choice is locked while speed is managed.
        if ((flags & kToggle) && !UseSpeedManaged)
            ReceiveUseMachNumber();
        return true;
    case kReceiveUseTrack:
        if (flags & kToggle)
            SetUseTrack(!UseTrack);
        return true;
    case kReceiveUseTrackAndFlightPathAngle:
        if (flags & kToggle)
        {
            // Toggles track and sets flight-path angle to the new track state, so both switch
            // together.
            SetUseTrack(!UseTrack);
            SetUseFlightPathAngle(UseTrack);
        }
        return true;
    case kReceiveUseFlightPathAngle:
        if (flags & kToggle)
            SetUseFlightPathAngle(!UseFlightPathAngle);
        return true;
    case kReceiveBankLimit:
        if (flags & kToggle)
            BankLimit = BankLimit <= kBankLimitManual ? kBankLimitToggled : 0.0;
        else if (flags & kStep)
        {
            // Each step adds 5 deg. Results under 4.5 deg become 0, those from 4.5 up to 5 deg
            // become 5 deg, and the top is capped at MaximumBankLimit. From 0, +1 gives 5 deg;
            // from 5 deg, -1 gives 0; from 14 deg, -1 gives 9 deg.
            BankLimit += value * kBankLimitStep;
            if (BankLimit < kBankLimitManual)
                BankLimit = 0.0;
            else if (BankLimit < kBankLimitStep)
                BankLimit = kBankLimitStep;
            else if (BankLimit > MaximumBankLimit)
                BankLimit = MaximumBankLimit;
        }
        return true;
    default:
        return false;
    }
}

void autopilot_advanced::SelectHeadingReference()
{
    UseTrack = false;
    // With no selected-heading display running, the heading bug syncs to the current heading in
    // whole degrees.
    if (SelectedHeadingTimer < 0.0)
        SelectedHeading = WholeDegrees(InputHeading.Get());
    if (ActiveLateralMode == kLateralTrack)
        ActiveLateralMode = kLateralHeading;
}

void autopilot_advanced::ArmManagedHeading()
{
    // Without a route nothing arms.
    if (!RouteAvailable)
        return;
    DisarmApproach();
    ArmedLateralMode = kLateralNavigationManaged;
    ArmedApproachMode = kVerticalOff;
    // The selected-heading display time is cut to zero unless it is the always-shown setting.
    if (ActiveTimeSelectedHeading < kAlwaysShown)
        SelectedHeadingTimer = 0.0;
}

void autopilot_advanced::ToggleManagedHeading()
{
    // When managed or approach navigation is already active or armed, a press only disarms an
    // armed managed-navigation mode; it never drops an active one.
    if (In(ActiveLateralMode, kLateralNavigationManaged, kLateralNavigationApproach) ||
        In(ArmedLateralMode, kLateralNavigationManaged, kLateralNavigationApproach))
    {
        if (ArmedLateralMode == kLateralNavigationManaged)
            ArmedLateralMode = kLateralOff;
        return;
    }
    ArmManagedHeading();
}

void autopilot_advanced::ReceiveNavigation()
{
    // Without source selection the button acts as the managed-heading toggle.
    if (!HasNavigationSourceSelection)
    {
        ToggleManagedHeading();
        return;
    }
    const uint32 a = ActiveLateralMode;
    const uint32 r = ArmedLateralMode;
    // If a navigation or localizer mode is active, the lateral mode reverts; an approach-related
    // vertical mode left from it is dropped with a navigation-lost reversion event, while any
    // other armed approach mode is just disarmed.
    if (a == kLateralNavigationVor || a == kLateralNavigationManaged || In(a, kLateralLocalizerCapture, kLateralBackCourse))
    {
        RevertLateralMode();
        if (ArmedApproachMode == kVerticalOff || ArmedApproachMode == kVerticalPathManaged)
        {
            if (Any(ActiveVerticalMode, {kVerticalFinal, kVerticalGlideSlope, kVerticalGlideSlopeCapture}))
            {
                ActiveVerticalMode = kVerticalOff;
                SetPending(kEventModeReversionVerticalNavigationLost);
            }
        }
        else
            ArmedApproachMode = kVerticalOff;
    }
    else if (Any(r, {kLateralNavigationVor, kLateralNavigationManaged, kLateralLocalizerCapture}))
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
    }
    else
    {
        // Otherwise navigation arms from the selected source: managed when the source input is
        // above 0.5, radio navigation otherwise.
        ArmedLateralMode = InputNavigationSourceIsFMC.Get() > 0.5 ? kLateralNavigationManaged : kLateralNavigationVor;
        ArmedApproachMode = kVerticalOff;
    }
}

void autopilot_advanced::ReceiveBackCourse()
{
    // The back-course button does nothing below forty feet.
    if (BelowFortyFeet)
        return;
    // A second press disarms an armed back course.
    if (ArmedLateralMode == kLateralBackCourseCapture)
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
        return;
    }
    if (DisarmedWithoutLocalizer())
        return;
    const uint32 a = ActiveLateralMode;
    // From an active front-course localizer, a glide slope or rollout reverts too, then the
    // lateral mode reverts and back-course capture is armed.
    if (Any(a, {kLateralLocalizerCapture, kLateralLocalizer, kLateralRollout}))
    {
        if (In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout))
            RevertVerticalMode();
        RevertLateralMode();
        ArmedLateralMode = kLateralBackCourseCapture;
    }
    else if (a == kLateralBackCourseCapture || a == kLateralBackCourse)
        RevertLateralMode();
    else
        ArmedLateralMode = kLateralBackCourseCapture;
}

void autopilot_advanced::ReceiveApproach()
{
    // Below forty feet the button only disconnects, resets modes and updates engagement, and only
    // once rollout is active.
    if (BelowFortyFeet)
    {
        if (ActiveLateralMode == kLateralRollout || ActiveVerticalMode == kVerticalRollout)
        {
            InvoluntaryDisconnect();
            ResetModes();
            UpdateEngagement();
        }
        return;
    }
    // An armed back course is disarmed, and an active back course clears the approach, before the
    // localizer state is read below.
    if (ArmedLateralMode == kLateralBackCourseCapture)
        ArmedLateralMode = kLateralOff;
    else if (ActiveLateralMode == kLateralBackCourseCapture || ActiveLateralMode == kLateralBackCourse)
        DisarmApproach();
    // True when a localizer or back-course capture is armed or a localizer-type mode is active.
    const bool localizer = ArmedLateralMode == kLateralLocalizerCapture || ArmedLateralMode == kLateralBackCourseCapture ||
                           In(ActiveLateralMode, kLateralLocalizerCapture, kLateralBackCourse);
    if (localizer && ArmedApproachMode != kVerticalGlideSlopeCapture &&
        !In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout) && ApproachType == kApproachIls)
    {
        // The localizer is already there: the glide slope joins it.
        ArmedApproachMode = kVerticalGlideSlopeCapture;
        return;
    }
    // With no approach showing, the approach engages only above the approach-engagement height;
    // with one showing, the press disarms it.
    if (OutputApproach() == 0.0)
    {
        if (RadarHeight > MinimumHeightApproachEngagement)
            EngageApproach(true);
    }
    else
        DisarmApproach();
}

void autopilot_advanced::ReceiveDirectorMode(int32 name, uint32 flags, float64 value)
{
    switch (name)
    {
    case kReceiveHeading:
        ReceiveHeadingButton(flags);
        return;
    case kReceiveHeadingHold:
        // Press levels the wings, see HoldHeadingLevel.
        if (flags & kPress)
            HoldHeadingLevel();
        return;
    case kReceiveManagedHeading:
        // A value sets the managed-heading arm state directly; a toggle flips it; a plain press
        // only arms.
        if (flags & kValue)
            SetManagedHeadingArmed(value > 0.5);
        else if (flags & kToggle)
            ToggleManagedHeading();
        else if (flags & kPress)
            ArmManagedHeading();
        return;
    case kReceiveNavigation:
        if (flags & kPress)
            ReceiveNavigation();
        return;
    case kReceiveManagedAltitude:
        if (flags & kPress)
            EngageManagedAltitude();
        return;
    case kReceiveFlightLevelChange:
        ReceiveFlightLevelChangeButton(flags);
        return;
    case kReceiveVerticalNavigation:
        if (flags & kToggle)
            ToggleVerticalNavigation();
        else if (flags & kValue)
            SetVerticalNavigation(value > 0.5);
        else if (flags & kPress)
            SetVerticalNavigation(true);
        return;
    case kReceiveLocalizer:
        if (flags & kPress)
            ToggleLocalizer();
        return;
    case kReceiveBackCourse:
        if (flags & kPress)
            ReceiveBackCourse();
        return;
    case kReceiveApproach:
        if (flags & kPress)
            ReceiveApproach();
        return;
    case kReceiveVerticalSpeed:
        ReceiveVerticalSpeedButton(flags);
        return;
    case kReceiveAltitudeHold:
        ReceiveAltitudeHoldButton(flags);
        return;
    case kReceiveAltitude:
        if (flags & kPress)
            EngageLevelChange();
        return;
    case kReceiveAltitudeIntervention:
        if (flags & kPress)
            InterveneOnAltitude();
        return;
    case kReceiveExpedite:
        if (flags & kPress)
            EngageExpedite();
        return;
    default:
        return;
    }
}

void autopilot_advanced::ReceiveHeadingButton(uint32 flags)
{
    if (flags & kToggle)
    {
        // A toggle leaves heading mode if active, else engages it; a value first takes the heading
        // reference and syncs the bug, then engages.
        if (ActiveLateralMode == kLateralHeading)
            RevertLateralMode();
        else
            EngageHeadingMode();
    }
    else if (flags & kValue)
    {
        SelectHeadingReference();
        EngageHeadingMode();
    }
    else if (flags & kPress)
        EngageHeadingMode();
}

void autopilot_advanced::HoldHeadingLevel()
{
    // The approach is kept only when localizer or approach navigation capture is armed; the
    // lateral and approach arms are then cleared either way.
    if (ArmedLateralMode != kLateralLocalizerCapture && ArmedLateralMode != kLateralNavigationApproach)
        DisarmApproach();
    ArmedLateralMode = kLateralOff;
    ArmedApproachMode = kVerticalOff;
    ActiveLateralMode = kLateralLevel;
    // Wings-level mode restarts the selected-heading display time.
    SelectedHeadingTimer = ActiveTimeSelectedHeading;
}

void autopilot_advanced::ReceiveFlightLevelChangeButton(uint32 flags)
{
    const uint32 v = ActiveVerticalMode;
    // A step goes from normal level change to expedite, or back out of expedite with managed speed
    // dropped if profiles exist; in other modes it engages level change.
    if (flags & kStep)
    {
        if (v == kVerticalClimb || v == kVerticalDescent)
            EngageExpedite();
        else if (v == kVerticalClimbExpedite || v == kVerticalDescentExpedite)
        {
            if (HasFlightLevelChangeProfiles)
                UseSpeedManaged = false;
            RevertVerticalMode();
        }
        else
            EngageFlightLevelChange(true);
    }
    else if (flags & kToggle)
        EngageFlightLevelChange(v != kVerticalClimb && v != kVerticalDescent);
    else if (flags & kPress)
        EngageFlightLevelChange(true);
}

void autopilot_advanced::ReceiveVerticalSpeedButton(uint32 flags)
{
    const uint32 v = ActiveVerticalMode;
    const bool path_angle = HasBasicModeFlightPathAngle && UseFlightPathAngle;
    // A toggle only works with basic pitch fitted: from vertical speed or path angle it drops to
    // pitch mode, else it engages the mode matching the angle option.
    if ((flags & kToggle) && HasBasicModePitch)
    {
        if (v == kVerticalSpeed || v == kVerticalFlightPathAngle)
            EngagePitchMode();
        else if (path_angle)
            EngageFlightPathAngleMode();
        else
            EngageVerticalSpeedMode();
    }
    else if (flags & kValue)
    {
        SelectHeadingReference();
        // The value form always engages vertical speed, even with the path-angle option selected.
        EngageVerticalSpeedMode();
    }
    else if (flags & kPress)
    {
        if (path_angle)
            EngageFlightPathAngleMode();
        else
            EngageVerticalSpeedMode();
    }
}

void autopilot_advanced::ReceiveAltitudeHoldButton(uint32 flags)
{
    const uint32 v = ActiveVerticalMode;
    if (flags & kToggle)
    {
        // A toggle reverts from hold, soft altitude or constraint modes; otherwise it engages
        // altitude hold.
        if (In(v, kVerticalHold, kVerticalAltitudeSoft) || v == kVerticalAltitudeConstraint)
            RevertVerticalMode();
        else
            EngageAltitudeHold();
    }
    else if (flags & kPress)
        EngageAltitudeHold();
}

void autopilot_advanced::InterveneOnAltitude()
{
    const float64 cruise = InputCruiseAltitude.Get();
    // At cruise means within 300 ft of cruise altitude with the selection within 45 ft of it, e.g.
    // cruise 10668 m, altitude 10600 m, selected 10668 m gives 68 and 0 m, both inside.
    const bool at_cruise =
        std::fabs(cruise - Altitude) < kNearCruise && std::fabs(SelectedAltitude - cruise) < kOnCruise;
    // Vertical navigation is re-engaged when already active and either the selection is more than
    // 45 ft from the altitude or the aircraft is at cruise.
    if (VerticalNavigationActive && (std::fabs(SelectedAltitude - Altitude) > kOnCruise || at_cruise))
        SetVerticalNavigation(true);
    const bool path = ArmedVerticalMode == kVerticalPathManaged || ActiveVerticalMode == kVerticalPathManaged;
    // A selection more than 100 ft below the altitude, on a managed path, arms managed vertical
    // speed unless it is already active.
    if (SelectedAltitude + kHundredFeet < Altitude && path && ActiveVerticalMode != kVerticalSpeedManaged)
        ArmedVerticalMode = kVerticalSpeedManaged;
}
