#pragma once
// Screen 8, the head-up display: white symbols drawn over whatever the target holds (no clear, no
// background), screen 1's walk without the ADF receivers plus the flight path, then the conformal
// symbology and the screen-8 twins of the flight display's elements. Included by display_q400.h
// after the class.
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace q400_hud
{
inline constexpr float32 kCanvasSize = 1024;
inline constexpr float32 kCentre = 512;
// Canvas units per radian and per degree of pitch; per degree and per radian of heading.
inline constexpr float32 kPitchScale = 2048;
inline constexpr float32 kPitchPerDegree = 35.74171f;
inline constexpr float32 kHeadingPerDegree = 32.4f;
inline constexpr float32 kHeadingPerRadian = 1856.52f;
// The symbology's own degrees per radian (not 180 / pi).
inline constexpr float64 kDegreesPerRadian = 57.3;
inline constexpr float32 kWidth = 3;
inline constexpr float32 kScaleSize = 34.8f;
inline constexpr float32 kAlertSize = 46.4f;
inline constexpr float32 kMinimumSize = 29;
inline constexpr float32 kHalfPi = float32(zvmath::kPi / 2);
// The slip indicators show inside this bank; the 45- and 60-degree marks beyond their banks.
inline constexpr float32 kSlipBankLimit = 1.047f;
inline constexpr float32 kSlipAcceleration = 1.3734f;
inline constexpr float32 kFortyFiveMarkBank = 0.6109268f;
inline constexpr float32 kSixtyMarkBank = 0.8727526f;
inline constexpr float32 kCueLimit = 714.8342f;
inline constexpr float32 kSpeedErrorLimit = 7.71f;  // m/s
inline constexpr float32 kSpeedErrorScale = 15.5642f;
// AccelerationXZ is taken in whatever unit its source delivers (the gallery and tests feed g):
// 160 canvas units per unit. Held far outside the window so that a wild value stays finite.
inline constexpr float32 kAccelerationScale = 160;
inline constexpr float32 kAccelerationLimit = 4096;

// a - b moved into 0 .. 2 pi; a difference of many turns is reduced to less than one first.
inline float64 Difference(float32 a, float32 b)
{
    return zvmath::Wrap(std::fmod(float64(a) - float64(b), zvmath::kTwoPi), 0, zvmath::kTwoPi);
}
// The same moved on into -pi .. pi.
inline float64 SignedDifference(float32 a, float32 b)
{
    const float64 d = Difference(a, b);
    return d > zvmath::kPi ? d - zvmath::kTwoPi : d;
}

// A scale value in degrees as the compass names it: tens of degrees in 1 .. 36, two digits.
inline zvstring HeadingLabel(int32 degrees)
{
    int32 tens = (degrees / 10) % 36;
    if (tens <= 0)
        tens += 36;
    return zvstring::FromInt64(tens, 2, 10);
}

// The course the arrow points at, by the navigation source; NaN, no arrow, without a source.
inline float32 Course(const display_q400_state& s)
{
    switch (s.NavigationSource)
    {
    case 0:
        return s.FMS1NextWaypointIdentifier.IsEmpty() ? kHalfPi : s.FMS1Track;
    case 1:
        return s.NAV1SelectedCourse;
    case 2:
        return s.NAV2SelectedCourse;
    case 3:
        return s.FMS2NextWaypointIdentifier.IsEmpty() ? kHalfPi : s.FMS2Track;
    default:
        return std::numeric_limits<float32>::quiet_NaN();
    }
}

inline float32 SlipAcceleration(float32 lateral)
{
    return float32(zvmath::ClampNaNToLow(lateral, -kSlipAcceleration, kSlipAcceleration));
}

// An alert is due while the minimum is set and above its reference; a flashing one only while the
// flasher is on.
inline bool AlertShown(float32 minimum, float32 reference, bool flashing, bool flasher)
{
    return minimum > q400_attitude::kMinimumSet && minimum > reference && (!flashing || flasher);
}

// The minimum's name and its feet at one point: the name to the right, the value to the left.
template <typename P>
void DrawMinimum(P& paint, float32 x, const char* name, float32 metres)
{
    if (!(metres > q400_attitude::kMinimumSet))
        return;
    paint.Text(x, 252, zvstring(name), kMinimumSize, 16);
    paint.Text(x, 252, q400_text::Decimals(float64(metres) * q400_pfd::kFeetPerMetre, 0), kMinimumSize,
               18);
}
}  // namespace q400_hud

template <typename P>
void display_q400::RenderHeadUpDisplay(P& paint)
{
    q400_walk::Walk(HeadUpReader(), Inputs, state);
    ComposeHeadUpDisplay(paint, HeadUpElements<P>());
}

template <typename P>
auto display_q400::HeadUpElements() -> const element_painter<P> (&)[kHeadUpElementCount]
{
    static constexpr element_painter<P> elements[kHeadUpElementCount] = {
        [](display_q400& d, P& p) { d.DrawAttitudeScreen8(p); },
        [](display_q400& d, P& p) { d.DrawAirspeedTapeScreen8(p); },
        [](display_q400& d, P& p) { d.DrawAltitudeTapeScreen8(p); },
        [](display_q400& d, P& p) { d.DrawHorizontalSituationScreen8(p); },
        [](display_q400& d, P& p) { d.DrawVerticalDeviationScreen8(p); },
        [](display_q400& d, P& p) { d.DrawPressureSettingScreen8(p); },
        [](display_q400& d, P& p) { d.DrawModeAnnunciatorScreen8(p); },
    };
    return elements;
}

template <typename P>
void display_q400::ComposeHeadUpDisplay(P& paint, const element_painter<P> (&elements)[kHeadUpElementCount])
{
    // The symbols go over the picture behind them: neither a clear nor a background.
    paint.SetCanvasSize(q400_hud::kCanvasSize, q400_hud::kCanvasSize);
    for (element_painter<P> element : elements)
        element(*this, paint);
}

template <typename P>
void display_q400::DrawAttitudeScreen8(P& paint)
{
    using namespace q400_hud;
    const display_q400_state& s = state;
    // Without a finite bank nothing inside the banked window can be placed.
    if (std::isfinite(s.BankAngle))
        DrawHeadUpWindow(paint);

    // 8. Roll scale, outside the clip.
    DrawHeadUpRollScale(paint);
}

template <typename P>
void display_q400::DrawHeadUpWindow(P& paint)
{
    using namespace q400_hud;
    const display_q400_state& s = state;
    zvpaint_style& ladder = PaintStyle[0];
    zvpaint_style& plain = PaintStyle[kPlainStyle];
    const bool slip_shown = s.BankAngle > -kSlipBankLimit && s.BankAngle < kSlipBankLimit;
    const float32 slip = SlipAcceleration(s.AccelerationY);

    // 1. The window, centred and banked.
    display_draw::SetColour(paint, q400_white);
    paint.PushClipRect(189, 177, 648, 512);
    paint.PushTranslate(kCentre, kCentre);
    paint.PushRotate(s.BankAngle);
    paint.SetGradientLine(0, -689, 0, 177, ladder);

    // 2. and 3. Slip indicator and roll pointer.
    if (slip_shown)
    {
        paint.PushTranslate(23.448f * slip, 125.0451f);
        const float32 bar[8] = {6.4768f, 0, 8.1664f, -10, -8.1664f, -10, -6.4768f, 0};
        paint.Polygon(bar, 4, kWidth);
        paint.Pop();
    }
    paint.PushTranslate(-1.5f, 137.8f);
    const float32 pointer[6] = {0, 0, 5.632f, -9.75491f, -5.632f, -9.75491f};
    paint.Polygon(pointer, 3, kWidth);
    paint.Pop();

    // 4. The horizon frame. Not drawn without a finite pitch.
    if (std::isfinite(s.PitchAngle))
    {
        paint.PushTranslate(0, -kPitchScale * s.PitchAngle);

        // Heading scale: every 5 degrees around the compass heading, labelled every 10.
        // Without a finite heading no scale marks, heading bug or course arrow.
        const bool heading_known = std::isfinite(s.Heading);
        const float64 h = Difference(kHalfPi, s.Heading) * kDegreesPerRadian;
        const int32 k = zvmath::TruncateInt32(0.2 * std::round(h));
        for (int32 i = -3; i <= 3 && heading_known; ++i)
        {
            const int32 v = 5 * (k + i);
            const float32 x = float32(kHeadingPerDegree * (float64(v) - h));
            paint.Line(x, 0, x, 9, kWidth);
            if (v % 10 == 0)
                paint.Text(x, 9, HeadingLabel(v), kScaleSize, 1);
        }
        const float32 index[6] = {0, 4, 6, 16, -6, 16};
        paint.Polygon(index, 3, kWidth);
        paint.Line(-648, 0, 1296, 0, kWidth);

        // Selected-heading bug, within 15 degrees of the heading.
        const float64 e = SignedDifference(s.Heading, s.SelectedHeading) * kDegreesPerRadian;
        if (std::fabs(e) < 15)
        {
            paint.PushTranslate(float32(kHeadingPerDegree * e), 3);
            const float32 bug[14] = {0, 0, 12, 12, 18, 12, 18, 0, -18, 0, -18, 12, -12, 12};
            paint.Polygon(bug, 7, kWidth);
            paint.Pop();
        }

        // Course arrow, held at the window's sides and dashed there.
        const float32 course_x = float32(kHeadingPerRadian * SignedDifference(s.Heading, Course(s)));
        const float32 course_xc = float32(zvmath::ClampNaNToLow(course_x, -313, 315));
        if (std::isfinite(course_x))
            DrawHeadUpCourse(paint, course_x, course_xc);

        // Pitch ladder: solid above the horizon, dashed below, chevrons at 30 and -20 degrees.
        const int32 p = q400_attitude::PitchTens(s.PitchAngle);
        for (int32 v = std::max(p - 50, -90); v < std::min(p + 40, 100); v += 5)
        {
            if (v % 10 != 0 && (v < -20 || v > 25))
                continue;
            if (v == 0)
                continue;
            paint.PushTranslate(0, kPitchPerDegree * float32(v));
            const zvstring label = zvstring::FromInt64(v, 1, 10);
            paint.TextStyled(-107, 0, label, kScaleSize, 18, ladder);
            paint.TextStyled(104, 0, label, kScaleSize, 16, ladder);
            if (v < 0)
            {
                const float32 dashes[2] = {12, 12};
                const float32 left[4] = {-96, 0, -36, 0};
                const float32 right[4] = {96, 0, 36, 0};
                display_draw::DashedLine(paint, left, left + 2, dashes, 1, 0, kWidth, ladder);
                display_draw::DashedLine(paint, right, right + 2, dashes, 1, 0, kWidth, ladder);
                paint.LineStyled(-96, 0, -96, 10, kWidth, ladder);
                paint.LineStyled(96, 0, 96, 10, kWidth, ladder);
            }
            else
            {
                paint.LineStyled(-96, 0, -36, 0, kWidth, ladder);
                paint.LineStyled(96, 0, 36, 0, kWidth, ladder);
                paint.LineStyled(-96, 0, -96, -10, kWidth, ladder);
                paint.LineStyled(96, 0, 96, -10, kWidth, ladder);
            }
            if (v == 30 || v == -20)
            {
                // Pointing back to the horizon: down from above it, up from below.
                const float32 f = v > 0 ? 1.0f : -1.0f;
                const float32 chevron[12] = {0,   0,           96,  f * 285.9337f, 80,  f * 285.9337f,
                                             0,   f * 27.71281f, -80, f * 285.9337f, -96, f * 285.9337f};
                paint.PolygonStyled(chevron, 6, kWidth, ladder);
            }
            paint.Pop();
        }

        // Reference flight path angle, dashed across the middle with its value at both ends.
        const float64 reference = float64(s.FlightPathAngleReference) * kDegreesPerRadian;
        if (std::isfinite(s.FlightPathAngleReference))
        {
            paint.PushTranslate(0, kPitchPerDegree * float32(reference));
            const float32 dashes[2] = {20, 18};
            const float32 line[4] = {-176, 0, 176, 0};
            display_draw::DashedLine(paint, line, line + 2, dashes, 1, 0, kWidth, plain);
            const zvstring value = q400_text::Decimals(reference, 2);
            paint.Text(-191, 0, value, kScaleSize, 18);
            paint.Text(191, 0, value, kScaleSize, 16);
            paint.Pop();
        }
        paint.Pop();
    }
    paint.Pop();

    // 5. Boresight, fixed at the centre.
    const float32 boresight[20] = {0, 0, 6, 6, 48, 6, 48, -4, 6, -4, 0, -10, -6, -4, -48, -4, -48, 6, -6, 6};
    paint.Polygon(boresight, 10, kWidth);

    // 6. Flight path vector, held inside the window and dashed there (when either axis is held).
    const float32 fx = -kHeadingPerRadian * s.FlightPathTrack;
    const float32 fy = kPitchScale * (s.FlightPathAngle - s.PitchAngle);
    const float32 fxc = float32(zvmath::ClampNaNToLow(fx, -233, 235));
    const float32 fyc = float32(zvmath::ClampNaNToLow(fy, -315, 157));
    // The vector and what stands on it are not drawn without a finite place.
    if (std::isfinite(fx) && std::isfinite(fy))
    {
        paint.PushTranslate(fxc, fyc);
        const float32 wings[4][4] = {
            {20, -10, 38, -20}, {-20, -10, -38, -20}, {38, -20, 70, -20}, {-70, -20, -38, -20}};
        if (std::fabs(fx - fxc) < 0.5f && std::fabs(fy - fyc) < 0.5f)
        {
            paint.FillCircle(0, 0, 20, PaintStyle[7]);
            paint.Circle(0, 0, 20, kWidth);
            for (const auto& w : wings)
                paint.Line(w[0], w[1], w[2], w[3], kWidth);
        }
        else
        {
            display_draw::DashedCircle(paint, 0, 0, 20, kWidth, 0.5f, 8);
            const float32 dashes[2] = {6, 8};
            for (const auto& w : wings)
                display_draw::DashedLine(paint, w, w + 2, dashes, 1, 0, kWidth, plain);
        }

        // Speed error against V2.
        const float32 error =
            kSpeedErrorScale *
            float32(zvmath::ClampNaNToLow(s.IndicatedAirspeed - s.V2, -kSpeedErrorLimit, kSpeedErrorLimit));
        if (std::isfinite(s.IndicatedAirspeed - s.V2))
        {
            paint.PushTranslate(-60, -20);
            const float32 speed[8] = {0, 0, 0, error, 8, error, 8, 0};
            paint.Polyline(speed, 4, kWidth);
            paint.Pop();
        }

        if (slip_shown)
        {
            paint.PushTranslate(26.448f * slip, -30);
            const float32 ball[8] = {6.4768f, 0, 8.1664f, -12, -8.1664f, -12, -6.4768f, 0};
            paint.Polygon(ball, 4, kWidth);
            paint.Pop();
        }

        const float32 acceleration = float32(
            zvmath::ClampNaNToLow(kAccelerationScale * s.AccelerationXZ, -kAccelerationLimit, kAccelerationLimit));
        if (std::isfinite(s.AccelerationXZ))
        {
            paint.PushTranslate(-110, acceleration);
            paint.Line(0, 0, -30, 15, kWidth);
            paint.Line(0, 0, -30, -15, kWidth);
            paint.Pop();
        }

        // Radio altitude to the nearest 5 ft below 2500 ft, and the minimums' alerts.
        const float32 radio = 5 * std::round(s.RadarAltitude * q400_pfd::kFeetPerMetre / 5);
        const std::optional<int32> feet = display_frame::Readout(radio);
        if (radio < q400_attitude::kRadioAltitudeLimit && feet)
            paint.Text(140, -160, zvstring::FromInt64(*feet, 1, 10), kAlertSize, 2);
        if (AlertShown(s.MinimumDescentAltitude, s.Altitude, s.MinimumDescentAltitudeFlashing, s.Flasher))
            paint.Text(90, 50, zvstring("MDA"), kAlertSize, 0);
        if (AlertShown(s.DecisionHeight, s.RadarAltitude, s.DecisionHeightFlashing, s.Flasher))
            paint.Text(-90, 50, zvstring("DH"), kAlertSize, 2);
        paint.Pop();
    }

    // 7. Flight-director cue.
    if (s.FlightDirectorActive && std::isfinite(s.FlightDirectorPitch - s.PitchAngle) &&
        std::isfinite(s.FlightDirectorBank))
    {
        const float32 dy =
            float32(zvmath::ClampNaNToLow(kPitchScale * (s.FlightDirectorPitch - s.PitchAngle), -kCueLimit, kCueLimit));
        paint.PushTranslate(0, dy);
        paint.PushRotate(s.BankAngle - s.FlightDirectorBank);
        paint.Circle(0, 0, 12, kWidth);
        paint.Line(12, 0, 20, 0, kWidth);
        paint.Line(-12, 0, -20, 0, kWidth);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

// The course arrow at x, held at the window's sides (held x) and dashed there.
template <typename P>
void display_q400::DrawHeadUpCourse(P& paint, float32 x, float32 held)
{
    using namespace q400_hud;
    zvpaint_style& ladder = PaintStyle[0];
    paint.PushTranslate(held, 0);
    display_draw::SetColour(paint, q400_black);
    paint.FillRect(-97.2f, -3, 194.4f, 6);
    display_draw::SetColour(paint, q400_white);
    const float32 arrow[12] = {0, -36, 0, -18, 10, -18, 0, 0, -10, -18, 0, -18};
    if (std::fabs(x - held) < 0.5f)
        paint.Polyline(arrow, 6, kWidth);
    else
    {
        const float32 dashes[2] = {6, 6};
        display_draw::DashedPolyline(paint, arrow, 6, dashes, 1, kWidth, ladder);
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawHeadUpRollScale(P& paint)
{
    using namespace q400_hud;
    const display_q400_state& s = state;
    paint.PushTranslate(kCentre, kCentre);
    const float32 roll_index[6] = {0, 140.8f, 8.448f, 155.4319f, -8.448f, 155.4319f};
    paint.Polygon(roll_index, 3, kWidth);
    const float32 bank = std::fabs(s.BankAngle);
    for (float32 degrees : {10.0f, 20.0f, 30.0f, 45.0f, 60.0f})
    {
        if ((degrees == 45 && !(bank > kFortyFiveMarkBank)) || (degrees == 60 && !(bank > kSixtyMarkBank)))
            continue;
        for (float32 side : {1.0f, -1.0f})
        {
            paint.PushRotate(q400_attitude::Radians(side * degrees));
            if (degrees == 45)
                paint.FillTriangle(0, 140.8f, 4.877537f, 149.248f, -4.877537f, 149.248f);
            else
                paint.Line(0, 140.8f, 0, degrees < 30 ? 149.248f : 154.88f, kWidth);
            paint.Pop();
        }
    }
    if (s.MarkerBeacon > 0)
        paint.Text(0, 60, zvstring(q400_attitude::Marker(s.MarkerBeacon).letter), kAlertSize, 1);
    paint.Pop();

    // 9. Minimums readouts.
    DrawMinimum(paint, 248, " DH", s.DecisionHeight);
    DrawMinimum(paint, 758, " MDA", s.MinimumDescentAltitude);
}
