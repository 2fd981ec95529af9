/*
 * Draws the fuel page from values in display_a320_state. kFuelInputs names each input and the
 * state field it fills; RenderFuelPage builds one reader over kFuelTable and hands DrawFuelPage to
 * PaintSdPage. DrawFuelPage calls the helpers in a fixed order: title, fuel on board, fuel used,
 * lines, valves, tank labels, pumps, tanks and transfer valves. Colour is paint state that carries
 * from one call to the next, so each helper sets its own colour before it draws. Pumps and valves
 * are constant tables of geometry plus pointers to state members, so one routine draws every pump
 * and one draws every valve.
 */
#pragma once
// The fuel page (screen 9): fuel used, fuel on board, the engine low-pressure valves, the
// cross-feed and APU valves, the six tank pumps, the five tanks with their contents and
// temperatures, and the outer-to-inner transfer valves. Fuel lines, valve circles and pump boxes
// have width 1.5. A text "centred on" a point has that point as its middle (alignment 17), one
// "centred at" stands on it (1).
#include "displays/a320/display_a320_sd.h"

#include <cmath>

namespace display_a320_sd
{
// Each entry pairs an input name with the state field it fills: Float entries fill numeric fields
// and Flag entries fill boolean ones.
inline constexpr entry kFuelInputs[] = {
    // tanks and fuel used
    entry::Float("FuelQuantityLeftInnerTank", &display_a320_state::FuelQuantityLeftInnerTank),
    entry::Float("FuelQuantityLeftOuterTank", &display_a320_state::FuelQuantityLeftOuterTank),
    entry::Float("FuelQuantityCenterTank", &display_a320_state::FuelQuantityCenterTank),
    entry::Float("FuelQuantityRightInnerTank", &display_a320_state::FuelQuantityRightInnerTank),
    entry::Float("FuelQuantityRightOuterTank", &display_a320_state::FuelQuantityRightOuterTank),
    entry::Float("FuelTemperatureLeftInnerTank", &display_a320_state::FuelTemperatureLeftInnerTank),
    entry::Float("FuelTemperatureLeftOuterTank", &display_a320_state::FuelTemperatureLeftOuterTank),
    entry::Float("FuelTemperatureRightInnerTank", &display_a320_state::FuelTemperatureRightInnerTank),
    entry::Float("FuelTemperatureRightOuterTank", &display_a320_state::FuelTemperatureRightOuterTank),
    entry::Flag("FuelLevelLowLeftInnerTank", &display_a320_state::FuelLevelLowLeftInnerTank),
    entry::Flag("FuelLevelLowRightInnerTank", &display_a320_state::FuelLevelLowRightInnerTank),
    entry::Float("LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed),
    entry::Float("RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed),
    // pumps
    entry::Flag("LeftFuelTankPump1", &display_a320_state::LeftFuelTankPump1),
    entry::Flag("LeftFuelTankPump1LowPressure", &display_a320_state::LeftFuelTankPump1LowPressure),
    entry::Flag("LeftFuelTankPump1ShutOffRequired", &display_a320_state::LeftFuelTankPump1ShutOffRequired),
    entry::Flag("LeftFuelTankPump2", &display_a320_state::LeftFuelTankPump2),
    entry::Flag("LeftFuelTankPump2LowPressure", &display_a320_state::LeftFuelTankPump2LowPressure),
    entry::Flag("LeftFuelTankPump2ShutOffRequired", &display_a320_state::LeftFuelTankPump2ShutOffRequired),
    entry::Flag("RightFuelTankPump1", &display_a320_state::RightFuelTankPump1),
    entry::Flag("RightFuelTankPump1LowPressure", &display_a320_state::RightFuelTankPump1LowPressure),
    entry::Flag("RightFuelTankPump1ShutOffRequired", &display_a320_state::RightFuelTankPump1ShutOffRequired),
    entry::Flag("RightFuelTankPump2", &display_a320_state::RightFuelTankPump2),
    entry::Flag("RightFuelTankPump2LowPressure", &display_a320_state::RightFuelTankPump2LowPressure),
    entry::Flag("RightFuelTankPump2ShutOffRequired", &display_a320_state::RightFuelTankPump2ShutOffRequired),
    entry::Flag("CenterFuelTankPump1", &display_a320_state::CenterFuelTankPump1),
    entry::Flag("CenterFuelTankPump1LowPressure", &display_a320_state::CenterFuelTankPump1LowPressure),
    entry::Flag("CenterFuelTankPump1ShutOffRequired", &display_a320_state::CenterFuelTankPump1ShutOffRequired),
    entry::Flag("CenterFuelTankPump2", &display_a320_state::CenterFuelTankPump2),
    entry::Flag("CenterFuelTankPump2LowPressure", &display_a320_state::CenterFuelTankPump2LowPressure),
    entry::Flag("CenterFuelTankPump2ShutOffRequired", &display_a320_state::CenterFuelTankPump2ShutOffRequired),
    // valves
    entry::Float("Engine1LPValveTarget", &display_a320_state::Engine1LPValveTarget),
    entry::Float("Engine2LPValveTarget", &display_a320_state::Engine2LPValveTarget),
    entry::Float("APULPValveTarget", &display_a320_state::APULPValveTarget),
    entry::Float("Engine1LPValvePosition", &display_a320_state::Engine1LPValvePosition),
    entry::Float("Engine2LPValvePosition", &display_a320_state::Engine2LPValvePosition),
    entry::Float("APULPValvePosition", &display_a320_state::APULPValvePosition),
    entry::Flag("APUMaster", &display_a320_state::APUMaster),
    entry::Float("CrossFeedValveTarget", &display_a320_state::CrossFeedValveTarget),
    entry::Float("CrossFeedValvePosition", &display_a320_state::CrossFeedValvePosition),
    entry::Float("LeftTransferValveTarget", &display_a320_state::LeftTransferValveTarget),
    entry::Float("LeftTransferValvePosition", &display_a320_state::LeftTransferValvePosition),
    entry::Float("RightTransferValveTarget", &display_a320_state::RightTransferValveTarget),
    entry::Float("RightTransferValvePosition", &display_a320_state::RightTransferValvePosition),
};
// The fuel inputs after WithLowerArea; RenderFuelPage's reader reads the entries of this table.
inline constexpr auto kFuelTable = WithLowerArea(kFuelInputs);

// Also the line width of the valve bars and extra lines, the fuel lines and the transfer-valve
// bars.
inline constexpr float32 kFuelWidth = 1.5f;
inline constexpr float32 kFuelLabelSize = 29;
inline constexpr float32 kFuelLargeSize = 37.7f;
inline constexpr float32 kFuelSmallSize = 20.3f;
// A valve shows closed at or below this position, and disagrees with its command beyond the other.
inline constexpr float32 kValveClosed = 0.01f;
inline constexpr float64 kValveDisagrees = 0.01;

// One tank pump: its box of 60 x 46 with the lower-left corner at (x, y), its flags by name, and
// whether it can show "LO" (left pump 1 cannot: at low pressure it shows its crossbar).
struct fuel_pump
{
    float32 x, y;
    // Read as state.*running; the three flag fields let one routine serve every pump in
    // kFuelPumps.
    bool display_a320_state::*running;
    bool display_a320_state::*low;
    bool display_a320_state::*shut_off_required;
    bool shows_lo;
};

// Left and right tank pumps sit in a row at y 253 and the two centre pumps at y 208. Only left
// pump 1 has shows_lo false.
inline constexpr fuel_pump kFuelPumps[] = {
    {106, 253, &display_a320_state::LeftFuelTankPump1, &display_a320_state::LeftFuelTankPump1LowPressure,
     &display_a320_state::LeftFuelTankPump1ShutOffRequired, false},
    {179, 253, &display_a320_state::LeftFuelTankPump2, &display_a320_state::LeftFuelTankPump2LowPressure,
     &display_a320_state::LeftFuelTankPump2ShutOffRequired, true},
    {437, 253, &display_a320_state::RightFuelTankPump1, &display_a320_state::RightFuelTankPump1LowPressure,
     &display_a320_state::RightFuelTankPump1ShutOffRequired, true},
    {510, 253, &display_a320_state::RightFuelTankPump2, &display_a320_state::RightFuelTankPump2LowPressure,
     &display_a320_state::RightFuelTankPump2ShutOffRequired, true},
    {261, 208, &display_a320_state::CenterFuelTankPump1, &display_a320_state::CenterFuelTankPump1LowPressure,
     &display_a320_state::CenterFuelTankPump1ShutOffRequired, true},
    {353, 208, &display_a320_state::CenterFuelTankPump2, &display_a320_state::CenterFuelTankPump2LowPressure,
     &display_a320_state::CenterFuelTankPump2ShutOffRequired, true},
};

// A running pump without low pressure: green, its bar along the flow. Running with low pressure:
// amber "LO" (or the crossbar of a stopped pump where it cannot show "LO"). Stopped: the crossbar,
// green when its shut-off is required, else amber. Every path sets its colour; the box follows.
template <typename P>
void DrawFuelPump(P& paint, const fuel_pump& pump, const display_a320_state& state)
{
    // Static, so the string is built once and shared by every call.
    static const zvstring lo("LO");
    constexpr float32 w = 60, h = 46;
    // Box centre; for left pump 1 at (106, 253) this is (136, 276).
    const float32 xc = pump.x + w / 2, yc = pump.y + h / 2;
    const bool running = state.*(pump.running);
    const bool low = state.*(pump.low);
    if (running && !low)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(xc, pump.y, xc, pump.y + h, kFuelWidth);
    }
    else if (running && pump.shows_lo)
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Text(xc, yc, lo, kFuelLabelSize, 0x11);
    }
    else
    {
        // Left pump 1 running at low pressure also reaches this branch, so its crossbar colour
        // follows its shut-off flag.
        display_draw::SetColour(paint, state.*(pump.shut_off_required) ? a320_green : a320_amber);
        paint.Line(pump.x, yc, pump.x + w, yc, kFuelWidth);
    }
    // Drawn last, so the outline takes the colour the chosen branch set.
    paint.Rect(pump.x, pump.y, w, h, kFuelWidth);
}

inline bool ValveDisagrees(float32 position, float32 command)
{
    // Both values are widened before subtracting. A NaN on either side makes the difference NaN,
    // the comparison false, and the valve counts as agreeing.
    return std::fabs(float64(position) - float64(command)) > kValveDisagrees;
}

// A valve circle of radius 23 about (x, y) with its bar: along the line when open, across it when
// closed (at or below 0.01); the extra line joins it to what it feeds.
struct fuel_valve
{
    float32 x, y;
    // Each of open, closed and extra holds one line as x1, y1, x2, y2.
    float32 open[4];
    float32 closed[4];
    float32 extra[4];
    bool has_extra;
};

// The caller decides the colour; position only chooses which bar is drawn.
template <typename P>
void DrawFuelValve(P& paint, const fuel_valve& valve, float32 position, bool amber)
{
    display_draw::SetColour(paint, amber ? a320_amber : a320_green);
    paint.Circle(valve.x, valve.y, 23, kFuelWidth);
    if (valve.has_extra)
        paint.Line(valve.extra[0], valve.extra[1], valve.extra[2], valve.extra[3], kFuelWidth);
    // A NaN position fails the <= test, so it draws the open bar.
    const float32* bar = position <= kValveClosed ? valve.closed : valve.open;
    paint.Line(bar[0], bar[1], bar[2], bar[3], kFuelWidth);
}

// Engine 1 LP valve at (136, 538): the open bar runs 23 either way along x = 136 (515 to 561); the
// extra line leads from the circle edge at 561 to 573.5, just below the fuel-used figure at 578.5.
inline constexpr fuel_valve kEngine1LpValve = {
    136, 538, {136, 515, 136, 561}, {113, 538, 159, 538}, {136, 561, 136, 573.5f}, true};
inline constexpr fuel_valve kEngine2LpValve = {
    540, 538, {540, 515, 540, 561}, {517, 538, 563, 538}, {540, 561, 540, 573.5f}, true};
// The cross-feed valve sits on the horizontal line at y 414, so its open bar is horizontal;
// has_extra is false, so the zero extra line is never drawn.
inline constexpr fuel_valve kCrossFeedValve = {
    337, 414, {314, 414, 360, 414}, {337, 391, 337, 437}, {0, 0, 0, 0}, false};
// The extra line ends at 504, where DrawFuelLines sets the "APU" label.
inline constexpr fuel_valve kApuFuelValve = {
    217, 461, {217, 438, 217, 484}, {194, 461, 240, 461}, {217, 484, 217, 504}, true};

// Amber when no centre pump runs and neither centre pump's shut-off is required, or when both inner
// tanks run low while both transfer valves are still (nearly) closed.
inline bool FuelOnBoardCaution(const display_a320_state& s)
{
    // Idle only when all four centre flags are false; one running pump or one required shut-off
    // clears it.
    const bool centre_idle = !s.CenterFuelTankPump1 && !s.CenterFuelTankPump2 &&
                             !s.CenterFuelTankPump1ShutOffRequired && !s.CenterFuelTankPump2ShutOffRequired;
    // This limit of 0.1 is wider than kValveClosed: left at 0.05 with right at 0.2 is not stuck,
    // because both must be below 0.1.
    const bool transfer_stuck = s.FuelLevelLowLeftInnerTank && s.FuelLevelLowRightInnerTank &&
                                s.LeftTransferValvePosition < 0.1f && s.RightTransferValvePosition < 0.1f;
    return centre_idle || transfer_stuck;
}

// Whole tens of kilograms, rounded toward zero; empty when a tank's quantity has no value.
inline void AssignFuelOnBoard(zvstring& digits, const display_a320_state& s)
{
    // Summed in double. A NaN tank quantity carries through the sum and the truncation into the
    // call below.
    const float64 sum = float64(s.FuelQuantityLeftOuterTank) + float64(s.FuelQuantityLeftInnerTank) +
                        float64(s.FuelQuantityCenterTank) + float64(s.FuelQuantityRightInnerTank) +
                        float64(s.FuelQuantityRightOuterTank);
    // Example: 12345.6 kg becomes 1234.56, truncated to 1234, passed with step 10; a sum of -15
    // becomes -1.
    display_frame::AssignReadoutSteps(digits, std::trunc(sum * 0.1), 10);
}

template <typename P>
void DrawFuelOnBoard(P& paint, const display_a320_state& state)
{
    static const zvstring label("FOB");
    display_draw::SetColour(paint, FuelOnBoardCaution(state) ? a320_amber : a320_white);
    // Double frame: the inner box is inset by 6 on each side, and both are centred on x 337, the x
    // of the label and digits.
    paint.Rect(272, 522, 130, 57, kFuelWidth);
    paint.Rect(278, 528, 118, 45, kFuelWidth);
    // Stands on 581.5, just above the outer box top at 579 (522 + 57).
    paint.Text(337, 581.5f, label, kFuelLabelSize, 1);
    zvstring digits;
    AssignFuelOnBoard(digits, state);
    // Centred on 550.5, the vertical middle of the boxes (522 + 57 / 2).
    paint.Text(337, 550.5f, digits, kFuelLabelSize, 0x11);
}

template <typename P>
void DrawFuelUsed(P& paint, const display_a320_state& state)
{
    static const zvstring label("F.USED");
    static const zvstring one("1");
    static const zvstring two("2");
    display_draw::SetColour(paint, a320_green);
    paint.Text(80, 616, label, kFuelLabelSize, 0);
    paint.Text(490, 616, label, kFuelLabelSize, 0);
    paint.Text(178, 614, one, kFuelLargeSize, 0);
    paint.Text(583, 614, two, kFuelLargeSize, 0);
    zvstring used;
    display_frame::AssignDecimals(used, float64(state.LeftEngineFuelUsed), 0);
    // Set on the engine LP valve x (136 and 540) at 578.5, above the valve's extra line ending at
    // 573.5.
    paint.Text(136, 578.5f, used, kFuelLargeSize, 1);
    display_frame::AssignDecimals(used, float64(state.RightEngineFuelUsed), 0);
    paint.Text(540, 578.5f, used, kFuelLargeSize, 1);
}

template <typename P>
void DrawFuelLines(P& paint)
{
    // Each row is x1, y1, x2, y2. The cross-feed line breaks from 314 to 360 around the valve
    // circle at 337 (radius 23). Feed lines run from an LP valve's lower edge (538 - 23 = 515) to
    // the top of a pump box (253 + 46 = 299), at pump centres 136, 209, 467 and 540. Centre lines
    // end at 254 (208 + 46). The APU line rises from 414 to the valve's edge at 438.
    static constexpr float32 lines[][4] = {
        {136, 414, 314, 414}, {360, 414, 540, 414}, {136, 515, 136, 299}, {209, 338.5f, 209, 299},
        {540, 515, 540, 299}, {467, 338.5f, 467, 299}, {291, 414, 291, 254}, {383, 414, 383, 254},
        {217, 414, 217, 438},
    };
    // Filled bars given as x, y, width, height. The first spans x 113 to 233 across the feeds at
    // 136 and 209, and the 209 line starts at 338.5, the bar's far edge.
    static constexpr float32 bars[][4] = {
        {113, 329.5f, 120, 9}, {443, 329.5f, 120, 9}, {268.5f, 274.5f, 45, 9}, {360.5f, 274.5f, 45, 9}};
    static const zvstring apu("APU");
    display_draw::SetColour(paint, a320_green);
    for (const auto& l : lines)
        paint.Line(l[0], l[1], l[2], l[3], kFuelWidth);
    for (const auto& b : bars)
        paint.FillRect(b[0], b[1], b[2], b[3]);
    // Stands on 504, the end of the APU valve's extra line.
    paint.Text(217, 504, apu, kFuelLabelSize, 1);
}

template <typename P>
void DrawFuelValves(P& paint, const display_a320_state& s)
{
    // Engine LP valves are also amber when below 0.01. At exactly 0.01 the closed bar shows (<= in
    // DrawFuelValve) but this test alone does not turn it amber.
    DrawFuelValve(paint, kEngine1LpValve, s.Engine1LPValvePosition,
                  ValveDisagrees(s.Engine1LPValvePosition, s.Engine1LPValveTarget) ||
                      s.Engine1LPValvePosition < kValveClosed);
    DrawFuelValve(paint, kEngine2LpValve, s.Engine2LPValvePosition,
                  ValveDisagrees(s.Engine2LPValvePosition, s.Engine2LPValveTarget) ||
                      s.Engine2LPValvePosition < kValveClosed);
    // The cross-feed valve turns amber only when it disagrees with its command.
    DrawFuelValve(paint, kCrossFeedValve, s.CrossFeedValvePosition,
                  ValveDisagrees(s.CrossFeedValvePosition, s.CrossFeedValveTarget));
    // A closed APU valve is amber only while APUMaster is set.
    DrawFuelValve(paint, kApuFuelValve, s.APULPValvePosition,
                  ValveDisagrees(s.APULPValvePosition, s.APULPValveTarget) ||
                      (s.APUMaster && s.APULPValvePosition < kValveClosed));
}

template <typename P>
void DrawFuelTanks(P& paint, const display_a320_state& s)
{
    // Tank outlines in grey as x, y, width, height: the long upper and lower edges, the centre
    // tank sides at 256.5 and 408.5, and the outer ends at x 0 and 665.
    static constexpr float32 bars[][4] = {{102, 182, 470, 9},  {102, 128, 470, 9},     {256.5f, 128, 9, 54},
                                          {408.5f, 128, 9, 54}, {0, 146.5f, 9, 49.5f}, {665, 146.5f, 9, 49.5f}};
    // Slanted walls, drawn as lines of width 9, join the outer tanks' ends to the inner edges at x
    // 102 and 572.
    static constexpr float32 walls[][4] = {
        {0, 200.5f, 102, 186.5f}, {0, 146.5f, 102, 132.5f}, {572, 186.5f, 674, 200.5f}, {572, 132.5f, 674, 146.5f}};
    display_draw::SetColour(paint, a320_box_grey);
    for (const auto& b : bars)
        paint.FillRect(b[0], b[1], b[2], b[3]);
    for (const auto& w : walls)
        paint.Line(w[0], w[1], w[2], w[3], 9);

    // Built on each call from the current state; each label is centred on its tank with no
    // decimals.
    const struct
    {
        float32 x, y, kg;
    } quantities[] = {{55, 166.5f, s.FuelQuantityLeftOuterTank},  {182, 159.5f, s.FuelQuantityLeftInnerTank},
                      {337, 159.5f, s.FuelQuantityCenterTank},    {492, 159.5f, s.FuelQuantityRightInnerTank},
                      {619, 166.5f, s.FuelQuantityRightOuterTank}};
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    for (const auto& q : quantities)
    {
        display_frame::AssignDecimals(text, float64(q.kg), 0);
        paint.Text(q.x, q.y, text, kFuelLabelSize, 0x11);
    }
    const struct
    {
        float32 x, kelvin;
    } temperatures[] = {{55, s.FuelTemperatureLeftOuterTank},
                        {619, s.FuelTemperatureRightOuterTank},
                        {182, s.FuelTemperatureLeftInnerTank},
                        {492, s.FuelTemperatureRightInnerTank}};
    for (const auto& t : temperatures)
    {
        // Kelvin to Celsius: 288.15 K gives 15, set with no decimals on y 99 under its tank.
        display_frame::AssignDecimals(text, float64(t.kelvin) - 273.15, 0);
        paint.Text(t.x, 99, text, kFuelSmallSize, 1);
    }
    static const zvstring celsius("\xB0" "C");
    // The unit labels stand at x 102 and 572, the tank boundaries where the transfer valves sit.
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(102, 99, celsius, kFuelSmallSize, 1);
    paint.Text(572, 99, celsius, kFuelSmallSize, 1);
}

// A transfer valve: a small circle with a bar hanging down when closed, turned towards the inner
// tank as it opens (a quarter turn when fully open).
template <typename P>
void DrawTransferValve(P& paint, float32 x, float32 angle)
{
    display_draw::SetColour(paint, a320_green);
    // The pivot is at y 209, on the same level for both transfer valves; the bar starts at the
    // circle's radius of 5 and runs to 85.
    paint.Circle(x, 209, 5, kFuelWidth);
    paint.PushTranslate(x, 209);
    // Rotation applies after the translation, so the bar turns about the circle centre.
    paint.PushRotate(angle);
    paint.Line(0, -5, 0, -85, kFuelWidth);
    // The two pops undo the rotate and translate in reverse order; leaving either would shift
    // everything drawn afterwards.
    paint.Pop();
    paint.Pop();
}
}  // namespace display_a320_sd

// Draws a page on an already prepared paint; it reads only state and the constant tables.
template <typename P>
void display_a320::DrawFuelPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("FUEL");
    static const zvstring kg("KG");
    static const zvstring left("LEFT");
    static const zvstring right("RIGHT");
    static const zvstring centre("CTR");

    DrawTitle(paint, 272, 629, title, 0);
    display_draw::SetColour(paint, a320_white);
    paint.Text(402, 629, kg, 31.9f, 2);
    // Each helper sets its own colour, so the white set for "KG" does not carry into the drawing
    // below.
    DrawFuelOnBoard(paint, state);
    DrawFuelUsed(paint, state);
    DrawFuelLines(paint);
    DrawFuelValves(paint, state);
    display_draw::SetColour(paint, a320_green);
    paint.Text(40, 354, left, kFuelLabelSize, 0);
    paint.Text(634, 354, right, kFuelLabelSize, 2);
    paint.Text(337, 339.5f, centre, kFuelLabelSize, 1);
    // Pumps draw after the fuel lines, whose ends meet the pump boxes' top edges.
    for (const fuel_pump& pump : kFuelPumps)
        DrawFuelPump(paint, pump, state);
    DrawFuelTanks(paint, state);
    // Held to the quarter turn, so that a stray position cannot swing the bar round.
    const float64 quarter = zvmath::kPi / 2;
    // Example: a left position of 0.5 gives kPi / 4, half the quarter turn. The right angle is
    // negated so the two bars turn in mirror directions, each towards its inner tank.
    DrawTransferValve(paint, 102,
                      float32(zvmath::ClampNaNToLow(float64(state.LeftTransferValvePosition), 0, 1) * quarter));
    DrawTransferValve(paint, 572,
                      float32(-zvmath::ClampNaNToLow(float64(state.RightTransferValvePosition), 0, 1) * quarter));
}

template <typename P>
void display_a320::RenderFuelPage(P& paint)
{
    // A function-local static in a template: one reader per paint type, built on the first call
    // and reused afterwards.
    static const display_a320_sd::reader reader(display_a320_sd::kFuelTable.entries);
    PaintSdPage<&display_a320::DrawFuelPage<P>>(paint, reader);
}
