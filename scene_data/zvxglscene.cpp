/*
 * Builds and holds scene data: meshes made by welding triangle lists, geometries that own patches
 * and optional meshes, references to geometries, and a scene that owns geometries and materials,
 * plus their property registration. CreateMeshFromPatches gathers every patch's positions and
 * offset triangles into one soup and hands it to CreateFromFloatTriangles, which drops bad or
 * repeated triangles and merges corners with exactly equal positions. A geometry caches its
 * bounding sphere and box; Transform resets both so the next Get call recomputes them from the
 * patches. The scene's Append takes over another scene's lists, and Clear deletes the geometries
 * and materials it owns.
 */
#include "scene_data/zvxglscene.h"

#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglmaterial.h"
#include "simulation/modelmanager/zvbounding_sphere.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Row vector times matrix: the translation is the fourth row (storage elements 12 to 14).
zvvector3d TransformPoint(const zvmatrix4d& m, float64 x, float64 y, float64 z)
{
    // The x input runs through e[0], e[4], e[8], so each output component reads one matrix column;
    // with identity rotation and e[12..14] = (1,2,3), the point (0,0,0) maps to (1,2,3).
    const float64* e = m.m;
    return {x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
            x * e[2] + y * e[6] + z * e[10] + e[14]};
}

// ---- welding keys ----------------------------------------------------------------------------------

constexpr uint64 kFnvBasis = 0xcbf29ce484222325ull;
// Offset basis and prime of 64-bit FNV-1a, which HashBytes applies as xor-then-multiply per byte.
constexpr uint64 kFnvPrime = 0x100000001b3ull;

// Hashes the bytes in memory order, so the result follows the platform's byte order; a size of 0
// returns the basis unchanged.
uint64 HashBytes(const void* data, int32 size)
{
    const uint8* bytes = static_cast<const uint8*>(data);
    uint64 h = kFnvBasis;
    for (int32 i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

// Both zeros hash as +0, since they compare equal.
uint64 HashValue(float32 v)
{
    // -0.0f == 0.0f is true, so without this step point_equal would call two points equal while
    // their hashes differ, and the map lookup would miss.
    const float32 value = v == 0.0f ? 0.0f : v;
    return HashBytes(&value, 4);
}
// Same zero handling for doubles, over all 8 bytes.
uint64 HashValue(float64 v)
{
    const float64 value = v == 0.0 ? 0.0 : v;
    return HashBytes(&value, 8);
}
// Indices have no second zero, so their raw 4 bytes are hashed directly.
uint64 HashValue(uint32 v) { return HashBytes(&v, 4); }

template <typename T>
uint64 HashTriple(T a, T b, T c)
{
    // Each component hash is mixed into a running seed that also depends on the earlier ones, so
    // the order of a, b, c changes the result.
    uint64 seed = 0;
    for (const uint64 h : {HashValue(a), HashValue(b), HashValue(c)})
        seed ^= h + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
    return seed;
}

// The three indices rotated, winding kept, so that the smallest comes first.
zvxgltriangle TriangleKey(uint32 a, uint32 b, uint32 c)
{
    // Example: (5,2,7) and (7,5,2) both give (2,7,5), so rotations of one triangle share a key,
    // while the reversed winding (5,7,2) gives (2,5,7). Callers reject repeated indices first, so
    // ties do not reach this.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// Hash and equality on the rotated index triple, for the per-call set that rejects repeated
// triangles.
struct triangle_key_hash
{
    size_t operator()(const zvxgltriangle& t) const { return size_t(HashTriple(t.a, t.b, t.c)); }
};
struct triangle_key_equal
{
    bool operator()(const zvxgltriangle& l, const zvxgltriangle& r) const { return l.a == r.a && l.b == r.b && l.c == r.c; }
};
using triangle_key_set = std::unordered_set<zvxgltriangle, triangle_key_hash, triangle_key_equal>;

// Point keys compare coordinates exactly, with no tolerance, so positions differing in the last
// bit stay separate vertices.
template <typename V>
struct point_hash
{
    size_t operator()(const V& p) const { return size_t(HashTriple(p.x, p.y, p.z)); }
};
template <typename V>
struct point_equal
{
    bool operator()(const V& l, const V& r) const { return l.x == r.x && l.y == r.y && l.z == r.z; }
};
template <typename V>
using point_index_map = std::unordered_map<V, uint32, point_hash<V>, point_equal<V>>;

bool SamePoint(const zvvector3d& l, const zvvector3d& r) { return l.x == r.x && l.y == r.y && l.z == r.z; }

// Each of the 16 elements must lie within 1e-7 of the identity's; written as !(<=), so a NaN
// difference also yields false.
bool NearIdentity(const zvmatrix4d& m)
{
    const zvmatrix4d identity = zvmatrix4d::Identity();
    for (int32 k = 0; k < 16; ++k)
        if (!(std::fabs(m.m[k] - identity.m[k]) <= 1e-7))
            return false;
    return true;
}
}  // namespace

// ---- mesh ------------------------------------------------------------------------------------------

zvxglmesh::zvxglmesh(zvxglmesh&& source) noexcept
    : point_list(std::move(source.point_list)), face_index_list(std::move(source.face_index_list)),
      sphere(source.sphere), box(source.box)
{
    // The source's lists now hold none of the points its cached bounds described, so those bounds
    // are reset.
    source.sphere.Reset();
    source.box.Reset();
}

// Lists are swapped, so other ends up with this mesh's former lists, while the bounds are copied
// over and other's are reset.
void zvxglmesh::MoveFrom(zvxglmesh& other)
{
    std::swap(point_list, other.point_list);
    std::swap(face_index_list, other.face_index_list);
    sphere = other.sphere;
    box = other.box;
    other.sphere.Reset();
    other.box.Reset();
}

// Each point is transformed in double and narrowed back to float; the cached sphere and box no
// longer fit the moved points, so both are cleared.
void zvxglmesh::Transform(const zvmatrix4d& matrix)
{
    for (zvvector3f& p : point_list)
    {
        const zvvector3d q = TransformPoint(matrix, p.x, p.y, p.z);
        p = {float32(q.x), float32(q.y), float32(q.z)};
    }
    sphere.Reset();
    box.Reset();
}

// Triangles are deduplicated by source indices, not positions. Example: with point 3 at the same
// place as point 0, (0,1,2) and (3,1,2) both survive and emit the face 0,1,2 twice, while (1,2,0)
// is a rotation of the first and is skipped.
zvxglmesh* zvxglmesh::CreateFromFloatTriangles(const zvslist<zvvector3f>& points, const zvslist<zvxgltriangle>& triangles)
{
    zvxglmesh* mesh = zvxgl_new<zvxglmesh>("zvxglmesh");
    triangle_key_set seen;
    point_index_map<zvvector3f> welded;
    seen.reserve(size_t(triangles.count));
    // Both reserves are sized by triangle count, as an estimate only.
    welded.reserve(size_t(triangles.count));
    const uint64 point_count = uint64(points.count);
    for (const zvxgltriangle& t : triangles)
    {
        if (t.a == t.b || t.b == t.c || t.a == t.c)
            continue;
        // Compared in 64 bits, so indices beyond the list are dropped before points[] is read.
        if (t.a >= point_count || t.b >= point_count || t.c >= point_count)
            continue;  // names no point: nothing to weld
        if (!seen.insert(TriangleKey(t.a, t.b, t.c)).second)
            continue;
        uint32 corners[3];
        const uint32 sources[3] = {t.a, t.b, t.c};
        for (int32 k = 0; k < 3; ++k)
        {
            const zvvector3f& p = points[sources[k]];
            const auto found = welded.find(p);
            if (found != welded.end())
                corners[k] = found->second;
            else
            {
                // The new welded index is the point count before the append, so indices run 0, 1,
                // 2, ... in first-seen order.
                corners[k] = uint32(mesh->point_list.count);
                mesh->point_list.Append(p);
                welded.emplace(p, corners[k]);
            }
        }
        // Two different source indices at the same position weld to one index; such a triangle
        // would be flat, so its face is not emitted.
        if (corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2])
        {
            mesh->face_index_list.Append(corners[0]);
            mesh->face_index_list.Append(corners[1]);
            mesh->face_index_list.Append(corners[2]);
        }
    }
    zvxgl_lists::ShrinkToCount(mesh->point_list);
    zvxgl_lists::ShrinkToCount(mesh->face_index_list);
    return mesh;
}

// Filters every triangle first, including corners at exactly equal double positions, then welds
// the kept corners, so every emitted face has three distinct indices.
zvxglmesh* zvxglmesh::CreateFromTriangles(const zvslist<zvvector3d>& points, const zvslist<zvxgltriangle>& triangles)
{
    zvxglmesh* mesh = zvxgl_new<zvxglmesh>("zvxglmesh");
    triangle_key_set seen;
    seen.reserve(size_t(triangles.count));
    zvslist<zvvector3d> corners;
    const uint64 point_count = uint64(points.count);
    for (const zvxgltriangle& t : triangles)
    {
        if (t.a == t.b || t.b == t.c || t.a == t.c)
            continue;
        if (t.a >= point_count || t.b >= point_count || t.c >= point_count)
            continue;
        const zvvector3d& pa = points[t.a];
        const zvvector3d& pb = points[t.b];
        const zvvector3d& pc = points[t.c];
        if (SamePoint(pa, pb) || SamePoint(pb, pc) || SamePoint(pa, pc))
            continue;
        if (!seen.insert(TriangleKey(t.a, t.b, t.c)).second)
            continue;
        corners.Append(pa);
        corners.Append(pb);
        corners.Append(pc);
    }
    // Welding keys are the double positions, so points that differ as doubles keep separate
    // indices even if they narrow to the same float.
    point_index_map<zvvector3d> welded;
    welded.reserve(size_t(corners.count));
    // Each kept corner adds one index, so face_index_list ends with corners.count entries, three
    // per triangle.
    zvxgl_lists::Reserve(mesh->face_index_list, uint64(corners.count));
    for (const zvvector3d& p : corners)
    {
        const auto found = welded.find(p);
        if (found != welded.end())
        {
            mesh->face_index_list.Append(found->second);
            continue;
        }
        const uint32 index = uint32(mesh->point_list.count);
        mesh->point_list.Append({float32(p.x), float32(p.y), float32(p.z)});
        welded.emplace(p, index);
        mesh->face_index_list.Append(index);
    }
    zvxgl_lists::ShrinkToCount(mesh->point_list);
    zvxgl_lists::ShrinkToCount(mesh->face_index_list);
    return mesh;
}

// ---- geometry --------------------------------------------------------------------------------------

zvxglgeometry::zvxglgeometry() = default;

zvxglgeometry::zvxglgeometry(const zvstring& geometry_name, const zvmatrix4d& geometry_matrix,
                             zvslist<zvxglpatch*>& patches)
    : name(geometry_name), matrix(geometry_matrix), patch_list(std::move(patches))
{
}

// The geometry owns its patches, mesh and collision mesh, and deletes all of them here.
zvxglgeometry::~zvxglgeometry()
{
    zvxglpatch::DeleteAll(patch_list);
    delete mesh;
    delete mesh_collision;
}

void zvxglgeometry::Transform(const zvmatrix4d& transform)
{
    // A near-identity transform returns early, so the cached bounds are kept.
    if (NearIdentity(transform))
        return;
    sphere.Reset();
    box.Reset();
    if (mesh)
        mesh->Transform(transform);
    if (mesh_collision)
        mesh_collision->Transform(transform);
    // Patches are transformed as well, so patches, mesh and collision mesh stay in the same space.
    for (zvxglpatch* patch : patch_list)
        patch->Transform(transform, 0, -1);
}

zvxglsphere zvxglgeometry::GetBoundingSphere()
{
    // Only a positive radius counts as cached; otherwise the sphere is rebuilt from all patch
    // vertices.
    if (sphere.radius > 0)
        return sphere;
    int64 total = 0;
    for (const zvxglpatch* patch : patch_list)
        total += patch->GetVertexCount();
    if (total == 0)
        return sphere;
    zvbounding_sphere enclosing(total);
    for (const zvxglpatch* patch : patch_list)
    {
        const int64 n = patch->GetVertexCount();
        for (int64 v = 0; v < n; ++v)
        {
            const zvvector3f p = patch->GetPosition(v);
            enclosing.Append(float64(p.x), float64(p.y), float64(p.z));
        }
    }
    enclosing.Compute();
    sphere.center = enclosing.Center();
    const float64 squared = enclosing.SquaredRadius();
    // A negative squared radius is stored as -1, which fails the radius > 0 check on the next
    // call.
    sphere.radius = squared >= 0 ? std::sqrt(squared) : -1;
    return sphere;
}

zvxglbox zvxglgeometry::GetBoundingBox()
{
    // The box stays cached until Transform resets it.
    if (box.IsSet())
        return box;
    box.Reset();
    for (const zvxglpatch* patch : patch_list)
    {
        const int64 n = patch->GetVertexCount();
        for (int64 v = 0; v < n; ++v)
        {
            const zvvector3f p = patch->GetPosition(v);
            box.Extend(p.x, p.y, p.z);
        }
    }
    return box;
}

// Reads neither cache: the mesh's points are used when a mesh exists, the patch vertices only when
// it does not; with neither, the box is returned as constructed.
zvxglbox zvxglgeometry::GetTransformedMeshBox(const zvmatrix4d& transform) const
{
    zvxglbox result;
    if (mesh)
    {
        for (const zvvector3f& p : mesh->point_list)
        {
            const zvvector3d q = TransformPoint(transform, p.x, p.y, p.z);
            result.Extend(q.x, q.y, q.z);
        }
        return result;
    }
    for (const zvxglpatch* patch : patch_list)
    {
        const int64 n = patch->GetVertexCount();
        for (int64 v = 0; v < n; ++v)
        {
            const zvvector3f p = patch->GetPosition(v);
            const zvvector3d q = TransformPoint(transform, p.x, p.y, p.z);
            result.Extend(q.x, q.y, q.z);
        }
    }
    return result;
}

zvxglmesh* zvxglgeometry::CreateMeshFromPatches() const
{
    for (const zvxglpatch* patch : patch_list)
    {
        // One patch with no vertices or no index lists abandons the whole conversion and yields a
        // new, empty mesh.
        if (patch->GetVertexCount() == 0 || (patch->index_list.count == 0 && patch->strip_index_list.count == 0))
        {
            zvlog::Print(true, "zvfile_properties", "(error creating mesh from patch list for '%s')\n", name);
            return zvxgl_new<zvxglmesh>("zvxglmesh");
        }
    }
    zvslist<zvvector3f> positions;
    zvslist<zvxgltriangle> triangles;
    zvslist<zvxgltriangle> patch_triangles;
    for (const zvxglpatch* patch : patch_list)
    {
        // Each patch's vertices go after those of earlier patches, so its triangle indices are
        // shifted by this offset; patches of 4 and 3 vertices give the second an offset of 4, and
        // its local index 0 becomes 4.
        const uint32 offset = uint32(positions.count);
        const int64 n = patch->GetVertexCount();
        zvxgl_lists::GrowForWhole(positions, uint64(positions.count + n));
        for (int64 v = 0; v < n; ++v)
            positions.Append(patch->GetPosition(v));
        patch->GetTriangleList(patch_triangles, offset);
        zvxgl_lists::GrowForWhole(triangles, uint64(triangles.count + patch_triangles.count));
        for (const zvxgltriangle& t : patch_triangles)
            triangles.Append(t);
    }
    return zvxglmesh::CreateFromFloatTriangles(positions, triangles);
}

// The copy is built before the slot's old mesh is deleted; without a mesh, the slot is left
// untouched.
void zvxglgeometry::CopyMesh(zvxglmesh*& slot) const
{
    if (!mesh)
        return;
    zvxglmesh* copy = zvxgl_new<zvxglmesh>("zvxglgeometry::meshcopy", *mesh);
    delete slot;
    slot = copy;
}

void zvxglgeometry::DeleteMesh()
{
    delete mesh;
    // Nulled so the destructor does not delete it a second time.
    mesh = nullptr;
}

// ---- reference -------------------------------------------------------------------------------------

zvxglgeometry_reference::zvxglgeometry_reference(const zvstring& reference_name, const zvmatrix4d& reference_matrix,
                                                 zvxglgeometry* target_geometry, int32 target_id,
                                                 const zvstring& target_name)
    : name(reference_name), matrix(reference_matrix), ref_id(target_id), ref_name(target_name), target(target_geometry)
{
}

// ---- scene -----------------------------------------------------------------------------------------

zvxglscene::~zvxglscene() { Clear(); }

namespace
{
// Pointer lists: swapped in when this list is empty, else the other's pointers are appended.
template <typename T>
void TakePointers(zvslist<T*>& mine, zvslist<T*>& other)
{
    // When this list is empty the lists are swapped, leaving other with the former empty list;
    // zeroing other's count only drops the pointers, whose ownership now lies with mine.
    if (mine.count == 0)
    {
        std::swap(mine, other);
        zvxgl_lists::ShrinkToCount(mine);
        other.count = 0;
        return;
    }
    zvxgl_lists::GrowForWhole(mine, uint64(mine.count + other.count));
    for (T* item : other)
        mine.Append(item);
    other.count = 0;
}

// Record lists: taken over when this list is empty, else copies of the other's records are appended.
template <typename T>
void TakeRecords(zvslist<T>& mine, zvslist<T>& other)
{
    // Records are taken the same way, but other is emptied with Clear.
    if (mine.count == 0)
    {
        std::swap(mine, other);
        other.Clear();
        return;
    }
    zvxgl_lists::GrowForWhole(mine, uint64(mine.count + other.count));
    for (const T& item : other)
        mine.Append(item);
    other.Clear();
}
}  // namespace

void zvxglscene::Append(zvxglscene& other)
{
    // Without this guard each list would be read while it grows and then emptied.
    if (&other == this)
        return;
    TakePointers(geometry_list, other.geometry_list);
    TakePointers(material_list, other.material_list);
    TakeRecords(virtual_geometry_list, other.virtual_geometry_list);
    TakeRecords(reference_geometry_list, other.reference_geometry_list);
}

// Geometries and materials are owned and deleted before the counts drop to zero; reference and
// virtual records are simply cleared.
void zvxglscene::Clear()
{
    for (zvxglgeometry* geometry : geometry_list)
        delete geometry;
    geometry_list.count = 0;
    for (zvxglmaterial* material : material_list)
        delete material;
    material_list.count = 0;
    reference_geometry_list.Clear();
    virtual_geometry_list.Clear();
}

// Only geometries found in this scene are removed and deleted; a pointer given twice is not found
// the second time, so it is not deleted again. The given list's count is zeroed either way.
void zvxglscene::RemoveGeometries(zvslist<zvxglgeometry*>& geometries)
{
    for (zvxglgeometry* geometry : geometries)
    {
        const int64 at = zvxgl_lists::Find(geometry_list, geometry);
        if (at < 0)
            continue;
        zvxgl_lists::RemoveAt(geometry_list, at);
        delete geometry;
    }
    geometries.count = 0;
}

// Each geometry contributes its mesh or patch points transformed by its own matrix; the cached
// bounds are not used.
zvxglbox zvxglscene::GetBoundingBox() const
{
    zvxglbox result;
    for (const zvxglgeometry* geometry : geometry_list)
        result.Extend(geometry->GetTransformedMeshBox(geometry->matrix));
    return result;
}

// ---- registration ----------------------------------------------------------------------------------

namespace
{
// Each call binds a property name to a field; PointerList for lists of owned pointers, List for
// lists held by value.
void RegisterScene(zvtypeinfo& type)
{
    zvproperties<zvxglscene>(type)
        .PointerList("material_list", &zvxglscene::material_list)
        .PointerList("geometry_list", &zvxglscene::geometry_list)
        .List("reference_geometry_list", &zvxglscene::reference_geometry_list)
        .List("virtual_geometry_list", &zvxglscene::virtual_geometry_list);
}

void RegisterGeometry(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry>(type)
        .Variable("id", &zvxglgeometry::id)
        .Variable("name", &zvxglgeometry::name)
        .Variable("matrix", &zvxglgeometry::matrix)
        .Pointer("mesh", &zvxglgeometry::mesh)
        .Pointer("mesh_collision", &zvxglgeometry::mesh_collision)
        .PointerList("patch_list", &zvxglgeometry::patch_list);
}

void RegisterReference(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry_reference>(type)
        .Variable("name", &zvxglgeometry_reference::name)
        .Variable("matrix", &zvxglgeometry_reference::matrix)
        .Variable("ref_id", &zvxglgeometry_reference::ref_id)
        .Variable("ref_name", &zvxglgeometry_reference::ref_name);
}

void RegisterVirtual(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry_virtual>(type)
        .Variable("name", &zvxglgeometry_virtual::name)
        .Variable("matrix", &zvxglgeometry_virtual::matrix);
}

void RegisterMesh(zvtypeinfo& type)
{
    zvproperties<zvxglmesh>(type)
        .List("point_list", &zvxglmesh::point_list)
        .List("face_index_list", &zvxglmesh::face_index_list);
}
}  // namespace

// Each macro links a type to the function that registers its properties.
ZV_REGISTER_RECORD_TYPE(zvxglscene, RegisterScene)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry, RegisterGeometry)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry_reference, RegisterReference)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry_virtual, RegisterVirtual)
ZV_REGISTER_RECORD_TYPE(zvxglmesh, RegisterMesh)
