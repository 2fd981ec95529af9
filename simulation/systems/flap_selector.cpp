/*
 * Registers a320_flap_selector and runs its logic in two passes. LeverLogic turns a change of
 * lever detent into a configuration and may set the alpha lock or the speed baulk. TargetLogic
 * then looks up that configuration's slat and flap targets and overrides them with the locks and
 * the slat gate. Both passes run from GetNextDiscreteState and from Refresh, and the three
 * discrete states round-trip through Get/SetDiscreteState.
 */
#include "simulation/systems/flap_selector.h"

#include "foundation/zvmath.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::ToBool;

void RegisterFlapSelector(zvtypeinfo& type)
{
    using S = a320_flap_selector;
    zvproperties<S>(type)
        .Variable("InputLever", &S::InputLever)
        .Variable("InputGround", &S::InputGround)
        .Variable("InputFlapEnabled", &S::InputFlapEnabled)
        .Variable("InputSlatEnabled", &S::InputSlatEnabled)
        .Variable("InputFlapPosition", &S::InputFlapPosition)
        .Variable("InputSlatPosition", &S::InputSlatPosition)
        .Variable("InputAirpeed", &S::InputAirpeed)
        .Variable("InputAngleOfAttack", &S::InputAngleOfAttack)
        .Function<&S::Output>("Output")
        .Function<&S::OutputAlphaLock>("OutputAlphaLock")
        .Function<&S::OutputFlapLeverNotZero>("OutputFlapLeverNotZero")
        .Function<&S::OutputSelectedFlapTarget>("OutputSelectedFlapTarget")
        .Function<&S::OutputSelectedSlatTarget>("OutputSelectedSlatTarget")
        .Function<&S::OutputFlapTarget>("OutputFlapTarget")
        .Function<&S::OutputSlatTarget>("OutputSlatTarget");
}
}  // namespace

ZV_REGISTER_TYPE(a320_flap_selector, zvuniverse, RegisterFlapSelector)

a320_flap_selector::a320_flap_selector() : zvuniverse(1, 0, 3) {}

void a320_flap_selector::GetDiscreteState(float64* z)
{
    z[0] = float64(configuration);
    z[1] = FromBool(alpha_lock);
    z[2] = FromBool(speed_baulk);
}

void a320_flap_selector::SetDiscreteState(const float64* z)
{
    // The state vector may carry anything: NaN becomes 0, values past int32 saturate.
    configuration = zvmath::TruncateInt32(z[0]);
    alpha_lock = ToBool(z[1]);
    speed_baulk = ToBool(z[2]);
}

void a320_flap_selector::GetNextDiscreteState(float64* z)
{
    // LeverLogic runs first, so the targets come from the configuration chosen in this same step.
    LeverLogic();
    TargetLogic();
    GetDiscreteState(z);
}

void a320_flap_selector::Refresh()
{
    LeverLogic();
    TargetLogic();
}

int32 a320_flap_selector::LeverDetent() const
{
    // Picks the nearest of five evenly spaced detents: lever 0.6 gives 2.9, which truncates to 2,
    // while 0.65 gives 3.1, which is detent 3.
    const int32 n = zvmath::TruncateInt32(4.0 * InputLever.Get() + 0.5);
    if (n < 0)
        return 0;
    return n > 4 ? 4 : n;
}

void a320_flap_selector::LeverLogic()
{
    const int32 n = LeverDetent();
    // Only a change of detent picks a configuration; with the lever still, the configuration holds
    // apart from the speed retraction at the end.
    const int32 p = previous_detent;
    // In either direction, detents 2, 3 and 4 map to configurations 3, 4 and 5; detent 1 gives
    // configuration 1 or 2 as speed and direction decide.
    if (n < p)
    {
        // Towards retraction.
        if (n == 0)
        {
            // The lever to 0 retracts fully on the ground, and in the air above 148 kt with a low
            // angle of attack. Otherwise configuration 0 comes with the alpha lock, which
            // TargetLogic turns into slats held at 18 degrees.
            if (InputGround.Get() >= 0.5)
                configuration = 0;
            else if (InputAngleOfAttack.Get() > kAlphaLockAngle)
            {
                alpha_lock = true;
                configuration = 0;
            }
            else if (InputAirpeed.Get() >= kAlphaLockSpeed)
                configuration = 0;
            else
            {
                alpha_lock = true;
                configuration = 0;
            }
        }
        else if (n == 1)
            configuration = InputAirpeed.Get() <= kFlapRetractSpeed ? 2 : 1;
        else
            configuration = n + 1;
    }
    else if (n > p)
    {
        // Towards extension.
        if (n == 0)
            configuration = 0;
        else if (n == 1)
        {
            // Example: moving to 1 at 250 kt selects configuration 1 with the speed baulk, and
            // TargetLogic holds slats and flaps at 0 until the speed drops below 230 kt.
            if (InputAirpeed.Get() > kBaulkSpeed)
            {
                configuration = 1;
                speed_baulk = true;
            }
            else
                configuration = InputAirpeed.Get() <= kFlapsOnDownSpeed ? 2 : 1;
        }
        else
            configuration = n + 1;
    }
    previous_detent = n;
    // The flaps of configuration 1 + F retract by themselves at speed, lever moved or not.
    if (configuration == 2 && InputAirpeed.Get() > kFlapRetractSpeed)
        configuration = 1;
}

void a320_flap_selector::TargetLogic()
{
    // A configuration outside the table (only from a state set from outside) keeps the targets.
    if (configuration >= 0 && configuration < kConfigurations)
    {
        slat_target = kSlatTarget[configuration];
        flap_target = kFlapTarget[configuration];
    }
    // The selected targets keep the table values from before the locks, baulk and slat gate below.
    // OutputSelected* therefore shows what the configuration asks for, while OutputFlapTarget and
    // OutputSlatTarget show what is commanded.
    selected_slat_target = slat_target;
    selected_flap_target = flap_target;

    // Clearing comes before applying, so a lock cleared in this step no longer raises the slats in
    // it.
    if ((InputGround.Get() > 0.5 && InputAirpeed.Get() < kGroundClearSpeed) ||
        (InputAngleOfAttack.Get() < kAlphaClearAngle && InputAirpeed.Get() > kAlphaClearSpeed))
        alpha_lock = false;
    if (InputAirpeed.Get() < kBaulkClearSpeed)
        speed_baulk = false;

    // The alpha lock only raises the slat target to 18 degrees; a configuration already at 22 or
    // 27 degrees keeps its own.
    if (alpha_lock && slat_target < kAlphaLockSlats)
        slat_target = kAlphaLockSlats;
    if (speed_baulk)
    {
        slat_target = 0.0;
        flap_target = 0.0;
    }
    // Powered slats have to be out to 9 degrees before the flaps may follow.
    if (InputSlatEnabled.Get() > 0.5 && InputSlatPosition.Get() < kSlatsOutForFlaps)
        flap_target = 0.0;
}
