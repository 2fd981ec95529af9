/*
 * Paints a display_textblock into a display_recorder and checks the recorded operations: colour,
 * size factor and font of each character, where characters and lines land, how LineCount is
 * clamped, the vector symbols drawn for some character codes, and the registered property list.
 * Painted copies the inputs into the lines and then paints, so every recorder test sees the text
 * set through InputTextLine and InputStyleLine. The last test renders on a real painter fixture
 * and checks the flushed vertices instead of named operations.
 */
#include "display_recorder.h"
#include "painter_fixture.h"
#include "paint/display_textblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Matches the default FontSize, which RegisteredProperties checks as 29; every expected text size
// is kFont times a factor, 0.97 for the large state and 0.7 for the small one.
constexpr float32 kFont = 29;

// Builds one style entry from a colour, the LargeFont flag and a FontType index, so the cases
// below fit on a line.
graphics_char_style Style(float64 r, float64 g, float64 b, bool large, int32 font)
{
    graphics_char_style style;
    style.Color = zvvector3d{r, g, b};
    style.LargeFont = large;
    style.FontType = font;
    return style;
}

// Paints the block with its inputs read, as Render does.
display_recorder Painted(display_textblock& block)
{
    display_recorder paint;
    // Without this step Paint would see the constructor's lines, a run of blanks each, rather than
    // the constants the tests set, as DefaultsAndLines shows.
    block.RefreshLines();
    block.Paint(paint);
    return paint;
}

// The colour must match exactly and alpha must be 1; the third value of a TextStyled op is the
// text size, so 29 * 0.97 = 28.13 for the large state.
void ExpectCharacter(const display_op& op, float32 r, float32 g, float32 b, float32 factor, const char* what)
{
    EXPECT_EQ(op.colour[0], r) << what;
    EXPECT_EQ(op.colour[1], g) << what;
    EXPECT_EQ(op.colour[2], b) << what;
    EXPECT_EQ(op.colour[3], 1) << what;
    EXPECT_FLOAT_EQ(op.values[2], kFont * factor) << what;
}
}  // namespace

TEST(TextBlock, DefaultsAndLines)
{
    display_textblock block;
    EXPECT_EQ(block.Styles.capacity, 16u);
    EXPECT_EQ(block.text_lines.count, 20);
    EXPECT_EQ(block.style_lines.count, 20);
    // Each of the 20 text lines starts as a run of blanks until RefreshLines replaces it.
    EXPECT_TRUE(block.text_lines[19] == zvstring("             "));
    EXPECT_EQ(block.ColorGlow.w, 0.03f);
    EXPECT_EQ(block.LineCount, 20);
    block.RefreshLines();  // unconnected inputs empty the lines
    EXPECT_TRUE(block.text_lines[0].IsEmpty());
    EXPECT_TRUE(block.style_lines[19].IsEmpty());
}

TEST(TextBlock, CharacterColoursAndSizes)
{
    struct style_case
    {
        const char* what;
        std::vector<graphics_char_style> styles;
        const char* style_line;
        // Per character of "AB": colour and factor.
        float32 colour[2][3];
        float32 factor[2];
    };
    // Traced for "selected styles": the style string "10" gives A style 1 (green, large, 29 *
    // 0.97) and B style 0 (red, small, 29 * 0.7). Without a style string no style is applied, and
    // both characters keep the initial state: the colour of style 0 if there is one, white
    // otherwise, and factor 0.97. A 'x' is no valid index and selects style 0, and a style string
    // shorter than the text leaves later characters in the last selected state.
    const style_case cases[] = {
        {"no styles, no style string", {}, "", {{1, 1, 1}, {1, 1, 1}}, {0.97f, 0.97f}},
        {"no styles, style string", {}, "00", {{1, 1, 1}, {1, 1, 1}}, {0.7f, 0.7f}},
        {"style string shorter than text", {}, "0", {{1, 1, 1}, {1, 1, 1}}, {0.7f, 0.7f}},
        {"styles, no style string", {Style(1, 0, 0, false, 0), Style(0, 1, 0, true, 0)}, "",
         {{1, 0, 0}, {1, 0, 0}}, {0.97f, 0.97f}},
        {"selected styles", {Style(1, 0, 0, false, 0), Style(0, 1, 0, true, 0)}, "10",
         {{0, 1, 0}, {1, 0, 0}}, {0.97f, 0.7f}},
        {"out of range selects style 0", {Style(1, 0, 0, false, 0), Style(0, 1, 0, true, 0)}, "1x",
         {{0, 1, 0}, {1, 0, 0}}, {0.97f, 0.7f}},
        {"last state kept", {Style(1, 0, 0, false, 0), Style(0, 1, 0, true, 0)}, "1",
         {{0, 1, 0}, {0, 1, 0}}, {0.97f, 0.97f}},
    };
    // Each case builds a fresh block with one line, so exactly the two characters of "AB" are
    // painted.
    for (const style_case& c : cases)
    {
        display_textblock block;
        for (const graphics_char_style& style : c.styles)
            block.Styles.Append(style);
        block.LineCount = 1;
        block.InputTextLine[0].SetConstant(zvstring("AB"));
        block.InputStyleLine[0].SetConstant(zvstring(c.style_line));
        const display_recorder paint = Painted(block);
        const std::vector<display_op> characters = paint.Named("TextStyled");
        ASSERT_EQ(characters.size(), 2u) << c.what;
        for (int j = 0; j < 2; ++j)
            ExpectCharacter(characters[j], c.colour[j][0], c.colour[j][1], c.colour[j][2], c.factor[j], c.what);
    }
}

// The style state carries over from one line to the next: '1' sets font 2 at A, and B and the
// unstyled line holding C keep font 2 and style 1's large factor.
TEST(TextBlock, FontIndexChangesOnlyAtStyledCharacters)
{
    display_textblock block;
    block.Styles.Append(Style(1, 1, 1, false, 3));
    block.Styles.Append(Style(1, 1, 1, true, 2));
    block.LineCount = 2;
    block.InputTextLine[0].SetConstant(zvstring("AB"));
    block.InputStyleLine[0].SetConstant(zvstring("1"));
    block.InputTextLine[1].SetConstant(zvstring("C"));  // no style string: keeps font 2
    const std::vector<display_op> characters = Painted(block).Named("TextStyled");
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters[0].font, 2);
    EXPECT_EQ(characters[1].font, 2);
    EXPECT_EQ(characters[2].font, 2);
    EXPECT_FLOAT_EQ(characters[2].values[2], kFont * 0.97f);
}

TEST(TextBlock, PlacesCharactersAndLines)
{
    display_textblock block;
    block.Size = zvvector2f{300, 200};
    block.Padding = zvvector2f{5, 10};
    block.Stride = 12;
    block.LineHeight = 20;
    block.LineCount = 2;
    block.InputTextLine[0].SetConstant(zvstring("ABC"));
    block.InputTextLine[1].SetConstant(zvstring("D*"));
    const display_recorder paint = Painted(block);
    const std::vector<display_op> characters = paint.Named("TextStyled");
    ASSERT_EQ(characters.size(), 5u);
    // The offset of a glyph below its line centre: -0.167 * 28.13 - 0.33 * 29, about -4.70 - 9.57
    // = -14.27.
    const float32 baseline = -0.167f * kFont * 0.97f - 0.33f * kFont;
    for (int j = 0; j < 3; ++j)
    {
        // x is Padding.x plus Stride per character, giving 5, 17 and 29.
        EXPECT_FLOAT_EQ(characters[j].values[0], 5 + 12.0f * static_cast<float32>(j));
        // The first line sits at Size.y - Padding.y = 200 - 10 = 190, and each further line sits
        // LineHeight lower, so the second is at 170.
        EXPECT_FLOAT_EQ(characters[j].values[1], 190 + baseline);
        EXPECT_EQ(characters[j].alignment, 1);
        EXPECT_EQ(characters[j].text, std::u16string(1, u"ABC"[j]));
    }
    EXPECT_FLOAT_EQ(characters[3].values[1], 170 + baseline);
    EXPECT_FLOAT_EQ(characters[4].values[0], 17);
    EXPECT_FLOAT_EQ(characters[4].values[1], 170 + baseline - 0.167f * kFont * 0.97f);  // the lowered '*'

    // Background, clip, the lines, then the glow over everything.
    const std::vector<std::string> names = paint.Names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "SetCanvasSize");
    EXPECT_EQ(names[1], "FillRect");
    EXPECT_EQ(names[2], "PushClipRect");
    EXPECT_EQ(names.back(), "FillRect");
    // The first FillRect is the background; the last is the glow, with blue 1 and alpha 0.03 taken
    // from ColorGlow.w.
    EXPECT_EQ(paint.ops[1].colour[0], 0.02f);
    EXPECT_EQ(paint.ops.back().colour[2], 1);
    EXPECT_EQ(paint.ops.back().colour[3], 0.03f);
    // The clip covers the whole Size from the origin.
    EXPECT_EQ(paint.Named("PushClipRect")[0].values, (std::vector<float32>{0, 0, 300, 200}));
}

TEST(TextBlock, LineCounts)
{
    struct count_case
    {
        int32 line_count;
        size_t lines_drawn;
    };
    // LineCount is held within 0 to kLines: 0 and -3 draw nothing, 5 draws 5, and 25 draws only
    // 20.
    for (const count_case& c : {count_case{0, 0}, count_case{-3, 0}, count_case{5, 5}, count_case{25, 20}})
    {
        display_textblock block;
        block.LineCount = c.line_count;
        for (int32 i = 0; i < display_textblock::kLines; ++i)
            block.InputTextLine[i].SetConstant(zvstring("A"));
        const display_recorder paint = Painted(block);
        EXPECT_EQ(paint.Named("TextStyled").size(), c.lines_drawn) << c.line_count;
        // Each drawn line gets exactly one PushTranslate.
        EXPECT_EQ(paint.Named("PushTranslate").size(), c.lines_drawn) << c.line_count;
        // The background and the glow are the two FillRects, whatever the line count.
        EXPECT_EQ(paint.Named("FillRect").size(), 2u);
    }
    display_textblock empty;
    empty.LineCount = 0;
    // With no lines the clip is still pushed and popped between the background and the glow.
    EXPECT_EQ(Painted(empty).Names(), (std::vector<std::string>{"SetCanvasSize", "FillRect", "PushClipRect", "Pop",
                                                                "FillRect"}));
}

TEST(TextBlock, UnconnectedInputDrawsNothingForItsLine)
{
    display_textblock block;
    block.LineCount = 3;
    block.InputTextLine[0].SetConstant(zvstring("A"));
    block.InputTextLine[2].SetConstant(zvstring("C"));
    const std::vector<display_op> characters = Painted(block).Named("TextStyled");
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].text, u"A");
    EXPECT_EQ(characters[1].text, u"C");
}

// The text is a blank followed by the code, so the symbol takes the second stride. Each outline is
// the points of the first stroke followed by the thickness 3. For code 5 that is a rectangle from
// x 14 to 26 and from y 100 - 11.25 to 100 + 11.25, since 0.4 * 28.13 is about 11.25.
TEST(TextBlock, VectorSymbols)
{
    // Stride 20 (s = 7), font 29 at 0.97, thickness 3; the character sits at x = 20.
    const float32 s = 7;
    const float32 fk = kFont * 0.97f;
    // About 15.19 for font 29; codes 12 and 13 place their middle point h/2 off the line centre.
    const float32 h = 0.54f * fk;
    struct symbol_case
    {
        char16_t code;
        std::vector<std::string> names;
        std::vector<float32> outline;  // of the first stroke, line origin at (0, 100)
    };
    const symbol_case cases[] = {
        {5, {"PolygonStyled"}, {20 - 6, 100 - 0.4f * fk, 26, 100 - 0.4f * fk, 26, 100 + 0.4f * fk, 14,
                                100 + 0.4f * fk, 3}},
        {10, {"PolylineStyled", "LineStyled"}, {20, 100 + s, 20 - s, 100, 20, 100 - s, 3}},
        {11, {"PolylineStyled", "LineStyled"}, {20, 100 + s, 20 + s, 100, 20, 100 - s, 3}},
        {12, {"PolylineStyled", "LineStyled"},
         {20 - s, 100 - h / 2 + h - s, 20, 100 + h / 2, 20 + s, 100 - h / 2 + h - s, 3}},
        {13, {"PolylineStyled", "LineStyled"}, {20 - s, 100 - h / 2 + s, 20, 100 - h / 2, 20 + s, 100 - h / 2 + s, 3}},
        {u'^', {"PolygonStyled"},
         {14, 100 + 0.12f * fk - 0.4f * fk, 26, 100 + 0.12f * fk - 0.4f * fk, 20, 100 + 0.12f * fk, 3}},
    };
    for (const symbol_case& c : cases)
    {
        display_textblock block;
        block.Size = zvvector2f{200, 100};
        block.Stride = 20;
        block.LineThickness = 3;
        block.LineCount = 1;
        const char16_t units[2] = {u' ', c.code};
        block.InputTextLine[0].SetConstant(zvstring(2, units));
        const display_recorder paint = Painted(block);
        std::vector<std::string> drawn;
        for (const display_op& op : paint.ops)
            if (op.name.find("Styled") != std::string::npos && op.name != "TextStyled")
                drawn.push_back(op.name);
        EXPECT_EQ(drawn, c.names) << int(c.code);
        const std::vector<display_op> first = paint.Named(c.names[0]);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(first[0].values.size(), c.outline.size()) << int(c.code);
        for (size_t i = 0; i < c.outline.size(); ++i)
            EXPECT_NEAR(first[0].values[i], c.outline[i], 1e-4f) << int(c.code) << " value " << i;
        // The symbol is drawn only as strokes; the blank is the sole TextStyled op.
        EXPECT_EQ(paint.Named("TextStyled").size(), 1u);  // the blank only
    }
}

// The order is fixed: the listed properties, then 20 text inputs at indexes 10 to 29, 20 style
// inputs at 30 to 49, and Render last at index 50, 51 in all.
TEST(TextBlock, RegisteredProperties)
{
    zvtypeinfo* type = display_textblock::StaticTypeInfo();
    ASSERT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    const char* const first[] = {"Styles", "ColorBackground", "ColorGlow", "Size", "Padding", "LineCount",
                                 "LineHeight", "Stride", "FontSize", "LineThickness", "InputTextLine0"};
    for (size_t i = 0; i < std::size(first); ++i)
        EXPECT_TRUE(type->properties[static_cast<int64>(i)]->name == zvstring(first[i])) << first[i];
    ASSERT_EQ(type->properties.count, 51);
    EXPECT_TRUE(type->properties[29]->name == zvstring("InputTextLine19"));
    EXPECT_TRUE(type->properties[30]->name == zvstring("InputStyleLine0"));
    zv2propertyinfo* render = type->properties[50];
    EXPECT_TRUE(render->name == zvstring("Render"));
    EXPECT_EQ(render->flags, 0x8000000u);
    EXPECT_TRUE(render->GetTypeName() == zvstring("void(zvgraphics_render)"));
    EXPECT_TRUE(type->FindProperty(zvstring("Styles"))->GetTypeName() == zvstring("list_graphics_char_style"));
    EXPECT_TRUE(type->FindProperty(zvstring("Size"))->GetTypeName() == zvstring("vector2_float32"));
    EXPECT_TRUE(type->FindProperty(zvstring("ColorGlow"))->GetTypeName() == zvstring("vector4_float32"));
    EXPECT_TRUE(type->FindProperty(zvstring("Stride"))->GetTypeName() == zvstring("float32"));
    EXPECT_EQ(type->FindProperty(zvstring("InputStyleLine7"))->flags, 0x4000000u);

    // Creating by name through the graphics base type gives a full display_textblock with its
    // default FontSize, which is deleted through the base pointer.
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_textblock"));
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(static_cast<display_textblock*>(made.object)->FontSize, 29);
    delete static_cast<graphics*>(made.object);
}

using TextBlockOnPainter = painter_fixture;

TEST_F(TextBlockOnPainter, RenderPaintsBackgroundLinesAndGlow)
{
    struct render_case
    {
        int32 line_count;
        bool green_expected;
    };
    // With no lines only the background and the glow are drawn, so no green vertex appears; with
    // one line the green 'A' and the code 5 symbol add green vertices.
    for (const render_case& c : {render_case{0, false}, render_case{1, true}})
    {
        // Clears the vertices kept from the previous case so that Drawn sees only this one.
        renderer->ClearRecorded();
        display_textblock block;
        block.Size = zvvector2f{100, 50};
        block.Padding = zvvector2f{10, 10};
        block.LineCount = c.line_count;
        block.Styles.Append(Style(0, 1, 0, true, 0));
        block.InputTextLine[0].SetConstant(zvstring("A\x05"));
        block.InputStyleLine[0].SetConstant(zvstring("00"));
        zvgraphics_render context;
        context.paint = painter.get();
        block.Render(context);
        painter->Flush();
        const std::vector<zvpaint_vertex> drawn = Drawn();
        ASSERT_FALSE(drawn.empty());
        // The background first, the faint blue glow last.
        EXPECT_EQ(drawn.front().colour[0], 5);
        EXPECT_EQ(drawn.front().colour[3], 255);
        EXPECT_EQ(drawn.back().colour[2], 255);
        // A glow alpha of 0.03 becomes about 7.65 in bytes, hence 8 give or take 1.
        EXPECT_NEAR(drawn.back().colour[3], 8, 1);
        const bool green = std::any_of(drawn.begin(), drawn.end(), [](const zvpaint_vertex& v) {
            return v.colour[0] == 0 && v.colour[1] == 255 && v.colour[2] == 0 && v.colour[3] == 255;
        });
        EXPECT_EQ(green, c.green_expected) << c.line_count;
        // Every push made while rendering, the clip and the line translates, has been popped
        // again.
        EXPECT_EQ(painter->GetStackCount(), 0);
    }
}
