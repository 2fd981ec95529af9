#pragma once
// Screen 0, the primary flight display: the reader fills the state, then the eight element
// painters draw in a fixed order, each leaving the painter's state stack as it found it.
#include "displays/learjet45/display_learjet45.h"

template <typename P>
void display_learjet45::RenderPfd(P& paint)
{
    ReadPfdInputs();
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, learjet45_background);
    DrawAttitude(paint);
    DrawAirspeedTape(paint);
    DrawAltitudeTape(paint);
    DrawHsi(paint);
    DrawVerticalSpeed(paint);
    DrawPressureSetting(paint);
    DrawVerticalDeviation(paint);
    DrawFlightModes(paint);
}
