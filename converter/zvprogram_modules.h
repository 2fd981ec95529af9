#pragma once
// Program modules: the application's screens, known by name and created through factories. The
// manager keeps one current, switches at the start of a frame, remembers opened screens for
// "back", letterboxes the current one to an aspect between 0.5 and 1.0 and delivers the input
// events that were posted to it since the last frame.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <functional>

class zvrenderer_common_uniforms;

// Where and when the current module draws: pixels of the screen render target.
struct zvprogram_viewport
{
    float64 time = 0.0;
    float64 step = 0.0;
    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    zvrenderer_common_uniforms* view = nullptr;  // while painting
};

class zvprogram_module
{
public:
    explicit zvprogram_module(const zvstring& name);
    zvprogram_module(const zvprogram_module&) = delete;
    zvprogram_module& operator=(const zvprogram_module&) = delete;

    // Coordinates arrive mapped into the module's viewport: 0..1 across it, y upwards.
    virtual void PointerBegin(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 radius);
    virtual void PointerMove(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                             float32 radius);
    virtual void PointerEnd(float64 t, int32 touch, uint32 flags, float32 x, float32 y, float32 dx, float32 dy,
                            float32 radius);
    virtual void KeyUp(float64 t, int32 key, int32 character, bool shift, bool control, bool alt);
    virtual void KeyDown(float64 t, int32 key, int32 character, bool shift, bool control, bool alt);
    virtual void Wheel(float64 t, float64 x, float64 y, float64 delta);
    // Returns to the previously opened module.
    virtual void BackToPrevious();
    virtual void DeviceChange();
    virtual void BackAction();
    virtual void Enter(float32 aspect);
    virtual void Update(const zvprogram_viewport& viewport);
    virtual void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) = 0;
    virtual void Leave();
    virtual ~zvprogram_module();
    // After the update: whether the module shows something other than its last paint. The base
    // always draws; a screen that knows what it shows can spare the unchanged frames.
    virtual bool NeedsPaint() const;

    zvstring name;               // re-opened under this name after a resize
    int32 delete_when_left = 0;  // non-zero: deleted when left, never cached
};

// Process-wide; everything but posting runs on the render thread.
class zvprogram_modules
{
public:
    using factory = std::function<zvprogram_module*()>;
    static constexpr uint32 kArenaBytes = 8192;

    // A name registered before moves to the end; its cached module is deleted.
    static void Register(const zvstring& name, const factory& make);
    // Switches at the next frame; the current module's name is remembered for Back.
    static void Open(const zvstring& name);
    static void Back();
    // Runs the posted calls, switches, then letterboxes the current module into the target and
    // updates it. A module name that nothing registered ends the process with exit code 13 once
    // "menu_main" is not registered either.
    static void Frame(float64 t, float64 step, int32 target_width, int32 target_height);
    static void Paint(zvrenderer_common_uniforms* view);
    // The current module's answer; true without one.
    static bool NeedsPaint();
    // A change of at least one pixel re-enters the current module at the next frame.
    static void Resize(int32 width, int32 height);
    // Deletes every module and empties the tables, the name stack and the posted calls.
    static void Shutdown();

    // Any thread: queue one call for the module that is current at the start of the next frame.
    static void PostPointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius);
    static void PostPointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                                float64 radius);
    static void PostPointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                               float64 radius);
    static void PostKeyUp(float64 t, int32 key, int32 character, bool shift, bool control, bool alt);
    static void PostKeyDown(float64 t, int32 key, int32 character, bool shift, bool control, bool alt);
    static void PostWheel(float64 t, float64 x, float64 y, float64 delta);
    static void PostDeviceChange();
    static void PostBackAction();

    // What the manager shows of its state.
    static zvprogram_module* Current();
    static const zvprogram_viewport& Viewport();
    static float32 ClampedAspect();
    static int64 StackDepth();
    // The table's names in order.
    static zvslist<zvstring> RegisteredNames();
};
