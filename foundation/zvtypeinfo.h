#pragma once
// Reflection: one type info per registered class, with its place in the class tree, its property
// infos and the creation of default objects by type name or id.
#include "foundation/zvstring.h"

#include <type_traits>

class zvtypeinfo;
class zv2propertyinfo;

// The currency of creation, lookups and every property-file reader and writer.
struct zvtyped_pointer
{
    zvtypeinfo* type = nullptr;
    void* object = nullptr;
};

class zvtypeinfo
{
public:
    // Fixed ids that are not the hash of the type's name.
    static constexpr uint64 kCompressedFileId = 0xb7eb3cb7c724feb5ull;
    static constexpr uint64 kPointerId = 0;
    static constexpr uint64 kStringHashId = 0x5d3c9a7e2b816f04ull;

    zvtypeinfo(uint64 id, const zvstring_literal& name);
    zvtypeinfo(const zvtypeinfo&) = delete;
    zvtypeinfo& operator=(const zvtypeinfo&) = delete;
    virtual ~zvtypeinfo();

    // A new default object of the class, or null for classes that cannot be instantiated.
    virtual void* createobject();

    uint64 id;
    zvstring_literal name;
    zvslist<zvtypeinfo*> bases;
    zvslist<zvtypeinfo*> derived;
    zvslist<zv2propertyinfo*> properties;  // owned

    zvtyped_pointer CreateObjectByName(const zvstring& type_name);
    zvtyped_pointer CreateObjectById(uint64 type_id);
    zv2propertyinfo* FindProperty(const zvstring& property_name) const;
    zv2propertyinfo* FindPropertyByHash(uint64 hash) const;
    bool IsA(const zvtypeinfo* other) const;

    // Links this type below the base in both directions.
    void AddBase(zvtypeinfo* base);
    // Appends an owned property info; returns it.
    zv2propertyinfo* AddProperty(zv2propertyinfo* info);

    // The named adders of the engine's own members (defined with the property infos).
    void AddVariableFloat32(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableFloat64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableVector2Float32(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableVector4Float32(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableStringHash(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableVector2Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableVector3Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableMatrix3Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableString(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableBool(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableInt32(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddVariableUint32(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddListFloat64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddListVector2Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddListVector3Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddMessageId(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddMessageIdByResolver(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddInputFloat64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddInputFloat64ByResolver(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddInputVector3Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddInputMatrix4Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddInputString(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddOutputFloat64(const zvstring_literal& name, int32 offset, uint32 flags);
    // A push output of load pairs (current, conductance), for a zvsetoutput<zvvector2d> member.
    void AddOutputVector2Float64(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddFunctionFloat64(const zvstring_literal& name, float64 (*callback)(void*), uint32 flags);
    void AddFunctionVector3Float64(const zvstring_literal& name, zvvector3d (*callback)(void*), uint32 flags);
    void AddFunctionString(const zvstring_literal& name, zvstring (*callback)(void*), uint32 flags);
    void AddFunctionMatrix4Float64(const zvstring_literal& name, zvmatrix4d (*callback)(void*), uint32 flags);
    void AddActionFloat64(const zvstring_literal& name, void (*callback)(void*, float64), uint32 flags);
    void AddActionVector2Float64(const zvstring_literal& name, void (*callback)(void*, zvvector2d), uint32 flags);
    // A list of push outputs linked by name to actions, fired by its owner (flags | 0x4000000).
    void AddEventList(const zvstring_literal& name, int32 offset, uint32 flags);
    // The same adder under the name the cockpit inputs use.
    void AddInputList(const zvstring_literal& name, int32 offset, uint32 flags) { AddEventList(name, offset, flags); }
    // References to objects of the aerodynamics and multibody subsystems (defined there).
    void AddLinkAirfoil(const zvstring_literal& name, int32 offset, uint32 flags);
    void AddLinkRigidbody(const zvstring_literal& name, int32 offset, uint32 flags);

    // Built-in value types.
    static zvtypeinfo* OfUint8();
    static zvtypeinfo* OfBool();
    static zvtypeinfo* OfInt16();
    static zvtypeinfo* OfInt32();
    static zvtypeinfo* OfUint32();
    static zvtypeinfo* OfFloat32();
    static zvtypeinfo* OfFloat64();
    static zvtypeinfo* OfUint64();
    static zvtypeinfo* OfVector2Float32();
    static zvtypeinfo* OfVector2Float64();
    static zvtypeinfo* OfVector3Float32();
    static zvtypeinfo* OfVector3Float64();
    static zvtypeinfo* OfVector4Float32();
    static zvtypeinfo* OfVector4Float64();
    static zvtypeinfo* OfMatrix3Float64();
    static zvtypeinfo* OfMatrix4Float64();
    static zvtypeinfo* OfQuaternionFloat64();
    static zvtypeinfo* OfString();
    static zvtypeinfo* OfStringHash();
    static zvtypeinfo* OfTypedPointer();
    // Built with the inputs, outputs and links.
    static zvtypeinfo* OfPropertyQualified();
    static zvtypeinfo* OfMessagePumpId();
    static zvtypeinfo* OfInputFloat64();
    static zvtypeinfo* OfInputVector3Float64();
    static zvtypeinfo* OfInputQuaternionFloat64();
    static zvtypeinfo* OfInputMatrix4Float64();
    static zvtypeinfo* OfInputString();
    static zvtypeinfo* OfOutputFloat64();
    static zvtypeinfo* OfOutputVector2Float64();
    // The same built-in under the name the load-pair outputs use.
    static zvtypeinfo* OfSetOutputVector2d() { return OfOutputVector2Float64(); }
};

// Type info of a class with default construction through the tracked allocator.
template <typename C>
class zvtypeinfo_class : public zvtypeinfo
{
public:
    using zvtypeinfo::zvtypeinfo;
    void* createobject() override
    {
        if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>)
            return nullptr;
        else
        {
            void* block = zvmemory::Allocate(sizeof(C), "zvtypeinfo::createobject", true);
            return block ? ::new (block) C() : nullptr;
        }
    }
};

// The pointer type of class C: named "pointer", id 0, one per pointed-to class; the key of the
// resolvers that turn names into objects of C.
template <typename C>
zvtypeinfo* zvpointer_typeinfo()
{
    static zvtypeinfo info(zvtypeinfo::kPointerId, "pointer");
    return &info;
}

// Byte offset of a data member, for property registration.
template <typename C, typename M>
int32 zvoffset_of(M C::*member)
{
    // No object is constructed: only the member's address relative to the storage is taken.
    alignas(C) static unsigned char storage[sizeof(C)];
    const C* object = reinterpret_cast<const C*>(storage);
    return static_cast<int32>(reinterpret_cast<const unsigned char*>(&(object->*member)) - storage);
}

// Declares the type getter and the virtual type query of a registered class.
#define ZV_DECLARE_TYPE(Class)                  \
public:                                         \
    static zvtypeinfo* StaticTypeInfo();        \
    virtual zvtypeinfo* GetTypeInfo() const;

// Declares the type getter of a registered class without a virtual type query (plain records).
#define ZV_DECLARE_RECORD_TYPE(Class) \
public:                               \
    static zvtypeinfo* StaticTypeInfo();

// Defines the getter: the type info is built once, on first use (thread-safe), below its base, and
// its properties are added by the given registration function. Property infos look their value
// types up lazily, so a class may list itself. A static object forces the getter before the entry
// function so that every base's derived list is complete before files are read.
#define ZV_TYPE_GETTER(Class, BaseGetter, Register)                                          \
    zvtypeinfo* Class::StaticTypeInfo()                                                      \
    {                                                                                        \
        static zvtypeinfo_class<Class> info(zvstring_literal(#Class).hash, zvstring_literal(#Class)); \
        static const bool complete = [] {                                                    \
            if (zvtypeinfo* base = BaseGetter)                                               \
                info.AddBase(base);                                                          \
            Register(info);                                                                  \
            return true;                                                                     \
        }();                                                                                 \
        (void)complete;                                                                      \
        return &info;                                                                        \
    }

// Calls the getter during static initialisation.
#define ZV_FORCE_TYPE(Class) \
    [[maybe_unused]] static const zvtypeinfo* const zv_registered_##Class = Class::StaticTypeInfo();

// Registration function for classes without properties of their own.
inline void zv_no_properties(zvtypeinfo&) {}

// One line per class in its source file: getter, virtual type query and forced registration.
#define ZV_REGISTER_TYPE(Class, Base, Register)                              \
    ZV_TYPE_GETTER(Class, Base::StaticTypeInfo(), Register)                  \
    zvtypeinfo* Class::GetTypeInfo() const { return Class::StaticTypeInfo(); } \
    ZV_FORCE_TYPE(Class)

#define ZV_REGISTER_ROOT_TYPE(Class, Register)                               \
    ZV_TYPE_GETTER(Class, nullptr, Register)                                 \
    zvtypeinfo* Class::GetTypeInfo() const { return Class::StaticTypeInfo(); } \
    ZV_FORCE_TYPE(Class)

#define ZV_REGISTER_RECORD_TYPE(Class, Register) \
    ZV_TYPE_GETTER(Class, nullptr, Register)     \
    ZV_FORCE_TYPE(Class)
