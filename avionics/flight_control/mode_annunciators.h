#pragma once
// Mode annunciators: between an autopilot and one aircraft type's flight mode annunciator. Each reads
// the autopilot's active and armed mode names as texts, rewrites them into what that type's display
// shows, keeps the shown texts as string outputs and fires an event when a shown active mode changes.
// No states; the texts move at placement (Refresh) and after each step (DetectEvents).
#include "simulation/modelmanager/zvuniverse.h"

// The texts one annunciator works on: active lateral, vertical and autothrottle modes, armed
// lateral, vertical and approach modes.
struct mode_texts
{
    zvstring lateral;
    zvstring vertical;
    zvstring throttle;
    zvstring armed_lateral;
    zvstring armed_vertical;
    zvstring armed_approach;
};

// What the airliner displays share: six mode inputs, six shown texts and three change events. Not a
// reflected type; each display registers its own properties.
class mode_annunciator_six : public zvuniverse
{
public:
    mode_annunciator_six();
    // Placement shows the raw input texts.
    void Refresh() override;

    zvstring OutputActiveLateralMode() const { return shown.lateral; }
    zvstring OutputActiveVerticalMode() const { return shown.vertical; }
    zvstring OutputActiveAutoThrottleMode() const { return shown.throttle; }
    zvstring OutputArmedLateralMode() const { return shown.armed_lateral; }
    zvstring OutputArmedVerticalMode() const { return shown.armed_vertical; }
    zvstring OutputArmedApproachMode() const { return shown.armed_approach; }

    zvgetinput<zvstring> InputActiveLateralMode;
    zvgetinput<zvstring> InputActiveVerticalMode;
    zvgetinput<zvstring> InputActiveAutoThrottleMode;
    zvgetinput<zvstring> InputArmedLateralMode;
    zvgetinput<zvstring> InputArmedVerticalMode;
    zvgetinput<zvstring> InputArmedApproachMode;
    mode_texts shown;
    zvsetoutput<float64> EventModeChangeThrottle;
    zvsetoutput<float64> EventModeChangeLateral;
    zvsetoutput<float64> EventModeChangeVertical;

protected:
    void ReadInputs(mode_texts& texts) const;
    // The lateral, vertical and autothrottle events for what changed, then the working texts shown.
    void FireAndStore();

    mode_texts working;
};

class mode_annunciator_a320 : public mode_annunciator_six
{
    ZV_DECLARE_TYPE(mode_annunciator_a320)
public:
    // Below this radar height the landing modes combine into one annunciation.
    static constexpr float64 kLandHeight = 121.92;
    // Above this radar height a thrust lever out of its detent is called out.
    static constexpr float64 kLeverWarningHeight = 12.192;

    void DetectEvents() override;
    float64 OutputAlphaFloorActive() const;

    zvgetinput<float64> InputRadarHeight{0.0};
    zvgetinput<float64> InputAutopilotActive{0.0};  // linked for the display, never read
    zvgetinput<float64> InputLeverWarning{0.0};
};

// The larger airliner's display shows what the A320's does.
class mode_annunciator_a380 : public mode_annunciator_a320
{
    ZV_DECLARE_TYPE(mode_annunciator_a380)
};

// Its armed approach text is kept but not shown.
class mode_annunciator_b747 : public mode_annunciator_six
{
    ZV_DECLARE_TYPE(mode_annunciator_b747)
public:
    void DetectEvents() override;

    zvgetinput<float64> InputVerticalNavigation{0.0};
};

// The business jet's and the twin turboprop's displays: no autothrottle text. The regional
// turboprop's display has the same members and is built on this class, though as a type of its own.
class mode_annunciator_lj45 : public zvuniverse
{
    ZV_DECLARE_TYPE(mode_annunciator_lj45)
public:
    mode_annunciator_lj45();
    void Refresh() override;
    void DetectEvents() override;

    zvstring OutputActiveLateralMode() const { return shown.lateral; }
    zvstring OutputActiveVerticalMode() const { return shown.vertical; }
    zvstring OutputArmedLateralMode() const { return shown.armed_lateral; }
    zvstring OutputArmedVerticalMode() const { return shown.armed_vertical; }
    zvstring OutputArmedApproachMode() const { return shown.armed_approach; }

    zvgetinput<zvstring> InputActiveLateralMode;
    zvgetinput<zvstring> InputActiveVerticalMode;
    zvgetinput<zvstring> InputArmedLateralMode;
    zvgetinput<zvstring> InputArmedVerticalMode;
    zvgetinput<zvstring> InputArmedApproachMode;
    mode_texts shown;  // no throttle text
    zvsetoutput<float64> EventModeChangeLateral;
    zvsetoutput<float64> EventModeChangeVertical;

protected:
    // Reads the five inputs into working texts, rewrites them by the given rules, fires the two
    // events and stores the working texts as the shown ones.
    void Update(void (*rules)(mode_texts&));
    void ReadInputs(mode_texts& texts) const;

    mode_texts working;
};

class mode_annunciator_c90gtx : public mode_annunciator_lj45
{
    ZV_DECLARE_TYPE(mode_annunciator_c90gtx)
};

class mode_annunciator_q400 : public mode_annunciator_lj45
{
    ZV_DECLARE_TYPE(mode_annunciator_q400)
public:
    void Refresh() override;
    void DetectEvents() override;
    float64 OutputApproachActive() const;
};
