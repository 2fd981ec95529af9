#pragma once
// A loaded model as a scene sees it: its model manager, a copy of the information the scene and
// its users ask for, the state its elements publish through messages, and the ids of the scene
// objects and glow lights made for it.
#include "foundation/zvmath_types.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "scene/zvscene.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <mutex>

// Model ids shared by every scene of the process: 1 .. 32 at first, the limit doubling whenever
// the pool runs dry; the last id given back is the next one handed out.
class zvscenemodel_id_pool
{
public:
    static constexpr int32 kFirstLimit = 32;

    zvscenemodel_id_pool();
    zvscenemodel_id_pool(const zvscenemodel_id_pool&) = delete;
    zvscenemodel_id_pool& operator=(const zvscenemodel_id_pool&) = delete;

    int32 Take();
    // Ids outside 1 .. limit and ids already free are ignored.
    void Release(int32 id);
    int32 Limit();

    static zvscenemodel_id_pool& Process();

private:
    // Pushes high down to low, so that low is handed out first.
    void PushRange(int32 low, int32 high);

    std::mutex mutex;
    zvslist<int32> free_ids;  // a stack
    int32 limit = kFirstLimit;
};

// The model's state as its elements publish it, by the low 16 bits of the message id.
struct zvscenemodel_state
{
    zvvector3d position;  // 5
    zvvector3d vector_a;  // 6
    zvquaterniond orientation{1, 0, 0, 0};  // 7, w first
    zvvector3d vector_b;  // 8
    bool flag16 = false;  // 16 and 17: first value not 0
    float64 pair16[2] = {0, 0};
    uint64 raw19 = 0;  // 8 bytes as sent
    uint64 raw25 = 0;
    int32 integer28 = 0;
    zvvector3d second_position;  // 31
    zvvector4d quadruple34;
    zvvector3d vector_c;  // 38
    zvvector3d vector_d;  // 39
    // The single doubles, indexed by their message number (9, 17, 26 .. 37).
    float64 values[40] = {};
};

struct zvscenemodel_event
{
    int32 kind = 0;
    uint64 value = 0;  // 8 bytes as sent
};

class zvscenemodel
{
public:
    static constexpr uint32 kStatePumpSize = 200000;
    static constexpr uint32 kTimeMessage = 20;

    // Takes an id from the process's pool.
    explicit zvscenemodel(const zvstring& name_in);
    zvscenemodel(const zvscenemodel&) = delete;
    zvscenemodel& operator=(const zvscenemodel&) = delete;
    // Gives the id back.
    ~zvscenemodel();

    // Memory under the tag "zvscenemodel"; delete releases it.
    static zvscenemodel* Create(const zvstring& name_in);

    void SetPosition(const zvvector3d& position, const zvmatrix3d& orientation);
    // One state update at time 0; the pump's messages are applied even when it holds only the time.
    void UpdateTransforms();
    // Empties the events, view records and pump, then fills the pump: the time first, then every
    // element's outputs.
    zvmessagepump& CollectState(float64 time);
    void ApplyState(zvmessagepump& pump);
    // True when a receiver of the model took the message or its id is one of the state table's.
    bool ReceiveMessage(uint32 id, const zvmessagepump_iterator& reader);
    // The id the time goes under: (group + 1) x 65536 + 20.
    uint32 TimeMessageId() const;

    int32 id;
    zvstring name;
    uint32 category_flags = 0;
    bool active = true;
    bool second_flag = true;  // not read by the scene
    bool paused = false;
    bool placed = false;

    float64 bounding_radius = 0;
    float64 minimum_speed = 0;
    float64 approach_speed = 0;
    float64 cruise_speed = 0;
    float64 maximum_speed = 0;
    float64 cruise_mach = 0;
    float64 maximum_mach = 0;
    zvvector2d normal_speed_range;
    zvvector2d caution_speed_range;
    zvvector2d flap_speed_range;
    float64 maximum_altitude = 0;

    zvscenemodel_state state_record;
    int32 state = 0;  // 0 placed, 1 and 2 from messages 14 and 15, 3 after an invalid value
    zvslist<zvscenemodel_event> events;
    zvslist<zvscenemodel_view> view_records;
    zvuniversestate* universe_state = nullptr;  // owned
    zvslist<zvuniverse*> elements;  // the model manager's
    zvslist<zvscene_object_id> object_ids;
    zvslist<zvscene_glow_light*> glow_lights;  // owned by the scene's list
    zvmodelmanager model_manager;
    zvmessagepump state_pump{kStatePumpSize, false};
    zvrenderer_framebuffer environment_target;
    zvrenderer_framebuffer cockpit_target;

private:
    // Rejects a non-finite value: the field stays, state 3 and the model manager's forwarded
    // messages are dropped.
    bool Reject();
};
