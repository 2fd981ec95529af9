#pragma once
// The renderer interface every drawing subsystem works through. One renderer exists at a time,
// reachable through the current-renderer pointer; it lives on the render thread, and only its
// texture upload queue is touched by other threads.
#include "foundation/zvstring.h"

#include <mutex>

class zvtexturevalue;
class zvtexture;
class zvxglpatch_buffer;

// One texture waiting for its first GPU upload; the record is the key and is not owned.
struct zvrenderer_upload_entry
{
    zvtexturevalue* record = nullptr;
    int32 mip_skip_override = 0;
    bool release = false;  // free the CPU pixel data after the upload
};

class zvrenderer
{
public:
    explicit zvrenderer(int32 kind);
    zvrenderer(const zvrenderer&) = delete;
    zvrenderer& operator=(const zvrenderer&) = delete;
    virtual ~zvrenderer();

    // Creates the GPU texture of the record or replaces its contents. A negative override means the
    // renderer's own mip skip count; a size limit of 0 means no limit beyond the renderer's.
    virtual void UpdateTexture(zvtexturevalue& record, int32 mip_skip_override, uint32 size_limit) = 0;
    virtual bool SupportsPrimitiveRestart() const { return false; }
    virtual bool SupportsBaseVertex() const { return false; }
    // Creates the GPU vertex and index buffers of a shared patch buffer.
    virtual void CreateMeshBuffers(zvxglpatch_buffer& buffer, bool dynamic_vertices, bool persistent,
                                   bool dynamic_indices) = 0;
    // Presents the finished frame.
    virtual void Present() {}

    // Upload queue (any thread).
    void QueueTextureUpload(zvtexture& texture, int32 mip_skip_override, bool release);
    void QueueTextureUpload(zvtexturevalue* record, int32 mip_skip_override, bool release);
    uint32 UploadQueuedTextures(uint32 size_limit);
    void CancelTextureUpload(zvtexturevalue* record);
    int64 QueuedUploadCount();

    // Current renderer and the render-thread handshake (process-wide).
    static zvrenderer* Current();
    static void SetCurrent(zvrenderer* renderer);
    static void ReleaseCurrent();
    static void SetInitFailed();
    static void RequestWindowRecreate();
    static bool WaitForRenderThread(zvstring& error_text);
    // Sets the handshake state (3 with an emptied error text, or 4 with the reason) at the end of
    // the renderer's initialisation.
    static void SetInitResult(bool success, const zvstring& error_text);
    static int32 HandshakeState();

    // Driver limits and identification, filled when the context is created.
    int32 max_texture_size = 0;
    int32 texture_size_cap = 0;
    float32 max_anisotropy = 0;
    float64 max_viewport_width = 0;
    float64 max_viewport_height = 0;
    int32 mip_skip_count = 0;
    int32 video_memory = 0;
    int32 shader_quality = 2;
    bool reversed_depth = false;
    float64 glass_transparency[2] = {0, 0};
    int32 api_version = 0;
    zvstring vendor;
    zvstring renderer_name;
    zvstring version_text;
    int32 renderer_kind;

private:
    std::mutex upload_lock;
    zvslist<zvrenderer_upload_entry> upload_queue;
};
