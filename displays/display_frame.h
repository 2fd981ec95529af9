#pragma once
// The frame every cockpit display class is built on: the reserve rule of its Inputs list, its
// registration, the reader that fills its display state from the inputs by name hash, and the
// start and end of each painted screen.
//
// A screen's reader is data: a static table of entries {name and its hash, member, kind, threshold
// or rounding, clamp, group} that display_input_reader indexes by hash once. Each frame it walks the
// Inputs list, narrows every value it needs to float32 and stores it into the member of that name:
//   float  the value;
//   flag   value > threshold (0.5 unless the screen says otherwise), or a rounded flag: the
//          integer conversion below is not 0;
//   int    truncate(value + add) - subtract toward zero, or the nearest integer with halves away
//          from zero, then clamped when the entry has a range; NaN gives 0 and huge values
//          saturate (a plain (int) of them is undefined in C++), unless the entry is made with
//          Missing(), which stores its missing value;
//   text   the element's text source, moved into the string member.
// Unknown names are skipped; of two elements with one name the later wins. Entries of the
// flasher groups are stored only in a frame in which the Flasher input changed or rose.
#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"
#include "foundation/zvstring.h"
#include "paint/display_input.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace display_frame
{
// Property flags of a Render action (as every painted graphics object registers it).
inline constexpr uint32 kRenderFunction = 0x8000000;
// Room of the Inputs list unless the class says otherwise.
inline constexpr uint64 kDefaultInputCapacity = 128;

// The one conversion of a float to an integer for inputs and drawers: toward zero, NaN 0,
// saturating at the int32 range.
inline int32 ToInt(float64 value) { return zvmath::TruncateInt32(value); }

// ToInt of an input converted to a readout's unit (feet from metres, knots from m/s, hPa from Pa,
// Celsius from kelvin): the input came narrowed to a float and the factor may be rounded, so a
// value within 2^-20 of its magnitude (or of the input's) from a whole number stands for that
// number; an input that means exactly 250 kt then shows 250, not 249, and 99500 Pa shows 995 hPa.
// input is the input's own value where an offset, not a factor, converts it.
inline int32 ToIntConverted(float64 value, float64 input = 0)
{
    const float64 whole = std::round(value);
    const float64 tolerance = std::fmax(std::fabs(whole), std::fabs(input)) * 0x1p-20;
    return ToInt(std::fabs(value - whole) <= tolerance ? whole : value);
}

// A value converted to a readout's unit that the readout may show: finite and within the int32
// range. Any other shows no number: a failed sensor shows no reading, and no readout prints a
// number made from saturation or overflow.
inline bool Showable(float64 value)
{
    constexpr float64 kLimit = 2147483647.0;
    return std::fabs(value) <= kLimit;  // false for NaN and the infinities
}

// The integer a readout shows of a value converted to its unit (ToIntConverted), or nothing when
// the value (or the input it came from) is not Showable.
inline std::optional<int32> Readout(float64 value, float64 input = 0)
{
    if (!Showable(value) || !std::isfinite(input))
        return std::nullopt;
    return ToIntConverted(value, input);
}

// A readout in steps: value counts steps (hundreds of feet, tens of kilograms), so the text is
// Readout(value, input) times step in decimal with at least min_width digits, or an empty text when
// the value, or that product, has none. True when a number was written.
inline bool AssignReadoutSteps(zvstring& text, float64 value, int64 step, int64 min_width = 0, float64 input = 0)
{
    const std::optional<int32> shown = Readout(value, input);
    // The number shown is the count times the step: it too must lie within the readout's range.
    if (!shown || !Showable(float64(*shown) * float64(step)))
    {
        text.SetLength(0);  // keeps its storage: no allocation per frame
        return false;
    }
    zvstring::AssignInt64(text, int64(*shown) * step, min_width, 10);
    return true;
}

// The readout's text: Readout(value, input) in decimal with at least min_width digits, or an empty
// text when the value has none. True when a number was written.
inline bool AssignReadout(zvstring& text, float64 value, int64 min_width = 0, float64 input = 0)
{
    return AssignReadoutSteps(text, value, 1, min_width, input);
}

// A readout with decimals: the value (converted to the readout's unit) with that many decimals, or
// an empty text when it is not Showable (never "nan", "inf" or a number of a clamp). True when a
// number was written.
inline bool AssignDecimals(zvstring& text, float64 value, uint32 decimals)
{
    if (!Showable(value))
    {
        text.SetLength(0);
        return false;
    }
    zvstring::AssignFloat64Decimals(text, value, decimals);
    return true;
}

// What an integer entry made with Missing() stores for an input with no integer to show: below
// every value a screen reads.
inline constexpr int32 kNoInteger = -2147483647 - 1;

// The reserve rule: when the capacity is below count, storage for exactly count elements; the
// present elements keep their sources (moved by cloning).
void ReserveInputs(zvslist<graphics_animation_display_input>& inputs, uint64 count);

// Render (the class's Render function), Inputs, then the extra int properties in order, then
// RenderFunctionNumber.
template <auto RenderFunction, typename C>
void RegisterProperties(zvtypeinfo& type, zvslist<graphics_animation_display_input> C::*inputs,
                        std::initializer_list<std::pair<zvstring_literal, int32 C::*>> extra,
                        int32 C::*render_function_number)
{
    zvproperties<C>(type).template Action<RenderFunction>("Render", kRenderFunction);
    zv2propertyinfo_display_inputs::Register(type, "Inputs", inputs);
    for (const auto& [name, member] : extra)
        type.AddVariableInt32(name, zvoffset_of(member), 0);
    type.AddVariableInt32("RenderFunctionNumber", zvoffset_of(render_function_number), 0);
}

// Canvas, background fill of the whole canvas.
template <typename P>
void BeginScreen(P& paint, float32 width, float32 height, const float32 (&background)[4])
{
    paint.SetCanvasSize(width, height);
    paint.SetColor(background[0], background[1], background[2], background[3]);
    paint.FillRect(0, 0, width, height);
}

// The final wash over the whole canvas.
template <typename P>
void EndScreen(P& paint, float32 width, float32 height, const float32 (&veil)[4])
{
    paint.SetColor(veil[0], veil[1], veil[2], veil[3]);
    paint.FillRect(0, 0, width, height);
}

enum class input_kind : uint8
{
    number,
    flag,
    integer,
    text
};

enum class input_group : uint8
{
    every_frame,
    flasher_changed,
    flasher_rose
};

inline constexpr zvstring_literal kFlasherName("Flasher");

// One entry of a screen's reader table; S is the class's display state.
template <typename S>
struct input_entry
{
    const char* name = "";  // the name's text, for the checks that bind a class's inputs by name
    uint64 hash = 0;
    input_kind kind = input_kind::number;
    float32 S::*number = nullptr;
    bool S::*flag = nullptr;
    int32 S::*integer = nullptr;
    zvstring S::*text = nullptr;
    float32 threshold = 0.5f;  // flag: value > threshold
    float32 add = 0.5f;        // integer: truncate(value + add) - subtract
    int32 subtract = 0;
    int32 low = 1;             // integer clamp when low <= high
    int32 high = 0;
    input_group group = input_group::every_frame;
    bool zero_clears = false;  // integer of a flasher group: a 0 is stored in every frame
    bool rounded = false;      // flag: set when the value rounds as an integer to anything but 0
    bool nearest = false;      // integer: halves away from zero instead of truncate(value + add)
    bool keeps_missing = false;  // integer: a value that is not finite stores missing
    int32 missing = 0;

    static constexpr input_entry Float(zvstring_literal name, float32 S::*member, input_group g = input_group::every_frame)
    {
        input_entry e;
        e.name = name.text;
        e.hash = name.hash;
        e.kind = input_kind::number;
        e.number = member;
        e.group = g;
        return e;
    }
    static constexpr input_entry Flag(zvstring_literal name, bool S::*member, float32 threshold = 0.5f,
                                      input_group g = input_group::every_frame)
    {
        input_entry e;
        e.name = name.text;
        e.hash = name.hash;
        e.kind = input_kind::flag;
        e.flag = member;
        e.threshold = threshold;
        e.group = g;
        return e;
    }
    static constexpr input_entry Int(zvstring_literal name, int32 S::*member, input_group g = input_group::every_frame)
    {
        input_entry e;
        e.name = name.text;
        e.hash = name.hash;
        e.kind = input_kind::integer;
        e.integer = member;
        e.group = g;
        return e;
    }
    // Rounded and then kept in low..high.
    static constexpr input_entry IntClamped(zvstring_literal name, int32 S::*member, int32 low, int32 high)
    {
        input_entry e = Int(name, member);
        e.low = low;
        e.high = high;
        return e;
    }
    // truncate(value + add) - subtract, for rounding other than half up.
    static constexpr input_entry IntShifted(zvstring_literal name, int32 S::*member, float32 add, int32 subtract)
    {
        input_entry e = Int(name, member);
        e.add = add;
        e.subtract = subtract;
        return e;
    }
    // The nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3).
    static constexpr input_entry IntNearest(zvstring_literal name, int32 S::*member)
    {
        input_entry e = Int(name, member);
        e.nearest = true;
        return e;
    }
    static constexpr input_entry Text(zvstring_literal name, zvstring S::*member)
    {
        input_entry e;
        e.name = name.text;
        e.hash = name.hash;
        e.kind = input_kind::text;
        e.text = member;
        return e;
    }

    // The same entry storing `value` for an input that has no integer (not finite, or beyond the
    // int32 range, where the conversion would saturate), for a drawer that leaves out what has no
    // value (a value outside the range it shows).
    constexpr input_entry Missing(int32 value = kNoInteger) const
    {
        input_entry e = *this;
        e.keeps_missing = true;
        e.missing = value;
        return e;
    }

    float64 Shifted(float32 value) const { return nearest ? std::round(float64(value)) : float64(value) + float64(add); }
    // The value converts to an integer without standing in for NaN or saturating.
    bool HasInteger(float32 value) const
    {
        const float64 shifted = Shifted(value);
        return shifted > -2147483649.0 && shifted < 2147483648.0;
    }
    int32 Integer(float32 value) const
    {
        if (keeps_missing && !HasInteger(value))
            return missing;
        // The shift saturates too: no int32 overflow for huge inputs.
        const float64 shifted = Shifted(value);
        int64 n = int64(ToInt(shifted)) - subtract;
        if (low <= high)
            return int32(n < low ? low : (n > high ? high : n));
        constexpr int64 kMin = -2147483647 - 1;
        constexpr int64 kMax = 2147483647;
        return int32(n < kMin ? kMin : (n > kMax ? kMax : n));
    }
};

// A name a reader table reads, with its kind: what a check binds to reach every input of a class.
struct input_name
{
    const char* name;
    uint64 hash;
    input_kind kind;
};

// Appends the table's names that names lacks, in table order.
template <typename S>
void AppendInputNames(std::vector<input_name>& names, std::span<const input_entry<S>> table)
{
    for (const input_entry<S>& entry : table)
        if (std::none_of(names.begin(), names.end(), [&](const input_name& n) { return n.hash == entry.hash; }))
            names.push_back({entry.name, entry.hash, entry.kind});
}

// The names of a class's reader tables, each once, in table order.
template <typename S>
std::vector<input_name> InputNames(std::initializer_list<std::span<const input_entry<S>>> tables)
{
    std::vector<input_name> names;
    for (const std::span<const input_entry<S>> table : tables)
        AppendInputNames(names, table);
    return names;
}

// A screen's reader: its table indexed by name hash, built once.
template <typename S>
class input_reader
{
public:
    // flasher: the state's flash member when the table has flasher groups, else null.
    template <uint64 N>
    explicit input_reader(const input_entry<S> (&table)[N], bool S::*flasher_in = nullptr)
        : entries(table), count(N), flasher(flasher_in)
    {
        uint64 size = 16;
        while (size < 2 * N)
            size *= 2;
        slots.assign(size, -1);
        for (uint64 i = 0; i < N; ++i)
        {
            uint64 slot = table[i].hash & (size - 1);
            while (slots[slot] >= 0 && entries[slots[slot]].hash != table[i].hash)
                slot = (slot + 1) & (size - 1);
            slots[slot] = int32(i);  // a repeated name keeps its last entry
        }
    }

    const input_entry<S>* Find(uint64 hash) const
    {
        const uint64 mask = slots.size() - 1;
        for (uint64 slot = hash & mask; slots[slot] >= 0; slot = (slot + 1) & mask)
            if (entries[slots[slot]].hash == hash)
                return &entries[slots[slot]];
        return nullptr;
    }

    void Read(zvslist<graphics_animation_display_input>& inputs, S& state) const
    {
        bool changed = false;
        bool rose = false;
        if (flasher)
        {
            const bool before = state.*flasher;
            for (graphics_animation_display_input& input : inputs)
                if (input.Name.hash == kFlasherName.hash)
                    state.*flasher = float32(input.Input.Get()) > 0.5f;
            changed = state.*flasher != before;
            rose = changed && state.*flasher;
        }
        for (graphics_animation_display_input& input : inputs)
        {
            const input_entry<S>* entry = Find(input.Name.hash);
            if (!entry)
                continue;
            if (entry->kind == input_kind::text)
            {
                if (Takes(*entry, changed, rose))
                    input.InputText.GetInto(state.*(entry->text));
                continue;
            }
            const float32 value = float32(input.Input.Get());
            switch (entry->kind)
            {
            case input_kind::number:
                if (Takes(*entry, changed, rose))
                    state.*(entry->number) = value;
                break;
            case input_kind::flag:
                if (Takes(*entry, changed, rose))
                    state.*(entry->flag) = entry->rounded ? entry->Integer(value) != 0 : value > entry->threshold;
                break;
            case input_kind::integer:
            {
                const int32 n = entry->Integer(value);
                if (Takes(*entry, changed, rose) || (entry->zero_clears && n == 0))
                    state.*(entry->integer) = n;
                break;
            }
            case input_kind::text:
                break;
            }
        }
    }

    uint64 Count() const { return count; }
    std::span<const input_entry<S>> Entries() const { return {entries, count}; }

private:
    static bool Takes(const input_entry<S>& entry, bool changed, bool rose)
    {
        switch (entry.group)
        {
        case input_group::flasher_changed:
            return changed;
        case input_group::flasher_rose:
            return rose;
        case input_group::every_frame:
            break;
        }
        return true;
    }

    const input_entry<S>* entries;
    uint64 count;
    bool S::*flasher;
    std::vector<int32> slots;
};
// A fade style: the colour, and gradient stops of the stop colour transparent at both ends and
// opaque from 0.01 to 0.99, the gradient on.
void SetUpFadeStyle(zvpaint_style& style, const float32 (&colour)[4], const float32 (&stop_colour)[4]);
}  // namespace display_frame
