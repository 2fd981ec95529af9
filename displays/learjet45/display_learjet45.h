#pragma once
// The Learjet 45 cockpit's display class: one object per physical screen, its screen chosen by
// RenderFunctionNumber and painted each time a texture animation calls its Render action. The
// values the screens show come from the Inputs list, read by name into the one display state.
//
// Description block:
//   <[display_learjet45][pfd_left][0]
//       <[int32][RenderFunctionNumber][0]>      0 PFD, 1 EICAS, 2 radio tuning, 3 MFD; other
//                                                numbers paint nothing
//       <[list_graphics_animation_display_input][Inputs][] ...>
//   >
#include "displays/display_frame.h"
#include "displays/learjet45/display_learjet45_palette.h"
#include "displays/learjet45/display_learjet45_state.h"
#include "paint/display_draw.h"
#include "paint/graphics.h"
#include "paint/map/display_moving_map.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>
#include <optional>
#include <span>

namespace learjet45_text
{
// A readout's number with that many decimals; one that is not finite shows nothing (an empty text).
using display_frame::AssignDecimals;
// A fuel quantity's readout: kilograms to the nearest 5, or an empty text (and false) for a
// quantity without a value or beyond the int32 range in kilograms.
inline bool AssignFiveKilograms(zvstring& target, float32 kg)
{
    return display_frame::AssignReadoutSteps(target, std::round(float64(kg * 0.2f)), 5);
}
}  // namespace learjet45_text

namespace learjet45_speed
{
struct tape;
}
namespace learjet45_hsi
{
struct course;
}

class display_learjet45 : public graphics
{
    ZV_DECLARE_TYPE(display_learjet45)
public:
    static constexpr uint64 kInputCapacity = 256;
    static constexpr int32 kScreenCount = 4;
    static constexpr float32 kCanvasWidth = 630;
    static constexpr float32 kCanvasHeight = 764;
    static constexpr float32 kRadioWidth = 195;
    static constexpr float32 kRadioHeight = 252;
    // The system page band between its two rules; every page drawer gets these edges.
    static constexpr float32 kPageLower = 75;
    static constexpr float32 kPageUpper = 290;

    display_learjet45();
    ~display_learjet45() override;

    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    // Paint styles, moving-map symbols and colours; the model folder plays no part.
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    // The screen of RenderFunctionNumber; nothing at all (no input read) outside 0 to 3.
    template <typename P>
    void PaintScreen(P& paint);

    static void RegisterProperties(zvtypeinfo& type);

    // Screen 0, the primary flight display: its reader, then the eight element painters.
    template <typename P>
    void RenderPfd(P& paint);
    void ReadPfdInputs();
    static std::span<const display_learjet45_state::entry> PfdInputs();
    // Every input name the screens' reader tables read, for the checks that bind them all.
    static std::vector<display_frame::input_name> InputNames();
    template <typename P>
    void DrawAttitude(P& paint);
    // The attitude indicator's parts (display_learjet45_attitude.h): the ladder moved by the
    // unclamped pitch offset g, the aircraft symbol and bank scale about the centre, and the
    // annunciations around the sphere.
    template <typename P>
    void DrawPitchLadder(P& paint, float32 g);
    template <typename P>
    void DrawAircraftSymbol(P& paint);
    template <typename P>
    void DrawBankScale(P& paint);
    template <typename P>
    void DrawAttitudeAnnunciations(P& paint, float32 radio_feet);
    template <typename P>
    void DrawAirspeedTape(P& paint);
    // The annunciator's texts of the autopilot's mode identifiers (unknown ones unchanged).
    static const zvstring& LateralModeText(const zvstring& identifier);
    static const zvstring& VerticalModeText(const zvstring& identifier);
    // Vertical deviation in metres that puts the pointer on the outermost dot, by the FMS phase.
    static float32 VerticalFullScale(const zvstring& phase);
    // A receiver on this frequency (Hz) is ILS-tuned: 108.0999 to 111.95 MHz with an odd tenth.
    static bool IlsTuned(float32 frequency);
    // ILS-tuned or receiving a glide slope.
    static bool OnIls(float32 frequency, float32 glide_slope_strength);
    // Yellow when both PFDs use one source, else green for the receivers and white otherwise.
    const float32* CourseColour() const;
    // The airspeed tape's parts (display_learjet45_speed.h); a bug with its value when one is given.
    template <typename P>
    void DrawSpeedScale(P& paint, const learjet45_speed::tape& t);
    template <typename P>
    void DrawSpeedBug(P& paint, float32 x, float32 y, const float32* colour, const zvstring& letter,
                      const float32* value);
    template <typename P>
    void DrawSpeedBugs(P& paint, const learjet45_speed::tape& t);
    template <typename P>
    void DrawSelectedSpeed(P& paint, const learjet45_speed::tape& t);
    template <typename P>
    void DrawSpeedDrums(P& paint, const learjet45_speed::tape& t);
    template <typename P>
    void DrawSecondSpeedUnit(P& paint);
    // The altitude tape's parts (display_learjet45_altitude.h), a in feet; without a known altitude no digits.
    template <typename P>
    void DrawAltitudeMarks(P& paint, float32 a);
    template <typename P>
    void DrawAltitudeMinimums(P& paint);
    template <typename P>
    void DrawSelectedAltitude(P& paint);
    template <typename P>
    void DrawAltitudeReadout(P& paint, float32 a, bool known);
    template <typename P>
    void DrawAltitudeTape(P& paint);
    template <typename P>
    void DrawHsi(P& paint);
    // Per metre of cross-track deviation, the factor that makes 1.0 full scale, by the FMS phase.
    static float32 LateralFullScale(const zvstring& phase);
    // The horizontal situation indicator's parts (display_learjet45_hsi.h), about its centre with
    // the radius g: the course source, the card with heading and track marks, the rose's bearing
    // pointers, the course deviation, the arc's range and map, and the data fields.
    learjet45_hsi::course HsiCourse() const;
    template <typename P>
    void DrawCompassCard(P& paint, float32 g, bool rose, bool arc);
    template <typename P>
    void DrawBearingPointers(P& paint, float32 g, float32 cy);
    template <typename P>
    void DrawCourseDeviation(P& paint, const learjet45_hsi::course& c, float32 g, bool rose);
    template <typename P>
    void DrawHsiRange(P& paint, const learjet45_hsi::course& c, float32 g, bool map);
    template <typename P>
    void DrawHsiFields(P& paint, const learjet45_hsi::course& c);
    template <typename P>
    void DrawVerticalSpeed(P& paint);
    template <typename P>
    void DrawPressureSetting(P& paint);
    template <typename P>
    void DrawVerticalDeviation(P& paint);
    template <typename P>
    void DrawFlightModes(P& paint);

    // Screens 1 to 3: the engine indication and crew alerting screen, the radio tuning screen and
    // the multifunction display.
    template <typename P>
    void RenderEicas(P& paint);
    template <typename P>
    void RenderRadio(P& paint);
    template <typename P>
    void RenderMfd(P& paint);

    // Screen 1 (display_learjet45_eicas.h): its reader, the engine indications, the crew alerting
    // messages and the page menu; the system page band that screen 3 shows as well.
    void ReadEicasInputs();
    static std::span<const display_learjet45_state::entry> EicasInputs();
    template <typename P>
    void DrawEngineIndications(P& paint);
    template <typename P>
    void DrawCASMessages(P& paint);
    template <typename P>
    void DrawPageMenu(P& paint, int32 page);
    template <typename P>
    void DrawSystemPage(P& paint, int32 page);
    // The system pages (display_learjet45_pages.h), each given the band's lower and upper edge.
    template <typename P>
    void DrawSummaryPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawElectricalPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawHydraulicsPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawEnvironmentalPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawFlightControlsPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawFuelPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawChecklistIndexPage(P& paint, float32 lower, float32 upper);
    template <typename P>
    void DrawTcasPage(P& paint, float32 lower, float32 upper);
    // A trim in tenths of full deflection: "0", "R 3", "L 10".
    static void TrimText(zvstring& out, float32 value);
    // Screen 3 (display_learjet45_mfd.h): its reader, the moving map and the soft-key legends.
    void ReadMfdInputs();
    static std::span<const display_learjet45_state::entry> MfdInputs();
    template <typename P>
    void DrawMfdMap(P& paint);
    template <typename P>
    void DrawMfdMenu(P& paint, int32 page, int32 menu);
    // Screen 2 (display_learjet45_radio.h): its reader and the page of one side (1 or 2).
    void ReadRadioInputs();
    static std::span<const display_learjet45_state::entry> RadioInputs();
    template <typename P>
    void DrawRadioPage(P& paint, int32 side);

    // Walks the Inputs list against a screen's reader: every element's number is evaluated (a
    // linked source runs once per frame whatever its name), known names store by their kind.
    void ReadInputs(const display_frame::input_reader<display_learjet45_state>& reader);

    // Declared so that destruction releases the styles (last first), the map's styles, the
    // inputs with their sources, then the state's strings.
    display_learjet45_state state;
    zvslist<graphics_animation_display_input> Inputs;
    int32 RenderFunctionNumber = 0;
    display_moving_map moving_map;
    // White without a gradient: texts with an explicit style.
    zvpaint_style PlainWhiteStyle;
    // Fading out at both ends of a gradient line that the drawer sets before use: the pitch
    // ladder, the tape brackets and rolling digits (white), the pitch chevrons (red-orange).
    zvpaint_style FadeWhiteStyle;
    zvpaint_style FadeOrangeStyle;
    // Set up like the others; no screen draws with it.
    zvpaint_style FadeDarkStyle;

private:
    // Readout texts rebuilt each frame in storage that stays.
    zvstring readout_text;
    zvstring readout_digits;
    // The speed drums' copy of a fade style, so that their gradient lines leave the members alone.
    zvpaint_style drum_style;
};

template <typename P>
void display_learjet45::PaintScreen(P& paint)
{
    switch (RenderFunctionNumber)
    {
    case 0:
        RenderPfd(paint);
        break;
    case 1:
        RenderEicas(paint);
        break;
    case 2:
        RenderRadio(paint);
        break;
    case 3:
        RenderMfd(paint);
        break;
    default:
        break;
    }
}

// The screens' drawers, defined on the complete class.
#include "displays/learjet45/display_learjet45_altitude.h"
#include "displays/learjet45/display_learjet45_attitude.h"
#include "displays/learjet45/display_learjet45_hsi.h"
#include "displays/learjet45/display_learjet45_modes.h"
#include "displays/learjet45/display_learjet45_pfd.h"
#include "displays/learjet45/display_learjet45_speed.h"
#include "displays/learjet45/display_learjet45_vertical.h"
#include "displays/learjet45/display_learjet45_screens.h"
