/*
 * Builds one model from its geometry file, an optional .zvc information file, its .zvd description
 * and an optional controls.zvd. Names in the description become pointers through resolvers that
 * look up the name maps. Load then checks and scales the elements, initialises them and drops
 * unused geometry. InitDynamics adds sub-elements and builds the systems and collision, then
 * stores the initial states that every PlaceAt restores. Elements copy messages into the pump, and
 * DispatchMessages hands them to graphics, sound and control objects, remembering per id which of
 * them take it. Clear and the destructor delete the owned lists and the monitoring element.
 */
#include "simulation/modelmanager/zvmodelmanager.h"

#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "renderer/zvrenderer.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsyssound.h"
#include "simulation/modelmanager/bodysystem.h"
#include "simulation/modelmanager/multibody.h"
#include "simulation/modelmanager/water_contact_elements.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "foundation/zvgeo.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>

namespace
{
constexpr zvstring_literal kTag("zvmodelmanager");
// Besides naming the description's lists, the hash of each name keys the resolvers that
// PrepareLinkContext registers for that list.
constexpr zvstring_literal kDynamicObjects("DynamicObjects");
constexpr zvstring_literal kGraphicObjects("GraphicObjects");
constexpr zvstring_literal kControlObjects("ControlObjects");
constexpr zvstring_literal kSoundObjects("SoundObjects");

// The resolvers only turn names into values; nothing asks them for names back.
zvstring NoName(const void*) { return zvstring(); }

// ASCII only, so a name that starts with a digit, an underscore or a non-ASCII letter gets message
// id 0 from GetMessageId.
bool IsAsciiLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

// Each key string is the name the .zvc file stores the value under. A key renamed here no longer
// reads values written under the old name.
void RegisterInformation(zvtypeinfo& type)
{
    using M = modelinformation;
    zvproperties<M>(type)
        .Variable("Version", &M::Version)
        .List("ContactSpheres", &M::ContactSpheres)
        .Variable("Scale", &M::Scale)
        .Variable("Mass", &M::Mass)
        .Variable("WingSpan", &M::WingSpan)
        .Variable("MinimumSpeed", &M::MinimumSpeed)
        .Variable("ApproachSpeed", &M::ApproachSpeed)
        .Variable("CruiseSpeed", &M::CruiseSpeed)
        .Variable("MaximumSpeed", &M::MaximumSpeed)
        .Variable("CruiseMachNumber", &M::CruiseMachNumber)
        .Variable("MaximumMachNumber", &M::MaximumMachNumber)
        .Variable("NormalSpeedRange", &M::NormalSpeedRange)
        .Variable("CautionSpeedRange", &M::CautionSpeedRange)
        .Variable("FlapSpeedRange", &M::FlapSpeedRange)
        .Variable("Helicopter", &M::Helicopter)
        .Variable("Quadcopter", &M::Quadcopter)
        .Variable("Airplane", &M::Airplane)
        .Variable("Glider", &M::Glider)
        .Variable("FloatPlane", &M::FloatPlane)
        .Variable("Jet", &M::Jet)
        .Variable("ScaleModel", &M::ScaleModel)
        .Variable("TrueScale", &M::TrueScale)
        .Variable("Aerobatic", &M::Aerobatic)
        .Variable("Special", &M::Special)
        .Variable("Gear", &M::Gear)
        .Variable("Retracts", &M::Retracts)
        .Variable("Flaps", &M::Flaps)
        .Variable("GliderEngine", &M::GliderEngine)
        .Variable("ThrustReverse", &M::ThrustReverse)
        .Variable("AutoThrottle", &M::AutoThrottle)
        .Variable("Autopilot", &M::Autopilot)
        .Variable("DisplayName", &M::DisplayName)
        .Variable("DescriptionText", &M::DescriptionText)
        .Variable("DescriptionTextEN", &M::DescriptionTextEN)
        .Variable("DescriptionTextDE", &M::DescriptionTextDE)
        .Variable("DescriptionTextFR", &M::DescriptionTextFR)
        .Variable("DescriptionTextES", &M::DescriptionTextES)
        .Variable("DescriptionTextJP", &M::DescriptionTextJP)
        .Variable("DescriptionTextCN", &M::DescriptionTextCN)
        .Variable("DescriptionTextRU", &M::DescriptionTextRU)
        .Variable("Pilot", &M::Pilot)
        .Variable("QSpan", &M::QSpan)
        .Variable("QMass", &M::QMass)
        .Variable("QSpeed", &M::QSpeed)
        .Variable("QPower", &M::QPower)
        .Variable("QThrust", &M::QThrust)
        .Variable("QVirgin", &M::QVirgin)
        .Variable("QRange", &M::QRange)
        .Variable("QBuild", &M::QBuild)
        .Variable("QRatio", &M::QRatio)
        .Variable("MaximumAltitude", &M::MaximumAltitude)
        .Variable("CruiseAltitude", &M::CruiseAltitude)
        .List("FlapSettings", &M::FlapSettings)
        .Variable("FlapQualifier", &M::FlapQualifier)
        .Variable("AileronGain", &M::AileronGain)
        .Variable("ElevatorGain", &M::ElevatorGain)
        .Variable("RudderGain", &M::RudderGain);
}

// The four polymorphic lists of the description. Their names are the same literals whose hashes
// key the per-list resolvers in PrepareLinkContext.
void RegisterDescription(zvtypeinfo& type)
{
    using M = zvmodelmanager;
    zvproperties<M>(type)
        .PolyList(kDynamicObjects, &M::DynamicObjects)
        .PolyList(kGraphicObjects, &M::GraphicObjects)
        .PolyList(kControlObjects, &M::ControlObjects)
        .PolyList(kSoundObjects, &M::SoundObjects);
}

// Removes one pointer from a list, keeping the order of the rest.
template <typename T>
void RemoveFromList(zvslist<T*>& list, const T* item)
{
    // Compacts in place and removes every copy of the item. Example: [a, m, b, m] without m
    // becomes [a, b] with count 2.
    int64 kept = 0;
    for (int64 k = 0; k < list.count; ++k)
        if (list.items[k] != item)
            list.items[kept++] = list.items[k];
    list.count = kept;
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(modelinformation, RegisterInformation)

// Not ZV_REGISTER_RECORD_TYPE: the type's name is "modelmanager", not the class name.
zvtypeinfo* zvmodelmanager::StaticTypeInfo()
{
    // Function-local statics: the type info is built on the first call, and the lambda adds its
    // properties exactly once, after info exists, however many threads call.
    static zvtypeinfo_class<zvmodelmanager> info(zvstring_literal("modelmanager").hash, zvstring_literal("modelmanager"));
    static const bool complete = [] {
        RegisterDescription(info);
        return true;
    }();
    (void)complete;
    return &info;
}
ZV_FORCE_TYPE(zvmodelmanager)

// ---- modelinformation ---------------------------------------------------------------------------

modelinformation& modelinformation::operator=(modelinformation&& other) noexcept = default;

uint32 modelinformation::ComputeCategoryFlags() const
{
    // Each set flag ORs in its bit, and no flag uses 0x200. Example: Airplane, Gear and Flaps give
    // 0x1 | 0x100 | 0x2000 = 0x2101.
    const std::pair<bool, uint32> bits[] = {
        {Airplane, 0x1},      {Helicopter, 0x2},     {Quadcopter, 0x4},     {Glider, 0x8},
        {Jet, 0x10},          {ScaleModel, 0x20},    {FloatPlane, 0x40},    {Special, 0x80},
        {Gear, 0x100},        {Aerobatic, 0x400},    {TrueScale, 0x800},    {Retracts, 0x1000},
        {Flaps, 0x2000},      {GliderEngine, 0x4000}, {ThrustReverse, 0x8000}, {AutoThrottle, 0x10000},
        {Autopilot, 0x20000},
    };
    uint32 word = 0;
    for (const auto& [set, bit] : bits)
        if (set)
            word |= bit;
    return word;
}

zvmodel_name_maps::zvmodel_name_maps()
{
    // All four maps are sized before the on-loaded callback fills them and the resolvers search
    // them.
    for (zvhashtable* map : {&dynamics, &graphics_objects, &controls, &sounds})
        map->Init(zvmodelmanager::kNameMapSize);
}

// ---- construction -------------------------------------------------------------------------------

zvnavigation* zvmodelmanager::Navigation = nullptr;
// Shared by all models: the constructor passes these to each new aircraft element, so they must be
// set before a model is constructed to reach its aircraft.
zvnav_station_cache* zvmodelmanager::StationDatabase = nullptr;
void* zvmodelmanager::WorldLink = nullptr;

zvmodelmanager::zvmodelmanager() : message_pump(200000, false)
{
    // The aircraft comes first. If the graphics block cannot be allocated, it is deleted again
    // before the throw, because a constructor that throws never runs the destructor.
    aircraft_element = zvmodel_world::CreateAircraft(Navigation, StationDatabase, WorldLink);
    void* block = zvmemory::Allocate(sizeof(GraphicsAircraft), "zvmodelmanager::GraphicsAircraft", true);
    if (!block)
    {
        zvmodel_world::DeleteAircraft(aircraft_element);
        throw std::bad_alloc();
    }
    graphics_aircraft = ::new (block) GraphicsAircraft(Navigation);
    // Without a device or the files the crash sounds stay empty, and playing them does nothing.
    zvsyssound::LoadSound(&crash_sound_ground, zvstring("sound/crash-ground.wav"), zvstring(), zvstring(), false, 1.0, 1.0);
    zvsyssound::LoadSound(&crash_sound_water, zvstring("sound/crash-water.wav"), zvstring(), zvstring(), false, 1.0, 1.0);
}

// Clear deletes the elements, whose aircraft_link points at aircraft_element, before the aircraft
// itself is deleted.
zvmodelmanager::~zvmodelmanager()
{
    Clear();
    delete graphics_aircraft;
    zvmodel_world::DeleteAircraft(aircraft_element);
    delete dynamics_state;
    delete absorbed_state;
    delete crash_sound_ground;
    delete crash_sound_water;
}

void zvmodelmanager::Clear()
{
    // Looked up before anything is deleted, while monitoring still points at a live element.
    zvuniverse* monitoring_element = monitoring ? zvmodel_world::MonitoringElement(monitoring) : nullptr;
    // Held in the dynamics list as well, and deleted once, last.
    if (monitoring_element)
        RemoveFromList(DynamicObjects, monitoring_element);
    DeleteOwned(DynamicObjects);
    DeleteOwned(absorbed_objects);
    DeleteOwned(GraphicObjects);
    DeleteOwned(SoundObjects);
    DeleteOwned(ControlObjects);
    if (monitoring)
        zvmodel_world::DeleteMonitoring(monitoring);
    // Reset so a later Clear, such as the destructor's after an explicit one, does not delete the
    // monitoring element again. telemetry_element came from an element's link and may point into
    // what was just deleted.
    monitoring = nullptr;
    telemetry_element = nullptr;
}

// ---- description files --------------------------------------------------------------------------

bool zvmodelmanager::LoadDescription(const zvstring& path, zvlink_context& context)
{
    // The file's bytes go into a local buffer that is thrown away. The description's values land
    // in this object through its type info, and the resolvers in the context turn names into
    // pointers.
    zvslist<uint8> bytes;
    return zv2file::LoadFile(bytes, path, {StaticTypeInfo(), this}, zvstring(), context);
}

void zvmodelmanager::LogModel(const zvstring_literal& format, const zvstring& first, const zvstring& second)
{
    zvlog::Print(false, kTag, format, first, second);
}

// The lambdas capture maps by reference. The context must not resolve or run its on-loaded
// callback after the maps are gone; Load keeps both as locals of the same call.
void zvmodelmanager::PrepareLinkContext(zvmodel_name_maps& maps, zvlink_context& context)
{
    context.AddPointerResolver(
        zvpointer_typeinfo<zvxglgeometry>(), 0, [this](const zvstring& text) -> void* { return FindGeometry(text); },
        NoName);
    // Geometries named by elements (contact hulls, blades, swimmers) are recorded, so that the
    // clean-up after loading keeps them: the elements read them again later.
    context.AddPointerResolver(
        zvpointer_typeinfo<zvxglgeometry>(), kDynamicObjects.hash,
        [this, &maps](const zvstring& text) -> void* {
            // FindGeometry has already logged and set error when the name is unknown. A null is
            // returned without being recorded.
            zvxglgeometry* geometry = FindGeometry(text);
            if (geometry)
                maps.element_geometries.Append(geometry);
            return geometry;
        },
        NoName);
    // Message names become numeric ids through GetMessageId, which numbers each new name in order
    // of first use.
    context.AddMessageIdResolver(0, [this](const zvstring& text) { return GetMessageId(text); }, NoName);
    context.AddQualifiedResolver(
        kDynamicObjects.hash, [this, &maps](const zvstring& text) { return ResolveLink<zvuniverse>(maps.dynamics, text); },
        NoName);
    context.AddTypedPointerResolver(
        kDynamicObjects.hash, [this, &maps](const zvstring& text) { return FindObject<zvuniverse>(maps.dynamics, text); },
        NoName);
    context.AddQualifiedResolver(
        kControlObjects.hash, [this, &maps](const zvstring& text) { return ResolveLink<zvcontrol>(maps.controls, text); },
        NoName);
    context.AddQualifiedResolver(
        kGraphicObjects.hash,
        [this, &maps](const zvstring& text) { return ResolveLink<graphics>(maps.graphics_objects, text); }, NoName);
    context.AddTypedPointerResolver(
        kGraphicObjects.hash,
        [this, &maps](const zvstring& text) { return FindObject<graphics>(maps.graphics_objects, text); }, NoName);
    context.AddQualifiedResolver(
        kSoundObjects.hash, [this, &maps](const zvstring& text) { return ResolveLink<zvsound>(maps.sounds, text); },
        NoName);
    // Fills the name maps from the loaded lists. A repeated name keeps its first object and is
    // reported by AddObjects.
    context.SetOnLoaded([this, &maps] {
        AddObjects(DynamicObjects, maps.dynamics);
        AddObjects(GraphicObjects, maps.graphics_objects);
        AddObjects(SoundObjects, maps.sounds);
        // The description's own controls too, or no link between them could ever resolve.
        AddObjects(ControlObjects, maps.controls);
    });
}

// ---- loading ------------------------------------------------------------------------------------

namespace
{
// The texture kinds the current renderer has no index for (all of them without a renderer).
void AppendUnknownTextureKinds(zvslist<zvstring>& kinds)
{
    zvrenderer* renderer = zvrenderer::Current();
    for (const char* kind : {"ambient", "specular"})
        if (!renderer || !renderer->HasTextureIndexName(zvstring(kind).Hash()))
            kinds.Append(zvstring(kind));
}

// A pilot name becomes part of a read path: it may name one folder below "objects/" only.
bool IsPlainFolderName(const zvstring& text)
{
    for (int64 i = 0; i < text.Length(); ++i)
        if (text[i] == u'/' || text[i] == u'\\' || text[i] == u':')
            return false;
    return text.Find(zvstring("..")) < 0;
}

int64 Occurrences(const zvslist<zvxglgeometry*>& list, const zvxglgeometry* geometry)
{
    int64 n = 0;
    for (const zvxglgeometry* entry : list)
        n += entry == geometry ? 1 : 0;
    return n;
}

// The combined merge deletes the geometries it joins: a geometry named twice stays with its
// first mention only (first object in list order, first place in its list).
void KeepFirstMentions(const zvslist<graphics*>& objects)
{
    std::unordered_set<const zvxglgeometry*> taken;
    for (graphics* object : objects)
    {
        zvslist<zvxglgeometry*> kept;
        for (zvxglgeometry* geometry : object->GeometryList)
            if (taken.insert(geometry).second)
                kept.Append(geometry);
        if (kept.count != object->GeometryList.count)
            object->SetGeometryList(kept);
    }
}
}  // namespace

bool zvmodelmanager::Load(int32 model_id_in, const zvstring& geometry_path, const zvstring& description_path,
                          const zvslist<zvstring>& texture_folders, float64 length_scale_in, float64 mass_scale_in,
                          bool geometry_required, bool, const zvstring& sound_folder, const zvstring&, bool verbose_in)
{
    if (geometry_path.IsEmpty())
        return false;
    // A missing or empty description stops the load before the geometry is touched.
    if (zvsysfile::GetFileSize(description_path) <= 0)
    {
        zvfile_properties::LogError("zvd file '%s' not found. unable to load model.\n", description_path);
        return false;
    }

    verbose = verbose_in ? 1 : 0;
    model_id = model_id_in;
    // Example: "models/a/plane.zvb" gives folder "models/a/" and name "plane". With no slash,
    // slash + 1 is 0, so the folder is empty and the name is the whole path minus its last four
    // characters.
    const int64 slash = std::max(geometry_path.FindLastChar(u'/'), geometry_path.FindLastChar(u'\\'));
    folder = geometry_path.Left(slash + 1);
    name = geometry_path.MidFrom(slash + 1);
    name.RemoveLast(std::min<int64>(4, name.Length()));
    if (verbose)
        LogModel("    model: (name='%s') (directory='%s')\n", name, folder);

    // Runs before the geometry: LoadModelGeometry reads the pilot name from the information loaded
    // here.
    LoadInformation(description_path);
    if (!LoadModelGeometry(geometry_path, texture_folders, geometry_required))
        return false;

    if (verbose)
        zvlog::Print(false, "zvimage", "    loading dynamics begin '%s'...\n", description_path);
    zvmodel_name_maps maps;
    zvlink_context context;
    PrepareLinkContext(maps, context);
    // Cleared before the description. Every later step only sets it, so the last value is 1 if any
    // step failed.
    error = 0;
    LoadDescription(description_path, context);

    // The controls file sits in the model's folder and is read only when it is larger than 8
    // bytes.
    const zvstring controls_path = folder + zvstring("controls.zvd");
    if (zvsysfile::GetFileSize(controls_path) > 8)
    {
        // The map must not keep pointers to the controls about to be deleted.
        maps.controls.Init(kNameMapSize);
        DeleteOwned(ControlObjects);
        // Read into a model of its own: other lists in this file must not empty the model's lists
        // while the maps still point into them. Only its controls are taken over.
        zvmodelmanager controls_file;
        // Replaces the first callback. Running that one again would add the model's own lists to
        // the maps a second time and report each object as a duplicate.
        context.SetOnLoaded(
            [&controls_file, &maps] { controls_file.AddObjects(controls_file.ControlObjects, maps.controls); });
        zvslist<uint8> bytes;
        zv2file::LoadFile(bytes, controls_path, {StaticTypeInfo(), &controls_file}, zvstring(), context);
        error |= controls_file.error;
        // The pointers move into this model. The temporary's list is emptied so its destructor,
        // through Clear, does not delete the controls now held here.
        ControlObjects.AppendList(controls_file.ControlObjects);
        controls_file.ControlObjects.Clear();
    }
    if (context.error)
        error = 1;

    // Sets every element's telemetry and aircraft links before the number checks, the scaling and
    // InitialiseElements use the elements.
    LinkWorldObjects();
    CheckNumberSettings();

    length_scale = length_scale_in;
    mass_scale = mass_scale_in;
    // Scaling runs only when a factor differs from 1 by more than 0.001. The contact spheres scale
    // all four components by length, radius included.
    if (std::fabs(length_scale - 1.0) > 0.001 || std::fabs(mass_scale - 1.0) > 0.001)
    {
        for (zvuniverse* element : DynamicObjects)
            element->Scale(length_scale, mass_scale);
        for (zvuniverse* element : absorbed_objects)
            element->Scale(length_scale, mass_scale);
        for (zvvector4d& sphere : information.ContactSpheres)
            sphere = {sphere.x * length_scale, sphere.y * length_scale, sphere.z * length_scale, sphere.w * length_scale};
    }

    ComputeBounds();
    for (zvcontrol* control : ControlObjects)
        zvmodel_world::PrepareControlMessages(control);
    // Runs after the controls have prepared their messages and before the sounds load.
    InitialiseElements();
    for (zvsound* sound : SoundObjects)
        zvmodel_world::LoadSounds(sound, folder, sound_folder);

    // A geometry listed by more than one graphics object is an error, and KeepFirstMentions then
    // leaves it with its first object only.
    if (GraphicObjects.HasItems())
    {
        zvslist<zvxglgeometry*> used;
        for (graphics* object : GraphicObjects)
            object->AppendGeometry(used);
        for (zvxglgeometry* geometry : model_scene.geometry_list)
            if (const int64 n = Occurrences(used, geometry); n > 1)
            {
                zvlog::Print(true, kTag, "geometry '%s' is used multiple times (%d) in zvgraphics objects.\n",
                             geometry->name, int32(n));
                error = 1;
            }
        KeepFirstMentions(GraphicObjects);
    }

    if (verbose)
    {
        int32 ny = 0;
        int32 nz = 0;
        for (const zvuniverse* element : DynamicObjects)
        {
            ny += element->ny;
            nz += element->nz;
        }
        zvlog::Print(false, kTag,
                     "    loading dynamics end: (id=%d) (%u dynamics) (%u graphics) (%u sound) (ny=%d) (nz=%d)\n\n",
                     model_id, uint32(DynamicObjects.count), uint32(GraphicObjects.count), uint32(SoundObjects.count),
                     ny, nz);
    }

    // Comes after ComputeBounds, whose model_length it passes to the telemetry.
    ComputeMassProperties();
    for (zvxglgeometry* geometry : model_scene.geometry_list)
        geometry->DeleteMesh();
    // Geometry that elements named while loading is kept even when no graphics object draws it.
    RemoveUnusedGeometry(maps.element_geometries);

    // Created last and appended behind all described elements, after the scaling and
    // InitialiseElements, so neither of those reaches it.
    monitoring = zvmodel_world::CreateMonitoring();
    DynamicObjects.Append(zvmodel_world::MonitoringElement(monitoring));
    return true;
}

// ---- checks of the loaded description ------------------------------------------------------------

namespace
{
// The float64 values a number property holds on the object: a number, a vector or a list of them.
struct number_span
{
    float64* values = nullptr;
    int64 count = 0;
};

// 0 for any other type, and ForEachNumberSpan skips those properties.
int64 NumberWidth(zvtypeinfo* type)
{
    if (type == zvtype_of<float64>::Get())
        return 1;
    if (type == zvtype_of<zvvector2d>::Get())
        return 2;
    if (type == zvtype_of<zvvector3d>::Get())
        return 3;
    if (type == zvtype_of<zvvector4d>::Get())
        return 4;
    return 0;
}

// The number or vector of a single-valued property, through the callback. Lists and fixed arrays
// are their elements' own to check: tables and curves document what an entry that is not a number
// gives (a skipped point, a fallback per axis).
template <typename F>
void ForEachNumberSpan(zv2propertyinfo* property, void* object, F&& visit)
{
    if (property->IsLink() || property->IsFunction() || property->IsList())
        return;
    const int64 width = NumberWidth(property->GetValueType());
    // A positive count marks a fixed array, which is left to its elements to check.
    if (width == 0 || property->GetCount(object) > 0)
        return;
    // Reads a vector property as 2 to 4 adjacent float64 values from the property's address.
    if (void* address = property->GetAddress(object))
        visit(number_span{static_cast<float64*>(address), width});
}

// Beyond this no setting of any element means a physical quantity (the largest defaults stand at
// 1e12), and products of a few such numbers would overflow.
constexpr float64 kLargestSetting = 1e15;

// NaN and both infinities fail isfinite. 2e15 fails the bound, while -1e15 passes.
bool IsUsable(float64 value) { return std::isfinite(value) && std::fabs(value) <= kLargestSetting; }

bool AllUsable(const number_span& span)
{
    for (int64 i = 0; i < span.count; ++i)
        if (!IsUsable(span.values[i]))
            return false;
    return true;
}

// The object holds a value that is not finite or too large where the type's own value differs.
bool HasForeignUnusable(zv2propertyinfo* property, void* object, void* fresh)
{
    // The defaults come from an object freshly created with the same type, with no settings read
    // into it.
    zvslist<number_span> defaults;
    ForEachNumberSpan(property, fresh, [&](const number_span& span) { defaults.Append(span); });
    bool foreign = false;
    int64 index = 0;
    ForEachNumberSpan(property, object, [&](const number_span& span) {
        const number_span* own = index < defaults.count ? &defaults.items[index] : nullptr;
        ++index;
        for (int64 i = 0; i < span.count; ++i)
        {
            const float64 value = span.values[i];
            if (IsUsable(value))
                continue;
            // With no default span the value is compared with 0. Example: +inf against a default
            // of 0 counts as foreign, while NaN against a NaN default does not, so a type's own
            // NaN default is never reported.
            const float64 fallback = own ? own->values[i] : 0.0;
            const bool same = std::isnan(value) ? std::isnan(fallback) : value == fallback;
            foreign = foreign || !same;
        }
    });
    return foreign;
}

template <typename F>
void ForEachProperty(zvtypeinfo* type, F&& visit)
{
    // Bases first, recursively, so inherited properties are visited before the type's own.
    for (zvtypeinfo* base : type->bases)
        ForEachProperty(base, visit);
    for (zv2propertyinfo* property : type->properties)
        visit(property);
}
}  // namespace

// An unusable value that differs from the type's default is logged and replaced by that default,
// and error is set. The fresh object is made at most once per element, only when needed, and
// deleted afterwards.
void zvmodelmanager::CheckNumberSettings()
{
    for (zvuniverse* element : DynamicObjects)
    {
        zvtypeinfo* type = element->GetTypeInfo();
        zvuniverse* fresh = nullptr;
        ForEachProperty(type, [&](zv2propertyinfo* property) {
            bool usable = true;
            ForEachNumberSpan(property, element, [&](const number_span& span) { usable = usable && AllUsable(span); });
            if (usable)
                return;
            if (!fresh)
                fresh = static_cast<zvuniverse*>(type->createobject());
            // If createobject gives no object, the value stays as it is and nothing is logged.
            if (!fresh || !HasForeignUnusable(property, element, fresh))
                return;
            zvstring given;
            zvstring fallback;
            property->WriteText(given, element);
            property->WriteText(fallback, fresh);
            zvlog::Print(true, kTag,
                         "element '%s': setting '%s' is '%s', not a finite number within 1e15; it takes '%s'\n",
                         element->Name, property->name, given, fallback);
            // The default goes back in through its text form, the same path a description value
            // takes.
            property->ReadText(element, fallback);
            error = 1;
        });
        delete fresh;
    }
}

void zvmodelmanager::InitialiseElements()
{
    // Cuts found while initialising and probing are named below, not by the links' own line.
    const zvlink_cycle_watch watch;
    for (zvuniverse* element : DynamicObjects)
    {
        element->Initialise();
        element->RegisterOutputs(*this);
    }
    // Probing starts only after every element has been initialised and has registered its outputs,
    // so every link target is already set up.
    for (zvuniverse* element : DynamicObjects)
        ForEachProperty(element->GetTypeInfo(), [&](zv2propertyinfo* property) {
            const int64 count = property->GetLinkCount(element);
            for (int64 i = 0; i < count; ++i)
                if (const zvlink_endpoint* link = property->GetLinkEndpoint(element, i))
                    link->Probe();
        });
    if (watch.Count() > 0)
        ReportCutLinks();
}

void zvmodelmanager::ReportCutLinks()
{
    // A linear search over the dynamics and control lists. A target outside them shows as "?".
    const auto name_of = [this](const void* object) -> zvstring {
        for (const zvuniverse* element : DynamicObjects)
            if (static_cast<const void*>(element) == object)
                return element->Name;
        for (const zvcontrol* control : ControlObjects)
            if (static_cast<const void*>(control) == object)
                return control->Name;
        return zvstring("?");
    };
    for (zvuniverse* element : DynamicObjects)
        ForEachProperty(element->GetTypeInfo(), [&](zv2propertyinfo* property) {
            const int64 count = property->GetLinkCount(element);
            for (int64 i = 0; i < count; ++i)
            {
                const zvlink_endpoint* link = property->GetLinkEndpoint(element, i);
                // Only links the watch refused are named. Each one is logged and sets error.
                if (!link || !link->IsRefused())
                    continue;
                zvlog::Print(true, kTag,
                             "link cycle: '%s' of element '%s' comes back to itself through element '%s'; it reads 0 "
                             "from now on\n",
                             property->name, element->Name, name_of(link->Target()));
                error = 1;
            }
        });
}

// Swaps the last four characters for ".zvc": "a/plane.zvd" becomes "a/plane.zvc". A missing or
// empty file leaves the information as it was.
void zvmodelmanager::LoadInformation(const zvstring& description_path)
{
    zvstring path = description_path;
    path.RemoveLast(std::min<int64>(4, path.Length()));
    path += zvstring(".zvc");
    if (zvsysfile::GetFileSize(path) <= 0)
        return;
    if (verbose)
        zvlog::Print(false, "zvimage", "    loading configfile '%s'\n", path);
    // Read into a fresh object and then moved in, so a key the file lacks gets its default, not a
    // value from an earlier load.
    modelinformation loaded;
    zvslist<uint8> bytes;
    zv2file::LoadFile(bytes, path, {modelinformation::StaticTypeInfo(), &loaded}, zvstring());
    loaded.category_flags = loaded.ComputeCategoryFlags();
    information = std::move(loaded);
    if (verbose)
    {
        zvlog::Print(false, "zvcollision", "      contact points %d:", int32(information.ContactSpheres.count));
        for (const zvvector4d& sphere : information.ContactSpheres)
            zvlog::Print(false, kTag, "  (%.3f %.3f %.3f r=%.3f)", sphere.x, sphere.y, sphere.z, sphere.w);
        zvlog::Print(false, kTag, "\n");
    }
}

bool zvmodelmanager::LoadModelGeometry(const zvstring& geometry_path, const zvslist<zvstring>& texture_folders,
                                       bool geometry_required)
{
    // Only a negative size stops here. Without geometry_required, a missing file is not an error.
    if (zvsysfile::GetFileSize(geometry_path) < 0)
    {
        if (!geometry_required)
            return true;
        zvfile_properties::LogError("geometry '%s' does not exist or does not contain any objects\n", geometry_path);
        return false;
    }
    model_scene.Clear();
    zvslist<zvstring> excluded;
    // Ambient and specular textures are left out whenever the current renderer has no index for
    // them.
    AppendUnknownTextureKinds(excluded);
    const int32 loaded = zvxglscene::LoadGeometry(geometry_path, &texture_folders, true, excluded, model_scene);
    if (geometry_required && loaded < 1)
    {
        zvfile_properties::LogError("geometry '%s' does not contain any objects\n", geometry_path);
        return false;
    }
    // The pilot figure loads from "objects/<pilot>/<pilot>.zvb" and is appended to the model
    // scene. A refused or empty name skips it, and the load still succeeds.
    const zvstring& pilot = information.Pilot;
    if (pilot.IsEmpty())
        return true;
    if (!IsPlainFolderName(pilot))
    {
        zvfile_properties::LogError("pilot name '%s' refused: it must not leave the objects folder\n", pilot);
        return true;
    }
    zvxglscene figure;
    zvslist<zvstring> figure_excluded;
    figure_excluded.Append(zvstring("normal"));
    figure_excluded.Append(zvstring("reflection"));
    zvxglscene::LoadGeometry(zvstring("objects/") + pilot + zvstring("/") + pilot + zvstring(".zvb"), nullptr, true,
                             figure_excluded, figure);
    model_scene.Append(figure);
    return true;
}

// The first element with a telemetry link wins, and every element is then pointed at it, even
// those that had another link or none.
void zvmodelmanager::LinkWorldObjects()
{
    telemetry_element = nullptr;
    for (zvuniverse* element : DynamicObjects)
        if (element->telemetry_link)
        {
            telemetry_element = element->telemetry_link;
            break;
        }
    if (telemetry_element)
        zvmodel_world::SetTelemetryOwner(telemetry_element, this);
    for (zvuniverse* element : DynamicObjects)
    {
        element->telemetry_link = telemetry_element;
        element->aircraft_link = aircraft_element;
    }
    for (graphics* object : GraphicObjects)
        object->graphics_aircraft = graphics_aircraft;
    for (zvsound* sound : SoundObjects)
        zvmodel_world::SetSoundAircraft(sound, aircraft_element);
    zvmodel_world::AircraftElement(aircraft_element)->telemetry_link = telemetry_element;
}

// Removes from the scene each geometry that no graphics object collects and that is not in keep.
void zvmodelmanager::RemoveUnusedGeometry(const zvslist<zvxglgeometry*>& keep)
{
    zvslist<zvxglgeometry*> used;
    for (graphics* object : GraphicObjects)
        object->CollectGeometry(used);
    zvslist<zvxglgeometry*> unused;
    for (zvxglgeometry* geometry : model_scene.geometry_list)
        if (Occurrences(used, geometry) == 0 && Occurrences(keep, geometry) == 0)
            unused.Append(geometry);
    model_scene.RemoveGeometries(unused);
}

// Loads only the geometry and sets up the graphics objects' transforms and merged buffers. No
// description is read here.
bool zvmodelmanager::LoadGraphics(int32 model_id_in, const zvstring& description_path, const zvstring& geometry_path,
                                  bool combine, bool verbose_in)
{
    model_id = model_id_in;
    verbose = verbose_in ? 1 : 0;
    if (verbose)
        zvlog::Print(false, "zvimage", "loading geometry %s\n", geometry_path);
    zvslist<zvstring> excluded;
    zvxglscene::LoadGeometry(geometry_path, nullptr, true, excluded, model_scene);
    if (verbose)
        zvlog::Print(false, "zvimage", "loading graphics %s\n", description_path);
    for (graphics* object : GraphicObjects)
        object->InitTransform();
    BuildCombinedGeometry(combine);
    if (verbose)
    {
        zvlog::Print(false, kTag, "dynamics load: %u objects\n", uint32(DynamicObjects.count));
        zvlog::Print(false, kTag, "graphics load: %u objects\n", uint32(GraphicObjects.count));
    }
    return true;
}

// The centre of gravity is the moment sum over the mass. Example: mass 2 with moments (1, 0, 4)
// gives (0.5, 0, 2). A mass of 1e-6 or less gives the origin instead of a division by nearly zero.
void zvmodelmanager::ComputeMassProperties()
{
    zvmodel_summary summary;
    for (zvuniverse* element : DynamicObjects)
        element->CollectModelInfo(summary);
    information.Mass = summary.mass;
    information.mass_moments = summary.mass_moments;
    information.engine_count = summary.engine_count;
    information.camera_names = summary.camera_names;
    information.camera_descriptions = summary.camera_descriptions;
    information.span_maximum = summary.span_maximum;
    const float64 mass = summary.mass;
    information.centre_of_gravity = mass > 1e-6 ? zvvector3d{summary.mass_moments.x / mass, summary.mass_moments.y / mass,
                                                             summary.mass_moments.z / mass}
                                                : zvvector3d{0.0, 0.0, 0.0};
    if (telemetry_element)
    {
        zvmodel_world::SetMassProperties(telemetry_element, mass, information.centre_of_gravity);
        zvmodel_world::SetModelLength(telemetry_element, model_length);
    }
    zvlog::Print(false, kTag, "mass: %fkg\n", mass);
}

// With no geometry, the radius is 1 and the centre is the origin, and model_length keeps its last
// value. Example: box x -1..3, y 0..2, z 0..0 gives centre (1, 1, 0) and radius sqrt(4 + 1 + 0) =
// sqrt 5.
void zvmodelmanager::ComputeBounds()
{
    zvxglbox box;
    for (graphics* object : GraphicObjects)
        for (zvxglgeometry* geometry : object->GeometryList)
            box.Extend(geometry->GetBoundingBox());
    if (!box.IsSet())
    {
        bounding_radius = 1.0;
        bounding_centre = {0.0, 0.0, 0.0};
        return;
    }
    model_length = box.maximum.y - box.minimum.y;
    bounding_centre = {(box.minimum.x + box.maximum.x) * 0.5, (box.minimum.y + box.maximum.y) * 0.5,
                       (box.minimum.z + box.maximum.z) * 0.5};
    const float64 dx = box.maximum.x - bounding_centre.x;
    const float64 dy = box.maximum.y - bounding_centre.y;
    const float64 dz = box.maximum.z - bounding_centre.z;
    bounding_radius = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void zvmodelmanager::BuildCombinedGeometry(bool combine)
{
    // The merge deletes what it joins: a geometry that another list still holds (a rotor's
    // blurred or disk list, a second mention) is left out of it and kept as it is.
    zvslist<zvxglgeometry*> held;
    // held may list a geometry several times. Every geometry seen more than once goes into shared.
    for (graphics* object : GraphicObjects)
        object->CollectGeometry(held);
    std::unordered_set<const zvxglgeometry*> seen;
    std::unordered_set<const zvxglgeometry*> shared;
    for (const zvxglgeometry* geometry : held)
        if (!seen.insert(geometry).second)
            shared.insert(geometry);

    for (graphics* object : GraphicObjects)
    {
        zvslist<zvxglgeometry*> own;
        zvslist<zvxglgeometry*> kept;
        for (zvxglgeometry* geometry : object->GeometryList)
            (shared.count(geometry) ? kept : own).Append(geometry);
        int64 patches = 0;
        for (zvxglgeometry* geometry : own)
            patches += geometry->patch_list.count;
        // Nothing to merge: no unshared geometry, or one patch at most between them.
        if (own.count < 1 || patches <= 1)
            continue;
        zvslist<zvxglgeometry*> merged;
        int32 gathered = 0;
        int32 combined = 0;
        zvxglscene::MergePatchesByMaterial(own, merged, model_scene, gathered, combined);
        kept.AppendList(merged);
        object->SetGeometryList(kept);
    }
    // A geometry in two lists still gives its patches to the buffers once.
    zvslist<zvxglpatch*> patches;
    // Patches are gathered per distinct geometry, so a geometry in two lists adds its patches only
    // once.
    std::unordered_set<const zvxglgeometry*> packed_geometries;
    for (graphics* object : GraphicObjects)
        for (zvxglgeometry* geometry : object->GeometryList)
            if (packed_geometries.insert(geometry).second)
                for (zvxglpatch* patch : geometry->patch_list)
                    patches.Append(patch);
    zvslist<zvxglpatch*> packed(patches);
    zvxglpatch_buffer::PackPatches(packed, zvstring("model ") + name, combine);
    zvxglpatch_buffer::OptimizePatches(patches, combine);
}

// ---- dynamics and placement --------------------------------------------------------------------

namespace
{
// Swimmers scale their hull geometry while the model loads; a graphics object that draws the same
// geometry must not scale it again, or the drawn hull and the water hull would differ.
void ScaleDrawnGeometry(zvmodelmanager& model)
{
    // Swimmers' hull geometries are left out of each graphics object's scaling, because the
    // swimmers have scaled them already.
    zvslist<zvxglgeometry*> scaled;
    for (zvuniverse* element : model.DynamicObjects)
        if (const auto* hull = dynamic_cast<const swimmer*>(element); hull && hull->Geometry)
            scaled.Append(hull->Geometry);
    for (graphics* object : model.GraphicObjects)
    {
        zvslist<zvxglgeometry*> list;
        for (zvxglgeometry* geometry : object->GeometryList)
            if (std::find(scaled.begin(), scaled.end(), geometry) == scaled.end())
                list.Append(geometry);
        graphics::ScaleGeometryList(list, model.length_scale);
        object->Scale(model.length_scale, true);
    }
}
}  // namespace

void zvmodelmanager::InitDynamics(bool combine, bool verbose_in)
{
    // Only the description's elements are asked; their sub-elements go behind all of them.
    zvslist<zvuniverse*> created;
    const int64 described = DynamicObjects.count;
    for (int64 i = 0; i < described; ++i)
    {
        zvslist<zvuniverse*> subs = DynamicObjects[i]->CreateSubElements();
        for (zvuniverse* sub : subs)
        {
            sub->owned = true;
            sub->Initialise();
            sub->RegisterOutputs(*this);
            sub->telemetry_link = telemetry_element;
            sub->aircraft_link = aircraft_element;
            created.Append(sub);
        }
    }
    // Appended only after every element has been asked, so the sub-elements come behind all
    // earlier elements, in creation order.
    for (zvuniverse* sub : created)
        DynamicObjects.Append(sub);

    // The body and multibody systems are built once the sub-elements are in the list.
    BuildBodySystems(*this);
    BuildMultibodySystems(*this, verbose_in);

    if (std::fabs(length_scale - 1.0) > 0.001)
        ScaleDrawnGeometry(*this);
    // Recomputed after ScaleDrawnGeometry may have changed the drawn geometry.
    ComputeBounds();
    for (graphics* object : GraphicObjects)
        object->InitTransform();
    for (zvuniverse* element : DynamicObjects)
        element->BuildCollision();
    for (graphics* object : GraphicObjects)
        object->PrepareGeometry();
    BuildCombinedGeometry(combine);

    // The states are gathered at time 0 from the elements as they stand after setup. Each PlaceAt
    // scatters them back.
    delete dynamics_state;
    delete absorbed_state;
    dynamics_state = new zvuniversestate(DynamicObjects);
    absorbed_state = new zvuniversestate(absorbed_objects);
    dynamics_state->Gather(0.0, DynamicObjects);
    absorbed_state->Gather(0.0, absorbed_objects);
}

// The position and orientation move into the local frame before any element sees them. The
// aircraft alone gets the global values.
void zvmodelmanager::PlaceAt(const zvvector3d& position, const zvmatrix3d& orientation)
{
    const zvvector3d local_position = zvgeo::GlobalToLocal(position);
    const zvmatrix3d local_orientation = zvgeo::RotateMatrixToLocal(orientation);
    // Every placement starts again from the initial states.
    if (dynamics_state)
        dynamics_state->Scatter(DynamicObjects);
    if (absorbed_state)
        absorbed_state->Scatter(absorbed_objects);
    for (zvuniverse* element : DynamicObjects)
        element->Transform(local_position, local_orientation);
    for (zvuniverse* element : absorbed_objects)
        element->Transform(local_position, local_orientation);
    placed = 1;
    // The aircraft's heading is the orientation's stored first row, m[0..2]. The elements are
    // refreshed only after the aircraft is placed.
    if (aircraft_element)
        zvmodel_world::PlaceAircraft(aircraft_element, position,
                                     {orientation.m[0], orientation.m[1], orientation.m[2]}, 0.0);
    for (zvuniverse* element : DynamicObjects)
        element->Refresh();
    for (zvuniverse* element : absorbed_objects)
        element->Refresh();
}

// Measured around the origin, not the bounding centre, using the farther face on each axis.
// Example: x -2..1, y -1..3, z 0..0 gives sqrt(4 + 9 + 0) = sqrt 13.
float64 zvmodelmanager::GetBoundingRadius() const
{
    zvxglbox box;
    for (const graphics* object : GraphicObjects)
        for (const zvxglgeometry* geometry : object->GeometryList)
            box.Extend(geometry->GetTransformedMeshBox(geometry->matrix));
    if (!box.IsSet())
        return 0.0;
    const auto farther = [](float64 low, float64 high) { return std::max(low * low, high * high); };
    return std::sqrt(farther(box.minimum.x, box.maximum.x) + farther(box.minimum.y, box.maximum.y) +
                     farther(box.minimum.z, box.maximum.z));
}

// Appends to out without clearing it, and collects the summary again from every element on each
// call.
void zvmodelmanager::GetCameras(zvslist<zvscenemodel_view>& out)
{
    zvmodel_summary summary;
    for (zvuniverse* element : DynamicObjects)
        element->CollectModelInfo(summary);
    for (const zvmodel_summary_camera& entry : summary.cameras)
    {
        zvscenemodel_view view;
        view.camera = entry.camera;
        view.name_hash = entry.name_hash;
        view.active = 1;
        view.values[6] = 1.0;
        view.values[11] = 1.0;
        view.values[12] = 1.0;
        view.in_cockpit = entry.in_cockpit != 0 ? 1 : 0;
        out.Append(view);
    }
}

// ---- names --------------------------------------------------------------------------------------

template <typename T>
void zvmodelmanager::AddObjects(zvslist<T*>& list, zvhashtable& map)
{
    for (T* object : list)
    {
        // Objects are keyed by the hash of their name. A second object with the same hash is
        // skipped and the first one's name is logged.
        const uint64 hash = object->Name.Hash();
        if (const T* first = static_cast<const T*>(map.Find(hash)))
        {
            zvlog::Print(true, kTag, "duplicate object '%s'\n", first->Name);
            error = 1;
            continue;
        }
        map.Insert(hash, object);
    }
}

template <typename T>
zvproperty_qualified zvmodelmanager::ResolveLink(const zvhashtable& map, const zvstring& text)
{
    // Example: "wing.lift[2]" looks up object "wing" and property "lift". Without a dot, the whole
    // text is both the object name and the property name.
    const int64 dot = text.FindChar(u'.', 0);
    const zvstring object_name = dot < 0 ? text : text.Left(dot);
    T* object = static_cast<T*>(map.Find(object_name.Hash()));
    zv2propertyinfo* property = nullptr;
    if (object)
    {
        zvstring property_name = dot < 0 ? text : text.MidFrom(dot + 1);
        const int64 bracket = property_name.FindChar(u'[', 0);
        if (bracket >= 0)
            property_name = property_name.Left(bracket);
        property = object->GetTypeInfo()->FindProperty(property_name);
    }
    else
        zvfile_properties::LogError("object '%s' not found\n", object_name);
    // A missing object leaves property null, so it logs both messages and sets error.
    if (!property)
    {
        error = 1;
        zvfile_properties::LogError("property '%s' not found\n", text);
    }
    return {property, object};
}

template <typename T>
zvtyped_pointer zvmodelmanager::FindObject(const zvhashtable& map, const zvstring& text)
{
    if (T* object = static_cast<T*>(map.Find(text.Hash())))
        return {object->GetTypeInfo(), object};
    error = 1;
    zvfile_properties::LogError("object '%s' not found\n", text);
    return {};
}

// The templates are defined in this file, so each list type is instantiated explicitly here.
#define ZV_MODEL_LIST_TYPE(T)                                                                     \
    template void zvmodelmanager::AddObjects<T>(zvslist<T*>&, zvhashtable&);                      \
    template zvproperty_qualified zvmodelmanager::ResolveLink<T>(const zvhashtable&, const zvstring&); \
    template zvtyped_pointer zvmodelmanager::FindObject<T>(const zvhashtable&, const zvstring&);
ZV_MODEL_LIST_TYPE(zvuniverse)
ZV_MODEL_LIST_TYPE(graphics)
ZV_MODEL_LIST_TYPE(zvcontrol)
ZV_MODEL_LIST_TYPE(zvsound)
#undef ZV_MODEL_LIST_TYPE

zvxglgeometry* zvmodelmanager::FindGeometry(const zvstring& text)
{
    // Linear search by name. The first geometry with that name wins.
    for (zvxglgeometry* geometry : model_scene.geometry_list)
        if (geometry->name == text)
            return geometry;
    error = 1;
    zvfile_properties::LogError("geometry '%s' not found\n", text);
    return nullptr;
}

uint32 zvmodelmanager::GetMessageId(const zvstring& text)
{
    if (text.IsEmpty() || !IsAsciiLetter(text[0]))
        return 0;
    int64 index = 0;
    while (index < variable_names.count && variable_names.items[index] != text)
        ++index;
    if (index == variable_names.count)
        variable_names.Append(text);
    // The low 16 bits hold the name's index plus kFirstVariableIndex, and the high bits hold
    // model_id + 1. Example: model 0 and the third new name give (2 + kFirstVariableIndex) |
    // 0x10000. A name asked again returns the same id.
    return static_cast<uint32>(index + kFirstVariableIndex) | (static_cast<uint32>(model_id + 1) << 16);
}

// ---- small operations ---------------------------------------------------------------------------

void zvmodelmanager::SetChanged() { changed = 1; }

void zvmodelmanager::SetGraphicsAircraftLink(zvrenderer_framebuffer*& link) { graphics_aircraft->scene_link = link; }

// ---- message receivers --------------------------------------------------------------------------

zvmessage_receiver_table::zvmessage_receiver_table(int64 requested)
{
    // Example: requested 100 rounds up to 128, giving 64 buckets. Requested 0 gives rounded 1,
    // half of which is 0, so kMinimumBuckets applies.
    int64 rounded = 1;
    while (rounded < requested)
        rounded <<= 1;
    bucket_count = std::max(rounded / 2, kMinimumBuckets);
    buckets = new bucket[static_cast<size_t>(bucket_count)];
}

zvmessage_receiver_table::~zvmessage_receiver_table()
{
    for (int64 b = 0; b < bucket_count; ++b)
    {
        // The table owns each entry and any grown entry array. Both go here.
        zvmessage_receivers** entries = buckets[b].Entries();
        for (int32 k = 0; k < buckets[b].count; ++k)
            delete entries[k];
        delete[] buckets[b].heap_entries;
    }
    delete[] buckets;
}

zvmessage_receivers* zvmessage_receiver_table::Find(uint32 id) const
{
    bucket& slot = BucketOf(id);
    zvmessage_receivers** entries = slot.Entries();
    for (int32 k = 0; k < slot.count; ++k)
        if (entries[k]->id == id)
            return entries[k];
    return nullptr;
}

// Does not look for an existing entry, so callers must call Find first, as DispatchMessages does.
// Growth example: capacity 4 becomes 4 * 3 / 2 + 4 = 10.
zvmessage_receivers& zvmessage_receiver_table::Add(uint32 id)
{
    bucket& slot = BucketOf(id);
    if (slot.count == slot.capacity)
    {
        const int32 grown = slot.capacity * 3 / 2 + 4;
        auto** moved = new zvmessage_receivers*[static_cast<size_t>(grown)];
        std::copy(slot.Entries(), slot.Entries() + slot.count, moved);
        delete[] slot.heap_entries;
        slot.heap_entries = moved;
        slot.capacity = grown;
    }
    auto* entry = new zvmessage_receivers;
    entry->id = id;
    slot.Entries()[slot.count++] = entry;
    ++entry_count;
    return *entry;
}

namespace
{
// Records the receiver once; the entry is created at the first taker.
template <typename T>
void RecordReceiver(zvmessage_receiver_table& table, zvmessage_receivers*& entry, uint32 id,
                    zvslist<T*> zvmessage_receivers::*list, T* receiver)
{
    // The entry is created at the first taker, and a receiver already listed is not added again.
    if (!entry)
        entry = &table.Add(id);
    zvslist<T*>& receivers = entry->*list;
    for (T* known : receivers)
        if (known == receiver)
            return;
    receivers.Append(receiver);
}
}  // namespace

bool zvmodelmanager::ForwardMessage(uint32 id, const zvmessagepump_iterator& message)
{
    // The message is always copied into the pump. The answer is false for an id not yet seen and
    // for an id that no receiver took.
    message_pump.CopyMessage(message);
    const zvmessage_receivers* entry = message_receivers.Find(id);
    return entry && entry->HasReceivers();
}

void zvmodelmanager::DispatchMessages()
{
    // A known id goes only to its recorded receivers. An unseen id is offered to every graphics,
    // sound and control object, and those that take it are recorded. A receiver that declines an
    // id at first sight never gets that id later.
    for (zvmessagepump_iterator message(message_pump, 0); message.offset < uint64(message_pump.count); message.Next())
    {
        const uint32 id = message.Id();
        if (zvmessage_receivers* entry = message_receivers.Find(id))
        {
            for (graphics* object : entry->graphics_receivers)
                object->ReceiveMessage(message);
            for (zvsound* sound : entry->sound_receivers)
                zvmodel_world::SoundReceiveMessage(sound, message);
            for (zvcontrol* control : entry->control_receivers)
                zvmodel_world::ControlReceiveMessage(control, message);
            continue;
        }
        // First sight: whoever takes the message now receives this id from here on.
        zvmessage_receivers* learned = nullptr;
        for (graphics* object : GraphicObjects)
            if (object->ReceiveMessage(message))
                RecordReceiver(message_receivers, learned, id, &zvmessage_receivers::graphics_receivers, object);
        for (zvsound* sound : SoundObjects)
            if (zvmodel_world::SoundReceiveMessage(sound, message))
                RecordReceiver(message_receivers, learned, id, &zvmessage_receivers::sound_receivers, sound);
        for (zvcontrol* control : ControlObjects)
            if (zvmodel_world::ControlReceiveMessage(control, message))
                RecordReceiver(message_receivers, learned, id, &zvmessage_receivers::control_receivers, control);
        // With no taker, an empty entry is still added, so later messages with this id reach no
        // one and are not offered again.
        if (!learned)
            message_receivers.Add(id);
    }
    // Runs after the loop, so the whole pump is delivered each round before it empties.
    message_pump.count = 0;
}

void zvmodelmanager::PrepareGraphics()
{
    for (graphics* object : GraphicObjects)
    {
        object->Link(folder, GraphicObjects);
        object->LoadResources(folder);
        object->AddRenderItems(render_list);
    }
}

// ---- geometry names and clean configuration -----------------------------------------------------

void zvmodelmanager::CollectGeometryNames(const zvstring& description_path)
{
    // The resolvers only record names and return null. Every geometry name goes into
    // geometry_names, and those in the graphics list also go into graphics_geometry_names.
    verbose = 0;
    geometry_names.Clear();
    graphics_geometry_names.Clear();
    zvlink_context context;
    context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), 0, [this](const zvstring& text) -> void* {
        geometry_names.Append(text);
        return nullptr;
    });
    context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), kGraphicObjects.hash,
                               [this](const zvstring& text) -> void* {
                                   geometry_names.Append(text);
                                   graphics_geometry_names.Append(text);
                                   return nullptr;
                               });
    LoadDescription(description_path, context);
}

void zvmodelmanager::GetGeometryNames(zvslist<zvstring>& out) const { out = geometry_names; }

void zvmodelmanager::GetGraphicsGeometryNames(zvslist<zvstring>& out) const { out = graphics_geometry_names; }

void zvmodelmanager::LoadCleanConfiguration()
{
    zvslist<uint8> bytes;
    // Reads "<folder><name>_clean.zvd" as text into this model, then refreshes every element,
    // absorbed ones included.
    zv2file::LoadTextFile(bytes, folder + name + zvstring("_clean.zvd"), {StaticTypeInfo(), this});
    for (zvuniverse* element : DynamicObjects)
        element->Refresh();
    for (zvuniverse* element : absorbed_objects)
        element->Refresh();
}
