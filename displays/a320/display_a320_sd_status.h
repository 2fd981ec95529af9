#pragma once
// The status page (screen 16): its title and "NORMAL" over the lower area; it reads nothing but
// the lower area's inputs.
#include "displays/a320/display_a320_sd.h"

template <typename P>
void display_a320::DrawStatusPage(P& paint) const
{
    static const zvstring title("STATUS");
    static const zvstring normal("NORMAL");
    display_a320_sd::DrawTitle(paint, 337, 624, title, 1);
    display_draw::SetColour(paint, a320_green);
    paint.Text(337, 337, normal, 31.9f, 0x11);
}

template <typename P>
void display_a320::RenderStatusPage(P& paint)
{
    PaintSdPage<&display_a320::DrawStatusPage<P>>(paint, display_a320_sd::LowerAreaReader());
}
