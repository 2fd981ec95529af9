// trainer.qgi: a small low-wing trainer built from boxes, tubes and discs, written through the
// interchange scene writer. Axes: x forward, y left, z up, metres, wheels on the ground at z = 0.
#include "samples/sample_trainer.h"

#include "foundation/zv2file.h"
#include "scene_data/zvxglscene_impexp.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
struct vec
{
    float64 x, y, z;
};

vec operator-(const vec& a, const vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec Cross(const vec& a, const vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float64 Dot(const vec& a, const vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The part of the texture a shape is mapped onto.
struct uv_rect
{
    float64 u0, v0, u1, v1;
};

// Position, normal, texture coordinate: 8 values a vertex.
constexpr int32 kVertexSize = 8;

// Appends vertices and triangles to one patch; every triangle gets the builder's face mark.
class patch_builder
{
public:
    patch_builder(zvxglpatch_impexp& target, int32 material, uint32 face_mark) : patch(target), mark(face_mark)
    {
        patch.material_id = material;
        patch.vertex_format_size = kVertexSize;
        patch.vertex_attrib_size[0] = 3;
        patch.vertex_attrib_size[1] = 3;
        patch.vertex_attrib_offset[1] = 3;
        patch.vertex_attrib_size[4] = 2;
        patch.vertex_attrib_offset[4] = 6;
    }
    ~patch_builder()
    {
        patch.num_vertices = uint32(patch.vertex_list.count / kVertexSize);
        patch.num_faces = uint32(patch.index_list.count / 3);
    }

    uint32 Vertex(const vec& p, const vec& n, float64 u, float64 v)
    {
        const uint32 index = uint32(patch.vertex_list.count / kVertexSize);
        for (const float64 value : {p.x, p.y, p.z, n.x, n.y, n.z, u, v})
            patch.vertex_list.Append(value);
        return index;
    }

    // Wound so that the face looks along the given outward direction.
    void Triangle(uint32 a, uint32 b, uint32 c, const vec& outward)
    {
        const vec pa = Position(a);
        if (Dot(Cross(Position(b) - pa, Position(c) - pa), outward) < 0)
            std::swap(b, c);
        for (const uint32 i : {a, b, c})
            patch.index_list.Append(i);
        patch.face_attrib_list.Append(mark);
    }

private:
    vec Position(uint32 i) const
    {
        const float64* v = &patch.vertex_list[int64(i) * kVertexSize];
        return {v[0], v[1], v[2]};
    }

    zvxglpatch_impexp& patch;
    uint32 mark;
};

// An axis-aligned box; each face gets the whole rectangle.
void Box(patch_builder& out, const vec& low, const vec& high, const uv_rect& uv)
{
    for (int32 axis = 0; axis < 3; ++axis)
        for (int32 side = 0; side < 2; ++side)
        {
            vec n{0, 0, 0};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side ? 1.0 : -1.0;
            const int32 a1 = (axis + 1) % 3;
            const int32 a2 = (axis + 2) % 3;
            uint32 corner[4];
            for (int32 k = 0; k < 4; ++k)
            {
                float64 c[3];
                const float64 lo[3] = {low.x, low.y, low.z};
                const float64 hi[3] = {high.x, high.y, high.z};
                c[axis] = side ? hi[axis] : lo[axis];
                c[a1] = (k & 1) ? hi[a1] : lo[a1];
                c[a2] = (k & 2) ? hi[a2] : lo[a2];
                corner[k] = out.Vertex({c[0], c[1], c[2]}, n, (k & 1) ? uv.u1 : uv.u0, (k & 2) ? uv.v1 : uv.v0);
            }
            out.Triangle(corner[0], corner[1], corner[3], n);
            out.Triangle(corner[0], corner[3], corner[2], n);
        }
}

// A point on a ring about an axis: angle 0 points along the next axis, 90 degrees along the one after.
vec Ring(int32 axis, const vec& centre, float64 along, float64 radius, float64 angle)
{
    float64 c[3] = {centre.x, centre.y, centre.z};
    c[axis] += along;
    c[(axis + 1) % 3] += radius * std::cos(angle);
    c[(axis + 2) % 3] += radius * std::sin(angle);
    return {c[0], c[1], c[2]};
}

vec AxisVector(int32 axis, float64 sign)
{
    vec n{0, 0, 0};
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    return n;
}

// A flat disc facing along +axis (and -axis when two-sided), mapped as a circle into the rectangle.
void Disc(patch_builder& out, int32 axis, const vec& centre, float64 along, float64 radius, int32 segments,
          const uv_rect& uv, bool two_sided)
{
    const float64 cu = 0.5 * (uv.u0 + uv.u1), cv = 0.5 * (uv.v0 + uv.v1);
    const float64 ru = 0.5 * (uv.u1 - uv.u0), rv = 0.5 * (uv.v1 - uv.v0);
    for (const float64 sign : {1.0, -1.0})
    {
        if (sign < 0 && !two_sided)
            break;
        const vec n = AxisVector(axis, sign);
        const uint32 middle = out.Vertex(Ring(axis, centre, along, 0, 0), n, cu, cv);
        std::vector<uint32> rim;
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            const vec p = Ring(axis, centre, along, radius, a);
            rim.push_back(out.Vertex(p, n, cu + ru * std::cos(a), cv + rv * std::sin(a)));
        }
        for (int32 k = 0; k < segments; ++k)
            out.Triangle(middle, rim[k], rim[k + 1], n);
    }
}

// A tube about an axis through stations (position along the axis, radius), with discs closing both
// ends; u runs along the tube, v around it.
struct station
{
    float64 along, radius;
};

void Tube(patch_builder& out, int32 axis, const vec& centre, const std::vector<station>& stations, int32 segments,
          const uv_rect& uv, const uv_rect& caps)
{
    const float64 first = stations.front().along, length = stations.back().along - first;
    std::vector<std::vector<uint32>> rings;
    for (const station& s : stations)
    {
        std::vector<uint32> ring;
        const float64 u = uv.u0 + (uv.u1 - uv.u0) * (s.along - first) / length;
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            const vec p = Ring(axis, centre, s.along, s.radius, a);
            const vec n = Ring(axis, {0, 0, 0}, 0, 1, a);
            ring.push_back(out.Vertex(p, n, u, uv.v0 + (uv.v1 - uv.v0) * k / segments));
        }
        rings.push_back(ring);
    }
    for (size_t s = 0; s + 1 < rings.size(); ++s)
        for (int32 k = 0; k < segments; ++k)
        {
            const float64 middle = 2 * M_PI * (k + 0.5) / segments;
            const vec outward = Ring(axis, {0, 0, 0}, 0, 1, middle);
            out.Triangle(rings[s][k], rings[s + 1][k], rings[s + 1][k + 1], outward);
            out.Triangle(rings[s][k], rings[s + 1][k + 1], rings[s][k + 1], outward);
        }
    for (const station* end : {&stations.front(), &stations.back()})
    {
        const float64 sign = end == &stations.front() ? -1.0 : 1.0;
        const vec n = AxisVector(axis, sign);
        const uint32 middle = out.Vertex(Ring(axis, centre, end->along, 0, 0), n, 0.5 * (caps.u0 + caps.u1),
                                         0.5 * (caps.v0 + caps.v1));
        std::vector<uint32> rim;
        for (int32 k = 0; k <= segments; ++k)
        {
            const float64 a = 2 * M_PI * k / segments;
            rim.push_back(out.Vertex(Ring(axis, centre, end->along, end->radius, a), n,
                                     caps.u0 + (caps.u1 - caps.u0) * (0.5 + 0.5 * std::cos(a)),
                                     caps.v0 + (caps.v1 - caps.v0) * (0.5 + 0.5 * std::sin(a))));
        }
        for (int32 k = 0; k < segments; ++k)
            out.Triangle(middle, rim[k], rim[k + 1], n);
    }
}

// A material with its texture slots (channel, texture name), repeated in both directions.
zvxglmaterial_impexp* Material(const char* name, const char* hint,
                               std::initializer_list<std::pair<const char*, const char*>> slots)
{
    zvxglmaterial_impexp* material = new zvxglmaterial_impexp();
    material->name = zvstring(name);
    material->shader_hint = zvstring(hint);
    for (const auto& [channel, file] : slots)
    {
        zv_zvtexture_index_pair_impexp& slot = material->texture_list.AppendNew();
        slot.channel = zvstring(channel);
        slot.name = zvstring(file);
        slot.repeat_s = true;
        slot.repeat_t = true;
    }
    return material;
}

enum material_index : int32
{
    kBody,
    kWing,
    kProp,
    kWheel,
    kGlass,
    kPanel
};

zvxglgeometry_impexp& Geometry(zvxglscene_impexp& scene, const char* name)
{
    zvxglgeometry_impexp& geometry = scene.geometry_list.AppendNew();
    geometry.id = int32(scene.geometry_list.count - 1);
    geometry.name = zvstring(name);
    return geometry;
}

// A wheel: tyre tube with its hub discs; the texture's left half is the tread, the right half the hub.
void Wheel(zvxglscene_impexp& scene, const char* name, const vec& centre, float64 radius, float64 width)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kWheel, 0);
    Tube(out, 1, centre, {{-0.5 * width, radius}, {0.5 * width, radius}}, 24, {0, 0, 0.5, 1}, {0.5, 0, 1, 1});
}
}  // namespace

bool sample_trainer::WriteScene(const std::string& folder)
{
    zvxglscene_impexp scene;
    scene.material_list.Append(Material("body", "", {{"diffuse", "body"},
                                                     {"ambient", "body_ambient"},
                                                     {"normal", "body_bump"},
                                                     {"specular", "body_specular"}}));
    scene.material_list.Append(Material("wing", "", {{"diffuse", "wing"}, {"ambient", "body_ambient"}}));
    scene.material_list.Append(Material("prop", "", {{"diffuse", "prop"}}));
    scene.material_list.Append(Material("wheel", "", {{"diffuse", "wheel"}}));
    scene.material_list.Append(Material("glass", "glass exterior", {{"diffuse", "glass"}}));
    scene.material_list.Append(Material("panel", "", {{"diffuse", "panel"}}));

    {
        // Marked faces: the converter smooths the tube's normals across its stations.
        patch_builder out(Geometry(scene, "Fuselage").patch_list.AppendNew(), kBody, 1);
        Tube(out, 0, {0, 0, 1.35},
             {{-4.6, 0.16}, {-3.0, 0.34}, {-1.0, 0.58}, {0.8, 0.64}, {2.0, 0.56}, {2.55, 0.42}}, 32,
             {0, 0, 1, 0.75}, {0.75, 0.75, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "WingLeft").patch_list.AppendNew(), kWing, 0);
        Box(out, {-0.9, 0.55, 0.95}, {0.55, 5.2, 1.07}, {0, 0, 1, 0.5});
    }
    {
        patch_builder out(Geometry(scene, "WingRight").patch_list.AppendNew(), kWing, 0);
        Box(out, {-0.9, -5.2, 0.95}, {0.55, -0.55, 1.07}, {0, 0.5, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Tail").patch_list.AppendNew(), kBody, 0);
        Box(out, {-4.7, -1.7, 1.42}, {-3.9, 1.7, 1.48}, {0, 0.75, 0.5, 0.875});
        Box(out, {-4.5, -0.04, 1.48}, {-3.7, 0.04, 2.4}, {0, 0.875, 0.25, 1});
    }
    {
        patch_builder out(Geometry(scene, "Rudder").patch_list.AppendNew(), kBody, 0);
        Box(out, {-4.9, -0.035, 1.5}, {-4.5, 0.035, 2.45}, {0.25, 0.875, 0.5, 1});
    }
    {
        patch_builder out(Geometry(scene, "Canopy").patch_list.AppendNew(), kGlass, 0);
        Box(out, {-0.6, -0.42, 1.85}, {1.1, 0.42, 2.35}, {0, 0, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Panel").patch_list.AppendNew(), kPanel, 0);
        Box(out, {1.0, -0.4, 1.55}, {1.05, 0.4, 1.9}, {0, 0, 1, 1});
    }
    {
        patch_builder out(Geometry(scene, "Propeller").patch_list.AppendNew(), kProp, 0);
        Disc(out, 0, {0, 0, 1.35}, 2.62, 0.95, 48, {0, 0, 1, 1}, true);
        // The spinner gives the part depth: a flat disc alone has no hull. Mapped onto the grey hub.
        Tube(out, 0, {0, 0, 1.35}, {{2.5, 0.2}, {2.7, 0.17}, {2.85, 0.06}}, 16, {0.46, 0.46, 0.54, 0.54},
             {0.46, 0.46, 0.54, 0.54});
    }
    Wheel(scene, "WheelNose", {2.0, 0, 0.22}, 0.22, 0.1);
    Wheel(scene, "WheelLeft", {-0.35, 1.25, 0.28}, 0.28, 0.14);
    Wheel(scene, "WheelRight", {-0.35, -1.25, 0.28}, 0.28, 0.14);

    const std::string path = folder + "trainer.qgi";
    if (!zv2file::SaveTextFile(sample_trainer::PathText(path), zvxglscene_impexp::StaticTypeInfo(), &scene))
    {
        std::fprintf(stderr, "zv_samplegen: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}
