#pragma once
// What the head-up display classes share: the target and source properties, the message-id
// properties that remember their names, the pose messages and the frame every HUD frame starts with.
#include "foundation/zvmath_types.h"
#include "foundation/zvpropertyinfo.h"
#include "foundation/zvstring.h"

#include <cmath>

class zvmessagepump_iterator;

namespace hud_frame
{
inline constexpr float32 kGreen[4] = {0, 1, 0, 1};

// A message-id property as the resolver step links it, that also keeps the name it was given in
// the object: the link step succeeds for a name nothing resolves, so the class reports it itself.
class message_id_property final : public zv2propertyinfo
{
public:
    message_id_property(const zvstring_literal& name_in, uint32 flags_in, int32 offset_in, int32 name_offset_in)
        : zv2propertyinfo(name_in, flags_in, offset_in), resolved(name_in, flags_in, offset_in),
          name_offset(name_offset_in)
    {
    }
    zvstring GetTypeName() override { return resolved.GetTypeName(); }
    zvtypeinfo* GetValueType() override { return resolved.GetValueType(); }
    void* GetAddress(void* object) override { return resolved.GetAddress(object); }
    void WriteText(zvstring& text, void* object) override { resolved.WriteText(text, object); }
    bool IsLink() const override { return true; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        const bool linked = resolved.Link(object, text, context, tag);
        if (object)
            *reinterpret_cast<zvstring*>(static_cast<uint8*>(object) + name_offset) = text;
        return linked;
    }

private:
    zv2propertyinfo_member_messageid resolved;
    int32 name_offset;
};

// TargetScale .. ShowLeadingZeroes, flags 0, in the order description files know them.
template <typename C>
void RegisterTargetProperties(zvtypeinfo& type)
{
    type.AddVariableVector2Float64("TargetScale", zvoffset_of(&C::TargetScale), 0);
    type.AddVariableVector2Float64("TargetPosition", zvoffset_of(&C::TargetPosition), 0);
    type.AddVariableVector2Float64("TargetSize", zvoffset_of(&C::TargetSize), 0);
    type.AddVariableFloat64("TargetStride", zvoffset_of(&C::TargetStride), 0);
    type.AddVariableVector2Float64("SourceScale", zvoffset_of(&C::SourceScale), 0);
    type.AddVariableVector2Float64("SourcePosition", zvoffset_of(&C::SourcePosition), 0);
    type.AddVariableVector2Float64("SourceSize", zvoffset_of(&C::SourceSize), 0);
    type.AddVariableFloat64("SourceStride", zvoffset_of(&C::SourceStride), 0);
    type.AddVariableInt32("Digits", zvoffset_of(&C::Digits), 0);
    type.AddVariableBool("ShowLeadingZeroes", zvoffset_of(&C::ShowLeadingZeroes), 0);
}

// PositionID, OrientationID, VelocityID, each keeping its name in the member beside it.
template <typename C>
void RegisterMessageIds(zvtypeinfo& type, uint32 flags)
{
    type.AddProperty(new message_id_property("PositionID", flags, zvoffset_of(&C::PositionID),
                                             zvoffset_of(&C::PositionName)));
    type.AddProperty(new message_id_property("OrientationID", flags, zvoffset_of(&C::OrientationID),
                                             zvoffset_of(&C::OrientationName)));
    type.AddProperty(new message_id_property("VelocityID", flags, zvoffset_of(&C::VelocityID),
                                             zvoffset_of(&C::VelocityName)));
}

// The viewport divides by the target scale: a zero or non-finite component would make it
// infinite, so such a HUD draws nothing.
inline bool ScaleUsable(const zvvector2d& scale)
{
    return std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x != 0 && scale.y != 0;
}

// One error line per unusable scale and per message name that resolved to no id.
void ReportLoadErrors(const char* type_name, const zvstring& object_name, const zvvector2d& scale,
                      std::initializer_list<std::pair<const char*, std::pair<const zvstring*, uint32>>> ids);

enum class message_kind
{
    none,
    position,
    orientation,
    velocity
};

// The tracked message the iterator stands on, position first; id 0 never matches.
message_kind Classify(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                      uint32 velocity_id);
// The payload's first three doubles; false (and out unchanged) when it is shorter.
bool ReadVector(const zvmessagepump_iterator& message, zvvector3d& out);
// A (w, x, y, z) quaternion, normalised unless zero, into the upper 3 x 3 of the column-major
// matrix; false when the payload is shorter than four doubles.
bool ReadRotation(const zvmessagepump_iterator& message, zvmatrix4d& attitude);
// A tracked message into the pose: a position into position and the attitude's elements 12..14, an
// orientation into its rotation, a velocity into velocity. False for any other message.
bool ReceivePose(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                 uint32 velocity_id, zvvector3d& position, zvmatrix4d& attitude, zvvector3d& velocity);

// The HUD rectangle of the target as the viewport, a canvas of one unit per target pixel, green.
template <typename P>
void SetUp(P& paint, const zvvector2d& scale, const zvvector2d& position, const zvvector2d& size)
{
    paint.SetViewport(position.x / scale.x, position.y / scale.y, size.x / scale.x, size.y / scale.y);
    paint.SetCanvasSize(float32(size.x), float32(size.y));
    paint.ResetTextureMapping();
    paint.SetColor(kGreen[0], kGreen[1], kGreen[2], kGreen[3]);
}
}  // namespace hud_frame
