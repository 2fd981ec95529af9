// Texture conversion: per-file options, currency against the source images, the assembly of a
// source image from its components, and plain images encoded in the target's format.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_image_samples.h"
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace
{
using convert_pictures::kExtensions;
using convert_pictures::kParts;

using convert_samples::Readable;

// An unsigned value of n bytes in the file's byte order.
uint32 ReadUnsigned(const uint8* b, int32 n, bool big_endian)
{
    uint32 v = 0;
    for (int32 i = 0; i < n; ++i)
        v |= uint32(b[big_endian ? n - 1 - i : i]) << (8 * i);
    return v;
}

// Width x height of the image a job will read, from the file's header alone: what orders the jobs.
// 0 when there is no such image or its header is not understood.
uint64 ImagePixels(const zvstring& path_without_extension)
{
    const char* extension = nullptr;
    if (SourceImageSize(path_without_extension, &extension) <= 0)
        return 0;
    const zvstring path = path_without_extension + zvstring(extension);
    zvslist<uint8> head;
    if (zvsysfile::ReadFileRange(path, head, 0, 32) < 26)
        return 0;
    const uint8* b = head.items;
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return uint64(ReadUnsigned(b + 16, 4, true)) * ReadUnsigned(b + 20, 4, true);
    if (b[0] == 'B' && b[1] == 'M')
    {
        // A negative height stores the rows top down.
        const int64 height = int32(ReadUnsigned(b + 22, 4, false));
        return uint64(ReadUnsigned(b + 18, 4, false)) * uint64(height < 0 ? -height : height);
    }
    const bool big = b[0] == 'M';
    if ((b[0] != 'I' && b[0] != 'M') || b[1] != b[0])
        return 0;
    // The first directory's ImageWidth and ImageLength entries.
    const uint32 directory = ReadUnsigned(b + 4, 4, big);
    zvslist<uint8> entries;
    if (zvsysfile::ReadFileRange(path, entries, directory, 2 + 12 * 64) < 2)
        return 0;
    const uint32 count = std::min<uint32>(ReadUnsigned(entries.items, 2, big), uint32((entries.count - 2) / 12));
    uint64 size[2] = {0, 0};
    for (uint32 i = 0; i < count; ++i)
    {
        const uint8* e = entries.items + 2 + 12 * i;
        const uint32 tag = ReadUnsigned(e, 2, big);
        if (tag == 256 || tag == 257)
        {
            const bool short_value = ReadUnsigned(e + 2, 2, big) == 3;
            size[tag - 256] = ReadUnsigned(e + 8, short_value ? 2 : 4, big);
        }
    }
    return size[0] * size[1];
}
}  // namespace

int64 SourceImageSize(const zvstring& path_without_extension, const char** extension)
{
    for (const char* candidate : kExtensions)
    {
        const int64 size = zvsysfile::GetFileSize(path_without_extension + zvstring(candidate));
        if (size > 32)
        {
            if (extension)
                *extension = candidate;
            return size;
        }
    }
    return -1;
}

bool IsConverterOutput(const zvstring& lower_name)
{
    const auto starts = [&lower_name](const char* prefix) {
        return lower_name.Left(zvstring(prefix).Length()) == zvstring(prefix);
    };
    return (starts("preview_") || starts("repaint_")) && lower_name.Right(4) == zvstring(".tif");
}

int64 convert_aircraft::FindSourceImage(const convert_texture_paths& paths, const zvstring& name)
{
    if (!paths.RepaintFolder.IsEmpty())
    {
        const int64 size = SourceImageSize(paths.SourceFolder + paths.RepaintFolder + name);
        if (size > 0)
            return size;
    }
    return SourceImageSize(paths.SourceFolder + name);
}

bool convert_aircraft::PropertyFileIntact(const zvstring& path)
{
    // A property file's header: type, file mark, the file's own length, where its root starts.
    constexpr uint64 kHeaderBytes = 32;
    zvslist<uint8> head;
    if (zvsysfile::ReadFileRange(path, head, 0, kHeaderBytes) != int64(kHeaderBytes))
        return false;
    uint64 fields[4];
    std::memcpy(fields, head.items, sizeof(fields));  // little-endian, as the file format
    const int64 size = zvsysfile::GetFileSize(path);
    return fields[1] == zv2file::kFileMark && size > 0 && fields[2] == uint64(size) && fields[3] >= kHeaderBytes &&
           fields[3] < uint64(size);
}

zvstring convert_aircraft::ChosenImageFile(const zvstring& path_without_extension)
{
    const char* extension = nullptr;
    if (SourceImageSize(path_without_extension, &extension) <= 0)
        return zvstring();
    return path_without_extension + zvstring(extension);
}

bool convert_aircraft::PictureDecodes(const zvstring& path)
{
    // A picture not made yet is simply to be made: no loader error for it.
    if (zvsysfile::GetFileSize(path) <= 0)
        return false;
    zvstring lower = path;
    lower.ToLower();
    const zvstring extension = lower.Right(4);
    zvimage picture;
    int32 result = 0;
    if (extension == zvstring(".tif"))
        result = picture.LoadTif(path, false, false);
    else if (extension == zvstring(".png"))
        result = picture.LoadPng(path, false, false);
    else if (extension == zvstring(".bmp"))
        result = picture.LoadBmp(path, false, false);
    return result == 1 && Readable(picture);
}

zvstring convert_aircraft::FindEmptySourceImage(const convert_texture& texture, const convert_texture_paths& paths)
{
    zvslist<zvstring> folders;
    if (!paths.RepaintFolder.IsEmpty())
        folders.Append(paths.SourceFolder + paths.RepaintFolder);
    folders.Append(paths.SourceFolder);
    for (const convert_texture_source& source : texture.Sources)
        for (const zvstring& folder : folders)
            for (const char* part : kParts)
            {
                const zvstring base = folder + source.Name + zvstring(part);
                // Another format of the name above the picture minimum is what the loader takes.
                if (SourceImageSize(base) > 0)
                    continue;
                for (const char* extension : kExtensions)
                    if (zvsysfile::GetFileSize(base + zvstring(extension)) >= 0)
                        return base + zvstring(extension);
            }
    return zvstring();
}

bool convert_aircraft::SourceFilesPresent(const convert_texture& texture, const convert_texture_paths& paths)
{
    bool present = true;
    for (const convert_found_file& found : texture.FoundFiles)
        if (found.RepaintFolder == paths.RepaintFolder && zvsysfile::GetFileSize(found.Path) < 0)
        {
            ReportMissingFile(found.Path);
            present = false;
        }
    return present;
}

void convert_aircraft::LoadSourceImage(zvimage& image, const convert_texture_paths& paths, const zvstring& name,
                                       zvstring* unreadable)
{
    zvimage parts[5];
    uint64 side = 0;
    image.Clear();
    zvstring found[5];
    SourcePartPaths(paths, name, found);
    for (int k = 0; k < 5; ++k)
    {
        if (found[k].IsEmpty())
            continue;
        parts[k] = zvimage::LoadAnyFormat(found[k], true);
        if (!Readable(parts[k]))
        {
            // A file that is there but does not decode: named, and nothing is made of the source.
            // One gone since it was found is the job's missing file.
            const zvstring file = ChosenImageFile(found[k]);
            if (!file.IsEmpty())
            {
                if (unreadable)
                    *unreadable = file;
                return;
            }
            parts[k].Clear();
        }
        else if (parts[k].width > side)
            side = parts[k].width;
    }
    if (side == 0 || side * side > zvimage::kMaxPixelCount)
        return;
    const zvimage& base = parts[0];
    const zvimage& alpha = parts[1];
    const bool has_base = base.IsValid();
    // One- and two-channel pictures are grey, the second channel their alpha.
    const bool four = alpha.IsValid() || (has_base && (base.channels > 3 || base.channels == 2));
    const uint32 channels = four ? 4 : 3;
    image.Create(uint32(side), uint32(side), channels, 8, zvstring("base_image"));
    if (!image.IsValid())
        return;
    // Each part's column for every result column, worked out once: (x w / s).
    std::vector<uint64> columns[5];
    for (int k = 0; k < 5; ++k)
        if (parts[k].IsValid())
        {
            columns[k].resize(side);
            for (uint64 x = 0; x < side; ++x)
                columns[k][x] = x * parts[k].width / side;
        }
    // Row by row on whichever thread is free: each row writes only its own pixels.
    zvsysthread::ParallelForDynamic(side, 0, [&](uint64 y) {
        uint64 rows[5] = {};
        for (int k = 0; k < 5; ++k)
            rows[k] = y * parts[k].height / side;
        const auto sample = [&](int k, uint64 x, uint32 channel) {
            return convert_samples::Byte(parts[k], columns[k][x], rows[k], channel);
        };
        uint8* out = image.pixels.items + y * side * channels;
        for (uint64 x = 0; x < side; ++x, out += channels)
        {
            if (has_base)
            {
                const uint32 c = base.channels;
                out[0] = sample(0, x, 0);
                out[1] = c >= 3 ? sample(0, x, 1) : out[0];
                out[2] = c >= 3 ? sample(0, x, 2) : out[0];
                if (four)
                    out[3] = c == 4 ? sample(0, x, 3) : (c == 2 ? sample(0, x, 1) : uint8(255));
            }
            if (alpha.IsValid())
                out[3] = sample(1, x, 0);
            for (uint32 k = 0; k < 3; ++k)
                if (parts[2 + k].IsValid())
                    out[k] = sample(int(2 + k), x, 0);
        }
    });
}

void convert_aircraft::ReduceImage(zvimage& image, int32 maximum)
{
    const uint32 limit = maximum > 0 ? uint32(maximum) : 1u;
    while (image.width > limit || image.height > limit)
    {
        const uint32 width = image.width;
        const uint32 height = image.height;
        if (width % 2 == 0 && height % 2 == 0)
            image.ResizeToHalf();
        else
        {
            // 2 x 2 averaging needs even sides; the cubic resize takes any.
            zvimage half = image.Resized(width > 1 ? width / 2 : 1, height > 1 ? height / 2 : 1, false);
            if (half.IsValid())
            {
                half.name = image.name;
                image = std::move(half);
            }
        }
        if (image.width == width && image.height == height)
            break;
    }
}

bool convert_aircraft::IsSafeTextureName(const zvstring& name)
{
    if (name.IsEmpty())
        return true;
    if (name[0] == u'/' || name[0] == u'\\' || (name.Length() >= 2 && name[1] == u':'))
        return false;
    int64 start = 0;
    for (int64 i = 0; i <= name.Length(); ++i)
    {
        if (i < name.Length() && name[i] != u'/' && name[i] != u'\\')
            continue;
        if (i - start == 2 && name[start] == u'.' && name[start + 1] == u'.')
            return false;
        start = i + 1;
    }
    return true;
}

int32 convert_aircraft::TextureFormatCode(bool compress) const
{
    if (!compress)
        return 0;
    if (TargetIOS)
        return 5;
    if (TargetAndroid)
        return 11;
    return 1;
}

uint32 convert_aircraft::PlainTextureBytes(uint32 width, uint32 height, uint32 channels, bool compress)
{
    // Unsigned 32-bit arithmetic, each division truncating.
    const uint32 pixels = width * height;
    if (!compress)
        return pixels * channels * 4 / 3;
    if (channels == 4)
        return pixels * 4 / 3;
    return pixels * channels / 6 * 4 / 3;
}

void convert_aircraft::ConvertImage(convert_texture& texture, const convert_texture_paths& paths)
{
    Controller->SetAction(zvstring("loading"));
    zvimage image;
    zvstring unreadable;
    if (texture.Sources.HasItems())
        LoadSourceImage(image, paths, texture.Sources[0].Name, &unreadable);
    Controller->AddProgress(0.2);
    // A source gone before or while it was read: reported, and the old texture stays as it is.
    const bool present = SourceFilesPresent(texture, paths);
    if (present && !unreadable.IsEmpty())
        ReportUnreadableImage(unreadable);
    // A stop while the image was read: the half-made texture is not written.
    else if (present && image.IsValid() && !Controller->IsStopped())
    {
        LogImageSizeChannels("image '%s'= %ux%u %u\n", texture.Sources[0].Name, image.width, image.height,
                             image.channels);
        Controller->SetAction(zvstring("resizing"));
        ReduceImage(image, texture.MaxTextureSize);
        LogImageSize("saving colormap '%s'= %ux%u 3\n", texture.Name, image.width, image.height);
        Controller->SetAction(zvstring("processing"));
        if (paths.RepaintFolder.IsEmpty())
            AddTextureBytes(PlainTextureBytes(image.width, image.height, image.channels, texture.Compress));
        if (!Controller->IsStopped())
            SaveTextureFile(image, paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension,
                            TextureFormatCode(texture.Compress));
    }
    Controller->AddProgress(0.8);
}

void convert_aircraft::ConvertTexture(convert_texture& texture, const convert_texture_paths& paths)
{
    if (Controller->IsStopped())
        return;
    NoteJobStart("texture", paths.RepaintFolder + texture.Name);
    if (!IsSafeTextureName(texture.Name))
    {
        zvlog::Print(true, "convert_aircraft", "(unsafe texture name '%s' refused)\n", texture.Name);
        Controller->AddProgress(1.0);
        return;
    }
    // Currency is judged from what exists: a source gone since the list was made is no reason to
    // call its old texture current.
    if (!SourceFilesPresent(texture, paths))
    {
        Controller->AddProgress(1.0);
        return;
    }
    const texture_check check = CheckTexture(texture, paths);
    if (!check.update)
    {
        Controller->AddProgress(1.0);
        // Current only with a source to be current with: the repaint folder's own picture, or the
        // base folder's, which a repaint without a picture of its own takes.
        if (check.has_source)
            zvimage::LogInfo("%s is current\n", texture.Name);
        else
            zvimage::LogInfo("%s has no source image\n", texture.Name);
        return;
    }
    Controller->SetItem(texture.Name);
    zvimage::LogInfo("%s needs update\n", texture.Name);
    if (texture.Channel.IsEmpty())
        return;
    // An empty picture is no reason to replace a good texture with a stand-in: every target stops.
    if (!check.empty.IsEmpty())
    {
        ReportUnreadableImage(check.empty);
        Controller->AddProgress(1.0);
        return;
    }
    MakeTexture(texture, paths, check.recipe);
}

void convert_aircraft::MakeTexture(convert_texture& texture, const convert_texture_paths& paths,
                                   const zvstring& recipe)
{
    const zvstring output = paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension;
    const zvstring record = TextureRecordPath(output);
    // The old record loses its recipe first: a job that ends without a new texture (it failed, was
    // stopped or the process was killed) leaves the old one out of date, so that it is made again,
    // never taken as made from today's files, and still the converter's, so that it goes with its
    // picture. A record that no longer describes the output claims nothing and goes.
    if (zvsysfile::GetFileSize(record) >= 0)
    {
        zvsysfile::ClearFailure();
        const bool kept = MadeByConverter(output) ? zvsysfile::WriteFile(record, TextureRecord(output, zvstring()))
                                                  : zvsysfile::DeleteFile(record);
        if (!kept)
        {
            ReportFileFailure("cannot write", record, zvsysfile::LastFailure());
            Controller->AddProgress(1.0);
            return;
        }
    }
    const int64 size_before = zvsysfile::GetFileSize(output);
    const uint64 time_before = zvsysfile::GetFileTime(output);
    switch (TextureKind(texture))
    {
    case texture_kind::colour:
        ConvertColourMap(texture, paths);
        break;
    case texture_kind::normal:
        CreateNormalMap(texture, paths);
        break;
    default:
        ConvertImage(texture, paths);
        break;
    }
    // Written is a new file in its place (each write renames a complete file over the old one).
    const int64 size = zvsysfile::GetFileSize(output);
    if (size < 0 || (size == size_before && zvsysfile::GetFileTime(output) == time_before) ||
        !PropertyFileIntact(output))
        return;
    if (TextureFaultHook && TextureFaultHook("texture in place", output))
        return;
    zvsysfile::ClearFailure();
    if (!zvsysfile::WriteFile(record, TextureRecord(output, recipe)))
        ReportFileFailure("cannot write", record, zvsysfile::LastFailure());
}

void convert_aircraft::SkipTwinTexture(convert_texture& texture, const convert_texture_paths& paths)
{
    if (Controller->IsStopped())
        return;
    NoteJobStart("texture", paths.RepaintFolder + texture.Name);
    if (SourceFilesPresent(texture, paths))
        zvimage::LogInfo("%s is current\n", texture.Name);
    Controller->AddProgress(1.0);
}

bool convert_aircraft::ReleaseRepaintTexture(convert_texture& texture, const convert_texture_paths& paths)
{
    // On the desktop target the preview step judges a repaint's preview, once the previews are
    // rendered: a repaint without a picture of its own may have one rendered by then.
    if (texture.Name == zvstring("preview") && TargetDesktop)
        return false;
    return ReleaseUnheldTexture(texture, paths);
}

bool convert_aircraft::ReleaseUnheldTexture(convert_texture& texture, const convert_texture_paths& paths,
                                            const convert_texture* twin)
{
    if (Controller->IsStopped() || !IsSafeTextureName(texture.Name) || HoldsSourcePicture(texture, paths) ||
        (twin && HoldsSourcePicture(*twin, paths)))
        return false;
    // A picture found when the jobs were listed and gone now is a missing file: the job names it.
    for (const convert_found_file& found : texture.FoundFiles)
        if (found.RepaintFolder == paths.RepaintFolder)
            return false;
    if (zvsysfile::GetFileSize(paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension) < 0)
        return false;
    NoteJobStart("texture", paths.RepaintFolder + texture.Name);
    DropRepaintTexture(texture.Name, paths);
    Controller->AddProgress(1.0);
    return true;
}

void convert_aircraft::DropRepaintTexture(const zvstring& name, const convert_texture_paths& paths)
{
    const zvstring output = paths.TargetFolder + paths.RepaintFolder + name + TextureExtension;
    const zvstring line = zvstring("repaint ") + paths.RepaintFolder.Left(paths.RepaintFolder.Length() - 1) +
                          zvstring(": no picture of ") + name;
    // Without a record of its own making the file is someone's work: it stays.
    if (!MadeByConverter(output))
    {
        const zvstring kept = line + zvstring(", kept ") + output + zvstring(" (not made by the converter)");
        zvlog::Print(false, "convert_aircraft", "%s\n", kept);
        Controller->AddReportLine(kept);
        return;
    }
    // The texture first: a record left alone describes nothing, but a texture left alone would
    // count as put there by hand from then on.
    const zvstring record = TextureRecordPath(output);
    for (const zvstring& file : {output, record})
    {
        zvsysfile::ClearFailure();
        if (!zvsysfile::DeleteFile(file))
        {
            ReportFileFailure("cannot write", file, zvsysfile::LastFailure());
            return;
        }
    }
    const zvstring removed = line + zvstring(", removed ") + output;
    zvlog::Print(false, "convert_aircraft", "%s\n", removed);
    Controller->AddReportLine(removed);
}

void convert_aircraft::DropUnlistedRepaintTextures(const convert_texture_paths& paths,
                                                   const zvslist<zvstring>& repaints)
{
    const zvstring tail = TextureExtension + zvstring(".sources");
    for (const zvstring& folder : repaints)
        for (const zvstring& file : zvsysfile::ListFiles(paths.TargetFolder + folder, zvstring("*.*"), true, false))
        {
            if (Controller->IsStopped())
                return;
            if (file.Left(1) != zvstring(".") || file.Length() <= tail.Length() + 1 ||
                file.Right(tail.Length()) != tail)
                continue;
            const zvstring name = file.Mid(1, file.Length() - 1 - tail.Length());
            // The preview step makes the repaint's preview; a listed name is its job's to judge.
            bool listed = name == zvstring("preview");
            for (const convert_texture& texture : TextureJobs)
                listed = listed || texture.Name.CompareNoCase(name) == 0;
            const convert_texture_paths folder_paths{paths.SourceFolder, paths.TargetFolder, folder};
            if (!listed && IsSafeTextureName(name) &&
                zvsysfile::GetFileSize(paths.TargetFolder + folder + name + TextureExtension) >= 0)
                DropRepaintTexture(name, folder_paths);
        }
}

void convert_aircraft::ResolveTextureOptions(convert_texture& texture) const
{
    int32 maximum = ModelSettings.MaxTextureSize;
    float64 bump = ModelSettings.BumpMapScaling;
    bool compress = true;
    for (const convert_texture_settings& option : TargetSettings.FileOptions)
    {
        bool listed = false;
        for (const zvstring& file : option.Files)
            listed = listed || file == texture.Name;
        if (!listed)
            continue;
        if (option.MaxTextureSize > 0)
            maximum = option.MaxTextureSize;
        if (option.BumpMapScaling > 0.01)
            bump = option.BumpMapScaling;
        if (!option.Compress)
            compress = false;
    }
    texture.MaxTextureSize = maximum;
    texture.BumpMapScaling = bump;
    texture.Compress = compress;
}

void convert_aircraft::ConvertTextures(const zvstring& aircraft_name, const convert_texture_paths& paths)
{
    if (Controller->IsStopped())
        return;
    Controller->SetTask(zvstring("Converting textures"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());

    for (convert_texture& texture : TextureJobs)
        ResolveTextureOptions(texture);

    const zvstring own_preview = zvstring("preview_") + aircraft_name;
    const zvstring preview_source = FindSourceImage(paths, own_preview) > 0 ? own_preview
                                    : FindSourceImage(paths, zvstring("preview")) > 0 ? zvstring("preview")
                                                                                       : zvstring();
    if (!preview_source.IsEmpty())
    {
        convert_texture& preview = AppendTexture(TextureJobs, "preview", "preview", true);
        preview.AppendSource(preview_source, zvstring("preview"));
        preview.MaxTextureSize = 2048;
    }

    CheckMissingTextures(paths);
    CheckTextureFiles(paths.SourceFolder);
    // An unreadable image stops the run before anything of the target is touched.
    if (Controller->IsStopped())
        return;
    const zvslist<zvstring> repaints = CollectRepaintFolders(paths);
    CopyInto(paths.SourceFolder + zvstring("repaint.zvr"), paths.TargetFolder + zvstring("repaint.zvr"), true);
    RecordSourceFiles(paths, repaints);
    if (Controller->IsStopped())
        return;
    NoteJobStart("textures", aircraft_name);
    Controller->SetProgressTotal(float64(TextureJobs.count) * float64(repaints.count + 1));

    // The report is the worker thread's alone: refused names are reported before the jobs start.
    for (const convert_texture& texture : TextureJobs)
        if (!IsSafeTextureName(texture.Name))
            Controller->AddReportLine(zvstring("unsafe texture name: ") + texture.Name);

    RunTextureJobs(paths, repaints, true);
}

void convert_aircraft::RunTextureJobs(const convert_texture_paths& paths, const zvslist<zvstring>& repaints,
                                      bool with_base)
{
    // Records of one Name write one file: they go into one job, in list order.
    std::vector<std::vector<int64>> groups;
    for (int64 i = 0; i < TextureJobs.count; ++i)
    {
        size_t g = 0;
        while (g < groups.size() && TextureJobs[groups[g].front()].Name != TextureJobs[i].Name)
            ++g;
        if (g == groups.size())
            groups.emplace_back();
        groups[g].push_back(i);
    }
    // A job per group and folder: the base and each repaint folder write files of their own, so they
    // may run at once; the records of one group stay together, in list order. Largest first: the
    // long jobs start at once and the short ones fill the cores around them.
    struct job
    {
        size_t group;
        int64 repaint;  // -1: the base folder
        uint64 pixels;
    };
    std::vector<job> jobs;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const auto pixels_in = [&](const zvstring& folder) {
            uint64 total = 0;
            for (const int64 index : groups[g])
                for (const convert_texture_source& source : TextureJobs[index].Sources)
                    total += ImagePixels(paths.SourceFolder + folder + source.Name);
            return total;
        };
        const uint64 base = pixels_in(zvstring());
        if (with_base)
            jobs.push_back({g, -1, base});
        for (int64 r = 0; r < repaints.count; ++r)
        {
            // A repaint folder without images of its own is only looked at.
            const uint64 own = pixels_in(repaints[r]);
            jobs.push_back({g, r, own > 0 ? std::max(base, own) : 0});
        }
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const job& a, const job& b) { return a.pixels > b.pixels; });

    zvsysthread::ParallelForDynamic(jobs.size(), 0, [&](uint64 k) {
        const job& j = jobs[k];
        bool released = false;
        for (const int64 index : groups[j.group])
        {
            convert_texture& texture = TextureJobs[index];
            const convert_texture_paths folder =
                j.repaint < 0 ? paths
                              : convert_texture_paths{paths.SourceFolder, paths.TargetFolder, repaints[j.repaint]};
            if (j.repaint >= 0 && !with_base)
            {
                Controller->SetItem(texture.Name);
                Controller->SetItem(folder.RepaintFolder + texture.Name);
            }
            // The group's first record makes the file; a later one would only make it again from
            // another recipe, on every run.
            if (index != groups[j.group].front())
            {
                // The file the first record let go is not current for the others either.
                if (released)
                    Controller->AddProgress(1.0);
                else
                    SkipTwinTexture(texture, folder);
            }
            else if (j.repaint >= 0 && ReleaseRepaintTexture(texture, folder))
                released = true;
            else
                ConvertTexture(texture, folder);
        }
    });
}
