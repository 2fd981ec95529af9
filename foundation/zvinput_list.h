#pragma once
// A list of scalar inputs filled by its link step: each word of the text becomes one entry, a
// number as a constant, a qualified name as a source reading that property.
#include "foundation/zvpropertyinfo.h"

class zv2propertyinfo_member_input_list final : public zv2propertyinfo_list_base<zvgetinput<float64>>
{
public:
    zv2propertyinfo_member_input_list(const zvstring_literal& n, uint32 f, int32 o)
        : zv2propertyinfo_list_base<zvgetinput<float64>>(n, f | kLinked, o)
    {
    }
    zvstring GetTypeName() override { return zvtype_name(GetValueType(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfInputFloat64(); }
    zvtypeinfo* GetElementType(void*) override { return zvtypeinfo::OfInputFloat64(); }
    // An unconnected entry with name hash 0.
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { WriteNoConversionPerElement(text, List(object).count); }
    // Names that resolve to nothing are skipped; so are properties that give no scalar source,
    // which also set the context's error flag. The remaining words are still linked.
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override;
    int64 GetLinkCount(void* object) override { return List(object).count; }
    const zvlink_endpoint* GetLinkEndpoint(void* object, int64 index) override { return List(object).items[index].source; }
};
