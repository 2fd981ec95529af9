/*
 * Sampled sounds driven by linked inputs, plus helpers that read message payloads and vet sound
 * file paths before loading. sound_object holds the sample, its position and velocity from the
 * pump, and its volume and pitch inputs. The loop types call PlayLoop each Update to play it flat
 * inside the cockpit or positioned outside; the shot types start it once per trigger. sound_file
 * and sound_radio drive a stream instead, setting its volume and, for the radio, the text it
 * speaks. Every load goes through IsInsideFolders, which refuses absolute paths and any ".."
 * component.
 */
#include "avionics/cockpit/sound_objects.h"

#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "shared/system/windows/zvsound_streaming.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsyssound.h"
#include "simulation/aerodynamics/aircraft.h"

#include <cmath>
#include <cstring>

namespace
{
// Log tag for refused sound files.
constexpr zvstring_literal kTag("zvsound");

void RegisterObject(zvtypeinfo& type)
{
    zvproperties<sound_object>(type)
        .MessageId("PositionID", &sound_object::PositionID)
        .MessageId("VelocityID", &sound_object::VelocityID)
        .Variable("InputVolume", &sound_object::InputVolume)
        .Variable("InputPitch", &sound_object::InputPitch)
        .Variable("SoundFile", &sound_object::SoundFile)
        .Variable("Internal", &sound_object::Internal)
        .Variable("External", &sound_object::External);
}

// These types add no properties beyond those of sound_object.
void RegisterNothing(zvtypeinfo&) {}

void RegisterMulti(zvtypeinfo& type)
{
    zvproperties<sound_multi>(type).Variable("InputTrigger", &sound_multi::InputTrigger);
}

void RegisterSingle(zvtypeinfo& type)
{
    zvproperties<soundsingle>(type)
        .Variable("InputTrigger", &soundsingle::InputTrigger)
        .Variable("Threshold", &soundsingle::Threshold)
        .Variable("Direction", &soundsingle::Direction);
}

void RegisterRadio(zvtypeinfo& type)
{
    zvproperties<sound_radio>(type)
        .MessageId("InputID", &sound_radio::InputID)
        .Variable("Channel", &sound_radio::Channel);
}

// Both slash forms count, so either path style splits the same way.
bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }
}  // namespace

ZV_REGISTER_TYPE(sound_object, zvsound, RegisterObject)
ZV_REGISTER_TYPE(soundloop, sound_object, RegisterNothing)
ZV_REGISTER_TYPE(sound_navaid, sound_object, RegisterNothing)
ZV_REGISTER_TYPE(soundloop_warning, sound_object, RegisterNothing)
ZV_REGISTER_TYPE(sound_multi, sound_object, RegisterMulti)
ZV_REGISTER_TYPE(soundsingle, sound_object, RegisterSingle)
ZV_REGISTER_TYPE(sound_file, sound_object, RegisterNothing)
ZV_REGISTER_TYPE(sound_radio, sound_object, RegisterRadio)

// ---- shared helpers ----

bool sound_support::ReadDoubles(const zvmessagepump_iterator& message, float64* out, int32 n)
{
    // Needs n > 0, a payload and at least n * 8 bytes; the bytes are copied raw, so sender and
    // reader must share the float64 layout.
    const uint64 size = uint64(n) * sizeof(float64);
    if (n <= 0 || message.PayloadSize() < size || !message.Payload())
        return false;
    std::memcpy(out, message.Payload(), size);
    return true;
}

void sound_support::TakePosition(const zvmessagepump_iterator& message, zvvector3d& position)
{
    float64 v[3];
    // A short message leaves the position unchanged.
    if (ReadDoubles(message, v, 3))
        zvmath::StoreIfFinite3({v[0], v[1], v[2]}, position);
}

zvvector3d sound_support::ReadVelocity(const zvmessagepump_iterator& message)
{
    float64 v[3];
    zvvector3d velocity;
    // A short message yields a default zvvector3d, which sound_object stores directly while the
    // sound blocks blend it in.
    if (ReadDoubles(message, v, 3))
        zvmath::StoreIfFinite3({v[0], v[1], v[2]}, velocity);
    return velocity;
}

bool sound_support::IsInsideFolders(const zvstring& file, const zvstring& owner)
{
    const int64 n = file.Length();
    // Absolute paths are refused: a leading slash or backslash here, a drive letter with colon
    // below.
    bool inside = !(n > 0 && IsSeparator(file[0]));
    if (n > 1 && file[1] == u':' &&
        ((file[0] >= u'a' && file[0] <= u'z') || (file[0] >= u'A' && file[0] <= u'Z')))
        inside = false;
    // Components between separators; ".." alone climbs out of the folder.
    for (int64 start = 0; inside && start <= n;)
    {
        int64 end = start;
        while (end < n && !IsSeparator(file[end]))
            ++end;
        // Each component is checked, including an empty one after a trailing separator. Example:
        // 'engines/../x.wav' meets '..' and is refused, while 'a..b.wav' passes since its
        // component is longer than two.
        if (end - start == 2 && file[start] == u'.' && file[start + 1] == u'.')
            inside = false;
        start = end + 1;
    }
    if (!inside)
        zvlog::Print(true, kTag, "sound file '%s' of '%s' lies outside the aircraft folders, not loaded\n", file,
                     owner);
    return inside;
}

void sound_support::LoadChecked(zvsoundeffect** slot, const zvstring& file, const zvstring& owner,
                                const zvstring& first_folder, const zvstring& second_folder,
                                float64 reference_distance_factor, float64 base_volume)
{
    // An empty or refused name loads nothing and leaves *slot as it was.
    if (file.IsEmpty() || !IsInsideFolders(file, owner))
        return;
    zvsyssound::LoadSound(slot, file, second_folder, first_folder, false, reference_distance_factor, base_volume);
}

// ---- sound_object ----

sound_object::sound_object()
{
    // Unlinked, the sample plays at its recorded loudness and pitch.
    InputVolume.SetConstant(1.0);
    InputPitch.SetConstant(1.0);
}

// The object owns the sample; Release in the subclasses only stops it.
sound_object::~sound_object() { delete sound; }

bool sound_object::ReceiveMessage(const zvmessagepump_iterator& message)
{
    const uint32 id = message.Id();
    // Unlinked ids stay 0 and match nothing.
    if (PositionID != 0 && id == PositionID)
    {
        sound_support::TakePosition(message, position);
        return true;
    }
    if (VelocityID != 0 && id == VelocityID)
    {
        // Replaced outright, unlike the smoothed velocity of the sound blocks.
        velocity = sound_support::ReadVelocity(message);
        return true;
    }
    return false;
}

void sound_object::LoadSounds(const zvstring& first_folder, const zvstring& second_folder)
{
    sound_support::LoadChecked(&sound, SoundFile, Name, first_folder, second_folder, 1.0, 1.0);
}

// sound must be loaded; each caller checks. Inside, only Internal sounds play, flat; outside, only
// External ones, positioned. A sample playing in the other mode is restarted, not updated, so
// moving the view in or out switches it over; with neither allowed it stops.
void sound_object::PlayLoop(bool interior, float64 pitch, float64 gain)
{
    if (interior && Internal)
    {
        if (sound->IsPlaying() && !sound->Is3D())
            zvsoundeffect::Update2D(&sound, pitch, gain);
        else
            zvsoundeffect::Play2D(&sound, true, pitch, gain);
        return;
    }
    if (!interior && External)
    {
        if (sound->IsPlaying() && sound->Is3D())
            zvsoundeffect::Update3D(&sound, position, velocity, pitch, gain);
        else
            zvsoundeffect::Play3D(&sound, true, position, velocity, pitch, gain);
        return;
    }
    StopPlaying();
}

void sound_object::StopPlaying()
{
    if (sound && sound->IsPlaying())
        zvsoundeffect::Stop(&sound);
}

// ---- loops ----

void soundloop::Update(const uint8* listener_state, float64)
{
    // An unloaded sample leaves the loop silent.
    if (!sound)
        return;
    const float64 pitch = InputPitch.Get();
    const float64 gain = InputVolume.Get();
    PlayLoop(sound_support::IsInterior(listener_state), pitch, gain);
}

void soundloop::Release() { StopPlaying(); }

// Same behaviour as soundloop.
void sound_navaid::Update(const uint8* listener_state, float64)
{
    if (!sound)
        return;
    const float64 pitch = InputPitch.Get();
    const float64 gain = InputVolume.Get();
    PlayLoop(sound_support::IsInterior(listener_state), pitch, gain);
}

void sound_navaid::Release() { StopPlaying(); }

void soundloop_warning::Update(const uint8* listener_state, float64 dt)
{
    if (!sound)
        return;
    const float64 pitch = InputPitch.Get();
    const float64 gain = InputVolume.Get();
    // timer -1 arms the warning; the first audible frame loads kDuration, which dt counts down
    // while it plays. Once at or below 0 it stays, as long as one step's dt does not carry it
    // below -0.5, so the warning sounds once per rise and rearms only when the gain falls to
    // kSilentGain.
    if (gain <= kSilentGain)
        timer = -1.0;
    else if (timer < -0.5)
        timer = kDuration;
    else if (timer > 0.0)
        timer -= dt;
    if (timer > 0.0)
        PlayLoop(sound_support::IsInterior(listener_state), pitch, gain);
    else
        StopPlaying();
}

void soundloop_warning::Release() { StopPlaying(); }

// ---- shots ----

void sound_multi::Update(const uint8* listener_state, float64)
{
    const float64 c = InputTrigger.Get();
    const bool audible = sound && ViewAllows(sound_support::IsInterior(listener_state));
    // A new shot starts only when the trigger climbs more than kStep above the last mark. The mark
    // rises even when inaudible, so that rise is used up; otherwise a playing shot follows
    // position and inputs.
    if (c - kStep > last_trigger)
    {
        if (audible)
            zvsoundeffect::Play3D(&sound, false, position, velocity, InputPitch.Get(), InputVolume.Get());
        last_trigger = c;
        return;
    }
    // A falling trigger does not lower the mark.
    if (audible)
        zvsoundeffect::Update3D(&sound, position, velocity, InputPitch.Get(), InputVolume.Get());
}

void soundsingle::Update(const uint8* listener_state, float64)
{
    const float64 c = InputTrigger.Get();
    const float64 t = Threshold;
    const float64 l = last_input;
    // Crossings are strict: a value exactly on Threshold is neither, and as the next last_input it
    // blocks the following crossing too. Example, Threshold 0.5, Direction 1: 0.2 to 0.8 plays and
    // sets fired, 0.8 to 0.3 rearms.
    const bool rising = l < t && c > t;
    const bool falling = l > t && c < t;
    const bool audible = sound && ViewAllows(sound_support::IsInterior(listener_state));
    if (!fired)
    {
        if (Direction > 0 ? rising : falling)
        {
            if (audible)
                zvsoundeffect::Play3D(&sound, false, position, velocity, InputPitch.Get(), InputVolume.Get());
            // Set even when inaudible, so the crossing is consumed.
            fired = true;
        }
    }
    else
    {
        if (Direction > 0 ? falling : rising)
            fired = false;
        if (audible)
            zvsoundeffect::Update3D(&sound, position, velocity, InputPitch.Get(), InputVolume.Get());
    }
    last_input = c;
}

// ---- mixer sounds ----

sound_file::sound_file() : stream(new zvsound_stream(zvstring("single"))) {}

sound_file::~sound_file() { delete stream; }

void sound_file::LoadSounds(const zvstring& first_folder, const zvstring& second_folder)
{
    if (SoundFile.IsEmpty() || !sound_support::IsInsideFolders(SoundFile, Name))
        return;
    zvstring name = SoundFile;
    // '.qsb' goes before the last four characters: 'engine.wav' becomes 'engine.qsb.wav'.
    name.Insert(zvstring(".qsb"), name.Length() - 4);
    zvstring path = first_folder + name;
    // first_folder is tried first; a negative size from the query falls back to second_folder.
    if (zvsysfile::GetFileSize(path) < 0)
        path = second_folder + name;
    stream->LoadClip(path);
}

// Update only sets the stream's volume, and Release mutes it rather than stopping it.
void sound_file::Update(const uint8*, float64) { stream->SetVolume(InputVolume.Get()); }

void sound_file::Release() { stream->SetVolume(0.0); }

sound_radio::sound_radio() : stream(new zvsound_stream(zvstring("speech"))) {}

sound_radio::~sound_radio() { delete stream; }

bool sound_radio::ReceiveMessage(const zvmessagepump_iterator& message)
{
    if (InputID == 0 || message.Id() != InputID)
        return false;
    // The payload is narrow text ending at the first zero byte or at its size, whichever comes
    // first; no payload gives empty text.
    const char* bytes = reinterpret_cast<const char*>(message.Payload());
    const uint32 size = bytes ? message.PayloadSize() : 0;
    text.AssignNarrow(int64(strnlen(bytes ? bytes : "", size)), bytes ? bytes : "");
    return true;
}

void sound_radio::Update(const uint8*, float64)
{
    // Volume follows the input each frame; after the text check, the aircraft's Channel value
    // reads 1 while the stream speaks and 0 otherwise.
    stream->SetVolume(InputVolume.Get());
    // Text goes to the stream only when it changes, so a repeated message is not sent again.
    if (text != last_text)
    {
        stream->SetSpeechText(text);
        last_text = text;
    }
    // The aircraft ignores a channel beyond its shared values.
    if (aircraft_link)
        aircraft_link->SetValue(Channel, stream->IsSpeaking() ? 1.0 : 0.0);
}

void sound_radio::Release() { stream->SetVolume(0.0); }
