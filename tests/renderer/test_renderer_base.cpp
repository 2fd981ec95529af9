// What the renderer base answers and does itself: fixed capability answers, the immediate layouts,
// shader loading with its define list, texture index names and the upload of scene meshes.
#include "renderer/zvrenderer.h"

#include "foundation/zvstringhash.h"
#include "renderer/zvxglshader.h"
#include "scene_data/test_scene_support.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Only what the base class answers: the renderer's own overrides are bypassed by qualified calls.
TEST(RendererBase, FixedAnswersOfTheBase)
{
    recording_renderer renderer;
    zvrenderer& base = renderer;
    // Qualified calls reach the base versions even though recording_renderer may override them.
    EXPECT_FALSE(base.zvrenderer::SupportsPrimitiveRestart());
    EXPECT_FALSE(base.zvrenderer::SupportsBaseVertex());
    EXPECT_FALSE(base.zvrenderer::SupportsTextureBuffer());
    EXPECT_FALSE(base.zvrenderer::IsDepthZeroToOne());
    EXPECT_FALSE(base.zvrenderer::SupportsReservedFeature());
    EXPECT_TRUE(base.zvrenderer::IsTextureOriginTop());
    EXPECT_EQ(base.zvrenderer::BeginView(nullptr), nullptr);
    EXPECT_EQ(base.zvrenderer::BeginViewArray(nullptr), nullptr);
    zvrenderer_statistics statistics;
    statistics.counters[2] = 7;
    statistics.small_counter = 3;
    // GetStatistics zeroes every counter, overwriting the 7 and 3 set before the call.
    base.GetStatistics(statistics);
    for (const uint64 counter : statistics.counters)
        EXPECT_EQ(counter, 0u);
    EXPECT_EQ(statistics.small_counter, 0u);
    EXPECT_EQ(base.shader_quality, 2);
    EXPECT_FALSE(base.reversed_depth);
}

TEST(RendererBase, ImmediateLayoutsHaveTheirVertexSizes)
{
    // Vertex sizes in bytes, indexed by immediate layout number.
    const uint32 sizes[zvrenderer::kImmediateLayoutCount] = {12, 32, 16, 48, 20, 40};
    for (int32 i = 0; i < zvrenderer::kImmediateLayoutCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(zvrenderer::ImmediateLayout(i).total_size, sizes[i]);
    }
    // The painter's vertex: position, both texture coordinates, then the byte colour.
    const zvvertex_layout& paint = zvrenderer::ImmediateLayout(5);
    ASSERT_EQ(paint.entry_count, 4u);
    EXPECT_EQ(paint.entries[1].slot, 4);
    EXPECT_EQ(paint.entries[2].slot, 5);
    EXPECT_EQ(paint.entries[3].slot, 2);
    // The colour starts at byte 36 of the painter's 40-byte vertex.
    EXPECT_EQ(paint.entries[3].offset, 36);
    EXPECT_EQ(paint.entries[3].type, zvvertex_layout::kUnsignedByte);
    // Layout 1 starts with the colour.
    EXPECT_EQ(zvrenderer::ImmediateLayout(1).entries[0].slot, 2);
    // In layout 1 the colour comes first and the next entry starts at byte 16.
    EXPECT_EQ(zvrenderer::ImmediateLayout(1).entries[1].offset, 16);
}

TEST(RendererBase, LoadShaderPassesTheNonEmptyDefinesInOrder)
{
    struct define_case
    {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    // Empty defines are dropped and the rest keep their order. The program name always comes first
    // in the recorded texts.
    const define_case cases[] = {
        {"first and third", {"A", "", "C", "", "", ""}, {"A", "C"}},
        {"all empty", {"", "", "", "", "", ""}, {}},
        {"all six", {"1", "2", "3", "4", "5", "6"}, {"1", "2", "3", "4", "5", "6"}},
    };
    for (const define_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recording_renderer renderer;
        zvshader_description description;
        zvshader_program program;
        std::vector<zvstring> d;
        for (const std::string& t : c.texts)
            d.push_back(zvtest::FromUtf8(t));
        EXPECT_TRUE(renderer.LoadShader(program, zvstring("lit"), description, false, d[0], d[1], d[2], d[3], d[4],
                                        d[5]));
        const std::vector<zvtest_renderer_call> calls = renderer.Recorded("CreateShaderProgram");
        ASSERT_EQ(calls.size(), 1u);
        std::vector<std::string> expected = {"lit"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(calls[0].texts, expected);
        EXPECT_EQ(calls[0].ints, std::vector<int64>{0});
        EXPECT_TRUE(program.HasProgram());
        EXPECT_GE(program.id, 1);
        EXPECT_EQ(zvtest::Narrow(program.GetName()), "lit");
    }
}

TEST(RendererBase, RefusedProgramLogsAndLeavesTheHandleEmpty)
{
    recording_renderer renderer;
    renderer.fail_shader_programs = true;
    zvtest::log_capture log("renderer_refused_shader");
    zvshader_description description;
    zvshader_program program;
    const zvstring none;
    EXPECT_FALSE(renderer.LoadShader(program, zvstring("x"), description, true, none, none, none, none, none, none));
    EXPECT_FALSE(program.HasProgram());
    EXPECT_EQ(program.id, -1);
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "dummy");
    EXPECT_EQ(lines[0].text, "ERROR:  (error loading shader 'x')");
}

TEST(RendererBase, TextureIndexNamesByHash)
{
    recording_renderer renderer;
    // Names are looked up by the hash of their bytes, so the length passed must match the text.
    const uint64 normal = zvhash::Bytes("normal", 6);
    const uint64 unknown = zvhash::Bytes("no such index", 13);
    {
        zvtest::log_capture log("renderer_index_names");
        // The name "normal" maps to index 6.
        EXPECT_EQ(renderer.GetTextureIndexByName(normal), 6);
        EXPECT_TRUE(renderer.HasTextureIndexName(normal));
        EXPECT_FALSE(renderer.HasTextureIndexName(unknown));
        // HasTextureIndexName never logs, even for an unknown name.
        EXPECT_TRUE(log.Lines().empty()) << log.Text();
    }
    zvtest::log_capture log("renderer_index_names_unknown");
    // Only GetTextureIndexByName logs an unknown name, returning -1 with one error line.
    EXPECT_EQ(renderer.GetTextureIndexByName(unknown), -1);
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].tag, "dummy");
    EXPECT_EQ(lines[0].text, "ERROR:  invalid index name");
}

// Two triangles, one patch each, position-only.
zvxglgeometry* TwoPatchGeometry()
{
    zvslist<zvxglpatch*> patches;
    patches.Append(scene_test::MakeLine("a", 3, 0, {0, 1, 2}));
    patches.Append(scene_test::MakeLine("b", 3, 5, {0, 2, 1}));
    return new zvxglgeometry(zvstring("g"), zvmatrix4d::Identity(), patches);
}

TEST(RendererBase, SceneMeshesAreUploadedOncePerSharedBuffer)
{
    struct upload_case
    {
        const char* name;
        bool free_patch_data;
        bool dynamic_vertices;
        bool base_vertex;
        bool patches_keep_data;
    };
    const upload_case cases[] = {
        {"static, freed", true, false, false, false},
        {"dynamic vertices keep the patch lists", true, true, false, true},
        {"not asked to free", false, false, true, true},
    };
    for (const upload_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recording_renderer renderer;
        renderer.capabilities.base_vertex = c.base_vertex;
        std::unique_ptr<zvxglgeometry> geometry(TwoPatchGeometry());
        // The first upload creates one mesh buffer per patch, because each patch has its own
        // buffer.
        renderer.UploadSceneMeshes(*geometry, c.free_patch_data, c.dynamic_vertices, true);
        const std::vector<zvtest_renderer_call> uploads = renderer.Recorded("CreateMeshBuffers");
        ASSERT_EQ(uploads.size(), 2u);
        // Flags: dynamic vertices, persistent map, dynamic indices, range count.
        EXPECT_EQ(uploads[0].ints, (std::vector<int64>{c.dynamic_vertices, 0, 1, 1}));
        // The second patch's indices are relative to its own buffer either way.
        EXPECT_EQ(uploads[1].indices, (std::vector<uint32>{0, 2, 1}));
        for (zvxglpatch* patch : geometry->GetPatchList())
        {
            ASSERT_TRUE(patch->buffer);
            EXPECT_NE(patch->buffer->renderer_buffer.resource, nullptr);
            // After upload the shared buffer's staging vertex and index lists are emptied and its
            // renderer resource is set.
            EXPECT_EQ(patch->buffer->vertex_bytes.count, 0);
            EXPECT_EQ(patch->buffer->indices.count + patch->buffer->short_indices.count, 0);
            // Patches keep their own lists unless they were asked to be freed and the vertices are
            // static.
            EXPECT_EQ(patch->vertices.count > 0, c.patches_keep_data);
            EXPECT_EQ(patch->index_list.count > 0, c.patches_keep_data);
        }
        renderer.ClearRecorded();
        // A second upload sends nothing, since each buffer already has its resource.
        renderer.UploadSceneMeshes(*geometry, c.free_patch_data, c.dynamic_vertices, true);
        EXPECT_TRUE(renderer.Recorded("CreateMeshBuffers").empty());
    }
}

TEST(RendererBase, PatchesSharingABufferUploadItOnce)
{
    recording_renderer renderer;
    std::unique_ptr<zvxglgeometry> geometry(TwoPatchGeometry());
    zvslist<zvxglpatch*>& patches = geometry->GetPatchList();
    std::shared_ptr<zvxglpatch_buffer> holder;
    // Both patches join one shared buffer through the same holder.
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches[0], holder, false));
    ASSERT_TRUE(zvxglpatch::_AddPatch(patches[1], holder, false));
    renderer.UploadSceneMeshes(*geometry, false, false, false);
    const std::vector<zvtest_renderer_call> uploads = renderer.Recorded("CreateMeshBuffers");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].ints[3], 2);  // both ranges
    // The second patch's indices {0, 2, 1} are shifted by the first patch's 3 vertices, giving {3,
    // 5, 4}.
    EXPECT_EQ(uploads[0].indices, (std::vector<uint32>{0, 1, 2, 3, 5, 4}));
}
}  // namespace
