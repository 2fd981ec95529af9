/*
 * Draws a head-up display placed by pose messages. ReceiveMessage stores the pose, and
 * UpdateTransform multiplies it with the identity local transform. LoadResources installs HUD
 * shaders on every patch, and their parameter callback writes eye_position, which PrepareDraw
 * recomputes from the camera before each patch is drawn.
 */
#include "paint/zvgraphics_hud.h"

#include "paint/zvgraphics_pose.h"
#include "renderer/zvcamera.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

void graphics_hud::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_hud>(type)
        .MessageId("PositionID", &graphics_hud::PositionID)
        .MessageId("OrientationID", &graphics_hud::OrientationID);
}

ZV_REGISTER_TYPE(graphics_hud, graphics, graphics_hud::RegisterProperties)

bool graphics_hud::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return zvpose_receive(message, PositionID, OrientationID, pose);
}

void graphics_hud::LoadResources(const zvstring&)
{
    // The callback reads the eye position of the draw at hand, set by PrepareDraw just before.
    const auto write_eye = [this](zvshader& material) {
        zvshader_hud_display::SetParameters(material, eye_position);
        return true;
    };
    ForEachPatchShaders([&write_eye](zvxglpatch&, zvshader_manager& shaders) {
        shaders.SetShader(1, 1, new zvshader_hud_display(write_eye));
        shaders.SetShader(0, 1, new zvshader_hud_display(write_eye));
        shaders.EnableStateOverride();
    });
}

void graphics_hud::InitTransform() { local_transform = zvmatrix4d::Identity(); }

void graphics_hud::UpdateTransform() { world_transform = zvmatrix4d::Multiply(pose, local_transform); }

zvvector3d graphics_hud::EyeOf(const zvvector3d& camera_position) const
{
    // The camera's offset from the pose origin is dotted with each column of the pose's upper 3x3,
    // which expresses it along the pose's axes: an identity pose at the origin gives the camera
    // position itself.
    const float64 d[3] = {camera_position.x - pose.m[12], camera_position.y - pose.m[13],
                          camera_position.z - pose.m[14]};
    float64 eye[3];
    for (int column = 0; column < 3; ++column)
        eye[column] = d[0] * pose(0, column) + d[1] * pose(1, column) + d[2] * pose(2, column);
    return {eye[0], eye[1], eye[2]};
}

bool graphics_hud::PrepareDraw(zvxglpatch*, zvcamera* camera, int32)
{
    // Without a camera, the previous eye position stays.
    if (camera)
        eye_position = EyeOf(camera->position);
    return true;
}
