#pragma once
// The display state of display_q400: one member per input name of any Q400 screen, named as the
// input, filled by the screens' walks and read by their drawers. A name lands in the same member
// whichever screen walks it (the NAV, ADF and fuel members are shared by several screens). Every
// member starts at zero, false or empty and keeps its value from frame to frame.
//
// The groups stand in a fixed order; each screen adds the members of its groups in place:
//   air data, attitude, speeds and speed-marker flags
//   heading, track and the navigation-display values
//   autopilot and flight-director values and flags
//   the five mode texts
//   yaw damper and coupling flags, navigation and bearing source numbers
//   FMS 1 block, FMS 2 block
//   NAV 1 receiver, NAV 2 receiver
//   ADF 1 receiver, ADF 2 receiver
//   marker beacon
//   flight-path values of the head-up display
//   engine values
//   navigation-display mode values
//   flight-control and hydraulic values of the lower section
//   electrical page values
//   fuel page values
//   doors page values
//   radio control values
//   FMS data page number
#include "displays/display_frame.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

struct display_q400_state
{
    using entry = display_frame::input_entry<display_q400_state>;

    // Fuel page values (fuel quantities and temperatures also shown by the engine pages).
    bool ImperialUnits = false;  // pounds instead of kilograms
    bool FuelValve1Open = false;
    bool FuelValve2Open = false;
    bool Tank1AuxiliaryPumpOn = false;
    bool Tank1AuxiliaryPumpSwitch = false;
    bool Tank2AuxiliaryPumpOn = false;
    bool Tank2AuxiliaryPumpSwitch = false;
    float32 TransferSwitch = 0;        // below -0.1 towards tank 2, above 0.1 towards tank 1
    float32 FuelTank1Quantity = 0;     // kg
    float32 FuelTank2Quantity = 0;     // kg
    float32 FuelTank1Temperature = 0;  // K
    float32 FuelTank2Temperature = 0;  // K

    // Doors page values: true when closed.
    bool PAXDoorFrontClosed = false;
    bool PAXDoorAftClosed = false;
    bool BaggageDoorFrontClosed = false;
    bool BaggageDoorAftClosed = false;
    bool EmergencyExitClosed = false;
    bool ServiceDoorClosed = false;

    // FMS data page number (screen 5).
    int32 MenuNumber = 0;
};
