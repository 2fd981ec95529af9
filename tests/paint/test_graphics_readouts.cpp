// The numeric display, the scope and the render switch: glyph formatting, the exact drawing calls
// on a recording painter, the sample ring, selection and the changed flag.
#include "kind_recorder.h"
#include "paint/zvgraphics_animation_readouts.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using zvtest::Narrow;

namespace
{
// Glyph indices used in the expected rows. Digits 0–9 are their own glyph, and a plus sign appears
// as whatever PlusPosition holds (12 in one case).
constexpr int32 B = 10;  // blank
constexpr int32 M = 11;  // minus

// One row of the formatting table: the display settings, the input value and the glyph row Format
// must produce.
struct numeric_case
{
    const char* what;
    int32 digits;
    int32 places;
    bool leading_zeros;
    bool left;
    int32 plus;
    float64 input;
    std::vector<int32> glyphs;
};

// LoadResources runs before Format. As the later test shows, that clamps Digits to eight and sets
// decimal_factor. Only row.digits glyphs are copied, and std::max turns a negative count into an
// empty vector.
std::vector<int32> GlyphsOf(texture_animation_numeric_display& display)
{
    display.LoadResources(zvstring("model/"));
    const texture_animation_numeric_display::glyph_row row = display.Format();
    return std::vector<int32>(row.glyph, row.glyph + std::max(row.digits, 0));
}
}  // namespace

TEST(NumericDisplay, FormatsTheScaledValue)
{
    // Worked rows. 12.34 at one place becomes 123.4 scaled, rounded to 123, and shown as 0 1 2 3.
    // 9.55 rounds to 10 (0 1 0) while 9.45 gives 9. −123 fills all three positions, so the minus
    // is dropped. −0.2 rounds to 0 but keeps its minus. 1e12 clamps to 2147483647, whose last
    // eight digits 4 7 4 8 3 6 4 7 are what eight positions hold after the trim below.
    const numeric_case cases[] = {
        {"zeros", 3, 0, true, false, 0, 7, {0, 0, 7}},
        {"no zeros", 3, 0, false, false, 0, 7, {B, B, 7}},
        {"no zeros negative", 3, 0, false, false, 0, -7, {B, M, 7}},
        {"no room for the sign", 3, 0, false, false, 0, -123, {1, 2, 3}},
        {"zeros negative", 3, 0, true, false, 0, -7, {M, 0, 7}},
        {"left justified", 3, 0, true, true, 0, 5, {5, M, M}},
        {"decimal", 4, 1, true, false, 0, 12.34, {0, 1, 2, 3}},
        {"high digits dropped", 2, 0, true, false, 0, 123, {2, 3}},
        {"half rounds up", 3, 0, true, false, 0, 0.5, {0, 0, 1}},
        {"fraction .55 carries", 3, 0, true, false, 0, 9.55, {0, 1, 0}},
        {"fraction .45 does not", 3, 0, true, false, 0, 9.45, {0, 0, 9}},
        {"small negative", 3, 0, true, false, 0, -0.2, {M, 0, 0}},
        {"plus sign", 4, 0, false, false, 12, 42, {B, 12, 4, 2}},
        {"NaN counts as negative", 3, 0, true, false, 0, NAN, {M, 0, 0}},
        {"too large clamps", 8, 0, true, false, 0, 1e12, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
    };
    for (const numeric_case& c : cases)
    {
        texture_animation_numeric_display display;
        display.Digits = c.digits;
        display.DecimalPlaces = c.places;
        display.ShowLeadingZeroes = c.leading_zeros;
        display.LeftJustified = c.left;
        display.PlusPosition = c.plus;
        SetConstant(display.Input, c.input);
        std::vector<int32> expected = c.glyphs;
        if (expected.size() > 8)  // 2147483647: the last eight digits
            expected.erase(expected.begin(), expected.end() - 8);
        EXPECT_EQ(GlyphsOf(display), expected) << c.what;
    }
}

// On four zero-filled positions, a non-flashing cursor of 2 blanks (or, with ShowDashes, dashes)
// the two rightmost positions. Scaling 1000 adds three to a cursor of 0, and a cursor of 9 blanks
// the whole row. While flashing, a cursor of 1 blanks only the third position, and only at time
// 0.4, not 0.3. A flashing cursor of 7 blanks nothing.
TEST(NumericDisplay, CursorBlanksDashesAndFlashes)
{
    struct cursor_case
    {
        const char* what;
        float64 cursor;
        float64 scaling;
        bool dashes;
        bool flashing;
        float64 time;
        std::vector<int32> glyphs;
    } cases[] = {
        {"blank two", 2, 1, false, false, 0, {0, 0, B, B}},
        {"dash two", 2, 1, true, false, 0, {0, 0, M, M}},
        {"scaling adds three", 0, 1000, false, false, 0, {0, B, B, B}},
        {"beyond the row", 9, 1, false, false, 0, {B, B, B, B}},
        {"zero cursor", 0, 1, false, false, 0, {0, 0, 0, 0}},
        {"flash dark", 1, 1, false, true, 0.4, {0, 0, B, 0}},
        {"flash lit", 1, 1, false, true, 0.3, {0, 0, 0, 0}},
        {"flash outside", 7, 1, false, true, 0.4, {0, 0, 0, 0}},
    };
    for (const cursor_case& c : cases)
    {
        texture_animation_numeric_display display;
        display.Digits = 4;
        display.Scaling = c.scaling;
        display.ShowDashes = c.dashes;
        display.CursorFlashing = c.flashing;
        SetConstant(display.InputCursor, c.cursor);
        SetConstant(display.InputTime, c.time);
        EXPECT_EQ(GlyphsOf(display), c.glyphs) << c.what;
    }
    // Unconnected: no cursor at all.
    texture_animation_numeric_display display;
    // InputCursor is left unconnected here, so even the dark flash time blanks nothing. This
    // differs from a connected cursor of 0, which the table shows as no blanking either but goes
    // through the cursor path.
    display.Digits = 4;
    SetConstant(display.InputTime, 0.4);
    display.CursorFlashing = true;
    EXPECT_EQ(GlyphsOf(display), (std::vector<int32>{0, 0, 0, 0}));
}

// Format caps the row at eight positions even before LoadResources. LoadResources then writes 8
// back into Digits and sets decimal_factor to 10³ = 1000. Worked: 1.5 × 1000 = 1500, right-aligned
// in eight positions as 0 0 0 0 1 5 0 0.
TEST(NumericDisplay, LoadResourcesLimitsDigitsAndSetsTheFactor)
{
    texture_animation_numeric_display display;
    display.Digits = 12;
    display.DecimalPlaces = 3;
    SetConstant(display.Input, 1.5);
    // Before LoadResources the row still holds at most eight positions.
    EXPECT_EQ(display.Format().digits, 8);
    display.LoadResources(zvstring("model/"));
    EXPECT_EQ(display.Digits, 8);
    EXPECT_EQ(display.decimal_factor, 1000);
    EXPECT_EQ(display.GetTextureName().Length(), 0);
    EXPECT_EQ(GlyphsOf(display), (std::vector<int32>{0, 0, 0, 0, 1, 5, 0, 0}));
}

// Expected calls: a float viewport of (0, 0, 1, 1), the target scale 256 × 128, four glyph
// rectangles 32 wide at y 7, then the point. Glyph x starts at 5 and steps by 32 (37, 69), and the
// digit after the decimal place sits 16 further, at 69 + 32 + 16 = 117. The source coordinates
// expected here are pixel values divided by 512, with glyph k starting at k × 64 + 16.
TEST(NumericDisplay, DrawsGlyphsAndThePoint)
{
    texture_animation_numeric_display display;
    display.Digits = 4;
    display.DecimalPlaces = 1;
    display.DotPosition = 12;
    display.TargetPosition = {5, 7};
    display.TargetScale = {256, 128};
    SetConstant(display.Input, 12.34);
    display.LoadResources(zvstring("model/"));
    kind_recorder painter;
    display.Paint(painter, display.Format());
    ASSERT_EQ(painter.ops.size(), 7u);
    EXPECT_EQ(painter.ops[0].name, "SetViewportFloat");
    EXPECT_EQ(painter.ops[0].values, (std::vector<float64>{0, 0, 1, 1}));
    EXPECT_EQ(painter.ops[1].values, (std::vector<float64>{256, 128}));
    const float64 glyph[4] = {0, 1, 2, 3};
    const float64 x[4] = {5, 37, 69, 117};  // the decimal position 16 further
    for (int32 i = 0; i < 4; ++i)
    {
        const kind_op& op = painter.ops[size_t(2 + i)];
        ASSERT_EQ(op.name, "TextureRect");
        EXPECT_EQ(op.values[0], x[i]) << i;
        EXPECT_EQ(op.values[1], 7);
        EXPECT_EQ(op.values[2], 32);
        EXPECT_EQ(op.values[4], float32((glyph[i] * 64 + 16) / 512)) << i;
        EXPECT_EQ(op.values[5], float32(16.0 / 512));
        EXPECT_EQ(op.values[6], float32(32.0 / 512));
    }
    // The point: centred in the gap after the units position, 15 / 32 of a glyph wide.
    const kind_op& dot = painter.ops[6];
    const float32 r = float32(15.0 / 32.0);
    // Worked: 3 × 32 + 5 + 8 − 0.5 × 15 = 101.5. The point therefore starts after the third glyph
    // ends at 101, and with width 15 it ends at 116.5, before the fourth glyph at 117. Its source
    // is glyph 12, the DotPosition.
    EXPECT_EQ(dot.values[0], float64(3.0f * 32 + 5 + 8 - 0.5f * r * 32));
    EXPECT_GT(dot.values[0], 69 + 32);
    EXPECT_LT(dot.values[0] + dot.values[2], 117);
    EXPECT_EQ(dot.values[2], float64(float32(15.0 / 32.0 * 32)));
    EXPECT_EQ(dot.values[3], float64(float32(15.0)));
    EXPECT_EQ(dot.values[4], float32((12 * 64 + 16) / 512.0));
    EXPECT_EQ(dot.values[6], float32(15.0 / 512));
}

TEST(NumericDisplay, EnableAndDashes)
{
    texture_animation_numeric_display display;
    display.Digits = 3;
    display.DecimalPlaces = 1;
    display.DotPosition = 12;
    SetConstant(display.Input, 4.5);
    display.LoadResources(zvstring("model/"));

    // InputEnable 0 blanks every position and drops the point. InputDashes 1 turns every position
    // into a minus but keeps the point. With Digits set to 0 after loading, only the point is
    // drawn.
    SetConstant(display.InputEnable, 0.0);
    kind_recorder dark;
    display.Paint(dark, display.Format());
    EXPECT_EQ(dark.Named("TextureRect").size(), 3u);  // no point
    EXPECT_EQ(GlyphsOf(display), (std::vector<int32>{B, B, B}));

    SetConstant(display.InputEnable, 1.0);
    SetConstant(display.InputDashes, 1.0);
    kind_recorder dashes;
    display.Paint(dashes, display.Format());
    EXPECT_EQ(dashes.Named("TextureRect").size(), 4u);  // the point stays
    EXPECT_EQ(GlyphsOf(display), (std::vector<int32>{M, M, M}));

    // No positions: only the point.
    display.Digits = 0;
    SetConstant(display.InputDashes, 0.0);
    kind_recorder none;
    display.Paint(none, display.Format());
    EXPECT_EQ(none.Named("TextureRect").size(), 1u);
}

// Before LoadResources the ring is empty, so Record returns false and Paint draws no lines.
// LoadResources cuts an oversized ring to 512 samples, keeping their contents and write_index. A
// short ring grows to 512 with capacity 512, keeping its first sample and zero-filling the rest.
TEST(ScopeDisplay, RingAfterLoadResources)
{
    texture_animation_scope scope;
    kind_recorder before;
    EXPECT_FALSE(scope.Record());
    scope.Paint(before);  // an empty ring draws the field only
    EXPECT_TRUE(before.Named("Line").empty());

    for (int32 k = 0; k < 600; ++k)
        scope.ring.Append({{1, 2, 3, 4}});
    scope.write_index = 3;
    scope.LoadResources(zvstring("model/"));
    EXPECT_EQ(scope.ring.count, 512);
    EXPECT_EQ(scope.ring[511].value[3], 4);  // cut, contents kept
    EXPECT_EQ(scope.write_index, 3u);

    texture_animation_scope fresh;
    fresh.ring.Append({{1, 2, 3, 4}});
    fresh.LoadResources(zvstring("model/"));
    EXPECT_EQ(fresh.ring.count, 512);
    EXPECT_EQ(fresh.ring.capacity, 512u);
    EXPECT_EQ(fresh.ring[0].value[2], 3);
    for (int64 i = 1; i < 512; ++i)
        for (float64 value : fresh.ring[i].value)
            ASSERT_EQ(value, 0) << i;
}

// After 511 records the samples fill indices 0–510 and index 511 is still 0. The 512th record
// wraps write_index to 0. TargetPosition 128 and TargetSize 256 appear in the viewport as 0.25 and
// 0.5. The clip and the black field extend the 256 target by 2 on each side.
TEST(ScopeDisplay, ConstantInputDrawsItsTraceOnceTheRingIsFull)
{
    texture_animation_scope scope;
    scope.TargetSize = {256, 256};
    scope.TargetPosition = {128, 0};
    SetConstant(scope.Input1, 5.0);
    scope.LoadResources(zvstring("model/"));
    for (int32 frame = 0; frame < 511; ++frame)
        ASSERT_TRUE(scope.Record());
    EXPECT_EQ(scope.write_index, 511u);
    EXPECT_EQ(scope.ring[511].value[1], 0);  // not yet written
    ASSERT_TRUE(scope.Record());
    EXPECT_EQ(scope.write_index, 0u);

    kind_recorder painter;
    scope.Paint(painter);
    EXPECT_EQ(painter.ops[0].name, "SetViewport");
    EXPECT_EQ(painter.ops[0].values, (std::vector<float64>{0.25, 0, 0.5, 0.5}));
    EXPECT_EQ(painter.ops[1].values, (std::vector<float64>{256, 256}));
    EXPECT_EQ(painter.ops[2].name, "PushClipRect");
    EXPECT_EQ(painter.ops[2].values, (std::vector<float64>{-2, -2, 260, 260}));  // ends at 258
    EXPECT_EQ(painter.ops[3].name, "FillRect");
    EXPECT_EQ(painter.ops[3].values, painter.ops[2].values);
    EXPECT_EQ(painter.ops[3].colour[3], 1);
    EXPECT_EQ(painter.ops[3].colour[0], 0);
    EXPECT_EQ(painter.ops.back().name, "Pop");
    const std::vector<kind_op> lines = painter.Named("Line");
    // Four lines per step, interleaved by channel, each joining x = i − 1 to x = i. Input1 at 5
    // draws at y 50 and the unconnected channels draw at 0. Each channel has a fixed colour with
    // alpha 0.8.
    ASSERT_EQ(lines.size(), 4u * 511);
    const float32 colours[4][4] = {{1, 0, 1, 0.8f}, {1, 1, 0, 0.8f}, {0, 1, 1, 0.8f}, {0, 1, 0, 0.8f}};
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const int32 channel = int32(k % 4);
        const float64 i = float64(k / 4 + 1);
        const float64 y = channel == 1 ? 50 : 0;
        ASSERT_EQ(lines[k].values, (std::vector<float64>{i - 1, y, i, y, 1})) << k;
        for (int32 c = 0; c < 4; ++c)
            ASSERT_EQ(lines[k].colour[c], colours[channel][c]) << k;
    }
}

// Render records nothing while the ring is empty. After LoadResources it records even with a
// default context that has no painter: sample 0 holds Input3's 2 and write_index moves to 1.
TEST(ScopeDisplay, RenderRecordsOnlyWithARing)
{
    texture_animation_scope scope;
    SetConstant(scope.Input3, 2.0);
    scope.Render({});
    EXPECT_EQ(scope.ring.count, 0);
    EXPECT_EQ(scope.write_index, 0u);
    scope.LoadResources(zvstring("model/"));
    scope.Render({});  // no painter: still recorded
    EXPECT_EQ(scope.write_index, 1u);
    EXPECT_EQ(scope.ring[0].value[3], 2);
}

// The input is rounded to the nearest page (1.6 and 2.2 both give page 2). Inputs of 3, NaN or
// −1.6 select no page and call nothing. changed is true only when the page differs from the last
// one selected. A frame with no page leaves last_selection as it was, so 2.0 after 3.0 gives page
// 2 with changed false.
TEST(RenderSwitch, SelectsAndFlagsChanges)
{
    graphics_animation_render_switch selector;
    page_probe pages[3];
    for (page_probe& page : pages)
        page.AppendTo(selector.RenderList);
    struct frame
    {
        float64 input;
        int32 page;  // -1: none
        bool changed;
    } frames[] = {{1.6, 2, true}, {1.6, 2, false}, {0, 0, true}, {2.2, 2, true},
                  {3.0, -1, false}, {2.0, 2, false}, {NAN, -1, false}, {-1.6, -1, false}};
    // Running call counts per page. All three pages are checked every frame, so a call reaching an
    // unselected page also fails.
    size_t fired[3] = {0, 0, 0};
    for (const frame& f : frames)
    {
        SetConstant(selector.Input, f.input);
        selector.Render({});
        for (int32 p = 0; p < 3; ++p)
        {
            const size_t expected = fired[p] + (p == f.page ? 1 : 0);
            ASSERT_EQ(pages[p].contexts.size(), expected) << f.input;
            fired[p] = expected;
        }
        if (f.page >= 0)
        {
            EXPECT_EQ(pages[f.page].contexts.back().changed, f.changed) << f.input;
        }
    }
    EXPECT_EQ(selector.last_selection, 2);
}

// Each readout type must be creatable by name through graphics and expose exactly these properties
// in this order.
TEST(ReadoutTypes, PropertiesInOrder)
{
    struct expected_type
    {
        zvtypeinfo* type;
        const char* name;
        std::vector<const char*> properties;
    } types[] = {
        {texture_animation_numeric_display::StaticTypeInfo(),
         "texture_animation_numeric_display",
         {"Input", "InputEnable", "InputCursor", "InputTime", "InputDashes", "Render", "TextureName", "TargetScale",
          "TargetPosition", "TargetSize", "TargetStride", "TargetDecimalStride", "TargetDotOffset", "SourceScale",
          "SourcePosition", "SourceSize", "SourceDotSize", "SourceStride", "Digits", "DecimalPlaces",
          "ShowLeadingZeroes", "LeftJustified", "ShowDashes", "CursorFlashing", "BlankPosition", "MinusPosition",
          "PlusPosition", "DotPosition", "Scaling"}},
        {texture_animation_scope::StaticTypeInfo(),
         "texture_animation_scope",
         {"Input0", "Input1", "Input2", "Input3", "Render", "TargetScale", "TargetPosition", "TargetSize", "Color"}},
        {graphics_animation_render_switch::StaticTypeInfo(),
         "graphics_animation_render_switch",
         {"RenderList", "Input", "Render"}},
    };
    for (const expected_type& t : types)
    {
        EXPECT_EQ(Narrow(zvstring(t.type->name)), t.name);
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(t.name));
        ASSERT_EQ(made.type, t.type) << t.name;
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        ASSERT_EQ(t.type->properties.count, int64(t.properties.size())) << t.name;
        for (size_t i = 0; i < t.properties.size(); ++i)
            EXPECT_EQ(Narrow(zvstring(t.type->properties[int64(i)]->name)), t.properties[i]) << t.name;
    }
    texture_animation_numeric_display numeric;
    // The defaults read here: InputEnable is connected with value 1, so a display is lit unless
    // told otherwise. InputCursor starts unconnected, which is the case the cursor test checks
    // separately.
    EXPECT_EQ(numeric.InputEnable.Get(), 1);
    EXPECT_FALSE(numeric.InputEnable.IsUnconnected());
    EXPECT_TRUE(numeric.InputCursor.IsUnconnected());
    EXPECT_EQ(Narrow(numeric.StaticTypeInfo()->FindProperty(zvstring("Digits"))->GetTypeName()), "int32");
    EXPECT_EQ(Narrow(numeric.StaticTypeInfo()->FindProperty(zvstring("ShowLeadingZeroes"))->GetTypeName()), "bool");
}
