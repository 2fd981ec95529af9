/*
 * Draws the lower band of screens 6 and 7 from display_q400's state. DrawLowerSection picks the
 * branch by IsPilot. It first walks that branch's reader over Inputs into state, so the drawing
 * reads this call's values. It then draws either the flight-control synoptic or the flap dial and
 * hydraulic scales. The constexpr tables in q400_lower hold the fixed positions, angles and
 * captions, and the draw methods add only the pointers that move with state. Each method pairs
 * every PushTranslate or PushRotate with a Pop before returning, so the caller's transform is left
 * as it was.
 */
#pragma once
// The lower section under screens 6 and 7: on the pilot's display the primary flight control
// synoptic, on the other the flap dial and the hydraulic scales. It walks its own inputs each time
// it is drawn. Included by display_q400.h after the class.
#include "foundation/zvmath.h"

namespace q400_lower
{
// A fixed caption of the synoptic. Its x is relative to the centre line, because
// DrawFlightControls translates by 328 before drawing these.
struct label
{
    const char* text;
    float32 x, y;
};

// Mirrored pairs share the same distance from centre, 194 and 130, as the spoiler hubs in kScales,
// so each caption sits above or below its own scale.
inline constexpr label kFlightControlLabels[] = {
    {"LO", -194, 73}, {"LI", -130, 73},  {"RI", 130, 73},      {"RO", 194, 73},   {"SPOILERS", 0, 142},
    {"RUD", 0, 97},   {"L", -117, 43.2f}, {"ELEV", -117, 20}, {"R", 117, 43.2f}, {"ELEV", 117, 20},
};

// A surface's scale: ring sectors of the thin part and the end marks about its hub.
struct scale
{
    // Hub centre, in the same centred coordinates as the labels, and ring radius.
    float32 x, y, r;
    // Start and end angle of the thin band, in radians.
    float32 thin[2];
    float32 ends[4];  // two sectors; both 0 for none
};

// The rows are, in order, the four spoilers, the left and right elevator, then the rudder.
// DrawFlightControls relies on this order: it rings the first six hubs with radius 12 and treats
// the seventh, at (0, 81), apart. In each row ends[1] equals thin[0] and ends[2] equals thin[1],
// so the end marks butt onto the thin band's ends.
inline constexpr scale kScales[] = {
    {-194, 116, 42, {1.816093f, 2.967093f}, {1.641593f, 1.816093f, 2.967093f, 3.141593f}},
    {-130, 116, 42, {1.816093f, 2.967093f}, {1.641593f, 1.816093f, 2.967093f, 3.141593f}},
    {130, 116, 42, {0.1745f, 1.3255f}, {0, 0.1745f, 1.3255f, 1.5f}},
    {194, 116, 42, {0.1745f, 1.3255f}, {0, 0.1745f, 1.3255f, 1.5f}},
    {-38, 81, 60, {2.530694f, 3.752491f}, {2.356194f, 2.530694f, 3.752491f, 3.926991f}},
    {38, 81, 60, {-0.6108982f, 0.6108982f}, {-0.7853982f, -0.6108982f, 0.6108982f, 0.7853982f}},
    {0, 81, 60, {3.926991f, 5.497787f}, {0, 0, 0, 0}},
};
// Drawn as short strokes from radius 54 to 60 about the rudder hub (0, 81). The first two angles
// are the rudder band's own limits.
inline constexpr float32 kRudderTicks[] = {3.926991f, 5.497787f, 4.31969f, 5.105088f, 4.712389f};

// Spoilers turn 1.5 rad per unit of deflection, elevators and rudder pi/4.
inline constexpr float32 kSpoilerTurn = 1.5f;
inline constexpr float32 kSurfaceTurn = 0.7853982f;
// Flap pointer: clockwise, 35 degrees of flap on the "35" mark at 212.7 degrees.
inline constexpr float32 kFlapTurn = -6.077264f;
// 28.75 units per 1000 psi: 28.75 / (1000 / 0.00014504) per pascal.
inline constexpr float32 kUnitsPerPascal = 4.169833e-6f;
// Height of both hydraulic scales, split into four tick gaps of 28.75.
inline constexpr float32 kScaleHeight = 115;

// direction is the mark's angle in radians. half_arc is the half-width of its arc piece on radius
// 65. x and y place its digits.
struct flap_mark
{
    const char* text;
    float32 direction;
    float32 half_arc;
    float32 x, y;
};

// The "0" mark's arc runs 1.445133 to 1.69646, about pi/2.
inline constexpr flap_mark kFlapMarks[] = {
    {"0", 1.5707963f, 0.1256637f, 0, 49.29f},
    {"5", 1.040455f, 0.1256637f, 23.85f, 45.05f},
    {"10", 0.5101138f, 0.1256637f, 40.81f, 26.5f},
    {"15", 0, 0.1256637f, 47.7f, 0},
    {"35", 4.141593f, 0.2890265f, -26.5f, -40.81f},
};

struct placed
{
    const char* text;
    float32 x, y;
    int32 alignment;
};

// WriteLabels reads this table by index ranges, so DrawHydraulics' ranges 0 to 6, 6 to 9, 9 to 12
// and 12 to 14 depend on this order and on its 14 entries.
inline constexpr placed kHydraulicLabels[] = {
    {"PK", 176, 158.24f, 0}, {"BRK", 176, 142, 0}, {"STBY", 257, 142, 1}, {"1", 310, 142, 2},
    {"2", 367, 142, 2},      {"3", 422, 142, 2},   {"4", 434, 127, 0},    {"2", 434, 72, 0},
    {"0", 434, 12, 0},       {"1", 506, 142, 2},   {"2", 559, 142, 2},    {"3", 611, 142, 2},
    {"1", 630, 127, 0},      {"0", 630, 12, 0},
};

// The hydraulic labels first to last - 1, white, size 23.2.
template <typename P>
void WriteLabels(P& paint, int32 first, int32 last)
{
    // last is exclusive and must not pass 14, the table's size. If first is not below last,
    // nothing is written.
    for (int32 i = first; i < last; ++i)
        paint.Text(kHydraulicLabels[i].x, kHydraulicLabels[i].y, zvstring(kHydraulicLabels[i].text), 23.2f,
                   kHydraulicLabels[i].alignment);
}
}  // namespace q400_lower

template <typename P>
void display_q400::DrawLowerSection(P& paint)
{
    // Each branch walks its own reader into state right before drawing, so the values drawn come
    // from Inputs in this same call.
    if (IsPilot)
    {
        q400_walk::Walk(FlightControlReader(), Inputs, state);
        DrawFlightControls(paint);
        return;
    }
    q400_walk::Walk(FlapHydraulicReader(), Inputs, state);
    display_draw::SetColour(paint, q400_white_c);
    // Divider across the top of the section. DrawFlightControls draws the same line for the pilot
    // branch.
    paint.Line(10, 230, 646, 230, 3);
    // Puts the flap dial's centre at (82, 142), since DrawFlapIndicator draws about the origin.
    // The Pop right after restores the frame for DrawHydraulics, which uses absolute coordinates.
    paint.PushTranslate(82, 142);
    DrawFlapIndicator(paint);
    paint.Pop();
    DrawHydraulics(paint);
}

template <typename P>
void display_q400::DrawFlightControls(P& paint)
{
    using namespace q400_lower;
    const display_q400_state& s = state;
    display_draw::SetColour(paint, q400_white_c);
    paint.Line(10, 230, 646, 230, 3);
    // Shifts x by 328 so the synoptic is symmetric about x 0. The matching Pop is the method's
    // last line.
    paint.PushTranslate(328, 0);
    display_draw::TextInFrame(paint, 0, 205, zvstring("PFCS"), 4, 1, 3, 29, q400_white, q400_white, 1);
    display_draw::SetColour(paint, q400_white_c);
    for (const label& l : kFlightControlLabels)
        paint.Text(l.x, l.y, zvstring(l.text), 23.2f, 1);

    // Four points, three segments: the wing line runs between the inner spoiler hubs and is raised
    // 14 units over its middle span.
    const float32 wing[8] = {-118, 116, -106, 130, 106, 130, 118, 116};
    paint.Polyline(wing, 4, 3);
    paint.Line(0, 119, 0, 141, 3);

    for (const scale& sc : kScales)
    {
        // The thin band is 2.25 wide on radius r. The end marks sit 0.75 inside it and are 3.75
        // wide, so they stand out from the band.
        paint.ArcBand(sc.x, sc.y, sc.r, 2.25f, sc.thin[0], sc.thin[1]);
        // False only for the rudder, whose ends are all zero.
        if (sc.ends[0] != sc.ends[1])
        {
            paint.ArcBand(sc.x, sc.y, sc.r - 0.75f, 3.75f, sc.ends[0], sc.ends[1]);
            paint.ArcBand(sc.x, sc.y, sc.r - 0.75f, 3.75f, sc.ends[2], sc.ends[3]);
        }
    }
    for (float32 a : kRudderTicks)
        paint.Line(54 * std::cos(a), 81 + 54 * std::sin(a), 60 * std::cos(a), 81 + 60 * std::sin(a), 3);

    // Hubs of the six spoiler and elevator scales. The rudder hub, drawn next, is larger at radius
    // 15.
    for (int32 i = 0; i < 6; ++i)
        paint.Circle(kScales[i].x, kScales[i].y, 12, 3);
    paint.Circle(0, 81, 15, 3);

    constexpr float32 kHalfPi = 1.5707963f;
    // Each pointer holds its hub, rotation angle, start offset d from the hub, and length. Left
    // spoilers turn by minus the deflection and right ones by plus, so equal deflections mirror
    // each other. For example, a left outer spoiler at 1 gives 1.5707963 - 1.5 = 0.0708 rad, and a
    // right outer at 1 gives -0.0708. A NaN input makes its angle NaN.
    const struct
    {
        float32 x, y, angle, d, length;
    } pointers[] = {
        {-194, 116, kHalfPi - kSpoilerTurn * s.LeftOuterSpoiler, 9, 30},
        {-130, 116, kHalfPi - kSpoilerTurn * s.LeftInnerSpoiler, 9, 30},
        {130, 116, kSpoilerTurn * s.RightInnerSpoiler - kHalfPi, 9, 30},
        {194, 116, kSpoilerTurn * s.RightOuterSpoiler - kHalfPi, 9, 30},
        {-38, 81, kHalfPi + kSurfaceTurn * s.LeftElevator, 9, 48},
        {38, 81, -kHalfPi - kSurfaceTurn * s.RightElevator, 9, 48},
        {0, 81, zvmath::kPi32 - kSurfaceTurn * s.Rudder, 12, 45},
    };
    for (const auto& p : pointers)
    {
        // A surface whose position is not finite has no pointer.
        if (!std::isfinite(p.angle))
            continue;
        // Translating first and then rotating turns the triangle about its own hub. The triangle
        // runs along +y from d to d + length.
        paint.PushTranslate(p.x, p.y);
        paint.PushRotate(p.angle);
        paint.FillTriangle(-7, p.d, 7, p.d, 0, p.d + p.length);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawFlapIndicator(P& paint)
{
    using namespace q400_lower;
    display_draw::SetColour(paint, q400_blue);
    paint.Text(-75, 0, zvstring("DEG"), 26.1f, 16);
    display_draw::SetColour(paint, q400_white);
    paint.Text(-75, 13.05f, zvstring("FLAP"), 29, 0);

    // A deflection that is not finite skips both the pointer and its PushRotate, so the Pop count
    // stays balanced.
    if (std::isfinite(state.FlapDeflection))
    {
        // The bar, from 12.375 to 41 along +y, the head reaching 53 and the hub ring all turn
        // together with the deflection.
        paint.PushRotate(kFlapTurn * state.FlapDeflection);
        paint.FillRect(-4.5f, 12.375f, 9, 28.625f);
        paint.FillTriangle(0, 53, -4.5f, 41, 4.5f, 41);
        paint.Circle(0, 0, 13, 2.5f);
        paint.Pop();
    }

    // Each mark draws a radial tick from 65 to 75, an arc of plus or minus half_arc about its
    // direction, and its digits.
    for (const flap_mark& m : kFlapMarks)
    {
        const float32 c = std::cos(m.direction);
        const float32 s = std::sin(m.direction);
        paint.Line(65 * c, 65 * s, 75 * c, 75 * s, 2.5f);
        paint.ArcBand(0, 0, 65, 2.5f, m.direction - m.half_arc, m.direction + m.half_arc);
        paint.Text(m.x, m.y, zvstring(m.text), 23.2f, 17);
    }
    // The long scale arc starts just short of the "35" direction, 4.141593, and runs past 2 pi to
    // 7.86969. That is 1.5866 after a full turn, just past the "0" direction.
    paint.ArcBand(0, 0, 65, 2.5f, 4.136593f, 7.86969f);
}

template <typename P>
void display_q400::DrawHydraulicPressureScale(P& paint, float32 x, float32 y, float32 pressure)
{
    using namespace q400_lower;
    paint.PushTranslate(x, y);
    // A vertical spine and five ticks at 0, 28.75, 57.5, 86.25 and 115, one tick per 1000 psi.
    paint.Line(0, 0, 0, kScaleHeight, 2.5f);
    for (int32 k = 0; k <= 4; ++k)
        paint.Line(0, 28.75f * float32(k), 8, 28.75f * float32(k), 2.5f);
    // Not limited: a pressure outside the scale puts the pointer beyond it.
    // A value that is not finite has no pointer.
    const float32 h = pressure * kUnitsPerPascal;
    if (std::isfinite(h))
    {
        // The marker is a triangle with its tip at h and a 12 by 12 square to its left, both
        // centred vertically on h.
        paint.FillTriangle(0, h, -9.5f, h + 6, -9.5f, h - 6);
        paint.FillRect(-21.5f, h - 6, 12, 12);
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawHydraulicQuantityScale(P& paint, float32 x, float32 y, float32 quantity)
{
    using namespace q400_lower;
    paint.PushTranslate(x, y);
    paint.Line(0, 0, 0, kScaleHeight, 2.5f);
    for (int32 k = 0; k <= 4; ++k)
        paint.Line(0, 28.75f * float32(k), 8, 28.75f * float32(k), 2.5f);
    // quantity is a fraction of full: 1 reaches the top tick at 115 and 0.5 sits at 57.5. Nothing
    // limits it, so values above 1 or below 0 fall past the ends.
    const float32 h = quantity * kScaleHeight;
    if (std::isfinite(h))
        paint.FillTriangle(0, h, -16, h + 12, -16, h);
    paint.Pop();
}

template <typename P>
void display_q400::DrawHydraulics(P& paint)
{
    using namespace q400_lower;
    const display_q400_state& s = state;
    display_draw::SetColour(paint, q400_blue);
    paint.Text(312, 197.4f, zvstring("PSI x 1000"), 23.2f, 33);
    paint.Text(568, 197.4f, zvstring("% x 100"), 23.2f, 33);

    display_draw::SetColour(paint, q400_white);
    const float32 press_left[6] = {178, 188, 178, 209, 244, 209};
    const float32 press_right[6] = {387, 209, 448, 209, 448, 188};
    paint.Polyline(press_left, 3, 2.5f);
    paint.Polyline(press_right, 3, 2.5f);
    paint.Text(312, 209, zvstring("HYD PRESS"), 29, 17);
    // PK, BRK, STBY and the system names 1 to 3 under the five pressure scales.
    WriteLabels(paint, 0, 6);
    DrawHydraulicPressureScale(paint, 204, 21, s.HydraulicPressureParkingBrake);
    DrawHydraulicPressureScale(paint, 257, 21, s.HydraulicPressureStandby);
    DrawHydraulicPressureScale(paint, 310, 21, s.HydraulicPressure1);
    DrawHydraulicPressureScale(paint, 367, 21, s.HydraulicPressure2);
    DrawHydraulicPressureScale(paint, 422, 21, s.HydraulicPressure3);
    // The 4, 2 and 0 figures beside the last pressure scale.
    WriteLabels(paint, 6, 9);

    const float32 qty_left[6] = {481, 188, 481, 209, 509, 209};
    const float32 qty_right[6] = {623, 209, 647, 209, 647, 188};
    paint.Polyline(qty_left, 3, 2.5f);
    paint.Polyline(qty_right, 3, 2.5f);
    paint.Text(568, 209, zvstring("HYD QTY"), 29, 17);
    // System names 1 to 3 under the quantity scales.
    WriteLabels(paint, 9, 12);
    DrawHydraulicQuantityScale(paint, 506, 21, s.HydraulicQuantity1);
    DrawHydraulicQuantityScale(paint, 559, 21, s.HydraulicQuantity2);
    DrawHydraulicQuantityScale(paint, 611, 21, s.HydraulicQuantity3);
    // The 1 and 0 figures beside the last quantity scale.
    WriteLabels(paint, 12, 14);
}
