/*
 * Reads the attitude inputs and paints the attitude director page, placing each element under its
 * own pushed translate. PaintAdiPage refreshes adi from Inputs first. It then draws the attitude
 * ball, the readout boxes, the heading tape, and the balance and turn indicators. The ILS scales
 * and bars follow only while the glide slope signal is positive, and the side legends come last.
 * PaintAttitudeBall draws the bank-turned scene through PaintBallScene, then the level aircraft
 * symbol, the bezel ring and a fixed bank scale. Every Push on paint is matched by a Pop, and
 * PushRotate is given radians.
 */
#pragma once
// The F-15E multipurpose display's attitude director page on a 678 x 692 canvas: the attitude ball
// about (336, 342) with its ladder at 7.381818 units per degree, airspeed and altitude boxes, the
// heading tape with the selected heading, vertical speed, angle of attack, balance and turn, and
// the ILS scales while a glide slope is received.
#include "displays/f15e/display_f15e.h"
#include "foundation/zvmath.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace display_f15e_layout
{
using adi_entry = display_frame::input_entry<display_f15e_adi_values>;
using hsi_entry = display_frame::input_entry<display_f15e_hsi_values>;
using engine_entry = display_frame::input_entry<display_f15e_engine_values>;

// Binds each input name to a float member of display_f15e_adi_values; the static reader in
// PaintAdiPage is built from this table.
inline constexpr adi_entry kAdiInputs[] = {
    adi_entry::Float("VerticalSpeed", &display_f15e_adi_values::vertical_speed),
    adi_entry::Float("Altitude", &display_f15e_adi_values::altitude),
    adi_entry::Float("Heading", &display_f15e_adi_values::heading),
    adi_entry::Float("SelectedHeading", &display_f15e_adi_values::selected_heading),
    adi_entry::Float("PitchAngle", &display_f15e_adi_values::pitch),
    adi_entry::Float("BankAngle", &display_f15e_adi_values::bank),
    adi_entry::Float("BalanceIndicator", &display_f15e_adi_values::balance),
    adi_entry::Float("GlideSlopeDeviation", &display_f15e_adi_values::glide_slope_deviation),
    adi_entry::Float("GlideSlopeSignalStrength", &display_f15e_adi_values::glide_slope_signal),
    adi_entry::Float("SignalStrength", &display_f15e_adi_values::signal),
    adi_entry::Float("LocalizerDeviation", &display_f15e_adi_values::localizer_deviation),
    adi_entry::Float("AngleOfAttack", &display_f15e_adi_values::angle_of_attack),
    adi_entry::Float("CalibratedAirspeed", &display_f15e_adi_values::calibrated_airspeed),
    adi_entry::Float("RateOfTurn", &display_f15e_adi_values::rate_of_turn),
};

inline constexpr float32 kBallX = 336;
inline constexpr float32 kBallY = 342;
inline constexpr float32 kPitchPerRadian = 422.9782f;
inline constexpr float32 kPitchPerDegree = 7.381818f;
inline constexpr float32 kRadiansPerDegree = 0.01745201f;  // as the scales turn
inline constexpr float64 kDegreesPerRadian = 57.3;
// An angle of pi gives 4.712389 x 57.3, about 270.02; an angle of zero gives about 450.03, which
// WithinTwoTurns keeps because it is within 720.
inline constexpr float64 kEastPlusFullTurn = 7.853982;  // 450 degrees: compass = (this - angle) x 57.3
inline constexpr float64 kKnotsPerMetrePerSecond = 1.943844;
inline constexpr float64 kFeetPerMetre = 3.28084;
// One metre per second is about 1.97 hundreds of feet per minute; Readout turns that into whole
// hundreds before the readout multiplies back by 100.
inline constexpr float64 kHundredFeetPerMinutePerMetrePerSecond = 1.968504;
// Tape ticks every 2 degrees sit 20.532 apart, and the selected-heading marker moves this far per
// degree of difference.
inline constexpr float32 kTapePerDegree = 10.266f;
inline constexpr float32 kTextSize = 26.1f;
inline constexpr float32 kLegendSize = 29;

// Callers still test the raw deviation for NaN before drawing, so the clamped value is only used
// for numbers.
inline float32 Clamp(float32 value, float32 low, float32 high) { return zvmath::ClampNaNToLow(value, low, high); }

// A value truncated toward zero with at least that many digits, leading zeros; an empty text (and
// false) for a value that is not finite or lies beyond the int32 range.
inline bool Digits(zvstring& text, float64 value, int64 width)
{
    // std::trunc drops the fraction first, so 359.9 reads 359; a caller that wants the nearest
    // whole adds 0.5 beforehand.
    return display_frame::AssignReadout(text, std::trunc(value), width);
}

// A compass angle in degrees of whole extra turns reads as the same heading (within [0, 360));
// keeps the integers formed from it small.
inline float64 WithinTwoTurns(float64 degrees)
{
    // Values within two turns pass unchanged, negatives included, so callers still normalise them;
    // beyond that, 800 gives 80 and -800 gives -80 + 360 = 280.
    if (std::fabs(degrees) <= 720)
        return degrees;
    const float64 d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}
}  // namespace display_f15e_layout

template <typename P>
void display_f15e::PaintAdiPage(P& paint)
{
    using namespace display_f15e_layout;
    // Built once from kAdiInputs; Read refreshes adi on every paint, and it comes first because
    // everything below draws from adi.
    static const display_frame::input_reader<display_f15e_adi_values> reader(kAdiInputs);
    reader.Read(Inputs, adi);
    // Starts the kWidth x kHeight screen in the dark colour before anything is drawn.
    display_frame::BeginScreen(paint, kWidth, kHeight, f15e_dark);
    PaintAttitudeBall(paint);

    static const zvstring kC("C"), kB("B"), kVv("VV"), kO("O"), kParen("("), kIns("INS"), kR("R"), kD("D"),
        kM("M");
    // A value that is not a number or infinite leaves its number out (an empty box) and its
    // pointer or bar undrawn.
    paint.PushTranslate(50, 552);
    display_draw::RectFrameColour(paint, 0, 0, 75, 25, 3, f15e_green);
    // Knots with at least three digits, anchored at the box's right edge x 75: 50 m/s is about
    // 97.2 knots and shows as 097.
    if (display_frame::AssignReadout(text, float64(adi.calibrated_airspeed) * kKnotsPerMetrePerSecond, 3))
        paint.Text(75, 0, text, kTextSize, 2);
    paint.Text(-10, 0, kC, kTextSize, 2);
    paint.Pop();

    paint.PushTranslate(542, 552);
    display_draw::RectFrameColour(paint, 0, 0, 75, 25, 3, f15e_green);
    if (display_frame::AssignReadout(text, float64(adi.altitude) * kFeetPerMetre))
        paint.Text(75, 0, text, kTextSize, 2);
    paint.Text(-10, 0, kB, kTextSize, 2);
    paint.Pop();

    PaintHeadingTape(paint);

    paint.PushTranslate(542, 508);
    if (const std::optional<int32> hundreds =
            display_frame::Readout(float64(adi.vertical_speed) * kHundredFeetPerMinutePerMetrePerSecond))
    {
        // Whole hundreds times 100, so the readout moves in steps of 100 feet per minute; the
        // int64 product of any int32 cannot overflow.
        zvstring::AssignInt64(text, int64(*hundreds) * 100, 0, 10);
        paint.Text(75, 0, text, kTextSize, 2);
    }
    paint.Text(-10, 0, kVv, kTextSize, 2);
    paint.Pop();

    // "O" and "(" overlap into an alpha sign.
    paint.PushTranslate(50, 508);
    // Radians to degrees with one decimal: 0.1 radian reads 5.7.
    if (display_frame::AssignDecimals(text, float64(adi.angle_of_attack) * kDegreesPerRadian, 1))
        paint.Text(55, 0, text, kTextSize, 2);
    paint.Text(-10, 0, kO, kTextSize, 2);
    paint.Text(-3, 0, kParen, kTextSize, 2);
    paint.Pop();

    // Balance box 100 x 22 at (285, 40); the next translate moves to its centre, with tick lines
    // at 0 and at plus and minus 25.
    paint.PushTranslate(285, 40);
    display_draw::RectFrameColour(paint, 0, 0, 100, 22, 3, f15e_green);
    paint.PushTranslate(50, 0);
    for (float32 x : {-25.0f, 0.0f, 25.0f})
        paint.Line(x, 0, x, 22, 3);
    // The ball sits 7.5 left of the centre tick at mid-height; the -50 factor reverses the sign,
    // so a balance of 0.5 moves it to x -32.5.
    paint.PushTranslate(-7.5f, 11);
    if (std::isfinite(adi.balance * -50))
        paint.Circle(adi.balance * -50, 0, 5.5f, 11);
    paint.Pop();
    paint.Pop();
    paint.Pop();

    paint.PushTranslate(240, 104);
    paint.Line(0, 0, 196, 0, 3);
    for (float32 x : {0.0f, 98.0f, 196.0f})
        paint.Line(x, 0, x, -22, 3);
    for (float32 x : {49.0f, 147.0f})
        paint.Line(x, 0, x, -11, 3);
    // A rate of 0 puts the pointer on the centre tick at 98, and about 0.87 reaches a short tick
    // 49 away; the rate is not clamped, so larger rates carry the pointer past the scale's ends.
    const float32 turn = 98 + adi.rate_of_turn * 56.32184f;
    if (std::isfinite(turn))
    {
        paint.PushTranslate(turn, 0);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -10, -22, 10, -22, 3, f15e_green, f15e_dark);
        paint.Pop();
    }
    paint.Pop();

    // A negative or NaN strength is no reception: neither the scales nor the bars.
    if (adi.glide_slope_signal > 0)
    {
        // PaintIlsScales draws the edge scales and their pointers; this block adds the bars across
        // the ball.
        PaintIlsScales(paint);
        display_draw::SetColour(paint, f15e_green);
        paint.PushTranslate(kBallX, kBallY);
        // A deviation of 1 moves a bar 75 against its sign, and 3 would give 225, which is held at
        // 150; bars are 160 long, 8 wide and centred on the ball.
        const float32 g = Clamp(adi.glide_slope_deviation * -75, -150, 150);
        const float32 l = Clamp(adi.localizer_deviation * -75, -150, 150);
        // A deviation that is not a number has no bar.
        if (!std::isnan(adi.glide_slope_deviation))
            paint.Line(-80, g, 80, g, 8);
        if (!std::isnan(adi.localizer_deviation))
            paint.Line(l, -80, l, 80, 8);
        paint.Pop();
    }

    display_draw::SetColour(paint, f15e_green);
    paint.Text(45, 130, kIns, kLegendSize, 1);
    paint.Text(620, 261.2f, kR, kLegendSize, 1);
    paint.Text(620, 238, kC, kLegendSize, 1);
    paint.Text(620, 214.8f, kD, kLegendSize, 1);
    paint.Text(620, 130, kM, kLegendSize, 1);
}

template <typename P>
void display_f15e::PaintAttitudeBall(P& paint)
{
    using namespace display_f15e_layout;
    // A pitch that is not finite gives a non-finite offset here, and PaintBallScene tests for it.
    const float32 pitch_offset = adi.pitch * -kPitchPerRadian;
    // The 408 x 410 clip reaches from -203 to 205 about the ball centre, which keeps the sphere
    // (half width 406) inside it.
    paint.PushClipRect(133, 137, 408, 410);
    paint.PushTranslate(kBallX, kBallY);
    // A bank that is not a number or infinite leaves out the turned ball, a pitch the horizon and
    // the ladder.
    if (std::isfinite(adi.bank))
    {
        // Only the scene turns with the bank; the aircraft symbol drawn after the Pop stays level.
        paint.PushRotate(adi.bank);
        PaintBallScene(paint, pitch_offset);
        paint.Pop();
    }

    // Each stroke of the aircraft symbol is drawn dark at width 8, then green at width 5 over it,
    // which gives a dark outline.
    display_draw::SetColour(paint, f15e_dark);
    paint.Line(0, 0, -35.28f, -35.28f, 8);
    paint.Line(-32.48f, -32.48f, -66.36f, 1.4f, 8);
    paint.Line(0, 0, 35.28f, -35.28f, 8);
    paint.Line(32.48f, -32.48f, 66.36f, 1.4f, 8);
    display_draw::SetColour(paint, f15e_green);
    paint.Line(0, 0, -33.88f, -33.88f, 5);
    paint.Line(-32.48f, -32.48f, -64.96f, 0, 5);
    paint.Line(0, 0, 33.88f, -33.88f, 5);
    paint.Line(32.48f, -32.48f, 64.96f, 0, 5);

    // The ring hides the square's corners outside radius 203.
    display_draw::SetColour(paint, f15e_dark);
    // A stroke of 101.5 centred on radius 253.75 covers radii 203 to 304.5, past the clip's
    // farthest corner at about 290.
    paint.Circle(0, 0, 253.75f, 101.5f);
    display_draw::SetColour(paint, f15e_green);
    paint.Circle(0, 0, 203, 3);
    // Both the translate and the clip are popped, so the bank ticks below can reach beyond the
    // clipped square.
    paint.Pop();
    paint.Pop();

    paint.PushTranslate(kBallX, kBallY);
    // Of the 37 angles, only magnitudes 0, 10, 20, 30, 45, 60 and 90 get a tick, one, two or three
    // times 12.18 long; the rest keep length 0 and are skipped.
    for (int32 a = -90; a <= 90; a += 5)
    {
        const int32 m = std::abs(a);
        float32 length = 0;
        if (m == 0 || m == 10 || m == 20)
            length = 12.18f;
        else if (m == 30 || m == 60)
            length = 24.36f;
        else if (m == 45 || m == 90)
            length = 36.54f;
        if (length == 0)
            continue;
        paint.PushRotate(float32(a) * kRadiansPerDegree);
        paint.PushTranslate(0, -203);
        // Each tick runs outward from the bezel at radius 203.
        paint.Line(-1, 0, -1, -length, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

// In the frame turned by the bank: sky, ground and horizon, the bank pointer and the ladder.
template <typename P>
void display_f15e::PaintBallScene(P& paint, float32 pitch_offset)
{
    using namespace display_f15e_layout;
    const bool pitch_shown = std::isfinite(pitch_offset);
    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 406, .sky_height = 812, .ground_height = 812, .sky = f15e_dark, .ground = f15e_ground,
        .line = f15e_green, .line_end = 812, .line_width = 3, .outline = f15e_dark, .outline_width = 6};
    display_draw::AttitudeSphere(paint, adi.pitch, adi.bank, pitch_offset, kSphere);

    // The bank pointer turns against the fixed ticks; its tip sits at (-1, -202), and its base
    // lies 17.58 toward the centre, 20.3 wide (10.15 x the square root of 3 = 17.58, an
    // equilateral triangle).
    paint.PushTranslate(-1, -202);
    display_draw::TriangleFilledOutlined(paint, 0, 0, -10.15f, 17.58032f, 10.15f, 17.58032f, 3, f15e_green, f15e_dark);
    paint.Pop();
    // The bank pointer is drawn even without a pitch; only the ladder needs one.
    if (!pitch_shown)
        return;

    paint.PushTranslate(0, pitch_offset);
    // Beyond 200 degrees either way (no pitch angle goes there) the ladder's reference stays there.
    const int32 c = display_frame::ToInt(std::clamp(float64(adi.pitch) * 5.73, -20.0, 20.0)) * 10;
    // Nine rungs run from c - 50 to c + 30 (-40 to 40 for c = 10), each with a second rung
    // 36.90909 on, 5 degrees at 7.381818; that second rung takes the style of its v.
    for (int64 v = int64(c) - 50; v < int64(c) + 40; v += 10)
    {
        zvpaint_style& style = v >= 0 ? sky_ladder_style : ground_ladder_style;
        const float32 y = float32(v) * kPitchPerDegree;
        paint.LineStyled(-6, y, 6, y, 2, style);
        paint.LineStyled(-6, y + 36.90909f, 6, y + 36.90909f, 2, style);
    }
    static const zvstring kZero("0");
    // Same span, held to -90 through 90, and 0 gets no label.
    for (int64 v = std::max<int64>(int64(c) - 50, -90); v < std::min<int64>(int64(c) + 40, 100); v += 10)
    {
        if (v == 0)
            continue;
        zvpaint_style& style = v >= 0 ? sky_ladder_style : ground_ladder_style;
        const float32 y = float32(v) * kPitchPerDegree;
        // Integer division and then llabs: -30 gives 3, and with the separate 0 at x 11 it reads
        // 30.
        zvstring::AssignInt64(text, std::llabs(v / 10), 0, 10);
        paint.TextStyled(-13, y - 14.5f, text, kLegendSize, 2, style);
        paint.TextStyled(11, y - 14.5f, kZero, kLegendSize, 0, style);
    }
    paint.Pop();
}

template <typename P>
void display_f15e::PaintHeadingTape(P& paint)
{
    using namespace display_f15e_layout;
    paint.PushTranslate(163, 617);
    paint.SetGradientLine(0, 0, 354, 55, sky_ladder_style);
    // A heading that is not a number or infinite leaves the tape without scale and selected heading.
    const bool heading_shown = std::isfinite(adi.heading);
    // An angle of pi gives about 270.02 degrees.
    const float64 heading = WithinTwoTurns((kEastPlusFullTurn - float64(adi.heading)) * kDegreesPerRadian);
    // 270.02 halves to 135.01, ToInt gives 135, so e = 270 and f is about 0.02.
    const int32 e = display_frame::ToInt(heading * 0.5) * 2;
    const float32 f = heading_shown ? float32(heading - float64(e)) : 0.0f;
    // -28.32 + 10 x 20.532 = 177, the index's x, so the tick for e sits at the index when f is 0.
    paint.PushTranslate(-28.32f - f * kTapePerDegree, 0);
    paint.LineStyled(0, 0, 410.64f, 0, 2, sky_ladder_style);
    int32 i = 0;
    // Twenty-one ticks from e - 20 to e + 20, spaced 20.532 so they span the 410.64 line; none are
    // drawn when the heading is not finite.
    for (int64 v = int64(e) - 20; heading_shown && v < int64(e) + 22; v += 2, ++i)
    {
        const float32 x = float32(i) * 20.532f;
        paint.LineStyled(x, 8, x, 0, 2, sky_ladder_style);
        if (v % 10 != 0)
            continue;
        // -10 becomes 350 and 450 becomes 90; 360 itself is kept and reads 36.
        const int64 corrected = v < 0 ? v + 360 : (v > 360 ? v - 360 : v);
        // Tens of degrees with two digits, so 90 reads 09.
        zvstring::AssignInt64(text, corrected / 10, 2, 10);
        paint.TextStyled(x, 8, text, kTextSize, 1, sky_ladder_style);
    }
    paint.Pop();

    // The index, and the selected heading against it.
    paint.PushTranslate(177, 0);
    display_draw::SetColour(paint, f15e_green);
    paint.Line(-6, -12, 0, 0, 3);
    paint.Line(6, -12, 0, 0, 3);
    // An angle of pi gives about -90.02, which is raised to 269.98.
    float64 selected = (float64(adi.selected_heading) - 1.570796) * -kDegreesPerRadian;
    if (selected < 0)
        selected += 360;
    const float64 current = heading < 0 ? heading + 360 : heading;
    // Shortest signed difference by one wrap: selected 10 and current 350 give -340, then 20.
    float64 d = selected - current;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    // On the tape the marker stays within about 184.8 of the index; a NaN difference fails this
    // test and is then rejected by the next branch.
    if (std::fabs(d) <= 18)
    {
        paint.PushTranslate(float32(d) * kTapePerDegree, 0);
        paint.FillTriangle(0, 0, 6, -18, -6, -18);
        paint.Pop();
    }
    else if (!std::isnan(d) && heading_shown && std::isfinite(adi.selected_heading))
    {
        // 0.5 is added only when no wrap was needed, so the truncating Digits rounds: 269.6 reads
        // 270.
        float64 value = current + d;
        if (value < 0)
            value += 360;
        else if (value >= 360)
            value -= 360;
        else
            value += 0.5;
        if (Digits(text, value, 3))
            paint.Text(d > 0 ? 187.0f : -187.0f, -20, text, kTextSize, d > 0 ? 0 : 2);
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_f15e::PaintIlsScales(P& paint)
{
    using namespace display_f15e_layout;
    display_draw::SetColour(paint, f15e_dark);
    paint.FillRect(204, 574, 264, 12);
    paint.FillRect(79, 203, 12, 280);
    display_draw::SetColour(paint, f15e_green);
    // Localizer dots sit 60 and 120 either side of 336, the ball centre's x.
    for (float32 x : {216.0f, 276.0f, 396.0f, 456.0f})
        paint.Circle(x, 580, 4, 2);
    paint.PushTranslate(85, 0);
    // Glide slope marks sit 60 and 120 either side of 343, the long ones at 120.
    paint.Line(0, 223, 22.5f, 223, 2);
    paint.Line(0, 283, 15, 283, 2);
    paint.Line(0, 403, 15, 403, 2);
    paint.Line(0, 463, 22.5f, 463, 2);
    paint.Line(0, 221, 0, 465, 2);
    paint.Pop();

    // 203 to 483 is 343 plus and minus 140, matching the clamp below.
    paint.PushClipRect(73, 203, 24, 280);
    paint.PushTranslate(85, 343);
    paint.Line(0, 0, 22.5f, 0, 3);
    // One unit of deviation is 120, the outer mark; 0.5 reaches the inner mark, and 2 is held at
    // 140.
    const float32 y = Clamp(adi.glide_slope_deviation * -120, -140, 140);
    if (!std::isnan(adi.glide_slope_deviation))
    {
        paint.Line(0, y, -15, y - 15, 3);
        paint.Line(0, y, -15, y + 15, 3);
    }
    paint.Pop();
    paint.Pop();

    // 204 to 468 is 336 plus and minus 132, matching the clamp below.
    paint.PushClipRect(204, 560, 264, 40);
    paint.PushTranslate(336, 580);
    paint.Circle(0, 0, 4, 2);
    const float32 x = Clamp(adi.localizer_deviation * -120, -132, 132);
    if (!std::isnan(adi.localizer_deviation))
    {
        paint.Line(x, -4, x - 15, -19, 3);
        paint.Line(x, -4, x + 15, -19, 3);
    }
    paint.Pop();
    paint.Pop();
}
