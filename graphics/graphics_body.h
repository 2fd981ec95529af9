#pragma once
// Graphics of an aircraft part that follows one simulated body: the body's position and
// orientation messages build the body matrix from which the classes derive the world transform.
#include "paint/graphics.h"

class graphics_body : public graphics
{
    ZV_DECLARE_TYPE(graphics_body)
public:
    // Position (three doubles) and orientation (quaternion w, x, y, z) of the body; a payload too
    // short for its values leaves the matrix as it is but still answers for its id.
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    // world = body matrix x local; the UpdateTransform of the classes that only follow the body.
    void UpdateFromBody();
    // local := identity; the InitTransform of the classes that keep no local offset.
    void ResetLocal();
    static void RegisterProperties(zvtypeinfo& type);

    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    zvmatrix4d body_matrix = zvmatrix4d::Identity();
};
