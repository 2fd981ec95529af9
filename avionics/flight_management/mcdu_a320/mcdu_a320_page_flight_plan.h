#pragma once
// The F-PLN and secondary F-PLN pages of the A320 MCDU: views of the active and the secondary
// flight plan of the flight management system, five route points at a time from the FROM point
// on, with their predicted time, speed and altitude, the FROM and TO courses, the end-of-plan
// markers and the destination line. No line key acts; the slew keys scroll and hide predictions.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"
#include "navigation/zvnav_route.h"

#include <functional>

class flight_management_system;

// Whether the flight management system has a route to show; never without one.
bool mcdu_a320_route_available(const flight_management_system* fms);
// The slew keys of the pages that list the legs of a route: without a flight management system nothing
// moves, while no route is available the list goes back to its top, and otherwise next_first_leg gives
// the leg of the first row.
control_display_key_result mcdu_a320_slew_route_list(const flight_management_system* fms, int32& first_leg,
                                                     const std::function<int32()>& next_first_leg);

class mcdu_a320_page_flight_plan : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_flight_plan)
public:
    mcdu_a320_page_flight_plan();
    ~mcdu_a320_page_flight_plan() override;

    // The scroll clamp, every step.
    void DetectEvents() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Predictions shown again, then the scroll clamp.
    void OnActivate() override;
    // Flight number and destination line from the flight management system; always true.
    bool HasChanged() override;
    control_display_key_result OnSlewLeft(zvstring scratchpad) override;
    control_display_key_result OnSlewRight(zvstring scratchpad) override;
    control_display_key_result OnSlewUp(zvstring scratchpad) override;
    control_display_key_result OnSlewDown(zvstring scratchpad) override;

    // The plan the list shows; null without a flight management system.
    virtual zvnav_route* GetDisplayedRoute();

    float64 OutputScroll() const { return float64(ScrollIndex); }

    // A leg's name on the pages: a runway leg ("RWY" and more) loses the "RWY", and the first and
    // last legs take the origin's and the destination's identifier in front.
    static zvstring LegName(const zvnav_route& route, int64 leg);
    // A leading "RWY" removed when something follows it.
    static zvstring RunwayName(const zvstring& identifier);

    flight_management_system* FlightManagementSystem = nullptr;
    control_display_field_text FlightNumber;
    control_display_field_text Destination;
    control_display_field_time DestinationTime;
    control_display_field_int DestinationDistance;
    control_display_field_zvfloatq DestinationFuel;
    bool HidePredictions = false;
    int32 ScrollIndex = 0;  // leg in the first list row

protected:
    // 0 without a flight management system.
    int32 ActiveLegIndex() const;
    bool RouteAvailable() const;

private:
    void ClampScroll();
    void DrawEmptyPlan(control_display_screen& screen);
    void DrawLeg(control_display_screen& screen, const zvnav_route& route, int64 leg, int32 line, int32 active);
    void DrawPredictions(control_display_screen& screen, const zvnav_route& route, const zvnav_route_leg& leg,
                         int32 line, int32 style);
};

class mcdu_a320_page_secondary_flight_plan : public mcdu_a320_page_flight_plan
{
    ZV_DECLARE_TYPE(mcdu_a320_page_secondary_flight_plan)
public:
    mcdu_a320_page_secondary_flight_plan();
    ~mcdu_a320_page_secondary_flight_plan() override;

    zvnav_route* GetDisplayedRoute() override;
};
