#pragma once
// Screen 0 of display_a380, the primary flight display: the canvas and the twelve drawers in
// painting order. Included at the end of display_a380.h.
#include "displays/a380/display_a380.h"

template <typename P>
void display_a380::RenderPFD(P& paint)
{
    BeginScreen(paint, 0);
    DrawPFDAttitude(paint);
    DrawPFDSpeedScale(paint);
    DrawPFDAltitudeScale(paint);
    DrawPFDHeadingScale(paint);
    DrawPFDVerticalSpeed(paint);
    DrawPFDPressureSetting(paint);
    DrawPFDDeviationScales(paint);
    DrawPFDMetricAltitude(paint);
    DrawPFDModeAnnunciator(paint);
    DrawPFDSeparators(paint);
    DrawPFDSlatsFlaps(paint);
    DrawPFDLandingSystemInfo(paint);
}

// Drawers still to come: each paints nothing yet.
template <typename P>
void display_a380::DrawPFDAttitude(P&)
{
}
template <typename P>
void display_a380::DrawPFDSpeedScale(P&)
{
}
template <typename P>
void display_a380::DrawPFDAltitudeScale(P&)
{
}
template <typename P>
void display_a380::DrawPFDHeadingScale(P&)
{
}
template <typename P>
void display_a380::DrawPFDVerticalSpeed(P&)
{
}
template <typename P>
void display_a380::DrawPFDPressureSetting(P&)
{
}
template <typename P>
void display_a380::DrawPFDDeviationScales(P&)
{
}
template <typename P>
void display_a380::DrawPFDMetricAltitude(P&)
{
}
template <typename P>
void display_a380::DrawPFDModeAnnunciator(P&)
{
}
template <typename P>
void display_a380::DrawPFDSeparators(P&)
{
}
template <typename P>
void display_a380::DrawPFDSlatsFlaps(P&)
{
}
template <typename P>
void display_a380::DrawPFDLandingSystemInfo(P&)
{
}
