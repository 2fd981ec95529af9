#pragma once
// The B747 cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, read by name into the display state. Every
// screen is a square canvas of 662 x 662 units, first filled with the background colour.
//
// Description block:
//   <[display_b747][pfd][0]
//       <[int32][RenderFunctionNumber][0]>      screen 0 to 11 (other numbers paint nothing)
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
//
// Screens: 0 primary flight display, 1 navigation display, 2 engine-indicating and crew-alerting
// display, 3 blank, 4 secondary engine page, 5 status page, 6 electrical, 7 fuel,
// 8 air-conditioning, 9 hydraulic, 10 doors, 11 gear.
#include "displays/b747/display_b747_palette.h"
#include "displays/b747/display_b747_state.h"
#include "displays/display_frame.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>

namespace b747_pfd_speed
{
struct tape;
}
namespace b747_pfd_altitude
{
struct tape;
}
namespace b747_nd
{
struct frame;
}
namespace b747_fuel
{
struct flow;
}
namespace b747_air_conditioning
{
struct bleed;
}

class display_b747 : public graphics
{
    ZV_DECLARE_TYPE(display_b747)
public:
    static constexpr uint64 kInputCapacity = display_frame::kDefaultInputCapacity;
    static constexpr float32 kCanvas = 662;
    static constexpr int32 kScreenCount = 12;
    enum screen_number : int32
    {
        kPFD = 0,
        kND = 1,
        kEICAS = 2,
        kBlank = 3,
        kEnginePage = 4,
        kStatusPage = 5,
        kElectricalPage = 6,
        kFuelPage = 7,
        kAirConditioningPage = 8,
        kHydraulicPage = 9,
        kDoorsPage = 10,
        kGearPage = 11,
    };
    // Paint styles by number: 0 white and 1 green fade out at both ends of a gradient line that
    // their users set before drawing; 4 is the synoptic pages' background; 2, 3 and 5 keep the
    // default style, 5 drawing the doors page's tail cone.
    static constexpr int32 kStyleCount = 6;
    static constexpr int32 kFadeWhite = 0;
    static constexpr int32 kFadeGreen = 1;
    static constexpr int32 kPageBackground = 4;
    static constexpr int32 kPageDefault = 5;

    display_b747();
    ~display_b747() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles, moving-map symbols and colours; the model folder plays no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all for a number outside 0 to 11.
    template <typename P>
    void PaintScreen(P& paint);

    static void RegisterProperties(zvtypeinfo& type);

    // Screen 0, the primary flight display (display_b747_pfd.h): its reader, then its drawers in
    // painting order.
    template <typename P>
    void RenderPFD(P& paint);
    void ReadPFDInputs();
    // The reader table of the primary flight display's inputs.
    static std::span<const display_b747_state::entry> PFDInputs();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();
    template <typename P>
    void DrawAttitude(P& paint);
    // The speed tape at the left and its parts (display_b747_pfd_speed.h).
    template <typename P>
    void DrawSpeedTape(P& paint);
    template <typename P>
    void DrawSpeedScale(P& paint, const b747_pfd_speed::tape& t);
    template <typename P>
    void DrawSpeedBands(P& paint, const b747_pfd_speed::tape& t);
    template <typename P>
    void DrawSpeedMarkers(P& paint, const b747_pfd_speed::tape& t);
    template <typename P>
    void DrawSpeedTrend(P& paint);
    template <typename P>
    void DrawSpeedReadout(P& paint, const b747_pfd_speed::tape* t);
    // The altitude tape, vertical speed and pressure setting at the right
    // (display_b747_pfd_altitude.h).
    template <typename P>
    void DrawAltitudeTape(P& paint);
    template <typename P>
    void DrawLandingAltitude(P& paint, float32 ground_y);
    template <typename P>
    void DrawBaroMinimums(P& paint, const b747_pfd_altitude::tape& t);
    template <typename P>
    void DrawAltitudeScale(P& paint, const b747_pfd_altitude::tape& t);
    template <typename P>
    void DrawAltitudeReadout(P& paint, const b747_pfd_altitude::tape& t);
    template <typename P>
    void DrawSelectedAltitude(P& paint, const b747_pfd_altitude::tape& t);
    template <typename P>
    void DrawVerticalSpeed(P& paint);
    template <typename P>
    void DrawPressureSetting(P& paint);
    // The heading rose, the ILS block and the flight mode annunciator (display_b747_pfd_heading.h).
    template <typename P>
    void DrawHeading(P& paint);
    template <typename P>
    void DrawHeadingScale(P& paint, float32 heading, int32 h5);
    template <typename P>
    void DrawILSDeviation(P& paint);
    template <typename P>
    void DrawModeAnnunciator(P& paint);

    // Screen 1, the navigation display (display_b747_nd.h): its reader, then one drawer that paints
    // the mode's parts in order.
    template <typename P>
    void RenderND(P& paint);
    void ReadNDInputs();
    static std::span<const display_b747_state::entry> NDInputs();
    template <typename P>
    void DrawNavigationDisplay(P& paint);
    template <typename P>
    void DrawNDSpeedsAndWind(P& paint);
    template <typename P>
    void DrawNDMap(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDBearingData(P& paint, int32 side);
    template <typename P>
    void DrawNDHeadingReadout(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDCompass(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDSelectedHeading(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDHeadingPointer(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDAircraft(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDPredictedPath(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDBearingPointer(P& paint, const b747_nd::frame& f, int32 side);
    template <typename P>
    void DrawNDCourseDeviation(P& paint, const b747_nd::frame& f);
    template <typename P>
    void DrawNDGlideslope(P& paint);
    template <typename P>
    void DrawNDUpperRight(P& paint, const b747_nd::frame& f);

    // Screen 2, the engine-indicating and crew-alerting display (display_b747_eicas.h).
    template <typename P>
    void RenderEICAS(P& paint);
    void ReadEICASInputs();
    static std::span<const display_b747_state::entry> EICASInputs();
    template <typename P>
    void DrawPrimaryEngines(P& paint);
    template <typename P>
    void DrawStatusBlock(P& paint);
    template <typename P>
    void DrawFlaps(P& paint);
    template <typename P>
    void DrawGear(P& paint);
    template <typename P>
    void DrawMessages(P& paint);
    // Screens 4 and 5, the engine and status pages (display_b747_engine_status.h).
    template <typename P>
    void RenderEnginePage(P& paint);
    void ReadEnginePageInputs();
    static std::span<const display_b747_state::entry> EnginePageInputs();
    template <typename P>
    void DrawEnginePage(P& paint);
    template <typename P>
    void RenderStatusPage(P& paint);
    void ReadStatusPageInputs();
    static std::span<const display_b747_state::entry> StatusPageInputs();
    template <typename P>
    void DrawStatusPage(P& paint);

    // Screen 6, the electrical page (display_b747_electrical.h).
    template <typename P>
    void RenderElectricalPage(P& paint);
    void ReadElectricalPageInputs();
    static std::span<const display_b747_state::entry> ElectricalPageInputs();
    template <typename P>
    void DrawElectricalPage(P& paint);
    template <typename P>
    void DrawGeneratorChannel(P& paint, float32 x, float32 y, int32 channel, bool contactor, bool bus_tie, bool galley,
                              bool utility, bool warning);
    // Screen 7, the fuel page, and the symbols the synoptic pages share (display_b747_fuel.h).
    template <typename P>
    void RenderFuelPage(P& paint);
    void ReadFuelPageInputs();
    static std::span<const display_b747_state::entry> FuelPageInputs();
    template <typename P>
    void DrawFuelPage(P& paint);
    template <typename P>
    void DrawFeedFlow(P& paint, const b747_fuel::flow& f);
    template <typename P>
    void DrawFuelQuantities(P& paint);
    template <typename P>
    void DrawJettison(P& paint, const b747_fuel::flow& f);
    // A pump in the current colour: a box, two bars when on or armed, a solid bar when on.
    template <typename P>
    void DrawPump(P& paint, float32 x, float32 y, float32 width, float32 height, bool on, bool armed);
    template <typename P>
    void DrawMainPumpPair(P& paint, float32 x, float32 y, bool on1, bool armed1, bool fault1, bool on2, bool armed2,
                          bool fault2);
    template <typename P>
    void DrawOverridePumpPair(P& paint, float32 x, float32 y, bool on1, bool armed1, bool fault1, bool on2, bool armed2,
                              bool fault2, bool jettison);
    template <typename P>
    void DrawValve(P& paint, float32 x, float32 y, float32 position, float32 command, bool mirrored);
    template <typename P>
    void DrawEngineSymbol(P& paint, float32 x, float32 y, int32 number);
    template <typename P>
    void DrawTransferArrow(P& paint, float32 x, float32 y, float32 length, float32 angle);
    template <typename P>
    void DrawJettisonNozzle(P& paint, float32 x, float32 y);

    // Screen 8, the air-conditioning and bleed page (display_b747_air_conditioning.h).
    template <typename P>
    void RenderAirConditioningPage(P& paint);
    void ReadAirConditioningPageInputs();
    static std::span<const display_b747_state::entry> AirConditioningPageInputs();
    template <typename P>
    void DrawAirConditioningPage(P& paint);
    template <typename P>
    void DrawBleedFlow(P& paint, const b747_air_conditioning::bleed& b);
    // A zone box with its label in a gap of the top edge, target temperature left, actual right.
    template <typename P>
    void DrawZoneBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 target, float32 actual,
                     const zvstring& label, float32 size);
    template <typename P>
    void DrawCargoBox(P& paint, float32 x, float32 y, float32 width, float32 height, float32 temperature,
                      const zvstring& label, float32 size);
    template <typename P>
    void DrawOutflowValve(P& paint, float32 x, float32 y, float32 radius, float32 position, bool automatic,
                          const zvstring& label, float32 size);
    template <typename P>
    void DrawBleedValve(P& paint, float32 x, float32 y, float32 radius, bool bar_horizontal);
    // Leaves cyan as the current colour.
    template <typename P>
    void DrawPack(P& paint, float32 x, float32 y, float32 radius, int32 number, bool high_flow, int32 mode,
                  float32 size);

    // Screen 9, the hydraulic page (display_b747_hydraulic.h).
    template <typename P>
    void RenderHydraulicPage(P& paint);
    void ReadHydraulicPageInputs();
    static std::span<const display_b747_state::entry> HydraulicPageInputs();
    template <typename P>
    void DrawHydraulicPage(P& paint);
    // One system's column; the auxiliary pump counts on system 4 only.
    template <typename P>
    void DrawHydraulicSystem(P& paint, float32 x, float32 y, int32 number, bool engine_pump, int32 demand_mode,
                             bool valve_open, bool auxiliary_on, float32 quantity, float32 pressure,
                             float32 temperature);

    // Screen 10, the doors page (display_b747_doors.h).
    template <typename P>
    void RenderDoorsPage(P& paint);
    void ReadDoorsPageInputs();
    static std::span<const display_b747_state::entry> DoorsPageInputs();
    template <typename P>
    void DrawDoorsPage(P& paint);

    // Screen 11, the gear page (display_b747_gear.h).
    template <typename P>
    void RenderGearPage(P& paint);
    void ReadGearPageInputs();
    static std::span<const display_b747_state::entry> GearPageInputs();
    template <typename P>
    void DrawGearPage(P& paint);
    template <typename P>
    void DrawGearTruck(P& paint, float32 x, float32 y, float32 front_left_pressure, float32 front_right_pressure,
                       float32 aft_left_pressure, float32 aft_right_pressure, float32 front_left_temperature,
                       float32 front_right_temperature, float32 aft_left_temperature, float32 aft_right_temperature,
                       bool doors_closed);
    template <typename P>
    void DrawWheel(P& paint, float32 x, float32 y, float32 pressure, float32 temperature, bool mirrored);
    template <typename P>
    void DrawGearDoor(P& paint, float32 x, float32 y, bool closed);

    // Screen 3: the canvas in the background colour and nothing else; it reads no inputs.
    template <typename P>
    void RenderBlank(P& paint)
    {
        display_frame::BeginScreen(paint, kCanvas, kCanvas, b747_background);
    }

    // Declared so that destruction releases the styles (last first), the map's styles, the
    // inputs with their sources, then the state's strings.
    display_b747_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 RenderFunctionNumber = 0;
    display_moving_map moving_map;
    zvpaint_style styles[kStyleCount];
};

template <typename P>
void display_b747::PaintScreen(P& paint)
{
    using screen_method = void (display_b747::*)(P&);
    // By screen number.
    static constexpr screen_method kScreens[kScreenCount] = {
        &display_b747::RenderPFD<P>,
        &display_b747::RenderND<P>,
        &display_b747::RenderEICAS<P>,
        &display_b747::RenderBlank<P>,
        &display_b747::RenderEnginePage<P>,
        &display_b747::RenderStatusPage<P>,
        &display_b747::RenderElectricalPage<P>,
        &display_b747::RenderFuelPage<P>,
        &display_b747::RenderAirConditioningPage<P>,
        &display_b747::RenderHydraulicPage<P>,
        &display_b747::RenderDoorsPage<P>,
        &display_b747::RenderGearPage<P>,
    };
    const int32 number = RenderFunctionNumber;
    if (number < 0 || number >= kScreenCount)
        return;
    (this->*kScreens[number])(paint);
}

// The screens' drawers, defined on the complete class.
#include "displays/b747/display_b747_air_conditioning.h"
#include "displays/b747/display_b747_doors.h"
#include "displays/b747/display_b747_eicas.h"
#include "displays/b747/display_b747_electrical.h"
#include "displays/b747/display_b747_engine_status.h"
#include "displays/b747/display_b747_fuel.h"
#include "displays/b747/display_b747_gear.h"
#include "displays/b747/display_b747_hydraulic.h"
#include "displays/b747/display_b747_nd.h"
#include "displays/b747/display_b747_pfd.h"
#include "displays/b747/display_b747_pfd_altitude.h"
#include "displays/b747/display_b747_pfd_heading.h"
#include "displays/b747/display_b747_pfd_speed.h"
