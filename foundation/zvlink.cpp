/*
 * Keeps the link context's owned resolvers, counts cycle refusals per thread, and defines the type
 * descriptors of built-in link types. Resolvers are matched by key pointer and tag, with tag 0 as
 * fallback. A watch suppresses the refusal log line and measures refusals as the difference from a
 * snapshot taken at its start.
 */
#include "foundation/zvlink.h"

#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"

namespace
{
// Thread-local, so one thread's cycles and watches never touch another's; nested watches work
// because the counter is a count, not a flag.
constinit thread_local int32 t_watches = 0;
constinit thread_local int64 t_refusals = 0;
}  // namespace

void zvlink_cycle::Refused(const void*)
{
    // Counted even when no line is printed, so a watch's Count sees it.
    ++t_refusals;
    if (t_watches == 0)
        zvlog::Print(true, "zvlink", "link cycle: a value came back to the link that asked for it; that link is cut\n");
}

// With start 3 and two refusals afterwards, Count gives 2; nested watches each measure from their
// own start.
zvlink_cycle_watch::zvlink_cycle_watch() : start(t_refusals) { ++t_watches; }
zvlink_cycle_watch::~zvlink_cycle_watch() { --t_watches; }
int64 zvlink_cycle_watch::Count() const { return t_refusals - start; }

zvlink_context::~zvlink_context()
{
    for (resolver* entry : resolvers)
        delete entry;
    resolvers.Release();
}

void zvlink_context::Add(resolver* entry) { resolvers.Append(entry); }

void zvlink_context::AddQualifiedResolver(uint64 tag, resolve_qualified resolve, name_function name)
{
    // Aggregate order is key, tag, qualified, typed_pointer, pointer, message_id, name; only the
    // matching function is set, so the other Resolve calls find an empty function and give their
    // default.
    Add(new resolver{zvtypeinfo::OfPropertyQualified(), tag, std::move(resolve), {}, {}, {}, std::move(name)});
}

void zvlink_context::AddTypedPointerResolver(uint64 tag, resolve_typed_pointer resolve, name_function name)
{
    Add(new resolver{zvtypeinfo::OfTypedPointer(), tag, {}, std::move(resolve), {}, {}, std::move(name)});
}

void zvlink_context::AddPointerResolver(zvtypeinfo* key, uint64 tag, resolve_pointer resolve, name_function name)
{
    Add(new resolver{key, tag, {}, {}, std::move(resolve), {}, std::move(name)});
}

void zvlink_context::AddMessageIdResolver(uint64 tag, resolve_message_id resolve, name_function name)
{
    Add(new resolver{zvtypeinfo::OfMessagePumpId(), tag, {}, {}, {}, std::move(resolve), std::move(name)});
}

void zvlink_context::SetOnLoaded(std::function<void()> function) { on_loaded = std::move(function); }

// The entry registered for this tag wins; tag 0 is the fallback for every place.
const zvlink_context::resolver* zvlink_context::Find(zvtypeinfo* key, uint64 tag) const
{
    // Two passes keep exact tags ahead of the fallback; among entries with the same key and tag
    // the one added first wins. Keys match by pointer identity.
    for (const resolver* entry : resolvers)
        if (entry->key == key && entry->tag == tag)
            return entry;
    for (const resolver* entry : resolvers)
        if (entry->key == key && entry->tag == 0)
            return entry;
    return nullptr;
}

zvproperty_qualified zvlink_context::ResolveQualified(const zvstring& name, uint64 tag) const
{
    const resolver* entry = Find(zvtypeinfo::OfPropertyQualified(), tag);
    // Checked first because calling an empty std::function throws bad_function_call.
    return entry && entry->qualified ? entry->qualified(name) : zvproperty_qualified{};
}

zvtyped_pointer zvlink_context::ResolveTypedPointer(const zvstring& name, uint64 tag) const
{
    const resolver* entry = Find(zvtypeinfo::OfTypedPointer(), tag);
    return entry && entry->typed_pointer ? entry->typed_pointer(name) : zvtyped_pointer{};
}

void* zvlink_context::ResolvePointer(zvtypeinfo* key, const zvstring& name, uint64 tag) const
{
    const resolver* entry = Find(key, tag);
    return entry && entry->pointer ? entry->pointer(name) : nullptr;
}

uint32 zvlink_context::ResolveMessageId(const zvstring& name, uint64 tag) const
{
    const resolver* entry = Find(zvtypeinfo::OfMessagePumpId(), tag);
    // 0 stands for unresolved.
    return entry && entry->message_id ? entry->message_id(name) : 0;
}

namespace
{
// Built-in types of the link side: a default value made in a zero-filled block.
template <typename T>
class zvtypeinfo_link_value : public zvtypeinfo
{
public:
    using zvtypeinfo::zvtypeinfo;
    void* createobject() override
    {
        void* block = zvmemory::Allocate(sizeof(T), "zvtypeinfo::createobject", true);
        // Null when the allocation fails; otherwise T is constructed in place in the block.
        return block ? ::new (block) T() : nullptr;
    }
};
}  // namespace

// Each getter holds a function-local static, built once on first call, so it always returns the
// same pointer; Find and the type checks compare these by address.
#define ZV_LINK_BUILTIN(Getter, Type, Name)                                      \
    zvtypeinfo* zvtypeinfo::Getter()                                             \
    {                                                                            \
        static zvtypeinfo_link_value<Type> info(zvstring_literal(Name).hash, Name); \
        return &info;                                                            \
    }

ZV_LINK_BUILTIN(OfPropertyQualified, zvproperty_qualified, "zvproperty_qualified")
ZV_LINK_BUILTIN(OfMessagePumpId, uint32, "zvmessagepumpid")
ZV_LINK_BUILTIN(OfInputFloat64, zvgetinput<float64>, "zvgetinput<double>")
ZV_LINK_BUILTIN(OfInputVector3Float64, zvgetinput<zvvector3d>, "zvgetinput<zvvector3d>")
ZV_LINK_BUILTIN(OfInputQuaternionFloat64, zvgetinput<zvquaterniond>, "zvgetinput<zvquaterniond>")
ZV_LINK_BUILTIN(OfInputMatrix4Float64, zvgetinput<zvmatrix4d>, "zvgetinput<zvmatrix4d>")
ZV_LINK_BUILTIN(OfInputString, zvgetinput<zvstring>, "zvgetinput<zvstring>")
ZV_LINK_BUILTIN(OfOutputFloat64, zvsetoutput<float64>, "zvsetoutput<double>")
ZV_LINK_BUILTIN(OfOutputVector2Float64, zvsetoutput<zvvector2d>, "zvsetoutput<zvvector2d>")

#undef ZV_LINK_BUILTIN
