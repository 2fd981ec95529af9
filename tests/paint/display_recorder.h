#pragma once
// A painter stand-in for the display drawing code: it records every call with its points moved by
// the pushed translations (so a test reads canvas positions), the colour in effect and the font
// of the style used.
#include "foundation/zvstring.h"
#include "paint/zvpaint.h"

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
};

class display_recorder
{
public:
    std::vector<display_op> ops;
    float32 colour[4] = {1, 1, 1, 1};
    float32 ox = 0;
    float32 oy = 0;
    std::vector<std::pair<float32, float32>> offsets;
    // Every character measures 0.5 x size wide and size high.
    static constexpr float32 kWidthPerSize = 0.5f;

    void SetColor(float32 r, float32 g, float32 b, float32 a)
    {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = a;
    }
    void SetCanvasSize(float32 w, float32 h) { Add("SetCanvasSize", {w, h}); }
    void FillRect(float32 x, float32 y, float32 w, float32 h) { Add("FillRect", {x + ox, y + oy, w, h}); }
    void Rect(float32 x, float32 y, float32 w, float32 h, float32 width) { Add("Rect", {x + ox, y + oy, w, h, width}); }
    void FillTriangle(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2)
    {
        Add("FillTriangle", {x0 + ox, y0 + oy, x1 + ox, y1 + oy, x2 + ox, y2 + oy});
    }
    void ArcBand(float32 cx, float32 cy, float32 r, float32 w, float32 a0, float32 a1)
    {
        Add("ArcBand", {cx + ox, cy + oy, r, w, a0, a1});
    }
    void PushTranslate(float32 x, float32 y)
    {
        offsets.push_back({ox, oy});
        ox += x;
        oy += y;
        Add("PushTranslate", {x, y});
    }
    void PushClipRect(float32 x, float32 y, float32 w, float32 h)
    {
        offsets.push_back({ox, oy});
        Add("PushClipRect", {x + ox, y + oy, w, h});
    }
    void Pop()
    {
        if (!offsets.empty())
        {
            ox = offsets.back().first;
            oy = offsets.back().second;
            offsets.pop_back();
        }
        Add("Pop", {});
    }
    void Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width)
    {
        Add("Line", {x0 + ox, y0 + oy, x1 + ox, y1 + oy, width});
    }
    void LineStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 width, zvpaint_style& style)
    {
        AddStyled("LineStyled", {x0 + ox, y0 + oy, x1 + ox, y1 + oy, width}, style);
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
        Add("Text", {x + ox, y + oy, size});
        Finish(text, alignment);
    }
    void TextStyled(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment, zvpaint_style& style)
    {
        AddStyled("TextStyled", {x + ox, y + oy, size}, style);
        Finish(text, alignment);
    }
    void TextSize(const zvstring& text, float32 size, float32& w, float32& h) const
    {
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
    }
    std::vector<float32> Points(const float32* points, uint32 count, float32 width) const
    {
        std::vector<float32> values;
        for (uint32 i = 0; i < count; ++i)
        {
            values.push_back(points[2 * i] + ox);
            values.push_back(points[2 * i + 1] + oy);
        }
        values.push_back(width);
        return values;
    }
};
