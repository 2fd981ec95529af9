/*
 * Builds a material's GPU program on demand and stages its uniform values as raw bytes. Build asks
 * the subclass to DescribeUniforms, then lays the uniform block out into uniform_bytes and marks
 * which texture indices the samplers use. It then passes the file name, the first define and the
 * shadow and depth-only defines to the current renderer's LoadShader. The SetUniform overloads
 * look up each uniform's type and offset in the built program's own description and copy 32-bit
 * floats into uniform_bytes at that offset. After ResetBindings the bytes are empty, so the next
 * Build lays them out again.
 */
#include "renderer/zvshader.h"

#include "renderer/zvrenderer.h"
#include "scene_data/zvtexture.h"

#include <cstring>
#include <initializer_list>

// Only defines[0] reaches Build, as the variant. For example, name lads_standard_bending with file
// lads_standard and define ZV_SHADERDEFINE_BEND loads the lads_standard file with that one define.
zvshader::zvshader(const zvstring& name_in, const zvstring& file_name_in, const zvstring& define)
    : name(name_in), file_name(file_name_in.Length() > 0 ? file_name_in : name_in)
{
    if (define.Length() > 0)
        defines.Append(define);
}

zvshader::~zvshader()
{
    uniform_bytes.Release();
    program.Release();
}

bool zvshader::Build()
{
    // Returning early keeps an existing program from being described and loaded again. A failed
    // build holds no program, so the next call retries from the start.
    if (program.HasProgram())
        return true;

    zvshader_description description;
    DescribeUniforms(description);
    ApplyUniformLayout(description);

    // ApplyUniformLayout has just refilled texture_flags from the samplers, so a class that
    // declares sampler index 30 is built with the shadow-mapping define.
    const bool shadows = texture_flags[kShadowMapIndex] != 0;
    const bool depth_only = IsDepthOnly();
    const zvstring none;
    const zvstring variant = defines.count > 0 ? defines[0] : none;
    const zvstring shadow_define = shadows ? zvstring("ZV_SHADERDEFINE_SHADOWMAPPING") : none;
    const zvstring depth_define = depth_only ? zvstring("ZV_SHADERDEFINE_DEPTH_ONLY") : none;
    // colour is false only for a class that is depth-only and does not also ask for a colour
    // program.
    const bool colour = !(depth_only && !NeedsColourProgram());

    zvrenderer* renderer = zvrenderer::Current();
    // With no current renderer nothing is loaded, program_id becomes -1 and Build returns false.
    if (renderer)
        renderer->LoadShader(program, file_name, description, colour, variant, shadow_define, depth_define, none, none,
                             none);
    program_id = program.HasProgram() ? program.id : -1;
    return program.HasProgram();
}

void zvshader::ApplyUniformLayout(zvshader_description& description)
{
    if (description.uniforms.count > 0)
    {
        // The offsets go into every description (the program keeps its own copy); the bytes are
        // laid out only once, so values written before a failed build survive a retry.
        const zvshader_block_layout layout = zvshader_uniform_block::Layout(description.uniforms, false);
        description.block_size = layout.size;
        if (uniform_bytes.count == 0)
            for (uint32 i = 0; i < layout.size; ++i)
                uniform_bytes.Append(0);
    }
    // Clearing first makes the flags reflect only this description. Sampler indices outside 0..63
    // are dropped rather than written.
    std::memset(texture_flags, 0, sizeof(texture_flags));
    for (const zvshader_sampler& sampler : description.samplers)
        if (sampler.index >= 0 && sampler.index < kTextureIndexCount)
            texture_flags[sampler.index] = 1;
}

bool zvshader::PrepareForDraw(const zvcamera*, const zvshader_texture_set& draw_textures)
{
    CopyTextures(draw_textures);
    return true;
}

void zvshader::ResetBindings()
{
    program.Reset();
    uniform_bytes.Clear();
}

namespace
{
zvshader_texture_set SetOf(std::initializer_list<const zvtexture*> list)
{
    zvshader_texture_set set;
    // Indices follow argument order from 0, and the whole set is replaced, so a texture set
    // earlier at a higher index does not survive.
    int32 index = 0;
    for (const zvtexture* texture : list)
        set.Insert(index++, texture->Get());
    return set;
}
}  // namespace

void zvshader::SetTexture(const zvtexture& texture0)
{
    textures = SetOf({&texture0});
}

void zvshader::SetTextures2(const zvtexture& texture0, const zvtexture& texture1)
{
    textures = SetOf({&texture0, &texture1});
}

void zvshader::SetTextures3(const zvtexture& texture0, const zvtexture& texture1, const zvtexture& texture2)
{
    textures = SetOf({&texture0, &texture1, &texture2});
}

int64 zvshader::DeclaredArrayCount(int32 k) const
{
    // This reads the program's copy of the description, so the result is 0 until Build has
    // produced a program.
    const zvshader_program_data* data = program.Data();
    if (!data || k < 0 || k >= data->description.uniforms.count)
        return 0;
    return data->description.uniforms[k].array_count;
}

uint8* zvshader::UniformFloats(int32 k, int32 type, uint64 float_count)
{
    const zvshader_program_data* data = program.Data();
    if (!data || k < 0 || k >= data->description.uniforms.count)
        return nullptr;
    const zvshader_uniform& uniform = data->description.uniforms[k];
    // float_count is the number of floats the caller will write. For example, a vec4 at offset 16
    // needs 16 + 4 × 4 = 32 bytes, so uniform_bytes must hold at least 32 bytes.
    if (uniform.type != type || uniform.offset < 0 ||
        uint64(uniform.offset) + float_count * sizeof(float32) > uint64(uniform_bytes.count))
        return nullptr;
    return uniform_bytes.items + uniform.offset;
}

namespace
{
// Each value rounded to the nearest 32-bit float, one after the other from the given byte.
bool Store(uint8* at, std::initializer_list<float64> values)
{
    if (!at)
        return false;
    for (const float64 value : values)
    {
        const float32 single = float32(value);
        std::memcpy(at, &single, sizeof(single));
        at += sizeof(single);
    }
    return true;
}

void StoreMatrix4(uint8* at, const zvmatrix4d& value)
{
    // Element i goes to byte 4 i, so the floats keep the order of m as it is stored.
    for (int32 i = 0; i < 16; ++i)
        Store(at + 4 * i, {value.m[i]});
}
}  // namespace

bool zvshader::SetUniform(int32 k, float64 value)
{
    return Store(UniformFloats(k, zvshader_uniform::kFloat, 1), {value});
}

bool zvshader::SetUniform(int32 k, float64 x, float64 y)
{
    return Store(UniformFloats(k, zvshader_uniform::kVec2, 2), {x, y});
}

bool zvshader::SetUniform(int32 k, const zvvector3d& value)
{
    return Store(UniformFloats(k, zvshader_uniform::kVec3, 3), {value.x, value.y, value.z});
}

bool zvshader::SetUniform(int32 k, const zvvector4d& value)
{
    return Store(UniformFloats(k, zvshader_uniform::kVec4, 4), {value.x, value.y, value.z, value.w});
}

bool zvshader::SetUniform(int32 k, const zvmatrix3d& value)
{
    // 11 floats make 44 bytes. The columns start at bytes 0, 16 and 32, and the last one ends at
    // 32 + 12 = 44.
    uint8* at = UniformFloats(k, zvshader_uniform::kMat3, 11);
    if (!at)
        return false;
    for (int32 column = 0; column < 3; ++column)
        Store(at + 16 * column, {value.m[3 * column], value.m[3 * column + 1], value.m[3 * column + 2]});
    return true;
}

bool zvshader::SetUniform(int32 k, const zvmatrix4d& value)
{
    uint8* at = UniformFloats(k, zvshader_uniform::kMat4, 16);
    if (!at)
        return false;
    StoreMatrix4(at, value);
    return true;
}

bool zvshader::SetUniform(int32 k, const zvslist<zvvector4d>& table)
{
    const int64 length = DeclaredArrayCount(k);
    // The space checked comes from the declared array count, not from the list. For example, a
    // 64-entry vec4 array needs 64 × 4 floats = 1024 bytes, whatever table.count is.
    uint8* at = UniformFloats(k, zvshader_uniform::kVec4, uint64(length > 0 ? length : 0) * 4);
    if (!at || length <= 0)
        return false;
    for (int64 i = 0; i < length; ++i)
    {
        const zvvector4d entry = i < table.count ? table[i] : zvvector4d{};
        Store(at + 16 * i, {entry.x, entry.y, entry.z, entry.w});
    }
    return true;
}

bool zvshader::SetUniform(int32 k, const zvslist<zvmatrix4d>& table)
{
    const int64 length = DeclaredArrayCount(k);
    // Entries are 64 bytes apart. A 10-entry mat4 array needs 640 bytes.
    uint8* at = UniformFloats(k, zvshader_uniform::kMat4, uint64(length > 0 ? length : 0) * 16);
    if (!at || length <= 0)
        return false;
    zvmatrix4d identity;
    // This sets elements 0, 5, 10 and 15, the diagonal of 16 consecutive floats, to 1. The other
    // elements keep their default-constructed values.
    for (int32 i = 0; i < 4; ++i)
        identity.m[5 * i] = 1.0;
    for (int64 i = 0; i < length; ++i)
        StoreMatrix4(at + 64 * i, i < table.count ? table[i] : identity);
    return true;
}

zvshader_callback_material::zvshader_callback_material(const zvstring& name_in, const zvstring& file_name_in,
                                                       const zvstring& define, zvshader_parameter_callback callback_in)
    : zvshader(name_in, file_name_in, define), callback(std::move(callback_in))
{
}

bool zvshader_callback_material::PrepareForDraw(const zvcamera*, const zvshader_texture_set& draw_textures)
{
    CopyTextures(draw_textures);
    // The callback runs after the textures are copied, so it sees this draw's set, and its result
    // becomes the draw's result.
    return callback(*this);
}
