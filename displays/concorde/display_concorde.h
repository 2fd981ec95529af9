#pragma once
// The Concorde's vertical-speed dial: a 994 x 994 canvas with a non-linear scale of 0 to 6000 feet
// per minute for climb (above 9 o'clock) and descent (below), a needle, a small aircraft symbol
// with a ring of marks, and a red and a green band. It reads one input, VerticalSpeed in m/s, and
// is placed in its texture by the same target properties as the ASK 21 panel.
//
// Description block:
//   <[display_concorde][vsi][0]
//       <[vector2_float64][TargetScale][512 512]>
//       <[vector2_float64][TargetPosition][0 0]>
//       <[vector2_float64][TargetSize][32 32]>
//       <[int32][RenderFunctionNumber][0]>             0 paints the dial, others only flush
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
// A TargetScale with a component of 0 (or not finite) logs one error when the resources load and
// the object draws nothing.
#include "displays/ask21/display_target_canvas.h"
#include "displays/concorde/display_concorde_palette.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"
#include "scene_data/zvtexture.h"

#include <cmath>

struct display_concorde_state
{
    float32 vertical_speed = 0;
};

namespace display_concorde_inputs
{
inline constexpr display_frame::input_entry<display_concorde_state> kInputs[] = {
    display_frame::input_entry<display_concorde_state>::Float("VerticalSpeed",
                                                              &display_concorde_state::vertical_speed),
};
}  // namespace display_concorde_inputs

class display_concorde : public graphics
{
    ZV_DECLARE_TYPE(display_concorde)
public:
    static constexpr uint64 kInputCapacity = 64;
    static constexpr float32 kCanvas = 994;
    static constexpr float32 kCentre = 497;
    // Feet per minute / 6000 of one metre per second: 196.8504 / 6000.
    static constexpr float64 kFullScalePerMetrePerSecond = 0.0328084;
    // The green band shows while the descent is less than 2 m/s (c above this).
    static constexpr float64 kGreenBandLimit = -0.06561679;

    display_concorde();
    ~display_concorde() override;

    // Only says when the target scale leaves the screen without a place.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    template <typename P>
    void DrawDial(P& paint);
    template <typename P>
    void DrawScaleAndNeedle(P& paint);

    // The scale position c of a vertical speed in m/s: 1 at 6000 ft/min, limited to [-1, 1]
    // (NaN shows as 0).
    static float64 ScalePosition(float64 vertical_speed);
    // The needle's turn in radians from 9 o'clock, negative (clockwise, upward) for climb. Three
    // pieces per side; the middle and outer ones do not meet at |c| = 0.33333, where the needle
    // steps by about 1.2 degrees.
    static float64 NeedleAngle(float64 c);
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames()
    {
        return display_frame::InputNames<display_concorde_state>({display_concorde_inputs::kInputs});
    }

    static void RegisterProperties(zvtypeinfo& type);

    display_concorde_state state;
    display_target_canvas::target target;
    bool FlipVertically = false;  // kept; the dial is not flipped
    zvslist<graphics_animation_display_input> Inputs;
    zvtexture texture;            // not loaded by this class
    zvstring TextureName;         // kept; the dial draws no texture
    int32 RenderFunctionNumber = 0;

private:
    // A radial line at d degrees above (side 1) or below (side -1) 9 o'clock, from radius r0 to r1
    // about the point that the pushed frame has at its origin.
    template <typename P>
    static void Radial(P& paint, float64 degrees, float32 side, float32 r0, float32 r1, float32 width);
};

template <typename P>
void display_concorde::PaintScreen(P& paint)
{
    if (!display_target_canvas::IsPlaceable(target))
        return;
    display_target_canvas::Place(paint, target);
    if (RenderFunctionNumber == 0)
        DrawDial(paint);
    paint.Flush();
}

template <typename P>
void display_concorde::Radial(P& paint, float64 degrees, float32 side, float32 r0, float32 r1, float32 width)
{
    const float64 angle = degrees * (zvmath::kPi / 180);
    const float32 x = float32(-std::cos(angle));
    const float32 y = side * float32(std::sin(angle));
    paint.Line(r0 * x, r0 * y, r1 * x, r1 * y, width);
}

template <typename P>
void display_concorde::DrawDial(P& paint)
{
    static const display_frame::input_reader<display_concorde_state> reader(display_concorde_inputs::kInputs);
    reader.Read(Inputs, state);

    display_frame::BeginScreen(paint, kCanvas, kCanvas, concorde_background);
    DrawScaleAndNeedle(paint);

    // The aircraft seen from behind above the centre, and its ring of marks.
    display_draw::SetColour(paint, concorde_white);
    paint.PushTranslate(kCentre, kCentre - 93.05357f);
    paint.FillRect(-2, -45, 4, 70);
    paint.FillRect(-35, -4, 70, 8);
    paint.FillRect(-15, -35, 30, 4);
    for (int32 step = 0; step <= 13; ++step)
    {
        Radial(paint, 180.0 - 30.0 * step, 1, 60, 85, 5);
        Radial(paint, 180.0 - 30.0 * step, 1, 177.857f, 182.857f, 5);
    }
    paint.Pop();

    // The bands, in the frame turned to 9 o'clock like the needle's.
    paint.PushTranslate(kCentre, kCentre);
    paint.PushRotate(zvmath::kPi32);
    if (ScalePosition(state.vertical_speed) > kGreenBandLimit)
    {
        // The same arc as from 1.123158 down to 0.4947835, swept upward: the painter's band
        // softens its edges by the sweep's direction, and swept downward it shows only as a
        // faint outline.
        display_draw::SetColour(paint, concorde_green_band);
        paint.ArcBand(0, 0, 412, 25, 0.4947835f, 1.123158f);
    }
    display_draw::SetColour(paint, concorde_red_band);
    paint.ArcBand(0, 0, 412, 25, -2.9665f, 0.4947835f);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_concorde::DrawScaleAndNeedle(P& paint)
{
    struct graduation
    {
        float64 degrees;
        float32 length;
        float32 width;
    };
    static constexpr graduation kGraduations[] = {
        {36, 35, 5},    {90, 35, 5},   {118, 35, 5},   {134, 35, 5},   {149, 35, 5},   {163, 35, 5},
        {7.2, 25, 3},   {14.4, 25, 3}, {21.6, 25, 3},  {28.8, 25, 3},  {43.2, 25, 3},  {50.4, 25, 3},
        {57.6, 25, 3},  {64.8, 25, 3}, {72, 50, 7},    {108, 50, 7},   {125, 50, 7},   {141, 50, 7},
        {156, 50, 7},   {169.97, 25, 7},
    };
    constexpr float32 kInner = 400;
    constexpr float32 kLabelSize = 37.7f * 2.5f;
    constexpr int32 kCentred = 0x11;

    display_draw::SetColour(paint, concorde_white);
    paint.PushTranslate(kCentre, kCentre);
    for (const graduation& g : kGraduations)
    {
        Radial(paint, g.degrees, 1, kInner, kInner + g.length, g.width);
        Radial(paint, g.degrees, -1, kInner, kInner + g.length, g.width);
    }
    Radial(paint, 0, 1, kInner, kInner + 25, 7);

    static const zvstring kHalf(".5"), kOne("1"), kTwo("2"), kFour("4"), kSix("6"), kZero("0");
    const struct
    {
        const zvstring& text;
        float64 degrees;
        float32 size;
    } labels[] = {{kHalf, 36, 0.8f * kLabelSize}, {kOne, 70, kLabelSize}, {kTwo, 110, kLabelSize},
                  {kFour, 141, kLabelSize}};
    for (const auto& l : labels)
    {
        const float64 angle = l.degrees * (zvmath::kPi / 180);
        const float32 x = float32(-480 * std::cos(angle));
        const float32 y = float32(480 * std::sin(angle));
        paint.Text(x, y, l.text, l.size, kCentred);
        paint.Text(x, -y, l.text, l.size, kCentred);
    }
    paint.Text(452.96677f, 80.131775f, kSix, kLabelSize, kCentred);
    paint.Text(452.96677f, -80.131775f, kSix, kLabelSize, kCentred);
    paint.Text(-460, 0, kZero, kLabelSize, kCentred);

    // The needle, in the frame turned to 9 o'clock and then by the needle's angle.
    paint.PushRotate(zvmath::kPi32);
    paint.PushRotate(float32(NeedleAngle(ScalePosition(state.vertical_speed))));
    paint.Line(100, 0, 310, 0, 14);
    // Counterclockwise, as the painter fills with soft edges outward.
    paint.FillTriangle(310, -21, 380, 0, 310, 21);
    paint.Pop();
    paint.Pop();
    paint.Pop();
}
