/*
 * Draws screen 6 from display_b747_state. RenderElectricalPage reads the inputs, clears the canvas
 * and calls DrawElectricalPage. That method draws the four generator channels through
 * DrawGeneratorChannel, each shifted so its bus-tie line meets the lower rail. It then draws the
 * labels, the bus rails with their gaps, the external-power and APU stubs, and last the green
 * lines over the lit parts of the bus. kBusPoints ties each x along the bus to the flag that
 * lights it, and LitExtent turns those flags into a span: over the whole bus when the split system
 * breaker is closed, per half when it is open.
 */
#pragma once
// Screen 6 of display_b747, the electrical synoptic: four generator channels, the synchronous bus
// with its split system breaker, the external power and APU connections, and the powered bus.
// Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <algorithm>

namespace b747_electrical
{
inline constexpr float32 kSize = 23.2f;
// Centre x of each channel, and the first two lie on the left half of the bus.
inline constexpr float32 kChannels[4] = {51, 211, 451, 611};
// Centre of the bus, midway between the rails at 570 and 582.
inline constexpr float32 kBusY = 576;

// The points along the synchronous bus, left to right, and the flag that lights each: a channel
// by its bus tie, external power and APU by their connections. The first four are the left half.
struct bus_point
{
    float32 x;
    bool display_b747_state::*lit;
};
// Entries must stay in increasing x, because LitExtent takes the first lit point as the left end
// and the last as the right. DrawElectricalPage also picks indices 1, 2, 5 and 6 directly as the
// external-power and APU points.
inline constexpr bus_point kBusPoints[8] = {
    {51, &display_b747_state::BusTie1},
    {81, &display_b747_state::ExternalPower1Connected},
    {161, &display_b747_state::APU1Connected},
    {211, &display_b747_state::BusTie2},
    {451, &display_b747_state::BusTie3},
    {501, &display_b747_state::APU2Connected},
    {581, &display_b747_state::ExternalPower2Connected},
    {611, &display_b747_state::BusTie4},
};

// The extent of the lit points among [first, last): false when none is lit.
inline bool LitExtent(const display_b747_state& s, int32 first, int32 last, float32& left, float32& right)
{
    // For example, among points 0 to 3 with only ExternalPower1Connected and BusTie2 set, left is
    // 81 and right is 211. With none lit, left and right are left untouched.
    bool any = false;
    for (int32 i = first; i < last; ++i)
        if (s.*(kBusPoints[i].lit))
        {
            if (!any)
                left = kBusPoints[i].x;
            right = kBusPoints[i].x;
            any = true;
        }
    return any;
}

// A load branching off the bus: down the line, round the corner, along to its label.
template <typename P>
void DrawLoad(P& paint, float32 l, float32 x, float32 corner_y, const zvstring& label, bool powered)
{
    // l is 1 or -1 and mirrors every x, so one routine draws loads branching either right or left.
    display_draw::SetColour(paint, powered ? b747_green : b747_amber);
    // The drop starts at 269, just under the bus box that ends at 267.
    paint.Line(x * l, 269, x * l, corner_y, 2);
    // The quarter arc's start angle is chosen by side, so the turn faces the label.
    const float32 a0 = l > 0 ? zvmath::kPi32 / 2 : 0.0f;
    paint.ArcBand((x + 3) * l, corner_y, 3, 2, a0, a0 + zvmath::kPi32 / 2);
    // For example, l = -1 and x = 17 give a run from -20 to -32, where the label is placed with a
    // side-specific alignment code.
    paint.Line((x + 3) * l, corner_y + 3, 32 * l, corner_y + 3, 2);
    paint.Text(32 * l, corner_y + 3, label, kSize, l > 0 ? 16 : 18);
}
}  // namespace b747_electrical

template <typename P>
void display_b747::RenderElectricalPage(P& paint)
{
    ReadElectricalPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawElectricalPage(paint);
}

template <typename P>
void display_b747::DrawGeneratorChannel(P& paint, float32 x, float32 y, int32 channel, bool contactor, bool bus_tie,
                                        bool galley, bool utility, bool warning)
{
    using namespace b747_electrical;
    static const zvstring kNumbers[4] = {zvstring("1"), zvstring("2"), zvstring("3"), zvstring("4")};
    static const zvstring kBuses[4] = {zvstring("BUS 1"), zvstring("BUS 2"), zvstring("BUS 3"), zvstring("BUS 4")};
    static const zvstring drive("DRIVE"), temp("TEMP/"), press("PRESS"), isln("ISLN"), off("OFF"),
        utility_label(" UTILITY "), galley_label(" GALLEY ");
    // A channel number outside 1 to 4 is drawn as the nearest one.
    const int32 index = std::clamp(channel, 1, 4) - 1;
    // Loads of channels 1 and 2 branch to the right, of 3 and 4 to the left.
    const float32 l = index < 2 ? 1.0f : -1.0f;
    // With y = 576 the origin moves to 66, so local 504, where the bus-tie line ends, is page y
    // 570, the lower rail.
    paint.PushTranslate(x, y - 510);
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(0, -27, kNumbers[index], kSize, 17);
    if (warning)
    {
        display_draw::SetColour(paint, b747_amber);
        paint.Text(0, 75.2f, drive, kSize, 17);
        paint.Text(0, 47, temp, kSize, 17);
        paint.Text(0, 18.8f, press, kSize, 17);
    }
    display_draw::SetColour(paint, b747_dark_grey);
    // The three grey boxes span page y 66–160, 183–243 and 471–531, centred on the DRIVE, GEN CONT
    // and BUS TIE labels drawn at 115, 212 and 500.
    paint.Rect(-47, 0, 94, 94, 2);
    paint.Rect(-30, 117, 60, 60, 2);
    paint.Rect(-30, 405, 60, 60, 2);
    if (!bus_tie)
    {
        display_draw::SetColour(paint, b747_amber);
        paint.Text(0, 435, isln, kSize, 17);
    }
    // The bus name is green when either the contactor or the bus tie feeds it, and amber only when
    // both are open.
    display_draw::SetColour(paint, bus_tie || contactor ? b747_green : b747_amber);
    paint.Text(0, 250, kBuses[index], kSize, 17);
    display_draw::RoundedRect(paint, -40, 233, 80, 34, 2, 17);
    // The utility load turns lower and nearer the channel than the galley load, so their lines do
    // not cross.
    DrawLoad(paint, l, 17, 339, utility_label, utility);
    DrawLoad(paint, l, 25, 314, galley_label, galley);
    if (contactor)
    {
        display_draw::SetColour(paint, b747_green);
        // A closed contactor draws a 12-wide green line from the contactor box to the bus box. An
        // open one draws OFF and two thin grey rails in its place.
        paint.Line(0, 119, 0, 233, 12);
    }
    else
    {
        display_draw::SetColour(paint, b747_amber);
        paint.Text(0, 147, off, kSize, 17);
        display_draw::SetColour(paint, b747_dark_grey);
        paint.Line(-6, 179, -6, 231, 2);
        paint.Line(6, 179, 6, 231, 2);
    }
    if (bus_tie)
    {
        display_draw::SetColour(paint, b747_green);
        // A closed bus tie joins the bus box to the lower rail. An open one leaves two grey rails
        // broken by the bus-tie box between 403 and 467.
        paint.Line(0, 267, 0, 504, 12);
    }
    else
    {
        display_draw::SetColour(paint, b747_dark_grey);
        for (float32 side : {-6.0f, 6.0f})
        {
            paint.Line(side, 269, side, 403, 2);
            paint.Line(side, 467, side, 504, 2);
        }
    }
    paint.Pop();
}

template <typename P>
void display_b747::DrawElectricalPage(P& paint)
{
    using namespace b747_electrical;
    const display_b747_state& s = state;
    // Row i feeds channel i + 1, so the rows must stay in that order to match kChannels.
    const struct
    {
        bool display_b747_state::*contactor;
        bool display_b747_state::*bus_tie;
        bool display_b747_state::*galley;
        bool display_b747_state::*utility;
        bool display_b747_state::*warning;
    } channels[4] = {
        {&display_b747_state::Generator1Contactor, &display_b747_state::BusTie1, &display_b747_state::Galley1,
         &display_b747_state::Utility1, &display_b747_state::Generator1Warning},
        {&display_b747_state::Generator2Contactor, &display_b747_state::BusTie2, &display_b747_state::Galley2,
         &display_b747_state::Utility2, &display_b747_state::Generator2Warning},
        {&display_b747_state::Generator3Contactor, &display_b747_state::BusTie3, &display_b747_state::Galley3,
         &display_b747_state::Utility3, &display_b747_state::Generator3Warning},
        {&display_b747_state::Generator4Contactor, &display_b747_state::BusTie4, &display_b747_state::Galley4,
         &display_b747_state::Utility4, &display_b747_state::Generator4Warning},
    };
    for (int32 i = 0; i < 4; ++i)
        DrawGeneratorChannel(paint, kChannels[i], kBusY, i + 1, s.*(channels[i].contactor), s.*(channels[i].bus_tie),
                             s.*(channels[i].galley), s.*(channels[i].utility), s.*(channels[i].warning));

    static const struct
    {
        zvstring text;
        float32 x, y;
    } kLabels[] = {{"DRIVE", 331, 115}, {"GEN CONT", 331, 212}, {"BUS TIE", 331, 500}, {"SSB", 331, 545},
                   {"EXT 1", 81, 641},  {"APU 1", 161, 641},    {"APU 2", 501, 641},   {"EXT 2", 581, 641}};
    display_draw::SetColour(paint, b747_cyan);
    for (const auto& label : kLabels)
        paint.Text(label.x, label.y, label.text, kSize, 17);

    // The rails, open where the channels (lower) and the connections (upper) join them.
    static constexpr float32 kLower[][2] = {{57, 205}, {217, 291.5f}, {370.5f, 445}, {457, 605}};
    static constexpr float32 kUpper[][2] = {{45, 75}, {87, 155}, {167, 291.5f}, {370.5f, 495}, {507, 575}, {587, 617}};
    display_draw::SetColour(paint, b747_dark_grey);
    for (const auto& piece : kLower)
        paint.Line(piece[0], 570, piece[1], 570, 2);
    for (const auto& piece : kUpper)
        paint.Line(piece[0], 582, piece[1], 582, 2);
    // End caps close the two rails into one outline.
    paint.Line(45, 570, 45, 582, 2);
    paint.Line(617, 570, 617, 582, 2);
    // The circles mark the breaker's ends, and the box between them is drawn only when the breaker
    // is closed.
    paint.Circle(363, 576, 10, 2);
    paint.Circle(299, 576, 10, 2);
    if (s.SplitSystemBreakerClosed)
        paint.Rect(311, 568, 40, 16, 2);

    // Only the external-power and APU points get stubs here, because the channels reach the bus
    // through their own drawing.
    for (int32 i : {1, 6, 2, 5})
    {
        const float32 x = kBusPoints[i].x;
        if (s.*(kBusPoints[i].lit))
        {
            display_draw::SetColour(paint, b747_green);
            // Lit stubs run up to 626, short of their labels at 641. Unlit stubs are drawn as an
            // open-ended outline.
            paint.Line(x, 582, x, 626, 12);
        }
        else
        {
            display_draw::SetColour(paint, b747_dark_grey);
            paint.Line(x - 6, 582, x - 6, 626, 2);
            paint.Line(x + 6, 582, x + 6, 626, 2);
            paint.Line(x - 6, 626, x + 6, 626, 2);
        }
    }

    // One line over the lit points of the whole bus with the breaker closed, else one per half.
    display_draw::SetColour(paint, b747_green);
    // left and right are reused across both halves, and LitExtent overwrites both whenever it
    // returns true.
    float32 left = 0, right = 0;
    if (s.SplitSystemBreakerClosed)
    {
        // The ±6 covers half of a 12-wide joining line. For example, with the breaker open and
        // BusTie1 and APU1Connected lit, the left half is drawn from 45 to 167 and nothing is
        // drawn on the right.
        if (LitExtent(s, 0, 8, left, right))
            paint.Line(left - 6, kBusY, right + 6, kBusY, 12);
    }
    else
        for (int32 half : {0, 4})
            if (LitExtent(s, half, half + 4, left, right))
                paint.Line(left - 6, kBusY, right + 6, kBusY, 12);
}
