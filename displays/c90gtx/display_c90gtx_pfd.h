#pragma once
// Screens 0 and 4 of display_c90gtx, the primary flight display: its screen method and the
// drawers of the upper middle (attitude indicator with flight director, roll scale, radio altitude
// and landing-system scales; flap indicator; pressure setting). Included at the end of
// display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <algorithm>
#include <cmath>

namespace c90gtx_pfd
{
// Attitude window and its centre.
inline constexpr float32 kCentreX = 370;
inline constexpr float32 kCentreY = 725;
// Pitch scale: canvas units per degree, and per radian (x 57.3).
inline constexpr float32 kPerDegree = 6.4347825f;
inline constexpr float32 kPerRadian = 368.71304f;
// Radius of the roll scale and of the bank pointer's tip.
inline constexpr float32 kRollRadius = 171.05f;
// The flight director's bars stay within 100 units of the centre and 0.3491 rad of level.
inline constexpr float32 kDirectorPitchLimit = 100;
inline constexpr float32 kDirectorBankLimit = 0.3491f;
// Radio altitude in feet below which it is shown and the ladder's lower fade end moves up.
inline constexpr float32 kRadioAltitudeCeiling = 2500;
// One dot of the landing-system scales and the diamonds' limits.
inline constexpr float32 kDeviationPerUnit = -111;
inline constexpr float32 kGlideSlopeLimit = 118.5f;
inline constexpr float32 kLocalizerLimit = 111;

// The ladder label of a multiple of ten degrees: its magnitude, no sign.
inline const zvstring& LadderLabel(int32 degrees)
{
    static const zvstring labels[] = {zvstring("10"), zvstring("20"), zvstring("30"), zvstring("40"),
                                      zvstring("50"), zvstring("60"), zvstring("70"), zvstring("80"),
                                      zvstring("90")};
    static const zvstring none;
    const int32 index = (degrees < 0 ? -degrees : degrees) / 10 - 1;
    return index >= 0 && index < 9 ? labels[index] : none;
}

// The open triangle of the roll scale's index marks, from x0 along its three sides.
template <typename P>
void RollIndex(P& paint, float32 x0)
{
    constexpr float32 kHalf = 5.55f;
    constexpr float32 kHeight = 9.6128817f;
    paint.Line(x0, 0, x0 + kHalf, kHeight, 2);
    paint.Line(x0 + kHalf, kHeight, x0 - kHalf, kHeight, 2);
    paint.Line(x0 - kHalf, kHeight, x0, 0, 2);
}
}  // namespace c90gtx_pfd

template <typename P>
void display_c90gtx::RenderPFD(P& paint, bool with_hsi)
{
    ReadPFDInputs();
    display_frame::BeginScreen(paint, kWideWidth, kWideHeight, c90gtx_background);
    DrawAttitude(paint);
    DrawSpeedTape(paint);
    DrawAltitudeTape(paint);
    DrawNavigationSource(paint);
    if (with_hsi)
        DrawHSI(paint);
    else
        DrawMapArc(paint);
    DrawVerticalSpeed(paint);
    DrawPressureSetting(paint);
    DrawStatusBar(paint);
    DrawWind(paint);
    DrawFlapIndicator(paint);
    DrawModeAnnunciator(paint);
}

template <typename P>
void display_c90gtx::DrawAttitude(P& paint)
{
    using namespace c90gtx_pfd;
    const display_c90gtx_state& s = state;
    // Beyond half a turn a pitch means nothing; the limit keeps the ladder's tens in range. What
    // turns with a bank or moves with a pitch that has no value is left out.
    const bool pitch_known = std::isfinite(s.PitchAngle);
    const bool bank_known = std::isfinite(s.BankAngle);
    const float32 pitch = pitch_known ? c90gtx::Sane(s.PitchAngle, zvmath::kPi32) : 0.0f;
    const float32 bank = bank_known ? c90gtx::Sane(s.BankAngle, c90gtx::kAngleLimit) : 0.0f;
    const float32 p = pitch * -kPerRadian;

    // The window, its centre, the bank and the pitch.
    paint.PushClipRect(185, 540, 370, 370);
    paint.PushTranslate(kCentreX, kCentreY);
    paint.PushRotate(bank);

    // Sky and ground, both darkening away from the horizon.
    const display_draw::attitude_sphere sphere = {
        .half_width = 370, .sky_height = 555, .ground_height = 740, .line = c90gtx_white, .line_end = 740,
        .line_width = 2, .sky_style = &StyleD, .ground_style = &StyleE, .fade = 740};
    display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, p, sphere);

    // The ladder fades out 148 above the centre and, near the ground, closer below it.
    const float32 radio_feet = s.RadarAltitude * c90gtx::kFeetPerMetre;
    const float32 lower_fade = radio_feet > kRadioAltitudeCeiling ? -185.0f : -126.0f;
    paint.SetGradientLine(0, lower_fade, 0, 148, StyleA);
    paint.SetGradientLine(0, lower_fade, 0, 148, StyleC);

    // Bank pointer: its tip on the roll scale, turning with the bank.
    if (bank_known)
    {
        paint.PushTranslate(-1, kRollRadius);
        display_draw::SetColour(paint, c90gtx_white);
        paint.FillTriangle(0, 0, -12.95f, -22.430058f, 14.95f, -22.430058f);
        paint.Pop();
    }

    // Ladder around the pitch in whole tens of degrees (toward zero).
    paint.PushTranslate(0, p);
    if (pitch_known && bank_known)
    {
        const int32 t = display_frame::ToInt(pitch * 5.73f) * 10;
        for (int32 k = t - 50; k < t + 40; k += 10)
        {
            const float32 y = float32(k) * kPerDegree;
            paint.LineStyled(-22.5f, y, 22.5f, y, 2, StyleA);
            paint.LineStyled(-15, y + 32.173912f, 15, y + 32.173912f, 1, StyleA);
            paint.LineStyled(-3.75f, y + 16.086956f, 3.75f, y + 16.086956f, 1, StyleA);
            paint.LineStyled(-3.75f, y - 16.086956f, 3.75f, y - 16.086956f, 1, StyleA);
        }
        for (int32 k = std::max(t - 50, -90); k < std::min(t + 40, 100); k += 10)
        {
            if (k == 0)
                continue;
            paint.TextStyled(27.5f, float32(k) * kPerDegree - 11.6f, LadderLabel(k), 23.2f, 0, StyleA);
        }
    }

    // Flight director bars, held near the centre and near level; placed against the attitude, so
    // not without it.
    if (s.FlightDirectorVisible && pitch_known && bank_known && std::isfinite(s.FlightDirectorPitch) &&
        std::isfinite(s.FlightDirectorBank))
    {
        float32 e = c90gtx::Sane(s.FlightDirectorPitch, zvmath::kPi32) * kPerRadian;
        if (p + e > kDirectorPitchLimit)
            e = kDirectorPitchLimit - p;
        if (p + e < -kDirectorPitchLimit)
            e = -kDirectorPitchLimit - p;
        float32 d = -c90gtx::Sane(s.FlightDirectorBank, c90gtx::kAngleLimit);
        if (bank + d > kDirectorBankLimit)
            d = kDirectorBankLimit - bank;
        if (bank + d < -kDirectorBankLimit)
            d = -kDirectorBankLimit - bank;
        paint.PushTranslate(0, e);
        paint.PushRotate(d);
        display_draw::TriangleFilledOutlined(paint, -10, 0, -125, -15, -125, -30, 3, c90gtx_magenta,
                                             c90gtx_light_magenta);
        display_draw::TriangleFilledOutlined(paint, 10, 0, 125, -30, 125, -15, 3, c90gtx_magenta,
                                             c90gtx_light_magenta);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();  // the pitch
    paint.Pop();  // the bank
    paint.Pop();  // the centre

    // Fixed aircraft symbol and its wing bars.
    paint.PushTranslate(kCentreX, kCentreY);
    display_draw::TriangleFilledOutlined(paint, -5, 0, -116, -30, -58, -30, 2, c90gtx_white, c90gtx_background);
    display_draw::TriangleFilledOutlined(paint, 5, 0, 58, -30, 116, -30, 2, c90gtx_white, c90gtx_background);
    paint.Pop();
    display_draw::FillRectBordered(paint, 211.79498f, 724, 25, 2, 2, c90gtx_white, c90gtx_background);
    display_draw::FillRectBordered(paint, 503.20501f, 724, 25, 2, 2, c90gtx_white, c90gtx_background);

    // Roll scale: the index at 0, long marks at 30 and 60, short ones at 10 and 20, open
    // triangles at 45.
    display_draw::SetColour(paint, c90gtx_white);
    paint.PushTranslate(kCentreX, kCentreY);
    for (int32 a = -60; a <= 60; a += 5)
    {
        const int32 size = a < 0 ? -a : a;
        if (size != 0 && size != 10 && size != 20 && size != 30 && size != 45 && size != 60)
            continue;
        paint.PushRotate(float32(a) * c90gtx::kRadiansPerDegree);
        paint.PushTranslate(0, kRollRadius);
        if (size == 0)
            RollIndex(paint, -1);
        else if (size == 45)
            RollIndex(paint, 0);
        else
            paint.Line(-1, 0, -1, size >= 30 ? 9.6128817f : 5.55f, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();

    // Radio altitude in whole feet below the ceiling.
    zvstring feet;
    if (radio_feet < kRadioAltitudeCeiling && display_frame::AssignReadout(feet, radio_feet))
    {
        display_draw::SetColour(paint, c90gtx_green);
        paint.Text(kCentreX, 574, feet, 29, 1);
    }
    paint.Pop();  // the clip

    // Landing-system scales of the NAV1 receiver, whatever the navigation source; a strength
    // without a value is no signal.
    if (std::isfinite(s.NAV1GlideSlopeSignalStrength) && s.NAV1GlideSlopeSignalStrength != 0)
    {
        paint.PushTranslate(542.975f, kCentreY);
        display_draw::SetColour(paint, c90gtx_background);
        paint.FillRect(-12.025f, -126, 24.05f, 252);
        display_draw::SetColour(paint, c90gtx_white);
        for (const float32 y : {-111.0f, -55.5f, 55.5f, 111.0f})
            paint.Circle(0, y, 5, 2);
        paint.Line(-12.5f, 0, 12.5f, 0, 2);
        paint.PushClipRect(-12.025f, -126, 42, 252);
        if (std::isfinite(s.NAV1GlideSlopeDeviation))
        {
            const float32 glide_slope =
                c90gtx::Limit(s.NAV1GlideSlopeDeviation * kDeviationPerUnit, -kGlideSlopeLimit, kGlideSlopeLimit);
            display_draw::DiamondColour(paint, 0, glide_slope, 15, 25, 3, c90gtx_green);
        }
        paint.Pop();
        paint.Pop();

        paint.PushTranslate(kCentreX, 557.025f);
        display_draw::SetColour(paint, c90gtx_background);
        paint.FillRect(-126, -12.025f, 252, 24.05f);
        display_draw::SetColour(paint, c90gtx_white);
        for (const float32 x : {-111.0f, -55.5f, 55.5f, 111.0f})
            paint.Circle(x, 0, 5, 2);
        paint.Line(0, -15, 0, 15, 3);
        paint.PushClipRect(-126, -12.025f, 252, 42);
        if (std::isfinite(s.NAV1LocalizerDeviation))
        {
            const float32 localizer =
                c90gtx::Limit(s.NAV1LocalizerDeviation * kDeviationPerUnit, -kLocalizerLimit, kLocalizerLimit);
            display_draw::DiamondColour(paint, localizer, 0, 25, 15, 3, c90gtx_green);
        }
        paint.Pop();
        paint.Pop();
    }
}

template <typename P>
void display_c90gtx::DrawFlapIndicator(P& paint)
{
    if (!state.FlapsTrigger)
        return;
    static const zvstring up("UP");
    static const zvstring flaps("FLAPS");
    static const zvstring down("DN");
    display_draw::SetColour(paint, c90gtx_white);
    paint.Text(10, 940, up, 26.1f, 0);
    paint.Text(110, 940, flaps, 26.1f, 0);
    paint.Text(10, 910, down, 26.1f, 32);

    paint.PushTranslate(45, 925);
    paint.ArcBand(0, 0, 45, 2, -0.7f, 0.7f);
    for (const float32 angle : {0.0f, -0.7f, 0.7f})
    {
        paint.PushRotate(angle);
        paint.Line(39, 0, 45, 0, 2);
        paint.Pop();
    }
    // Up at the top end of the arc, down at the bottom.
    if (std::isfinite(state.FlapPosition))
    {
        paint.PushRotate(0.7f - c90gtx::Sane(state.FlapPosition, c90gtx::kAngleLimit) * 1.4f);
        paint.FillRect(0, -3, 35, 6);
        paint.FillTriangle(35, -8, 45, 0, 35, 8);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawPressureSetting(P& paint)
{
    static const zvstring unit(" IN");
    zvstring text;
    if (!display_frame::AssignDecimals(text, c90gtx::InUnit(state.QNH, c90gtx::kInchesOfMercuryPerPascal), 2))
        return;
    text += unit;
    display_draw::SetColour(paint, c90gtx_cyan);
    paint.Text(655, 523, text, 29, 2);
}
