/*
 * Draws up to twenty lines of fixed-pitch text over a background fill, and each character's style
 * digit picks its colour, size and font from Styles. Paint fills the canvas, clips to it, places
 * each line and then tints the whole canvas with the glow colour. PaintLine walks a line's
 * characters and rewrites the shared line_style before each one. PaintCharacter draws a few
 * control codes as line shapes and every other code as text.
 */
#pragma once
// A cockpit screen of up to twenty text lines, each coloured character by character through a
// parallel style string (a control display unit page, for example). Painted only through a render
// list that calls its Render.
#include "paint/display_input.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

class display_textblock : public graphics
{
    ZV_DECLARE_TYPE(display_textblock)
public:
    // Sizes both input arrays and caps how many lines Paint draws.
    static constexpr int32 kLines = 20;
    // With FontSize 29 these give 28.13 for large characters and 20.3 for small ones.
    static constexpr float32 kLargeFactor = 0.97f;
    static constexpr float32 kSmallFactor = 0.7f;

    display_textblock();
    ~display_textblock() override;

    // Refreshes the lines from their inputs and paints them with the context's painter.
    void Render(zvgraphics_render context);
    // Reads every text and style input into its line.
    void RefreshLines();
    // Background, clipped lines and glow with the stored lines.
    template <typename P>
    void Paint(P& paint);
    // One line at the current origin: its vertical centre at y = 0, character j at x = j x Stride.
    template <typename P>
    void PaintLine(P& paint, const zvstring& text, const zvstring& styles);

    static void RegisterProperties(zvtypeinfo& type);

    zvvector4f ColorBackground{0.02f, 0.03f, 0.05f, 1};
    zvvector4f ColorGlow{0, 0, 1, 0.03f};
    // Indexed by the style character minus '0', so '3' selects Styles[3]; Styles[0] is also each
    // line's starting style and the fallback for invalid style characters.
    zvslist<graphics_char_style> Styles;
    zvvector2f Size{1, 1};
    zvvector2f Padding{0, 0};
    float32 Stride = 30;
    float32 LineHeight = 30;
    float32 FontSize = 29;
    float32 LineThickness = 2;
    // Larger values are clamped to kLines in Paint.
    int32 LineCount = kLines;
    // Paint indexes both lists without checks, so each must hold at least min(LineCount, kLines)
    // entries.
    zvslist<zvstring> text_lines;
    zvslist<zvstring> style_lines;
    zvgetinput<zvstring> InputTextLine[kLines];
    zvgetinput<zvstring> InputStyleLine[kLines];
    // Shared by every character: a character without a style digit inherits whatever the previous
    // one left here.
    zvpaint_style line_style;

private:
    template <typename P>
    void PaintCharacter(P& paint, char16_t code, float32 x, float32 k);
};

template <typename P>
void display_textblock::Paint(P& paint)
{
    paint.SetCanvasSize(Size.x, Size.y);
    paint.SetColor(ColorBackground.x, ColorBackground.y, ColorBackground.z, ColorBackground.w);
    paint.FillRect(0, 0, Size.x, Size.y);
    paint.PushClipRect(0, 0, Size.x, Size.y);
    // Only twenty lines exist: a larger count draws nothing more.
    const int32 count = LineCount < kLines ? LineCount : kLines;
    for (int32 i = 0; i < count; ++i)
    {
        paint.PushTranslate(Padding.x, Size.y - Padding.y - static_cast<float32>(i) * LineHeight);
        PaintLine(paint, text_lines[i], style_lines[i]);
        paint.Pop();
    }
    paint.Pop();
    // Drawn after the clip is popped, so the faint tint covers the text as well as the background.
    paint.SetColor(ColorGlow.x, ColorGlow.y, ColorGlow.z, ColorGlow.w);
    paint.FillRect(0, 0, Size.x, Size.y);
}

template <typename P>
void display_textblock::PaintLine(P& paint, const zvstring& text, const zvstring& styles)
{
    if (text.IsEmpty())
        return;
    zvvector3d colour{1, 1, 1};
    bool large = false;
    int32 font = 0;
    // Without any Styles the line starts white in font 0.
    if (Styles.count > 0)
    {
        colour = Styles[0].Color;
        large = Styles[0].LargeFont;
        font = Styles[0].FontType;
    }
    line_style.SetColor(static_cast<float32>(colour.x), static_cast<float32>(colour.y), static_cast<float32>(colour.z),
                        1);
    // Until the first styled character the size stays large and the font what it was.
    float32 k = kLargeFactor;
    for (int64 j = 0; j < text.Length(); ++j)
    {
        // Characters beyond the style string keep the last style set, so an empty style string
        // paints the whole line in its starting colour at the large size.
        if (j < styles.Length())
        {
            const int64 index = static_cast<int64>(styles[j]) - '0';
            const graphics_char_style* selected = nullptr;
            // A non-digit such as 'A' gives 17, which falls back to Styles[0]; with no Styles at
            // all, colour, size and font stay as they were.
            if (index >= 0 && index < Styles.count)
                selected = &Styles[index];
            else if (Styles.count > 0)
                selected = &Styles[0];
            if (selected)
            {
                colour = selected->Color;
                large = selected->LargeFont;
                font = selected->FontType;
            }
            k = large ? kLargeFactor : kSmallFactor;
            line_style.SetColor(static_cast<float32>(colour.x), static_cast<float32>(colour.y),
                                static_cast<float32>(colour.z), 1);
            line_style.SetFont(font);
        }
        PaintCharacter(paint, text[j], static_cast<float32>(j) * Stride, k);
    }
}

template <typename P>
void display_textblock::PaintCharacter(P& paint, char16_t code, float32 x, float32 k)
{
    // For a large character with Stride 30 and FontSize 29: s = 10.5, fk = 28.13 and h ≈ 15.19.
    const float32 s = 0.35f * Stride;
    const float32 fk = FontSize * k;
    const float32 h = 0.54f * fk;
    const float32 t = LineThickness;
    // Each shape case pushes a translation and breaks to the shared Pop below; the default case
    // pushes nothing and returns early, which keeps pushes and pops balanced.
    switch (code)
    {
    case 5:
    {
        const float32 box[8] = {-0.3f * Stride, -0.4f * fk, 0.3f * Stride, -0.4f * fk,
                                0.3f * Stride,  0.4f * fk,  -0.3f * Stride, 0.4f * fk};
        paint.PushTranslate(x, 0);
        paint.PolygonStyled(box, 4, t, line_style);
        break;
    }
    // The chevron's point lies at x = -s, so together with the shaft it forms an arrow pointing
    // towards -x; case 11 mirrors it towards +x.
    case 10:
    {
        const float32 head[6] = {0, s, -s, 0, 0, -s};
        paint.PushTranslate(x, 0);
        paint.PolylineStyled(head, 3, t, line_style);
        paint.LineStyled(-s, 0, 0.7f * s, 0, t, line_style);
        break;
    }
    case 11:
    {
        const float32 head[6] = {0, s, s, 0, 0, -s};
        paint.PushTranslate(x, 0);
        paint.PolylineStyled(head, 3, t, line_style);
        paint.LineStyled(-0.7f * s, 0, s, 0, t, line_style);
        break;
    }
    // The h/2 shift centres the shaft on y = 0, and the apex at y = h points towards +y; case 13
    // puts its apex at the shaft's foot, so that arrow points towards -y.
    case 12:
    {
        const float32 head[6] = {-s, h - s, 0, h, s, h - s};
        paint.PushTranslate(x, -h / 2);
        paint.PolylineStyled(head, 3, t, line_style);
        paint.LineStyled(0, 0, 0, h, t, line_style);
        break;
    }
    case 13:
    {
        const float32 head[6] = {-s, s, 0, 0, s, s};
        paint.PushTranslate(x, -h / 2);
        paint.PolylineStyled(head, 3, t, line_style);
        paint.LineStyled(0, 0, 0, h, t, line_style);
        break;
    }
    case u'^':
    {
        // The triangle's apex is at the origin and its base lies 0.4 fk below; after the 0.12 fk
        // lift it spans y = -0.28 fk to 0.12 fk.
        const float32 caret[6] = {-0.3f * Stride, -0.4f * fk, 0.3f * Stride, -0.4f * fk, 0, 0};
        paint.PushTranslate(x, 0.12f * fk);
        paint.PolygonStyled(caret, 3, t, line_style);
        break;
    }
    default:
    {
        // For a large character: -0.167 × 28.13 - 0.33 × 29 ≈ -14.27, and '*' drops a further 4.70
        // to ≈ -18.97.
        float32 baseline = -0.167f * fk - 0.33f * FontSize;
        if (code == u'*')
            baseline -= 0.167f * fk;
        paint.TextStyled(x, baseline, zvstring(1, &code), fk, 1, line_style);
        return;
    }
    }
    paint.Pop();
}
