#pragma once
// The PERF APPR page: destination QNH, temperature and wind, transition level, approach speed,
// the characteristic speeds, the final approach, the BARO and RADIO minimums and the landing
// configuration. Also the part it shares with the GO AROUND page: the flap retraction, slat
// retraction and clean speeds in lines 2, 4 and 6.
#include "avionics/flight_management/mcdu_a320/mcdu_a320_performance_page.h"

// A PERF page showing the characteristic speeds "F=", "S=" and "O=", each ending before one column.
class mcdu_a320_performance_speeds_page : public mcdu_a320_performance_page
{
public:
    mcdu_a320_performance_speeds_page(const mcdu_a320_performance_phases& phases, int32 speeds_end);
    ~mcdu_a320_performance_speeds_page() override;

    // Each speed set and large above 0.5.
    void RefreshSpeeds();
    void DrawSpeeds(control_display_screen& screen);

    zvgetinput<float64> InputVFlapRetraction{0.0};
    zvgetinput<float64> InputVSlatRetraction{0.0};
    zvgetinput<float64> InputVClean{0.0};

    control_display_field_int flap_retraction;
    control_display_field_int slat_retraction;
    control_display_field_int clean;
};

class mcdu_a320_page_performance_approach : public mcdu_a320_performance_speeds_page
{
    ZV_DECLARE_TYPE(mcdu_a320_page_performance_approach)
public:
    // Landing flap angles of the two configurations, radians.
    static constexpr float64 kFlapConf3 = 0.3490658503988659;
    static constexpr float64 kFlapFull = 0.6108652381980153;

    mcdu_a320_page_performance_approach();
    ~mcdu_a320_page_performance_approach() override;

    void DrawContents(control_display_screen& screen, bool redraw_only) override;
    bool HasChanged() override;
    // Keys: L1 QNH, L2 TEMP, L3 MAG WIND, L4 TRANS FL, L5 VAPP, L6 PREV PHASE.
    control_display_key_result QnhKey(const zvstring& scratchpad);
    control_display_key_result TemperatureKey(const zvstring& scratchpad);
    control_display_key_result WindKey(const zvstring& scratchpad);
    control_display_key_result TransitionLevelKey(const zvstring& scratchpad);
    control_display_key_result ApproachSpeedKey(const zvstring& scratchpad);
    control_display_key_result PreviousPhaseKey(const zvstring& scratchpad);
    // R2 BARO, R3 RADIO, R4 CONF3, R5 FULL, R6 NEXT PHASE.
    control_display_key_result BaroKey(const zvstring& scratchpad);
    control_display_key_result RadioKey(const zvstring& scratchpad);
    control_display_key_result Conf3Key(const zvstring& scratchpad);
    control_display_key_result FullKey(const zvstring& scratchpad);

    // FL0 to FL390, metres.
    const zvvector2d transition_level_range{0.0, 11887.2};

    zvgetinput<float64> InputQNH{0.0};
    zvgetinput<float64> InputTemperature{0.0};
    zvgetinput<float64> InputWindMagneticHeading{0.0};
    zvgetinput<float64> InputWindSpeed{0.0};
    zvgetinput<float64> InputTransitionLevel{0.0};
    zvgetinput<float64> InputTransitionLevelManual{0.0};
    zvgetinput<float64> InputVLS{0.0};
    zvgetinput<float64> InputVApproach{0.0};
    zvgetinput<float64> InputVApproachManual{0.0};
    zvgetinput<zvstring> InputApproachIdentifier;
    zvgetinput<float64> InputMDA{0.0};
    zvgetinput<float64> InputDH{0.0};
    zvgetinput<float64> InputMDASet{0.0};
    zvgetinput<float64> InputDHSet{0.0};
    zvgetinput<float64> InputLandingFlap{0.0};

    // The landing configurations: the selected one large, the other small with its star.
    display_menu_element_constant_text conf3;
    display_menu_element_constant_text full;
    control_display_field_int qnh;
    control_display_field_int temperature;
    control_display_field_crs wind_direction;
    control_display_field_int wind_speed;
    control_display_field_flight_level transition_level;
    control_display_field_int approach_speed;
    control_display_field_int vls;
    control_display_field_text final_approach;
    control_display_field_int baro;
    control_display_field_int radio;
    control_display_field_text radio_no;

    zvsetoutput<float64> EventSetDestinationPressure;
    zvsetoutput<float64> EventSetDestinationTemperature;
    zvsetoutput<float64> EventSetDestinationWindDirection;
    zvsetoutput<float64> EventSetDestinationWindSpeed;
    zvsetoutput<float64> EventSetLandingFlap;
    zvsetoutput<float64> EventSetTransitionLevel;
    zvsetoutput<float64> EventResetTransitionLevel;
    zvsetoutput<float64> EventSetApproachSpeed;
    zvsetoutput<float64> EventSetBaro;
    zvsetoutput<float64> EventSetRadio;
    zvsetoutput<float64> EventResetBaro;
    zvsetoutput<float64> EventResetRadio;

private:
    // RADIO NO stands in for a decision height below -99 m.
    bool ShowsRadioNo() const;
};
