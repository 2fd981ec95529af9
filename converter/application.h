#pragma once
// The application object between the program object and what the program shows. This is the
// least the program object needs: it keeps its folders and sizes, clears the window to one colour
// each frame and quits on Escape (the back action); the converter's screens and controller, the
// painter and the offscreen screen target are not built yet.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"
#include "renderer/zvrenderer_parts.h"
#include "shared/system/windows/zvsysprogram.h"

class application : public zvsysapplication
{
public:
    // Main thread, from zvsysprogram::Init: keeps the command line, creates the user folder,
    // switches to the folder of a "dir='...'" option and sets the window sizes to 800 x 600.
    explicit application(const zvstring& command_line);
    ~application() override;

    application(const application&) = delete;
    application& operator=(const application&) = delete;

    // Render thread, once the renderer exists.
    void Init() override;

    void PointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius) override;
    void PointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                     float64 radius) override;
    void PointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                    float64 radius) override;
    // Escape also asks for the back action.
    void KeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) override;
    void KeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) override;
    // The converter's back action quits the program.
    virtual void Back();
    void DeviceChange() override;
    void Wheel(float64 t, float64 x, float64 y, float64 delta) override;
    void Frame(float64 t, float64 step) override;
    void Resize(int32 width, int32 height) override;

    zvstring command_line;
    zvstring user_folder;
    int32 width = 0;   // of the client area the frame draws into
    int32 height = 0;
};

// What the converter builds on the platform layer: the OpenGL renderer and this application.
class converter_parts : public zvrenderer_program_parts
{
public:
    zvsysapplication* CreateApplication(const zvstring& command_line) override;
};
