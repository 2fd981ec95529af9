/*
 * Draws screen 2 from display_b747_state. RenderEICAS reads this frame's inputs into state, clears
 * the canvas, then runs the engine, status, flap, gear and message drawers in that order; each
 * drawer reads state through a const reference and changes nothing in it. The b747_eicas helpers
 * hold the layout, the unit conversions and the member-pointer tables (kEngines, kWarnings,
 * kCautions), which let one loop serve four engines or every message. Values arrive as kelvin,
 * pascals, metres and radians and are turned into Celsius, psi, feet and degrees at drawing time.
 * Values that are NaN or infinite leave their bar, mark or number out instead of reaching the
 * painter.
 */
#pragma once
// Screen 2 of display_b747, the engine-indicating and crew-alerting display: N1 and EGT bars of
// four engines, the status block, flaps, gear and the message list. Included at the end of
// display_b747.h.
#include "displays/b747/display_b747.h"

#include <cmath>
#include <optional>

namespace b747_eicas
{
// Engine columns, engines 1 to 4.
inline constexpr float32 kColumns[4] = {74, 155, 235, 316};
// State temperatures are in kelvin, and subtracting this gives Celsius: 1073.15 K shows 800.
inline constexpr float32 kZeroCelsius = 273.15f;
// Converts pascals to psi: 101325 Pa × 0.00014504 ≈ 14.7.
inline constexpr float32 kPsiPerPascal = 0.00014504f;
// Converts metres to feet: 1000 m × 3.28084 ≈ 3280.8.
inline constexpr float32 kFeetPerMetre = 3.28084f;
// Canvas units per 1.0 of N1 (the 195 high frame is 120 %), per full EGT scale, per radian of flap.
inline constexpr float32 kN1Scale = 162.5f;
// Equals the height of the EGT frame, so a fraction of 1.0 fills it and 0.9 fills 87.3 units.
inline constexpr float32 kEgtScale = 97;
// 30° is 0.5236 rad, and 0.5236 × 326.61 ≈ 171, the full height of the flap scale.
inline constexpr float32 kFlapScale = 326.61f;
// The message list: eleven lines 29 apart.
inline constexpr int32 kMessageLines = 11;
inline constexpr float32 kLine = 29;

// Member pointers let the four-engine loops read engine i's fields as s.*(kEngines[i].n1), with no
// switch.
struct engine
{
    float32 display_b747_state::*n1;
    float32 display_b747_state::*n1_max;
    float32 display_b747_state::*n1_target;
    float32 display_b747_state::*egt;
};
// Row i is engine i + 1 and pairs with kColumns[i]. Keep the rows in engine order, or values land
// in the wrong column.
inline constexpr engine kEngines[4] = {
    {&display_b747_state::Engine1N1, &display_b747_state::Engine1N1Max, &display_b747_state::Engine1N1Target,
     &display_b747_state::Engine1EGT},
    {&display_b747_state::Engine2N1, &display_b747_state::Engine2N1Max, &display_b747_state::Engine2N1Target,
     &display_b747_state::Engine2EGT},
    {&display_b747_state::Engine3N1, &display_b747_state::Engine3N1Max, &display_b747_state::Engine3N1Target,
     &display_b747_state::Engine3EGT},
    {&display_b747_state::Engine4N1, &display_b747_state::Engine4N1Max, &display_b747_state::Engine4N1Target,
     &display_b747_state::Engine4EGT},
};

// A message and the flag that shows it.
struct message
{
    const char* text;
    bool display_b747_state::*flag;
};
// Table order is display priority: the first lit warning takes the top alert line. kWarningTexts
// in DrawMessages copies these by index 0 to 6, so a new row here needs a matching entry there.
inline constexpr message kWarnings[] = {
    {">OVERSPEED", &display_b747_state::EICASWarningOverspeed},
    {">CONFIG SPOILERS", &display_b747_state::EICASWarningConfigurationSpoilers},
    {">CONFIG FLAPS", &display_b747_state::EICASWarningConfigurationFlaps},
    {">CONFIG GEAR", &display_b747_state::EICASWarningConfigurationGear},
    {">CONFIG PARK BRK", &display_b747_state::EICASWarningConfigurationParkingBrake},
    {">CONFIG STAB", &display_b747_state::EICASWarningConfigurationStabilizer},
    {">AUTOPILOT DISC", &display_b747_state::EICASWarningAutopilotDisconnect},
};
// Cautions are drawn after every lit warning, in this order. kCautionTexts mirrors indices 0 to 9
// the same way.
inline constexpr message kCautions[] = {
    {">AIRSPEED LOW", &display_b747_state::EICASCautionAirspeedLow},
    {">AUTOPILOT", &display_b747_state::EICASCautionAutopilot},
    {">AUTOTHROT DISC", &display_b747_state::EICASCautionAutothrottleDisconnect},
    {"AUTOBRAKES", &display_b747_state::EICASCautionAutobrakes},
    {">SPEEDBRAKES EXT", &display_b747_state::EICASCautionSpeedbrakesExtended},
    {">FLAP RELIEF", &display_b747_state::EICASCautionFlapRelief},
    {">NO AUTOLAND", &display_b747_state::EICASCautionNoAutoland},
    {">NO LAND 3", &display_b747_state::EICASCautionNoLand3},
    {">FMC MESSAGE", &display_b747_state::EICASCautionFMCMessage},
    {">ALTITUDE ALERT", &display_b747_state::EICASCautionAltitudeAlert},
};

// The autobrake memo: "AUTOBRAKES " and the setting (1 to 4, MAX, RTO; nothing after the blank
// for other settings); false when the selector is off (0 or -1).
inline bool AutobrakeMemo(int32 setting, zvstring& text)
{
    // Both off positions return before touching text, so the caller's string is left as it was.
    if (setting == 0 || setting == -1)
        return false;
    text.AssignNarrow(11, "AUTOBRAKES ");
    // Adding the setting to '0' gives its digit, so setting 3 yields "AUTOBRAKES 3".
    if (setting >= 1 && setting <= 4)
        text += char('0' + setting);
    else if (setting == 5)
        text.AppendNarrow(3, "MAX");
    else if (setting == -2)
        text.AppendNarrow(3, "RTO");
    return true;
}

// A ratio of the EGT scale: false when the full scale is not a positive finite number or the
// result is not finite, so that no infinity or NaN reaches the painter.
inline bool EgtFraction(float32 value, float32 full_scale, float32& fraction)
{
    // The test is written as !(full_scale > 0) so that a NaN scale, for which every comparison is
    // false, is refused along with 0 and negatives. For example, LimitEGT 950 over MaxEGT 1000
    // gives 0.95.
    if (!(full_scale > 0) || !std::isfinite(full_scale))
        return false;
    fraction = value / full_scale;
    // An infinite or NaN value fails here. fraction is written even then, so callers use it only
    // on true.
    return std::isfinite(fraction);
}

// A framed white readout of the engine gauges.
template <typename P>
void FramedReadout(P& paint, float32 x, float32 y, const zvstring& text)
{
    // The N1 readouts (y 563) and EGT readouts (y 292) share this call, so both kinds of frame
    // match.
    display_draw::TextInFrame(paint, x, y, text, 2, 0, 2, 29, b747_white, b747_white, 1);
}
}  // namespace b747_eicas

template <typename P>
void display_b747::RenderEICAS(P& paint)
{
    // Inputs are read before anything is drawn, so every drawer sees the same frame's values.
    ReadEICASInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawPrimaryEngines(paint);
    DrawStatusBlock(paint);
    DrawFlaps(paint);
    DrawGear(paint);
    DrawMessages(paint);
}

template <typename P>
void display_b747::DrawPrimaryEngines(P& paint)
{
    using namespace b747_eicas;
    const display_b747_state& s = state;
    static const zvstring n("N"), one("1"), egt("EGT");
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(196, 480, n, 20.3f, 1);
    paint.Text(206.15f, 473.91f, one, 20.3f, 1);
    paint.Text(196, 231, egt, 20.3f, 1);

    // One string is reused for every readout, and each loop reassigns or empties it before
    // drawing.
    zvstring text;
    display_draw::SetColour(paint, b747_green);
    // A value that is not a number or infinite leaves its number, bar or mark out (an empty frame
    // for the N1 readout).
    for (int32 i = 0; i < 4; ++i)
    {
        // N1 ratios are shown as percent, so 1.05 reads 105.0. The number is formatted even when
        // it is not finite, but it is drawn only when finite.
        const float32 maximum = s.*(kEngines[i].n1_max) * 100.0f;
        display_frame::AssignDecimals(text, maximum, 1);
        if (std::isfinite(maximum))
            paint.Text(kColumns[i], 591, text, 23.2f, 1);
    }
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 n1 = s.*(kEngines[i].n1) * 100.0f;
        if (std::isfinite(n1))
            display_frame::AssignDecimals(text, n1, 1);
        else
            text.SetLength(0);
        FramedReadout(paint, kColumns[i], 563, text);
    }
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 c = kColumns[i];
        // The frame is 195 high from y 349. The bar rises from its bottom by n1 × 162.5, so N1 1.2
        // (120 %) fills it and 0.8 reaches 130 units.
        display_draw::FillRectBordered(paint, c - 9, 349, 18, 195, 2, b747_white, b747_background);
        display_draw::SetColour(paint, b747_white);
        const float32 bar = s.*(kEngines[i].n1) * kN1Scale;
        if (std::isfinite(bar))
            paint.FillRect(c - 9, 349, 18, bar);
    }
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 c = kColumns[i];
        display_draw::SetColour(paint, b747_white);
        // Marks sit 2 above the bar's base, so a target of 1.0 lands at 351 + 162.5 = 513.5.
        const float32 target = 351 + s.*(kEngines[i].n1_target) * kN1Scale;
        if (std::isfinite(target))
            paint.Line(c - 14, target, c + 14, target, 4);
        display_draw::SetColour(paint, b747_green);
        const float32 maximum = 351 + s.*(kEngines[i].n1_max) * kN1Scale;
        if (std::isfinite(maximum))
            paint.Line(c - 14, maximum, c + 14, maximum, 4);
        display_draw::SetColour(paint, b747_red);
        // The red line at 546 is where an N1 of 1.2 would mark (351 + 195), the top of the scale.
        // It is drawn for every engine whatever the inputs.
        paint.Line(c - 14, 546, c + 14, 546, 4);
    }
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 egt = s.*(kEngines[i].egt);
        // The value is truncated toward zero: 1073.9 K is 800.75 °C and shows 800.
        display_frame::AssignReadout(text, std::trunc(float64(egt - kZeroCelsius)));
        FramedReadout(paint, kColumns[i], 292, text);
    }
    // Without a valid full scale the frames stay empty and the amber marker is left out.
    float32 limit = 0;
    // One limit fraction serves all four columns, so it is worked out once before the loops.
    const bool limit_shown = EgtFraction(s.LimitEGT, s.MaxEGT, limit);
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 c = kColumns[i];
        // The 97-high frame starts at 172, so a bar of fraction f reaches 172 + 97f.
        display_draw::FillRectBordered(paint, c - 9, 172, 18, 97, 2, b747_white, b747_background);
        float32 fraction = 0;
        if (EgtFraction(s.*(kEngines[i].egt), s.MaxEGT, fraction))
        {
            display_draw::SetColour(paint, b747_white);
            paint.FillRect(c - 9, 172, 18, fraction * kEgtScale);
        }
    }
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 c = kColumns[i];
        display_draw::SetColour(paint, b747_red);
        // The red full-scale line sits at 271 (174 + 97). The amber limit sits at 174 + limit ×
        // 97, so a limit of 0.95 puts it at 266.15.
        paint.Line(c - 14, 271, c + 14, 271, 4);
        if (limit_shown)
        {
            display_draw::SetColour(paint, b747_amber);
            const float32 y = 174 + limit * kEgtScale;
            paint.Line(c - 14, y, c + 14, y, 4);
        }
    }
}

template <typename P>
void display_b747::DrawStatusBlock(P& paint)
{
    using namespace b747_eicas;
    const display_b747_state& s = state;
    // Positions 1 and 2 both read CLB. The index is clamped again where it is used, so no lever
    // value can index past the four entries.
    static const zvstring kModes[4] = {zvstring("IDL"), zvstring("CLB"), zvstring("CLB"), zvstring("TO")};
    static const zvstring tat("TAT"), celsius("C"), duct("DUCT PRESS"), cabin("CAB ALT"), landing("LDG ALT"),
        rate("RATE"), p("P"), automatic("AUTO"), manual("MAN."), total("TOTAL FUEL"), temp("TEMP"), kgs("KGSx"),
        thousand("1000");
    zvstring text;
    display_draw::SetColour(paint, b747_green);
    paint.Text(196, 614, kModes[std::clamp(s.ThrottleLeverPosition, 0, 3)], 29, 2);

    display_draw::SetColour(paint, b747_cyan);
    paint.Text(66, 614, tat, 23.2f, 2);
    // A temperature with no value shows neither sign nor digits.
    const std::optional<int32> celsius_value =
        display_frame::Readout(std::trunc(float64(s.TotalAirTemperature - kZeroCelsius)));
    // The plus sign is added only for zero and above: 288.15 K gives 15 and shows +15.
    if (celsius_value && *celsius_value >= 0)
        text.AssignNarrow(1, "+");
    else
        text.AssignNarrow(0, "");
    if (celsius_value)
    {
        zvstring number;
        zvstring::AssignInt64(number, *celsius_value, 0, 10);
        text += number;
    }
    display_draw::SetColour(paint, b747_white);
    paint.Text(66, 614, text, 23.2f, 0);
    // The number's width is measured so the C lands 3 units after it, whatever the number's
    // length.
    float32 w = 0, h = 0;
    paint.TextSize(text, 23.2f, w, h);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(66 + w + 3, 614, celsius, 23.2f, 0);

    paint.Text(196, 73, duct, 23.2f, 1);
    paint.Text(66, 47, cabin, 23.2f, 0);
    paint.Text(66, 24, landing, 23.2f, 0);
    paint.Text(285, 47, rate, 23.2f, 2);
    display_draw::TriangleColour(paint, 262, 29, 272, 29, 267, 39, 1.5f, b747_cyan);
    paint.Text(285, 24, p, 23.2f, 2);

    // The duct pressure is written twice, 10 units beyond each end of the centred DUCT PRESS
    // label, using half the label's measured width.
    paint.TextSize(duct, 23.2f, w, h);
    const float32 half = w / 2;
    display_draw::SetColour(paint, b747_white);
    display_frame::AssignReadout(text, s.DuctPressure * kPsiPerPascal);
    paint.Text(186 - half, 73, text, 23.2f, 2);
    paint.Text(206 + half, 73, text, 23.2f, 0);
    // Both altitudes are metres in state and are shown in feet.
    display_frame::AssignReadout(text, s.CabinAltitude * kFeetPerMetre);
    paint.Text(191, 47, text, 23.2f, 2);
    display_frame::AssignReadout(text, s.LandingElevationHeight * kFeetPerMetre);
    paint.Text(191, 24, text, 23.2f, 2);
    // Automatic when the mode's integer part is above 0.
    paint.Text(196, 24, display_frame::ToInt(s.LandingElevationMode) > 0 ? automatic : manual, 23.2f, 0);
    display_frame::AssignReadout(text, s.CabinVS * 196.85039f);
    paint.Text(290, 47, text, 23.2f, 0);
    // Shows the pressure difference in psi to one decimal.
    display_frame::AssignDecimals(text, s.DeltaPressure * kPsiPerPascal, 1);
    paint.Text(290, 24, text, 23.2f, 0);

    display_draw::SetColour(paint, b747_cyan);
    paint.Text(515, 47, total, 23.2f, 2);
    paint.Text(515, 24, temp, 23.2f, 2);
    display_draw::SetColour(paint, b747_dim_grey);
    paint.Text(607, 47, kgs, 23.2f, 1);
    paint.Text(607, 24, thousand, 23.2f, 1);
    display_draw::SetColour(paint, b747_white);
    // Fuel is shown in thousands to one decimal, under the KGSx 1000 label: 182500 shows 182.5.
    display_frame::AssignDecimals(text, s.FuelTotal * 0.001f, 1);
    paint.Text(535, 47, text, 23.2f, 0);
    // Converts kelvin to whole Celsius.
    display_frame::AssignDecimals(text, s.FuelTemperature - kZeroCelsius, 0);
    paint.Text(535, 24, text, 23.2f, 0);
}

template <typename P>
void display_b747::DrawFlaps(P& paint)
{
    using namespace b747_eicas;
    const display_b747_state& s = state;
    // With the flag off, no part of the flap scale is drawn.
    if (!s.EICASFlapsVisible)
        return;
    static const zvstring kLetters[] = {zvstring("F"), zvstring("L"), zvstring("A"), zvstring("P"), zvstring("S")};
    display_draw::SetColour(paint, b747_cyan);
    // FLAPS is spelt downward, one letter every 23.2 units from y 212.9.
    for (int32 i = 0; i < 5; ++i)
        paint.Text(468.6f, 212.9f - 23.2f * float32(i), kLetters[i], 23.2f, 1);
    // 30 degrees of flap over the 171 high scale, extension growing down from the top.
    display_draw::FillRectBordered(paint, 491, 81, 28, 171, 2, b747_white, b747_background);
    // A position or target that is not a number or infinite has no bar or no mark.
    const float32 extended = s.FlapPosition * kFlapScale;
    display_draw::SetColour(paint, b747_white);
    if (std::isfinite(extended))
        paint.FillRect(491, 252 - extended, 28, extended);
    // The mark is magenta while the target is more than 0.01 rad from the position, and green once
    // they agree. A NaN difference fails the test and gives green.
    display_draw::SetColour(paint, std::fabs(s.FlapTarget - s.FlapPosition) > 0.01f ? b747_magenta : b747_green);
    // The target mark is measured from 250, not 252, so a 0.2618 rad target sits at 250 − 85.5 =
    // 164.5.
    const float32 b = 250 - s.FlapTarget * kFlapScale;
    if (!std::isfinite(b))
        return;
    paint.Line(486, b, 524, b, 4);
    zvstring text;
    // Converts radians to whole degrees: 0.2618 × 57.3 ≈ 15.0 shows 15.
    display_frame::AssignDecimals(text, s.FlapTarget * 57.3f, 0);
    paint.Text(529, b, text, 20.3f, 16);
}

template <typename P>
void display_b747::DrawGear(P& paint)
{
    const display_b747_state& s = state;
    if (!s.EICASGearVisible)
        return;
    static const zvstring up("UP"), down("DOWN"), transit("\\ \\ \\ \\"), gear("GEAR");
    // Above 0.9 shows DOWN in green, and between 0.1 and 0.9 shows the hatched transit text;
    // anything else shows UP in white. Exactly 0.9 and NaN both fall to UP.
    const float32 x = s.GearPosition;
    const bool in_transit = x > 0.1f && x < 0.9f;
    const bool is_down = x > 0.9f;
    const b747_colour& colour = is_down ? b747_green : b747_white;
    display_draw::TextInFrame(paint, 505, 298, in_transit ? transit : (is_down ? down : up), 4, 0, 2, 23.2f, colour,
                              colour, 1);
    display_draw::SetColour(paint, b747_cyan);
    // The GEAR caption shares the frame's point and is placed with a different alignment code.
    paint.Text(505, 298, gear, 23.2f, 33);
}

// White memos grow up from the bottom of the list; red warnings, then amber cautions, fill it
// from the top down in the lines the memos leave.
template <typename P>
void display_b747::DrawMessages(P& paint)
{
    using namespace b747_eicas;
    const display_b747_state& s = state;
    static const zvstring kMemos[] = {zvstring("SEATBELTS ON"), zvstring("NO SMOKING ON"), zvstring("DOORS AUTO"),
                                      zvstring("SPEEDBRAKE ARMED"), zvstring("PARK BRAKE SET")};
    static const zvstring kWarningTexts[] = {zvstring(kWarnings[0].text), zvstring(kWarnings[1].text),
                                             zvstring(kWarnings[2].text), zvstring(kWarnings[3].text),
                                             zvstring(kWarnings[4].text), zvstring(kWarnings[5].text),
                                             zvstring(kWarnings[6].text)};
    static const zvstring kCautionTexts[] = {
        zvstring(kCautions[0].text), zvstring(kCautions[1].text), zvstring(kCautions[2].text),
        zvstring(kCautions[3].text), zvstring(kCautions[4].text), zvstring(kCautions[5].text),
        zvstring(kCautions[6].text), zvstring(kCautions[7].text), zvstring(kCautions[8].text),
        zvstring(kCautions[9].text)};
    // All message text is drawn relative to (370, 330) until the Pop at the end, so moving the
    // list needs only this line.
    paint.PushTranslate(370, 330);
    display_draw::SetColour(paint, b747_white);
    int32 memos = 0;
    const auto memo = [&](const zvstring& text) { paint.Text(0, kLine * float32(memos++), text, 29, 0); };
    if (s.EICASMemoSeatbelts)
        memo(kMemos[0]);
    if (s.EICASMemoNoSmoking)
        memo(kMemos[1]);
    if (s.EICASMemoDoorsAuto)
        memo(kMemos[2]);
    zvstring autobrake;
    // The autobrake memo comes between DOORS AUTO and SPEEDBRAKE ARMED and takes a line only when
    // the selector is on.
    if (AutobrakeMemo(s.EICASMemoAutobrake, autobrake))
        memo(autobrake);
    if (s.EICASMemoSpeedbrakeArmed)
        memo(kMemos[3]);
    if (s.EICASMemoParkingBrakeSet)
        memo(kMemos[4]);

    // Alerts get the lines the memos leave: three memos leave eight lines, from y 290 down to 87,
    // just above the top memo at 58. Warnings are placed first, so when lines run out the cautions
    // are dropped before any warning.
    const int32 free_lines = kMessageLines - memos;
    int32 alerts = 0;
    display_draw::SetColour(paint, b747_red);
    for (size_t i = 0; i < std::size(kWarnings) && alerts < free_lines; ++i)
        if (s.*(kWarnings[i].flag))
            paint.Text(0, 290 - kLine * float32(alerts++), kWarningTexts[i], 29, 0);
    display_draw::SetColour(paint, b747_amber);
    for (size_t i = 0; i < std::size(kCautions) && alerts < free_lines; ++i)
        if (s.*(kCautions[i].flag))
            paint.Text(0, 290 - kLine * float32(alerts++), kCautionTexts[i], 29, 0);
    // Restores the transform pushed at the start, and every path reaches it.
    paint.Pop();
}
