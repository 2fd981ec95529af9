#pragma once
// OpenGL on the main window through WGL (log tag "zvwinogl"), on the render thread: the pixel
// format, the context (the newest version and profile the driver offers), swap interval,
// presentation, the table of entry points beyond OpenGL 1.1, and the detection of the version,
// limits and features that the renderer reads. One context per process.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"
#include "shared/system/winapi/zvwinapi.h"

#include <GL/gl.h>
#include <GL/glext.h>

class zvrenderer_opengl;
class zvsysrenderer_backend_opengl;
class zvtranslatable_text;

// Every OpenGL function the renderer calls beyond OpenGL 1.1, one pointer each, named by its core
// name (or by its extension name where only that is used). A pointer may have been resolved under
// an extension name; the renderer calls it the same way.
#define ZVGL_FUNCTIONS(ZVGL_FUNCTION) \
    ZVGL_FUNCTION(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    ZVGL_FUNCTION(BlendEquation, PFNGLBLENDEQUATIONPROC) \
    ZVGL_FUNCTION(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC) \
    ZVGL_FUNCTION(ActiveTexture, PFNGLACTIVETEXTUREPROC) \
    ZVGL_FUNCTION(TexImage3D, PFNGLTEXIMAGE3DPROC) \
    ZVGL_FUNCTION(TexSubImage3D, PFNGLTEXSUBIMAGE3DPROC) \
    ZVGL_FUNCTION(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC) \
    ZVGL_FUNCTION(CompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC) \
    ZVGL_FUNCTION(CompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC) \
    ZVGL_FUNCTION(CompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC) \
    ZVGL_FUNCTION(GenerateMipmap, PFNGLGENERATEMIPMAPPROC) \
    ZVGL_FUNCTION(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    ZVGL_FUNCTION(StencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC) \
    ZVGL_FUNCTION(DrawBuffers, PFNGLDRAWBUFFERSPROC) \
    ZVGL_FUNCTION(BindBuffer, PFNGLBINDBUFFERPROC) \
    ZVGL_FUNCTION(DeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    ZVGL_FUNCTION(GenBuffers, PFNGLGENBUFFERSPROC) \
    ZVGL_FUNCTION(IsBuffer, PFNGLISBUFFERPROC) \
    ZVGL_FUNCTION(BufferData, PFNGLBUFFERDATAPROC) \
    ZVGL_FUNCTION(BufferSubData, PFNGLBUFFERSUBDATAPROC) \
    ZVGL_FUNCTION(GetBufferSubData, PFNGLGETBUFFERSUBDATAPROC) \
    ZVGL_FUNCTION(MapBuffer, PFNGLMAPBUFFERPROC) \
    ZVGL_FUNCTION(UnmapBuffer, PFNGLUNMAPBUFFERPROC) \
    ZVGL_FUNCTION(GetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC) \
    ZVGL_FUNCTION(MapBufferRange, PFNGLMAPBUFFERRANGEPROC) \
    ZVGL_FUNCTION(FlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC) \
    ZVGL_FUNCTION(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC) \
    ZVGL_FUNCTION(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC) \
    ZVGL_FUNCTION(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC) \
    ZVGL_FUNCTION(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC) \
    ZVGL_FUNCTION(FramebufferTexture3D, PFNGLFRAMEBUFFERTEXTURE3DPROC) \
    ZVGL_FUNCTION(IsFramebuffer, PFNGLISFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC) \
    ZVGL_FUNCTION(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC) \
    ZVGL_FUNCTION(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC) \
    ZVGL_FUNCTION(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC) \
    ZVGL_FUNCTION(IsRenderbuffer, PFNGLISRENDERBUFFERPROC) \
    ZVGL_FUNCTION(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    ZVGL_FUNCTION(FramebufferTexture, PFNGLFRAMEBUFFERTEXTUREPROC) \
    ZVGL_FUNCTION(FramebufferTextureLayer, PFNGLFRAMEBUFFERTEXTURELAYERPROC) \
    ZVGL_FUNCTION(RenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    ZVGL_FUNCTION(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(CreateProgram, PFNGLCREATEPROGRAMPROC) \
    ZVGL_FUNCTION(DeleteProgram, PFNGLDELETEPROGRAMPROC) \
    ZVGL_FUNCTION(IsProgram, PFNGLISPROGRAMPROC) \
    ZVGL_FUNCTION(LinkProgram, PFNGLLINKPROGRAMPROC) \
    ZVGL_FUNCTION(UseProgram, PFNGLUSEPROGRAMPROC) \
    ZVGL_FUNCTION(ValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    ZVGL_FUNCTION(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    ZVGL_FUNCTION(CreateShader, PFNGLCREATESHADERPROC) \
    ZVGL_FUNCTION(CompileShader, PFNGLCOMPILESHADERPROC) \
    ZVGL_FUNCTION(DeleteShader, PFNGLDELETESHADERPROC) \
    ZVGL_FUNCTION(AttachShader, PFNGLATTACHSHADERPROC) \
    ZVGL_FUNCTION(DetachShader, PFNGLDETACHSHADERPROC) \
    ZVGL_FUNCTION(ShaderSource, PFNGLSHADERSOURCEPROC) \
    ZVGL_FUNCTION(GetProgramiv, PFNGLGETPROGRAMIVPROC) \
    ZVGL_FUNCTION(GetShaderiv, PFNGLGETSHADERIVPROC) \
    ZVGL_FUNCTION(ProgramParameteri, PFNGLPROGRAMPARAMETERIPROC) \
    ZVGL_FUNCTION(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    ZVGL_FUNCTION(GetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    ZVGL_FUNCTION(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    ZVGL_FUNCTION(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    ZVGL_FUNCTION(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    ZVGL_FUNCTION(Uniform1f, PFNGLUNIFORM1FPROC) \
    ZVGL_FUNCTION(Uniform2f, PFNGLUNIFORM2FPROC) \
    ZVGL_FUNCTION(Uniform3f, PFNGLUNIFORM3FPROC) \
    ZVGL_FUNCTION(Uniform4f, PFNGLUNIFORM4FPROC) \
    ZVGL_FUNCTION(Uniform1i, PFNGLUNIFORM1IPROC) \
    ZVGL_FUNCTION(Uniform2i, PFNGLUNIFORM2IPROC) \
    ZVGL_FUNCTION(Uniform3i, PFNGLUNIFORM3IPROC) \
    ZVGL_FUNCTION(Uniform4i, PFNGLUNIFORM4IPROC) \
    ZVGL_FUNCTION(Uniform1fv, PFNGLUNIFORM1FVPROC) \
    ZVGL_FUNCTION(Uniform2fv, PFNGLUNIFORM2FVPROC) \
    ZVGL_FUNCTION(Uniform3fv, PFNGLUNIFORM3FVPROC) \
    ZVGL_FUNCTION(Uniform4fv, PFNGLUNIFORM4FVPROC) \
    ZVGL_FUNCTION(Uniform1iv, PFNGLUNIFORM1IVPROC) \
    ZVGL_FUNCTION(Uniform2iv, PFNGLUNIFORM2IVPROC) \
    ZVGL_FUNCTION(Uniform3iv, PFNGLUNIFORM3IVPROC) \
    ZVGL_FUNCTION(Uniform4iv, PFNGLUNIFORM4IVPROC) \
    ZVGL_FUNCTION(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    ZVGL_FUNCTION(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    ZVGL_FUNCTION(BindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    ZVGL_FUNCTION(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    ZVGL_FUNCTION(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    ZVGL_FUNCTION(IsVertexArray, PFNGLISVERTEXARRAYPROC) \
    ZVGL_FUNCTION(PrimitiveRestartIndex, PFNGLPRIMITIVERESTARTINDEXPROC) \
    ZVGL_FUNCTION(ClearBufferiv, PFNGLCLEARBUFFERIVPROC) \
    ZVGL_FUNCTION(ClearBufferuiv, PFNGLCLEARBUFFERUIVPROC) \
    ZVGL_FUNCTION(ClearBufferfv, PFNGLCLEARBUFFERFVPROC) \
    ZVGL_FUNCTION(ClearBufferfi, PFNGLCLEARBUFFERFIPROC) \
    ZVGL_FUNCTION(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    ZVGL_FUNCTION(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    ZVGL_FUNCTION(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
    ZVGL_FUNCTION(VertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC) \
    ZVGL_FUNCTION(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC) \
    ZVGL_FUNCTION(FenceSync, PFNGLFENCESYNCPROC) \
    ZVGL_FUNCTION(WaitSync, PFNGLWAITSYNCPROC) \
    ZVGL_FUNCTION(ClientWaitSync, PFNGLCLIENTWAITSYNCPROC) \
    ZVGL_FUNCTION(DeleteSync, PFNGLDELETESYNCPROC) \
    ZVGL_FUNCTION(GetStringi, PFNGLGETSTRINGIPROC) \
    ZVGL_FUNCTION(TexStorage1D, PFNGLTEXSTORAGE1DPROC) \
    ZVGL_FUNCTION(TexStorage2D, PFNGLTEXSTORAGE2DPROC) \
    ZVGL_FUNCTION(TexStorage3D, PFNGLTEXSTORAGE3DPROC) \
    ZVGL_FUNCTION(BufferStorage, PFNGLBUFFERSTORAGEPROC) \
    ZVGL_FUNCTION(GetTextureHandleARB, PFNGLGETTEXTUREHANDLEARBPROC) \
    ZVGL_FUNCTION(GetTextureSamplerHandleARB, PFNGLGETTEXTURESAMPLERHANDLEARBPROC) \
    ZVGL_FUNCTION(MakeTextureHandleResidentARB, PFNGLMAKETEXTUREHANDLERESIDENTARBPROC) \
    ZVGL_FUNCTION(MakeTextureHandleNonResidentARB, PFNGLMAKETEXTUREHANDLENONRESIDENTARBPROC) \
    ZVGL_FUNCTION(GetImageHandleARB, PFNGLGETIMAGEHANDLEARBPROC) \
    ZVGL_FUNCTION(MakeImageHandleResidentARB, PFNGLMAKEIMAGEHANDLERESIDENTARBPROC) \
    ZVGL_FUNCTION(MakeImageHandleNonResidentARB, PFNGLMAKEIMAGEHANDLENONRESIDENTARBPROC) \
    ZVGL_FUNCTION(UniformHandleui64ARB, PFNGLUNIFORMHANDLEUI64ARBPROC) \
    ZVGL_FUNCTION(UniformHandleui64vARB, PFNGLUNIFORMHANDLEUI64VARBPROC) \
    ZVGL_FUNCTION(ProgramUniformHandleui64ARB, PFNGLPROGRAMUNIFORMHANDLEUI64ARBPROC) \
    ZVGL_FUNCTION(ProgramUniformHandleui64vARB, PFNGLPROGRAMUNIFORMHANDLEUI64VARBPROC) \
    ZVGL_FUNCTION(IsTextureHandleResidentARB, PFNGLISTEXTUREHANDLERESIDENTARBPROC) \
    ZVGL_FUNCTION(IsImageHandleResidentARB, PFNGLISIMAGEHANDLERESIDENTARBPROC) \
    ZVGL_FUNCTION(NamedBufferSubData, PFNGLNAMEDBUFFERSUBDATAPROC) \
    ZVGL_FUNCTION(NamedFramebufferTextureLayer, PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC) \
    ZVGL_FUNCTION(ClearNamedBufferData, PFNGLCLEARNAMEDBUFFERDATAPROC) \
    ZVGL_FUNCTION(BlitNamedFramebuffer, PFNGLBLITNAMEDFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(InvalidateNamedFramebufferData, PFNGLINVALIDATENAMEDFRAMEBUFFERDATAPROC) \
    ZVGL_FUNCTION(BindTextureUnit, PFNGLBINDTEXTUREUNITPROC) \
    ZVGL_FUNCTION(TextureSubImage2D, PFNGLTEXTURESUBIMAGE2DPROC) \
    ZVGL_FUNCTION(CompressedTextureSubImage2D, PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC) \
    ZVGL_FUNCTION(TextureSubImage3D, PFNGLTEXTURESUBIMAGE3DPROC) \
    ZVGL_FUNCTION(CompressedTextureSubImage3D, PFNGLCOMPRESSEDTEXTURESUBIMAGE3DPROC) \
    ZVGL_FUNCTION(ClearNamedFramebufferfv, PFNGLCLEARNAMEDFRAMEBUFFERFVPROC) \
    ZVGL_FUNCTION(GenerateTextureMipmap, PFNGLGENERATETEXTUREMIPMAPPROC) \
    ZVGL_FUNCTION(BindMultiTextureEXT, PFNGLBINDMULTITEXTUREEXTPROC) \
    ZVGL_FUNCTION(GetUniformIndices, PFNGLGETUNIFORMINDICESPROC) \
    ZVGL_FUNCTION(GetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC) \
    ZVGL_FUNCTION(GetActiveUniformName, PFNGLGETACTIVEUNIFORMNAMEPROC) \
    ZVGL_FUNCTION(GetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC) \
    ZVGL_FUNCTION(GetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC) \
    ZVGL_FUNCTION(GetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC) \
    ZVGL_FUNCTION(UniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC) \
    ZVGL_FUNCTION(BindBufferBase, PFNGLBINDBUFFERBASEPROC) \
    ZVGL_FUNCTION(BindBufferRange, PFNGLBINDBUFFERRANGEPROC) \
    ZVGL_FUNCTION(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC) \
    ZVGL_FUNCTION(DrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC) \
    ZVGL_FUNCTION(MultiDrawElementsBaseVertex, PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC) \
    ZVGL_FUNCTION(DrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC) \
    ZVGL_FUNCTION(BindVertexBuffer, PFNGLBINDVERTEXBUFFERPROC) \
    ZVGL_FUNCTION(VertexAttribFormat, PFNGLVERTEXATTRIBFORMATPROC) \
    ZVGL_FUNCTION(VertexAttribIFormat, PFNGLVERTEXATTRIBIFORMATPROC) \
    ZVGL_FUNCTION(VertexAttribLFormat, PFNGLVERTEXATTRIBLFORMATPROC) \
    ZVGL_FUNCTION(VertexAttribBinding, PFNGLVERTEXATTRIBBINDINGPROC) \
    ZVGL_FUNCTION(VertexBindingDivisor, PFNGLVERTEXBINDINGDIVISORPROC) \
    ZVGL_FUNCTION(TexBuffer, PFNGLTEXBUFFERPROC) \
    ZVGL_FUNCTION(GenQueries, PFNGLGENQUERIESPROC) \
    ZVGL_FUNCTION(DeleteQueries, PFNGLDELETEQUERIESPROC) \
    ZVGL_FUNCTION(IsQuery, PFNGLISQUERYPROC) \
    ZVGL_FUNCTION(BeginQuery, PFNGLBEGINQUERYPROC) \
    ZVGL_FUNCTION(EndQuery, PFNGLENDQUERYPROC) \
    ZVGL_FUNCTION(GetQueryiv, PFNGLGETQUERYIVPROC) \
    ZVGL_FUNCTION(GetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC) \
    ZVGL_FUNCTION(GetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC) \
    ZVGL_FUNCTION(GetQueryObjecti64v, PFNGLGETQUERYOBJECTI64VPROC) \
    ZVGL_FUNCTION(GetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VPROC) \
    ZVGL_FUNCTION(BindTextures, PFNGLBINDTEXTURESPROC) \
    ZVGL_FUNCTION(DrawArraysIndirect, PFNGLDRAWARRAYSINDIRECTPROC) \
    ZVGL_FUNCTION(DrawElementsIndirect, PFNGLDRAWELEMENTSINDIRECTPROC) \
    ZVGL_FUNCTION(MultiDrawArraysIndirect, PFNGLMULTIDRAWARRAYSINDIRECTPROC) \
    ZVGL_FUNCTION(MultiDrawElementsIndirect, PFNGLMULTIDRAWELEMENTSINDIRECTPROC) \
    ZVGL_FUNCTION(PatchParameteri, PFNGLPATCHPARAMETERIPROC) \
    ZVGL_FUNCTION(MakeBufferResidentNV, PFNGLMAKEBUFFERRESIDENTNVPROC) \
    ZVGL_FUNCTION(MakeBufferNonResidentNV, PFNGLMAKEBUFFERNONRESIDENTNVPROC) \
    ZVGL_FUNCTION(GetBufferParameterui64vNV, PFNGLGETBUFFERPARAMETERUI64VNVPROC) \
    ZVGL_FUNCTION(MakeNamedBufferResidentNV, PFNGLMAKENAMEDBUFFERRESIDENTNVPROC) \
    ZVGL_FUNCTION(MakeNamedBufferNonResidentNV, PFNGLMAKENAMEDBUFFERNONRESIDENTNVPROC) \
    ZVGL_FUNCTION(GetNamedBufferParameterui64vNV, PFNGLGETNAMEDBUFFERPARAMETERUI64VNVPROC) \
    ZVGL_FUNCTION(BufferAddressRangeNV, PFNGLBUFFERADDRESSRANGENVPROC) \
    ZVGL_FUNCTION(VertexAttribFormatNV, PFNGLVERTEXATTRIBFORMATNVPROC) \
    ZVGL_FUNCTION(VertexAttribIFormatNV, PFNGLVERTEXATTRIBIFORMATNVPROC) \
    ZVGL_FUNCTION(InvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(InvalidateSubFramebuffer, PFNGLINVALIDATESUBFRAMEBUFFERPROC) \
    ZVGL_FUNCTION(InvalidateTexImage, PFNGLINVALIDATETEXIMAGEPROC) \
    ZVGL_FUNCTION(InvalidateTexSubImage, PFNGLINVALIDATETEXSUBIMAGEPROC) \
    ZVGL_FUNCTION(InvalidateBufferData, PFNGLINVALIDATEBUFFERDATAPROC) \
    ZVGL_FUNCTION(InvalidateBufferSubData, PFNGLINVALIDATEBUFFERSUBDATAPROC) \
    ZVGL_FUNCTION(ClipControl, PFNGLCLIPCONTROLPROC) \
    ZVGL_FUNCTION(PolygonOffsetClampEXT, PFNGLPOLYGONOFFSETCLAMPEXTPROC) \
    ZVGL_FUNCTION(ViewportIndexedf, PFNGLVIEWPORTINDEXEDFPROC) \
    ZVGL_FUNCTION(MinSampleShadingARB, PFNGLMINSAMPLESHADINGARBPROC) \
    ZVGL_FUNCTION(QueryCounter, PFNGLQUERYCOUNTERPROC) \
    ZVGL_FUNCTION(DebugMessageControlARB, PFNGLDEBUGMESSAGECONTROLARBPROC) \
    ZVGL_FUNCTION(DebugMessageInsertARB, PFNGLDEBUGMESSAGEINSERTARBPROC) \
    ZVGL_FUNCTION(DebugMessageCallbackARB, PFNGLDEBUGMESSAGECALLBACKARBPROC) \
    ZVGL_FUNCTION(GetDebugMessageLogARB, PFNGLGETDEBUGMESSAGELOGARBPROC) \
    ZVGL_FUNCTION(PushDebugGroup, PFNGLPUSHDEBUGGROUPPROC) \
    ZVGL_FUNCTION(PopDebugGroup, PFNGLPOPDEBUGGROUPPROC) \
    ZVGL_FUNCTION(ObjectLabel, PFNGLOBJECTLABELPROC) \
    ZVGL_FUNCTION(ObjectPtrLabel, PFNGLOBJECTPTRLABELPROC) \
    ZVGL_FUNCTION(StringMarkerGREMEDY, PFNGLSTRINGMARKERGREMEDYPROC) \
    ZVGL_FUNCTION(FrameTerminatorGREMEDY, PFNGLFRAMETERMINATORGREMEDYPROC)

// The OpenGL 1.1 functions the renderer calls. They go through the table too, so that every GL
// call of the renderer can be redirected (tests count calls this way); where the driver does not
// answer for one, the system library's function fills its slot.
#define ZVGL_FUNCTIONS_11(ZVGL_FUNCTION) \
    ZVGL_FUNCTION(Enable, decltype(&::glEnable)) \
    ZVGL_FUNCTION(Disable, decltype(&::glDisable)) \
    ZVGL_FUNCTION(FrontFace, decltype(&::glFrontFace)) \
    ZVGL_FUNCTION(CullFace, decltype(&::glCullFace)) \
    ZVGL_FUNCTION(Hint, decltype(&::glHint)) \
    ZVGL_FUNCTION(DepthFunc, decltype(&::glDepthFunc)) \
    ZVGL_FUNCTION(DepthMask, decltype(&::glDepthMask)) \
    ZVGL_FUNCTION(ClearDepth, decltype(&::glClearDepth)) \
    ZVGL_FUNCTION(ClearColor, decltype(&::glClearColor)) \
    ZVGL_FUNCTION(ClearStencil, decltype(&::glClearStencil)) \
    ZVGL_FUNCTION(Clear, decltype(&::glClear)) \
    ZVGL_FUNCTION(Viewport, decltype(&::glViewport)) \
    ZVGL_FUNCTION(Scissor, decltype(&::glScissor)) \
    ZVGL_FUNCTION(ColorMask, decltype(&::glColorMask)) \
    ZVGL_FUNCTION(StencilFunc, decltype(&::glStencilFunc)) \
    ZVGL_FUNCTION(StencilOp, decltype(&::glStencilOp)) \
    ZVGL_FUNCTION(StencilMask, decltype(&::glStencilMask)) \
    ZVGL_FUNCTION(PolygonOffset, decltype(&::glPolygonOffset)) \
    ZVGL_FUNCTION(BlendFunc, decltype(&::glBlendFunc)) \
    ZVGL_FUNCTION(GenTextures, decltype(&::glGenTextures)) \
    ZVGL_FUNCTION(DeleteTextures, decltype(&::glDeleteTextures)) \
    ZVGL_FUNCTION(BindTexture, decltype(&::glBindTexture)) \
    ZVGL_FUNCTION(TexParameteri, decltype(&::glTexParameteri)) \
    ZVGL_FUNCTION(TexParameterf, decltype(&::glTexParameterf)) \
    ZVGL_FUNCTION(TexImage2D, decltype(&::glTexImage2D)) \
    ZVGL_FUNCTION(TexSubImage2D, decltype(&::glTexSubImage2D)) \
    ZVGL_FUNCTION(PixelStorei, decltype(&::glPixelStorei)) \
    ZVGL_FUNCTION(ReadPixels, decltype(&::glReadPixels)) \
    ZVGL_FUNCTION(DrawArrays, decltype(&::glDrawArrays)) \
    ZVGL_FUNCTION(DrawElements, decltype(&::glDrawElements)) \
    ZVGL_FUNCTION(DrawBuffer, decltype(&::glDrawBuffer)) \
    ZVGL_FUNCTION(ReadBuffer, decltype(&::glReadBuffer)) \
    ZVGL_FUNCTION(GetError, decltype(&::glGetError)) \
    ZVGL_FUNCTION(Flush, decltype(&::glFlush)) \
    ZVGL_FUNCTION(Finish, decltype(&::glFinish))

struct zvgl_functions
{
#define ZVGL_DECLARE_FUNCTION(name, type) type name = nullptr;
    ZVGL_FUNCTIONS_11(ZVGL_DECLARE_FUNCTION)
    ZVGL_FUNCTIONS(ZVGL_DECLARE_FUNCTION)
#undef ZVGL_DECLARE_FUNCTION
};

// Filled by zvwinogl::Init before the renderer makes any call, read-only afterwards.
extern zvgl_functions zvgl;

// What the requirement check looks at.
struct zvwinogl_requirements
{
    bool separate_blend = false;
    bool multitexture = false;
    bool compressed_textures = false;
    bool cube_maps = false;
    bool mipmap_generation = false;
    bool two_sided_stencil = false;
    bool vertex_buffer_objects = false;
    bool framebuffer_objects = false;
    bool shader_objects = false;
    bool swap_control = false;
    bool vertex_attributes = false;  // glEnableVertexAttribArray, glDisableVertexAttribArray, glVertexAttribPointer

    bool AllPresent() const;
};

class zvwinogl
{
public:
    // Everything of the context's start: creates it (false, with the error text, when that
    // fails), reads version, profile, texts and limits, fills the entry-point table, writes the
    // capability fields of the renderer and checks the requirements (a failed check asks the
    // user; Cancel ends the process with exit code -1).
    static bool Init(zvsysrenderer_backend_opengl* backend, int32 context_kind, zvrenderer_opengl* renderer,
                     zvstring& error_text);
    // Kind 0: the desktop list (core 4.5, 4.3, 4.1, 3.2, compatibility 3.1, 2.1); 1: the ES 2.0
    // emulation list; 2 and more: the legacy context only. True when a context is current.
    static bool CreateContext(int32 context_kind, zvrenderer_opengl* renderer, zvstring& error_text);
    static void DeleteContext(zvsysrenderer_backend_opengl* backend);
    static BOOL SwapBuffers(zvsysrenderer_backend_opengl* backend);
    // On: interval 1, or -1 (adaptive) where tearing swaps are offered; off: 0.
    static void SetSwapInterval(zvsysrenderer_backend_opengl* backend, bool on);
    // Buffer swaps so far, for the render thread to tell frames that presented.
    static uint64 SwapCount();
    // A non-zero swap interval is set on a driver that can hold the swap for the display.
    static bool SwapMayWait();
    static bool IsSoftwareRenderer(const zvstring& renderer_name);
    static bool HasContext();

    // Information lines under "zvwinogl".
    static void Log(const zvstring_literal& format, int32 a, int32 b);
    static void Log(const zvstring_literal& format, int32 a, int32 b, int32 c, int32 d);
    static void Log(const zvstring_literal& format, float64 value);

    // The version from the driver's numbers (when major is not 0) or from its version text; sets
    // the renderer's version code (major x 10 + minor) and logs it, or logs the malformed text
    // and leaves the code alone. Returns the major version the requirement check uses (0 unknown).
    static int32 DetectVersion(zvrenderer_opengl* renderer, const char* version_text, int32 major, int32 minor);
    // The first run of decimal digits and the next run after at least one non-digit; false when
    // a run is missing or the major version is 0.
    static bool ParseVersionText(const char* text, int32& major, int32& minor);
    // True when the requirements hold or the user chose to continue.
    static bool CheckRequirements(int32 major, const zvwinogl_requirements& found);

    static const zvtranslatable_text& TextOpenGLDriver();
    static const zvtranslatable_text& TextOpenGLDriverFatal();
    static const zvtranslatable_text& TextOpenGLDriverFatalShader();

    // Test hook: while on, context creation finds no pixel format, as on a display without OpenGL.
    static void SimulateContextFailure(bool on);
    // Test hook: called with the filled table at the end of every successful Init, before the
    // renderer's first call; null for none.
    static void SetTableHook(void (*hook)(zvgl_functions& table));
};
