// Render-target descriptors and the screen bundle against the recording renderer: stored fields,
// aspects, the read-back size guard, the bundle's log lines, quad, material and present sequence.
#include "renderer/zvrenderer_framebuffer.h"

#include "renderer/zvrenderer_uniforms.h"
#include "scene_data/zvtexture_types.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace zvtexture_types;

// Each test gets a new recording renderer made current in SetUp, and TearDown releases the current
// renderer.
class RenderTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
    }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    recording_renderer* renderer = nullptr;
};

// A backend resource that answers read-backs with a marker size.
class fake_resource : public zvrenderer_framebuffer_resource
{
public:
    // Reads are counted through a pointer so the test can still see the count while the target
    // holds the resource.
    explicit fake_resource(int* reads_in) : reads(reads_in) {}
    zvtexture GetTexture() const override { return zvtexture(); }
    // Leaves width and height as requested and fills width × height × 3 bytes of 7; a 10 × 10
    // request gives 300 bytes.
    bool ReadPixels(uint32& width, uint32& height, zvslist<uint8>& pixels) override
    {
        ++*reads;
        // Drops whatever the caller passed in, such as the single byte the read test seeds.
        pixels = zvslist<uint8>();
        for (uint32 i = 0; i < width * height * 3; ++i)
            pixels.Append(7);
        return true;
    }
    void Resolve() override {}
    int* reads;
};

struct create_case
{
    const char* what;
    uint32 width, height;
    int32 layers, attachment, multisample;
    int32 expected_layers, expected_multisample;
    float32 expected_aspect;
};

TEST_F(RenderTargets, CreateStoresTheDescriptorAndAsksTheRenderer)
{
    // Aspect is height / width, for example 32 / 64 = 0.5. A zero width or height falls back to
    // 1.0. One layer is stored as 0. A depth attachment (2) drops multisampling, turning 3 into 0.
    const create_case cases[] = {
        {"single layer", 64, 32, 1, 0, 2, 0, 2, 0.5f},
        {"array of four", 16, 16, 4, 0, 1, 4, 1, 1.0f},
        {"depth target never multisamples", 16, 8, 0, 2, 3, 0, 0, 0.5f},
        {"height 0", 16, 0, 0, 0, 0, 0, 0, 1.0f},
        {"width 0", 0, 5, 0, 0, 0, 0, 0, 1.0f},
    };
    for (const create_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zvrenderer_framebuffer target;
        renderer->ClearRecorded();
        // Create still returns true when a size is 0.
        ASSERT_TRUE(target.Create(c.width, c.height, c.layers, c.attachment, type_rgba, target_2d, true, false,
                                  c.multisample, true));
        EXPECT_EQ(target.layers, c.expected_layers);
        EXPECT_EQ(target.multisample_level, c.expected_multisample);
        EXPECT_EQ(target.aspect, c.expected_aspect);
        EXPECT_EQ(target.no_mipmaps, 0);
        EXPECT_EQ(target.viewport.width, int32(c.width));
        EXPECT_EQ(target.viewport.height, int32(c.height));
        EXPECT_EQ(target.viewport.aspect, c.expected_aspect);
        EXPECT_EQ(target.GetViewport().aspect, c.expected_aspect);
        const std::vector<zvtest_renderer_call> calls = renderer->Recorded("CreateFramebuffer");
        ASSERT_EQ(calls.size(), 1u);
        // The recorded ints begin with the attachment, and the target passes itself as the first
        // object.
        EXPECT_EQ(calls[0].ints, (std::vector<int64>{c.attachment, 1, 0}));
        EXPECT_EQ(calls[0].objects[0], &target);
    }
}

TEST_F(RenderTargets, CubeTargetsAskForTheCubeFramebuffer)
{
    zvrenderer_framebuffer target;
    // With these arguments the target gets six layers, the cube texture target and no mipmaps. The
    // request goes to CreateCubemapFramebuffer, not CreateFramebuffer.
    ASSERT_TRUE(target.CreateDepthArray(256, 256, type_rgba, false, true, true, 0));
    EXPECT_EQ(target.layers, 6);
    EXPECT_EQ(target.texture_target, target_cubemap);
    EXPECT_EQ(target.attachment, 0);
    EXPECT_EQ(target.no_mipmaps, 1);
    const std::vector<zvtest_renderer_call> calls = renderer->Recorded("CreateCubemapFramebuffer");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ints, (std::vector<int64>{1, 1}));
}

TEST_F(RenderTargets, FailedCreationLeavesAnEmptyTarget)
{
    zvrenderer_framebuffer target;
    int reads = 0;
    // A resource set beforehand must be dropped by the failed Create.
    target.resource = new fake_resource(&reads);
    zvrenderer::ReleaseCurrent();  // no renderer to create anything
    // Failure resets every field to its empty value, including aspect 1.0, rather than keeping the
    // requested ones.
    EXPECT_FALSE(target.Create(64, 64, 4, 0, type_rgba, target_2d, true, true, 2, false));
    EXPECT_EQ(target.resource, nullptr);
    EXPECT_EQ(target.width, 0u);
    EXPECT_EQ(target.height, 0u);
    EXPECT_EQ(target.layers, 0);
    EXPECT_EQ(target.multisample_level, 0);
    EXPECT_EQ(target.aspect, 1.0f);
    EXPECT_EQ(target.viewport.width, 0);
    EXPECT_EQ(target.GetTexture().Get(), nullptr);
    // A new renderer is made current so the fixture's TearDown has one to release.
    renderer = new recording_renderer;
    zvrenderer::SetCurrent(renderer);
}

TEST_F(RenderTargets, ScreenTargetKeepsItsOtherFieldsAndWrapsTheWindow)
{
    zvrenderer_framebuffer target;
    target.texture_type = type_depthmap;
    target.multisample_level = 3;
    // CreateScreen sets the size and the aspect (480 / 640 = 0.75) but leaves texture_type and
    // multisample_level as they were. Release then zeroes both.
    target.CreateScreen(640, 480, 0);
    EXPECT_EQ(target.width, 640u);
    EXPECT_EQ(target.aspect, 0.75f);
    EXPECT_EQ(target.texture_type, type_depthmap);
    EXPECT_EQ(target.multisample_level, 3);
    const std::vector<zvtest_renderer_call> calls = renderer->Recorded("CreateWindowFramebuffer");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ints, std::vector<int64>{0});
    target.Release();
    EXPECT_EQ(target.width, 0u);
    EXPECT_EQ(target.multisample_level, 0);
}

TEST_F(RenderTargets, ReadPixelsRefusesRequestsLargerThanTheTarget)
{
    struct read_case
    {
        uint32 width, height;
        bool accepted;
    };
    // The target is 64 × 32. A request one pixel wider or taller is refused, and any smaller one
    // is accepted.
    const read_case cases[] = {{64, 32, true}, {65, 32, false}, {64, 33, false}, {10, 10, true}};
    for (const read_case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        zvrenderer_framebuffer target;
        ASSERT_TRUE(target.Create(64, 32, 0, 0, type_rgba, target_2d, false, false, 0, false));
        int reads = 0;
        // Put in place after Create so that reads reach the counting resource.
        target.resource = new fake_resource(&reads);
        uint32 width = c.width;
        uint32 height = c.height;
        zvslist<uint8> pixels;
        pixels.Append(1);
        EXPECT_EQ(target.ReadPixels(width, height, pixels), c.accepted);
        EXPECT_EQ(reads, c.accepted ? 1 : 0);
        // On refusal the resource is never asked, width and height come back as 0, and the seeded
        // pixel list is emptied.
        EXPECT_EQ(width, c.accepted ? c.width : 0u);
        EXPECT_EQ(height, c.accepted ? c.height : 0u);
        // An accepted read returns width × height × 3 bytes, so 64 × 32 gives 6144.
        EXPECT_EQ(pixels.count, c.accepted ? int64(c.width * c.height * 3) : 0);
    }
}

// ---- the screen bundle ----

std::vector<zvrenderer_vertex_textured> QuadOf(const zvtest_renderer_call& call)
{
    // Integer division drops any partial trailing vertex from the recorded bytes.
    std::vector<zvrenderer_vertex_textured> vertices(call.bytes.size() / sizeof(zvrenderer_vertex_textured));
    std::memcpy(vertices.data(), call.bytes.data(), vertices.size() * sizeof(zvrenderer_vertex_textured));
    return vertices;
}

TEST_F(RenderTargets, ScreenBundleLogsCreatesItsTargetAndBuildsTheMaterial)
{
    zvtest::log_capture log("render_targets_bundle");
    zvrenderer_utility_framebuffer_resources* bundle = nullptr;
    ASSERT_TRUE(zvrenderer_utility_framebuffer_resources::Create(bundle, 0, 800, 600, zvrenderer_screen_size{}));
    ASSERT_NE(bundle, nullptr);
    const std::vector<zvtest::log_line> lines = log.Lines();
    const int resolution = zvtest::FindLine(lines, "resolution=800px  ss=0.00mm  ->  res=800");
    const int create = zvtest::FindLine(lines, "create fbo = 800 600");
    ASSERT_GE(resolution, 0);
    // The resolution line must come before the framebuffer creation line.
    ASSERT_GT(create, resolution);
    EXPECT_EQ(lines[resolution].tag, "dummy");

    zvrenderer_framebuffer* screen = zvrenderer_utility_framebuffer_resources::GetFramebuffer(bundle);
    ASSERT_EQ(screen, &bundle->screen_target);
    EXPECT_EQ(screen->texture_type, type_rgba);
    EXPECT_EQ(screen->multisample_level, 2);
    EXPECT_EQ(screen->layers, 0);
    const std::vector<zvtest_renderer_call> creates = renderer->Recorded("CreateFramebuffer");
    ASSERT_EQ(creates.size(), 1u);
    // The screen target is created once, with ints {0, 1, 1}, while the single-layer case above
    // records {0, 1, 0}.
    EXPECT_EQ(creates[0].ints, (std::vector<int64>{0, 1, 1}));
    EXPECT_EQ(bundle->window_target.width, 800u);
    EXPECT_TRUE(bundle->material.program.HasProgram());
    EXPECT_EQ(renderer->Recorded("CreateShaderProgram").at(0).texts.at(0), "screen_texture");

    zvrenderer_utility_framebuffer_resources::Destroy(bundle);
    EXPECT_EQ(bundle, nullptr);
    // A second Destroy and a Present on the now-null pointer must both return without doing
    // anything.
    zvrenderer_utility_framebuffer_resources::Destroy(bundle);
    zvrenderer_utility_framebuffer_resources::Present(bundle);
}

TEST_F(RenderTargets, ScreenQuadFollowsTheRenderersImageOriginAndDepthRange)
{
    struct quad_case
    {
        bool origin_top, zero_to_one;
        float32 top_v, top_y;
    };
    // If the texture origin is at the top, the top row samples v = 0, otherwise v = 1. With a
    // zero-to-one depth range the quad is flipped in y. The last case gives (-1,-1,0,1),
    // (-1,1,0,0), (1,-1,1,1), (1,1,1,0).
    const quad_case cases[] = {{true, false, 0, 1}, {false, false, 1, 1}, {false, true, 1, -1}};
    for (const quad_case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.origin_top) + " " + std::to_string(c.zero_to_one));
        renderer->capabilities.texture_origin_top = c.origin_top;
        renderer->capabilities.depth_zero_to_one = c.zero_to_one;
        renderer->ClearRecorded();
        zvrenderer_utility_framebuffer_resources* bundle = nullptr;
        ASSERT_TRUE(zvrenderer_utility_framebuffer_resources::Create(bundle, 0, 320, 200, zvrenderer_screen_size{}));
        const std::vector<zvtest_renderer_call> quads = renderer->Recorded("CreateVertexBufferTemporary");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].ints.at(0), zvrenderer::kTriangleStrip);
        const std::vector<zvrenderer_vertex_textured> quad = QuadOf(quads[0]);
        ASSERT_EQ(quad.size(), 4u);
        // Strip order: top left, bottom left, top right, bottom right.
        const float32 expected[4][4] = {{-1, c.top_y, 0, c.top_v},
                                        {-1, -c.top_y, 0, 1 - c.top_v},
                                        {1, c.top_y, 1, c.top_v},
                                        {1, -c.top_y, 1, 1 - c.top_v}};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad[i].position[0], expected[i][0]);
            EXPECT_EQ(quad[i].position[1], expected[i][1]);
            EXPECT_EQ(quad[i].texcoord[0], expected[i][2]);
            EXPECT_EQ(quad[i].texcoord[1], expected[i][3]);
        }
        // The quad's layout must report 16 bytes per vertex.
        EXPECT_EQ(bundle->quad.layout.total_size, 16u);
        zvrenderer_utility_framebuffer_resources::Destroy(bundle);
    }
}

TEST_F(RenderTargets, ScreenBundleFailsWithoutAProgram)
{
    // Failing program creation makes the whole bundle fail and leaves the out pointer null.
    renderer->fail_shader_programs = true;
    zvrenderer_utility_framebuffer_resources* bundle = nullptr;
    EXPECT_FALSE(zvrenderer_utility_framebuffer_resources::Create(bundle, 0, 800, 600, zvrenderer_screen_size{}));
    EXPECT_EQ(bundle, nullptr);
}

TEST_F(RenderTargets, PresentDrawsTheQuadIntoTheWindowAndSwaps)
{
    zvrenderer_utility_framebuffer_resources* bundle = nullptr;
    ASSERT_TRUE(zvrenderer_utility_framebuffer_resources::Create(bundle, 0, 800, 600, zvrenderer_screen_size{}));
    renderer->ClearRecorded();
    zvrenderer_utility_framebuffer_resources::Present(bundle);
    const std::vector<zvtest_renderer_call> calls = renderer->Recorded();
    std::vector<std::string> names;
    for (const zvtest_renderer_call& call : calls)
        names.push_back(call.name);
    // Present issues exactly this sequence and nothing else: one pass into the window target, one
    // state, one draw, then the swap.
    EXPECT_EQ(names, (std::vector<std::string>{"BeginView", "BeginRenderPass", "SetRenderStateValues", "DrawBuffers",
                                               "EndRenderPass", "EndView", "Present"}));
    const zvtest_renderer_call& pass = calls.at(1);
    EXPECT_EQ(pass.objects.at(1), &bundle->window_target);
    EXPECT_EQ(pass.ints, (std::vector<int64>{0, 1, 1, 1}));
    EXPECT_EQ(pass.floats, (std::vector<float64>{0, 0, 0, 1}));
    EXPECT_EQ(pass.viewport.width, 800);
    EXPECT_EQ(pass.viewport.height, 600);
    // The pass viewport is the window size with aspect 600 / 800 = 0.75.
    EXPECT_EQ(pass.viewport.aspect, 0.75f);
    EXPECT_EQ(pass.texts.at(0), "present");
    const zvrenderer_state& state = calls.at(2).state;
    EXPECT_FALSE(state.blend);
    EXPECT_EQ(state.cull_mode, 2);
    // The quad is drawn without blending, depth test or depth writes.
    EXPECT_EQ(state.depth_test_off, 1);
    EXPECT_EQ(state.depth_write_off, 1);
    EXPECT_EQ(state.depth_mode, 0);
    // DrawBuffers receives the bundle's material and then its quad.
    EXPECT_EQ(calls.at(3).objects.at(1), &bundle->material);
    EXPECT_EQ(calls.at(3).objects.at(2), &bundle->quad);
    zvrenderer_utility_framebuffer_resources::Destroy(bundle);
}

TEST_F(RenderTargets, EncoderProgressLinesGoUnderTheirTag)
{
    zvtest::log_capture log("render_targets_vulkan_log");
    // Formatted printf-style. The trailing newline does not appear in the captured line.
    zvrenderer_vulkan_log("converting to etc2 %dx%d\n", 4, 8);
    const std::vector<zvtest::log_line> lines = log.Lines();
    const int line = zvtest::FindLine(lines, "converting to etc2 4x8");
    ASSERT_GE(line, 0);
    EXPECT_EQ(lines[line].tag, "zvrenderer_vulkan");
}
}  // namespace
