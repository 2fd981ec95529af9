#pragma once
// The input walk of every Q400 screen: each element of Inputs in list order, its Input read once
// (text entries too), the name looked up in the screen's table and the value stored in that
// name's member by the entry's mode. Unknown names are skipped, a later element of one name wins
// and a member without an element keeps its value.
//
// Modes, as the tables write them with display_frame::input_entry:
//   value      Float       the input as a 32-bit float
//   flag       Flag        that float > 0.5
//   plus half  Int         trunc(float + 0.5)
//   rounded    IntNearest  the nearest integer, halves away from zero
//   cursor     Cursor      plus half, kept in 0..5
//   text       Text        the element's InputText
// Integers go through the frame's saturating conversion: NaN gives 0.
#include "displays/display_frame.h"
#include "paint/display_input.h"

namespace q400_walk
{
template <typename S>
constexpr display_frame::input_entry<S> Cursor(zvstring_literal name, int32 S::*member)
{
    return display_frame::input_entry<S>::IntClamped(name, member, 0, 5);
}

template <typename S>
void Walk(const display_frame::input_reader<S>& reader, zvslist<graphics_animation_display_input>& inputs, S& state)
{
    for (graphics_animation_display_input& input : inputs)
    {
        const float32 value = float32(input.Input.Get());
        const display_frame::input_entry<S>* entry = reader.Find(input.Name.hash);
        if (!entry)
            continue;
        switch (entry->kind)
        {
        case display_frame::input_kind::number:
            state.*(entry->number) = value;
            break;
        case display_frame::input_kind::flag:
            state.*(entry->flag) = value > entry->threshold;
            break;
        case display_frame::input_kind::integer:
            state.*(entry->integer) = entry->Integer(value);
            break;
        case display_frame::input_kind::text:
            input.InputText.GetInto(state.*(entry->text));
            break;
        }
    }
}
}  // namespace q400_walk
