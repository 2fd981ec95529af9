/*
 * Connects a screen's pointer input to its widget tree. Pointer events have their y and dy scaled
 * by the clamped aspect and go to the gesture recognizer. The recognizer's touch callbacks then
 * pass each gesture to the matching tree entry point.
 */
#include "converter/zvgesture_menu.h"

namespace
{
// A recognizer callback that hands a copy of the touch to one entry point of the tree and leaves
// the recognizer's decisions alone.
zvgesture_recognizer::touch_callback ToTree(zvgui_tree& tree, void (zvgui_tree::*entry)(const zvgesture_touch&))
{
    // The tree is captured by reference, so the callback is usable only while the tree lives; here
    // the tree and the recognizer are members of the same menu.
    return [&tree, entry](zvgesture_touch& touch) {
        const zvgesture_touch copy = touch;
        (tree.*entry)(copy);
        // The recognizer never uses what a touch callback returns, so this false has no effect on
        // it.
        return false;
    };
}
}  // namespace

zvgesture_menu::zvgesture_menu(const zvstring& name_, zvpaint* painter_)
    : zvprogram_module(name_), tree(painter_), painter(painter_)
{
    name = name_;
    delete_when_left = 1;
    using recognizer_slot = zvgesture_recognizer::callback;
    // Only the touch slots are connected. The two-touch slots keep their default, which returns
    // false, so as wired here the recognizer stores no pairs and reports no pair moves or ends.
    const struct
    {
        recognizer_slot slot;
        void (zvgui_tree::*entry)(const zvgesture_touch&);
    } connections[] = {
        {zvgesture_recognizer::kTap, &zvgui_tree::OnTap},
        {zvgesture_recognizer::kDoubleTap, &zvgui_tree::OnDoubleTap},
        {zvgesture_recognizer::kGesture2, &zvgui_tree::OnTwoPoint},
        {zvgesture_recognizer::kSwipe, &zvgui_tree::OnSwipe},
        {zvgesture_recognizer::kHoldBegin, &zvgui_tree::OnHoldBegin},
        {zvgesture_recognizer::kHoldMove, &zvgui_tree::OnHoldMove},
        {zvgesture_recognizer::kHoldEnd, &zvgui_tree::OnHoldEnd},
        {zvgesture_recognizer::kDragBegin, &zvgui_tree::OnDragBegin},
        {zvgesture_recognizer::kDragMove, &zvgui_tree::OnDragMove},
        {zvgesture_recognizer::kDragEnd, &zvgui_tree::OnDragEnd},
    };
    for (const auto& connection : connections)
        recognizer.SetCallback(connection.slot, ToTree(tree, connection.entry));
}

zvgesture_menu::~zvgesture_menu() = default;

void zvgesture_menu::PointerBegin(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 radius)
{
    // Only y is scaled; x and the radius pass unchanged. With an aspect of 1.5, a point at y = 0.4
    // reaches the recognizer at y = 0.6.
    recognizer.TouchBegin(t, touch, flags, x, y * zvprogram_modules::ClampedAspect(), radius);
}

void zvgesture_menu::PointerMove(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                                 float32 radius)
{
    const float32 aspect = zvprogram_modules::ClampedAspect();
    // dy is scaled like y so that path lengths and distances stay in the same units as the
    // positions.
    recognizer.TouchMove(t, touch, flags, x, y * aspect, dx, dy * aspect, radius);
}

void zvgesture_menu::PointerEnd(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                                float32 radius)
{
    const float32 aspect = zvprogram_modules::ClampedAspect();
    recognizer.TouchEnd(t, touch, flags, x, y * aspect, dx, dy * aspect, radius);
}

void zvgesture_menu::BackAction() { zvprogram_modules::Back(); }
