#pragma once
// The primary flight display's heading rose, ILS deviation block and flight mode annunciator.
// Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>
#include <cmath>

namespace b747_pfd_heading
{
inline constexpr float32 kDegreesPerRadian = 57.3f;
// The compass heading in degrees of a heading angle is (2.5 pi - angle) x 57.3.
inline constexpr float32 kCompassOffset = 7.853982f;
// The rose's scale is expanded: one degree of heading is two degrees of arc.
inline constexpr float32 kArcPerDegree = 0.034904014f;
inline constexpr float32 kRadius = 190;
inline constexpr float32 kCentreX = 310;
inline constexpr float32 kCentreY = -71;

// An angle difference brought into [-pi, pi] by whole turns.
inline float32 WrapDifference(float32 d)
{
    constexpr float32 pi = zvmath::kPi32;
    constexpr float32 turn = zvmath::kTwoPi32;
    if (d < -pi)
        return d + turn * std::trunc((pi - d) / turn);
    if (d > pi)
        return d - turn * std::trunc((d + pi) / turn);
    return d;
}

// A value kept within limits; not a number gives 0.
inline float32 ClampOrZero(float32 v, float32 low, float32 high)
{
    return v == v ? std::clamp(v, low, high) : 0.0f;
}

// A mode name and the text the annunciator shows for it.
struct mode_name
{
    zvstring name;
    zvstring shown;
};

// The shown text of a mode by its table; names compare exactly. Null when the name is not listed.
template <uint64 N>
const zvstring* Translate(const mode_name (&table)[N], const zvstring& mode)
{
    for (const mode_name& entry : table)
        if (entry.name == mode)
            return &entry.shown;
    return nullptr;
}

// A mode text at the column's point: framed while its change flag is set.
template <typename P>
void ModeText(P& paint, float32 x, float32 y, const zvstring& text, bool framed)
{
    paint.PushTranslate(x, y);
    if (framed)
        display_draw::TextFramed(paint, 0, 0, text, 29, 2, 1);
    else
        paint.Text(0, 0, text, 29, 1);
    paint.Pop();
}
}  // namespace b747_pfd_heading

template <typename P>
void display_b747::DrawHeading(P& paint)
{
    using namespace b747_pfd_heading;
    const display_b747_state& s = state;
    paint.PushClipRect(0, 0, 662, 662);
    paint.PushTranslate(kCentreX, kCentreY);
    paint.PushRotate(-0.1745f);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.ArcBand(0, 0, 140, 100, 0, zvmath::kPi32);
    paint.ArcBand(0, 0, kRadius, 2, 0, zvmath::kPi32);
    display_draw::SetColour(paint, b747_white);
    paint.Pop();

    // Ticks every 5 degrees from 50 below to 55 above the heading's multiple of 5, turned by the
    // rest; labels every 10 degrees, larger at multiples of 20 (north reads 0 or 36). A heading
    // that is not a number or infinite leaves out the rose's scale, the track line and the marker.
    const bool heading_shown = std::isfinite(s.Heading);
    float32 heading = (kCompassOffset - s.Heading) * kDegreesPerRadian;
    // A heading angle of whole extra turns reads as the same compass heading, within the range
    // (90, 450] that one turn of the angle gives.
    if (!(std::fabs(heading) <= 720))
    {
        heading = std::fmod(heading, 360.0f);
        if (heading <= 90)
            heading += 360;
    }
    const int32 h5 = display_frame::ToInt(heading * 0.2f) * 5;
    zvstring label;
    if (heading_shown)
        DrawHeadingScale(paint, heading, h5);
    paint.Pop();

    paint.PushTranslate(kCentreX, 119);
    display_draw::TriangleFilledOutlined(paint, 0, 0, -10, 17.320509f, 10, 17.320509f, 2, b747_white,
                                         b747_background);
    paint.Pop();

    paint.PushTranslate(kCentreX, kCentreY);
    display_draw::SetColour(paint, b747_white);
    const float32 track = 2 * WrapDifference(s.MagneticTrack - s.Heading);
    if (heading_shown && std::isfinite(track))
    {
        paint.PushRotate(track);
        paint.Line(0, 0, 0, kRadius, 2);
        paint.Line(-5, 140, 5, 140, 2);
        paint.Pop();
    }

    // The marker shows from 42 degrees left to 36 degrees right of the heading.
    const float32 selected = WrapDifference(s.SelectedHeading - s.Heading);
    if (selected >= -0.6282f && selected <= 0.7329f)
    {
        paint.PushRotate(2 * selected);
        paint.PushTranslate(0, 178);
        display_draw::RectFrameColour(paint, -12, 2, 10, 8, 2, b747_magenta);
        display_draw::RectFrameColour(paint, 0, 2, 10, 8, 2, b747_magenta);
        paint.Pop();
        paint.Pop();
    }
    // North reads 360, never 000.
    int32 readout = display_frame::ToInt(
        std::fmod(float64(kCompassOffset) - float64(s.SelectedHeading), zvmath::kTwoPi) * kDegreesPerRadian + 0.5);
    if (readout == 0)
        readout = 360;
    display_draw::SetColour(paint, b747_magenta);
    zvstring::AssignInt64(label, readout, 3, 10);
    if (b747_nd::ShowsDegrees(kCompassOffset, s.SelectedHeading))
        paint.Text(-50, 95, label, 26.1f, 1);
    display_draw::SetColour(paint, b747_green);
    static const zvstring mag("MAG");
    paint.Text(50, 95, mag, 26.1f, 1);
    paint.Pop();

    // Masks the foot of the rose along the bottom edge.
    paint.PushTranslate(120, 0);
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(0, 0, 380, 20);
    paint.Pop();
    paint.Pop();
}

// The rose's ticks and labels about the centre, turned by the heading's rest over h5.
template <typename P>
void display_b747::DrawHeadingScale(P& paint, float32 heading, int32 h5)
{
    using namespace b747_pfd_heading;
    zvstring label;
    paint.PushRotate((heading - float32(h5)) * kArcPerDegree);
    for (int32 n = 10; n >= -11; --n)
    {
        const int32 v = h5 - 50 + 5 * (10 - n);
        paint.PushRotate(float32(n) * 0.17452008f);
        paint.PushTranslate(0, kRadius);
        const int32 w = v < 0 ? v + 360 : (v > 360 ? v - 360 : v);
        zvstring::AssignInt64(label, w / 10, 0, 10);
        if (v % 20 == 0)
        {
            paint.Text(0, -10, label, 29, 33);
            paint.Line(0, -10, 0, 0, 2);
        }
        else if (v % 10 == 0)
        {
            paint.Line(0, -10, 0, 0, 2);
            paint.Text(0, -10, label, 23.2f, 33);
        }
        else
            paint.Line(0, -5, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawILSDeviation(P& paint)
{
    using namespace b747_pfd_heading;
    const display_b747_state& s = state;
    if (s.GlideSlopeSignalStrength == 0 || !(s.GlideSlopeSignalStrength == s.GlideSlopeSignalStrength))
        return;
    // One unit of deviation moves a pointer 100 units, two dots.
    const float32 glide = ClampOrZero(s.GlideSlopeDeviation * -100, -120, 120);
    const float32 localizer = ClampOrZero(s.LocalizerDeviation * -100, -130, 130);

    display_draw::SetColour(paint, b747_dim_white);
    for (float32 x : {210.0f, 260.0f, 360.0f, 410.0f})
        paint.ArcBand(x, 170, 5, 2, 0, zvmath::kTwoPi32);
    for (float32 y : {225.0f, 275.0f, 375.0f, 425.0f})
        paint.ArcBand(445, y, 5, 2, 0, zvmath::kTwoPi32);

    paint.PushClipRect(415, 205, 60, 240);
    paint.PushTranslate(445, 325);
    display_draw::SetColour(paint, b747_white);
    paint.Line(-15, 0, 15, 0, 3);
    display_draw::DiamondColour(paint, 0, glide, 30, 20, 3, b747_magenta);
    paint.Pop();
    paint.Pop();

    paint.PushClipRect(180, 150, 260, 40);
    paint.PushTranslate(310, 170);
    display_draw::SetColour(paint, b747_white);
    paint.Line(0, -20, 0, 20, 3);
    display_draw::DiamondColour(paint, localizer, 0, 20, 30, 3, b747_magenta);
    paint.Pop();
    paint.Pop();

    display_draw::SetColour(paint, b747_white);
    zvstring text;
    if (!s.ILSIdentifier.IsEmpty())
        paint.Text(160, 550, s.ILSIdentifier, 20.3f, 0);
    else if (std::isfinite(s.ILSFrequency))
    {
        display_frame::AssignDecimals(text, float64(s.ILSFrequency) * 0.000001, 2);
        paint.Text(160, 550, text, 20.3f, 0);
    }
    static const zvstring dme("DME ");
    paint.Text(160, 530, dme, 20.3f, 0);
    if (s.ILSDistance >= 0.1f && std::isfinite(s.ILSDistance))
        display_frame::AssignDecimals(text, s.ILSDistance * 0.00053996f, 1);
    else
        text.AssignNarrow(3, "---");
    paint.Text(210, 530, text, 26.1f, 0);
    int32 course =
        display_frame::ToInt(b747_nd::WithinTwoTurns((kCompassOffset - s.ILSCourse) * kDegreesPerRadian) + 0.5f);
    if (course >= 360)
        course -= 360;
    static const zvstring crs("CRS ");
    paint.Text(160, 110, crs, 20.3f, 0);
    zvstring::AssignInt64(text, course <= 0 ? course + 360 : course, 3, 10);
    if (b747_nd::ShowsDegrees(kCompassOffset, s.ILSCourse))
        paint.Text(200, 110, text, 20.3f, 0);
}

template <typename P>
void display_b747::DrawModeAnnunciator(P& paint)
{
    using namespace b747_pfd_heading;
    const display_b747_state& s = state;
    static const mode_name kAutothrottle[] = {{"CLB", "THR REF"}, {"DES", "IDLE"}};
    static const mode_name kActiveLateral[] = {
        {"NAV_FMC", "LNAV"}, {"HDG", "HDG SEL"}, {"GA_TRK", "TO/GA"}, {"HOLD", "HDG HOLD"}};
    static const mode_name kArmedLateral[] = {{"NAV_FMC", "LNAV"}, {"LOC_CAPT", "LOC"}, {"ROLLOUT", "ROLLOUT"}};
    static const mode_name kActiveVertical[] = {
        {"SPD_FMC", "VNAV SPD"}, {"ALT_FMC", "VNAV ALT"}, {"PATH_FMC", "VNAV PTH"}, {"MACH_FMC", "VNAV MACH"},
        {"SPD", "FLCH SPD"},     {"CLB", "FLCH SPD"},     {"DES", "FLCH SPD"},      {"GS", "G/S"},
        {"VS", "V/S"},           {"TAKEOFF", "TO/GA"},    {"ROLLOUT", ""}};
    static const mode_name kArmedVertical[] = {{"GS_CAPT", "G/S"}, {"FLARE", "FLARE"}, {"VNAV", "VNAV"}};
    static const zvstring arm("ARM");

    display_draw::SetColour(paint, b747_dim_grey);
    paint.PushTranslate(0, 590);
    paint.Line(225, 0, 225, 60, 4);
    paint.Line(385, 0, 385, 60, 4);
    paint.Pop();

    display_draw::SetColour(paint, b747_green);
    const zvstring& autothrottle = s.AutopilotActiveAutoThrottleMode;
    if (!autothrottle.IsEmpty() && !(autothrottle == arm))
    {
        const zvstring* shown = Translate(kAutothrottle, autothrottle);
        ModeText(paint, 150, 620, shown ? *shown : autothrottle, s.AutopilotModeChangeSpeed);
    }
    const zvstring& lateral = s.AutopilotActiveLateralMode;
    if (!lateral.IsEmpty())
    {
        const zvstring* shown = Translate(kActiveLateral, lateral);
        ModeText(paint, 308, 620, shown ? *shown : lateral, s.AutopilotModeChangeLateral);
    }
    display_draw::SetColour(paint, b747_white);
    if (const zvstring* shown = Translate(kArmedLateral, s.AutopilotArmedLateralMode))
        ModeText(paint, 308, 590, *shown, false);
    display_draw::SetColour(paint, b747_green);
    const zvstring& vertical = s.AutopilotActiveVerticalMode;
    if (!vertical.IsEmpty())
    {
        const zvstring* shown = Translate(kActiveVertical, vertical);
        ModeText(paint, 456, 620, shown ? *shown : vertical, s.AutopilotModeChangeVertical);
    }
    display_draw::SetColour(paint, b747_white);
    if (const zvstring* shown = Translate(kArmedVertical, s.AutopilotArmedVerticalMode))
        ModeText(paint, 456, 590, *shown, false);

    if (!s.FlightDirectorVisible)
        return;
    static const zvstring kStatus[] = {zvstring("FD"), zvstring("CMD"), zvstring("LAND 2"), zvstring("LAND 3")};
    const int32 channels = int32(s.AutopilotActive0) + int32(s.AutopilotActive1) + int32(s.AutopilotActive2);
    if (channels == 0 && !s.FlightDirectorActive)
        return;
    display_draw::SetColour(paint, b747_green);
    ModeText(paint, 308, 508, kStatus[channels], false);
}
