/*
 * Registers the render context as a record type, gives render outputs a type entry, and links
 * render lists from text. Link empties the list, links each non-numeric token into a temporary
 * output and appends it only if it connected, so the list holds just the resolved names.
 */
#include "paint/zvgraphics_render.h"

ZV_REGISTER_RECORD_TYPE(zvgraphics_render, zv_no_properties)

zvtypeinfo* zvtype_of<zvrender_output>::Get()
{
    static zvtypeinfo_class<zvrender_output> info(zvstring_literal("zvsetoutput<zvgraphics_render>").hash,
                                                  zvstring_literal("zvsetoutput<zvgraphics_render>"));
    return &info;
}

namespace
{
// Building the entry during static initialization makes the type known before any lookup.
[[maybe_unused]] const zvtypeinfo* const zv_registered_render_output = zvtype_of<zvrender_output>::Get();
}

bool zv2propertyinfo_member_render_list::Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag)
{
    if (!object)
        return true;
    zvrender_list& list = List(object);
    list.Clear();
    bool result = true;
    for (const zvstring& token : zvstring::Tokenize(text))
    {
        if (token.IsNumeric())
            continue;
        // Linked as a single output first, so that an unresolved name leaves no entry behind.
        zvrender_output linked;
        // The link runs before the &&, so every token is still tried after a failure, and one
        // failure makes the result false.
        result = zvlink_output(linked, name.hash, token, context, tag) && result;
        if (!linked.IsUnconnected())
            list.Append(linked);
    }
    return result;
}
