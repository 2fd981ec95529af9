#pragma once
// The GL session of the renderer and painter tests: a main window on the test's display, a render
// thread of the test's own with an OpenGL renderer made current and initialised there, while the
// test's thread answers the window re-creation the context start asks for. GL work runs on the
// render thread through Run.
#include "renderer/zvrenderer_opengl.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class zvsysprogram;
class zvrenderer_framebuffer;
class zvrenderer_common_uniforms;

class zvtest_gl_session
{
public:
    // Starts everything with a window of that client size; Ready() tells whether the context
    // came up.
    explicit zvtest_gl_session(int32 width = 800, int32 height = 600);
    // Releases the renderer on the render thread, ends the thread and the window.
    ~zvtest_gl_session();
    zvtest_gl_session(const zvtest_gl_session&) = delete;
    zvtest_gl_session& operator=(const zvtest_gl_session&) = delete;

    static bool HasDisplay();

    bool Ready() const { return ready; }
    zvrenderer_opengl* Renderer() const { return renderer; }
    // Runs the task on the render thread and waits for it.
    void Run(const std::function<void()>& task);
    // InitContext once more on the render thread, with the window request answered here.
    bool InitAgain();

private:
    // Queues the task; the returned flag turns true once it has run.
    std::shared_ptr<bool> Post(const std::function<void()>& task);
    void Wait(const std::shared_ptr<bool>& done);
    bool InitOnRenderThread();
    void Loop();

    std::unique_ptr<zvsysprogram> program;
    zvrenderer_opengl* renderer = nullptr;
    bool ready = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::function<void()>, std::shared_ptr<bool>>> tasks;
    bool stopping = false;
    std::thread render_thread;
};

// A test with a fresh GL session; skipped without a display.
class zvtest_gl_test : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { session.reset(); }

    void Run(const std::function<void()>& task) { session->Run(task); }
    zvrenderer_opengl* Renderer() const { return session->Renderer(); }

    std::unique_ptr<zvtest_gl_session> session;
};

// ---- Drawing into colour targets (render thread, current renderer) ----
// RGB bytes of the target's colour image, rows bottom-up; empty when it cannot be read whole.
std::vector<uint8> zvtest_target_pixels(zvrenderer_framebuffer& target);
// A fresh RGBA target of that size, cleared to black (or to clear) in one view and pass of that
// name; draw fills it. Its pixels afterwards, empty when the target could not be made. With depth,
// the target has a cleared depth buffer, so that a scene's nearer surfaces hide the farther ones.
std::vector<uint8> zvtest_render_into_target(
    uint32 width, uint32 height, const char* pass,
    const std::function<void(zvrenderer_common_uniforms*, zvrenderer_framebuffer&)>& draw,
    const float32* clear = nullptr, bool with_depth = false);
// A fresh texture/ folder in the current folder with copies of the named files of source_dir.
void zvtest_prepare_texture_folder(const char* source_dir, std::initializer_list<const char*> names);
