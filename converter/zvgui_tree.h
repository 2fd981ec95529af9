#pragma once
// A small retained widget tree for the application's screens: rectangular elements in parent and
// child nodes, drawn with the painter and given the recognizer's gestures. A gesture is offered to
// the elements under the pointer, deepest and topmost first, until one handler consumes it; drags
// and holds stay with the element that accepted their begin. Coordinates are the painter canvas's
// (y up); a child's position is relative to its parent's origin plus the parent's content offset.
#include "converter/zvgesture_recognizer.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"
#include "paint/zvpaint.h"

#include <functional>

// A gesture as the elements see it: the touch record and the origin of the element it is offered
// to, in canvas units.
struct zvgui_event
{
    zvgesture_touch touch;
    float32 origin_x = 0;
    float32 origin_y = 0;
};

class zvgui_element
{
public:
    static constexpr int32 kHandlerCount = 29;
    // The slots the tree calls; 0..7 only mark an element that can take the keyboard focus.
    enum slot : int32
    {
        kTap = 8,
        kDoubleTap = 9,
        kTwoPoint = 10,
        kSwipe = 11,
        kPointerBegin = 12,
        kPointerMove = 13,
        kPointerEnd = 15,
        kHoldBegin = 17,
        kHoldMove = 18,
        kHoldEnd = 19,
        kDragBegin = 20,
        kDragMove = 21,
        kDragEnd = 22,
        kFocus = 26,
    };
    enum : int32
    {
        kHidden = 0,
        kInactive = 1,
        kActive = 2,
    };
    using handler = std::function<bool(const zvgui_event&)>;
    using focus_handler = std::function<bool(bool)>;

    zvgui_element(float32 x, float32 y, float32 w, float32 h);
    zvgui_element(const zvgui_element&) = delete;
    zvgui_element& operator=(const zvgui_element&) = delete;

    virtual ~zvgui_element();
    // Hit-test the event's current point (with margins) on an active element, then handler 12,
    // 13 or 15.
    virtual bool PointerBegin(const zvgui_event& event);
    virtual bool PointerMove(const zvgui_event& event);
    virtual bool PointerEnd(const zvgui_event& event);
    // The draw-enabled flag is cleared below an element that is drawn faded.
    virtual void Draw(zvpaint& painter, bool draw_enabled);
    virtual void Idle();
    // (x, y) relative to the element's origin, margins included.
    virtual bool IsInside(float32 px, float32 py) const;

    // Slot 26 is the focus handler; the others take the event.
    void SetHandler(int32 index, const handler& call);
    void SetFocusHandler(const focus_handler& call) { handlers_focus = call; }
    bool HasHandler(int32 index) const;
    // Calls an event slot; false when it is empty (or is the focus slot).
    bool CallHandler(int32 index, const zvgui_event& event) const;
    // False when there is no focus handler.
    bool CallFocus(bool gained) const { return handlers_focus ? handlers_focus(gained) : false; }
    bool CanTakeFocus() const;
    bool IsActive() const { return state == kActive; }
    // Without the margins.
    bool IsInsideRect(float32 px, float32 py) const { return px >= 0 && px <= w && py >= 0 && py <= h; }

    float32 x = 0;
    float32 y = 0;
    float32 w = 0;
    float32 h = 0;
    int32 state = kActive;
    uint8 clip = 0;
    float32 margin_left = 0;
    float32 margin_bottom = 0;
    float32 margin_right = 0;
    float32 margin_top = 0;
    float32 content_x = 0;
    float32 content_y = 0;

private:
    bool PointerCall(int32 index, const zvgui_event& event) const;

    handler handlers[kHandlerCount];
    focus_handler handlers_focus;
};

// A filled rectangle with rounded corners.
class zvgui_rect : public zvgui_element
{
public:
    static constexpr float32 kCornerRadius = 0.005f;

    zvgui_rect(float32 x, float32 y, float32 w, float32 h, const float32 (&rgba)[4]);
    void Draw(zvpaint& painter, bool draw_enabled) override;

    float32 colour[4] = {1, 1, 1, 1};
};

// A text at the element's origin, in a style of its own.
class zvgui_text : public zvgui_element
{
public:
    zvgui_text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment,
               const float32 (&rgba)[4]);
    void Draw(zvpaint& painter, bool draw_enabled) override;

    zvstring text;
    float32 size = 0;
    int32 alignment = 0;  // the painter's convention
    zvpaint_style style;
};

struct zvgui_node
{
    zvgui_element* element = nullptr;  // owned
    zvgui_node* parent = nullptr;
    zvgui_node* next = nullptr;
    zvgui_node* previous = nullptr;
    zvgui_node* first_child = nullptr;
    zvgui_node* last_child = nullptr;
};

class zvgui_tree
{
public:
    static constexpr float32 kRootSize = 4096;
    static constexpr float32 kInactiveAlpha = 0.25f;
    static constexpr float32 kFocusLineWidth = 0.005f;

    // The root holds a plain element at (0, 0) of size 4096 x 4096.
    explicit zvgui_tree(zvpaint* painter);
    zvgui_tree(const zvgui_tree&) = delete;
    zvgui_tree& operator=(const zvgui_tree&) = delete;
    // Every element (pre-order), then the nodes.
    ~zvgui_tree();

    // The tree owns the element from here on; a null parent means the root. Null for a null
    // element.
    zvgui_node* AppendChild(zvgui_node* parent, zvgui_element* element);
    // Pre-order; null when the element is not in the tree.
    zvgui_node* Find(const zvgui_element* element) const;
    void Draw();

    // The gesture entry points, each with the recognizer's touch record.
    void OnTap(const zvgesture_touch& touch);
    void OnDoubleTap(const zvgesture_touch& touch);
    // Offered where the swipe started.
    void OnSwipe(const zvgesture_touch& touch);
    // Offered where both the start and the current point lie on the element.
    void OnTwoPoint(const zvgesture_touch& touch);
    void OnDragBegin(const zvgesture_touch& touch);
    void OnDragMove(const zvgesture_touch& touch);
    void OnDragEnd(const zvgesture_touch& touch);
    // Hold begin hit-tests without the margins.
    void OnHoldBegin(const zvgesture_touch& touch);
    void OnHoldMove(const zvgesture_touch& touch);
    void OnHoldEnd(const zvgesture_touch& touch);

    // To the next sibling that is active and can take the focus, wrapping to the parent's first
    // child; cleared when none can.
    void FocusNext();

    // Pairs of touch ids whose drag moves are not delivered.
    void AddTwoTouch(int32 first_id, int32 second_id);
    void RemoveTwoTouch(int32 first_id, int32 second_id);

    zvgui_node* Root() const { return root; }
    zvgui_element* Focused() const { return focused; }
    void SetFocused(zvgui_element* element) { focused = element; }
    int64 DragCaptureCount() const { return drag_captures.count; }
    int64 HoldCaptureCount() const { return hold_captures.count; }

    zvpaint* painter = nullptr;  // not owned
    zvgui_element* default_focus = nullptr;

    // Set when an element takes the focus by a tap; never cleared by the tree.
    static uint8 focus_visible;

private:
    struct capture
    {
        zvgui_element* element = nullptr;
        int32 touch_id = 0;
    };
    struct touch_pair
    {
        int32 first = 0;
        int32 second = 0;
    };
    // Which points of the event must lie in the hit area.
    enum class hit_test
    {
        current,
        start,
        both,
        current_without_margins,
    };

    // One pass from node n: children last to first, then n; the element that consumed the event.
    zvgui_element* Dispatch(zvgui_node* n, int32 index, const zvgui_event& event, hit_test test);
    // A pass from the root with the origin (0, 0).
    zvgui_element* Offer(int32 index, const zvgesture_touch& touch, hit_test test);
    static bool Hits(const zvgui_element& element, const zvgui_event& event, hit_test test);
    void DrawNode(zvgui_node* n, bool draw_enabled);
    void Capture(zvslist<capture>& captures, int32 index, const zvgesture_touch& touch, hit_test test);
    void DeliverCaptured(zvslist<capture>& captures, int32 index, const zvgesture_touch& touch, bool release);
    bool IsTwoTouch(int32 touch_id) const;
    // Both walk n, its subtree and its following siblings in pre-order.
    static void DeleteElements(zvgui_node* n);
    static void DeleteNodes(zvgui_node* n);

    zvslist<capture> hold_captures;
    zvslist<capture> drag_captures;
    zvslist<touch_pair> two_touches;
    zvgui_node* root = nullptr;
    zvgui_element* focused = nullptr;
};
