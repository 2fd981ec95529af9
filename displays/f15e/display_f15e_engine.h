#pragma once
// The F-15E multipurpose display's engine page on a 588 x 582 canvas: speed, exhaust temperature,
// fuel flow and oil pressure of the left and right engines, and two quarter dials of the nozzle
// positions, white on the dark background.
#include "displays/f15e/display_f15e.h"
#include "foundation/zvmath.h"

namespace display_f15e_layout
{
inline constexpr engine_entry kEngineInputs[] = {
    engine_entry::Float("Engine1N1", &display_f15e_engine_values::n1_left),
    engine_entry::Float("Engine2N1", &display_f15e_engine_values::n1_right),
    engine_entry::Float("Engine1EGT", &display_f15e_engine_values::egt_left),
    engine_entry::Float("Engine2EGT", &display_f15e_engine_values::egt_right),
    engine_entry::Float("Engine1FuelFlow", &display_f15e_engine_values::fuel_flow_left),
    engine_entry::Float("Engine2FuelFlow", &display_f15e_engine_values::fuel_flow_right),
    engine_entry::Float("Engine1OilPressure", &display_f15e_engine_values::oil_pressure_left),
    engine_entry::Float("Engine2OilPressure", &display_f15e_engine_values::oil_pressure_right),
    engine_entry::Float("Engine1Nozzle", &display_f15e_engine_values::nozzle_left),
    engine_entry::Float("Engine2Nozzle", &display_f15e_engine_values::nozzle_right),
};

inline constexpr float64 kPoundsPerHourPerKilogramPerSecond = 7936.6416;
inline constexpr float64 kPsiPerPascal = 0.00014504;
inline constexpr float64 kZeroCelsius = 273.15;
inline constexpr float32 kValueSize = 37.7f;
}  // namespace display_f15e_layout

template <typename P>
void display_f15e::PaintEnginePage(P& paint)
{
    using namespace display_f15e_layout;
    static const zvstring kL("L"), kEngine("ENGINE"), kR("R"), kRpm("RPM %"), kTemp("TEMP \xB0" "C"), kFf("FF"),
        kPph("PPH"), kOil("OIL PSI"), kNoz("NOZ"), kPos("POS"), kPercent("%");
    display_draw::SetColour(paint, f15e_white);
    paint.Text(166, 503, kL, kTextSize, 1);
    paint.Text(280, 503, kEngine, kTextSize, 1);
    paint.Text(398, 503, kR, kTextSize, 1);

    const struct
    {
        float32 left;
        float32 right;
        float64 scale;
        float64 shift;
        float32 y;
    } rows[] = {
        {engine.n1_left, engine.n1_right, 100, 0, 442},
        {engine.egt_left, engine.egt_right, 1, -kZeroCelsius, 377},
        {engine.fuel_flow_left, engine.fuel_flow_right, kPoundsPerHourPerKilogramPerSecond, 0, 289},
        {engine.oil_pressure_left, engine.oil_pressure_right, kPsiPerPascal, 0, 30},
    };
    // Values converted to the page's units; one that is not finite or beyond the int32 range is not shown.
    for (const auto& row : rows)
    {
        if (display_frame::AssignReadout(text, float64(row.left) * row.scale + row.shift))
            paint.Text(208, row.y, text, kValueSize, 2);
        if (display_frame::AssignReadout(text, float64(row.right) * row.scale + row.shift))
            paint.Text(351, row.y, text, kValueSize, 0);
    }
    paint.Text(280, 447, kRpm, kTextSize, 1);
    paint.Text(280, 384, kTemp, kTextSize, 1);
    paint.Text(280, 308, kFf, kTextSize, 1);
    paint.Text(280, 281.9f, kPph, kTextSize, 1);
    paint.Text(280, 35, kOil, kTextSize, 1);

    PaintNozzleDial(paint, 68, engine.nozzle_left);
    PaintNozzleDial(paint, 356, engine.nozzle_right);

    paint.Text(280, 204, kNoz, kTextSize, 1);
    paint.Text(280, 204, kPos, kTextSize, 33);
    paint.Text(280, 152, kPercent, kTextSize, 1);
}

// Needle at -value x 90 degrees from +x (not clamped: outside 0..1 it passes the scale), eleven
// ticks and the 0, 50 and 100 labels.
template <typename P>
void display_f15e::PaintNozzleDial(P& paint, float32 x, float32 value)
{
    using namespace display_f15e_layout;
    static const zvstring k0("0"), k50("50"), k100("100");
    paint.PushTranslate(x, 240);
    // No needle for a value that is not a number or infinite.
    if (std::isfinite(value * -zvmath::kPi32 / 2))
    {
        paint.PushRotate(zvmath::kPi32);
        paint.PushRotate(value * -zvmath::kPi32 / 2);
        display_draw::FillKite(paint, 12, 95, 20);
        paint.Pop();
        paint.Pop();
    }
    for (int32 a = -90; a <= 0; a += 9)
    {
        paint.PushRotate(float32(a) * 0.01745f);
        paint.Line(125, 0, 140, 0, 2);
        paint.Pop();
    }
    paint.Text(145, 0, k0, kTextSize, 16);
    paint.Text(102.5305f, -102.5305f, k50, kTextSize, 16);
    paint.Text(0, -145, k100, kTextSize, 33);
    paint.Pop();
}
