// Sound conversion: the aircraft's wave files become .qsb sound data, one parallel job per file.
#include "converter/convert_aircraft.h"

#include "converter/convert_aircraft_controller.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsyssound.h"
#include "shared/system/windows/zvsysthread.h"

#include <AL/alext.h>
#include <AL/alut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft_sounds");

// The decoder keeps its state and last error in globals: every call into it holds this lock.
std::mutex decoder_mutex;
bool decoder_ready = false;

// The decoder refuses to work without a current context, though it never uses one. A context on
// a device that plays nothing, current on the decoding thread alone, satisfies it without a sound
// device and without touching the sound layer's context. Null when the library cannot give one;
// decoding then relies on whatever context is current.
ALCcontext* decoding_context = nullptr;
PFNALCSETTHREADCONTEXTPROC set_thread_context = nullptr;

// At exit, before the library's own clean-up complains of a device left open.
void CloseDecodingContext()
{
    std::lock_guard<std::mutex> lock(decoder_mutex);
    ALCdevice* device = alcGetContextsDevice(decoding_context);
    alcDestroyContext(decoding_context);
    alcCloseDevice(device);
    decoding_context = nullptr;
}

void OpenDecodingContext()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") ||
        !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return;
    const auto open_device =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto set_context =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    if (!open_device || !set_context)
        return;
    ALCdevice* device = open_device(nullptr);
    if (!device)
        return;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, 44100, 0};
    decoding_context = alcCreateContext(device, attributes);
    if (!decoding_context)
    {
        alcCloseDevice(device);
        return;
    }
    set_thread_context = set_context;
    std::atexit(CloseDecodingContext);
}

struct decoded_sound
{
    void* samples = nullptr;  // owned by the decoder's allocator
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat frequency = 0;
    ALenum error = ALUT_ERROR_NO_ERROR;

    decoded_sound() = default;
    decoded_sound(const decoded_sound&) = delete;
    decoded_sound& operator=(const decoded_sound&) = delete;
    ~decoded_sound() { std::free(samples); }
};

uint32 Little16(const uint8* p)
{
    return uint32(p[0]) | uint32(p[1]) << 8;
}

uint32 Little32(const uint8* p)
{
    return Little16(p) | Little16(p + 2) << 16;
}

bool IsTag(const uint8* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// The decoder believes every chunk length it reads: a claim past the end makes it read past the
// buffer or allocate the claim. So the chunks are walked here first, the way the decoder walks
// them (a pad byte after an odd chunk unless the file ends), and only the bytes up to the end of
// the data chunk go on to it. Chunks after the data are never read, so they are not judged.
// Returns that length, or 0 with the code the decoder gives for the same fault.
int64 CheckedWaveLength(const uint8* bytes, int64 count, ALenum& error)
{
    if (count >= 4 && !IsTag(bytes, "RIFF"))
    {
        error = ALUT_ERROR_UNSUPPORTED_FILE_TYPE;
        return 0;
    }
    if (count >= 12 && !IsTag(bytes + 8, "WAVE"))
    {
        error = ALUT_ERROR_UNSUPPORTED_FILE_SUBTYPE;
        return 0;
    }
    error = ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA;
    bool have_format = false;
    for (int64 at = 12; count - at >= 8;)
    {
        const uint8* chunk = bytes + at;
        const int64 length = Little32(chunk + 4);
        at += 8;
        if (length > count - at)
            return 0;
        if (IsTag(chunk, "data"))
            return have_format ? at + length : 0;
        if (IsTag(chunk, "fmt "))
        {
            if (length < 16)
                return 0;
            const uint8* field = chunk + 8;
            const uint32 channels = Little16(field + 2);
            const uint32 rate = Little32(field + 4);
            const uint32 bits = Little16(field + 14);
            const uint32 tag = Little16(field);
            // PCM in the four layouts the sound data knows, or 8-bit mu-law, which the decoder
            // widens to 16 bits; anything else it refuses as a subtype or would turn into an
            // unknown format. Block align and byte rate are not read by it, and writers often
            // get them wrong: they are not judged.
            const bool pcm = tag == 1 && (bits == 8 || bits == 16);
            const bool mu_law = tag == 7 && bits == 8;
            if ((!pcm && !mu_law) || (channels != 1 && channels != 2))
            {
                error = ALUT_ERROR_UNSUPPORTED_FILE_SUBTYPE;
                return 0;
            }
            if (rate == 0)
                return 0;
            have_format = true;
        }
        at += length;
        if ((length & 1) && at < count)
            ++at;
    }
    return 0;  // no data chunk
}

// The file is read through the engine's file layer, which finds a name of any case and takes
// paths of any script; the decoder only sees the bytes.
void Decode(const zvstring& path, decoded_sound& sound)
{
    // The decoder takes no more than its size type holds; a larger file is refused before it is
    // read, and the read is capped in case the file grows in between.
    constexpr int64 kLargest = 0x7fffffff;
    zvslist<uint8> bytes;
    const int64 size = zvsysfile::GetFileSize(path);
    const int64 read = size < 1 || size > kLargest ? -1 : zvsysfile::ReadFileRange(path, bytes, 0, kLargest + 1);
    if (read < 1 || read > kLargest)
    {
        sound.error = ALUT_ERROR_IO_ERROR;
        return;
    }
    const int64 length = CheckedWaveLength(bytes.items, read, sound.error);
    if (length == 0)
        return;
    std::lock_guard<std::mutex> lock(decoder_mutex);
    if (decoding_context)
        set_thread_context(decoding_context);
    alutGetError();  // drop an error left by an earlier call, so the one logged is this file's
    sound.samples = alutLoadMemoryFromFileImage(bytes.items, ALsizei(length), &sound.format, &sound.size,
                                                &sound.frequency);
    if (!sound.samples)
        sound.error = alutGetError();
    if (decoding_context)
        set_thread_context(nullptr);
}

const char* FormatName(ALenum format)
{
    switch (format)
    {
    case AL_FORMAT_MONO8: return "mono8";
    case AL_FORMAT_MONO16: return "mono16";
    case AL_FORMAT_STEREO8: return "stereo8";
    case AL_FORMAT_STEREO16: return "stereo16";
    default: return nullptr;
    }
}
}  // namespace

bool convert_aircraft::InitSoundLibrary()
{
    // Set up once per process and kept to its end: a second worker finds it ready.
    std::lock_guard<std::mutex> lock(decoder_mutex);
    if (!decoder_ready)
    {
        decoder_ready = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
        if (decoder_ready)
            OpenDecodingContext();
    }
    if (!decoder_ready)
        zvlog::Print(true, kTag, "alutinitwocontext failed\n");
    return decoder_ready;
}

void convert_aircraft::ConvertSounds(const zvstring& aircraft_name, const convert_texture_paths& paths)
{
    (void)aircraft_name;
    if (Controller->IsStopped())
        return;
    Controller->SetTask(zvstring("Converting sounds"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());

    // Names that differ only in case (possible outside Windows) would write one file from two
    // jobs at once: the first of them is kept.
    zvslist<zvstring> names;
    for (zvstring name : zvsysfile::ListFiles(paths.SourceFolder, zvstring("*.wav"), false, false))
    {
        name.ToLower();
        bool listed = false;
        for (const zvstring& earlier : names)
            listed = listed || earlier == name;
        if (!listed)
            names.Append(name);
    }
    Controller->SetProgressTotal(float64(names.count));

    zvsysthread::ParallelForDynamic(uint64(names.count), 0, [&](uint64 index) {
        const zvstring& name = names[int64(index)];
        if (Controller->IsStopped())
            return;
        NoteJobStart("sound", name);
        const zvstring wave = paths.SourceFolder + name + zvstring(".wav");
        // Listed a moment ago: a wave gone since is missing, not a sound that is current.
        if (zvsysfile::GetFileSize(wave) < 0)
        {
            ReportMissingFile(wave);
            Controller->AddProgress(1);
            return;
        }
        const uint64 wave_time = zvsysfile::GetFileTime(wave);
        const zvstring sound = paths.TargetFolder + name + zvstring(".qsb");
        const uint64 sound_time = zvsysfile::GetFileTime(sound);
        bool update = int64(sound_time) < int64(wave_time);
        // A sound file cut short by an interrupted run is newer than its wave but no sound.
        if (!update && sound_time != 0 && !PropertyFileIntact(sound))
        {
            zvimage::LogInfo("%s cannot be read: made again\n", sound);
            update = true;
        }
        if (update && !Controller->IsStopped())
        {
            Controller->SetItem(name);
            ConvertWav(name, paths);
        }
        Controller->AddProgress(1);
    });
}

bool convert_aircraft::ConvertWav(const zvstring& name, const convert_texture_paths& paths)
{
    const zvstring path = paths.SourceFolder + name + zvstring(".wav");
    decoded_sound sound;
    Decode(path, sound);
    if (!sound.samples && zvsysfile::GetFileSize(path) < 0)
    {
        ReportMissingFile(path);
        return false;
    }
    if (!sound.samples)
    {
        // The log prints every number in decimal; the code goes in as hexadecimal text.
        char code[16];
        std::snprintf(code, sizeof(code), "%x", unsigned(sound.error));
        zvlog::Print(true, kTag, "failed to load sound '%s'. error=%x\n", path, code);
        return false;
    }
    const char* format = FormatName(sound.format);
    zvlog::Print(false, kTag, "sound '%s':  format='%s'  size=%d  frequency=%.2f\n", path,
                 format ? format : "unknown", int32(sound.size), float64(sound.frequency));
    if (!format)
    {
        zvimage::LogError("unknown sound format\n");
        return false;
    }

    zvsoundeffect_data data;
    data.format = zvstring(format);
    data.frequency = sound.frequency;
    if (sound.size > 0)
        data.data.AssignBytes(static_cast<const uint8*>(sound.samples), 0, uint64(sound.size));
    const zvstring target = paths.TargetFolder + name + zvstring(".qsb");
    zvsysfile::ClearFailure();
    if (zvsyssound::SaveSoundData(target, data, true))
        return true;
    // Only the platform's write leaves a reason; other refusals were logged where they happened.
    const zvstring reason = zvsysfile::LastFailure();
    if (!reason.IsEmpty())
        ReportFileFailure("cannot write", target, reason);
    return false;
}
