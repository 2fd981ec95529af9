#pragma once
// The pose of a graphics object placed by the simulation: a position message (three doubles) sets
// the translation, an orientation message (quaternion w, x, y, z) the rotation.
#include "foundation/zvmath_types.h"

class zvmessagepump_iterator;

// True when the message's id is one of the two ids (an id of 0 matches nothing); a payload shorter
// than the three or four doubles leaves the pose as it was. taken, when given, tells whether the
// pose took the payload.
bool zvpose_receive(const zvmessagepump_iterator& message, uint32 position_id, uint32 orientation_id,
                    zvmatrix4d& pose, bool* taken = nullptr);
// The point moved by the matrix: rotation and translation.
zvvector3d zvpose_transform_point(const zvmatrix4d& matrix, const zvvector3d& point);
