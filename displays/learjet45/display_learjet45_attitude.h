/*
 * Draws the attitude sphere and its overlays about a centre translated to (300, 530). The sphere,
 * flight path symbol, ladder and bank pointer turn with the bank inside a 258 by 300 clip. The
 * flight director is clipped but does not turn, and the aircraft symbol and bank scale are drawn
 * over both, unclipped. DrawAttitude computes the pitch offset g and sets the fade window on both
 * fade styles before DrawPitchLadder shifts the whole ladder by g. The radio altitude in feet is
 * worked out once and passed to DrawAttitudeAnnunciations, which draws in screen coordinates after
 * the centre is popped. Every Push in these methods has its Pop in the same method.
 */
#pragma once
// The PFD's attitude indicator: sphere, pitch ladder and chevrons, flight path symbol, flight
// director, aircraft symbol, bank scale and the radio altitude, minimums, marker and approach
// category annunciations around it. Centre (300, 530); pitch 343.8 units per radian.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_attitude
{
// At this scale one degree of pitch is about 6 units (343.8 × π / 180 = 6.0), so the ladder's 10
// degree lines stand 60 apart and 90 degrees falls at 540.
constexpr float32 kUnitsPerRadian = 343.8f;
constexpr float32 kFeetPerMetre = 3.28084f;
// Up to this radio altitude the ladder fades out above the radio altitude box.
constexpr float32 kRadioAltitudeCeiling = 2510;
// 20 units per 9.81 m/s2 of flight path acceleration.
constexpr float32 kCaretPerAcceleration = 2.0387359f;

inline float32 Clamp(float32 v, float32 low, float32 high) { return float32(zvmath::ClampNaNToLow(v, low, high)); }

// The radio altitude readout: whole feet, in steps of 5 up to 200 and of 10 above; nothing for a
// radio altitude without a value or beyond the int32 range.
inline std::optional<int32> RadioAltitudeReadout(float32 feet)
{
    // Adding 0.5 before truncating rounds halves up for positive feet: 187.6 ft gives trunc(188.1)
    // = 188.
    const std::optional<int32> n = display_frame::Readout(std::trunc(float64(feet) + 0.5));
    if (!n)
        return std::nullopt;
    // Integer division truncates toward zero: 188 gives 185, 1234 gives 1230, and a negative -7
    // gives -5.
    return *n <= 200 ? *n / 5 * 5 : *n / 10 * 10;
}
}  // namespace learjet45_attitude

template <typename P>
void display_learjet45::DrawAttitude(P& paint)
{
    using namespace learjet45_attitude;
    const display_learjet45_state& s = state;
    // A NaN radio altitude fails every comparison below, so the fade keeps its full window and the
    // radio altitude box is not drawn.
    const float32 radio_feet = s.RadarAltitude * kFeetPerMetre;

    paint.PushTranslate(300, 530);
    // The clip spans ±129 across and ±150 up and down, just inside the bank scale's straight sides
    // at ±129.9.
    paint.PushClipRect(-129, -150, 258, 300);
    // The sphere, the ladder and the pointer are not drawn without a finite bank and pitch.
    if (std::isfinite(s.BankAngle) && std::isfinite(s.PitchAngle))
    {
        // Everything up to the Pop marked bank rotation turns with the bank: the sphere, the
        // flight path symbol, the ladder and the bank pointer.
        paint.PushRotate(s.BankAngle);

        // The horizon stops 120 units from the centre; the ladder goes on with the pitch.
        const float32 g = -kUnitsPerRadian * s.PitchAngle;
        // For example, a pitch of 0.5 rad gives g = -171.9 and h = -120.
        const float32 h = Clamp(g, -120, 120);
        static constexpr display_draw::attitude_sphere kSphere = {
            .half_width = 300, .sky_height = 600, .ground_height = 600, .sky = learjet45_sky_blue,
            .ground = learjet45_ground_brown, .line = learjet45_white, .line_end = 300, .line_width = 2};
        display_draw::AttitudeSphere(paint, s.PitchAngle, s.BankAngle, h, kSphere);

        // The fade window follows the horizon's overflow; near the ground it ends above the radio
        // altitude box.
        const float32 e = Clamp(h - g, -30, 30);
        const float32 top = e + 150;
        float32 bottom = e - 150;
        // Near the ground the window's bottom is raised to at least 47 - 150 = -103, so with e = 0
        // the ladder fades from -103 rather than -150.
        if (radio_feet <= kRadioAltitudeCeiling && !s.Declutter)
            bottom = (e > 47 ? e : 47) - 150;
        // Both fade styles get the same window: the ladder's lines and numbers use the white one,
        // the chevrons the orange one.
        paint.SetGradientLine(0, bottom, 0, top, FadeWhiteStyle);
        paint.SetGradientLine(0, bottom, 0, top, FadeOrangeStyle);

        const float32 fx = -kUnitsPerRadian * s.FlightPathTrack;
        // fy is g plus the flight path angle in units. A zero flight path angle puts the symbol on
        // the horizon, and one equal to the pitch puts it at the centre.
        const float32 fy = kUnitsPerRadian * s.FlightPathAngle + g;
        if (s.FlightPathVectorVisible && std::isfinite(fx) && std::isfinite(fy))
        {
            display_draw::SetColour(paint, s.FlightPathVectorParked ? learjet45_yellow : learjet45_green);
            paint.PushTranslate(fx, fy);
            paint.Circle(0, 0, 8, 2);
            paint.Line(8, 0, 28, 0, 2);
            paint.Line(-28, 0, -8, 0, 2);
            paint.Line(0, 8, 0, 20, 2);
            // The acceleration caret left of the symbol moves 20 units per 9.81 m/s², so 4.9 m/s²
            // gives about 10; it is held within ±20.
            paint.PushTranslate(-31, Clamp(s.FlightPathAcceleration * kCaretPerAcceleration, -20, 20));
            static constexpr float32 kCaret[] = {-14, 7, 0, 0, -14, -7};
            paint.Polyline(kCaret, 3, 2);
            paint.Pop();
            paint.Pop();
        }

        // Drawn after the flight path symbol, so the ladder is painted over it.
        DrawPitchLadder(paint, g);

        display_draw::SetColour(paint, learjet45_white);
        // The pointer turns with the bank next to the fixed index that DrawBankScale draws at y
        // 150, so their offset shows the bank angle.
        paint.PushTranslate(-1, 149);
        paint.FillTriangle(0, 0, -15, -19.5f, 15, -19.5f);
        paint.Pop();
        paint.Pop();  // bank rotation
    }

    // Testing the differences catches a value that is not finite in either the flight director or
    // the attitude.
    if (s.FlightDirectorVisible && !s.Declutter && !s.FlightDirectorFailed &&
        std::isfinite(s.FlightDirectorBank - s.BankAngle) && std::isfinite(s.FlightDirectorPitch - s.PitchAngle))
    {
        display_draw::SetColour(paint, learjet45_magenta);
        // c is held within ±0.3491 rad (20 degrees), and b within ±100 units, about 17 degrees of
        // pitch at 6 units per degree.
        const float32 c = Clamp(s.FlightDirectorBank - s.BankAngle, -0.3491f, 0.3491f);
        const float32 b = Clamp(kUnitsPerRadian * (s.FlightDirectorPitch - s.PitchAngle), -100, 100);
        // The single cue shifts the two wedges by b and turns them by -c. Otherwise a vertical bar
        // at x = 343.8 × c (at most about 120) and a horizontal bar at y = b are drawn, both 6
        // wide.
        if (s.SingleCue)
        {
            paint.PushTranslate(0, b);
            paint.PushRotate(-c);
            display_draw::TriangleFilledOutlined(paint, -10, 0, -95, -18, -95, -35, 2, learjet45_magenta,
                                                 learjet45_pink);
            display_draw::TriangleFilledOutlined(paint, 10, 0, 95, -35, 95, -18, 2, learjet45_magenta,
                                                 learjet45_pink);
            paint.Pop();
            paint.Pop();
        }
        else
        {
            paint.Line(kUnitsPerRadian * c, -100, kUnitsPerRadian * c, 100, 6);
            paint.Line(-100, b, 100, b, 6);
        }
    }
    // The aircraft symbol and the bank scale are drawn outside the clip but still about the
    // centre.
    paint.Pop();  // clip

    DrawAircraftSymbol(paint);
    DrawBankScale(paint);
    paint.Pop();  // centre

    DrawAttitudeAnnunciations(paint, radio_feet);
}

template <typename P>
void display_learjet45::DrawPitchLadder(P& paint, float32 g)
{
    static const zvstring kLabels[] = {zvstring("10"), zvstring("20"), zvstring("30"),
                                       zvstring("40"), zvstring("60"), zvstring("90")};
    // Positions are pitch units from the horizon, and side 1 and -1 place each mark on both sides
    // of it: 30, 90 and 150 are the 5, 15 and 25 degree marks.
    paint.PushTranslate(0, g);
    for (float32 y : {30.0f, 90.0f, 150.0f, -30.0f, -90.0f, -150.0f})
        paint.LineStyled(-17.5f, y, 17.5f, y, 2, FadeWhiteStyle);
    for (int32 i = 0; i < 3; ++i)
        for (float32 side : {1.0f, -1.0f})
        {
            // 60, 120 and 180 units are 10, 20 and 30 degrees, labelled at both ends.
            const float32 y = side * 60 * float32(i + 1);
            paint.LineStyled(-35, y, 35, y, 2, FadeWhiteStyle);
            paint.TextStyled(-42, y, kLabels[i], 29, 0x12, FadeWhiteStyle);
            paint.TextStyled(42, y, kLabels[i], 29, 0x10, FadeWhiteStyle);
        }
    // 240, 360 and 540 units are 40, 60 and 90 degrees. These are split lines from 17.5 to 72 on
    // each side, with the label centred in the gap.
    static constexpr float32 kSplit[] = {240, 360, 540};
    for (int32 i = 0; i < 3; ++i)
        for (float32 side : {1.0f, -1.0f})
        {
            const float32 y = side * kSplit[i];
            paint.LineStyled(-72, y, -17.5f, y, 2, FadeWhiteStyle);
            paint.LineStyled(72, y, 17.5f, y, 2, FadeWhiteStyle);
            paint.TextStyled(0, y, kLabels[i + 3], 29, 0x11, FadeWhiteStyle);
        }
    // Chevrons at 45, 65 and 75 degrees, pointing back to the horizon.
    static constexpr float32 kChevron[] = {0, 0, 40, 60, 20, 60, 0, 30, -20, 60, -40, 60};
    for (float32 y : {270.0f, 390.0f, 450.0f})
        for (float32 side : {1.0f, -1.0f})
        {
            // Each apex sits at the offset y with the arms reaching 60 further out. Multiplying
            // both x and y by side turns the second set through the origin.
            float32 points[12];
            for (int32 k = 0; k < 6; ++k)
            {
                points[2 * k] = side * kChevron[2 * k];
                points[2 * k + 1] = side * (kChevron[2 * k + 1] + y);
            }
            paint.PolygonStyled(points, 6, 5, FadeOrangeStyle);
        }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawAircraftSymbol(P& paint)
{
    // The single cue symbol is a delta filled with the background under a yellow outline, with a
    // small bordered block on each side. It returns before the cross-bar symbol is drawn.
    if (state.SingleCue)
    {
        paint.PushTranslate(0, -28);
        display_draw::SetColour(paint, learjet45_background);
        paint.FillTriangle(-86, 0, -32.68f, 0, -32.68f, 11.4f);
        paint.FillTriangle(86, 0, 32.68f, 11.4f, 32.68f, 0);
        paint.FillTriangle(-86, 0, 0, 18, 0, 30);
        paint.FillTriangle(86, 0, 0, 30, 0, 18);
        paint.FillTriangle(-39.56f, 9.9f, 39.56f, 9.9f, 0, 19.8f);
        display_draw::SetColour(paint, learjet45_yellow);
        static constexpr float32 kOutline[] = {-86, 0, -32.68f, 0, -32.68f, 9.9f, 32.68f, 9.9f, 32.68f, 0, 86, 0, 0, 30};
        paint.Polygon(kOutline, 7, 2);
        static constexpr float32 kWings[] = {-86, 0, 0, 19.8f, 86, 0};
        paint.Polyline(kWings, 3, 2);
        paint.Line(0, 30, 0, 19.8f, 2);
        display_draw::FillRectBordered(paint, -127.89596f, 25.5f, 15, 5, 2, learjet45_yellow, learjet45_background);
        display_draw::FillRectBordered(paint, 112.89596f, 25.5f, 15, 5, 2, learjet45_yellow, learjet45_background);
        paint.Pop();
        return;
    }
    struct rect
    {
        float32 x, y, w, h;
    };
    static constexpr rect kOuter[] = {{-6, -6, 12, 12}, {-100, -10, 68, 12}, {32, -10, 68, 12}, {-48, -22, 16, 16},
                                      {32, -22, 16, 16}};
    static constexpr rect kInner[] = {{-4, -4, 8, 8}, {-98, -8, 64, 8}, {34, -8, 64, 8}, {-46, -20, 12, 12},
                                      {34, -20, 12, 12}};
    // All outer yellow rectangles are filled before any inner background one. Each inner rectangle
    // is 2 smaller on every side (-6..6 against -4..4), leaving a 2-unit frame. Where a tip block
    // overlaps its bar, the later inner fills erase the shared edge, so bar and tip read as one
    // outline.
    display_draw::SetColour(paint, learjet45_yellow);
    for (const rect& r : kOuter)
        paint.FillRect(r.x, r.y, r.w, r.h);
    display_draw::SetColour(paint, learjet45_background);
    for (const rect& r : kInner)
        paint.FillRect(r.x, r.y, r.w, r.h);
}

template <typename P>
void display_learjet45::DrawBankScale(P& paint)
{
    // The sphere's mask over the corners, the scale's arcs and the sphere's straight sides.
    display_draw::SetColour(paint, learjet45_background);
    // 0.5237 to 2.6191 and 3.6653 to 5.7607 rad are 30 to 150 and 210 to 330 degrees, leaving 60
    // degree gaps on the left and right for the straight sides.
    paint.ArcBand(0, 0, 175, 50, 0.5237f, 2.6191f);
    paint.ArcBand(0, 0, 175, 50, 3.6653f, 5.7607f);
    display_draw::SetColour(paint, learjet45_white);
    paint.ArcBand(0, 0, 150, 2, 0.5237f, 2.6191f);
    paint.ArcBand(0, 0, 150, 2, 3.6653f, 5.7607f);
    // 150 × cos 30° = 129.9 and 150 × sin 30° = 75, so the straight sides join the ends of the
    // radius 150 arcs.
    paint.Line(129.89595f, -75.0136f, 129.89595f, 75.0136f, 2);
    paint.Line(-129.89595f, -75.0136f, -129.89595f, 75.0136f, 2);

    paint.PushTranslate(0, 150);
    static constexpr float32 kIndex[] = {0, 0, 15, 19.5f, -15, 19.5f, 0, 0};
    paint.Polyline(kIndex, 4, 2);
    paint.Pop();

    struct tick
    {
        float32 angle;
        float32 length;  // 0: the 45 degree triangle
    };
    // 10, 20 and 60 degree ticks are 7.5 long, the 30 degree tick is 15 long, and 45 degrees gets
    // the triangle; each is drawn on both sides.
    static constexpr tick kTicks[] = {{0.1745f, 7.5f}, {0.349f, 7.5f}, {1.047f, 7.5f}, {0.5235f, 15}, {0.78525f, 0}};
    for (const tick& t : kTicks)
        for (float32 side : {1.0f, -1.0f})
        {
            paint.PushRotate(side * t.angle);
            if (t.length > 0)
                paint.Line(-1, 150, -1, 150 + t.length, 2);
            else
            {
                paint.Line(0, 150, 8.5f, 158.5f, 2);
                paint.Line(7.5f, 158.5f, -6.5f, 158.5f, 2);
                paint.Line(-6.5f, 158.5f, 0, 150, 2);
            }
            paint.Pop();
        }

    if (state.LowBankActive && !state.Declutter)
    {
        display_draw::SetColour(paint, learjet45_green);
        // The low bank arc spans 1.5708 ± 0.2443 rad, and the two ticks, turned by the same
        // ±0.2443, mark its ends.
        paint.ArcBand(0, 0, 150, 4, 1.3265f, 1.8151f);
        for (float32 angle : {-0.2443f, 0.2443f})
        {
            paint.PushRotate(angle);
            paint.Line(-1, 149, -1, 157.5f, 4);
            paint.Pop();
        }
    }
}

template <typename P>
void display_learjet45::DrawAttitudeAnnunciations(P& paint, float32 radio_feet)
{
    const display_learjet45_state& s = state;
    // text is the shared readout_text buffer; each annunciation overwrites it just before drawing
    // it.
    zvstring& text = readout_text;
    if (radio_feet < learjet45_attitude::kRadioAltitudeCeiling && !s.Declutter)
    {
        paint.PushTranslate(265, 389);
        display_draw::SetColour(paint, learjet45_ground_brown);
        paint.FillRect(0, 0, 70, 35);
        display_draw::SetColour(paint, learjet45_white);
        paint.Rect(0, 0, 70, 35, 3);
        // A radio altitude of minus infinity passes the ceiling test but yields no readout, so the
        // box is drawn empty.
        if (const std::optional<int32> feet = learjet45_attitude::RadioAltitudeReadout(radio_feet))
        {
            zvstring::AssignInt64(text, *feet, 0, 10);
            paint.Text(66.4f, 17.5f, text, 34.8f, 0x12);
        }
        paint.Pop();
    }
    if (s.MinimumsWarning && !s.Declutter)
    {
        static const zvstring kMin("MIN");
        paint.PushTranslate(365, 460);
        display_draw::SetColour(paint, learjet45_background);
        paint.FillRect(0, 0, 60, 30);
        display_draw::SetColour(paint, learjet45_white);
        paint.Rect(0, 0, 60, 30, 2);
        display_draw::SetColour(paint, learjet45_yellow);
        paint.Text(30, 15, kMin, 34.8f, 0x11);
        paint.Pop();
    }
    if (s.MarkerBeacon > 0 && !s.Declutter)
    {
        struct marker
        {
            zvstring letter;
            const float32* colour;
        };
        static const marker kMarkers[] = {{zvstring("O"), learjet45_cyan}, {zvstring("M"), learjet45_yellow},
                                          {zvstring("I"), learjet45_white}, {zvstring(" "), learjet45_white}};
        // MarkerBeacon 1, 2 and 3 pick O, M and I; any larger value picks the blank entry with a
        // white box. The test above keeps the index from falling below 0.
        const marker& m = kMarkers[s.MarkerBeacon <= 3 ? s.MarkerBeacon - 1 : 3];
        paint.PushTranslate(435, 408);
        display_draw::SetColour(paint, m.colour);
        paint.Text(0, 0, m.letter, 34.8f, 0x11);
        display_draw::SetColour(paint, learjet45_white);
        paint.Rect(-14, -14, 28, 28, 2);
        paint.Pop();
    }
    // An approach category beyond the int32 range (an infinite one) is no category.
    if (s.ApproachCapability >= 1)
    {
        static const zvstring kCat("CAT");
        // The digits are built in readout_digits and appended after CAT, so 2 gives CAT2.
        zvstring::AssignInt64(readout_digits, s.ApproachCapability, 0, 10);
        text = kCat;
        text += readout_digits;
        display_draw::SetColour(paint, learjet45_green);
        paint.Text(435, 692, text, 29, 0x11);
    }
}
