// The widget tree: nodes and search, the order in which elements are offered gestures, drag and
// hold captures, keyboard focus, and drawing on the recording renderer.
#include "converter/zvgui_tree.h"
#include "renderer/zvrenderer_uniforms.h"

#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests the widget tree on a recording renderer. SetUp makes the recorder the current renderer,
// begins an 800 by 600 target on a painter and builds a tree on it. TearDown destroys the tree,
// then the painter, then releases the renderer. Gestures go straight to the tree's On methods with
// touches made by TouchAt. Handlers from Log and LogFocus record names, events and focus changes
// in order. DrawFrame draws the tree, flushes and joins the vertices of every recorded immediate
// paint call, so drawing tests can check colours and positions. The static focus_visible flag is
// shared by all trees and reset around each test.
const float32 kWhite[4] = {1, 1, 1, 1};

// The touch starts where it is, so gestures that test both the start and the current point see one
// place unless a test changes one.
zvgesture_touch TouchAt(float32 x, float32 y, int32 id = 1)
{
    zvgesture_touch touch;
    touch.id = id;
    touch.start_x = touch.x = x;
    touch.start_y = touch.y = y;
    touch.active = 1;
    return touch;
}

int g_elements_deleted = 0;

// Counts deletions to show that the tree deletes the elements it holds.
class counted_element : public zvgui_element
{
public:
    using zvgui_element::zvgui_element;
    ~counted_element() override { ++g_elements_deleted; }
};

class GuiTree : public testing::Test
{
protected:
    void SetUp() override
    {
        // focus_visible is static and set by taps, so it is cleared before and after each test.
        zvgui_tree::focus_visible = 0;
        renderer = new recording_renderer;
        // The painter and tree are created after the recorder is made current, and TearDown
        // destroys them before releasing it.
        zvrenderer::SetCurrent(renderer);
        painter = std::make_unique<zvpaint>(zvstring(), false);
        zvrenderer_viewport record;
        record.width = 800;
        record.height = 600;
        // 600 / 800, the same aspect the canvas uses.
        record.aspect = 0.75f;
        painter->BeginTarget(&renderer->view_block, record);
        tree = std::make_unique<zvgui_tree>(painter.get());
    }

    void TearDown() override
    {
        // The tree goes before the painter it was built on.
        tree.reset();
        painter.reset();
        zvrenderer::ReleaseCurrent();
        zvgui_tree::focus_visible = 0;
    }

    zvgui_element* Add(zvgui_element* element, zvgui_node* parent = nullptr)
    {
        // With a null parent the element still joins the tree and is hit-tested; the tree deletes
        // it with itself.
        tree->AppendChild(parent, element);
        return element;
    }

    // A handler that logs the element's name and the event's origin, and answers as told.
    zvgui_element::handler Log(const std::string& name, bool answer = true)
    {
        // Name and answer are copied in. True consumes the gesture; false lets the tree offer it
        // to the next candidate.
        return [this, name, answer](const zvgui_event& event) {
            log.push_back(name);
            events.push_back(event);
            return answer;
        };
    }

    zvgui_element::focus_handler LogFocus(const std::string& name, bool answer = true)
    {
        // Answering false refuses the focus.
        return [this, name, answer](bool gained) {
            log.push_back(name + (gained ? " gained" : " lost"));
            return answer;
        };
    }

    // The vertices of one drawn frame of the tree.
    std::vector<zvpaint_vertex> DrawFrame()
    {
        // Clears earlier calls, so only this frame's vertices come back.
        renderer->ClearRecorded();
        tree->Draw();
        // Flush makes the painter's queued shapes reach the recorder within this frame.
        painter->Flush();
        std::vector<zvpaint_vertex> all;
        for (const zvtest_renderer_call& call : renderer->Recorded("DrawImmediatePaint"))
        {
            // Each call's bytes hold whole vertices; a call with none adds nothing and skips the
            // copy.
            const size_t n = call.bytes.size() / sizeof(zvpaint_vertex);
            const size_t at = all.size();
            all.resize(at + n);
            if (n > 0)
                std::memcpy(all.data() + at, call.bytes.data(), n * sizeof(zvpaint_vertex));
        }
        return all;
    }

    recording_renderer* renderer = nullptr;
    std::unique_ptr<zvpaint> painter;
    std::unique_ptr<zvgui_tree> tree;
    std::vector<std::string> log;
    std::vector<zvgui_event> events;
};

using names = std::vector<std::string>;

TEST_F(GuiTree, ARootOfFullSizeAndPreOrderSearch)
{
    zvgui_node* root = tree->Root();
    ASSERT_NE(root, nullptr);
    // kRootSize equals 4096, so the root covers any canvas position.
    EXPECT_EQ(root->element->w, zvgui_tree::kRootSize);
    EXPECT_EQ(root->element->h, 4096.0f);
    EXPECT_EQ(root->element->state, zvgui_element::kActive);
    EXPECT_EQ(tree->Focused(), nullptr);

    auto* a = new zvgui_element(0, 0, 1, 1);
    auto* b = new zvgui_element(0, 0, 1, 1);
    auto* c = new zvgui_element(0, 0, 1, 1);
    zvgui_node* node_a = tree->AppendChild(root, a);
    zvgui_node* node_b = tree->AppendChild(node_a, b);
    zvgui_node* node_c = tree->AppendChild(root, c);
    EXPECT_EQ(root->first_child, node_a);
    EXPECT_EQ(root->last_child, node_c);
    // Siblings are linked in append order: a before c under the root, and b under a.
    EXPECT_EQ(node_a->next, node_c);
    EXPECT_EQ(node_c->previous, node_a);
    EXPECT_EQ(node_b->parent, node_a);
    EXPECT_EQ(tree->Find(b), node_b);
    EXPECT_EQ(tree->Find(c), node_c);
    // Find searches from the root, root element included; an element not in the tree gives null.
    EXPECT_EQ(tree->Find(root->element), root);
    zvgui_element outside(0, 0, 1, 1);
    EXPECT_EQ(tree->Find(&outside), nullptr);
    // A null element is not appended.
    EXPECT_EQ(tree->AppendChild(root, nullptr), nullptr);
}

TEST_F(GuiTree, DestructionDeletesEveryElement)
{
    g_elements_deleted = 0;
    // A null parent still adds to the tree: two top-level elements and two children, four
    // deletions in all.
    zvgui_node* a = tree->AppendChild(nullptr, new counted_element(0, 0, 1, 1));
    tree->AppendChild(a, new counted_element(0, 0, 1, 1));
    tree->AppendChild(a, new counted_element(0, 0, 1, 1));
    tree->AppendChild(nullptr, new counted_element(0, 0, 1, 1));
    tree.reset();
    EXPECT_EQ(g_elements_deleted, 4);
}

TEST_F(GuiTree, ATapOnALabelReachesItsButton)
{
    zvgui_element* button = Add(new zvgui_rect(0.1f, 0.1f, 0.3f, 0.1f, kWhite));
    button->SetHandler(zvgui_element::kTap, Log("button"));
    // The label is a child at 0.15, 0.05 from the button, right under the tap. With no tap handler
    // of its own, the tap passes on to the button.
    Add(new zvgui_text(0.15f, 0.05f, zvstring("Convert"), 0.018f, 17, kWhite), tree->Find(button));
    tree->OnTap(TouchAt(0.25f, 0.15f));
    EXPECT_EQ(log, names{"button"});
    ASSERT_EQ(events.size(), 1u);
    // The event's origin is the button's position on the canvas, while the touch keeps canvas
    // coordinates.
    EXPECT_FLOAT_EQ(events[0].origin_x, 0.1f);
    EXPECT_FLOAT_EQ(events[0].origin_y, 0.1f);
    EXPECT_EQ(events[0].touch.x, 0.25f);
    // Outside the button nothing answers.
    log.clear();
    // 0.45 is past the button's right edge at 0.1 + 0.3 = 0.4.
    tree->OnTap(TouchAt(0.45f, 0.15f));
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiTree, TheLaterOfTwoOverlappingSiblingsIsOfferedFirst)
{
    for (const bool later_consumes : {true, false})
    {
        // A fresh tree for each case, so the first case's elements do not linger.
        tree = std::make_unique<zvgui_tree>(painter.get());
        zvgui_element* earlier = Add(new zvgui_element(0, 0, 0.5f, 0.5f));
        zvgui_element* later = Add(new zvgui_element(0.2f, 0.2f, 0.5f, 0.5f));
        earlier->SetHandler(zvgui_element::kTap, Log("earlier"));
        later->SetHandler(zvgui_element::kTap, Log("later", later_consumes));
        log.clear();
        tree->OnTap(TouchAt(0.3f, 0.3f));
        // Both cover 0.3. The later sibling is asked first, and its false answer passes the tap to
        // the earlier one.
        EXPECT_EQ(log, (later_consumes ? names{"later"} : names{"later", "earlier"}));
    }
}

TEST_F(GuiTree, ChildrenComeBeforeTheirParentAndTheContentOffsetMovesThem)
{
    zvgui_element* parent = Add(new zvgui_element(0.1f, 0.1f, 0.8f, 0.5f));
    // content_x shifts the children by 0.2, so the child at 0 lands at 0.1 + 0.2 = 0.3.
    parent->content_x = 0.2f;
    zvgui_element* child = Add(new zvgui_element(0.0f, 0.0f, 0.1f, 0.1f), tree->Find(parent));
    parent->SetHandler(zvgui_element::kDoubleTap, Log("parent", false));
    child->SetHandler(zvgui_element::kDoubleTap, Log("child", false));
    // The child lies at 0.3 .. 0.4 across the canvas.
    tree->OnDoubleTap(TouchAt(0.35f, 0.15f));
    // Both answer false, so the double tap goes to the child first, then the parent.
    EXPECT_EQ(log, (names{"child", "parent"}));
    EXPECT_FLOAT_EQ(events[0].origin_x, 0.3f);
    log.clear();
    // 0.15 is inside the parent but left of the shifted child.
    tree->OnDoubleTap(TouchAt(0.15f, 0.15f));
    EXPECT_EQ(log, names{"parent"});
}

TEST_F(GuiTree, HiddenAndInactiveElementsAreNotTappedWithTheirSubtree)
{
    const struct
    {
        int32 state;
        names expected;
    } cases[] = {
        {zvgui_element::kActive, {"child"}},
        {zvgui_element::kInactive, {}},
        {zvgui_element::kHidden, {}},
    };
    for (const auto& c : cases)
    {
        tree = std::make_unique<zvgui_tree>(painter.get());
        zvgui_element* button = Add(new zvgui_rect(0.1f, 0.1f, 0.3f, 0.1f, kWhite));
        zvgui_element* child = Add(new zvgui_element(0, 0, 0.3f, 0.1f), tree->Find(button));
        button->SetHandler(zvgui_element::kTap, Log("button"));
        child->SetHandler(zvgui_element::kTap, Log("child"));
        // Only the button's state changes; an inactive or hidden button keeps its active child
        // from being hit as well.
        button->state = c.state;
        log.clear();
        tree->OnTap(TouchAt(0.2f, 0.15f));
        EXPECT_EQ(log, c.expected) << c.state;
    }
}

TEST_F(GuiTree, MarginsWidenTheHitAreaExceptForHoldBegin)
{
    zvgui_element* button = Add(new zvgui_element(0.1f, 0.1f, 0.2f, 0.1f));
    button->margin_left = 0.05f;
    button->margin_top = 0.02f;
    button->SetHandler(zvgui_element::kTap, Log("tap"));
    button->SetHandler(zvgui_element::kHoldBegin, Log("hold"));
    // margin_left 0.05 takes the hit area down to x 0.05, so 0.06 is hit and 0.04 is not. 0.215
    // lies 0.015 beyond y 0.2 and is still hit with margin_top 0.02.
    tree->OnTap(TouchAt(0.06f, 0.15f));
    tree->OnTap(TouchAt(0.15f, 0.215f));
    tree->OnTap(TouchAt(0.04f, 0.15f));
    // Hold begin ignores margins: 0.06 lies only in the margin and takes no capture.
    tree->OnHoldBegin(TouchAt(0.06f, 0.15f));
    EXPECT_EQ(log, (names{"tap", "tap"}));
    EXPECT_EQ(tree->HoldCaptureCount(), 0);
    tree->OnHoldBegin(TouchAt(0.12f, 0.15f));
    EXPECT_EQ(log.back(), "hold");
    EXPECT_EQ(tree->HoldCaptureCount(), 1);
}

TEST_F(GuiTree, SwipeTestsTheStartAndTheTwoPointPassBothPoints)
{
    zvgui_element* area = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    area->SetHandler(zvgui_element::kSwipe, Log("swipe"));
    area->SetHandler(zvgui_element::kTwoPoint, Log("two"));
    zvgesture_touch out_of_area = TouchAt(0.1f, 0.1f);
    // Starts in the area and ends outside. Swipe tests the start, so it is offered; the two-point
    // gesture needs both points inside.
    out_of_area.x = 0.5f;
    tree->OnSwipe(out_of_area);
    tree->OnTwoPoint(out_of_area);
    EXPECT_EQ(log, names{"swipe"});
    zvgesture_touch into_area = TouchAt(0.5f, 0.1f);
    // Starts outside and ends inside, so neither gesture is offered.
    into_area.x = 0.1f;
    tree->OnSwipe(into_area);
    tree->OnTwoPoint(into_area);
    EXPECT_EQ(log, names{"swipe"});
    tree->OnTwoPoint(TouchAt(0.1f, 0.1f));
    EXPECT_EQ(log, (names{"swipe", "two"}));
}

TEST_F(GuiTree, ElementPointerOperationsHitTestTheirOwnArea)
{
    // A standalone element outside any tree: its Pointer methods test the touch against its own
    // rectangle, 0.1 to 0.3, so 0.25 is inside and 0.35 outside.
    zvgui_element element(0.1f, 0.1f, 0.2f, 0.2f);
    element.SetHandler(zvgui_element::kPointerBegin, Log("begin"));
    element.SetHandler(zvgui_element::kPointerMove, Log("move"));
    element.SetHandler(zvgui_element::kPointerEnd, Log("end"));
    zvgui_event event;
    event.touch = TouchAt(0.25f, 0.25f);
    event.origin_x = 0.1f;
    event.origin_y = 0.1f;
    EXPECT_TRUE(element.PointerBegin(event));
    EXPECT_TRUE(element.PointerMove(event));
    EXPECT_TRUE(element.PointerEnd(event));
    event.touch = TouchAt(0.35f, 0.25f);
    EXPECT_FALSE(element.PointerBegin(event));
    event.touch = TouchAt(0.25f, 0.25f);
    // An inactive element refuses even a touch inside.
    element.state = zvgui_element::kInactive;
    EXPECT_FALSE(element.PointerEnd(event));
    EXPECT_EQ(log, (names{"begin", "move", "end"}));
}

TEST_F(GuiTree, DragsStayWithTheElementThatAcceptedTheirBegin)
{
    zvgui_element* slider = Add(new zvgui_element(0.1f, 0.1f, 0.2f, 0.1f));
    slider->SetHandler(zvgui_element::kDragBegin, Log("begin"));
    slider->SetHandler(zvgui_element::kDragMove, Log("move"));
    slider->SetHandler(zvgui_element::kDragEnd, Log("end"));
    // Touch id 7 is captured once the begin handler accepts.
    tree->OnDragBegin(TouchAt(0.15f, 0.15f, 7));
    // Moves far outside still reach it, with the event as it came (origin 0).
    tree->OnDragMove(TouchAt(0.9f, 0.6f, 7));
    // A move for id 8 finds no capture and is ignored.
    tree->OnDragMove(TouchAt(0.9f, 0.6f, 8));
    tree->OnDragEnd(TouchAt(0.9f, 0.6f, 7));
    // The drag end removed the capture, so this move logs nothing.
    tree->OnDragMove(TouchAt(0.9f, 0.6f, 7));
    EXPECT_EQ(log, (names{"begin", "move", "end"}));
    // The begin carries the slider's origin.
    EXPECT_FLOAT_EQ(events[0].origin_x, 0.1f);
    EXPECT_EQ(events[1].origin_x, 0.0f);
    EXPECT_EQ(tree->DragCaptureCount(), 0);
}

TEST_F(GuiTree, ADragWhoseBeginNobodyAcceptedDeliversNothing)
{
    zvgui_element* slider = Add(new zvgui_element(0.1f, 0.1f, 0.2f, 0.1f));
    // The begin handler refuses, so no capture is made and the move and end are dropped.
    slider->SetHandler(zvgui_element::kDragBegin, Log("begin", false));
    slider->SetHandler(zvgui_element::kDragMove, Log("move"));
    slider->SetHandler(zvgui_element::kDragEnd, Log("end"));
    tree->OnDragBegin(TouchAt(0.15f, 0.15f, 3));
    tree->OnDragMove(TouchAt(0.16f, 0.15f, 3));
    tree->OnDragEnd(TouchAt(0.16f, 0.15f, 3));
    EXPECT_EQ(log, names{"begin"});
    EXPECT_EQ(tree->DragCaptureCount(), 0);
}

TEST_F(GuiTree, ADragEndRemovesItsCaptureFromAnInactiveElement)
{
    zvgui_element* first = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    zvgui_element* second = Add(new zvgui_element(0.5f, 0.0f, 0.2f, 0.2f));
    for (zvgui_element* element : {first, second})
    {
        const std::string name = element == first ? "first" : "second";
        element->SetHandler(zvgui_element::kDragBegin, Log(name + " begin"));
        element->SetHandler(zvgui_element::kDragMove, Log(name + " move"));
        element->SetHandler(zvgui_element::kDragEnd, Log(name + " end"));
    }
    tree->OnDragBegin(TouchAt(0.1f, 0.1f, 1));
    tree->OnDragBegin(TouchAt(0.6f, 0.1f, 2));
    ASSERT_EQ(tree->DragCaptureCount(), 2);
    first->state = zvgui_element::kInactive;
    // Moves are not delivered to the inactive element, but the end still removes its capture.
    tree->OnDragMove(TouchAt(0.1f, 0.1f, 1));
    tree->OnDragEnd(TouchAt(0.1f, 0.1f, 1));
    EXPECT_EQ(tree->DragCaptureCount(), 1);
    first->state = zvgui_element::kActive;
    // Reactivated, first gets nothing because its capture went with the end; second still gets its
    // move.
    tree->OnDragMove(TouchAt(0.1f, 0.1f, 1));
    tree->OnDragMove(TouchAt(0.6f, 0.1f, 2));
    EXPECT_EQ(log, (names{"first begin", "second begin", "second move"}));
}

TEST_F(GuiTree, TouchesOfATwoTouchPairGetNoDragMoves)
{
    zvgui_element* area = Add(new zvgui_element(0.0f, 0.0f, 1.0f, 0.75f));
    area->SetHandler(zvgui_element::kDragBegin, Log("begin"));
    area->SetHandler(zvgui_element::kDragMove, Log("move"));
    area->SetHandler(zvgui_element::kDragEnd, Log("end"));
    tree->OnDragBegin(TouchAt(0.5f, 0.5f, 4));
    // While id 4 belongs to a two-touch pair its drag moves are held back; after RemoveTwoTouch
    // they flow again.
    tree->AddTwoTouch(4, 5);
    tree->OnDragMove(TouchAt(0.6f, 0.5f, 4));
    tree->RemoveTwoTouch(4, 5);
    tree->OnDragMove(TouchAt(0.6f, 0.5f, 4));
    tree->OnDragEnd(TouchAt(0.6f, 0.5f, 4));
    EXPECT_EQ(log, (names{"begin", "move", "end"}));
}

TEST_F(GuiTree, HoldsAreCapturedLikeDrags)
{
    zvgui_element* area = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    area->SetHandler(zvgui_element::kHoldBegin, Log("begin"));
    area->SetHandler(zvgui_element::kHoldMove, Log("move"));
    area->SetHandler(zvgui_element::kHoldEnd, Log("end"));
    // A hold move before any hold begin finds no capture.
    tree->OnHoldMove(TouchAt(0.1f, 0.1f, 2));
    tree->OnHoldBegin(TouchAt(0.1f, 0.1f, 2));
    tree->OnHoldMove(TouchAt(0.8f, 0.1f, 2));
    tree->OnHoldEnd(TouchAt(0.8f, 0.1f, 2));
    // The second end finds no capture and logs nothing.
    tree->OnHoldEnd(TouchAt(0.8f, 0.1f, 2));
    EXPECT_EQ(log, (names{"begin", "move", "end"}));
    EXPECT_EQ(tree->HoldCaptureCount(), 0);
}

TEST_F(GuiTree, ATapGivesTheFocusBeforeTheTap)
{
    zvgui_element* first = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    zvgui_element* second = Add(new zvgui_element(0.5f, 0.0f, 0.2f, 0.2f));
    first->SetFocusHandler(LogFocus("first"));
    first->SetHandler(zvgui_element::kTap, Log("first tap"));
    second->SetFocusHandler(LogFocus("second"));
    // The tap gives first the focus and sets focus_visible, and only then delivers the tap.
    tree->OnTap(TouchAt(0.1f, 0.1f));
    EXPECT_EQ(tree->Focused(), first);
    EXPECT_EQ(zvgui_tree::focus_visible, 1);
    // The new element gains the focus before the old one is told it lost it.
    tree->OnTap(TouchAt(0.6f, 0.1f));
    EXPECT_EQ(tree->Focused(), second);
    // Tapping the already focused element calls its focus handler with gained again.
    tree->OnTap(TouchAt(0.6f, 0.1f));
    EXPECT_EQ(log, (names{"first gained", "first tap", "second gained", "first lost", "second gained"}));
}

TEST_F(GuiTree, AFocusHandlerThatRefusesTakesNoFocus)
{
    zvgui_element* first = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    first->SetFocusHandler(LogFocus("first", false));
    // The refusing handler leaves the focus empty and focus_visible unset.
    tree->OnTap(TouchAt(0.1f, 0.1f));
    EXPECT_EQ(tree->Focused(), nullptr);
    EXPECT_EQ(zvgui_tree::focus_visible, 0);
}

TEST_F(GuiTree, FocusNextSkipsInactiveSiblingsAndWraps)
{
    zvgui_element* items[4];
    for (int k = 0; k < 4; ++k)
    {
        items[k] = Add(new zvgui_element(0.2f * float32(k), 0, 0.1f, 0.1f));
        items[k]->SetHandler(k, Log("key"));
        items[k]->SetFocusHandler(LogFocus(std::to_string(k)));
    }
    items[1]->state = zvgui_element::kInactive;
    items[2]->state = zvgui_element::kHidden;
    // The log ends up holding only losses, so neither SetFocused nor FocusNext is seen calling a
    // gain.
    tree->SetFocused(items[0]);
    // From item 0, FocusNext skips 1 (inactive) and 2 (hidden) to reach 3; the next call wraps
    // back to 0.
    tree->FocusNext();
    EXPECT_EQ(tree->Focused(), items[3]);
    tree->FocusNext();
    EXPECT_EQ(tree->Focused(), items[0]);
    EXPECT_EQ(log, (names{"0 lost", "3 lost"}));

    // Without another candidate the focus is cleared.
    items[3]->state = zvgui_element::kInactive;
    // With 1, 2 and 3 all out, no candidate remains, so item 0 loses the focus and none is set.
    tree->FocusNext();
    EXPECT_EQ(tree->Focused(), nullptr);
    EXPECT_EQ(log.back(), "0 lost");
}

TEST_F(GuiTree, FocusNextLeavesAFocusItCannotMove)
{
    zvgui_element* plain = Add(new zvgui_element(0, 0, 0.1f, 0.1f));
    zvgui_element* key = Add(new zvgui_element(0.2f, 0, 0.1f, 0.1f));
    key->SetHandler(3, Log("key"));
    tree->SetFocused(plain);
    // plain keeps the focus; FocusNext does not move away from it.
    tree->FocusNext();
    EXPECT_EQ(tree->Focused(), plain);
    zvgui_element outside(0, 0, 1, 1);
    outside.SetHandler(0, Log("key"));
    // An element outside the tree also keeps the focus.
    tree->SetFocused(&outside);
    tree->FocusNext();
    EXPECT_EQ(tree->Focused(), &outside);
    // Clears the pointer to the local element before it goes out of scope.
    tree->SetFocused(nullptr);
}

// ---- drawing

TEST_F(GuiTree, TheStateDecidesHowARectangleIsDrawn)
{
    zvgui_element* button = Add(new zvgui_rect(0.1f, 0.1f, 0.3f, 0.1f, kWhite));
    zvgui_element* child = Add(new zvgui_rect(0.01f, 0.01f, 0.1f, 0.05f, kWhite), tree->Find(button));
    (void)child;
    const std::vector<zvpaint_vertex> active = DrawFrame();
    ASSERT_FALSE(active.empty());
    for (const zvpaint_vertex& v : active)
        EXPECT_EQ(v.colour[3], 255);

    button->state = zvgui_element::kInactive;
    const std::vector<zvpaint_vertex> inactive = DrawFrame();
    // Inactive draws the same shapes, only faded.
    EXPECT_EQ(inactive.size(), active.size());
    // The child is faded once with its parent, not twice.
    for (const zvpaint_vertex& v : inactive)
        EXPECT_NEAR(v.colour[3], 64, 1);
    // Drawing leaves the painter's stack count at zero.
    EXPECT_EQ(painter->GetStackCount(), 0);

    button->state = zvgui_element::kHidden;
    // Hidden draws nothing, not even the child, and records no paint call.
    EXPECT_TRUE(DrawFrame().empty());
    EXPECT_EQ(renderer->Recorded("DrawImmediatePaint").size(), 0u);
}

TEST_F(GuiTree, ChildrenAreDrawnAtTheParentOriginPlusTheContentOffset)
{
    zvgui_element* panel = Add(new zvgui_element(0.1f, 0.1f, 0.5f, 0.5f));
    Add(new zvgui_rect(0.0f, 0.0f, 0.1f, 0.1f, kWhite), tree->Find(panel));
    const auto min_x = [](const std::vector<zvpaint_vertex>& vertices) {
        float32 least = 1e9f;
        for (const zvpaint_vertex& v : vertices)
            least = std::min(least, v.position[0]);
        return least;
    };
    // The smallest x is the left edge of the child rectangle as drawn.
    const float32 before = min_x(DrawFrame());
    panel->content_x = 0.2f;
    const float32 after = min_x(DrawFrame());
    // 0.2 canvas units in an 800-pixel-wide target: the painter's units are the canvas's.
    EXPECT_NEAR(after - before, 0.2f, 1e-4);
}

TEST_F(GuiTree, AClippedElementCutsItsChildren)
{
    zvgui_element* panel = Add(new zvgui_element(0.1f, 0.1f, 0.2f, 0.2f));
    Add(new zvgui_rect(-0.1f, 0.05f, 0.5f, 0.05f, kWhite), tree->Find(panel));
    float32 widest = 0;
    for (const zvpaint_vertex& v : DrawFrame())
        widest = std::max(widest, v.position[0]);
    // The child spans 0.0 to 0.5 on the canvas; clipping to the panel cuts it at the panel's right
    // edge, 0.3.
    panel->clip = 1;
    float32 clipped = 0;
    for (const zvpaint_vertex& v : DrawFrame())
        clipped = std::max(clipped, v.position[0]);
    EXPECT_GT(widest, 0.35f);
    EXPECT_LE(clipped, 0.3f + 1e-4f);
}

TEST_F(GuiTree, TheFocusedElementGetsAGreenOutlineOnceFocusIsVisible)
{
    zvgui_element* button = Add(new zvgui_rect(0.1f, 0.1f, 0.3f, 0.1f, kWhite));
    button->SetFocusHandler(LogFocus("button"));
    const auto green = [](const std::vector<zvpaint_vertex>& vertices) {
        size_t n = 0;
        for (const zvpaint_vertex& v : vertices)
            n += v.colour[0] == 0 && v.colour[1] == 255 && v.colour[2] == 0 && v.colour[3] == 255;
        return n;
    };
    EXPECT_EQ(green(DrawFrame()), 0u);
    // The tap focuses the button and makes focus visible, and the outline needs both.
    tree->OnTap(TouchAt(0.2f, 0.15f));
    ASSERT_EQ(zvgui_tree::focus_visible, 1);
    const std::vector<zvpaint_vertex> focused = DrawFrame();
    EXPECT_GT(green(focused), 0u);
    // The outline follows the element's rectangle.
    for (const zvpaint_vertex& v : focused)
        if (v.colour[1] == 255 && v.colour[0] == 0)
        {
            // Within 0.01 of the button's span, 0.1 to 0.4.
            EXPECT_GT(v.position[0], 0.09f);
            EXPECT_LT(v.position[0], 0.41f);
        }
}

TEST_F(GuiTree, DrawingMovesTheFocusOffAnInactiveElementAndToTheDefault)
{
    zvgui_element* first = Add(new zvgui_element(0.0f, 0.0f, 0.2f, 0.2f));
    zvgui_element* second = Add(new zvgui_element(0.5f, 0.0f, 0.2f, 0.2f));
    first->SetHandler(0, Log("key"));
    second->SetHandler(0, Log("key"));
    // Once focus is visible and nothing holds it, drawing moves the focus to this element.
    tree->default_focus = second;
    DrawFrame();
    EXPECT_EQ(tree->Focused(), nullptr);  // focus not visible yet
    zvgui_tree::focus_visible = 1;
    DrawFrame();
    EXPECT_EQ(tree->Focused(), second);
    tree->SetFocused(first);
    // On the next draw the focused element is inactive, so the focus moves to the default.
    first->state = zvgui_element::kInactive;
    DrawFrame();
    EXPECT_EQ(tree->Focused(), second);
}
}  // namespace
