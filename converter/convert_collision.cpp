// Collision meshes: the convex hull of a geometry's points, reduced by edge collapses to a small
// vertex count. Collapses prefer small, nearly flat neighbourhoods and never turn a face over.
#include "converter/convert_aircraft.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "scene_data/zvqhull.h"
#include "scene_data/zvxglscene.h"
#include "shared/system/windows/zvsysplatform.h"
#include "simulation/modelmanager/zvcollision.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Cost scale: a vertex is picked only below kNoCollapseCost, kTurnOverCost lies above it so a
// collapse that turns a face over is never chosen, and the negative kIsolatedCost puts vertices
// without neighbours ahead of every real collapse.
constexpr float64 kNoCollapseCost = 100000.0;
constexpr float64 kTurnOverCost = 1000000.0;
constexpr float64 kIsolatedCost = -0.01;

zvvector3d Sub(const zvvector3d& a, const zvvector3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float64 Dot(const zvvector3d& a, const zvvector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float64 Length(const zvvector3d& a)
{
    return std::sqrt(Dot(a, a));
}

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes the first occurrence, keeping the order of the others.
template <typename T>
void Remove(std::vector<T*>& list, const T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

// Keeps lists free of repeats at the price of a linear search per insert.
template <typename T>
void AddUnique(std::vector<T*>& list, T* item)
{
    if (!Contains(list, item))
        list.push_back(item);
}
}  // namespace

// index is the vertex's place in the source point list, used when writing the result; collapse is
// the neighbour of its cheapest collapse, or null when none costs less than kNoCollapseCost.
struct convert_aircraft::reduction_vertex
{
    zvvector3d position;
    int32 index = 0;
    std::vector<reduction_vertex*> neighbours;
    std::vector<reduction_triangle*> faces;
    float64 cost = 0.0;
    reduction_vertex* collapse = nullptr;
};

struct convert_aircraft::reduction_triangle
{
    reduction_vertex* vertex[3] = {nullptr, nullptr, nullptr};
    // Unit length unless the triangle is degenerate; see ComputeTriangleNormal.
    zvvector3d normal;

    bool Has(const reduction_vertex* v) const { return vertex[0] == v || vertex[1] == v || vertex[2] == v; }
};

// The working lists of one reduction; the storage keeps every record until the reduction ends.
struct convert_aircraft::reduction_mesh
{
    std::vector<std::unique_ptr<reduction_vertex>> vertex_storage;
    std::vector<std::unique_ptr<reduction_triangle>> triangle_storage;
    std::vector<reduction_vertex*> vertices;
    std::vector<reduction_triangle*> triangles;
};

// Copies the points into a flat x,y,z array of doubles for the hull; more than INT32_MAX points or
// a failed hull gives an empty mesh.
std::unique_ptr<zvxglmesh> convert_aircraft::CreateCollisionMesh(const zvxglmesh& mesh)
{
    const int64 count = mesh.point_list.count;
    std::vector<float64> points;
    points.reserve(size_t(count) * 3);
    for (const zvvector3f& p : mesh.point_list)
    {
        points.push_back(p.x);
        points.push_back(p.y);
        points.push_back(p.z);
    }
    int32 vertex_count = 0;
    int32 face_count = 0;
    int32 index_count = 0;
    float64* vertices = nullptr;
    int32* faces = nullptr;
    if (count > INT32_MAX ||
        !zvqhull::ConvexHull(int32(count), points.data(), vertex_count, vertices, face_count, index_count, faces, true,
                             true))
        return std::make_unique<zvxglmesh>();

    // Hull coordinates are rounded to float32 values before being widened again.
    zvslist<zvvector3d> hull_points;
    for (int32 k = 0; k < vertex_count; ++k)
        hull_points.Append({float64(float32(vertices[3 * k])), float64(float32(vertices[3 * k + 1])),
                            float64(float32(vertices[3 * k + 2]))});
    // Each face is its corner count and the corners; under joggle every face is a triangle.
    zvslist<zvxgltriangle> triangles;
    const int32 entries = face_count + index_count;
    // Walks the count-prefixed face list: 3,0,1,2,3,1,2,3 with face_count 2 and index_count 6
    // gives entries 8 and triangles (0,1,2) at 0 and (1,2,3) at 4. Only the first three corners
    // are taken, a face running past entries is skipped, and a negative count advances by one.
    for (int32 at = 0, face = 0; face < face_count && at < entries; ++face)
    {
        const int32 corners = faces[at];
        if (corners >= 3 && at + 3 < entries)
            triangles.Append({uint32(faces[at + 1]), uint32(faces[at + 2]), uint32(faces[at + 3])});
        at += 1 + std::max(corners, 0);
    }
    // The hull arrays are released through zvmemory once their contents are copied.
    zvmemory::Free(vertices);
    zvmemory::Free(faces);
    return std::unique_ptr<zvxglmesh>(zvxglmesh::CreateFromTriangles(hull_points, triangles));
}

// Greedy reduction: each pass collapses the cheapest vertex onto its chosen neighbour and rescores
// the neighbourhood, until at most maximum vertices remain or no collapse costs less than
// kNoCollapseCost.
std::unique_ptr<zvxglmesh> convert_aircraft::ReduceMesh(const zvxglmesh& mesh, uint32 maximum)
{
    reduction_mesh work;
    const int64 point_count = mesh.point_list.count;
    for (int64 k = 0; k < point_count; ++k)
    {
        auto vertex = std::make_unique<reduction_vertex>();
        const zvvector3f& p = mesh.point_list[k];
        vertex->position = {p.x, p.y, p.z};
        vertex->index = int32(k);
        work.vertices.push_back(vertex.get());
        work.vertex_storage.push_back(std::move(vertex));
    }
    // Trailing indices that make no whole triangle are dropped: 10 indices give 9.
    const int64 index_count = mesh.face_index_list.count / 3 * 3;
    for (int64 k = 0; k < index_count; k += 3)
    {
        const uint32 a = mesh.face_index_list[k];
        const uint32 b = mesh.face_index_list[k + 1];
        const uint32 c = mesh.face_index_list[k + 2];
        // Triangles the reduction cannot hold (outside the point list, or a corner repeated) are left out.
        if (a >= point_count || b >= point_count || c >= point_count || a == b || b == c || a == c)
            continue;
        auto triangle = std::make_unique<reduction_triangle>();
        triangle->vertex[0] = work.vertices[a];
        triangle->vertex[1] = work.vertices[b];
        triangle->vertex[2] = work.vertices[c];
        ComputeTriangleNormal(*triangle);
        // Each corner records the face and links to the other two corners, so neighbours start out
        // as the vertices sharing a face.
        for (int32 slot = 0; slot < 3; ++slot)
        {
            reduction_vertex* v = triangle->vertex[slot];
            v->faces.push_back(triangle.get());
            AddUnique(v->neighbours, triangle->vertex[(slot + 1) % 3]);
            AddUnique(v->neighbours, triangle->vertex[(slot + 2) % 3]);
        }
        work.triangles.push_back(triangle.get());
        work.triangle_storage.push_back(std::move(triangle));
    }
    for (reduction_vertex* v : work.vertices)
        ComputeEdgeCostAtVertex(v);

    // A tie keeps the first vertex in list order, since only a strictly lower cost replaces the
    // pick; an isolated vertex has a null target, and CollapseVertex then just removes it.
    while (work.vertices.size() > maximum)
    {
        reduction_vertex* picked = nullptr;
        float64 lowest = kNoCollapseCost;
        for (reduction_vertex* v : work.vertices)
            if (v->cost < lowest)
            {
                lowest = v->cost;
                picked = v;
            }
        // Every remaining vertex costs at least kNoCollapseCost, so the mesh stays above maximum
        // and a warning is logged.
        if (!picked)
        {
            zvlog::Print(false, "convert_aircraft", "WARNING:  no collapse vertex found!  num_verts=%u  max_verts=%u\n",
                         uint32(work.vertices.size()), maximum);
            break;
        }
        CollapseVertex(work, picked, picked->collapse);
    }

    zvslist<zvvector3d> points;
    zvslist<zvxgltriangle> triangles;
    // Faces sit in all three corners' lists, so written keeps each one to a single copy; every
    // triangle gets three fresh points from the source list by index, so the output shares no
    // vertices and faceless vertices vanish.
    std::vector<const reduction_triangle*> written;
    for (const reduction_vertex* v : work.vertices)
        for (const reduction_triangle* f : v->faces)
        {
            if (std::find(written.begin(), written.end(), f) != written.end())
                continue;
            written.push_back(f);
            const uint32 first = uint32(points.count);
            for (const reduction_vertex* corner : f->vertex)
            {
                const zvvector3f& p = mesh.point_list[corner->index];
                points.Append({p.x, p.y, p.z});
            }
            triangles.Append({first, first + 1, first + 2});
        }
    return std::unique_ptr<zvxglmesh>(zvxglmesh::CreateFromTriangles(points, triangles));
}

// The normal is (q-p)x(r-q); below a length of 2^-52 it is kept unscaled, so a degenerate triangle
// keeps a near-zero normal.
void convert_aircraft::ComputeTriangleNormal(reduction_triangle& triangle)
{
    const zvvector3d& p = triangle.vertex[0]->position;
    const zvvector3d& q = triangle.vertex[1]->position;
    const zvvector3d& r = triangle.vertex[2]->position;
    const zvvector3d n = Cross(Sub(q, p), Sub(r, q));
    const float64 length = Length(n);
    triangle.normal = length >= std::ldexp(1.0, -52) ? zvvector3d{n.x / length, n.y / length, n.z / length} : n;
}

// Cost of moving u onto v: sides are u's faces that also hold v, which the collapse removes; the
// result is (curvature squared + 0.1) times the largest side cross length, so a flat edge whose
// side has cross length 2 costs 0.1 x 2 = 0.2.
float64 convert_aircraft::ComputeCollapseCost(reduction_vertex* u, reduction_vertex* v)
{
    std::vector<reduction_triangle*> sides;
    for (reduction_triangle* f : u->faces)
        if (f->Has(v))
            sides.push_back(f);
    float64 curvature = 0.0;
    bool turns_over = false;
    for (reduction_triangle* f : u->faces)
    {
        // Each face in u's list must contain u; when one does not, the process ends with code 13.
        if (!f->Has(u))
        {
            zvcollision::Log("BUMMER\n");
            zvsysplatform::EndProcess(13);
        }
        // The face as it would look after the move; u is in it, as checked above.
        reduction_vertex* moved[3] = {f->vertex[0], f->vertex[1], f->vertex[2]};
        *std::find(moved, moved + 3, u) = v;
        // Faces that shrink to an edge, the sides, skip the turn-over test since they vanish with
        // the collapse.
        if (moved[0] != moved[1] && moved[1] != moved[2] && moved[0] != moved[2])
        {
            const zvvector3d& p = moved[0]->position;
            const zvvector3d& q = moved[1]->position;
            const zvvector3d& r = moved[2]->position;
            const zvvector3d n = Cross(Sub(q, p), Sub(r, q));
            const float64 length = Length(n);
            const zvvector3d unit{n.x / length, n.y / length, n.z / length};
            // A zero length gives no number, which counts as turning over too.
            if (!(Dot(unit, f->normal) >= 0.0))
            {
                turns_over = true;
                continue;
            }
        }
        // m is half of one minus the normals' dot: 0 when the face is parallel to some side, 1
        // when opposed to all; with no sides it stays 1, but the area below is then 0, so the
        // collapse costs 0.
        float64 m = 1.0;
        for (const reduction_triangle* s : sides)
            m = std::min(m, (1.0 - Dot(f->normal, s->normal)) * 0.5);
        curvature = std::max(curvature, m);
    }
    if (turns_over)
        return kTurnOverCost;
    float64 area = 0.0;
    for (const reduction_triangle* s : sides)
    {
        const zvvector3d& p = s->vertex[0]->position;
        const zvvector3d& q = s->vertex[1]->position;
        const zvvector3d& r = s->vertex[2]->position;
        area = std::max(area, Length(Cross(Sub(q, p), Sub(r, q))));
    }
    return (curvature * curvature + 0.1) * area;
}

// Keeps the strictly cheapest neighbour, so the first wins a tie; when every collapse turns a face
// over, collapse stays null and the cost stays kNoCollapseCost, so ReduceMesh never picks the
// vertex.
void convert_aircraft::ComputeEdgeCostAtVertex(reduction_vertex* v)
{
    v->collapse = nullptr;
    if (v->neighbours.empty())
    {
        v->cost = kIsolatedCost;
        return;
    }
    v->cost = kNoCollapseCost;
    for (reduction_vertex* n : v->neighbours)
    {
        const float64 c = ComputeCollapseCost(v, n);
        if (c < v->cost)
        {
            v->cost = c;
            v->collapse = n;
        }
    }
}

// From ReduceMesh a null v comes only from a vertex with no neighbours, which is just unlinked.
void convert_aircraft::CollapseVertex(reduction_mesh& work, reduction_vertex* u, reduction_vertex* v)
{
    if (!v)
    {
        Remove(work.vertices, u);
        RemoveVertex(u);
        return;
    }
    // Copied first because the steps below change u's neighbour list, and every former neighbour,
    // v among them, needs rescoring.
    const std::vector<reduction_vertex*> former_neighbours = u->neighbours;
    // Runs backwards because removing f from its corners' lists erases it from u->faces too;
    // indices below k stay valid.
    for (size_t k = u->faces.size(); k-- > 0;)
    {
        reduction_triangle* f = u->faces[k];
        if (!f->Has(v))
            continue;
        Remove(work.triangles, f);
        for (reduction_vertex* corner : f->vertex)
            Remove(corner->faces, f);
        // Each edge of a removed face loses its link in both directions unless another face still
        // joins its ends.
        for (int32 slot = 0; slot < 3; ++slot)
        {
            reduction_vertex* a = f->vertex[slot];
            reduction_vertex* b = f->vertex[(slot + 1) % 3];
            RemoveIfNotNeighbour(a, b);
            RemoveIfNotNeighbour(b, a);
        }
    }
    // Backwards for the same reason: ReplaceVertex removes the face from u->faces.
    for (size_t k = u->faces.size(); k-- > 0;)
        ReplaceVertex(u->faces[k], u, v);
    Remove(work.vertices, u);
    RemoveVertex(u);
    for (reduction_vertex* w : former_neighbours)
        ComputeEdgeCostAtVertex(w);
}

// Moves the face from u's list to v's, drops u's links to corners it no longer shares a face with,
// links all three corners pairwise and recomputes the normal.
void convert_aircraft::ReplaceVertex(reduction_triangle* f, reduction_vertex* u, reduction_vertex* v)
{
    *std::find(f->vertex, f->vertex + 3, u) = v;
    Remove(u->faces, f);
    v->faces.push_back(f);
    for (reduction_vertex* x : f->vertex)
    {
        RemoveIfNotNeighbour(u, x);
        RemoveIfNotNeighbour(x, u);
    }
    for (int32 i = 0; i < 3; ++i)
        for (int32 j = 0; j < 3; ++j)
            if (i != j)
                AddUnique(f->vertex[i]->neighbours, f->vertex[j]);
    ComputeTriangleNormal(*f);
}

// One-way: removes b from a's list only when no face of a still contains b, so callers call it in
// both directions.
void convert_aircraft::RemoveIfNotNeighbour(reduction_vertex* a, reduction_vertex* b)
{
    if (!Contains(a->neighbours, b))
        return;
    for (const reduction_triangle* f : a->faces)
        if (f->Has(b))
            return;
    Remove(a->neighbours, b);
}

// Unlinks u from every neighbour in both directions; its face list is not touched.
void convert_aircraft::RemoveVertex(reduction_vertex* u)
{
    while (!u->neighbours.empty())
    {
        reduction_vertex* n = u->neighbours.front();
        Remove(n->neighbours, u);
        u->neighbours.erase(u->neighbours.begin());
    }
}
