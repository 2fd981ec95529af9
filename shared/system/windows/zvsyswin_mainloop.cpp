// Program start, the main thread's loop and the render thread. The main thread owns the window and
// pumps its messages; the render thread owns the renderer and the OpenGL context and runs every
// frame, taking the input events the window procedure queued.
#include "shared/system/windows/zvsyswin.h"

#include "foundation/zvlog.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsysthread.h"
#include "shared/system/windows/zvsystimer.h"
#include "shared/system/windows/zvwinogl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace
{
const char kTitle[] = "Zephane XR 5 Aircraft Converter";

// A renderer that could not start ends the process with this code: the program did nothing, and a
// script that started it must be able to tell. The user's own ways out give 0.
constexpr int kStartFailedExitCode = 1;
int g_exit_code = 0;

float64 AspectOf(int32 width, int32 height) { return width < 1 ? 1.0 : float64(height) / float64(width); }

// A message-box text: at most limit characters, those above 255 as '?', zero-terminated.
std::u16string BoxText(const zvstring& text, int64 limit)
{
    std::u16string out;
    for (int64 i = 0; i < text.Length() && i < limit; ++i)
        out += text[i] > 255 ? u'?' : text[i];
    return out;
}

void RunRenderThread(void* owner) { zvsyswin::RenderThreadMain(*static_cast<zvthread*>(owner)); }

void Dispatch(zvsysprogram* program, const zvsyswin_input_event& event, float64 t)
{
    const int32* f = event.field;
    switch (f[0])
    {
    case zvsyswin::kEventKeyDown:
        program->OnKeyDown(t, f[1], f[2], f[3] != 0, f[4] != 0, f[5] != 0);
        break;
    case zvsyswin::kEventKeyUp:
        program->OnKeyUp(t, f[1], f[2], f[3] != 0, f[4] != 0, f[5] != 0);
        break;
    case zvsyswin::kEventMouse:
        program->OnMouse(t, f[8], f[1], f[2], f[3], f[4], f[5]);
        break;
    case zvsyswin::kEventResize:
        if (f[1] != 0)
        {
            zvsyswin_windowstate::fullscreen.exchange(1);
            program->client_width.store(f[6], std::memory_order_relaxed);
            program->client_height.store(f[7], std::memory_order_relaxed);
            program->aspect = AspectOf(f[6], f[7]);
            zvsyswin_windowstate::bits_per_pixel = 0;
        }
        else
        {
            program->SetWindowedGeometry(f[2], f[3], f[4], f[5], f[6], f[7]);
        }
        program->OnResize(f[1] != 0, f[2], f[3], f[4], f[5], f[6], f[7]);
        break;
    case zvsyswin::kEventDeviceChange:
        program->OnDeviceChange();
        break;
    default:
        break;
    }
}

// One cycle of the main loop; false when the loop must end.
bool RunCycle(zvsysprogram* program, float64 monitor_width_mm, float64 monitor_height_mm)
{
    if (!program->Init(0, monitor_width_mm, monitor_height_mm))
        return false;
    zvsyswin::CheckCompatibilityMode(program);
    zvsyswin::CreateMainWindow(program);
    {
        zvthread thread(zvstring("renderthread"));
        thread.Start(RunRenderThread, &thread);
        zvstring message;
        zvsysprogram_parts* parts = zvsysprogram::GetParts();
        if (!parts || !parts->WaitForRenderThread(message))
        {
            const std::u16string title = BoxText(program->title, 127);
            const std::u16string text = BoxText(message, 2047);
            zvsyswin::DestroyMainWindow(program);
            MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_ICONERROR);
            zvlog::Print(true, "zvimage", "(fatal error initializing.)\n");
            std::fprintf(stderr, "OpenGL cannot start on %s\n", zvwinapi::DisplayPhrase().c_str());
            g_exit_code = kStartFailedExitCode;
            if (program->run_state.load() != 2)
                program->run_state.exchange(2);
            return false;  // the thread object stops and joins the render thread
        }
        while (program->run_state.load() == 0)
        {
            MSG msg;
            const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
            if (result == -1)
            {
                if (program->run_state.load() != 2)
                    program->run_state.exchange(2);
                break;
            }
            // No TranslateMessage: characters come from the procedure's own key translation.
            DispatchMessageA(&msg);
        }
    }  // the render thread finishes its frame, shuts down and is joined here
    if (HWND window = zvsyswin_windowstate::window)
    {
        HDC dc = GetDC(window);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        zvsyswin_windowstate::window = nullptr;
        zvsysplatform::moving_sizing.exchange(0);
    }
    return true;
}
}  // namespace

zvstring zvsyswin::CommandLineText(const char* command_line)
{
    zvstring line;
    if (!command_line)
        return line;
    // Linux hands the arguments over as UTF-8; bytes that are not UTF-8 keep one character per
    // byte, as the text-file readers do.
    const auto* bytes = reinterpret_cast<const uint8*>(command_line);
    const int64 n = int64(std::strlen(command_line));
    if (zvstring::AppendUtf8(bytes, bytes + n, line, true) != 0)
    {
        line = zvstring();
        line.AppendNarrow(n, command_line);
    }
    return line;
}

int zvsyswin::WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int)
{
    zvsysplatform::instance = instance;
    InitCom();
    const zvstring title(kTitle);
    const zvstring line = CommandLineText(command_line);
    if (!zvsysprogram::Create(line, title, 0, 0))
        return 0;
    g_exit_code = 0;
    RunMainLoop();
    zvsysprogram::Destroy();
    return g_exit_code;
}

void zvsyswin::RunMainLoop()
{
    zvsysprogram* program = zvsysplatform::program;
    zvlog::Print(false, "zvsyswin", "Program version 1.2.5\n");
    MEMORYSTATUSEX status;
    std::memset(&status, 0, sizeof(status));
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    // The middle pair: the commit limit (memory plus swap) and the address space.
    zvlog::Print(false, "zvsyswin", "memory=(physical=%uMB, avail=%uMB) (virtual=%uMB, avail=%uMB) (%u in use)\n",
                 uint32(status.ullTotalPhys >> 20), uint32(status.ullAvailPhys >> 20),
                 uint32(status.ullTotalPageFile >> 20), uint32(status.ullTotalVirtual >> 20),
                 uint32(status.dwMemoryLoad));
    program->physical_memory_mb = int32(status.ullTotalPhys >> 20);
    DetectOsVersion();
    float64 monitor_width_mm = 0;
    float64 monitor_height_mm = 0;
    FindMonitorSize(monitor_width_mm, monitor_height_mm);

    WNDCLASSEXA window_class;
    std::memset(&window_class, 0, sizeof(window_class));
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_OWNDC | CS_DBLCLKS;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = zvsysplatform::instance;
    window_class.hIcon = LoadIconA(zvsysplatform::instance, MAKEINTRESOURCEA(111));
    window_class.hIconSm = static_cast<HICON>(LoadImageA(zvsysplatform::instance, MAKEINTRESOURCEA(111), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = "wndclass";
    if (!RegisterClassExA(&window_class))
        return;
    ListDisplayModes(16384, 16384);

    while (program->run_state.load() != 2)
        if (!RunCycle(program, monitor_width_mm, monitor_height_mm))
            break;

    zvsysprogram::Destroy();
    ChangeDisplaySettingsA(nullptr, 0);
}

int32 zvsyswin::RenderThreadMain(zvthread& thread)
{
    zvsysprogram* program = zvsysplatform::program;
    if (!program->CreateRenderer(0))
        return -1;
    if (!program->InitApplication())
        return -2;
    // The swap interval alone does not hold frames back everywhere: the loop keeps its own pace.
    zvframe_pacer pacer;
    pacer.Configure(zvsyswin_windowstate::display_refresh.load(), zvwinogl::SwapMayWait(), program->frame_limit);
    while (!thread.IsStopRequested())
    {
        if (zvsysplatform::moving_sizing.load())
        {
            zvsystimer::Sleep(1);
            continue;
        }
        // Whole milliseconds, rounded up: a frame never starts early.
        const float64 delay = pacer.Delay(zvsystimer::GetTime());
        if (delay > 0.0)
        {
            zvsystimer::Sleep(uint32(std::min(delay * 1000.0 + 0.999, 100.0)));
            continue;
        }
        zvsysplatform::in_frame.exchange(1);
        const float64 t = zvsystimer::GetTime();
        const uint64 swaps = zvwinogl::SwapCount();
        pacer.FrameBegun(t);
        RunFrame(program, t);
        pacer.FrameEnded(zvsystimer::GetTime(), zvwinogl::SwapCount() != swaps);
        zvsysplatform::in_frame.exchange(0);
    }
    program->Exit();
    program->DestroyRenderer();
    zvlog::Print(false, "zvsyswin", "render thread exited\n");
    return 1;
}

void zvsyswin::RunFrame(zvsysprogram* program, float64 t)
{
    zvslist<zvsyswin_input_event>& reader = zvsyswin_inputstate::reader;
    zvslist<zvsyswin_input_event>& writer = zvsyswin_inputstate::writer;
    {
        // Only the three fields of each array change hands; the writer keeps its storage.
        const std::lock_guard lock(zvsyswin_inputstate::queue_mutex);
        std::swap(reader.items, writer.items);
        std::swap(reader.capacity, writer.capacity);
        reader.count = writer.count;
        writer.count = 0;
    }
    for (int64 i = 0; i < reader.count; ++i)
        Dispatch(program, reader[i], t);
    program->Update(t);
}

void zvsyswin::WakeMainLoop() { PostMessageA(zvsyswin_windowstate::window, WM_NULL, 0, 0); }
