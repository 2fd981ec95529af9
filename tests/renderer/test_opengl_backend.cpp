// The OpenGL backend on the test display's driver: context start with its baseline state, depth
// convention and streaming ring, debug output, the state cache's skipped and sent calls (counted
// through the entry-point table), buffer resources, GL names, and release without a context.
#include "renderer/zvrenderer_opengl.h"

#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxglshader.h"
#include "renderer/zvxgltext_state.h"
#include "zvtest_child.h"
#include "zvtest_gl.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace
{
// ---- counted GL calls: wrappers that record a call and pass it on ----
std::vector<std::string> g_calls;
// Copy of the driver's entry-point table taken by InstallCounters. Every wrapper forwards through
// it, and tests write it back into zvgl after counting so that later calls reach the driver
// directly.
zvgl_functions g_real;

// Builds the text that a wrapper records and that expectations compare against. For example,
// Call("glPolygonOffset", {-2, 4}) gives "glPolygonOffset(-2, 4)". Both sides are built here, so
// their formatting always agrees.
std::string Call(const char* name, std::initializer_list<double> args)
{
    std::string text = name;
    text += '(';
    bool first = true;
    for (const double a : args)
    {
        char number[32];
        // %g prints whole numbers without a fraction, so 4 becomes "4" rather than "4.000000"; 32
        // bytes hold any double printed this way.
        std::snprintf(number, sizeof(number), "%g", a);
        // The separator goes before every argument except the first, so an empty list gives
        // "name()".
        text += first ? "" : ", ";
        text += number;
        first = false;
    }
    return text + ')';
}

// Turns one call argument into a double for Call. Pointer arguments, such as the name arrays of
// the delete calls, are recorded as 0. That is why a one-name delete is expected as
// Call("glDeleteBuffers", {1, 0}).
template <typename T>
double Number(T value)
{
    // if constexpr keeps double(value) from being instantiated for pointer types, where that
    // conversion would not compile.
    if constexpr (std::is_pointer_v<T>)
        return 0;  // arrays are not recorded
    else
        return double(value);
}

// The wrapper for one table slot: records "<name>(<arguments>)" and calls the real function.
template <typename F>
struct counter;
// Specialisation for function pointers with the GL calling convention. It unpacks the return and
// argument types, so Wrap has exactly the signature of the slot it replaces.
template <typename R, typename... A>
struct counter<R(GLAPIENTRY*)(A...)>
{
    // Each (Slot, Name) pair instantiates its own static function. This gives every table slot a
    // distinct wrapper whose only state is g_calls and g_real.
    template <auto Slot, const char* Name>
    static R GLAPIENTRY Wrap(A... args)
    {
        // The call is recorded before it is forwarded, so g_calls keeps the order in which the
        // code under test issued its calls.
        g_calls.push_back(Call(Name, {Number(args)...}));
        // Forwards through the saved table, not the live one. The live table now holds this
        // wrapper, so calling through it would recurse.
        return (g_real.*Slot)(args...);
    }
};

// X-macro listing the counted slots; it generates both the name strings and the installation. Only
// these thirteen entry points are recorded, and every other slot is left untouched and reaches the
// driver unrecorded.
#define ZVTEST_COUNTED(X) \
    X(Enable) X(Disable) X(Hint) X(CullFace) X(DepthFunc) X(DepthMask) X(BlendFuncSeparate) X(PolygonOffset) \
    X(Viewport) X(StencilFunc) X(StencilOp) X(DeleteBuffers) X(DeleteVertexArrays)
// Each name is a namespace-scope array with static storage. Such an array can serve as Wrap's
// const char* template argument, which a string literal cannot.
#define ZVTEST_NAME(name) constexpr char kName##name[] = "gl" #name;
ZVTEST_COUNTED(ZVTEST_NAME)
#undef ZVTEST_NAME

// Keeps the real table and puts the counting wrappers in its place.
void InstallCounters(zvgl_functions& table)
{
    // The table must hold the driver's functions when this runs. If it were already wrapped,
    // g_real would receive wrappers that forward to themselves.
    g_real = table;
#define ZVTEST_WRAP(name) \
    table.name = counter<decltype(table.name)>::Wrap<&zvgl_functions::name, kName##name>;
    ZVTEST_COUNTED(ZVTEST_WRAP)
#undef ZVTEST_WRAP
    g_calls.clear();
}
#undef ZVTEST_COUNTED

// Linear search for an exact match; order and duplicates in the list do not matter.
bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    for (const std::string& one : list)
        if (one == item)
            return true;
    return false;
}

// Reports whether the renderer added the reversed-depth define to the shader compiler's global
// define list. The tests check it together with renderer->reversed_depth so that the flag and the
// shaders agree.
bool HasReversedDefine()
{
    for (const zvstring& define : zvxglshader::GlobalDefines())
        if (zvtest::Narrow(define) == "ZV_SHADER_USE_DEPTH_IS_ZERO_TO_ONE_AND_REVERSED")
            return true;
    return false;
}

// The context's start counted from its first call on.
class OpenGlStart : public zvtest_gl_test
{
protected:
    // The hook is set before the base SetUp creates the context, so the table is wrapped as soon
    // as it is loaded and g_calls holds start-up calls from the first one on.
    void SetUp() override
    {
        zvwinogl::SetTableHook(InstallCounters);
        zvtest_gl_test::SetUp();
    }
    void TearDown() override
    {
        zvtest_gl_test::TearDown();
        // The hook is cleared only after the session is gone, so later fixtures get unwrapped
        // tables.
        zvwinogl::SetTableHook(nullptr);
    }
};

TEST_F(OpenGlStart, CoreContextWithReversedDepthAndAPersistentRing)
{
    // A copy is taken first, because the Run and InitAgain calls below can add further calls to
    // g_calls.
    std::vector<std::string> start_calls = g_calls;
    EXPECT_EQ(zvrenderer::HandshakeState(), 3);
    zvrenderer_opengl* renderer = Renderer();
    EXPECT_EQ(renderer->gl_version, 45);
    EXPECT_EQ(renderer->profile, zvrenderer_opengl::kProfileCore);
    EXPECT_TRUE(renderer->reversed_depth);
    EXPECT_TRUE(HasReversedDefine());
    EXPECT_EQ(zvtest::Narrow(zvxglshader::GetShaderFolder()), "./shader/");
    EXPECT_EQ(zvxglshader::BuiltinBlocks().Count(), 2);
    EXPECT_FALSE(renderer->SupportsMultiDrawIndirect());
    EXPECT_FALSE(renderer->SupportsViewportIndexed());
    EXPECT_FALSE(renderer->IsTextureOriginTop());
    EXPECT_EQ(zvrenderer_opengl::GlRenderer(), renderer);

    // Core profile: none of the compatibility hints; depth runs the reversed way.
    for (const std::string& call : start_calls)
        EXPECT_EQ(call.rfind("glHint", 0), std::string::npos) << call;
    // With reversed depth the baseline depth function is GL_GREATER. The child test without clip
    // control expects GL_LESS instead.
    EXPECT_TRUE(Contains(start_calls, Call("glDepthFunc", {GL_GREATER})));
    EXPECT_TRUE(Contains(start_calls, Call("glBlendFuncSeparate", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA})));

    // The checks are kept in a lambda so the same ones run before and after InitAgain. An ASSERT
    // inside it returns only from the lambda.
    const auto check_ring = [] {
        const zvxgltext_state* cache = zvxgltext_state::Get();
        ASSERT_NE(cache, nullptr);
        // Four streaming buffers, each of 2097152 vertex bytes (2 MiB) and 262144 index bytes (256
        // KiB). The non-null pointers show that every buffer stays mapped.
        ASSERT_EQ(cache->ring.Count(), 4);
        for (const zvstreaming_buffer* element : cache->ring)
        {
            EXPECT_EQ(element->buffer.vertex_size, 2097152u);
            EXPECT_EQ(element->buffer.index_size, 262144u);
            EXPECT_NE(element->buffer.vertex_pointer, nullptr);
            EXPECT_NE(element->buffer.index_pointer, nullptr);
            EXPECT_NE(element->buffer.vertex_array, 0u);
        }
        const int32* factors = cache->blend_factors;
        // Packs the four blend factors as decimal digits, so 4747 reads as 4, 7, 4, 7. This works
        // only because each factor is below 10.
        EXPECT_EQ(factors[0] * 1000 + factors[1] * 100 + factors[2] * 10 + factors[3], 4747);
        ASSERT_NE(cache->default_buffer.resource, nullptr);
    };
    Run(check_ring);
    ASSERT_TRUE(session->InitAgain());
    Run(check_ring);
    EXPECT_EQ(zvrenderer::HandshakeState(), 3);
}

// Checks that need a process of their own run the test program again (not a bare fork: the X
// connection and the driver's once-read settings must be fresh); outside such a run they skip.
constexpr char kChildVariable[] = "ZVTEST_GL_CHILD";

bool InChild() { return std::getenv(kChildVariable) != nullptr; }

// Runs the named test in a new program with the given extra environment; true when it passed.
bool PassesInOwnProcess(const char* test, const char* variable, const char* value)
{
    // variable and value may both be null when the child needs no extra environment, as the
    // release test passes.
    return zvtest_passes_in_own_process(kChildVariable, test, variable, value, 60);
}

TEST(OpenGlStartChild, WithoutClipControlDepthStaysLessAndTheDefineIsGone)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    // Mesa's MESA_EXTENSION_OVERRIDE with a leading minus hides GL_ARB_clip_control from the
    // child's context.
    EXPECT_TRUE(PassesInOwnProcess("OpenGlChildBody.WithoutClipControl", "MESA_EXTENSION_OVERRIDE",
                                   "-GL_ARB_clip_control"));
}

TEST(OpenGlChildBody, WithoutClipControl)
{
    // Outside a child run this body only skips, so a normal test run reports it as skipped, not
    // failed.
    if (!InChild())
        GTEST_SKIP() << "runs inside OpenGlStartChild";
    // Counting is on only while the session starts, so g_calls holds just the start-up calls.
    zvwinogl::SetTableHook(InstallCounters);
    zvtest_gl_session session;
    zvwinogl::SetTableHook(nullptr);
    ASSERT_TRUE(session.Ready());
    EXPECT_FALSE(session.Renderer()->reversed_depth);
    EXPECT_FALSE(HasReversedDefine());
    // Without clip control the depth convention stays the usual one: GL_LESS is sent and
    // GL_GREATER never is.
    EXPECT_TRUE(Contains(g_calls, Call("glDepthFunc", {GL_LESS})));
    EXPECT_FALSE(Contains(g_calls, Call("glDepthFunc", {GL_GREATER})));
}

TEST(OpenGlDebugCallback, LogsByTypeAndSeverity)
{
    struct debug_case
    {
        GLenum type;
        GLenum severity;
        // The expected line is compared whole, so a case with text requires exactly one log line.
        std::string line;  // empty: nothing written
    };
    // Medium-severity 'other' messages are dropped. High severity gets the "ERROR:" prefix and no
    // severity field. Lower severities print the severity as its decimal enum value, for example
    // GL_DEBUG_SEVERITY_MEDIUM_ARB as 37191. Unlisted types, such as 0x1234, are named 'unknown'.
    const debug_case cases[] = {
        {GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_MEDIUM_ARB, ""},
        {GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_HIGH_ARB, "ERROR:  gl debug output:  type='other'  id=7  mesg='m'"},
        {GL_DEBUG_TYPE_ERROR_ARB, GL_DEBUG_SEVERITY_MEDIUM_ARB,
         "gl debug output:  type='error'  id=7  severity=37191  mesg='m'"},
        {0x1234, GL_DEBUG_SEVERITY_LOW_ARB, "gl debug output:  type='unknown'  id=7  severity=37192  mesg='m'"},
        {GL_DEBUG_TYPE_PERFORMANCE_ARB, GL_DEBUG_SEVERITY_HIGH_ARB,
         "ERROR:  gl debug output:  type='performance'  id=7  mesg='m'"},
    };
    for (const debug_case& c : cases)
    {
        // A fresh capture for each case, so the line count starts at zero every time.
        zvtest::log_capture log("gl_debug_callback");
        // Message "m" of length 1 with id 7, matching the "id=7" and "mesg='m'" in the expected
        // lines; the user pointer is null.
        zvrenderer_opengl::DebugCallback(GL_DEBUG_SOURCE_API_ARB, c.type, 7, c.severity, 1, "m", nullptr);
        const std::vector<zvtest::log_line> lines = log.Lines();
        if (c.line.empty())
        {
            EXPECT_TRUE(lines.empty()) << c.type;
            continue;
        }
        // ASSERT stops the test before lines[0] is read when the count is wrong.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].tag, "zvrenderer_opengl");
        EXPECT_EQ(lines[0].text, c.line);
    }
}

using OpenGlBackend = zvtest_gl_test;

TEST_F(OpenGlBackend, DebugOutputBringsDriverErrorsToTheLog)
{
    zvtest::log_capture log("gl_debug_output");
    Run([this] {
        zvrenderer_opengl* renderer = Renderer();
        ASSERT_TRUE(renderer->SupportsDebugOutput());
        // Debug output starts off even though the driver supports it.
        EXPECT_FALSE(renderer->IsDebugOutputEnabled());
        renderer->SetDebugOutput(true);
        EXPECT_TRUE(renderer->IsDebugOutputEnabled());
        // glEnable(0) raises GL_INVALID_ENUM. While debug output is on, the driver reports it
        // through the callback.
        zvgl.Enable(0);
        renderer->SetDebugOutput(false);
        EXPECT_FALSE(renderer->IsDebugOutputEnabled());
        // The same invalid call with output off must not reach the log. GetError then clears the
        // error flag it left behind.
        zvgl.Enable(0);
        zvgl.GetError();
    });
    // Exactly one error line, which comes from the first glEnable(0) only.
    EXPECT_EQ(log.Count("gl debug output:  type='error'"), 1) << log.Text();
}

TEST_F(OpenGlBackend, StateCacheSendsOnlyWhatChanges)
{
    struct cache_case
    {
        const char* name;
        // `before` runs with counting on, but g_calls is cleared after it, so only `action`'s
        // calls are compared.
        std::function<void(zvrenderer_opengl&)> before;  // not counted
        std::function<void(zvrenderer_opengl&)> action;
        std::vector<std::string> expected;
    };
    zvrenderer_state plain;
    plain.blend = false;
    zvrenderer_state blended = plain;
    blended.blend = true;
    // Colour factors 1 and 0 show up in the expected call as GL_ONE and GL_ZERO. The alpha factors
    // keep GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
    blended.source_colour = 1;
    blended.destination_colour = 0;
    zvrenderer_state factors_only = plain;
    factors_only.source_colour = 1;
    factors_only.destination_colour = 0;
    zvrenderer_state front = plain;
    // cull_mode 1 is sent as GL_FRONT, as the "front after back culling" case expects.
    front.cull_mode = 1;
    const zvrenderer_viewport viewport{0, 0, 640, 480, 1.25f};
    zvrenderer_viewport other_aspect = viewport;
    other_aspect.aspect = 2.0f;

    // Each case's expected list is the exact call sequence. For an identical state sent a second
    // time, the only call that still goes out is the depth function.
    const cache_case cases[] = {
        {"identical state again",
         [&](zvrenderer_opengl& r) { r.SetRenderState(nullptr, plain); },
         [&](zvrenderer_opengl& r) { r.SetRenderState(nullptr, plain); },
         {Call("glDepthFunc", {GL_GREATER})}},
        {"factors while blending is off",
         [&](zvrenderer_opengl& r) { r.SetRenderState(nullptr, plain); },
         [&](zvrenderer_opengl& r) { r.SetRenderStateValues(nullptr, factors_only, 2, 0, 0, 2); },
         {}},
        {"factors sent when blending comes on",
         [&](zvrenderer_opengl& r) { r.SetRenderStateValues(nullptr, factors_only, 2, 0, 0, 2); },
         [&](zvrenderer_opengl& r) { r.SetRenderStateValues(nullptr, blended, 2, 0, 0, 2); },
         {Call("glEnable", {GL_BLEND}), Call("glBlendFuncSeparate", {GL_ONE, GL_ZERO, GL_SRC_ALPHA,
                                                                      GL_ONE_MINUS_SRC_ALPHA})}},
        {"front after back culling",
         [&](zvrenderer_opengl& r) { r.SetRenderState(nullptr, plain); },
         [&](zvrenderer_opengl& r) { r.SetRenderStateValues(nullptr, front, 1, 0, 0, 2); },
         {Call("glCullFace", {GL_FRONT})}},
        {"depth switches",
         [&](zvrenderer_opengl& r) { r.SetRenderState(nullptr, plain); },
         [&](zvrenderer_opengl& r) { r.SetRenderStateValues(nullptr, plain, 2, 1, 1, 1); },
         {Call("glDisable", {GL_DEPTH_TEST}), Call("glDepthMask", {0}), Call("glDepthFunc", {GL_EQUAL})}},
        {"polygon offset, reversed depth",
         [&](zvrenderer_opengl& r) { r.DisablePolygonOffset(nullptr); },
         [&](zvrenderer_opengl& r) { r.SetPolygonOffset(nullptr, 2, 4); },
         {Call("glEnable", {GL_POLYGON_OFFSET_FILL}), Call("glPolygonOffset", {-2, 4})}},
        {"polygon offset, normal depth",
         [&](zvrenderer_opengl& r) {
             // Caches an offset under reversed depth, then flips the flag without any GL call.
             r.SetPolygonOffset(nullptr, 2, 4);
             r.reversed_depth = false;
         },
         [&](zvrenderer_opengl& r) {
             // The same (2, 4) request goes out as (2, -4) under normal depth, whereas under
             // reversed depth it went out as (-2, 4). The repeat sends nothing. No glEnable is
             // expected because the offset is already enabled.
             r.SetPolygonOffset(nullptr, 2, 4);
             r.SetPolygonOffset(nullptr, 2, 4);
             // The flag is put back so later cases, and the rest of the session, run with reversed
             // depth again.
             r.reversed_depth = true;
         },
         {Call("glPolygonOffset", {2, -4})}},
        {"viewport differing in aspect only",
         [&](zvrenderer_opengl& r) { r.SetViewport(nullptr, viewport); },
         [&](zvrenderer_opengl& r) { r.SetViewport(nullptr, other_aspect); },
         {}},
        {"stencil test",
         [](zvrenderer_opengl&) {},
         [](zvrenderer_opengl& r) { r.SetStencilTest(nullptr, 5, true); },
         {Call("glStencilFunc", {GL_EQUAL, 5, 5}), Call("glStencilOp", {GL_KEEP, GL_KEEP, GL_KEEP})}},
        {"stencil enable once",
         [](zvrenderer_opengl& r) { r.EnableStencilTest(nullptr, false); },
         [](zvrenderer_opengl& r) {
             r.EnableStencilTest(nullptr, true);
             // The second enable with the same value is skipped by the cache.
             r.EnableStencilTest(nullptr, true);
         },
         {Call("glEnable", {GL_STENCIL_TEST})}},
    };
    Run([&] {
        InstallCounters(zvgl);
        zvrenderer_opengl& renderer = *Renderer();
        for (const cache_case& c : cases)
        {
            c.before(renderer);
            g_calls.clear();
            c.action(renderer);
            EXPECT_EQ(g_calls, c.expected) << c.name;
        }
        // After every case the cache still holds the first viewport: width 640 and aspect 1.25.
        const zvrenderer_viewport& cached = zvxgltext_state::Get()->viewport;
        EXPECT_EQ(cached.width, 640);
        EXPECT_EQ(cached.aspect, 1.25f);
        zvgl = g_real;
    });
}

TEST_F(OpenGlBackend, BufferResourcesUploadBindAndClearTheCache)
{
    Run([] {
        zvxgltext_state* cache = zvxgltext_state::Get();
        ASSERT_NE(cache, nullptr);

        // Uploading empty lists creates no GL objects, so every name and size stays 0.
        auto* empty = new zvsysrenderer_resource_opengl_buffer(false, false);
        empty->UploadVertices(zvslist<uint8>(), true, true);
        empty->UploadIndices(zvslist<uint16>(), false, false);
        EXPECT_EQ(empty->vertex_buffer, 0u);
        EXPECT_EQ(empty->vertex_size, 0u);
        EXPECT_EQ(empty->index_buffer, 0u);
        EXPECT_EQ(empty->index_size, 0u);
        delete empty;

        // This buffer gets a vertex array at construction, and the cache records it as bound.
        auto* buffer = new zvsysrenderer_resource_opengl_buffer(true, true);
        EXPECT_NE(buffer->vertex_array, 0u);
        EXPECT_EQ(cache->bound_vertex_array, buffer->vertex_array);
        // 64 bytes, each 7. The mapped pointer lets the test read the last byte back.
        buffer->UploadVertices(zvrenderer_byte_list(64, 7), true, true);
        zvslist<uint16> indices;
        for (uint16 i = 0; i < 6; ++i)
            indices.Append(i);
        // Six uint16 indices give 6 × 2 = 12 bytes.
        buffer->UploadIndices(indices, true, false);
        EXPECT_NE(buffer->vertex_buffer, 0u);
        EXPECT_EQ(buffer->vertex_size, 64u);
        ASSERT_NE(buffer->vertex_pointer, nullptr);
        EXPECT_EQ(static_cast<const uint8*>(buffer->vertex_pointer)[63], 7);
        EXPECT_EQ(buffer->index_size, 12u);
        EXPECT_EQ(buffer->index_pointer, nullptr);  // rewritten in place, not mapped

        // The cached binding is zeroed so that Bind has to set all three bindings again.
        cache->bound_vertex_array = 0;
        buffer->Bind();
        EXPECT_EQ(cache->bound_vertex_array, buffer->vertex_array);
        EXPECT_EQ(cache->bound_element_buffer, buffer->index_buffer);
        EXPECT_EQ(cache->bound_array_buffer, buffer->vertex_buffer);

        // Counting covers only the destructor.
        InstallCounters(zvgl);
        delete buffer;
        zvgl = g_real;
        // One vertex-array delete followed by two buffer deletes, each for one name; the name
        // array is recorded as 0.
        EXPECT_EQ(g_calls, (std::vector<std::string>{Call("glDeleteVertexArrays", {1, 0}),
                                                      Call("glDeleteBuffers", {1, 0}),
                                                      Call("glDeleteBuffers", {1, 0})}));
        // Deleting the buffer resets to 0 each cache binding that held its names.
        EXPECT_EQ(cache->bound_vertex_array, 0u);
        EXPECT_EQ(cache->bound_array_buffer, 0u);
        EXPECT_EQ(cache->bound_element_buffer, 0u);
    });
}

TEST(OpenGlNames, AreCutAndKeptAscii)
{
    char label[64];
    // A 70-character name is cut to 63 characters plus a terminator.
    zvrenderer_gl_name(zvstring(std::string(70, 'k').c_str()), label);
    EXPECT_EQ(std::string(label), std::string(63, 'k'));
    EXPECT_EQ(label[63], 0);

    char name[256];
    // Filling with 'x' first lets the loop at 408 prove that every byte after the text is zeroed,
    // not just one terminator.
    std::fill(std::begin(name), std::end(name), 'x');
    // Two characters outside ASCII; each becomes '?', so the result is "c?!?".
    const char16_t text[] = {u'c', 0x00E9, u'!', 0x2020, 0};
    zvrenderer_gl_name(zvstring(text), name);
    EXPECT_EQ(std::string(name), "c?!?");
    for (int i = 4; i < 256; ++i)
        ASSERT_EQ(name[i], 0) << i;
}

TEST(OpenGlExtensionLines, FollowProfileVersionAndFlags)
{
    struct extension_case
    {
        int32 version;
        bool core;
        bool es;
        std::string lines;
    };
    const std::string ubo = "#extension GL_ARB_uniform_buffer_object : enable\n";
    const std::string gpu4 = "#extension GL_EXT_gpu_shader4 : enable\n";
    const std::string array = "#extension GL_EXT_texture_array : enable\n";
    const std::string separate = "#extension GL_ARB_separate_shader_objects : enable\n";
    const std::string location = "#extension GL_ARB_explicit_attrib_location : enable\n";
    // The compatibility profile at version 21 gets all five lines, and at version 32 drops
    // gpu_shader4 and texture_array. Core at 45 needs none, and core at 32 keeps only explicit
    // locations. ES 20 gets texture_array and explicit locations, and ES 30 only explicit
    // locations.
    const extension_case cases[] = {
        {21, false, false, ubo + gpu4 + array + separate + location},
        {32, false, false, ubo + separate + location},
        {45, true, false, ""},
        {32, true, false, location},
        {20, false, true, array + location},
        {30, false, true, location},
    };
    zvrenderer_opengl renderer;
    // Every feature flag is on, so only the version, profile and ES arguments decide which lines
    // appear.
    renderer.uniform_buffer = renderer.gpu_shader4 = renderer.texture_array = renderer.explicit_location = true;
    for (const extension_case& c : cases)
    {
        // The "#version\n" prefix checks that lines are appended after the existing text, not put
        // in its place.
        zvstring text("#version\n");
        renderer.AppendExtensionLines(text, c.version, c.core, c.es);
        EXPECT_EQ(zvtest::Narrow(text), "#version\n" + c.lines) << c.version << c.core << c.es;
    }
}

// The renderer deleted where its context is not current (as by the static clean-up at exit) only
// frees memory: no GL call reaches the table.
TEST(OpenGlRelease, WithoutTheContextNoGlCall)
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    // Null variable and value: the child needs no extra environment.
    EXPECT_TRUE(PassesInOwnProcess("OpenGlChildBody.ReleaseOffTheRenderThread", nullptr, nullptr));
}

TEST(OpenGlChildBody, ReleaseOffTheRenderThread)
{
    if (!InChild())
        GTEST_SKIP() << "runs inside OpenGlRelease";
    zvtest_gl_session session;
    ASSERT_TRUE(session.Ready());
    // Counters are installed after the session is ready, so only calls made during release are
    // counted.
    InstallCounters(zvgl);
    zvrenderer::ReleaseCurrent();
    zvgl = g_real;
    EXPECT_TRUE(g_calls.empty());
    // The release also removes the state cache and clears the static renderer pointer.
    EXPECT_EQ(zvxgltext_state::Get(), nullptr);
    EXPECT_EQ(zvrenderer_opengl::GlRenderer(), nullptr);
}
}  // namespace
