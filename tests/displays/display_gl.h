#pragma once
// A display's screen painted on the test display's driver: Render with a real painter into a
// target of the canvas size (or a given size), read back and looked up by canvas coordinates. The
// recording painter tells where the screen puts its texts, so that a test can check that each
// text left ink of its colour inside its measured box.
#include "display_recorder.h"
#include "paint/zvgraphics_render.h"
#include "paint_target.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace display_gl
{
using runner = std::function<void(const std::function<void()>&)>;

struct screen_pixels
{
    uint32 width = 0;
    uint32 height = 0;
    uint32 stride = 0;  // pixels per row read back: the width rounded up to a multiple of 4
    float32 canvas_width = 0;
    float32 canvas_height = 0;
    std::vector<uint8> rgb;  // rows bottom-up

    bool Empty() const { return rgb.empty(); }
    // The pixel under the canvas point (y upward, like the canvas).
    std::array<int, 3> At(float32 x, float32 y) const
    {
        const int px = std::clamp(int(std::floor(x * float32(width) / canvas_width)), 0, int(width) - 1);
        const int py = std::clamp(int(std::floor(y * float32(height) / canvas_height)), 0, int(height) - 1);
        const size_t i = (size_t(py) * stride + size_t(px)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The colour a pixel shows for a colour painted under a final wash of the given colour.
inline std::array<int, 3> UnderVeil(const float32 (&c)[4], const float32 (&veil)[4])
{
    std::array<int, 3> result{};
    for (int i = 0; i < 3; ++i)
        result[size_t(i)] = int(std::lround((c[i] * (1 - veil[3]) + veil[i] * veil[3]) * 255));
    return result;
}

inline bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// A text as the recording painter saw it: its point, size, alignment, colour and string.
struct placed_text
{
    float32 x, y, size;
    int32 alignment;
    float32 colour[4];
    zvstring text;
    // Canvas box from the real font's measure: left, bottom, width, height.
    float32 box[4] = {0, 0, 0, 0};
    // Drawn with a style of its own (TextStyled), such as a fade style.
    bool styled = false;
    // The transform's linear part at the text: a turned or scaled text's box is turned with it.
    float32 linear[4] = {1, 0, 0, 1};
    // The active clip rectangles' common part (left, bottom, width, height).
    float32 clip[4] = {-1e9f, -1e9f, 2e9f, 2e9f};
    // An opaque rectangle filled later covers the box's centre.
    bool covered = false;
};

// The text's box as the recorder measures it: the unturned box around its point, then the bounds
// of its corners under the text's transform.
inline void SetBox(const display_recorder& recorder, placed_text& t)
{
    float32 w = 0, h = 0;
    recorder.TextSize(t.text, t.size, w, h);
    const float32 x0 = -float32(t.alignment & 3) * w / 2;
    const float32 y0 = -float32((t.alignment >> 4) & 3) * h / 2;
    float32 low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (const float32 cx : {x0, x0 + w})
        for (const float32 cy : {y0, y0 + h})
        {
            const float32 px = t.linear[0] * cx + t.linear[1] * cy;
            const float32 py = t.linear[2] * cx + t.linear[3] * cy;
            low[0] = std::min(low[0], px);
            low[1] = std::min(low[1], py);
            high[0] = std::max(high[0], px);
            high[1] = std::max(high[1], py);
        }
    t.box[0] = t.x + low[0];
    t.box[1] = t.y + low[1];
    t.box[2] = high[0] - low[0];
    t.box[3] = high[1] - low[1];
}

// A text whose box centre an opaque rectangle filled after it covers (a window drawn over a
// readout that sits under it by design).
inline bool CoveredLater(const std::vector<display_op>& ops, size_t text, const placed_text& t)
{
    const float32 cx = t.box[0] + t.box[2] / 2;
    const float32 cy = t.box[1] + t.box[3] / 2;
    for (size_t i = text + 1; i < ops.size(); ++i)
    {
        const display_op& op = ops[i];
        if ((op.name == "FillRect" || op.name == "FillRectStyled") && op.colour[3] >= 1 && op.values.size() >= 4)
        {
            const float32 x0 = std::min(op.values[0], op.values[0] + op.values[2]);
            const float32 y0 = std::min(op.values[1], op.values[1] + op.values[3]);
            if (cx >= x0 && cx <= x0 + std::fabs(op.values[2]) && cy >= y0 && cy <= y0 + std::fabs(op.values[3]))
                return true;
        }
    }
    return false;
}

// The canvas size a screen sets last, and every text it places inside its active clip
// rectangle (translated clips only, as the recorder keeps them). Texts measure as measure says
// when it is set, else with the recorder's fixed advance.
template <typename D>
std::vector<placed_text> RecordTexts(D& display, float32& canvas_width, float32& canvas_height,
                                     decltype(display_recorder::measure) measure = {})
{
    display_recorder recorder;
    recorder.measure = std::move(measure);
    display.PaintScreen(recorder);
    canvas_width = canvas_height = 0;
    std::vector<std::array<float32, 4>> clips;
    std::vector<placed_text> texts;
    for (const display_op& op : recorder.ops)
    {
        // The last canvas counts: a screen placed in its target by its target properties sets
        // the target's canvas first and then its own.
        if (op.name == "SetCanvasSize")
        {
            canvas_width = op.values[0];
            canvas_height = op.values[1];
        }
        else if (op.name == "PushClipRect")
            clips.push_back({op.values[0], op.values[1], op.values[2], op.values[3]});
        else if (op.name.rfind("Push", 0) == 0)
            clips.push_back({-1e9f, -1e9f, 2e9f, 2e9f});
        else if (op.name == "Pop" && !clips.empty())
            clips.pop_back();
        else if (op.name == "Text" || op.name == "TextStyled")
        {
            bool inside = true;
            for (const auto& c : clips)
                inside = inside && op.values[0] >= c[0] && op.values[0] <= c[0] + c[2] && op.values[1] >= c[1] &&
                         op.values[1] <= c[1] + c[3];
            if (!inside)
                continue;
            placed_text t{op.values[0], op.values[1], op.values[2], op.alignment, {}, zvstring(), {},
                          op.name == "TextStyled"};
            std::copy(op.colour, op.colour + 4, t.colour);
            std::copy(op.linear, op.linear + 4, t.linear);
            for (const auto& c : clips)
            {
                const float32 left = std::max(t.clip[0], c[0]);
                const float32 bottom = std::max(t.clip[1], c[1]);
                t.clip[2] = std::min(t.clip[0] + t.clip[2], c[0] + c[2]) - left;
                t.clip[3] = std::min(t.clip[1] + t.clip[3], c[1] + c[3]) - bottom;
                t.clip[0] = left;
                t.clip[1] = bottom;
            }
            for (char16_t unit : op.text)
                t.text.AppendChar(unit);
            SetBox(recorder, t);
            t.covered = CoveredLater(recorder.ops, size_t(&op - recorder.ops.data()), t);
            texts.push_back(t);
        }
    }
    return texts;
}

// Paints the display's screen through Render into a width x height target (0: the canvas size),
// cleared to black or to clear, and measures the recorded texts with the same painter. On the
// render thread of the session.
template <typename D>
screen_pixels PaintScreen(const runner& run, D& display, std::vector<placed_text>* texts = nullptr,
                          uint32 width = 0, uint32 height = 0, const float32* clear = nullptr)
{
    screen_pixels result;
    std::vector<placed_text> recorded = RecordTexts(display, result.canvas_width, result.canvas_height);
    // A screen that sets no canvas is looked at in target pixels.
    if (result.canvas_width <= 0 || result.canvas_height <= 0)
    {
        result.canvas_width = float32(width);
        result.canvas_height = float32(height);
    }
    if (result.canvas_width <= 0 || result.canvas_height <= 0)
        return result;
    result.width = width ? width : uint32(std::lround(result.canvas_width));
    result.height = height ? height : uint32(std::lround(result.canvas_height));
    // Targets are read back in whole groups of four columns: a wider target whose painted
    // viewport keeps the asked width, one canvas unit still per pixel.
    result.stride = (result.width + 3) & ~3u;
    paint_target::PrepareTextures();
    zvslist<uint8> pixels;
    run([&] {
        paint_target::Paint(nullptr, result.stride, result.height,
                            [&](zvpaint& painter) {
                                if (result.stride != result.width)
                                    painter.SetViewport(0, 0, float64(result.width) / result.stride,
                                                        float64(result.height) / result.stride);
                                // Recorded again with the real font's widths: a screen that
                                // places texts after measured ones puts them where it paints them.
                                float32 canvas_w = 0, canvas_h = 0;
                                recorded = RecordTexts(display, canvas_w, canvas_h,
                                                       [&painter](const zvstring& text, float32 size, float32& w,
                                                                  float32& h) { painter.TextSize(text, size, w, h); });
                                zvgraphics_render context;
                                context.paint = &painter;
                                display.Render(context);
                            },
                            pixels, clear);
    });
    result.rgb.assign(pixels.items, pixels.items + pixels.count);
    if (texts)
        *texts = recorded;
    return result;
}

// Every text the screen placed inside its active clip has a pixel of its measured box within the
// tolerance (40 unless a screen's small texts never reach their full colour) of its colour as the
// veil leaves it. Only the box's part inside the clip is looked at; a text whose box lies more than
// half outside it (a drum's next digit, a tape's label at the window's edge) or that a later
// opaque rectangle covers is passed over.
// When wanted is set, only the texts it accepts are looked at.
inline void ExpectTextPixels(const screen_pixels& screen, const std::vector<placed_text>& texts,
                             const float32 (&veil)[4], int tolerance = 40,
                             const std::function<bool(const placed_text&)>& wanted = {})
{
    ASSERT_FALSE(screen.Empty());
    ASSERT_FALSE(texts.empty());
    for (const placed_text& t : texts)
    {
        if ((wanted && !wanted(t)) || t.covered)
            continue;
        const float32 left = std::max(t.box[0], t.clip[0]);
        const float32 bottom = std::max(t.box[1], t.clip[1]);
        const float32 right = std::min(t.box[0] + t.box[2], t.clip[0] + t.clip[2]);
        const float32 top = std::min(t.box[1] + t.box[3], t.clip[1] + t.clip[3]);
        if (right < left || top < bottom || 2 * (right - left) * (top - bottom) < t.box[2] * t.box[3])
            continue;
        const std::array<int, 3> want = UnderVeil(t.colour, veil);
        // The largest channel difference of the box's pixel nearest the colour.
        int nearest = 256;
        for (float32 y = bottom; y <= top && nearest > tolerance; y += 1)
            for (float32 x = left; x <= right && nearest > tolerance; x += 1)
            {
                const std::array<int, 3> pixel = screen.At(x, y);
                nearest = std::min(nearest, std::max({std::abs(pixel[0] - want[0]), std::abs(pixel[1] - want[1]),
                                                      std::abs(pixel[2] - want[2])}));
            }
        std::string narrow;
        for (int64 i = 0; i < t.text.Length(); ++i)
            narrow.push_back(char(t.text[i]));
        EXPECT_LE(nearest, tolerance) << "no ink of \"" << narrow << "\" at (" << t.x << ", " << t.y << ")";
    }
}

// The same, on the display's screen painted once.
template <typename D>
void ExpectTextPixels(const runner& run, D& display, const float32 (&veil)[4], int tolerance = 40,
                      const std::function<bool(const placed_text&)>& wanted = {})
{
    std::vector<placed_text> texts;
    const screen_pixels screen = PaintScreen(run, display, &texts);
    ExpectTextPixels(screen, texts, veil, tolerance, wanted);
}
}  // namespace display_gl

// A GL test of display screens: paint a screen and look at its pixels.
class display_gl_test : public zvtest_gl_test
{
protected:
    // The wash every screen ends with (the A320's by default).
    float32 veil[4] = {0, 0, 1, 0.03f};

    template <typename D>
    display_gl::screen_pixels Paint(D& display, int32 screen, uint32 width = 0, uint32 height = 0)
    {
        display.RenderFunctionNumber = screen;
        return display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, nullptr,
                                       width, height);
    }
    template <typename D>
    void ExpectTextPixels(D& display, int32 screen, int tolerance = 40,
                          const std::function<bool(const display_gl::placed_text&)>& wanted = {})
    {
        display.RenderFunctionNumber = screen;
        display_gl::ExpectTextPixels([this](const std::function<void()>& task) { Run(task); }, display, veil,
                                     tolerance, wanted);
    }
};
