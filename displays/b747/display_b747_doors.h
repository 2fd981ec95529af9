#pragma once
// Screen 10 of display_b747, the doors synoptic: the aircraft seen from above with every door
// labelled, each open door marked by an amber box. Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

namespace b747_doors
{
inline constexpr float32 kLabelSize = 23.2f;
// The entry doors' heights, doors 1 to 5.
inline constexpr float32 kEntryY[5] = {540, 447.5f, 355, 255, 155};

}  // namespace b747_doors

template <typename P>
void display_b747::RenderDoorsPage(P& paint)
{
    ReadDoorsPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawDoorsPage(paint);
}

template <typename P>
void display_b747::DrawDoorsPage(P& paint)
{
    using namespace b747_doors;
    const display_b747_state& s = state;
    constexpr float32 pi = zvmath::kPi32;

    // Outline.
    display_draw::SetColour(paint, b747_white);
    paint.Line(281, 155, 281, 540, 2);
    paint.Line(381, 155, 381, 540, 2);
    paint.ArcBand(231, 540, 150, 2, 0, 0.6440265f);
    paint.ArcBand(431, 540, 150, 2, 2.497566f, pi);
    paint.ArcBand(331, 615.3f, 24.7f, 2, 0.5796238f, 2.561969f);
    paint.EllipseArc(331, 155, 50, 1.35f, 2, pi, 2 * pi, styles[kPageDefault]);
    static constexpr float32 kLines[][4] = {
        {283.6f, 134, 296, 55},
        {378.4f, 134, 366, 55},
        {239, 55, 288, 105},
        {423, 55, 374, 105},
        {251, 439.5f, 164.98f, 366.6f},
        {51, 270, 137.61f, 343.4f},
        // The right leading edge breaks where the centre electrical leader crosses it.
        {411, 439.5f, 434.5988f, 419.5f},
        {451.118f, 405.5f, 497.02f, 366.6f},
        {611, 270, 524.39f, 343.4f},
        {281, 325, 181, 280},
        {381, 325, 481, 280},
    };
    for (const auto& l : kLines)
        paint.Line(l[0], l[1], l[2], l[3], 2);

    // Labels, then their leaders toward the fuselage: the left side's from x 179 (199, 213) to 271,
    // the right side's from 391 to 449.
    static const struct
    {
        zvstring text;
        float32 x, y, from, to;
    } kLabels[] = {
        {"MAIN ELEC", 91, 565, 199, 271},     {"ENTRY 1", 91, 540, 179, 271},    {"UPPER DECK", 91, 475, 213, 271},
        {"ENTRY 2", 91, 447.5f, 179, 271},    {"ENTRY 3", 91, 355, 179, 271},    {"ENTRY 4", 91, 255, 179, 271},
        {"ENTRY 5", 91, 155, 179, 271},       {"ENTRY 1", 461, 540, 391, 449},   {"FWD CARGO", 461, 505, 391, 449},
        {"UPPER DECK", 461, 475, 391, 449},   {"ENTRY 2", 461, 447.5f, 391, 449}, {"CTR ELEC", 461, 412.5f, 391, 449},
        {"ENTRY 3", 461, 355, 391, 449},      {"ENTRY 4", 461, 255, 391, 449},   {"AFT CARGO", 461, 215, 391, 449},
        {"ENTRY 5", 461, 155, 391, 449},
    };
    display_draw::SetColour(paint, b747_cyan);
    for (const auto& l : kLabels)
        paint.Text(l.x, l.y, l.text, kLabelSize, 16);
    for (const auto& l : kLabels)
        paint.Line(l.from, l.y, l.to, l.y, 2);

    // Open doors; a closed door draws nothing.
    display_draw::SetColour(paint, b747_amber);
    const bool left[5] = {s.Entry1LeftOpen, s.Entry2LeftOpen, s.Entry3LeftOpen, s.Entry4LeftOpen, s.Entry5LeftOpen};
    const bool right[5] = {s.Entry1RightOpen, s.Entry2RightOpen, s.Entry3RightOpen, s.Entry4RightOpen,
                           s.Entry5RightOpen};
    for (int32 n = 0; n < 5; ++n)
    {
        if (left[n])
            paint.Rect(291, kEntryY[n] - 5, 20, 10, 2);
        if (right[n])
            paint.Rect(351, kEntryY[n] - 5, 20, 10, 2);
    }
    if (s.EntryUpperLeftOpen)
        paint.Rect(306, 470, 20, 10, 2);
    if (s.EntryUpperRightOpen)
        paint.Rect(336, 470, 20, 10, 2);
    if (s.MainElectricDoorOpen)
        paint.Rect(321, 560, 10, 10, 2);
    if (s.CenterElectricDoorOpen)
        paint.Rect(321, 402.5f, 20, 20, 2);
    if (s.ForwardCargoDoorOpen)
        paint.Rect(351, 485, 20, 34, 2);
    if (s.AftCargoDoorOpen)
        paint.Rect(351, 195, 20, 34, 2);
}
