/*
 * Bends a mesh along a curve through listed points. PreRender fits at most ten points each frame,
 * giving each one tangent lengths and a curve parameter, then writes them three entries apiece
 * into a 32-entry table. The bezier shaders attached in LoadResources read that table, the shift
 * and the length through callbacks on this object. UpdateTransform only moves the mesh so its R0
 * lands on the first point.
 */
#include "graphics/graphics_chain.h"

#include "foundation/zvlog.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_shader_binding.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

#include <algorithm>
#include <cmath>

namespace
{
// Points: compound elements written as nested blocks; a plain text value stands for as many zero
// vertices as it has tokens.
class chain_points_property final : public zv2propertyinfo_list_base<graphics_chain_vertex>
{
public:
    using zv2propertyinfo_list_base<graphics_chain_vertex>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(graphics_chain_vertex::StaticTypeInfo(), "list_"); }
    zvtypeinfo* GetValueType() override { return graphics_chain_vertex::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return graphics_chain_vertex::StaticTypeInfo(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsCompound() const override { return true; }
    void ReadText(void* object, const zvstring& text) override
    {
        zvslist<graphics_chain_vertex>& points = List(object);
        // Earlier points are dropped first, so text replaces the list instead of extending it.
        points.Clear();
        for (int64 i = 0, n = zvstring::Tokenize(text).count; i < n; ++i)
            points.AppendNew();
    }
};

zvvector4d Entry(const zvvector3d& v, float64 w) { return {v.x, v.y, v.z, w}; }
}  // namespace

// ---- graphics_chain_vertex -----------------------------------------------------------------------

void graphics_chain_vertex::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_chain_vertex>(type)
        .Variable("R", &graphics_chain_vertex::R)
        .Variable("X", &graphics_chain_vertex::X)
        .Variable("Y", &graphics_chain_vertex::Y)
        .Variable("A", &graphics_chain_vertex::A)
        .Variable("B", &graphics_chain_vertex::B);
}
ZV_REGISTER_RECORD_TYPE(graphics_chain_vertex, graphics_chain_vertex::RegisterProperties)

// ---- graphics_chain ------------------------------------------------------------------------------

void graphics_chain::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_chain>(type)
        .Variable("R0", &graphics_chain::R0)
        .Variable("X0", &graphics_chain::X0)
        .Variable("Y0", &graphics_chain::Y0)
        .Variable("Z0", &graphics_chain::Z0)
        .Variable("Input", &graphics_chain::Input);
    // Points goes through the custom list property, which keeps it between Input and Length in
    // registration order.
    type.AddProperty(new chain_points_property("Points", 0, zvoffset_of(&graphics_chain::Points)));
    zvproperties<graphics_chain>(type).Variable("Length", &graphics_chain::Length);
}
ZV_REGISTER_TYPE(graphics_chain, graphics_lighted, graphics_chain::RegisterProperties)

void graphics_chain::PrepareGeometry()
{
    // Fills the table with 32 zero entries; FitCurve calls this again whenever the table is
    // shorter than that.
    vertex_table.Clear();
    for (int64 i = 0; i < kTableEntries; ++i)
        vertex_table.Append(zvvector4d{});
}

zvvector4d graphics_chain::ShaderShift() const { return Entry(R0, Input.Get()); }

zvvector4d graphics_chain::ShaderLength() const { return {1 / Length, 0, 0, 0}; }

void graphics_chain::LoadResources(const zvstring&)
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        const graphics_shader_parameters record =
            graphics_shader_record(this, patch, graphics_hint_has(patch, "interior") ? 1.0 : 0.0);
        const auto chain_main = [this, record](zvshader& shader) {
            zvshader_lads_standard_bezier::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                         record.interior_brighten, ShaderShift(), ShaderLength(),
                                                         vertex_table);
            return true;
        };
        const auto chain_depth = [this](zvshader& shader) {
            zvshader_lads_standard_bezier_depth::SetParameters(shader, ShaderShift(), ShaderLength(), vertex_table);
            return true;
        };
        shaders.SetShader(1, 0, new zvshader_lads_standard_bezier(chain_main));
        shaders.SetShader(0, 0, new zvshader_lads_standard_bezier(chain_main));
        shaders.SetShader(2, 0, new zvshader_lads_standard_bezier_depth(chain_depth));
    });
}

void graphics_chain::InitTransform()
{
    ResetLocal();
    zvvec3::NormalizeIfLong(X0);
    zvvec3::NormalizeIfLong(Y0);
    // Z0 has unit length only when X0 and Y0 are perpendicular. The defaults give (1, 0, 0) × (0,
    // 1, 0) = (0, 0, 1).
    Z0 = zvvec3::Cross(X0, Y0);
}

void graphics_chain::PreRender(zvcamera* camera, float64 frame_value)
{
    graphics_lighted::PreRender(camera, frame_value);
    // The log line appears once per object; fitting goes on with the first ten points.
    if (Points.count > kMaxPoints && !overflow_logged)
    {
        overflow_logged = true;
        zvlog::Print(false, "graphics", "(graphics_chain '%s' uses 10 of %u points)\n", Name, uint32(Points.count));
    }
    FitCurve(std::min(Points.count, kMaxPoints));
}

void graphics_chain::FitCurve(int64 count)
{
    // Tangent lengths: the positive root of g a^2 + h a - |D|^2 = 0 for each segment.
    for (int64 j = 1; j < count; ++j)
    {
        graphics_chain_vertex& p = Points[j - 1];
        graphics_chain_vertex& q = Points[j];
        const zvvector3d d = zvvec3::Scale(zvvec3::Subtract(q.R, p.R), 2);
        const zvvector3d s = zvvec3::Add(p.X, q.X);
        const float64 g = 16 - zvvec3::Dot(s, s);
        const float64 h = 2 * zvvec3::Dot(d, s);
        // For points (0,0,0) and (1,0,0) with both tangents (1,0,0): d = (2,0,0), s = (2,0,0), g =
        // 12, h = 8 and the square root is 16. That gives a = 1/3, a third of the segment.
        const float64 a = (0.5 * std::sqrt(4 * g * zvvec3::Dot(d, d) + h * h) - 0.5 * h) / g;
        p.B = a;
        q.A = a;
    }
    float64 sum = 0;
    for (int64 i = 0; i + 1 < count; ++i)
        sum += 3 * Points[i].B;
    // Points that all coincide have no length to share out: they keep parameter 0.
    float64 total = 0;
    for (int64 i = 0; i < count; ++i)
    {
        Points[i].parameter = total;
        // Each step adds that segment's share of the summed B values. With B0 = 1/3 and B1 = 2/3,
        // sum is 3 and the parameters run 0, 1/3, 1.
        if (i + 1 < count && sum != 0)
            total += 3 * Points[i].B / sum;
    }
    if (vertex_table.count < kTableEntries)
        PrepareGeometry();
    if (count == 0)
        return;
    const zvvector3d offset = zvvec3::Subtract(Points[0].R, R0);
    // The offset moves every point so the first lands on R0. For example, with the first point at
    // (5,0,0) and R0 at (1,0,0), a point at (6,0,0) goes to (2,0,0). Ten points use entries 0 to
    // 29, and entries past 3 × count keep what earlier frames wrote.
    for (int64 k = 0; k < count; ++k)
    {
        const graphics_chain_vertex& p = Points[k];
        vertex_table[3 * k] = Entry(zvvec3::Subtract(p.R, offset), p.parameter);
        vertex_table[3 * k + 1] = Entry(p.X, p.A);
        vertex_table[3 * k + 2] = Entry(p.Y, p.B);
    }
}

void graphics_chain::UpdateTransform()
{
    // The geometry's R0 sits on the first point; without points it stays at the body.
    if (Points.count > 0)
    {
        // The mesh's R0 is moved onto the first point, in body coordinates, before the body matrix
        // applies.
        const zvvector3d t = zvvec3::Subtract(Points[0].R, R0);
        local_transform.m[12] = t.x;
        local_transform.m[13] = t.y;
        local_transform.m[14] = t.z;
    }
    UpdateFromBody();
}
