#pragma once
// Screen 0 of display_a380, the primary flight display: its reader, the canvas and the twelve
// drawers in painting order, and the first drawer, the attitude indicator. Included at the end of
// display_a380.h.
//
// Each drawer pops what it pushes; the colour it leaves may be used by the next one.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace a380_pfd
{
inline constexpr float32 kFeetPerMetre = 3.28084f;
inline constexpr float32 kDegreesPerRadian = 57.3f;
// Attitude indicator: centre, canvas units per radian and per degree of pitch.
inline constexpr float32 kCentreX = 244;
inline constexpr float32 kCentreY = 475;
inline constexpr float32 kPitchPerRadian = 288.9913f;
inline constexpr float32 kPitchPerDegree = 5.0434785f;
// The fixed bands start here above and below the centre; the fades end here too.
inline constexpr float32 kBand = 105;
// Ground line: one degree of pitch scale per 10 ft of radio altitude.
inline constexpr float32 kGroundPerFoot = 0.50434786f;
// Heading marks along the horizon: canvas units per degree of heading.
inline constexpr float32 kHorizonPerDegree = 2.0333333f;
// Flight director: bank command limit (radians) and units per radian, pitch bar limit.
inline constexpr float32 kRollBarLimit = 0.3491f;
inline constexpr float32 kRollBarScale = 171.9f;
inline constexpr float32 kPitchBarLimit = 100;

// A value the drawers can place: a non-finite input shows as 0.
inline float32 Finite(float32 value) { return std::isfinite(value) ? value : 0.0f; }
// Degrees of a heading; beyond two turns either way taken within one turn (the cards repeat every
// turn), so that a card's integer steps stay far from the int range.
inline float32 WithinTurns(float32 degrees)
{
    return std::fabs(degrees) <= 720 ? degrees : std::fmod(degrees, 360.0f);
}
inline float32 Clamp(float32 value, float32 low, float32 high)
{
    return float32(zvmath::ClampNaNToLow(float64(value), float64(low), float64(high)));
}
// Radio altitude in feet.
inline float32 RadioFeet(const display_a380_state& s) { return s.RadarAltitude * kFeetPerMetre; }
// The radio altitude the low-height choices compare: one with no value counts as far above the
// ground, so nothing that shows only near the ground stands in for it.
inline float32 Height(const display_a380_state& s)
{
    const float32 feet = RadioFeet(s);
    return std::isfinite(feet) ? feet : std::numeric_limits<float32>::infinity();
}

// The readout's value, a whole number: to 10 ft above 50 ft, to 5 ft above 10 ft, to 1 ft below.
inline float64 RadioAltitudeReadout(float32 feet)
{
    if (feet > 50)
        return 10 * std::trunc(float64(feet * 0.1f + 0.5f));
    if (feet > 10)
        return 5 * std::trunc(float64(feet * 0.2f + 0.5f));
    return std::trunc(float64(feet + 0.5f));
}

// "10" to "90" for the ladder (|degrees| / 10 of 1 to 9), made once; empty for others.
const zvstring& LadderLabel(int32 degrees);
}  // namespace a380_pfd

template <typename P>
void display_a380::RenderPFD(P& paint)
{
    ReadPFDInputs();
    BeginScreen(paint, 0);
    DrawPFDAttitude(paint);
    DrawPFDSpeedScale(paint);
    DrawPFDAltitudeScale(paint);
    DrawPFDHeadingScale(paint);
    DrawPFDVerticalSpeed(paint);
    DrawPFDPressureSetting(paint);
    DrawPFDDeviationScales(paint);
    DrawPFDMetricAltitude(paint);
    DrawPFDModeAnnunciator(paint);
    DrawPFDSeparators(paint);
    DrawPFDSlatsFlaps(paint);
    DrawPFDLandingSystemInfo(paint);
}

template <typename P>
void display_a380::DrawPFDAttitude(P& paint)
{
    using namespace a380_pfd;
    const display_a380_state& s = state;
    const float32 pitch = Finite(s.PitchAngle);
    const float32 bank = Finite(s.BankAngle);
    const float32 horizon = -pitch * kPitchPerRadian;  // P
    const float32 ra = Height(s);
    const float32 low = s.LowHeightThreshold;

    // 1, 2: the rotated frame at the centre, fades ending at the bands.
    paint.PushClipRect(122, 330, 244, 290);
    paint.PushTranslate(kCentreX, kCentreY);
    paint.PushRotate(bank);
    paint.SetGradientLine(0, -kBand, 0, kBand, FadeStyleWhite);
    paint.SetGradientLine(0, -kBand, 0, kBand, LimitStyleGreen);

    // 3: sphere; without pitch or bank it, the ladder and the indices turning with the bank are left out.
    const bool attitude = std::isfinite(s.PitchAngle) && std::isfinite(s.BankAngle);
    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 244, .sky_height = 580, .ground_height = 580, .sky = a380_sky_blue, .ground = a380_ground_brown,
        .line = a380_white, .line_end = 488, .line_width = 2};
    display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, horizon, kSphere);

    // 4: fixed bands, always sky above and ground below.
    display_draw::SetColour(paint, a380_sky_blue);
    paint.FillRect(-145, kBand, 244, 40);
    display_draw::SetColour(paint, a380_ground_brown);
    paint.FillRect(-145, -145, 244, 40);
    display_draw::SetColour(paint, a380_white);
    paint.Line(-244, kBand, 488, kBand, 2);
    paint.Line(-244, -kBand, 488, -kBand, 2);

    // 5: balance index, a yellow bar left along its lower part.
    if (attitude && std::isfinite(s.Balance))
    {
        paint.PushTranslate(s.Balance * -42.975f, 141);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -14.5f, -25.115f, 14.5f, -25.115f, 3, a380_yellow,
                                             a380_sky_blue);
        paint.PushTranslate(0, -2);
        display_draw::SetColour(paint, a380_yellow);
        paint.FillTriangle(0, 0, -8.7f, -15.069f, 8.7f, -15.069f);
        paint.Pop();
        paint.PushTranslate(0, 2.5f);
        display_draw::SetColour(paint, a380_sky_blue);
        paint.FillTriangle(0, 0, -8.7f, -15.069f, 8.7f, -15.069f);
        paint.Pop();
        paint.Pop();
    }

    // 6: roll index.
    if (attitude)
    {
        paint.PushTranslate(-1, 144);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -7.25f, -12.557f, 7.25f, -12.557f, 3, a380_yellow,
                                             a380_sky_blue);
        paint.Pop();
    }

    // 7, 8: pitch ladder and pitch limits, moving with the horizon.
    paint.PushTranslate(0, horizon);
    if (attitude)
        DrawPFDPitchLadder(paint);
    // A limit with no value, or with no horizon to stand on, is left out.
    const float32 max_pitch = Finite(s.MaxPitch) * kPitchPerRadian;
    for (float32 x : {-49.5f, 40.5f})
        for (float32 dy : {3.0f, -3.0f})
            if (attitude && std::isfinite(s.MaxPitch))
                paint.LineStyled(x, max_pitch + dy, x + 9, max_pitch + dy, 2, LimitStyleGreen);
    if (ra > low && attitude && std::isfinite(s.MinPitch))
    {
        const float32 min_pitch = s.MinPitch * kPitchPerRadian;
        for (float32 x : {-34.5f, 25.5f})
            for (float32 dy : {3.0f, -3.0f})
                paint.LineStyled(x, min_pitch + dy, x + 9, min_pitch + dy, 2, LimitStyleGreen);
    }
    paint.Pop();

    // 9: ground line, sinking with radio altitude down to the lower band; with no radio altitude
    // neither it nor the readout is drawn, and without an attitude it has no horizon to sink from.
    const bool ra_known = std::isfinite(RadioFeet(s));
    if (ra_known && attitude)
    {
        const float32 ground = std::max(-kBand, horizon - std::max(ra, 0.0f) * kGroundPerFoot);
        display_draw::SetColour(paint, a380_ground_brown);
        paint.FillRect(-145, -145, 244, ground + 145);
        display_draw::SetColour(paint, a380_white);
        paint.Line(-244, ground, 488, ground, 2);
    }

    // 10: radio altitude readout, turning with the bank.
    if (ra_known && ra < s.RadioAltitudeCeiling)
    {
        // A decision height with no value colours the readout as none entered and sets no "DH".
        const float32 dh = s.DecisionHeight * kFeetPerMetre;
        const bool green = s.DecisionHeightEntered && std::isfinite(dh) ? ra > dh + 100 : ra > 400;
        zvstring readout;
        paint.PushTranslate(0, -143.2f);
        display_draw::SetColour(paint, green ? a380_green : a380_amber);
        if (display_frame::AssignReadout(readout, RadioAltitudeReadout(ra)))
            paint.Text(0, 0, readout, 29, 1);
        if (ra < dh && ra >= dh - 50 && s.DecisionHeightEntered && s.VerticalSpeed < 0)
        {
            static const zvstring dh_text("DH");
            paint.Text(0, 35, dh_text, 29, 1);
        }
        paint.Pop();
    }

    // 11: heading marks on the horizon, or on the band line on the horizon's side.
    float32 heading = 90 - Finite(s.Heading) * kDegreesPerRadian;
    if (Finite(s.Heading) * kDegreesPerRadian > 90)
        heading += 360;
    heading = WithinTurns(heading);
    const float32 base = 30.0f * float32(display_frame::ToInt(heading / 30));
    const float32 marks_y = std::fabs(horizon) > kBand ? (horizon > 0 ? kBand : -kBand) : horizon;
    display_draw::SetColour(paint, a380_white);
    for (int32 j = -3; std::isfinite(s.Heading) && j <= 2; ++j)
    {
        const float32 x = (30.0f * float32(j) - (heading - base)) * kHorizonPerDegree;
        paint.Line(x, marks_y - 8, x, marks_y, 2);
    }
    paint.Pop();  // 12: end of the rotated frame

    DrawPFDDirector(paint, ra);
    DrawPFDAircraftSymbol(paint, ra);

    // 17: masks rounding off the sphere's top and bottom, and along its sides.
    display_draw::SetColour(paint, a380_black);
    paint.ArcBand(0, 0, 181.25f, 72.5f, 0.5237f, 2.6177f);
    paint.ArcBand(0, 0, 181.25f, 72.5f, 3.6653f, 5.7593f);
    paint.FillRect(-122, -95.7f, 5, 191.4f);
    paint.FillRect(117, -95.7f, 5, 191.4f);
    paint.Pop();
    paint.Pop();  // 18: the clip ends

    DrawPFDBankScale(paint);
}

// Bars every 10 degrees (none at 40, 60 and 70) with their values, half bars and quarter marks,
// in the frame of the horizon.
template <typename P>
void display_a380::DrawPFDPitchLadder(P& paint)
{
    using namespace a380_pfd;
    for (int32 k = -90; k <= 90; k += 10)
    {
        const int32 a = k < 0 ? -k : k;
        const float32 y = float32(k) * kPitchPerDegree;
        if (a != 40 && a != 60 && a != 70)
            paint.LineStyled(-37.5f, y, 37.5f, y, 2, FadeStyleWhite);
        if (k != 0)
        {
            const zvstring& label = LadderLabel(k);
            paint.TextStyled(-44.5f, y - 11.6f, label, 23.2f, 2, FadeStyleWhite);
            paint.TextStyled(42.5f, y - 11.6f, label, 23.2f, 0, FadeStyleWhite);
        }
        if (k >= -20 && k <= 20)
            paint.LineStyled(-22.5f, y + 25.217f, 22.5f, y + 25.217f, 2, FadeStyleWhite);
        if (k >= -10 && k <= 20)
        {
            paint.LineStyled(-7.5f, y + 12.609f, 7.5f, y + 12.609f, 2, FadeStyleWhite);
            paint.LineStyled(-7.5f, y + 37.826f, 7.5f, y + 37.826f, 2, FadeStyleWhite);
        }
    }
}

// Flight director bars and rollout guidance, in the unrotated frame at the centre.
template <typename P>
void display_a380::DrawPFDDirector(P& paint, float32 ra)
{
    using namespace a380_pfd;
    const display_a380_state& s = state;
    const bool landing_signal = s.LSSwitch && s.ILS1GlideSlopeSignalStrength > 0;
    display_draw::SetColour(paint, a380_green);
    // A bar whose command or attitude has no value is left out.
    if (s.FlightDirectorActive)
    {
        const float32 y =
            Clamp((Finite(s.FlightDirectorPitch) - Finite(s.PitchAngle)) * kPitchPerRadian, -kPitchBarLimit,
                  kPitchBarLimit);
        if (std::isfinite(s.FlightDirectorPitch) && std::isfinite(s.PitchAngle))
            paint.Line(90, y, -90, y, 7.25f);
        if (!(ra <= s.LowHeightThreshold && landing_signal) && std::isfinite(s.FlightDirectorBank) &&
            std::isfinite(s.BankAngle))
        {
            const float32 x =
                Clamp(Finite(s.FlightDirectorBank) - Finite(s.BankAngle), -kRollBarLimit, kRollBarLimit) *
                kRollBarScale;
            paint.Line(x, 90, x, -90, 7.25f);
        }
    }
    if (ra < s.LowHeightThreshold && landing_signal && s.FlightDirectorActive && std::isfinite(s.FlightDirectorYaw))
    {
        paint.PushTranslate(s.FlightDirectorYaw * -120, 0);
        paint.Line(-6, -80, -6, -40, 2);
        paint.Line(6, -80, 6, -40, 2);
        paint.Line(-6, -80, 6, -80, 2);
        paint.Line(-6, -40, 0, -30, 2);
        paint.Line(6, -40, 0, -30, 2);
        paint.Pop();
    }
}

// Aircraft symbol, sidestick indicator below the low height and the centre square, 4 units below
// the centre.
template <typename P>
void display_a380::DrawPFDAircraftSymbol(P& paint, float32 ra)
{
    using namespace a380_pfd;
    const display_a380_state& s = state;
    paint.PushTranslate(0, -4);
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(-111.833f, -1, 40.667f, 6);
    paint.FillRect(71.167f, -1, 40.667f, 6);
    paint.FillRect(-79.167f, -12.083f, 8, 12.083f);
    paint.FillRect(71.167f, -12.083f, 8, 12.083f);
    display_draw::SetColour(paint, a380_yellow);
    for (float32 m : {1.0f, -1.0f})
    {
        paint.Line(m * -111.833f, 6, m * -71.167f, 6, 2);
        paint.Line(m * -111.833f, -2, m * -79.167f, -2, 2);
        paint.Line(m * -79.167f, -12.083f, m * -71.167f, -12.083f, 2);
        paint.Line(m * -111.833f, -2, m * -111.833f, 4, 2);
        paint.Line(m * -79.167f, -10.083f, m * -79.167f, -4, 2);
        paint.Line(m * -71.167f, 6, m * -71.167f, -12.083f, 2);
    }

    if (ra < s.LowHeightThreshold)
    {
        display_draw::SetColour(paint, a380_white);
        for (float32 mx : {-1.0f, 1.0f})
            for (float32 my : {1.0f, -1.0f})
            {
                const float32 x = mx * 73.2f, y = my * 87;
                paint.Line(x, y, x - mx * 22.5f, y, 2);
                paint.Line(x, y, x, y - my * 22.5f, 2);
            }
        // The cross needs both stick positions; the corner marks stay.
        if (std::isfinite(s.StickPosX) && std::isfinite(s.StickPosY))
        {
            paint.PushTranslate(s.StickPosX * 73.2f, s.StickPosY * -87);
            for (float32 m : {1.0f, -1.0f})
            {
                paint.Line(2 * m, 2, 22.5f * m, 2, 2);
                paint.Line(2 * m, -2, 22.5f * m, -2, 2);
                paint.Line(2, 2 * m, 2, 24.5f * m, 2);
                paint.Line(-2, 2 * m, -2, 24.5f * m, 2);
            }
            paint.Pop();
        }
    }

    display_draw::SetColour(paint, a380_black);
    paint.FillRect(-5, -5, 10, 10);
    display_draw::SetColour(paint, a380_yellow);
    paint.Rect(-5, -5, 10, 10, 2);
    paint.Pop();
}

// Bank scale above the sphere, outside the clip: arc, index, marks and the green bank limits.
template <typename P>
void display_a380::DrawPFDBankScale(P& paint)
{
    using namespace a380_pfd;
    paint.PushTranslate(kCentreX, kCentreY);
    display_draw::SetColour(paint, a380_white);
    paint.ArcBand(0, 0, 145, 2, 1.047f, 2.1114f);
    for (int32 k = -60; k <= 60; k += 5)
    {
        const int32 a = k < 0 ? -k : k;
        if (a != 0 && a != 10 && a != 20 && a != 30 && a != 45 && a != 60)
            continue;
        paint.PushRotate(float32(k) * 0.017452f);
        paint.PushTranslate(0, 145);
        if (a == 0)
            display_draw::TriangleFilledOutlined(paint, 0, 0, 8.7f, 15.069f, -8.7f, 15.069f, 3, a380_yellow,
                                                 a380_black);
        else if (a == 10 || a == 20 || a == 30)
            display_draw::FillRectBordered(paint, -2, 1, 4, a == 30 ? 11.6f : 8.7f, 2, a380_white, a380_black);
        else if (a == 45)
        {
            display_draw::SetColour(paint, a380_white);
            paint.Line(-1, 0, -1, 8.7f, 2);
        }
        else
        {
            display_draw::SetColour(paint, a380_green);
            paint.Line(2, k > 0 ? -2.0f : -4.0f, 2, 8.7f, 2);
            paint.Line(-2, k > 0 ? -4.0f : -2.0f, -2, 8.7f, 2);
        }
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

