/*
 * DrawDataFields draws every field in a fixed order: speeds and wind first, then one top-right
 * field chosen by mode, the two bottom source boxes with the chronometer between them, the
 * approach identifier, and last the TCAS and GPS message boxes. All of it draws through the shared
 * paint object. Each PushTranslate or PushRotate is matched by a Pop in the same method, so no
 * transform leaks into a later field. Red flags and mode or range changes hide single fields
 * rather than the whole set.
 */
#pragma once
// Navigation display: the data fields around the compass, in canvas coordinates: speeds and wind
// at the top left, the receiver or the next waypoint at the top right, the bearing pointer sources
// in the bottom corners, the chronometer, the approach identifier and the TCAS and GPS boxes.
// Included at the end of display_a320_nd.h. Numbers are written into inline strings, so the
// fields allocate nothing.
#include "displays/a320/display_a320_nd.h"

namespace display_a320_nd
{
// One metre per second is 1.9438444 knots; 100 m/s becomes 194.38, written as 194.
inline constexpr float32 kKnotsPerMetreSecond = 1.9438444f;
// The three text rows are 30 units apart, top to bottom.
inline constexpr float32 kTopRow = 639.2f, kMiddleRow = 609.2f, kLowRow = 579.2f;

template <typename P>
void drawer<P>::DrawDataFields()
{
    DrawSpeedsAndWind();
    // The rose ILS and rose VOR modes show the tuned receiver at top right; every other mode shows
    // the next waypoint.
    if (g.mode == kRoseIls || g.mode == kRoseVor)
        DrawReceiverField();
    else
        DrawNextWaypointField();
    DrawLeftSourceBox();
    DrawChronometer();
    DrawRightSourceBox();
    // The approach identifier is hidden with an empty identifier and also while the map is
    // red-flagged.
    if (!s.RouteApproachIdentifier.IsEmpty() && !s.MapRedFlag)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Text(287, kTopRow, s.RouteApproachIdentifier, 31.9f, 0);
    }
    DrawMessageBoxes();
}

template <typename P>
void drawer<P>::DrawSpeedsAndWind()
{
    static const zvstring gs("GS"), tas("TAS"), dashes3("---"), dashes2("--"), slash("/");
    display_draw::SetColour(paint, a320_white);
    paint.Text(5, 641.2f, gs, 23.2f, 0);
    paint.Text(95, 641.2f, tas, 23.2f, 0);
    zvstring number;  // inline: a few digits need no heap
    display_draw::SetColour(paint, a320_green);
    if (!s.MapRedFlag)
    {
        // With zero decimals the ground speed is written as whole knots.
        display_frame::AssignDecimals(number, float64(s.GroundSpeed * kKnotsPerMetreSecond), 0);
        paint.Text(85, kTopRow, number, 29, 2);
    }
    if (!s.IndicatedAirspeedRedFlag)
    {
        // Adding 0.5 before truncating rounds a positive speed to the nearest knot: 23.2 m/s gives
        // 45.1 kt, then 45.6, then 45, which passes the test below.
        const std::optional<int32> t =
            display_frame::Readout(std::trunc(float64(s.TrueAirspeed * kKnotsPerMetreSecond + 0.5f)));
        // Below 45 kt, or with no value, the airspeed is not trusted.
        const bool trusted = t && *t > 44;
        if (trusted)
            zvstring::AssignInt64(number, *t, 1, 10);
        paint.Text(185, kTopRow, trusted ? number : dashes3, 29, 2);
    }
    // A wind with no value (speed or direction not finite, or a direction of no readout) shows as no
    // wind. The direction it blows from, in whole degrees.
    const std::optional<int32> from_degrees =
        display_frame::Readout(std::trunc(float64((4.712389f - s.WindHeading) * 57.3f)));
    // The speed threshold is the conversion constant itself, compared in the unit of WindSpeed
    // before any conversion.
    const bool wind = s.WindSpeed > kKnotsPerMetreSecond && std::isfinite(s.WindSpeed) && from_degrees;
    if (!s.IndicatedAirspeedRedFlag)
    {
        if (wind)
        {
            int32 from = *from_degrees;
            // Values above 360 wrap into 1 to 360, so 361 becomes 1 and 720 stays 360. Negative
            // values wrap into 0 to 359, so −90 becomes 270.
            if (from > 360)
                from = (from - 1) % 360 + 1;
            else if (from < 0)
                from = (from % 360 + 360) % 360;
            zvstring::AssignInt64(number, from, 1, 10);
            paint.Text(50, kMiddleRow, number, 29, 2);
            display_frame::AssignReadout(number, float64(s.WindSpeed) * kKnotsPerMetreSecond, 1);
            paint.Text(65, kMiddleRow, number, 29, 0);
        }
        else
        {
            paint.Text(50, kMiddleRow, dashes3, 29, 2);
            paint.Text(65, kMiddleRow, dashes2, 29, 0);
        }
    }
    display_draw::SetColour(paint, a320_white);
    paint.Text(55, kMiddleRow, slash, 29, 0);
    // The arrow needs both a wind and a heading, because it is rotated by the wind heading
    // relative to the aircraft heading.
    if (wind && !heading_lost)
    {
        display_draw::SetColour(paint, a320_green);
        // The two pushes are undone by the two Pops after the three strokes.
        paint.PushTranslate(50, 579.925f);
        paint.PushRotate(s.WindHeading - s.Heading + zvmath::kPi32 / 2);
        paint.Line(-16, 0, 24, 0, 2);
        paint.Line(10, 10, 24, 0, 2);
        paint.Line(10, -10, 24, 0, 2);
        paint.Pop();
        paint.Pop();
    }
}

template <typename P>
void drawer<P>::DrawReceiverField()
{
    static const zvstring untuned("---.--"), crs("CRS"), no_course("---"), manual("M");
    // The label, frequency, identifier and course all come from the one receiver chosen for this
    // display.
    const receiver r = SelectedReceiver(display);
    zvstring number;
    display_draw::SetColour(paint, a320_white);
    paint.Text(570, kTopRow, *r.label, 29, 2);
    // The frequency is scaled by 1e-6 and written with two decimals, so 110300000 becomes 110.30.
    if (r.tuned)
        display_frame::AssignDecimals(number, float64(r.frequency) * 1e-6, 2);
    paint.Text(658, kTopRow, r.tuned ? number : untuned, 29, 2);
    if (r.manually_tuned)
        display_draw::TextUnderlined(paint, 580, 581.2f, manual, 23.2f, 1, 2);
    if (!r.identifier->IsEmpty())
        paint.Text(658, kLowRow, *r.identifier, 29, 2);
    paint.Text(610, kMiddleRow, crs, 29, 2);
    // The course is cyan in rose VOR and magenta in rose ILS.
    display_draw::SetColour(paint, g.mode == kRoseVor ? a320_bright_cyan : a320_magenta);
    // A course with no value shows as none set.
    const bool course = r.course_set && FormatDegrees(number, std::round((zvmath::kPi32 / 2 - r.course) * 57.3f));
    paint.Text(658, kMiddleRow, course ? number : no_course, 29, 2);
    display_draw::SetColour(paint, a320_bright_cyan);
    // The degree sign is drawn at the number's x with the opposite alignment, so it sits just past
    // the digits.
    paint.Text(658, kMiddleRow, DegreeSign(), 29, 0);
}

template <typename P>
void drawer<P>::DrawNextWaypointField()
{
    // Nothing is drawn without a map, during a mode or range change, with no waypoint identifier,
    // or while the map is red-flagged.
    if (!g.HasMap() || s.ModeChange || s.RangeChange || s.NextWaypointIdentifier.IsEmpty() || s.MapRedFlag)
        return;
    static const zvstring nm("NM");
    zvstring number;
    display_draw::SetColour(paint, a320_white);
    paint.Text(598, kTopRow, s.NextWaypointIdentifier, 29, 2);
    display_draw::SetColour(paint, a320_green);
    FormatDegrees(number, std::round((zvmath::kPi32 / 2 - s.NextWaypointTrack) * 57.3f));
    paint.Text(648, kTopRow, number, 29, 2);
    FormatNauticalMiles(number, s.NextWaypointDistance);
    paint.Text(620, kMiddleRow, number, 29, 2);
    // The time of arrival shows only with both its parts.
    zvstring minutes;
    // The hours and minutes are each written with two digits and joined as hh:mm. If either
    // readout fails, the whole time is skipped.
    if (display_frame::AssignReadout(number, std::trunc(float64(s.NextWaypointETAHours)), 2) &&
        display_frame::AssignReadout(minutes, std::trunc(float64(s.NextWaypointETAMinutes)), 2))
    {
        number.AppendChar(u':');
        number.Append(minutes);
        paint.Text(658, kLowRow, number, 29, 2);
    }
    display_draw::SetColour(paint, a320_bright_cyan);
    // The degree sign and NM use the same anchors as the track and distance drawn above.
    paint.Text(648, kTopRow, DegreeSign(), 29, 0);
    paint.Text(658, 611.2f, nm, 23.2f, 2);
}

// The source texts of a bottom box: its name, the station, the manual mark and, for a VOR, the
// distance. Mirrored about the vertical centre line for the right box.
template <typename P>
void drawer<P>::DrawSourceTexts(bool right, bool vor, int32 number)
{
    // The table is indexed by (vor ? 0 : 2) + (second ? 1 : 0), so a second ADF picks index 3,
    // ADF2.
    static const zvstring names[4] = {zvstring("VOR1"), zvstring("VOR2"), zvstring("ADF1"), zvstring("ADF2")};
    static const zvstring manual("M"), no_distance("--.-"), nm("NM");
    // Only the number 2 selects the second set of values; any other number selects the first.
    const bool second = number == 2;
    const int32 text_align = right ? 2 : 0;
    const float32 text_x = right ? 634 : 40;
    zvstring text;
    paint.Text(text_x, 65, names[(vor ? 0 : 2) + (second ? 1 : 0)], 29, text_align);
    const zvstring& identifier =
        vor ? (second ? s.NAV2Identifier : s.NAV1Identifier) : (second ? s.ADF2Identifier : s.ADF1Identifier);
    const bool manually = vor ? (second ? s.NAV2ManuallyTuned : s.NAV1ManuallyTuned)
                              : (second ? s.ADF2ManuallyTuned : s.ADF1ManuallyTuned);
    // An ADF shows its station only when tuned.
    if (vor || (second ? s.ADF2Tuned : s.ADF1Tuned))
    {
        if (identifier.IsEmpty())
        {
            // Without an identifier the frequency is shown instead. A NAV frequency is scaled by
            // 1e-6 with two decimals; an ADF frequency is scaled by 0.001 with one decimal, so
            // 415000 becomes 415.0.
            if (vor)
                display_frame::AssignDecimals(text, float64(second ? s.NAV2Frequency : s.NAV1Frequency) * 1e-6,
                                                    2);
            else
                display_frame::AssignDecimals(text, float64(second ? s.ADF2Frequency : s.ADF1Frequency) * 0.001,
                                                    1);
        }
        paint.Text(text_x, 35, identifier.IsEmpty() ? text : identifier, 29, text_align);
    }
    if (manually)
        display_draw::TextUnderlined(paint, right ? 544.0f : 130.0f, 37, manual, 23.2f, 1, right ? 0 : 2);
    if (!vor)
        return;
    const float32 signal = second ? s.NAV2DMESignalStrength : s.NAV1DMESignalStrength;
    // The distance is written only above a DME signal of 1e-4. Below that, the "--.-" text is
    // drawn instead, and the text buffer's earlier contents are not shown.
    if (signal > 1e-4f)
        FormatNauticalMiles(text, second ? s.NAV2DMEDistance : s.NAV1DMEDistance);
    display_draw::SetColour(paint, a320_green);
    paint.Text(right ? 624.0f : 75.0f, 5, signal > 1e-4f ? text : no_distance, 29, 2);
    display_draw::SetColour(paint, a320_bright_cyan);
    paint.Text(right ? 629.0f : 80.0f, 7, nm, 23.2f, 0);
}

template <typename P>
void drawer<P>::DrawLeftSourceBox()
{
    // A switch value above 0.5 selects a VOR and below −0.5 an ADF. Anything between, including
    // NaN, hides the box entirely.
    const bool vor = s.ADFVOR1Switch > 0.5f;
    if (!vor && !(s.ADFVOR1Switch < -0.5f))
        return;
    display_draw::SetColour(paint, a320_background);
    // The background fill covers whatever lies under the box before the pointer symbol is drawn.
    paint.FillRect(0, 0, 120, 120);
    display_draw::SetColour(paint, vor ? a320_white : a320_green);
    paint.PushTranslate(20, 35);
    if (vor)
    {
        paint.Line(0, 40, 0, 50, 2);
        paint.Line(0, 0, 0, 25, 2);
        display_draw::Triangle(paint, -10, 25, 10, 25, 0, 40, 2);
    }
    else
    {
        paint.Line(0, 0, 0, 50, 2);
        paint.Line(-10, 25, 0, 40, 2);
        paint.Line(10, 25, 0, 40, 2);
    }
    paint.Pop();
    DrawSourceTexts(false, vor, 1);
}

template <typename P>
void drawer<P>::DrawRightSourceBox()
{
    const bool vor = s.ADFVOR2Switch > 0.5f;
    if (!vor && !(s.ADFVOR2Switch < -0.5f))
        return;
    display_draw::SetColour(paint, a320_background);
    // The right box is the left box shifted by 554 along x.
    paint.FillRect(554, 0, 120, 120);
    display_draw::SetColour(paint, vor ? a320_white : a320_green);
    if (vor)
    {
        paint.PushTranslate(654, 35);
        // Seven x,y pairs trace the double-line VOR2 arrow from one tail to the other through the
        // tip at (0, 40).
        const float32 outline[14] = {-5, 0, -5, 25, -10, 25, 0, 40, 10, 25, 5, 25, 5, 0};
        paint.Polyline(outline, 7, 2);
        paint.Line(0, 40, 0, 50, 2);
        paint.Pop();
    }
    else
    {
        paint.Line(644, 35, 644, 60, 2);
        paint.Line(664, 35, 664, 60, 2);
        paint.Line(664, 60, 654, 75, 2);
        paint.Line(644, 60, 654, 75, 2);
        paint.Line(654, 75, 654, 85, 2);
    }
    DrawSourceTexts(true, vor, 2);
}

template <typename P>
void drawer<P>::DrawChronometer()
{
    // The negated test also returns for zero, negative and NaN times, and in those cases even the
    // grey box is not drawn.
    if (!(s.StopwatchTime > 0))
        return;
    static const zvstring minute_mark("'"), second_mark("''"), hour_mark("H");
    display_draw::SetColour(paint, a320_box_grey);
    paint.FillRect(5, 100, 100, 31.9f);
    // A time with no value, or beyond any readout, leaves the box empty.
    const std::optional<int32> shown = display_frame::Readout(std::round(float64(s.StopwatchTime)));
    if (!shown)
        return;
    const int64 t = *shown;
    // 3725 seconds gives 1 hour, 2 minutes and 5 seconds, shown as 01H02'. 125 seconds gives 0
    // hours and is shown as 02'05''. Hours are taken modulo 60.
    const int64 hours = (t / 3600) % 60;
    const int64 minutes = (t / 60) % 60;
    const int64 seconds = t % 60;
    // Under an hour: minutes and seconds; from an hour on: hours and minutes.
    const bool long_run = hours >= 1;
    zvstring number;
    display_draw::SetColour(paint, a320_green);
    zvstring::AssignInt64(number, long_run ? hours : minutes, 2, 10);
    paint.Text(11, 100, number, 29, 0);
    paint.Text(long_run ? 41.0f : 45.0f, 108.5f, long_run ? hour_mark : minute_mark, 23.2f, 0);
    zvstring::AssignInt64(number, long_run ? minutes : seconds, 2, 10);
    paint.Text(60, 100, number, 29, 0);
    paint.Text(90, 108.5f, long_run ? minute_mark : second_mark, 23.2f, 0);
}

template <typename P>
void drawer<P>::DrawMessageBoxes()
{
    if (s.ModeChange || s.RangeChange)
        return;
    static const zvstring ta_only("TA ONLY"), gps_primary("GPS PRIMARY");
    // The box height b is 24.65, which is 85% of the 29-unit text size.
    constexpr float32 b = 29 * 0.85f;
    const struct
    {
        bool shown;
        float32 y;
        const zvstring& text;
    } boxes[2] = {{s.TCASTrafficAdvisoryOnly, 2.5f * b, ta_only}, {s.GPSPrimary, 1.5f * b, gps_primary}};
    for (const auto& box : boxes)
    {
        if (!box.shown)
            continue;
        paint.PushTranslate(337, box.y);
        display_draw::SetColour(paint, a320_background);
        // The fill and outline are centred on the translated point at x 337, 358.568 wide and b
        // tall.
        paint.FillRect(-179.284f, -b / 2, 358.568f, b);
        display_draw::SetColour(paint, a320_white);
        paint.Rect(-179.284f, -b / 2, 358.568f, b, 1);
        paint.Text(0, 0, box.text, 29, 0x11);
        paint.Pop();
    }
}
}  // namespace display_a320_nd
