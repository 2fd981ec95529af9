#include "avionics/cockpit/zvcontrol.h"

#include "simulation/modelmanager/zvmodel_world.h"

#include <cmath>

namespace
{
void RegisterControlMessage(zvtypeinfo& type)
{
    zvproperties<control_message>(type)
        .Variable("Message", &control_message::Message)
        .Variable("Qualifiers", &control_message::Qualifiers)
        .Variable("Value", &control_message::Value);
}

void RegisterControl(zvtypeinfo& type) { zvproperties<zvcontrol>(type).Variable("Name", &zvcontrol::Name); }
}  // namespace

ZV_REGISTER_RECORD_TYPE(control_message, RegisterControlMessage)
ZV_REGISTER_ROOT_TYPE(zvcontrol, RegisterControl)

zvcontrol::~zvcontrol() = default;

bool zvcontrol::ReceiveMessage(const zvmessagepump_iterator&) { return false; }

void zvcontrol::PrepareMessages()
{
    const control_message* messages[kMessageCount] = {&OnPush, &OnPull, &OnRotate, &OnStep, &OnPress};
    for (int32 i = 0; i < kMessageCount; ++i)
    {
        const control_message& message = *messages[i];
        if (message.Message.IsEmpty())
            continue;
        control_message_record& record = records[i];
        record.header.hash = message.Message.Hash();
        control_message::ParseQualifiers(record.header.flags, message.Qualifiers);
        record.SetDouble(message.Value);
        record.header.flags |= control_message_record::kPrepared;
    }
}

float64 zvcontrol::DistanceToPoint(const zvvector3d& point)
{
    const float64 dx = point.x - R0.x, dy = point.y - R0.y, dz = point.z - R0.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

zvvector2d zvcontrol::IntersectSegment(const zvvector3d&, const zvvector3d&) { return {kMiss, kMiss}; }

void zvcontrol::AddOutline(zvslist<zvvector3d>&) {}

// ---- the model manager's view ----

zvtypeinfo* zvmodel_world::ControlType() { return zvcontrol::StaticTypeInfo(); }
const zvstring& zvmodel_world::ControlName(const zvcontrol* control) { return control->Name; }

bool zvmodel_world::ControlReceiveMessage(zvcontrol* control, const zvmessagepump_iterator& message)
{
    return control->ReceiveMessage(message);
}

void zvmodel_world::PrepareControlMessages(zvcontrol* control) { control->PrepareMessages(); }
void zvmodel_world::DeleteControl(zvcontrol* control) { delete control; }
