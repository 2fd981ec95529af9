// The streaming mixer: its arithmetic as pure functions, the streams' mixing rules, the running
// mixer thread on OpenAL's null driver, program exit with the mixer running, and a recording made
// through OpenAL's wave-file driver.
#include "test_sound_support.h"

#include "shared/system/windows/zvsound_streaming.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

using namespace soundtest;

namespace
{
// Appends the values in order, so index i of the list is element i of the vector; the tests use it
// for clips, kernels and pre-filled output blocks.
zvslist<int16> List16(const std::vector<int16>& values)
{
    zvslist<int16> list;
    for (int16 v : values)
        list.Append(v);
    return list;
}

// Blocks are interleaved stereo, so callers pass twice the frame count: entry 2f is the left
// channel of frame f and entry 2f+1 the right.
zvslist<int32> ZeroBlock(int64 entries)
{
    zvslist<int32> block;
    for (int64 i = 0; i < entries; ++i)
        block.Append(0);
    return block;
}

// Waits (generously) until the mixer has completed the given number of passes.
bool WaitForPasses(uint64 target, std::chrono::seconds limit = std::chrono::seconds(60))
{
    // The deadline uses steady_clock, so a change of the wall clock cannot cut the wait short or
    // stretch it.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The pass counter is atomic and is read without the mixer's mutex, so polling never holds the
    // mixer up.
    while (zvsound_streaming::Get().passes.load() < target)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Scans the stream list while holding the mixer's mutex, the same lock the tests take around
// anything the mixer thread reads.
bool IsRegistered(const zvsound_stream* stream)
{
    zvsound_streaming& mixer = zvsound_streaming::Get();
    const std::lock_guard<std::mutex> lock(mixer.mutex);
    for (const zvsound_stream* s : mixer.streams)
        if (s == stream)
            return true;
    return false;
}

// Sample i is i*10+1, so every value is distinct and nonzero (1, 11, 21, ...); a wrong index in
// the mixer shows up as a wrong number. Ramp(300) ends at 2991, well inside int16.
std::vector<int16> Ramp(int64 count)
{
    std::vector<int16> samples;
    for (int64 i = 0; i < count; ++i)
        samples.push_back(int16(i * 10 + 1));
    return samples;
}
}  // namespace

// ---- arithmetic ----------------------------------------------------------------------------------

TEST(SoundMixer, OutputSampleIsTruncatedAndClamped)
{
    // The output is the mix divided by 256, truncated toward zero, then clamped to ±32767. For
    // example 8388352/256 = 32767 exactly, 8388608/256 = 32768 clamps to 32767, and -255/256
    // truncates to 0. Also -8388608 gives -32768, which is clamped to -32767, so the range is
    // symmetric.
    const struct
    {
        int32 mix;
        int16 sample;
    } table[] = {
        {8388352, 32767},  {8388608, 32767},  {-8388608, -32767}, {-8388352, -32767},
        {-255, 0},         {255, 0},          {256, 1},           {-256, -1},
        {-511, -1},        {0, 0},            {std::numeric_limits<int32>::max(), 32767},
        {std::numeric_limits<int32>::min(), -32767},
    };
    for (const auto& entry : table)
        EXPECT_EQ(zvsound_streaming::ToOutputSample(entry.mix), entry.sample) << entry.mix;

    // ConvertBlock overwrites the 9s entry by entry rather than adding to them; 512/256 = 2 shows
    // the division.
    zvslist<int32> mix = ZeroBlock(4);
    mix[0] = 8388608;
    mix[1] = -8388608;
    mix[2] = -255;
    mix[3] = 512;
    zvslist<int16> output = List16({9, 9, 9, 9});
    zvsound_streaming::ConvertBlock(mix, output);
    EXPECT_EQ(output[0], 32767);
    EXPECT_EQ(output[1], -32767);
    EXPECT_EQ(output[2], 0);
    EXPECT_EQ(output[3], 2);
}

// The match is exact: a different case, a trailing space, an empty name or an unknown word all
// fall back to the silent kind.
TEST(SoundMixer, KindsAreNamedExactly)
{
    using kind = zvsound_stream::kind;
    const struct
    {
        const char* name;
        kind expected;
    } table[] = {{"single", kind::single}, {"speech", kind::speech}, {"Single", kind::silent},
                 {"SPEECH", kind::silent}, {"single ", kind::silent}, {"", kind::silent},
                 {"radio", kind::silent}};
    for (const auto& entry : table)
        EXPECT_EQ(zvsound_stream::KindOf(zvstring(entry.name)), entry.expected) << entry.name;
}

TEST(SoundMixer, GainIsVolumeTimesScaleTruncated)
{
    // The gain is volume times scale, truncated toward zero: 0.0024*400 = 0.96 gives 0, and
    // -0.0049*200 = -0.98 gives 0. NaN gives 0, and products beyond int32 saturate at its limits
    // rather than wrapping.
    const struct
    {
        float64 volume;
        float64 scale;
        int32 gain;
    } table[] = {{1.0, 400, 400},
                 {0.5, 400, 200},
                 {0.0025, 400, 1},
                 {0.0024, 400, 0},
                 {-0.5, 200, -100},
                 {-0.0049, 200, 0},
                 {std::numeric_limits<float64>::quiet_NaN(), 400, 0},
                 {1e300, 400, std::numeric_limits<int32>::max()},
                 {-1e300, 200, std::numeric_limits<int32>::min()}};
    for (const auto& entry : table)
        EXPECT_EQ(zvsound_stream::GainOf(entry.volume, entry.scale), entry.gain) << entry.volume;
}

// A kernel with only tap 0 set to 32000 passes each sample through unchanged, so each entry is
// sample*gain. Clip positions 0 to 20 stay silent on every loop: frames 0–20 and frames 100–120
// are zero. After 150 frames the position is 150 mod 100 = 50.
TEST(SoundMixer, SingleLoopsSilentForTheFirst21Frames)
{
    const zvslist<int16> clip = List16(Ramp(100));
    zvslist<int16> identity = List16(std::vector<int16>(20, 0));
    identity[0] = 32000;
    zvslist<int32> block = ZeroBlock(2 * 150);
    uint64 position = 0;
    zvsound_stream::MixSingle(clip, identity, identity, 400, position, block.items, block.count);
    for (int64 frame = 0; frame < 150; ++frame)
    {
        const int64 p = frame % 100;
        const int32 expected = p > 20 ? int32(clip[p]) * 400 : 0;
        EXPECT_EQ(block[2 * frame], expected) << frame;
        EXPECT_EQ(block[2 * frame + 1], expected) << frame;
    }
    EXPECT_EQ(position, 50u);

    // Through the output: sample x volume x 400 / 256.
    EXPECT_EQ(zvsound_streaming::ToOutputSample(block[2 * 99]), int16(int32(clip[99]) * 400 / 256));
}

// Each tap weighs a sample by tap/32000 and adds the result to both what is already in the block
// and the other taps. For frame 0 at p=25, the left channel is (251+241)*16000*200/32000 = 49200.
// The right kernel's only tap, tap 19, reaches back 19 samples: 61*-32000*200/32000 = -12200.
TEST(SoundMixer, SingleFiltersEachChannelWithItsKernel)
{
    const zvslist<int16> clip = List16(Ramp(40));
    zvslist<int16> average = List16(std::vector<int16>(20, 0));
    average[0] = 16000;
    average[1] = 16000;
    zvslist<int16> delayed = List16(std::vector<int16>(20, 0));
    delayed[19] = -32000;
    zvslist<int32> block = ZeroBlock(2 * 10);
    for (int64 i = 0; i < block.count; ++i)
        block[i] = 7;  // mixing adds to what is there
    // Starting at 25 keeps p-19 at 6 or more, inside the clip, and keeps every p above the 20
    // silent positions.
    uint64 position = 25;
    zvsound_stream::MixSingle(clip, average, delayed, 200, position, block.items, block.count);
    for (int64 frame = 0; frame < 10; ++frame)
    {
        const int64 p = 25 + frame;
        const int64 left = (int64(clip[p]) * 16000 + int64(clip[p - 1]) * 16000) * 200 / 32000;
        const int64 right = int64(clip[p - 19]) * -32000 * 200 / 32000;
        EXPECT_EQ(block[2 * frame], 7 + left) << frame;
        EXPECT_EQ(block[2 * frame + 1], 7 + right) << frame;
    }
    // 25 + 10 frames stays below the 40-sample clip, so no wrap happens.
    EXPECT_EQ(position, 35u);
}

// Speech starts at its position with no silent lead-in. Frame 0 takes -200*200 = -40000 and frame
// 1 takes 300*200 = 60000. Past the clip's end nothing is added, and both channels get the same
// value.
TEST(SoundMixer, SpeechPlaysItsClipOnce)
{
    const zvslist<int16> clip = List16({100, -200, 300});
    zvslist<int32> block = ZeroBlock(2 * 5);
    uint64 position = 1;
    zvsound_stream::MixSpeech(clip, 200, position, block.items, block.count);
    const int32 expected[] = {-40000, 60000, 0, 0, 0};
    for (int64 frame = 0; frame < 5; ++frame)
    {
        EXPECT_EQ(block[2 * frame], expected[frame]) << frame;
        EXPECT_EQ(block[2 * frame + 1], expected[frame]) << frame;
    }
    EXPECT_EQ(position, 6u) << "the position runs on and is never reset";
}

// A gain of int32 max times any full-scale sample overflows int32. Two frames cover both signs:
// the sums clamp to max or min, including block[0] and block[3], which already sit 5 from the
// limits.
TEST(SoundMixer, MixingSaturatesInsteadOfOverflowing)
{
    const zvslist<int16> clip = List16({32767, -32768});
    zvslist<int32> block = ZeroBlock(4);
    block[0] = std::numeric_limits<int32>::max() - 5;
    block[3] = std::numeric_limits<int32>::min() + 5;
    uint64 position = 0;
    zvsound_stream::MixSpeech(clip, std::numeric_limits<int32>::max(), position, block.items, block.count);
    EXPECT_EQ(block[0], std::numeric_limits<int32>::max());
    EXPECT_EQ(block[1], std::numeric_limits<int32>::max());
    EXPECT_EQ(block[2], std::numeric_limits<int32>::min());
    EXPECT_EQ(block[3], std::numeric_limits<int32>::min());
}

// ---- streams ----------------------------------------------------------------------------------

class SoundStream : public testing::Test
{
protected:
    // Every stream test needs the sound layer up and the mixer reachable; 1 is the success value
    // checked everywhere here.
    void SetUp() override { ASSERT_EQ(EnsureSoundLayer(), 1); }
};

// Each constructor appends its stream to the mixer's list in creation order, and the destructor
// removes it.
TEST_F(SoundStream, ConstructionRegistersAndDestructionRemoves)
{
    auto* single = new zvsound_stream(zvstring("single"));
    auto* speech = new zvsound_stream(zvstring("speech"));
    auto* other = new zvsound_stream(zvstring("Single"));

    EXPECT_EQ(single->clips.count, 0);
    // A speech stream starts with two empty clips and a single stream with none; both kernels
    // start as the 32000 identity.
    EXPECT_EQ(speech->clips.count, 2);
    EXPECT_EQ(speech->clips[0].samples.count + speech->clips[1].samples.count, 0);
    for (const zvslist<int16>* kernel : {&single->left_kernel, &single->right_kernel})
    {
        ASSERT_EQ(kernel->count, 20);
        EXPECT_EQ((*kernel)[0], 32000);
        for (int64 t = 1; t < 20; ++t)
            EXPECT_EQ((*kernel)[t], 0);
    }
    EXPECT_EQ(single->volume, 0.0);
    EXPECT_EQ(single->position, 0u);
    EXPECT_EQ(single->phrase, 0);
    EXPECT_FALSE(single->loaded);

    {
        zvsound_streaming& mixer = zvsound_streaming::Get();
        const std::lock_guard<std::mutex> lock(mixer.mutex);
        // The list may hold other streams, so only the last three are checked against the order of
        // construction.
        ASSERT_GE(mixer.streams.count, 3);
        const int64 n = mixer.streams.count;
        EXPECT_EQ(mixer.streams[n - 3], single);
        EXPECT_EQ(mixer.streams[n - 2], speech);
        EXPECT_EQ(mixer.streams[n - 1], other);
    }
    delete speech;
    EXPECT_FALSE(IsRegistered(speech));
    {
        zvsound_streaming& mixer = zvsound_streaming::Get();
        const std::lock_guard<std::mutex> lock(mixer.mutex);
        const int64 n = mixer.streams.count;
        EXPECT_EQ(mixer.streams[n - 2], single) << "the rest keep their order";
        EXPECT_EQ(mixer.streams[n - 1], other);
    }
    delete single;
    delete other;
    EXPECT_FALSE(IsRegistered(single));
    EXPECT_FALSE(IsRegistered(other));
}

// IsSpeaking follows the position against the length of clips[0]; a later clip does not count.
TEST_F(SoundStream, SpeechSpeaksOnlyWhileItsFirstClipLasts)
{
    zvsound_stream speech(zvstring("speech"));
    EXPECT_FALSE(speech.IsSpeaking()) << "two empty clips";
    zvslist<int32> block = ZeroBlock(64);
    {
        const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
        // With both clips empty, MixInto adds nothing, and the block must stay all zeros.
        speech.MixInto(block);
        // A minute of samples: the mixer cannot reach the end while the test looks.
        speech.clips[0].samples = List16(std::vector<int16>(44100 * 60, 1000));
    }
    for (int32 entry : block)
        EXPECT_EQ(entry, 0);
    EXPECT_TRUE(speech.IsSpeaking());
    {
        const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
        // A position equal to the clip length counts as finished.
        speech.position = uint64(speech.clips[0].samples.count);
    }
    EXPECT_FALSE(speech.IsSpeaking());

    speech.SetVolume(0.5);
    EXPECT_EQ(speech.volume, 0.5);
    {
        const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
        speech.phrase = 3;
    }
    // Empty text leaves the phrase alone; any other text resets it to 0.
    speech.SetSpeechText(zvstring(""));
    EXPECT_EQ(speech.phrase, 3);
    speech.SetSpeechText(zvstring("CLEARED TO LAND"));
    EXPECT_EQ(speech.phrase, 0);

    zvsound_stream single(zvstring("single"));
    // AddClip gives a reference to the new clip. A single stream never reports speaking, even with
    // samples.
    single.AddClip().samples = List16({1, 2, 3});
    EXPECT_FALSE(single.IsSpeaking());
}

TEST_F(SoundStream, LoadClipReadsSignedLittleEndianSamples)
{
    zvsound_stream stream(zvstring("single"));
    // A missing file and a zero-length file both return false and leave loaded false.
    EXPECT_FALSE(stream.LoadClip(Z("missing.qsb")));
    std::ofstream("zero.qsb").close();
    EXPECT_FALSE(stream.LoadClip(Z("zero.qsb")));
    EXPECT_FALSE(stream.loaded) << "a missing or empty file changes nothing";
    EXPECT_EQ(stream.clips.count, 0);

    // Content that does not parse returns false, yet it sets loaded.
    std::ofstream("damaged.qsb", std::ios::binary) << "not a property file";
    EXPECT_FALSE(stream.LoadClip(Z("damaged.qsb")));
    EXPECT_TRUE(stream.loaded) << "a failed read still marks the stream loaded";
    EXPECT_EQ(stream.clips.count, 0);

    // Format and rate are not looked at; an odd last byte is dropped.
    WriteQsb("odd.qsb", MakeData("stereo8", 8000.0f, {0x01, 0x80, 0xFF, 0x7F, 0x55}));
    // Samples decode as signed little-endian pairs: 01 80 is 0x8001 = -32767 and FF 7F is 0x7FFF =
    // 32767. The fifth byte has no partner and is dropped.
    EXPECT_TRUE(stream.LoadClip(Z("odd.qsb")));
    ASSERT_EQ(stream.clips.count, 1);
    ASSERT_EQ(stream.clips[0].samples.count, 2);
    EXPECT_EQ(stream.clips[0].samples[0], -32767);
    EXPECT_EQ(stream.clips[0].samples[1], 32767);

    // A single byte still yields a clip, one with no samples, and LoadClip reports success.
    WriteQsb("one.qsb", MakeData("mono16", 44100.0f, {0x34}));
    EXPECT_TRUE(stream.LoadClip(Z("one.qsb")));
    ASSERT_EQ(stream.clips.count, 2);
    EXPECT_EQ(stream.clips[1].samples.count, 0);
}

// Only the stream named exactly "single" and filled by LoadClip is heard, and it plays its most
// recent clip. The ramp, not the 5000s, appears at gain 400 (volume 1.0). A clip added with
// AddClip leaves loaded false and stays silent, and the "Single" stream is silent by kind.
TEST_F(SoundStream, SingleMixesOnlyItsLastLoadedClip)
{
    WriteQsb("first.qsb", MakeData("mono16", 44100.0f, Bytes16(std::vector<int16>(100, 5000))));
    WriteQsb("second.qsb", MakeData("mono16", 44100.0f, Bytes16(Ramp(100))));
    zvsound_stream single(zvstring("single"));
    zvsound_stream capital(zvstring("Single"));
    zvsound_stream unloaded(zvstring("single"));
    ASSERT_TRUE(single.LoadClip(Z("first.qsb")));
    ASSERT_TRUE(single.LoadClip(Z("second.qsb")));
    ASSERT_TRUE(capital.LoadClip(Z("second.qsb")));
    unloaded.AddClip().samples = List16(Ramp(100));
    single.SetVolume(1.0);
    capital.SetVolume(1.0);
    unloaded.SetVolume(1.0);

    zvslist<int32> block = ZeroBlock(2 * 100);
    zvslist<int32> silent = ZeroBlock(2 * 100);
    {
        // The mixer is held off while the passes run here.
        const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
        single.position = 0;
        single.MixInto(block);
        capital.MixInto(silent);
        unloaded.MixInto(silent);
        // 100 frames over a 100-sample clip wrap the position back to 0.
        EXPECT_EQ(single.position, 0u) << "a full pass loops to the start";
    }
    const std::vector<int16> ramp = Ramp(100);
    for (int64 p = 0; p < 100; ++p)
    {
        EXPECT_EQ(block[2 * p], p > 20 ? int32(ramp[size_t(p)]) * 400 : 0) << p;
        EXPECT_EQ(silent[2 * p], 0) << p;
    }
}

TEST_F(SoundStream, MixerThreadFeedsTheStreamingSound)
{
    WriteQsb("hum.qsb", MakeData("mono16", 44100.0f, Bytes16(Sine(441.0, 44100.0, 4400, 6000.0))));
    zvsound_stream single(zvstring("single"));
    ASSERT_TRUE(single.LoadClip(Z("hum.qsb")));
    single.SetVolume(0.5);
    // Counting from the current pass number makes the wait independent of how long the mixer has
    // already run.
    const uint64 start = zvsound_streaming::Get().passes.load();
    ASSERT_TRUE(WaitForPasses(start + 3)) << "the mixer does not mix";

    zvsound_streaming& mixer = zvsound_streaming::Get();
    ASSERT_NE(mixer.streaming_sound, nullptr);
    EXPECT_EQ(Narrow(mixer.streaming_sound->name), "streaming sound");
    // Each block holds 2048 interleaved entries, that is 1024 stereo frames.
    EXPECT_EQ(mixer.output.count, 2048);
    EXPECT_EQ(mixer.mix.count, 2048);
    EXPECT_EQ(Narrow(mixer.thread.Name()), "zvsound_streaming");
    EXPECT_TRUE(mixer.thread.HasThread());
    const std::lock_guard<std::mutex> lock(mixer.mutex);
    // The clip loops, so the position stays below its 4400 samples however many passes have run.
    EXPECT_LT(single.position, 4400u);
}

// Streams are created and destroyed while the mixer runs, until it completes six more passes or 60
// s go by.
TEST_F(SoundStream, StreamsComeAndGoWhileTheMixerRuns)
{
    WriteQsb("tick.qsb", MakeData("mono16", 44100.0f, Bytes16(Ramp(300))));
    zvsound_stream steady(zvstring("single"));
    ASSERT_TRUE(steady.LoadClip(Z("tick.qsb")));
    steady.SetVolume(1.0);

    const uint64 start = zvsound_streaming::Get().passes.load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int64 made = 0;
    while (zvsound_streaming::Get().passes.load() < start + 6 && std::chrono::steady_clock::now() < end)
    {
        auto* single = new zvsound_stream(zvstring("single"));
        single->LoadClip(Z("tick.qsb"));
        single->SetVolume(0.25);
        auto* speech = new zvsound_stream(zvstring("speech"));
        {
            // Registered streams are mixed at once: their clips change under the mixer's mutex.
            const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
            speech->clips[0].samples.Append(1);
        }
        speech->SetVolume(1.0);
        // The short pause lets the mixer catch the short-lived streams inside a pass before they
        // are deleted.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        delete speech;
        delete single;
        ++made;
    }
    EXPECT_GE(zvsound_streaming::Get().passes.load(), start + 6) << "the mixer stopped mixing";
    EXPECT_GT(made, 0);
    // The steady stream must still be registered after the churn.
    EXPECT_TRUE(IsRegistered(&steady));
}

// ---- exit and recording (fresh processes) ---------------------------------------------------------

namespace
{
// Streams whose owners never destroy them: reachable to the end.
zvsound_stream* g_kept_streams[2] = {};

// The streams are kept reachable in globals and never deleted, so they still exist when the
// process ends.
void RunMixerAndExit(bool shut_down_first)
{
    child_checks c;
    c.Check(EnsureSoundLayer() == 1, "Init");
    WriteQsb("hum.qsb", MakeData("mono16", 44100.0f, Bytes16(Sine(441.0, 44100.0, 4400, 6000.0))));
    g_kept_streams[0] = new zvsound_stream(zvstring("single"));
    g_kept_streams[0]->LoadClip(Z("hum.qsb"));
    g_kept_streams[0]->SetVolume(1.0);
    g_kept_streams[1] = new zvsound_stream(zvstring("speech"));
    g_kept_streams[1]->SetVolume(1.0);
    c.Check(WaitForPasses(4), "the mixer mixes");
    if (shut_down_first)
        c.Check(zvsyssound::Shutdown() == 1, "Shutdown");
    FinishChild(c.failures, true);
}
}  // namespace

// The program ends with the mixer running, with the sound layer shut down before or not at all:
// the exit handler joins the thread before the blocks, list and mutex are freed.
TEST(SoundStreamDeathTest, ExitWithTheMixerRunningIsClean)
{
    // Each case runs in a child process that must exit with code 0.
    UseFreshProcesses();
    for (const bool shut_down_first : {false, true})
    {
        SCOPED_TRACE(shut_down_first ? "layer shut down first" : "layer still open");
        EXPECT_EXIT(RunMixerAndExit(shut_down_first), testing::ExitedWithCode(0), "");
    }
}

namespace
{
// The state starts at 0, so a query that sets nothing returns 0.
ALint SourceState(const zvsoundeffect* effect)
{
    ALint state = 0;
    alGetSourcei(effect->api->source, AL_SOURCE_STATE, &state);
    return state;
}

void RestartTheLayerUnderTheMixer()
{
    child_checks c;
    c.Check(EnsureSoundLayer() == 1, "Init");
    WriteQsb("hum.qsb", MakeData("mono16", 44100.0f, Bytes16(Sine(441.0, 44100.0, 4400, 6000.0))));
    WriteQsb("click.qsb", MakeData("mono16", 44100.0f, Bytes16(Ramp(300))));
    g_kept_streams[0] = new zvsound_stream(zvstring("single"));
    g_kept_streams[0]->LoadClip(Z("hum.qsb"));
    g_kept_streams[0]->SetVolume(1.0);
    zvsoundeffect* old = nullptr;
    c.Check(zvsyssound::LoadSound(&old, Z("click.wav"), Z(""), Z(""), false, 1.0, 1.0) == 1, "LoadSound");
    // The count is taken with the old effect listed. After the click is added and the old effect
    // deleted, it must match again.
    const int64 listed = zvsyssound::GetEffects().count;
    c.Check(WaitForPasses(4), "the mixer mixes");

    c.Check(zvsyssound::Shutdown() == 1, "Shutdown");
    c.Check(zvsyssound::Init() == 1, "Init again");
    // Ids start again in the new context: this effect's source may carry the id of the mixer's
    // old source or of the old effect's.
    zvsoundeffect* click = nullptr;
    c.Check(zvsyssound::LoadSound(&click, Z("click.wav"), Z(""), Z(""), false, 1.0, 1.0) == 1, "LoadSound again");
    // This clears any pending OpenAL error, so the check further down sees only errors raised
    // after this point.
    alGetError();
    // The old effect is inert: playing and deleting it touch nothing of the new context.
    zvsoundeffect::Play2D(&old, false, 1.0, 1.0);
    delete old;
    c.Check(zvsyssound::GetEffects().count == listed, "the deleted effect left the list");

    // The target is counted from now, so all four passes happen after the restart.
    c.Check(WaitForPasses(zvsound_streaming::Get().passes.load() + 4), "the mixer mixes in the new context");
    const zvsoundeffect* streaming = zvsound_streaming::Get().streaming_sound;
    c.Check(streaming && streaming->api && streaming->api->context_number == zvsyssound::ContextNumber(),
            "the mixer's source is of the new context");
    c.Check(zvsoundeffect::HasLiveSource(streaming), "the mixer's source is live");
    // If playing the old effect had reached a new-context source with the same id, this effect
    // would no longer be in its initial state.
    c.Check(SourceState(click) == AL_INITIAL, "nobody played the new effect");
    const ALenum error = alGetError();
    c.Check(error == AL_NO_ERROR, "an OpenAL error was left in the new context: " + std::to_string(error));
    delete click;
    FinishChild(c.failures, true);
}
}  // namespace

// The sound layer shut down and started again while the mixer runs: the mixer takes a source of the
// new context, and neither it nor an effect of the old context touches the new context's objects.
TEST(SoundStreamDeathTest, LayerStartedAgainGivesTheMixerANewSource)
{
    UseFreshProcesses();
    EXPECT_EXIT(RestartTheLayerUnderTheMixer(), testing::ExitedWithCode(0), "");
}

namespace
{
// Holds the format fields from the fmt chunk and the 16-bit samples of the data chunk.
struct wave_file
{
    int32 channels = 0;
    int32 rate = 0;
    int32 bits = 0;
    std::vector<int16> samples;  // interleaved
};

// Builds the value from the highest byte down, so the bytes are read little-endian: 44 AC 00 00
// gives 0xAC44 = 44100.
uint32 Le(const std::string& b, size_t at, int bytes)
{
    uint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8(b[at + size_t(i)]);
    return v;
}

// A RIFF reader of our own; a data size left unpatched runs to the end of the file.
bool ParseWave(const std::string& b, wave_file& out)
{
    // Needs the 12-byte RIFF/WAVE header before any chunk is read.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return false;
    size_t at = 12;
    // Walks the chunks, each an id and a 4-byte little-endian size, until data is found.
    while (at + 8 <= b.size())
    {
        const std::string id = b.substr(at, 4);
        const uint32 size = Le(b, at + 4, 4);
        at += 8;
        // In the fmt chunk, channels sit at offset 2, the sample rate at 4 and the bits per sample
        // at 14.
        if (id == "fmt " && at + 16 <= b.size())
        {
            out.channels = int32(Le(b, at + 2, 2));
            out.rate = int32(Le(b, at + 4, 4));
            out.bits = int32(Le(b, at + 14, 2));
        }
        else if (id == "data")
        {
            // A size of 0, or one that runs past the file, is taken to mean the data reaches the
            // end of the file.
            const size_t end = size == 0 || at + size > b.size() ? b.size() : at + size;
            // Only complete byte pairs are read; a trailing odd byte is skipped.
            for (size_t i = at; i + 1 < end; i += 2)
                out.samples.push_back(int16(uint16(Le(b, i, 2))));
            return true;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        at += size + (size & 1);
    }
    // A file with no data chunk is rejected.
    return false;
}

// Power of the signal at one frequency (Goertzel).
float64 PowerAt(const std::vector<float64>& x, float64 frequency, float64 rate)
{
    // w is the target frequency in radians per sample; the recurrence below runs once over the
    // whole window.
    const float64 w = 2.0 * std::numbers::pi * frequency / rate;
    const float64 k = 2.0 * std::cos(w);
    float64 s1 = 0;
    float64 s2 = 0;
    for (float64 v : x)
    {
        const float64 s0 = v + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the window's component at that frequency is formed from the last
    // two recurrence values.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

void RecordSine(const std::string& recorded)
{
    child_checks c;
    // The config asks for stereo int16 output at 44100 Hz and names the file the wave driver
    // writes.
    const std::string conf = std::filesystem::current_path().string() + "/alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                           "[wave]\nfile = "
                        << recorded << "\n";
    // Both variables are set before Init, so OpenAL sees them when it opens its device.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    const std::string log = StartLog("wave");
    c.Check(zvsyssound::Init() == 1, "Init on the wave driver");

    WriteQsb("sine.qsb", MakeData("mono16", 44100.0f, Bytes16(Sine(441.0, 44100.0, 4400, 12000.0))));
    auto* stream = new zvsound_stream(zvstring("single"));
    c.Check(stream->LoadClip(Z("sine.qsb")), "LoadClip");
    stream->SetVolume(1.0);
    // About 1.4 s of mixed blocks.
    c.Check(WaitForPasses(60), "the mixer mixes");
    c.Check(zvsyssound::Shutdown() == 1, "Shutdown");
    // "shutting down... done" is exactly 21 characters, so the line must end with it.
    const log_line down = FindLog(log, "shutting down...");
    c.Check(down.text.size() > 21 && down.text.substr(down.text.size() - 21) == "shutting down... done",
            "shutdown lines: " + down.text);
    // The stream is deleted only after the layer is shut down.
    delete stream;
    FinishChild(c.failures, true);
}
}  // namespace

TEST(SoundStreamDeathTest, PlayedSineArrivesAtItsFrequency)
{
    UseFreshProcesses();
    // The child runs in a folder of its own: the recording goes to the parent's.
    const std::string own = std::string(std::getenv("ZVTEST_ROOT")) + "/recorded.wav";
    // Overwrite is 0, so a recording path already in the environment takes precedence over the
    // default.
    setenv("ZVTEST_SOUND_RECORDING", own.c_str(), 0);
    const std::string recorded = std::getenv("ZVTEST_SOUND_RECORDING");
    EXPECT_EXIT(RecordSine(recorded), testing::ExitedWithCode(0), "");

    wave_file wave;
    ASSERT_TRUE(ParseWave(ReadFile(recorded), wave)) << recorded;
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.rate, 44100);
    EXPECT_EQ(wave.bits, 16);
    // A channel count of 0 would make the stride below zero and the loop endless.
    ASSERT_GE(wave.channels, 1);

    // The loudest 0.2 s of the left channel.
    std::vector<float64> left;
    for (size_t i = 0; i < wave.samples.size(); i += size_t(wave.channels))
        left.push_back(wave.samples[i]);
    // 8820 samples is 0.2 s at 44100 Hz; windows start every quarter window (2205 samples).
    const size_t window = 8820;
    // At least two windows are required, so the search has more than one place to look.
    ASSERT_GE(left.size(), 2 * window);
    size_t best = 0;
    float64 best_energy = -1;
    for (size_t start = 0; start + window <= left.size(); start += window / 4)
    {
        float64 energy = 0;
        for (size_t i = start; i < start + window; ++i)
            energy += left[i] * left[i];
        if (energy > best_energy)
        {
            best_energy = energy;
            best = start;
        }
    }
    const std::vector<float64> part(left.begin() + std::ptrdiff_t(best), left.begin() + std::ptrdiff_t(best + window));
    // The window's root-mean-square level must exceed 500 to count as sound.
    EXPECT_GT(std::sqrt(best_energy / float64(window)), 500.0) << "nothing audible was recorded";

    float64 peak = 0;
    float64 peak_power = -1;
    // Each whole hertz from 50 to 4000 Hz is scanned, and the strongest one is kept. A 0.2 s
    // window resolves about 5 Hz, so the peak may sit within a few hertz of 441.
    for (float64 f = 50.0; f <= 4000.0; f += 1.0)
    {
        const float64 power = PowerAt(part, f, 44100.0);
        if (power > peak_power)
        {
            peak_power = power;
            peak = f;
        }
    }
    EXPECT_NEAR(peak, 441.0, 3.0);
}
