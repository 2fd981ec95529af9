#pragma once
// Shared by the window and input tests: a program object in the platform's program pointer, the
// window-layer and input state reset around each test, the queued events, and a message pump.
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"
#include "shared/system/winapi/zvwinapi.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None) would otherwise take.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace syswin_test
{
inline const char kTitle[] = "Zephane XR 5 Aircraft Converter";

inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

using zvtest::CannotConnect;

inline void ResetState()
{
    using in = zvsyswin_inputstate;
    {
        const std::lock_guard lock(in::queue_mutex);
        in::writer.Release();
    }
    {
        const std::lock_guard lock(in::held_keys_mutex);
        in::held_keys.Release();
    }
    in::control = in::shift = in::alt = 0;
    in::left_button_down = 0;
    in::last_message_x = in::last_message_y = 0;
    in::last_x = in::last_y = 0;
    using ws = zvsyswin_windowstate;
    ws::window = nullptr;
    ws::style = 0;
    ws::fullscreen.store(0);
    ws::bits_per_pixel = 0;
    ws::fullscreen_refresh = 0;
    ws::windowed_rect = {0, 0, 0, 0};
    ws::last_window_rect = {0, 0, 0, 0};
    ws::minimum_width = 1024;
    ws::minimum_height = 768;
    zvsysplatform::moving_sizing.store(0);
    zvsysplatform::in_frame.store(0);
}

// Test programs running side by side share the X server: the tests that move the pointer, take the
// focus or change display modes take turns through a lock file named after the display.
class display_lock
{
public:
    display_lock()
    {
        std::string name = "/tmp/zvtest-x11";
        for (const char* c = std::getenv("DISPLAY"); c && *c; ++c)
            name += (*c >= '0' && *c <= '9') ? *c : '_';
        descriptor = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            while (flock(descriptor, LOCK_EX) != 0)
            {
            }
    }
    ~display_lock()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    display_lock(const display_lock&) = delete;
    display_lock& operator=(const display_lock&) = delete;

private:
    int descriptor = -1;
};

// A program object as the entry function makes it, with the sizes the application sets.
class program_fixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetState();
        program = std::make_unique<zvsysprogram>(zvstring("converter.exe"), zvstring(kTitle), 0, 0);
        zvsysplatform::program = program.get();
        program->SetMinimumWindowSize(800, 600);
        program->SetWindowedGeometry(0, 0, 0, 0, 800, 600);
    }

    void TearDown() override
    {
        if (zvsyswin_windowstate::window)
            zvsyswin::DestroyMainWindow(program.get());
        ChangeDisplaySettingsA(nullptr, 0);
        zvsysplatform::program = nullptr;
        program.reset();
        ResetState();
    }

    std::unique_ptr<zvsysprogram> program;
};

inline std::vector<zvsyswin_input_event> Events()
{
    const std::lock_guard lock(zvsyswin_inputstate::queue_mutex);
    const auto& writer = zvsyswin_inputstate::writer;
    return std::vector<zvsyswin_input_event>(writer.begin(), writer.end());
}

inline void ClearEvents()
{
    const std::lock_guard lock(zvsyswin_inputstate::queue_mutex);
    zvsyswin_inputstate::writer.Clear();
}

inline std::vector<zvsyswin_held_key> HeldKeys()
{
    const std::lock_guard lock(zvsyswin_inputstate::held_keys_mutex);
    const auto& held = zvsyswin_inputstate::held_keys;
    return std::vector<zvsyswin_held_key>(held.begin(), held.end());
}

// Dispatches window messages until done() holds; false when it still does not after a minute.
template <typename Done>
bool PumpUntil(Done done)
{
    // Guards against a hang only: X events from another process can be slow on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Dispatches every message that what happened so far has caused: a round trip on the layer's X
// connection brings in every event the server made for requests before it (the layer's, the
// test's, another program's), so checks that nothing more comes need no waiting. Handling a
// message may ask the server for more, hence the rounds.
inline void PumpPending()
{
    Display* display = static_cast<Display*>(zvwinapi::NativeDisplay());
    for (int round = 0; round < 100; ++round)
    {
        if (display)
            XSync(display, False);
        bool dispatched = false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            DispatchMessageA(&msg);
            dispatched = true;
        }
        if (!dispatched)
            return;
    }
}

inline LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam, HWND window = nullptr)
{
    return zvsyswin::WindowProc(window, message, wparam, lparam);
}
}  // namespace syswin_test
