#pragma once
// The altitude tapes of screens 1 and 8: the moving scale in feet, the selected-altitude bug, the
// MDA marker, the rolling drum in its pointer box and the selected altitude above the tape. Screen
// 8 draws the same element larger and all in white. Included by display_q400.h after the class.
#include <cmath>
#include <optional>

namespace q400_altitude
{
struct geometry
{
    bool hud;
    float32 x, y;        // tape origin: centre line, left edge of the scale
    float32 half;        // half height of the tape
    float32 per_foot;    // canvas units per foot
    float32 per_metre;   // and per metre
    float32 frame;       // frame line width
    float32 major, minor, tick;
    float32 label_x, label_size;
    float32 pair_size, pair_step;
    float32 big_size, big_step;
    float32 hundreds_size, hundreds_step;
    float32 drum_x;      // the drum's origin in the box
    float32 box_half;    // half height of the drum's gradient line
    float32 pairs_x, hundreds_x, thousands_x, ten_thousands_x;
};

inline constexpr geometry kScreen1 = {false, 498, 534,  158,  0.2872727f, 0.9424958f, 2,     12,    6,    2,
                                      66,    29,  29,   23.2f, 34.8f,     27.84f,     29,    23.2f, 70,   36,
                                      30.6f, 1.7f, -15.3f, -32.3f};
inline constexpr geometry kScreen8 = {true,  850,   401,    164,    0.2981818f, 0.9782869f, 3,      24,     12,
                                      3,     100.8f, 31.9f, 34.8f,  27.84f,     46.4f,      37.12f, 46.4f,  37.12f,
                                      89.6f, 52,     40,    -3.8f,  -26.6f,     -51.3f};

inline int32 Truncate(float64 value) { return display_frame::ToInt(value); }
// The drum's columns count no further (the ten-thousands column holds two digits): a farther
// altitude shows as that end.
inline constexpr float32 kMostFeet = 999999;
inline zvstring Integer(int64 value, int64 width = 0) { return zvstring::FromInt64(value, width, 10); }
}  // namespace q400_altitude

template <typename P>
void display_q400::DrawTenThousandsHatch(P& paint, float32 x, float32 y)
{
    paint.PushTranslate(x - 51, y - 18.85f);
    paint.PushClipRect(0, 5, 13.6f, 26.39f);
    paint.PushTranslate(0, -27.7f);
    for (int32 i = 0; i < 5; ++i)
        paint.LineStyled(0, 12.0f * float32(i), 27, 47.7f + 12.0f * float32(i), 3, PaintStyle[0]);
    paint.Pop();
    paint.Pop();
    paint.Pop();
}

template <typename P>
void display_q400::DrawCrossedBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 line_width,
                                  zvpaint_style style)
{
    const float32 w = 0.8f * width;
    const float32 h = 0.6f * height;
    paint.PushTranslate(x - w, y - h / 2);
    paint.LineStyled(0, 0, w, h, line_width, style);
    paint.LineStyled(w, 0, 0, h, line_width, style);
    paint.LineStyled(0, 0, 0, h, line_width, style);
    paint.LineStyled(w, 0, w, h, line_width, style);
    paint.LineStyled(0, h, w, h, line_width, style);
    paint.LineStyled(0, 0, w, 0, line_width, style);
    paint.Pop();
}

namespace q400_altitude
{
template <typename P>
void Tape(display_q400& d, P& paint, const geometry& g)
{
    const display_q400_state& s = d.state;
    // Feet in 32-bit floats, as the member holds the altitude: 980 ft stands exactly on its step.
    // Without a finite altitude the ground band, the scale, the markers on it and the drum are
    // not drawn.
    const bool known = std::isfinite(s.Altitude);
    const float32 a = float32(zvmath::ClampNaNToLow(s.Altitude * q400_pfd::kFeetPerMetre, -kMostFeet, kMostFeet));
    paint.PushTranslate(g.x, g.y);

    // 1. Background and ground band.
    if (!g.hud)
    {
        display_draw::SetColour(paint, q400_grey);
        paint.FillRect(0, -g.half, 70, 2 * g.half);
        const float32 elevation = d.IsPilot ? s.FMS1GroundElevation : s.FMS2GroundElevation;
        const float32 band = (elevation - s.Altitude) * g.per_metre + g.half;
        if (band >= 0 && std::isfinite(band))
        {
            display_draw::SetColour(paint, q400_brown);
            paint.FillRect(0, -g.half, 70, std::min(band, 2 * g.half));
        }
    }

    // 2. Frame.
    display_draw::SetColour(paint, g.hud ? q400_white : q400_white_c);
    const float32 frame_x = g.hud ? 1.5f : 1;
    const float32 left = g.hud ? -3 : -2;
    const float32 tick_left = g.hud ? -24 : -12;
    const float32 right = g.hud ? 112 : 70;
    paint.PushTranslate(frame_x, -g.half);
    paint.Line(left, 0, left, 2 * g.half, g.frame);
    paint.Line(tick_left, 0, right, 0, g.frame);
    paint.Line(tick_left, 2 * g.half, right, 2 * g.half, g.frame);
    paint.Pop();

    // 3. Scale, clipped to the tape.
    paint.PushClipRect(tick_left, -g.half, right - tick_left, 2 * g.half);
    display_draw::SetColour(paint, q400_white);
    const int32 hundreds = Truncate(float64(a) / 100);
    for (int32 k = -8; k <= 8 && known; ++k)
    {
        const int64 step = int64(hundreds) + k;
        const float32 v = float32(step * 100);
        const float32 y = (v - a) * g.per_foot;
        if (step % 5 == 0)
        {
            paint.Line(0, y, g.major, y, g.tick);
            const int64 label = step < 0 ? -step : step;
            paint.Text(g.label_x, y, Integer(g.hud ? label * 100 : label), g.label_size, 18);
        }
        else
            paint.Line(0, y, g.minor, y, g.tick);
    }

    // 4. Selected-altitude bug, held at the tape's ends.
    const float32 bug = std::clamp((s.SelectedAltitude - s.Altitude) * g.per_metre, -g.half, g.half);
    const q400_colour& bug_colour = s.AltitudeAlert ? q400_yellow : q400_cyan_d;
    if (std::isfinite(bug) && g.hud)
    {
        const float32 outline[14] = {-4, 0, -8, 8, -8, 24, 0, 24, 0, -24, -8, -24, -8, -8};
        paint.PushTranslate(-3, bug);
        paint.Polygon(outline, 7, 4);
        paint.Pop();
    }
    else if (std::isfinite(bug))
    {
        display_draw::SetColour(paint, bug_colour);
        paint.PushTranslate(-2, bug);
        paint.FillRect(-5, 5, 5, 10);
        paint.FillRect(-5, -15, 5, 10);
        paint.FillTriangle(0, 0, -5, -5, 0, -5);
        paint.FillTriangle(0, 0, 0, 5, -5, 5);
        paint.Pop();
    }

    // 5. MDA marker, unlimited: the clip cuts it.
    if (s.MinimumDescentAltitude > 0.001f && std::isfinite(s.MinimumDescentAltitude - s.Altitude))
    {
        const bool above = s.MinimumDescentAltitude > s.Altitude;
        paint.PushTranslate(0, (s.MinimumDescentAltitude - s.Altitude) * g.per_metre);
        if (g.hud)
        {
            display_draw::SetColour(paint, q400_white);
            paint.Line(-6.6f, 0, 112, 0, 4.5f);
            const float32 triangle[6] = {0, 0, -22, 16.5f, -22, -16.5f};
            const bool hidden = s.MinimumDescentAltitudeFlashing && !s.Flasher && above;
            paint.PolygonStyled(triangle, 3, 3, d.PaintStyle[hidden ? 7 : display_q400::kPlainStyle]);
        }
        else
        {
            display_draw::SetColour(paint,
                                    above && (!s.MinimumDescentAltitudeFlashing || s.Flasher) ? q400_yellow : q400_cyan);
            paint.Line(-4.5f, 0, 70, 0, 4);
            paint.FillTriangle(0, 0, -15, 7.5f, -15, -7.5f);
        }
        paint.Pop();
    }
    paint.Pop();

    // 6. Readout box fill.
    display_draw::SetColour(paint, q400_background);
    if (g.hud)
    {
        paint.FillTriangle(0, 0, 20, -26, 20, 26);
        paint.FillRect(20, -26, 69.6f, 52);
        paint.FillRect(89.6f, -52, 43, 104);
    }
    else
    {
        paint.FillTriangle(0, 0, 15, -18, 15, 18);
        paint.FillRect(15, -18, 55, 36);
        paint.FillRect(70, -36, 35, 72);
    }

    // 7. Drum: no digits beyond the int32 range in feet, though the scale stays held at its end.
    if (display_frame::Showable(float64(s.Altitude) * q400_pfd::kFeetPerMetre))
    {
        const float32 sign = a >= 0 ? 1 : -1;
        const int32 n = int32(sign) * Truncate(std::round(std::fabs(float64(a))));
        const int32 ten_thousands = std::abs(n / 10000);
        const int32 thousands = std::abs((n / 1000) % 10);
        const int32 hundred = std::abs((n / 100) % 10);
        const int32 twenties = std::abs((n / 20) % 5);
        const float32 frac = std::fabs(a / 20 - float32(n / 20));
        const float32 p = g.pair_step;
        const float32 b = g.big_step;
        zvpaint_style& fade = d.PaintStyle[0];
        paint.PushTranslate(g.drum_x, 0);
        paint.SetGradientLine(0, -g.box_half, 0, g.box_half, fade);

        paint.PushTranslate(g.pairs_x, -sign * frac * p);
        const int32 pair = 20 * twenties;
        const struct
        {
            int32 add;
            float32 rows;
        } pairs[] = {{0, 0}, {20, 1}, {40, 2}, {60, -2}, {80, -1}};
        for (const auto& q : pairs)
            paint.TextStyled(0, q.rows * sign * p, Integer((pair + q.add) % 100, 2), g.pair_size, 18, fade);
        paint.Pop();

        paint.SetGradientLine(0, -b / 2, 0, b / 2, fade);
        const bool rolling_hundreds = twenties == 4 && frac > 0;
        const bool rolling_thousands = hundred == 9 && rolling_hundreds;
        const bool rolling_ten_thousands = thousands == 9 && rolling_thousands;
        const float32 in = sign * (1 - frac);  // the incoming digit's offset in steps
        const float32 out = -sign * frac;      // the outgoing digit's

        if (rolling_hundreds)
        {
            paint.TextStyled(g.hundreds_x, in * g.hundreds_step, Integer((hundred + 1) % 10), g.hundreds_size, 18, fade);
            paint.TextStyled(g.hundreds_x, out * g.hundreds_step, Integer(hundred), g.hundreds_size, 18, fade);
        }
        else
            paint.TextStyled(g.hundreds_x, 0, Integer(hundred), g.hundreds_size, 18, fade);

        // No leading zero thousands below 10000 ft.
        const bool thousands_shown = thousands > 0 || ten_thousands > 0;
        if (rolling_thousands)
        {
            paint.TextStyled(g.thousands_x, in * b, Integer((thousands + 1) % 10), g.big_size, 18, fade);
            if (thousands_shown)
                paint.TextStyled(g.thousands_x, out * b, Integer(thousands), g.big_size, 18, fade);
        }
        else if (thousands_shown)
            paint.TextStyled(g.thousands_x, 0, Integer(thousands), g.big_size, 18, fade);

        // The ten-thousands digit is not taken modulo 10: above 99999 ft the drum shows 10.
        const auto ten_thousands_at = [&](float32 y, int32 digit) {
            if (digit > 0)
                paint.TextStyled(g.ten_thousands_x, y, Integer(digit), g.big_size, 18, fade);
            else if (g.hud)
                d.DrawCrossedBox(paint, g.ten_thousands_x, y, 19, 46.4f, 3, d.PaintStyle[0]);
            else
                d.DrawTenThousandsHatch(paint, 0, y);
        };
        if (rolling_ten_thousands)
        {
            paint.TextStyled(g.ten_thousands_x, in * b, Integer(ten_thousands + 1), g.big_size, 18, fade);
            ten_thousands_at(out * b, ten_thousands);
        }
        else
            ten_thousands_at(0, ten_thousands);
        paint.Pop();
    }

    // 9. Box outline and pointer.
    display_draw::SetColour(paint, q400_white);
    if (g.hud)
    {
        const float32 outline[18] = {0, 0, 20, -26, 89.6f, -26, 89.6f, -52, 132.6f, -52, 132.6f, 52, 89.6f, 52, 89.6f, 26,
                                     20, 26};
        paint.Polygon(outline, 9, 3);
        paint.Line(0, 0, -24, 0, 6);
    }
    else
    {
        const float32 outline[18] = {0, 0, 15, -18, 70, -18, 70, -36, 105, -36, 105, 36, 70, 36, 70, 18, 15, 18};
        paint.Polygon(outline, 9, 2);
        paint.Line(0, 0, -12, 0, 4);
    }

    // 10. Negative altitude.
    if (s.Altitude < 0)
    {
        const float32 letters_x = g.hud ? 44.8f : 28;
        const float32 rows[3] = {g.hud ? -59.67f : -58.7f, g.hud ? -82.0f : -79.0f, g.hud ? -104.33f : -99.3f};
        const char* letters[3] = {"N", "E", "G"};
        for (int32 i = 0; i < 3; ++i)
            paint.Text(letters_x, rows[i], zvstring(letters[i]), 29, 17);
    }

    // 11. Selected altitude.
    // None without a value (not finite, or beyond the int32 range).
    const std::optional<int32> selected =
        display_frame::Readout(std::trunc(float64(s.SelectedAltitude * q400_pfd::kFeetPerMetre) + 0.5));
    if (selected && g.hud)
    {
        paint.Text(56, 169, Integer(*selected / 1000), 40.6f, 2);
        paint.Text(57, 170, Integer(std::abs(*selected % 1000), 3), 31.9f, 0);
    }
    else if (selected)
    {
        display_draw::SetColour(paint, bug_colour);
        paint.Text(68, 162, Integer(*selected), 29, 2);
    }
    paint.Pop();
}
}  // namespace q400_altitude

template <typename P>
void display_q400::DrawAltitudeTapeScreen1(P& paint)
{
    q400_altitude::Tape(*this, paint, q400_altitude::kScreen1);
}

template <typename P>
void display_q400::DrawAltitudeTapeScreen8(P& paint)
{
    q400_altitude::Tape(*this, paint, q400_altitude::kScreen8);
}
