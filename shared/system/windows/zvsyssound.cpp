/*
 * Wraps OpenAL for sound effects. Init opens a device and context and gives them a fresh context
 * number; Shutdown destroys them and resets the number to 0. LoadSound and CreateStreamingSound
 * build effects in caller-owned slots and stamp each effect's OpenAL source and buffers with the
 * current number. Every later call checks that stamp through Live or Usable, so an effect from an
 * earlier context keeps its settings but never reaches OpenAL again. While a test recording is on,
 * each play, update and stop call is captured under a mutex, and effects can be loaded without any
 * device. Sound data is read from and written to .qsb files through the registered
 * zvsoundeffect_data properties.
 */
#include "shared/system/windows/zvsyssound.h"

#include "foundation/zv2file.h"
#include "foundation/zvcompress.h"
#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsysfile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

// ---------------------------------------------------------------------------------------------
// .qsb data

namespace
{
// Names the three zvsoundeffect_data members in the .qsb files: the format text, the sample rate
// and the raw sample bytes.
void RegisterSoundEffectData(zvtypeinfo& type)
{
    zvproperties<zvsoundeffect_data>(type)
        .Variable("format", &zvsoundeffect_data::format)
        .Variable("frequency", &zvsoundeffect_data::frequency)
        .List("data", &zvsoundeffect_data::data);
}
}  // namespace

ZV_REGISTER_RECORD_TYPE(zvsoundeffect_data, RegisterSoundEffectData)

// ---------------------------------------------------------------------------------------------
// module state

namespace
{
constexpr zvstring_literal kTag("zvsyssound");
constexpr const char* kDeviceName = "Generic Software";

struct sound_state
{
    // The mixer thread reads the context while the main thread may shut the layer down.
    std::atomic<ALCdevice*> device{nullptr};
    std::atomic<ALCcontext*> context{nullptr};
    // 0 while there is no context. Each Init takes the next value of contexts_made, so no number
    // is used twice within one process.
    std::atomic<uint64> context_number{0};
    uint64 contexts_made = 0;
    // Effects loaded by LoadSound with OpenAL objects; streaming and recorded effects are not
    // added. The effect destructor removes entries.
    zvslist<zvsoundeffect*> effects;
    // Multiplies every source gain; see SourceGain.
    float64 master_volume = 0.4;
    // Starts false and is not changed in this file; while it is false, play calls set the source
    // up but do not start it.
    bool sound_enabled = false;
    // Subtracted from every positional effect's position before it reaches OpenAL; velocities are
    // sent unchanged.
    zvvector3d listener_origin;

    // The test recording; the mixer thread records its own effect's calls too.
    std::atomic<bool> recording{false};
    std::mutex record_mutex;
    zvslist<zvsound_call> calls;
};

// Never destroyed: effects and the mixer may still be torn down by other exit handlers.
sound_state& State()
{
    // Function-local static initialisation is thread-safe, so whichever thread calls first creates
    // the single state.
    static sound_state* const state = new sound_state();
    return *state;
}

bool NoContext()
{
    return State().context.load() == nullptr;
}

// Objects made in a context that was shut down since are never touched: the layer may have
// started again, and the same ids name other objects there or none.
bool Live(const zvsound_api_record* api)
{
    // Also false while no context exists, so a stale stamp can never match after Shutdown, because
    // the number is then 0.
    return api && !NoContext() && api->context_number == State().context_number.load();
}

float32 SourceGain(const zvsoundeffect& effect)
{
    // Example: master 0.4, base 1.0 and factor 2.5 give a gain of 1.0.
    return float32(State().master_volume * effect.base_volume * effect.volume_factor);
}

void SendPosition(const zvsoundeffect& effect)
{
    const sound_state& state = State();
    const uint32 source = effect.api->source;
    alSource3f(source, AL_POSITION, float32(effect.position.x - state.listener_origin.x),
               float32(effect.position.y - state.listener_origin.y),
               float32(effect.position.z - state.listener_origin.z));
    alSource3f(source, AL_VELOCITY, float32(effect.velocity.x), float32(effect.velocity.y),
               float32(effect.velocity.z));
}

void SendPitchAndGain(const zvsoundeffect& effect)
{
    alSourcef(effect.api->source, AL_PITCH, float32(effect.pitch));
    alSourcef(effect.api->source, AL_GAIN, SourceGain(effect));
}

bool Recording()
{
    return State().recording.load();
}

// The effect behind a slot when the layer can act on it: one with OpenAL objects while there is a
// context, or, while recording, one made without them.
zvsoundeffect* Usable(zvsoundeffect** slot)
{
    // Returns null for a null slot, an empty slot, a stale effect, or an effect without OpenAL
    // objects while no recording is on.
    if (!slot || !*slot)
        return nullptr;
    zvsoundeffect* effect = *slot;
    if (effect->api ? !Live(effect->api) : !Recording())
        return nullptr;
    return effect;
}

// Whether OpenAL may be called for an effect the layer acts on.
bool HasSource(const zvsoundeffect& effect)
{
    return Live(effect.api);
}

// Stores the effect pointer, not a copy. Callers record before checking Usable, so a call is
// captured even when the effect cannot act.
void Record(zvsound_call::kind what, zvsoundeffect** slot, bool loop, const zvvector3d& position,
            const zvvector3d& velocity, float64 pitch, float64 gain)
{
    if (!Recording() || !slot || !*slot)
        return;
    zvsound_call call;
    call.what = what;
    call.effect = *slot;
    call.loop = loop;
    call.position = position;
    call.velocity = velocity;
    call.pitch = pitch;
    call.gain = gain;
    sound_state& state = State();
    const std::lock_guard<std::mutex> lock(state.record_mutex);
    state.calls.Append(call);
}

ALenum FormatOf(const zvstring& format)
{
    // Only these four exact names are known; any other format gives AL_NONE, which LoadSound
    // refuses.
    if (format == zvstring("mono8"))
        return AL_FORMAT_MONO8;
    if (format == zvstring("mono16"))
        return AL_FORMAT_MONO16;
    if (format == zvstring("stereo8"))
        return AL_FORMAT_STEREO8;
    if (format == zvstring("stereo16"))
        return AL_FORMAT_STEREO16;
    return AL_NONE;
}

// Truncation toward zero; NaN and rates beyond the integer range become 0, which OpenAL refuses.
ALsizei FrequencyOf(float32 frequency)
{
    // Example: 22050.7 becomes 22050 and -0.5 becomes 0; exactly 2147483648 is already out of
    // range.
    if (!(frequency > -2147483648.0f && frequency < 2147483648.0f))
        return 0;
    return ALsizei(frequency);
}

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}
}  // namespace

void zvsound_recording::Start()
{
    // Calls from an earlier recording are dropped before the new one starts.
    Clear();
    State().recording.store(true);
}

void zvsound_recording::Stop()
{
    State().recording.store(false);
}

bool zvsound_recording::IsOn()
{
    return Recording();
}

zvslist<zvsound_call> zvsound_recording::Calls()
{
    sound_state& state = State();
    const std::lock_guard<std::mutex> lock(state.record_mutex);
    // Returns a copy made under the lock, so the caller can read it while the mixer keeps
    // appending.
    return state.calls;
}

void zvsound_recording::Clear()
{
    sound_state& state = State();
    const std::lock_guard<std::mutex> lock(state.record_mutex);
    state.calls.Clear();
}

bool zvsyssound::HasContext()
{
    return !NoContext();
}

uint64 zvsyssound::ContextNumber()
{
    return State().context_number.load();
}

const zvslist<zvsoundeffect*>& zvsyssound::GetEffects()
{
    return State().effects;
}

float64 zvsyssound::GetMasterVolume()
{
    return State().master_volume;
}

bool zvsyssound::IsSoundEnabled()
{
    return State().sound_enabled;
}

zvvector3d zvsyssound::GetListenerOrigin()
{
    return State().listener_origin;
}

// ---------------------------------------------------------------------------------------------
// start-up and shutdown

int32 zvsyssound::Init()
{
    sound_state& state = State();
    zvlog::Print(false, kTag, "(zvsyssound=");
    // Clears any pending error so that later checks see only errors from this start-up.
    alGetError();

    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE)
    {
        zvlog::Print(false, kTag, "(default=%s) ", TextOrEmpty(alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER)));
        // A list of names, each zero-terminated, ended by an empty one.
        const char* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
        // Stops at the empty name that ends the list, or at once if the query returned null.
        for (int32 index = 0; names && *names; ++index)
        {
            zvlog::Print(false, kTag, "(%d:%s) ", index, names);
            names += std::strlen(names) + 1;
        }
    }

    // Linux has no device of that name; the default device stands in for it.
    ALCdevice* device = alcOpenDevice(kDeviceName);
    if (!device)
    {
        // Clears the failed open's error, so the error logged below belongs to the second attempt.
        alcGetError(nullptr);
        device = alcOpenDevice(nullptr);
    }
    if (!device)
    {
        zvcompress::LogError("alcopendevice = %d\n", int64(alcGetError(nullptr)));
        return -2;
    }
    state.device.store(device);

    // A zero-terminated key and value list: 44100 Hz mixing and 64 mono sources.
    const ALCint attributes[] = {ALC_FREQUENCY, 44100, ALC_MONO_SOURCES, 64, ALC_SYNC, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context)
    {
        zvcompress::LogError("alccontext failed (%d)\n", int64(alcGetError(device)));
        return -3;
    }
    alcMakeContextCurrent(context);

    ALCint major = 0;
    ALCint minor = 0;
    alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
    alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
    zvlog::Print(false, kTag, "(version=%d.%d) ", int32(major), int32(minor));
    zvlog::Print(false, kTag, "(%s)) ", TextOrEmpty(alGetString(AL_VERSION)));

    alListenerf(AL_GAIN, 1.0f);
    alDopplerFactor(1.0f);
    alSpeedOfSound(343.0f);
    // Sources fade by inverse distance, using the reference distance and rolloff that LoadSound
    // sets on each source.
    alDistanceModel(AL_INVERSE_DISTANCE);
    // Published last: the mixer thread starts using OpenAL as soon as it sees the context.
    state.context_number.store(++state.contexts_made);
    // The number is stored before the context, so a thread that sees the context also sees its
    // number.
    state.context.store(context);
    return 1;
}

int32 zvsyssound::Shutdown()
{
    sound_state& state = State();
    ALCcontext* context = state.context.load();
    if (!context)
        return 1;
    zvlog::Print(false, kTag, "shutting down...");
    // The context is cleared and the number zeroed before OpenAL is torn down, so Live is false
    // for every effect from then on; those effects keep their records, and their destructors only
    // free them.
    state.context.store(nullptr);
    state.context_number.store(0);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    // The exchange takes the device out of the state as it closes it.
    alcCloseDevice(state.device.exchange(nullptr));
    zvlog::Print(false, kTag, " done\n");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// .qsb files

bool zvsyssound::LoadSoundData(const zvstring& path, zvsoundeffect_data& data)
{
    // A negative size means the file does not exist.
    if (zvsysfile::GetFileSize(path) < 0)
    {
        zvfile_properties::LogError("(sound file '%s' not found)\n", path);
        return false;
    }
    zvslist<uint8> bytes;
    // The bytes list is only working space for the reader; the result lands in data.
    return zv2file::LoadFile(bytes, path, {zvsoundeffect_data::StaticTypeInfo(), &data}, zvstring());
}

bool zvsyssound::SaveSoundData(const zvstring& path, const zvsoundeffect_data& data, bool compressed)
{
    // Data without sample bytes is refused before any file is written.
    if (!data.data.HasItems())
    {
        zvfile_properties::LogError("(unable to save sound '%s', no memory block exists)\n", path);
        return false;
    }
    zvslist<uint8> bytes;
    // The writers take a mutable object but only read it.
    return zv2file::SaveBinaryFile(bytes, path, zvsoundeffect_data::StaticTypeInfo(),
                                   const_cast<zvsoundeffect_data*>(&data), compressed, zvstring());
}

// ---------------------------------------------------------------------------------------------
// loading

int32 zvsyssound::LoadSound(zvsoundeffect** slot, const zvstring& sound_name, const zvstring& second_folder,
                            const zvstring& first_folder, bool verbose, float64 reference_distance_factor,
                            float64 base_volume)
{
    const bool device = !NoContext();
    if ((!device && !Recording()) || !slot)
        return -1;
    if (verbose)
        zvlog::Print(false, kTag, "loading sound '%s'=", sound_name);

    // The last four characters, taken as the extension, are replaced: "engine.wav" becomes
    // "engine.qsb". A name of four characters or fewer keeps none of them and becomes ".qsb".
    const int64 stem = sound_name.Length() > 4 ? sound_name.Length() - 4 : 0;
    const zvstring file_name = sound_name.Left(stem) + zvstring(".qsb");
    // The first folder wins whenever the file exists there, even if it is empty; the second is
    // tried only when it does not.
    zvstring path = first_folder + file_name;
    if (zvsysfile::GetFileSize(path) < 0)
        path = second_folder + file_name;

    zvsoundeffect_data data;
    // Missing and empty files are both refused here, before the reader runs.
    if (zvsysfile::GetFileSize(path) < 1 || !LoadSoundData(path, data))
    {
        zvfile_properties::LogError("(wav loading (%s) not supported)\n", path);
        return -2;
    }

    const ALenum format = FormatOf(data.format);
    if (format == AL_NONE)
    {
        zvlog::Print(true, kTag, "sound '%s' has unknown format ('%s')\n", path, data.format);
        return -2;
    }

    // Reached only while recording with no context. The old effect is replaced, but the new one
    // has no api and is not listed.
    if (!device)
    {
        // Recorded without a device: the effect carries its settings but no OpenAL objects.
        delete *slot;
        zvsoundeffect* effect = new zvsoundeffect();
        effect->name = sound_name;
        effect->volume_factor = 1.0;
        effect->base_volume = base_volume;
        *slot = effect;
        if (verbose)
            zvlog::Print(false, kTag, "(format='%s')  (datasize=%u)  (frequency=%.2f)  (recorded) ok\n", data.format,
                         uint32(data.data.count), data.frequency);
        return 1;
    }

    // An error left by an earlier call must not count against this upload.
    alGetError();
    const uint32 size = uint32(data.data.count);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes, and the rate goes through FrequencyOf, so a bad rate shows up in the
    // error check below.
    alBufferData(buffer, format, data.data.items, ALsizei(size), FrequencyOf(data.frequency));
    if (const ALenum error = alGetError(); error != AL_NO_ERROR)
    {
        zvlog::Print(true, kTag, "failed to init sound '%s' (error=%d)\n", path, int32(error));
        // alGenBuffers itself may have failed, leaving no valid buffer to delete.
        if (alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
        return -1;
    }
    if (verbose)
        zvlog::Print(false, kTag, "(format='%s')  (datasize=%u)  (frequency=%.2f)  ", data.format, size,
                     data.frequency);

    ALuint source = 0;
    alGenSources(1, &source);
    // On failure the buffer is freed and the slot keeps its previous effect.
    if (alGetError() != AL_NO_ERROR)
    {
        zvlog::Print(true, "zvimage", "(algensources)");
        alDeleteBuffers(1, &buffer);
        return -3;
    }

    // The old effect is deleted only after the new OpenAL objects exist, so a failed load never
    // empties the slot.
    delete *slot;
    *slot = nullptr;
    zvsoundeffect* effect = new zvsoundeffect();
    effect->name = sound_name;
    effect->volume_factor = 1.0;
    effect->base_volume = base_volume;
    effect->api = new zvsound_api_record();
    effect->api->source = source;
    effect->api->buffers.Append(buffer);
    // Stamps the objects with the current context, so Live rejects them after a Shutdown.
    effect->api->context_number = State().context_number.load();
    *slot = effect;

    alSourcei(source, AL_BUFFER, ALint(buffer));
    // Example: a factor of 1 gives full volume up to 10 units, then inverse fading at rolloff 0.5.
    alSourcef(source, AL_REFERENCE_DISTANCE, float32(10.0 * reference_distance_factor));
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.5f);

    zvslist<zvsoundeffect*>& effects = State().effects;
    effects.Append(effect);
    if (verbose)
        zvlog::Print(false, kTag, "(%u) ok\n", uint64(effects.count));
    return 1;
}

void zvsyssound::CreateStreamingSound(zvsoundeffect** slot)
{
    // Streaming needs real OpenAL objects, so unlike LoadSound it does nothing while only
    // recording.
    if (NoContext() || !slot)
        return;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        zvlog::Print(true, "zvimage", "(algensources)");
        return;
    }
    // If buffer creation fails, the source is deleted and the slot keeps its previous effect.
    ALuint buffers[kStreamingBufferCount] = {};
    alGenBuffers(kStreamingBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        zvlog::Print(true, "zvimage", "(algenbuffers)");
        alDeleteSources(1, &source);
        return;
    }

    delete *slot;
    *slot = nullptr;
    zvsoundeffect* effect = new zvsoundeffectstreaming();
    effect->name = zvstring("streaming sound");
    effect->base_volume = 1.0;
    effect->volume_factor = 1.0;
    effect->api = new zvsound_api_record();
    effect->api->source = source;
    effect->api->context_number = State().context_number.load();
    *slot = effect;

    // 64 silent stereo frames each, so the queue can start before the first mixed block.
    static const uint8 silence[256] = {};
    // Each silent buffer is kept in the record and queued, but the source is not started here;
    // KeepPlaying starts it once buffers are queued.
    for (const ALuint buffer : buffers)
    {
        effect->api->buffers.Append(buffer);
        alBufferData(buffer, AL_FORMAT_STEREO16, silence, ALsizei(sizeof(silence)), kStreamingFrequency);
        alSourceQueueBuffers(source, 1, &buffer);
    }
}

// ---------------------------------------------------------------------------------------------
// effects

zvsound_api_record::zvsound_api_record()
{
    // The record's buffer list gets room for 16 ids up front; if that allocation fails, the
    // capacity stays 0.
    buffers.items = static_cast<uint32*>(zvmemory::Allocate(16 * sizeof(uint32), "zvslist", false));
    buffers.capacity = buffers.items ? 16 : 0;
}

// Like the other class allocators below, this takes memory from zvmemory and throws std::bad_alloc
// when none is available, as operator new must; the matching delete returns it to zvmemory.
void* zvsound_api_record::operator new(std::size_t size)
{
    if (void* block = zvmemory::Allocate(size, "sound_api_stuff", true))
        return block;
    throw std::bad_alloc();
}

void zvsound_api_record::operator delete(void* block)
{
    zvmemory::Free(block);
}

void* zvsoundeffect::operator new(std::size_t size)
{
    if (void* block = zvmemory::Allocate(size, "zvsyssound::zvsoundeffect", true))
        return block;
    throw std::bad_alloc();
}

void zvsoundeffect::operator delete(void* block)
{
    zvmemory::Free(block);
}

void* zvsoundeffectstreaming::operator new(std::size_t size)
{
    if (void* block = zvmemory::Allocate(size, "zvsyssound::zvsoundeffectstreaming", true))
        return block;
    throw std::bad_alloc();
}

void zvsoundeffectstreaming::operator delete(void* block)
{
    zvmemory::Free(block);
}

zvsoundeffect::~zvsoundeffect()
{
    // OpenAL objects are deleted only while they belong to the current context; stale ids may now
    // name other objects.
    if (Live(api))
    {
        // The source first: a buffer still attached to it cannot be deleted.
        alDeleteSources(1, &api->source);
        for (uint32& buffer : api->buffers)
            alDeleteBuffers(1, &buffer);
        api->source = 0;
        api->buffers.Clear();
    }
    // Out of the list whatever became of the context: the list must not keep a freed effect.
    if (api)
    {
        zvslist<zvsoundeffect*>& effects = State().effects;
        for (int64 i = 0; i < effects.count; ++i)
        {
            if (effects[i] != this)
                continue;
            // Later entries are shifted down one place to keep their order.
            for (int64 k = i + 1; k < effects.count; ++k)
                effects[k - 1] = effects[k];
            --effects.count;
            break;
        }
    }
    delete api;
    api = nullptr;
}

// Examples: 3.0 gives 2.5 and -1 gives 0. NaN passes through unchanged, because both comparisons
// are false.
float64 zvsoundeffect::ClampVolumeFactor(float64 factor)
{
    if (factor < 0.0)
        return 0.0;
    if (factor > 2.5)
        return 2.5;
    return factor;
}

namespace
{
void StartPositional(zvsoundeffect& effect, bool loop, const zvvector3d& position, const zvvector3d& velocity,
                     float64 pitch, float64 volume_factor)
{
    // The effect's fields are set before the source check, so effects without a live source still
    // carry the requested state.
    effect.playing = true;
    effect.loop = loop;
    effect.positional = true;
    effect.position = position;
    effect.velocity = velocity;
    effect.pitch = pitch;
    effect.volume_factor = zvsoundeffect::ClampVolumeFactor(volume_factor);
    if (!HasSource(effect))
        return;

    const uint32 source = effect.api->source;
    SendPosition(effect);
    SendPitchAndGain(effect);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A non-relative source is placed in world space, relative to the listener origin sent by
    // SendPosition.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    if (State().sound_enabled)
        alSourcePlay(source);
}

void StartRelative(zvsoundeffect& effect, bool loop, float64 pitch, float64 volume_factor)
{
    effect.playing = true;
    effect.loop = loop;
    effect.positional = false;
    effect.pitch = pitch;
    effect.volume_factor = zvsoundeffect::ClampVolumeFactor(volume_factor);
    if (!HasSource(effect))
        return;

    const uint32 source = effect.api->source;
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    SendPitchAndGain(effect);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Relative mode at the origin keeps the source on the listener, so listener movement never
    // changes it.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (State().sound_enabled)
        alSourcePlay(source);
}

void Halt(zvsoundeffect& effect)
{
    // IsPlaying may query OpenAL and clear the flag of a finished single shot, in which case there
    // is nothing to stop.
    if (!effect.IsPlaying())
        return;
    effect.playing = false;
    if (HasSource(effect))
        alSourceStop(effect.api->source);
}
}  // namespace

void zvsoundeffect::Play3D(zvsoundeffect** slot, bool loop, const zvvector3d& position, const zvvector3d& velocity,
                           float64 pitch, float64 volume_factor)
{
    Record(zvsound_call::kind::play3d, slot, loop, position, velocity, pitch, volume_factor);
    if (zvsoundeffect* effect = Usable(slot))
        StartPositional(*effect, loop, position, velocity, pitch, volume_factor);
}

void zvsoundeffect::Play2D(zvsoundeffect** slot, bool loop, float64 pitch, float64 volume_factor)
{
    Record(zvsound_call::kind::play2d, slot, loop, {}, {}, pitch, volume_factor);
    if (zvsoundeffect* effect = Usable(slot))
        StartRelative(*effect, loop, pitch, volume_factor);
}

void zvsoundeffect::Update3D(zvsoundeffect** slot, const zvvector3d& position, const zvvector3d& velocity,
                             float64 pitch, float64 volume_factor)
{
    // The loop flag recorded is the effect's current one, since an update does not change it.
    Record(zvsound_call::kind::update3d, slot, slot && *slot && (*slot)->loop, position, velocity, pitch,
           volume_factor);
    zvsoundeffect* effect = Usable(slot);
    if (!effect)
        return;
    effect->position = position;
    effect->velocity = velocity;
    effect->pitch = pitch;
    effect->volume_factor = ClampVolumeFactor(volume_factor);
    if (!HasSource(*effect))
        return;
    SendPosition(*effect);
    SendPitchAndGain(*effect);
}

void zvsoundeffect::Update2D(zvsoundeffect** slot, float64 pitch, float64 volume_factor)
{
    Record(zvsound_call::kind::update2d, slot, slot && *slot && (*slot)->loop, {}, {}, pitch, volume_factor);
    zvsoundeffect* effect = Usable(slot);
    if (!effect)
        return;
    // A positional effect asked to update in 2D is stopped and restarted as a relative one,
    // keeping its loop flag; this also starts it if it had stopped.
    if (effect->positional)
    {
        Halt(*effect);
        StartRelative(*effect, effect->loop, pitch, volume_factor);
        return;
    }
    effect->pitch = pitch;
    effect->volume_factor = ClampVolumeFactor(volume_factor);
    // Pitch and gain reach OpenAL only while sound is enabled and the effect is playing; otherwise
    // only the fields change.
    if (HasSource(*effect) && State().sound_enabled && effect->playing)
        SendPitchAndGain(*effect);
}

void zvsoundeffect::Stop(zvsoundeffect** slot)
{
    if (slot && *slot)
    {
        // The recorded values are the effect's current settings, because a stop carries none of
        // its own.
        const zvsoundeffect& effect = **slot;
        Record(zvsound_call::kind::stop, slot, effect.loop, effect.position, effect.velocity, effect.pitch,
               effect.volume_factor);
    }
    if (zvsoundeffect* effect = Usable(slot))
        Halt(*effect);
}

bool zvsoundeffect::IsPlaying()
{
    // A looping effect counts as playing from its flag alone, without asking OpenAL.
    if (loop && playing)
        return true;
    if (!api)
    {
        // Made by the recording: nothing is ever heard, so a single shot is over at once.
        playing = false;
        return false;
    }
    // A stale effect reports false but keeps its flag.
    if (!Live(api))
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(api->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return true;
    playing = false;
    return false;
}

bool zvsoundeffect::HasLiveSource(const zvsoundeffect* effect)
{
    return effect && Live(effect->api);
}

bool zvsoundeffect::HasProcessedBuffers(zvsoundeffect* effect)
{
    if (!HasLiveSource(effect))
        return false;
    ALint processed = 0;
    alGetSourcei(effect->api->source, AL_BUFFERS_PROCESSED, &processed);
    return processed > 0;
}

void zvsoundeffect::KeepPlaying(zvsoundeffect* effect)
{
    if (!HasLiveSource(effect))
        return;
    const uint32 source = effect->api->source;
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // A source that ran out of queued data stops; it is started again once buffers are queued.
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(source);
}

// Recycles one processed buffer: it is unqueued, refilled with the block and queued at the end.
// Example: 256 int16 samples give 512 bytes, which is 128 stereo frames. If no buffer has been
// processed yet, the block is dropped.
void zvsoundeffect::QueueBuffer(zvsoundeffect* effect, const zvslist<int16>& block)
{
    if (!block.HasItems() || !HasProcessedBuffers(effect))
        return;
    const uint32 source = effect->api->source;
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, block.items, ALsizei(block.count * 2), zvsyssound::kStreamingFrequency);
    alSourceQueueBuffers(source, 1, &buffer);
}
