// The OpenGL renderer's life: construction, context initialisation with the end of the render-
// thread handshake, the baseline GL state, debug output, presentation and release. The drawing
// operations build on what is set here.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxglshader.h"
#include "renderer/zvxgltext_state.h"
#include "shared/system/windows/zvwinogl.h"

#include <atomic>
#include <new>

namespace
{
// Holds the renderer whose context is ready. It is stored only after InitContext succeeds, and the
// destructor clears it only if it still points at that same object, so GlRenderer returns null
// before any init and after the owning renderer is gone.
std::atomic<zvrenderer_opengl*> g_gl_renderer{nullptr};

// The streaming ring has four elements, each with 0x200000 vertex bytes (2 MiB) and 0x40000 index
// bytes (256 KiB). That makes 8 MiB of vertex space and 1 MiB of index space over the whole ring.
constexpr uint32 kRingElements = 4;
constexpr uint32 kRingVertexBytes = 0x200000;
constexpr uint32 kRingIndexBytes = 0x40000;

// This global shader define is added when InitContext selects the reversed zero-to-one depth
// convention, and removed otherwise.
const char kReversedDepthDefine[] = "ZV_SHADER_USE_DEPTH_IS_ZERO_TO_ONE_AND_REVERSED";

const char* DebugTypeName(GLenum type)
{
    switch (type)
    {
        case GL_DEBUG_TYPE_ERROR_ARB: return "error";
        case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB: return "deprecated";
        case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB: return "undefined";
        case GL_DEBUG_TYPE_PORTABILITY_ARB: return "portability";
        case GL_DEBUG_TYPE_PERFORMANCE_ARB: return "performance";
        case GL_DEBUG_TYPE_OTHER_ARB: return "other";
        default: return "unknown";
    }
}
}  // namespace

zvrenderer_opengl::zvrenderer_opengl() : zvrenderer(0) {}

// The shader pipeline and the state cache are shut down before the context is released, while the
// context they were built in still exists.
zvrenderer_opengl::~zvrenderer_opengl()
{
    zvxglshader::ShutdownShaders();
    zvxgltext_state::Destroy();
    zvrenderer_opengl* self = this;
    g_gl_renderer.compare_exchange_strong(self, nullptr);
    ReleasePlatformContext();
}

// Safe to call twice: the pointer is nulled at the end, so the destructor does nothing more after
// an earlier release.
void zvrenderer_opengl::ReleasePlatformContext()
{
    if (!platform_context)
        return;
    // A context current on another thread (or none at all, at exit) is the process's to end.
    if (zvxgltext_state::ContextIsCurrent())
        zvwinogl::DeleteContext(platform_context);
    // The object was placement-constructed in zvmemory storage by InitContext, so it is destroyed
    // explicitly and then freed with zvmemory::Free rather than with delete.
    platform_context->~zvsysrenderer_backend_opengl();
    zvmemory::Free(platform_context);
    platform_context = nullptr;
}

void zvrenderer_opengl::LogError(const zvstring_literal& format, const zvstring& a, const zvstring& b)
{
    zvlog::Print(true, "zvrenderer_opengl", format, a, b);
}

void zvrenderer_opengl::LogTextureError(const zvstring_literal& format, const zvstring& a, const zvstring& b,
                                        int32 w, int32 h, int32 t, int32 c)
{
    zvlog::Print(true, "zvrenderer_opengl", format, a, b, w, h, t, c);
}

void GLAPIENTRY zvrenderer_opengl::DebugCallback(GLenum, GLenum type, GLuint id, GLenum severity, GLsizei,
                                                 const GLchar* message, const void*)
{
    const char* type_name = DebugTypeName(type);
    const char* text = message ? message : "";
    // A null message is logged as an empty text. High-severity messages use the error flag
    // whatever their type, while other severities of type OTHER are dropped.
    if (severity == GL_DEBUG_SEVERITY_HIGH_ARB)
        zvlog::Print(true, "zvrenderer_opengl", "gl debug output:  type='%s'  id=%u  mesg='%s'\n", type_name,
                     uint32(id), text);
    else if (type != GL_DEBUG_TYPE_OTHER_ARB)
        zvlog::Print(false, "zvrenderer_opengl", "gl debug output:  type='%s'  id=%u  severity=%u  mesg='%s'\n",
                     type_name, uint32(id), uint32(severity), text);
}

// Example: at version 30 in compatibility, with every flag set, all seven lines are appended. At
// version 30 in ES, the four compatibility-only lines are dropped, the texture array line is
// dropped because it needs ES below 30, and explicit_attrib_location stays because 30 <= 32.
void zvrenderer_opengl::AppendExtensionLines(zvstring& text, int32 version, bool core, bool es) const
{
    const bool compatibility = !core && !es;
    if (bindless_texture)
        text += zvstring_literal("#extension GL_ARB_bindless_texture : require\n");
    if (SupportsMultiDrawIndirect())
        text += zvstring_literal("#extension GL_ARB_shader_draw_parameters : enable\n");
    if (compatibility && uniform_buffer)
        text += zvstring_literal("#extension GL_ARB_uniform_buffer_object : enable\n");
    if (compatibility && version < 32 && gpu_shader4)
        text += zvstring_literal("#extension GL_EXT_gpu_shader4 : enable\n");
    if (version < 32 && SupportsTextureArray() && (compatibility || (es && version < 30)))
        text += zvstring_literal("#extension GL_EXT_texture_array : enable\n");
    if (compatibility && explicit_location)
        text += zvstring_literal("#extension GL_ARB_separate_shader_objects : enable\n");
    if (version <= 32 && explicit_location)
        text += zvstring_literal("#extension GL_ARB_explicit_attrib_location : enable\n");
}

bool zvrenderer_opengl::InitContext(zvrenderer_opengl* renderer, int32 context_kind, bool vertical_sync)
{
    zvxgltext_state* cache = zvxgltext_state::Create();

    // A context left from an earlier init is released first, so calling InitContext again replaces
    // it instead of holding two.
    renderer->ReleasePlatformContext();
    void* memory = zvmemory::Allocate(sizeof(zvsysrenderer_backend_opengl), "zvsysrenderer_backend_opengl", true);
    zvstring error_text;
    if (!memory)
    {
        SetInitResult(false, error_text);
        return false;
    }
    renderer->platform_context = new (memory) zvsysrenderer_backend_opengl();
    // On failure the context object stays allocated in platform_context until the next release,
    // and the handshake is ended with the platform layer's error text.
    if (!zvwinogl::Init(renderer->platform_context, context_kind, renderer, error_text))
    {
        SetInitResult(false, error_text);
        return false;
    }
    zvwinogl::SetSwapInterval(renderer->platform_context, vertical_sync);
    SetInitResult(true, error_text);
    // The renderer is published only after the handshake reports success, so GlRenderer never
    // returns a renderer whose context failed.
    g_gl_renderer.store(renderer);

    zvxglshader::RegisterBuiltinUniforms(false);
    zvxglshader::SetShaderFolder(zvstring("./shader/"));
    // The cache already exists here, so this call records debug output as off. When the context
    // supports it, it also disables GL debug output.
    renderer->SetDebugOutput(false);

    // Baseline state, recorded in the cache as it is set.
    zvgl.FrontFace(GL_CCW);
    // Texel rows are tightly packed: one-byte levels of odd widths would otherwise be read past their end.
    zvgl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zvgl.Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    if (renderer->profile == kProfileCompatibility)
    {
        zvgl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
        zvgl.Hint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST);
        zvgl.Hint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        zvgl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }
    zvgl.CullFace(GL_BACK);
    zvgl.Enable(GL_CULL_FACE);
    // Each cache field is written just after the matching GL call, so the cache matches the
    // baseline GL state.
    cache->cull_mode = 2;
    cache->cull_face_back = true;
    zvgl.Enable(GL_DEPTH_TEST);
    cache->depth_test_off = 0;
    zvgl.DepthMask(GL_TRUE);
    cache->depth_write_off = 0;
    zvgl.Disable(GL_BLEND);
    // BlendFuncSeparate is used where the entry point is loaded. Otherwise the single-pair form
    // sets the same factors for colour and alpha.
    if (zvgl.BlendFuncSeparate)
        zvgl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        zvgl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    cache->blend = false;
    cache->alpha_to_coverage = false;
    cache->blend_factors[0] = 4;
    cache->blend_factors[1] = 7;
    cache->blend_factors[2] = 4;
    cache->blend_factors[3] = 7;

    // Reversed depth needs both the capability flag and a loaded ClipControl entry point. With
    // zero-to-one clip depth, clearing to 0 and passing GREATER keeps the nearer fragment.
    if (renderer->clip_control && zvgl.ClipControl)
    {
        zvgl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        zvgl.DepthFunc(GL_GREATER);
        zvgl.ClearDepth(0);
        renderer->reversed_depth = true;
        zvxglshader::AddGlobalDefine(zvstring(kReversedDepthDefine));
    }
    else
    {
        zvgl.DepthFunc(GL_LESS);
        renderer->reversed_depth = false;
        // Removing the define keeps a re-initialisation without clip control from inheriting it
        // from an earlier reversed-depth init.
        zvxglshader::RemoveGlobalDefine(zvstring(kReversedDepthDefine));
    }

    cache->attributes.identity = zvxgltext_layout_identity();

    // Ring elements create their own vertex array objects only when neither vertex_attrib_binding
    // nor nv_unified_memory is available.
    const bool own_vertex_arrays = !renderer->vertex_attrib_binding && !renderer->nv_unified_memory;
    cache->ring_position = 0;
    for (uint32 i = 0; i < kRingElements; ++i)
    {
        void* element = zvmemory::Allocate(sizeof(zvstreaming_buffer), "zvstreaming_buffer", true);
        // An allocation failure here throws after the handshake has already reported success.
        if (!element)
            throw std::bad_alloc();
        cache->ring.Append(new (element)
                               zvstreaming_buffer(true, own_vertex_arrays, kRingVertexBytes, kRingIndexBytes));
    }

    // The default buffer drops any old resource and gets a fresh one that has its own vertex array
    // object.
    cache->default_buffer.Release();
    cache->default_buffer.index_size = 2;
    cache->default_buffer.primitive = 2;
    cache->default_buffer.resource = new zvsysrenderer_resource_opengl_buffer(true, true);

    // With vertex attribute binding, attributes 0 to 7 all read from binding point 0.
    if (renderer->vertex_attrib_binding && zvgl.VertexAttribBinding)
        for (GLuint i = 0; i < 8; ++i)
            zvgl.VertexAttribBinding(i, 0);
    return true;
}

zvrenderer_opengl* zvrenderer_opengl::GlRenderer() { return g_gl_renderer.load(); }

void zvrenderer_opengl::SetDebugOutput(bool on)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // The flag is recorded even when the context lacks debug output or the entry point, so
    // IsDebugOutputEnabled reports the request and not the GL state.
    cache->debug_output = on;
    if (!debug_output || !zvgl.DebugMessageCallbackARB)
        return;
    if (on)
    {
        zvgl.DebugMessageCallbackARB(&DebugCallback, nullptr);
        zvgl.Enable(GL_DEBUG_OUTPUT);
        // Synchronous output makes the callback run on the thread, and inside the call, that
        // raised the message, so the log line sits next to its cause.
        zvgl.Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    }
    else
    {
        zvgl.Disable(GL_DEBUG_OUTPUT);
        zvgl.Disable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    }
}

bool zvrenderer_opengl::IsDebugOutputEnabled() const
{
    const zvxgltext_state* cache = zvxgltext_state::Get();
    return cache && cache->debug_output;
}

void zvrenderer_opengl::BeginMarker(const zvstring& text)
{
    const zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // Tracing logs every marker text, whether or not debug output is on.
    if (cache->trace)
        zvlog::Print(false, "zvrenderer_opengl", "gldebug -> '%s'\n", text);
    if (cache->debug_output && zvgl.StringMarkerGREMEDY)
    {
        // The GL string marker is written only while debug output is recorded as on and the
        // GREMEDY entry point is loaded. The text is first converted into a 256-char buffer.
        char narrow[256];
        zvrenderer_gl_name(text, narrow);
        zvgl.StringMarkerGREMEDY(0, narrow);
    }
}

void zvrenderer_opengl::EndMarker(const zvstring& text) { BeginMarker(text); }

// Does nothing without a context or a loaded Finish entry point.
void zvrenderer_opengl::Finish()
{
    if (platform_context && zvgl.Finish)
        zvgl.Finish();
}

void zvrenderer_opengl::OnWindowResize(bool, uint32, uint32) {}

void zvrenderer_opengl::Present()
{
    if (!platform_context)
        return;
    const zvxgltext_state* cache = zvxgltext_state::Get();
    if (cache && cache->trace)
        zvlog::Print(false, "zvrenderer_opengl", "gldebug -> gl_SwapBuffer\n\n");
    // Where the frame-terminator extension is loaded, the frame end is marked before the buffer
    // swap.
    if (zvgl.FrameTerminatorGREMEDY)
        zvgl.FrameTerminatorGREMEDY();
    zvwinogl::SwapBuffers(platform_context);
}
