/*
 * Registers five drivetrain types and implements them. Only the shaft has continuous state. Each
 * SetContinuousState resets its sums to its own inertia and friction, the linked elements push
 * loads into them through actions, and GetDerivatives turns the total into an acceleration. The
 * gear and the meter pass side 0's loads on to side 1 as they arrive. The driveshaft and the
 * friction element compute a torque in Update from linked speeds, and for the driveshaft also
 * angles, then push it out.
 */
#include "simulation/engines/drivetrain_shafts.h"

namespace
{
// DesignRotationSpeed only scales OutputNormalizedSpeed.
void RegisterShaft(zvtypeinfo& type)
{
    zvproperties<drivetrain_shaft>(type)
        .Variable("Inertia", &drivetrain_shaft::Inertia)
        .Variable("Friction", &drivetrain_shaft::Friction)
        .Variable("DesignRotationSpeed", &drivetrain_shaft::DesignRotationSpeed)
        .Variable("RotationSpeed", &drivetrain_shaft::RotationSpeed)
        .Function<&drivetrain_shaft::OutputRotationAngle>("OutputRotationAngle")
        .Function<&drivetrain_shaft::OutputRotationSpeed>("OutputRotationSpeed")
        .Function<&drivetrain_shaft::OutputNormalizedSpeed>("OutputNormalizedSpeed")
        .Action<&drivetrain_shaft::AddTorque>("AddTorque")
        .Action<&drivetrain_shaft::AddInertia>("AddInertia")
        .Action<&drivetrain_shaft::AddFriction>("AddFriction");
}

void RegisterGear(zvtypeinfo& type)
{
    zvproperties<drivetrain_gear>(type)
        .Variable("ReductionRatio", &drivetrain_gear::ReductionRatio)
        .Function<&drivetrain_gear::OutputRotationAngle0>("OutputRotationAngle0")
        .Function<&drivetrain_gear::OutputRotationSpeed0>("OutputRotationSpeed0")
        .Action<&drivetrain_gear::AddTorque0>("AddTorque0")
        .Action<&drivetrain_gear::AddInertia0>("AddInertia0")
        .Action<&drivetrain_gear::AddFriction0>("AddFriction0")
        .Variable("InputRotationAngle1", &drivetrain_gear::InputRotationAngle1)
        .Variable("InputRotationSpeed1", &drivetrain_gear::InputRotationSpeed1)
        .Variable("AddTorque1", &drivetrain_gear::AddTorque1)
        .Variable("AddInertia1", &drivetrain_gear::AddInertia1)
        .Variable("AddFriction1", &drivetrain_gear::AddFriction1);
}

void RegisterMeter(zvtypeinfo& type)
{
    zvproperties<drivetrain_meter>(type)
        .Function<&drivetrain_meter::OutputRotationAngle0>("OutputRotationAngle0")
        .Function<&drivetrain_meter::OutputRotationSpeed0>("OutputRotationSpeed0")
        .Action<&drivetrain_meter::AddTorque0>("AddTorque0")
        .Action<&drivetrain_meter::AddInertia0>("AddInertia0")
        .Action<&drivetrain_meter::AddFriction0>("AddFriction0")
        .Variable("InputRotationAngle1", &drivetrain_meter::InputRotationAngle1)
        .Variable("InputRotationSpeed1", &drivetrain_meter::InputRotationSpeed1)
        .Variable("AddTorque1", &drivetrain_meter::AddTorque1)
        .Variable("AddInertia1", &drivetrain_meter::AddInertia1)
        .Variable("AddFriction1", &drivetrain_meter::AddFriction1)
        .Function<&drivetrain_meter::OutputTorque>("OutputTorque");
}

// Only variables: the driveshaft offers no actions; it reads two ports and pushes torque into
// both.
void RegisterDriveshaft(zvtypeinfo& type)
{
    zvproperties<drivetrain_driveshaft>(type)
        .Variable("TorsionalStiffness", &drivetrain_driveshaft::TorsionalStiffness)
        .Variable("TorsionalDamping", &drivetrain_driveshaft::TorsionalDamping)
        .Variable("InputRotationAngle0", &drivetrain_driveshaft::InputRotationAngle0)
        .Variable("InputRotationSpeed0", &drivetrain_driveshaft::InputRotationSpeed0)
        .Variable("AddTorque0", &drivetrain_driveshaft::AddTorque0)
        .Variable("InputRotationAngle1", &drivetrain_driveshaft::InputRotationAngle1)
        .Variable("InputRotationSpeed1", &drivetrain_driveshaft::InputRotationSpeed1)
        .Variable("AddTorque1", &drivetrain_driveshaft::AddTorque1);
}

void RegisterFriction(zvtypeinfo& type)
{
    zvproperties<drivetrain_friction>(type)
        .Variable("InputRotationSpeed", &drivetrain_friction::InputRotationSpeed)
        .Variable("AddTorque", &drivetrain_friction::AddTorque);
}
}  // namespace

ZV_REGISTER_TYPE(drivetrain_shaft, zvuniverse, RegisterShaft)
ZV_REGISTER_TYPE(drivetrain_gear, zvuniverse, RegisterGear)
ZV_REGISTER_TYPE(drivetrain_meter, zvuniverse, RegisterMeter)
ZV_REGISTER_TYPE(drivetrain_driveshaft, zvuniverse, RegisterDriveshaft)
ZV_REGISTER_TYPE(drivetrain_friction, zvuniverse, RegisterFriction)

// ---- drivetrain_shaft ----

drivetrain_shaft::drivetrain_shaft() : zvuniverse(0, 2, 0) {}

int32 drivetrain_shaft::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    return 2;
}

void drivetrain_shaft::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = RotationSpeed;
}

// The sums start from the shaft's own inertia and friction, and loads pushed afterwards add to
// them until GetDerivatives uses them.
void drivetrain_shaft::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    RotationSpeed = y[1];
    sums.Reset(Inertia, Friction);
}

// Example with Inertia 0.5, Friction 4, the shaft at rest and nothing else pushed: a torque of 2
// is cancelled and the shaft stays still. A torque of 10 has its friction capped at -4, which
// leaves 6 and an acceleration of 12.
void drivetrain_shaft::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = RotationSpeed;
    derivatives[1] = sums.Accelerate(RotationSpeed);
}

// ---- the stateless elements ----

drivetrain_gear::drivetrain_gear() = default;

drivetrain_meter::drivetrain_meter() = default;

// The sum is rebuilt from zero for each state and copied out at derivative time, so OutputTorque
// holds the last complete total rather than a partial one.
void drivetrain_meter::SetContinuousState(float64, const float64*) { torque_sum = 0.0; }
void drivetrain_meter::GetDerivatives(float64, const float64*, float64*) { published_torque = torque_sum; }

drivetrain_driveshaft::drivetrain_driveshaft() = default;

// The torques are equal and opposite. With stiffness 1000, an angle difference of 0.01, damping 2
// and a speed difference of 1, side 0 receives +12 and side 1 receives -12, pulling the lagging
// side 0 forward.
void drivetrain_driveshaft::Update(float64)
{
    const float64 torque = TorsionalStiffness * (InputRotationAngle1.Get() - InputRotationAngle0.Get()) +
                           TorsionalDamping * (InputRotationSpeed1.Get() - InputRotationSpeed0.Get());
    AddTorque0.Set(torque);
    AddTorque1.Set(-torque);
}

drivetrain_friction::drivetrain_friction() = default;

// The drag opposes the speed because kGain is negative: a speed of 30 gives -400 and a torque of
// about -26.7. Beyond a speed of 187.5 either way the drag clamps at 2500, so the torque never
// exceeds about 166.7 in magnitude.
void drivetrain_friction::Update(float64)
{
    const float64 drag = kGain * InputRotationSpeed.Get();
    const float64 limited = drag < -kLimit ? -kLimit : (kLimit < drag ? kLimit : drag);
    AddTorque.Set(kScale * limited);
}
