/*
 * Manages texture slots and the materials that hold them, and registers both for the property
 * system. Each slot couples a shared texture handle with the index entry of the texture unit it
 * feeds. It caches the file name, clamp settings and scale, and refreshes them from the texture
 * when one is held. The material adds, replaces and removes slots by the index entry's name hash
 * or name. After every such change it calls UpdateUvScaling, so the four uvscale fields follow the
 * slots.
 */
#include "scene_data/zvxglmaterial.h"

#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"

// ---- texture slot ----------------------------------------------------------------------------------

zv_zvtexture_index_pair::zv_zvtexture_index_pair()
{
    // Default entry: unit 0 and a 2D sampler at the pixel stage, under the placeholder name. The
    // hash is computed from that name, so FindTexture lookups by hash stay consistent.
    entry.index = 0;
    entry.macro_name = zvstring("ZV_TEXTURE_0");
    entry.sampler_kind = zvtexture_index::kSampler2D;
    entry.shader_stage = zvtexture_index::kPixelStage;
    entry.name = zvstring("uninitialized");
    entry.name_hash = entry.name.Hash();
}

// Scalars are copied and strings and the handle moved. The name hash goes along with the name so
// the pair stays matched.
zv_zvtexture_index_pair::zv_zvtexture_index_pair(zv_zvtexture_index_pair&& source) noexcept
    : texture(std::move(source.texture)), file_name(std::move(source.file_name)), repeat_s(source.repeat_s),
      repeat_t(source.repeat_t), uvscaling(source.uvscaling)
{
    entry.index = source.entry.index;
    entry.macro_name = std::move(source.entry.macro_name);
    entry.sampler_kind = source.entry.sampler_kind;
    entry.shader_stage = source.entry.shader_stage;
    entry.name_hash = source.entry.name_hash;
    entry.name = std::move(source.entry.name);
}

zv_zvtexture_index_pair& zv_zvtexture_index_pair::operator=(zv_zvtexture_index_pair&& source) noexcept
{
    if (this == &source)
        return *this;
    texture = std::move(source.texture);
    entry.index = source.entry.index;
    entry.macro_name = std::move(source.entry.macro_name);
    entry.sampler_kind = source.entry.sampler_kind;
    entry.shader_stage = source.entry.shader_stage;
    entry.name_hash = source.entry.name_hash;
    entry.name = std::move(source.entry.name);
    file_name = std::move(source.file_name);
    repeat_s = source.repeat_s;
    repeat_t = source.repeat_t;
    uvscaling = source.uvscaling;
    return *this;
}

// Only a texture that holds a record updates the cached name and repeat flags. uvscaling is not
// taken here; only GetUvScaling refreshes it.
void zv_zvtexture_index_pair::SetTexture(zvtexture& given)
{
    if (const zvtexturevalue* record = given.Get())
    {
        file_name = record->name_key;
        // A clamp value of zero means the texture repeats on that axis.
        repeat_s = record->clamp_s == 0;
        repeat_t = record->clamp_t == 0;
    }
    texture.Swap(given);
}

// The whole entry is replaced, hash included, so later FindTexture calls find the slot under the
// new name.
void zv_zvtexture_index_pair::SetChannel(const zvstring& index_name)
{
    if (const zvtexture_index* found = zvtexture_index::FindByName(index_name))
    {
        entry = *found;
        return;
    }
    zvlog::Print(true, "zvrenderer_opengl", "(index name '%s' not supported.  texture='%s')\n", index_name, file_name);
}

// While a texture is held, the cached file name is overwritten from it, so a name set by SetName
// survives only on a slot without a texture.
zvstring zv_zvtexture_index_pair::GetName()
{
    if (const zvtexturevalue* record = texture.Get())
        file_name = record->name_key;
    return file_name;
}

// Reads through the texture when one is held, otherwise returns the stored flag.
bool zv_zvtexture_index_pair::GetRepeatS()
{
    if (const zvtexturevalue* record = texture.Get())
        repeat_s = record->clamp_s == 0;
    return repeat_s;
}

bool zv_zvtexture_index_pair::GetRepeatT()
{
    if (const zvtexturevalue* record = texture.Get())
        repeat_t = record->clamp_t == 0;
    return repeat_t;
}

// The stored scale is refreshed from the texture's uv_scale when one is held; UpdateUvScaling
// reads the stored field, not this getter.
float32 zv_zvtexture_index_pair::GetUvScaling()
{
    if (const zvtexturevalue* record = texture.Get())
        uvscaling = record->uv_scale;
    return uvscaling;
}

// ---- material --------------------------------------------------------------------------------------

zv_zvtexture_index_pair& zvxglmaterial::FindTexture(uint64 index_name_hash)
{
    // Linear scan by hash; with several slots of one hash, the first wins.
    for (zv_zvtexture_index_pair& slot : texture_list)
        if (slot.entry.name_hash == index_name_hash)
            return slot;
    // A function-local static built once. Its default entry and scale 0 make a missing slot read
    // as scale 0, unlike a fresh slot's 1.
    static zv_zvtexture_index_pair empty = [] {
        zv_zvtexture_index_pair slot;
        slot.entry = zvtexture_index();
        slot.uvscaling = 0;
        return slot;
    }();
    return empty;
}

// The name must match a table entry exactly; otherwise nothing changes and false is returned.
bool zvxglmaterial::AddTextureByIndexName(const zvstring& index_name, zvtexture& texture)
{
    const zvtexture_index* found = zvtexture_index::FindByName(index_name);
    if (!found)
    {
        zvlog::Print(true, "zvfile_properties", "index name '%s' is unknown\n", index_name);
        return false;
    }
    return PutTexture(*found, texture);
}

// The index is checked against the table's count; a negative index is logged as a large unsigned
// value.
bool zvxglmaterial::AddTexture(int32 index, zvtexture& texture)
{
    const zvslist<zvtexture_index>& table = zvtexture_index::GetTable();
    if (index < 0 || index >= table.count)
    {
        zvlog::Print(true, "zvxgl", "(fatal error AddTexture %u)\n", uint32(index));
        return false;
    }
    return PutTexture(table[index], texture);
}

// A slot that already holds the same texture record is left alone, and the caller's handle is not
// swapped. Otherwise SetTexture swaps the handles and the scales are recomputed.
bool zvxglmaterial::PutTexture(const zvtexture_index& index_entry, zvtexture& texture)
{
    for (zv_zvtexture_index_pair& slot : texture_list)
    {
        if (slot.entry.name_hash != index_entry.name_hash)
            continue;
        if (slot.texture.Get() == texture.Get())
            return true;
        slot.SetTexture(texture);
        UpdateUvScaling();
        return true;
    }
    // No slot has this hash yet, so a new slot is appended at the end of the list.
    AppendTextureSlot(index_entry, texture);
    UpdateUvScaling();
    return true;
}

zv_zvtexture_index_pair& zvxglmaterial::AppendTextureSlot() { return texture_list.AppendNew(); }

zv_zvtexture_index_pair& zvxglmaterial::AppendTextureSlot(const zvtexture_index& index_entry, zvtexture& texture)
{
    zv_zvtexture_index_pair& slot = texture_list.AppendNew();
    slot.entry = index_entry;
    slot.SetTexture(texture);
    return slot;
}

// Each scale starts at 1 and is overwritten by every slot whose entry hash equals that literal's
// hash, so the last such slot in list order wins.
void zvxglmaterial::UpdateUvScaling()
{
    static constexpr zvstring_literal kDiffuse("diffuse");
    static constexpr zvstring_literal kNormal("normal");
    static constexpr zvstring_literal kSpecular("specular");
    static constexpr zvstring_literal kLuminance("luminance");
    uvscale_diffuse = 1.0;
    uvscale_normal = 1.0;
    uvscale_specular = 1.0;
    uvscale_luminance = 1.0;
    for (const zv_zvtexture_index_pair& slot : texture_list)
    {
        const uint64 hash = slot.entry.name_hash;
        if (hash == kDiffuse.hash)
            uvscale_diffuse = slot.uvscaling;
        else if (hash == kNormal.hash)
            uvscale_normal = slot.uvscaling;
        else if (hash == kSpecular.hash)
            uvscale_specular = slot.uvscaling;
        else if (hash == kLuminance.hash)
            uvscale_luminance = slot.uvscaling;
    }
}

// Shifts later slots left by move assignment, then destroys the vacated last one. The position
// must lie in a non-empty list, which the callers' loops ensure.
void zvxglmaterial::RemoveSlot(int64 position)
{
    for (int64 i = position; i + 1 < texture_list.count; ++i)
        texture_list[i] = std::move(texture_list[i + 1]);
    texture_list[texture_list.count - 1].~zv_zvtexture_index_pair();
    --texture_list.count;
}

void zvxglmaterial::RemoveTextures(const zvslist<zvstring>& index_names)
{
    // i does not advance after a removal, because the next slot has moved into position i.
    for (int64 i = 0; i < texture_list.count;)
    {
        bool listed = false;
        // A slot is removed when its entry name equals any listed name exactly.
        for (const zvstring& index_name : index_names)
            listed = listed || texture_list[i].entry.name == index_name;
        if (listed)
            RemoveSlot(i);
        else
            ++i;
    }
    UpdateUvScaling();
}

// Slots whose handle holds no texture record are logged and removed. Duplicates are then pruned,
// which also recomputes the scales.
void zvxglmaterial::RemoveInvalidTextures()
{
    for (int64 i = 0; i < texture_list.count;)
    {
        if (texture_list[i].texture.Get())
        {
            ++i;
            continue;
        }
        zvlog::Print(true, "zvxgl", "(remove invalid texture at index '%s')\n", texture_list[i].entry.name);
        RemoveSlot(i);
    }
    RemoveDuplicateIndexNames();
}

void zvxglmaterial::RemoveDuplicateIndexNames()
{
    if (texture_list.count > 1)
    {
        // For each name the earliest slot is kept and every later one removed. j stays put after a
        // removal because the following slot shifts into it.
        for (int64 i = 0; i < texture_list.count; ++i)
        {
            for (int64 j = i + 1; j < texture_list.count;)
            {
                if (texture_list[j].entry.name != texture_list[i].entry.name)
                {
                    ++j;
                    continue;
                }
                // GetName also refreshes each slot's cached file name from its texture before
                // logging.
                const zvstring kept = texture_list[i].GetName();
                const zvstring removed = texture_list[j].GetName();
                zvlog::Print(true, "zvxgl", "(remove double index name texture (%s %s) -> (%s %s)\n",
                             texture_list[i].entry.name, kept, texture_list[j].entry.name, removed);
                RemoveSlot(j);
            }
        }
    }
    // Also with fewer than two slots, so that no scale of a removed slot stays behind.
    UpdateUvScaling();
}

// ---- registration ----------------------------------------------------------------------------------

namespace
{
// Slot properties go through the accessors, so reads refresh from the texture, and channel is
// written by name through SetChannel.
void RegisterSlot(zvtypeinfo& type)
{
    using slot = zv_zvtexture_index_pair;
    zvproperties<slot>(type)
        .GetSet<&slot::GetChannel, &slot::SetChannel>("channel")
        .GetSet<&slot::GetName, &slot::SetName>("name")
        .GetSet<&slot::GetRepeatS, &slot::SetRepeatS>("repeat_s")
        .GetSet<&slot::GetRepeatT, &slot::SetRepeatT>("repeat_t")
        .GetSet<&slot::GetUvScaling, &slot::SetUvScaling>("uvscaling");
}

void RegisterUniform(zvtypeinfo& type)
{
    zvproperties<zv_shader_fixed_uniform>(type)
        .Variable("uniform_name", &zv_shader_fixed_uniform::uniform_name)
        .List("value_list", &zv_shader_fixed_uniform::value_list);
}

// text_list and the uvscale fields are not registered.
void RegisterMaterial(zvtypeinfo& type)
{
    zvproperties<zvxglmaterial>(type)
        .Variable("name", &zvxglmaterial::name)
        .Variable("shader_hint", &zvxglmaterial::shader_hint)
        .List("texture_list", &zvxglmaterial::texture_list)
        .List("uniform_list", &zvxglmaterial::uniform_list);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zv_zvtexture_index_pair, RegisterSlot)
ZV_REGISTER_RECORD_TYPE(zv_shader_fixed_uniform, RegisterUniform)
ZV_REGISTER_RECORD_TYPE(zvxglmaterial, RegisterMaterial)
