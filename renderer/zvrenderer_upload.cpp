// The texture upload queue: loaders on any thread queue records, the render thread uploads them.
// The texture registry may hold its own lock while it takes this one, never the other way round:
// nothing here touches the registry.
#include "renderer/zvrenderer.h"

#include "scene_data/zvtexture.h"

void zvrenderer::QueueTextureUpload(zvtexture& texture, int32 mip_skip_override, bool release)
{
    QueueTextureUpload(texture.Get(), mip_skip_override, release);
}

void zvrenderer::QueueTextureUpload(zvtexturevalue* record, int32 mip_skip_override, bool release)
{
    if (!record)
        return;
    const std::lock_guard lock(upload_lock);
    for (const zvrenderer_upload_entry& entry : upload_queue)
        if (entry.record == record)
            return;  // the first request's override and flag stay
    zvrenderer_upload_entry& entry = upload_queue.AppendNew();
    entry.record = record;
    entry.mip_skip_override = mip_skip_override;
    entry.release = release;
}

uint32 zvrenderer::UploadQueuedTextures(uint32 size_limit)
{
    // Held for the whole pass: a record cannot die while it is being uploaded, since its last
    // holder cancels its entry under this lock first.
    const std::lock_guard lock(upload_lock);
    const int64 count = upload_queue.count;
    for (int64 i = 0; i < count; ++i)
    {
        const zvrenderer_upload_entry entry = upload_queue[i];
        UpdateTexture(*entry.record, entry.mip_skip_override, size_limit);
        if (entry.release)
            entry.record->FreeData();
    }
    upload_queue.Clear();
    return uint32(count);
}

void zvrenderer::CancelTextureUpload(zvtexturevalue* record)
{
    const std::lock_guard lock(upload_lock);
    for (int64 i = 0; i < upload_queue.count; ++i)
    {
        if (upload_queue[i].record != record)
            continue;
        for (int64 j = i; j + 1 < upload_queue.count; ++j)
            upload_queue[j] = upload_queue[j + 1];
        --upload_queue.count;
        return;
    }
}

int64 zvrenderer::QueuedUploadCount()
{
    const std::lock_guard lock(upload_lock);
    return upload_queue.count;
}
