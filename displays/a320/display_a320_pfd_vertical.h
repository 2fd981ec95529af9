#pragma once
// The primary flight display's last three drawers: the pressure setting below the altitude scale,
// the metric altitude boxes, and the vertical speed scale at the right edge with its non-linear
// scale, pointer and readout. Included at the end of display_a320.h.
#include "displays/a320/display_a320.h"
#include "displays/a320/display_a320_pfd_heading.h"

#include <algorithm>
#include <cmath>

namespace a320_pfd_vertical
{
// Vertical speed as a fraction of 6000 ft/min per m/s: 196.85039 / 6000.
inline constexpr float32 kFractionPerMetrePerSecond = 0.0328084f;
// Hundreds of ft/min per m/s.
inline constexpr float32 kHundredsPerMetrePerSecond = 1.9685038f;
// Canvas units from the zero to either end of the scale.
inline constexpr float32 kReach = 189;
// Descending faster than these below these radio altitudes turns the pointer amber: 1200 ft/min
// below 1000 ft, 2000 ft/min below 2500 ft.
inline constexpr float32 kLowRadioAltitude = 304.8f;
inline constexpr float32 kLowSinkRate = -6.096f;
inline constexpr float32 kHighRadioAltitude = 762;
inline constexpr float32 kHighSinkRate = -10.16f;
inline constexpr float64 kHectopascalsPerPascal = 0.01;
inline constexpr float32 kInchesOfMercuryPerPascal = 0.0002953f;

// Place on the scale of a vertical speed as a fraction c of 6000 ft/min, |c| <= 1, in units of the
// scale's reach: 1000 ft/min at a half, 2000 at three quarters, 6000 at the end.
inline float32 ScalePlace(float32 c)
{
    const float32 size = std::fabs(c);
    const float32 sign = c < 0 ? -1.0f : 1.0f;
    if (size <= 0.16666f)
        return 3 * c;
    if (size <= 0.33333f)
        return 1.5f * c + sign * 0.25f;
    if (size < 1)
        return 0.375f * c + sign * 0.625f;
    return c;
}


// The vertical speed's colour and its place on the scale.
struct pointer
{
    const a320_colour* colour = &a320_green;
    float32 place = 0;  // p, -1 to 1
};

inline pointer PointerOf(const display_a320_state& s)
{
    const float32 speed = s.VerticalSpeed;
    float32 c = speed * kFractionPerMetrePerSecond;
    pointer p;
    if (std::fabs(c) > 1)
    {
        p.colour = &a320_amber;
        c = c < 0 ? -1.0f : 1.0f;
    }
    const float32 radio = s.RadarAltitude;
    if (c < 0 && ((radio < kLowRadioAltitude && speed < kLowSinkRate) ||
                  (radio < kHighRadioAltitude && speed < kHighSinkRate)))
        p.colour = &a320_amber;
    p.place = ScalePlace(c);
    return p;
}

template <typename P>
void DrawVerticalSpeedBackground(P& paint)
{
    display_draw::SetColour(paint, a320_box_grey);
    paint.FillRect(2, -210, 17, 420);
    paint.FillRect(19, -155, 19, 310);
    paint.FillTriangle(19, -210, 38, -154, 19, -154);
    paint.FillTriangle(19, 210, 38, 154, 19, 154);
}

// Marks at 500, 1500 and 4000 ft/min, marks and labels at 1000, 2000 and 6000, both ways.
template <typename P>
void DrawVerticalSpeedGraduations(P& paint)
{
    static const zvstring kOne("1"), kTwo("2"), kSix("6");
    static const struct
    {
        float32 s;
        const zvstring* label;
    } kMarks[] = {{250, nullptr}, {500, &kOne}, {625, nullptr}, {750, &kTwo}, {875, nullptr}, {1000, &kSix}};
    display_draw::SetColour(paint, a320_white);
    for (const auto& mark : kMarks)
        for (const float32 side : {1.0f, -1.0f})
        {
            const float32 y = side * mark.s * 0.189f;
            paint.Line(-4, y, 4, y, mark.label ? 6.0f : 2.0f);
            if (mark.label)
                paint.Text(-6, y, *mark.label, 23.2f, 0x12);
        }
}

// Hundreds of ft/min without a sign, in a box above the pointer's end when climbing, below it
// otherwise; hidden below 300 ft/min. The readout stops at 99; a speed beyond every readout has
// none, as one with no value.
template <typename P>
void DrawVerticalSpeedReadout(P& paint, const display_a320_state& s, const pointer& p)
{
    const float64 unheld = float64(s.VerticalSpeed) * kHundredsPerMetrePerSecond;
    const float32 hundreds = float32(std::clamp(unheld, -99.0, 99.0));
    if (!(std::fabs(hundreds) >= 3) || !display_frame::Showable(unheld))
        return;
    const float32 end = kReach * p.place;
    paint.PushTranslate(19, 11.6f + end + (p.place > 0 ? 1.0f : -25.0f));
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(-15, -12, 30, 24);
    zvstring digits;
    zvstring::AssignInt64(digits, display_frame::ToInt(std::round(std::fabs(hundreds))), 2, 10);
    display_draw::SetColour(paint, *p.colour);
    paint.Text(0, 0, digits, 23.2f, 0x11);
    paint.Pop();
}
}  // namespace a320_pfd_vertical

template <typename P>
void display_a320::DrawPFDPressureSetting(P& paint)
{
    using namespace a320_pfd_vertical;
    const display_a320_state& s = state;
    if (s.AltitudeRedFlag || (s.PressureSettingTransitionWarning && !s.Flasher))
        return;
    constexpr float32 kSize = 26.1f;
    paint.PushTranslate(509, 83);
    if (s.StandardPressureSelected)
    {
        static const zvstring kStandard("STD");
        display_draw::SetColour(paint, a320_bright_cyan);
        paint.Text(58, 0, kStandard, kSize, 1);
        display_draw::SetColour(paint, a320_yellow_2);
        paint.Rect(31, 0, 54, kSize, 2);
    }
    else
    {
        static const zvstring kQnh("QNH");
        display_draw::SetColour(paint, a320_white);
        paint.Text(0, 0, kQnh, kSize, 0);
        // A setting with no value shows no number.
        zvstring value;
        const bool shown =
            s.PressureSettingUnit
                ? display_frame::AssignDecimals(value, float64(s.PressureSetting) * kInchesOfMercuryPerPascal, 2)
                : display_frame::AssignReadout(value, float64(s.PressureSetting) * kHectopascalsPerPascal);
        if (shown)
        {
            display_draw::SetColour(paint, a320_bright_cyan);
            paint.Text(60, 0, value, kSize, 0);
        }
    }
    paint.Pop();
}

template <typename P>
void display_a320::DrawPFDMetricAltitude(P& paint)
{
    using namespace a320_pfd_vertical;
    const display_a320_state& s = state;
    if (!s.MetricSwitch || s.AltitudeRedFlag)
        return;
    static const zvstring kMetres(" M");
    constexpr float32 kSize = 26.1f;
    zvstring value;
    paint.PushTranslate(567, 60);
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Rect(-55, -13.05f, 110, kSize, 2);
    display_draw::SetColour(paint, a320_bright_cyan);
    paint.Text(21.07f, 0, kMetres, kSize, 0x10);
    display_a320_readout::AssignNearestTenMetres(value, s.Altitude);
    display_draw::SetColour(paint, a320_green);
    paint.Text(21.07f, 0, value, kSize, 0x12);
    paint.Pop();

    // The selected altitude in metres, its number ending where the unit begins.
    display_draw::SetColour(paint, a320_bright_cyan);
    paint.Text(446, 509, kMetres, kSize, 0);
    display_a320_readout::AssignNearestTenMetres(value, s.SelectedAltitudeConstrained);
    paint.Text(446, 509, value, kSize, 2);
}

template <typename P>
void display_a320::DrawPFDVerticalSpeed(P& paint)
{
    using namespace a320_pfd_vertical;
    const display_a320_state& s = state;
    paint.PushTranslate(620, 330.26f);
    DrawVerticalSpeedBackground(paint);
    if (s.VerticalSpeedRedFlag)
    {
        static const zvstring kFailed("V/S");
        FlagTextStyle.SetColor(a320_red);
        // One character per line, 0.8 of the text size apart, as the screens write vertical flags.
        display_draw::TextVertical(paint, 19, -17.4f, kFailed, 34.8f, 27.84f, 0x11, FlagTextStyle);
        paint.Pop();
        return;
    }
    display_draw::SetColour(paint, a320_yellow_2);
    paint.Line(0, 0, 19, 0, 6);
    // The scale line x = 0 of this frame is x = 639 of the canvas.
    paint.PushTranslate(19, 0);
    DrawVerticalSpeedGraduations(paint);
    // A vertical speed with no value has no pointer and no readout.
    if (!std::isfinite(s.VerticalSpeed))
    {
        paint.Pop();
        paint.Pop();
        return;
    }
    const pointer p = PointerOf(s);
    paint.PushClipRect(-76, -210, 106.4f, 420);
    display_draw::SetColour(paint, *p.colour);
    paint.Line(38, 94.5f * p.place, 0, kReach * p.place, 4);
    paint.Pop();
    DrawVerticalSpeedReadout(paint, s, p);
    paint.Pop();
    paint.Pop();
}
