// Binary and compressed property files: record layout, reading back, damaged and hostile files.
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "foundation_test_helpers.h"
#include "shared/system/windows/zvsysfile.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

// Declared early so that the live-object sets below can be declared before the classes that fill
// them.
class bf_part;
class bf_node;

using zvtest::Narrow;

namespace
{
// Heap objects of the test classes, so that a test can free what a damaged file left behind in a
// list that was cleared (list elements are owned elsewhere by design).
std::set<bf_part*>& LiveParts()
{
    // Constructors insert and destructors erase. The set therefore always holds exactly the parts
    // still alive, and FreeLive deletes through it.
    static std::set<bf_part*> live;
    return live;
}
std::set<bf_node*>& LiveNodes()
{
    static std::set<bf_node*> live;
    return live;
}
}  // namespace

// ---- test classes -------------------------------------------------------------------------------

struct bf_point
{
    ZV_DECLARE_RECORD_TYPE(bf_point)
    float64 X = 0;
    float64 Y = 0;
};

// The base of the polymorphic lists. Its Name and Mass records come before a subclass's own
// records in each element.
class bf_part
{
    ZV_DECLARE_TYPE(bf_part)
public:
    bf_part() { LiveParts().insert(this); }
    virtual ~bf_part() { LiveParts().erase(this); }
    zvstring Name;
    float64 Mass = 0;
};

class bf_wheel : public bf_part
{
    ZV_DECLARE_TYPE(bf_wheel)
public:
    float64 Radius = 0;
    zvslist<float64> Spokes;
};

class bf_light : public bf_part
{
    ZV_DECLARE_TYPE(bf_light)
public:
    zvvector3d Color;
    int32 Channel = 0;
};

// Only ever on the heap; its lists do not own their elements (the test frees every live object).
class bf_node
{
    // Its lists hold raw pointers. Its destructor frees neither the kids, the parts nor Next, so
    // FreeLive must delete every node.
    ZV_DECLARE_TYPE(bf_node)
public:
    bf_node() { LiveNodes().insert(this); }
    virtual ~bf_node() { LiveNodes().erase(this); }
    float64 Weight = 0;
    zvstring Tag;
    bf_point At;
    zvslist<bf_node*> Kids;
    zvslist<bf_part*> Parts;
    bf_node* Next = nullptr;
};

// The base's Version is the first record of a bf_tree.
class bf_base
{
    ZV_DECLARE_TYPE(bf_base)
public:
    virtual ~bf_base() = default;
    uint32 Version = 0;
};

// Covers the property kinds one root can hold: values, a fixed array, value lists, records, record
// lists and arrays, pointer lists, a pointer, a polymorphic list, an input, an action and a
// getter/setter pair.
class bf_tree : public bf_base
{
    ZV_DECLARE_TYPE(bf_tree)
public:
    // Registered as a Function, so it gives no record.
    float64 Lift() const { return Mass * 2; }
    // Registered as an Action. The round-trip test checks that loading never calls it, so Flap
    // stays 0.
    void SetFlap(float64 value) { Flap = value; }
    // Read through SpanAccess. Its record holds the getter's result, which is 12.5 after Fill.
    float64 GetSpan() const { return Span; }
    void SetSpan(float64 value) { Span = value; }

    float64 Mass = 0;
    int32 Count = 0;
    bool Enabled = false;
    zvvector3d Position;
    zvstring Label;
    float64 Table[3] = {};
    zvslist<float64> Points;
    zvslist<zvvector2d> Profile;
    bf_point Origin;
    zvslist<bf_point> Corners;
    bf_point Frame[2];
    zvslist<bf_node*> Nodes;
    bf_node* Single = nullptr;
    zvslist<bf_part*> Parts;
    // Its record is 32 bytes, a header with no value.
    zvgetinput<float64> InputAngle;
    float64 Flap = 0;
    float64 Span = 0;
};

// The smallest root: one float64 makes a 104-byte file.
struct bf_single
{
    ZV_DECLARE_RECORD_TYPE(bf_single)
    float64 Value = 0;
};

struct bf_text
{
    ZV_DECLARE_RECORD_TYPE(bf_text)
    zvstring Text;
};

struct bf_numbers
{
    ZV_DECLARE_RECORD_TYPE(bf_numbers)
    zvslist<float64> Values;
};

// A root holding only a polymorphic list. The list record is the first child, at offset 64.
struct bf_garage
{
    ZV_DECLARE_RECORD_TYPE(bf_garage)
    zvslist<bf_part*> Parts;
};

// bf_narrow knows two of bf_wide's three properties.
struct bf_wide
{
    // Saved as bf_wide and loaded as bf_narrow, so the reader meets the unknown Extra between two
    // known properties.
    ZV_DECLARE_RECORD_TYPE(bf_wide)
    float64 Value = 0;
    float64 Extra = 0;
    zvstring Text;
};

struct bf_narrow
{
    ZV_DECLARE_RECORD_TYPE(bf_narrow)
    float64 Value = 0;
    zvstring Text;
};

// Byte lists give odd value sizes for the padding tests and bulk data for the compression tests.
struct bf_blob
{
    ZV_DECLARE_RECORD_TYPE(bf_blob)
    zvslist<uint8> Bytes;
};

namespace
{
void RegisterBfPoint(zvtypeinfo& t) { zvproperties<bf_point>(t).Variable("X", &bf_point::X).Variable("Y", &bf_point::Y); }
void RegisterPart(zvtypeinfo& t) { zvproperties<bf_part>(t).Variable("Name", &bf_part::Name).Variable("Mass", &bf_part::Mass); }
void RegisterWheel(zvtypeinfo& t)
{
    zvproperties<bf_wheel>(t).Variable("Radius", &bf_wheel::Radius).List("Spokes", &bf_wheel::Spokes);
}
void RegisterLight(zvtypeinfo& t)
{
    zvproperties<bf_light>(t).Variable("Color", &bf_light::Color).Variable("Channel", &bf_light::Channel);
}
void RegisterNode(zvtypeinfo& t)
{
    zvproperties<bf_node>(t)
        .Variable("Weight", &bf_node::Weight)
        .Variable("Tag", &bf_node::Tag)
        .Variable("At", &bf_node::At)
        .PointerList("Kids", &bf_node::Kids)
        .PolyList("Parts", &bf_node::Parts)
        .Pointer("Next", &bf_node::Next);
}
void RegisterBase(zvtypeinfo& t) { zvproperties<bf_base>(t).Variable("Version", &bf_base::Version); }
// Registration order is the record order. The tree test expects exactly this sequence, minus Lift,
// SetFlap and the null Single.
void RegisterTree(zvtypeinfo& t)
{
    zvproperties<bf_tree>(t)
        .Variable("Mass", &bf_tree::Mass)
        .Function<&bf_tree::Lift>("Lift")
        .Variable("Count", &bf_tree::Count)
        .Variable("Enabled", &bf_tree::Enabled)
        .Variable("Position", &bf_tree::Position)
        .Variable("Label", &bf_tree::Label)
        .Variable("Table", &bf_tree::Table)
        .List("Points", &bf_tree::Points)
        .List("Profile", &bf_tree::Profile)
        .Variable("Origin", &bf_tree::Origin)
        .List("Corners", &bf_tree::Corners)
        .Variable("Frame", &bf_tree::Frame)
        .PointerList("Nodes", &bf_tree::Nodes)
        .Pointer("Single", &bf_tree::Single)
        .PolyList("Parts", &bf_tree::Parts)
        .Variable("InputAngle", &bf_tree::InputAngle)
        .Action<&bf_tree::SetFlap>("SetFlap")
        .GetSet<&bf_tree::GetSpan, &bf_tree::SetSpan>("SpanAccess");
}
void RegisterSingle(zvtypeinfo& t) { zvproperties<bf_single>(t).Variable("Value", &bf_single::Value); }
void RegisterText(zvtypeinfo& t) { zvproperties<bf_text>(t).Variable("Text", &bf_text::Text); }
void RegisterNumbers(zvtypeinfo& t) { zvproperties<bf_numbers>(t).List("Values", &bf_numbers::Values); }
void RegisterGarage(zvtypeinfo& t) { zvproperties<bf_garage>(t).PolyList("Parts", &bf_garage::Parts); }
void RegisterWide(zvtypeinfo& t)
{
    zvproperties<bf_wide>(t).Variable("Value", &bf_wide::Value).Variable("Extra", &bf_wide::Extra).Variable("Text", &bf_wide::Text);
}
void RegisterNarrow(zvtypeinfo& t) { zvproperties<bf_narrow>(t).Variable("Value", &bf_narrow::Value).Variable("Text", &bf_narrow::Text); }
void RegisterBlob(zvtypeinfo& t) { zvproperties<bf_blob>(t).List("Bytes", &bf_blob::Bytes); }
}  // namespace

ZV_REGISTER_RECORD_TYPE(bf_point, RegisterBfPoint)
ZV_REGISTER_ROOT_TYPE(bf_part, RegisterPart)
ZV_REGISTER_TYPE(bf_wheel, bf_part, RegisterWheel)
ZV_REGISTER_TYPE(bf_light, bf_part, RegisterLight)
ZV_REGISTER_ROOT_TYPE(bf_node, RegisterNode)
ZV_REGISTER_ROOT_TYPE(bf_base, RegisterBase)
ZV_REGISTER_TYPE(bf_tree, bf_base, RegisterTree)
ZV_REGISTER_RECORD_TYPE(bf_single, RegisterSingle)
ZV_REGISTER_RECORD_TYPE(bf_text, RegisterText)
ZV_REGISTER_RECORD_TYPE(bf_numbers, RegisterNumbers)
ZV_REGISTER_RECORD_TYPE(bf_garage, RegisterGarage)
ZV_REGISTER_RECORD_TYPE(bf_wide, RegisterWide)
ZV_REGISTER_RECORD_TYPE(bf_narrow, RegisterNarrow)
ZV_REGISTER_RECORD_TYPE(bf_blob, RegisterBlob)

namespace
{
// A compressed file begins with this id where a plain file has the root's type id. The tests use
// it to tell the two formats apart.
constexpr uint64 kContainerId = 0xb7eb3cb7c724feb5ull;

// Hashes the name's bytes, without the terminator. The result is compared with a record's second
// field.
uint64 Hash(const char* name) { return zvhash::Bytes(name, std::strlen(name)); }

using foundation_test::Bytes;
using foundation_test::List;

// memcpy reads eight bytes from any offset without alignment demands. The caller must keep at + 8
// within the vector.
uint64 U64(const std::vector<uint8>& bytes, size_t at)
{
    uint64 value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

void SetU64(std::vector<uint8>& bytes, size_t at, uint64 value) { std::memcpy(bytes.data() + at, &value, 8); }

std::vector<uint8> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A file that cannot be opened gives an empty vector.
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8>& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next load.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// work is scratch memory for the writer. An empty key is the default.
bool Save(const std::string& name, zvtypeinfo* type, void* object, bool compressed = false, const char* key = "")
{
    zvslist<uint8> work;
    return zv2file::SaveBinaryFile(work, zvstring(name.c_str()), type, object, compressed, zvstring(key));
}

// Used for both plain and compressed files. The tests expect the format to be told apart from the
// file's own bytes.
bool Load(const std::string& name, zvtyped_pointer root, const char* key = "")
{
    zvslist<uint8> bytes;
    return zv2file::LoadFile(bytes, zvstring(name.c_str()), root, zvstring(key));
}

std::vector<uint8> WriteBinary(zvtypeinfo* type, void* object)
{
    zvslist<uint8> out;
    zv2file::WriteBinary(out, type, object);
    return Bytes(out);
}

bool ReadBinary(const std::vector<uint8>& bytes, zvtyped_pointer root)
{
    const zvslist<uint8> list = List(bytes);
    return zv2file::ReadBinary(list, root);
}

// The four 8-byte fields of a record header, plus the offset where the header starts. For value
// records, the fourth field is the size rounded up to 8. For compound records, it is 32.
struct record
{
    uint64 type_id;
    uint64 hash;
    uint64 size;
    uint64 content;
    size_t at;
};

// The records of one content range; element records follow each other without padding.
std::vector<record> Records(const std::vector<uint8>& bytes, size_t begin, size_t end, bool elements = false)
{
    std::vector<record> out;
    // Stops once a full 32-byte header no longer fits before end.
    for (size_t at = begin; at + 32 <= end;)
    {
        const record r{U64(bytes, at), U64(bytes, at + 8), U64(bytes, at + 16), U64(bytes, at + 24), at};
        out.push_back(r);
        // A size below a header's 32 bytes would stall the walk, so the record is kept for the
        // test to see and the walk stops there.
        if (r.size < 32)
            break;
        // Value records are padded to 8, but elements are packed. A record of size 35 therefore
        // puts the next header 40 bytes on in a root, but 35 bytes on in a list.
        at += elements ? r.size : (r.size + 7) / 8 * 8;
    }
    return out;
}

// The root header starts at 32 and its size sits at 48, so its children run from 64 to 32 + size.
// In the 104-byte single file, the root size is 72, giving children from 64 to 104.
std::vector<record> RootRecords(const std::vector<uint8>& bytes) { return Records(bytes, 64, size_t(U64(bytes, 48)) + 32); }

// Frees every test object still alive after each test (their destructors leave the sets).
void FreeLive()
{
    // Each delete erases its object from the set, so the loop takes begin() again until the set is
    // empty.
    while (!LiveNodes().empty())
        delete *LiveNodes().begin();
    while (!LiveParts().empty())
        delete *LiveParts().begin();
}

class BinaryFile : public testing::Test
{
protected:
    // Frees whatever a test or a partial load left alive, so no object outlives its test.
    void TearDown() override { FreeLive(); }
};
}  // namespace

namespace
{
bf_node* MakeNode(const char* tag, float64 weight)
{
    bf_node* node = new bf_node();
    node->Tag = zvstring(tag);
    node->Weight = weight;
    // At mirrors the weight, so compared nodes differ in every field.
    node->At = {weight, -weight};
    return node;
}

bf_wheel* MakeWheel(const char* name, float64 radius, int spokes)
{
    bf_wheel* wheel = new bf_wheel();
    wheel->Name = zvstring(name);
    wheel->Mass = radius * 10;
    wheel->Radius = radius;
    // With 0 spokes the list stays empty, which gives an empty value list to write.
    for (int i = 0; i < spokes; ++i)
        wheel->Spokes.Append(radius * i);
    return wheel;
}

bf_light* MakeLight(const char* name, int32 channel)
{
    bf_light* light = new bf_light();
    light->Name = zvstring(name);
    light->Mass = 0.25;
    light->Color = {1, 0.5, 0};
    light->Channel = channel;
    return light;
}

// A tree with values, nested objects, lists of objects, pointers, polymorphic lists and arrays.
void Fill(bf_tree& t)
{
    t.Version = 7;
    t.Mass = 1250.5;
    t.Count = -3;
    t.Enabled = true;
    t.Position = {1, 2, 3};
    t.Label = zvstring("main wing");
    t.Table[0] = 0.5;
    t.Table[1] = -1;
    t.Table[2] = 2;
    for (float64 p : {1.0, 2.0, 3.25})
        t.Points.Append(p);
    t.Profile.Append({0, 1});
    t.Profile.Append({2, 3});
    t.Origin = {4, 5};
    for (float64 c : {1.0, 2.0, 3.0})
        t.Corners.Append({c, -c});
    t.Frame[0] = {6, 7};
    t.Frame[1] = {8, 9};

    // first has two kids, the second kid has a Next chain of two nodes, and first also holds a
    // wheel. second holds a light. This gives pointer lists, pointer chains and polymorphic lists
    // at more than one depth.
    bf_node* first = MakeNode("first", 1);
    first->Kids.Append(MakeNode("kid a", 2));
    first->Kids.Append(MakeNode("kid b", 3));
    first->Kids[1]->Next = MakeNode("next 1", 4);
    first->Kids[1]->Next->Next = MakeNode("next 2", 5);
    first->Parts.Append(MakeWheel("node wheel", 0.5, 2));
    bf_node* second = MakeNode("second", 6);
    second->Parts.Append(MakeLight("node light", 9));
    t.Nodes.Append(first);
    t.Nodes.Append(second);
    t.Single = MakeNode("single", 7);

    t.Parts.Append(MakeWheel("front", 0.3, 3));
    t.Parts.Append(MakeLight("nav", 2));
    t.Parts.Append(MakeWheel("rear", 0.4, 0));
    // Set directly, but written through the SpanAccess getter.
    t.Span = 12.5;
}

void ExpectSameParts(const zvslist<bf_part*>& a, const zvslist<bf_part*>& b)
{
    // The assert stops only this helper, not the calling test.
    ASSERT_EQ(a.count, b.count);
    for (int64 i = 0; i < a.count; ++i)
    {
        // Dynamic types must match before the subclass fields are compared through casts.
        ASSERT_EQ(a[i]->GetTypeInfo(), b[i]->GetTypeInfo()) << i;
        EXPECT_TRUE(a[i]->Name == b[i]->Name);
        EXPECT_EQ(a[i]->Mass, b[i]->Mass);
        if (auto* wa = dynamic_cast<bf_wheel*>(a[i]))
        {
            auto* wb = static_cast<bf_wheel*>(b[i]);
            EXPECT_EQ(wa->Radius, wb->Radius);
            ASSERT_EQ(wa->Spokes.count, wb->Spokes.count);
            for (int64 k = 0; k < wa->Spokes.count; ++k)
                EXPECT_EQ(wa->Spokes[k], wb->Spokes[k]);
        }
        if (auto* la = dynamic_cast<bf_light*>(a[i]))
        {
            auto* lb = static_cast<bf_light*>(b[i]);
            EXPECT_EQ(la->Color.x, lb->Color.x);
            EXPECT_EQ(la->Color.y, lb->Color.y);
            EXPECT_EQ(la->Color.z, lb->Color.z);
            EXPECT_EQ(la->Channel, lb->Channel);
        }
    }
}

void ExpectSameNode(const bf_node* a, const bf_node* b)
{
    // Both must be null or both set. Recursion follows Kids and then Next, so chains are compared
    // link by link.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    EXPECT_EQ(a->Weight, b->Weight);
    EXPECT_EQ(Narrow(a->Tag), Narrow(b->Tag));
    EXPECT_EQ(a->At.X, b->At.X);
    EXPECT_EQ(a->At.Y, b->At.Y);
    ASSERT_EQ(a->Kids.count, b->Kids.count);
    for (int64 i = 0; i < a->Kids.count; ++i)
        ExpectSameNode(a->Kids[i], b->Kids[i]);
    ExpectSameParts(a->Parts, b->Parts);
    ExpectSameNode(a->Next, b->Next);
}

void ExpectSameTree(const bf_tree& a, const bf_tree& b)
{
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.Mass, b.Mass);
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Enabled, b.Enabled);
    EXPECT_EQ(a.Position.x, b.Position.x);
    EXPECT_EQ(a.Position.y, b.Position.y);
    EXPECT_EQ(a.Position.z, b.Position.z);
    EXPECT_EQ(Narrow(a.Label), Narrow(b.Label));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.Table[i], b.Table[i]);
    ASSERT_EQ(a.Points.count, b.Points.count);
    for (int64 i = 0; i < a.Points.count; ++i)
        EXPECT_EQ(a.Points[i], b.Points[i]);
    ASSERT_EQ(a.Profile.count, b.Profile.count);
    for (int64 i = 0; i < a.Profile.count; ++i)
    {
        EXPECT_EQ(a.Profile[i].x, b.Profile[i].x);
        EXPECT_EQ(a.Profile[i].y, b.Profile[i].y);
    }
    EXPECT_EQ(a.Origin.X, b.Origin.X);
    EXPECT_EQ(a.Origin.Y, b.Origin.Y);
    ASSERT_EQ(a.Corners.count, b.Corners.count);
    for (int64 i = 0; i < a.Corners.count; ++i)
    {
        EXPECT_EQ(a.Corners[i].X, b.Corners[i].X);
        EXPECT_EQ(a.Corners[i].Y, b.Corners[i].Y);
    }
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(a.Frame[i].X, b.Frame[i].X);
        EXPECT_EQ(a.Frame[i].Y, b.Frame[i].Y);
    }
    ASSERT_EQ(a.Nodes.count, b.Nodes.count);
    for (int64 i = 0; i < a.Nodes.count; ++i)
        ExpectSameNode(a.Nodes[i], b.Nodes[i]);
    ExpectSameNode(a.Single, b.Single);
    ExpectSameParts(a.Parts, b.Parts);
    EXPECT_EQ(a.Span, b.Span);
}
}  // namespace

// ---- layout -------------------------------------------------------------------------------------

TEST_F(BinaryFile, OneFloat64GivesA104ByteFile)
{
    bf_single single;
    single.Value = 1.5;
    // Saving uncompressed writes the same bytes as WriteBinary, as the next checks show.
    ASSERT_TRUE(Save("single.zvb", bf_single::StaticTypeInfo(), &single));
    const std::vector<uint8> bytes = ReadFileBytes("single.zvb");
    // 104 bytes = 32 for the file header + 32 for the root header + 32 for the Value header + 8
    // for the value.
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(bytes, WriteBinary(bf_single::StaticTypeInfo(), &single));

    const uint64 id = bf_single::StaticTypeInfo()->id;
    EXPECT_EQ(U64(bytes, 0), id);
    EXPECT_EQ(U64(bytes, 8), 0xec5f6d20cb86e3c3ull);
    // The file header's third field is the file length and its fourth is the root's offset, 32.
    EXPECT_EQ(U64(bytes, 16), 104u);
    EXPECT_EQ(U64(bytes, 24), 32u);
    EXPECT_EQ(U64(bytes, 32), id);
    EXPECT_EQ(U64(bytes, 40), 0x26d45b846b0825ceull);
    // The root spans 72 bytes, from 32 to 104, and its content starts 32 bytes into it.
    EXPECT_EQ(U64(bytes, 48), 72u);
    EXPECT_EQ(U64(bytes, 56), 32u);
    EXPECT_EQ(U64(bytes, 64), zvtypeinfo::OfFloat64()->id);
    EXPECT_EQ(U64(bytes, 72), Hash("Value"));
    // The value record's size is 40, a 32-byte header plus 8. Being a multiple of 8, it needs no
    // padding.
    EXPECT_EQ(U64(bytes, 80), 40u);
    EXPECT_EQ(U64(bytes, 88), 40u);
    EXPECT_EQ(U64(bytes, 96), std::bit_cast<uint64>(1.5));

    bf_single loaded;
    ASSERT_TRUE(Load("single.zvb", {bf_single::StaticTypeInfo(), &loaded}));
    EXPECT_EQ(loaded.Value, 1.5);
}

TEST_F(BinaryFile, StringRecordNeedsNoPaddingOfItsOwn)
{
    bf_text text;
    text.Text = zvstring("ab");
    const std::vector<uint8> bytes = WriteBinary(bf_text::StaticTypeInfo(), &text);
    // The string record is 48 bytes: a header, an 8-byte length and the characters padded to 8
    // within the record.
    ASSERT_EQ(bytes.size(), 64u + 48u);
    EXPECT_EQ(U64(bytes, 64), zvtypeinfo::OfString()->id);
    EXPECT_EQ(U64(bytes, 80), 48u);
    EXPECT_EQ(U64(bytes, 88), 48u);
    // A stored length of 2, followed by 'a', 'b' and six zero bytes.
    EXPECT_EQ(U64(bytes, 96), 2u);
    const std::vector<uint8> characters(bytes.begin() + 104, bytes.end());
    EXPECT_EQ(characters, (std::vector<uint8>{'a', 'b', 0, 0, 0, 0, 0, 0}));

    bf_text loaded;
    ASSERT_TRUE(ReadBinary(bytes, {bf_text::StaticTypeInfo(), &loaded}));
    EXPECT_EQ(Narrow(loaded.Text), "ab");
}

TEST_F(BinaryFile, ValueRecordsArePaddedToEightBytes)
{
    // The size counts the value bytes only; zero bytes follow up to the content offset.
    struct probe
    {
        zvtypeinfo* type;
        void* object;
        uint64 size;
    };
    bf_blob three_bytes;
    for (uint8 b : {0xAA, 0xBB, 0xCC})
        three_bytes.Bytes.Append(b);
    bf_numbers none;
    bf_numbers three;
    for (float64 v : {1.0, 2.0, 3.0})
        three.Values.Append(v);
    // 3 bytes give size 35, padded to 40. An empty list gives a bare header of 32. Three float64
    // values give 32 + 24 = 56.
    for (const probe& p : {probe{bf_blob::StaticTypeInfo(), &three_bytes, 35},
                           probe{bf_numbers::StaticTypeInfo(), &none, 32},
                           probe{bf_numbers::StaticTypeInfo(), &three, 56}})
    {
        const std::vector<uint8> bytes = WriteBinary(p.type, p.object);
        EXPECT_EQ(U64(bytes, 80), p.size);
        EXPECT_EQ(U64(bytes, 88), (p.size + 7) / 8 * 8);
        ASSERT_EQ(bytes.size(), 64 + (p.size + 7) / 8 * 8);
        // Every byte after the value up to the padded end must be zero.
        for (size_t i = size_t(64 + p.size); i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0) << i;
    }
    bf_blob loaded;
    ASSERT_TRUE(ReadBinary(WriteBinary(bf_blob::StaticTypeInfo(), &three_bytes), {bf_blob::StaticTypeInfo(), &loaded}));
    EXPECT_TRUE(loaded.Bytes.count == 3 && loaded.Bytes[2] == 0xCC);
}

TEST_F(BinaryFile, ListOfValuesIsOneRecordWithoutCount)
{
    bf_numbers numbers;
    for (float64 v : {0.5, -2.0, 1e300})
        numbers.Values.Append(v);
    const std::vector<uint8> bytes = WriteBinary(bf_numbers::StaticTypeInfo(), &numbers);
    const std::vector<record> records = RootRecords(bytes);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type_id, zvtypeinfo::OfFloat64()->id);
    // The element count follows from the size alone: (56 - 32) / 8 = 3.
    EXPECT_EQ(records[0].size, 32u + 24u);
    EXPECT_EQ(U64(bytes, 96), std::bit_cast<uint64>(0.5));

    bf_numbers loaded;
    // A value already in the list is replaced rather than kept, so exactly three values are read.
    loaded.Values.Append(99);
    ASSERT_TRUE(ReadBinary(bytes, {bf_numbers::StaticTypeInfo(), &loaded}));
    ASSERT_EQ(loaded.Values.count, 3);
    EXPECT_EQ(loaded.Values[0], 0.5);
    EXPECT_EQ(loaded.Values[1], -2.0);
    EXPECT_EQ(loaded.Values[2], 1e300);
}

TEST_F(BinaryFile, PolymorphicListHoldsElementRecordsOfTheirOwnTypes)
{
    bf_garage garage;
    garage.Parts.Append(MakeWheel("w", 0.5, 2));
    garage.Parts.Append(MakeLight("l", 4));
    const std::vector<uint8> bytes = WriteBinary(bf_garage::StaticTypeInfo(), &garage);

    const std::vector<record> lists = RootRecords(bytes);
    ASSERT_EQ(lists.size(), 1u);
    // The list record carries the base type's id and the list's name. Its content starts right
    // after its header.
    EXPECT_EQ(lists[0].type_id, bf_part::StaticTypeInfo()->id);
    EXPECT_EQ(lists[0].hash, Hash("Parts"));
    EXPECT_EQ(lists[0].content, 32u);
    // The elements follow the list header back to back, with no padding between them.
    const std::vector<record> elements = Records(bytes, lists[0].at + 32, lists[0].at + lists[0].size, true);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].type_id, bf_wheel::StaticTypeInfo()->id);
    EXPECT_EQ(elements[1].type_id, bf_light::StaticTypeInfo()->id);
    for (const record& e : elements)
    {
        // Every element record carries the list's name hash, not one of its own.
        EXPECT_EQ(e.hash, Hash("Parts"));
        EXPECT_EQ(e.content, 32u);
    }
    // The list's size is exactly its header plus its elements.
    EXPECT_EQ(lists[0].size, 32 + elements[0].size + elements[1].size);

    // Base properties first: Name, Mass, then the wheel's own.
    const std::vector<record> wheel = Records(bytes, elements[0].at + 32, elements[0].at + elements[0].size);
    ASSERT_EQ(wheel.size(), 4u);
    EXPECT_EQ(wheel[0].hash, Hash("Name"));
    EXPECT_EQ(wheel[1].hash, Hash("Mass"));
    EXPECT_EQ(wheel[2].hash, Hash("Radius"));
    EXPECT_EQ(wheel[3].hash, Hash("Spokes"));

    bf_garage loaded;
    ASSERT_TRUE(ReadBinary(bytes, {bf_garage::StaticTypeInfo(), &loaded}));
    ExpectSameParts(loaded.Parts, garage.Parts);
}

TEST_F(BinaryFile, ElementOfAnUnknownTypeIsSkipped)
{
    bf_garage garage;
    garage.Parts.Append(MakeWheel("w", 0.5, 2));
    garage.Parts.Append(MakeLight("l", 4));
    std::vector<uint8> bytes = WriteBinary(bf_garage::StaticTypeInfo(), &garage);
    const std::vector<record> lists = RootRecords(bytes);
    // The first element's header starts right after the list header. An unknown id there makes the
    // reader skip that element by its size and keep the light.
    SetU64(bytes, lists[0].at + 32, 0x1234567);  // the wheel's type id

    bf_garage loaded;
    ASSERT_TRUE(ReadBinary(bytes, {bf_garage::StaticTypeInfo(), &loaded}));
    ASSERT_EQ(loaded.Parts.count, 1);
    EXPECT_EQ(loaded.Parts[0]->GetTypeInfo(), bf_light::StaticTypeInfo());
}

TEST_F(BinaryFile, RecordsOfATreeFollowTheKinds)
{
    bf_tree tree;
    Fill(tree);
    // A null pointer gives no record, so Single is left out of the expected sequence.
    tree.Single = nullptr;
    const std::vector<uint8> bytes = WriteBinary(bf_tree::StaticTypeInfo(), &tree);
    std::vector<uint64> hashes;
    for (const record& r : RootRecords(bytes))
    {
        hashes.push_back(r.hash);
        if (r.hash == Hash("InputAngle"))
        {
            EXPECT_EQ(r.type_id, zvtypeinfo::OfInputFloat64()->id);
            EXPECT_EQ(r.size, 32u);  // no binary value
        }
        if (r.hash == Hash("Origin") || r.hash == Hash("Corners") || r.hash == Hash("Frame"))
        {
            EXPECT_EQ(r.type_id, bf_point::StaticTypeInfo()->id);
            // A record is written as a compound whose content starts after its header, both alone
            // and as list or array elements.
            EXPECT_EQ(r.content, 32u);
        }
        if (r.hash == Hash("Frame"))
        {
            // An array of two records holds two packed element records.
            EXPECT_EQ(Records(bytes, r.at + 32, r.at + r.size, true).size(), 2u);
        }
        if (r.hash == Hash("SpanAccess"))
        {
            EXPECT_EQ(U64(bytes, r.at + 32), std::bit_cast<uint64>(12.5));
        }
    }
    // The base's property first; callbacks and the empty pointer give no record.
    const std::vector<uint64> expected{Hash("Version"), Hash("Mass"),    Hash("Count"),   Hash("Enabled"),
                                       Hash("Position"), Hash("Label"),  Hash("Table"),   Hash("Points"),
                                       Hash("Profile"),  Hash("Origin"), Hash("Corners"), Hash("Frame"),
                                       Hash("Nodes"),    Hash("Parts"),  Hash("InputAngle"), Hash("SpanAccess")};
    EXPECT_EQ(hashes, expected);
}

// ---- reading ------------------------------------------------------------------------------------

TEST_F(BinaryFile, TreeRoundTrips)
{
    bf_tree tree;
    Fill(tree);
    ASSERT_TRUE(Save("tree.zvb", bf_tree::StaticTypeInfo(), &tree));
    EXPECT_EQ(ReadFileBytes("tree.zvb"), WriteBinary(bf_tree::StaticTypeInfo(), &tree));

    bf_tree loaded;
    ASSERT_TRUE(Load("tree.zvb", {bf_tree::StaticTypeInfo(), &loaded}));
    ExpectSameTree(tree, loaded);
    // Flap stays 0 because loading never calls actions.
    EXPECT_EQ(loaded.Flap, 0);  // actions are never called
}

TEST_F(BinaryFile, UnknownPropertyIsSkippedWithOneWarning)
{
    bf_wide wide;
    wide.Value = 3;
    wide.Extra = 4;
    wide.Text = zvstring("kept");
    ASSERT_TRUE(Save("wide.zvb", bf_wide::StaticTypeInfo(), &wide));

    bf_narrow narrow;
    // Captures log lines under this label, so that only this load's messages are counted.
    const zvtest::log_capture log("binary_unknown");
    ASSERT_TRUE(Load("wide.zvb", {bf_narrow::StaticTypeInfo(), &narrow}));
    EXPECT_EQ(narrow.Value, 3);
    EXPECT_EQ(Narrow(narrow.Text), "kept");
    // Extra gives exactly one warning, and the properties after it are still read.
    EXPECT_EQ(log.Count("property not found in this context bf_narrow\n"), 1) << log.Text();
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
}

TEST_F(BinaryFile, WrongLengthFailsWithoutMessage)
{
    bf_single single;
    single.Value = 2;
    const std::vector<uint8> good = WriteBinary(bf_single::StaticTypeInfo(), &single);
    std::vector<std::vector<uint8>> variants;
    // Flipping a bit in byte 16, 17 or 23 changes the stored length. So do one extra byte at the
    // end and a file cut by 8. In every case, the stored length no longer matches the file.
    for (size_t at : {16, 17, 23})
    {
        variants.push_back(good);
        variants.back()[at] ^= 1;
    }
    variants.push_back(good);
    variants.back().push_back(0);  // one byte more than the stored length
    variants.emplace_back(good.begin(), good.end() - 8);

    const zvtest::log_capture log("binary_length");
    for (size_t i = 0; i < variants.size(); ++i)
    {
        WriteFileBytes("length.zvb", variants[i]);
        bf_single loaded;
        EXPECT_FALSE(Load("length.zvb", {bf_single::StaticTypeInfo(), &loaded})) << i;
        // A refused file leaves the root untouched.
        EXPECT_EQ(loaded.Value, 0) << i;
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(BinaryFile, DamagedRecordsFailTheLoad)
{
    bf_garage garage;
    garage.Parts.Append(MakeWheel("w", 0.5, 2));
    garage.Parts.Append(MakeLight("l", 4));
    const std::vector<uint8> good = WriteBinary(bf_garage::StaticTypeInfo(), &garage);
    const uint64 length = good.size();
    const size_t list = 64;
    const size_t element = list + 32;
    // The list header is at 64, the wheel's element header 32 bytes later, and its Name record 32
    // bytes after that.
    const size_t name = element + 32;  // the wheel's Name value record
    ASSERT_EQ(U64(good, list + 8), Hash("Parts"));
    ASSERT_EQ(U64(good, name + 8), Hash("Name"));

    struct damage
    {
        const char* what;
        size_t at;
        uint64 value;
    };
    // Each case writes one field. For example, "root size past the end" sets the root's size so
    // the root ends 8 bytes past the file. "element size past the list" gives the wheel the whole
    // list's size, which cannot fit after the list header.
    const damage cases[] = {
        {"root offset zero", 24, 0},
        {"root offset inside the file header", 24, 8},
        {"root offset at the end", 24, length},
        {"root offset huge", 24, ~0ull},
        {"root size short", 48, 31},
        {"root size past the end", 48, length - 32 + 8},
        {"root size huge", 48, ~0ull - 7},
        {"root content offset short", 56, 16},
        {"root content offset past its size", 56, length},
        {"list size zero", list + 16, 0},
        {"list size past its parent", list + 16, length - list + 8},
        {"list content offset zero", list + 24, 0},
        {"list content offset huge", list + 24, ~0ull},
        {"element size short", element + 16, 8},
        {"element size past the list", element + 16, U64(good, list + 16)},
        {"element content offset short", element + 24, 31},
        {"value size short", name + 16, 0},
        {"value size huge", name + 16, ~0ull},
    };
    for (const damage& d : cases)
    {
        std::vector<uint8> bytes = good;
        SetU64(bytes, d.at, d.value);
        const zvtest::log_capture log("binary_damaged");
        bf_garage loaded;
        EXPECT_FALSE(ReadBinary(bytes, {bf_garage::StaticTypeInfo(), &loaded})) << d.what;
        // Each damaged field gives exactly one error line, so the reader stops at the first damage
        // it finds.
        EXPECT_EQ(log.Count("ERROR:  damaged binary record at offset "), 1) << d.what << "\n" << log.Text();
        // A partial read may have built parts before failing. They are freed here, before the next
        // case.
        FreeLive();
    }
}

TEST_F(BinaryFile, NestingIsBounded)
{
    // A chain of 100 nodes nests 100 records deep and must read in full. One of 400 must be
    // refused with a single damaged-record message.
    for (const int depth : {100, 400})
    {
        bf_tree tree;
        tree.Single = MakeNode("0", 0);
        bf_node* last = tree.Single;
        for (int i = 1; i < depth; ++i)
            last = last->Next = MakeNode("n", i);
        const std::vector<uint8> bytes = WriteBinary(bf_tree::StaticTypeInfo(), &tree);
        bf_tree loaded;
        const zvtest::log_capture log("binary_depth");
        const bool read = ReadBinary(bytes, {bf_tree::StaticTypeInfo(), &loaded});
        if (depth == 100)
        {
            ASSERT_TRUE(read);
            int count = 0;
            for (bf_node* n = loaded.Single; n; n = n->Next)
                ++count;
            EXPECT_EQ(count, depth);
        }
        else
        {
            EXPECT_FALSE(read);
            EXPECT_EQ(log.Count("damaged binary record at offset"), 1);
        }
        FreeLive();
    }
}

TEST_F(BinaryFile, RootRecordAloneReadsAtAnOffset)
{
    bf_single single;
    single.Value = 8;
    zvslist<uint8> out;
    // The leading byte puts the root record at offset 1 in the buffer.
    out.Append(1);  // the root record itself sits anywhere in the buffer
    zv2file::WriteRootRecord(out, bf_single::StaticTypeInfo(), &single);
    // 72 bytes = the root header (32) + the Value record (40).
    ASSERT_EQ(out.count, 1 + 72);
    bf_single loaded;
    EXPECT_TRUE(zv2file::ReadRootRecord(out.items, uint64(out.count), 1, {bf_single::StaticTypeInfo(), &loaded}));
    EXPECT_EQ(loaded.Value, 8);
    const zvtest::log_capture log("binary_root_offset");
    // A wrong offset, an offset past the buffer, or an empty null buffer must all fail.
    EXPECT_FALSE(zv2file::ReadRootRecord(out.items, uint64(out.count), 2, {bf_single::StaticTypeInfo(), &loaded}));
    EXPECT_FALSE(zv2file::ReadRootRecord(out.items, uint64(out.count), 100, {bf_single::StaticTypeInfo(), &loaded}));
    EXPECT_FALSE(zv2file::ReadRootRecord(nullptr, 0, 0, {bf_single::StaticTypeInfo(), &loaded}));
}

// ---- compressed ---------------------------------------------------------------------------------

namespace
{
// Offsets of the container's five values in a compressed file.
constexpr size_t kSizeUncompressedAt = 96;
// The header records are 40 bytes apart. The SizeUncompressed value is at 64 + 32 = 96, then 136,
// 176 and 216, each uint32 size 36 padded to 40. The Compressed header follows at 224, so its
// bytes start at 256.
constexpr size_t kSizeCompressedAt = 136;
constexpr size_t kChecksumUncompressedAt = 176;
constexpr size_t kChecksumCompressedAt = 216;
constexpr size_t kCompressedAt = 256;

void FillBlob(bf_blob& blob, bool random, int n)
{
    // A fixed seed makes the random bytes the same on every run. The top 8 bits of each 32-bit
    // draw make one byte.
    std::mt19937 generator(20240611);
    for (int i = 0; i < n; ++i)
        blob.Bytes.Append(random ? uint8(generator() >> 24) : uint8(i % 7));
}

bool SameBlob(const bf_blob& a, const bf_blob& b)
{
    return a.Bytes.count == b.Bytes.count && std::equal(a.Bytes.begin(), a.Bytes.end(), b.Bytes.begin());
}
}  // namespace

TEST_F(BinaryFile, CompressedFileLayout)
{
    bf_tree tree;
    Fill(tree);
    ASSERT_TRUE(Save("tree.zvc", bf_tree::StaticTypeInfo(), &tree, true));
    const std::vector<uint8> bytes = ReadFileBytes("tree.zvc");
    ASSERT_GT(bytes.size(), 256u);
    EXPECT_EQ(std::vector<uint8>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8>{0xB5, 0xFE, 0x24, 0xC7, 0xB7, 0x3C, 0xEB, 0xB7}));
    // The file header holds the file mark at 8 and the whole file length at 16.
    EXPECT_EQ(U64(bytes, 8), zv2file::kFileMark);
    EXPECT_EQ(U64(bytes, 16), bytes.size());
    // The root's type is the container id, and its root mark sits at 40.
    EXPECT_EQ(U64(bytes, 32), kContainerId);
    EXPECT_EQ(U64(bytes, 40), zv2file::kRootMark);

    const std::vector<record> records = RootRecords(bytes);
    ASSERT_EQ(records.size(), 5u);
    const char* names[] = {"SizeUncompressed", "SizeCompressed", "ChecksumUncompressed", "ChecksumCompressed", "Compressed"};
    zvtypeinfo* types[] = {zvtypeinfo::OfUint64(), zvtypeinfo::OfUint64(), zvtypeinfo::OfUint32(), zvtypeinfo::OfUint32(),
                           zvtypeinfo::OfUint8()};
    const uint64 sizes[] = {40, 40, 36, 36};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(records[i].hash, Hash(names[i])) << i;
        EXPECT_EQ(records[i].type_id, types[i]->id) << i;
        if (i < 4)
        {
            // The four numbers hold their value size in the record size, padded to 40 in the
            // fourth field.
            EXPECT_EQ(records[i].size, sizes[i]) << i;
            EXPECT_EQ(records[i].content, 40u) << i;
        }
    }
    const uint64 n = U64(bytes, kSizeCompressedAt);
    // The Compressed record's size counts n bytes exactly. The file itself is padded up to 8.
    EXPECT_EQ(records[4].size, 32 + n);
    EXPECT_EQ(bytes.size(), 256 + (n + 7) / 8 * 8);
    // The uncompressed payload is the tree's root record alone, without a file header.
    const std::vector<uint8> payload = [&] {
        zvslist<uint8> out;
        zv2file::WriteRootRecord(out, bf_tree::StaticTypeInfo(), &tree);
        return Bytes(out);
    }();
    EXPECT_EQ(U64(bytes, kSizeUncompressedAt), payload.size());
    // The tree compresses to fewer bytes than its root record.
    EXPECT_LT(n, payload.size());

    bf_tree loaded;
    ASSERT_TRUE(Load("tree.zvc", {bf_tree::StaticTypeInfo(), &loaded}));
    ExpectSameTree(tree, loaded);
}

TEST_F(BinaryFile, CompressionMustPay)
{
    struct probe
    {
        const char* file;
        bool random;
        const char* key;
        bool compressed;
    };
    for (const probe& p : {probe{"random.zvc", true, "", false}, probe{"pattern.zvc", false, "", true},
                           probe{"random_keyed.zvc", true, "secret", true}})
    {
        bf_blob blob;
        FillBlob(blob, p.random, 4096);
        const zvtest::log_capture log("compressed_ratio");
        ASSERT_TRUE(Save(p.file, bf_blob::StaticTypeInfo(), &blob, true, p.key)) << p.file;
        const std::vector<uint8> bytes = ReadFileBytes(p.file);
        const std::string text = log.Text();
        const std::string line = std::string("INFORMATION:  compression of '") + p.file + "' not worth it -> ";
        if (p.compressed)
        {
            EXPECT_EQ(U64(bytes, 0), kContainerId) << p.file;
            EXPECT_EQ(text.find("INFORMATION"), std::string::npos) << text;
        }
        else
        {
            EXPECT_EQ(U64(bytes, 0), bf_blob::StaticTypeInfo()->id);
            // The plain file is a file header, a root header and a Bytes header (32 each),
            // followed by 4096 bytes.
            EXPECT_EQ(bytes.size(), 32u + 32 + 32 + 4096);
            const size_t at = text.find(line);
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
            const std::string tail = text.substr(at + line.size());
            // The message gives the compressed size, then the uncompressed size. 4160 is the root
            // record: 32 + 32 + 4096.
            const uint64 compressed_size = std::stoull(tail);
            EXPECT_GE(float64(compressed_size), 0.96 * 4160);
            EXPECT_EQ(tail.substr(tail.find(' ')), " -> 4160\n");
        }
        bf_blob loaded;
        ASSERT_TRUE(Load(p.file, {bf_blob::StaticTypeInfo(), &loaded}, p.key)) << p.file;
        EXPECT_TRUE(SameBlob(blob, loaded)) << p.file;
    }
}

TEST_F(BinaryFile, KeyedFileNeedsItsKey)
{
    bf_blob blob;
    FillBlob(blob, false, 3000);
    ASSERT_TRUE(Save("keyed.zvc", bf_blob::StaticTypeInfo(), &blob, true, "secret"));
    const std::vector<uint8> bytes = ReadFileBytes("keyed.zvc");
    ASSERT_EQ(U64(bytes, 0), kContainerId);
    const uint64 n = U64(bytes, kSizeCompressedAt);
    EXPECT_EQ(bytes.size(), kCompressedAt + (n + 7) / 8 * 8);
    // The Compressed record's size field is 16 bytes before its content.
    EXPECT_EQ(U64(bytes, kCompressedAt - 16), 32 + (n + 7) / 8 * 8);  // the cipher pads the stored bytes

    {
        const zvtest::log_capture log("compressed_wrong_key");
        bf_blob loaded;
        loaded.Bytes.Append(42);
        // A wrong key fails the checksum test. The loaded blob keeps its one old byte.
        EXPECT_FALSE(Load("keyed.zvc", {bf_blob::StaticTypeInfo(), &loaded}, "other"));
        ASSERT_EQ(loaded.Bytes.count, 1);
        EXPECT_EQ(loaded.Bytes[0], 42);
        const std::string expected = "ERROR:  error loading file 'keyed.zvc':  size(" + std::to_string(n) + "," +
                                     std::to_string(n) + ") -> checksums don't match\n";
        EXPECT_EQ(log.Count(expected), 1) << log.Text();
    }
    {
        bf_blob loaded;
        // Without the key the stream cannot be read, and the blob stays empty.
        EXPECT_FALSE(Load("keyed.zvc", {bf_blob::StaticTypeInfo(), &loaded}));  // enciphered stream
        EXPECT_EQ(loaded.Bytes.count, 0);
    }
    {
        // Fewer stored bytes than SizeCompressed.
        std::vector<uint8> shorter = bytes;
        // Claiming 64 more bytes than are stored fails before any checksum is tested.
        SetU64(shorter, kSizeCompressedAt, n + 64);
        WriteFileBytes("keyed_short.zvc", shorter);
        const zvtest::log_capture log("compressed_short");
        bf_blob loaded;
        EXPECT_FALSE(Load("keyed_short.zvc", {bf_blob::StaticTypeInfo(), &loaded}, "secret"));
        EXPECT_EQ(log.Count("checksums"), 0);
    }
    bf_blob loaded;
    ASSERT_TRUE(Load("keyed.zvc", {bf_blob::StaticTypeInfo(), &loaded}, "secret"));
    EXPECT_TRUE(SameBlob(blob, loaded));
}

TEST_F(BinaryFile, ChecksumsAreTestedOnlyWithAKey)
{
    bf_blob blob;
    FillBlob(blob, false, 2000);
    for (const char* key : {"", "secret"})
    {
        ASSERT_TRUE(Save("checked.zvc", bf_blob::StaticTypeInfo(), &blob, true, key));
        std::vector<uint8> bytes = ReadFileBytes("checked.zvc");
        // Only the compressed checksum is tested. It is tested only when a key is given.
        bytes[kChecksumUncompressedAt] ^= 0xFF;  // never tested
        bytes[kChecksumCompressedAt] ^= 0xFF;
        WriteFileBytes("checked.zvc", bytes);
        const zvtest::log_capture log("compressed_checksums");
        bf_blob loaded;
        const bool read = Load("checked.zvc", {bf_blob::StaticTypeInfo(), &loaded}, key);
        // With a key, the damaged checksum fails the load with one message. Without one, the load
        // succeeds and logs nothing.
        if (*key)
        {
            EXPECT_FALSE(read);
            EXPECT_EQ(log.Count("checksums don't match"), 1) << log.Text();
        }
        else
        {
            EXPECT_TRUE(read);
            EXPECT_TRUE(SameBlob(blob, loaded));
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST_F(BinaryFile, DamagedCompressedFilesFailAndLeaveTheRoot)
{
    bf_tree tree;
    Fill(tree);
    ASSERT_TRUE(Save("base.zvc", bf_tree::StaticTypeInfo(), &tree, true));
    const std::vector<uint8> good = ReadFileBytes("base.zvc");
    const uint64 n = U64(good, kSizeCompressedAt);

    struct damage
    {
        const char* what;
        size_t at;
        uint64 value;
    };
    // Each case damages one field. "cut stream" sets the stored size to half the stream. "file
    // length" makes the stored length 8 more than the file.
    const damage cases[] = {
        {"absurd uncompressed size", kSizeUncompressedAt, uint64(1) << 40},
        {"largest uncompressed size", kSizeUncompressedAt, ~0ull},
        {"no compressed bytes", kCompressedAt - 16, 32},
        {"broken stream start", kCompressedAt, U64(good, kCompressedAt) ^ 0x5555555555555555ull},
        {"cut stream", kCompressedAt - 16, 32 + n / 2},
        {"file length", 16, good.size() + 8},
    };
    for (const damage& d : cases)
    {
        std::vector<uint8> bytes = good;
        SetU64(bytes, d.at, d.value);
        WriteFileBytes("damaged.zvc", bytes);
        bf_tree loaded;
        loaded.Mass = -1;
        EXPECT_FALSE(Load("damaged.zvc", {bf_tree::StaticTypeInfo(), &loaded})) << d.what;
        // The sentinel Mass of -1 and the empty Nodes show that a failed load assigns nothing to
        // the root.
        EXPECT_EQ(loaded.Mass, -1) << d.what;
        EXPECT_EQ(loaded.Nodes.count, 0) << d.what;
        FreeLive();
    }
}

// ---- hostile files ------------------------------------------------------------------------------

namespace
{
// Truncations (with the length field made to match, so that the records are read), bit flips and
// planted size-like numbers.
std::vector<uint8> Mutate(const std::vector<uint8>& good, std::mt19937_64& random)
{
    std::vector<uint8> bytes = good;
    // One of three mutations is picked for each call.
    switch (random() % 3)
    {
    case 0:
        bytes.resize(size_t(random() % good.size()));
        // The length field at 16 exists only in a file of at least 24 bytes.
        if (bytes.size() >= 24)
            SetU64(bytes, 16, bytes.size());
        break;
    case 1:
        // One to four single-bit flips at random positions.
        for (uint64 flips = 1 + random() % 4; flips > 0; --flips)
            bytes[size_t(random() % bytes.size())] ^= uint8(1u << (random() % 8));
        break;
    default:
    {
        const uint64 planted[] = {0, 8, 31, 32, 33, 40, good.size(), good.size() + 8, uint64(1) << 63, ~0ull, random()};
        // good.size() / 8 picks an 8-aligned field inside the file. The planted value comes from
        // sizes and limits near the format's edges.
        SetU64(bytes, size_t(random() % (good.size() / 8)) * 8, planted[random() % std::size(planted)]);
        break;
    }
    }
    return bytes;
}
}  // namespace

TEST_F(BinaryFile, HostileBinaryFilesNeverCrash)
{
    bf_tree tree;
    Fill(tree);
    const std::vector<uint8> good = WriteBinary(bf_tree::StaticTypeInfo(), &tree);
    std::mt19937_64 random(1234567);
    const zvtest::log_capture log("binary_fuzz");
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 600; ++i)
    {
        const std::vector<uint8> bytes = Mutate(good, random);
        bf_tree loaded;
        // Every tenth case goes through a file and Load. The others go through ReadBinary
        // directly.
        if (i % 10 == 0)
        {
            WriteFileBytes("fuzz.zvb", bytes);
            (Load("fuzz.zvb", {bf_tree::StaticTypeInfo(), &loaded}) ? read : refused)++;
        }
        else
            (ReadBinary(bytes, {bf_tree::StaticTypeInfo(), &loaded}) ? read : refused)++;
        // Frees what each load built, whether it succeeded or failed.
        FreeLive();
    }
    // Both outcomes occur: the mutations reach past the length test.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(log.Count("damaged binary record"), 0);
}

TEST_F(BinaryFile, HostileCompressedFilesNeverCrash)
{
    bf_tree tree;
    Fill(tree);
    const char* keys[] = {"", "secret"};
    std::vector<uint8> files[2];
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(Save("fuzz_base.zvc", bf_tree::StaticTypeInfo(), &tree, true, keys[k]));
        files[k] = ReadFileBytes("fuzz_base.zvc");
        ASSERT_EQ(U64(files[k], 0), kContainerId);
    }
    // Frees everything alive so far, so that each FreeLive in the loop frees only what that one
    // load made.
    FreeLive();  // the mutations below free what each load made
    for (int k = 0; k < 2; ++k)
    {
        // The same seed for both keys gives both files the same sequence of mutations.
        std::mt19937_64 random(7654321);
        const zvtest::log_capture log("compressed_fuzz");
        int read = 0;
        int refused = 0;
        for (int i = 0; i < 400; ++i)
        {
            std::vector<uint8> bytes = Mutate(files[k], random);
            // Restoring the container id keeps every mutated file on the compressed path. A file
            // of fewer than 8 bytes is left as cut.
            if (bytes.size() >= 8)
                SetU64(bytes, 0, kContainerId);  // keep the compressed path
            WriteFileBytes("fuzz.zvc", bytes);
            bf_tree loaded;
            (Load("fuzz.zvc", {bf_tree::StaticTypeInfo(), &loaded}, keys[k]) ? read : refused)++;
            FreeLive();
        }
        EXPECT_GT(read, 0) << keys[k];
        EXPECT_GT(refused, 0) << keys[k];
    }
}
