/*
 * Applies simulation messages to a 4 x 4 pose matrix and moves points with such a matrix.
 * zvpose_receive accepts a message only when its id equals one of the two given ids. It reads
 * either three doubles into the translation elements or a four-double quaternion into the
 * upper-left 3 x 3 block, and leaves the other part untouched, so position and orientation
 * messages may arrive in any order. ReadPayload copies the raw bytes only when the payload is long
 * enough.
 */
#include "paint/zvgraphics_pose.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"

#include <algorithm>
#include <cstring>

namespace
{
// False, and nothing read, when the payload is shorter than the values.
template <size_t N>
bool ReadPayload(const zvmessagepump_iterator& message, float64 (&out)[N])
{
    const uint8* payload = message.Payload();
    // A position needs 24 bytes and an orientation 32; a longer payload is read from its start and
    // the rest is ignored.
    if (!payload || message.PayloadSize() < sizeof(out))
        return false;
    std::memcpy(out, payload, sizeof(out));
    return true;
}
}  // namespace

bool zvpose_receive(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                    zvmatrix4d& pose, bool* taken)
{
    if (taken)
        *taken = false;
    const uint32 id = message.Id();
    if (id == 0 || (id != position_id && id != orientation_id))
        return false;
    if (id == position_id)
    {
        float64 values[3];
        // A short payload still counts as handled (true), with taken left false.
        if (!ReadPayload(message, values))
            return true;
        std::copy(values, values + 3, pose.m + 12);
    }
    else
    {
        float64 values[4];
        if (!ReadPayload(message, values))
            return true;
        zvquaterniond q;
        q.w = values[0];
        q.x = values[1];
        q.y = values[2];
        q.z = values[3];
        // An all-zero quaternion is passed on without normalizing.
        if (q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z > 0)
            q.Normalize();
        const zvmatrix3d rotation = zvmath::QuaternionToMatrix(q);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                pose(row, column) = rotation(row, column);
    }
    if (taken)
        *taken = true;
    return true;
}

zvvector3d zvpose_transform_point(const zvmatrix4d& matrix, const zvvector3d& point)
{
    const float64 p[3] = {point.x, point.y, point.z};
    float64 out[3];
    // Affine only: the matrix's bottom row is not used. With identity rotation and translation (1,
    // 2, 3), the point (0, 0, 0) maps to (1, 2, 3).
    for (int row = 0; row < 3; ++row)
        out[row] = matrix(row, 0) * p[0] + matrix(row, 1) * p[1] + matrix(row, 2) * p[2] + matrix(row, 3);
    return {out[0], out[1], out[2]};
}
