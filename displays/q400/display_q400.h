#pragma once
// The Q400 cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, walked by name into the display state.
//
// Description block:
//   <[display_q400][pfd_left][0]
//       <[bool][IsPilot][1]>                     the pilot's (left) side
//       <[zvgetinput<float64>][InputMFDSystemPage][mfd_page.Value]>   screen 7's page (default 0)
//       <[int32][RenderFunctionNumber][1]>       screen 0 to 8 (other numbers paint nothing)
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
//
// Screens: 0 "AVAIL", 1 primary flight display, 2 standby instrument, 3 engine display, 4 audio
// and radio control, 5 FMS data page, 6 navigation display, 7 MFD system page, 8 head-up
// symbology. Screens 6 and 7 end with the lower section.
#include "displays/display_frame.h"
#include "displays/q400/display_q400_palette.h"
#include "displays/q400/display_q400_state.h"
#include "displays/q400/display_q400_walk.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

namespace q400_engine
{
struct engine;
}

class display_q400 : public graphics
{
    ZV_DECLARE_TYPE(display_q400)
public:
    using reader = display_frame::input_reader<display_q400_state>;

    static constexpr int32 kScreenCount = 9;
    static constexpr int32 kPaintStyleCount = 8;
    // The pump disc and the doors page's nose use the seventh paint style, index 6, which keeps the
    // style defaults (opaque white). It is not style 7, the background style.
    static constexpr int32 kPlainStyle = 6;
    // Most screens' canvas; the FMS data page's.
    static constexpr float32 kCanvasWidth = 656;
    static constexpr float32 kCanvasHeight = 820;
    static constexpr float32 kFMSCanvasWidth = 522;
    static constexpr float32 kFMSCanvasHeight = 330;
    // Pages of screen 7.
    static constexpr int32 kElectricalPage = 0;
    static constexpr int32 kEnginePage = 1;
    static constexpr int32 kFuelPage = 2;
    static constexpr int32 kDoorsPage = 3;

    display_q400();
    ~display_q400() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles 0, 1, 2 and 7, the moving map's symbols and colours; the model folder plays
    // no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all for a number outside 0 to 8.
    template <typename P>
    void PaintScreen(P& paint);

    // Screen 7's page for an InputMFDSystemPage value: trunc(value + 0.5), NaN page 0.
    static int32 SystemPage(float64 value) { return display_frame::ToInt(value + 0.5); }

    // The walks of the inputs the dispatch reads itself.
    static const reader& FuelPageReader();
    static const reader& DoorsPageReader();
    static const reader& FMSDataPageReader();
    // Screen 1's walk and screen 8's (display_q400_pfd.cpp).
    static const reader& PrimaryFlightReader();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();
    static const reader& HeadUpReader();
    // Screen 2's walk (display_q400_standby.cpp).
    static const reader& StandbyReader();
    // The lower section's two walks (pilot side, other side) and the electrical page's.
    static const reader& FlightControlReader();
    static const reader& FlapHydraulicReader();
    static const reader& ElectricalPageReader();

    static void RegisterProperties(zvtypeinfo& type);

    // Screen routines and the drawers they share; each later screen fills its own.
    template <typename P>
    void RenderPrimaryFlightDisplay(P& paint);
    template <typename P>
    void RenderStandbyInstrument(P& paint);
    // The standby instrument's elements (display_q400_standby.h).
    template <typename P>
    void DrawStandbyAttitude(P& paint);
    template <typename P>
    void DrawStandbySphere(P& paint, float32 pitch, float32 pitch_offset);
    template <typename P>
    void DrawStandbyAircraft(P& paint);
    template <typename P>
    void DrawStandbyAirspeed(P& paint);
    template <typename P>
    void DrawStandbyAltimeter(P& paint);
    template <typename P>
    void RenderEngineDisplay(P& paint);
    template <typename P>
    void RenderRadioControl(P& paint);
    template <typename P>
    void DrawFMSDataPage(P& paint);
    template <typename P>
    void RenderNavigationDisplay(P& paint);
    template <typename P>
    void RenderElectricalPage(P& paint);
    template <typename P>
    void RenderEnginePage(P& paint);
    template <typename P>
    void DrawFuelPage(P& paint);
    template <typename P>
    void DrawDoorsPage(P& paint);
    template <typename P>
    void DrawLowerSection(P& paint);
    // MFD system pages (display_q400_mfd.h).
    template <typename P>
    void DrawElectricalPage(P& paint);
    template <typename P>
    void DrawFuelPumpSymbol(P& paint, float32 x, float32 y, float32 w, int32 tank, bool running, bool switch_on);
    template <typename P>
    void DrawFuelValveSymbol(P& paint, float32 x, float32 y, float32 w, bool open);
    template <typename P>
    void DrawFuelQuantityDial(P& paint, float32 x, float32 y, float32 w, float32 quantity);
    template <typename P>
    void DrawDoorSymbolLeft(P& paint, float32 x, float32 y, float32 w, bool closed, const zvstring& label,
                            float32 size);
    template <typename P>
    void DrawDoorSymbolRight(P& paint, float32 x, float32 y, float32 w, bool closed, const zvstring& label,
                             float32 size, bool lines);
    // The lower section's parts (display_q400_lower.h).
    template <typename P>
    void DrawFlightControls(P& paint);
    template <typename P>
    void DrawFlapIndicator(P& paint);
    template <typename P>
    void DrawHydraulics(P& paint);
    template <typename P>
    void DrawHydraulicPressureScale(P& paint, float32 x, float32 y, float32 pressure);
    template <typename P>
    void DrawHydraulicQuantityScale(P& paint, float32 x, float32 y, float32 quantity);
    template <typename P>
    void RenderHeadUpDisplay(P& paint);
    // The navigation display's drawers (display_q400_nd.h): everything but the DME lines, then
    // the DME lines.
    template <typename P>
    void DrawNavigationDisplay(P& paint);
    template <typename P>
    void DrawDMEReadouts(P& paint);
    // Primary flight display (display_q400_pfd.h): the composition calls the element painters in
    // this order, each handed the object and the painter.
    static constexpr int32 kPrimaryFlightElementCount = 9;
    template <typename P>
    using element_painter = void (*)(display_q400&, P&);
    template <typename P>
    static auto PrimaryFlightElements() -> const element_painter<P> (&)[kPrimaryFlightElementCount];
    template <typename P>
    void ComposePrimaryFlightDisplay(P& paint, const element_painter<P> (&elements)[kPrimaryFlightElementCount]);
    // Head-up display (display_q400_hud.h): the canvas without a background, then its elements
    // in this order.
    static constexpr int32 kHeadUpElementCount = 7;
    template <typename P>
    static auto HeadUpElements() -> const element_painter<P> (&)[kHeadUpElementCount];
    template <typename P>
    void ComposeHeadUpDisplay(P& paint, const element_painter<P> (&elements)[kHeadUpElementCount]);
    // The flight displays' elements; the Screen8 twins are drawn by the head-up display.
    template <typename P>
    void DrawAttitudeScreen1(P& paint);
    template <typename P>
    void DrawAttitudeScreen8(P& paint);
    template <typename P>
    void DrawHeadUpWindow(P& paint);
    template <typename P>
    void DrawHeadUpCourse(P& paint, float32 x, float32 held);
    template <typename P>
    void DrawHeadUpRollScale(P& paint);
    template <typename P>
    void DrawAirspeedTapeScreen1(P& paint);
    template <typename P>
    void DrawAirspeedTapeScreen8(P& paint);
    template <typename P>
    void DrawAltitudeTapeScreen1(P& paint);
    template <typename P>
    void DrawAltitudeTapeScreen8(P& paint);
    // The altitude drum's placeholders for a zero ten-thousands digit (display_q400_altitude.h).
    template <typename P>
    void DrawTenThousandsHatch(P& paint, float32 x, float32 y);
    template <typename P>
    void DrawCrossedBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 line_width,
                        zvpaint_style style);
    template <typename P>
    void DrawHorizontalSituationScreen1(P& paint);
    template <typename P>
    void DrawHorizontalSituationScreen8(P& paint);
    template <typename P>
    void DrawVerticalDeviationScreen1(P& paint);
    template <typename P>
    void DrawVerticalDeviationScreen8(P& paint);
    template <typename P>
    void DrawVerticalSpeedScale(P& paint);
    template <typename P>
    void DrawPressureSettingScreen1(P& paint);
    template <typename P>
    void DrawPressureSettingScreen8(P& paint);
    template <typename P>
    void DrawDMEReadoutsScreen1(P& paint);
    template <typename P>
    void DrawModeAnnunciatorScreen1(P& paint);
    template <typename P>
    void DrawModeAnnunciatorScreen8(P& paint);
    // Full-scale vertical deviation in metres of an FMS flight phase (display_q400_vertical.h).
    static float32 VerticalDeviationFullScale(const zvstring& phase);
    // Metres of cross-track to full-scale units by FMS operating mode (display_q400_hsi.h).
    static float32 LateralDeviationScale(const zvstring& mode, float32 cross_track);
    // The audio and radio control display (display_q400_radio.h).
    template <typename P>
    void DrawVerticalLabel(P& paint, float32 x, float32 y, bool reversed, const zvstring& name);
    template <typename P>
    void DrawVolumeBar(P& paint, float32 x, float32 y, bool audio_on, float32 volume, float32 width);
    template <typename P>
    void DrawRadioField(P& paint, float32 x, float32 y, const zvstring& name, bool selected, bool received,
                        bool tunable, const zvstring& active, const zvstring& standby, int32 a);
    template <typename P>
    void DrawRadioFieldDetail(P& paint, float32 x, float32 y, const zvstring& name, bool selected, bool received,
                              const zvstring& active, const zvstring& standby, int32 a);
    template <typename P>
    void DrawOptionPair(P& paint, float32 x, float32 y, bool left_chosen, const zvstring& title,
                        const zvstring& left, const zvstring& right);
    template <typename P>
    void DrawOptionToggle(P& paint, float32 x, float32 y, bool on, const zvstring& text, int32 alignment);
    template <typename P>
    void DrawOptionTwoLines(P& paint, float32 x, float32 y, float32 w, bool lower_chosen, const zvstring& upper,
                            const zvstring& lower, int32 alignment);
    template <typename P>
    void DrawOptionThreeLines(P& paint, float32 x, float32 y, float32 w, int32 index, const zvstring& upper,
                              const zvstring& middle, const zvstring& lower);
    template <typename P>
    void DrawRadioMainPage(P& paint);
    template <typename P>
    void DrawAudioPage(P& paint);
    // radio 1 VHF 1, 2 VHF 2, 3 HF; receiver 1 or 2.
    template <typename P>
    void DrawComPage(P& paint, int32 radio);
    template <typename P>
    void DrawNAVPage(P& paint, int32 receiver);
    template <typename P>
    void DrawADFPage(P& paint, int32 receiver);
    template <typename P>
    void DrawTCASPage(P& paint);
    template <typename P>
    void DrawRadioBottomRow(P& paint);
    // The engine display and the MFD engine page (display_q400_engine.h).
    template <typename P>
    void DrawEngineDisplay(P& paint);
    template <typename P>
    void DrawEnginePage(P& paint);
    template <typename P>
    void DrawStaticAirTemperature(P& paint);
    template <typename P>
    void DrawEngineDials(P& paint, const q400_engine::engine (&engines)[2]);
    template <typename P>
    void DrawEngineValuePair(P& paint, float32 x, float32 y, float32 width, const zvstring& label,
                             const zvstring& unit, float32 left, float32 right);

    // Declared so that destruction releases InputMFDSystemPage's source, the paint styles (last
    // first), the map's styles, the inputs with their sources, then the state's strings.
    display_q400_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 RenderFunctionNumber = 0;
    bool IsPilot = false;
    display_moving_map moving_map;
    zvpaint_style PaintStyle[kPaintStyleCount];
    zvgetinput<float64> InputMFDSystemPage{0.0};

private:
    template <typename P>
    void RenderAvail(P& paint);
    template <typename P>
    void RenderFMSDataPage(P& paint);
    template <typename P>
    void RenderSystemPage(P& paint);

    // The standby instrument's texts, rebuilt each frame in storage that stays.
    zvstring standby_text;
};

template <typename P>
void display_q400::PaintScreen(P& paint)
{
    switch (RenderFunctionNumber)
    {
    case 0:
        RenderAvail(paint);
        break;
    case 1:
        RenderPrimaryFlightDisplay(paint);
        break;
    case 2:
        RenderStandbyInstrument(paint);
        break;
    case 3:
        RenderEngineDisplay(paint);
        break;
    case 4:
        RenderRadioControl(paint);
        break;
    case 5:
        RenderFMSDataPage(paint);
        break;
    case 6:
        RenderNavigationDisplay(paint);
        DrawLowerSection(paint);
        break;
    case 7:
        RenderSystemPage(paint);
        break;
    case 8:
        RenderHeadUpDisplay(paint);
        break;
    default:
        break;
    }
}

template <typename P>
void display_q400::RenderAvail(P& paint)
{
    static const zvstring text("AVAIL");
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    display_draw::SetColour(paint, q400_white);
    paint.Text(kCanvasWidth / 2, kCanvasHeight / 2, text, 31.9f, 0x11);
}

template <typename P>
void display_q400::RenderFMSDataPage(P& paint)
{
    q400_walk::Walk(FMSDataPageReader(), Inputs, state);
    display_frame::BeginScreen(paint, kFMSCanvasWidth, kFMSCanvasHeight, q400_background);
    DrawFMSDataPage(paint);
}

template <typename P>
void display_q400::RenderSystemPage(P& paint)
{
    switch (SystemPage(InputMFDSystemPage.Get()))
    {
    case kElectricalPage:
        RenderElectricalPage(paint);
        break;
    case kEnginePage:
        RenderEnginePage(paint);
        break;
    case kFuelPage:
        q400_walk::Walk(FuelPageReader(), Inputs, state);
        display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
        DrawFuelPage(paint);
        break;
    case kDoorsPage:
        q400_walk::Walk(DoorsPageReader(), Inputs, state);
        display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
        DrawDoorsPage(paint);
        break;
    default:
        // No page: the lower section alone, on the canvas the painter was handed.
        break;
    }
    DrawLowerSection(paint);
}

namespace q400_text
{
// A readout's number with that many decimals; one that is not finite shows nothing (an empty text).
inline zvstring Decimals(float64 value, uint32 decimals)
{
    return display_frame::Showable(value) ? zvstring::FromFloat64Decimals(value, decimals) : zvstring();
}
using display_frame::AssignDecimals;
// The same with a sign in front when plus is set.
inline zvstring Signed(float64 value, uint32 decimals, bool plus)
{
    return std::isfinite(value) ? zvstring::FromFloat64Signed(value, decimals, plus) : zvstring();
}
}  // namespace q400_text

// The screens' drawers, defined on the complete class.
#include "displays/q400/display_q400_fms.h"
#include "displays/q400/display_q400_lower.h"
#include "displays/q400/display_q400_mfd.h"
#include "displays/q400/display_q400_nd.h"
#include "displays/q400/display_q400_nd_map.h"
#include "displays/q400/display_q400_nd_compass.h"
#include "displays/q400/display_q400_pfd.h"
#include "displays/q400/display_q400_attitude.h"
#include "displays/q400/display_q400_airspeed.h"
#include "displays/q400/display_q400_altitude.h"
#include "displays/q400/display_q400_vertical.h"
#include "displays/q400/display_q400_fma.h"
#include "displays/q400/display_q400_hsi.h"
#include "displays/q400/display_q400_engine.h"
#include "displays/q400/display_q400_radio.h"
#include "displays/q400/display_q400_standby.h"
#include "displays/q400/display_q400_hud.h"
