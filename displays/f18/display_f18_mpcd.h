#pragma once
// The F/A-18 multipurpose colour display's horizontal-situation page: a heading-up compass rose
// with the aircraft symbol, track and selected-heading markers, the selected heading and course as
// numbers and the pushbutton legends, all in green on a very dark green page, and over it a
// heading-up moving map of NDBs, VORs, airports and the route. Four input properties, the layout
// fixed when its resources load.
//
// Description block:
//   <[display_f18_mpcd][mpcd][0]
//       <[vector2_float64][TargetSize][221.184 221.184]>   page, in the units of TargetScale; the
//                                                          compass fits 0.432 of the texture width
//       <[vector2_float64][TargetPosition][0 0]>           its lower-left corner (default 1000 1000)
//       <[vector2_float64][TargetScale][512 512]>          texture width and height in those units
//       <[float64][FontSize][18]>                          map symbol size, same units
//       <[zvgetinput<double>][InputHeading][...]>          radians counterclockwise from east, as
//       <[zvgetinput<double>][InputTrack][...]>            InputSelectedHeading and InputSelectedCourse;
//   >                                                      unlinked 0 (east up)
// A TargetScale with a zero or non-finite component would divide the layout into infinity: such
// an object logs one error line when its resources load and draws nothing. Without a navigation
// object the page is drawn without its map.
#include "displays/display_frame.h"
#include "displays/f18/hud_frame.h"
#include "foundation/zvmath.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

namespace display_f18_mpcd_layout
{
inline constexpr float32 kBackground[4] = {0, 0.03f, 0, 1};
inline constexpr float32 kPageScale = 0.001f;  // the compass page is laid out in thousandths
inline constexpr float32 kRoseCentre = 216;
inline constexpr float32 kRoseRadius = 155;
inline constexpr float32 kTextSize = 14.5f;
inline constexpr float32 kLineWidth = 1;
inline constexpr float32 kLineStep = 11.6f;  // of the vertical legends
inline constexpr float64 kMapRadius = 0.216;
inline constexpr float64 kMapScale = 0.00001;  // canvas units per metre
inline constexpr float32 kDegree = 0.0174532925f;
inline constexpr float32 kHalfPi = 1.57079637f;
inline constexpr float32 kTwoPi = 6.28318548f;
inline constexpr float64 kDegreesPerRadian = 57.3;
}  // namespace display_f18_mpcd_layout

class display_f18_mpcd : public graphics
{
    ZV_DECLARE_TYPE(display_f18_mpcd)
public:
    display_f18_mpcd();
    ~display_f18_mpcd() override;

    // Layout, page style, map symbols, colours and symbol size.
    void LoadResources(const zvstring& model_folder) override;
    // The layout alone; false (nothing drawn) when it is not finite.
    bool UpdateLayout();
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    // The compass page in thousandths about the page's lower-left corner.
    template <typename P>
    void PaintHsiPage(P& paint);

    // InputHeading + the magnetic variation at the aircraft (0 without navigation).
    float64 MapHeading() const;
    bool HasLayout() const { return layout_valid; }
    // a brought into [0, 2 pi]; 2 pi itself stays.
    static float32 Wrap(float32 a);
    // The compass degrees of a direction: wrap(pi/2 - a) x 57.3 rounded, three digits and a degree
    // sign; an empty text (and false) when (pi/2 - a) x 57.3 has no number (not finite, or beyond
    // the int32 range before the wrap).
    static bool CompassText(zvstring& text, float32 a);

    static void RegisterProperties(zvtypeinfo& type);

    display_moving_map map;
    zvpaint_style page_style;
    zvgetinput<float64> InputHeading;
    zvgetinput<float64> InputTrack;
    zvgetinput<float64> InputSelectedHeading;
    zvgetinput<float64> InputSelectedCourse;
    zvvector2d TargetScale{1000, 1000};
    zvvector2d TargetPosition{1000, 1000};
    zvvector2d TargetSize{1000, 1000};
    float64 FontSize = 18;
    // Layout in units of the 1 x 1 canvas.
    float32 page_width = 1000;
    float32 page_height = 1000;
    float32 page_x = 0;
    float32 page_y = 0;
    float32 symbol_size = 0.01f;
    bool layout_valid = true;
    // The two numbers of the frame, kept so that a frame allocates nothing.
    zvstring heading_text;
    zvstring course_text;

private:
    template <typename P>
    void DrawRose(P& paint, float32 h);
    template <typename P>
    void DrawMarkers(P& paint, float32 h, float32 t, float32 s);
    template <typename P>
    void DrawLegends(P& paint);
    template <typename P>
    void Text(P& paint, float32 x, float32 y, const zvstring& text, int32 alignment)
    {
        paint.TextStyled(x, y, text, display_f18_mpcd_layout::kTextSize, alignment, page_style);
    }
    template <typename P>
    void Vertical(P& paint, float32 x, float32 y, const zvstring& text, int32 alignment)
    {
        display_draw::TextVertical(paint, x, y, text, display_f18_mpcd_layout::kTextSize,
                                   display_f18_mpcd_layout::kLineStep, alignment, page_style);
    }
};

template <typename P>
void display_f18_mpcd::PaintScreen(P& paint)
{
    if (!layout_valid)
        return;
    paint.SetCanvasSize(1, 1);
    paint.PushTranslate(page_x, page_y);
    paint.PushClipRect(0, 0, page_width, page_height);
    display_draw::SetColour(paint, display_f18_mpcd_layout::kBackground);
    paint.FillRect(0, 0, 1, 1);
    display_draw::SetColour(paint, page_style.colour);
    PaintHsiPage(paint);
    paint.PushTranslate(page_width / 2, page_height / 2);
    // No map without a heading to turn it by.
    if (map.navigation && std::isfinite(MapHeading()))
    {
        map.SetHeading(MapHeading());
        map.SetRadius(display_f18_mpcd_layout::kMapRadius);
        map.SetScale(display_f18_mpcd_layout::kMapScale);
        map.DrawNDBs(paint);
        map.DrawVORs(paint);
        map.DrawAirports(paint);
        map.DrawRoute(paint);
    }
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_f18_mpcd::PaintHsiPage(P& paint)
{
    const float32 h = float32(InputHeading.Get());
    const float32 t = float32(InputTrack.Get());
    const float32 s = float32(InputSelectedHeading.Get());
    const float32 c = float32(InputSelectedCourse.Get());
    paint.PushScale(display_f18_mpcd_layout::kPageScale);
    paint.PushTranslate(display_f18_mpcd_layout::kRoseCentre, display_f18_mpcd_layout::kRoseCentre);
    // The aircraft symbol: fuselage, wings and tail.
    paint.Line(0, 0, 0, 15, display_f18_mpcd_layout::kLineWidth);
    paint.Line(8, -5, 25, -5, display_f18_mpcd_layout::kLineWidth);
    paint.Line(-25, -5, -8, -5, display_f18_mpcd_layout::kLineWidth);
    paint.Line(0, -38, 0, -11, display_f18_mpcd_layout::kLineWidth);
    paint.Line(-5, -36, 5, -36, display_f18_mpcd_layout::kLineWidth);
    DrawRose(paint, h);
    DrawMarkers(paint, h, t, s);
    paint.Pop();

    static const zvstring hsel("HSEL");
    static const zvstring csel("CSEL");
    // A selected heading or course without a number shows its label alone.
    Text(paint, 52, 55, hsel, 0);
    if (CompassText(heading_text, s))
        Text(paint, 52, 40.5f, heading_text, 0);
    Text(paint, 352, 55, csel, 0);
    if (CompassText(course_text, c))
        Text(paint, 352, 40.5f, course_text, 0);
    DrawLegends(paint);
    paint.Pop();
}

// North toward the current heading: letters at the cardinal points, numbers every 30 degrees
// between them and ticks every 10 degrees elsewhere, every text upright.
template <typename P>
void display_f18_mpcd::DrawRose(P& paint, float32 h)
{
    static const zvstring letters[] = {zvstring("N"), zvstring("E"), zvstring("S"), zvstring("W")};
    static const float32 letter_places[4][2] = {
        {0, display_f18_mpcd_layout::kRoseRadius},
        {display_f18_mpcd_layout::kRoseRadius, 0},
        {0, -display_f18_mpcd_layout::kRoseRadius},
        {-display_f18_mpcd_layout::kRoseRadius, 0}};
    static const zvstring numbers[2][4] = {{zvstring("3"), zvstring("12"), zvstring("21"), zvstring("30")},
                                           {zvstring("6"), zvstring("15"), zvstring("24"), zvstring("33")}};
    const float32 rose = display_f18_mpcd_layout::kHalfPi - h;
    // No rose for a heading that is not a number or infinite.
    if (!std::isfinite(rose))
        return;
    paint.PushRotate(rose);
    for (int32 i = 0; i < 4; ++i)
    {
        paint.PushTranslate(letter_places[i][0], letter_places[i][1]);
        paint.PushRotate(-rose);
        Text(paint, 0, 0, letters[i], 17);
        paint.Pop();
        paint.Pop();
    }
    for (int32 set = 0; set < 2; ++set)
    {
        const float32 offset = -30 * display_f18_mpcd_layout::kDegree * float32(set + 1);
        paint.PushRotate(offset);
        for (int32 i = 0; i < 4; ++i)
        {
            const float32 turn = -10 * display_f18_mpcd_layout::kDegree * float32(9 * i);
            paint.PushRotate(turn);
            paint.PushTranslate(0, display_f18_mpcd_layout::kRoseRadius);
            paint.PushRotate(-(rose + offset + turn));
            Text(paint, 0, 0, numbers[set][i], 17);
            paint.Pop();
            paint.Pop();
            paint.Pop();
        }
        paint.Pop();
    }
    for (int32 set = 0; set < 2; ++set)
    {
        paint.PushRotate(-10 * display_f18_mpcd_layout::kDegree * float32(set + 1));
        for (int32 k = 0; k <= 33; k += 3)
        {
            paint.PushRotate(-10 * display_f18_mpcd_layout::kDegree * float32(k));
            paint.Line(150, 0, 160, 0, display_f18_mpcd_layout::kLineWidth);
            paint.Pop();
        }
        paint.Pop();
    }
    paint.Pop();
}

// The track diamond and the selected-heading box, each turned from the top by its angle from the
// heading.
template <typename P>
void display_f18_mpcd::DrawMarkers(P& paint, float32 h, float32 t, float32 s)
{
    // Each marker only while its angle from the heading is a number.
    const float32 track = Wrap(t - h);
    if (std::isfinite(track))
    {
        paint.PushRotate(track);
        display_draw::DiamondColour(paint, 0, 139, 6, 9, display_f18_mpcd_layout::kLineWidth, page_style.colour);
        paint.Line(0, 133, 0, 121, display_f18_mpcd_layout::kLineWidth);
        paint.Pop();
    }

    const float32 selected = Wrap(s - h);
    if (!std::isfinite(selected))
        return;
    paint.PushRotate(selected);
    paint.PushTranslate(0, 160);
    paint.Line(0, 0, 0, 7, display_f18_mpcd_layout::kLineWidth);
    paint.Line(7, 0, 7, 7, display_f18_mpcd_layout::kLineWidth);
    paint.Line(-7, 0, -7, 7, display_f18_mpcd_layout::kLineWidth);
    paint.Line(-7, 0, 7, 0, display_f18_mpcd_layout::kLineWidth);
    paint.Line(-7, 7, 7, 7, display_f18_mpcd_layout::kLineWidth);
    paint.Pop();
    paint.Pop();
}

// The pushbutton legends around the page: they never change.
template <typename P>
void display_f18_mpcd::DrawLegends(P& paint)
{
    struct legend
    {
        zvstring text;
        float32 x, y;
    };
    static const legend top[] = {{zvstring("POS/INS"), 70, 422}, {zvstring("UPDT"), 138, 422},
                                 {zvstring("SCL/40"), 212, 422}, {zvstring("MK 2"), 281, 422},
                                 {zvstring("DATA"), 350, 422}};
    static const legend bottom[] = {{zvstring("SENSORS"), 70, 10}, {zvstring("L4MAP"), 138, 10},
                                    {zvstring("MENU"), 212, 10},   {zvstring("TIMEUFC"), 281, 10},
                                    {zvstring("AUTO"), 350, 10}};
    static const legend left[] = {{zvstring("TCN"), 10, 325}, {zvstring("ILS"), 10, 256},
                                  {zvstring("MODE"), 10, 187}, {zvstring("VEC"), 10, 113},
                                  {zvstring("ACL"), 10, 45}};
    static const zvstring waypoint("WYPT");
    static const zvstring one("1");
    static const zvstring designate("NAVDSG");
    static const zvstring sequence("SEQ1");
    for (const legend& l : top)
        Text(paint, l.x, l.y, l.text, 33);
    Vertical(paint, 412, 325, waypoint, 18);
    Text(paint, 412, 221.5f, one, 18);
    display_draw::ArrowUp(paint, 407, 271, 30, 15, 7, display_f18_mpcd_layout::kLineWidth);
    display_draw::ArrowDown(paint, 407, 172, 30, 15, 7, display_f18_mpcd_layout::kLineWidth);
    Vertical(paint, 412, 113, designate, 18);
    Vertical(paint, 412, 45, sequence, 2);
    for (const legend& l : bottom)
        Text(paint, l.x, l.y, l.text, 1);
    for (const legend& l : left)
        Vertical(paint, l.x, l.y, l.text, 16);
}
