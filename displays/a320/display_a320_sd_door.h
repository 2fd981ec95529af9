#pragma once
// The door and oxygen page (screen 14): the fuselage seen from above with every door, exit and
// hatch as a small rectangle, filled green while closed and outlined amber with its label while
// open; a closed cabin door or aft emergency exit whose slide is armed shows white "SLIDE" beside
// it. The cockpit oxygen bottle's pressure stands at the upper right.
#include "displays/a320/display_a320_sd.h"

namespace display_a320_sd
{
inline constexpr entry kDoorInputs[] = {
    entry::Flag("LeftForwardCabinDoorClosedAndLocked", &display_a320_state::LeftForwardCabinDoorClosedAndLocked),
    entry::Flag("LeftForwardCabinSlideArmed", &display_a320_state::LeftForwardCabinSlideArmed),
    entry::Flag("RightForwardCabinDoorClosedAndLocked", &display_a320_state::RightForwardCabinDoorClosedAndLocked),
    entry::Flag("RightForwardCabinSlideArmed", &display_a320_state::RightForwardCabinSlideArmed),
    entry::Flag("LeftAftCabinDoorClosedAndLocked", &display_a320_state::LeftAftCabinDoorClosedAndLocked),
    entry::Flag("LeftAftCabinSlideArmed", &display_a320_state::LeftAftCabinSlideArmed),
    entry::Flag("RightAftCabinDoorClosedAndLocked", &display_a320_state::RightAftCabinDoorClosedAndLocked),
    entry::Flag("RightAftCabinSlideArmed", &display_a320_state::RightAftCabinSlideArmed),
    entry::Flag("ForwardCargoDoorClosedAndLocked", &display_a320_state::ForwardCargoDoorClosedAndLocked),
    entry::Flag("AftCargoDoorClosedAndLocked", &display_a320_state::AftCargoDoorClosedAndLocked),
    entry::Flag("BulkCargoDoorClosedAndLocked", &display_a320_state::BulkCargoDoorClosedAndLocked),
    entry::Flag("ForwardAvionicBayDoorClosed", &display_a320_state::ForwardAvionicBayDoorClosed),
    entry::Flag("AftAvionicBayDoorClosedAndLocked", &display_a320_state::AftAvionicBayDoorClosedAndLocked),
    entry::Flag("LeftCockpitEmergencyExitClosedAndLocked",
                &display_a320_state::LeftCockpitEmergencyExitClosedAndLocked),
    entry::Flag("RightCockpitEmergencyExitClosedAndLocked",
                &display_a320_state::RightCockpitEmergencyExitClosedAndLocked),
    entry::Flag("LeftForwardCabinEmergencyExitClosedAndLocked",
                &display_a320_state::LeftForwardCabinEmergencyExitClosedAndLocked),
    entry::Flag("RightForwardCabinEmergencyExitClosedAndLocked",
                &display_a320_state::RightForwardCabinEmergencyExitClosedAndLocked),
    entry::Flag("LeftAftCabinEmergencyExitClosedAndLocked",
                &display_a320_state::LeftAftCabinEmergencyExitClosedAndLocked),
    entry::Flag("RightAftCabinEmergencyExitClosedAndLocked",
                &display_a320_state::RightAftCabinEmergencyExitClosedAndLocked),
    entry::Flag("LeftAftCabinEmergencyExitSlideArmed", &display_a320_state::LeftAftCabinEmergencyExitSlideArmed),
    entry::Flag("RightAftCabinEmergencyExitSlideArmed", &display_a320_state::RightAftCabinEmergencyExitSlideArmed),
    entry::Float("CockpitOxygenPressure", &display_a320_state::CockpitOxygenPressure),
};
inline constexpr auto kDoorTable = WithLowerArea(kDoorInputs);
}  // namespace display_a320_sd

namespace display_a320_door
{
inline constexpr float32 kDoorWidth = 2;
inline constexpr float32 kOxygenSize = 29;
inline constexpr float32 kLabelSize = 23.2f;
// Alignments of the labels: left or right of the point, vertically centred on it.
inline constexpr int32 kRightMiddle = 18;
inline constexpr int32 kLeftMiddle = 16;

// One line of a door's label: its text and alignment at the door's label point.
struct label_line
{
    zvstring_literal text;
    int32 alignment;
};

// A door, exit or hatch: its closed flag, its rectangle (centred on x, lower edge at y), the
// label of the open door (up to three lines at the label point) and, for a door with a slide, its
// armed flag and the white text shown while it is closed and armed.
struct door
{
    bool display_a320_state::*closed;
    float32 x, y, w, h;
    float32 label_x, label_y;
    label_line open[3];
    uint32 open_lines;
    bool display_a320_state::*slide;
    label_line slide_text;
};

using ds = display_a320_state;
inline constexpr label_line kNone{"", 0};
inline constexpr label_line kSlideLeft{"SLIDE   ", kRightMiddle};
inline constexpr label_line kSlideRight{"   SLIDE", kLeftMiddle};

// In drawing order, nose first.
inline constexpr door kDoors[] = {
    {&ds::ForwardAvionicBayDoorClosed, 337, 561, 25, 14, 337, 566,
     {{"AVIONIC-------  ", kRightMiddle}, kNone, kNone}, 1, nullptr, kNone},
    {&ds::LeftCockpitEmergencyExitClosedAndLocked, 319, 520, 12, 22, 0, 0, {kNone, kNone, kNone}, 0, nullptr, kNone},
    {&ds::RightCockpitEmergencyExitClosedAndLocked, 355, 520, 12, 22, 0, 0, {kNone, kNone, kNone}, 0, nullptr, kNone},
    {&ds::LeftForwardCabinDoorClosedAndLocked, 302, 467, 12, 22, 302, 478,
     {{"CABIN----------  ", kRightMiddle}, kNone, kNone}, 1, &ds::LeftForwardCabinSlideArmed, kSlideLeft},
    {&ds::RightForwardCabinDoorClosedAndLocked, 372, 467, 12, 22, 372, 478,
     {{"  ----------CABIN", kLeftMiddle}, kNone, kNone}, 1, &ds::RightForwardCabinSlideArmed, kSlideRight},
    {&ds::AftAvionicBayDoorClosedAndLocked, 348, 436, 22, 12, 348, 441,
     {{"  -------AVIONIC", kLeftMiddle}, kNone, kNone}, 1, nullptr, kNone},
    {&ds::ForwardCargoDoorClosedAndLocked, 369, 398, 20, 25, 369, 410,
     {{"  -------CARGO", kLeftMiddle}, kNone, kNone}, 1, nullptr, kNone},
    {&ds::LeftForwardCabinEmergencyExitClosedAndLocked, 302, 302, 12, 22, 0, 0, {kNone, kNone, kNone}, 0, nullptr,
     kNone},
    {&ds::RightForwardCabinEmergencyExitClosedAndLocked, 372, 302, 12, 22, 0, 0, {kNone, kNone, kNone}, 0, nullptr,
     kNone},
    {&ds::LeftAftCabinEmergencyExitClosedAndLocked, 302, 265, 12, 22, 302, 282,
     {{"EMER        ", 2}, {"----  ", 18}, {"EXIT         ", 34}}, 3, &ds::LeftAftCabinEmergencyExitSlideArmed,
     kSlideLeft},
    {&ds::RightAftCabinEmergencyExitClosedAndLocked, 372, 265, 12, 22, 372, 282,
     {{"        EMER", 0}, {"  ----", 16}, {"        EXIT", 32}}, 3, &ds::RightAftCabinEmergencyExitSlideArmed,
     kSlideRight},
    {&ds::AftCargoDoorClosedAndLocked, 369, 219, 20, 25, 369, 231,
     {{"  -------CARGO", kLeftMiddle}, kNone, kNone}, 1, nullptr, kNone},
    {&ds::BulkCargoDoorClosedAndLocked, 363, 187, 12, 20, 363, 197,
     {{"  -------BULK", kLeftMiddle}, kNone, kNone}, 1, nullptr, kNone},
    {&ds::LeftAftCabinDoorClosedAndLocked, 302, 154, 12, 22, 302, 165,
     {{"CABIN----------  ", kRightMiddle}, kNone, kNone}, 1, &ds::LeftAftCabinSlideArmed, kSlideLeft},
    {&ds::RightAftCabinDoorClosedAndLocked, 372, 154, 12, 22, 372, 165,
     {{"  ----------CABIN", kLeftMiddle}, kNone, kNone}, 1, &ds::RightAftCabinSlideArmed, kSlideRight},
};

// The fuselage's sides from the tail to the nose, the wings' leading edges and the nose's arcs.
template <typename P>
void DrawFuselage(P& paint)
{
    static constexpr float32 left[] = {302, 115, 292, 131, 292, 519};
    static constexpr float32 right[] = {372, 115, 382, 131, 382, 519};
    display_draw::SetColour(paint, a320_frame_grey);
    paint.Polyline(left, 3, kDoorWidth);
    paint.Polyline(right, 3, kDoorWidth);
    paint.Line(292, 337, 176, 301, kDoorWidth);
    paint.Line(382, 337, 498, 301, kDoorWidth);
    paint.ArcBand(398, 519, 106, kDoorWidth, 2.18125f, 3.141f);
    paint.ArcBand(276, 519, 106, kDoorWidth, 0, 0.95975f);
}

template <typename P>
void DrawOxygen(P& paint, const display_a320_state& state)
{
    static const zvstring label("CKPT OXY");
    static const zvstring unit("  PSI");
    zvstring text;
    display_draw::SetColour(paint, a320_white);
    paint.Text(561, 624, label, kOxygenSize, 1);
    const float64 psi = float64(state.CockpitOxygenPressure) * display_a320_sd::kPsiPerPascal;
    display_frame::AssignDecimals(text, psi, 0);
    display_draw::SetColour(paint, a320_green);
    paint.Text(561, 624, text, kOxygenSize, 34);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(561, 624, unit, kOxygenSize, 32);
}

// The door's label in the colour its symbol left (amber) when open; white "SLIDE" when closed
// with its slide armed; nothing otherwise.
template <typename P>
void DrawDoorLabel(P& paint, const door& d, const display_a320_state& state)
{
    if (!(state.*(d.closed)))
    {
        for (uint32 i = 0; i < d.open_lines; ++i)
            paint.Text(d.label_x, d.label_y, zvstring(d.open[i].text), kLabelSize, d.open[i].alignment);
        return;
    }
    if (d.slide && state.*(d.slide))
    {
        display_draw::SetColour(paint, a320_white);
        paint.Text(d.label_x, d.label_y, zvstring(d.slide_text.text), kLabelSize, d.slide_text.alignment);
    }
}
}  // namespace display_a320_door

template <typename P>
void display_a320::DrawDoorSymbol(P& paint, bool closed, float32 x, float32 y, float32 w, float32 h)
{
    if (closed)
    {
        display_draw::SetColour(paint, a320_green);
        paint.FillRect(x - w / 2, y, w, h);
        return;
    }
    display_draw::SetColour(paint, a320_amber);
    paint.Rect(x - w / 2, y, w, h, display_a320_door::kDoorWidth);
}

template <typename P>
void display_a320::DrawDoorPage(P& paint) const
{
    using namespace display_a320_door;
    static const zvstring title("DOOR / OXY");
    display_a320_sd::DrawTitle(paint, 337, 624, title, 1);
    DrawOxygen(paint, state);
    DrawFuselage(paint);
    for (const door& d : kDoors)
    {
        DrawDoorSymbol(paint, state.*(d.closed), d.x, d.y, d.w, d.h);
        DrawDoorLabel(paint, d, state);
    }
}

template <typename P>
void display_a320::RenderDoorOxygenPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kDoorTable.entries);
    PaintSdPage<&display_a320::DrawDoorPage<P>>(paint, reader);
}
