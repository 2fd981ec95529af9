#pragma once
// Base of the screens built from widgets: a program module that feeds its pointer events into a
// gesture recognizer and hands the recognized gestures to its widget tree. Deleted when left, so
// it is built anew each time it is opened.
#include "converter/zvgesture_recognizer.h"
#include "converter/zvgui_tree.h"
#include "converter/zvprogram_modules.h"

class zvpaint;

class zvgesture_menu : public zvprogram_module
{
public:
    zvgesture_menu(const zvstring& name, zvpaint* painter);

    // y and dy are scaled by the manager's clamped aspect, so points arrive in canvas units.
    void PointerBegin(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 radius) override;
    void PointerMove(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                     float32 radius) override;
    void PointerEnd(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                    float32 radius) override;
    void BackAction() override;
    ~zvgesture_menu() override;

    zvgesture_recognizer recognizer;
    zvgui_tree tree;
    zvpaint* painter = nullptr;  // not owned
};
