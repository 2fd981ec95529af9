/*
 * Draws the electrical, fuel and doors pages onto the upper part of the canvas from display_q400's
 * state. RenderElectricalPage walks ElectricalPageReader over Inputs into state, clears the
 * screen, then draws. The fuel and doors drawers read state as it stands. Static layout (captions,
 * boxes, dial digits, door anchors) lives in constexpr tables in q400_mfd that each page loops
 * over, while the page code puts live values at matching coordinates. A caption moved in a table
 * therefore needs its value moved by hand in the page code. The symbol helpers draw relative to an
 * anchor, which they either translate to or add to each coordinate.
 */
#pragma once
// Screen 7's electrical, fuel and doors pages: each fills the upper part of the 656 x 820 canvas;
// the dispatch draws the lower section after it. Included by display_q400.h after the class.
#include "foundation/zvstring.h"

namespace q400_mfd
{
// A caption at a point. A null text, as in the {} entries that pad the tables, draws nothing.
struct placed
{
    const char* text;
    float32 x, y;
    // Entries that leave out the alignment get 1. The electrical row names pass 2.
    int32 alignment = 1;
};

// One block of the electrical page: title, column headers, row names, box and divider. The values
// of each block are drawn by the page (they differ in members and formats).
struct electrical_block
{
    placed title;
    placed headers[2];
    placed rows[5];  // the DC bus block's column names "L" and "R" follow its rows
    // Passed as x, y, width and height to RectAligned together with box_alignment.
    float32 box[4];
    int32 box_alignment;
    // Only the APU GEN block sets this false; its divider stays zero and is not drawn.
    bool divided;
    float32 divider[4];
};

// DrawElectricalPage places the values at the row y values given here, 647, 615, 583 and 454, 422,
// 390. Changing a row's y here needs the same change in the page code.
inline constexpr electrical_block kElectricalBlocks[] = {
    {{"BATT", 143, 708},
     {{"LOAD", 124, 682}, {"\xB0" "C", 204, 682}},
     {{"MAIN ", 74, 647, 2}, {"AUX ", 74, 615, 2}, {"STBY ", 74, 583, 2}},
     {74, 678, 160, 100}, 32, true, {174, 578, 174, 678}},
    {{"AC GEN 1", 548, 708},
     {{"VOLT", 515, 682}, {"LOAD", 605, 682}},
     {{"A ", 475, 647, 2}, {"B ", 475, 615, 2}, {"C ", 475, 583, 2}},
     {475, 678, 170, 100}, 32, true, {545, 578, 545, 678}},
    {{"APU GEN", 338, 708}, {{"LOAD", 338, 682}, {}}, {}, {338, 678, 90, 35}, 33, false, {}},
    {{"DC GEN", 338, 576},
     {{"LOAD", 338, 550}, {}},
     {{"1", 288, 550}, {"2", 388, 550}, {}},
     {338, 546, 190, 35}, 33, true, {338, 511, 338, 546}},
    {{"TRU", 338, 450},
     {{"LOAD", 338, 424}, {}},
     {{"1", 288, 424}, {"2", 388, 424}, {}},
     {338, 385, 190, 35}, 1, true, {338, 385, 338, 420}},
    {{"DC BUS", 143, 515},
     {{"VOLT", 149, 489}, {}},
     {{"ESS ", 74, 454, 2}, {"MAIN ", 74, 422, 2}, {"SEC ", 74, 390, 2}, {"L", 111.5f, 489}, {"R", 186.5f, 489}},
     {74, 385, 150, 100}, 0, true, {149, 385, 149, 485}},
    {{"AC GEN 2", 548, 515},
     {{"VOLT", 515, 489}, {"LOAD", 605, 489}},
     {{"A ", 475, 454, 2}, {"B ", 475, 422, 2}, {"C ", 475, 390, 2}},
     {475, 485, 170, 100}, 32, true, {545, 385, 545, 485}},
};

// Quantity dial digits 0 to 7 about the dial's centre.
inline constexpr placed kDialDigits[] = {{"0", -25, -73}, {"1", -60, -38}, {"2", -60, 12}, {"3", -25, 47},
                                         {"4", 25, 47},   {"5", 60, 12},   {"6", 60, -38}, {"7", 25, -73}};

// One door on the doors page: which side's symbol to use, whether the label may span lines, its
// anchor, a member pointer to the state flag that says it is closed, and its label.
struct door
{
    bool right;
    bool lines;
    float32 x, y;
    // Read as state.*closed in DrawDoorsPage, so the table needs no code per door.
    bool display_q400_state::*closed;
    const char* label;
};

// Only the emergency exit sets lines, for its two-line label.
inline constexpr door kDoors[] = {
    {false, false, 295, 668, &display_q400_state::PAXDoorFrontClosed, "PAX"},
    {true, true, 361, 620, &display_q400_state::EmergencyExitClosed, "EMERG\nEXIT"},
    {true, false, 361, 668, &display_q400_state::BaggageDoorFrontClosed, "BAGGAGE"},
    {false, false, 295, 460, &display_q400_state::PAXDoorAftClosed, "PAX"},
    {true, false, 361, 460, &display_q400_state::ServiceDoorClosed, "SERVICE"},
    {false, false, 295, 418, &display_q400_state::BaggageDoorAftClosed, "BAGGAGE"},
};

inline constexpr float32 kTitleSize = 37.7f;
inline constexpr float32 kBlockTitleSize = 29;
inline constexpr float32 kValueSize = 26.1f;
inline constexpr float32 kHeaderSize = 23.2f;
// Angle of the dial's "0" and the step between digits.
inline constexpr float32 kDialZero = -1.963495f;
// Eight digits one step apart span 7 times pi/4 from the zero angle.
inline constexpr float32 kDialStep = 0.7853982f;
// pi/4 per 1000 kg; per 1000 lb, the kilograms converted by 2.2046225.
inline constexpr float32 kDialPerKilogram = 0.0007853982f;
inline constexpr float32 kDialPerKilogramInPounds = 0.0017315065f;
// Applied to the total on the fuel page. The dial uses the premultiplied rate per kilogram
// instead.
inline constexpr float64 kPoundsPerKilogram = 2.2046225;
// Subtracted from temperatures held in kelvin to show Celsius.
inline constexpr float64 kCelsiusZero = 273.15;

template <typename P>
void Write(P& paint, const placed& p, float32 size)
{
    // Skips the padding entries whose text is null.
    if (p.text)
        paint.Text(p.x, p.y, zvstring(p.text), size, p.alignment);
}
}  // namespace q400_mfd

template <typename P>
void display_q400::RenderElectricalPage(P& paint)
{
    // Walk fills state before BeginScreen and the drawing, so the page shows this call's inputs.
    q400_walk::Walk(ElectricalPageReader(), Inputs, state);
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    DrawElectricalPage(paint);
}

template <typename P>
void display_q400::DrawElectricalPage(P& paint)
{
    using namespace q400_mfd;
    const display_q400_state& s = state;
    display_draw::SetColour(paint, q400_white);
    display_draw::TextFramed(paint, 328, 760, zvstring(" ELECTRICAL "), kTitleSize, 2, 1);

    display_draw::SetColour(paint, q400_green);
    // Both words share one anchor and differ only in alignment code, 1 then 33. The fuel page uses
    // the same pairing.
    if (s.DCExternalPowerOn)
    {
        paint.Text(117, 771, zvstring("DC EXT"), kBlockTitleSize, 1);
        paint.Text(117, 771, zvstring("PWR ON"), kBlockTitleSize, 33);
    }
    if (s.ACExternalPowerOn)
    {
        paint.Text(539, 771, zvstring("AC EXT"), kBlockTitleSize, 1);
        paint.Text(539, 771, zvstring("PWR ON"), kBlockTitleSize, 33);
    }

    // For each block: white title, blue headers, white row names, then its box and divider. The
    // colour is set again at the top of each pass because the headers leave blue set.
    for (const electrical_block& block : kElectricalBlocks)
    {
        display_draw::SetColour(paint, q400_white);
        Write(paint, block.title, kBlockTitleSize);
        display_draw::SetColour(paint, q400_blue);
        for (const placed& header : block.headers)
            Write(paint, header, kHeaderSize);
        display_draw::SetColour(paint, q400_white);
        for (const placed& row : block.rows)
            Write(paint, row, kValueSize);
        display_draw::RectAligned(paint, block.box[0], block.box[1], block.box[2], block.box[3], 2,
                                  block.box_alignment);
        if (block.divided)
            paint.Line(block.divider[0], block.divider[1], block.divider[2], block.divider[3], 2);
    }

    // Values, white, in the rows of their blocks.
    const float32 battery_loads[3] = {s.MainBatteryLoad, s.AuxiliaryBatteryLoad, s.StandbyBatteryLoad};
    // Each temperature gets 273.15 taken off at the draw, so 298.15 shows as 25.
    const float32 battery_temperatures[3] = {s.MainBatteryTemperature, s.AuxiliaryBatteryTemperature,
                                             s.StandbyBatteryTemperature};
    // Voltage and load are interleaved per phase, so row i reads index 2 * i for voltage and 2 * i
    // + 1 for load.
    const float32 generator1[6] = {s.ACGenerator1AVoltage, s.ACGenerator1ALoad, s.ACGenerator1BVoltage,
                                   s.ACGenerator1BLoad,    s.ACGenerator1CVoltage, s.ACGenerator1CLoad};
    const float32 generator2[6] = {s.ACGenerator2AVoltage, s.ACGenerator2ALoad, s.ACGenerator2BVoltage,
                                   s.ACGenerator2BLoad,    s.ACGenerator2CVoltage, s.ACGenerator2CLoad};
    const float32 buses_left[3] = {s.EssentialDCBusVoltageLeft, s.MainDCBusLeftVoltage, s.SecondaryDCBusLeftVoltage};
    const float32 buses_right[3] = {s.EssentialDCBusVoltageRight, s.MainDCBusRightVoltage,
                                    s.SecondaryDCBusRightVoltage};
    // Same y as the row names of the BATT and AC GEN 1 blocks.
    const float32 upper_rows[3] = {647, 615, 583};
    // Same y as the row names of the DC BUS and AC GEN 2 blocks.
    const float32 lower_rows[3] = {454, 422, 390};
    for (int32 i = 0; i < 3; ++i)
    {
        paint.Text(124, upper_rows[i], q400_text::Signed(battery_loads[i], 2, true), kValueSize, 1);
        // Widened to float64 before the subtraction, so the offset is taken in double precision.
        paint.Text(224, upper_rows[i],
                   q400_text::Signed(float64(battery_temperatures[i]) - kCelsiusZero, 0, true), kValueSize,
                   2);
        paint.Text(510, upper_rows[i], q400_text::Decimals(generator1[2 * i], 0), kValueSize, 1);
        paint.Text(635, upper_rows[i], q400_text::Decimals(generator1[2 * i + 1], 3), kValueSize, 2);
        paint.Text(111.5f, lower_rows[i], q400_text::Decimals(buses_left[i], 1), kValueSize, 1);
        paint.Text(186.5f, lower_rows[i], q400_text::Decimals(buses_right[i], 1), kValueSize, 1);
        paint.Text(510, lower_rows[i], q400_text::Decimals(generator2[2 * i], 0), kValueSize, 1);
        paint.Text(635, lower_rows[i], q400_text::Decimals(generator2[2 * i + 1], 3), kValueSize, 2);
    }
    // Single values placed by hand: the APU load in its box, then the DC generator and TRU loads
    // at the x of their 1 and 2 captions.
    paint.Text(338, 647, q400_text::Decimals(s.APUGeneratorLoad, 2), kValueSize, 1);
    paint.Text(288, 515, q400_text::Decimals(s.DCGenerator1Load, 2), kValueSize, 1);
    paint.Text(388, 515, q400_text::Decimals(s.DCGenerator2Load, 2), kValueSize, 1);
    paint.Text(288, 389, q400_text::Decimals(s.TRU1Load, 2), kValueSize, 1);
    paint.Text(388, 389, q400_text::Decimals(s.TRU2Load, 2), kValueSize, 1);
}

template <typename P>
void display_q400::DrawFuelPumpSymbol(P& paint, float32 x, float32 y, float32 w, int32 tank, bool running,
                                      bool switch_on)
{
    using namespace q400_mfd;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    // A running pump fills its circle; a stopped one only outlines it at width w.
    if (running)
        paint.FillCircle(0, -21, 21, PaintStyle[kPlainStyle]);
    else
        paint.Circle(0, -21, 21, w);
    // FromInt64(tank, 0, 10) gives the tank number's decimal digits, so tank 2 reads TANK2.
    paint.Text(0, -78, zvstring("TANK") + zvstring::FromInt64(tank, 0, 10), kHeaderSize, 1);
    paint.Text(0, -78, zvstring("AUX PUMP"), kHeaderSize, 33);
    paint.Text(0, -125, zvstring("SW"), kHeaderSize, 1);
    paint.Text(0, -155, zvstring(switch_on ? "ON" : "OFF"), kHeaderSize, 1);
    // Frame around the switch state written just above.
    paint.Rect(-27, -158, 53, 28, w);
    paint.Pop();
}

template <typename P>
void display_q400::DrawFuelQuantityDial(P& paint, float32 x, float32 y, float32 w, float32 quantity)
{
    using namespace q400_mfd;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    paint.Circle(0, 0, 89, w);
    for (int32 k = 0; k < 8; ++k)
    {
        // Major ticks sit at the zero angle minus k steps, one per digit, from radius 77 to the
        // rim.
        const float32 a = kDialZero - float32(k) * kDialStep;
        paint.Line(77 * std::cos(a), 77 * std::sin(a), 89 * std::cos(a), 89 * std::sin(a), w);
    }
    for (int32 k = 0; k < 7; ++k)
    {
        // Seven minor ticks lie half a step, pi/8, past each major tick except the last, between
        // the eight digits.
        const float32 a = kDialZero - 0.3926991f - float32(k) * kDialStep;
        paint.Line(83 * std::cos(a), 83 * std::sin(a), 89 * std::cos(a), 89 * std::sin(a), w);
    }
    for (const placed& digit : kDialDigits)
        Write(paint, digit, kValueSize);
    paint.Text(0, 12, zvstring("QTY"), kValueSize, 1);
    display_draw::SetColour(paint, q400_blue);
    paint.Text(0, -35, zvstring(state.ImperialUnits ? "LBS" : "KG"), kValueSize, 1);
    paint.Text(-33, -54, zvstring("x1000"), kValueSize, 0);
    display_draw::SetColour(paint, q400_white);
    if (std::isfinite(quantity))
    {
        // The angle falls by pi/4 per 1000 kg. In pounds mode the same kilograms turn 2.2046225
        // times as far. So 1000 kg points at 1 on the KG dial, and on the LBS dial at 0.0017315065
        // times 1000 = 1.73 rad, about 2.2 steps.
        paint.PushRotate(kDialZero - (state.ImperialUnits ? kDialPerKilogramInPounds : kDialPerKilogram) * quantity);
        // Bar from 0 to 62 and head to 82 along +x, both turned by the rotation.
        paint.FillRect(0, -4.5f, 62, 9);
        paint.FillTriangle(82, 0, 62, 4.5f, 62, -4.5f);
        paint.Pop();
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawFuelValveSymbol(P& paint, float32 x, float32 y, float32 w, bool open)
{
    using namespace q400_mfd;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    paint.Rect(0, 0, 93, 70, w);
    if (open)
    {
        // Fills the top half. OPEN is then drawn in the background colour so it shows against the
        // fill. White must be restored afterwards, or VALVE would vanish into the background.
        paint.FillRect(0, 0, 93, 35);
        display_draw::SetColour(paint, q400_background);
        paint.Text(46.5f, 5, zvstring("OPEN"), kValueSize, 1);
        display_draw::SetColour(paint, q400_white);
    }
    else
    {
        // Only a divider at half height, with the CLOSED text.
        paint.Line(0, 35, 93, 35, w);
        paint.Text(46.5f, 40, zvstring("CLOSED"), kValueSize, 1);
    }
    paint.Text(46.5f, 75, zvstring("VALVE"), kValueSize, 1);
    paint.Pop();
}

template <typename P>
void display_q400::DrawFuelPage(P& paint)
{
    using namespace q400_mfd;
    const display_q400_state& s = state;
    display_draw::SetColour(paint, q400_white);
    display_draw::TextFramed(paint, 328, 760, zvstring(" FUEL "), kTitleSize, 2, 1);
    paint.Line(328, 495, 328, 655, 2);

    DrawFuelPumpSymbol(paint, 264, 634, 2, 1, s.Tank1AuxiliaryPumpOn, s.Tank1AuxiliaryPumpSwitch);
    DrawFuelPumpSymbol(paint, 392, 634, 2, 2, s.Tank2AuxiliaryPumpOn, s.Tank2AuxiliaryPumpSwitch);
    DrawFuelValveSymbol(paint, 48, 695, 2, s.FuelValve1Open);
    DrawFuelValveSymbol(paint, 501, 695, 2, s.FuelValve2Open);

    display_draw::SetColour(paint, q400_white);
    paint.Rect(268, 681, 120, 40, 2);
    // A dead band of plus or minus 0.1: 0.05 shows OFF, -0.5 points the arrow tip to x 374 toward
    // TO TANK2, and 0.5 points it to x 282 toward TO TANK1.
    if (s.TransferSwitch < -0.1f)
        paint.FillTriangle(374, 701, 338, 716, 338, 686);
    else if (s.TransferSwitch > 0.1f)
        paint.FillTriangle(282, 701, 318, 686, 318, 716);
    else
        paint.Text(328, 701, zvstring("OFF"), kHeaderSize, 17);
    paint.Text(208, 701, zvstring("TO"), kHeaderSize, 1);
    paint.Text(448, 701, zvstring("TO"), kHeaderSize, 1);
    paint.Text(208, 701, zvstring("TANK1"), kHeaderSize, 33);
    paint.Text(448, 701, zvstring("TANK2"), kHeaderSize, 33);

    DrawFuelQuantityDial(paint, 108, 535, 2, s.FuelTank1Quantity);
    DrawFuelQuantityDial(paint, 548, 535, 2, s.FuelTank2Quantity);

    display_draw::SetColour(paint, q400_white);
    paint.Text(35, 402, zvstring("TANK"), kBlockTitleSize, 0);
    // Only tank 1's temperature is shown. A value that is not finite leaves the unit with no
    // number.
    if (std::isfinite(s.FuelTank1Temperature))
        paint.Text(155, 402, q400_text::Decimals(float64(s.FuelTank1Temperature) - kCelsiusZero, 0), 31.9f,
                   2);
    display_draw::SetColour(paint, q400_blue);
    paint.Text(155, 402, zvstring("\xB0" "C"), 31.9f, 0);

    paint.Text(328, 430, zvstring(s.ImperialUnits ? " LBS" : " KG"), kBlockTitleSize, 32);
    display_draw::SetColour(paint, q400_white);
    paint.Text(328, 430, zvstring("TOTAL FUEL"), kBlockTitleSize, 1);
    // Summed in float64 and converted after the sum, so one NaN tank makes the total NaN and hides
    // the number. Example: 1500 + 2000 kg shows 3500, or in pounds 3500 times 2.2046225 = 7716.18,
    // shown as 7716.
    float64 total = float64(s.FuelTank1Quantity) + float64(s.FuelTank2Quantity);
    if (s.ImperialUnits)
        total *= kPoundsPerKilogram;
    if (std::isfinite(total))
        paint.Text(328, 430, q400_text::Decimals(total, 0), kBlockTitleSize, 34);
}

template <typename P>
void display_q400::DrawDoorSymbolLeft(P& paint, float32 x, float32 y, float32 w, bool closed, const zvstring& label,
                                      float32 size)
{
    // A closed door draws only a green outline and returns, so no label or leader line shows. The
    // outline starts w in from x and is w narrower, which keeps it within the 20-wide cell.
    if (closed)
    {
        display_draw::SetColour(paint, q400_green);
        paint.Rect(x + w, y, 20 - w, 30, w);
        return;
    }
    // Open: a red filled cell, a leader line to its left and the label beyond that.
    display_draw::SetColour(paint, q400_red);
    paint.FillRect(x, y, 20, 30);
    paint.Line(x - 30, y + 15, x - 10, y + 15, w);
    paint.Text(x - 40, y + 15, label, size, 18);
}

template <typename P>
void display_q400::DrawDoorSymbolRight(P& paint, float32 x, float32 y, float32 w, bool closed, const zvstring& label,
                                       float32 size, bool lines)
{
    if (closed)
    {
        display_draw::SetColour(paint, q400_green);
        // Mirror of the left symbol: the cell lies left of x, and the leader and label go to the
        // right.
        paint.Rect(x - 20, y, 20 - w, 30, w);
        return;
    }
    display_draw::SetColour(paint, q400_red);
    paint.FillRect(x - 20, y, 20, 30);
    paint.Line(x + 10, y + 15, x + 30, y + 15, w);
    // lines selects TextLines, so a label with a line break, like EMERG and EXIT, is drawn on two
    // lines.
    if (lines)
        paint.TextLines(x + 40, y + 15, label, size, 0);
    else
        paint.Text(x + 40, y + 15, label, size, 16);
}

template <typename P>
void display_q400::DrawDoorsPage(P& paint)
{
    using namespace q400_mfd;
    display_draw::SetColour(paint, q400_white);
    display_draw::TextFramed(paint, 80, 760, zvstring(" DOORS "), kTitleSize, 2, 1);
    // The outline: two verticals at 295 and 361, mirrored about x 328, a plain-style elliptic arc
    // joining their tops, and two pairs of lines running outward on each side.
    paint.Line(295, 390, 295, 698, 2);
    paint.Line(361, 390, 361, 698, 2);
    paint.EllipseArc(328, 698, 33, 2.484848f, 2, 0, zvmath::kPi32, PaintStyle[kPlainStyle]);
    paint.Line(172, 573, 295, 584, 2);
    paint.Line(172, 542, 295, 542, 2);
    paint.Line(361, 584, 484, 573, 2);
    paint.Line(361, 542, 484, 542, 2);
    // Door anchors lie on the two verticals, left doors at 295 and right doors at 361, matching
    // the side each entry picks.
    for (const door& d : kDoors)
    {
        const bool closed = state.*(d.closed);
        if (d.right)
            DrawDoorSymbolRight(paint, d.x, d.y, 2, closed, zvstring(d.label), kHeaderSize, d.lines);
        else
            DrawDoorSymbolLeft(paint, d.x, d.y, 2, closed, zvstring(d.label), kHeaderSize);
    }
}
