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
    virtual bool SupportsDebugOutput() const { return false; }
    virtual bool SupportsLayeredFramebuffer() const { return false; }
    virtual bool SupportsTextureArray() const { return false; }
    virtual bool SupportsTextureBuffer() const { return false; }
    virtual bool SupportsViewportIndexed() const { return false; }
    // Clip-space depth 0..1 with y negated.
    virtual bool IsDepthZeroToOne() const { return false; }
    virtual bool SupportsMultiDrawIndirect() const { return false; }
    virtual bool SupportsReservedFeature() const { return false; }
    // Row 0 of a render-target image is its top row.
    virtual bool IsTextureOriginTop() const { return true; }
    // Creates the GPU vertex and index buffers of a shared patch buffer.
    virtual void CreateMeshBuffers(zvxglpatch_buffer& buffer, bool dynamic_vertices, bool persistent,
                                   bool dynamic_indices) = 0;
    // Waits until the GPU has executed all commands.
    virtual void Finish() {}
    // The window changed size.
    virtual void OnWindowResize(bool fullscreen, uint32 width, uint32 height)
    {
        (void)fullscreen;
        (void)width;
        (void)height;
    }
    // Presents the finished frame.
    virtual void Present() {}

    // Upload queue (any thread).
    void QueueTextureUpload(zvtexture& texture, int32 mip_skip_override, bool release);
    void QueueTextureUpload(zvtexturevalue* record, int32 mip_skip_override, bool release);
    uint32 UploadQueuedTextures(uint32 size_limit);
    void CancelTextureUpload(zvtexturevalue* record);
    int64 QueuedUploadCount();

    // Current renderer and the render-thread handshake (process-wide). The render thread makes a
    // renderer current, initialises it and may ask for a new window; the main thread serves those
    // requests in WaitForRenderThread until the renderer is ready (true) or has failed (false).
    // States: 0 current set or released, 1 window wanted, 2 window re-created, 3 ready, 4 failed
    // with a reason, 5 renderer deleted after the failure.
    static zvrenderer* Current();
    // Deletes the previous current renderer; state 0.
    static void SetCurrent(zvrenderer* renderer);
    // Deletes the current renderer; state 0.
    static void ReleaseCurrent();
    // Deletes the current renderer; state 5, the reason kept.
    static void SetInitFailed();
    // Render thread: state 1, then waits (1 ms polls, no time-out) until the main thread set 2.
    static void RequestWindowRecreate();
    // Main thread: re-creates the main window on state 1, copies the reason on 4 and 5, returns
    // on 3 (true, empty text) or 5 (false).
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
