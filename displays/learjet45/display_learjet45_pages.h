/*
 * Draws fixed-layout system pages onto any painter type P through its line, text, rectangle,
 * triangle, arc and polygon calls, converting raw state values (kelvin, pascals, metres, radians,
 * m/s and metres of range) into displayed units with the constants in learjet45_pages. Most pages
 * shift their origin relative to the band's lower edge with PushTranslate; the summary and
 * flight-controls pages draw at absolute coordinates. Every Push is matched by a Pop, so the
 * painter's transform stack is left as each page found it. The member readout_text is shared
 * scratch: each value is formatted into it and drawn before the next value overwrites it, so
 * formatting and drawing must stay paired in that order. Colour helpers pick red, yellow or white
 * from fixed limits, and the same conditions usually decide whether a readout is boxed or framed.
 */
#pragma once
// The system pages of the band that screens 1 and 3 share, each between the band's lower edge
// (75) and upper edge (290): summary, electrical, hydraulics, environmental, flight controls,
// fuel, the checklist index and the TCAS page. They read only the display state.
#include "displays/learjet45/display_learjet45.h"

#include <cmath>
#include <string_view>

namespace learjet45_pages
{
// Default text height for the summary, hydraulics, fuel and TCAS pages.
constexpr float32 kSize = 29;
constexpr float32 kPageSize = 26.1f;  // the electrical, environmental and checklist pages
// Height of the flight-controls readouts and also of their boxes, so each box matches its text.
constexpr float32 kReadoutSize = 23.2f;
// Height of the tick labels on the flight-controls scales.
constexpr float32 kScaleSize = 20.3f;
// Subtracted from kelvin readings to show Celsius; for example, 333.15 K becomes 60.
constexpr float32 kKelvinOffset = 273.15f;
// Pascals to psi; for example, 1.034214e7 Pa × 0.00014504 ≈ 1500 psi.
constexpr float32 kPsiPerPascal = 0.00014504f;
// Metres to hundreds of feet; for example, 2438.4 m × 0.0328084 = 80.
constexpr float32 kHundredsOfFeetPerMetre = 0.0328084f;
// 1 m/s is 196.85 ft/min, so 1.9685 hundreds; for example, 2.54 m/s gives 5.0.
constexpr float32 kHundredsOfFeetPerMinute = 1.9685038f;  // per m/s
// Rounded factor; every degree readout on these pages is a radian value times this.
constexpr float32 kDegreesPerRadian = 57.3f;

// Builds a zvstring from UTF-16 text with its length passed explicitly, so labels can carry the
// degree sign.
inline zvstring Wide(std::u16string_view text) { return zvstring(int64(text.size()), text.data()); }

// Bus voltages: red beyond 18..31.5, yellow beyond 21.9..29.6.
inline const float32* VoltageColour(float32 volts)
{
    // The red test comes first because the red range lies outside the yellow one; for example, 20
    // V is inside 18..31.5 but below 21.9, so it is yellow.
    if (volts < 18 || volts > 31.5f)
        return learjet45_red;
    if (volts < 21.9f || volts > 29.6f)
        return learjet45_yellow;
    return learjet45_white;
}

inline const float32* CurrentColour(float32 amperes)
{
    // Both limits sit half an amp above a whole number; for example, 350 A is yellow and 401 A is
    // red.
    if (amperes >= 400.5f)
        return learjet45_red;
    return amperes >= 300.5f ? learjet45_yellow : learjet45_white;
}

inline const float32* BatteryColour(float32 kelvin)
{
    // In Celsius, 343.65 K is 70.5 °C (red) and 333.65 K is 60.5 °C (yellow).
    if (kelvin >= 343.65f)
        return learjet45_red;
    return kelvin >= 333.65f ? learjet45_yellow : learjet45_white;
}

// Hundreds of feet, truncated: whole hundreds; an input that means exactly 8000 ft shows 8000.
// One that is not finite or beyond the int32 range in feet shows nothing (an empty text).
inline void AssignHundreds(zvstring& target, float32 value, float32 factor)
{
    // The product is formed in double before stepping; for example, 2438.4 m gives 80.0 hundreds,
    // the 8000 ft case above.
    display_frame::AssignReadoutSteps(target, float64(value) * float64(factor), 100);
}

// The rate arrow: up above 0.5 m/s, down below -0.5 m/s.
template <typename P>
void RateArrow(P& paint, float32 x, float32 y, float32 rate)
{
    // The translate is pushed and popped even when no arrow is drawn, so the stack stays balanced.
    // Y grows upward, so the climb arrow has its head at y 22 and the descent arrow at y 0. Rates
    // from -0.5 to 0.5 m/s inclusive draw nothing.
    paint.PushTranslate(x, y);
    if (rate > 0.5f)
    {
        paint.Line(0, 0, 0, 22, 2);
        paint.Line(0, 22, -9, 13, 2);
        paint.Line(0, 22, 9, 13, 2);
    }
    else if (rate < -0.5f)
    {
        paint.Line(0, 0, 0, 22, 2);
        paint.Line(0, 0, -9, 9, 2);
        paint.Line(0, 0, 9, 9, 2);
    }
    paint.Pop();
}

// The pair of triangles whose tips meet on a vertical scale line at (x, y).
template <typename P>
void ScalePointers(P& paint, float32 x, float32 y)
{
    paint.PushTranslate(x, y);
    // The left triangle has its base at x -15 and points right at the line; the right triangle
    // mirrors it.
    paint.FillTriangle(0, 0, -15, 7, -15, -7);
    paint.FillTriangle(0, 0, 15, -7, 15, 7);
    paint.Pop();
}

// The flap scale: 2.75 units per degree up to 20 degrees, twice that beyond.
inline float32 FlapsPointerY(float32 flaps)
{
    // 0.349035 rad is 20 degrees, and 157.5931 per radian is 2.75 per degree. The steeper branch
    // is offset by 55 so that both branches give 55 at 20 degrees. Example: 8 degrees (0.1396 rad)
    // gives 22, so y is 203, which is the "8" tick at 115 + 88.
    const float32 d = flaps <= 0.349035f ? 157.5931f * flaps : 315.1862f * flaps - 55;
    // 225 is the UP tick at the top of the scale (115 + 110). More flap moves the pointer down
    // toward DN at 115, with y growing upward.
    return 225 - d;
}
}  // namespace learjet45_pages

// Writes the trim as a whole number of tenths with a side letter. For example, 0.234 rounds to 2
// and shows "R 2", and -0.5 shows "L 5". Anything that rounds to 0 tenths shows the bare digits
// with no letter.
inline void display_learjet45::TrimText(zvstring& out, float32 value)
{
    // The prefixes are built once and copied into out on each call.
    static const zvstring kRight("R "), kLeft("L ");
    // A trim that is not finite (or beyond the int32 range in tenths) shows nothing.
    const std::optional<int32> tenths = display_frame::Readout(float64(std::roundf(10 * value)));
    if (!tenths)
    {
        out.SetLength(0);
        return;
    }
    const int32 n = *tenths;
    zvstring digits;
    // The magnitude is taken after widening to int64, so negating the smallest int32 cannot
    // overflow.
    zvstring::AssignInt64(digits, n < 0 ? -int64(n) : int64(n), 0, 10);
    if (n == 0)
    {
        out = digits;
        return;
    }
    // Positive tenths get the R prefix and negative tenths get L; the digits are appended after
    // it.
    out = n > 0 ? kRight : kLeft;
    out += digits;
}

// Ignores both band edges and draws at absolute coordinates. It draws three headed columns and a 4
// × 3 grid of labels, then formats each readout into readout_text and draws it straight away.
template <typename P>
void display_learjet45::DrawSummaryPage(P& paint, float32, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    static const zvstring kElec("ELEC"), kHydEcs("HYD/ECS"), kFlt("FLT");
    SetColour(paint, learjet45_cyan);
    // The rule is split into three segments that leave gaps at x 235..255 and 440..460 under the
    // column headings.
    paint.Line(17, 250, 235, 250, 2);
    paint.Line(255, 250, 440, 250, 2);
    paint.Line(460, 250, 613, 250, 2);
    paint.Text(126, 255, kElec, kSize, 1);
    paint.Text(347.5f, 255, kHydEcs, kSize, 1);
    paint.Text(536.5f, 255, kFlt, kSize, 1);

    static const zvstring kLabels[12] = {zvstring("VOLTS"),   zvstring("EMER-V"), zvstring("AMPS"),
                                         Wide(u"TEMP\u00B0C"), zvstring("MAIN"),   zvstring("B-ACUM"),
                                         zvstring("CAB ALT"), zvstring("OXY QTY"), zvstring("SPLR"),
                                         zvstring("PIT"),     zvstring("AIL"),    zvstring("RUD")};
    static constexpr float32 kRows[4] = {217, 181, 145, 109};
    static constexpr float32 kColumns[3] = {17, 255, 460};
    // Labels fill column by column: i / 4 picks the column and i % 4 the row. For example, i = 5
    // ("B-ACUM") lands at x 255, y 181.
    for (int32 i = 0; i < 12; ++i)
        paint.Text(kColumns[i / 4], kRows[i % 4], kLabels[i], kSize, 0);

    // A value right-aligned at x, its box after it in its colour.
    const auto value = [&](float32 x, float32 y, const float32* colour, bool boxed) {
        SetColour(paint, colour);
        paint.Text(x, y, readout_text, kSize, 2);
        if (boxed)
            display_draw::RectAligned(paint, x, y, 50, 29, 2, 2);
    };
    const auto voltage = [&](float32 x, float32 y, float32 volts) {
        learjet45_text::AssignDecimals(readout_text, float64(volts), 1);
        // The box appears exactly when VoltageColour returns something other than white, that is,
        // outside 21.9..29.6 V.
        value(x, y, VoltageColour(volts), volts < 21.9f || volts > 29.6f);
    };
    voltage(163, 217, s.LeftEssentialBusVoltage);
    voltage(235, 217, s.RightEssentialBusVoltage);
    voltage(235, 181, s.EmergencyBusVoltage);
    for (const auto& [x, amperes] : {std::pair{163.0f, s.LeftGeneratorAmperage}, {235.0f, s.RightGeneratorAmperage}})
    {
        learjet45_text::AssignDecimals(readout_text, float64(amperes), 0);
        // For example, 350 A is yellow and boxed, 250 A is white and unboxed.
        value(x, 145, CurrentColour(amperes), amperes > 300.5f);
    }
    for (const auto& [x, kelvin] : {std::pair{163.0f, s.Battery1Temperature}, {235.0f, s.Battery2Temperature}})
    {
        // Shown in Celsius but coloured and boxed from the kelvin value. For example, 335 K
        // becomes 61.85 before formatting with no decimals, and it is yellow and boxed because 335
        // is above 333.65.
        learjet45_text::AssignDecimals(readout_text, float64(kelvin - kKelvinOffset), 0);
        value(x, 109, BatteryColour(kelvin), kelvin > 333.65f);
    }
    learjet45_text::AssignDecimals(readout_text, float64(s.MainHydraulicPressure * kPsiPerPascal), 0);
    // One flag sets both the yellow colour and the box; there is no red state for hydraulic
    // pressure here.
    value(440, 217, s.MainHydraulicPressureWarning ? learjet45_yellow : learjet45_white, s.MainHydraulicPressureWarning);
    learjet45_text::AssignDecimals(readout_text, float64(s.BrakeAccumulatorPressure * kPsiPerPascal), 0);
    value(440, 181, s.BrakeAccumulatorPressureWarning ? learjet45_yellow : learjet45_white,
          s.BrakeAccumulatorPressureWarning);
    // Cabin altitude is always white and unboxed on this page, unlike on the environmental page.
    AssignHundreds(readout_text, s.CabinAltitude, kHundredsOfFeetPerMetre);
    value(440, 145, learjet45_white, false);
    // The ×1000 scaling matches the litres readout on the environmental page.
    learjet45_text::AssignDecimals(readout_text, float64(s.OxygenQuantity * 1000), 0);
    value(440, 109, learjet45_white, false);

    // The FLT column: a boxed row's text takes the box's colour.
    const auto flight = [&](float32 y, bool boxed, const float32* box_colour) {
        if (boxed)
        {
            SetColour(paint, box_colour);
            paint.Rect(563, y, 52, 29, 2);
        }
        else
            SetColour(paint, learjet45_white);
        paint.Text(613, y, readout_text, kSize, 2);
    };
    learjet45_text::AssignDecimals(readout_text, float64(s.SpoilerPosition * kDegreesPerRadian), 1);
    // A warning gives a red box, and a caution alone gives a yellow one.
    flight(217, s.SpoilersWarning || s.SpoilersCaution, s.SpoilersWarning ? learjet45_red : learjet45_yellow);
    // Pitch trim is shown as 5 - 5 × PitchTrim, so -1 shows 10.0, 0 shows 5.0 and +1 shows 0.0.
    learjet45_text::AssignDecimals(readout_text, float64(5 - 5 * s.PitchTrim), 1);
    // An advisory alone gives a white box; a warning makes both the box and the text red.
    flight(181, s.PitchTrimTakeoffWarning || s.PitchTrimTakeoffAdvisory,
           s.PitchTrimTakeoffWarning ? learjet45_red : learjet45_white);
    TrimText(readout_text, s.AileronTrim);
    flight(145, s.AileronTrimTakeoffWarning || s.AileronTrimTakeoffAdvisory,
           s.AileronTrimTakeoffWarning ? learjet45_red : learjet45_white);
    TrimText(readout_text, s.RudderTrim);
    flight(109, s.RudderTrimTakeoffWarning || s.RudderTrimTakeoffAdvisory,
           s.RudderTrimTakeoffWarning ? learjet45_red : learjet45_white);
}

// Draws the bus diagram shifted to lower - 20: bus lines and dashed ties, value boxes, labels,
// source circles, then the voltages, battery temperatures and currents, each coloured by its
// helper.
template <typename P>
void display_learjet45::DrawElectricalPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    paint.PushTranslate(0, lower - 20);

    // 1 to 3: buses, dashed ties and value boxes.
    SetColour(paint, learjet45_cyan);
    paint.Line(100, 167.5f, 100, 88, 2);
    paint.Line(530, 167.5f, 530, 88, 2);
    paint.Line(100, 135, 182.5f, 135, 2);
    paint.Line(530, 135, 447.5f, 135, 2);
    paint.Line(530, 111.5f, 422.5f, 111.5f, 2);
    paint.Line(422.5f, 111.5f, 422.5f, 88, 2);
    paint.Line(100, 111.5f, 207.5f, 111.5f, 2);
    paint.Line(207.5f, 111.5f, 207.5f, 88, 2);
    display_draw::DashedLineHorizontal(paint, 130, 180, 165, 8.5f, 10, 2, learjet45_cyan);
    display_draw::DashedLineHorizontal(paint, 345, 180, 165, 8.5f, 10, 2, learjet45_cyan);
    // The boxes sit where the values are drawn later: the three voltages at y 180 and the two
    // battery temperatures at y 135. The currents at y 48 get no box.
    for (const auto& [x, y] : {std::pair{100.0f, 180.0f}, {530.0f, 180.0f}, {315.0f, 180.0f}, {207.5f, 135.0f},
                               {422.5f, 135.0f}})
        display_draw::RectAligned(paint, x, y, 50, 25, 2, 17);

    // 4: labels.
    static const zvstring kLeftVolts("L ESS VOLT"), kRightVolts("R ESS VOLT"), kEmergency("EMER BUS VOLTS"),
        kBatteries("BATT TEMPS"), kGen("GEN"), kApu("APU"), kAmps("AMPS");
    static const zvstring kCelsius = Wide(u"\u00B0C");
    paint.Text(100, 220, kLeftVolts, kPageSize, 33);
    paint.Text(530, 220, kRightVolts, kPageSize, 33);
    paint.Text(315, 220, kEmergency, kPageSize, 33);
    paint.Text(315, 135, kBatteries, kPageSize, 17);
    paint.Text(315, 111.5f, kCelsius, kPageSize, 17);
    paint.Text(80, 75, kGen, kPageSize, 18);
    paint.Text(550, 75, kGen, kPageSize, 16);
    paint.Text(402.5f, 75, kApu, kPageSize, 18);
    paint.Text(120, 48, kAmps, kPageSize, 16);
    paint.Text(550, 48, kAmps, kPageSize, 16);
    paint.Text(442.5f, 48, kAmps, kPageSize, 16);

    // 5, 6: sources.
    static const zvstring kL("L"), kR("R"), kA("A"), kExternal("EXT PWR");
    // Each entry holds a reference to a static label string, so the references stay valid for the
    // whole loop.
    const struct
    {
        float32 x;
        const zvstring& letter;
        bool on;
    } generators[] = {{100, kL, s.LeftGeneratorOn}, {530, kR, s.RightGeneratorOn}, {422.5f, kA, s.APUGeneratorOn}};
    for (const auto& g : generators)
    {
        // A generator is cyan when on and yellow when off; external power is drawn in white
        // instead when off.
        SetColour(paint, g.on ? learjet45_cyan : learjet45_yellow);
        paint.Circle(g.x, 75, 13, 2);
        paint.Text(g.x, 75, g.letter, kPageSize, 17);
    }
    SetColour(paint, s.ExternalPowerOn ? learjet45_cyan : learjet45_white);
    paint.Text(207.5f, 75, kExternal, kPageSize, 17);

    // 7 to 9: values.
    for (const auto& [x, volts] : {std::pair{100.0f, s.LeftEssentialBusVoltage}, {530.0f, s.RightEssentialBusVoltage},
                                   {315.0f, s.EmergencyBusVoltage}})
    {
        // The same voltage colours as on the summary page; for example, 24 V is white and 30 V is
        // yellow.
        SetColour(paint, VoltageColour(volts));
        learjet45_text::AssignDecimals(readout_text, float64(volts), 1);
        paint.Text(x, 180, readout_text, kPageSize, 17);
    }
    for (const auto& [x, kelvin] : {std::pair{207.5f, s.Battery1Temperature}, {422.5f, s.Battery2Temperature}})
    {
        SetColour(paint, BatteryColour(kelvin));
        // Shown in Celsius but coloured from kelvin, as on the summary page.
        learjet45_text::AssignDecimals(readout_text, float64(kelvin - kKelvinOffset), 0);
        paint.Text(x, 135, readout_text, kPageSize, 17);
    }
    for (const auto& [x, amperes] : {std::pair{100.0f, s.LeftGeneratorAmperage}, {530.0f, s.RightGeneratorAmperage},
                                     {422.5f, s.APUGeneratorAmperage}})
    {
        // The APU current uses the same limits as the two engine generators.
        SetColour(paint, CurrentColour(amperes));
        learjet45_text::AssignDecimals(readout_text, float64(amperes), 0);
        paint.Text(x, 48, readout_text, kPageSize, 17);
    }
    paint.Pop();
}

// Draws shifted to lower + 5: the reservoir outline, lines and flow arrows, two pressure boxes,
// pump circles and the brake accumulator gauge. Items turn yellow from state flags or from fixed
// pressure limits.
template <typename P>
void display_learjet45::DrawHydraulicsPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    paint.PushTranslate(0, lower + 5);

    // 1 to 3: reservoir, low quantity, lines and flow arrows.
    static const zvstring kReservoir("RESERVOIR"), kLow("LOW");
    SetColour(paint, learjet45_cyan);
    paint.Text(265, 164.5f, kReservoir, kSize, 16);
    // Ten x, y pairs, matching the count passed to Polygon, drawn relative to (315, 50).
    static constexpr float32 kTank[] = {-50, 0, 50, 0, 50, 20, 65, 20, 65, 0, 125, 0, 125, 34, 50, 34, 50, 100, -50, 100};
    paint.PushTranslate(315, 50);
    paint.Polygon(kTank, 10, 2);
    paint.Pop();
    // LOW is the only yellow item in this block, so the colour goes back to cyan for the lines
    // that follow.
    if (s.AuxiliaryHydraulicQuantityLow)
    {
        SetColour(paint, learjet45_yellow);
        paint.Text(410, 67, kLow, kSize, 17);
        SetColour(paint, learjet45_cyan);
    }
    static constexpr float32 kLines[][4] = {{91, 80, 125, 80},   {219, 80, 185, 80},   {75, 57, 75, 36},
                                            {235, 57, 235, 36},  {75, 36, 315, 36},    {315, 50, 315, 36},
                                            {410, 50, 410, 36},  {410, 36, 442, 36},   {155, 95, 155, 185},
                                            {465, 52, 465, 185}, {465, 112, 490, 112}};
    for (const auto& l : kLines)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    // Arrowheads with their tips at the listed points and their bases 7 below, so they point up in
    // this y-up space.
    for (const auto& [x, y] : {std::pair{75.0f, 63.0f}, {235.0f, 63.0f}, {155.0f, 192.0f}, {465.0f, 192.0f}})
        paint.FillTriangle(x, y, x - 7, y - 7, x + 7, y - 7);
    // An arrowhead pointing right, just past the end of the line that runs from x 410 to 442
    // toward the auxiliary pump at 465.
    paint.FillTriangle(448, 36, 441, 43, 441, 29);

    // 4, 5: main and brake accumulator pressures with their ranges.
    const auto pressure = [&](float32 x, float32 y, float32 pascals, bool out) {
        SetColour(paint, out ? learjet45_yellow : learjet45_cyan);
        display_draw::RectAligned(paint, x, y, 60, 30, 2, 17);
        SetColour(paint, out ? learjet45_yellow : learjet45_white);
        learjet45_text::AssignDecimals(readout_text, float64(pascals * kPsiPerPascal), 0);
        paint.Text(x, y, readout_text, kSize, 17);
    };
    const float32 main = s.MainHydraulicPressure;
    const float32 brake = s.BrakeAccumulatorPressure;
    static const zvstring kMain("MAIN"), kPsi("PSI"), kBrake("BRAKE"), kAccumulator("ACCUM");
    // Main pressure limits: 1.034214e7 Pa is 1500 psi and 2.482114e7 Pa is 3600 psi.
    pressure(155, 80, main, main < 1.034214e7f || main > 2.482114e7f);
    // The colour is reset after the lambda leaves it yellow or white, so the labels stay cyan.
    SetColour(paint, learjet45_cyan);
    paint.Text(147, 113, kMain, kSize, 18);
    paint.Text(185, 113, kPsi, kSize, 17);
    // The brake accumulator's low limit of 8273712 Pa is 1200 psi; its high limit is the same 3600
    // psi as the main pressure.
    pressure(520, 112, brake, brake < 8273712.0f || brake > 2.482114e7f);
    SetColour(paint, learjet45_cyan);
    paint.Text(520, 79, kPsi, kSize, 17);
    paint.Text(520, 164.5f, kBrake, kSize, 17);
    paint.Text(520, 139.5f, kAccumulator, kSize, 17);

    // 6, 7: pump labels and pumps.
    static const zvstring kEnginePumps("ENGINE PUMPS"), kAux("AUX"), kPump("PUMP"), kL("L"), kR("R"), kA("A");
    paint.Text(155, 36, kEnginePumps, kSize, 33);
    paint.Text(435, 29, kAux, kSize, 34);
    paint.Text(495, 29, kPump, kSize, 32);
    const struct
    {
        float32 x, y;
        const zvstring& letter;
        bool low;
    } pumps[] = {{75, 80, kL, s.LeftEngineHydraulicPumpWarning},
                 {235, 80, kR, s.RightEngineHydraulicPumpWarning},
                 {465, 36, kA, s.AuxiliaryHydraulicPumpPressureLow}};
    // A pump circle turns yellow when its flag is set; the letter takes the same colour.
    for (const auto& p : pumps)
    {
        SetColour(paint, p.low ? learjet45_yellow : learjet45_cyan);
        paint.Circle(p.x, p.y, 16, 2);
        paint.Text(p.x, p.y, p.letter, kSize, 17);
    }

    // 8: the brake accumulator gauge, 17.5 at 1200 psi and 52.5 at 3600 psi.
    paint.PushTranslate(582, 76);
    SetColour(paint, learjet45_yellow);
    paint.Line(-4, 0, -4, 17.5f, 8);
    paint.Line(-4, 52.5f, -4, 70, 8);
    for (float32 y : {0.0f, 17.5f, 52.5f, 70.0f})
        paint.Line(-16, y, -1, y, 2);
    SetColour(paint, learjet45_white);
    paint.Line(-4, 17.5f, -4, 52.5f, 8);
    // At 2.115133e-6 units per pascal, 8273712 Pa maps to 17.5 and 2.482114e7 Pa to 52.5, the ends
    // of the white band. For example, 2e7 Pa gives 42.3, which is white.
    const float32 p = brake * 2.115133e-6f;
    SetColour(paint, p < 17.5f || p > 52.5f ? learjet45_yellow : learjet45_white);
    paint.PushTranslate(0, p);
    paint.FillTriangle(0, 0, 7, -7, 7, 7);
    paint.Pop();
    // These pops undo, in order, the pointer offset, the gauge origin and the page shift pushed at
    // the start.
    paint.Pop();
    paint.Pop();
}

// Draws shifted to lower + 10: cabin temperature with its selector scale, oxygen, the block with
// cabin rate, differential pressure and altitude and its arrow, then, under a rule, the manual
// rate and landing altitude.
template <typename P>
void display_learjet45::DrawEnvironmentalPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    paint.PushTranslate(0, lower + 10);

    // 1, 2: cabin temperature and the selector labels.
    static const zvstring kCabinTemp("CAB TEMP"), kTempControl("TEMP CONT"), kCabin("CAB"), kCockpit("CKPT");
    static const zvstring kCelsius = Wide(u"\u00B0C");
    SetColour(paint, learjet45_cyan);
    paint.Text(37, 165, kCabinTemp, kPageSize, 0);
    paint.Text(170, 165, kCelsius, kPageSize, 0);
    SetColour(paint, learjet45_white);
    // The number and the °C label share the anchor x 170 and differ only in alignment.
    learjet45_text::AssignDecimals(readout_text, float64(s.CabinTemperature - kKelvinOffset), 0);
    paint.Text(170, 165, readout_text, kPageSize, 2);
    SetColour(paint, learjet45_cyan);
    paint.Text(110, 116, kTempControl, kPageSize, 17);
    paint.Text(75, 56, kCabin, kPageSize, 17);
    paint.Text(170, 56, kCockpit, kPageSize, 17);

    // 3: the selector scale with the cabin (left) and cockpit (right) pointers.
    static const zvstring kCold("C"), kHot("H");
    paint.PushTranslate(110, 20);
    SetColour(paint, learjet45_white);
    paint.Line(0, 0, 0, 74, 2);
    // Four ticks on the 74-unit scale at fractions 0, 0.33, 0.67 and 1 of its length.
    for (float32 v : {0.0f, 24.42f, 49.58f, 74.0f})
        paint.Line(-8, v, 8, v, 2);
    paint.Text(16, 0, kCold, kPageSize, 16);
    paint.Text(16, 74, kHot, kPageSize, 16);
    // Selector values run from 0 to 1 along the 74-unit scale, from C at the bottom to H at the
    // top; above 0.99 the pointer turns yellow. For example, 0.5 puts it at y 37.
    SetColour(paint, s.CabinTemperatureControl > 0.99f ? learjet45_yellow : learjet45_white);
    paint.PushTranslate(0, 74 * s.CabinTemperatureControl);
    // The cabin pointer sits left of the line and points right; the cockpit pointer below mirrors
    // it on the right.
    paint.FillTriangle(0, 0, -14, 7, -14, -7);
    paint.Pop();
    SetColour(paint, s.CockpitTemperatureControl > 0.99f ? learjet45_yellow : learjet45_white);
    paint.PushTranslate(0, 74 * s.CockpitTemperatureControl);
    paint.FillTriangle(0, 0, 14, -7, 14, 7);
    paint.Pop();
    paint.Pop();

    // 4: oxygen.
    static const zvstring kOxygen("OXY QTY"), kLitres("LTR");
    paint.PushTranslate(240, 70);
    SetColour(paint, learjet45_cyan);
    // The OXY QTY label sits one text height above the litres row.
    paint.Text(0, kPageSize, kOxygen, kPageSize, 1);
    paint.Text(0, 0, kLitres, kPageSize, 0);
    learjet45_text::AssignDecimals(readout_text, float64(s.OxygenQuantity * 1000), 0);
    // 0.555 is 555 litres after the ×1000 scaling; at or below it the readout is yellow and
    // framed.
    if (s.OxygenQuantity <= 0.555f)
    {
        SetColour(paint, learjet45_yellow);
        display_draw::TextFramed(paint, 0, 0, readout_text, kPageSize, 2, 2);
    }
    else
    {
        SetColour(paint, learjet45_white);
        paint.Text(0, 0, readout_text, kPageSize, 2);
    }
    paint.Pop();

    // 5: rate, differential pressure and cabin altitude. The altitude takes the colour the
    // differential pressure left (yellow when that was high) unless it is high itself.
    static const zvstring kRate("CABIN RATE"), kDelta("DELTA P"), kCabinAltitude("CABIN ALT");
    paint.PushTranslate(0, 111);
    SetColour(paint, learjet45_cyan);
    paint.Text(370, 62.64f, kRate, kPageSize, 16);
    paint.Text(370, 31.32f, kDelta, kPageSize, 16);
    paint.Text(370, 0, kCabinAltitude, kPageSize, 16);
    SetColour(paint, learjet45_white);
    // CabinRate is in m/s. For example, -1.524 m/s gives -3.0 hundreds (300 ft/min down) and also
    // draws the descent arrow.
    AssignHundreds(readout_text, s.CabinRate, kHundredsOfFeetPerMinute);
    paint.Text(600, 62.64f, readout_text, kPageSize, 18);
    learjet45_text::AssignDecimals(readout_text, float64(s.CabinDifferentialPressure * kPsiPerPascal), 1);
    // 65500.2 Pa × 0.00014504 is 9.5 psi; from that value up the readout is yellow and framed.
    if (s.CabinDifferentialPressure >= 65500.2f)
    {
        SetColour(paint, learjet45_yellow);
        display_draw::TextFramed(paint, 600, 31.32f, readout_text, kPageSize, 2, 18);
    }
    else
        paint.Text(600, 31.32f, readout_text, kPageSize, 18);
    AssignHundreds(readout_text, s.CabinAltitude, kHundredsOfFeetPerMetre);
    // 2895.6 m is 9500 ft; at or above it the altitude is red-orange and framed.
    if (s.CabinAltitude >= 2895.6f)
    {
        SetColour(paint, learjet45_red_orange);
        display_draw::TextFramed(paint, 600, 0, readout_text, kPageSize, 2, 18);
    }
    else
        paint.Text(600, 0, readout_text, kPageSize, 18);
    // The arrow's translate is nested inside the y 111 shift, so it lands beside the rate row.
    RateArrow(paint, 533, 56.376f, s.CabinRate);
    paint.Pop();

    // 6, 7: the rule, manual rate and landing altitude.
    SetColour(paint, learjet45_white);
    // The rule separates the measured block above from the selected values below.
    paint.Line(370, 80, 600, 80, 2);
    static const zvstring kManualRate("MANUAL RATE"), kLanding("LDG ALT");
    paint.PushTranslate(0, 20);
    SetColour(paint, learjet45_cyan);
    paint.Text(370, 31.32f, kManualRate, kPageSize, 16);
    paint.Text(370, 0, kLanding, kPageSize, 16);
    SetColour(paint, learjet45_white);
    // The manual rate and landing altitude are always white and never framed; the manual rate gets
    // its own arrow.
    AssignHundreds(readout_text, s.CabinManualRate, kHundredsOfFeetPerMinute);
    paint.Text(600, 31.32f, readout_text, kPageSize, 18);
    AssignHundreds(readout_text, s.CabinLandingAltitude, kHundredsOfFeetPerMetre);
    paint.Text(600, 0, readout_text, kPageSize, 18);
    RateArrow(paint, 533, 25.056f, s.CabinManualRate);
    paint.Pop();
    // This closes the page shift pushed at the start.
    paint.Pop();
}

// Draws labels, boxed readouts, scales and pointers for pitch, aileron and rudder trim, spoilers
// and flaps, with each pointer in its readout's colour. Coordinates are absolute; only the
// separator at x 380 uses the band edges, spanning from lower to upper.
template <typename P>
void display_learjet45::DrawFlightControlsPage(P& paint, float32 lower, float32 upper)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;

    // 1: labels.
    static const zvstring kPitch("PITCH"), kAileron("AILERON"), kSpoilers("SPLRS"), kFlaps("FLAPS"),
        kRudder("RUDDER");
    // The letters are stacked downward at x 170, 30 apart, from y 244 to 124.
    static const zvstring kTrims[5] = {zvstring("T"), zvstring("R"), zvstring("I"), zvstring("M"), zvstring("S")};
    SetColour(paint, learjet45_cyan);
    paint.Text(94, 260, kPitch, kPageSize, 2);
    paint.Text(295, 260, kAileron, kPageSize, 1);
    paint.Text(448, 260, kSpoilers, kPageSize, 1);
    paint.Text(555, 260, kFlaps, kPageSize, 1);
    paint.Text(295, 156, kRudder, kPageSize, 1);
    for (int32 i = 0; i < 5; ++i)
        paint.Text(170, 244 - 30 * float32(i), kTrims[i], kPageSize, 1);

    // 2: readouts, each with its box.
    const float32* pitch = s.PitchTrimTakeoffWarning ? learjet45_red : learjet45_white;
    const float32* aileron = s.AileronTrimTakeoffWarning ? learjet45_red : learjet45_white;
    const float32* rudder = s.RudderTrimTakeoffWarning ? learjet45_red : learjet45_white;
    // A warning wins over a caution.
    const float32* spoilers = s.SpoilersWarning   ? learjet45_red
                              : s.SpoilersCaution ? learjet45_yellow
                                                  : learjet45_white;
    const float32* flaps = s.FlapsWarning ? learjet45_red : learjet45_white;
    // The box height is kReadoutSize, and the box is drawn only when the boxed flag is set.
    const auto readout = [&](const float32* colour, float32 x, float32 y, int32 alignment, bool boxed, float32 bx,
                             float32 by, float32 bw) {
        SetColour(paint, colour);
        paint.Text(x, y, readout_text, kReadoutSize, alignment);
        if (boxed)
            paint.Rect(bx, by, bw, kReadoutSize, 2);
    };
    // Same formula as on the summary page: 5 - 5 × PitchTrim, with one decimal.
    learjet45_text::AssignDecimals(readout_text, float64(5 - 5 * s.PitchTrim), 1);
    readout(pitch, 94, 260, 34, s.PitchTrimTakeoffWarning || s.PitchTrimTakeoffAdvisory, 54, 236.8f, 42);
    TrimText(readout_text, s.AileronTrim);
    readout(aileron, 295, 260, 33, s.AileronTrimTakeoffWarning || s.AileronTrimTakeoffAdvisory, 275, 236.8f, 40);
    TrimText(readout_text, s.RudderTrim);
    readout(rudder, 295, 156, 33, s.RudderTrimTakeoffWarning || s.RudderTrimTakeoffAdvisory, 275, 132.8f, 40);
    // Spoiler and flap angles are shown in whole degrees here, while the summary shows spoilers to
    // one decimal.
    learjet45_text::AssignDecimals(readout_text, float64(s.SpoilerPosition * kDegreesPerRadian), 0);
    readout(spoilers, 448, 260, 33, s.SpoilersWarning || s.SpoilersCaution, 430.5f, 236.8f, 35);
    learjet45_text::AssignDecimals(readout_text, float64(s.FlapsPosition * kDegreesPerRadian), 0);
    readout(flaps, 555, 260, 33, s.FlapsWarning || s.FlapsAdvisory, 537.5f, 236.8f, 35);

    // 3: scales.
    static const zvstring kTen("10"), kZero("0"), kNoseDown("NDN"), kNoseUp("NUP"), kL("L"), kR("R"), kRetracted("RET"),
        kExtended("EXT"), kDown("DN"), kTwenty("20"), kEight("8"), kUp("UP");
    SetColour(paint, learjet45_white);
    // The pitch scale runs from y 110 (labelled 10) to 214 (labelled 0), matching the pointer at
    // 162 + 52 × PitchTrim, so trim -1 reaches the 10 end and +1 the 0 end.
    paint.PushTranslate(85, 110);
    paint.Line(0, 0, 0, 104, 2);
    paint.Line(0, 0, 15, 0, 2);
    paint.Line(0, 104, 15, 104, 2);
    paint.Text(23, 0, kTen, kScaleSize, 16);
    paint.Text(23, 104, kZero, kScaleSize, 16);
    // The filled band covers y 123.52 to 156.8, that is, trims from about -0.74 to -0.1, or
    // readouts of about 8.7 to 5.5.
    paint.FillRect(0, 13.52f, 7.5f, 33.28f);
    paint.Pop();
    paint.Text(18, 204, kNoseDown, kScaleSize, 0);
    paint.Text(18, 100, kNoseUp, kScaleSize, 0);

    paint.PushTranslate(295, 100);
    paint.ArcBand(0, 0, 120, 2, 1.047296f, 2.094296f);
    // Long ticks at 0 and ±0.5235 rad (30 degrees) and short ticks halfway between. The pointer
    // below turns by -0.5235 × AileronTrim, so a trim of ±1 reaches an outer tick.
    for (const auto& [angle, length] : {std::pair{0.0f, 15.0f}, {0.5235f, 15.0f}, {-0.5235f, 15.0f},
                                        {0.26175f, 7.5f}, {-0.26175f, 7.5f}})
    {
        paint.PushRotate(angle);
        paint.Line(0, 120, 0, 120 + length, 2);
        paint.Pop();
    }
    paint.ArcBand(0, 0, 123.75f, 7.5f, 1.518446f, 1.623146f);
    paint.Text(62.82f, 120, kTen, kScaleSize, 1);
    paint.Text(-62.82f, 120, kTen, kScaleSize, 1);
    paint.Pop();

    paint.PushTranslate(235, 115);
    // The rudder scale runs from x 235 to 355 with its centre at 295, matching the pointer at 295
    // + 60 × RudderTrim, so ±1 reaches the ends labelled 10.
    paint.Line(0, 0, 120, 0, 2);
    for (float32 x : {0.0f, 60.0f, 120.0f})
        paint.Line(x, 0, x, 15, 2);
    paint.Text(0, 15, kTen, kScaleSize, 1);
    paint.Text(120, 15, kTen, kScaleSize, 1);
    paint.FillRect(54, 0, 12, 7.5f);
    paint.Pop();
    paint.Text(235, 156, kL, kPageSize, 1);
    paint.Text(355, 156, kR, kPageSize, 1);

    paint.PushTranslate(448, 115);
    // The spoiler scale runs from RET at y 115 to EXT at 225 with ticks 27.5 apart. The pointer
    // sits at 115 + 110 × SpoilerPosition, so 0.5 rad lands at 170, the middle tick.
    paint.Line(0, 0, 0, 110, 2);
    for (float32 y : {0.0f, 27.5f, 55.0f, 82.5f, 110.0f})
        paint.Line(-7.5f, y, 7.5f, y, 2);
    paint.Text(-23, 0, kRetracted, kScaleSize, 18);
    paint.Text(-23, 110, kExtended, kScaleSize, 18);
    paint.Pop();

    paint.PushTranslate(555, 115);
    paint.Line(0, 0, 0, 110, 2);
    const struct
    {
        float32 y;
        const zvstring& label;
    } flap_ticks[] = {{0, kDown}, {55, kTwenty}, {88, kEight}, {110, kUp}};
    for (const auto& t : flap_ticks)
    {
        paint.Line(-7.5f, t.y, 7.5f, t.y, 2);
        paint.Text(23, t.y, t.label, kScaleSize, 16);
    }
    paint.Pop();

    // 4: pointers in their readouts' colours, the separator between the trims and the surfaces.
    SetColour(paint, pitch);
    paint.PushTranslate(85, 162 + 52 * s.PitchTrim);
    paint.FillTriangle(0, 0, -14, 7, -14, -7);
    paint.Pop();
    SetColour(paint, aileron);
    paint.PushTranslate(295, 100);
    // The rotation is applied about the arc's centre before moving out to radius 118, and the
    // three pushes are popped in reverse order.
    paint.PushRotate(-0.5235f * s.AileronTrim);
    paint.PushTranslate(0, 118);
    paint.FillTriangle(0, 0, -7, -14, 7, -14);
    paint.Pop();
    paint.Pop();
    paint.Pop();
    SetColour(paint, rudder);
    paint.PushTranslate(295 + 60 * s.RudderTrim, 115);
    paint.FillTriangle(0, 0, -7, -14, 7, -14);
    paint.Pop();
    SetColour(paint, learjet45_white);
    // This line spans the whole band height, from lower to upper.
    paint.Line(380, lower, 380, upper, 2);
    SetColour(paint, spoilers);
    ScalePointers(paint, 448, 115 + 110 * s.SpoilerPosition);
    SetColour(paint, flaps);
    ScalePointers(paint, 555, FlapsPointerY(s.FlapsPosition));
}

// Draws shifted to lower - 15: the tanks, transfer and feed lines, labels, quantities rounded by
// AssignFiveKilograms, and three vertical gauges whose readouts and pointers turn yellow at low
// fuel.
template <typename P>
void display_learjet45::DrawFuelPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    paint.PushTranslate(0, lower - 15);

    // 1: the imbalance that matters, 200 lb with the flaps up, 500 lb with them down.
    const float32 threshold = s.FlapsPosition <= 0.01f ? 90.71848f : 226.7962f;

    // 2, 3: tanks, transfer and feed lines, labels.
    SetColour(paint, learjet45_cyan);
    display_draw::RectAligned(paint, 315, 125, 140, 65, 2, 33);
    display_draw::RectAligned(paint, 134, 125, 140, 65, 2, 1);
    display_draw::RectAligned(paint, 496, 125, 140, 65, 2, 1);
    display_draw::DashedLineHorizontal(paint, 212, 175, 222, 23, 14, 2, learjet45_cyan);
    paint.PushTranslate(315, 125);
    paint.Line(-43, 0, -43, 10, 2);
    paint.Line(43, 0, 43, 10, 2);
    paint.Line(-43, 10, -104, 10, 2);
    paint.Line(43, 10, 104, 10, 2);
    paint.FillTriangle(-111, 10, -104, 3, -104, 17);
    paint.FillTriangle(111, 10, 104, 17, 104, 3);
    paint.Pop();
    for (float32 x : {152.5f, 477.5f})
    {
        // The engine feed lines are drawn 4 thick and end in arrowheads pointing down at y 60.
        paint.Line(x, 125, x, 67, 4);
        paint.FillTriangle(x, 60, x + 7, 67, x - 7, 67);
    }
    static const zvstring kFuselage("FUSELAGE"), kLeftWing("L WING"), kRightWing("R WING"), kLeftEngine("L ENG"),
        kRightEngine("R ENG"), kUsed("USED"), kOnBoard("KGS ON BOARD");
    paint.Text(315, 108, kFuselage, kSize, 17);
    paint.Text(134, 173, kLeftWing, kSize, 17);
    paint.Text(496, 173, kRightWing, kSize, 17);
    paint.Text(152.5f, 40, kLeftEngine, kSize, 17);
    paint.Text(477.5f, 40, kRightEngine, kSize, 17);
    paint.Text(315, 40, kUsed, kSize, 16);
    paint.Text(295, 210, kOnBoard, kSize, 16);

    // 4: quantities to the nearest 5 kg; a low wing tank against the other is yellow and framed.
    const auto quantity = [&](float32 kg) { learjet45_text::AssignFiveKilograms(readout_text, kg); };
    SetColour(paint, learjet45_white);
    quantity(s.FuelFuselage);
    paint.Text(315, 78, readout_text, kSize, 17);
    quantity(s.FuelUsed);
    paint.Text(285, 40, readout_text, kSize, 17);
    // The total on board is the sum of the three tank quantities; fuel used is shown on its own
    // and is not part of it.
    quantity(s.FuelFuselage + s.FuelLeftWing + s.FuelRightWing);
    paint.Text(285, 210, readout_text, kSize, 18);
    const auto wing = [&](float32 x, float32 kg, float32 other) {
        quantity(kg);
        // 158.75 kg is 350 lb. Example with flaps up: left 150 kg and right 300 kg; 150 ≤ 158.75
        // and 300 ≥ 150 + 90.72, so the left readout is yellow and framed while the right stays
        // white.
        if (kg <= 158.75f && other >= kg + threshold)
        {
            SetColour(paint, learjet45_yellow);
            display_draw::TextFramed(paint, x, 143, readout_text, kSize, 2, 17);
        }
        else
        {
            SetColour(paint, learjet45_white);
            paint.Text(x, 143, readout_text, kSize, 17);
        }
    };
    wing(134, s.FuelLeftWing, s.FuelRightWing);
    wing(496, s.FuelRightWing, s.FuelLeftWing);

    // 5: gauges, the yellow band up to 158.75 kg; pointers are not limited.
    constexpr float32 kUnitsPerKilogram = 0.08429517f;
    const struct
    {
        float32 x, y, kg;
        bool left;
    } gauges[] = {{55, 125, s.FuelLeftWing, true}, {567, 125, s.FuelRightWing, false},
                  {386, 60, s.FuelFuselage, false}};
    for (const auto& g : gauges)
    {
        paint.PushTranslate(g.x, g.y);
        SetColour(paint, learjet45_yellow);
        paint.FillRect(0, 0, 8, 13.38186f);
        SetColour(paint, learjet45_white);
        paint.FillRect(0, 13.38186f, 8, 51.61814f);
        SetColour(paint, g.kg <= 158.75f ? learjet45_yellow : learjet45_white);
        // The left wing gauge has its pointer on its left edge, pointing right; the other two use
        // the right edge and point left.
        paint.PushTranslate(g.left ? 0 : 8, g.kg * kUnitsPerKilogram);
        if (g.left)
            paint.FillTriangle(0, 0, -7, 7, -7, -7);
        else
            paint.FillTriangle(0, 0, 7, -7, 7, 7);
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();
}

// Draws a 420 × 290 panel at x 105 from the lower edge, filled with the background colour before
// its frame so it covers anything drawn earlier in that area. It then adds the title, page count
// and three numbered groups.
template <typename P>
void display_learjet45::DrawChecklistIndexPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    paint.PushTranslate(105, lower);
    SetColour(paint, learjet45_background);
    paint.FillRect(0, 0, 420, 290);
    SetColour(paint, learjet45_white);
    paint.Rect(0, 0, 420, 290, 2);
    static const zvstring kTitle("MASTER INDEX"), kPages("1/1"), kProcedures("PROCEDURES");
    paint.Text(210, 270, kTitle, kPageSize, 17);
    paint.Text(365, 270, kPages, kPageSize, 17);
    static const zvstring kNumbers[3] = {zvstring("1"), zvstring("2"), zvstring("3")};
    static const zvstring kGroups[3] = {zvstring("NORMAL"), zvstring("ABNORMAL"), zvstring("EMERGENCY")};
    const float32* const colours[3] = {learjet45_cyan, learjet45_yellow, learjet45_red};
    for (int32 i = 0; i < 3; ++i)
    {
        // The rows fall at y 235, 179 and 123, each with PROCEDURES drawn 28 lower in the same
        // colour.
        const float32 y = 235 - 56 * float32(i);
        SetColour(paint, colours[i]);
        paint.Text(15, y, kNumbers[i], kPageSize, 16);
        paint.Text(75, y, kGroups[i], kPageSize, 16);
        paint.Text(75, y - 28, kProcedures, kPageSize, 16);
    }
    paint.Pop();
}

// Draws the same background panel as the checklist index, then the mode text, altitude band, FL
// label and the range plot centred at (210, 96.67) inside it.
template <typename P>
void display_learjet45::DrawTcasPage(P& paint, float32 lower, float32)
{
    using namespace learjet45_pages;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    // The frame reaches 290 above the lower edge, past the band's upper rule.
    paint.PushTranslate(105, lower);
    SetColour(paint, learjet45_background);
    paint.FillRect(0, 0, 420, 290);
    SetColour(paint, learjet45_white);
    paint.Rect(0, 0, 420, 290, 2);

    static const zvstring kTest("TCAS TEST"), kFail("TCAS FAIL"), kTaOnly("TCAS TA ONLY"), kTcas("TCAS"),
        kOff("TCAS OFF"), kAbove("ABV"), kBelow("BLW"), kLevel("FL");
    // Test takes precedence over failure, and failure over mode. Only the failure text is yellow,
    // and the colour is reset to white afterwards. Mode 1 shows TA ONLY, 2 shows TCAS and any
    // other value OFF.
    if (s.TCASTest)
        paint.Text(5, 261, kTest, kSize, 0);
    else if (s.TCASFail)
    {
        SetColour(paint, learjet45_yellow);
        paint.Text(5, 261, kFail, kSize, 0);
        SetColour(paint, learjet45_white);
    }
    else
        paint.Text(5, 261, s.TCASMode == 1 ? kTaOnly : (s.TCASMode == 2 ? kTcas : kOff), kSize, 0);
    // A band beyond ±0.5 selects ABV or BLW; between those values the line is left empty.
    if (s.TCASAltitudeBand > 0.5f || s.TCASAltitudeBand < -0.5f)
        paint.Text(5, 232, s.TCASAltitudeBand > 0.5f ? kAbove : kBelow, kSize, 0);
    paint.Text(5, 203, kLevel, kSize, 0);

    // The plot: range arc, and range dots within 19 NM (never closer in than at 6 NM), else the
    // half-range arc.
    paint.PushTranslate(210, 96.66666f);
    // 0.00053996 nautical miles per metre is 1/1852; for example, 18520 m gives 10 NM.
    const float32 miles = s.TCASRange * 0.00053996f;
    learjet45_text::AssignDecimals(readout_text, float64(miles), 0);
    paint.Text(174, 54.91293f, readout_text, kSize, 2);
    paint.ArcBand(0, 0, 174, 2, 0.567125f, 2.573875f);
    if (miles < 19)
    {
        // 348 is twice the 174 arc radius, so the dots mark 2 NM. At 10 NM r is 34.8, and below 6
        // NM r stays at 58.
        const float32 r = 348 / (miles > 6 ? miles : 6);
        for (int32 i = 0; i < 12; ++i)
        {
            paint.PushRotate(float32(i) * 0.5235988f);
            // Twelve dots 30 degrees apart, with every third one (every 90 degrees) drawn larger.
            paint.Circle(0, r, i % 3 == 0 ? 5 : 2.5f, 2);
            paint.Pop();
        }
    }
    else
        paint.ArcBand(0, 0, 87, 2, 0.567125f, 2.573875f);
    // Eighteen x, y pairs for the own-aircraft symbol, matching the count passed to Polygon.
    static constexpr float32 kOwn[] = {0,  15, -2, 11, -2, 6,  -13, 1,  -13, -2, -2, 0,  -1, -9, -5, -12, -5, -15,
                                       0, -13, 5,  -15, 5, -12, 1,  -9, 2,   0,  13, -2, 13, 1,  2,  6,   2,  11};
    paint.Polygon(kOwn, 18, 2);
    paint.Pop();
    // These pops undo the plot origin and then the panel shift.
    paint.Pop();
}
