// The worker's texture list: which textures an aircraft needs for the selected target, made from
// which images, and the report lines for images that are missing, unused or of a refused format.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvlog.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "shared/system/windows/zvsysfile.h"

#include <cmath>

namespace
{
bool EndsWith(const zvstring& text, const char* suffix)
{
    const zvstring tail(suffix);
    return text.Length() >= tail.Length() && text.Right(tail.Length()) == tail;
}

zvstring WithoutLast(const zvstring& text, int64 count)
{
    return text.Left(text.Length() > count ? text.Length() - count : 0);
}

// The slot of the material's last texture of that channel, or null.
zv_zvtexture_index_pair* LastSlot(zvxglmaterial& material, const zvstring& channel)
{
    zv_zvtexture_index_pair* found = nullptr;
    for (zv_zvtexture_index_pair& slot : material.GetTextureList())
        if (slot.GetChannel() == channel)
            found = &slot;
    return found;
}

zvstring LastSlotName(zvxglmaterial& material, const zvstring& channel)
{
    zv_zvtexture_index_pair* slot = LastSlot(material, channel);
    return slot ? slot->GetName() : zvstring();
}

// A texture the slot holds would give its own name back: it is let go. Its repeat settings are
// read from it into the slot first (the getters refresh from the texture).
void RenameSlot(zv_zvtexture_index_pair& slot, const zvstring& name)
{
    slot.SetRepeatS(slot.GetRepeatS());
    slot.SetRepeatT(slot.GetRepeatT());
    zvtexture none;
    slot.SetTexture(none);
    slot.SetName(name);
}

// The normal map a bump map is turned into; other names stay as they are.
zvstring NormalMapName(const zvstring& name)
{
    return EndsWith(name, "_bump") ? WithoutLast(name, 5) + zvstring("_normal") : name;
}

const convert_texture_source* FindSource(const convert_texture& texture, const zvstring& name)
{
    for (const convert_texture_source& source : texture.Sources)
        if (source.Name == name)
            return &source;
    return nullptr;
}

const zvstring kDiffuse("diffuse");
const zvstring kAmbient("ambient");
const zvstring kNormal("normal");
const zvstring kSpecular("specular");
}  // namespace

convert_texture_source& convert_texture::AppendSource(const zvstring& name, const zvstring& channel, float64 weight)
{
    convert_texture_source& source = Sources.AppendNew();
    source.Name = name;
    source.Channel = channel;
    source.Weight = weight;
    return source;
}

convert_texture_source& convert_texture::AppendSource(const char* name, const char* channel, float64 weight)
{
    return AppendSource(zvstring(name), zvstring(channel), weight);
}

convert_texture& AppendTexture(zvslist<convert_texture>& jobs, const zvstring& name, const zvstring& channel,
                               bool compress)
{
    convert_texture& texture = jobs.AppendNew();
    texture.Name = name;
    texture.Channel = channel;
    texture.Compress = compress;
    return texture;
}

convert_texture& AppendTexture(zvslist<convert_texture>& jobs, const char* name, const char* channel, bool compress)
{
    return AppendTexture(jobs, zvstring(name), zvstring(channel), compress);
}

void convert_aircraft::AddTexture(const zvstring& name, const zvstring& channel)
{
    const bool normal = channel == kNormal;
    const zvstring output = normal ? NormalMapName(name) : name;
    for (const convert_texture& texture : TextureJobs)
        if (texture.Name == output && texture.Channel == channel)
            return;
    if (normal)
    {
        // The normal image when there is one, else the bump image it is computed from.
        const zvstring base = output.Length() >= 7 ? WithoutLast(output, 7) : output;
        convert_texture& texture = AppendTexture(TextureJobs, output, kNormal, true);
        texture.AppendSource(output, kNormal);
        texture.AppendSource(base + zvstring("_bump"), kNormal);
        return;
    }
    AppendTexture(TextureJobs, output, channel, true).AppendSource(name, channel);
}

void convert_aircraft::AddMobileMaterialTextures(zvxglmaterial& material)
{
    const zvstring ambient = LastSlotName(material, kAmbient);
    zv_zvtexture_index_pair* diffuse_slot = LastSlot(material, kDiffuse);
    const zvstring diffuse = diffuse_slot ? diffuse_slot->GetName() : zvstring();
    const float64 scaling = diffuse_slot ? float64(diffuse_slot->GetUvScaling()) : 1.0;

    // An index: the list grows below while the target is still needed.
    int64 target = -1;
    if (!ambient.IsEmpty())
        for (int64 i = 0; i < TextureJobs.count; ++i)
            for (const convert_texture_source& source : TextureJobs[i].Sources)
                if (source.Channel == kAmbient && source.Name == ambient)
                    target = i;
    if (target < 0)
    {
        convert_texture& texture = AppendTexture(TextureJobs, diffuse, kDiffuse, true);
        if (!ambient.IsEmpty())
            texture.AppendSource(ambient, kAmbient);
        target = TextureJobs.count - 1;
    }
    bool present = false;
    for (const convert_texture_source& source : TextureJobs[target].Sources)
        if (source.Name == diffuse && std::fabs(source.Weight - scaling) < 0.001)
            present = true;
    if (!present)
        TextureJobs[target].AppendSource(diffuse, kDiffuse, scaling);

    for (zv_zvtexture_index_pair& slot : material.GetTextureList())
    {
        const zvstring channel = slot.GetChannel();
        const zvstring name = slot.GetName();
        if (channel == zvstring("illumination") || channel == zvstring("reflection") ||
            channel == zvstring("luminance"))
            AddTexture(name, channel);
        else if (channel == kSpecular && !FindSource(TextureJobs[target], name))
            TextureJobs[target].AppendSource(name, kSpecular);
    }
}

void convert_aircraft::BuildTextureList(zvxglscene& scene, const convert_texture_paths& paths)
{
    if (!IsMobileTarget())
    {
        for (zvxglmaterial* material : scene.material_list)
            for (zv_zvtexture_index_pair& slot : material->GetTextureList())
                AddTexture(slot.GetName(), slot.GetChannel());
    }
    else
    {
        for (zvxglmaterial* material : scene.material_list)
            AddMobileMaterialTextures(*material);
    }

    for (const convert_texture& texture : TextureJobs)
    {
        // One entry per line, written at once so that no other line can split it.
        zvstring line = zvstring("target (") + texture.Channel + zvstring(") ") + texture.Name + zvstring(":");
        for (const convert_texture_source& source : texture.Sources)
            line += zvstring(" ") + source.Name + zvstring("(") + source.Channel + zvstring(")");
        zvlog::Print(false, "convert_aircraft", "%s\n", line);
    }
    if (!IsMobileTarget())
        return;

    // Materials merged into one colour map sample it, named after its first diffuse texture. The
    // masks are drawn after the renaming, each under the name its material had when it was met.
    std::vector<std::pair<zvxglmaterial*, zvstring>> masks;
    for (int64 t = 0; t < TextureJobs.count; ++t)
    {
        const convert_texture& texture = TextureJobs[t];
        const convert_texture_source* first = nullptr;
        const convert_texture_source* ambient = nullptr;
        int64 diffuse_count = 0;
        for (const convert_texture_source& source : texture.Sources)
        {
            if (source.Channel == kDiffuse && diffuse_count++ == 0)
                first = &source;
            if (source.Channel == kAmbient && !ambient)
                ambient = &source;
        }
        if (diffuse_count < 2)
            continue;
        const zvstring first_name = first->Name;
        const zvstring ambient_name = ambient ? ambient->Name : zvstring();
        for (const convert_texture_source& source : texture.Sources)
        {
            if (source.Channel != kDiffuse)
                continue;
            for (zvxglmaterial* material : scene.material_list)
            {
                if (LastSlotName(*material, kAmbient) != ambient_name ||
                    LastSlotName(*material, kDiffuse) != source.Name)
                    continue;
                masks.emplace_back(material, UvMaskSlotName(*material));
                for (zv_zvtexture_index_pair& slot : material->GetTextureList())
                    if (slot.GetChannel() == kDiffuse)
                    {
                        RenameSlot(slot, first_name);
                        slot.SetUvScaling(1.0f);
                    }
            }
        }
    }
    RenderUvMasks(scene, masks, paths);
}

void convert_aircraft::NameTargetTextures(zvxglscene& scene)
{
    if (!IsMobileTarget())
    {
        for (zvxglmaterial* material : scene.material_list)
            for (zv_zvtexture_index_pair& slot : material->GetTextureList())
                if (slot.GetChannel() == kNormal)
                {
                    const zvstring name = slot.GetName();
                    if (NormalMapName(name) != name)
                        RenameSlot(slot, NormalMapName(name));
                }
        return;
    }
    // Ambient and specular maps are mixed into the colour map; normal maps and the other kinds are
    // not made for these targets.
    for (zvxglmaterial* material : scene.material_list)
    {
        zvslist<zvstring> dropped;
        for (zv_zvtexture_index_pair& slot : material->GetTextureList())
        {
            const zvstring channel = slot.GetChannel();
            if (channel != kDiffuse && channel != zvstring("illumination") && channel != zvstring("reflection") &&
                channel != zvstring("luminance"))
                dropped.Append(channel);
        }
        if (dropped.count > 0)
            material->RemoveTextures(dropped);
    }
}

void convert_aircraft::CheckMissingTextures(const convert_texture_paths& paths)
{
    const auto exists = [&paths](const zvstring& name) { return FindSourceImage(paths, name) >= 0; };
    // A picture the job found when it was made and that is gone now is a missing file (its job
    // names it and the run fails), not a texture the folder never had.
    const auto was_found = [](const convert_texture& texture, const zvstring& name) {
        for (const convert_found_file& found : texture.FoundFiles)
            if (found.RepaintFolder.IsEmpty() && found.Source == name)
                return true;
        return false;
    };
    for (const convert_texture& texture : TextureJobs)
        for (const convert_texture_source& source : texture.Sources)
        {
            // A material without a texture names none: nothing is missing.
            if (source.Name.IsEmpty() || exists(source.Name) || was_found(texture, source.Name))
                continue;
            // There, but empty: not missing but unreadable, and the run stops before it is used.
            zvstring empty;
            for (const char* extension : convert_pictures::kExtensions)
                if (empty.IsEmpty() && zvsysfile::GetFileSize(paths.SourceFolder + source.Name + zvstring(extension)) >= 0)
                    empty = paths.SourceFolder + source.Name + zvstring(extension);
            if (!empty.IsEmpty())
            {
                ReportUnreadableImage(empty);
                continue;
            }
            bool alternative_missing = true;
            if (texture.Channel == kNormal)
            {
                // Either image of a normal map serves.
                if (EndsWith(source.Name, "_bump"))
                    alternative_missing = !exists(WithoutLast(source.Name, 5) + zvstring("_normal"));
                else if (EndsWith(source.Name, "_normal"))
                    alternative_missing = !exists(WithoutLast(source.Name, 7) + zvstring("_bump"));
            }
            const bool variants = exists(source.Name + zvstring("_0")) || exists(source.Name + zvstring("_1")) ||
                                  exists(source.Name + zvstring("_2"));
            if (alternative_missing && !variants)
                Controller->AddReportLine(zvstring("missing texture: ") + source.Name);
        }
}

void convert_aircraft::CheckTextureFiles(const zvstring& source_folder)
{
    const zvslist<zvstring> files = zvsysfile::ListFiles(source_folder, zvstring("*.*"), true, false);
    for (const zvstring& file : files)
    {
        // Names compare as the file lookup compares them: case does not matter.
        zvstring lower = file;
        lower.ToLower();
        if (EndsWith(lower, ".bmp") || EndsWith(lower, ".png") || EndsWith(lower, ".tif"))
        {
            if (IsConverterOutput(lower))
                continue;
            // The picture the repaint templates are drawn over.
            if (lower == zvstring("background.bmp"))
                continue;
            const zvstring own = WithoutLast(file, 4);
            const zvstring lower_base = WithoutLast(lower, 4);
            zvstring base;
            bool companion = false;
            if (EndsWith(lower_base, "_alpha") || EndsWith(lower_base, "_mask"))
            {
                // The alpha image read with a texture, or the mask drawn for it.
                base = WithoutLast(own, EndsWith(lower_base, "_alpha") ? 6 : 5);
                companion = true;
            }
            else if (EndsWith(lower_base, "_0") || EndsWith(lower_base, "_1") || EndsWith(lower_base, "_2"))
            {
                base = WithoutLast(own, 2);
            }
            const auto named = [this](const zvstring& name) {
                for (const convert_texture& texture : TextureJobs)
                    for (const convert_texture_source& source : texture.Sources)
                        if (source.Name.CompareNoCase(name) == 0)
                            return true;
                return false;
            };
            // A texture of its own name (even one that looks like a companion), or a companion of
            // a used texture.
            const bool own_used = named(own);
            const bool used_as_part = !own_used && !base.IsEmpty() && named(base);
            bool used = own_used || used_as_part;
            // Of images that differ only in their extension the lookup reads the first it tries.
            const char* read = nullptr;
            if (used && !(used_as_part && companion) && SourceImageSize(source_folder + own, &read) > 0)
                used = lower.Right(4) == zvstring(read);
            if (!used)
                Controller->AddReportLine(zvstring("texture ") + file + zvstring(" not used"));
        }
        else if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg"))
        {
            Controller->AddReportLine(zvstring("texture format jpg not allowed: ") + file);
        }
    }
}
