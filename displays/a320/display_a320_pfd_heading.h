#pragma once
// The primary flight display's heading scale along the bottom edge (selected heading, landing-system
// course, track, heading flags), the landing-system deviation scales with the vertical deviation
// scale of other approaches, and the landing-system receiver's data at the bottom left. Included
// at the end of display_a320.h.
//
// The heading scale works in a frame moved to (299.93, 12): x = 0 is the current heading, the scale
// is 45 high and reaches 154.02 to either side.
#include "displays/a320/display_a320.h"

#include <cmath>

namespace a320_pfd_heading
{
inline constexpr float32 kLeft = 145.91f;
inline constexpr float32 kCentreX = 299.93f;
inline constexpr float32 kBottom = 12;
inline constexpr float32 kHeight = 45;
inline constexpr float32 kHalfWidth = 154.02f;
inline constexpr float32 kPerDegree = 6.1608f;
// kPerDegree x 57.3 degrees per radian, negative: directions clockwise of the heading lie right.
inline constexpr float32 kPerRadian = -353.01382f;
inline constexpr float32 kDegreesPerRadian = 57.3f;
// Deviation scales: two dots (65 units each) are full scale, and the glide slope's centre.
inline constexpr float32 kDeviationScale = -130;
inline constexpr float32 kGlideSlopeX = 475.17f;
inline constexpr float32 kGlideSlopeY = 330.26f;
inline constexpr float32 kLocalizerY = 120;
// 65 units per 100 feet of vertical deviation, in metres.
inline constexpr float32 kVerticalDeviationPerMetre = 2.132546f;
inline constexpr float32 kVerticalDeviationReach = 137.5f;
// Metres to tenths of a nautical mile.
inline constexpr float64 kTenthsPerMetre = 0.0053996;

// A value that is not finite shows as 0.
inline float32 Finite(float32 value) { return std::isfinite(value) ? value : 0.0f; }

// The inputs of the landing-system receiver that ILSSelected chooses.
struct receiver
{
    const zvstring* identifier = nullptr;
    bool tuned = false;
    bool course_set = false;
    float32 course = 0;
    float32 frequency = 0;
    float32 localizer_signal = 0;
    float32 glide_slope_signal = 0;
    float32 localizer_deviation = 0;
    float32 glide_slope_deviation = 0;
    float32 dme_signal = 0;
    float32 dme_distance = 0;
};

inline receiver LandingSystemReceiver(const display_a320& display)
{
    const display_a320_state& s = display.state;
    if (display_a320::SelectedReceiver(display.ILSSelected) == 2)
        return {&s.ILS2Identifier,
                s.ILS2Tuned,
                s.ILS2CourseSet,
                s.ILS2Course,
                s.ILS2Frequency,
                s.ILS2LocalizerSignalStrength,
                s.ILS2GlideSlopeSignalStrength,
                s.ILS2LocalizerDeviation,
                s.ILS2GlideSlopeDeviation,
                s.ILS2DMESignalStrength,
                s.ILS2DMEDistance};
    return {&s.ILS1Identifier,
            s.ILS1Tuned,
            s.ILS1CourseSet,
            s.ILS1Course,
            s.ILS1Frequency,
            s.ILS1LocalizerSignalStrength,
            s.ILS1GlideSlopeSignalStrength,
            s.ILS1LocalizerDeviation,
            s.ILS1GlideSlopeDeviation,
            s.ILS1DMESignalStrength,
            s.ILS1DMEDistance};
}

// Place of a direction on the scale relative to the heading, both in radians.
inline float32 ScaleX(float32 direction, float32 heading)
{
    return zvmath::WrapFloat(Finite(direction) - Finite(heading), -zvmath::kPi32, zvmath::kPi32) * kPerRadian;
}

inline bool OnScale(float32 x) { return x > -kHalfWidth && x < kHalfWidth; }

// The compass value of a direction, three digits zero-padded; no number for a direction whose
// degrees are no readout's before the wrap.
inline void AssignCompass(zvstring& text, float32 direction)
{
    if (!display_frame::Showable((0.5 * zvmath::kPi - float64(direction)) * kDegreesPerRadian))
    {
        text.SetLength(0);
        return;
    }
    float64 angle = std::fmod(0.5 * zvmath::kPi - float64(Finite(direction)), zvmath::kTwoPi);
    if (angle < 0)
        angle += zvmath::kTwoPi;
    if (angle >= zvmath::kTwoPi)
        angle -= zvmath::kTwoPi;
    zvstring::AssignInt64(text, display_frame::ToInt(std::round(angle * kDegreesPerRadian)), 3, 10);
}

template <typename P>
void ScaleFrameLines(P& paint, const a320_colour& colour)
{
    display_draw::SetColour(paint, colour);
    paint.Line(-kHalfWidth, 0, -kHalfWidth, kHeight, 2);
    paint.Line(kHalfWidth, 0, kHalfWidth, kHeight, 2);
    paint.Line(-kHalfWidth, kHeight, kHalfWidth, kHeight, 2);
}

// Eleven marks every 5 degrees about the heading; labels every 10, large every 30.
template <typename P>
void DrawHeadingGraduations(P& paint, float32 heading)
{
    // The heading in degrees, not wrapped: 359 labels the north mark 36, 1 labels it 0. Only a
    // heading of many turns is brought back by whole turns so that the marks stay countable.
    float32 a = 90 - Finite(heading) * kDegreesPerRadian;
    if (!(std::fabs(a) <= 720))
        a = float32(std::fmod(float64(a), 360.0));
    const int32 k = display_frame::ToInt(std::round(float64(a))) / 5;
    display_draw::SetColour(paint, a320_white);
    for (int32 i = -5; i <= 5; ++i)
    {
        const int32 m = 5 * (k + i);
        const int32 w = m < 0 ? m + 360 : (m > 360 ? m - 360 : m);
        paint.PushTranslate((float32(m) - a) * kPerDegree, 44);
        if (w % 10 == 0)
        {
            const bool large = w % 30 == 0;
            zvstring label;
            zvstring::AssignInt64(label, w / 10, 0, 10);
            paint.Line(0, -14, 0, 0, 2);
            paint.Text(0, large ? -14.8f : -16.0f, label, large ? 31.9f : 23.2f, 0x21);
        }
        else
            paint.Line(0, -7, 0, 0, 2);
        paint.Pop();
    }
}

template <typename P>
void DrawSelectedHeading(P& paint, const display_a320_state& s)
{
    // A direction with no value has no symbol (here and in the course and track below).
    if (!s.SelectedHeadingActive || !std::isfinite(s.SelectedHeading))
        return;
    display_draw::SetColour(paint, a320_cyan);
    const float32 x = ScaleX(s.SelectedHeading, s.Heading);
    if (OnScale(x))
    {
        static constexpr float32 kTriangle[8] = {4, 0, 13.8f, 23, -13.8f, 23, -4, 0};
        paint.PushTranslate(x, 46);
        paint.Polyline(kTriangle, 4, 2);
        paint.Pop();
        return;
    }
    zvstring value;
    AssignCompass(value, s.SelectedHeading);
    if (x >= 0)
        paint.Text(kHalfWidth, 45, value, 26.1f, 2);
    else
        paint.Text(-kHalfWidth, 45, value, 26.1f, 0);
}

// A cross with round ends: its rim in the first pass, the colour in the second.
template <typename P>
void DrawCourseCross(P& paint, zvpaint_style& discs)
{
    static constexpr float32 kEnds[8] = {-8, 10.5f, 8, 10.5f, 0, 0, 0, 34};
    const struct
    {
        const a320_colour* colour;
        float32 bar_half, bottom, top, width, radius;
    } passes[] = {{&a320_background, 9, -1, 35, 6, 3}, {&a320_magenta, 8, 0, 34, 4, 2}};
    for (const auto& pass : passes)
    {
        display_draw::SetColour(paint, *pass.colour);
        discs.SetColor(*pass.colour);
        paint.Line(-pass.bar_half, 10.5f, pass.bar_half, 10.5f, pass.width);
        paint.Line(0, pass.bottom, 0, pass.top, pass.width);
        for (int32 i = 0; i < 8; i += 2)
            paint.FillCircle(kEnds[i], kEnds[i + 1], pass.radius, discs);
    }
}

template <typename P>
void DrawCourse(P& paint, const display_a320_state& s, const receiver& r, zvpaint_style& discs)
{
    if (!s.LSSwitch || !r.course_set || !std::isfinite(r.course))
        return;
    const float32 x = ScaleX(r.course, s.Heading);
    if (OnScale(x))
    {
        paint.PushTranslate(x, 0);
        DrawCourseCross(paint, discs);
        paint.Pop();
        return;
    }
    const float32 end = x >= 0 ? kHalfWidth : -kHalfWidth;
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(end - 22.5f, -2, 45, 27);
    display_draw::SetColour(paint, a320_white);
    paint.Rect(end - 22.5f, -2, 45, 27, 2);
    zvstring value;
    AssignCompass(value, r.course);
    display_draw::SetColour(paint, a320_magenta);
    paint.Text(end, 11.5f, value, 26.1f, 0x11);
}

template <typename P>
void DrawTrack(P& paint, const display_a320_state& s)
{
    const float32 x = ScaleX(s.Track, s.Heading);
    if (!std::isfinite(s.Track) || !OnScale(x))
        return;
    paint.PushTranslate(x, 45);
    display_draw::DiamondColour(paint, 0, -10, 10, 14, 4, a320_background);
    display_draw::DiamondColour(paint, 0, -10, 10, 14, 3, a320_green);
    paint.Pop();
}

// The approach the flight plan or the lateral modes tell.
struct approach
{
    bool landing_system = false;  // LS approach
    bool other = false;           // another approach of the flight plan
    bool engaged = false;         // approach or localizer mode engaged
};

inline approach ApproachOf(const display_a320_state& s)
{
    static const zvstring kIls("ILS"), kVor("VOR"), kLocalizerCapture("LOC_CAPT");
    static const zvstring kLateral[] = {zvstring("LOC"), kLocalizerCapture, zvstring("BC"), zvstring("BC_CAPT"),
                                        zvstring("ROLLOUT"), zvstring("LAND")};
    approach a;
    a.landing_system = s.RouteApproachType == kIls || s.RouteApproachType == kVor ||
                       s.AutopilotArmedLateralMode == kLocalizerCapture;
    for (const zvstring& mode : kLateral)
        a.landing_system = a.landing_system || s.AutopilotActiveLateralMode == mode;
    a.other = !a.landing_system && !s.RouteApproachType.IsEmpty();
    a.engaged = s.AutopilotApproach || s.AutopilotLocalizer;
    return a;
}

// The four white dots of a deviation scale, two each side of its centre, 65 apart.
template <typename P>
void DeviationDots(P& paint, bool vertical)
{
    static constexpr float32 kOffsets[4] = {-130, -65, 65, 130};
    display_draw::SetColour(paint, a320_white_70);
    for (const float32 offset : kOffsets)
    {
        if (vertical)
            paint.Circle(kGlideSlopeX, kGlideSlopeY + offset, 4, 2);
        else
            paint.Circle(kCentreX + offset, kLocalizerY, 4, 2);
    }
}

template <typename P>
void DrawLocalizer(P& paint, const receiver& r)
{
    DeviationDots(paint, false);
    const float32 x = r.localizer_deviation * kDeviationScale;
    if (r.localizer_signal > 0 && r.course_set && std::isfinite(x))
    {
        display_draw::SetColour(paint, a320_magenta);
        if (x > kDeviationScale && x < -kDeviationScale)
            display_draw::DiamondColour(paint, kCentreX + x, kLocalizerY, 32, 22, 2, a320_magenta);
        else if (x > 0)
        {
            static constexpr float32 kRight[6] = {429.93f, 131, 445.93f, 120, 429.93f, 109};
            paint.Polyline(kRight, 3, 2);
        }
        else
        {
            static constexpr float32 kLeftEnd[6] = {169.93f, 131, 153.93f, 120, 169.93f, 109};
            paint.Polyline(kLeftEnd, 3, 2);
        }
    }
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(kCentreX, 108, kCentreX, 132, 6);
}

template <typename P>
void DrawGlideSlope(P& paint, const receiver& r)
{
    DeviationDots(paint, true);
    const float32 y = r.glide_slope_deviation * kDeviationScale;
    if (r.glide_slope_signal > 0 && std::isfinite(y))
    {
        display_draw::SetColour(paint, a320_magenta);
        if (y > kDeviationScale && y < -kDeviationScale)
            display_draw::DiamondColour(paint, kGlideSlopeX, kGlideSlopeY + y, 22, 32, 2, a320_magenta);
        else if (y > 0)
        {
            static constexpr float32 kTop[6] = {464.17f, 460.26f, 475.17f, 476.26f, 486.17f, 460.26f};
            paint.Polyline(kTop, 3, 2);
        }
        else
        {
            static constexpr float32 kBottomEnd[6] = {464.17f, 200.26f, 475.17f, 184.26f, 486.17f, 200.26f};
            paint.Polyline(kBottomEnd, 3, 2);
        }
    }
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(457.17f, kGlideSlopeY, 499.17f, kGlideSlopeY, 6);
}

template <typename P>
void VerticalDeviationLabel(P& paint, const a320_colour& colour)
{
    static const zvstring kLabel("V/DEV");
    display_draw::SetColour(paint, colour);
    paint.Text(kGlideSlopeX, 475.26f, kLabel, 26.1f, 2);
}

// The flight plan's vertical path against the altitude, on the glide slope's place.
template <typename P>
void DrawVerticalDeviation(P& paint, const display_a320_state& s)
{
    DeviationDots(paint, true);
    VerticalDeviationLabel(paint, a320_magenta);
    const float32 deviation = (s.RouteTargetAltitude - s.Altitude) * kVerticalDeviationPerMetre;
    paint.PushTranslate(kGlideSlopeX, kGlideSlopeY);
    // A path or an altitude with no value has no deviation symbol.
    const bool known = std::isfinite(deviation);
    if (known && deviation > kVerticalDeviationReach)
    {
        static constexpr float32 kUpper[8] = {15, 137.5f, 15, 145, -15, 145, -15, 137.5f};
        paint.Polyline(kUpper, 4, 2);
    }
    else if (known && deviation < -kVerticalDeviationReach)
    {
        static constexpr float32 kLower[8] = {-15, -137.5f, -15, -145, 15, -145, 15, -137.5f};
        paint.Polyline(kLower, 4, 2);
    }
    else if (known)
        paint.Rect(-15, deviation - 7.5f, 30, 15, 2);
    paint.Pop();
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(455.17f, kGlideSlopeY, 505.17f, kGlideSlopeY, 6);
}
}  // namespace a320_pfd_heading

template <typename P>
void display_a320::DrawPFDHeadingScale(P& paint)
{
    using namespace a320_pfd_heading;
    const display_a320_state& s = state;
    display_draw::SetColour(paint, a320_box_grey);
    paint.FillRect(kLeft, kBottom, 2 * kHalfWidth, kHeight);
    paint.PushTranslate(kCentreX, kBottom);
    // A heading with no value shows as a lost one.
    if (s.HeadingRedFlag || !std::isfinite(s.Heading))
    {
        static const zvstring kFailed("HDG");
        ScaleFrameLines(paint, a320_red);
        paint.Text(0, 22.5f, kFailed, 34.8f, 0x11);
        paint.Pop();
        return;
    }
    ScaleFrameLines(paint, a320_white);
    paint.PushClipRect(-kHalfWidth, 0, 2 * kHalfWidth, 180);
    DrawHeadingGraduations(paint, s.Heading);
    paint.Pop();
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(0, 73, 0, 38, 6);
    DrawSelectedHeading(paint, s);
    DrawCourse(paint, s, LandingSystemReceiver(*this), FlagTextStyle);
    DrawTrack(paint, s);
    if (s.HeadingAmberFlag)
    {
        static const zvstring kCheck("CHECK HDG");
        display_draw::SetColour(paint, a320_amber);
        paint.Text(164.02f, 22.5f, kCheck, 26.1f, 0x10);
    }
    paint.Pop();
}

template <typename P>
void display_a320::DrawPFDDeviationScales(P& paint)
{
    using namespace a320_pfd_heading;
    const display_a320_state& s = state;
    const approach a = ApproachOf(s);
    if (s.LSSwitch)
    {
        const receiver r = LandingSystemReceiver(*this);
        if (a.engaged && a.other && s.Flasher)
            VerticalDeviationLabel(paint, a320_amber);
        DrawLocalizer(paint, r);
        DrawGlideSlope(paint, r);
        return;
    }
    if (!a.engaged)
        return;
    if (a.landing_system)
    {
        static const zvstring kIls("ILS");
        if (s.Flasher)
        {
            display_draw::SetColour(paint, a320_amber);
            paint.Text(454.93f, 152.76f, kIls, 34.8f, 0x11);
        }
    }
    else if (a.other)
        DrawVerticalDeviation(paint, s);
}

template <typename P>
void display_a320::DrawPFDLandingSystemInfo(P& paint)
{
    using namespace a320_pfd_heading;
    const display_a320_state& s = state;
    if (!s.LSSwitch)
        return;
    const receiver r = LandingSystemReceiver(*this);
    constexpr float32 kX = 15;
    constexpr float32 kRows[3] = {54.05f, 27.95f, 1.85f};
    display_draw::SetColour(paint, a320_magenta);
    if (r.tuned)
    {
        if (!r.identifier->IsEmpty())
            paint.Text(kX, kRows[0], *r.identifier, 29, 0);
        // A frequency with no value shows no number.
        zvstring megahertz;
        if (display_frame::AssignDecimals(megahertz, float64(r.frequency) * 1e-6, 2))
            paint.Text(kX, kRows[1], megahertz, 29, 0);
    }
    // Tenths of a nautical mile; 0.1 itself is shown only with a signal; a distance with no value
    // shows nothing.
    const std::optional<int32> shown = display_frame::Readout(std::round(float64(r.dme_distance) * kTenthsPerMetre));
    if (!shown)
        return;
    const int32 tenths = *shown;
    if (!(tenths > 1 || r.dme_signal > 0.01f))
        return;
    zvstring miles;
    display_frame::AssignDecimals(miles, float64(tenths) * 0.1, tenths < 200 ? 1 : 0);
    paint.Text(kX, kRows[2], miles, 29, 0);
    static const zvstring kUnit("NM");
    display_draw::SetColour(paint, a320_bright_cyan);
    paint.Text(66, 3.85f, kUnit, 23.2f, 0);
}
