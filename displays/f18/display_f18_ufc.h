#pragma once
// The F/A-18 up-front control panel's autopilot options in the upper-right corner of a 1024 x 1024
// texture: five option names, each with a colon-shaped cue when the active lateral or vertical
// mode selects it. Mode names are compared exactly (length and case).
//
// Description block:
//   <[display_f18_ufc][ufc][0]
//       <[zvgetinput<zvstring>][AutopilotActiveLateralMode][Autopilot.LateralMode]>    unlinked: empty
//       <[zvgetinput<zvstring>][AutopilotActiveVerticalMode][Autopilot.VerticalMode]>
//   >
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

inline constexpr float32 f18_ufc_background[4] = {0, 0.03f, 0, 1};
inline constexpr float32 f18_ufc_green[4] = {0, 1, 0, 1};

class display_f18_ufc : public graphics
{
    ZV_DECLARE_TYPE(display_f18_ufc)
public:
    static constexpr float32 kCanvas = 1024;
    static constexpr float32 kSize = 50;

    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    // The text at (20, y); when cued, two small squares left of it (a colon).
    template <typename P>
    void PaintOptionLine(P& paint, float32 y, float32 size, const zvstring& text, bool cue);

    static void RegisterProperties(zvtypeinfo& type);

    zvpaint_style text_style;
    zvgetinput<zvstring> AutopilotActiveLateralMode;
    zvgetinput<zvstring> AutopilotActiveVerticalMode;

private:
    zvstring lateral;
    zvstring vertical;
};

template <typename P>
void display_f18_ufc::PaintOptionLine(P& paint, float32 y, float32 size, const zvstring& text, bool cue)
{
    paint.TextStyled(20, y, text, size, 0, text_style);
    if (!cue)
        return;
    paint.FillRect(0.01f * size, y + 0.15f * size, 0.12f * size, 0.2f * size);
    paint.FillRect(0.01f * size, y + 0.5f * size, 0.12f * size, 0.2f * size);
}

template <typename P>
void display_f18_ufc::PaintScreen(P& paint)
{
    static const zvstring kAtt("ATT"), kHdg("HDG"), kBalt("BALT"), kRalt("RALT"), kNav("NAV");
    static const zvstring kAtth("ATTH"), kHsel("HSEL"), kCpl("CPL");
    paint.SetCanvasSize(kCanvas, kCanvas);
    paint.PushTranslate(844, 0);
    display_draw::SetColour(paint, f18_ufc_background);
    paint.FillRect(0, 742, 172, 274);
    paint.SetColor(text_style.colour[0], text_style.colour[1], text_style.colour[2], text_style.colour[3]);
    // Read into the kept texts: a long mode text costs no allocation per frame.
    AutopilotActiveVerticalMode.GetInto(vertical);
    AutopilotActiveLateralMode.GetInto(lateral);
    PaintOptionLine(paint, 966, kSize, kAtth, vertical == kAtt || lateral == kAtt);
    PaintOptionLine(paint, 910, kSize, kHsel, lateral == kHdg);
    PaintOptionLine(paint, 854, kSize, kBalt, vertical == kBalt);
    PaintOptionLine(paint, 798, kSize, kRalt, vertical == kRalt);
    PaintOptionLine(paint, 742, kSize, kCpl, lateral == kNav);
    paint.Pop();
    paint.Flush();
}
