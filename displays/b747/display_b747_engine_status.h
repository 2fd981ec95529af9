#pragma once
// Screens 4 and 5 of display_b747: the secondary engine page (N2, fuel flow, oil and vibration of
// four engines) and the status page (hydraulics, APU, batteries, flight control surfaces).
// Included at the end of display_b747.h.
#include "displays/b747/display_b747.h"

#include <cmath>

namespace b747_engine_status
{
inline constexpr float32 kColumns[4] = {74, 155, 235, 316};
inline constexpr float32 kZeroCelsius = 273.15f;
// N2 of 1.15 fills the 91 high box.
inline constexpr float32 kN2Limit = 1.15f;
inline constexpr float32 kN2Scale = 79.13044f;

struct engine
{
    float32 display_b747_state::*n2;
    float32 display_b747_state::*fuel_flow;
    float32 display_b747_state::*oil_pressure;
    float32 display_b747_state::*oil_temperature;
    float32 display_b747_state::*oil_quantity;
    float32 display_b747_state::*vibration;
};
using s = display_b747_state;
inline constexpr engine kEngines[4] = {
    {&s::Engine1N2, &s::Engine1FuelFlow, &s::Engine1OilPressure, &s::Engine1OilTemp, &s::Engine1OilQuantity,
     &s::Engine1N1Vib},
    {&s::Engine2N2, &s::Engine2FuelFlow, &s::Engine2OilPressure, &s::Engine2OilTemp, &s::Engine2OilQuantity,
     &s::Engine2N1Vib},
    {&s::Engine3N2, &s::Engine3FuelFlow, &s::Engine3OilPressure, &s::Engine3OilTemp, &s::Engine3OilQuantity,
     &s::Engine3N1Vib},
    {&s::Engine4N2, &s::Engine4FuelFlow, &s::Engine4OilPressure, &s::Engine4OilTemp, &s::Engine4OilQuantity,
     &s::Engine4N1Vib},
};

struct hydraulic_system
{
    float32 display_b747_state::*quantity;
    float32 display_b747_state::*pressure;
    float32 display_b747_state::*temperature;
};
inline constexpr hydraulic_system kSystems[4] = {
    {&s::HydraulicQuantity1, &s::HydraulicPressure1, &s::HydraulicTemperature1},
    {&s::HydraulicQuantity2, &s::HydraulicPressure2, &s::HydraulicTemperature2},
    {&s::HydraulicQuantity3, &s::HydraulicPressure3, &s::HydraulicTemperature3},
    {&s::HydraulicQuantity4, &s::HydraulicPressure4, &s::HydraulicTemperature4},
};

// A gauge pointer: a filled triangle with its tip at (x, y), its body left or right of the tip.
// A value that is not a number or infinite has no pointer.
template <typename P>
void Pointer(P& paint, float32 x, float32 y, bool body_left)
{
    if (!std::isfinite(y))
        return;
    if (body_left)
        paint.FillTriangle(x, y, x - 14, y + 4, x - 14, y - 4);
    else
        paint.FillTriangle(x, y, x + 14, y - 4, x + 14, y + 4);
}

// A gauge of two engines: the white scale line 75 high from the base, the red and amber ticks,
// and the two pointers (engine of the left column from the left, the other from the right).
template <typename P>
void PairGauge(P& paint, float32 x, float32 base, float32 red_height, float32 amber_height, float32 left_height,
               float32 right_height)
{
    display_draw::SetColour(paint, b747_white);
    paint.Line(x, base, x, base + 75, 2);
    display_draw::SetColour(paint, b747_red);
    paint.Line(x - 5, base + red_height, x + 5, base + red_height, 2);
    display_draw::SetColour(paint, b747_amber);
    paint.Line(x - 5, base + amber_height, x + 5, base + amber_height, 2);
    display_draw::SetColour(paint, b747_white);
    Pointer(paint, x, base + left_height, true);
    Pointer(paint, x, base + right_height, false);
}

// A surface pointer 16 long and 16 wide with its tip at (x, y), pointing toward its scale.
template <typename P>
void SurfacePointer(P& paint, float32 x, float32 y, float32 dx0, float32 dy0, float32 dx1, float32 dy1)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    paint.FillTriangle(x, y, x + dx0, y + dy0, x + dx1, y + dy1);
}

// A vertical surface scale about (x, y): from -67 (or 0 for a half scale) to +67 with ticks.
template <typename P>
void VerticalScale(P& paint, float32 x, float32 y, bool half)
{
    const float32 bottom = half ? 0.0f : -67.0f;
    paint.Line(x, y + bottom, x, y + 67, 3);
    if (!half)
        paint.Line(x - 6, y - 67, x + 6, y - 67, 3);
    paint.Line(x - 6, y, x + 6, y, 3);
    paint.Line(x - 6, y + 67, x + 6, y + 67, 3);
}
}  // namespace b747_engine_status

template <typename P>
void display_b747::RenderEnginePage(P& paint)
{
    ReadEnginePageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawEnginePage(paint);
}

template <typename P>
void display_b747::RenderStatusPage(P& paint)
{
    ReadStatusPageInputs();
    display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    DrawStatusPage(paint);
}

template <typename P>
void display_b747::DrawEnginePage(P& paint)
{
    using namespace b747_engine_status;
    const display_b747_state& st = state;
    static const zvstring n("N"), two("2"), ff("FF"), oil_p("OIL P"), oil_t("OIL T"), oil_q("OIL Q"), vib("VIB");
    display_draw::SetColour(paint, b747_cyan);
    paint.Text(196, 525, n, 20.3f, 1);
    paint.Text(196 + 0.5f * 20.3f, 525 - 0.3f * 20.3f, two, 20.3f, 1);
    paint.Text(196, 424, ff, 20.3f, 1);
    paint.Text(196, 322, oil_p, 20.3f, 1);
    paint.Text(196, 238, oil_t, 20.3f, 1);
    paint.Text(196, 153, oil_q, 20.3f, 1);
    paint.Text(196, 118, vib, 20.3f, 1);

    zvstring text;
    for (int32 i = 0; i < 4; ++i)
    {
        const engine& e = kEngines[i];
        const float32 c = kColumns[i];
        display_frame::AssignDecimals(text, st.*(e.n2) * 100.0f, 1);
        display_draw::TextInFrame(paint, c, 573, text, 2, 0, 2, 29, b747_white, b747_white, 1);
        // kg/s to thousands of pounds per hour.
        display_frame::AssignDecimals(text, st.*(e.fuel_flow) * 7.9366417f, 1);
        display_draw::TextInFrame(paint, c, 419, text, 2, 0, 2, 29, b747_white, b747_white, 1);

        display_draw::FillRectBordered(paint, c - 9, 469, 18, 91, 2, b747_white, b747_background);
        const float32 n2 = st.*(e.n2);
        // No bar for a value that is not a number or infinite.
        if (std::isfinite(n2) && n2 <= kN2Limit)
        {
            display_draw::SetColour(paint, b747_white);
            paint.FillRect(c - 9, 469, 18, n2 * kN2Scale);
        }
        else if (std::isfinite(n2))
        {
            display_draw::SetColour(paint, b747_red);
            paint.FillRect(c - 9, 469, 18, 101);
        }
        display_draw::SetColour(paint, b747_red);
        paint.Line(c - 14, 562, c + 14, 562, 4);

        display_draw::SetColour(paint, b747_white);
        display_frame::AssignReadout(text, st.*(e.oil_pressure) * 1.4504e-4f);
        paint.Text(c, 322, text, 23.2f, 33);
        display_frame::AssignReadout(text, std::trunc(float64(st.*(e.oil_temperature) - kZeroCelsius)));
        paint.Text(c, 238, text, 23.2f, 33);
        // Cubic metres to US gallons.
        display_frame::AssignReadout(text, st.*(e.oil_quantity) * 264.17206f);
        paint.Text(c, 153, text, 23.2f, 1);
        display_frame::AssignDecimals(text, st.*(e.vibration), 1);
        paint.Text(c, 118, text, 23.2f, 33);
    }

    // Oil pressure (75 units = 230 psi) and temperature (75 units = 177 degrees C) by engine pairs.
    const auto pressure = [&](int32 i) { return st.*(kEngines[i].oil_pressure) * 4.7294918e-5f; };
    const auto temperature = [&](int32 i) { return (st.*(kEngines[i].oil_temperature) - kZeroCelsius) * 0.42372882f; };
    PairGauge(paint, 114.5f, 281, 0, 5, pressure(0), pressure(1));
    PairGauge(paint, 275.5f, 281, 0, 5, pressure(2), pressure(3));
    PairGauge(paint, 114.5f, 184, 75, 65, temperature(0), temperature(1));
    PairGauge(paint, 275.5f, 184, 75, 65, temperature(2), temperature(3));

    // Vibration (75 units = 3.5), each pair of lines facing each other.
    static constexpr struct
    {
        float32 x;
        float32 toward;  // the limit tick's direction to the pair partner
    } kVibration[4] = {{98.5f, 1}, {130.5f, -1}, {259.5f, 1}, {291.5f, -1}};
    display_draw::SetColour(paint, b747_white);
    for (int32 i = 0; i < 4; ++i)
    {
        const float32 x = kVibration[i].x;
        paint.Line(x, 60, x, 135, 2);
        paint.Line(x, 123, x + 7 * kVibration[i].toward, 123, 2);
        Pointer(paint, x, 60 + st.*(kEngines[i].vibration) * 21.428572f, kVibration[i].toward < 0);
    }
}

template <typename P>
void display_b747::DrawStatusPage(P& paint)
{
    using namespace b747_engine_status;
    const display_b747_state& st = state;
    static const zvstring kNumbers[4] = {zvstring("1"), zvstring("2"), zvstring("3"), zvstring("4")};
    static const zvstring qty("HYD QTY"), pr("HYD PR"), temp("HYD TEMP"), apu("APU:"), egt("EGT"), n1("N1"),
        n2("N2"), oil("OIL QTY"), main_batt("MAIN BATT:"), apu_batt("APU BATT:"), vdc("V-DC"), vac("V-AC"),
        elev("ELEV"), ail("AIL"), spl("SPL"), rud("RUD");
    display_draw::SetColour(paint, b747_cyan);
    for (int32 n = 0; n < 4; ++n)
        paint.Text(240 + 120 * float32(n), 617, kNumbers[n], 29, 2);
    paint.Text(24, 590, qty, 29, 0);
    paint.Text(24, 563, pr, 29, 0);
    paint.Text(24, 536, temp, 29, 0);
    paint.Text(24, 509, apu, 29, 0);
    paint.Text(60, 482, egt, 29, 0);
    paint.Text(240, 482, n1, 29, 1);
    paint.Text(360, 482, n2, 29, 1);
    paint.Text(480, 482, oil, 29, 1);

    // Every decimal readout of this page is rounded to the nearest.
    zvstring text;
    display_draw::SetColour(paint, b747_white);
    for (int32 n = 0; n < 4; ++n)
    {
        const hydraulic_system& h = kSystems[n];
        const float32 x = 260 + 120 * float32(n);
        display_frame::AssignDecimals(text, st.*(h.quantity), 2);
        paint.Text(x, 590, text, 29, 2);
        display_frame::AssignDecimals(text, st.*(h.pressure) * 1.4504e-4f, 0);
        paint.Text(x, 563, text, 29, 2);
        display_frame::AssignDecimals(text, st.*(h.temperature) - kZeroCelsius, 0);
        paint.Text(x, 536, text, 29, 2);
    }
    if (st.APUOn)
    {
        display_frame::AssignDecimals(text, st.APUEGT - kZeroCelsius, 0);
        paint.Text(60, 455, text, 29, 0);
        display_frame::AssignDecimals(text, st.APUN1 * 100.0f, 1);
        paint.Text(260, 455, text, 29, 2);
        display_frame::AssignDecimals(text, st.APUN2 * 100.0f, 1);
        paint.Text(380, 455, text, 29, 2);
        display_frame::AssignDecimals(text, st.APUOilQuantity, 2);
        paint.Text(500, 455, text, 29, 2);
    }

    display_draw::SetColour(paint, b747_cyan);
    paint.Text(24, 417, main_batt, 29, 0);
    paint.Text(60, 390, vdc, 29, 0);
    paint.Text(360, 390, vac, 29, 1);
    paint.Text(24, 363, apu_batt, 29, 0);
    paint.Text(60, 336, vdc, 29, 0);
    paint.Text(360, 336, vac, 29, 1);
    display_draw::SetColour(paint, b747_white);
    const struct
    {
        float32 value;
        float32 x, y;
    } batteries[] = {{st.MainBatteryDCVoltage, 260, 390},
                     {st.MainBatteryACVoltage, 500, 390},
                     {st.APUBatteryDCVoltage, 260, 336},
                     {st.APUBatteryACVoltage, 500, 336}};
    for (const auto& b : batteries)
    {
        display_frame::AssignDecimals(text, b.value, 1);
        paint.Text(b.x, b.y, text, 29, 2);
    }

    // Surfaces: white scales of width 3 and pointers; positive aileron and rudder values move the
    // pointer down and left, positive elevator and spoiler values up.
    display_draw::SetColour(paint, b747_white);
    VerticalScale(paint, 492, 150, false);
    SurfacePointer(paint, 482, 150 + st.Elevator1Normalized * 67, -16, 8, -16, -8);
    SurfacePointer(paint, 502, 150 + st.Elevator2Normalized * 67, 16, -8, 16, 8);
    VerticalScale(paint, 372, 150, false);
    SurfacePointer(paint, 362, 150 + st.LeftAileron1Normalized * -67, -16, 8, -16, -8);
    SurfacePointer(paint, 382, 150 + st.LeftAileron2Normalized * -67, 16, -8, 16, 8);
    VerticalScale(paint, 612, 150, false);
    SurfacePointer(paint, 602, 150 + st.RightAileron2Normalized * -67, -16, 8, -16, -8);
    SurfacePointer(paint, 622, 150 + st.RightAileron1Normalized * -67, 16, -8, 16, 8);
    VerticalScale(paint, 432, 150, true);
    SurfacePointer(paint, 422, 150 + st.LeftSpoilerNormalized * 67, -16, 8, -16, -8);
    VerticalScale(paint, 552, 150, true);
    SurfacePointer(paint, 562, 150 + st.RightSpoilerNormalized * 67, 16, -8, 16, 8);
    paint.Line(492 - 67, 250, 492 + 67, 250, 3);
    for (float32 x : {-67.0f, 0.0f, 67.0f})
        paint.Line(492 + x, 244, 492 + x, 256, 3);
    SurfacePointer(paint, 492 + st.Rudder1Normalized * -67, 240, -8, -16, 8, -16);
    SurfacePointer(paint, 492 + st.Rudder2Normalized * -67, 260, 8, 16, -8, 16);

    display_draw::SetColour(paint, b747_cyan);
    paint.Text(492, 45, elev, 29, 1);
    paint.Text(372, 45, ail, 29, 1);
    paint.Text(612, 45, ail, 29, 1);
    paint.Text(432, 112, spl, 29, 1);
    paint.Text(552, 112, spl, 29, 1);
    paint.Text(410, 250, rud, 29, 18);
}
