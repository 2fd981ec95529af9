#pragma once
// Screens 1 to 3: each sets its canvas and fills it with the background; their readers and
// drawers (engine indications, crew alerting, system pages, menus, map, radio page) are still
// to come.
#include "displays/learjet45/display_learjet45.h"

template <typename P>
void display_learjet45::RenderEicas(P& paint)
{
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, learjet45_background);
}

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
