#pragma once
// Texture animation kinds that read simulation values: a number cut from a glyph strip, a
// four-channel scope, and the bare render switch that passes the frame to one page of a list.
// The drawing is a template on the painter so that tests can record the exact calls.
#include "foundation/zvlink.h"
#include "paint/zvgraphics_animation_kinds.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

// The rectangle position, size of a canvas scale laid over the whole target becomes the viewport,
// with a canvas of its own size.
template <typename P>
void zvown_viewport(P& painter, const zvvector2d& position, const zvvector2d& size, const zvvector2d& scale)
{
    painter.SetViewport(position.x / scale.x, position.y / scale.y, size.x / scale.x, size.y / scale.y);
    painter.SetCanvasSize(float32(size.x), float32(size.y));
}

// A number as a row of glyphs of one glyph-strip texture (digits at glyph indices 0 to 9).
class texture_animation_numeric_display : public texture_animation_glyph_layout
{
    ZV_DECLARE_TYPE(texture_animation_numeric_display)
public:
    static constexpr int32 kMaxDigits = 8;

    struct glyph_row
    {
        int32 glyph[kMaxDigits] = {};
        int32 digits = 0;  // Digits, never above 8; may be 0 or below
        bool lit = false;
    };

    void LoadResources(const zvstring& model_folder) override;
    zvstring GetTextureName() override { return TextureName; }
    void Render(zvgraphics_render context);
    // The glyph of every position from the current inputs.
    glyph_row Format() const;
    template <typename P>
    void Paint(P& painter, const glyph_row& row);
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> InputCursor;
    zvgetinput<float64> InputTime;
    zvgetinput<float64> InputDashes;
    zvstring TextureName;
    int32 Digits = 2;
    int32 DecimalPlaces = 0;
    bool ShowLeadingZeroes = true;
    bool LeftJustified = false;
    bool ShowDashes = false;
    bool CursorFlashing = false;
    int32 BlankPosition = 10;
    int32 MinusPosition = 11;
    int32 PlusPosition = 0;
    int32 DotPosition = 0;
    float64 Scaling = 1.0;

    zvpaint_style style;  // carries the glyph strip
    float64 decimal_factor = 1.0;
};

template <typename P>
void texture_animation_numeric_display::Paint(P& painter, const glyph_row& row)
{
    painter.SetViewportFloat(0, 0, 1, 1);
    painter.SetCanvasSize(float32(TargetScale.x), float32(TargetScale.y));
    const int32 units = row.digits - DecimalPlaces - 1;
    const float32 y = float32(TargetPosition.y);
    const float32 v = float32(SourcePosition.y / SourceScale.y);
    for (int32 i = 0; i < row.digits; ++i)
    {
        float32 x = float32(i) * float32(TargetStride) + float32(TargetPosition.x);
        if (i > units)
            x += float32(TargetDecimalStride);
        painter.TextureRect(x, y, float32(TargetSize.x), float32(TargetSize.y),
                            float32((row.glyph[i] * SourceStride + SourcePosition.x) / SourceScale.x), v,
                            float32(SourceSize.x / SourceScale.x), float32(SourceSize.y / SourceScale.y), style);
    }
    if (DecimalPlaces == 0 || DotPosition == 0 || !row.lit)
        return;
    const float64 r = SourceDotSize.x / SourceSize.x;
    const float32 x = float32(row.digits - DecimalPlaces) * float32(TargetStride) + float32(TargetPosition.x) +
                      0.5f * float32(TargetDecimalStride) - 0.5f * float32(r) * float32(TargetSize.x) +
                      float32(TargetDotOffset);
    painter.TextureRect(x, y, float32(r * TargetSize.x), float32(SourceDotSize.y / SourceSize.y * TargetSize.y),
                        float32((DotPosition * SourceStride + SourcePosition.x) / SourceScale.x), v,
                        float32(SourceDotSize.x / SourceScale.x), float32(SourceDotSize.y / SourceScale.y), style);
}

// A four-channel oscilloscope over a ring of 512 frames.
class texture_animation_scope : public graphics
{
    ZV_DECLARE_TYPE(texture_animation_scope)
public:
    static constexpr int64 kSamples = 512;

    struct sample
    {
        float64 value[4] = {0, 0, 0, 0};
    };

    void LoadResources(const zvstring& model_folder) override;
    void Render(zvgraphics_render context);
    // Reads the inputs into the ring; false (nothing stored) while the ring is empty.
    bool Record();
    template <typename P>
    void Paint(P& painter) const;
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    zvgetinput<float64> Input2;
    zvgetinput<float64> Input3;
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{512, 512};
    zvvector3d Color{1, 1, 1};

    zvslist<sample> ring;
    uint32 write_index = 0;
};

template <typename P>
void texture_animation_scope::Paint(P& painter) const
{
    static constexpr float32 kColours[4][4] = {{1, 0, 1, 0.8f}, {1, 1, 0, 0.8f}, {0, 1, 1, 0.8f}, {0, 1, 0, 0.8f}};
    zvown_viewport(painter, TargetPosition, TargetSize, TargetScale);
    const float32 w = float32(TargetSize.x) + 4;
    const float32 h = float32(TargetSize.y) + 4;
    painter.PushClipRect(-2, -2, w, h);
    painter.SetColor(0, 0, 0, 1);
    painter.FillRect(-2, -2, w, h);
    for (int64 i = 1; i < ring.count; ++i)
        for (int32 channel = 0; channel < 4; ++channel)
        {
            painter.SetColor(kColours[channel]);
            painter.Line(float32(i - 1), float32(ring[i - 1].value[channel]) * 10, float32(i),
                         float32(ring[i].value[channel]) * 10, 1);
        }
    painter.Pop();
}

// Passes the frame to the RenderList entry that Input selects, painter set-up untouched.
class graphics_animation_render_switch : public graphics
{
    ZV_DECLARE_TYPE(graphics_animation_render_switch)
public:
    void Render(zvgraphics_render context);
    static void RegisterProperties(zvtypeinfo& type);

    zvrender_list RenderList;
    zvgetinput<float64> Input;
    int32 last_selection = -72;
};

// The RenderList entry chosen by a selection value, or -1 outside the list (NaN and huge values
// included).
inline int64 zvrender_list_entry(float64 value, int64 count)
{
    const float64 chosen = std::trunc(value + 0.5);
    if (!(chosen >= 0) || chosen >= float64(count))
        return -1;
    return int64(chosen);
}

// Flags a selection change in the context and remembers the selection.
inline void zvrender_list_select(int64 entry, int32& last_selection, zvgraphics_render& context)
{
    if (entry != last_selection)
        context.changed = true;
    last_selection = int32(entry);
}
