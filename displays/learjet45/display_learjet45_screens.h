#pragma once
// Screens 1 to 3 and the system pages they share.
#include "displays/learjet45/display_learjet45.h"
#include "displays/learjet45/display_learjet45_eicas.h"
#include "displays/learjet45/display_learjet45_pages.h"

// Still to come: the radio tuning screen's and the multifunction display's drawers.
template <typename P>
void display_learjet45::RenderRadio(P& paint)
{
    display_frame::BeginScreen(paint, kRadioWidth, kRadioHeight, learjet45_background);
}

template <typename P>
void display_learjet45::RenderMfd(P& paint)
{
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, learjet45_background);
}
