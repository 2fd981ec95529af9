// Uniform and sampler declarations, the block layout, the program registry and the global defines.
#include "renderer/zvxglshader.h"

#include "foundation/zvlog.h"
#include "scene_data/zvtexture.h"

namespace
{
// The shader state is never destroyed: a renderer still current at exit is deleted by a static
// clean-up that may run after these would have gone.
zvslist<zvstring>& Defines()
{
    static zvslist<zvstring>* const defines = new zvslist<zvstring>();
    return *defines;
}

// Rounds up to the next multiple of alignment; for example, value 20 with alignment 16 gives (20 +
// 15) / 16 * 16 = 32, and 32 stays 32. MemberSize always hands out an alignment of at least 4, so
// the division never sees zero.
uint32 AlignUp(uint32 value, uint32 alignment) { return (value + alignment - 1) / alignment * alignment; }
}  // namespace

// ---- declarations --------------------------------------------------------------------------------

zvshader_uniform& zvshader_uniform_list::Add(const zvstring& name, int32 type, int32 stage)
{
    // Declares a single value rather than an array.
    return Add(name, type, stage, 1);
}

zvshader_uniform& zvshader_uniform_list::Add(const zvstring& name, int32 type, int32 stage, int32 array_count)
{
    // Offset and location are not set here: Layout fills in offset later.
    zvshader_uniform& uniform = AppendNew();
    uniform.type = type;
    uniform.array_count = array_count;
    uniform.stage = stage;
    uniform.name = name;
    return uniform;
}

void zvshader_description::AddSampler(int32 texture_index, int32 stage)
{
    // The list is sorted again after every append. For example, samplers with indices 2 and 5 plus
    // a new 3 end up ordered 2, 3, 5. The comparator returns the difference of the indices, so its
    // sign gives the order.
    samplers.Append(zvtexture_index::FindByIndex(texture_index, stage));
    // A single sampler has nothing to sort against.
    if (samplers.count >= 2)
        samplers.QuickSort(0, samplers.count - 1,
                           [](const zvshader_sampler& a, const zvshader_sampler& b) { return a.index - b.index; });
}

const char* zvxglshader::UniformTypeName(int32 type)
{
    static const char* const names[] = {"int", "float", "vec2", "vec3", "vec4", "mat3", "mat4"};
    // The table follows kInt..kMat4 (0..6); any other value yields an empty name.
    return type >= 0 && type < 7 ? names[type] : "";
}

const char* zvxglshader::SamplerTypeName(int32 kind)
{
    static const char* const names[] = {"sampler2D",          "sampler2DArray", "samplerCube", "sampler2DShadow",
                                        "sampler2DArrayShadow", "samplerBuffer",  "usampler2D"};
    // An out-of-range kind yields the name "sampler_error", which matches no GLSL type.
    return kind >= 0 && kind < 7 ? names[kind] : "sampler_error";
}

// ---- layout --------------------------------------------------------------------------------------

bool zvshader_uniform_block::MemberSize(int32 type, int32 array_count, bool packed, uint32& size, uint32& alignment)
{
    // Both tables are indexed by kInt..kMat4. A vec3 takes 12 bytes but aligns to 16, and a mat3
    // gets the same 64 bytes as a mat4.
    static const uint32 element_size[] = {4, 4, 8, 12, 16, 64, 64};
    static const uint32 element_alignment[] = {4, 4, 8, 16, 16, 16, 16};
    if (type < 0 || type > 6)
        return false;
    // An array_count of zero or below counts as one element.
    const uint32 n = array_count > 1 ? uint32(array_count) : 1;
    if (n == 1)
    {
        size = element_size[type];
        alignment = element_alignment[type];
        return true;
    }
    // Arrays: every element takes a 16-byte slot at least; matrices keep their 64 bytes.
    uint32 stride = type >= zvshader_uniform::kMat3 ? 64 : 16;
    // Packed mode gives int, float and vec2 arrays their element size as stride. For example,
    // float[8] takes 8 * 4 = 32 bytes packed and 8 * 16 = 128 otherwise. The alignment stays 16 in
    // both modes.
    if (packed && type <= zvshader_uniform::kVec2)
        stride = element_size[type];
    size = stride * n;
    alignment = 16;
    return true;
}

// Members are placed in list order, each one aligned up from the end of the previous one. Example:
// a vertex vec3 then a pixel float gives offsets 0 and 12, vertex_end 12, pixel_start 12,
// pixel_size 4 and size 16.
zvshader_block_layout zvshader_uniform_block::Layout(zvslist<zvshader_uniform>& uniforms, bool packed)
{
    zvshader_block_layout result;
    uint32 offset = 0;
    for (zvshader_uniform& member : uniforms)
    {
        uint32 size = 0;
        uint32 alignment = 1;
        // A member of unknown type takes no space, and its offset is left as it was.
        if (!MemberSize(member.type, member.array_count, packed, size, alignment))
            continue;
        offset = AlignUp(offset, alignment);
        // pixel_start is fixed by the first member used by the pixel stage, because pixel_size
        // becomes non-zero right after it.
        if ((member.stage == 2 || member.stage == 3) && result.pixel_size == 0)
            result.pixel_start = offset;
        if (member.stage != 2)
            result.vertex_end = offset + size;
        if (member.stage != 1)
            result.pixel_size = offset + size - result.pixel_start;
        // Layout writes this offset back into the list, which is why the list is not const. The
        // writers of the built-in blocks read it from there.
        member.offset = int32(offset);
        offset += size;
    }
    // The total is the end of the last laid-out member, with no further rounding.
    result.size = offset;
    result.unused = 0;
    return result;
}

// ---- programs and the registry -------------------------------------------------------------------

zvshader_program_data::~zvshader_program_data() { delete resource; }

// Moving the shared pointer passes on the reference without changing the use count, so the
// registry is not touched.
zvshader_program::zvshader_program(zvshader_program&& source) noexcept
    : id(source.id), render_state(source.render_state), program(std::move(source.program))
{
    source.id = -1;
    source.render_state = zvshader_render_state();
}

zvshader_program& zvshader_program::operator=(zvshader_program&& source) noexcept
{
    if (this != &source)
    {
        // This handle's own program is released first, which may remove its registry entry. The
        // self-move check above keeps a handle from releasing the very program it is about to
        // take.
        Release();
        id = source.id;
        render_state = source.render_state;
        program = std::move(source.program);
        source.id = -1;
        source.render_state = zvshader_render_state();
    }
    return *this;
}

zvshader_program zvshader_program::Create(zvshader_program_data&& data)
{
    auto shared = std::make_shared<zvshader_program_data>();
    shared->id = data.id;
    shared->name.Swap(data.name);
    shared->key.Swap(data.key);
    shared->description = std::move(data.description);
    shared->resource = data.resource;
    // The source's destructor deletes its resource, so the pointer is cleared now that the shared
    // record owns it.
    data.resource = nullptr;
    zvshader_program handle;
    handle.id = shared->id;
    handle.program = shared;
    zvshader_registry& registry = zvxglshader::GetRegistry();
    // The registry keeps only a weak pointer, so the returned handle is the sole strong owner.
    const std::lock_guard lock(registry.mutex);
    registry.entries.Append(std::weak_ptr<zvshader_program_data>(shared));
    return handle;
}

zvshader_program zvshader_program::FromRegistryEntry(const std::weak_ptr<zvshader_program_data>& entry)
{
    zvshader_program handle;
    {
        const std::lock_guard lock(zvxglshader::GetRegistry().mutex);
        // The reference is taken under the same lock as Release's use-count test, so that test
        // sees this new owner.
        handle.program = entry.lock();
    }
    // If the entry has expired, the handle stays empty with id -1.
    if (handle.program)
        handle.id = handle.program->id;
    return handle;
}

void zvshader_program::Release()
{
    if (program)
    {
        // Every reference change of a registered program happens under the registry lock, so the
        // last owner is known for sure and its entry goes before the program does.
        zvshader_registry& registry = zvxglshader::GetRegistry();
        std::shared_ptr<zvshader_program_data> last;
        {
            const std::lock_guard lock(registry.mutex);
            // A count of 1 means this handle is the last owner, so its entry must leave the
            // registry now.
            if (program.use_count() == 1)
            {
                for (int64 i = 0; i < registry.entries.count; ++i)
                {
                    // An expired entry locks to null and never matches a live program.
                    if (registry.entries[i].lock() != program)
                        continue;
                    // Later entries shift down one place, keeping creation order, which
                    // FindProgram relies on.
                    for (int64 j = i; j + 1 < registry.entries.count; ++j)
                        registry.entries[j] = std::move(registry.entries[j + 1]);
                    // After the shift the last slot holds a moved-from pointer; it is destroyed in
                    // place before the count drops.
                    registry.entries[registry.entries.count - 1].~weak_ptr();
                    --registry.entries.count;
                    break;
                }
            }
            last = std::move(program);
        }
        // The program data and its GPU resource are destroyed outside the lock.
        last.reset();
    }
    // Id and render state are reset even when the handle was already empty.
    id = -1;
    render_state = zvshader_render_state();
}

bool zvshader_program::UsesTextureIndex(int32 texture_index) const
{
    if (!program)
        return false;
    // A linear scan over the declared samplers; an empty handle uses none.
    for (const zvshader_sampler& sampler : program->description.samplers)
        if (sampler.index == texture_index)
            return true;
    return false;
}

zvstring zvshader_program::GetName() const { return program ? program->name : zvstring(); }

zvshader_registry& zvxglshader::GetRegistry()
{
    // Created on first use and never freed, like the define list.
    static zvshader_registry* const registry = new zvshader_registry();
    return *registry;
}

int64 zvxglshader::RegistryCount()
{
    zvshader_registry& registry = GetRegistry();
    const std::lock_guard lock(registry.mutex);
    // The count can be out of date as soon as the lock is released.
    return registry.entries.count;
}

zvshader_program zvxglshader::FindProgram(const zvstring& key)
{
    zvshader_program handle;
    zvshader_registry& registry = GetRegistry();
    const std::lock_guard lock(registry.mutex);
    // Entries are in creation order, so the earliest live program with the key wins. Expired
    // entries are skipped.
    for (const std::weak_ptr<zvshader_program_data>& entry : registry.entries)
    {
        std::shared_ptr<zvshader_program_data> program = entry.lock();
        if (program && program->key == key)
        {
            handle.id = program->id;
            handle.program = std::move(program);
            break;
        }
    }
    return handle;
}

zvshader_dump_result zvxglshader::DumpShaderList(bool log)
{
    zvshader_dump_result result;
    zvshader_registry& registry = GetRegistry();
    const std::lock_guard lock(registry.mutex);
    // The count includes expired entries that have not yet been removed.
    result.entries = uint32(registry.entries.count);
    if (log)
        zvlog::Print(false, "zvxglshader", "shader list begin (%u)\n", result.entries);
    for (int64 i = 0; i < registry.entries.count; ++i)
    {
        // The dump's own reference counts along, as the listed numbers say.
        const std::shared_ptr<zvshader_program_data> program = registry.entries[i].lock();
        // An expired entry gives 0 and a null program, logged with an empty name. A program held
        // by one handle shows 2, because the dump's own copy is counted.
        const uint32 uses = uint32(program.use_count());
        result.use_counts += uses;
        if (log)
            zvlog::Print(false, "zvxglshader", "  shader %3u:  refcount=%3u  name='%s'\n", uint32(i), uses,
                         program ? program->name : zvstring());
    }
    if (log)
        zvlog::Print(false, "zvxglshader", "shader list end\n\n");
    return result;
}

void zvxglshader::ShutdownShaders()
{
    // The built-in blocks and their buffers go first, then the defines. Any programs still
    // registered are only listed, not freed.
    ClearBuiltinBlocks();
    Defines().Release();
    // RegistryCount releases the lock before DumpShaderList takes it again, since std::mutex
    // cannot be locked twice by one thread.
    if (RegistryCount() > 0)
        DumpShaderList(true);
}

void zvxglshader::AddGlobalDefine(const zvstring& define)
{
    zvslist<zvstring>& defines = Defines();
    // Exact duplicates are ignored, so each define appears once, in the order first added.
    for (const zvstring& listed : defines)
        if (listed == define)
            return;
    defines.Append(define);
}

void zvxglshader::RemoveGlobalDefine(const zvstring& define)
{
    zvslist<zvstring>& defines = Defines();
    // Only the first match is removed; a define that is not listed leaves the list unchanged.
    for (int64 i = 0; i < defines.count; ++i)
    {
        if (!(defines[i] == define))
            continue;
        for (int64 j = i; j + 1 < defines.count; ++j)
            defines[j] = std::move(defines[j + 1]);
        // Same in-place removal as the registry: shift down, destroy the vacated last slot, then
        // drop the count.
        defines[defines.count - 1].~zvstring();
        --defines.count;
        return;
    }
}

// Returns the live list, so later adds and removes show through the reference.
const zvslist<zvstring>& zvxglshader::GlobalDefines() { return Defines(); }

// ---- texture sets --------------------------------------------------------------------------------

void zvshader_texture_set::Insert(int32 index, zvtexturevalue* texture)
{
    // A full set drops the new pair without any sign.
    if (count >= kCapacity)
        return;
    uint32 at = 0;
    // The scan stops at the first larger index, so an equal index goes after those already
    // present. For example, indices 1, 3, 3 plus a new 3 places it at position 3, while a new 2
    // goes to position 1.
    while (at < count && entries[at].index <= index)
        ++at;
    for (uint32 i = count; i > at; --i)
        entries[i] = entries[i - 1];
    entries[at] = {index, texture};
    ++count;
    // Every successful insert puts cached_id back to -1, its starting value.
    cached_id = -1;
}
