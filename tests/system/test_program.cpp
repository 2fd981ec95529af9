// The OpenGL side of the platform layer in this process: the version text, the requirement check,
// swap control, and a whole context start on the display (window re-created through the
// handshake, the context list, limits and features).
#include "syswin_support.h"
#include "x11_box_support.h"

#include "foundation/zvlog.h"
#include "foundation/zvtranslatable_text.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_parts.h"
#include "shared/system/windows/zvwinogl.h"
#include "zvtest_child.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None) would otherwise take.
#include <GL/glx.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

namespace
{
using namespace syswin_test;

bool RegisterWindowClass()
{
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_OWNDC | CS_DBLCLKS;
    window_class.lpfnWndProc = zvsyswin::WindowProc;
    window_class.lpszClassName = "wndclass";
    return RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

zvwinogl_requirements Everything()
{
    zvwinogl_requirements found;
    found.separate_blend = found.multitexture = found.compressed_textures = found.cube_maps = true;
    found.mipmap_generation = found.two_sided_stencil = found.vertex_buffer_objects = true;
    found.framebuffer_objects = found.shader_objects = found.swap_control = found.vertex_attributes = true;
    return found;
}

TEST(ProgramOpenGL, VersionComesFromTheDriverNumbersOrTheVersionText)
{
    struct version_case
    {
        const char* text;
        int32 major;  // as the driver reports it, 0 when it cannot
        int32 minor;
        int32 code;          // expected version code (0: left alone)
        int32 check_major;   // what the requirement check sees
        bool malformed;
    };
    const version_case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 0, 0, 45, 4, false},
        {"1.1.0", 0, 0, 11, 1, false},
        {"OpenGL ES 3.2 Mesa 22.3.6", 0, 0, 32, 3, false},
        {"2.1 Mesa 7.0", 4, 6, 46, 4, false},  // the driver's numbers win over the text
        {"Mesa", 0, 0, 0, 0, true},
        {"4", 0, 0, 0, 0, true},
        {"4.", 0, 0, 0, 0, true},
        {"0.9", 0, 0, 0, 0, true},
        {"", 0, 0, 0, 0, true},
        {nullptr, 0, 0, 0, 0, true},
        {"99999999999999999999.1", 0, 0, 9999991, 999999, false},  // saturates instead of overflowing
    };
    for (const version_case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        zvtest::log_capture log("version");
        zvrenderer_opengl renderer;
        const int32 major = zvwinogl::DetectVersion(&renderer, c.text, c.major, c.minor);
        EXPECT_EQ(renderer.gl_version, c.code);
        EXPECT_EQ(major, c.check_major);
        EXPECT_EQ(log.Count("(opengl version=string malformed)\n"), c.malformed ? 1 : 0);
        if (!c.malformed)
        {
            const std::string line = "  gl: (version " + std::to_string(c.check_major) + "." +
                                     std::to_string(c.code - c.check_major * 10) + ")";
            EXPECT_EQ(log.Count(line), 1);
        }
    }
}

// The requirement check with the program's title for its box, answered on the display when there
// is one.
class ProgramRequirements : public program_fixture
{
protected:
    void SetUp() override
    {
        // Without a display the box answers its default, Cancel, which ends the process.
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        lock = std::make_unique<display_lock>();  // the box takes the keyboard
        // A box that cannot reach the display answers Cancel, which would end the test program
        // half-way: a refused connection fails the test here, naming the display.
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << CannotConnect();
        XCloseDisplay(display);
        program_fixture::SetUp();
    }

    std::unique_ptr<display_lock> lock;
};

TEST_F(ProgramRequirements, FailedRequirementsShowTheDriverTextAndContinue)
{
    struct requirement_case
    {
        const char* name;
        int32 major;
        bool zvwinogl_requirements::*missing;  // null: nothing missing
        bool box;
    };
    const requirement_case cases[] = {
        {"all there", 2, nullptr, false},
        {"version 1.1", 1, nullptr, true},
        {"unknown version", 0, nullptr, true},
        {"no swap control", 4, &zvwinogl_requirements::swap_control, true},
        {"no framebuffer objects", 3, &zvwinogl_requirements::framebuffer_objects, true},
        {"no vertex attributes", 4, &zvwinogl_requirements::vertex_attributes, true},
    };
    const std::string text = zvtest::Narrow(zvwinogl::TextOpenGLDriver().text);
    ASSERT_NE(text.find("If you still want to continue click Ok."), std::string::npos);
    for (const requirement_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::log_capture log("requirements");
        zvwinogl_requirements found = Everything();
        if (c.missing)
            found.*c.missing = false;
        // OK in the box lets the renderer go on with what it has.
        std::unique_ptr<box_test::box_answerer> answerer;
        if (c.box)
            answerer = std::make_unique<box_test::box_answerer>(kTitle, 1, "OK");
        EXPECT_TRUE(zvwinogl::CheckRequirements(c.major, found));
        if (answerer)
        {
            answerer->Join();
            EXPECT_EQ(answerer->answered, 1);  // a box with the program's title was on the display
        }
        EXPECT_EQ(log.Count("message box"), c.box ? 1 : 0);
        EXPECT_EQ(log.Count(std::string("message box '") + kTitle + "': Your 3D graphics card driver"), c.box ? 1 : 0);
        EXPECT_EQ(log.Count("featues. Please install an updated 3D graphics driver."), c.box ? 1 : 0);
    }
}

TEST(ProgramOpenGL, DriverBoxDefaultsToCancelWhichEndsTheProcess)
{
    std::filesystem::remove("exit_handler_ran");
    // Without a display the box answers its default button.
    const zvtest_child_result result = zvtest_run_in_child(
        [] {
            // The box may be answered while other threads still use the program's objects: the
            // process ends without the exit handlers that would free them.
            std::atexit([] { zvtest::WriteFile("exit_handler_ran", ""); });
            unsetenv("DISPLAY");
            zvwinogl_requirements found = Everything();
            found.swap_control = false;
            zvwinogl::CheckRequirements(4, found);
            return 0;  // OK would come back here
        },
        60);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_FALSE(std::filesystem::exists("exit_handler_ran"));
}

TEST(ProgramOpenGL, DriverTextsAreRegisteredUnderTheOpenGlModule)
{
    int found = 0;
    for (const zvtranslatable_text* text : zvtranslatable_text::GetList())
    {
        if (zvtest::Narrow(text->module) != "zvsysopengl")
            continue;
        EXPECT_EQ(zvtest::Narrow(text->source_file), "windows_renderer_opengl_backend");
        const std::string key = zvtest::Narrow(text->key);
        EXPECT_TRUE(key == "TextOpenGLDriver" || key == "TextOpenGLDriverFatal" || key == "TextOpenGLDriverFatalShader")
            << key;
        ++found;
    }
    EXPECT_EQ(found, 3);
    EXPECT_NE(zvtest::Narrow(zvwinogl::TextOpenGLDriverFatal().text).find("Click Ok to exit now."), std::string::npos);
}

// What the render thread saw of its renderer before releasing it.
struct context_result
{
    bool ready = false;
    int32 max_texture_size = 0;
    int32 texture_size_cap = 0;
    int32 gl_version = 0;
    int32 api_version = 0;
    int32 profile = -1;
    int32 video_memory = 0;
    float32 max_anisotropy = 0;
    float64 max_viewport_width = 0;
    bool texture_array = false;
    bool primitive_restart = false;
    bool layered = false;
    bool multi_draw_indirect = true;
    bool vertex_attrib_binding = true;
    bool current_after_release = true;
    bool context_after_release = true;
    std::string renderer_name;
};

// The renderer's parts of the program, without an application: the context start asks them for
// the window re-creation.
class renderer_parts : public zvrenderer_program_parts
{
public:
    zvsysapplication* CreateApplication(const zvstring&) override { return nullptr; }
};

class ProgramContext : public program_fixture
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        lock = std::make_unique<display_lock>();  // windows of other test programs must not interfere
        // The window's own failure would end the test program half-way.
        ASSERT_NE(zvwinapi::NativeDisplay(), nullptr) << CannotConnect();
        program_fixture::SetUp();
        zvsysprogram::SetParts(&parts);
        ASSERT_TRUE(RegisterWindowClass());
    }
    void TearDown() override
    {
        zvsysprogram::SetParts(nullptr);
        program_fixture::TearDown();
    }

    std::unique_ptr<display_lock> lock;
    renderer_parts parts;
};

TEST_F(ProgramContext, RenderThreadGetsACoreContextOnAFreshWindowAndCapsTheTextureSize)
{
    zvtest::log_capture log("context");
    zvsyswin::CreateMainWindow(program.get());
    // Handles may be reused; the X windows tell the two windows apart.
    const unsigned long first = zvwinapi::NativeWindow(zvsyswin::GetWindowHandle(program.get()));
    ASSERT_NE(first, 0u);

    context_result result;
    // The renderer stays current until the main thread has read the ready state: released first,
    // the state would be 0 again and a late first look would wait for ever.
    std::promise<void> state_read;
    std::shared_future<void> state_seen = state_read.get_future().share();
    std::thread render([&result, state_seen] {
        void* memory = zvmemory::Allocate(sizeof(zvrenderer_opengl), "zvrenderer_opengl", true);
        auto* renderer = new (memory) zvrenderer_opengl();
        zvrenderer::SetCurrent(renderer);
        result.ready = zvrenderer_opengl::InitContext(renderer, 0, true);
        if (!result.ready)
        {
            zvrenderer::SetInitFailed();
            return;
        }
        result.max_texture_size = renderer->max_texture_size;
        result.texture_size_cap = renderer->texture_size_cap;
        result.gl_version = renderer->gl_version;
        result.api_version = renderer->api_version;
        result.profile = renderer->profile;
        result.video_memory = renderer->video_memory;
        result.max_anisotropy = renderer->max_anisotropy;
        result.max_viewport_width = renderer->max_viewport_width;
        result.texture_array = renderer->SupportsTextureArray();
        result.primitive_restart = renderer->SupportsPrimitiveRestart();
        result.layered = renderer->SupportsLayeredFramebuffer();
        result.multi_draw_indirect = renderer->SupportsMultiDrawIndirect();
        result.vertex_attrib_binding = renderer->vertex_attrib_binding;
        result.renderer_name = zvtest::Narrow(renderer->renderer_name);
        renderer->Present();
        state_seen.wait();
        zvrenderer::ReleaseCurrent();
        result.current_after_release = zvrenderer::Current() != nullptr;
        result.context_after_release = zvwinogl::HasContext();
        // A second release finds nothing to delete.
        zvwinogl::DeleteContext(nullptr);
    });
    zvstring message("left over");
    const bool ready = zvrenderer::WaitForRenderThread(message);
    state_read.set_value();
    render.join();

    ASSERT_TRUE(ready);
    EXPECT_TRUE(result.ready);
    // Only the render thread ever had the context current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(zvtest::Narrow(message), "");
    // The pixel format of the first window is spent: the context lives on a new window.
    const unsigned long second = zvwinapi::NativeWindow(zvsyswin::GetWindowHandle(program.get()));
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);

    EXPECT_EQ(result.texture_size_cap, 4096);
    EXPECT_EQ(result.max_texture_size, 4096);
    EXPECT_EQ(result.profile, zvrenderer_opengl::kProfileCore);
    EXPECT_EQ(result.gl_version, 45);
    EXPECT_EQ(result.api_version, 45);
    EXPECT_GE(result.max_anisotropy, 1.0f);
    EXPECT_GE(result.max_viewport_width, 4096.0);
    EXPECT_TRUE(result.texture_array);
    EXPECT_TRUE(result.primitive_restart);
    EXPECT_TRUE(result.layered);
    EXPECT_FALSE(result.multi_draw_indirect);  // found and logged, never offered
    EXPECT_FALSE(result.vertex_attrib_binding);
    EXPECT_FALSE(result.current_after_release);
    EXPECT_FALSE(result.context_after_release);
    EXPECT_EQ(zvrenderer::HandshakeState(), 0);

    const std::string text = log.Text();
    for (const char* expected :
         {"initializing opengl...", "creating opengl context:  (createcontextarb)  (trying OpenGL Core 4.5= ok) ",
          "  gl: (version 4.5)  (core profile)  (vendor=", "  gl: extensions used=(anisotropic filter of ",
          "(texture array) ", "(primitive restart) ", "(vertexarrayobject) ", "(uniform_buffer_object) ",
          "(mdi) ", "(vertex_attrib_binding) ", "(debug output) ", "  gl: reducing max texture size from 16384 to 4096\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("fail) "), std::string::npos);
    if (result.renderer_name.find("llvmpipe") != std::string::npos)
    {
        // Mesa reports its memory through the renderer query; on llvmpipe that is system memory.
        EXPECT_NE(text.find("  gl: amd gpu info:  mem="), std::string::npos);
        EXPECT_GT(result.video_memory, 128);
    }
}

TEST_F(ProgramContext, SwapControlIsOfferedAndPacesTheSwapsWhereGlxHasNone)
{
    zvsyswin::CreateMainWindow(program.get());
    const HDC dc = GetDC(zvsyswin::GetWindowHandle(program.get()));
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof(descriptor));
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DEPTH_DONTCARE;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cAlphaBits = 8;
    const int format = ChoosePixelFormat(dc, &descriptor);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &descriptor));
    const HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));

    const auto extensions =
        reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(extensions, nullptr);
    EXPECT_NE((std::string(" ") + extensions(dc) + " ").find(" WGL_EXT_swap_control "), std::string::npos);
    const auto swap_interval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    ASSERT_NE(swap_interval, nullptr);
    EXPECT_FALSE(swap_interval(-1) && !std::strstr(extensions(dc), "WGL_EXT_swap_control_tear"));
    ASSERT_TRUE(swap_interval(1));

    // Synchronised to the display (60 Hz where its rate is unknown): each swap is due a whole
    // number of periods after the one before, at least the interval, however late it was asked
    // for, and does not return before it is due. The swaps' own times tell, not a clock here.
    const std::string glx = std::string(" ") +
                            glXQueryExtensionsString(zvwinapi_x11::SharedDisplay(),
                                                     DefaultScreen(zvwinapi_x11::SharedDisplay())) + " ";
    const bool glx_paces = glx.find("_swap_control ") != std::string::npos;
    const int rate = zvwinapi_x11::CurrentRefreshRate();
    const double period = 1.0 / (rate > 0 ? rate : 60);
    for (const int interval : {1, 2})
    {
        if (glx_paces)
            break;
        SCOPED_TRACE("interval " + std::to_string(interval));
        ASSERT_TRUE(swap_interval(interval));
        EXPECT_TRUE(SwapBuffers(dc));
        double previous = 0;
        double paced_by = 0;
        zvwinapi_x11::LastPacedSwap(previous, paced_by);
        EXPECT_EQ(paced_by, period);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_TRUE(SwapBuffers(dc));
            timespec returned{};
            clock_gettime(CLOCK_MONOTONIC, &returned);
            double due = 0;
            zvwinapi_x11::LastPacedSwap(due, paced_by);
            const double periods = (due - previous) / period;
            EXPECT_GE(periods, interval - 1e-6) << i;
            EXPECT_NEAR(periods, std::round(periods), 1e-6) << i;
            EXPECT_GE(double(returned.tv_sec) + double(returned.tv_nsec) * 1e-9, due) << i;
            previous = due;
        }
    }

    EXPECT_TRUE(swap_interval(0));
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    if (glx_paces)
        GTEST_SKIP() << "the display's GLX synchronises the swaps itself";
}

TEST_F(ProgramContext, FailedContextCreationGivesTheFatalDriverText)
{
    zvtest::log_capture log("context_failure");
    zvsyswin::CreateMainWindow(program.get());
    zvwinogl::SimulateContextFailure(true);
    // Should the context come up after all, the ready state waits for the main thread's look.
    std::promise<void> state_read;
    std::shared_future<void> state_seen = state_read.get_future().share();
    std::thread render([state_seen] {
        auto* renderer = new zvrenderer_opengl();
        zvrenderer::SetCurrent(renderer);
        if (!zvrenderer_opengl::InitContext(renderer, 0, true))
        {
            zvrenderer::SetInitFailed();
            return;
        }
        state_seen.wait();
        zvrenderer::ReleaseCurrent();
    });
    zvstring message;
    const bool ready = zvrenderer::WaitForRenderThread(message);
    state_read.set_value();
    render.join();
    zvwinogl::SimulateContextFailure(false);

    EXPECT_FALSE(ready);
    EXPECT_EQ(zvrenderer::HandshakeState(), 5);
    EXPECT_EQ(zvrenderer::Current(), nullptr);
    EXPECT_TRUE(message == zvwinogl::TextOpenGLDriverFatal().text);
    EXPECT_EQ(log.Count("(choosepixelformat failed)\n"), 1);
    EXPECT_FALSE(zvwinogl::HasContext());
}
}  // namespace
