#pragma once
// The airspeed tapes of screens 1 and 8: the moving scale in knots, the speed marks, the low- and
// high-speed bands, the selected-speed marker, the trend arrow, the rolling-digit readout and the
// box of set speeds. Screen 8 draws the same element larger and all in white, flashing where
// screen 1 turns red. Included by display_q400.h after the class.
#include <cmath>

namespace q400_airspeed
{
struct geometry
{
    bool hud;
    float32 x, y;            // tape origin
    float32 height, centre;  // tape height H and its centre C
    float32 per_knot;        // k
    float32 width;           // line width w
    float32 label_x, label_size;
    float32 tick_from, tick_to;
    float32 mark_x, mark_size;
    float32 digit_size;
    float32 digit_x[3];  // ones, tens, hundreds
    float32 box_right, box_tip, box_half;
    float32 row, row_size;
    float32 frame_x, frame_right;  // the frame's vertical line and its lines' right end
    float32 band_x, band_left, band_right;
    float32 selected_per_metre_per_second;
    float32 selected_x;
    float32 trend_x, trend_head, trend_drop;
    float32 reference_to, reference_width;
};

inline constexpr geometry kScreen1 = {false, 20,   376,   316,  158,  3.761905f, 2,     55,    29,  73,   83,
                                      83,    26.1f, 31.9f, {58.1f, 41.1f, 24.1f}, 58.1f, 73,   18,  26.1f, 26.1f,
                                      83,    103,   88,    83,    93,   7.312558f, 85,    73,    5,   10,   93,
                                      4};
inline constexpr geometry kScreen8 = {true,  78,   238,   328,  164,  3.904762f, 3,     73,    34.8f, 81,   97,
                                      116,   29,   46.4f, {72.75f, 49.75f, 26.75f}, 72.75f, 81,   24,    29,   29,
                                      97,    129,  105,   97,    113,  7.59025f,  100,   81,    7,     20,   113,
                                      6};

inline constexpr float64 kKnots = 1.943844;
// Speeds of 25.465 m/s or less are not set: the box shows no value for them.
inline constexpr float32 kLeastSetSpeed = 25.465f;
// The bands' speeds in knots are kept within these: the window never reaches past them, and the
// dashes of a band then stay a few hundred at most.
inline constexpr float32 kBandLeast = 0;
inline constexpr float32 kBandMost = 1000;

// A set speed's value is shown only when it is finite.
inline bool Shown(float32 metres_per_second)
{
    return metres_per_second > kLeastSetSpeed && std::isfinite(metres_per_second);
}

inline zvstring Knots(float32 metres_per_second)
{
    return q400_text::Decimals(float64(metres_per_second) * kKnots, 0);
}
inline zvstring Digit(int32 digit) { return zvstring::FromInt64(digit, 0, 10); }

template <typename P>
void Tape(display_q400& d, P& paint, const geometry& g);
template <typename P>
void DrawDigits(P& paint, const geometry& g, float32 ias, zvpaint_style& style);
template <typename P>
void DrawSetSpeeds(display_q400& d, P& paint, const geometry& g);
}  // namespace q400_airspeed

template <typename P>
void display_q400::DrawAirspeedTapeScreen1(P& paint)
{
    q400_airspeed::Tape(*this, paint, q400_airspeed::kScreen1);
}

template <typename P>
void display_q400::DrawAirspeedTapeScreen8(P& paint)
{
    q400_airspeed::Tape(*this, paint, q400_airspeed::kScreen8);
}

namespace q400_airspeed
{
template <typename P>
void Tape(display_q400& d, P& paint, const geometry& g)
{
    const display_q400_state& s = d.state;
    // Without a finite airspeed the scale and everything placed on it, the trend and the digits
    // are not drawn; the frame, the readout box and the box of set speeds are.
    const bool known = std::isfinite(s.IndicatedAirspeed);
    const float32 ias = known ? float32(std::clamp(float64(s.IndicatedAirspeed) * kKnots, 30.0, 500.0)) : 30;
    const float32 base = std::clamp(std::floor(ias / 20) * 20, 40.0f, 440.0f);
    const float32 c = g.centre;
    const float32 k = g.per_knot;
    const auto y_of = [&](float32 knots) { return c + (knots - ias) * k; };
    const float32 lo = std::max(ias - 60, 50.0f);
    const float32 hi = std::min(ias + 60, 400.0f);
    const auto in_window = [&](float32 knots) { return knots >= lo && knots < hi; };
    const float32 w = g.width;

    paint.PushTranslate(g.x, g.y);

    // 1. Background and frame.
    if (!g.hud)
    {
        display_draw::SetColour(paint, q400_grey);
        paint.FillRect(0, 0, 83, g.height);
    }
    display_draw::SetColour(paint, q400_white);
    paint.Line(0, g.height, g.frame_right, g.height, w);
    paint.Line(0, 0, g.frame_right, 0, w);
    paint.Line(g.frame_x, 0, g.frame_x, g.height, w);

    // 2. Scale, clipped to the tape window.
    if (g.hud)
        paint.PushClipRect(-3, 1.5f, 150, 325);
    else
        paint.PushClipRect(-2, 1, 123, 314);
    for (int32 i = 0; i < 6 && known; ++i)
    {
        const float32 v = base - 40 + 20 * float32(i);
        paint.Text(g.label_x, y_of(v), q400_text::Decimals(v, 0), g.label_size, 18);
    }
    for (int32 i = 0; i < 11 && known; ++i)
    {
        const float32 y = y_of(base - 40 + 10 * float32(i));
        paint.Line(g.tick_from, y, g.tick_to, y, w);
    }

    // 3. Speed marks inside the window.
    display_draw::SetColour(paint, g.hud ? q400_white : q400_cyan);
    const float32 v1 = float32(float64(s.V1) * kKnots);
    const float32 vr = float32(float64(s.Vr) * kKnots);
    const float32 v2 = float32(float64(s.V2) * kKnots);
    const struct
    {
        bool shown;
        float32 knots;
        const char* text;
        const char* index;
    } marks[] = {
        {s.V1Visible && std::fabs(v1 - vr) > 3, v1, "V1", "1"},
        {s.VrVisible, vr, "Vr", "R"},
        {s.V2Visible, v2, "V2", "2"},
    };
    for (const auto& m : marks)
    {
        if (!m.shown || !in_window(m.knots) || !known)
            continue;
        const float32 y = y_of(m.knots);
        if (g.hud)
        {
            paint.Line(97, y, 113, y, 3);
            paint.Text(116, y, zvstring(m.index), 29, 16);
        }
        else
            paint.Text(g.mark_x, y, zvstring(m.text), g.mark_size, 16);
    }
    const float32 filled = float32(float64(s.VMarkerFilled) * kKnots);
    if (in_window(filled) && known)
    {
        const float32 y = y_of(filled);
        if (g.hud)
            paint.FillTriangle(98, y, 116.0798f, y - 10.15f, 116.0798f, y + 10.15f);
        else
            paint.FillTriangle(84, y, 105.6026f, y - 13.05f, 105.6026f, y + 13.05f);
    }
    const float32 open = float32(float64(s.VMarkerOpen) * kKnots);
    if (in_window(open) && known)
    {
        const float32 y = y_of(open);
        if (g.hud)
        {
            const float32 outline[6] = {98, y, 114.5798f, y - 10.15f, 114.5798f, y + 10.15f};
            paint.Polygon(outline, 3, 3);
        }
        else
        {
            const float32 outline[6] = {84, y, 105.6026f, y - 13.05f, 105.6026f, y + 13.05f};
            paint.Polygon(outline, 3, 2);
        }
    }

    // 4 and 5. Low- and high-speed bands. The stall and maximum speeds are members in m/s while
    // the window is in knots: both are converted before they are compared and placed.
    const float32 stall = float32(zvmath::ClampPassingNaN(float64(s.Vs) * kKnots, kBandLeast, kBandMost));
    const float32 maximum = float32(zvmath::ClampPassingNaN(float64(s.Vmo) * kKnots, kBandLeast, kBandMost));
    // A band between lower and upper, its pattern run from start over length; only the tape's
    // window shows of it.
    const display_draw::visible_range window{0, g.height};
    const auto band = [&](float32 lower, float32 upper, float32 start, float32 length) {
        if (g.hud)
        {
            display_draw::SetColour(paint, q400_white);
            display_draw::TickLadder(paint, g.band_x, start, length, 8, 12, 16, 3, window);
        }
        else
            display_draw::DashedLineVerticalColour(paint, g.band_x, start, length, 8, 12, 10, q400_red, window);
        paint.Line(g.band_left, lower, g.band_left, upper, w);
        paint.Line(g.band_right, lower, g.band_right, upper, w);
        paint.Line(g.band_left, lower, g.band_right, lower, w);
        paint.Line(g.band_left, upper, g.band_right, upper, w);
    };
    const float32 stall_y = y_of(stall);
    if (lo < stall && !s.OnGround && stall_y > 0 && known)
        band(0, stall_y, stall_y, -stall_y);
    const float32 maximum_y = y_of(maximum);
    if (hi > maximum && g.height - maximum_y > 0 && known)
        band(maximum_y, g.height, maximum_y, g.height - maximum_y);

    // 6. Selected-speed marker, in the speed-hold mode only, held at the tape's ends.
    if (q400_pfd::Is(s.AutopilotActiveVerticalMode, "SPD") && known && std::isfinite(s.SelectedSpeed))
    {
        const float32 y = std::clamp(s.SelectedSpeed * g.selected_per_metre_per_second + c - ias * k, 0.0f, g.height);
        paint.PushTranslate(g.selected_x, y);
        if (g.hud)
        {
            display_draw::SetColour(paint, q400_white);
            const float32 outline[14] = {0, 0, 8, 8, 8, 24, 0, 24, 0, -24, 8, -24, 8, -8};
            paint.Polygon(outline, 7, 4);
        }
        else
        {
            display_draw::SetColour(paint, q400_cyan);
            paint.FillRect(0, 8, 8, 10);
            paint.FillRect(0, -18, 8, 10);
            paint.FillTriangle(0, 0, 8, 8, 0, 8);
            paint.FillTriangle(0, 0, 0, -8, 8, -8);
        }
        paint.Pop();
    }

    // 7. From here about the tape's centre: the trend arrow.
    paint.PushTranslate(0, c);
    display_draw::SetColour(paint, q400_white);
    if (ias > 30 && std::isfinite(s.Vtrend))
    {
        const float32 t = std::clamp(s.Vtrend * 11.66307f, -42.0f, 42.0f);
        const float32 tip = t * k;
        const float32 x = g.trend_x;
        if ((s.Vtrend > 0 && t > 1) || (s.Vtrend < 0 && t < -1))
        {
            const float32 back = s.Vtrend > 0 ? -g.trend_drop : g.trend_drop;
            paint.Line(x, 0, x, tip, w);
            paint.Line(x - g.trend_head, tip + back, x, tip, w);
            paint.Line(x + g.trend_head, tip + back, x, tip, w);
        }
    }

    // 8. Readout box; red (screen 1) or flashing (screen 8) when the speed is critical.
    const float32 airspeed = s.IndicatedAirspeed;
    const bool critical = (airspeed >= s.Vmo && (s.Vtrend >= 0 || airspeed > s.Vmo + 1.02f)) ||
                          (airspeed <= s.Vs && !s.OnGround);
    const bool dark = g.hud && critical && s.Flasher;
    const q400_colour& outline_colour = g.hud ? (dark ? q400_background : q400_white) : (critical ? q400_red : q400_white);
    display_draw::SetColour(paint, q400_background);
    const float32 r = g.box_right;
    const float32 h = g.box_half;
    paint.FillRect(0, -h, r, 2 * h);
    paint.FillTriangle(g.box_tip, 0, r, h, r, -h);
    display_draw::SetColour(paint, outline_colour);
    const float32 box[10] = {g.box_tip, 0, r, h, 0, h, 0, -h, r, -h};
    paint.Polygon(box, 5, w);

    // 9. Rolling digits: screen 1 draws with the display's style, screen 8 with a copy of its.
    zvpaint_style copy = d.PaintStyle[dark ? 7 : 0];
    zvpaint_style& style = g.hud ? copy : d.PaintStyle[critical ? 1 : 0];
    paint.SetGradientLine(0, -h, 0, h, style);
    // The hold at 30 and 500 kt is the readout's own; beyond the int32 range in knots it shows
    // no digits.
    if (display_frame::Showable(float64(s.IndicatedAirspeed) * kKnots))
        DrawDigits(paint, g, ias, style);

    // 10. Reference line.
    paint.Line(g.box_tip, 0, g.reference_to, 0, g.reference_width);
    paint.Pop();
    paint.Pop();

    DrawSetSpeeds(d, paint, g);
}

// The rolling digits of the readout, about the box's middle.
template <typename P>
void DrawDigits(P& paint, const geometry& g, float32 ias, zvpaint_style& style)
{
    const float32 size = g.digit_size;
    const float32 pitch = 0.85f * size;
    const int32 n = display_frame::ToInt(float64(ias) + 0.5);
    const float32 f = ias - float32(n);
    const int32 ones = n % 10;
    const int32 tens = (n / 10) % 10;
    const int32 hundreds = (n / 100) % 10;
    const float32 in = (1 - f) * pitch;  // the incoming digit, above
    const float32 at = -f * pitch;       // the present one
    const float32 below = -f * pitch - pitch;
    paint.TextStyled(g.digit_x[0], in, Digit((n + 1) % 10), size, 18, style);
    paint.TextStyled(g.digit_x[0], at, Digit(ones), size, 18, style);
    paint.TextStyled(g.digit_x[0], below, Digit((n + 9) % 10), size, 18, style);
    if (ones == 0 && f < 0)
    {
        paint.TextStyled(g.digit_x[1], at, Digit(tens), size, 18, style);
        paint.TextStyled(g.digit_x[1], below, Digit((tens + 9) % 10), size, 18, style);
    }
    else if (ones == 9 && f > 0)
    {
        paint.TextStyled(g.digit_x[1], in, Digit((tens + 1) % 10), size, 18, style);
        paint.TextStyled(g.digit_x[1], at, Digit(tens), size, 18, style);
    }
    else
        paint.Text(g.digit_x[1], 0, Digit(tens), size, 18);
    if (tens == 0 && ones == 0 && f < 0)
    {
        paint.TextStyled(g.digit_x[2], at, Digit(hundreds), size, 18, style);
        if (hundreds > 1)
            paint.TextStyled(g.digit_x[2], below, Digit((hundreds + 9) % 10), size, 18, style);
    }
    else if (tens == 9 && ones == 9 && f > 0)
    {
        paint.TextStyled(g.digit_x[2], in, Digit((hundreds + 1) % 10), size, 18, style);
        if (hundreds > 0)
            paint.TextStyled(g.digit_x[2], at, Digit(hundreds), size, 18, style);
    }
    else if (hundreds > 0)
        paint.Text(g.digit_x[2], 0, Digit(hundreds), size, 18);
}

// The box of set speeds, rows stacked from the tape's foot (V2, Vr, V1), and the marker rows below.
template <typename P>
void DrawSetSpeeds(display_q400& d, P& paint, const geometry& g)
{
    const display_q400_state& s = d.state;
    const float32 w = g.width;
    const q400_colour& ink = g.hud ? q400_white : q400_teal;
    const float32 row = g.row;
    if (s.V1Visible || s.VrVisible || s.V2Visible)
    {
        if (g.hud)
            paint.PushClipRect(0, 1.5f, 95.5f, 328);
        else
            paint.PushClipRect(0, 1, 82, 316);
        const struct
        {
            bool shown;
            int32 cursor;
            const char* index;
            float32 speed;
        } rows[] = {
            {s.V2Visible, 3, "2", s.V2},
            {s.VrVisible, 2, "R", s.Vr},
            {s.V1Visible, 1, "1", s.V1},
        };
        int32 count = 0;
        for (const auto& rw : rows)
        {
            if (!rw.shown)
                continue;
            const float32 y = float32(count) * row;
            const bool selected = s.VSpeedCursor == rw.cursor;
            display_draw::SetColour(paint, selected ? ink : q400_background);
            const float32 height = rw.cursor == 1 ? row + (g.hud ? 3 : 2) : row;
            paint.FillRect(0, y, g.hud ? 97 : 83, height);
            display_draw::SetColour(paint, selected ? q400_background : ink);
            if (g.hud)
            {
                paint.Text(4, y + 3, zvstring("V"), 29, 0);
                paint.Text(20, y + 3, zvstring(rw.index), 26.1f, 0);
                if (Shown(rw.speed))
                    paint.Text(93, y + 3, Knots(rw.speed), 29, 2);
            }
            else
            {
                paint.Text(5, y + 2, zvstring("V"), 26.1f, 0);
                paint.Text(18, y - 3.075f, zvstring(rw.index), 20.3f, 0);
                if (Shown(rw.speed))
                    paint.Text(71, y + 2, Knots(rw.speed), 26.1f, 2);
            }
            ++count;
        }
        // Screen 8's line keeps the text colour of the last row.
        if (!g.hud)
            display_draw::SetColour(paint, q400_white);
        paint.Line(0, float32(count) * row, g.hud ? 97 : 83, float32(count) * row, w);
        paint.Pop();
    }

    // Below the tape: the marker rows.
    const float32 row_width = g.hud ? 97 : 83;
    if (s.VSpeedCursor == 4 || s.VSpeedCursor == 5)
    {
        display_draw::SetColour(paint, s.VSpeedCursor == 4 ? ink : q400_background);
        paint.FillRect(0, -row, row_width, g.hud ? 27.5f : 25.1f);
        display_draw::SetColour(paint, s.VSpeedCursor == 5 ? ink : q400_background);
        paint.FillRect(0, -2 * row, row_width, row);
    }
    const float32 value_x = g.hud ? 93 : 71;
    const float32 value_y = g.hud ? -5 : -4;
    const float32 value_size = g.hud ? 29 : 26.1f;
    if (Shown(s.VMarkerFilled))
    {
        display_draw::SetColour(paint, s.VSpeedCursor == 4 ? q400_background : ink);
        paint.PushTranslate(0, g.hud ? -26 : -24.1f);
        if (g.hud)
            paint.FillTriangle(4, 0, 24, 0, 14, 22);
        else
            paint.FillTriangle(5, 0, 23, 0, 14, 18);
        paint.Text(value_x, value_y, Knots(s.VMarkerFilled), value_size, 2);
        paint.Pop();
    }
    if (Shown(s.VMarkerOpen))
    {
        display_draw::SetColour(paint, s.VSpeedCursor == 5 ? q400_background : ink);
        paint.PushTranslate(0, g.hud ? -55 : -50.2f);
        if (g.hud)
        {
            const float32 outline[6] = {5.5f, 0, 22.5f, 0, 14, 19};
            paint.Polygon(outline, 3, 3);
        }
        else
        {
            const float32 outline[6] = {6, 0, 22, 0, 14, 16};
            paint.Polygon(outline, 3, 2);
        }
        paint.Text(value_x, value_y, Knots(s.VMarkerOpen), value_size, 2);
        paint.Pop();
    }
    paint.Pop();
}
}  // namespace q400_airspeed
