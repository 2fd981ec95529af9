/*
 * Draws the PFD airspeed tape. TapeOf turns the state into a tape value holding the frame's unit,
 * scale and visible range. DrawAirspeedTape paints the tape face, then hands that tape to the
 * scale, bug and selected-speed drawers, so every part places speeds with the same Y mapping.
 * Later parts paint over earlier ones: bands, scale, trend, bugs, overspeed letters, the selected
 * bug, then the pointer box, drums and second-unit readout. Each helper pops every translation and
 * clip it pushes before returning. The drum and readout helpers write the shared readout_text and
 * readout_digits buffers.
 */
#pragma once
// The PFD's airspeed tape (x 15 to 95, y 360 to 700, current speed at y 530) in knots or Mach:
// speed bands, scale, 10-second trend, V-speed bugs or their list on the ground, the maximum
// speed letters, the selected speed, the rolling drums and the other unit below the tape.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_speed
{
// Multiplying the state's airspeeds by this factor gives knots: 20.5778 × 1.943844 ≈ 40.
constexpr float32 kKnotsPerMetrePerSecond = 1.943844f;
// 20 ft: below it the low-speed band is not drawn and the drum does not alert for low speed.
constexpr float32 kBandRadioAltitude = 6.096f;
// Text size of the drum digits. The drums space their digits 30.16 apart.
constexpr float32 kDigit = 37.7f;
// The drums hold three digits: a farther speed (knots, or Mach x 100) shows as its end.
constexpr float32 kMostValue = 999;

// Clamps v into [low, high] through zvmath::ClampNaNToLow and narrows the result back to float32.
inline float32 Clamp(float32 v, float32 low, float32 high) { return float32(zvmath::ClampNaNToLow(v, low, high)); }
// Drops the whole part toward zero: 3.7 gives 0.7 and -3.7 gives -0.7.
inline float32 Fraction(float32 v) { return v - std::trunc(v); }

// The tape's units for one frame.
struct tape
{
    bool mach = false;
    bool known = true;   // the speed is finite: the scale, trend and drums are drawn
    float32 value = 0;   // O
    float32 factor = 1;  // N, m/s to tape units
    // Spacing between labelled ticks: 20 kt, or 0.04 Mach.
    float32 step = 20;   // M
    // Canvas units per tape unit. TapeOf sets this to 68 / step, so labelled ticks are 68 apart.
    float32 scale = 3.4f;  // P
    // TapeOf sets this so the current value lands at y 170, the middle of the 340-high tape.
    float32 offset = 0;  // Q
    // The visible range near the pointer, three steps either side of value (high is the upper
    // bound). The band and bug tests use these bounds.
    float32 low = 0;     // S
    float32 high = 0;    // R

    // Example: at 250 kt, scale is 3.4 and offset is 170 - 850 = -680, so 250 maps to 170 and 270
    // maps to 238.
    float32 Y(float32 v) const { return v * scale + offset; }
};

inline tape TapeOf(const display_learjet45_state& s)
{
    tape t;
    t.mach = s.AirspeedMachNumber;
    const float32 value = t.mach ? s.MachNumber : s.IndicatedAirspeed * kKnotsPerMetrePerSecond;
    // Finiteness is tested on the raw input before clamping, so an infinite speed still marks the
    // tape unknown even though value is clamped into range.
    t.known = std::isfinite(t.mach ? s.MachNumber : s.IndicatedAirspeed);
    // Knots are held within ±999 and Mach within ±9.99, matching the drums' three digits.
    t.value = Clamp(value, t.mach ? -kMostValue / 100 : -kMostValue, t.mach ? kMostValue / 100 : kMostValue);
    t.factor = t.mach ? 1 : kKnotsPerMetrePerSecond;
    t.step = t.mach ? 0.04f : 20;
    // 3.4 canvas units per knot, or 1700 per Mach.
    t.scale = 68 / t.step;
    const float32 lowest = t.mach ? 0 : 40;
    // Below 40 kt, or 0 Mach, the scale stops moving. At 30 kt the offset is 170 - 40 × 3.4 = 34,
    // so Y(40) = 170 keeps the 40 mark on the pointer line.
    t.offset = 170 - (t.value > lowest ? t.value : lowest) * t.scale;
    t.low = t.value - 3 * t.step;
    t.high = t.value + 3 * t.step;
    return t;
}
}  // namespace learjet45_speed

template <typename P>
void display_learjet45::DrawAirspeedTape(P& paint)
{
    using namespace learjet45_speed;
    const display_learjet45_state& s = state;
    const tape t = TapeOf(s);

    // The tape face is 80 wide and 340 high from y 360; the white line is its right edge.
    display_draw::SetColour(paint, learjet45_dark_grey);
    paint.FillRect(15, 360, 80, 340);
    display_draw::SetColour(paint, learjet45_white);
    paint.Line(95, 360, 95, 700, 2);

    // A zero ratio skips both bands, since the Mach limits divide by it.
    if (s.MachToIndicatedAirspeed != 0)
    {
        paint.PushTranslate(88, 360);
        display_draw::SetColour(paint, learjet45_red_orange);
        // In Mach mode, the knot limits divided by MachToIndicatedAirspeed become Mach. In knots
        // the ratio is 1 and t.factor converts the limits to knots.
        const float32 l = t.mach ? 1 / s.MachToIndicatedAirspeed : 1;
        const float32 low = l * s.VStall * t.factor;
        const float32 high = l * s.Vmo * t.factor;
        // The low-speed band runs from the tape's y 0 to VStall's y, clamped to the tape. It is
        // drawn only when VStall lies above t.low, the radio altitude is above 20 ft and the speed
        // is known.
        if (low > t.low && s.RadarAltitude > kBandRadioAltitude && t.known && std::isfinite(t.Y(low)))
            paint.Line(0, 0, 0, Clamp(t.Y(low), 0, 340), 11);
        // The high-speed band runs from Vmo's y to the tape's end at 340.
        if (high < t.high && t.known && std::isfinite(t.Y(high)))
            paint.Line(0, Clamp(t.Y(high), 0, 340), 0, 340, 11);
        paint.Pop();
    }

    if (t.known)
        DrawSpeedScale(paint, t);

    const float32 trend = t.mach ? s.MachNumberTrend : s.AirspeedTrend;
    // The trend line is drawn in Mach mode, or above 40 kt in knots.
    if ((t.mach || t.value > 40) && t.known && std::isfinite(trend))
    {
        paint.PushTranslate(95, 530);
        display_draw::SetColour(paint, learjet45_magenta);
        // The length covers 10 seconds of trend in canvas units. In knots, a trend of 1 gives 1 ×
        // 10 × 1.943844 × 3.4 ≈ 66; the result is clamped to half the tape, ±170.
        paint.Line(8.4f, 0, 8.4f, Clamp(trend * 10 * t.factor * t.scale, -170, 170), 6);
        display_draw::SetColour(paint, learjet45_white);
        paint.Line(0, 0, 12, 0, 2);
        paint.Pop();
    }

    // Bugs are drawn only in knots and only when not decluttered.
    if (!s.Declutter && !t.mach)
        DrawSpeedBugs(paint, t);

    // The overspeed test compares the raw inputs, with both speeds in the state's own unit.
    if (s.IndicatedAirspeed > s.Vmo)
    {
        static const zvstring kLetters[] = {zvstring("M"), zvstring("A"), zvstring("X"),
                                            zvstring("S"), zvstring("P"), zvstring("D")};
        display_draw::SetColour(paint, learjet45_yellow);
        for (int32 i = 0; i < 3; ++i)
        {
            // Loop i = 0 puts kLetters[0] at y 582 and kLetters[3] at 530; i = 2 puts kLetters[2]
            // at 530 and kLetters[5] at 478. The two columns share x 155 and differ in their
            // alignment argument.
            paint.Text(155, 530 + 52 - 26 * float32(i), kLetters[i], 23.2f, 1);
            paint.Text(155, 530 - 26 * float32(i), kLetters[i + 3], 23.2f, 0x21);
        }
    }

    if (!s.Declutter)
        DrawSelectedSpeed(paint, t);

    // The pointer box, drums and second-unit readout use this frame, whose origin lies on the
    // pointer line at canvas y 530.
    paint.PushTranslate(15, 530);
    display_draw::SetColour(paint, learjet45_background);
    paint.FillRect(0, -18, 40, 36);
    paint.FillRect(40, -36, 24, 72);
    paint.FillTriangle(80, 0, 64, 10, 64, -10);
    display_draw::SetColour(paint, learjet45_cyan);
    // Eleven segments outline the box: a left part 36 high, a middle 72 high for the ones drum and
    // a point reaching x 80.
    static constexpr float32 kBox[][4] = {{0, -18, 0, 18},   {0, 18, 40, 18},    {0, -18, 40, -18},  {40, -18, 40, -36},
                                          {40, 18, 40, 36},  {40, 36, 64, 36},   {40, -36, 64, -36}, {64, -36, 64, -10},
                                          {64, 36, 64, 10},  {64, -10, 80, 0},   {64, 10, 80, 0}};
    for (const auto& l : kBox)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    // Beyond the int32 range in the drums' unit (knots, or Mach x 100) they show no digits; the
    // scale stays held at its end.
    const float64 drum_value =
        t.mach ? float64(s.MachNumber) * 100 : float64(s.IndicatedAirspeed) * kKnotsPerMetrePerSecond;
    // 20.5778 m/s is 40 kt after the factor, so in knots the drums appear only above 40 kt.
    if ((t.mach || s.IndicatedAirspeed > 20.5778f) && display_frame::Showable(drum_value))
        DrawSpeedDrums(paint, t);
    // Drawn in the pointer's frame, so y -204 lands at canvas y 326.
    DrawSecondSpeedUnit(paint);
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawSpeedScale(P& paint, const learjet45_speed::tape& t)
{
    static const zvstring kPoint(".");
    paint.PushTranslate(15, 360);
    paint.PushClipRect(0, 0, 80, 340);
    display_draw::SetColour(paint, learjet45_white);
    // b is the step index near the current value. Ticks for b - 4 to b + 4 cover more than the 2.5
    // steps visible on each side of the pointer.
    const int32 b = display_frame::ToInt(float64(t.value) / float64(t.step));
    for (int32 i = -4; i <= 4; ++i)
    {
        const float32 v = float32(b + i) * t.step;
        const float32 y = t.Y(v);
        // Negative speeds get no tick. The y limits extend past the clip so partly visible ticks
        // and labels still draw.
        if (v < 0 || y < -58 || y > 369)
            continue;
        paint.PushTranslate(80, y);
        paint.Line(-18, 0, 0, 0, 2);
        // The unlabelled tick sits half a step, 34 units, above the labelled one.
        paint.Line(-18, 34, 0, 34, 2);
        bool label = true;
        if (!t.mach)
        {
            // In knots no label is drawn below 40, though the ticks still are. The 39.99 threshold
            // lets a float slightly below 40 count as 40.
            label = v >= 39.99f;
            learjet45_text::AssignDecimals(readout_text, float64(v), 0);
        }
        else if (v > 0.995f)
            learjet45_text::AssignDecimals(readout_text, float64(v), 2);
        else
        {
            // Below 0.995 Mach the leading zero is dropped: 0.76 is written as 76 after the point,
            // giving .76. From 0.995 up, two decimals are shown, as in 1.00.
            learjet45_text::AssignDecimals(readout_digits, float64(v * 100), 0);
            readout_text = kPoint;
            readout_text += readout_digits;
        }
        if (label)
            paint.Text(-23, 0, readout_text, 29, 0x12);
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

// Draws a bug's line, cross-bar and letter at x, y in the caller's frame. A non-null, finite value
// is also written to the left, which the ground list uses.
template <typename P>
void display_learjet45::DrawSpeedBug(P& paint, float32 x, float32 y, const float32* colour, const zvstring& letter,
                                     const float32* value)
{
    display_draw::SetColour(paint, colour);
    paint.PushTranslate(x, y);
    paint.Line(0, 0, 16, 0, 2);
    paint.Line(16, -6, 16, 6, 2);
    paint.Text(20, 0, letter, 26.1f, 0x10);
    if (value && std::isfinite(*value))
    {
        learjet45_text::AssignDecimals(readout_text, float64(*value), 0);
        paint.Text(-7, 0, readout_text, 26.1f, 0x12);
    }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawSpeedBugs(P& paint, const learjet45_speed::tape& t)
{
    const display_learjet45_state& s = state;
    static const zvstring kOne("1");
    static const zvstring kRotate("R");
    static const zvstring kTwo("2");
    static const zvstring kReference("RF");
    paint.PushTranslate(15, 360);
    paint.PushClipRect(0, 0, 160, 340);
    const float32 v1 = s.V1 * t.factor, vr = s.VR * t.factor, v2 = s.V2 * t.factor, rf = s.VReference * t.factor;
    // The smallest of V1, VR and V2 in knots. The list is shown when even this one lies above the
    // visible range.
    const float32 smallest = v1 < vr ? (v1 < v2 ? v1 : v2) : (vr < v2 ? vr : v2);
    // Accepts values within 10 knots of the visible range, so a bug just off the tape still draws
    // and is cut by the clip.
    const auto inside = [&](float32 v) { return v > t.low - 10 && v < t.high + 10; };
    // On the ground, below 20.57 m/s (about 40 kt) or with every take-off speed above the visible
    // range, the bugs appear as a list with values in a grey box at the tape's end instead of on
    // the scale.
    if (s.OnGround && (s.IndicatedAirspeed < 20.57f || smallest > t.high))
    {
        display_draw::SetColour(paint, learjet45_dark_grey);
        paint.FillRect(0, 0, 78, 78.3f);
        DrawSpeedBug(paint, 44, 13.05f, learjet45_white, kOne, &v1);
        DrawSpeedBug(paint, 44, 39.15f, learjet45_cyan, kRotate, &vr);
        DrawSpeedBug(paint, 44, 65.25f, learjet45_green, kTwo, &v2);
    }
    else
    {
        // Bugs on the scale sit at x 82, just past the tape's right edge at 80; the clip is 160
        // wide to allow this.
        if (s.OnGround && inside(v1))
            DrawSpeedBug(paint, 82, t.Y(v1), learjet45_white, kOne, nullptr);
        if (s.OnGround && inside(vr))
            DrawSpeedBug(paint, 82, t.Y(vr), learjet45_cyan, kRotate, nullptr);
        if (s.V2Visible && inside(v2))
            DrawSpeedBug(paint, 82, t.Y(v2), learjet45_green, kTwo, nullptr);
        // V2 shows whenever V2Visible is set; the reference bug shows only in the air.
        if (s.VReferenceVisible && !s.OnGround && inside(rf))
            DrawSpeedBug(paint, 82, t.Y(rf), learjet45_white, kReference, nullptr);
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawSelectedSpeed(P& paint, const learjet45_speed::tape& t)
{
    using learjet45_speed::Clamp;
    const display_learjet45_state& s = state;
    static const zvstring kVerticalSpeed("VS");
    static const zvstring kDashes("---");
    static const zvstring kPoint(".");
    static const zvstring kMach("M");
    // The VS vertical mode replaces both the magenta bug and the readout with dashes.
    const bool vs = s.AutopilotActiveVerticalMode == kVerticalSpeed;
    display_draw::SetColour(paint, learjet45_magenta);
    const float32 selected = t.mach ? s.SelectedMachNumber : s.SelectedSpeed;
    // The selection's distance from the pointer in canvas units.
    const float32 offset = (selected * t.factor - t.value) * t.scale;
    if (!vs && t.known && std::isfinite(offset))
    {
        paint.PushClipRect(15, 360, 84, 340);
        // An off-scale selection pins the bug at the tape's end, ±170 from the pointer.
        paint.PushTranslate(98, 530 + Clamp(offset, -170, 170));
        // Seven x, y pairs outline the bug.
        static constexpr float32 kBug[] = {0, -17.5f, 0, 17.5f, -15, 17.5f, -15, 10, -5, 0, -15, -10, -15, -17.5f};
        paint.Polygon(kBug, 7, 3);
        paint.Pop();
        paint.Pop();
    }
    if (vs)
        paint.Text(55, 714.5f, kDashes, 34.8f, 1);
    else if (std::isfinite(selected) && !t.mach)
    {
        // Halves away from zero.
        const float64 knots = float64(s.SelectedSpeed * t.factor);
        if (display_frame::AssignReadout(readout_text, std::round(knots), 3))
            paint.Text(55, 714.5f, readout_text, 34.8f, 1);
    }
    else if (std::isfinite(selected))
    {
        // The Mach selection is written the same way as the scale labels, for example .78,
        // followed by kMach.
        learjet45_text::AssignDecimals(readout_digits, float64(s.SelectedMachNumber * 100), 0);
        readout_text = kPoint;
        readout_text += readout_digits;
        paint.Text(63, 714.5f, readout_text, 34.8f, 2);
        paint.Text(67, 715.37f, kMach, 29, 0);
    }
    display_draw::SetColour(paint, learjet45_cyan);
    paint.Line(15, 712, 95, 712, 2);
    paint.Line(95, 712, 95, 749.7f, 2);
}

template <typename P>
void display_learjet45::DrawSpeedDrums(P& paint, const learjet45_speed::tape& t)
{
    using learjet45_speed::Fraction;
    using learjet45_speed::kDigit;
    const display_learjet45_state& s = state;
    // The alert covers overspeed, or speed below stall above 20 ft radio altitude.
    const bool alert =
        s.IndicatedAirspeed > s.Vmo || (s.IndicatedAirspeed < s.VStall && s.RadarAltitude > learjet45_speed::kBandRadioAltitude);
    // The drums move their own copy's gradient line; the members keep theirs.
    drum_style = alert ? FadeOrangeStyle : FadeWhiteStyle;
    // The Mach drums work in hundredths: 0.78 becomes 78.
    float32 value = t.mach ? t.value * 100 : t.value;
    // A value a few float steps below a whole number (an input meaning exactly 250 kt) is that
    // number, so that the drums stand still on it.
    const int32 whole = display_frame::ToIntConverted(float64(value));
    // Example: at 252.4, whole is 252, so d1 is 2 and the ones drum shows 4, 3, 2 and 1 from y
    // 41.47 down to -49.01.
    if (float32(whole) > value)
        value = float32(whole);
    const int32 d1 = whole % 10;
    // At 252.4, value / 10 is 25.24, giving a tens digit of 5.
    const int32 d10 = display_frame::ToInt(float64(value) / 10) % 10;
    const int32 d100 = display_frame::ToInt(float64(value) / 100);
    const auto digit = [&](float32 x, float32 y, int32 n) {
        zvstring::AssignInt64(readout_text, n, 0, 10);
        paint.TextStyled(x, y, readout_text, kDigit, 2, drum_style);
    };

    // The ones drum's gradient spans ±36, the middle part of the box; the other drums use ±18.
    paint.SetGradientLine(0, -36, 0, 36, drum_style);
    // The shift is one digit spacing (30.16) per unit, so at 252.4 the ones drum moves by -30.16 ×
    // 0.4 ≈ -12.1.
    paint.PushTranslate(0, -30.16f * Fraction(value));
    digit(59, 41.47f, (d1 + 2) % 10);
    digit(59, 11.31f, (d1 + 1) % 10);
    digit(59, -18.85f, d1);
    // At 1 or below, no digit is drawn beneath the ones digit.
    if (value > 1)
        digit(59, -49.01f, (d1 + 9) % 10);
    paint.Pop();

    // The tens roll only in the last tenth of a ones revolution, the hundreds in the last hundredth.
    paint.SetGradientLine(0, -18, 0, 18, drum_style);
    const float32 tens = Fraction(value / 10);
    // 301.6 is 10 digit spacings, so the tens drum moves one full digit over the last tenth. At
    // 259.5 the fraction is 0.95, giving a shift of -15.08, half a digit.
    paint.PushTranslate(0, tens > 0.9f ? -(tens - 0.9f) * 301.6f : 0);
    digit(42, 11.31f, (d10 + 1) % 10);
    digit(42, -18.85f, d10);
    digit(42, -49.01f, (d10 + 9) % 10);
    paint.Pop();

    if (t.mach)
    {
        static const zvstring kPoint(".");
        paint.SetGradientLine(0, -18, 0, 18, drum_style);
        paint.TextStyled(18.2f, -18.85f, kPoint, kDigit, 0, drum_style);
    }

    paint.SetGradientLine(0, -18, 0, 18, drum_style);
    const float32 hundreds = Fraction(value / 100);
    // 3016 is 100 digit spacings, so the hundreds drum moves one full digit over the last
    // hundredth.
    paint.PushTranslate(0, hundreds > 0.99f ? -(hundreds - 0.99f) * 3016 : 0);
    // In Mach mode the current hundreds digit is hidden at 100 or below, so 0.78 reads .78.
    if (!t.mach || value > 100)
        digit(25, -18.85f, d100);
    digit(25, 11.31f, d100 + 1);
    digit(25, -49.01f, (d100 + 9) % 10);
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawSecondSpeedUnit(P& paint)
{
    const display_learjet45_state& s = state;
    static const zvstring kPoint(".");
    static const zvstring kMach(" M");
    static const zvstring kKnots(" KTS");
    // In knots mode the Mach number is shown below the tape; in Mach mode the knots are shown.
    if (!s.AirspeedMachNumber)
    {
        // The negated test also rejects NaN, so Mach shows only above 0.39.
        if (!(s.MachNumber > 0.39f) || !std::isfinite(s.MachNumber))
            return;
        if (s.MachNumber > 0.995f)
            learjet45_text::AssignDecimals(readout_text, float64(s.MachNumber), 2);
        else
        {
            // Mach × 1000 goes after the point, so 0.5 shows as .500.
            zvstring::AssignInt64(readout_digits, display_frame::ToIntConverted(float64(s.MachNumber) * 1000), 3, 10);
            readout_text = kPoint;
            readout_text += readout_digits;
        }
        // Red-orange once the Mach number exceeds Mmo; the knots readout below turns red-orange
        // above Vmo the same way.
        display_draw::SetColour(paint, s.Mmo >= s.MachNumber ? learjet45_white : learjet45_red_orange);
        paint.Text(5, -204, readout_text, 34.8f, 0);
        display_draw::SetColour(paint, learjet45_white);
        paint.Text(67, -202.8f, kMach, 26.1f, 0);
        return;
    }
    if (!std::isfinite(s.IndicatedAirspeed))
        return;
    learjet45_text::AssignDecimals(readout_text,
                                    float64(s.IndicatedAirspeed * learjet45_speed::kKnotsPerMetrePerSecond), 0);
    display_draw::SetColour(paint, s.Vmo >= s.IndicatedAirspeed ? learjet45_white : learjet45_red_orange);
    paint.Text(12, -204, readout_text, 34.8f, 0);
    paint.Text(67, -202.8f, kKnots, 26.1f, 0);
}
