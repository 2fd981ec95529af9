// Binary model files (.zvb): saving a scene, and loading one with its textures into a caller's scene.
#include "scene_data/zvxglscene.h"

#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "renderer/zvrenderer.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglmaterial.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <algorithm>

namespace
{
// One texture slot whose file was found, and the candidate path that found it.
struct texture_job
{
    zv_zvtexture_index_pair* slot = nullptr;
    zvstring candidate;
};

// Loads one texture into its slot. The clamp flags come from the texture the slot already holds,
// or else from its repeat flags (repeat true gives clamp 0). On success the slot's file name and
// repeat flags are rewritten from the loaded record, so repeat_s ends true exactly when the
// record's clamp_s is 0.
void LoadTextureJob(texture_job& job)
{
    zv_zvtexture_index_pair& slot = *job.slot;
    int32 clamp_s = slot.repeat_s ? 0 : 1;
    int32 clamp_t = slot.repeat_t ? 0 : 1;
    if (const zvtexturevalue* current = slot.texture.Get())
    {
        clamp_s = current->clamp_s;
        clamp_t = current->clamp_t;
    }
    zvtexture loaded = zvtexture::LoadFromFile(job.candidate, 0, clamp_s, clamp_t, 1.0f, true, false, true, true,
                                               16.0f, -1, false, true);
    if (const zvtexturevalue* record = loaded.Get())
    {
        slot.file_name = record->name_key;
        slot.repeat_s = record->clamp_s == 0;
        slot.repeat_t = record->clamp_t == 0;
    }
    // After a failed load the slot holds no texture; its previous one is released here.
    slot.texture.Swap(loaded);
    loaded.Reset();
}

// Runs in two passes. First it drops the textures named in the drop list and queues, for each
// remaining slot, the first folder candidate that FindFile accepts. Then it loads the queued jobs
// in parallel. RemoveInvalidTextures runs only after every job has written its slot.
void LoadTextures(zvxglscene& scene, const zvslist<zvstring>& folders, const zvslist<zvstring>& drop_index_names)
{
    zvslist<texture_job> jobs;
    zvxgl_lists::Reserve(jobs, 128);
    for (zvxglmaterial* material : scene.material_list)
    {
        material->RemoveTextures(drop_index_names);
        for (zv_zvtexture_index_pair& slot : material->texture_list)
        {
            const zvstring file_name = slot.GetName();
            bool found = false;
            for (const zvstring& folder : folders)
            {
                zvstring candidate(folder);
                // A separator is added only to a non-empty folder without a trailing slash, e.g.
                // "tex" and "a.png" give "tex/a.png", while "" and "a.png" give "a.png".
                if (!candidate.IsEmpty() && candidate[candidate.Length() - 1] != u'/')
                    candidate += '/';
                candidate += file_name;
                zvstring resolved;
                if (zvtexture::FindFile(candidate, resolved, true))
                {
                    zvxgl_lists::GrowFor(jobs, uint64(jobs.count + 1), 4);
                    // The unresolved candidate is queued, so the loader gets the same string
                    // FindFile was given; break keeps a slot from being queued twice.
                    jobs.Append({&slot, candidate});
                    found = true;
                    break;
                }
            }
            if (!found)
                zvlog::Print(true, "zvxgl", "(texture '%s' not found)\n", file_name);
        }
    }
    // Half the hardware threads decode; the rest stay with the caller's other work.
    const uint32 threads = std::max(zvsysthread::DefaultThreadCount() / 2, 1u);
    // Each index touches only its own job, and each job points at a different slot, so the workers
    // never write the same slot.
    zvsysthread::ParallelFor(uint64(jobs.count), threads, [&jobs](uint64 index) { LoadTextureJob(jobs[int64(index)]); });
    for (zvxglmaterial* material : scene.material_list)
        material->RemoveInvalidTextures();
}
}  // namespace

// Before writing, each patch's material_id is recomputed as its material's position in the
// material list, or -1 without a material, because the file keeps indices and not pointers;
// LoadFromFile turns them back into pointers. With text set, the compressed flag is not used.
bool zvxglscene::Save(const zvstring& path, zvxglscene& scene, bool compressed, bool text)
{
    for (zvxglgeometry* geometry : scene.geometry_list)
        for (zvxglpatch* patch : geometry->patch_list)
            patch->material_id = patch->material ? int32(zvxgl_lists::Find(scene.material_list, patch->material)) : -1;
    if (text)
        return zv2file::SaveTextFile(path, zvxglscene::StaticTypeInfo(), &scene);
    zvslist<uint8> bytes;
    return zv2file::SaveBinaryFile(bytes, path, zvxglscene::StaticTypeInfo(), &scene, compressed, zvstring());
}

// Builds the folder order: with no list or an empty one, only the file's own folder; when the
// first entry is empty, the own folder comes first and then every given entry; otherwise the given
// folders come first and the own folder last. E.g. "m/a.zvb" with {"t"} gives {"t", "m"}.
int32 zvxglscene::LoadGeometry(const zvstring& path, const zvslist<zvstring>* search_folders, bool load_textures,
                               zvslist<zvstring>& drop_index_names, zvxglscene& target)
{
    // A size of zero counts as missing too, so an empty file also returns -1.
    if (zvsysfile::GetFileSize(path) <= 0)
    {
        zvlog::Print(true, "zvfile_properties", "(geometry '%s' not found)\n", path);
        drop_index_names.Clear();
        return -1;
    }
    const zvstring own_folder = zvsysfile::GetFolderOfPath(path);
    zvslist<zvstring> folders;
    if (!search_folders || search_folders->count == 0)
        folders.Append(own_folder);
    else if ((*search_folders)[0].IsEmpty())
    {
        folders.Append(own_folder);
        for (const zvstring& folder : *search_folders)
            folders.Append(folder);
    }
    else
    {
        for (const zvstring& folder : *search_folders)
            folders.Append(folder);
        folders.Append(own_folder);
    }
    const zvrenderer* renderer = zvrenderer::Current();
    // Strip joins become restart markers only when a current renderer exists and supports
    // primitive restart.
    const bool restart = renderer && renderer->SupportsPrimitiveRestart();
    const int32 result = LoadFromFile(path, folders, restart, load_textures, drop_index_names, target);
    // Cleared whatever the outcome, so the drop names apply only to this one load.
    drop_index_names.Clear();
    if (result <= 0)
    {
        zvlog::Print(true, "zvfile_properties", "(error loading geometry '%s')\n", path);
        return -2;
    }
    return 1;
}

// Everything is read into a local scene, so a failed read leaves the target untouched. Textures
// are loaded, patches converted, references linked and material pointers set on the local copy,
// and only then is it moved into the target.
int32 zvxglscene::LoadFromFile(const zvstring& path, const zvslist<zvstring>& search_folders, bool use_restart_markers,
                               bool load_textures, zvslist<zvstring>& drop_index_names, zvxglscene& target)
{
    // Reserved up front so that large models do not grow the lists while they are read.
    zvxglscene local;
    zvxgl_lists::Reserve(local.geometry_list, 1024);
    zvxgl_lists::Reserve(local.material_list, 1024);
    zvxgl_lists::Reserve(local.reference_geometry_list, 512);
    zvxgl_lists::Reserve(local.virtual_geometry_list, 4096);
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, path, {zvxglscene::StaticTypeInfo(), &local}, zvstring()))
        return -1;
    bytes.Release();

    if (load_textures)
        LoadTextures(local, search_folders, drop_index_names);

    if (use_restart_markers)
        for (zvxglgeometry* geometry : local.geometry_list)
            for (zvxglpatch* patch : geometry->patch_list)
                patch->ConvertStripJoinsToRestarts();

    // i advances only when the reference is kept, because RemoveAt moves the next entry into
    // position i. A reference whose ref_id matches no geometry id is dropped; when ids repeat, the
    // first matching geometry wins.
    for (int64 i = 0; i < local.reference_geometry_list.count;)
    {
        zvxglgeometry_reference& reference = local.reference_geometry_list[i];
        // Cleared first, so only a match found here leaves it set.
        reference.target = nullptr;
        for (zvxglgeometry* geometry : local.geometry_list)
        {
            if (geometry->id == reference.ref_id)
            {
                reference.target = geometry;
                break;
            }
        }
        if (reference.target)
            ++i;
        else
            zvxgl_lists::RemoveAt(local.reference_geometry_list, i);
    }

    for (zvxglgeometry* geometry : local.geometry_list)
    {
        for (zvxglpatch* patch : geometry->patch_list)
        {
            // An id outside 0..count-1, such as the -1 that Save writes for a patch without a
            // material, leaves the pointer null. UpdateUvScaling runs once per patch that uses the
            // material, so a shared material is updated more than once.
            patch->material = nullptr;
            if (patch->material_id >= 0 && patch->material_id < local.material_list.count)
            {
                patch->material = local.material_list[patch->material_id];
                patch->material->UpdateUvScaling();
            }
        }
    }

    // Append leaves local empty, so its destructor deletes nothing the target now owns.
    target.Append(local);
    return 1;
}
