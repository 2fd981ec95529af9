#pragma once
// The three-dimensional scene of a view. This header holds what every drawing pass of the scene
// shares: the process-wide scene settings, the culling volume and its tests against a camera, the
// render items of a queue, the patch-list draw of one queue and the debug draw of triangle meshes.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvxglpatch.h"

class zvsceneobject;
class zvxglmesh;
class zvshader_texture_set;

// Shared by every scene of the process.
struct zvscene_settings
{
    float64 lod_size_threshold = 0.01;
    float64 second_value = 0.05;  // stored, read by nothing
    float64 lod_size_factor = 1.0;
    float64 interior_min_radius = 0.0;
    bool interior_casts_no_shadow = false;
    bool reflect_extra_lists = false;
    bool third_switch = false;  // stored, read by nothing
    bool fourth_switch = false;
    float64 max_draw_distance = 100000.0;
    int32 cascade_count = -1;
    int32 shadow_map_size = 2048;
    float64 shadow_caster_min_radius = 0.0;
    bool fit_last_cascade_to_models = false;
    bool shadow_list0 = false;

    static zvscene_settings& Current();
};

// A bounding sphere (radius -1 when unset) and an axis-aligned box (empty: minimum above maximum).
struct zvscene_volume
{
    zvxglsphere sphere;
    zvxglbox box;
};

// One patch of one object to be drawn in a pass.
struct zvscene_render_item
{
    zvsceneobject* object = nullptr;
    float64 sort_key = 0;
    zvxglpatch* patch = nullptr;
    int32 value = 0;
    int32 priority = 0;
};

// The items of one queue in draw order, and the scratch list its sort merges through.
struct zvscene_render_queue
{
    zvslist<zvscene_render_item> items;
    zvslist<zvscene_render_item> scratch;
};

class zvscene
{
public:
    // ---- culling volumes (M column-major, points as column vectors)
    static zvvector3d TransformPoint(const zvmatrix4d& matrix, const zvvector3d& point);
    // The radius stays (the matrices are rigid); the box bounds the eight moved corners.
    static void TransformVolume(zvscene_volume& out, const zvscene_volume& volume, const zvmatrix4d& matrix);
    // Corners ordered by x fastest, then y, then z, each through the matrix.
    static void GetBoxCorners(zvcamera_corners& out, const zvxglbox& box, const zvmatrix4d& matrix);
    // False only when all eight corners lie outside one frustum plane; conservative across corners.
    static bool IsBoxVisible(const zvxglbox& box, zvcamera& camera);
    // A radius not above 0 skips the sphere test.
    static bool IsVolumeVisible(const zvxglsphere& sphere, const zvxglbox& box, zvcamera& camera);
    // radius^2 + distance^2 > |centre - camera|^2.
    static bool IsSphereNear(const zvxglsphere& sphere, const zvcamera& camera, float64 distance);
    // Angular size against lod_size_threshold x factor; always true for an orthographic camera.
    static bool IsLargeEnough(const zvxglsphere& sphere, const zvcamera& camera, float64 factor);

    // ---- drawing helpers
    // The world matrix with the camera position taken from its translation, under the camera's
    // rotation: scene drawing is camera-relative so that large world positions keep their precision.
    static zvmatrix4d GetRelativeModelview(const zvcamera& camera, const zvmatrix4d& world_matrix);
    // Sets the modelview and its product with the view's projection.
    static void SetModelview(zvrenderer& renderer, zvrenderer_common_uniforms* view, const zvmatrix4d& modelview);
    // Marker text: units from 128 up become '?', at most 63 characters.
    static zvstring MarkerText(const zvstring& text);
    // Triangles of a mesh (through shape_matrix, drawn at local_matrix) as shaded immediate
    // geometry; value goes into every vertex. The list is the caller's, reused between calls.
    static void DrawTriangleMeshDebug(zvrenderer_common_uniforms* view, const zvxglmesh* mesh,
                                      const zvmatrix4d& local_matrix, const zvmatrix4d& shape_matrix,
                                      const zvcamera& camera, zvshader* material, float32 value,
                                      zvslist<zvrenderer_vertex_colored>& vertex_list);
    // Releases every texture handle and frees the list.
    static void ReleaseTextureList(zvslist<zvtexture>& list);

    // ---- shadow textures of the lit passes
    // Nothing without a depth texture. Array mode: the depth texture under "shadowmap_map_array"
    // and the lookup texture, when there is one, under "shadowmap_lookup"; else "shadowmap_map".
    void BindShadowTextures(zvshader_texture_set& set) const;

    // The depth texture of the shadow target, the array-mode flag and the cascade lookup texture.
    zvtexture shadow_depth;
    bool shadow_array_mode = false;
    zvtexture shadow_lookup;
};

// Draws one queue for one pass (0 normal, 1 with shadow lookup, 2 depth only, 3 reflection):
// objects that draw themselves, else each accepted patch with its material's shader for the pass.
// Every item starts from the blending part of the given state; a material may override it.
void helper_RenderPatchList(const zvscene& scene, zvrenderer_common_uniforms* view, const zvscene_render_queue& queue,
                            zvcamera& camera, int32 pass_kind, const zvrenderer_state& render_state);
