#pragma once
// Holds one loaded aircraft: its elements, graphics objects, cockpit controls and sound objects,
// its scene geometry, its information record and the message ids its outputs are published under.
#include "foundation/zvhashtable.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvpropertyinfo.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_aircraft.h"
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvuniverse.h"

class aircraft;
class telemetry;
class zvcontrol;
class zvd_monitoring;
class zvnav_station_cache;
class zvnavigation;
class zvsound;
class zvsoundeffect;

// One camera of the model as the scene model keeps it.
struct zvscenemodel_view
{
    zvuniverse* camera = nullptr;
    uint64 name_hash = 0;
    uint8 active = 1;
    float64 values[19] = {};
    uint8 in_cockpit = 0;
};
static_assert(sizeof(zvscenemodel_view) == 184);

// The aircraft information file (.zvc).
class modelinformation
{
    ZV_DECLARE_RECORD_TYPE(modelinformation)
public:
    modelinformation() = default;
    modelinformation(const modelinformation&) = delete;
    modelinformation& operator=(const modelinformation&) = delete;
    // Hands over the lists and copies the values.
    modelinformation& operator=(modelinformation&& other) noexcept;
    ~modelinformation() = default;

    // The category and feature booleans as the bits of the category word.
    uint32 ComputeCategoryFlags() const;

    int32 Version = 100;
    zvslist<zvvector4d> ContactSpheres;  // x, y, z, radius
    float64 Scale = 1.0;
    float64 Mass = 0.0;
    float64 WingSpan = 0.0;
    float64 MinimumSpeed = 0.0;
    float64 ApproachSpeed = 0.0;
    float64 CruiseSpeed = 0.0;
    float64 MaximumSpeed = 50.0;
    float64 CruiseMachNumber = 0.8;
    float64 MaximumMachNumber = 0.9;
    zvvector2d NormalSpeedRange{30.0, 80.0};
    zvvector2d CautionSpeedRange{80.0, 100.0};
    zvvector2d FlapSpeedRange{25.0, 40.0};
    bool Helicopter = false;
    bool Quadcopter = false;
    bool Airplane = true;
    bool Glider = false;
    bool FloatPlane = false;
    bool Jet = false;
    bool ScaleModel = false;
    bool TrueScale = false;
    bool Aerobatic = false;
    bool Special = false;
    bool Gear = true;
    bool Retracts = false;
    bool Flaps = false;
    bool GliderEngine = false;
    bool ThrustReverse = false;
    bool AutoThrottle = false;
    bool Autopilot = true;
    zvstring DisplayName;
    zvstring DescriptionText;
    zvstring DescriptionTextEN;
    zvstring DescriptionTextDE;
    zvstring DescriptionTextFR;
    zvstring DescriptionTextES;
    zvstring DescriptionTextJP;
    zvstring DescriptionTextCN;
    zvstring DescriptionTextRU;
    zvstring Pilot;
    float64 QSpan = 0.0;
    float64 QMass = 0.0;
    float64 QSpeed = 0.0;
    float64 QPower = 0.0;
    float64 QThrust = 0.0;
    float64 QVirgin = 0.0;
    float64 QRange = 0.0;
    float64 QBuild = 0.0;
    float64 QRatio = 0.0;
    float64 MaximumAltitude = 8534.4;
    float64 CruiseAltitude = 6096.0;
    zvslist<zvvector2d> FlapSettings;
    zvstring FlapQualifier;
    float64 AileronGain = 1.0;
    float64 ElevatorGain = 1.0;
    float64 RudderGain = 1.0;

    // Filled when the model loads; not properties.
    uint32 category_flags = 1;
    int32 engine_count = 0;
    zvslist<zvstring> camera_names;
    zvslist<zvstring> camera_descriptions;
    zvvector3d mass_moments;
    zvvector3d centre_of_gravity;
    float64 span_maximum = -1000.0;
};

// The name maps of one description load, one per list: 64-bit name hash to object.
struct zvmodel_name_maps
{
    zvhashtable dynamics;
    zvhashtable graphics_objects;
    zvhashtable controls;
    zvhashtable sounds;
    // Geometries the resolver handed to elements of the dynamics list: kept when unused geometry goes.
    zvslist<zvxglgeometry*> element_geometries;

    // Empty maps for about a thousand names each.
    zvmodel_name_maps();
};

// The consumers that take one message id; three empty lists record an id that nobody takes.
struct zvmessage_receivers
{
    uint32 id = 0;
    zvslist<graphics*> graphics_receivers;
    zvslist<zvsound*> sound_receivers;
    zvslist<zvcontrol*> control_receivers;

    bool HasReceivers() const
    {
        return graphics_receivers.count != 0 || sound_receivers.count != 0 || control_receivers.count != 0;
    }
};

// Message id to receivers. Entries are added, never removed, while the model lives; their
// addresses stay fixed, so a found entry may be kept while others are added.
class zvmessage_receiver_table
{
public:
    static constexpr int32 kInlineEntries = 8;
    static constexpr int64 kMinimumBuckets = 8;

    struct bucket
    {
        zvmessage_receivers* inline_entries[kInlineEntries] = {};
        zvmessage_receivers** heap_entries = nullptr;  // all entries once the inline ones are full
        int32 count = 0;
        int32 capacity = kInlineEntries;

        zvmessage_receivers** Entries() { return heap_entries ? heap_entries : inline_entries; }
    };

    // The requested count rounded up to a power of two, halved, at least 8 buckets.
    explicit zvmessage_receiver_table(int64 requested);
    zvmessage_receiver_table(const zvmessage_receiver_table&) = delete;
    zvmessage_receiver_table& operator=(const zvmessage_receiver_table&) = delete;
    ~zvmessage_receiver_table();

    zvmessage_receivers* Find(uint32 id) const;
    // A new empty entry; the caller has made sure the id is not there yet.
    zvmessage_receivers& Add(uint32 id);

    int64 entry_count = 0;
    int64 bucket_count = 0;
    bucket* buckets = nullptr;

private:
    bucket& BucketOf(uint32 id) const { return buckets[id & static_cast<uint32>(bucket_count - 1)]; }
};

class zvmodelmanager
{
    // The description's root type is named "modelmanager"; its objects are complete model managers.
    ZV_DECLARE_RECORD_TYPE(zvmodelmanager)
public:
    using GraphicsAircraft = zvgraphics_aircraft;

    static constexpr int32 kNameMapSize = 1000;
    static constexpr int32 kFirstVariableIndex = 1024;  // below: the fixed message numbers of a group

    // Handed to every new model manager; written before any is constructed.
    static zvnavigation* Navigation;
    static zvnav_station_cache* StationDatabase;
    static void* WorldLink;

    zvmodelmanager();
    zvmodelmanager(const zvmodelmanager&) = delete;
    zvmodelmanager& operator=(const zvmodelmanager&) = delete;
    ~zvmodelmanager();

    // Loads the geometry, the information and the description with its links (called once, on a
    // fresh model manager). False when the description or a required geometry is missing.
    bool Load(int32 model_id_in, const zvstring& geometry_path, const zvstring& description_path,
              const zvslist<zvstring>& texture_folders, float64 length_scale_in, float64 mass_scale_in,
              bool geometry_required, bool unused_flag, const zvstring& sound_folder, const zvstring& unused_text,
              bool verbose_in);
    // Geometry only, without dynamics.
    bool LoadGraphics(int32 model_id_in, const zvstring& description_path, const zvstring& geometry_path, bool combine,
                      bool verbose_in);
    void ComputeMassProperties();
    void ComputeBounds();
    void BuildCombinedGeometry(bool combine);

    // Completes a loaded model: sub-elements, body and multibody systems, graphics geometry,
    // collision shapes and the saved initial states. Called once, after Load.
    void InitDynamics(bool combine, bool verbose_in);
    // Puts the model at a world position and orientation, always starting from the saved states.
    void PlaceAt(const zvvector3d& position, const zvmatrix3d& orientation);
    // Measured from the model origin over the drawn geometry.
    float64 GetBoundingRadius() const;
    void GetCameras(zvslist<zvscenemodel_view>& out);

    // Loads a .zvd file into this model manager (root type "modelmanager"); the loader's result.
    bool LoadDescription(const zvstring& path, zvlink_context& context);
    // One information line with two texts under "zvmodelmanager".
    static void LogModel(const zvstring_literal& format, const zvstring& first, const zvstring& second);

    // Creates the resolvers of a description load in the given context over the given maps, and an
    // on-loaded function that enters the dynamics, graphics and sound lists into their maps.
    void PrepareLinkContext(zvmodel_name_maps& maps, zvlink_context& context);

    // Enters every object of the list into the map; a name already there is a duplicate.
    template <typename T>
    void AddObjects(zvslist<T*>& list, zvhashtable& map);
    // "object.property[index]" among the objects of the map.
    template <typename T>
    zvproperty_qualified ResolveLink(const zvhashtable& map, const zvstring& name);
    template <typename T>
    zvtyped_pointer FindObject(const zvhashtable& map, const zvstring& name);
    zvxglgeometry* FindGeometry(const zvstring& name);

    // The message id of an output name: (index + 1024) | ((model id + 1) << 16); 0 for a name
    // that does not start with an ASCII letter.
    uint32 GetMessageId(const zvstring& name);

    // Deletes every element, graphics, sound and control object and the monitoring element.
    void Clear();

    // Marks the model as changed (a damage report); nothing here reads it back.
    void SetChanged();
    // Stored as the graphics aircraft's second member.
    void SetGraphicsAircraftLink(zvrenderer_framebuffer*& link);

    // Copies the message into the model's pump; true when someone already took this id.
    bool ForwardMessage(uint32 id, const zvmessagepump_iterator& message);
    // Delivers the pump's messages, learning the receivers of an id from its first message, and
    // empties the pump (storage kept).
    void DispatchMessages();
    // Link, resources and render items of every graphics object, once when the model joins a scene.
    void PrepareGraphics();

    // Reads a description without linking anything and records every geometry name it refers to.
    void CollectGeometryNames(const zvstring& description_path);
    void GetGeometryNames(zvslist<zvstring>& out) const;
    // The part of those names that graphics objects refer to, in the same order.
    void GetGraphicsGeometryNames(zvslist<zvstring>& out) const;
    // Applies "<folder><name>_clean.zvd" onto the existing objects, then refreshes every element.
    void LoadCleanConfiguration();

    // Older names of the four operations above.
    void CollectFileNames(const zvstring& description_path) { CollectGeometryNames(description_path); }
    void GetFileNames(zvslist<zvstring>& out) const { GetGeometryNames(out); }
    void ApplyClean() { LoadCleanConfiguration(); }
    void UpdateGraphics() { PrepareGraphics(); }

    uint32 GetCategoryFlags() const { return information.category_flags; }
    float64 GetMinimumSpeed() const { return information.MinimumSpeed; }
    float64 GetApproachSpeed() const { return information.ApproachSpeed; }
    float64 GetCruiseSpeed() const { return information.CruiseSpeed; }
    float64 GetMaximumSpeed() const { return information.MaximumSpeed; }
    float64 GetCruiseMachNumber() const { return information.CruiseMachNumber; }
    float64 GetMaximumMachNumber() const { return information.MaximumMachNumber; }
    float64 GetMaximumAltitude() const { return information.MaximumAltitude; }
    zvvector2d GetNormalSpeedRange() const { return information.NormalSpeedRange; }
    zvvector2d GetCautionSpeedRange() const { return information.CautionSpeedRange; }
    zvvector2d GetFlapSpeedRange() const { return information.FlapSpeedRange; }

private:
    // Load's steps: the information file, the model geometry, the links to the world objects and
    // the removal of geometry nothing uses.
    void LoadInformation(const zvstring& description_path);
    bool LoadModelGeometry(const zvstring& geometry_path, const zvslist<zvstring>& texture_folders,
                           bool geometry_required);
    void LinkWorldObjects();
    void RemoveUnusedGeometry(const zvslist<zvxglgeometry*>& keep);
    // A number or vector setting of an element that is NaN, infinite or beyond +-1e15 (where its
    // type's default is not) gets an error line naming the element, the setting and the value, and
    // takes the type's default. Lists and arrays are left to their elements.
    void CheckNumberSettings();
    // Initialises the elements and reads every input once, so that a read that comes back to
    // itself through other elements' functions is found now: an error line names the element and
    // the input, and the link is cut (it reads 0 from then on).
    void InitialiseElements();
    void ReportCutLinks();

public:
    zvslist<graphics_render_item> render_list;
    zvmessage_receiver_table message_receivers{512};
    zvmessagepump message_pump;
    zvsoundeffect* crash_sound_ground = nullptr;
    zvsoundeffect* crash_sound_water = nullptr;
    zvslist<zvuniverse*> DynamicObjects;  // owned
    zvslist<zvuniverse*> absorbed_objects;  // owned
    zvslist<graphics*> GraphicObjects;  // owned
    zvslist<zvsound*> SoundObjects;  // owned
    zvslist<zvcontrol*> ControlObjects;  // owned
    zvuniversestate* dynamics_state = nullptr;
    zvuniversestate* absorbed_state = nullptr;
    zvslist<zvstring> geometry_names;
    zvslist<zvstring> graphics_geometry_names;  // the graphics objects' share of geometry_names
    zvxglscene model_scene;
    int32 model_id = -1;
    zvslist<zvstring> variable_names;
    zvstring name;
    zvstring folder;
    float64 length_scale = 1.0;
    float64 mass_scale = 1.0;
    modelinformation information;
    float64 bounding_radius = 1.0;
    zvvector3d bounding_centre;
    float64 model_length = 1.0;
    aircraft* aircraft_element = nullptr;  // owned
    telemetry* telemetry_element = nullptr;  // an element of the dynamics list
    GraphicsAircraft* graphics_aircraft = nullptr;  // owned
    zvd_monitoring* monitoring = nullptr;  // owned, also in the dynamics list
    uint8 verbose = 1;
    uint8 placed = 0;
    uint8 error = 0;
    uint8 changed = 0;
};
