/*
 * Skins a human figure in three stages. InitTransform finds the counted bones, normalises their
 * axes and turns every Bones entry into its inverse bind matrix. LoadResources sizes the driver
 * and skinning lists from bone_count, creates the bone buffer texture if the renderer supports
 * one, and installs shaders on every patch. UpdateTransform then drives each Pose bone, moves the
 * elbow joint points, builds one skinning matrix per bone and uploads them as floats. bone_count
 * must already have been set by InitTransform, because with 0 LoadResources creates no texture and
 * UpdateTransform stops early.
 */
#include "graphics/graphics_human.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxglmaterial.h"

#include <algorithm>

namespace
{
constexpr int32 kTexelsFloat4 = 2;

// The fixed array of bones: its elements are nested blocks of their own properties, so the array
// itself has no binary value and no text conversion.
class human_bone_array_property final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvtype_name(graphics_human_bone::StaticTypeInfo(), "array_"); }
    zvtypeinfo* GetValueType() override { return graphics_human_bone::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return graphics_human_bone::StaticTypeInfo(); }
    void* GetAddress(void* object) override { return Items(object); }
    int64 GetCount(void*) override { return graphics_human::kMaxBones; }
    void* GetElement(void* object, int64 index) override
    {
        // An index outside 0 to 127 gives null instead of pointing past the fixed array.
        return index >= 0 && index < graphics_human::kMaxBones ? Items(object) + index : nullptr;
    }
    bool IsArray() const override { return true; }
    bool IsCompound() const override { return true; }
    void WriteText(zvstring& text, void*) override { WriteNoConversionPerElement(text, graphics_human::kMaxBones); }
    void ReadText(void* object, const zvstring& text) override
    {
        // Only the number of tokens counts. That many leading bones, at most 128, are reset to
        // defaults before their nested blocks are read.
        const int64 count = std::min<int64>(zvstring::Tokenize(text).count, graphics_human::kMaxBones);
        for (int64 i = 0; i < count; ++i)
            Items(object)[i] = graphics_human_bone();
    }

private:
    graphics_human_bone* Items(void* object) const { return &Member<graphics_human_bone>(object); }
};

// Applies m to p as a point, using column 3 as the translation.
zvvector3d Transformed(const zvmatrix4d& m, const zvvector3d& p)
{
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

// A zero vector stays zero instead of becoming non-numbers.
zvvector3d Unit(zvvector3d v)
{
    zvvec3::NormalizeIfLong(v);
    return v;
}

zvmatrix4d Frame(const zvvector3d& x, const zvvector3d& y, const zvvector3d& z, const zvvector3d& o)
{
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1}};
}

zvvector3d Column(const zvmatrix4d& m, int32 c) { return {m(0, c), m(1, c), m(2, c)}; }

// Moves the point along the way to the target until it lies at the given length from it (by the
// share 0.8 of the difference); a point on the target has no direction and stays.
void PullTowards(zvvector3d& point, const zvvector3d& target, float64 length)
{
    const zvvector3d way = zvvec3::Subtract(target, point);
    const float64 distance = zvvec3::Length(way);
    if (!(distance > 0))
        return;
    // Example: distance 2 and length 1 move the point 0.4 of the way, which leaves it 1.2 from the
    // target, so repeated calls converge on the length. A point closer than length is pushed away.
    point = zvvec3::Add(point, zvvec3::Scale(way, (distance - length) / distance * 0.8));
}

void ResetIdentities(zvslist<zvmatrix4d>& list, int32 count)
{
    // Rebuilds the list, so every entry starts as identity and the count equals the given count.
    list.Clear();
    for (int32 i = 0; i < count; ++i)
        list.Append(zvmatrix4d::Identity());
}
}  // namespace

// ---- graphics_human_bone ----------------------------------------------------------------------------

void graphics_human_bone::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_human_bone>(type)
        .Variable("Name", &graphics_human_bone::Name)
        .Variable("Parent", &graphics_human_bone::Parent)
        .Variable("R0", &graphics_human_bone::R0)
        .Variable("X0", &graphics_human_bone::X0)
        .Variable("Y0", &graphics_human_bone::Y0)
        .Variable("Z0", &graphics_human_bone::Z0)
        .Variable("InputTransform", &graphics_human_bone::InputTransform)
        .Variable("Type", &graphics_human_bone::Type);
}

ZV_REGISTER_RECORD_TYPE(graphics_human_bone, graphics_human_bone::RegisterProperties)

// ---- graphics_human ---------------------------------------------------------------------------------

void graphics_human::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_human>(type)
        .MessageId("DirectionID", &graphics_human::DirectionID)
        .Variable("R0", &graphics_human::R0)
        .Variable("X0", &graphics_human::X0)
        .Variable("Y0", &graphics_human::Y0)
        .Variable("Z0", &graphics_human::Z0);
    // Both arrays are reached by their byte offset in the object, and each property exposes its
    // own 128 elements.
    type.AddProperty(new human_bone_array_property("Bones", 0, zvoffset_of(&graphics_human::Bones)));
    type.AddProperty(new human_bone_array_property("Pose", 0, zvoffset_of(&graphics_human::Pose)));
}

ZV_REGISTER_TYPE(graphics_human, graphics_body, graphics_human::RegisterProperties)

graphics_human::~graphics_human() { delete bone_texture; }

bool graphics_human::GetBoundingSphere(zvxglsphere& sphere)
{
    sphere.center = sphere_centre;
    // The radius is fixed at 1.5 around the root pose origin, however far the bones spread.
    sphere.radius = 1.5;
    return true;
}

void graphics_human::InitTransform()
{
    ResetLocal();
    bone_count = 0;
    // Searches downwards for the highest index whose entries are named and have a parent in both
    // arrays. Lower bones are counted even when unnamed. For example, if bone 5 is the highest
    // valid bone, bone_count is 6.
    for (int32 i = kMaxBones - 1; i >= 0 && bone_count == 0; --i)
        if (!Bones[i].Name.IsEmpty() && !Pose[i].Name.IsEmpty() && Bones[i].Parent >= 0 && Pose[i].Parent >= 0)
            bone_count = i + 1;
    // Both copies are normalised so that Frame builds unit axes; a zero axis stays zero.
    for (int32 i = 0; i < bone_count; ++i)
        for (graphics_human_bone* bone : {&Bones[i], &Pose[i]})
        {
            zvvec3::NormalizeIfLong(bone->X0);
            zvvec3::NormalizeIfLong(bone->Y0);
            zvvec3::NormalizeIfLong(bone->Z0);
        }
    // Read from Pose, which stays in pose form, so the centre is a position and not an inverse
    // column.
    sphere_centre = Pose[0].R0;
    // From here on Bones holds the inverse bind matrices.
    for (int32 i = 0; i < bone_count; ++i)
    {
        graphics_human_bone& bone = Bones[i];
        // After this loop the X0, Y0, Z0 and R0 of Bones hold inverse columns. Running
        // InitTransform again would treat them as axes.
        const zvmatrix4d inverse = zvmath::InvertMatrix4(Frame(bone.X0, bone.Y0, bone.Z0, bone.R0));
        bone.X0 = Column(inverse, 0);
        bone.Y0 = Column(inverse, 1);
        bone.Z0 = Column(inverse, 2);
        bone.R0 = Column(inverse, 3);
    }
}

void graphics_human::LoadResources(const zvstring&)
{
    // drivers is sized even when there is no renderer, because UpdateTransform fills it whatever
    // happens.
    ResetIdentities(drivers, bone_count);
    // Any earlier texture is freed first, so a reload does not keep a buffer sized for an old bone
    // count.
    delete bone_texture;
    bone_texture = nullptr;
    zvrenderer* renderer = zvrenderer::Current();
    if (renderer && bone_count > 0 && renderer->SupportsTextureBuffer())
    {
        ResetIdentities(skinning, bone_count);
        upload.Clear();
        // Sixteen floats per bone, one 4x4 matrix each.
        for (int32 i = 0; i < bone_count * 16; ++i)
            upload.Append(0.0f);
        // Four float4 texels per bone hold its 16 floats. If creation fails or gives null, the
        // texture is freed, and UpdateTransform then skips skinning and upload.
        if (renderer->CreateBufferTexture(uint32(bone_count) * 4, kTexelsFloat4, bone_texture) && bone_texture)
            renderer->BindBufferTextureData(bone_texture);
        else
        {
            delete bone_texture;
            bone_texture = nullptr;
        }
    }
    // Only the OpenGL buffer carries a texture that a material slot can hold.
    const auto* gl_buffer = dynamic_cast<zvrenderer_opengl_texture_buffer*>(bone_texture);
    ForEachPatchShaders([gl_buffer](zvxglpatch& patch, zvshader_manager& shaders) {
        if (gl_buffer && patch.material)
        {
            zvtexture texture = gl_buffer->texture;
            patch.material->AddTextureByIndexName(zvstring("bone_transform"), texture);
        }
        // The bones reach the shader through the bone texture alone.
        const auto nothing = [](zvshader&) { return true; };
        // Each patch gets its own new shader objects, and their callbacks set no parameters.
        shaders.SetShader(1, 0, new zvshader_pilot(nothing));
        shaders.SetShader(0, 0, new zvshader_pilot(nothing));
        shaders.SetShader(2, 0, new zvshader_pilot_dp());
    });
}

void graphics_human::UpdateTransform()
{
    UpdateFromBody();
    if (bone_count == 0)
        return;
    // Resized if bone_count has changed since LoadResources.
    if (drivers.count != bone_count)
        ResetIdentities(drivers, bone_count);
    // The order matters: elbows read the drivers of their neighbours, and skinning reads both the
    // drivers and the joint points.
    UpdateDrivers();
    StepElbows();
    if (!bone_texture)
        return;
    UpdateSkinning();
    Upload();
}

void graphics_human::UpdateDrivers()
{
    // The root bone is never driven by an input.
    drivers[0] = zvmatrix4d::Identity();
    for (int32 j = 1; j < bone_count; ++j)
    {
        const graphics_human_bone& bone = Pose[j];
        // An unconnected bone copies its parent's driver. That driver is this frame's value only
        // when the parent has a lower index, because drivers are filled in index order.
        if (!bone.InputTransform.IsUnconnected())
            drivers[j] = bone.InputTransform.Get();
        else if (bone.Parent >= 0 && bone.Parent < bone_count)
            drivers[j] = drivers[bone.Parent];
        else
            drivers[j] = zvmatrix4d::Identity();
    }
}

void graphics_human::StepElbows()
{
    // The first and last counted bones are skipped, because an elbow needs a neighbour on each
    // side.
    for (int32 j = 1; j < bone_count - 1; ++j)
    {
        if (Pose[j].Type != kElbow)
            continue;
        const zvvector3d rest = Pose[j].R0;
        const zvvector3d child = Pose[j + 1].R0;
        const zvvector3d parent = Pose[j - 1].R0;
        zvvector3d& p = Pose[j].joint_point;
        // Two pulls keep the joint near its rest lengths to the driven child origin and parent
        // origin. It then moves 0.1 of the way back to its rest origin. joint_point persists
        // between frames, so it settles over several frames.
        PullTowards(p, Transformed(drivers[j + 1], child), zvvec3::Length(zvvec3::Subtract(child, rest)));
        PullTowards(p, Transformed(drivers[j - 1], parent), zvvec3::Length(zvvec3::Subtract(rest, parent)));
        p = zvvec3::Add(p, zvvec3::Scale(zvvec3::Subtract(rest, p), 0.1));
        // The elbow is not driven itself; UpdateSkinning places it from its joint point.
        drivers[j] = zvmatrix4d::Identity();
    }
}

void graphics_human::UpdateSkinning()
{
    if (skinning.count != bone_count)
        ResetIdentities(skinning, bone_count);
    for (int32 k = 0; k < bone_count; ++k)
    {
        const graphics_human_bone& bone = Pose[k];
        zvvector3d x = bone.X0, y = bone.Y0, z = bone.Z0, o = bone.R0;
        // A bone above an elbow aims its x axis at the elbow's joint point and keeps its rest z as
        // the reference when it rebuilds y and z.
        if (IsElbow(k + 1))
        {
            // The bone aims at the elbow below it.
            x = Unit(zvvec3::Subtract(Pose[k + 1].joint_point, bone.R0));
            y = Unit(zvvec3::Cross(z, x));
            z = zvvec3::Cross(x, y);
        }
        if (IsElbow(k))
        {
            // The elbow sits at its joint point and aims at its child's driven origin.
            o = bone.joint_point;
            x = Unit(zvvec3::Subtract(Transformed(drivers[k + 1], Pose[k + 1].R0), o));
            z = Unit(zvvec3::Cross(x, bone.Y0));
            y = zvvec3::Cross(z, x);
        }
        const graphics_human_bone& bind = Bones[k];
        // The skinning matrix is driver × posed frame × inverse bind. An undriven bone left in its
        // bind pose therefore gives identity.
        skinning[k] = zvmatrix4d::Multiply(zvmatrix4d::Multiply(drivers[k], Frame(x, y, z, o)),
                                           Frame(bind.X0, bind.Y0, bind.Z0, bind.R0));
        // A copy needs a source already computed this frame.
        const int32 source = bone.Type - kCopyBase;
        // Example: Type 1003 at bone 7 copies skinning[3]. A source at or after k is ignored, and
        // Type 1000 copies nothing.
        if (bone.Type > kCopyBase && source < k)
            skinning[k] = skinning[source];
    }
}

void graphics_human::Upload()
{
    upload.Clear();
    // The floats follow the matrix storage order, 16 per bone.
    for (const zvmatrix4d& m : skinning)
        for (float64 value : m.m)
            upload.Append(float32(value));
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    // bone_texture is not null here, because UpdateTransform calls Upload only when a texture
    // exists.
    renderer->UpdateBufferTexture(0, bone_texture, upload.items, uint32(upload.count), 0);
    renderer->UnbindBufferTextureData(bone_texture);
}
