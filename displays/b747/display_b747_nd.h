#pragma once
// Screen 1 of display_b747, the navigation display: approach (0), VOR (1), map (2) or plan (3) by
// RoseSelect, forward arc or centred rose by CTRSwitch. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>
#include <cmath>

namespace b747_nd
{
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;
inline constexpr float32 kNauticalMilesPerMetre = 0.00053996f;
inline constexpr float32 kDegreesPerRadian = 57.3f;
inline constexpr float32 kCompassOffset = 7.853982f;
inline constexpr int32 kRangeCount = 7;
inline constexpr float32 kPi = zvmath::kPi32;
inline constexpr float32 kTwoPi = zvmath::kTwoPi32;
// Beyond this bank the predicted path is not drawn.
inline constexpr float32 kPathBankLimit = 1.553343f;

enum mode : int32
{
    kApproach = 0,
    kVOR = 1,
    kMap = 2,
    kPlan = 3,
};

// The geometry of one frame.
struct frame
{
    int32 mode = kMap;  // any other RoseSelect draws as the map
    bool centred = false;
    int32 range = 0;  // RangeSelect kept within the seven labels
    float32 cx = 331, cy = 154;
    float32 g = 419;      // compass radius
    float32 e = 0;        // canvas units per metre
    float32 track = 0;    // the track reference t
    bool Map() const { return mode == kMap; }
    bool Plan() const { return mode == kPlan; }
    bool MapOrPlan() const { return mode == kMap || mode == kPlan; }

    explicit frame(const display_b747_state& s)
    {
        mode = s.RoseSelect >= kApproach && s.RoseSelect <= kPlan ? s.RoseSelect : kMap;
        centred = s.CTRSwitch;
        // Seven labels for the indices 0 to 6: the scale follows the clamped index too, so that
        // label and scale always agree.
        range = std::clamp(s.RangeSelect, 0, kRangeCount - 1);
        if (centred)
        {
            cy = 331;
            g = 240;
        }
        e = std::ldexp(g / (centred ? 9260.0f : 18520.0f), -range);
        track = MapOrPlan() ? s.MagneticTrack : s.Heading;
    }
};

// The rotation that turns the up direction to an angle a seen from the reference t: the short way
// within 45 degrees, otherwise the angle ahead in [0, 2 pi) (remainders with the dividend's sign).
inline float32 RelativeRotation(float32 a, float32 t)
{
    const float32 r = std::fmod(t - a, kTwoPi);
    if (r >= -0.78525f && r <= 0.78525f)
        return -r;
    return std::fmod(a + kTwoPi - t, kTwoPi);
}

// A compass readout of an angle shows a number only while the angle's degrees, before any wrap,
// are within the int32 range: beyond it the integer saturates and the remainder says nothing.
inline bool ShowsDegrees(float32 offset, float32 angle)
{
    return display_frame::Showable((offset - angle) * kDegreesPerRadian);
}

// Compass degrees of a heading angle with 360 taken off above 360 and added below 0.
inline int32 CompassDegrees(float32 angle, bool at_360)
{
    int32 d = display_frame::ToInt((kCompassOffset - angle) * kDegreesPerRadian);
    if (at_360 ? d >= 360 : d > 360)
        d -= 360;
    if (d < 0)
        d += 360;
    return d;
}

inline void NauticalMiles(zvstring& text, float32 metres)
{
    display_frame::AssignDecimals(text, metres * kNauticalMilesPerMetre, 1);
}

// A compass angle in degrees of whole extra turns reads as the same heading (within [0, 360));
// keeps the integers formed from it small.
inline float32 WithinTwoTurns(float32 degrees)
{
    if (std::fabs(degrees) <= 720)
        return degrees;
    const float32 d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}
}  // namespace b747_nd

template <typename P>
void display_b747::RenderND(P& paint)
{
    ReadNDInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawNavigationDisplay(paint);
}

template <typename P>
void display_b747::DrawNavigationDisplay(P& paint)
{
    const b747_nd::frame f(state);
    paint.PushClipRect(0, 0, kCanvas, kCanvas);
    DrawNDSpeedsAndWind(paint);
    if (f.MapOrPlan() && moving_map.navigation)
        DrawNDMap(paint, f);
    if (!f.Plan())
    {
        display_draw::SetColour(paint, b747_background);
        paint.FillRect(0, 0, 125, 125);
        paint.FillRect(537, 0, 662, 125);
        DrawNDBearingData(paint, 0);
        DrawNDBearingData(paint, 1);
    }
    DrawNDHeadingReadout(paint, f);
    DrawNDCompass(paint, f);
    DrawNDSelectedHeading(paint, f);
    DrawNDHeadingPointer(paint, f);
    DrawNDAircraft(paint, f);
    if (f.Map())
        DrawNDPredictedPath(paint, f);
    if (!f.Plan())
    {
        DrawNDBearingPointer(paint, f, 0);
        DrawNDBearingPointer(paint, f, 1);
    }
    if (f.mode == b747_nd::kApproach || f.mode == b747_nd::kVOR)
        DrawNDCourseDeviation(paint, f);
    if (f.mode == b747_nd::kApproach && state.ILSGlideSlopeSignalStrength > 0)
        DrawNDGlideslope(paint);
    DrawNDUpperRight(paint, f);
    paint.Pop();
}

// Ground speed, true airspeed and wind at the upper left.
template <typename P>
void display_b747::DrawNDSpeedsAndWind(P& paint)
{
    using namespace b747_nd;
    const display_b747_state& s = state;
    static const zvstring gs("GS"), tas("TAS"), slash("/");
    zvstring text;
    display_draw::SetColour(paint, b747_white);
    paint.Text(30, 610, gs, 23.2f, 0);
    paint.Text(105, 610, tas, 23.2f, 0);
    // A value that is not a number or infinite is not shown; the labels stay.
    display_draw::SetColour(paint, b747_bright_green);
    if (display_frame::AssignReadout(text, s.GroundSpeed * kKnotsPerMetrePerSecond))
        paint.Text(60, 610, text, 29, 0);
    if (display_frame::AssignReadout(text, s.TrueAirSpeed * kKnotsPerMetrePerSecond))
        paint.Text(185, 610, text, 29, 2);
    int32 wind = display_frame::ToInt(WithinTwoTurns((4.712389f - s.WindHeading) * kDegreesPerRadian));
    if (wind > 360)
        wind -= 360;
    if (wind < 0)
        wind += 360;
    zvstring::AssignInt64(text, wind, 3, 10);
    if (ShowsDegrees(4.712389f, s.WindHeading))
        paint.Text(75, 580, text, 29, 2);
    display_draw::SetColour(paint, b747_white);
    paint.Text(80, 580, slash, 23.2f, 0);
    display_draw::SetColour(paint, b747_bright_green);
    if (display_frame::AssignReadout(text, s.WindSpeed * kKnotsPerMetrePerSecond))
        paint.Text(90, 580, text, 29, 0);
    const float32 arrow = s.WindHeading - s.Heading + kPi / 2;
    if (!std::isfinite(arrow))
        return;
    paint.PushTranslate(75, 550.725f);
    paint.PushRotate(arrow);
    paint.Line(-16, 0, 24, 0, 2);
    paint.Line(10, 10, 24, 0, 2);
    paint.Line(10, -10, 24, 0, 2);
    paint.Pop();
    paint.Pop();
}

// The moving map's layers by the switches (the route only in plan mode) and the top of descent.
template <typename P>
void display_b747::DrawNDMap(P& paint, const b747_nd::frame& f)
{
    const display_b747_state& s = state;
    const float64 up = f.Plan() ? 1.57 : float64(f.track);
    // No map without a direction to draw it in.
    if (!std::isfinite(float64(s.Declination) + up))
        return;
    paint.PushTranslate(f.cx, f.cy);
    paint.Push();
    moving_map.SetHeading(float64(s.Declination) + up);
    moving_map.SetRadius(f.g);
    moving_map.SetScale(f.e);
    moving_map.SetSymbolSize(30);
    moving_map.CentreOnAircraft();
    if (f.Map())
    {
        if (s.NDBSwitch)
            moving_map.DrawNDBs(paint);
        if (s.STASwitch)
            moving_map.DrawVORs(paint);
        if (s.ARPTSwitch)
            moving_map.DrawAirports(paint);
        if (s.WPTSwitch)
            moving_map.DrawWaypoints(paint);
    }
    moving_map.DrawRoute(paint);
    if (s.TopOfDescentIn > 0)
    {
        float32 x = 0, y = 0;
        moving_map.RouteDistanceScreenPosition(x, y, s.TopOfDescentIn);
        if (std::isfinite(x) && std::isfinite(y))
        {
            static const zvstring descent("T/D");
            display_draw::SetColour(paint, b747_green);
            paint.Circle(x, y, 7, 2);
            paint.Text(x + 10, y, descent, 30, 16);
        }
    }
    paint.Pop();
    paint.Pop();
}

// The left (0) or right (1) bearing pointer's receiver in the lower corner.
template <typename P>
void display_b747::DrawNDBearingData(P& paint, int32 side)
{
    using namespace b747_nd;
    const display_b747_state& s = state;
    const float32 select = side == 0 ? s.ADFVOR1Switch : s.ADFVOR2Switch;
    const float32 x = side == 0 ? 120.0f : 630.0f;
    zvstring text;
    if (select > 0.5f)
    {
        static const zvstring left("VOR L"), right("VOR R"), nm("NM");
        display_draw::SetColour(paint, b747_green);
        paint.Text(x, 80, side == 0 ? left : right, 26.1f, 2);
        const zvstring& identifier = side == 0 ? s.VOR1Identifier : s.VOR2Identifier;
        display_draw::SetColour(paint, b747_white);
        const float32 frequency = side == 0 ? s.NAV1Frequency : s.NAV2Frequency;
        if (!identifier.IsEmpty())
            paint.Text(x, 50, identifier, 26.1f, 2);
        else if (std::isfinite(frequency))
        {
            display_frame::AssignDecimals(text, float64(frequency) * 0.000001, 2);
            paint.Text(x, 50, text, 26.1f, 2);
        }
        display_draw::SetColour(paint, b747_bright_green);
        const float32 distance = side == 0 ? s.DMEDistance1 : s.DMEDistance2;
        NauticalMiles(text, distance);
        if (std::isfinite(distance))
            paint.Text(side == 0 ? 80.0f : 590.0f, 20, text, 26.1f, 2);
        paint.Text(x, 20, nm, 26.1f, 2);
    }
    else if (select < -0.5f)
    {
        static const zvstring left("ADF L"), right("ADF R");
        display_draw::SetColour(paint, b747_cyan);
        paint.Text(x, 80, side == 0 ? left : right, 26.1f, 2);
        const zvstring& identifier = side == 0 ? s.NDB1Identifier : s.NDB2Identifier;
        display_draw::SetColour(paint, b747_white);
        const float32 frequency = side == 0 ? s.NDBFrequency1 : s.NDBFrequency2;
        if (!identifier.IsEmpty())
            paint.Text(x, 50, identifier, 26.1f, 2);
        else if (std::isfinite(frequency))
        {
            display_frame::AssignDecimals(text, float64(frequency) * 0.001, 2);
            paint.Text(x, 50, text, 26.1f, 2);
        }
    }
}

// "HDG" or "TRK", the value in an open box, and "MAG".
template <typename P>
void display_b747::DrawNDHeadingReadout(P& paint, const b747_nd::frame& f)
{
    static const zvstring hdg("HDG"), trk("TRK"), mag("MAG"), widest("360");
    paint.PushTranslate(331, 596);
    display_draw::SetColour(paint, b747_green);
    paint.Text(-55, 0, f.MapOrPlan() ? trk : hdg, 26.1f, 1);
    paint.Text(55, 0, mag, 26.1f, 1);
    display_draw::SetColour(paint, b747_white);
    int32 value =
        display_frame::ToInt(b747_nd::WithinTwoTurns((b747_nd::kCompassOffset - f.track) * b747_nd::kDegreesPerRadian));
    if (value > 360)
        value -= 360;
    zvstring text;
    zvstring::AssignInt64(text, value, 3, 10);
    if (b747_nd::ShowsDegrees(b747_nd::kCompassOffset, f.track))
        paint.Text(0, 0, text, 29, 1);
    float32 w = 0, h = 0;
    paint.TextSize(widest, 29, w, h);
    w += 8;
    paint.Line(-w / 2, 0, w / 2, 0, 2);
    paint.Line(-w / 2, 0, -w / 2, 23.2f, 2);
    paint.Line(w / 2, 0, w / 2, 23.2f, 2);
    paint.Pop();
}

// The full rose when centred, else the forward arc; in map mode the range line and label.
template <typename P>
void display_b747::DrawNDCompass(P& paint, const b747_nd::frame& f)
{
    using namespace b747_nd;
    const float32 g = f.g;
    zvstring label;
    display_draw::SetColour(paint, b747_white);
    paint.PushTranslate(f.cx, f.cy);
    // A heading or track that is not a number or infinite leaves out the rose's scale.
    if (f.centred && std::isfinite(state.Heading))
    {
        paint.PushRotate(kPi / 2 - state.Heading);
        for (int32 degrees = 0; degrees < 360; degrees += 5)
        {
            paint.PushRotate(float32(-degrees) * 0.01745f);
            paint.Line(0, degrees % 10 == 0 ? g - 30 : g - 12, 0, g, 2);
            if (degrees % 30 == 0)
            {
                zvstring::AssignInt64(label, degrees / 10, 0, 10);
                paint.Text(0, g - 25, label, 29, 33);
            }
            paint.Pop();
        }
        paint.Pop();
    }
    else if (!f.centred)
    {
        zvpaint_style& fade = styles[kFadeWhite];
        paint.SetGradientLine(0, 0.64f * g, 0, g, fade);
        paint.ArcBand(0, 0, g, 2, 0.6282722f, 2.5130892f);
        float32 heading = WithinTwoTurns((kCompassOffset - f.track) * kDegreesPerRadian);
        if (heading > 360)
            heading -= 360;
        const int32 j = display_frame::ToInt(heading * 0.2f) * 5;
        const int32 first = j - 45 < 0 ? j + 315 : j - 45;
        const int32 last = std::isfinite(f.track) ? first + 95 : first - 5;
        for (int32 k = first; k <= last; k += 5)
        {
            paint.PushRotate((heading - float32(k)) * 0.01745f);
            paint.PushTranslate(0, g);
            if (k % 30 == 0)
            {
                // North reads 36 unless the loop starts at 0.
                const int32 shown = k < 0 ? k + 360 : (k > 360 ? k - 360 : k);
                zvstring::AssignInt64(label, shown / 10, 0, 10);
                paint.TextStyled(0, -20, label, 29, 33, fade);
                paint.LineStyled(0, -20, 0, 0, 2, fade);
            }
            else
                paint.LineStyled(0, k % 10 == 0 ? -20.0f : -10.0f, 0, 0, 2, fade);
            paint.Pop();
            paint.Pop();
        }
    }
    if (f.Map())
    {
        // Where the aircraft will be in 30, 60 or 90 s.
        const float32 ahead = float32(std::min(f.range, 2) + 1) * 30 * f.e * state.GroundSpeed;
        const float32 d = ahead == ahead ? std::clamp(ahead, 0.0f, g) : 0.0f;
        paint.Line(0, d, 0, g, 2);
        for (float32 y : {g / 4, g / 2, 3 * g / 4})
            paint.Line(-10, y, 10, y, 2);
        static const zvstring kRanges[kRangeCount] = {zvstring("5"),  zvstring("10"),  zvstring("20"), zvstring("40"),
                                                      zvstring("80"), zvstring("160"), zvstring("320")};
        paint.Text(20, g / 2, kRanges[f.range], 29, 16);
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawNDSelectedHeading(P& paint, const b747_nd::frame& f)
{
    const float32 g = f.g;
    const float32 turn = b747_nd::RelativeRotation(state.SelectedHeading, f.track);
    if (!std::isfinite(turn))
        return;
    display_draw::SetColour(paint, b747_magenta);
    paint.PushTranslate(f.cx, f.cy);
    paint.PushRotate(turn);
    if (f.Plan())
        paint.Line(0, 0.95f * g, 0, g, 2);
    else
        display_draw::DashedLineVerticalColour(paint, 0, 0, g, 10, 10, 2, b747_magenta);
    paint.PushTranslate(0, g - 12);
    display_draw::RectFrameColour(paint, -12, 2, 10, 8, 2, b747_magenta);
    display_draw::RectFrameColour(paint, 0, 2, 10, 8, 2, b747_magenta);
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

// The heading pointer on the compass; the track line in approach and VOR modes.
template <typename P>
void display_b747::DrawNDHeadingPointer(P& paint, const b747_nd::frame& f)
{
    using namespace b747_nd;
    const display_b747_state& s = state;
    const float32 g = f.g;
    const float32 pointer = f.MapOrPlan() ? -std::fmod(s.MagneticTrack - s.Heading, kTwoPi) : 0.0f;
    const float32 track = RelativeRotation(s.MagneticTrack, s.Heading);
    if (!std::isfinite(pointer) || (!f.MapOrPlan() && !std::isfinite(track)))
        return;
    paint.PushTranslate(f.cx, f.cy);
    paint.PushRotate(pointer);
    paint.PushTranslate(0, g);
    display_draw::TriangleFilledOutlined(paint, 0, 0, 12, 16, -12, 16, 2, b747_white, b747_background);
    paint.Pop();
    display_draw::SetColour(paint, b747_white);
    if (f.MapOrPlan())
        paint.Line(0, g, 0, g + 16, 2);
    else
    {
        paint.PushRotate(track);
        if (f.centred)
        {
            for (float32 side : {1.0f, -1.0f})
            {
                paint.Line(0, side * 0.4f * g, 0, side * g, 2);
                paint.Line(-12, side * 0.45f * g, 12, side * 0.45f * g, 2);
            }
        }
        else
        {
            paint.Line(0, 0, 0, g, 2);
            paint.Line(-12, 0.85f * g, 12, 0.85f * g, 2);
        }
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

// The north arrow in plan mode; the aircraft symbol otherwise.
template <typename P>
void display_b747::DrawNDAircraft(P& paint, const b747_nd::frame& f)
{
    if (f.Plan())
    {
        static const zvstring north("N");
        display_draw::SetColour(paint, b747_green);
        paint.PushTranslate(620, 260);
        paint.Line(0, 0, 0, -100, 2);
        paint.FillTriangle(0, 0, -8, -12, 8, -12);
        paint.Text(0, 8, north, 26.1f, 1);
        paint.Pop();
        return;
    }
    paint.PushTranslate(f.cx, f.cy);
    if (f.centred && !f.Map())
    {
        display_draw::SetColour(paint, b747_white);
        static constexpr float32 kSymbol[][4] = {{-8, 0, -30, 0}, {-8, -40, -15, -40}, {-8, -40, -8, 40},
                                                 {8, 0, 30, 0},   {8, -40, 15, -40},   {8, -40, 8, 40}};
        for (const auto& l : kSymbol)
            paint.Line(l[0], l[1], l[2], l[3], 2);
    }
    else
        display_draw::TriangleColour(paint, 0, 0, -16, -40, 16, -40, 2, b747_white);
    paint.Pop();
}

// The path flown in 0-25 s, 30-55 s and 60-90 s at the present bank and ground speed.
template <typename P>
void display_b747::DrawNDPredictedPath(P& paint, const b747_nd::frame& f)
{
    const display_b747_state& s = state;
    if (!(s.GroundSpeed > 0) || !(std::fabs(s.BankAngle) < b747_nd::kPathBankLimit))
        return;
    const float32 rate = -9.81f * std::tan(s.BankAngle) / s.GroundSpeed;
    const float32 speed = f.e * s.GroundSpeed;
    // A ground speed too large for the canvas's numbers draws no path.
    const float32 turn_radius = rate != 0 ? speed / std::fabs(rate) : 0.0f;
    if (!std::isfinite(speed * 90) || !std::isfinite(turn_radius))
        return;
    static constexpr float32 kPieces[][2] = {{0, 25}, {30, 55}, {60, 90}};
    display_draw::SetColour(paint, b747_white);
    paint.PushTranslate(f.cx, f.cy);
    for (int32 i = 0; i <= std::min(f.range, 2); ++i)
    {
        const float32 t0 = kPieces[i][0], t1 = kPieces[i][1];
        if (std::fabs(s.BankAngle) <= 0.000001f)
            paint.Line(0, speed * t0, 0, speed * t1, 2);
        else
        {
            // The turn centre on the x axis: right of the aircraft in a right turn.
            const float32 radius = speed / std::fabs(rate);
            const float32 centre = rate < 0 ? radius : -radius;
            const float32 start = rate < 0 ? b747_nd::kPi : 0.0f;
            const float32 a0 = start + rate * t0, a1 = start + rate * t1;
            paint.ArcBand(centre, 0, radius, 2, std::min(a0, a1), std::max(a0, a1));
        }
    }
    paint.Pop();
}

// The left pointer a single line, the right one a double line; green for a VOR, cyan for an ADF.
template <typename P>
void display_b747::DrawNDBearingPointer(P& paint, const b747_nd::frame& f, int32 side)
{
    const display_b747_state& s = state;
    const float32 select = side == 0 ? s.ADFVOR1Switch : s.ADFVOR2Switch;
    const bool vor = select > 0.5f;
    if (!vor && !(select < -0.5f))
        return;
    const float32 bearing = vor ? (side == 0 ? s.Radial1 : s.Radial2) : (side == 0 ? s.NDBBearing1 : s.NDBBearing2);
    const float32 g = f.g;
    const float32 turn = b747_nd::kPi - f.track + bearing;
    if (!std::isfinite(turn))
        return;
    display_draw::SetColour(paint, vor ? b747_green : b747_cyan);
    paint.PushTranslate(f.cx, f.cy);
    paint.PushRotate(turn);
    if (side == 0)
    {
        const float32 lines[][4] = {{0, -0.85f * g, 0, -g - 16},       {-8, -g - 16, 0, -g - 4},
                                    {8, -g - 16, 0, -g - 4},           {0, 0.85f * g, 0, g + 16},
                                    {-8, g + 4, 0, g + 16},            {8, g + 4, 0, g + 16},
                                    {-8, 0.85f * g + 8, 8, 0.85f * g + 8}};
        for (const auto& l : lines)
            paint.Line(l[0], l[1], l[2], l[3], 2);
    }
    else
    {
        const float32 q = 0.15f * g;
        const float32 tail[] = {-5, 0, 0, 6, 5, 0, 5, 2 - q, 10, -q, 10, -7 - q,
                                0, -3 - q, -10, -7 - q, -10, -q, -5, 2 - q, -5, 0};
        const float32 head[] = {-5, 0, -10, 0, -10, -6, 10, -6, 10, 0,
                                5, 0, 5, 4 + q, 0, 12 + q, -5, 4 + q, -5, 0};
        paint.PushTranslate(0, -0.85f * g - 6);
        paint.Polyline(tail, 11, 2);
        paint.Pop();
        paint.PushTranslate(0, 0.85f * g + 6);
        paint.Polyline(head, 10, 2);
        paint.Pop();
    }
    paint.Pop();
    paint.Pop();
}

// TO/FROM, the deviation dots, the course arrow and the deviation bar.
template <typename P>
void display_b747::DrawNDCourseDeviation(P& paint, const b747_nd::frame& f)
{
    const display_b747_state& s = state;
    const bool approach = f.mode == b747_nd::kApproach;
    const float32 course = approach ? s.ILSCourse1 : s.OBS1;
    const float32 deviation = approach ? s.ILSLocalizerDeviation : s.LocalizerDeviation;
    const float32 to_from = approach ? s.ILSToFrom1 : s.ToFrom1;
    const float32 g = f.g;
    paint.PushTranslate(f.cx, f.cy);
    display_draw::SetColour(paint, b747_white);
    static const zvstring to("TO"), from("FROM");
    if (to_from > 0)
        paint.Text(0.3f * g + 20, -50, to, 26.1f, 1);
    else if (to_from < 0)
        paint.Text(0.3f * g + 20, -50, from, 26.1f, 1);
    const float32 turn = b747_nd::kPi - f.track + course;
    if (!std::isfinite(turn))
    {
        paint.Pop();
        return;
    }
    paint.PushRotate(turn);
    for (float32 x : {-0.3f * g, -0.15f * g, 0.15f * g, 0.3f * g})
        paint.ArcBand(x, 0, 5, 2, 0, zvmath::kTwoPi32);
    paint.PushRotate(-b747_nd::kPi / 2);
    display_draw::PointerBox(paint, 0.2f * g, 0, 40, 8, 28, 1, 2, b747_magenta);
    display_draw::RectFrameColour(paint, -4, 0.2f * g, 8, 40, 2, b747_magenta);
    paint.Line(0, -g, 0, -0.2f * g - 40, 2);
    paint.Line(0, g, 0, 0.2f * g + 42, 2);
    const float32 bar = 0.3f * g * deviation;
    paint.PushTranslate(bar == bar ? std::clamp(bar, -0.5f * g, 0.5f * g) : 0.0f, 0);
    paint.FillRect(-6, -0.2f * g, 12, 0.4f * g);
    paint.Pop();
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_b747::DrawNDGlideslope(P& paint)
{
    display_draw::SetColour(paint, b747_white);
    for (float32 y : {130.0f, 175.0f, 265.0f, 310.0f})
        paint.ArcBand(630, y, 5, 2, 0, zvmath::kTwoPi32);
    paint.PushClipRect(605, 115, 50, 210);
    paint.PushTranslate(630, 220);
    paint.Line(-12.5f, 0, 12.5f, 0, 2);
    const float32 y = -90 * state.ILSGlideSlopeDeviation;
    display_draw::DiamondColour(paint, 0, y == y ? std::clamp(y, -105.0f, 105.0f) : 0.0f, 15, 25, 3, b747_magenta);
    paint.Pop();
    paint.Pop();
}

// The station and course of approach and VOR modes, the next waypoint of map and plan modes, and
// the vertical deviation scale of the map.
template <typename P>
void display_b747::DrawNDUpperRight(P& paint, const b747_nd::frame& f)
{
    using namespace b747_nd;
    const display_b747_state& s = state;
    zvstring text;
    if (f.mode == kApproach || f.mode == kVOR)
    {
        const bool approach = f.mode == kApproach;
        static const zvstring vor_l("VOR L"), ils_l("ILS L"), crs("CRS"), dme("DME");
        const zvstring& identifier = approach ? s.ILSIdentifier : s.VOR1Identifier;
        display_draw::SetColour(paint, b747_bright_green);
        paint.Text(540, 620, identifier.IsEmpty() ? (approach ? ils_l : vor_l) : identifier, 26.1f, 2);
        display_draw::SetColour(paint, b747_cyan);
        paint.Text(570, 590, crs, 26.1f, 2);
        paint.Text(570, 560, dme, 26.1f, 2);
        display_draw::SetColour(paint, b747_white);
        const float32 frequency = approach ? s.ILSNAV1Frequency : s.NAV1Frequency;
        display_frame::AssignDecimals(text, float64(frequency) * 0.000001, 2);
        if (std::isfinite(frequency))
            paint.Text(550, 620, text, 29, 0);
        display_draw::SetColour(paint, b747_bright_green);
        const float32 course = approach ? s.ILSCourse1 : s.OBS1;
        zvstring::AssignInt64(text, CompassDegrees(course, true), 3, 10);
        if (ShowsDegrees(kCompassOffset, course))
            paint.Text(580, 590, text, 29, 0);
        display_draw::SetColour(paint, b747_white);
        // A distance that is not a number or infinite reads as no distance: dashes on the ILS, nothing on a VOR.
        const float32 distance = approach ? s.ILSDMEDistance1 : s.DMEDistance1;
        if (approach && !(distance >= 0.1f && std::isfinite(distance)))
            text.AssignNarrow(3, "---");
        else
            NauticalMiles(text, distance);
        if (approach || std::isfinite(distance))
            paint.Text(580, 560, text, 29, 0);
        return;
    }
    if (!s.NextWaypointIdentifier.IsEmpty())
    {
        display_draw::SetColour(paint, b747_magenta);
        paint.Text(630, 620, s.NextWaypointIdentifier, 29, 2);
        display_draw::SetColour(paint, b747_white);
        // An arrival time that is not finite or beyond the int range is left out.
        zvstring minutes;
        if (display_frame::AssignReadout(text, std::trunc(float64(s.NextWaypointETAHours)), 2) &&
            display_frame::AssignReadout(minutes, std::trunc(float64(s.NextWaypointETAMinutes)), 2))
        {
            text += minutes;
            text += 'z';
            paint.Text(630, 590, text, 26.1f, 2);
        }
        NauticalMiles(text, s.NextWaypointDistance);
        if (std::isfinite(s.NextWaypointDistance))
            paint.Text(590, 560, text, 26.1f, 2);
        static const zvstring nm("NM");
        paint.Text(630, 560, nm, 26.1f, 2);
    }
    if (f.Map() && s.HasVerticalProfile)
    {
        display_draw::SetColour(paint, b747_white);
        paint.PushTranslate(622, f.centred ? 331.0f : 218.0f);
        paint.Line(0, -80, 0, 80, 2);
        paint.Line(-10, -80, 0, -80, 2);
        paint.Line(-10, 80, 0, 80, 2);
        paint.Line(-20, 0, 0, 0, 2);
        const float32 feet = s.VerticalDeviation * 3.28084f;
        // A deviation beyond the int range shows no number.
        if (feet > 400 && display_frame::AssignReadout(text, float64(std::round(feet * 0.1f)) * 10))
            paint.Text(0, 85, text, 23.2f, 1);
        else if (feet < -400 && display_frame::AssignReadout(text, float64(std::round(-feet * 0.1f)) * 10))
            paint.Text(0, -85, text, 23.2f, 33);
        display_draw::SetColour(paint, b747_magenta);
        const float32 y = 0.2f * feet;
        if (std::isfinite(y))
            display_draw::Diamond(paint, 14, std::clamp(y, -80.0f, 80.0f), 15, 8, 2);
        paint.Pop();
    }
}
