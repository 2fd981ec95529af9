/*
 * Gives GL tests a real window and an OpenGL renderer whose context lives on a render thread of
 * its own. Other threads hand that thread closures through a mutex-guarded queue and wait on a
 * flag kept per task, with one condition variable for both new work and finished work. The session
 * opens the window, starts the thread, creates and initialises the renderer there, and waits for
 * the renderer's handshake. Tear-down releases the context on the same thread, stops it and
 * destroys the window. The fixture skips without a display, and the helpers render into an
 * offscreen target and read its pixels back.
 */
#include "zvtest_gl.h"

#include "foundation/zvmemory.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsyswin.h"
#include "zvtest_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace
{
// A class already registered counts as success, so each session in one test program can call this
// again.
bool RegisterWindowClass()
{
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_OWNDC | CS_DBLCLKS;
    window_class.lpfnWndProc = zvsyswin::WindowProc;
    window_class.lpszClassName = "wndclass";
    return RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
}  // namespace

// An unset or empty DISPLAY counts as none.
bool zvtest_gl_session::HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

zvtest_gl_session::zvtest_gl_session(int32 width, int32 height)
{
    // Returning here starts no render thread, so Post later drops every task.
    if (!HasDisplay() || !RegisterWindowClass())
        return;
    // A display that does not answer fails the test that asked for the session, naming the display:
    // the window's own failure would end the whole test program.
    if (!zvwinapi::NativeDisplay())
    {
        const std::string failure = zvtest::CannotConnect();
        std::fprintf(stderr, "%s\n", failure.c_str());
        ADD_FAILURE() << failure;
        return;
    }
    program = std::make_unique<zvsysprogram>(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
    // The platform's global program pointer is set before the window is created and cleared again
    // in the destructor.
    zvsysplatform::program = program.get();
    program->SetWindowedGeometry(0, 0, 0, 0, width, height);
    zvsyswin::CreateMainWindow(program.get());
    // Started before the first Post, which drops tasks while the thread is not joinable.
    render_thread = std::thread([this] { Loop(); });

    // The renderer is built in memory from zvmemory by placement new; on a failed init,
    // SetInitFailed ends the handshake wait and renderer is cleared.
    const std::shared_ptr<bool> done = Post([this] {
        void* memory = zvmemory::Allocate(sizeof(zvrenderer_opengl), "zvrenderer_opengl", true);
        renderer = new (memory) zvrenderer_opengl();
        zvrenderer::SetCurrent(renderer);
        if (!InitOnRenderThread())
        {
            zvrenderer::SetInitFailed();
            renderer = nullptr;
        }
    });
    zvstring error_text;
    // The handshake alone is not enough: the task must have finished too, and must have kept a
    // renderer.
    ready = zvrenderer::WaitForRenderThread(error_text);
    Wait(done);
    ready = ready && renderer != nullptr;
}

zvtest_gl_session::~zvtest_gl_session()
{
    if (render_thread.joinable())
    {
        // The context is released on the thread that holds it, queued before stopping is set; Run
        // waits until it has run.
        Run([] { zvrenderer::ReleaseCurrent(); });
        {
            const std::lock_guard lock(mutex);
            // Set under the mutex so the wait predicate in Loop sees it.
            stopping = true;
        }
        changed.notify_all();
        render_thread.join();
    }
    if (program)
    {
        zvsyswin::DestroyMainWindow(program.get());
        zvsysplatform::program = nullptr;
    }
}

bool zvtest_gl_session::InitOnRenderThread() { return zvrenderer_opengl::InitContext(renderer, 0, false); }

bool zvtest_gl_session::InitAgain()
{
    // The same renderer made current again only resets the handshake.
    zvrenderer::SetCurrent(renderer);
    bool result = false;
    // result is captured by reference, which holds because Wait blocks until the task has run.
    const std::shared_ptr<bool> done = Post([this, &result] { result = InitOnRenderThread(); });
    zvstring error_text;
    const bool waited = zvrenderer::WaitForRenderThread(error_text);
    Wait(done);
    return waited && result;
}

void zvtest_gl_session::Run(const std::function<void()>& task) { Wait(Post(task)); }

std::shared_ptr<bool> zvtest_gl_session::Post(const std::function<void()>& task)
{
    // A session that never started its render thread (no display) has no GL to run anything on:
    // the task is dropped, so that a fixture's tear-down cannot wait for it for ever.
    if (!render_thread.joinable())
        return std::make_shared<bool>(true);
    // Each task gets its own flag; notify_all wakes both the render thread and every waiter, since
    // one condition variable serves both.
    auto done = std::make_shared<bool>(false);
    {
        const std::lock_guard lock(mutex);
        tasks.emplace_back(task, done);
    }
    changed.notify_all();
    return done;
}

void zvtest_gl_session::Wait(const std::shared_ptr<bool>& done)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&done] { return *done; });
}

void zvtest_gl_session::Loop()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        // Returns only when the queue is empty, so tasks posted before stopping still run.
        changed.wait(lock, [this] { return stopping || !tasks.empty(); });
        if (tasks.empty())
            return;
        auto [task, done] = std::move(tasks.front());
        tasks.pop_front();
        // Unlocked while the task runs, so other threads can still Post and Wait.
        lock.unlock();
        task();
        lock.lock();
        *done = true;
        changed.notify_all();
    }
}

void zvtest_gl_test::SetUp()
{
    if (!zvtest_gl_session::HasDisplay())
        GTEST_SKIP() << "no display";
    session = std::make_unique<zvtest_gl_session>();
    ASSERT_TRUE(session->Ready());
}

std::vector<uint8> zvtest_target_pixels(zvrenderer_framebuffer& target)
{
    // ReadPixels may change the sizes; any mismatch yields an empty vector.
    uint32 width = target.width;
    uint32 height = target.height;
    zvslist<uint8> pixels;
    if (!target.ReadPixels(width, height, pixels) || width != target.width || height != target.height)
        return {};
    return std::vector<uint8>(pixels.items, pixels.items + pixels.count);
}

std::vector<uint8> zvtest_render_into_target(
    uint32 width, uint32 height, const char* pass,
    const std::function<void(zvrenderer_common_uniforms*, zvrenderer_framebuffer&)>& draw, const float32* clear,
    bool with_depth)
{
    zvrenderer* renderer = zvrenderer::Current();
    zvrenderer_framebuffer target;
    if (!renderer || !target.Create(width, height, 1, zvrenderer_framebuffer::kAttachmentColour,
                                    zvtexture_types::type_rgba, zvtexture_types::target_2d, with_depth, false, 0,
                                    false))
        return {};
    zvrenderer_common_uniforms* view = renderer->BeginView(&target);
    // Without a clear colour the target is cleared to opaque black.
    float32 colour[4] = {0, 0, 0, 1};
    if (clear)
        std::copy(clear, clear + 4, colour);
    renderer->BeginRenderPass(view, &target, 0, true, with_depth, false, colour, target.GetViewport(),
                              zvstring(pass));
    draw(view, target);
    renderer->EndRenderPass(view);
    renderer->EndView(view);
    return zvtest_target_pixels(target);
}

void zvtest_prepare_texture_folder(const char* source_dir, std::initializer_list<const char*> names)
{
    namespace fs = std::filesystem;
    // Recreates an empty texture folder in the working folder, then copies only the named files
    // into it.
    fs::remove_all("texture");
    fs::create_directories("texture");
    for (const char* name : names)
        fs::copy_file(fs::path(source_dir) / name, fs::path("texture") / name);
}
