/*
 * Reads the horizontal situation inputs and paints that page, drawing the rose's parts about its
 * centre under a single translate. PaintHsiPage refreshes hsi from Inputs, starts the screen, then
 * calls PaintHsi and PaintHsiLegends. PaintHsi ends with PaintHsiReadouts, which draws the heading
 * and course numbers and one PaintVorBlock per VOR. The angles read from hsi are radians and are
 * combined with the heading before PushRotate, so each pointer turns with the rose.
 */
#pragma once
// The F-15E multipurpose display's horizontal situation page: a heading-up rose about (338, 338)
// with its index, the two VOR pointers, the course arrow with deviation bar and to/from triangle
// while a signal is received, the selected-heading marker, readouts and legends.
#include "displays/f15e/display_f15e.h"
#include "foundation/zvmath.h"

#include <cmath>

namespace display_f15e_layout
{
// Binds each input name to a float member of display_f15e_hsi_values; the static reader in
// PaintHsiPage is built from it.
inline constexpr hsi_entry kHsiInputs[] = {
    hsi_entry::Float("Heading", &display_f15e_hsi_values::heading),
    hsi_entry::Float("SelectedHeading", &display_f15e_hsi_values::selected_heading),
    hsi_entry::Float("OBS1", &display_f15e_hsi_values::course),
    hsi_entry::Float("SignalStrength", &display_f15e_hsi_values::signal),
    hsi_entry::Float("LocalizerDeviation", &display_f15e_hsi_values::localizer_deviation),
    hsi_entry::Float("ToFrom1", &display_f15e_hsi_values::to_from),
    hsi_entry::Float("Radial1", &display_f15e_hsi_values::radial1),
    hsi_entry::Float("Radial2", &display_f15e_hsi_values::radial2),
    hsi_entry::Float("DMEDistance1", &display_f15e_hsi_values::dme_distance1),
    hsi_entry::Float("DMEDistance2", &display_f15e_hsi_values::dme_distance2),
    hsi_entry::Float("DME1Hours", &display_f15e_hsi_values::dme1_hours),
    hsi_entry::Float("DME1Minutes", &display_f15e_hsi_values::dme1_minutes),
    hsi_entry::Float("DME1Seconds", &display_f15e_hsi_values::dme1_seconds),
    hsi_entry::Float("DME2Hours", &display_f15e_hsi_values::dme2_hours),
    hsi_entry::Float("DME2Minutes", &display_f15e_hsi_values::dme2_minutes),
    hsi_entry::Float("DME2Seconds", &display_f15e_hsi_values::dme2_seconds),
    hsi_entry::Float("GlideSlopeDeviation", &display_f15e_hsi_values::glide_slope_deviation),
    hsi_entry::Float("GlideSlopeSignalStrength", &display_f15e_hsi_values::glide_slope_signal),
    hsi_entry::Float("NAV1Frequency", &display_f15e_hsi_values::nav1_frequency),
    hsi_entry::Float("NAV2Frequency", &display_f15e_hsi_values::nav2_frequency),
    hsi_entry::Float("DMESpeed1", &display_f15e_hsi_values::dme_speed1),
    hsi_entry::Float("DMESpeed2", &display_f15e_hsi_values::dme_speed2),
    hsi_entry::Float("SignalStrength2", &display_f15e_hsi_values::signal2),
};

inline constexpr float32 kRoseX = 338;
inline constexpr float32 kRoseY = 338;
inline constexpr float32 kRoseRadius = 203;
inline constexpr float32 kRoseStep = 0.08726004f;  // 5 degrees
// The deviation dots sit at this and at half of it either side, so a deviation of 1 puts the bar
// on an outer dot.
inline constexpr float32 kCoursePerUnit = 101.5f;
// 1852 metres gives about 1.0 nautical mile.
inline constexpr float64 kNauticalMilesPerMetre = 0.00053996;
}  // namespace display_f15e_layout

template <typename P>
void display_f15e::PaintHsiPage(P& paint)
{
    // Built once; Read refreshes hsi before anything below reads it.
    static const display_frame::input_reader<display_f15e_hsi_values> reader(display_f15e_layout::kHsiInputs);
    reader.Read(Inputs, hsi);
    display_frame::BeginScreen(paint, kWidth, kHeight, f15e_dark);
    PaintHsi(paint);
    PaintHsiLegends(paint);
}

template <typename P>
void display_f15e::PaintHsi(P& paint)
{
    using namespace display_f15e_layout;
    constexpr float32 kPi = zvmath::kPi32;
    // A heading that is not a number or infinite leaves out the rose and everything turned with it.
    const bool heading_shown = std::isfinite(hsi.heading);
    // One step each way into [0, 360): an angle of zero gives about 450.03, then 90.03.
    float64 a = WithinTwoTurns((kEastPlusFullTurn - float64(hsi.heading)) * kDegreesPerRadian);
    if (a < 0)
        a += 360;
    if (a >= 360)
        a -= 360;
    display_draw::SetColour(paint, f15e_green);
    paint.PushTranslate(kRoseX, kRoseY);

    // Ticks every 5 degrees but none at the labelled multiples of 30.
    const int32 b = display_frame::ToInt(a * 0.2) * 5;
    const float32 offset = float32(float64(b) - a) * -kRadiansPerDegree;
    int32 i = 0;
    // 72 steps cover one turn, and ++i sits in the increment, so skipped steps still advance the
    // angle. The 12 multiples of 30 are left for labels, the 24 other multiples of 10 get 16.24
    // ticks, and the 36 remaining steps get 8.12 ticks.
    for (int64 v = b; heading_shown && v < int64(b) + 360; v += 5, ++i)
    {
        if (v % 30 == 0)
            continue;
        // Each tick stands at radius 203 and points inward; i = 0 (the heading) lies at +y, the
        // side where the index is drawn.
        paint.PushRotate(offset - float32(i) * kRoseStep);
        paint.PushTranslate(0, kRoseRadius);
        paint.Line(0, 0, 0, v % 10 == 0 ? -16.24f : -8.12f, 2);
        paint.Pop();
        paint.Pop();
    }

    static const zvstring kN("N"), kE("E"), kS("S"), kW("W");
    paint.PushTranslate(0, 5);
    for (int32 g = 0; heading_shown && g < 360; g += 30)
    {
        // At the heading t = 0, which puts the label at (0, 198) by the index.
        const float64 t = (a - float64(g)) * float64(kRadiansPerDegree);
        const float32 x = float32(-198 * std::sin(t));
        const float32 y = float32(198 * std::cos(t));
        // text is reused for the numbers: 30 reads 03 and 120 reads 12.
        const zvstring* label = &text;
        if (g == 0)
            label = &kN;
        else if (g == 90)
            label = &kE;
        else if (g == 180)
            label = &kS;
        else if (g == 270)
            label = &kW;
        else
            zvstring::AssignInt64(text, g / 10, 2, 10);
        paint.Text(x, y - 16.24f, *label, 23.2f, 1);
    }
    paint.Pop();

    // The index is a line from 154.28 to 219.24 with a 16.24-tall diamond on it.
    paint.PushTranslate(0, 154.28f);
    paint.Line(0, 0, 0, 64.96f, 2);
    paint.PushTranslate(0, 8.12f);
    display_draw::Quad(paint, 0, 0, 8.12f, 8.12f, 0, 16.24f, -8.12f, 8.12f, 2);
    paint.Pop();
    paint.Pop();

    // Each pointer and marker only while its angle and the heading are numbers.
    if (std::isfinite(kPi - hsi.heading + hsi.radial1))
    {
        paint.PushRotate(kPi - hsi.heading + hsi.radial1);
        paint.PushTranslate(-2, 226.12f);
        paint.FillTriangle(0, 0, -8.12f, -15, 8.12f, -15);
        paint.Pop();
        paint.Line(0, 126.672f, 0, 137.228f, 4);
        paint.Line(6, 126.672f, -6, 126.672f, 4);
        paint.PushTranslate(-4, -227.36f);
        paint.FillRect(0, 0, 8, 16.24f);
        paint.Pop();
        paint.Pop();
    }

    if (std::isfinite(kPi - hsi.heading + hsi.radial2))
    {
        // VOR2's pointer uses the same rotation with different shapes: a pointer box turned a
        // quarter turn, a circle, and a hollow tail frame.
        paint.PushRotate(kPi - hsi.heading + hsi.radial2);
        paint.PushTranslate(-2, 211.12f);
        paint.PushRotate(kPi / 2);
        display_draw::PointerBox(paint, 0, 0, 16.24f, 3, 15, 1, 2, f15e_green);
        paint.Pop();
        paint.Pop();
        paint.Circle(0, 84.448f, 4, 8);
        paint.PushTranslate(-2, -227.36f);
        display_draw::RectFrameColour(paint, 0, 0, 4, 16.24f, 2, f15e_green);
        paint.Pop();
        paint.Pop();
    }

    // Any nonzero signal, negative included, shows the course arrow.
    if (hsi.signal != 0 && std::isfinite(kPi - hsi.heading + hsi.course))
    {
        // Turned by pi: the head (negative y) points along the course, the bar moves against
        // the deviation's sign.
        paint.PushRotate(kPi - hsi.heading + hsi.course);
        for (float32 x : {kCoursePerUnit, kCoursePerUnit / 2, -kCoursePerUnit, -kCoursePerUnit / 2})
            paint.Circle(x, 0, 4, 2);
        // The course line runs from 101.5 to 182.7 each way, which leaves the middle for the
        // moving bar; the arrowhead's tip is at -186.76.
        paint.Line(0, -101.5f, 0, -182.7f, 4);
        paint.Line(0, 101.5f, 0, 182.7f, 4);
        display_draw::TriangleFilledOutlined(paint, -8.12f, -162.4f, 8.12f, -162.4f, 0, -186.76f, 2, f15e_green,
                                             f15e_dark);
        // Zero shows neither triangle.
        if (hsi.to_from > 0)
            display_draw::TriangleColour(paint, -20.3f, -30.45f, 20.3f, -30.45f, 0, -60.9f, 3, f15e_green);
        else if (hsi.to_from < 0)
            display_draw::TriangleColour(paint, -20.3f, 30.45f, 20.3f, 30.45f, 0, 60.9f, 3, f15e_green);
        if (!std::isnan(hsi.localizer_deviation))
        {
            // A deviation of 2 would give 203 and stops at 162.4 (1.6 units); the bar is 203 long.
            paint.PushTranslate(Clamp(hsi.localizer_deviation * kCoursePerUnit, -162.4f, 162.4f), 0);
            paint.Line(0, -101.5f, 0, 101.5f, 4);
            paint.Pop();
        }
        paint.Pop();
    }

    // The marker turns by the selected heading less the heading, without the pi used for the
    // pointers; 2 pi is a full turn.
    if (std::isfinite(2 * kPi - (hsi.heading - hsi.selected_heading)))
    {
        paint.PushRotate(2 * kPi - (hsi.heading - hsi.selected_heading));
        paint.PushTranslate(0, 209.09f);
        // Seven x, y points outline the marker, which sits just outside the rose at 209.09.
        const float32 marker[] = {0, 2.5f, 8.12f, 14.06425f, 20.3f, 14.06425f, 20.3f, 0,
                                  -20.3f, 0, -20.3f, 14.06425f, -8.12f, 14.06425f};
        paint.Polygon(marker, 7, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();

    // Called after the rose's translate is popped, so it draws in page coordinates.
    PaintHsiReadouts(paint);
}

template <typename P>
void display_f15e::PaintHsiReadouts(P& paint)
{
    using namespace display_f15e_layout;
    static const zvstring kHdg("HDG"), kCrs("CRS"), kVor1("VOR1"), kVor2("VOR2");
    paint.Text(63, 530, kHdg, kLegendSize, 1);
    // Only one turn is taken off: an angle of zero gives about 450.03, then 90.03, which the
    // truncating Digits reads as 090.
    float64 selected = (kEastPlusFullTurn - float64(hsi.selected_heading)) * kDegreesPerRadian;
    if (selected >= 360)
        selected -= 360;
    if (Digits(text, selected, 3))
        paint.Text(63, 500, text, kLegendSize, 1);

    paint.Text(610, 530, kCrs, kLegendSize, 1);
    // An angle of pi gives about 270.02, read as 270.
    float64 course = (kEastPlusFullTurn - float64(hsi.course)) * kDegreesPerRadian;
    if (course >= 360)
        course -= 360;
    if (course < 0)
        course += 360;
    if (Digits(text, course, 3))
        paint.Text(610, 500, text, kLegendSize, 1);

    PaintVorBlock(paint, 140, kVor1, hsi.radial1, hsi.dme_distance1, hsi.dme1_hours, hsi.dme1_minutes,
                  hsi.dme1_seconds);
    PaintVorBlock(paint, 540, kVor2, hsi.radial2, hsi.dme_distance2, hsi.dme2_hours, hsi.dme2_minutes,
                  hsi.dme2_seconds);
}

// Title, "radial / distance" and the time to the station as hh:mm:ss.
template <typename P>
void display_f15e::PaintVorBlock(P& paint, float32 x, const zvstring& title, float32 radial_angle, float32 distance,
                                 float32 hours, float32 minutes, float32 seconds)
{
    using namespace display_f15e_layout;
    static const zvstring_literal kSlash(" / ");
    paint.Text(x, 120, title, kLegendSize, 1);
    // A radial, distance or time without a number (not finite, or beyond the int32 range; a radial
    // in degrees before it is wrapped into one turn) leaves its line out.
    const float64 turned = 4.712389 - float64(radial_angle);
    float64 radial = std::fmod(turned, 6.283185) * kDegreesPerRadian;
    if (radial < 0)
        radial += 360;
    // Digits runs only when Showable passes; the line is shown only when both parts hold.
    bool shown = display_frame::Showable(turned * kDegreesPerRadian) && Digits(text, radial, 3);
    text += kSlash;
    // The call stands before && so part is filled even when shown is already false: 18520 metres
    // reads 10.0, giving 270 / 10.0.
    shown = display_frame::AssignDecimals(part, float64(distance) * kNauticalMilesPerMetre, 1) && shown;
    text += part;
    if (shown)
        paint.Text(x, 90, text, kLegendSize, 1);

    // Each field gets two digits with colons between: 1, 5 and 30 read 01:05:30; the Digits calls
    // come first in each && so every field is assigned.
    shown = Digits(text, hours, 2);
    for (const float32 value : {minutes, seconds})
    {
        text += ':';
        shown = Digits(part, value, 2) && shown;
        text += part;
    }
    if (shown)
        paint.Text(x, 60, text, kLegendSize, 1);
}

template <typename P>
void display_f15e::PaintHsiLegends(P& paint)
{
    using namespace display_f15e_layout;
    static const zvstring kTcn("TCN"), kIlst("ILST"), kGt("GT"), kIlsn("ILSN"), kNav("NAV"), kR("R"), kC("C"),
        kD("D"), kM("M");
    // Legends run along the top at y 20 and down the right at x 630, and NAV gets a frame.
    display_draw::SetColour(paint, f15e_green);
    paint.Text(120, 20, kTcn, kLegendSize, 1);
    paint.Text(230, 20, kIlst, kLegendSize, 1);
    paint.Text(336, 20, kGt, kLegendSize, 1);
    paint.Text(445, 20, kIlsn, kLegendSize, 1);
    display_draw::TextInFrame(paint, 548, 20, kNav, 2, 0, 2, kLegendSize, f15e_green, f15e_green, 1);
    paint.Text(630, 261.2f, kR, kLegendSize, 1);
    paint.Text(630, 238, kC, kLegendSize, 1);
    paint.Text(630, 214.8f, kD, kLegendSize, 1);
    paint.Text(630, 130, kM, kLegendSize, 1);
}
