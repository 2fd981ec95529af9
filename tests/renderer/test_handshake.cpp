// The current renderer and the render-thread handshake: who deletes which renderer, what the
// waiting main thread reports for each outcome, and the window re-creation it serves.
#include "renderer/zvrenderer.h"

#include "renderer/zvrenderer_parts.h"
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"
#include "zvtest_child.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
// Counts its deletions in a flag the test keeps.
class counted_renderer final : public recording_renderer
{
public:
    explicit counted_renderer(int* deleted_) : deleted(deleted_) {}
    ~counted_renderer() override { ++*deleted; }

private:
    int* deleted;
};

class Handshake : public testing::Test
{
protected:
    void TearDown() override { zvrenderer::ReleaseCurrent(); }
};

TEST_F(Handshake, SettingASecondRendererDeletesTheFirst)
{
    int first_deleted = 0;
    int second_deleted = 0;
    auto* first = new counted_renderer(&first_deleted);
    auto* second = new counted_renderer(&second_deleted);
    zvrenderer::SetCurrent(first);
    zvrenderer::SetInitResult(true, zvstring());
    EXPECT_EQ(zvrenderer::HandshakeState(), 3);
    zvrenderer::SetCurrent(second);
    EXPECT_EQ(first_deleted, 1);
    EXPECT_EQ(second_deleted, 0);
    EXPECT_EQ(zvrenderer::Current(), second);
    EXPECT_EQ(zvrenderer::HandshakeState(), 0);
    // Making the current renderer current again keeps it.
    zvrenderer::SetCurrent(second);
    EXPECT_EQ(second_deleted, 0);
    zvrenderer::ReleaseCurrent();
    EXPECT_EQ(second_deleted, 1);
    EXPECT_EQ(zvrenderer::Current(), nullptr);
    EXPECT_EQ(zvrenderer::HandshakeState(), 0);
}

TEST_F(Handshake, WaiterReportsEachOutcomeWithItsText)
{
    struct outcome_case
    {
        const char* name;
        bool success;
        const char* reason;
        bool init_failed;  // the render thread deleted the renderer afterwards
        bool ready;
        const char* text;  // what the waiter hands back
    };
    const outcome_case cases[] = {
        {"ready", true, "", false, true, ""},
        {"failed with a reason", false, "no pixel format", true, false, "no pixel format"},
        {"failed without a reason", false, "", true, false, ""},
    };
    for (const outcome_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int deleted = 0;
        zvrenderer::SetCurrent(new counted_renderer(&deleted));
        // Both steps happen before the waiter's first look: state 5 with the reason of state 4.
        zvrenderer::SetInitResult(c.success, zvstring(c.reason));
        if (c.init_failed)
        {
            zvrenderer::SetInitFailed();
            EXPECT_EQ(deleted, 1);
            EXPECT_EQ(zvrenderer::Current(), nullptr);
            EXPECT_EQ(zvrenderer::HandshakeState(), 5);
        }
        zvstring text("left from before");
        EXPECT_EQ(zvrenderer::WaitForRenderThread(text), c.ready);
        EXPECT_EQ(zvtest::Narrow(text), c.text);
        zvrenderer::ReleaseCurrent();
    }
}

TEST_F(Handshake, WaiterKeepsWaitingThroughAReasonUntilTheRendererIsGone)
{
    int deleted = 0;
    zvrenderer::SetCurrent(new counted_renderer(&deleted));
    std::thread render([] {
        zvrenderer::SetInitResult(false, zvstring("driver too old"));
        // The main thread polls state 4 for a while; it must go on waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        zvrenderer::SetInitFailed();
    });
    zvstring text;
    EXPECT_FALSE(zvrenderer::WaitForRenderThread(text));
    render.join();
    EXPECT_EQ(zvtest::Narrow(text), "driver too old");
    EXPECT_EQ(deleted, 1);
}

TEST_F(Handshake, WindowRequestIsServedByANewMainWindow)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display";
    // The window's own failure would end the test program half-way.
    ASSERT_NE(zvwinapi::NativeDisplay(), nullptr) << zvtest::CannotConnect();
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_OWNDC | CS_DBLCLKS;
    window_class.lpfnWndProc = zvsyswin::WindowProc;
    window_class.lpszClassName = "wndclass";
    ASSERT_TRUE(RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    auto program = std::make_unique<zvsysprogram>(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
    zvtest::log_capture log("handshake_window");
    zvsysplatform::program = program.get();
    program->SetWindowedGeometry(0, 0, 0, 0, 800, 600);
    zvsyswin::CreateMainWindow(program.get());
    // Handles may be reused; the X windows tell the two windows apart.
    const unsigned long first = zvwinapi::NativeWindow(zvsyswin::GetWindowHandle(program.get()));
    ASSERT_NE(first, 0u);

    int deleted = 0;
    zvrenderer::SetCurrent(new counted_renderer(&deleted));
    unsigned long seen_by_render_thread = 0;
    std::thread render([&seen_by_render_thread, &program] {
        zvrenderer::RequestWindowRecreate();
        // State 2 was set after the new window existed.
        seen_by_render_thread = zvwinapi::NativeWindow(zvsyswin::GetWindowHandle(program.get()));
        zvrenderer::SetInitResult(true, zvstring());
    });
    zvstring text;
    EXPECT_TRUE(zvrenderer::WaitForRenderThread(text));
    render.join();

    const unsigned long second = zvwinapi::NativeWindow(zvsyswin::GetWindowHandle(program.get()));
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(seen_by_render_thread, second);
    EXPECT_EQ(log.Count("init window:"), 2);
    EXPECT_EQ(zvrenderer::HandshakeState(), 3);

    zvsyswin::DestroyMainWindow(program.get());
    zvsysplatform::program = nullptr;
}

// The renderer's start-up as the program runs it, made to throw after a renderer became current.
class throwing_parts final : public zvrenderer_program_parts
{
public:
    explicit throwing_parts(int* deleted_) : deleted(deleted_) {}
    zvsysapplication* CreateApplication(const zvstring&) override { return nullptr; }
    // The main window exists by now; the failure box opened later then finds no display and
    // answers at once instead of waiting for a user.
    bool hide_display = false;

protected:
    bool StartRenderer(int32, bool) override
    {
        zvrenderer::SetCurrent(new counted_renderer(deleted));
        if (hide_display)
            unsetenv("DISPLAY");
        throw std::bad_alloc();
    }

private:
    int* deleted;
};

TEST_F(Handshake, StartUpThatThrowsStillEndsTheWait)
{
    int deleted = 0;
    throwing_parts parts(&deleted);
    bool created = true;
    std::thread render([&parts, &created] { created = parts.CreateRenderer(0, false); });
    zvstring text("left from before");
    EXPECT_FALSE(parts.WaitForRenderThread(text));
    render.join();
    EXPECT_FALSE(created);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(zvrenderer::Current(), nullptr);
    EXPECT_EQ(zvrenderer::HandshakeState(), 5);
    EXPECT_EQ(zvtest::Narrow(text), "");
}

TEST_F(Handshake, ProgramWhoseRendererStartUpThrowsQuitsThroughItsFatalPath)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display";
    const zvtest_child_result result = zvtest_run_in_child(
        [] {
            // The main loop registers its window class itself.
            UnregisterClassA("wndclass", nullptr);
            int deleted = 0;
            throwing_parts parts(&deleted);
            parts.hide_display = true;
            zvsysprogram::SetParts(&parts);
            zvsysprogram::Create(zvstring(""), zvstring("Throwing start"), 0, 0);
            // After the program object, which points the log at its user folder.
            zvtest::log_capture log("handshake_throwing_program");
            // Returns once the program has quit; it deletes the program object itself.
            zvsyswin::RunMainLoop();
            zvsysprogram::SetParts(nullptr);
            const bool fatal = log.Count("ERROR:  (fatal error initializing.)") == 1;
            return fatal && deleted == 1 && zvrenderer::HandshakeState() == 5 ? 0 : 1;
        },
        60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}
}  // namespace
