/*
 * Registers the water rudder and the swimmer and implements them. The rudder, once Initialise has
 * put its point and axes into the body's frame, applies a force at that point in each Update while
 * the point lies below z = 0. The swimmer's Initialise obtains a mesh from its geometry and, in
 * PrepareHull, sizes its per-vertex and per-triangle lists, stores the vertices in body
 * coordinates, computes triangle normals and areas, a bounding box and radius, and fills the
 * shared ripple table. WriteOutputs then chains the water-line edge pairs held in those lists into
 * one ordered loop, sends it as bytes and zeroes the counts.
 */
#include "simulation/modelmanager/water_contact_elements.h"

#include "foundation/zvmessagepump.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvrow_vector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace zvrow;

namespace
{
constexpr uint32 kRudderFlags = 7;
constexpr uint32 kRudderBodyLink = 0x10004;
constexpr uint32 kBodyLink = 0x10000;
constexpr uint32 kGeometryLink = 0x20000;
// Half the density of sea water, 1027 kg/m³.
constexpr float64 kHalfDensity = 513.5;

// Local operators so the force formulas below read as vector algebra.
zvvector3d operator+(const zvvector3d& a, const zvvector3d& b) { return Add(a, b); }
zvvector3d operator-(const zvvector3d& a, const zvvector3d& b) { return Subtract(a, b); }
zvvector3d operator*(const zvvector3d& a, float64 f) { return Times(a, f); }
float64 Length(const zvvector3d& v) { return zvvec3::Length(v); }

// The list emptied and refilled with n default (zero) entries.
template <typename T>
void Filled(zvslist<T>& list, int64 n)
{
    list.Clear();
    for (int64 k = 0; k < n; ++k)
        list.AppendNew();
}

// Appends the object's raw bytes in the machine's own byte order; AppendValue uses it for each
// header field and coordinate.
void AppendBytes(std::vector<uint8>& bytes, const void* data, size_t size)
{
    const auto* first = static_cast<const uint8*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

template <typename T>
void AppendValue(std::vector<uint8>& bytes, T value)
{
    AppendBytes(bytes, &value, sizeof(value));
}

void RegisterRudder(zvtypeinfo& type)
{
    type.AddVariableFloat64("K", zvoffset_of(&waterrudder::K), kRudderFlags);
    type.AddVariableFloat64("D", zvoffset_of(&waterrudder::D), kRudderFlags);
    type.AddVariableFloat64("Area", zvoffset_of(&waterrudder::Area), kRudderFlags);
    type.AddVariableVector3Float64("X0", zvoffset_of(&waterrudder::X0), kRudderFlags);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&waterrudder::Y0), kRudderFlags);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&waterrudder::Z0), kRudderFlags);
    type.AddVariableVector3Float64("R0", zvoffset_of(&waterrudder::R0), kRudderFlags);
    type.AddLinkRigidbody("Body", zvoffset_of(&waterrudder::Body), kRudderBodyLink);
}

void RegisterSwimmer(zvtypeinfo& type)
{
    type.AddVariableFloat64("K", zvoffset_of(&swimmer::K), 0);
    type.AddVariableFloat64("D", zvoffset_of(&swimmer::D), 0);
    type.AddVariableVector3Float64("R", zvoffset_of(&swimmer::R), 0);
    type.AddLinkRigidbody("Body", zvoffset_of(&swimmer::Body), kBodyLink);
    type.AddProperty(new zv2propertyinfo_geometry_pointer("Geometry", kGeometryLink, zvoffset_of(&swimmer::Geometry)));
    type.AddVariableFloat64("DynamicFriction", zvoffset_of(&swimmer::DynamicFriction), 0);
}

// One table shared by every swimmer; each PrepareHull call refills it with the same values.
float64 wave_table[swimmer::kWaveTableSize];
}  // namespace

ZV_REGISTER_TYPE(waterrudder, zvuniverse, RegisterRudder)
ZV_REGISTER_TYPE(swimmer, zvuniverse, RegisterSwimmer)

// ---- waterrudder --------------------------------------------------------------------------------

waterrudder::waterrudder() : zvuniverse(0, 0, 0) {}

void waterrudder::Scale(float64 length_factor, float64)
{
    R0 = R0 * length_factor;
    Area *= length_factor * length_factor;
}

void waterrudder::Initialise()
{
    if (!Body)
        return;
    // The point and the three axes go into the body's own frame once, so Update only rotates them
    // by the current rotation.
    body_point = body_frame::ModelPointInBody(R0, *Body);
    body_x = RowTimesTransposed(X0, Body->B0);
    body_y = RowTimesTransposed(Y0, Body->B0);
    body_z = RowTimesTransposed(Z0, Body->B0);
}

void waterrudder::Update(float64)
{
    if (!Body)
        return;
    const rigidbody& body = *Body;
    // r is the rudder point's offset from the body position in world axes; adding position.z gives
    // its height against the water.
    const zvvector3d r = RowTimes(body_point, body.rotation);
    // Only below the water level, z = 0.
    if (!(r.z + body.position.z < 0))
        return;
    const zvvector3d v = body.velocity + Cross(body.angular_velocity, r);
    const float64 q = Dot(v, v);
    // A rudder at rest in the water has no flow direction, so it gets no force.
    if (!(q > 0))
        return;
    const zvvector3d flow = v * (1.0 / std::sqrt(q));
    const zvvector3d n = RowTimes(body_y, body.rotation);
    // c is the cosine between the rudder's normal, its Y0 axis, and the flow: edge-on (c 0) gives
    // no force, and face-on (c ±1) leaves only a drag of ρ·Area·|v|² against the flow.
    const float64 c = Dot(n, flow);
    // h is ½ρ·Area, so 2·h·q equals ρ·Area·|v|².
    const float64 h = kHalfDensity * Area;
    // Across the flow, then against it.
    const zvvector3d force = (n - flow * c) * (-2 * h * c * q) - flow * (2 * c * c * h * q);
    body_frame::ApplyAtLever(*Body, r, force);
}

// ---- swimmer ------------------------------------------------------------------------------------

swimmer::swimmer() : zvuniverse(0, 0, 0) {}

// Deletes the mesh that MakeMesh copied or built for this swimmer.
swimmer::~swimmer() { delete mesh; }

const float64* swimmer::WaveTable() { return wave_table; }

// Only the geometry is resized, uniformly by length_factor on all three axes; without a geometry
// nothing changes.
void swimmer::Scale(float64 length_factor, float64)
{
    if (!Geometry)
        return;
    zvmatrix4d scale = zvmatrix4d::Identity();
    scale(0, 0) = length_factor;
    scale(1, 1) = length_factor;
    scale(2, 2) = length_factor;
    Geometry->Transform(scale);
}

void swimmer::Initialise()
{
    if (!Body || !Geometry)
        return;
    // If no mesh can be obtained, PrepareHull is skipped and the hull lists stay empty.
    MakeMesh();
    if (mesh)
        PrepareHull();
}

void swimmer::MakeMesh()
{
    if (mesh)
        return;
    if (Geometry->mesh)
    {
        Geometry->CopyMesh(mesh);
        return;
    }
    // A mesh built from the geometry's patches is moved into a new mesh the swimmer keeps, and the
    // temporary is freed when built leaves scope; if building fails, mesh stays null.
    std::unique_ptr<zvxglmesh> built(Geometry->CreateMeshFromPatches());
    if (built)
        mesh = zvxgl_new<zvxglmesh>("zvxglmesh", std::move(*built));
}

void swimmer::PrepareHull()
{
    const int64 vertices = mesh->point_list.Count();
    // Triangles count whole index triples, so leftover indices are ignored.
    const int64 triangles = mesh->face_index_list.Count() / 3;
    triangle_count = uint32(triangles);
    // Lists are sized per vertex, three indices per triangle, and two water-line points and two
    // edge entries per triangle; e.g. 100 triangles allow 200 of each, which also sets both
    // limits.
    Filled(vertex_world, vertices);
    Filled(vertex_body, vertices);
    Filled(triangle_index, 3 * triangles);
    Filled(vertex_flag, vertices);
    Filled(triangle_normal, triangles);
    Filled(triangle_area, triangles);
    Filled(waterline_point, 2 * triangles);
    Filled(waterline_edge, 2 * triangles);
    waterline_point_limit = waterline_index_limit = uint32(2 * triangles);

    // The box starts at ±10000, so coordinates beyond that range leave the bound there;
    // hull_radius ends as the farthest vertex's distance from the body origin.
    zvvector3d low{10000, 10000, 10000};
    zvvector3d high{-10000, -10000, -10000};
    hull_radius = 0;
    for (int64 k = 0; k < vertices; ++k)
    {
        const zvvector3f& p = mesh->point_list[k];
        const zvvector3d b = body_frame::ModelPointInBody({p.x, p.y, p.z}, *Body);
        vertex_body[k] = b;
        hull_radius = std::max(hull_radius, Length(b));
        low = {std::min(low.x, b.x), std::min(low.y, b.y), std::min(low.z, b.z)};
        high = {std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z)};
    }
    // Bit 4 of k picks the x bound, bit 2 the y bound and bit 1 the z bound, so corner 0 is all
    // low and corner 7 all high.
    for (int32 k = 0; k < 8; ++k)
        box_corner[k] = {(k & 4) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 1) ? high.z : low.z};

    for (int64 t = 0; t < triangles; ++t)
    {
        uint32 index[3];
        bool inside = true;
        for (int32 k = 0; k < 3; ++k)
        {
            index[k] = mesh->face_index_list[3 * t + k];
            triangle_index[3 * t + k] = int32(index[k]);
            inside = inside && index[k] < uint64(vertices);
        }
        // A triangle with an index past the vertices, or without area, keeps a zero normal.
        if (!inside)
            continue;
        const zvvector3d& p0 = vertex_body[index[0]];
        const zvvector3d& p1 = vertex_body[index[1]];
        const zvvector3d& p2 = vertex_body[index[2]];
        // The cross product of two edges has twice the triangle's area as its length, and its
        // direction follows the vertex winding.
        zvvector3d c = Cross(p1 - p0, p2 - p1);
        triangle_area[t] = Length(c) / 2;
        if (zvvec3::NormalizeIfLong(c))
            triangle_normal[t] = c;
    }
    waterline_edge_count = 0;
    waterline_point_count = 0;

    // Each sine completes a whole number of cycles across the table, so the last entry runs on
    // into the first without a jump.
    for (int32 k = 0; k < kWaveTableSize; ++k)
    {
        const float64 w = 2 * std::numbers::pi * k / kWaveTableSize;
        wave_table[k] = 0.003 * std::sin(117 * w) + 0.002 * std::sin(53 * w) + 0.001 * std::sin(72 * w) +
                        0.001 * std::sin(31 * w);
    }
}

void swimmer::RegisterOutputs(zvmodelmanager& manager)
{
    const uint32 block = uint32(manager.model_id + 1) << 16;
    signal_id = block + kSignalNumber;
    waterline_id = block + kWaterlineNumber;
}

bool swimmer::AssembleLoop(std::vector<int32>& loop)
{
    // Room for 127 indices before the first edge and 127 after it.
    int32 chain[kChainLength];
    int32 first = kChainLength / 2 - 1;
    int32 last = first + 1;
    // Edge entries are read as pairs of point indices, never beyond the list's size; marking edge
    // 0 used keeps it from being placed twice.
    const uint32 entries = std::min<uint32>(waterline_edge_count, uint32(waterline_edge.Count()));
    chain[first] = waterline_edge[0];
    chain[last] = waterline_edge[1];
    waterline_edge[0] = kUsedEdge;
    // Each pass attaches every unused edge sharing an end with the chain's front, tried first, or
    // its back; the search ends after a pass that places nothing, or after 64 passes.
    for (int32 pass = 0; pass < kMaxPasses; ++pass)
    {
        bool added = false;
        for (uint32 k = 0; 2 * k + 1 < entries; ++k)
        {
            int32& a = waterline_edge[2 * k];
            const int32 c = waterline_edge[2 * k + 1];
            if (a == kUsedEdge)
                continue;
            bool placed = false;
            if (first > 0)
            {
                if (a == chain[first])
                    chain[--first] = c, placed = true;
                else if (c == chain[first])
                    chain[--first] = a, placed = true;
            }
            if (!placed && last < kChainLength - 1)
            {
                if (a == chain[last])
                    chain[++last] = c, placed = true;
                else if (c == chain[last])
                    chain[++last] = a, placed = true;
            }
            if (placed)
            {
                a = kUsedEdge;
                added = true;
            }
        }
        if (!added)
            break;
    }
    // Edges that never connect to the chain are left out of the loop.
    loop.assign(chain + first, chain + last + 1);

    // Points closer than a hundredth of the model's length merge into their midpoint.
    const float64 length = telemetry_link ? zvmodel_world::GetModelLength(telemetry_link) : 0.0;
    const float64 merge = float64(0.01f) * length;
    const uint32 limit = std::min<uint32>(waterline_index_limit, uint32(waterline_point.Count()));
    auto valid = [limit](int32 index) { return index != kUsedEdge && index >= 0 && uint32(index) < limit; };
    size_t p = 0;
    while (p + 1 < loop.size())
    {
        const int32 i = loop[p];
        const int32 j = loop[p + 1];
        if (!valid(i) || !valid(j))
            return false;
        // Merging writes the midpoint back into waterline_point, so the stored points change as
        // well as the loop.
        zvvector3d& a = waterline_point[i];
        const zvvector3d& b = waterline_point[j];
        // On a merge p stays put, so the merged point is compared with the next one too; e.g.
        // three points each half the merge distance apart collapse into one.
        if (Length(a - b) < merge)
        {
            a = (a + b) * 0.5;
            loop.erase(loop.begin() + std::ptrdiff_t(p + 1));
        }
        else
            ++p;
    }
    return true;
}

void swimmer::WriteOutputs(zvmessagepump& pump)
{
    if (!Body || !Geometry)
        return;
    if (water_signal)
        pump.SendSignal(signal_id);
    // AssembleLoop reads the first edge pair without checking, so at least one pair must be
    // present.
    if (waterline_edge_count < 2 || waterline_edge.Count() < 2)
        return;
    std::vector<int32> loop;
    // A loop with a used or out-of-range index sends nothing and leaves the counts as they are.
    if (!AssembleLoop(loop))
        return;

    std::vector<uint8> bytes;
    // The header is three 4-byte fields, the point count, 1 and 1.0f, followed by 12 bytes per
    // point; a loop of 5 points fills 72 bytes.
    bytes.reserve((loop.size() + 1) * 12);
    AppendValue(bytes, int32(loop.size()));
    AppendValue(bytes, int32(1));
    AppendValue(bytes, 1.0f);
    for (const int32 index : loop)
    {
        // Adding the body position turns each stored point into the coordinates that are sent.
        const zvvector3d p = waterline_point[index] + Body->position;
        AppendValue(bytes, float32(p.x));
        AppendValue(bytes, float32(p.y));
        AppendValue(bytes, float32(p.z));
    }
    pump.SendBytes(waterline_id, bytes.data(), uint32(bytes.size()));
    // With both counts zeroed, later calls send no water line until the counts are set again.
    waterline_point_count = 0;
    waterline_edge_count = 0;
}
