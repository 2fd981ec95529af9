#pragma once
// The vertical deviation scales with the expanded localizer, the pressure settings, the DME
// readouts and the vertical speed scale. Included by display_q400.h after the class.

// Not drawn yet: each paints nothing until its drawer lands.
template <typename P>
void display_q400::DrawVerticalDeviationScreen1(P&)
{
}
template <typename P>
void display_q400::DrawVerticalDeviationScreen8(P&)
{
}
template <typename P>
void display_q400::DrawVerticalSpeedScale(P&)
{
}
template <typename P>
void display_q400::DrawPressureSettingScreen1(P&)
{
}
template <typename P>
void display_q400::DrawPressureSettingScreen8(P&)
{
}
template <typename P>
void display_q400::DrawDMEReadoutsScreen1(P&)
{
}
