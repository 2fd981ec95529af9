// Shader programs of the OpenGL renderer: build, link and validation with the discovery of active
// uniforms, samplers and built-in blocks; program use, material textures and uniform values before
// a draw; and the typed setters with the change tests that keep unchanged values from the driver.
#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_opengl_programs.h"
#include "renderer/zvrenderer_opengl_resources.h"
#include "renderer/zvshader.h"
#include "renderer/zvxgltext_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// When this define is among a program's effective defines, CreateShaderProgram does not warn that
// the sampler count differs from the textures found.
const char kShadowMappingDefine[] = "ZV_SHADERDEFINE_SHADOWMAPPING";

// This pairs a GL shader type with the short name that appears in log lines and is passed to
// CheckShaderStatus as the kind; neither name is "prg" nor "val", so stages take the
// compile-status path.
struct stage_kind
{
    GLenum type;
    const char* name;
};

// Tessellation and geometry stages are known but never assembled.
const stage_kind kStageKinds[] = {
    {GL_VERTEX_SHADER, "vsh"},          {GL_TESS_CONTROL_SHADER, "tcsh"}, {GL_TESS_EVALUATION_SHADER, "tesh"},
    {GL_GEOMETRY_SHADER, "gsh"},        {GL_FRAGMENT_SHADER, "psh"},
};

// Sorts the whole list with CompareNoCase, so the same set of defines given in any order, or in
// any letter case order, yields the same sequence and therefore the same program key.
void SortNoCase(zvslist<zvstring>& list)
{
    if (list.count >= 2)
        zvslist_sort_strings(list, 0, list.count - 1,
                             [](const zvstring& a, const zvstring& b) { return a.CompareNoCase(b); });
}

// The cast is unchecked, so program->resource must be a zvsysrenderer_resource_opengl_shader, as
// CreateShaderProgram makes it; a null program gives nullptr.
zvsysrenderer_resource_opengl_shader* ShaderResource(const zvshader_program_data* program)
{
    return program ? static_cast<zvsysrenderer_resource_opengl_shader*>(program->resource) : nullptr;
}

// The cached values in a program's description belong to the shared program, not to a handle.
zvshader_program_data* Shared(const zvshader_program& program)
{
    return const_cast<zvshader_program_data*>(program.Data());
}

// Searches again from the start after each cut, so every occurrence goes; for example "x =
// uni.color * uni.scale;" becomes "x = color * scale;".
void RemoveAll(zvstring& text, const zvstring& needle)
{
    for (int64 at = text.Find(needle); at >= 0; at = text.Find(needle))
        text = text.Left(at) + text.MidFrom(at + needle.Length());
}

// memcpy reads the four bytes at any alignment, which lets material bytes be read at arbitrary
// offsets.
float32 FloatAt(const uint8* bytes, int64 offset)
{
    float32 value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// Matrix and array setters convert into shared arrays; render thread only.
float32 g_float_array[256];

// k % 5 == 0 is true for k = 0, 5, 10 and 15, the diagonal of a 4x4, so all 64 matrices start as
// identity. The lambda runs once on the first call. SetMat4 writes over the first n matrices
// later, and those keep the written values.
const float32* IdentityMatrices()
{
    static float32 matrices[64 * 16];
    static const bool filled = [] {
        for (uint32 i = 0; i < 64; ++i)
            for (uint32 k = 0; k < 16; ++k)
                matrices[16 * i + k] = k % 5 == 0 ? 1.0f : 0.0f;
        return true;
    }();
    (void)filled;
    return matrices;
}

// Bytes of a material block value: array elements of scalars and vectors sit in 16-byte slots, a
// mat3 is read from the first 11 floats of its three 16-byte columns, only once even in an array.
int64 RequiredBytes(int32 type, int32 count)
{
    // This is indexed by uniform type from kInt through kMat4. A mat3 counts 44 bytes: two full
    // 16-byte columns plus 12 of the third. Examples: vec3 with count 4 gives 16*3 + 12 = 60, mat4
    // with count 2 gives 128, and any type out of range gives 0, so no size check fails for it.
    static const int64 single[] = {4, 4, 8, 12, 16, 44, 64};
    if (type < 0 || type > zvshader_uniform::kMat4)
        return 0;
    if (type == zvshader_uniform::kMat4)
        return 64 * int64(count);
    if (type == zvshader_uniform::kMat3 || count <= 1)
        return single[type];
    return 16 * int64(count - 1) + single[type];
}

// Scalar and vector arrays, gathered tight from their 16-byte slots; always sent.
void SendArray(int32 type, GLint location, int32 count, const uint8* at)
{
    // Int and float have one component, while vecN's type value is its component count. For vec3
    // with count 2, bytes 0..11 and 16..27 of the source become bytes 0..23 of tight. Any type
    // above kVec3 goes through Uniform4fv.
    const int32 components = type <= zvshader_uniform::kFloat ? 1 : type;
    std::vector<uint8> tight(size_t(count * components * 4));
    for (int32 e = 0; e < count; ++e)
        std::memcpy(tight.data() + 4 * components * e, at + 16 * e, size_t(4 * components));
    const float32* floats = reinterpret_cast<const float32*>(tight.data());
    switch (type)
    {
        case zvshader_uniform::kInt:
            zvgl.Uniform1iv(location, count, reinterpret_cast<const GLint*>(tight.data()));
            break;
        case zvshader_uniform::kFloat: zvgl.Uniform1fv(location, count, floats); break;
        case zvshader_uniform::kVec2: zvgl.Uniform2fv(location, count, floats); break;
        case zvshader_uniform::kVec3: zvgl.Uniform3fv(location, count, floats); break;
        default: zvgl.Uniform4fv(location, count, floats); break;
    }
}

// Adopts the driver's offset of any built-in block member registered elsewhere, with a line.
void CheckBlockOffsets(zvshader_uniform_block& block, uint32 gl_program, const zvstring& name)
{
    // Without these entry points the CPU-side offsets stay as registered.
    if (!zvgl.GetUniformIndices || !zvgl.GetActiveUniformsiv)
        return;
    for (zvshader_uniform& member : block.members)
    {
        char member_name[256];
        zvrenderer_gl_name(member.name, member_name);
        const GLchar* names[] = {member_name};
        GLuint index = GL_INVALID_INDEX;
        // Members the program does not use come back as GL_INVALID_INDEX and keep their offset.
        zvgl.GetUniformIndices(gl_program, 1, names, &index);
        if (index == GL_INVALID_INDEX)
            continue;
        GLint offset = -1;
        zvgl.GetActiveUniformsiv(gl_program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        if (offset < 0 || offset == member.offset)
            continue;
        zvlog::Print(true, "zvrenderer_opengl",
                     "  shader '%s' -> common uniform '%s' offset not where it's supposed to be -> %u %d\n", name,
                     member.name, uint32(member.offset), int32(offset));
        // Later writes into the shared block buffer then land where the driver reads; for example,
        // a member registered at 64 that the driver puts at 80 logs "64 80" and moves to 80.
        member.offset = offset;
    }
}
}  // namespace

// ---- change tests and the string sort -------------------------------------------------------------

bool zvfloat_differs(float32 old_value, float32 new_value)
{
    // A NaN new value never counts as a change, and neither does a NaN old value, because every
    // comparison with NaN is false. Otherwise a gap under 1e-8 is ignored and the gap is then
    // measured against the larger magnitude: old 1000 and new 1000.0005 give about 5e-7, so there
    // is no change, while old 0 and new 1e-7 give a ratio of 1, so there is a change.
    if (std::isnan(new_value))
        return false;
    const float32 difference = std::fabs(old_value - new_value);
    if (difference < 1e-8f)
        return false;
    return difference / std::fmax(std::fabs(old_value), std::fabs(new_value)) > 1e-6f;
}

// This is the same test in double precision, and the change tests of zvshader_active_uniform use
// it on their float64 cache.
bool zvdouble_differs(float64 old_value, float64 new_value)
{
    if (std::isnan(new_value))
        return false;
    const float64 difference = std::fabs(old_value - new_value);
    if (difference < 1e-8)
        return false;
    return difference / std::fmax(std::fabs(old_value), std::fabs(new_value)) > 1e-6;
}

void zvslist_sort_strings(zvslist<zvstring>& list, int64 first, int64 last,
                          const std::function<int64(const zvstring&, const zvstring&)>& compare)
{
    if (!compare)
        throw std::bad_function_call();
    if (first < 0 || last >= list.count || first >= last)
        return;
    list.QuickSort(first, last, compare);
}

// ---- resources -------------------------------------------------------------------------------------

void* zvsysrenderer_resource_opengl_shader::operator new(std::size_t size)
{
    // Every instance is allocated through the tracked allocator under this type's name.
    return zvrenderer_allocate_tracked(size, "zvsysrenderer_resource_opengl_shader");
}

zvsysrenderer_resource_opengl_shader::zvsysrenderer_resource_opengl_shader(uint32 program_name)
    : program(program_name)
{
}

zvsysrenderer_resource_opengl_shader::~zvsysrenderer_resource_opengl_shader()
{
    // With no current context no GL call is made at all. The owner test clears the cached current
    // program so that a later program allocated at the same address is not mistaken for already
    // bound.
    if (!zvxgltext_state::ContextIsCurrent())
        return;
    // A later program may be allocated where this one was.
    if (zvxgltext_state* cache = zvxgltext_state::Get(); cache && owner && cache->current_program == owner)
        cache->current_program = nullptr;
    if (program)
        zvgl.DeleteProgram(program);
}

// This is a linear search by exact, case-sensitive name, and it returns a pointer into the
// uniforms list.
zvshader_active_uniform* zvsysrenderer_resource_opengl_shader::FindUniform(const zvstring& uniform_name)
{
    for (zvshader_active_uniform& uniform : uniforms)
        if (uniform.name == uniform_name)
            return &uniform;
    return nullptr;
}

// ---- typed setters ---------------------------------------------------------------------------------

bool zvshader_active_uniform::Changed(const float64* values, uint32 count)
{
    // The scan stops calling zvdouble_differs at the first difference. Then all count cache
    // entries are overwritten, not only the changed one, so cache must hold at least count values
    // (16 for a single mat4).
    bool changed = false;
    for (uint32 i = 0; i < count; ++i)
        changed = changed || zvdouble_differs(cache[i], values[i]);
    if (changed)
        for (uint32 i = 0; i < count; ++i)
            cache[i] = values[i];
    return changed;
}

// The comparison uses the double value, while the driver receives it narrowed to float32.
void zvshader_active_uniform::SetFloat(float64 x)
{
    const float64 values[] = {x};
    if (Changed(values, 1))
        zvgl.Uniform1f(location, float32(x));
}

void zvshader_active_uniform::SetVec2(float64 x, float64 y)
{
    const float64 values[] = {x, y};
    if (Changed(values, 2))
        zvgl.Uniform2f(location, float32(x), float32(y));
}

void zvshader_active_uniform::SetVec3(float64 x, float64 y, float64 z)
{
    const float64 values[] = {x, y, z};
    if (Changed(values, 3))
        zvgl.Uniform3f(location, float32(x), float32(y), float32(z));
}

void zvshader_active_uniform::SetVec4(float64 x, float64 y, float64 z, float64 w)
{
    const float64 values[] = {x, y, z, w};
    if (Changed(values, 4))
        zvgl.Uniform4f(location, float32(x), float32(y), float32(z), float32(w));
}

// There is no change test, so every call sends. Counts above 256 are cut: for example, 300 values
// send only the first 256.
void zvshader_active_uniform::SetFloatArray(uint32 count, const float64* values)
{
    const uint32 n = count < 256 ? count : 256;
    for (uint32 i = 0; i < n; ++i)
        g_float_array[i] = float32(values[i]);
    zvgl.Uniform1fv(location, GLsizei(n), g_float_array);
}

// Only a single matrix goes through the change test. Arrays are always sent, at most 64 matrices,
// through the shared static buffer, which makes this render-thread only.
void zvshader_active_uniform::SetMat4(uint32 count, const float64* matrices)
{
    if (count == 1)
    {
        if (!Changed(matrices, 16))
            return;
        float32 matrix[16];
        for (uint32 k = 0; k < 16; ++k)
            matrix[k] = float32(matrices[k]);
        zvgl.UniformMatrix4fv(location, 1, GL_FALSE, matrix);
        return;
    }
    float32* converted = const_cast<float32*>(IdentityMatrices());
    const uint32 n = count < 64 ? count : 64;
    for (uint32 k = 0; k < 16 * n; ++k)
        converted[k] = float32(matrices[k]);
    zvgl.UniformMatrix4fv(location, GLsizei(n), GL_FALSE, converted);
}

// ---- status and build ------------------------------------------------------------------------------

bool zvrenderer_opengl::CheckShaderStatus(const zvshader_source& source, uint32 object, const char* kind,
                                          zvstring& status)
{
    // "prg" reads the link status, "val" the validate status, and any other kind the compile
    // status of a shader object. The call returns true as soon as the status is 1 or the info log
    // holds no more than its terminator.
    const bool link = std::strcmp(kind, "prg") == 0;
    const bool validate = std::strcmp(kind, "val") == 0;
    const bool program = link || validate;
    GLint result = 0;
    GLint length = 0;
    if (program)
    {
        zvgl.GetProgramiv(object, link ? GL_LINK_STATUS : GL_VALIDATE_STATUS, &result);
        zvgl.GetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        zvgl.GetShaderiv(object, GL_COMPILE_STATUS, &result);
        zvgl.GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (result == 1 || length <= 1)
        return true;
    // The log is cut at 3999 characters plus a zero.
    char log[4000] = {};
    GLsizei written = 0;
    if (program)
        zvgl.GetProgramInfoLog(object, sizeof(log) - 1, &written, log);
    else
        zvgl.GetShaderInfoLog(object, sizeof(log) - 1, &written, log);
    // A validation log that reports a successful link is taken as a pass.
    if (validate && std::strstr(log, "Link was successful"))
        return true;
    zvlog::Print(false, "zvimage", "INFORMATION:  shader '%s'\n", source.name);
    zvlog::Print(false, "zvrenderer_opengl", "(%s:%d:%s) ", kind, int32(length), log);
    // The status string has the form "(kind:length:log)", for example "(psh:57:...)" for a failed
    // pixel stage.
    status = zvstring("(") + zvstring(kind) + zvstring(":") + zvstring::FromInt64(length, 0, 10) + zvstring(":") +
             zvstring(log) + zvstring(")");
    return false;
}

bool zvrenderer_opengl::CreateShaderProgram(const zvstring& name, const zvslist<zvstring>& caller_defines,
                                            zvshader_program& program, const zvshader_description& description,
                                            bool)
{
    // This copy keeps the caller's list unchanged while the global defines are added.
    zvslist<zvstring> defines = caller_defines;
    for (const zvstring& define : zvxglshader::GlobalDefines())
        defines.Append(define);
    SortNoCase(defines);

    zvshader_source* source = AssembleShaderSource(name, description, defines);
    if (!source)
        return false;

    // Only defines a stage tests make programs differ.
    zvslist<zvstring> effective;
    for (const zvstring& define : defines)
    {
        // A define counts only where some stage contains it in parentheses, as in defined(FOG). A
        // define that no stage tests is left out of the key, so it does not make a separate
        // program.
        const zvstring tested = zvstring("(") + define + zvstring(")");
        for (const zvshader_stage_source& stage : source->stages)
            if (stage.text.Find(tested) >= 0)
            {
                effective.Append(define);
                break;
            }
    }
    SortNoCase(effective);
    // For name "terrain" with effective defines FOG and ZV_SHADERDEFINE_SHADOWMAPPING, the key is
    // "terrain FOG ZV_SHADERDEFINE_SHADOWMAPPING".
    zvstring key = name;
    bool shadow_mapping = false;
    for (const zvstring& define : effective)
    {
        key += ' ';
        key += define;
        shadow_mapping = shadow_mapping || define == zvstring(kShadowMappingDefine);
    }

    // On a registry hit the shared program is returned, and no GL object is created.
    zvshader_program found = zvxglshader::FindProgram(key);
    if (found.HasProgram())
    {
        program = std::move(found);
        return true;
    }

    // The direct zvgl.UseProgram after linking bypasses this cache, so the cache is cleared here;
    // otherwise it would still name the previously bound program.
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (cache)
        cache->current_program = nullptr;

    // One slot per stage, deleted together when a compile fails.
    std::vector<GLuint> shaders(size_t(source->stages.count), 0);
    for (int64 i = 0; i < source->stages.count; ++i)
    {
        const zvshader_stage_source& stage = source->stages[i];
        // Only pixel stages become fragment shaders, and every other stage is compiled as a vertex
        // shader.
        const stage_kind& kind = stage.kind == zvshader_stage_source::kPixel ? kStageKinds[4] : kStageKinds[0];
        const GLuint shader = zvgl.CreateShader(kind.type);
        // When creation fails the slot stays 0 and the stage is skipped, so the program is linked
        // from the stages that remain.
        if (!shader)
        {
            zvlog::Print(true, "zvrenderer_opengl", "shader type '%s' not supported.\n", kind.name);
            continue;
        }
        shaders[size_t(i)] = shader;
        zvstring text = stage.text;
        // Uniform references written with this prefix become bare names before compiling.
        RemoveAll(text, zvstring("uni."));
        // The extra byte holds the terminator, which the null length array passed to ShaderSource
        // relies on.
        std::vector<char> narrow(size_t(text.Length()) + 1);
        text.ToNarrow(narrow.data(), int64(narrow.size()));
        const GLchar* pointer = narrow.data();
        zvgl.ShaderSource(shader, 1, &pointer, nullptr);
        zvgl.CompileShader(shader);
        zvstring status;
        if (!CheckShaderStatus(*source, shader, kind.name, status))
        {
            zvlog::Print(true, "zvrenderer_opengl", "loading shader '%s'= %s error(%s)\n", source->name, kind.name,
                         status);
            // Every shader created up to and including this stage is deleted, and nothing is
            // attached.
            for (int64 k = 0; k <= i; ++k)
                if (shaders[size_t(k)])
                    zvgl.DeleteShader(shaders[size_t(k)]);
            return false;
        }
    }

    const GLuint gl_program = zvgl.CreateProgram();
    for (const GLuint shader : shaders)
        if (shader)
        {
            zvgl.AttachShader(gl_program, shader);
            // Deleting right after attaching leaves each shader alive only as long as the program
            // holds it, as GL defines for attached shaders.
            zvgl.DeleteShader(shader);
        }
    // Without explicit_location, each zv_VertexAttrib_NN that appears in the first stage's text is
    // bound to location NN before linking; for example, zv_VertexAttrib_03 goes to 3. Characters
    // 16 and 17 overwrite the "00".
    if (!explicit_location && source->stages.HasItems())
        for (int32 i = 0; i < 16; ++i)
        {
            char attribute[] = "zv_VertexAttrib_00";
            attribute[16] = char('0' + i / 10);
            attribute[17] = char('0' + i % 10);
            if (source->stages[0].text.Find(zvstring(attribute)) >= 0)
                zvgl.BindAttribLocation(gl_program, GLuint(i), attribute);
        }
    zvgl.LinkProgram(gl_program);
    zvgl.UseProgram(gl_program);

    zvstring status;
    // A failed validation only warns, and the build goes on.
    if (!CheckShaderStatus(*source, gl_program, "val", status))
        zvlog::Print(false, "zvrenderer_opengl", "WARNING:  loading shader '%s'= program validate error(%s)\n",
                     source->name, status);
    // The status is reset so that the link message is not appended to the validation message.
    status = zvstring();
    if (!CheckShaderStatus(*source, gl_program, "prg", status))
    {
        zvgl.UseProgram(0);
        // A program that failed to link is never used again.
        zvgl.DeleteProgram(gl_program);
        zvlog::Print(true, "zvrenderer_opengl", "loading shader '%s'= program shader error(%s)\n", source->name,
                     status);
        return false;
    }
    if (SupportsDebugOutput() && zvgl.ObjectLabel)
    {
        char label[64];
        zvrenderer_gl_name(name, label);
        zvgl.ObjectLabel(GL_PROGRAM, gl_program, -1, label);
    }

    zvshader_program_data data;
    // The id is one past the registry's current count.
    data.id = int32(zvxglshader::RegistryCount() + 1);
    data.name = name;
    data.key = key;
    data.description = description;
    data.resource = new zvsysrenderer_resource_opengl_shader(gl_program);
    program = zvshader_program::Create(std::move(data));
    // The owner back-pointer lets the destructor clear the cached current program.
    zvshader_program_data* shared = Shared(program);
    zvsysrenderer_resource_opengl_shader& resource = *ShaderResource(shared);
    resource.owner = shared;

    GLint active = 0;
    zvgl.GetProgramiv(gl_program, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i)
    {
        char driver_name[64] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        // Names are read up to 63 characters. Block members report location -1, as GL gives
        // uniforms inside a block, and are skipped.
        zvgl.GetActiveUniform(gl_program, GLuint(i), 63, &length, &size, &type, driver_name);
        const GLint location = zvgl.GetUniformLocation(gl_program, driver_name);
        if (location < 0)
            continue;
        zvstring bare(driver_name);
        // Arrays are listed as "name[0]", so the suffix is cut; for example "lights[0]" is stored
        // as "lights" with array_size set to the driver's size.
        if (bare.Length() >= 3 && bare.Right(3) == zvstring("[0]"))
            bare = bare.Left(bare.Length() - 3);
        zvshader_active_uniform& uniform = resource.uniforms.AppendNew();
        uniform.name = bare;
        uniform.array_size = size;
        uniform.location = location;
        uniform.owner = shared;
        // The location is copied into the description's declared uniform of the same name, which
        // is what ApplyMaterial reads.
        for (zvshader_uniform& declared : shared->description.uniforms)
            if (declared.name == bare)
            {
                declared.location = location;
                break;
            }
    }

    // Built after the uniform list is complete, so the pointers stay valid.
    resource.block_members.Clear();
    // There is one entry per member of each built-in block, in block order, and nullptr where the
    // program lacks it. Upload code relies on this: entries 0 and 1 are the object matrices, and
    // entry i from 2 on is view member i - 2.
    for (const zvshader_uniform_block* block : zvxglshader::BuiltinBlocks())
        for (const zvshader_uniform& member : block->members)
            resource.block_members.Append(resource.FindUniform(member.name));

    // Sampler k of the description samples texture unit k; its slot stays -1 when unused.
    uint32 samplers_found = 0;
    const zvslist<zvshader_sampler>& samplers = shared->description.samplers;
    // Sampler slots stop at kMaxSamplers, but samplers past that limit are still counted and,
    // without bindless textures, still get their unit.
    for (int64 k = 0; k < samplers.count; ++k)
    {
        const zvshader_active_uniform* uniform = resource.FindUniform(samplers[k].macro_name);
        if (k < int64(zvsysrenderer_resource_opengl_shader::kMaxSamplers))
        {
            resource.sampler_locations[resource.sampler_count++] = uniform ? uniform->location : -1;
            resource.handles[resource.handle_count++] = 0;
        }
        if (!uniform)
            continue;
        ++samplers_found;
        if (!bindless_texture)
            zvgl.Uniform1i(uniform->location, GLint(k));
    }
    // Shadow-mapping programs are not warned about samplers that were not found.
    if (samplers_found != uint32(samplers.count) && !shadow_mapping)
        zvlog::Print(false, "zvrenderer_opengl", "shader '%s' does not match number of textures -> %u  %u\n", name,
                     uint32(samplers.count), samplers_found);

    // Blocks the program lacks, or that report no data, are skipped. The buffer for a block is
    // created once, sized by the first program that has the block, and then shared by every later
    // program bound to the same binding.
    if (uniform_buffer)
        for (zvshader_uniform_block* block : zvxglshader::BuiltinBlocks())
        {
            char block_name[256];
            zvrenderer_gl_name(block->name, block_name);
            const GLuint index = zvgl.GetUniformBlockIndex(gl_program, block_name);
            if (index == GL_INVALID_INDEX)
                continue;
            GLint size = 0;
            zvgl.GetActiveUniformBlockiv(gl_program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            if (size < 1)
                continue;
            CheckBlockOffsets(*block, gl_program, name);
            if (!block->buffer)
                block->buffer = new zvrenderer_uniform_buffer(uint32(size), uint32(block->binding), block->name);
            zvgl.UniformBlockBinding(gl_program, index, GLuint(block->binding));
        }
    return true;
}

// ---- use before a draw -----------------------------------------------------------------------------

void zvrenderer_opengl::UseProgram(const zvshader_program_data* program)
{
    // This does nothing without a shader resource, and no GL call is made when the cache already
    // names this program.
    const zvsysrenderer_resource_opengl_shader* resource = ShaderResource(program);
    if (!resource)
        return;
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (cache && cache->current_program == program)
        return;
    if (cache)
        cache->current_program = program;
    zvgl.UseProgram(resource->program);
}

void zvrenderer_opengl::BindMaterialTextures(const zvshader_texture_set& textures,
                                             const zvshader_program_data* program)
{
    // The loop runs to the larger of the texture count (capped at kCapacity) and the sampler
    // count. Once past the slots or sampler_count it stops, logging only when a texture is still
    // left over. A slot of -1 is skipped, and a missing or non-2D texture gets the sampler's
    // default texture.
    UseProgram(program);
    const zvsysrenderer_resource_opengl_shader* resource = ShaderResource(program);
    if (!resource)
        return;
    const zvslist<zvshader_sampler>& samplers = program->description.samplers;
    const uint32 slots = uint32(samplers.count);
    const uint32 given = std::min(textures.count, zvshader_texture_set::kCapacity);
    for (uint32 i = 0; i < given || i < slots; ++i)
    {
        const zvtexturevalue* record = i < given ? textures.entries[i].texture : nullptr;
        if (i >= slots || i >= resource->sampler_count)
        {
            if (i >= given)
                return;
            const zvstring none;
            zvlog::Print(true, "zvrenderer_opengl", "no tex resource -> %s %s  tu=%u  slts=%u  shader='%s'\n",
                         record ? record->path : none, program->name, i, slots, program->name);
            return;
        }
        if (resource->sampler_locations[i] < 0)
            continue;
        zv_renderer_resource_opengl_texture2d* texture =
            record ? dynamic_cast<zv_renderer_resource_opengl_texture2d*>(record->resource) : nullptr;
        if (texture)
            texture->Bind(i);
        else
            BindDefaultTexture(i, samplers[int64(i)]);
    }
}

void zvrenderer_opengl::ApplyMaterial(zvshader* material)
{
    // A material without a program sends nothing.
    if (!material || !material->program.HasProgram())
        return;
    zvshader_program_data* program = Shared(material->program);
    BindMaterialTextures(material->textures, program);
    const uint8* bytes = material->uniform_bytes.begin();
    const int64 size = material->uniform_bytes.count;
    for (zvshader_uniform& uniform : program->description.uniforms)
    {
        const GLint location = uniform.location;
        // Uniforms with no active location or no offset in the material's bytes are skipped.
        if (location < 0 || uniform.offset < 0)
            continue;
        // An array_count of 0 or 1 both mean a single value.
        const int32 count = uniform.array_count > 1 ? uniform.array_count : 1;
        // Values that would read past the end of uniform_bytes are skipped rather than sent
        // partly.
        if (uniform.offset + RequiredBytes(uniform.type, count) > size)
            continue;
        const uint8* at = bytes + uniform.offset;
        // Scalar and vector arrays skip the change test and are always sent.
        if (count > 1 && uniform.type <= zvshader_uniform::kVec4)
        {
            SendArray(uniform.type, location, count, at);
            continue;
        }
        switch (uniform.type)
        {
            case zvshader_uniform::kInt:
            {
                GLint value = 0;
                std::memcpy(&value, at, 4);
                zvgl.Uniform1i(location, value);
                break;
            }
            case zvshader_uniform::kFloat:
            case zvshader_uniform::kVec2:
            case zvshader_uniform::kVec3:
            case zvshader_uniform::kVec4:
            {
                // Float has one component and vecN has N, and only these types are compared with
                // the float32 cache before sending.
                const int32 components = uniform.type == zvshader_uniform::kFloat ? 1 : uniform.type;
                float32 values[4] = {};
                bool changed = false;
                for (int32 c = 0; c < components; ++c)
                {
                    values[c] = FloatAt(at, 4 * c);
                    changed = changed || zvfloat_differs(uniform.cache[c], values[c]);
                }
                if (!changed)
                    break;
                for (int32 c = 0; c < components; ++c)
                    uniform.cache[c] = values[c];
                if (components == 1)
                    zvgl.Uniform1f(location, values[0]);
                else if (components == 2)
                    zvgl.Uniform2f(location, values[0], values[1]);
                else if (components == 3)
                    zvgl.Uniform3f(location, values[0], values[1], values[2]);
                else
                    zvgl.Uniform4f(location, values[0], values[1], values[2], values[3]);
                break;
            }
            case zvshader_uniform::kMat3:
            {
                float32 matrix[9];
                // Column c, row r is read from byte 16c + 4r, which drops each column's padding
                // word into a tight 3x3.
                for (int32 column = 0; column < 3; ++column)
                    for (int32 row = 0; row < 3; ++row)
                        matrix[3 * column + row] = FloatAt(at, 16 * column + 4 * row);
                zvgl.UniformMatrix3fv(location, 1, GL_FALSE, matrix);
                break;
            }
            case zvshader_uniform::kMat4:
            {
                // Int, mat3 and mat4 values are sent on every call, with no cache.
                std::vector<float32> matrices(size_t(16 * count));
                std::memcpy(matrices.data(), at, matrices.size() * 4);
                zvgl.UniformMatrix4fv(location, count, GL_FALSE, matrices.data());
                break;
            }
            default: break;
        }
    }
}

// ---- built-in uniforms before a draw ---------------------------------------------------------------

namespace
{
// Sends a member when its group's counter is not the one it last received.
bool Due(zvshader_active_uniform& uniform, uint32 counter)
{
    // With a stamp of 7, counter 7 skips and counter 8 sends and stores 8. When it sends, the
    // setter's own change test may still hold the value back.
    if (uniform.stamp == int32(counter))
        return false;
    uniform.stamp = int32(counter);
    return true;
}

void SetVector(zvshader_active_uniform& uniform, const zvvector3d& v) { uniform.SetVec3(v.x, v.y, v.z); }
void SetVector(zvshader_active_uniform& uniform, const zvvector4d& v) { uniform.SetVec4(v.x, v.y, v.z, v.w); }

// Entries 0 and 1 of block_members receive modelview and projection_modelview, each as one matrix
// with the change test.
void UploadMatrices(const zvrenderer_common_uniforms& view, zvsysrenderer_resource_opengl_shader& resource)
{
    const zvmatrix4d* matrices[] = {&view.modelview, &view.projection_modelview};
    for (int64 i = 0; i < 2 && i < resource.block_members.count; ++i)
        if (zvshader_active_uniform* uniform = resource.block_members[i])
            if (Due(*uniform, view.matrix_counter))
                uniform->SetMat4(1, matrices[i]->m);
}

// The view block's members follow the object block's two, in the registration order of the
// built-in uniforms.
void UploadValue(const zvrenderer_common_uniforms& view, int64 member, zvshader_active_uniform& u)
{
    switch (member)
    {
        // Members 14, 15, 25 and 26 have no counter gate and rely only on the setters' change
        // tests.
        case 0: if (Due(u, view.camera_counter)) SetVector(u, view.camera_position); break;
        case 1: if (Due(u, view.camera_counter)) SetVector(u, view.camera_direction); break;
        case 2: if (Due(u, view.camera_counter)) SetVector(u, view.camera_left); break;
        case 3: if (Due(u, view.camera_counter)) SetVector(u, view.camera_up); break;
        case 4: if (Due(u, view.camera_counter)) SetVector(u, view.camera_global_up); break;
        case 5: if (Due(u, view.camera_counter)) u.SetFloat(view.camera_global_altitude); break;
        case 6: if (Due(u, view.camera_counter)) SetVector(u, view.view_up); break;
        case 7: if (Due(u, view.light_counter)) SetVector(u, view.light_ambient); break;
        case 8: if (Due(u, view.light_counter)) SetVector(u, view.light_diffuse); break;
        case 9: if (Due(u, view.light_counter)) SetVector(u, view.light_specular); break;
        case 10: if (Due(u, view.light_counter)) SetVector(u, view.light_world_direction); break;
        case 11: if (Due(u, view.light_counter)) SetVector(u, view.light_view_direction); break;
        case 12: if (Due(u, view.light_counter)) SetVector(u, view.light_exposure); break;
        case 13: if (Due(u, view.light_counter)) u.SetFloat(view.light_contrast_factor); break;
        case 14: SetVector(u, view.tone_mapping); break;
        case 15: SetVector(u, view.tone_balance); break;
        case 16:
            // This reads 16 * cascade_count values starting at the first transform's m, so the
            // transforms must lie one after another; at most 64 are sent.
            if (Due(u, view.shadow_counter))
                u.SetMat4(view.cascade_count, view.cascade_transforms[0].m);
            break;
        case 17: if (Due(u, view.shadow_counter)) u.SetFloat(view.shadow_max_distance); break;
        case 18: if (Due(u, view.shadow_counter)) u.SetFloat(view.shadow_fade_distance); break;
        case 19: if (Due(u, view.shadow_counter)) u.SetFloat(view.shadow_fade_scale); break;
        case 20: if (Due(u, view.shadow_counter)) u.SetFloat(view.shadow_map_size_inv); break;
        // The offsets go through SetFloatArray, which has no change test, so every due call sends
        // them.
        case 21: if (Due(u, view.shadow_counter)) u.SetFloatArray(view.z_offset_count, view.z_offsets); break;
        case 22: if (Due(u, view.atmosphere_counter)) SetVector(u, view.horizon_colour); break;
        case 23: if (Due(u, view.atmosphere_counter)) SetVector(u, view.horizon_colour_sun); break;
        case 24: if (Due(u, view.atmosphere_counter)) u.SetFloat(view.fog_strength); break;
        case 25: u.SetVec2(view.object_fadeout[0], view.object_fadeout[1]); break;
        case 26: u.SetVec2(view.glass_transparency[0], view.glass_transparency[1]); break;
        default: break;
    }
}

// This returns nullptr when the index is past the built-in blocks; the block's buffer itself may
// also be nullptr.
zvrenderer_uniform_buffer_base* BlockBuffer(int64 block)
{
    const zvslist<zvshader_uniform_block*>& blocks = zvxglshader::BuiltinBlocks();
    return block < blocks.count ? blocks[block]->buffer : nullptr;
}
}  // namespace

void zvrenderer_opengl::UploadCommonUniforms(zvrenderer_common_uniforms* view)
{
    if (!view)
        return;
    const zvxgltext_state* cache = zvxgltext_state::Get();
    const zvshader_program_data* program =
        cache ? static_cast<const zvshader_program_data*>(cache->current_program) : nullptr;
    // The cached current program is rebound here, which UseProgram skips when it is already bound.
    UseProgram(program);
    zvsysrenderer_resource_opengl_shader* resource = ShaderResource(program);

    // Without uniform buffers the matrices are recomputed and sent on every call.
    if (view->matrices_dirty || !uniform_buffer)
    {
        view->matrices_dirty = false;
        // Both paths send projection x modelview: callers that set the two separately (the painter,
        // most scene passes) never store the product themselves.
        view->projection_modelview = zvmatrix4d::Multiply(view->projection, view->modelview);
        // When block 0 has a buffer, its bytes are rewritten and uploaded, and per-program
        // uniforms are left alone; otherwise the current program's members receive the matrices.
        if (zvrenderer_uniform_buffer_base* buffer = BlockBuffer(0))
        {
            zvxglshader::WriteObjectMatrices(*view, buffer->Bytes(), buffer->Size());
            buffer->Update();
        }
        else if (resource)
            UploadMatrices(*view, *resource);
    }

    // Without uniform buffers the values are also sent on every call.
    if (!view->values_dirty && uniform_buffer)
        return;
    view->values_dirty = false;
    // The renderer's own glass_transparency overrides the view's before it is written.
    view->glass_transparency[0] = glass_transparency[0];
    view->glass_transparency[1] = glass_transparency[1];
    // When block 1 has a buffer, the whole block is written and uploaded. Otherwise each member
    // present from entry 2 on is sent to the current program, mapped to view member i - 2.
    if (zvrenderer_uniform_buffer_base* buffer = BlockBuffer(1))
    {
        zvxglshader::WriteBuiltinUniforms(*view, buffer->Bytes(), buffer->Size());
        buffer->Update();
    }
    else if (resource)
        for (int64 i = 2; i < resource->block_members.count; ++i)
            if (zvshader_active_uniform* uniform = resource->block_members[i])
                UploadValue(*view, i - 2, *uniform);
}
