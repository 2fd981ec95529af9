/*
 * Draws screen 1 of display_a380 from the shared display state. RenderStandbyInstrument reads the
 * standby inputs, opens the screen, then calls the attitude, deviation, heading, speed and
 * altitude drawers in that order, and finishes with the pressure and Mach readouts. Each drawer
 * reads the state, wraps its marks in PushTranslate, PushRotate or PushClipRect calls on the
 * painter, and pops them in reverse order, so the painter's stack is back where it started when it
 * returns. The a380_standby constants give the shared centre and the pixels per unit of each
 * scale. A drawer hides the marks that depend on an input that is not finite.
 */
#pragma once
// Screen 1 of display_a380, the integrated standby instrument: attitude in the middle, speed tape
// on the left, altitude tape with drums on the right, heading scale at the bottom, deviation
// scales beside and below the attitude, then the barometric setting and the Mach number. Included
// at the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>

namespace a380_standby
{
// Centre of the attitude sphere. The speed and altitude tapes use the same y for their current
// value.
inline constexpr float32 kCentreX = 142;
inline constexpr float32 kCentreY = 178.5f;
// Pixels per radian of pitch, used to move the horizon. It is close to kPitchPerDegree times 57.3,
// the spacing the ladder rungs use.
inline constexpr float32 kPitchPerRadian = 281.78116f;
inline constexpr float32 kPitchPerDegree = 4.917647f;
// Pixels per degree of heading. Five degrees give 14.306667 px, the tick spacing in
// DrawStandbyHeadingScale.
inline constexpr float32 kHeadingPerDegree = 2.8613334f;
// Pixels per knot. Five knots give 11.117647 px, the mark spacing on the speed tape.
inline constexpr float32 kSpeedPerKnot = 2.2235293f;
// Pixels per foot. One hundred feet give 12.6 px, the mark spacing on the altitude tape.
inline constexpr float32 kAltitudePerFoot = 0.126f;
}  // namespace a380_standby

template <typename P>
void display_a380::RenderStandbyInstrument(P& paint)
{
    // Must come first, so that every drawer below sees this frame's values.
    ReadStandbyInputs();
    BeginScreen(paint, 1);
    DrawStandbyAttitude(paint);
    DrawStandbyDeviationScales(paint);
    DrawStandbyHeadingScale(paint);
    DrawStandbySpeedScale(paint);
    DrawStandbyAltitudeScale(paint);

    const display_a380_state& s = state;
    zvstring text;
    display_draw::SetColour(paint, a380_cyan);
    // A setting with no value shows no number.
    if (s.StandardPressureSelected)
        text = zvstring_literal("STD");
    // When STD is selected, the short circuit skips AssignReadout, so text keeps "STD". Otherwise
    // the setting is scaled by 0.01 (101325 becomes 1013.25), and nothing is drawn if the readout
    // cannot be formed.
    if (s.StandardPressureSelected || display_frame::AssignReadout(text, float64(s.PressureSetting) * 0.01))
        paint.Text(234, 60, text, 26.1f, 0);
    display_draw::SetColour(paint, a380_green);
    // Mach is drawn with two decimals. It is skipped when AssignDecimals returns false.
    if (display_frame::AssignDecimals(text, s.MachNumber, 2))
        paint.Text(78, 15, text, 23.2f, 2);
    // The metric box the instrument's layout places at y 325 lies above the canvas: not drawn.
}

template <typename P>
void display_a380::DrawStandbyAttitude(P& paint)
{
    using namespace a380_standby;
    using a380_pfd::Finite;
    const display_a380_state& s = state;
    // Clamping to ±π keeps the horizon offset within about ±885 px (π × 281.78).
    const float32 pitch = a380_pfd::Clamp(Finite(s.PitchAngle), -zvmath::kPi32, zvmath::kPi32);
    // Example: a pitch of 0.2 rad gives a horizon offset of −56.36 px.
    const float32 horizon = -pitch * kPitchPerRadian;  // P
    // Without pitch or bank the sphere, ladder and the indices turning with the bank are left out.
    const bool attitude = std::isfinite(s.PitchAngle) && std::isfinite(s.BankAngle);

    // 1, 2: clip, rotated frame, sphere.
    paint.PushClipRect(46, 74, 192, 209);
    paint.PushTranslate(kCentreX, kCentreY);
    // From here until the pop marked "end of the rotated frame", everything turns with the bank.
    paint.PushRotate(Finite(s.BankAngle));
    paint.SetGradientLine(0, -94.05f, 0, 71.95f, FadeStyleWhite);
    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 192, .sky_height = 418, .ground_height = 418, .sky = a380_sky_blue, .ground = a380_ground_brown,
        .line = a380_white, .line_end = 384, .line_width = 2};
    // The raw pitch and bank go to the sphere, so it can react to missing values itself; the
    // offset it gets is the clamped one.
    display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, horizon, kSphere);

    // 3: balance index, a white wedge with a dark one inside, both fading at their ends.
    if (attitude && std::isfinite(s.Balance))
    {
        // The balance index moves sideways by 42.975 px per unit, in the opposite sense: a Balance
        // of 0.5 gives −21.49 px. It sits in the rotated frame, so it turns with the bank.
        paint.PushTranslate(Finite(s.Balance) * -42.975f, 93.05f);
        paint.SetGradientLine(0, -18.09993f, 0, -7.707626f, FadeStyleWhite2);
        paint.FillTriangleStyled(0, 0, -12.45f, -18.1f, 12.45f, -18.1f, FadeStyleWhite2);
        paint.SetGradientLine(0, -16.36788f, 0, -10.305702f, FadeStyleBlack);
        paint.FillTriangleStyled(0, -5.464102f, -9.45f, -19.831982f, 9.45f, -19.831982f, FadeStyleBlack);
        paint.Pop();
    }

    // 4: roll index.
    if (attitude)
    {
        // Sits just inside the bank scale's radius of 94.05 and turns with the bank, so it points
        // at the bank angle on the fixed scale.
        paint.PushTranslate(0, 93.05f);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -6.27f, -10.86f, 6.27f, -10.86f, 3, a380_white,
                                             a380_black);
        paint.Pop();
    }

    // 5: ladder around the pitch in whole tens of degrees.
    paint.PushTranslate(0, horizon);
    // pitch × 5.73 is about pitch in tens of degrees. For example, 0.2 rad gives 1.146, so e = 10
    // and the ladder is built around the 10° rung.
    const int32 e = 10 * display_frame::ToInt(pitch * 5.73f);
    // With a known attitude, rungs run from e−50 to e+30. Without one, the end equals the start,
    // so neither loop below draws anything.
    const int32 ladder_end = attitude ? e + 40 : e - 50;
    for (int32 k = e - 50; k < ladder_end; k += 10)
    {
        const float32 y = float32(k) * kPitchPerDegree;
        paint.LineStyled(-22.5f, y, 22.5f, y, 2, FadeStyleWhite);
        paint.LineStyled(-15, y + 24.588234f, 15, y + 24.588234f, 1, FadeStyleWhite);
        if (k >= -10 && k <= 20)
        {
            paint.LineStyled(-7.5f, y + 12.294117f, 7.5f, y + 12.294117f, 1, FadeStyleWhite);
            paint.LineStyled(-7.5f, y + 36.88235f, 7.5f, y + 36.88235f, 1, FadeStyleWhite);
        }
    }
    // Labels are kept within −90..90 and skip 0, where the horizon line itself stands.
    for (int32 k = std::max(e - 50, -90); k < std::min(ladder_end, 100); k += 10)
    {
        if (k == 0)
            continue;
        const float32 y = float32(k) * kPitchPerDegree;
        const zvstring& label = a380_pfd::LadderLabel(k);
        paint.TextStyled(-44.5f, y - 11.6f, label, 23.2f, 2, FadeStyleWhite);
        paint.TextStyled(42.5f, y - 11.6f, label, 23.2f, 0, FadeStyleWhite);
    }
    paint.Pop();
    // The painter is now back in the centre-translated frame, so the aircraft symbol and bank
    // scale stay level.
    paint.Pop();  // end of the rotated frame

    // 6: aircraft symbol, not rotated.
    paint.PushTranslate(0, -4);
    display_draw::SetColour(paint, a380_black);
    // The black fills go down first, so the yellow outlines drawn after them stay on top. The
    // right-hand fills mirror the left (−61.92 + 27.52 = −34.4).
    paint.FillRect(-61.92f, -1, 27.52f, 6);
    paint.FillRect(34.4f, -1, 27.52f, 6);
    paint.FillRect(-42.4f, -8.708333f, 8, 8.708333f);
    paint.FillRect(34.4f, -8.708333f, 8, 8.708333f);
    display_draw::SetColour(paint, a380_yellow);
    // m = −1 mirrors each left-wing stroke onto the right wing.
    for (float32 m : {1.0f, -1.0f})
    {
        paint.Line(m * -61.92f, 6, m * -34.4f, 6, 2);
        paint.Line(m * -61.92f, -2, m * -42.4f, -2, 2);
        paint.Line(m * -42.4f, -8.708333f, m * -34.4f, -8.708333f, 2);
        paint.Line(m * -61.92f, -2, m * -61.92f, 4, 2);
        paint.Line(m * -42.4f, -6.708333f, m * -42.4f, -4, 2);
        paint.Line(m * -34.4f, 6, m * -34.4f, -8.708333f, 2);
    }
    display_draw::FillRectBordered(paint, -5, -5, 10, 10, 2, a380_yellow, a380_black);
    paint.Pop();

    // 7: bank scale, unrotated and still clipped.
    display_draw::SetColour(paint, a380_white);
    // The arc's radius equals the tick offset of 94.05, so the ticks stand on it.
    paint.ArcBand(0, 0, 94.05f, 2, 1.047f, 2.1114f);
    for (int32 k = -60; k <= 60; k += 5)
    {
        // Of the 5° steps from −60 to 60, only the magnitudes 0, 10, 20, 30, 45 and 60 get a mark,
        // which makes 11 marks.
        const int32 a = k < 0 ? -k : k;
        if (a != 0 && a != 10 && a != 20 && a != 30 && a != 45 && a != 60)
            continue;
        // Each mark is rotated by its angle in radians, 0.017452 per degree, so 45 becomes 0.785
        // rad.
        paint.PushRotate(float32(k) * 0.017452f);
        paint.PushTranslate(0, 94.05f);
        if (a == 0)
        {
            display_draw::SetColour(paint, a380_yellow);
            paint.FillTriangle(0, 0, 5.456f, 9.45f, -5.456f, 9.45f);
            // Restores white for the ticks that follow the yellow zero mark.
            display_draw::SetColour(paint, a380_white);
        }
        else
            paint.Line(0, 9.45f, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_a380::DrawStandbyDeviationScales(P& paint)
{
    const display_a380_state& s = state;
    // The scales appear only with the LS switch on and a glide-slope strength that does not
    // compare equal to zero; a NaN strength passes this test. The localizer strength is not
    // checked.
    if (!s.LSSwitch || s.ILS1GlideSlopeSignalStrength == 0)
        return;
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(79, 84, 128, 12);
    paint.FillRect(191, 106.5f, 12, 144);
    display_draw::SetColour(paint, a380_translucent_white);
    // The dots lie at ±26 and ±52 px from the localizer centre, x 143 (91, 117, 169, 195). One
    // unit of deviation therefore reaches the outer dot.
    for (float32 x : {91.0f, 117.0f, 169.0f, 195.0f})
        paint.ArcBand(x, 90, 4, 2, 0, zvmath::kTwoPi32);
    // The same ±26 and ±52 px pattern is applied around the glide-slope centre, y 178.5.
    for (float32 y : {126.5f, 152.5f, 204.5f, 230.5f})
        paint.ArcBand(197, y, 4, 2, 0, zvmath::kTwoPi32);

    paint.PushClipRect(185, 106.5f, 24, 144);
    paint.PushTranslate(197, 178.5f);
    display_draw::SetColour(paint, a380_yellow);
    paint.Line(-12, 0, 12, 0, 3);
    // A deviation with no value has no diamond.
    if (std::isfinite(s.ILS1GlideSlopeDeviation))
    {
        // A deviation of 1 gives −52 px, the outer dot; 2 would give −104 px and is clamped to
        // −72. This keeps the diamond inside the clip, which is 178.5 ± 72.
        const float32 y = a380_pfd::Clamp(s.ILS1GlideSlopeDeviation * -52, -72, 72);
        display_draw::DiamondColour(paint, 0, y, 12, 20, 3, a380_magenta);
    }
    paint.Pop();
    paint.Pop();

    paint.PushClipRect(79, 70, 128, 40);
    paint.PushTranslate(143, 90);
    display_draw::SetColour(paint, a380_yellow);
    paint.Line(0, -12, 0, 12, 3);
    if (std::isfinite(s.ILS1LocalizerDeviation))
    {
        // The ±64 px clamp matches the clip width of 128 centred on x 143.
        const float32 x = a380_pfd::Clamp(s.ILS1LocalizerDeviation * -52, -64, 64);
        display_draw::DiamondColour(paint, x, 0, 20, 12, 3, a380_magenta);
    }
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_a380::DrawStandbyHeadingScale(P& paint)
{
    using namespace a380_standby;
    using a380_pfd_lower::CompassHeading;
    using a380_pfd_lower::Difference;
    const display_a380_state& s = state;
    const float32 heading = CompassHeading(s.Heading);  // H
    // With no heading the card and everything placed against it are left out.
    const bool known = std::isfinite(s.Heading);

    paint.PushTranslate(69, 43);
    paint.SetGradientLine(0, 0, 148, 30, FadeStyleWhite);
    display_draw::SetColour(paint, a380_white);
    paint.Line(0, 0, 148, 0, 2);
    paint.Line(0, 0, 0, 26, 2);
    paint.Line(148, 0, 148, 26, 2);
    // The card is based on a multiple of 5: a heading of 91 gives 18.2, so base = 90.
    const int32 base = 5 * display_frame::ToInt(heading * 0.2f);  // B
    // Chosen so that the tick at index 6 (the base) lands at 74 + 69 = 143, the reference
    // triangle, when the heading equals base. For a heading of 91, the 90 tick sits 2.86 px to the
    // left.
    const float32 first_x = -11.840001f - (heading - float32(base)) * kHeadingPerDegree;
    zvstring label;
    // Thirteen ticks span the base ±30°.
    for (int32 i = 0; known && i < 13; ++i)
    {
        const int32 e = base - 30 + 5 * i;
        // Wraps into 0..360. The value 360 itself is kept and labelled 0 below.
        const int32 w = e > 360 ? e - 360 : (e < 0 ? e + 360 : e);
        const float32 x = first_x + 14.306667f * float32(i);
        // Every 20° gets a label in tens (140 shows "14") and a mid tick; every 10° gets a long
        // tick; every 5° gets the short tick at line end.
        if (e % 20 == 0)
        {
            zvstring::AssignInt64(label, w == 360 ? 0 : w / 10, 0, 10);
            paint.TextStyled(x, 6, label, 26.1f, 1, FadeStyleWhite);
            paint.LineStyled(x, 8, x, 0, 2, FadeStyleWhite);
        }
        else if (e % 10 == 0)
            paint.LineStyled(x, 12, x, 0, 2, FadeStyleWhite);
        paint.LineStyled(x, 4, x, 0, 2, FadeStyleWhite);
    }
    paint.Pop();

    // 3: reference.
    paint.PushTranslate(143, 47);
    display_draw::SetColour(paint, a380_yellow);
    paint.FillTriangle(0, 0, -8, -12, 8, -12);
    paint.Pop();

    // 4: selected heading.
    float32 selected =
        a380_pfd::WithinTurns((a380_pfd::Finite(s.SelectedHeading) - 1.5707964f) * -a380_pfd::kDegreesPerRadian);
    if (selected < 0)
        selected += 360;
    const float32 d = Difference(selected, heading);
    // Within ±25°, the marker's offset of at most 71.5 px keeps it inside the card, x 71.5–214.5
    // against the 69–217 frame.
    if (known && std::isfinite(s.SelectedHeading) && std::fabs(d) <= 25)
    {
        paint.PushTranslate(143 + d * kHeadingPerDegree, 47);
        display_draw::TriangleColour(paint, 0, 0, 8, 13.856406f, -8, 13.856406f, 3, a380_magenta);
        paint.Pop();
    }

    // 5: track.
    const float32 m = Difference(CompassHeading(s.Track), heading);
    if (known && std::isfinite(s.Track) && std::fabs(m) <= 25)
    {
        paint.PushTranslate(143 + m * kHeadingPerDegree, 47);
        display_draw::DiamondColour(paint, 0, 10, 10, 14, 3, a380_green);
        paint.Pop();
    }

    // 6: landing-system course, whatever the switch says.
    const float32 u = Difference(CompassHeading(s.ILS1Course), heading);
    // The course mark is drawn regardless of LSSwitch; it depends only on the heading and course
    // being known.
    if (known && std::isfinite(s.ILS1Course) && std::fabs(u) <= 25)
    {
        paint.PushTranslate(143 + u * kHeadingPerDegree, 68);
        display_draw::SetColour(paint, a380_magenta);
        paint.Line(-8, -4.8f, 8, -4.8f, 4);
        paint.Line(0, -12, 0, 12, 4);
        paint.Pop();
    }
}

template <typename P>
void display_a380::DrawStandbySpeedScale(P& paint)
{
    using namespace a380_standby;
    // With std::max, a NaN from Knots also yields 30, because the comparison fails. The marks
    // count below then hides the tape.
    const float32 speed = std::max(30.0f, a380_pfd_speed::Knots(state.IndicatedAirSpeed));  // S
    paint.PushClipRect(7, 84, 40, 189);
    // Example: a speed of 142 gives 28.4, which becomes 28, so first = 95 and the marks run from
    // 95 to 190.
    const int32 first = 5 * display_frame::ToInt(speed * 0.2f) - 45;
    // Places the current speed at y 178.5. For a speed of 142, first_y is 73.99, and the 140 mark
    // (i = 9) falls at 174.05, 4.45 px above the pointer.
    const float32 first_y = 78.44118f - (speed - float32(first) - 45) * kSpeedPerKnot;
    display_draw::SetColour(paint, a380_white);
    zvstring label;
    // With no speed the scale has no marks to place.
    const int32 marks = std::isfinite(state.IndicatedAirSpeed) ? 20 : 0;
    for (int32 i = 0; i < marks; ++i)
    {
        const int32 v = first + 5 * i;
        const float32 y = first_y + 11.117647f * float32(i);
        // Speeds below 30 and marks beyond the band just outside the clip (y 84–273) are skipped.
        if (v < 30 || y < 72.882355f || y > 284.11765f)
            continue;
        paint.PushTranslate(47, y);
        // Every 20 kt gets a label, every 10 kt a long tick, and every 5 kt a short tick, but the
        // 5 kt ticks stop above 250.
        if (v % 20 == 0)
        {
            paint.Line(-4, 0, 0, 0, 2);
            zvstring::AssignInt64(label, v, 3, 10);
            paint.Text(-4, 0, label, 26.1f, 0x12);
        }
        else if (v % 10 == 0)
            paint.Line(-10, 0, 0, 0, 2);
        else if (v <= 250)
            paint.Line(-5, 0, 0, 0, 2);
        paint.Pop();
    }
    paint.Pop();

    // The pointer sits at the tape's right edge, level with the current speed at kCentreY.
    paint.PushTranslate(47, kCentreY);
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(0, -8, 13.856406f, 16);
    display_draw::SetColour(paint, a380_bright_yellow);
    paint.FillTriangle(0, 0, 13.856406f, -8, 13.856406f, 8);
    paint.Pop();
}

template <typename P>
void display_a380::DrawStandbyAltitudeScale(P& paint)
{
    using namespace a380_standby;
    const float32 altitude = a380_pfd_altitude::Feet(state.Altitude);  // A
    const int32 hundreds = display_frame::ToInt(altitude * 0.01f);
    // With no altitude neither the scale nor the drums are drawn; the window stays.
    const bool known = std::isfinite(state.Altitude);
    paint.PushClipRect(238, 84, 47, 189);
    // Seventeen marks every 100 ft span first .. first + 1600.
    const int32 first = 100 * hundreds - 800;
    // Puts the current altitude at y 178.5. For an altitude of 5230, hundreds = 52 and first =
    // 4400; first_y is 73.92, and the 5200 mark falls at 174.72.
    const float32 first_y = 77.7f - (altitude - float32(first) - 800) * kAltitudePerFoot;
    display_draw::SetColour(paint, a380_white);
    zvstring label;
    for (int32 i = 0; known && i < 17; ++i)
    {
        const int32 h = first + 100 * i;
        const float32 y = first_y + 12.6f * float32(i);
        // Negative altitudes and marks outside the band around the clip are skipped.
        if (h < 0 || y < 57.9f || y > 273)
            continue;
        paint.PushTranslate(238, y);
        // Every 500 ft gets a short tick and a label in hundreds (5000 shows "50"); other marks
        // get a tick 8 px long.
        if (h % 500 == 0)
        {
            paint.Line(0, 0, 4, 0, 2);
            zvstring::AssignInt64(label, h / 100, 3, 10);
            paint.Text(8, 0, label, 26.1f, 0x10);
        }
        else
            paint.Line(0, 0, 8, 0, 2);
        paint.Pop();
    }
    paint.Pop();

    // The window is centred 1 px above the tape's centre. It is a tall right part joined to a
    // wider left part, and the yellow strokes trace that stepped outline.
    paint.PushTranslate(250, 177.5f);
    display_draw::SetColour(paint, a380_black);
    paint.FillRect(0, -28, 35, 56);
    paint.FillRect(-45, -16, 80, 32);
    display_draw::SetColour(paint, a380_bright_yellow);
    paint.Line(0, 28, 50, 28, 2);
    paint.Line(0, -28, 50, -28, 2);
    paint.Line(0, 16, -45, 16, 2);
    paint.Line(0, -16, -45, -16, 2);
    paint.Line(0, -16, 0, -28, 2);
    paint.Line(0, 16, 0, 28, 2);
    paint.Line(-45, -16, -45, 16, 2);
    if (a380_pfd_altitude::DrumsShown(state.Altitude))
        DrawAltitudeDrums(paint, altitude, hundreds, a380_pfd_altitude::kStandbyDrums);
    paint.Pop();
}
