// The converter's screen drawn by the application on the display's OpenGL driver: the buttons
// that show for the folders and the task, and the progress bar.
#include "converter/application.h"
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/menu_convert_aircraft.h"
#include "screen_frames.h"
#include "converter/zvprogram_modules.h"
#include "paint/zvpaint.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int32 kMenuWidth = 800;
constexpr int32 kMenuHeight = 600;
using convert_test::rgb;

TEST(MenuConvertAircraftOnDisplay, ButtonsAndProgressBar)
{
    namespace fs = std::filesystem;
    // Prepares the texture folder with the one texture file the painter loads.
    zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx"});

    zvtest_gl_session session(kMenuWidth, kMenuHeight);
    ASSERT_TRUE(session.Ready());
    // GL work runs inside the session, on its context; the application is created and freed there.
    session.Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        auto* app = new application(zvstring(""));
        app->Init();
        ASSERT_NE(app->paint, nullptr);
        ASSERT_NE(app->controller, nullptr);

        // A controller whose run waits for the test, so the screen can be seen during a task.
        std::promise<void> release;
        // The test's own controller runs a worker that blocks on this future, so the screen can be
        // read while a task is under way.
        std::shared_future<void> released = release.get_future().share();
        // The user folder is emptied and made again, so files from earlier runs do not affect this
        // one.
        fs::remove_all("menu_gl_user");
        fs::create_directories("menu_gl_user");
        const std::string user_folder = fs::absolute("menu_gl_user").string() + "/";
        convert_aircraft_controller controller(zvstring(), zvstring(user_folder.c_str()),
                                               [released](convert_aircraft&) { released.wait(); });
        convert_aircraft& worker = *controller.GetWorker();
        const zvstring name("menu_convert_aircraft");
        zvpaint* painter = app->paint;
        // Registers and opens the screen anew. Button visibility is read when the menu is built,
        // so show is called again after the folders change.
        const auto show = [&] {
            zvprogram_modules::Register(name, [&, painter]() -> zvprogram_module* {
                return new menu_convert_aircraft(name, painter, &controller);
            });
            zvprogram_modules::Open(name);
        };
        app->Resize(kMenuWidth, kMenuHeight);
        show();
        convert_test::screen_frames screen(*app, kMenuWidth, kMenuHeight);
        const auto frame = [&] { screen.Frame(); };
        const auto pixel = [&](int x, int y) { return screen.Pixel(x, y); };
        // Allows a difference of 3 per channel for rounding in blended colours.
        const auto near = [](const rgb& seen, const rgb& expected) {
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(seen[i], expected[i], 3) << "channel " << i;
        };

        frame();
        // On this 800-pixel-wide target, Convert spans pixels 40 to 120, so x 48 falls inside it.
        EXPECT_EQ(pixel(48, 528), (rgb{0, 255, 0}));
        // x 168, 288 and 408 fall inside Mobile (160 to 240), iOS (280 to 360) and android (400 to
        // 480). With no folders these buttons stay black.
        for (const int x : {168, 288, 408})
            EXPECT_EQ(pixel(x, 528), (rgb{0, 0, 0})) << x;
        // 51 is 0.2 of 255; with no progress drawn, x 100 shows this grey.
        near(pixel(100, 343), {51, 51, 51});

        worker.Settings.MobileFolder = zvstring("m/");
        worker.Settings.IOSFolder = zvstring("i/");
        worker.Settings.AndroidFolder = zvstring("a/");
        show();
        controller.SetProgressTotal(1.0);
        // At 1% done the bar width is still 0, so x 100 stays grey.
        controller.AddProgress(0.01);
        frame();
        for (const int x : {168, 288, 408})
            near(pixel(x, 528), {179, 179, 179});
        near(pixel(100, 343), {51, 51, 51});
        // Together the two amounts reach the full total, giving green (0.1, 0.9, 0.1 of 255).
        controller.AddProgress(0.99);
        frame();
        near(pixel(100, 343), {26, 230, 26});
        // Setting the total again starts progress afresh. Half done is 0.1 of the canvas, 80
        // pixels, reaching x 100 but not x 150.
        controller.SetProgressTotal(1.0);
        controller.AddProgress(0.5);
        frame();
        near(pixel(100, 343), {26, 230, 26});
        near(pixel(150, 343), {51, 51, 51});

        // During a task the Convert button is hidden; "done" or the task's end shows it again.
        controller.Start();
        // Once Start reports a running task, the Convert pixel turns black.
        frame();
        EXPECT_EQ(pixel(48, 528), (rgb{0, 0, 0}));
        // A task text of "done" brings the button back even while the run still holds.
        controller.SetTask(zvstring("done"));
        frame();
        EXPECT_EQ(pixel(48, 528), (rgb{0, 255, 0}));
        controller.SetTask(zvstring("converting"));
        frame();
        EXPECT_EQ(pixel(48, 528), (rgb{0, 0, 0}));
        controller.Fail(zvstring("failed"));
        // Releasing the run lets it end; the loop then waits until the controller no longer
        // reports it running.
        release.set_value();
        while (controller.IsRunning())
            std::this_thread::yield();
        frame();
        EXPECT_EQ(pixel(48, 528), (rgb{0, 255, 0}));
        // A failed run's bar shows how far it came in the error's orange, not in green.
        near(pixel(100, 343), {230, 102, 26});
        // 230, 102, 26 is the error orange (0.9, 0.4, 0.1) at the half width left from before.
        near(pixel(150, 343), {51, 51, 51});
        delete app;
    });
}
}  // namespace
