/*
 * Registers the reflected properties of display inputs and character styles, and supplies the
 * append and clear helpers that zv2propertyinfo_display_list calls while it reads an Inputs or
 * Styles list.
 */
#include "paint/display_input.h"

namespace
{
void RegisterDisplayInput(zvtypeinfo& type)
{
    // Name is added directly as a string hash at its field offset. Input and InputText go through
    // zvproperties and carry kLinked, a flag the enclosing list property does not have.
    type.AddVariableStringHash("Name", zvoffset_of(&graphics_animation_display_input::Name), 0);
    zvproperties<graphics_animation_display_input>(type)
        .Variable("Input", &graphics_animation_display_input::Input, zv2propertyinfo::kLinked)
        .Variable("InputText", &graphics_animation_display_input::InputText, zv2propertyinfo::kLinked);
}

void RegisterCharStyle(zvtypeinfo& type)
{
    zvproperties<graphics_char_style>(type)
        .Variable("Color", &graphics_char_style::Color)
        .Variable("LargeFont", &graphics_char_style::LargeFont)
        .Variable("FontType", &graphics_char_style::FontType)
        .Variable("LineLeft", &graphics_char_style::LineLeft)
        .Variable("LineTop", &graphics_char_style::LineTop)
        .Variable("LineRight", &graphics_char_style::LineRight)
        .Variable("LineBottom", &graphics_char_style::LineBottom);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(graphics_animation_display_input, RegisterDisplayInput)
ZV_REGISTER_ROOT_TYPE(graphics_char_style, RegisterCharStyle)

graphics_animation_display_input* graphics_animation_display_input::AppendToList(
    zvslist<graphics_animation_display_input>& list)
{
    // AppendDefault in the list property returns this pointer, so the reader fills the newly
    // appended element in place.
    return &list.AppendNew();
}

void graphics_animation_display_input::ClearList(zvslist<graphics_animation_display_input>& list) { list.Clear(); }

graphics_char_style* graphics_char_style::AppendToList(zvslist<graphics_char_style>& list)
{
    return &list.AppendNew();
}

// Matches the input list's clear, so both element types satisfy the same T::ClearList call in the
// list property.
void graphics_char_style::ClearList(zvslist<graphics_char_style>& list) { list.Clear(); }
