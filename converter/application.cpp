// The application's three layers: screen target and posted events, the default painter, and the
// converter's start-up.
#include "converter/application.h"

#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/menu_convert_aircraft.h"
#include "converter/zvprogram_modules.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "paint/zvpaint.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"

#include <new>

namespace
{
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The value of the option "name=" (at the line's start or after a blank). Quoted with ' or ", it
// runs to the quote of the same kind that ends the word (a blank or the line's end after it), so a
// folder name may hold the other quote, and the same one inside a word, as shells pass them; a
// missing closing quote takes the rest of the line. Unquoted, it runs to the next blank. False
// when the line (longer than one character) does not hold the option.
bool OptionValue(const zvstring& command_line, const zvstring& name, zvstring& value)
{
    const int64 length = command_line.Length();
    if (length <= 1)
        return false;
    int64 found = -1;
    for (int64 from = 0; from < length;)
    {
        const int64 at = command_line.FindFrom(name, from);
        if (at < 0)
            break;
        if (at == 0 || IsBlank(command_line[at - 1]))
        {
            found = at;
            break;
        }
        from = at + 1;
    }
    if (found < 0)
        return false;
    int64 start = found + name.Length();
    const char16_t quote = start < length ? command_line[start] : u'\0';
    int64 end = length;
    if (quote == u'\'' || quote == u'"')
    {
        ++start;
        for (int64 i = start; i < length; ++i)
            if (command_line[i] == quote && (i + 1 == length || IsBlank(command_line[i + 1])))
            {
                end = i;
                break;
            }
    }
    else
    {
        for (int64 i = start; i < length; ++i)
            if (IsBlank(command_line[i]))
            {
                end = i;
                break;
            }
    }
    value = command_line.Mid(start, end - start);
    return true;
}
}  // namespace

// ---- base: screen target and posted events --------------------------------------------------------

zvapplication::zvapplication(const zvstring& command_line_) : command_line(command_line_)
{
    zvsysprogram* program = zvsysplatform::program;
    if (program)
    {
        user_folder = program->GetUserFolder();
        if (!zvsysfile::FolderExists(user_folder))
            zvsysfile::CreateFolder(user_folder);
        program->SetFrameRateLimit(0);
    }
    zvlog::Print(false, "zvmodelmanager", "application create: (%s) (%s)\n", command_line, user_folder);
    zvstring folder;
    if (OptionValue(command_line, zvstring("dir="), folder))
        zvsysfile::SetCurrentFolder(folder);
    if (program)
    {
        program->SetMinimumWindowSize(800, 600);
        program->SetWindowedGeometry(0, 0, 0, 0, 800, 600);
    }
}

zvapplication::~zvapplication()
{
    zvprogram_modules::Shutdown();
    zvrenderer_utility_framebuffer_resources::Destroy(screen);
}

void zvapplication::Init()
{
    if (const zvsysprogram* program = zvsysplatform::program)
        CreateScreen(program->client_width.load(), program->client_height.load());
}

void zvapplication::CreateScreen(int32 width, int32 height)
{
    const zvsysprogram* program = zvsysplatform::program;
    zvrenderer_screen_size size;
    size.size_mm = program ? program->monitor_width_mm : 0.0;
    zvrenderer_utility_framebuffer_resources::Create(screen, uint32(program ? program->renderer_argument : 0),
                                                     uint32(width < 0 ? 0 : width), uint32(height < 0 ? 0 : height),
                                                     size);
    screen_drawn = false;
}

zvrenderer_framebuffer* zvapplication::ScreenTarget() const
{
    return zvrenderer_utility_framebuffer_resources::GetFramebuffer(screen);
}

void zvapplication::PointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius)
{
    zvprogram_modules::PostPointerBegin(t, touch, flags, x, y, radius);
}

void zvapplication::PointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                                float64 radius)
{
    zvprogram_modules::PostPointerMove(t, touch, flags, x, y, dx, dy, radius);
}

void zvapplication::PointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                               float64 radius)
{
    zvprogram_modules::PostPointerEnd(t, touch, flags, x, y, dx, dy, radius);
}

void zvapplication::KeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt)
{
    zvprogram_modules::PostKeyDown(t, key, character, shift, control, alt);
    if (key == zvsyswin::kKeyEscape)
        zvprogram_modules::PostBackAction();
}

void zvapplication::KeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt)
{
    zvprogram_modules::PostKeyUp(t, key, character, shift, control, alt);
}

void zvapplication::Back() { zvprogram_modules::PostBackAction(); }

void zvapplication::DeviceChange() { zvprogram_modules::PostDeviceChange(); }

void zvapplication::Wheel(float64 t, float64 x, float64 y, float64 delta)
{
    zvprogram_modules::PostWheel(t, x, y, delta);
}

void zvapplication::Frame(float64 t, float64 step)
{
    zvrenderer* renderer = zvrenderer::Current();
    zvrenderer_framebuffer* target = ScreenTarget();
    const int32 width = target ? int32(target->width) : 0;
    const int32 height = target ? int32(target->height) : 0;
    if (!renderer)
    {
        // Nothing to draw with: the modules still get their calls and switches.
        zvprogram_modules::Frame(t, step, width, height);
        return;
    }
    renderer->BeginFrame();
    zvprogram_modules::Frame(t, step, width, height);
    // A window that was uncovered lost its picture, a new target holds none.
    const bool uncovered = zvsysplatform::repaint.exchange(0) != 0;
    if (target && screen_drawn && !uncovered && !zvprogram_modules::NeedsPaint())
    {
        renderer->EndFrame();
        return;
    }
    if (target)
    {
        zvrenderer_common_uniforms* view = renderer->BeginView(target);
        const float32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        renderer->BeginRenderPass(view, target, 0, true, true, true, black, target->GetViewport(),
                                  zvstring("application"));
        zvprogram_modules::Paint(view);
        renderer->EndRenderPass(view);
        renderer->EndView(view);
        screen_drawn = true;
    }
    renderer->EndFrame();
    if (screen)
        zvrenderer_utility_framebuffer_resources::Present(screen);
    else
        renderer->Present();  // nothing to show, but the swap keeps the loop at the display's pace
}

void zvapplication::Resize(int32 width, int32 height)
{
    CreateScreen(width, height);
    zvprogram_modules::Resize(width, height);
}

// ---- painter layer ---------------------------------------------------------------------------------

zvapplication_default_paint::zvapplication_default_paint(const zvstring& command_line_)
    : zvapplication(command_line_)
{
}

zvapplication_default_paint::~zvapplication_default_paint()
{
    delete paint;
    paint = nullptr;
}

void zvapplication_default_paint::Init()
{
    zvapplication::Init();
    delete paint;
    paint = nullptr;
    void* memory = zvmemory::Allocate(sizeof(zvpaint), "zvapplication_default_paint::Paint", true);
    if (memory)
        paint = new (memory) zvpaint(zvstring(), false);
}

// ---- converter layer -------------------------------------------------------------------------------

application::application(const zvstring& command_line_) : zvapplication_default_paint(command_line_) {}

application::~application()
{
    // The controller stops and waits for a running worker before the screens and painter go.
    delete controller;
    controller = nullptr;
}

zvstring application::ModelFolderOf(const zvstring& command_line)
{
    zvstring folder;
    OptionValue(command_line, zvstring("model="), folder);
    for (int64 i = 0; i < folder.Length(); ++i)
        if (folder[i] == u'\\')
            folder[i] = u'/';
    return folder;
}

std::string application::CommandLineOf(int count, const char* const* arguments)
{
    std::string line;
    for (int i = 0; i < count; ++i)
    {
        std::string argument(arguments[i]);
        const size_t equals = argument.find('=');
        const char first = equals != std::string::npos && equals + 1 < argument.size() ? argument[equals + 1] : '\0';
        if (equals != std::string::npos && argument.find(' ') != std::string::npos && first != '\'' && first != '"')
        {
            const char quote = argument.find('\'', equals) == std::string::npos ? '\'' : '"';
            argument = argument.substr(0, equals + 1) + quote + argument.substr(equals + 1) + quote;
        }
        if (i > 0)
            line += ' ';
        line += argument;
    }
    return line;
}

void application::Init()
{
    zvapplication_default_paint::Init();
    // The worker's set-up reads and writes files: done before the init line, so the screen is
    // opened right after it and an early key is not posted while no module exists.
    model_folder = ModelFolderOf(command_line);
    delete controller;
    controller = nullptr;
    if (void* memory = zvmemory::Allocate(sizeof(convert_aircraft_controller), "convert_aircraft_controller", true))
        controller = new (memory) convert_aircraft_controller(model_folder, user_folder,
                                                              [](convert_aircraft& worker) { worker.Run(); });
    // Closing the window ends a run at its next step, also while the render thread is busy with
    // previews and cannot take the window's events.
    if (controller)
        controller->SetQuitProbe([] {
            const zvsysprogram* program = zvsysplatform::program;
            return program && program->run_state.load() != 0;
        });
    zvlog::Print(false, "zvmodelmanager", "application init (%s) (%s)\n", command_line, user_folder);
    zvlog::Print(false, "application", "register program modules\n");
    const zvstring screen_name("menu_convert_aircraft");
    zvpaint* painter = paint;
    convert_aircraft_controller* status = controller;
    zvprogram_modules::Register(screen_name, [screen_name, painter, status]() -> zvprogram_module* {
        void* memory = zvmemory::Allocate(sizeof(menu_convert_aircraft), "menu_convert_aircraft", true);
        return memory ? new (memory) menu_convert_aircraft(screen_name, painter, status) : nullptr;
    });
    zvprogram_modules::Open(screen_name);
}

zvsysapplication* converter_parts::CreateApplication(const zvstring& command_line)
{
    void* memory = zvmemory::Allocate(sizeof(application), "application", true);
    return memory ? new (memory) application(command_line) : nullptr;
}
