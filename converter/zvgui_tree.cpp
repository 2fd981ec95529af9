/*
 * Keeps the screen's widgets in a tree of nodes linked to parent, first and last child and both
 * siblings; it draws them depth first and routes gestures into them. A gesture is offered later
 * siblings before earlier ones and children before their parent, and each level adds its offsets
 * to the event origin. The first element in that order whose handler returns true takes the
 * gesture. Drags and holds remember that element by touch id. A tap can move focus, and drawing
 * moves it off an element that is no longer active.
 */
#include "converter/zvgui_tree.h"

// This flag is shared by every tree. While it is 0, drawing neither shows nor repairs the focus;
// OnTap sets it.
uint8 zvgui_tree::focus_visible = 0;

// ---- elements ------------------------------------------------------------------------------------

zvgui_element::zvgui_element(float32 x_, float32 y_, float32 w_, float32 h_) : x(x_), y(y_), w(w_), h(h_) {}

zvgui_element::~zvgui_element() = default;

// The touch is put into element units by subtracting the origin the caller accumulated. An
// inactive element or a miss returns false without calling the handler.
bool zvgui_element::PointerCall(int32 index, const zvgui_event& event) const
{
    if (!IsActive() || !IsInside(event.touch.x - event.origin_x, event.touch.y - event.origin_y))
        return false;
    return CallHandler(index, event);
}

bool zvgui_element::PointerBegin(const zvgui_event& event) { return PointerCall(kPointerBegin, event); }

bool zvgui_element::PointerMove(const zvgui_event& event) { return PointerCall(kPointerMove, event); }

bool zvgui_element::PointerEnd(const zvgui_event& event) { return PointerCall(kPointerEnd, event); }

void zvgui_element::Draw(zvpaint&, bool) {}

void zvgui_element::Idle() {}

bool zvgui_element::IsInside(float32 px, float32 py) const
{
    // The margins widen the hit area beyond the size, with y growing upward: w = 0.2 and
    // margin_right = 0.05 accept px up to 0.25.
    return px >= -margin_left && px <= w + margin_right && py >= -margin_bottom && py <= h + margin_top;
}

void zvgui_element::SetHandler(int32 index, const handler& call)
{
    // The focus handler is kept apart and cannot be set here; an index outside the range is
    // ignored.
    if (index >= 0 && index < kHandlerCount && index != kFocus)
        handlers[index] = call;
}

bool zvgui_element::HasHandler(int32 index) const
{
    if (index == kFocus)
        return bool(handlers_focus);
    return index >= 0 && index < kHandlerCount && bool(handlers[index]);
}

bool zvgui_element::CallHandler(int32 index, const zvgui_event& event) const
{
    if (index < 0 || index >= kHandlerCount || index == kFocus || !handlers[index])
        return false;
    return handlers[index](event);
}

bool zvgui_element::CanTakeFocus() const
{
    // An element can take focus only when one of handler slots 0 to 7 is set.
    for (int32 k = 0; k < 8; ++k)
        if (handlers[k])
            return true;
    return false;
}

zvgui_rect::zvgui_rect(float32 x_, float32 y_, float32 w_, float32 h_, const float32 (&rgba)[4])
    : zvgui_element(x_, y_, w_, h_)
{
    for (int32 k = 0; k < 4; ++k)
        colour[k] = rgba[k];
}

void zvgui_rect::Draw(zvpaint& painter, bool)
{
    painter.SetColor(colour);
    // The rectangle is drawn at its own x and y in the parent's content space, and the translation
    // is popped so siblings are unaffected.
    painter.PushTranslate(x, y);
    painter.FillRoundedRect(0, 0, w, h, kCornerRadius);
    painter.Pop();
}

// A text element has zero width and height, so it is hit only where its margins reach.
zvgui_text::zvgui_text(float32 x_, float32 y_, const zvstring& text_, float32 size_, int32 alignment_,
                       const float32 (&rgba)[4])
    : zvgui_element(x_, y_, 0, 0), text(text_), size(size_), alignment(alignment_)
{
    style.SetColor(rgba);
}

void zvgui_text::Draw(zvpaint& painter, bool)
{
    painter.PushTranslate(x, y);
    painter.TextStyled(0, 0, text, size, alignment, style);
    painter.Pop();
}

// ---- tree ----------------------------------------------------------------------------------------

zvgui_tree::zvgui_tree(zvpaint* painter_) : painter(painter_)
{
    // This is the first node, so AppendChild makes it the root. It has no handlers, so a gesture
    // that nothing else takes is dropped.
    AppendChild(nullptr, new zvgui_element(0, 0, kRootSize, kRootSize));
}

zvgui_tree::~zvgui_tree()
{
    // Elements first, so none of them outlives the nodes while another is being deleted.
    DeleteElements(root);
    DeleteNodes(root);
    root = nullptr;
    focused = nullptr;
    default_focus = nullptr;
}

void zvgui_tree::DeleteElements(zvgui_node* n)
{
    for (; n; n = n->next)
    {
        // Each element is deleted before its children's elements, while every node link is still
        // intact.
        delete n->element;
        n->element = nullptr;
        DeleteElements(n->first_child);
    }
}

void zvgui_tree::DeleteNodes(zvgui_node* n)
{
    while (n)
    {
        zvgui_node* following = n->next;
        DeleteNodes(n->first_child);
        delete n;
        n = following;
    }
}

zvgui_node* zvgui_tree::AppendChild(zvgui_node* parent, zvgui_element* element)
{
    if (!element)
        return nullptr;
    zvgui_node* node = new zvgui_node;
    node->element = element;
    // The first node appended becomes the root whatever parent is passed. Later nodes with a null
    // parent go under the root, as its last child.
    if (!root)
    {
        root = node;
        return node;
    }
    if (!parent)
        parent = root;
    node->parent = parent;
    node->previous = parent->last_child;
    if (parent->last_child)
        parent->last_child->next = node;
    else
        parent->first_child = node;
    parent->last_child = node;
    return node;
}

namespace
{
zvgui_node* FindFrom(zvgui_node* n, const zvgui_element* element)
{
    for (; n; n = n->next)
    {
        if (n->element == element)
            return n;
        if (zvgui_node* found = FindFrom(n->first_child, element))
            return found;
    }
    return nullptr;
}
}  // namespace

zvgui_node* zvgui_tree::Find(const zvgui_element* element) const
{
    if (!element)
        return nullptr;
    // This is a depth-first search through the whole tree; it gives null when the element is not
    // in it.
    return FindFrom(root, element);
}

// ---- drawing -------------------------------------------------------------------------------------

void zvgui_tree::Draw()
{
    if (painter && root)
        DrawNode(root, true);
}

void zvgui_tree::DrawNode(zvgui_node* n, bool draw_enabled)
{
    zvgui_element& element = *n->element;
    // A hidden element hides its whole subtree, including the focus ring of any element in it.
    if (element.state == zvgui_element::kHidden)
        return;
    // Only the first inactive element on a path pushes the alpha. Its children get draw_enabled
    // false, so the fade is applied once and not once per level.
    const bool faded = draw_enabled && element.state != zvgui_element::kActive;
    if (faded)
    {
        painter->PushAlpha(kInactiveAlpha);
        draw_enabled = false;
    }
    element.Draw(*painter, draw_enabled);
    // The clip is pushed after the element draws itself, so it limits only the children; the pops
    // below undo translate, clip and alpha in reverse order.
    if (element.clip)
        painter->PushClipRect(element.x, element.y, element.w, element.h);
    painter->PushTranslate(element.x + element.content_x, element.y + element.content_y);
    for (zvgui_node* child = n->first_child; child; child = child->next)
        DrawNode(child, draw_enabled);
    painter->Pop();
    if (element.clip)
        painter->Pop();
    if (faded)
        painter->Pop();
    if (!focus_visible)
        return;
    // This check runs after every drawn node, so an element that became inactive loses focus in
    // the same frame. If FocusNext leaves no focus, the default is taken when it is active and can
    // take focus.
    if (focused && !focused->IsActive())
        FocusNext();
    if (!focused && default_focus && default_focus->IsActive() && default_focus->CanTakeFocus())
        focused = default_focus;
    if (focused == &element)
    {
        painter->SetColor(0, 1, 0, 1);
        // The ring is drawn after the children, so it lies on top of them.
        painter->Rect(element.x, element.y, element.w, element.h, kFocusLineWidth);
    }
}

// ---- gestures ------------------------------------------------------------------------------------

bool zvgui_tree::Hits(const zvgui_element& element, const zvgui_event& event, hit_test test)
{
    const float32 current_x = event.touch.x - event.origin_x;
    const float32 current_y = event.touch.y - event.origin_y;
    const float32 start_x = event.touch.start_x - event.origin_x;
    const float32 start_y = event.touch.start_y - event.origin_y;
    switch (test)
    {
    case hit_test::current:
        return element.IsInside(current_x, current_y);
    case hit_test::start:
        return element.IsInside(start_x, start_y);
    case hit_test::both:
        return element.IsInside(current_x, current_y) && element.IsInside(start_x, start_y);
    case hit_test::current_without_margins:
        return element.IsInsideRect(current_x, current_y);
    }
    return false;
}

zvgui_element* zvgui_tree::Dispatch(zvgui_node* n, int32 index, const zvgui_event& event, hit_test test)
{
    zvgui_element& element = *n->element;
    // Children are tried last to first, each with the origin moved by this element's content
    // offset and the child's position. Inactive children and their subtrees are skipped.
    for (zvgui_node* child = n->last_child; child; child = child->previous)
    {
        if (!child->element->IsActive())
            continue;
        zvgui_event inner = event;
        inner.origin_x += element.content_x + child->element->x;
        inner.origin_y += element.content_y + child->element->y;
        if (zvgui_element* taker = Dispatch(child, index, inner, test))
            return taker;
    }
    // The element itself gets the event only when no child took it, and only if it is active, has
    // a handler for the index and passes the hit test.
    if (!element.IsActive() || !element.HasHandler(index) || !Hits(element, event, test))
        return nullptr;
    // A focus offer calls the focus handler with true instead of a gesture handler. In both cases
    // the element takes the event only if the call returns true.
    const bool consumed = index == zvgui_element::kFocus ? element.CallFocus(true) : element.CallHandler(index, event);
    return consumed ? &element : nullptr;
}

zvgui_element* zvgui_tree::Offer(int32 index, const zvgesture_touch& touch, hit_test test)
{
    if (!root)
        return nullptr;
    zvgui_event event;
    event.touch = touch;
    return Dispatch(root, index, event, test);
}

void zvgui_tree::OnTap(const zvgesture_touch& touch)
{
    // Focus is offered before the tap, so the element already has focus when its tap handler runs.
    // If nothing accepts focus, the focus stays where it was.
    if (zvgui_element* taker = Offer(zvgui_element::kFocus, touch, hit_test::current))
    {
        // A tap on the focused element keeps its focus without a "lost" call.
        if (focused && focused != taker)
            focused->CallFocus(false);
        focused = taker;
        focus_visible = 1;
    }
    Offer(zvgui_element::kTap, touch, hit_test::current);
}

void zvgui_tree::OnDoubleTap(const zvgesture_touch& touch) { Offer(zvgui_element::kDoubleTap, touch, hit_test::current); }

void zvgui_tree::OnSwipe(const zvgesture_touch& touch) { Offer(zvgui_element::kSwipe, touch, hit_test::start); }

void zvgui_tree::OnTwoPoint(const zvgesture_touch& touch) { Offer(zvgui_element::kTwoPoint, touch, hit_test::both); }

void zvgui_tree::Capture(zvslist<capture>& captures, int32 index, const zvgesture_touch& touch, hit_test test)
{
    // Only an element that accepted the begin is recorded, together with the touch id that later
    // moves and the end are matched against.
    if (zvgui_element* taker = Offer(index, touch, test))
        captures.Append(capture{taker, touch.id});
}

void zvgui_tree::DeliverCaptured(zvslist<capture>& captures, int32 index, const zvgesture_touch& touch, bool release)
{
    // Only the first capture with this touch id is served. On release it is removed, keeping the
    // others in order, before its handler is called. An element that is no longer active gets no
    // call.
    for (int64 k = 0; k < captures.count; ++k)
    {
        if (captures[k].touch_id != touch.id)
            continue;
        zvgui_element* element = captures[k].element;
        if (release)
        {
            for (int64 m = k + 1; m < captures.count; ++m)
                captures[m - 1] = captures[m];
            --captures.count;
        }
        if (element->IsActive())
        {
            zvgui_event event;
            event.touch = touch;
            element->CallHandler(index, event);
        }
        return;
    }
}

void zvgui_tree::OnDragBegin(const zvgesture_touch& touch)
{
    Capture(drag_captures, zvgui_element::kDragBegin, touch, hit_test::current);
}

void zvgui_tree::OnDragMove(const zvgesture_touch& touch)
{
    // Drag moves are withheld while the touch belongs to a registered two-touch pair, but the drag
    // end is still delivered.
    if (!IsTwoTouch(touch.id))
        DeliverCaptured(drag_captures, zvgui_element::kDragMove, touch, false);
}

void zvgui_tree::OnDragEnd(const zvgesture_touch& touch)
{
    DeliverCaptured(drag_captures, zvgui_element::kDragEnd, touch, true);
}

void zvgui_tree::OnHoldBegin(const zvgesture_touch& touch)
{
    // Holds use the margin-free hit test, unlike taps and drags.
    Capture(hold_captures, zvgui_element::kHoldBegin, touch, hit_test::current_without_margins);
}

void zvgui_tree::OnHoldMove(const zvgesture_touch& touch)
{
    DeliverCaptured(hold_captures, zvgui_element::kHoldMove, touch, false);
}

void zvgui_tree::OnHoldEnd(const zvgesture_touch& touch)
{
    DeliverCaptured(hold_captures, zvgui_element::kHoldEnd, touch, true);
}

// ---- focus and touch pairs -----------------------------------------------------------------------

void zvgui_tree::FocusNext()
{
    zvgui_node* node = Find(focused);
    // Nothing changes when the focused element is not in the tree or has no handler that allows
    // focus.
    if (!node || !focused->CanTakeFocus())
        return;
    zvgui_element* old = focused;
    focused = nullptr;
    for (zvgui_node* c = node;;)
    {
        // Only siblings are searched. Past the last child the search wraps to the parent's first
        // child, and it stops on coming back to the start, leaving focus null when no sibling
        // qualifies. A node without a parent and without a next sibling also ends with null.
        c = c->next ? c->next : (c->parent ? c->parent->first_child : nullptr);
        if (!c || c == node)
            break;
        if (c->element->IsActive() && c->element->CanTakeFocus())
        {
            focused = c->element;
            break;
        }
    }
    // The old element is told it lost focus only after focused has changed.
    old->CallFocus(false);
}

void zvgui_tree::AddTwoTouch(int32 first_id, int32 second_id) { two_touches.Append(touch_pair{first_id, second_id}); }

void zvgui_tree::RemoveTwoTouch(int32 first_id, int32 second_id)
{
    // Every entry with exactly this first and second id, in that order, is removed; the rest keep
    // their order.
    int64 kept = 0;
    for (int64 k = 0; k < two_touches.count; ++k)
        if (two_touches[k].first != first_id || two_touches[k].second != second_id)
            two_touches[kept++] = two_touches[k];
    two_touches.count = kept;
}

bool zvgui_tree::IsTwoTouch(int32 touch_id) const
{
    for (const touch_pair& pair : two_touches)
        if (pair.first == touch_id || pair.second == touch_id)
            return true;
    return false;
}
