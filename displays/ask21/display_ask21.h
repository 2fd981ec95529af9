#pragma once
// The ASK 21 glider's panel screen: a 651 x 863 canvas with a segmented variometer fan, a
// circular-arrow symbol, a bar and a unit label on grey. Of its nine inputs only VarioValue
// drives the drawing; the others are read and kept.
//
// Description block:
//   <[display_ask21][panel][0]
//       <[vector2_float64][TargetScale][512 512]>      texture size in the units below
//       <[vector2_float64][TargetPosition][0 0]>       x from the left, y from the top
//       <[vector2_float64][TargetSize][32 32]>         drawn area
//       <[int32][RenderFunctionNumber][0]>             0 paints the panel, others only flush
//       <[list_graphics_animation_display_input][Inputs][] ...>   VarioValue in m/s
//   >
// A TargetScale with a component of 0 (or not finite) logs one error when the resources load and
// the object draws nothing.
#include "displays/ask21/display_ask21_palette.h"
#include "displays/ask21/display_target_canvas.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"
#include "scene_data/zvtexture.h"

// The values the input walk stores.
struct display_ask21_state
{
    float32 altitude = 0;
    float32 vertical_speed = 0;
    float32 value = 0;  // the last of the three auxiliary values
    float32 vario = 0;
    float32 qnh = 0;
    float32 heading = 0;
    float32 wind_speed = 0;
};

namespace display_ask21_inputs
{
inline constexpr display_frame::input_entry<display_ask21_state> kInputs[] = {
    display_frame::input_entry<display_ask21_state>::Float("Altitude", &display_ask21_state::altitude),
    display_frame::input_entry<display_ask21_state>::Float("VerticalSpeed",
                                                           &display_ask21_state::vertical_speed),
    display_frame::input_entry<display_ask21_state>::Float("AuxiliaryValue1", &display_ask21_state::value),
    display_frame::input_entry<display_ask21_state>::Float("VarioValue", &display_ask21_state::vario),
    display_frame::input_entry<display_ask21_state>::Float("AuxiliaryValue2", &display_ask21_state::value),
    display_frame::input_entry<display_ask21_state>::Float("QNH", &display_ask21_state::qnh),
    display_frame::input_entry<display_ask21_state>::Float("Heading", &display_ask21_state::heading),
    display_frame::input_entry<display_ask21_state>::Float("WindSpeed", &display_ask21_state::wind_speed),
    display_frame::input_entry<display_ask21_state>::Float("AuxiliaryValue3", &display_ask21_state::value),
};
}  // namespace display_ask21_inputs

class display_ask21 : public graphics
{
    ZV_DECLARE_TYPE(display_ask21)
public:
    static constexpr uint64 kInputCapacity = 64;
    static constexpr float32 kCanvasWidth = 651;
    static constexpr float32 kCanvasHeight = 863;
    // The fan: centre, segments of 0.25 m/s turned by 0.13 rad each, at most 20 shown.
    static constexpr float32 kFanX = 316;
    static constexpr float32 kFanY = 582;
    static constexpr float32 kSegmentTurn = -0.13f;
    static constexpr int32 kMaxSegments = 20;

    display_ask21();
    ~display_ask21() override;

    // Only says when the target scale leaves the screen without a place.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    template <typename P>
    void DrawInstruments(P& paint);

    // The fan's segments for n quarter metres per second: first to last by step (1 or -1); count
    // 0 when none.
    struct segment_range
    {
        int32 first = 0;
        int32 last = -1;
        int32 step = 1;
        int32 count = 0;
    };
    static segment_range Segments(float32 vario);
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames()
    {
        return display_frame::InputNames<display_ask21_state>({display_ask21_inputs::kInputs});
    }

    static void RegisterProperties(zvtypeinfo& type);

    display_target_canvas::target target;
    bool FlipVertically = false;  // kept; the panel is not flipped
    zvslist<graphics_animation_display_input> Inputs;
    zvstring TextureName;         // kept; the panel draws no texture
    int32 RenderFunctionNumber = 0;
    display_ask21_state state;
    // Held like the other panel displays' but set and drawn by nothing here.
    zvtexture texture;
    zvpaint_style styles[4];
};

template <typename P>
void display_ask21::PaintScreen(P& paint)
{
    if (!display_target_canvas::IsPlaceable(target))
        return;
    display_target_canvas::Place(paint, target);
    if (RenderFunctionNumber == 0)
    {
        static const display_frame::input_reader<display_ask21_state> reader(display_ask21_inputs::kInputs);
        reader.Read(Inputs, state);

        display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, ask21_grey);
        DrawInstruments(paint);
        static const zvstring unit("m");
        display_draw::SetColour(paint, ask21_dark_grey);
        paint.FillRect(13, 172, 30, 95);
        paint.Text(520, 246, unit, 37.7f, 0);
    }
    paint.Flush();
}

template <typename P>
void display_ask21::DrawInstruments(P& paint)
{
    display_draw::SetColour(paint, ask21_dark_grey);
    const segment_range range = Segments(state.vario);
    for (int32 k = 0, i = range.first; k < range.count; ++k, i += range.step)
    {
        // Segment 0 points left; each further one turns by 0.13 rad, upward for climb.
        paint.PushTranslate(kFanX, kFanY);
        paint.PushRotate(kSegmentTurn * float32(i));
        display_draw::FillKite(paint, 25, 220, 25);
        paint.Pop();
        paint.Pop();
    }
    // The hub over the segments' points, in the background grey.
    display_draw::SetColour(paint, ask21_grey);
    paint.PushTranslate(kFanX, kFanY);
    paint.ArcBand(0, 0, 20, 40, 0, 6.28f);
    paint.Pop();

    // The circular-arrow symbol: an open ring with an arrow head at one end and a bar across it.
    display_draw::SetColour(paint, ask21_dark_grey);
    paint.PushTranslate(442, kFanY);
    paint.ArcBand(0, 0, 20, 7, 0.3f, 5.98f);
    paint.PushRotate(0.9f);
    paint.PushTranslate(20, 0);
    // Counterclockwise, as the painter fills with soft edges outward.
    paint.FillTriangle(-15, 0, 0, -15, 15, 0);
    paint.Pop();
    paint.Line(-27.5f, 0, -12.5f, 0, 7);
    paint.Pop();
    paint.Pop();
}
