#pragma once
// Screen 0 of display_b747, the primary flight display: the reader, the canvas and the drawers in
// painting order; and its attitude indicator. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace b747_pfd
{
inline constexpr float32 kFeetPerMetre = 3.28084f;
// Canvas units of pitch per radian: 8.235294 per degree x 57.3.
inline constexpr float32 kPitchScale = 471.88235f;
inline constexpr float32 kUnitsPerDegree = 8.235294f;
// The pitch bar of the flight director stays this far from the centre at most.
inline constexpr float32 kPitchBarLimit = 100;
// Largest bank command shown, radians, and canvas units of bank bar per radian.
inline constexpr float32 kBankBarLimit = 0.3491f;
inline constexpr float32 kBankBarScale = 157.29411f;
// The rising runway shows while the localizer deviation is below this.
inline constexpr float32 kRunwayDeviationLimit = 1.25f;

// The radio altitude as the readout shows it: 2 ft steps up to 100 ft, 10 ft steps above and
// 20 ft steps above 500 ft; none beyond the int32 range (the steps' products stay within int64).
inline std::optional<int64> RadioAltitudeReadout(float32 feet)
{
    if (!display_frame::Showable(feet))
        return std::nullopt;
    if (feet > 500)
        return int64(display_frame::ToInt(std::round(feet * 0.05f))) * 20;
    if (feet > 100)
        return int64(display_frame::ToInt(std::round(feet * 0.1f))) * 10;
    return int64(display_frame::ToInt(std::round(feet * 0.5f))) * 2;
}

// The ladder's reference: the pitch in degrees truncated toward zero to a multiple of 10. Beyond
// 200 degrees either way (no pitch angle goes there) it stays at 200.
inline int32 LadderBase(float32 pitch)
{
    return display_frame::ToInt(std::clamp(pitch * 5.73f, -20.0f, 20.0f)) * 10;
}

// The flight director pitch offset h, kept so that P + h stays within the limit.
inline float32 DirectorPitchOffset(float32 pitch_offset, float32 command)
{
    float32 h = command * kPitchScale;
    if (pitch_offset + h > kPitchBarLimit)
        h = kPitchBarLimit - pitch_offset;
    else if (pitch_offset + h < -kPitchBarLimit)
        h = -kPitchBarLimit - pitch_offset;
    return h;
}

// Sky, ground and horizon, in the frame turned by the bank and moved by the pitch.
inline constexpr display_draw::attitude_sphere kSphere = {
    .half_width = 320, .sky_height = 700, .ground_height = 700, .sky = b747_sky_blue, .ground = b747_brown,
    .line = b747_white, .line_end = 640, .line_width = 2};

// The ladder lines and labels in paint style 0, in the frame moved by the pitch.
template <typename P>
void DrawPitchLadder(P& paint, float32 pitch, zvpaint_style& fade)
{
    const int32 p = LadderBase(pitch);
    for (int32 v = p - 50; v < p + 40; v += 10)
    {
        paint.PushTranslate(0, float32(v) * kUnitsPerDegree);
        paint.LineStyled(-60, 0, 60, 0, 2, fade);
        paint.LineStyled(-30, 41.17647f, 30, 41.17647f, 1, fade);
        // The 2.5 degree marks run from -7.5 to 27.5 degrees only.
        if (v >= -10 && v <= 20)
        {
            paint.LineStyled(-15, 20.588236f, 15, 20.588236f, 1, fade);
            paint.LineStyled(-15, 61.76471f, 15, 61.76471f, 1, fade);
        }
        paint.Pop();
    }
    zvstring label;
    for (int32 v = std::max(p - 50, -90); v < std::min(p + 40, 100); v += 10)
    {
        if (v == 0)
            continue;
        paint.PushTranslate(0, float32(v) * kUnitsPerDegree);
        zvstring::AssignInt64(label, v < 0 ? -v : v, 0, 10);
        paint.TextStyled(-64, -11.6f, label, 23.2f, 2, fade);
        paint.TextStyled(62, -11.6f, label, 23.2f, 0, fade);
        paint.Pop();
    }
}

// The runway symbol rising toward the aircraft symbol on an ILS approach.
template <typename P>
void DrawRisingRunway(P& paint, const display_b747_state& s)
{
    const float32 rise = s.RadarAltitude * -2.7018683f - s.PitchAngle * kPitchScale;
    if (std::isnan(rise))
        return;
    const float32 y = std::clamp(rise, -105.0f, 175.0f);
    // |deviation| < 1.25 keeps x within 125: the clamp is a guard only.
    const float32 x = std::clamp(s.LocalizerDeviation * -100, -130.0f, 130.0f);
    display_draw::SetColour(paint, b747_magenta);
    paint.Line(x - 3, y - 20, x - 3, -125, 2);
    paint.Line(x + 3, y - 20, x + 3, -125, 2);
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_green);
    paint.Line(0, 0, 0, -20, 2);
    static constexpr float32 kRunway[] = {65, 0, -65, 0, -75, -20, 75, -20};
    paint.Polygon(kRunway, 4, 2);
    paint.Pop();
}

template <typename P>
void DrawPitchLimit(P& paint, const display_b747_state& s)
{
    const float32 margin = (s.StallAngleOfAttack - s.AngleOfAttack) * kPitchScale;
    if (!std::isfinite(margin))
        return;
    paint.PushTranslate(0, margin);
    display_draw::SetColour(paint, s.AngleOfAttack >= s.StallAngleOfAttack ? b747_red : b747_yellow);
    static constexpr float32 kLines[][4] = {
        {-63.5f, 0, -95, 0}, {65, 0, 95, 0},       {-65, 0, -65, -10},   {65, 0, 65, -10},
        {-95, 12, -88, 1.5f}, {-88, 12, -81, 1.5f}, {-81, 12, -74, 1.5f}, {95, 12, 88, 1.5f},
        {88, 12, 81, 1.5f},   {81, 12, 74, 1.5f},
    };
    for (const auto& l : kLines)
        paint.Line(l[0], l[1], l[2], l[3], 3);
    paint.Pop();
}

template <typename P>
void DrawAircraftSymbol(P& paint)
{
    paint.PushTranslate(0, -4);
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(-120, -1, 53.333332f, 6);
    paint.FillRect(66.666664f, -1, 53.333332f, 6);
    paint.FillRect(-74.666664f, -14.583333f, 8, 14.583333f);
    paint.FillRect(66.666664f, -14.583333f, 8, 14.583333f);
    // The left wing's outline; the right wing is its mirror image.
    static constexpr float32 kWing[][4] = {
        {-120, 6, -66.666664f, 6},
        {-120, -2, -74.666664f, -2},
        {-74.666664f, -14.583333f, -66.666664f, -14.583333f},
        {-120, -2, -120, 4},
        {-74.666664f, -12.583333f, -74.666664f, -4},
        {-66.666664f, 6, -66.666664f, -14.583333f},
    };
    display_draw::SetColour(paint, b747_white);
    for (const auto& l : kWing)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    for (const auto& l : kWing)
        paint.Line(-l[0], l[1], -l[2], l[3], 2);
    display_draw::SetColour(paint, b747_background);
    paint.FillRect(-5, -5, 10, 10);
    display_draw::SetColour(paint, b747_white);
    paint.Rect(-5, -5, 10, 10, 2);
    paint.Pop();
}

template <typename P>
void DrawFlightDirector(P& paint, const display_b747_state& s, float32 pitch_offset)
{
    display_draw::SetColour(paint, b747_magenta);
    // Each bar only while its command and the attitude it is measured from are numbers.
    const float32 h = DirectorPitchOffset(pitch_offset, s.FlightDirectorPitch);
    if (std::isfinite(pitch_offset + h))
    {
        paint.PushTranslate(0, pitch_offset);
        paint.PushTranslate(0, h);
        paint.Line(82.35294f, 0, -82.35294f, 0, 4);
        paint.Pop();
        paint.Pop();
    }
    const float32 bank = s.FlightDirectorBank - s.BankAngle;
    if (std::isnan(bank))
        return;
    const float32 d = std::clamp(bank, -kBankBarLimit, kBankBarLimit);
    paint.PushTranslate(d * kBankBarScale, 0);
    paint.Line(0, 82.35294f, 0, -82.35294f, 4);
    paint.Pop();
}

// The window's rounded corners, in the background colour.
template <typename P>
void DrawWindowCorners(P& paint)
{
    display_draw::SetColour(paint, b747_background);
    paint.ArcBand(-126, -141, 45, 22, zvmath::kPi32, 4.7122736f);
    paint.ArcBand(126, -141, 45, 22, 4.712389f, 6.2830696f);
    paint.ArcBand(-126, 141, 45, 22, 1.5707964f, 3.1414771f);
    paint.ArcBand(126, 141, 45, 22, 0, 1.5706806f);
}

// The zero-bank index and the ticks at 10, 20, 30 and 45 degrees either side, unclipped.
template <typename P>
void DrawBankScale(P& paint)
{
    constexpr float32 kRadius = 159.84456f;
    paint.PushTranslate(310, 325);
    display_draw::SetColour(paint, b747_white);
    paint.PushTranslate(0, kRadius);
    paint.FillTriangle(0, 0, 8.75f, 15.155445f, -8.75f, 15.155445f);
    paint.Pop();
    static constexpr struct
    {
        float32 degrees;
        float32 length;
    } kTicks[] = {{-45, 17.5f}, {-30, 17.5f}, {-20, 8.75f}, {-10, 8.75f},
                  {10, 8.75f},  {20, 8.75f},  {30, 17.5f},  {45, 17.5f}};
    for (const auto& tick : kTicks)
    {
        paint.PushRotate(tick.degrees * 0.017452007f);
        paint.PushTranslate(0, kRadius);
        paint.Line(0, 0, 0, tick.length, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void DrawRadioAltitude(P& paint, float32 feet)
{
    const std::optional<int64> shown = RadioAltitudeReadout(feet);
    if (!shown)
        return;
    display_draw::SetColour(paint, b747_white);
    paint.PushTranslate(470, 515);
    zvstring text;
    zvstring::AssignInt64(text, *shown, 0, 10);
    paint.Text(0, 0, text, 29, 2);
    paint.Pop();
}

// "DH" and the radio minimums in feet: green above them, amber at or below.
template <typename P>
void DrawRadioMinimums(P& paint, const display_b747_state& s, float32 radio_feet)
{
    const float32 minimums = s.DecisionHeight * kFeetPerMetre;
    if (!(minimums >= -0.001f) || !std::isfinite(minimums))
        return;
    display_draw::SetColour(paint, radio_feet > minimums ? b747_green : b747_amber);
    zvstring text;
    text.AssignNarrow(2, "DH");
    zvstring value;
    display_frame::AssignDecimals(value, std::fabs(minimums), 0);
    text += value;
    paint.Text(470, 542, text, 26.1f, 2);
}
}  // namespace b747_pfd

template <typename P>
void display_b747::RenderPFD(P& paint)
{
    ReadPFDInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    // In painting order; later drawers paint over earlier ones. Each leaves the painter's state
    // stack at the depth it found.
    using drawer = void (display_b747::*)(P&);
    static constexpr drawer kDrawers[] = {
        &display_b747::DrawVerticalSpeed<P>, &display_b747::DrawAttitude<P>,
        &display_b747::DrawSpeedTape<P>,     &display_b747::DrawAltitudeTape<P>,
        &display_b747::DrawHeading<P>,       &display_b747::DrawPressureSetting<P>,
        &display_b747::DrawILSDeviation<P>,  &display_b747::DrawModeAnnunciator<P>,
    };
    for (drawer draw : kDrawers)
        (this->*draw)(paint);
}

template <typename P>
void display_b747::DrawAttitude(P& paint)
{
    using namespace b747_pfd;
    const display_b747_state& s = state;
    const float32 radio_feet = s.RadarAltitude * kFeetPerMetre;
    // Pitch up moves the scene down.
    const float32 pitch_offset = s.PitchAngle * -kPitchScale;
    zvpaint_style& fade_white = styles[kFadeWhite];

    // A bank or pitch that is not a number or infinite leaves out what it turns or moves.
    const bool pitch_shown = std::isfinite(pitch_offset);
    const float32 balance = s.BalanceIndicator * -42.975f;

    paint.PushClipRect(150, 150, 320, 350);
    paint.PushTranslate(310, 325);
    if (std::isfinite(s.BankAngle))
    {
        paint.PushRotate(s.BankAngle);
        // Fixed in the turned frame: the ladder fades out 135 units above and below the centre
        // whatever the pitch.
        paint.SetGradientLine(0, -135, 0, 135, fade_white);
        paint.SetGradientLine(0, -135, 0, 135, styles[kFadeGreen]);

        display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, pitch_offset, kSphere);

        display_draw::SetColour(paint, b747_white);
        if (std::isfinite(balance))
        {
            paint.PushTranslate(balance, 157.85f);
            paint.Rect(-12.25f, -24.5f, 24.5f, 6.125f, 2);
            paint.Pop();
        }

        paint.PushTranslate(-1, 158.075f);
        static constexpr float32 kBankPointer[] = {0, 0, -11.25f, -17.15f, 11.25f, -17.15f};
        paint.Polygon(kBankPointer, 3, 2);
        paint.Pop();

        if (pitch_shown)
        {
            paint.PushTranslate(0, pitch_offset);
            DrawPitchLadder(paint, s.PitchAngle, fade_white);
            paint.Pop();
        }
        paint.Pop();  // the bank rotation
    }

    if (s.GlideSlopeSignalStrength > 0.001f && radio_feet < s.RadioAltitudeDisplayLimit &&
        std::fabs(s.LocalizerDeviation) < kRunwayDeviationLimit)
        DrawRisingRunway(paint, s);
    if (s.FlapTarget > 0.01f)
        DrawPitchLimit(paint, s);
    DrawAircraftSymbol(paint);
    if (s.FlightDirectorVisible)
        DrawFlightDirector(paint, s, pitch_offset);
    DrawWindowCorners(paint);
    paint.Pop();  // the centre
    paint.Pop();  // the clip

    DrawBankScale(paint);
    if (radio_feet < s.RadioAltitudeDisplayLimit && std::isfinite(radio_feet))
        DrawRadioAltitude(paint, radio_feet);
    if (!s.MinimumDescentAltitudeSelected)
        DrawRadioMinimums(paint, s, radio_feet);
}
