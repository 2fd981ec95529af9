#pragma once
// What the tests of the panel displays placed by target properties (the ASK 21 panel and the
// Concorde dial) share: inputs bound to constants by name, a recorded screen, and the check that
// a screen, once drawn, draws again without allocating.
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "paint/display_input.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ask21_display_test
{
// Binds the input of that name to the value, appending it when the display has none yet.
template <typename D>
void SetConstantInput(D& display, const char* name, float64 value)
{
    const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
        {
            input.Input.SetConstant(value);
            return;
        }
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = hash;
    input.Input.SetConstant(value);
}

template <typename D>
std::vector<display_op> Record(D& display)
{
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

inline std::vector<display_op> Named(const std::vector<display_op>& ops, const std::string& name)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == name)
            found.push_back(op);
    return found;
}

inline void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

// Forwards to a painter but leaves the frame's final flush to the caller: the recording renderer
// behind the test painter allocates for every draw call that a flush hands it.
class flush_deferring_painter
{
public:
    explicit flush_deferring_painter(zvpaint& painter) : paint(painter) {}
    void SetViewport(float64 x, float64 y, float64 w, float64 h) { paint.SetViewport(x, y, w, h); }
    void SetCanvasSize(float32 w, float32 h) { paint.SetCanvasSize(w, h); }
    void ResetTextureMapping() { paint.ResetTextureMapping(); }
    void SetColor(float32 r, float32 g, float32 b, float32 a) { paint.SetColor(r, g, b, a); }
    void FillRect(float32 x, float32 y, float32 w, float32 h) { paint.FillRect(x, y, w, h); }
    void FillTriangle(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2)
    {
        paint.FillTriangle(x0, y0, x1, y1, x2, y2);
    }
    void Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width) { paint.Line(x0, y0, x1, y1, width); }
    void ArcBand(float32 cx, float32 cy, float32 r, float32 w, float32 a0, float32 a1)
    {
        paint.ArcBand(cx, cy, r, w, a0, a1);
    }
    void Text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
    {
        paint.Text(x, y, text, size, alignment);
    }
    void PushTranslate(float32 x, float32 y) { paint.PushTranslate(x, y); }
    void PushRotate(float32 angle) { paint.PushRotate(angle); }
    void Pop() { paint.Pop(); }
    void Flush() { ++flushes; }

    zvpaint& paint;
    int flushes = 0;
};

// The first frame may allocate (glyphs, buffers); every later frame must not, and each ends with
// one flush and leaves the painter's stack empty.
template <typename D>
void ExpectLaterFramesAllocateNothing(D& display, zvpaint& painter)
{
    flush_deferring_painter paint(painter);
    display.PaintScreen(paint);
    painter.Flush();
    const uint32 before = zvmemory::AllocationCount();
    display.PaintScreen(paint);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    painter.Flush();
    EXPECT_EQ(paint.flushes, 2);
    EXPECT_EQ(painter.GetStackCount(), 0);
}
}  // namespace ask21_display_test
