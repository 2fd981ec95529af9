#pragma once
// The C90GTx cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, read by name into the display state.
//
// Screens (canvas):
//   0  primary flight display with the horizontal situation indicator (732 x 970)
//   1  multifunction display (732 x 970)
//   2  standby instrument (293 x 273)
//   3  radio tuning page (353 x 353)
//   4  primary flight display with the heading arc and moving map (732 x 970)
// Any other number paints nothing.
//
// Description block:
//   <[display_c90gtx][pfd][0]
//       <[int32][RenderFunctionNumber][0]>
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
#include "displays/c90gtx/display_c90gtx_palette.h"
#include "displays/c90gtx/display_c90gtx_state.h"
#include "displays/c90gtx/display_c90gtx_units.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

class display_c90gtx : public graphics
{
    ZV_DECLARE_TYPE(display_c90gtx)
public:
    static constexpr int32 kPFD = 0;
    static constexpr int32 kMFD = 1;
    static constexpr int32 kStandby = 2;
    static constexpr int32 kRadioPage = 3;
    static constexpr int32 kPFDMap = 4;
    static constexpr float32 kWideWidth = 732;
    static constexpr float32 kWideHeight = 970;
    static constexpr float32 kStandbyWidth = 293;
    static constexpr float32 kStandbyHeight = 273;
    static constexpr float32 kRadioPageSide = 353;

    display_c90gtx();
    ~display_c90gtx() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles, moving-map symbols and colours; the model folder plays no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all for a number outside 0 to 4.
    template <typename P>
    void PaintScreen(P& paint);

    static void RegisterProperties(zvtypeinfo& type);

    // Readers of the four screens' inputs into the state.
    void ReadPFDInputs();
    void ReadMFDInputs();
    void ReadStandbyInputs();
    void ReadRadioPageInputs();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();

    // Screens 0 and 4: the primary flight display, with the HSI when with_hsi is set, else with
    // the heading arc over the moving map (display_c90gtx_pfd.h).
    template <typename P>
    void RenderPFD(P& paint, bool with_hsi);
    template <typename P>
    void DrawAttitude(P& paint);
    template <typename P>
    void DrawFlapIndicator(P& paint);
    template <typename P>
    void DrawPressureSetting(P& paint);
    // Speed and altitude tapes and the vertical speed scale.
    template <typename P>
    void DrawSpeedTape(P& paint);
    template <typename P>
    void DrawAltitudeTape(P& paint);
    template <typename P>
    void DrawVerticalSpeed(P& paint);
    // The HSI, the navigation source block, the mode annunciator and the status bar.
    template <typename P>
    void DrawHSI(P& paint);
    template <typename P>
    void DrawNavigationSource(P& paint);
    template <typename P>
    void DrawModeAnnunciator(P& paint);
    template <typename P>
    void DrawStatusBar(P& paint);
    // Shared by the primary flight display and the multifunction display.
    template <typename P>
    void DrawMapArc(P& paint);
    template <typename P>
    void DrawWind(P& paint);
    // Screen 1 and its drawers (display_c90gtx_mfd.h); the next-waypoint block at (x, y).
    template <typename P>
    void RenderMFD(P& paint);
    template <typename P>
    void DrawEngineGauges(P& paint);
    template <typename P>
    void DrawChecklist(P& paint);
    template <typename P>
    void DrawNextWaypoint(P& paint, float32 x, float32 y);
    template <typename P>
    void DrawAirDataBar(P& paint);
    // Screen 2 and its drawers (display_c90gtx_standby.h).
    template <typename P>
    void RenderStandby(P& paint);
    template <typename P>
    void DrawStandbyAttitude(P& paint);
    template <typename P>
    void DrawStandbySpeedTape(P& paint);
    template <typename P>
    void DrawStandbyAltitudeTape(P& paint);
    template <typename P>
    void DrawStandbyHeadingTape(P& paint);
    // Screen 3 and its drawer (display_c90gtx_radio.h).
    template <typename P>
    void RenderRadioPage(P& paint);
    template <typename P>
    void DrawRadioPage(P& paint);

    // Declared so that destruction releases the styles (last first), the map's styles, the
    // inputs with their sources, then the state's strings.
    display_c90gtx_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 RenderFunctionNumber = 0;
    display_moving_map moving_map;
    // Styles A and B fade lines and digits out at both ends of a gradient line that each drawer
    // sets before use (B for the larger altitude digits); C is the dark fade the attitude
    // indicators give a line; D and E are the primary attitude indicator's sky and ground.
    zvpaint_style StyleA;
    zvpaint_style StyleB;
    zvpaint_style StyleC;
    zvpaint_style StyleD;
    zvpaint_style StyleE;
};

template <typename P>
void display_c90gtx::PaintScreen(P& paint)
{
    switch (RenderFunctionNumber)
    {
    case kPFD:
        RenderPFD(paint, true);
        break;
    case kMFD:
        RenderMFD(paint);
        break;
    case kStandby:
        RenderStandby(paint);
        break;
    case kRadioPage:
        RenderRadioPage(paint);
        break;
    case kPFDMap:
        RenderPFD(paint, false);
        break;
    default:
        break;
    }
}

// The screens' drawers, defined on the complete class (the shared helpers of the tapes and the
// HSI first).
#include "displays/c90gtx/display_c90gtx_tapes.h"
#include "displays/c90gtx/display_c90gtx_hsi.h"
#include "displays/c90gtx/display_c90gtx_pfd.h"
#include "displays/c90gtx/display_c90gtx_map.h"
#include "displays/c90gtx/display_c90gtx_mfd.h"
#include "displays/c90gtx/display_c90gtx_standby.h"
#include "displays/c90gtx/display_c90gtx_radio.h"
