#include "avionics/cockpit/zvcontrol.h"

#include "simulation/modelmanager/zvmodel_world.h"

#include <cmath>
#include <cstring>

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

const struct
{
    const char* word;
    uint32 bit;
} kQualifierWords[] = {
    {"normalized", 0x100}, {"discrete", 0x200}, {"maximum", 0x800}, {"coarse", 0x2000},
    {"toggle", 0x20},      {"value", 0x40},     {"setting", 0x10000}, {"synchronize", 0x20000},
    {"step", 0x8000},      {"active", 0x80},
};
}  // namespace

ZV_REGISTER_RECORD_TYPE(control_message, RegisterControlMessage)
ZV_REGISTER_ROOT_TYPE(zvcontrol, RegisterControl)

void control_message::ParseQualifiers(uint32& flags, const zvstring& text)
{
    for (const auto& qualifier : kQualifierWords)
        if (text.FindNoCase(zvstring(qualifier.word)) >= 0)
            flags |= qualifier.bit;
}

control_message_record::control_message_record()
{
    header.hash = zvstring_literal("invalid").hash;
    header.value_type = kValueNone;
    header.flags = control_message::kFromControl;
    header.size = sizeof(control_message_header);
}

float64 control_message_record::DoubleValue() const
{
    float64 value;
    std::memcpy(&value, payload, sizeof value);
    return value;
}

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
        std::memcpy(record.payload, &message.Value, sizeof message.Value);
        record.header.value_type = control_message_record::kValueDouble;
        record.header.size = sizeof(control_message_header) + sizeof(float64);
        record.header.flags |= control_message::kPrepared;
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
