/*
 * Paints the air-conditioning and bleed page: RenderAirConditioningPage reads the page's inputs
 * into state and fills the canvas, then DrawAirConditioningPage draws the zone and cargo boxes,
 * master temperature, outflow valves, duct tubes, bleed valves, the air flow, the packs, and last
 * the labels and duct pressures. The bleed struct copies the valve, anti-ice and pack fields once,
 * and its boolean rules decide which duct segments carry air; DrawBleedFlow paints those segments.
 * The flow comes after the tubes so its green fills their cores, and the labels come after the
 * packs because they reuse the cyan DrawPack leaves current.
 */
#pragma once
// Screen 8 of display_b747, the air-conditioning and bleed synoptic: zone and cargo temperatures,
// the master temperature and the outflow valves above; engine, APU and isolation bleed valves,
// the ducts and manifold with the air flowing through them, the packs, anti-ice and duct
// pressures below. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"
#include "displays/b747/display_b747_eicas.h"
#include "displays/b747/display_b747_engine_status.h"
#include "displays/b747/display_b747_fuel.h"

#include <cmath>

namespace b747_air_conditioning
{
// Text size of every label and value this page draws.
inline constexpr float32 kSize = 20.3f;
// Columns of the engines 1 to 4 and of pack 2 (with the APU).
inline constexpr float32 kEngineX[4] = {101, 246, 416, 561};
inline constexpr float32 kCentreX = 331;

// Kelvin as whole degrees C, and pascals as whole psi, both rounded.
// A value that is not a number or infinite gives an empty text: nothing is shown.
inline void AssignCelsius(zvstring& text, float32 kelvin)
{
    // Example: kZeroCelsius + 21.6 kelvin becomes "22". The string is emptied rather than left
    // alone because callers reuse one string, and the previous value would otherwise be drawn
    // again.
    if (std::isfinite(kelvin))
        display_frame::AssignDecimals(text, kelvin - b747_engine_status::kZeroCelsius, 0);
    else
        text.SetLength(0);
}
inline void AssignPsi(zvstring& text, float32 pascals)
{
    // Multiplies by kPsiPerPascal before rounding. As in AssignCelsius, a non-finite input empties
    // the string so that a value left from an earlier call is not redrawn.
    if (std::isfinite(pascals))
        display_frame::AssignDecimals(text, pascals * b747_eicas::kPsiPerPascal, 0);
    else
        text.SetLength(0);
}

// Where bleed air flows in one frame: the sources on each side, the valves between them and the
// consumers that draw air.
struct bleed
{
    // Per engine 1 to 4; in the rules below, true counts as an open bleed valve and a source of
    // air.
    bool engine[4] = {};
    // Nacelle anti-ice per engine; it adds to neither Source nor Demand and only lights its stub
    // (see EngineStub and DrawBleedFlow).
    bool nacelle[4] = {};
    bool apu = false;
    bool external = false;
    bool isolation_left = false, isolation_right = false;
    bool wing_left = false, wing_right = false;
    // Per pack 1 to 3, copied unchanged: above 0 counts as the pack being in a mode, and DrawPack
    // labels 0 OFF, 1 A and 2 B.
    int32 control[3] = {};
    // Per pack flow selector: above 0 counts as a selected flow, and above 1 is shown as HI FLOW.
    int32 flow[3] = {};

    // Copies the fields once per frame, so every rule works on the same values; it is built in
    // DrawAirConditioningPage after state has been read.
    explicit bleed(const display_b747_state& s)
    {
        engine[0] = s.Engine1BleedValvePosition;
        engine[1] = s.Engine2BleedValvePosition;
        engine[2] = s.Engine3BleedValvePosition;
        engine[3] = s.Engine4BleedValvePosition;
        nacelle[0] = s.Nacelle1AntiIce;
        nacelle[1] = s.Nacelle2AntiIce;
        nacelle[2] = s.Nacelle3AntiIce;
        nacelle[3] = s.Nacelle4AntiIce;
        apu = s.APUBleedValvePosition;
        external = s.ExternalAirConnected;
        isolation_left = s.LeftIsolationValvePosition;
        isolation_right = s.RightIsolationValvePosition;
        wing_left = s.LeftWingAntiIce;
        wing_right = s.RightWingAntiIce;
        control[0] = s.Pack1Control;
        control[1] = s.Pack2Control;
        control[2] = s.Pack3Control;
        flow[0] = s.Pack1FlowSelector;
        flow[1] = s.Pack2FlowSelector;
        flow[2] = s.Pack3FlowSelector;
    }

    // EL, ER and A of the flow rules.
    bool EngineLeft() const { return engine[0] || engine[1]; }
    bool EngineRight() const { return engine[2] || engine[3]; }
    // APU or external air; Centre counts either one as air at the middle of the manifold.
    bool Auxiliary() const { return apu || external; }
    // Any pack in a mode, whatever its flow, or a wing anti-ice draws air.
    bool Demand() const { return control[0] > 0 || control[1] > 0 || control[2] > 0 || wing_left || wing_right; }
    // Any open engine valve, the APU or external air; nacelle anti-ice does not count.
    bool Source() const { return EngineLeft() || EngineRight() || apu || external; }
    // Example: with the APU valve open, every pack control at 0 and both wings off, Demand is
    // false, so DrawBleedFlow stops after the nacelle stubs.
    bool Flowing() const { return Demand() && Source(); }
    // A side without its own engines fed through the isolation valves (FL, FR).
    bool LeftFedFromElsewhere() const
    {
        // Example: with only engine 3 open and both isolation valves open, this is true. With only
        // the left isolation valve open it is false, unless APU or external air is present, which
        // needs only that valve.
        return !EngineLeft() &&
               ((EngineRight() && isolation_left && isolation_right) || (Auxiliary() && isolation_left));
    }
    bool RightFedFromElsewhere() const
    {
        // Mirror of the left rule: the left engines need both isolation valves, while auxiliary
        // air needs only the right one.
        return !EngineRight() &&
               ((EngineLeft() && isolation_left && isolation_right) || (Auxiliary() && isolation_right));
    }
    // L, R and C: the parts of the manifold with air.
    bool Left() const { return EngineLeft() || LeftFedFromElsewhere(); }
    bool Right() const { return EngineRight() || RightFedFromElsewhere(); }
    // Centre has air from an auxiliary source, or from a side with air whose isolation valve is
    // open. Left and Right never read Centre, so the rules cannot call each other in a loop.
    bool Centre() const { return Auxiliary() || (Left() && isolation_left) || (Right() && isolation_right); }
    // Pack n (0 to 2) selected on with a flow.
    bool PackRunning(int32 n) const { return control[n] > 0 && flow[n] > 0; }

    // The segments, each as its rule gives it (valid only while Flowing).
    bool EngineStub(int32 n) const { return engine[n] || nacelle[n]; }
    // The left column between the wing junction at y 225 and the manifold at 280 is green in three
    // cases: engines 1 or 2 are open and pack 1 runs; RightFedFromElsewhere holds; or the left
    // side is fed from elsewhere and its wing anti-ice is on.
    bool LeftColumn() const
    {
        return (EngineLeft() && PackRunning(0)) || RightFedFromElsewhere() || (LeftFedFromElsewhere() && wing_left);
    }
    // Mirror of LeftColumn, with pack 3, LeftFedFromElsewhere and the right wing.
    bool RightColumn() const
    {
        return (EngineRight() && PackRunning(2)) || LeftFedFromElsewhere() || (RightFedFromElsewhere() && wing_right);
    }
    // The left manifold run passes through the left isolation valve, so it needs that valve open
    // and air at one of its ends.
    bool LeftManifold() const { return isolation_left && (Left() || Centre()); }
    bool RightManifold() const { return isolation_right && (Right() || Centre()); }
    bool PackRiser(int32 n) const
    {
        // Pack 0 takes Left, pack 2 takes Right, and any other index, pack 1 included, takes
        // Centre.
        const bool side_air = n == 0 ? Left() : (n == 2 ? Right() : Centre());
        return PackRunning(n) && side_air;
    }
    // External air alone makes Centre true but not this line, because the line is drawn through
    // the APU valve.
    bool ApuLine() const { return Centre() && apu; }
    // Wing anti-ice shows air only while its side has air.
    bool WingLeft() const { return wing_left && Left(); }
    bool WingRight() const { return wing_right && Right(); }
};
}  // namespace b747_air_conditioning

// Reads first, so that the drawers and the bleed snapshot see this frame's values.
template <typename P>
void display_b747::RenderAirConditioningPage(P& paint)
{
    ReadAirConditioningPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawAirConditioningPage(paint);
}

template <typename P>
void display_b747::DrawZoneBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 target,
                               float32 actual, const zvstring& label, float32 size)
{
    // The label's measured width l sets the size of the gap left in the box's edge.
    float32 l = 0, h = 0;
    paint.TextSize(label, size, l, h);
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    // Six points run from the left end of the gap, round the box, to the right end of the gap.
    // With width 69 and l 30 the gap spans 14.5 to 54.5, which is l plus 5 on each side.
    const float32 outline[] = {(width - l) / 2 - 5, height, 0, height, 0, 0, width, 0, width, height,
                               width / 2 + l / 2 + 5, height};
    paint.Polyline(outline, 6, 2);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(width / 2, height + 0.1f * size, label, size, 17);
    // One string serves both values; each AssignCelsius call overwrites or empties it.
    zvstring text;
    b747_air_conditioning::AssignCelsius(text, target);
    display_draw::SetColour(paint, b747_magenta);
    // The target is drawn in magenta 5 units in from the left, and the actual value in white 5
    // units in from the right, both at mid-height.
    paint.Text(5, height / 2, text, size, 16);
    b747_air_conditioning::AssignCelsius(text, actual);
    display_draw::SetColour(paint, b747_white);
    paint.Text(width - 5, height / 2, text, size, 18);
    paint.Pop();
}

template <typename P>
void display_b747::DrawCargoBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 temperature,
                                const zvstring& label, float32 size)
{
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    // The label gap is fixed, not measured: it is the middle 80% of the edge, 6.9 to 62.1 for a
    // width of 69.
    const float32 outline[] = {0.1f * width, height, 0, height, 0, 0, width, 0, width, height, 0.9f * width, height};
    paint.Polyline(outline, 6, 2);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(width / 2, height + 0.1f * size, label, size, 17);
    zvstring text;
    b747_air_conditioning::AssignCelsius(text, temperature);
    display_draw::SetColour(paint, b747_white);
    paint.Text(width / 2, height / 2, text, size, 17);
    paint.Pop();
}

template <typename P>
void display_b747::DrawOutflowValve(P& paint, float32 x, float32 y, float32 radius, float32 position, bool automatic,
                                    const zvstring& label, float32 size)
{
    // Built once and shared by every call.
    static const zvstring automatic_text("AUTO"), manual_text("MAN");
    const float32 r = radius;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.ArcBand(0, 0, r, 2, 0.4f * zvmath::kPi32, 1.6f * zvmath::kPi32);
    paint.Line(10, 2 - r, 10, r - 2, 2);
    paint.Line(-r, 0, 10 - r, 0, 2);
    paint.Line(0, -r, 0, 10 - r, 2);
    paint.Line(0, r - 10, 0, r, 2);
    display_draw::SetColour(paint, b747_white);
    paint.Text(-0.3f * r, -r - 0.1f * size, automatic ? automatic_text : manual_text, size, 33);
    // Closed points down, half open left, open up.
    const float32 angle = (1.5f - position) * zvmath::kPi32;
    // A NaN or infinite position leaves the valve without its needle, while its frame and labels
    // are still drawn.
    if (std::isfinite(angle))
        paint.Line(0, 0, r * std::cos(angle), r * std::sin(angle), 2);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(0, r + 0.35f * size, label, size, 1);
    paint.Pop();
}

template <typename P>
void display_b747::DrawBleedValve(P& paint, float32 x, float32 y, float32 radius, bool bar_horizontal)
{
    // Only the direction of the bars changes with state; the circle and bars stay dark grey. The
    // bars sit 5.5 units either side of the centre and stop 2 units short of the circle.
    const float32 r = radius;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Circle(0, 0, r, 2);
    if (bar_horizontal)
    {
        paint.Line(2 - r, 5.5f, r - 2, 5.5f, 2);
        paint.Line(2 - r, -5.5f, r - 2, -5.5f, 2);
    }
    else
    {
        paint.Line(5.5f, 2 - r, 5.5f, r - 2, 2);
        paint.Line(-5.5f, 2 - r, -5.5f, r - 2, 2);
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawPack(P& paint, float32 x, float32 y, float32 radius, int32 number, bool high_flow, int32 mode,
                            float32 size)
{
    // Built once; kModes is indexed by the pack control value.
    static const zvstring kModes[3] = {zvstring("OFF"), zvstring("A"), zvstring("B")};
    static const zvstring kNumbers[3] = {zvstring("1"), zvstring("2"), zvstring("3")};
    static const zvstring high_flow_text("HI FLOW");
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Circle(0, 0, radius, 2);
    // The mode in the circle's colour; an unknown mode leaves the circle empty.
    if (mode >= 0 && mode <= 2)
        paint.Text(0, 0, kModes[mode], size, 17);
    if (high_flow)
    {
        display_draw::SetColour(paint, b747_white);
        paint.Text(0, 2.5f * radius, high_flow_text, size, 17);
    }
    display_draw::SetColour(paint, b747_cyan);
    // Numbers outside 1 to 3 are clamped, so 0 shows 1 and 7 shows 3, and the index stays in
    // range.
    paint.Text(0, 1.6f * radius, kNumbers[std::clamp(number, 1, 3) - 1], size, 17);
    paint.Pop();
}

template <typename P>
void display_b747::DrawAirConditioningPage(P& paint)
{
    using namespace b747_air_conditioning;
    const display_b747_state& s = state;

    // Zones and cargo.
    static const zvstring flight_deck("F/D"), upper_deck("U/D"), forward("FWD"), aft("AFT");
    static const zvstring kZoneLabels[5] = {zvstring("A"), zvstring("B"), zvstring("C"), zvstring("D"), zvstring("E")};
    // Boxes are 69 wide on a pitch of 70, so neighbouring boxes keep a one-unit gap.
    DrawZoneBox(paint, 31, 565, 69, 34, s.FlightDeckZoneTemperatureTarget, s.FlightDeckZoneTemperature, flight_deck,
                kSize);
    DrawZoneBox(paint, 101, 565, 69, 34, s.UpperDeckZoneTemperatureTarget, s.UpperDeckZoneTemperature, upper_deck,
                kSize);
    const float32 zones[5][2] = {
        {s.MainDeckZoneATemperatureTarget, s.MainDeckZoneATemperature},
        {s.MainDeckZoneBTemperatureTarget, s.MainDeckZoneBTemperature},
        {s.MainDeckZoneCTemperatureTarget, s.MainDeckZoneCTemperature},
        {s.MainDeckZoneDTemperatureTarget, s.MainDeckZoneDTemperature},
        {s.MainDeckZoneETemperatureTarget, s.MainDeckZoneETemperature},
    };
    // Main-deck zones A to E sit at x 31, 101, 171, 241 and 311 along y 510.
    for (int32 i = 0; i < 5; ++i)
        DrawZoneBox(paint, 31 + 70 * float32(i), 510, 69, 34, zones[i][0], zones[i][1], kZoneLabels[i], kSize);
    DrawCargoBox(paint, 66, 455, 69, 34, s.ForwardCargoTemperature, forward, kSize);
    DrawCargoBox(paint, 206, 455, 69, 34, s.AftCargoTemperature, aft, kSize);

    // Master temperature.
    static const zvstring temp_label("TEMP\xB0" "C"), master("MASTER");
    zvstring text;
    display_draw::SetColour(paint, b747_dark_grey);
    // The master box spans x 293.5 to 328 and y 565 to 599, the same row as the flight-deck and
    // upper-deck boxes; its value is centred near 311, 582.
    paint.Rect(293.5f, 565, 34.5f, 34, 2);
    display_draw::SetColour(paint, b747_magenta);
    AssignCelsius(text, s.ZoneTemperatureMaster);
    paint.Text(311, 582, text, kSize, 17);
    display_draw::SetColour(paint, b747_cyan);
    display_draw::TextUnderlined(paint, 241, 620, temp_label, kSize, 2, 0);
    display_draw::TextUnderlined(paint, 241, 582, master, kSize, 2, 17);

    // Outflow valves.
    static const zvstring outflow("OUTFLOW VALVES"), left("L"), right("R"), open("OP"), closed("CL");
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(522.1f, 597, outflow, kSize, 1);
    // The two valves are 80 apart with radius 33, both centred at y 532.
    DrawOutflowValve(paint, 492, 532, 33, s.LeftOutflowValvePosition, s.LeftOutflowValveControlAuto, left, kSize);
    DrawOutflowValve(paint, 572, 532, 33, s.RightOutflowValvePosition, s.RightOutflowValveControlAuto, right, kSize);
    display_draw::SetColour(paint, b747_cyan);
    // OP at y 565 and CL at 499 are 532 plus and minus 33, where the needles point when fully open
    // and fully closed.
    paint.Text(522.1f, 565, open, kSize, 33);
    paint.Text(522.1f, 499, closed, kSize, 1);

    // Ducts as tubes: dark grey, then the background core.
    for (const auto& [w, colour] :
         {std::pair{b747_fuel::kTube, b747_dark_grey}, std::pair{b747_fuel::kCore, b747_background}})
    {
        display_draw::SetColour(paint, colour);
        // The columns end at y 159, the edge of the radius-24 engine valves centred at 135, and at
        // 336, the top of the packs centred at 360. The engine stubs stop at 111, the other edge
        // of those valves.
        paint.Line(101, 336, 101, 159, w);
        paint.Line(561, 336, 561, 159, w);
        for (float32 x : kEngineX)
            paint.Line(x, 111, x, 62, w);
        // Runs past the crossing column by half the current width so the corner is filled; the
        // overrun shrinks in the core pass.
        paint.Line(101, 200, 246 + w / 2, 200, w);
        paint.Line(246, 200 + w / 2, 246, 159, w);
        paint.Line(561, 200, 416 - w / 2, 200, w);
        paint.Line(416, 200 + w / 2, 416, 159, w);
        paint.Line(101, 88, 121, 88, w);
        paint.Line(246, 88, 226, 88, w);
        paint.Line(416, 88, 436, 88, w);
        paint.Line(561, 88, 541, 88, w);
        paint.Line(101, 225, 81, 225, w);
        paint.Line(561, 225, 581, 225, w);
        // The manifold breaks at 192 to 240 and at 422 to 470, the circles of the isolation valves
        // at 216 and 446.
        paint.Line(101, 280, 192, 280, w);
        paint.Line(240, 280, 422, 280, w);
        paint.Line(561, 280, 470, 280, w);
        // The centre column stops at 234, the edge of the APU valve at 210.
        paint.Line(331, 336, 331, 234, w);
    }

    // Bleed valves: the bar along the duct when open.
    const bleed b(s);
    // Engine and APU valves are negated because their ducts run vertically. The isolation valves
    // sit on the horizontal manifold, so they take the open flag unchanged.
    for (int32 i = 0; i < 4; ++i)
        DrawBleedValve(paint, kEngineX[i], 135, 24, !b.engine[i]);
    DrawBleedValve(paint, 216, 280, 24, s.LeftIsolationValvePosition);
    DrawBleedValve(paint, 446, 280, 24, s.RightIsolationValvePosition);
    DrawBleedValve(paint, kCentreX, 210, 24, !s.APUBleedValvePosition);

    // Drawn after the tubes and valves, so the green lies over the cores.
    DrawBleedFlow(paint, b);

    // A flow selector above 1 shows HI FLOW; the control value picks OFF, A or B.
    DrawPack(paint, 101, 360, 24, 1, s.Pack1FlowSelector > 1, s.Pack1Control, kSize);
    DrawPack(paint, 331, 360, 24, 2, s.Pack2FlowSelector > 1, s.Pack2Control, kSize);
    DrawPack(paint, 561, 360, 24, 3, s.Pack3FlowSelector > 1, s.Pack3Control, kSize);

    // Labels in the cyan the packs leave.
    static const zvstring kNumbers[4] = {zvstring("1"), zvstring("2"), zvstring("3"), zvstring("4")};
    static const zvstring apu("APU"), eng("ENG"), nac("NAC"), tai("TAI"), wing("WING"), pack_control("PACK CONTROL"),
        duct("DUCT"), psi("PSI");
    for (int32 i = 0; i < 4; ++i)
        paint.Text(kEngineX[i], 42, kNumbers[i], kSize, 17);
    paint.Text(kCentreX, 166, apu, kSize, 17);
    paint.Text(173.5f, 42, eng, kSize, 17);
    paint.Text(488.5f, 42, eng, kSize, 17);
    // The two-line NAC TAI label shows only while either nacelle on that side has its anti-ice on.
    if (s.Nacelle1AntiIce || s.Nacelle2AntiIce)
    {
        paint.Text(173.5f, 88, nac, kSize, 1);
        paint.Text(173.5f, 88, tai, kSize, 33);
    }
    if (s.Nacelle3AntiIce || s.Nacelle4AntiIce)
    {
        paint.Text(488.5f, 88, nac, kSize, 1);
        paint.Text(488.5f, 88, tai, kSize, 33);
    }
    if (s.LeftWingAntiIce)
    {
        paint.Text(46, 225, wing, kSize, 1);
        paint.Text(46, 225, tai, kSize, 33);
    }
    if (s.RightWingAntiIce)
    {
        paint.Text(616, 225, wing, kSize, 1);
        paint.Text(616, 225, tai, kSize, 33);
    }
    paint.Text(216, 360, pack_control, kSize, 17);
    paint.Text(446, 360, pack_control, kSize, 17);
    for (float32 x : {46.0f, 616.0f})
    {
        paint.Text(x, 325, duct, kSize, 1);
        paint.Text(x, 325, psi, kSize, 33);
    }

    // Duct pressures.
    display_draw::SetColour(paint, b747_dark_grey);
    // The pressure boxes are centred at y 280, level with the manifold, and a short line joins
    // each box to its side column.
    paint.Rect(21, 262.5f, 50, 35, 2);
    paint.Rect(591, 262.5f, 50, 35, 2);
    paint.Line(71, 280, 94.5f, 280, 2);
    paint.Line(591, 280, 567.5f, 280, 2);
    display_draw::SetColour(paint, b747_white);
    AssignPsi(text, s.LeftDuctPressure);
    paint.Text(46, 280, text, kSize, 17);
    AssignPsi(text, s.RightDuctPressure);
    paint.Text(616, 280, text, kSize, 17);

    // EXT and AIR flank x 331 at y 289, near the centre column.
    if (s.ExternalAirConnected)
    {
        static const zvstring ext("EXT"), air("AIR");
        paint.Text(322, 289, ext, kSize, 2);
        paint.Text(340, 289, air, kSize, 0);
    }
}

// The air flow, green, over the ducts.
template <typename P>
void display_b747::DrawBleedFlow(P& paint, const b747_air_conditioning::bleed& b)
{
    using namespace b747_air_conditioning;
    // Uses the core width, so the green fills the tube's interior without covering its outline.
    const float32 w = b747_fuel::kCore;
    display_draw::SetColour(paint, b747_green);
    // The nacelle anti-ice stubs show whether or not air flows elsewhere.
    static constexpr float32 kNacelleStubs[4][4] = {
        {96.5f, 88, 121, 88}, {250.5f, 88, 226, 88}, {411.5f, 88, 436, 88}, {565.5f, 88, 541, 88}};
    for (int32 n = 0; n < 4; ++n)
        if (b.nacelle[n])
            paint.Line(kNacelleStubs[n][0], kNacelleStubs[n][1], kNacelleStubs[n][2], kNacelleStubs[n][3], w);
    // With no demand or no source, only the nacelle stubs are shown.
    if (!b.Flowing())
        return;
    // A stub is green for an open bleed valve or for nacelle anti-ice that is on.
    for (int32 n = 0; n < 4; ++n)
        if (b.EngineStub(n))
            paint.Line(kEngineX[n], 62, kEngineX[n], 88, w);
    // Engines 1 and 4 run down their own columns to y 200. Engines 2 and 3 join those columns
    // along y 200, and the cross lines overrun each end by 4.5.
    if (b.engine[0])
        paint.Line(101, 88, 101, 200, w);
    if (b.engine[1])
    {
        paint.Line(96.5f, 200, 250.5f, 200, w);
        paint.Line(246, 204.5f, 246, 88, w);
    }
    if (b.engine[2])
    {
        paint.Line(565.5f, 200, 420.5f, 200, w);
        paint.Line(416, 204.5f, 416, 88, w);
    }
    if (b.engine[3])
        paint.Line(561, 88, 561, 200, w);
    // Runs from the junction at y 200 down to the wing stub at 225 whenever either engine on that
    // side is open.
    if (b.EngineLeft())
        paint.Line(101, 200, 101, 225, w);
    if (b.EngineRight())
        paint.Line(561, 200, 561, 225, w);
    if (b.LeftColumn())
        paint.Line(101, 225, 101, 284.5f, w);
    if (b.RightColumn())
        paint.Line(561, 225, 561, 284.5f, w);
    // The two manifold halves overrun the centre column at 331 by 4.5 each way, so they overlap
    // there.
    if (b.LeftManifold())
        paint.Line(101, 280, 335.5f, 280, w);
    if (b.RightManifold())
        paint.Line(326.5f, 280, 561, 280, w);
    // Risers start at 275.5, inside the manifold line, and end at 336, the top of the pack
    // circles.
    if (b.PackRiser(0))
        paint.Line(101, 275.5f, 101, 336, w);
    if (b.PackRiser(2))
        paint.Line(561, 275.5f, 561, 336, w);
    if (b.PackRiser(1))
        paint.Line(331, 275.5f, 331, 336, w);
    // Runs from 186, through the APU valve at 210, to just past the manifold.
    if (b.ApuLine())
        paint.Line(331, 186, 331, 284.5f, w);
    if (b.WingLeft())
        paint.Line(105.5f, 225, 81, 225, w);
    if (b.WingRight())
        paint.Line(556.5f, 225, 581, 225, w);
}
