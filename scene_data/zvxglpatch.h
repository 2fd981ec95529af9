#pragma once
// One draw batch of the scene model: interleaved float vertices described by eight attribute slots,
// a triangle index list and/or a triangle-strip list, a material, cached bounds and, once packed,
// its range in a shared GPU patch buffer.
#include "foundation/zvmath_types.h"
#include "foundation/zvtypeinfo.h"
#include "scene_data/zvtristrip.h"
#include "scene_data/zvvertex_layout.h"

#include <memory>

class zvxglmaterial;
class zvxglpatch_buffer;
class zvshader_manager;
class zvxglpatch;

// A sphere is unset while its radius is not above 0.
struct zvxglsphere
{
    zvvector3d center;
    float64 radius = -1;
    bool IsSet() const { return radius > 0; }
    void Reset()
    {
        center = zvvector3d();
        radius = -1;
    }
};

// A box is unset while any maximum is below its minimum.
struct zvxglbox
{
    static constexpr float64 kLargest = 1.7976931348623157e308;
    zvvector3d minimum{kLargest, kLargest, kLargest};
    zvvector3d maximum{-kLargest, -kLargest, -kLargest};

    bool IsSet() const
    {
        return !(maximum.x < minimum.x || maximum.y < minimum.y || maximum.z < minimum.z);
    }
    void Reset() { *this = zvxglbox(); }
    void Extend(float64 x, float64 y, float64 z);
    void Extend(const zvxglbox& other);
};

// What a patch reports as its bounds: the sphere and the box.
struct zvxglpatch_bounds
{
    zvvector3d center;
    float64 radius = -1;
    zvvector3d minimum;
    zvvector3d maximum;
};

struct zvxgltriangle
{
    uint32 a = 0;
    uint32 b = 0;
    uint32 c = 0;
};

// A patch and the matrix its vertices get when patches are combined.
struct zvxglpatch_placement
{
    zvxglpatch* patch = nullptr;
    zvmatrix4d matrix = zvmatrix4d::Identity();
};

class zvxglpatch
{
    ZV_DECLARE_RECORD_TYPE(zvxglpatch)
public:
    static constexpr uint32 kRestart = 0xFFFFFFFFu;

    zvxglpatch();
    explicit zvxglpatch(const zvstring& patch_name);
    zvxglpatch(const zvxglpatch&) = delete;
    zvxglpatch& operator=(const zvxglpatch&) = delete;
    // Releases the buffer share and the shader manager, frees the lists and the name.
    ~zvxglpatch();

    // Vertices = vertices count / vf_size (0 while vf_size is below 1).
    int64 GetVertexCount() const;
    // A slot is present when its offset is not negative and its size is above 0.
    bool HasAttribute(int32 slot) const;

    // The cached layout, rebuilt from the attribute arrays when its total size is 0.
    const zvvertex_layout& GetVertexLayout();
    void InvalidateVertexLayout() { layout.total_size = 0; }

    zvvector3f GetPosition(int64 vertex) const;
    zvslist<zvvector3f> GetPositions() const;
    // (0, 0, 0, 1) without texture coordinates 0; the present components followed by zeros otherwise.
    zvvector4f GetTexCoord0(int64 vertex) const;
    void SetTexCoord0(int64 vertex, const zvvector4f& value);
    // Copies the first size[3] of the four 32-bit values into the weights slot, bit for bit.
    void SetWeights(int64 vertex, const uint32 values[4]);

    bool AddVertexAttribute(int32 slot, int32 count);
    bool ResizeVertexAttribute(int32 slot, int32 count);
    void ClearIndexList();
    // Strips joined by repeated indices become strips separated by restart markers.
    void ConvertStripJoinsToRestarts();

    // Positions (and normals, without translation) of count vertices from first on, in float32;
    // count -1 means all. The cached bounds are not touched.
    void Transform(const zvmatrix4d& matrix, int64 first, int64 count);
    zvxglpatch_bounds GetBoundingSphere();
    void GetTriangleList(zvslist<zvxgltriangle>& out, uint32 offset) const;

    // Frees the vertex and index lists once their data went into a buffer.
    void FreeData();

    // ---- clean-up before packing (zvxglpatch_optimize.cpp) ----
    // Merges vertices equal within per-slot tolerances, rewrites the index list and drops triangles
    // that collapse; frees the strip list. The geometry name is not used.
    void RemoveDuplicateVertices(const zvstring& geometry_name);
    // Replaces the triangle list by one joined strip when that is shorter (strip_restart becomes
    // false); otherwise the strip list ends empty. Logs the rejected case when log is set. The tie
    // draws come from draws, the model's (null: a sequence of this patch alone).
    void CreateStrips(const zvstring& geometry_name, bool log, zvtristrip::draw_state* draws = nullptr);
    // ---- end of clean-up ----

    static void DeleteAll(zvslist<zvxglpatch*>& patches);
    // A new patch of all placed patches (at least one), each transformed by its matrix.
    static zvxglpatch* Combine(const zvslist<zvxglpatch_placement>& placements);
    // Appends the patch to the holder's buffer, creating the buffer when the holder is empty.
    static bool _AddPatch(zvxglpatch* patch, std::shared_ptr<zvxglpatch_buffer>& holder, bool keep_relative);

    uint32 num_vertices = 0;  // stored in files only
    uint32 num_faces = 0;
    zvslist<float32> vertices;
    zvslist<uint32> index_list;
    zvslist<uint32> strip_index_list;
    bool strip_restart = false;
    zvstring name;
    int32 material_id = 0;
    zvxglmaterial* material = nullptr;  // owned by the scene
    int32 vf_size = 0;
    int32 vertex_attrib_size[zvvertex_layout::kSlotCount] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32 vertex_attrib_offset[zvvertex_layout::kSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    zvvertex_layout layout;
    zvxglsphere sphere;
    zvxglbox box;
    zvshader_manager* shader_manager = nullptr;  // owned
    std::shared_ptr<zvxglpatch_buffer> buffer;
    int32 range_index = -1;
};
