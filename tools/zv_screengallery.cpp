// zv_screengallery <gallery folder> <output folder> [aircraft ...]
//
// For each aircraft folder of the gallery folder (or only those named) and each state
// description <state>.zvd in it,
// loads the state through the model manager (display objects with their Inputs bound to
// constants, and the texture animations whose RenderList names their Render), gives the model a
// navigation object over a generated tile and route, paints every texture animation once and
// writes <output>/<aircraft>/<TextureName>-<state>.png. Run it from the program's folder (it
// reads texture/ and shader/ there) on an X display, e.g. under xvfb-run. Exit code 0 when every
// screen was written, 1 otherwise (a named aircraft without its folder, or a working folder without
// texture/ or shader/, writes nothing). An error line logged as the program starts (a data file
// that does not load) fails the run before anything is painted; one logged while a state loads or
// paints (a texture, shader, font or sound file) fails that state, whose pictures are not written.
// Either way the line is repeated on stderr. The log goes to the gallery's own folder below the
// Documents folder (zv_screengallery/zv_aircraft_converter.log): the converter's stays untouched.
#include "zv_screengallery.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_animation.h"
#include "paint/zvpaint.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer_opengl.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"
#include "shared/system/windows/zvsyswin.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The program object's title, and so the name of the gallery's own folder below the Documents
// folder, where its log goes.
const char kTitle[] = "zv_screengallery";

struct state_file
{
    std::string aircraft;
    std::string state;
    fs::path path;
};

// Aircraft folders (all, or those named) and their state descriptions, in name order.
std::vector<state_file> FindStates(const fs::path& gallery, const std::vector<std::string>& named)
{
    std::vector<state_file> states;
    std::error_code error;
    for (const fs::directory_entry& aircraft : fs::directory_iterator(gallery, error))
    {
        if (!aircraft.is_directory())
            continue;
        if (!named.empty() &&
            std::find(named.begin(), named.end(), aircraft.path().filename().string()) == named.end())
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(aircraft.path(), error))
            if (file.is_regular_file() && file.path().extension() == ".zvd")
                states.push_back({aircraft.path().filename().string(), file.path().stem().string(), file.path()});
    }
    std::sort(states.begin(), states.end(), [](const state_file& a, const state_file& b) {
        return a.aircraft != b.aircraft ? a.aircraft < b.aircraft : a.state < b.state;
    });
    return states;
}

zvstring Text(const std::string& text) { return zvstring(text.c_str()); }

std::string Narrow(const zvstring& text)
{
    std::string narrow;
    for (int64 i = 0; i < text.Length(); ++i)
        narrow.push_back(char(text[i]));
    return narrow;
}

// The error lines logged since the last look, from any thread: a file that did not load is logged,
// not returned, and would otherwise leave a black picture behind.
struct logged_errors
{
    std::mutex mutex;
    std::vector<std::string> lines;

    static logged_errors& Get()
    {
        static logged_errors errors;
        return errors;
    }
    static void Watch(const zvstring& entry)
    {
        std::string line = Narrow(entry);
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        logged_errors& errors = Get();
        const std::lock_guard lock(errors.mutex);
        errors.lines.push_back(line);
    }
    // Whether no error line was logged since the last call; each distinct line is repeated once on
    // stderr after the prefix (a missing texture is logged for every use).
    static bool NoneLogged(const std::string& prefix)
    {
        logged_errors& errors = Get();
        const std::lock_guard lock(errors.mutex);
        for (size_t i = 0; i < errors.lines.size(); ++i)
            if (std::find(errors.lines.begin(), errors.lines.begin() + i, errors.lines[i]) == errors.lines.begin() + i)
                std::fprintf(stderr, "%s: %s\n", prefix.c_str(), errors.lines[i].c_str());
        const bool none = errors.lines.empty();
        errors.lines.clear();
        return none;
    }
};

// The target's pixels (rows bottom-up). Targets are read in whole groups of four columns, so the
// target is first copied into one of a width rounded up to that.
bool ReadTarget(zvrenderer_framebuffer& target, zvimage& image)
{
    zvrenderer* renderer = zvrenderer::Current();
    const uint32 width = target.width;
    const uint32 height = target.height;
    const uint32 stride = (width + 3) & ~3u;
    zvrenderer_framebuffer copy;
    if (!renderer || width == 0 || height == 0 ||
        !copy.Create(stride, height, 1, zvrenderer_framebuffer::kAttachmentColour, zvtexture_types::type_rgba,
                     zvtexture_types::target_2d, false, false, 0, false))
        return false;
    renderer->BlitFramebuffer(target, -1, copy, 0, 0, 0, int32(width), int32(height), 0, 0, int32(width),
                              int32(height), false);
    uint32 read_width = stride;
    uint32 read_height = height;
    zvslist<uint8> rgb;
    const bool read = copy.ReadPixels(read_width, read_height, rgb) && read_width == stride &&
                      read_height == height && uint64(rgb.count) == uint64(stride) * height * 3;
    copy.Release();
    if (!read)
        return false;
    image.Create(width, height, 3, 8, image.name);
    for (uint32 y = 0; y < height; ++y)
        std::memcpy(image.pixels.items + uint64(y) * width * 3, rgb.items + uint64(y) * stride * 3, uint64(width) * 3);
    return true;
}

// An aircraft's texture animation paints into a square target, whose width the painter's
// viewport spans with the canvas: that cuts a tall screen at its top and leaves a wide one short.
// The picture keeps the target's width, takes the height up to the canvas's top as the last screen
// placed it, and the screen is painted again into that.
void FitTargetToCanvas(zvgraphics_animation& animation, zvcamera& camera)
{
    const zvpaint* painter = animation.paint_context ? animation.paint_context->painter : nullptr;
    if (!painter || !(painter->canvas_width > 0) || !(painter->viewport_width > 0))
        return;
    // The canvas's top in target widths.
    const float64 top = float64(painter->viewport_y) +
                        float64(painter->canvas_height) * painter->viewport_width / painter->canvas_width;
    const uint32 width = animation.target.width;
    const float64 height = std::round(float64(width) * top);
    constexpr float64 kLargest = 8192;
    if (!(height >= 1 && height <= kLargest) || uint32(height) == animation.target.height)
        return;
    if (!animation.target.Create(width, uint32(height), 0, zvrenderer_framebuffer::kAttachmentColour,
                                 zvtexture_types::type_rgba, zvtexture_types::target_2d, false, false, 0, true))
        return;
    animation.PreRender(&camera, 0);
}

// The screens of one state; on the render thread. Returns how many failed. An error line logged
// while the state loads or paints (a file that did not load) fails the state: its screens would
// come out black or without their text, so none of its pictures is written.
int PaintState(const state_file& state, const fs::path& work, const fs::path& out, zvnavigation* navigation)
{
    std::ifstream in(state.path, std::ios::binary);
    const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zvmodelmanager model;
    const std::string name = state.aircraft + "/" + state.state;
    if (!screen_gallery::LoadState(model, work / (state.aircraft + "_" + state.state), description))
    {
        logged_errors::NoneLogged(name);
        std::fprintf(stderr, "%s: the description does not load\n", name.c_str());
        return 1;
    }
    model.graphics_aircraft->navigation = navigation;
    model.PrepareGraphics();

    zvcamera camera;
    camera.inside_view = true;
    int failed = 0;
    struct picture
    {
        fs::path png;
        zvimage image;
    };
    std::vector<picture> pictures;
    for (graphics* object : model.GraphicObjects)
    {
        if (!object || object->GetTypeInfo() != zvgraphics_animation::StaticTypeInfo())
            continue;
        auto* animation = static_cast<zvgraphics_animation*>(object);
        const std::string screen = Narrow(animation->TextureName);
        animation->PreRender(&camera, 0);
        FitTargetToCanvas(*animation, camera);
        zvimage image;
        const fs::path png = out / state.aircraft / (screen + "-" + state.state + ".png");
        if (screen.empty() || !ReadTarget(animation->target, image))
        {
            std::fprintf(stderr, "%s: the screen could not be painted\n", png.string().c_str());
            ++failed;
            continue;
        }
        pictures.push_back({png, std::move(image)});
    }
    if (!logged_errors::NoneLogged(name))
    {
        std::fprintf(stderr, "%s: a file it reads did not load: no picture written\n", name.c_str());
        return failed + 1;
    }
    for (const picture& p : pictures)
    {
        // Read back bottom-up.
        if (p.image.SavePng(Text(p.png.string()), false, false, false) != 1)
        {
            std::fprintf(stderr, "%s: cannot be written\n", p.png.string().c_str());
            ++failed;
            continue;
        }
        std::printf("%s\n", p.png.string().c_str());
    }
    if (pictures.empty() && failed == 0)
        std::printf("%s: no screens yet\n", name.c_str());
    return failed;
}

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

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: zv_screengallery <gallery folder> <output folder> [aircraft ...]\n");
        return 2;
    }
    const fs::path gallery = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    // Without the program's fonts, paint textures and shaders every screen would come out black.
    for (const char* folder : {"texture", "shader"})
    {
        std::error_code error;
        const fs::path needed = fs::current_path(error) / folder;
        if (error || !fs::is_directory(needed, error))
        {
            std::fprintf(stderr, "%s: no such folder: run zv_screengallery from the program's folder\n",
                         needed.string().c_str());
            return 1;
        }
    }
    // Every named aircraft must have its folder before anything is painted.
    std::vector<std::string> named;
    bool unknown = false;
    for (int i = 3; i < argc; ++i)
    {
        std::error_code error;
        const std::string name = argv[i];
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            !fs::is_directory(gallery / name, error))
        {
            std::fprintf(stderr, "%s: no such aircraft folder in %s\n", name.c_str(), gallery.string().c_str());
            unknown = true;
            continue;
        }
        named.push_back(name);
    }
    if (unknown)
        return 1;
    const std::vector<state_file> states = FindStates(gallery, named);
    if (states.empty())
    {
        std::fprintf(stderr, "%s: no state descriptions\n", gallery.string().c_str());
        return 1;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !RegisterWindowClass())
    {
        std::fprintf(stderr, "zv_screengallery needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    // The program reads its data files and opens the sound device as it starts. It plays nothing:
    // the device that always opens keeps a machine without sound free of error lines.
    setenv("ALSOFT_DRIVERS", "null", 0);
    zvlog::WatchErrors(&logged_errors::Watch);
    std::error_code error;
    for (const state_file& state : states)
        fs::create_directories(out / state.aircraft, error);
    const fs::path work = out / ".work";
    fs::create_directories(work, error);

    // A title of its own: the program object keeps its user folder and log below the Documents
    // folder by title, and the converter's log there must survive a gallery run.
    // Made and ended by the program's own pair of calls: a window that cannot be created ends the
    // process from inside CreateMainWindow, with this object left to the system.
    zvsysprogram* const made = zvsysprogram::Create(zvstring(""), zvstring(kTitle), 0, 0);
    if (!made)
        return 1;
    zvsysprogram& program = *made;
    program.SetWindowedGeometry(0, 0, 0, 0, 64, 64);
    zvsyswin::CreateMainWindow(&program);

    int failed = 0;
    // The render thread keeps the ready state until this thread has read it: releasing the
    // renderer first would put the state back to 0, and a late first look would wait for ever.
    std::promise<void> result_read;
    const std::shared_future<void> result_seen = result_read.get_future().share();
    // The renderer lives on a thread of its own; this thread answers its window requests.
    std::thread render_thread([&] {
        void* memory = zvmemory::Allocate(sizeof(zvrenderer_opengl), "zvrenderer_opengl", true);
        zvrenderer_opengl* renderer = new (memory) zvrenderer_opengl();
        zvrenderer::SetCurrent(renderer);
        if (!zvrenderer_opengl::InitContext(renderer, 0, false))
        {
            // State 5 is final: the main thread's wait ends on it whenever it looks.
            zvrenderer::SetInitFailed();
            failed = 1;
            return;
        }
        result_seen.wait();
        const screen_gallery::navigation_ptr navigation = screen_gallery::WriteAndLoadNavigation(work.string());
        if (!navigation)
        {
            std::fprintf(stderr, "the navigation tile and route cannot be written\n");
            ++failed;
        }
        // A data file that did not load as the program started would turn or blank every screen.
        if (!logged_errors::NoneLogged("zv_screengallery"))
        {
            std::fprintf(stderr, "zv_screengallery: the program's files did not load: nothing painted\n");
            failed = 1;
            zvrenderer::ReleaseCurrent();
            return;
        }
        for (const state_file& state : states)
            failed += PaintState(state, work, out, navigation.get());
        zvrenderer::ReleaseCurrent();
    });
    zvstring error_text;
    if (!zvrenderer::WaitForRenderThread(error_text))
        std::fprintf(stderr, "no OpenGL context: %s\n", Narrow(error_text).c_str());
    result_read.set_value();
    render_thread.join();
    zvsyswin::DestroyMainWindow(&program);
    zvsysprogram::Destroy();
    zvlog::WatchErrors(nullptr);
    fs::remove_all(work, error);
    return failed == 0 ? 0 : 1;
}
