#pragma once
// The vertical deviation scales with screen 1's expanded localizer, the pressure settings, screen
// 1's DME readouts and its vertical speed scale. Included by display_q400.h after the class.
#include "foundation/zvmath.h"

#include <cmath>
#include <optional>

namespace q400_vertical
{
// A NAV receiver tuned to an ILS: an odd tenth of a megahertz in the localizer band, or a glide
// slope received. Worked in 32-bit floats, so that the tenths fall as the receivers give them.
inline bool TunedToILS(float32 frequency, float32 glide_slope, float32 upper_megahertz)
{
    const float32 megahertz = frequency * 1e-6f;
    if (megahertz >= 108.0999f && megahertz <= upper_megahertz)
    {
        const float32 tenths = std::trunc(10 * megahertz);
        if (zvmath::TruncateInt32(tenths) % 2 != 0)
            return true;
    }
    // A signal strength without a value (infinite) is no signal.
    return glide_slope > 0.01f && std::isfinite(glide_slope);
}

// What the course source gives the vertical deviation element.
struct deviation
{
    bool shown = false;      // the scale is drawn
    bool valid = false;      // with its pointer, else with a red cross
    bool fms = false;        // FMS path ("V", pink bar) or glide slope ("G", cyan diamond)
    float32 value = 0;       // full scale = 1
    bool localizer = false;  // screen 1's expanded localizer
    float32 localizer_deviation = 0;
};

inline deviation SelectedDeviation(const display_q400_state& s)
{
    deviation d;
    switch (s.NavigationSource)
    {
    case 0:
    case 3:
    {
        const bool first = s.NavigationSource == 0;
        d.fms = true;
        d.shown = d.valid = first ? s.FMS1VerticalDeviationValid : s.FMS2VerticalDeviationValid;
        d.value = first ? s.FMS1VerticalDeviation / display_q400::VerticalDeviationFullScale(s.FMS1OperatingMode)
                        : s.FMS2VerticalDeviation / display_q400::VerticalDeviationFullScale(s.FMS2OperatingMode);
        break;
    }
    case 1:
    case 2:
    {
        const bool first = s.NavigationSource == 1;
        const float32 glide_slope = first ? s.NAV1GlideSlopeSignalStrength : s.NAV2GlideSlopeSignalStrength;
        const float32 localizer = first ? s.NAV1LocalizerSignalStrength : s.NAV2LocalizerSignalStrength;
        d.shown = TunedToILS(first ? s.NAV1Frequency : s.NAV2Frequency, glide_slope, 111.95f);
        d.valid = glide_slope > 0.01f;
        d.value = first ? s.NAV1GlideSlopeDeviation : s.NAV2GlideSlopeDeviation;
        d.localizer = d.shown && localizer > 0.01f;
        d.localizer_deviation = first ? s.NAV1LocalizerDeviation : s.NAV2LocalizerDeviation;
        break;
    }
    default:
        break;
    }
    return d;
}

inline constexpr float32 kScaleSize = 26.1f;

// Vertical speed scale: the non-linear position (-1..1 of the half height) of a speed in m/s.
inline float32 ScalePosition(float32 metres_per_second)
{
    float32 v = metres_per_second * 0.03937008f;
    if (std::isnan(v))
        v = 0;
    v = v < -1 ? -1 : (v > 1 ? 1 : v);
    const float32 a = std::fabs(v);
    float32 p = a;
    if (a <= 0.2f)
        p = 2.5f * a;
    else if (a <= 0.4f)
        p = 1.25f * a + 0.25f;
    else if (a < 1)
        p = 0.4166f * a + 0.584f;
    return v < 0 ? -p : p;
}

inline constexpr float32 kHalfHeight = 141;

struct scale_mark
{
    float32 f;
    float32 length;
    const char* label;
};

inline constexpr scale_mark kScaleMarks[] = {
    {0.25f, 5, nullptr}, {0.5f, 12, "1"}, {0.625f, 5, nullptr}, {0.75f, 12, "2"}, {0.833f, 12, nullptr},
    {0.9166f, 12, "4"},
};
}  // namespace q400_vertical

inline float32 display_q400::VerticalDeviationFullScale(const zvstring& phase)
{
    if (q400_pfd::Is(phase, "APPR"))
        return 60.96f;
    if (q400_pfd::Is(phase, "TO") || q400_pfd::Is(phase, "GA") || q400_pfd::Is(phase, "DES"))
        return 152.4f;
    return 457.2f;
}

template <typename P>
void display_q400::DrawVerticalDeviationScreen1(P& paint)
{
    using namespace q400_vertical;
    const deviation d = SelectedDeviation(state);

    if (d.localizer)
    {
        paint.PushTranslate(278.5f, 355);
        display_draw::SetColour(paint, q400_cyan_b);
        const float32 x = -400 * d.localizer_deviation;
        if (x > 75)
            paint.FillTriangle(90, 0, 75, 10, 75, -10);
        else if (x < -75)
            paint.FillTriangle(-90, 0, -75, -10, -75, 10);
        else if (!std::isnan(x))
        {
            paint.FillTriangle(x - 15, 0, x, -10, x, 10);
            paint.FillTriangle(x + 15, 0, x, 10, x, -10);
        }
        display_draw::SetColour(paint, q400_white);
        paint.Circle(-50, 0, 5, 2);
        paint.Circle(50, 0, 5, 2);
        paint.Line(0, -10, 0, 10, 3);
        paint.Pop();
    }

    if (!d.shown)
        return;
    paint.PushTranslate(445, 534);
    const float32 y = -100 * d.value;
    // A deviation that is not a number draws no pointer.
    if (d.valid && d.fms)
    {
        display_draw::SetColour(paint, q400_pink_b);
        const float32 c = float32(zvmath::ClampNaNToLow(y, -125, 125));
        if (!std::isnan(y))
            paint.FillRect(-15, c - 5, 30, 10);
    }
    else if (d.valid)
    {
        display_draw::SetColour(paint, q400_cyan_b);
        if (y > 125)
            paint.FillTriangle(0, 140, -10, 125, 10, 125);
        else if (y < -125)
            paint.FillTriangle(0, -140, 10, -125, -10, -125);
        else if (!std::isnan(y))
        {
            paint.FillTriangle(0, y + 15, -10, y, 10, y);
            paint.FillTriangle(0, y - 15, 10, y, -10, y);
        }
    }
    display_draw::SetColour(paint, q400_white);
    if (d.fms)
    {
        for (float32 mark : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f})
            paint.Line(-5, mark, 5, mark, 2);
        display_draw::SetColour(paint, q400_pink_b);
        paint.Text(0, 150, zvstring("V"), kScaleSize, 17);
    }
    else
    {
        for (float32 mark : {100.0f, 50.0f, -50.0f, -100.0f})
            paint.Circle(0, mark, 5, 2);
        paint.Line(-10, 0, 10, 0, 3);
        display_draw::SetColour(paint, q400_cyan_b);
        paint.Text(0, 150, zvstring("G"), kScaleSize, 17);
    }
    if (!d.valid)
    {
        display_draw::SetColour(paint, q400_red);
        paint.Line(-10, 100, 10, -100, 2);
        paint.Line(10, 100, -10, -100, 2);
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawVerticalDeviationScreen8(P& paint)
{
    using namespace q400_vertical;
    const deviation d = SelectedDeviation(state);
    if (!d.shown)
        return;
    paint.PushTranslate(810, 401);
    display_draw::SetColour(paint, q400_white);
    if (d.valid && !std::isnan(d.value))
    {
        paint.PushTranslate(-20, float32(zvmath::ClampNaNToLow(-60 * d.value, -75, 75)));
        const float32 wedge[8] = {0, 3, -16, 8, -16, -8, 0, -3};
        paint.Polygon(wedge, 4, 3);
        paint.Pop();
    }
    for (float32 mark : {60.0f, 30.0f, -30.0f, -60.0f})
        display_draw::Diamond(paint, 0, mark, 14, 14, 3);
    display_draw::RectFrame(paint, -3.5f, -0.5f, 14, 0.5f, 3);
    paint.Text(0, 90, zvstring("V"), 29, 17);
    if (!d.valid)
    {
        paint.Line(-14, 90, 14, -90, 3);
        paint.Line(14, 90, -14, -90, 3);
    }
    paint.Pop();
}

template <typename P>
void display_q400::DrawPressureSettingScreen1(P& paint)
{
    display_draw::SetColour(paint, q400_cyan_a);
    // No value without a finite setting; the unit stays.
    if (std::isfinite(state.PressureSetting))
        paint.Text(517, 341, q400_text::Decimals(float64(state.PressureSetting) * 0.01, 0), 26.1f, 2);
    display_draw::SetColour(paint, q400_white);
    paint.Text(517, 341, zvstring(" HPA"), 26.1f, 0);
}

template <typename P>
void display_q400::DrawPressureSettingScreen8(P& paint)
{
    display_draw::SetColour(paint, q400_white);
    if (std::isfinite(state.PressureSetting))
        paint.Text(845, 235, q400_text::Decimals(float64(state.PressureSetting) * 0.01, 0), 29, 32);
}

template <typename P>
void display_q400::DrawDMEReadoutsScreen1(P& paint)
{
    struct readout
    {
        float32 x;
        const char* name;
        float32 strength;
        float32 distance;
    };
    const readout readouts[2] = {{30, "DME1 ", state.DME1Strength, state.DME1Distance},
                                 {475, "DME2 ", state.DME2Strength, state.DME2Distance}};
    display_draw::SetColour(paint, q400_white);
    for (const readout& r : readouts)
    {
        paint.PushTranslate(r.x, 10);
        const zvstring name(r.name);
        paint.Text(0, 0, name, 26.1f, 0);
        float32 w = 0, h = 0;
        paint.TextSize(name, 26.1f, w, h);
        // Unlike the navigation display, a distance shows as soon as there is any signal.
        zvstring distance = r.strength > 0
                                ? q400_text::Decimals(float64(r.distance) * q400_pfd::kNauticalMilesPerMetre, 1)
                                : zvstring("---");
        distance += zvstring_literal(" NM");
        paint.Text(w, 0, distance, 26.1f, 0);
        paint.Pop();
    }
}

template <typename P>
void display_q400::DrawVerticalSpeedScale(P& paint)
{
    using namespace q400_vertical;
    const display_q400_state& s = state;
    paint.PushTranslate(613, 391);
    // The strip with its right corners cut.
    display_draw::SetColour(paint, q400_grey);
    paint.FillRect(0, 0, 34, 282);
    display_draw::SetColour(paint, q400_background);
    paint.FillTriangle(17, 0, 34, 0, 34, 51);
    paint.FillTriangle(17, 282, 34, 231, 34, 282);
    display_draw::SetColour(paint, q400_white_d);
    paint.Line(0, 282, 17, 282, 2);
    paint.Line(0, 0, 17, 0, 2);
    paint.Line(0, 0, 0, 282, 2);

    paint.PushTranslate(0, kHalfHeight);
    paint.Line(0, 0, 17, 0, 2);
    for (const scale_mark& mark : kScaleMarks)
        for (float32 side : {1.0f, -1.0f})
        {
            const float32 y = side * kHalfHeight * mark.f;
            paint.Line(0, y, mark.length, y, 2);
            if (mark.label)
                paint.Text(-6, y, zvstring(mark.label), 23.2f, 18);
        }
    // A vertical speed without a value has no pointer and no readout, a selected one no notch.
    if (std::isfinite(s.VerticalSpeed))
    {
        const float32 p = ScalePosition(s.VerticalSpeed);
        paint.Line(34, 66 * p, 0, kHalfHeight * p, 2);
        paint.Line(12, 0, 12, 111 * p, 2);
    }
    if (q400_pfd::Is(s.AutopilotActiveVerticalMode, "VS") && std::isfinite(s.SelectedVerticalSpeed))
    {
        // A V notch open to the left, its tip on the selected speed.
        paint.PushTranslate(0, kHalfHeight * ScalePosition(s.SelectedVerticalSpeed));
        display_draw::SetColour(paint, q400_cyan_d);
        paint.FillRect(-5, 5, 5, 10);
        paint.FillRect(-5, -15, 5, 10);
        paint.FillTriangle(0, 0, -5, -5, 0, -5);
        paint.FillTriangle(0, 0, 0, 5, -5, 5);
        paint.Pop();
    }
    paint.Pop();

    // Held at 9.9 only for a value the readout may show: a huge one shows no number.
    const float64 thousands = std::fabs(float64(s.VerticalSpeed) * q400_pfd::kFeetPerMinutePerMetrePerSecond) * 0.001;
    const float64 shown = thousands > 9.9 ? 9.9 : thousands;
    if (shown > 0.5 && display_frame::Showable(thousands))
    {
        display_draw::SetColour(paint, q400_white_d);
        paint.Text(0, s.VerticalSpeed >= 0 ? 286 : -27.2f, q400_text::Decimals(shown, 1), 23.2f, 0);
    }
    // Rounded to the foot per minute, then the hundreds cut toward zero; no number without a value.
    const std::optional<int32> feet = display_frame::Readout(
        std::round(float64(s.TargetVerticalSpeed) * q400_pfd::kFeetPerMinutePerMetrePerSecond));
    if (q400_pfd::Is(s.AutopilotActiveVerticalMode, "PATH_FMC") && feet)
    {
        const int32 hundreds = *feet / 100 * 100;
        display_draw::SetColour(paint, q400_pink_b);
        paint.Text(20, 305, zvstring::FromInt64(hundreds < 0 ? -int64(hundreds) : int64(hundreds), 1, 10), 23.2f, 2);
    }
    paint.Pop();
}
