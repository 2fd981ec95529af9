/*
 * Supplies the base element's do-nothing hooks, a process-wide pool of element ids, saved state
 * vectors for a list of elements, and checks that log a bad setting and put a safe value in its
 * place. Each element takes an id from the pool when it is constructed and gives it back when it
 * is destroyed. A zvuniversestate is sized from the ny and nz counts of a list. Gather and Scatter
 * then walk a list in order, giving each element the next consecutive slice, so they need the same
 * list in the same order as the constructor got.
 */
#include "simulation/modelmanager/zvuniverse.h"

#include "foundation/zvlog.h"

#include <cmath>
#include <cstdio>

namespace
{
void RegisterUniverse(zvtypeinfo& type)
{
    // Only Name is registered on the root type; derived types add their own properties.
    zvproperties<zvuniverse>(type).Variable("Name", &zvuniverse::Name);
}
}  // namespace

ZV_REGISTER_ROOT_TYPE(zvuniverse, RegisterUniverse)

zvuniverse::zvuniverse() : zvuniverse(1, 0, 0) {}

// ny and nz are the element's counts of continuous and discrete states, as zvuniversestate reads
// them. The default constructor passes flag 1 and no states.
zvuniverse::zvuniverse(int32 flag_in, int32 ny_in, int32 nz_in)
    : id(zvuniverse_id_pool::Take()), flag(flag_in), ny(ny_in), nz(nz_in)
{
}

zvuniverse::~zvuniverse() { zvuniverse_id_pool::Release(id); }

void zvuniverse::CollectModelInfo(zvmodel_summary&) {}
zvslist<zvuniverse*> zvuniverse::CreateSubElements() { return {}; }

// The base element marks all ny of its words as 0 and returns 0.
int32 zvuniverse::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < ny; ++i)
        words[i] = 0;
    return 0;
}

void zvuniverse::GetContinuousState(float64*) {}
void zvuniverse::SetContinuousState(float64, const float64*) {}
void zvuniverse::PreUpdate() {}
void zvuniverse::Update(float64) {}
void zvuniverse::GetDerivatives(float64, const float64*, float64*) {}
void zvuniverse::GetDiscreteState(float64*) {}
void zvuniverse::SetDiscreteState(const float64*) {}
void zvuniverse::UpdateDiscrete() {}
void zvuniverse::GetNextDiscreteState(float64*) {}
void zvuniverse::DetectEvents() {}
void zvuniverse::Scale(float64, float64) {}
void zvuniverse::Initialise() {}
void zvuniverse::Reserved() {}
void zvuniverse::ProjectState() {}
void zvuniverse::PostInitialise() {}
void zvuniverse::Transform(const zvvector3d&, const zvmatrix3d&) {}
void zvuniverse::Refresh() {}
void zvuniverse::SetVelocity(const zvvector3d&, const zvvector3d&) {}
void zvuniverse::SendMessages(zvmessage_list&) {}
void zvuniverse::WriteOutputs(zvmessagepump&) {}
void zvuniverse::RegisterOutputs(zvmodelmanager&) {}
void zvuniverse::ReceiveMessages(const zvmessage_list&) {}
void zvuniverse::CheckContact(float64) {}
void zvuniverse::BuildCollision() {}

// ---- id pool ------------------------------------------------------------------------------------

zvuniverse_id_pool::zvuniverse_id_pool() { PushRange(kFirstId, kFirstMaximum); }

zvuniverse_id_pool& zvuniverse_id_pool::Instance()
{
    // Never destroyed: elements of static lifetime may give their ids back during exit.
    static zvuniverse_id_pool* const pool = new zvuniverse_id_pool;
    return *pool;
}

int32 zvuniverse_id_pool::Take() { return Instance().TakeId(); }
void zvuniverse_id_pool::Release(int32 id) { Instance().ReleaseId(id); }

// Appends from high down to low, so low ends up last. TakeId pops from the end, so ids come out in
// ascending order: PushRange(1, 4) appends 4, 3, 2, 1, and the next takes return 1, then 2.
void zvuniverse_id_pool::PushRange(int32 low, int32 high)
{
    for (int32 id = high; id >= low; --id)
        free_ids.Append(id);
}

int32 zvuniverse_id_pool::TakeId()
{
    std::lock_guard<std::mutex> lock(mutex);
    // An empty pool doubles its range. With maximum 100, ids 101 to 200 are pushed and maximum
    // becomes 200, so Take never fails for lack of ids.
    if (free_ids.count == 0)
    {
        const int32 n = maximum;
        PushRange(n + 1, 2 * n);
        maximum = 2 * n;
    }
    return free_ids.items[--free_ids.count];
}

void zvuniverse_id_pool::ReleaseId(int32 id)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Ids outside 1..maximum are ignored. An id that is already free is not appended again, so a
    // double release cannot hand one id to two elements. The check is a linear scan of the free
    // list.
    if (id <= 0 || id > maximum)
        return;
    for (const int32 free_id : free_ids)
        if (free_id == id)
            return;
    free_ids.Append(id);
}

// ---- saved states -------------------------------------------------------------------------------

zvuniversestate::zvuniversestate(const zvslist<zvuniverse*>& elements)
{
    int64 continuous_count = 0;
    int64 discrete_count = 0;
    for (const zvuniverse* element : elements)
    {
        // A negative count counts as no states, both here and in Gather and Scatter.
        continuous_count += element->ny > 0 ? element->ny : 0;
        discrete_count += element->nz > 0 ? element->nz : 0;
    }
    for (int64 i = 0; i < continuous_count; ++i)
        continuous.Append(0.0);
    for (int64 i = 0; i < discrete_count; ++i)
        discrete.Append(0.0);
}

// An element whose states would run past the vectors (a list that does not match the
// constructor's) is skipped rather than written out of bounds.
void zvuniversestate::Gather(float64 time_in, const zvslist<zvuniverse*>& elements)
{
    time = time_in;
    // y and z advance only past elements that were copied. For example, elements with ny 13 and
    // then 4 fill continuous[0..12] and then continuous[13..16].
    int64 y = 0;
    int64 z = 0;
    for (zvuniverse* element : elements)
    {
        if (element->ny > 0 && y + element->ny <= continuous.count)
        {
            element->GetContinuousState(continuous.items + y);
            y += element->ny;
        }
        if (element->nz > 0 && z + element->nz <= discrete.count)
        {
            element->GetDiscreteState(discrete.items + z);
            z += element->nz;
        }
    }
}

void zvuniversestate::Scatter(const zvslist<zvuniverse*>& elements)
{
    int64 y = 0;
    int64 z = 0;
    for (zvuniverse* element : elements)
    {
        if (element->ny > 0 && y + element->ny <= continuous.count)
        {
            // Every element is restored at time 0.0, not at the time Gather saved.
            element->SetContinuousState(0.0, continuous.items + y);
            y += element->ny;
        }
        if (element->nz > 0 && z + element->nz <= discrete.count)
        {
            element->SetDiscreteState(discrete.items + z);
            z += element->nz;
        }
    }
}

void zvuniversestate::Free()
{
    // Releases the storage; time keeps its last value.
    continuous.Release();
    discrete.Release();
}

void zvuniverse::LogCorrectedSetting(const char* setting, float64 value) const
{
    zvlog::Print(false, "zvd_setting", "%s '%s': %s corrected to %f\n", GetTypeInfo()->name, Name, setting, value);
}

namespace
{
// Short number text for the log, whose own conversions have no %g.
struct number_text
{
    // snprintf cuts the text to at most 31 characters plus the terminator.
    explicit number_text(float64 value) { std::snprintf(text, sizeof text, "%g", value); }
    char text[32];
};
}  // namespace

// Infinities must be rejected by name because a bound may itself be infinite. For example, with
// bounds -1e15 and 1e15, a value of 2e15 prints an error line, becomes safe, and the call returns
// false.
bool zvuniverse::CheckSetting(float64& value, const char* setting, float64 low, float64 high, float64 safe) const
{
    // Written so that NaN fails the test.
    if (value >= low && value <= high && std::isfinite(value))
        return true;
    zvlog::Print(true, "zvd_setting", "%s '%s': setting %s is %s, outside %s to %s; it takes %s\n", GetTypeInfo()->name,
                 Name, setting, number_text(value).text, number_text(low).text, number_text(high).text,
                 number_text(safe).text);
    value = safe;
    return false;
}

bool zvuniverse::CheckSetting(zvvector3d& value, const char* setting, float64 low, float64 high,
                              const zvvector3d& safe) const
{
    const auto fits = [&](float64 v) { return v >= low && v <= high && std::isfinite(v); };
    // A single bad component replaces the whole vector with safe, not just that component.
    if (fits(value.x) && fits(value.y) && fits(value.z))
        return true;
    zvlog::Print(true, "zvd_setting", "%s '%s': setting %s is (%s %s %s), outside %s to %s; it takes %f\n",
                 GetTypeInfo()->name, Name, setting, number_text(value.x).text, number_text(value.y).text,
                 number_text(value.z).text, number_text(low).text, number_text(high).text, safe);
    value = safe;
    return false;
}

bool zvuniverse::CheckSetting(int32& value, const char* setting, int32 low, int32 high, int32 safe) const
{
    // Integers cannot be NaN or infinite, so the range test is enough.
    if (value >= low && value <= high)
        return true;
    zvlog::Print(true, "zvd_setting", "%s '%s': setting %s is %d, outside %d to %d; it takes %d\n", GetTypeInfo()->name,
                 Name, setting, value, low, high, safe);
    value = safe;
    return false;
}

bool zvuniverse::CheckDirection(zvvector3d& value, const char* setting, const zvvector3d& safe) const
{
    // A length below 1e-9, or a NaN or infinite component, means the vector has no direction. A
    // valid vector is left as it is and is not normalised.
    const float64 length = std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z);
    if (length >= 1e-9 && std::isfinite(length))
        return true;
    zvlog::Print(true, "zvd_setting", "%s '%s': setting %s is (%s %s %s), no direction; it takes %f\n",
                 GetTypeInfo()->name, Name, setting, number_text(value.x).text, number_text(value.y).text,
                 number_text(value.z).text, safe);
    value = safe;
    return false;
}

bool zvuniverse::CheckList(const zvslist<float64>& list, const char* setting, float64 low, float64 high,
                           bool nan_allowed) const
{
    // Stops at the first bad value and reports its index. The list itself is never changed, and a
    // false result tells the caller not to use it. With nan_allowed, NaN entries pass; infinities
    // pass only when a bound is infinite.
    for (int64 i = 0; i < list.count; ++i)
    {
        const float64 value = list.items[i];
        if ((value >= low && value <= high) || (nan_allowed && std::isnan(value)))
            continue;
        zvlog::Print(true, "zvd_setting", "%s '%s': setting %s has %s at %d, outside %s to %s; the list is not used\n",
                     GetTypeInfo()->name, Name, setting, number_text(value).text, i, number_text(low).text,
                     number_text(high).text);
        return false;
    }
    return true;
}
