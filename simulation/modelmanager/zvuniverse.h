#pragma once
// Base class of every simulation element: its id, state-vector sizes, links to the model's
// aircraft and telemetry elements, name, and the virtual operations the model manager and a
// time-stepping simulation call. Also the element id pool, the saved states of an element list
// and the model summary that elements contribute to.
#include "foundation/zvmath_types.h"
#include "foundation/zvpropertyinfo.h"

#include <mutex>

class aircraft;
class telemetry;
class zvmessage_list;
class zvmessagepump;
class zvmodelmanager;
struct zvmodel_summary;

class zvuniverse
{
    ZV_DECLARE_TYPE(zvuniverse)
public:
    // State descriptor words: kind in the high 16 bits, qualifier in the low 16.
    static constexpr uint32 kStateScalar = 0x20000;
    static constexpr uint32 kStateUnboundedAngle = 0x20001;  // followed by its rate as a scalar
    static constexpr uint32 kStatePoint = 0x30000;
    static constexpr uint32 kStateBodyPosition = 0x30003;
    static constexpr uint32 kStateVelocity = 0x40000;
    static constexpr uint32 kStateOrientation = 0x90004;
    static constexpr uint32 kStateOrientationRate = 0x90000;

    zvuniverse();
    zvuniverse(int32 flag_in, int32 ny_in, int32 nz_in);
    zvuniverse(const zvuniverse&) = delete;
    zvuniverse& operator=(const zvuniverse&) = delete;
    virtual ~zvuniverse();

    virtual void CollectModelInfo(zvmodel_summary& summary);
    // Elements this one owns; the caller takes them over.
    virtual zvslist<zvuniverse*> CreateSubElements();
    // Writes ny descriptor words.
    virtual int32 GetStateDescriptors(uint32* words);
    virtual void GetContinuousState(float64* y);
    virtual void SetContinuousState(float64 time, const float64* y);
    virtual void PreUpdate();
    virtual void Update(float64 time);
    virtual void GetDerivatives(float64 time, const float64* y, float64* derivatives);
    virtual void GetDiscreteState(float64* z);
    virtual void SetDiscreteState(const float64* z);
    virtual void UpdateDiscrete();
    virtual void GetNextDiscreteState(float64* z);
    virtual void DetectEvents();
    virtual void Scale(float64 length_factor, float64 mass_factor);
    virtual void Initialise();
    virtual void Reserved();
    virtual void ProjectState();
    virtual void PostInitialise();
    // A rigid placement of the whole model (row-vector convention).
    virtual void Transform(const zvvector3d& position, const zvmatrix3d& orientation);
    virtual void Refresh();
    virtual void SetVelocity(const zvvector3d& linear, const zvvector3d& angular);
    virtual void SendMessages(zvmessage_list& messages);
    virtual void WriteOutputs(zvmessagepump& pump);
    virtual void RegisterOutputs(zvmodelmanager& manager);
    virtual void ReceiveMessages(const zvmessage_list& messages);
    virtual void CheckContact(float64 time_step);
    virtual void BuildCollision();

    // The one log line for a description setting the element corrected on its own: the type, the
    // element's name, the setting and the value it now has.
    void LogCorrectedSetting(const char* setting, float64 value) const;
    // A setting that a formula divides by, takes a root or logarithm of, or uses as a count or
    // size, checked when the element initialises: outside [low, high], NaN or infinite, it gets an
    // error line naming the element, the setting and the value given, and takes the safe value.
    // True when the value was in range.
    bool CheckSetting(float64& value, const char* setting, float64 low, float64 high, float64 safe) const;
    bool CheckSetting(zvvector3d& value, const char* setting, float64 low, float64 high, const zvvector3d& safe) const;
    bool CheckSetting(int32& value, const char* setting, int32 low, int32 high, int32 safe) const;
    // A list of numbers the element's formulas use: an entry outside [low, high] or infinite (NaN
    // too, unless the element documents what a NaN entry gives) gets an error line naming the
    // element, the setting and the entry; the caller then leaves the list unused. True when usable.
    bool CheckList(const zvslist<float64>& list, const char* setting, float64 low, float64 high,
                   bool nan_allowed = false) const;
    // A direction the element normalises: shorter than 1e-9 (or not finite) it takes the safe one.
    bool CheckDirection(zvvector3d& value, const char* setting, const zvvector3d& safe) const;

    int32 id;
    int32 flag;
    int32 ny;
    int32 nz;
    aircraft* aircraft_link = nullptr;
    telemetry* telemetry_link = nullptr;
    zvstring Name;
    bool owned = false;
};

// Hands out element ids from 33 upwards, the last one given back first; thread-safe. Elements use
// the one global pool through Take and Release.
class zvuniverse_id_pool
{
public:
    static constexpr int32 kFirstId = 33;
    static constexpr int32 kFirstMaximum = 4128;

    // A pool holding 33 ... 4128; when it runs dry at n it adds n + 1 ... 2n.
    zvuniverse_id_pool();
    zvuniverse_id_pool(const zvuniverse_id_pool&) = delete;
    zvuniverse_id_pool& operator=(const zvuniverse_id_pool&) = delete;

    int32 TakeId();
    // Ids outside 1 ... maximum and ids already free are dropped.
    void ReleaseId(int32 id);

    // The global pool, made on first use.
    static int32 Take();
    static void Release(int32 id);

private:
    std::mutex mutex;
    zvslist<int32> free_ids;  // a stack
    int32 maximum = kFirstMaximum;

    static zvuniverse_id_pool& Instance();
    // Pushes high down to low, so that low is handed out first.
    void PushRange(int32 low, int32 high);
};

struct zvmodel_summary_camera
{
    zvuniverse* camera = nullptr;
    uint64 name_hash = 0;
    uint64 in_cockpit = 0;
};

// What the elements of a model add up to (slot CollectModelInfo).
struct zvmodel_summary
{
    float64 mass = 0.0;
    zvvector3d mass_moments;
    int32 engine_count = 0;
    float64 span_maximum = -1000.0;
    zvslist<zvstring> camera_names;
    zvslist<zvstring> camera_descriptions;
    zvslist<zvmodel_summary_camera> cameras;
};

// The continuous and discrete states of an element list, element after element.
class zvuniversestate
{
public:
    float64 time = -1e10;
    zvslist<float64> continuous;
    zvslist<float64> discrete;

    explicit zvuniversestate(const zvslist<zvuniverse*>& elements);
    void Gather(float64 time_in, const zvslist<zvuniverse*>& elements);
    // The list must match the constructor's: same elements, counts and order.
    void Scatter(const zvslist<zvuniverse*>& elements);
    void Free();
};
