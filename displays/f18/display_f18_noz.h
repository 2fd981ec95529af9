#pragma once
// The F/A-18's two exhaust-nozzle gauges in the lower-left corner of a 1024 x 1024 instrument
// texture: quarter-ring dials facing each other, each with a grey needle that turns through 90
// degrees as its nozzle opens. Drawn over what the texture holds (no clear).
//
// Description block:
//   <[display_f18_noz][noz][0]
//       <[zvgetinput<double>][Engine1Nozzle][Engine.Left.Nozzle]>    0 closed .. 1 open; unlinked 0
//       <[zvgetinput<double>][Engine2Nozzle][Engine.Right.Nozzle]>
//   >
#include "foundation/zvmath.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

inline constexpr float32 f18_noz_band[4] = {0.1289f, 0.1445f, 0.3164f, 1};
inline constexpr float32 f18_noz_hub[4] = {0.0156f, 0.0156f, 0.0156f, 1};
inline constexpr float32 f18_noz_needle[4] = {0.8f, 0.8f, 0.8f, 1};

class display_f18_noz : public graphics
{
    ZV_DECLARE_TYPE(display_f18_noz)
public:
    static constexpr float32 kCanvas = 1024;

    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);

    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Engine1Nozzle;
    zvgetinput<float64> Engine2Nozzle;
};

template <typename P>
void display_f18_noz::PaintScreen(P& paint)
{
    constexpr float32 kPi = zvmath::kPi32;
    constexpr float32 kHalfPi = zvmath::kPi32 / 2;
    const float32 left = float32(Engine1Nozzle.Get());
    const float32 right = float32(Engine2Nozzle.Get());
    paint.SetCanvasSize(kCanvas, kCanvas);
    display_draw::SetColour(paint, f18_noz_band);
    paint.ArcBand(8, 476, 47, 40, 3 * kHalfPi, 2 * kPi);
    paint.ArcBand(202, 476, 47, 40, kPi, 3 * kHalfPi);
    display_draw::SetColour(paint, f18_noz_hub);
    paint.ArcBand(8, 476, 13.5f, 27, 3 * kHalfPi, 2 * kPi);
    paint.ArcBand(202, 476, 13.5f, 27, kPi, 3 * kHalfPi);
    // Not clamped: a value outside 0..1 turns its needle past the dial.
    // No needle for a value that is not a number or infinite.
    display_draw::SetColour(paint, f18_noz_needle);
    if (std::isfinite(left * -kHalfPi))
    {
        paint.PushTranslate(15, 467);
        paint.PushRotate(kPi);
        paint.PushRotate(left * -kHalfPi);
        display_draw::FillKite(paint, 8, 46, 10);
        paint.Pop();
        paint.Pop();
        paint.Pop();
    }
    if (std::isfinite(right * kHalfPi))
    {
        paint.PushTranslate(195, 467);
        paint.PushRotate(right * kHalfPi);
        display_draw::FillKite(paint, 8, 46, 10);
        paint.Pop();
        paint.Pop();
    }
    paint.Flush();
}
