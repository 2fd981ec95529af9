// Hostile files given to the readers of outside data: deep nesting, declared sizes that the bytes
// cannot back, lists read twice. Each must fail (or load) cleanly, with its error line, quickly
// and in little memory; the worst cases run in a child process so a crash cannot take the suite.
#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "foundation_test_helpers.h"
#include "reflection_fixture.h"

#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// Guards against a hang only: a reader that loops on a hostile file never ends.
constexpr double kKillSeconds = 120;
constexpr std::size_t kMemoryBudget = std::size_t(100) << 20;

const std::string kHeader = "<[file][][]\n<[fx_wing][][]\n";

using foundation_test::LoadText;

bool LoadBytes(const std::string& name, const std::string& bytes, zvtyped_pointer root)
{
    zvtest::WriteFile(name, bytes);
    zvslist<uint8> work;
    return zv2file::LoadFile(work, zvstring(name.c_str()), root, zvstring());
}

// With ZV_REGRESS_DIR set, the inputs are also kept as <dir>/<target>/<name> for the fuzz replays.
void Keep(const std::string& target, const std::string& name, const std::string& bytes)
{
    const char* dir = std::getenv("ZV_REGRESS_DIR");
    if (!dir || bytes.size() >= 65536)
        return;
    const std::filesystem::path folder = std::filesystem::path(dir) / target;
    std::filesystem::create_directories(folder);
    zvtest::WriteFile((folder / name).string(), bytes);
}

// Deletes a list's elements and, for wings, their own children first.
void DeleteTree(zvslist<fx_element*>& list)
{
    for (fx_element* e : list)
    {
        if (auto* wing = dynamic_cast<fx_wing*>(e))
            DeleteTree(wing->Children);
        delete e;
    }
    list.Release();
}

struct owned_tree
{
    zvslist<fx_element*>& list;
    ~owned_tree() { DeleteTree(list); }
};

// Peak resident set of a child that does nothing: forked children start with the parent's pages.
std::size_t BaselineRss()
{
    static const std::size_t baseline = zvtest_run_in_child([] { return 0; }, kKillSeconds).peak_rss_bytes;
    return baseline;
}

// Runs a load in a child; the body returns 0 for the expected outcome.
void ExpectCleanInChild(const std::function<int()>& body, const std::string& what)
{
    const std::size_t baseline = BaselineRss();
    const zvtest_child_result r = zvtest_run_in_child(body, kKillSeconds);
    EXPECT_TRUE(r.exited) << what << ": signal " << r.signal << (r.timed_out ? " (timed out)" : "");
    EXPECT_EQ(r.exit_code, 0) << what;
    EXPECT_LT(r.peak_rss_bytes, baseline + kMemoryBudget) << what;
}

// k nested wings, each in the Children list of the one before; the innermost gets a Span.
std::string ChildrenChain(int k)
{
    std::string text = kHeader;
    for (int i = 0; i < k; ++i)
        text += "<[pointer_list_fx_element][Children][]\n<[fx_wing][w][0]\n";
    text += "<[float64][Span][7]>\n";
    for (int i = 0; i < k; ++i)
        text += ">\n>\n";
    return text + ">\n";
}

// Position of the n-th (from 1) occurrence of needle.
size_t Nth(const std::string& text, const std::string& needle, int n)
{
    size_t at = std::string::npos;
    for (int i = 0; i < n; ++i)
        at = text.find(needle, at + 1);
    return at;
}

std::string TooDeep(size_t offset) { return "ERROR:  nesting too deep at offset " + std::to_string(offset) + "\n"; }
}  // namespace

// ---- text nesting -------------------------------------------------------------------------------

TEST(HostileText, NestingIsLimitedOnEveryPathWithTheOffsetInTheLine)
{
    const std::string unknown = kHeader + "<[x][Unknown][]";
    struct nesting_case
    {
        std::string name;
        std::string text;
        bool loads;
        size_t offset;  // of the '<' that goes too deep
    };
    // The root body is level 1, an item's content one more, a list element's body one more again.
    const nesting_case cases[] = {
        {"children_127", ChildrenChain(127), true, 0},
        {"children_128", ChildrenChain(128), false, Nth(ChildrenChain(128), "<[fx_wing][w]", 128)},
        {"unknown_254", unknown + std::string(254, '<') + std::string(255, '>'), true, 0},
        {"unknown_255", unknown + std::string(255, '<') + std::string(256, '>'), false, unknown.size() + 254},
        // Brackets inside skipped items still hide '<'.
        {"unknown_brackets", unknown + std::string(254, '<') + "[<<]" + std::string(255, '>'), true, 0},
    };
    for (const nesting_case& c : cases)
    {
        zvtest::log_capture log("nesting_" + c.name);
        fx_wing wing;
        owned_tree keep{wing.Children};
        EXPECT_EQ(LoadText(c.text, {fx_wing::StaticTypeInfo(), &wing}), c.loads) << c.name;
        if (c.loads)
            EXPECT_EQ(log.Count("nesting too deep"), 0) << c.name;
        else
        {
            EXPECT_EQ(log.Count(TooDeep(c.offset)), 1) << c.name << "\n" << log.Text();
            EXPECT_EQ(log.Count("ERROR"), 1) << c.name;
            for (const zvtest::log_line& line : log.Lines())
            {
                if (line.text.find("nesting") != std::string::npos)
                {
                    EXPECT_EQ(line.tag, "zvfile_properties");
                }
            }
        }
        Keep("property_text", c.name, c.text);
    }

    // The innermost wing of the deepest accepted chain got its value.
    fx_wing wing;
    owned_tree keep{wing.Children};
    ASSERT_TRUE(LoadText(ChildrenChain(127), {fx_wing::StaticTypeInfo(), &wing}));
    fx_element* inner = &wing;
    for (int i = 0; i < 127; ++i)
    {
        auto* w = static_cast<fx_wing*>(inner);
        ASSERT_EQ(w->Children.count, 1);
        inner = w->Children[0];
    }
    EXPECT_EQ(static_cast<fx_wing*>(inner)->Span, 7);
}

TEST(HostileText, OverlayAndLinkPassesAreLimitedToo)
{
    // A tree 130 wings deep, all named "w", for the overlay to walk into.
    fx_wing root;
    owned_tree keep{root.Children};
    fx_wing* at = &root;
    for (int i = 0; i < 130; ++i)
    {
        auto* child = new fx_wing;
        child->Name = zvstring("w");
        at->Children.Append(child);
        at = child;
    }
    const std::string deep = ChildrenChain(128);
    zvtest::WriteFile("overlay_deep.zvd", deep);
    zvtest::WriteFile("overlay_ok.zvd", ChildrenChain(127));
    {
        zvtest::log_capture log("overlay_nesting");
        zvslist<uint8> work;
        EXPECT_FALSE(zv2file::LoadTextFile(work, zvstring("overlay_deep.zvd"), {fx_wing::StaticTypeInfo(), &root}));
        // The overlay walks from the root's '<', so the chain's first '<' is not yet an element.
        EXPECT_EQ(log.Count(TooDeep(Nth(deep, "<[fx_wing][w]", 128))), 1) << log.Text();
        EXPECT_TRUE(zv2file::LoadTextFile(work, zvstring("overlay_ok.zvd"), {fx_wing::StaticTypeInfo(), &root}));
        fx_wing* inner = &root;
        for (int i = 0; i < 127; ++i)
            inner = static_cast<fx_wing*>(inner->Children[0]);
        EXPECT_EQ(inner->Span, 7);
    }
    {
        // With resolvers the reading pass already refuses, and the link pass never runs.
        zvtest::log_capture log("link_nesting");
        zvlink_context context;
        bool linked = false;
        context.SetOnLoaded([&] { linked = true; });
        context.AddTypedPointerResolver(0, [](const zvstring&) { return zvtyped_pointer{}; });
        fx_wing wing;
        owned_tree owned{wing.Children};
        EXPECT_FALSE(zv2file::ReadText(zvstring(deep.c_str()), {fx_wing::StaticTypeInfo(), &wing}, context));
        EXPECT_FALSE(linked);
        EXPECT_EQ(log.Count("nesting too deep"), 1);
    }
}

TEST(HostileText, TenMillionLevelsFailWithALineAndTheProcessGoesOn)
{
    const std::string prefix = kHeader + "<[x][Unknown][]";
    std::string text = prefix + std::string(10'000'000, '<');
    zvtest::WriteFile("ten_million.zvc", text);
    text = std::string();
    zvtest::log_capture log("ten_million");
    ExpectCleanInChild(
        [] {
            fx_wing wing;
            zvslist<uint8> work;
            return zv2file::LoadFile(work, zvstring("ten_million.zvc"), {fx_wing::StaticTypeInfo(), &wing}, zvstring())
                       ? 1
                       : 0;
        },
        "ten million levels");
    EXPECT_EQ(log.Count(TooDeep(prefix.size() + 254)), 1) << log.Text().substr(0, 2000);

    // The same file read by the overlay pass.
    ExpectCleanInChild(
        [] {
            fx_wing wing;
            zvslist<uint8> work;
            return zv2file::LoadTextFile(work, zvstring("ten_million.zvc"), {fx_wing::StaticTypeInfo(), &wing}) ? 1 : 0;
        },
        "ten million levels, overlay");
    EXPECT_EQ(log.Count("nesting too deep"), 2);
    std::filesystem::remove("ten_million.zvc");
    Keep("property_text", "deep_60000", prefix + std::string(60000, '<'));
}

// ---- lists read twice ---------------------------------------------------------------------------

namespace
{
uint64 LoadU64(const std::string& bytes, size_t at)
{
    uint64 value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

void StoreU64(std::string& bytes, size_t at, uint64 value) { std::memcpy(bytes.data() + at, &value, 8); }

// A binary file with the root's record of the given property written twice in a row.
std::string WithRecordTwice(const std::string& file, uint64 name_hash)
{
    size_t at = 64;
    while (at + 32 <= file.size() && LoadU64(file, at + 8) != name_hash)
        at += (LoadU64(file, at + 16) + 7) / 8 * 8;
    EXPECT_LT(at + 32, file.size());
    const size_t length = (LoadU64(file, at + 16) + 7) / 8 * 8;
    std::string doubled = file.substr(0, at + length) + file.substr(at, length) + file.substr(at + length);
    StoreU64(doubled, 16, doubled.size());
    StoreU64(doubled, 48, LoadU64(doubled, 48) + length);
    return doubled;
}

std::string ByteString(const zvslist<uint8>& list) { return std::string(list.begin(), list.end()); }

// Leaks found now; in the plain build only the tracked counters tell.
int LeaksNow()
{
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}
}  // namespace

TEST(HostileLists, AListReadTwiceDeletesWhatItsFirstReadingMade)
{
    const std::string poly_text = kHeader +
                                  "<[pointer_list_fx_element][Children][]\n"
                                  "<[fx_engine][first][0]\n<[string8][Mass][heavy]>\n>\n"
                                  "<[fx_wing][second][1]\n<[string8][Label][long enough to need its own storage]>\n>\n>\n"
                                  "<[pointer_list_fx_element][Children][]\n<[fx_wing][last][0]\n>\n>\n>\n";
    const std::string pointer_text = "<[file][][]\n<[fx_holder][][]\n"
                                     "<[pointer_list_fx_point][OwnedPoints][]\n<[fx_point][element][0]\n>\n"
                                     "<[fx_point][element][1]\n>\n>\n"
                                     "<[pointer_list_fx_point][OwnedPoints][]\n<[fx_point][element][0]\n"
                                     "<[float64][X][5]>\n>\n>\n>\n";

    fx_wing wing_source;
    for (const char* name : {"a", "b", "c"})
    {
        auto* child = new fx_wing;
        child->Name = zvstring(name);
        wing_source.Children.Append(child);
    }
    owned_tree keep_source{wing_source.Children};
    zvslist<uint8> file;
    zv2file::WriteBinary(file, fx_wing::StaticTypeInfo(), &wing_source);
    const std::string poly_binary = WithRecordTwice(ByteString(file), zvstring_literal("Children").hash);

    fx_holder holder_source;
    for (int i = 0; i < 3; ++i)
        holder_source.OwnedPoints.Append(new fx_point);
    holder_source.OwnedPoints[2]->X = 5;
    file = zvslist<uint8>();
    zv2file::WriteBinary(file, fx_holder::StaticTypeInfo(), &holder_source);
    const std::string pointer_binary = WithRecordTwice(ByteString(file), zvstring_literal("OwnedPoints").hash);
    for (fx_point* p : holder_source.OwnedPoints)
        delete p;

    Keep("property_text", "pointer_list_twice", poly_text);
    Keep("property_binary", "pointer_list_twice", poly_binary);

    const int64 live = zvmemory::LiveBytes();
    const uint32 allocations = zvmemory::AllocationCount();
    const uint32 frees = zvmemory::FreeCount();
    {
        fx_wing wing;
        owned_tree keep{wing.Children};
        ASSERT_TRUE(LoadBytes("poly_twice.zvc", poly_text, {fx_wing::StaticTypeInfo(), &wing}));
        ASSERT_EQ(wing.Children.count, 1);
        EXPECT_EQ(zvtest::Narrow(wing.Children[0]->Name), "last");
    }
    {
        fx_wing wing;
        owned_tree keep{wing.Children};
        ASSERT_TRUE(LoadBytes("poly_twice.zvb", poly_binary, {fx_wing::StaticTypeInfo(), &wing}));
        EXPECT_EQ(wing.Children.count, 3);
    }
    for (const std::string* text : {&pointer_text, &pointer_binary})
    {
        fx_holder holder;
        ASSERT_TRUE(LoadBytes("pointer_twice.zvc", *text, {fx_holder::StaticTypeInfo(), &holder}));
        ASSERT_GE(holder.OwnedPoints.count, 1);
        EXPECT_EQ(holder.OwnedPoints[holder.OwnedPoints.count - 1]->X, 5);
        for (fx_point* p : holder.OwnedPoints)
            delete p;
    }
    EXPECT_EQ(zvmemory::LiveBytes(), live);
    EXPECT_EQ(zvmemory::AllocationCount() - allocations, zvmemory::FreeCount() - frees);
    EXPECT_EQ(LeaksNow(), 0);
}

// ---- declared sizes -----------------------------------------------------------------------------

namespace
{
// A method-1 block whose frame does not state its content size, declaring the given size.
std::string BlockWithoutContentSize(const std::string& data, uint64 declared)
{
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 0);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    std::string frame(ZSTD_compressBound(data.size()), '\0');
    const size_t size = ZSTD_compress2(cctx, frame.data(), frame.size(), data.data(), data.size());
    ZSTD_freeCCtx(cctx);
    EXPECT_FALSE(ZSTD_isError(size));
    frame.resize(size);
    zvcompress_lzham_header header;
    header.header_size = zvcompress_lzham_header::kHeaderSize;
    header.magic = zvcompress_lzham_header::kMagic;
    header.uncompressed_size = declared;
    header.block_size = 64 + frame.size();
    header.signature = zvcompress_lzham_header::kSignature;
    header.dictionary_size_log2 = 21;
    header.table_update_rate = zvcompress_lzham_header::kTableUpdateRate;
    std::string block(64, '\0');
    std::memcpy(block.data(), &header, 64);
    return block + frame;
}

void AppendU64(std::string& out, uint64 value) { out.append(reinterpret_cast<const char*>(&value), 8); }

void AppendValueRecord(std::string& out, zvtypeinfo* type, const char* name, const std::string& value)
{
    const uint64 size = 32 + value.size();
    AppendU64(out, type->id);
    AppendU64(out, zvstring_literal(name, uint32(std::strlen(name))).hash);
    AppendU64(out, size);
    AppendU64(out, (size + 7) / 8 * 8);
    out += value;
    out.append((8 - out.size() % 8) % 8, '\0');
}

std::string U64Bytes(uint64 v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string U32Bytes(uint32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A compressed property file around the given compressed bytes (no key, checksums not tested).
std::string CompressedFile(uint64 size_uncompressed, const std::string& compressed)
{
    std::string records;
    zvtypeinfo* u64 = zvtype_of<uint64>::Get();
    zvtypeinfo* u32 = zvtype_of<uint32>::Get();
    AppendValueRecord(records, u64, "SizeUncompressed", U64Bytes(size_uncompressed));
    AppendValueRecord(records, u64, "SizeCompressed", U64Bytes(compressed.size()));
    AppendValueRecord(records, u32, "ChecksumUncompressed", U32Bytes(0));
    AppendValueRecord(records, u32, "ChecksumCompressed", U32Bytes(0));
    AppendValueRecord(records, zvtype_of<uint8>::Get(), "Compressed", compressed);
    std::string file;
    AppendU64(file, zvtypeinfo::kCompressedFileId);
    AppendU64(file, zv2file::kFileMark);
    AppendU64(file, 64 + records.size());
    AppendU64(file, 32);
    AppendU64(file, zvtypeinfo::kCompressedFileId);
    AppendU64(file, zv2file::kRootMark);
    AppendU64(file, 32 + records.size());
    AppendU64(file, 32);
    return file + records;
}

// The payload of a wing: its root record, as a compressed file holds it.
std::string WingPayload(fx_wing& wing)
{
    zvslist<uint8> payload;
    zv2file::WriteRootRecord(payload, fx_wing::StaticTypeInfo(), &wing);
    return ByteString(payload);
}

class HostileCompressed : public testing::Test
{
protected:
    void SetUp() override
    {
        wing.Span = 12.5;
        wing.Label = zvstring(std::string(3000, 'q').c_str());
        payload = WingPayload(wing);
    }
    fx_wing wing;
    std::string payload;
};
}  // namespace

TEST_F(HostileCompressed, TheContainerBuiltHereMatchesTheWriter)
{
    // The hand-built container must be the real format, or the cases below prove nothing.
    zvslist<uint8> work;
    ASSERT_TRUE(zv2file::SaveBinaryFile(work, zvstring("writer.zvb"), fx_wing::StaticTypeInfo(), &wing, true, zvstring()));
    std::string written = zvtest::ReadFile("writer.zvb");
    ASSERT_GT(written.size(), 256u);
    const std::string compressed = written.substr(256, LoadU64(written, 136));
    std::string built = CompressedFile(LoadU64(written, 96), compressed);
    // Checksums are written by the writer but not by this builder.
    built.replace(176, 4, written.substr(176, 4));
    built.replace(216, 4, written.substr(216, 4));
    EXPECT_EQ(built, written);

    // A frame without its content size decodes through the growing output.
    const std::string file = CompressedFile(payload.size(), BlockWithoutContentSize(payload, payload.size()));
    fx_wing read;
    ASSERT_TRUE(LoadBytes("no_content_size.zvb", file, {fx_wing::StaticTypeInfo(), &read}));
    EXPECT_EQ(read.Span, 12.5);
    EXPECT_EQ(read.Label, wing.Label);
}

TEST_F(HostileCompressed, DeclaredSizesTheBytesCannotBackFailAtOnce)
{
    const std::string honest = BlockWithoutContentSize(payload, payload.size());
    const uint64 stream = honest.size() - 64;
    struct size_case
    {
        const char* name;
        uint64 container_size;
        uint64 block_size;
        const char* line;
    };
    const size_case cases[] = {
        // The 336-byte style: a tiny payload claiming most of the cap, in the container and the block.
        {"claims_a_gigabyte", (uint64(1) << 30) - 1, (uint64(1) << 30) - 1,
         "(lzham_lib_decompress failed with status -72 ("},
        {"container_over_cap", uint64(5) << 30, payload.size(), "(lzham_lib_decompress failed with status -64 ("},
        {"block_over_cap", payload.size(), uint64(1) << 31, "(lzham_lib_decompress failed with status -64 ("},
        {"block_unreachable", payload.size(), stream * zvcompress::kMaxBlockExpansion + 1,
         "(lzham_lib_decompress failed with status -72 ("},
        // Reachable by the stream's length but more than it holds: decoding finds out, growing slowly.
        {"block_overstated", payload.size(), stream * zvcompress::kMaxBlockExpansion,
         "(lzham_lib_decompress failed with status -20 ("},
    };
    for (const size_case& c : cases)
    {
        const std::string block = BlockWithoutContentSize(payload, c.block_size);
        const std::string file = CompressedFile(c.container_size, block);
        Keep("property_compressed", c.name, file);
        if (c.block_size != payload.size())
            Keep("decompress", c.name, block);
        zvtest::WriteFile("hostile.zvb", file);
        zvtest::log_capture log(std::string("compressed_") + c.name);
        ExpectCleanInChild(
            [] {
                fx_wing read;
                zvslist<uint8> work;
                return zv2file::LoadFile(work, zvstring("hostile.zvb"), {fx_wing::StaticTypeInfo(), &read}, zvstring())
                           ? 1
                           : 0;
            },
            c.name);
        EXPECT_EQ(log.Count(c.line), 1) << c.name << "\n" << log.Text();
        EXPECT_EQ(log.Count("ERROR"), 1) << c.name;
        for (const zvtest::log_line& line : log.Lines())
            EXPECT_EQ(line.tag, "zvcompress") << c.name;
    }
}

TEST_F(HostileCompressed, BareBlocksAndZlibStreamsCheckTheirSizesToo)
{
    const std::string block = BlockWithoutContentSize(payload, (uint64(1) << 30) - 1);
    zvslist<uint8> deflated;
    zvslist<uint8> input;
    for (char ch : payload)
        input.Append(uint8(ch));
    ASSERT_TRUE(zvcompress::Compress(input, deflated, 0, 3, 21));
    struct stream_case
    {
        const char* name;
        std::string bytes;
        uint32 expected;
        const char* line;
    };
    const stream_case cases[] = {
        {"block", block, 0, "(lzham_lib_decompress failed with status -72 ("},
        {"zlib_over_cap", ByteString(deflated), (uint32(1) << 30) + 1, "tinfl_decompress() failed with status -4!\n"},
        {"zlib_unreachable", ByteString(deflated), uint32(deflated.count * zvcompress::kMaxDeflateExpansion + 4096),
         "tinfl_decompress() failed with status -5!\n"},
    };
    for (const stream_case& c : cases)
    {
        zvtest::log_capture log(std::string("bare_") + c.name);
        const std::string bytes = c.bytes;
        const uint32 expected = c.expected;
        ExpectCleanInChild(
            [&] {
                zvslist<uint8> in;
                for (char ch : bytes)
                    in.Append(uint8(ch));
                zvslist<uint8> out;
                return zvcompress::Decompress(in, out, expected, 0) || out.count != 0 ? 1 : 0;
            },
            c.name);
        EXPECT_EQ(log.Count(c.line), 1) << c.name << "\n" << log.Text();
    }

    // Reachable sizes still work: the stream's own size, and a larger one filled with zeros.
    zvslist<uint8> out;
    ASSERT_TRUE(zvcompress::Decompress(deflated, out, uint32(payload.size() + 100), 0));
    ASSERT_EQ(size_t(out.count), payload.size() + 100);
    EXPECT_EQ(ByteString(out).substr(0, payload.size()), payload);
    EXPECT_EQ(ByteString(out).substr(payload.size()), std::string(100, '\0'));
}

TEST(HostileBlocks, AHighlyCompressedFrameGrowsItsOutputToTheEnd)
{
    // Tens of thousands to one: the output starts small and grows many times.
    std::string data;
    for (int i = 0; data.size() < (size_t(24) << 20); ++i)
        data += "pattern " + std::to_string(i % 7) + " ";
    data.resize(size_t(24) << 20);
    const std::string block = BlockWithoutContentSize(data, data.size());
    ASSERT_LT(block.size() * 100, data.size());
    zvslist<uint8> in;
    for (char ch : block)
        in.Append(uint8(ch));
    zvslist<uint8> out;
    ASSERT_TRUE(zvcompress::Decompress(in, out, 0, 0));
    EXPECT_TRUE(ByteString(out) == data);
}
