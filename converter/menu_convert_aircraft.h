#pragma once
// The converter's screen: five target buttons, the aircraft summary, the task table and the
// progress bar. Everything it shows lives in the conversion controller, so a new screen (after a
// resize) shows the same; its update also renders the previews the worker asks for.
#include "converter/zvgesture_menu.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <vector>

class convert_aircraft_controller;

class menu_convert_aircraft : public zvgesture_menu
{
public:
    // One text of the summary and task table, in canvas units.
    struct text_line
    {
        float32 x = 0;
        float32 y = 0;
        zvstring text;
        float32 size = 0;
        int32 alignment = 0;
        float32 colour[4] = {0, 0, 0, 0};
    };

    menu_convert_aircraft(const zvstring& name, zvpaint* painter, convert_aircraft_controller* controller);
    ~menu_convert_aircraft() override;

    // Everything one frame of the screen shows besides the fixed parts.
    struct shown_state
    {
        std::vector<text_line> texts;
        float32 progress_width = 0;
        bool failed = false;
        int32 button_states[5] = {0, 0, 0, 0, 0};
        const void* focused = nullptr;
        uint8 focus_visible = 0;
        int32 viewport[4] = {0, 0, 0, 0};
        bool running = false;  // a run is under way (not compared)
        float64 time = 0;      // of the frame (not compared)
        bool operator==(const shown_state& other) const;
        // What a user acts on: buttons, focus, the error, the place on screen.
        bool SameControls(const shown_state& other) const;
    };

    // During a run the texts and the progress bar change at every step of every job: they are drawn
    // again at most this often (a frame costs a software renderer tens of milliseconds); buttons and
    // the error at once, and everything at once when no run is under way.
    static constexpr float64 kRunRepaintInterval = 0.5;

    // Escape quits the program.
    void BackAction() override;
    // Serves a pending preview request, then shows the Convert button only when no task runs; takes
    // the frame's texts (the action timer advances once a frame, drawn or not).
    void Update(const zvprogram_viewport& viewport) override;
    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) override;
    // Only when the frame shows something else than the last paint: progress, texts, the action
    // dots, a button, the error (see kRunRepaintInterval).
    bool NeedsPaint() const override;
    virtual const char* Name() const { return "menu_convert_aircraft"; }
    virtual bool Query() const { return false; }

    // The texts of one frame in drawing order (title, labels, error, values); advances the action
    // timer by the frame step.
    std::vector<text_line> Texts(float64 step);
    // Filled width of the progress bar; 0 while the progress is 0.01 or less.
    float32 ProgressWidth() const;

    static zvstring DimensionText(float32 x, float32 y, float32 z);
    static zvstring TextureText(uint32 count, uint32 bytes);
    // " ...", " ..", " ." or nothing for the action timer; nothing for an empty action.
    static zvstring ActionDots(const zvstring& action, float64 timer);

    convert_aircraft_controller* controller = nullptr;  // not owned
    zvgui_rect* convert_button = nullptr;               // owned by the tree
    zvgui_rect* exit_button = nullptr;                  // owned by the tree
    zvgui_rect* mobile_button = nullptr;
    zvgui_rect* ios_button = nullptr;
    zvgui_rect* android_button = nullptr;

private:
    zvgui_rect* AddButton(float32 x, const float32 (&colour)[4], const char* label);
    shown_state Shown(const zvprogram_viewport& viewport, std::vector<text_line>&& texts) const;

    shown_state frame;        // taken by this frame's update
    bool frame_taken = false;  // and not painted yet
    shown_state painted;
    bool painted_once = false;
};
