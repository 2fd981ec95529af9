#pragma once
// The A380 cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, read by name into the display state.
//
// Description block:
//   <[display_a380][pfd][0]
//       <[int32][RenderFunctionNumber][0]>   screen 0 to 7 (other numbers paint nothing):
//                                            0 primary flight display, 1 standby instrument,
//                                            2 engine and warning display, 3 system display,
//                                            4 navigation display, 5 standby navigation display,
//                                            6 radio management panel, 7 test pattern
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
#include "displays/a380/display_a380_palette.h"
#include "displays/a380/display_a380_state.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

namespace a380_pfd_altitude
{
struct drum_layout;
}

class display_a380 : public graphics
{
    ZV_DECLARE_TYPE(display_a380)
public:
    static constexpr uint64 kInputCapacity = display_frame::kDefaultInputCapacity;
    static constexpr int32 kScreenCount = 8;

    // Canvas of each screen, by screen number.
    struct canvas
    {
        float32 width;
        float32 height;
    };
    static constexpr canvas kCanvas[kScreenCount] = {{560, 748}, {290, 290}, {566, 750}, {564, 752},
                                                     {564, 748}, {290, 290}, {1691, 1072}, {512, 512}};

    display_a380();
    ~display_a380() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles, moving-map symbols and colours; the model folder plays no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all (no input read) outside 0 to 7.
    template <typename P>
    void PaintScreen(P& paint);

    static void RegisterProperties(zvtypeinfo& type);

    // Screen 0, the primary flight display (display_a380_pfd.h): its reader, then its twelve
    // drawers in painting order.
    template <typename P>
    void RenderPFD(P& paint);
    void ReadPFDInputs();
    // The reader table of the primary flight display's inputs.
    static std::span<const display_a380_state::entry> PFDInputs();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();
    template <typename P>
    void DrawPFDAttitude(P& paint);
    // Parts of the attitude indicator: ladder in the horizon's frame, flight director and
    // aircraft symbol at the centre (ra: radio altitude in feet), bank scale above the clip.
    template <typename P>
    void DrawPFDPitchLadder(P& paint);
    template <typename P>
    void DrawPFDDirector(P& paint, float32 ra);
    template <typename P>
    void DrawPFDAircraftSymbol(P& paint, float32 ra);
    template <typename P>
    void DrawPFDBankScale(P& paint);
    template <typename P>
    void DrawPFDSpeedScale(P& paint);
    // The speed markers whose speed lies within the 10 kt from v, in that row's frame.
    template <typename P>
    void DrawPFDSpeedMarkers(P& paint, float32 v, float32 target, const float32* target_colour, bool low);
    template <typename P>
    void DrawPFDAltitudeScale(P& paint);
    // Parts of the altitude scale; altitude in feet, hundreds its whole hundreds.
    template <typename P>
    void DrawPFDSelectedAltitude(P& paint, float32 altitude);
    template <typename P>
    void DrawPFDAltitudeWindow(P& paint, float32 altitude, int32 hundreds, bool drums);
    // The 20-ft drum and the digit drums of an altitude window, in the window's frame.
    template <typename P>
    void DrawAltitudeDrums(P& paint, float32 altitude, int32 hundreds, const a380_pfd_altitude::drum_layout& layout);
    // The vertical speed pointer's scale position (-1..1) of a value clamped to -1..1 (1 at
    // 6000 ft/min): 1000 ft/min at 0.5, 2000 at 0.75.
    static float32 MapVerticalSpeed(float32 c);
    template <typename P>
    void DrawPFDHeadingScale(P& paint);
    template <typename P>
    void DrawPFDVerticalSpeed(P& paint);
    template <typename P>
    void DrawPFDPressureSetting(P& paint);
    template <typename P>
    void DrawPFDDeviationScales(P& paint);
    template <typename P>
    void DrawPFDMetricAltitude(P& paint);
    template <typename P>
    void DrawPFDModeAnnunciator(P& paint);
    // Columns of the mode annunciator: autothrust, vertical (active, armed, approach), lateral,
    // and the approach category, decision height and engagement status.
    template <typename P>
    void DrawPFDAutoThrustMode(P& paint);
    template <typename P>
    void DrawPFDVerticalModes(P& paint);
    template <typename P>
    void DrawPFDLateralModes(P& paint);
    template <typename P>
    void DrawPFDEngagementStatus(P& paint);
    template <typename P>
    void DrawPFDSeparators(P& paint);
    template <typename P>
    void DrawPFDSlatsFlaps(P& paint);
    template <typename P>
    void DrawPFDLandingSystemInfo(P& paint);

    // Screen 1, the standby instrument (display_a380_standby.h).
    template <typename P>
    void RenderStandbyInstrument(P& paint);
    void ReadStandbyInputs();
    static std::span<const display_a380_state::entry> StandbyInputs();
    template <typename P>
    void DrawStandbyAttitude(P& paint);
    template <typename P>
    void DrawStandbyDeviationScales(P& paint);
    template <typename P>
    void DrawStandbyHeadingScale(P& paint);
    template <typename P>
    void DrawStandbySpeedScale(P& paint);
    template <typename P>
    void DrawStandbyAltitudeScale(P& paint);

    // Screen 2, the engine and warning display (display_a380_ewd.h).
    template <typename P>
    void RenderEWD(P& paint);
    void ReadEWDInputs();
    static std::span<const display_a380_state::entry> EWDInputs();
    template <typename P>
    void DrawEngineIndications(P& paint);
    template <typename P>
    void DrawChecklists(P& paint);
    template <typename P>
    void DrawBoxedValue(P& paint, float32 x, float32 y, const zvstring& text, int32 vertical);
    template <typename P>
    void DrawBoxedPercent(P& paint, float32 x, float32 y, float32 fraction);
    template <typename P>
    void DrawThrustRing(P& paint, float32 x, float32 angle);
    template <typename P>
    void DrawThrustPointer(P& paint, float32 x, float32 y, float32 angle, float32 inner);
    template <typename P>
    void DrawReverseDial(P& paint, float32 x, float32 lever, float32 thrust);

    // Screen 3, the system display, and screen 7, the test pattern that reads the same inputs
    // (display_a380_screens.h).
    template <typename P>
    void RenderSD(P& paint);
    void ReadSDInputs();
    static std::span<const display_a380_state::entry> SDInputs();
    template <typename P>
    void DrawCruiseFuel(P& paint);
    template <typename P>
    void DrawCruiseAir(P& paint);
    template <typename P>
    void DrawCabinTemperatures(P& paint);
    template <typename P>
    void DrawPermanentData(P& paint);
    // Screen 4, the navigation display (display_a380_nd.h).
    template <typename P>
    void RenderND(P& paint);
    void ReadNDInputs();
    static std::span<const display_a380_state::entry> NDInputs();
    template <typename P>
    void DrawNavigationDisplay(P& paint);
    template <typename P>
    void DrawNDSpeedsAndWind(P& paint);
    template <typename P>
    void DrawNDAircraftSymbol(P& paint);
    template <typename P>
    void DrawNDRose(P& paint);
    template <typename P>
    void DrawNDCourse(P& paint, bool vor);
    template <typename P>
    void DrawNDCourseField(P& paint, bool vor);
    template <typename P>
    void DrawNDArc(P& paint);
    template <typename P>
    void DrawNDPlan(P& paint);
    template <typename P>
    void DrawNDNextWaypoint(P& paint);
    template <typename P>
    void DrawNDPointerBoxes(P& paint);
    // The turn of a bearing pointer or course of that angle: pi - Heading + the angle.
    float32 NDPointerTurn(float32 angle) const;
    // A bearing pointer's form: 1 VOR, -1 ADF, 0 none.
    int32 NDPointerForm(float32 switch_position, float32 signal) const;
    // Screen 6, the radio management panel (display_a380_screens.h).
    template <typename P>
    void RenderRMP(P& paint);
    void ReadRMPInputs();
    static std::span<const display_a380_state::entry> RMPInputs();
    template <typename P>
    void DrawRadioPage(P& paint);
    // One VHF row at row position y; digits is the row's digit-entry state.
    template <typename P>
    void DrawRadioRow(P& paint, float32 y, int32 n, float32 active, float32 standby, bool reception,
                      bool transmission, bool under_cursor, int32 digits);
    template <typename P>
    void RenderTestPattern(P& paint);
    // Screen 5 is read by Render itself, then drawn by this drawer.
    void ReadStandbyNavigationInputs();
    static std::span<const display_a380_state::entry> StandbyNavigationInputs();
    template <typename P>
    void DrawStandbyNavigation(P& paint);

    // Declared so that destruction releases the styles (last first), the map's styles, the
    // inputs with their sources, then the state's strings.
    display_a380_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 RenderFunctionNumber = 0;
    display_moving_map moving_map;
    // Fade out at both ends of a gradient line that each drawer sets before use: pitch ladders
    // and heading scales, altitude drum digits, pitch limit marks, and the standby instrument's
    // balance index (black and second white).
    zvpaint_style FadeStyleWhite;
    zvpaint_style FadeStyleGreen;
    zvpaint_style LimitStyleGreen;
    zvpaint_style FadeStyleBlack;
    zvpaint_style FadeStyleWhite2;

private:
    template <typename P>
    void BeginScreen(P& paint, int32 number) const
    {
        display_frame::BeginScreen(paint, kCanvas[number].width, kCanvas[number].height, a380_black);
    }
};

template <typename P>
void display_a380::PaintScreen(P& paint)
{
    switch (RenderFunctionNumber)
    {
    case 0:
        RenderPFD(paint);
        break;
    case 1:
        RenderStandbyInstrument(paint);
        break;
    case 2:
        RenderEWD(paint);
        break;
    case 3:
        RenderSD(paint);
        break;
    case 4:
        RenderND(paint);
        break;
    case 5:
        ReadStandbyNavigationInputs();
        BeginScreen(paint, 5);
        DrawStandbyNavigation(paint);
        break;
    case 6:
        RenderRMP(paint);
        break;
    case 7:
        RenderTestPattern(paint);
        break;
    default:
        break;
    }
}

// The screens' drawers, defined on the complete class.
#include "displays/a380/display_a380_pfd.h"
#include "displays/a380/display_a380_pfd_altitude.h"
#include "displays/a380/display_a380_pfd_fma.h"
#include "displays/a380/display_a380_pfd_lower.h"
#include "displays/a380/display_a380_pfd_speed.h"
#include "displays/a380/display_a380_standby.h"
#include "displays/a380/display_a380_ewd.h"
#include "displays/a380/display_a380_nd.h"
#include "displays/a380/display_a380_screens.h"
