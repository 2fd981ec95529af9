// The converter's application on the recording renderer: its start-up, the frame's passes over
// the screen target, Escape through the posted calls, and resizes.
#include "converter/application.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/menu_convert_aircraft.h"
#include "converter/zvprogram_modules.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"

#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The converter's application with a recording renderer in place of the OpenGL one.
class recording_renderer_parts : public zvsysprogram_parts
{
public:
    // Hands back the real converter application, so only the renderer differs from a normal start.
    zvsysapplication* CreateApplication(const zvstring& command_line) override { return new application(command_line); }
    // Makes the recording renderer current and keeps it in renderer, where the tests read the
    // calls it recorded. Returning true lets SetUp's CreateRenderer pass.
    bool CreateRenderer(int32, bool) override
    {
        renderer = new recording_renderer();
        zvrenderer::SetCurrent(renderer);
        return true;
    }
    void DestroyRenderer() override
    {
        zvrenderer::ReleaseCurrent();
        renderer = nullptr;
    }
    void FinishRenderer() override {}
    void ResizeRenderer(bool, int32, int32) override {}
    bool WaitForRenderThread(zvstring&) override { return true; }
    void RequestWindowRecreate() override {}

    recording_renderer* renderer = nullptr;
};

// Each recording module appends its calls here as text. Start-up and earlier frames also add to
// it, so tests clear it right before the calls they check.
std::vector<std::string> g_module_calls;

// Stands in for the converter's screen under its name.
class recording_screen : public zvprogram_module
{
public:
    using zvprogram_module::zvprogram_module;
    // Records "down <key>", e.g. "down 260". The up, back, enter and leave calls below record
    // their own words the same way.
    void KeyDown(float64, int32 key, int32, bool, bool, bool) override
    {
        g_module_calls.push_back("down " + std::to_string(key));
    }
    void KeyUp(float64, int32 key, int32, bool, bool, bool) override { g_module_calls.push_back("up " + std::to_string(key)); }
    void BackAction() override { g_module_calls.push_back("back"); }
    void Enter(float32) override { g_module_calls.push_back("enter"); }
    void Leave() override { g_module_calls.push_back("leave"); }
    // Keeps the view and the viewport for the tests, then adds a marker that Names() shows as
    // "module paint", placing the paint among the pass calls.
    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) override
    {
        painted_view = view;
        painted = viewport;
        // Marks where in the frame the module paints.
        zvrenderer::Current()->BeginMarker(zvstring("module paint"));
    }
    zvrenderer_common_uniforms* painted_view = nullptr;
    zvprogram_viewport painted;
};

// Each test gets its own program and application, built through the recording parts; TearDown
// takes them down in reverse order.
class Application : public testing::Test
{
protected:
    void SetUp() override
    {
        // The parts are set before the program is built, and the program is published on
        // zvsysplatform before Init. The log capture starts before Init so that the first test can
        // find the start-up lines.
        zvsysprogram::SetParts(&parts);
        program = std::make_unique<zvsysprogram>(zvstring(command_line), zvstring("Zephane XR 5 Aircraft Converter"),
                                                 0, 0);
        zvsysplatform::program = program.get();
        log = std::make_unique<zvtest::log_capture>("application");
        ASSERT_TRUE(program->Init(0, 520.0, 320.0));
        ASSERT_TRUE(program->CreateRenderer(0));
        ASSERT_TRUE(program->InitApplication());
        // The cast holds because the parts' CreateApplication builds an application.
        app = static_cast<application*>(zvsysprogram::GetApplication());
        ASSERT_NE(app, nullptr);
        // Drops the calls that start-up made.
        g_module_calls.clear();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order. SetParts(nullptr) comes last, so no pointer to this
        // fixture's parts stays behind.
        program->Exit();
        program->DestroyRenderer();
        log.reset();
        zvsysplatform::program = nullptr;
        program.reset();
        zvsysprogram::SetParts(nullptr);
    }

    // Puts a recording screen under the converter screen's name and enters it.
    recording_screen* InstallScreen()
    {
        const zvstring name("menu_convert_aircraft");
        zvprogram_modules::Register(name, [name] { return new recording_screen(name); });
        // Opening takes effect at the next update, as the first test shows Current null before
        // one. The update therefore runs before the current module is returned.
        zvprogram_modules::Open(name);
        program->Update(t += 0.02);
        return static_cast<recording_screen*>(zvprogram_modules::Current());
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const zvtest_renderer_call& call : parts.renderer->Recorded())
            names.push_back(call.name == "BeginMarker" ? call.texts.at(0) : call.name);
        return names;
    }

    // An empty command line, so no model option reaches the application.
    const char* command_line = "";
    recording_renderer_parts parts;
    std::unique_ptr<zvsysprogram> program;
    std::unique_ptr<zvtest::log_capture> log;
    application* app = nullptr;
    // Each update advances t by 0.02, so frames see increasing times.
    float64 t = 1.0;
};

TEST_F(Application, InitCreatesTheScreenTargetAndOpensTheConverterScreen)
{
    EXPECT_EQ(log->Count("register program modules\n"), 1);
    const std::vector<zvtest::log_line> lines = log->Lines();
    // The application's "register program modules" line must come directly after the model
    // manager's "application init (" line.
    const int init = zvtest::FindLine(lines, "application init (");
    ASSERT_GE(init, 0);
    EXPECT_EQ(lines[init].tag, "zvmodelmanager");
    ASSERT_LT(size_t(init + 1), lines.size());
    EXPECT_EQ(lines[init + 1].tag, "application");
    EXPECT_EQ(lines[init + 1].text, "register program modules");
    // The screen target was made before, at the client size.
    const int resolution = zvtest::FindLine(lines, "resolution=800px");
    EXPECT_GE(resolution, 0);
    EXPECT_LT(resolution, init);
    ASSERT_NE(app->ScreenTarget(), nullptr);
    EXPECT_EQ(app->ScreenTarget()->width, 800u);
    EXPECT_EQ(app->ScreenTarget()->height, 600u);
    EXPECT_NE(app->paint, nullptr);

    // There is no module until the first update opens the converter screen.
    EXPECT_EQ(zvprogram_modules::Current(), nullptr);
    program->Update(t);
    ASSERT_NE(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(zvtest::Narrow(zvprogram_modules::Current()->name), "menu_convert_aircraft");
}

TEST_F(Application, TheConverterScreenShowsTheApplicationsController)
{
    ASSERT_NE(app->controller, nullptr);
    EXPECT_NE(app->controller->GetWorker(), nullptr);
    program->Update(t);
    auto* screen = static_cast<menu_convert_aircraft*>(zvprogram_modules::Current());
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->Name(), "menu_convert_aircraft");
    // The real screen uses the application's own controller and painter, not copies.
    EXPECT_EQ(screen->controller, app->controller);
    EXPECT_EQ(screen->painter, app->paint);
}

TEST_F(Application, FrameDrawsOnePassOverTheScreenTargetAndPresentsIt)
{
    recording_screen* screen = InstallScreen();
    ASSERT_NE(screen, nullptr);
    // Discards the calls from the install frame, so only one frame is checked.
    parts.renderer->ClearRecorded();
    program->Update(t += 0.02);

    const std::vector<std::string> names = Names();
    // First comes one view with the "application" pass, in which the module paints, then a second
    // view whose pass is "present". The frame ends with Present.
    const std::vector<std::string> expected_start = {"BeginFrame", "BeginView", "BeginRenderPass", "module paint",
                                                     "EndRenderPass", "EndView", "EndFrame", "BeginView",
                                                     "BeginRenderPass"};
    ASSERT_GE(names.size(), expected_start.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected_start.size()), expected_start);
    EXPECT_EQ(names.back(), "Present");

    const std::vector<zvtest_renderer_call> passes = parts.renderer->Recorded("BeginRenderPass");
    ASSERT_EQ(passes.size(), 2u);
    const zvtest_renderer_call& pass = passes[0];
    EXPECT_EQ(pass.texts, std::vector<std::string>{"application"});
    EXPECT_EQ(pass.ints, (std::vector<int64>{0, 1, 1, 1}));  // layer, colour, depth, stencil
    EXPECT_EQ(pass.floats, (std::vector<float64>{0, 0, 0, 1}));
    // The pass draws with the renderer's view block into the screen target, over its whole 800 x
    // 600.
    EXPECT_EQ(pass.objects.at(0), static_cast<const void*>(&parts.renderer->view_block));
    EXPECT_EQ(pass.objects.at(1), static_cast<const void*>(app->ScreenTarget()));
    EXPECT_EQ(pass.viewport.x, 0);
    EXPECT_EQ(pass.viewport.y, 0);
    EXPECT_EQ(pass.viewport.width, 800);
    EXPECT_EQ(pass.viewport.height, 600);
    EXPECT_EQ(passes[1].texts, std::vector<std::string>{"present"});

    // The module is painted with that same view block and with the time of the update just run.
    EXPECT_EQ(screen->painted_view, &parts.renderer->view_block);
    EXPECT_EQ(screen->painted.width, 800);
    EXPECT_EQ(screen->painted.height, 600);
    EXPECT_DOUBLE_EQ(screen->painted.time, t);
}

// Stands in for a screen that knows whether it shows something new.
class changing_screen : public recording_screen
{
public:
    using recording_screen::recording_screen;
    // Returning false tells the application that the screen has nothing new.
    bool NeedsPaint() const override { return changed; }
    bool changed = true;
};

TEST_F(Application, AnUnchangedScreenIsDrawnAgainOnlyWhenTheWindowOrTargetLostIt)
{
    const zvstring name("menu_convert_aircraft");
    zvprogram_modules::Register(name, [name] { return new changing_screen(name); });
    zvprogram_modules::Open(name);
    program->Update(t += 0.02);
    auto* screen = static_cast<changing_screen*>(zvprogram_modules::Current());
    ASSERT_NE(screen, nullptr);
    screen->changed = false;
    // An unchanged screen gives a frame with no view, no pass and no Present.
    const std::vector<std::string> nothing_drawn = {"BeginFrame", "EndFrame"};
    parts.renderer->ClearRecorded();
    program->Update(t += 0.02);
    EXPECT_EQ(Names(), nothing_drawn);

    const struct
    {
        const char* name;
        std::function<void()> cause;
    } causes[] = {
        {"the screen changed", [&] { screen->changed = true; }},
        {"the window was uncovered", [] { zvsysplatform::repaint.exchange(1); }},
        {"the target was made anew", [&] { app->Resize(800, 600); }},
    };
    // Each cause must give exactly one paint ending in Present. Once changed is reset, the frame
    // after must again draw nothing.
    for (const auto& c : causes)
    {
        c.cause();
        parts.renderer->ClearRecorded();
        program->Update(t += 0.02);
        const std::vector<std::string> names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "module paint"), 1) << c.name;
        ASSERT_FALSE(names.empty()) << c.name;
        EXPECT_EQ(names.back(), "Present") << c.name;
        // changed is reset on whichever module is current after the cause's frame.
        screen = static_cast<changing_screen*>(zvprogram_modules::Current());
        screen->changed = false;
        parts.renderer->ClearRecorded();
        program->Update(t += 0.02);
        EXPECT_EQ(Names(), nothing_drawn) << "after " << c.name;
    }
}

TEST_F(Application, WithoutAScreenTargetTheFrameOnlySwaps)
{
    InstallScreen();
    // Destroys the screen target the application keeps, leaving a frame with no view or pass.
    zvrenderer_utility_framebuffer_resources::Destroy(app->screen);
    parts.renderer->ClearRecorded();
    program->OnKeyDown(t, 65, 65, false, false, false);
    // Keys are posted, so clearing here drops only earlier calls, and "down 65" arrives during the
    // update.
    g_module_calls.clear();
    program->Update(t += 0.02);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BeginFrame", "EndFrame", "Present"}));
    // The module still gets its calls.
    EXPECT_EQ(g_module_calls, (std::vector<std::string>{"down 65"}));
}

TEST_F(Application, EscapeReachesTheModuleAsKeyDownThenBackAction)
{
    InstallScreen();
    g_module_calls.clear();
    // Key 260 down yields "down 260" then "back", both before the up, and the later key keeps its
    // place.
    program->OnKeyDown(t, 260, 0, false, false, false);
    program->OnKeyUp(t, 260, 0, false, false, false);
    program->OnKeyDown(t, 65, 65, false, false, false);
    EXPECT_TRUE(g_module_calls.empty());  // posted: nothing before the frame
    program->Update(t += 0.02);
    EXPECT_EQ(g_module_calls, (std::vector<std::string>{"down 260", "back", "up 260", "down 65"}));
}

TEST_F(Application, TheConverterScreensBackActionQuits)
{
    program->Update(t += 0.02);
    program->OnKeyDown(t, 65, 65, false, false, false);
    program->Update(t += 0.02);
    // An ordinary key leaves run_state at 0. After key 260 it changes only at the next update, to
    // 2.
    EXPECT_EQ(program->run_state.load(), 0);
    program->OnKeyDown(t, 260, 0, false, false, false);
    EXPECT_EQ(program->run_state.load(), 0);
    program->Update(t += 0.02);
    EXPECT_EQ(program->run_state.load(), 2);
}

// Closing the window (the run state the window's close sets) stops a run at its next step, even
// while the render thread is busy and takes no event.
TEST_F(Application, ClosingTheWindowStopsTheRun)
{
    ASSERT_NE(app->controller, nullptr);
    // RequestQuit stops a begun run at once, with no update, and sets the error text to
    // "terminating".
    app->controller->BeginRun();
    EXPECT_FALSE(app->controller->IsStopped());
    program->RequestQuit();
    EXPECT_TRUE(app->controller->IsStopped());
    EXPECT_EQ(zvtest::Narrow(app->controller->GetErrorText()), "terminating");
}

TEST_F(Application, ResizeRecreatesTheScreenTargetAndReentersOnlyOnAChange)
{
    InstallScreen();
    struct resize_case
    {
        int32 width, height;
        bool reenters;
    };
    // Every resize recreates the target and logs one resolution line. The module leaves and enters
    // again on the first 800 x 600, which is also the start-up size, and on 801, but not when the
    // size just set is repeated.
    const resize_case cases[] = {{800, 600, true}, {800, 600, false}, {801, 600, true}, {801, 600, false}};
    for (const resize_case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const int before = log->Count("resolution=");
        g_module_calls.clear();
        app->Resize(c.width, c.height);
        EXPECT_EQ(log->Count("resolution="), before + 1);
        ASSERT_NE(app->ScreenTarget(), nullptr);
        EXPECT_EQ(app->ScreenTarget()->width, uint32(c.width));
        // Re-entry shows only after the update that follows the resize.
        program->Update(t += 0.02);
        if (c.reenters)
            EXPECT_EQ(g_module_calls, (std::vector<std::string>{"leave", "enter"}));
        else
            EXPECT_TRUE(g_module_calls.empty());
    }
}

TEST(ApplicationModelFolder, TakesTheQuotedValueWithForwardSlashes)
{
    const struct
    {
        const char* command_line;
        const char* folder;
    } cases[] = {
        {"model='C:\\a\\b'", "C:/a/b"},
        {"dir='x' model='C:\\a\\b\\' more", "C:/a/b/"},
        {"model='C:\\a\\b", "C:/a/b"},  // no closing quote: the rest of the line
        {"model=''", ""},
        {"dir='C:\\a'", ""},
        {"", ""},
        // Quotes of either kind; the closing one ends a word, so the folder keeps the other kind
        // and apostrophes inside its words, as the shells pass them.
        {"model='/home/p/Pilot's Hangar/eagle' dir='x'", "/home/p/Pilot's Hangar/eagle"},
        {"dir='x' model=\"/home/p/Pilot's Hangar/eagle\"", "/home/p/Pilot's Hangar/eagle"},
        {"model='/home/p/the \"best\" one/eagle'", "/home/p/the \"best\" one/eagle"},
        {"model=/home/p/plain dir='x'", "/home/p/plain"},
        {"othermodel='a' model='b'", "b"},  // an option starts a word
    };
    // Backslashes become '/', and the value runs to its closing quote or to the end of the line. A
    // line with no model option gives an empty folder.
    for (const auto& c : cases)
        EXPECT_EQ(zvtest::Narrow(application::ModelFolderOf(zvstring(c.command_line))), c.folder) << c.command_line;
}

// The arguments as the shell passes them become one line from which the folders come back whole.
TEST(ApplicationModelFolder, ArgumentsWithoutTheirQuotesAreQuotedAgain)
{
    const struct
    {
        std::vector<const char*> arguments;
        const char* line;
        const char* folder;
    } cases[] = {
        {{"dir='x'", "model='/a/b'"}, "dir='x' model='/a/b'", "/a/b"},
        {{"model=/home/p/Pilot's Hangar/eagle"}, "model=\"/home/p/Pilot's Hangar/eagle\"",
         "/home/p/Pilot's Hangar/eagle"},
        {{"model=/home/p/my planes/eagle", "dir=/d"}, "model='/home/p/my planes/eagle' dir=/d",
         "/home/p/my planes/eagle"},
        {{"model=/home/p/plain"}, "model=/home/p/plain", "/home/p/plain"},
        {{}, "", ""},
    };
    for (const auto& c : cases)
    {
        // In these cases a value is quoted only when it holds a space: with single quotes, or with
        // double quotes when it holds an apostrophe. Each line must parse back to the same folder.
        const std::string line = application::CommandLineOf(int(c.arguments.size()), c.arguments.data());
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(zvtest::Narrow(application::ModelFolderOf(zvtest::FromUtf8(line))), c.folder) << line;
    }
}

TEST(ApplicationDestruction, DeletesTheModulesAndTheScreenTarget)
{
    // Without a program object: no folders, no sizes, no renderer; the modules still go.
    zvprogram_modules::Shutdown();
    auto* app = new application(zvstring(""));
    int deleted = 0;
    struct counted : zvprogram_module
    {
        counted(int& d) : zvprogram_module(zvstring("c")), deleted(d) {}
        ~counted() override { ++deleted; }
        void Paint(const zvprogram_viewport&, zvrenderer_common_uniforms*) override {}
        int& deleted;
    };
    // The counted module adds one to deleted when it is destroyed, so the count shows whether the
    // application deleted it.
    zvprogram_modules::Register(zvstring("c"), [&deleted] { return new counted(deleted); });
    zvprogram_modules::Open(zvstring("c"));
    app->Frame(1.0, 0.0);  // no renderer: modules only
    ASSERT_NE(zvprogram_modules::Current(), nullptr);
    delete app;
    // Deleting the application deletes the open module once, leaves no current module and clears
    // the registered names.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(zvprogram_modules::Current(), nullptr);
    EXPECT_EQ(zvprogram_modules::RegisteredNames().count, 0);
}
}  // namespace
