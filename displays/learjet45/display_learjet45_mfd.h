/*
 * Draws the multifunction display: the moving map in a heading-up arc or north-up plan frame, its
 * waypoint, air-data and wind blocks, the system page band and the soft-key legends of the current
 * menu level. RenderMfd reads the inputs first, then paints the map, the page and the menu, so
 * each later layer covers the earlier ones. The map frame picked by PlanMode sets the radius,
 * centre, range limit and scale used by every map layer. Results pass through the shared
 * readout_text and readout_digits buffers, which each block rewrites before it draws.
 */
#pragma once
// Screen 3, the multifunction display: the moving map (heading-up arc or north-up plan) with its
// data blocks, the system page band and the soft-key legends of the menu level.
#include "displays/learjet45/display_learjet45.h"

#include <cmath>
#include <optional>

namespace learjet45_mfd
{
constexpr float32 kSize = 29;
constexpr float32 kKnotsPerMetrePerSecond = 1.943844f;
constexpr float32 kMilesPerMetre = 0.00053996f;
constexpr float32 kHalfPi = zvmath::kPi32 / 2;
// Wind speeds in metres per second above this magnitude open the wind box.
constexpr float32 kWindBoxSpeed = 9.71922218799591f;
// Indexed by RangeSelect through RangeOf; the frame's limit caps the index, so plan can reach 300
// NM and arc 1000 NM.
constexpr float32 kRanges[] = {5, 10, 25, 50, 100, 200, 300, 500, 1000};

// The presentation of the map: arc (heading up) or plan (north up).
struct map_frame
{
    float32 radius;
    float32 cx, cy;
    // Highest index into kRanges this frame allows (8 for arc, 6 for plan).
    int32 limit;
    // Screen units that one range length covers: arc uses half its radius, so the half-range arc
    // at R/2 carries the range label; plan uses the full radius, so the circle at R does.
    float32 units_per_range;
};
constexpr map_frame kArc = {297, 315, 390, 8, 148.5f};
constexpr map_frame kPlan = {178.2f, 315, 570, 6, 178.2f};

// The range in nautical miles of a selection: limited by the presentation from above and, since
// the table has no entry below its first, to that first one (5 NM) from below.
inline float32 RangeOf(int32 selection, int32 limit)
{
    // Example: selection 9 in arc gives index 8, 1000 NM; selection 7 in plan gives index 6, 300
    // NM; selection -1 gives 5 NM.
    return kRanges[selection < 0 ? 0 : (selection > limit ? limit : selection)];
}

// By whole turns into lower..upper; a NaN stays NaN. A value of many turns is first reduced to
// less than one, which a count of turns would not reach.
inline float32 WholeTurns(float32 value, float32 lower, float32 upper)
{
    const float64 turn = zvmath::kTwoPi;
    if (std::fabs(value) > 1e6f)
        value = float32(std::fmod(float64(value), turn));
    // Below the band, adds as many turns as fit into the distance from the value up to upper,
    // which lifts it into the band.
    if (value < lower)
        return float32(float64(value) + turn * float64(display_frame::ToInt((float64(upper) - value) / turn)));
    if (value > upper)
        return float32(float64(value) - turn * float64(display_frame::ToInt((float64(value) - lower) / turn)));
    return value;
}

// Nineteen x,y pairs (38 floats) outlining the own-aircraft symbol around the map centre; Polygon
// is passed the point count 19.
constexpr float32 kOwnAircraft[] = {0,     22.5f, -4.5f, 15,  -4.5f, 3,     -22.5f, -6,   -22.5f, -12,
                                    -4.5f, -6,    -4.5f, -18, -12,   -22.5f, -12,   -28.5f, -4.5f, -24,
                                    4.5f,  -24,   12,    -28.5f, 12,  -22.5f, 4.5f,  -18,  4.5f,  -6,
                                    22.5f, -12,   22.5f, -6,  4.5f,  3,     4.5f,   15};
}  // namespace learjet45_mfd

template <typename P>
void display_learjet45::RenderMfd(P& paint)
{
    // The inputs are read before anything is drawn so every layer uses the same frame of state.
    ReadMfdInputs();
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, learjet45_background);
    DrawMfdMap(paint);
    DrawSystemPage(paint, state.Page);
    display_draw::SetColour(paint, learjet45_white);
    DrawMfdMenu(paint, state.Page, state.MenuPage);
}

template <typename P>
void display_learjet45::DrawMfdMap(P& paint)
{
    using namespace learjet45_mfd;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    const bool plan = s.PlanMode;
    const map_frame& f = plan ? kPlan : kArc;
    const float32 R = f.radius;
    const float32 range = RangeOf(s.RangeSelect, f.limit);

    // 1: the next waypoint of FMS 1.
    if (!s.FMS1NextWaypointIdentifier.IsEmpty())
    {
        static const zvstring kMiles("NM"), kMinutes("MIN");
        SetColour(paint, learjet45_green);
        paint.Text(18, 709, s.FMS1NextWaypointIdentifier, kSize, 0);
        // A value that is not finite, or beyond the int32 range in degrees before its wrap, leaves
        // its line out.
        float32 track = std::fmod(s.FMS1NextWaypointTrack * 57.3f, 360.0f);
        if (track < 0)
            track += 360;
        if (display_frame::Showable(float64(s.FMS1NextWaypointTrack) * 57.3) &&
            display_frame::AssignReadout(readout_text, std::trunc(float64(track)), 3))
            paint.Text(18, 680, readout_text, kSize, 0);
        // Metres to nautical miles with one decimal.
        learjet45_text::AssignDecimals(readout_text, float64(s.FMS1NextWaypointDistance * kMilesPerMetre), 1);
        if (std::isfinite(s.FMS1NextWaypointDistance))
        {
            paint.Text(18, 651, readout_text, kSize, 0);
            paint.Text(67, 651, kMiles, kSize, 0);
        }
        // Whole minutes to go, also beyond the hour.
        const float32 to_go = s.FMS1NextWaypointTime - s.UniversalTime;
        if (const std::optional<int32> seconds = display_frame::Readout(std::round(float64(to_go))))
        {
            // Integer division truncates toward zero: 125 s shows 2 minutes and -59 s shows 0.
            zvstring::AssignInt64(readout_text, *seconds / 60, 0, 10);
            paint.Text(18, 622, readout_text, kSize, 0);
            paint.Text(67, 622, kMinutes, kSize, 0);
        }
    }

    // 2: air data.
    static const zvstring kTas("TAS"), kSat("SAT"), kGroundSpeed("GSPD");
    SetColour(paint, learjet45_cyan);
    paint.Text(551, 709, kTas, kSize, 0);
    paint.Text(551, 680, kSat, kSize, 0);
    paint.Text(551, 651, kGroundSpeed, kSize, 0);
    SetColour(paint, learjet45_white);
    // Knots and degrees Celsius, whole.
    const struct
    {
        float32 value;
        float64 converted;
        float32 y;
    } air_data[] = {{s.TrueAirSpeed, float64(s.TrueAirSpeed) * float64(kKnotsPerMetrePerSecond), 709},
                    {s.StaticAirTemperature, float64(s.StaticAirTemperature) - 273.15, 680},
                    {s.GroundSpeed, float64(s.GroundSpeed) * float64(kKnotsPerMetrePerSecond), 651}};
    for (const auto& row : air_data)
    {
        if (display_frame::AssignReadout(readout_text, row.converted, 0, row.value))
            paint.Text(540, row.y, readout_text, kSize, 2);
    }

    // 3: the map's layers under the clips.
    paint.PushClipRect(10, 300, 610, 454);
    paint.PushTranslate(f.cx, f.cy);
    if (!plan)
        paint.PushClipRect(-R, -90, 2 * R, 500);
    const float64 map_heading =
        plan ? float64(s.Declination) + zvmath::kPi / 2 : float64(s.MagneticHeading) + float64(s.Declination);
    moving_map.SetHeading(map_heading);
    moving_map.SetRadius(R);
    // Screen units per metre: with arc at 50 NM, 50 NM maps to 148.5 units, half the radius of
    // 297.
    moving_map.SetScale(float64(f.units_per_range) * float64(kMilesPerMetre) / float64(range));
    moving_map.SetSymbolSize(30);
    // Without the model's navigation database there is nothing to put on the map, and without a
    // finite heading no way to turn it.
    if (moving_map.navigation && std::isfinite(map_heading))
    {
        if (s.DataVisible)
            moving_map.DrawNDBs(paint);
        // NavigationAirports 1 shows VORs, 2 airports, 3 both; the menu frames its NAV and APT
        // legends by the same tests.
        if (s.NavigationAirports == 1 || s.NavigationAirports == 3)
            moving_map.DrawVORs(paint);
        if (s.NavigationAirports >= 2)
            moving_map.DrawAirports(paint);
        moving_map.DrawRoute(paint);

        // 4, 5: top of descent and top of climb on the route.
        const bool second = s.NavigationSourceThisSide == 3;
        const float32 descent = second ? s.FMS2TopOfDescentIn : s.FMS1TopOfDescentIn;
        const float32 climb = second ? s.FMS2TopOfClimbIn : s.FMS1TopOfClimbIn;
        static const zvstring kDescent("#TOD"), kClimb("#TOC");
        SetColour(paint, learjet45_white);
        float32 x = 0, y = 0;
        // A distance of zero or less, or not finite, leaves its marker off the route.
        if (descent > 0 && std::isfinite(descent))
        {
            moving_map.RouteDistanceScreenPosition(x, y, descent);
            paint.Circle(x, y, 10, 2);
            paint.Text(x + 10, y, kDescent, kSize, 16);
        }
        if (climb > 0 && std::isfinite(climb))
        {
            moving_map.RouteDistanceScreenPosition(x, y, climb);
            paint.Circle(x, y, 10, 2);
            paint.Text(x + 10, y, kClimb, kSize, 16);
            // The flight level stays out without a selected altitude (not finite, or beyond the
            // int32 range).
            static const zvstring kFlightLevel("FL");
            if (const std::optional<int32> feet =
                    display_frame::Readout(std::trunc(float64(s.SelectedAltitude) * 3.28084 + 0.5)))
            {
                readout_text = kFlightLevel;
                // Feet in hundreds: a selected altitude of 35000 ft gives FL350.
                zvstring::AssignInt64(readout_digits, *feet / 100, 2, 10);
                readout_text += readout_digits;
                paint.Text(x + 10, y - 29, readout_text, kSize, 16);
            }
        }
    }

    // 6: own aircraft, then the clips and the translation go.
    if (plan)
    {
        SetColour(paint, learjet45_yellow);
        // The plan symbol is rotated by heading less a quarter turn; a non-finite heading draws no
        // symbol.
        if (std::isfinite(s.MagneticHeading - kHalfPi))
        {
            paint.PushRotate(s.MagneticHeading - kHalfPi);
            paint.Polygon(kOwnAircraft, 19, 2);
            paint.Pop();
        }
    }
    else
    {
        SetColour(paint, learjet45_white);
        // The arc symbol is drawn unrotated, since the map itself turns with the heading.
        paint.Polygon(kOwnAircraft, 19, 2);
        paint.Pop();  // the arc's clip
    }
    // These two pops remove the translation and the outer clip pushed in section 3; the arc's own
    // clip was popped above, so both branches leave the stack balanced.
    paint.Pop();
    paint.Pop();

    // 7: wind.
    if (std::fabs(s.WindSpeed) > kWindBoxSpeed && std::isfinite(s.WindSpeed))
    {
        SetColour(paint, learjet45_background);
        // The background fill blanks the map beneath the wind box before its digits and arrow go
        // on top.
        paint.FillRect(13, 431, 70, 35);
        SetColour(paint, learjet45_white);
        if (display_frame::AssignReadout(readout_text, float64(s.WindSpeed) * float64(kKnotsPerMetrePerSecond)))
            paint.Text(18, 436, readout_text, kSize, 0);
        paint.PushTranslate(67, 450.5f);
        if (std::isfinite(s.WindHeading - s.MagneticHeading + kHalfPi))
        {
            // The arrow is turned by the wind direction relative to the aircraft's heading plus a
            // quarter turn.
            paint.PushRotate(s.WindHeading - s.MagneticHeading + kHalfPi);
            paint.Line(0, 0, 20, 0, 2);
            paint.Line(10, 7, 20, 0, 2);
            paint.Line(10, -7, 20, 0, 2);
            paint.Pop();
        }
        paint.Pop();
    }

    // 8: the presentation.
    learjet45_text::AssignDecimals(readout_digits, float64(range), 0);
    paint.PushTranslate(f.cx, f.cy);
    SetColour(paint, learjet45_white);
    if (plan)
    {
        paint.Circle(0, 0, R, 2);
        static const zvstring kNorth("N");
        float32 w = 0, h = 0;
        paint.TextSize(kNorth, kSize, w, h);
        // The north arrow and its N sit 285 units left of the centre, with line gaps above and
        // below the letter sized by its text height.
        paint.PushTranslate(-285, 0);
        static constexpr float32 kHead[] = {10, 30, 0, 40, -10, 30};
        paint.Polyline(kHead, 3, 2);
        paint.Line(0, h / 2, 0, 40, 2);
        paint.Text(0, 0, kNorth, kSize, 17);
        paint.Line(0, -40, 0, -h / 2, 2);
        paint.Pop();
        paint.TextSize(readout_digits, kSize, w, h);
        SetColour(paint, learjet45_background);
        // Background rectangles the size of the range digits blank the circle under each label at
        // either end of its horizontal diameter.
        paint.FillRect(-R - w / 2, -h / 2, w, h);
        paint.FillRect(R - w / 2, -h / 2, w, h);
        SetColour(paint, learjet45_white);
        paint.Text(-R, 0, readout_digits, kSize, 17);
        paint.Text(R, 0, readout_digits, kSize, 17);
    }
    else
    {
        paint.ArcBand(0, 0, R, 2, 0.5235602f, 2.617801f);

        // The compass: marks every 5 degrees, long every 10, labels every 30. A heading that is not
        // finite draws no compass, heading bug, track pointer or heading digits; the marks handle
        // t in [0, 720), and a heading beyond that is first reduced to one turn.
        const bool known = std::isfinite(s.MagneticHeading);
        // Degrees of the card: the fallback reduces kHalfPi minus the heading to one turn, so t is
        // in range for any finite heading and is zero when the heading is not finite.
        float32 t = (7.853982f - s.MagneticHeading) * 57.3f;
        if (!(t >= 0 && t < 720))
            t = known ? WholeTurns(kHalfPi - s.MagneticHeading, 0, zvmath::kTwoPi32) * 57.3f : 0;
        // u is a multiple of 5 near t, and p, 55 degrees below it (wrapped by 360 when negative),
        // is the first of 24 marks spanning 115 degrees.
        const int32 u = 5 * display_frame::ToInt(float64(t * 0.2f));
        const int32 p = display_frame::ToInt(float64(u - 55)) < 0 ? u + 305 : u - 55;
        static const zvstring kNorth("N"), kEast("E"), kSouth("S"), kWest("W");
        if (known)
        {
            paint.PushClipRect(-R, 0.4999666f * R, 2 * R, R);
            for (int32 k = 0; k <= 23; ++k)
            {
                const int32 q = p + 5 * k;
                // Each mark is rotated by its offset from t in degrees, converted to radians, so
                // marks slide smoothly as the heading changes.
                paint.PushRotate((t - float32(u) - 305 - 5 * float32(k)) * 0.01745201f);
                paint.PushTranslate(0, R);
                if (q % 10 == 0)
                    paint.Line(0, -23.76f, 0, 0, 2);
                if (q % 30 == 0)
                {
                    // Folds q into 0..360 for the label: compass points at 0/360, 90, 180 and 270,
                    // otherwise tens of degrees, so 120 reads 12.
                    const int32 w = q < 0 ? q + 360 : (q > 360 ? q - 360 : q);
                    const zvstring* label = nullptr;
                    if (w == 0 || w == 360)
                        label = &kNorth;
                    else if (w == 90)
                        label = &kEast;
                    else if (w == 180)
                        label = &kSouth;
                    else if (w == 270)
                        label = &kWest;
                    else
                    {
                        zvstring::AssignInt64(readout_text, w / 10, 0, 10);
                        label = &readout_text;
                    }
                    paint.Text(0, -53.46f, *label, kSize, 1);
                }
                // Every mark gets this short tick; multiples of 10 also got the longer one above.
                paint.Line(0, -14.85f, 0, 0, 2);
                paint.Pop();
                paint.Pop();
            }
            paint.Pop();
        }

        // The selected heading: a marker within 55 degrees either side, else its digits.
        const float32 a = WholeTurns(s.MagneticHeading - s.SelectedHeading, -zvmath::kPi32, zvmath::kPi32);
        SetColour(paint, learjet45_magenta);
        if (a > -0.9597499f && a < 0.9597499f)
        {
            paint.PushRotate(-a);
            paint.PushTranslate(0, R);
            constexpr float32 kH = 15.58846f;
            paint.Line(0, 0, 9, kH, 2);
            paint.Line(0, 0, -9, kH, 2);
            paint.Line(9, kH, 18, kH, 2);
            paint.Line(-9, kH, -18, kH, 2);
            paint.Line(18, kH, 18, 0, 2);
            paint.Line(-18, kH, -18, 0, 2);
            paint.Line(0, 0, 18, 0, 2);
            paint.Line(0, 0, -18, 0, 2);
            paint.Pop();
            paint.Pop();
        }
        else if (std::isfinite(a) && display_frame::Showable(float64(kHalfPi - s.SelectedHeading) * 57.3))
        {
            const float32 b = WholeTurns(kHalfPi - s.SelectedHeading, 0, zvmath::kTwoPi32);
            zvstring::AssignInt64(readout_text, display_frame::ToInt(float64(b * 57.3f + 0.5f)), 3, 10);
            // The digits go to the side the bug lies on: right edge when a is positive, left edge
            // otherwise.
            paint.Text(a > 0 ? R - 50 : -R, 105, readout_text, kSize, 0);
        }

        // The track pointer.
        SetColour(paint, learjet45_cyan);
        const float32 track = s.MagneticTrack - s.MagneticHeading;
        if (std::isfinite(track))
        {
            paint.PushRotate(track);
            paint.FillTriangle(0, R, -10, R - 17, 10, R - 17);
            paint.Pop();
        }

        // The half-range arc with its range.
        SetColour(paint, learjet45_white);
        paint.PushClipRect(-R, -90, 2 * R, 500);
        paint.ArcBand(0, 0, R / 2, 2, 0.2617801f, 2.879581f);
        paint.Text(-R / 2, 5, readout_digits, kSize, 1);
        paint.Text(R / 2, 5, readout_digits, kSize, 1);
        paint.Pop();

        // The heading box.
        paint.PushTranslate(0, R);
        paint.Line(0, 0, 15, 15, 2);
        paint.Line(-15, 15, 0, 0, 2);
        paint.Line(-28, 15, -15, 15, 2);
        paint.Line(28, 15, 15, 15, 2);
        paint.Line(-28, 15, -28, 52.7f, 2);
        paint.Line(28, 15, 28, 52.7f, 2);
        // t can reach up to 720, so one turn is removed before the digits are rounded.
        const float32 heading = t >= 360 ? t - 360 : t;
        zvstring::AssignInt64(readout_text, display_frame::ToInt(float64(heading + 0.5f)), 3, 10);
        // The card stays held on a heading beyond the int32 range in degrees; its digits go.
        if (known && display_frame::Showable(float64(7.853982f - s.MagneticHeading) * 57.3))
            paint.Text(0, 15, readout_text, 37.7f, 1);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawMfdMenu(P& paint, int32 page, int32 menu)
{
    using learjet45_mfd::kSize;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    // A negative menu level draws no legends at all.
    if (menu < 0)
        return;
    // Upper row at y 60, lower row at y 30.
    const auto legend = [&](float32 x, bool upper, const zvstring& text, bool framed) {
        const float32 y = upper ? 60 : 30;
        if (framed)
            display_draw::TextFramed(paint, x, y, text, kSize, 2, 17);
        else
            paint.Text(x, y, text, kSize, 17);
    };
    const auto title = [&](float32 x0, const zvstring& text, float32 w, float32 a, float32 b) {
        legend(x0, true, text, false);
        paint.Line(x0 - w, 60, a, 60, 2);
        paint.Line(x0 + w, 60, b, 60, 2);
        paint.Line(a, 60, a, 45, 2);
        paint.Line(b, 60, b, 45, 2);
    };
    static const zvstring kMenu("MENU"), kSys("SYS"), kMfd("MFD"), kChecklistKey("CKLST"), kTcas("TCAS"),
        kWeather("WX"), kTerrain("TERR"), kMap("MAP"), kPlan("PLAN"), kMp("M/P"), kRange("RNG"), kReturn("RTN"),
        kSpeeds("SPDS"), kJoystickKey("JSTK"), kNav("NAV"), kAirports("APT"), kData("DATA"), kV1("V1"), kVR("VR"),
        kV2("V2"), kFms("FMS"), kVSpeeds("VSPDS"), kSet("SET"), kJoystick("JOYSTICK"), kRecall("RCL"), kSkip("SKP"),
        kEnter("ENT"), kPage("PAG"), kChecklist("CHECKLIST");
    static const zvstring kPages[6] = {zvstring("SUMRY"), zvstring("ELEC"), zvstring("HYD"),
                                       zvstring("ECS"),   zvstring("FLT"),  zvstring("FUEL")};
    static constexpr float32 kX[7] = {70, 150, 230, 310, 390, 470, 560};

    // Level 0 is the main menu, 1 to 6 the system pages, 7 the MFD menu, 8 the V-speeds, 9 the
    // joystick and any higher level the checklist.
    if (menu == 0)
    {
        title(150, kMenu, 35, 30, 270);
        // A framed legend marks the active choice: SYS for pages 1 to 6, MFD for 7 to 9, CKLST for
        // 10 and above.
        legend(70, false, kSys, page >= 1 && page <= 6);
        legend(150, false, kMfd, page >= 7 && page <= 9);
        legend(230, false, kChecklistKey, page >= 10);
        legend(310, false, kTcas, s.TCASVisible);
        legend(390, true, kWeather, s.WeatherTerrain == 1);
        legend(390, false, kTerrain, s.WeatherTerrain == 2);
        legend(470, true, kMap, !s.PlanMode);
        legend(470, false, kPlan, s.PlanMode);
    }
    else if (menu <= 6)
    {
        for (int32 i = 0; i < 6; ++i)
        {
            const bool selected = page == i + 1;
            // The selected system page is framed and has RTN shown above it.
            legend(kX[i], false, kPages[i], selected);
            if (selected)
                legend(kX[i], true, kReturn, false);
        }
    }
    else if (menu == 7)
    {
        title(190, kMenu, 35, 110, 270);
        legend(70, false, kReturn, false);
        legend(150, false, kSpeeds, false);
        legend(230, false, kJoystickKey, false);
        legend(390, true, kNav, s.NavigationAirports == 1 || s.NavigationAirports == 3);
        legend(390, false, kAirports, s.NavigationAirports >= 2);
        legend(470, false, kData, s.DataVisible);
    }
    else if (menu == 8)
    {
        legend(70, false, kReturn, false);
        const struct
        {
            float32 x;
            const zvstring& name;
            float32 speed;
            const float32* colour;
        } speeds[] = {{230, kV1, s.V1, learjet45_white}, {310, kVR, s.VR, learjet45_cyan}, {390, kV2, s.V2, learjet45_green}};
        for (const auto& v : speeds)
        {
            SetColour(paint, v.colour);
            legend(v.x, true, v.name, false);
            // Each V-speed is shown in whole knots below its name, in that speed's colour.
            learjet45_text::AssignDecimals(readout_text, float64(v.speed * learjet45_mfd::kKnotsPerMetrePerSecond), 0);
            legend(v.x, false, readout_text, false);
        }
        SetColour(paint, learjet45_white);
        // The box is 64 wide, starting 32 left of the legend x it surrounds (230, 310, 390); V1
        // wins over VR, VR over V2, and none selected draws no box.
        const float32 box = s.V1Selected ? 198 : (s.VRSelected ? 278 : (s.V2Selected ? 358 : 0));
        if (box > 0)
            paint.Rect(box, 13, 64, 60, 2);
        legend(470, true, kFms, false);
        legend(470, false, kVSpeeds, false);
        legend(560, false, kSet, false);
        // The V-speed level returns here, so it shows no M/P or RNG keys.
        return;
    }
    else if (menu == 9)
    {
        title(230, kJoystick, 60, 110, 350);
        legend(70, false, kReturn, false);
        legend(150, false, kRecall, false);
        legend(230, false, kSkip, false);
        legend(310, false, kEnter, false);
    }
    else
    {
        title(270, kChecklist, 65, 110, 430);
        legend(70, false, kReturn, false);
        legend(150, false, kRecall, false);
        legend(230, false, kSkip, false);
        legend(310, false, kPage, false);
        legend(390, false, kEnter, false);
    }
    // Every level except 8 ends with the M/P and RNG keys at the far right.
    legend(560, true, kMp, false);
    legend(560, false, kRange, false);
}
