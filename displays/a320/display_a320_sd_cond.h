/*
 * Paints the conditioning page from one display_a320_state. RenderConditioningPage builds a reader
 * from kCondTable once and hands it, with DrawCondPage, to PaintSdPage. DrawCondPage draws in
 * layers: the hot air duct and its valve, a trim dial at each kCondZones column, the TEMP unit,
 * the grey cabin outline, and last each zone's name and temperatures. kCondZones ties each
 * column's x to its state fields through member pointers, so one routine draws all three zones.
 */
#pragma once
// The air conditioning page (screen 13): the cabin outline with its three zones (cockpit at x 174,
// forward cabin at 325, aft cabin at 475), each with its zone and duct temperatures and its trim
// air valve needle, fed by the hot air duct and its valve.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_bleed.h"
#include "displays/a320/display_a320_sd_dial.h"

namespace display_a320_sd
{
inline constexpr entry kCondInputs[] = {
    entry::Float("CockpitZoneTemperature", &display_a320_state::CockpitZoneTemperature),
    entry::Float("CockpitZoneDuctTemperature", &display_a320_state::CockpitZoneDuctTemperature),
    entry::Float("ForwardZoneTemperature", &display_a320_state::ForwardZoneTemperature),
    entry::Float("ForwardZoneDuctTemperature", &display_a320_state::ForwardZoneDuctTemperature),
    entry::Float("AftZoneTemperature", &display_a320_state::AftZoneTemperature),
    entry::Float("AftZoneDuctTemperature", &display_a320_state::AftZoneDuctTemperature),
    entry::Float("HotAirValvePosition", &display_a320_state::HotAirValvePosition),
    entry::Float("HotAirValveTarget", &display_a320_state::HotAirValveTarget),
    entry::Float("CockpitZoneTrimValvePosition", &display_a320_state::CockpitZoneTrimValvePosition),
    entry::Float("ForwardZoneTrimValvePosition", &display_a320_state::ForwardZoneTrimValvePosition),
    entry::Float("AftZoneTrimValvePosition", &display_a320_state::AftZoneTrimValvePosition),
};
inline constexpr auto kCondTable = WithLowerArea(kCondInputs);

inline constexpr float32 kCondLabelSize = 20.3f;
// The trim needle points up-left (cold) at 0 and turns a quarter turn clockwise to hot.
inline constexpr float32 kTrimNeedleCold = 2.3561945f;
// The hot air valve stands open (bar along the duct) above half open.
inline constexpr float32 kHotAirOpen = 0.5f;

// One column of the page. Its x is shared by the zone's duct drop, trim dial, name and both
// temperatures, and its member pointers let the drawing routines read the zone's values without
// naming them.
struct cond_zone
{
    float32 x;
    const char* name;
    float32 display_a320_state::*temperature;
    float32 display_a320_state::*duct;
    float32 display_a320_state::*trim;
};

// Order matters. DrawCondPage builds names from entries 0 to 2 and pairs names[i] with
// kCondZones[i] in a loop bounded by 3, so adding or moving a zone means changing both of those
// too.
inline constexpr cond_zone kCondZones[] = {
    {174, "CKPT", &display_a320_state::CockpitZoneTemperature, &display_a320_state::CockpitZoneDuctTemperature,
     &display_a320_state::CockpitZoneTrimValvePosition},
    {325, "FWD", &display_a320_state::ForwardZoneTemperature, &display_a320_state::ForwardZoneDuctTemperature,
     &display_a320_state::ForwardZoneTrimValvePosition},
    {475, "AFT", &display_a320_state::AftZoneTemperature, &display_a320_state::AftZoneDuctTemperature,
     &display_a320_state::AftZoneTrimValvePosition},
};

template <typename P>
void DrawHotAir(P& paint, const display_a320_state& s)
{
    static const zvstring hot("HOT");
    static const zvstring air("AIR");
    const float32 position = s.HotAirValvePosition;
    // Exactly half open (0.5) counts as shut, so the bar turns a quarter turn to cross the duct.
    // The valve is centred at x 574, which is why the duct segments below stop 20 units either
    // side of it.
    DrawAirValve(paint, 574, 384, position > kHotAirOpen ? 0 : zvmath::kPi32 / 2,
                 AirValveColour(position, s.HotAirValveTarget));
    display_draw::SetColour(paint, a320_green);
    // The main duct reaches left to x 174, the cockpit column, so every zone's drop meets it. The
    // drops end at y 427, the centre of DrawTrimValve's dial.
    paint.Line(554, 384, 174, 384, kAirWidth);
    paint.Line(594, 384, 611, 384, kAirWidth);
    for (const cond_zone& z : kCondZones)
        paint.Line(z.x, 384, z.x, 427, kAirWidth);
    display_draw::SetColour(paint, a320_white);
    // Both words share one anchor. AIR's alignment differs from HOT's only by the 0x20 bit, which
    // puts it on the other side of the point, so the two stack.
    paint.Text(643, 384, hot, kCondLabelSize, 1);
    paint.Text(643, 384, air, kCondLabelSize, 0x21);
}

// A trim air valve dial about (x, 427): white arc and "C" "H", the green needle on its hub.
template <typename P>
void DrawTrimValve(P& paint, float32 x, float32 trim)
{
    static const zvstring cold("C");
    static const zvstring hot("H");
    display_draw::SetColour(paint, a320_white);
    // The arc spans about pi/4 to 3pi/4, which is the needle's whole sweep. DialAngle maps trim 0
    // to 3pi/4 (up-left, by C), 0.5 to pi/2 (straight up) and 1 to pi/4 (up-right, by H), and
    // holds values outside 0 to 1 at the ends.
    paint.ArcBand(x, 427, 18, kAirWidth, 0.78525f, 2.35575f);
    paint.Text(x - 24, 424, cold, kCondLabelSize, 1);
    paint.Text(x + 24, 424, hot, kCondLabelSize, 1);
    display_draw::SetColour(paint, a320_green);
    paint.Circle(x, 427, 2, kAirWidth);
    // DialNeedle draws about the origin, so the painter moves to the hub first and is popped
    // after. The needle runs from radius 2, the hub's edge, to 23, past the arc at 18. A
    // non-finite trim gives NaN and no needle.
    paint.PushTranslate(x, 427);
    DialNeedle(paint, DialAngle(float64(trim), 0, 1, kTrimNeedleCold, -zvmath::kPi / 2), 2, 23, kAirWidth);
    paint.Pop();
}

template <typename P>
void DrawCabinOutline(P& paint)
{
    static constexpr float32 lines[][4] = {
        {148, 582, 529, 582}, {529, 582, 539, 572}, {194, 494, 301, 494}, {347, 494, 453, 494},
        {495, 494, 529, 494}, {529, 494, 539, 504}, {243, 494, 243, 582}, {403, 494, 403, 582},
    };
    display_draw::SetColour(paint, a320_frame_grey);
    for (const auto& l : lines)
        paint.Line(l[0], l[1], l[2], l[3], kAirWidth);
    paint.ArcBand(148, 653, 157, kAirWidth, 4.27525f, 4.7115f);
    paint.ArcBand(93, 582, 30, kAirWidth, 4.7115f, 5.7585f);
    paint.ArcBand(147, 549, 33, kAirWidth, 1.5705f, 2.5826f);
}

template <typename P>
void DrawCondZone(P& paint, const cond_zone& z, const zvstring& name, const display_a320_state& s)
{
    display_draw::SetColour(paint, a320_white);
    paint.Text(z.x, 546, name, kCondLabelSize, 1);
    zvstring text;
    display_draw::SetColour(paint, a320_green);
    AssignCelsius(text, s.*(z.temperature));
    paint.Text(z.x, 511, text, kTextSize, 1);
    AssignCelsius(text, s.*(z.duct));
    paint.Text(z.x, 467, text, kTextSize, 1);
}
}  // namespace display_a320_sd

template <typename P>
void display_a320::DrawCondPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("COND");
    static const zvstring temp("TEMP:");
    // The literal is split so the C is not read as part of the \xB0 hex escape.
    static const zvstring celsius("\xB0" "C");
    static const zvstring names[] = {zvstring(kCondZones[0].name), zvstring(kCondZones[1].name),
                                     zvstring(kCondZones[2].name)};
    DrawTitle(paint, 20, 624, title, 0);
    DrawHotAir(paint, state);
    for (const cond_zone& z : kCondZones)
        DrawTrimValve(paint, z.x, state.*(z.trim));
    display_draw::SetColour(paint, a320_white);
    // TEMP: is right-aligned and the cyan unit left-aligned at the same x 618, so they meet there.
    paint.Text(618, 633, temp, kCondLabelSize, 2);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(618, 633, celsius, kCondLabelSize, 0);
    DrawCabinOutline(paint);
    for (int i = 0; i < 3; ++i)
        DrawCondZone(paint, kCondZones[i], names[i], state);
}

template <typename P>
void display_a320::RenderConditioningPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kCondTable.entries);
    PaintSdPage<&display_a320::DrawCondPage<P>>(paint, reader);
}
