/*
 * Draws the navigation display screen from the `state` that `ReadNDInputs` fills.
 * `DrawNavigationDisplay` clips to the screen band and draws in this order: the speeds and wind,
 * the moving map, the stopwatch, the compass for the current mode, the next-waypoint field and the
 * bearing pointer boxes. Each draw step reads `state` only. A value with no number drops its text
 * or mark but keeps its label. Transforms are pushed and popped in pairs, so each step starts in
 * the same frame as the one before it.
 */
#pragma once
// Screen 4 of display_a380, the navigation display: speeds and wind, the moving map around the
// mode's centre, the stopwatch, the mode's compass (rose, arc or plan) with its pointers and
// course, the top-right data field and the bearing pointer boxes. Included at the end of
// display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace a380_nd
{
// Converts metres per second to knots; 10 m/s gives about 19.4 kt.
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
// One nautical mile is 1852 m, and 1852 × 0.00053996 gives 1.0 NM.
inline constexpr float32 kNauticalMilesPerMetre = 0.00053996f;
inline constexpr float32 kPi = zvmath::kPi32;
inline constexpr float32 kTwoPi = zvmath::kTwoPi32;
// The rose, plan and other modes' centre and radius; the arc's.
inline constexpr float32 kRoseX = 285, kRoseY = 475, kRoseRadius = 200;
// The arc radius of 344 is also `r` in `DrawNDArc`, whose range arcs at 258, 172 and 86 are three,
// two and one quarters of it.
inline constexpr float32 kArcX = 285, kArcY = 298, kArcRadius = 344;
// Full range at zoom 0 in metres: 5 NM, the arc 10 NM.
inline constexpr float64 kRoseRange = 9260;
// The arc's range is twice the rose's; each zoom step doubles or halves both through `ldexp`.
inline constexpr float64 kArcRange = 18520;
// Limits the zoom exponent so that 2^30 × 18520 m stays a finite, nonzero scale divisor.
inline constexpr int32 kFarthestZoom = 30;
// Arc mode: track diamond size and pointer widths as fractions of the radius.
inline constexpr float32 kArcMark = 0.04f * kArcRadius;
// With a radius of 344, the mark is 13.76 and the pointer 10.32.
inline constexpr float32 kArcPointer = 0.03f * kArcRadius;

// The three rose modes are 0 to 2 in a row, so `DrawNavigationDisplay` picks the rose with a
// single range test.
enum mode : int32
{
    kIlsRose = 0,
    kVorRose = 1,
    kNavRose = 2,
    kArc = 3,
    kPlan = 4
};

// Knots of a speed, truncated toward zero, at least digits wide; nothing for one with no value.
// True when written.
inline bool Knots(zvstring& text, float32 metres_per_second, int64 digits)
{
    // The speed is turned into knots first, and `AssignReadout` decides whether the result is
    // writable and pads it to `digits`.
    return display_frame::AssignReadout(text, float64(metres_per_second) * kKnotsPerMetrePerSecond, digits);
}
// A whole compass value of degrees brought into 0..359 (one turn either way, as the fields do).
inline int32 CompassDegrees(float32 degrees)
{
    // Only one turn is taken off either way: 365 gives 5 and -10 gives 350, but 725 gives 365.
    int32 d = display_frame::ToInt(degrees);
    if (d >= 360)
        d -= 360;
    else if (d < 0)
        d += 360;
    return d;
}
// The compass degrees of a math angle: (7.853982 - angle) x 57.3.
inline int32 CompassOf(float32 angle)
{
    // `Finite` guards the angle so a number always comes back; callers test `ShowableCompass`
    // before drawing it.
    return CompassDegrees(a380_pfd::WithinTurns((7.853982f - a380_pfd::Finite(angle)) * a380_pfd::kDegreesPerRadian));
}
// CompassOf has a number to show: the angle has a value whose degrees are a readout's.
inline bool ShowableCompass(float32 angle)
{
    // The raw angle is used here, without `Finite`, so a non-finite angle is reported as not
    // showable even though `CompassOf` still returns a number for it.
    return display_frame::Showable((7.853982f - angle) * a380_pfd::kDegreesPerRadian);
}
// Wraps into 0 to 2π, so a difference of -0.5 rad becomes about 5.783 rad before it is used as a
// rotation.
inline float32 Turn(float32 angle) { return zvmath::WrapFloat(a380_pfd::Finite(angle), 0, kTwoPi); }
// A mark placed relative to the heading has no place when either angle has no value.
inline bool Placed(float32 heading, float32 angle) { return std::isfinite(heading) && std::isfinite(angle); }
// A bearing pointer's form (1 VOR, -1 ADF), or 0 when it has no place.
inline int32 PlacedForm(int32 form, float32 heading, float32 radial, float32 bearing)
{
    // Only the angle of the chosen form is checked. A radial decides for a VOR pointer (form 1)
    // and a bearing for an ADF pointer (form -1), so an ADF pointer with no bearing gives 0 even
    // when its radial has a value.
    return form != 0 && Placed(heading, form > 0 ? radial : bearing) ? form : 0;
}

// The range labels of a zoom step (held to the table's rows 0 to 6): inner, outer.
const zvstring& RangeLabel(bool arc, int32 zoom, int32 outer);
}  // namespace a380_nd

// Inputs are read before `BeginScreen` and drawing, so every draw step sees this frame's `state`.
template <typename P>
void display_a380::RenderND(P& paint)
{
    ReadNDInputs();
    BeginScreen(paint, 4);
    DrawNavigationDisplay(paint);
    display_draw::SetColour(paint, a380_grey);
    // The grey rule at y 196 runs along the lower edge of the clip that `DrawNavigationDisplay`
    // uses, and it is drawn after the clip is popped so it stays visible.
    paint.Line(20, 196, 540, 196, 4);
}

template <typename P>
void display_a380::DrawNavigationDisplay(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    const int32 mode = s.Mode;
    // This clip is undone by the final `Pop` of the method; each step in between must pop what it
    // pushes.
    paint.PushClipRect(0, 196, 560, 552);
    DrawNDSpeedsAndWind(paint);

    // 2: the map around the mode's centre.
    const bool arc = mode == kArc;
    const float32 radius = arc ? kArcRadius : kRoseRadius;
    // The translate and the extra `Push` put the map in the mode's centre frame; both are undone
    // by the two `Pop` calls after the aircraft symbol.
    paint.PushTranslate(arc ? kArcX : kRoseX, arc ? kArcY : kRoseY);
    paint.Push();
    const float64 declination = a380_pfd::Finite(s.Declination);
    // In plan mode the map turns by declination plus π/2 whatever the heading; in the other modes
    // it turns with declination plus heading, which gives a heading-up map.
    moving_map.SetHeading(declination + (mode == kPlan ? zvmath::kPi / 2 : float64(a380_pfd::Finite(s.Heading))));
    moving_map.SetRadius(radius);
    // Zoom steps beyond 30 either way keep the 30th step's scale, which stays finite and above 0.
    const int32 zoom = std::clamp(s.Zoom, -kFarthestZoom, kFarthestZoom);
    // Scale is pixels per metre. For a rose at zoom 1 that is 200 / (9260 × 2) ≈ 0.0108, and at
    // zoom -1 it is 200 / 4630 ≈ 0.0432.
    moving_map.SetScale(float64(radius) / std::ldexp(arc ? kArcRange : kRoseRange, zoom));
    moving_map.SetSymbolSize(30);
    // Without the model's navigation database there is nothing to put on the map; without a
    // declination, or a heading for the heading-up map, the map has no orientation.
    if (moving_map.navigation && std::isfinite(s.Declination) && (mode == kPlan || std::isfinite(s.Heading)))
    {
        // Each navaid layer has its own switch; the route legs and the destination runway below
        // are drawn whenever the guard above holds.
        if (s.NDBSwitch)
            moving_map.DrawNDBs(paint);
        if (s.VORDSwitch)
            moving_map.DrawVORs(paint);
        if (s.ARPTSwitch)
            moving_map.DrawAirports(paint);
        if (s.WPTSwitch)
            moving_map.DrawWaypoints(paint);
        moving_map.DrawRouteLegs(paint);
        moving_map.DrawDestinationRunwayDefault(paint);
    }
    if (mode == kPlan && std::isfinite(s.Heading))
    {
        // Only the plan map stays fixed, so the symbol turns with the heading instead; the other
        // modes draw it unrotated with the compass.
        paint.PushRotate(s.Heading - kPi / 2);
        DrawNDAircraftSymbol(paint);
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();

    // 3: stopwatch.
    const float32 minutes = s.StopwatchTime / 60;
    // For 125 s, the time is 2.083 minutes, so `m` is 2 and the seconds come from 0.083 × 60 ≈ 5,
    // giving "02' 05\" ". A time of 0 or less, or a minute count `Readout` rejects, shows nothing.
    const std::optional<int32> whole_minutes = display_frame::Readout(std::trunc(float64(minutes)));
    if (s.StopwatchTime > 0 && whole_minutes)
    {
        const int32 m = *whole_minutes;
        const int32 seconds = display_frame::ToInt((minutes - float32(m)) * 60);
        zvstring text;
        zvstring number;
        zvstring::AssignInt64(text, m, 2, 10);
        text += zvstring_literal("' ");
        zvstring::AssignInt64(number, seconds, 2, 10);
        text += number;
        text += zvstring_literal("\" ");
        float32 w = 0, h = 0;
        paint.TextSize(text, 29, w, h);
        display_draw::SetColour(paint, a380_dark_grey);
        // The dark backing box is sized from the measured text plus 4, so it grows with a
        // three-digit minute count.
        paint.FillRect(14, 317, w + 4, 29);
        display_draw::SetColour(paint, a380_bright_green);
        paint.Text(20, 317, text, 29, 0);
    }

    // 4: the mode's compass; 5: the next waypoint for NAV, arc and plan.
    if (mode >= kIlsRose && mode <= kNavRose)
        DrawNDRose(paint);
    else if (mode == kArc)
        DrawNDArc(paint);
    else if (mode == kPlan)
        DrawNDPlan(paint);
    // The ILS and VOR roses use the top-right field for their course instead of the waypoint.
    if (mode == kNavRose || mode == kArc || mode == kPlan)
        DrawNDNextWaypoint(paint);

    // 6, 7: the bearing pointer boxes.
    DrawNDPointerBoxes(paint);
    paint.Pop();
}

// 1: ground speed, true airspeed, wind direction and speed, and the wind arrow.
template <typename P>
void display_a380::DrawNDSpeedsAndWind(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    // Built once per program run rather than on each frame.
    static const zvstring gs("GS");
    static const zvstring tas("TAS");
    static const zvstring slash("/");
    zvstring text;
    display_draw::SetColour(paint, a380_white);
    paint.Text(10, 714, gs, 23.2f, 0);
    paint.Text(85, 714, tas, 23.2f, 0);
    paint.Text(60, 684, slash, 23.2f, 0);
    display_draw::SetColour(paint, a380_bright_green);
    // A value with no number is left out; its label stays.
    if (Knots(text, s.GroundSpeed, 3))
        paint.Text(40, 714, text, 29, 0);
    if (Knots(text, s.TrueAirSpeed, 3))
        paint.Text(165, 714, text, 29, 2);
    // Uses `WindHeading` with the 4.712389 offset rather than the 7.853982 of `CompassOf`.
    int32 direction =
        display_frame::ToInt(a380_pfd::WithinTurns((4.712389f - a380_pfd::Finite(s.WindHeading)) * a380_pfd::kDegreesPerRadian));
    // Unlike `CompassDegrees`, only values above 360 are reduced, so exactly 360 is shown as 360.
    if (direction > 360)
        direction -= 360;
    if (direction < 0)
        direction += 360;
    // The number and the arrow depend on the raw wind heading being showable, even though
    // `direction` was computed from a `Finite` one.
    const bool wind_direction = display_frame::Showable((4.712389f - s.WindHeading) * a380_pfd::kDegreesPerRadian);
    if (wind_direction)
    {
        zvstring::AssignInt64(text, direction, 0, 10);
        paint.Text(55, 684, text, 29, 2);
    }
    if (Knots(text, s.WindSpeed, 0))
        paint.Text(70, 684, text, 29, 0);
    // The arrow is drawn relative to the heading, so without one only the numbers remain.
    if (!wind_direction || !std::isfinite(s.Heading))
        return;
    paint.PushTranslate(55, 654.725f);
    // The arrow's angle is the wind heading minus the aircraft heading plus π/2.
    paint.PushRotate(a380_pfd::Finite(s.WindHeading) - a380_pfd::Finite(s.Heading) + kPi / 2);
    // A shaft from -16 to 24 along x, with two barbs meeting at its tip (24, 0).
    paint.Line(-16, 0, 24, 0, 2);
    paint.Line(10, 10, 24, 0, 2);
    paint.Line(10, -10, 24, 0, 2);
    paint.Pop();
    paint.Pop();
}

// The yellow aircraft symbol, nose toward +y, in the current frame.
template <typename P>
void display_a380::DrawNDAircraftSymbol(P& paint)
{
    display_draw::SetColour(paint, a380_yellow);
    // The fuselage spans y -45 to 25, the wings are 70 wide at y 0 and the tail bar is 30 wide at
    // y -35.
    paint.FillRect(-2, -45, 4, 70);
    paint.FillRect(-35, -2, 70, 4);
    paint.FillRect(-15, -35, 30, 4);
}

// Rotation of a bearing pointer or course: pi - heading + its angle.
inline float32 display_a380::NDPointerTurn(float32 angle) const
{
    // `Finite` keeps the rotation a number; callers gate on `Placed` or `PlacedForm` first.
    return a380_nd::kPi - a380_pfd::Finite(state.Heading) + a380_pfd::Finite(angle);
}

// Pointer forms: 1 VOR, -1 ADF, 0 none (the ADF test first).
inline int32 display_a380::NDPointerForm(float32 switch_position, float32 signal) const
{
    // Below -0.5 the result is ADF whatever the signal. Above 0.5 it is VOR only with a signal
    // above 0.5, so switch 1 with signal 0.3 gives 0, as does any switch between -0.5 and 0.5.
    if (switch_position < -0.5f)
        return -1;
    return switch_position > 0.5f && signal > 0.5f ? 1 : 0;
}

template <typename P>
void display_a380::DrawNDRose(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    // Wrapped into 0 up to 360 so the start step below is not negative.
    float32 compass = a380_pfd::WithinTurns((7.853982f - a380_pfd::Finite(s.Heading)) * a380_pfd::kDegreesPerRadian);  // G
    if (compass < 0)
        compass += 360;
    if (compass >= 360)
        compass -= 360;

    paint.PushTranslate(kRoseX, kRoseY);
    display_draw::SetColour(paint, a380_white);
    paint.Circle(0, 0, 200, 2);
    paint.Arc(0, 0, 100, 2, 10, 0, kTwoPi);

    // 2: 72 steps of 5 degrees, labels every 30; no card without a heading.
    zvstring label;
    // Snaps to the nearest whole step: with a heading of 47, 47 / 5 = 9.4 gives 9, so the card
    // starts at 45.
    const int32 start = 5 * display_frame::ToInt(compass / 5);
    // An empty range skips the loop entirely when the heading has no value.
    const int32 steps_end = std::isfinite(s.Heading) ? start + 360 : start;
    for (int32 t = start; t < steps_end; t += 5)
    {
        const int32 k = t;
        // `t` runs up to start + 355, which can be as high as 715, so values above 360 are brought
        // back; 390 is shown as 30.
        const int32 shown = k < 0 ? k + 360 : (k > 360 ? k - 360 : k);
        // Each tick turns by the compass minus its own degrees, so the tick equal to the heading
        // sits at rotation 0, beside the lubber line.
        paint.PushRotate((compass - float32(t)) / a380_pfd::kDegreesPerRadian);
        paint.PushTranslate(0, 200);
        if (k % 30 == 0)
        {
            // Labels are tens of degrees: 90 is shown as 9, and 0 and 360 are both shown as 0.
            zvstring::AssignInt64(label, shown == 0 || shown == 360 ? 0 : shown / 10, 0, 10);
            paint.Text(0, 15, label, 29, 1);
        }
        // Ten-degree steps get a 10-long tick drawn over the 6-long one that every step gets.
        if (k % 10 == 0)
            paint.Line(0, 10, 0, 0, 2);
        paint.Line(0, 6, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // 3: lubber line and seven triangles.
    for (int32 i = 0; i < 8; ++i)
    {
        // Eight positions 45° apart: the first is the yellow lubber line and the other seven are
        // triangles.
        paint.PushRotate(float32(i) * kPi / 4);
        paint.PushTranslate(0, 200);
        if (i == 0)
        {
            display_draw::SetColour(paint, a380_yellow);
            paint.Line(0, -17, 0, 25.5f, 4);
            display_draw::SetColour(paint, a380_white);
        }
        else
            paint.FillTriangle(0, 0, 8, 17, -8, 17);
        paint.Pop();
        paint.Pop();
    }

    // 4: selected heading; 5: track.
    if (Placed(s.Heading, s.SelectedHeading))
    {
        // Turns by 2π minus the heading-to-selected difference; `Placed` has already ruled out a
        // missing angle.
        paint.PushRotate(kTwoPi - (s.Heading - s.SelectedHeading));
        paint.PushTranslate(0, 200);
        display_draw::TriangleColour(paint, 0, 0, -17, 29.445f, 17, 29.445f, 3, a380_cyan);
        paint.Pop();
        paint.Pop();
    }
    if (Placed(s.Heading, s.Track))
    {
        // `Difference` of the two values in degrees gives the rotation; radians come from dividing
        // by `kDegreesPerRadian`.
        const float32 track =
            a380_pfd_lower::Difference(a380_pfd_lower::Degrees(s.Track), a380_pfd_lower::Degrees(s.Heading));
        paint.PushRotate(track / a380_pfd::kDegreesPerRadian);
        paint.PushTranslate(0, 200);
        display_draw::DiamondColour(paint, 0, -16, 16, 20, 3, a380_green);
        paint.Pop();
        paint.Pop();
    }

    // 6: aircraft symbol.
    DrawNDAircraftSymbol(paint);

    // 7: bearing pointer 1.
    const int32 first =
        PlacedForm(NDPointerForm(s.ADFVOR1Switch, s.NAV1SignalStrength), s.Heading, s.NAV1Radial, s.ADF1Bearing);
    // Zero means no form, or no angle for the chosen form, so nothing is drawn.
    if (first != 0)
    {
        // White marks VOR and green marks ADF, in the arrows, the pointer boxes and the field
        // below alike.
        const float32* colour = first > 0 ? a380_white : a380_green;
        paint.PushRotate(NDPointerTurn(first > 0 ? s.NAV1Radial : s.ADF1Bearing));
        display_draw::SetColour(paint, colour);
        paint.Line(0, -200, 0, -100, 2);
        paint.Line(0, 200, 0, 100, 2);
        display_draw::TriangleFilledOutlined(paint, -10, -170, 10, -170, 0, -150, 2, colour, a380_black);
        display_draw::TriangleFilledOutlined(paint, -10, 160, 10, 160, 0, 180, 2, colour, a380_black);
        paint.Pop();
    }

    // 8: bearing pointer 2.
    const int32 second =
        PlacedForm(NDPointerForm(s.ADFVOR2Switch, s.NAV2SignalStrength), s.Heading, s.NAV2Radial, s.ADF2Bearing);
    if (second != 0)
    {
        // {x0, y0, x1, y1} of the VOR (white) and ADF (green) forms.
        static constexpr float32 kVor[][4] = {{0, -200, 0, -150}, {-6, -150, -6, -100}, {6, -150, 6, -100},
                                              {-6, -150, 6, -150}, {-6, 100, -6, 150},  {6, 100, 6, 150},
                                              {11, 150, 0, 175},   {-11, 150, 0, 175},  {0, 175, 0, 200},
                                              {11, 150, 6, 150},   {-11, 150, -6, 150}};
        // The ADF outline is 24 wide against the VOR's 12 and has two fewer segments, with no
        // short joining lines at y 150.
        static constexpr float32 kAdf[][4] = {{0, -200, 0, -150}, {-12, -150, -12, -100}, {12, -150, 12, -100},
                                              {-12, -150, 12, -150}, {-12, 100, -12, 150}, {12, 100, 12, 150},
                                              {12, 150, 0, 175},   {-12, 150, 0, 175},    {0, 175, 0, 200}};
        // Rotated like pointer 1, so both pointers share `NDPointerTurn`'s reference.
        paint.PushRotate(NDPointerTurn(second > 0 ? s.NAV2Radial : s.ADF2Bearing));
        display_draw::SetColour(paint, second > 0 ? a380_white : a380_green);
        if (second > 0)
            for (const auto& l : kVor)
                paint.Line(l[0], l[1], l[2], l[3], 2);
        else
            for (const auto& l : kAdf)
                paint.Line(l[0], l[1], l[2], l[3], 2);
        paint.Pop();
    }

    // 9: by mode.
    const bool vor_rose = s.Mode == kVorRose;
    // The VOR rose takes its course from `NAV1SelectedCourse`, the ILS rose from `ILS1Course`, and
    // the NAV rose only gets a short magenta mark at the rim.
    if (vor_rose || s.Mode == kIlsRose)
    {
        if (Placed(s.Heading, vor_rose ? s.NAV1SelectedCourse : s.ILS1Course))
            DrawNDCourse(paint, vor_rose);
    }
    else if (Placed(s.Heading, s.ILS1Course))
    {
        // Starts at the rim (-200) and runs 30 outward, with a crossbar at -210.
        paint.PushRotate(NDPointerTurn(s.ILS1Course));
        display_draw::SetColour(paint, a380_magenta);
        paint.Line(0, -200, 0, -230, 4);
        paint.Line(-7, -210, 7, -210, 4);
        paint.Pop();
    }

    // 10: range labels.
    display_draw::SetColour(paint, a380_cyan);
    // Placed on the 45° diagonal at about 184 and 92 from the centre, near the 200 rim and the 100
    // inner ring.
    paint.Text(-130, -130, RangeLabel(false, s.Zoom, 1), 29, 1);
    paint.Text(-65, -65, RangeLabel(false, s.Zoom, 0), 29, 1);
    paint.Pop();

    // Drawn after the rose's translate is popped, so the field uses screen coordinates.
    if (s.Mode == kVorRose || s.Mode == kIlsRose)
        DrawNDCourseField(paint, s.Mode == kVorRose);
}

// The VOR or ILS course arrow with its deviation, in the rose's frame.
template <typename P>
void display_a380::DrawNDCourse(P& paint, bool vor)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    // The same turn as the bearing pointers, applied to the selected course.
    paint.PushRotate(NDPointerTurn(vor ? s.NAV1SelectedCourse : s.ILS1Course));
    display_draw::SetColour(paint, a380_white);
    // Deviation dots at ±40 and ±80, matching the bar scale of 80 per unit of deviation.
    for (float32 x : {80.0f, 40.0f, -80.0f, -40.0f})
        paint.Circle(x, 0, 5, 2);
    const float32* colour = vor ? a380_cyan : a380_magenta;
    display_draw::SetColour(paint, colour);
    paint.Line(0, 200, 0, 60, 4);
    paint.Line(-20, -104, 20, -104, 4);
    paint.Line(0, -200, 0, -60, 4);
    // No bar for a deviation with no value.
    const float32 deviation = vor ? s.NAV1Deviation : s.ILS1LocalizerDeviation;
    // The ILS bar also needs a nonzero glide slope signal strength; the VOR bar needs only a
    // deviation.
    const bool bar = (vor || s.ILS1GlideSlopeSignalStrength != 0) && std::isfinite(deviation);
    if (bar)
    {
        // A deviation of 0.5 puts the bar on the inner dot (40), 1 on the outer dot (80), and 2
        // would give 160 but is held at 90.
        paint.PushTranslate(a380_pfd::Clamp(80 * deviation, -90, 90), 0);
        paint.Line(0, -60, 0, 60, 4);
        // A positive to/from value puts the arrowhead at the bar's -60 end, a negative one at its
        // +60 end, and zero draws none.
        if (vor && s.NAV1ToFrom > 0)
        {
            paint.Line(0, -60, 12, -48, 4);
            paint.Line(0, -60, -12, -48, 4);
        }
        else if (vor && s.NAV1ToFrom < 0)
        {
            paint.Line(0, 60, 12, 48, 4);
            paint.Line(0, 60, -12, 48, 4);
        }
        paint.Pop();
    }
    paint.Pop();
}

// The VOR or ILS field at the top right of the VOR and ILS roses.
template <typename P>
void display_a380::DrawNDCourseField(P& paint, bool vor)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    static const zvstring vor1("VOR1");
    static const zvstring ils1("ILS1");
    static const zvstring crs("CRS");
    display_draw::SetColour(paint, a380_white);
    // The labels are drawn even when the values below are missing.
    paint.Text(410, 714, vor ? vor1 : ils1, 29, 0);
    paint.Text(450, 684, crs, 29, 0);
    zvstring text;
    if (!vor)
        display_draw::SetColour(paint, a380_magenta);
    // A number with no value is left out; its label stays.
    if (display_frame::AssignDecimals(text, float64(vor ? s.NAV1Frequency : s.ILS1Frequency) * 1e-6, 2))
        paint.Text(558, 714, text, 29, 2);
    // Formatted before the `ShowableCompass` test; the text is only drawn when that test holds.
    zvstring::AssignInt64(text, CompassOf(vor ? s.NAV1SelectedCourse : s.ILS1Course), 3, 10);
    display_draw::SetColour(paint, vor ? a380_cyan : a380_magenta);
    if (ShowableCompass(vor ? s.NAV1SelectedCourse : s.ILS1Course))
        paint.Text(558, 684, text, 29, 2);
}

template <typename P>
void display_a380::DrawNDArc(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    // Not wrapped here, unlike the rose; the start step below adds 360 when it falls below 0.
    const float32 compass = a380_pfd::WithinTurns((7.853982f - a380_pfd::Finite(s.Heading)) * a380_pfd::kDegreesPerRadian);  // G
    constexpr float32 r = kArcRadius;
    constexpr float32 u = kArcMark;
    constexpr float32 w = kArcPointer;

    paint.PushTranslate(kArcX, kArcY);
    display_draw::SetColour(paint, a380_white);
    // The arc band spans about 30° to 150°, the part of the circle the card ticks cover.
    paint.ArcBand(0, 0, r, 2, 0.5235f, 2.6175f);

    // 2: 24 steps of 5 degrees around the heading.
    zvstring label;
    // `first` begins 55 below the rounded heading, and `m + 305` is `m - 55` plus one turn.
    const int32 m = 5 * display_frame::ToInt(compass / 5);
    const int32 first = m - 55 < 0 ? m + 305 : m - 55;
    // No card without a heading.
    const int32 last = std::isfinite(s.Heading) ? first + 115 : first - 5;
    // `first` to `first + 115` in steps of 5 gives 24 ticks. With a heading of 20, `first` is 325
    // and `last` 440; 440 is shown as 80, while 360 itself is shown as 36.
    for (int32 t = first; t <= last; t += 5)
    {
        const int32 k = t;
        const int32 shown = k < 0 ? k + 360 : (k > 360 ? k - 360 : k);
        paint.PushRotate((compass - float32(t)) / a380_pfd::kDegreesPerRadian);
        paint.PushTranslate(0, r);
        // Only ten-degree steps get a label and a long tick; multiples of 30 use 29-point text and
        // the others 23.2.
        if (k % 10 == 0)
        {
            zvstring::AssignInt64(label, shown / 10, 0, 10);
            paint.Text(0, 0.07f * r, label, k % 30 == 0 ? 29.0f : 23.2f, 1);
            paint.Line(0, 0.05f * r, 0, 0, 2);
        }
        paint.Line(0, 0.025f * r, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // 3: range arcs.
    paint.Arc(0, 0, 258, 2, 10, 0.1745f, 2.9665f);
    paint.Arc(0, 0, 172, 2, 10, 0.08725f, 3.05375f);
    paint.Arc(0, 0, 86, 2, 10, 0, 3.141f);

    // 4: selected heading.
    if (Placed(s.Heading, s.SelectedHeading))
    {
        // `Turn` keeps the rotation in 0 to 2π whatever the sign of the difference.
        paint.PushRotate(Turn(s.SelectedHeading - s.Heading));
        paint.PushTranslate(0, r);
        display_draw::TriangleColour(paint, 0, 0, -17, 29.445f, 17, 29.445f, 3, a380_cyan);
        paint.Pop();
        paint.Pop();
    }

    // 5: track diamond, and its line unless a lateral mode steers the aircraft.
    static const zvstring hdg("HDG");
    static const zvstring trk("TRK");
    static const zvstring ga_trk("GA_TRK");
    const zvstring& lateral = s.AutopilotActiveLateralMode;
    if (Placed(s.Heading, s.Track))
    {
        paint.PushRotate(Turn(s.Track - s.Heading));
        display_draw::DiamondColour(paint, 0, r - u / 2, u, 1.2f * u, 2, a380_green);
        // The track line is drawn when no lateral mode is set or the mode is HDG, TRK or GA_TRK;
        // any other mode leaves only the diamond.
        if (lateral.IsEmpty() || lateral == hdg || lateral == trk || lateral == ga_trk)
            paint.Line(0, 0, 0, r - u, 2);
        paint.Pop();
    }

    // 6: landing-system course mark.
    if (Placed(s.Heading, s.ILS1Course))
    {
        // Unlike the rose modes, this uses the heading difference directly rather than
        // `NDPointerTurn`.
        paint.PushRotate(Turn(s.ILS1Course - s.Heading));
        paint.PushTranslate(0, r);
        display_draw::SetColour(paint, a380_magenta);
        paint.Line(-8, 12, 8, 12, 3);
        paint.Line(0, 0, 0, 45, 3);
        paint.Pop();
        paint.Pop();
    }

    // 7: lubber line.
    display_draw::SetColour(paint, a380_yellow);
    // Spans one mark either side of the rim, 330.24 to 357.76.
    paint.Line(0, r - u, 0, r + u, 4);

    // 8: bearing pointer 1.
    const float32 c = 309.6f + 1.5f * w;
    // `c` is 309.6 + 15.48 = 325.08, so the ADF triangles are 15.48 deep, between 309.6 and `c`.
    const int32 first_form =
        PlacedForm(NDPointerForm(s.ADFVOR1Switch, s.NAV1SignalStrength), s.Heading, s.NAV1Radial, s.ADF1Bearing);
    if (first_form < 0)
    {
        paint.PushRotate(NDPointerTurn(s.ADF1Bearing));
        display_draw::SetColour(paint, a380_green);
        paint.Line(0, 258, 0, 344, 2);
        display_draw::TriangleFilledOutlined(paint, w, 309.6f, 0, c, -w, 309.6f, 2, a380_green, a380_black);
        display_draw::SetColour(paint, a380_green);
        paint.Line(0, -258, 0, -344, 2);
        display_draw::TriangleFilledOutlined(paint, w, -c, 0, -309.6f, -w, -c, 2, a380_green, a380_black);
        paint.Pop();
    }
    else if (first_form > 0)
    {
        // `d` is 44.72 + 258 = 302.72, so the VOR triangle runs from there to its tip at 323.36.
        const float32 d = 0.13f * r + 258;
        paint.PushRotate(NDPointerTurn(s.NAV1Radial));
        display_draw::SetColour(paint, a380_white);
        paint.Line(0, 258, 0, d, 2);
        display_draw::TriangleFilledOutlined(paint, w, d, 0, d + 2 * w, -w, d, 2, a380_white, a380_black);
        paint.Line(0, d + 2 * w, 0, 344, 2);
        paint.Pop();
    }

    // 9: bearing pointer 2.
    const int32 second_form =
        PlacedForm(NDPointerForm(s.ADFVOR2Switch, s.NAV2SignalStrength), s.Heading, s.NAV2Radial, s.ADF2Bearing);
    // The ADF outline is open double lines, with the ends swapped between the two halves so the
    // notch points the same way as pointer 1's.
    if (second_form < 0)
    {
        paint.PushRotate(NDPointerTurn(s.ADF2Bearing));
        display_draw::SetColour(paint, a380_green);
        for (float32 side : {1.0f, -1.0f})
        {
            paint.Line(-w, 258 * side, -w, (side > 0 ? 309.6f : c) * side, 2);
            paint.Line(w, 258 * side, w, (side > 0 ? 309.6f : c) * side, 2);
        }
        paint.Line(0, c, 0, 344, 2);
        paint.Line(-w, 309.6f, 0, c, 2);
        paint.Line(w, 309.6f, 0, c, 2);
        paint.Line(0, -309.6f, 0, -344, 2);
        paint.Line(-w, -c, 0, -309.6f, 2);
        paint.Line(w, -c, 0, -309.6f, 2);
        paint.Pop();
    }
    else if (second_form > 0)
    {
        // `e` is 292.4 and `f` is 313.04; the shaft is 16 wide between the ±8 lines and flares to
        // ±10.32 at `e`.
        const float32 e = 0.1f * r + 258;
        const float32 f = e + 2 * w;
        paint.PushRotate(NDPointerTurn(s.NAV2Radial));
        display_draw::SetColour(paint, a380_white);
        paint.Line(-8, 258, -8, e, 2);
        paint.Line(8, 258, 8, e, 2);
        paint.Line(w, e, 0, f, 2);
        paint.Line(-w, e, 0, f, 2);
        paint.Line(w, e, 8, e, 2);
        paint.Line(-w, e, -8, e, 2);
        paint.Line(0, f, 0, 344, 2);
        paint.Pop();
    }

    // 10, 11: aircraft symbol and range labels.
    DrawNDAircraftSymbol(paint);
    display_draw::SetColour(paint, a380_cyan);
    // Each label is drawn on both sides of the arc, with the outer one near the 258 arc and the
    // inner one near 172.
    const zvstring& outer = RangeLabel(true, s.Zoom, 1);
    const zvstring& inner = RangeLabel(true, s.Zoom, 0);
    paint.Text(-193.5f, 130.5f, outer, 26.1f, 1);
    paint.Text(193.5f, 130.5f, outer, 26.1f, 1);
    paint.Text(-129, 78.3f, inner, 26.1f, 1);
    paint.Text(129, 78.3f, inner, 26.1f, 1);
    paint.Pop();
}

template <typename P>
void display_a380::DrawNDPlan(P& paint)
{
    using namespace a380_nd;
    // Plan mode has no heading-driven card: a fixed circle, four triangles and the four letters.
    static const zvstring north("N");
    static const zvstring east("E");
    static const zvstring south("S");
    static const zvstring west("W");
    paint.PushTranslate(kRoseX, kRoseY);
    display_draw::SetColour(paint, a380_white);
    paint.Circle(0, 0, 200, 2);
    paint.Arc(0, 0, 100, 2, 10, 0, kTwoPi);
    // Four triangles at 90° steps, each pointing outward from 180 to 200.
    for (int32 i = 0; i < 4; ++i)
    {
        paint.PushRotate(float32(i) * kPi / 2);
        paint.PushTranslate(180, 0);
        paint.FillTriangle(0, 10, 0, -10, 20, 0);
        paint.Pop();
        paint.Pop();
    }
    // The letters sit just inside the triangles; the last argument differs per letter so each one
    // lies on its own side.
    paint.Text(0, 180, north, 29, 0x21);
    paint.Text(175, 0, east, 29, 0x12);
    paint.Text(0, -180, south, 29, 1);
    paint.Text(-175, 0, west, 29, 0x10);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(-130, -130, RangeLabel(false, state.Zoom, 1), 29, 1);
    paint.Text(-65, -65, RangeLabel(false, state.Zoom, 0), 29, 1);
    paint.Pop();
}

// 5: the next waypoint's identifier, track, distance and time at the top right.
template <typename P>
void display_a380::DrawNDNextWaypoint(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    // Built once and drawn separately in cyan, right after the track number.
    static const zvstring degrees(" \xB0");
    static const zvstring nm("NM");
    zvstring text;
    zvstring number;
    display_draw::SetColour(paint, a380_white);
    paint.Text(405, 714, s.NextWaypointIdentifier, 29, 0);
    // The two spaces added below keep the green number clear of the cyan symbol that shares its
    // right edge at 558.
    zvstring::AssignInt64(text, CompassOf(s.NextWaypointTrack), 3, 10);
    text += zvstring_literal("  ");
    display_draw::SetColour(paint, a380_green);
    // A value with no number is left out; its unit stays.
    if (ShowableCompass(s.NextWaypointTrack))
        paint.Text(558, 714, text, 29, 2);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(558, 714, degrees, 29, 2);
    display_draw::SetColour(paint, a380_green);
    // Metres to nautical miles with one decimal: 18520 m shows as 10.0.
    if (display_frame::AssignDecimals(text, float64(s.NextWaypointDistance) * kNauticalMilesPerMetre, 1))
        paint.Text(510, 684, text, 29, 2);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(558, 684, nm, 26.1f, 2);
    // Hours and minutes are each truncated and padded to two digits, then joined with ':'. The
    // time is drawn only when both parts are writable, so 3.9 h and 7.6 min give "03:07".
    const bool hours = display_frame::AssignReadout(text, std::trunc(float64(s.NextWaypointETAHours)), 2);
    text += ':';
    const bool minutes = display_frame::AssignReadout(number, std::trunc(float64(s.NextWaypointETAMinutes)), 2);
    text += number;
    display_draw::SetColour(paint, a380_green);
    if (hours && minutes)
        paint.Text(558, 654, text, 29, 2);
}

// 6, 7: the tuned navaids of the bearing pointers in boxes at the bottom.
template <typename P>
void display_a380::DrawNDPointerBoxes(P& paint)
{
    using namespace a380_nd;
    const display_a380_state& s = state;
    static const zvstring nm("NM");
    static const zvstring vor1("VOR1");
    static const zvstring adf1("ADF1");
    static const zvstring vor2("VOR2");
    static const zvstring adf2("ADF2");
    zvstring text;
    // The box follows the switch alone: unlike `NDPointerForm`, a VOR box shows even without a
    // signal, and a switch between -0.5 and 0.5 shows no box.
    if (s.ADFVOR1Switch > 0.5f || s.ADFVOR1Switch < -0.5f)
    {
        const bool vor = s.ADFVOR1Switch > 0.5f;
        display_draw::SetColour(paint, a380_black);
        // A black square in the lower-left corner covers the map beneath the box.
        paint.FillRect(0, 196, 120, 120);
        paint.PushTranslate(20, 251);
        display_draw::SetColour(paint, vor ? a380_white : a380_bright_green);
        paint.Line(0, 0, 0, 50, 2);
        display_draw::TriangleFilledOutlined(paint, -10, 25, 10, 25, 0, 40, 2, vor ? a380_white : a380_green,
                                             a380_black);
        paint.Pop();
        const zvstring& identifier = vor ? s.NAV1Identifier : s.ADF1Identifier;
        display_draw::SetColour(paint, vor ? a380_white : a380_green);
        // An empty identifier falls back to the box's fixed label, VOR1 or ADF1.
        paint.Text(40, 281, identifier.IsEmpty() ? (vor ? vor1 : adf1) : identifier, 29, 0);
        if (vor)
        {
            display_draw::SetColour(paint, a380_cyan);
            // Hz to MHz with two decimals: 108100000 shows as 108.10.
            if (display_frame::AssignDecimals(text, float64(s.NAV1Frequency) * 1e-6, 2))
                paint.Text(40, 251, text, 29, 0);
            display_draw::SetColour(paint, a380_bright_green);
            if (display_frame::AssignDecimals(text, float64(s.DME1Distance) * kNauticalMilesPerMetre, 1))
                paint.Text(70, 221, text, 29, 2);
            display_draw::SetColour(paint, a380_cyan);
            paint.Text(75, 221, nm, 29, 0);
        }
        else
        {
            // ADF frequency in Hz, shown in kHz with one decimal: 350000 gives 350.0.
            if (display_frame::AssignDecimals(text, float64(s.ADF1Frequency) * 0.001, 1))
                paint.Text(40, 251, text, 29, 0);
        }
    }
    // The mirror of box 1 in the lower-right corner, with the pointer symbol drawn in screen
    // coordinates instead of a translated frame.
    if (s.ADFVOR2Switch > 0.5f || s.ADFVOR2Switch < -0.5f)
    {
        const bool vor = s.ADFVOR2Switch > 0.5f;
        display_draw::SetColour(paint, a380_black);
        paint.FillRect(440, 196, 120, 120);
        display_draw::SetColour(paint, vor ? a380_white : a380_bright_green);
        // The VOR pair is 12 apart and the ADF pair 16, matching the two forms of pointer 2.
        const float32 left = vor ? 538.0f : 536.0f;
        const float32 right = vor ? 550.0f : 552.0f;
        paint.Line(left, 251, left, 276, 2);
        paint.Line(right, 251, right, 276, 2);
        paint.Line(552, 276, 544, 291, 2);
        paint.Line(536, 276, 544, 291, 2);
        paint.Line(544, 291, 544, 301, 2);
        const zvstring& identifier = vor ? s.NAV2Identifier : s.ADF2Identifier;
        // Like box 1, an empty identifier falls back to VOR2 or ADF2, and the colour set above for
        // the symbol is used.
        paint.Text(524, 281, identifier.IsEmpty() ? (vor ? vor2 : adf2) : identifier, 29, 2);
        if (vor)
        {
            display_draw::SetColour(paint, a380_cyan);
            if (display_frame::AssignDecimals(text, float64(s.NAV2Frequency) * 1e-6, 2))
                paint.Text(524, 251, text, 29, 2);
            display_draw::SetColour(paint, a380_bright_green);
            if (display_frame::AssignDecimals(text, float64(s.DME2Distance) * kNauticalMilesPerMetre, 1))
                paint.Text(482, 221, text, 29, 2);
            display_draw::SetColour(paint, a380_cyan);
            paint.Text(524, 221, nm, 29, 2);
        }
        else
        {
            if (display_frame::AssignDecimals(text, float64(s.ADF2Frequency) * 0.001, 1))
                paint.Text(524, 251, text, 29, 2);
        }
    }
}
