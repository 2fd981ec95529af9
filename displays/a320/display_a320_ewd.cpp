/*
 * Holds the engine and warning display's reader table and the numeric helpers its header-side
 * drawers call. The table maps input names to display_a320_state members. A static input_reader
 * built over that table, with Flasher as its flasher member, fills the state each time
 * ReadEngineWarningInputs runs, and RenderEngineWarningDisplay calls that before any drawing.
 * SlatTrack and FlapTrack turn a surface angle into its symbol's offset and drop through piecewise
 * linear tracks. SplitTenths breaks a rounded one-decimal readout into the integer part and the
 * tenths digit that the thrust limit draws apart.
 */
#include "displays/a320/display_a320.h"

namespace
{
using entry = display_a320_state::entry;
using display_frame::input_group;
using S = display_a320_state;

constexpr input_group kOnChange = input_group::flasher_changed;
constexpr input_group kOnRise = input_group::flasher_rose;

// A flag that is set when its value rounds half up to anything but 0.
constexpr entry RoundedFlag(zvstring_literal name, bool S::*member, input_group group)
{
    // Same threshold as the plain flags, with rounding switched on: by the rule above, 0.5 rounds
    // to 1 and sets the flag, while 0.49 rounds to 0 and leaves it clear.
    entry e = entry::Flag(name, member, 0.5f, group);
    e.rounded = true;
    return e;
}

// The inputs of the engine and warning display in four groups: engines, then thrust limit, fuel,
// flaps and slats (both every frame); then the warnings and memos taken only when the flasher
// changes, and those taken only when it rises, so that they change in step with the flashing.
// Flasher itself is read by the reader's first pass.
constexpr entry kEngineWarningInputs[] = {
    entry::Float("LeftEngineN1", &S::LeftEngineN1),
    entry::Float("RightEngineN1", &S::RightEngineN1),
    entry::Float("LeftEngineN1IdleFraction", &S::LeftEngineN1IdleFraction),
    entry::Float("RightEngineN1IdleFraction", &S::RightEngineN1IdleFraction),
    entry::Float("LeftEngineN1Max", &S::LeftEngineN1Max),
    entry::Float("RightEngineN1Max", &S::RightEngineN1Max),
    entry::Float("LeftEngineN1Target", &S::LeftEngineN1Target),
    entry::Float("RightEngineN1Target", &S::RightEngineN1Target),
    entry::Float("LeftEngineN1Lever", &S::LeftEngineN1Lever),
    entry::Float("RightEngineN1Lever", &S::RightEngineN1Lever),
    entry::Float("LeftEngineN2", &S::LeftEngineN2),
    entry::Float("RightEngineN2", &S::RightEngineN2),
    entry::Float("LeftEngineEGT", &S::LeftEngineEGT),
    entry::Float("RightEngineEGT", &S::RightEngineEGT),
    entry::Float("LeftEngineEGTLimit", &S::LeftEngineEGTLimit),
    entry::Float("RightEngineEGTLimit", &S::RightEngineEGTLimit),
    entry::Float("LeftEngineFuelFlow", &S::LeftEngineFuelFlow),
    entry::Float("RightEngineFuelFlow", &S::RightEngineFuelFlow),
    entry::Float("ReverserLeftActive", &S::ReverserLeftActive),
    entry::Float("ReverserRightActive", &S::ReverserRightActive),

    entry::IntClamped("ActiveEngineDerate", &S::ActiveEngineDerate, 0, 4),
    entry::Float("EngineDerate", &S::EngineDerate),
    entry::Float("FlexibleTakeoffTemperature", &S::FlexibleTakeoffTemperature),
    entry::Float("FuelOnBoard", &S::FuelOnBoard),
    entry::Float("FlapPosition", &S::FlapPosition),
    entry::Float("SlatPosition", &S::SlatPosition),
    entry::Float("FlapTarget", &S::FlapTarget),
    entry::Float("SlatTarget", &S::SlatTarget),
    entry::Flag("SlatAlphaLock", &S::SlatAlphaLock),
    // -1: a lever position with no value, which shows no lever name.
    entry::IntClamped("FlapConfiguration", &S::FlapConfiguration, 0, 5).Missing(-1),
    entry::Float("VFE", &S::VFE),
    entry::Text("AutopilotActiveAutoThrustMode", &S::AutopilotActiveAutoThrustMode),
    entry::Flag("AutopilotDisconnectedInvoluntary", &S::AutopilotDisconnectedInvoluntary),

    entry::Int("LeverWarning", &S::LeverWarning, kOnChange),
    entry::Flag("ThrustLockedWarning", &S::ThrustLockedWarning, 0.5f, kOnChange),
    entry::Flag("ConfigurationSlatsNotTakeoff", &S::ConfigurationSlatsNotTakeoff, 0.5f, kOnChange),
    entry::Flag("ConfigurationFlapsNotTakeoff", &S::ConfigurationFlapsNotTakeoff, 0.5f, kOnChange),
    entry::Flag("ConfigurationPitchTrim", &S::ConfigurationPitchTrim, 0.5f, kOnChange),
    entry::Flag("ConfigurationRudderTrim", &S::ConfigurationRudderTrim, 0.5f, kOnChange),
    entry::Flag("ConfigurationSpoilerNotRetracted", &S::ConfigurationSpoilerNotRetracted, 0.5f, kOnChange),
    entry::Flag("ConfigurationParkingBrakeOn", &S::ConfigurationParkingBrakeOn, 0.5f, kOnChange),
    entry::Flag("ConfigurationLandingGearNotDown", &S::ConfigurationLandingGearNotDown, 0.5f, kOnChange),
    entry::Flag("OverspeedWarning", &S::OverspeedWarning, 0.5f, kOnChange),
    RoundedFlag("GearNotDownWarning", &S::GearNotDownWarning, kOnChange),
    entry::Flag("AutopilotDisconnectedVoluntary", &S::AutopilotDisconnectedVoluntary, 0.5f, kOnChange),
    entry::Flag("AutoThrustDisconnectedVoluntary", &S::AutoThrustDisconnectedVoluntary, 0.5f, kOnChange),
    entry::Flag("AutoThrustDisconnectedInvoluntary", &S::AutoThrustDisconnectedInvoluntary, 0.5f, kOnChange),
    entry::Flag("AutoThrustLimited", &S::AutoThrustLimited, 0.5f, kOnChange),
    entry::Flag("ParkingBrake", &S::ParkingBrake, 0.5f, kOnChange),
    entry::Flag("AntiSkidWarning", &S::AntiSkidWarning, 0.5f, kOnChange),
    entry::Flag("Ignition", &S::Ignition, 0.5f, kOnChange),
    entry::Flag("LandingInhibit", &S::LandingInhibit, 0.5f, kOnChange),
    entry::Flag("TakeOffInhibit", &S::TakeOffInhibit, 0.5f, kOnChange),
    entry::Flag("ShowTakeOffChecklist", &S::ShowTakeOffChecklist, 0.5f, kOnChange),
    entry::Flag("ShowLandingChecklist", &S::ShowLandingChecklist, 0.5f, kOnChange),

    entry::Flag("CabinReady", &S::CabinReady, 0.5f, kOnRise),
    entry::Flag("CabinReadyFlashing", &S::CabinReadyFlashing, 0.5f, kOnRise),
    entry::Flag("GroundSpoilersArmed", &S::GroundSpoilersArmed, 0.5f, kOnRise),
    entry::Flag("SpeedBrakeOut", &S::SpeedBrakeOut, 0.5f, kOnRise),
    entry::Flag("SpeedBrakeOutCaution", &S::SpeedBrakeOutCaution, 0.5f, kOnRise),
    entry::Flag("ParkingBrakeWarning", &S::ParkingBrakeWarning, 0.5f, kOnRise),
    entry::Flag("TCASStandby", &S::TCASStandby, 0.5f, kOnRise),
    entry::Flag("EnginesIdle", &S::EnginesIdle, 0.5f, kOnRise),
    entry::Flag("EnginesIdleFlashing", &S::EnginesIdleFlashing, 0.5f, kOnRise),
    entry::Int("AutoBrakeStrength", &S::AutoBrakeStrength, kOnRise),
    entry::Flag("LeftEngineAvailTrigger", &S::LeftEngineAvailTrigger, 0.5f, kOnRise),
    entry::Flag("RightEngineAvailTrigger", &S::RightEngineAvailTrigger, 0.5f, kOnRise),
    entry::Flag("LeftEngineFADECPowered", &S::LeftEngineFADECPowered, 0.5f, kOnRise),
    entry::Flag("RightEngineFADECPowered", &S::RightEngineFADECPowered, 0.5f, kOnRise),
    // The APU page's valve member.
    entry::Float("APUBleed", &S::APUBleedValvePosition, kOnRise),
    entry::Flag("APUAvailable", &S::APUAvailable, 0.5f, kOnRise),
    entry::Flag("SeatBelts", &S::SeatBelts, 0.1f, kOnRise),
    entry::Flag("NoSmoking", &S::NoSmoking, 0.1f, kOnRise),
    entry::Flag("OuterTankFuelCrossFeed", &S::OuterTankFuelCrossFeed, 0.5f, kOnRise),
    entry::Float("CrossFeedValvePosition", &S::CrossFeedValvePosition, kOnRise),
    entry::Float("PTUDirection", &S::PTUDirection, kOnRise),
    entry::Flag("LandingLights", &S::LandingLights, 0.5f, kOnRise),
    entry::Flag("FlapsInTakeOffConfiguration", &S::FlapsInTakeOffConfiguration, 0.5f, kOnRise),
    entry::Flag("FlapsInLandingConfiguration", &S::FlapsInLandingConfiguration, 0.5f, kOnRise),
    entry::Flag("LandingFlap3", &S::LandingFlap3, 0.5f, kOnRise),
    entry::Flag("TakeOffConfiguration", &S::TakeOffConfiguration, 0.5f, kOnRise),
    entry::Flag("LandingGearDown", &S::LandingGearDown, 0.999f, kOnRise),
    entry::Flag("PredictiveWindShearOff", &S::PredictiveWindShearOff, 0.5f, kOnRise),
    entry::Flag("BrakeFan", &S::BrakeFan, 0.5f, kOnRise),
    entry::Flag("SwitchingPanelWarning", &S::SwitchingPanelWarning, 0.5f, kOnRise),
    entry::Flag("LandingGearNotDownlocked", &S::LandingGearNotDownlocked, 0.5f, kOnRise),
    entry::Flag("LandingGearNotUplocked", &S::LandingGearNotUplocked, 0.5f, kOnRise),
    entry::Flag("SpeedBrakeDisagree", &S::SpeedBrakeDisagree, 0.5f, kOnRise),
    entry::Flag("LandingElevationFault", &S::LandingElevationFault, 0.5f, kOnRise),
    entry::Flag("GearUp", &S::GearUp, 0.5f, kOnRise),
};

// One piece of a surface track: from angle `from` on, offset and drop grow linearly from their
// values there.
struct track_piece
{
    // Angle in radians where this piece starts; pieces must ascend, since Track keeps the last one
    // whose start lies below the angle.
    float32 from;
    float32 offset_per_radian, drop_per_radian;
    // Offset and drop already reached at from, so consecutive pieces join: the first slat piece
    // gives 0.31416 x 90.098 = 28.305 at the second's start.
    float32 offset, drop;
};

// Slats break at 18 and 22 degrees, flaps at 10, 15 and 20 degrees.
constexpr track_piece kSlatTrack[] = {
    {0, 90.09761f, 37.09902f, 0, 0},
    {0.31415927f, 406.6568f, 167.44691f, 28.305f, 11.655f},
    {0.38397244f, 324.3514f, 133.55647f, 56.695f, 23.345f},
};
// Example: a flap angle of 0.3 rad falls in the third piece (from 0.2618), giving offset 67.5 +
// 0.0382 x 386.75 = 82.3 and drop 17.5 + 0.0382 x 100.27 = 21.3.
constexpr track_piece kFlapTrack[] = {
    {0, 193.37326f, 50.13381f, 0, 0},
    {0.17453292f, 386.74652f, 100.26762f, 33.75f, 8.75f},
    {0.2617994f, 386.74652f, 100.26762f, 67.5f, 17.5f},
    {0.34906584f, 128.9155f, 33.42254f, 101.25f, 26.25f},
};

// Angles below 0 use the first piece extrapolated backwards, so -0.1 rad on the slat track gives
// offset -9.0. An infinite angle gives an infinite offset, which DrawFlapsSlats tests with
// isfinite before drawing.
template <size_t N>
void Track(const track_piece (&pieces)[N], float32 angle, float32& offset, float32& drop)
{
    // A surface angle that is not a number draws the surface retracted.
    if (std::isnan(angle))
        angle = 0;
    // Starting at the first piece covers every angle at or below its from, including exactly 0,
    // which no piece's test accepts.
    const track_piece* piece = &pieces[0];
    for (const track_piece& p : pieces)
        if (angle > p.from)
            piece = &p;
    const float32 a = angle - piece->from;
    offset = a * piece->offset_per_radian + piece->offset;
    drop = a * piece->drop_per_radian + piece->drop;
}
}  // namespace

// The span views a table with static storage, so it stays valid for the program's whole run.
std::span<const display_a320_state::entry> display_a320::EngineWarningInputs() { return kEngineWarningInputs; }

void display_a320::ReadEngineWarningInputs()
{
    // Built once on the first call and shared by every display_a320 object; Flasher names the
    // member the reader's first pass fills, which the change and rise bands are judged by.
    static const display_frame::input_reader<display_a320_state> reader(kEngineWarningInputs,
                                                                         &display_a320_state::Flasher);
    // Reads from this object's own Inputs into its own state, so screens sharing the one reader
    // still keep separate values.
    reader.Read(Inputs, state);
}

namespace a320_ewd
{
// Thin wrappers that let the header call the tracks without seeing the tables in this file's
// unnamed namespace.
void SlatTrack(float32 angle, float32& offset, float32& drop) { Track(kSlatTrack, angle, offset, drop); }

void FlapTrack(float32 angle, float32& offset, float32& drop) { Track(kFlapTrack, angle, offset, drop); }

void WriteDecimals(zvstring& target, float32 value, uint32 decimals)
{
    display_frame::AssignDecimals(target, float64(value), decimals);
}

void SplitTenths(float32 value, zvstring& integer_part, zvstring& tenths)
{
    // Split the rounded text, so that 89.96 reads "90" and "0".
    zvstring text;
    WriteDecimals(text, value, 1);
    const int64 point = text.FindChar(u'.', 0);
    // Both outputs are cleared first because the appends below add to whatever they held.
    integer_part.SetLength(0);
    tenths.SetLength(0);
    // Text without a point, including the empty text a non-finite value leaves, becomes the
    // integer part whole, with tenths left empty.
    if (point < 0)
    {
        integer_part.AppendWide(text.Length(), text.Data());
        return;
    }
    integer_part.AppendWide(point, text.Data());
    // Everything after the point, one digit for one-decimal text: "72.5" gives "72" and "5".
    tenths.AppendWide(text.Length() - point - 1, text.Data() + point + 1);
}
}  // namespace a320_ewd
