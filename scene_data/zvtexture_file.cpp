// Texture files: a texture name resolves to a .qtx, .bmp, .png or .tif file; pictures become
// records through the image class, .qtx files through the property-file reader.
#include "scene_data/zvtexture.h"

#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvlarge_pages.h"
#include "foundation/zvlog.h"
#include "renderer/zvrenderer.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Bytes of a texture record beyond its pixels: names, numbers and record headers.
constexpr uint64 kRecordFieldsRoom = 64 * 1024;

// A file of size zero counts as missing, so FindFile passes over it and tries the next extension.
bool Exists(const zvstring& path) { return zvsysfile::GetFileSize(path) > 0; }

// The record type the caller sets must match the picture's channel layout, since the bytes keep
// that layout.
void CopyPixels(const zvimage& image, zvslist<uint8>& data) { data = image.pixels; }

// png, tif (and jpg): 1 and 2 channels give r and rg, 3 channels are widened to rgba.
bool FromPicture(const zvimage& loaded, zvtexturevalue& record, const zvstring_literal& unsupported)
{
    int32 type = 0;
    const zvimage* source = &loaded;
    zvimage widened;
    // A channel count outside 1 to 4 fails with a log line whose text the caller chose, so the
    // message names the file format.
    switch (loaded.channels)
    {
    case 1:
        type = zvtexture_types::type_r;
        break;
    case 2:
        type = zvtexture_types::type_rg;
        break;
    case 3:
        // ConvertToRgba returns a separate image, and source is pointed at it so the copy below
        // takes four bytes per pixel. For example, 2 x 2 pixels give 16 bytes instead of 12.
        widened = loaded.ConvertToRgba();
        if (!widened.IsValid())
            return false;
        source = &widened;
        type = zvtexture_types::type_rgba;
        break;
    case 4:
        type = zvtexture_types::type_rgba;
        break;
    default:
        zvlog::Print(true, "zvimage", unsupported, loaded.channels);
        return false;
    }
    CopyPixels(*source, record.data);
    record.type = type;
    record.target = zvtexture_types::target_2d;
    record.width = int32(loaded.width);
    record.height = int32(loaded.height);
    record.depth = 1;
    record.nummipmap = 0;
    // The codes were just set; UpdateNames writes the matching type and target names so the
    // record's name fields agree with them.
    record.UpdateNames();
    return true;
}

// 24-bit bitmaps take their alpha from a "_trans.bmp" companion when there is one.
bool FromBitmap(const zvstring& path, bool top_down, zvtexturevalue& record)
{
    zvimage picture;
    if (picture.LoadBmp(path, top_down, false) != 1 || !picture.IsValid())
        return false;
    zvimage companion;
    bool with_companion = false;
    if (picture.channels == 3)
    {
        // The companion name replaces the last four characters, the ".bmp", so "tree.bmp" looks
        // for "tree_trans.bmp". A missing or unreadable companion leaves with_companion false.
        const zvstring companion_path = path.Left(path.Length() - 4) + zvstring("_trans.bmp");
        if (Exists(companion_path))
            with_companion = companion.LoadBmp(companion_path, top_down, false) == 1 && companion.IsValid();
    }
    switch (picture.channels)
    {
    case 3:
    {
        const uint64 pixels = uint64(picture.width) * picture.height;
        // The loop reads three bytes for every pixel, so a list shorter than width x height x 3
        // fails the load instead of being read past its end.
        if (uint64(picture.pixels.count) < pixels * 3)
            return false;
        const uint64 companion_bytes = with_companion ? uint64(companion.pixels.count) : 0;
        zvslist<uint8> data;
        // Four bytes per pixel: a 2 x 2 picture needs 16 bytes. A failed allocation fails the
        // load.
        data.items = static_cast<uint8*>(zvmemory::Allocate(pixels * 4, "zvslist", false));
        if (!data.items)
            return false;
        data.capacity = pixels * 4;
        const uint8* in = picture.pixels.items;
        for (uint64 i = 0; i < pixels; ++i)
        {
            data.items[i * 4] = in[i * 3];
            data.items[i * 4 + 1] = in[i * 3 + 1];
            data.items[i * 4 + 2] = in[i * 3 + 2];
            // The companion is read with the picture's stride; where it is shorter, opaque.
            data.items[i * 4 + 3] = i * 3 < companion_bytes ? companion.pixels.items[i * 3] : uint8(255);
        }
        data.count = int64(pixels * 4);
        record.data = std::move(data);
        record.type = zvtexture_types::type_rgba;
        break;
    }
    case 1:
    case 2:
    case 4:
        CopyPixels(picture, record.data);
        record.type = picture.channels == 1 ? zvtexture_types::type_r
                      : picture.channels == 2 ? zvtexture_types::type_rg
                                              : zvtexture_types::type_rgba;
        record.target = zvtexture_types::target_2d;
        break;
    default:
        zvlog::Print(true, "zvimage", "unsupported number of components (%d) while loading bmp\n", picture.channels);
        return false;
    }
    record.width = int32(picture.width);
    record.height = int32(picture.height);
    record.depth = 1;
    record.nummipmap = 0;
    record.UpdateNames();
    return true;
}

bool FromQtx(const zvstring& path, const zvstring& name_key, zvtexturevalue& record)
{
    zvslist<uint8> bytes;
    // The property-file reader fills the record's fields through its type info; width and height
    // must come out positive, or the file counts as failed.
    const bool read = zv2file::LoadFile(bytes, path, {zvtexturevalue::StaticTypeInfo(), &record}, zvstring());
    if (!read || record.width <= 0 || record.height <= 0)
    {
        zvlog::Print(true, "zvfile_properties", "(failed to load texture '%s')\n", path);
        return false;
    }
    record.path = path;
    record.name_key = name_key;
    // ParseNames must run before the size check, because the type and target it derives from the
    // stored names decide how many bytes the levels need. For "type_rgb" it also widens the data
    // first.
    record.ParseNames();
    // The upload reads every level the numbers promise: data short of that would be read past its end.
    const uint64 needed = record.ComputeUploadSize();
    if (uint64(record.data.count) < needed)
    {
        zvlog::Print(true, "zvfile_properties", "(texture '%s' holds %d data bytes, its levels need %d)\n", path,
                     record.data.count, int64(std::min<uint64>(needed, uint64(INT64_MAX))));
        zvlog::Print(true, "zvfile_properties", "(failed to load texture '%s')\n", path);
        return false;
    }
    return true;
}

bool LoadInto(const zvstring& path, const zvstring& name_key, bool top_down, zvtexturevalue& record)
{
    // The last three characters, lower-cased, choose the reader, so "Rock.PNG" loads as png. Any
    // other ending fails without a log line here.
    zvstring format = path.Right(3);
    format.ToLower();
    if (format == zvstring("qtx"))
        return FromQtx(path, name_key, record);
    if (format == zvstring("bmp"))
        return FromBitmap(path, top_down, record);
    zvimage picture;
    if (format == zvstring("png"))
        return picture.LoadPng(path, top_down, false) == 1 && picture.IsValid() &&
               FromPicture(picture, record, "unsupported number of components (%d) while loading png\n");
    if (format == zvstring("tif"))
        return picture.LoadTif(path, top_down, false) == 1 && picture.IsValid() &&
               FromPicture(picture, record, "unsupported number of components (%d) while loading tif\n");
    if (format == zvstring("jpg"))
        return picture.LoadJpg(path, top_down, false) == 1 && picture.IsValid() &&
               FromPicture(picture, record, "unsupported number of components (%d) while loading jpg\n");
    return false;
}
}  // namespace

bool zvtexture::FindFile(const zvstring& name, zvstring& result, bool allow_qtx)
{
    // Names shorter than five characters fail at once and leave result untouched; LoadFromFile
    // relies on result staying empty to skip its log line.
    const int64 length = name.Length();
    if (length < 5)
        return false;
    result = name;
    // A name without a dot four characters from the end gets ".qtx", so "rocks" becomes
    // "rocks.qtx". In either case the last three characters are then replaced by each candidate in
    // turn.
    if (result[length - 4] != u'.')
        result += zvstring(".qtx");
    const int64 extension = result.Length() - 3;
    static const char* const kCandidates[] = {"qtx", "bmp", "png", "tif"};
    // Candidates are tried in the order qtx, bmp, png, tif, and the first existing file wins; with
    // allow_qtx false the search starts at bmp.
    for (int32 i = allow_qtx ? 0 : 1; i < 4; ++i)
    {
        result.SetLength(extension);
        result += zvstring(kCandidates[i]);
        if (Exists(result))
            return true;
    }
    // On failure, result holds the name as given, so callers can log it.
    result = name;
    return false;
}

bool zvtexture::FileExists(const zvstring& name)
{
    zvstring result;
    return FindFile(name, result, true);
}

zvtexture zvtexture::LoadFromFile(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t, float32 uv_scale,
                                  bool mipmaps, bool cpu_only, bool allow_qtx, bool free_after_upload,
                                  float32 anisotropy, int32 upload_argument, bool top_down, bool queue)
{
    const zvstring normalized = zvsysfile::NormalizePath(path);
    zvstring resolved;
    if (!FindFile(normalized, resolved, allow_qtx))
    {
        // resolved stays empty only for names under five characters, which fail without a log
        // line; any other name logs the normalized path.
        if (!resolved.IsEmpty())
            zvlog::Print(true, "zvfile_properties", "failed to load texture '%s'\n", normalized);
        return zvtexture();
    }
    const zvstring name_key = NameKeyOf(resolved);

    // A file already loaded is shared as it is, whatever this call's settings.
    zvtexture loaded = FindEntry([](const zvtexturevalue& record, const void* context) {
        return record.path.CompareNoCase(*static_cast<const zvstring*>(context)) == 0;
    }, &resolved);
    if (loaded.Get())
        return loaded;

    // The settings go into the record first; LoadInto then fills in the type, size and data from
    // the file.
    zvtexturevalue record(nearest, clamp_s, clamp_t, uv_scale, mipmaps, anisotropy, resolved, name_key);
    if (!LoadInto(resolved, name_key, top_down, record))
    {
        zvlog::Print(true, "zvxgl", "failed to load texture '%s' (%d)\n", resolved, int32(-1));
        return zvtexture();
    }
    // Registering first lets later calls for the same path find this record; the upload below
    // works through the handle.
    zvtexture handle = Register(std::move(record));
    if (cpu_only)
        return handle;
    // Without a renderer (tools working on the CPU only) the data stays with the record.
    if (zvrenderer* renderer = zvrenderer::Current())
    {
        if (queue)
        {
            // Queued: the renderer gets the handle and the free-after-upload choice, and performs
            // the upload later.
            renderer->QueueTextureUpload(handle, upload_argument, free_after_upload);
        }
        else
        {
            // Immediate: the upload happens here, and only after it may the bytes be freed.
            renderer->UpdateTexture(*handle.Get(), upload_argument, 0);
            if (free_after_upload)
                handle.Get()->FreeData();
        }
    }
    return handle;
}

zvtexture zvtexture::Load(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t, float32 anisotropy,
                          int32 upload_argument, bool top_down)
{
    // Mipmapped, uploaded to the GPU at once, with .qtx allowed and the bytes freed after the
    // upload.
    return LoadFromFile(path, nearest, clamp_s, clamp_t, 1.0f, true, false, true, true, anisotropy, upload_argument,
                        top_down, false);
}

zvtexture zvtexture::LoadMipmapped(const zvstring& path, int32 nearest, int32 clamp_s, int32 clamp_t)
{
    // Mipmapped with anisotropy 16 and upload argument -1; the upload is queued on the renderer
    // and the bytes are freed after it.
    return LoadFromFile(path, nearest, clamp_s, clamp_t, 1.0f, true, false, true, true, 16.0f, -1, true, true);
}

zvtexture zvtexture::LoadData(const zvstring& path)
{
    // CPU only: the record keeps its bytes, with no mipmaps, nearest filtering and both axes
    // clamped, and no renderer is involved.
    return LoadFromFile(path, 1, 1, 1, 1.0f, false, true, true, false, 0, 0, false, false);
}

bool zvtexture::SaveToFile(const zvtexture& texture, const zvstring& path, bool compressed)
{
    zvtexturevalue* record = texture.Get();
    // A handle without a record, or a record without bytes, is refused with a log line before
    // anything is written.
    if (!record || !record->data.HasItems())
    {
        zvlog::Print(true, "zvfile_properties", "(unable to save texture '%s', no memory block exists)\n", path);
        return false;
    }
    zvslist<uint8> bytes;
    // The compressed writer first lays the record out in bytes: room for the pixels and the few
    // other fields at once, so the record is not regrown, in large pages.
    if (compressed)
        zvlarge_pages::Reserve(bytes, uint64(record->data.count) + kRecordFieldsRoom);
    // Pixels take a texture level at every size (the model level keeps a shallow search under 8 MB):
    // plain pixels and compressed blocks each their own.
    const int32 level = zvtexture_types::IsCompressedType(record->type) ? zvcompress::kLevelTextureBlocks
                                                                          : zvcompress::kLevelTextures;
    return zv2file::SaveBinaryFile(bytes, path, zvtexturevalue::StaticTypeInfo(), record, compressed, zvstring(),
                                   level);
}
