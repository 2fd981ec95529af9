#pragma once
// The named inputs of the cockpit display classes and the character styles of their text lines,
// with the list properties that hold them inline.
#include "foundation/zvpropertyinfo.h"

// The source a numeric InputText becomes: a copy of the text.
using zvinput_constant_text = zvvalue_source_constant<zvstring>;

// One element of a display's Inputs list. Displays match it by the hash of its name.
class graphics_animation_display_input
{
    ZV_DECLARE_RECORD_TYPE(graphics_animation_display_input)
public:
    zvstringhash Name;
    zvgetinput<float64> Input;
    zvgetinput<zvstring> InputText;

    // Room grows by half plus four; the new element has fresh unconnected sources.
    static graphics_animation_display_input* AppendToList(zvslist<graphics_animation_display_input>& list);
    // Deletes every element's sources; the storage stays.
    static void ClearList(zvslist<graphics_animation_display_input>& list);
};

// Colour, size and font of the characters a style string selects.
class graphics_char_style
{
    ZV_DECLARE_TYPE(graphics_char_style)
public:
    graphics_char_style() = default;
    graphics_char_style(const graphics_char_style&) = default;
    graphics_char_style& operator=(const graphics_char_style&) = default;
    virtual ~graphics_char_style() = default;

    zvvector3d Color{1, 1, 1};
    bool LargeFont = false;
    int32 FontType = 0;
    // Kept with the style for the display classes; the text block does not draw them.
    bool LineLeft = false;
    bool LineTop = false;
    bool LineRight = false;
    bool LineBottom = false;

    static graphics_char_style* AppendToList(zvslist<graphics_char_style>& list);
    static void ClearList(zvslist<graphics_char_style>& list);
};

// An inline list of display inputs or character styles. Its elements are nested blocks in both
// file forms: the list itself has no value of its own and is not linked.
template <typename T>
class zv2propertyinfo_display_list final : public zv2propertyinfo_list_base<T>
{
    using zv2propertyinfo_list_base<T>::List;

public:
    using zv2propertyinfo_list_base<T>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "list_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return T::StaticTypeInfo(); }
    bool IsCompound() const override { return true; }
    void* AppendDefault(void* object) override { return T::AppendToList(List(object)); }
    void ClearElements(void* object) override { T::ClearList(List(object)); }
    void WriteText(zvstring& text, void* object) override { this->WriteNoConversionPerElement(text, List(object).count); }
    // One default element per blank-separated word.
    void ReadText(void* object, const zvstring& text) override
    {
        T::ClearList(List(object));
        const int64 words = zvstring::Tokenize(text).count;
        for (int64 i = 0; i < words; ++i)
            T::AppendToList(List(object));
    }
    void ReadBinary(const uint8*, uint64, uint64, void* object) override { T::ClearList(List(object)); }

    template <typename C>
    static void Register(zvtypeinfo& type, const zvstring_literal& name, zvslist<T> C::*member, uint32 flags = 0)
    {
        type.AddProperty(new zv2propertyinfo_display_list(name, flags, zvoffset_of(member)));
    }
};

using zv2propertyinfo_display_inputs = zv2propertyinfo_display_list<graphics_animation_display_input>;
using zv2propertyinfo_char_styles = zv2propertyinfo_display_list<graphics_char_style>;
