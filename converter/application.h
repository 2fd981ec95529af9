#pragma once
// The application object between the program object and the program modules, in three layers:
// the base owns the offscreen screen target and turns every input event into a call posted to the
// current module; the painter layer adds the default painter the screens draw with; the converter
// layer registers and opens the converter's screen.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"
#include "renderer/zvrenderer_parts.h"
#include "shared/system/windows/zvsysprogram.h"

#include <string>

class zvrenderer_utility_framebuffer_resources;
class zvrenderer_framebuffer;
class zvpaint;
class convert_aircraft_controller;

class zvapplication : public zvsysapplication
{
public:
    // Main thread: keeps the command line, creates the user folder, switches to the folder of a
    // "dir='...'" option and sets the window sizes to 800 x 600.
    explicit zvapplication(const zvstring& command_line);
    // Deletes every module, then the screen target.
    ~zvapplication() override;

    zvapplication(const zvapplication&) = delete;
    zvapplication& operator=(const zvapplication&) = delete;

    // Render thread, once the renderer exists: the screen target.
    void Init() override;

    // Every event is posted; it reaches the module that is current at the start of the next frame.
    void PointerBegin(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 radius) override;
    void PointerMove(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                     float64 radius) override;
    void PointerEnd(float64 t, int32 touch, uint32 flags, float64 x, float64 y, float64 dx, float64 dy,
                    float64 radius) override;
    // Escape (260) also posts the back action.
    void KeyDown(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) override;
    void KeyUp(float64 t, int32 key, int32 character, bool control, bool shift, bool alt) override;
    virtual void Back();
    void DeviceChange() override;
    void Wheel(float64 t, float64 x, float64 y, float64 delta) override;
    // Modules frame, then one pass "application" over the screen target with the module's paint,
    // then the screen target is presented in the window. Pass and present are left out while the
    // module shows what it showed and the window and target kept it.
    void Frame(float64 t, float64 step) override;
    // The screen target is made anew; the current module is re-entered when the size changed.
    void Resize(int32 width, int32 height) override;

    zvrenderer_framebuffer* ScreenTarget() const;

    zvstring command_line;
    zvstring user_folder;
    zvrenderer_utility_framebuffer_resources* screen = nullptr;  // owned
    bool screen_drawn = false;  // the screen target holds a finished paint

protected:
    void CreateScreen(int32 width, int32 height);
};

class zvapplication_default_paint : public zvapplication
{
public:
    explicit zvapplication_default_paint(const zvstring& command_line);
    ~zvapplication_default_paint() override;

    // The screen target, then the painter.
    void Init() override;

    zvpaint* paint = nullptr;  // owned
};

class application : public zvapplication_default_paint
{
public:
    explicit application(const zvstring& command_line);
    ~application() override;

    // The screen target and painter, the model folder from "model='...'", the controller, the
    // converter's screen registered and opened.
    void Init() override;

    // The "model=" value, quoted with ' or " (the closing quote ends a word, so the other quote and
    // apostrophes inside words belong to the folder name); backslashes become '/'; a missing
    // closing quote takes the rest of the line.
    static zvstring ModelFolderOf(const zvstring& command_line);
    // The command line as the Windows entry receives it: the arguments joined by blanks. An
    // option whose value the shell passed without its quotes ("model=/a/Pilot's Hangar/x") is
    // quoted again, with a quote it does not hold, so that its blanks do not end it.
    static std::string CommandLineOf(int count, const char* const* arguments);

    zvstring model_folder;
    convert_aircraft_controller* controller = nullptr;  // owned
};

// What the converter builds on the platform layer: the OpenGL renderer and this application.
class converter_parts : public zvrenderer_program_parts
{
public:
    zvsysapplication* CreateApplication(const zvstring& command_line) override;
};
