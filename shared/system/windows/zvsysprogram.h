#pragma once
// The program object: one per process, created by the entry function and driven by the main loop
// (main thread) and the render thread of the platform layer. It owns the application object and
// forwards every input event, resize and frame to it.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <atomic>

// What the program object drives above the platform layer: the application receives every input
// event, resize and frame on the render thread.
class zvsysapplication
{
public:
    virtual ~zvsysapplication() = default;
    // Render thread, once the renderer exists.
    virtual void Init() = 0;
    // Coordinates are normalised to the client area, y upwards.
    virtual void PointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius) = 0;
    virtual void PointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                             float64 radius) = 0;
    virtual void PointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                            float64 radius) = 0;
    virtual void KeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) = 0;
    virtual void KeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) = 0;
    virtual void Wheel(float64 t, float64 x, float64 y, float64 delta) = 0;
    virtual void DeviceChange() = 0;
    virtual void Frame(float64 t, float64 step) = 0;
    virtual void Resize(int32 width, int32 height) = 0;
};

// The pieces above the platform layer that the program object builds: the application and the
// renderer with its start handshake. The program's entry hands them over before the main loop
// starts, so that the platform layer links without the layers above it and tests can drive the
// real loop and event translation with pieces of their own.
class zvsysprogram_parts
{
public:
    virtual ~zvsysprogram_parts() = default;
    // Main thread, once per cycle; null when none can be made.
    virtual zvsysapplication* CreateApplication(const zvstring& command_line) = 0;
    // Render thread: a current renderer with an initialised context. On failure the handshake has
    // been told (the main thread then shows its text) and the result is false.
    virtual bool CreateRenderer(int32 option, bool display_sync) = 0;
    virtual void DestroyRenderer() = 0;
    // Waits until the renderer has executed its queued work.
    virtual void FinishRenderer() = 0;
    virtual void ResizeRenderer(bool fullscreen, int32 width, int32 height) = 0;
    // Main thread: serves the render thread's requests until the renderer is ready (true) or has
    // failed (false, with its text).
    virtual bool WaitForRenderThread(zvstring& error_text) = 0;
    // Render thread, while the context is made: asks the main thread for a new window and waits.
    virtual void RequestWindowRecreate() = 0;
};

class zvsysprogram
{
public:
    // 0 run, 1 restart (window, renderer and application built again), 2 quit; written by atomic
    // exchange. The main loop pumps messages while it is 0 and ends when it is 2.
    std::atomic<int32> run_state{0};
    zvstring title;
    zvstring command_line;
    float64 monitor_width_mm = 400.0;
    float64 monitor_height_mm = 300.0;
    int32 physical_memory_mb = 0;
    // The render thread changes the client size while the window procedure reads it for the y flip:
    // both sides go through atomics so that the read is never torn.
    std::atomic<int32> client_width{0};
    std::atomic<int32> client_height{0};
    float64 aspect = 1.0;  // client height / width, 1.0 when the width is not positive
    int32 renderer_argument = 0;
    int32 frame_limit = 0;  // 0: the swap interval is switched on
    float64 touch_radius = 0.004;  // of every pointer made from the mouse

    // Creates the user folder below the Documents folder, points the log into it, enables the log
    // and initialises all registered modules.
    zvsysprogram(const zvstring& command_line, const zvstring& title, int32 client_width, int32 client_height);
    // Deletes an application still there, then shuts all registered modules down.
    ~zvsysprogram();

    zvsysprogram(const zvsysprogram&) = delete;
    zvsysprogram& operator=(const zvsysprogram&) = delete;

    // The Documents folder, the title and '/'.
    zvstring GetUserFolder() const;

    // Main thread, at the start of each cycle of the main loop: run state 0, the sizes, a new
    // application. Always true.
    bool Init(int32 argument, float64 monitor_width_mm, float64 monitor_height_mm);

    // Render thread, in this order.
    bool CreateRenderer(int32 argument);
    bool InitApplication();
    void Update(float64 t);
    void Exit();
    void DestroyRenderer();

    // Input events, on the render thread; t is the time of the batch, y counts from the bottom.
    void OnKeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt);
    void OnKeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt);
    // Kinds are the mouse sub-codes of zvsyswin: move, left double click, left up, left down and
    // the wheel; the others are ignored. The two movement values are not used: movements come
    // from the remembered position.
    void OnMouse(float64 t, int32 kind, int32 x, int32 y, int32 unused_dx, int32 unused_dy, int32 wheel);
    void OnResize(bool fullscreen, int32 left, int32 top, int32 right, int32 bottom, int32 client_width,
                  int32 client_height);
    void OnDeviceChange();

    // Any thread: run state 2 unless it is 2 already; wakes the main loop's message wait.
    void RequestQuit();
    // Negative: -1; 0: 0; otherwise clamped to 20 .. 1000.
    void SetFrameRateLimit(int32 limit);

    // Window geometry kept by the platform layer's window state.
    void SetMinimumWindowSize(int32 width, int32 height);
    // Stores the windowed rectangle (all zero: none), leaves fullscreen, sets client size and aspect.
    void SetWindowedGeometry(int32 left, int32 top, int32 right, int32 bottom, int32 client_width,
                             int32 client_height);

    // The program object in the engine's memory, as zvsysplatform::program (null when that
    // memory cannot be had); Destroy ends it. Nothing ends it at exit: a process that ends from
    // inside (zvsysplatform::EndProcess) leaves it to the system with every other object.
    static zvsysprogram* Create(const zvstring& command_line, const zvstring& title, int32 client_width,
                                int32 client_height);
    static void Destroy();

    // The application of the current cycle; null outside Init .. Exit.
    static zvsysapplication* GetApplication();
    // Before the main loop: what the program builds above the platform layer (not owned; null
    // leaves the program without application and renderer).
    static void SetParts(zvsysprogram_parts* parts);
    static zvsysprogram_parts* GetParts();
};
