#pragma once
// Inputs pull values through sources, outputs push values into sinks; both, and references to
// other objects, are wired by name through the resolvers of a link context.
#include "foundation/zvtypeinfo.h"

#include <functional>

class zv2propertyinfo;

// Value of an unconnected source: zero, the identity quaternion or matrix, the empty string.
template <typename T>
T zvvalue_default()
{
    if constexpr (std::is_same_v<T, zvquaterniond>)
        return zvquaterniond{1, 0, 0, 0};
    else if constexpr (std::is_same_v<T, zvmatrix4d> || std::is_same_v<T, zvmatrix3d>)
        return T::Identity();
    else
        return T{};
}

// Common base of sources and sinks, so that the target side of a link can be handed over untyped.
class zvlink_endpoint
{
public:
    virtual ~zvlink_endpoint() = default;
    virtual bool IsSink() const = 0;
    // Reads a source once and drops the value (a sink does nothing): what the check after linking
    // does to find read cycles.
    virtual void Probe() const {}
    // True once a read or write came back to this link while it was still running (a cycle).
    virtual bool IsRefused() const { return false; }
    // The object whose property this link reaches (null for constants and unconnected links).
    virtual void* Target() const { return nullptr; }
};

// Links whose value comes from calling the target object's code can come back to themselves, an
// input read through an element's function that reads the same input, or an output whose action
// sets the same output. Such a link refuses the nested call once and is empty from then on: its
// reads give the default value, its writes go nowhere. A refusal is reported by an error line,
// unless a zvlink_cycle_watch is alive on the thread: then whoever holds it names the links
// (IsRefused) with the names it knows.
namespace zvlink_cycle
{
void Refused(const void* target);
}

class zvlink_cycle_watch
{
public:
    zvlink_cycle_watch();
    ~zvlink_cycle_watch();
    zvlink_cycle_watch(const zvlink_cycle_watch&) = delete;
    zvlink_cycle_watch& operator=(const zvlink_cycle_watch&) = delete;
    // Refusals on this thread since the watch began.
    int64 Count() const;

private:
    int64 start;
};

// The call state of a link that runs code: idle, running, or refused for good.
enum class zvlink_call_state : uint8
{
    idle,
    running,
    refused,
};

template <typename T>
class zvvalue_source : public zvlink_endpoint
{
public:
    bool IsSink() const override { return false; }
    virtual T GetValue() const = 0;
    // The value assigned into a kept one: a source that holds its value copies it into the room
    // already there (no allocation for a text that fits).
    virtual void GetValueInto(T& into) const { into = GetValue(); }
    virtual void* GetObject() const { return nullptr; }
    virtual bool IsUnconnected() const { return false; }
    virtual zvvalue_source* Clone() const = 0;
};

template <typename T>
class zvvalue_source_unconnected final : public zvvalue_source<T>
{
public:
    T GetValue() const override { return zvvalue_default<T>(); }
    bool IsUnconnected() const override { return true; }
    zvvalue_source<T>* Clone() const override { return new zvvalue_source_unconnected(); }
};

template <typename T>
class zvvalue_source_constant final : public zvvalue_source<T>
{
public:
    explicit zvvalue_source_constant(const T& v) : value(v) {}
    T GetValue() const override { return value; }
    void GetValueInto(T& into) const override { into = value; }
    zvvalue_source<T>* Clone() const override { return new zvvalue_source_constant(value); }
    T value;
};

// Reads the member at object + offset at every call.
template <typename T>
class zvvalue_source_member final : public zvvalue_source<T>
{
public:
    zvvalue_source_member(void* o, int32 off) : object(o), offset(off) {}
    T GetValue() const override { return *reinterpret_cast<const T*>(static_cast<const char*>(object) + offset); }
    void GetValueInto(T& into) const override
    {
        into = *reinterpret_cast<const T*>(static_cast<const char*>(object) + offset);
    }
    void* GetObject() const override { return object; }
    zvvalue_source<T>* Clone() const override { return new zvvalue_source_member(object, offset); }
    void* object;
    int32 offset;
};

template <typename T>
class zvvalue_source_function final : public zvvalue_source<T>
{
public:
    using callback_type = T (*)(void* object);
    zvvalue_source_function(void* o, callback_type c) : object(o), callback(c) {}
    T GetValue() const override
    {
        if (state != zvlink_call_state::idle)
            return Refuse();
        state = zvlink_call_state::running;
        T value = callback(object);
        if (state == zvlink_call_state::running)
            state = zvlink_call_state::idle;
        return value;
    }
    void* GetObject() const override { return object; }
    void Probe() const override { (void)GetValue(); }
    bool IsRefused() const override { return state == zvlink_call_state::refused; }
    void* Target() const override { return object; }
    // A copy starts idle: it is a new link.
    zvvalue_source<T>* Clone() const override { return new zvvalue_source_function(object, callback); }
    void* object;
    callback_type callback;

private:
    T Refuse() const
    {
        if (state == zvlink_call_state::running)
        {
            state = zvlink_call_state::refused;
            zvlink_cycle::Refused(object);
        }
        return zvvalue_default<T>();
    }
    mutable zvlink_call_state state = zvlink_call_state::idle;
};

template <typename T>
class zvvalue_sink : public zvlink_endpoint
{
public:
    bool IsSink() const override { return true; }
    virtual void Set(const T& value) = 0;
    virtual zvvalue_sink* Clone() const = 0;
    virtual bool IsUnconnected() const { return false; }
};

template <typename T>
class zvvalue_sink_unconnected final : public zvvalue_sink<T>
{
public:
    void Set(const T&) override {}
    zvvalue_sink<T>* Clone() const override { return new zvvalue_sink_unconnected(); }
    bool IsUnconnected() const override { return true; }
};

template <typename T>
class zvvalue_sink_action final : public zvvalue_sink<T>
{
public:
    using callback_type = void (*)(void* object, T value);
    zvvalue_sink_action(void* o, callback_type c) : object(o), callback(c) {}
    void Set(const T& value) override
    {
        if (state != zvlink_call_state::idle)
        {
            if (state == zvlink_call_state::running)
            {
                state = zvlink_call_state::refused;
                zvlink_cycle::Refused(object);
            }
            return;
        }
        state = zvlink_call_state::running;
        callback(object, value);
        if (state == zvlink_call_state::running)
            state = zvlink_call_state::idle;
    }
    bool IsRefused() const override { return state == zvlink_call_state::refused; }
    void* Target() const override { return object; }
    zvvalue_sink<T>* Clone() const override { return new zvvalue_sink_action(object, callback); }
    void* object;
    callback_type callback;

private:
    zvlink_call_state state = zvlink_call_state::idle;
};

// An input member: never without a source.
template <typename T>
class zvgetinput
{
public:
    zvgetinput() : source(new zvvalue_source_unconnected<T>()) {}
    // A constant input, e.g. a text input preset by a constructor.
    explicit zvgetinput(T value) : source(new zvvalue_source_constant<T>(std::move(value))) {}
    zvgetinput(const zvgetinput& other) : source(other.source->Clone()), name_hash(other.name_hash) {}
    // Moving clones the source, so the moved-from input keeps one.
    zvgetinput(zvgetinput&& other) : zvgetinput(static_cast<const zvgetinput&>(other)) {}
    zvgetinput& operator=(const zvgetinput& other)
    {
        if (this != &other)
            Replace(other.source->Clone(), other.name_hash);
        return *this;
    }
    ~zvgetinput() { delete source; }

    T Get() const { return source->GetValue(); }
    // Get into a kept value, reusing its room where the source allows (texts read every frame).
    void GetInto(T& into) const { source->GetValueInto(into); }
    bool IsUnconnected() const { return source->IsUnconnected(); }

    // Replaces the source (the old one is deleted) and the stored name hash.
    void Replace(zvvalue_source<T>* new_source, uint64 hash)
    {
        delete source;
        source = new_source;
        name_hash = hash;
    }
    void SetConstant(const T& value) { Replace(new zvvalue_source_constant<T>(value), 0); }
    void SetUnconnected() { Replace(new zvvalue_source_unconnected<T>(), 0); }

    zvvalue_source<T>* source;
    uint64 name_hash = 0;
};

template <typename T>
class zvsetoutput
{
public:
    zvsetoutput() : sink(new zvvalue_sink_unconnected<T>()) {}
    zvsetoutput(const zvsetoutput& other) : sink(other.sink->Clone()), name_hash(other.name_hash) {}
    zvsetoutput(zvsetoutput&& other) : zvsetoutput(static_cast<const zvsetoutput&>(other)) {}
    zvsetoutput& operator=(const zvsetoutput& other)
    {
        if (this != &other)
            Replace(other.sink->Clone(), other.name_hash);
        return *this;
    }
    ~zvsetoutput() { delete sink; }

    void Set(const T& value) { sink->Set(value); }
    bool IsUnconnected() const { return sink->IsUnconnected(); }
    void Replace(zvvalue_sink<T>* new_sink, uint64 hash)
    {
        delete sink;
        sink = new_sink;
        name_hash = hash;
    }
    void SetUnconnected() { Replace(new zvvalue_sink_unconnected<T>(), 0); }

    zvvalue_sink<T>* sink;
    uint64 name_hash = 0;
};

static_assert(sizeof(zvgetinput<float64>) == 16 && sizeof(zvsetoutput<float64>) == 16);

// A property of a particular object: the result of resolving "object.property".
struct zvproperty_qualified
{
    zv2propertyinfo* property = nullptr;
    void* object = nullptr;
};

// {value type, new source or sink}: the target side of a link.
struct zvsource_result
{
    zvtypeinfo* type = nullptr;
    zvlink_endpoint* source = nullptr;  // owned by the receiver
};

class zvlink_context
{
public:
    using resolve_qualified = std::function<zvproperty_qualified(const zvstring&)>;
    using resolve_typed_pointer = std::function<zvtyped_pointer(const zvstring&)>;
    using resolve_pointer = std::function<void*(const zvstring&)>;
    using resolve_message_id = std::function<uint32(const zvstring&)>;
    // Stored with the entry; nothing in the link steps calls it.
    using name_function = std::function<zvstring(const void*)>;

    struct resolver
    {
        zvtypeinfo* key = nullptr;
        uint64 tag = 0;
        resolve_qualified qualified;
        resolve_typed_pointer typed_pointer;
        resolve_pointer pointer;
        resolve_message_id message_id;
        name_function name;
    };

    zvlink_context() = default;
    zvlink_context(const zvlink_context&) = delete;
    zvlink_context& operator=(const zvlink_context&) = delete;
    ~zvlink_context();

    void AddQualifiedResolver(uint64 tag, resolve_qualified resolve, name_function name = {});
    void AddTypedPointerResolver(uint64 tag, resolve_typed_pointer resolve, name_function name = {});
    // key: the pointer type of the referenced class (zvpointer_typeinfo<C>()).
    void AddPointerResolver(zvtypeinfo* key, uint64 tag, resolve_pointer resolve, name_function name = {});
    void AddMessageIdResolver(uint64 tag, resolve_message_id resolve, name_function name = {});
    void SetOnLoaded(std::function<void()> function);

    zvproperty_qualified ResolveQualified(const zvstring& name, uint64 tag) const;
    zvtyped_pointer ResolveTypedPointer(const zvstring& name, uint64 tag) const;
    void* ResolvePointer(zvtypeinfo* key, const zvstring& name, uint64 tag) const;
    uint32 ResolveMessageId(const zvstring& name, uint64 tag) const;

    // Called once before the link pass of a file starts.
    void CallOnLoaded() const
    {
        if (on_loaded)
            on_loaded();
    }

    zvslist<resolver*> resolvers;  // owned
    bool error = false;
    std::function<void()> on_loaded;

private:
    const resolver* Find(zvtypeinfo* key, uint64 tag) const;
    void Add(resolver* entry);
};
