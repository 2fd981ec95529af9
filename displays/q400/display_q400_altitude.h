#pragma once
// The altitude tapes of screens 1 and 8. Included by display_q400.h after the class.

// Not drawn yet: each paints nothing until the tape lands.
template <typename P>
void display_q400::DrawAltitudeTapeScreen1(P&)
{
}
template <typename P>
void display_q400::DrawAltitudeTapeScreen8(P&)
{
}
