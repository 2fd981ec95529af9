#pragma once
// Texture records, the shared handles that own them, and the process-wide registry that lists the
// live records without keeping them alive, so that one file or render target is not created twice.
#include "foundation/zvtypeinfo.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "scene_data/zvtexture_types.h"

#include <memory>

// The GPU object a renderer creates for a record; the record owns and deletes it.
class zvrenderer_resource
{
public:
    virtual ~zvrenderer_resource() = default;
};

class zvtexturevalue
{
    ZV_DECLARE_RECORD_TYPE(zvtexturevalue)
public:
    // The state of a record created by type name: clamped, mipmapped, type_rgba, 0 x 0 x 0.
    zvtexturevalue();
    // Settings form, no data.
    zvtexturevalue(int32 nearest, int32 clamp_s, int32 clamp_t, float32 uv_scale, bool mipmaps, float32 anisotropy,
                   const zvstring& path, const zvstring& name_key);
    // Full form; the data list is taken by exchange (the caller's list ends empty). Height and depth
    // become at least 1.
    zvtexturevalue(int32 type, int32 target, int32 width, int32 height, int32 depth, int32 nearest, int32 clamp_s,
                   int32 clamp_t, int32 render_target_value, bool mipmaps, zvslist<uint8>& data, int32 nummipmap,
                   float32 anisotropy, const zvstring& path, const zvstring& name_key);
    // Leaves the source without data and resource.
    zvtexturevalue(zvtexturevalue&& source) noexcept;
    zvtexturevalue(const zvtexturevalue&) = delete;
    zvtexturevalue& operator=(const zvtexturevalue&) = delete;
    zvtexturevalue& operator=(zvtexturevalue&&) = delete;
    ~zvtexturevalue();

    // Frees the data bytes (count and capacity 0); used after an upload.
    void FreeData();

    // Codes and names (both directions).
    void UpdateNames();
    void ParseNames();

    static uint32 GetComponentCount(int32 type);
    uint32 GetComponentCountOf() const;
    static uint32 ComputeLevelSize(uint32 width, uint32 height, int32 type);
    // The same in 64 bits, for sizes read from files; exact for up to 2^28 pixels.
    static uint64 ComputeLevelSize64(uint64 width, uint64 height, int32 type);
    // Bytes the renderer's upload reads from the data of a record with this type, target, size,
    // nummipmap and mipmaps setting (0 for the depth types, which upload none); UINT64_MAX above
    // 2^28 pixels per level.
    uint64 ComputeUploadSize() const;
    static int32 ComputeMipLevelCount(uint32 width, uint32 height, int32 type);
    static uint32 ComputeDataSize(uint32 width, uint32 height, int32 type, bool with_mip_levels);
    // True for the block-compressed types; the renderer's upload chooses its path by it.
    bool GetCompressedBlockSize() const;

    int32 type = zvtexture_types::type_rgba;
    int32 target = zvtexture_types::target_2d;
    zvstring type_name;
    zvstring target_name;
    int32 width = 0;
    int32 height = 0;
    int32 depth = 0;
    int32 uploaded_width = 0;
    int32 uploaded_height = 0;
    int32 nearest = 0;
    int32 clamp_s = 1;
    int32 clamp_t = 1;
    int32 render_target_value = 0;
    float32 uv_scale = 1.0f;
    float32 anisotropy = 0;
    uint8 mipmaps = 1;
    int32 nummipmap = 0;
    zvstring path;
    zvstring name_key;
    zvslist<uint8> data;
    int32 memory_estimate = 0;
    zvrenderer_resource* resource = nullptr;
};

// Shared handle of a texture record. Any thread may create, copy and release handles.
class zvtexture
{
public:
    zvtexture() = default;
    zvtexture(const zvtexture& source) = default;
    zvtexture(zvtexture&& source) noexcept = default;
    zvtexture& operator=(const zvtexture& source);
    zvtexture& operator=(zvtexture&& source) noexcept;
    ~zvtexture();

    void Swap(zvtexture& other) noexcept;
    // Releases the record; the last holder also removes its registry entry and queued upload.
    void Reset();

    // Accessors; all but Get need a handle that holds a record.
    zvtexturevalue* Get() const { return record.get(); }
    int32 GetType() const { return record->type; }
    int32 GetTarget() const { return record->target; }
    int32 GetWidth() const { return record->width; }
    int32 GetHeight() const { return record->height; }
    int32 GetDepth() const { return record->depth; }
    int32 GetUploadedWidth() const { return record->uploaded_width; }
    int32 GetUploadedHeight() const { return record->uploaded_height; }
    bool HasMipmaps() const { return record->mipmaps != 0; }
    bool IsCompressed() const { return zvtexture_types::IsCompressedType(record->type); }
    bool HasAlpha() const { return zvtexture_types::HasAlphaType(record->type); }
    uint32 GetComponentCount() const { return zvtexturevalue::GetComponentCount(record->type); }
    const zvstring& GetName() const { return record->name_key; }
    zvrenderer_resource* GetResource() const { return record->resource; }
    zvslist<uint8>& GetData() const { return record->data; }

    // Shares the moved record and lists it in the registry.
    static zvtexture Register(zvtexturevalue&& record);
    // The registered texture of that name, type, target and size, or a new one whose upload is
    // done now or queued.
    static zvtexture Create(const zvstring& name, int32 type, int32 target, int32 width, int32 height, int32 depth,
                            const zvslist<uint8>* initial_data, bool no_mip_levels, bool clamp_s, bool clamp_t,
                            bool nearest, float32 anisotropy, bool force_new, int32 render_target_value,
                            bool upload_now);
    static zvtexture Create2D(const zvstring& name, int32 type, int32 width, int32 height,
                              const zvslist<uint8>* initial_data, bool no_mip_levels, bool clamp_s, bool clamp_t,
                              bool nearest, float32 anisotropy, bool force_new, bool upload_now);
    // The live texture whose name key is the file name of the text (no folder, no extension, lower case).
    static zvtexture Find(const zvstring& path_or_name);

    // Texture files (.qtx and pictures).
    static bool FindFile(const zvstring& name, zvstring& result, bool allow_qtx);
    static bool FileExists(const zvstring& name);
    static zvtexture LoadFromFile(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t, float32 uv_scale,
                                  bool mipmaps, bool cpu_only, bool allow_qtx, bool free_after_upload,
                                  float32 anisotropy, int32 upload_argument, bool top_down, bool queue);
    static zvtexture Load(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t, float32 anisotropy,
                          int32 upload_argument, bool top_down);
    static zvtexture LoadMipmapped(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t);
    static zvtexture LoadData(const zvstring& path);
    static bool SaveToFile(const zvtexture& texture, const zvstring& path, bool compressed);

    // Lower-cased file name without folder and extension: the name key of files.
    static zvstring NameKeyOf(const zvstring& path);
    // Entries in the registry, alive or not (diagnostic).
    static int64 RegistryCount();

private:
    explicit zvtexture(std::shared_ptr<zvtexturevalue> shared) : record(std::move(shared)) {}
    // Under the registry lock: the first live entry accepted by the test, as a new holder.
    static zvtexture FindEntry(bool (*accept)(const zvtexturevalue& record, const void* context), const void* context);

    std::shared_ptr<zvtexturevalue> record;
};
