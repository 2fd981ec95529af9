#pragma once
// A painter stand-in for the display drawing code: it records every call with its points moved by
// the pushed translations, turns and scales (so a test reads canvas positions), the colour in
// effect and the font of the style used. Radii, widths and sizes are recorded as given.
#include "foundation/zvstring.h"
#include "paint/zvpaint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct display_op
{
    std::string name;
    std::vector<float32> values;  // points first (absolute), then widths, sizes or angles
    float32 colour[4] = {0, 0, 0, 0};
    int32 font = -1;
    std::u16string text;
    int32 alignment = 0;
    // A text's turn and scale: the linear part of the transform it was drawn under.
    float32 linear[4] = {1, 0, 0, 1};
};

class display_recorder
{
public:
    std::vector<display_op> ops;
    float32 colour[4] = {1, 1, 1, 1};
    float32 ox = 0;
    float32 oy = 0;
    // Linear part of the pushed transform: canvas = (a x + b y + ox, c x + d y + oy).
    float32 a = 1, b = 0, c = 0, d = 1;
    // A push of a translation only ({ox, oy}) keeps the linear part as the identity.
    struct pushed
    {
        float32 ox = 0, oy = 0, a = 1, b = 0, c = 0, d = 1;
    };
    std::vector<pushed> offsets;
    // Every character measures 0.5 x size wide and size high, unless measure is set: then texts
    // measure as that (a real painter's font), for screens that lay texts out by their widths.
    static constexpr float32 kWidthPerSize = 0.5f;
    std::function<void(const zvstring& text, float32 size, float32& w, float32& h)> measure;
    // When not 0: a call beyond this many operations throws runaway (a frame that never ends).
    size_t op_limit = 0;
    struct runaway
    {
    };

    void SetColor(float32 r, float32 g, float32 b, float32 a)
    {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = a;
    }
    void SetCanvasSize(float32 w, float32 h) { Add("SetCanvasSize", {w, h}); }
    // The viewport is a fraction of the render target: (x, y, width, height).
    void SetViewport(float64 x, float64 y, float64 w, float64 h)
    {
        Add("SetViewport", {float32(x), float32(y), float32(w), float32(h)});
    }
    void FillRect(float32 x, float32 y, float32 w, float32 h) { Add("FillRect", Corner(x, y, {w, h})); }
    void FillRectStyled(float32 x, float32 y, float32 w, float32 h, zvpaint_style& style)
    {
        AddStyled("FillRectStyled", Corner(x, y, {w, h}), style);
    }
    void Rect(float32 x, float32 y, float32 w, float32 h, float32 width) { Add("Rect", Corner(x, y, {w, h, width})); }
    void FillTriangle(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2)
    {
        const float32 points[6] = {x0, y0, x1, y1, x2, y2};
        Add("FillTriangle", Points(points, 3));
    }
    void FillTriangleStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2,
                            zvpaint_style& style)
    {
        const float32 points[6] = {x0, y0, x1, y1, x2, y2};
        AddStyled("FillTriangleStyled", Points(points, 3), style);
    }
    void ArcBand(float32 cx, float32 cy, float32 r, float32 w, float32 a0, float32 a1)
    {
        Add("ArcBand", Corner(cx, cy, {r, w, a0, a1}));
    }
    void Circle(float32 cx, float32 cy, float32 r, float32 width) { Add("Circle", Corner(cx, cy, {r, width})); }
    void FillCircle(float32 cx, float32 cy, float32 r, zvpaint_style& style)
    {
        AddStyled("FillCircle", Corner(cx, cy, {r}), style);
    }
    void Arc(float32 cx, float32 cy, float32 r, float32 width, float32 step, float32 a0, float32 a1)
    {
        Add("Arc", Corner(cx, cy, {r, width, step, a0, a1}));
    }
    // The two ends in canvas coordinates; the style's colour is recorded.
    void SetGradientLine(float32 x0, float32 y0, float32 x1, float32 y1, zvpaint_style& style)
    {
        const float32 points[4] = {x0, y0, x1, y1};
        AddStyled("SetGradientLine", Points(points, 2), style);
    }
    // Symbol rectangles of the moving map: the corner moved by the translation only.
    void TextureRect(float32 x, float32 y, float32 w, float32 h, float32 u, float32 v, float32 tw, float32 th,
                     zvpaint_style& style)
    {
        display_op op;
        op.name = "TextureRect";
        if (op_limit != 0 && ops.size() >= op_limit)
            throw runaway{};
        op.values = {x + ox, y + oy, w, h, u, v, tw, th};
        for (int i = 0; i < 4; ++i)
            op.colour[i] = style.colour[i];
        op.font = style.font;
        ops.push_back(std::move(op));
    }
    void ResetTextureMapping() { Add("ResetTextureMapping", {}); }
    void Flush() { Add("Flush", {}); }
    // A push of the whole state that changes no transform.
    bool Push()
    {
        SaveTransform();
        Add("Push", {});
        return true;
    }
    void PushTranslate(float32 x, float32 y)
    {
        SaveTransform();
        ox += a * x + b * y;
        oy += c * x + d * y;
        Add("PushTranslate", {x, y});
    }
    // Counter-clockwise by the angle in radians.
    void PushRotate(float32 angle)
    {
        SaveTransform();
        const float32 co = std::cos(angle);
        const float32 si = std::sin(angle);
        const float32 a0 = a, b0 = b, c0 = c, d0 = d;
        a = a0 * co + b0 * si;
        b = -a0 * si + b0 * co;
        c = c0 * co + d0 * si;
        d = -c0 * si + d0 * co;
        Add("PushRotate", {angle});
    }
    void PushScale(float32 s)
    {
        SaveTransform();
        a *= s;
        b *= s;
        c *= s;
        d *= s;
        Add("PushScale", {s});
    }
    void PushClipRect(float32 x, float32 y, float32 w, float32 h)
    {
        SaveTransform();
        Add("PushClipRect", Corner(x, y, {w, h}));
    }
    void Pop()
    {
        if (!offsets.empty())
        {
            const pushed& last = offsets.back();
            ox = last.ox;
            oy = last.oy;
            a = last.a;
            b = last.b;
            c = last.c;
            d = last.d;
            offsets.pop_back();
        }
        Add("Pop", {});
    }
    void Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width)
    {
        const float32 points[4] = {x0, y0, x1, y1};
        Add("Line", Points(points, 2, width));
    }
    void LineStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 width, zvpaint_style& style)
    {
        const float32 points[4] = {x0, y0, x1, y1};
        AddStyled("LineStyled", Points(points, 2, width), style);
    }
    void Polyline(const float32* points, uint32 count, float32 width) { Add("Polyline", Points(points, count, width)); }
    void PolylineStyled(const float32* points, uint32 count, float32 width, zvpaint_style& style)
    {
        AddStyled("PolylineStyled", Points(points, count, width), style);
    }
    void Polygon(const float32* points, uint32 count, float32 width) { Add("Polygon", Points(points, count, width)); }
    void PolygonStyled(const float32* points, uint32 count, float32 width, zvpaint_style& style)
    {
        AddStyled("PolygonStyled", Points(points, count, width), style);
    }
    void Text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
    {
        Add("Text", Corner(x, y, {size}));
        Finish(text, alignment);
    }
    void TextStyled(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment, zvpaint_style& style)
    {
        AddStyled("TextStyled", Corner(x, y, {size}), style);
        Finish(text, alignment);
    }
    // The whole text as one operation; the painter puts each further line one size lower.
    int32 TextLines(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
    {
        Add("TextLines", Corner(x, y, {size}));
        Finish(text, alignment);
        int32 lines = 0;
        for (int64 start = 0; start < text.Length(); ++lines)
        {
            while (start < text.Length() && text[start] != u'\n')
                ++start;
            ++start;
        }
        return lines;
    }
    void EllipseArc(float32 cx, float32 cy, float32 radius_x, float32 ratio, float32 width, float32 a0, float32 a1,
                    zvpaint_style& style)
    {
        AddStyled("EllipseArc", Corner(cx, cy, {radius_x, ratio, width, a0, a1}), style);
    }
    void TextSize(const zvstring& text, float32 size, float32& w, float32& h) const
    {
        if (measure)
        {
            measure(text, size, w, h);
            return;
        }
        w = kWidthPerSize * size * static_cast<float32>(text.Length());
        h = size;
    }

    std::vector<display_op> Named(const std::string& name) const
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const display_op& op : ops)
            names.push_back(op.name);
        return names;
    }

private:
    void Add(const char* name, std::vector<float32> values)
    {
        if (op_limit != 0 && ops.size() >= op_limit)
            throw runaway{};
        display_op op;
        op.name = name;
        op.values = std::move(values);
        for (int i = 0; i < 4; ++i)
            op.colour[i] = colour[i];
        ops.push_back(std::move(op));
    }
    void AddStyled(const char* name, std::vector<float32> values, zvpaint_style& style)
    {
        Add(name, std::move(values));
        for (int i = 0; i < 4; ++i)
            ops.back().colour[i] = style.colour[i];
        ops.back().font = style.font;
    }
    void Finish(const zvstring& text, int32 alignment)
    {
        for (int64 i = 0; i < text.Length(); ++i)
            ops.back().text.push_back(text[i]);
        ops.back().alignment = alignment;
        const float32 turn[4] = {a, b, c, d};
        std::copy(turn, turn + 4, ops.back().linear);
    }
    void SaveTransform() { offsets.push_back({ox, oy, a, b, c, d}); }
    // The point in canvas coordinates, then the other values.
    std::vector<float32> Corner(float32 x, float32 y, std::initializer_list<float32> rest) const
    {
        std::vector<float32> values{a * x + b * y + ox, c * x + d * y + oy};
        values.insert(values.end(), rest);
        return values;
    }
    std::vector<float32> Points(const float32* points, uint32 count) const
    {
        std::vector<float32> values;
        for (uint32 i = 0; i < count; ++i)
        {
            const float32 x = points[2 * i];
            const float32 y = points[2 * i + 1];
            values.push_back(a * x + b * y + ox);
            values.push_back(c * x + d * y + oy);
        }
        return values;
    }
    std::vector<float32> Points(const float32* points, uint32 count, float32 width) const
    {
        std::vector<float32> values = Points(points, count);
        values.push_back(width);
        return values;
    }
};
