#pragma once
// Materials of the scene model: a name, a shader hint, texture slots that feed the shader's texture
// units, and fixed shader uniforms. A material is changed by one thread at a time.
#include "foundation/zvtypeinfo.h"
#include "scene_data/zvtexture.h"
#include "scene_data/zvtexture_index.h"

// One texture slot: a shared texture and the index entry of the unit it feeds.
class zv_zvtexture_index_pair
{
    ZV_DECLARE_RECORD_TYPE(zv_zvtexture_index_pair)
public:
    // No texture, the entry {0, ZV_TEXTURE_0, 0, 2, "uninitialized"}, no file name, clamped, scale 1.
    zv_zvtexture_index_pair();
    zv_zvtexture_index_pair(zv_zvtexture_index_pair&& source) noexcept;
    zv_zvtexture_index_pair& operator=(zv_zvtexture_index_pair&& source) noexcept;
    zv_zvtexture_index_pair(const zv_zvtexture_index_pair&) = delete;
    zv_zvtexture_index_pair& operator=(const zv_zvtexture_index_pair&) = delete;
    ~zv_zvtexture_index_pair() = default;

    // Takes the texture's name key and clamp settings when it holds one, then exchanges handles: the
    // caller's handle receives the slot's previous texture.
    void SetTexture(zvtexture& texture);
    // Selects the index entry by its exact name; an unknown name is logged and changes nothing.
    void SetChannel(const zvstring& index_name);
    // The file name, refreshed from the texture first.
    zvstring GetName();

    // File properties.
    zvstring GetChannel() const { return entry.name; }
    void SetName(const zvstring& file_name_in) { file_name = file_name_in; }
    bool GetRepeatS();
    void SetRepeatS(bool repeat) { repeat_s = repeat; }
    bool GetRepeatT();
    void SetRepeatT(bool repeat) { repeat_t = repeat; }
    float32 GetUvScaling();
    void SetUvScaling(float32 scaling) { uvscaling = scaling; }

    // Declared first so that it is released after the texts.
    zvtexture texture;
    zvtexture_index entry;
    zvstring file_name;
    bool repeat_s = false;
    bool repeat_t = false;
    float32 uvscaling = 1.0f;
};

struct zv_shader_fixed_uniform
{
    ZV_DECLARE_RECORD_TYPE(zv_shader_fixed_uniform)
    zvstring uniform_name;
    zvslist<float32> value_list;
};

class zvxglmaterial
{
    ZV_DECLARE_RECORD_TYPE(zvxglmaterial)
public:
    zvslist<zv_zvtexture_index_pair>& GetTextureList() { return texture_list; }
    const zvstring& GetShaderHint() const { return shader_hint; }

    // The first slot of that index-name hash, or a shared empty slot that callers must not change.
    zv_zvtexture_index_pair& FindTexture(uint64 index_name_hash);
    // Puts the texture into the slot of the index (a new one when there is none); the caller's
    // handle receives the slot's previous texture. False for an unknown index.
    bool AddTextureByIndexName(const zvstring& index_name, zvtexture& texture);
    bool AddTexture(int32 index, zvtexture& texture);
    void UpdateUvScaling();
    void RemoveTextures(const zvslist<zvstring>& index_names);
    void RemoveInvalidTextures();
    void RemoveDuplicateIndexNames();

    zv_zvtexture_index_pair& AppendTextureSlot();
    zv_zvtexture_index_pair& AppendTextureSlot(const zvtexture_index& index_entry, zvtexture& texture);

    // Destroyed in reverse: uniforms, slots, texts, shader hint, name.
    zvstring name;
    zvstring shader_hint;
    zvslist<zvstring> text_list;
    zvslist<zv_zvtexture_index_pair> texture_list;
    zvslist<zv_shader_fixed_uniform> uniform_list;
    float64 uvscale_diffuse = 0;
    float64 uvscale_normal = 0;
    float64 uvscale_specular = 0;
    float64 uvscale_luminance = 0;

private:
    bool PutTexture(const zvtexture_index& index_entry, zvtexture& texture);
    void RemoveSlot(int64 position);
};
