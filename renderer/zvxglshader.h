#pragma once
// The shader-side records that program builds, the built-in uniforms and the material shaders
// share: uniform and sampler declarations with their block layout, the shared program handle
// with its process-wide registry, the global define list and the texture set of a draw.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"
#include "scene_data/zvtexture_index.h"

#include <memory>
#include <mutex>

class zvtexturevalue;
class zvrenderer_resource;
class zvrenderer_common_uniforms;

// One declared uniform. Stage 1 vertex, 2 pixel, 3 both.
struct zvshader_uniform
{
    static constexpr int32 kInt = 0;
    static constexpr int32 kFloat = 1;
    static constexpr int32 kVec2 = 2;
    static constexpr int32 kVec3 = 3;
    static constexpr int32 kVec4 = 4;
    static constexpr int32 kMat3 = 5;
    static constexpr int32 kMat4 = 6;

    int32 type = kFloat;
    int32 array_count = 1;
    int32 stage = 3;
    zvstring name;
    int32 offset = -1;    // in the block, -1 until laid out
    int32 location = -1;  // -1 until a program build finds it
    // The first value never matches a real one, so the first write always counts as a change.
    float32 cache[16] = {9999999827968.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

class zvshader_uniform_list : public zvslist<zvshader_uniform>
{
public:
    zvshader_uniform& Add(const zvstring& name, int32 type, int32 stage);
    zvshader_uniform& Add(const zvstring& name, int32 type, int32 stage, int32 array_count);
};

// One declared sampler: a copy of the texture index entry with the declaring stage.
using zvshader_sampler = zvtexture_index;

struct zvshader_attribute
{
    int32 index = 0;
    int32 components = 0;
    int32 extra = 0;
};

// What a material declares for a program build.
class zvshader_description
{
public:
    // Appends the index table's entry (its error entry for an unknown index) with the stage and
    // keeps the samplers sorted by texture index.
    void AddSampler(int32 texture_index, int32 stage);

    uint32 block_size = 0;
    zvshader_uniform_list uniforms;
    zvslist<zvshader_attribute> attributes;
    zvslist<zvshader_sampler> samplers;
};

// Results of laying out a uniform list: pixel members form the range from pixel_start on.
struct zvshader_block_layout
{
    uint32 size = 0;
    uint32 vertex_end = 0;
    uint32 pixel_size = 0;
    uint32 unused = 0;
    uint32 pixel_start = 0;
};

// The CPU side of a uniform buffer as the built-in blocks hold it; the backend derives the real one.
class zvrenderer_uniform_buffer_base
{
public:
    virtual ~zvrenderer_uniform_buffer_base() = default;
    // Sends the CPU bytes to the GPU.
    virtual void Update() = 0;
    virtual uint8* Bytes() = 0;
    virtual uint32 Size() const = 0;
};

class zvshader_uniform_block
{
public:
    zvshader_uniform_block() = default;
    zvshader_uniform_block(const zvshader_uniform_block&) = delete;
    zvshader_uniform_block& operator=(const zvshader_uniform_block&) = delete;
    ~zvshader_uniform_block() { Clear(); }

    // Zero layout, no members, no buffer.
    void Clear();

    // Standard block layout (a mat3 takes 64 bytes); the packed mode gives scalar and vector
    // arrays a tighter stride. Members of unknown type keep offset -1 and take no space.
    static zvshader_block_layout Layout(zvslist<zvshader_uniform>& uniforms, bool packed);
    // Size and alignment of one member; false for an unknown type.
    static bool MemberSize(int32 type, int32 array_count, bool packed, uint32& size, uint32& alignment);

    zvstring name;
    int32 binding = 0;
    zvshader_uniform_list members;
    zvrenderer_uniform_buffer_base* buffer = nullptr;  // owned; made by the first program that uses it
    zvshader_block_layout layout;
};

// What a linked program is: shared by every handle of it, destroyed with the last one.
class zvshader_program_data
{
public:
    zvshader_program_data() = default;
    zvshader_program_data(const zvshader_program_data&) = delete;
    zvshader_program_data& operator=(const zvshader_program_data&) = delete;
    ~zvshader_program_data();

    int32 id = -1;
    zvstring name;
    zvstring key;
    zvshader_description description;
    zvrenderer_resource* resource = nullptr;  // owned
};

// The render-state override a material carries with its program: an enable value and five values.
struct zvshader_render_state
{
    int32 enable = 0;
    int32 values[5] = {0, 4, 7, 4, 7};
};

// The handle material shaders and draws keep. Moving leaves the source empty; copies go through
// the registry (FromRegistryEntry).
class zvshader_program
{
public:
    zvshader_program() = default;
    zvshader_program(zvshader_program&& source) noexcept;
    zvshader_program& operator=(zvshader_program&& source) noexcept;
    zvshader_program(const zvshader_program&) = delete;
    zvshader_program& operator=(const zvshader_program&) = delete;
    ~zvshader_program() { Release(); }

    // Takes the data's fields into a new shared record and registers it.
    static zvshader_program Create(zvshader_program_data&& data);
    // Shares the program of a registry entry; empty when it is gone.
    static zvshader_program FromRegistryEntry(const std::weak_ptr<zvshader_program_data>& entry);

    // Drops the reference; the last one removes the registry entry first. The handle ends empty
    // with the default render state.
    void Release();
    void Reset() { Release(); }

    bool HasProgram() const { return program != nullptr; }
    bool UsesTextureIndex(int32 texture_index) const;
    zvstring GetName() const;
    const zvshader_program_data* Data() const { return program.get(); }
    long UseCount() const { return program.use_count(); }

    int32 id = -1;
    zvshader_render_state render_state;

private:
    friend class zvxglshader;
    std::shared_ptr<zvshader_program_data> program;
};

// A program registry entry does not keep its program alive.
struct zvshader_registry
{
    std::mutex mutex;
    zvslist<std::weak_ptr<zvshader_program_data>> entries;
};

struct zvshader_dump_result
{
    uint32 entries = 0;
    uint32 use_counts = 0;
};

class zvxglshader
{
public:
    static const char* UniformTypeName(int32 type);
    static const char* SamplerTypeName(int32 kind);

    static zvshader_registry& GetRegistry();
    // Entry count under the registry lock.
    static int64 RegistryCount();
    // The first live program whose cache key is the text, shared; empty when none.
    static zvshader_program FindProgram(const zvstring& key);
    // Lists the registry under "zvxglshader" when logging is asked for.
    static zvshader_dump_result DumpShaderList(bool log);
    // Renderer shutdown: forgets the built-in blocks and the global defines, reports live programs.
    static void ShutdownShaders();

    // Built-in uniforms: the blocks "zv" (binding 0, object matrices) and "cu" (binding 1, view
    // values), registered and laid out once; later calls only store the packed-arrays flag.
    static void RegisterBuiltinUniforms(bool packed_arrays);
    static bool PackedArrays();
    static const zvslist<zvshader_uniform_block*>& BuiltinBlocks();
    // Write the values as 32-bit floats into a block's bytes; a member that does not fit the size
    // is skipped. The product projection x modelview is formed at each write.
    static void WriteObjectMatrices(const zvrenderer_common_uniforms& state, uint8* bytes, uint32 size);
    static void WriteBuiltinUniforms(const zvrenderer_common_uniforms& state, uint8* bytes, uint32 size);

    // Shader files: folder + name + extension, so the folder ends in a slash.
    static void SetShaderFolder(const zvstring& folder);
    static zvstring GetShaderFolder();
    // The path carries the plain-text extension (.qsh, or .qsi for an include); the property-file
    // form (.qsd, .qsm) is tried first.
    static bool LoadShaderFile(const zvstring& path, zvstring& text, bool include);
    // Appends the source line by line without indentation, empty lines and whole-line comments,
    // expanding include lines when asked.
    static void ExpandIncludes(zvstring& target, const zvstring& source, bool include);
    static void AppendInclude(const zvstring& path, zvstring& target);

    static void AddGlobalDefine(const zvstring& define);
    static void RemoveGlobalDefine(const zvstring& define);
    static const zvslist<zvstring>& GlobalDefines();

private:
    // Clears both built-in blocks and forgets the block list (shutdown).
    static void ClearBuiltinBlocks();
};

struct zvshader_texture_pair
{
    int32 index = 0;
    zvtexturevalue* texture = nullptr;  // not owned
};

// The {texture index, texture} pairs of a draw, sorted by index, at most 16.
class zvshader_texture_set
{
public:
    static constexpr uint32 kCapacity = 16;

    // After the entries with the same index; ignored when full. The cached id becomes -1.
    void Insert(int32 index, zvtexturevalue* texture);
    void InsertPair(const zvshader_texture_pair& pair) { Insert(pair.index, pair.texture); }

    uint32 count = 0;
    zvshader_texture_pair entries[kCapacity];
    int32 cached_id = -1;
};

// A shader or include text stored as a property file.
class zvshader_file
{
    ZV_DECLARE_RECORD_TYPE(zvshader_file)
public:
    zvstring shader_source;
};
