#pragma once
// Two sensor pages of the A320 MCDU. GPS MONITOR shows what two GPS receivers report (position,
// true track, time, ground speed, figure of merit, altitude, mode and satellites) as its inputs
// give it; a receiver without a mode counts as not valid and shows dashes. IRS INIT is the frame of
// the alignment page: the LAT and LONG labels with the adjustment arrows beside the latitude. Neither
// accepts a key.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "avionics/flight_management/cdu/control_display_page.h"

#include <array>

class mcdu_a320_page_gps_monitor : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_gps_monitor)
public:
    static constexpr int32 kReceivers = 2;

    // One receiver's half of the screen, in drawing order.
    struct receiver_fields
    {
        control_display_field_location Position;
        control_display_field_crs Track;
        control_display_field_time Time;
        control_display_field_int GroundSpeed;
        control_display_field_int Merit;
        control_display_field_int Altitude;
        control_display_field_text Mode;
        control_display_field_int Satellites;

        std::array<display_menu_element_value*, 8> Items()
        {
            return {&Position, &Track, &Time, &GroundSpeed, &Merit, &Altitude, &Mode, &Satellites};
        }
    };

    mcdu_a320_page_gps_monitor();
    ~mcdu_a320_page_gps_monitor() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Copies both receivers into their fields; always true.
    bool HasChanged() override;

    zvgetinput<float64> InputGPS1Longitude{0.0};
    zvgetinput<float64> InputGPS1Latitude{0.0};
    zvgetinput<float64> InputGPS1Available{0.0};
    zvgetinput<float64> InputGPS1TrueTrack{0.0};
    zvgetinput<float64> InputGPS1Time{0.0};
    zvgetinput<float64> InputGPS1GroundSpeed{0.0};
    zvgetinput<float64> InputGPS1Merit{0.0};
    zvgetinput<float64> InputGPS1Altitude{0.0};
    zvgetinput<float64> InputGPS1Mode{0.0};
    zvgetinput<float64> InputGPS1Satellite{0.0};
    zvgetinput<float64> InputGPS2Longitude{0.0};
    zvgetinput<float64> InputGPS2Latitude{0.0};
    zvgetinput<float64> InputGPS2Available{0.0};
    zvgetinput<float64> InputGPS2TrueTrack{0.0};
    zvgetinput<float64> InputGPS2Time{0.0};
    zvgetinput<float64> InputGPS2GroundSpeed{0.0};
    zvgetinput<float64> InputGPS2Merit{0.0};
    zvgetinput<float64> InputGPS2Altitude{0.0};
    zvgetinput<float64> InputGPS2Mode{0.0};
    zvgetinput<float64> InputGPS2Satellite{0.0};

    receiver_fields Receivers[kReceivers];

private:
    struct receiver_inputs;
    receiver_inputs Inputs(int32 receiver);
    void RefreshReceiver(int32 receiver);
};

class mcdu_a320_page_irs_init : public control_display_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_irs_init)
public:
    static constexpr int32 kSelectNone = -1;
    static constexpr int32 kSelectLongitude = 0;
    static constexpr int32 kSelectLatitude = 1;

    mcdu_a320_page_irs_init();
    ~mcdu_a320_page_irs_init() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    // Puts the arrows beside the selected coordinate; always true.
    bool HasChanged() override;

    int32 Selection = kSelectLatitude;  // nothing changes it
    display_menu_element_constant_text Arrows;  // beside the selected coordinate
};
