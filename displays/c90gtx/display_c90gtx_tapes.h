#pragma once
// The primary flight display's speed tape, altitude tape and vertical speed scale, and the rolling
// drums their readouts (and the standby instrument's) are made of. Included at the end of
// display_c90gtx.h.
#include "displays/c90gtx/display_c90gtx.h"

#include <cmath>

namespace c90gtx_tapes
{
// Knots and feet of the tapes, their drums and the scale's pointers are held to this: beyond it the
// numbers mean nothing and the drums' integers stay far from overflow. The selected values' and the
// vertical speed's readouts take their inputs unheld, and show nothing beyond the readout's range;
// the drums show nothing when their input, unheld, is beyond that range.
inline constexpr float32 kValueLimit = 1e6f;

// A digit or a small number as text, no leading zeros.
inline void Number(zvstring& text, float64 value) { display_frame::AssignReadout(text, value); }

// 0..m-1 for any integer (so that 9 lies below 0).
inline int64 Wrap(int64 value, int64 m) { return ((value % m) + m) % m; }

// The fraction of a value of at least 0 (the value itself below 1).
inline float64 Fraction(float64 value) { return value - std::floor(value); }

// Sizes of a three-column drum readout: text size S (digit pitch 0.8 S), the units column at x1
// with its window +-h1, the tens and hundreds columns at x2 and x3 with their window +-h2.
struct drum_sizes
{
    float32 size;
    float32 x1, h1;
    float32 x2, x3, h2;
};

inline constexpr drum_sizes kPFDSpeedDrum = {37.7f, 55.6f, 36, 38.6f, 21.6f, 18};
inline constexpr drum_sizes kStandbySpeedDrum = {37.7f, 48.4f, 36, 33.4f, 18.4f, 18};

// Sizes of the altitude readout's columns: the hundreds, thousands and ten-thousands columns at
// x[0..2] with their window +-window, size S (pitch 0.8 S), drawn with the style given.
struct altitude_drum_sizes
{
    float32 x[3];
    float32 window;
    float32 size;
};

inline constexpr altitude_drum_sizes kPFDAltitudeDrum = {{-31, -46, -61}, 14.5f, 31.9f};
inline constexpr altitude_drum_sizes kStandbyAltitudeDrum = {{-33.6f, -48.6f, -63.6f}, 16, 31.9f};

// One digit of a drum column, right-aligned at y (relative to the column's scroll).
template <typename P>
void DrumDigit(P& paint, zvpaint_style& style, float32 size, float32 y, float64 value)
{
    zvstring text;
    Number(text, value);
    paint.TextStyled(0, y, text, size, 2, style);
}

// The three columns of a drum showing v (at least 0) in the current frame: units scrolling
// continuously, tens turning in the last tenth of each ten, hundreds in the last hundredth of
// each hundred.
template <typename P>
void DrawDrum(P& paint, zvpaint_style& style, const drum_sizes& d, float64 v)
{
    const float32 s = d.size;
    const float64 pitch = 0.8 * s;

    paint.PushTranslate(d.x1, 0);
    paint.SetGradientLine(0, -d.h1, 0, d.h1, style);
    const float64 f = v >= 1 ? Fraction(v) : v;
    paint.PushTranslate(0, float32(-pitch * f));
    const int64 u = Wrap(zvmath::TruncateInt64(v), 10);
    DrumDigit(paint, style, s, -0.5f * s, float64(u));
    DrumDigit(paint, style, s, 0.3f * s, float64(Wrap(u + 1, 10)));
    DrumDigit(paint, style, s, 1.1f * s, float64(Wrap(u + 2, 10)));
    if (v > 1)
    {
        DrumDigit(paint, style, s, -1.3f * s, float64(Wrap(u - 1, 10)));
        DrumDigit(paint, style, s, -2.3f * s, float64(Wrap(u - 2, 10)));
    }
    paint.Pop();
    paint.Pop();

    paint.PushTranslate(d.x2, 0);
    paint.SetGradientLine(0, -d.h2, 0, d.h2, style);
    const float64 f10 = v >= 10 ? Fraction(v / 10) : v / 10;
    const bool tens_turn = f10 > 0.9;
    if (tens_turn)
        paint.PushTranslate(0, float32(-pitch * 10 * (f10 - 0.9)));
    const int64 t = Wrap(zvmath::TruncateInt64(v / 10), 10);
    if (v > 10)
        DrumDigit(paint, style, s, -0.5f * s, float64(t));
    DrumDigit(paint, style, s, 0.3f * s, float64(Wrap(t + 1, 10)));
    DrumDigit(paint, style, s, -1.3f * s, float64(Wrap(t - 1, 10)));
    if (tens_turn)
        paint.Pop();
    paint.Pop();

    paint.PushTranslate(d.x3, 0);
    paint.SetGradientLine(0, -d.h2, 0, d.h2, style);
    const float64 f100 = v >= 100 ? Fraction(v / 100) : v / 100;
    const bool hundreds_turn = f100 > 0.99;
    if (hundreds_turn)
        paint.PushTranslate(0, float32(-pitch * 100 * (f100 - 0.99)));
    // Not reduced: 1000 kt and more show their whole count of hundreds.
    const int64 h = zvmath::TruncateInt64(v / 100);
    if (v > 100)
        DrumDigit(paint, style, s, -0.5f * s, float64(h));
    DrumDigit(paint, style, s, 0.3f * s, float64(h + 1));
    if (h >= 1)
        DrumDigit(paint, style, s, -1.3f * s, float64(h - 1));
    if (hundreds_turn)
        paint.Pop();
    paint.Pop();
}

// The altitude readout's drums for a feet (the readout box's right edge at x 0 of the frame): the
// twenty-foot drum (style A) and the hundreds, thousands and ten-thousands columns (style given).
// Below 0 ft the drums show the altitude's magnitude and a "-" stands left of the thousands: the
// digits keep rolling the same way they do above 0.
template <typename P>
void DrawAltitudeDrums(P& paint, zvpaint_style& twenty_style, zvpaint_style& column_style,
                       const altitude_drum_sizes& d, float64 feet)
{
    const float64 a = std::fabs(feet);

    // Twenty-foot drum: the last two digits rounded down to twenty, scrolling through each twenty.
    paint.SetGradientLine(0, -36, 0, 36, twenty_style);
    const float64 whole = std::floor(a);
    const int64 w = Wrap(zvmath::TruncateInt64(whole - std::fmod(whole, 20)), 100);
    const float64 f20 = a >= 20 ? std::fmod(a, 20) * 0.05 : a * 0.05;
    paint.PushTranslate(-4, float32(-23.2 * f20));
    const struct
    {
        int64 offset;
        float32 y;
    } rows[] = {{0, -14.5f}, {20, 8.7f}, {40, 31.9f}, {-20, -37.7f}, {-40, -66.7f}};
    for (const auto& row : rows)
    {
        zvstring text;
        zvstring::AssignInt64(text, Wrap(w + row.offset, 100), 2, 10);
        paint.TextStyled(0, row.y, text, 29, 2, twenty_style);
    }
    paint.Pop();

    // The columns above it: each turns in the last tenth, hundredth and thousandth of its unit.
    const float64 pitch = 0.8 * d.size;
    const int64 hundreds = zvmath::TruncateInt64(a / 100);
    const struct
    {
        float64 unit;       // feet per step of the column
        float64 threshold;  // fraction of the next unit above which the column turns
        float64 turn;       // steps of the column per unit of that fraction
        int64 value;
        bool reduced;       // digits modulo 10 (the ten-thousands count is not reduced)
    } columns[] = {
        {100, 0.9, 10, Wrap(hundreds, 10), true},
        {1000, 0.99, 100, Wrap(hundreds / 10, 10), true},
        {10000, 0.999, 1000, hundreds / 100, false},
    };
    for (int i = 0; i < 3; ++i)
    {
        const auto& c = columns[i];
        paint.PushTranslate(d.x[i], 0);
        paint.SetGradientLine(0, -d.window, 0, d.window, column_style);
        const float64 fraction = Fraction(a / c.unit);
        const bool turning = fraction > c.threshold;
        if (turning)
            paint.PushTranslate(0, float32(-pitch * c.turn * (fraction - c.threshold)));
        if (a > c.unit)
            DrumDigit(paint, column_style, d.size, -15.95f, float64(c.value));
        DrumDigit(paint, column_style, d.size, 9.57f, float64(c.reduced ? Wrap(c.value + 1, 10) : c.value + 1));
        if (c.reduced)
            DrumDigit(paint, column_style, d.size, -41.47f, float64(Wrap(c.value - 1, 10)));
        else if (c.value >= 1)
            DrumDigit(paint, column_style, d.size, -41.47f, float64(c.value - 1));
        if (turning)
            paint.Pop();
        paint.Pop();
    }
    if (feet < 0)
    {
        static const zvstring minus("-");
        // Left of the highest column that shows a digit of its own.
        const float32 x = a > 10000 ? 2 * d.x[2] - d.x[1] : d.x[2];
        paint.TextStyled(x, -15.95f, minus, d.size, 2, column_style);
    }
}
}  // namespace c90gtx_tapes

template <typename P>
void display_c90gtx::DrawSpeedTape(P& paint)
{
    using namespace c90gtx_tapes;
    const display_c90gtx_state& s = state;
    // Without a speed the tape has no scale and the readout no drums; box and frame stay.
    const bool known = std::isfinite(s.IndicatedAirSpeed);
    const float32 v = c90gtx::Sane(s.IndicatedAirSpeed, kValueLimit) * c90gtx::kKnotsPerMetrePerSecond;
    // Canvas y of the speed k: 3 units per knot, the current speed at 717.
    const auto y_of = [v](float32 k) { return 717 + (k - v) * 3; };

    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(81, 567, 60, 300);
    paint.PushClipRect(81, 567, 120, 300);
    // A never-exceed speed without a value starts no red band.
    const float32 never_exceed =
        std::isfinite(s.Vne) ? c90gtx::Sane(s.Vne, kValueLimit) * c90gtx::kKnotsPerMetrePerSecond : INFINITY;
    static const zvstring names[] = {zvstring("Vc"),  zvstring("Va"),   zvstring("Vlo"),
                                     zvstring("App"), zvstring("Down"), zvstring("Vs")};
    const float32 speeds[] = {s.Vc, s.Va, s.Vlor, s.Vfea, s.Vfed, s.Vs};
    if (known)
    {
        const int32 b = display_frame::ToInt(float64(v) * 0.05) * 20;
        for (int32 f = b - 60; f <= b + 60; f += 20)
        {
            const float32 g = y_of(float32(f)) - 14.5f;
            if (f < 0 || g < 492.5f || g > 927)
                continue;
            paint.PushTranslate(141, g);
            if (float32(f) >= never_exceed)
            {
                // Red from the never-exceed speed up: two lines along the tape's edge.
                const float32 r = (never_exceed - float32(f)) * 3;
                display_draw::SetColour(paint, c90gtx_red);
                paint.Line(-2, 14.5f + r, -2, 300 + r, 4);
                paint.Line(0, 14.5f + r, 0, 300 + r, 4);
            }
            else
            {
                display_draw::SetColour(paint, c90gtx_white);
                paint.Line(-1, 14.5f, -1, 300, 2);
            }
            display_draw::SetColour(paint, c90gtx_white);
            paint.Line(-10, 44.5f, 0, 44.5f, 2);
            paint.Line(-14, 14.5f, 0, 14.5f, 2);
            zvstring label;
            Number(label, f);
            paint.Text(-16, 0, label, 29, 2);
            // A mark belongs to the label at or below it; one without a value lies at none.
            for (int32 i = 0; i < 6; ++i)
            {
                const float32 knots = c90gtx::Sane(speeds[i], kValueLimit) * c90gtx::kKnotsPerMetrePerSecond;
                if (float32(f) <= knots && knots < float32(f + 20))
                    paint.Text(1, (knots - float32(f)) * 3, names[i], 20.3f, 0);
            }
            paint.Pop();
        }
    }
    paint.Pop();

    // Readout box with its pointer on the tape's edge at the current speed.
    paint.PushTranslate(69, 716);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(0, -18, 36, 36);
    paint.FillRect(36, -36, 21.6f, 72);
    paint.FillTriangle(72, 0, 57.6f, 10, 57.6f, -10);
    display_draw::SetColour(paint, c90gtx_white);
    static constexpr float32 kOutline[][4] = {
        {0, -18, 0, 18},         {0, 18, 36, 18},         {0, -18, 36, -18},       {36, -18, 36, -36},
        {36, 18, 36, 36},        {36, 36, 57.6f, 36},     {36, -36, 57.6f, -36},   {57.6f, -36, 57.6f, -10},
        {57.6f, 36, 57.6f, 10},  {57.6f, -10, 72, 0},     {57.6f, 10, 72, 0},
    };
    for (const auto& l : kOutline)
        paint.Line(l[0], l[1], l[2], l[3], 2);
    // The drums of a speed below 0 show 0; a speed no number can show rolls none (not the hold's).
    if (display_frame::Showable(c90gtx::InUnit(s.IndicatedAirSpeed, c90gtx::kKnotsPerMetrePerSecond)))
        DrawDrum(paint, StyleA, kPFDSpeedDrum, v > 0 ? float64(v) : 0.0);

    // Selected speed above the tape.
    paint.PushTranslate(12, 150);
    display_draw::SetColour(paint, c90gtx_cyan);
    paint.Line(22.5f, 10, 30, 10, 2);
    paint.Line(22.5f, 24.5f, 30, 24.5f, 2);
    paint.Line(30, 10, 30, 24.5f, 2);
    paint.Line(0, 17.25f, 22.5f, 24.5f, 2);
    paint.Line(0, 17.25f, 22.5f, 10, 2);
    zvstring selected;
    Number(selected, c90gtx::InUnit(s.SelectedSpeed, c90gtx::kKnotsPerMetrePerSecond) + 0.5);
    c90gtx::TextIfAny(paint, 33, 4, selected, 29, 0);
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawAltitudeTape(P& paint)
{
    using namespace c90gtx_tapes;
    const display_c90gtx_state& s = state;
    // Without an altitude the tape has no scale and the readout no drums; box and pointer stay.
    const bool known = std::isfinite(s.Altitude);
    const float32 a = c90gtx::Sane(s.Altitude, kValueLimit) * c90gtx::kFeetPerMetre;
    // Canvas y of the altitude k: 0.62 units per foot, the current altitude at 722.
    const auto y_of = [a](float32 k) { return 722 + (k - a) * 0.62f; };

    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(562, 567, 100, 310);
    display_draw::SetColour(paint, c90gtx_white);
    paint.PushClipRect(562, 567, 100, 310);
    static const zvstring hundreds_zeros("00");
    if (known)
    {
        const int32 b = display_frame::ToInt(float64(a) * 0.01) * 100;
        for (int32 f = b - 300; f <= b + 300; f += 100)
        {
            const float32 g = y_of(float32(f)) - 14.5f;
            if (f < 0 || g < 538 || g > 877)
                continue;
            paint.PushTranslate(647, g);
            paint.Line(4, 14.5f, 15, 14.5f, 2);
            zvstring count;
            Number(count, f / 100);
            paint.Text(-30, 0, count, 29, 2);
            paint.Text(-30, 0, hundreds_zeros, 29, 0);
            paint.Pop();
        }
    }
    paint.Pop();

    // Readout box, open to the right where the pointer sits.
    paint.PushTranslate(647, 721);
    display_draw::SetColour(paint, c90gtx_background);
    paint.FillRect(-77, -36, 77, 72);
    display_draw::SetColour(paint, c90gtx_white);
    paint.Line(-77, -36, -77, 36, 2);
    paint.Line(0, 36, -77, 36, 2);
    paint.Line(0, -36, -77, -36, 2);
    // The drums are a readout: an altitude no number can show rolls none (not the hold's).
    if (display_frame::Showable(c90gtx::InUnit(s.Altitude, c90gtx::kFeetPerMetre)))
        DrawAltitudeDrums(paint, StyleA, StyleB, kPFDAltitudeDrum, a);

    display_draw::SetColour(paint, c90gtx_background);
    paint.FillTriangle(10, 0, 0, 10, 0, -10);
    display_draw::SetColour(paint, c90gtx_white);
    paint.Line(0, 36, 0, 10, 2);
    paint.Line(0, -36, 0, -10, 2);
    paint.Line(0, -10, 10, 0, 2);
    paint.Line(0, 10, 10, 0, 2);

    // Selected altitude to the nearest foot: a value converted from metres (4999.99 ft) shows
    // its intended 5000 and a real 5005 stays 5005. The thousands stand left of the last three
    // digits, larger; below 0 ft the thousands carry the "-".
    const float64 selected = std::floor(c90gtx::InUnit(s.SelectedAltitude, c90gtx::kFeetPerMetre) + 0.5);
    if (display_frame::Showable(selected))
    {
        const float64 magnitude = std::fabs(selected);
        const float64 thousands = std::floor(magnitude / 1000);
        zvstring last;
        display_frame::AssignReadout(last, std::fmod(magnitude, 1000), 3);
        display_draw::SetColour(paint, c90gtx_cyan);
        paint.Text(-4, 169.5f, last, 29, 2);
        if (thousands != 0 || selected < 0)
        {
            zvstring head;
            if (selected < 0)
                head.AppendChar(u'-');
            if (thousands != 0)
            {
                zvstring digits;
                display_frame::AssignReadout(digits, thousands);
                head += digits;
            }
            float32 w = 0, h = 0;
            paint.TextSize(last, 29, w, h);
            paint.Text(-4 - w, 169.5f, head, 31.9f, 2);
        }
    }
    paint.Pop();
}

template <typename P>
void display_c90gtx::DrawVerticalSpeed(P& paint)
{
    const display_c90gtx_state& s = state;
    const bool known = std::isfinite(s.VerticalSpeed);
    const float32 speed = c90gtx::Sane(s.VerticalSpeed, c90gtx_tapes::kValueLimit);
    paint.PushTranslate(672, 540);
    display_draw::SetColour(paint, c90gtx_dark_blue);
    paint.FillRect(0, 0, 50, 370);
    // The scale's zero level with the attitude centre.
    paint.PushTranslate(0, 185);
    display_draw::SetColour(paint, c90gtx_white);
    for (int32 i = -4; i <= 4; ++i)
    {
        const float32 m = float32(i) * 0.25f;
        paint.Line(40, m * 128.8f, 20, m * 148, 2);
    }
    // Thousands of feet per minute at the marks 0.5, 0.75 and 1.
    static const zvstring labels[] = {zvstring("1"), zvstring("2"), zvstring("4")};
    const float32 label_marks[] = {0.5f, 0.75f, 1};
    for (int32 i = 0; i < 3; ++i)
        for (const float32 sign : {1.0f, -1.0f})
            paint.Text(15, sign * label_marks[i] * 148 - 11.6f, labels[i], 23.2f, 2);

    // 500, 1000, 2000 and 4000 ft/min at the marks 0.25, 0.5, 0.75 and 1.
    const float32 n = c90gtx::Limit(speed * c90gtx::kVerticalSpeedScalePerMetrePerSecond, -1, 1);
    const float32 size = n < 0 ? -n : n;
    const float32 sign = n < 0 ? -1.0f : 1.0f;
    float32 mark = n;
    if (size <= 0.25f)
        mark = 2 * n;
    else if (size <= 0.5f)
        mark = n + sign * 0.25f;
    else if (size < 1)
        mark = n / 2 + sign * 0.5f;
    display_draw::SetColour(paint, c90gtx_green);
    if (known)
        paint.Line(50, mark * 120, 20, mark * 148, 2);
    paint.Pop();

    // Feet per minute to the nearest hundred, shown from 200 on. The product is single precision, as
    // the state: in double the factor's float value, below 60 / 0.3048 / 100, would round a value on
    // an odd multiple of 50 ft/min toward zero (2250 to 2200). A huge input gives infinity, which
    // the readout does not show.
    const float64 hundreds = std::round(float64(s.VerticalSpeed * c90gtx::kHundredFeetPerMinutePerMetrePerSecond));
    const float64 q = std::fabs(hundreds * 100);
    zvstring text;
    if (q > 100 && display_frame::AssignReadout(text, q))
    {
        if (speed > 0)
            paint.Text(50, 375, text, 23.2f, 2);
        else
            paint.Text(50, 0, text, 23.2f, 34);
    }

    if (s.FlightDirectorActive && std::isfinite(s.TargetVerticalSpeed))
    {
        const float32 y = c90gtx::Limit(185 + c90gtx::Sane(s.TargetVerticalSpeed, c90gtx_tapes::kValueLimit) * 9.10433f,
                                        9, 361);
        display_draw::SetColour(paint, c90gtx_magenta);
        paint.Circle(27, y, 7, 2);
    }
    paint.Pop();
}
