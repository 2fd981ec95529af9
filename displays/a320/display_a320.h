#pragma once
// The A320 cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, read by name into the display state.
//
// Description block:
//   <[display_a320][pfd_left][0]
//       <[int32][RenderFunctionNumber][0]>      screen 0 to 20 (other numbers paint nothing)
//       <[int32][ILSSelected][1]>                2 shows the second landing-system receiver
//       <[int32][NAVSelected][1]>                2 shows the second VOR receiver
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
#include "displays/a320/display_a320_palette.h"
#include "displays/a320/display_a320_state.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

class display_a320 : public graphics
{
    ZV_DECLARE_TYPE(display_a320)
public:
    static constexpr uint64 kInputCapacity = 160;
    static constexpr float32 kCanvas = 674;
    static constexpr int32 kScreenCount = 21;
    // Screens painted by Render itself.
    static constexpr int32 kEcamOnNd = 17;
    static constexpr int32 kSelfTest = 18;
    static constexpr int32 kDiagonal = 19;
    static constexpr int32 kBlank = 20;

    display_a320();
    ~display_a320() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles, moving-map symbols and colours; the model folder plays no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all for a number outside 0 to 20.
    template <typename P>
    void PaintScreen(P& paint);

    // Vertical offset in canvas units of a pitch in degrees on the primary flight display's
    // attitude indicator: 7.7341504 per degree from -12.5 to 25, 4.795173 beyond, joined without
    // a step.
    static float32 PitchToOffset(float32 degrees);
    // The receiver (1 or 2) that an ILSSelected or NAVSelected value chooses: only 2 is the second.
    static int32 SelectedReceiver(int32 selected) { return selected == 2 ? 2 : 1; }

    static void RegisterProperties(zvtypeinfo& type);

    // System display pages (display_a320_sd.h): screens 3 and 5 to 16, the lower area they share
    // and one screen method per page.
    static constexpr bool IsSdScreen(int32 number) { return number == 3 || (number >= 5 && number <= 16); }
    template <typename P>
    void DrawSdFrame(P& paint) const;
    template <typename P>
    void RenderCruisePage(P& paint);
    // The cruise page's engines, cabin air and zone temperatures (display_a320_sd_cruise.h).
    template <typename P>
    void DrawCruiseEngine(P& paint) const;
    template <typename P>
    void DrawCruiseAir(P& paint) const;
    template <typename P>
    void DrawCruiseCabin(P& paint) const;
    template <typename P>
    void RenderElectricalPage(P& paint);
    template <typename P>
    void DrawElecPage(P& paint) const;
    template <typename P>
    void DrawElecLines(P& paint) const;
    template <typename P>
    void RenderFlightControlPage(P& paint);
    template <typename P>
    void RenderWheelPage(P& paint);
    // The flight control and wheel pages and their symbols (display_a320_sd_fctl.h,
    // display_a320_sd_wheel.h): a spoiler and a computer box at (x, y), half a gear symbol (side
    // -1 or 1) and one brake's temperature in kelvin.
    template <typename P>
    void DrawFlightControlPage(P& paint) const;
    template <typename P>
    void DrawWheelPage(P& paint) const;
    template <typename P>
    static void DrawSpoiler(P& paint, float32 x, float32 y, float32 deflection, bool available, int32 number);
    template <typename P>
    static void DrawComputerBox(P& paint, float32 x, float32 y, bool available, int32 number);
    template <typename P>
    static void DrawGearSymbol(P& paint, float32 x, float32 y, float32 side, bool uplocked, bool downlocked);
    template <typename P>
    static void DrawBrakeTemperature(P& paint, float32 x, float32 y, int32 number, bool hottest, float32 temperature);
    template <typename P>
    void RenderHydraulicPage(P& paint);
    template <typename P>
    void RenderFuelPage(P& paint);
    template <typename P>
    void RenderEnginePage(P& paint);
    template <typename P>
    void RenderBleedPage(P& paint);
    template <typename P>
    void RenderAPUPage(P& paint);
    template <typename P>
    void RenderConditioningPage(P& paint);
    template <typename P>
    void RenderDoorOxygenPage(P& paint);
    // The door and oxygen page and one door's rectangle: green filled while closed, an amber
    // outline while open, the colour left set for its label (display_a320_sd_door.h).
    template <typename P>
    void DrawDoorPage(P& paint) const;
    template <typename P>
    static void DrawDoorSymbol(P& paint, bool closed, float32 x, float32 y, float32 w, float32 h);
    template <typename P>
    void RenderCabinPressurePage(P& paint);
    // The cabin pressure page (display_a320_sd_press.h).
    template <typename P>
    void DrawCabPressPage(P& paint) const;
    template <typename P>
    void RenderStatusPage(P& paint);
    template <typename P>
    void DrawStatusPage(P& paint) const;
    // Screen 1, the standby instrument, and its drawers (display_a320_isis.h).
    template <typename P>
    void RenderStandbyInstrument(P& paint);
    template <typename P>
    void DrawIsisAttitude(P& paint);
    template <typename P>
    void DrawStandbySpeedScale(P& paint);
    template <typename P>
    void DrawIsisAltitude(P& paint);
    void ReadStandbyInputs();
    // Screen 0, the primary flight display: its inputs read with the flash latch, then its
    // drawers in painting order (display_a320_pfd.h).
    template <typename P>
    void RenderPFD(P& paint);
    void ReadPFDInputs();
    // The reader table of the primary flight display's inputs.
    static std::span<const display_a320_state::entry> PFDInputs();
    static std::span<const display_a320_state::entry> StandbyInputs();
    static std::span<const display_a320_state::entry> EngineWarningInputs();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();
    template <typename P>
    void DrawPfdAttitude(P& paint);
    // The speed scale at the left (display_a320_pfd_speed.h) and the altitude scale at the right
    // (display_a320_pfd_altitude.h).
    template <typename P>
    void DrawPFDSpeedScale(P& paint);
    // The flight mode annunciator across the top (display_a320_pfd_fma.h).
    template <typename P>
    void DrawPFDModeAnnunciator(P& paint);
    template <typename P>
    void DrawPfdAltitude(P& paint);
    // The heading scale, the landing-system deviation scales and the receiver's data
    // (display_a320_pfd_heading.h).
    template <typename P>
    void DrawPFDHeadingScale(P& paint);
    template <typename P>
    void DrawPFDDeviationScales(P& paint);
    template <typename P>
    void DrawPFDLandingSystemInfo(P& paint);
    // The pressure setting, the metric altitude and the vertical speed scale
    // (display_a320_pfd_vertical.h).
    template <typename P>
    void DrawPFDPressureSetting(P& paint);
    template <typename P>
    void DrawPFDMetricAltitude(P& paint);
    template <typename P>
    void DrawPFDVerticalSpeed(P& paint);
    // Navigation display (screen 4): reads its inputs, paints the canvas and calls its drawer.
    template <typename P>
    void RenderNavigationDisplay(P& paint);
    template <typename P>
    void DrawNavigationDisplay(P& paint);
    void ReadNavigationDisplayInputs();
    // Engine and warning display, screen 2 (display_a320_ewd.h): its reader and drawers.
    void ReadEngineWarningInputs();
    template <typename P>
    void RenderEngineWarningDisplay(P& paint);
    template <typename P>
    void DrawEngineIndications(P& paint);
    // One N1 dial centred at (x, y); values are fractions (1 = 100 %).
    template <typename P>
    void DrawN1Gauge(P& paint, float32 x, float32 y, float32 n1, float32 floor, float32 limit, float32 lever,
                     float32 command, float32 reverser, bool available, bool avail);
    // One EGT dial centred at (x, y); temperatures in kelvin.
    template <typename P>
    void DrawEgtGauge(P& paint, float32 x, float32 y, float32 egt, float32 limit, bool available);
    template <typename P>
    void DrawThrustLimit(P& paint);
    template <typename P>
    void DrawFlapsSlats(P& paint);
    template <typename P>
    void DrawHydPage(P& paint) const;
    template <typename P>
    void DrawFuelPage(P& paint) const;
    template <typename P>
    void DrawEnginePage(P& paint) const;
    template <typename P>
    void DrawApuPage(P& paint) const;
    template <typename P>
    void DrawBleedPage(P& paint) const;
    template <typename P>
    void DrawCondPage(P& paint) const;
    // The valve symbol of the system pages, in the current colour: a circle of the radius about
    // (x, y) and a bar through it, turned by the angle (0 horizontal, pi/2 vertical).
    template <typename P>
    static void DrawValve(P& paint, float32 x, float32 y, float32 radius, float32 width, float32 angle);
    // The warning column and the memo column (display_a320_ewd_warnings.h).
    template <typename P>
    void DrawWarnings(P& paint);
    template <typename P>
    void DrawMemos(P& paint);
    // The label and a blank at (x, y), the value right-aligned at right, dots between them, all in
    // the current colour.
    template <typename P>
    static void DrawActionLine(P& paint, float32 x, float32 right, float32 y, const zvstring& label,
                               const zvstring& value, float32 size);
    // A checklist item: green label, blank and done text when done; otherwise the green label, a
    // light blue open text right-aligned at right and light blue dots between them.
    template <typename P>
    static void DrawChecklistLine(P& paint, float32 x, float32 right, float32 y, const zvstring& label,
                                  const zvstring& open, const zvstring& done_text, bool done, float32 size);

    // Declared so that destruction releases the styles (last first), the map's styles, the
    // inputs with their sources, then the state's strings.
    display_a320_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 ILSSelected = 0;
    int32 NAVSelected = 0;
    int32 RenderFunctionNumber = 0;
    display_moving_map moving_map;
    // The seven fade styles fade a line out at both ends of a gradient line that the attitude
    // drawers set before use.
    zvpaint_style FadeStyleWhite;
    zvpaint_style FadeStyleGreen;
    zvpaint_style FadeStyleRed;
    zvpaint_style FadeStyleAmber;
    zvpaint_style FadeStyleGreenOnWhite;
    zvpaint_style FadeStyleBlack;
    zvpaint_style FadeStyleWhite2;
    // Set by each user before use: texts drawn one character per line, the landing-system course
    // symbol, and the needle colour of the engine display's current gauge.
    zvpaint_style FlagTextStyle;

private:
    template <typename P>
    void PaintFixedScreen(P& paint, int32 number);
    template <typename P>
    void PaintSdScreen(P& paint, int32 number);
    // A system page: its reader, canvas and background, its drawers in order, the lower area,
    // the veil.
    template <auto... Drawers, typename P>
    void PaintSdPage(P& paint, const display_frame::input_reader<display_a320_state>& reader);
};

template <typename P>
void display_a320::PaintScreen(P& paint)
{
    const int32 number = RenderFunctionNumber;
    if (number < 0 || number >= kScreenCount)
        return;
    if (number >= kEcamOnNd)
        PaintFixedScreen(paint, number);
    else if (IsSdScreen(number))
        PaintSdScreen(paint, number);
    else if (number == 0)
        RenderPFD(paint);
    else if (number == 1)
        RenderStandbyInstrument(paint);
    else if (number == 2)
        RenderEngineWarningDisplay(paint);
    else
        RenderNavigationDisplay(paint);
}

template <typename P>
void display_a320::PaintFixedScreen(P& paint, int32 number)
{
    constexpr float32 kCentre = kCanvas / 2;
    display_frame::BeginScreen(paint, kCanvas, kCanvas, a320_background);
    switch (number)
    {
    case kEcamOnNd:
    {
        static const zvstring text("ECAM ON ND");
        display_draw::SetColour(paint, a320_green);
        paint.Text(kCentre, kCentre, text, 31.9f, 0x11);
        break;
    }
    case kSelfTest:
    {
        // Two lines meeting at the centre: the first standing on it, the second hanging below.
        static const zvstring first("SELF TEST IN PROGRESS");
        static const zvstring second("(MAX 40 SECONDS)");
        display_draw::SetColour(paint, a320_green);
        paint.Text(kCentre, kCentre, first, 34.8f, 1);
        paint.Text(kCentre, kCentre, second, 34.8f, 0x21);
        break;
    }
    case kDiagonal:
        display_draw::SetColour(paint, a320_box_grey);
        paint.Line(134.8f, 134.8f, 539.2f, 539.2f, 6);
        break;
    default:
        break;
    }
    display_frame::EndScreen(paint, kCanvas, kCanvas, a320_veil);
}

namespace display_a320_readout
{
// An altitude to the nearest 10 metres, halves away from zero, as the primary flight display and
// the standby instrument write it; nothing (and false) for an altitude with no value.
inline bool AssignNearestTenMetres(zvstring& text, float32 metres)
{
    return display_frame::AssignReadoutSteps(text, std::round(float64(metres) * 0.1), 10);
}
}  // namespace display_a320_readout

// The screens' drawers, defined on the complete class.
#include "displays/a320/display_a320_ewd.h"
#include "displays/a320/display_a320_ewd_warnings.h"
#include "displays/a320/display_a320_isis.h"
#include "displays/a320/display_a320_nd.h"
#include "displays/a320/display_a320_pfd.h"
#include "displays/a320/display_a320_pfd_altitude.h"
#include "displays/a320/display_a320_pfd_heading.h"
#include "displays/a320/display_a320_pfd_fma.h"
#include "displays/a320/display_a320_pfd_speed.h"
#include "displays/a320/display_a320_pfd_vertical.h"
#include "displays/a320/display_a320_sd.h"
