/*
 * Runs the link step for an input-list property, rebuilding the list from the text on each call
 * with one entry per token. Numbers become constants; other words resolve through the context and
 * must give a float64 source that is not a sink. Every path returns true; failures show only in
 * context.error.
 */
#include "foundation/zvinput_list.h"

bool zv2propertyinfo_member_input_list::Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag)
{
    // Null object or empty text leaves the list as it was.
    if (!object || text.IsEmpty())
        return true;
    zvslist<zvgetinput<float64>>& list = List(object);
    list.Clear();  // deletes the old sources, keeps the storage
    for (const zvstring& word : zvstring::Tokenize(text))
    {
        if (word.IsNumeric())
        {
            // Each entry records the hash of this property's name.
            list.AppendNew().Replace(new zvvalue_source_constant<float64>(word.ToFloat64()), name.hash);
            continue;
        }
        const zvproperty_qualified target = context.ResolveQualified(word, tag);
        if (!target.property || !target.object)
            continue;
        const zvsource_result made = target.property->MakeSource(target.object);
        if (made.type != zvtypeinfo::OfFloat64() || !made.source || made.source->IsSink())
        {
            // The result gives ownership to the receiver, so a rejected source is deleted here.
            delete made.source;
            context.error = true;
            continue;
        }
        list.AppendNew().Replace(static_cast<zvvalue_source<float64>*>(made.source), name.hash);
    }
    return true;
}
