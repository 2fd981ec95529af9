/*
 * Draws four screens of display_a380 from the state that its input readers fill: a system-display
 * cruise page, a standby compass card, a radio management panel and a test pattern. Each Render
 * method reads its inputs first, then calls BeginScreen with its screen number, then draws. The SD
 * page is split into fuel, air, cabin-temperature and permanent-data parts, which all read the
 * shared state and paint at fixed screen coordinates. Readouts go through display_frame helpers
 * that report whether any text was written, so a missing value leaves its number out while its
 * labels and units are still drawn. The compass card is drawn inside a translation to the card
 * centre, and the selected-heading step pops that translation.
 */
#pragma once
// Screens 3, 5, 6 and 7 of display_a380: the system display's cruise page, the standby
// navigation display's compass card, the radio management panel and the test pattern. Included at
// the end of display_a380.h.
#include "displays/a380/display_a380.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace a380_screens
{
using a380_pfd::Finite;

// The whole degrees Celsius of a temperature in kelvin, truncated toward zero like every other
// value; nothing for one with no value. True when written.
inline bool Celsius(zvstring& text, float32 kelvin, float32 offset = 273.15f)
{
    // The subtraction is done in float64 before the readout truncates toward zero: 250 K gives
    // -23.15 and shows -23.
    return display_frame::AssignReadout(text, float64(kelvin) - float64(offset), 0, float64(kelvin));
}

// A radio frequency counts as tuned above 1 MHz; one with no value is not tuned.
inline bool FrequencyPresent(float32 hz) { return std::isfinite(hz) && hz > 1000000.5f; }

// Centre of the standby compass card. DrawStandbyNavigation translates to this point once, so the
// card, marks and needles are drawn around the origin.
inline constexpr float32 kCardX = 144;
inline constexpr float32 kCardY = 146;
// Radius of the tick ring and the marks, and also the offset of the HDG readout from the card
// centre.
inline constexpr float32 kCardRadius = 105;
// East at 90 degrees: compass degrees are (this - angle) x 57.3.
inline constexpr float32 kCompassZero = 7.853982f;

// Keyed-digit cell width of the standby frequency.
inline constexpr float32 kDigitCell = 52.635f;
}  // namespace a380_screens

template <typename P>
void display_a380::RenderSD(P& paint)
{
    // The inputs are read before BeginScreen and drawing, so every part below sees this frame's
    // values. The four parts share nothing but state and paint.
    ReadSDInputs();
    BeginScreen(paint, 3);
    DrawCruiseFuel(paint);
    DrawCruiseAir(paint);
    DrawCabinTemperatures(paint);
    DrawPermanentData(paint);
}

template <typename P>
void display_a380::DrawCruiseFuel(P& paint)
{
    using namespace a380_screens;
    const display_a380_state& s = state;
    static const zvstring cruise("CRUISE"), fuel("FUEL"), ff("FF   "), kgh("KG/H"), total("TOTAL"), fu("FU"),
        kg("KG");
    display_draw::TextUnderlinedColour(paint, 10, 718, cruise, 31.9f, 2, a380_white, 0);
    display_draw::TextUnderlinedColour(paint, 25, 682, fuel, 29, 2, a380_white, 0);

    // The separator lines at y 655 and 595 run behind the readouts at y 645 and 585, which
    // TextOnBox draws on black boxes.
    display_draw::SetColour(paint, a380_translucent_grey);
    paint.Line(70, 655, 490, 655, 2);
    paint.Line(50, 595, 520, 595, 2);

    display_draw::TextOnBox(paint, 280, 645, ff, 10, 0, 23.2f, a380_white, a380_black, 2);
    display_draw::TextOnBox(paint, 280, 645, kgh, 10, 0, 23.2f, a380_cyan, a380_black, 0);
    display_draw::SetColour(paint, a380_white);
    paint.Text(280, 610, total, 23.2f, 1);
    display_draw::TextOnBox(paint, 280, 585, fu, 10, 0, 23.2f, a380_white, a380_black, 1);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(280, 535, kg, 23.2f, 1);

    // Engines are indexed 0 to 3 in both arrays and in their x columns. The columns lie two on
    // each side of the labels centred at x 280.
    const float32 flow[4] = {s.Engine1FuelFlow, s.Engine2FuelFlow, s.Engine3FuelFlow, s.Engine4FuelFlow};
    const float32 used[4] = {s.Engine1FuelUsed, s.Engine2FuelUsed, s.Engine3FuelUsed, s.Engine4FuelUsed};
    constexpr float32 flow_x[4] = {70, 170, 390, 490};
    constexpr float32 used_x[4] = {50, 165, 405, 520};
    zvstring text;
    float32 sum = 0;
    for (int32 i = 0; i < 4; ++i)
    {
        // Flow is scaled by 3600 before the readout, so 0.5 reads 1800.
        if (display_frame::AssignReadout(text, float64(flow[i]) * 3600))
            display_draw::TextOnBox(paint, flow_x[i], 645, text, 10, 0, 26.1f, a380_green, a380_black, 1);
        // Fuel used is truncated before the readout, so 1234.9 shows as 1234.
        if (display_frame::AssignReadout(text, std::trunc(float64(used[i]))))
            display_draw::TextOnBox(paint, used_x[i], 585, text, 10, 0, 26.1f, a380_green, a380_black, 1);
        // The raw values are summed before the total is truncated: 0.6 on each of the four engines
        // totals 2.4 and shows 2, not 0.
        sum += used[i];
    }
    // The total has no value when any engine's has none.
    if (display_frame::AssignReadout(text, std::trunc(float64(sum))))
    {
        display_draw::SetColour(paint, a380_green);
        paint.Text(280, 560, text, 23.2f, 1);
    }
}

template <typename P>
void display_a380::DrawCruiseAir(P& paint)
{
    using namespace a380_screens;
    const display_a380_state& s = state;
    static const zvstring air("AIR"), elevation("LDG ELEV "), p("P"), cab_vs("CAB V/S"), cab_alt("CAB ALT"),
        feet(" FT"), psi("PSI"), ft_min("FT/MIN"), ft("FT"), two("2"), zero("0");
    display_draw::TextUnderlinedColour(paint, 25, 518, air, 29, 2, a380_white, 0);

    display_draw::SetColour(paint, a380_white);
    paint.Text(280, 490, elevation, 23.2f, 2);
    display_draw::Triangle(paint, 134, 437, 142, 437, 138, 449, 2);
    paint.Text(146, 432, p, 23.2f, 0);
    paint.Text(400, 425, cab_vs, 23.2f, 0);
    paint.Text(400, 322, cab_alt, 23.2f, 0);

    // The unit follows the elevation at its measured width.
    zvstring text(" ");
    zvstring digits;
    const bool elevation_known =
        display_frame::AssignReadout(digits, std::trunc(float64(s.LandingElevationHeight)));
    text.Append(digits);
    float32 w = 0, h = 0;
    // The width is measured whether or not the elevation is known, so without an elevation the
    // unit follows only the width of the leading space.
    paint.TextSize(text, 26.1f, w, h);
    display_draw::SetColour(paint, a380_green);
    if (elevation_known)
        paint.Text(280, 490, text, 26.1f, 0);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(280 + w, 490, feet, 23.2f, 0);

    display_draw::SetColour(paint, a380_green);
    // DeltaPressure is multiplied by 1.4504e-4 and written with one decimal; for example, 50000
    // gives 7.252 before formatting.
    if (display_frame::AssignDecimals(text, float64(s.DeltaPressure) * 1.4504e-4, 1))
        paint.Text(183, 432, text, 26.1f, 1);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(208, 432, psi, 23.2f, 0);

    display_draw::SetColour(paint, a380_green);
    // CabinVS is multiplied by 196.85039. The dial below uses the same product divided by 1000.
    if (display_frame::AssignReadout(text, float64(s.CabinVS) * 196.85039))
        paint.Text(453, 399, text, 26.1f, 2);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(470, 399, ft_min, 23.2f, 0);

    display_draw::SetColour(paint, a380_green);
    // CabinAltitude is multiplied by 3.28084, so 1000 gives 3280.84, shown as 3280.
    if (display_frame::AssignReadout(text, float64(s.CabinAltitude) * 3.28084))
        paint.Text(453, 299, text, 26.1f, 2);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(470, 299, ft, 23.2f, 0);

    // Cabin vertical-speed dial: thousands of feet per minute, pointing left at 0.
    constexpr float32 cx = 378, cy = 416;
    display_draw::SetColour(paint, a380_grey);
    // The band spans 1.2215 to 5.0605 rad. The needle's clamped range is about 1.178 to 5.105 rad.
    paint.ArcBand(cx, cy, 27.5f, 55, 1.2215f, 5.0605f);
    display_draw::SetColour(paint, a380_white);
    paint.ArcBand(cx, cy, 55, 2, 1.2215f, 5.0605f);
    // The ticks at pi/2 + i·pi/4 match v = 2, 1, 0, -1 and -2 in the needle formula below. So the
    // two "2" labels stand at the ends, at ±pi/2, and the "0" label stands at pi.
    for (int32 i = 0; i < 5; ++i)
    {
        const float32 a = zvmath::kPi32 / 2 + float32(i) * zvmath::kPi32 / 4;
        const float32 c = std::cos(a), si = std::sin(a);
        paint.Line(cx + 55 * c, cy + 55 * si, cx + 45 * c, cy + 45 * si, 2);
    }
    paint.Text(cx, cy + 43, two, 23.2f, 33);
    paint.Text(cx, cy - 43, two, 23.2f, 1);
    paint.Text(cx - 43, cy, zero, 23.2f, 16);
    // This is the last step, so returning here leaves out only the needle; the dial is already
    // drawn.
    if (!std::isfinite(s.CabinVS))
        return;
    // CabinVS 5 reads 984 and gives v ≈ 0.98, so a ≈ 2.37 rad. Beyond ±2.5 the needle stops at the
    // clamp.
    const float32 v = std::clamp(s.CabinVS * 0.19685039f, -2.5f, 2.5f);
    const float32 a = zvmath::kPi32 - zvmath::kPi32 / 4 * v;
    display_draw::SetColour(paint, a380_green);
    paint.Line(cx + 65 * std::cos(a), cy + 65 * std::sin(a), cx, cy, 3);
}

template <typename P>
void display_a380::DrawCabinTemperatures(P& paint)
{
    using namespace a380_screens;
    const display_a380_state& s = state;
    // Twelve segments of the cabin outline, each stored as x1, y1, x2, y2.
    static constexpr float32 kLines[12][4] = {
        {88, 322, 255, 322}, {88, 351, 263, 351}, {88, 383, 263, 383}, {78, 412, 255, 412},
        {88, 322, 88, 412},  {131, 322, 131, 351}, {173, 322, 173, 351}, {218, 322, 218, 351},
        {263, 334, 263, 383}, {255, 322, 263, 334}, {263, 383, 255, 412}, {78, 412, 15, 360}};
    display_draw::SetColour(paint, a380_translucent_grey);
    for (const auto& l : kLines)
        paint.Line(l[0], l[1], l[2], l[3], 2);

    static const zvstring to(" TO "), celsius("\xB0" "C");
    display_draw::SetColour(paint, a380_white);
    paint.Text(173, 356, to, 26.1f, 1);
    paint.Text(173, 385, to, 26.1f, 1);
    float32 w = 0, h = 0;
    // The width of " TO " puts each deck's lower value to its left and its upper value to its
    // right.
    paint.TextSize(to, 26.1f, w, h);

    zvstring text;
    display_draw::SetColour(paint, a380_green);
    if (Celsius(text, s.CockpitTemperature))
        paint.Text(52, 367, text, 26.1f, 0);
    // Each lower-deck compartment shows a single value on row 323.
    const float32 lower[3] = {s.LowerDeckFrontTemperature, s.LowerDeckCenterTemperature, s.LowerDeckRearTemperature};
    constexpr float32 lower_x[3] = {110, 197, 242};
    for (int32 i = 0; i < 3; ++i)
    {
        if (Celsius(text, lower[i]))
            paint.Text(lower_x[i], 323, text, 26.1f, 1);
    }
    // Each deck shows a range two degrees wide around " TO ".
    const float32 decks[2][2] = {{s.CenterDeckTemperature, 356}, {s.UpperDeckTemperature, 385}};
    for (const auto& deck : decks)
    {
        if (Celsius(text, deck[0]))
            paint.Text(173 - w, deck[1], text, 26.1f, 1);
        // The 271.15 offset adds two degrees, so 296 K shows 22 TO 24.
        if (Celsius(text, deck[0], 271.15f))
            paint.Text(173 + w, deck[1], text, 26.1f, 1);
    }
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(144, 323, celsius, 26.1f, 0);
}

template <typename P>
void display_a380::DrawPermanentData(P& paint)
{
    using namespace a380_screens;
    const display_a380_state& s = state;
    // The lines at y 290 and 224 and at x 152 and 380 split the strip into air temperatures, clock
    // and weights.
    display_draw::SetColour(paint, a380_translucent_grey);
    paint.Line(0, 290, 564, 290, 2);
    paint.Line(0, 224, 564, 224, 2);
    paint.Line(152, 224, 152, 290, 2);
    paint.Line(380, 224, 380, 290, 2);

    static const zvstring air_labels[3] = {zvstring("TAT"), zvstring("SAT"), zvstring("ISA")};
    static const zvstring weight_labels[3] = {zvstring("GW"), zvstring("GWCG"), zvstring("FOB")};
    static const zvstring units[3] = {zvstring(" KG"), zvstring(" %"), zvstring(" KG")};
    static const zvstring celsius("\xB0" "C"), hours("H");
    // Row i of each column shares one y, with TAT and GW on the top row.
    constexpr float32 rows[3] = {267, 246, 225};
    const float32 air[3] = {s.TotalAirTemperature, s.StaticAirTemperature, s.StandardTemperature};
    zvstring text;
    for (int32 i = 0; i < 3; ++i)
    {
        display_draw::SetColour(paint, a380_white);
        paint.Text(43, rows[i], air_labels[i], 23.2f, 1);
        paint.Text(397, rows[i], weight_labels[i], 23.2f, 0);
        display_draw::SetColour(paint, a380_green);
        if (Celsius(text, air[i]))
            paint.Text(105, rows[i], text, 23.2f, 2);
        // Chooses the weight source by row, in the order of weight_labels.
        const float32 weight = i == 0 ? s.GrossWeight : i == 1 ? s.GrossWeightCG : s.FuelOnBoard;
        // The centre of gravity in whole percent, written with one decimal.
        const std::optional<int32> shown = display_frame::Readout(std::trunc(float64(i == 1 ? weight * 100 : weight)));
        if (shown)
        {
            // A CG of 0.3147 becomes 31.47, truncates to 31 and is written 31.0. The other rows
            // use integer text.
            if (i == 1)
                zvstring::AssignFloat64Decimals(text, float64(*shown), 1);
            else
                zvstring::AssignInt64(text, *shown, 0, 10);
            paint.Text(528, rows[i], text, 23.2f, 2);
        }
        // Degree signs and units are drawn even when their value is missing.
        display_draw::SetColour(paint, a380_cyan);
        paint.Text(120, rows[i], celsius, 23.2f, 0);
        paint.Text(528, rows[i], units[i], 23.2f, 0);
    }
    display_draw::SetColour(paint, a380_green);
    // Hours and minutes are truncated separately and sit on either side of the "H" at x 266.
    if (display_frame::AssignReadout(text, std::trunc(float64(s.WatchHours))))
        paint.Text(250, 246, text, 23.2f, 2);
    if (display_frame::AssignReadout(text, std::trunc(float64(s.WatchMinutes))))
        paint.Text(282, 246, text, 23.2f, 0);
    display_draw::SetColour(paint, a380_cyan);
    paint.Text(266, 246, hours, 23.2f, 1);
}

template <typename P>
void display_a380::DrawStandbyNavigation(P& paint)
{
    using namespace a380_screens;
    const display_a380_state& s = state;
    // Without a heading the card and everything turned with it are left out.
    const bool heading_known = std::isfinite(s.Heading);
    // The arithmetic below uses Finite(s.Heading), while all drawing that depends on the heading
    // is gated by heading_known.
    const float32 heading = Finite(s.Heading);
    zvstring text;
    // This translation is pushed once here and popped in step 5. So steps 1 to 5 are placed about
    // the card centre, and steps 6 and 7 in screen coordinates.
    paint.PushTranslate(kCardX, kCardY);

    // 1: heading-up card, a step every 5 degrees.
    display_draw::SetColour(paint, a380_white);
    // Heading in compass degrees, brought into [0, 360) by WithinTurns and the two one-step
    // corrections.
    float32 g = a380_pfd::WithinTurns((kCompassZero - heading) * 57.3f);
    if (g < 0)
        g += 360;
    if (g >= 360)
        g -= 360;
    static const zvstring cardinal[4] = {zvstring("N"), zvstring("E"), zvstring("S"), zvstring("W")};
    // A g of 47 gives start 45. The loop then runs t = 45, 50 … 400: 72 steps, one full turn.
    const int32 start = 5 * display_frame::ToInt(g / 5);
    // With no heading, the end equals the start and no step is drawn.
    const int32 steps_end = heading_known ? start + 360 : start;
    for (int32 t = start; t < steps_end; t += 5)
    {
        // Each step is rotated by its offset from the heading, so the step where t equals g gets
        // no rotation and lands where the lubber triangle is drawn.
        paint.PushRotate((g - float32(t)) / 57.3f);
        paint.PushTranslate(0, kCardRadius);
        if (t % 30 == 0)
        {
            // t never exceeds start + 355, so one subtraction is enough: 390 becomes 30, while 360
            // is kept and maps to N through % 4.
            int32 v = t;
            if (v < 0)
                v += 360;
            if (v > 360)
                v -= 360;
            if (v % 90 == 0)
                paint.Text(0, -35.7f, cardinal[(v / 90) % 4], 23.2f, 1);
            else
            {
                // Other labels are tens of degrees written with width argument 2, so 60 is written
                // from 6 and 210 from 21.
                zvstring::AssignInt64(text, v / 10, 2, 10);
                paint.Text(0, -35.7f, text, 23.2f, 1);
            }
        }
        // Every 10 degrees gets the long 15.75 tick. Every step also gets the 8.4 tick, which lies
        // within the long one.
        if (t % 10 == 0)
            paint.Line(0, -15.75f, 0, 0, 2);
        paint.Line(0, -8.4f, 0, 0, 2);
        // These two pops undo only this step's rotate and translate, so the card translation stays
        // in place.
        paint.Pop();
        paint.Pop();
    }

    // 2: lubber triangle and the seven marks around the card.
    for (int32 i = 0; i < 8; ++i)
    {
        // At rotation 0, i = 0 sits at the same point as the heading tick of the card.
        paint.PushRotate(float32(i) * zvmath::kPi32 / 4);
        paint.PushTranslate(0, kCardRadius);
        if (i == 0)
            display_draw::Triangle(paint, 0, 0, 11.55f, 20.005f, -11.55f, 20.005f, 2);
        else
            paint.Line(0, 11.55f, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // 3: ADF1 needle, always shown while it has a bearing.
    if (heading_known && std::isfinite(s.ADF1Bearing))
    {
        display_draw::SetColour(paint, a380_yellow);
        // The rotation is pi - heading + bearing, the same form the course pointer below uses.
        paint.PushRotate(zvmath::kPi32 - heading + s.ADF1Bearing);
        paint.Line(0, -84, 0, -42, 4);
        paint.Line(0, 84, 0, 42, 4);
        paint.Line(-7.35f, 52.5f, 0, 67.2f, 4);
        paint.Line(7.35f, 52.5f, 0, 67.2f, 4);
        paint.Pop();
    }

    // 4: VOR1 deviation indicator while a station is received.
    if (s.NAV1SignalStrength != 0 && heading_known && std::isfinite(s.NAV1SelectedCourse))
    {
        display_draw::SetColour(paint, a380_white);
        paint.PushRotate(zvmath::kPi32 - heading + Finite(s.NAV1SelectedCourse));
        // Dots sit at ±26.25 and ±52.5 with small ticks halfway between, matching the 52.5 per
        // unit that the deviation bar uses.
        for (const float32 x : {52.5f, 26.25f, -52.5f, -26.25f})
            paint.Line(x, -10, x, 10, 2);
        for (const float32 x : {39.375f, 13.125f, -39.375f, -13.125f})
            paint.Line(x, -3, x, 3, 2);
        paint.Line(0, -84, 0, -42, 4);
        paint.Line(0, 84, 0, 42, 4);
        paint.FillTriangle(-7.35f, -42, 7.35f, -42, 0, -64.05f);
        // A positive NAV1ToFrom puts the triangle on the pointer side, a negative one on the tail
        // side, and zero draws none.
        if (s.NAV1ToFrom > 0)
            display_draw::TriangleColour(paint, -15.75f, -15.75f, 15.75f, -15.75f, 0, -39.375f, 3, a380_white);
        else if (s.NAV1ToFrom < 0)
            display_draw::TriangleColour(paint, -15.75f, 15.75f, 15.75f, 15.75f, 0, 39.375f, 3, a380_white);
        if (std::isfinite(s.NAV1Deviation))  // no bar for a deviation with no value
        {
            // A deviation of 1 moves the bar to the outer dot at 52.5. A deviation of 2 would give
            // 105 and is clamped to 84, the length of the pointer.
            paint.PushTranslate(std::clamp(52.5f * s.NAV1Deviation, -84.0f, 84.0f), 0);
            paint.Line(0, -42, 0, 42, 4);
            paint.Pop();
        }
        paint.Pop();
    }

    // 5: selected-heading marker on the card, its value under "HDG" in the lower right.
    display_draw::SetColour(paint, a380_magenta);
    const bool selected_known = std::isfinite(s.SelectedHeading);
    if (heading_known && selected_known)
    {
        // When the selected heading equals the heading, the rotation is a full turn, so the marker
        // lands at the lubber position.
        paint.PushRotate(zvmath::kTwoPi32 - (heading - s.SelectedHeading));
        paint.PushTranslate(0, kCardRadius);
        static constexpr float32 kMarker[8][4] = {
            {0, 0, 5.25f, 9.0933f},      {0, 0, -5.25f, 9.0933f},   {5.25f, 9.0933f, 10.5f, 9.0933f},
            {-5.25f, 9.0933f, -10.5f, 9.0933f}, {10.5f, 9.0933f, 10.5f, 0}, {-10.5f, 9.0933f, -10.5f, 0},
            {0, 0, 10.5f, 0},            {0, 0, -10.5f, 0}};
        for (const auto& l : kMarker)
            paint.Line(l[0], l[1], l[2], l[3], 2);
        paint.Pop();
        paint.Pop();
    }
    static const zvstring hdg("HDG"), crs("CRS"), nm("NM"), vor1("VOR1"), adf1("ADF1");
    // Relative to the card centre, this puts the HDG block at (kCardX + kCardRadius, kCardY +
    // kCardRadius).
    paint.PushTranslate(kCardRadius, kCardRadius);
    // The number is computed even with no selected heading. Only drawing it is gated on
    // selected_known and Showable.
    int32 selected = display_frame::ToInt(a380_pfd::WithinTurns((kCompassZero - Finite(s.SelectedHeading)) * 57.3f));
    if (selected >= 360)
        selected -= 360;
    zvstring::AssignInt64(text, selected, 0, 10);
    if (selected_known && display_frame::Showable((kCompassZero - s.SelectedHeading) * 57.3f))
        paint.Text(0, -29, text, 29, 1);
    paint.Text(0, 0, hdg, 23.2f, 1);
    paint.Pop();
    // This second pop ends the card translation pushed at the start.
    paint.Pop();

    // 6: course, distance and source in the lower left.
    display_draw::SetColour(paint, a380_white);
    // The course is wrapped in both directions and written with width argument 3.
    int32 course = display_frame::ToInt(a380_pfd::WithinTurns((kCompassZero - Finite(s.NAV1SelectedCourse)) * 57.3f));
    if (course >= 360)
        course -= 360;
    if (course < 0)
        course += 360;
    zvstring::AssignInt64(text, course, 3, 10);
    // The course number appears only when Showable accepts the raw degrees. The CRS label is
    // always drawn.
    if (display_frame::Showable((kCompassZero - s.NAV1SelectedCourse) * 57.3f))
        paint.Text(5, 260, text, 23.2f, 0);
    paint.Text(47, 260, crs, 23.2f, 0);
    // DME1Distance is multiplied by 0.00053996 and written with one decimal.
    if (display_frame::AssignDecimals(text, float64(s.DME1Distance) * 0.00053996, 1))
        paint.Text(5, 240, text, 23.2f, 0);
    paint.Text(47, 240, nm, 23.2f, 0);
    paint.Text(5, 220, vor1, 23.2f, 0);

    // 7: legend of the two needles, each label beside its symbol.
    paint.PushTranslate(5, 34);
    paint.FillTriangle(-5.8f, 0, 5.8f, 0, 0, 16.24f);
    paint.Line(0, 0, 0, 20.88f, 2);
    paint.Pop();
    paint.Text(21.24f, 30, vor1, 23.2f, 0);
    display_draw::SetColour(paint, a380_yellow);
    paint.PushTranslate(5, 14);
    paint.Line(-5.8f, 0, 0, 11.6f, 2);
    paint.Line(5.8f, 0, 0, 11.6f, 2);
    paint.Line(0, 0, 0, 20.88f, 2);
    paint.Pop();
    paint.Text(21.24f, 10, adf1, 23.2f, 0);
}

template <typename P>
void display_a380::RenderRMP(P& paint)
{
    ReadRMPInputs();
    BeginScreen(paint, 6);
    // Page 0 is the radio page, and pages 1 to 5 show only a red-orange frame. Any other value
    // leaves the screen as BeginScreen left it.
    if (state.Page == 0)
        DrawRadioPage(paint);
    else if (state.Page >= 1 && state.Page <= 5)
    {
        display_draw::SetColour(paint, a380_red_orange);
        paint.Rect(0, 0, 1691, 1072, 2);
    }
}

template <typename P>
void display_a380::DrawRadioPage(P& paint)
{
    const display_a380_state& s = state;
    display_draw::SetColour(paint, a380_light_grey);
    for (const float32 y : {747.5f, 441.5f, 136.5f})
        paint.Line(20, y, 1671, y, 7);
    // The rows sit at y 829, 523 and 217, each above one of the dividers. Cursor chooses which
    // single row draws the selection box.
    DrawRadioRow(paint, 829, 1, s.VHF1ActiveFrequency, s.VHF1StandbyFrequency, s.VHF1ReceptionOn,
                 s.VHF1TransmissionOn, s.Cursor == 1, s.VHF1Cursor);
    DrawRadioRow(paint, 523, 2, s.VHF2ActiveFrequency, s.VHF2StandbyFrequency, s.VHF2ReceptionOn,
                 s.VHF2TransmissionOn, s.Cursor == 2, s.VHF2Cursor);
    DrawRadioRow(paint, 217, 3, s.VHF3ActiveFrequency, s.VHF3StandbyFrequency, s.VHF3ReceptionOn,
                 s.VHF3TransmissionOn, s.Cursor == 3, s.VHF3Cursor);
    static const zvstring squawk("SQUAWK: ");
    zvstring text(squawk);
    // kNoInteger leaves only the "SQUAWK: " label. Otherwise the code follows it, written with
    // width argument 4.
    if (s.Squawk != display_frame::kNoInteger)
    {
        zvstring digits;
        zvstring::AssignInt64(digits, s.Squawk, 4, 10);
        text.Append(digits);
    }
    display_draw::SetColour(paint, a380_white);
    paint.Text(22, 24.85f, text, 90.75f, 0);
}

template <typename P>
void display_a380::DrawRadioRow(P& paint, float32 y, int32 n, float32 active, float32 standby, bool reception,
                                bool transmission, bool under_cursor, int32 digits)
{
    using namespace a380_screens;
    static const zvstring data("DATA"), stby("STBY");
    static const zvstring labels[3] = {zvstring("VHF1"), zvstring("VHF2"), zvstring("VHF3")};
    zvstring text;
    // Computed once because both the STBY caption and the standby digits depend on it.
    const bool standby_present = FrequencyPresent(standby);

    display_draw::SetColour(paint, a380_white);
    // An active frequency of 118000000 is scaled by 1e-6 and written 118.000. With none, the row
    // shows DATA instead.
    if (FrequencyPresent(active))
    {
        display_frame::AssignDecimals(text, float64(active) * 1e-6, 3);
        paint.Text(22, y - 34.98f, text, 174.9f, 0);
    }
    else
        paint.Text(22, y - 34.98f, data, 174.9f, 0);
    if (standby_present)
        paint.Text(1407, y + 108.85f, stby, 90.75f, 1);

    // The cursor box has two bars and two arrowheads around x 1171, with a cyan frame around the
    // standby area.
    if (under_cursor)
    {
        paint.FillRect(1166, y + 89, 10, 50);
        paint.FillRect(1166, y + 5, 10, 50);
        paint.FillTriangle(1171, y + 193, 1146, y + 139, 1196, y + 139);
        paint.FillTriangle(1171, y - 49, 1196, y + 5, 1146, y + 5);
        display_draw::SetColour(paint, a380_cyan);
        paint.Rect(1126.5f, y - 62.5f, 533, 269, 7);
    }

    if (standby_present)
    {
        display_frame::AssignDecimals(text, float64(standby) * 1e-6, 3);
        display_draw::SetColour(paint, a380_white);
        paint.Text(1407, y - 18.15f, text, 115.5f, 1);
        // Cells of the background hide the digits not yet keyed.
        const auto cell = [&](float32 left, float32 right, float32 line_right) {
            display_draw::SetColour(paint, a380_black);
            paint.FillRect(left, y, right - left, 90.75f);
            display_draw::SetColour(paint, a380_cyan);
            paint.Line(left, y, line_right, y, 7);
        };
        // From 7 upward, (digits - 6) cells are masked left of 1389: 7 covers 1336.365 to 1389,
        // and 8 covers twice that width. These values also get the mask below.
        if (digits >= 7)
        {
            const float32 left = 1389 - float32(digits - 6) * kDigitCell;
            cell(left, 1389, 1389);
        }
        // From 6 upward, 1425 to 1582.905 is masked. A value of 4 masks one cell ending at
        // 1582.905 and 5 masks two; 3 or fewer masks nothing.
        if (digits >= 6)
            cell(1425, 1582.905f, 1564.905f);
        else if (digits == 4 || digits == 5)
            cell(1582.905f - float32(digits - 3) * kDigitCell, 1582.905f, 1564.905f);
    }

    // An n outside 1 to 3 is clamped, so 0 uses the VHF1 label and 4 uses VHF3.
    const zvstring& label = labels[std::clamp(n, 1, 3) - 1];
    // Transmission puts the label in black on a bright-green block; otherwise the label is white
    // on the screen background.
    if (transmission)
    {
        display_draw::SetColour(paint, a380_bright_green);
        paint.FillRect(697.5f, y - 14, 296, 108);
        display_draw::SetColour(paint, a380_black);
    }
    else
        display_draw::SetColour(paint, a380_white);
    paint.Text(845.5f, y - 26.07f, label, 130.35f, 1);

    // Reception adds a white triangle joined to a rectangle, to the left of the label.
    if (reception)
    {
        display_draw::SetColour(paint, a380_white);
        paint.PushTranslate(607.5f, y + 39.105f);
        paint.FillTriangle(0, 0, 54, -46, 54, 46);
        paint.FillRect(0, -21, 37.8f, 42);
        paint.Pop();
    }
}

template <typename P>
void display_a380::RenderTestPattern(P& paint)
{
    // Uses the same input table as the system display. The frame and the circles of radius 50 and
    // 200 around (255, 255) are fixed.
    ReadSDInputs();
    BeginScreen(paint, 7);
    display_draw::SetColour(paint, a380_red_orange);
    paint.Rect(2, 56, 508, 400, 1);
    paint.Circle(255, 255, 50, 1);
    paint.Circle(255, 255, 200, 1);
}
