#pragma once
// The render context handed by value to every render function of a cockpit display, and the render
// lists through which texture animations call those functions.
#include "foundation/zvpropertyinfo.h"

class zvcamera;
class zvpaint;

class zvgraphics_render
{
    ZV_DECLARE_RECORD_TYPE(zvgraphics_render)
public:
    zvcamera* camera = nullptr;  // of the view being prepared
    zvpaint* paint = nullptr;    // every display paints with this one
    bool changed = false;        // set by a render switch in the copy it passes on
};

// The element of a render list: a sink taking a render context and the list property's name hash.
using zvrender_output = zvsetoutput<zvgraphics_render>;
using zvrender_list = zvslist<zvrender_output>;

template <>
struct zvtype_of<zvrender_output>
{
    static zvtypeinfo* Get();  // "zvsetoutput<zvgraphics_render>"
};

// A render list: a blank-separated list of qualified names of render functions. Numbers are
// skipped, unknown names too; a name whose property is not a function taking a render context
// is skipped and marks the link as failed.
class zv2propertyinfo_member_render_list final : public zv2propertyinfo_list_base<zvrender_output>
{
public:
    using zv2propertyinfo_list_base<zvrender_output>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<zvrender_output>::Get(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtype_of<zvrender_output>::Get(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { WriteNoConversionPerElement(text, List(object).count); }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override;

    // Registers a render list member of class C.
    template <typename C>
    static void Register(zvtypeinfo& type, const zvstring_literal& name, zvrender_list C::*member, uint32 flags = 0)
    {
        type.AddProperty(new zv2propertyinfo_member_render_list(name, flags, zvoffset_of(member)));
    }
};
