// The program object's translation of window input, through the real window procedure, input queue
// and render-thread dispatch, into the calls a recording application sees.
#include "converter/application.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsyswin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One call the application received. Every kind fills `what`; pointer calls fill the positions and
// movements, wheel and frame calls only `value`, and key calls only `key` and the three modifier
// flags.
struct call
{
    std::string what;
    float64 x = 0;
    float64 y = 0;
    float64 dx = 0;
    float64 dy = 0;
    float64 value = 0;  // radius, wheel delta or frame step
    int32 key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

// The converter's application with its pointer, wheel, key and frame calls recorded; keys and
// frames still reach the converter's own handling, so Escape reaches its screen's back action.
class recording_application : public application
{
public:
    // Keeps a reference to the list owned by recording_parts, so that list must outlive every
    // application created from it.
    explicit recording_application(const zvstring& command_line, std::vector<call>& calls_)
        : application(command_line), calls(calls_)
    {
    }

    // The time and the two integer arguments are dropped. A begin always records zero movement, so
    // the table rows can compare all five numbers the same way for every kind.
    void PointerBegin(float64, int32, uint32, float64 x, float64 y, float64 radius) override
    {
        calls.push_back({"begin", x, y, 0, 0, radius});
    }
    void PointerMove(float64, int32, uint32, float64 x, float64 y, float64 dx, float64 dy, float64 radius) override
    {
        calls.push_back({"move", x, y, dx, dy, radius});
    }
    void PointerEnd(float64, int32, uint32, float64 x, float64 y, float64 dx, float64 dy, float64 radius) override
    {
        calls.push_back({"end", x, y, dx, dy, radius});
    }
    void Wheel(float64, float64 x, float64 y, float64 delta) override { calls.push_back({"wheel", x, y, 0, 0, delta}); }
    // Records the key before the base class handles it. Any call the converter makes while
    // handling the key then lands after this entry, which keeps the list in arrival order.
    void KeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) override
    {
        calls.push_back({"down", 0, 0, 0, 0, 0, key, control, shift, alt});
        application::KeyDown(t, key, character, control, shift, alt);
    }
    // Releases are only recorded and never forwarded to the converter, and the character argument
    // is dropped.
    void KeyUp(float64, int32 key, int32, bool control, bool shift, bool alt) override
    {
        calls.push_back({"up", 0, 0, 0, 0, 0, key, control, shift, alt});
    }
    // Records the step before the converter's frame runs, so the frame entry comes ahead of
    // anything that frame causes.
    void Frame(float64 t, float64 step) override
    {
        calls.push_back({"frame", 0, 0, 0, 0, step});
        application::Frame(t, step);
    }

    std::vector<call>& calls;
};

// Program parts whose renderer hooks do nothing and report success, so Init completes with no
// renderer behind it. Each application they create writes to this object's one list.
class recording_parts : public zvsysprogram_parts
{
public:
    zvsysapplication* CreateApplication(const zvstring& command_line) override
    {
        return new recording_application(command_line, calls);
    }
    bool CreateRenderer(int32, bool) override { return true; }
    void DestroyRenderer() override {}
    void FinishRenderer() override {}
    void ResizeRenderer(bool, int32, int32) override {}
    bool WaitForRenderThread(zvstring&) override { return true; }
    void RequestWindowRecreate() override {}

    // The list shared by the application the fixture's program creates and by the one the fresh
    // program in the first-frame test creates.
    std::vector<call> calls;
};

class ProgramEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        // The parts are set before the program is built and initialised; Init is expected to
        // create the application through them, which the check below confirms.
        zvsysprogram::SetParts(&parts);
        program = std::make_unique<zvsysprogram>(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
        // Cleared in TearDown before the object is destroyed, so the global pointer never outlives
        // the program.
        zvsysplatform::program = program.get();
        ASSERT_TRUE(program->Init(0, 0.0, 0.0));
        ASSERT_NE(zvsysprogram::GetApplication(), nullptr);
        // The application set 800 x 600; the frames below see that client area.
        EXPECT_EQ(program->client_width.load(), 800);
        EXPECT_EQ(program->client_height.load(), 600);
        // A settling pass at time 0 drains start-up work. The fixture clock `t` then starts at
        // 1.0, and the tests advance it 0.01 per pass, inside the 0.2 cap.
        Frame(0.0);
        parts.calls.clear();
    }

    void TearDown() override
    {
        // Tears down in the reverse order of SetUp.
        program->Exit();
        zvsysplatform::program = nullptr;
        program.reset();
        zvsysprogram::SetParts(nullptr);
        // The modifier flags and held keys are static and outlive the fixture. Resetting them
        // keeps one test's presses out of the next, and the mutex is taken because the held-key
        // list is guarded by it.
        zvsyswin_inputstate::control = zvsyswin_inputstate::shift = zvsyswin_inputstate::alt = 0;
        const std::lock_guard lock(zvsyswin_inputstate::held_keys_mutex);
        zvsyswin_inputstate::held_keys.Clear();
    }

    static void Send(UINT message, WPARAM wparam, LPARAM lparam)
    {
        // The message goes in as Windows would deliver it, with a null window handle. The Escape
        // test shows nothing reaches the application until the next render pass.
        zvsyswin::WindowProc(nullptr, message, wparam, lparam);
    }

    // One render-thread pass; the frame's own call is left out of the returned list.
    std::vector<call> Frame(float64 t)
    {
        parts.calls.clear();
        // The pass delivers the queued input and then reports one frame; the filter below drops
        // that frame entry.
        zvsyswin::RunFrame(program.get(), t);
        std::vector<call> events;
        for (const call& c : parts.calls)
            if (c.what != "frame")
                events.push_back(c);
        return events;
    }

    // Window coordinates count y downwards; the application's count upwards from 0 to 1.
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

    // Outlives `program`, because members are destroyed in reverse order.
    recording_parts parts;
    std::unique_ptr<zvsysprogram> program;
    float64 t = 1.0;
};

// Example: with the 800 x 600 client area, a press at (200, 150) gives x = 200/800 = 0.25 and y =
// 1 - 150/600 = 0.75. A move to (400, 300) then gives (0.5, 0.5) with movement (0.25, -0.25). The
// wheel takes its position from the last move, not from the message.
TEST_F(ProgramEvents, MouseBecomesPointerCallsWithNormalisedPositionsAndMovements)
{
    struct message
    {
        UINT id;
        WPARAM wparam;
        int x;
        int y;
    };
    struct mouse_case
    {
        const char* name;
        std::vector<message> messages;
        std::vector<call> expected;
    };
    // Every pointer call carries this same radius.
    const float64 r = 0.004;
    const mouse_case cases[] = {
        {"press, move, release",
         {{WM_LBUTTONDOWN, 0, 200, 150}, {WM_MOUSEMOVE, MK_LBUTTON, 400, 300}, {WM_LBUTTONUP, 0, 600, 450}},
         {{"begin", 0.25, 0.75, 0, 0, r}, {"move", 0.5, 0.5, 0.25, -0.25, r}, {"end", 0.75, 0.25, 0.25, -0.25, r}}},
        {"moves without a pressed button are not forwarded", {{WM_MOUSEMOVE, 0, 80, 60}, {WM_MOUSEMOVE, 0, 160, 120}}, {}},
        {"a move to the pressed position is not forwarded",
         {{WM_LBUTTONDOWN, 0, 80, 60}, {WM_MOUSEMOVE, MK_LBUTTON, 80, 60}},
         {{"begin", 0.1, 0.9, 0, 0, r}}},
        {"a release measures from the last move, held or not",
         {{WM_MOUSEMOVE, 0, 400, 300}, {WM_LBUTTONDOWN, 0, 400, 300}, {WM_LBUTTONUP, 0, 480, 300}},
         {{"begin", 0.5, 0.5, 0, 0, r}, {"end", 0.6, 0.5, 0.1, 0, r}}},
        {"a double click begins and ends at once with no movement",
         {{WM_LBUTTONDBLCLK, 0, 400, 300}},
         {{"begin", 0.5, 0.5, 0, 0, r}, {"end", 0.5, 0.5, 0, 0, r}}},
        {"a release without a press gives nothing", {{WM_LBUTTONUP, 0, 400, 300}}, {}},
        {"right and middle buttons are ignored",
         {{WM_RBUTTONDOWN, 0, 10, 10}, {WM_RBUTTONUP, 0, 10, 10}, {WM_MBUTTONDOWN, 0, 20, 20}, {WM_MBUTTONUP, 0, 20, 20}},
         {}},
        {"one wheel notch scrolls by 0.001 times its value of 20",
         {{WM_MOUSEMOVE, 0, 200, 300}, {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 0}},
         {{"wheel", 0.25, 0.5, 0, 0, 0.02}}},
        {"a notch backwards scrolls the other way",
         {{WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0, 0}},
         {{"wheel", 0.0, 1.0, 0, 0, -0.02}}},
    };
    for (const mouse_case& c : cases)
    {
        // Each case resets to a released button at (0, 0) and drains the queue first, so a
        // leftover press or position cannot leak in.
        SCOPED_TRACE(c.name);
        // Every case starts from a released button at the window's top-left corner.
        Send(WM_MOUSEMOVE, 0, At(0, 0));
        Send(WM_LBUTTONUP, 0, At(0, 0));
        Frame(t);
        for (const message& m : c.messages)
            Send(m.id, m.wparam, At(m.x, m.y));
        // All of a case's messages are sent before a single pass, so the whole sequence arrives in
        // that one frame.
        const std::vector<call> got = Frame(t += 0.01);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].what, c.expected[i].what);
            EXPECT_DOUBLE_EQ(got[i].x, c.expected[i].x);
            EXPECT_DOUBLE_EQ(got[i].y, c.expected[i].y);
            EXPECT_DOUBLE_EQ(got[i].dx, c.expected[i].dx);
            EXPECT_DOUBLE_EQ(got[i].dy, c.expected[i].dy);
            EXPECT_DOUBLE_EQ(got[i].value, c.expected[i].value);
        }
    }
}

// The setup pass left the clock at 0.0. 10.0 is 10 s late and capped to 0.2; 10.3 after 10.05 is
// 0.25, also capped; 10.2 runs backwards, so its step is 0. The next 10.3 gives 0.1, which shows
// the backwards time still became the reference.
TEST_F(ProgramEvents, FrameStepIsTheTimeSinceTheLastFrameBetweenZeroAndAFifthOfASecond)
{
    struct step_case
    {
        float64 time;
        float64 step;
    };
    const step_case cases[] = {
        {10.0, 0.2},     // a long pause
        {10.05, 0.05},   // an ordinary frame
        {10.3, 0.2},     // over the cap
        {10.2, 0.0},     // time going back
        {10.3, 0.1},     // measured from the frame that went back
        {10.3, 0.0},
    };
    for (const step_case& c : cases)
    {
        SCOPED_TRACE(c.time);
        parts.calls.clear();
        zvsyswin::RunFrame(program.get(), c.time);
        // No input is queued, so the pass makes exactly one call.
        ASSERT_EQ(parts.calls.size(), 1u);
        EXPECT_EQ(parts.calls[0].what, "frame");
        EXPECT_NEAR(parts.calls[0].value, c.step, 1e-12);
    }
}

TEST_F(ProgramEvents, EscapeReachesTheApplicationAndTheScreensBackActionQuits)
{
    // The converter's screen is registered and opened by the application's start-up.
    ASSERT_TRUE(program->InitApplication());
    Frame(t += 0.01);
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    Send(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(program->run_state.load(), 0);  // nothing happens before the render thread's pass
    const std::vector<call> got = Frame(t += 0.01);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].what, "down");
    EXPECT_EQ(got[0].key, zvsyswin::kKeyEscape);
    // The application's key codes differ from Windows virtual-key codes. VK_ESCAPE arrives
    // translated to this value.
    EXPECT_EQ(got[0].key, 260);
    EXPECT_EQ(got[1].what, "up");
    // Checks the run state left by the screen's back action, which only takes effect during the
    // render pass.
    EXPECT_EQ(program->run_state.load(), 2);
}

// The program object's own translation, called as the render thread calls it.
TEST_F(ProgramEvents, OnMouseTurnsPixelsIntoPointerCalls)
{
    // Calling OnMouse directly skips the window procedure's y flip: pixel (200, 150) gives (0.25,
    // 0.25) here, against (0.25, 0.75) through the window messages.
    struct mouse_event
    {
        int32 kind, x, y, wheel;
    };
    struct mouse_case
    {
        const char* name;
        std::vector<mouse_event> events;
        std::vector<call> expected;
    };
    const float64 r = 0.004;
    const int32 down = zvsyswin::kMouseLeftDown, move = zvsyswin::kMouseMove, up = zvsyswin::kMouseLeftUp,
                twice = zvsyswin::kMouseLeftDouble, wheel = zvsyswin::kMouseWheel;
    // The double-click row shows a following move reports nothing, because no press is held. The
    // third row measures the release at (240, 120) from the press at (160, 120), which gives dx =
    // 80/800 = 0.1.
    const mouse_case cases[] = {
        {"press, move, release",
         {{down, 200, 150, 0}, {move, 280, 210, 0}, {up, 400, 300, 0}},
         {{"begin", 0.25, 0.25, 0, 0, r}, {"move", 0.35, 0.35, 0.1, 0.1, r}, {"end", 0.5, 0.5, 0.15, 0.15, r}}},
        {"a double click begins and ends at once and leaves the held flag alone",
         {{twice, 400, 300, 0}, {move, 480, 300, 0}},
         {{"begin", 0.5, 0.5, 0, 0, r}, {"end", 0.5, 0.5, 0, 0, r}}},
        {"moves without a held button only remember the position",
         {{move, 80, 60, 0}, {move, 160, 120, 0}, {down, 160, 120, 0}, {up, 240, 120, 0}},
         {{"begin", 0.2, 0.2, 0, 0, r}, {"end", 0.3, 0.2, 0.1, 0, r}}},
        {"a move to the pressed pixel reports nothing", {{down, 80, 60, 0}, {move, 80, 60, 0}, {up, 80, 60, 0}},
         {{"begin", 0.1, 0.1, 0, 0, r}, {"end", 0.1, 0.1, 0, 0, r}}},
        {"a release without a press gives nothing", {{up, 400, 300, 0}}, {}},
        {"wheel 20 arrives as 0.02", {{wheel, 200, 300, 20}}, {{"wheel", 0.25, 0.5, 0, 0, 0.02}}},
    };
    for (const mouse_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        parts.calls.clear();
        for (const mouse_event& e : c.events)
            program->OnMouse(t, e.kind, e.x, e.y, 0, 0, e.wheel);
        ASSERT_EQ(parts.calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(parts.calls[i].what, c.expected[i].what);
            EXPECT_DOUBLE_EQ(parts.calls[i].x, c.expected[i].x);
            EXPECT_DOUBLE_EQ(parts.calls[i].y, c.expected[i].y);
            EXPECT_DOUBLE_EQ(parts.calls[i].dx, c.expected[i].dx);
            EXPECT_DOUBLE_EQ(parts.calls[i].dy, c.expected[i].dy);
            EXPECT_DOUBLE_EQ(parts.calls[i].value, c.expected[i].value);
        }
        // Every case ends released.
        program->OnMouse(t, up, 0, 0, 0, 0, 0);
    }
}

TEST_F(ProgramEvents, FirstFrameStepIsMeasuredFromZeroAndBadTimesGiveZero)
{
    // A new program object starts its frame clock at zero.
    program->Exit();
    zvsysplatform::program = nullptr;
    program.reset();
    program = std::make_unique<zvsysprogram>(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
    zvsysplatform::program = program.get();
    ASSERT_TRUE(program->Init(0, 0.0, 0.0));
    const float64 cases[][2] = {
        {0.016, 0.016}, {0.010, 0.0}, {0.026, 0.016}, {5.026, 0.2}, {std::nan(""), 0.0}, {5.042, 0.0}, {5.058, 0.016},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        parts.calls.clear();
        // Update runs a single frame, which the check below expects as the only call.
        program->Update(c[0]);
        ASSERT_EQ(parts.calls.size(), 1u);
        EXPECT_NEAR(parts.calls[0].value, c[1], 1e-12);
    }
}

TEST_F(ProgramEvents, ModifiersArriveAsControlShiftAlt)
{
    struct modifier_case
    {
        const char* name;
        std::vector<UINT> held;  // pressed before the key, released after it
        bool control;
        bool shift;
        bool alt;
    };
    const modifier_case cases[] = {
        {"none", {}, false, false, false},
        {"control", {VK_CONTROL}, true, false, false},
        {"shift", {VK_SHIFT}, false, true, false},
        {"alt", {VK_MENU}, false, false, true},
        {"control and alt", {VK_CONTROL, VK_MENU}, true, false, true},
        {"shift and alt", {VK_SHIFT, VK_MENU}, false, true, true},
    };
    for (const modifier_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With alt held, Windows sends the system key messages.
        const bool alt = c.alt;
        // The modifiers are pressed and released around K. With alt in the case, every message is
        // the system kind, as Windows sends them.
        for (UINT vk : c.held)
            Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0);
        Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, 'K', 0);
        Send(alt ? WM_SYSKEYUP : WM_KEYUP, 'K', 0);
        for (UINT vk : c.held)
            Send(alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
        const std::vector<call> got = Frame(t += 0.01);
        std::vector<call> keys;
        // The held modifiers make key calls of their own, so only K's two entries are kept. K
        // arrives with its Windows code unchanged.
        for (const call& k : got)
            if (k.key == 'K')
                keys.push_back(k);
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].what, "down");
        EXPECT_EQ(keys[0].control, c.control);
        EXPECT_EQ(keys[0].shift, c.shift);
        EXPECT_EQ(keys[0].alt, c.alt);
        // A system key's release has alt cleared first; the others keep their flags.
        EXPECT_EQ(keys[1].what, "up");
        EXPECT_EQ(keys[1].control, c.control);
        EXPECT_EQ(keys[1].shift, c.shift);
        // Checked for every case, because a system release reaches the application with alt
        // already cleared.
        EXPECT_FALSE(keys[1].alt);
    }
}

TEST_F(ProgramEvents, OnlySubCodeTenIsTheWheel)
{
    // Sweeps the codes on either side of the wheel code with a wheel value of 20 and no button
    // held. Only the wheel code may produce a call.
    for (int32 kind = 4; kind <= 11; ++kind)
    {
        parts.calls.clear();
        program->OnMouse(t, kind, 400, 300, 0, 0, 20);
        if (kind == zvsyswin::kMouseWheel)
        {
            ASSERT_EQ(parts.calls.size(), 1u);
            EXPECT_EQ(parts.calls[0].what, "wheel");
            EXPECT_DOUBLE_EQ(parts.calls[0].value, 0.02);
        }
        else
        {
            EXPECT_TRUE(parts.calls.empty()) << kind;
        }
    }
}

// The program is built without Init or parts, because only the setter is under test. 0 stays 0,
// any negative becomes -1, 1 to 19 rise to 20, and anything over 1000 falls to 1000.
TEST(ProgramFrameRate, LimitIsOffNegativeOrBetweenTwentyAndAThousand)
{
    zvsysprogram program(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
    const int32 cases[][2] = {{0, 0}, {-7, -1}, {-1, -1}, {1, 20}, {19, 20}, {20, 20}, {60, 60}, {1000, 1000}, {1001, 1000}};
    for (const auto& c : cases)
    {
        program.SetFrameRateLimit(c[0]);
        EXPECT_EQ(program.frame_limit, c[1]) << c[0];
    }
}
}  // namespace
