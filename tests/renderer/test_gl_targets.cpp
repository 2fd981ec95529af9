// Render targets on the test display's driver: framebuffer objects and their renderbuffers,
// clears, resolves, blits and read-back checked by pixel, render passes and their GL calls
// (recorded through the entry-point table), occlusion queries and the state reset.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvrenderer_opengl_framebuffer.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvshader_materials.h"
#include "renderer/zvxglshader.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/zvtexture_types.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_gl.h"
#include "zvtest_gl_calls.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace zvtexture_types;

// ---- GL calls recorded through the entry-point table; the clear values in thousandths ----
int64 Thousandths(float64 value) { return int64(std::lround(value * 1000)); }

void GLAPIENTRY RecordClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    zvtest::g_gl_calls.push_back(
        zvtest::Gl("glClearColor", {Thousandths(red), Thousandths(green), Thousandths(blue), Thousandths(alpha)}));
    zvtest::g_gl_passed_on.ClearColor(red, green, blue, alpha);
}

// Records only the first float that value points to, which for a depth clear is the single depth
// value in thousandths (a depth of 0 is recorded as 0, as the depth-only test expects), then
// forwards the call to the driver.
void GLAPIENTRY RecordClearBufferfv(GLenum buffer, GLint draw_buffer, const GLfloat* value)
{
    zvtest::g_gl_calls.push_back(zvtest::Gl("glClearBufferfv", {buffer, draw_buffer, Thousandths(*value)}));
    zvtest::g_gl_passed_on.ClearBufferfv(buffer, draw_buffer, value);
}

// The entry points that ZVTEST_GL_SWAP is applied to in InstallRecorders, one expansion per name.
// A call whose name is not listed here or hand-recorded below never shows up in Count or
// WasCalled.
#define ZVTEST_RECORDED(X) \
    X(Clear) X(DepthMask) X(StencilMask) X(Viewport) X(BindFramebuffer) X(Enable) X(Disable) X(BlitFramebuffer) \
    X(BlitNamedFramebuffer) X(DisableVertexAttribArray) X(ActiveTexture) X(BindTexture) X(ClientWaitSync)

// Fills the table with recorders: the listed entry points through the swap macro, and the two
// clear calls through the hand-written recorders above, because their float arguments are stored
// in thousandths.
void InstallRecorders(zvgl_functions& table)
{
    ZVTEST_RECORDED(ZVTEST_GL_SWAP)
    table.ClearColor = RecordClearColor;
    // Swapped only when the driver supplies the entry point, so a table without glClearBufferfv
    // keeps a null entry.
    if (table.ClearBufferfv)
        table.ClearBufferfv = RecordClearBufferfv;
}
#undef ZVTEST_RECORDED

using recorded_calls = zvtest::gl_recording<InstallRecorders>;

// True when some recorded call matches the name and every argument exactly, in any position in the
// recording. Float arguments of the clear calls must be given in thousandths.
bool WasCalled(const char* name, std::vector<int64> args)
{
    const std::vector<zvtest::gl_call>& calls = recorded_calls::Calls();
    return std::find(calls.begin(), calls.end(), zvtest::Gl(name, std::move(args))) != calls.end();
}

// The cast assumes the target was created on the OpenGL renderer. A target without a resource
// gives null, which the tests check before using it.
zvrenderer_opengl_framebuffer_resource* GlResource(const zvrenderer_framebuffer& target)
{
    return static_cast<zvrenderer_opengl_framebuffer_resource*>(target.resource);
}

// A single 2D RGBA colour attachment at one layer. Depth, stencil and the multisample level are
// passed through unchanged.
bool MakeColourTarget(zvrenderer_framebuffer& target, uint32 width, uint32 height, int32 multisample = 0,
                      bool depth = false, bool stencil = false)
{
    return target.Create(width, height, 1, zvrenderer_framebuffer::kAttachmentColour, type_rgba, target_2d, depth,
                         stencil, multisample, false);
}

// The RGB triple at (x, y) of a bottom-up read-back of the given width.
std::vector<int> PixelAt(const zvslist<uint8>& pixels, uint32 width, uint32 x, uint32 y)
{
    // Rows are width * 3 bytes with no padding. For example, (2, 2) in a 3-wide read starts at (2
    // * 3 + 2) * 3 = 24, and its last byte, 26, is the last of 27.
    const int64 at = (int64(y) * width + x) * 3;
    // A pixel past the end gives an empty triple, so the comparison fails instead of reading
    // outside the list.
    if (at + 2 >= pixels.count)
        return {};
    return {pixels.items[at], pixels.items[at + 1], pixels.items[at + 2]};
}

// Every pixel of the target's read-back equals the triple.
void ExpectEverywhere(zvrenderer_framebuffer& target, const std::vector<int>& rgb)
{
    // The read uses the target's own size. ReadPixels can shrink the width, and the count
    // assertion below then fails, instead of the loop reading a narrower image at the wrong
    // stride.
    uint32 width = target.width;
    uint32 height = target.height;
    zvslist<uint8> pixels;
    ASSERT_TRUE(target.ReadPixels(width, height, pixels));
    ASSERT_EQ(pixels.count, int64(width) * height * 3);
    // Counts every mismatching pixel, but reports only the first pixel. The count assertion above
    // guarantees that the first pixel exists.
    int wrong = 0;
    for (uint32 y = 0; y < height; ++y)
        for (uint32 x = 0; x < width; ++x)
            wrong += PixelAt(pixels, width, x, y) == rgb ? 0 : 1;
    EXPECT_EQ(wrong, 0) << "first pixel " << PixelAt(pixels, width, 0, 0)[0] << " "
                        << PixelAt(pixels, width, 0, 0)[1] << " " << PixelAt(pixels, width, 0, 0)[2];
}

// The clear colour used by most passes.
const float32 kClear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
// The bytes read back for kClear: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
const std::vector<int> kClearBytes = {51, 102, 153};

// Fixture whose helpers open and close a pass together with its view. Pass returns the view that
// EndPass must be given.
class GlTargets : public zvtest_gl_test
{
protected:
    // A pass on the whole target with the given clears.
    static zvrenderer_common_uniforms* Pass(zvrenderer_opengl* renderer, zvrenderer_framebuffer& target,
                                            const float32 (&colour)[4], bool clear_colour, bool clear_depth,
                                            bool clear_stencil, const char* name)
    {
        // The view is begun on the same target as the pass, and the pass covers the target's full
        // viewport.
        zvrenderer_common_uniforms* view = renderer->BeginView(&target);
        renderer->BeginRenderPass(view, &target, 0, clear_colour, clear_depth, clear_stencil, colour,
                                  target.GetViewport(), zvstring(name));
        return view;
    }
    static void EndPass(zvrenderer_opengl* renderer, zvrenderer_common_uniforms* view)
    {
        // The pass must end before its view. The multisample test shows that the resolve happens
        // at the pass end and that the view's current target is cleared at the view end.
        renderer->EndRenderPass(view);
        renderer->EndView(view);
    }
};

// Multisampling adds one framebuffer and one colour renderbuffer. Depth with stencil adds one
// renderbuffer. A cube gets one framebuffer per face, each with its own depth renderbuffer, hence
// 6 and 6.
TEST_F(GlTargets, FramebufferObjectsGetTheirFramebuffersAndRenderbuffers)
{
    struct object_case
    {
        const char* what;
        bool cube, depth, stencil;
        int32 multisample;
        int64 framebuffers, renderbuffers;
    };
    const object_case cases[] = {
        {"multisampled with depth and stencil", false, true, true, 2, 2, 2},
        {"multisampled colour only", false, false, false, 2, 2, 1},
        {"depth and stencil", false, true, true, 0, 1, 1},
        {"colour only", false, false, false, 0, 1, 0},
        {"cube colour with depth", true, true, false, 0, 6, 6},
    };
    Run([&] {
        for (const object_case& c : cases)
        {
            SCOPED_TRACE(c.what);
            zvrenderer_framebuffer target;
            const bool created = c.cube ? target.CreateCube(32, 32, type_rgba, false, c.depth, false, c.multisample)
                                        : MakeColourTarget(target, 32, 16, c.multisample, c.depth, c.stencil);
            ASSERT_TRUE(created);
            zvrenderer_opengl_framebuffer_resource* resource = GlResource(target);
            ASSERT_NE(resource, nullptr);
            EXPECT_EQ(resource->framebuffers.count, c.framebuffers);
            EXPECT_EQ(resource->renderbuffers.count, c.renderbuffers);
            EXPECT_EQ(resource->multisampled, c.multisample != 0);
            EXPECT_EQ(resource->width, 32u);
            ASSERT_NE(target.GetTexture().Get(), nullptr);
            EXPECT_EQ(zvtest::Narrow(target.GetTexture().GetName()), "zvrenderer_framebuffer::texture");
            // Creating a target must leave the cached framebuffer binding at 0.
            EXPECT_EQ(zvxgltext_state::Get()->bound_framebuffer, 0u);
        }
    });
}

TEST_F(GlTargets, FailedCreationLeavesNoResource)
{
    Run([&] {
        zvtest::log_capture log("gl_targets_failed");
        zvrenderer_framebuffer target;
        // Creation with texture type 99 and no attachments is expected to fail. The target stays
        // empty: no resource, zero width and no texture. The log capture holds whatever the
        // failure logs.
        EXPECT_FALSE(target.Create(16, 16, 1, 0, 99, target_2d, false, false, 0, false));
        EXPECT_EQ(target.resource, nullptr);
        EXPECT_EQ(target.width, 0u);
        EXPECT_EQ(target.GetTexture().Get(), nullptr);
    });
}

// Resolving a single-sampled target is expected to issue no GL calls at all.
TEST_F(GlTargets, ResolveNeedsATwin)
{
    Run([&] {
        zvrenderer_framebuffer target;
        ASSERT_TRUE(MakeColourTarget(target, 16, 16));
        // Only calls made while this object is in scope are recorded, which is why later tests
        // open braces around it.
        const recorded_calls calls;
        GlResource(target)->Resolve();
        EXPECT_TRUE(recorded_calls::Calls().empty());
    });
}

// A 1023-wide read is cut to 1020 (1023 minus 1023 mod 4). A 3-wide read of a 3-wide target is
// kept at 3. A request wider than the target fails.
TEST_F(GlTargets, ReadPixelsCutsTheWidthToAMultipleOfFour)
{
    Run([&] {
        zvrenderer_framebuffer wide;
        ASSERT_TRUE(MakeColourTarget(wide, 1023, 10));
        uint32 width = 1023;
        uint32 height = 10;
        zvslist<uint8> pixels;
        ASSERT_TRUE(wide.ReadPixels(width, height, pixels));
        EXPECT_EQ(width, 1020u);
        EXPECT_EQ(height, 10u);
        EXPECT_EQ(pixels.count, 1020 * 10 * 3);

        zvrenderer_framebuffer small;
        ASSERT_TRUE(MakeColourTarget(small, 3, 3));
        // Clears the small target so its read-back has a known colour.
        EndPass(Renderer(), Pass(Renderer(), small, kClear, true, false, false, "small"));
        width = 3;
        height = 3;
        ASSERT_TRUE(small.ReadPixels(width, height, pixels));
        EXPECT_EQ(pixels.count, 27);
        // The top-right corner of the bottom-up read has the clear colour.
        EXPECT_EQ(PixelAt(pixels, 3, 2, 2), kClearBytes);

        width = 4;
        height = 3;
        // Asking for 4 columns of a 3-wide target fails. The width is set to 0 and the list is
        // emptied, so the 27 bytes from before are gone.
        EXPECT_FALSE(small.ReadPixels(width, height, pixels));
        EXPECT_EQ(width, 0u);
        EXPECT_EQ(pixels.count, 0);
    });
}

// Runs once through glBlitNamedFramebuffer and once through glBlitFramebuffer, chosen by
// direct_state_access. The renderer is shared, so the flag is restored to true at the end.
TEST_F(GlTargets, ClearedTargetReadsBackItsColourAndBlitsIntoAnother)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        ASSERT_TRUE(renderer->direct_state_access);
        for (const bool named : {true, false})
        {
            SCOPED_TRACE(named ? "named blit" : "bound blit");
            renderer->direct_state_access = named;
            zvrenderer_framebuffer target;
            zvrenderer_framebuffer copy;
            ASSERT_TRUE(MakeColourTarget(target, 64, 64, 0, true, false));
            ASSERT_TRUE(MakeColourTarget(copy, 64, 64));
            EndPass(renderer, Pass(renderer, target, kClear, true, true, false, "clear"));
            ExpectEverywhere(target, kClearBytes);

            const recorded_calls calls;
            // Copies the whole 64 x 64 area. Exactly one of the two blit calls is expected,
            // depending on the flag.
            renderer->BlitFramebuffer(target, -1, copy, 0, 0, 0, 64, 64, 0, 0, 64, 64, false);
            EXPECT_EQ(recorded_calls::Count("glBlitNamedFramebuffer"), named ? 1 : 0);
            EXPECT_EQ(recorded_calls::Count("glBlitFramebuffer"), named ? 0 : 1);
            ExpectEverywhere(copy, kClearBytes);
        }
        renderer->direct_state_access = true;
    });
}

// Each path gets its own Run, so a failed assertion in one path does not stop the other.
TEST_F(GlTargets, MultisampledPassResolvesAtItsEndEvenWithTheSwitchOff)
{
    // Both the named resolve and the bound one.
    for (const bool named : {true, false})
    {
        Run([&] {
            SCOPED_TRACE(named ? "named resolve" : "bound resolve");
            zvrenderer_opengl* renderer = Renderer();
            renderer->direct_state_access = named;
            zvrenderer_framebuffer target;
            ASSERT_TRUE(MakeColourTarget(target, 32, 32, 2, true, true));
            zvrenderer_common_uniforms* view = Pass(renderer, target, kClear, true, true, true, "multisampled");
            EXPECT_TRUE(zvxgltext_state::Get()->multisample);
            EXPECT_EQ(view->current_target, target.resource);
            // The cached multisample flag is forced off. The end of the pass is still expected to
            // send glDisable(GL_MULTISAMPLE) and exactly one blit, the resolve.
            zvxgltext_state::Get()->multisample = false;
            {
                const recorded_calls calls;
                renderer->EndRenderPass(view);
                EXPECT_TRUE(WasCalled("glDisable", {GL_MULTISAMPLE}));
                EXPECT_EQ(recorded_calls::Count("glBlitNamedFramebuffer") + recorded_calls::Count("glBlitFramebuffer"), 1);
            }
            // The target stays the view's until the view ends.
            EXPECT_EQ(view->current_target, target.resource);
            // Ending the view is what releases current_target. The resolved image must then read
            // back as the clear colour.
            renderer->EndView(view);
            EXPECT_EQ(view->current_target, nullptr);
            ExpectEverywhere(target, kClearBytes);
            renderer->direct_state_access = true;
        });
    }
}

// Beginning pass b while pass a is active logs an error and replaces a with b. Because a is
// multisampled, it must still be resolved, so it reads back its clear colour. The second
// EndRenderPass has no pass left to end and logs that.
TEST_F(GlTargets, PassNestingErrorsAreLoggedAndAReplacedPassIsResolved)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvtest::log_capture log("gl_targets_nesting");
        zvrenderer_framebuffer first;
        zvrenderer_framebuffer second;
        ASSERT_TRUE(MakeColourTarget(first, 16, 16, 2));
        ASSERT_TRUE(MakeColourTarget(second, 16, 16));
        zvrenderer_common_uniforms* view = Pass(renderer, first, kClear, true, false, false, "a");
        const float32 black[4] = {0, 0, 0, 1};
        renderer->BeginRenderPass(view, &second, 0, true, false, false, black, second.GetViewport(), zvstring("b"));
        EXPECT_EQ(zvtest::Narrow(zvxgltext_state::Get()->pass_name), "b");
        EXPECT_EQ(view->current_target, second.resource);
        renderer->EndRenderPass(view);
        renderer->EndRenderPass(view);
        renderer->EndView(view);

        // The exact line logged once for the replacement, including its newline.
        const std::string replaced = "render pass 'b' failed. render pass 'a' is already active\n";
        EXPECT_EQ(log.Count(replaced), 1);
        // Lines are found by the message's first 20 characters, "render pass 'b' fail", and each
        // one must carry the renderer's tag.
        for (const zvtest::log_line& line : log.Lines())
            if (line.text.find(replaced.substr(0, 20)) != std::string::npos)
            {
                EXPECT_EQ(line.tag, "zvrenderer_opengl");
            }
        EXPECT_EQ(log.Count("render pass is not active\n"), 1);
        EXPECT_FALSE(zvxgltext_state::Get()->pass_active);
        ExpectEverywhere(first, kClearBytes);
        // Pass b cleared the second target to black.
        ExpectEverywhere(second, {0, 0, 0});
    });
}

// Even with all clears off, the pass sends the clear colour (0.25, 0.5, 0.75 and 1 as 250, 500,
// 750 and 1000) and the 40 x 20 viewport, and binds the framebuffer exactly once.
TEST_F(GlTargets, PassWithoutClearsStillSetsClearColourAndViewport)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvrenderer_framebuffer target;
        ASSERT_TRUE(MakeColourTarget(target, 40, 20));
        const float32 colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        zvrenderer_common_uniforms* view = nullptr;
        {
            const recorded_calls calls;
            view = Pass(renderer, target, colour, false, false, false, "no clears");
            EXPECT_TRUE(WasCalled("glClearColor", {250, 500, 750, 1000}));
            EXPECT_TRUE(WasCalled("glViewport", {0, 0, 40, 20}));
            EXPECT_EQ(recorded_calls::Count("glClear"), 0);
            EXPECT_EQ(recorded_calls::Count("glBindFramebuffer"), 1);
        }
        EndPass(renderer, view);
        {
            // The same target and colour again: neither is sent twice.
            const recorded_calls calls;
            // The state is unchanged, so both the bind and the clear colour are expected to be
            // filtered out.
            view = Pass(renderer, target, colour, false, false, false, "again");
            EXPECT_EQ(recorded_calls::Count("glClearColor"), 0);
            EXPECT_EQ(recorded_calls::Count("glBindFramebuffer"), 0);
        }
        EndPass(renderer, view);
    });
}

// Asks for multisample level 2 on a depth-only target and gets 0 back. The colour clear is
// ignored. The depth clear goes through glClearBufferfv on GL_DEPTH with 0, never glClear, and
// reversed depth is asserted because the expected 0 depends on it.
TEST_F(GlTargets, DepthOnlyTargetClearsOnlyDepth)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        ASSERT_TRUE(renderer->reversed_depth);
        zvrenderer_framebuffer target;
        ASSERT_TRUE(target.Create(32, 32, 1, zvrenderer_framebuffer::kAttachmentDepth, type_depthmap, target_2d,
                                  false, false, 2, false));
        EXPECT_EQ(target.multisample_level, 0);
        const recorded_calls calls;
        EndPass(renderer, Pass(renderer, target, kClear, true, true, false, "shadow"));
        EXPECT_EQ(recorded_calls::Count("glClear"), 0);
        EXPECT_EQ(recorded_calls::Count("glClearBufferfv"), 1);
        EXPECT_TRUE(WasCalled("glClearBufferfv", {GL_DEPTH, 0, 0}));
    });
}

// Depth writes are turned off first. The depth clear must switch the mask on, clear, and switch it
// back off, in that order, and the cached flag must still read 1.
TEST_F(GlTargets, DepthClearWithDepthWritesOffLeavesThemOff)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvrenderer_framebuffer target;
        ASSERT_TRUE(MakeColourTarget(target, 16, 16, 0, true, false));
        zvrenderer_state state;
        state.depth_write_off = 1;
        renderer->SetRenderState(nullptr, state);
        const recorded_calls calls;
        EndPass(renderer, Pass(renderer, target, kClear, false, true, false, "depth"));
        // Only the names are collected, for the order check. The arguments are checked with
        // WasCalled below.
        std::vector<std::string> clears;
        for (const zvtest::gl_call& call : recorded_calls::Calls())
            if (call.name == "glDepthMask" || call.name == "glClear")
                clears.push_back(call.name);
        EXPECT_EQ(clears, (std::vector<std::string>{"glDepthMask", "glClear", "glDepthMask"}));
        EXPECT_TRUE(WasCalled("glDepthMask", {1}));
        EXPECT_TRUE(WasCalled("glDepthMask", {0}));
        EXPECT_TRUE(WasCalled("glClear", {GL_DEPTH_BUFFER_BIT}));
        EXPECT_EQ(zvxgltext_state::Get()->depth_write_off, 1);
    });
}

// Before any begin, GetResult answers none and leaves samples at 77. After an empty begin and end,
// the query is pending. After Finish it is polled up to 1000 times, and must be ready with 0
// samples.
TEST_F(GlTargets, OcclusionQueryAnswersTwoBeforeAnyEnd)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvrenderer_resource* handle = nullptr;
        ASSERT_TRUE(renderer->CreateOcclusionQuery(handle));
        auto* query = dynamic_cast<zvrenderer_occlusion_query*>(handle);
        ASSERT_NE(query, nullptr);
        uint64 samples = 77;
        EXPECT_EQ(query->GetResult(samples), zvrenderer_occlusion_query::kResultNone);
        EXPECT_EQ(samples, 77u);

        // Nothing drawn between begin and end: zero samples once the driver answers.
        renderer->BeginOcclusionQuery(handle);
        renderer->EndOcclusionQuery(handle);
        EXPECT_TRUE(query->IsPending());
        renderer->Finish();
        int32 result = zvrenderer_occlusion_query::kResultPending;
        for (int i = 0; i < 1000 && result == zvrenderer_occlusion_query::kResultPending; ++i)
            result = query->GetResult(samples);
        EXPECT_EQ(result, zvrenderer_occlusion_query::kResultReady);
        EXPECT_EQ(samples, 0u);
        EXPECT_FALSE(query->IsPending());
        // The caller owns the query handle returned by CreateOcclusionQuery.
        delete handle;
    });
}

// Sets cache values away from the baseline. ResetState is then expected to send 16 attribute-array
// disables, disable primitive restart, select texture unit 0, unbind its 2D texture, clear the
// cache, and rebind the default buffer's vertex array.
TEST_F(GlTargets, ResetStateReturnsToTheBaseline)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvxgltext_state* cache = zvxgltext_state::Get();
        cache->texture_per_unit[3] = 9;
        cache->active_texture_unit = 3;
        cache->primitive_restart = true;
        cache->attributes.identity.vertex_size = 16;
        const recorded_calls calls;
        renderer->ResetState();
        EXPECT_EQ(recorded_calls::Count("glDisableVertexAttribArray"), 16);
        EXPECT_TRUE(WasCalled("glDisable", {GL_PRIMITIVE_RESTART_FIXED_INDEX}));
        EXPECT_TRUE(WasCalled("glActiveTexture", {GL_TEXTURE0}));
        EXPECT_TRUE(WasCalled("glBindTexture", {GL_TEXTURE_2D, 0}));
        EXPECT_EQ(cache->texture_per_unit[3], 0u);
        EXPECT_EQ(cache->active_texture_unit, 0u);
        EXPECT_FALSE(cache->primitive_restart);
        EXPECT_EQ(cache->attributes.identity.vertex_size, 0u);
        EXPECT_EQ(cache->bound_vertex_array,
                  static_cast<zvsysrenderer_resource_opengl_buffer*>(cache->default_buffer.resource)->vertex_array);
    });
}

// The window target uses framebuffer name 0 and has no texture. Reading it fails with the width
// set to 0. Releasing it must issue no GL calls.
TEST_F(GlTargets, WindowTargetIsBorrowed)
{
    Run([&] {
        zvrenderer_framebuffer window;
        window.CreateScreen(800, 600, 0);
        zvrenderer_opengl_framebuffer_resource* resource = GlResource(window);
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->borrowed);
        ASSERT_EQ(resource->framebuffers.count, 1);
        EXPECT_EQ(resource->framebuffers.items[0], 0u);
        EXPECT_EQ(window.GetTexture().Get(), nullptr);
        uint32 width = 10;
        uint32 height = 10;
        zvslist<uint8> pixels;
        EXPECT_FALSE(window.ReadPixels(width, height, pixels));
        EXPECT_EQ(width, 0u);
        const recorded_calls calls;
        window.Release();
        EXPECT_TRUE(recorded_calls::Calls().empty());
    });
}

// ---- drawing into targets: the tests' own shaders in a folder of their own ----

const char kVertexColourShader[] =
    "// vertex shader - begin\n"
    "zv_out vec4 v_color;\n"
    "VS_BEGIN\n"
    "    v_color = zv_Color;\n"
    "    VS_POSITION(vec4(zv_Vertex.xyz, 1.0))\n"
    "VS_END\n"
    "// vertex shader - end\n"
    "// pixel shader - begin\n"
    "zv_in vec4 v_color;\n"
    "PS_BEGIN\n"
    "    PS_COLOR(v_color)\n"
    "PS_END\n"
    "// pixel shader - end\n";

// Passes the vertex xy straight to clip space and samples texture 0 at the first texture
// coordinate. It is written out as screen_texture.qsh.
const char kScreenShader[] =
    "// vertex shader - begin\n"
    "zv_out vec2 v_uv;\n"
    "VS_BEGIN\n"
    "    v_uv = zv_TexCoord0.xy;\n"
    "    gl_Position = vec4(zv_Vertex.xy, 0.0, 1.0);\n"
    "VS_END\n"
    "// vertex shader - end\n"
    "// pixel shader - begin\n"
    "zv_in vec2 v_uv;\n"
    "PS_BEGIN\n"
    "    PS_COLOR(texture2D(ZV_TEXTURE_0, v_uv))\n"
    "PS_END\n"
    "// pixel shader - end\n";

// Fixture whose setup writes the test shaders into a folder named after the test and points the
// shader loader at that folder.
class GlTargetDrawing : public GlTargets
{
protected:
    // The base setup runs first. If it skipped the test or failed fatally, no folder is made.
    void SetUp() override
    {
        GlTargets::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = std::string("targets_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // The folder is removed and recreated, so files left over from an earlier run are never
        // loaded.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        zvtest::WriteFile(folder + "simple_vcolor.qsh", kVertexColourShader);
        zvtest::WriteFile(folder + "screen_texture.qsh", kScreenShader);
        // The shader folder is set inside Run, on the same thread the tests draw from.
        Run([this] { zvxglshader::SetShaderFolder(zvtest::FromUtf8(folder)); });
    }

    // The vertex-colour program and a 64 x 64 target with depth and stencil (render thread).
    static bool MakeDrawing(zvshader_simple_vcolor& material, zvrenderer_framebuffer& target)
    {
        // If the program fails to build, the && stops the target from being created.
        return material.Build() && MakeColourTarget(target, 64, 64, 0, true, true);
    }

    // Everything drawn, no depth test, no culling (render thread).
    static void DrawState(zvrenderer_opengl* renderer, zvrenderer_common_uniforms* view)
    {
        renderer->SetRenderStateValues(view, zvrenderer_blend(), 0, 1, 1, 0);
    }

    // Two triangles over the rectangle (clip space) in one colour.
    static zvslist<zvrenderer_vertex_colored> Rectangle(float32 x0, float32 y0, float32 x1, float32 y1,
                                                      const float32 (&colour)[4])
    {
        // Two triangles that share the diagonal from (x0, y0) to (x1, y1). Each vertex holds the
        // colour and then the position, with z = 0 and w = 1.
        const float32 corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
        zvslist<zvrenderer_vertex_colored> vertices;
        for (const auto& corner : corners)
            vertices.Append(zvrenderer_vertex_colored{{colour[0], colour[1], colour[2], colour[3]},
                                                      {corner[0], corner[1], 0, 1}});
        return vertices;
    }

    std::string folder;
};

const float32 kRed[4] = {1, 0, 0, 1};

// Filled by CaptureWindow with 800 x 600 bottom-up RGB bytes.
std::vector<uint8> g_window_pixels;

// Reads the window framebuffer, name 0, with pack alignment 1, so each 800-pixel row is exactly
// 2400 bytes with no padding.
void GLAPIENTRY CaptureWindow()
{
    g_window_pixels.assign(size_t(800) * 600 * 3, 0);
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    zvgl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    zvgl.ReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, g_window_pixels.data());
}

// The rectangle spans clip x from -1 to 0, which is pixels 0 to 31 of 64. So (10, 32) must be red
// and (54, 32) the clear colour, both in the target and in the blitted copy.
TEST_F(GlTargetDrawing, TriangleOverTheLeftHalfReadsBackAndBlits)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvshader_simple_vcolor material;
        zvrenderer_framebuffer target;
        zvrenderer_framebuffer copy;
        ASSERT_TRUE(MakeDrawing(material, target));
        ASSERT_TRUE(MakeColourTarget(copy, 64, 64));
        zvrenderer_common_uniforms* view = Pass(renderer, target, kClear, true, true, true, "triangle");
        DrawState(renderer, view);
        renderer->DrawImmediateColored(view, &material, zvrenderer::kTriangles, Rectangle(-1, -1, 0, 1, kRed));
        EndPass(renderer, view);
        renderer->BlitFramebuffer(target, -1, copy, 0, 0, 0, 64, 64, 0, 0, 64, 64, false);
        for (zvrenderer_framebuffer* read : {&target, &copy})
        {
            uint32 width = 64;
            uint32 height = 64;
            zvslist<uint8> pixels;
            ASSERT_TRUE(read->ReadPixels(width, height, pixels));
            EXPECT_EQ(PixelAt(pixels, width, 10, 32), (std::vector<int>{255, 0, 0}));
            EXPECT_EQ(PixelAt(pixels, width, 54, 32), kClearBytes);
        }
    });
}

// The quad spans -1 to -0.5 on each axis, a quarter of 64, so 16 x 16 = 256 samples. The query is
// polled until it stops being pending. Once a result has been read, the next GetResult answers
// none.
TEST_F(GlTargetDrawing, OcclusionQueryCountsTheSamplesOfAQuad)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvshader_simple_vcolor material;
        zvrenderer_framebuffer target;
        ASSERT_TRUE(MakeDrawing(material, target));
        zvrenderer_resource* handle = nullptr;
        ASSERT_TRUE(renderer->CreateOcclusionQuery(handle));
        auto* query = static_cast<zvrenderer_occlusion_query*>(handle);
        zvrenderer_common_uniforms* view = Pass(renderer, target, kClear, true, false, false, "occlusion");
        DrawState(renderer, view);
        renderer->BeginOcclusionQuery(handle);
        // 16 x 16 pixels in the lower left corner.
        renderer->DrawImmediateColored(view, &material, zvrenderer::kTriangles, Rectangle(-1, -1, -0.5f, -0.5f, kRed));
        renderer->EndOcclusionQuery(handle);
        EndPass(renderer, view);
        uint64 samples = 0;
        int32 result = query->GetResult(samples);
        while (result == zvrenderer_occlusion_query::kResultPending)
        {
            EXPECT_TRUE(query->IsPending());
            result = query->GetResult(samples);
        }
        EXPECT_EQ(result, zvrenderer_occlusion_query::kResultReady);
        EXPECT_EQ(samples, 256u);
        EXPECT_EQ(query->GetResult(samples), zvrenderer_occlusion_query::kResultNone);
        delete handle;
    });
}

// Creates the 800 x 600 bundle and checks that its target is a 4-sample RGBA target with two
// renderbuffers and one texture in its material. It then draws red over the top half and checks
// the window's framebuffer as Present hands it over.
TEST_F(GlTargetDrawing, ScreenBundlePresentsItsImageInTheWindow)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvtest::log_capture log("gl_targets_screen");
        zvrenderer_utility_framebuffer_resources* bundle = nullptr;
        ASSERT_TRUE(zvrenderer_utility_framebuffer_resources::Create(bundle, 0, 800, 600, zvrenderer_screen_size{}));
        EXPECT_EQ(log.Count("resolution=800px  ss=0.00mm  ->  res=800\n"), 1);
        EXPECT_EQ(log.Count("create fbo = 800 600\n"), 1);
        zvrenderer_framebuffer* screen = zvrenderer_utility_framebuffer_resources::GetFramebuffer(bundle);
        zvrenderer_opengl_framebuffer_resource* resource = GlResource(*screen);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(screen->texture_type, type_rgba);
        EXPECT_TRUE(resource->multisampled);
        EXPECT_EQ(resource->renderbuffers.count, 2);
        EXPECT_EQ(zvrenderer_samples_of(screen->multisample_level), 4);
        EXPECT_EQ(bundle->material.textures.count, 1u);

        // The application's frame: the clear colour, red over the top half.
        zvshader_simple_vcolor material;
        ASSERT_TRUE(material.Build());
        renderer->BeginFrame();
        zvrenderer_common_uniforms* view = Pass(renderer, *screen, kClear, true, true, true, "application");
        DrawState(renderer, view);
        renderer->DrawImmediateColored(view, &material, zvrenderer::kTriangles, Rectangle(-1, 0, 1, 1, kRed));
        EndPass(renderer, view);
        renderer->EndFrame();
        // The window's framebuffer as it is handed to the swap (the frame terminator runs just
        // before it).
        const PFNGLFRAMETERMINATORGREMEDYPROC terminator = zvgl.FrameTerminatorGREMEDY;
        zvgl.FrameTerminatorGREMEDY = CaptureWindow;
        g_window_pixels.clear();
        zvrenderer_utility_framebuffer_resources::Present(bundle);
        zvgl.FrameTerminatorGREMEDY = terminator;
        ASSERT_EQ(g_window_pixels.size(), size_t(800) * 600 * 3);
        // Rows bottom-up: the image stands upright in the window.
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{400, 290}, std::pair{790, 310}, std::pair{790, 590}})
        {
            const size_t at = (size_t(y) * 800 + size_t(x)) * 3;
            EXPECT_EQ((std::vector<int>{g_window_pixels[at], g_window_pixels[at + 1], g_window_pixels[at + 2]}),
                      y < 300 ? kClearBytes : (std::vector<int>{255, 0, 0}))
                << x << " " << y;
        }
        zvrenderer_utility_framebuffer_resources::Destroy(bundle);
    });
}

// With a ring of four elements, the fifth frame comes back to element 0 and must wait on the fence
// recorded in frame 0. After five frames the ring position is 5 mod 4 = 1.
TEST_F(GlTargetDrawing, FiveFramesWaitOnceForTheFirstRingElement)
{
    Run([&] {
        zvrenderer_opengl* renderer = Renderer();
        zvshader_simple_vcolor material;
        zvrenderer_framebuffer target;
        ASSERT_TRUE(MakeDrawing(material, target));
        zvxgltext_state* cache = zvxgltext_state::Get();
        ASSERT_EQ(cache->ring.count, 4);
        const recorded_calls calls;
        int64 first_fence = 0;
        for (int frame = 0; frame < 5; ++frame)
        {
            renderer->BeginFrame();
            // Taken after BeginFrame of the first frame, when element 0 holds that frame's fence.
            if (frame == 0)
                first_fence = zvtest::GlNumber(cache->ring.items[0]->fence);
            zvrenderer_common_uniforms* view = renderer->BeginView(&target);
            renderer->BeginRenderPass(view, &target, 0, true, false, false, kClear, target.GetViewport(),
                                      zvstring("frame"));
            DrawState(renderer, view);
            renderer->DrawImmediateColored(view, &material, zvrenderer::kTriangles, Rectangle(-1, -1, 0, 0, kRed));
            renderer->EndRenderPass(view);
            renderer->EndView(view);
            renderer->EndFrame();
        }
        ASSERT_NE(first_fence, 0);
        // One wait (however many polls it takes) on the first element's fence, and none before
        // the ring came round to it.
        int episodes = 0;
        // Only glClientWaitSync calls update the previous flag. Consecutive polls on the first
        // fence therefore count as one wait, even with other calls in between.
        bool previous = false;
        for (const zvtest::gl_call& call : recorded_calls::Calls())
        {
            if (call.name != "glClientWaitSync")
                continue;
            const bool on_first = call.args.at(0) == first_fence;
            episodes += on_first && !previous ? 1 : 0;
            previous = on_first;
        }
        EXPECT_EQ(episodes, 1);
        EXPECT_EQ(cache->ring_position, 1u);
    });
}
}  // namespace
