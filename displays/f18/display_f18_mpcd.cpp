#include "displays/f18/display_f18_mpcd.h"

#include "foundation/zvlog.h"
#include "navigation/zvnavigation.h"
#include "paint/zvgraphics_aircraft.h"

#include <cmath>

void display_f18_mpcd::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_f18_mpcd>(type).Action<&display_f18_mpcd::Render>("Render", 0);
    type.AddVariableVector2Float64("TargetSize", zvoffset_of(&display_f18_mpcd::TargetSize), 0);
    type.AddVariableVector2Float64("TargetPosition", zvoffset_of(&display_f18_mpcd::TargetPosition), 0);
    type.AddVariableVector2Float64("TargetScale", zvoffset_of(&display_f18_mpcd::TargetScale), 0);
    type.AddVariableFloat64("FontSize", zvoffset_of(&display_f18_mpcd::FontSize), 0);
    type.AddInputFloat64("InputHeading", zvoffset_of(&display_f18_mpcd::InputHeading), 0);
    type.AddInputFloat64("InputTrack", zvoffset_of(&display_f18_mpcd::InputTrack), 0);
    type.AddInputFloat64("InputSelectedHeading", zvoffset_of(&display_f18_mpcd::InputSelectedHeading), 0);
    type.AddInputFloat64("InputSelectedCourse", zvoffset_of(&display_f18_mpcd::InputSelectedCourse), 0);
}

ZV_REGISTER_TYPE(display_f18_mpcd, graphics, display_f18_mpcd::RegisterProperties)

display_f18_mpcd::display_f18_mpcd() = default;

// Members go last first: the numbers, the input sources, the page style, then the map's styles.
display_f18_mpcd::~display_f18_mpcd() = default;

bool display_f18_mpcd::UpdateLayout()
{
    page_width = float32(TargetSize.x / TargetScale.x);
    page_x = float32(TargetPosition.x / TargetScale.x);
    page_height = float32(TargetSize.y / TargetScale.y);
    page_y = float32(TargetPosition.y / TargetScale.y);
    symbol_size = float32(FontSize / TargetScale.y);
    // A zero TargetScale component divides by zero: the layout would be infinite or undefined,
    // so such a page is not drawn at all rather than drawn at nonsense positions.
    layout_valid = hud_frame::ScaleUsable(TargetScale) && std::isfinite(page_width) && std::isfinite(page_height) &&
                   std::isfinite(page_x) && std::isfinite(page_y) && std::isfinite(symbol_size);
    return layout_valid;
}

void display_f18_mpcd::LoadResources(const zvstring&)
{
    if (!UpdateLayout())
        zvlog::Print(true, "display",
                     "display_f18_mpcd %s: TargetScale (%f, %f) has a zero or non-finite component, nothing is drawn\n",
                     Name, TargetScale.x, TargetScale.y);
    page_style.SetColor(hud_frame::kGreen);
    page_style.SetFont(1);

    map.SetVORSymbol(zvstring("cross_circle"));
    map.SetNDBSymbol(zvstring("triangle"));
    map.SetAirportSymbol(zvstring("star"));
    map.SetWaypointSymbol(zvstring("diamond"));
    map.SetRouteWaypointSymbol(zvstring("diamond"));
    // The model's graphics context leads to the navigation object; symbols still without a texture
    // take the map's defaults.
    map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);

    // Every layer of the map in the page's colour.
    for (void (display_moving_map::*set)(const float32(&)[4]) :
         {&display_moving_map::SetColorVOR, &display_moving_map::SetColorNDB, &display_moving_map::SetColorAirport,
          &display_moving_map::SetColorDestinationRunway, &display_moving_map::SetColorRoute,
          &display_moving_map::SetColorRouteWaypoint, &display_moving_map::SetColorActiveLeg,
          &display_moving_map::SetColorNextWaypoint, &display_moving_map::SetColorWaypoint})
        (map.*set)(page_style.GetColor());
    map.SetSymbolSize(symbol_size);
}

void display_f18_mpcd::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

float64 display_f18_mpcd::MapHeading() const
{
    const float64 variation = map.navigation ? map.navigation->GetMagneticVariation() : 0.0;
    return InputHeading.Get() + variation;
}

float32 display_f18_mpcd::Wrap(float32 a)
{
    const float32 w = zvmath::WrapFloat(a, 0, display_f18_mpcd_layout::kTwoPi);
    if (w >= 0 && w <= display_f18_mpcd_layout::kTwoPi)
        return w;
    // Far from the range the whole turns taken off are not exact: the remainder instead.
    const float32 r = std::fmod(a, display_f18_mpcd_layout::kTwoPi);
    return r < 0 ? r + display_f18_mpcd_layout::kTwoPi : r;
}

bool display_f18_mpcd::CompassText(zvstring& text, float32 a)
{
    // Wrapping a huge angle into one turn would make up a direction no sensor gave.
    const float32 turned = display_f18_mpcd_layout::kHalfPi - a;
    if (!display_frame::Showable(float64(turned) * display_f18_mpcd_layout::kDegreesPerRadian))
    {
        text.SetLength(0);
        return false;
    }
    const float64 wrapped = float64(Wrap(turned));
    const float64 degrees = wrapped * display_f18_mpcd_layout::kDegreesPerRadian;
    zvstring::AssignInt64(text, display_frame::ToInt(std::round(degrees)), 3, 10);
    text.AppendChar(u'\u00B0');
    return true;
}
