#pragma once
// Free drawing helpers of the cockpit screens: boxes, frames, arrows, dashed lines and circles,
// tick ladders and decorated texts. Each draws into the painter's current state and keeps no state.
// They take the painter as a template parameter so that the geometry can be checked on a painter
// that only records its calls; the screens pass a zvpaint.
#include "foundation/zvstring.h"
#include "foundation/zvmath.h"
#include "foundation/zvtypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

class zvpaint_style;

namespace display_draw
{

// Left and bottom edge of a w x h box placed at (x, y) by an alignment code; false for codes
// outside the nine of the three horizontal and three vertical parts.
inline bool AlignedCorner(float32 x, float32 y, float32 w, float32 h, int32 alignment, float32& left,
                          float32& bottom)
{
    const int32 horizontal = alignment & 3;
    const int32 vertical = alignment >> 4;
    if (alignment < 0 || horizontal > 2 || vertical > 2 || (alignment & 0xc) != 0)
        return false;
    left = x - static_cast<float32>(horizontal) * w / 2;
    bottom = y - static_cast<float32>(vertical) * h / 2;
    return true;
}

template <typename P>
void SetColour(P& paint, const float32* colour)
{
    paint.SetColor(colour[0], colour[1], colour[2], colour[3]);
}

// ---- shapes

template <typename P>
void FillRectBordered(P& paint, float32 x, float32 y, float32 w, float32 h, float32 b, const float32* border,
                      const float32* fill)
{
    SetColour(paint, border);
    paint.FillRect(x - b, y - b, w + 2 * b, h + 2 * b);
    SetColour(paint, fill);
    paint.FillRect(x, y, w, h);
}

template <typename P>
void FillRectAligned(P& paint, float32 x, float32 y, float32 w, float32 h, int32 alignment)
{
    float32 left = 0, bottom = 0;
    if (AlignedCorner(x, y, w, h, alignment, left, bottom))
        paint.FillRect(left, bottom, w, h);
}

template <typename P>
void RectAligned(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width, int32 alignment)
{
    float32 left = 0, bottom = 0;
    if (AlignedCorner(x, y, w, h, alignment, left, bottom))
        paint.Rect(left, bottom, w, h, width);
}

template <typename P>
void RectFrame(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width)
{
    const float32 points[8] = {x - width,     y - width,     x + w + width, y - width,
                               x + w + width, y + h + width, x - width,     y + h + width};
    paint.Polygon(points, 4, width);
}

template <typename P>
void RectFrameColour(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width, const float32* colour)
{
    SetColour(paint, colour);
    RectFrame(paint, x, y, w, h, width);
}

// The two lower corner bands of a rounded box.
template <typename P>
void RoundedLowerCorners(P& paint, float32 w, float32 width, float32 r)
{
    paint.ArcBand(r, r, r, width, zvmath::kPi32, 1.5f * zvmath::kPi32);
    paint.ArcBand(w - r, r, r, width, 1.5f * zvmath::kPi32, 2 * zvmath::kPi32);
}

template <typename P>
void RoundedRect(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width, float32 r)
{
    paint.PushTranslate(x, y);
    paint.Line(0, r, 0, h - r, width);
    paint.Line(w, r, w, h - r, width);
    paint.Line(r, h, w - r, h, width);
    paint.Line(r, 0, w - r, 0, width);
    paint.ArcBand(w - r, h - r, r, width, 0, 0.5f * zvmath::kPi32);
    paint.ArcBand(r, h - r, r, width, 0.5f * zvmath::kPi32, zvmath::kPi32);
    RoundedLowerCorners(paint, w, width, r);
    paint.Pop();
}

// Open at the top.
template <typename P>
void RoundedOpenBox(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width, float32 r)
{
    paint.PushTranslate(x, y);
    paint.Line(0, r, 0, h, width);
    paint.Line(w, r, w, h, width);
    paint.Line(r, 0, w - r, 0, width);
    RoundedLowerCorners(paint, w, width, r);
    paint.Pop();
}

template <typename P>
void Triangle(P& paint, float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2, float32 width)
{
    const float32 points[6] = {x0, y0, x1, y1, x2, y2};
    paint.Polygon(points, 3, width);
}

template <typename P>
void TriangleColour(P& paint, float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2, float32 width,
                    const float32* colour)
{
    SetColour(paint, colour);
    Triangle(paint, x0, y0, x1, y1, x2, y2, width);
}

template <typename P>
void TriangleFilledOutlined(P& paint, float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2,
                            float32 width, const float32* outline, const float32* fill)
{
    SetColour(paint, fill);
    paint.FillTriangle(x0, y0, x1, y1, x2, y2);
    TriangleColour(paint, x0, y0, x1, y1, x2, y2, width, outline);
}

template <typename P>
void Quad(P& paint, float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2, float32 x3, float32 y3,
          float32 width)
{
    const float32 points[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    paint.Polygon(points, 4, width);
}

template <typename P>
void Diamond(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width)
{
    paint.PushTranslate(x, y);
    const float32 points[8] = {0, h / 2, w / 2, 0, 0, -h / 2, -w / 2, 0};
    paint.Polygon(points, 4, width);
    paint.Pop();
}

template <typename P>
void DiamondColour(P& paint, float32 x, float32 y, float32 w, float32 h, float32 width, const float32* colour)
{
    SetColour(paint, colour);
    Diamond(paint, x, y, w, h, width);
}

// Apex at (x, y), shaft upward to y + length.
template <typename P>
void ArrowDown(P& paint, float32 x, float32 y, float32 length, float32 head_height, float32 head_width, float32 width)
{
    paint.PushTranslate(x, y);
    const float32 points[6] = {0, 0, head_width / 2, head_height, -head_width / 2, head_height};
    paint.Polygon(points, 3, width);
    paint.Line(0, head_height, 0, length, width);
    paint.Pop();
}

template <typename P>
void ArrowUp(P& paint, float32 x, float32 y, float32 length, float32 head_height, float32 head_width, float32 width)
{
    paint.PushTranslate(x, y);
    const float32 points[6] = {0, 0, -head_width / 2, -head_height, head_width / 2, -head_height};
    paint.Polygon(points, 3, width);
    paint.Line(0, -head_height, 0, -length, width);
    paint.Pop();
}

// Tip at the origin, pointing along +x.
template <typename P>
void FillKite(P& paint, float32 w, float32 front, float32 rear)
{
    paint.FillTriangle(0, 0, -front, w / 2, -front, -w / 2);
    paint.PushTranslate(-front, 0);
    paint.FillTriangle(0, w / 2, -rear, 0, 0, -w / 2);
    paint.Pop();
}

template <typename P>
void PointerBox(P& paint, float32 x, float32 y, float32 w, float32 h, float32 t, float32 flag, float32 width,
                const float32* colour)
{
    SetColour(paint, colour);
    paint.PushTranslate(x - width, y - h / 2 - width);
    const float32 H = h + 2 * width;
    const float32 W = w + 2 * width - t;
    if (flag != 0)
        paint.Line(0, 0, 0, H, width);
    const float32 points[14] = {0,           0,          W,     0,     W + 0.2f * t, -0.2f * t, W + 0.8f * t,
                                H / 2,       W + 0.2f * t, H + 0.2f * t, W,     H,     0,            H};
    paint.Polyline(points, 7, width);
    paint.Pop();
}

template <typename P>
void DashedCircle(P& paint, float32 x, float32 y, float32 radius, float32 band, float32 fraction, int32 count)
{
    if (count <= 0)
        return;
    const float32 step = 2 * zvmath::kPi32 / static_cast<float32>(count);
    for (int32 i = 0; i < count; ++i)
        paint.ArcBand(x, y, radius, band, (static_cast<float32>(i) - fraction / 2) * step,
                      (static_cast<float32>(i) + fraction / 2) * step);
}

// ---- dashed lines and ladders; a period that is not positive would never end and draws nothing

// The stretch of a vertical dashed line or ladder that its clip shows, as y in the caller's frame:
// dashes wholly outside it are left out, so a length from a huge input draws no more dashes than
// the clip holds. By default the whole line.
struct visible_range
{
    float32 from = -std::numeric_limits<float32>::infinity();
    float32 to = std::numeric_limits<float32>::infinity();
};

// A line draws at most this many dashes, more than any screen holds: a stretch the caller does
// not bound still ends.
inline constexpr int64 kMostDashes = 1000;

// The first dash k >= 0 whose start k x period is at least distance along the line.
inline int64 FirstDash(float64 distance, float32 period)
{
    if (!(distance > 0))
        return 0;
    return int64(std::fmin(std::ceil(distance / period), 1e15));
}

template <typename P>
void DashedLineHorizontal(P& paint, float32 x, float32 y, float32 length, float32 dash, float32 gap, float32 width,
                          const float32* colour)
{
    SetColour(paint, colour);
    if (!(dash + gap > 0))
        return;
    paint.PushTranslate(x, y - width / 2);
    int64 n = 0;
    for (float32 p = 0; p < length && n < kMostDashes; p += dash + gap, ++n)
        paint.Line(p, 0, p + dash, 0, width);
    paint.Pop();
}

// Dashes from y over length (down for a positive length, up for a negative one), one every
// dash + gap.
template <typename P>
void DashedLineVertical(P& paint, float32 x, float32 y, float32 length, float32 dash, float32 gap, float32 width,
                        visible_range visible = {})
{
    const float32 period = dash + gap;
    if (!(period > 0))
        return;
    paint.PushTranslate(x, y);
    if (length > dash)
        // Dash k from p = k x period to p + dash.
        for (int64 k = FirstDash(float64(visible.from) - y - dash, period), n = 0; n < kMostDashes; ++k, ++n)
        {
            const float32 p = float32(k) * period;
            if (!(p < length) || p > visible.to - y)
                break;
            paint.Line(0, p, 0, p + dash, width);
        }
    else if (length < -dash)
        // Dash k from p - dash to p = -k x period.
        for (int64 k = FirstDash(float64(y) - dash - visible.to, period), n = 0; n < kMostDashes; ++k, ++n)
        {
            const float32 p = float32(-k) * period;
            if (!(p > length) || p < visible.from - y)
                break;
            paint.Line(0, p - dash, 0, p, width);
        }
    paint.Pop();
}

template <typename P>
void DashedLineVerticalColour(P& paint, float32 x, float32 y, float32 length, float32 dash, float32 gap,
                              float32 width, const float32* colour, visible_range visible = {})
{
    SetColour(paint, colour);
    DashedLineVertical(paint, x, y, length, dash, gap, width, visible);
}

// Segments of s from y over length, one every s + g, each with ticks t wide at its ends and middle.
template <typename P>
void TickLadder(P& paint, float32 x, float32 y, float32 length, float32 s, float32 g, float32 t, float32 width,
                visible_range visible = {})
{
    const float32 period = s + g;
    if (!(period > 0))
        return;
    // Upward the segment runs from 0 to s, downward from -s to 0.
    float32 direction = 0;
    if (length > s)
        direction = 1;
    else if (length < -s)
        direction = -1;
    else
        return;
    // The segments wholly beyond the visible stretch on the side the ladder starts from.
    const int64 first = direction > 0 ? FirstDash(float64(visible.from) - y - s, period)
                                      : FirstDash(float64(y) - s - visible.to, period);
    paint.PushTranslate(x, y);
    for (int64 k = first, n = 0; n < kMostDashes; ++k, ++n)
    {
        const float32 p = float32(direction > 0 ? k : -k) * period;
        if (!(direction * p < direction * length) || (direction > 0 ? p > visible.to - y : p < visible.from - y))
            break;
        paint.PushTranslate(0, p);
        const float32 e = direction * s;
        paint.Line(0, direction > 0 ? 0 : e, 0, direction > 0 ? e : 0, width);
        paint.Line(-t / 2, 0, t / 2, 0, width);
        paint.Line(-t / 2, e / 2, t / 2, e / 2, width);
        paint.Line(-t / 2, e, t / 2, e, width);
        paint.Pop();
    }
    paint.Pop();
}

// The pattern holds count pairs (dash, gap); dashes start at phase + k x period along A to B.
template <typename P>
void DashedLine(P& paint, const float32* a, const float32* b, const float32* pattern, int32 count, float32 phase,
                float32 width, zvpaint_style& style)
{
    const float32 dx = b[0] - a[0];
    const float32 dy = b[1] - a[1];
    const float32 length = std::sqrt(dx * dx + dy * dy);
    float32 period = 0;
    for (int32 i = 0; i < count; ++i)
        period += pattern[2 * i] + pattern[2 * i + 1];
    if (length == 0 || count <= 0 || !(period > 0))
        return;
    const float32 ux = dx / length;
    const float32 uy = dy / length;
    float32 o = std::fmod(phase, period) - period;
    const float32 periods = std::min(std::trunc(length / period) + 3, float32(kMostDashes));
    for (float32 k = 0; k < periods; ++k)
        for (int32 i = 0; i < count; ++i)
        {
            const float32 dash = pattern[2 * i];
            const float32 start = o > 0 ? o : 0;
            if (o + dash >= length)
            {
                if (o < length)
                    paint.LineStyled(a[0] + ux * start, a[1] + uy * start, b[0], b[1], width, style);
                return;
            }
            if (o + dash > 0)
                paint.LineStyled(a[0] + ux * start, a[1] + uy * start, a[0] + ux * (o + dash), a[1] + uy * (o + dash),
                                 width, style);
            o += dash + pattern[2 * i + 1];
        }
}

// The pattern runs on across the corners.
template <typename P>
void DashedPolyline(P& paint, const float32* points, int32 point_count, const float32* pattern, int32 count,
                    float32 width, zvpaint_style& style)
{
    float32 period = 0;
    for (int32 i = 0; i < count; ++i)
        period += pattern[2 * i] + pattern[2 * i + 1];
    if (count <= 0 || !(period > 0))
        return;
    float32 covered = 0;
    for (int32 j = 0; j + 1 < point_count; ++j)
    {
        const float32* from = points + 2 * j;
        const float32* to = from + 2;
        DashedLine(paint, from, to, pattern, count, -covered, width, style);
        covered = std::fmod(std::hypot(to[0] - from[0], to[1] - from[1]) + covered, period);
    }
}

// ---- attitude

// The sphere of an attitude indicator, in the frame turned by the bank: the sky above the horizon
// and the ground below it, both from half_width left of the centre to as far right, then the
// horizon line from (-half_width, 0) to (line_end, 0) over its outline when it has one.
struct attitude_sphere
{
    float32 half_width = 0;
    float32 sky_height = 0;
    float32 ground_height = 0;
    const float32* sky = nullptr;
    const float32* ground = nullptr;
    // Without a colour there is no horizon line (the indicator draws its own elsewhere).
    const float32* line = nullptr;
    float32 line_end = 0;
    float32 line_width = 0;
    const float32* outline = nullptr;
    float32 outline_width = 0;
    // Fills that fade away from the horizon: both styles in place of the colours, their gradient
    // lines reaching fade above and below it.
    zvpaint_style* sky_style = nullptr;
    zvpaint_style* ground_style = nullptr;
    float32 fade = 0;
};

// The sphere in the current frame, its horizon at y = 0.
template <typename P>
void SkyAndGround(P& paint, const attitude_sphere& sphere)
{
    const float32 left = -sphere.half_width;
    const float32 width = 2 * sphere.half_width;
    if (sphere.sky_style && sphere.ground_style)
    {
        paint.SetGradientLine(0, 0, 0, sphere.fade, *sphere.sky_style);
        paint.SetGradientLine(0, 0, 0, -sphere.fade, *sphere.ground_style);
        paint.FillRectStyled(left, 0, width, sphere.sky_height, *sphere.sky_style);
        paint.FillRectStyled(left, -sphere.ground_height, width, sphere.ground_height, *sphere.ground_style);
    }
    else
    {
        SetColour(paint, sphere.sky);
        paint.FillRect(left, 0, width, sphere.sky_height);
        SetColour(paint, sphere.ground);
        paint.FillRect(left, -sphere.ground_height, width, sphere.ground_height);
    }
    if (sphere.outline)
    {
        SetColour(paint, sphere.outline);
        paint.Line(left, 0, sphere.line_end, 0, sphere.outline_width);
    }
    if (sphere.line)
    {
        SetColour(paint, sphere.line);
        paint.Line(left, 0, sphere.line_end, 0, sphere.line_width);
    }
}

// The sphere moved by the pitch offset (canvas units). A pitch or bank without a value, or an
// offset beyond the float range, places no horizon: nothing is drawn.
template <typename P>
void AttitudeSphere(P& paint, float32 pitch, float32 bank, float32 offset, const attitude_sphere& sphere)
{
    if (!std::isfinite(pitch) || !std::isfinite(bank) || !std::isfinite(offset))
        return;
    paint.PushTranslate(0, offset);
    SkyAndGround(paint, sphere);
    paint.Pop();
}

// ---- texts

template <typename P>
void TextFramed(P& paint, float32 x, float32 y, const zvstring& text, float32 size, float32 width, int32 alignment)
{
    paint.Text(x, y, text, size, alignment);
    float32 w = 0, h = 0;
    paint.TextSize(text, size, w, h);
    RectAligned(paint, x, y, w, h, width, alignment);
}

// Measures the text and moves to its place: (x, y - H/2) with the centre flag 1, else (x, y).
template <typename P>
void PlaceText(P& paint, float32 x, float32 y, const zvstring& text, float32 size, int32 centre, float32& w,
               float32& h)
{
    paint.TextSize(text, size, w, h);
    paint.PushTranslate(x, centre == 1 ? y - h / 2 : y);
}

template <typename P>
void FinishText(P& paint, const zvstring& text, float32 size, const float32* colour, int32 alignment)
{
    SetColour(paint, colour);
    paint.Text(0, 0, text, size, alignment);
    paint.Pop();
}

template <typename P>
void TextOnBox(P& paint, float32 x, float32 y, const zvstring& text, float32 p, int32 centre, float32 size,
               const float32* text_colour, const float32* box_colour, int32 alignment)
{
    float32 w = 0, h = 0;
    PlaceText(paint, x, y, text, size, centre, w, h);
    SetColour(paint, box_colour);
    float32 left = -p;
    float32 bottom = 0.08f * h;
    if (alignment == 1)
        left = -w / 2 - p;
    else if (alignment == 2)
        left = -w - 2 * p;
    else if (alignment == 17)
    {
        left = -w / 2 - p;
        bottom = -0.45f * h;
    }
    else if (alignment == 32)
        bottom = 0.08f * h - size;
    paint.FillRect(left, bottom, w + 2 * p, 0.82f * h);
    FinishText(paint, text, size, text_colour, alignment);
}

template <typename P>
void TextInFrame(P& paint, float32 x, float32 y, const zvstring& text, float32 p, int32 centre, float32 width,
                 float32 size, const float32* text_colour, const float32* frame_colour, int32 alignment)
{
    float32 w = 0, h = 0;
    PlaceText(paint, x, y, text, size, centre, w, h);
    if (alignment >= 0 && alignment <= 2)
    {
        const float32 lefts[3] = {-p, -w / 2 - p, -w - 2 * p};
        RectFrameColour(paint, lefts[alignment], 0.08f * h, w + 2 * p, 0.82f * h, width, frame_colour);
    }
    FinishText(paint, text, size, text_colour, alignment);
}

template <typename P>
void TextUnderlined(P& paint, float32 x, float32 y, const zvstring& text, float32 size, float32 width, int32 alignment)
{
    float32 w = 0, h = 0;
    paint.TextSize(text, size, w, h);
    paint.PushTranslate(x, y);
    paint.Text(0, 0, text, size, alignment);
    float32 xo = -w / 2;
    if (alignment == 0 || alignment == 16 || alignment == 32)
        xo = 0;
    else if (alignment == 2 || alignment == 18 || alignment == 34)
        xo = -w;
    float32 yo = -h;
    if (alignment >= 0 && alignment <= 2)
        yo = 0;
    else if (alignment >= 16 && alignment <= 18)
        yo = -h / 2;
    paint.Line(xo, yo, xo + w, yo, width);
    paint.Pop();
}

template <typename P>
void TextUnderlinedColour(P& paint, float32 x, float32 y, const zvstring& text, float32 size, float32 width,
                          const float32* colour, int32 alignment)
{
    SetColour(paint, colour);
    TextUnderlined(paint, x, y, text, size, width, alignment);
}

// One character per row, downward from the top row.
template <typename P>
void TextVertical(P& paint, float32 x, float32 y, const zvstring& text, float32 size, float32 step, int32 alignment,
                  zvpaint_style& style)
{
    const int64 n = text.Length();
    float32 shift = 0;
    if (alignment >= 16 && alignment <= 18)
        shift = static_cast<float32>(n) * step / 2;
    else if (alignment >= 32 && alignment <= 34)
        shift = static_cast<float32>(n) * step;
    paint.PushTranslate(x, y + shift);
    for (int64 i = 0; i < n; ++i)
    {
        const char16_t unit = text[i];
        paint.TextStyled(0, -static_cast<float32>(i) * step, zvstring(1, &unit), size, alignment, style);
    }
    paint.Pop();
}
}  // namespace display_draw
