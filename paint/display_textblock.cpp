/*
 * Registers the properties of display_textblock and carries out its Render action. The properties
 * are a list of character styles, colours, size, padding and line layout values, plus one linked
 * text input and one linked style input per line. Render first copies every line input into the
 * cached text_lines and style_lines. It then paints only when the render context has a painter.
 * The constructor fills both caches with blank lines, so a block rendered without connected inputs
 * still has a string for each line.
 */
#include "paint/display_textblock.h"

#include "scene_data/zvxgl_lists.h"

#include <cstring>

namespace
{
// Property names of the forty text inputs; the property infos keep pointers to them.
#define ZV_LINE_NAMES(Prefix)                                                                       \
    {                                                                                               \
        Prefix "0", Prefix "1", Prefix "2", Prefix "3", Prefix "4", Prefix "5", Prefix "6", Prefix "7", \
            Prefix "8", Prefix "9", Prefix "10", Prefix "11", Prefix "12", Prefix "13", Prefix "14",    \
            Prefix "15", Prefix "16", Prefix "17", Prefix "18", Prefix "19"                          \
    }
const char* const kTextInputNames[display_textblock::kLines] = ZV_LINE_NAMES("InputTextLine");
const char* const kStyleInputNames[display_textblock::kLines] = ZV_LINE_NAMES("InputStyleLine");
#undef ZV_LINE_NAMES

constexpr uint32 kRenderFunction = 0x8000000;
constexpr int32 kInitialStyles = 16;

void AddLineInputs(zvtypeinfo& type, const char* const (&names)[display_textblock::kLines], int32 first_offset)
{
    for (int32 i = 0; i < display_textblock::kLines; ++i)
    {
        const zvstring_literal name(names[i], static_cast<uint32>(std::strlen(names[i])));
        type.AddInputString(name, first_offset + i * static_cast<int32>(sizeof(zvgetinput<zvstring>)),
                            zv2propertyinfo::kLinked);
    }
}
}  // namespace

ZV_REGISTER_TYPE(display_textblock, graphics, display_textblock::RegisterProperties)

void display_textblock::RegisterProperties(zvtypeinfo& type)
{
    // The Styles list is registered through the display list property, so its elements are read as
    // nested blocks rather than linked inputs.
    zv2propertyinfo_char_styles::Register(type, "Styles", &display_textblock::Styles);
    type.AddVariableVector4Float32("ColorBackground", zvoffset_of(&display_textblock::ColorBackground), 0);
    type.AddVariableVector4Float32("ColorGlow", zvoffset_of(&display_textblock::ColorGlow), 0);
    type.AddVariableVector2Float32("Size", zvoffset_of(&display_textblock::Size), 0);
    type.AddVariableVector2Float32("Padding", zvoffset_of(&display_textblock::Padding), 0);
    type.AddVariableInt32("LineCount", zvoffset_of(&display_textblock::LineCount), 0);
    type.AddVariableFloat32("LineHeight", zvoffset_of(&display_textblock::LineHeight), 0);
    type.AddVariableFloat32("Stride", zvoffset_of(&display_textblock::Stride), 0);
    type.AddVariableFloat32("FontSize", zvoffset_of(&display_textblock::FontSize), 0);
    type.AddVariableFloat32("LineThickness", zvoffset_of(&display_textblock::LineThickness), 0);
    AddLineInputs(type, kTextInputNames, zvoffset_of(&display_textblock::InputTextLine));
    AddLineInputs(type, kStyleInputNames, zvoffset_of(&display_textblock::InputStyleLine));
    zvproperties<display_textblock>(type).Action<&display_textblock::Render>("Render", kRenderFunction);
}

display_textblock::display_textblock()
{
    // Room for sixteen styles is reserved before any file is read.
    zvxgl_lists::Reserve(Styles, uint64(kInitialStyles));
    const zvstring blanks("             ");
    for (int32 i = 0; i < kLines; ++i)
    {
        // Both caches get exactly kLines entries here, so the indexing in RefreshLines stays in
        // range.
        text_lines.Append(blanks);
        style_lines.Append(blanks);
    }
}

display_textblock::~display_textblock() = default;

void display_textblock::RefreshLines()
{
    for (int32 i = 0; i < kLines; ++i)
    {
        // Every line is overwritten from its input on each call, so the blank values last only
        // until the first Render.
        text_lines[i] = InputTextLine[i].Get();
        style_lines[i] = InputStyleLine[i].Get();
    }
}

void display_textblock::Render(zvgraphics_render context)
{
    // The lines are refreshed even when there is no painter, so the caches keep following the
    // inputs while nothing is drawn.
    RefreshLines();
    if (context.paint)
        Paint(*context.paint);
}
