#pragma once
// Screen 6, the navigation display: its input walk, the course and bearing sources every element
// reads, the paint order and the data blocks around the map. The map and its rings are in
// display_q400_nd_map.h, the compass card, pointers and course in display_q400_nd_compass.h.
// Included by display_q400.h after the class.
#include "foundation/zvmath.h"

#include <cmath>

namespace q400_nd
{
using state = display_q400_state;
using entry = state::entry;

// The screen's inputs, with the seven flight-control values that the lower section shows too.
inline constexpr entry kInputs[] = {
    entry::Float("Heading", &state::Heading),
    entry::Float("Declination", &state::Declination),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Flag("SelectedHeadingActive", &state::SelectedHeadingActive),
    entry::Float("MagneticTrack", &state::MagneticTrack),
    entry::Float("GroundSpeed", &state::GroundSpeed),
    entry::Float("TrueAirspeed", &state::TrueAirspeed),
    entry::Float("WindSpeed", &state::WindSpeed),
    entry::Float("WindDirection", &state::WindDirection),
    entry::Flag("FullMode", &state::FullMode),
    entry::Flag("NavigationSourceNAV", &state::NavigationSourceNAV),
    entry::Int("Range", &state::Range),
    entry::Int("MapDataSelect", &state::MapDataSelect),
    entry::Flag("ShowTerrain", &state::ShowTerrain),
    entry::Int("WeatherRadarMode", &state::WeatherRadarMode),
    entry::Int("BearingSource1", &state::BearingSource1),
    entry::Int("BearingSource2", &state::BearingSource2),
    entry::Int("NavigationSource", &state::NavigationSource),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV1LocalizerSignalStrength", &state::NAV1LocalizerSignalStrength),
    entry::Float("NAV2LocalizerSignalStrength", &state::NAV2LocalizerSignalStrength),
    entry::Float("NAV1GlideSlopeSignalStrength", &state::NAV1GlideSlopeSignalStrength),
    entry::Float("NAV2GlideSlopeSignalStrength", &state::NAV2GlideSlopeSignalStrength),
    entry::Float("NAV1LocalizerDeviation", &state::NAV1LocalizerDeviation),
    entry::Float("NAV2LocalizerDeviation", &state::NAV2LocalizerDeviation),
    entry::Float("NAV1Radial", &state::NAV1Radial),
    entry::Float("NAV2Radial", &state::NAV2Radial),
    entry::Float("NAV1ToFrom", &state::NAV1ToFrom),
    entry::Float("NAV2ToFrom", &state::NAV2ToFrom),
    entry::Float("NAV1SelectedCourse", &state::NAV1SelectedCourse),
    entry::Float("NAV2SelectedCourse", &state::NAV2SelectedCourse),
    entry::Float("DME1Strength", &state::DME1Strength),
    entry::Float("DME2Strength", &state::DME2Strength),
    entry::Float("DME1Distance", &state::DME1Distance),
    entry::Float("DME2Distance", &state::DME2Distance),
    entry::Float("DME1Time", &state::DME1Time),
    entry::Float("DME2Time", &state::DME2Time),
    entry::Float("ADF1SignalStrength", &state::ADF1SignalStrength),
    entry::Float("ADF2SignalStrength", &state::ADF2SignalStrength),
    entry::Float("ADF1Bearing", &state::ADF1Bearing),
    entry::Float("ADF2Bearing", &state::ADF2Bearing),
    entry::Text("FMS1NextWaypointIdentifier", &state::FMS1NextWaypointIdentifier),
    entry::Text("FMS2NextWaypointIdentifier", &state::FMS2NextWaypointIdentifier),
    entry::Float("FMS1NextWaypointTrack", &state::FMS1NextWaypointTrack),
    entry::Float("FMS2NextWaypointTrack", &state::FMS2NextWaypointTrack),
    entry::Float("FMS1NextWaypointDistance", &state::FMS1NextWaypointDistance),
    entry::Float("FMS2NextWaypointDistance", &state::FMS2NextWaypointDistance),
    entry::Float("FMS1NextWaypointTime", &state::FMS1NextWaypointTime),
    entry::Float("FMS2NextWaypointTime", &state::FMS2NextWaypointTime),
    entry::Float("FMS1LateralDeviation", &state::FMS1LateralDeviation),
    entry::Float("FMS2LateralDeviation", &state::FMS2LateralDeviation),
    entry::Float("FMS1TopOfDescentIn", &state::FMS1TopOfDescentIn),
    entry::Float("FMS2TopOfDescentIn", &state::FMS2TopOfDescentIn),
    entry::Float("FMS1TopOfClimbIn", &state::FMS1TopOfClimbIn),
    entry::Float("FMS2TopOfClimbIn", &state::FMS2TopOfClimbIn),
    entry::Float("LeftOuterSpoiler", &state::LeftOuterSpoiler),
    entry::Float("LeftInnerSpoiler", &state::LeftInnerSpoiler),
    entry::Float("RightOuterSpoiler", &state::RightOuterSpoiler),
    entry::Float("RightInnerSpoiler", &state::RightInnerSpoiler),
    entry::Float("Rudder", &state::Rudder),
    entry::Float("LeftElevator", &state::LeftElevator),
    entry::Float("RightElevator", &state::RightElevator),
};

inline const display_q400::reader& Reader()
{
    static const display_q400::reader walk(kInputs);
    return walk;
}

// Signals count above this.
inline constexpr float32 kSignal = 0.01f;
inline constexpr float32 kMetresToMiles = 0.00053996f;
inline constexpr float32 kKnotsPerMetrePerSecond = 1.943844f;
// The wind shows above 3 kt. Compared in m/s: a wind of exactly 3 kt given in m/s would otherwise
// show or not by the rounding of the conversion.
inline constexpr float32 kWindShown = float32(3.0 / 1.943844);
// A selected heading this far off the heading shows its line and the HDG block (45 degrees).
inline constexpr float32 kSelectedHeadingOff = 0.7852499f;
inline constexpr float32 kTextSize = 26.1f;
inline constexpr float32 kLargeSize = 31.9f;
inline constexpr float32 kSmallSize = 23.2f;

// The course source: the own side's NAV receiver or its FMS.
struct course_source
{
    bool nav = false;
    int32 side = 0;  // 0 side 1, 1 side 2
    const float32* colour = q400_pink_b;
    const zvstring* name = nullptr;
    float32 course = 0;
    const zvstring* identifier = nullptr;  // FMS: the active waypoint, empty for none
    float32 frequency = 0;                 // NAV: Hz
    bool distance_valid = false;
    float32 distance = 0;
    float32 time = 0;
    bool deviation_valid = false;
    float32 to_from = 0;
    float32 deviation = 0;
};

// What every element of the screen reads, computed once per frame.
struct sources
{
    bool ils[2] = {false, false};
    // Bearing sources 1 and 2: the input's value, its label, and whether its VOR pointer shows.
    int32 bearing[2] = {0, 0};
    const zvstring* bearing_label[2] = {nullptr, nullptr};
    bool vor_valid[2] = {false, false};
    course_source course;
    int32 range = 0;  // kept in 0..5
};

// ILS by an odd tenth of 108.1 to 111.95 MHz, or by a glide-slope signal.
inline bool IsILS(float32 frequency, float32 glide_slope)
{
    const float32 f = frequency * 1e-6f;
    const bool localizer_channel = f >= 108.0999f && f <= 111.95f && display_frame::ToInt(f * 10) % 2 == 1;
    return localizer_channel || glide_slope > kSignal;
}

inline const zvstring& BearingLabel(int32 source, int32 side)
{
    static const zvstring labels[2][5] = {
        {zvstring("    "), zvstring("VOR1"), zvstring("ADF1"), zvstring("FMS1"), zvstring("AUX1")},
        {zvstring("    "), zvstring("VOR2"), zvstring("ADF2"), zvstring("FMS2"), zvstring("AUX2")},
    };
    return labels[side][source >= 1 && source <= 4 ? source : 0];
}

// A range code outside 0..5 would read past the label table and make the scale absurd; both use
// the code kept in 0..5.
inline int32 RangeIndex(int32 range) { return range < 0 ? 0 : (range > 5 ? 5 : range); }

inline sources ComputeSources(const state& s, bool pilot)
{
    static const zvstring kNames[2][3] = {
        {zvstring("ILS1"), zvstring("VOR1"), zvstring("FMS1")},
        {zvstring("ILS2"), zvstring("VOR2"), zvstring("FMS2")},
    };
    sources out;
    out.ils[0] = IsILS(s.NAV1Frequency, s.NAV1GlideSlopeSignalStrength);
    out.ils[1] = IsILS(s.NAV2Frequency, s.NAV2GlideSlopeSignalStrength);
    out.bearing[0] = s.BearingSource1;
    out.bearing[1] = s.BearingSource2;
    out.bearing_label[0] = &BearingLabel(s.BearingSource1, 0);
    out.bearing_label[1] = &BearingLabel(s.BearingSource2, 1);
    out.vor_valid[0] = s.NAV1LocalizerSignalStrength > kSignal && !out.ils[0];
    out.vor_valid[1] = s.NAV2LocalizerSignalStrength > kSignal && !out.ils[1];
    out.range = RangeIndex(s.Range);

    course_source& c = out.course;
    c.side = pilot ? 0 : 1;
    const bool one = c.side == 0;
    c.nav = s.NavigationSourceNAV;
    if (c.nav)
    {
        c.colour = q400_cyan_b;
        c.name = &kNames[c.side][out.ils[c.side] ? 0 : 1];
        c.course = one ? s.NAV1SelectedCourse : s.NAV2SelectedCourse;
        c.frequency = one ? s.NAV1Frequency : s.NAV2Frequency;
        c.distance_valid = (one ? s.DME1Strength : s.DME2Strength) > kSignal;
        c.distance = one ? s.DME1Distance : s.DME2Distance;
        c.time = one ? s.DME1Time : s.DME2Time;
        c.deviation_valid = (one ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength) > kSignal;
        c.to_from = one ? s.NAV1ToFrom : s.NAV2ToFrom;
        c.deviation = one ? s.NAV1LocalizerDeviation : s.NAV2LocalizerDeviation;
    }
    else
    {
        c.colour = q400_pink_b;
        c.name = &kNames[c.side][2];
        c.identifier = one ? &s.FMS1NextWaypointIdentifier : &s.FMS2NextWaypointIdentifier;
        const bool guided = !c.identifier->IsEmpty();
        c.course = guided ? (one ? s.FMS1NextWaypointTrack : s.FMS2NextWaypointTrack) : zvmath::kPi32 / 2;
        c.distance_valid = guided;
        c.distance = one ? s.FMS1NextWaypointDistance : s.FMS2NextWaypointDistance;
        c.time = one ? s.FMS1NextWaypointTime : s.FMS2NextWaypointTime;
    }
    return out;
}

// (pi/2 - angle) in whole degrees 0..360, three digits. In 32-bit floats, so that a stored angle
// of pi/2 reads exactly north. An angle that is not finite shows nothing, nor one beyond the int32
// range in degrees before its wrap, nor one whose wrap into a turn leaves it outside (its digits
// lost to the float's precision).
inline void AssignDegrees(zvstring& text, float32 angle, bool zero_as_360)
{
    const float32 from_north = zvmath::kPi32 / 2 - angle;
    const float32 wrapped = zvmath::WrapFloat(from_north, 0, zvmath::kTwoPi32);
    if (!display_frame::Showable(float64(from_north) * 57.3) ||
        !(wrapped >= 0 && wrapped <= zvmath::kTwoPi32))  // false for NaN and the infinities too
    {
        text.SetLength(0);
        return;
    }
    int64 degrees = zvmath::TruncateInt64(std::round(float64(wrapped * 57.3f)));
    if (degrees == 0 && zero_as_360)
        degrees = 360;
    zvstring::AssignInt64(text, degrees, 3, 10);
}

// Hours and minutes, each two digits: hours = (t / 3600) mod 60, minutes = (t / 60) mod 60.
inline void AssignTime(zvstring& text, float32 seconds)
{
    // Beyond the int64 range no time: a saturated count of seconds is no clock.
    const float64 rounded = std::round(float64(seconds));
    if (!zvmath::FitsInt64(rounded))
    {
        text.SetLength(0);
        return;
    }
    const int64 t = zvmath::TruncateInt64(rounded);
    zvstring minutes;
    zvstring::AssignInt64(text, (t / 3600) % 60, 2, 10);
    zvstring::AssignInt64(minutes, (t / 60) % 60, 2, 10);
    text += ':';
    text += minutes;
}

// The selected heading is far enough off to show its line and the HDG block.
inline bool SelectedHeadingShown(const state& s)
{
    const float32 off = zvmath::WrapFloat(s.SelectedHeading - s.Heading, -zvmath::kPi32, zvmath::kPi32);
    return s.SelectedHeadingActive || std::fabs(off) >= kSelectedHeadingOff;
}

template <typename P>
void DrawHeadingBlock(display_q400& d, P& paint)
{
    const state& s = d.state;
    if (!SelectedHeadingShown(s))
        return;
    static const zvstring hdg("HDG"), degree(u"\u00b0");
    zvstring value;
    AssignDegrees(value, s.SelectedHeading, true);
    float32 w = 0, h = 0;
    display_draw::SetColour(paint, q400_white);
    paint.Text(15, 722, hdg, kTextSize, 0);
    paint.TextSize(hdg, kTextSize, w, h);
    const float32 x = 15 + w;
    display_draw::SetColour(paint, q400_cyan_d);
    paint.Text(x, 720, value, kLargeSize, 0);
    paint.TextSize(value, kLargeSize, w, h);
    display_draw::SetColour(paint, q400_white);
    paint.Text(x + w, 720, degree, kLargeSize, 0);
}

template <typename P>
void DrawCourseBlock(P& paint, const course_source& c)
{
    static const zvstring degree(u"\u00b0"), no_distance("--.-"), miles(" NM");
    zvstring text;
    display_draw::SetColour(paint, c.colour);
    paint.Text(579, 782, *c.name, kLargeSize, 2);
    AssignDegrees(text, c.course, true);
    paint.Text(639, 782, text, kLargeSize, 2);
    display_draw::SetColour(paint, q400_white);
    paint.Text(645, 782, degree, kLargeSize, 1);
    display_draw::SetColour(paint, c.colour);
    if (c.nav)
    {
        q400_text::AssignDecimals(text, float64(c.frequency) * 1e-6, 3);
        paint.Text(645, 758.51f, text, kTextSize, 2);
    }
    else if (!c.identifier->IsEmpty())
        paint.Text(645, 758.51f, *c.identifier, kTextSize, 2);
    // A distance that is not finite reads as no distance.
    const bool distance = c.distance_valid && std::isfinite(c.distance);
    if (distance)
        q400_text::AssignDecimals(text, float64(c.distance * kMetresToMiles), 1);
    paint.Text(605, 735.02f, distance ? text : no_distance, kTextSize, 2);
    display_draw::SetColour(paint, q400_white);
    paint.Text(645, 735.02f, miles, kSmallSize, 2);
    if (c.time > 0 && std::isfinite(c.time))
    {
        AssignTime(text, c.time);
        display_draw::SetColour(paint, c.colour);
        paint.Text(645, 711.53f, text, kSmallSize, 2);
    }
}

template <typename P>
void DrawCrossTrack(display_q400& d, P& paint, const course_source& c)
{
    if (d.state.FullMode || c.nav || c.identifier->IsEmpty())
        return;
    static const zvstring left("L"), right("R"), miles("NM");
    const float32 x = (c.side == 0 ? d.state.FMS1LateralDeviation : d.state.FMS2LateralDeviation) * kMetresToMiles;
    zvstring value;
    q400_text::AssignDecimals(value, float64(std::fabs(x)), 1);
    display_draw::SetColour(paint, q400_pink_b);
    paint.Text(334 - 45, 240, x > 0 ? left : right, kTextSize, 1);
    paint.Text(334, 240, value, kTextSize, 1);
    display_draw::SetColour(paint, q400_white);
    paint.Text(334 + 45, 240, miles, kSmallSize, 1);
}

template <typename P>
void DrawSpeedsAndWind(display_q400& d, P& paint)
{
    const state& s = d.state;
    static const zvstring tas("TAS"), gs("GS"), no_wind("--- ");
    zvstring value;
    display_draw::SetColour(paint, q400_white);
    paint.Text(15, 334, tas, kTextSize, 0);
    q400_text::AssignDecimals(value, float64(s.TrueAirspeed * kKnotsPerMetrePerSecond), 0);
    paint.Text(105, 334, value, kTextSize, 2);
    paint.Text(15, 310.8f, gs, kTextSize, 0);
    q400_text::AssignDecimals(value, float64(s.GroundSpeed * kKnotsPerMetrePerSecond), 0);
    display_draw::SetColour(paint, q400_pink_b);
    paint.Text(105, 310.8f, value, kTextSize, 2);
    if (!(s.WindSpeed > kWindShown))
    {
        display_draw::SetColour(paint, q400_white);
        paint.Text(105, 360.1f, no_wind, 29, 2);
        return;
    }
    display_draw::SetColour(paint, q400_green);
    // The arrow needs a finite direction against a finite heading.
    const float32 wind = s.WindDirection - s.Heading + zvmath::kPi32 / 2;
    if (std::isfinite(wind))
    {
        paint.PushTranslate(41.1f, 370.54f);
        paint.PushRotate(wind);
        paint.Line(-9, 0, 9, 0, 2);
        paint.Line(9, 0, 5.04f, 3.96f, 2);
        paint.Line(9, 0, 5.04f, -3.96f, 2);
        paint.Pop();
        paint.Pop();
    }
    q400_text::AssignDecimals(value, float64(s.WindSpeed * kKnotsPerMetrePerSecond), 0);
    display_draw::SetColour(paint, q400_white);
    paint.Text(105, 354.88f, value, 29, 2);
}

template <typename P>
void DrawBearingLabels(P& paint, const sources& src)
{
    if (src.bearing[0] != 0)
    {
        display_draw::SetColour(paint, q400_white);
        paint.PushTranslate(24.5f, 281.8f);
        paint.Circle(0, 0, 7.5f, 2);
        paint.Line(7.5f, 0, 20, 0, 2);
        paint.Text(32.5f, 0, *src.bearing_label[0], kTextSize, 16);
        paint.Pop();
    }
    if (src.bearing[1] != 0)
    {
        display_draw::SetColour(paint, q400_green);
        paint.PushTranslate(563.25f, 275.55f);
        const float32 diamond[8] = {0, 0, 6.25f, 6.25f, 0, 12.5f, -6.25f, 6.25f};
        paint.Polygon(diamond, 4, 2);
        paint.PushTranslate(-6.25f, 6.25f);
        paint.Line(6.25f, 6.25f, -10, 6.25f, 2);
        paint.Line(6.25f, -6.25f, -10, -6.25f, 2);
        paint.Text(17.5f, 0, *src.bearing_label[1], kTextSize, 16);
        paint.Pop();
        paint.Pop();
    }
}
}  // namespace q400_nd

// The map and the compass use the sources above; the screen below draws them.
#include "displays/q400/display_q400_nd_map.h"
#include "displays/q400/display_q400_nd_compass.h"

template <typename P>
void display_q400::RenderNavigationDisplay(P& paint)
{
    q400_walk::Walk(q400_nd::Reader(), Inputs, state);
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    DrawNavigationDisplay(paint);
    DrawDMEReadouts(paint);
}

template <typename P>
void display_q400::DrawNavigationDisplay(P& paint)
{
    using namespace q400_nd;
    const sources src = ComputeSources(state, IsPilot);
    const bool arc = !state.FullMode;
    const float32 w = state.NavigationSourceNAV ? 235 : 265;
    paint.PushClipRect(0, w, kCanvasWidth, kCanvasHeight - w);
    DrawMap(*this, paint, src);
    if (arc)
        DrawCompass(*this, paint, src);
    paint.Pop();
    if (!arc)
        DrawRose(paint, src);
    DrawMasks(paint, arc);

    static const zvstring nav("NAV"), apt("APT");
    display_draw::SetColour(paint, q400_blue);
    if (state.MapDataSelect == 1 || state.MapDataSelect == 3)
        paint.Text(15, 426, nav, kTextSize, 0);
    if (state.MapDataSelect >= 2)
        paint.Text(15, 396, apt, kTextSize, 0);
    DrawWeatherTerrainText(*this, paint);

    if (arc)
        DrawArcExtras(*this, paint, src);
    DrawHeadingBlock(*this, paint);
    DrawCourseBlock(paint, src.course);
    DrawCrossTrack(*this, paint, src.course);
    DrawSpeedsAndWind(*this, paint);
    DrawBearingLabels(paint, src);
}

template <typename P>
void display_q400::DrawDMEReadouts(P& paint)
{
    static const zvstring labels[2] = {zvstring("DME1 "), zvstring("DME2 ")};
    static const zvstring none("---"), miles(" NM");
    const float32 xs[2] = {15, 495};
    const float32 distances[2] = {state.DME1Distance, state.DME2Distance};
    display_draw::SetColour(paint, q400_white);
    for (int32 i = 0; i < 2; ++i)
    {
        paint.Text(xs[i], 235, labels[i], q400_nd::kTextSize, 0);
        float32 w = 0, h = 0;
        paint.TextSize(labels[i], q400_nd::kTextSize, w, h);
        // Unlike the flight display's readouts: any distance of a whole metre counts, whatever
        // the signal.
        zvstring text;
        if (zvmath::TruncateInt64(float64(distances[i])) != 0)
            q400_text::AssignDecimals(text, float64(distances[i] * q400_nd::kMetresToMiles), 1);
        else
            text = none;
        text += miles;
        paint.Text(xs[i] + w, 235, text, q400_nd::kTextSize, 0);
    }
}
