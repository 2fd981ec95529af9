/*
 * Scene models and their life in a scene. Each model takes an integer id from a process-wide,
 * mutex-guarded pool and loads geometry and a description through its zvmodelmanager.
 * zvscene::AddModel then creates graphics objects and glow lights from the manager's render list.
 * Each round, CollectState writes a time message and every element's outputs into state_pump, and
 * ApplyState feeds each message to ReceiveMessage. ReceiveMessage first offers the message to the
 * manager, then decodes the known numbers into state_record. RemoveModel undoes AddModel, removing
 * the model's objects and lights before deleting it.
 */
#include "scene/zvscenemodel.h"

#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"
#include "graphics/graphics_pointlight.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvxglmaterial.h"
#include "shared/system/windows/zvsysfile.h"

#include <cmath>
#include <cstring>
#include <new>

// ---- model ids -------------------------------------------------------------------------------------

zvscenemodel_id_pool::zvscenemodel_id_pool() { PushRange(1, kFirstLimit); }

void zvscenemodel_id_pool::PushRange(int32 low, int32 high)
{
    // Pushes from high down to low so that the back of free_ids, which Take pops, holds the lowest
    // id: PushRange(1, 4) stores 4, 3, 2, 1 and Take returns 1 first.
    for (int32 id = high; id >= low; --id)
        free_ids.Append(id);
}

int32 zvscenemodel_id_pool::Take()
{
    const std::lock_guard lock(mutex);
    if (!free_ids.HasItems())
    {
        // When no id is free the range doubles: with limit 4, ids 5 to 8 are added and limit
        // becomes 8.
        PushRange(limit + 1, limit * 2);
        limit *= 2;
    }
    const int32 id = free_ids[free_ids.Count() - 1];
    free_ids.count -= 1;
    return id;
}

void zvscenemodel_id_pool::Release(int32 id)
{
    const std::lock_guard lock(mutex);
    // Ids outside 1..limit and ids that are already free are ignored, so a double release cannot
    // hand the same id out twice.
    if (id < 1 || id > limit)
        return;
    for (const int32 known : free_ids)
        if (known == id)
            return;
    free_ids.Append(id);
}

int32 zvscenemodel_id_pool::Limit()
{
    const std::lock_guard lock(mutex);
    return limit;
}

zvscenemodel_id_pool& zvscenemodel_id_pool::Process()
{
    // A function-local static, so there is one pool per process, built on first use.
    static zvscenemodel_id_pool pool;
    return pool;
}

// ---- the model ---------------------------------------------------------------------------------------

zvscenemodel::zvscenemodel(const zvstring& name_in) : id(zvscenemodel_id_pool::Process().Take()), name(name_in) {}

zvscenemodel::~zvscenemodel()
{
    // The id goes back to the pool before the render targets and the universe state are freed.
    zvscenemodel_id_pool::Process().Release(id);
    cockpit_target.Release();
    environment_target.Release();
    if (universe_state)
    {
        universe_state->Free();
        delete universe_state;
        universe_state = nullptr;
    }
}

zvscenemodel* zvscenemodel::Create(const zvstring& name_in)
{
    // Memory comes from zvmemory and the model is built with placement new; a null block throws
    // bad_alloc.
    void* block = zvmemory::Allocate(sizeof(zvscenemodel), "zvscenemodel", true);
    if (!block)
        throw std::bad_alloc();
    return ::new (block) zvscenemodel(name_in);
}

uint32 zvscenemodel::TimeMessageId() const
{
    // The manager's model id plus one goes in the upper 16 bits and kTimeMessage in the lower, so
    // model_id 2 gives 3 * 65536 + kTimeMessage. ReceiveMessage masks with 0xFFFF to get the
    // number back.
    return uint32(model_manager.model_id + 1) * 65536u + kTimeMessage;
}

void zvscenemodel::SetPosition(const zvvector3d& position, const zvmatrix3d& orientation)
{
    state_record.position = position;
    // Both positions start at the same point. Setting state to 0 clears a rejection (3) and the
    // states set by messages 14 and 15.
    state_record.second_position = position;
    state_record.orientation = zvmath::MatrixToQuaternion(orientation);
    state = 0;
    model_manager.PlaceAt(position, orientation);
    // One collect-and-apply round at time 0 makes the transforms follow the new placement at once.
    UpdateTransforms();
    placed = true;
}

zvmessagepump& zvscenemodel::CollectState(float64 time)
{
    // events and view_records are filled by ReceiveMessage during each round, so they are cleared
    // before new messages are written. The pump returned is the member itself, reused by the next
    // call.
    events.Clear();
    view_records.Clear();
    state_pump.Clear();
    state_pump.SendDouble(TimeMessageId(), time);
    for (zvuniverse* element : elements)
        element->WriteOutputs(state_pump);
    return state_pump;
}

void zvscenemodel::ApplyState(zvmessagepump& pump)
{
    // Messages are walked by byte offset up to the pump's count; ReceiveMessage's return value is
    // ignored here.
    for (zvmessagepump_iterator message(pump, 0); message.offset < uint64(pump.count); message.Next())
        ReceiveMessage(message.Id(), message);
}

void zvscenemodel::UpdateTransforms() { ApplyState(CollectState(0.0)); }

bool zvscenemodel::Reject()
{
    // State 3 marks a rejected update. Returning false lets callers return the result of Reject
    // directly.
    state = 3;
    // The forwarded copy of the bad value must not reach the graphics either.
    model_manager.message_pump.Clear();
    return false;
}

namespace
{
// n doubles of the payload; false when the message is shorter.
template <int N>
bool ReadDoubles(const zvmessagepump_iterator& reader, float64 (&out)[N])
{
    // Needs at least 8 * N bytes, such as 24 for a vector of three. Longer payloads are read from
    // the start and the rest is ignored.
    if (reader.PayloadSize() < uint32(8 * N) || !reader.Payload())
        return false;
    std::memcpy(out, reader.Payload(), sizeof(out));
    return true;
}

bool ReadRaw(const zvmessagepump_iterator& reader, uint64& out)
{
    if (reader.PayloadSize() < 8 || !reader.Payload())
        return false;
    std::memcpy(&out, reader.Payload(), 8);
    return true;
}

template <int N>
bool AllFinite(const float64 (&values)[N])
{
    for (const float64 value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}
}  // namespace

bool zvscenemodel::ReceiveMessage(uint32 message_id, const zvmessagepump_iterator& reader)
{
    // Messages the manager takes stop here; only the others are decoded into state_record.
    if (model_manager.ForwardMessage(message_id, reader))
        return true;
    zvscenemodel_state& s = state_record;
    // A validated vector of three: all finite or rejected.
    auto vector3 = [&](zvvector3d& target) {
        float64 v[3];
        // A short payload only returns false, while a non-finite value rejects the whole update
        // through Reject.
        if (!ReadDoubles(reader, v))
            return false;
        if (!AllFinite(v))
            return Reject();
        target = {v[0], v[1], v[2]};
        return true;
    };
    auto single = [&](float64& target) {
        float64 v[1];
        if (!ReadDoubles(reader, v))
            return false;
        target = v[0];
        return true;
    };
    // Only the low 16 bits choose the field; the upper bits, which TimeMessageId fills with the
    // model id plus one, are not checked here.
    const uint32 number = message_id & 0xFFFFu;
    switch (number)
    {
    case 5:
        return vector3(s.position);
    case 6:
        return vector3(s.vector_a);
    case 7:
    {
        float64 q[4];
        if (!ReadDoubles(reader, q))
            return false;
        if (!AllFinite(q))
            return Reject();
        s.orientation = {q[0], q[1], q[2], q[3]};
        return true;
    }
    case 8:
        return vector3(s.vector_b);
    case 9:
        // Single values are stored without a finiteness check, unlike the vectors that go through
        // vector3 and the orientation.
        return single(s.values[9]);
    case 10:
    case 11:
    case 12:
    case 13:
    {
        zvscenemodel_event event;
        // Numbers 10 to 13 become event kinds 0 to 3, each carrying 8 raw bytes.
        event.kind = int32(number - 10);
        if (!ReadRaw(reader, event.value))
            return false;
        events.Append(event);
        return true;
    }
    case 14:
        state = 1;
        return true;
    case 15:
        state = 2;
        return true;
    case 16:
    case 17:
    {
        float64 v[4];
        if (!ReadDoubles(reader, v))
            return false;
        // Messages 16 and 17 share one layout and write the same fields: any nonzero first value
        // sets the flag.
        s.flag16 = v[0] != 0.0;
        s.pair16[0] = v[1];
        s.pair16[1] = v[2];
        s.values[17] = v[3];
        return true;
    }
    case 18:
    {
        // The view record is copied byte for byte from the front of the payload.
        if (reader.PayloadSize() < sizeof(zvscenemodel_view) || !reader.Payload())
            return false;
        zvscenemodel_view view;
        std::memcpy(static_cast<void*>(&view), reader.Payload(), sizeof(view));
        view_records.Append(view);
        return true;
    }
    case 19:
        return ReadRaw(reader, s.raw19);
    case 25:
        return ReadRaw(reader, s.raw25);
    case 26:
    case 27:
    case 29:
    case 30:
    case 32:
    case 35:
    case 36:
    case 37:
        // Each of these numbers indexes values directly, so message 35 writes values[35].
        return single(s.values[number]);
    case 28:
    {
        float64 v[2];
        if (!ReadDoubles(reader, v))
            return false;
        s.values[28] = v[0];
        // Out-of-range values would be undefined as a cast; they clamp instead.
        s.integer28 = std::isfinite(v[1]) && std::fabs(v[1]) < 2147483648.0 ? int32(v[1]) : 0;
        return true;
    }
    case 31:
        return vector3(s.second_position);
    case 34:
    {
        float64 v[4];
        if (!ReadDoubles(reader, v))
            return false;
        s.quadruple34 = {v[0], v[1], v[2], v[3]};
        return true;
    }
    case 38:
    {
        float64 v[3];
        if (!ReadDoubles(reader, v))
            return false;
        // Unlike the vectors read through vector3, this one is stored without a finiteness check.
        s.vector_c = {v[0], v[1], v[2]};
        return true;
    }
    case 39:
        return vector3(s.vector_d);
    default:
        return false;
    }
}

// ---- loading ---------------------------------------------------------------------------------------

zvstring zvscene::GetModelBaseFolder(const zvslist<zvstring>& search_folders)
{
    // With no folders the current directory is used. Otherwise the first folder is used, with a
    // slash added when it lacks one, so "models" becomes "models/".
    if (!search_folders.HasItems())
        return zvstring("./");
    zvstring folder = search_folders[0];
    if (folder.Length() == 0 || folder[folder.Length() - 1] != '/')
        folder = folder + '/';
    return folder;
}

zvstring zvscene::FindModelDescription(const zvstring& description_name, const zvslist<zvstring>& search_folders)
{
    // An empty name skips the search, and the fallback path is then the base folder followed by
    // ".zvd" alone.
    if (description_name.Length() > 0)
        for (const zvstring& folder : search_folders)
        {
            // The separator is added even after a trailing one; the file system takes "a//m".
            const zvstring path = folder + '/' + description_name + ".zvd";
            // The first folder whose file has a positive size wins, so an empty file counts as
            // missing.
            if (zvsysfile::GetFileSize(path) > 0)
                return path;
        }
    return GetModelBaseFolder(search_folders) + description_name + ".zvd";
}

zvscenemodel* zvscene::LoadModel(zvscenemodel*& out, const zvstring& name, const zvstring& description_name,
                                 const zvslist<zvstring>& search_folders, const zvstring& extra_folder,
                                 const zvstring& sound_folder, float64 scale1, float64 scale2, bool flag)
{
    zvslist<zvstring> texture_folders;
    if (extra_folder.Length() > 0)
        texture_folders.Append(extra_folder);
    // Loads with dynamics and second_flag on and third_flag off; a non-empty extra folder becomes
    // the only texture folder.
    return LoadModelFromFiles(out, name, description_name, search_folders, texture_folders, sound_folder, scale1,
                              scale2, flag, true, true, false);
}

zvscenemodel* zvscene::LoadModelFromFiles(zvscenemodel*& out, const zvstring& name,
                                          const zvstring& description_name,
                                          const zvslist<zvstring>& search_folders,
                                          const zvslist<zvstring>& texture_folders, const zvstring& sound_folder,
                                          float64 scale1, float64 scale2, bool flag, bool with_dynamics,
                                          bool second_flag, bool third_flag)
{
    // out stays null on failure and is set only after every step has succeeded.
    out = nullptr;
    // Geometry comes from the first search folder only, while the description is looked for in all
    // of them.
    const zvstring geometry_path = GetModelBaseFolder(search_folders) + name + ".zvb";
    const zvstring description_path = FindModelDescription(description_name, search_folders);
    zvscenemodel* model = zvscenemodel::Create(name);
    zvmodelmanager& manager = model->model_manager;
    const zvrenderer* renderer = zvrenderer::Current();
    const bool base_vertex = renderer && renderer->SupportsBaseVertex();
    if (with_dynamics)
    {
        if (!manager.Load(model->id, geometry_path, description_path, texture_folders, scale1, scale2, flag,
                          third_flag, sound_folder, zvstring(), second_flag))
        {
            // Deleting the model on failure returns its id to the pool through the destructor.
            delete model;
            return nullptr;
        }
        manager.InitDynamics(base_vertex, second_flag);
    }
    else if (!manager.LoadGraphics(model->id, description_path, geometry_path, base_vertex, second_flag))
    {
        delete model;
        return nullptr;
    }

    // These become the elements that CollectState asks for outputs and that the universe state
    // below is built from.
    for (zvuniverse* element : manager.DynamicObjects)
        model->elements.Append(element);
    // A copy of the manager's performance figures, taken once after loading.
    model->category_flags = manager.GetCategoryFlags();
    model->bounding_radius = manager.GetBoundingRadius();
    model->minimum_speed = manager.GetMinimumSpeed();
    model->approach_speed = manager.GetApproachSpeed();
    model->cruise_speed = manager.GetCruiseSpeed();
    model->maximum_speed = manager.GetMaximumSpeed();
    model->cruise_mach = manager.GetCruiseMachNumber();
    model->maximum_mach = manager.GetMaximumMachNumber();
    model->normal_speed_range = manager.GetNormalSpeedRange();
    model->caution_speed_range = manager.GetCautionSpeedRange();
    model->flap_speed_range = manager.GetFlapSpeedRange();
    model->maximum_altitude = manager.GetMaximumAltitude();

    if (with_dynamics)
    {
        // Only the dynamics path builds a universe state; any earlier one is freed first.
        if (model->universe_state)
        {
            model->universe_state->Free();
            delete model->universe_state;
        }
        void* block = zvmemory::Allocate(sizeof(zvuniversestate), "zvscenemodel::zvuniversestate", true);
        if (!block)
            throw std::bad_alloc();
        model->universe_state = ::new (block) zvuniversestate(model->elements);
    }
    out = model;
    return model;
}

// ---- scene membership ----------------------------------------------------------------------------

void zvscene::AddModel(zvscenemodel* model, bool make_environment_target, bool flag_byte)
{
    if (!model)
        return;
    zvrenderer* renderer = zvrenderer::Current();
    // Queued textures are uploaded before the targets and materials below are set up.
    if (renderer)
        renderer->UploadQueuedTextures(0);
    zvmodelmanager& manager = model->model_manager;

    // A 256 by 256 RGBA target whose texture is handed to the material check below; without it an
    // empty texture is passed.
    if (make_environment_target)
        model->environment_target.CreateDepthArray(256, 256, zvtexture_types::type_rgba, false, true, false, 0);

    zvslist<zvscenemodel_view> views;
    manager.GetCameras(views);
    bool in_cockpit = false;
    // The cockpit target is created when at least one of the model's cameras is flagged as in the
    // cockpit.
    for (const zvscenemodel_view& view : views)
        in_cockpit = in_cockpit || view.in_cockpit != 0;
    if (in_cockpit)
    {
        model->cockpit_target.Create(512, 512, 0, zvrenderer_framebuffer::kAttachmentColour,
                                     zvtexture_types::type_rgba, zvtexture_types::target_2d, true, false, 0, false);
        zvrenderer_framebuffer* link = &model->cockpit_target;
        // The cockpit link is passed on only when the manager has a graphics aircraft.
        if (manager.graphics_aircraft)
            manager.SetGraphicsAircraftLink(link);
    }

    manager.UpdateGraphics();

    const zvtexture environment = make_environment_target ? model->environment_target.GetTexture() : zvtexture();
    for (zvxglgeometry* geometry : manager.model_scene.geometry_list)
        for (zvxglpatch* patch : geometry->GetPatchList())
            if (patch && patch->material && patch->shader_manager)
                CheckMaterialTextures(*patch->material, *patch->shader_manager, environment, true);
    // The defaults just added are on the GPU before the first draw.
    if (renderer)
        renderer->UploadQueuedTextures(0);

    for (const graphics_render_item& entry : manager.render_list)
    {
        if (entry.kind == graphics_render_item::kPointLight)
        {
            // Without a point-light resource, light entries are skipped entirely.
            if (!pointlight_resource)
                continue;
            const int32 light_id = AllocateId();
            // Entries of this kind come only from graphics_pointlight nodes.
            zvscene_glow_light* light =
                CreateGlowLight(pointlight_resource, light_id, static_cast<graphics_pointlight*>(entry.object));
            if (!light)
            {
                // An id taken for a light that could not be created is given back.
                ReleaseId(light_id);
                continue;
            }
            light->id = light_id;
            // The light is listed both on the model, so that RemoveModel can find it, and in the
            // scene.
            model->glow_lights.Append(light);
            glow_lights.Append(light);
            continue;
        }
        // Entries without geometry use the identity matrix. The ids of the created objects are
        // recorded in model->object_ids for RemoveModel.
        const zvmatrix4d matrix = entry.geometry ? entry.geometry->matrix : zvmatrix4d::Identity();
        CreateGraphicsObject(entry.object, entry.geometry, matrix, model->id, flag_byte,
                             entry.kind != graphics_render_item::kPainted, &zvsceneobject_graphics::InteriorDrawFilter,
                             model->object_ids);
    }

    // The patches and their GPU buffers stay; the CPU meshes are not needed any more.
    for (zvxglgeometry* geometry : manager.model_scene.geometry_list)
    {
        geometry->DeleteMesh();
        delete geometry->mesh_collision;
        geometry->mesh_collision = nullptr;
    }

    scene_models.Append(model);
    // The dispatcher is installed once, by the first model added, and calls that model's manager
    // DispatchMessages.
    if (!dispatch_model_messages)
        dispatch_model_messages = [](zvscenemodel* m) { m->model_manager.DispatchMessages(); };
}

void zvscene::RemoveModel(zvscenemodel*& model)
{
    if (!model)
        return;
    for (const zvscene_object_id& entry : model->object_ids)
        RemoveObject(entry.id);
    // Copied first: removing a light deletes it.
    zvslist<int32> light_ids;
    for (const zvscene_glow_light* light : model->glow_lights)
        light_ids.Append(light->id);
    model->glow_lights.Clear();
    for (const int32 light_id : light_ids)
        RemoveObject(light_id);
    int64 kept = 0;
    // Compacts scene_models in place, keeping order and dropping every entry equal to model,
    // duplicates included.
    for (int64 k = 0; k < scene_models.Count(); ++k)
        if (scene_models[k] != model)
            scene_models[kept++] = scene_models[k];
    scene_models.count = kept;
    // The caller's pointer is set to null along with the delete.
    delete model;
    model = nullptr;
}

void zvscene::AnimateModels(float64 /*unused0*/, float64 time, float64 /*unused1*/, bool enabled)
{
    if (!enabled)
        return;
    for (zvscenemodel* model : scene_models)
    {
        // Inactive or paused models are skipped; every other model runs one collect-and-apply
        // round at the given time.
        if (!model->active || model->paused)
            continue;
        zvmessagepump& pump = model->CollectState(time);
        if (pump.HasItems())
            model->ApplyState(pump);
    }
}
