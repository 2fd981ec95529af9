/*
 * Simulates a gated lever as four continuous states (lever position and speed, lock position and
 * speed). An integrator reads these states with GetContinuousState, takes their rates from
 * GetDerivatives and writes results back through SetContinuousState. Update turns the input into a
 * commanded gate, then computes both accelerations from the command, the lock spring, the ramps,
 * friction and the stops. GetDerivatives only returns those stored accelerations, so Update must
 * run for the current state first. SetContinuousState enforces what the forces cannot: end stops,
 * the slot catch, and the ramp or plate height under the lock. Refresh places the lever at the
 * commanded gate with the lock down.
 */
#include "simulation/systems/gated_lever.h"

#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kPlainState;

constexpr float64 kLockTolerance = 0.001;  // height within which the lock counts as on a stop
// Threshold for the stop checks in Update: at the bottom stop any lock force below it is zeroed,
// at the top stop any force above it.
constexpr float64 kForceTolerance = 0.01;
constexpr float64 kLockRest = 0.01;    // lock speed below which friction holds it
constexpr float64 kLeverRest = 0.001;  // lever speed below which friction holds it
// The slot catch in SetContinuousState still holds while the lock is up to this far above
// FractionFix.
constexpr float64 kCatchMargin = 0.01;

// Zero counts as negative, so a zero error or speed gives -1.
float64 Sign(float64 x) { return x > 0.0 ? 1.0 : -1.0; }

void RegisterGatedLever(zvtypeinfo& type)
{
    zvproperties<gated_lever>(type)
        .Variable("CommandMoveAcceleration", &gated_lever::CommandMoveAcceleration)
        .Variable("CommandMoveStrength", &gated_lever::CommandMoveStrength)
        .Variable("CommandMoveDampening", &gated_lever::CommandMoveDampening)
        .Variable("CommandMoveConstant", &gated_lever::CommandMoveConstant)
        .Variable("CommandUnlockStrength", &gated_lever::CommandUnlockStrength)
        .Variable("CommandUnlockDampening", &gated_lever::CommandUnlockDampening)
        .Variable("CommandReleaseBeforeGate", &gated_lever::CommandReleaseBeforeGate)
        .Variable("GateWidth", &gated_lever::GateWidth)
        .Variable("GateSlot", &gated_lever::GateSlot)
        .Variable("FractionUnlock", &gated_lever::FractionUnlock)
        .Variable("FractionFix", &gated_lever::FractionFix)
        .Variable("LeverFriction", &gated_lever::LeverFriction)
        .Variable("LeverBouncyness", &gated_lever::LeverBouncyness)
        .Variable("LeverInertia", &gated_lever::LeverInertia)
        .Variable("LockFriction", &gated_lever::LockFriction)
        .Variable("LockBouncyness", &gated_lever::LockBouncyness)
        .Variable("LockSpring0", &gated_lever::LockSpring0)
        .Variable("LockSpringX", &gated_lever::LockSpringX)
        .Variable("LockInertia", &gated_lever::LockInertia)
        .Variable("Input", &gated_lever::Input)
        .List("Gates", &gated_lever::Gates)
        .Function<&gated_lever::Output>("Output")
        .Function<&gated_lever::OutputSpeed>("OutputSpeed")
        .Function<&gated_lever::OutputUnlocked>("OutputUnlocked")
        .Function<&gated_lever::OutputUnlockSpeed>("OutputUnlockSpeed");
}
}  // namespace

ZV_REGISTER_TYPE(gated_lever, zvuniverse, RegisterGatedLever)

gated_lever::gated_lever() : zvuniverse(1, 4, 0)
{
    Gates.Append(0.0);
    Gates.Append(1.0);
}

int32 gated_lever::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 4; ++i)
        words[i] = kPlainState;
    return 4;
}

void gated_lever::GetContinuousState(float64* y)
{
    y[0] = lever_position;
    y[1] = lever_speed;
    y[2] = lock_position;
    y[3] = lock_speed;
}

void gated_lever::Initialise()
{
    // The lock's and the lever's accelerations divide by their inertias.
    CheckSetting(LockInertia, "LockInertia", 1e-6, 1e6, 0.05);
    CheckSetting(LeverInertia, "LeverInertia", 1e-6, 1e6, 0.1);
    // A failed list check leaves gate_count at 0, so Count() is 0. NearestGate and GatePosition
    // then both return 0, and SetContinuousState skips all its constraints.
    gate_count = CheckList(Gates, "Gates", -1e6, 1e6) ? Gates.count : 0;
}

int64 gated_lever::NearestGate(float64 p) const
{
    const int64 n = Count();
    // A NaN p fails p > Gates[0] and so also gives gate 0.
    if (n <= 0 || !(p > Gates[0]))
        return 0;
    if (p >= Gates[n - 1])
        return n - 1;
    // Scans upward while the next gate is strictly closer, so a tie stays on the lower gate. With
    // gates 0 and 1, p = 0.6 moves on to index 1 (0.4 < 0.6), while p = 0.5 stays at 0.
    int64 i = 1;
    while (i < n && std::fabs(p - Gates[i]) < std::fabs(p - Gates[i - 1]))
        ++i;
    return i - 1;
}

float64 gated_lever::GatePosition(int64 index) const { return index >= 0 && index < Count() ? Gates[index] : 0.0; }

void gated_lever::Command(float64 input)
{
    // Remembered so that Update recommands only when the input changes.
    last_input = input;
    commanded_gate = NearestGate(Input.Get());
    commanded_position = GatePosition(commanded_gate);
}

void gated_lever::Ramp(float64 r, float64& angle, float64& height) const
{
    const float64 t = std::fabs(r);
    if (GateSlot < t && t < GateWidth)
    {
        // With the defaults the angle is 0.334, taking the sign of r. At r = 0.1 the height is
        // 0.334·0.1 + 0.333 ≈ 0.366, since the height is linear in the signed r.
        angle = (FractionUnlock - FractionFix) * Sign(r);
        height = std::fabs(angle) * r + FractionFix;
        return;
    }
    angle = 0.0;
    height = 0.0;
}

void gated_lever::Update(float64)
{
    // Only a real change recommands: a NaN on either side compares as no change.
    const float64 input = Input.Get();
    if (input < last_input || input > last_input)
        Command(input);

    const float64 x = lever_position;
    const float64 v = lever_speed;
    const float64 y = lock_position;
    const float64 w = lock_speed;
    // k is the gate the lever is nearest to now; e is the signed distance still to go to the
    // commanded position.
    const int64 k = NearestGate(x);
    const float64 e = commanded_position - x;
    const float64 s = Sign(e);

    // The lock is lifted until the lever is in the commanded gate's region.
    const bool unlock = !(k == commanded_gate && (std::fabs(e) < GateWidth || CommandReleaseBeforeGate));
    // While unlocking, the lock gets a constant upward push of LockSpring0 + CommandUnlockStrength
    // (43 with the defaults). Otherwise it gets only damping of its speed, leaving the spring to
    // lower it.
    const float64 unlock_force = unlock ? LockSpring0 + CommandUnlockStrength : -(w * CommandUnlockDampening);
    // Pushes toward the commanded position. With the defaults and a lever at rest 0.5 short: 0 +
    // 5·0.5 + 2.5·(0.25 − 0) + 2 = 5.125.
    const float64 command_force = s * CommandMoveAcceleration * e * e + CommandMoveStrength * e +
                                  CommandMoveDampening * (0.5 * e - v) + s * CommandMoveConstant;

    const float64 r = GatePosition(k) - x;
    const float64 t = std::fabs(r);
    float64 angle = 0.0;
    float64 height = 0.0;
    Ramp(r, angle, height);
    // The spring grows with lift: 3 at y = 0 and 5 at y = 1 with the defaults.
    const float64 spring = y * LockSpringX + LockSpring0;
    // Acts against the sign of r, so it pushes the lever away from the nearest gate while on a
    // ramp.
    const float64 ramp_force = -(std::sin(angle) * spring * LeverFriction);
    float64 plate_force = 0.0;
    // In the slot, or with the lock clear above the ramp, the full spring presses the lock down.
    // Beyond GateWidth the plate force is 0 and SetContinuousState holds the plate height. On a
    // ramp only the normal part, cos(angle)·spring, acts.
    if (t < GateSlot || y > height + kLockTolerance)
        plate_force = -spring;
    else if (t >= GateWidth)
        plate_force = 0.0;
    else
        plate_force = -(std::cos(angle) * spring);

    float64 lock_force = plate_force - LockFriction * w + unlock_force;
    // A lock on its bottom stop pushed downward, or on its top stop pushed upward, gets no force
    // into that stop.
    if ((y < kLockTolerance && lock_force < kForceTolerance) || (lock_force > kForceTolerance && y > 1.0 - kLockTolerance))
        lock_force = 0.0;
    // Static friction: a nearly stopped lock stays put while the force is below LockFriction.
    if (std::fabs(lock_force) < LockFriction && std::fabs(w) < kLockRest)
        lock_force = 0.0;
    lock_acceleration = lock_force / LockInertia;

    float64 lever_force = ramp_force - Sign(v) * LeverFriction + command_force;
    // In the slot with the lock below FractionFix, the lever cannot move, whatever the command.
    if (t < GateSlot && y < FractionFix)
        lever_force = 0.0;
    // Same static friction rule for the lever.
    if (std::fabs(lever_force) < LeverFriction && std::fabs(v) < kLeverRest)
        lever_force = 0.0;
    lever_acceleration = lever_force / LeverInertia;
}

void gated_lever::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Rates are the current speeds and the accelerations stored by the last Update.
    derivatives[0] = lever_speed;
    derivatives[1] = lever_acceleration;
    derivatives[2] = lock_speed;
    derivatives[3] = lock_acceleration;
}

void gated_lever::SetContinuousState(float64, const float64* y)
{
    lever_position = y[0];
    lever_speed = y[1];
    lock_position = y[2];
    lock_speed = y[3];
    const int64 n = Count();
    if (n <= 0)
        return;

    // k and r come from the position before the end-stop clamp below.
    const int64 k = NearestGate(lever_position);
    const float64 gate = Gates[k];
    const float64 r = gate - lever_position;

    // End stops: the lever bounces back off the first and the last gate.
    if (lever_position > Gates[n - 1])
    {
        if (lever_speed > 0.0)
            lever_speed = -(lever_speed * LeverBouncyness);
        lever_position = Gates[n - 1];
    }
    else if (lever_position < Gates[0])
    {
        if (lever_speed < 0.0)
            lever_speed = -(lever_speed * LeverBouncyness);
        lever_position = Gates[0];
    }

    // A lock that is down holds the lever in the slot of its gate.
    if (std::fabs(r) < GateSlot && lock_position < FractionFix + kCatchMargin)
    {
        lever_position = gate;
        lever_speed = 0.0;
    }

    float64 height = 0.0;
    float64 angle = 0.0;
    // Beyond GateWidth the lock rides on the plate at FractionUnlock. In the slot, Ramp yields a
    // height of 0, so the lock can go fully down.
    if (std::fabs(r) > GateWidth)
        height = FractionUnlock;
    else
        Ramp(r, angle, height);

    // Top stop: the lock is held at 1 and its upward speed is reversed and scaled. Returning here
    // skips the floor check below.
    if (lock_position > 1.0)
    {
        if (lock_speed > 0.0)
            lock_speed = -(lock_speed * LockBouncyness);
        lock_position = 1.0;
        return;
    }
    if (lock_position < height)
    {
        const float64 w0 = lock_speed;
        lock_position = height;
        // Only a downward landing above FractionFix bounces. On the plate the angle is 0, so w0 =
        // −1 gives a lock speed of 0.05 with the defaults. On a ramp the rebound splits:
        // cos(angle) goes to the lock and sin(angle) becomes a kick to the lever.
        if (w0 < 0.0 && height > FractionFix)
        {
            lock_speed = -(std::cos(angle) * LockBouncyness * w0);
            lever_speed = lever_speed - std::sin(angle) * LockBouncyness * w0;
        }
    }
}

void gated_lever::Refresh()
{
    // Starts the lever at rest in the commanded gate with the lock down, before any integration.
    Command(Input.Get());
    lever_position = commanded_position;
    lever_speed = 0.0;
    lock_position = 0.0;
    lock_speed = 0.0;
}
