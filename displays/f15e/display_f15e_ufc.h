#pragma once
// The F-15E up-front control panel's autopilot options on a 670 x 297 canvas: "A/P" and four
// option lines, each option's cue an "X" beside it. Mode names are compared exactly (length and
// case); an unlinked mode reads as the empty text.
//
// Description block:
//   <[display_f15e_ufc][ufc][0]
//       <[zvgetinput<zvstring>][AutopilotActiveLateralMode][Autopilot.LateralMode]>
//       <[zvgetinput<zvstring>][AutopilotActiveVerticalMode][Autopilot.VerticalMode]>
//       <[zvgetinput<double>][RadarAltimeterSelected][Radar.Selected]>    > 0.5: "RDR"
//   >
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

inline constexpr float32 f15e_ufc_background[4] = {0, 0.03f, 0, 1};
inline constexpr float32 f15e_ufc_orange[4] = {0.871f, 0.255f, 0.106f, 1};

class display_f15e_ufc : public graphics
{
    ZV_DECLARE_TYPE(display_f15e_ufc)
public:
    static constexpr float32 kCanvasWidth = 670;
    static constexpr float32 kCanvasHeight = 297;
    static constexpr float32 kSize = 45;

    display_f15e_ufc();

    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    // The cue and the left text at (10, y) left-aligned, the right text and its cue at (162, y)
    // right-aligned; a cue is "X", or a blank when not cued.
    template <typename P>
    void PaintOptionLine(P& paint, float32 y, float32 size, const zvstring& left, bool left_cue,
                         const zvstring& right, bool right_cue);

    static void RegisterProperties(zvtypeinfo& type);

    zvpaint_style text_style;
    zvgetinput<zvstring> AutopilotActiveLateralMode;
    zvgetinput<zvstring> AutopilotActiveVerticalMode;
    zvgetinput<float64> RadarAltimeterSelected;

private:
    zvstring lateral;
    zvstring vertical;
    zvstring first;  // the steering line with its mode
    zvstring cued;   // the texts as drawn, with their cues
};

template <typename P>
void display_f15e_ufc::PaintOptionLine(P& paint, float32 y, float32 size, const zvstring& left, bool left_cue,
                                       const zvstring& right, bool right_cue)
{
    cued = left_cue ? 'X' : ' ';
    cued += left;
    paint.TextStyled(10, y, cued, size, 0, text_style);
    cued = right;
    cued += right_cue ? 'X' : ' ';
    paint.TextStyled(162, y, cued, size, 2, text_style);
}

template <typename P>
void display_f15e_ufc::PaintScreen(P& paint)
{
    static const zvstring kNone("NONE"), kBalt("BALT"), kRalt("RALT"), kAltHold("ALT HOLD"), kRdr("RDR"),
        kBaro("BARO"), kCa11("CA11"), k15("15"), kEmpty, kAp("A/P");
    static const zvstring_literal kSteering("STR MODE"), kDash(" - ");
    paint.SetCanvasSize(kCanvasWidth, kCanvasHeight);
    display_draw::SetColour(paint, f15e_ufc_background);
    // The top two rows stay unfilled.
    paint.FillRect(0, 0, kCanvasWidth, 295);
    paint.SetColor(text_style.colour[0], text_style.colour[1], text_style.colour[2], text_style.colour[3]);
    // Read into the kept texts: a long mode text costs no allocation per frame.
    AutopilotActiveLateralMode.GetInto(lateral);
    AutopilotActiveVerticalMode.GetInto(vertical);
    paint.TextStyled(335, 250, kAp, kSize, 1, text_style);

    const bool none = lateral == kNone;
    first.AssignNarrow(kSteering.length, kSteering.text);  // keeps the room of a long mode text
    if (!lateral.IsEmpty() && !none)
    {
        first += kDash;
        first += lateral;
    }
    PaintOptionLine(paint, 200, kSize, first, !none, kEmpty, false);
    PaintOptionLine(paint, 150, kSize, kAltHold, vertical == kBalt || vertical == kRalt, kEmpty, false);
    PaintOptionLine(paint, 100, kSize, RadarAltimeterSelected.Get() > 0.5 ? kRdr : kBaro, false, kEmpty, false);
    PaintOptionLine(paint, 0, kSize, kCa11, true, k15, false);
    paint.Flush();
}
