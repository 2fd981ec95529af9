/*
 * Draws the PFD flight mode annunciator: the active and armed lateral and vertical modes, the
 * coupling arrow between them, and the AP and YD indications below. LateralModeText and
 * VerticalModeText turn autopilot identifiers into shown text through Lookup over a static table,
 * and DrawFlightModes uses them for each mode it draws. Active modes are green, with a white box
 * when the mode change flag is set; armed modes are white and farther out. AP and YD take a fixed
 * colour when engaged and blink with Flasher on a disconnect warning.
 */
#pragma once
// The PFD's flight mode annunciator: lateral modes left and vertical modes right of (300, 730)
// with the coupling arrow between them, AP and YD below at (300, 685); nothing while decluttered.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_modes
{
struct mode_text
{
    zvstring identifier;
    zvstring shown;
};

// Identifiers compare exactly; any other identifier is shown as the autopilot spells it.
template <uint64 N>
const zvstring& Lookup(const mode_text (&table)[N], const zvstring& identifier)
{
    for (const mode_text& entry : table)
        if (entry.identifier == identifier)
            return entry.shown;
    // With no match the reference is to the caller's string, so it stays valid only as long as
    // that string does.
    return identifier;
}
}  // namespace learjet45_modes

inline const zvstring& display_learjet45::LateralModeText(const zvstring& identifier)
{
    using learjet45_modes::mode_text;
    static const mode_text kTable[] = {
        {zvstring("ATT"), zvstring("ROL")},     {zvstring("LOC_CAPT"), zvstring("LOC")},
        {zvstring("BC_CAPT"), zvstring("BC")},  {zvstring("LOC_BC"), zvstring("BC")},
        {zvstring("NAV_VOR"), zvstring("VOR")}, {zvstring("NAV_FMC"), zvstring("FMS")},
        {zvstring("BANK"), zvstring("BNK")},
    };
    return learjet45_modes::Lookup(kTable, identifier);
}

inline const zvstring& display_learjet45::VerticalModeText(const zvstring& identifier)
{
    using learjet45_modes::mode_text;
    static const mode_text kTable[] = {
        {zvstring("ATT"), zvstring("PIT")},       {zvstring("SPD"), zvstring("IAS")},
        {zvstring("ATT_GA"), zvstring("GA")},     {zvstring("CLB"), zvstring("FLC")},
        {zvstring("DES"), zvstring("FLC")},       {zvstring("CLB_EXP"), zvstring("FLCH")},
        {zvstring("DES_EXP"), zvstring("FLCH")},  {zvstring("MACH_FMC"), zvstring("MACH")},
        {zvstring("PATH_FMC"), zvstring("VNAV")}, {zvstring("GS_CAPT"), zvstring("GS")},
        {zvstring("ALT_CAPT"), zvstring("ASEL")},
    };
    return learjet45_modes::Lookup(kTable, identifier);
}

template <typename P>
void display_learjet45::DrawFlightModes(P& paint)
{
    const display_learjet45_state& s = state;
    if (s.Declutter)
        return;
    constexpr float32 kSize = 29;
    paint.PushTranslate(300, 730);
    // A mode-change box clears the text by 2.5 on every side; edge is its right (side -1) or left
    // (side 1) edge.
    const auto box = [&](const zvstring& text, float32 edge, float32 side) {
        float32 w = 0, h = 0;
        paint.TextSize(text, kSize, w, h);
        display_draw::SetColour(paint, learjet45_white);
        // With side -1 the box ends at edge and grows left; with side 1 it starts at edge and
        // grows right, so it is always on the text's side.
        paint.Rect(side > 0 ? edge : edge - (w + 5), -(h + 5) / 2, w + 5, h + 5, 2);
    };
    if (!s.AutopilotActiveLateralMode.IsEmpty())
    {
        const zvstring& text = LateralModeText(s.AutopilotActiveLateralMode);
        display_draw::SetColour(paint, learjet45_green);
        paint.Text(-30, 0, text, kSize, 0x12);
        if (s.AutopilotModeChangeLateral)
            box(text, -27.5f, -1);
    }
    if (!s.AutopilotArmedLateralMode.IsEmpty())
    {
        display_draw::SetColour(paint, learjet45_white);
        paint.Text(-115, 0, LateralModeText(s.AutopilotArmedLateralMode), kSize, 0x12);
    }
    display_draw::SetColour(paint, learjet45_green);
    paint.Line(-18, 0, 18, 0, 2);
    // The arrowhead points right when coupled right and left otherwise, with its barbs 14.5 back
    // from the tip.
    const float32 tip = s.AutopilotCoupledRight ? 18 : -18;
    const float32 back = s.AutopilotCoupledRight ? 3.5f : -3.5f;
    paint.Line(tip, 0, back, 7.25f, 2);
    paint.Line(tip, 0, back, -7.25f, 2);
    if (!s.AutopilotActiveVerticalMode.IsEmpty())
    {
        const zvstring& text = VerticalModeText(s.AutopilotActiveVerticalMode);
        display_draw::SetColour(paint, learjet45_green);
        paint.Text(30, 0, text, kSize, 0x10);
        if (s.AutopilotModeChangeVertical)
            box(text, 27.5f, 1);
    }
    // Only one armed vertical mode: the approach mode first.
    const zvstring& armed =
        s.AutopilotArmedApproachMode.IsEmpty() ? s.AutopilotArmedVerticalMode : s.AutopilotArmedApproachMode;
    if (!armed.IsEmpty())
    {
        display_draw::SetColour(paint, learjet45_white);
        paint.Text(115, 0, VerticalModeText(armed), kSize, 0x10);
    }
    paint.Pop();

    static const zvstring kAutopilot("AP");
    static const zvstring kYawDamper("YD");
    const float32* autopilot = nullptr;
    // Engaged wins; otherwise an involuntary disconnect shows red over a voluntary one's yellow,
    // and both appear only while Flasher is set, so the warning blinks.
    if (s.AutopilotActive)
        autopilot = learjet45_green;
    else if (s.Flasher && s.AutopilotInvoluntaryDisconnectWarning)
        autopilot = learjet45_red;
    else if (s.Flasher && s.AutopilotVoluntaryDisconnectWarning)
        autopilot = learjet45_yellow;
    if (autopilot)
    {
        display_draw::SetColour(paint, autopilot);
        // AP sits 40 left and YD 40 right of the annunciator's centre line.
        paint.Text(300 - 40, 685, kAutopilot, kSize, 1);
    }
    const float32* yaw_damper = nullptr;
    if (s.YawDamperActive)
        yaw_damper = learjet45_green;
    else if (s.Flasher && s.YawDamperDisconnectWarning)
        yaw_damper = learjet45_yellow;
    if (yaw_damper)
    {
        display_draw::SetColour(paint, yaw_damper);
        paint.Text(300 + 40, 685, kYawDamper, kSize, 1);
    }
}
