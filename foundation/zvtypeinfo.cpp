/*
 * Implements the reflection tree. AddBase links each type info both up to its bases and down to
 * its derived types, and each info owns its property infos. Creation by name or id walks down the
 * derived links, while property lookups and IsA walk up the bases. Built-in value types each get
 * one function-local static info whose createobject copies a stored default into a zero-filled
 * block from the tracked allocator.
 */
#include "foundation/zvtypeinfo.h"

#include "foundation/zvpropertyinfo.h"

zvtypeinfo::zvtypeinfo(uint64 id_in, const zvstring_literal& name_in) : id(id_in), name(name_in) {}

// Only the property infos are owned and deleted here; the linked base and derived infos are not
// deleted.
zvtypeinfo::~zvtypeinfo()
{
    for (zv2propertyinfo* info : properties)
        delete info;
    properties.Release();
    derived.Release();
    bases.Release();
}

// Types that cannot be instantiated keep this, so a match on them yields a pointer with its type
// set and a null object.
void* zvtypeinfo::createobject() { return nullptr; }

void zvtypeinfo::AddBase(zvtypeinfo* base)
{
    // Both sides are linked on every call, so adding the same base twice lists it twice in each
    // list.
    base->derived.Append(this);
    bases.Append(base);
}

zv2propertyinfo* zvtypeinfo::AddProperty(zv2propertyinfo* info)
{
    properties.Append(info);
    return info;
}

// Searches depth first in registration order, this type before its derived types.
zvtyped_pointer zvtypeinfo::CreateObjectByName(const zvstring& type_name)
{
    // Exact match of this type stops the search, even for classes that cannot be created.
    if (name == type_name)
        return {this, createobject()};
    for (zvtypeinfo* child : derived)
    {
        const zvtyped_pointer made = child->CreateObjectByName(type_name);
        // A null object means either no match below this child or a match that cannot be created,
        // so the search goes on to the next sibling; an abstract match deep down therefore yields
        // {} from the caller.
        if (made.object)
            return made;
    }
    return {};
}

zvtyped_pointer zvtypeinfo::CreateObjectById(uint64 type_id)
{
    // Same walk as CreateObjectByName, matching the numeric id instead of the name.
    if (id == type_id)
        return {this, createobject()};
    for (zvtypeinfo* child : derived)
    {
        const zvtyped_pointer made = child->CreateObjectById(type_id);
        if (made.object)
            return made;
    }
    return {};
}

// Own properties come first, then bases in the order they were added, so a property in a derived
// class hides a base property with the same name.
zv2propertyinfo* zvtypeinfo::FindProperty(const zvstring& property_name) const
{
    for (zv2propertyinfo* info : properties)
        if (info->name == property_name)
            return info;
    for (const zvtypeinfo* base : bases)
        if (zv2propertyinfo* found = base->FindProperty(property_name))
            return found;
    return nullptr;
}

// Compares against the precomputed hash of each property name, so no string compare is done.
zv2propertyinfo* zvtypeinfo::FindPropertyByHash(uint64 hash) const
{
    for (zv2propertyinfo* info : properties)
        if (info->name.hash == hash)
            return info;
    for (const zvtypeinfo* base : bases)
        if (zv2propertyinfo* found = base->FindPropertyByHash(hash))
            return found;
    return nullptr;
}

// Only bases are followed, so a type IsA each of its ancestors but never one of its descendants.
bool zvtypeinfo::IsA(const zvtypeinfo* other) const
{
    if (this == other)
        return true;
    for (const zvtypeinfo* base : bases)
        if (base->IsA(other))
            return true;
    return false;
}

namespace
{
// A built-in value type: a zero-filled block of the value's size holding its default.
template <typename T>
class zvtypeinfo_value : public zvtypeinfo
{
public:
    zvtypeinfo_value(uint64 id_in, const zvstring_literal& name_in, T initial = T{})
        : zvtypeinfo(id_in, name_in), default_value(initial)
    {
    }
    void* createobject() override
    {
        // The allocator is asked for a zeroed block; a null block gives a null object instead of
        // constructing into nothing.
        void* block = zvmemory::Allocate(sizeof(T), "zvtypeinfo::createobject", true);
        return block ? ::new (block) T(default_value) : nullptr;
    }

private:
    // Copied into every object this info creates.
    T default_value;
};
}  // namespace

// Each getter owns a function-local static built on its first call. __VA_OPT__ passes an optional
// default value, and without one T{} is used.
#define ZV_BUILTIN(Getter, Type, Id, Name, ...)                             \
    zvtypeinfo* zvtypeinfo::Getter()                                        \
    {                                                                       \
        static zvtypeinfo_value<Type> info(Id, Name __VA_OPT__(, ) __VA_ARGS__); \
        return &info;                                                       \
    }

// Most ids are literal constants; two are computed from their name hash at compile time, and the
// string hash type uses kStringHashId.
ZV_BUILTIN(OfUint8, uint8, 0x020202020256769eull, "uint8")
ZV_BUILTIN(OfBool, bool, 0xc101010101010101ull, "bool")
ZV_BUILTIN(OfInt16, int16, 0xc34164716ed123a2ull, "int16")
ZV_BUILTIN(OfInt32, int32, 0xc34634723ed123a2ull, "int32")
ZV_BUILTIN(OfUint32, uint32, 0xc23e709884af8c9eull, "uint32")
ZV_BUILTIN(OfFloat32, float32, 0xb8eaac75a0647f08ull, "float32")
ZV_BUILTIN(OfFloat64, float64, 0xb82349a9e5cba34full, "float64")
ZV_BUILTIN(OfUint64, uint64, 0xf382702ad28e62bcull, "uint64")
ZV_BUILTIN(OfVector2Float32, zvvector2f, 0x8a8e9f739a901835ull, "vector2_float32")
ZV_BUILTIN(OfVector2Float64, zvvector2d, 0xba736781080a9c0full, "vector2_float64")
ZV_BUILTIN(OfVector3Float32, zvvector3f, 0xa343cd24ade23425ull, "vector3_float32")
ZV_BUILTIN(OfVector3Float64, zvvector3d, 0xa343a2d3a4c23425ull, "vector3_float64")
ZV_BUILTIN(OfVector4Float32, zvvector4f, 0x64457f37658e3789ull, "vector4_float32")
ZV_BUILTIN(OfVector4Float64, zvvector4d, 0x6445a21d8de3a4c9ull, "vector4_float64")
ZV_BUILTIN(OfMatrix3Float64, zvmatrix3d, 0xa318435745784758ull, "matrix3_float64", zvmatrix3d::Identity())
ZV_BUILTIN(OfMatrix4Float64, zvmatrix4d, 0x39890127a0ef821aull, "matrix4_float64", zvmatrix4d::Identity())
ZV_BUILTIN(OfQuaternionFloat64, zvquaterniond, zvstring_literal("quaternion_float64").hash, "quaternion_float64",
           zvquaterniond{1, 0, 0, 0})
ZV_BUILTIN(OfString, zvstring, 0xa428768cbd736e62ull, "string8")
ZV_BUILTIN(OfStringHash, zvstringhash, kStringHashId, "zvstringhash")
ZV_BUILTIN(OfTypedPointer, zvtyped_pointer, zvstring_literal("zvtyped_pointer").hash, "zvtyped_pointer")

#undef ZV_BUILTIN
