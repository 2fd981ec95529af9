#pragma once
// Screen 0 of display_a320, the primary flight display: the reader with its flash latch, the
// canvas, the drawers in painting order and the veil; and its first drawer, the attitude
// indicator. Included at the end of display_a320.h.
//
// The attitude indicator's flight director flashes follow the reversion edge inputs:
// AutopilotModeReversionLateral the roll bar, AutopilotModeReversionVerticalAltitudeChanged the
// pitch bar, AutopilotModeReversionVerticalNavigationLost both bars.
#include "displays/a320/display_a320.h"

#include <algorithm>
#include <cmath>

template <typename P>
void display_a320::RenderPFD(P& paint)
{
    ReadPFDInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, a320_background);
    using drawer = void (display_a320::*)(P&);
    // In painting order; an empty slot is a drawer still to come. Each drawer leaves the painter's
    // state stack at the depth it found.
    static constexpr drawer kDrawers[] = {
        &display_a320::DrawPfdAttitude<P>,
        &display_a320::DrawPFDModeAnnunciator<P>,
        &display_a320::DrawPFDSpeedScale<P>,
        &display_a320::DrawPFDHeadingScale<P>,
        &display_a320::DrawPFDDeviationScales<P>,
        &display_a320::DrawPFDLandingSystemInfo<P>,
        &display_a320::DrawPfdAltitude<P>,
        &display_a320::DrawPFDPressureSetting<P>,
        &display_a320::DrawPFDMetricAltitude<P>,
        &display_a320::DrawPFDVerticalSpeed<P>,
    };
    for (drawer draw : kDrawers)
        if (draw)
            (this->*draw)(paint);
    display_frame::EndScreen(paint, kCanvas, kCanvas, a320_veil);
}

namespace a320_pfd
{
// Attitude indicator geometry, canvas units relative to its centre.
inline constexpr float32 kCentreX = 299.93f;
inline constexpr float32 kCentreY = 330.26f;
inline constexpr float32 kClipHalfWidth = 155.02f;
inline constexpr float32 kClipHalfHeight = 180.632f;
// The limit bands start here, above and (at most) below the horizon; the fades end here too.
inline constexpr float32 kBandEdge = 131.86136f;
// Half width of the sky and ground fills and of the horizon lines; the limit bands reach this far
// in the turned frame so that they cover the whole clip area at every bank angle.
inline constexpr float32 kReach = 310.04f;
inline constexpr float32 kSphereHeight = 722.528f;
// Heading marks: canvas units per degree of heading along the horizon.
inline constexpr float32 kHeadingScale = 6.2008f;
// Drift angle in radians to canvas units across.
inline constexpr float32 kDriftScale = -355.30585f;
// Flight director: bank command to canvas units, and the largest bank and pitch offsets.
inline constexpr float32 kRollBarScale = 158.53f;
inline constexpr float32 kRollBarLimit = 0.3491f;
inline constexpr float32 kPitchBarLimit = 100;
inline constexpr float32 kDirectorTurnLimit = 0.34906584f;
inline constexpr float32 kDegreesPerRadian = 57.3f;
inline constexpr float32 kFeetPerMetre = 3.28084f;
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;

// Values every step needs, from the pitch and the radio altitude.
struct attitude_frame
{
    float32 pitch_degrees = 0;
    float32 horizon = 0;       // a: offset of the horizon
    float32 ground = 0;        // g: ground line, rising to the horizon as the radio altitude falls
    float32 horizon_line = 0;  // y0: the horizon line as drawn, never below the ground line
    float32 radio_feet = 0;    // h
};

inline attitude_frame MakeAttitudeFrame(const display_a320_state& s)
{
    attitude_frame f;
    f.pitch_degrees = s.PitchAngle * kDegreesPerRadian;
    f.horizon = -display_a320::PitchToOffset(f.pitch_degrees);
    f.radio_feet = s.RadarAltitude * kFeetPerMetre;
    // Below 3 ft (or no reading at all) the ground band reaches the horizon.
    float32 ground_feet = f.radio_feet >= 3 ? f.radio_feet : 0;
    if (s.RadarAltitudeRedFlag)
        ground_feet = 4000;
    f.ground = std::max(f.horizon - display_a320::PitchToOffset(ground_feet * 0.1f), -kBandEdge);
    f.horizon_line = std::max(f.horizon, f.ground);
    return f;
}

// A fade style drawn in one of the palette's colours for a pass; the style's own colour comes back
// when the guard ends.
class fade_in_colour
{
public:
    explicit fade_in_colour(zvpaint_style& style_in) : style(style_in) { std::copy_n(style_in.colour, 4, own); }
    ~fade_in_colour() { style.SetColor(own); }
    fade_in_colour(const fade_in_colour&) = delete;
    fade_in_colour& operator=(const fade_in_colour&) = delete;
    zvpaint_style& In(const a320_colour& colour)
    {
        style.SetColor(colour);
        return style;
    }

private:
    zvpaint_style& style;
    float32 own[4];
};

// A line drawn twice: a dark outline, then the colour.
template <typename P>
void OutlinedLine(P& paint, float32 x0, float32 y0, float32 x1, float32 y1, float32 outline, float32 width,
                  const a320_colour& colour)
{
    display_draw::SetColour(paint, a320_background);
    paint.Line(x0, y0, x1, y1, outline);
    display_draw::SetColour(paint, colour);
    paint.Line(x0, y0, x1, y1, width);
}

// A text over its dark copy one unit right and down.
template <typename P>
void ShadowedText(P& paint, float32 x, float32 y, const zvstring& text, float32 size, int32 alignment,
                  const a320_colour& colour)
{
    display_draw::SetColour(paint, a320_background);
    paint.Text(x + 1, y - 1, text, size, alignment);
    display_draw::SetColour(paint, colour);
    paint.Text(x, y, text, size, alignment);
}

// Sky and ground, in the frame turned by the bank and moved by the pitch; the horizon line comes
// later, over the bands and never below the ground line.
inline constexpr display_draw::attitude_sphere kSphere = {
    .half_width = kReach, .sky_height = kSphereHeight, .ground_height = kSphereHeight, .sky = a320_blue,
    .ground = a320_brown};

template <typename P>
void DrawPitchLadder(P& paint, zvpaint_style& white)
{
    static const struct
    {
        float32 pitch;
        float32 half_length;
    } kLines[] = {
        {-7.5f, 9.430492f},   {-2.5f, 9.430492f},   {2.5f, 9.430492f},   {7.5f, 9.430492f},   {12.5f, 9.430492f},
        {17.5f, 9.430492f},   {22.5f, 9.430492f},   {27.5f, 9.430492f},  {-15, 18.860985f},   {-5, 18.860985f},
        {5, 18.860985f},      {15, 18.860985f},     {25, 18.860985f},    {-20, 37.72197f},    {-10, 37.72197f},
        {10, 37.72197f},      {20, 37.72197f},      {-30, 50.283386f},   {30, 50.283386f},    {-50, 62.882526f},
        {50, 62.882526f},     {-80, 98.077126f},    {80, 98.077126f},
    };
    for (const auto& line : kLines)
    {
        const float32 y = display_a320::PitchToOffset(line.pitch);
        paint.LineStyled(-line.half_length, y, line.half_length, y, 2, white);
    }
    static const zvstring k10("10"), k20("20"), k30("30"), k50("50"), k80("80");
    static const struct
    {
        float32 pitch;
        float32 x;
        const zvstring* text;
    } kLabels[] = {
        {10, 58.72197f, &k10},  {-10, 58.72197f, &k10}, {20, 58.72197f, &k20},   {-20, 58.72197f, &k20},
        {30, 71.28339f, &k30},  {-30, 71.28339f, &k30}, {50, 83.88253f, &k50},   {-50, 83.88253f, &k50},
        {80, 119.077126f, &k80}, {-80, 119.077126f, &k80},
    };
    for (const auto& label : kLabels)
    {
        const float32 y = display_a320::PitchToOffset(label.pitch);
        // Right-aligned left of the line, left-aligned right of it, both centred on it.
        paint.TextStyled(-label.x, y, *label.text, 26.1f, 0x12, white);
        paint.TextStyled(label.x, y, *label.text, 26.1f, 0x10, white);
    }
}

// An outline of six points, dark and wide first, then in the colour.
template <typename P>
void DrawOutlined6(P& paint, const float32 (&points)[12], fade_in_colour& style, const a320_colour& colour)
{
    paint.PolygonStyled(points, 6, 4, style.In(a320_background));
    paint.PolygonStyled(points, 6, 2, style.In(colour));
}

template <typename P>
void DrawChevrons(P& paint, zvpaint_style& chevron_style)
{
    // Nose-down chevrons below the horizon point up toward it; nose-up ones above point down.
    static constexpr float32 kChevrons[4][12] = {
        {0, -300.472f, -40, -396.375f, -25, -396.375f, 0, -336.436f, 25, -396.375f, 40, -396.375f},
        {0, -204.568f, -25, -252.52f, -12, -252.52f, 0, -228.544f, 12, -252.52f, 25, -252.52f},
        {0, 241.305f, 25, 289.257f, 12, 289.257f, 0, 265.281f, -12, 289.257f, -25, 289.257f},
        {0, 337.209f, 40, 433.112f, 25, 433.112f, 0, 373.173f, -25, 433.112f, -40, 433.112f},
    };
    fade_in_colour style(chevron_style);
    for (const auto& chevron : kChevrons)
        DrawOutlined6(paint, chevron, style, a320_orange);
}

// The pitch limit the tail strikes the runway at, in approach close to the ground.
template <typename P>
void DrawTailStrikeMark(P& paint, const display_a320_state& s, const attitude_frame& f, zvpaint_style& mark_style)
{
    static const zvstring kApproach("APPR");
    if (!(s.FlightPhase == kApproach && f.radio_feet < 400 && s.IndicatedAirspeed * kKnotsPerMetrePerSecond > 42))
        return;
    const float32 s2 = display_a320::PitchToOffset(2);
    const float32 d = display_a320::PitchToOffset(11.7f) + 0.5f * s2;
    const float32 e = d + display_a320::PitchToOffset(4);
    const float32 points[12] = {0, d, 25, e, 12, e, 0, d + s2, -12, e, -25, e};
    fade_in_colour style(mark_style);
    DrawOutlined6(paint, points, style, a320_yellow_2);
}

// Green double bars with the protection, amber crosses without, either side at half width F.
template <typename P>
void DrawPitchLimit(P& paint, float32 y, float32 half_width, bool protection, fade_in_colour& style)
{
    for (const float32 side : {-1.0f, 1.0f})
    {
        if (protection)
        {
            for (const float32 dy : {-3.0f, 3.0f})
                paint.LineStyled(side * half_width, y + dy, side * (half_width + 16), y + dy, 4,
                                 style.In(a320_background));
            for (const float32 dy : {-3.0f, 3.0f})
                paint.LineStyled(side * (half_width + 1), y + dy, side * (half_width + 15), y + dy, 2,
                                 style.In(a320_green));
        }
        else
        {
            const float32 x = side * (half_width + 8);
            paint.LineStyled(x - 5, y - 5, x + 5, y + 5, 2, style.In(a320_amber));
            paint.LineStyled(x - 5, y + 5, x + 5, y - 5, 2, style.In(a320_amber));
        }
    }
}

template <typename P>
void DrawPitchLimits(P& paint, const display_a320_state& s, zvpaint_style& limit_style)
{
    // The upper mark's half width steps with the limit: below 22 degrees, below 26, beyond.
    float32 upper_half_width = 50.283386f;
    if (s.MaxPitch < 0.3839724f)
        upper_half_width = 37.72197f;
    else if (s.MaxPitch < 0.4537856f)
        upper_half_width = 18.860985f;
    fade_in_colour style(limit_style);
    // A limit with no value has no mark.
    if (std::isfinite(s.MaxPitch))
        DrawPitchLimit(paint, display_a320::PitchToOffset(s.MaxPitch * kDegreesPerRadian), upper_half_width,
                       s.PitchAngleProtectionAvailable, style);
    if (std::isfinite(s.MinPitch))
        DrawPitchLimit(paint, display_a320::PitchToOffset(s.MinPitch * kDegreesPerRadian), 18.860985f,
                       s.PitchAngleProtectionAvailable, style);
}

// The blue band above the ladder's reach, in the turned frame.
template <typename P>
void DrawUpperBand(P& paint)
{
    display_draw::SetColour(paint, a320_blue);
    paint.FillRect(-kReach, kBandEdge, 2 * kReach, kReach - kBandEdge);
    OutlinedLine(paint, -kReach, kBandEdge, kReach, kBandEdge, 4, 2, a320_white);
}

template <typename P>
void DrawBankPointerAndSideslip(P& paint, const display_a320_state& s)
{
    static const zvstring kSideslipFlag("SI");
    paint.PushTranslate(0, 176.632f);
    display_draw::SetColour(paint, a320_yellow_2);
    display_draw::Triangle(paint, 0, 0, -11.37982f, -18.96636f, 11.37982f, -18.96636f, 2);
    // A sideslip with no value shows as a failed one.
    if (s.SideSlipRedFlag || !std::isfinite(s.BalanceIndicator))
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(0, -30.50122f, kSideslipFlag, 29, 0x11);
    }
    else
    {
        paint.PushTranslate(s.BalanceIndicator * -42.975f, 0);
        display_draw::Quad(paint, -14.3798f, -25.4664f, 14.3798f, -25.4664f, 19.5007f, -34.0012f, -19.5007f,
                           -34.0012f, 2);
        paint.Pop();
    }
    paint.Pop();
}

// The brown band below the ground line, in the turned frame.
template <typename P>
void DrawLowerBand(P& paint, const attitude_frame& f)
{
    display_draw::SetColour(paint, a320_brown);
    paint.FillRect(-kReach, -kReach, 2 * kReach, f.ground + kReach);
    OutlinedLine(paint, -kReach, f.ground, kReach, f.ground, 4, 2, a320_white);
}

// Feet shown: to 10 ft above 50, to 5 ft above 10, else to 1 ft; nothing for feet with no value
// or beyond any readout.
inline std::optional<int32> RadioAltitudeReadout(float32 feet)
{
    if (!display_frame::Readout(feet))
        return std::nullopt;
    if (feet > 50)
        return display_frame::ToInt(feet * 0.1f + 0.5f) * 10;
    if (feet > 10)
        return display_frame::ToInt(feet * 0.2f + 0.5f) * 5;
    return display_frame::ToInt(feet + 0.5f);
}

template <typename P>
void DrawRadioAltitude(P& paint, const display_a320_state& s, const attitude_frame& f)
{
    static const zvstring kFlag("RA");
    static const zvstring kDecisionHeight("DH");
    paint.PushTranslate(0, -173.632f);
    if (s.RadarAltitudeRedFlag)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(0, 0, kFlag, 29, 0x01);
    }
    // A radio altitude with no value, or beyond any readout, shows no number.
    else if (const std::optional<int32> feet = RadioAltitudeReadout(f.radio_feet);
             feet && f.radio_feet <= s.RadioAltitudeCeiling)
    {
        // Short: a few digits stay in the string's own room.
        zvstring readout;
        zvstring::AssignInt64(readout, *feet, 0, 10);
        const bool above_minimum = !s.DecisionHeightEntered || f.radio_feet >= s.DecisionHeight * kFeetPerMetre;
        if (above_minimum && f.radio_feet >= 400)
        {
            display_draw::SetColour(paint, a320_dark_grey);
            paint.Text(0.7f, -0.7f, readout, 29, 0x01);
            display_draw::SetColour(paint, a320_green);
            paint.Text(0, 0, readout, 29, 0x01);
        }
        else
        {
            display_draw::SetColour(paint, a320_amber);
            paint.Text(0, 0, readout, 34.8f, 0x01);
        }
        if (s.DecisionHeightAmberFlag && (!s.DecisionHeightAmberFlagFlashing || s.Flasher))
        {
            display_draw::SetColour(paint, a320_background);
            paint.Text(1, 35, kDecisionHeight, 34.8f, 0x01);
            display_draw::SetColour(paint, a320_amber);
            paint.Text(0, 36, kDecisionHeight, 34.8f, 0x01);
        }
    }
    paint.Pop();
}

// Seven marks every 10 degrees of heading hanging below the horizon, then the horizon line.
template <typename P>
void DrawHorizon(P& paint, const display_a320_state& s, const attitude_frame& f)
{
    // Without a heading value the marks are left out; a heading of many turns is taken within one
    // turn, as the marks repeat every 10 degrees.
    if (!s.HeadingRedFlag && std::isfinite(s.Heading))
    {
        float32 heading = 90 - s.Heading * kDegreesPerRadian;
        if (!(std::fabs(heading) <= 720))
            heading = std::fmod(heading, 360.0f);
        const int32 first = 10 * (display_frame::ToInt(std::round(heading)) / 10) - 30;
        const float32 bottom = f.horizon_line + display_a320::PitchToOffset(-1.25f);
        display_draw::SetColour(paint, a320_white);
        for (int32 k = 0; k < 7; ++k)
        {
            const float32 x = (float32(first + 10 * k) - heading) * kHeadingScale;
            paint.Line(x, bottom, x, f.horizon_line, 2);
        }
    }
    OutlinedLine(paint, -kReach, f.horizon_line, kReach, f.horizon_line, 4, 2, a320_white);
}

// Corner marks of the stick's travel and a cross at the stick's position.
template <typename P>
void DrawSidestick(P& paint, const display_a320_state& s)
{
    constexpr float32 kX = 124.01601f;
    constexpr float32 kY = 97.54128f;
    constexpr float32 kMark = 21.65563f;
    display_draw::SetColour(paint, a320_white);
    for (const float32 sx : {-1.0f, 1.0f})
        for (const float32 sy : {-1.0f, 1.0f})
        {
            paint.Line(sx * kX, sy * kY, sx * (kX - kMark), sy * kY, 2);
            paint.Line(sx * kX, sy * kY, sx * kX, sy * (kY - kMark), 2);
        }
    // The cross needs both positions.
    if (!std::isfinite(s.StickPosX) || !std::isfinite(s.StickPosY))
        return;
    paint.PushTranslate(s.StickPosX * kX, s.StickPosY * -kY);
    // Each arm two lines 5 apart, open at its far end.
    for (const float32 side : {-1.0f, 1.0f})
        for (const float32 edge : {-2.5f, 2.5f})
        {
            paint.Line(side * 2.5f, edge, side * 21.65562f, edge, 2);
            paint.Line(edge, side * 2.5f, edge, side * 24.15562f, 2);
        }
    paint.Pop();
}

template <typename P>
void DrawCentreSquare(P& paint, float32 half)
{
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(-half, -half, 2 * half, 2 * half);
}

// The flight path director: a small aircraft symbol the flight path vector is to fly into.
template <typename P>
void DrawFlightPathDirector(P& paint, const display_a320_state& s, const attitude_frame& f, float32 pitch_offset)
{
    const float32 x = s.DriftAngle * kDriftScale;
    const float32 y = display_a320::PitchToOffset(s.FlightPathAngle * kDegreesPerRadian) + f.horizon + pitch_offset;
    const float32 turn = float32(
        zvmath::ClampPassingNaN(s.BankAngle - s.FlightDirectorBank, -kDirectorTurnLimit, kDirectorTurnLimit));
    // Any of its values missing: no symbol.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(turn))
        return;
    paint.PushTranslate(x, y);
    paint.PushRotate(turn);
    const struct
    {
        const a320_colour* colour;
        float32 width;
    } passes[] = {{&a320_background, 6}, {&a320_green, 4}};
    for (const auto& pass : passes)
    {
        display_draw::SetColour(paint, *pass.colour);
        paint.Line(-35, 0, -3.5f, 0, pass.width);
        paint.Line(3.5f, 0, 35, 0, pass.width);
        paint.Circle(0, 0, 3.5f, pass.width);
        display_draw::Triangle(paint, -35, 0, -55, 6, -55, -6, pass.width);
        display_draw::Triangle(paint, 35, 0, 55, 6, 55, -6, pass.width);
    }
    paint.Pop();
    paint.Pop();
}

// One flight director bar through the origin along the axis (1, 0) or (0, 1), with round ends.
template <typename P>
void DrawDirectorBar(P& paint, float32 ax, float32 ay, zvpaint_style& ends)
{
    const struct
    {
        const a320_colour* colour;
        float32 half_length;
        float32 width;
        float32 end_radius;
    } passes[] = {{&a320_background, 84, 6, 2.5f}, {&a320_green, 83, 4, 2}};
    for (const auto& pass : passes)
    {
        const float32 x = ax * pass.half_length;
        const float32 y = ay * pass.half_length;
        display_draw::SetColour(paint, *pass.colour);
        paint.Line(x, y, -x, -y, pass.width);
        ends.SetColor(*pass.colour);
        paint.FillCircle(x, y, pass.end_radius, ends);
        paint.FillCircle(-x, -y, pass.end_radius, ends);
    }
}

template <typename P>
void DrawDirectorBars(P& paint, const display_a320_state& s, float32 roll_offset, float32 pitch_offset,
                      zvpaint_style& ends)
{
    static const zvstring kRollout("ROLLOUT");
    static const zvstring kRunway("RWY");
    const zvstring& vertical = s.AutopilotActiveVerticalMode;
    const zvstring& lateral = s.AutopilotActiveLateralMode;
    // A reverted mode's bar flashes: it is hidden while Flasher is off.
    const bool pitch_flashing =
        s.AutopilotModeReversionVerticalAltitudeChanged || s.AutopilotModeReversionVerticalNavigationLost;
    const bool roll_flashing =
        s.AutopilotModeReversionLateral || s.AutopilotModeReversionVerticalNavigationLost;
    // A bar whose command has no value is left out.
    if (!vertical.IsEmpty() && vertical != kRollout && (s.Flasher || !pitch_flashing) && std::isfinite(pitch_offset))
    {
        paint.PushTranslate(0, pitch_offset);
        DrawDirectorBar(paint, 1, 0, ends);
        paint.Pop();
    }
    if (!lateral.IsEmpty() && lateral != kRollout && lateral != kRunway && (s.Flasher || !roll_flashing) &&
        std::isfinite(roll_offset))
    {
        paint.PushTranslate(roll_offset, 0);
        DrawDirectorBar(paint, 0, 1, ends);
        paint.Pop();
    }
}

// Runway guidance on the ground and in the flare.
template <typename P>
void DrawYawBar(P& paint, const display_a320_state& s)
{
    static const zvstring kRollout("ROLLOUT");
    static const zvstring kRunway("RWY");
    static const zvstring kFlare("FLARE");
    const zvstring& lateral = s.AutopilotActiveLateralMode;
    if (!(lateral == kRunway || lateral == kRollout || s.AutopilotActiveVerticalMode == kFlare) ||
        !std::isfinite(s.FlightDirectorYaw))
        return;
    static constexpr float32 kOutline[10] = {0, 0, -6, -10, -6, -70, 6, -70, 6, -10};
    paint.PushTranslate(s.FlightDirectorYaw * -120, -3);
    display_draw::SetColour(paint, a320_background);
    paint.Polygon(kOutline, 5, 5);
    display_draw::SetColour(paint, a320_green);
    paint.Polygon(kOutline, 5, 3);
    paint.Pop();
}

// Without a flight director: the selected heading as a green line standing on the horizon.
template <typename P>
void DrawSelectedHeadingOnHorizon(P& paint, const display_a320_state& s, const attitude_frame& f)
{
    static const zvstring kNavigation("NAV_FMC");
    if (s.AutopilotActiveLateralMode == kNavigation || s.HeadingRedFlag || !std::isfinite(s.Heading) ||
        !std::isfinite(s.SelectedHeading))
        return;
    const float32 difference = zvmath::WrapFloat(s.Heading - s.SelectedHeading, -zvmath::kPi32, zvmath::kPi32);
    const float32 top = display_a320::PitchToOffset(6);
    paint.PushRotate(s.BankAngle);
    paint.PushTranslate(difference * kDegreesPerRadian * kHeadingScale, f.horizon_line);
    display_draw::SetColour(paint, a320_background);
    paint.Line(0, -0.5f, 0, top + 0.5f, 6);
    display_draw::SetColour(paint, a320_green);
    paint.Line(0, 0, 0, top, 4);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void DrawFlightGuidance(P& paint, const display_a320_state& s, const attitude_frame& f, zvpaint_style& bar_ends)
{
    static const zvstring kFailed("FD");
    if (s.FlightDirectorFailure)
    {
        display_draw::SetColour(paint, a320_background);
        paint.Text(-116.39392f, 95.318756f, kFailed, 37.7f, 0);
        display_draw::SetColour(paint, a320_red);
        paint.Text(-117.89392f, 96.818756f, kFailed, 37.7f, 0);
        return;
    }
    if (!s.FlightDirectorActive)
    {
        DrawSelectedHeadingOnHorizon(paint, s, f);
        return;
    }
    const float32 roll_offset =
        float32(zvmath::ClampPassingNaN(s.FlightDirectorBank - s.BankAngle, -kRollBarLimit, kRollBarLimit)) *
        kRollBarScale;
    const float32 pitch_offset = float32(zvmath::ClampPassingNaN(
        display_a320::PitchToOffset(s.FlightDirectorPitch * kDegreesPerRadian - f.pitch_degrees), -kPitchBarLimit,
        kPitchBarLimit));
    if (s.FlightPathVectorVisible)
    {
        const bool any_mode = !s.AutopilotActiveVerticalMode.IsEmpty() || !s.AutopilotActiveLateralMode.IsEmpty();
        const bool flashing = s.AutopilotModeReversionLateral || s.AutopilotModeReversionVerticalAltitudeChanged ||
                              s.AutopilotModeReversionVerticalNavigationLost;
        if (any_mode && (s.Flasher || !flashing))
            DrawFlightPathDirector(paint, s, f, pitch_offset);
    }
    else
        DrawDirectorBars(paint, s, roll_offset, pitch_offset, bar_ends);
    DrawYawBar(paint, s);
}

template <typename P>
void DrawFlightPathVector(P& paint, const display_a320_state& s, const attitude_frame& f)
{
    if (!s.FlightPathVectorVisible)
        return;
    const float32 x = s.DriftAngle * kDriftScale;
    const float32 y = f.horizon + display_a320::PitchToOffset(s.FlightPathAngle * kDegreesPerRadian);
    // A drift or path angle with no value shows as a failed vector.
    if (s.FlightPathVectorRedFlag || !std::isfinite(x) || !std::isfinite(y))
    {
        static const zvstring kFailed("FPV");
        paint.PushTranslate(-30, 10);
        ShadowedText(paint, 0, 0, kFailed, 34.8f, 0x21, a320_red);
        paint.Pop();
        return;
    }
    paint.PushTranslate(x, y);
    const struct
    {
        const a320_colour* colour;
        float32 width;
        float32 wing_tip;
        float32 fin_top;
    } passes[] = {{&a320_background, 6, 36, 24.202452f}, {&a320_green, 4, 35, 23.202452f}};
    for (const auto& pass : passes)
    {
        display_draw::SetColour(paint, *pass.colour);
        paint.Circle(0, 0, 8, pass.width);
        paint.Line(-8, 0, -pass.wing_tip, 0, pass.width);
        paint.Line(8, 0, pass.wing_tip, 0, pass.width);
        paint.Line(0, 8, 0, pass.fin_top, pass.width);
    }
    paint.Pop();
}

// Rounds off the clipped sphere's corners.
template <typename P>
void DrawMaskRing(P& paint)
{
    display_draw::SetColour(paint, a320_background);
    for (int32 quarter = 0; quarter < 4; ++quarter)
        paint.ArcBand(0, 0, 225.79f, 90.316f, float32(quarter) * 0.5f * zvmath::kPi32,
                      float32(quarter + 1) * 0.5f * zvmath::kPi32);
}

template <typename P>
void DrawAircraftSymbol(P& paint)
{
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(-149.269f, -7.5f, 67.19845f, 15);
    paint.FillRect(82.07056f, -7.5f, 67.19845f, 15);
    paint.FillRect(-97.07056f, -25.656363f, 15, 31.156363f);
    paint.FillRect(82.07056f, -25.656363f, 15, 31.156363f);
    static constexpr float32 kLeftWing[12] = {-84.070557f, 5.5f,  -147.269f,   5.5f,       -147.269f,   -5.5f,
                                              -95.070557f, -5.5f, -95.070557f, -23.656363f, -84.070557f, -23.656363f};
    float32 right_wing[12];
    for (int32 i = 0; i < 12; i += 2)
    {
        right_wing[i] = -kLeftWing[i];
        right_wing[i + 1] = kLeftWing[i + 1];
    }
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Polygon(kLeftWing, 6, 2.66f);
    paint.Polygon(right_wing, 6, 2.66f);
    paint.Rect(-5.5f, -5.5f, 11, 11, 2.66f);
}

template <typename P>
void DrawBankScale(P& paint)
{
    enum class mark : uint8
    {
        index,
        short_box,
        long_box,
        line
    };
    static constexpr struct
    {
        float32 degrees;
        mark kind;
    } kMarks[] = {{-45, mark::line},      {-30, mark::long_box},  {-20, mark::short_box}, {-10, mark::short_box},
                  {0, mark::index},       {10, mark::short_box},  {20, mark::short_box},  {30, mark::long_box},
                  {45, mark::line}};
    display_draw::SetColour(paint, a320_white);
    paint.ArcBand(0, 0, 182.432f, 1.8f, 1.020825f, 2.120175f);
    for (const auto& m : kMarks)
    {
        // 0.017452007 radians per degree, as the scale was laid out.
        paint.PushRotate(m.degrees * 0.017452007f);
        paint.PushTranslate(0, 181.632f);
        switch (m.kind)
        {
        case mark::index:
            display_draw::SetColour(paint, a320_yellow_2);
            display_draw::Triangle(paint, 0, 1, 10.815392f, 19.732807f, -10.815392f, 19.732807f, 2);
            display_draw::SetColour(paint, a320_white);
            break;
        case mark::short_box:
            paint.Rect(-4, 1, 8, 10.815392f, 1.8f);
            break;
        case mark::long_box:
            paint.Rect(-4, 1, 8, 15.450559f, 1.8f);
            break;
        case mark::line:
            paint.Line(0, 0, 0, 16.450559f, 1.8f);
            break;
        }
        paint.Pop();
        paint.Pop();
    }
}

// Bank limit marks on both sides at 67 degrees when the limit is beyond that, else at 45.
template <typename P>
void DrawBankLimits(P& paint, const display_a320_state& s)
{
    const float32 limit = s.MaxBank > 1.108075f ? 1.108075f : 0.7852499f;
    // Where the mark's ray leaves the clip rectangle's side, at most at the clip's half height.
    const float32 across = std::cos(0.5f * zvmath::kPi32 - limit);
    const float32 radius = std::min(std::fabs(across) > 0.01f ? kClipHalfWidth / across : kClipHalfHeight,
                                    kClipHalfHeight);
    constexpr float32 kMarkLength = 10.815392f;
    if (s.BankAngleProtectionAvailable)
    {
        display_draw::SetColour(paint, a320_green);
        for (const float32 side : {1.0f, -1.0f})
        {
            paint.PushRotate(side * limit);
            paint.Line(2, radius, 2, radius + kMarkLength, 2);
            paint.Line(-2, radius, -2, radius + kMarkLength, 2);
            paint.Pop();
        }
        return;
    }
    // On the mark's ray where it crosses the bank scale near 67 degrees; for the 45 degree limit
    // that point would leave the indicator, so the cross stays at the end of the mark.
    const float32 reach = std::min(146.02f / (across * across), radius + kMarkLength);
    const float32 x = reach * std::sin(limit);
    const float32 y = reach * std::cos(limit);
    display_draw::SetColour(paint, a320_amber);
    for (const float32 side : {1.0f, -1.0f})
    {
        const float32 cx = side * x;
        paint.Line(cx - 5, y - 5, cx + 5, y + 5, 2);
        paint.Line(cx - 5, y + 5, cx + 5, y - 5, 2);
    }
}

template <typename P>
void DrawMarkerBeacon(P& paint, const display_a320_state& s)
{
    static const zvstring kOuter("OM"), kMiddle("MM"), kInner("IM");
    if (!s.Flasher)
        return;
    const zvstring* text = nullptr;
    const a320_colour* colour = nullptr;
    switch (s.ApproachMarker)
    {
    case 1:
        text = &kOuter;
        colour = &a320_cyan;
        break;
    case 2:
        text = &kMiddle;
        colour = &a320_yellow_2;
        break;
    case 3:
        text = &kInner;
        colour = &a320_white;
        break;
    default:
        return;
    }
    display_draw::SetColour(paint, *colour);
    paint.Text(kClipHalfWidth, -187.632f, *text, 31.9f, 0x01);
}

template <typename P>
void DrawAttitudeMessages(P& paint, const display_a320_state& s)
{
    static const zvstring kCheck("CHECK ATT");
    static const zvstring kAhead("W/S AHEAD");
    static const zvstring kWind("WIND");
    static const zvstring kShear("SHEAR");
    if (s.AttitudeAmberFlag)
        ShadowedText(paint, 0, 131.86136f, kCheck, 26.1f, 0x21, a320_amber);
    if (s.PredictiveWindShearFlag > 0)
        ShadowedText(paint, 0, 40, kAhead, 31.9f, 0x21, s.PredictiveWindShearFlag == 2 ? a320_red : a320_amber);
    if (s.ReactiveWindShearFlag)
    {
        paint.PushTranslate(-115.02f, 10);
        display_draw::SetColour(paint, a320_background);
        paint.Text(1, 25.1f, kWind, 26.1f, 0x01);
        paint.Text(1, -1, kShear, 26.1f, 0x01);
        display_draw::SetColour(paint, a320_red);
        paint.Text(0, 26.1f, kWind, 26.1f, 0x01);
        paint.Text(0, 0, kShear, 26.1f, 0x01);
        paint.Pop();
    }
}
}  // namespace a320_pfd

template <typename P>
void display_a320::DrawPfdAttitude(P& paint)
{
    using namespace a320_pfd;
    const display_a320_state& s = state;
    const attitude_frame f = MakeAttitudeFrame(s);
    paint.PushTranslate(kCentreX, kCentreY);
    // A pitch or bank with no value is a failed attitude.
    if (s.AttitudeRedFlag || !std::isfinite(s.PitchAngle) || !std::isfinite(s.BankAngle))
    {
        static const zvstring kFailed("ATT");
        display_draw::SetColour(paint, a320_red);
        paint.Text(0, 0, kFailed, 34.8f, 0x11);
        paint.Pop();
        return;
    }
    paint.PushClipRect(-kClipHalfWidth, -kClipHalfHeight, 2 * kClipHalfWidth, 2 * kClipHalfHeight);
    paint.PushRotate(s.BankAngle);
    for (zvpaint_style* faded : {&FadeStyleWhite, &FadeStyleRed, &FadeStyleAmber, &FadeStyleGreenOnWhite})
        paint.SetGradientLine(0, -kBandEdge, 0, kBandEdge, *faded);

    paint.PushTranslate(0, f.horizon);
    display_draw::SkyAndGround(paint, kSphere);
    DrawPitchLadder(paint, FadeStyleWhite);
    DrawChevrons(paint, FadeStyleRed);
    DrawTailStrikeMark(paint, s, f, FadeStyleAmber);
    DrawPitchLimits(paint, s, FadeStyleGreenOnWhite);
    paint.Pop();

    DrawUpperBand(paint);
    DrawBankPointerAndSideslip(paint, s);
    DrawLowerBand(paint, f);
    DrawRadioAltitude(paint, s, f);
    DrawHorizon(paint, s, f);
    paint.Pop();

    DrawCentreSquare(paint, 7.5f);
    if (s.SideStickIndication)
        DrawSidestick(paint, s);
    DrawCentreSquare(paint, 5.5f);
    DrawFlightGuidance(paint, s, f, FlagTextStyle);
    DrawFlightPathVector(paint, s, f);
    DrawMaskRing(paint);
    paint.Pop();

    DrawAircraftSymbol(paint);
    DrawBankScale(paint);
    DrawBankLimits(paint, s);
    DrawMarkerBeacon(paint, s);
    DrawAttitudeMessages(paint, s);
    paint.Pop();
}
