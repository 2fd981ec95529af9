#pragma once
// The horizontal situation indicators of screens 1 and 8. Included by display_q400.h after the
// class.

// Not drawn yet: each paints nothing until its drawer lands.
template <typename P>
void display_q400::DrawHorizontalSituationScreen1(P&)
{
}
template <typename P>
void display_q400::DrawHorizontalSituationScreen8(P&)
{
}
