#pragma once
// Screen 1 of display_a320, the standby instrument: attitude sphere, speed scale on the left,
// altitude scale with its rolling readout on the right, the barometric reference, the Mach number
// and the altitude in metres on a 377 x 377 canvas. Included at the end of display_a320.h.
#include "displays/a320/display_a320.h"

#include <algorithm>
#include <cmath>

namespace display_a320_isis
{
inline constexpr float32 kSide = 377;

// Inputs arrive unchecked: a value that is not finite is taken as 0 while the elements it places
// are left out, and a huge one is held to a
// range whose integer arithmetic cannot overflow.
inline float64 Sane(float32 value, float64 limit)
{
    if (!std::isfinite(value))
        return 0;
    return zvmath::ClampNaNToLow(float64(value), -limit, limit);
}

// Floored remainder: stays in 0..m for negative values too.
inline float64 FlooredMod(float64 value, float64 m) { return value - std::floor(value / m) * m; }
inline int64 WrapDigit(int64 value, int64 m) { return ((value % m) + m) % m; }

// The fractional part of a value, with the sign of the value.
inline float64 Fraction(float64 value) { return value - std::trunc(value); }

// The ladder labels 10 to 90, made once.
const zvstring& LadderLabel(int64 tens);
}  // namespace display_a320_isis

template <typename P>
void display_a320::RenderStandbyInstrument(P& paint)
{
    using namespace display_a320_isis;
    ReadStandbyInputs();
    display_frame::BeginScreen(paint, kSide, kSide, a320_background);
    DrawIsisAttitude(paint);
    DrawStandbySpeedScale(paint);
    DrawIsisAltitude(paint);

    // Barometric reference, standing centred on (188, 11).
    static const zvstring standard("STD");
    display_draw::SetColour(paint, a320_bright_cyan);
    if (state.StandardPressureSelected)
        paint.Text(188, 11, standard, 26.1f, 1);
    else
    {
        // A setting with no value shows no number.
        zvstring hectopascals;
        if (display_frame::AssignReadout(hectopascals, std::trunc(float64(state.PressureSetting) * 0.01)))
            paint.Text(188, 11, hectopascals, 26.1f, 1);
    }

    zvstring digits;
    // In single precision like the input, so that 0.455 rounds up to .46; no value, no number.
    if (state.MachNumber > 0.45f &&
        display_frame::AssignReadout(digits, std::trunc(float64(state.MachNumber * 100.0f + 0.5f)), 2))
    {
        zvstring mach('.');
        mach += digits;
        display_draw::SetColour(paint, a320_green);
        paint.Text(78, 15, mach, 23.2f, 2);
    }

    // Altitude in metres to the nearest ten, halves away from zero.
    display_draw::RectFrameColour(paint, 170, 325, 141, 28, 2, a320_yellow_2);
    zvstring metres;
    display_draw::SetColour(paint, a320_green);
    if (display_a320_readout::AssignNearestTenMetres(metres, state.Altitude))
        paint.Text(170 + 103, 325, metres, 29, 2);
    static const zvstring unit("M");
    display_draw::SetColour(paint, a320_bright_cyan);
    paint.Text(170 + 139, 325, unit, 29, 2);

    display_frame::EndScreen(paint, kSide, kSide, a320_veil);
}

template <typename P>
void display_a320::DrawIsisAttitude(P& paint)
{
    using namespace display_a320_isis;
    constexpr float32 kPerRadian = 262.0852f;
    constexpr float32 kPerDegree = 4.573913f;
    const float64 pitch = Sane(state.PitchAngle, zvmath::kPi);
    const float32 bank = float32(Sane(state.BankAngle, zvmath::kPi));
    const float32 sideslip = float32(Sane(state.BalanceIndicator, 10));
    const float32 shift = float32(pitch) * -kPerRadian;
    // Without pitch or bank the sphere, ladder and the indices turning with the bank are left out.
    const bool attitude = std::isfinite(state.PitchAngle) && std::isfinite(state.BankAngle);

    paint.PushClipRect(67, 51, 238, 263);
    paint.PushTranslate(186, 182.5f);
    paint.PushRotate(bank);
    paint.SetGradientLine(0, -118.35f, 0, 91.57353f, FadeStyleWhite);

    static constexpr display_draw::attitude_sphere kSphere = {
        .half_width = 238, .sky_height = 526, .ground_height = 526, .sky = a320_blue, .ground = a320_brown,
        .line = a320_white, .line_end = 476, .line_width = 2};
    display_draw::AttitudeSphere(paint, state.PitchAngle, state.BankAngle, shift, kSphere);

    // Side slip index: a white wedge with a dark one inside, both fading at their ends.
    if (attitude && std::isfinite(state.BalanceIndicator))
    {
        paint.PushTranslate(sideslip * -42.975f, 117.35f);
        paint.SetGradientLine(0, -22.776468f, 0, -12.384163f, FadeStyleWhite2);
        paint.FillTriangleStyled(0, 0, -15.15f, -22.776468f, 15.15f, -22.776468f, FadeStyleWhite2);
        paint.SetGradientLine(0, -21.044418f, 0, -14.98224f, FadeStyleBlack);
        paint.FillTriangleStyled(0, -5.464102f, -12.15f, -24.50852f, 12.15f, -24.50852f, FadeStyleBlack);
        paint.Pop();
    }

    if (attitude)
    {
        paint.PushTranslate(0, 117.35f);
        display_draw::TriangleFilledOutlined(paint, 0, 0, -7.89f, -13.665882f, 7.89f, -13.665882f, 3, a320_white,
                                             a320_background);
        paint.Pop();
    }

    // Ladder around the pitch in whole tens of degrees.
    paint.PushTranslate(0, shift);
    FadeStyleWhite.SetColor(a320_white);
    const int64 e = 10 * int64(display_frame::ToInt(pitch * 5.73));
    const int64 ladder_end = attitude ? e + 40 : e - 50;
    for (int64 v = e - 50; v < ladder_end; v += 10)
    {
        const float32 y = float32(v) * kPerDegree;
        paint.LineStyled(-22.5f, y, 22.5f, y, 2, FadeStyleWhite);
        paint.LineStyled(-15, y + 22.869566f, 15, y + 22.869566f, 1, FadeStyleWhite);
        if (v + 10 >= 0 && v + 10 <= 30)
        {
            paint.LineStyled(-7.5f, y + 11.434783f, 7.5f, y + 11.434783f, 1, FadeStyleWhite);
            paint.LineStyled(-7.5f, y + 34.304348f, 7.5f, y + 34.304348f, 1, FadeStyleWhite);
        }
    }
    for (int64 v = std::max<int64>(e - 50, -90); v < std::min<int64>(ladder_end, 100); v += 10)
    {
        if (v == 0)
            continue;
        const float32 y = float32(v) * kPerDegree;
        const zvstring& label = LadderLabel(v < 0 ? -v : v);
        paint.TextStyled(-44.5f, y - 11.6f, label, 23.2f, 2, FadeStyleWhite);
        paint.TextStyled(42.5f, y - 11.6f, label, 23.2f, 0, FadeStyleWhite);
    }
    paint.Pop();
    paint.Pop();  // the rotation

    // Aircraft symbol: two wings with a dark inside and the centre square.
    paint.PushTranslate(0, -4);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(-76.755005f, -1, 34.113335f, 6);
    paint.FillRect(42.641666f, -1, 34.113335f, 6);
    paint.FillRect(-50.641666f, -10.958333f, 8, 10.958333f);
    paint.FillRect(42.641666f, -10.958333f, 8, 10.958333f);
    display_draw::SetColour(paint, a320_yellow_2);
    for (const float32 side : {1.0f, -1.0f})
    {
        const float32 a = -76.755005f * side;
        const float32 b = -42.641666f * side;
        const float32 c = -50.641666f * side;
        paint.Line(a, 6, b, 6, 2);
        paint.Line(a, -2, c, -2, 2);
        paint.Line(c, -10.958333f, b, -10.958333f, 2);
        paint.Line(a, -2, a, 4, 2);
        paint.Line(c, -8.958333f, c, -4, 2);
        paint.Line(b, 6, b, -10.958333f, 2);
    }
    display_draw::FillRectBordered(paint, -5, -5, 10, 10, 2, a320_yellow_2, a320_background);
    paint.Pop();

    // Bank scale: the arc, the zero index and marks at 10, 20, 30, 45 and 60 degrees.
    display_draw::SetColour(paint, a320_white);
    paint.ArcBand(0, 0, 118.35f, 2, 1.047f, 2.11145f);
    for (int32 b = -60; b <= 60; b += 5)
    {
        const int32 size = b < 0 ? -b : b;
        const bool mark = size == 10 || size == 20 || size == 30 || size == 45 || size == 60;
        if (b != 0 && !mark)
            continue;
        paint.PushRotate(float32(b) * 0.017452007f);
        paint.PushTranslate(0, 118.35f);
        if (b == 0)
        {
            display_draw::SetColour(paint, a320_yellow_2);
            paint.FillTriangle(0, 0, 7.0148f, 12.15f, -7.0148f, 12.15f);
        }
        else
        {
            display_draw::SetColour(paint, a320_white);
            paint.Line(0, 12.15f, 0, 0, 2);
        }
        paint.Pop();
        paint.Pop();
    }
    paint.Pop();  // the centre
    paint.Pop();  // the clip
}

template <typename P>
void display_a320::DrawStandbySpeedScale(P& paint)
{
    using namespace display_a320_isis;
    constexpr float32 kPerKnot = 3.0941176f;
    constexpr float32 kPerMark = 15.470589f;
    // Up to a speed no aircraft flies, so that every mark value fits an integer.
    const float64 knots = std::max(Sane(state.IndicatedAirspeed, 1e6) * 1.9438444, 30.0);
    const int64 b0 = 5 * int64(display_frame::ToInt(knots / 5));
    const float32 y0 = 43.26471f - float32(knots - float64(b0)) * kPerKnot;

    paint.PushClipRect(12, 51, 55, 263);
    display_draw::SetColour(paint, a320_white);
    // With no speed the scale has no marks to place.
    const int32 marks = std::isfinite(state.IndicatedAirspeed) ? 20 : 0;
    for (int32 i = 0; i < marks; ++i)
    {
        const int64 b = b0 - 45 + 5 * i;
        const float32 y = y0 + kPerMark * float32(i);
        if (b < 30 || y < 35.52941f || y > 329.47058f)
            continue;
        if (b % 20 == 0)
        {
            paint.Line(67 - 7, y, 67, y, 2);
            zvstring label;
            zvstring::AssignInt64(label, b, 3, 10);
            paint.Text(67 - 7, y, label, 29, 0x12);
        }
        else if (b % 10 == 0)
            paint.Line(67 - 14, y, 67, y, 2);
        else if (b <= 250)
            paint.Line(67 - 7, y, 67, y, 2);
    }
    paint.Pop();

    // The pointer at the current speed, on a dark patch.
    paint.PushTranslate(67, 182.5f);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(0, -8, 13.856406f, 16);
    display_draw::SetColour(paint, a320_yellow);
    paint.FillTriangle(0, 0, 13.856406f, -8, 13.856406f, 8);
    paint.Pop();
}

template <typename P>
void display_a320::DrawIsisAltitude(P& paint)
{
    using namespace display_a320_isis;
    constexpr float32 kPerFoot = 0.17533334f;
    // Feet, held where every column digit and drum step fits an integer.
    const float64 feet = Sane(state.Altitude, 1e8) * 3.28084;
    // With no altitude neither the scale nor the readout's digits are drawn; the window stays.
    const bool known = std::isfinite(state.Altitude);
    // The drum and columns are a readout of the unheld feet: beyond every readout they show no
    // digits, as with no value; the scale stays held at its end.
    const bool readable = known && display_frame::Showable(float64(state.Altitude) * 3.28084);

    // Scale: a mark every 100 ft, labelled in hundreds every 500 ft; none at all below 0 ft.
    if (known && feet >= 0)
    {
        paint.PushClipRect(305, 51, 66, 263);
        display_draw::SetColour(paint, a320_white);
        const int64 hundreds = zvmath::TruncateInt64(feet / 100);
        int64 g = 100 * hundreds - 800;
        float32 y = 42.233337f - float32(feet - float64(100 * hundreds)) * kPerFoot;
        for (int32 step = 0; step < 17; ++step, g += 100, y += 17.533333f)
        {
            if (g < 0 || y < 22 || y > 314)
                continue;
            if (g % 500 == 0)
            {
                paint.Line(305, y, 305 + 6, y, 2);
                zvstring label;
                zvstring::AssignInt64(label, g / 100, 3, 10);
                paint.Text(305 + 12, y, label, 29, 0x10);
            }
            else
                paint.Line(305, y, 305 + 12, y, 2);
        }
        paint.Pop();
    }

    // Readout window.
    paint.PushTranslate(321, 181.5f);
    display_draw::SetColour(paint, a320_background);
    paint.FillRect(0, -28, 35, 56);
    paint.FillRect(-55, -16, 90, 32);
    display_draw::SetColour(paint, a320_yellow);
    paint.Line(0, 28, 50, 28, 2);
    paint.Line(0, -28, 50, -28, 2);
    paint.Line(0, 16, -55, 16, 2);
    paint.Line(0, -16, -55, -16, 2);
    paint.Line(0, -16, 0, -28, 2);
    paint.Line(0, 16, 0, 28, 2);
    paint.Line(-55, -16, -55, 16, 2);

    // The last two digits on a drum in 20 ft steps, fading out beyond the window.
    FadeStyleWhite.SetColor(a320_green);
    paint.SetGradientLine(0, -28, 0, 28, FadeStyleWhite);
    if (readable)
    {
        const int64 d = zvmath::TruncateInt64(std::floor(feet));
        const int64 w = WrapDigit(d - WrapDigit(d, 20), 100);
        const float32 f = float32(-FlooredMod(feet, 20) / 20);
        paint.PushTranslate(31, f * 29);
        const struct
        {
            int64 offset;
            float32 y;
        } rows[] = {{0, -14.5f}, {20, 14.5f}, {40, 43.5f}, {-20, -43.5f}, {-40, -72.5f}};
        for (const auto& row : rows)
        {
            zvstring digits;
            zvstring::AssignInt64(digits, WrapDigit(w + row.offset, 100), 2, 10);
            paint.TextStyled(0, row.y, digits, 29, 2, FadeStyleWhite);
        }
        paint.Pop();
    }

    // Hundreds, thousands and ten-thousands columns; each rolls to its next digit in the last
    // tenth, hundredth or thousandth of its own unit.
    paint.SetGradientLine(0, -16, 0, 16, FadeStyleWhite);
    const struct
    {
        float64 unit;
        float32 x;
        float64 roll_from;
        float64 roll_per;
        bool wraps;
    } columns[] = {
        {100, -2, 0.9, -255.2, true},
        {1000, -19, 0.99, -2552, true},
        {10000, -36, 0.999, -1000 * 25.52, false},
    };
    for (const auto& column : columns)
    {
        if (!readable)
            break;
        const float64 units = feet / column.unit;
        const int64 whole = zvmath::TruncateInt64(units);
        const int64 digit = column.wraps ? WrapDigit(whole, 10) : whole;
        const float64 q = Fraction(units);
        const float32 roll = q > column.roll_from ? float32((q - column.roll_from) * column.roll_per) : 0;
        paint.PushTranslate(column.x, roll);
        zvstring text;
        zvstring::AssignInt64(text, WrapDigit(digit + 1, 10), 0, 10);
        paint.TextStyled(0, 9.57f, text, 31.9f, 2, FadeStyleWhite);
        if (feet >= column.unit)
        {
            zvstring::AssignInt64(text, digit, 0, 10);
            paint.TextStyled(0, -15.95f, text, 31.9f, 2, FadeStyleWhite);
        }
        zvstring::AssignInt64(text, WrapDigit(digit - 1, 10), 0, 10);
        paint.TextStyled(0, -41.47f, text, 31.9f, 2, FadeStyleWhite);
        paint.Pop();
    }
    paint.Pop();
}
