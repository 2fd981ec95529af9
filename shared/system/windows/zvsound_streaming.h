#pragma once
// The software mixer: every registered stream is summed into stereo 16-bit blocks on the mixer's
// own thread and queued on one OpenAL source, the streaming sound.
#include "shared/system/windows/zvsyssound.h"
#include "shared/system/windows/zvsysthread.h"

#include <atomic>
#include <mutex>

struct zvsound_clip
{
    zvstring name;
    zvslist<int16> samples;
};

class zvsound_stream
{
public:
    enum class kind
    {
        silent,
        single,  // loops its last loaded clip through the kernels
        speech,  // plays its first clip once
    };

    static constexpr int64 kKernelLength = 20;
    static constexpr int16 kKernelUnit = 32000;

    // Registers the stream with the mixer (built on first use). "speech" starts with two empty clips.
    explicit zvsound_stream(const zvstring& name);
    ~zvsound_stream();

    zvsound_stream(const zvsound_stream&) = delete;
    zvsound_stream& operator=(const zvsound_stream&) = delete;

    zvsound_clip& AddClip();
    // Appends the 16-bit samples of a .qsb file as a new clip; false (nothing changed) when the file
    // is missing or empty.
    bool LoadClip(const zvstring& path);
    void SetVolume(float64 value);
    // A non-empty text selects phrase 0 (no phrase clips are loaded) and is kept as the last text.
    void SetSpeechText(const zvstring& text);
    bool IsSpeaking();

    // Adds this stream's samples to a block of interleaved stereo entries (mixer thread, under the mutex).
    void MixInto(zvslist<int32>& block);

    // The mixing rules, free of any stream or thread.
    static kind KindOf(const zvstring& name);
    // volume x scale truncated toward zero; NaN gives 0 and values beyond the integer range saturate.
    static int32 GainOf(float64 volume, float64 scale);
    static void MixSingle(const zvslist<int16>& samples, const zvslist<int16>& left_kernel,
                          const zvslist<int16>& right_kernel, int32 gain, uint64& position, int32* block, int64 n);
    static void MixSpeech(const zvslist<int16>& samples, int32 gain, uint64& position, int32* block, int64 n);

    zvslist<zvsound_clip> clips;
    zvslist<int16> left_kernel;
    zvslist<int16> right_kernel;
    float64 volume = 0;
    int32 phrase = 0;
    zvstring speech_text;         // the last non-empty text set
    uint64 speech_text_sets = 0;  // how many non-empty texts were set
    uint64 position = 0;
    zvstring name;
    bool loaded = false;
};

class zvsound_streaming
{
public:
    static constexpr int64 kBlockEntries = 2048;  // 1024 stereo frames
    static constexpr uint32 kPassMilliseconds = 10;

    // The process-wide mixer; the first call builds it, starts its thread and registers its teardown
    // for program exit.
    static zvsound_streaming& Get();
    // The mixer when it exists and has not been torn down, else null.
    static zvsound_streaming* Current();

    // Mix entry to output sample: divided by 256 toward zero, clamped to -32767..32767.
    static int16 ToOutputSample(int32 mix);
    static void ConvertBlock(const zvslist<int32>& mix, zvslist<int16>& output);

    // Sums every stream into one block; returns with the mutex released.
    void MixPass();

    zvthread thread;
    std::mutex mutex;  // the stream list and everything a mixing pass reads from the streams
    zvslist<zvsound_stream*> streams;
    zvslist<int16> output;
    zvslist<int32> mix;
    zvsoundeffect* streaming_sound = nullptr;

    // Number of completed mixing passes (diagnostic).
    std::atomic<uint64> passes{0};

private:
    zvsound_streaming();
    ~zvsound_streaming();

    static void Run(void* self);
    static void Teardown();
};
