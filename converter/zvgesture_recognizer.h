#pragma once
// Turns raw touches (up to 8 at once) into gestures: tap, double tap, swipe, drag and two-touch
// gestures, each reported through one of 17 replaceable callbacks. Coordinates are the caller's
// units, times seconds.
#include "foundation/zvslist.h"
#include "foundation/zvtypes.h"

#include <functional>

struct zvgesture_touch
{
    int32 id = 0;
    float32 start_x = 0;
    float32 start_y = 0;
    float32 x = 0;
    float32 y = 0;
    // The movement of the event being processed; 0 once a move is done.
    float32 dx = 0;
    float32 dy = 0;
    float64 begin_time = 0;
    float64 duration = 0;
    float64 path_length = 0;
    float64 max_distance = 0;
    float64 radius = 0.002;
    uint8 active = 0;
    uint8 hold = 0;
    uint8 dragging = 0;
};

struct zvgesture_two_touch
{
    int32 id = 0;
    // Relative change of the distance between the touches caused by the last move.
    float32 scale = 0;
    float32 centre_dx = 0;
    float32 centre_dy = 0;
    float32 centre_x = 0;
    float32 centre_y = 0;
    zvgesture_touch* first = nullptr;   // the touch that began last
    zvgesture_touch* second = nullptr;  // the touch that was already down
};

class zvgesture_recognizer
{
public:
    static constexpr int32 kTouchCount = 8;
    static constexpr int32 kCallbackCount = 17;
    // The callbacks; 2, 6 and 8 have no trigger in this recognizer.
    enum callback : int32
    {
        kTap = 0,
        kDoubleTap = 1,
        kGesture2 = 2,
        kTouchBegin = 3,
        kTouchMove = 4,
        kTouchEnd = 5,
        kGesture6 = 6,
        kSwipe = 7,
        kHoldBegin = 8,
        kHoldMove = 9,
        kHoldEnd = 10,
        kDragBegin = 11,
        kDragMove = 12,
        kDragEnd = 13,
        kTwoTouchBegin = 14,
        kTwoTouchMove = 15,
        kTwoTouchEnd = 16,
    };
    using touch_callback = std::function<bool(zvgesture_touch&)>;
    using two_touch_callback = std::function<bool(zvgesture_two_touch&)>;

    zvgesture_recognizer();

    // Each returns false and changes nothing for an index outside 0..7; flags are not used. A move
    // or end of a slot that saw no begin changes nothing either.
    bool TouchBegin(float64 time, int32 index, uint32 flags, float32 x, float32 y, float32 radius);
    bool TouchMove(float64 time, int32 index, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                   float32 radius);
    bool TouchEnd(float64 time, int32 index, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                  float32 radius);

    // Slots 0..13 take the touch record, 14..16 the two-touch record; an empty callable or a slot
    // of the other kind puts the default back (false for a wrong slot).
    bool SetCallback(int32 slot, const touch_callback& call);
    bool SetTwoTouchCallback(int32 slot, const two_touch_callback& call);

    const zvgesture_touch& Touch(int32 index) const { return touches[index]; }
    const zvslist<zvgesture_two_touch>& Pairs() const { return pairs; }
    int32 NextId() const { return id_counter; }

    // Settings.
    float32 max_tap_duration = 0.99f;
    float32 drag_threshold = 0.01f;
    float32 max_swipe_duration = 1.0f;
    float32 min_swipe_distance = 0.05f;
    // The last tap, for double taps.
    float32 last_tap_x = 0;
    float32 last_tap_y = 0;
    float64 last_tap_time = 0;

private:
    static bool Ignore(zvgesture_touch&) { return false; }
    static bool IgnorePair(zvgesture_two_touch&) { return false; }
    static bool ValidIndex(int32 index) { return index >= 0 && index < kTouchCount; }
    // The index check, step 1 of a move or an end (position, delta, duration, path, radius,
    // greatest distance) and its callback; false for a bad index, a null touch when the slot saw
    // no begin.
    bool Advance(float64 time, int32 index, float32 x, float32 y, float32 dx, float32 dy, float32 radius, int32 slot,
                 zvgesture_touch*& moved);
    static float64 DistanceFromStart(const zvgesture_touch& touch);
    bool Call(int32 slot, zvgesture_touch& touch) { return touch_callbacks[slot](touch); }
    bool CallPair(int32 slot, zvgesture_two_touch& pair) { return two_touch_callbacks[slot - kTwoTouchBegin](pair); }
    // Reports the end of every pair that holds the touch and removes them; the others keep order.
    void TouchEndPairs(const zvgesture_touch& touch);

    zvgesture_touch touches[kTouchCount];
    zvslist<zvgesture_two_touch> pairs;
    int32 id_counter = 1;
    touch_callback touch_callbacks[kTwoTouchBegin];
    two_touch_callback two_touch_callbacks[kCallbackCount - kTwoTouchBegin];
};
