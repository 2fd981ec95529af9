// Computed textures: colour maps mixed from the diffuse, specular and ambient images of the
// materials that share them, normal maps from normal or height images, the uv masks that place each
// material on its colour map, and the repaint folders converted beside the base textures.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_image_samples.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch.h"
#include "scene_data/zvxglscene.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");
const zvstring kDiffuse("diffuse");
const zvstring kMarker("repaint.zvr");

// Runs row(y) for every row; the rows go one at a time to whichever thread is free.
template <typename F>
void ForEachRow(uint32 rows, const F& row)
{
    zvsysthread::ParallelForDynamic(rows, 0, [&](uint64 y) { row(uint32(y)); });
}

// Cell of a coordinate in 0..1 on an axis of n pixels: trunc(n x t), kept inside the axis.
uint32 Cell(uint32 n, float64 t)
{
    const float64 p = float64(n) * t;
    if (!(p > 0.0))
        return 0;
    return p >= float64(n) ? n - 1 : uint32(p);
}

// trunc(product) taken modulo n as an unsigned 32-bit value, so negative and large weights tile.
uint32 Wrap(float64 product, uint32 n)
{
    if (!std::isfinite(product) || std::fabs(product) >= 9.0e18)
        return 0;
    return uint32(uint64(int64(product))) % n;
}

const uint8* PixelAt(const zvimage& image, uint32 x, uint32 y)
{
    return image.pixels.items + (uint64(y) * image.width + x) * image.channels;
}

uint8* PixelAt(zvimage& image, uint32 x, uint32 y)
{
    return image.pixels.items + (uint64(y) * image.width + x) * image.channels;
}

// Colour, and alpha when both have it.
void CopyColour(uint8* out, uint32 out_channels, const uint8* in, uint32 in_channels)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    if (in_channels == 4 && out_channels == 4)
        out[3] = in[3];
}

// Sources narrower or lower than 3 pixels are left out of a colour map.
bool Mixable(const zvimage& image) { return image.IsValid() && image.width > 2 && image.height > 2; }

// Pixel centre of basemap cell i on a side of n cells.
float64 Centre(uint32 i, uint32 n) { return (float64(i) + 0.5) / float64(n); }

// The source tiled Weight times inside its mask; the first source draws everywhere. A mask that
// would not load covers nothing.
void DrawMasked(zvimage& base, const zvimage& image, const zvimage& mask, float64 weight, bool first)
{
    const uint32 n = base.width;
    ForEachRow(n, [&](uint32 j) {
        const float64 v = Centre(j, n);
        const uint32 y = Wrap(float64(image.height) * v * weight, image.height);
        const uint32 my = mask.IsValid() ? Cell(mask.height, v) : 0;
        for (uint32 k = 0; k < n; ++k)
        {
            const float64 u = Centre(k, n);
            const uint8 covered = mask.IsValid() ? PixelAt(mask, Cell(mask.width, u), my)[0] : uint8(0);
            if (covered == 0 && !first)
                continue;
            const uint32 x = Wrap(float64(image.width) * u * weight, image.width);
            CopyColour(PixelAt(base, k, j), base.channels, PixelAt(image, x, y), image.channels);
        }
    });
}

// Calls mix(basemap pixel, source pixel, source channels) for every basemap pixel with the source
// stretched over the whole map.
template <typename F>
void ForEachStretched(zvimage& base, const zvimage& image, const F& mix)
{
    const uint32 n = base.width;
    ForEachRow(n, [&](uint32 j) {
        const uint32 y = Cell(image.height, Centre(j, n));
        for (uint32 k = 0; k < n; ++k)
            mix(PixelAt(base, k, j), PixelAt(image, Cell(image.width, Centre(k, n)), y), image.channels);
    });
}

bool EndsWith(const zvstring& text, const char* tail)
{
    const zvstring end(tail);
    return text.Length() >= end.Length() && text.Right(end.Length()) == end;
}

// Sub-folders of the source folder holding a marker of more than 0 bytes, as listed.
zvslist<zvstring> ListRepaintFolders(const zvstring& source_folder)
{
    zvslist<zvstring> folders;
    for (const zvstring& sub : zvsysfile::ListFolders(source_folder + zvstring("*"), false))
        if (zvsysfile::GetFileSize(source_folder + sub + zvstring("/") + kMarker) > 0)
            folders.Append(sub);
    return folders;
}

bool IsSelected(const zvslist<zvstring>& repaints, const zvstring& sub)
{
    for (const zvstring& name : repaints)
        if (name == sub)
            return true;
    return false;
}

// "<target><folder>" made when missing, with a copy of the folder's marker (a missing marker is
// not copied and not reported); false when the run failed at it.
bool CopyRepaintMarker(convert_aircraft& worker, const convert_texture_paths& paths, const zvstring& folder)
{
    const zvstring target = paths.TargetFolder + folder;
    // The folder is a repaint because its marker was there: one gone since is a missing file.
    return worker.MakeFolder(target) && worker.CopyInto(paths.SourceFolder + folder + kMarker, target + kMarker, false);
}
}  // namespace

// A ready normal image to two channels: each pixel's first three samples as a unit vector.
zvimage convert_aircraft::NormalFromImage(const zvimage& image)
{
    zvimage result;
    if (!convert_samples::Readable(image))
        return result;
    result.Create(image.width, image.height, 2, 8, zvstring("normal"));
    if (!result.IsValid())
        return result;
    const uint32 last = image.channels - 1;  // grey pictures give one value to all three
    ForEachRow(image.height, [&](uint32 y) {
        for (uint32 x = 0; x < image.width; ++x)
        {
            float64 n[3];
            for (uint32 c = 0; c < 3; ++c)
                n[c] = float64(convert_samples::Byte(image, x, y, std::min(c, last))) * 2.0 / 255.0 - 1.0;
            const float64 length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            uint8* out = PixelAt(result, x, y);
            for (uint32 c = 0; c < 2; ++c)
                out[c] = uint8(std::clamp(((length > 0.0 ? n[c] / length : 0.0) + 1.0) * 127.5, 0.0, 255.0));
        }
    });
    return result;
}

// The height field of the second channel (the only one of a grey picture) to normals, with
// wrap-around at all four edges.
zvimage convert_aircraft::NormalFromBump(const zvimage& image, float64 scaling)
{
    zvimage result;
    if (!convert_samples::Readable(image))
        return result;
    result.Create(image.width, image.height, 2, 8, zvstring("normal"));
    if (!result.IsValid())
        return result;
    const uint32 w = image.width;
    const uint32 h = image.height;
    const uint32 channel = image.channels >= 2 ? 1 : 0;
    const float64 z = image.bits_per_channel == 8 ? 255.0 : 65280.0;
    ForEachRow(h, [&](uint32 y) {
        const uint32 above = y == 0 ? h - 1 : y - 1;
        const uint32 below = y + 1 == h ? 0 : y + 1;
        for (uint32 x = 0; x < w; ++x)
        {
            const uint32 left = x == 0 ? w - 1 : x - 1;
            const uint32 right = x + 1 == w ? 0 : x + 1;
            const auto p = [&](uint32 px, uint32 py) {
                return float64(convert_samples::Raw(image, px, py, channel));
            };
            const float64 gx = 2.0 * (p(left, y) - p(right, y)) + p(left, above) + p(left, below) -
                               p(right, above) - p(right, below);
            const float64 gy = 2.0 * (p(x, below) - p(x, above)) + p(left, below) + p(right, below) -
                               p(left, above) - p(right, above);
            const float64 nx = gx * scaling;
            const float64 ny = gy * scaling;
            const float64 length = std::sqrt(nx * nx + ny * ny + z * z);
            uint8* out = PixelAt(result, x, y);
            out[0] = uint8(std::clamp((nx / length + 1.0) * 127.5, 0.0, 255.0));
            out[1] = uint8(std::clamp((ny / length + 1.0) * 127.5, 0.0, 255.0));
        }
    });
    return result;
}

namespace
{
// The images one colour map mixes, each read once and all at the same time (decoding a picture is
// work for one thread); the mixing then takes them in its own order.
class source_images
{
public:
    void Want(const zvstring& name)
    {
        for (const zvstring& known : names)
            if (known == name)
                return;
        names.push_back(name);
    }

    // The first file that is there but does not decode, empty when every one read.
    zvstring Load(const convert_texture_paths& paths)
    {
        images.resize(names.size());
        std::vector<zvstring> unreadable(names.size());
        zvsysthread::ParallelForDynamic(names.size(), 0, [&](uint64 i) {
            convert_aircraft::LoadSourceImage(images[i], paths, names[i], &unreadable[i]);
        });
        for (const zvstring& file : unreadable)
            if (!file.IsEmpty())
                return file;
        return zvstring();
    }

    // Whether an image of that name was found, and so read (it may have failed to decode).
    bool Wanted(const zvstring& name) const
    {
        for (const zvstring& known : names)
            if (known == name)
                return true;
        return false;
    }

    // An invalid image for a name that was not wanted.
    const zvimage& Get(const zvstring& name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return images[i];
        return none;
    }

private:
    std::vector<zvstring> names;
    std::vector<zvimage> images;
    zvimage none;
};

// Every source of that channel whose image exists, stretched over the basemap through mix; each
// raises the size hint to its width.
template <typename F>
void MixColourMapPass(zvimage& basemap, const convert_texture& texture, const convert_texture_paths& paths,
                      const source_images& loaded, const char* channel, const zvstring_literal& format,
                      uint32& hint, const F& mix)
{
    for (const convert_texture_source& source : texture.Sources)
    {
        if (source.Channel != zvstring(channel) || convert_aircraft::FindSourceImage(paths, source.Name) <= 0)
            continue;
        const zvimage& image = loaded.Get(source.Name);
        hint = std::max(hint, image.width);
        convert_aircraft::LogImageSizeChannels(format, source.Name, image.width, image.height, image.channels);
        if (Mixable(image))
            ForEachStretched(basemap, image, mix);
    }
}

bool PowerOfTwo(uint32 n) { return n != 0 && (n & (n - 1)) == 0; }

// The side ReduceImage leaves of a square side-by-side map: halved while above the limit.
uint32 ReducedSide(uint32 side, int32 limit)
{
    const uint32 bound = limit > 0 ? uint32(limit) : 1u;
    while (side > bound && side % 2 == 0)
        side /= 2;
    return side;
}

// Every pixel of the image repeated over a square block, the image's side grown to side; an
// invalid image without the memory for it.
zvimage Replicated(const zvimage& image, uint32 side)
{
    zvimage grown(side, side, image.channels, 8, image.name);
    if (!grown.IsValid() || image.width == 0)
        return zvimage();
    const uint32 block = side / image.width;
    ForEachRow(side, [&](uint32 y) {
        for (uint32 x = 0; x < side; ++x)
            std::memcpy(PixelAt(grown, x, y), PixelAt(image, x / block, y / block), image.channels);
    });
    return grown;
}

// The side the colour map is drawn at. Where every image drawn into it has sides that are powers
// of two no larger than the map's and tiles once, each image texel covers whole square blocks of
// the full map, so the map is the same picture at the largest image's side, repeated blockwise;
// halving averages equal pixels, so the reduced map has the same bytes. Anything else draws at
// the full side.
uint32 ExactGrid(uint32 side, const convert_texture& texture, const source_images& loaded)
{
    if (!PowerOfTwo(side))
        return side;
    uint32 grid = 0;
    const auto fits = [&](const zvimage& image) {
        if (!PowerOfTwo(image.width) || !PowerOfTwo(image.height) || image.width > side || image.height > side)
            return false;
        grid = std::max({grid, image.width, image.height});
        return true;
    };
    // The images found were read for the map: only those can be drawn.
    for (const convert_texture_source& source : texture.Sources)
    {
        const bool diffuse = source.Channel == kDiffuse;
        if (!diffuse && source.Channel != zvstring("specular") && source.Channel != zvstring("ambient"))
            continue;
        const zvimage& image = loaded.Get(source.Name);
        if (!Mixable(image))
            continue;
        if (!fits(image))
            return side;
        const zvstring mask_name = source.Name + zvstring("_mask");
        if (diffuse && loaded.Wanted(mask_name))
        {
            // The weight tiles the source inside its mask.
            if (source.Weight != 1.0)
                return side;
            const zvimage& mask = loaded.Get(mask_name);
            if (mask.IsValid() && !fits(mask))
                return side;
        }
    }
    return grid == 0 ? side : grid;
}
}  // namespace

void convert_aircraft::ConvertColourMap(convert_texture& texture, const convert_texture_paths& paths)
{
    source_images loaded;
    for (const convert_texture_source& source : texture.Sources)
    {
        const bool diffuse = source.Channel == kDiffuse;
        if ((!diffuse && source.Channel != zvstring("specular") && source.Channel != zvstring("ambient")) ||
            FindSourceImage(paths, source.Name) <= 0)
            continue;
        loaded.Want(source.Name);
        const zvstring mask_name = source.Name + zvstring("_mask");
        if (diffuse && FindSourceImage(paths, mask_name) > 0)
            loaded.Want(mask_name);
    }
    const zvstring unreadable = loaded.Load(paths);
    if (!unreadable.IsEmpty())
    {
        ReportUnreadableImage(unreadable);
        return;
    }

    uint32 channels = 3;
    for (const convert_texture_source& source : texture.Sources)
    {
        if (source.Channel != kDiffuse || FindSourceImage(paths, source.Name) <= 0)
            continue;
        const zvimage& image = loaded.Get(source.Name);
        if (image.IsValid() && image.channels == 4)
        {
            channels = 4;
            break;
        }
    }

    const uint32 side = ColourMapSize > 0 ? ColourMapSize : 1;
    const uint32 grid = ExactGrid(side, texture, loaded);
    zvimage basemap(grid, grid, channels, 8, zvstring("basemap"));
    if (!basemap.IsValid())
        return;
    uint32 hint = 32;
    bool first = true;
    for (const convert_texture_source& source : texture.Sources)
    {
        if (source.Channel != kDiffuse)
            continue;
        const zvstring mask_name = source.Name + zvstring("_mask");
        const bool has_mask = FindSourceImage(paths, mask_name) > 0;
        if (FindSourceImage(paths, source.Name) > 0)
        {
            const zvimage& image = loaded.Get(source.Name);
            hint = std::max(hint, image.width);
            if (has_mask)
            {
                const zvimage& mask = loaded.Get(mask_name);
                if (Mixable(image))
                    DrawMasked(basemap, image, mask, source.Weight, first);
            }
            else if (Mixable(image))
                ForEachStretched(basemap, image, [&](uint8* out, const uint8* in, uint32 in_channels) {
                    CopyColour(out, basemap.channels, in, in_channels);
                });
        }
        first = false;
    }

    // Specular maps add by their own alpha (fully without one); ambient maps multiply.
    MixColourMapPass(basemap, texture, paths, loaded, "specular", "mixing specular map '%s'= %ux%u %u\n", hint,
                     [](uint8* out, const uint8* in, uint32 in_channels) {
                         const float64 a = in_channels == 4 ? in[3] / 255.0 : 1.0;
                         for (uint32 c = 0; c < 3; ++c)
                             out[c] = uint8(std::clamp(in[c] / 255.0 * a + out[c] / 255.0, 0.0, 1.0) * 255.0 + 0.5);
                     });
    MixColourMapPass(basemap, texture, paths, loaded, "ambient", "mixing ambient map '%s'= %ux%u %u\n", hint,
                     [](uint8* out, const uint8* in, uint32) {
                         for (uint32 c = 0; c < 3; ++c)
                             out[c] = uint8(in[c] / 255.0 * out[c] + 0.5);
                     });

    const int32 limit = int32(std::min<int64>(hint, texture.MaxTextureSize));
    const uint32 reduced = ReducedSide(side, limit);
    if (grid < reduced)
    {
        // Without the memory for the grown map nothing is saved, as without the map itself.
        basemap = Replicated(basemap, reduced);
        if (!basemap.IsValid())
            return;
    }
    ReduceImage(basemap, limit);
    LogImageSizeChannels("saving colormap '%s'= %ux%u %u\n", texture.Name, basemap.width, basemap.height,
                         basemap.channels);
    if (paths.RepaintFolder.IsEmpty())
    {
        // Unsigned 32-bit arithmetic, each division truncating.
        const uint32 pixels = basemap.width * basemap.height;
        const bool mobile_blocks = texture.Compress && TargetMobile;
        AddTextureBytes(mobile_blocks ? pixels / 2 * 4 / 3
                                      : PlainTextureBytes(basemap.width, basemap.height, basemap.channels,
                                                          texture.Compress));
    }
    // A stop while the map was drawn, or a source gone while it was read: nothing is written.
    if (Controller->IsStopped() || !SourceFilesPresent(texture, paths))
        return;
    SaveTextureFile(basemap, paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension,
                    TextureFormatCode(texture.Compress));
}

void convert_aircraft::CreateNormalMap(convert_texture& texture, const convert_texture_paths& paths)
{
    zvimage::LogInfo("creating normal map '%s'\n", texture.Name);
    Controller->SetAction(zvstring("loading"));
    zvimage result;
    for (const convert_texture_source& source : texture.Sources)
    {
        if (FindSourceImage(paths, source.Name) <= 2)
            continue;
        // Only the folder being converted: a repaint does not take the base folder's height field.
        const zvstring path = paths.SourceFolder + paths.RepaintFolder + source.Name;
        const zvimage picture = zvimage::LoadAnyFormat(path, true);
        const zvstring file = ChosenImageFile(path);
        if (!convert_samples::Readable(picture) && !file.IsEmpty())
        {
            ReportUnreadableImage(file);
            Controller->AddProgress(1.0);
            return;
        }
        if (EndsWith(source.Name, "_normal"))
            result = NormalFromImage(picture);
        else if (EndsWith(source.Name, "_bump"))
        {
            const zvimage& bump = picture;
            zvlog::Print(false, kTag, "bump map    %u %u %u %u\n", bump.width, bump.height, bump.channels,
                         bump.bits_per_channel);
            result = NormalFromBump(bump, texture.BumpMapScaling);
        }
    }
    Controller->AddProgress(0.3);
    // A source gone before or while it was read: reported, and the old map stays as it is.
    if (SourceFilesPresent(texture, paths) && result.IsValid())
    {
        Controller->SetAction(zvstring("resizing"));
        ReduceImage(result, texture.MaxTextureSize);
        Controller->SetAction(zvstring("processing"));
        const zvstring path = paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension;
        LogImageSize("saving normalmap '%s'= %ux%u\n", path, result.width, result.height);
        if (paths.RepaintFolder.IsEmpty())
            AddTextureBytes(uint32(result.width * result.height * 4) / 3);
        // A stop while the map was made: the half-made map is not written.
        if (!Controller->IsStopped())
            SaveTextureFile(result, path, 2);
    }
    Controller->AddProgress(0.7);
}

zvstring convert_aircraft::UvMaskSlotName(zvxglmaterial& material)
{
    for (zv_zvtexture_index_pair& slot : material.GetTextureList())
        if (slot.GetChannel() == kDiffuse)
            return slot.GetName();
    return zvstring();
}

void convert_aircraft::RenderUvMask(zvxglscene& scene, zvxglmaterial& material, const convert_texture_paths& paths)
{
    RenderUvMasks(scene, {{&material, UvMaskSlotName(material)}}, paths);
}

void convert_aircraft::RenderUvMasks(zvxglscene& scene,
                                     const std::vector<std::pair<zvxglmaterial*, zvstring>>& masks,
                                     const convert_texture_paths& paths)
{
    // One file per name: the masks of one name are drawn in order (the last one stays), the names
    // at the same time (drawing and writing a mask is work for one thread).
    std::vector<std::vector<size_t>> by_name;
    for (size_t i = 0; i < masks.size(); ++i)
    {
        size_t g = 0;
        while (g < by_name.size() && masks[by_name[g].front()].second != masks[i].second)
            ++g;
        if (g == by_name.size())
            by_name.emplace_back();
        by_name[g].push_back(i);
    }
    zvsysthread::ParallelForDynamic(by_name.size(), 0, [&](uint64 g) {
        for (const size_t i : by_name[g])
            RenderOneUvMask(scene, *masks[i].first, masks[i].second, paths);
    });
}

void convert_aircraft::RenderOneUvMask(zvxglscene& scene, zvxglmaterial& material, const zvstring& slot_name,
                                       const convert_texture_paths& paths)
{
    // The mask is written into the source folder: a name that could leave it is refused.
    if (!IsSafeTextureName(slot_name))
    {
        zvlog::Print(true, kTag, "(unsafe texture name '%s' refused)\n", slot_name);
        return;
    }

    constexpr uint32 kSide = 2048;
    zvimage mask(kSide, kSide, 3, 8, zvstring("uvmap"));
    if (!mask.IsValid())
        return;
    const auto pixel = [](float32 t) -> int32 {
        const float32 p = float32(kSide) * t;
        if (!(p > 0.0f))
            return 0;
        return p >= float32(kSide - 1) ? int32(kSide - 1) : int32(p);
    };
    // The corners first, in drawing order; then bands of rows filled side by side, each band
    // drawing every triangle in that order (a later triangle over an earlier one, as drawn whole).
    std::vector<std::array<int32, 6>> corners;
    zvslist<zvxgltriangle> triangles;
    for (zvxglgeometry* geometry : scene.geometry_list)
    {
        Controller->SetItem(geometry->name);
        Controller->SetAction(zvstring("rendering"));
        for (zvxglpatch* patch : geometry->GetPatchList())
        {
            if (patch->material != &material)
                continue;
            patch->GetTriangleList(triangles, 0);
            for (const zvxgltriangle& t : triangles)
            {
                const zvvector4f a = patch->GetTexCoord0(t.a);
                const zvvector4f b = patch->GetTexCoord0(t.b);
                const zvvector4f c = patch->GetTexCoord0(t.c);
                corners.push_back({pixel(a.x), pixel(a.y), pixel(b.x), pixel(b.y), pixel(c.x), pixel(c.y)});
            }
        }
    }
    constexpr uint32 kBandRows = 64;
    zvsysthread::ParallelForDynamic(kSide / kBandRows, 0, [&](uint64 band) {
        const uint32 first = uint32(band) * kBandRows;
        for (const std::array<int32, 6>& t : corners)
            mask.FillTriangleRows(t[0], t[1], t[2], t[3], t[4], t[5], 255, 255, 255, first, first + kBandRows);
    });
    SavePicture(paths.SourceFolder + slot_name + zvstring("_mask.png"),
                [&mask](const zvstring& temporary) { return mask.SavePng(temporary, false, true, false, true); });
}

zvslist<zvstring> convert_aircraft::CollectRepaintFolders(const convert_texture_paths& paths)
{
    zvslist<zvstring> selected;
    for (const zvstring& sub : ListRepaintFolders(paths.SourceFolder))
    {
        const zvstring folder = sub + zvstring("/");
        for (const zvstring& file : zvsysfile::ListFiles(paths.SourceFolder + folder, zvstring("*.*"), true, false))
        {
            zvstring lower = file;
            lower.ToLower();
            // The repaint's own preview and template, and what an interrupted write left behind.
            if (IsConverterOutput(lower) || (lower.Left(1) == zvstring(".") && lower.Find(zvstring(".part-")) > 0))
                continue;
            if (zvsysfile::GetFileSize(paths.SourceFolder + file) < 8)
                Controller->AddReportLine(zvstring("repaint ") + sub +
                                          zvstring(": no matching file in base folder for ") + file);
        }
        if (!IsSelected(TargetSettings.Repaints, sub))
            continue;
        zvlog::Print(false, kTag, "repaint folder: %s\n", folder);
        if (!CopyRepaintMarker(*this, paths, folder))
            break;
        selected.Append(folder);
    }
    return selected;
}

void convert_aircraft::ConvertRepaintTextures(const zvstring&, const convert_texture_paths& paths)
{
    if (Controller->IsStopped())
        return;
    Controller->SetTask(zvstring("Converting repaint textures"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
    TextureJobs.Clear();

    zvslist<zvstring> repaints;
    for (const zvstring& sub : ListRepaintFolders(paths.SourceFolder))
        if (IsSelected(TargetSettings.Repaints, sub))
        {
            zvstring& folder = repaints.Append(sub + zvstring("/"));
            folder.ToLower();
        }

    for (const zvstring& folder : repaints)
        for (const zvstring& file : zvsysfile::ListFiles(paths.SourceFolder + folder, zvstring("*.*"), true, false))
        {
            if (!EndsWith(file, ".bmp") && !EndsWith(file, ".tif") && !EndsWith(file, ".png"))
                continue;
            const bool normal = file.FindNoCase(zvstring("_bump")) > 0 || file.FindNoCase(zvstring("_normal")) > 0;
            zvstring name = file.Left(file.Length() - 4);
            name.ToLower();
            AddTexture(name, normal ? zvstring("normal") : kDiffuse);
        }

    for (const zvstring& folder : repaints)
        if (!CopyRepaintMarker(*this, paths, folder))
            return;
    RecordSourceFiles(paths, repaints);
    if (Controller->IsStopped())
        return;
    // A picture gone from every repaint leaves no job to see its texture: the records show it.
    DropUnlistedRepaintTextures(paths, repaints);
    NoteJobStart("textures", zvstring("repaints"));
    Controller->SetProgressTotal(float64(TextureJobs.count) * float64(repaints.count));
    RunTextureJobs({paths.SourceFolder, paths.TargetFolder, zvstring()}, repaints, false);
}
