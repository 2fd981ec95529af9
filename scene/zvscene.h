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
#include "scene/zvsky_draw.h"

#include <functional>
#include <mutex>

class graphics;
class zvsceneobject;
class zvsceneobject_graphics;
class zvscenemodel;
class zvxglgeometry;
class zvxglmaterial;
class zvxglmesh;
class zvshader_manager;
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

// Whether a goes before b in a queue drawn for the pass kind.
using zvscene_render_order = bool (*)(const zvscene_render_item& a, const zvscene_render_item& b, int32 pass_kind);

// The items of one queue in draw order, and the scratch list its sort merges through.
struct zvscene_render_queue
{
    zvslist<zvscene_render_item> items;
    zvslist<zvscene_render_item> scratch;

    // Bottom-up merge sort; stable for every order but "main_airplane_to_front", which reverses
    // a queue of graphics objects. A null order takes the one of that name; an unknown name sorts nothing.
    void Sort(const char* order_name, int32 pass_kind, zvscene_render_order before = nullptr);
    // "same_material", "depth_only", "priority", "main_airplane_to_front", "z_far"; null for others.
    static zvscene_render_order FindOrder(const char* order_name);
};

// Queue 2r holds the opaque and 2r + 1 the transparent items of object list r; the last one is
// the transparent queue that the draw merges.
struct zvscene_render_queues
{
    static constexpr int32 kRowQueueCount = 18;
    static constexpr int32 kMergedQueue = 18;
    zvscene_render_queue queues[19];
};

// A spatial group of static objects; radius -1 while unused.
struct zvscene_static_cell
{
    struct entry
    {
        int32 list_index = 0;
        zvsceneobject* object = nullptr;
    };
    zvvector3d center;
    float64 radius = -1.0;
    int32 value = 0;
    zvvector3d corners[8];
    zvslist<entry> entries;
};

// A light of the frame: direction towards it, a reserved value, diffuse and specular colour.
struct zvscene_light
{
    zvvector3d direction;
    float64 reserved = 0;
    zvvector4d diffuse;
    zvvector4d specular;
};

// What the scene keeps of object kinds it only consumes: an id and its deletion.
class zvscene_identified
{
public:
    virtual ~zvscene_identified() = default;
    int32 id = -1;
};
class zvscene_water_surface : public zvscene_identified
{
public:
    bool active = false;
};
class zvscene_light_volume : public zvscene_identified
{
};
class zvscene_glow_light : public zvscene_identified
{
};

// Asked before every draw of a patch of a graphics object.
using zvscene_draw_filter = std::function<bool(zvsceneobject* object, zvxglpatch* patch, zvcamera& camera, int32 pass_kind)>;

struct zvscene_object_id
{
    zvsceneobject* object = nullptr;
    int32 id = -1;
};

class zvscene
{
public:
    static constexpr int32 kListCount = 9;
    static constexpr uint64 kListMasks[kListCount] = {0x1, 0x2, 0x4, 0x8, 0x8, 0x10, 0x20, 0x40, 0x80};
    static constexpr int32 kGraphicsList = 6;
    static constexpr int32 kFirstIdLimit = 16384;
    static constexpr int32 kStaticCellCount = 64;

    zvscene();
    zvscene(const zvscene&) = delete;
    zvscene& operator=(const zvscene&) = delete;
    // Frees the lists; neither the models nor the objects still listed are deleted.
    ~zvscene();

    // ---- ids and objects
    // The last free id; an empty pool first refills with the next limit's ids.
    int32 AllocateId();
    // Ids outside 1..limit and ids already free are ignored.
    void ReleaseId(int32 id);
    // -1 (no id taken) for a list index outside 0..8.
    int32 RegisterObject(int32 list_index, zvsceneobject* object);
    // Uploads the geometry's meshes for its first object; the object goes into list 6.
    int32 CreateGraphicsObject(graphics* graphics_object, zvxglgeometry* geometry, const zvmatrix4d& geometry_matrix,
                               int32 model_id, bool flag_byte, bool casts_shadow, zvscene_draw_filter draw_filter,
                               zvslist<zvscene_object_id>& out);
    // Deletes the object of that id (or else a water surface) and forgets it everywhere.
    void RemoveObject(int32 id);
    // The environment resources of the scene.
    void CreateResources();
    zvsceneobject* GetObject(int32 id) const;

    // ---- material checks
    // Gives a material the neutral default of each of seven textures its shader samples and it lacks.
    static void CheckMaterialTextures(zvxglmaterial& material, const zvshader_manager& shaders,
                                      const zvtexture& environment, bool half_reflection);
    // Whether the patch's layout and material offer what its shader reads; logs every mismatch.
    static bool CheckShaderInputs(zvxglpatch& patch, const zvstring& object_name, bool log);
    static zvtexture MakeDefaultTextureAmbient();
    static zvtexture MakeDefaultTextureIllumination();
    static zvtexture MakeDefaultTextureLuminance();
    static zvtexture MakeDefaultTextureNormal();
    static zvtexture MakeDefaultTextureReflection();
    static zvtexture MakeDefaultTextureReflectionHalf();
    static zvtexture MakeDefaultTextureSpecular();

    // ---- render queues and drawing
    static void QueueItem(zvscene_render_queues& queues, int32 list_index, bool transparent, zvsceneobject* object,
                          float64 sort_key, zvxglpatch* patch, int32 value, int32 priority);
    static bool HasQueuedItems(const zvscene_render_queues& queues);
    void CullAndQueue(zvcamera& camera, uint64 flags, bool depth_pass, const void* ignored, zvcamera& size_camera,
                      float64 distance, zvscene_render_queues& queues);
    void DrawObjects(zvrenderer_common_uniforms* view, zvcamera& camera, int32 pass_kind, uint64 flags,
                     const void* ignored, bool opaque_part, bool transparent_part, zvscene_render_queues& queues);
    void DrawOpaqueList(zvrenderer_common_uniforms* view, int32 list_index, zvcamera& camera, int32 pass_kind,
                        uint64 flags, zvscene_render_queues& queues, const zvrenderer_state& render_state);
    void DrawStaticFadeout(zvrenderer_common_uniforms* view, zvcamera& camera, int32 pass_kind, uint64 flags,
                           const void* ignored, zvscene_render_queues& queues);
    static const zvrenderer_state kStateOpaque;
    static const zvrenderer_state kStateDoubleSided;
    static const zvrenderer_state kStateBlended;
    static const zvrenderer_state kStateBlendedWriting;
    static const zvrenderer_state kStateCoverage;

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

    // ---- sky
    // Dome mesh, fresh sky state, sun and moon textures with their quad, star mesh; false (and no
    // dome) without a current renderer or when the dome mesh cannot be made.
    bool CreateSkyDome();
    // Places sun and moon for the date (universal time) and place in degrees, rebuilds the colour
    // table and the ambient light. True when the cube map is due again (re-rendered when a target exists).
    bool UpdateSky(const zvsky_datetime& date_time, float64 longitude, float64 latitude);
    // The clearness; 0 and nothing changed without a sky state.
    float64 SetSkyDomeFactor(float64 factor);
    // The per-frame light of the sky for the camera; nothing without a sky state.
    void UpdateSkyState(const zvvector3d& camera_position);
    void DrawSkyDome(zvrenderer_common_uniforms* view, const zvcamera& camera, uint64 flags, int32 pass_kind);
    // Re-renders the environment cube map at the position into the target. Empty until the
    // environment views exist; UpdateSky already calls it when the sky changed.
    void RenderCubemap(const zvvector3d& position, zvrenderer_framebuffer& target);

    // The environment's ground and horizon sphere, textured with the colour map; false (and no
    // sphere) without the texture or a current renderer.
    bool CreateGlobalCubemapSphere(const zvtexture& colour);

    zvsky_resources sky;
    std::unique_ptr<zvsphereinfo> global_cm_sphere;
    // The environment cube-map target; null while the scene has none.
    zvrenderer_framebuffer* cubemap_target = nullptr;

    // The depth texture of the shadow target, the array-mode flag and the cascade lookup texture.
    zvtexture shadow_depth;
    bool shadow_array_mode = false;
    zvtexture shadow_lookup;

    // ---- members
    int32 id_limit = kFirstIdLimit;
    zvslist<int32> free_ids;
    std::mutex id_mutex;
    zvslist<zvscenemodel*> scene_models;
    zvslist<zvsceneobject*> object_lists[kListCount];
    zvslist<zvscene_water_surface*> water_surfaces;
    zvslist<zvsceneobject_graphics*> graphics_objects;
    zvslist<zvsceneobject*> updatables;
    zvslist<zvscene_light_volume*> light_volumes;
    zvslist<zvscene_glow_light*> glow_lights;
    zvslist<zvsceneobject*> id_table;
    uint64 id_table_capacity = 0;
    int32 static_cell_count = 0;
    zvscene_static_cell static_cells[kStaticCellCount];
    zvscene_render_queues main_queues;
    zvscene_render_queues debug_queues;
    zvslist<zvscene_light> lights;
    zvvector4d ambient;
    zvvector4d light_groups[16];
    uint64 statistics[3] = {0, 0, 0};

    // Numbers the culls through static cells of every scene.
    static inline int32 cull_counter = 0;
};

// Draws one queue for one pass (0 normal, 1 with shadow lookup, 2 depth only, 3 reflection):
// objects that draw themselves, else each accepted patch with its material's shader for the pass.
// Every item starts from the blending part of the given state; a material may override it.
void helper_RenderPatchList(const zvscene& scene, zvrenderer_common_uniforms* view, const zvscene_render_queue& queue,
                            zvcamera& camera, int32 pass_kind, const zvrenderer_state& render_state);
