// The program-module manager: switching by name, the name stack, cached and short-lived modules,
// the letterboxed viewport with its pointer mapping, and the posted calls.
#include "converter/zvprogram_modules.h"
#include "foundation/zvlog.h"

#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// One recorded call into a module: the module's name, the kind of call, and up to five numbers and
// a key. Each override of recording_module fills only the fields its call has and leaves the rest
// zero.
struct module_call
{
    std::string module;
    std::string what;
    float64 x = 0, y = 0, dx = 0, dy = 0, value = 0;
    int32 key = 0;
};

// Every recording_module appends here, whichever instance it is. The fixture's Frame helper clears
// it before each frame, so a test sees only that frame's calls.
std::vector<module_call> g_calls;
// Counts of modules built and destroyed. They let a test tell a cached module, built once, from
// one that is rebuilt on each opening.
int g_created = 0;
int g_modules_deleted = 0;

class recording_module : public zvprogram_module
{
public:
    // delete_flag is stored in delete_when_left. The tests pass 1 for modules that must be
    // destroyed when the manager leaves them and built again on the next opening.
    explicit recording_module(const zvstring& name, int32 delete_flag = 0) : zvprogram_module(name)
    {
        delete_when_left = delete_flag;
        ++g_created;
    }
    ~recording_module() override { ++g_modules_deleted; }

    void Record(const char* what, float64 x = 0, float64 y = 0, float64 dx = 0, float64 dy = 0, float64 value = 0,
                int32 key = 0)
    {
        // The name is narrowed to std::string so expectations can compare it with plain literals
        // such as "a:enter".
        g_calls.push_back({zvtest::Narrow(name), what, x, y, dx, dy, value, key});
    }

    void PointerBegin(float64, int32, uint32, float32 x, float32 y, float32 radius) override
    {
        // The radius is carried in value, so a test can check that it reaches the module unmapped.
        Record("begin", x, y, 0, 0, radius);
    }
    void PointerMove(float64, int32, uint32, float32 x, float32 y, float32 dx, float32 dy, float32 radius) override
    {
        Record("move", x, y, dx, dy, radius);
        // post_on_move lets a test post a wheel from inside a running call. Each move spends one
        // until the count is zero, so setting it to 40 yields exactly 40 wheels.
        if (post_on_move > 0)
        {
            --post_on_move;
            zvprogram_modules::PostWheel(0.0, 0.5, 0.5, 1.0);
        }
    }
    void PointerEnd(float64, int32, uint32, float32 x, float32 y, float32 dx, float32 dy, float32 radius) override
    {
        Record("end", x, y, dx, dy, radius);
    }
    void KeyDown(float64, int32 key, int32, bool, bool, bool) override { Record("down", 0, 0, 0, 0, 0, key); }
    void KeyUp(float64, int32 key, int32, bool, bool, bool) override { Record("up", 0, 0, 0, 0, 0, key); }
    void Wheel(float64, float64 x, float64 y, float64 delta) override { Record("wheel", x, y, 0, 0, delta); }
    void DeviceChange() override { Record("device"); }
    void BackAction() override { Record("back"); }
    void Enter(float32 aspect) override { Record("enter", 0, 0, 0, 0, aspect); }
    void Leave() override { Record("leave"); }
    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms*) override
    {
        // The viewport rectangle goes into x, y, dx and dy, so a paint entry carries x, y, width
        // and height in that order.
        Record("paint", viewport.x, viewport.y, viewport.width, viewport.height);
    }

    int post_on_move = 0;
};

zvprogram_modules::factory Factory(const char* name, int32 delete_flag = 0)
{
    // Each call of the returned factory builds a new module and raises g_created, so the counter
    // shows how often the manager asked for an instance.
    return [name, delete_flag]() -> zvprogram_module* { return new recording_module(zvstring(name), delete_flag); };
}

class ModuleManager : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is reached only through static calls, so its registrations, name stack and
        // current module outlive a test. Shutting it down before and after each test keeps the
        // tests independent. The counters are reset after the first Shutdown, so deletions left
        // over from an earlier test are not counted.
        zvprogram_modules::Shutdown();
        g_calls.clear();
        g_created = g_modules_deleted = 0;
    }
    void TearDown() override { zvprogram_modules::Shutdown(); }

    // One frame on a target; the calls it caused, in order.
    static std::vector<module_call> Frame(int32 width = 800, int32 height = 600)
    {
        // Clearing first means the returned copy holds only this frame's calls. g_calls keeps them
        // afterwards, and one test reads it directly. The time 1.0 and step 0.016 are checked
        // against the viewport.
        g_calls.clear();
        zvprogram_modules::Frame(1.0, 0.016, width, height);
        return g_calls;
    }

    static std::vector<std::string> Whats(const std::vector<module_call>& calls)
    {
        std::vector<std::string> out;
        for (const module_call& c : calls)
            out.push_back(c.module + ":" + c.what);
        return out;
    }

    static std::string CurrentName()
    {
        const zvprogram_module* current = zvprogram_modules::Current();
        // An empty string stands for no current module.
        return current ? zvtest::Narrow(current->name) : std::string();
    }
};

TEST_F(ModuleManager, ViewportIsLetterboxedToAnAspectBetweenHalfAndOne)
{
    struct viewport_case
    {
        int32 width, height;
        int32 x, y, viewport_width, viewport_height;
        float32 clamped;
        // A pointer at (0.25, 0.25) moved by (0.1, 0.1), as the module sees it.
        float64 px, py, pdx, pdy;
    };
    // For 1600 x 600 the aspect 600/1600 = 0.375 is raised to 0.5, so the viewport is 600/0.5 =
    // 1200 wide at x = (1600 - 1200)/2 = 200. Pointer x is stretched about the centre by 1600/1200
    // = 0.5/0.375, and dx by the same factor.
    const float64 wide = 0.5 / 0.375;
    // For 600 x 900 the aspect 1.5 is lowered to 1.0, giving a 600 x 600 viewport at y = 150 with
    // vertical values stretched by 1.5. The aspect 0.75 of 800 x 600 is already in range, so that
    // mapping is the identity.
    const viewport_case cases[] = {
        {1600, 600, 200, 0, 1200, 600, 0.5f, wide * -0.25 + 0.5, 0.25, wide * 0.1, 0.1},
        {600, 900, 0, 150, 600, 600, 1.0f, 0.25, 1.5 * -0.25 + 0.5, 0.1, 1.5 * 0.1},
        {800, 600, 0, 0, 800, 600, 0.75f, 0.25, 0.25, 0.1, 0.1},
    };
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Open(zvstring("a"));
    for (const viewport_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Frame(c.width, c.height);  // the aspect of the target is known from here on
        // The three posts run in the next frame in posting order, which the indices 0, 1 and 2
        // below rely on.
        zvprogram_modules::PostPointerMove(1.0, 0, 0, 0.25, 0.25, 0.1, 0.1, 0.004);
        zvprogram_modules::PostPointerBegin(1.0, 0, 0, 0.5, 0.5, 0.004);
        zvprogram_modules::PostWheel(1.0, 0.25, 0.25, 0.02);
        const std::vector<module_call> calls = Frame(c.width, c.height);
        const zvprogram_viewport& v = zvprogram_modules::Viewport();
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.viewport_width);
        EXPECT_EQ(v.height, c.viewport_height);
        EXPECT_DOUBLE_EQ(v.time, 1.0);
        EXPECT_DOUBLE_EQ(v.step, 0.016);
        EXPECT_FLOAT_EQ(zvprogram_modules::ClampedAspect(), c.clamped);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_NEAR(calls[0].x, c.px, 1e-6);
        EXPECT_NEAR(calls[0].y, c.py, 1e-6);
        EXPECT_NEAR(calls[0].dx, c.pdx, 1e-6);
        EXPECT_NEAR(calls[0].dy, c.pdy, 1e-6);
        EXPECT_FLOAT_EQ(float32(calls[0].value), 0.004f);  // the radius is not mapped
        // The centre stays the centre.
        EXPECT_FLOAT_EQ(float32(calls[1].x), 0.5f);
        EXPECT_FLOAT_EQ(float32(calls[1].y), 0.5f);
        // The wheel arrives mapped, in full precision.
        EXPECT_NEAR(calls[2].x, c.px, 1e-12);
        EXPECT_NEAR(calls[2].y, c.py, 1e-12);
        EXPECT_DOUBLE_EQ(calls[2].value, 0.02);
    }
    // 0.25 on a 1600 x 600 target is 0.1667 of its viewport.
    EXPECT_NEAR(cases[0].px, 0.1667, 1e-4);

    // The last frame of the loop was 800 x 600, so the paint reports the unletterboxed viewport 0,
    // 0, 800, 600 through x, y, dx and dy.
    g_calls.clear();
    zvprogram_modules::Paint(nullptr);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].what, "paint");
    EXPECT_EQ(g_calls[0].x, 0);
    EXPECT_EQ(g_calls[0].y, 0);
    EXPECT_EQ(g_calls[0].dx, 800);
    EXPECT_EQ(g_calls[0].dy, 600);
}

TEST_F(ModuleManager, WithoutAModuleTheViewportIsTheWholeTarget)
{
    // With no module registered the frame still takes the target size as the viewport, and Paint
    // has no module to call.
    Frame(1600, 600);
    const zvprogram_viewport& v = zvprogram_modules::Viewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.width, 1600);
    EXPECT_EQ(v.height, 600);
    zvprogram_modules::Paint(nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ModuleManager, OpenSwitchesAtTheNextFrameAndBackReturnsByTheNameStack)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Register(zvstring("b"), Factory("b"));
    zvprogram_modules::Open(zvstring("a"));
    // Open only queues the switch, so nothing is current until the next frame. That frame's enter
    // receives the aspect 600/800 = 0.75 of the default 800 x 600 target.
    EXPECT_EQ(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"a:enter"}));
    EXPECT_FLOAT_EQ(float32(g_calls[0].value), 0.75f);

    // Twice before a frame: one push.
    zvprogram_modules::Open(zvstring("b"));
    zvprogram_modules::Open(zvstring("b"));
    EXPECT_EQ(zvprogram_modules::StackDepth(), 1);
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"a:leave", "b:enter"}));

    // Back pops the name stack and, like Open, takes effect at the next frame, where b is left
    // before a is entered.
    zvprogram_modules::Back();
    EXPECT_EQ(zvprogram_modules::StackDepth(), 0);
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"b:leave", "a:enter"}));
    EXPECT_EQ(CurrentName(), "a");

    // An empty stack: nothing happens.
    zvprogram_modules::Back();
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(CurrentName(), "a");

    // Both stayed cached: made once each, deleted only at shutdown.
    EXPECT_EQ(g_created, 2);
    EXPECT_EQ(g_modules_deleted, 0);
    // Shutdown destroys both cached modules, clears the current module and forgets every
    // registration.
    zvprogram_modules::Shutdown();
    EXPECT_EQ(g_modules_deleted, 2);
    EXPECT_EQ(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(zvprogram_modules::RegisteredNames().count, 0);
}

TEST_F(ModuleManager, ModuleBackToPreviousGoesBackThroughTheManager)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Register(zvstring("b"), Factory("b"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    zvprogram_modules::Open(zvstring("b"));
    Frame();
    // BackToPrevious is called on the module itself; the test expects the same queued return to a
    // that Back gives.
    zvprogram_modules::Current()->BackToPrevious();
    Frame();
    EXPECT_EQ(CurrentName(), "a");
}

TEST_F(ModuleManager, AModuleThatIsDeletedWhenLeftIsBuiltAnewWhenOpenedAgain)
{
    // The flag 1 makes menu a module that is destroyed when left.
    zvprogram_modules::Register(zvstring("menu"), Factory("menu", 1));
    zvprogram_modules::Register(zvstring("b"), Factory("b"));
    zvprogram_modules::Open(zvstring("menu"));
    Frame();
    EXPECT_EQ(g_created, 1);
    zvprogram_modules::Open(zvstring("b"));
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"menu:leave", "b:enter"}));
    // menu was destroyed during the switch, when it was left.
    EXPECT_EQ(g_modules_deleted, 1);
    zvprogram_modules::Open(zvstring("menu"));
    Frame();
    // Three builds: menu, b, and menu again, since the first menu no longer exists.
    EXPECT_EQ(g_created, 3);
    EXPECT_EQ(CurrentName(), "menu");
    EXPECT_NE(zvprogram_modules::Current(), nullptr);
    // Not cached, yet deleted at shutdown as the current module.
    zvprogram_modules::Shutdown();
    // The three deletions are the first menu on leaving, then the cached b and the current second
    // menu at shutdown.
    EXPECT_EQ(g_modules_deleted, 3);
}

TEST_F(ModuleManager, RegisteringANameAgainMovesItToTheEndAndDeletesItsModule)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Register(zvstring("b"), Factory("b"));
    zvprogram_modules::Register(zvstring("c"), Factory("c"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    ASSERT_EQ(CurrentName(), "a");

    // Registering a again while it is current destroys its module and moves the name behind b and
    // c.
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    const zvslist<zvstring> names = zvprogram_modules::RegisteredNames();
    ASSERT_EQ(names.count, 3);
    EXPECT_EQ(zvtest::Narrow(names[0]), "b");
    EXPECT_EQ(zvtest::Narrow(names[1]), "c");
    EXPECT_EQ(zvtest::Narrow(names[2]), "a");
    // It was current: the manager no longer points at it.
    EXPECT_EQ(g_modules_deleted, 1);
    EXPECT_EQ(zvprogram_modules::Current(), nullptr);
    // With nothing current, the posted key reaches no module and the frame records nothing.
    zvprogram_modules::PostKeyDown(1.0, 65, 65, false, false, false);
    EXPECT_TRUE(Frame().empty());

    zvprogram_modules::Open(zvstring("a"));
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"a:enter"}));
    // The second build is a fresh instance made by the new factory.
    EXPECT_EQ(g_created, 2);
}

TEST_F(ModuleManager, CallsPostedWhileNoModuleIsCurrentAreDropped)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::PostKeyDown(1.0, 65, 65, false, false, false);
    zvprogram_modules::PostDeviceChange();
    zvprogram_modules::Open(zvstring("a"));
    // The calls run before the switch of the same frame: nobody is current yet.
    EXPECT_EQ(Whats(Frame()), (std::vector<std::string>{"a:enter"}));
    // The dropped calls do not wait for a module: the following frame has none left.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ModuleManager, EveryKindOfCallArrivesInPostingOrder)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    // Six kinds of call are posted before one frame. The key 260 given to both key calls comes
    // back in key.
    zvprogram_modules::PostKeyDown(1.0, 260, 0, false, false, false);
    zvprogram_modules::PostBackAction();
    zvprogram_modules::PostKeyUp(1.0, 260, 0, false, false, false);
    zvprogram_modules::PostPointerBegin(1.0, 0, 0, 0.5, 0.5, 0.004);
    zvprogram_modules::PostPointerEnd(1.0, 0, 0, 0.5, 0.5, 0.0, 0.0, 0.004);
    zvprogram_modules::PostDeviceChange();
    const std::vector<module_call> calls = Frame();
    EXPECT_EQ(Whats(calls),
              (std::vector<std::string>{"a:down", "a:back", "a:up", "a:begin", "a:end", "a:device"}));
    EXPECT_EQ(calls[0].key, 260);
    EXPECT_EQ(calls[2].key, 260);
    // Run once: the next frame has none.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ModuleManager, FiveHundredMovesBeforeOneFrameAllArriveInOrder)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    // On an 800 x 600 target the pointer mapping is the identity, and i/1024 is exact in float32
    // for i below 500, so exact equality holds.
    constexpr int kMoves = 500;
    for (int i = 0; i < kMoves; ++i)
        zvprogram_modules::PostPointerMove(1.0, 0, 0, float64(i) / 1024.0, 0.5, 0.0, 0.0, 0.004);
    const std::vector<module_call> calls = Frame();
    ASSERT_EQ(calls.size(), size_t(kMoves));
    for (int i = 0; i < kMoves; ++i)
    {
        ASSERT_EQ(calls[i].what, "move") << i;
        ASSERT_EQ(calls[i].x, float64(i) / 1024.0) << i;
    }
    // The arena is empty again: the same again in the next frame.
    for (int i = 0; i < kMoves; ++i)
        zvprogram_modules::PostPointerMove(1.0, 0, 0, 0.5, float64(i) / 1024.0, 0.0, 0.0, 0.004);
    const std::vector<module_call> again = Frame();
    ASSERT_EQ(again.size(), size_t(kMoves));
    EXPECT_EQ(again.back().y, float64(kMoves - 1) / 1024.0);
}

TEST_F(ModuleManager, PostsFromSeveralThreadsAllArriveEachInItsOrder)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    // Four threads post 150 moves each at the same time, and the frame must see all 600. x carries
    // the thread index and y the post's index, exact as i/256.
    constexpr int kThreads = 4;
    constexpr int kPosts = 150;
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([k] {
            for (int i = 0; i < kPosts; ++i)
                zvprogram_modules::PostPointerMove(1.0, 0, 0, float64(k), float64(i) / 256.0, 0.0, 0.0, 0.004);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<module_call> calls = Frame();
    ASSERT_EQ(calls.size(), size_t(kThreads * kPosts));
    // The threads may interleave in any way, so only the order within each thread is checked.
    // next[k] is the index the next entry from thread k must carry.
    int next[kThreads] = {};
    for (const module_call& c : calls)
    {
        const int k = int(c.x);
        ASSERT_TRUE(k >= 0 && k < kThreads);
        EXPECT_EQ(c.y, float64(next[k]) / 256.0);
        ++next[k];
    }
}

TEST_F(ModuleManager, ACallThatPostsLeavesTheRestOfItsBatchIntactAndRunsNextFrame)
{
    zvprogram_modules::Register(zvstring("a"), Factory("a"));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    auto* module = static_cast<recording_module*>(zvprogram_modules::Current());
    module->post_on_move = 40;  // each of the first forty moves posts a wheel
    for (int i = 0; i < 80; ++i)
        zvprogram_modules::PostPointerMove(1.0, 0, 0, float64(i) / 128.0, 0.25, 0.0, 0.0, 0.004);
    // The wheels posted while this batch runs do not join it: all 80 moves arrive in order with no
    // wheel between them.
    const std::vector<module_call> calls = Frame();
    ASSERT_EQ(calls.size(), 80u);
    for (int i = 0; i < 80; ++i)
    {
        ASSERT_EQ(calls[i].what, "move") << i;
        ASSERT_EQ(calls[i].x, float64(i) / 128.0) << i;
        ASSERT_FLOAT_EQ(float32(calls[i].y), 0.25f) << i;
    }
    // The 40 wheels posted during the previous frame are delivered in this one.
    const std::vector<module_call> next = Frame();
    ASSERT_EQ(next.size(), 40u);
    for (const module_call& c : next)
        EXPECT_EQ(c.what, "wheel");
}

TEST_F(ModuleManager, AResizeOfAtLeastOnePixelReentersTheCurrentModule)
{
    // Without a current module a resize is not remembered.
    zvprogram_modules::Resize(800, 600);
    zvprogram_modules::Register(zvstring("a"), Factory("a", 1));
    zvprogram_modules::Open(zvstring("a"));
    Frame();
    struct resize_case
    {
        int32 width, height;
        bool reenters;
    };
    // The first 800 x 600 re-enters because the earlier resize, made with no current module, was
    // not kept. Repeating a size does nothing, and a change of one pixel in either side re-enters.
    const resize_case cases[] = {{800, 600, true}, {800, 600, false}, {801, 600, true},
                                 {801, 600, false}, {801, 599, true}};
    for (const resize_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        zvprogram_modules::Resize(c.width, c.height);
        const std::vector<std::string> whats = Whats(Frame(c.width, c.height));
        if (c.reenters)
            EXPECT_EQ(whats, (std::vector<std::string>{"a:leave", "a:enter"}));
        else
            EXPECT_TRUE(whats.empty());
    }
    // Re-entered with the flag: built anew each time.
    EXPECT_EQ(g_created, 4);
    // The four builds are the first opening and the three re-entries; none of them pushed onto the
    // name stack.
    EXPECT_EQ(zvprogram_modules::StackDepth(), 0);
}

TEST(ModuleManagerExit, AnUnknownNameWithoutMenuMainEndsTheProcessWithThirteen)
{
    const std::string log = zvtest::StartLogFile("module_manager_unknown");
    // This runs in a child process because the expected outcome ends the process with exit code
    // 13. The log file is read afterwards.
    const zvtest_child_result result = zvtest_run_in_child(
        [] {
            zvprogram_modules::Shutdown();
            zvprogram_modules::Register(zvstring("a"), Factory("a"));
            // x was never registered and no menu_main exists, so the frame that performs the
            // switch is expected to end the process.
            zvprogram_modules::Open(zvstring("x"));
            zvprogram_modules::Frame(1.0, 0.0, 800, 600);
            return 0;
        },
        60.0);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 13);
    const std::vector<zvtest::log_line> lines = zvtest::ReadLogLines(log);
    // The log must hold the failed lookup of x, followed on the very next line by the failed
    // lookup of menu_main.
    const int first = zvtest::FindLine(lines, "ERROR:  (no module named 'x' found)");
    ASSERT_GE(first, 0);
    ASSERT_LT(size_t(first + 1), lines.size());
    EXPECT_EQ(lines[first + 1].text, "ERROR:  (no module named 'menu_main' found)");
}

TEST(ModuleManagerExit, AnUnknownNameFallsBackToMenuMain)
{
    // This is a plain test with no fixture, so it shuts the manager down and clears the recorded
    // calls itself, at both ends.
    zvprogram_modules::Shutdown();
    g_calls.clear();
    zvprogram_modules::Register(zvstring("menu_main"), Factory("menu_main"));
    // With menu_main registered, the frame falls back to it for the unknown name x instead of
    // ending the process.
    zvprogram_modules::Open(zvstring("x"));
    zvprogram_modules::Frame(1.0, 0.0, 800, 600);
    ASSERT_NE(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(zvtest::Narrow(zvprogram_modules::Current()->name), "menu_main");
    zvprogram_modules::Shutdown();
}
}  // namespace
