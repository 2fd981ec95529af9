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
#include <memory>
#include <mutex>
#include <vector>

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

// One shadow cascade: a slice of the view, its orthographic light camera and its place in the map.
struct zvscene_shadow_cascade
{
    int32 index = 0;  // also the layer of the depth array and the lookup value
    float64 near_distance = 0;
    float64 far_distance = 0;
    float64 viewport[4] = {0, 0, 0, 0};
    float64 scale[2] = {1.0, 1.0};
    bool cleared_while_empty = false;
    zvcamera camera;
    zvvector3d origin;
    zvmatrix4d light_matrix = zvmatrix4d::Identity();
    zvvector3d box_min{1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308};
    zvvector3d box_max{-1.7976931348623157e308, -1.7976931348623157e308, -1.7976931348623157e308};
};

class zvscene_pointlight_resource;  // scene/zvscene_pointlight.h
class graphics_pointlight;

// What the scene keeps of object kinds it only consumes: an id and its deletion.
class zvscene_identified
{
public:
    virtual ~zvscene_identified() = default;
    int32 id = -1;
};
// What a water surface offers the frame's reflection step; the surfaces themselves come from outside.
class zvscene_reflection_target
{
public:
    virtual ~zvscene_reflection_target() = default;
    virtual void Prepare() {}
    zvrenderer_framebuffer* target = nullptr;  // not owned
    zvrenderer_viewport viewport;
    float64 water_height = 0;
};
class zvscene_water_surface : public zvscene_identified
{
public:
    virtual bool IsVisible(zvcamera& /*camera*/) { return false; }
    // Null while the surface has no target.
    virtual zvscene_reflection_target* GetReflectionTarget() { return nullptr; }
    virtual void Update(zvcamera& /*camera*/) {}
    virtual bool WantsReflection() { return false; }
    virtual void ExtraStep(zvcamera& /*camera*/) {}
    bool active = false;
};
// A light volume: culled by its world volume, drawn with its own point-light material. Each member
// releases what it holds.
class zvscene_light_volume : public zvscene_identified
{
public:
    zvscene_volume volume;
    std::unique_ptr<zvshader> material;
    zvshader_texture_set textures;
    zvrenderer_buffer buffers;
    std::unique_ptr<zvscene_identified> extra_object;
    zvtexture texture;
};
// An entry of the glow-light list; the lights of graphics_pointlight nodes
// (zvsceneobject_graphics_pointlight, scene/zvscene_pointlight.h) are the kind the scene draws.
class zvscene_glow_light : public zvscene_identified
{
};

// ---- environment views, clouds and sun blend (scene/zvscene_environment.cpp, zvscene_clouds.cpp,
// zvscene_sunblend.cpp). The records come from outside the scene; the scene only draws them.
class zvscene;
// A panorama backdrop of textured tiles around a placement.
class zvscene_photosphere
{
public:
    struct tile
    {
        zvvector3d direction;  // unit
        zvtexture texture;
    };
    virtual ~zvscene_photosphere() = default;
    // The backdrop with its stencil steps through the owning scene; leaves the stencil test off.
    virtual void Draw(zvrenderer_common_uniforms* view, zvcamera& camera, uint64 flags,
                      zvscene_render_queues& queues);
    // Tiles inside the widened view window; a null material skips its mode's texture step.
    void DrawTiles(zvrenderer_common_uniforms* view, zvcamera& camera, bool rgb_mode, bool alpha_mode,
                   zvshader* rgb_material, zvshader* alpha_material);
    // Indices of one tile's strip, with or without primitive restart.
    int32 IndicesPerTile(bool restart) const;

    int32 columns = 0;
    int32 rows = 0;
    int32 vertices_per_side = 0;
    int32 tile_row_parameter = 0;
    zvrenderer_buffer buffers;
    std::vector<tile> tiles;
    zvmatrix4d placement = zvmatrix4d::Identity();
    zvvector4d ambient;
    zvvector4d shadow_colour;
    zvscene* scene = nullptr;  // the scene that draws it; not owned
};
// A flat cloud sheet at a height above the camera's ground point; its texture scrolls with the
// ground track.
class zvscene_cloud_layer
{
public:
    virtual ~zvscene_cloud_layer() = default;
    virtual void Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector3d& colour);

    zvrenderer_buffer mesh;  // east, north, up coordinates
    zvtexture texture;
    std::unique_ptr<zvshader_cloud_layer> material;
    float64 offset_u = 0;  // fractional parts, of the sign of the motion
    float64 offset_v = 0;
    zvvector3d last_ground_point;
    float64 density = 1.0;
    float64 height = 0;
};
struct zvscene_cloud_shape
{
    int32 base_vertex = 0;
    zvslist<float32> vertices;
    zvslist<uint16> indices;
};
struct zvscene_cloud_puff
{
    uint16 quad = 0;
    zvvector3d offset;  // from the cloud's centre
};
struct zvscene_cloud
{
    uint32 first_index = 0;  // in the set's shared index buffer
    zvvector3d centre;
    zvmatrix4d world = zvmatrix4d::Identity();
    zvxglsphere bounds;
    zvscene_cloud_shape* shape = nullptr;  // the set's
    zvslist<uint16> indices;               // six per puff, in drawing order
    zvslist<zvscene_cloud_puff> puffs;
    zvvector3d last_sort_position;
    uint8 resort = 1;
};
// Cumulus clouds: puff quads of every shape in one vertex buffer, every cloud's indices in one
// 16-bit index buffer.
class zvscene_cumulus
{
public:
    virtual ~zvscene_cumulus() = default;
    virtual void Draw(zvrenderer_common_uniforms* view, zvcamera& camera);

    zvrenderer_buffer mesh;
    zvtexture texture;
    std::unique_ptr<zvshader_cloud_layer2> material;
    std::vector<std::unique_ptr<zvscene_cloud_shape>> shapes;
    std::vector<std::unique_ptr<zvscene_cloud>> clouds;
    // The visible clouds of the last draw, back to front; kept between frames.
    zvslist<zvscene_cloud*> visible;
};
// The glare on the sun and its lens-flare ghosts, faded by an occlusion query of the sun point.
class zvscene_sun_blend
{
public:
    zvscene_sun_blend() = default;
    zvscene_sun_blend(const zvscene_sun_blend&) = delete;
    zvscene_sun_blend& operator=(const zvscene_sun_blend&) = delete;
    virtual ~zvscene_sun_blend();
    // False without an occlusion query or a flare program.
    bool Init();
    virtual void SetIntensity(float64 value);
    // sun_direction: world unit vector towards the first light.
    virtual void Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector3d& sun_direction,
                      float64 frame_time, bool with_ghosts);
    void DrawFlares(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector3d& sun_direction,
                    bool with_ghosts);

    float64 blend = 0;
    std::vector<zvtexture> flare_textures;
    std::vector<float64> size_factors;
    zvtexture occlusion_texture;
    zvrenderer_buffer quad;
    std::unique_ptr<zvshader_flare> material;
    float64 intensity = 1.0;
    bool sun_visible = false;
    zvrenderer_resource* query = nullptr;  // owned
};

// The shadow uniforms of one view: at most 12 cascade matrices with their depth offsets.
struct zvscene_shadow_uniforms
{
    static constexpr int32 kMaxCascades = 12;
    int32 count = 0;
    zvmatrix4d matrices[kMaxCascades];
    float64 offsets[kMaxCascades] = {};
    float64 max_distance = 0;
    float64 fade_distance = 0;
    float64 fade_scale = 0;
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

    // ---- shadow cascades (scene/zvscene_shadow.cpp)
    // Nothing when all five equal the settings (the radius compared exactly); else stores them and
    // re-creates the maps.
    void SetShadowParameters(int32 count, int32 size, float64 caster_min_radius, bool fit_last_to_models,
                             bool shadow_list0);
    void CreateShadowMaps(int32 count, int32 size);
    // The ratio fit; true when a split changed.
    bool PlaceShadowCascades(zvcamera& camera, bool inside_view, const zvslist<zvscene_light>& lights, int32 count,
                             int32 map_size);
    // The fixed split table; true when a split changed.
    bool PlaceShadowCascadesFixed(zvcamera& camera, const zvslist<zvscene_light>& lights);
    void UpdateShadowLookup(int32 count);
    // The depth passes; a null target renders into the scene's shadow target.
    void RenderShadowMaps(const zvslist<zvscene_light>& lights, zvcamera& camera, uint64 flags, bool inside_view,
                          zvscene_render_queues& pass_queues, zvrenderer_framebuffer* target);
    static void GetCascadeShadowMatrix(zvmatrix4d& out, const zvcamera& cascade_camera,
                                       const zvmatrix4d& view_to_world, const float64 scale[2]);
    static zvmatrix4d MakeLightMatrix(const zvvector3d& origin, const zvvector3d& direction, const zvvector3d& up);
    static zvxglbox GetSliceBounds(const zvmatrix4d& light_matrix, const zvcamera& camera, float64 near_distance,
                                   float64 far_distance);
    void ClearShadowCascades();

    zvslist<zvscene_shadow_cascade> shadow_cascades;
    // Owned; null while shadows are off.
    zvrenderer_framebuffer* shadow_target = nullptr;
    zvscene_render_queues shadow_queues;
    // The lookup texture's texels on the CPU: the cascade index of each metre of view distance.
    zvslist<uint8> shadow_lookup_bytes;

    // ---- point lights (scene/zvscene_pointlight.cpp)
    // On a failed set-up the resource is deleted and the scene keeps none.
    bool CreatePointLightResource();
    static bool InitPointLightResource(zvscene_pointlight_resource& resource);
    void DestroyPointLightResource();
    // Null without a resource or without the sprite texture.
    static zvscene_glow_light* CreateGlowLight(zvscene_pointlight_resource* resource, int32 id,
                                               graphics_pointlight* node);
    static void DrawGlowLights(zvscene_pointlight_resource* resource, zvrenderer_common_uniforms* view,
                               zvcamera& camera, zvslist<zvscene_glow_light*>& lights);
    void DrawLightVolume(zvscene_light_volume* volume, zvrenderer_common_uniforms* view, zvcamera& camera,
                         float64 point_light_value, const zvvector4d (&groups)[16]);
    // The volume's textures, then its uniforms 0 to 3 in order: camera-relative position, half view
    // width, the frame's point-light value and the sixteen light-group states.
    static void SetPointLightParameters(zvshader& material, const zvshader_texture_set& textures,
                                        const zvvector3d& relative_position, float64 half_view_width,
                                        float64 point_light_value, const zvvector4d (&groups)[16]);

    zvscene_pointlight_resource* pointlight_resource = nullptr;

    // ---- scene models (scene/zvscenemodel.cpp)
    // With dynamics; a non-empty extra folder is the only texture folder. Null (out too) when the
    // model does not load.
    static zvscenemodel* LoadModel(zvscenemodel*& out, const zvstring& name, const zvstring& description_name,
                                   const zvslist<zvstring>& search_folders, const zvstring& extra_folder,
                                   const zvstring& sound_folder, float64 scale1, float64 scale2, bool flag);
    static zvscenemodel* LoadModelFromFiles(zvscenemodel*& out, const zvstring& name, const zvstring& description_name,
                                            const zvslist<zvstring>& search_folders,
                                            const zvslist<zvstring>& texture_folders, const zvstring& sound_folder,
                                            float64 scale1, float64 scale2, bool flag, bool with_dynamics,
                                            bool second_flag, bool third_flag);
    // "./" or the first search folder ending in '/'.
    static zvstring GetModelBaseFolder(const zvslist<zvstring>& search_folders);
    // The first "<folder>/<name>.zvd" that is not empty, else "<base folder><name>.zvd".
    static zvstring FindModelDescription(const zvstring& description_name, const zvslist<zvstring>& search_folders);
    // Objects for the model's graphics, glow lights for its point lights; the model joins the list.
    void AddModel(zvscenemodel* model, bool make_environment_target, bool flag_byte);
    // Deletes the model with its objects and lights; the pointer is null afterwards.
    void RemoveModel(zvscenemodel*& model);
    void AnimateModels(float64 unused0, float64 time, float64 unused1, bool enabled);
    // The debug overlay's contents (scene/zvscene_debug.cpp): collision shapes and contact spheres
    // (bit 35), object meshes (bit 33), list boxes (bit 32), after a cull into the debug queues.
    void DrawDebugOverlay(zvrenderer_common_uniforms* view, zvcamera& camera,
                          const zvslist<zvscene_light>& light_list, uint64 flags);
    // The overlay's vertex-colour material, built on first use, and its vertex list.
    std::unique_ptr<zvshader> debug_material;
    zvslist<zvrenderer_vertex_colored> debug_vertices;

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
    // Re-renders the environment cube map at the position into the target: six faces of sky dome
    // and global sphere, then the mipmaps. UpdateSky calls it when the sky changed.
    void RenderCubemap(const zvvector3d& position, zvrenderer_framebuffer& target);

    // The environment's ground and horizon sphere, textured with the colour map; false (and no
    // sphere) without the texture or a current renderer.
    bool CreateGlobalCubemapSphere(const zvtexture& colour);

    zvsky_resources sky;
    std::unique_ptr<zvsphereinfo> global_cm_sphere;
    // The environment cube-map target; null while the scene has none.
    zvrenderer_framebuffer* cubemap_target = nullptr;

    // ---- environment views, clouds and sun blend
    // Stencil marks of the shadow receivers of list 1, then the tiles where they left no mark;
    // with skip only the stencil test is switched on.
    void DrawPhotosphere(zvrenderer_common_uniforms* view, zvcamera& camera, uint64 flags,
                         zvscene_photosphere& photosphere, bool skip, zvscene_render_queues& queues);
    static void DrawCloudLayer(zvscene_cloud_layer& layer, zvrenderer_common_uniforms* view, zvcamera& camera,
                               const zvvector3d& colour);
    static void DrawCumulus(zvscene_cumulus& set, zvrenderer_common_uniforms* view, zvcamera& camera);
    // True when the cloud's puffs were sorted again and its indices rewritten.
    static bool SortCloudPuffs(zvscene_cloud& cloud, const zvcamera& camera, zvscene_cumulus& set);
    static void DestroyCumulus(zvscene_cumulus& set);
    // A render state of those blend factors, cull mode and depth switches, depth function less.
    static zvrenderer_state MakeState(bool blend, int32 source_colour, int32 destination_colour, int32 source_alpha,
                                      int32 destination_alpha, int32 cull_mode, int32 depth_test_off,
                                      int32 depth_write_off);
    // Columns east, north and up of the local frame at p (unit vectors), with the translation.
    static zvmatrix4d LocalFrameMatrix(const zvvector3d& p, const zvvector3d& translation);
    // The reflection's single light, reused between calls.
    static zvslist<zvscene_light>& ReflectionLights();

    std::unique_ptr<zvshader_simple_tex0> global_sphere_material;
    std::unique_ptr<zvshader_photosphere_rgb> photosphere_rgb;
    std::unique_ptr<zvshader_photosphere_am> photosphere_am;
    std::unique_ptr<zvshader_photosphere_vsm> photosphere_vsm;

    // The depth texture of the shadow target, the array-mode flag and the cascade lookup texture.
    zvtexture shadow_depth;
    bool shadow_array_mode = false;
    zvtexture shadow_lookup;

    // ---- frame (scene/zvscene_frame.cpp)
    // lod_size_threshold, an unused value, lod_size_factor, interior_min_radius, then
    // interior_casts_no_shadow, reflect_extra_lists and two unused switches.
    static void SetGlobalParameters(float64 value0, float64 value1, float64 value2, float64 value3, bool switch0,
                                    bool switch1, bool switch2, bool switch3);
    // Before the caller opens its target: sky light, model messages, object updates, light groups,
    // shadow maps. Needs a sky state for the light groups.
    void PreRender(zvcamera& camera, float64 time, uint64 flags, bool render_shadows);
    // Inside the caller's render pass: water maps, the view, glow lights, sun blend, statistics, overlay.
    void Draw(zvrenderer_common_uniforms* view, zvcamera& camera, const void* ignored, uint64 flags,
              float64 point_light_value, float64 sun_blend_frame_time, float64 ignored_value,
              int32 photosphere_index);
    // One view; pass kind 0 or 1 (flag bit 17) for the main view, 3 for a water reflection.
    void DrawScene(zvrenderer_common_uniforms* view, zvcamera& camera, const zvvector4d& ambient_colour,
                   const zvslist<zvscene_light>& light_list, int32 photosphere_index, uint64 flags,
                   float64 point_light_value, int32 pass_kind, zvscene_render_queues& queues);
    // The cascades' matrices for this view; count 0 without cascades.
    void GetShadowUniforms(const zvcamera& camera, zvscene_shadow_uniforms& out) const;
    // The mirrored view of a water surface into its target.
    void RenderReflection(const zvvector4d& ambient_colour, const zvslist<zvscene_light>& light_list,
                          int32 photosphere_index, zvscene_reflection_target& target, zvcamera& camera,
                          zvscene_render_queues& queues);
    // The environment's ground and horizon sphere around the camera.
    void DrawGlobalSphere(zvrenderer_common_uniforms* view, zvcamera& camera);

    // Delivers one scene model's messages; set by the scene-model code.
    std::function<void(zvscenemodel*)> dispatch_model_messages;
    std::vector<std::unique_ptr<zvscene_photosphere>> photospheres;
    std::unique_ptr<zvscene_cloud_layer> cloud_layer;
    std::unique_ptr<zvscene_cumulus> cumulus;
    std::unique_ptr<zvscene_sun_blend> sun_blend;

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
