#pragma once
// The C172's moving map: NDBs, VORs, airports and the active route around the aircraft in a
// rectangle of its screen's texture, with the aircraft arrow at the rectangle's centre. It has no
// Inputs list: its two live values come through input properties, the rest is fixed when its
// resources load.
//
// Description block:
//   <[display_c172][map][0]
//       <[vector2_float64][TargetSize][512 512]>      map rectangle, in the units of TargetScale
//       <[vector2_float64][TargetPosition][0 0]>      its lower-left corner (default 1000 1000:
//                                                     outside the texture, nothing visible)
//       <[vector2_float64][TargetScale][512 512]>     texture width and height in those units
//       <[float64][FontSize][16]>                     symbol and label size, same units
//       <[vector4_float32][ColorRoute][1 0 1 1]>      Color* RGBA 0..1, default white; the active
//                                                     leg takes ColorRoute too
//       <[zvgetinput<double>][InputZoom][1]>          scale 2^zoom x 5e-6 canvas units per metre
//       <[zvgetinput<double>][InputHeading][...]>     radians; unlinked 0: the map heading is the
//                                                     magnetic variation
//   >
// A TargetScale with a zero or non-finite component would divide the layout into infinity: such
// an object logs one error line when its resources load and draws nothing.
#include "displays/c172/display_c172_palette.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

class display_c172 : public graphics
{
    ZV_DECLARE_TYPE(display_c172)
public:
    // Canvas units per metre at zoom 0: 2^1 x 5e-6 puts 100 km on one canvas unit at the default zoom.
    static constexpr float64 kScaleAtZoomZero = 0.000005;

    display_c172();
    ~display_c172() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Layout, symbols, map colours and symbol size.
    void LoadResources(const zvstring& model_folder) override;
    // The layout alone; false (nothing drawn) when it is not finite.
    bool UpdateLayout();
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    template <typename P>
    void DrawAircraft(P& paint);

    // Magnetic variation at the aircraft (0 without navigation) + InputHeading.
    float64 MapHeading() const;
    // 2^InputZoom x 5e-6.
    float64 MapScale() const;
    bool HasLayout() const { return layout_valid; }

    static void RegisterProperties(zvtypeinfo& type);

    display_moving_map map;
    zvvector2d TargetScale{1000, 1000};
    zvvector2d TargetPosition{1000, 1000};
    zvvector2d TargetSize{1000, 1000};
    float64 FontSize = 10;
    // Layout in units of the 1 x 1 canvas.
    float32 map_width = 1000;
    float32 map_height = 1000;
    float32 map_x = 0;
    float32 map_y = 0;
    float64 symbol_size = 0.01;
    zvvector4f ColorAircraft = c172_default_colour;
    zvvector4f ColorVOR = c172_default_colour;
    zvvector4f ColorNDB = c172_default_colour;
    zvvector4f ColorAirport = c172_default_colour;
    zvvector4f ColorRoute = c172_default_colour;
    zvvector4f ColorWaypoint = c172_default_colour;
    zvvector4f ColorNextWaypoint = c172_default_colour;
    zvvector4f ColorRouteWaypoint = c172_default_colour;
    zvgetinput<float64> InputZoom{1.0};
    zvgetinput<float64> InputHeading;
    // ColorAircraft as loaded.
    float32 aircraft_colour[4] = {1, 1, 1, 1};
    bool layout_valid = true;
};

template <typename P>
void display_c172::PaintScreen(P& paint)
{
    if (!layout_valid)
        return;
    paint.SetCanvasSize(1, 1);
    paint.PushTranslate(map_x, map_y);
    paint.PushClipRect(0, 0, map_width, map_height);
    paint.PushTranslate(map_width / 2, map_height / 2);
    const float64 scale = MapScale();
    // Without navigation there is nothing to place; a zoom that is not a number leaves no scale,
    // and a heading that is not finite no direction: then the map draws nothing.
    if (map.navigation && std::isfinite(scale) && std::isfinite(MapHeading()))
    {
        map.SetHeading(MapHeading());
        map.SetRadius(map_width);
        map.SetScale(scale);
        map.DrawNDBs(paint);
        map.DrawVORs(paint);
        map.DrawAirports(paint);
        map.DrawRoute(paint);
    }
    paint.Pop();
    paint.PushTranslate(map_width / 2, map_height / 2);
    DrawAircraft(paint);
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

// An arrowhead pointing up with its tip on the aircraft: the left half filled, both halves
// outlined. Its size is fixed in canvas units, whatever FontSize says.
template <typename P>
void display_c172::DrawAircraft(P& paint)
{
    display_draw::SetColour(paint, aircraft_colour);
    paint.FillTriangle(0, 0, -0.02f, -0.05f, 0, -0.0375f);
    display_draw::TriangleColour(paint, -0.002f, 0, -0.02f, -0.05f, -0.002f, -0.0375f, 0.004f, aircraft_colour);
    display_draw::TriangleColour(paint, 0.002f, 0, 0.002f, -0.0375f, 0.02f, -0.05f, 0.004f, aircraft_colour);
}
