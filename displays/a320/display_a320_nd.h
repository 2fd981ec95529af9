#pragma once
// The navigation display (screen 4): the mode geometry that every element of the screen shares,
// the receiver the screen shows, and the drawer as its list of steps in drawing order.
//
// Included at the end of display_a320.h: the screen's methods are members of the complete class.
//
// Modes: 0 ROSE ILS, 1 ROSE VOR, 2 ROSE NAV, 3 ARC, 4 PLAN. Any other mode draws no compass, no
// map and no pointers, only the flags and the data fields. Range indexes 0 to 5 (the reader
// clamps them) select 10 x 2^range NM for the ARC radius V and 5 x 2^range NM for ROSE and PLAN.
#include "displays/a320/display_a320.h"
#include "displays/a320/display_a320_palette.h"
#include "displays/display_frame.h"
#include "foundation/zvmath.h"
#include "foundation/zvstring.h"
#include "paint/display_draw.h"

#include <cmath>

namespace display_a320_nd
{
enum mode : int32
{
    kRoseIls = 0,
    kRoseVor = 1,
    kRoseNav = 2,
    kArc = 3,
    kPlan = 4
};
inline constexpr int32 kMaxRange = 5;
inline constexpr float32 kRadiansPerDegree = zvmath::kPi32 / 180;

// The screen's reader: every input of the navigation display with its conversion (Range clamped
// to 0..5, FlightPlanScroll rounded half up around -10 so that -0.6 gives the aircraft, -1).
const display_frame::input_reader<display_a320_state>& InputReader();

// Compass centre, radius V and map scale of one frame.
struct geometry
{
    int32 mode = kRoseIls;
    int32 range = 0;  // 0 to 5
    bool compass = false;  // one of the five modes
    float32 centre_x = 337;
    float32 centre_y = 343.74f;
    float32 radius = 215.68f;  // V
    float64 map_scale = 0;  // canvas units per metre

    bool Arc() const { return mode == kArc; }
    bool Rose() const { return mode >= kRoseIls && mode <= kRoseNav; }
    bool Plan() const { return mode == kPlan; }
    // ROSE NAV, ARC and PLAN carry the moving map.
    bool HasMap() const { return mode >= kRoseNav && mode <= kPlan; }
};
geometry Geometry(int32 mode, int32 range);

// The receiver the screen shows: ROSE VOR the VOR receiver of NAVSelected, every other mode the
// landing-system receiver of ILSSelected. The glide slope always comes from the landing-system
// receiver of ILSSelected, the TO/FROM value from the VOR receiver of NAVSelected.
struct receiver
{
    const zvstring* label = nullptr;  // "VOR1", "VOR2", "ILS1" or "ILS2"
    const zvstring* identifier = nullptr;
    bool tuned = false;
    bool manually_tuned = false;
    bool course_set = false;
    float32 frequency = 0;
    float32 course = 0;
    float32 localizer_signal = 0;
    float32 localizer_deviation = 0;
    float32 glide_slope_signal = 0;
    float32 glide_slope_deviation = 0;
    float32 to_from = 0;
};
receiver SelectedReceiver(const display_a320& display);

// "0" to "36": the compass labels, a tenth of the mark value.
const zvstring& CompassLabel(int32 tens);
// The label of the half ring (ROSE, PLAN) or half arc (ARC), or of the compass ring (ROSE, PLAN)
// or three-quarter arc (ARC), for a range of 0 to 5.
const zvstring& RangeLabel(bool arc, bool outer, int32 range);
// A compass mark value in 5-degree steps brought into 0..360: below 0 by whole turns up, above 360
// by whole turns down, so that 360 keeps its value and 370 becomes 10.
int64 WrapMark(int64 mark);
// The degree sign, the single character 0xB0.
const zvstring& DegreeSign();
// Whole degrees (rounded by the caller) brought into 0..360 by whole turns, three digits: only
// values above 360 are reduced, so 360 stays "360" and 0 is "000". Nothing, and false, for a
// value with no readout.
bool FormatDegrees(zvstring& out, float32 degrees);
// A distance in metres as nautical miles in tenths: one decimal below 20, none from 20.
void FormatNauticalMiles(zvstring& out, float32 metres);

// The steps of the drawer; each pops what it pushes, except the compass frame, which the first
// step pushes and the twelfth pops.
template <typename P>
class drawer
{
public:
    drawer(display_a320& display_in, P& paint_in);

    bool HasCompass() const { return g.compass; }

    // 1. Clip (5, 5, 664, 664) and the translation to the compass centre.
    void BeginCompassFrame();
    // 2. The ARC, ROSE or PLAN compass with its range rings.
    void DrawCompass();
    // 3. Range labels in cyan.
    void DrawRangeLabels();
    // 4. Bearing pointers of the VOR and ADF receivers (display_a320_nd_pointers.h).
    void DrawBearingPointers();
    // 5. Track diamond, track line and the selected heading index or value.
    void DrawTrackAndSelectedHeading();
    // 6. Landing-system course pointer on the compass (display_a320_nd_pointers.h).
    void DrawCoursePointer();
    // 7. Deviation scales of ROSE ILS and ROSE VOR (display_a320_nd_pointers.h).
    void DrawDeviationScales();
    // 8. TCAS 2.5 NM marks.
    void DrawTcasMarks();
    // 9. Moving map and route markers (display_a320_nd_map.h).
    void DrawMovingMapAndRouteMarkers();
    // 10. The aircraft symbol.
    void DrawAircraftSymbol();
    // 11. Lubber line, then the cross-track deviation (display_a320_nd_map.h).
    void DrawLubberLine();
    void DrawCrossTrackDeviation();
    // 12. Pops the compass frame; the failure flags and the change message.
    void EndCompassFrame();
    void DrawFlagsAndChangeMessage();
    // 13. Data fields around the compass (display_a320_nd_fields.h).
    void DrawDataFields();

    // The moving map's heading, radius, scale, symbol size and centre for this frame; only with a
    // navigation database.
    void PlaceMovingMap();

private:
    const float32* CompassColour() const { return heading_lost ? a320_red : a320_white; }
    void DrawArcCompass();
    void DrawArcGraduations();
    void DrawRoseCompass();
    void DrawRoseGraduations();
    void DrawPlanCompass();
    void DrawSelectedHeading();
    // Pointers and scales.
    void DrawPointer1(float32 u, float32 v_len);
    void DrawPointer2(float32 u, float32 v_len);
    void DrawCourseArrow(const float32* colour);
    // Map and route markers.
    bool MapShown() const;
    void DrawMapLayers();
    void DrawRouteMarkers();
    bool MarkerPosition(float32 distance, bool on_track, float32& x, float32& y) const;
    const float32* VerticalColour() const;
    // Data fields.
    void DrawSpeedsAndWind();
    void DrawReceiverField();
    void DrawNextWaypointField();
    void DrawLeftSourceBox();
    void DrawRightSourceBox();
    void DrawSourceTexts(bool right, bool vor, int32 number);
    void DrawChronometer();
    void DrawMessageBoxes();

    display_a320& display;
    const display_a320_state& s;
    P& paint;
    geometry g;
    // The heading flag, or a heading with no value: the compass shows a lost heading.
    bool heading_lost;
};
}  // namespace display_a320_nd

template <typename P>
void display_a320::RenderNavigationDisplay(P& paint)
{
    ReadNavigationDisplayInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, a320_background);
    DrawNavigationDisplay(paint);
    display_frame::EndScreen(paint, kCanvas, kCanvas, a320_veil);
}

template <typename P>
void display_a320::DrawNavigationDisplay(P& paint)
{
    display_a320_nd::drawer<P> nd(*this, paint);
    if (nd.HasCompass())
    {
        nd.BeginCompassFrame();
        nd.DrawCompass();
        nd.DrawRangeLabels();
        nd.DrawBearingPointers();
        nd.DrawTrackAndSelectedHeading();
        nd.DrawCoursePointer();
        nd.DrawDeviationScales();
        nd.DrawTcasMarks();
        nd.DrawMovingMapAndRouteMarkers();
        nd.DrawAircraftSymbol();
        nd.DrawLubberLine();
        nd.DrawCrossTrackDeviation();
        nd.EndCompassFrame();
    }
    nd.DrawFlagsAndChangeMessage();
    nd.DrawDataFields();
}

namespace display_a320_nd
{
template <typename P>
drawer<P>::drawer(display_a320& display_in, P& paint_in)
    : display(display_in), s(display_in.state), paint(paint_in),
      g(display_a320_nd::Geometry(display_in.state.Mode, display_in.state.Range)),
      heading_lost(display_in.state.HeadingRedFlag || !std::isfinite(display_in.state.Heading))
{
}

template <typename P>
void drawer<P>::BeginCompassFrame()
{
    paint.PushClipRect(5, 5, 664, 664);
    paint.PushTranslate(g.centre_x, g.centre_y);
}

template <typename P>
void drawer<P>::EndCompassFrame()
{
    paint.Pop();
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawCompass()
{
    display_draw::SetColour(paint, CompassColour());
    if (g.Arc())
        DrawArcCompass();
    else if (g.Plan())
        DrawPlanCompass();
    else
        DrawRoseCompass();
}

template <typename P>
void drawer<P>::DrawArcCompass()
{
    const float32 v = g.radius;
    // The top 100 degrees of the compass circle.
    paint.ArcBand(0, 0, v, 2, 0.6983f, 1.5708f);
    paint.ArcBand(0, 0, v, 2, 1.5708f, 2.4433f);
    paint.Arc(0, 0, 0.75f * v, 2, 11.5f, 0.1748f, 2.9668f);
    paint.Arc(0, 0, 0.5f * v, 2, 11.5f, 0.1748f, 2.9668f);
    // The inner arc would sit on the TCAS marks of the smallest range.
    if (g.range != 0 || s.TCASStandby)
        paint.Arc(0, 0, 0.25f * v, 2, 11.5f, 0, zvmath::kPi32);
    if (!heading_lost)
        DrawArcGraduations();
}

template <typename P>
void drawer<P>::DrawArcGraduations()
{
    const float32 v = g.radius;
    // A heading of many turns is brought back by whole turns, so that the marks turn by small angles.
    float32 h = 90 - s.Heading * 57.3f;
    if (!(std::fabs(h) <= 720))
        h = std::fmod(h, 360.0f);
    // (int) of the rounded heading in fifths; NaN gives 0 and huge values saturate.
    const int64 h0 = display_frame::ToInt(float64(std::round(h)) * 0.2);
    for (int64 i = -10; i <= 11; ++i)
    {
        const int64 unwrapped = (h0 + i) * 5;
        const int64 m = WrapMark(unwrapped);
        paint.PushRotate((h - float32(unwrapped)) * kRadiansPerDegree);
        if (m % 10 == 0)
        {
            paint.Line(0, v, 0, v + 23.7922f, 2);
            paint.Text(0, v + 27.3610f, CompassLabel(int32(m / 10)), m % 30 == 0 ? 31.9f : 23.2f, 1);
        }
        else
            paint.Line(0, v, 0, v + 11.8961f, 2);
        paint.Pop();
    }
}

template <typename P>
void drawer<P>::DrawRoseCompass()
{
    const float32 v = g.radius;
    paint.Circle(0, 0, v, 2);
    if (g.range != 0 || s.TCASStandby)
        display_draw::DashedCircle(paint, 0, 0, 0.5f * v, 2, 0.55f, 20);
    if (heading_lost)
        return;
    DrawRoseGraduations();
    // Index triangles fixed to the display every 45 degrees but at the top.
    for (int32 k = 1; k < 8; ++k)
    {
        paint.PushRotate(-float32(45 * k) * kRadiansPerDegree);
        paint.FillTriangle(0, v + 1, 7.5055537f, v + 14, -7.5055537f, v + 14);
        paint.Pop();
    }
}

template <typename P>
void drawer<P>::DrawRoseGraduations()
{
    const float32 v = g.radius;
    paint.PushRotate(zvmath::kPi32 / 2 - s.Heading);
    for (int32 m = 0; m < 360; m += 5)
    {
        paint.PushRotate(-float32(m) * kRadiansPerDegree);
        paint.Line(0, v, 0, v + (m % 10 == 0 ? 14.0f : 5.0f), 2);
        if (m % 30 == 0)
            paint.Text(0, v + 19, CompassLabel(m / 10), 29, 1);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawPlanCompass()
{
    const float32 v = g.radius;
    paint.Circle(0, 0, v, 2);
    display_draw::DashedCircle(paint, 0, 0, 0.5f * v, 2, 0.55f, 20);
    if (heading_lost)
        return;
    // North up: the triangles and letters stay fixed to the display.
    for (int32 k = 0; k < 4; ++k)
    {
        paint.PushRotate(float32(k) * zvmath::kPi32 / 2);
        paint.FillTriangle(v - 20, 10, v - 20, -10, v, 0);
        paint.Pop();
    }
    static const zvstring north("N"), east("E"), south("S"), west("W");
    paint.Text(0, v - 20, north, 29, 33);
    paint.Text(v - 25, 0, east, 29, 18);
    paint.Text(0, 20 - v, south, 29, 1);
    paint.Text(25 - v, 0, west, 29, 16);
}

template <typename P>
void drawer<P>::DrawRangeLabels()
{
    display_draw::SetColour(paint, a320_bright_cyan);
    const float32 v = g.radius;
    if (g.Arc())
    {
        // Inside the three-quarter and the half arc, 25 degrees above the horizontal, both sides.
        for (const bool outer : {true, false})
        {
            const zvstring& label = RangeLabel(true, outer, g.range);
            const float32 r = (outer ? 0.75f : 0.5f) * v - 18;
            paint.Text(-r * 0.9063426f, r * 0.4225436f, label, 23.2f, 0);
            paint.Text(r * 0.9063426f, r * 0.4225436f, label, 23.2f, 2);
        }
        return;
    }
    // Lower left, inside the half ring and the compass ring.
    for (const bool outer : {false, true})
    {
        const float32 r = (outer ? 1.0f : 0.5f) * v - 18;
        paint.Text(r * -0.7072116f, r * -0.7070020f, RangeLabel(false, outer, g.range), 23.2f, 16);
    }
}

template <typename P>
void drawer<P>::DrawTrackAndSelectedHeading()
{
    if (g.Plan() || heading_lost)
        return;
    // A track or selected heading with no value has no symbol.
    if (std::isfinite(s.Track))
    {
        const float32 v = g.radius;
        display_draw::SetColour(paint, a320_green);
        paint.PushRotate(s.Track - s.Heading);
        display_draw::Diamond(paint, 0, v - 10, 11.5f, 20, 2);
        if (g.mode == kRoseNav || g.Arc())
        {
            static const zvstring hdg("HDG"), trk("TRK"), ga_trk("GA_TRK"), nav_fmc("NAV_FMC");
            const zvstring& active = s.AutopilotActiveLateralMode;
            const bool heading_mode = active == hdg || active == trk || active == ga_trk;
            if (heading_mode || (active.IsEmpty() && s.AutopilotArmedLateralMode != nav_fmc))
                paint.Line(0, 0, 0, v - 20, 2);
        }
        paint.Pop();
    }
    if (s.SelectedHeadingActive && std::isfinite(s.SelectedHeading))
        DrawSelectedHeading();
}

template <typename P>
void drawer<P>::DrawSelectedHeading()
{
    const float32 v = g.radius;
    display_draw::SetColour(paint, a320_cyan);
    const float32 d = zvmath::WrapFloat(s.SelectedHeading - s.Heading, -zvmath::kPi32, zvmath::kPi32);
    // Beyond the ARC's 50 degrees either side the index would leave the arc: the value instead.
    if (g.Arc() && std::fabs(d) > 0.8725f)
    {
        // Checked before the wrap: a heading of no compass value shows no number.
        zvstring value;  // inline: three digits need no heap
        if (display_frame::Showable(float64(zvmath::kPi32 / 2 - s.SelectedHeading) * 57.3))
        {
            const float32 degrees =
                std::round(zvmath::WrapFloat(zvmath::kPi32 / 2 - s.SelectedHeading, 0, zvmath::kTwoPi32) * 57.3f);
            zvstring::AssignInt64(value, display_frame::ToInt(degrees), 3, 10);
        }
        paint.PushRotate(d >= 0 ? 0.65f : -0.65f);
        paint.Text(0, v + 55, value, 23.2f, 1);
        paint.Pop();
        return;
    }
    paint.PushRotate(d);
    paint.PushTranslate(0, v);
    const float32 index[8] = {4, 0, 15.6f, 26, -15.6f, 26, -4, 0};
    paint.Polyline(index, 4, 2);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void drawer<P>::DrawTcasMarks()
{
    if (s.TCASStandby || g.range > 1 || g.Plan())
        return;
    display_draw::SetColour(paint, a320_white);
    // The marks ring 2.5 NM out: a quarter of the ARC radius or half the ROSE radius at range 0.
    const float32 r = (g.Arc() ? 0.25f : 0.5f) * g.radius / float32(g.range + 1);
    const int32 first = g.Arc() ? -60 : 0;
    const int32 last = g.Arc() ? 60 : 330;
    for (int32 degrees = first; degrees <= last; degrees += 30)
    {
        const float32 a = float32(degrees) * kRadiansPerDegree;
        const float32 x = std::sin(a);
        const float32 y = std::cos(a);
        paint.Line(r * x, r * y, (r + 7) * x, (r + 7) * y, 2);
    }
}

template <typename P>
void drawer<P>::PlaceMovingMap()
{
    display_moving_map& map = display.moving_map;
    map.SetHeading(float64(s.Declination) + (g.Plan() ? zvmath::kPi / 2 : float64(s.Heading)));
    map.SetRadius(g.Plan() ? 2 * g.radius : g.radius);
    map.SetScale(g.map_scale);
    map.SetSymbolSize(26.1);
    if (g.Plan())
        map.CentreOnWaypoint(s.FlightPlanScroll);
    else
        map.CentreOnAircraft();
}

template <typename P>
void drawer<P>::DrawAircraftSymbol()
{
    if (heading_lost)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Circle(0, 0, 10, 2);
        return;
    }
    // In PLAN the symbol stands where the map puts the aircraft, turned to its heading; without a
    // navigation database, or before the aircraft has a position (the map gives NaN), it stays at
    // the centre.
    float32 x = 0, y = 0;
    const bool plan = g.Plan();
    if (plan)
    {
        if (display.moving_map.navigation)
        {
            PlaceMovingMap();
            display.moving_map.AircraftScreenPosition(x, y);
            if (!std::isfinite(x) || !std::isfinite(y))
                x = y = 0;
        }
        paint.PushTranslate(x, y);
        paint.PushRotate(s.Heading - zvmath::kPi32 / 2);
    }
    display_draw::SetColour(paint, a320_yellow_2);
    paint.FillRect(-2.5f, -45, 5, 73);
    paint.FillRect(-37, -2.5f, 74, 5);
    paint.FillRect(-12, -37.5f, 24, 5);
    // Round ends of the fuselage, the wings and the tail.
    zvpaint_style& ends = display.FlagTextStyle;
    ends.SetColor(a320_yellow_2);
    const float32 discs[12] = {0, 28, 0, -45, -37, 0, 37, 0, -12, -35, 12, -35};
    for (int32 i = 0; i < 6; ++i)
        paint.FillCircle(discs[2 * i], discs[2 * i + 1], 2.5f, ends);
    if (plan)
    {
        paint.Pop();
        paint.Pop();
    }
}

template <typename P>
void drawer<P>::DrawLubberLine()
{
    if (g.Plan() || heading_lost)
        return;
    display_draw::SetColour(paint, a320_yellow_2);
    paint.FillRect(-2, g.radius - 22.5f, 4, 45);
}

template <typename P>
void drawer<P>::DrawFlagsAndChangeMessage()
{
    if (heading_lost)
    {
        static const zvstring text("HDG");
        display_draw::SetColour(paint, a320_red);
        paint.Text(337, 471.8f, text, 34.8f, 0x11);
    }
    if (s.MapRedFlag && g.HasMap())
    {
        static const zvstring text("MAP NOT AVAIL");
        display_draw::SetColour(paint, a320_red);
        paint.Text(337, 390.92f, text, 34.8f, 0x11);
    }
    if (s.ModeChange || s.RangeChange)
    {
        static const zvstring mode_change("MODE CHANGE"), range_change("RANGE CHANGE");
        display_draw::SetColour(paint, a320_background);
        paint.FillRect(237, 387.55f, 200, 31.9f);
        display_draw::SetColour(paint, a320_green);
        paint.Text(337, 387.55f, s.ModeChange ? mode_change : range_change, 31.9f, 1);
    }
}
}  // namespace display_a320_nd

#include "displays/a320/display_a320_nd_fields.h"
#include "displays/a320/display_a320_nd_map.h"
#include "displays/a320/display_a320_nd_pointers.h"
