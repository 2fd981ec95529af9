/*
 * Registers the glider display's render action, its layout variables and its float and string
 * inputs with the type system. UpdateLayout turns the target size, position and font size into
 * screen units by dividing by the target scale. It also derives the column positions and line
 * height, and records whether all of them are finite. LoadResources runs that layout and then
 * configures the moving map's symbols at the computed text size. Render paints only when the
 * context carries a painter. DegreeText and ClockText build readouts; when the value is not
 * showable, each empties the text and returns false.
 */
#include "displays/asg29/display_asg29.h"

#include "foundation/zvlog.h"
#include "paint/zvgraphics_aircraft.h"

#include <cmath>

void display_asg29::RegisterProperties(zvtypeinfo& type)
{
    // Render is exposed under kRenderFunction; this is how frames reach PaintScreen.
    zvproperties<display_asg29>(type).Action<&display_asg29::Render>("Render", display_frame::kRenderFunction);
    type.AddVariableVector2Float64("TargetSize", zvoffset_of(&display_asg29::TargetSize), 0);
    type.AddVariableVector2Float64("TargetPosition", zvoffset_of(&display_asg29::TargetPosition), 0);
    type.AddVariableVector2Float64("TargetScale", zvoffset_of(&display_asg29::TargetScale), 0);
    type.AddVariableFloat64("FontSize", zvoffset_of(&display_asg29::FontSize), 0);

    struct number
    {
        zvstring_literal name;
        zvgetinput<float64> display_asg29::*member;
    };
    // Registers each number as a float64 input at its member's offset.
    const auto add_numbers = [&type](std::initializer_list<number> numbers) {
        for (const number& n : numbers)
            type.AddInputFloat64(n.name, zvoffset_of(n.member), 0);
    };
    add_numbers({
        {"BootSequence", &display_asg29::BootSequence},
        {"Page", &display_asg29::Page},
        {"Heading", &display_asg29::Heading},
        {"Voltage", &display_asg29::Voltage},
        {"UniversalTime", &display_asg29::UniversalTime},
        {"ElapsedTime", &display_asg29::ElapsedTime},
        {"EstimatedTimeOfArrival", &display_asg29::EstimatedTimeOfArrival},
        {"IndicatedAirspeed", &display_asg29::IndicatedAirspeed},
        {"GPSSpeed", &display_asg29::GPSSpeed},
        {"GPSTrack", &display_asg29::GPSTrack},
        {"TravelSpeed", &display_asg29::TravelSpeed},
        {"MacCreadySpeed", &display_asg29::MacCreadySpeed},
        {"MacCready", &display_asg29::MacCready},
        {"AverageLiftToDrag", &display_asg29::AverageLiftToDrag},
        {"MacCreadyZeroArrivalHeight", &display_asg29::MacCreadyZeroArrivalHeight},
        {"ArrivalHeight", &display_asg29::ArrivalHeight},
        {"TotalClimbAverage", &display_asg29::TotalClimbAverage},
        {"ClimbAverageVario", &display_asg29::ClimbAverageVario},
        {"ClimbAverageSC", &display_asg29::ClimbAverageSC},
        {"AltimeterGND", &display_asg29::AltimeterGND},
        {"AltimeterMSL", &display_asg29::AltimeterMSL},
        {"AltimeterFL", &display_asg29::AltimeterFL},
        {"OutsideAirTemperature", &display_asg29::OutsideAirTemperature},
        {"PotentialAirTemperature", &display_asg29::PotentialAirTemperature},
        {"WindDirection", &display_asg29::WindDirection},
        {"WindStrength", &display_asg29::WindStrength},
        {"WindCorrection", &display_asg29::WindCorrection},
    });
    for (const auto& [name, member] : {
             // The first pair spells out its full type, so the remaining braces deduce to the same
             // pair type.
             std::pair<zvstring_literal, zvgetinput<zvstring> display_asg29::*>{
                 "SelectedTargetIdentifier", &display_asg29::SelectedTargetIdentifier},
             {"TargetWaypointIdentifier", &display_asg29::TargetWaypointIdentifier},
             {"NearestAirfieldIdentifier", &display_asg29::NearestAirfieldIdentifier},
             {"NearestAirspaceIdentifier", &display_asg29::NearestAirspaceIdentifier},
             {"NearestWaypointIdentifier", &display_asg29::NearestWaypointIdentifier},
         })
        type.AddInputString(name, zvoffset_of(member), 0);
    add_numbers({
        {"TargetDistance", &display_asg29::TargetDistance},
        {"TargetDirection", &display_asg29::TargetDirection},
        {"CenteringAidDirection", &display_asg29::CenteringAidDirection},
        {"CenteringAidImprovement", &display_asg29::CenteringAidImprovement},
        {"TestValue", &display_asg29::TestValue},
    });
}

ZV_REGISTER_TYPE(display_asg29, graphics, display_asg29::RegisterProperties)

display_asg29::display_asg29() : program_version("D3038")
{
    text_style.SetColor(asg29_black);
    text_style.SetFont(0);
}

// The members' reverse order releases the inputs last first, then the program text and the style.
display_asg29::~display_asg29() = default;

// Always false, so the display never draws through the geometry and camera path.
bool display_asg29::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

bool display_asg29::UpdateLayout()
{
    // Example: a TargetSize.x of 800 with a TargetScale.x of 2 gives w = 400. A scale of 0 gives
    // infinity, or NaN when the size is also 0.
    w = float32(TargetSize.x / TargetScale.x);
    x = float32(TargetPosition.x / TargetScale.x);
    h = float32(TargetSize.y / TargetScale.y);
    y = float32(TargetPosition.y / TargetScale.y);
    text_size = float32(FontSize / TargetScale.y);
    text_style.SetColor(asg29_black);
    text_style.SetFont(0);

    column_left = 0.06f;
    column_outer_left = 0.03f;
    column_centre = 0.5f * w;
    column_right = w - 0.06f;
    column_outer_right = w - 0.03f;
    column_quarter = 0.75f * w;
    // The line height divides the screen height into kLines equal rows.
    d = h / kLines;

    // A scale of 0 (or a value that is not finite) would divide the screen into infinity; such a
    // screen is not drawn at all rather than drawn at nonsense positions.
    layout_valid = std::isfinite(w) && std::isfinite(h) && std::isfinite(x) && std::isfinite(y) &&
                   std::isfinite(text_size);
    return layout_valid;
}

void display_asg29::LoadResources(const zvstring&)
{
    // A failed layout is logged, but the map symbols are still set up.
    if (!UpdateLayout())
        zvlog::Print(true, "display_asg29", "%s: the target scale leaves the screen without a size, not drawn\n",
                     Name);

    moving_map.SetVORSymbol(zvstring("cross_circle"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("star"));
    moving_map.SetWaypointSymbol(zvstring("diamond"));
    moving_map.SetRouteWaypointSymbol(zvstring("diamond"));
    // This must follow UpdateLayout, which computes text_size.
    moving_map.SetSymbolSize(text_size);
    // When graphics_aircraft is null, a null navigation source is passed.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

void display_asg29::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

bool display_asg29::DegreeText(zvstring& text, float64 radians, float64 degrees_per_radian)
{
    // Wrapping a huge angle into one turn would make up a direction no sensor gave.
    if (!display_frame::Showable(radians * degrees_per_radian))
    {
        text.SetLength(0);
        return false;
    }
    // Example: −π/2 wraps to 3π/2, which gives 270 after scaling by 57.2958 and rounding, and the
    // degree sign is appended below.
    const float64 degrees = zvmath::Wrap(radians, 0, zvmath::kTwoPi) * degrees_per_radian;
    // When the readout cannot be formed, false is returned without appending the sign.
    if (!display_frame::AssignReadout(text, std::round(degrees), 3))
        return false;
    text.AppendChar(u'\u00B0');
    return true;
}

bool display_asg29::ClockText(zvstring& text, float64 seconds, bool with_seconds)
{
    // fmod of an infinite time has no value, and of a huge one a made-up clock: no clock. Each part
    // of one within the range lies within (-60, 60).
    if (!display_frame::Showable(with_seconds ? seconds : seconds / 60))
    {
        text.SetLength(0);
        return false;
    }
    zvstring part;
    // Example: 45296 s gives 12 hours, 34 minutes (754.93 mod 60) and 56 seconds, which reads
    // 12:34:56. Hours wrap at 24.
    zvstring::AssignInt64(text, int64(std::trunc(std::fmod(seconds / 3600, 24))), 2, 10);
    text.AppendChar(u':');
    zvstring::AssignInt64(part, int64(std::trunc(std::fmod(seconds / 60, 60))), 2, 10);
    text.Append(part);
    if (with_seconds)
    {
        text.AppendChar(u':');
        zvstring::AssignInt64(part, int64(std::trunc(std::fmod(seconds, 60))), 2, 10);
        text.Append(part);
    }
    return true;
}
