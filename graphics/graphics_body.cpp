/*
 * Registers the body-following graphics type and its two message ids. It decodes pose messages
 * into body_matrix and offers helpers that reset the local transform and rebuild the world
 * transform as body times local. The derived classes use these helpers as their InitTransform and
 * UpdateTransform.
 */
#include "graphics/graphics_body.h"

#include "paint/zvgraphics_pose.h"

void graphics_body::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_body>(type)
        .MessageId("PositionID", &graphics_body::PositionID)
        .MessageId("OrientationID", &graphics_body::OrientationID);
}

ZV_REGISTER_TYPE(graphics_body, graphics, graphics_body::RegisterProperties)
// The value type of references to graphics objects, there from start-up like the classes.
[[maybe_unused]] static const zvtypeinfo* const zv_registered_graphics_pointer = zvpointer_typeinfo<graphics>();

bool graphics_body::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return zvpose_receive(message, PositionID, OrientationID, body_matrix);
}

void graphics_body::UpdateFromBody() { world_transform = zvmatrix4d::Multiply(body_matrix, local_transform); }

void graphics_body::ResetLocal() { local_transform = zvmatrix4d::Identity(); }
