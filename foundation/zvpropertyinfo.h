#pragma once
// Property infos: how to reach one named member of a registered class, its value type, its text
// and binary forms, and for lists, arrays, pointers, inputs and outputs how to enumerate, create,
// find and link its elements. File readers and writers work only through these.
#include "foundation/zvlink.h"
#include "foundation/zvserialize.h"
#include "foundation/zvtypeinfo.h"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <type_traits>

class graphics;  // paint/graphics.h: the target of graphics references

// ---- value types -------------------------------------------------------------------------------

// The type info of a member's value type: the built-ins by table, registered classes by getter.
template <typename T>
struct zvtype_of
{
    static zvtypeinfo* Get() { return T::StaticTypeInfo(); }
};
#define ZV_TYPE_OF(Type, Getter) \
    template <>                  \
    struct zvtype_of<Type>       \
    {                            \
        static zvtypeinfo* Get() { return zvtypeinfo::Getter(); } \
    };
ZV_TYPE_OF(uint8, OfUint8)
ZV_TYPE_OF(bool, OfBool)
ZV_TYPE_OF(int16, OfInt16)
ZV_TYPE_OF(int32, OfInt32)
ZV_TYPE_OF(uint32, OfUint32)
ZV_TYPE_OF(float32, OfFloat32)
ZV_TYPE_OF(float64, OfFloat64)
ZV_TYPE_OF(uint64, OfUint64)
ZV_TYPE_OF(zvvector2f, OfVector2Float32)
ZV_TYPE_OF(zvvector2d, OfVector2Float64)
ZV_TYPE_OF(zvvector3f, OfVector3Float32)
ZV_TYPE_OF(zvvector3d, OfVector3Float64)
ZV_TYPE_OF(zvvector4f, OfVector4Float32)
ZV_TYPE_OF(zvvector4d, OfVector4Float64)
ZV_TYPE_OF(zvmatrix3d, OfMatrix3Float64)
ZV_TYPE_OF(zvmatrix4d, OfMatrix4Float64)
ZV_TYPE_OF(zvquaterniond, OfQuaternionFloat64)
ZV_TYPE_OF(zvstring, OfString)
ZV_TYPE_OF(zvstringhash, OfStringHash)
ZV_TYPE_OF(zvtyped_pointer, OfTypedPointer)
ZV_TYPE_OF(zvproperty_qualified, OfPropertyQualified)
ZV_TYPE_OF(zvgetinput<float64>, OfInputFloat64)
ZV_TYPE_OF(zvgetinput<zvvector3d>, OfInputVector3Float64)
ZV_TYPE_OF(zvgetinput<zvquaterniond>, OfInputQuaternionFloat64)
ZV_TYPE_OF(zvgetinput<zvmatrix4d>, OfInputMatrix4Float64)
ZV_TYPE_OF(zvgetinput<zvstring>, OfInputString)
ZV_TYPE_OF(zvsetoutput<float64>, OfOutputFloat64)
ZV_TYPE_OF(zvsetoutput<zvvector2d>, OfOutputVector2Float64)
#undef ZV_TYPE_OF

// Value types with a text and a binary form.
template <typename T>
concept zvcodec_value = requires(zvstring& text, const T& value, T& target, zvslist<uint8>& bytes) {
    zvvalue_codec<T>::WriteText(text, value);
    zvvalue_codec<T>::ReadText(text, target);
    zvvalue_codec<T>::WriteBinary(bytes, value);
    zvvalue_codec<T>::ReadBinary(bytes.items, uint64(0), target);
};

// Registered classes: a nested block of their own properties.
template <typename T>
concept zvregistered_class = requires { { T::StaticTypeInfo() } -> std::same_as<zvtypeinfo*>; };

// Elements of polymorphic lists carry their own type info and a name.
template <typename T>
concept zvnamed_object = zvregistered_class<T> && requires(T& object) {
    { object.GetTypeInfo() } -> std::same_as<zvtypeinfo*>;
    { object.Name } -> std::convertible_to<zvstring&>;
};

// ---- the base -----------------------------------------------------------------------------------

class zv2propertyinfo
{
public:
    static constexpr uint32 kPolymorphic = 0x100000;
    static constexpr uint32 kLinked = 0x4000000;  // every input and output

    zv2propertyinfo(const zvstring_literal& name_in, uint32 flags_in, int32 offset_in)
        : name(name_in), flags(flags_in), offset(offset_in)
    {
    }
    zv2propertyinfo(const zv2propertyinfo&) = delete;
    zv2propertyinfo& operator=(const zv2propertyinfo&) = delete;
    virtual ~zv2propertyinfo() = default;

    virtual zvstring GetElementName(void* /*element*/) { return zvstring(); }
    virtual zvstring GetTypeName() = 0;
    virtual zvtypeinfo* GetElementType(void* /*element*/) { return nullptr; }
    virtual zvtypeinfo* GetValueType() { return nullptr; }
    virtual zvtyped_pointer FindElement(void* /*object*/, const zvstring& /*element_name*/) { return {}; }
    virtual void* GetElement(void* /*object*/, int64 /*index*/) { return nullptr; }
    virtual void* GetAddress(void* /*object*/) { return nullptr; }
    virtual int64 GetCount(void* /*object*/) { return 0; }
    virtual void WriteBinary(zvslist<uint8>& /*bytes*/, void* /*object*/) {}
    // Reads the value of length bytes at buffer + position.
    virtual void ReadBinary(const uint8* /*buffer*/, uint64 /*position*/, uint64 /*length*/, void* /*object*/) {}
    virtual void WriteText(zvstring& /*text*/, void* /*object*/) {}
    virtual bool Link(void* /*object*/, const zvstring& /*text*/, zvlink_context& /*context*/, uint64 /*tag*/)
    {
        return false;
    }
    virtual void ReadText(void* /*object*/, const zvstring& /*text*/) {}
    // ReadText from count units of a larger text, so a file reader need not copy a large value out
    // first. Lists and arrays read these units as they stream by; other kinds take a copy.
    virtual void ReadTextUnits(void* object, const char16_t* units, int64 count)
    {
        ReadText(object, zvstring(count, units));
    }
    // The same from plain ASCII bytes (no zero among them), which stand for the same units.
    virtual void ReadTextBytes(void* object, const char* bytes, int64 count)
    {
        ReadText(object, zvstring(count, bytes));
    }
    virtual zvtyped_pointer AppendNamed(void* /*object*/, const zvstring& /*type_name*/, const zvstring& /*element_name*/)
    {
        return {};
    }
    virtual zvtyped_pointer AppendById(void* /*object*/, uint64 /*type_id*/) { return {}; }
    virtual zvtyped_pointer AppendByTypeName(void* /*object*/, const zvstring& /*type_name*/) { return {}; }
    virtual void* AppendDefault(void* /*object*/) { return nullptr; }
    virtual void ClearElements(void* /*object*/) {}
    // Empties a list that a file is about to fill again. Lists that own their elements delete them
    // (ClearElements leaves that to the owner); every other kind just clears.
    virtual void DeleteElements(void* object) { ClearElements(object); }
    virtual zvtyped_pointer CreatePointeeById(void* /*object*/, uint64 /*type_id*/) { return {}; }
    virtual zvtyped_pointer CreatePointeeByName(void* /*object*/, const zvstring& /*type_name*/) { return {}; }
    virtual zvtyped_pointer CreatePointee(void* /*object*/) { return {}; }
    virtual zvsource_result MakeSource(void* /*object*/) { return {}; }
    virtual bool IsCompound() const { return false; }
    virtual bool IsList() const { return false; }
    virtual bool IsArray() const { return false; }
    virtual bool IsPointer() const { return false; }
    virtual bool IsFunction() const { return false; }
    virtual bool IsLink() const { return false; }
    // The value links an input or output property holds on the object (an input list holds many).
    virtual int64 GetLinkCount(void* /*object*/) { return 0; }
    virtual const zvlink_endpoint* GetLinkEndpoint(void* /*object*/, int64 /*index*/) { return nullptr; }

    zvstring_literal name;
    uint32 flags;
    int32 offset;  // member kinds; function kinds keep their callbacks in the derived class

    static const zvstring_literal kNoConversion;  // "no conversion defined"

protected:
    template <typename M>
    M& Member(void* object) const
    {
        return *reinterpret_cast<M*>(static_cast<char*>(object) + offset);
    }
    // Lists without a text form write the marker once per element.
    static void WriteNoConversionPerElement(zvstring& text, int64 count)
    {
        for (int64 i = 0; i < count; ++i)
        {
            text += kNoConversion;
            text += ' ';
        }
    }
};

// Deletes the elements of a list of owned pointers and empties it (storage kept).
template <typename T>
void DeleteOwned(zvslist<T*>& list)
{
    for (T* element : list)
        delete element;
    list.Clear();
}

// Common part of the list kinds: a zvslist of E at the offset.
template <typename E>
class zv2propertyinfo_list_base : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    void* GetAddress(void* object) override { return &List(object); }
    int64 GetCount(void* object) override { return List(object).count; }
    // Lists of pointers hand out the pointee, other lists the element's address.
    void* GetElement(void* object, int64 index) override
    {
        if constexpr (std::is_pointer_v<E>)
            return List(object).items[index];
        else
            return List(object).items + index;
    }
    // Pointed-to elements stay alive: their owner deletes them.
    void ClearElements(void* object) override { List(object).Clear(); }
    bool IsList() const override { return true; }

protected:
    zvslist<E>& List(void* object) const { return Member<zvslist<E>>(object); }
};

// Resolves a reference to an object of class C: the pointer resolver first, then the typed-pointer
// resolver, whose object must be a C. Returns false only for an object of another class.
template <typename C>
bool zvresolve_reference(zvlink_context& context, const zvstring& name, uint64 tag, C*& found)
{
    found = nullptr;
    if (void* pointer = context.ResolvePointer(zvpointer_typeinfo<C>(), name, tag))
    {
        found = static_cast<C*>(pointer);
        return true;
    }
    const zvtyped_pointer typed = context.ResolveTypedPointer(name, tag);
    if (!typed.object)
        return true;
    if (typed.type && typed.type->IsA(C::StaticTypeInfo()))
    {
        found = static_cast<C*>(typed.object);
        return true;
    }
    context.error = true;
    return false;
}

// Link step of a list of references to class C: the list is refilled from the names of the text.
// Unknown names are skipped; a name of an object of another class makes the result false, and the
// remaining names are still linked.
template <typename C>
bool zvlink_reference_list(zvslist<C*>& list, const zvstring& text, zvlink_context& context, uint64 tag)
{
    list.Clear();
    bool result = true;
    for (const zvstring& token : zvstring::Tokenize(text))
    {
        C* found = nullptr;
        result = zvresolve_reference(context, token, tag, found) && result;
        if (found)
            list.Append(found);
    }
    return result;
}

// Type names of the composite kinds: a prefix or suffix around the element or value type's name.
zvstring zvtype_name(zvtypeinfo* type, const char* prefix, const char* suffix = "");

// ---- plain members ------------------------------------------------------------------------------

// A value of a built-in type, or a nested object of a registered class, at the offset.
template <typename T>
class zv2propertyinfo_member_variable final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvstring(zvtype_of<T>::Get()->name); }
    zvtypeinfo* GetValueType() override { return zvtype_of<T>::Get(); }
    void* GetAddress(void* object) override { return &Member<T>(object); }
    bool IsCompound() const override { return !zvcodec_value<T>; }
    zvsource_result MakeSource(void* object) override
    {
        if constexpr (std::is_copy_constructible_v<T>)
            return {zvtype_of<T>::Get(), new zvvalue_source_member<T>(object, offset)};
        else
            return {};
    }
    void WriteText(zvstring& text, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvvalue_codec<T>::WriteText(text, Member<T>(object));
        else
            text += kNoConversion;
    }
    void ReadText(void* object, const zvstring& text) override
    {
        if constexpr (zvcodec_value<T>)
            zvvalue_codec<T>::ReadText(text, Member<T>(object));
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvvalue_codec<T>::WriteBinary(bytes, Member<T>(object));
    }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvvalue_codec<T>::ReadBinary(buffer + position, length, Member<T>(object));
    }
};

// A 32-bit message id, resolved by name in the link pass.
class zv2propertyinfo_member_messageid final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvstring(zvtypeinfo::OfMessagePumpId()->name); }
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfMessagePumpId(); }
    void* GetAddress(void* object) override { return &Member<uint32>(object); }
    void WriteText(zvstring& text, void*) override { text += kNoConversion; }
    bool IsLink() const override { return true; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override;
};

// A pointer to an object of class C owned elsewhere, resolved by name in the link pass.
// With write_name set, its text form is the referenced object's Name ("0" when null).
template <typename C, bool write_name>
class zv2propertyinfo_member_reference final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvstring(zvpointer_typeinfo<C>()->name); }
    zvtypeinfo* GetValueType() override { return zvpointer_typeinfo<C>(); }
    void* GetAddress(void* object) override { return &Member<C*>(object); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override
    {
        if constexpr (write_name)
        {
            C* target = Member<C*>(object);
            if (target)
                text += target->Name;
            else
                text += '0';
        }
        else
            text += kNoConversion;
    }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        if (!object)
            return true;
        C* found = nullptr;
        const bool right_class = zvresolve_reference(context, text, tag, found);
        if (found)
            Member<C*>(object) = found;
        return right_class;
    }
};

// Typed element links: one property kind for every target class. A target class that declares
// `static constexpr bool kLinkWritesName = true` has its links written as the linked element's
// Name ("0" when none); the others write the default text.
template <typename C>
concept zvlink_writes_name = requires { requires C::kLinkWritesName; };

template <typename C>
zv2propertyinfo* zvadd_link(zvtypeinfo& type, const zvstring_literal& name, int32 offset, uint32 flags)
{
    return type.AddProperty(new zv2propertyinfo_member_reference<C, zvlink_writes_name<C>>(name, flags, offset));
}

// ---- inputs and outputs -------------------------------------------------------------------------

// A constant source from a numeric text.
template <typename T>
zvvalue_source<T>* zvconstant_source_from_text(const zvstring& text)
{
    if constexpr (std::is_same_v<T, float64>)
        return new zvvalue_source_constant<T>(text.ToFloat64());
    else if constexpr (std::is_same_v<T, zvvector3d>)
        return new zvvalue_source_constant<T>(text.ToVector3d());
    else if constexpr (std::is_same_v<T, zvmatrix4d>)
        return new zvvalue_source_constant<T>(text.ToMatrix4d());
    else if constexpr (std::is_same_v<T, zvquaterniond>)
    {
        const zvvector4d v = text.ToVector4d();  // stored w, x, y, z
        return new zvvalue_source_constant<T>(zvquaterniond{v.x, v.y, v.z, v.w});
    }
    else
        return new zvvalue_source_constant<T>(T(text));
}

// Link step of an input: numeric texts become constants, other texts name a property whose value
// type must be the input's. Unresolvable names leave the input as it is.
template <typename T>
bool zvlink_input(zvgetinput<T>& input, uint64 own_hash, const zvstring& text, zvlink_context& context, uint64 tag)
{
    if (text.IsEmpty())
        return true;
    if (text.IsNumeric())
    {
        input.Replace(zvconstant_source_from_text<T>(text), own_hash);
        return true;
    }
    const zvproperty_qualified target = context.ResolveQualified(text, tag);
    if (!target.property || !target.object)
        return true;
    const zvsource_result made = target.property->MakeSource(target.object);
    if (made.type != zvtype_of<T>::Get() || !made.source || made.source->IsSink())
    {
        delete made.source;
        context.error = true;
        return false;
    }
    input.Replace(static_cast<zvvalue_source<T>*>(made.source), own_hash);
    return true;
}

// Link step of an output: the named property must be an action taking the output's value type.
template <typename T>
bool zvlink_output(zvsetoutput<T>& output, uint64 own_hash, const zvstring& text, zvlink_context& context, uint64 tag)
{
    if (text.IsEmpty() || text.IsNumeric())
        return true;
    const zvproperty_qualified target = context.ResolveQualified(text, tag);
    if (!target.property || !target.object)
        return true;
    const zvsource_result made = target.property->MakeSource(target.object);
    if (made.type != zvtype_of<T>::Get() || !made.source || !made.source->IsSink())
    {
        delete made.source;
        context.error = true;
        return false;
    }
    output.Replace(static_cast<zvvalue_sink<T>*>(made.source), own_hash);
    return true;
}

template <typename L>
struct zvlink_traits;
template <typename T>
struct zvlink_traits<zvgetinput<T>>
{
    static bool Link(zvgetinput<T>& l, uint64 h, const zvstring& t, zvlink_context& c, uint64 tag) { return zvlink_input(l, h, t, c, tag); }
};
template <typename T>
struct zvlink_traits<zvsetoutput<T>>
{
    static bool Link(zvsetoutput<T>& l, uint64 h, const zvstring& t, zvlink_context& c, uint64 tag) { return zvlink_output(l, h, t, c, tag); }
};

template <typename T>
class zv2propertyinfo_member_getinput final : public zv2propertyinfo
{
public:
    zv2propertyinfo_member_getinput(const zvstring_literal& n, uint32 f, int32 o) : zv2propertyinfo(n, f | kLinked, o) {}
    zvstring GetTypeName() override { return zvstring(GetValueType()->name); }
    zvtypeinfo* GetValueType() override { return zvtype_of<zvgetinput<T>>::Get(); }
    void* GetAddress(void* object) override { return &Member<zvgetinput<T>>(object); }
    void WriteText(zvstring& text, void*) override { text += kNoConversion; }
    bool IsLink() const override { return true; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return !object || zvlink_input(Member<zvgetinput<T>>(object), name.hash, text, context, tag);
    }
    int64 GetLinkCount(void*) override { return 1; }
    const zvlink_endpoint* GetLinkEndpoint(void* object, int64) override { return Member<zvgetinput<T>>(object).source; }
};

template <typename T>
class zv2propertyinfo_member_setoutput final : public zv2propertyinfo
{
public:
    zv2propertyinfo_member_setoutput(const zvstring_literal& n, uint32 f, int32 o) : zv2propertyinfo(n, f | kLinked, o) {}
    zvstring GetTypeName() override { return zvstring(GetValueType()->name); }
    zvtypeinfo* GetValueType() override { return zvtype_of<zvsetoutput<T>>::Get(); }
    void* GetAddress(void* object) override { return &Member<zvsetoutput<T>>(object); }
    void WriteText(zvstring& text, void*) override { text += kNoConversion; }
    bool IsLink() const override { return true; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return !object || zvlink_output(Member<zvsetoutput<T>>(object), name.hash, text, context, tag);
    }
    int64 GetLinkCount(void*) override { return 1; }
    const zvlink_endpoint* GetLinkEndpoint(void* object, int64) override { return Member<zvsetoutput<T>>(object).sink; }
};

// ---- callbacks ----------------------------------------------------------------------------------

// callback(object) -> T; the source side of links to computed values.
template <typename T>
class zv2propertyinfo_member_function final : public zv2propertyinfo
{
public:
    using callback_type = T (*)(void* object);
    zv2propertyinfo_member_function(const zvstring_literal& n, callback_type c, uint32 f)
        : zv2propertyinfo(n, f, 0), callback(c)
    {
    }
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<T>::Get(), "", "()"); }
    bool IsFunction() const override { return true; }
    zvsource_result MakeSource(void* object) override
    {
        return {zvtype_of<T>::Get(), new zvvalue_source_function<T>(object, callback)};
    }
    callback_type callback;
};

// callback(object, T): an action, the sink side of output links.
template <typename T>
class zv2propertyinfo_member_function_void final : public zv2propertyinfo
{
public:
    using callback_type = void (*)(void* object, T value);
    zv2propertyinfo_member_function_void(const zvstring_literal& n, callback_type c, uint32 f)
        : zv2propertyinfo(n, f, 0), callback(c)
    {
    }
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<T>::Get(), "void(", ")"); }
    zvsource_result MakeSource(void* object) override
    {
        return {zvtype_of<T>::Get(), new zvvalue_sink_action<T>(object, callback)};
    }
    callback_type callback;
};

// callback(object, T) -> T.
template <typename T>
class zv2propertyinfo_member_function_retarg final : public zv2propertyinfo
{
public:
    using callback_type = T (*)(void* object, T value);
    zv2propertyinfo_member_function_retarg(const zvstring_literal& n, callback_type c, uint32 f)
        : zv2propertyinfo(n, f, 0), callback(c)
    {
    }
    zvstring GetTypeName() override
    {
        zvstring text(zvtype_of<T>::Get()->name);
        text += '(';
        text += zvstring(zvtype_of<T>::Get()->name);
        text += ')';
        return text;
    }
    callback_type callback;
};

// A value reached through a getter and a setter.
template <typename T>
class zv2propertyinfo_member_get_set final : public zv2propertyinfo
{
public:
    using getter_type = void (*)(void* object, T& out);
    using setter_type = void (*)(void* object, const T& value);
    zv2propertyinfo_member_get_set(const zvstring_literal& n, getter_type g, setter_type s, uint32 f)
        : zv2propertyinfo(n, f, 0), getter(g), setter(s)
    {
    }
    zvstring GetTypeName() override { return zvstring(zvtype_of<T>::Get()->name); }
    zvtypeinfo* GetValueType() override { return zvtype_of<T>::Get(); }
    void WriteText(zvstring& text, void* object) override { zvvalue_codec<T>::WriteText(text, Get(object)); }
    void ReadText(void* object, const zvstring& text) override
    {
        T value = Get(object);
        zvvalue_codec<T>::ReadText(text, value);
        setter(object, value);
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override { zvvalue_codec<T>::WriteBinary(bytes, Get(object)); }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        T value = Get(object);
        zvvalue_codec<T>::ReadBinary(buffer + position, length, value);
        setter(object, value);
    }
    getter_type getter;
    setter_type setter;

private:
    T Get(void* object) const
    {
        T value{};
        getter(object, value);
        return value;
    }
};

// ---- lists, arrays and pointers -----------------------------------------------------------------

// A zvslist of values (built-in types) or of objects of a registered class stored inline.
template <typename T>
class zv2propertyinfo_member_zvslist final : public zv2propertyinfo_list_base<T>
{
    using zv2propertyinfo_list_base<T>::List;

public:
    using zv2propertyinfo_list_base<T>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<T>::Get(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtype_of<T>::Get(); }
    zvtypeinfo* GetElementType(void*) override { return zvtype_of<T>::Get(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsCompound() const override { return !zvcodec_value<T>; }
    void WriteText(zvstring& text, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::WriteText(text, List(object));
    }
    void ReadText(void* object, const zvstring& text) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::ReadText(text, List(object));
    }
    void ReadTextUnits(void* object, const char16_t* units, int64 count) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::ReadText(units, count, List(object));
    }
    void ReadTextBytes(void* object, const char* bytes, int64 count) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::ReadText(bytes, count, List(object));
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::WriteBinary(bytes, List(object));
    }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvlist_codec<T>::ReadBinary(buffer + position, length, List(object));
    }
};

// A zvslist of inputs or outputs (L is zvgetinput<T> or zvsetoutput<T>), linked by a list of names.
template <typename L>
class zv2propertyinfo_member_zvslist_links final : public zv2propertyinfo_list_base<L>
{
    using zv2propertyinfo_list_base<L>::List;

public:
    using zv2propertyinfo_list_base<L>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<L>::Get(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtype_of<L>::Get(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { this->WriteNoConversionPerElement(text, List(object).count); }
    // One element per name of the text, each linked as a single input or output.
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        if (!object)
            return true;
        zvslist<L>& list = List(object);
        list.Clear();
        bool result = true;
        for (const zvstring& token : zvstring::Tokenize(text))
            result = zvlink_traits<L>::Link(list.AppendNew(), this->name.hash, token, context, tag) && result;
        return result;
    }
};

// A zvslist of owned pointers to objects of class T and its descendants, each with its own type.
template <typename T>
class zv2propertyinfo_member_zvslist_poly final : public zv2propertyinfo_list_base<T*>
{
    using zv2propertyinfo_list_base<T*>::List;

public:
    zv2propertyinfo_member_zvslist_poly(const zvstring_literal& n, uint32 f, int32 o)
        : zv2propertyinfo_list_base<T*>(n, f | zv2propertyinfo::kPolymorphic, o)
    {
    }
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "pointer_list_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    zvstring GetElementName(void* element) override { return static_cast<T*>(element)->Name; }
    zvtypeinfo* GetElementType(void* element) override { return static_cast<T*>(element)->GetTypeInfo(); }
    bool IsCompound() const override { return true; }
    void WriteText(zvstring& text, void* object) override { this->WriteNoConversionPerElement(text, List(object).count); }
    zvtyped_pointer FindElement(void* object, const zvstring& element_name) override
    {
        if (element_name.IsEmpty())
            return {};
        for (T* element : List(object))
            if (element->Name == element_name)
                return {element->GetTypeInfo(), element};
        return {};
    }
    zvtyped_pointer AppendNamed(void* object, const zvstring& type_name, const zvstring& element_name) override
    {
        zvtyped_pointer made = T::StaticTypeInfo()->CreateObjectByName(type_name);
        if (!made.object)
            return {};
        static_cast<T*>(made.object)->Name = element_name;
        List(object).Append(static_cast<T*>(made.object));
        return made;
    }
    zvtyped_pointer AppendById(void* object, uint64 type_id) override
    {
        return Appended(object, T::StaticTypeInfo()->CreateObjectById(type_id));
    }
    void DeleteElements(void* object) override
    {
        static_assert(std::has_virtual_destructor_v<T>, "elements of descendant types are deleted through T*");
        DeleteOwned(List(object));
    }
    zvtyped_pointer AppendByTypeName(void* object, const zvstring& type_name) override
    {
        return Appended(object, T::StaticTypeInfo()->CreateObjectByName(type_name));
    }

private:
    zvtyped_pointer Appended(void* object, zvtyped_pointer made)
    {
        if (!made.object)
            return {};
        List(object).Append(static_cast<T*>(made.object));
        return made;
    }
};

// A zvslist of owned pointers to objects of class T.
template <typename T>
class zv2propertyinfo_member_zvslist_pointer final : public zv2propertyinfo_list_base<T*>
{
    using zv2propertyinfo_list_base<T*>::List;

public:
    using zv2propertyinfo_list_base<T*>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "pointer_list_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return T::StaticTypeInfo(); }
    void* AppendDefault(void* object) override
    {
        void* made = T::StaticTypeInfo()->createobject();
        if (made)
            List(object).Append(static_cast<T*>(made));
        return made;
    }
    void DeleteElements(void* object) override { DeleteOwned(List(object)); }
    bool IsCompound() const override { return true; }
};

// A zvslist of pointers to objects of class T owned elsewhere, linked by a list of names.
template <typename T>
class zv2propertyinfo_member_zvslist_context final : public zv2propertyinfo_list_base<T*>
{
    using zv2propertyinfo_list_base<T*>::List;

public:
    using zv2propertyinfo_list_base<T*>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "list_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    void ReadBinary(const uint8*, uint64, uint64, void* object) override { List(object).Clear(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { this->WriteNoConversionPerElement(text, List(object).count); }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return !object || zvlink_reference_list(List(object), text, context, tag);
    }
};

// A zvslist of pointers to elements of class C owned elsewhere, linked by a list of names; its
// elements are of the pointer type ("list_pointer").
template <typename C>
class zv2propertyinfo_member_link_list final : public zv2propertyinfo_list_base<C*>
{
    using zv2propertyinfo_list_base<C*>::List;

public:
    using zv2propertyinfo_list_base<C*>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(GetValueType(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvpointer_typeinfo<C>(); }
    void ReadBinary(const uint8*, uint64, uint64, void* object) override { List(object).Clear(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { this->WriteNoConversionPerElement(text, List(object).count); }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return !object || zvlink_reference_list(List(object), text, context, tag);
    }
};

// A zvslist of objects of class T held by value (small elements that live inside their owner),
// filled from nested blocks. On growth the elements are moved, so T must be move-constructible.
template <typename T>
class zv2propertyinfo_member_element_list final : public zv2propertyinfo_list_base<T>
{
    using zv2propertyinfo_list_base<T>::List;

public:
    using zv2propertyinfo_list_base<T>::zv2propertyinfo_list_base;
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "list_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return T::StaticTypeInfo(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsCompound() const override { return true; }
    // One default element per token; their settings follow in the nested blocks.
    void ReadText(void* object, const zvstring& text) override
    {
        zvslist<T>& list = List(object);
        list.Clear();
        for (int64 n = zvstring::Tokenize(text).count; n > 0; --n)
            list.AppendNew();
    }
    void ReadBinary(const uint8*, uint64, uint64, void* object) override
    {
        if (object)
            List(object).Clear();
    }
};

// An event list: push outputs linked by name to actions of other elements, fired in list order.
using zvevent_list = zvslist<zvsetoutput<float64>>;

// Calls every linked action of the list with the value, first entry first.
inline void zvfire_event_list(zvevent_list& list, float64 value)
{
    for (zvsetoutput<float64>& entry : list)
        entry.Set(value);
}

class zv2propertyinfo_member_event_list final : public zv2propertyinfo_list_base<zvsetoutput<float64>>
{
public:
    zv2propertyinfo_member_event_list(const zvstring_literal& n, uint32 f, int32 o)
        : zv2propertyinfo_list_base<zvsetoutput<float64>>(n, f | kLinked, o)
    {
    }
    zvstring GetTypeName() override { return zvtype_name(GetValueType(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfOutputFloat64(); }
    zvtypeinfo* GetElementType(void*) override { return zvtypeinfo::OfOutputFloat64(); }
    void* AppendDefault(void* object) override { return &List(object).AppendNew(); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void* object) override { WriteNoConversionPerElement(text, List(object).count); }
    // An empty text keeps the entries; otherwise every name that resolves to an action taking a
    // number becomes one entry. Numbers and unknown names are skipped; a name of anything but such
    // an action is skipped too and sets the context's error flag. Always true.
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override;
};

// A fixed array of N float64 values. Unlike the general arrays, a binary value is read in whole
// values only: a record of s bytes sets min(N, s / 8) of them and keeps the rest.
template <std::size_t N>
class zv2propertyinfo_member_float64_array final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvtype_name(zvtypeinfo::OfFloat64(), "array_"); }
    zvtypeinfo* GetValueType() override { return zvtypeinfo::OfFloat64(); }
    zvtypeinfo* GetElementType(void*) override { return zvtypeinfo::OfFloat64(); }
    void* GetAddress(void* object) override { return Items(object); }
    int64 GetCount(void*) override { return int64(N); }
    void* GetElement(void* object, int64 index) override
    {
        return index >= 0 && index < int64(N) ? Items(object) + index : nullptr;
    }
    bool IsArray() const override { return true; }
    void WriteText(zvstring& text, void* object) override { zvarray_codec<float64>::WriteText(text, Items(object), N); }
    void ReadText(void* object, const zvstring& text) override
    {
        zvarray_codec<float64>::ReadText(text, Items(object), N);
    }
    void ReadTextUnits(void* object, const char16_t* units, int64 count) override
    {
        zvarray_codec<float64>::ReadText(units, count, Items(object), N);
    }
    void ReadTextBytes(void* object, const char* bytes, int64 count) override
    {
        zvarray_codec<float64>::ReadText(bytes, count, Items(object), N);
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override
    {
        zvarray_codec<float64>::WriteBinary(bytes, Items(object), N);
    }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        const uint64 n = std::min<uint64>(N, length / sizeof(float64));
        if (n > 0)
            std::memcpy(Items(object), buffer + position, n * sizeof(float64));
    }

private:
    float64* Items(void* object) const { return &Member<float64>(object); }
};

// A fixed array of N values or objects at the offset.
template <typename T, int64 N>
class zv2propertyinfo_member_zvarray final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvtype_name(zvtype_of<T>::Get(), "array_"); }
    zvtypeinfo* GetValueType() override { return zvtype_of<T>::Get(); }
    zvtypeinfo* GetElementType(void*) override { return zvtype_of<T>::Get(); }
    void* GetAddress(void* object) override { return Items(object); }
    int64 GetCount(void*) override { return N; }
    void* GetElement(void* object, int64 index) override
    {
        return index >= 0 && index < N ? Items(object) + index : nullptr;
    }
    bool IsArray() const override { return true; }
    bool IsCompound() const override { return !zvcodec_value<T>; }
    void WriteText(zvstring& text, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::WriteText(text, Items(object), N);
    }
    void ReadText(void* object, const zvstring& text) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::ReadText(text, Items(object), N);
    }
    void ReadTextUnits(void* object, const char16_t* units, int64 count) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::ReadText(units, count, Items(object), N);
    }
    void ReadTextBytes(void* object, const char* bytes, int64 count) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::ReadText(bytes, count, Items(object), N);
    }
    void WriteBinary(zvslist<uint8>& bytes, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::WriteBinary(bytes, Items(object), N);
    }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        if constexpr (zvcodec_value<T>)
            zvarray_codec<T>::ReadBinary(buffer + position, length, Items(object), N);
    }

private:
    T* Items(void* object) const { return &Member<T>(object); }
};

// One owned pointer to an object of class T.
template <typename T>
class zv2propertyinfo_member_zvpointer final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvtype_name(T::StaticTypeInfo(), "pointer_"); }
    zvtypeinfo* GetValueType() override { return T::StaticTypeInfo(); }
    zvtypeinfo* GetElementType(void*) override { return T::StaticTypeInfo(); }
    void* GetAddress(void* object) override { return Member<T*>(object); }
    void* GetElement(void* object, int64) override { return Member<T*>(object); }
    bool IsCompound() const override { return true; }
    bool IsPointer() const override { return true; }
    zvtyped_pointer CreatePointee(void* object) override
    {
        T*& pointee = Member<T*>(object);
        delete pointee;
        pointee = nullptr;
        void* block = zvmemory::Allocate(sizeof(T), "zvtyped_pointer::member", true);
        if (!block)
            return {};
        pointee = ::new (block) T();
        return {T::StaticTypeInfo(), pointee};
    }
};

// ---- registration -------------------------------------------------------------------------------

namespace zvproperty_detail
{
template <typename M>
struct member_function;
template <typename C, typename R>
struct member_function<R (C::*)()>
{
    using result = R;
};
template <typename C, typename R>
struct member_function<R (C::*)() const>
{
    using result = R;
};
template <typename C, typename R, typename A>
struct member_function<R (C::*)(A)>
{
    using result = R;
    using argument = std::remove_cvref_t<A>;
};
template <typename C, typename R, typename A>
struct member_function<R (C::*)(A) const>
{
    using result = R;
    using argument = std::remove_cvref_t<A>;
};

template <typename T>
struct is_link : std::false_type
{
};
template <typename T>
struct is_link<zvgetinput<T>> : std::true_type
{
};
template <typename T>
struct is_link<zvsetoutput<T>> : std::true_type
{
};
}  // namespace zvproperty_detail

// Registers the properties of class C in order: the kind follows from the member's type.
//   zvproperties<C> p(type);
//   p.Variable("Mass", &C::Mass).Variable("InputVoltage", &C::InputVoltage).List("Points", &C::Points);
template <typename C>
class zvproperties
{
public:
    explicit zvproperties(zvtypeinfo& t) : type(t) {}

    // Values, nested objects, inputs, outputs and fixed arrays.
    template <typename T>
    zvproperties& Variable(const zvstring_literal& name, T C::*member, uint32 flags = 0)
    {
        const int32 offset = zvoffset_of(member);
        if constexpr (std::is_array_v<T>)
            Add<zv2propertyinfo_member_zvarray<std::remove_extent_t<T>, int64(std::extent_v<T>)>>(name, flags, offset);
        else if constexpr (zvproperty_detail::is_link<T>::value)
            AddLink(name, flags, offset, static_cast<T*>(nullptr));
        else
            Add<zv2propertyinfo_member_variable<T>>(name, flags, offset);
        return *this;
    }

    // Lists of values, of objects stored inline, or of inputs or outputs.
    template <typename T>
    zvproperties& List(const zvstring_literal& name, zvslist<T> C::*member, uint32 flags = 0)
    {
        if constexpr (zvproperty_detail::is_link<T>::value)
            Add<zv2propertyinfo_member_zvslist_links<T>>(name, flags, zvoffset_of(member));
        else
            Add<zv2propertyinfo_member_zvslist<T>>(name, flags, zvoffset_of(member));
        return *this;
    }

    // Owned objects of T and its descendants, created by type name or id.
    template <typename T>
    zvproperties& PolyList(const zvstring_literal& name, zvslist<T*> C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_zvslist_poly<T>>(name, flags, zvoffset_of(member));
    }
    // Owned objects of exactly T.
    template <typename T>
    zvproperties& PointerList(const zvstring_literal& name, zvslist<T*> C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_zvslist_pointer<T>>(name, flags, zvoffset_of(member));
    }
    // Objects owned elsewhere, linked by a list of names.
    template <typename T>
    zvproperties& ContextList(const zvstring_literal& name, zvslist<T*> C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_zvslist_context<T>>(name, flags, zvoffset_of(member));
    }
    // One owned object.
    template <typename T>
    zvproperties& Pointer(const zvstring_literal& name, T* C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_zvpointer<T>>(name, flags, zvoffset_of(member));
    }
    // An object owned elsewhere, linked by name; with write_name its text form is the object's Name.
    template <typename T, bool write_name = false>
    zvproperties& Reference(const zvstring_literal& name, T* C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_reference<T, write_name>>(name, flags, zvoffset_of(member));
    }
    // A typed element link (see zvadd_link).
    template <typename T>
    zvproperties& Link(const zvstring_literal& name, T* C::*member, uint32 flags = 0)
    {
        zvadd_link<T>(type, name, zvoffset_of(member), flags);
        return *this;
    }
    // Elements of class T owned elsewhere, linked by a list of names ("list_pointer").
    template <typename T>
    zvproperties& LinkList(const zvstring_literal& name, zvslist<T*> C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_link_list<T>>(name, flags, zvoffset_of(member));
    }
    // Small elements of class T held by value, read from nested blocks.
    template <typename T>
    zvproperties& ElementList(const zvstring_literal& name, zvslist<T> C::*member, uint32 flags = 0)
    {
        static_assert(std::is_move_constructible_v<T>, "the list moves its elements when it grows");
        return Add<zv2propertyinfo_member_element_list<T>>(name, flags, zvoffset_of(member));
    }
    zvproperties& EventList(const zvstring_literal& name, zvevent_list C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_event_list>(name, flags, zvoffset_of(member));
    }
    // N float64 values, read from binary records in whole values only.
    template <std::size_t N>
    zvproperties& Float64Array(const zvstring_literal& name, float64 (C::*member)[N], uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_float64_array<N>>(name, flags, zvoffset_of(member));
    }
    // Another graphics object of the same model, named in the file; value type `pointer`. The
    // caller includes paint/graphics.h.
    zvproperties& GraphicsReference(const zvstring_literal& name, graphics* C::*member, uint32 flags = 0)
    {
        return Reference<graphics, true>(name, member, flags);
    }
    zvproperties& MessageId(const zvstring_literal& name, uint32 C::*member, uint32 flags = 0)
    {
        return Add<zv2propertyinfo_member_messageid>(name, flags, zvoffset_of(member));
    }

    // T Method() [const]: a computed value, the source side of input links.
    template <auto Method>
    zvproperties& Function(const zvstring_literal& name, uint32 flags = 0)
    {
        using T = typename zvproperty_detail::member_function<decltype(Method)>::result;
        type.AddProperty(new zv2propertyinfo_member_function<T>(
            name, [](void* o) -> T { return (static_cast<C*>(o)->*Method)(); }, flags));
        return *this;
    }
    // void Method(T): an action, the sink side of output links.
    template <auto Method>
    zvproperties& Action(const zvstring_literal& name, uint32 flags = 0)
    {
        using T = typename zvproperty_detail::member_function<decltype(Method)>::argument;
        type.AddProperty(new zv2propertyinfo_member_function_void<T>(
            name, [](void* o, T v) { (static_cast<C*>(o)->*Method)(v); }, flags));
        return *this;
    }
    // T Method(T).
    template <auto Method>
    zvproperties& FunctionWithArgument(const zvstring_literal& name, uint32 flags = 0)
    {
        using T = typename zvproperty_detail::member_function<decltype(Method)>::argument;
        type.AddProperty(new zv2propertyinfo_member_function_retarg<T>(
            name, [](void* o, T v) -> T { return (static_cast<C*>(o)->*Method)(v); }, flags));
        return *this;
    }
    // T Getter() const and void Setter(T).
    template <auto Getter, auto Setter>
    zvproperties& GetSet(const zvstring_literal& name, uint32 flags = 0)
    {
        using T = std::remove_cvref_t<typename zvproperty_detail::member_function<decltype(Getter)>::result>;
        type.AddProperty(new zv2propertyinfo_member_get_set<T>(
            name, [](void* o, T& out) { out = (static_cast<C*>(o)->*Getter)(); },
            [](void* o, const T& v) { (static_cast<C*>(o)->*Setter)(v); }, flags));
        return *this;
    }

private:
    template <typename K>
    zvproperties& Add(const zvstring_literal& name, uint32 flags, int32 offset)
    {
        type.AddProperty(new K(name, flags, offset));
        return *this;
    }
    template <typename T>
    void AddLink(const zvstring_literal& name, uint32 flags, int32 offset, zvgetinput<T>*)
    {
        Add<zv2propertyinfo_member_getinput<T>>(name, flags, offset);
    }
    template <typename T>
    void AddLink(const zvstring_literal& name, uint32 flags, int32 offset, zvsetoutput<T>*)
    {
        Add<zv2propertyinfo_member_setoutput<T>>(name, flags, offset);
    }

    zvtypeinfo& type;
};
