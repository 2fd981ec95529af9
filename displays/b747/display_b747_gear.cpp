// The reader of the gear page (screen 11): tyre pressures and brake temperatures as numbers, the
// gear doors closed above 0.1.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

#define ZV_NUMBER(name) entry::Float(#name, &state::name)
// Door entries hand kDoorClosed from display_b747_gear.h to entry::Flag, so changing that constant
// moves the threshold for all five doors at once.
#define ZV_DOOR(name) entry::Flag(#name, &state::name, b747_gear::kDoorClosed)
// Token pasting builds two member names per wheel: ZV_WHEEL(LeftWingGear, FrontLeft) gives
// LeftWingGearTireFrontLeftPressure and LeftWingGearTireFrontLeftTemperature.
#define ZV_WHEEL(gear, wheel) ZV_NUMBER(gear##Tire##wheel##Pressure), ZV_NUMBER(gear##Tire##wheel##Temperature)
#define ZV_TRUCK(gear) ZV_WHEEL(gear, FrontLeft), ZV_WHEEL(gear, FrontRight), ZV_WHEEL(gear, AftLeft), \
                       ZV_WHEEL(gear, AftRight)
// Two nose tyre pressures, five doors and four trucks of eight wheel values each make 39 entries.
constexpr entry kGearPageInputs[] = {
    ZV_NUMBER(FrontGearLeftTirePressure),
    ZV_NUMBER(FrontGearRightTirePressure),
    ZV_DOOR(FrontGearDoorClosed),
    ZV_DOOR(LeftWingGearDoorsClosed),
    ZV_DOOR(RightWingGearDoorsClosed),
    ZV_DOOR(LeftCenterGearDoorsClosed),
    ZV_DOOR(RightCenterGearDoorsClosed),
    ZV_TRUCK(LeftWingGear),
    ZV_TRUCK(RightWingGear),
    ZV_TRUCK(LeftCenterGear),
    ZV_TRUCK(RightCenterGear),
};
#undef ZV_TRUCK
#undef ZV_WHEEL
#undef ZV_DOOR
#undef ZV_NUMBER
}  // namespace

std::span<const display_b747_state::entry> display_b747::GearPageInputs() { return kGearPageInputs; }

void display_b747::ReadGearPageInputs()
{
    // Built once, on the first call, from the same table GearPageInputs returns; later frames
    // reuse it.
    static const display_frame::input_reader<display_b747_state> reader(kGearPageInputs);
    reader.Read(Inputs, state);
}
