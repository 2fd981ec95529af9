// The program object: construction and destruction, the cycle's start on the main thread, and the
// render thread's renderer, frames and input events, all forwarded to the application.
#include "shared/system/windows/zvsysprogram.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "foundation/zvmodule.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysmisc.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"

#include <new>

namespace
{
// Process-wide beside the program object.
zvsysprogram_parts* g_parts = nullptr;
// Owned here: made by Init through the parts, deleted by DeleteApplication from Init, Exit or the
// program's destructor.
zvsysapplication* g_application = nullptr;
// Mouse translation: whether the left button is held and the last pointer position in pixels.
bool g_button_held = false;
int32 g_last_x = 0;
int32 g_last_y = 0;
// Time of the previous Update, from which the next frame step is taken; zero at construction, so
// the first frame's step is t itself, clamped.
float64 g_previous_time = 0.0;

// Example: 1024 by 768 gives 768 / 1024 = 0.75; a width of 0 or below gives 1.0 instead of a
// division by zero.
float64 AspectOf(int32 width, int32 height) { return width < 1 ? 1.0 : float64(height) / float64(width); }

// The global is cleared before the delete, so GetApplication returns null while the application is
// being destroyed, and a second call finds nothing to delete.
void DeleteApplication()
{
    if (zvsysapplication* app = g_application)
    {
        g_application = nullptr;
        delete app;
    }
}
}  // namespace

// The memory comes from zvmemory and the object is built in it with placement new, so only Destroy
// may end it, never delete.
zvsysprogram* zvsysprogram::Create(const zvstring& command_line, const zvstring& title, int32 client_width,
                                   int32 client_height)
{
    void* memory = zvmemory::Allocate(sizeof(zvsysprogram), "zvsysprogram", true);
    if (!memory)
        return nullptr;
    zvsysplatform::program = new (memory) zvsysprogram(command_line, title, client_width, client_height);
    return zvsysplatform::program;
}

// Clears the global first, then runs the destructor by hand and returns the memory to zvmemory,
// the reverse of Create.
void zvsysprogram::Destroy()
{
    if (zvsysprogram* program = zvsysplatform::program)
    {
        zvsysplatform::program = nullptr;
        program->~zvsysprogram();
        zvmemory::Free(program);
    }
}

zvsysprogram::zvsysprogram(const zvstring& command_line_, const zvstring& title_, int32 client_width_,
                           int32 client_height_)
    : title(title_), command_line(command_line_), client_width(client_width_), client_height(client_height_),
      aspect(AspectOf(client_width_, client_height_))
{
    // One program object per process: its mouse state and frame clock start from zero.
    g_button_held = false;
    g_last_x = 0;
    g_last_y = 0;
    g_previous_time = 0.0;
    // The folder must exist before the log file is named inside it.
    const zvstring user_folder = GetUserFolder();
    if (!zvsysfile::FolderExists(user_folder))
        zvsysfile::CreateFolder(user_folder);
    zvlog::SetFileName(user_folder + zvstring("zv_aircraft_converter.log"));
    zvlog::Enable(true);
    // Modules start only after the log is enabled, so anything they print at start-up reaches the
    // file.
    zvmodule::InitAll();
}

zvsysprogram::~zvsysprogram()
{
    // An application that never ran (its renderer did not start) goes with its program object,
    // while the modules it uses are still there.
    DeleteApplication();
    zvmodule::ShutdownAll();
}

zvstring zvsysprogram::GetUserFolder() const
{
    // If the Documents folder cannot be found this is empty, and the result becomes the relative
    // path title plus '/'.
    zvstring folder = zvsysmisc::GetUserFolder();
    folder += title;
    folder += '/';
    return folder;
}

zvsysapplication* zvsysprogram::GetApplication() { return g_application; }

void zvsysprogram::SetParts(zvsysprogram_parts* parts) { g_parts = parts; }

zvsysprogram_parts* zvsysprogram::GetParts() { return g_parts; }

bool zvsysprogram::Init(int32, float64 monitor_width_mm_, float64 monitor_height_mm_)
{
    // A restart request (1) left by the previous cycle is cleared here, so the new cycle runs.
    run_state.exchange(0);
    monitor_width_mm = monitor_width_mm_;
    monitor_height_mm = monitor_height_mm_;
    SetMinimumWindowSize(1024, 768);
    // All-zero rectangle: no windowed position is kept; this also resets the client size to 1024
    // by 768 and the aspect to 0.75.
    SetWindowedGeometry(0, 0, 0, 0, 1024, 768);
    zvlog::Print(false, "zvsysprogram", "application init.  commandline='%s'  userfolder='%s'\n", command_line,
                 GetUserFolder());
    // The previous cycle's application is deleted before the new one is made, so at most one
    // exists; with no parts the cycle has none.
    DeleteApplication();
    if (g_parts)
        g_application = g_parts->CreateApplication(command_line);
    return true;
}

bool zvsysprogram::CreateRenderer(int32 argument)
{
    renderer_argument = argument;
    // The renderer's display sync is asked for only when the frame limit is 0; -1 and any limit
    // from 20 to 1000 turn it off.
    return g_parts && g_parts->CreateRenderer(argument, frame_limit == 0);
}

bool zvsysprogram::InitApplication()
{
    if (g_application)
        g_application->Init();
    return true;
}

void zvsysprogram::Update(float64 t)
{
    // Example: previous 4.5 and t 5.0 give 0.5, clamped to 0.2; previous 5.0 and t 4.9 give -0.1,
    // and so 0. A NaN step fails the >= test and also becomes 0.
    float64 step = t - g_previous_time;
    if (!(step >= 0.0))
        step = 0.0;  // backwards, or not a number
    else if (step > 0.2)
        step = 0.2;
    g_previous_time = t;
    if (g_application)
        g_application->Frame(t, step);
}

void zvsysprogram::Exit()
{
    // The renderer's queued work is finished before the application it was queued for is deleted.
    if (g_parts)
        g_parts->FinishRenderer();
    DeleteApplication();
}

void zvsysprogram::DestroyRenderer()
{
    if (g_parts)
        g_parts->DestroyRenderer();
}

void zvsysprogram::OnKeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt)
{
    if (g_application)
        g_application->KeyDown(t, key, character, control, shift, alt);
}

void zvsysprogram::OnKeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt)
{
    if (g_application)
        g_application->KeyUp(t, key, character, control, shift, alt);
}

// Example: client width 800, x 400 and last x 380 give xn 0.5 and dx 20 / 800 = 0.025. The
// movement is taken before the remembered position is updated.
void zvsysprogram::OnMouse(float64 t, int32 kind, int32 x, int32 y, int32, int32, int32 wheel)
{
    if (!g_application)
        return;
    // A window without area has no coordinates; one pixel keeps the divisions finite.
    const int32 client_w = client_width.load(std::memory_order_relaxed);
    const int32 client_h = client_height.load(std::memory_order_relaxed);
    const float64 width = client_w < 1 ? 1.0 : float64(client_w);
    const float64 height = client_h < 1 ? 1.0 : float64(client_h);
    const float64 xn = float64(x) / width;
    const float64 yn = float64(y) / height;
    // The difference is taken in 64 bits so that extreme coordinates cannot overflow int32.
    const float64 dx = float64(int64(x) - g_last_x) / width;
    const float64 dy = float64(int64(y) - g_last_y) / height;
    switch (kind)
    {
    case zvsyswin::kMouseLeftDown:
        g_button_held = true;
        g_last_x = x;
        g_last_y = y;
        g_application->PointerBegin(t, 0, 0, xn, yn, touch_radius);
        break;
    case zvsyswin::kMouseMove:
        // Moves are passed on only while the button is held and the position changed, but the
        // position is always remembered, so the next movement starts from here.
        if (g_button_held && (x != g_last_x || y != g_last_y))
            g_application->PointerMove(t, 0, 0, xn, yn, dx, dy, touch_radius);
        g_last_x = x;
        g_last_y = y;
        break;
    case zvsyswin::kMouseLeftUp:
        // A release with no press seen before it, for example one that began outside the window,
        // is dropped.
        if (g_button_held)
        {
            g_button_held = false;
            g_application->PointerEnd(t, 0, 0, xn, yn, dx, dy, touch_radius);
        }
        break;
    // A double click becomes an instant press and release with no movement; it leaves the held
    // state and remembered position unchanged.
    case zvsyswin::kMouseLeftDouble:
        g_application->PointerBegin(t, 0, 0, xn, yn, touch_radius);
        g_application->PointerEnd(t, 0, 0, xn, yn, 0.0, 0.0, touch_radius);
        break;
    // One notch, reported as 20, reaches the application as 0.02.
    case zvsyswin::kMouseWheel:
        // The window layer reports 20 per notch.
        g_application->Wheel(t, xn, yn, float64(wheel) * 0.001);
        break;
    default:
        break;
    }
}

void zvsysprogram::OnResize(bool fullscreen, int32 left, int32 top, int32 right, int32 bottom, int32 width,
                            int32 height)
{
    zvlog::Print(false, "zvsysprogram", "event resize: fs=%d  %d %d %d %d -> %d %d\n", int32(fullscreen ? 1 : 0),
                 left, top, right, bottom, width, height);
    if (g_parts)
        g_parts->ResizeRenderer(renderer_argument != 0, width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (g_application)
        g_application->Resize(width, height);
    if (g_parts)
        g_parts->FinishRenderer();
}

void zvsysprogram::OnDeviceChange()
{
    if (g_application)
        g_application->DeviceChange();
}

void zvsysprogram::RequestQuit()
{
    // The load avoids a write when a quit is already set, but the main loop is woken either way.
    if (run_state.load() != 2)
        run_state.exchange(2);
    // The main thread may be asleep in its message wait with no X event to come.
    zvsyswin::WakeMainLoop();
}

void zvsysprogram::SetFrameRateLimit(int32 limit)
{
    // Examples: -5 gives -1, 5 gives 20, 60 stays 60, 5000 gives 1000.
    if (limit < 0)
        frame_limit = -1;
    else if (limit == 0)
        frame_limit = 0;
    else
        frame_limit = limit < 20 ? 20 : (limit > 1000 ? 1000 : limit);
}

void zvsysprogram::SetMinimumWindowSize(int32 width, int32 height)
{
    zvsyswin_windowstate::minimum_width = width;
    zvsyswin_windowstate::minimum_height = height;
}

void zvsysprogram::SetWindowedGeometry(int32 left, int32 top, int32 right, int32 bottom, int32 client_width_,
                                       int32 client_height_)
{
    // Leaving fullscreen here makes this rectangle the one the window state uses.
    zvsyswin_windowstate::windowed_rect = {left, top, right, bottom};
    zvsyswin_windowstate::fullscreen.exchange(0);
    // Relaxed order is enough: the readers need whole values, not ordering with other data.
    client_width.store(client_width_, std::memory_order_relaxed);
    client_height.store(client_height_, std::memory_order_relaxed);
    aspect = AspectOf(client_width_, client_height_);
}
