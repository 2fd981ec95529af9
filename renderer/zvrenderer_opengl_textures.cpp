// Textures of the OpenGL renderer: creation from a record (formats, sampling, storage and the
// mip-chain size limits), mipmap regeneration, binding through the state cache, staged pixel
// updates through rotating unpack buffers, and buffer textures.
#include "renderer/zvrenderer_opengl.h"

#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvxgltext_state.h"
#include "scene_data/zvtexture_index.h"
#include "shared/system/windows/zvwinogl.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace zvtexture_types;

// Pixel layout of one texture type as GL needs it: the sized internal format, the client format
// and pixel type for uploads, and bytes per pixel for size estimates.
struct gl_format
{
    GLenum internal_format = 0;
    GLenum format = 0;
    GLenum pixel_type = GL_UNSIGNED_BYTE;
    // Fractional for block-compressed formats: an 8-byte 4 x 4 block gives 0.5 (the DXT1, RGTC1
    // and ETC2 RGB cases), and a 16-byte block gives 1.
    float64 bytes_per_pixel = 0;
};

// Fills out for a record type and returns false for any type not listed, so the caller logs the
// texture as unsupported and creates nothing.
bool LookupFormat(const zvrenderer_opengl& renderer, int32 type, gl_format& out)
{
    auto set = [&out](GLenum internal_format, GLenum format, float64 bytes) {
        out.internal_format = internal_format;
        out.format = format;
        out.bytes_per_pixel = bytes;
    };
    // Most cases only set formats and break, leaving the pixel type to the range test after the
    // switch; the depth cases return early so that test cannot overwrite the pixel types they set.
    switch (type)
    {
        case type_r: set(GL_R8, GL_RED, 1); break;
        case type_rg: set(GL_RG8, GL_RG, 2); break;
        case type_rgba: set(GL_RGBA8, GL_RGBA, 4); break;
        case type_r_32f: set(GL_R32F, GL_RED, 4); break;
        case type_rg_32f: set(GL_RG32F, GL_RG, 8); break;
        case type_rgb_32f: set(GL_RGB32F, GL_RGB, 12); break;
        case type_rgba_32f:
        // A buffer texture takes the four-float layout, so its bytes per texel match a 32-bit RGBA
        // element.
        case type_buffer: set(GL_RGBA32F, GL_RGBA, 16); break;
        case type_r_16f: set(GL_R16F, GL_RED, 2); break;
        case type_rg_16f: set(GL_RG16F, GL_RG, 4); break;
        case type_rgba_16f: set(GL_RGBA16F, GL_RGBA, 8); break;
        case type_rgb_s3tc_dxt1:
            set(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0.5);
            break;
        case type_rgba_s3tc_dxt3:
            set(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 1);
            break;
        case type_rgba_s3tc_dxt5:
            set(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 1);
            break;
        case type_rgba_s3tc_dxt1:
            set(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0.5);
            break;
        case type_r_rgtc1: set(GL_COMPRESSED_RED_RGTC1, GL_RED, 0.5); break;
        case type_rg_rgtc2: set(GL_COMPRESSED_RG_RGTC2, GL_RG, 1); break;
        case type_rgb_etc1:
        case type_rgb_etc2: set(GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, 0.5); break;
        case type_rgba_etc2: set(GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC, 1); break;
        case type_depthmap:
            // On the ES profile the depth map is the unsized depth format with 32-bit unsigned
            // integers, and it gets no compare sampling.
            if (renderer.profile == zvrenderer_opengl::kProfileEs)
            {
                set(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, 4);
                out.pixel_type = GL_UNSIGNED_INT;
                return true;
            }
            set(renderer.gl_version < 30 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, 4);
            out.pixel_type = GL_FLOAT;
            return true;
        case type_depthmap_stencil:
            // GL accepts no plain float pixel type for depth-stencil images: the packed types.
            if (renderer.gl_version < 40)
            {
                set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, 4);
                out.pixel_type = GL_UNSIGNED_INT_24_8;
            }
            else
            {
                set(GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, 4);
                out.pixel_type = GL_FLOAT_32_UNSIGNED_INT_24_8_REV;
            }
            return true;
        case type_r_8ui: set(GL_R8UI, GL_RED_INTEGER, 1); break;
        default: return false;
    }
    // The pixel type follows from where the type constant falls between the first and last float
    // or half constants, so it depends on the order those constants are declared in; anything
    // outside both ranges uploads as unsigned bytes.
    if (type >= type_r_32f && type <= type_rgba_32f)
        out.pixel_type = GL_FLOAT;
    else if (type >= type_r_16f && type <= type_rgba_16f)
        out.pixel_type = GL_HALF_FLOAT;
    else
        out.pixel_type = GL_UNSIGNED_BYTE;
    return true;
}

// Maps the record's target to a GL target; every value not listed, the 2D and 1D targets among
// them, becomes GL_TEXTURE_2D, since a 1D texture is made as a W x 1 2D texture.
GLenum TargetOf(int32 target)
{
    switch (target)
    {
        case target_3d: return GL_TEXTURE_3D;
        case target_cubemap: return GL_TEXTURE_CUBE_MAP;
        case target_2d_array: return GL_TEXTURE_2D_ARRAY;
        case target_buffer: return GL_TEXTURE_BUFFER;
        default: return GL_TEXTURE_2D;
    }
}

// The record's bytes at offset, or null when the data does not hold them (no pixels to send).
const uint8* DataAt(const zvtexturevalue& record, uint64 offset, uint64 size)
{
    // An empty data list or a range running past its end both give null; for example a 64-byte
    // list with offset 48 and size 32 returns null because 80 exceeds 64.
    if (record.data.count <= 0 || offset + size > uint64(record.data.count))
        return nullptr;
    return record.data.items + offset;
}

// Next mip size along one axis, never below 1: 5 gives 2, 1 stays 1.
uint32 Half(uint32 side) { return side >= 2 ? side / 2 : 1; }

// Immutable storage needs both the renderer's capability flag and a loaded entry point.
bool HasStorage(const zvrenderer_opengl& renderer) { return renderer.texture_storage && zvgl.TexStorage2D; }

void SetActiveUnit(uint32 unit)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    // Without a state cache the unit is always switched; with one, a switch to the unit it already
    // records is skipped and the cache is kept in step.
    if (cache && cache->active_texture_unit == unit)
        return;
    zvgl.ActiveTexture(GL_TEXTURE0 + unit);
    if (cache)
        cache->active_texture_unit = unit;
}

// Unpack bindings are not cached; callers leave unit 0 bound once done, so that later uploads read
// client memory and not a buffer offset.
void BindUnpackBuffer(uint32 name) { zvgl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, name); }

void BindTextureBuffer(uint32 name)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    // Same cache test as SetActiveUnit, for the texture-buffer binding point that buffer-table
    // writes use.
    if (cache && cache->bound_texture_buffer == name)
        return;
    zvgl.BindBuffer(GL_TEXTURE_BUFFER, name);
    if (cache)
        cache->bound_texture_buffer = name;
}

// The 2D level upload of the creation paths: sub-image into storage, or a full image.
void UploadLevel2D(const zv_renderer_resource_opengl_texture2d& resource, bool storage, bool compressed,
                   uint32 level, uint32 width, uint32 height, uint32 size, const uint8* data)
{
    const GLenum target = resource.target;
    // With immutable storage the level already exists, so only sub-image writes are allowed here.
    if (storage)
    {
        if (!data)
            return;  // storage is allocated; nothing to fill
        if (compressed)
            zvgl.CompressedTexSubImage2D(target, GLint(level), 0, 0, GLsizei(width), GLsizei(height),
                                         resource.internal_format, GLsizei(size), data);
        else
            zvgl.TexSubImage2D(target, GLint(level), 0, 0, GLsizei(width), GLsizei(height), resource.format,
                               resource.pixel_type, data);
        return;
    }
    // Without storage, a full image call both allocates the level and fills it, or leaves it
    // uninitialised when data is null.
    if (compressed)
        zvgl.CompressedTexImage2D(target, GLint(level), resource.internal_format, GLsizei(width), GLsizei(height), 0,
                                  GLsizei(size), data);
    else
        zvgl.TexImage2D(target, GLint(level), GLint(resource.internal_format), GLsizei(width), GLsizei(height), 0,
                        resource.format, resource.pixel_type, data);
}

// Depth sampling: linear, clamped, and with compare for the plain depth type.
void SetDepthSampling(const zvrenderer_opengl& renderer, GLenum target, bool compare)
{
    // Linear filtering on a compare texture gives the hardware's filtered comparison; clamping
    // stops shadow lookups from wrapping to the far edge.
    zvgl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zvgl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    zvgl.TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zvgl.TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!compare)
        return;
    zvgl.TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // With reversed depth nearer surfaces carry larger values, so the comparison direction flips.
    zvgl.TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, renderer.reversed_depth ? GL_GEQUAL : GL_LEQUAL);
    // Compare taps already filter to a lit fraction, so anisotropic taps add nothing; on the software
    // rasterizer they cost up to a minute per shadowed 2048 x 2048 frame.
    if (renderer.max_anisotropy > 1)
        zvgl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
}
}  // namespace

// ---- the texture resource ----

void* zv_renderer_resource_opengl_texture2d::operator new(std::size_t size)
{
    // Allocations are tagged with the class name so the renderer's memory tracking can attribute
    // them.
    return zvrenderer_allocate_tracked(size, "zv_renderer_resource_opengl_texture2d");
}

zv_renderer_resource_opengl_texture2d::~zv_renderer_resource_opengl_texture2d()
{
    // Unpack buffers go first; that call checks for a current context itself.
    DeleteUnpackBuffers();
    // Without a current context GL names cannot be deleted, so the texture name is left alone.
    if (!zvxgltext_state::ContextIsCurrent() || !name)
        return;
    // Clearing every unit that still records this name stops a later texture that reuses the name
    // from being skipped by Bind as already bound.
    if (zvxgltext_state* cache = zvxgltext_state::Get())
        for (uint32& bound : cache->texture_per_unit)
            if (bound == name)
                bound = 0;
    zvgl.DeleteTextures(1, &name);
}

void zv_renderer_resource_opengl_texture2d::DeleteUnpackBuffers()
{
    // Buffer names are deleted only with a current context, but the list and counters are reset in
    // every case, so the resource never refers to stale names.
    if (unpack_buffers.count > 0 && zvxgltext_state::ContextIsCurrent())
        zvgl.DeleteBuffers(GLsizei(unpack_buffers.count), unpack_buffers.items);
    unpack_buffers.Clear();
    unpack_index = 0;
    unpack_size = 0;
}

// Returns false only when the cache shows this name already on the unit, true whenever a bind call
// was issued; units past the cache's array are always rebound.
bool zv_renderer_resource_opengl_texture2d::Bind(uint32 unit)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    // Unit count follows the cache array's size, so it changes along with the cache type.
    constexpr uint32 kCachedUnits = sizeof(cache->texture_per_unit) / sizeof(cache->texture_per_unit[0]);
    const bool cached_unit = cache && unit < kCachedUnits;
    if (cached_unit && cache->texture_per_unit[unit] == name)
        return false;
    // The cache is updated before the bind; both bind paths below always run, so it stays
    // accurate.
    if (cached_unit)
        cache->texture_per_unit[unit] = name;
    // The multi-texture entry point binds to a unit without changing the active unit, so the
    // active-unit cache needs no update on that path.
    if (zvgl.BindMultiTextureEXT)
    {
        zvgl.BindMultiTextureEXT(GL_TEXTURE0 + unit, target, name);
        return true;
    }
    SetActiveUnit(unit);
    zvgl.BindTexture(target, name);
    return true;
}

// Binds a fallback on a unit whose sampler has no texture: a lazily made 1 x 1 colour texture for
// plain 2D samplers with a known channel colour, otherwise name 0 on the sampler's target.
void zvrenderer_opengl::BindDefaultTexture(uint32 unit, const zvtexture_index& sampler)
{
    // The sampler kind picks the target, so a 2D array, cube or buffer sampler is unbound on its
    // own target; every other kind uses 2D.
    GLenum target = GL_TEXTURE_2D;
    switch (sampler.sampler_kind)
    {
        case zvtexture_index::kSampler2DArray:
        case zvtexture_index::kSampler2DArrayShadow: target = GL_TEXTURE_2D_ARRAY; break;
        case zvtexture_index::kSamplerCube: target = GL_TEXTURE_CUBE_MAP; break;
        case zvtexture_index::kSamplerBuffer: target = GL_TEXTURE_BUFFER; break;
        default: break;
    }
    zvxgltext_state* cache = zvxgltext_state::Get();
    constexpr uint32 kCachedUnits = sizeof(cache->texture_per_unit) / sizeof(cache->texture_per_unit[0]);
    constexpr int32 kChannels = int32(sizeof(cache->default_textures) / sizeof(cache->default_textures[0]));
    uint32 name = 0;
    uint8 rgba[4];
    // A default colour exists only for plain 2D samplers whose index lies within the cache's
    // default slots and for which DefaultTextureColour supplies one; all other cases keep name 0.
    if (cache && sampler.sampler_kind == zvtexture_index::kSampler2D && sampler.index >= 0 &&
        sampler.index < kChannels && DefaultTextureColour(sampler.index, rgba))
    {
        uint32& made = cache->default_textures[sampler.index];
        // The first use creates the texture through SetActiveUnit and BindTexture, so it is
        // already bound on the unit and the function returns after recording it.
        if (!made)
        {
            zvgl.GenTextures(1, &made);
            SetActiveUnit(unit);
            zvgl.BindTexture(GL_TEXTURE_2D, made);
            zvgl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            zvgl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // One RGBA8 texel with nearest filtering, so every sample returns exactly the default
            // colour.
            zvgl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            if (unit < kCachedUnits)
                cache->texture_per_unit[unit] = made;
            return;
        }
        // Already made: falls through to the normal cached bind.
        name = made;
    }
    // Unit caches hold names, not targets: only a named texture may be skipped.
    const bool cached_unit = cache && unit < kCachedUnits;
    // Name 0 is never skipped: the cache cannot tell which target the 0 went to, so a skip could
    // leave a texture bound on another target.
    if (cached_unit && name && cache->texture_per_unit[unit] == name)
        return;
    if (cached_unit)
        cache->texture_per_unit[unit] = name;
    if (zvgl.BindMultiTextureEXT)
    {
        zvgl.BindMultiTextureEXT(GL_TEXTURE0 + unit, target, name);
        return;
    }
    SetActiveUnit(unit);
    zvgl.BindTexture(target, name);
}

zv_renderer_resource_opengl_texture2d* zvrenderer_opengl::TextureResource(const zvtexture& texture)
{
    const zvtexturevalue* record = texture.Get();
    // The dynamic_cast gives null when the record has no resource or one of another renderer's
    // type.
    return record ? dynamic_cast<zv_renderer_resource_opengl_texture2d*>(record->resource) : nullptr;
}

// ---- creation ----

void zvrenderer_opengl::UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit)
{
    // (Re)creates the GL texture for a record: format lookup, a new name bound on the active unit,
    // sampling state, storage and level uploads by target, then a memory estimate. size_limit of 0
    // means no extra limit; a mip_skip_override below 0 uses mip_skip_count.
    gl_format format;
    // An unsupported type is logged and returns before any GL call, leaving the record's old
    // resource in place.
    if (!LookupFormat(*this, record.type, format))
    {
        LogTextureError("(texture '%s' not supported on this platform -> '%s' w=%d h=%d t=%d c=%d)\n", record.path,
                        record.name_key, record.width, record.height, record.type,
                        int32(record.GetComponentCountOf()));
        return;
    }
    // The texture is bound on whatever unit is active; the unit cache below is updated to match so
    // a later Bind on that unit sees the new name.
    const GLenum target = TargetOf(record.target);
    auto* resource = new zv_renderer_resource_opengl_texture2d();
    // The new resource is filled in full before the old one is deleted, so the record never points
    // at a half-made resource.
    zvgl.GenTextures(1, &resource->name);
    zvgl.BindTexture(target, resource->name);
    if (zvxgltext_state* cache = zvxgltext_state::Get(); cache && cache->active_texture_unit < 16)
        cache->texture_per_unit[cache->active_texture_unit] = resource->name;
    resource->target = target;
    resource->format = format.format;
    resource->internal_format = format.internal_format;
    resource->pixel_type = format.pixel_type;
    // Only a clamp value of exactly 1 clamps to edge; every other value repeats.
    resource->wrap_s = record.clamp_s == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    resource->wrap_t = record.clamp_t == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    resource->owner = &record;
    // Buffer textures take no wrap state.
    if (target != GL_TEXTURE_BUFFER)
    {
        zvgl.TexParameteri(target, GL_TEXTURE_WRAP_S, GLint(resource->wrap_s));
        zvgl.TexParameteri(target, GL_TEXTURE_WRAP_T, GLint(resource->wrap_t));
    }
    // Replacing the resource deletes the old one, whose destructor frees its GL name and unpack
    // buffers.
    delete record.resource;
    record.resource = resource;

    // Debug labels are attached only when debug output is on and the label entry point is loaded.
    if (debug_output && zvgl.ObjectLabel)
    {
        char label[64];
        zvrenderer_gl_name(record.name_key, label);
        zvgl.ObjectLabel(GL_TEXTURE, resource->name, GLsizei(std::strlen(label)), label);
    }
    // Buffer textures end here: their storage is a GL buffer attached later by the texture-buffer
    // constructor.
    if (target == GL_TEXTURE_BUFFER)
        return;

    const bool mipmapped = record.mipmaps != 0;
    const bool compressed = IsCompressedType(record.type);
    resource->mag_filter = record.nearest ? GL_NEAREST : GL_LINEAR;
    // Mipmapped records get a mip-aware minification filter; without mipmaps a mip filter would
    // leave the texture incomplete.
    const GLenum min_filter = record.nearest ? (mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                             : (mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    zvgl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(resource->mag_filter));
    zvgl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(min_filter));

    // The effective side limit is the smallest of the driver's maximum, the configured cap and
    // size_limit, each ignored when not positive; only the source mip-chain path below uses it.
    uint32 limit = max_texture_size > 0 ? uint32(max_texture_size) : UINT32_MAX;
    if (texture_size_cap > 0)
        limit = std::min(limit, uint32(texture_size_cap));
    if (size_limit)
        limit = std::min(limit, size_limit);

    // The record's anisotropy is clamped to the range 1 to the driver maximum, and only set when
    // the driver supports more than 1.
    if (max_anisotropy > 1)
        zvgl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           std::min(std::max(record.anisotropy, 1.0f), max_anisotropy));

    // These start as the record's size and are lowered only when the mip-chain path skips large
    // levels; the memory estimate and later staged updates read them.
    record.uploaded_width = record.width;
    record.uploaded_height = record.height;
    // Zero sizes become 1 so that every GL call gets a valid extent.
    const uint32 width = uint32(std::max(record.width, 1));
    const uint32 height = uint32(std::max(record.height, 1));
    const uint32 depth = uint32(std::max(record.depth, 1));
    // 2D and 3D storage are tested apart because each entry point may be loaded without the other.
    const bool storage = HasStorage(*this);
    const bool storage_3d = texture_storage && zvgl.TexStorage3D;
    // Levels allocated when GL builds the chain itself; 1 when the record has no mipmaps.
    const uint32 full_levels =
        mipmapped ? uint32(std::max(zvtexturevalue::ComputeMipLevelCount(width, height, record.type), 1)) : 1;

    // Depth targets get one level with no pixels; they are filled by rendering, not uploads.
    if (record.type == type_depthmap)
    {
        if (record.target == target_2d_array)
        {
            // A 2D-array depth map keeps compare sampling, so each layer can serve as a shadow
            // map.
            SetDepthSampling(*this, target, true);
            if (storage_3d)
                zvgl.TexStorage3D(target, 1, format.internal_format, GLsizei(width), GLsizei(height), GLsizei(depth));
            else
                zvgl.TexImage3D(target, 0, GLint(format.internal_format), GLsizei(width), GLsizei(height),
                                GLsizei(depth), 0, format.format, format.pixel_type, nullptr);
        }
        else if (profile == kProfileEs)
        {
            // The ES path always allocates with a full image call and has no compare sampling.
            SetDepthSampling(*this, target, false);
            zvgl.TexImage2D(target, 0, GLint(format.internal_format), GLsizei(width), GLsizei(height), 0,
                            format.format, format.pixel_type, nullptr);
        }
        else
        {
            SetDepthSampling(*this, target, true);
            if (storage)
                zvgl.TexStorage2D(target, 1, format.internal_format, GLsizei(width), GLsizei(height));
            else
                zvgl.TexImage2D(target, 0, GLint(format.internal_format), GLsizei(width), GLsizei(height), 0,
                                format.format, format.pixel_type, nullptr);
        }
    }
    else if (record.type == type_depthmap_stencil)
    {
        // Depth-stencil textures never get compare sampling, on any target.
        SetDepthSampling(*this, target, false);
        if (record.target == target_2d_array)
        {
            if (storage_3d)
                zvgl.TexStorage3D(target, 1, format.internal_format, GLsizei(width), GLsizei(height), GLsizei(depth));
            else
                zvgl.TexImage3D(target, 0, GLint(format.internal_format), GLsizei(width), GLsizei(height),
                                GLsizei(depth), 0, format.format, format.pixel_type, nullptr);
        }
        else if (storage)
            zvgl.TexStorage2D(target, 1, format.internal_format, GLsizei(width), GLsizei(height));
        else
            zvgl.TexImage2D(target, 0, GLint(format.internal_format), GLsizei(width), GLsizei(height), 0,
                            format.format, format.pixel_type, nullptr);
    }
    else if (record.target == target_2d && record.nummipmap < 2)
    {
        // A single-source-level 2D texture: level 0 comes from the record when it holds enough
        // bytes, and GL builds the rest of the chain when mipmapped.
        const uint32 level_size = zvtexturevalue::ComputeLevelSize(width, height, record.type);
        // Lives until the end of the branch so the zero-filled fallback stays valid through the
        // upload.
        zvslist<uint8> zeros;
        const uint8* level0 =
            DataAt(record, 0, compressed ? level_size : uint64(width) * height * uint64(format.bytes_per_pixel));
        // Records without enough bytes upload zeros, so the texture never starts with undefined
        // contents.
        if (!level0)
        {
            zeros = zvrenderer_byte_list(uint64(width) * height * record.GetComponentCountOf() * 4, 0);
            level0 = zeros.items;
        }
        // Storage is allocated for the full chain before level 0 is written, so GenerateMipmap has
        // the levels to fill.
        if (storage)
            zvgl.TexStorage2D(target, GLsizei(full_levels), format.internal_format, GLsizei(width), GLsizei(height));
        UploadLevel2D(*resource, storage, compressed, 0, width, height, level_size, level0);
        if (full_levels > 1)
            zvgl.GenerateMipmap(GL_TEXTURE_2D);
    }
    else if (record.target == target_2d)
    {
        // A source mip chain: large levels can be dropped, and the first kept level becomes GL
        // level 0.
        const int32 skip = mip_skip_override >= 0 ? mip_skip_override : mip_skip_count;
        // With skip 0 both limits equal the general limit. Skip 1 or 2 limits the first skip
        // levels of uncompressed data, and every compressed level, to 1024; skip 3 and up drops
        // anything over 1024 and limits those levels to 512.
        const uint32 limit_a = skip >= 3 ? 1024 : limit;
        const uint32 limit_b = skip >= 3 ? 512 : (skip == 1 || skip == 2) ? 1024 : limit;
        const int32 source_levels = record.nummipmap;
        uint32 w = width;
        uint32 h = height;
        uint64 offset = 0;
        uint32 uploaded = 0;
        uint32 allocated = 0;
        // Example: a 4096 x 4096 compressed chain with skip 1 and a limit of 8192 drops 4096 and
        // 2048 and uploads 1024 as GL level 0, so the uploaded size becomes 1024 x 1024.
        for (int32 j = 0; j < source_levels; ++j)
        {
            const uint32 size = zvtexturevalue::ComputeLevelSize(w, h, record.type);
            const uint32 side = std::max(w, h);
            // The skip count only counts for uncompressed data; compressed levels are always held
            // to limit_b.
            const bool skipped = side > limit_a || (compressed && side > limit_b) ||
                                 (!compressed && j < skip && side > limit_b);
            if (!skipped)
            {
                // The first kept level fixes the uploaded size and, with storage, allocates a full
                // chain from that size.
                if (uploaded == 0)
                {
                    record.uploaded_width = int32(w);
                    record.uploaded_height = int32(h);
                    if (storage)
                    {
                        allocated = uint32(std::max(zvtexturevalue::ComputeMipLevelCount(w, h, record.type), 1));
                        zvgl.TexStorage2D(target, GLsizei(allocated), format.internal_format, GLsizei(w),
                                          GLsizei(h));
                    }
                }
                // GL level numbers count kept levels only, so they restart at 0 after dropped
                // ones; missing bytes leave a storage level unfilled.
                UploadLevel2D(*resource, storage, compressed, uploaded, w, h, size, DataAt(record, offset, size));
                ++uploaded;
                // With storage the loop stops once every allocated level is written, as more calls
                // would address levels that do not exist.
                if (allocated && uploaded >= allocated)
                    break;
            }
            // The chain ends at 1 x 1 even if the record lists more source levels.
            if (w == 1 && h == 1)
                break;
            // The offset moves past each level, dropped ones included, because the record packs
            // all source levels in order.
            offset += size;
            w = Half(w);
            h = Half(h);
        }
    }
    else if (record.target == target_3d)
    {
        // Null when the record lacks width x height x depth pixels, which leaves the volume
        // uninitialised.
        const uint8* bytes = DataAt(record, 0, uint64(width) * height * depth * format.bytes_per_pixel);
        zvgl.TexImage3D(target, 0, GLint(format.format), GLsizei(width), GLsizei(height), GLsizei(depth), 0,
                        format.format, GL_UNSIGNED_BYTE, bytes);
        // Only level 0 is sent; GL builds the other levels.
        if (mipmapped)
            zvgl.GenerateMipmap(target);
    }
    else if (record.target == target_cubemap)
    {
        // The record's mip count is replaced by the number of levels allocated here.
        record.nummipmap = int32(full_levels);
        // With storage the faces are allocated but left unfilled.
        if (storage)
            zvgl.TexStorage2D(target, GLsizei(full_levels), format.internal_format, GLsizei(width), GLsizei(height));
        else
        {
            // One zero buffer sized for level 0, plus a byte, serves every face and level; smaller
            // levels read only its start.
            const zvslist<uint8> zeros =
                zvrenderer_byte_list(uint64(uint64(width) * height * format.bytes_per_pixel) + 1, 0);
            uint32 w = width;
            uint32 h = height;
            for (uint32 level = 0; level < full_levels; ++level)
            {
                // The six face targets are consecutive GL enums, so adding the face index walks
                // them all.
                for (GLenum face = 0; face < 6; ++face)
                    zvgl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(level),
                                    GLint(format.internal_format), GLsizei(w), GLsizei(h), 0, format.format,
                                    format.pixel_type, zeros.items);
                w = Half(w);
                h = Half(h);
            }
        }
    }
    else if (record.target == target_2d_array)
    {
        // The record's mip count is replaced by the allocated level count.
        record.nummipmap = int32(full_levels);
        uint32 w = width;
        uint32 h = height;
        uint64 offset = 0;
        if (storage_3d)
            zvgl.TexStorage3D(target, GLsizei(full_levels), format.internal_format, GLsizei(width), GLsizei(height),
                              GLsizei(depth));
        for (uint32 level = 0; level < full_levels; ++level)
        {
            // A level holds every layer, so its bytes are one layer's level size times the layer
            // count.
            const uint64 bytes = uint64(zvtexturevalue::ComputeLevelSize(w, h, record.type)) * depth;
            const uint8* level_data = DataAt(record, offset, bytes);
            // Only storage paths write pixels: a storage level with data is filled, one without
            // stays unfilled, and the non-storage paths allocate each level without contents.
            if (storage_3d && level_data)
            {
                if (compressed)
                    zvgl.CompressedTexSubImage3D(target, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h),
                                                 GLsizei(depth), format.internal_format, GLsizei(bytes), level_data);
                else
                    zvgl.TexSubImage3D(target, GLint(level), 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(depth),
                                       format.format, format.pixel_type, level_data);
            }
            else if (!storage_3d && compressed)
                zvgl.CompressedTexImage3D(target, GLint(level), format.internal_format, GLsizei(w), GLsizei(h),
                                          GLsizei(depth), 0, GLsizei(bytes), nullptr);
            else if (!storage_3d)
                zvgl.TexImage3D(target, GLint(level), GLint(format.internal_format), GLsizei(w), GLsizei(h),
                                GLsizei(depth), 0, format.format, format.pixel_type, nullptr);
            // The offset still advances for levels whose data was missing, keeping later levels
            // aligned to their packed place.
            offset += bytes;
            w = Half(w);
            h = Half(h);
        }
    }
    else  // target_1d: a W x 1 2D texture
    {
        // One row of width pixels; null when the record is shorter.
        const uint8* bytes = DataAt(record, 0, uint64(width * format.bytes_per_pixel));
        // With storage the row is written only when data exists; the full image call allocates
        // either way.
        if (storage)
        {
            zvgl.TexStorage2D(target, 1, format.internal_format, GLsizei(width), 1);
            if (bytes)
                zvgl.TexSubImage2D(target, 0, 0, 0, GLsizei(width), 1, format.format, format.pixel_type, bytes);
        }
        else
            zvgl.TexImage2D(target, 0, GLint(format.internal_format), GLsizei(width), 1, 0, format.format,
                            GL_UNSIGNED_BYTE, bytes);
    }

    // Pixels of the uploaded top level, so dropped levels do not count; mipmapped textures add a
    // third for the chain (1 + 1/4 + 1/16 + ... is about 4/3).
    const float64 pixels =
        float64(int64(float64(depth) * float64(record.uploaded_width) * float64(record.uploaded_height)));
    // Example: 1024 x 1024 RGBA8, mipmapped, gives 1048576 x 4 x 1.334 = 5595201 bytes.
    record.memory_estimate = int32(pixels * format.bytes_per_pixel * (mipmapped ? 1.334 : 1.0));
}

// Rebuilds the chain from level 0 after level-0 contents change; nothing happens without a
// resource or mipmaps.
void zvrenderer_opengl::GenerateMipmaps(const zvtexture& texture)
{
    zv_renderer_resource_opengl_texture2d* resource = TextureResource(texture);
    if (!resource || !texture.HasMipmaps())
        return;
    // Direct state access rebuilds the chain by name without touching any binding.
    if (direct_state_access && zvgl.GenerateTextureMipmap)
    {
        zvgl.GenerateTextureMipmap(resource->name);
        return;
    }
    const zvxgltext_state* cache = zvxgltext_state::Get();
    // Otherwise the texture is bound on the active unit, so the call does not change which unit is
    // active.
    resource->Bind(cache ? cache->active_texture_unit : 0);
    zvgl.GenerateMipmap(resource->target);
}

// ---- staged updates ----

bool zvrenderer_opengl::CreateUploadBuffers(const zvtexture& texture, int32 buffer_size, uint32 buffer_count)
{
    // Sets up the rotating pixel-unpack buffers for staged updates; returns false only when the
    // texture has no GL resource.
    zv_renderer_resource_opengl_texture2d* resource = TextureResource(texture);
    if (!resource)
        return false;
    // Any previous buffers and pending indices are dropped first, so counts and names always match
    // the new set.
    resource->DeleteUnpackBuffers();
    // A negative size becomes 0; StageUploadBatch resizes each buffer to its batch total anyway.
    resource->unpack_size = uint32(std::max(buffer_size, 0));
    for (uint32 i = 0; i < buffer_count; ++i)
    {
        uint32 name = 0;
        zvgl.GenBuffers(1, &name);
        BindUnpackBuffer(name);
        // Stream usage with no data: the buffers are refilled per batch.
        zvgl.BufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(resource->unpack_size), nullptr, GL_STREAM_DRAW);
        resource->unpack_buffers.Append(name);
    }
    // Unbinding keeps later texture calls with client pointers from being read as offsets into the
    // last buffer.
    BindUnpackBuffer(0);
    return true;
}

// Sends every staged batch at once, for example before the texture is sampled.
void zvrenderer_opengl::FlushTextureUploads(const zvtexture& texture)
{
    if (zv_renderer_resource_opengl_texture2d* resource = TextureResource(texture))
        ExecuteUploadBatches(*resource, direct_state_access);
}

// Describes one update as per-level entries with offsets into data, and returns false when no
// level fits the uploaded size.
bool zvrenderer_opengl::CreateUploadBatch(zv_renderer_resource_opengl_texture2d& resource,
                                          const zvtexturevalue& record, uint32 layer, uint32 x, uint32 y,
                                          uint32 width, uint32 height, bool whole_chain, const uint8* data,
                                          zvrenderer_upload_batch& batch)
{
    batch = zvrenderer_upload_batch();
    // Buffers are taken round robin: with three buffers and index 2 this batch gets buffer 2 and
    // the index wraps to 0. Without buffers the batch reads client memory.
    if (resource.unpack_buffers.count > 0)
    {
        batch.unpack_buffer = resource.unpack_buffers[resource.unpack_index % uint32(resource.unpack_buffers.count)];
        resource.unpack_index = (resource.unpack_index + 1) % uint32(resource.unpack_buffers.count);
    }
    // Layered batches write one layer through 3D sub-image calls; compressed batches write whole
    // levels at 0, 0.
    batch.layered = record.target == target_3d || record.target == target_2d_array;
    batch.compressed = IsCompressedType(record.type);
    uint32 w = std::max(width, 1u);
    uint32 h = std::max(height, 1u);
    uint64 offset = 0;
    int32 level = -1;  // numbered from the first level that fits what was uploaded
    // Walks the chain from the given size, halving each step, until one step when whole_chain is
    // false or until both sides are below 2.
    for (;;)
    {
        const uint32 size = zvtexturevalue::ComputeLevelSize(w, h, record.type);
        // Levels larger than the uploaded size, dropped at creation, get no entry and no level
        // number, so the first fitting level is GL level 0.
        if (w <= uint32(record.uploaded_width) && h <= uint32(record.uploaded_height))
        {
            ++level;
            // Entries past kMaxEntries are left out, but their bytes still advance the offset.
            if (batch.count < zvrenderer_upload_batch::kMaxEntries)
            {
                // Each entry keeps the base pointer and its own offset, so one pointer serves the
                // whole chain.
                zvrenderer_upload_entry_gl& entry = batch.entries[batch.count++];
                entry.layer = layer;
                entry.level = uint32(level);
                entry.width = w;
                entry.height = h;
                entry.x = x;
                entry.y = y;
                entry.size = size;
                entry.offset = uint32(offset);
                entry.data = data;
            }
        }
        else if (level >= 0)
            ++level;
        // Example: a 4096 chain uploaded at 1024 puts its level-0 entry at the offset of the 4096
        // and 2048 levels.
        offset += size;
        // A single-level update stops after its first step even when that level was too large to
        // fit.
        if (!whole_chain || (w < 2 && h < 2))
            break;
        // x and y are not halved, so smaller levels use the same origin.
        w = Half(w);
        h = Half(h);
    }
    // Every level's bytes count, so that entry offsets stay inside the staged copy.
    batch.total = uint32(offset);
    return batch.count > 0;
}

void zvrenderer_opengl::StageUploadBatch(zv_renderer_resource_opengl_texture2d& resource,
                                         const zvrenderer_upload_batch& batch)
{
    // Copies the batch into its unpack buffer and queues it; a batch without a buffer is queued
    // and then sent at once.
    if (batch.unpack_buffer)
    {
        BindUnpackBuffer(batch.unpack_buffer);
        // Reallocating with null data lets GL give fresh storage instead of waiting for pending
        // reads of the old contents.
        zvgl.BufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(batch.total), nullptr, GL_STREAM_DRAW);
        auto* mapped = static_cast<uint8*>(zvgl.MapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, GLsizeiptr(batch.total),
                                                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
        if (mapped)
        {
            for (uint32 i = 0; i < batch.count; ++i)
            {
                const zvrenderer_upload_entry_gl& entry = batch.entries[i];
                // Entries land at their own offsets, so the buffer mirrors the source layout and
                // offsets work unchanged as GL buffer offsets.
                std::memcpy(mapped + entry.offset, entry.data + entry.offset, entry.size);
            }
            zvgl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        }
        // Unbound before the early return as well, so no unpack buffer is left bound either way.
        BindUnpackBuffer(0);
        // A failed map drops the batch; the rotation index has still moved on.
        if (!mapped)
            return;  // nothing staged: the batch would upload garbage
    }
    resource.batches.Append(batch);
    // With n buffers, batches are sent once n - 1 are pending: with 3 buffers the second queued
    // batch triggers a send, so a buffer is never refilled while a queued batch still reads it.
    if (!batch.unpack_buffer || resource.batches.count + 1 >= resource.unpack_buffers.count)
        ExecuteUploadBatches(resource, direct_state_access);
}

// Sends the queued batches in order, then empties the queue; without queued batches nothing is
// bound or sent.
void zvrenderer_opengl::ExecuteUploadBatches(zv_renderer_resource_opengl_texture2d& resource,
                                             bool direct_state_access)
{
    if (resource.batches.count == 0)
        return;
    // Direct state access needs both the flag and a loaded entry point; otherwise the texture is
    // bound on unit 0 and the unit-0 cache changes.
    const bool dsa = direct_state_access && zvgl.TextureSubImage2D;
    if (!dsa)
        resource.Bind(0);
    const GLenum target = resource.target;
    const uint32 name = resource.name;
    // Starts at 0 because every staging path unbinds its unpack buffer when done.
    uint32 bound = 0;
    for (const zvrenderer_upload_batch& batch : resource.batches)
    {
        // A batch without buffer reads client memory, so a buffer left bound would be wrong.
        if (batch.unpack_buffer != bound)
        {
            // Bound again only when the buffer changes between batches, so consecutive batches on
            // the same buffer share one bind.
            BindUnpackBuffer(batch.unpack_buffer);
            bound = batch.unpack_buffer;
        }
        for (uint32 i = 0; i < batch.count; ++i)
        {
            const zvrenderer_upload_entry_gl& e = batch.entries[i];
            // With a buffer bound the pointer argument is a byte offset into it; without one it is
            // a client address.
            const void* pixels = batch.unpack_buffer ? reinterpret_cast<const void*>(uintptr_t(e.offset))
                                                     : static_cast<const void*>(e.data + e.offset);
            const GLint level = GLint(e.level);
            const GLsizei w = GLsizei(e.width);
            const GLsizei h = GLsizei(e.height);
            // Layered writes have depth 1 at the entry's layer; compressed ones ignore x and y and
            // write the whole level from the origin.
            if (batch.layered && batch.compressed)
            {
                if (dsa)
                    zvgl.CompressedTextureSubImage3D(name, level, 0, 0, GLint(e.layer), w, h, 1,
                                                     resource.internal_format, GLsizei(e.size), pixels);
                else
                    zvgl.CompressedTexSubImage3D(target, level, 0, 0, GLint(e.layer), w, h, 1,
                                                 resource.internal_format, GLsizei(e.size), pixels);
            }
            else if (batch.layered)
            {
                if (dsa)
                    zvgl.TextureSubImage3D(name, level, GLint(e.x), GLint(e.y), GLint(e.layer), w, h, 1,
                                           resource.format, resource.pixel_type, pixels);
                else
                    zvgl.TexSubImage3D(target, level, GLint(e.x), GLint(e.y), GLint(e.layer), w, h, 1,
                                       resource.format, resource.pixel_type, pixels);
            }
            else if (batch.compressed)
            {
                if (dsa)
                    zvgl.CompressedTextureSubImage2D(name, level, 0, 0, w, h, resource.internal_format,
                                                     GLsizei(e.size), pixels);
                else
                    zvgl.CompressedTexSubImage2D(target, level, 0, 0, w, h, resource.internal_format,
                                                 GLsizei(e.size), pixels);
            }
            else if (dsa)
                zvgl.TextureSubImage2D(name, level, GLint(e.x), GLint(e.y), w, h, resource.format,
                                       resource.pixel_type, pixels);
            else
                zvgl.TexSubImage2D(target, level, GLint(e.x), GLint(e.y), w, h, resource.format,
                                   resource.pixel_type, pixels);
        }
    }
    // Left unbound so later client-memory uploads are not read as offsets.
    if (bound)
        BindUnpackBuffer(0);
    // Cleared in every case, so a batch is never sent twice.
    resource.batches.Clear();
}

// Common path for every region and level update: bad or empty input is ignored, 1D textures are
// written directly, and other targets go through a staged batch.
void zvrenderer_opengl::RecordTextureUpdate(const zvtexture& texture, uint32 layer, int32 x, int32 y, int32 width,
                                            int32 height, bool whole_chain, const void* pixels)
{
    zv_renderer_resource_opengl_texture2d* resource = TextureResource(texture);
    // Negative origins and non-positive sizes return before any GL call, and the casts below rely
    // on that.
    if (!resource || !pixels || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    const zvtexturevalue& record = *texture.Get();
    const auto* data = static_cast<const uint8*>(pixels);
    // 1D textures write one row at once and bypass staging; y, height, layer and whole_chain are
    // not used.
    if (record.target == target_1d)
    {
        if (direct_state_access && zvgl.TextureSubImage2D)
            zvgl.TextureSubImage2D(resource->name, 0, x, 0, width, 1, resource->format, resource->pixel_type, data);
        else
        {
            resource->Bind(0);
            zvgl.TexSubImage2D(resource->target, 0, x, 0, width, 1, resource->format, resource->pixel_type, data);
        }
        return;
    }
    zvrenderer_upload_batch batch;
    // Staged only when at least one level fits the uploaded size.
    if (CreateUploadBatch(*resource, record, layer, uint32(x), uint32(y), uint32(width), uint32(height), whole_chain,
                          data, batch))
        StageUploadBatch(*resource, batch);
}

namespace
{
// Clips a rectangle to the texture; false when it starts outside (nothing to write).
bool ClipRegion(const zvtexture& texture, int32 x, int32 y, int32& width, int32& height)
{
    // Example: a texture 256 wide with x 200 and width 100 clips to 56.
    const zvtexturevalue* record = texture.Get();
    // A height of 0 counts as 1, matching how 1D textures are created.
    if (!record || x < 0 || y < 0 || x >= record->width || y >= std::max(record->height, 1))
        return false;
    width = std::min(width, record->width - x);
    height = std::min(height, std::max(record->height, 1) - y);
    return width > 0 && height > 0;
}
}  // namespace

void zvrenderer_opengl::UpdateTextureRegionImmediate(const zvtexture& texture, const void* pixels, int32 x, int32 y,
                                                     int32 width, int32 height)
{
    // Clipped to the texture first; the write is always layer 0 and one level.
    if (ClipRegion(texture, x, y, width, height))
        RecordTextureUpdate(texture, 0, x, y, width, height, false, pixels);
}

// The first argument is unused; the element type only picks the overload, since the pixels travel
// as raw bytes.
void zvrenderer_opengl::UpdateTextureRegion(int32, const zvtexture& texture, const uint8* pixels, int32 x, int32 y,
                                            int32 width, int32 height)
{
    UpdateTextureRegionImmediate(texture, pixels, x, y, width, height);
}

void zvrenderer_opengl::UpdateTextureRegion(int32, const zvtexture& texture, const uint16* pixels, int32 x,
                                            int32 y, int32 width, int32 height)
{
    UpdateTextureRegionImmediate(texture, pixels, x, y, width, height);
}

void zvrenderer_opengl::UpdateTextureRegion(int32, const zvtexture& texture, const float32* pixels, int32 x,
                                            int32 y, int32 width, int32 height)
{
    UpdateTextureRegionImmediate(texture, pixels, x, y, width, height);
}

// Writes the full texture from the origin, also every smaller level when whole_chain is nonzero,
// with pixels packed as the staging offsets expect.
void zvrenderer_opengl::UpdateTextureLevelsImmediate(const zvtexture& texture, int32 whole_chain, const void* pixels)
{
    if (const zvtexturevalue* record = texture.Get())
        RecordTextureUpdate(texture, 0, 0, 0, record->width, std::max(record->height, 1), whole_chain != 0, pixels);
}

void zvrenderer_opengl::UpdateTextureLevels(int32, const zvtexture& texture, int32 whole_chain, const void* pixels)
{
    UpdateTextureLevelsImmediate(texture, whole_chain, pixels);
}

// Writes the whole chain of one layer; negative layers are ignored.
void zvrenderer_opengl::UpdateTextureMipChain(int32, const zvtexture& texture, int32 layer, const void* pixels)
{
    const zvtexturevalue* record = texture.Get();
    if (record && layer >= 0)
        RecordTextureUpdate(texture, uint32(layer), 0, 0, record->width, std::max(record->height, 1), true, pixels);
}

// ---- buffer textures ----

uint16 zvrenderer_opengl::FloatToHalf(float32 value)
{
    // Reads the float's bits through memcpy, without type punning through a pointer.
    uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The float's sign bit moves into the half's top bit.
    const uint16 sign = uint16((bits >> 16) & 0x8000u);
    const uint32 exponent = (bits >> 23) & 0xFFu;
    // Float exponent fields of 143 and above, infinities and NaN among them, clamp to the largest
    // finite half with the sign kept.
    if (exponent >= 143)
        return uint16(sign | 0x7BFFu);  // 2^16 and up: the largest finite half
    // The exponent is rebased from the float bias of 127 to the half bias of 15, a difference of
    // 112; exponent fields below 113 get a half exponent field of 0.
    const uint32 half_exponent = exponent >= 113 ? exponent - 112 : 0;
    // The top 10 of the 23 mantissa bits are kept, which truncates toward zero.
    return uint16(sign | (half_exponent << 10) | ((bits >> 13) & 0x3FFu));
}

uint32 zvrenderer_opengl_texture_buffer::ComponentsOf(int32 kind)
{
    // Kinds 0 to 2 are float and 3 to 5 half, with 1, 2 and 4 components in each group, matching
    // kTypes and kFormats in the constructor.
    switch (kind)
    {
        case 1:
        case 4: return 2;
        case 2:
        case 5: return 4;
        default: return 1;
    }
}

uint32 zvrenderer_opengl_texture_buffer::ElementBytesOf(int32 kind)
{
    // Half kinds take 2 bytes a component, float kinds 4: kind 5 gives 4 x 2 = 8 bytes.
    return ComponentsOf(kind) * (kind >= 3 ? 2 : 4);
}

// Out-of-range kinds fall back to kind 0, so both tables below are always indexed in range.
zvrenderer_opengl_texture_buffer::zvrenderer_opengl_texture_buffer(uint32 element_count, int32 element_kind)
    : count(element_count), kind(element_kind < 0 || element_kind > 5 ? 0 : element_kind)
{
    static constexpr int32 kTypes[6] = {type_r_32f, type_rg_32f, type_rgba_32f,
                                        type_r_16f, type_rg_16f, type_rgba_16f};
    static constexpr GLenum kFormats[6] = {GL_R32F, GL_RG32F, GL_RGBA32F, GL_R16F, GL_RG16F, GL_RGBA16F};
    zvrenderer_opengl* renderer = zvrenderer_opengl::GlRenderer();
    // Without a GL renderer or with no elements the table keeps no texture or buffer, which
    // IsValid presumably reports.
    if (!renderer || count == 0)
        return;
    // Short tables live in a count x 1 2D texture; longer ones in a GL buffer behind a buffer
    // texture.
    if (count <= kMaxRowElements)
    {
        texture = zvtexture::Create2D(zvstring_literal("texture_buffer_2d"), kTypes[kind], int32(count), 1, nullptr,
                                      true, true, true, true, 0, true, true);
        // Create2D leaves no GL resource when the GL renderer is not current, so the resource is
        // made here and the CPU copy freed.
        if (!texture.GetResource())  // made without the GL renderer current
        {
            renderer->UpdateTexture(*texture.Get(), 0, 0);
            texture.Get()->FreeData();
        }
        return;
    }
    zvslist<uint8> none;
    // A buffer-target record with no data; UpdateTexture makes its name and returns before any
    // storage.
    zvtexturevalue record(type_buffer, target_buffer, int32(count), 1, 1, 1, 1, 1, 0, false, none, 1, 0,
                          zvstring_literal("texture_buffer"), zvstring_literal("texture_buffer"));
    texture = zvtexture::Register(std::move(record));
    renderer->UpdateTexture(*texture.Get(), 0, 0);
    // Null when UpdateTexture rejected the type, which leaves the table without a buffer.
    auto* resource = zvrenderer_opengl::TextureResource(texture);
    if (!resource)
        return;
    const GLsizeiptr bytes = GLsizeiptr(uint64(count) * ElementBytesOf(kind));
    zvgl.GenBuffers(1, &buffer);
    // TexBuffer below attaches to the texture UpdateTexture left bound on the active unit, so no
    // other texture may be bound in between.
    BindTextureBuffer(buffer);
    // Immutable buffer storage needs the dynamic-storage flag so later sub-data writes are
    // allowed.
    if (renderer->buffer_storage && zvgl.BufferStorage)
        zvgl.BufferStorage(GL_TEXTURE_BUFFER, bytes, nullptr, GL_DYNAMIC_STORAGE_BIT);
    else
        zvgl.BufferData(GL_TEXTURE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    zvgl.TexBuffer(GL_TEXTURE_BUFFER, kFormats[kind], buffer);
}

zvrenderer_opengl_texture_buffer::~zvrenderer_opengl_texture_buffer()
{
    if (!buffer || !zvxgltext_state::ContextIsCurrent())
        return;
    // Clearing the cached binding stops a later buffer that reuses the name from being skipped as
    // already bound.
    if (zvxgltext_state* cache = zvxgltext_state::Get(); cache && cache->bound_texture_buffer == buffer)
        cache->bound_texture_buffer = 0;
    zvgl.DeleteBuffers(1, &buffer);
}

// Replaces any previous table; returns false with buffer left null when texture buffers are not
// supported.
bool zvrenderer_opengl::CreateBufferTexture(uint32 texel_count, int32 texel_format, zvrenderer_texture_buffer*& buffer)
{
    delete buffer;
    buffer = nullptr;
    if (!texture_buffer)
        return false;
    buffer = new zvrenderer_opengl_texture_buffer(texel_count, texel_format);
    return true;
}

// The GL table needs no per-draw binding step; its texture is bound like any other.
void zvrenderer_opengl::BindBufferTextureData(zvrenderer_texture_buffer*) {}

void zvrenderer_opengl::UnbindBufferTextureData(zvrenderer_texture_buffer*) {}

namespace
{
template <typename T>
zvslist<T> ZeroList(uint32 count)
{
    // count value-initialised elements, zeros for the number types used here.
    zvslist<T> list;
    for (uint32 i = 0; i < count; ++i)
        list.Append(T());
    return list;
}

// Writes bytes into the GL buffer of a large table.
void WriteTableBytes(const zvrenderer_opengl& renderer, uint32 buffer, uint64 offset, uint64 size, const void* bytes)
{
    // Direct state access writes by name; otherwise the buffer is bound through the cached
    // texture-buffer binding.
    if (renderer.direct_state_access && zvgl.NamedBufferSubData)
        zvgl.NamedBufferSubData(buffer, GLintptr(offset), GLsizeiptr(size), bytes);
    else
    {
        BindTextureBuffer(buffer);
        zvgl.BufferSubData(GL_TEXTURE_BUFFER, GLintptr(offset), GLsizeiptr(size), bytes);
    }
}

// Limits a write to the table's values; false when nothing is left.
bool ClipValues(const zvrenderer_opengl_texture_buffer& table, uint32 first, uint32& count)
{
    // Example: 100 values with first 90 and count 20 clips to 10; a first value at or past the end
    // writes nothing.
    const uint32 total = table.ValueCount();
    if (first >= total)
        return false;
    count = std::min(count, total - first);
    return count > 0;
}
}  // namespace

// Float writes: half tables convert into a CPU mirror, float buffer tables write directly, and
// float row tables keep a mirror and re-upload it.
void zvrenderer_opengl::UpdateBufferTexture(int32, zvrenderer_texture_buffer* buffer, const float32* values,
                                            uint32 value_count, uint32 first_value)
{
    auto* table = dynamic_cast<zvrenderer_opengl_texture_buffer*>(buffer);
    if (!GlRenderer() || !table || !values || !table->IsValid() || !ClipValues(*table, first_value, value_count))
        return;
    if (table->IsHalf())
    {
        // The mirror grows to the full value count with zeros, so untouched values stay defined.
        if (table->halves.count < int64(table->ValueCount()))
            table->halves = ZeroList<uint16>(table->ValueCount());
        for (uint32 i = 0; i < value_count; ++i)
            table->halves[first_value + i] = FloatToHalf(values[i]);
        // A buffer table receives only the changed span at 2 bytes per value; a row table
        // re-uploads the whole mirror, so the mirror must keep every earlier value.
        if (table->buffer)
            WriteTableBytes(*this, table->buffer, 2ull * first_value, 2ull * value_count,
                            table->halves.items + first_value);
        else
            UpdateTextureLevelsImmediate(table->texture, 0, table->halves.items);
        return;
    }
    if (table->buffer)
    {
        WriteTableBytes(*this, table->buffer, 4ull * first_value, 4ull * value_count, values);
        return;
    }
    // The float row mirror works like the half one: grown to full size, the span patched, then the
    // whole row sent.
    if (table->row.count < int64(table->ValueCount()))
        table->row = ZeroList<float32>(table->ValueCount());
    std::memcpy(table->row.items + first_value, values, 4ull * value_count);
    UpdateTextureLevelsImmediate(table->texture, 0, table->row.items);
}

// Takes first_value before value_count, the reverse of UpdateBufferTexture, and stores the given
// half bits as they are.
void zvrenderer_opengl::UpdateBufferTextureHalf(int32, zvrenderer_texture_buffer* buffer, const uint16* values,
                                                uint32 first_value, uint32 value_count)
{
    auto* table = dynamic_cast<zvrenderer_opengl_texture_buffer*>(buffer);
    if (!GlRenderer() || !table || !values || !table->IsValid() || !ClipValues(*table, first_value, value_count))
        return;
    // Tables with a GL buffer receive the span as raw 2-byte values at offset 2 x first_value.
    if (table->buffer)
    {
        WriteTableBytes(*this, table->buffer, 2ull * first_value, 2ull * value_count, values);
        return;
    }
    if (!table->IsHalf())
        return;  // half values have no place in the row of a float table
    // Same mirror growth as UpdateBufferTexture, so unwritten halves stay zero.
    if (table->halves.count < int64(table->ValueCount()))
        table->halves = ZeroList<uint16>(table->ValueCount());
    std::memcpy(table->halves.items + first_value, values, 2ull * value_count);
    // The whole row is sent, as row tables cannot take partial writes through this path.
    UpdateTextureLevelsImmediate(table->texture, 0, table->halves.items);
}
