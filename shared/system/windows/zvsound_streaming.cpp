/*
 * Sums the registered streams into one block of interleaved stereo entries on the mixer's own
 * thread, and queues the 16-bit result on a single sound source. A stream registers itself under
 * the mixer's mutex when it is built and unregisters when destroyed. Its setters take the same
 * mutex through stream_lock, so a mixing pass never sees a half-made change. Run builds the
 * blocks, makes a source for each new sound context, refills the processed buffers through MixPass
 * and sleeps 10 ms between passes. Get builds the mixer once, and Teardown at exit joins the
 * thread before freeing anything; after that, Current is null, so streams destroyed later skip the
 * mixer.
 */
#include "shared/system/windows/zvsound_streaming.h"

#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsystimer.h"

#include <cstdlib>
#include <limits>

namespace
{
// Null before the first Get and again once the teardown has begun.
std::atomic<zvsound_streaming*> g_mixer{nullptr};

// Adds in 64 bits and clamps to the int32 range: an entry of 2147483000 plus 1000 gives 2147483647
// instead of wrapping.
int32 SaturatingAdd(int32 entry, int64 value)
{
    const int64 sum = int64(entry) + value;
    if (sum > std::numeric_limits<int32>::max())
        return std::numeric_limits<int32>::max();
    if (sum < std::numeric_limits<int32>::min())
        return std::numeric_limits<int32>::min();
    return int32(sum);
}

// gain x sum / 32000 in 64 bits; a product beyond the range saturates instead of overflowing.
int64 KernelScaled(int32 gain, int64 sum)
{
    int64 product = 0;
    // On overflow the product takes the sign it would have had: negative exactly when one factor
    // is negative. Dividing by the unit of 32000 makes a kernel tap of 32000 an identity, so gain
    // g and sample x give g times x.
    if (__builtin_mul_overflow(int64(gain), sum, &product))
        product = (int64(gain) < 0) != (sum < 0) ? std::numeric_limits<int64>::min()
                                                  : std::numeric_limits<int64>::max();
    return product / zvsound_stream::kKernelUnit;
}

// Convolves the kernel backwards from position p over k taps. Positions up to k give 0, which
// keeps every index p - t above zero.
int64 KernelSum(const zvslist<int16>& samples, const zvslist<int16>& kernel, uint64 p)
{
    const uint64 k = uint64(kernel.count);
    if (p <= k)
        return 0;
    int64 sum = 0;
    for (uint64 t = 0; t < k; ++t)
        sum += int64(samples[int64(p - t)]) * int64(kernel[int64(t)]);
    return sum;
}

// Holds the mixer's mutex when there is a mixer (there is none only during exit).
struct stream_lock
{
    std::unique_lock<std::mutex> lock;
    // When Current is null (after the teardown), no lock is taken and the setter proceeds alone.
    stream_lock()
    {
        if (zvsound_streaming* mixer = zvsound_streaming::Current())
            lock = std::unique_lock<std::mutex>(mixer->mutex);
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// streams

zvsound_stream::zvsound_stream(const zvstring& stream_name) : name(stream_name)
{
    // Both kernels start as an identity: the unit at tap 0 and zeros after it, so a single stream
    // plays unfiltered apart from the silent first 21 positions that KernelSum gives.
    for (int64 t = 0; t < kKernelLength; ++t)
    {
        left_kernel.Append(t == 0 ? kKernelUnit : int16(0));
        right_kernel.Append(t == 0 ? kKernelUnit : int16(0));
    }
    // Speech needs a clip 0 to exist; MixInto skips it while its samples are empty.
    if (KindOf(name) == kind::speech)
    {
        clips.AppendNew();
        clips.AppendNew();
    }
    // Registration comes last, after the kernels and clips are built, so a pass started by the
    // mixer thread only meets complete streams.
    zvsound_streaming& mixer = zvsound_streaming::Get();
    const std::lock_guard<std::mutex> lock(mixer.mutex);
    mixer.streams.Append(this);
}

zvsound_stream::~zvsound_stream()
{
    // Current rather than Get, so a stream destroyed after the teardown does not build a new
    // mixer.
    zvsound_streaming* mixer = zvsound_streaming::Current();
    if (!mixer)
        return;
    const std::lock_guard<std::mutex> lock(mixer->mutex);
    zvslist<zvsound_stream*>& streams = mixer->streams;
    for (int64 i = 0; i < streams.count; ++i)
    {
        if (streams[i] != this)
            continue;
        // Shifting keeps the remaining streams in their order; only the first match is removed.
        for (int64 k = i + 1; k < streams.count; ++k)
            streams[k - 1] = streams[k];
        --streams.count;
        break;
    }
}

zvsound_stream::kind zvsound_stream::KindOf(const zvstring& stream_name)
{
    // Only these exact names select a behaviour; any other name stays silent.
    if (stream_name == zvstring("single"))
        return kind::single;
    if (stream_name == zvstring("speech"))
        return kind::speech;
    return kind::silent;
}

zvsound_clip& zvsound_stream::AddClip()
{
    // The clip list may move while the mixer reads it.
    const stream_lock lock;
    return clips.AppendNew();
}

bool zvsound_stream::LoadClip(const zvstring& path)
{
    // Below 1 covers an empty path (-1), a file that cannot be opened (-2) and an empty file (0).
    if (zvsysfile::GetFileSize(path) < 1)
        return false;
    zvsoundeffect_data data;
    const bool read = zvsyssound::LoadSoundData(path, data);

    // Samples are converted before the lock so the mixer waits only for the append.
    zvslist<int16> samples;
    if (read)
        for (int64 i = 0; i + 1 < data.data.count; i += 2)
            samples.Append(int16(uint16(data.data[i]) | uint16(data.data[i + 1] << 8)));

    const stream_lock lock;
    if (read)
        clips.AppendNew().samples = std::move(samples);
    // Set even when the data could not be read, so a single stream may go on playing an earlier
    // clip.
    loaded = true;
    return read;
}

void zvsound_stream::SetVolume(float64 value)
{
    const stream_lock lock;
    volume = value;
}

void zvsound_stream::SetSpeechText(const zvstring& text)
{
    if (text.IsEmpty())
        return;
    const stream_lock lock;
    // Each non-empty text resets the phrase and counts one more set; an empty text changes
    // nothing.
    phrase = 0;
    speech_text = text;
    ++speech_text_sets;
}

bool zvsound_stream::IsSpeaking()
{
    if (KindOf(name) != kind::speech)
        return false;
    const stream_lock lock;
    // Still speaking while the position lies inside clip 0; MixSpeech moves the position past the
    // end without wrapping.
    return clips.HasItems() && position < uint64(clips[0].samples.count);
}

int32 zvsound_stream::GainOf(float64 volume_value, float64 scale)
{
    const float64 gain = volume_value * scale;
    // True only for NaN. Example: volume 0.5 at scale 400 gives 200.
    if (gain != gain)
        return 0;
    if (gain >= 2147483647.0)
        return std::numeric_limits<int32>::max();
    if (gain <= -2147483648.0)
        return std::numeric_limits<int32>::min();
    return int32(gain);
}

void zvsound_stream::MixSingle(const zvslist<int16>& samples, const zvslist<int16>& left,
                               const zvslist<int16>& right, int32 gain, uint64& position_io, int32* block, int64 n)
{
    const uint64 s = uint64(samples.count);
    if (s == 0)
        return;
    uint64 p = position_io;
    // Each step fills one frame, left then right; an odd last entry is left untouched.
    for (int64 j = 0; j + 1 < n; j += 2)
    {
        // A position left behind by a longer clip starts the new one from its beginning.
        if (p >= s)
            p = 0;
        block[j] = SaturatingAdd(block[j], KernelScaled(gain, KernelSum(samples, left, p)));
        block[j + 1] = SaturatingAdd(block[j + 1], KernelScaled(gain, KernelSum(samples, right, p)));
        // Wraps to the start so the clip loops without end.
        if (++p == s)
            p = 0;
    }
    position_io = p;
}

void zvsound_stream::MixSpeech(const zvslist<int16>& samples, int32 gain, uint64& position_io, int32* block, int64 n)
{
    const uint64 s = uint64(samples.count);
    if (s == 0)
        return;
    uint64 p = position_io;
    for (int64 j = 0; j + 1 < n; j += 2)
    {
        // Past the end nothing is added but the position still advances, so the clip plays once.
        if (p < s)
        {
            // Both channels get the same value; an int16 sample times an int32 gain fits in int64.
            const int64 value = int64(samples[int64(p)]) * gain;
            block[j] = SaturatingAdd(block[j], value);
            block[j + 1] = SaturatingAdd(block[j + 1], value);
        }
        ++p;
    }
    position_io = p;
}

void zvsound_stream::MixInto(zvslist<int32>& block)
{
    switch (KindOf(name))
    {
    case kind::single:
        // Single plays the last clip at scale 400 and needs loaded; speech plays clip 0 at scale
        // 200.
        if (clips.HasItems() && loaded && clips[clips.count - 1].samples.HasItems())
            MixSingle(clips[clips.count - 1].samples, left_kernel, right_kernel, GainOf(volume, 400.0), position,
                      block.items, block.count);
        break;
    case kind::speech:
        if (clips.HasItems() && clips[0].samples.HasItems())
            MixSpeech(clips[0].samples, GainOf(volume, 200.0), position, block.items, block.count);
        break;
    case kind::silent:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// the mixer

zvsound_streaming::zvsound_streaming() : thread(zvstring("zvsound_streaming"))
{
}

zvsound_streaming::~zvsound_streaming() = default;

zvsound_streaming& zvsound_streaming::Get()
{
    // A function-local static is initialised once, even with concurrent first calls. g_mixer is
    // stored before the thread starts, so Current already finds the mixer when the thread runs.
    static zvsound_streaming* const built = [] {
        zvsound_streaming* mixer = new zvsound_streaming();
        g_mixer.store(mixer);
        std::atexit(&Teardown);
        mixer->thread.Start(&Run, mixer);
        return mixer;
    }();
    return *built;
}

zvsound_streaming* zvsound_streaming::Current()
{
    return g_mixer.load();
}

int16 zvsound_streaming::ToOutputSample(int32 mix_entry)
{
    // Example: 25600 gives 100. -255 gives 0 because division truncates toward zero, and -32768
    // clamps to -32767.
    const int32 sample = mix_entry / 256;
    if (sample > 32767)
        return 32767;
    if (sample < -32767)
        return -32767;
    return int16(sample);
}

void zvsound_streaming::ConvertBlock(const zvslist<int32>& mix_block, zvslist<int16>& output_block)
{
    // Converts only as many entries as both blocks hold.
    const int64 n = mix_block.count < output_block.count ? mix_block.count : output_block.count;
    for (int64 i = 0; i < n; ++i)
        output_block[i] = ToOutputSample(mix_block[i]);
}

void zvsound_streaming::MixPass()
{
    // The block is cleared outside the lock because only the mixer thread touches it.
    for (int32& entry : mix)
        entry = 0;
    {
        // The mutex is held across every stream's MixInto, so the setters and the stream
        // constructor wait for the whole pass.
        const std::lock_guard<std::mutex> lock(mutex);
        for (zvsound_stream* stream : streams)
            stream->MixInto(mix);
    }
    // Conversion runs after the release, keeping the time the lock is held short.
    ConvertBlock(mix, output);
    passes.fetch_add(1);
}

void zvsound_streaming::Run(void* self)
{
    zvsound_streaming* mixer = static_cast<zvsound_streaming*>(self);
    // Both blocks get their full size before the first pass, since MixPass and ConvertBlock walk
    // the lists' counts.
    for (int64 i = 0; i < kBlockEntries; ++i)
    {
        mixer->output.Append(0);
        mixer->mix.Append(0);
    }

    uint64 made_in = 0;
    while (!mixer->thread.IsStopRequested())
    {
        // The source belongs to the sound layer's context: one started since (the layer shut down
        // and started again) needs a source of its own, once.
        const uint64 context = zvsyssound::ContextNumber();
        // Context 0 means no sound context, so no source is made. made_in is local to the thread,
        // so one source is made per context number.
        if (context != 0 && context != made_in)
        {
            made_in = context;
            zvsyssound::CreateStreamingSound(&mixer->streaming_sound);
            zvsoundeffect::Play2D(&mixer->streaming_sound, false, 1.0, 1.0);
        }
        // A source that ran dry reports every buffer processed, re-queued ones included: refilling
        // while any is processed would never end, so one pass refills each buffer at most once.
        for (int32 refill = 0;
             refill < zvsyssound::kStreamingBufferCount && zvsoundeffect::HasProcessedBuffers(mixer->streaming_sound);
             ++refill)
        {
            mixer->MixPass();
            zvsoundeffect::QueueBuffer(mixer->streaming_sound, mixer->output);
        }
        // Called every pass, whether or not a buffer was refilled, then the thread sleeps for the
        // pass period.
        zvsoundeffect::KeepPlaying(mixer->streaming_sound);
        zvsystimer::Sleep(kPassMilliseconds);
    }
    zvsoundeffect::Stop(&mixer->streaming_sound);
}

void zvsound_streaming::Teardown()
{
    // Registered with atexit by Get, so it runs during program exit.
    zvsound_streaming* mixer = g_mixer.load();
    if (!mixer)
        return;
    // The thread is joined before anything it uses is freed.
    mixer->thread.StopAndJoin();
    // Cleared only after the join, so streams destroyed from here on skip the mixer instead of
    // locking a freed mutex.
    g_mixer.store(nullptr);
    delete mixer->streaming_sound;
    mixer->streaming_sound = nullptr;
    delete mixer;
}
