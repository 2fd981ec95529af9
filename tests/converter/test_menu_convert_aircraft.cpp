// The converter's screen without a display: its buttons and their taps, the texts of the summary
// and task table, the action dots, the progress bar's width and the preview request.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/menu_convert_aircraft.h"
#include "converter/zvprogram_modules.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using zvtest::Narrow;

// A controller whose run waits until the test releases it.
struct held_run
{
    // Member order matters here: release, released, runs and done are built before controller, so
    // the run lambda that captures this finds them ready. The lambda counts the run, sets the task
    // text to "converting" and then blocks until Release.
    explicit held_run(const std::string& folder)
        : released(release.get_future().share()),
          controller(zvstring(), zvstring(convert_test::FreshFolder(folder).c_str()),
                     [this](convert_aircraft& worker) {
                         ++runs;
                         worker.Controller->SetTask(zvstring("converting"));
                         released.wait();
                     })
    {
    }
    // Releasing in the destructor body lets a run that is still waiting return before the
    // controller member is destroyed.
    ~held_run() { Release(); }
    void Release()
    {
        // The done flag keeps set_value to one call; a second call on a std::promise throws
        // std::future_error.
        if (!done)
            release.set_value();
        done = true;
    }
    // Spins with yield until the controller reports no run. Call Release first, or a held run
    // never ends.
    void WaitEnd()
    {
        while (controller.IsRunning())
            std::this_thread::yield();
    }

    std::promise<void> release;
    std::shared_future<void> released;
    std::atomic<int> runs{0};
    bool done = false;
    // Declared last so that it is constructed after, and destroyed before, the promise and future
    // its run waits on.
    convert_aircraft_controller controller;
};

class MenuConvertAircraft : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears any modules left registered or open by an earlier test before a new program is
        // installed.
        zvprogram_modules::Shutdown();
        program = std::make_unique<zvsysprogram>(zvstring(""), zvstring("Zephane XR 5 Aircraft Converter"), 0, 0);
        zvsysplatform::program = program.get();
    }
    void TearDown() override
    {
        // Modules are shut down before the global program pointer is cleared and the program
        // freed.
        zvprogram_modules::Shutdown();
        zvsysplatform::program = nullptr;
        program.reset();
    }

    // Registers and enters the screen in an 800 x 600 target (canvas 1 x 0.75).
    menu_convert_aircraft* Show(convert_aircraft_controller* controller)
    {
        const zvstring name("menu_convert_aircraft");
        // The factory captures the controller, so every screen the module system builds, including
        // one rebuilt after a resize, uses the same controller.
        zvprogram_modules::Register(name, [name, controller]() -> zvprogram_module* {
            return new menu_convert_aircraft(name, nullptr, controller);
        });
        zvprogram_modules::Open(name);
        // One frame is needed before Current returns the opened screen.
        Frame();
        return static_cast<menu_convert_aircraft*>(zvprogram_modules::Current());
    }
    // Each frame advances the clock by 0.02 s in an 800 x 600 window, so 50 frames make one
    // second.
    void Frame() { zvprogram_modules::Frame(t += 0.02, 0.02, 800, 600); }
    // A tap at a canvas point, posted as the window's pointer events.
    void Tap(float32 x, float32 y)
    {
        // Pointer y is given as a fraction of the window height: a canvas y of 0.075 becomes 0.075
        // / 0.75 = 0.1.
        zvprogram_modules::PostPointerBegin(t, 0, 0, x, y / 0.75, 0.002);
        // The end comes 0.05 s after the begin, and both are posted before the single Frame that
        // handles them.
        zvprogram_modules::PostPointerEnd(t + 0.05, 0, 0, x, y / 0.75, 0, 0, 0.002);
        Frame();
    }

    std::unique_ptr<zvsysprogram> program;
    float64 t = 1.0;
};

struct shown_line
{
    float32 x;
    float32 y;
    std::string text;
    float32 size;
    int32 alignment;
    std::vector<float32> colour;
};

// Copies Texts(step) into plain strings and a colour vector so lines can be compared with ==. The
// action-dots test shows that each call advances the dots' timer by step.
std::vector<shown_line> Shown(menu_convert_aircraft& menu, float64 step)
{
    std::vector<shown_line> lines;
    for (const auto& line : menu.Texts(step))
        lines.push_back({line.x, line.y, Narrow(line.text), line.size, line.alignment,
                         {line.colour[0], line.colour[1], line.colour[2], line.colour[3]}});
    return lines;
}

// Returns the first line whose position matches exactly, or null when none does. The expected
// positions must equal the menu's own float results bit for bit.
const shown_line* LineAt(const std::vector<shown_line>& lines, float32 x, float32 y)
{
    for (const auto& line : lines)
        if (line.x == x && line.y == y)
            return &line;
    return nullptr;
}

TEST_F(MenuConvertAircraft, ButtonsInTheirOrderWithLabels)
{
    convert_test::worker_fixture fixture("menu_buttons");
    menu_convert_aircraft* menu = Show(&fixture.controller);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->Name(), "menu_convert_aircraft");
    EXPECT_FALSE(menu->Query());
    EXPECT_EQ(menu->delete_when_left, 1);
    // Tree children come in the order Convert, Exit, Mobile, iOS, android, which is not their
    // left-to-right order. Each rect spans x to x + 0.1, so Convert covers 0.05 to 0.15 and Exit
    // covers 0.85 to 0.95.
    const struct
    {
        float32 x;
        std::vector<float32> colour;
        const char* label;
    } expected[] = {{0.05f, {0, 1, 0, 1}, "Convert"},
                    {0.85f, {1, 1, 1, 0.7f}, "Exit"},
                    {0.2f, {1, 1, 1, 0.7f}, "Mobile"},
                    {0.35f, {1, 1, 1, 0.7f}, "iOS"},
                    {0.5f, {1, 1, 1, 0.7f}, "android"}};
    zvgui_node* node = menu->tree.Root()->first_child;
    for (const auto& button : expected)
    {
        ASSERT_NE(node, nullptr) << button.label;
        auto* rect = static_cast<zvgui_rect*>(node->element);
        EXPECT_FLOAT_EQ(rect->x, button.x);
        EXPECT_FLOAT_EQ(rect->y, 0.05f);
        EXPECT_FLOAT_EQ(rect->w, 0.1f);
        EXPECT_FLOAT_EQ(rect->h, 0.05f);
        EXPECT_EQ(std::vector<float32>(rect->colour, rect->colour + 4), button.colour) << button.label;
        EXPECT_TRUE(rect->HasHandler(zvgui_element::kTap)) << button.label;
        ASSERT_NE(node->first_child, nullptr);
        auto* label = static_cast<zvgui_text*>(node->first_child->element);
        EXPECT_EQ(Narrow(label->text), button.label);
        // The label sits at half the 0.1 by 0.05 rect, relative to its button.
        EXPECT_FLOAT_EQ(label->x, 0.05f);
        EXPECT_FLOAT_EQ(label->y, 0.025f);
        EXPECT_FLOAT_EQ(label->size, 0.02f);
        EXPECT_EQ(label->alignment, 17);
        node = node->next;
    }
    EXPECT_EQ(node, nullptr);
    // convert_button and exit_button must point at the first two children, in that order.
    EXPECT_EQ(menu->convert_button, menu->tree.Root()->first_child->element);
    EXPECT_EQ(menu->exit_button, menu->tree.Root()->first_child->next->element);
}

TEST_F(MenuConvertAircraft, MobileButtonsHiddenWithoutTheirFolders)
{
    // An empty folder gives its button state 0 and a set folder gives state 2. Each button depends
    // only on its own folder, so mixed cases show no coupling between them.
    const struct
    {
        const char* mobile;
        const char* ios;
        const char* android;
        int32 states[3];
    } cases[] = {
        {"", "", "", {0, 0, 0}},
        {"m/", "i/", "a/", {2, 2, 2}},
        {"", "i/", "", {0, 2, 0}},
        {"m/", "", "a/", {2, 0, 2}},
    };
    for (const auto& c : cases)
    {
        convert_test::worker_fixture fixture("menu_hidden");
        fixture.worker.Settings.MobileFolder = zvstring(c.mobile);
        fixture.worker.Settings.IOSFolder = zvstring(c.ios);
        fixture.worker.Settings.AndroidFolder = zvstring(c.android);
        // The menu reads the folders when it is constructed, so the settings are filled in first.
        menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &fixture.controller);
        EXPECT_EQ(menu.mobile_button->state, c.states[0]) << c.mobile;
        EXPECT_EQ(menu.ios_button->state, c.states[1]) << c.ios;
        EXPECT_EQ(menu.android_button->state, c.states[2]) << c.android;
        EXPECT_EQ(menu.convert_button->state, zvgui_element::kActive);
        EXPECT_EQ(menu.exit_button->state, zvgui_element::kActive);
    }
}

TEST_F(MenuConvertAircraft, ConvertTapSelectsDesktopAndStartsOneTask)
{
    held_run run("menu_tap");
    convert_aircraft& worker = *run.controller.GetWorker();
    worker.Settings.MobileFolder = zvstring("m/");
    // Mobile is preset so the tap can show that Convert clears the other targets as well as
    // setting Desktop.
    worker.TargetMobile = true;
    menu_convert_aircraft* menu = Show(&run.controller);
    ASSERT_NE(menu, nullptr);
    // Canvas point 0.1, 0.075 is the middle of the Convert rect at x 0.05 to 0.15 and y 0.05 to
    // 0.1.
    Tap(0.1f, 0.075f);
    EXPECT_TRUE(worker.TargetDesktop);
    EXPECT_FALSE(worker.TargetMobile);
    EXPECT_TRUE(run.controller.IsRunning());
    // Waits until the worker has entered its run, so the next frame sees the task under way.
    while (run.runs.load() == 0)
        std::this_thread::yield();
    // The run is under way: the button is hidden and a tap on it or on Mobile changes nothing.
    Frame();
    EXPECT_EQ(menu->convert_button->state, zvgui_element::kHidden);
    Tap(0.1f, 0.075f);
    // x 0.25 is the middle of Mobile's rect, which is visible because MobileFolder is set. Neither
    // tap may change the targets while the run holds.
    Tap(0.25f, 0.075f);
    EXPECT_TRUE(worker.TargetDesktop);
    EXPECT_FALSE(worker.TargetMobile);
    run.Release();
    run.WaitEnd();
    // Exactly one run despite the extra tap on Convert.
    EXPECT_EQ(run.runs.load(), 1);
    Frame();
    EXPECT_EQ(menu->convert_button->state, zvgui_element::kActive);
}

TEST_F(MenuConvertAircraft, TargetButtonsSelectTheirTarget)
{
    const struct
    {
        float32 x;
        bool convert_aircraft::*flag;
    } cases[] = {{0.25f, &convert_aircraft::TargetMobile},
                 {0.4f, &convert_aircraft::TargetIOS},
                 {0.55f, &convert_aircraft::TargetAndroid}};
    for (const auto& c : cases)
    {
        held_run run("menu_targets");
        convert_aircraft& worker = *run.controller.GetWorker();
        worker.Settings.MobileFolder = zvstring("m/");
        worker.Settings.IOSFolder = zvstring("i/");
        worker.Settings.AndroidFolder = zvstring("a/");
        // Desktop is preset so each case proves that choosing a mobile target clears it.
        worker.TargetDesktop = true;
        ASSERT_NE(Show(&run.controller), nullptr);
        Tap(c.x, 0.075f);
        EXPECT_TRUE(worker.*c.flag) << c.x;
        EXPECT_FALSE(worker.TargetDesktop) << c.x;
        run.Release();
        run.WaitEnd();
        EXPECT_EQ(run.runs.load(), 1) << c.x;
        // Closes the screen so the next case can register and open a new one with its own
        // controller.
        zvprogram_modules::Shutdown();
    }
}

TEST_F(MenuConvertAircraft, ExitTapAndBackActionQuit)
{
    convert_test::worker_fixture fixture("menu_exit");
    ASSERT_NE(Show(&fixture.controller), nullptr);
    // Run state 2 is the value the exit tap sets; the test first checks it is not already set.
    EXPECT_NE(program->run_state.load(), 2);
    Tap(0.9f, 0.075f);
    EXPECT_EQ(program->run_state.load(), 2);
    // Reset so that the back action's own effect is seen.
    program->run_state = 0;
    zvprogram_modules::PostBackAction();
    Frame();
    EXPECT_EQ(program->run_state.load(), 2);
}

TEST_F(MenuConvertAircraft, ConvertButtonShownWhenNoTaskRuns)
{
    held_run run("menu_state");
    menu_convert_aircraft* menu = Show(&run.controller);
    ASSERT_NE(menu, nullptr);
    const zvprogram_viewport viewport;
    // No task has started: any text leaves the button active.
    const char* idle_texts[] = {"", "done", "converting", "starting"};
    // The button is forced hidden before each Update, so only Update itself can make it active.
    // The task text alone never hides it.
    for (const char* text : idle_texts)
    {
        run.controller.SetTask(zvstring(text));
        menu->convert_button->state = zvgui_element::kHidden;
        menu->Update(viewport);
        EXPECT_EQ(menu->convert_button->state, zvgui_element::kActive) << text;
    }
    // Start makes the controller report a running task, and Update then hides the button.
    run.controller.Start();
    menu->Update(viewport);
    EXPECT_EQ(menu->convert_button->state, zvgui_element::kHidden);
    // A failed run keeps its texts; once its task has ended the button is back.
    run.controller.Fail(zvstring("missing file convert.zvc"));
    // The run's own SetTask("converting") stays as the task text after the failure, which the last
    // check confirms.
    run.Release();
    run.WaitEnd();
    menu->Update(viewport);
    EXPECT_EQ(menu->convert_button->state, zvgui_element::kActive);
    EXPECT_EQ(Narrow(run.controller.GetTask()), "converting");
}

TEST_F(MenuConvertAircraft, DrawsAgainOnlyWhenWhatItShowsChanged)
{
    held_run run("menu_repaint");
    ASSERT_NE(Show(&run.controller), nullptr);
    // Painting clears the need to paint; NeedsPaint then shows whether a later frame asked for
    // another.
    const auto painted = [] { zvprogram_modules::Paint(nullptr); };
    EXPECT_TRUE(zvprogram_modules::NeedsPaint()) << "first frame";
    painted();
    Frame();
    EXPECT_FALSE(zvprogram_modules::NeedsPaint()) << "nothing changed";

    // With no run under way every change shows at the next frame.
    const struct
    {
        const char* name;
        std::function<void(convert_aircraft_controller&)> change;
    } changes[] = {
        {"progress",
         [](convert_aircraft_controller& c) {
             c.SetProgressTotal(1.0);
             c.AddProgress(0.5);
         }},
        {"task", [](convert_aircraft_controller& c) { c.SetTask(zvstring("Converting textures")); }},
        {"item", [](convert_aircraft_controller& c) { c.SetItem(zvstring("body")); }},
        {"textures", [](convert_aircraft_controller& c) { c.SetTextureCount(3); }},
        {"action", [](convert_aircraft_controller& c) { c.SetAction(zvstring("loading")); }},
    };
    // Each change must request one paint at the next frame and none at the frame after.
    for (const auto& c : changes)
    {
        c.change(run.controller);
        Frame();
        EXPECT_TRUE(zvprogram_modules::NeedsPaint()) << c.name;
        painted();
        Frame();
        EXPECT_FALSE(zvprogram_modules::NeedsPaint()) << c.name << " again";
    }
    // The action's first dot comes once its timer passes a second (frames of 0.02 s).
    int frames = 0;
    while (!zvprogram_modules::NeedsPaint() && frames < 100)
    {
        Frame();
        ++frames;
    }
    // With no run, the first dot appears after one second of 0.02 s frames, about 50 frames; 48 to
    // 52 allows for clock rounding.
    EXPECT_GE(frames, 48);
    EXPECT_LE(frames, 52);
    painted();

    // During a run the button shows at once, the texts at most every kRunRepaintInterval.
    run.controller.Start();
    // Hiding Convert must paint at the very next frame, even during a run.
    Frame();
    EXPECT_TRUE(zvprogram_modules::NeedsPaint()) << "Convert hidden";
    painted();
    run.controller.SetItem(zvstring("wing"));
    // One Frame runs before the loop, hence waited + 1 frames of 0.02 s. That time must fall
    // within 0.03 s of the interval.
    int waited = 0;
    Frame();
    while (!zvprogram_modules::NeedsPaint() && waited < 100)
    {
        Frame();
        ++waited;
    }
    const float64 interval = menu_convert_aircraft::kRunRepaintInterval;
    // For example, an interval of 0.5 s would mean about 24 frames waited.
    EXPECT_GE((waited + 1) * 0.02, interval - 0.03);
    EXPECT_LE((waited + 1) * 0.02, interval + 0.03);
    painted();
    run.controller.Fail(zvstring("missing file"));
    Frame();
    EXPECT_TRUE(zvprogram_modules::NeedsPaint()) << "the error";
}

TEST_F(MenuConvertAircraft, UpdateServesThePreviewRequestOnce)
{
    convert_test::worker_fixture fixture("menu_previews");
    menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &fixture.controller);
    // The request stays pending until a menu Update takes it.
    fixture.controller.RequestPreviews();
    EXPECT_TRUE(fixture.controller.ArePreviewsPending());
    menu.Update(zvprogram_viewport());
    EXPECT_FALSE(fixture.controller.ArePreviewsPending());
    // After Update has served it, the request is gone, so no second preview is made.
    EXPECT_FALSE(fixture.controller.TakePreviewRequest());
}

TEST_F(MenuConvertAircraft, TitleLabelsAndValues)
{
    convert_test::worker_fixture fixture("menu_texts");
    convert_aircraft_controller& c = fixture.controller;
    c.SetAircraftName(zvstring("glider"));
    c.SetDimensions(10.25f, 2.5f, 0.0f);
    c.SetGeometryCount(12);
    c.SetTextureCount(3);
    // 1572864 bytes is 1.5 x 1048576, shown below as "1.50 Mb".
    c.SetTextureBytes(1572864);
    c.SetTask(zvstring("converting"));
    c.SetItem(zvstring("wing"));
    menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &c);
    const std::vector<shown_line> lines = Shown(menu, 0.0);
    const std::vector<float32> grey = {0.7f, 0.7f, 0.7f, 1.0f};
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "Zephane XR 5 Aircraft Converter    1.2.5    Aug 21 2018    Build 1581");
    EXPECT_FLOAT_EQ(lines[0].x, 0.99f);
    // Rows below the title step down by 0.027. The gap from Textures (0.5276667) to Task
    // (0.4196667) is 0.108, four rows.
    EXPECT_FLOAT_EQ(lines[0].y, 0.6566667f);
    EXPECT_FLOAT_EQ(lines[0].size, 0.0162f);
    EXPECT_EQ(lines[0].alignment, 34);
    EXPECT_EQ(lines[0].colour, grey);
    // Labels sit at x 0.04 and values at x 0.15. The Action value is empty because no action was
    // set.
    const struct
    {
        float32 x;
        float32 y;
        const char* text;
    } expected[] = {
        {0.04f, 0.6086667f, "Aircraft"},   {0.04f, 0.5816667f, "Dimensions"},
        {0.04f, 0.5546667f, "Geometries"}, {0.04f, 0.5276667f, "Textures"},
        {0.04f, 0.4196667f, "Task"},       {0.04f, 0.3926667f, "Item"},
        {0.04f, 0.3656667f, "Action"},     {0.15f, 0.6086667f, "glider"},
        {0.15f, 0.5816667f, "10.25 m   2.50 m   0.00 m"},
        {0.15f, 0.5546667f, "12"},         {0.15f, 0.5276667f, "3  1.50 Mb"},
        {0.15f, 0.4196667f, "converting"}, {0.15f, 0.3926667f, "wing"},
        {0.15f, 0.3656667f, ""},
    };
    for (const auto& e : expected)
    {
        const shown_line* line = LineAt(lines, e.x, e.y);
        ASSERT_NE(line, nullptr) << e.text;
        EXPECT_EQ(line->text, e.text);
        EXPECT_FLOAT_EQ(line->size, 0.018f) << e.text;
        EXPECT_EQ(line->alignment, 0) << e.text;
        EXPECT_EQ(line->colour, grey) << e.text;
    }
    // The row below Action, 0.3386667, is used only for an error. Without a failure it is absent.
    EXPECT_EQ(LineAt(lines, 0.04f, 0.3386667f), nullptr);
    // The title plus the fourteen label and value lines; no other text is produced.
    EXPECT_EQ(lines.size(), 1 + std::size(expected));
}

TEST_F(MenuConvertAircraft, ErrorShownInOrange)
{
    convert_test::worker_fixture fixture("menu_error");
    fixture.controller.Fail(zvstring("x"));
    menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &fixture.controller);
    const std::vector<shown_line> lines = Shown(menu, 0.0);
    const std::vector<float32> orange = {0.9f, 0.4f, 0.1f, 1.0f};
    // The error takes the row one step of 0.027 below Action.
    const shown_line* label = LineAt(lines, 0.04f, 0.3386667f);
    const shown_line* text = LineAt(lines, 0.15f, 0.3386667f);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(label->text, "Error");
    EXPECT_EQ(text->text, "x");
    EXPECT_EQ(label->colour, orange);
    EXPECT_EQ(text->colour, orange);
    EXPECT_FLOAT_EQ(text->size, 0.018f);
}

TEST_F(MenuConvertAircraft, ActionDotsCycleAndRestart)
{
    convert_test::worker_fixture fixture("menu_dots");
    fixture.controller.SetAction(zvstring("compressing"));
    menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &fixture.controller);
    // Each call advances the dots' timer by 0.5 s.
    const auto action = [&] { return LineAt(Shown(menu, 0.5), 0.15f, 0.3656667f)->text; };
    // Timer values 0 and 0.5 show no dots, 1 and 1.5 one dot, 2 and 2.5 two dots, and 3 and 3.5
    // three dots. At 4.0 the timer wraps and shows none, giving a nine-call cycle.
    const std::vector<std::string> cycle = {"", "", " .", " .", " ..", " ..", " ...", " ...", ""};
    // Two whole cycles: the ninth frame of each passes 4 s and starts again from 0.
    std::vector<std::string> seen;
    // Eighteen calls make two complete cycles, so the timer is back at its start.
    for (int frame = 0; frame < 18; ++frame)
        seen.push_back(action());
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round)
        for (const std::string& dots : cycle)
            expected.push_back("compressing" + dots);
    EXPECT_EQ(seen, expected);
    // A new action text in the middle of a cycle starts it again.
    for (int frame = 0; frame < 6; ++frame)
        action();
    // The seventh call is at 3.0 s, the first with three dots.
    EXPECT_EQ(action(), "compressing ...");
    fixture.controller.SetAction(zvstring("writing"));
    // The changed text restarts the timer at 0, so two calls show no dots and the third (1.0 s)
    // shows one.
    EXPECT_EQ(action(), "writing");
    EXPECT_EQ(action(), "writing");
    EXPECT_EQ(action(), "writing .");
    // No dots after an empty action.
    EXPECT_EQ(menu_convert_aircraft::ActionDots(zvstring(), 3.5), zvstring());
}

TEST_F(MenuConvertAircraft, ProgressBarWidth)
{
    convert_test::worker_fixture fixture("menu_progress");
    menu_convert_aircraft menu(zvstring("menu_convert_aircraft"), nullptr, &fixture.controller);
    // The full bar is 0.2 wide and the width is done x 0.2. For example, 0.011 gives 0.0022. At
    // 0.01 or below, no bar is drawn, and values above the total stop at 0.2.
    const struct
    {
        float64 done;
        float32 width;
    } cases[] = {{0.0, 0.0f}, {0.01, 0.0f}, {0.011, 0.0022f}, {0.5, 0.1f}, {1.0, 0.2f}, {2.0, 0.2f}};
    for (const auto& c : cases)
    {
        // The expected widths hold only if each case starts again from zero done, so the total is
        // set before every AddProgress.
        fixture.controller.SetProgressTotal(1.0);
        fixture.controller.AddProgress(c.done);
        EXPECT_NEAR(menu.ProgressWidth(), c.width, 1e-6) << c.done;
    }
}

TEST_F(MenuConvertAircraft, ResizeBuildsTheScreenAnewFromTheController)
{
    convert_test::worker_fixture fixture("menu_resize");
    fixture.controller.SetTask(zvstring("converting"));
    fixture.controller.SetTextureCount(3);
    fixture.controller.SetTextureBytes(1572864);
    menu_convert_aircraft* first = Show(&fixture.controller);
    ASSERT_NE(first, nullptr);
    // The first resize keeps the size and the second changes it. The frame after them must hold a
    // screen rebuilt from the controller's values.
    zvprogram_modules::Resize(800, 600);
    zvprogram_modules::Resize(1000, 600);
    Frame();
    auto* second = static_cast<menu_convert_aircraft*>(zvprogram_modules::Current());
    ASSERT_NE(second, nullptr);
    const std::vector<shown_line> lines = Shown(*second, 0.0);
    EXPECT_EQ(LineAt(lines, 0.15f, 0.4196667f)->text, "converting");
    EXPECT_EQ(LineAt(lines, 0.15f, 0.5276667f)->text, "3  1.50 Mb");
    // The rebuilt screen gets the same controller through the registered factory.
    EXPECT_EQ(second->controller, &fixture.controller);
}
}  // namespace
