#pragma once
// A unit's list of pages, linked by name: the "pointer" resolver first, then a typed lookup that
// must find a Page (or a type derived from it). Unknown names are dropped; a name of another kind
// of object sets the link context's error flag and fails the step, and the other names still link.
// The control display unit and the radio management unit each use it with their own page type.
#include "foundation/zvpropertyinfo.h"

template <typename Page>
class control_display_page_list_property final : public zv2propertyinfo_list_base<Page*>
{
public:
    control_display_page_list_property(const zvstring_literal& name_in, uint32 flags_in, int32 offset_in)
        : zv2propertyinfo_list_base<Page*>(name_in, flags_in, offset_in), links(name_in, flags_in, offset_in)
    {
    }
    // Its elements are of the pointer type: "list_pointer".
    zvstring GetTypeName() override { return zvtype_name(GetValueType(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvpointer_typeinfo<Page>(); }
    bool IsLink() const override { return true; }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        links.ReadBinary(buffer, position, length, object);
    }
    void WriteText(zvstring& text, void* object) override { links.WriteText(text, object); }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return links.Link(object, text, context, tag);
    }

    // Adds the property for the list member of class C to a type being registered.
    template <typename C>
    static void Register(zvtypeinfo& type, const zvstring_literal& name, zvslist<Page*> C::*member, uint32 flags = 0)
    {
        type.AddProperty(new control_display_page_list_property(name, flags, zvoffset_of(member)));
    }

private:
    zv2propertyinfo_member_zvslist_context<Page> links;
};
