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

    // Escape quits the program.
    void BackAction() override;
    // Serves a pending preview request, then shows the Convert button only when no task runs.
    void Update(const zvprogram_viewport& viewport) override;
    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) override;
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
};
