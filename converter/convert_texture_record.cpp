// Whether a texture is current: the files its job reads for a folder, and the record kept beside
// each output of what it was made from. A run compares the record with what the output would be
// made from now, as a build tool compares its log of commands and inputs: any difference (another
// file chosen, a file edited, an option or a mask changed) makes the texture again.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"

#include <cstring>
#include <iterator>

namespace
{
using convert_pictures::kExtensions;
using convert_pictures::kParts;
// Raised whenever what a texture is made from, or how, changes meaning: every output is made again.
constexpr zvstring_literal kRecordHeader("zv texture sources 1\n");

bool IsColourMapChannel(const zvstring& channel)
{
    return channel == zvstring("diffuse") || channel == zvstring("specular") || channel == zvstring("ambient");
}

// The sources whose pictures the job reads, by kind: a plain image reads its first one only.
template <typename F>
void ForEachReadSource(convert_aircraft::texture_kind kind, const convert_texture& texture, const F& visit)
{
    for (int64 i = 0; i < texture.Sources.count; ++i)
    {
        const convert_texture_source& source = texture.Sources[i];
        if (kind == convert_aircraft::texture_kind::plain && i > 0)
            break;
        if (kind == convert_aircraft::texture_kind::colour && !IsColourMapChannel(source.Channel))
            continue;
        visit(source);
    }
}

// A name or path on one line of the record, one way only.
void AppendEscaped(zvstring& out, const zvstring& text)
{
    for (int64 i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        if (c == u'\\')
            out += zvstring_literal("\\\\");
        else if (c == u'\n')
            out += zvstring_literal("\\n");
        else if (c == u'\r')
            out += zvstring_literal("\\r");
        else
            out += c;
    }
}

void AppendNumber(zvstring& out, uint64 value)
{
    out += ' ';
    out += zvstring::FromUint64(value, 0, 10);
}

void AppendBits(zvstring& out, float64 value)
{
    uint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    out += ' ';
    out += zvstring::FromUint64(bits, 16, 16);
}

// The record's line that names an output by its size and time as it is on disk now.
zvstring OutputLine(const zvstring& output)
{
    zvstring line("output");
    AppendNumber(line, uint64(zvsysfile::GetFileSize(output)));
    AppendNumber(line, zvsysfile::GetFileTime(output));
    line += '\n';
    return line;
}

zvslist<uint8> Utf8(const zvstring& text)
{
    zvslist<uint8> bytes;
    zvsysfile::EncodeUtf8(text, bytes, true);
    return bytes;
}

bool HoldsAt(const zvslist<uint8>& bytes, int64 at, const zvslist<uint8>& part)
{
    return at + part.count <= bytes.count && std::memcmp(bytes.items + at, part.items, size_t(part.count)) == 0;
}

// FNV-1a over the file's bytes; 0 when it cannot be read.
uint64 ContentHash(const zvstring& path)
{
    zvslist<uint8> bytes;
    if (zvsysfile::ReadFileRange(path, bytes, 0, 0) < 0)
        return 0;
    uint64 hash = 14695981039346656037ull;
    for (int64 i = 0; i < bytes.count; ++i)
        hash = (hash ^ bytes.items[i]) * 1099511628211ull;
    return hash;
}
}  // namespace

convert_aircraft::texture_kind convert_aircraft::TextureKind(const convert_texture& texture) const
{
    if (texture.Channel.IsEmpty())
        return texture_kind::none;
    if (texture.Channel == zvstring("diffuse") && IsMobileTarget())
        return texture_kind::colour;
    if (texture.Channel == zvstring("normal"))
        return texture_kind::normal;
    return texture_kind::plain;
}

void convert_aircraft::SourcePartPaths(const convert_texture_paths& paths, const zvstring& name,
                                       zvstring (&parts)[5])
{
    const zvstring own = paths.SourceFolder + paths.RepaintFolder + name;
    bool own_picture = false;
    for (size_t k = 0; k < std::size(kParts); ++k)
    {
        parts[k] = own + zvstring(kParts[k]);
        if (!ChosenImageFile(parts[k]).IsEmpty())
        {
            own_picture = own_picture || k == 0;
            continue;
        }
        parts[k] = zvstring();
        // A repaint's own picture keeps its colours: the base's channel pictures would replace them.
        if (paths.RepaintFolder.IsEmpty() || (k >= 2 && own_picture))
            continue;
        const zvstring base = paths.SourceFolder + name + zvstring(kParts[k]);
        if (!ChosenImageFile(base).IsEmpty())
            parts[k] = base;
    }
}

std::vector<convert_job_file> convert_aircraft::JobFiles(const convert_texture& texture,
                                                         const convert_texture_paths& paths) const
{
    std::vector<convert_job_file> files;
    const auto add_parts = [&](const zvstring& name, bool by_content) {
        zvstring parts[5];
        SourcePartPaths(paths, name, parts);
        for (const zvstring& part : parts)
            if (!part.IsEmpty())
            {
                const zvstring file = ChosenImageFile(part);
                if (!file.IsEmpty())
                    files.push_back({file, name, by_content});
            }
    };
    const texture_kind kind = TextureKind(texture);
    ForEachReadSource(kind, texture, [&](const convert_texture_source& source) {
        switch (kind)
        {
        case texture_kind::none:
            break;
        case texture_kind::plain:
            add_parts(source.Name, false);
            break;
        case texture_kind::colour:
            // The map draws only sources whose picture is there, each through its mask when it has one.
            if (FindSourceImage(paths, source.Name) <= 0)
                break;
            add_parts(source.Name, false);
            if (source.Channel == zvstring("diffuse"))
            {
                const zvstring mask = source.Name + zvstring("_mask");
                if (FindSourceImage(paths, mask) > 0)
                    add_parts(mask, true);
            }
            break;
        case texture_kind::normal:
        {
            // Read from the folder being converted alone.
            if (FindSourceImage(paths, source.Name) <= 2)
                break;
            const zvstring file = ChosenImageFile(paths.SourceFolder + paths.RepaintFolder + source.Name);
            if (!file.IsEmpty())
                files.push_back({file, source.Name, false});
            break;
        }
        }
    });
    return files;
}

bool convert_aircraft::HoldsSourcePicture(const convert_texture& texture, const convert_texture_paths& paths) const
{
    const texture_kind kind = TextureKind(texture);
    bool holds = false;
    ForEachReadSource(kind, texture, [&](const convert_texture_source& source) {
        // A normal map reads the picture alone; the others assemble it from its parts.
        const size_t parts = kind == texture_kind::normal ? 1 : std::size(kParts);
        for (size_t k = 0; k < parts && !holds; ++k)
            for (const char* extension : kExtensions)
                holds = holds || zvsysfile::GetFileSize(paths.SourceFolder + paths.RepaintFolder + source.Name +
                                                        zvstring(kParts[k]) + zvstring(extension)) >= 0;
    });
    return holds;
}

zvstring convert_aircraft::TextureRecipe(const convert_texture& texture, const convert_texture_paths& paths,
                                         const std::vector<convert_job_file>& files) const
{
    static const char* const kKinds[] = {"none", "plain", "colour", "normal"};
    const texture_kind kind = TextureKind(texture);
    zvstring recipe;
    recipe += zvstring_literal("kind ");
    recipe += zvstring(kKinds[int(kind)]);
    recipe += zvstring_literal("\nformat");
    AppendNumber(recipe, uint64(int64(kind == texture_kind::normal ? 2 : TextureFormatCode(texture.Compress))));
    recipe += zvstring_literal("\nsize");
    AppendNumber(recipe, uint64(int64(texture.MaxTextureSize)));
    recipe += '\n';
    if (kind == texture_kind::normal)
    {
        recipe += zvstring_literal("bump");
        AppendBits(recipe, texture.BumpMapScaling);
        recipe += '\n';
    }
    if (kind == texture_kind::colour)
    {
        recipe += zvstring_literal("map");
        AppendNumber(recipe, ColourMapSize);
        recipe += '\n';
    }
    for (const convert_texture_source& source : texture.Sources)
    {
        recipe += zvstring_literal("source ");
        AppendEscaped(recipe, source.Channel);
        // The weight tiles a source inside its mask: only a colour map is drawn with it.
        if (kind == texture_kind::colour)
            AppendBits(recipe, source.Weight);
        recipe += ' ';
        AppendEscaped(recipe, source.Name);
        recipe += '\n';
    }
    for (const convert_job_file& file : files)
    {
        const int64 size = zvsysfile::GetFileSize(file.Path);
        recipe += file.ByContent ? zvstring_literal("content") : zvstring_literal("file");
        AppendNumber(recipe, uint64(size));
        AppendNumber(recipe, file.ByContent ? ContentHash(file.Path) : zvsysfile::GetFileTime(file.Path));
        recipe += ' ';
        // Relative to the aircraft's folder: a folder moved whole keeps its textures current.
        const bool inside = file.Path.Left(paths.SourceFolder.Length()) == paths.SourceFolder;
        AppendEscaped(recipe, inside ? file.Path.MidFrom(paths.SourceFolder.Length()) : file.Path);
        recipe += '\n';
    }
    return recipe;
}

zvstring convert_aircraft::TextureRecordPath(const zvstring& output)
{
    const int64 slash = output.FindLastChar(u'/');
    return output.Left(slash + 1) + zvstring(".") + output.MidFrom(slash + 1) + zvstring(".sources");
}

zvslist<uint8> convert_aircraft::TextureRecord(const zvstring& output, const zvstring& recipe)
{
    zvstring text(kRecordHeader);
    text += OutputLine(output);
    text += recipe;
    return Utf8(text);
}

bool convert_aircraft::MadeByConverter(const zvstring& output)
{
    // The record starts with the output's size and time when it was written: a file put over it
    // since is not the converter's. While a new texture was put in place the record named it too,
    // on a line of its own before any recipe, so that a kill leaves either file the converter's.
    zvslist<uint8> kept;
    if (zvsysfile::ReadFileRange(TextureRecordPath(output), kept, 0, 0) < 0)
        return false;
    const zvslist<uint8> header = Utf8(zvstring(kRecordHeader));
    const zvslist<uint8> named = Utf8(OutputLine(output));
    const zvslist<uint8> any = Utf8(zvstring("output "));
    if (!HoldsAt(kept, 0, header))
        return false;
    for (int64 at = header.count; HoldsAt(kept, at, any);)
    {
        if (HoldsAt(kept, at, named))
            return true;
        const void* end = std::memchr(kept.items + at, '\n', size_t(kept.count - at));
        if (!end)
            return false;
        at = static_cast<const uint8*>(end) - kept.items + 1;
    }
    return false;
}

bool convert_aircraft::RecordComingTexture(const zvstring& output, const zvstring& coming)
{
    // Without a recipe: neither file counts as current, so the texture is made again while its
    // picture is there, and goes with the record once the picture is gone.
    zvstring text(kRecordHeader);
    if (MadeByConverter(output))
        text += OutputLine(output);
    text += OutputLine(coming);
    return zvsysfile::WriteFile(TextureRecordPath(output), Utf8(text));
}

bool convert_aircraft::NeedsUpdate(const convert_texture& texture, const convert_texture_paths& paths) const
{
    return CheckTexture(texture, paths).update;
}

convert_aircraft::texture_check convert_aircraft::CheckTexture(const convert_texture& texture,
                                                              const convert_texture_paths& paths) const
{
    texture_check check;
    const std::vector<convert_job_file> files = JobFiles(texture, paths);
    check.has_source = !files.empty();
    // A repaint folder makes only the textures it has a picture of; the rest it takes from the base.
    if (!paths.RepaintFolder.IsEmpty() && !HoldsSourcePicture(texture, paths))
        return check;
    check.recipe = TextureRecipe(texture, paths, files);
    // An empty picture is met by the job, which reports it.
    check.empty = FindEmptySourceImage(texture, paths);
    if (!check.empty.IsEmpty())
    {
        check.update = true;
        return check;
    }
    if (files.empty())
        return check;
    const zvstring output = paths.TargetFolder + paths.RepaintFolder + texture.Name + TextureExtension;
    if (zvsysfile::GetFileSize(output) < 0)
    {
        check.update = true;
        return check;
    }
    // A file left short by an interrupted write is no texture.
    if (!PropertyFileIntact(output))
    {
        zvimage::LogInfo("%s cannot be read: made again\n", output);
        check.update = true;
        return check;
    }
    // An output of an older version has no record, and one cut short is no record: made again once.
    zvslist<uint8> kept;
    const zvslist<uint8> now = TextureRecord(output, check.recipe);
    check.update = zvsysfile::ReadFileRange(TextureRecordPath(output), kept, 0, 0) < 0 || kept.count != now.count ||
                   std::memcmp(kept.items, now.items, size_t(now.count)) != 0;
    return check;
}

void convert_aircraft::RecordSourceFiles(const convert_texture_paths& paths, const zvslist<zvstring>& repaints)
{
    zvslist<zvstring> folders;
    if (paths.RepaintFolder.IsEmpty())
        folders.Append(zvstring());
    for (const zvstring& repaint : repaints)
        folders.Append(repaint);
    // Adds to what earlier calls found: a file found when the job was made and gone now stays
    // recorded, so that it is a missing file, not a texture that never was.
    for (convert_texture& texture : TextureJobs)
        for (const zvstring& folder : folders)
        {
            const convert_texture_paths folder_paths{paths.SourceFolder, paths.TargetFolder, folder};
            // A repaint without a picture of the texture makes nothing of it and reads nothing.
            if (!folder.IsEmpty() && !HoldsSourcePicture(texture, folder_paths))
                continue;
            for (const convert_job_file& file : JobFiles(texture, folder_paths))
            {
                bool known = false;
                for (const convert_found_file& found : texture.FoundFiles)
                    known = known || (found.RepaintFolder == folder && found.Path == file.Path);
                if (!known)
                    texture.FoundFiles.Append({folder, file.Path, file.Source});
            }
        }
}
