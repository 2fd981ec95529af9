/*
 * Checks the reflection type registry with the fixture classes from reflection_fixture.h. Built-in
 * types carry ids fixed by the file format, and the table checks that they all differ. A class id
 * is the hash of the class name, and each class links to its bases and is listed among its base's
 * derived types. Objects are created by name or id only from the starting type or below it.
 * Properties are looked up with a class's own property hiding a same-named one, and a type getter
 * builds its type once even when two threads call it at the same time.
 */
#include "reflection_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// zvcodec_value holds for plain value types such as float64, zvstring and zvmatrix4d; fx_point is
// a registered class but not a codec value, and fx_element is a named object.
static_assert(zvcodec_value<float64> && zvcodec_value<zvstring> && zvcodec_value<zvmatrix4d>);
static_assert(!zvcodec_value<fx_point> && zvregistered_class<fx_point> && zvnamed_object<fx_element>);

TEST(TypeInfo, BuiltInIdsAreConstantsOfTheFileFormat)
{
    struct row
    {
        zvtypeinfo* type;
        const char* name;
        uint64 id;
    } rows[] = {
        {zvtypeinfo::OfUint8(), "uint8", 0x020202020256769eull},
        {zvtypeinfo::OfBool(), "bool", 0xc101010101010101ull},
        {zvtypeinfo::OfInt16(), "int16", 0xc34164716ed123a2ull},
        {zvtypeinfo::OfInt32(), "int32", 0xc34634723ed123a2ull},
        {zvtypeinfo::OfUint32(), "uint32", 0xc23e709884af8c9eull},
        {zvtypeinfo::OfFloat32(), "float32", 0xb8eaac75a0647f08ull},
        {zvtypeinfo::OfFloat64(), "float64", 0xb82349a9e5cba34full},
        {zvtypeinfo::OfUint64(), "uint64", 0xf382702ad28e62bcull},
        {zvtypeinfo::OfVector2Float32(), "vector2_float32", 0x8a8e9f739a901835ull},
        {zvtypeinfo::OfVector2Float64(), "vector2_float64", 0xba736781080a9c0full},
        {zvtypeinfo::OfVector3Float32(), "vector3_float32", 0xa343cd24ade23425ull},
        {zvtypeinfo::OfVector3Float64(), "vector3_float64", 0xa343a2d3a4c23425ull},
        {zvtypeinfo::OfVector4Float32(), "vector4_float32", 0x64457f37658e3789ull},
        {zvtypeinfo::OfVector4Float64(), "vector4_float64", 0x6445a21d8de3a4c9ull},
        {zvtypeinfo::OfMatrix3Float64(), "matrix3_float64", 0xa318435745784758ull},
        {zvtypeinfo::OfMatrix4Float64(), "matrix4_float64", 0x39890127a0ef821aull},
        {zvtypeinfo::OfString(), "string8", 0xa428768cbd736e62ull},
        {zvtypeinfo::OfStringHash(), "zvstringhash", zvtypeinfo::kStringHashId},
        {zvtypeinfo::OfQuaternionFloat64(), "quaternion_float64", zvstring_literal("quaternion_float64").hash},
        {zvtypeinfo::OfTypedPointer(), "zvtyped_pointer", zvstring_literal("zvtyped_pointer").hash},
        {zvtypeinfo::OfPropertyQualified(), "zvproperty_qualified", zvstring_literal("zvproperty_qualified").hash},
        {zvtypeinfo::OfInputFloat64(), "zvgetinput<double>", zvstring_literal("zvgetinput<double>").hash},
        {zvtypeinfo::OfInputVector3Float64(), "zvgetinput<zvvector3d>", zvstring_literal("zvgetinput<zvvector3d>").hash},
        {zvtypeinfo::OfInputQuaternionFloat64(), "zvgetinput<zvquaterniond>", zvstring_literal("zvgetinput<zvquaterniond>").hash},
        {zvtypeinfo::OfInputMatrix4Float64(), "zvgetinput<zvmatrix4d>", zvstring_literal("zvgetinput<zvmatrix4d>").hash},
        {zvtypeinfo::OfInputString(), "zvgetinput<zvstring>", zvstring_literal("zvgetinput<zvstring>").hash},
        {zvtypeinfo::OfOutputFloat64(), "zvsetoutput<double>", zvstring_literal("zvsetoutput<double>").hash},
        {zvtypeinfo::OfOutputVector2Float64(), "zvsetoutput<zvvector2d>", zvstring_literal("zvsetoutput<zvvector2d>").hash},
    };
    // Each id is compared with all earlier ones, so a duplicate in the table fails at its second
    // row.
    std::vector<uint64> ids;
    for (const row& r : rows)
    {
        EXPECT_EQ(r.type->id, r.id) << r.name;
        EXPECT_EQ(zvstring(r.type->name), zvstring(r.name));
        // Built-in types have no properties and no bases.
        EXPECT_EQ(r.type->properties.count, 0);
        EXPECT_EQ(r.type->bases.count, 0);
        for (uint64 seen : ids)
            EXPECT_NE(seen, r.id) << r.name;
        ids.push_back(r.id);
    }
    EXPECT_EQ(zvtypeinfo::kCompressedFileId, 0xb7eb3cb7c724feb5ull);
    // The pointer type info has id 0 and the name "pointer", but each pointee type gets its own
    // instance.
    EXPECT_EQ(zvpointer_typeinfo<fx_element>()->id, 0u);
    EXPECT_EQ(zvstring(zvpointer_typeinfo<fx_element>()->name), zvstring("pointer"));
    EXPECT_NE(zvpointer_typeinfo<fx_element>(), zvpointer_typeinfo<fx_point>());
}

TEST(TypeInfo, BuiltInDefaults)
{
    // createobject hands back a default-made object as untyped memory; the test casts it to the
    // known type, runs the destructor by hand for the string and the input, and releases every
    // object with zvmemory::Free.
    auto make = [](zvtypeinfo* type) { return type->createobject(); };
    void* m4 = make(zvtypeinfo::OfMatrix4Float64());
    // A default 4x4 matrix is the identity, so the last entry is 1 and an off-diagonal one is 0.
    EXPECT_EQ(static_cast<zvmatrix4d*>(m4)->m[15], 1.0);
    EXPECT_EQ(static_cast<zvmatrix4d*>(m4)->m[1], 0.0);
    void* q = make(zvtypeinfo::OfQuaternionFloat64());
    EXPECT_EQ(static_cast<zvquaterniond*>(q)->w, 1.0);
    void* text = make(zvtypeinfo::OfString());
    EXPECT_EQ(static_cast<zvstring*>(text)->Length(), 0);
    void* input = make(zvtypeinfo::OfInputMatrix4Float64());
    // An unconnected matrix input yields the identity, so m[10], the third diagonal entry, is 1.
    EXPECT_TRUE(static_cast<zvgetinput<zvmatrix4d>*>(input)->IsUnconnected());
    EXPECT_EQ(static_cast<zvgetinput<zvmatrix4d>*>(input)->Get().m[10], 1.0);
    void* f = make(zvtypeinfo::OfFloat64());
    EXPECT_EQ(*static_cast<float64*>(f), 0.0);
    zvmemory::Free(m4);
    zvmemory::Free(q);
    static_cast<zvstring*>(text)->~zvstring();
    zvmemory::Free(text);
    static_cast<zvgetinput<zvmatrix4d>*>(input)->~zvgetinput();
    zvmemory::Free(input);
    zvmemory::Free(f);
}

TEST(TypeInfo, ClassIdsAreNameHashesAndTheTreeIsLinked)
{
    zvtypeinfo* base = fx_element::StaticTypeInfo();
    zvtypeinfo* wing = fx_wing::StaticTypeInfo();
    // A class id is the same hash that a string literal of the class name gets.
    EXPECT_EQ(wing->id, zvstring_literal("fx_wing").hash);
    EXPECT_EQ(wing->bases.count, 1);
    EXPECT_EQ(wing->bases[0], base);
    bool listed = false;
    // Membership is checked over the whole derived list rather than at a fixed position.
    for (zvtypeinfo* child : base->derived)
        listed = listed || child == wing;
    EXPECT_TRUE(listed);
    // IsA is true for the type itself and for its base, and false toward a derived type or toward
    // fx_engine.
    EXPECT_TRUE(wing->IsA(base));
    EXPECT_TRUE(wing->IsA(wing));
    EXPECT_FALSE(base->IsA(wing));
    EXPECT_FALSE(wing->IsA(fx_engine::StaticTypeInfo()));
}

TEST(TypeInfo, CreateByNameSearchesBelowTheStartingType)
{
    zvtypeinfo* base = fx_element::StaticTypeInfo();
    // Abstract: the exact name stops the search with a null object.
    const zvtyped_pointer abstract = base->CreateObjectByName(zvstring("fx_element"));
    EXPECT_EQ(abstract.type, base);
    EXPECT_EQ(abstract.object, nullptr);

    // A class defined and registered in another source file, created through its base.
    const zvtyped_pointer wing = base->CreateObjectByName(zvstring("fx_wing"));
    ASSERT_NE(wing.object, nullptr);
    EXPECT_EQ(wing.type, fx_wing::StaticTypeInfo());
    // The new object is owned as an fx_element and deleted through that pointer when the test
    // ends.
    std::unique_ptr<fx_element> owned(static_cast<fx_wing*>(wing.object));
    EXPECT_EQ(owned->Kind(), 1);
    EXPECT_EQ(owned->GetTypeInfo(), fx_wing::StaticTypeInfo());

    // Creating by id takes the same class-name hash the registry uses as the id.
    const zvtyped_pointer by_id = base->CreateObjectById(zvstring_literal("fx_engine").hash);
    ASSERT_NE(by_id.object, nullptr);
    EXPECT_EQ(by_id.type, fx_engine::StaticTypeInfo());
    delete static_cast<fx_engine*>(by_id.object);

    // A built-in type, an unknown name, a registered class outside fx_element's tree and the empty
    // name each give a null type and a null object.
    for (const char* missing : {"float64", "fx_unknown", "fx_point", ""})
    {
        const zvtyped_pointer none = base->CreateObjectByName(zvstring(missing));
        EXPECT_EQ(none.type, nullptr) << missing;
        EXPECT_EQ(none.object, nullptr) << missing;
    }
    // The search goes only downward from the starting type, so fx_engine is not found from
    // fx_wing.
    EXPECT_EQ(fx_wing::StaticTypeInfo()->CreateObjectByName(zvstring("fx_engine")).object, nullptr);
}

TEST(TypeInfo, PropertiesAreFoundThroughBasesAndDerivedOnesHideThem)
{
    zvtypeinfo* wing = fx_wing::StaticTypeInfo();
    // Lookup by name and by name hash return the same property, and names match case-sensitively.
    zv2propertyinfo* mass = wing->FindProperty(zvstring("Mass"));
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->GetValueType(), zvtypeinfo::OfFloat64());
    EXPECT_EQ(wing->FindPropertyByHash(zvstring_literal("Mass").hash), mass);
    EXPECT_EQ(wing->FindProperty(zvstring("mass")), nullptr);  // case-sensitive
    EXPECT_EQ(wing->FindProperty(zvstring("Nothing")), nullptr);

    zvtypeinfo* engine = fx_engine::StaticTypeInfo();
    // fx_engine's Mass is a string, not the float64 Mass that fx_wing sees, and both name and hash
    // lookup return it.
    zv2propertyinfo* hidden = engine->FindProperty(zvstring("Mass"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetValueType(), zvtypeinfo::OfString());
    EXPECT_EQ(engine->FindPropertyByHash(zvstring("Mass").Hash()), hidden);
    EXPECT_EQ(engine->FindProperty(zvstring("Name"))->GetValueType(), zvtypeinfo::OfString());
}

namespace
{
// Counts runs of RegisterLazy so the test can show the type was built only once.
std::atomic<int> lazy_registrations{0};
struct fx_lazy
{
    ZV_DECLARE_RECORD_TYPE(fx_lazy)
};
void RegisterLazy(zvtypeinfo&)
{
    // The pause keeps the first builder inside the getter long enough for the second thread to
    // arrive while the type is still being built.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++lazy_registrations;
}
}  // namespace
// Declares fx_lazy's getter with RegisterLazy as the function that fills its type info.
ZV_TYPE_GETTER(fx_lazy, nullptr, RegisterLazy)

TEST(TypeInfo, AGetterCalledFromTwoThreadsBuildsOnce)
{
    zvtypeinfo* seen[2] = {};
    std::thread a([&] { seen[0] = fx_lazy::StaticTypeInfo(); });
    std::thread b([&] { seen[1] = fx_lazy::StaticTypeInfo(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(lazy_registrations.load(), 1);
    // fx_wing, used by several tests, has likewise been registered exactly once.
    EXPECT_EQ(fx_wing_registrations(), 1);
}
