#pragma once
// The system pages of the band that screens 1 and 3 share: still to come.
#include "displays/learjet45/display_learjet45.h"

template <typename P>
void display_learjet45::DrawSummaryPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawElectricalPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawHydraulicsPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawEnvironmentalPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawFlightControlsPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawFuelPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawChecklistIndexPage(P&, float32, float32)
{
}
template <typename P>
void display_learjet45::DrawTcasPage(P&, float32, float32)
{
}

inline void display_learjet45::TrimText(zvstring&, float32) {}
