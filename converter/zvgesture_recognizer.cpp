/*
 * Keeps one record per touch slot and turns begin, move and end events into callback calls. A
 * begin resets the slot's record, gives it a fresh id and offers a pair with each other active
 * touch. A move updates the record, then the pairs holding it, then the drag state. An end closes
 * the touch's pairs, reports a tap, double tap or swipe when its numbers qualify, ends any hold or
 * drag and clears the slot. Pairs point into the fixed touch array and are matched by id.
 */
#include "converter/zvgesture_recognizer.h"

#include <algorithm>
#include <cmath>

zvgesture_recognizer::zvgesture_recognizer()
{
    // Every slot starts with a callback that returns false, so Call and CallPair never invoke an
    // empty std::function, which would throw.
    for (touch_callback& call : touch_callbacks)
        call = Ignore;
    for (two_touch_callback& call : two_touch_callbacks)
        call = IgnorePair;
}

bool zvgesture_recognizer::SetCallback(int32 slot, const touch_callback& call)
{
    if (slot < 0 || slot >= kTwoTouchBegin)
        return false;
    touch_callbacks[slot] = call ? call : touch_callback(Ignore);
    return true;
}

bool zvgesture_recognizer::SetTwoTouchCallback(int32 slot, const two_touch_callback& call)
{
    if (slot < kTwoTouchBegin || slot >= kCallbackCount)
        return false;
    two_touch_callbacks[slot - kTwoTouchBegin] = call ? call : two_touch_callback(IgnorePair);
    return true;
}

float64 zvgesture_recognizer::DistanceFromStart(const zvgesture_touch& touch)
{
    const float64 ex = float64(touch.x) - float64(touch.start_x);
    const float64 ey = float64(touch.y) - float64(touch.start_y);
    return std::sqrt(ex * ex + ey * ey);
}

bool zvgesture_recognizer::Advance(float64 time, int32 index, float32 x, float32 y, float32 dx, float32 dy,
                                   float32 radius, int32 slot, zvgesture_touch*& moved)
{
    moved = nullptr;
    if (!ValidIndex(index))
        return false;
    zvgesture_touch& touch = touches[index];
    // A touch whose begin went elsewhere (another screen) has no start to measure from.
    if (!touch.active)
        return true;
    // The duration is measured from the begin. The path grows by the length of this event's delta,
    // so it is the distance actually travelled, not the straight-line distance kept in
    // max_distance.
    touch.duration = time - touch.begin_time;
    touch.path_length += std::sqrt(float64(dx) * dx + float64(dy) * dy);
    touch.x = x;
    touch.y = y;
    touch.radius = radius;
    touch.dx = dx;
    touch.dy = dy;
    touch.max_distance = std::max(touch.max_distance, DistanceFromStart(touch));
    Call(slot, touch);
    moved = &touch;
    return true;
}

bool zvgesture_recognizer::TouchBegin(float64 time, int32 index, uint32, float32 x, float32 y, float32 radius)
{
    if (!ValidIndex(index))
        return false;
    zvgesture_touch& touch = touches[index];
    if (touch.active)
    {
        // A begin without an end: the pairs of the old touch end here, they could never end later.
        TouchEndPairs(touch);
    }
    // Touch ids and pair ids are drawn from the same counter, so a touch and a pair never share an
    // id.
    touch.id = id_counter++;
    touch.start_x = touch.x = x;
    touch.start_y = touch.y = y;
    touch.dx = touch.dy = 0;
    touch.begin_time = time;
    touch.duration = touch.path_length = touch.max_distance = 0;
    touch.radius = radius;
    touch.active = 1;
    touch.hold = 0;
    Call(kTouchBegin, touch);
    // The new touch becomes first in a pair with each other active touch; the pair is stored only
    // when the two-touch begin callback returns true.
    for (int32 k = 0; k < kTouchCount; ++k)
    {
        if (k == index || !touches[k].active)
            continue;
        zvgesture_two_touch pair;
        pair.id = id_counter++;
        pair.first = &touch;
        pair.second = &touches[k];
        if (CallPair(kTwoTouchBegin, pair))
            pairs.Append(pair);
    }
    return true;
}

bool zvgesture_recognizer::TouchMove(float64 time, int32 index, uint32, float32 x, float32 y, float32 dx, float32 dy,
                                     float32 radius)
{
    zvgesture_touch* moved = nullptr;
    if (!Advance(time, index, x, y, dx, dy, radius, kTouchMove, moved) || !moved)
        return ValidIndex(index);
    zvgesture_touch& touch = *moved;
    for (zvgesture_two_touch& pair : pairs)
    {
        if (pair.first->id != touch.id && pair.second->id != touch.id)
            continue;
        const zvgesture_touch& other = pair.first->id == touch.id ? *pair.second : *pair.first;
        // The other touch's dx and dy were cleared after its own last move, so the centre moves by
        // half of this touch's delta: dx = 0.02 gives centre_dx = 0.01.
        pair.centre_x = (touch.x + other.x) * 0.5f;
        pair.centre_y = (touch.y + other.y) * 0.5f;
        pair.centre_dx = (touch.dx + other.dx) * 0.5f;
        pair.centre_dy = (touch.dy + other.dy) * 0.5f;
        const float64 distance_x = float64(touch.x) - other.x;
        const float64 distance_y = float64(touch.y) - other.y;
        const float64 squared = distance_x * distance_x + distance_y * distance_y;
        // The separation used here is measured after the move. Two touches 0.3 apart in x, with dx
        // = 0.03 pointing away from the other, give 1 + 0.009 / 0.09 = 1.1. Touches closer than
        // 1e-6 give 1.
        pair.scale = std::sqrt(squared) > 1e-6
                         ? float32(1.0 + (distance_x * touch.dx + distance_y * touch.dy) / squared)
                         : 1.0f;
        CallPair(kTwoTouchMove, pair);
    }
    if (touch.dragging)
        Call(kDragMove, touch);
    else if (touch.hold)
        Call(kHoldMove, touch);
    else if (DistanceFromStart(touch) > std::min(float64(drag_threshold), touch.radius))
    {
        touch.dragging = 1;
        Call(kDragBegin, touch);
    }
    touch.dx = touch.dy = 0;
    return true;
}

void zvgesture_recognizer::TouchEndPairs(const zvgesture_touch& touch)
{
    zvslist<zvgesture_two_touch> kept;
    for (zvgesture_two_touch& pair : pairs)
    {
        if (pair.first->id == touch.id || pair.second->id == touch.id)
            CallPair(kTwoTouchEnd, pair);
        else
            kept.Append(pair);
    }
    pairs = std::move(kept);
}

bool zvgesture_recognizer::TouchEnd(float64 time, int32 index, uint32, float32 x, float32 y, float32 dx, float32 dy,
                                    float32 radius)
{
    zvgesture_touch* ended = nullptr;
    if (!Advance(time, index, x, y, dx, dy, radius, kTouchEnd, ended) || !ended)
        return ValidIndex(index);
    zvgesture_touch& touch = *ended;
    // Pairs end after the kTouchEnd callback and before any tap, swipe, hold end or drag end is
    // reported.
    TouchEndPairs(touch);
    if (touch.path_length < touch.radius && touch.duration < max_tap_duration)
    {
        const float64 tap_x = float64(touch.x) - last_tap_x;
        const float64 tap_y = float64(touch.y) - last_tap_y;
        // A double tap is a tap within the radius of the previous tap and less than 0.5 s after
        // it. It is reported before the plain tap, which is still reported. The last tap then
        // moves here, so three quick taps give two double taps.
        if (std::sqrt(tap_x * tap_x + tap_y * tap_y) < touch.radius && time - last_tap_time < 0.5)
            Call(kDoubleTap, touch);
        Call(kTap, touch);
        last_tap_time = time;
        last_tap_x = touch.x;
        last_tap_y = touch.y;
    }
    if (DistanceFromStart(touch) > min_swipe_distance && touch.duration < max_swipe_duration)
    {
        // For the swipe, dx and dy become the whole displacement from the start instead of the
        // last event's delta.
        touch.dx = touch.x - touch.start_x;
        touch.dy = touch.y - touch.start_y;
        Call(kSwipe, touch);
    }
    if (touch.hold)
        Call(kHoldEnd, touch);
    if (touch.dragging)
        Call(kDragEnd, touch);
    // Clearing the record makes the slot inactive, so moves and ends for it change nothing until
    // the next begin.
    touch = zvgesture_touch();
    return true;
}
