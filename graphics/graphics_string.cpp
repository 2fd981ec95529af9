/*
 * Sets up the two yaw-string bodies: registration, message handling, shader binding and, for the
 * bending string, the per-segment transforms. Positions arrive as messages into points, and
 * UpdateTransform turns them into root_turn, segment_transforms and world_transform. The shader
 * callbacks bound in LoadResources read R0, X0, Length and segment_transforms through pointers
 * when a draw is prepared. The yaw string keeps its transforms at the identity and tracks a
 * received direction, which PreRender normalises.
 */
#include "graphics/graphics_string.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_evaluation.h"
#include "graphics/graphics_shader_binding.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

#include <algorithm>
#include <cmath>

namespace
{
// Colour shaders in slots 1 and 0, the depth twin in slot 2, all opaque. The values are read when
// the renderer prepares a draw. With a length, r0.w is the segments per length unit (0 for a zero
// length rather than infinity); without, the yaw string's fixed 40.
void AttachYawstringShaders(graphics& object, const zvvector3d& r0, const zvvector3d& x0, const float64* length,
                            const zvslist<zvmatrix4d>& transforms)
{
    // The callbacks capture addresses, not copies, so they see later writes to the body's R0, X0,
    // Length and transform list; the body must outlive the shaders it installs.
    object.ForEachPatchShaders([&](zvxglpatch& patch, zvshader_manager& shaders) {
        const graphics_shader_parameters record =
            graphics_shader_record(&object, patch, graphics_hint_has(patch, "interior") ? 1.0 : 0.0);
        const zvvector3d* root = &r0;
        const zvvector3d* axis = &x0;
        const zvslist<zvmatrix4d>* list = &transforms;
        // Example: a Length of 2 gives 8 / 2 = 4; the lambda holds the pointer, so a changed
        // Length takes effect at the next draw.
        const auto w = [length] { return !length ? 40.0 : *length != 0 ? 8.0 / *length : 0.0; };
        const auto colour = [record, root, axis, w, list](zvshader& shader) {
            zvshader_lads_standard_yawstring::SetParameters(
                shader, record.texcoord_scaling, zvmatrix3d::Identity(), zvvector4d{}, record.interior_brighten,
                {root->x, root->y, root->z, w()}, {axis->x, axis->y, axis->z, 0}, *list);
            return true;
        };
        const auto depth = [root, axis, w, list](zvshader& shader) {
            zvshader_lads_standard_yawstring_depth::SetParameters(shader, {root->x, root->y, root->z, w()},
                                                                  {axis->x, axis->y, axis->z, 0}, *list);
            return true;
        };
        // Slots 1 and 0 get separate shader objects built from the same colour callback.
        shaders.SetShader(1, 0, new zvshader_lads_standard_yawstring(colour));
        shaders.SetShader(0, 0, new zvshader_lads_standard_yawstring(colour));
        shaders.SetShader(2, 0, new zvshader_lads_standard_yawstring_depth(depth));
    });
}

// One identity per segment; a count of zero or less gives an empty list.
zvslist<zvmatrix4d> Identities(int32 count)
{
    zvslist<zvmatrix4d> list;
    for (int32 k = 0; k < count; ++k)
        list.Append(zvmatrix4d::Identity());
    return list;
}
}  // namespace

// ---- graphics_string -------------------------------------------------------------------------------

void graphics_string::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_string>(type)
        .MessageId("Position1ID", &graphics_string::Position1ID)
        .MessageId("Position2ID", &graphics_string::Position2ID)
        .MessageId("Position3ID", &graphics_string::Position3ID)
        .MessageId("Position4ID", &graphics_string::Position4ID)
        .MessageId("Position5ID", &graphics_string::Position5ID)
        .MessageId("Position6ID", &graphics_string::Position6ID)
        .MessageId("Position7ID", &graphics_string::Position7ID)
        .MessageId("Position8ID", &graphics_string::Position8ID)
        .Variable("R0", &graphics_string::R0)
        .Variable("X0", &graphics_string::X0)
        .Variable("Y0", &graphics_string::Y0)
        .Variable("Z0", &graphics_string::Z0)
        .Variable("Length", &graphics_string::Length);
}

ZV_REGISTER_TYPE(graphics_string, graphics_body, graphics_string::RegisterProperties)

graphics_string::graphics_string()
{
    // Nine points, the root and eight received positions, all at the origin until messages arrive.
    for (int32 k = 0; k < kPointCount; ++k)
        points.Append(zvvector3d{});
    // Filled to kPointCount so UpdateTransform can assign indices 0 to 8 without growing the list.
    segment_transforms = Identities(kPointCount);
}

bool graphics_string::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // ids[k] feeds points[k + 1], keeping index 0 for the root.
    const uint32 ids[8] = {Position1ID, Position2ID, Position3ID, Position4ID,
                           Position5ID, Position6ID, Position7ID, Position8ID};
    for (int32 k = 0; k < 8; ++k)
    {
        float64 values[3];
        if (!graphics_message_is(message, ids[k]))
            continue;
        // The message is taken once its id matches, even when three doubles cannot be read, and
        // the point then keeps its old value; when two ids share a value, the lower-numbered
        // position takes the message.
        if (graphics_message_doubles(message, values, 3))
            points[k + 1] = {values[0], values[1], values[2]};
        return true;
    }
    return graphics_body::ReceiveMessage(message);
}

void graphics_string::LoadResources(const zvstring&) { AttachYawstringShaders(*this, R0, X0, &Length, segment_transforms); }

zvmatrix4d graphics_string::Align(const zvvector3d& d) const
{
    // |c| is |X0| |d| times the sine of the angle between them, and c is the turn axis.
    const zvvector3d c = zvvec3::Cross(X0, d);
    const float64 c_length = zvvec3::Length(c);
    // Written as a negated comparison so a NaN length also falls back to the identity; the test
    // comes before the division by the length of d, so a zero d never divides.
    if (!(c_length > 0.001))
        return zvmatrix4d::Identity();
    // A non-unit X0 could push the ratio past 1.
    const float64 s = std::min(1.0, c_length / zvvec3::Length(d));
    // asin reaches only 90 degrees, so an obtuse turn, found by a negative dot product, uses its
    // supplement. Example: X0 (1,0,0), d (0,2,0): c (0,0,2), s = 2 / 2 = 1, angle pi/2 about +z.
    const float64 angle = zvvec3::Dot(X0, d) >= 0 ? std::asin(s) : M_PI - std::asin(s);
    return zvmatrix4d::FromAxisAngle(angle, zvvec3::Scale(c, 1 / c_length));
}

void graphics_string::UpdateTransform()
{
    // Taken from points[1] and R0 directly, so it does not depend on points[0] being set first.
    root_turn = zvmatrix4d::RotationAboutPivot(Align(zvvec3::Subtract(points[1], R0)), R0);
    const zvmatrix4d root_inverse = zvmath::InvertMatrix4(root_turn);
    segment_transforms[0] = root_turn;
    // Set before the loop, which reads points[i - 1] and so uses R0 for the first segment.
    points[0] = R0;
    for (int32 i = 1; i < kPointCount; ++i)
    {
        zvmatrix4d segment = Align(zvvec3::Subtract(points[i], points[i - 1]));
        // Maps the rest place of point i onto the received point.
        const zvvector3d rest = zvvec3::Add(R0, zvvec3::Scale(X0, Length * 0.125 * i));
        segment = zvmatrix4d::Multiply(
            zvmatrix4d::Translation(zvvec3::Subtract(points[i], zvpose_transform_point(segment, rest))), segment);
        segment_transforms[i] = segment;
    }
    // Premultiplying by the inverse makes every entry relative to root_turn, which world_transform
    // carries; entry 0 becomes the identity.
    for (int32 k = 0; k < kPointCount; ++k)
        segment_transforms[k] = zvmatrix4d::Multiply(root_inverse, segment_transforms[k]);
    // root_turn is applied last, in model space, after the body pose and local transform.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(body_matrix, local_transform), root_turn);
}

// ---- graphics_yawstring ----------------------------------------------------------------------------

void graphics_yawstring::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_yawstring>(type)
        .MessageId("DirectionID", &graphics_yawstring::DirectionID)
        .Variable("Range0", &graphics_yawstring::Range0)
        .Variable("Range1", &graphics_yawstring::Range1)
        .Variable("InputTransform", &graphics_yawstring::InputTransform)
        .Variable("R0", &graphics_yawstring::R0)
        .Variable("X0", &graphics_yawstring::X0)
        .Variable("Y0", &graphics_yawstring::Y0)
        .Variable("Z0", &graphics_yawstring::Z0);
}

ZV_REGISTER_TYPE(graphics_yawstring, graphics_body, graphics_yawstring::RegisterProperties)

graphics_yawstring::graphics_yawstring() : segment_transforms(Identities(8)) {}

bool graphics_yawstring::ReceiveMessage(const zvmessagepump_iterator& message)
{
    float64 values[3] = {direction.x, direction.y, direction.z};
    // The array starts at the current direction, so the values written back are whatever the
    // receive call leaves in it.
    if (graphics_receive_doubles(message, DirectionID, values, 3))
    {
        direction = {values[0], values[1], values[2]};
        return true;
    }
    return graphics_body::ReceiveMessage(message);
}

// Passing no length selects the fixed 40; the eight identities from the constructor are not
// rewritten anywhere here.
void graphics_yawstring::LoadResources(const zvstring&) { AttachYawstringShaders(*this, R0, X0, nullptr, segment_transforms); }

void graphics_yawstring::PreRender(zvcamera*, float64)
{
    // A direction longer than one renews unit_direction: (3,4,0) gives (0.6,0.8,0), while
    // (0.5,0,0) or a zero vector leaves the previous unit_direction.
    if (zvvec3::Dot(direction, direction) > 1)
        unit_direction = zvvec3::Scale(direction, 1 / zvvec3::Length(direction));
}
