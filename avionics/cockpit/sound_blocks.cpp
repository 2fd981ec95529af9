/*
 * Sound blocks turn simulation values into looped samples and into values for other sound objects.
 * soundengine and soundlinear collect position, velocity and their driving values from the message
 * pump in ReceiveMessage. Each Update then sets pitch and gain on looping 3D samples that
 * LoadSounds loaded once and Release stops. soundinput keeps one value from the pump, while
 * soundmapping and soundmultiply compute theirs on demand from linked inputs. Registration exposes
 * fields under the names descriptions use, with MessageId entries naming pump messages.
 */
#include "avionics/cockpit/sound_blocks.h"

#include "avionics/cockpit/sound_objects.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "shared/system/windows/zvsyssound.h"

#include <cmath>
#include <numbers>

namespace
{
void RegisterEngine(zvtypeinfo& type)
{
    zvproperties<soundengine>(type)
        .MessageId("PositionID", &soundengine::PositionID)
        .MessageId("VelocityID", &soundengine::VelocityID)
        .MessageId("RPMID", &soundengine::RPMID)
        .MessageId("VolumeID", &soundengine::VolumeID)
        .Variable("Sound0", &soundengine::Sound0)
        .Variable("Sound1", &soundengine::Sound1)
        .Variable("Sound2", &soundengine::Sound2)
        .Variable("SoundAttenuation0", &soundengine::SoundAttenuation0)
        .Variable("SoundAttenuation1", &soundengine::SoundAttenuation1)
        .Variable("SoundAttenuation2", &soundengine::SoundAttenuation2)
        .Variable("SoundVolumeFactor0", &soundengine::SoundVolumeFactor0)
        .Variable("SoundVolumeFactor1", &soundengine::SoundVolumeFactor1)
        .Variable("SoundVolumeFactor2", &soundengine::SoundVolumeFactor2)
        .Variable("Sound0RPM", &soundengine::Sound0RPM)
        .Variable("Sound1RPM", &soundengine::Sound1RPM)
        .Variable("Sound2RPM", &soundengine::Sound2RPM)
        .Variable("RPMScaling", &soundengine::RPMScaling)
        .List("Volume0", &soundengine::Volume0)
        .List("Volume1", &soundengine::Volume1)
        .List("Volume2", &soundengine::Volume2);
}

void RegisterLinear(zvtypeinfo& type)
{
    zvproperties<soundlinear>(type)
        .MessageId("PositionID", &soundlinear::PositionID)
        .MessageId("VelocityID", &soundlinear::VelocityID)
        .MessageId("InputID", &soundlinear::InputID)
        .MessageId("VolumeID", &soundlinear::VolumeID)
        .Variable("InputMin", &soundlinear::InputMin)
        .Variable("InputMax", &soundlinear::InputMax)
        .Variable("VolumeMin", &soundlinear::VolumeMin)
        .Variable("VolumeMax", &soundlinear::VolumeMax)
        .Variable("FrequencyMin", &soundlinear::FrequencyMin)
        .Variable("FrequencyMax", &soundlinear::FrequencyMax)
        .Variable("SoundFile", &soundlinear::SoundFile)
        .Variable("SoundAttenuation", &soundlinear::SoundAttenuation)
        .Variable("SoundVolumeFactor", &soundlinear::SoundVolumeFactor)
        .Variable("VolumeOffset", &soundlinear::VolumeOffset)
        .Variable("VolumeModulation", &soundlinear::VolumeModulation);
}

void RegisterInput(zvtypeinfo& type)
{
    zvproperties<soundinput>(type)
        .MessageId("InputID", &soundinput::InputID)
        .Function<&soundinput::GetOutput>("Output");
}

void RegisterMapping(zvtypeinfo& type)
{
    zvproperties<soundmapping>(type)
        .Variable("Input", &soundmapping::Input)
        .List("Map", &soundmapping::Map)
        .Function<&soundmapping::GetOutput>("Output");
}

void RegisterMultiply(zvtypeinfo& type)
{
    zvproperties<soundmultiply>(type)
        .Variable("Input0", &soundmultiply::Input0)
        .Variable("Input1", &soundmultiply::Input1)
        .Function<&soundmultiply::GetOutput>("Output");
}

// The first float64 of a message, when there is one and it is finite.
bool ReadFinite(const zvmessagepump_iterator& message, float64& out)
{
    float64 v = 0.0;
    // A short or empty payload fails ReadDoubles and leaves out untouched.
    return sound_support::ReadDoubles(message, &v, 1) && !zvmath::StoreIfFinite(v, out);
}

// The received velocity is smoothed: each message moves it a hundredth of the way.
void SmoothVelocity(const zvmessagepump_iterator& message, zvvector3d& velocity)
{
    // The read velocity is blended in, not stored. Example: from 0 with messages of 10, the first
    // gives 0.1 and after 100 of them the velocity is about 6.3.
    const zvvector3d w = sound_support::ReadVelocity(message);
    constexpr float64 keep = soundengine::kVelocityKeep;
    constexpr float64 share = soundengine::kVelocityShare;
    velocity.x = keep * velocity.x + share * w.x;
    velocity.y = keep * velocity.y + share * w.y;
    velocity.z = keep * velocity.z + share * w.z;
}

// A looping positional sample: updated while it plays, else started.
void KeepLooping(zvsoundeffect** slot, const zvvector3d& position, const zvvector3d& velocity, float64 pitch,
                 float64 gain)
{
    // *slot must be non-null; both callers check first. A sample already playing is only retuned,
    // so the loop is not restarted each frame.
    if ((*slot)->IsPlaying())
        zvsoundeffect::Update3D(slot, position, velocity, pitch, gain);
    else
        zvsoundeffect::Play3D(slot, true, position, velocity, pitch, gain);
}

void StopIfPlaying(zvsoundeffect** slot)
{
    // Stops without deleting; the sample stays loaded for the next Update.
    if (*slot && (*slot)->IsPlaying())
        zvsoundeffect::Stop(slot);
}
}  // namespace

ZV_REGISTER_TYPE(soundengine, zvsound, RegisterEngine)
ZV_REGISTER_TYPE(soundlinear, zvsound, RegisterLinear)
ZV_REGISTER_TYPE(soundinput, zvsound, RegisterInput)
ZV_REGISTER_TYPE(soundmapping, zvsound, RegisterMapping)
ZV_REGISTER_TYPE(soundmultiply, zvsound, RegisterMultiply)

// ---- soundengine ----

soundengine::~soundengine()
{
    // The engine owns its three samples; Release only stops them.
    for (zvsoundeffect*& sound : sounds)
    {
        delete sound;
        sound = nullptr;
    }
}

bool soundengine::ReceiveMessage(const zvmessagepump_iterator& message)
{
    const uint32 id = message.Id();
    // Unlinked message ids stay 0, so id 0 is refused before it could match one.
    if (id == 0)
        return false;
    // If two ids name the same message, the earlier test wins: position, then RPM, volume,
    // velocity.
    if (id == PositionID)
    {
        sound_support::TakePosition(message, position);
        return true;
    }
    if (id == RPMID)
    {
        float64 v = 0.0;  // stays 0 for a value that is not finite
        ReadFinite(message, v);
        // Radians per second times 30/pi gives revolutions per minute: a message of 100 gives
        // about 954.9 at RPMScaling 1.
        rpm = v * (1.0 / std::numbers::pi) * 30.0 * RPMScaling;
        return true;
    }
    if (id == VolumeID)
    {
        // A short message leaves loudness as it was.
        ReadFinite(message, loudness);
        return true;
    }
    if (id == VelocityID)
    {
        SmoothVelocity(message, velocity);
        return true;
    }
    return false;
}

void soundengine::LoadSounds(const zvstring& first_folder, const zvstring& second_folder)
{
    // The three arrays are indexed alike, so sample i loads with its own attenuation and volume
    // factor. An empty or refused name leaves sounds[i] as it was, null on a first load, which
    // silences Update.
    const zvstring* names[kSamples] = {&Sound0, &Sound1, &Sound2};
    const float64 attenuation[kSamples] = {SoundAttenuation0, SoundAttenuation1, SoundAttenuation2};
    const float64 volume[kSamples] = {SoundVolumeFactor0, SoundVolumeFactor1, SoundVolumeFactor2};
    for (int32 i = 0; i < kSamples; ++i)
        sound_support::LoadChecked(&sounds[i], *names[i], Name, first_folder, second_folder, attenuation[i],
                                   volume[i]);
    // The stored tables are clamped in place, so TableGain later sees only points in range.
    for (zvslist<zvvector2d>* table : {&Volume0, &Volume1, &Volume2})
        for (zvvector2d& point : *table)
        {
            point.x = zvmath::ClampPassingNaN(point.x, 0.0, kMaximumSpeed);
            point.y = zvmath::ClampPassingNaN(point.y, 0.0, 1.0);
        }
}

const zvslist<zvvector2d>& soundengine::Table(int32 i) const
{
    // Any index other than 0 or 1 selects Volume2.
    return i == 0 ? Volume0 : i == 1 ? Volume1 : Volume2;
}

// Example: points (1000, 0.2) and (3000, 0.6) at rpm 2000 interpolate to 0.4.
float64 soundengine::TableGain(int32 i) const { return zvmath::InterpolatePiecewiseLinear(rpm, Table(i)); }

void soundengine::Update(const uint8*, float64)
{
    // Clamped again here, since messages can set any value, including above the table range.
    rpm = zvmath::ClampPassingNaN(rpm, 0.0, kMaximumSpeed);
    loudness = zvmath::ClampPassingNaN(loudness, 0.0, 1.0);
    const float64 gains[kSamples] = {TableGain(0), TableGain(1), TableGain(2)};
    // One missing sample silences the engine: the others alone would sound wrong.
    for (const zvsoundeffect* sound : sounds)
        if (!sound)
            return;
    const float64 speeds[kSamples] = {Sound0RPM, Sound1RPM, Sound2RPM};
    // Loudness 0 still plays at 0.2 of the table gain; loudness 1 plays at full.
    const float64 level = loudness * 0.8 + 0.2;
    for (int32 i = 0; i < kSamples; ++i)
        KeepLooping(&sounds[i], position, velocity, rpm / speeds[i], level * gains[i]);
}

void soundengine::Release()
{
    // Stops the samples but keeps them loaded; the destructor frees them.
    for (zvsoundeffect*& sound : sounds)
        StopIfPlaying(&sound);
}

// ---- soundlinear ----

soundlinear::~soundlinear() { delete sound; }

bool soundlinear::ReceiveMessage(const zvmessagepump_iterator& message)
{
    const uint32 id = message.Id();
    // Same id handling as soundengine: 0 is refused, and the first matching test wins.
    if (id == 0)
        return false;
    if (id == PositionID)
    {
        sound_support::TakePosition(message, position);
        return true;
    }
    if (id == InputID)
    {
        ReadFinite(message, value);
        return true;
    }
    if (id == VolumeID)
    {
        ReadFinite(message, loudness);
        return true;
    }
    if (id == VelocityID)
    {
        SmoothVelocity(message, velocity);
        return true;
    }
    return false;
}

void soundlinear::LoadSounds(const zvstring& first_folder, const zvstring& second_folder)
{
    // Attenuation is passed through; the base volume is fixed at 1.
    sound_support::LoadChecked(&sound, SoundFile, Name, first_folder, second_folder, SoundAttenuation, 1.0);
}

float64 soundlinear::Fraction() const
{
    // Equal ends give an infinity (clamped to 1) or NaN (taken as 0).
    const float64 s = (value - InputMin) / (InputMax - InputMin);
    // Example: InputMin 0, InputMax 100, value 25 gives 0.25; value 150 clamps to 1.
    if (std::isnan(s))
        return 0.0;
    return zvmath::ClampPassingNaN(s, 0.0, 1.0);
}

// With the default range 0.5 to 2, fraction 0.25 gives pitch 0.875.
float64 soundlinear::Pitch() const { return FrequencyMin + (FrequencyMax - FrequencyMin) * Fraction(); }

float64 soundlinear::Gain() const
{
    // Loudness enters through VolumeModulation plus VolumeOffset. With defaults and loudness 1,
    // fraction 0.25 gives 0.25; before any input arrives value is 0, so the defaults start at gain
    // 0.
    return (VolumeModulation * loudness + VolumeOffset) * (VolumeMin + (VolumeMax - VolumeMin) * Fraction());
}

void soundlinear::Update(const uint8*, float64)
{
    // A sample that failed to load leaves the block silent.
    if (sound)
        KeepLooping(&sound, position, velocity, Pitch(), Gain());
}

void soundlinear::Release() { StopIfPlaying(&sound); }

// ---- value blocks ----

bool soundinput::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // An unlinked InputID is 0 and takes no message.
    if (InputID == 0 || message.Id() != InputID)
        return false;
    ReadFinite(message, value);
    return true;
}

// Input is read on each call, so the output follows the linked value without any Update.
float64 soundmapping::GetOutput() const { return zvmath::InterpolatePiecewiseLinear(Input.Get(), Map); }
