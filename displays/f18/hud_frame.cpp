/*
 * Turns pose messages from the message pump into a HUD's position, attitude and velocity, and logs
 * load-time setup errors. ReceivePose classifies a message by its id against the three tracked
 * ids, then reads the payload as raw doubles: three for a vector, or four for a quaternion that
 * fills the rotation part of a column-major matrix. A position also fills that matrix's
 * translation, so the attitude carries the whole pose.
 */
#include "displays/f18/hud_frame.h"

#include "foundation/zvlog.h"
#include "foundation/zvmessagepump.h"

#include <cstring>

namespace hud_frame
{
void ReportLoadErrors(const char* type_name, const zvstring& object_name, const zvvector2d& scale,
                      std::initializer_list<std::pair<const char*, std::pair<const zvstring*, uint32>>> ids)
{
    const zvstring type(type_name);
    if (!ScaleUsable(scale))
        zvlog::Print(true, "display", "%s %s: TargetScale (%f, %f) has a zero or non-finite component, nothing is drawn\n",
                     type, object_name, scale.x, scale.y);
    for (const auto& [property, id] : ids)
        if (!id.first->IsEmpty() && id.second == 0)
            zvlog::Print(true, "display", "%s %s: %s names the message \"%s\", which has no id\n", type, object_name,
                         zvstring(property), *id.first);
}

message_kind Classify(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                      uint32 velocity_id)
{
    const uint32 id = message.Id();
    // Checked first, so a tracked id that stayed 0 never matches a message whose id is also 0.
    if (id == 0)
        return message_kind::none;
    if (id == position_id)
        return message_kind::position;
    if (id == orientation_id)
        return message_kind::orientation;
    if (id == velocity_id)
        return message_kind::velocity;
    return message_kind::none;
}

namespace
{
template <size_t N>
bool ReadDoubles(const zvmessagepump_iterator& message, float64 (&out)[N])
{
    const uint8* payload = message.Payload();
    if (!payload || message.PayloadSize() < sizeof(out))
        return false;
    // sizeof(out) is the whole array, 24 bytes for ReadVector and 32 for ReadRotation; memcpy
    // needs no double alignment in the payload.
    std::memcpy(out, payload, sizeof(out));
    return true;
}
}  // namespace

bool ReadVector(const zvmessagepump_iterator& message, zvvector3d& out)
{
    float64 v[3];
    if (!ReadDoubles(message, v))
        return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadRotation(const zvmessagepump_iterator& message, zvmatrix4d& attitude)
{
    float64 q[4];
    if (!ReadDoubles(message, q))
        return false;
    const float64 norm = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // A zero quaternion skips this and gives the identity, since every product in the matrix is
    // then 0.
    if (norm > 0)
    {
        const float64 length = std::sqrt(norm);
        for (float64& value : q)
            value /= length;
    }
    const float64 w = q[0], x = q[1], y = q[2], z = q[3];
    // Only the upper 3 x 3 is written; elements 12..14 keep the translation a position message put
    // there.
    float64* m = attitude.m;
    // Column-major: element 4c + r is row r of column c.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    return true;
}

bool ReceivePose(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                 uint32 velocity_id, zvvector3d& position, zvmatrix4d& attitude, zvvector3d& velocity)
{
    switch (Classify(message, position_id, orientation_id, velocity_id))
    {
    case message_kind::position:
        if (ReadVector(message, position))
        {
            attitude.m[12] = position.x;
            attitude.m[13] = position.y;
            attitude.m[14] = position.z;
        }
        // True even for a short payload: the message was a tracked one, only its data is dropped.
        return true;
    case message_kind::orientation:
        ReadRotation(message, attitude);
        return true;
    case message_kind::velocity:
        ReadVector(message, velocity);
        return true;
    case message_kind::none:
        break;
    }
    return false;
}
}  // namespace hud_frame
