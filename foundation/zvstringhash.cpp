/*
 * Turns a stored name hash back into text by a linear search of a fixed table of control-input and
 * multicopter-layout names. Each table entry gets its hash at compile time from the
 * zvstring_literal array constructor. A hash that is not in the table appends nothing, leaving out
 * as it was.
 */
#include "foundation/zvstringhash.h"

#include "foundation/zvstring.h"

namespace
{
// Control inputs (flight controls, camera and program functions) and the two multicopter layouts.
constexpr zvstring_literal kKnownNames[] = {
    "Dummy", "Throttle", "Throttle1", "Throttle2", "Throttle3", "Throttle4", "Aileron", "Elevator", "Rudder",
    "WheelBrake", "LeftWheelBrake", "RightWheelBrake", "Gear", "Flaps", "GliderEngine", "GliderAirBrake",
    "AirBrake", "Hook", "Copilot", "PropellerSpeed", "PropellerSpeed1", "PropellerSpeed2", "PropellerSpeed3",
    "PropellerSpeed4", "Mixture", "Mixture1", "Mixture2", "Mixture3", "Mixture4", "ElevatorTrim", "AileronTrim",
    "RudderTrim", "Camera-Look-Horizontal", "Camera-Look-Vertical", "Camera-Zoom", "Camera-Pan-Horizontal",
    "Camera-Pan-Vertical", "Camera-Move", "Camera-Pan-Reset", "Camera-Fixed", "Camera-Follow", "Camera-Pivot",
    "Camera-Cockpit", "Game-Reposition", "Game-Launch", "Game-Pause", "Game-Sound", "VarioVolume",
    "Game-Windfield", "Game-FlightInfo", "Game-MovingMap", "4x", "4+",
};
// Adding or removing a name fails to compile until this count is changed to match.
static_assert(sizeof(kKnownNames) / sizeof(kKnownNames[0]) == 53);
}  // namespace

void zvstringhash::AppendKnownName(zvstring& out, zvstringhash value)
{
    // Entries are checked in table order and the first equal hash wins.
    for (const zvstring_literal& name : kKnownNames)
        if (name.hash == value.hash)
        {
            // Appends through the literal and returns at once, so at most one name is added per
            // call.
            out += name;
            return;
        }
}
