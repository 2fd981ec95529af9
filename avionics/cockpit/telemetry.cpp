#include "avionics/cockpit/telemetry.h"

#include "foundation/zvmath.h"
#include "foundation/zvrandom.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>

namespace
{
void RegisterTelemetry(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&telemetry::Body), 0x10000);
}
}  // namespace

ZV_REGISTER_TYPE(telemetry, zvuniverse, RegisterTelemetry)

telemetry::telemetry() : zvuniverse(0, 2, 0)
{
    telemetry_link = this;
    for (float64& entry : noise_table)
    {
        const float64 u = zvrandom::Range(-1.0, 1.0);
        entry = u * u * u;
    }
}

float64 telemetry::Noise(float64 x) const
{
    // The guarded truncation keeps NaN and huge arguments defined; 64 bits keep the period exact
    // for every integer a float64 holds.
    const int32 index = int32(zvmath::TruncateInt64(x) & (kNoiseSize - 1));
    const float64 f = x - std::trunc(x);
    return (1.0 - f) * noise_table[index] + f * noise_table[(index + 1) & (kNoiseSize - 1)];
}

void telemetry::SetMassProperties(float64 mass_in, const zvvector3d& centre_of_gravity_in)
{
    mass = mass_in;
    centre_of_gravity = centre_of_gravity_in;
}

void telemetry::SetContactPoint(const zvvector3d& point)
{
    contact_point = point;
    contact = true;
}

void telemetry::SetDamaged()
{
    damaged = true;
    // A telemetry created by type name has no owner until a model takes it.
    if (owner)
        owner->SetChanged();
}

void telemetry::AppendPosition(const zvvector3d& point)
{
    if (splash_count < kMaxPositionsPerFrame)
        splash_positions[splash_count++] = point;
}

// ---- the model manager's view ----

zvuniverse* zvmodel_world::TelemetryElement(telemetry* element) { return element; }
void zvmodel_world::SetTelemetryOwner(telemetry* element, zvmodelmanager* owner) { element->owner = owner; }

void zvmodel_world::SetMassProperties(telemetry* element, float64 mass, const zvvector3d& centre_of_gravity)
{
    element->SetMassProperties(mass, centre_of_gravity);
}

void zvmodel_world::SetModelLength(telemetry* element, float64 length) { element->SetModelLength(length); }
float64 zvmodel_world::GetModelLength(const telemetry* element) { return element->GetModelLength(); }
void zvmodel_world::SetContactPoint(telemetry* element, const zvvector3d& point) { element->SetContactPoint(point); }
void zvmodel_world::SetDamaged(telemetry* element) { element->SetDamaged(); }
void zvmodel_world::AppendPosition(telemetry* element, const zvvector3d& point) { element->AppendPosition(point); }
rigidbody* zvmodel_world::TelemetryBody(const telemetry* element) { return element->Body; }
void zvmodel_world::SetAirbrakeControl(telemetry* element, float64 value) { element->SetAirbrakeControl(value); }
float64 zvmodel_world::Noise(const telemetry* element, float64 x) { return element->Noise(x); }
