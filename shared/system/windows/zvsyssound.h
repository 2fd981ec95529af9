#pragma once
// The engine's OpenAL layer: the device and context of the module "zvsyssound", the .qsb sound
// data, and the playable effects the sound elements drive every frame. Without a device every
// operation does nothing.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"

#include <cstddef>

// The root object of a .qsb file: samples exactly as OpenAL takes them (8-bit unsigned or 16-bit
// signed little-endian, stereo interleaved left, right).
struct zvsoundeffect_data
{
    ZV_DECLARE_RECORD_TYPE(zvsoundeffect_data)

    zvstring format;  // "mono8", "mono16", "stereo8" or "stereo16"
    float32 frequency = 0;
    zvslist<uint8> data;
};

// The OpenAL objects behind one effect.
struct zvsound_api_record
{
    zvsound_api_record();  // room for 16 buffer ids

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    uint32 source = 0;
    zvslist<uint32> buffers;
    // The layer's context they were made in (zvsyssound::ContextNumber): ids of an earlier context
    // name nothing, or another effect's objects, in a later one.
    uint64 context_number = 0;
};

// One playable sound. Callers keep a pointer per sound and pass its address (the effect slot);
// an empty slot makes every operation do nothing.
class zvsoundeffect
{
public:
    zvsoundeffect() = default;
    virtual ~zvsoundeffect();

    zvsoundeffect(const zvsoundeffect&) = delete;
    zvsoundeffect& operator=(const zvsoundeffect&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    static void Play3D(zvsoundeffect** slot, bool loop, const zvvector3d& position, const zvvector3d& velocity,
                       float64 pitch, float64 volume_factor);
    static void Play2D(zvsoundeffect** slot, bool loop, float64 pitch, float64 volume_factor);
    // Sends the new values without starting or stopping the source.
    static void Update3D(zvsoundeffect** slot, const zvvector3d& position, const zvvector3d& velocity, float64 pitch,
                         float64 volume_factor);
    // An effect last played positionally is restarted listener-relative with its loop flag.
    static void Update2D(zvsoundeffect** slot, float64 pitch, float64 volume_factor);
    static void Stop(zvsoundeffect** slot);

    // A looping effect that was started counts as playing; otherwise OpenAL is asked, and a source
    // that stopped clears the playing flag. A recorded effect without OpenAL objects never plays
    // once: only its loop counts.
    bool IsPlaying();
    bool Is3D() const { return positional; }

    // Whether the effect's OpenAL objects belong to the context now in place.
    static bool HasLiveSource(const zvsoundeffect* effect);

    // Queued playback of the streaming variant (used by the mixer thread only).
    static bool HasProcessedBuffers(zvsoundeffect* effect);
    static void KeepPlaying(zvsoundeffect* effect);
    // Refills one processed buffer with stereo 16-bit samples at 44100 Hz and queues it again.
    static void QueueBuffer(zvsoundeffect* effect, const zvslist<int16>& block);

    // Clamped on every store.
    static float64 ClampVolumeFactor(float64 factor);

    bool loop = false;
    bool playing = false;
    bool positional = false;
    float64 pitch = 1.0;
    float64 volume_factor = 1.0;
    float64 base_volume = 1.0;
    zvvector3d position;
    zvvector3d velocity;
    zvstring name;
    zvsound_api_record* api = nullptr;
};

// The mixer's effect: one source with a queue of buffers; never listed in the layer's effect list.
class zvsoundeffectstreaming final : public zvsoundeffect
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

// One call on a filled effect slot, as the recording keeps it.
struct zvsound_call
{
    enum class kind : int32
    {
        play2d,
        play3d,
        update2d,
        update3d,
        stop,
    };

    kind what = kind::stop;
    const zvsoundeffect* effect = nullptr;
    bool loop = false;    // the flag a play call passes; the effect's own for the other calls
    zvvector3d position;  // zero for the listener-relative calls; the effect's own for stop
    zvvector3d velocity;
    float64 pitch = 0.0;  // as passed, before any clamping; the effect's own for stop
    float64 gain = 0.0;
};

// Switched on by tests only. While it is on, every play, update and stop on a filled slot is kept
// in call order, and without a device LoadSound still reads the file and fills the slot with an
// effect that has no OpenAL objects: its calls change its fields and are kept like the others.
// Sound output is not switched on by it.
class zvsound_recording
{
public:
    // Empties the record and starts keeping calls.
    static void Start();
    static void Stop();
    static bool IsOn();
    // A copy of the calls kept so far (the mixer thread may add its own meanwhile).
    static zvslist<zvsound_call> Calls();
    static void Clear();
};

class zvsyssound
{
public:
    static constexpr int32 kStreamingBufferCount = 8;
    static constexpr int32 kStreamingFrequency = 44100;

    // 1 success, -2 no device, -3 no context.
    static int32 Init();
    static int32 Shutdown();

    // Loads <first folder><name>.qsb (the name's four-character extension replaced), else the same
    // from the second folder. 1 success; -1 no context (and no recording) or OpenAL refused the
    // data; -2 file missing, empty, unreadable or of unknown format; -3 no OpenAL source. On failure
    // the slot is unchanged.
    static int32 LoadSound(zvsoundeffect** slot, const zvstring& sound_name, const zvstring& second_folder,
                           const zvstring& first_folder, bool verbose, float64 reference_distance_factor,
                           float64 base_volume);

    static bool LoadSoundData(const zvstring& path, zvsoundeffect_data& data);
    static bool SaveSoundData(const zvstring& path, const zvsoundeffect_data& data, bool compressed);
    // The name the converter uses for the same writer.
    static bool WriteSoundData(const zvstring& path, const zvsoundeffect_data& data, bool compressed)
    {
        return SaveSoundData(path, data, compressed);
    }

    // Builds the mixer's effect into the slot: one source and 8 buffers queued with silence.
    static void CreateStreamingSound(zvsoundeffect** slot);

    // Module state. Nothing in the system changes volume, switch or origin after start.
    static bool HasContext();
    // Counts the contexts Init has made in this process: that of the one in place, 0 when none is.
    static uint64 ContextNumber();
    static const zvslist<zvsoundeffect*>& GetEffects();
    static float64 GetMasterVolume();
    static bool IsSoundEnabled();
    static zvvector3d GetListenerOrigin();
};
