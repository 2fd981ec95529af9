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

    // Engine values (engine display and the MFD engine page): NH, NL, torque and rating torque as
    // fractions of 100 %, propeller speed in rad/s, temperatures in kelvin, oil pressure in
    // pascal, fuel flow in kg/s.
    float32 LeftEngineNH = 0;
    float32 RightEngineNH = 0;
    float32 LeftEngineNL = 0;
    float32 RightEngineNL = 0;
    float32 LeftEnginePropellerSpeed = 0;
    float32 RightEnginePropellerSpeed = 0;
    float32 LeftEngineTorque = 0;
    float32 RightEngineTorque = 0;
    float32 LeftEngineITT = 0;
    float32 RightEngineITT = 0;
    float32 LeftEngineOilPressure = 0;
    float32 RightEngineOilPressure = 0;
    float32 LeftEngineOilTemperature = 0;
    float32 RightEngineOilTemperature = 0;
    float32 LeftEngineFuelFlow = 0;
    float32 RightEngineFuelFlow = 0;
    float32 LeftEngineRatingTorque = 0;
    float32 RightEngineRatingTorque = 0;
    int32 LeftEnginePowerRating = 0;  // 0 none, 1 MTOP/MCP, 2 NTOP, 3 MCL, 4 MCR, 5 RDC TOP
    int32 RightEnginePowerRating = 0;
    int32 LeftEngineBleed = 0;  // 0 off, 1 normal, 2 or more high
    int32 RightEngineBleed = 0;
    float32 OutsideAirTemperature = 0;
    bool ReducedNPLanding = false;
    bool AutoFeatherArmed = false;
    bool EngineAlertInverse = false;  // the armed and uptrim texts dark on a white box
    bool AutoFeatherSelect = false;
    bool Uptrim = false;

    // Flight-control and hydraulic values of the lower section; the navigation display's walk
    // writes the seven flight-control values too.
    float32 LeftOuterSpoiler = 0;
    float32 LeftInnerSpoiler = 0;
    float32 RightOuterSpoiler = 0;
    float32 RightInnerSpoiler = 0;
    float32 Rudder = 0;
    float32 LeftElevator = 0;
    float32 RightElevator = 0;
    float32 FlapDeflection = 0;                 // rad
    float32 HydraulicPressureParkingBrake = 0;  // Pa
    float32 HydraulicPressureStandby = 0;
    float32 HydraulicPressure1 = 0;
    float32 HydraulicPressure2 = 0;
    float32 HydraulicPressure3 = 0;
    float32 HydraulicQuantity1 = 0;  // fraction 0..1
    float32 HydraulicQuantity2 = 0;
    float32 HydraulicQuantity3 = 0;

    // Electrical page values: battery temperatures in kelvin, voltages in volts; loads as the
    // inputs deliver them.
    bool DCExternalPowerOn = false;
    bool ACExternalPowerOn = false;
    float32 MainBatteryLoad = 0;
    float32 MainBatteryTemperature = 0;
    float32 AuxiliaryBatteryLoad = 0;
    float32 AuxiliaryBatteryTemperature = 0;
    float32 StandbyBatteryLoad = 0;
    float32 StandbyBatteryTemperature = 0;
    float32 EssentialDCBusVoltageLeft = 0;
    float32 EssentialDCBusVoltageRight = 0;
    float32 MainDCBusLeftVoltage = 0;
    float32 MainDCBusRightVoltage = 0;
    float32 SecondaryDCBusLeftVoltage = 0;
    float32 SecondaryDCBusRightVoltage = 0;
    float32 APUGeneratorLoad = 0;
    float32 DCGenerator1Load = 0;
    float32 DCGenerator2Load = 0;
    float32 TRU1Load = 0;
    float32 TRU2Load = 0;
    float32 ACGenerator1AVoltage = 0;
    float32 ACGenerator1ALoad = 0;
    float32 ACGenerator1BVoltage = 0;
    float32 ACGenerator1BLoad = 0;
    float32 ACGenerator1CVoltage = 0;
    float32 ACGenerator1CLoad = 0;
    float32 ACGenerator2AVoltage = 0;
    float32 ACGenerator2ALoad = 0;
    float32 ACGenerator2BVoltage = 0;
    float32 ACGenerator2BLoad = 0;
    float32 ACGenerator2CVoltage = 0;
    float32 ACGenerator2CLoad = 0;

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
