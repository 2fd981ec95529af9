/*
 * Implements the out-of-line parts of the property kinds: the no-conversion marker, the composite
 * type-name helper, the link steps of message ids and event lists, and zvtypeinfo's typed Add
 * methods. Each Add method allocates one property-info object of the matching kind and passes it
 * to AddProperty. Member kinds get the member's offset; function kinds get a callback and offset
 * 0. The Link methods run in a link pass and resolve names through zvlink_context with the
 * caller's tag. They return true even when nothing resolves; the event list records a wrong kind
 * of target only in context.error.
 */
#include "foundation/zvpropertyinfo.h"

#include <memory>

const zvstring_literal zv2propertyinfo::kNoConversion("no conversion defined");

// The name is prefix, then the type's name, then suffix. For a type named X with prefix "list_"
// and the header's default suffix "", the result is "list_X".
zvstring zvtype_name(zvtypeinfo* type, const char* prefix, const char* suffix)
{
    zvstring text(prefix);
    text += zvstring(type->name);
    text += zvstring(suffix);
    return text;
}

bool zv2propertyinfo_member_messageid::Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag)
{
    // With no object there is nothing to set, so the link step reports success.
    if (!object)
        return true;
    // Message names begin with a letter; anything else names no message, whatever the resolver.
    const char16_t first = text.IsEmpty() ? u'\0' : text[0];
    const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
    // Texts that do not start with a letter store 0, including the empty text; "5" gives 0. Other
    // texts store whatever the resolver returns for this tag, and the step is true either way.
    Member<uint32>(object) = letter ? context.ResolveMessageId(text, tag) : 0;
    return true;
}

namespace
{
// The Add methods take (name, offset, flags), but every member kind's constructor takes (name,
// flags, offset) like zv2propertyinfo. This helper does the reordering in one place.
template <typename K>
void AddKind(zvtypeinfo& type, const zvstring_literal& name, int32 offset, uint32 flags)
{
    type.AddProperty(new K(name, flags, offset));
}
}  // namespace

void zvtypeinfo::AddVariableFloat32(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<float32>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableVector2Float32(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvvector2f>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableVector4Float32(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvvector4f>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableStringHash(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvstringhash>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableFloat64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<float64>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableVector2Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvvector2d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableVector3Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvvector3d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableMatrix3Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvmatrix3d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableString(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<zvstring>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableBool(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<bool>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableInt32(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<int32>>(*this, n, offset, flags);
}
void zvtypeinfo::AddVariableUint32(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_variable<uint32>>(*this, n, offset, flags);
}
void zvtypeinfo::AddListFloat64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_zvslist<float64>>(*this, n, offset, flags);
}
void zvtypeinfo::AddListVector2Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_zvslist<zvvector2d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddListVector3Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_zvslist<zvvector3d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddMessageId(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_messageid>(*this, n, offset, flags);
}
// This registers the same kind as AddMessageId; both resolve their names only in Link.
void zvtypeinfo::AddMessageIdByResolver(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_messageid>(*this, n, offset, flags);
}
void zvtypeinfo::AddInputFloat64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_getinput<float64>>(*this, n, offset, flags);
}
// This registers the same kind as AddInputFloat64.
void zvtypeinfo::AddInputFloat64ByResolver(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_getinput<float64>>(*this, n, offset, flags);
}
void zvtypeinfo::AddInputVector3Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_getinput<zvvector3d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddInputMatrix4Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_getinput<zvmatrix4d>>(*this, n, offset, flags);
}
void zvtypeinfo::AddInputString(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_getinput<zvstring>>(*this, n, offset, flags);
}
void zvtypeinfo::AddOutputFloat64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_setoutput<float64>>(*this, n, offset, flags);
}
void zvtypeinfo::AddOutputVector2Float64(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddKind<zv2propertyinfo_member_setoutput<zvvector2d>>(*this, n, offset, flags);
}
// Function kinds store the callback and pass offset 0, so GetAddress stays the base version and
// returns nullptr.
void zvtypeinfo::AddFunctionFloat64(const zvstring_literal& n, float64 (*callback)(void*), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function<float64>(n, callback, flags));
}
void zvtypeinfo::AddFunctionVector3Float64(const zvstring_literal& n, zvvector3d (*callback)(void*), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function<zvvector3d>(n, callback, flags));
}
void zvtypeinfo::AddFunctionString(const zvstring_literal& n, zvstring (*callback)(void*), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function<zvstring>(n, callback, flags));
}
void zvtypeinfo::AddFunctionMatrix4Float64(const zvstring_literal& n, zvmatrix4d (*callback)(void*), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function<zvmatrix4d>(n, callback, flags));
}
void zvtypeinfo::AddActionFloat64(const zvstring_literal& n, void (*callback)(void*, float64), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function_void<float64>(n, callback, flags));
}
void zvtypeinfo::AddActionVector2Float64(const zvstring_literal& n, void (*callback)(void*, zvvector2d), uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_function_void<zvvector2d>(n, callback, flags));
}

// The event-list kind ORs kLinked into the flags in its constructor.
void zvtypeinfo::AddEventList(const zvstring_literal& n, int32 offset, uint32 flags)
{
    AddProperty(new zv2propertyinfo_member_event_list(n, flags, offset));
}

bool zv2propertyinfo_member_event_list::Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag)
{
    // Returning before Clear means a null object or an empty text leaves the existing entries
    // untouched.
    if (!object || text.IsEmpty())
        return true;
    zvevent_list& list = List(object);
    // Entries are rebuilt from the text, so linking twice does not duplicate them.
    list.Clear();  // deletes the old sinks, keeps the storage
    for (const zvstring& token : zvstring::Tokenize(text))
    {
        // A number names no action, so it is skipped without setting the error flag.
        if (token.IsNumeric())
            continue;
        const zvproperty_qualified target = context.ResolveQualified(token, tag);
        // A name that does not resolve is skipped silently. Only a resolved target of the wrong
        // kind counts as an error.
        if (!target.property || !target.object)
            continue;
        const zvsource_result made = target.property->MakeSource(target.object);
        // The unique_ptr deletes the made endpoint on every rejected path. It is released only
        // once all checks pass.
        std::unique_ptr<zvlink_endpoint> endpoint(made.source);
        // A value property gives a source, not a sink: calling it as one would be a type confusion.
        if (made.type != zvtypeinfo::OfFloat64() || !endpoint || !endpoint->IsSink())
        {
            context.error = true;
            continue;
        }
        // The type check above guarantees a float64 sink, which makes the cast consistent. The new
        // entry takes ownership and is keyed by this property's name hash, as zvlink_output uses
        // its own hash.
        list.AppendNew().Replace(static_cast<zvvalue_sink<float64>*>(endpoint.release()), name.hash);
    }
    return true;
}
