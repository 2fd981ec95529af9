/*
 * Implements the shared engine behaviour. Each engine adds one to the summary's engine count. A
 * shaft engine keeps its damaged flag as one discrete value, tells telemetry when it is damaged
 * and pushes torque and inertia into its shaft. A name joined with two suffixes gives two message
 * ids.
 */
#include "simulation/engines/engine_family.h"

#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>

void engine_element::CollectModelInfo(zvmodel_summary& summary) { ++summary.engine_count; }

void shaft_engine::GetDiscreteState(float64* z) { z[0] = damaged ? 1.0 : 0.0; }

// NaN clears the flag before DamagedBy is asked, so an override only judges numbers; the base sets
// it for any nonzero value, 1.0 or -0.5 alike.
void shaft_engine::SetDiscreteState(const float64* z) { damaged = !std::isnan(z[0]) && DamagedBy(z[0]); }

void shaft_engine::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

bool shaft_engine::DamagedBy(float64 value) const { return value != 0.0; }

void shaft_engine::Damage(float64)
{
    damaged = true;
    if (telemetry_link)
        zvmodel_world::SetDamaged(telemetry_link);
}

void shaft_engine::PushToShaft(float64 torque)
{
    AddTorque.Set(torque);
    AddInertia.Set(RotationInertia);
}

void engine_outputs::Register(zvmodelmanager& manager, const zvstring& name, const char* first_suffix,
                              const char* second_suffix)
{
    first = manager.GetMessageId(name + zvstring(first_suffix));
    second = manager.GetMessageId(name + zvstring(second_suffix));
}

void engine_outputs::Write(zvmessagepump& pump, float64 first_value, float64 second_value) const
{
    pump.SendDouble(first, first_value);
    pump.SendDouble(second, second_value);
}
