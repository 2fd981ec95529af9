/*
 * Base cockpit control: registered as a root type with a name, group, reference point R0,
 * orientation B0, direction vectors, step sizes, an optional input transform and five messages
 * (push, pull, rotate, step and press). PrepareMessages turns each non-empty message description
 * into a prepared record, indexed by that fixed order. GetPosition and GetOrientation apply the
 * linked transform to R0 and B0, or return them as they are when it is unlinked. The base versions
 * report no hit, add no outline and take no message. The zvmodel_world functions at the end are
 * the manager's access to these members.
 */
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

void RegisterControl(zvtypeinfo& type)
{
    zvproperties<zvcontrol>(type)
        .Variable("Name", &zvcontrol::Name)
        .Variable("Type", &zvcontrol::Type)
        .Variable("Group", &zvcontrol::Group)
        .Variable("R0", &zvcontrol::R0)
        .Variable("B0", &zvcontrol::B0)
        .Variable("Direction", &zvcontrol::Direction)
        .Variable("Direction2", &zvcontrol::Direction2)
        .Variable("StepDistance", &zvcontrol::StepDistance)
        .Variable("StepAngle", &zvcontrol::StepAngle)
        .Variable("InputTransform", &zvcontrol::InputTransform)
        .Variable("OnPush", &zvcontrol::OnPush)
        .Variable("OnPull", &zvcontrol::OnPull)
        .Variable("OnRotate", &zvcontrol::OnRotate)
        .Variable("OnStep", &zvcontrol::OnStep)
        .Variable("OnPress", &zvcontrol::OnPress);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(control_message, RegisterControlMessage)
ZV_REGISTER_ROOT_TYPE(zvcontrol, RegisterControl)

zvcontrol::~zvcontrol() = default;

bool zvcontrol::ReceiveMessage(const zvmessagepump_iterator&) { return false; }

void zvcontrol::PrepareMessages()
{
    // Array order fixes the record index: records[0] is OnPush and records[4] is OnPress.
    const control_message* messages[kMessageCount] = {&OnPush, &OnPull, &OnRotate, &OnStep, &OnPress};
    for (int32 i = 0; i < kMessageCount; ++i)
    {
        const control_message& message = *messages[i];
        // A message with no name leaves its record as it was.
        if (message.Message.IsEmpty())
            continue;
        control_message_record& record = records[i];
        record.header.hash = message.Message.Hash();
        control_message::ParseQualifiers(record.header.flags, message.Qualifiers);
        record.SetDouble(message.Value);
        // kPrepared is OR'd in after parsing, so it sits alongside the qualifier flags.
        record.header.flags |= control_message_record::kPrepared;
    }
}

// Euclidean distance to the untransformed R0; InputTransform is not applied here.
float64 zvcontrol::DistanceToPoint(const zvvector3d& point)
{
    const float64 dx = point.x - R0.x, dy = point.y - R0.y, dz = point.z - R0.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The base control is never hit; both components report kMiss.
zvvector2d zvcontrol::IntersectSegment(const zvvector3d&, const zvvector3d&) { return {kMiss, kMiss}; }

zvvector3d zvcontrol::GetPosition() const
{
    if (InputTransform.IsUnconnected())
        return R0;
    const zvmatrix4d m = InputTransform.Get();
    // Affine use of the upper three rows: rotation plus translation. Example: an identity rotation
    // with translation (1,0,0) moves R0 = (0,2,0) to (1,2,0).
    return {m(0, 0) * R0.x + m(0, 1) * R0.y + m(0, 2) * R0.z + m(0, 3),
            m(1, 0) * R0.x + m(1, 1) * R0.y + m(1, 2) * R0.z + m(1, 3),
            m(2, 0) * R0.x + m(2, 1) * R0.y + m(2, 2) * R0.z + m(2, 3)};
}

zvmatrix3d zvcontrol::GetOrientation() const
{
    if (InputTransform.IsUnconnected())
        return B0;
    // Each local axis is turned by the transform; its translation does not enter.
    const zvmatrix4d m = InputTransform.Get();
    zvmatrix3d out;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out(row, column) = m(row, 0) * B0(0, column) + m(row, 1) * B0(1, column) + m(row, 2) * B0(2, column);
    return out;
}

void zvcontrol::AddOutline(zvslist<zvvector3d>&) {}

// ---- the model manager's view ----

zvtypeinfo* zvmodel_world::ControlType() { return zvcontrol::StaticTypeInfo(); }
const zvstring& zvmodel_world::ControlName(const zvcontrol* control) { return control->Name; }

bool zvmodel_world::ControlReceiveMessage(zvcontrol* control, const zvmessagepump_iterator& message)
{
    return control->ReceiveMessage(message);
}

void zvmodel_world::PrepareControlMessages(zvcontrol* control) { control->PrepareMessages(); }
// The manager releases a control through this call.
void zvmodel_world::DeleteControl(zvcontrol* control) { delete control; }
