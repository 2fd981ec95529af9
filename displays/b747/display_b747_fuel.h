/*
 * Builds a `flow` snapshot of pump and valve states once per frame and turns it into lit pipe
 * segments. `RenderFuelPage` reads the inputs, clears the screen and calls `DrawFuelPage`. That
 * method draws pumps, grey pipes, valves and engine symbols, then `DrawFeedFlow` overlays green
 * flow from the same snapshot. `DrawFuelQuantities` follows, and `DrawJettison` runs last, only
 * while either jettison side is on. Draw order matters: each later layer paints over the earlier
 * ones, and cores and flow fit exactly inside the tubes drawn before them.
 */
#pragma once
// Screen 7 of display_b747, the fuel synoptic: tanks and quantities, pumps, crossfeed valves,
// pipes with the feed and jettison flow, transfer arrows and the jettison items. Included at the
// end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <cmath>

namespace b747_fuel
{
// Used by `DrawValve` for the quarter turn between its open and closed bar angles.
inline constexpr float32 kPi = zvmath::kPi32;
// A crossfeed valve counts as open above this position.
inline constexpr float32 kValveOpen = 0.1f;
// Main tanks below this (kg) show amber.
inline constexpr float32 kMainLow = 900;
// The manifold's lower ends at the override risers.
inline constexpr float32 kRiser = 410.91763f;
// Pipe passes: a dark grey tube 13 wide with a background core 9 wide; flow is 9 wide.
inline constexpr float32 kTube = 13;
// A core drawn over a tube leaves a grey edge of (13 - 9) / 2 = 2 on each side, and flow of the
// same width fills the core exactly.
inline constexpr float32 kCore = 9;

// The feed and jettison flow of one frame, one rule per pipe segment.
struct flow
{
    bool m[4] = {};  // either pump of main tank n on
    // The two centre pumps are kept apart because each sets its own centre line and how far its
    // manifold half reaches.
    bool c1 = false, c2 = false;
    bool ol = false, or_ = false;  // either left / right override pump on
    bool v[4] = {};                // crossfeed valve n open
    bool stabilizer = false;       // either stabilizer pump on
    bool jettison_left = false, jettison_right = false;

    // Every segment rule below reads these copies, so all rules in one frame see the same pump and
    // valve states.
    explicit flow(const display_b747_state& s)
    {
        m[0] = s.MainFuelTank1Pump1On || s.MainFuelTank1Pump2On;
        m[1] = s.MainFuelTank2Pump1On || s.MainFuelTank2Pump2On;
        m[2] = s.MainFuelTank3Pump1On || s.MainFuelTank3Pump2On;
        m[3] = s.MainFuelTank4Pump1On || s.MainFuelTank4Pump2On;
        c1 = s.CenterFuelTankPump1On;
        c2 = s.CenterFuelTankPump2On;
        ol = s.MainFuelTank2OverridePump1On || s.MainFuelTank2OverridePump2On;
        or_ = s.MainFuelTank3OverridePump1On || s.MainFuelTank3OverridePump2On;
        // The test is strict, so a position of exactly 0.1 counts as closed.
        v[0] = s.Crossfeed1Position > kValveOpen;
        v[1] = s.Crossfeed2Position > kValveOpen;
        v[2] = s.Crossfeed3Position > kValveOpen;
        v[3] = s.Crossfeed4Position > kValveOpen;
        stabilizer = s.StabilizerFuelTankPump1On || s.StabilizerFuelTankPump2On;
        jettison_left = s.FuelJettisonLeft;
        jettison_right = s.FuelJettisonRight;
    }

    bool Centre() const { return c1 || c2; }
    bool AnyValve() const { return v[0] || v[1] || v[2] || v[3]; }
    // Q, R, S and U of the feed rules.
    bool LeftFeedsRight() const { return (v[2] || v[3]) && ((m[0] && v[0]) || (m[1] && v[1]) || ol); }
    // The mirror of `LeftFeedsRight`. Right-side fuel, from a running main pump through its open
    // valve or from a right override pump, crosses only if valve 1 or 2 is open.
    bool RightFeedsLeft() const { return (v[0] || v[1]) && ((m[2] && v[2]) || (m[3] && v[3]) || or_); }
    // The centre pumps reach the left half only through an open valve 1 or 2, and the right half
    // only through valve 3 or 4.
    bool CentreFeedsLeft() const { return Centre() && (v[0] || v[1]); }
    bool CentreFeedsRight() const { return Centre() && (v[2] || v[3]); }
    // The manifold's left and right halves.
    bool LeftManifold() const { return LeftFeedsRight() || RightFeedsLeft() || CentreFeedsLeft(); }
    bool RightManifold() const { return LeftFeedsRight() || RightFeedsLeft() || CentreFeedsRight(); }
    // How far along the top each half runs.
    float32 LeftManifoldEnd() const { return c2 || LeftFeedsRight() || RightFeedsLeft() ? 362.5f : 308.5f; }
    // The halves run toward each other along the top. With only c1 on and valve 1 open, the left
    // half ends at 308.5, just past centre pump 1 at 304, and the right half is not drawn at all.
    // A cross feed stretches the left half to 362.5 and the right half to 299.5, so they overlap.
    float32 RightManifoldEnd() const { return c1 || LeftFeedsRight() || RightFeedsLeft() ? 299.5f : 353.5f; }
    // The crossfeed line of valve n (0 to 3) from its engine to the manifold.
    bool CrossfeedLine(int32 n) const { return v[n] && (n < 2 ? LeftManifold() : RightManifold()); }
    // A main line is lit whenever either pump of its tank runs, whatever the valves.
    bool MainLine(int32 n) const { return m[n]; }
    // A centre line is lit only when at least one crossfeed valve is open, on either side.
    bool CentreLine1() const { return c1 && AnyValve(); }
    bool CentreLine2() const { return c2 && AnyValve(); }

    // Jettison: the sources, and the segments they run through.
    bool Jettisoning() const { return jettison_left || jettison_right; }
    // The left jettison sources are centre pump 1 and the left override pumps; the right sources
    // mirror them.
    bool LeftSource() const { return c1 || ol; }
    bool RightSource() const { return c2 || or_; }
    bool JettisonCentre1() const { return c1; }
    bool JettisonCentre2() const { return c2; }
    bool JettisonOverrideLeft() const { return ol; }
    bool JettisonOverrideRight() const { return or_; }
    bool JettisonLeftRiser() const { return ol || c1; }
    bool JettisonRightRiser() const { return or_ || c2; }
    bool JettisonStabilizer() const { return stabilizer; }
    bool JettisonCrossLeft() const
    {
        // The left half of the cross pipe carries flow when the left nozzle draws from the
        // stabilizer or the right sources. It also carries flow when the right nozzle draws from
        // the left sources. For example, with the right jettison on and only c1 running, the left
        // half is lit and the right half is not.
        return (jettison_left && (stabilizer || RightSource())) || (jettison_right && LeftSource());
    }
    bool JettisonCrossRight() const
    {
        return (jettison_right && (stabilizer || LeftSource())) || (jettison_left && RightSource());
    }
    bool AnySource() const { return LeftSource() || RightSource() || stabilizer; }
    // A nozzle line is lit only while its side jettisons and some source on either side, or the
    // stabilizer, runs.
    bool JettisonLineLeft() const { return AnySource() && jettison_left; }
    bool JettisonLineRight() const { return AnySource() && jettison_right; }
};

// Pump colour rules: main tanks, and the others (centre, override, stabilizer).
inline const float32* MainPumpColour(bool on, bool armed, bool fault)
{
    // A pump that is off and unarmed stays white even with a fault; otherwise the fault alone
    // picks amber over green.
    if (!on && !armed)
        return b747_white;
    return fault ? b747_amber : b747_green;
}
inline const float32* OtherPumpColour(bool on, bool armed, bool fault, bool jettison)
{
    // Checks run in a fixed order: fault first, then on, then armed. A faulted pump is amber only
    // while on or armed. A healthy running pump is magenta while its side jettisons, and green
    // otherwise.
    if (fault)
        return on || armed ? b747_amber : b747_white;
    if (on)
        return jettison ? b747_magenta : b747_green;
    return armed ? b747_cyan : b747_white;
}

// A valve's colour: amber while its position and command differ by more than 0.01.
inline const float32* ValveColour(float32 position, float32 command)
{
    // For example, position 0.5 with command 1 shows amber; position 0.995 with command 1 shows
    // white.
    return std::fabs(position - command) > 0.01f ? b747_amber : b747_white;
}

// A path drawn as a pipe, or as flow over one.
template <typename P, uint32 N>
void Path(P& paint, const float32 (&points)[N], float32 width)
{
    // The array holds x, y pairs, so `kManifold`'s 8 floats make a 4-point polyline.
    paint.Polyline(points, N / 2, width);
}
}  // namespace b747_fuel

// Inputs are read before drawing, so every layer uses the state of this frame.
template <typename P>
void display_b747::RenderFuelPage(P& paint)
{
    ReadFuelPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawFuelPage(paint);
}

template <typename P>
void display_b747::DrawPump(P& paint, float32 x, float32 y, float32 width, float32 height, bool on, bool armed)
{
    if (on || armed)
    {
        paint.Line(x - 5.5f, y - height, x - 5.5f, y, 2);
        paint.Line(x + 5.5f, y - height, x + 5.5f, y, 2);
    }
    // An 11-wide line reaches 5.5 either side, exactly to the armed lines, so a running pump looks
    // filled between them.
    if (on)
        paint.Line(x, y - height, x, y, 11);
    display_draw::RoundedRect(paint, x - width / 2, y - height, width, height, 2, 4);
}

// The second pump sits 50 from the first, which is 10 more than the pump height, leaving a 10 gap.
// Each pump gets its own colour from its own flags.
template <typename P>
void display_b747::DrawMainPumpPair(P& paint, float32 x, float32 y, bool on1, bool armed1, bool fault1, bool on2,
                                    bool armed2, bool fault2)
{
    display_draw::SetColour(paint, b747_fuel::MainPumpColour(on1, armed1, fault1));
    DrawPump(paint, x, y, 40, 40, on1, armed1);
    display_draw::SetColour(paint, b747_fuel::MainPumpColour(on2, armed2, fault2));
    DrawPump(paint, x, y - 50, 40, 40, on2, armed2);
}

// The pumps are 50 high and the offset is 55, so the gap is 5. Both pumps share the side's
// jettison flag for their magenta state.
template <typename P>
void display_b747::DrawOverridePumpPair(P& paint, float32 x, float32 y, bool on1, bool armed1, bool fault1, bool on2,
                                        bool armed2, bool fault2, bool jettison)
{
    display_draw::SetColour(paint, b747_fuel::OtherPumpColour(on1, armed1, fault1, jettison));
    DrawPump(paint, x, y, 45, 50, on1, armed1);
    display_draw::SetColour(paint, b747_fuel::OtherPumpColour(on2, armed2, fault2, jettison));
    DrawPump(paint, x, y - 55, 45, 50, on2, armed2);
}

// The background disc hides pipes under the valve. The bar is drawn as a tube and core like a
// pipe, and `mirrored` flips the turn direction for valves 1 and 2.
template <typename P>
void display_b747::DrawValve(P& paint, float32 x, float32 y, float32 position, float32 command, bool mirrored)
{
    const float32* colour = b747_fuel::ValveColour(position, command);
    paint.PushTranslate(x, y);
    paint.FillCircle(0, 0, 20, styles[kPageBackground]);
    // Open, the bar lies along the slanted manifold; closed, across it.
    const float32 turn = (1 - position) * (b747_fuel::kPi / 2) + 0.4188f;
    // A position that is not a number or infinite shows no bar.
    if (std::isfinite(turn))
    {
        // The rotation is pushed after the translation, so the bar turns about the valve centre;
        // each push is matched by a `Pop`.
        paint.PushRotate(mirrored ? turn : -turn);
        display_draw::SetColour(paint, colour);
        paint.Line(-20, 0, 20, 0, 13);
        display_draw::SetColour(paint, b747_background);
        paint.Line(-20, 0, 20, 0, 9);
        paint.Pop();
    }
    // The ring is drawn last, so it covers the bar ends at radius 20.
    display_draw::SetColour(paint, colour);
    paint.Circle(0, 0, 20, 2);
    paint.Pop();
}

template <typename P>
void display_b747::DrawEngineSymbol(P& paint, float32 x, float32 y, int32 number)
{
    static const zvstring kNumbers[4] = {zvstring("1"), zvstring("2"), zvstring("3"), zvstring("4")};
    static constexpr float32 kOutline[] = {11, 0,   15, 14,  16, 37,  25, 37,  22, 61,
                                           -22, 61, -25, 37, -16, 37, -15, 14, -11, 0};
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_white);
    paint.Polygon(kOutline, 10, 2);
    display_draw::SetColour(paint, b747_cyan);
    // Clamping keeps the index inside the label table: 0 shows "1" and 7 shows "4".
    paint.Text(0, 35, kNumbers[std::clamp(number, 1, 4) - 1], 23.2f, 17);
    paint.Pop();
}

// Draws an arrow along +x of a rotated frame, so `angle` alone sets its direction; the two pops
// undo the rotation and the translation.
template <typename P>
void display_b747::DrawTransferArrow(P& paint, float32 x, float32 y, float32 length, float32 angle)
{
    paint.PushTranslate(x, y);
    paint.PushRotate(angle);
    display_draw::SetColour(paint, b747_green);
    // The body ends at `length - 12.6`, past the head's base at `length - 14`, so no gap shows
    // between them.
    paint.FillRect(0, -6, length - 12.6f, 12);
    paint.FillTriangle(length - 14, -14, length, 0, length - 14, 14);
    display_draw::SetColour(paint, b747_dark_grey);
    // The outline is an open 7-point polyline, so the tail end at x = 0 has no border.
    const float32 outline[] = {0, -6, length - 14, -6, length - 14, -14, length, 0, length - 14, 14, length - 14, 6, 0, 6};
    paint.Polyline(outline, 7, 2);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_b747::DrawJettisonNozzle(P& paint, float32 x, float32 y)
{
    // The tip sits at (x, y) and the base is 38 away and 24 wide, drawn magenta with a grey
    // border.
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, b747_magenta);
    paint.FillTriangle(0, 0, -12, -38, 12, -38);
    display_draw::TriangleColour(paint, 0, 0, -12, -38, 12, -38, 2, b747_dark_grey);
    paint.Pop();
}

template <typename P>
void display_b747::DrawFuelPage(P& paint)
{
    using namespace b747_fuel;
    const display_b747_state& s = state;
    // This one snapshot is passed to both `DrawFeedFlow` and `DrawJettison`, so the feed and
    // jettison segments agree.
    const flow f(s);

    // Pumps.
    display_draw::SetColour(paint, OtherPumpColour(s.CenterFuelTankPump1On, s.CenterFuelTankPump1Armed,
                                                   s.CenterFuelTankPump1LowPressure, s.FuelJettisonLeft));
    DrawPump(paint, 304, 550, 45, 50, s.CenterFuelTankPump1On, s.CenterFuelTankPump1Armed);
    display_draw::SetColour(paint, OtherPumpColour(s.CenterFuelTankPump2On, s.CenterFuelTankPump2Armed,
                                                   s.CenterFuelTankPump2LowPressure, s.FuelJettisonRight));
    DrawPump(paint, 358, 550, 45, 50, s.CenterFuelTankPump2On, s.CenterFuelTankPump2Armed);
    DrawMainPumpPair(paint, 51, 290, s.MainFuelTank1Pump1On, s.MainFuelTank1Pump1Armed, s.MainFuelTank1Pump1LowPressure,
                     s.MainFuelTank1Pump2On, s.MainFuelTank1Pump2Armed, s.MainFuelTank1Pump2LowPressure);
    DrawMainPumpPair(paint, 221, 377, s.MainFuelTank2Pump1On, s.MainFuelTank2Pump1Armed,
                     s.MainFuelTank2Pump1LowPressure, s.MainFuelTank2Pump2On, s.MainFuelTank2Pump2Armed,
                     s.MainFuelTank2Pump2LowPressure);
    DrawMainPumpPair(paint, 441, 377, s.MainFuelTank3Pump1On, s.MainFuelTank3Pump1Armed,
                     s.MainFuelTank3Pump1LowPressure, s.MainFuelTank3Pump2On, s.MainFuelTank3Pump2Armed,
                     s.MainFuelTank3Pump2LowPressure);
    DrawMainPumpPair(paint, 611, 290, s.MainFuelTank4Pump1On, s.MainFuelTank4Pump1Armed,
                     s.MainFuelTank4Pump1LowPressure, s.MainFuelTank4Pump2On, s.MainFuelTank4Pump2Armed,
                     s.MainFuelTank4Pump2LowPressure);
    DrawOverridePumpPair(paint, 147, 377, s.MainFuelTank2OverridePump1On, s.MainFuelTank2OverridePump1Armed,
                         s.MainFuelTank2OverridePump1LowPressure, s.MainFuelTank2OverridePump2On,
                         s.MainFuelTank2OverridePump2Armed, s.MainFuelTank2OverridePump2LowPressure, s.FuelJettisonLeft);
    DrawOverridePumpPair(paint, 515, 377, s.MainFuelTank3OverridePump1On, s.MainFuelTank3OverridePump1Armed,
                         s.MainFuelTank3OverridePump1LowPressure, s.MainFuelTank3OverridePump2On,
                         s.MainFuelTank3OverridePump2Armed, s.MainFuelTank3OverridePump2LowPressure,
                         s.FuelJettisonRight);
    display_draw::SetColour(paint, OtherPumpColour(s.StabilizerFuelTankPump1On, s.StabilizerFuelTankPump1Armed,
                                                   s.StabilizerFuelTankPump1LowPressure, s.FuelJettisonLeft));
    DrawPump(paint, 304, 130, 45, 50, s.StabilizerFuelTankPump1On, s.StabilizerFuelTankPump1Armed);
    display_draw::SetColour(paint, OtherPumpColour(s.StabilizerFuelTankPump2On, s.StabilizerFuelTankPump2Armed,
                                                   s.StabilizerFuelTankPump2LowPressure, s.FuelJettisonRight));
    DrawPump(paint, 358, 130, 45, 50, s.StabilizerFuelTankPump2On, s.StabilizerFuelTankPump2Armed);

    // Feed pipes, each as a dark grey tube.
    static constexpr float32 kManifold[] = {147, kRiser, 147, 590, 515, 590, 515, kRiser};
    static constexpr float32 kLines[][4] = {
        {147, 378, 147, kRiser}, {515, 378, 515, kRiser}, {304, 551, 304, 590}, {358, 551, 358, 590},
        {51, 291, 51, 406},      {221, 378, 221, 493},    {441, 378, 441, 493}, {611, 291, 611, 406},
        {51, 368, 221, 444},     {611, 368, 441, 444},
    };
    // All tubes are drawn before any core, so cores overwrite grey edges where pipes join and the
    // joints look continuous.
    for (const auto& [width, colour] : {std::pair{kTube, b747_dark_grey}, std::pair{kCore, b747_background}})
    {
        display_draw::SetColour(paint, colour);
        Path(paint, kManifold, width);
        for (const auto& l : kLines)
            paint.Line(l[0], l[1], l[2], l[3], width);
    }

    // Valves come after the pipes, so their background discs cut the crossfeed pipes they sit on.
    DrawValve(paint, 89, 384.98822f, s.Crossfeed1Position, s.Crossfeed1Command, true);
    DrawValve(paint, 185, 427.90588f, s.Crossfeed2Position, s.Crossfeed2Command, true);
    DrawValve(paint, 477, 427.90588f, s.Crossfeed3Position, s.Crossfeed3Command, false);
    DrawValve(paint, 573, 384.98822f, s.Crossfeed4Position, s.Crossfeed4Command, false);
    static constexpr float32 kEngines[][2] = {{51, 406}, {221, 493}, {441, 493}, {611, 406}};
    for (int32 i = 0; i < 4; ++i)
        DrawEngineSymbol(paint, kEngines[i][0], kEngines[i][1], i + 1);

    // Flow is drawn after the valves, so where a crossfeed line is lit, its green flow runs over
    // the open valve's bar.
    DrawFeedFlow(paint, f);
    DrawFuelQuantities(paint);
    if (f.Jettisoning())
        DrawJettison(paint, f);
}

// The feed flow, green, over the pipes.
template <typename P>
void display_b747::DrawFeedFlow(P& paint, const b747_fuel::flow& f)
{
    using namespace b747_fuel;
    display_draw::SetColour(paint, b747_green);
    if (f.LeftManifold())
    {
        // With a left override pump running, flow starts at 377, at the override pump, rather than
        // at the riser end.
        const float32 left[] = {147, f.ol ? 377.0f : kRiser, 147, 590, f.LeftManifoldEnd(), 590};
        Path(paint, left, kCore);
    }
    if (f.RightManifold())
    {
        const float32 right[] = {515, f.or_ ? 377.0f : kRiser, 515, 590, f.RightManifoldEnd(), 590};
        Path(paint, right, kCore);
    }
    // Each crossfeed flow runs from its engine along the main line, then slants through its valve
    // to the riser end.
    static constexpr float32 kCrossfeeds[4][6] = {{51, 406, 51, 368, 147, kRiser},
                                                  {221, 493, 221, 444, 147, kRiser},
                                                  {441, 493, 441, 444, 515, kRiser},
                                                  {611, 406, 611, 368, 515, kRiser}};
    for (int32 n = 0; n < 4; ++n)
        if (f.CrossfeedLine(n))
            Path(paint, kCrossfeeds[n], kCore);
    static constexpr float32 kMainLines[4][4] = {
        {51, 291, 51, 406}, {221, 378, 221, 493}, {441, 378, 441, 493}, {611, 291, 611, 406}};
    for (int32 n = 0; n < 4; ++n)
        if (f.MainLine(n))
            paint.Line(kMainLines[n][0], kMainLines[n][1], kMainLines[n][2], kMainLines[n][3], kCore);
    if (f.CentreLine1())
        paint.Line(304, 551, 304, 590, kCore);
    if (f.CentreLine2())
        paint.Line(358, 551, 358, 590, kCore);
}

// Tank labels, quantity boxes, transfer arrows, quantities and the total.
template <typename P>
void display_b747::DrawFuelQuantities(P& paint)
{
    const display_b747_state& s = state;
    static const zvstring main1("MAIN 1"), main2("MAIN 2"), main3("MAIN 3"), main4("MAIN 4"), centre("CENTER"),
        res2("RES 2"), res3("RES 3"), stab("STAB"), total_label("TOTAL FUEL"), kgs("KGS x 1000");
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(51, 160, main1, 23.2f, 17);
    paint.Text(611, 160, main4, 23.2f, 17);
    paint.Text(331, 449, centre, 23.2f, 17);
    paint.Text(184, 227, main2, 23.2f, 17);
    paint.Text(478, 227, main3, 23.2f, 17);
    paint.Text(184, 118, res2, 23.2f, 1);
    paint.Text(478, 118, res3, 23.2f, 1);
    paint.Text(331, 75, stab, 23.2f, 33);

    display_draw::SetColour(paint, b747_white);
    display_draw::RoundedRect(paint, 16, 112, 70, 33, 2, 3);
    display_draw::RoundedRect(paint, 139, 179, 90, 33, 2, 3);
    display_draw::RoundedRect(paint, 286, 401, 90, 33, 2, 3);
    display_draw::RoundedRect(paint, 433, 179, 90, 33, 2, 3);
    display_draw::RoundedRect(paint, 576, 112, 70, 33, 2, 3);
    display_draw::RoundedOpenBox(paint, 159, 80, 50, 33, 2, 3);
    display_draw::RoundedOpenBox(paint, 296, 17, 70, 33, 2, 3);
    display_draw::RoundedOpenBox(paint, 453, 80, 50, 33, 2, 3);

    if (s.Main1Transfer)
        DrawTransferArrow(paint, 113, 143, 50, 0.349f);
    if (s.Main4Transfer)
        DrawTransferArrow(paint, 549, 143, 50, 2.792f);
    if (s.Reserve2Transfer)
        DrawTransferArrow(paint, 184, 140, 35, 1.5705f);
    if (s.Reserve3Transfer)
        DrawTransferArrow(paint, 478, 140, 35, 1.5705f);
    if (s.CenterTankTransfer)
        DrawTransferArrow(paint, 311, 371, 50, 4.188f);
    // The stabilizer transfer arrow is left out while either side jettisons.
    if (s.StabilizerTransfer && !s.FuelJettisonLeft && !s.FuelJettisonRight)
        DrawTransferArrow(paint, 331, 140, 250, 1.5705f);

    // The alignment values are passed as they stand to `Text`; only main tanks take the low-fuel
    // colour.
    const struct
    {
        float32 kg;
        float32 x, y;
        int32 alignment;
        bool main;
    } quantities[] = {
        {s.FuelQuantityCenter, 371, 418.5f, 18, false},    {s.FuelQuantityMain1, 81, 129.5f, 18, true},
        {s.FuelQuantityMain4, 641, 129.5f, 18, true},      {s.FuelQuantityMain2, 184, 196.5f, 17, true},
        {s.FuelQuantityMain3, 478, 196.5f, 17, true},      {s.FuelQuantityReserve2, 204, 98.5f, 18, false},
        {s.FuelQuantityStabilizer, 361, 35.5f, 18, false}, {s.FuelQuantityReserve3, 498, 98.5f, 18, false},
    };
    zvstring text;
    float32 total = 0;
    for (const auto& q : quantities)
    {
        // A main tank at 850 kg is below 900 and shows amber; centre, reserve and stabilizer
        // quantities never do.
        display_draw::SetColour(paint, q.main && q.kg < b747_fuel::kMainLow ? b747_amber : b747_white);
        display_frame::AssignDecimals(text, q.kg * 0.001f, 1);
        paint.Text(q.x, q.y, text, 29, q.alignment);
        // The total adds the raw kg of all eight tanks and is converted to thousands once, at the
        // end.
        total += q.kg;
    }
    display_draw::SetColour(paint, b747_white);
    display_frame::AssignDecimals(text, total * 0.001f, 1);
    paint.Text(371, 620.68f, text, 29, 2);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(301, 623, total_label, 23.2f, 2);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Text(301, 623, kgs, 23.2f, 34);
}

// Jettison pipes and flow, nozzles and the remaining time.
template <typename P>
void display_b747::DrawJettison(P& paint, const b747_fuel::flow& f)
{
    using namespace b747_fuel;
    // J1 and J2 run from the centre pumps down to the risers at 263 and 399; J3 and J4 join the
    // override pumps to those risers.
    static constexpr float32 kJ1[] = {304, 499, 304, 480, 263, 480, 263, 250};
    static constexpr float32 kJ2[] = {358, 499, 358, 480, 399, 480, 399, 250};
    static constexpr float32 kJ3[] = {147, 270, 147, 250, 267.5f, 250};
    static constexpr float32 kJ4[] = {515, 270, 515, 250, 394.5f, 250};
    static constexpr float32 kJL[] = {55, 40, 263, 60, 263, 160};
    static constexpr float32 kJR[] = {399, 160, 399, 60, 607, 40};
    // This uses the same two-pass tube and core as the feed pipes. The riser and cross lines
    // extend w / 2 past the corners (6.5 for the tube, 4.5 for the core), so their square ends
    // close each corner.
    for (const auto& [w, colour] : {std::pair{kTube, b747_dark_grey}, std::pair{kCore, b747_background}})
    {
        display_draw::SetColour(paint, colour);
        Path(paint, kJ1, w);
        Path(paint, kJ2, w);
        Path(paint, kJ3, w);
        Path(paint, kJ4, w);
        if (f.jettison_left)
            Path(paint, kJL, w);
        if (f.jettison_right)
            Path(paint, kJR, w);
        paint.Line(263, 250, 263, 160 - w / 2, w);
        paint.Line(263 - w / 2, 160, 399 + w / 2, 160, w);
        paint.Line(399, 250, 399, 160 - w / 2, w);
        paint.Line(331, 140, 331, 160, w);
    }
    display_draw::SetColour(paint, b747_magenta);
    if (f.JettisonCentre1())
        Path(paint, kJ1, kCore);
    if (f.JettisonOverrideLeft())
        Path(paint, kJ3, kCore);
    if (f.JettisonLeftRiser())
        paint.Line(263, 250, 263, 160, kCore);
    if (f.JettisonCentre2())
        Path(paint, kJ2, kCore);
    if (f.JettisonOverrideRight())
        Path(paint, kJ4, kCore);
    if (f.JettisonRightRiser())
        paint.Line(399, 250, 399, 160, kCore);
    // 164.5 is 160 plus half the core width, so the stabilizer flow meets the cross pipe flush.
    if (f.JettisonStabilizer())
        paint.Line(331, 140, 331, 164.5f, kCore);
    if (f.JettisonCrossLeft())
        paint.Line(258.5f, 160, 331, 160, kCore);
    if (f.JettisonCrossRight())
        paint.Line(403.5f, 160, 331, 160, kCore);
    if (f.JettisonLineLeft())
        Path(paint, kJL, kCore);
    if (f.JettisonLineRight())
        Path(paint, kJR, kCore);
    // Each nozzle tip is drawn at the far end of its jettison line.
    if (f.jettison_left)
        DrawJettisonNozzle(paint, 55, 44.5f);
    if (f.jettison_right)
        DrawJettisonNozzle(paint, 607, 44.5f);

    static const zvstring time_label("JETTISON TIME"), minutes("MIN");
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(562, 623, time_label, 23.2f, 2);
    display_draw::SetColour(paint, b747_white);
    zvstring text;
    // The stored time is divided by 60 for the MIN readout; 1530 gives 25.5 before it is formatted
    // with no decimals.
    display_frame::AssignDecimals(text, state.FuelJettisonTime * (1.0f / 60), 0);
    paint.Text(602, 620.68f, text, 29, 2);
    display_draw::SetColour(paint, b747_dark_grey);
    paint.Text(612, 623, minutes, 23.2f, 0);
}
