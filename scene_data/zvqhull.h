#pragma once
// Convex hull of a 3-d point set through qhull, returned as a compact vertex array and face list.
#include "foundation/zvtypes.h"

class zvqhull
{
public:
    // Hull of point_count points (x, y, z consecutive; read in place). joggle runs qhull with "QJ", so
    // that every face is a triangle; report_messages sends qhull's own messages to the log.
    // On success the outputs come from zvmemory::Allocate and belong to the caller: vertices holds
    // 3 x vertex_count coordinates (those of the input points, in qhull's vertex order), faces holds
    // per face its vertex count followed by that many indices into vertices (face_count + index_count
    // entries). On failure the outputs are not set. One hull at a time.
    static bool ConvexHull(int32 point_count, const float64* points, int32& vertex_count, float64*& vertices,
                           int32& face_count, int32& index_count, int32*& faces, bool joggle,
                           bool report_messages);
};
