#pragma once
// Screens 3, 5, 6 and 7 of display_a380 until their drawers land: each sets its canvas and clears it
// with black. Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

template <typename P>
void display_a380::RenderSD(P& paint)
{
    BeginScreen(paint, 3);
}

template <typename P>
void display_a380::DrawStandbyNavigation(P&)
{
}

template <typename P>
void display_a380::RenderRMP(P& paint)
{
    BeginScreen(paint, 6);
}

template <typename P>
void display_a380::RenderTestPattern(P& paint)
{
    BeginScreen(paint, 7);
}
