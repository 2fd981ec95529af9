#pragma once
// A drawable object of a scene: its placement, its culling state and the patches of its geometry
// that passed the material checks. The scene owns its objects; geometry and patches belong to the
// scene model.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "scene/zvscene.h"

class graphics;
class zvxglgeometry;

struct zvscene_patch_entry
{
    zvxglpatch* patch = nullptr;
    bool interior = true;
    bool transparent = false;
    zvscene_volume local_volume;
    zvscene_volume world_volume;
};

class zvsceneobject
{
public:
    zvsceneobject(uint64 list_mask_in, bool casts_shadow_in, const zvstring& name_in, zvxglgeometry* geometry_in)
        : list_mask(list_mask_in), casts_shadow(casts_shadow_in), name(name_in), geometry(geometry_in)
    {
    }
    zvsceneobject(const zvsceneobject&) = delete;
    zvsceneobject& operator=(const zvsceneobject&) = delete;

    virtual bool IsGraphics() const { return false; }
    // The local box under the world matrix.
    virtual void GetBox(zvxglbox& out) = 0;
    virtual void GetWorldBox(zvxglbox& out) = 0;
    virtual void GetWorldSphere(zvxglsphere& out) = 0;
    // Queues the visible patches (none without queues); true when the object is visible.
    virtual bool Cull(zvcamera& camera, zvcamera& size_camera, bool fully_inside, bool depth_pass, float64 distance,
                      zvscene_render_queues* queues, int32 list_index) = 0;
    // Whether the patch is drawn for this camera and pass.
    virtual bool Draw(zvxglpatch* /*patch*/, zvcamera& /*camera*/, int32 /*pass_kind*/) { return true; }
    virtual bool HasOwnDraw() const { return false; }
    // The draw of an object that draws itself instead of its patches.
    virtual void DrawOwn(zvrenderer_common_uniforms* /*view*/, zvcamera& /*camera*/, int32 /*value*/,
                         int32 /*pass_kind*/)
    {
    }
    virtual void SetWorldMatrix(const zvmatrix4d& matrix) { world_matrix = matrix; }
    virtual void Update(zvcamera& /*camera*/) {}
    virtual ~zvsceneobject() = default;

    zvscene_patch_entry* FindPatchEntry(const zvxglpatch* patch)
    {
        for (zvscene_patch_entry& entry : patch_entries)
            if (entry.patch == patch)
                return &entry;
        return nullptr;
    }

    int32 id = -1;
    uint64 list_mask;
    int32 priority = 0;
    zvmatrix4d world_matrix = zvmatrix4d::Identity();
    bool visible = true;
    bool casts_shadow;
    int32 frame_stamp = 0;
    zvstring name;
    zvxglgeometry* geometry;  // not owned
    zvslist<zvscene_patch_entry> patch_entries;
};

// The one drawable kind of this system: a graphics object of a model with one of its geometries.
class zvsceneobject_graphics final : public zvsceneobject
{
public:
    // Patches that fail the shader input checks get no entry.
    zvsceneobject_graphics(uint64 list_mask_in, bool casts_shadow_in, const zvstring& name_in,
                           zvxglgeometry* geometry_in, graphics* graphics_in, const zvmatrix4d& geometry_matrix_in,
                           zvscene_draw_filter draw_filter_in, bool flag_byte_in, int32 model_id_in);

    bool IsGraphics() const override { return true; }
    void GetBox(zvxglbox& out) override;
    void GetWorldBox(zvxglbox& out) override { out = world_volume.box; }
    void GetWorldSphere(zvxglsphere& out) override { out = world_volume.sphere; }
    bool Cull(zvcamera& camera, zvcamera& size_camera, bool fully_inside, bool depth_pass, float64 distance,
              zvscene_render_queues* queues, int32 list_index) override;
    bool Draw(zvxglpatch* patch, zvcamera& camera, int32 pass_kind) override;
    void Update(zvcamera& camera) override { UpdateFrame(camera, 0.0); }
    // The frame's update; an object without a volume keeps its last placement.
    void UpdateFrame(zvcamera& camera, float64 frame_value);

    // Interior patches smaller than interior_min_radius are drawn only in inside views.
    static bool InteriorDrawFilter(zvsceneobject* object, zvxglpatch* patch, zvcamera& camera, int32 pass_kind);

    graphics* graphics_object;  // not owned
    zvscene_volume local_volume;
    zvscene_volume world_volume;
    zvmatrix4d geometry_matrix;
    zvscene_draw_filter draw_filter;
    bool flag_byte;
    int32 model_id;
};
