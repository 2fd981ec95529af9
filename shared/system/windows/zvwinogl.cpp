// The OpenGL context of the main window: creation through the WGL extensions (after the main
// thread has given the render thread a fresh window), the version and capability detection that
// fills the renderer's fields and the entry-point table, swap interval and presentation.
#include "shared/system/windows/zvwinogl.h"

#include "shared/system/windows/zvsysprogram.h"
#include "foundation/zvlog.h"
#include "foundation/zvtranslatable_text.h"
#include "renderer/zvrenderer_opengl.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

// Creates the single OpenGL context for the main window through WGL, then fills a
// zvrenderer_opengl and the global zvgl entry-point table. Init resets the renderer fields and the
// table, then calls CreateContext, which makes a legacy context, may choose an extended pixel
// format, has the main thread recreate the window, and tries attribute sets from newest to oldest.
// Init then parses the version, builds the extension lists, and detects features, swap control and
// video memory in a fixed order. g_wgl holds the device context and context that SwapBuffers,
// SetSwapInterval and DeleteContext use later. CheckRequirements decides usability and may end the
// process, and the table hook runs after it.
zvgl_functions zvgl;

namespace
{
// Shown by CheckRequirements in an OK/Cancel box, which is why its last sentence offers to
// continue.
const zvtranslatable_text g_text_driver(
    "windows_renderer_opengl_backend", "zvsysopengl", "TextOpenGLDriver",
    "Your 3D graphics card driver has no OpenGL 2.1 support or misses certain required featues. Please install an "
    "updated 3D graphics driver.\n\n"
    "If you own a NVIDIA or ATI/AMD based graphics card, please visit www.nvidia.com or www.amd.com and download "
    "the latest driver for your graphics card.\n\n"
    "If you still want to continue click Ok.");
// Chosen by Fail while g_wgl.context is still null, meaning no context has been settled yet.
const zvtranslatable_text g_text_driver_fatal(
    "windows_renderer_opengl_backend", "zvsysopengl", "TextOpenGLDriverFatal",
    "Your 3D graphics card driver has no OpenGL 2.1 support or misses certain required featues. Please install an "
    "updated 3D graphics driver.\n\n"
    "If you own a NVIDIA or ATI/AMD based graphics card, please visit www.nvidia.com or www.amd.com and download "
    "the latest driver for your graphics card.\n\n"
    "Click Ok to exit now.");
// Chosen by Fail once g_wgl.context is set, and also returned by TextOpenGLDriverFatalShader for
// callers outside this file.
const zvtranslatable_text g_text_driver_fatal_shader(
    "windows_renderer_opengl_backend", "zvsysopengl", "TextOpenGLDriverFatalShader",
    "Your 3D graphics card driver failed to compile an OpenGL shader. The cause of this problem is that your 3D "
    "graphics card either misses certain hardware features or your graphics card driver is too old.\n\n"
    "If you own a NVIDIA or ATI/AMD based graphics card, please visit www.nvidia.com or www.amd.com and download "
    "the latest driver for your graphics card.\n\n"
    "If an updated driver does not help, please check the list of supported 3D graphics cards on our web "
    "site.\n\n"
    "Click Ok to exit now.");

// One context per process, used by the render thread only.
struct wgl_state
{
    // Device context of the current main window. CreateContext replaces it after the window is
    // recreated, SwapBuffers presents on it, and DeleteContext clears it.
    HDC dc = nullptr;
    // The context CreateContext settled on, which is either the one made from an attribute list or
    // the legacy fallback. While it is non-null, HasContext is true and Fail picks the shader
    // text.
    HGLRC context = nullptr;
    // Set to 1 only when the WGL extension list names swap_control_tear. It makes SetSwapInterval
    // ask for -1 instead of 1.
    uint8 swap_control_tear = 0;
    // Set from the render thread, read by its frame pacing.
    std::atomic<bool> software{false};
    // True only after a successful nonzero interval. SetSwapInterval clears it at entry, so a
    // missing entry point leaves it false.
    std::atomic<bool> interval_set{false};
    // Counts every SwapBuffers call, failed ones included. Relaxed order is enough because it is
    // only a counter read by SwapCount.
    std::atomic<uint64> swaps{0};
    // WGL extension entry points. They resolve only while some context is current, so
    // CreateContext loads them after making the legacy context current. Init reuses
    // GetExtensionsStringARB when it is already set.
    PFNWGLGETEXTENSIONSSTRINGARBPROC GetExtensionsStringARB = nullptr;
    PFNWGLCHOOSEPIXELFORMATARBPROC ChoosePixelFormatARB = nullptr;
    PFNWGLCREATECONTEXTATTRIBSARBPROC CreateContextAttribsARB = nullptr;
    PFNWGLSWAPINTERVALEXTPROC SwapIntervalEXT = nullptr;
};
wgl_state g_wgl;

// When set, CreateContext treats the first ChoosePixelFormat as failed, which exercises the Fail
// path before any context exists.
std::atomic<bool> g_simulate_failure{false};
// Called with zvgl as the very last step of Init, so a hook sees every resolved pointer and may
// overwrite any of them.
std::atomic<void (*)(zvgl_functions&)> g_table_hook{nullptr};

// The user has to choose OK to go on with a driver that misses features.
constexpr UINT kDriverBoxDefaultButton = MB_DEFBUTTON2;

// One attempt for wglCreateContextAttribsARB. attributes is a zero-terminated list of name/value
// pairs whose unused tail is zero-filled, and profile is copied into renderer->profile on success.
struct context_entry
{
    int32 version;  // major x 10 + minor
    int32 profile;
    const char* log_text;
    int attributes[11];
};

// The open parenthesis in each format is closed by the "ok) " or "fail) " token that CreateContext
// prints after the attempt.
const char kTryingCore[] = "  (trying OpenGL Core %d.%d=";
const char kTryingEs[] = "  (trying OpenGL ES emulation %d.%d=";
const char kTryingCompatibility[] = "  (trying OpenGL Compatibility %d.%d=";

constexpr int kMajor = WGL_CONTEXT_MAJOR_VERSION_ARB;
constexpr int kMinor = WGL_CONTEXT_MINOR_VERSION_ARB;
constexpr int kProfileMask = WGL_CONTEXT_PROFILE_MASK_ARB;

// Tried in order and the first context that is created wins. On a driver whose newest version is
// 4.3, the 4.5 entry fails and the 4.3 entry succeeds, giving gl_version 43. The last two entries
// drop the profile mask and ask for compatibility.
const context_entry kDesktopList[] = {
    {45, 0, kTryingCore, {kMajor, 4, kMinor, 5, kProfileMask, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0}},
    {43, 0, kTryingCore, {kMajor, 4, kMinor, 3, kProfileMask, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0}},
    {41, 0, kTryingCore, {kMajor, 4, kMinor, 1, kProfileMask, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0}},
    {32, 0, kTryingCore, {kMajor, 3, kMinor, 2, kProfileMask, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0}},
    {31, 2, kTryingCompatibility, {kMajor, 3, kMinor, 1, 0}},
    {21, 2, kTryingCompatibility, {kMajor, 2, kMinor, 1, 0}},
};

// Used when context_kind is 1. It tries an ES 2.0 context with the debug flag first and then falls
// back to the same compatibility entries as the desktop list.
const context_entry kEsList[] = {
    {20, 1, kTryingEs,
     {kMajor, 2, kMinor, 0, kProfileMask, WGL_CONTEXT_ES2_PROFILE_BIT_EXT, WGL_CONTEXT_FLAGS_ARB,
      WGL_CONTEXT_DEBUG_BIT_ARB, 0}},
    {31, 2, kTryingCompatibility, {kMajor, 3, kMinor, 1, 0}},
    {21, 2, kTryingCompatibility, {kMajor, 2, kMinor, 1, 0}},
};

// Legacy pixel format request: double-buffered RGBA with 24 colour and 8 alpha bits and no depth
// or stencil. CreateContext passes it to ChoosePixelFormat and again to both SetPixelFormat calls.
PIXELFORMATDESCRIPTOR Descriptor()
{
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof(descriptor));
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DEPTH_DONTCARE;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 0;
    descriptor.cStencilBits = 0;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// The slot is always overwritten, so a failed lookup sets it to null even when an earlier Load had
// filled it. The result tells whether a pointer is now present.
template <typename F>
bool Load(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(wglGetProcAddress(name));
    return slot != nullptr;
}

// Each 1.1 function is first looked up through wglGetProcAddress, and on failure it falls back to
// the library's own export. Every slot the macro list names is therefore non-null afterwards.
void LoadFunctions11()
{
#define ZVGL_LOAD_11(name, type) \
    if (!Load(zvgl.name, "gl" #name)) \
        zvgl.name = &::gl##name;
    ZVGL_FUNCTIONS_11(ZVGL_LOAD_11)
#undef ZVGL_LOAD_11
}

// Every load has run (the pointers that resolved stay) before the answer is known.
bool All(std::initializer_list<bool> loaded)
{
    // For example {true, false, true} gives false, yet the first and third slots keep the pointers
    // they received.
    bool all = true;
    for (const bool one : loaded)
        all = all && one;
    return all;
}

// Writes a token with no newline, so the detected features build up one log line that Init ends
// with "\n".
void Token(const zvstring_literal& token) { zvlog::Print(false, "zvcollision", token); }

// Every failure gives the same text; the shader variant only once a context was in use.
bool Fail(zvstring& error_text)
{
    // Returns false so that callers can end with return Fail(error_text) directly.
    error_text = (g_wgl.context ? g_text_driver_fatal_shader : g_text_driver_fatal).text;
    return false;
}

void DropContext(HGLRC context)
{
    // The context is released before it is deleted, so nothing stays current on this thread.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

// A message-box text: at most limit characters, those above 255 as '?', zero-terminated.
std::u16string BoxText(const zvstring& text, int64 limit)
{
    std::u16string out;
    for (int64 i = 0; i < text.Length() && i < limit; ++i)
        out += text[i] > 255 ? u'?' : text[i];
    return out;
}

zvstring Narrow(const GLubyte* text)
{
    // A null pointer from glGetString yields an empty string rather than a crash in the
    // constructor.
    return text ? zvstring(reinterpret_cast<const char*>(text)) : zvstring();
}

GLint Integer(GLenum name)
{
    // If the query raises an error, glGetIntegerv leaves the value untouched, so an unknown enum
    // reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Queries a driver may not know leave errors behind; none of them concerns the renderer.
void ClearErrors()
{
    // Bounded at 32 reads so that a driver which keeps reporting errors cannot hold this loop
    // forever.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// Base features below OpenGL 3.1, each tested on its own, in this order.
void DetectBaseFeatures(const zvstring& extensions, zvrenderer_opengl* renderer, zvwinogl_requirements& found)
{
    // A plain substring search over the whole list, so a name is also found when it appears inside
    // a longer listed name.
    const auto has = [&extensions](const char* name) { return extensions.Find(zvstring(name)) >= 0; };
    // The maximum anisotropy is stored and logged but sets no requirement flag.
    if (has("GL_EXT_texture_filter_anisotropic"))
    {
        GLfloat anisotropy = 0;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        renderer->max_anisotropy = anisotropy;
        zvwinogl::Log("(anisotropic filter of %.2f) ", float64(anisotropy));
    }
    // Each requirement flag is set only when the extension is listed and every entry point in the
    // group resolves. A partial group leaves its resolved pointers in zvgl.
    if (has("GL_EXT_blend_equation_separate") &&
        All({Load(zvgl.BlendFuncSeparate, "glBlendFuncSeparateEXT"), Load(zvgl.BlendEquation, "glBlendEquationEXT"),
             Load(zvgl.BlendEquationSeparate, "glBlendEquationSeparateEXT")}))
    {
        found.separate_blend = true;
        Token("(separate blendfunc) ");
    }
    if (has("GL_ARB_multitexture") && Load(zvgl.ActiveTexture, "glActiveTextureARB"))
    {
        found.multitexture = true;
        Token("(multitexture) ");
    }
    // 3D textures are only logged; no requirement or renderer field depends on them.
    if (has("GL_EXT_texture3D") &&
        All({Load(zvgl.TexImage3D, "glTexImage3DEXT"), Load(zvgl.TexSubImage3D, "glTexSubImage3DEXT")}))
        Token("(3d textures) ");
    if (has("GL_ARB_texture_compression") &&
        All({Load(zvgl.CompressedTexImage2D, "glCompressedTexImage2DARB"),
             Load(zvgl.CompressedTexSubImage2D, "glCompressedTexSubImage2DARB"),
             Load(zvgl.CompressedTexImage3D, "glCompressedTexImage3DARB"),
             Load(zvgl.CompressedTexSubImage3D, "glCompressedTexSubImage3DARB")}))
    {
        found.compressed_textures = true;
        Token("(compressed texture) ");
    }
    // Cube maps need no entry points, so either extension name alone sets the flag.
    if (has("GL_ARB_texture_cube_map") || has("GL_EXT_texture_cube_map"))
    {
        found.cube_maps = true;
        Token("(cubemaps) ");
    }
    if (has("GL_ARB_seamless_cube_map") || has("GL_AMD_seamless_cubemap_per_texture"))
    {
        renderer->seamless_cube_map = true;
        Token("(seamless cubemaps) ");
    }
    if (has("GL_SGIS_generate_mipmap") && Load(zvgl.GenerateMipmap, "glGenerateMipmapEXT"))
    {
        found.mipmap_generation = true;
        Token("(genmipmap) ");
    }
    // Needs one of the two two-sided extensions together with stencil wrap. The functions are
    // looked up under their core names.
    if ((has("GL_EXT_stencil_two_side") || has("GL_ATI_separate_stencil")) && has("GL_EXT_stencil_wrap") &&
        All({Load(zvgl.StencilOpSeparate, "glStencilOpSeparate"),
             Load(zvgl.StencilFuncSeparate, "glStencilFuncSeparate")}))
    {
        found.two_sided_stencil = true;
        Token("(two sided stencil) ");
    }
    // Draw buffers are only logged.
    if (has("GL_ARB_draw_buffers") && Load(zvgl.DrawBuffers, "glDrawBuffersARB"))
        Token("(draw buffers) ");
    if (has("GL_ARB_vertex_buffer_object"))
    {
        // Only this group decides the flag. GetBufferParameteriv is loaded afterwards whatever the
        // group's result.
        const bool required = All({Load(zvgl.BindBuffer, "glBindBufferARB"), Load(zvgl.DeleteBuffers, "glDeleteBuffersARB"),
                                   Load(zvgl.GenBuffers, "glGenBuffersARB"), Load(zvgl.IsBuffer, "glIsBufferARB"),
                                   Load(zvgl.BufferData, "glBufferDataARB"),
                                   Load(zvgl.BufferSubData, "glBufferSubDataARB"),
                                   Load(zvgl.GetBufferSubData, "glGetBufferSubDataARB"),
                                   Load(zvgl.MapBuffer, "glMapBufferARB"), Load(zvgl.UnmapBuffer, "glUnmapBufferARB")});
        Load(zvgl.GetBufferParameteriv, "glGetBufferParameterivARB");
        if (required)
        {
            found.vertex_buffer_objects = true;
            Token("(vertexbufferobject) ");
            // Buffer range mapping is checked only when buffer objects are usable, and it is only
            // logged.
            if (has("GL_ARB_map_buffer_range") &&
                All({Load(zvgl.MapBufferRange, "glMapBufferRangeARB"),
                     Load(zvgl.FlushMappedBufferRange, "glFlushMappedBufferRangeARB")}))
                Token("(mapbufferrange) ");
        }
    }
    if (has("GL_EXT_framebuffer_object"))
    {
        const bool required =
            All({Load(zvgl.CheckFramebufferStatus, "glCheckFramebufferStatusEXT"),
                 Load(zvgl.BindFramebuffer, "glBindFramebufferEXT"), Load(zvgl.GenFramebuffers, "glGenFramebuffersEXT"),
                 Load(zvgl.DeleteFramebuffers, "glDeleteFramebuffersEXT"),
                 Load(zvgl.FramebufferTexture2D, "glFramebufferTexture2DEXT"),
                 Load(zvgl.FramebufferTexture3D, "glFramebufferTexture3DEXT"),
                 Load(zvgl.IsFramebuffer, "glIsFramebufferEXT"), Load(zvgl.BindRenderbuffer, "glBindRenderbufferEXT"),
                 Load(zvgl.GenRenderbuffers, "glGenRenderbuffersEXT"),
                 Load(zvgl.DeleteRenderbuffers, "glDeleteRenderbuffersEXT"),
                 Load(zvgl.RenderbufferStorage, "glRenderbufferStorageEXT"),
                 Load(zvgl.IsRenderbuffer, "glIsRenderbufferEXT"),
                 Load(zvgl.FramebufferRenderbuffer, "glFramebufferRenderbufferEXT")});
        // These two are loaded whatever the required result. Init later uses
        // FramebufferTextureLayer to set layered_framebuffer.
        Load(zvgl.FramebufferTexture, "glFramebufferTextureEXT");
        Load(zvgl.FramebufferTextureLayer, "glFramebufferTextureLayerEXT");
        if (required)
        {
            found.framebuffer_objects = true;
            Token("(framebuffer) ");
            // Multisample storage and blit are looked up under core names and only logged.
            if (has("GL_EXT_framebuffer_multisample") &&
                Load(zvgl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample"))
                Token("(framebuffer_multisample) ");
            if (has("GL_EXT_framebuffer_blit") && Load(zvgl.BlitFramebuffer, "glBlitFramebuffer"))
                Token("(framebuffer_blit) ");
        }
    }
    // Not gated on any extension name; every entry point must resolve. DeleteProgram and
    // DeleteShader share one ARB function, as do the two info-log getters.
    if (All({Load(zvgl.CreateProgram, "glCreateProgramObjectARB"), Load(zvgl.DeleteProgram, "glDeleteObjectARB"),
             Load(zvgl.DeleteShader, "glDeleteObjectARB"), Load(zvgl.IsProgram, "glIsProgramARB"),
             Load(zvgl.LinkProgram, "glLinkProgramARB"), Load(zvgl.UseProgram, "glUseProgramObjectARB"),
             Load(zvgl.ValidateProgram, "glValidateProgramARB"), Load(zvgl.GetProgramInfoLog, "glGetInfoLogARB"),
             Load(zvgl.GetShaderInfoLog, "glGetInfoLogARB"), Load(zvgl.CreateShader, "glCreateShaderObjectARB"),
             Load(zvgl.CompileShader, "glCompileShaderARB"), Load(zvgl.AttachShader, "glAttachObjectARB"),
             Load(zvgl.DetachShader, "glDetachObjectARB"), Load(zvgl.ShaderSource, "glShaderSourceARB"),
             Load(zvgl.GetProgramiv, "glGetProgramivARB"), Load(zvgl.GetShaderiv, "glGetObjectParameterivARB"),
             Load(zvgl.GetAttribLocation, "glGetAttribLocationARB"),
             Load(zvgl.BindAttribLocation, "glBindAttribLocationARB"),
             Load(zvgl.GetUniformLocation, "glGetUniformLocationARB"),
             Load(zvgl.GetActiveUniform, "glGetActiveUniformARB"), Load(zvgl.Uniform1f, "glUniform1fARB"),
             Load(zvgl.Uniform2f, "glUniform2fARB"), Load(zvgl.Uniform3f, "glUniform3fARB"),
             Load(zvgl.Uniform4f, "glUniform4fARB"), Load(zvgl.Uniform1i, "glUniform1iARB"),
             Load(zvgl.Uniform2i, "glUniform2iARB"), Load(zvgl.Uniform3i, "glUniform3iARB"),
             Load(zvgl.Uniform4i, "glUniform4iARB"), Load(zvgl.Uniform1fv, "glUniform1fvARB"),
             Load(zvgl.Uniform2fv, "glUniform2fvARB"), Load(zvgl.Uniform3fv, "glUniform3fvARB"),
             Load(zvgl.Uniform4fv, "glUniform4fvARB"), Load(zvgl.Uniform1iv, "glUniform1ivARB"),
             Load(zvgl.Uniform2iv, "glUniform2ivARB"), Load(zvgl.Uniform3iv, "glUniform3ivARB"),
             Load(zvgl.Uniform4iv, "glUniform4ivARB"), Load(zvgl.UniformMatrix3fv, "glUniformMatrix3fvARB"),
             Load(zvgl.UniformMatrix4fv, "glUniformMatrix4fvARB")}))
    {
        found.shader_objects = true;
        Token("(shader objects) ");
    }
    // The geometry shader is only logged, though ProgramParameteri stays loaded.
    if (has("GL_ARB_geometry_shader4") && Load(zvgl.ProgramParameteri, "glProgramParameteriARB"))
        Token("(geometry4 shader) ");
}

// OpenGL 3.1 and later (and ES): the base features are core; their entry points under core names.
void LoadCoreBase(zvrenderer_opengl* renderer, zvwinogl_requirements& found)
{
    // Results are ignored. From 3.1, and for ES, the version alone sets the base flags below,
    // whichever lookups fail.
    Load(zvgl.BlendFuncSeparate, "glBlendFuncSeparate");
    Load(zvgl.BlendEquation, "glBlendEquation");
    Load(zvgl.BlendEquationSeparate, "glBlendEquationSeparate");
    Load(zvgl.ActiveTexture, "glActiveTexture");
    Load(zvgl.TexImage3D, "glTexImage3D");
    Load(zvgl.TexSubImage3D, "glTexSubImage3D");
    Load(zvgl.CompressedTexImage2D, "glCompressedTexImage2D");
    Load(zvgl.CompressedTexSubImage2D, "glCompressedTexSubImage2D");
    Load(zvgl.CompressedTexImage3D, "glCompressedTexImage3D");
    Load(zvgl.CompressedTexSubImage3D, "glCompressedTexSubImage3D");
    Load(zvgl.GenerateMipmap, "glGenerateMipmap");
    Load(zvgl.StencilOpSeparate, "glStencilOpSeparate");
    Load(zvgl.StencilFuncSeparate, "glStencilFuncSeparate");
    Load(zvgl.BindVertexArray, "glBindVertexArray");
    Load(zvgl.DeleteVertexArrays, "glDeleteVertexArrays");
    Load(zvgl.GenVertexArrays, "glGenVertexArrays");
    Load(zvgl.IsVertexArray, "glIsVertexArray");
    Load(zvgl.PrimitiveRestartIndex, "glPrimitiveRestartIndex");
    Load(zvgl.DrawBuffers, "glDrawBuffers");
    Load(zvgl.BindBuffer, "glBindBuffer");
    Load(zvgl.DeleteBuffers, "glDeleteBuffers");
    Load(zvgl.GenBuffers, "glGenBuffers");
    Load(zvgl.IsBuffer, "glIsBuffer");
    Load(zvgl.BufferData, "glBufferData");
    Load(zvgl.BufferSubData, "glBufferSubData");
    Load(zvgl.GetBufferSubData, "glGetBufferSubData");
    Load(zvgl.MapBuffer, "glMapBuffer");
    Load(zvgl.UnmapBuffer, "glUnmapBuffer");
    Load(zvgl.MapBufferRange, "glMapBufferRange");
    Load(zvgl.FlushMappedBufferRange, "glFlushMappedBufferRange");
    Load(zvgl.GetBufferParameteriv, "glGetBufferParameteriv");
    Load(zvgl.ClearBufferiv, "glClearBufferiv");
    Load(zvgl.ClearBufferuiv, "glClearBufferuiv");
    Load(zvgl.ClearBufferfv, "glClearBufferfv");
    Load(zvgl.ClearBufferfi, "glClearBufferfi");
    Load(zvgl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    Load(zvgl.BindFramebuffer, "glBindFramebuffer");
    Load(zvgl.GenFramebuffers, "glGenFramebuffers");
    Load(zvgl.DeleteFramebuffers, "glDeleteFramebuffers");
    Load(zvgl.FramebufferTexture2D, "glFramebufferTexture2D");
    Load(zvgl.FramebufferTexture3D, "glFramebufferTexture3D");
    Load(zvgl.IsFramebuffer, "glIsFramebuffer");
    Load(zvgl.BindRenderbuffer, "glBindRenderbuffer");
    Load(zvgl.GenRenderbuffers, "glGenRenderbuffers");
    Load(zvgl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    Load(zvgl.RenderbufferStorage, "glRenderbufferStorage");
    Load(zvgl.IsRenderbuffer, "glIsRenderbuffer");
    Load(zvgl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(zvgl.FramebufferTexture, "glFramebufferTexture");
    Load(zvgl.FramebufferTextureLayer, "glFramebufferTextureLayer");
    Load(zvgl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    Load(zvgl.BlitFramebuffer, "glBlitFramebuffer");
    Load(zvgl.CreateProgram, "glCreateProgram");
    Load(zvgl.DeleteProgram, "glDeleteProgram");
    Load(zvgl.IsProgram, "glIsProgram");
    Load(zvgl.LinkProgram, "glLinkProgram");
    Load(zvgl.UseProgram, "glUseProgram");
    Load(zvgl.ValidateProgram, "glValidateProgram");
    Load(zvgl.GetProgramInfoLog, "glGetProgramInfoLog");
    Load(zvgl.CreateShader, "glCreateShader");
    Load(zvgl.CompileShader, "glCompileShader");
    Load(zvgl.DeleteShader, "glDeleteShader");
    Load(zvgl.AttachShader, "glAttachShader");
    Load(zvgl.DetachShader, "glDetachShader");
    Load(zvgl.ShaderSource, "glShaderSource");
    Load(zvgl.GetProgramiv, "glGetProgramiv");
    Load(zvgl.GetShaderiv, "glGetShaderiv");
    Load(zvgl.ProgramParameteri, "glProgramParameteri");
    Load(zvgl.GetShaderInfoLog, "glGetShaderInfoLog");
    Load(zvgl.GetAttribLocation, "glGetAttribLocation");
    Load(zvgl.BindAttribLocation, "glBindAttribLocation");
    Load(zvgl.GetUniformLocation, "glGetUniformLocation");
    Load(zvgl.GetActiveUniform, "glGetActiveUniform");
    Load(zvgl.Uniform1f, "glUniform1f");
    Load(zvgl.Uniform2f, "glUniform2f");
    Load(zvgl.Uniform3f, "glUniform3f");
    Load(zvgl.Uniform4f, "glUniform4f");
    Load(zvgl.Uniform1i, "glUniform1i");
    Load(zvgl.Uniform2i, "glUniform2i");
    Load(zvgl.Uniform3i, "glUniform3i");
    Load(zvgl.Uniform4i, "glUniform4i");
    Load(zvgl.Uniform1fv, "glUniform1fv");
    Load(zvgl.Uniform2fv, "glUniform2fv");
    Load(zvgl.Uniform3fv, "glUniform3fv");
    Load(zvgl.Uniform4fv, "glUniform4fv");
    Load(zvgl.Uniform1iv, "glUniform1iv");
    Load(zvgl.Uniform2iv, "glUniform2iv");
    Load(zvgl.Uniform3iv, "glUniform3iv");
    Load(zvgl.Uniform4iv, "glUniform4iv");
    Load(zvgl.UniformMatrix3fv, "glUniformMatrix3fv");
    Load(zvgl.UniformMatrix4fv, "glUniformMatrix4fv");
    // The sync functions are loaded here too. DetectOptionalFeatures reloads them when the sync
    // extension is listed, and a failed reload there clears them.
    Load(zvgl.FenceSync, "glFenceSync");
    Load(zvgl.WaitSync, "glWaitSync");
    Load(zvgl.ClientWaitSync, "glClientWaitSync");
    Load(zvgl.DeleteSync, "glDeleteSync");
    found.separate_blend = true;
    found.multitexture = true;
    found.compressed_textures = true;
    found.cube_maps = true;
    found.mipmap_generation = true;
    found.two_sided_stencil = true;
    found.vertex_buffer_objects = true;
    found.framebuffer_objects = true;
    found.shader_objects = true;
    // Seamless cube maps and anisotropy are assumed or queried without checking the extension
    // list. If the query fails, anisotropy stays 0.
    renderer->seamless_cube_map = true;
    GLfloat anisotropy = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    renderer->max_anisotropy = anisotropy;
    zvwinogl::Log("(anisotropic filter of %.2f) ", float64(anisotropy));
}

void DetectOptionalFeatures(const zvstring& extensions, zvrenderer_opengl* renderer)
{
    const auto has = [&extensions](const char* name) { return extensions.Find(zvstring(name)) >= 0; };
    // An ES context gets gl_version 20 from its list entry (unless the driver reports its own
    // version), so core31 is false and each feature below then depends on the extension list.
    const bool core31 = renderer->gl_version >= 31;
    // Core name first: GLX answers any name, so an ARB name the driver lacks gives a stub.
    const auto arb_or_core = [](auto& slot, const char* arb, const char* core) {
        // Short-circuit: the ARB name is tried only when the core name failed, and a failed ARB
        // attempt leaves the slot null.
        return Load(slot, core) || Load(slot, arb);
    };

    // The vertex array object is logged only. Its pointers stay for the renderer to use.
    if ((core31 || has("GL_ARB_vertex_array_object")) &&
        All({arb_or_core(zvgl.BindVertexArray, "glBindVertexArrayARB", "glBindVertexArray"),
             arb_or_core(zvgl.DeleteVertexArrays, "glDeleteVertexArraysARB", "glDeleteVertexArrays"),
             arb_or_core(zvgl.GenVertexArrays, "glGenVertexArraysARB", "glGenVertexArrays"),
             arb_or_core(zvgl.IsVertexArray, "glIsVertexArrayARB", "glIsVertexArray")}))
        Token("(vertexarrayobject) ");
    // Texture arrays need no entry points, so the version or the extension name alone sets the
    // flag.
    if (core31 || has("GL_EXT_texture_array"))
    {
        renderer->texture_array = true;
        Token("(texture array) ");
    }
    if (core31 || has("GL_EXT_gpu_shader4"))
    {
        renderer->gpu_shader4 = true;
        Token("(gpu shader4) ");
    }
    // Explicit uniform location depends only on the extension name, even for recent versions.
    if (has("GL_ARB_explicit_uniform_location"))
    {
        renderer->explicit_location = true;
        Token("(explicit uniform location) ");
    }
    if (core31 || has("GL_ARB_texture_compression_rgtc"))
    {
        renderer->rgtc = true;
        Token("(texture rgtc compression) ");
    }
    // Texture storage requires the extension name at every version, plus all three entry points.
    if (has("GL_ARB_texture_storage") &&
        All({Load(zvgl.TexStorage1D, "glTexStorage1D"), Load(zvgl.TexStorage2D, "glTexStorage2D"),
             Load(zvgl.TexStorage3D, "glTexStorage3D")}))
    {
        renderer->texture_storage = true;
        Token("(texture storage) ");
    }
    // Even from 3.1 the entry point must resolve, so a driver without buffer storage leaves the
    // flag false.
    if ((core31 || has("GL_ARB_buffer_storage")) && Load(zvgl.BufferStorage, "glBufferStorage"))
    {
        renderer->buffer_storage = true;
        Token("(buffer storage) ");
    }
    // All thirteen functions must resolve. Init clears the flag again later, so only the log and
    // the pointers remain.
    if (has("GL_ARB_bindless_texture") &&
        All({Load(zvgl.GetTextureHandleARB, "glGetTextureHandleARB"),
             Load(zvgl.GetTextureSamplerHandleARB, "glGetTextureSamplerHandleARB"),
             Load(zvgl.MakeTextureHandleResidentARB, "glMakeTextureHandleResidentARB"),
             Load(zvgl.MakeTextureHandleNonResidentARB, "glMakeTextureHandleNonResidentARB"),
             Load(zvgl.GetImageHandleARB, "glGetImageHandleARB"),
             Load(zvgl.MakeImageHandleResidentARB, "glMakeImageHandleResidentARB"),
             Load(zvgl.MakeImageHandleNonResidentARB, "glMakeImageHandleNonResidentARB"),
             Load(zvgl.UniformHandleui64ARB, "glUniformHandleui64ARB"),
             Load(zvgl.UniformHandleui64vARB, "glUniformHandleui64vARB"),
             Load(zvgl.ProgramUniformHandleui64ARB, "glProgramUniformHandleui64ARB"),
             Load(zvgl.ProgramUniformHandleui64vARB, "glProgramUniformHandleui64vARB"),
             Load(zvgl.IsTextureHandleResidentARB, "glIsTextureHandleResidentARB"),
             Load(zvgl.IsImageHandleResidentARB, "glIsImageHandleResidentARB")}))
    {
        renderer->bindless_texture = true;
        Token("(bindless texture) ");
    }
    if (has("GL_ARB_direct_state_access"))
    {
        // These ten decide the flag. The clear and mipmap functions below are loaded regardless.
        const bool required =
            All({Load(zvgl.NamedBufferSubData, "glNamedBufferSubData"),
                 Load(zvgl.NamedFramebufferTextureLayer, "glNamedFramebufferTextureLayer"),
                 Load(zvgl.ClearNamedBufferData, "glClearNamedBufferData"),
                 Load(zvgl.BlitNamedFramebuffer, "glBlitNamedFramebuffer"),
                 Load(zvgl.InvalidateNamedFramebufferData, "glInvalidateNamedFramebufferData"),
                 Load(zvgl.BindTextureUnit, "glBindTextureUnit"), Load(zvgl.TextureSubImage2D, "glTextureSubImage2D"),
                 Load(zvgl.CompressedTextureSubImage2D, "glCompressedTextureSubImage2D"),
                 Load(zvgl.TextureSubImage3D, "glTextureSubImage3D"),
                 Load(zvgl.CompressedTextureSubImage3D, "glCompressedTextureSubImage3D")});
        Load(zvgl.ClearNamedFramebufferfv, "glClearNamedFramebufferfv");
        Load(zvgl.GenerateTextureMipmap, "glGenerateTextureMipmap");
        if (required)
        {
            renderer->direct_state_access = true;
            Token("(dsa arb) ");
        }
    }
    // The EXT variant is only logged.
    if (has("GL_EXT_direct_state_access") && Load(zvgl.BindMultiTextureEXT, "glBindMultiTextureEXT"))
        Token("(dsa ext) ");
    if ((core31 || has("GL_ARB_uniform_buffer_object")) &&
        All({Load(zvgl.GetUniformIndices, "glGetUniformIndices"),
             Load(zvgl.GetActiveUniformsiv, "glGetActiveUniformsiv"),
             Load(zvgl.GetActiveUniformName, "glGetActiveUniformName"),
             Load(zvgl.GetUniformBlockIndex, "glGetUniformBlockIndex"),
             Load(zvgl.GetActiveUniformBlockiv, "glGetActiveUniformBlockiv"),
             Load(zvgl.GetActiveUniformBlockName, "glGetActiveUniformBlockName"),
             Load(zvgl.UniformBlockBinding, "glUniformBlockBinding"), Load(zvgl.BindBufferBase, "glBindBufferBase"),
             Load(zvgl.BindBufferRange, "glBindBufferRange")}))
    {
        renderer->uniform_buffer = true;
        Token("(uniform_buffer_object) ");
    }
    // Looked up under the ARB name even on core versions, so the flag needs that name to resolve.
    if ((core31 || has("GL_ARB_draw_instanced")) && Load(zvgl.DrawElementsInstanced, "glDrawElementsInstancedARB"))
    {
        renderer->instanced_draw = true;
        Token("(drawelementsinstanced) ");
    }
    // The name lacks the GL_ prefix, but the substring search still finds it inside the listed
    // GL_ARB_ name. Only DrawElementsBaseVertex decides the flag.
    if (core31 || has("ARB_draw_elements_base_vertex"))
    {
        const bool required = Load(zvgl.DrawElementsBaseVertex, "glDrawElementsBaseVertex");
        Load(zvgl.MultiDrawElementsBaseVertex, "glMultiDrawElementsBaseVertex");
        Load(zvgl.DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertex");
        if (required)
        {
            renderer->base_vertex = true;
            Token("(drawelementsbasevertex) ");
        }
    }
    if (core31 || has("GL_ARB_vertex_type_2_10_10_10_rev"))
    {
        renderer->packed_2_10_10_10 = true;
        Token("(vertex_type_2_10_10_10_rev) ");
    }
    // Unlike the checks around it, vertex attrib binding takes version 4.2 rather than 3.1. Init
    // clears the flag later.
    if ((renderer->gl_version >= 42 || has("GL_ARB_vertex_attrib_binding")) &&
        All({Load(zvgl.BindVertexBuffer, "glBindVertexBuffer"), Load(zvgl.VertexAttribFormat, "glVertexAttribFormat"),
             Load(zvgl.VertexAttribIFormat, "glVertexAttribIFormat"),
             Load(zvgl.VertexAttribLFormat, "glVertexAttribLFormat"),
             Load(zvgl.VertexAttribBinding, "glVertexAttribBinding"),
             Load(zvgl.VertexBindingDivisor, "glVertexBindingDivisor")}))
    {
        renderer->vertex_attrib_binding = true;
        Token("(vertex_attrib_binding) ");
    }
    // The texture buffer is looked up under the ARB name even from 3.1.
    if ((core31 || has("GL_ARB_texture_buffer_object")) && Load(zvgl.TexBuffer, "glTexBufferARB"))
    {
        renderer->texture_buffer = true;
        Token("(texturebufferobject) ");
    }
    if (core31 || has("GL_ARB_occlusion_query"))
    {
        // The eight ARB queries decide the flag. The 64-bit result getters are optional.
        const bool required = All({Load(zvgl.GenQueries, "glGenQueriesARB"), Load(zvgl.DeleteQueries, "glDeleteQueriesARB"),
                                   Load(zvgl.IsQuery, "glIsQueryARB"), Load(zvgl.BeginQuery, "glBeginQueryARB"),
                                   Load(zvgl.EndQuery, "glEndQueryARB"), Load(zvgl.GetQueryiv, "glGetQueryivARB"),
                                   Load(zvgl.GetQueryObjectiv, "glGetQueryObjectivARB"),
                                   Load(zvgl.GetQueryObjectuiv, "glGetQueryObjectuivARB")});
        Load(zvgl.GetQueryObjecti64v, "glGetQueryObjecti64v");
        Load(zvgl.GetQueryObjectui64v, "glGetQueryObjectui64v");
        if (required)
        {
            renderer->occlusion_query = true;
            Token("(occlusionquery) ");
        }
    }
    if (has("GL_ARB_multi_bind") && Load(zvgl.BindTextures, "glBindTextures"))
    {
        renderer->multi_bind = true;
        Token("(multi_bind) ");
    }
    if (has("GL_ARB_multi_draw_indirect") &&
        All({Load(zvgl.DrawArraysIndirect, "glDrawArraysIndirect"),
             Load(zvgl.DrawElementsIndirect, "glDrawElementsIndirect"),
             Load(zvgl.MultiDrawArraysIndirect, "glMultiDrawArraysIndirect"),
             Load(zvgl.MultiDrawElementsIndirect, "glMultiDrawElementsIndirect")}))
    {
        renderer->multi_draw_indirect = true;
        Token("(mdi) ");
    }
    // Tessellation is only logged; the patch parameter function stays loaded.
    if ((core31 || has("GL_ARB_tessellation_shader")) && Load(zvgl.PatchParameteri, "glPatchParameteri"))
        Token("(tessellation) ");
    // Both extensions must be listed and all six functions must resolve. The three named-buffer
    // variants are optional, and Init clears the flag later.
    if (has("GL_NV_shader_buffer_load") && has("GL_NV_vertex_buffer_unified_memory"))
    {
        const bool required = All({Load(zvgl.MakeBufferResidentNV, "glMakeBufferResidentNV"),
                                   Load(zvgl.MakeBufferNonResidentNV, "glMakeBufferNonResidentNV"),
                                   Load(zvgl.GetBufferParameterui64vNV, "glGetBufferParameterui64vNV"),
                                   Load(zvgl.BufferAddressRangeNV, "glBufferAddressRangeNV"),
                                   Load(zvgl.VertexAttribFormatNV, "glVertexAttribFormatNV"),
                                   Load(zvgl.VertexAttribIFormatNV, "glVertexAttribIFormatNV")});
        Load(zvgl.MakeNamedBufferResidentNV, "glMakeNamedBufferResidentNV");
        Load(zvgl.MakeNamedBufferNonResidentNV, "glMakeNamedBufferNonResidentNV");
        Load(zvgl.GetNamedBufferParameterui64vNV, "glGetNamedBufferParameterui64vNV");
        if (required)
        {
            renderer->nv_unified_memory = true;
            Token("(vertexbufferunifiedmemory/shaderbufferload) ");
        }
    }
    if (has("GL_ARB_invalidate_subdata") &&
        All({Load(zvgl.InvalidateFramebuffer, "glInvalidateFramebuffer"),
             Load(zvgl.InvalidateSubFramebuffer, "glInvalidateSubFramebuffer"),
             Load(zvgl.InvalidateTexImage, "glInvalidateTexImage"),
             Load(zvgl.InvalidateTexSubImage, "glInvalidateTexSubImage"),
             Load(zvgl.InvalidateBufferData, "glInvalidateBufferData"),
             Load(zvgl.InvalidateBufferSubData, "glInvalidateBufferSubData")}))
    {
        renderer->invalidate_subdata = true;
        Token("(invalidatesubdata) ");
    }
    if (has("GL_ARB_clip_control") && Load(zvgl.ClipControl, "glClipControl"))
    {
        renderer->clip_control = true;
        Token("(clipcontrol) ");
    }
    if (has("GL_EXT_polygon_offset_clamp") && Load(zvgl.PolygonOffsetClampEXT, "glPolygonOffsetClampEXT"))
    {
        renderer->polygon_offset_clamp = true;
        Token("(polygonoffsetclamp) ");
    }
    if (has("GL_NV_viewport_array2") && has("GL_NV_geometry_shader_passthrough") &&
        Load(zvgl.ViewportIndexedf, "glViewportIndexedf"))
    {
        // Detected and logged, but not offered to the renderer.
        renderer->viewport_indexed = false;
        Token("(viewportindexed) ");
    }
    if (has("GL_ARB_sample_shading") && Load(zvgl.MinSampleShadingARB, "glMinSampleShadingARB"))
        Token("(minsampleshading) ");
    // Only logged. On a failed lookup the slots become null, even when LoadCoreBase had filled
    // them.
    if (has("GL_ARB_sync") &&
        All({Load(zvgl.FenceSync, "glFenceSync"), Load(zvgl.WaitSync, "glWaitSync"),
             Load(zvgl.ClientWaitSync, "glClientWaitSync"), Load(zvgl.DeleteSync, "glDeleteSync")}))
        Token("(sync) ");
    if (has("GL_ARB_timer_query") && Load(zvgl.QueryCounter, "glQueryCounter"))
        Token("(timer_query) ");
    // All eight debug functions must resolve. The string marker is checked only after that and is
    // only logged.
    if (has("GL_ARB_debug_output") &&
        All({Load(zvgl.DebugMessageControlARB, "glDebugMessageControlARB"),
             Load(zvgl.DebugMessageInsertARB, "glDebugMessageInsertARB"),
             Load(zvgl.DebugMessageCallbackARB, "glDebugMessageCallbackARB"),
             Load(zvgl.GetDebugMessageLogARB, "glGetDebugMessageLogARB"), Load(zvgl.PushDebugGroup, "glPushDebugGroup"),
             Load(zvgl.PopDebugGroup, "glPopDebugGroup"), Load(zvgl.ObjectLabel, "glObjectLabel"),
             Load(zvgl.ObjectPtrLabel, "glObjectPtrLabel")}))
    {
        renderer->debug_output = true;
        Token("(debug output) ");
        if (has("GL_GREMEDY_string_marker") &&
            All({Load(zvgl.StringMarkerGREMEDY, "glStringMarkerGREMEDY"),
                 Load(zvgl.FrameTerminatorGREMEDY, "glFrameTerminatorGREMEDY")}))
            Token("(gremedy string marker) ");
    }
    // Stereo view rendering needs no entry points; the extension name alone sets it.
    if (has("GL_NV_stereo_view_rendering"))
    {
        renderer->stereo_view = true;
        Token("(nv_stereo_view_rendering) ");
    }
}

// Later sources override earlier ones. The meminfo query sets the value first, the vendor query
// replaces it, and GPU association only raises it.
void DetectVideoMemory(const zvstring& extensions, const zvstring& wgl_extensions, zvrenderer_opengl* renderer)
{
    if (extensions.Find(zvstring("GL_ATI_meminfo")) >= 0)
    {
        GLint buffers[4] = {0, 0, 0, 0};
        GLint textures[4] = {0, 0, 0, 0};
        GLint renderbuffers[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VBO_FREE_MEMORY_ATI, buffers);
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, textures);
        glGetIntegerv(GL_RENDERBUFFER_FREE_MEMORY_ATI, renderbuffers);
        // The value read is in kilobytes, as the MB log shows. 2097152 becomes 2048, and a value
        // outside the checked range leaves video_memory unchanged.
        if (textures[0] >= 131073 && textures[0] <= 33554432)
            renderer->video_memory = textures[0] / 1024;
        zvwinogl::Log("  gl: ati meminfo:  (mem-vbo= %dMB  %dMB)  (mem-tex= %dMB  %dMB)\n", buffers[0] / 1024,
                      buffers[1] / 1024, textures[0] / 1024, textures[1] / 1024);
    }
    // The vendor name is matched case-insensitively and the queries run without an extension
    // check. A failed query reads 0, which is outside the range and so changes nothing.
    if (renderer->vendor.FindNoCase(zvstring("NVIDIA")) >= 0)
    {
        const GLint total = Integer(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX);
        const GLint dedicated = Integer(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX);
        if (dedicated >= 131073 && dedicated <= 33554432)
            renderer->video_memory = dedicated / 1024;
        // The dedicated figure logged here is renderer->video_memory, which may still hold the
        // earlier source's value when the query was out of range.
        zvlog::Print(false, "zvwinogl", "  gl: nvidia meminfo:  total=%uMB  dedicated=%dMB)\n", uint32(total) / 1024,
                     renderer->video_memory);
    }
    PFNWGLGETGPUIDSAMDPROC get_ids = nullptr;
    PFNWGLGETGPUINFOAMDPROC get_info = nullptr;
    if (wgl_extensions.FindNoCase(zvstring("WGL_AMD_gpu_association")) >= 0 &&
        All({Load(get_ids, "wglGetGPUIDsAMD"), Load(get_info, "wglGetGPUInfoAMD")}))
    {
        UINT ids[4] = {0, 0, 0, 0};
        // At most four ids are requested, and the loop also stops at four whatever count reports.
        const UINT count = get_ids(4, ids);
        for (UINT i = 0; i < count && i < 4; ++i)
        {
            UINT memory = 0;
            get_info(ids[i], WGL_GPU_RAM_AMD, WGL_GPU_DATA_UNSIGNED_INT, 1, &memory);
            // Takes the largest figure. An earlier 2048 with a GPU reporting 4096 gives 4096,
            // while a GPU reporting 1024 changes nothing.
            if (memory >= 129 && memory <= 65536 && int64(memory) > int64(renderer->video_memory))
                renderer->video_memory = int32(memory);
            // 129 bytes with 128 requested, so a full-length string still ends in the zeroed last
            // byte.
            char name[129] = {};
            char version[129] = {};
            UINT clock = 0;
            get_info(ids[i], WGL_GPU_RENDERER_STRING_AMD, WGL_GPU_DATA_UNSIGNED_BYTE, 128, name);
            get_info(ids[i], WGL_GPU_OPENGL_VERSION_STRING_AMD, WGL_GPU_DATA_UNSIGNED_BYTE, 128, version);
            get_info(ids[i], WGL_GPU_CLOCK_AMD, WGL_GPU_DATA_UNSIGNED_INT, 1, &clock);
            zvlog::Print(false, "zvwinogl",
                         "  gl: amd gpu info:  mem=%uMB  renderer='%s'  opengl='%s'  clock_speed=%uMhz\n",
                         uint32(memory), name, version, uint32(clock));
        }
    }
}
}  // namespace

// Every flag must be true. swap_control and vertex_attributes are set in Init, the rest by the
// base-feature detection.
bool zvwinogl_requirements::AllPresent() const
{
    return separate_blend && multitexture && compressed_textures && cube_maps && mipmap_generation &&
           two_sided_stencil && vertex_buffer_objects && framebuffer_objects && shader_objects && swap_control &&
           vertex_attributes;
}

const zvtranslatable_text& zvwinogl::TextOpenGLDriver() { return g_text_driver; }
const zvtranslatable_text& zvwinogl::TextOpenGLDriverFatal() { return g_text_driver_fatal; }
const zvtranslatable_text& zvwinogl::TextOpenGLDriverFatalShader() { return g_text_driver_fatal_shader; }

// Read by CreateContext before its first pixel format choice.
void zvwinogl::SimulateContextFailure(bool on) { g_simulate_failure.store(on); }

// The hook is stored atomically and read once near the end of each Init.
void zvwinogl::SetTableHook(void (*hook)(zvgl_functions& table)) { g_table_hook.store(hook); }

// Stays true from a successful CreateContext until DeleteContext.
bool zvwinogl::HasContext() { return g_wgl.context != nullptr; }

// All three overloads forward to zvlog under the "zvwinogl" category with the format unchanged.
void zvwinogl::Log(const zvstring_literal& format, int32 a, int32 b) { zvlog::Print(false, "zvwinogl", format, a, b); }

void zvwinogl::Log(const zvstring_literal& format, int32 a, int32 b, int32 c, int32 d)
{
    zvlog::Print(false, "zvwinogl", format, a, b, c, d);
}

void zvwinogl::Log(const zvstring_literal& format, float64 value) { zvlog::Print(false, "zvwinogl", format, value); }

// A context_kind of 0 tries the desktop list, 1 the ES list, and 2 or more skips the WGL extension
// path and keeps the legacy context. Every failure returns through Fail. Falling back to the
// legacy context still returns true.
bool zvwinogl::CreateContext(int32 context_kind, zvrenderer_opengl* renderer, zvstring& error_text)
{
    zvlog::Print(false, "zvwinogl", "initializing opengl...");
    renderer->gl_version = 0;
    renderer->profile = zvrenderer_opengl::kProfileCompatibility;
    zvsysprogram* program = zvsysplatform::program;

    // This device context belongs to the window as it is now. The extended path replaces it after
    // recreation.
    HDC dc = GetDC(zvsyswin::GetWindowHandle(program));
    g_wgl.dc = dc;
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor();
    const int format = g_simulate_failure.load() ? 0 : ChoosePixelFormat(dc, &descriptor);
    if (format == 0)
    {
        zvlog::Print(true, "zvwinogl", "(choosepixelformat failed)\n");
        return Fail(error_text);
    }
    if (!SetPixelFormat(dc, format, &descriptor))
    {
        zvlog::Print(true, "zvimage", "(setpixelformat failed)\n");
        return Fail(error_text);
    }
    // A legacy context is needed first because WGL extension entry points are only handed out
    // while a context is current.
    HGLRC legacy = wglCreateContext(dc);
    if (!legacy)
    {
        zvlog::Print(true, "zvimage", "(wglcreatecontext failed)\n");
        return Fail(error_text);
    }
    wglMakeCurrent(dc, legacy);

    HGLRC created = nullptr;
    bool window_recreated = false;
    if (context_kind < 2)
    {
        const bool resolved = All({Load(g_wgl.GetExtensionsStringARB, "wglGetExtensionsStringARB"),
                                   Load(g_wgl.ChoosePixelFormatARB, "wglChoosePixelFormatARB")});
        if (!resolved)
        {
            zvlog::Print(true, "zvimage",
                         "(wgl functions wglGetExtensionsStringARB/wglChoosePixelFormatARB not supported)\n");
        }
        else
        {
            // Zero-terminated name/value pairs: full acceleration, double buffering, 24 colour
            // bits and no depth.
            const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1,
                                      WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB, WGL_DOUBLE_BUFFER_ARB, 1,
                                      WGL_COLOR_BITS_ARB, 24, WGL_DEPTH_BITS_ARB, 0, 0};
            int extended_format = 0;
            UINT count = 0;
            // Asks for exactly one matching format. Zero matches counts as failure just like a
            // FALSE return.
            if (!g_wgl.ChoosePixelFormatARB(dc, attributes, nullptr, 1, &extended_format, &count) || count == 0)
            {
                zvlog::Print(true, "zvimage", "(choosepixelformat failed)\n");
                DropContext(legacy);
                return Fail(error_text);
            }
            // The first window has its pixel format for good: the main thread gives us a new one.
            if (zvsysprogram_parts* parts = zvsysprogram::GetParts())
                parts->RequestWindowRecreate();
            window_recreated = true;
            // The legacy context stays current on the old window's device context. The fallback
            // branch below rebinds it to this one.
            dc = GetDC(zvsyswin::GetWindowHandle(program));
            g_wgl.dc = dc;
            zvlog::Print(false, "zvcollision", "creating opengl context:");
            if (!SetPixelFormat(dc, extended_format, &descriptor))
            {
                zvlog::Print(true, "zvimage", "(setpixelformat failed)\n");
                DropContext(legacy);
                return Fail(error_text);
            }
            // If this entry point is missing, created stays null and the legacy context is kept.
            if (Load(g_wgl.CreateContextAttribsARB, "wglCreateContextAttribsARB"))
            {
                zvlog::Print(false, "zvcollision", "  (createcontextarb)");
                const context_entry* first = context_kind == 0 ? kDesktopList : kEsList;
                const std::size_t count_entries = context_kind == 0 ? std::size(kDesktopList) : std::size(kEsList);
                // Stops at the first context that is created; a failed entry only logs "fail) ".
                for (std::size_t i = 0; i < count_entries && !created; ++i)
                {
                    const context_entry& entry = first[i];
                    // Prints the version as major.minor from the encoded number, so 45 prints 4
                    // and 5.
                    Log(zvstring_literal(entry.log_text, uint32(std::strlen(entry.log_text))), entry.version / 10,
                        entry.version % 10);
                    HGLRC context = g_wgl.CreateContextAttribsARB(dc, nullptr, entry.attributes);
                    if (!context)
                    {
                        zvlog::Print(false, "zvcollision", "fail) ");
                        continue;
                    }
                    zvlog::Print(false, "zvcollision", " ok) ");
                    // Nothing is current while the legacy context is deleted. Only then is the new
                    // context made current on the new device context.
                    wglMakeCurrent(nullptr, nullptr);
                    wglDeleteContext(legacy);
                    legacy = nullptr;
                    wglMakeCurrent(dc, context);
                    renderer->gl_version = entry.version;
                    renderer->profile = entry.profile;
                    created = context;
                }
            }
        }
    }
    if (created)
    {
        g_wgl.context = created;
    }
    else
    {
        g_wgl.context = legacy;
        // The version is reset to 0 so that Init takes it from the driver's own answer.
        renderer->gl_version = 0;
        renderer->profile = zvrenderer_opengl::kProfileCompatibility;
        // The legacy context was current on the window that is gone.
        if (window_recreated)
            wglMakeCurrent(dc, legacy);
    }

    PFNWGLGETPIXELFORMATATTRIBIVARBPROC get_attributes = nullptr;
    if (Load(get_attributes, "wglGetPixelFormatAttribivARB"))
    {
        // The first value read is the sample count, shown under the label of the sample buffers.
        const int names[4] = {WGL_SAMPLES_ARB, WGL_COLOR_BITS_ARB, WGL_STENCIL_BITS_ARB, WGL_DEPTH_BITS_ARB};
        int values[4] = {0, 0, 0, 0};
        // Reads the attributes of the pixel format actually set on the current device context.
        get_attributes(dc, GetPixelFormat(dc), 0, 4, names, values);
        Log("  (samplebuffers=%d)  (colorbits=%d)  (stencilbits=%d)  (depthbits=%d)", values[0], values[1],
            values[2], values[3]);
    }
    else
    {
        zvsyswin::CheckCompatibilityMode(program);
    }
    zvlog::Print(false, "zvwinogl", "\n");
    // On success the error text is emptied, so callers can test it for emptiness.
    error_text = zvstring();
    return true;
}

void zvwinogl::DeleteContext(zvsysrenderer_backend_opengl*)
{
    // Only a settled context is released and deleted. The device context pointer is cleared in
    // every case.
    if (g_wgl.context)
    {
        wglMakeCurrent(g_wgl.dc, nullptr);
        wglDeleteContext(g_wgl.context);
        g_wgl.context = nullptr;
    }
    g_wgl.dc = nullptr;
}

BOOL zvwinogl::SwapBuffers(zvsysrenderer_backend_opengl*)
{
    // Counted before presenting, so SwapCount includes calls whose present failed.
    g_wgl.swaps.fetch_add(1, std::memory_order_relaxed);
    return ::SwapBuffers(g_wgl.dc);
}

void zvwinogl::SetSwapInterval(zvsysrenderer_backend_opengl*, bool on)
{
    // Cleared first, so a missing entry point or a failed call leaves SwapMayWait false.
    g_wgl.interval_set = false;
    if (!g_wgl.SwapIntervalEXT)
        return;
    // Off gives 0; on gives -1 with tear control and 1 without. interval_set then becomes true for
    // -1 or 1 and false for 0.
    const int interval = !on ? 0 : (g_wgl.swap_control_tear ? -1 : 1);
    if (g_wgl.SwapIntervalEXT(interval) != TRUE)
        zvlog::Print(true, "zvwinogl", "(error setting wglSwapIntervalEXT to %u)\n", uint32(interval));
    else
        g_wgl.interval_set = interval != 0;
}

// Relaxed load; it gives a count, not an ordering with the presents.
uint64 zvwinogl::SwapCount() { return g_wgl.swaps.load(std::memory_order_relaxed); }

// A software rasterizer never counts as waiting, whatever interval was set.
bool zvwinogl::SwapMayWait() { return g_wgl.interval_set && !g_wgl.software; }

// Case-sensitive substring match on the renderer string. Init stores the answer in g_wgl.software.
bool zvwinogl::IsSoftwareRenderer(const zvstring& renderer_name)
{
    // Rasterizers that draw into the window with plain image copies: no vertical blank to wait for.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer_name.Find(zvstring(name)) >= 0)
            return true;
    return false;
}

// Takes the first two digit runs, skipping anything else in between. "OpenGL ES 2.0" gives 2 and
// 0, "4.6.0 Build" gives 4 and 6, a lone "3" fails, and "0.9" fails because the major is 0.
bool zvwinogl::ParseVersionText(const char* text, int32& major, int32& minor)
{
    major = 0;
    minor = 0;
    if (!text)
        return false;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // Runs longer than any version saturate instead of overflowing.
    const auto read_run = [&is_digit](const char*& p) {
        int32 value = 0;
        for (; is_digit(*p); ++p)
            value = value > 100000 ? value : value * 10 + (*p - '0');
        return value;
    };
    const char* p = text;
    while (*p && !is_digit(*p))
        ++p;
    if (!*p)
        return false;
    const int32 first = read_run(p);
    // A number that ends the text has no minor part, so parsing fails.
    if (!*p)
        return false;
    while (*p && !is_digit(*p))
        ++p;
    if (!*p)
        return false;
    const int32 second = read_run(p);
    if (first == 0)
        return false;
    major = first;
    minor = second;
    return true;
}

// Prefers the integer query results. A nonzero major overwrites the gl_version that CreateContext
// set, for example 4 and 6 give 46. A zero major falls back to parsing the text, and 0 is returned
// when neither works.
int32 zvwinogl::DetectVersion(zvrenderer_opengl* renderer, const char* version_text, int32 major, int32 minor)
{
    if (major != 0)
    {
        renderer->gl_version = major * 10 + minor;
        Log("  gl: (version %d.%d)", major, minor);
        return major;
    }
    int32 parsed_major = 0;
    int32 parsed_minor = 0;
    if (ParseVersionText(version_text, parsed_major, parsed_minor))
    {
        renderer->gl_version = parsed_major * 10 + parsed_minor;
        Log("  gl: (version %d.%d)", parsed_major, parsed_minor);
        return parsed_major;
    }
    zvlog::Print(true, "zvimage", "(opengl version=string malformed)\n");
    return 0;
}

// Every path that returns gives true. It returns directly when major is at least 2 and all
// requirements are present; otherwise the user confirms with OK. Cancel ends the process with -1.
// A major of 0, meaning the version is unknown, always shows the box.
bool zvwinogl::CheckRequirements(int32 major, const zvwinogl_requirements& found)
{
    if (major >= 2 && found.AllPresent())
        return true;
    zvsysprogram* program = zvsysplatform::program;
    // The box text is capped at 2047 characters and the title at 127, with characters above 255
    // replaced.
    const std::u16string text = BoxText(g_text_driver.text, 2047);
    const std::u16string title = BoxText(program ? program->title : zvstring(), 127);
    const int answer = MessageBoxW(zvsyswin::GetWindowHandle(program), text.c_str(), title.c_str(),
                                   MB_OKCANCEL | MB_ICONHAND | kDriverBoxDefaultButton);
    if (answer == IDCANCEL)
        zvsysplatform::EndProcess(-1);
    return true;
}

// Returns false only when CreateContext fails, with error_text set. Otherwise it returns
// CheckRequirements' answer, which is true whenever the process continues.
bool zvwinogl::Init(zvsysrenderer_backend_opengl*, int32 context_kind, zvrenderer_opengl* renderer,
                    zvstring& error_text)
{
    renderer->gl_version = 0;
    renderer->api_version = 0;
    renderer->profile = zvrenderer_opengl::kProfileCompatibility;
    renderer->direct_state_access = renderer->gpu_shader4 = renderer->rgtc = renderer->instanced_draw = false;
    renderer->base_vertex = renderer->uniform_buffer = renderer->texture_buffer = renderer->texture_array = false;
    renderer->texture_storage = renderer->buffer_storage = renderer->bindless_texture = false;
    renderer->primitive_restart = renderer->occlusion_query = renderer->clip_control = false;
    renderer->polygon_offset_clamp = renderer->invalidate_subdata = renderer->multi_bind = false;
    renderer->multi_draw_indirect = renderer->packed_2_10_10_10 = renderer->vertex_attrib_binding = false;
    renderer->explicit_location = renderer->seamless_cube_map = renderer->debug_output = false;
    renderer->nv_unified_memory = renderer->reserved = renderer->stereo_view = false;
    renderer->viewport_indexed = renderer->layered_framebuffer = false;
    // The texture cap is fixed at 4096 here and applied after the driver's maximum is read.
    renderer->max_texture_size = 4096;
    renderer->texture_size_cap = 4096;
    renderer->max_anisotropy = 0;
    renderer->video_memory = 0;
    // Every pointer is cleared before loading, so a second Init never keeps pointers from an
    // earlier context.
    zvgl = zvgl_functions();

    if (!CreateContext(context_kind, renderer, error_text))
        return false;
    // Runs after CreateContext so that a context is current for the lookups.
    LoadFunctions11();

    renderer->vendor = Narrow(glGetString(GL_VENDOR));
    renderer->renderer_name = Narrow(glGetString(GL_RENDERER));
    // Read by SwapMayWait on the render thread.
    g_wgl.software = IsSoftwareRenderer(renderer->renderer_name);
    const GLubyte* version = glGetString(GL_VERSION);
    renderer->version_text = Narrow(version);
    // On contexts that do not know these enums, the queries read 0 and leave errors that
    // ClearErrors removes. DetectVersion then parses the version text instead.
    const GLint major = Integer(GL_MAJOR_VERSION);
    const GLint minor = Integer(GL_MINOR_VERSION);
    ClearErrors();
    const int32 major_version =
        DetectVersion(renderer, version ? reinterpret_cast<const char*>(version) : nullptr, major, minor);
    // api_version copies the version detected here, including 0 when detection failed.
    renderer->api_version = renderer->gl_version;

    zvstring extensions;
    // A core profile has no single extension string, so the names are read one by one and joined
    // with spaces, giving for example "A B ". The ES profile takes the other branch.
    if (renderer->profile == zvrenderer_opengl::kProfileCore)
    {
        zvlog::Print(false, "zvwinogl", "  (core profile)");
        if (Load(zvgl.GetStringi, "glGetStringi"))
        {
            const GLint count = Integer(GL_NUM_EXTENSIONS);
            for (GLint i = 0; i < count; ++i)
            {
                extensions += Narrow(zvgl.GetStringi(GL_EXTENSIONS, GLuint(i)));
                extensions += ' ';
            }
        }
    }
    else
    {
        zvlog::Print(false, "zvwinogl", "  (compatibility profile)");
        extensions = Narrow(glGetString(GL_EXTENSIONS));
    }
    zvstring wgl_extensions;
    // Reuses the pointer loaded by CreateContext, or loads it now when the legacy-only path
    // skipped it.
    if (g_wgl.GetExtensionsStringARB || Load(g_wgl.GetExtensionsStringARB, "wglGetExtensionsStringARB"))
        if (const char* list = g_wgl.GetExtensionsStringARB(g_wgl.dc))
            wgl_extensions = zvstring(list);
    zvlog::Print(false, "zvwinogl", "  (vendor=%s)  (renderer=%s)  (version=%s)\n", renderer->vendor,
                 renderer->renderer_name, renderer->version_text);

    renderer->max_texture_size = Integer(GL_MAX_TEXTURE_SIZE);
    const GLint combined_units = Integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    const GLint image_units = Integer(GL_MAX_TEXTURE_IMAGE_UNITS);
    GLfloat viewport[2] = {0, 0};
    glGetFloatv(GL_MAX_VIEWPORT_DIMS, viewport);
    renderer->max_viewport_width = viewport[0];
    renderer->max_viewport_height = viewport[1];
    // The last value repeats the image units under the label of the samples.
    zvlog::Print(false, "zvwinogl",
                 "  gl: (viewport=%.2fx%.2f)  (texsize=%d)  (texunits=%d)  (ps-texunits=%d)  (samples=%d)",
                 renderer->max_viewport_width, renderer->max_viewport_height, renderer->max_texture_size,
                 combined_units, image_units, image_units);
    const GLubyte* shading_language = glGetString(GL_SHADING_LANGUAGE_VERSION);
    if (shading_language && shading_language[0])
        zvlog::Print(false, "zvimage", "  (shading_language=%s)", reinterpret_cast<const char*>(shading_language));
    const GLint vertex_uniforms = Integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    const GLint fragment_uniforms = Integer(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS);
    Log("  (shader_max_vertex=%d)  (shader_max_fragment=%d)\n", vertex_uniforms, fragment_uniforms);
    ClearErrors();

    if (!extensions.IsEmpty())
        zvlog::Print(false, "zvimage", "  gl: extensions=%s\n", extensions);
    if (!wgl_extensions.IsEmpty())
        zvlog::Print(false, "zvimage", "  gl: wgl extensions=%s\n", wgl_extensions);
    zvlog::Print(false, "zvwinogl", "  gl: extensions used=");

    zvwinogl_requirements found;
    g_wgl.swap_control_tear = 0;
    // ES contexts take the core names whatever their version. Below 3.1, detection depends on the
    // extension list.
    if (renderer->gl_version >= 31 || renderer->profile == zvrenderer_opengl::kProfileEs)
        LoadCoreBase(renderer, found);
    else
        DetectBaseFeatures(extensions, renderer, found);

    // The result is discarded; this only fills the clear-buffer slots.
    All({Load(zvgl.ClearBufferiv, "glClearBufferiv"), Load(zvgl.ClearBufferuiv, "glClearBufferuiv"),
         Load(zvgl.ClearBufferfv, "glClearBufferfv"), Load(zvgl.ClearBufferfi, "glClearBufferfi")});
    // The three attribute functions are a requirement. The integer pointer and divisor functions
    // are optional.
    found.vertex_attributes = All({Load(zvgl.EnableVertexAttribArray, "glEnableVertexAttribArray"),
                                   Load(zvgl.DisableVertexAttribArray, "glDisableVertexAttribArray"),
                                   Load(zvgl.VertexAttribPointer, "glVertexAttribPointer")});
    Load(zvgl.VertexAttribIPointer, "glVertexAttribIPointer");
    Load(zvgl.VertexAttribDivisor, "glVertexAttribDivisor");
    if (!found.vertex_attributes)
        zvlog::Print(true, "zvwinogl", "(no vertex attrib support) ");
    // Primitive restart depends only on the entry point resolving.
    if (Load(zvgl.PrimitiveRestartIndex, "glPrimitiveRestartIndex"))
    {
        Token("(primitive restart) ");
        renderer->primitive_restart = true;
    }

    DetectOptionalFeatures(extensions, renderer);

    // Swap control is the last requirement flag. SetSwapInterval later tests the stored pointer.
    if (Load(g_wgl.SwapIntervalEXT, "wglSwapIntervalEXT"))
    {
        Token("(swapcontrol) ");
        found.swap_control = true;
    }
    if (wgl_extensions.Find(zvstring("WGL_EXT_swap_control_tear")) >= 0)
    {
        Token("(swapcontroltear) ");
        g_wgl.swap_control_tear = 1;
    }
    Token("\n");

    // A driver reporting 16384 with a cap of 4096 ends with a max_texture_size of 4096.
    if (renderer->texture_size_cap < renderer->max_texture_size)
    {
        Log("  gl: reducing max texture size from %d to %d\n", renderer->max_texture_size, renderer->texture_size_cap);
        renderer->max_texture_size = renderer->texture_size_cap;
    }
    // Layered framebuffers need both the layer attach function and texture arrays.
    if (zvgl.FramebufferTextureLayer && renderer->texture_array)
        renderer->layered_framebuffer = true;

    DetectVideoMemory(extensions, wgl_extensions, renderer);

    // Logged when found, never offered: the renderer has no paths for these.
    renderer->bindless_texture = false;
    renderer->multi_bind = false;
    renderer->multi_draw_indirect = false;
    renderer->vertex_attrib_binding = false;
    renderer->nv_unified_memory = false;

    // The hook runs only when CheckRequirements returns, meaning the process was not ended.
    const bool usable = CheckRequirements(major_version, found);
    if (void (*hook)(zvgl_functions&) = g_table_hook.load())
        hook(zvgl);
    return usable;
}
