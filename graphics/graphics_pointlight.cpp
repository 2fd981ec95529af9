/*
 * Places a point light from the latest body pose and works out the glow a camera sees of it.
 * ReceiveMessage copies position and orientation messages into body_matrix. Update then chains
 * that matrix, the optional input transform and the local translation into world_transform. It
 * derives the glow's colour, size and radius from the angle between the light's X0 axis and the
 * camera direction. InitTransform sets the translation from Shift, but Update overwrites it with
 * R0.
 */
#include "graphics/graphics_pointlight.h"

#include "paint/zvgraphics_pose.h"
#include "renderer/zvcamera.h"

#include <cmath>

void graphics_pointlight::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_pointlight>(type)
        .MessageId("PositionID", &graphics_pointlight::PositionID)
        .MessageId("OrientationID", &graphics_pointlight::OrientationID)
        .Variable("Shift", &graphics_pointlight::Shift)
        .Variable("InputModulation", &graphics_pointlight::InputModulation)
        .Variable("InputTransform", &graphics_pointlight::InputTransform)
        .Variable("R0", &graphics_pointlight::R0)
        .Variable("X0", &graphics_pointlight::X0)
        .Variable("Color", &graphics_pointlight::Color)
        .Variable("ConeCenter", &graphics_pointlight::ConeCenter)
        .Variable("ConeCutoff", &graphics_pointlight::ConeCutoff)
        .Variable("Size", &graphics_pointlight::Size)
        .Variable("Brightness", &graphics_pointlight::Brightness);
}
ZV_REGISTER_TYPE(graphics_pointlight, graphics, graphics_pointlight::RegisterProperties)

bool graphics_pointlight::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return zvpose_receive(message, PositionID, OrientationID, body_matrix);
}

void graphics_pointlight::InitTransform()
{
    local_transform = zvmatrix4d::Identity();
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
}

void graphics_pointlight::Scale(float64 factor, bool)
{
    Shift = {Shift.x * factor, Shift.y * factor, Shift.z * factor};
}

void graphics_pointlight::AddRenderItems(zvslist<graphics_render_item>& items)
{
    items.Append({this, nullptr, graphics_render_item::kPointLight});
}

void graphics_pointlight::Update(const zvcamera& camera, graphics_pointlight_glow& glow)
{
    // R0 replaces whatever InitTransform put into the local translation.
    local_transform.m[12] = R0.x;
    local_transform.m[13] = R0.y;
    local_transform.m[14] = R0.z;
    // An unconnected input transform leaves the body matrix alone.
    const zvmatrix4d carrier =
        InputTransform.IsUnconnected() ? body_matrix : zvmatrix4d::Multiply(body_matrix, InputTransform.Get());
    world_transform = zvmatrix4d::Multiply(carrier, local_transform);

    const float64* w = world_transform.m;
    const float64 vx = camera.position.x - w[12];
    const float64 vy = camera.position.y - w[13];
    const float64 vz = camera.position.z - w[14];
    // The small term keeps a camera sitting on the light from dividing by zero.
    const float64 k = 1.0 / (std::sqrt(vx * vx + vy * vy + vz * vz) + 0.001);
    // X0 turned by the rotation part of the world transform; for a unit X0, c is the cosine of its
    // angle to the camera direction.
    const float64 ax = w[0] * X0.x + w[4] * X0.y + w[8] * X0.z;
    const float64 ay = w[1] * X0.x + w[5] * X0.y + w[9] * X0.z;
    const float64 az = w[2] * X0.x + w[6] * X0.y + w[10] * X0.z;
    const float64 c = (ax * vx + ay * vy + az * vz) * k;

    // g ramps from 0 at ConeCutoff to 1 at ConeCenter: with the defaults 0 and 0.7, c = 0.35 gives
    // 0.5.
    float64 g = (c - ConeCutoff) / (ConeCenter - ConeCutoff);
    // Written so that not-a-number falls to 0 and +infinity to 1.
    g = g > 0 ? (g < 1 ? g : 1.0) : 0.0;
    g = g * Brightness * InputModulation.Get();
    // The intensity saturates: g = 1 gives about 0.59, and a large g approaches 1 / 0.7.
    const float64 intensity = g / (0.7 * g + 1.0);

    glow.red = intensity * Color.x;
    glow.green = intensity * Color.y;
    glow.blue = intensity * Color.z;
    glow.alpha = 1.0;
    glow.size = Size;
    // The radius grows with g: g = 0 with the default Size gives 8 x 0.025 = 0.2.
    glow.radius = (g + 8.0) * Size;
}
