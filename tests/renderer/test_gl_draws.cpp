// Vertex and index buffers, the streaming ring and the retained draws of the OpenGL renderer on the
// test display's driver: buffer contents read back from GL, and the draws' GL calls recorded
// through the entry-point table.
#include "renderer/zvrenderer_opengl.h"

#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvshader_materials.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_gl.h"
#include "zvtest_gl_calls.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// ---- recorded GL calls ----
using zvtest::gl_call;
using zvtest::Gl;

// Lists the GL entry points to record. Install expands ZVTEST_GL_SWAP once for each of them on the
// table it is given, and the macro is undefined right after so the list stays local to Install.
#define ZVTEST_RECORDED(X) \
    X(Enable) X(Disable) X(DrawArrays) X(DrawElements) X(DrawElementsBaseVertex) X(VertexAttribPointer) \
    X(EnableVertexAttribArray) X(DisableVertexAttribArray) X(FenceSync) X(ClientWaitSync) X(DeleteSync) \
    X(MapBufferRange) X(UnmapBuffer) X(BindBuffer) X(BindVertexArray)
void Install(zvgl_functions& table) { ZVTEST_RECORDED(ZVTEST_GL_SWAP) }
#undef ZVTEST_RECORDED

// A recording scope over the shared call log: each test constructs one just before the calls it
// checks.
struct recorded_draw_calls : zvtest::gl_recording<Install>
{
    // Calls that describe vertex attributes.
    static int AttributeCalls()
    {
        // The sum of the three calls that set up vertex attributes. A count of 0 means no layout
        // was issued again.
        return Count("glVertexAttribPointer") + Count("glEnableVertexAttribArray") +
               Count("glDisableVertexAttribArray");
    }
    // Keeps the calls whose name begins with "glDraw" (rfind at position 0 tests for a prefix), in
    // the order they were recorded.
    static std::vector<gl_call> Draws()
    {
        std::vector<gl_call> draws;
        for (const gl_call& call : Calls())
            if (call.name.rfind("glDraw", 0) == 0)
                draws.push_back(call);
        return draws;
    }
};
// A short name for the shared call log. Tests clear it between the phases of a test.
std::vector<gl_call>& g_log = zvtest::g_gl_calls;

// ---- data made here ----
template <typename T>
zvslist<T> List(std::initializer_list<T> values)
{
    zvslist<T> list;
    for (const T& value : values)
        list.Append(value);
    return list;
}

template <typename T>
zvslist<T> Filled(uint32 count, const T& value)
{
    zvslist<T> list;
    for (uint32 i = 0; i < count; ++i)
        list.Append(value);
    return list;
}

zvvertex_layout Layout(std::initializer_list<zvvertex_layout_entry> entries)
{
    // Entries are copied in order, and Update then derives the fields the tests read, such as
    // total_size. For kPositionNormalUv that is 3 + 3 + 2 floats = 32 bytes.
    zvvertex_layout layout;
    for (const zvvertex_layout_entry& entry : entries)
        layout.entries[layout.entry_count++] = entry;
    layout.Update();
    return layout;
}

constexpr int32 kFloat = zvvertex_layout::kFloat;
// Position in slot 0, normal in slot 1 and uv in slot 4: 32 bytes per vertex before any packing.
const zvvertex_layout kPositionNormalUv =
    Layout({{0, kFloat, 3, 0, false}, {1, kFloat, 3, 0, false}, {4, kFloat, 2, 0, false}});

zvslist<uint8> Bytes(const std::vector<float32>& floats)
{
    zvslist<uint8> bytes;
    // Copies the floats' raw bytes, four per float.
    bytes.AssignBytes(reinterpret_cast<const uint8*>(floats.data()), 0, floats.size() * 4);
    return bytes;
}

// Views the record's resource as the OpenGL buffer so a test can read its sizes, names and
// pointers.
zvsysrenderer_resource_opengl_buffer& Resource(const zvrenderer_buffer& record)
{
    return *dynamic_cast<zvsysrenderer_resource_opengl_buffer*>(record.resource);
}

std::vector<uint8> ReadBack(zvsysrenderer_resource_opengl_buffer& resource, bool index)
{
    // vertex_size and index_size are byte counts, so the vector covers the whole buffer.
    std::vector<uint8> bytes(index ? resource.index_size : resource.vertex_size);
    // Bind comes first, then the buffer that matches the kind, so that GetBufferSubData reads from
    // the right target.
    resource.Bind();
    if (index)
        resource.BindIndexBuffer();
    else
        resource.BindVertexBuffer();
    zvgl.GetBufferSubData(index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes.size()),
                          bytes.data());
    return bytes;
}

template <typename T>
T At(const std::vector<uint8>& bytes, size_t offset)
{
    T value{};
    // memcpy reads a value at any byte offset without needing alignment.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

zvslist<zvrenderer_vertex_colored> Colored(uint32 count)
{
    // Each vertex has colour (1, 0, 0, 1) and position (0, 0, 0, 1). The tests below treat such a
    // vertex as 32 bytes.
    return Filled(count, zvrenderer_vertex_colored{{1, 0, 0, 1}, {0, 0, 0, 1}});
}

zvxgltext_state& Cache() { return *zvxgltext_state::Get(); }
// Returns one element of the streaming ring kept in the text state singleton.
zvstreaming_buffer& Element(uint64 index) { return *Cache().ring[int64(index)]; }

using GlDraws = zvtest_gl_test;

// ---- buffers ----

TEST_F(GlDraws, NormalsArePackedIntoOneWordOnlyForAThreeFloatNormalInSlotOne)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        // Packing depends on the driver's 2_10_10_10 support. Without it the expected sizes below
        // would not hold.
        ASSERT_TRUE(renderer.packed_2_10_10_10);
        // Position, normal, uv for three vertices: normals (1,0,0), (-1,0,0), (0,0,0).
        const zvslist<uint8> vertices = Bytes({1, 2, 3, 1, 0, 0, 7, 8,  //
                                               4, 5, 6, -1, 0, 0, 9, 10,  //
                                               0, 0, 0, 0, 0, 0, 11, 12});
        zvrenderer_buffer packed;
        // Goes through CreateVertexBufferFrom, which takes no dynamic flag.
        renderer.CreateVertexBufferFrom(packed, vertices, kPositionNormalUv, 2, zvslist<uint32>());
        EXPECT_EQ(kPositionNormalUv.total_size, 32u);  // the caller's layout stays as it was
        // The three-float normal becomes one 4-byte word: 32 - 12 + 4 = 24 bytes per vertex.
        EXPECT_EQ(packed.layout.total_size, 24u);
        EXPECT_EQ(packed.layout.entries[1].type, zvvertex_layout::kPacked);
        EXPECT_EQ(packed.layout.entries[1].count, 4);
        // The uv follows the 12-byte position and the 4-byte packed normal.
        EXPECT_EQ(packed.layout.entries[2].offset, 16);
        EXPECT_EQ(packed.vertex_count, 3u);
        const std::vector<uint8> gpu = ReadBack(Resource(packed), false);
        // 3 vertices x 24 bytes.
        ASSERT_EQ(gpu.size(), 72u);
        // The first vertex's normal word sits at byte 12. Its x of 1 becomes 511 (0x1FF) in the
        // low 10-bit signed field, and y and z are 0.
        EXPECT_EQ(At<uint32>(gpu, 12), 0x1FFu);
        // The second vertex's normal is at 24 + 12. Its x of -1 becomes 1024 - 511 = 513 (0x201)
        // in 10 bits.
        EXPECT_EQ(At<uint32>(gpu, 36), 0x201u);
        // A zero normal packs to an all-zero word.
        EXPECT_EQ(At<uint32>(gpu, 60), 0u);
        // The second vertex's uv, 9 and 10, follows its packed normal at byte 16 of that vertex.
        EXPECT_EQ(At<float32>(gpu, 24 + 16), 9.0f);
        EXPECT_EQ(At<float32>(gpu, 24 + 20), 10.0f);

        struct unchanged_case
        {
            const char* name;
            zvvertex_layout layout;
            bool dynamic;
        };
        // None of these is packed: a four-float normal, a three-float value in slot 2, or any
        // dynamic buffer. Each keeps the 32-byte layout and signature, and the buffer holds the
        // caller's bytes unchanged.
        const unchanged_case cases[] = {
            {"normal of four floats", Layout({{0, kFloat, 4, 0, false}, {1, kFloat, 4, 0, false}}), false},
            {"three floats in slot 2", Layout({{0, kFloat, 2, 0, false}, {2, kFloat, 3, 0, false},
                                               {4, kFloat, 3, 0, false}}), false},
            {"dynamic", kPositionNormalUv, true},
        };
        for (const unchanged_case& c : cases)
        {
            zvrenderer_buffer record;
            renderer.CreateVertexBuffer(record, vertices, c.layout, 2, c.dynamic, false, zvslist<uint32>(), false);
            EXPECT_EQ(record.layout.total_size, 32u) << c.name;
            EXPECT_EQ(record.layout.signature, c.layout.signature) << c.name;
            EXPECT_EQ(ReadBack(Resource(record), false),
                      std::vector<uint8>(vertices.begin(), vertices.begin() + vertices.Count()))
                << c.name;
        }
    });
}

TEST_F(GlDraws, IndexSizeAndRestartFollowTheIndexValues)
{
    struct index_case
    {
        const char* name;
        zvslist<uint32> indices;
        uint32 size;
        bool restart;
        std::vector<uint32> stored;
    };
    // The index width is chosen from the values. 70000 needs 4 bytes. 0xFFFFFFFF is a restart
    // marker and is stored as 65535 in 16 bits. A real vertex 65535 would clash with that 16-bit
    // marker, so it forces 4 bytes. 65534 still fits in 2. With no indices the size stays 2 and
    // nothing is stored.
    const std::vector<index_case> cases = {
        {"large index", List<uint32>({0, 1, 2, 70000}), 4, false, {0, 1, 2, 70000}},
        {"restart marker", List<uint32>({0, 1, 2, 0xFFFFFFFFu, 3}), 2, true, {0, 1, 2, 65535, 3}},
        {"vertex 65535", List<uint32>({0, 65535, 2}), 4, false, {0, 65535, 2}},
        {"largest 16-bit vertex", List<uint32>({0, 65534, 2}), 2, false, {0, 65534, 2}},
        {"no indices", zvslist<uint32>(), 2, false, {}},
    };
    Run([&] {
        // 24 floats make three 32-byte vertices.
        const zvslist<uint8> vertices = Bytes(std::vector<float32>(24, 0.5f));
        for (const index_case& c : cases)
        {
            zvrenderer_buffer record;
            Renderer()->CreateVertexBuffer(record, vertices, kPositionNormalUv, 3, false, false, c.indices, false);
            EXPECT_EQ(record.index_size, c.size) << c.name;
            EXPECT_EQ(record.restart != 0, c.restart) << c.name;
            EXPECT_EQ(record.index_count, uint32(c.stored.size())) << c.name;
            EXPECT_EQ(record.primitive, 3) << c.name;
            zvsysrenderer_resource_opengl_buffer& resource = Resource(record);
            if (c.stored.empty())
            {
                // With no indices no GL index buffer is created.
                EXPECT_EQ(resource.index_buffer, 0u) << c.name;
                continue;
            }
            const std::vector<uint8> gpu = ReadBack(resource, true);
            ASSERT_EQ(gpu.size(), c.stored.size() * c.size) << c.name;
            for (size_t i = 0; i < c.stored.size(); ++i)
                EXPECT_EQ(c.size == 2 ? At<uint16>(gpu, 2 * i) : At<uint32>(gpu, 4 * i), c.stored[i]) << c.name;
        }
    });
}

TEST_F(GlDraws, WritesLandInRangeAndWritesThatDoNotFitAreDropped)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        const std::vector<float32> four = {1, 2, 3, 4};

        // Without a persistent pointer writes go through explicit range maps.
        zvrenderer_buffer mapped;
        // Four vertices of 8 bytes give a 32-byte buffer without a vertex array object.
        renderer.CreateDynamicVertexBuffer(mapped, 4, 8, nullptr, true);
        EXPECT_EQ(mapped.vertex_count, 4u);
        EXPECT_EQ(mapped.index_count, 0u);
        EXPECT_EQ(Resource(mapped).vertex_array, 0u);
        // 16 bytes at offset 8 put floats 1 to 4 at bytes 8 to 23. Bytes 0 and 24 stay zero.
        renderer.UpdateVertexData(mapped, 8, four.data(), 16);
        // Offset 24 plus 16 bytes would end at 40, past 32. The whole write is dropped rather than
        // cut short, so byte 24 stays 0.
        renderer.UpdateVertexData(mapped, 24, four.data(), 16);  // past the end: dropped
        std::vector<uint8> gpu = ReadBack(Resource(mapped), false);
        EXPECT_EQ(At<float32>(gpu, 0), 0.0f);
        EXPECT_EQ(At<float32>(gpu, 8), 1.0f);
        EXPECT_EQ(At<float32>(gpu, 20), 4.0f);
        EXPECT_EQ(At<float32>(gpu, 24), 0.0f);

        zvrenderer_buffer indices;
        // Six 2-byte indices make a 12-byte index buffer.
        renderer.CreateIndexBuffer(indices, 6, 2, 0, true, false);
        EXPECT_EQ(indices.index_count, 6u);
        EXPECT_EQ(Resource(indices).index_size, 12u);
        // Index 2 starts at byte 4, so 7, 8 and 9 fill bytes 4 to 9.
        renderer.UpdateIndexData(indices, 2, List<uint16>({7, 8, 9}));
        // Three indices from index 4 would end at index 7, past the 6 there are, so nothing is
        // written.
        renderer.UpdateIndexData(indices, 4, List<uint16>({1, 1, 1}));  // past the end: dropped
        gpu = ReadBack(Resource(indices), true);
        EXPECT_EQ(gpu, (std::vector<uint8>{0, 0, 0, 0, 7, 0, 8, 0, 9, 0, 0, 0}));

        // Persistently mapped buffers take both writes through their pointers.
        zvrenderer_buffer persistent;
        renderer.CreateVertexBuffer(persistent, Bytes(std::vector<float32>(8, 0)), kPositionNormalUv, 2, true, true,
                                    List<uint32>({0, 1, 2, 3}), true);
        ASSERT_NE(Resource(persistent).vertex_pointer, nullptr);
        ASSERT_NE(Resource(persistent).index_pointer, nullptr);
        // The 16 vertex bytes go to bytes 16 to 31. The index write lands at byte 2, so the
        // indices read 0, 5, 6, 3.
        renderer.UpdateVertexAndIndexData(persistent, 16, four.data(), 16, 2, List<uint16>({5, 6}));
        // 32 bytes at 16 would end at 48, past the 32-byte vertex buffer. The index part is
        // dropped too, which is why the index bytes still show 5 and 6 and no 9.
        renderer.UpdateVertexAndIndexData(persistent, 16, four.data(), 32, 2, List<uint16>({9}));  // too long
        gpu = ReadBack(Resource(persistent), false);
        EXPECT_EQ(At<float32>(gpu, 16), 1.0f);
        EXPECT_EQ(At<float32>(gpu, 28), 4.0f);
        EXPECT_EQ(ReadBack(Resource(persistent), true), (std::vector<uint8>{0, 0, 5, 0, 6, 0, 3, 0}));

        // Mapping a static buffer and unmapping it keeps what was written.
        auto* memory = static_cast<float32*>(renderer.MapVertexBuffer(mapped));
        ASSERT_NE(memory, nullptr);
        // Float 7 is byte 28, the last float of the 32-byte buffer. The unmap below is told that
        // 32 bytes were written.
        memory[7] = 42.0f;
        renderer.UnmapVertexBuffer(mapped, 32);
        EXPECT_EQ(At<float32>(ReadBack(Resource(mapped), false), 28), 42.0f);
        // A persistently mapped index buffer hands back its existing pointer instead of mapping
        // again.
        EXPECT_EQ(renderer.MapIndexBuffer(persistent), Resource(persistent).index_pointer);
    });
}

TEST_F(GlDraws, MeshBuffersOfAPatchBufferReachTheGpu)
{
    Run([this] {
        zvxglpatch_buffer holder;
        holder.layout = kPositionNormalUv;
        // 32 floats are four 32-byte vertices. After the optimisation the normal is packed, so
        // they become 4 x 24 = 96 bytes.
        holder.vertex_bytes = Bytes(std::vector<float32>(32, 1.0f));
        holder.indices = List<uint32>({0, 1, 2, 1, 2, 3});
        holder.ranges.AppendNew().primitive = 3;
        holder.OptimizeVertexFormatAndIndexList();
        zvrenderer_resource* made = Renderer()->CreateMeshBuffers(holder, false, false, false);
        const zvrenderer_buffer& record = holder.renderer_buffer;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(record.resource, made);
        EXPECT_EQ(record.vertex_count, 4u);
        EXPECT_EQ(record.index_count, 6u);
        EXPECT_EQ(record.index_size, 2u);
        EXPECT_EQ(record.primitive, 3);
        EXPECT_EQ(record.layout.total_size, 24u);
        EXPECT_EQ(ReadBack(Resource(record), false).size(), 96u);
        // The indices all fit in 16 bits, and the sixth index, at byte 10, is 3.
        EXPECT_EQ(At<uint16>(ReadBack(Resource(record), true), 10), 3u);
    });
}

// ---- the streaming ring ----

TEST_F(GlDraws, EmptyImmediateListsMakeNoGlCall)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
        const zvslist<uint16> indices = List<uint16>({0, 1, 2});
        const recorded_draw_calls calls;
        // Each of these calls lacks either its vertices or, for the indexed forms, its indices.
        renderer.DrawImmediateTextured(view, nullptr, 2, {});
        renderer.DrawImmediateColored(view, nullptr, 2, {});
        renderer.DrawImmediatePaint(view, nullptr, 2, indices, {});
        renderer.DrawImmediatePaint(view, nullptr, 2, {}, Filled(3, zvrenderer_vertex_paint{}));
        renderer.DrawImmediateTexturedColor8(view, nullptr, 2, {}, Filled(3, zvrenderer_vertex_textured_color8{}));
        renderer.DrawImmediateTexturedColor(view, nullptr, 2, {}, Filled(3, zvrenderer_vertex_textured_color{}));
        renderer.DrawImmediateColoredIndexed(view, nullptr, 2, {}, Colored(3));
        EXPECT_TRUE(g_log.empty()) << g_log.front();
        // The empty calls also reserve nothing in the ring.
        EXPECT_EQ(Element(0).vertex_offset, 0u);
    });
}

TEST_F(GlDraws, ADrawThatExactlyFillsTheRestOfAnElementMovesOn)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        ASSERT_TRUE(renderer.SupportsBaseVertex());
        // Each ring element holds 2 MiB of vertex data.
        const uint32 capacity = Element(0).buffer.vertex_size;
        ASSERT_EQ(capacity, 2097152u);
        // Three 32-byte vertices: offset + vertex size + bytes one vertex short of the capacity.
        Element(0).vertex_offset = capacity - 32 - 96 - 32;
        recorded_draw_calls calls;
        renderer.DrawImmediateColored(nullptr, nullptr, 2, Colored(3));
        EXPECT_EQ(Cache().ring_position, 0u);
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawArrays", {GL_TRIANGLES, (capacity - 160) / 32, 3})}));

        // Now the offset, one vertex and the 96 bytes add up to exactly the capacity. That is
        // taken as full: element 0 is fenced, and the draw starts at vertex 0 of element 1.
        Element(0).vertex_offset = capacity - 32 - 96;
        g_log.clear();
        renderer.DrawImmediateColored(nullptr, nullptr, 2, Colored(3));
        EXPECT_EQ(Cache().ring_position, 1u);
        EXPECT_EQ(Element(1).vertex_offset, 96u);
        EXPECT_EQ(calls.Count("glFenceSync"), 1);
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawArrays", {GL_TRIANGLES, 0, 3})}));
    });
}

TEST_F(GlDraws, EveryImmediateDrawTakesAtLeast256IndexBytes)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        const zvslist<zvrenderer_vertex_colored> point = Colored(1);
        // Each point draw takes 256 index bytes even though it draws without indices. 1024 x 256 =
        // 262144 fills element 0's index space exactly.
        for (int i = 0; i < 1024; ++i)
            renderer.DrawImmediateColored(nullptr, nullptr, 0, point);
        EXPECT_EQ(Cache().ring_position, 0u);
        // The ring has not yet moved on, so the 1024th draw still fits exactly.
        EXPECT_EQ(Element(0).index_offset, 262144u);
        renderer.DrawImmediateColored(nullptr, nullptr, 0, point);
        EXPECT_EQ(Cache().ring_position, 1u);
        // The 1025th draw finds no index room and moves on to element 1, taking its first 256
        // bytes.
        EXPECT_EQ(Element(1).index_offset, 256u);

        // Indexed: 3 indices take 256 bytes, 200 take 512.
        renderer.DrawImmediateColoredIndexed(nullptr, nullptr, 2, List<uint16>({0, 1, 2}), Colored(3));
        // 3 indices are 6 bytes, rounded up to 256.
        EXPECT_EQ(Element(1).index_offset, 512u);
        renderer.DrawImmediateColoredIndexed(nullptr, nullptr, 2, Filled<uint16>(200, 0), Colored(3));
        // 200 indices are 400 bytes, rounded up to 512, so the offset goes from 512 to 1024.
        EXPECT_EQ(Element(1).index_offset, 1024u);
    });
}

TEST_F(GlDraws, ADrawInAnotherLayoutStartsOnAWholeVertexOfItsOwn)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        recorded_draw_calls calls;
        renderer.DrawImmediateColored(nullptr, nullptr, 2, Colored(3));  // 96 bytes
        const zvslist<zvrenderer_vertex_textured_color8> quad = Filled(4, zvrenderer_vertex_textured_color8{});
        // The first draw used 96 bytes of 32-byte vertices. This layout's vertices are 20 bytes,
        // so the offset must be rounded to a multiple of 20.
        renderer.DrawImmediateTexturedColor8(nullptr, nullptr, 3, List<uint16>({0, 1, 2, 3}), quad);
        // 96 rounds up to 100, vertex 5 of the 20-byte layout; the indices follow the first draw's 256.
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawArrays", {GL_TRIANGLES, 0, 3}),
                                                       Gl("glDrawElementsBaseVertex",
                                                          {GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, 256, 5})}));
        // 100 bytes plus four 20-byte vertices end at 180.
        EXPECT_EQ(Element(0).vertex_offset, 180u);

        // Without base vertex the pointers move to the draw's bytes and the draw starts at 0.
        renderer.base_vertex = false;
        g_log.clear();
        renderer.DrawImmediateColored(nullptr, nullptr, 2, Colored(3));
        renderer.base_vertex = true;
        const std::vector<gl_call> pointers = calls.Named("glVertexAttribPointer");
        ASSERT_EQ(pointers.size(), 2u);
        // 180 rounds up to 192, the next multiple of 32. The colour in slot 2 starts there and the
        // position in slot 0 starts 16 bytes later.
        EXPECT_EQ(pointers[0], Gl("glVertexAttribPointer", {2, 4, GL_FLOAT, GL_FALSE, 32, 192}));
        EXPECT_EQ(pointers[1], Gl("glVertexAttribPointer", {0, 4, GL_FLOAT, GL_FALSE, 32, 208}));
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawArrays", {GL_TRIANGLES, 0, 3})}));
    });
}

TEST_F(GlDraws, AnOversizedDrawIsLoggedAndDropped)
{
    zvtest::log_capture log("gl_draws_oversized.log");
    Run([this] {
        recorded_draw_calls calls;
        // 65537 x 32 = 2097184 bytes is more than the 2097152 an element holds, so the draw is
        // logged and dropped without reserving anything.
        Renderer()->DrawImmediateColored(nullptr, nullptr, 2, Colored(65537));
        EXPECT_TRUE(calls.Draws().empty());
        EXPECT_EQ(Element(0).vertex_offset, 0u);
        // 65536 x 32 is exactly the capacity of the untouched element, so this one is drawn.
        Renderer()->DrawImmediateColored(nullptr, nullptr, 2, Colored(65536));
        EXPECT_EQ(calls.Draws().size(), 1u);
    });
    EXPECT_EQ(log.Count("(streaming buffer too small (vbsize=2097184 -> vbcapacity=2097152)  "
                        "(ibsize=0 -> ibcapacity=262144)"),
              1);
}

TEST_F(GlDraws, AnElementIsReusedOnlyAfterItsFenceWasWaitedOn)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        // 40,000 vertices fill more than half an element: one draw per element.
        const zvslist<zvrenderer_vertex_colored> big = Colored(40000);
        recorded_draw_calls calls;
        for (int i = 0; i < 5; ++i)
            renderer.DrawImmediateColored(nullptr, nullptr, 0, big);
        // Back at element 0 after five draws, one per element, with a fence at each of the four
        // moves: the fifth draw reuses element 0.
        EXPECT_EQ(Cache().ring_position, 0u);
        const std::vector<gl_call> fences = calls.Named("glFenceSync");
        ASSERT_EQ(fences.size(), 4u);
        const int64 first_fence = fences[0].result;
        ASSERT_NE(first_fence, 0);

        std::vector<int> draws;
        for (size_t i = 0; i < g_log.size(); ++i)
            if (g_log[i].name == "glDrawArrays")
                draws.push_back(int(i));
        ASSERT_EQ(draws.size(), 5u);
        // The wait on element 0's fence must come after the fourth draw and before the fifth one,
        // which reuses it.
        const int wait = calls.Find("glClientWaitSync", first_fence);
        ASSERT_GE(wait, 0);
        EXPECT_GT(wait, draws[3]);
        EXPECT_LT(wait, draws[4]);
        int last_wait = wait;
        // The wait may be repeated. This finds the last wait on that fence, the one that must have
        // succeeded.
        while (calls.Find("glClientWaitSync", first_fence, last_wait + 1) >= 0)
            last_wait = calls.Find("glClientWaitSync", first_fence, last_wait + 1);
        EXPECT_TRUE(g_log[size_t(last_wait)].result == GL_ALREADY_SIGNALED ||
                    g_log[size_t(last_wait)].result == GL_CONDITION_SATISFIED);
        EXPECT_LT(last_wait, draws[4]);
        EXPECT_GE(calls.Find("glDeleteSync", first_fence, last_wait), 0);
        // Waiting clears element 0's fence. Element 3 was fenced when the fifth draw left it and
        // has not been waited on.
        EXPECT_EQ(Element(0).fence, nullptr);
        EXPECT_NE(Element(3).fence, nullptr);
    });
}

// Stands in for glClientWaitSync and reports a failed wait on every call.
GLenum GLAPIENTRY FailedWait(GLsync, GLbitfield, GLuint64) { return GL_WAIT_FAILED; }

TEST_F(GlDraws, AFailedFenceWaitIsLoggedAndTheElementReset)
{
    zvtest::log_capture log("gl_draws_wait.log");
    Run([this] {
        Renderer()->DrawImmediateColored(nullptr, nullptr, 2, Colored(3));
        zvstreaming_buffer& element = Element(0);
        // Fences element 0 by hand so the next call has something to wait on.
        element.Fence();
        ASSERT_NE(element.fence, nullptr);
        const auto real = zvgl.ClientWaitSync;
        // The real entry point is put back before any expectation runs, so later GL use in this
        // session is not affected.
        zvgl.ClientWaitSync = FailedWait;
        element.WaitAndReset();
        zvgl.ClientWaitSync = real;
        EXPECT_EQ(element.fence, nullptr);
        EXPECT_EQ(element.vertex_offset, 0u);
        EXPECT_EQ(element.index_offset, 0u);
    });
    EXPECT_EQ(log.Count("(streaming buffer fence wait failed)"), 1);
}

TEST_F(GlDraws, AFailedMapDrawsNothing)
{
    Run([this] {
        zvsysrenderer_resource_opengl_buffer& buffer = Element(0).buffer;
        // Without its pointer the element is mapped again, which GL refuses for a mapped buffer.
        void* pointer = buffer.vertex_pointer;
        buffer.vertex_pointer = nullptr;
        recorded_draw_calls calls;
        Renderer()->DrawImmediateColored(nullptr, nullptr, 2, Colored(3));
        // Restores the pointer so the ring is as it was for the rest of the session.
        buffer.vertex_pointer = pointer;
        ASSERT_EQ(calls.Count("glMapBufferRange"), 1);
        EXPECT_EQ(calls.Named("glMapBufferRange")[0].result, 0);
        EXPECT_TRUE(calls.Draws().empty());
        // Drains the errors from the refused map so none is left pending for later GL calls.
        while (zvgl.GetError() != GL_NO_ERROR)
        {
        }
    });
}

// ---- retained draws ----

struct retained
{
    zvrenderer_buffer list16;   // 4 vertices, 6 indices, 16-bit, with restart markers
    zvrenderer_buffer strip16;  // strip with restart markers
    zvrenderer_buffer list32;   // 32-bit list with restart markers
    zvrenderer_buffer plain;    // no indices

    explicit retained(zvrenderer_opengl& renderer)
    {
        // Four vertices of eight floats each.
        const zvslist<uint8> vertices = Bytes(std::vector<float32>(4 * 8, 0.25f));
        const uint32 kRestart = 0xFFFFFFFFu;
        // The indices only go up to 3, so this list is stored with 16-bit indices and its marker
        // kept.
        renderer.CreateVertexBufferFrom(list16, vertices, kPositionNormalUv, 2,
                                        List<uint32>({0, 1, 2, kRestart, 1, 2, 3}));
        renderer.CreateVertexBufferFrom(strip16, vertices, kPositionNormalUv, 3, List<uint32>({0, 1, 2, kRestart, 3}));
        // 70000 forces 32-bit indices.
        renderer.CreateVertexBufferFrom(list32, vertices, kPositionNormalUv, 2,
                                        List<uint32>({0, 1, 70000, kRestart, 3}));
        // A buffer with vertices and no indices.
        renderer.CreateVertexBufferTemporary(plain, vertices, kPositionNormalUv, 2);
    }
};

TEST_F(GlDraws, DrawBuffersDrawsAllOrFromTheFirstIndex)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        retained buffers(renderer);
        recorded_draw_calls calls;
        // The arguments are a count and then a first index, and a count of 0 draws everything.
        // Here that is all 7 entries, including the marker.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 0, 0);
        // 3 indices from index 4: the byte offset is 4 x 2 = 8.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 3, 4);
        // With 32-bit indices, first index 3 is byte 12.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list32, 2, 3);
        renderer.DrawBuffers(nullptr, nullptr, buffers.plain, 0, 0);
        // Without indices the count limits glDrawArrays, here to 3 of the 4 vertices.
        renderer.DrawBuffers(nullptr, nullptr, buffers.plain, 3, 0);
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{
                                     Gl("glDrawElements", {GL_TRIANGLES, 7, GL_UNSIGNED_SHORT, 0}),
                                     Gl("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 8}),
                                     Gl("glDrawElements", {GL_TRIANGLES, 2, GL_UNSIGNED_INT, 12}),
                                     Gl("glDrawArrays", {GL_TRIANGLES, 0, 4}),
                                     Gl("glDrawArrays", {GL_TRIANGLES, 0, 3}),
                                 }));
    });
}

TEST_F(GlDraws, FixedIndexRestartFollowsStripsAndWideLists)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        retained buffers(renderer);
        recorded_draw_calls calls;
        const auto restart = [&] { return Cache().primitive_restart; };
        // The restart state is cached in primitive_restart, so GL is called only when the wanted
        // state changes.
        renderer.DrawBuffers(nullptr, nullptr, buffers.strip16, 0, 0);
        EXPECT_TRUE(restart());
        // The 16-bit list with markers also wants restart, so it stays on with no new call.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 0, 0);
        EXPECT_TRUE(restart());
        renderer.DrawBuffers(nullptr, nullptr, buffers.strip16, 0, 0);
        // The 32-bit list turns restart off. In all, one glEnable and one glDisable.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list32, 0, 0);
        EXPECT_FALSE(restart());
        EXPECT_EQ(calls.Named("glEnable"), (std::vector<gl_call>{Gl("glEnable", {GL_PRIMITIVE_RESTART_FIXED_INDEX})}));
        EXPECT_EQ(calls.Named("glDisable"),
                  (std::vector<gl_call>{Gl("glDisable", {GL_PRIMITIVE_RESTART_FIXED_INDEX})}));
    });
}

TEST_F(GlDraws, IndexedDrawsWithoutIndicesBindButDrawNothing)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        retained buffers(renderer);
        zvrenderer_buffer no_indices;
        // An index buffer with no indices.
        renderer.CreateIndexBuffer(no_indices, 0, 2, 0, false, false);
        zvrenderer_buffer six;
        // Six 4-byte indices.
        renderer.CreateIndexBuffer(six, 6, 4, 0, false, false);
        recorded_draw_calls calls;
        // The vertex array is still bound even though nothing is drawn.
        renderer.DrawBuffersIndexed(nullptr, nullptr, buffers.plain, no_indices, 0, 0);
        EXPECT_TRUE(calls.Draws().empty());
        EXPECT_EQ(Cache().bound_vertex_array, Resource(buffers.plain).vertex_array);
        // First index 2 of 4-byte indices is byte 8, and a count of 0 draws all 6.
        renderer.DrawBuffersIndexed(nullptr, nullptr, buffers.plain, six, 0, 2);
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_INT, 8})}));
        EXPECT_EQ(Cache().bound_element_buffer, Resource(six).index_buffer);
    });
}

TEST_F(GlDraws, RangesWithoutBaseVertexMoveTheAttributePointers)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        retained buffers(renderer);
        recorded_draw_calls calls;
        // Count 3 from index 4 (byte 8), with base vertex 1.
        renderer.DrawBuffersRange(nullptr, nullptr, buffers.list16, 3, 4, 1, 2);
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawElementsBaseVertex",
                                                          {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 8, 1})}));
        renderer.base_vertex = false;
        g_log.clear();
        renderer.DrawBuffersRange(nullptr, nullptr, buffers.list16, 3, 4, 1, 2);
        renderer.base_vertex = true;
        // Packed layout: 24-byte vertices, so base vertex 1 is 24 bytes in.
        EXPECT_EQ(calls.Named("glVertexAttribPointer"),
                  (std::vector<gl_call>{Gl("glVertexAttribPointer", {0, 3, GL_FLOAT, GL_FALSE, 24, 24}),
                                        Gl("glVertexAttribPointer", {1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, 24, 36}),
                                        Gl("glVertexAttribPointer", {4, 2, GL_FLOAT, GL_FALSE, 24, 40})}));
        EXPECT_EQ(calls.Draws(), (std::vector<gl_call>{Gl("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 8})}));
    });
}

TEST_F(GlDraws, ConsecutiveDrawsOfOneBufferIssueNoAttributeCalls)
{
    Run([this] {
        zvrenderer_opengl& renderer = *Renderer();
        retained buffers(renderer);
        zvxglpatch_buffer holder;
        holder.layout = kPositionNormalUv;
        holder.vertex_bytes = Bytes(std::vector<float32>(32, 1.0f));
        holder.indices = List<uint32>({0, 1, 2, 1, 2, 3});
        zvxglpatch_range& range = holder.ranges.AppendNew();
        // Three indices from index 3, with base vertex 1. The draw then reads at byte 6 of the
        // 16-bit index buffer.
        range.index_count = 3;
        range.first_index = 3;
        range.first_vertex = 1;
        holder.OptimizeVertexFormatAndIndexList();
        renderer.CreateMeshBuffers(holder, false, false, false);

        recorded_draw_calls calls;
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 0, 0);
        renderer.DrawPatch(nullptr, nullptr, holder, 0);
        // Switching between two buffers issues no attribute calls, because each one's vertex array
        // object already holds its layout.
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 0, 0);
        const int switching = calls.AttributeCalls();
        g_log.clear();
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 0, 0);
        renderer.DrawBuffers(nullptr, nullptr, buffers.list16, 3, 0);
        renderer.DrawPatch(nullptr, nullptr, holder, 0);
        renderer.DrawPatch(nullptr, nullptr, holder, 0);
        renderer.DrawPatch(nullptr, nullptr, holder, 1);  // no such range: nothing
        EXPECT_EQ(switching, 0);  // each buffer's own vertex array object keeps its layout
        EXPECT_EQ(calls.AttributeCalls(), 0);
        // The two list16 draws reuse the array bound by the last draw before the clear. Only the
        // first patch draw binds, so there is one bind in all.
        EXPECT_EQ(calls.Count("glBindVertexArray"), 1);
        EXPECT_EQ(calls.Draws().back(),
                  Gl("glDrawElementsBaseVertex", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 6, 1}));
        // Two draws of list16 and two of the patch. Range 1 does not exist, so it adds none.
        EXPECT_EQ(calls.Draws().size(), 4u);
    });
}
// ---- pixels ----

// Vertex colours at the positions given in clip space.
constexpr char kClipSpaceColourShader[] = "// vertex shader - begin\n"
                                       "zv_out vec4 v_colour;\n"
                                       "VS_BEGIN\n"
                                       "    v_colour = zv_Color;\n"
                                       "    VS_POSITION(vec4(zv_Vertex.xy, 0.0, 1.0))\n"
                                       "VS_END\n"
                                       "// vertex shader - end\n"
                                       "// pixel shader - begin\n"
                                       "zv_in vec4 v_colour;\n"
                                       "PS_BEGIN\n"
                                       "    PS_COLOR(v_colour)\n"
                                       "PS_END\n"
                                       "// pixel shader - end\n";

constexpr int kSide = 64;

// The window's back buffer, 64 x 64 from the lower left corner, in RGBA bytes.
std::vector<uint8> ReadBackBuffer()
{
    // Four bytes per pixel for RGBA.
    std::vector<uint8> pixels(kSide * kSide * 4);
    // Draws go to the back buffer, so it is read there rather than from a presented frame.
    zvgl.ReadBuffer(GL_BACK);
    zvgl.ReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels of one colour that differ from what the rule expects (x, y from the lower left).
template <typename Rule>
int Mismatches(const std::vector<uint8>& pixels, const uint8 (&colour)[3], Rule inside)
{
    // The rule returns -1 for pixels on an edge, which are skipped, 1 for pixels that must have
    // the colour, and 0 for pixels that must not. Rows start at the bottom, so pixel (x, y) is at
    // 4 (64 y + x).
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const int expected = inside(x, y);
            if (expected < 0)
                continue;  // on an edge: either
            const uint8* p = &pixels[size_t(4 * (y * kSide + x))];
            const bool coloured = p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
            wrong += coloured != (expected == 1) ? 1 : 0;
        }
    return wrong;
}

// The clear colour is blue, so neither colour matches an untouched pixel.
constexpr uint8 kRedBytes[3] = {255, 0, 0};
constexpr uint8 kGreenBytes[3] = {0, 255, 0};

class GlDrawPixels : public zvtest_gl_test
{
protected:
    void SetUp() override
    {
        zvtest_gl_test::SetUp();
        // Stops early when the base SetUp skipped or failed, so no shader is written and no
        // material is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string folder = "draw_pixels/";
        std::filesystem::create_directories(folder);
        zvtest::WriteFile(folder + "simple_vcolor.qsh", kClipSpaceColourShader);
        // The material is built on the render thread, and the result is carried out in built so
        // that the assertion runs on the test thread.
        Run([&] {
            zvxglshader::SetShaderFolder(zvtest::FromUtf8(folder));
            material = std::make_unique<zvshader_simple_vcolor>();
            built = material->Build();
        });
        ASSERT_TRUE(built);
    }
    void TearDown() override
    {
        // The material is released on the render thread, and only when a session exists.
        if (session)
            Run([this] { material.reset(); });
        zvtest_gl_test::TearDown();
    }

    // Render thread: a cleared 64 x 64 corner of the window, no culling or depth.
    zvrenderer_common_uniforms* BeginPicture()
    {
        zvrenderer_opengl& renderer = *Renderer();
        zvrenderer_common_uniforms* view = &renderer.shared_uniforms;
        // Limits drawing to the 64 x 64 corner that ReadBackBuffer reads.
        renderer.SetViewport(view, {0, 0, kSide, kSide, 1.0f});
        zvrenderer_state state;
        // Culling and depth testing are off, so only the colour decides what each pixel shows.
        state.cull_mode = 0;
        state.depth_test_off = 1;
        state.depth_write_off = 1;
        state.depth_mode = 2;
        renderer.SetRenderState(view, state);
        zvgl.ClearColor(0, 0, 1, 1);
        zvgl.Clear(GL_COLOR_BUFFER_BIT);
        return view;
    }

    std::unique_ptr<zvshader_simple_vcolor> material;
    bool built = false;
};

// The colour comes first and the position second, matching the order used in Colored; z is 0 and w
// is 1.
zvrenderer_vertex_colored ColouredVertex(float32 x, float32 y, const float32 (&rgba)[4])
{
    return {{rgba[0], rgba[1], rgba[2], rgba[3]}, {x, y, 0, 1}};
}

TEST_F(GlDrawPixels, AnImmediateTriangleCoversItsPixels)
{
    std::vector<uint8> pixels;
    Run([&] {
        zvrenderer_common_uniforms* view = BeginPicture();
        const float32 red[4] = {1, 0, 0, 1};
        // The lower left half of the square, counter-clockwise.
        zvslist<zvrenderer_vertex_colored> triangle;
        triangle.Append(ColouredVertex(-1, -1, red));
        triangle.Append(ColouredVertex(1, -1, red));
        triangle.Append(ColouredVertex(-1, 1, red));
        Renderer()->DrawImmediateColored(view, material.get(), zvrenderer::kTriangles, triangle);
        pixels = ReadBackBuffer();
    });
    // Pixel centres below the diagonal x + y = 64 are inside, those above it outside.
    EXPECT_EQ(Mismatches(pixels, kRedBytes, [](int x, int y) { return x + y == kSide - 1 ? -1 : (x + y < kSide - 1); }),
              0);
}

TEST_F(GlDrawPixels, ARetainedQuadCoversItsPixels)
{
    std::vector<uint8> pixels;
    Run([&] {
        zvrenderer_common_uniforms* view = BeginPicture();
        // Position x, y, z and colour r, g, b, a; the quad from 0 to 0.5 in clip space.
        const zvvertex_layout layout = Layout({{0, kFloat, 3, 0, false}, {2, kFloat, 4, 0, false}});
        const zvslist<uint8> vertices = Bytes({0.0f, 0.0f, 0, 0, 1, 0, 1,  //
                                               0.5f, 0.0f, 0, 0, 1, 0, 1,  //
                                               0.5f, 0.5f, 0, 0, 1, 0, 1,  //
                                               0.0f, 0.5f, 0, 0, 1, 0, 1});
        zvrenderer_buffer quad;
        Renderer()->CreateVertexBufferFrom(quad, vertices, layout, zvrenderer::kTriangles,
                                           List<uint32>({0, 1, 2, 0, 2, 3}));
        Renderer()->DrawBuffers(view, material.get(), quad, 0, 0);
        pixels = ReadBackBuffer();
    });
    // Clip 0 to 0.5 is pixels 32 to 47 of 64.
    EXPECT_EQ(Mismatches(pixels, kGreenBytes, [](int x, int y) { return x >= 32 && x < 48 && y >= 32 && y < 48; }), 0);
}

TEST_F(GlDrawPixels, AnUploadedScenePatchIsDrawn)
{
    std::vector<uint8> pixels;
    Run([&] {
        zvrenderer_common_uniforms* view = BeginPicture();
        // Two red triangles over the left half, position and colour per vertex.
        zvslist<zvxglpatch*> patches;
        patches.Append(scene_test::MakePatch("half", {{0, 3}, {2, 4}},
                                             {-1, -1, 0, 1, 0, 0, 1,  //
                                              0, -1, 0, 1, 0, 0, 1,   //
                                              0, 1, 0, 1, 0, 0, 1,    //
                                              -1, 1, 0, 1, 0, 0, 1},
                                             {0, 1, 2, 0, 2, 3}));
        zvxglgeometry geometry(zvstring("g"), zvmatrix4d::Identity(), patches);
        // Uploads the geometry's patches so that each patch's buffer gets a renderer resource
        // before it is drawn.
        Renderer()->UploadSceneMeshes(geometry, true, false, false);
        zvxglpatch* patch = geometry.GetPatchList()[0];
        ASSERT_TRUE(patch->buffer);
        ASSERT_NE(patch->buffer->renderer_buffer.resource, nullptr);
        // Draws just the patch's own range of its shared buffer.
        Renderer()->DrawPatch(view, material.get(), *patch->buffer, patch->range_index);
        pixels = ReadBackBuffer();
    });
    // The two triangles span clip x from -1 to 0, so pixels with x < 32 must be red.
    EXPECT_EQ(Mismatches(pixels, kRedBytes, [](int x, int) { return x < kSide / 2; }), 0);
}

// Takes the buffer storage entry point out of the GL table.
void NoBufferStorage(zvgl_functions& table) { table.BufferStorage = nullptr; }

// A context without buffer storage: the ring's buffers are not mapped for good, so every immediate
// draw maps its ranges unsynchronised.
class GlDrawPixelsMapped : public GlDrawPixels
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp and removed after the base TearDown, so the whole
        // session runs without buffer storage.
        zvwinogl::SetTableHook(NoBufferStorage);
        GlDrawPixels::SetUp();
    }
    void TearDown() override
    {
        GlDrawPixels::TearDown();
        zvwinogl::SetTableHook(nullptr);
    }
};

TEST_F(GlDrawPixelsMapped, ImmediateDrawsMapTheirRanges)
{
    std::vector<uint8> pixels;
    Run([&] {
        // Without buffer storage the ring element has no persistent pointer.
        ASSERT_EQ(Element(0).buffer.vertex_pointer, nullptr);
        zvrenderer_common_uniforms* view = BeginPicture();
        const float32 red[4] = {1, 0, 0, 1};
        zvslist<zvrenderer_vertex_colored> corners;
        corners.Append(ColouredVertex(-1, -1, red));
        corners.Append(ColouredVertex(1, -1, red));
        corners.Append(ColouredVertex(-1, 1, red));
        recorded_draw_calls calls;
        Renderer()->DrawImmediateColored(view, material.get(), zvrenderer::kTriangles, corners);
        Renderer()->DrawImmediateColoredIndexed(view, material.get(), zvrenderer::kTriangles, List<uint16>({0, 1, 2}),
                                                corners);
        constexpr int64 kAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        // The first draw maps vertex bytes 0 to 95 and the second maps 96 to 191. The second
        // draw's three 16-bit indices (6 bytes) start at 256, because the first draw took 256
        // index bytes without using any.
        EXPECT_EQ(calls.Named("glMapBufferRange"),
                  (std::vector<gl_call>{Gl("glMapBufferRange", {GL_ARRAY_BUFFER, 0, 96, kAccess}),
                                        Gl("glMapBufferRange", {GL_ARRAY_BUFFER, 96, 96, kAccess}),
                                        Gl("glMapBufferRange", {GL_ELEMENT_ARRAY_BUFFER, 256, 6, kAccess})}));
        EXPECT_EQ(calls.Draws().size(), 2u);
        pixels = ReadBackBuffer();
    });
    EXPECT_EQ(Mismatches(pixels, kRedBytes, [](int x, int y) { return x + y == kSide - 1 ? -1 : (x + y < kSide - 1); }),
              0);
}
}  // namespace
