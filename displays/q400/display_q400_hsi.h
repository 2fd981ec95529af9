#pragma once
// The horizontal situation indicators of screens 1 and 8: the compass card turning with the
// heading, the selected-heading and track markers, the course pointer of the selected navigation
// source with its deviation bar and TO/FROM arrow, and that source's texts; screen 1 adds the two
// bearing pointers, screen 8 the ground speed and a vertical speed readout. Included by
// display_q400.h after the class.
#include "foundation/zvmath.h"

#include <cmath>

namespace q400_hsi
{
inline constexpr q400_colour kInvisible = {0, 0, 0, 0};
inline constexpr float32 kHalfPi = float32(zvmath::kPi / 2);
inline constexpr float32 kPi = float32(zvmath::kPi);
inline constexpr float32 kSize = 26.1f;
inline constexpr float32 kSmall = 23.2f;

// The selected navigation source as both screens draw it, built from NavigationSource.
struct selected_source
{
    bool selected = false;  // one of the four sources; any other value selects none
    const char* name = "";
    const float32* colour = kInvisible;
    bool radio = false;
    bool fms = false;
    bool deviation_valid = false;
    bool distance_valid = false;
    float32 to_from = 0;
    float32 course = 0;
    float32 deviation = 0;
    float32 factor = 1;
    float32 frequency = 0;
    const zvstring* identifier = nullptr;
    float32 distance = 0;
    const zvstring* mode = nullptr;  // the FMS's operating mode, for the sensitivity text
};

// A NAV receiver counts as an ILS up to 111.95001 MHz here (the vertical deviation stops at 111.95).
inline bool IsILS(float32 frequency, float32 glide_slope)
{
    return q400_vertical::TunedToILS(frequency, glide_slope, 111.95001f);
}

inline selected_source SelectedSource(const display_q400_state& s)
{
    selected_source r;
    switch (s.NavigationSource)
    {
    case 0:
    case 3:
    {
        const bool first = s.NavigationSource == 0;
        const zvstring& waypoint = first ? s.FMS1NextWaypointIdentifier : s.FMS2NextWaypointIdentifier;
        const zvstring& mode = first ? s.FMS1OperatingMode : s.FMS2OperatingMode;
        r.selected = true;
        r.name = first ? "FMS1" : "FMS2";
        r.colour = q400_pink_b;
        r.fms = true;
        r.deviation_valid = r.distance_valid = !waypoint.IsEmpty();
        r.to_from = 1;
        r.course = waypoint.IsEmpty() ? kHalfPi : (first ? s.FMS1Track : s.FMS2Track);
        r.deviation = first ? s.FMS1LateralDeviation : s.FMS2LateralDeviation;
        r.factor = -display_q400::LateralDeviationScale(mode, r.deviation);
        r.identifier = &waypoint;
        r.distance = first ? s.FMS1NextWaypointDistance : s.FMS2NextWaypointDistance;
        r.mode = &mode;
        break;
    }
    case 1:
    case 2:
    {
        const bool first = s.NavigationSource == 1;
        r.frequency = first ? s.NAV1Frequency : s.NAV2Frequency;
        const bool ils = IsILS(r.frequency, first ? s.NAV1GlideSlopeSignalStrength : s.NAV2GlideSlopeSignalStrength);
        r.selected = true;
        r.name = first ? (ils ? "ILS1" : "VOR1") : (ils ? "ILS2" : "VOR2");
        r.colour = q400_cyan_b;
        r.radio = true;
        r.deviation_valid = (first ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength) > 0.01f;
        r.distance_valid = (first ? s.DME1Strength : s.DME2Strength) > 0.01f;
        r.to_from = first ? s.NAV1ToFrom : s.NAV2ToFrom;
        r.course = first ? s.NAV1SelectedCourse : s.NAV2SelectedCourse;
        r.deviation = first ? s.NAV1LocalizerDeviation : s.NAV2LocalizerDeviation;
        r.identifier = first ? &s.NAV1Identifier : &s.NAV2Identifier;
        r.distance = first ? s.DME1Distance : s.DME2Distance;
        break;
    }
    default:
        break;
    }
    return r;
}

// The difference in floats, so that north given as the float pi/2 reads 0 exactly.
inline float32 FromNorth(float32 angle) { return kHalfPi - angle; }

// An angle a readout may show in degrees: finite and, before its wrap into a turn, within the
// int32 range in degrees (the remainder of a larger one says nothing).
inline bool HasCompassDegrees(float32 angle) { return display_frame::Showable(float64(FromNorth(angle)) * 57.3); }

// Whole compass degrees of an angle counterclockwise from east, three digits.
inline int64 CompassDegrees(float32 angle)
{
    const float32 difference = FromNorth(angle);
    const float64 compass = zvmath::Wrap(std::fmod(float64(difference), zvmath::kTwoPi), 0, zvmath::kTwoPi);
    return zvmath::TruncateInt64(std::round(compass * 57.3));
}

inline zvstring CourseText(float32 course)
{
    const int64 degrees = CompassDegrees(course);
    return zvstring::FromInt64(degrees == 0 ? 360 : degrees, 3, 10);
}

inline zvstring HeadingText(float32 heading) { return zvstring::FromInt64(CompassDegrees(heading), 3, 10); }

// The deviation bar's sideways offset, k the screen's two-dot distance.
inline float32 DeviationOffset(const selected_source& r, float32 k)
{
    const float32 offset = r.deviation * -k * r.factor;
    return float32(zvmath::ClampNaNToLow(offset, -1.2f * k, 1.2f * k));
}

// The source's identifier itself (not copied: a long one would cost an allocation every frame),
// else its frequency or nothing, built in formatted.
inline const zvstring& IdentifierText(const selected_source& r, zvstring& formatted)
{
    if (r.identifier && !r.identifier->IsEmpty())
        return *r.identifier;
    formatted = r.radio ? q400_text::Decimals(float64(r.frequency) * 1e-6, 2) : zvstring();
    return formatted;
}

inline zvstring DistanceText(const selected_source& r)
{
    if (!r.distance_valid)
        return zvstring("--.-");
    return q400_text::Decimals(float64(r.distance) * q400_pfd::kNauticalMilesPerMetre, 1);
}

// "APP" in approach, "TERM" in the terminal phases, nothing otherwise (FMS sources only).
inline const char* Sensitivity(const selected_source& r)
{
    if (!r.mode)
        return nullptr;
    if (q400_pfd::Is(*r.mode, "APPR"))
        return "APP";
    if (q400_pfd::Is(*r.mode, "DES") || q400_pfd::Is(*r.mode, "TO") || q400_pfd::Is(*r.mode, "GA"))
        return "TERM";
    return nullptr;
}

inline zvstring CardLabel(int32 degrees)
{
    switch (degrees)
    {
    case 0:
        return zvstring("N");
    case 90:
        return zvstring("E");
    case 180:
        return zvstring("S");
    case 270:
        return zvstring("W");
    default:
        return zvstring::FromInt64(degrees / 10, 1, 10);
    }
}

// A bearing pointer of screen 1: its label and, when valid, its angle.
struct bearing
{
    const char* label = nullptr;  // null: no label (source 0)
    bool valid = false;
    float32 angle = 0;
};

inline bearing Bearing(const display_q400_state& s, int32 source, bool first)
{
    bearing b;
    switch (source)
    {
    case 0:
        break;
    case 1:
    {
        const float32 frequency = first ? s.NAV1Frequency : s.NAV2Frequency;
        const float32 glide_slope = first ? s.NAV1GlideSlopeSignalStrength : s.NAV2GlideSlopeSignalStrength;
        b.label = first ? "VOR1" : "VOR2";
        b.valid = (first ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength) > 0.01f &&
                  !IsILS(frequency, glide_slope);
        b.angle = first ? s.NAV1Radial : s.NAV2Radial;
        break;
    }
    case 2:
    {
        const float32 signal = first ? s.ADF1SignalStrength : s.ADF2SignalStrength;
        b.label = first ? "ADF1" : "ADF2";
        b.valid = true;
        // Without a signal the needle lies across the card, pointing to the right wing.
        b.angle = signal > 0.01f ? (first ? s.ADF1Bearing : s.ADF2Bearing) : s.Heading + kHalfPi;
        break;
    }
    case 3:
        b.label = first ? "FMS1" : "FMS2";
        b.valid = !(first ? s.FMS1NextWaypointIdentifier : s.FMS2NextWaypointIdentifier).IsEmpty();
        b.angle = first ? s.FMS1NextWaypointBearing : s.FMS2NextWaypointBearing;
        break;
    case 4:
        b.label = first ? "AUX1" : "AUX2";
        break;
    default:
        b.label = "    ";
        break;
    }
    return b;
}

template <typename P>
void Line(P& paint, float32 x0, float32 y0, float32 x1, float32 y1)
{
    paint.Line(x0, y0, x1, y1, 2);
}
}  // namespace q400_hsi

inline float32 display_q400::LateralDeviationScale(const zvstring& mode, float32 cross_track)
{
    if (q400_pfd::Is(mode, "APPR"))
    {
        // Deliberately one-sided: only a deviation to the positive side switches the approach scale to
        // 1 NM; a negative one keeps 0.3 NM whatever its size.
        return float32(cross_track * q400_pfd::kNauticalMilesPerMetre) >= 0.3f ? 0.00053996f : 0.001799867f;
    }
    if (q400_pfd::Is(mode, "TO") || q400_pfd::Is(mode, "GA") || q400_pfd::Is(mode, "DES"))
        return 0.00053996f;
    return 0.000107992f;
}

template <typename P>
void display_q400::DrawHorizontalSituationScreen1(P& paint)
{
    using namespace q400_hsi;
    const display_q400_state& s = state;
    const selected_source r = SelectedSource(s);

    paint.PushTranslate(278, 174);
    // 1. Compass card.
    display_draw::SetColour(paint, q400_white);
    if (std::isfinite(s.Heading))
    {
        paint.PushRotate(kHalfPi - s.Heading);
        for (int32 d = 0; d < 360; d += 5)
        {
            paint.PushRotate(-float32(d) * 0.01745f);
            if (d % 10 == 0)
                paint.Line(0, 123.372f, 0, 138, 4);
            else
                paint.Line(0, 129.72f, 0, 138, 2);
            if (d % 30 == 0)
                paint.Text(0, 127.372f, CardLabel(d), 29, 33);
            paint.Pop();
        }
        paint.Pop();
    }

    // 2. Selected-heading marker: a notched block with its V tip on the rim.
    display_draw::SetColour(paint, q400_cyan_d);
    if (std::isfinite(s.SelectedHeading - s.Heading))
    {
        paint.PushRotate(s.SelectedHeading - s.Heading);
        paint.PushTranslate(0, 138);
        const float32 notch = 9.560921f;
        paint.FillRect(5.52f, 0, 11.04f, notch);
        paint.FillRect(-16.56f, 0, 11.04f, notch);
        paint.FillTriangle(0, 0, 5.52f, 0, 5.52f, notch);
        paint.FillTriangle(0, 0, -5.52f, notch, -5.52f, 0);
        paint.Pop();
        paint.Pop();
    }

    // 3. Track marker.
    display_draw::SetColour(paint, q400_pink_b);
    if (std::isfinite(s.MagneticTrack - s.Heading))
    {
        paint.PushRotate(s.MagneticTrack - s.Heading);
        paint.FillTriangle(-5.52f, 140, 0, 127.58f, 5.52f, 140);
        paint.Pop();
    }

    // 4. Fixed index marks every 45 degrees.
    display_draw::SetColour(paint, q400_white);
    for (int32 i = 0; i < 8; ++i)
    {
        paint.PushRotate(float32(i) * kPi / 4);
        if (i == 0)
            paint.FillTriangle(0, 136, 6.9f, 157.12f, -6.9f, 157.12f);
        else if (i % 2 == 1)
            paint.FillTriangle(0, 138, 6.9f, 149.95f, -6.9f, 149.95f);
        else
            paint.Line(0, 131.1f, 0, 151.8f, 4);
        paint.Pop();
    }

    // 5. and 6. Bearing pointers.
    const bearing first = Bearing(s, s.BearingSource1, true);
    const bearing second = Bearing(s, s.BearingSource2, false);
    if (first.valid)
    {
        if (std::isfinite(kPi - s.Heading + first.angle))
        {
            paint.PushRotate(kPi - s.Heading + first.angle);
            Line(paint, 0, 69, 0, 124.2f);
            Line(paint, 0, -69, 0, -124.2f);
            paint.Circle(0, 59.34f, 9.66f, 2);
            paint.Pop();
        }
    }
    if (second.valid)
    {
        display_draw::SetColour(paint, q400_green);
        if (std::isfinite(kPi - s.Heading + second.angle))
        {
            paint.PushRotate(kPi - s.Heading + second.angle);
            const float32 diamond[8] = {0, 69, 13.8f, 82.8f, 0, 96.6f, -13.8f, 82.8f};
            paint.Polygon(diamond, 4, 2);
            Line(paint, 0, 96.6f, 0, 124.2f);
            Line(paint, 13.8f, 55.2f, 13.8f, 82.8f);
            Line(paint, -13.8f, 55.2f, -13.8f, 82.8f);
            Line(paint, 13.8f, -55.2f, 13.8f, -82.8f);
            Line(paint, -13.8f, -55.2f, -13.8f, -82.8f);
            Line(paint, 13.8f, -82.8f, 0, -69);
            Line(paint, -13.8f, -82.8f, 0, -69);
            Line(paint, 0, -69, 0, -124.2f);
            paint.Pop();
        }
    }

    // 7. Course pointer with its dots, TO/FROM arrow and deviation bar, or the red cross; none
    // without a source, whose course would belong to nothing.
    if (r.selected && std::isfinite(r.course - s.Heading))
    {
        paint.PushRotate(r.course - s.Heading);
        display_draw::SetColour(paint, q400_white);
        for (float32 x : {-69.0f, -34.5f, 34.5f, 69.0f})
            paint.Circle(x, 0, 4, 2);
        display_draw::SetColour(paint, r.colour);
        Line(paint, 0, 106.26f, 0, 126.96f);
        const float32 head[12] = {0, 106.26f, 7, 100.87f, 7, 46, 0, 56.78f, -7, 46, -7, 100.87f};
        paint.Polygon(head, 6, 2);
        Line(paint, 0, -100.87f, 0, -126.96f);
        const float32 tail[12] = {0, -46, 7, -51.39f, 7, -106.26f, 0, -100.87f, -7, -106.26f, -7, -51.39f};
        paint.Polygon(tail, 6, 2);
        if (r.deviation_valid)
        {
            if (r.to_from > 0.0001f)
                display_draw::Triangle(paint, -10.3923f, 26, 10.3923f, 26, 0, 44, 2);
            else if (r.to_from < -0.0001f)
                display_draw::Triangle(paint, 10.3923f, -26, -10.3923f, -26, 0, -44, 2);
            const float32 o = DeviationOffset(r, 69);
            const float32 bar[12] = {o, 56.78f, o + 7, 46, o + 7, -51.39f, o, -46, o - 7, -51.39f, o - 7, 46};
            paint.Polygon(bar, 6, 2);
        }
        else
        {
            display_draw::SetColour(paint, q400_red);
            Line(paint, -69, 8, 69, -8);
            Line(paint, -69, -8, 69, 8);
        }
        paint.Pop();
    }

    // 8. Aircraft symbol.
    display_draw::SetColour(paint, q400_white);
    Line(paint, 0, -20, 0, 13);
    Line(paint, -17, 0, 17, 0);
    Line(paint, -6, -20, 6, -20);
    paint.Pop();

    // 9. Source texts, yellow while both sides use the same source.
    const float32* t = s.NavigationSource == s.NavigationSourceOtherSide ? q400_yellow : r.colour;
    zvstring name(r.name);
    name += ' ';
    display_draw::SetColour(paint, t);
    paint.Text(492, 240, name, kSize, 0);
    if (r.selected && HasCompassDegrees(r.course))
        paint.Text(552, 240, CourseText(r.course), kSize, 0);
    display_draw::SetColour(paint, q400_white);
    paint.Text(588, 240, zvstring("\xB0 "), kSize, 0);
    zvstring formatted;
    const zvstring& identifier = IdentifierText(r, formatted);
    display_draw::SetColour(paint, t);
    if (!identifier.IsEmpty())
        paint.Text(492, 210, identifier, kSize, 0);
    paint.Text(550, 180, DistanceText(r), kSize, 2);
    display_draw::SetColour(paint, q400_white);
    paint.Text(550, 180, zvstring(" NM"), kSmall, 0);

    // 10. Sensitivity of an FMS source.
    if (const char* sensitivity = Sensitivity(r))
    {
        display_draw::SetColour(paint, q400_green);
        paint.Text(492, 150, zvstring(sensitivity), kSize, 0);
    }

    // 11. Bearing source labels.
    if (first.label)
    {
        display_draw::SetColour(paint, q400_white);
        paint.Circle(39.66f, 60, 9.66f, 2);
        Line(paint, 49.32f, 60, 64.66f, 60);
        paint.Text(79.32f, 60, zvstring(first.label), kSmall, 16);
    }
    if (second.label)
    {
        display_draw::SetColour(paint, q400_green);
        const float32 diamond[8] = {500, 53.1f, 506.9f, 60, 500, 66.9f, 493.1f, 60};
        paint.Polygon(diamond, 4, 2);
        Line(paint, 500, 66.9f, 480.6f, 66.9f);
        Line(paint, 500, 53.1f, 480.6f, 53.1f);
        paint.Text(511.9f, 60, zvstring(second.label), kSmall, 16);
    }

    // 12. Heading readout.
    display_draw::SetColour(paint, q400_white);
    paint.Text(80, 240, zvstring("HDG "), kSmall, 2);
    paint.Text(118, 240, zvstring("\xB0 "), kSmall, 0);
    display_draw::SetColour(paint, q400_cyan_d);
    if (HasCompassDegrees(s.SelectedHeading))
        paint.Text(80, 240, HeadingText(s.SelectedHeading), kSmall, 0);
}

template <typename P>
void display_q400::DrawHorizontalSituationScreen8(P& paint)
{
    using namespace q400_hsi;
    const display_q400_state& s = state;
    const selected_source r = SelectedSource(s);
    constexpr float32 w = 3;

    display_draw::SetColour(paint, q400_white);
    paint.PushTranslate(512, 70);
    // 1. to 3. Selected heading, track, side marks and lubber mark.
    if (std::isfinite(s.SelectedHeading - s.Heading))
    {
        paint.PushRotate(s.SelectedHeading - s.Heading);
        const float32 selected[14] = {0, 110, -6, 120, -16, 120, -16, 110, 16, 110, 16, 120, 6, 120};
        paint.Polygon(selected, 7, w);
        paint.Pop();
    }
    if (std::isfinite(s.MagneticTrack - s.Heading))
    {
        paint.PushRotate(s.MagneticTrack - s.Heading);
        display_draw::Triangle(paint, 0, 102.34f, 6, 112.34f, -6, 112.34f, w);
        paint.Pop();
    }
    paint.Line(-114, 0, -125.66f, 0, w);
    paint.Line(114, 0, 125.66f, 0, w);
    display_draw::Triangle(paint, 0, 118, 6, 128, -6, 128, w);

    // 4. The compass arc inside its clip.
    paint.PushClipRect(-110, -66, 220, 220);
    if (std::isfinite(s.Heading))
    {
        paint.PushRotate(kHalfPi - s.Heading);
        for (int32 d = 0; d < 360; d += 10)
        {
            paint.PushRotate(-float32(d) * 0.01745f);
            paint.Line(0, 98.34f, 0, 110, w);
            if (d % 30 == 0)
                paint.Text(0, 97.34f, CardLabel(d), kSmall, 33);
            paint.Pop();
        }
        paint.Pop();
    }

    // 5. Course pointer; none without a source.
    if (r.selected && std::isfinite(r.course - s.Heading))
    {
        paint.PushRotate(r.course - s.Heading);
        for (float32 x : {-55.0f, -27.5f, 27.5f, 55.0f})
            display_draw::Diamond(paint, x, 0, 10, 10, w);
        paint.Line(0, 36.66667f, 0, 66.34f, w);
        display_draw::Triangle(paint, 0, 86.34f, 6, 66.34f, -6, 66.34f, w);
        paint.Line(0, -36.66667f, 0, -92.34f, w);
        display_draw::Triangle(paint, 0, -55, 6, -75, -6, -75, w);
        if (r.deviation_valid)
        {
            if (r.to_from > 0.0001f)
                display_draw::Triangle(paint, -6.9282f, 21.66667f, 6.9282f, 21.66667f, 0, 33.66667f, w);
            else if (r.to_from < -0.0001f)
                display_draw::Triangle(paint, 6.9282f, -21.66667f, -6.9282f, -21.66667f, 0, -33.66667f, w);
            const float32 o = DeviationOffset(r, 55);
            paint.Line(o, -36.66667f, o, 36.66667f, w);
        }
        else
        {
            paint.Line(-55, 10, 55, -10, w);
            paint.Line(-55, -10, 55, 10, w);
        }
        paint.Pop();
    }

    // 6. Aircraft symbol; the clip ends with it.
    paint.Line(0, -36, 0, 16, w);
    paint.Line(-30, 0, 30, 0, w);
    paint.Line(-8, -30, 8, -30, w);
    paint.Pop();

    // 7. Texts.
    constexpr float32 large = 31.9f;
    paint.Text(143, 76.1f, zvstring(r.name), large, 0);
    if (r.selected && HasCompassDegrees(r.course))
        paint.Text(299, 76.1f, CourseText(r.course), large, 2);
    zvstring formatted;
    const zvstring& identifier = IdentifierText(r, formatted);
    if (!identifier.IsEmpty())
        paint.Text(143, 108, identifier, large, 0);
    paint.Text(211, 50, DistanceText(r), large, 2);
    paint.Text(211, 50, zvstring(" NM"), kSize, 0);
    if (const char* sensitivity = Sensitivity(r))
        paint.Text(143, 18.1f, zvstring(sensitivity), large, 0);
    paint.Text(-222, 12.9f, zvstring("HDG "), kSize, 0);
    if (HasCompassDegrees(s.SelectedHeading))
        paint.Text(-133, 12.9f, HeadingText(s.SelectedHeading), kSize, 2);
    paint.Text(-222, 39, zvstring("GS "), kSize, 0);
    // Knots cut toward zero, not rounded; a ground speed that means whole knots shows them, one
    // without a value (or beyond the int32 range) none.
    if (const std::optional<int32> knots =
            display_frame::Readout(float64(s.GroundSpeed) * float64(q400_pfd::kKnotsPerMetrePerSecond)))
        paint.Text(-133, 39, zvstring::FromInt64(*knots, 3, 10), kSize, 2);

    // 8. Vertical speed in thousands of ft/min, with an arrow beyond 50 ft/min; neither without a
    // finite vertical speed, and no number (held at 9.9) for one the readout may not show.
    const float64 thousands = std::fabs(float64(s.VerticalSpeed) * q400_pfd::kFeetPerMinutePerMetrePerSecond) * 0.001;
    const float64 v = thousands > 9.9 ? 9.9 : thousands;
    if (display_frame::Showable(thousands))
        paint.Text(299, 18.1f, q400_text::Decimals(v, 1), large, 2);
    if (v > 0.05 && std::isfinite(s.VerticalSpeed))
    {
        paint.PushTranslate(315, 24.1f);
        paint.Line(0, 0, 0, 19.14f, w);
        if (s.VerticalSpeed > 0)
        {
            paint.Line(0, 19.14f, 8, 7.14f, w);
            paint.Line(0, 19.14f, -8, 7.14f, w);
        }
        else if (s.VerticalSpeed < 0)
        {
            paint.Line(0, 0, 8, 12, w);
            paint.Line(0, 0, -8, 12, w);
        }
        paint.Pop();
    }
    paint.Pop();
}
