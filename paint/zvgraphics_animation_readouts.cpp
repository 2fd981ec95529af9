/*
 * Implements the readout kinds. The numeric display clamps Digits and computes decimal_factor in
 * LoadResources. Each of its Renders then runs Format, which turns the inputs into glyph indices,
 * and hands the row to the Paint template. The scope sizes its ring to 512 samples in
 * LoadResources, and each Render stores one sample and then draws the ring. The render switch
 * rounds its input to a RenderList entry and forwards the context to it.
 */
#include "paint/zvgraphics_animation_readouts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The integer part of a value as an int32: NaN gives 0, values beyond the range its ends.
int32 ClampedInt32(float64 value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int32(value);
}
}  // namespace

// ---- numeric display ----------------------------------------------------------------------------

void texture_animation_numeric_display::RegisterProperties(zvtypeinfo& type)
{
    using T = texture_animation_numeric_display;
    zvproperties<T> properties(type);
    properties.Variable("Input", &T::Input)
        .Variable("InputEnable", &T::InputEnable)
        .Variable("InputCursor", &T::InputCursor)
        .Variable("InputTime", &T::InputTime)
        .Variable("InputDashes", &T::InputDashes)
        .Action<&T::Render>("Render")
        .Variable("TextureName", &T::TextureName);
    RegisterLayout(properties);
    properties.Variable("Digits", &T::Digits)
        .Variable("DecimalPlaces", &T::DecimalPlaces)
        .Variable("ShowLeadingZeroes", &T::ShowLeadingZeroes)
        .Variable("LeftJustified", &T::LeftJustified)
        .Variable("ShowDashes", &T::ShowDashes)
        .Variable("CursorFlashing", &T::CursorFlashing)
        .Variable("BlankPosition", &T::BlankPosition)
        .Variable("MinusPosition", &T::MinusPosition)
        .Variable("PlusPosition", &T::PlusPosition)
        .Variable("DotPosition", &T::DotPosition)
        .Variable("Scaling", &T::Scaling);
}

ZV_REGISTER_TYPE(texture_animation_numeric_display, graphics, texture_animation_numeric_display::RegisterProperties)

void texture_animation_numeric_display::LoadResources(const zvstring& model_folder)
{
    if (TextureName.Length() > 0)
        style.texture = LoadModelTexture(model_folder, TextureName);
    Digits = std::min(Digits, kMaxDigits);
    decimal_factor = 1.0;
    // decimal_factor is 10 to the power DecimalPlaces: 2 places give 100, and zero or negative
    // places leave 1.
    for (int32 k = 0; k < DecimalPlaces; ++k)
        decimal_factor *= 10;
}

texture_animation_numeric_display::glyph_row texture_animation_numeric_display::Format() const
{
    glyph_row row;
    // Before LoadResources Digits may still be above 8.
    const int32 d = std::min(Digits, kMaxDigits);
    row.digits = d;
    int32* g = row.glyph;
    row.lit = InputEnable.Get() > 0.5;
    // A disabled display is all blanks, and a lit one with InputDashes set is all minus glyphs;
    // all 8 slots are filled, not only the first Digits.
    if (!row.lit || InputDashes.Get() >= 0.5)
    {
        std::fill_n(g, kMaxDigits, row.lit ? MinusPosition : BlankPosition);
        return row;
    }
    const float64 v = Input.Get() * Scaling;
    // Beyond int32 (or NaN) the conversion would be undefined: clamped instead.
    int32 n = ClampedInt32(std::fabs(v) * decimal_factor + 0.5);
    // Digits are filled from the right, and higher digits that do not fit are lost: 314 in 4 slots
    // gives 0 3 1 4, and 12345 gives 2 3 4 5.
    for (int32 i = d - 1; i >= 0; --i)
    {
        g[i] = n % 10;
        n /= 10;
    }
    // k counts the slots left of the units digit (4 digits with 2 decimals give 1), so the units
    // digit is never shifted out or blanked.
    const int32 k = d - DecimalPlaces - 1;
    // Each shift moves the row one slot left and puts a minus glyph at the right end: 0 0 0 7 with
    // k 3 becomes 7 followed by three minus glyphs.
    if (LeftJustified)
        for (int32 step = 0; step < k && g[0] == 0; ++step)
        {
            std::copy(g + 1, g + d, g);
            g[d - 1] = MinusPosition;
        }
    if (!ShowLeadingZeroes)
        for (int32 j = 0; j < k && g[j] == 0; ++j)
            g[j] = BlankPosition;
    // NaN fails v >= 0 and so counts as negative.
    const bool negative = !(v >= 0);
    const int32 sign = negative ? MinusPosition : PlusPosition;
    // With leading zeroes the sign overwrites the first glyph. Without them, the sign goes into a
    // blank that stands just before a shown glyph, so -42 in 4 slots becomes blank, minus, 4, 2. A
    // number that fills every slot gets no sign, and a PlusPosition of 0 gives positives none.
    if ((negative || PlusPosition != 0) && d > 0)
    {
        if (ShowLeadingZeroes)
            g[0] = sign;
        else
            for (int32 j = 0; j < k; ++j)
                if (g[j] == BlankPosition && g[j + 1] != BlankPosition)
                    g[j] = sign;
    }
    if (InputCursor.IsUnconnected())
        return row;
    int64 c = ClampedInt32(InputCursor.Get());
    // The cursor moves by the rounded log10 of Scaling, and the +100.5 keeps truncation rounding
    // to the nearest value for negative logs. Scaling 100 moves it by 2, and Scaling 0.01 by -2,
    // since trunc(98.5) is 98.
    if (Scaling > 1e-9)
        c += int64(std::trunc(std::log10(Scaling) + 100.5)) - 100;
    const int64 b = c + DecimalPlaces;
    if (CursorFlashing)
    {
        const float64 t2 = 2 * InputTime.Get();
        // dark counts slots from the left: 4 digits, cursor 0 and no decimals give b 0 and dark 3,
        // the rightmost slot. It is blanked while the fraction of twice InputTime is above 0.75.
        const int64 dark = d - b - 1;
        if (t2 - std::trunc(t2) > 0.75 && dark >= 0 && dark < d)
            g[dark] = BlankPosition;
    }
    else
    {
        // Without flashing, the rightmost min(b, d) slots become dashes or blanks: b 2 in 4 slots
        // covers slots 2 and 3.
        const int64 m = std::min<int64>(b, d);
        for (int64 i = d - m; i < d && m > 0; ++i)
            g[i] = ShowDashes ? MinusPosition : BlankPosition;
    }
    return row;
}

void texture_animation_numeric_display::Render(zvgraphics_render context)
{
    if (context.paint)
        Paint(*context.paint, Format());
}

// ---- scope --------------------------------------------------------------------------------------

void texture_animation_scope::RegisterProperties(zvtypeinfo& type)
{
    using T = texture_animation_scope;
    zvproperties<T>(type)
        .Variable("Input0", &T::Input0)
        .Variable("Input1", &T::Input1)
        .Variable("Input2", &T::Input2)
        .Variable("Input3", &T::Input3)
        .Action<&T::Render>("Render")
        .Variable("TargetScale", &T::TargetScale)
        .Variable("TargetPosition", &T::TargetPosition)
        .Variable("TargetSize", &T::TargetSize)
        .Variable("Color", &T::Color);
}

ZV_REGISTER_TYPE(texture_animation_scope, graphics, texture_animation_scope::RegisterProperties)

void texture_animation_scope::LoadResources(const zvstring&)
{
    // Exactly 512: a longer ring is cut, a shorter one filled with zero samples.
    std::vector<sample> samples(kSamples);
    std::copy_n(ring.begin(), std::min(ring.count, kSamples), samples.begin());
    ring.AssignBytes(reinterpret_cast<const uint8*>(samples.data()), 0, kSamples * sizeof(sample));
}

bool texture_animation_scope::Record()
{
    if (!ring.HasItems())
        return false;
    sample now;
    now.value[3] = Input3.Get();
    now.value[2] = Input2.Get();
    now.value[1] = Input1.Get();
    now.value[0] = Input0.Get();
    // The index is also checked before the write, so a stored index at or past the ring's count
    // still gets a write in range.
    if (write_index >= uint64(ring.count))
        write_index = 0;
    ring[write_index] = now;
    // Paint draws the slots in index order, so the trace is overwritten in place from left to
    // right, with the newest sample just left of write_index.
    if (++write_index >= uint64(ring.count))
        write_index = 0;
    return true;
}

void texture_animation_scope::Render(zvgraphics_render context)
{
    // Before LoadResources there is no ring: nothing recorded, nothing drawn.
    if (Record() && context.paint)
        Paint(*context.paint);
}

// ---- render switch ------------------------------------------------------------------------------

void graphics_animation_render_switch::RegisterProperties(zvtypeinfo& type)
{
    using T = graphics_animation_render_switch;
    zv2propertyinfo_member_render_list::Register(type, "RenderList", &T::RenderList, zv2propertyinfo::kLinked);
    zvproperties<T>(type).Variable("Input", &T::Input).Action<&T::Render>("Render");
}

ZV_REGISTER_TYPE(graphics_animation_render_switch, graphics, graphics_animation_render_switch::RegisterProperties)

void graphics_animation_render_switch::Render(zvgraphics_render context)
{
    // Same rounding as the rectangle kind: Input 2.4 selects entry 2, and values outside the list
    // skip the frame.
    const int64 entry = zvrender_list_entry(Input.Get(), RenderList.count);
    if (entry < 0)
        return;
    // last_selection starts at -72, which matches no entry, so the first selected entry always
    // sets changed.
    zvrender_list_select(entry, last_selection, context);
    RenderList[entry].Set(context);
}
