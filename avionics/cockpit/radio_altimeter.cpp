/*
 * Gives the radio height at an antenna point on the airframe and latches altitude callouts from a
 * radio height. The radar altimeter turns R0 into a body-frame offset once in Initialise, then
 * carries it back into the world each time Output is read. The terrain warning reads its height
 * through InputRadarAltimeter and arms the callouts in three groups as the height climbs above
 * each group's re-arming height. DetectEvents latches a callout on the way down, and WriteOutputs
 * sends all twelve flags every call under the ids that RegisterOutputs looked up.
 */
#include "avionics/cockpit/radio_altimeter.h"

#include "avionics/cockpit/instrument_mount.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"

namespace
{
constexpr uint32 kReading = 0x8000000;

// Re-arming heights of the three callout groups: 2600, 1100 and 600 ft.
constexpr float64 kArm2500 = 792.48;
constexpr float64 kArm1000 = 335.28;
constexpr float64 kArm500 = 182.88;
// Callout heights in metres, in the order of the messages.
constexpr float64 kCalloutHeight[terrain_warning::kCallouts] = {762.0,  304.8,  152.4, 121.92, 91.44, 60.96,
                                                                30.48,  15.24,  12.192, 9.144, 6.096, 3.048};

void RegisterRadarAltimeter(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&radar_altimeter::Body), 0x10000);
    zvproperties<radar_altimeter>(type)
        .Variable("R0", &radar_altimeter::R0)
        .Variable("Calibration", &radar_altimeter::Calibration)
        .Function<&radar_altimeter::Output>("Output", kReading);
}

void RegisterTerrainWarning(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&terrain_warning::Body), 0x10000);
    zvproperties<terrain_warning>(type)
        .Variable("R0", &terrain_warning::R0)
        .Variable("InputRadarAltimeter", &terrain_warning::InputRadarAltimeter);
}
}  // namespace

ZV_REGISTER_TYPE(radar_altimeter, zvuniverse, RegisterRadarAltimeter)
ZV_REGISTER_TYPE(terrain_warning, zvuniverse, RegisterTerrainWarning)

// ---- radar_altimeter ----

radar_altimeter::radar_altimeter() : zvuniverse(1, 0, 0) {}

void radar_altimeter::Initialise()
{
    // Without a body there is no frame to carry the antenna into; Output then reads 0.
    if (Body)
        AntennaOffset = instrument_mount::PointInBody(R0, *Body);
}

// Turns the stored offset into a world lever by the body's current attitude and adds the body
// position. Then it asks the aircraft for the ground height at that point and adds the fixed
// Calibration.
float64 radar_altimeter::Output() const
{
    if (!Body || !aircraft_link)
        return 0.0;
    const zvvector3d antenna = zvvec3::Add(Body->position, instrument_mount::ToWorld(AntennaOffset, *Body));
    return aircraft_link->GetHeightAboveGroundAt(antenna) + Calibration;
}

// ---- terrain_warning ----

terrain_warning::terrain_warning() : zvuniverse(1, 0, 0) {}

// Drops every arming and every latched callout, so nothing fires until the height has climbed
// above a re-arming height again.
void terrain_warning::Clear()
{
    Armed2500 = false;
    Armed1000 = false;
    Armed500 = false;
    for (bool& callout : Callout)
        callout = false;
}

void terrain_warning::Initialise()
{
    if (Body)
        AntennaOffset = instrument_mount::PointInBody(R0, *Body);
    Clear();
}

void terrain_warning::Refresh() { Clear(); }

// The suffix order must match kCalloutHeight and Callout, because WriteOutputs sends Callout[i]
// under output_ids[i].
void terrain_warning::RegisterOutputs(zvmodelmanager& manager)
{
    static const char* const kSuffixes[kCallouts] = {".Output2500", ".Output1000", ".Output500", ".Output400",
                                                     ".Output300",  ".Output200",  ".Output100", ".Output50",
                                                     ".Output40",   ".Output30",   ".Output20",  ".Output10"};
    for (int32 i = 0; i < kCallouts; ++i)
        output_ids[i] = manager.GetMessageId(Name + zvstring(kSuffixes[i]));
}

void terrain_warning::DetectEvents()
{
    // Written as "not at or above" so that a height that is not a number fires what is armed.
    const float64 h = InputRadarAltimeter.Get();
    // Climbing above a group's re-arming height arms the group and clears its latched callouts.
    // The arming itself stays set until Clear. Example for 2500: h = 800 arms it and clears
    // Callout[0]; at h = 761 the callout latches and stays on until h rises above 792.48 again.
    if (h > kArm2500)
    {
        Armed2500 = true;
        Callout[0] = false;
    }
    if (h > kArm1000)
    {
        Armed1000 = true;
        Callout[1] = false;
    }
    if (h > kArm500)
    {
        Armed500 = true;
        for (int32 i = 2; i < kCallouts; ++i)
            Callout[i] = false;
    }
    if (!(h >= kCalloutHeight[0]) && Armed2500)
        Callout[0] = true;
    if (!(h >= kCalloutHeight[1]) && Armed1000)
        Callout[1] = true;
    // Within the 500 group each callout latches on its own. For example, h = 100 sets the 500, 400
    // and 300 flags, and the lower ones wait until their heights are passed.
    if (Armed500)
        for (int32 i = 2; i < kCallouts; ++i)
            if (!(h >= kCalloutHeight[i]))
                Callout[i] = true;
}

// Sends 1 or 0 for every callout on every call, not only when a flag changes.
void terrain_warning::WriteOutputs(zvmessagepump& pump)
{
    for (int32 i = 0; i < kCallouts; ++i)
        pump.SendDouble(output_ids[i], Callout[i] ? 1.0 : 0.0);
}
