// The A320 computer's two updates: the discrete one chooses the law from what is available and the
// flight state, runs the protections and the automatic trim; the continuous one flies the chosen
// pitch, roll and yaw sub-laws, each adding its weighted part, so that a change of law blends in
// through the weight states.
#include "avionics/flight_control/fly_by_wire_a320.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>

namespace
{
using fbw = fly_by_wire_a320;

// Turns loads in m/s² into g for the C* law; for example MaximumLoadClean 24.525 × kInverseG gives
// 2.5.
constexpr float64 kInverseG = 0.1019367991845056;  // 1/9.81 as the laws write it

// Law selection.
constexpr float64 kLowHeight = 3.048;             // 10 ft
// The abnormal-attitude thresholds are tested only airborne and above kLowHeight radar height.
// Bank and pitch count only while an inertial reference is available.
constexpr float64 kAbnormalBank = 2.181661564992912;     // 125 deg
constexpr float64 kAbnormalPitchUp = 0.8726646259971648;  // 50 deg
constexpr float64 kAbnormalPitchDown = -0.5235987755982988;  // -30 deg
constexpr float64 kAbnormalAlphaHigh = 0.5235987755982988;   // 30 deg
constexpr float64 kAbnormalAlphaLow = -0.17453292519943295;  // -10 deg
// The airspeed limits below apply only once indicated airspeed exceeds 1 kt, so an airspeed of
// zero cannot trip the abnormal-attitude law.
constexpr float64 kAirspeedValid = 0.5144444444444445;       // 1 kt
constexpr float64 kAbnormalSpeedHigh = 226.35555555555558;   // 440 kt
constexpr float64 kAbnormalSpeedLow = 30.866666666666667;    // 60 kt
// slats_ok and flaps_ok hold only while Slats and Flaps stay below these values.
constexpr float64 kSlatsLimit = 0.37397243543875247;
constexpr float64 kFlapsLimit = 0.2517993877991494;

// Sub-law transitions.
constexpr float64 kRotationPitch = 0.13962634015954636;  // 8 deg
// Below this radar height the flight pitch law hands over to flare. Above it, the ground and flare
// laws return to flight.
constexpr float64 kFlareHeight = 15.24;                  // 50 ft
constexpr float64 kRollFlightHeight = 30.48;             // 100 ft
// Flare may start only after GroundModeWeight has decayed below this. Otherwise a take-off still
// blending out of the ground law could drop straight into flare.
constexpr float64 kGroundWeightGone = 0.001;
// Flare hands over to the ground law only after TimeOnGround passes this and the nose is below
// kNoseDownPitch.
constexpr float64 kTouchdownTime = 5.0;
constexpr float64 kNoseDownPitch = 0.04363323129985824;  // 2.5 deg
// At or below this speed the yaw law is the ground one.
constexpr float64 kYawGroundSpeed = 36.01111111111111;   // 70 kt

// Protections.
constexpr float64 kAlphaProtectionLowHeight = 60.96;  // 200 ft
constexpr float64 kAlphaMargin = 0.03490658503988659;  // 2 deg
// Stick pitch is negative when pulled back, since a positive elevator pushes the nose down. Below
// this value the stick counts as fully back.
constexpr float64 kFullBackStick = -0.9333333333333333;
constexpr float64 kAlphaFloorPitchMargin = 0.019198621771937627;  // 1.1 deg

// Automatic trim.
constexpr float64 kLoadedAcceleration = 12.2625;  // 1.25 g
// Auto-trim runs only above this load, above kTrimHeight radar height and outside high-speed
// protection.
constexpr float64 kTrimAcceleration = 4.905;      // 0.5 g
constexpr float64 kTrimHeight = 50.0;
constexpr float64 kLoadedBankMargin = 0.008726646259971648;  // 0.5 deg
// A trim step is clamped to ±kTrimStepLimit, dropped unless its size exceeds kTrimStepMinimum, and
// pushed scaled by kTrimStepScale. For example, a step of 0.03 is pushed as 0.0003.
constexpr float64 kTrimStepLimit = 0.04;
constexpr float64 kTrimStepMinimum = 0.02;
constexpr float64 kTrimStepScale = 0.01;

// Continuous laws.
constexpr float64 kDirectSpeed = 21.336;
constexpr float64 kFlareGain = 2.291831180523293;
constexpr float64 kRollModelGain = 72.02222222222223;
constexpr float64 kTenKnots = 5.144444444444445;                  // 10 kt
// sv ramps from 0 at VLS + 10 kt to 1 at VLS + 25 kt.
constexpr float64 kPerFifteenKnots = 0.12958963282937364;         // 1 / 15 kt
// sf ramps from 0 at 20 deg of flap to 1 at 35 deg.
constexpr float64 kPerFifteenDegrees = 3.8197186637966967;        // 1 / 0.261799385771, 15 deg as 12 digits
constexpr float64 kSlatsScale = 6.366197723675814;                // 20 / pi, 1 / 9 deg
// Gives v = 1 at or below kDirectSpeed and v = 0 at kDirectSpeed + 3.048 m/s.
constexpr float64 kDirectPerTenFeet = 0.32808398950131235;        // 0.1 / 0.3048: gone after 10 ft/s
constexpr float64 kGainPerFoot = 0.016404199475065617;            // 0.005 / 0.3048: 0.005 per ft/s

// Clamps x to the band ±limit through zvmath::ClampNaNToLow.
float64 Symmetric(float64 x, float64 limit) { return zvmath::ClampNaNToLow(x, -limit, limit); }
}  // namespace

// ---- discrete update ----

bool fly_by_wire_a320::InertialReferenceAny() const
{
    // Any one of the three inertial references is enough.
    return IsAvailable(InputAvailableIR1) || IsAvailable(InputAvailableIR2) || IsAvailable(InputAvailableIR3);
}

// The left aileron works on ELAC1 with Blue or on ELAC2 with Green. The right side below pairs
// ELAC2 with Blue and ELAC1 with Green.
bool fly_by_wire_a320::LeftAileronAvailable() const
{
    return (IsAvailable(InputAvailableELAC1) && IsAvailable(InputAvailableHydraulicsBlue) &&
            IsAvailable(InputAvailableLeftAileronActuatorBlue)) ||
           (IsAvailable(InputAvailableELAC2) && IsAvailable(InputAvailableHydraulicsGreen) &&
            IsAvailable(InputAvailableLeftAileronActuatorGreen));
}

bool fly_by_wire_a320::RightAileronAvailable() const
{
    return (IsAvailable(InputAvailableELAC2) && IsAvailable(InputAvailableHydraulicsBlue) &&
            IsAvailable(InputAvailableRightAileronActuatorBlue)) ||
           (IsAvailable(InputAvailableELAC1) && IsAvailable(InputAvailableHydraulicsGreen) &&
            IsAvailable(InputAvailableRightAileronActuatorGreen));
}

// Starts at mechanical backup and upgrades one law at a time. Each upgrade tests only the law
// reached so far, so a higher law needs every lower condition too. Apart from setting
// AutopilotEnabledFlag in the normal-law branch, it changes no state and only returns the law.
int32 fly_by_wire_a320::SelectLaw()
{
    const bool g = IsAvailable(InputAvailableHydraulicsGreen);
    const bool b = IsAvailable(InputAvailableHydraulicsBlue);
    const bool y = IsAvailable(InputAvailableHydraulicsYellow);
    const bool elac1 = IsAvailable(InputAvailableELAC1);
    const bool elac2 = IsAvailable(InputAvailableELAC2);
    const bool sec1 = IsAvailable(InputAvailableSEC1);
    const bool sec2 = IsAvailable(InputAvailableSEC2);
    const bool sec3 = IsAvailable(InputAvailableSEC3);
    const bool stick1 = IsAvailable(InputAvailableSideStick1);
    const bool stick2 = IsAvailable(InputAvailableSideStick2);
    const bool ir_any = InertialReferenceAny();
    // The alternate law with air data needs at least one air data reference; normal law needs two.
    const int32 adr_count = int32(IsAvailable(InputAvailableADR1)) + int32(IsAvailable(InputAvailableADR2)) +
                            int32(IsAvailable(InputAvailableADR3));
    const bool radio_altimeter_any =
        IsAvailable(InputAvailableRadarAltimeter1) || IsAvailable(InputAvailableRadarAltimeter2);
    // Any one elevator actuator with its hydraulic system counts.
    const bool elevator_any = (b && IsAvailable(InputAvailableLeftElevatorActuatorBlue)) ||
                              (g && IsAvailable(InputAvailableLeftElevatorActuatorGreen)) ||
                              (b && IsAvailable(InputAvailableRightElevatorActuatorBlue)) ||
                              (y && IsAvailable(InputAvailableRightElevatorActuatorYellow));
    // The blue slat actuator runs on the Yellow system.
    const bool slats_ok =
        (IsAvailable(InputAvailableSFCCSlat1) || IsAvailable(InputAvailableSFCCSlat2)) &&
        ((y && IsAvailable(InputAvailableSlatActuatorBlue)) || (g && IsAvailable(InputAvailableSlatActuatorGreen))) &&
        Slats < kSlatsLimit;
    const bool flaps_ok =
        (IsAvailable(InputAvailableSFCCFlap1) || IsAvailable(InputAvailableSFCCFlap2)) &&
        ((y && IsAvailable(InputAvailableFlapActuatorYellow)) || (g && IsAvailable(InputAvailableFlapActuatorGreen))) &&
        Flaps < kFlapsLimit;

    int32 law = kMechanicalBackup;
    // Direct law needs a side-stick, a computer and hydraulics, though on the ground hydraulics
    // are not required.
    if ((stick1 || stick2) && (g || b || y || OnGround) && (elac1 || elac2 || sec1 || sec2))
        law = kDirectLaw;
    // On the ground no inertial reference or elevator is needed. With the gear down, either a
    // radio altimeter or working slats and flaps is required.
    if (law == kDirectLaw && (ir_any || OnGround) && (elevator_any || OnGround) &&
        (radio_altimeter_any || !GearDown || (slats_ok && flaps_ok)))
        law = kAlternateLaw;
    if (law == kAlternateLaw && !OnGround && RadarHeight > kLowHeight)
    {
        // For example, a bank of 130 deg with any inertial reference available selects the
        // abnormal attitude law.
        const bool abnormal =
            (ir_any && std::fabs(Bank) > kAbnormalBank) ||
            (ir_any && (Pitch > kAbnormalPitchUp || Pitch < kAbnormalPitchDown)) ||
            AngleOfAttack > kAbnormalAlphaHigh || AngleOfAttack < kAbnormalAlphaLow ||
            (IndicatedAirspeed > kAirspeedValid &&
             (IndicatedAirspeed > kAbnormalSpeedHigh || IndicatedAirspeed < kAbnormalSpeedLow));
        if (abnormal)
            law = kAbnormalAttitudeLaw;
    }
    if (law == kAlternateLaw && adr_count > 0 && (g || b))
        law = kAlternateLawAirData;
    // Only the alternate law with air data can go on to normal law; every other result returns
    // here.
    if (law != kAlternateLawAirData)
        return law;

    const bool stabilizer_any =
        IsAvailable(InputAvailableTHSNotYammed) &&
        ((g && IsAvailable(InputAvailableTHSGreen)) || (y && IsAvailable(InputAvailableTHSYellow)));
    const int32 hydraulics_count = int32(g) + int32(b) + int32(y);
    // Normal law additionally needs ELAC1 itself, both ailerons, both side-sticks, a stabiliser
    // drive, a radio altimeter, at least two of the three hydraulic systems and power not coming
    // from the ram air turbine.
    if ((elac1 || elac2) && radio_altimeter_any && stabilizer_any &&
        (IsAvailable(InputAvailableSFCCSlat1) || IsAvailable(InputAvailableSFCCSlat2)) &&
        LeftAileronAvailable() && RightAileronAvailable() && stick1 && stick2 && adr_count >= 2 && hydraulics_count >= 2 && elac1 && (b || (g && y)) &&
        IsAvailable(InputNotEmergencyElectricsFromRat))
    {
        AutopilotEnabledFlag = true;
        const zvgetinput<float64>* left[5] = {&InputAvailableLeftSpoiler1, &InputAvailableLeftSpoiler2,
                                              &InputAvailableLeftSpoiler3, &InputAvailableLeftSpoiler4,
                                              &InputAvailableLeftSpoiler5};
        const zvgetinput<float64>* right[5] = {&InputAvailableRightSpoiler1, &InputAvailableRightSpoiler2,
                                               &InputAvailableRightSpoiler3, &InputAvailableRightSpoiler4,
                                               &InputAvailableRightSpoiler5};
        // Lists, for each of the five spoiler pairs k, whether its hydraulic system and its SEC
        // are available.
        const bool powered[5] = {g && sec3, y && sec3, b && sec1, y && sec1, g && sec2};
        bool pair = false;
        for (int32 k = 0; k < 5; ++k)
            pair = pair || (powered[k] && IsAvailable(*left[k]) && IsAvailable(*right[k]));
        // Normal law needs at least one pair that is powered and available on both wings, plus
        // SEC1 or SEC2.
        if (pair && (sec1 || sec2))
            law = kNormalLaw;
    }
    return law;
}

// Arriving from a pitch law outside the alternate family (flight, direct or mechanical) sets roll
// to direct and chooses pitch from ground and gear. The switch then re-tests these transitions on
// every pass.
void fly_by_wire_a320::ApplyAlternateLaw(int32 law)
{
    if (PitchLaw != kPitchFlare && PitchLaw != kPitchGround && PitchLaw != kPitchAlternate)
    {
        RollLaw = kRollDirect;
        // Pitch is ground on the ground, direct with the gear down, and alternate otherwise.
        PitchLaw = OnGround ? kPitchGround : GearDown ? kPitchDirect : kPitchAlternate;
    }
    ControlLaw = law;
    switch (PitchLaw)
    {
    case kPitchGround:
        if (!OnGround)
        {
            PitchLaw = kPitchDirect;
            RollLaw = kRollDirect;
        }
        break;
    case kPitchAlternate:
        if (GearDown)
        {
            PitchLaw = kPitchDirect;
            RollLaw = kRollDirect;
        }
        break;
    // Covers the direct pitch law. It goes to ground on the ground or to alternate once the gear
    // is up; otherwise it stays direct.
    default:
        if (OnGround)
        {
            PitchLaw = kPitchGround;
            RollLaw = kRollDirect;
        }
        else if (!GearDown)
        {
            PitchLaw = kPitchAlternate;
            RollLaw = kRollDirect;
        }
        break;
    }
}

// Arriving from the alternate, direct or mechanical pitch laws picks ground or flight. After that,
// only the ground, flight and flare transitions below move pitch.
void fly_by_wire_a320::ApplyNormalLaw()
{
    if (PitchLaw != kPitchFlight && PitchLaw != kPitchFlare && PitchLaw != kPitchGround)
    {
        PitchLaw = OnGround ? kPitchGround : kPitchFlight;
        RollLaw = OnGround ? kRollGround : kRollFlight;
    }
    ControlLaw = kNormalLaw;
    switch (PitchLaw)
    {
    case kPitchGround:
        // The aircraft leaves the ground law when airborne with the nose above 8 deg and radar
        // height above 10 ft, or once radar height exceeds 50 ft.
        if ((!OnGround && Pitch > kRotationPitch && RadarHeight > kLowHeight) || RadarHeight > kFlareHeight)
            PitchLaw = kPitchFlight;
        break;
    case kPitchFlight:
        if (RadarHeight < kFlareHeight && GroundModeWeight < kGroundWeightGone)
        {
            FlarePitchMemory = Pitch;
            // For example, at a pitch of 5 deg this gives (−2 − 5) deg / 8 s, about −0.0153 rad/s.
            // The min with 0 keeps the rate at zero if pitch is already below −2 deg.
            FlarePitchRate = std::min(0.0, (FlarePitchTarget - Pitch) / FlareTime);
            PitchLaw = kPitchFlare;
        }
        else if (OnGround)
            PitchLaw = kPitchGround;
        break;
    case kPitchFlare:
        if (TimeOnGround > kTouchdownTime && Pitch < kNoseDownPitch)
        {
            PitchLaw = kPitchGround;
            // Sets StabilizerReset, which makes RunAutomaticTrim run the stabiliser back to zero
            // while on the ground.
            StabilizerReset = true;
        }
        else if (RadarHeight > kFlareHeight)
            PitchLaw = kPitchFlight;
        break;
    default:
        break;
    }
    // Roll leaves its ground law after rotation or above 100 ft radar height. Any other roll law
    // drops to ground as soon as the aircraft is on the ground.
    if (RollLaw == kRollGround)
    {
        if ((!OnGround && Pitch > kRotationPitch) || RadarHeight > kRollFlightHeight)
            RollLaw = kRollFlight;
    }
    else if (OnGround)
        RollLaw = kRollGround;
}

void fly_by_wire_a320::ApplyLaw(int32 law)
{
    switch (law)
    {
    case kMechanicalBackup:
    case kDirectLaw:
        PitchLaw = law == kDirectLaw ? kPitchDirect : kPitchMechanical;
        RollLaw = law == kDirectLaw ? kRollDirect : kRollMechanical;
        ControlLaw = law;
        // Zeroes the pitch blending weights, so that a later return to a blended law builds them
        // up from zero.
        GroundModeWeight = FlightModeWeight = FlareModeWeight = 0.0;
        break;
    case kAbnormalAttitudeLaw:
        // The autopilot disconnect and the alpha-floor clear are pushed only on entry to this law,
        // not on every pass.
        if (ControlLaw != kAbnormalAttitudeLaw)
        {
            EventAutopilotDisconnect.Set(1.0);
            EventAlphaFloor.Set(0.0);
        }
        RollLaw = kRollDirect;
        ControlLaw = kAbnormalAttitudeLaw;
        PitchLaw = kPitchAlternate;
        GroundModeWeight = FlightModeWeight = FlareModeWeight = 0.0;
        break;
    case kAlternateLawAirData:
    case kAlternateLaw:
        ApplyAlternateLaw(law);
        break;
    default:
        ApplyNormalLaw();
        break;
    }
}

// Mechanical roll disables every spoiler, and the flight and ground roll laws enable all five. In
// direct roll, spoilers 1 and 2 work only with no aileron left. Spoiler 3 also works when the
// Yellow/SEC1/right spoiler 4 path is lost. Spoilers 4 and 5 stay enabled.
void fly_by_wire_a320::ApplySpoilerEnables()
{
    bool* enables[5] = {&SpoilerEnabled1, &SpoilerEnabled2, &SpoilerEnabled3, &SpoilerEnabled4, &SpoilerEnabled5};
    if (RollLaw == kRollMechanical)
    {
        for (bool* enable : enables)
            *enable = false;
        return;
    }
    for (bool* enable : enables)
        *enable = true;
    if (RollLaw != kRollDirect)
        return;
    const bool no_aileron = !LeftAileronAvailable() && !RightAileronAvailable();
    SpoilerEnabled1 = SpoilerEnabled2 = no_aileron;
    SpoilerEnabled3 = no_aileron || !(IsAvailable(InputAvailableHydraulicsYellow) && IsAvailable(InputAvailableSEC1) &&
                                      IsAvailable(InputAvailableRightSpoiler4));
}

// Runs outside normal law. The alpha-floor release event is pushed only if alpha floor was on, and
// the trim limits go back to normal.
void fly_by_wire_a320::LeaveProtections()
{
    if (AlphaFloorActive)
        EventAlphaFloor.Set(0.0);
    AlphaFloorActive = false;
    HighSpeedProtectionActive = false;
    TrimLowerLimit = TrimLowerLimitNormal;
    TrimUpperLimit = TrimUpperLimitNormal;
}

void fly_by_wire_a320::RunProtections()
{
    const bool floor_was_active = AlphaFloorActive;
    // Only a rising speed trend is added. For example, 170 m/s with a trend of +2 predicts 172
    // m/s, while a falling trend predicts 170 m/s.
    const float64 predicted_speed = std::max(SpeedTrend, 0.0) + IndicatedAirspeed;

    // Alpha protection: the trim may not wind the nose further up from where it started.
    if (PitchLaw != kPitchGround && AngleOfAttack > AlphaProt)
    {
        // On entry, the trim's lower limit is frozen at the present stabiliser and its upper limit
        // drops to 3.5 deg.
        if (!AlphaProtectionActive)
        {
            TrimLowerLimit = Stabilizer;
            TrimUpperLimit = TrimUpperLimitAlphaProtection;
        }
        AlphaProtectionActive = true;
    }
    // The autopilot is pushed off once the protection weight has built past 0.05 and alpha
    // overshoots AlphaProt by 1 deg.
    if (AlphaProtectionActive && AlphaProtectionWeight > 0.05 && AutopilotActive > 0.5 &&
        AngleOfAttack > AlphaProt + kDegree)
        EventAutopilotDisconnect.Set(1.0);
    // The exit test runs only while protection is active. The normal trim limits return on the
    // next pass, when this branch sees it inactive. The exits are: the ground law, the stick
    // forward past StickExitThreshold, a push of 0.5 s below AlphaMax, low height with lagged
    // alpha 2 deg below AlphaProt or the stick not back past half, or that lagged alpha with the
    // stick about neutral.
    if (!AlphaProtectionActive)
    {
        TrimLowerLimit = TrimLowerLimitNormal;
        TrimUpperLimit = TrimUpperLimitNormal;
    }
    else if (PitchLaw == kPitchGround || StickPitch > StickExitThreshold ||
             (PushTime > 0.5 && AngleOfAttack < AlphaMax) ||
             (RadarHeight < kAlphaProtectionLowHeight &&
              (AngleOfAttackLag < AlphaProt - kAlphaMargin || StickPitch > -0.5)) ||
             (AngleOfAttackLag < AlphaProt - kAlphaMargin && StickPitch > -0.01))
        AlphaProtectionActive = false;

    // Alpha floor.
    if (PitchLaw == kPitchFlight && !AlphaFloorActive && !HighSpeedProtectionActive &&
        ((AngleOfAttackLag > AlphaFloor && RadarHeight > kRollFlightHeight) ||
         (StickPitch < kFullBackStick && (AlphaProtectionActive || Pitch > MaximumPitchNow - kDegree))))
        AlphaFloorActive = true;
    // Alpha floor is entered only in flight law outside high-speed protection. The triggers are
    // lagged alpha above the floor above 100 ft, or full back stick with alpha protection active
    // or pitch within 1 deg of its limit.
    if (AlphaFloorActive)
    {
        const bool alpha_low = AngleOfAttackLag < AlphaFloor && AngleOfAttack < AlphaFloor &&
                               Pitch < MaximumPitchNow - kAlphaFloorPitchMargin;
        // Floor is left by the stick forward, by a push held over 1 s with alpha back under the
        // floor, by alpha clearly recovered with speed above VLS and the stick off full back, or
        // by leaving flight law.
        const bool leave =
            StickPitch > StickExitThreshold || (PushTime > 1.0 && AngleOfAttackLag < AlphaProt && alpha_low) ||
            (AngleOfAttackLag < AlphaProt - kAlphaMargin && alpha_low &&
             LowestSelectableSpeed < IndicatedAirspeedLag && LowestSelectableSpeed < IndicatedAirspeed &&
             StickPitch > kFullBackStick) ||
            PitchLaw != kPitchFlight;
        if (leave)
        {
            EventAlphaFloor.Set(0.0);
            AlphaFloorActive = false;
        }
    }
    // The floor event 1 is pushed only on the pass in which alpha floor turns on.
    if (!floor_was_active && AlphaFloorActive)
        EventAlphaFloor.Set(1.0);

    // High-speed protection, with a band between VMO and VMO + 6 kt in which it keeps its state;
    // the autopilot is pushed off for as long as it is active.
    if (PitchLaw == kPitchFlight && predicted_speed > MaximumOperatingSpeed + HighSpeedMarginLow)
        HighSpeedProtectionActive = true;
    else if (predicted_speed < MaximumOperatingSpeed || PitchLaw != kPitchFlight)
        HighSpeedProtectionActive = false;
    // For example, with a VMO of 174.9 m/s the protection turns on above 178.0 m/s and off below
    // 174.9 m/s. While it is on, the disconnect is pushed every pass.
    if (HighSpeedProtectionActive)
        EventAutopilotDisconnect.Set(1.0);
}

void fly_by_wire_a320::RunAutomaticTrim()
{
    // Auto-trim runs only in flight or alternate pitch, airborne, and without an autopilot.
    if ((PitchLaw == kPitchFlight || PitchLaw == kPitchAlternate) && !OnGround && AutopilotActive <= 0.5)
    {
        // The aircraft counts as loaded above 1.25 g or beyond 33.5 deg of bank.
        const bool loaded =
            PilotAcceleration > kLoadedAcceleration || std::fabs(Bank) > NeutralBank + kLoadedBankMargin;
        if (PilotAcceleration > kTrimAcceleration && RadarHeight > kTrimHeight && !HighSpeedProtectionActive)
        {
            // For example, ElevatorCommand 0.05, PitchTrim 0.01 and FlightModeWeight 1 give d =
            // 0.03. That exceeds kTrimStepMinimum, so a step of 0.0003 is pushed.
            const float64 d = Symmetric((ElevatorCommand + PitchTrim) * FlightModeWeight * 0.5, kTrimStepLimit);
            // While alpha protection is active, a step that would carry the stabiliser outside the
            // frozen limits is refused.
            const bool blocked = AlphaProtectionActive && ((d > 0.0 && d + Stabilizer > TrimUpperLimit) ||
                                                           (d < 0.0 && d + Stabilizer < TrimLowerLimit));
            // When loaded, only a positive step that takes the stabiliser past
            // TrimUpperLimitAlphaProtection passes.
            const bool allowed = (d > 0.0 && d + Stabilizer > TrimUpperLimitAlphaProtection) || !loaded;
            if (std::fabs(d) > kTrimStepMinimum && !blocked && allowed)
                EventTrim.Set(d * kTrimStepScale);
        }
    }
    // After touchdown the stabiliser runs back to zero.
    if (StabilizerReset && OnGround)
    {
        // For example, a stabiliser at 0.005 gives t = −0.05 and a step of −0.0005. The reset ends
        // once the stabiliser is within ±0.002, where |t| falls to 0.02.
        const float64 t = Symmetric(Stabilizer * -10.0, 0.1);
        if (std::fabs(t) <= kTrimStepMinimum)
            StabilizerReset = false;
        else
            EventTrim.Set(t * kTrimStepScale);
    }
}

// The order matters. The law is chosen first; the spoilers need the new RollLaw; the protections
// need the new PitchLaw; and the trim reads the protection flags they have just set.
void fly_by_wire_a320::DetectEvents()
{
    const int32 law = SelectLaw();
    ApplyLaw(law);

    const bool yaw_available =
        (IsAvailable(InputAvailableHydraulicsGreen) || IsAvailable(InputAvailableHydraulicsYellow)) &&
        IsAvailable(InputAvailableYawDamper) && InertialReferenceAny() &&
        (IsAvailable(InputAvailableFAC1) || IsAvailable(InputAvailableFAC2));
    // In normal law the yaw law stays flight or ground whatever yaw_available is.
    if (law != kNormalLaw && !yaw_available)
    {
        YawLaw = kYawMechanical;
        // Zeroes the yaw weights so that RudderLaw passes the pedals straight through.
        YawFlightWeight = YawGroundWeight = 0.0;
    }
    else
        YawLaw = Speed <= kYawGroundSpeed ? kYawGround : kYawFlight;

    // TimeOnGround restarts whenever the aircraft is airborne, so the flare-to-ground test
    // measures time since the last touchdown.
    if (!OnGround)
        TimeOnGround = 0.0;
    ApplySpoilerEnables();

    if (law == kNormalLaw)
        RunProtections();
    else
        LeaveProtections();
    RunAutomaticTrim();
}

// ---- continuous update ----

fly_by_wire_a320::pitch_part fly_by_wire_a320::GroundLaw(float64 w)
{
    // At w = 1 the demand follows stick × MaximumPitchRate with a 1 s lag. As w falls, the (w − 1)
    // term decays the demand toward zero.
    PitchRateDemandDerivative += (StickPitch * MaximumPitchRate - PitchRateDemand) * w + (w - 1.0) * PitchRateDemand;
    // The gain falls with speed, for example 25 / 1.5 ≈ 16.7 at 50 m/s. The trim part winds
    // PitchTrim back toward zero.
    return {zvmath::ClampNaNToLow(25.0 / (Speed * 0.01 + 1.0) * (PitchRateDemand - PitchRate), -1.0, 1.0) * w,
            -w * PitchTrim};
}

fly_by_wire_a320::pitch_part fly_by_wire_a320::FlareLaw(float64 w)
{
    // The bias stays zero unless pitch rises above the pitch remembered at flare entry, which then
    // adds nose-down.
    const float64 bias = std::min(0.0, (FlarePitchMemory - Pitch) * w * FlareModeWeight * kFlareGain / FlareTime);
    // This filter follows the stick twice as fast as the ground law's.
    PitchRateDemandDerivative +=
        (StickPitch * MaximumPitchRate - PitchRateDemand) * 2.0 * w + (w - 1.0) * PitchRateDemand;
    return {
        zvmath::ClampNaNToLow((PitchRateDemand - PitchRate - bias) * 16.0 / (TrueAirspeed * 0.01 + 1.0), -1.0, 1.0) * w,
        -w * PitchTrim};
}

// Scales the stick down as pitch nears MaximumPitchNow or MinimumPitchNow, then adds a push back
// once pitch is past them. The result is clamped to ±1.
float64 fly_by_wire_a320::PitchLimitedStick()
{
    float64 s = StickPitch;
    const float64 d = TrueAirspeed + 1.0;
    // The attitude limit shrinks towards low speed and with the flaps out.
    const float64 sv = zvmath::ClampNaNToLow(
        (IndicatedAirspeed - LowestSelectableSpeed - kTenKnots) * kPerFifteenKnots, 0.0, 1.0);
    const float64 sf = zvmath::ClampNaNToLow((Flaps - 0.349065847695) * kPerFifteenDegrees, 0.0, 1.0);
    // The four corners are 30 deg (fast, clean), 25 deg (slow, clean), 20 deg (slow, full flap)
    // and 25 deg (fast, full flap).
    MaximumPitchNow = (sv * MaximumPitchHighSpeed + (1.0 - sv) * MaximumPitchLowSpeed) * (1.0 - sf) +
                      ((1.0 - sv) * MaximumPitchFullFlaps + sv * MaximumPitchLowSpeed) * sf;

    float64 e = 0.0;
    // e measures how far pitch has gone into the 5 deg margin on the side the stick pushes toward;
    // ±0.005 is a dead band. For example, with a limit of 30 deg and pitch at 27 deg, e = 2 deg, x
    // = 0.4, and the stick is scaled by 0.84.
    if (s < -0.005)
        e = Pitch - MaximumPitchNow + PitchLimitMargin;
    else if (s > 0.005)
        e = PitchLimitMargin + MinimumPitchNow - Pitch;
    if (e > 0.0)
    {
        const float64 x = e / PitchLimitMargin;
        s *= zvmath::ClampNaNToLow(1.0 - x * x, 0.0, 1.0);
    }
    // k predicts pitch 0.4 s ahead. The stick fades linearly to zero as k goes 0.02 rad past the
    // limit; for example, 0.01 rad past gives f = 0.5.
    const float64 k = Pitch - PitchAttitudeRate * 0.4;
    const float64 f = s >= 0.0 ? (k - MinimumPitchNow) * 50.0 + 1.0 : 1.0 - (k - MaximumPitchNow) * 50.0;
    s *= zvmath::ClampNaNToLow(f, 0.0, 1.0);
    // For example, 1 deg over the maximum at 99 m/s TAS adds 0.01745 × 1000 / 100, about 0.17,
    // forward.
    if (Pitch > MaximumPitchNow)
        s += (Pitch - MaximumPitchNow) * 1000.0 / d;
    else if (Pitch < MinimumPitchNow && !AlphaProtectionActive)
        s += (Pitch - MinimumPitchNow) * 400.0 / d;
    return zvmath::ClampNaNToLow(s, -1.0, 1.0);
}

fly_by_wire_a320::pitch_part fly_by_wire_a320::CStarLaw(float64 w)
{
    float64 s = StickPitch;
    // This default for the lower load bound is far below any scaled limit, so it only matters when
    // the high-speed weight replaces it.
    float64 c = MinimumLoadClean - 1.0;
    const float64 d = TrueAirspeed + 1.0;
    const bool flight = PitchLaw == kPitchFlight;
    if (flight)
    {
        if (HighSpeedWeight > 1e-5)
        {
            const float64 sp = zvmath::ClampNaNToLow(s, 0.0, 1.0);
            // Forward stick moves the high-speed target from VMO + 6 kt to VMO + 15 kt, and the
            // error is capped at 15 kt.
            float64 e = IndicatedAirspeed - ((MaximumOperatingSpeed + HighSpeedMarginLow) * (1.0 - sp) +
                                             (MaximumOperatingSpeed + HighSpeedMarginHigh) * sp);
            e = std::min(e, HighSpeedMarginHigh);
            const float64 h = std::min((e * -0.2 - SpeedTrend) * -1.75, 1.75 - PitchRate * 12.232415902140673);
            c = h * HighSpeedWeight;
        }
        s = PitchLimitedStick();
    }

    // The bank used for turn compensation is limited to ±33 deg.
    const float64 bank = Symmetric(Bank, NeutralBank);
    // tc is the load for a level turn. With wings level it reduces to cos(Pitch); the first term
    // adds a speed-dependent part.
    const float64 tc = std::tan(bank) * std::sin(bank) * std::cos(Pitch) * 120.0 / d + std::cos(Pitch) / std::cos(bank);
    const float64 r = Symmetric((Flaps - FlapsLag) * 0.2896551724137931, MaximumPitchRate);
    const float64 q120 = PitchRate * 120.0;

    // For example, full back stick (s = −1) with no pitch rate demands 2.5 g, and full forward
    // stick demands −2 g.
    float64 cmd = s > 0.0 ? (MinimumLoadClean - q120) * kInverseG * s : -(MaximumLoadClean - q120) * kInverseG * s;
    if (flight)
    {
        // sl goes from 0 to 1 as the slats go from 0 to 9 deg, blending the load limits to the
        // slats-out values.
        const float64 sl = zvmath::ClampNaNToLow(Slats * kSlatsScale, 0.0, 1.0);
        // tc is added before clamping and removed after, so the limits bound the total load
        // including the turn.
        cmd += tc;
        const float64 lo =
            std::max((sl * MinimumLoadSlats + (1.0 - sl) * MinimumLoadClean - q120) * kInverseG, c);
        const float64 hi = ((1.0 - sl) * MaximumLoadClean + sl * MaximumLoadSlats - q120) * kInverseG;
        cmd = cmd < lo ? lo : std::min(cmd, hi);
        cmd -= tc;
    }

    const float64 tr = Symmetric(SpeedTrend * -3083.5641418987607 / (d * d * d), MaximumPitchRate);
    CStar = (PilotAcceleration - (tr * w * 1.2 + PitchRate + 19.62 * Bank * RollRate / d - r) * 120.0) * kInverseG - tc;
    // Both are first-order filters, with time constants of 0.4 s for the command and 0.1 s for C*.
    CStarCommandFilteredDerivative += (cmd - CStarCommandFiltered) * 2.5;
    CStarFilteredDerivative += (CStar - CStarFiltered) * 10.0;
    CStarCommand = CStarCommandFiltered;

    const float64 e1 = (CStar - CStarFiltered) * 1.5;
    const float64 e2 = CStarCommandFiltered - CStarFiltered;
    // g falls with speed and is held at no more than 1 and no less than 0.001.
    const float64 g = zvmath::ClampNaNToLow(120.0 / d, 0.001, 1.0);
    const float64 u = zvmath::ClampNaNToLow((e1 - e2) * g * 120.0 / d, -1.0, 1.0);
    const float64 trim = (Symmetric(4.0 * u, 0.2) * zvmath::ClampNaNToLow(2.0 * w, 0.0, 1.0) +
                          Symmetric(e1 - 3.0 * e2, 0.2) * w + (w - 1.0) * PitchTrim) *
                         w;
    // The trim rate also carries a (w − 1)·PitchTrim decay, so PitchTrim unwinds as this law's
    // weight goes.
    return {u * w, trim};
}

fly_by_wire_a320::pitch_part fly_by_wire_a320::AlphaProtectionLaw() const
{
    // back is the fraction of back stick, from 0 to 1; forward stick gives 0.
    const float64 back = std::max(0.0, -StickPitch);
    const float64 range = std::max(AlphaMax - AlphaProt, kDegree);
    // For example, with AlphaProt 0.17 and AlphaMax 0.22, a stick of −0.5 commands 0.195. range is
    // at least 1 deg.
    const float64 command = AlphaProt - StickPitch * range;
    const float64 trend = std::min(SpeedTrend, back * SpeedTrend);
    // Full back stick steers to the commanded alpha. Neutral stick holds the lower of the lagged
    // alpha and the command.
    const float64 target = back * command + (1.0 - back) * std::min(AngleOfAttackLag, command);
    const float64 rate = std::min(AngleOfAttack - AngleOfAttackLag, 0.0) - (target - AngleOfAttackLag);
    // The lower bound is −back × MaximumPitchRate, so without back stick the demand cannot go
    // negative.
    const float64 demand = zvmath::ClampNaNToLow(rate, -back * MaximumPitchRate, MaximumPitchRate);
    // The measured rate is the body pitch rate resolved into the vertical plane through bank.
    const float64 u = (demand - (std::cos(Bank) * PitchRate - std::sin(Bank) * YawRate)) * 20.0 /
                      (TrueAirspeed * 0.01 + 1.0);
    const float64 error = target - AngleOfAttack;
    // These are unweighted; UpdatePitch multiplies them by the alpha-protection weight.
    return {zvmath::ClampNaNToLow(u - error * 0.3 / range - trend * 0.2, -1.0, 1.0),
            zvmath::ClampNaNToLow(u * 0.3 - error * 6.0 - trend * 0.5, -0.5, 0.5)};
}

void fly_by_wire_a320::UpdatePitch()
{
    // Direct law sends the stick straight to the elevator and winds PitchTrim back to zero.
    if (PitchLaw == kPitchDirect)
    {
        ElevatorCommand = zvmath::ClampNaNToLow(StickPitch, -1.0, 1.0);
        PitchTrimRate = -PitchTrim;
        return;
    }
    // Slow on the ground the stick moves the elevator directly.
    const float64 v = zvmath::ClampNaNToLow(1.0 - (Speed - kDirectSpeed) * kDirectPerTenFeet, 0.0, 1.0);
    const float64 stick = zvmath::ClampNaNToLow(StickPitch, -1.0, 1.0);
    // The alternate pitch law ignores the alpha-protection weight.
    const float64 a = PitchLaw == kPitchAlternate ? 0.0 : AlphaProtectionWeight;
    const float64 wd = (1.0 - a) * v * GroundModeWeight;
    const pitch_part ground = GroundLaw((1.0 - a) * GroundModeWeight * (1.0 - v));
    const pitch_part flight = CStarLaw((1.0 - a) * FlightModeWeight);
    const pitch_part flare = FlareLaw((1.0 - a) * FlareModeWeight);
    ElevatorCommand = stick * wd + ground.elevator + flight.elevator + flare.elevator;
    PitchTrimRate = -PitchTrim * wd + ground.trim + flight.trim + flare.trim;
    if (PitchLaw != kPitchAlternate)
    {
        // Alpha protection takes only the non-ground share of its weight.
        const float64 wa = a * (1.0 - GroundModeWeight);
        const pitch_part alpha = AlphaProtectionLaw();
        ElevatorCommand += wa * alpha.elevator;
        PitchTrimRate += wa * alpha.trim;
    }
}

float64 fly_by_wire_a320::DirectRollLaw(float64 w) const
{
    const bool ir_any = InertialReferenceAny();
    // Without an inertial reference in the air the gain cannot follow the speed.
    const float64 gain =
        ir_any || OnGround ? zvmath::ClampNaNToLow(1.0 - (Speed - kDirectSpeed) * kGainPerFoot, 0.3, 1.0) : 0.5;
    return gain * w * StickRoll;
}

float64 fly_by_wire_a320::NormalRollRateCommand()
{
    const float64 hs = HighSpeedWeight;
    const float64 ap = AlphaProtectionWeight;
    const float64 lp = LowPitchWeight;
    // The rate is 15 deg/s at full stick, or 70 % of that (10.5 deg/s) at full alpha-protection
    // weight.
    const float64 u0 = (0.7 * ap + (1.0 - ap)) * MaximumRollRate * StickRoll;
    // The neutral bank is 33 deg, fading to 0 with the low-pitch or high-speed weight.
    NeutralBankNow = ((1.0 - lp) * NeutralBank + lp * NeutralBankProtected) * (1.0 - hs) + hs * NeutralBankProtected;
    // The bank limit is 67 deg, fading to 45 deg with the low-pitch, alpha-protection or
    // high-speed weight.
    MaximumBankNow = ((lp * ReducedMaximumBank + (1.0 - lp) * MaximumBank) * (1.0 - ap) + ap * ReducedMaximumBank) *
                         (1.0 - hs) +
                     hs * ReducedMaximumBank;

    // Spiral stability: beyond the neutral bank the stick commands a bank, not a rate.
    const float64 phi = Bank;
    const float64 c = Symmetric(MaximumBank * StickRoll, MaximumBankNow);
    const float64 gain = 2.0 * MaximumRollRate;
    float64 u = u0;
    // Past the neutral bank the command steers to a bank. For example, at 40 deg with the stick
    // released it steers to 33 deg: −7 deg × 0.5236, about −3.7 deg/s. Full stick steers to c.
    if (phi > NeutralBankNow)
        u = std::min(u0, Symmetric(((1.0 - StickRoll) * NeutralBankNow + c - phi) * gain, MaximumRollRate));
    else if (phi < -NeutralBankNow)
        u = std::max(u0, Symmetric((c - (StickRoll + 1.0) * NeutralBankNow - phi) * gain, MaximumRollRate));
    u = Symmetric(u, MaximumRollRate);

    // Soft limit: within the margin below the bank limit a pull back that grows from zero at its
    // edge; and the bank the command steers to (at the spiral-stability gain) stays within the
    // limit.
    const float64 zone = MaximumBankNow - BankLimitMargin;
    // For example, with a 67 deg limit (zone at 62) and a bank of 65 deg, this adds −0.0524 ×
    // 0.2618, about −0.014 rad/s.
    if (phi > zone)
        u += (zone - phi) * MaximumRollRate;
    else if (phi < -zone)
        u += (-zone - phi) * MaximumRollRate;
    // Clamps the command to a band that shrinks as bank nears ±MaximumBankNow, so the command
    // cannot steer past the limit.
    u = zvmath::ClampNaNToLow(u, (-MaximumBankNow - phi) * gain, (MaximumBankNow - phi) * gain);

    // Hard limit.
    if (phi > MaximumBank)
        u = std::min(u, 0.0) - (phi - MaximumBank);
    else if (phi < -MaximumBank)
        u = std::max(u, 0.0) - (phi + MaximumBank);
    return u;
}

float64 fly_by_wire_a320::NormalRollLaw(float64 w)
{
    const float64 u = NormalRollRateCommand();
    // An autopilot flies: the model follows the measured motion and the law gives nothing.
    if (AutopilotActive > 0.5)
        w = 0.0;
    const float64 p = RollRate;
    const float64 phi = Bank;
    const float64 a = MaximumRollAcceleration;
    // RollCommandMean moves toward u, with its rate of change limited to the 20 deg/s² roll
    // acceleration.
    RollCommandMeanDerivative += (p - RollCommandMean) * (1.0 - w) + Symmetric((u - RollCommandMean) * 10.0, a) * w;
    ModelRollRateDerivative +=
        (p - ModelRollRate) * 2.0 * (1.0 - w) + Symmetric((RollCommandMean - ModelRollRate) * 4.0, a) * w;
    ModelBankAngleDerivative += (phi - ModelBankAngle) * 10.0 * (1.0 - w) + ModelRollRate * w;
    // For example, at 200 m/s TAS, m = 72.02 / 201, about 0.358. The gain is capped at 0.65 at low
    // speed.
    const float64 m = std::min(kRollModelGain / std::fabs(TrueAirspeed + 1.0), 0.65);
    RollIntegralDerivative +=
        w * 4.0 * m * (ModelBankAngle - phi) + w * m * (ModelRollRate - p) - RollIntegral * 10.0 * (1.0 - w);

    // Combines feed-forward of u with feedback on the errors between the model and the measured
    // roll rate and bank, plus the integral.
    const float64 sum = (RollCommandMean - p) * 2.0 * m + 0.8 * m * u +
                        (0.1 * ModelRollRateDerivative + (ModelRollRate - p)) * 3.0 * m +
                        Symmetric((ModelBankAngle - phi) * 10.0 + ModelRollRate, MaximumRollRate) * m + RollIntegral;
    return zvmath::ClampNaNToLow(zvmath::ClampNaNToLow(sum, -1.0, 1.0) * w, -1.0, 1.0);
}

float64 fly_by_wire_a320::RudderLaw() const
{
    if (YawLaw == kYawMechanical)
        return Pedals;
    const float64 k = YawFlightWeight;
    // Aileron and alpha shape the differential term c1² − c2², each side clamped to −0.7 … 1.5.
    const float64 a = AileronCommand * 0.3360000000000001;
    const float64 b = AngleOfAttack * 6.28 + 0.2;
    const float64 c1 = zvmath::ClampNaNToLow(b + a, -0.7, 1.5);
    const float64 c2 = zvmath::ClampNaNToLow(b - a, -0.7, 1.5);
    const float64 m = std::min(kRollModelGain / std::fabs(IndicatedAirspeed + 1.0), 1.0);
    // Turn coordination and yaw damping in flight; the pedals alone as the weight goes.
    const float64 y = (m * AileronCommand / 6.0 + (c1 * c1 - c2 * c2) * 0.36 +
                       (std::tan(AngleOfAttack) * BankRate + YawRate) * 5.0 +
                       6.5 * 9.81 * std::sin(Bank) / std::max(TrueAirspeed, 1.0) + Pedals) *
                      k;
    // Pedals fill in whatever the yaw flight weight leaves.
    return zvmath::ClampNaNToLow(y, -1.0, 1.0) + Pedals * (1.0 - k);
}

void fly_by_wire_a320::Update(float64)
{
    // Sense runs first, so the laws read this step's inputs. The derivatives are zeroed here
    // because each sub-law adds to them.
    Sense();
    PitchRateDemandDerivative = 0.0;
    CStarFilteredDerivative = 0.0;
    CStarCommandFilteredDerivative = 0.0;
    ElevatorCommand = 0.0;
    PitchTrimRate = 0.0;
    UpdatePitch();

    RollCommandMeanDerivative = 0.0;
    ModelRollRateDerivative = 0.0;
    ModelBankAngleDerivative = 0.0;
    RollIntegralDerivative = 0.0;
    AileronCommand = RollLaw == kRollDirect ? DirectRollLaw(1.0)
                                            : NormalRollLaw(RollFlightWeight) + DirectRollLaw(RollGroundWeight);
    // RudderLaw reads AileronCommand, so it runs after the roll laws.
    RudderCommand = RudderLaw();

    // The autopilot's commands arrive through the stick inputs and pass unchanged.
    if (AutopilotActive > 0.5)
    {
        // The laws have already run by this point, so their filter derivatives keep tracking even
        // while the autopilot's commands override the outputs.
        ElevatorCommand = StickPitch;
        AileronCommand = StickRoll;
        RudderCommand = Pedals;
        PitchTrimRate = -PitchTrim;
    }
}
