#pragma once
// The primary flight display's lower half and edges: the horizontal situation indicator of
// screen 0, the navigation source block, the flight mode annunciator and the status bar.
// Included at the end of display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <cmath>

namespace c90gtx_hsi
{
// Compass card radius and the course deviation scale (canvas units per dot pair).
inline constexpr float32 kCardRadius = 216;
inline constexpr float32 kDeviationUnit = 97.2f;
inline constexpr float32 kDeviationLimit = 172.8f;
inline constexpr float32 kEighthTurn = 0.7853982f;

// What the selected navigation source gives the course pointer.
struct course_source
{
    bool selected = false;  // a source is chosen: FMS, NAV1 or NAV2
    bool valid = false;
    float32 course = 0;
    float32 deviation = 0;  // in units of 97.2
    float32 to_from = 0;
};

inline course_source CourseSource(const display_c90gtx_state& s)
{
    course_source c;
    c.selected = s.NavigationSource >= 0 && s.NavigationSource <= 2;
    switch (s.NavigationSource)
    {
    case 0:
    {
        // Cross-track metres to units of 1, 0.3 or 5 NM.
        const float32 per_metre = s.FMSOperatingMode == 1   ? -0.00053996f
                                  : s.FMSOperatingMode == 2 ? -0.0017998666f
                                                            : -0.000107992f;
        c.valid = !s.NextWaypointIdentifier.IsEmpty();
        c.course = c.valid ? s.FMSTrack : zvmath::kPi32 / 2;
        c.deviation = s.FMSLateralDeviation * per_metre;
        c.to_from = 1;
        break;
    }
    case 1:
        c.valid = c90gtx::Signal(s.NAV1LocalizerSignalStrength, 0.01f);
        c.course = s.NAV1SelectedCourse;
        c.deviation = s.NAV1LocalizerDeviation;
        c.to_from = s.NAV1ToFrom;
        break;
    case 2:
        c.valid = c90gtx::Signal(s.NAV2LocalizerSignalStrength, 0.01f);
        c.course = s.NAV2SelectedCourse;
        c.deviation = s.NAV2LocalizerDeviation;
        c.to_from = s.NAV2ToFrom;
        break;
    default:
        break;
    }
    return c;
}

// A receiver is tuned to a landing system by its frequency (odd tenths from 108.10 to 111.95
// MHz) or by a glide slope signal; in single precision as the frequencies arrive.
inline bool TunedToILS(float32 hertz, float32 glide_slope_strength)
{
    const float32 megahertz = hertz * c90gtx::kMegahertzPerHertz;
    const bool band = megahertz >= 108.0999f && megahertz <= 111.95001f;
    return (band && display_frame::ToInt(megahertz * 10) % 2 != 0) || c90gtx::Signal(glide_slope_strength, 0.01f);
}

// The compass label of a multiple of 30 degrees in 0..360: the cardinal letters, else tens.
inline const zvstring& CompassLabel(int32 degrees)
{
    static const zvstring labels[] = {zvstring("N"),  zvstring("3"),  zvstring("6"),  zvstring("E"),
                                      zvstring("12"), zvstring("15"), zvstring("S"),  zvstring("21"),
                                      zvstring("24"), zvstring("W"),  zvstring("30"), zvstring("33")};
    const int32 wrapped = ((degrees % 360) + 360) % 360;
    return labels[wrapped / 30];
}

// A three-digit compass readout of a mathematical angle; empty for an angle without a value or
// one whose degrees lie beyond the readout's range.
inline bool CompassText(zvstring& text, float32 angle)
{
    if (!c90gtx::ShowableDegrees(angle))
    {
        text.SetLength(0);
        return false;
    }
    return display_frame::AssignReadout(text, c90gtx::CompassReadout(angle), 3);
}

// Sizes of the selected heading marker: half its notch's width, the width of each block beside
// the notch, the blocks' outer edge and the marker's height; the track marker is a circle of the
// half width's radius.
struct marker_sizes
{
    float32 half, width, outer, height;
};
inline constexpr marker_sizes kCardMarker = {6.48f, 12.96f, 19.44f, 11.223689f};
inline constexpr marker_sizes kArcMarker = {8.49f, 16.98f, 25.47f, 14.705111f};

// The selected heading marker (cyan) and the track marker (yellow) at the radius of a card or arc
// turned to the heading; each is left out when its direction or the heading has no value.
template <typename P>
void HeadingMarkers(P& paint, const display_c90gtx_state& s, float32 heading, float32 radius, const marker_sizes& m)
{
    const float32 two_pi = zvmath::kTwoPi32;
    display_draw::SetColour(paint, c90gtx_cyan);
    if (c90gtx::Known({heading, s.SelectedHeading}))
    {
        paint.PushRotate(two_pi - (heading - c90gtx::Sane(s.SelectedHeading, c90gtx::kAngleLimit)));
        paint.PushTranslate(0, radius);
        paint.FillRect(m.half, 0, m.width, m.height);
        paint.FillRect(-m.outer, 0, m.width, m.height);
        paint.FillTriangle(0, 0, m.half, 0, m.half, m.height);
        paint.FillTriangle(0, 0, -m.half, m.height, -m.half, 0);
        paint.Pop();
        paint.Pop();
    }
    display_draw::SetColour(paint, c90gtx_yellow);
    if (c90gtx::Known({heading, s.Track}))
    {
        paint.PushRotate(two_pi - (heading - c90gtx::Sane(s.Track, c90gtx::kAngleLimit)));
        paint.PushTranslate(0, radius);
        paint.Circle(0, m.half, m.half, 2);
        paint.Pop();
        paint.Pop();
    }
}

// A mode text as its field shows it: the table's translation of the exact text, else the text.
struct mode_translation
{
    zvstring from;
    zvstring to;
};

template <uint64 N>
const zvstring& Translate(const zvstring& mode, const mode_translation (&table)[N])
{
    for (const mode_translation& t : table)
        if (t.from == mode)
            return t.to;
    return mode;
}
}  // namespace c90gtx_hsi

template <typename P>
void display_c90gtx::DrawHSI(P& paint)
{
    using namespace c90gtx_hsi;
    const display_c90gtx_state& s = state;
    const course_source source = CourseSource(s);
    const float32 heading = c90gtx::Sane(s.Heading, c90gtx::kAngleLimit);
    const float32 pi = zvmath::kPi32;
    const float32 two_pi = zvmath::kTwoPi32;

    paint.PushTranslate(366, 278);

    // Compass card: marks every 5 degrees, longer every 10, labels every 30, turned so that the
    // heading stands at the top. Without a heading no card, and nothing that turns with it.
    display_draw::SetColour(paint, c90gtx_white);
    const float32 turn = c90gtx::kFivePiHalves - heading;
    const float32 h = (turn - std::floor(turn / two_pi) * two_pi) * c90gtx::kDegreesPerRadian;
    if (std::isfinite(heading))
    {
        const int32 l0 = display_frame::ToInt(h * 0.2f) * 5;
        for (int32 l = l0; l < l0 + 360; l += 5)
        {
            paint.PushRotate((h - float32(l)) * c90gtx::kRadiansPerDegree);
            paint.PushTranslate(0, kCardRadius);
            if (l % 30 == 0)
            {
                paint.Text(0, -59.4f, CompassLabel(l), 23.2f, 1);
                paint.Line(0, -32.4f, 0, 0, 2);
            }
            else if (l % 10 == 0)
                paint.Line(0, -25.92f, 0, 0, 2);
            paint.Line(0, -12.96f, 0, 0, 2);
            paint.Pop();
            paint.Pop();
        }
    }

    // Fixed marks outside the card: open triangles on the diagonals, lines left, down and right.
    for (int32 i = 1; i <= 7; ++i)
    {
        paint.PushRotate(float32(i) * kEighthTurn);
        paint.PushTranslate(0, 226);
        if (i % 2 != 0)
        {
            paint.Line(0, 0, 10.8f, 18.706148f, 2);
            paint.Line(10.8f, 18.706148f, -10.8f, 18.706148f, 2);
            paint.Line(-10.8f, 18.706148f, 0, 0, 2);
        }
        else
            paint.Line(0, 21.6f, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // Heading readout in a box open at the top, its notch on the card.
    paint.PushTranslate(0, kCardRadius);
    static const zvstring widest("360");
    zvstring readout;
    display_draw::SetColour(paint, c90gtx_green);
    if (CompassText(readout, s.Heading))
        paint.Text(0, 13.353074f, readout, 29, 1);
    float32 w = 0, text_height = 0;
    paint.TextSize(widest, 29, w, text_height);
    const float32 half = (w + 8) / 2;
    display_draw::SetColour(paint, c90gtx_white);
    paint.Line(0, 0, 5.4f, 9.353074f, 2);
    paint.Line(0, 0, -5.4f, 9.353074f, 2);
    paint.Line(5.4f, 9.353074f, half, 9.353074f, 2);
    paint.Line(-5.4f, 9.353074f, -half, 9.353074f, 2);
    paint.Line(half, 9.353074f, half, 37, 2);
    paint.Line(-half, 9.353074f, -half, 37, 2);
    paint.Pop();

    // Aircraft symbol.
    paint.Line(0, -25, 0, 10, 2);
    paint.Line(0, 0, -20, -10, 2);
    paint.Line(0, 0, 20, -10, 2);
    paint.Line(0, -20, -10, -23, 2);
    paint.Line(0, -20, 10, -23, 2);

    // Grey ring with its ticks every 45 degrees.
    display_draw::SetColour(paint, c90gtx_grey);
    paint.ArcBand(0, 0, 108, 1.5f, 0, two_pi);
    for (int32 i = 0; i < 8; ++i)
    {
        paint.PushRotate(float32(i) * kEighthTurn);
        paint.Line(0, 113.4f, 0, 102.6f, 2);
        paint.Line(0, 64.8f, 0, 54, 2);
        paint.Pop();
    }

    // ADF pointer: head toward the station, tail opposite.
    display_draw::SetColour(paint, c90gtx_magenta);
    if (c90gtx::Known({heading, s.ADF1Bearing}))
    {
        paint.PushRotate(pi - heading + c90gtx::Sane(s.ADF1Bearing, c90gtx::kAngleLimit));
        paint.Line(0, 75.6f, 0, 172.8f, 4);
        paint.Line(0, -75.6f, 0, -172.8f, 4);
        paint.Line(-12.96f, 108, 0, 133.92f, 2);
        paint.Line(12.96f, 108, 0, 133.92f, 2);
        paint.Line(-12.96f, -133.92f, 0, -108, 2);
        paint.Line(12.96f, -133.92f, 0, -108, 2);
        paint.Pop();
    }

    // Course pointer with its dots, flag and deviation bar; none without a source, whose course
    // would belong to nothing.
    if (source.selected && c90gtx::Known({heading, source.course}))
    {
        paint.PushRotate(pi - heading + c90gtx::Sane(source.course, c90gtx::kAngleLimit));
        display_draw::SetColour(paint, c90gtx_white);
        for (const float32 x : {kDeviationUnit, kDeviationUnit / 2, -kDeviationUnit, -kDeviationUnit / 2})
            paint.ArcBand(x, 0, 5, 2, 0, two_pi);
        display_draw::SetColour(paint, c90gtx_green);
        paint.Line(0, -164.16f, 0, -86.4f, 4);
        paint.Line(0, 172.8f, 0, 86.4f, 4);
        display_draw::TriangleColour(paint, -12.96f, -164.16f, 12.96f, -164.16f, 0, -203.04f, 2, c90gtx_green);
        // A to/from or deviation without a value shows no flag and no bar.
        if (std::isfinite(source.to_from) && source.to_from > 0)
            display_draw::TriangleColour(paint, -21.6f, -32.4f, 21.6f, -32.4f, 0, -64.8f, 3, c90gtx_green);
        else if (std::isfinite(source.to_from) && source.to_from < 0)
            display_draw::TriangleColour(paint, -21.6f, 32.4f, 21.6f, 32.4f, 0, 64.8f, 3, c90gtx_green);
        if (source.valid && std::isfinite(source.deviation))
        {
            const float32 x = c90gtx::Limit(source.deviation * kDeviationUnit, -kDeviationLimit, kDeviationLimit);
            paint.PushTranslate(x, 0);
            paint.Line(0, -86.4f, 0, 86.4f, 4);
            paint.Pop();
        }
        paint.Pop();
    }

    // Selected heading and track markers on the card's edge.
    HeadingMarkers(paint, s, heading, kCardRadius, kCardMarker);
    paint.Pop();

    // Selected heading readout: the label stays without a value.
    static const zvstring heading_label("HDG ");
    zvstring selected;
    CompassText(selected, s.SelectedHeading);
    zvstring line(heading_label);
    line += selected;
    display_draw::SetColour(paint, c90gtx_cyan);
    paint.Text(190, 500, line, 26.1f, 0);

    // ADF legend: the pointer's head, "A", the frequency in kHz and the station.
    display_draw::SetColour(paint, c90gtx_magenta);
    paint.PushTranslate(46.1f, 124);
    paint.Line(-7.83f, 0, 0, 13.05f, 2);
    paint.Line(7.83f, 0, 0, 13.05f, 2);
    paint.Line(0, 0, 0, 18.27f, 2);
    paint.Pop();
    static const zvstring adf("A");
    paint.Text(20, 120, adf, 26.1f, 0);
    zvstring kilohertz;
    display_frame::AssignDecimals(kilohertz, c90gtx::InUnit(s.ADF1Frequency, c90gtx::kKilohertzPerHertz), 1);
    c90gtx::TextIfAny(paint, 20, 95, kilohertz, 26.1f, 0);
    c90gtx::TextIfAny(paint, 20, 70, s.ADF1Identifier, 26.1f, 0);
}

template <typename P>
void display_c90gtx::DrawNavigationSource(P& paint)
{
    using namespace c90gtx_hsi;
    const display_c90gtx_state& s = state;
    static const zvstring fms("FMS"), ils1("ILS1"), nav1("NAV1"), ils2("ILS2"), nav2("NAV2"), desired("DKT"),
        course_label("CRS"), none, miles("NM");
    const zvstring* line1 = &none;
    const zvstring* line2 = &none;
    const zvstring* line3 = &none;
    float32 course = 0;
    float32 distance = 0;
    switch (s.NavigationSource)
    {
    case 0:
        line1 = &fms;
        line2 = &desired;
        line3 = &s.NextWaypointIdentifier;
        course = s.NextWaypointTrack;
        distance = s.NextWaypointDistance;
        break;
    case 1:
        line1 = TunedToILS(s.NAV1Frequency, s.NAV1GlideSlopeSignalStrength) ? &ils1 : &nav1;
        line2 = &course_label;
        line3 = &s.NAV1Identifier;
        course = s.NAV1SelectedCourse;
        distance = s.DME1Distance;
        break;
    case 2:
        line1 = TunedToILS(s.NAV2Frequency, s.NAV2GlideSlopeSignalStrength) ? &ils2 : &nav2;
        line2 = &course_label;
        line3 = &s.NAV2Identifier;
        course = s.NAV2SelectedCourse;
        distance = s.DME2Distance;
        break;
    default:
        break;
    }

    display_draw::SetColour(paint, c90gtx_green);
    c90gtx::TextIfAny(paint, 20, 430, *line1, 29, 0);
    // No source chosen: no frequency, course or distance of any receiver.
    if (s.NavigationSource < 0 || s.NavigationSource > 2)
        return;
    if (s.NavigationSource != 0)
    {
        const float32 hertz = s.NavigationSource == 2 ? s.NAV2Frequency : s.NAV1Frequency;
        zvstring megahertz;
        display_frame::AssignDecimals(megahertz, c90gtx::InUnit(hertz, c90gtx::kMegahertzPerHertz), 2);
        c90gtx::TextIfAny(paint, 90, 430, megahertz, 26.1f, 0);
    }
    if (s.NavigationSource == 0 && s.NextWaypointIdentifier.IsEmpty())
        return;
    c90gtx::TextIfAny(paint, 20, 400, *line2, 26.1f, 0);
    c90gtx::TextIfAny(paint, 20, 370, *line3, 26.1f, 0);
    zvstring degrees;
    if (c90gtx::ShowableDegrees(course))
        display_frame::AssignReadout(degrees, c90gtx::WrapDegrees(c90gtx::CompassDegrees(course)), 3);
    c90gtx::TextIfAny(paint, 65, 400, degrees, 26.1f, 0);
    if (distance > 0)
    {
        zvstring nautical;
        display_frame::AssignDecimals(nautical, c90gtx::InUnit(distance, c90gtx::kNauticalMilesPerMetre), 1);
        c90gtx::TextIfAny(paint, 20, 340, nautical, 26.1f, 0);
        paint.Text(65, 340, miles, 26.1f, 0);
    }
}

template <typename P>
void display_c90gtx::DrawModeAnnunciator(P& paint)
{
    using namespace c90gtx_hsi;
    const display_c90gtx_state& s = state;
    static const mode_translation lateral_active[] = {
        {zvstring("NAV_FMC"), zvstring("FMS")},
        {zvstring("NAV_VOR"), zvstring("VOR")},
        {zvstring("HDG"), zvstring("HDG")},
        {zvstring("ATT"), zvstring("ROLL")},
    };
    static const mode_translation lateral_armed[] = {
        {zvstring("NAV_FMC"), zvstring("FMS")},
        {zvstring("NAV_VOR"), zvstring("VOR")},
        {zvstring("LOC_CAPT"), zvstring("LOC")},
    };
    static const mode_translation vertical_active[] = {
        {zvstring("PATH_FMC"), zvstring("VNAV PATH")}, {zvstring("VS_FMC"), zvstring("VNAV PATH")},
        {zvstring("ALT_CST"), zvstring("VNAV PATH")},  {zvstring("ALT_CSTC"), zvstring("VNAV PATH")},
        {zvstring("ALT_CAPT"), zvstring("ALTS")},      {zvstring("ALT"), zvstring("ALTS")},
        {zvstring("ALT_CRZ"), zvstring("ALTS")},       {zvstring("ATT_GA"), zvstring("GA")},
        {zvstring("ATT"), zvstring("PITCH")},          {zvstring("SPD"), zvstring("IAS")},
        {zvstring("CLB"), zvstring("FLC")},            {zvstring("DES"), zvstring("FLC")},
        {zvstring("HOLD"), zvstring("ALT")},
    };
    static const mode_translation vertical_armed[] = {
        {zvstring("CLB_FMC"), zvstring("VNAV")}, {zvstring("DES_FMC"), zvstring("VNAV")},
        {zvstring("MACH_FMC"), zvstring("VNAV")}, {zvstring("VS_FMC"), zvstring("VNAV")},
        {zvstring("ALT_CST"), zvstring("VNAV")}, {zvstring("ALT_CSTC"), zvstring("VNAV")},
        {zvstring("ALT"), zvstring("ALTS")},     {zvstring("ALT_CAPT"), zvstring("ALTS")},
        {zvstring("ALT_CRZ"), zvstring("ALTS")}, {zvstring("GS_CAPT"), zvstring("GS")},
    };
    display_draw::SetColour(paint, c90gtx_green);
    c90gtx::TextIfAny(paint, 298, 940, Translate(s.AutopilotActiveLateralMode, lateral_active), 26.1f, 2);
    c90gtx::TextIfAny(paint, 410, 940, Translate(s.AutopilotActiveVerticalMode, vertical_active), 26.1f, 0);
    display_draw::SetColour(paint, c90gtx_white);
    c90gtx::TextIfAny(paint, 298, 915, Translate(s.AutopilotArmedLateralMode, lateral_armed), 26.1f, 2);
    c90gtx::TextIfAny(paint, 410, 915, Translate(s.AutopilotArmedVerticalMode, vertical_armed), 26.1f, 0);

    // Autopilot before flight director before yaw damper.
    static const zvstring autopilot("AP"), director("FD"), yaw_damper("YD");
    const zvstring* engaged = s.AutopilotActive         ? &autopilot
                              : s.FlightDirectorActive ? &director
                              : s.YawDamperActive      ? &yaw_damper
                                                       : nullptr;
    if (engaged)
    {
        display_draw::SetColour(paint, c90gtx_green);
        paint.Text(354, 940, *engaged, 26.1f, 1);
    }

    // Transfer arrow toward the side whose flight director leads.
    constexpr float32 y = 928.05f;
    display_draw::SetColour(paint, c90gtx_white);
    paint.Line(310, y, 398, y, 2);
    if (s.XFRSwitch)
    {
        paint.Line(398, y, 384.95f, y + 6.525f, 2);
        paint.Line(398, y, 384.95f, y - 6.525f, 2);
    }
    else
    {
        paint.Line(310, y, 323.05f, y + 6.525f, 2);
        paint.Line(310, y, 323.05f, y - 6.525f, 2);
    }
}

template <typename P>
void display_c90gtx::DrawStatusBar(P& paint)
{
    const display_c90gtx_state& s = state;
    static const zvstring com1("COM1 "), atc("ATC "), standby("STBY"), utc("UTC "), sat("SAT "), com2("COM2 ");
    constexpr float32 kSize = 26.1f;
    paint.PushTranslate(12, 10);

    zvstring value;
    display_frame::AssignDecimals(value, c90gtx::InUnit(s.COM1Frequency, c90gtx::kMegahertzPerHertz), 3);
    c90gtx::Labelled(paint, 0, com1, value);

    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(144, 0, atc, kSize, 0);
    float32 w = 0, h = 0;
    paint.TextSize(atc, kSize, w, h);
    paint.Text(144 + w, 0, standby, kSize, 0);
    float32 sw = 0, sh = 0;
    paint.TextSize(standby, kSize, sw, sh);
    display_draw::RectFrameColour(paint, 144 + w, 0, sw, sh, 2, c90gtx_white);

    // The clock, label and time in green; no time without both its hours and minutes.
    zvstring clock(utc);
    c90gtx::AppendClock(clock, s.WatchHours, s.WatchMinutes);
    display_draw::SetColour(paint, c90gtx_green);
    paint.Text(288, 0, clock, kSize, 0);

    c90gtx::Celsius(value, s.OutsideAirTemperature);
    c90gtx::Labelled(paint, 432, sat, value);

    display_frame::AssignDecimals(value, c90gtx::InUnit(s.COM2Frequency, c90gtx::kMegahertzPerHertz), 3);
    c90gtx::Labelled(paint, 576, com2, value);
    paint.Pop();
}
