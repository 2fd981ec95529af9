/*
 * Fills and draws the F-PLN page and its secondary variant. HasChanged reads the flight number and
 * the destination line from the flight management system. DrawContents lists five legs of the
 * displayed route starting at ScrollIndex, each with its name, the course for the FROM and TO
 * legs, and the predictions. ScrollIndex is raised to at least the FROM leg (active − 1) and 0 on
 * activation, on every DetectEvents and on every draw. The secondary page overrides only
 * GetDisplayedRoute, so its list shows the secondary route while its destination line still comes
 * from the active route.
 */
#include "avionics/flight_management/mcdu_a320/mcdu_a320_page_flight_plan.h"

#include "avionics/flight_management/cdu/control_display_layout.h"
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"
#include "avionics/flight_management/cdu/mcdu_a320_page_identifiers.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
using page = mcdu_a320_page_flight_plan;
using key_result = control_display_key_result;
namespace units = mcdu_a320_units;

constexpr int32 kListRows = 5;
// Style ids for control_display_draw_styled. The name, the course and the predictions each get a
// different style depending on whether the leg is FROM (active − 1), TO (active) or any other leg.
constexpr int32 kStyleToPoint = 0;
constexpr int32 kStyleLabel = 1;
constexpr int32 kStyleOtherLeg = 4;
constexpr int32 kStyleFromPrediction = 4;
constexpr int32 kStyleToPrediction = 1;
constexpr int32 kStyleFromCourse = 1;
constexpr int32 kStyleToCourse = 5;
constexpr int32 kStyleOtherPrediction = 5;
constexpr int32 kStyleConstraint = 12;
// Appended after the three course digits.
constexpr char16_t kDegreeSign = 0xB0;
// A leg's speed limit that means "none".
constexpr float64 kNoSpeedLimit = 1000.0;
// AltitudeText pads shorter texts with blanks to this width. For example, "3000" becomes " 3000",
// and "35000" stays as it is.
constexpr int32 kAltitudeWidth = 5;

// Drawn in the row right after the last leg; kNoAlternate goes in the row after that.
const char kEndOfPlan[] = "------END OF F-PLN------";
const char kNoAlternate[] = "------NO ALTN F-PLN-----";

// Shown while the list starts at the FROM point.
constexpr control_display_text_row kFromRow = {0, 0, false, kStyleLabel, " FROM"};
// The scroll arrows are glyphs 10 and 11.
constexpr control_display_text_row kHeadingRows[] = {
    {1, 8, false, kStyleLabel, " UTC"},
    {0, 24, true, 0, "\x0a\x0b"},
    {1, 24, true, kStyleLabel, "SPD/ALT   "},
};
constexpr control_display_text_row kDestinationRow = {11, 0, false, kStyleLabel, " DEST    UTC  DIST  EFOB"};
// A plan with nothing to list.
constexpr control_display_text_row kEmptyPlanRows[] = {
    {2, 0, false, 0, "PPOS"},
    {4, 0, false, 0, "---F-PLN DISCONTINUITY--"},
    {6, 0, false, 0, kEndOfPlan},
    {8, 0, false, 0, kNoAlternate},
};
// The destination line's values: read-only, dashes while unset, the flight plan's style ids.
constexpr control_display_field_preset kDestinationValue = kFieldDashes;
constexpr auto kFlightPlanStyles = control_display_field_styles::flight_plan;

// Halves away from zero; NaN gives 0 and values past the int64 range saturate.
int64 Rounded(float64 v) { return zvmath::TruncateInt64(std::round(v)); }

// An unknown kind gives an empty prefix, so the text is just the digits and the degree sign.
zvstring CoursePrefix(const zvstring& kind)
{
    if (kind == zvstring("track"))
        return zvstring("TRK");
    if (kind == zvstring("start"))
        return zvstring("BRG");
    if (kind == zvstring("heading"))
        return zvstring("HDG");
    return zvstring();
}

// TRK045°: the leg's kind and the angle of its direction in whole degrees.
zvstring CourseText(const zvnav_route_leg& leg)
{
    // Converted to degrees, then rounded to whole degrees and padded to three digits. For example,
    // 45.4 gives "045", and 359.6 rounds to "360".
    const float64 angle = zvmath::Atan2Positive(leg.Direction.x, leg.Direction.y) * units::kRadiansToDegrees;
    zvstring text = CoursePrefix(leg.Kind);
    text += zvstring::FromInt64(Rounded(angle), 3, 10);
    text += kDegreeSign;
    return text;
}

// Hours and minutes of the predicted time in whole minutes; past midnight the hours go on.
zvstring TimeText(float64 seconds)
{
    // For example, 45,030 s is 750.5 min, which rounds to 751 and shows "1231". 90,000 s shows
    // "2500". Anything under 30 s rounds to 0 and shows dashes.
    const int64 minutes = Rounded(seconds / 60.0);
    if (minutes == 0)
        return zvstring("----");
    return zvstring::FromInt64(minutes / 60, 2, 10) + zvstring::FromInt64(minutes % 60, 2, 10);
}

zvstring SpeedText(float64 speed)
{
    // Metres per second to whole knots. For example, 250 kt gives "250/", and 0 gives "---/".
    const int64 knots = Rounded(speed * units::kMetresPerSecondToKnots);
    if (knots == 0)
        return zvstring("---/");
    return zvstring::FromInt64(knots, -1, 10) + zvstring("/");
}

// Feet to the nearest ten, blanks in front up to five places.
zvstring AltitudeText(float64 altitude)
{
    // Scaled by 0.1, rounded, then multiplied by 10. For example, 1000 m is about 3280.84 ft,
    // which becomes 328 and then 3280. Zero gives five dashes, which already fill the width.
    const int64 feet = zvmath::TruncateInt64(std::round(altitude * units::kMetresToFeet * 0.1) * 10.0);
    const zvstring text = feet == 0 ? zvstring("-----") : zvstring::FromInt64(feet, -1, 10);
    if (text.Length() >= kAltitudeWidth)
        return text;
    return display_menu_blanks(kAltitudeWidth - text.Length()) + text;
}

// A limit at or above the cruise altitude, or not positive, gets no constraint star.
bool IsAltitudeConstraint(float64 limit, float64 cruise_altitude) { return limit > 0.0 && limit < cruise_altitude; }

// Exposes the FMS pointer and OutputScroll by name; the secondary page inherits both.
void RegisterFlightPlan(zvtypeinfo& type)
{
    flight_management_system_pointer_property::Register(type, "FlightManagementSystem", &page::FlightManagementSystem);
    zvproperties<page>(type).Function<&page::OutputScroll>("OutputScroll");
}
}  // namespace

// The secondary page is registered as a subtype and adds no properties of its own.
ZV_REGISTER_TYPE(mcdu_a320_page_flight_plan, control_display_page, RegisterFlightPlan)
ZV_REGISTER_TYPE(mcdu_a320_page_secondary_flight_plan, mcdu_a320_page_flight_plan, zv_no_properties)

// ---- the pages that list a route ----

bool mcdu_a320_route_available(const flight_management_system* fms)
{
    // The availability flag arrives as a float and counts as true above 0.5. A null FMS counts as
    // no route.
    return fms && fms->OutputRouteAvailable() > 0.5;
}

control_display_key_result mcdu_a320_slew_route_list(const flight_management_system* fms, int32& first_leg,
                                                     const std::function<int32()>& next_first_leg)
{
    // The callback runs only while a route is available, so it may dereference the displayed
    // route. Without an FMS, first_leg is left untouched.
    if (fms)
        first_leg = mcdu_a320_route_available(fms) ? next_first_leg() : 0;
    return control_display_page::OnKey();
}

// ---- mcdu_a320_page_flight_plan ----

mcdu_a320_page_flight_plan::mcdu_a320_page_flight_plan()
{
    // An empty header lets DrawContents draw the flight number in its place.
    Identifier = zvstring(mcdu_a320_page_id::flight_plan);
    HeaderText = zvstring();
    control_display_place_field(FlightNumber, {0, 21, true, kFieldPlain, kFlightPlanStyles});
    // Placed only: its style ids stay 0, whatever its state.
    control_display_place(Destination, 12, 0);
    Destination.Leading = 7;
    Destination.DashesWhenNotSet = true;
    control_display_place_field(DestinationTime, {12, 8, false, kDestinationValue, kFlightPlanStyles});
    control_display_place_field(DestinationDistance, {12, 19, true, kDestinationValue, kFlightPlanStyles});
    // The remaining distance arrives in metres and is shown in nautical miles.
    DestinationDistance.Scaling = units::kMetresToNauticalMiles;
    control_display_place_field(DestinationFuel, {12, 24, true, kDestinationValue, kFlightPlanStyles});
    // The fuel arrives in kilograms; the 0.001 scaling shows it in tonnes with one decimal, so
    // 5400 kg reads 5.4.
    DestinationFuel.Leading = 3;
    DestinationFuel.FillZeros = true;
    DestinationFuel.Decimals = 1;
    DestinationFuel.Scaling = 0.001;
}

mcdu_a320_page_flight_plan::~mcdu_a320_page_flight_plan() = default;

zvnav_route* mcdu_a320_page_flight_plan::GetDisplayedRoute()
{
    // The secondary page overrides this to show the secondary route.
    return FlightManagementSystem ? &FlightManagementSystem->GetActiveRoute() : nullptr;
}

int32 mcdu_a320_page_flight_plan::ActiveLegIndex() const
{
    return FlightManagementSystem ? FlightManagementSystem->GetActiveLegIndex() : 0;
}

bool mcdu_a320_page_flight_plan::RouteAvailable() const { return mcdu_a320_route_available(FlightManagementSystem); }

// Keeps the first row from rising above the FROM leg. For example, with active 3 and ScrollIndex 0
// the result is 2. With active 0, max(idx, −1, 0) leaves any non-negative index as it is.
void mcdu_a320_page_flight_plan::ClampScroll() { ScrollIndex = std::max({ScrollIndex, ActiveLegIndex() - 1, 0}); }

void mcdu_a320_page_flight_plan::DetectEvents() { ClampScroll(); }

void mcdu_a320_page_flight_plan::OnActivate()
{
    // Each activation shows the predictions again, whatever the slew keys left.
    HidePredictions = false;
    ClampScroll();
}

// ---- names ----

zvstring mcdu_a320_page_flight_plan::RunwayName(const zvstring& identifier)
{
    // "RWY27L" gives "27L". A bare "RWY" is kept, because something must follow it.
    if (identifier.Length() > 3 && identifier.Left(3) == zvstring("RWY"))
        return identifier.MidFrom(3);
    return identifier;
}

zvstring mcdu_a320_page_flight_plan::LegName(const zvnav_route& route, int64 leg)
{
    const zvstring& identifier = route.Legs[leg].Identifier;
    const zvstring name = RunwayName(identifier);
    // An unchanged length means the identifier was not a runway, so it is shown as it is.
    if (name.Length() == identifier.Length())
        return name;
    // A runway belongs to the airport at its end of the plan.
    if (leg == 0)
        return route.GetOriginIdentifier() + name;
    if (leg == route.Legs.count - 1)
        return route.GetDestinationIdentifier() + name;
    return name;
}

// ---- refresh ----

bool mcdu_a320_page_flight_plan::HasChanged()
{
    flight_management_system* fms = FlightManagementSystem;
    if (!fms)
    {
        // Without an FMS, all five fields become unset and show as not set.
        for (display_menu_element_value* field : std::initializer_list<display_menu_element_value*>{
                 &FlightNumber, &Destination, &DestinationTime, &DestinationDistance, &DestinationFuel})
            field->IsSet = false;
        return true;
    }
    FlightNumber.Value = fms->OutputFlightNumber();
    FlightNumber.IsSet = !FlightNumber.Value.IsEmpty();

    // Both pages name the destination of the active plan.
    const zvnav_route& route = fms->GetActiveRoute();
    // The identifier plus the runway part of the last leg's name. It counts as set only when
    // non-empty and while a route is available.
    Destination.Value = route.GetDestinationIdentifier();
    if (route.Legs.count > 0)
        Destination.Value += RunwayName(route.GetLastLegName());
    Destination.IsSet = !Destination.Value.IsEmpty() && RouteAvailable();

    DestinationTime.Value = fms->OutputEstimatedTimeArrival();
    // Time and distance need more than 0.001 to count as set, while any non-zero fuel counts as
    // set.
    DestinationTime.IsSet = DestinationTime.Value > 0.001;
    DestinationDistance.Value = fms->OutputRemainingDistance();
    DestinationDistance.IsSet = DestinationDistance.Value > 0.001;
    DestinationFuel.Value = fms->OutputEstimatedFuelArrival();
    DestinationFuel.IsSet = DestinationFuel.Value != 0.0;
    return true;
}

// ---- drawing ----

void mcdu_a320_page_flight_plan::DrawContents(control_display_screen& screen, bool)
{
    const int32 active = ActiveLegIndex();
    // Decided before the clamp: a scroll that the clamp raises still shows the FROM label.
    if (ScrollIndex == 0 || ScrollIndex == active - 1)
        control_display_draw_row(screen, kFromRow);
    // The clamp runs here too, so a draw never lists above the FROM leg.
    ClampScroll();
    control_display_draw_rows(screen, kHeadingRows);
    // The secondary page's header is non-empty, so it omits the flight number.
    if (HeaderText.IsEmpty())
        control_display_draw_element(screen, FlightNumber);

    const zvnav_route* route = GetDisplayedRoute();
    const int64 legs = route ? route->Legs.count : 0;
    // With no route or no legs, the fixed PPOS/discontinuity layout is drawn instead of the list.
    if (!RouteAvailable() || legs <= 0)
        DrawEmptyPlan(screen);
    else
    {
        // For example, with 6 legs and ScrollIndex 3, rows 0–2 show legs 3–5, row 3 shows END OF
        // F-PLN and row 4 shows NO ALTN. The loop stops after NO ALTN.
        for (int32 row = 0; row < kListRows; ++row)
        {
            const int64 leg = int64(ScrollIndex) + row;
            const int32 line = 2 * row + 2;
            if (leg < legs)
                DrawLeg(screen, *route, leg, line, active);
            else if (leg == legs)
                control_display_draw_styled(screen, zvstring(kEndOfPlan), 0, 0, line);
            else
            {
                control_display_draw_styled(screen, zvstring(kNoAlternate), 0, 0, line);
                break;
            }
        }
    }

    // The destination line is drawn in every case, even for an empty plan.
    control_display_draw_row(screen, kDestinationRow);
    for (display_menu_element* item : std::initializer_list<display_menu_element*>{
             &Destination, &DestinationTime, &DestinationDistance, &DestinationFuel})
        control_display_draw_element(screen, *item);
}

void mcdu_a320_page_flight_plan::DrawEmptyPlan(control_display_screen& screen)
{
    control_display_draw_rows(screen, kEmptyPlanRows);
}

void mcdu_a320_page_flight_plan::DrawLeg(control_display_screen& screen, const zvnav_route& route, int64 leg,
                                         int32 line, int32 active)
{
    // With active 0, no leg is FROM.
    const bool from = leg == int64(active) - 1;
    const bool to = leg == int64(active);
    const zvnav_route_leg& point = route.Legs[leg];
    control_display_draw_styled(screen, LegName(route, leg), to ? kStyleToPoint : kStyleOtherLeg, 0, line);
    // The course sits in the label line below the point.
    if (from || to)
        control_display_draw_styled(screen, CourseText(point), from ? kStyleFromCourse : kStyleToCourse, 8, line + 1);
    // Hiding the predictions leaves the names and courses drawn.
    if (HidePredictions)
        return;
    const int32 style = from ? kStyleFromPrediction : to ? kStyleToPrediction : kStyleOtherPrediction;
    DrawPredictions(screen, route, point, line, style);
}

void mcdu_a320_page_flight_plan::DrawPredictions(control_display_screen& screen, const zvnav_route& route,
                                                 const zvnav_route_leg& leg, int32 line, int32 style)
{
    // Columns: time at 8, speed at 14 with its star at 13, altitude at 19 with its star at 18. The
    // speed star needs a limit between 0.01 and kNoSpeedLimit. The altitude star needs a minimum
    // or maximum below cruise.
    control_display_draw_styled(screen, TimeText(leg.PredictedTime), style, 8, line);
    control_display_draw_styled(screen, SpeedText(leg.PlannedSpeed), style, 14, line);
    if (leg.SpeedLimit > 0.01 && leg.SpeedLimit < kNoSpeedLimit)
        control_display_draw_styled(screen, zvstring("*"), kStyleConstraint, 13, line);
    control_display_draw_styled(screen, AltitudeText(leg.PlannedAltitude), style, 19, line);
    const float64 cruise = route.GetCruiseAltitude();
    if (IsAltitudeConstraint(leg.MinAltitude, cruise) || IsAltitudeConstraint(leg.MaxAltitude, cruise))
        control_display_draw_styled(screen, zvstring("*"), kStyleConstraint, 18, line);
}

// ---- keys ----

key_result page::OnSlewLeft(zvstring)
{
    // The toggle takes effect only with an FMS; the base OnKey result is returned either way.
    if (FlightManagementSystem)
        HidePredictions = !HidePredictions;
    return OnKey();
}

key_result page::OnSlewRight(zvstring scratchpad) { return OnSlewLeft(scratchpad); }

key_result page::OnSlewUp(zvstring)
{
    // For example, with 6 legs and active 2, ScrollIndex 5 wraps to 1. With active 0, the wrap
    // gives −1, which the next clamp raises to 0.
    return mcdu_a320_slew_route_list(FlightManagementSystem, ScrollIndex, [this] {
        const int64 next = int64(ScrollIndex) + 1;
        // Past the last leg the list wraps back to the FROM point.
        return next >= GetDisplayedRoute()->Legs.count ? ActiveLegIndex() - 1 : int32(next);
    });
}

key_result page::OnSlewDown(zvstring)
{
    // For example, with active 2, ScrollIndex 1 gives 0, which is below 1, so the list wraps to
    // leg 5 of 6. With no legs this gives −1, which the clamp raises to 0.
    return mcdu_a320_slew_route_list(FlightManagementSystem, ScrollIndex, [this] {
        const int32 next = ScrollIndex - 1;
        // Above the FROM point the list wraps to the last leg.
        return next < ActiveLegIndex() - 1 ? int32(GetDisplayedRoute()->Legs.count - 1) : next;
    });
}

// ---- mcdu_a320_page_secondary_flight_plan ----

mcdu_a320_page_secondary_flight_plan::mcdu_a320_page_secondary_flight_plan()
{
    Identifier = zvstring(mcdu_a320_page_id::secondary_flight_plan);
    // The blanks push "SEC" to column 15. A non-empty header also keeps the flight number from
    // being drawn.
    HeaderText = zvstring("               SEC");
}

mcdu_a320_page_secondary_flight_plan::~mcdu_a320_page_secondary_flight_plan() = default;

zvnav_route* mcdu_a320_page_secondary_flight_plan::GetDisplayedRoute()
{
    // Only the list changes; HasChanged still fills the destination line from the active route.
    return FlightManagementSystem ? &FlightManagementSystem->GetSecondaryRoute() : nullptr;
}
