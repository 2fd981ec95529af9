#include "avionics/cockpit/telemetry.h"

#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

ZV_REGISTER_TYPE(telemetry, zvuniverse, zv_no_properties)

telemetry::telemetry() : zvuniverse(0, 2, 0) { telemetry_link = this; }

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
