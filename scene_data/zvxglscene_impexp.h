#pragma once
// Interchange scenes (.qgi files) as the exporter writes them: 64-bit vertex data, per-face marks,
// materials and textures referred to by index and by name. Read, optionally smoothed, then turned
// into the scene model.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvvertex_layout.h"

class zvxglscene;

// One texture slot; the texture is loaded by the reader, not stored in the file.
struct zv_zvtexture_index_pair_impexp
{
    ZV_DECLARE_RECORD_TYPE(zv_zvtexture_index_pair_impexp)
public:
    zvstring channel;
    zvstring name;
    bool repeat_s = false;
    bool repeat_t = false;
    float32 uvscaling = 1.0f;
    zvtexture texture;
};

struct zv_shader_fixed_uniform_impexp
{
    ZV_DECLARE_RECORD_TYPE(zv_shader_fixed_uniform_impexp)
public:
    zvstring uniform_name;
    zvslist<float32> value_list;
};

struct zvxglmaterial_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglmaterial_impexp)
public:
    zvstring name;
    zvstring shader_hint;
    zvslist<zv_zvtexture_index_pair_impexp> texture_list;
    zvslist<zv_shader_fixed_uniform_impexp> uniform_list;
};

struct zvxglpatch_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglpatch_impexp)
public:
    uint32 num_vertices = 0;  // as stored; the vertex list's length decides
    uint32 num_faces = 0;
    int32 material_id = 0;
    int32 vertex_format_size = 0;
    int32 vertex_attrib_size[zvvertex_layout::kSlotCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32 vertex_attrib_offset[zvvertex_layout::kSlotCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    zvslist<float64> vertex_list;
    zvslist<uint32> index_list;
    zvslist<uint32> face_attrib_list;  // non-zero: the triangle's corners get smoothed normals
    zvxglmaterial_impexp* material = nullptr;  // set by the reader; owned by the scene
};

struct zvxglgeometry_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry_impexp)
public:
    // Corners of marked triangles take the best-matching normal of an unmarked corner closer than
    // threshold; rewrites the normals of vertex_list in place.
    void ProcessNormalSmoothing(float64 threshold, bool log);

    int32 id = 0;
    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
    zvmatrix4d matrix_local = zvmatrix4d::Identity();  // kept, never used
    zvslist<zvxglpatch_impexp> patch_list;
};

struct zvxglgeometry_reference_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry_reference_impexp)
public:
    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
    int32 ref_id = 0;
    zvstring ref_name;
};

struct zvxglgeometry_virtual_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglgeometry_virtual_impexp)
public:
    zvstring name;
    zvmatrix4d matrix = zvmatrix4d::Identity();
};

class zvxglscene_impexp
{
    ZV_DECLARE_RECORD_TYPE(zvxglscene_impexp)
public:
    zvxglscene_impexp() = default;
    zvxglscene_impexp(zvxglscene_impexp&& source) noexcept;
    zvxglscene_impexp& operator=(zvxglscene_impexp&& source) noexcept;
    zvxglscene_impexp(const zvxglscene_impexp&) = delete;
    zvxglscene_impexp& operator=(const zvxglscene_impexp&) = delete;
    // Deletes the materials (releasing their textures); the other lists free their values.
    ~zvxglscene_impexp();

    // Reads a .qgi file of any property-file form, loads the slots' textures and points the patches
    // at their materials. Empty scene (with an error line) when the file cannot be read.
    static zvxglscene_impexp LoadFromFile(const zvstring& path);

    // Copies everything into the scene model, appended to the target (normally a new, empty scene).
    // Slots of unknown index names are dropped with an error line; patches without indices are not
    // converted.
    void ConvertToScene(zvxglscene& target) const;

    zvslist<zvxglmaterial_impexp*> material_list;  // owned
    zvslist<zvxglgeometry_impexp> geometry_list;
    zvslist<zvxglgeometry_reference_impexp> reference_geometry_list;
    zvslist<zvxglgeometry_virtual_impexp> virtual_geometry_list;

private:
    void DeleteMaterials();
};
