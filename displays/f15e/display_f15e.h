#pragma once
// The F-15E multipurpose display: RenderFunctionNumber 0 paints the attitude director page, 1 the
// horizontal situation page and 2 the engine page; any other number paints nothing. Each page
// reads its own input names from Inputs into its own values (a later duplicate wins, a missing
// input keeps its last value), so one page's values never change another's.
//
// Description block:
//   <[display_f15e][mpd][0]
//       <[int32][RenderFunctionNumber][0]>
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
#include "displays/display_frame.h"
#include "displays/f15e/display_f15e_palette.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

struct display_f15e_adi_values
{
    float32 vertical_speed = 0;
    float32 altitude = 0;
    float32 heading = 0;
    float32 selected_heading = 0;
    float32 pitch = 0;
    float32 bank = 0;
    float32 balance = 0;
    float32 glide_slope_deviation = 0;
    float32 glide_slope_signal = 0;
    float32 signal = 0;  // read, not drawn here
    float32 localizer_deviation = 0;
    float32 angle_of_attack = 0;
    float32 calibrated_airspeed = 0;
    float32 rate_of_turn = 0;
};

struct display_f15e_hsi_values
{
    float32 heading = 0;
    float32 selected_heading = 0;
    float32 course = 0;
    float32 signal = 0;
    float32 localizer_deviation = 0;
    float32 to_from = 0;
    float32 radial1 = 0;
    float32 radial2 = 0;
    float32 dme_distance1 = 0;
    float32 dme_distance2 = 0;
    float32 dme1_hours = 0;
    float32 dme1_minutes = 0;
    float32 dme1_seconds = 0;
    float32 dme2_hours = 0;
    float32 dme2_minutes = 0;
    float32 dme2_seconds = 0;
    // Kept, not drawn.
    float32 glide_slope_deviation = 0;
    float32 glide_slope_signal = 0;
    float32 nav1_frequency = 0;
    float32 nav2_frequency = 0;
    float32 dme_speed1 = 0;
    float32 dme_speed2 = 0;
    float32 signal2 = 0;
};

struct display_f15e_engine_values
{
    // Engine 1 is the left column, engine 2 the right.
    float32 n1_left = 0;
    float32 n1_right = 0;
    float32 egt_left = 0;
    float32 egt_right = 0;
    float32 fuel_flow_left = 0;
    float32 fuel_flow_right = 0;
    float32 oil_pressure_left = 0;
    float32 oil_pressure_right = 0;
    float32 nozzle_left = 0;
    float32 nozzle_right = 0;
};

class display_f15e : public graphics
{
    ZV_DECLARE_TYPE(display_f15e)
public:
    static constexpr uint64 kInputCapacity = 64;
    static constexpr float32 kWidth = 678;
    static constexpr float32 kHeight = 692;
    static constexpr float32 kEngineWidth = 588;
    static constexpr float32 kEngineHeight = 582;

    display_f15e();

    // The two ladder styles and the map's symbols (loaded, though no page draws the map).
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);

    template <typename P>
    void PaintAdiPage(P& paint);
    template <typename P>
    void PaintAttitudeBall(P& paint);
    template <typename P>
    void PaintBallScene(P& paint, float32 pitch_offset);
    template <typename P>
    void PaintHeadingTape(P& paint);
    template <typename P>
    void PaintIlsScales(P& paint);
    template <typename P>
    void PaintHsiPage(P& paint);
    template <typename P>
    void PaintHsi(P& paint);
    template <typename P>
    void PaintHsiLegends(P& paint);
    template <typename P>
    void PaintEnginePage(P& paint);

    static void RegisterProperties(zvtypeinfo& type);
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();

    display_f15e_adi_values adi;
    display_f15e_hsi_values hsi;
    display_f15e_engine_values engine;
    zvslist<graphics_animation_display_input> Inputs;
    display_moving_map moving_map;
    // The description of this display speaks of five styles, but only the two ladder styles are
    // ever used; the map keeps its own symbol styles.
    zvpaint_style sky_ladder_style;
    zvpaint_style ground_ladder_style;
    int32 RenderFunctionNumber = 0;

private:
    template <typename P>
    void PaintHsiReadouts(P& paint);
    template <typename P>
    void PaintVorBlock(P& paint, float32 x, const zvstring& title, float32 radial, float32 distance, float32 hours,
                       float32 minutes, float32 seconds);
    template <typename P>
    void PaintNozzleDial(P& paint, float32 x, float32 value);

    // Texts built each frame, kept so that later frames need no memory.
    zvstring text;
    zvstring part;
};

#include "displays/f15e/display_f15e_adi.h"
#include "displays/f15e/display_f15e_engine.h"
#include "displays/f15e/display_f15e_hsi.h"

template <typename P>
void display_f15e::PaintScreen(P& paint)
{
    switch (RenderFunctionNumber)
    {
    case 0:
        PaintAdiPage(paint);
        break;
    case 1:
        PaintHsiPage(paint);
        break;
    case 2:
    {
        static const display_frame::input_reader<display_f15e_engine_values> reader(display_f15e_layout::kEngineInputs);
        reader.Read(Inputs, engine);
        display_frame::BeginScreen(paint, kEngineWidth, kEngineHeight, f15e_dark);
        PaintEnginePage(paint);
        break;
    }
    default:
        return;
    }
    paint.Flush();
}
