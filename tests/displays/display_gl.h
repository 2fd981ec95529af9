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
};

// The canvas size a screen sets first, and every text it places inside its active clip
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
        if (op.name == "SetCanvasSize" && canvas_width == 0)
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
            for (char16_t unit : op.text)
                t.text.AppendChar(unit);
            texts.push_back(t);
        }
    }
    return texts;
}

// Paints the display's screen through Render into a width x height target (0: the canvas size)
// and measures the recorded texts with the same painter. On the render thread of the session.
template <typename D>
screen_pixels PaintScreen(const runner& run, D& display, std::vector<placed_text>* texts = nullptr,
                          uint32 width = 0, uint32 height = 0)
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
                                for (placed_text& t : recorded)
                                {
                                    float32 w = 0, h = 0;
                                    painter.TextSize(t.text, t.size, w, h);
                                    const int32 horizontal = t.alignment & 3;
                                    const int32 vertical = (t.alignment >> 4) & 3;
                                    t.box[0] = t.x - float32(horizontal) * w / 2;
                                    t.box[1] = t.y - float32(vertical) * h / 2;
                                    t.box[2] = w;
                                    t.box[3] = h;
                                }
                            },
                            pixels);
    });
    result.rgb.assign(pixels.items, pixels.items + pixels.count);
    if (texts)
        *texts = recorded;
    return result;
}

// Every text the screen places inside its active clip has a pixel of its measured box within the
// tolerance (40 unless a screen's small texts never reach their full colour) of its colour as the
// veil leaves it. When wanted is set, only the texts it accepts are looked at.
template <typename D>
void ExpectTextPixels(const runner& run, D& display, const float32 (&veil)[4], int tolerance = 40,
                      const std::function<bool(const placed_text&)>& wanted = {})
{
    std::vector<placed_text> texts;
    const screen_pixels screen = PaintScreen(run, display, &texts);
    ASSERT_FALSE(screen.Empty());
    ASSERT_FALSE(texts.empty());
    for (const placed_text& t : texts)
    {
        if (wanted && !wanted(t))
            continue;
        const std::array<int, 3> want = UnderVeil(t.colour, veil);
        bool found = false;
        for (float32 y = t.box[1]; y <= t.box[1] + t.box[3] && !found; y += 1)
            for (float32 x = t.box[0]; x <= t.box[0] + t.box[2] && !found; x += 1)
                found = Near(screen.At(x, y), want, tolerance);
        std::string narrow;
        for (int64 i = 0; i < t.text.Length(); ++i)
            narrow.push_back(char(t.text[i]));
        EXPECT_TRUE(found) << "no ink of \"" << narrow << "\" at (" << t.x << ", " << t.y << ")";
    }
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
