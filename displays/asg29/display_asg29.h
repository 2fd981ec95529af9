#pragma once
// The ASG 29 glider's flight computer: twelve text lines on a grey-green screen, with a boot
// sequence, a menu page and a flight page. Its values come through named input properties (no
// Inputs list); its place in the texture and its text size are fixed when its resources load.
//
// Description block (every input takes a constant or a link to an output):
//   <[display_asg29][flight_computer][0]
//       <[vector2_float64][TargetScale][1000 1000]>    texture size in the units below
//       <[vector2_float64][TargetPosition][0 0]>       lower-left corner of the screen
//       <[vector2_float64][TargetSize][1000 1000]>     screen size
//       <[float64][FontSize][10]>                      text height, same units
//       <[float64][BootSequence][1]>                   0..1: blank, "****", title page, pages
//       <[float64][Page][0]>                           0 menu, 1 flight page
//       ...                                            speeds m/s, heights m, angles rad, K, s
//   >
// A TargetScale with a component of 0 (or not finite) would put the screen at infinity: such an
// object logs one error when its resources load and draws nothing.
#include "displays/asg29/display_asg29_palette.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

class display_asg29 : public graphics
{
    ZV_DECLARE_TYPE(display_asg29)
public:
    // Text alignment codes: left, right, centre (lower edge of the text cell at y).
    static constexpr int32 kLeft = 0;
    static constexpr int32 kRight = 2;
    static constexpr int32 kCentre = 1;
    static constexpr int32 kLines = 14;  // line height = screen height / 14
    static constexpr int32 kSerialNumber = 110230;

    display_asg29();
    ~display_asg29() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // The layout from the target properties and the font size, the text style and the (unused)
    // map symbols.
    void LoadResources(const zvstring& model_folder) override;
    // The layout alone; false (and nothing drawn) when it is not finite.
    bool UpdateLayout();
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    template <typename P>
    void DrawMenuPage(P& paint);
    template <typename P>
    void DrawFlightPage(P& paint);
    template <typename P>
    void DrawWindLine(P& paint, float32 line_y);
    template <typename P>
    void DrawTimeLine(P& paint, float32 line_y);

    // Lower edge of text line n (1 at the top to 12 at the bottom).
    float32 LineY(int32 n) const { return 0.98f * h - float32(n) * d; }
    // False when the target scale left the layout infinite or undefined.
    bool HasLayout() const { return layout_valid; }

    // A direction as three digits of rounded degrees and a degree sign; an empty text (and false)
    // for a direction without a value or whose degrees, before the wrap into one turn, lie beyond
    // the int32 range.
    static bool DegreeText(zvstring& text, float64 radians, float64 degrees_per_radian);
    // Hours, minutes and seconds (with_seconds) of a time in seconds, two digits each, joined by ':';
    // an empty text (and false) for a time without a value or whose smallest unit shown counts
    // beyond the int32 range.
    static bool ClockText(zvstring& text, float64 seconds, bool with_seconds);

    static void RegisterProperties(zvtypeinfo& type);

    zvpaint_style text_style;
    zvvector2d TargetScale{1000, 1000};
    zvvector2d TargetPosition{1000, 1000};
    zvvector2d TargetSize{1000, 1000};
    float64 FontSize = 10;
    // Layout in units of a 1 x 1 canvas.
    float32 w = 1000;
    float32 h = 1000;
    float32 x = 0;
    float32 y = 0;
    float32 text_size = 0.01f;
    int32 serial_number = kSerialNumber;
    zvstring program_version;
    // A number drawn inside a longer line; keeps its storage from frame to frame.
    zvstring number_text;

    // Input properties, in the object's order (the registration order differs in two places).
    zvgetinput<float64> BootSequence{1.0};
    zvgetinput<float64> Page{0.0};
    zvgetinput<float64> Heading{0.0};
    zvgetinput<float64> Voltage{0.0};
    zvgetinput<float64> UniversalTime{0.0};
    zvgetinput<float64> ElapsedTime{0.0};
    zvgetinput<float64> EstimatedTimeOfArrival{0.0};
    zvgetinput<float64> IndicatedAirspeed{0.0};
    zvgetinput<float64> GPSSpeed{0.0};
    zvgetinput<float64> GPSTrack{0.0};
    zvgetinput<float64> TravelSpeed{0.0};
    zvgetinput<float64> MacCreadySpeed{0.0};
    zvgetinput<float64> MacCready{0.0};
    zvgetinput<float64> AverageLiftToDrag{0.0};
    zvgetinput<float64> ArrivalHeight{0.0};
    zvgetinput<float64> MacCreadyZeroArrivalHeight{0.0};
    zvgetinput<float64> TotalClimbAverage{0.0};
    zvgetinput<float64> ClimbAverageVario{0.0};
    zvgetinput<float64> ClimbAverageSC{0.0};
    zvgetinput<float64> OutsideAirTemperature{273.15};
    zvgetinput<float64> PotentialAirTemperature{0.0};
    zvgetinput<float64> AltimeterGND{0.0};
    zvgetinput<float64> AltimeterMSL{0.0};
    zvgetinput<float64> AltimeterFL{0.0};
    zvgetinput<float64> WindDirection{0.0};
    zvgetinput<float64> WindStrength{0.0};
    zvgetinput<float64> WindCorrection{0.0};
    zvgetinput<zvstring> SelectedTargetIdentifier{zvstring()};
    zvgetinput<zvstring> TargetWaypointIdentifier{zvstring()};
    zvgetinput<zvstring> NearestAirfieldIdentifier{zvstring()};
    zvgetinput<zvstring> NearestAirspaceIdentifier{zvstring()};
    zvgetinput<zvstring> NearestWaypointIdentifier{zvstring()};
    zvgetinput<float64> TargetDistance{0.0};
    zvgetinput<float64> TargetDirection{0.0};
    zvgetinput<float64> CenteringAidDirection{0.0};
    zvgetinput<float64> CenteringAidImprovement{0.0};
    zvgetinput<float64> TestValue{0.0};

    // Columns: left, outer left, centre, right, outer right, three quarters; line height.
    float32 column_left = 0.06f;
    float32 column_outer_left = 0.03f;
    float32 column_centre = 500;
    float32 column_right = 1000 - 0.06f;
    float32 column_outer_right = 1000 - 0.03f;
    float32 column_quarter = 750;
    float32 d = 1000.0f / kLines;
    bool layout_valid = true;
    // Loaded for its symbols like the other computers' maps; no page draws it.
    display_moving_map moving_map;

private:
    template <typename P>
    void Text(P& paint, float32 column, int32 line, const zvstring& text, int32 alignment)
    {
        paint.TextStyled(column, LineY(line), text, text_size, alignment, text_style);
    }
    template <typename P>
    void DrawBootPage(P& paint);
    template <typename P>
    void DrawGotoBlock(P& paint);
};

template <typename P>
void display_asg29::PaintScreen(P& paint)
{
    if (!layout_valid)
        return;
    paint.SetCanvasSize(1, 1);
    paint.PushTranslate(x, y);
    paint.PushClipRect(0, 0, w, h);
    display_draw::SetColour(paint, asg29_background);
    paint.FillRect(0, 0, w, h);
    display_draw::SetColour(paint, asg29_black);

    // The boot sequence runs from 0 to 1; its exact steps 0.5 and 0.99 show the background only.
    const float64 boot = BootSequence.Get();
    if (boot > 0.01 && boot < 0.5)
    {
        static const zvstring stars("****");
        Text(paint, column_centre, 8, stars, kCentre);
    }
    else if (boot > 0.5 && boot < 0.99)
        DrawBootPage(paint);
    else if (boot > 0.99)
    {
        const int32 page = display_frame::ToInt(std::round(Page.Get()));
        if (page == 0)
            DrawMenuPage(paint);
        else if (page == 1)
            DrawFlightPage(paint);
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_asg29::DrawBootPage(P& paint)
{
    static const zvstring title("ZANDER/SDI ZS1");
    static const zvstring serial_label("Werk-Nr.:");
    static const zvstring program_label("Programm:");
    Text(paint, column_centre, 4, title, kCentre);
    Text(paint, column_outer_left, 7, serial_label, kLeft);
    zvstring serial;
    zvstring::AssignInt64(serial, serial_number, 0, 10);
    Text(paint, column_outer_right, 7, serial, kRight);
    Text(paint, column_outer_left, 9, program_label, kLeft);
    Text(paint, column_outer_right, 9, program_version, kRight);
}

template <typename P>
void display_asg29::DrawMenuPage(P& paint)
{
    static const zvstring title("menu:");
    static const zvstring entries[] = {
        zvstring("Flight Page"), zvstring("before Takeoff"), zvstring("Waypoints"),   zvstring("Routes/GoTo"),
        zvstring("nearest AFLD/WP"), zvstring("Airspace"),   zvstring("Photo Sector"), zvstring("Stop Watch"),
        zvstring("FD Recorder"), zvstring("Settings"),
    };
    static const zvstring more("v");
    Text(paint, column_outer_left, 1, title, kLeft);
    int32 line = 2;
    for (const zvstring& entry : entries)
        Text(paint, column_left, line++, entry, kLeft);
    Text(paint, column_centre, 12, more, kCentre);
}

template <typename P>
void display_asg29::DrawWindLine(P& paint, float32 line_y)
{
    static const zvstring label("W:");
    static const zvstring unit("kmh");
    paint.TextStyled(column_left, line_y, label, text_size, kLeft, text_style);
    zvstring text;
    // A number without a value (or beyond the int32 range) is left out; its labels stay.
    if (DegreeText(text, WindDirection.Get() + zvmath::kPi / 2, 57.3))
        paint.TextStyled(column_centre, line_y, text, text_size, kCentre, text_style);
    if (display_frame::AssignReadout(text, std::round(WindStrength.Get() * 3.6), 3))
        paint.TextStyled(column_quarter, line_y, text, text_size, kRight, text_style);
    paint.TextStyled(column_quarter, line_y, unit, text_size, kLeft, text_style);
}

template <typename P>
void display_asg29::DrawTimeLine(P& paint, float32 line_y)
{
    zvstring text;
    if (ClockText(text, UniversalTime.Get(), true))
        paint.TextStyled(column_left, line_y, text, text_size, kLeft, text_style);
    zvstring elapsed;
    ClockText(elapsed, ElapsedTime.Get(), false);
    text.SetLength(0);
    text.AppendNarrow(2, " (");
    text.Append(elapsed);
    text.AppendChar(u')');
    paint.TextStyled(column_right, line_y, text, text_size, kRight, text_style);
}

template <typename P>
void display_asg29::DrawGotoBlock(P& paint)
{
    const zvstring target = SelectedTargetIdentifier.Get();
    zvstring text;
    if (target.Length() == 0)
    {
        static const zvstring go_to("GOTO");
        static const zvstring no_distance("D=---km");
        static const zvstring program("A3/02");
        static const zvstring no_gps("no GPS!");
        Text(paint, column_outer_left, 6, go_to, kLeft);
        Text(paint, column_outer_right, 6, no_distance, kRight);
        Text(paint, column_outer_left, 7, program, kLeft);
        Text(paint, column_outer_right, 7, no_gps, kRight);
        return;
    }
    Text(paint, column_outer_left, 6, target, kLeft);
    // Whole kilometres to three digits and the first decimal, truncated; counted in tenths, so
    // that an exact distance shows exactly (12300 m is 12.3 km, not the 12.2 of 12.3 - 12 in
    // binary). A distance below 0 shows no tenths.
    if (const std::optional<int32> tenths = display_frame::Readout(TargetDistance.Get() * 0.01))
    {
        zvstring::AssignInt64(text, *tenths / 10, 3, 10);
        text.AppendChar(u'.');
        text.AppendChar(char16_t(u'0' + (*tenths < 0 ? 0 : *tenths % 10)));
        text.AppendNarrow(2, "km");
        Text(paint, column_centre, 6, text, kCentre);
    }
    if (DegreeText(text, TargetDirection.Get() + zvmath::kPi / 2, 57.3))
        Text(paint, column_quarter, 6, text, kLeft);

    static const zvstring go_to("Goto");
    Text(paint, column_outer_left, 7, go_to, kLeft);
    // A difference whose degrees lie beyond the int32 range has no direction left once wrapped:
    // neither a number nor an arrow.
    const float64 difference = Heading.Get() - TargetDirection.Get();
    const float64 error = display_frame::Showable(difference * 57.3)
                              ? zvmath::Wrap(difference, -zvmath::kPi, zvmath::kPi)
                              : std::numeric_limits<float64>::quiet_NaN();
    if (DegreeText(text, std::fabs(error), 57.3))
        Text(paint, column_quarter, 7, text, kLeft);
    static const zvstring right("> ");
    static const zvstring left("< ");
    if (error > 0)
        Text(paint, column_quarter, 7, right, kRight);
    else if (error < 0)
        Text(paint, column_quarter, 7, left, kRight);
}

template <typename P>
void display_asg29::DrawFlightPage(P& paint)
{
    DrawWindLine(paint, LineY(1));

    zvstring text;
    static const zvstring alt1("ALT1:");
    static const zvstring msl("MSL");
    Text(paint, column_left, 2, alt1, kLeft);
    // A number without a value (or beyond the int32 range) is left out with its unit; the labels
    // stay.
    if (display_frame::AssignReadout(text, std::round(AltimeterMSL.Get()), 4))
    {
        text.AppendChar(u'm');
        Text(paint, column_centre, 2, text, kCentre);
    }
    Text(paint, column_quarter, 2, msl, kLeft);

    static const zvstring alt5("ALT5:");
    static const zvstring fl("FL");
    Text(paint, column_left, 3, alt5, kLeft);
    if (display_frame::AssignReadout(text, std::round(AltimeterFL.Get() * 3.2808399), 5))
    {
        text.AppendNarrow(2, "ft");
        Text(paint, column_centre, 3, text, kCentre);
    }
    Text(paint, column_quarter, 3, fl, kLeft);

    // The framed block of lines 4 to 7 sits three quarters of a line lower than the others.
    paint.Rect(0.01f, LineY(8) - 0.3f * d, 0.97f * w, 5 * d, 0.005f);
    paint.PushTranslate(0, -0.75f * d);
    // "MC=" and "W=" stay without their numbers and units.
    text.SetLength(0);
    text.AppendNarrow(3, "MC=");
    if (display_frame::AssignDecimals(number_text, MacCready.Get(), 1))
    {
        text.Append(number_text);
        text.AppendNarrow(3, "m/s");
    }
    Text(paint, column_outer_left, 4, text, kLeft);
    // Heights beyond the readout's 9999 m show 9999 m with their sign; one without a number
    // (beyond the int32 range) shows none.
    if (const float64 arrival = ArrivalHeight.Get(); display_frame::Showable(arrival))
    {
        text = zvstring::FromFloat64Signed(std::clamp(arrival, -9999.0, 9999.0), 0, true);
        text.AppendChar(u'm');
        Text(paint, column_outer_right, 4, text, kRight);
    }

    text.SetLength(0);
    text.AppendNarrow(2, "W=");
    if (const float64 correction = std::fabs(WindCorrection.Get()) * 3.6; display_frame::Showable(correction))
    {
        text.Append(zvstring::FromFloat64Signed(correction, 2, true));
        text.AppendNarrow(3, "kmh");
    }
    Text(paint, column_outer_left, 5, text, kLeft);
    DrawGotoBlock(paint);
    paint.Pop();

    static const zvstring gps("GPS:");
    Text(paint, column_left, 10, gps, kLeft);
    if (display_frame::AssignDecimals(text, GPSSpeed.Get() * 3.6, 1))
    {
        text.AppendNarrow(3, "kmh");
        Text(paint, column_centre, 10, text, kCentre);
    }
    if (DegreeText(text, zvmath::kPi / 2 - GPSTrack.Get(), 57.2957795))
        Text(paint, column_right, 10, text, kRight);

    static const zvstring temp("Temp:");
    Text(paint, column_left, 11, temp, kLeft);
    const float64 celsius = OutsideAirTemperature.Get() - 273.15;
    if (display_frame::Showable(celsius))
    {
        text.SetLength(0);
        text.AppendChar(celsius < 0 ? u'-' : u'+');
        text.Append(zvstring::FromFloat64Decimals(std::fabs(celsius), 1));
        text.AppendChar(u'\u00B0');
        text.AppendChar(u'C');
        Text(paint, column_right, 11, text, kRight);
    }

    DrawTimeLine(paint, LineY(12));
}
