#pragma once
// A drawable object of a scene: its placement, its culling state and the patches of its geometry
// that passed the material checks. The scene owns its objects; geometry and patches belong to the
// scene model.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "scene/zvscene.h"

class zvxglgeometry;
struct zvscene_render_queues;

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
