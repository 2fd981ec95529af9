/*
 * Keeps texture records in a process-wide registry that lists each live record through a weak
 * pointer, so lookups by name key or by creation parameters hand out shared handles without the
 * registry keeping records alive. Register wraps a moved-in record in a shared_ptr whose deleter
 * cancels any queued renderer upload before deleting it. Reset, when the handle being dropped is
 * the last holder, removes the record's entry under the registry mutex. Create reuses a matching
 * record unless force_new, otherwise builds one with its mip count, registers it and either
 * uploads at once or queues the upload. Once the registry's static destructor has run, every
 * registry path skips it through g_registry_gone.
 */
#include "scene_data/zvtexture.h"

#include "foundation/zvpropertyinfo.h"
#include "renderer/zvrenderer.h"

#include <atomic>
#include <mutex>

namespace
{
// A live record listed without being kept alive.
struct registry_entry
{
    // Raw address used by Reset to find this entry without locking the weak pointer.
    zvtexturevalue* record = nullptr;
    std::weak_ptr<zvtexturevalue> weak;
};

struct texture_registry
{
    std::mutex mutex;
    zvslist<registry_entry> entries;
    ~texture_registry();
};

// Handles released by static destructors after the registry is gone skip it.
constinit std::atomic<bool> g_registry_gone{false};
// constinit makes the registry usable before any dynamic initialiser that might register a
// texture.
constinit texture_registry g_registry;

texture_registry::~texture_registry()
{
    // The flag is set under the lock, so a Register or Reset already holding the lock finishes its
    // list change first.
    const std::lock_guard lock(mutex);
    g_registry_gone.store(true);
    entries.Release();
}

// The queue holds bare record pointers: however a record dies (also when two last holders let go
// at once and neither took the registry path), its queued upload goes first.
struct record_deleter
{
    // Runs however the last shared_ptr goes, so a queued upload never outlives its record.
    void operator()(zvtexturevalue* record) const
    {
        if (zvrenderer* renderer = zvrenderer::Current())
            renderer->CancelTextureUpload(record);
        delete record;
    }
};

// Negative and NaN inputs both give 0, since NaN > 0 is false.
float32 NonNegative(float32 value) { return value > 0 ? value : 0; }

// Shifts later items down one place, keeping their order, then destroys the now duplicate last
// item; index must be below count.
template <typename T>
void RemoveAt(zvslist<T>& list, int64 index)
{
    for (int64 i = index; i + 1 < list.count; ++i)
        list.items[i] = std::move(list.items[i + 1]);
    list.items[list.count - 1].~T();
    --list.count;
}

// Creation parameters compared by Create's lookup; depth, sampling and data are not part of the
// match.
struct create_match
{
    const zvstring* name;
    int32 type;
    int32 target;
    int32 width;
    int32 height;
};
}  // namespace

// ---- record ----------------------------------------------------------------------------------------

zvtexturevalue::zvtexturevalue() { UpdateNames(); }

// Anisotropy is clamped to at least 0 and mipmaps stored as 0 or 1.
zvtexturevalue::zvtexturevalue(int32 nearest_in, int32 clamp_s_in, int32 clamp_t_in, float32 uv_scale_in,
                               bool mipmaps_in, float32 anisotropy_in, const zvstring& path_in,
                               const zvstring& name_key_in)
    : nearest(nearest_in), clamp_s(clamp_s_in), clamp_t(clamp_t_in), uv_scale(uv_scale_in),
      anisotropy(NonNegative(anisotropy_in)), mipmaps(mipmaps_in ? 1 : 0), path(path_in), name_key(name_key_in)
{
    UpdateNames();
}

// Height and depth are raised to at least 1; width is kept as given.
zvtexturevalue::zvtexturevalue(int32 type_in, int32 target_in, int32 width_in, int32 height_in, int32 depth_in,
                               int32 nearest_in, int32 clamp_s_in, int32 clamp_t_in, int32 render_target_value_in,
                               bool mipmaps_in, zvslist<uint8>& data_in, int32 nummipmap_in, float32 anisotropy_in,
                               const zvstring& path_in, const zvstring& name_key_in)
    : type(type_in), target(target_in), width(width_in), height(height_in < 1 ? 1 : height_in),
      depth(depth_in < 1 ? 1 : depth_in), nearest(nearest_in), clamp_s(clamp_s_in), clamp_t(clamp_t_in),
      render_target_value(render_target_value_in), anisotropy(NonNegative(anisotropy_in)), mipmaps(mipmaps_in ? 1 : 0),
      nummipmap(nummipmap_in), path(path_in), name_key(name_key_in)
{
    // Swapping leaves data_in holding the record's previous list contents instead of copying the
    // bytes.
    std::swap(data.items, data_in.items);
    std::swap(data.count, data_in.count);
    std::swap(data.capacity, data_in.capacity);
    UpdateNames();
}

zvtexturevalue::zvtexturevalue(zvtexturevalue&& source) noexcept
    : type(source.type), target(source.target), type_name(std::move(source.type_name)),
      target_name(std::move(source.target_name)), width(source.width), height(source.height), depth(source.depth),
      uploaded_width(source.uploaded_width), uploaded_height(source.uploaded_height), nearest(source.nearest),
      clamp_s(source.clamp_s), clamp_t(source.clamp_t), render_target_value(source.render_target_value),
      uv_scale(source.uv_scale), anisotropy(source.anisotropy), mipmaps(source.mipmaps), nummipmap(source.nummipmap),
      path(std::move(source.path)), name_key(std::move(source.name_key)), data(std::move(source.data)),
      memory_estimate(source.memory_estimate), resource(source.resource)
{
    // The resource now belongs to the new record; clearing it stops the source's destructor from
    // deleting it.
    source.resource = nullptr;
}

zvtexturevalue::~zvtexturevalue()
{
    // The record owns its resource and deletes it with itself.
    delete resource;
    resource = nullptr;
}

void zvtexturevalue::FreeData() { data.Release(); }

namespace
{
void RegisterTextureValue(zvtypeinfo& type)
{
    // Type and target are exposed through their name strings, not their numeric codes.
    zvproperties<zvtexturevalue>(type)
        .Variable("type", &zvtexturevalue::type_name)
        .Variable("target", &zvtexturevalue::target_name)
        .Variable("width", &zvtexturevalue::width)
        .Variable("height", &zvtexturevalue::height)
        .Variable("depth", &zvtexturevalue::depth)
        .Variable("nummipmap", &zvtexturevalue::nummipmap)
        .List("data", &zvtexturevalue::data);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvtexturevalue, RegisterTextureValue)

// ---- handle ----------------------------------------------------------------------------------------

zvtexture& zvtexture::operator=(const zvtexture& source)
{
    // Taking the reference before Reset keeps the record alive through self-assignment and keeps
    // Reset from treating it as the last holder.
    std::shared_ptr<zvtexturevalue> taken = source.record;
    Reset();
    record = std::move(taken);
    return *this;
}

zvtexture& zvtexture::operator=(zvtexture&& source) noexcept
{
    if (this != &source)
    {
        // The old record moves into previous, whose destructor runs Reset on it after the new
        // record is installed.
        zvtexture previous(std::move(*this));
        record = std::move(source.record);
    }
    return *this;
}

zvtexture::~zvtexture() { Reset(); }

void zvtexture::Swap(zvtexture& other) noexcept { record.swap(other.record); }

void zvtexture::Reset()
{
    if (!record)
        return;
    // Only the last holder removes the entry; while others hold the record it stays listed.
    if (record.use_count() == 1 && !g_registry_gone.load(std::memory_order_acquire))
    {
        const std::lock_guard lock(g_registry.mutex);
        zvslist<registry_entry>& entries = g_registry.entries;
        for (int64 i = 0; i < entries.count; ++i)
        {
            if (entries[i].weak.expired() || entries[i].record != record.get())
                continue;
            // The queued upload is cancelled before the record can be destroyed.
            if (zvrenderer* renderer = zvrenderer::Current())
                renderer->CancelTextureUpload(record.get());
            RemoveAt(entries, i);
            break;
        }
    }
    // Runs after the lock is released, so the deleter calls the renderer without holding the
    // registry mutex.
    record.reset();
}

// ---- registry --------------------------------------------------------------------------------------

zvtexture zvtexture::FindEntry(bool (*accept)(const zvtexturevalue& record, const void* context), const void* context)
{
    if (g_registry_gone.load(std::memory_order_acquire))
        return zvtexture();
    const std::lock_guard lock(g_registry.mutex);
    for (const registry_entry& entry : g_registry.entries)
    {
        // Taking a strong reference fails for a record whose last holder is gone.
        std::shared_ptr<zvtexturevalue> held = entry.weak.lock();
        // A record whose last holder is gone yields an empty pointer here and is passed over.
        if (held && accept(*held, context))
            return zvtexture(std::move(held));
    }
    return zvtexture();
}

zvtexture zvtexture::Register(zvtexturevalue&& source)
{
    std::shared_ptr<zvtexturevalue> shared(new zvtexturevalue(std::move(source)), record_deleter());
    // After the registry is gone the record is still returned, only unlisted.
    if (!g_registry_gone.load(std::memory_order_acquire))
    {
        const std::lock_guard lock(g_registry.mutex);
        registry_entry& entry = g_registry.entries.AppendNew();
        entry.record = shared.get();
        entry.weak = shared;
    }
    return zvtexture(std::move(shared));
}

zvtexture zvtexture::Create(const zvstring& name, int32 type, int32 target, int32 width, int32 height, int32 depth,
                            const zvslist<uint8>* initial_data, bool no_mip_levels, bool clamp_s, bool clamp_t,
                            bool nearest, float32 anisotropy, bool force_new, int32 render_target_value,
                            bool upload_now)
{
    zvstring key = name;
    // Lowercasing makes name lookups case-insensitive; the same key serves as the record's path
    // and name key.
    key.ToLower();
    if (!force_new)
    {
        const create_match match{&key, type, target, width, height};
        zvtexture found = FindEntry(
            [](const zvtexturevalue& record, const void* context) {
                const create_match& m = *static_cast<const create_match*>(context);
                return record.name_key == *m.name && record.type == m.type && record.target == m.target &&
                       record.width == m.width && record.height == m.height;
            },
            &match);
        if (found.Get())
            return found;
    }
    // no_mip_levels forces a single level; otherwise the count comes from the size and type.
    const int32 levels =
        no_mip_levels ? 1 : zvtexturevalue::ComputeMipLevelCount(uint32(width), uint32(height), type);
    zvslist<uint8> bytes;
    // The caller's list is copied, so the swap in the record constructor never touches it.
    if (initial_data)
        bytes = *initial_data;
    zvtexturevalue value(type, target, width, height, depth, nearest ? 1 : 0, clamp_s ? 1 : 0, clamp_t ? 1 : 0,
                         render_target_value, !no_mip_levels, bytes, levels, anisotropy, key, key);
    zvtexture handle = Register(std::move(value));
    // Without a renderer (tools working on the CPU only) the data stays with the record.
    if (zvrenderer* renderer = zvrenderer::Current())
    {
        if (upload_now)
        {
            // The CPU copy of the pixels is freed once uploaded.
            renderer->UpdateTexture(*handle.Get(), 0, 0);
            handle.Get()->FreeData();
        }
        else
        {
            // The queued upload keeps its data until the renderer processes it.
            renderer->QueueTextureUpload(handle, 0, true);
        }
    }
    return handle;
}

zvtexture zvtexture::Create2D(const zvstring& name, int32 type, int32 width, int32 height,
                              const zvslist<uint8>* initial_data, bool no_mip_levels, bool clamp_s, bool clamp_t,
                              bool nearest, float32 anisotropy, bool force_new, bool upload_now)
{
    return Create(name, type, zvtexture_types::target_2d, width, height, 1, initial_data, no_mip_levels, clamp_s,
                  clamp_t, nearest, anisotropy, force_new, 0, upload_now);
}

zvstring zvtexture::NameKeyOf(const zvstring& path)
{
    // Scans back to just after the last '/' or '\\', or to 0 when there is none.
    int64 start = path.Length();
    while (start > 0 && path[start - 1] != u'/' && path[start - 1] != u'\\')
        --start;
    zvstring key = path.MidFrom(start);
    const int64 dot = key.FindLastChar(u'.');
    // For "Textures/Wood.Grain.PNG" the key "Wood.Grain.PNG" has its last dot at 10 and becomes
    // "wood.grain"; a leading dot, as in ".png", is kept.
    if (dot > 0)
        key.SetLength(dot);
    key.ToLower();
    return key;
}

zvtexture zvtexture::Find(const zvstring& path_or_name)
{
    const zvstring key = NameKeyOf(path_or_name);
    return FindEntry([](const zvtexturevalue& record, const void* context) {
        return record.name_key == *static_cast<const zvstring*>(context);
    }, &key);
}

int64 zvtexture::RegistryCount()
{
    if (g_registry_gone.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard lock(g_registry.mutex);
    // Entries are removed only by Reset, so the count can include entries whose records have
    // already expired.
    return g_registry.entries.count;
}
