#pragma once
// Drawers and screens that the class declares and a later part of its work fills: each paints
// nothing yet (the screens only their canvas and background).
#include "displays/c90gtx/display_c90gtx.h"

template <typename P>
void display_c90gtx::DrawMapArc(P&)
{
}

template <typename P>
void display_c90gtx::DrawWind(P&)
{
}

template <typename P>
void display_c90gtx::RenderMFD(P& paint)
{
    ReadMFDInputs();
    display_frame::BeginScreen(paint, kWideWidth, kWideHeight, c90gtx_background);
}

template <typename P>
void display_c90gtx::RenderStandby(P& paint)
{
    ReadStandbyInputs();
    display_frame::BeginScreen(paint, kStandbyWidth, kStandbyHeight, c90gtx_background);
}

template <typename P>
void display_c90gtx::RenderRadioPage(P& paint)
{
    ReadRadioPageInputs();
    display_frame::BeginScreen(paint, kRadioPageSide, kRadioPageSide, c90gtx_background);
}
