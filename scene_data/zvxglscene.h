#pragma once
// The scene model: named geometries of patches, the materials the patches point to, placed
// references to geometries of the same scene, named placements without geometry, and point meshes.
// This is what a binary model file (.zvb) holds.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "scene_data/zvxglpatch.h"

class zvxglmaterial;

// Points and triangles (three point indices each) with caches for the mesh's users.
class zvxglmesh
{
    ZV_DECLARE_RECORD_TYPE(zvxglmesh)
public:
    zvxglmesh() = default;
    zvxglmesh(const zvxglmesh& source) = default;
    zvxglmesh(zvxglmesh&& source) noexcept;
    zvxglmesh& operator=(const zvxglmesh&) = delete;
    zvxglmesh& operator=(zvxglmesh&&) = delete;
    ~zvxglmesh() = default;

    // Exchanges the lists with the other mesh, takes its bounds and leaves its bounds unset.
    void MoveFrom(zvxglmesh& other);
    // Every point becomes p x M (float64, stored as float32); the caches are reset.
    void Transform(const zvmatrix4d& matrix);

    // New meshes with identical points welded and degenerate and repeated triangles dropped.
    static zvxglmesh* CreateFromFloatTriangles(const zvslist<zvvector3f>& points,
                                               const zvslist<zvxgltriangle>& triangles);
    static zvxglmesh* CreateFromTriangles(const zvslist<zvvector3d>& points, const zvslist<zvxgltriangle>& triangles);

    zvslist<zvvector3f> point_list;
    zvslist<uint32> face_index_list;
    zvxglsphere sphere;
    zvxglbox box;
};

class zvxglgeometry
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry)
public:
    // Empty name, identity matrix, no patches.
    zvxglgeometry();
    // The patch list is taken over: the caller's list ends empty.
    zvxglgeometry(const zvstring& geometry_name, const zvmatrix4d& geometry_matrix, zvslist<zvxglpatch*>& patches);
    zvxglgeometry(const zvxglgeometry&) = delete;
    zvxglgeometry& operator=(const zvxglgeometry&) = delete;
    // Deletes the patches and both meshes.
    ~zvxglgeometry();

    const zvmatrix4d& GetMatrix() const { return matrix; }
    void SetMatrix(const zvmatrix4d& source) { matrix = source; }
    zvslist<zvxglpatch*>& GetPatchList() { return patch_list; }

    // Applies the matrix to meshes and patches unless it is the identity within 1e-7 per element.
    void Transform(const zvmatrix4d& transform);
    zvxglsphere GetBoundingSphere();
    zvxglbox GetBoundingBox();
    // The box of p x M over the mesh's points, or over every patch position without a mesh; not cached.
    zvxglbox GetTransformedMeshBox(const zvmatrix4d& transform) const;
    // A new mesh of every patch's triangles; empty (with an error line) when a patch has no vertices
    // or no indices.
    zvxglmesh* CreateMeshFromPatches() const;

    // Puts a copy of the mesh into the slot (deleting what it held); nothing without a mesh.
    void CopyMesh(zvxglmesh*& slot) const;
    void DeleteMesh();

    int32 id = -1;
    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
    zvslist<zvxglpatch*> patch_list;  // owned
    zvxglsphere sphere;
    zvxglbox box;
    zvxglmesh* mesh = nullptr;            // owned
    zvxglmesh* mesh_collision = nullptr;  // owned
};

class zvxglgeometry_reference
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry_reference)
public:
    zvxglgeometry_reference() = default;
    zvxglgeometry_reference(const zvstring& reference_name, const zvmatrix4d& reference_matrix,
                            zvxglgeometry* target_geometry, int32 target_id, const zvstring& target_name);

    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
    int32 ref_id = 0;
    zvstring ref_name;
    zvxglgeometry* target = nullptr;  // not owned; set when a file is loaded
};

class zvxglgeometry_virtual
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry_virtual)
public:
    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
    void* user_data = nullptr;  // not stored in files; the owner's own use
};

class zvxglscene
{
    ZV_DECLARE_RECORD_TYPE(zvxglscene)
public:
    zvxglscene() = default;
    zvxglscene(const zvxglscene&) = delete;
    zvxglscene& operator=(const zvxglscene&) = delete;
    ~zvxglscene();

    // Moves everything of the other scene into this one; the other ends empty.
    void Append(zvxglscene& other);
    // Deletes every geometry and material and empties the four lists.
    void Clear();
    // Removes and deletes each listed geometry that the scene holds; empties the given list.
    void RemoveGeometries(zvslist<zvxglgeometry*>& geometries);
    // The union of the geometries' mesh boxes under their own matrices.
    zvxglbox GetBoundingBox() const;

    // .zvb files.
    static bool Save(const zvstring& path, zvxglscene& scene, bool compressed, bool text);
    // 1 loaded, -1 no such file, -2 not loadable. The drop list is emptied in every case.
    static int32 LoadGeometry(const zvstring& path, const zvslist<zvstring>* search_folders, bool load_textures,
                              zvslist<zvstring>& drop_index_names, zvxglscene& target);
    // 1 loaded, -1 not readable; the target is changed only on success.
    static int32 LoadFromFile(const zvstring& path, const zvslist<zvstring>& search_folders, bool use_restart_markers,
                              bool load_textures, zvslist<zvstring>& drop_index_names, zvxglscene& target);

    // Bakes the geometries' matrices into their patches and combines the patches of equal material and
    // layout into the new geometries join0 (opaque) and join1 (transparent).
    static void MergePatchesByMaterial(zvslist<zvxglgeometry*>& geometries, zvslist<zvxglgeometry*>& output,
                                       zvxglscene& scene, int32& gathered_count, int32& merged_count);

    zvslist<zvxglgeometry*> geometry_list;  // owned
    zvslist<zvxglmaterial*> material_list;  // owned
    zvslist<zvxglgeometry_reference> reference_geometry_list;
    zvslist<zvxglgeometry_virtual> virtual_geometry_list;
};
