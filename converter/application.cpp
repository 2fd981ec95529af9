// The minimal application: sizes, folders, a cleared window per frame and Escape to quit.
#include "converter/application.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "renderer/zvrenderer.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsyswin.h"

#include <GL/gl.h>

#include <new>

application::application(const zvstring& command_line_) : command_line(command_line_)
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
    const int64 option = command_line.Find(zvstring("dir='"));
    if (command_line.Length() > 1 && option >= 0)
    {
        const int64 start = option + 5;
        const int64 end = command_line.FindChar(u'\'', start);
        zvsysfile::SetCurrentFolder(command_line.Mid(start, (end < 0 ? command_line.Length() : end) - start));
    }
    if (program)
    {
        program->SetMinimumWindowSize(800, 600);
        program->SetWindowedGeometry(0, 0, 0, 0, 800, 600);
    }
}

application::~application() = default;

void application::Init()
{
    if (const zvsysprogram* program = zvsysplatform::program)
    {
        width = program->client_width.load();
        height = program->client_height.load();
    }
    zvlog::Print(false, "zvmodelmanager", "application init (%s) (%s)\n", command_line, user_folder);
}

void application::PointerBegin(float64, int32, uint32, float64, float64, float64) {}

void application::PointerMove(float64, int32, uint32, float64, float64, float64, float64, float64) {}

void application::PointerEnd(float64, int32, uint32, float64, float64, float64, float64, float64) {}

void application::KeyDown(float64, int32 key, int32, bool, bool, bool)
{
    if (key == zvsyswin::kKeyEscape)
        Back();
}

void application::KeyUp(float64, int32, int32, bool, bool, bool) {}

void application::Back()
{
    if (zvsysprogram* program = zvsysplatform::program)
        program->RequestQuit();
}

void application::DeviceChange() {}

void application::Wheel(float64, float64, float64, float64) {}

void application::Frame(float64, float64)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    // Render thread: the context is current here. One colour stands for the screens to come.
    glViewport(0, 0, width, height);
    glClearColor(0.12f, 0.24f, 0.36f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->Present();
}

void application::Resize(int32 width_, int32 height_)
{
    width = width_ < 0 ? 0 : width_;
    height = height_ < 0 ? 0 : height_;
}

zvsysapplication* converter_parts::CreateApplication(const zvstring& command_line)
{
    void* memory = zvmemory::Allocate(sizeof(application), "application", true);
    return memory ? new (memory) application(command_line) : nullptr;
}
