/*
 * Draws the vertical deviation scale and the vertical speed dial of the Learjet 45 primary flight
 * display. DrawVerticalDeviation picks a deviation and a validity flag by navigation source, and
 * scales FMS deviations by VerticalFullScale. It shows a red cross when OnIls finds an ILS but no
 * valid glide slope, and colours the pointer with CourseColour. DrawVerticalSpeed turns its
 * pointer and the selected-speed bug on one clamped angle scale, and writes both readouts through
 * the shared readout_text. Each painter push is popped before the method returns.
 */
#pragma once
// The PFD's vertical deviation scale at (455, 530), glide slope or flight management path, and the
// vertical speed indicator about (632, 160), opening to the left.
#include "displays/learjet45/display_learjet45.h"

namespace learjet45_vertical
{
// Multiplying m/s by this gives thousands of feet per minute: 5.08 m/s becomes 1.0 unit.
constexpr float32 kUnitsPerMetrePerSecond = 0.1968504f;  // 1000 ft/min units
// With units clamped to ±3.5, the pointer turns at most 3.5 × 20 = 70 degrees either way.
constexpr float32 kRadiansPerUnit = -0.3490402f;         // 20 degrees, a climb turns up
// Tick k in DrawVerticalSpeed counts hundreds of feet per minute: k = 10 turns 20 degrees, one
// pointer unit.
constexpr float32 kTickStep = 0.03490401f;               // 2 degrees
constexpr float32 kFeetPerMinutePerMetrePerSecond = 196.8504f;

inline float32 Clamp(float32 v, float32 low, float32 high) { return float32(zvmath::ClampNaNToLow(v, low, high)); }
}  // namespace learjet45_vertical

// Returns the deviation that reaches the outer dot for an FMS phase. DES and TO share one value,
// APPR has the smallest, and any other phase, empty included, gets the largest. Callers use its
// reciprocal as the scale factor.
inline float32 display_learjet45::VerticalFullScale(const zvstring& phase)
{
    static const zvstring kDescent("DES");
    static const zvstring kTakeoff("TO");
    static const zvstring kApproach("APPR");
    if (phase == kDescent || phase == kTakeoff)
        return 152.4f;
    if (phase == kApproach)
        return 60.96f;
    return 457.2f;
}

inline bool display_learjet45::IlsTuned(float32 frequency)
{
    const float32 mhz = frequency * 0.000001f;
    return mhz >= 108.0999f && mhz <= 111.95f && display_frame::ToInt(float64(mhz * 10)) % 2 == 1;
}

// Uses the same 0.01 threshold as the validity test for NAV sources, so a valid NAV glide slope
// always counts as ILS. The added case is a tuned ILS frequency with no signal.
inline bool display_learjet45::OnIls(float32 frequency, float32 glide_slope_strength)
{
    return IlsTuned(frequency) || glide_slope_strength > 0.01f;
}

// Yellow when both sides use the same source; otherwise green for NAV1 or NAV2 (0, 1) and white
// for any other source.
inline const float32* display_learjet45::CourseColour() const
{
    if (state.NavigationSourceThisSide == state.NavigationSourceOtherSide)
        return learjet45_yellow;
    return state.NavigationSourceThisSide == 0 || state.NavigationSourceThisSide == 1 ? learjet45_green
                                                                                       : learjet45_white;
}

template <typename P>
void display_learjet45::DrawVerticalDeviation(P& paint)
{
    const display_learjet45_state& s = state;
    // Returns before the first push, so nothing needs popping.
    if (s.Declutter)
        return;
    const int32 source = s.NavigationSourceThisSide;
    bool valid = false;
    float32 deviation = 0;
    // NAV glide slope deviations are already in full-scale units, so they keep factor 1.
    float32 factor = 1;
    switch (source)
    {
    case 0:
        valid = s.NAV1GlideSlopeSignalStrength > 0.01f;
        deviation = s.NAV1GlideSlopeDeviation;
        break;
    case 1:
        valid = s.NAV2GlideSlopeSignalStrength > 0.01f;
        deviation = s.NAV2GlideSlopeDeviation;
        break;
    case 2:
        valid = s.FMS1VerticalDeviationValid;
        deviation = s.FMS1VerticalDeviation;
        // A deviation equal to the phase's full scale gives 1; in APPR a deviation of 30.48 gives
        // 30.48 / 60.96 = 0.5.
        factor = 1 / VerticalFullScale(s.FMS1OperatingMode);
        break;
    case 3:
        valid = s.FMS2VerticalDeviationValid;
        deviation = s.FMS2VerticalDeviation;
        factor = 1 / VerticalFullScale(s.FMS2OperatingMode);
        break;
    // Any other source stays invalid and is never ILS, so the method returns below.
    default:
        break;
    }
    const bool ils = (source == 0 && OnIls(s.NAV1Frequency, s.NAV1GlideSlopeSignalStrength)) ||
                     (source == 1 && OnIls(s.NAV2Frequency, s.NAV2GlideSlopeSignalStrength));
    // An invalid FMS source draws nothing. A NAV source with a tuned ILS but no signal still gets
    // the dots and the red cross.
    if (!valid && !ils)
        return;

    paint.PushTranslate(455, 530);
    display_draw::SetColour(paint, learjet45_white);
    for (float32 y : {-80.0f, -40.0f, 40.0f, 80.0f})
        paint.Circle(0, y, 5, 2);
    paint.Line(-12.5f, 0, 12.5f, 0, 2);
    if (valid)
    {
        static const zvstring kGlideSlope("GS");
        static const zvstring kPath("VPTH");
        static const zvstring kPathMode("PATH_FMC");
        static const zvstring kTrackAlert("VTA");
        const float32* course = CourseColour();
        display_draw::SetColour(paint, course);
        if (source == 0 || source == 1)
            paint.Text(0, 103.2f, kGlideSlope, 23.2f, 1);
        else if (s.AutopilotActiveVerticalMode == kPathMode)
            paint.Text(0, 126.4f, kPath, 23.2f, 1);
        // The flashing alert shares the GS label's position, but only FMS sources reach it, and GS
        // is drawn only for NAV sources.
        if (s.Flasher && ((source == 2 && s.FMS1VerticalTrackAlert) || (source == 3 && s.FMS2VerticalTrackAlert)))
        {
            display_draw::SetColour(paint, learjet45_yellow);
            paint.Text(0, 103.2f, kTrackAlert, 23.2f, 1);
        }
        // A positive deviation moves the pointer down; one full scale reaches the outer dot.
        paint.PushClipRect(-25, -95, 50, 190);
        // Worked: deviation 0.5 at factor 1 translates by −40, the inner dot. The ±95 clamp
        // matches the clip rectangle's half height, so a large deviation pins the pointer at its
        // edge.
        paint.PushTranslate(0, learjet45_vertical::Clamp(deviation * -80 * factor, -95, 95));
        display_draw::SetColour(paint, course);
        static constexpr float32 kPointer[] = {-12.5f, 0, 12.5f, -15, 12.5f, 15};
        paint.Polygon(kPointer, 3, 2);
        // Pops the pointer translation, then the clip, in reverse order of their pushes.
        paint.Pop();
        paint.Pop();
    }
    else
    {
        // Red cross over the scale: a tuned ILS without a valid glide slope.
        display_draw::SetColour(paint, learjet45_red);
        paint.Line(-10, -80, 10, 80, 2);
        paint.Line(10, -80, -10, 80, 2);
    }
    paint.Pop();
}

template <typename P>
void display_learjet45::DrawVerticalSpeed(P& paint)
{
    using namespace learjet45_vertical;
    const display_learjet45_state& s = state;
    paint.PushTranslate(632, 160);
    display_draw::SetColour(paint, learjet45_white);
    // Without a finite vertical speed neither the pointer nor the readout is drawn.
    const bool known = std::isfinite(s.VerticalSpeed);
    if (known)
    {
        // Worked: 5.08 m/s is 1 unit, a turn of −0.349 rad. The clamp allows up to 70 degrees,
        // beyond the outermost tick at 60.
        paint.PushRotate(Clamp(s.VerticalSpeed * kUnitsPerMetrePerSecond, -3.5f, 3.5f) * kRadiansPerUnit);
        paint.Line(-32, 0, -108, 0, 4);
        paint.FillTriangle(-118, 0, -98, -7, -98, 7);
        paint.Pop();
    }

    // Thirteen ticks, one per 500 ft/min, from −3000 to +3000; multiples of 10, the thousands, are
    // drawn longer.
    for (int32 k = -30; k <= 30; k += 5)
    {
        paint.PushRotate(float32(k) * kTickStep);
        paint.Line(-120, 0, k % 10 == 0 ? -100 : -110, 0, 2);
        paint.Pop();
    }
    static const zvstring kLabels[] = {zvstring("0"), zvstring("1"), zvstring("2"), zvstring("3")};
    for (int32 k = -30; k <= 30; k += 10)
    {
        const int32 magnitude = k < 0 ? -k : k;
        // Labels sit on radius 130 at each thousand. x uses the magnitude and y the signed angle,
        // shifted by 11.6, half the 23.2 text size.
        paint.Text(-130 * std::cos(float32(magnitude) * kTickStep), -130 * std::sin(float32(k) * kTickStep) - 11.6f,
                   kLabels[magnitude / 10], 23.2f, 2);
    }
    // The band is centred on π radians and spans about 75 degrees either way, past the ±60-degree
    // ticks.
    paint.ArcBand(0, 0, 120, 2, 1.832461f, 4.450262f);

    // Feet per minute in steps of 50, shown beyond 500 either way; no number for a value beyond the
    // int32 range in feet per minute.
    const float64 steps = float64(s.VerticalSpeed) * 3.937008;
    // steps counts 50 ft/min steps (3.937008 × 50 ≈ 196.85 ft/min per m/s). Worked: 10 m/s is
    // 39.37 steps, shown as 1950. A value Showable rejects becomes 0 and stays hidden.
    const int64 v = display_frame::Showable(steps * 50) ? int64(display_frame::ToIntConverted(steps)) * 50 : 0;
    // Only magnitudes strictly above 500 are shown; exactly ±500 shows no number.
    if (v > 500 || v < -500)
    {
        zvstring::AssignInt64(readout_text, v, 0, 10);
        paint.Text(-32, 0, readout_text, 23.2f, 0x12);
    }

    static const zvstring kVerticalSpeedMode("VS");
    // The bug and its readout appear only in VS mode with a finite selected speed.
    if (s.AutopilotActiveVerticalMode == kVerticalSpeedMode && std::isfinite(s.SelectedVerticalSpeed))
    {
        display_draw::SetColour(paint, learjet45_magenta);
        paint.PushRotate(Clamp(s.SelectedVerticalSpeed * kUnitsPerMetrePerSecond, -3.5f, 3.5f) * kRadiansPerUnit);
        // Moves out to radius 118, the pointer tip's, before drawing the bug; both pushes are
        // popped right after.
        paint.PushTranslate(-118, 0);
        static constexpr float32 kBug[] = {0, 0, 0, 10, 8, 10, 8, 6, 0, 0, 0, -10, 8, -10, 8, -6};
        paint.Polygon(kBug, 8, 2);
        paint.Pop();
        paint.Pop();
        const float64 fpm = float64(s.SelectedVerticalSpeed * kFeetPerMinutePerMetrePerSecond);
        // readout_text is reused once the vertical speed readout is drawn. When AssignReadout
        // fails, no selected-speed text appears, but the cyan lines still do.
        if (display_frame::AssignReadout(readout_text, std::round(fpm)))
            paint.Text(-30, 135, readout_text, 26.1f, 2);
        display_draw::SetColour(paint, learjet45_cyan);
        paint.Line(-100, 131, -30, 131, 2);
        paint.Line(-100, 151, -100, 131, 2);
    }
    paint.Pop();
}
