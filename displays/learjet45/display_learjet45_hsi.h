/*
 * Draws the horizontal situation indicator for one side of the PFD from the shared
 * display_learjet45_state, with HSIMode picking rose (0), arc (1) or arc over the map (2). DrawHsi
 * is the entry point: it builds one course record with HsiCourse and hands it to the deviation,
 * range and field painters, so all three agree on source, angle and validity. Every painter works
 * through paired Push and Pop calls on the paint object, and each Pop must match a Push made on
 * the same branch, or later drawing lands in the wrong frame. Readouts are built in the member
 * buffers readout_text and readout_digits, which are overwritten before each use.
 */
#pragma once
// The PFD's horizontal situation indicator: a full rose about (300, 165) or a 90-degree arc about
// (300, 100), the arc optionally over the moving map with the route, top of descent and top of
// climb; the heading, course and bearing pointers, the course deviation, the weather radar range
// and the data fields in the lower left corner.
#include "displays/learjet45/display_learjet45.h"

#include <cmath>
#include <optional>

namespace learjet45_hsi
{
constexpr float32 kPi = zvmath::kPi32;
// The rounded factor that turns the heading-convention angles used here into degrees, shared by
// CompassNumber, the tilt readout and the course number.
constexpr float32 kDegreesPerRadian = 57.3f;
// Multiplied by a whole number of degrees in DrawCompassCard to give each tick's rotation.
constexpr float32 kDegreesPerCardStep = 0.01745f;
constexpr float32 kNauticalMilesPerMetre = 0.00053996f;
constexpr float32 kKnotsPerMetrePerSecond = 1.943844f;
constexpr float32 kFeetPerMetre = 3.28084f;
// The arc's range without the weather radar: 100 NM.
constexpr float32 kDefaultRange = 185198.9f;

// What NavigationSourceThisSide gives the course pointer, the deviation and the data fields.
struct course
{
    // Set for both NAV sources, and for an FMS source only while it has a next waypoint; it gates
    // the pointer, the deviation bar and the course number.
    bool pointer = false;
    // Heading convention; the magnetic heading where no pointer is shown.
    float32 angle = 0;
    const zvstring* label = nullptr;  // with its leading blank
    const zvstring* source = nullptr;
    const zvstring* identifier = nullptr;
    bool valid = false;
    // Signed; DrawCourseDeviation places the bar at deviation x -67.5 x scale, and on the map its
    // sign picks L or R.
    float32 deviation = 0;
    // 1 for NAV sources; for FMS sources the factor from LateralFullScale.
    float32 scale = 1;
    // Above 0.01 draws the TO triangle, below -0.01 the FROM triangle, in between neither.
    float32 to_from = 0;
    bool distance_valid = false;
    float32 distance = 0;
    // Used for the identifier only while the other side shows a different navigation source.
    const float32* colour = learjet45_magenta;
};

// The compass number of an angle in the heading convention: 450 - angle x 57.3, reduced once; none
// for an angle without a value or beyond the int32 range.
inline std::optional<int32> CompassNumber(float32 angle)
{
    // 7.853982 x 57.3 is about 450. For angle pi/2: (7.853982 - 1.5708) x 57.3 = 360.03, truncated
    // to 360; for angle 0 the result is 450.
    const std::optional<int32> h = display_frame::Readout(std::trunc(float64((7.853982f - angle) * kDegreesPerRadian)));
    if (!h)
        return std::nullopt;
    // Only one subtraction: 360 becomes 0 and 450 becomes 90, so north prints as 000 through the
    // three-digit readouts.
    return *h >= 360 ? *h - 360 : *h;
}

// Whether any of a card label's box, centred with its baseline at (0, r) in a frame turned by
// angle, reaches into the arc's sector |x| <= y; a label wholly outside would be clipped away.
template <typename P>
bool LabelReachesSector(const P& paint, const zvstring& label, float32 r, float32 angle)
{
    float32 w = 0, h = 0;
    // Measured at size 29, the size DrawCompassCard draws the labels with.
    paint.TextSize(label, 29, w, h);
    // angle is the label's whole rotation, the card turn plus the tick turn, so the corners land
    // in the arc's upright frame.
    const float32 c = std::cos(angle), s = std::sin(angle);
    bool right_of_left_edge = false, left_of_right_edge = false;
    for (const float32 bx : {-w / 2, w / 2})
        for (const float32 by : {r, r + h})
        {
            const float32 x = bx * c - by * s;
            const float32 y = bx * s + by * c;
            // y + x >= 0 puts a corner right of the sector's left edge, y - x >= 0 left of its
            // right edge; each test may be met by a different corner.
            right_of_left_edge = right_of_left_edge || y + x >= 0;
            left_of_right_edge = left_of_right_edge || y - x >= 0;
        }
    return right_of_left_edge && left_of_right_edge;
}

// The sensitivity of the flight management's lateral guidance by its phase; empty otherwise.
inline const zvstring& SensitivityText(const zvstring& phase)
{
    // Phases are matched by string value, so any other phase, including an empty one, yields the
    // empty string.
    static const zvstring kApproach("APPR"), kDescent("DES"), kTakeoff("TO"), kGoAround("GA");
    static const zvstring kApproachText("APP"), kTerminal("TERM"), kNone;
    if (phase == kApproach)
        return kApproachText;
    if (phase == kDescent || phase == kTakeoff || phase == kGoAround)
        return kTerminal;
    return kNone;
}
}  // namespace learjet45_hsi

// The factor HsiCourse stores as the FMS scale, picked by operating mode: approach gives the
// largest, DES, TO and GA the next, any other mode the smallest. With the terminal value a 1852 m
// deviation gives 1852 x 0.00053996 = 1.0, which DrawCourseDeviation puts on the outer dot.
inline float32 display_learjet45::LateralFullScale(const zvstring& phase)
{
    static const zvstring kDescent("DES"), kTakeoff("TO"), kGoAround("GA"), kApproach("APPR");
    if (phase == kDescent || phase == kTakeoff || phase == kGoAround)
        return 0.00053996f;
    if (phase == kApproach)
        return 0.001799867f;
    return 0.000107992f;
}

// Collects the course record for NavigationSourceThisSide. Its label, source and identifier point
// at function statics or strings inside state, so the record is only good while state is
// unchanged.
inline learjet45_hsi::course display_learjet45::HsiCourse() const
{
    static const zvstring kCourse(" CRS"), kTrack(" DTK"), kNoLabel;
    static const zvstring kIls1("ILS1"), kVor1("VOR1"), kIls2("ILS2"), kVor2("VOR2");
    static const zvstring kFms1("FMS1"), kFms2("FMS2"), kInvalid("INVALID"), kNoIdentifier;
    const display_learjet45_state& s = state;
    learjet45_hsi::course c;
    // Defaults for a source outside 0 to 3: no pointer, source INVALID, empty label and
    // identifier, no distance, so DrawHsiFields prints the source alone.
    c.label = &kNoLabel;
    c.source = &kInvalid;
    c.identifier = &kNoIdentifier;
    switch (s.NavigationSourceThisSide)
    {
    case 0:
    case 1:
    {
        // Source 0 reads the NAV1 receiver and selected course 1, source 1 the NAV2 receiver and
        // selected course 2.
        const bool one = s.NavigationSourceThisSide == 0;
        c.pointer = true;
        c.angle = one ? s.SelectedCourse1 : s.SelectedCourse2;
        c.label = &kCourse;
        const bool ils = one ? OnIls(s.NAV1Frequency, s.NAV1GlideSlopeSignalStrength)
                             : OnIls(s.NAV2Frequency, s.NAV2GlideSlopeSignalStrength);
        c.source = one ? (ils ? &kIls1 : &kVor1) : (ils ? &kIls2 : &kVor2);
        c.identifier = one ? &s.NAV1Identifier : &s.NAV2Identifier;
        // Validity hangs on the localizer signal only; DME validity is tested separately below, so
        // a distance can show on an invalid course.
        c.valid = (one ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength) > 0.01f;
        c.deviation = one ? s.NAV1LocalizerDeviation : s.NAV2LocalizerDeviation;
        c.to_from = one ? s.NAV1ToFrom : s.NAV2ToFrom;
        c.distance_valid = (one ? s.DME1Strength : s.DME2Strength) > 0.01f;
        c.distance = one ? s.DME1Distance : s.DME2Distance;
        c.colour = learjet45_green;
        break;
    }
    case 2:
    case 3:
    {
        const bool one = s.NavigationSourceThisSide == 2;
        c.identifier = one ? &s.FMS1NextWaypointIdentifier : &s.FMS2NextWaypointIdentifier;
        // An empty next-waypoint identifier means no guidance: no pointer, invalid course and no
        // distance.
        const bool guided = !c.identifier->IsEmpty();
        c.pointer = guided;
        c.angle = one ? s.FMS1Track : s.FMS2Track;
        c.label = &kTrack;
        c.source = one ? &kFms1 : &kFms2;
        c.valid = guided;
        // Negated so the FMS lateral deviation uses the same sign as the localizer deviation in
        // the bar and the L/R readout.
        c.deviation = -(one ? s.FMS1LateralDeviation : s.FMS2LateralDeviation);
        c.scale = LateralFullScale(one ? s.FMS1OperatingMode : s.FMS2OperatingMode);
        // The FMS always counts as TO, so a valid FMS course always draws the TO triangle.
        c.to_from = 1;
        c.distance_valid = guided;
        c.distance = one ? s.FMS1NextWaypointDistance : s.FMS2NextWaypointDistance;
        break;
    }
    default:
        break;
    }
    // Without a pointer the rose turns by angle - heading = 0, which keeps the dots and the
    // aircraft upright.
    if (!c.pointer)
        c.angle = s.MagneticHeading;
    return c;
}

template <typename P>
void display_learjet45::DrawHsi(P& paint)
{
    using namespace learjet45_hsi;
    const display_learjet45_state& s = state;
    const bool rose = s.HSIMode == 0;
    const bool arc = s.HSIMode == 1 || s.HSIMode == 2;
    const bool map = s.HSIMode == 2;
    // Card radius: 200 on the arc, 135 on the rose; a mode outside 0 to 2 counts as neither and
    // takes the rose values.
    const float32 g = arc ? 200.0f : 135.0f;
    const float32 cy = arc ? 100.0f : 165.0f;
    const course c = HsiCourse();

    // The card is drawn in a frame centred on the indicator; each painter below sets its own
    // frames.
    paint.PushTranslate(300, cy);
    DrawCompassCard(paint, g, rose, arc);
    paint.Pop();

    static const zvstring kHeading("HDG");
    display_draw::SetColour(paint, learjet45_magenta);
    paint.Text(460, 300, kHeading, 23.2f, 1);
    // The selected heading readout is left out when CompassNumber has no value.
    if (const std::optional<int32> heading = CompassNumber(s.SelectedHeading))
    {
        zvstring::AssignInt64(readout_text, *heading, 3, 10);
        paint.Text(460, 271, readout_text, 29, 1);
    }

    // Drawn before the course pointer, so the course pointer lies above the bearing pointers.
    if (rose)
        DrawBearingPointers(paint, g, cy);

    paint.PushTranslate(300, cy);
    // The map format has no deviation scale; the range painter shows the cross-track distance
    // instead.
    if (!map)
        DrawCourseDeviation(paint, c, g, rose);
    if (arc)
        DrawHsiRange(paint, c, g, map);

    // The aircraft lies along the course pointer on the rose, below the map's centre on the map.
    display_draw::SetColour(paint, learjet45_white);
    static constexpr float32 kAircraft[] = {0,  15, -2, 11, -2,  6,  -13, 1,  -13, -2, -2, 0,  -1, -9, -5, -12, -5, -15,
                                            0, -13, 5, -15, 5,  -12, 1,   -9, 2,   0,  13, -2, 13, 1,  2,  6,   2,  11};
    // On the rose the aircraft turns with the course and is skipped if that angle is not finite;
    // on the arc it is always drawn.
    if (!rose || std::isfinite(c.angle - s.MagneticHeading))
    {
        if (rose)
            paint.PushRotate(c.angle - s.MagneticHeading);
        else if (map)
            paint.PushTranslate(0, -15);
        // kAircraft holds 36 numbers, the 18 x/y points passed here.
        paint.Polygon(kAircraft, 18, 2);
        // Pops only the Push made above; the arc without map pushed nothing.
        if (rose || map)
            paint.Pop();
    }
    paint.Pop();

    // Drawn in screen coordinates after the centre frame has been popped.
    DrawHsiFields(paint, c);
}

// Steps at the centre: the card, the heading reference, the heading bug and the track marker;
// on the arc all of them inside the 90-degree sector above the centre.
template <typename P>
void display_learjet45::DrawCompassCard(P& paint, float32 g, bool rose, bool arc)
{
    using namespace learjet45_hsi;
    const display_learjet45_state& s = state;
    if (arc)
    {
        // Rotate, clip, rotate back: the clip square sits with one corner at the centre and its
        // diagonal upright, so it passes only the sector of 45 degrees either side of straight up.
        paint.PushRotate(kPi / 4);
        paint.PushClipRect(0, 0, 2 * g, 2 * g);
        paint.PushRotate(-kPi / 4);
    }
    static const zvstring kLabels[] = {zvstring("N"),  zvstring("3"),  zvstring("6"),  zvstring("E"),
                                       zvstring("12"), zvstring("15"), zvstring("S"),  zvstring("21"),
                                       zvstring("24"), zvstring("W"),  zvstring("30"), zvstring("33")};
    display_draw::SetColour(paint, learjet45_white);
    // Turns the card so the current heading sits at the top, the pi/2 offset matching the heading
    // convention.
    const float32 card = kPi / 2 - s.MagneticHeading;
    if (std::isfinite(s.MagneticHeading))
    {
        paint.PushRotate(card);
        for (int32 i = 0; i < 360; i += 5)
        {
            const float32 turn = -float32(i) * kDegreesPerCardStep;
            paint.PushRotate(turn);
            // Every 5 steps a tick, longer at each tenth step; labels at each thirtieth, so i / 30
            // indexes the twelve labels 0 to 11.
            paint.Line(0, g - (i % 10 == 0 ? 20.25f : 10.8f), 0, g, 2);
            // On the arc, labels wholly outside the sector are left out rather than clipped.
            if (i % 30 == 0 && (!arc || LabelReachesSector(paint, kLabels[i / 30], g - 47.25f, card + turn)))
                paint.Text(0, g - 47.25f, kLabels[i / 30], 29, 1);
            paint.Pop();
        }
        paint.Pop();
    }
    // True for the arc and for any mode outside 0 to 2.
    if (!rose)
        paint.Circle(0, 0, g, 2);

    if (rose)
    {
        // The rose's reference triangle at the top, then seven index lines every 45 degrees; i = 0
        // is skipped because the triangle stands there.
        display_draw::Triangle(paint, 0, g, 0.0952628f * g, 1.11f * g, -0.0952628f * g, 1.11f * g, 2);
        for (int32 i = 1; i <= 7; ++i)
        {
            paint.PushRotate(float32(i) * kPi / 4);
            paint.Line(0, g, 0, 1.11f * g, 2);
            paint.Pop();
        }
    }
    else
    {
        // The arc's heading box hangs above the card, its point touching the card at radius g +
        // 10.
        static constexpr float32 kBox[] = {-33, 38, -33, 8, -8, 8, 0, 0, 8, 8, 33, 8, 33, 38};
        paint.PushTranslate(0, g + 10);
        paint.Polyline(kBox, 7, 2);
        paint.Pop();
        paint.Line(0, g, 0, g + 10, 2);
        if (const std::optional<int32> heading = CompassNumber(s.MagneticHeading))
        {
            zvstring::AssignInt64(readout_text, *heading, 3, 10);
            paint.Text(0, g + 33, readout_text, 29, 0x11);
        }
    }

    display_draw::SetColour(paint, learjet45_magenta);
    // The bug turns by selected minus current heading and is left out when either is not finite.
    const float32 bug = s.SelectedHeading - s.MagneticHeading;
    if (std::isfinite(bug))
    {
        paint.PushRotate(bug);
        paint.PushTranslate(0, g);
        static constexpr float32 kBug[] = {0, 0, 6.75f, 11.69134f, 13.5f, 11.69134f, 13.5f, 0, -13.5f, 0, -13.5f, 11.69134f,
                                           -6.75f, 11.69134f};
        paint.Polygon(kBug, 7, 2);
        paint.Pop();
        paint.Pop();
    }
    if (!rose && std::isfinite(bug))
    {
        float32 d = bug;
        // Brings d into -pi to pi. For d = 4: floor((4 + pi) / 2pi) = 1, so d = 4 - 2pi = -2.28.
        if (d > kPi)
            d -= 2 * kPi * std::floor((d + kPi) / (2 * kPi));
        else if (d < -kPi)
            d += 2 * kPi * std::floor((kPi - d) / (2 * kPi));
        // Outside the arc an arrow on the bug's side points to it.
        if (std::fabs(d) > kPi / 4)
        {
            const float32 side = d > 0 ? 1.0f : -1.0f;
            // The arrow sits 140 to the side and 40 below the card top, inside the clipped sector.
            paint.PushTranslate(-140 * side, g - 40);
            paint.Line(12 * side, 12, 0, 0, 2);
            paint.Line(0, 0, 0, 9, 2);
            paint.Line(0, 0, 9 * side, 0, 2);
            paint.Pop();
        }
    }

    display_draw::SetColour(paint, learjet45_cyan);
    if (std::isfinite(s.MagneticHeading - s.MagneticTrack))
    {
        // Equal to track minus heading plus a full turn, so the track triangle sits where the
        // track crosses the card.
        paint.PushRotate(2 * kPi - (s.MagneticHeading - s.MagneticTrack));
        paint.PushTranslate(0, g);
        display_draw::Triangle(paint, 0, 0, -7, -14, 7, -14, 2);
        paint.Pop();
        paint.Pop();
    }

    // Pops the three pushes that set up the sector clip.
    if (arc)
    {
        paint.Pop();
        paint.Pop();
        paint.Pop();
    }
}

// The rose's two bearing pointers about the centre (300, cy), pointer 2 first, each with its
// legend in the lower left corner while it has a source.
template <typename P>
void display_learjet45::DrawBearingPointers(P& paint, float32 g, float32 cy)
{
    using namespace learjet45_hsi;
    const display_learjet45_state& s = state;
    static const zvstring kLegends[2][3] = {{zvstring("NAV1"), zvstring("ADF1"), zvstring("FMS1")},
                                            {zvstring("NAV2"), zvstring("ADF2"), zvstring("FMS2")}};
    // Pointer 2 first so pointer 1 is drawn over it.
    for (int32 n = 2; n >= 1; --n)
    {
        const bool one = n == 1;
        // A select of 0 or less hides the pointer and its legend; anything above 3 is shown as the
        // FMS choice.
        int32 select = one ? s.BearingSelect1 : s.BearingSelect2;
        if (select <= 0)
            continue;
        if (select > 3)
            select = 3;
        float32 angle = 0;
        bool valid = false;
        switch (select)
        {
        case 1:
            angle = one ? s.NAV1Radial : s.NAV2Radial;
            // A NAV bearing needs a signal and a receiver not tuned to an ILS frequency.
            valid = (one ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength) > 0.01f &&
                    !IlsTuned(one ? s.NAV1Frequency : s.NAV2Frequency);
            break;
        case 2:
            angle = one ? s.ADF1Bearing : s.ADF2Bearing;
            valid = !(one ? s.ADF1Identifier : s.ADF2Identifier).IsEmpty();
            break;
        default:
            angle = one ? s.FMS1NextWaypointBearing : s.FMS2NextWaypointBearing;
            valid = !(one ? s.FMS1NextWaypointIdentifier : s.FMS2NextWaypointIdentifier).IsEmpty();
            break;
        }
        // Pointer 1 is cyan with a circle legend, pointer 2 grey with a diamond legend.
        const float32* colour = one ? learjet45_cyan : learjet45_grey;
        display_draw::SetColour(paint, colour);
        if (valid && std::isfinite(angle + kPi - s.MagneticHeading))
        {
            // The angles are radials: the head points the opposite way.
            paint.PushTranslate(300, cy);
            paint.PushRotate(angle + kPi - s.MagneticHeading);
            if (one)
            {
                paint.Line(0, -0.8f * g, 0, -0.4f * g, 3);
                paint.Line(0, 0.8f * g, 0, 0.4f * g + 18.9f, 3);
                paint.Circle(0, 0.4f * g + 9.45f, 9.45f, 3);
            }
            else
            {
                paint.Line(0, -0.8f * g, 0, -0.65f * g, 3);
                paint.Line(10, -0.65f * g, -10, -0.65f * g, 3);
                paint.Line(10, -0.65f * g, 10, -0.4f * g, 3);
                paint.Line(-10, -0.65f * g, -10, -0.4f * g, 3);
                paint.Line(0, 0.8f * g, 0, 0.65f * g, 3);
                paint.Line(10, 0.65f * g - 9.660254f, 10, 0.4f * g, 3);
                paint.Line(-10, 0.65f * g - 9.660254f, -10, 0.4f * g, 3);
                display_draw::DiamondColour(paint, 0, 0.65f * g - 9.660254f, 19.32051f, 19.32051f, 3, colour);
            }
            paint.Pop();
            paint.Pop();
        }
        // The legend is drawn whenever the pointer has a source, even when its bearing is invalid.
        paint.PushTranslate(40, one ? 60.0f : 30.0f);
        if (one)
            paint.Circle(0, 14.15f, 10.15f, 3);
        else
            display_draw::DiamondColour(paint, 0, 14.15f, 20.3f, 20.3f, 3, colour);
        // select - 1 indexes NAV, ADF, FMS within the pointer's row.
        paint.Text(20.3f, 0, kLegends[n - 1][select - 1], 29, 0);
        paint.Pop();
    }
}

// The dots, course pointer, to/from triangle and deviation bar at the centre: turned with the
// course on the rose, upright and clipped on the arc.
template <typename P>
void display_learjet45::DrawCourseDeviation(P& paint, const learjet45_hsi::course& c, float32 g, bool rose)
{
    using namespace learjet45_hsi;
    // Returns before any Push, so the closing Pop is only reached with one Push made.
    if (rose && !std::isfinite(c.angle - state.MagneticHeading))
        return;
    if (rose)
        paint.PushRotate(c.angle - state.MagneticHeading);
    else
        paint.PushClipRect(-g, -87.75f, 2 * g, 3 * g);
    display_draw::SetColour(paint, learjet45_white);
    for (float32 x : {-67.5f, -33.75f, 33.75f, 67.5f})
        paint.Circle(x, 0, 5.5f, 2);
    if (c.pointer)
    {
        const float32* colour = CourseColour();
        display_draw::SetColour(paint, colour);
        paint.Line(0, -0.7f * g, 0, -0.3f * g, 4);
        paint.Line(0, 0.7f * g - 2, 0, 0.3f * g, 4);
        // The pointer head sits at +0.7g, the tail segment running the other way.
        paint.FillTriangle(0, 0.7f * g, -13.5f, 0.7f * g - 17.55f, 13.5f, 0.7f * g - 17.55f);
        if (c.valid)
        {
            // Triangle pointing outward on the head side for TO, on the tail side for FROM.
            if (c.to_from > 0.01f)
                display_draw::TriangleColour(paint, -13.5f, 0.18f * g, 13.5f, 0.18f * g, 0, 0.18f * g + 20.25f, 3,
                                             colour);
            else if (c.to_from < -0.01f)
                display_draw::TriangleColour(paint, -13.5f, -0.18f * g, 13.5f, -0.18f * g, 0, -0.18f * g - 20.25f, 3,
                                             colour);
            // One full scale reaches the outer dot.
            const float32 x = float32(zvmath::ClampNaNToLow(c.deviation * -67.5f * c.scale, -81, 81));
            display_draw::SetColour(paint, colour);
            // Worked example: an FMS lateral deviation of 926 m gives c.deviation -926, and with
            // the terminal scale x = -926 x -67.5 x 0.00053996 = 33.75, the inner dot; values past
            // 81 either way stop at 81.
            paint.Line(x, -0.3f * g, x, 0.3f * g, 4);
        }
        else
        {
            // An invalid course crosses out the dots with a red X but keeps the pointer.
            display_draw::SetColour(paint, learjet45_red);
            paint.Line(-67.5f, -11, 67.5f, 11, 2);
            paint.Line(-67.5f, 11, 67.5f, -11, 2);
        }
    }
    paint.Pop();
}

// The arc's half-range ring and weather radar data, on the map format the route with the top of
// descent and climb, then the cross-track distance below the centre.
template <typename P>
void display_learjet45::DrawHsiRange(P& paint, const learjet45_hsi::course& c, float32 g, bool map)
{
    using namespace learjet45_hsi;
    const display_learjet45_state& s = state;
    // The radar range replaces the default whenever the radar is active, including a zero range,
    // which suppresses the map below.
    const float32 range = s.WeatherRadarActive ? s.WeatherRadarRange : kDefaultRange;
    // Clips the ring, labels and map to the box around the arc sector, from 54 below the centre up
    // to the card.
    paint.PushClipRect(-0.707f * g, -54, 1.41f * g, g + 54);
    display_draw::SetColour(paint, learjet45_white);
    paint.ArcBand(0, 0, 0.5f * g, 2, 0.4712389f, 2.670354f);
    // The ring is at half the radius, so it reads half the range: 185198.9 x 0.00026998 is about
    // 50.
    learjet45_text::AssignDecimals(readout_text, float64(range * 0.00026998f), 0);
    paint.Text(90, 35, readout_text, 29, 0x11);
    if (s.WeatherRadarActive)
    {
        static const zvstring kWeather("WX");
        static const zvstring kDegree(u"\u00b0");
        display_draw::SetColour(paint, learjet45_cyan);
        paint.Text(-90, 35, kWeather, 29, 0x11);
        learjet45_text::AssignDecimals(readout_text, float64(s.WeatherRadarTilt * kDegreesPerRadian), 0);
        readout_text += kDegree;
        paint.Text(-90, 6, readout_text, 29, 0x11);
    }
    // Without a navigation database or a range there is no map to draw.
    if (map && moving_map.navigation && range > 0)
    {
        // Declination is added so the map turns with the heading in the map's own reference.
        moving_map.SetHeading(float64(s.MagneticHeading + s.Declination));
        moving_map.SetRadius(float64(g));
        // Pixels per metre, so the whole range spans the radius g.
        moving_map.SetScale(float64(g / range));
        moving_map.SetSymbolSize(29);
        moving_map.DrawRoute(paint);
        // The top of descent and climb come from FMS2 only for source 3, otherwise from FMS1.
        const bool two = s.NavigationSourceThisSide == 3;
        static const zvstring kDescent("#TOD"), kClimb("#TOC"), kFlightLevel("FL");
        const float32 descent = two ? s.FMS2TopOfDescentIn : s.FMS1TopOfDescentIn;
        const float32 climb = two ? s.FMS2TopOfClimbIn : s.FMS1TopOfClimbIn;
        float32 x = 0, y = 0;
        // A distance of zero or below means the point is not on the route.
        if (descent > 0)
        {
            moving_map.RouteDistanceScreenPosition(x, y, descent);
            if (std::isfinite(x) && std::isfinite(y))
            {
                display_draw::SetColour(paint, learjet45_white);
                paint.Circle(x, y, 10, 2);
                paint.Text(x + 10, y, kDescent, 29, 0x10);
            }
        }
        if (climb > 0)
        {
            moving_map.RouteDistanceScreenPosition(x, y, climb);
            if (std::isfinite(x) && std::isfinite(y))
            {
                display_draw::SetColour(paint, learjet45_white);
                paint.Circle(x, y, 10, 2);
                paint.Text(x + 10, y, kClimb, 29, 0x10);
                // The flight level stays out without a selected altitude (not finite, or beyond the
                // int32 range).
                if (const std::optional<int32> feet =
                        display_frame::Readout(std::trunc(float64(s.SelectedAltitude * kFeetPerMetre + 0.5f))))
                {
                    readout_text = kFlightLevel;
                    zvstring::AssignInt64(readout_digits, *feet / 100, 2, 10);
                    readout_text += readout_digits;
                    paint.Text(x + 10, y - 29, readout_text, 29, 0x10);
                }
            }
        }
    }
    // Ends the clip; the cross-track readout below lies outside it.
    paint.Pop();

    // Drawn in the centre frame still pushed by DrawHsi, 54 below the centre.
    if (map && std::fabs(c.deviation / c.scale) >= 0.05f)
    {
        static const zvstring kLeft("L"), kRight("R");
        display_draw::SetColour(paint, learjet45_white);
        learjet45_text::AssignDecimals(readout_text, float64(std::fabs(c.deviation) * kNauticalMilesPerMetre), 2);
        // Example: c.deviation 1852 reads 1.00 followed by L.
        readout_text += c.deviation > 0 ? kLeft : kRight;
        paint.Text(0, -54, readout_text, 29, 0x21);
    }
}

// The course, source, sensitivity, identifier, distance and wind fields from (20, 280) down.
template <typename P>
void display_learjet45::DrawHsiFields(P& paint, const learjet45_hsi::course& c)
{
    using namespace learjet45_hsi;
    const display_learjet45_state& s = state;
    const float32* colour = CourseColour();
    paint.PushTranslate(20, 280);
    display_draw::SetColour(paint, colour);
    // Without a pointer neither the course number nor its label is drawn.
    if (c.pointer)
    {
        // North reads 360, never 000.
        const float64 degrees = float64(c.angle * kDegreesPerRadian);
        // Rounds half away from zero, then turns the heading-convention angle into a compass
        // number: angle pi/2 gives 90 degrees and 90 - 90 = 0, which the next step makes 360.
        int64 number = 90 - int64(display_frame::ToInt(degrees < 0 ? degrees - 0.5 : degrees + 0.5));
        if (number < 1)
            number += 360 * ((361 - number) / 360);
        else if (number > 361)
            number -= 360 * ((number - 1) / 360);
        // A course that is not finite, or beyond the int32 range in degrees (where the integer
        // above saturates), shows no number; its label stays.
        if (display_frame::Showable(degrees))
        {
            zvstring::AssignInt64(readout_text, number, 3, 10);
            paint.Text(0, -1, readout_text, 34.8f, 0);
        }
        paint.Text(50, 0, *c.label, 29, 0);
    }
    // The source line shows for every source, INVALID included.
    paint.Text(0, -26.1f, *c.source, 29, 0);
    // Both FMS sources read the sensitivity from the FMS1 operating mode.
    if (s.NavigationSourceThisSide == 2 || s.NavigationSourceThisSide == 3)
    {
        const zvstring& sensitivity = SensitivityText(s.FMS1OperatingMode);
        if (!sensitivity.IsEmpty())
        {
            display_draw::SetColour(paint, learjet45_cyan);
            paint.Text(80, -26.1f, sensitivity, 29, 0);
        }
    }
    if (!c.identifier->IsEmpty())
    {
        // When both sides show the same source the identifier takes the course colour, otherwise
        // the record's colour: green for NAV, magenta for FMS.
        display_draw::SetColour(paint,
                                s.NavigationSourceThisSide == s.NavigationSourceOtherSide ? colour : c.colour);
        paint.Text(0, -52.2f, *c.identifier, 29, 0);
    }
    display_draw::SetColour(paint, colour);
    // Distance in nautical miles with one decimal, e.g. 9260 m reads 5.0 NM.
    if (c.distance_valid)
    {
        static const zvstring kMiles(" NM");
        learjet45_text::AssignDecimals(readout_text, float64(c.distance * kNauticalMilesPerMetre), 1);
        readout_text += kMiles;
        paint.Text(0, -78.3f, readout_text, 29, 0);
    }
    // The threshold is about 3 knots: 1.54 x 1.943844 = 2.99.
    if (s.WindSpeed > 1.54f)
    {
        display_draw::SetColour(paint, learjet45_white);
        learjet45_text::AssignDecimals(readout_text, float64(s.WindSpeed * kKnotsPerMetrePerSecond), 0);
        paint.Text(0, -143.55f, readout_text, 29, 0);
        paint.PushTranslate(50, -130.5f);
        // The arrow turns with the wind direction relative to the heading; the speed still shows
        // when that angle is not finite.
        if (std::isfinite(s.WindHeading - s.MagneticHeading))
        {
            paint.PushRotate(s.WindHeading - s.MagneticHeading);
            paint.Line(0, -8.5f, 0, 15, 2);
            paint.Line(-7, 5, 0, 17, 2);
            paint.Line(7, 5, 0, 17, 2);
            paint.Pop();
        }
        paint.Pop();
    }
    paint.Pop();
}
