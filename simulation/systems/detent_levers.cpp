/*
 * Implements two detent levers that share a Map of detent elements. At Initialise each lever
 * counts its detents and widens touching snap ranges. SnapToDetent pulls a position onto a
 * detent's NominalX, Place finds the detent or gap a position lies in, and each lever's LookUp
 * turns that place into the detent's Value or a blend of its neighbours' Values. detent_lever
 * integrates its lever position towards the snapped Input command as a continuous state and fires
 * events in DetectEvents when the lookup changes. input_detent_lever has no continuous state and
 * moves Value only through control messages, either set by value with tracking or stepped.
 */
#include "simulation/systems/detent_levers.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>
#include <utility>

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

// Raw and lever values closer than this count as met.
constexpr float64 kTrackingTolerance = 0.001;
// Lag gain of the driven lever: time constant 1/50 s for small errors.
constexpr float64 kLeverGain = 50.0;

// Exposes a detent's position settings, its Value and its two event lists by name.
void RegisterDetent(zvtypeinfo& type)
{
    zvproperties<detent>(type)
        .Variable("NominalX", &detent::NominalX)
        .Variable("SnapMinimumX", &detent::SnapMinimumX)
        .Variable("SnapMaximumX", &detent::SnapMaximumX)
        .Variable("Value", &detent::Value)
        .EventList("Events", &detent::Events)
        .EventList("EventsRelease", &detent::EventsRelease);
}

void RegisterDetentLever(zvtypeinfo& type)
{
    zvproperties<detent_lever>(type)
        .Variable("Input", &detent_lever::Input)
        .Variable("Speed", &detent_lever::Speed)
        .EventList("EventsDetentActivated", &detent_lever::EventsDetentActivated)
        .ElementList("Map", &detent_lever::Map)
        .Function<&detent_lever::Output>("Output")
        .Function<&detent_lever::OutputLever>("OutputLever")
        .Function<&detent_lever::OutputDetent>("OutputDetent");
}

void RegisterInputDetentLever(zvtypeinfo& type)
{
    zvproperties<input_detent_lever>(type)
        .Variable("Input", &input_detent_lever::Input)
        .Variable("Value", &input_detent_lever::Value, kRunningValue)
        .EventList("EventsNewDetent", &input_detent_lever::EventsNewDetent)
        .EventList("Events", &input_detent_lever::Events)
        .ElementList("Map", &input_detent_lever::Map)
        .Function<&input_detent_lever::Output>("Output")
        .Function<&input_detent_lever::OutputLever>("OutputLever")
        .Function<&input_detent_lever::OutputDetent>("OutputDetent");
}

// The detents in use: those counted at initialisation, never more than the list holds.
int64 UsedCount(const zvslist<detent>& map, int64 counted) { return counted < map.count ? counted : map.count; }

// Both ends of the snap range are inclusive.
bool InDetent(const detent& d, float64 x) { return d.SnapMinimumX <= x && x <= d.SnapMaximumX; }
// Strict on both sides, so a position exactly on a snap edge counts as inside the detent, not the
// gap.
bool InGap(const detent& lower, const detent& upper, float64 x)
{
    return lower.SnapMaximumX < x && x < upper.SnapMinimumX;
}

// Shared by both levers. ends_snap: the first and last detent take in everything beyond them.
// Out-of-order detents give 0.
float64 SnapToDetent(const zvslist<detent>& map, int64 n, float64 x, bool ends_snap)
{
    if (n == 0)
        return 0.0;
    // The negated test sends x at or below the first detent's top, and also NaN, to the first
    // detent.
    if (!(x > map[0].SnapMaximumX))
        return ends_snap ? map[0].NominalX : x;
    if (x >= map[n - 1].SnapMinimumX)
        return ends_snap ? map[n - 1].NominalX : x;
    // Walks adjacent pairs in order; the first detent or gap that contains x decides.
    for (int64 i = 0; i + 1 < n; ++i)
    {
        if (InDetent(map[i], x))
            return map[i].NominalX;
        if (InGap(map[i], map[i + 1], x))
            return x;
    }
    // Reached when x lies in no detent and no gap, as happens with overlapping or reversed ranges.
    return 0.0;
}

// Where x lies among the detents.
struct detent_place
{
    enum kind
    {
        detent_or_end,  // in detent index (or beyond the end detent of that index)
        gap,            // in the gap above detent index, t of the way to the next one
        none,           // no detents, or detents out of order
    };
    kind where = none;
    int32 index = -1;
    float64 t = 0.0;
};

// Runs the same tests in the same order as SnapToDetent, so both agree on where x is.
detent_place Place(const zvslist<detent>& map, int64 n, float64 x)
{
    detent_place place;
    if (n == 0)
        return place;
    if (!(x > map[0].SnapMaximumX))
        return {detent_place::detent_or_end, 0, 0.0};
    if (x >= map[n - 1].SnapMinimumX)
        return {detent_place::detent_or_end, int32(n - 1), 0.0};
    for (int64 i = 0; i + 1 < n; ++i)
    {
        if (InDetent(map[i], x))
            return {detent_place::detent_or_end, int32(i), 0.0};
        if (InGap(map[i], map[i + 1], x))
        {
            // t runs from 0 at the lower detent's top to 1 at the upper one's bottom; with lower
            // top 0.2, upper bottom 0.6 and x 0.3, t is 0.1/0.4 = 0.25. InGap makes the
            // denominator positive.
            const float64 t = (x - map[i].SnapMaximumX) / (map[i + 1].SnapMinimumX - map[i].SnapMaximumX);
            return {detent_place::gap, int32(i), t};
        }
    }
    return place;
}

// Linear between the Values of detents index and index+1; with t 0.25 and Values 10 and 30 it
// gives 15. Only called for a gap place, where index+1 exists.
float64 Blend(const zvslist<detent>& map, const detent_place& place)
{
    const float64 low = map[place.index].Value;
    return low + (map[place.index + 1].Value - low) * place.t;
}
}  // namespace

ZV_REGISTER_TYPE(detent, zvuniverse, RegisterDetent)
ZV_REGISTER_TYPE(detent_lever, zvuniverse, RegisterDetentLever)
ZV_REGISTER_TYPE(input_detent_lever, zvuniverse, RegisterInputDetentLever)

// ---- detent ----

detent::detent(detent&& other) noexcept
    : zvuniverse(other.flag, other.ny, other.nz), NominalX(other.NominalX), SnapMinimumX(other.SnapMinimumX),
      SnapMaximumX(other.SnapMaximumX), Value(other.Value), Events(std::move(other.Events)),
      EventsRelease(std::move(other.EventsRelease))
{
    Name = other.Name;
}

// Only the lower detent of a touching pair grows, by kTouchWidening on each side; pairs whose gap
// is at least that wide are left alone.
void detent_rules::WidenTouchingRanges(zvslist<detent>& map, int64 n)
{
    for (int64 i = 0; i + 1 < n; ++i)
        if (std::fabs(map[i + 1].SnapMinimumX - map[i].SnapMaximumX) < kTouchWidening)
        {
            map[i].SnapMinimumX -= kTouchWidening;
            map[i].SnapMaximumX += kTouchWidening;
        }
}

// ---- detent_lever ----

detent_lever::detent_lever() : zvuniverse(1, 1, 0) {}

// One state word, tagged kPlainState, describing the lever position.
int32 detent_lever::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void detent_lever::GetContinuousState(float64* y) { y[0] = lever_position; }
void detent_lever::SetContinuousState(float64, const float64* y) { lever_position = y[0]; }

void detent_lever::Initialise()
{
    // The lever's rate divides by Speed.
    CheckSetting(Speed, "Speed", 1e-3, 1e6, 5.0);
    // Fixes how many detents are used; UsedCount still caps this at Map.count if the list later
    // holds fewer.
    detent_count = Map.count;
    detent_rules::WidenTouchingRanges(Map, detent_count);
}

// ends_snap is true, so commands beyond either end detent land on its NominalX.
float64 detent_lever::Snap(float64 x) const { return SnapToDetent(Map, UsedCount(Map, detent_count), x, true); }

float64 detent_lever::LookUp(float64 x)
{
    const detent_place place = Place(Map, UsedCount(Map, detent_count), x);
    // Only the detent_or_end case updates detent_index, so the index changes only when the lever
    // reaches a detent.
    switch (place.where)
    {
    case detent_place::detent_or_end:
        detent_index = place.index;
        fractional_position = float64(place.index);
        return Map[place.index].Value;
    case detent_place::gap:
        // The index stays at the detent last passed.
        fractional_position = float64(place.index) + place.t;
        return Blend(Map, place);
    case detent_place::none:
        break;
    }
    // Out-of-order or missing detents give 0 and leave detent_index and fractional_position
    // unchanged.
    return 0.0;
}

void detent_lever::Update(float64) { target_position = Snap(Input.Get()); }

// For e ≥ 0 the rate is Speed·50·e/(50·e + Speed); it is about 50·e for small e and approaches
// Speed for large e. With Speed 5 and e 0.1, the rate is 25/10 = 2.5. The negative branch mirrors
// this using −50·e.
void detent_lever::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // A lag for small errors that saturates at Speed for large ones.
    const float64 e = target_position - lever_position;
    if (e >= 0.0)
        derivatives[0] = Speed * kLeverGain * e / (kLeverGain * e + Speed);
    else
        derivatives[0] = Speed * kLeverGain * e / (Speed - kLeverGain * e);
}

void detent_lever::DetectEvents()
{
    // Saved before LookUp so that this step's changes can be detected.
    const int32 old_index = detent_index;
    const float64 old_fraction = fractional_position;
    output_value = LookUp(lever_position);
    // Gaps keep the index, so this fires with the new index when the lever reaches a different
    // detent, not when it leaves one.
    if (detent_index != old_index && detent_index != -1)
        zvfire_event_list(EventsDetentActivated, float64(detent_index));

    // Came to rest in detent k.
    int32 k = detent_index;
    // An arrival means the fraction equals k exactly now but did not before; k must also be a
    // valid Map index.
    if (k >= 0 && k < Map.count && fractional_position == float64(k) && old_fraction != float64(k))
        zvfire_event_list(Map[k].Events, 1.0);
    // Moved out of detent k; read anew, as the actions above may have moved the lever.
    k = detent_index;
    // A release means the fraction was exactly k before and no longer is. Because a gap keeps the
    // index, moving down out of detent 2 still releases Map[2].
    if (k >= 0 && k < Map.count && fractional_position != float64(k) && old_fraction == float64(k))
        zvfire_event_list(Map[k].EventsRelease, 1.0);
}

// Skips the lag: the lever jumps straight to the snapped command and the output follows, with no
// events fired here.
void detent_lever::Refresh()
{
    target_position = Snap(Input.Get());
    lever_position = target_position;
    output_value = LookUp(lever_position);
}

// ---- input_detent_lever ----

input_detent_lever::input_detent_lever() : zvuniverse(1, 0, 0) {}

void input_detent_lever::Initialise()
{
    detent_count = Map.count;
    detent_rules::WidenTouchingRanges(Map, detent_count);
    // Computed once; ReceiveMessages handles only messages that match this hash.
    input_hash = Input.Hash();
}

float64 input_detent_lever::Snap(float64 x) const
{
    // ends_snap is false, so values beyond the end detents pass through unchanged.
    return SnapToDetent(Map, UsedCount(Map, detent_count), x, false);
}

float64 input_detent_lever::LookUp(float64 x)
{
    // Reset first, so a gap gives −1, unlike detent_lever, which keeps the last index.
    detent_index = -1;
    const detent_place place = Place(Map, UsedCount(Map, detent_count), x);
    switch (place.where)
    {
    case detent_place::detent_or_end:
        detent_index = place.index;
        fractional_position = float64(place.index);
        return Map[place.index].Value;
    case detent_place::gap:
        fractional_position = float64(place.index) + place.t;
        return Blend(Map, place);
    case detent_place::none:
        break;
    }
    // With no usable detents the raw x is returned instead of 0.
    return x;
}

void input_detent_lever::Refresh()
{
    tracking = true;
    snapped_value = Snap(Value);
    output_value = LookUp(snapped_value);
    // The detent the lever starts in counts as already announced, so it raises no EventsNewDetent.
    notified_index = detent_index;
}

void input_detent_lever::DetectEvents()
{
    const int32 old_index = detent_index;
    snapped_value = Snap(Value);
    output_value = LookUp(snapped_value);
    // Only an arrival from a gap counts; a jump from detent to detent says nothing.
    if (old_index != -1 || detent_index == -1)
        return;
    // Events fires on every arrival from a gap. EventsNewDetent fires only when the detent differs
    // from the last one announced, so gap→2→gap→2 fires Events twice and EventsNewDetent at most
    // once.
    const int32 entered = detent_index;
    zvfire_event_list(Events, float64(entered));
    if (entered != notified_index)
    {
        zvfire_event_list(EventsNewDetent, float64(entered));
        notified_index = entered;
    }
}

void input_detent_lever::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    ForEachNamedMessage(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Messages flagged kFromElement are ignored.
        if (flags & record::kFromElement)
            return;
        const float64 v = message.DoubleValue();
        if (flags & record::kValue)
            SetByValue(v);
        else if (flags & record::kStep)
        {
            tracking = true;
            const int64 n = UsedCount(Map, detent_count);
            // Steps are clamped to the end detents' NominalX, or to 0..1 with fewer than two
            // detents. With ends 0 and 1, Value 0.9 and a step of 0.3, the result is 1.0. A NaN
            // step fails both comparisons and gives hi.
            const float64 lo = n >= 2 ? Map[0].NominalX : 0.0;
            const float64 hi = n >= 2 ? Map[n - 1].NominalX : 1.0;
            const float64 stepped = Value + v;
            Value = stepped < lo ? lo : (stepped < hi ? stepped : hi);
        }
    });
}

void input_detent_lever::SetByValue(float64 x)
{
    const float64 V = Value;
    const float64 P = previous_raw;
    // The raw value passed the lever value: from here on the lever follows it directly.
    if ((P < V && V < x) || (x < V && V < P))
    {
        tracking = false;
        Value = Snap(x);
        previous_raw = x;
        return;
    }
    if (!tracking)
    {
        Value = Snap(x);
        previous_raw = x;
        return;
    }
    // Tracking: close the distance to the edge of the next detent in the direction of motion in
    // proportion to the raw value's own progress towards that edge.
    const int64 n = UsedCount(Map, detent_count);
    // When x equals P, neither branch runs and nothing changes.
    if (x > P)
    {
        float64 target = 1.0;
        if (n >= 2)
        {
            // The target is the upper snap edge of the first inner detent whose NominalX lies
            // above both x and V less the tolerance; if there is none, it is the last detent's
            // upper edge.
            const float64 above = V - kTrackingTolerance > x ? V - kTrackingTolerance : x;
            int64 k = n - 1;
            for (int64 i = 1; i <= n - 2; ++i)
                if (Map[i].NominalX > above)
                {
                    k = i;
                    break;
                }
            target = Map[k].SnapMaximumX;
        }
        if (std::fabs(target - x) >= kTrackingTolerance)
        {
            // The gap to the target shrinks in proportion to the raw value's progress. With target
            // 1, V 0.4, P 0.2 and x 0.4, V gains 0.6·0.2/0.6 = 0.2 to reach 0.6, and it never
            // overshoots the target.
            const float64 moved = V + (target - V) * (x - P) / (target - x);
            Value = moved < target ? moved : target;
        }
        else
            Value = target;
        previous_raw = x;
    }
    else if (x < P)
    {
        float64 target = 0.0;
        if (n >= 2)
        {
            // Mirrors the upward case: the target is the lower snap edge of the highest inner
            // detent below both x and V plus the tolerance, or otherwise the first detent's lower
            // edge.
            const float64 below = V + kTrackingTolerance < x ? V + kTrackingTolerance : x;
            int64 k = 0;
            for (int64 i = n - 2; i >= 1; --i)
                if (Map[i].NominalX < below)
                {
                    k = i;
                    break;
                }
            target = Map[k].SnapMinimumX;
        }
        previous_raw = x;
        if (std::fabs(target - x) < kTrackingTolerance)
            Value = target;
        else
        {
            // With target 0, V 0.6, P 0.8 and x 0.6, the step is (−0.6)(−0.2)/(−0.6) = −0.2,
            // giving 0.4; the result never goes below the target.
            const float64 moved = V + (target - V) * (x - P) / (target - x);
            Value = moved > target ? moved : target;
        }
    }
}
