#pragma once
// The primary flight display's speed scale: a moving tape of indicated airspeed at the left of the
// screen with the speed limits, the characteristic speeds, V1 and VR, the target speed, the trend
// arrow, the fixed speed reference, the flags and the Mach number below. Included at the end of
// display_a320.h.
//
// The drawer works in the tape's frame, moved to (15, 152.76): the tape is x 0 to 72, y 0 to 355,
// the current speed stands on y = 177.5. Symbols right of the tape use a frame moved a further 73
// right.
#include "displays/a320/display_a320.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace a320_pfd_speed
{
inline constexpr float32 kLeft = 15;
inline constexpr float32 kBottom = 152.76f;
inline constexpr float32 kWidth = 72;
inline constexpr float32 kHeight = 355;
inline constexpr float32 kCentreLine = 177.5f;
inline constexpr float32 kPerKnot = 4.181111f;
inline constexpr float32 kSymbols = 73;
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
// Knots gained in 6 seconds per m/s each second.
inline constexpr float32 kTrendKnots = 11.663067f;
// Below this the tape stops moving.
inline constexpr float32 kSlowest = 30;
// Beyond any speed shown, so that every mark and height stays a plain number.
inline constexpr float32 kFastest = 10000;

// Knots of an input in m/s; NaN for a value that is not finite, so that what it places is left
// out.
inline float32 Knots(float32 metres_per_second)
{
    if (!std::isfinite(metres_per_second))
        return std::numeric_limits<float32>::quiet_NaN();
    const float64 fastest = kFastest;
    return float32(std::clamp(float64(metres_per_second) * kKnotsPerMetrePerSecond, -fastest, fastest));
}

// Whole knots of an input in m/s rounded half up, as the tape's texts show them; nothing for a
// speed with no value. Converted without the tape's hold, so a huge input shows no number rather
// than the held end.
inline void AssignKnots(zvstring& text, float32 metres_per_second)
{
    const float32 knots = float32(float64(metres_per_second) * kKnotsPerMetrePerSecond);
    display_frame::AssignReadout(text, std::trunc(float64(knots) + 0.5));
}

// Heights of speeds on the tape about the reference speed.
struct tape
{
    float32 knots = 0;      // v
    float32 reference = 0;  // vr = max(v, 30)
    explicit tape(float32 indicated) : knots(Knots(indicated)), reference(std::max(knots, kSlowest)) {}
    float32 Y(float32 speed_knots) const { return kCentreLine + (speed_knots - reference) * kPerKnot; }
    float32 YOf(float32 metres_per_second) const { return Y(Knots(metres_per_second)); }
    static bool InRange(float32 y) { return y >= 0 && y <= kHeight; }
};

// An equal sign: two dark background lines, then the two lines in the colour over them.
template <typename P>
void EqualSign(P& paint, float32 y, float32 half_gap, float32 dark_from, float32 dark_to, float32 from, float32 to,
               const a320_colour& colour)
{
    display_draw::SetColour(paint, a320_background);
    paint.Line(dark_from, y - half_gap, dark_to, y - half_gap, 4);
    paint.Line(dark_from, y + half_gap, dark_to, y + half_gap, 4);
    display_draw::SetColour(paint, colour);
    paint.Line(from, y - half_gap, to, y - half_gap, 2);
    paint.Line(from, y + half_gap, to, y + half_gap, 2);
}

// A ring over a dark one, as the VR mark and the green dot are drawn.
template <typename P>
void OutlinedRing(P& paint, float32 x, float32 y, const a320_colour& colour)
{
    display_draw::SetColour(paint, a320_background);
    paint.Circle(x, y, 5, 5);
    display_draw::SetColour(paint, colour);
    paint.Circle(x, y, 6, 3);
}

// The tape's frame with nothing on it: top line, the whole edge and bottom line.
template <typename P>
void DrawTapeOutline(P& paint, const a320_colour& colour)
{
    display_draw::SetColour(paint, colour);
    paint.Line(0, kHeight, 95, kHeight, 2);
    paint.Line(kWidth, 0, kWidth, kHeight, 2);
    paint.Line(0, 0, 95, 0, 2);
}

template <typename P>
void DrawSpeedFailure(P& paint)
{
    static const zvstring kFlag("SPD");
    DrawTapeOutline(paint, a320_red);
    paint.Text(36, kCentreLine, kFlag, 34.8f, 0x11);
}

// Top line, tape edge from the 30-knot point up, and the bottom line once 30 knots left the tape.
template <typename P>
void DrawTapeFrame(P& paint, const tape& t)
{
    const float32 slowest = t.Y(kSlowest);
    display_draw::SetColour(paint, a320_white);
    paint.Line(0, kHeight, 95, kHeight, 2);
    paint.Line(kWidth, std::max(slowest, 0.0f), kWidth, kHeight, 2);
    if (slowest <= 0)
        paint.Line(0, 0, 95, 0, 2);
}

// Fourteen marks every 10 knots about the speed; labels every 20 knots. Marks beyond the window
// are drawn and clipped.
template <typename P>
void DrawGraduations(P& paint, const tape& t)
{
    const int32 k = display_frame::ToInt(t.knots / 10);
    display_draw::SetColour(paint, a320_white);
    for (int32 i = -6; i <= 7; ++i)
    {
        const int32 mark = 10 * (k + i);
        if (mark < 30)
            continue;
        const float32 y = t.Y(float32(mark));
        paint.Line(60, y, 71, y, 2);
        if (mark % 20 == 0)
        {
            zvstring label;
            zvstring::AssignInt64(label, mark, 3, 10);
            paint.Text(48, y, label, 31.9f, 0x12);
        }
    }
}

// The barber pole from the maximum speed up. Dash periods wholly below the tape are skipped: the
// clip hides them and the pattern keeps its phase.
template <typename P>
void DrawMaximumSpeed(P& paint, const display_a320_state& s, const tape& t)
{
    const float32 y = t.YOf(s.Vmax) - 1;
    if (!(y < kHeight))
        return;
    const float32 start = y + 20 * std::floor(std::max(-y, 0.0f) / 20);
    display_draw::SetColour(paint, a320_orange);
    display_draw::DashedLineVertical(paint, 5, start, kHeight - start + 10, 10, 10, 10);
    paint.Line(10, y + 1, 10, kHeight, 2);
}

template <typename P>
void DrawSpeedLimits(P& paint, const display_a320_state& s, const tape& t)
{
    DrawMaximumSpeed(paint, s, t);

    const float32 protection = t.YOf(s.Vosp);
    if (protection <= kHeight)
    {
        if (s.HighSpeedProtectionAvailable)
        {
            EqualSign(paint, protection, 2, -28, -14, -27, -15, a320_green);
        }
        else
        {
            display_draw::SetColour(paint, a320_amber);
            paint.Line(-26, protection - 5, -16, protection + 5, 2);
            paint.Line(-26, protection + 5, -16, protection - 5, 2);
        }
    }

    const float32 next_flap = t.YOf(s.Vnfm);
    if (tape::InRange(next_flap))
        EqualSign(paint, next_flap, 3, -16, 0, -14, -1, a320_amber);

    const float32 lowest = t.YOf(s.VLS);
    const float32 protected_angle = t.YOf(s.Vap);
    if (s.HighSpeedProtectionAvailable && s.HighAngleOfAttackProtectionAvailable && lowest > protected_angle &&
        lowest >= 0)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Line(0, lowest, 5, lowest, 2);
        paint.Line(5, protected_angle, 5, lowest, 2);
    }
}

// The amber strip from the protection speed down to the maximum angle of attack speed and the
// red-orange column below that.
template <typename P>
void DrawAlphaStrips(P& paint, const display_a320_state& s, const tape& t)
{
    const float32 a = t.YOf(s.Vap);
    const float32 m = t.YOf(s.Vam);
    if (a >= 0 && a > m)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Line(8.5f, m, 8.5f, a - 1, 2);
        // Dashes hang from a; those wholly below the tape are left out.
        display_draw::DashedLineVertical(paint, 4.25f, a, std::max(m - a, -(a + 14)), 7, 7, 8.5f, {-14, kHeight});
    }
    if (m >= 0)
    {
        display_draw::SetColour(paint, a320_orange);
        paint.Line(7.5f, 0, 7.5f, m, 15);
    }
}

// V1 on the tape; true when it stands above the tape and its value is written instead.
template <typename P>
bool DrawV1Mark(P& paint, const display_a320_state& s, const tape& t)
{
    static const zvstring kOne("1");
    if (s.V1RedFlag || !s.V1Visible)
        return false;
    const float32 y = t.YOf(s.V1);
    if (y > kHeight)
        return true;
    if (!std::isfinite(y))
        return false;
    display_draw::SetColour(paint, a320_background);
    paint.Line(-11, y, 17, y, 4);
    display_draw::SetColour(paint, a320_cyan);
    paint.Line(-10, y, 17, y, 2);
    paint.Text(26, y, kOne, 34.8f, 0x10);
    return false;
}

template <typename P>
void DrawCharacteristicSpeed(P& paint, const display_a320_state& s, const tape& t)
{
    static const zvstring kSlats("S");
    static const zvstring kFlaps("F");
    if (!s.SpeedLimitsVisible)
        return;
    float32 speed = 0;
    const zvstring* letter = nullptr;
    switch (s.FlapConfiguration)
    {
    case 0:
    {
        const float32 y = t.YOf(s.Vgd);
        if (tape::InRange(y))
            OutlinedRing(paint, -1, y, a320_green);
        return;
    }
    case 1:
    case 2:
        speed = s.Vslat;
        letter = &kSlats;
        break;
    case 3:
    case 4:
        speed = s.Vflap;
        letter = &kFlaps;
        break;
    default:
        return;
    }
    const float32 y = t.YOf(speed);
    if (!tape::InRange(y))
        return;
    display_draw::SetColour(paint, a320_green);
    paint.Line(0, y, 17, y, 2);
    paint.Text(26, y, *letter, 34.8f, 0x10);
}

// The speed in 6 seconds as an arrow from the reference line, shown from 3 knots of change.
template <typename P>
void DrawSpeedTrend(P& paint, const display_a320_state& s, const tape& t)
{
    const float32 change = std::isfinite(s.Vtrend) ? s.Vtrend * kTrendKnots : 0;
    if (!(std::fabs(change) >= 3 && t.knots > 33))
        return;
    const float32 length = change * kPerKnot;
    const float32 head = length > 0 ? 10.392304f : -10.392304f;
    paint.PushClipRect(0, 1, 144, 353);
    paint.PushTranslate(58, kCentreLine);
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(0, 0, 0, length, 2);
    paint.Line(0, length, -6, length - head, 2);
    paint.Line(0, length, 6, length - head, 2);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void DrawTargetSpeed(P& paint, const display_a320_state& s, const tape& t)
{
    static const zvstring kFailed("SPD SEL");
    static const zvstring kDescent("DES_FMC");
    if (s.SelectedAirspeedRedFlag)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(47.5f, kHeight, kFailed, 29, 0x01);
        return;
    }
    const bool managed = s.AutopilotSpeedManaged;
    display_draw::SetColour(paint, managed ? a320_magenta : a320_cyan);
    const float32 target = Knots(managed ? s.ManagedAirspeed : s.SelectedAirspeed);
    // A target, or a speed, with no value has neither the symbol nor the digits.
    const float32 y = t.Y(target);
    if (std::isfinite(y) && y >= 0 && y < kHeight)
    {
        static constexpr float32 kTriangle[8] = {0, 4, 23, 13.8f, 23, -13.8f, 0, -4};
        paint.PushTranslate(kSymbols, y);
        paint.Polyline(kTriangle, 4, 2);
        paint.Pop();
    }
    else if (std::isfinite(y))
    {
        zvstring digits;
        AssignKnots(digits, managed ? s.ManagedAirspeed : s.SelectedAirspeed);
        // Below the tape it hangs from the bottom edge, above it stands on the top edge.
        paint.Text(96, t.knots >= target ? -29.0f : kHeight, digits, 29, 0x02);
    }
    if (managed && s.AutopilotActiveVerticalMode == kDescent && s.RouteDecelerationIn > 0)
        for (const float32 margin : {s.ManagedAirspeedUpper, s.ManagedAirspeedLower})
        {
            const float32 edge = t.YOf(s.ManagedAirspeed + margin);
            if (edge >= 0 && edge < kHeight)
                paint.Line(73, edge, 97, edge, 5);
        }
}

template <typename P>
void DrawV1Text(P& paint, const display_a320_state& s, bool above_tape)
{
    static const zvstring kFlag(" V1");
    static const zvstring kInoperative("INOP");
    if (s.V1RedFlag)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(78, 350, kFlag, 29, 0x20);
        paint.Text(78, 350 - 29 * 0.8f, kInoperative, 29, 0x20);
    }
    else if (above_tape)
    {
        zvstring digits;
        AssignKnots(digits, s.V1);
        display_draw::SetColour(paint, a320_cyan);
        paint.Text(78, 350, digits, 23.2f, 0x20);
    }
}

// The fixed yellow line and pointer where the current speed stands.
template <typename P>
void DrawSpeedReference(P& paint)
{
    paint.PushTranslate(kSymbols, kCentreLine);
    display_draw::SetColour(paint, a320_yellow);
    paint.Line(-82, 0, -72, 0, 4);
    paint.Line(-17, 0, 10.75f, 0, 4);
    paint.PushTranslate(5, 0);
    paint.FillTriangle(0, 0, 11.5f, -5.2f, 11.5f, 5.2f);
    static constexpr float32 kOutline[6] = {0, 0, 11.5f, 5.2f, 11.5f, -5.2f};
    paint.Polygon(kOutline, 3, 4);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void DrawMach(P& paint, const display_a320_state& s)
{
    static const zvstring kFlag("MACH");
    if (s.MachNumberRedFlag)
    {
        display_draw::SetColour(paint, a320_red);
        paint.Text(99, -58, kFlag, 29, 0x02);
        return;
    }
    if (!(s.MachNumber > 0.45f))
        return;
    zvstring text;
    if (s.MachNumber >= 0.9995f)
    {
        if (!display_frame::AssignDecimals(text, s.MachNumber, 3))
            return;
    }
    else
    {
        // Below 1 the number is finite: the thousandths always have a value.
        zvstring thousandths;
        display_frame::AssignReadout(thousandths, std::trunc(float64(s.MachNumber) * 1000 + 0.5), 3);
        text = '.';
        text += thousandths;
    }
    display_draw::SetColour(paint, a320_green);
    paint.Text(84, -58, text, 34.8f, 0x02);
}
}  // namespace a320_pfd_speed

template <typename P>
void display_a320::DrawPFDSpeedScale(P& paint)
{
    using namespace a320_pfd_speed;
    const display_a320_state& s = state;
    const tape t(s.IndicatedAirspeed);
    display_draw::SetColour(paint, a320_box_grey);
    paint.FillRect(kLeft, kBottom, kWidth, kHeight);
    paint.PushTranslate(kLeft, kBottom);
    if (s.IndicatedAirspeedRedFlag)
        DrawSpeedFailure(paint);
    else if (!std::isfinite(t.knots))
    {
        // A speed with no value: the tape's frame and the speed reference, no scale and nothing
        // placed on it.
        DrawTapeOutline(paint, a320_white);
        DrawSpeedReference(paint);
    }
    else
    {
        DrawTapeFrame(paint, t);
        paint.PushClipRect(0, 1, 144, 353);
        DrawGraduations(paint, t);
        paint.PushTranslate(kSymbols, 0);
        if (!s.SpeedLimitRedFlag)
            DrawSpeedLimits(paint, s, t);
        if (s.HighAngleOfAttackProtectionAvailable)
            DrawAlphaStrips(paint, s, t);
        const bool v1_above = DrawV1Mark(paint, s, t);
        const float32 rotation = t.YOf(s.VR);
        if (s.VRVisible && rotation >= -6 && rotation <= 361)
            OutlinedRing(paint, 5, rotation, a320_cyan);
        paint.Pop();
        paint.Pop();

        // The dark outline of the speed reference, under the symbols that follow.
        paint.PushTranslate(kSymbols, kCentreLine);
        display_draw::SetColour(paint, a320_background);
        paint.Line(-82, 0, -71, 0, 6);
        paint.Line(-18, 0, 11.75f, 0, 6);
        paint.Pop();

        if (!s.SpeedLimitRedFlag)
        {
            paint.PushTranslate(kSymbols, 0);
            DrawCharacteristicSpeed(paint, s, t);
            paint.Pop();
            DrawSpeedTrend(paint, s, t);
        }
        DrawTargetSpeed(paint, s, t);
        DrawV1Text(paint, s, v1_above);
        DrawSpeedReference(paint);
        if (s.SpeedLimitRedFlag)
        {
            static const zvstring kSpeed("SPD");
            static const zvstring kLimit("LIM");
            paint.PushTranslate(8, 8);
            display_draw::SetColour(paint, a320_red);
            paint.Text(72, 23.2f, kSpeed, 29, 0x00);
            paint.Text(72, 0, kLimit, 29, 0x00);
            paint.Pop();
        }
    }
    DrawMach(paint, s);
    paint.Pop();
}
