// Framebuffer objects of the OpenGL renderer: creation with depth and stencil renderbuffers and the
// multisampled twin, cube-map faces, the window wrapper, binding through the state cache, resolve,
// blits, read-back and occlusion queries.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl_framebuffer.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxgltext_state.h"
#include "shared/system/windows/zvwinogl.h"

#include <algorithm>

namespace
{
// The generic target binds both read and draw. The cache records one name for both, so the direct
// read/draw binds elsewhere must reset it through RecordFramebufferZero.
void BindFramebufferCached(uint32 name)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (cache && cache->bound_framebuffer == name)
        return;
    zvgl.BindFramebuffer(GL_FRAMEBUFFER, name);
    if (cache)
        cache->bound_framebuffer = name;
}

// Code that binds 0 directly calls this so the cache matches GL again. Otherwise a later cached
// bind of a name the cache still believes bound would be skipped.
void RecordFramebufferZero()
{
    if (zvxgltext_state* cache = zvxgltext_state::Get())
        cache->bound_framebuffer = 0;
}

GLenum DepthFormat(const zvrenderer_opengl& renderer, bool with_stencil)
{
    // From version 33 up, float depth (with 8 packed stencil bits when asked). Below that, ES gets
    // the 24-bit sized formats and desktop the unsized ones.
    if (renderer.gl_version >= 33)
        return with_stencil ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    if (renderer.profile == zvrenderer_opengl::kProfileEs)
        return with_stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    return with_stencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;
}

// Attaches a depth renderbuffer to the bound framebuffer, to the stencil point as well when it
// holds stencil.
void AttachDepth(uint32 renderbuffer, bool with_stencil)
{
    // One packed renderbuffer goes on both points when it carries stencil.
    if (with_stencil)
        zvgl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    zvgl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

void GenerateNames(zvslist<uint32>& names, int32 count, PFNGLGENFRAMEBUFFERSPROC generate)
{
    // The list is reset to count zeros and then filled by the generator; a count of 0 leaves it
    // empty and makes no GL call.
    names.Clear();
    for (int32 i = 0; i < count; ++i)
        names.Append(0u);
    if (count > 0)
        generate(GLsizei(count), names.items);
}

bool LogStatus(GLenum status, const zvtexture& texture)
{
    // The texture name is only printed for an incomplete attachment; every status but complete
    // logs a line and yields false.
    const zvstring name = texture.Get() ? texture.GetName() : zvstring();
    switch (status)
    {
        case GL_FRAMEBUFFER_COMPLETE: return true;
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            zvlog::Print(true, "zvrenderer_opengl", "FBO incomplete attachment (%s)\n", name);
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            zvlog::Print(true, "zvrenderer_opengl", "FBO missing attachment\n");
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: zvlog::Print(true, "zvrenderer_opengl", "FBO draw buffer\n"); break;
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: zvlog::Print(true, "zvrenderer_opengl", "FBO read buffer\n"); break;
        case GL_FRAMEBUFFER_UNSUPPORTED: zvlog::Print(true, "zvrenderer_opengl", "FBO format unsupported\n"); break;
        case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
            zvlog::Print(true, "zvrenderer_opengl", "FBO incomplete layer targets\n");
            break;
        default: zvlog::Print(true, "zvrenderer_opengl", "FBO unknown error\n"); break;
    }
    return false;
}

zvrenderer_opengl_framebuffer_resource* GlResource(const zvrenderer_framebuffer& target)
{
    // Assumes the target's resource is the OpenGL framebuffer resource.
    return static_cast<zvrenderer_opengl_framebuffer_resource*>(target.resource);
}

zvrenderer_opengl_occlusion_culling* GlQuery(zvrenderer_resource* query)
{
    // Yields null for a null pointer or a resource of another kind, which every caller treats as
    // nothing to do.
    return dynamic_cast<zvrenderer_opengl_occlusion_culling*>(query);
}
}  // namespace

int32 zvrenderer_samples_of(int32 multisample_level)
{
    // Level 0 means no multisampling. Levels 1 and 2 give 2 and 4 samples, 3 and 4 give 8, and any
    // other value falls back to 2.
    switch (multisample_level)
    {
        case 0: return 0;
        case 1: return 2;
        case 2: return 4;
        case 3:
        case 4: return 8;
        default: return 2;
    }
}

// ---- the framebuffer resource --------------------------------------------------------------------

void* zvrenderer_opengl_framebuffer_resource::operator new(std::size_t size)
{
    return zvrenderer_allocate_tracked(size, "zvrenderer_opengl_framebuffer_resource");
}

zvrenderer_opengl_framebuffer_resource::~zvrenderer_opengl_framebuffer_resource() { ReleaseGlObjects(); }

void zvrenderer_opengl_framebuffer_resource::ReleaseGlObjects()
{
    // A borrowed framebuffer (the window's) and any call without a current context only free the
    // name lists; GL objects are not deleted.
    if (!borrowed && zvxgltext_state::ContextIsCurrent())
    {
        if (renderbuffers.count > 0)
            zvgl.DeleteRenderbuffers(GLsizei(renderbuffers.count), renderbuffers.items);
        if (framebuffers.count > 0)
        {
            // Before deletion each framebuffer is bound and its texture detached from the
            // attachment point: for a cube map once per face target, otherwise as a 2D texture.
            // Zero names are skipped.
            const zv_renderer_resource_opengl_texture2d* gl_texture = zvrenderer_opengl::TextureResource(texture);
            const bool cube = gl_texture && gl_texture->target == GL_TEXTURE_CUBE_MAP;
            for (const uint32 framebuffer : framebuffers)
            {
                if (!framebuffer)
                    continue;
                zvgl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                if (cube)
                    for (GLenum face = 0; face < 6; ++face)
                        zvgl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment_point,
                                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 0);
                else
                    zvgl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment_point, GL_TEXTURE_2D, 0, 0);
            }
            // The binding is reset and recorded so the cache never keeps a name about to be
            // deleted.
            zvgl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            RecordFramebufferZero();
            zvgl.DeleteFramebuffers(GLsizei(framebuffers.count), framebuffers.items);
        }
    }
    renderbuffers.Release();
    framebuffers.Release();
}

uint32 zvrenderer_opengl_framebuffer_resource::DrawFramebuffer() const
{
    // A multisampled target draws into its second framebuffer, the multisample one; otherwise into
    // the first. An empty list gives 0, the default framebuffer.
    if (multisampled && framebuffers.count > 1 && framebuffers.items[1] != 0)
        return framebuffers.items[1];
    return framebuffers.count > 0 ? framebuffers.items[0] : 0;
}

void zvrenderer_opengl_framebuffer_resource::Bind(int32 layer)
{
    BindFramebufferCached(DrawFramebuffer());
    const zv_renderer_resource_opengl_texture2d* gl_texture = zvrenderer_opengl::TextureResource(texture);
    if (!gl_texture || (gl_texture->target != GL_TEXTURE_2D_ARRAY && gl_texture->target != GL_TEXTURE_CUBE_MAP))
        return;
    // The cast turns a negative layer into a huge value, so it fails the check. With depth 4,
    // layers 0 to 3 are attached, while 4 or -1 keep the current attachment.
    if (uint32(layer) < uint32(std::max(texture.GetDepth(), 1)))
        zvgl.FramebufferTextureLayer(GL_FRAMEBUFFER, attachment_point, gl_texture->name, 0, layer);
}

void zvrenderer_opengl_framebuffer_resource::Resolve()
{
    // Copies the whole width x height colour of the multisample framebuffer into the first one
    // with nearest filtering. Only the direct-state path then invalidates the multisample
    // attachment.
    if (framebuffers.count < 2 || framebuffers.items[1] == 0)
        return;
    const GLint w = GLint(width);
    const GLint h = GLint(height);
    const zvrenderer_opengl* renderer = zvrenderer_opengl::GlRenderer();
    if (renderer && renderer->direct_state_access && zvgl.BlitNamedFramebuffer)
    {
        zvgl.BlitNamedFramebuffer(framebuffers.items[1], framebuffers.items[0], 0, 0, w, h, 0, 0, w, h,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (zvgl.InvalidateNamedFramebufferData)
        {
            const GLenum point = attachment_point;
            zvgl.InvalidateNamedFramebufferData(framebuffers.items[1], 1, &point);
        }
    }
    else
    {
        zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers.items[1]);
        zvgl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers.items[0]);
        zvgl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const zvxgltext_state* cache = zvxgltext_state::Get();
    // Binding the cached name restores both read and draw to what the cache believes is bound,
    // leaving the cache unchanged.
    zvgl.BindFramebuffer(GL_FRAMEBUFFER, cache ? cache->bound_framebuffer : 0);
}

bool zvrenderer_opengl_framebuffer_resource::ReadPixels(uint32& width_io, uint32& height_io,
                                                        zvslist<uint8>& pixels)
{
    // The size comes from the texture: a target without one (the window) has nothing to read.
    if (!texture.Get() || framebuffers.count == 0)
    {
        width_io = 0;
        height_io = 0;
        pixels.count = 0;
        return false;
    }
    // The request is clamped to the target, and widths above 3 are cut to a multiple of four. A
    // 1023 x 500 request on 1920 x 1080 reads 1020 x 500, which is 1,530,000 RGB bytes.
    width_io = std::min(width_io, width);
    height_io = std::min(height_io, height);
    if (width_io > 3)
        width_io &= ~3u;
    pixels = zvrenderer_byte_list(uint64(width_io) * height_io * 3, 0);
    // Reads the first framebuffer, which for a multisampled target holds only what Resolve last
    // copied there.
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers.items[0]);
    // Rows of fewer than four pixels are not multiples of four bytes: tightly packed.
    zvgl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    zvgl.ReadPixels(0, 0, GLsizei(width_io), GLsizei(height_io), GL_RGB, GL_UNSIGNED_BYTE, pixels.items);
    // Only the read binding is reset; the draw binding and the cache stay as they were.
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

// ---- occlusion queries ---------------------------------------------------------------------------

zvrenderer_opengl_occlusion_culling::~zvrenderer_opengl_occlusion_culling()
{
    if (query && zvxgltext_state::ContextIsCurrent())
        zvgl.DeleteQueries(1, &query);
    query = 0;
}

int32 zvrenderer_opengl_occlusion_culling::GetResult(uint64& samples)
{
    // None until a query has ended; pending while GL has no result, counting each poll. Once
    // ready, samples are written and the query goes back to none, so a second call returns none
    // until the next End.
    if (!pending)
        return kResultNone;
    ++poll_count;
    GLuint available = 0;
    zvgl.GetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
        return kResultPending;
    GLuint64 result = 0;
    zvgl.GetQueryObjectui64v(query, GL_QUERY_RESULT, &result);
    samples = result;
    pending = false;
    poll_count = 0;
    return kResultReady;
}

bool zvrenderer_opengl::CreateOcclusionQuery(zvrenderer_resource*& query)
{
    // Any previous query is deleted first, so a false return leaves the slot null.
    delete query;
    query = nullptr;
    if (!occlusion_query || !zvgl.GenQueries)
        return false;
    auto* created = new zvrenderer_opengl_occlusion_culling();
    zvgl.GenQueries(1, &created->query);
    query = created;
    return true;
}

void zvrenderer_opengl::BeginOcclusionQuery(zvrenderer_resource* query)
{
    if (const zvrenderer_opengl_occlusion_culling* gl_query = GlQuery(query); gl_query && gl_query->query)
        zvgl.BeginQuery(GL_SAMPLES_PASSED, gl_query->query);
}

void zvrenderer_opengl::EndOcclusionQuery(zvrenderer_resource* query)
{
    zvrenderer_opengl_occlusion_culling* gl_query = GlQuery(query);
    if (!gl_query || !gl_query->query)
        return;
    // Ends whichever samples-passed query is active and marks this one as waiting for GetResult.
    zvgl.EndQuery(GL_SAMPLES_PASSED);
    gl_query->pending = true;
    gl_query->poll_count = 0;
}

// ---- creation ------------------------------------------------------------------------------------

void zvrenderer_opengl::CreateWindowFramebuffer(zvrenderer_framebuffer_resource*& slot, uint32 window_framebuffer)
{
    // The wrapper has no texture, so its width and height stay 0 and ReadPixels on it returns
    // false.
    delete slot;
    auto* resource = new zvrenderer_opengl_framebuffer_resource();
    resource->borrowed = true;
    resource->framebuffers.Append(window_framebuffer);
    resource->attachment_point = GL_COLOR_ATTACHMENT0;
    slot = resource;
}

bool zvrenderer_opengl::CreateFramebuffer(zvrenderer_framebuffer& target, int32 attachment, bool with_depth,
                                          bool with_stencil)
{
    // The old resource is deleted before the new one is built. A failure deletes the new one too,
    // so the target is left with no resource at all.
    delete target.resource;
    auto* resource = new zvrenderer_opengl_framebuffer_resource();
    target.resource = resource;
    zvtexture texture = zvtexture::Create(zvstring("zvrenderer_framebuffer::texture"), target.texture_type,
                                          target.texture_target, int32(target.width), int32(target.height),
                                          std::max(target.layers, 1), nullptr, target.no_mipmaps != 0, true, true,
                                          false, 16.0f, true, target.multisample_level, true);
    if (CreateFramebufferObject(*resource, std::move(texture), attachment, with_depth, with_stencil,
                                target.multisample_level))
        return true;
    delete target.resource;
    target.resource = nullptr;
    return false;
}

bool zvrenderer_opengl::CreateCubemapFramebuffer(zvrenderer_framebuffer& target, bool with_depth, bool)
{
    // Stencil is asked for exactly when the target has mip levels (its no-mipmaps flag is clear).
    return CreateFramebuffer(target, target.attachment, with_depth, target.no_mipmaps == 0);
}

bool zvrenderer_opengl::CreateFramebufferObject(zvrenderer_opengl_framebuffer_resource& resource,
                                                zvtexture&& texture, int32 attachment, bool with_depth,
                                                bool with_stencil, int32 sample_code)
{
    // Releasing first lets a resource be rebuilt without leaking. Width and height come from the
    // texture, clamped to 0, and are set even when the function returns false before creating any
    // GL object.
    resource.ReleaseGlObjects();
    resource.texture = std::move(texture);
    const zv_renderer_resource_opengl_texture2d* gl_texture = TextureResource(resource.texture);
    resource.width = resource.texture.Get() ? uint32(std::max(resource.texture.GetWidth(), 0)) : 0;
    resource.height = resource.texture.Get() ? uint32(std::max(resource.texture.GetHeight(), 0)) : 0;
    resource.attachment = attachment;
    resource.multisampled = sample_code != 0;
    resource.level_count = 1;
    resource.attachment_point = attachment == 2 ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    if (!gl_texture || !zvgl.GenFramebuffers || !zvgl.GenRenderbuffers)
        return false;
    const GLsizei w = GLsizei(resource.width);
    const GLsizei h = GLsizei(resource.height);
    const GLenum depth_format = DepthFormat(*this, with_stencil);

    // Six framebuffers and six renderbuffers are generated whether or not depth is asked for. Only
    // with depth does a face's renderbuffer get storage. Stencil without depth adds nothing here.
    if (gl_texture->target == GL_TEXTURE_CUBE_MAP && attachment != 2)
    {
        GenerateNames(resource.framebuffers, 6, zvgl.GenFramebuffers);
        GenerateNames(resource.renderbuffers, 6, zvgl.GenRenderbuffers);
        for (GLenum face = 0; face < 6; ++face)
        {
            zvgl.BindFramebuffer(GL_FRAMEBUFFER, resource.framebuffers.items[face]);
            zvgl.FramebufferTexture2D(GL_FRAMEBUFFER, resource.attachment_point, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                                      gl_texture->name, 0);
            if (with_depth)
            {
                zvgl.BindRenderbuffer(GL_RENDERBUFFER, resource.renderbuffers.items[face]);
                zvgl.RenderbufferStorage(GL_RENDERBUFFER, depth_format, w, h);
                AttachDepth(resource.renderbuffers.items[face], with_stencil);
            }
        }
    }
    else
    {
        const bool depth_or_stencil = with_depth || with_stencil;
        const int32 framebuffer_count = resource.multisampled ? 2 : 1;
        // Multisampled with depth gives 2 framebuffers and 2 renderbuffers (colour, then depth);
        // single-sampled with depth gives 1 and 1, and without depth or stencil 1 and 0.
        const int32 renderbuffer_count = (resource.multisampled ? 1 : 0) + (depth_or_stencil ? 1 : 0);
        GenerateNames(resource.framebuffers, framebuffer_count, zvgl.GenFramebuffers);
        GenerateNames(resource.renderbuffers, renderbuffer_count, zvgl.GenRenderbuffers);
        zvgl.BindFramebuffer(GL_FRAMEBUFFER, resource.framebuffers.items[0]);
        // On desktop a 2D array is attached with all its layers; every other case attaches level 0
        // through the texture's own target.
        if (gl_texture->target == GL_TEXTURE_2D_ARRAY && profile != kProfileEs && zvgl.FramebufferTexture)
            zvgl.FramebufferTexture(GL_FRAMEBUFFER, resource.attachment_point, gl_texture->name, 0);
        else
            zvgl.FramebufferTexture2D(GL_FRAMEBUFFER, resource.attachment_point, gl_texture->target, gl_texture->name,
                                      0);
        // A depth-only target on desktop has its draw buffer set to none.
        if (attachment == 2 && profile != kProfileEs)
            zvgl.DrawBuffer(GL_NONE);

        if (resource.multisampled)
        {
            // The multisample colour storage takes the texture's internal format. Renderbuffer 0
            // is colour and renderbuffer 1 is depth or stencil, both on the second framebuffer.
            const GLsizei samples = GLsizei(zvrenderer_samples_of(sample_code));
            zvgl.BindRenderbuffer(GL_RENDERBUFFER, resource.renderbuffers.items[0]);
            zvgl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, gl_texture->internal_format, w, h);
            // Stencil alone gets depth-stencil storage too, so that its attachment is complete.
            if (depth_or_stencil)
            {
                zvgl.BindRenderbuffer(GL_RENDERBUFFER, resource.renderbuffers.items[1]);
                zvgl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depth_format, w, h);
            }
            zvgl.BindFramebuffer(GL_FRAMEBUFFER, resource.framebuffers.items[1]);
            zvgl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         resource.renderbuffers.items[0]);
            if (with_stencil)
                zvgl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             resource.renderbuffers.items[1]);
            if (with_depth)
                zvgl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                             resource.renderbuffers.items[1]);
        }
        else if (with_depth)
        {
            zvgl.BindRenderbuffer(GL_RENDERBUFFER, resource.renderbuffers.items[0]);
            zvgl.RenderbufferStorage(GL_RENDERBUFFER, depth_format, w, h);
            AttachDepth(resource.renderbuffers.items[0], with_stencil);
        }
    }

    // Checks only the framebuffer bound last: the multisample one, face 5 of a cube map, or else
    // the first. An incomplete result keeps its GL objects; CreateFramebuffer deletes the
    // resource.
    const GLenum status = zvgl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool complete = LogStatus(status, resource.texture);
    zvgl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    zvgl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    RecordFramebufferZero();
    return complete;
}

// ---- blits ---------------------------------------------------------------------------------------

void zvrenderer_opengl::BlitFramebuffer(zvrenderer_framebuffer& source, int32 source_layer,
                                        zvrenderer_framebuffer& destination, int32, int32 source_x0, int32 source_y0,
                                        int32 source_x1, int32 source_y1, int32 destination_x0, int32 destination_y0,
                                        int32 destination_x1, int32 destination_y1, bool linear)
{
    zvrenderer_opengl_framebuffer_resource* from = GlResource(source);
    zvrenderer_opengl_framebuffer_resource* to = GlResource(destination);
    if (!from || !to || from->framebuffers.count == 0 || to->framebuffers.count == 0)
        return;
    // A layer of 0 or more binds the source through Bind, attaching that layer; the destination
    // layer is ignored.
    if (source_layer >= 0)
        from->Bind(source_layer);
    const GLenum filter = linear ? GL_LINEAR : GL_NEAREST;
    if (direct_state_access && zvgl.BlitNamedFramebuffer)
    {
        // Colour only, between the first framebuffers of both targets, so a multisampled source
        // gives its resolved copy. This path leaves all bindings untouched.
        zvgl.BlitNamedFramebuffer(from->framebuffers.items[0], to->framebuffers.items[0], source_x0, source_y0,
                                  source_x1, source_y1, destination_x0, destination_y0, destination_x1,
                                  destination_y1, GL_COLOR_BUFFER_BIT, filter);
        return;
    }
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffers.items[0]);
    zvgl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffers.items[0]);
    zvgl.BlitFramebuffer(source_x0, source_y0, source_x1, source_y1, destination_x0, destination_y0, destination_x1,
                         destination_y1, GL_COLOR_BUFFER_BIT, filter);
    // Both direct bindings are reset and the cache recorded as 0 to match.
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    zvgl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    RecordFramebufferZero();
}
