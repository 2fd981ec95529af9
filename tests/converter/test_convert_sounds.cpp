// Sound conversion: wave formats into .qsb data, lower-case names, currency by file time, broken,
// hostile and empty waves, other chunks, the stop flag, parallel decoding and the decoder's set-up.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "shared/system/windows/zvsyssound.h"

#include "convert_test_support.h"
#include "zvtest_support.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using convert_test::aircraft_folders;
using convert_test::SetFileAge;
using convert_test::worker_fixture;
using zvtest::Narrow;

void PutLittleEndian(std::string& out, uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// A chunk whose header claims the given length, whatever the body really holds.
std::string Chunk(const char* id, uint32 claimed, const std::string& body)
{
    std::string out = id;
    PutLittleEndian(out, claimed, 4);
    return out + body;
}

std::string Chunk(const char* id, const std::string& body)
{
    return Chunk(id, uint32(body.size()), body);
}

std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    PutLittleEndian(out, uint32(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

// The 16 bytes of a format chunk, every field as given.
std::string FormatFields(uint32 tag, uint32 channels, uint32 rate, uint32 byte_rate, uint32 block, uint32 bits)
{
    std::string out;
    PutLittleEndian(out, tag, 2);
    PutLittleEndian(out, channels, 2);
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, byte_rate, 4);
    PutLittleEndian(out, block, 2);
    PutLittleEndian(out, bits, 2);
    return out;
}

std::string PcmFormat(uint32 channels, uint32 bits, uint32 rate)
{
    const uint32 block = channels * bits / 8;
    return FormatFields(1, channels, rate, rate * block, block, bits);
}

std::string Text(const std::vector<uint8>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A PCM RIFF wave of the given layout around the sample bytes.
std::string WaveBytes(uint32 channels, uint32 bits, uint32 rate, const std::vector<uint8>& samples)
{
    return Riff(Chunk("fmt ", PcmFormat(channels, bits, rate)) + Chunk("data", Text(samples)));
}

// Sample bytes that differ per file and position, so mixed-up outputs show.
std::vector<uint8> Samples(size_t count, uint32 seed)
{
    std::vector<uint8> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint8((i * 31 + seed * 97 + 5) & 0xff);
    return samples;
}

bool ReadSound(const std::string& path, zvsoundeffect_data& sound)
{
    return fs::exists(path) && zvsyssound::LoadSoundData(zvstring(path.c_str()), sound);
}

std::vector<uint8> DataOf(const zvsoundeffect_data& sound)
{
    return std::vector<uint8>(sound.data.items, sound.data.items + sound.data.count);
}

// Every layout decodes to its format name, the rate and exactly the PCM bytes; names of any case
// are found and written in lower case, once per lower-case name.
TEST(ConvertSounds, WavesBecomeSoundDataWithLowerCaseNames)
{
    struct wave_case
    {
        const char* file;
        const char* output;
        uint32 channels, bits, rate;
        size_t bytes;
        const char* format;
    };
    const wave_case cases[] = {
        {"Engine.WAV", "engine", 2, 16, 22050, 4 * 301, "stereo16"},
        {"click.wav", "click", 1, 8, 11025, 157, "mono8"},
        {"Gear.Wav", "gear", 1, 16, 44100, 2 * 99, "mono16"},
        {"wind.wav", "wind", 2, 8, 8000, 2 * 64, "stereo8"},
    };
    worker_fixture f("sounds_formats");
    aircraft_folders folders("sounds_formats");
    for (size_t i = 0; i < std::size(cases); ++i)
        zvtest::WriteFile(folders.source + cases[i].file,
                          WaveBytes(cases[i].channels, cases[i].bits, cases[i].rate, Samples(cases[i].bytes, i)));
    // A twin whose name differs only in case gives one job, not two writing one file.
    zvtest::WriteFile(folders.source + "ENGINE.wav", zvtest::ReadFile(folders.source + "Engine.WAV"));
    zvtest::WriteFile(folders.source + "notes.txt", "not a sound");

    zvtest::log_capture log("sounds_formats");
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    EXPECT_EQ(Narrow(f.controller.GetTask()), "Converting sounds");
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const wave_case& c = cases[i];
        SCOPED_TRACE(c.file);
        zvsoundeffect_data sound;
        ASSERT_TRUE(ReadSound(folders.target + c.output + ".qsb", sound));
        EXPECT_EQ(Narrow(sound.format), c.format);
        EXPECT_FLOAT_EQ(sound.frequency, float32(c.rate));
        EXPECT_EQ(DataOf(sound), Samples(c.bytes, i));
    }
    EXPECT_EQ(log.Count("sound '" + folders.source + "engine.wav':  format='stereo16'  size=1204  frequency=22050.00"),
              1);
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folders.target))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written.size(), std::size(cases));
}

// A .qsb as new as its wave or newer stays, and the item text is not touched; an older one, and a
// newer one cut short by an interrupted write, is written again. Progress counts every file either way.
TEST(ConvertSounds, OnlyOlderOrBrokenSoundDataIsRewritten)
{
    worker_fixture f("sounds_current");
    aircraft_folders folders("sounds_current");
    const std::string wave = folders.source + "horn.wav";
    const std::string sound = folders.target + "horn.qsb";
    zvtest::WriteFile(wave, WaveBytes(1, 8, 8000, Samples(40, 1)));
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);
    const std::string whole = zvtest::ReadFile(sound);
    ASSERT_FALSE(whole.empty());
    struct age_case
    {
        int wave_age, sound_age;
        bool cut;
        bool rewritten;
    };
    const age_case cases[] = {{100, 50, false, false}, {100, 100, false, false}, {50, 100, false, true},
                              {100, 50, true, true}};
    for (const age_case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sound_age) + (c.cut ? " cut" : ""));
        f.controller.SetItem(zvstring());
        zvtest::WriteFile(sound, c.cut ? whole.substr(0, whole.size() / 2) : whole);
        SetFileAge(wave, c.wave_age);
        SetFileAge(sound, c.sound_age);
        if (c.sound_age == c.wave_age)
            fs::last_write_time(sound, fs::last_write_time(wave));  // to the last tick
        const fs::file_time_type before = fs::last_write_time(sound);

        f.worker.ConvertSounds(zvstring("plane"), folders.paths);

        EXPECT_EQ(fs::last_write_time(sound) != before, c.rewritten);
        EXPECT_EQ(zvtest::ReadFile(sound), whole);
        EXPECT_EQ(Narrow(f.controller.GetItem()), c.rewritten ? "horn" : "");
        EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
    }
}

// A wave that does not decode and one without sample bytes write nothing and say why; the run
// goes on and counts both.
TEST(ConvertSounds, BrokenAndEmptyWavesWriteNothing)
{
    worker_fixture f("sounds_broken");
    aircraft_folders folders("sounds_broken");
    std::string broken = WaveBytes(1, 16, 8000, Samples(64, 2));
    broken.replace(8, 4, "JUNK");
    zvtest::WriteFile(folders.source + "broken.wav", broken);
    zvtest::WriteFile(folders.source + "empty.wav", WaveBytes(1, 16, 8000, {}));
    zvtest::WriteFile(folders.source + "good.wav", WaveBytes(1, 16, 8000, Samples(64, 3)));

    zvtest::log_capture log("sounds_broken");
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    EXPECT_FALSE(fs::exists(folders.target + "broken.qsb"));
    EXPECT_FALSE(fs::exists(folders.target + "empty.qsb"));
    EXPECT_TRUE(fs::exists(folders.target + "good.qsb"));
    // 210: the decoder's code for an unsupported file subtype, logged in hexadecimal.
    EXPECT_EQ(log.Count("failed to load sound '" + folders.source + "broken.wav'. error=210"), 1) << log.Text();
    EXPECT_EQ(log.Count("(unable to save sound '" + folders.target + "empty.qsb', no memory block exists)"), 1)
        << log.Text();
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_FALSE(f.controller.IsStopped());
}

// Chunk lengths, the order of chunks and the format fields are checked against the file before
// the decoder sees it: a hostile file gets the decoder's line with its code for the fault, no
// sound data, and the run goes on.
TEST(ConvertSounds, HostileWavesAreRefusedBeforeDecoding)
{
    struct hostile_case
    {
        const char* name;
        std::string bytes;
        const char* code;
    };
    const std::string fmt = Chunk("fmt ", PcmFormat(1, 8, 8000));
    const std::string data = Chunk("data", Text(Samples(16, 4)));
    // 144 bytes whose data chunk claims all 144: the decoder read 44 bytes past the file.
    std::string overlong = WaveBytes(1, 8, 8000, Samples(100, 5));
    overlong.replace(40, 4, std::string("\x90\0\0\0", 4));
    // 28 bytes with a chunk claiming 1.4 GB: the decoder allocated the claim to skip it.
    const std::string huge = Riff(Chunk("junk", 1400000000, "12345678"));
    ASSERT_EQ(overlong.size(), 144u);
    ASSERT_EQ(huge.size(), 28u);
    const hostile_case cases[] = {
        {"overlong_data_chunk", overlong, "211"},
        {"huge_chunk_claim", huge, "211"},
        {"chunk_past_the_end", Riff(fmt + Chunk("LIST", 100, "INFO") + data), "211"},
        {"fmt_cut_off", Riff(Chunk("fmt ", 16, PcmFormat(1, 8, 8000).substr(0, 10))), "211"},
        {"fmt_too_short", Riff(Chunk("fmt ", PcmFormat(1, 8, 8000).substr(0, 12)) + data), "211"},
        {"no_data", Riff(fmt), "211"},
        {"data_before_fmt", Riff(data + fmt), "211"},
        {"float_format_tag", Riff(Chunk("fmt ", FormatFields(3, 1, 8000, 32000, 4, 32)) + data), "210"},
        {"zero_channels", Riff(Chunk("fmt ", FormatFields(1, 0, 8000, 0, 0, 8)) + data), "210"},
        {"three_channels", Riff(Chunk("fmt ", PcmFormat(3, 8, 8000)) + data), "210"},
        {"twelve_bits", Riff(Chunk("fmt ", FormatFields(1, 1, 8000, 16000, 2, 12)) + data), "210"},
        {"zero_rate", Riff(Chunk("fmt ", PcmFormat(1, 8, 0)) + data), "211"},
        {"sixteen_bit_mu_law", Riff(Chunk("fmt ", FormatFields(7, 1, 8000, 16000, 2, 16)) + data), "210"},
        {"not_riff", "RIFX" + WaveBytes(1, 8, 8000, Samples(16, 6)).substr(4), "20f"},
        {"header_only", std::string("RIFF\4\0\0\0WAV", 11), "211"},
    };
    worker_fixture f("sounds_hostile");
    aircraft_folders folders("sounds_hostile");
    for (const hostile_case& c : cases)
        zvtest::WriteFile(folders.source + c.name + ".wav", c.bytes);
    zvtest::WriteFile(folders.source + "good.wav", WaveBytes(1, 16, 8000, Samples(64, 3)));

    zvtest::log_capture log("sounds_hostile");
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    for (const hostile_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(fs::exists(folders.target + c.name + ".qsb"));
        EXPECT_EQ(log.Count("failed to load sound '" + folders.source + c.name + ".wav'. error=" + c.code + "\n"), 1)
            << log.Text();
    }
    EXPECT_TRUE(fs::exists(folders.target + "good.qsb"));
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
    EXPECT_FALSE(f.controller.IsStopped());
}

// Layouts real writers produce still convert to exactly their samples: an odd chunk and its pad
// byte before the data, an odd data chunk ending the file without its pad, a longer format chunk,
// and chunks after the data, which are never read however broken.
TEST(ConvertSounds, WavesWithOtherChunksStillConvert)
{
    struct layout_case
    {
        const char* name;
        std::string bytes;
        std::vector<uint8> samples;
        const char* format;
    };
    const std::vector<uint8> odd = Samples(33, 7);
    const std::vector<uint8> even = Samples(4 * 20, 8);
    const std::string stereo16 = Chunk("fmt ", PcmFormat(2, 16, 22050));
    const layout_case cases[] = {
        {"odd_chunk_before_data",
         Riff(Chunk("fmt ", PcmFormat(1, 8, 11025)) + Chunk("note", "abc") + '\0' + Chunk("data", Text(odd))), odd,
         "mono8"},
        {"odd_data_with_pad", Riff(Chunk("fmt ", PcmFormat(1, 8, 11025)) + Chunk("data", Text(odd)) + '\0'), odd,
         "mono8"},
        {"longer_fmt", Riff(Chunk("fmt ", PcmFormat(2, 16, 22050) + std::string(2, '\0')) + Chunk("data", Text(even))),
         even, "stereo16"},
        {"chunks_after_data", Riff(stereo16 + Chunk("data", Text(even)) + Chunk("LIST", 1000, "INFO")), even,
         "stereo16"},
        // Block align and byte rate are not read by the decoder; writers often get them wrong.
        {"header_fields_off", Riff(Chunk("fmt ", FormatFields(1, 2, 22050, 16000, 2, 16)) + Chunk("data", Text(even))),
         even, "stereo16"},
    };
    worker_fixture f("sounds_layouts");
    aircraft_folders folders("sounds_layouts");
    for (const layout_case& c : cases)
        zvtest::WriteFile(folders.source + c.name + ".wav", c.bytes);

    zvtest::log_capture log("sounds_layouts");
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    for (const layout_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvsoundeffect_data sound;
        ASSERT_TRUE(ReadSound(folders.target + c.name + ".qsb", sound));
        EXPECT_EQ(Narrow(sound.format), c.format);
        EXPECT_EQ(DataOf(sound), c.samples);
    }
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
}

// Mu-law waves are decoded, as before the checks, into 16-bit samples.
TEST(ConvertSounds, MuLawWavesConvertToSixteenBits)
{
    worker_fixture f("sounds_mu_law");
    aircraft_folders folders("sounds_mu_law");
    // 0xFF and 0x7F are the two codes of silence.
    const std::string codes = std::string(10, '\xFF') + std::string(10, '\x7F');
    zvtest::WriteFile(folders.source + "law.wav",
                      Riff(Chunk("fmt ", FormatFields(7, 1, 8000, 8000, 1, 8)) + Chunk("data", codes)));
    zvtest::log_capture log("sounds_mu_law");
    f.worker.ConvertSounds(zvstring("plane"), folders.paths);
    zvsoundeffect_data sound;
    ASSERT_TRUE(ReadSound(folders.target + "law.qsb", sound)) << log.Text();
    EXPECT_EQ(Narrow(sound.format), "mono16");
    EXPECT_EQ(DataOf(sound), std::vector<uint8>(40, 0));
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
}

// A stopped run converts no sound and leaves the task as it was.
TEST(ConvertSounds, StoppedRunDoesNothing)
{
    worker_fixture f("sounds_stopped");
    aircraft_folders folders("sounds_stopped");
    zvtest::WriteFile(folders.source + "horn.wav", WaveBytes(1, 8, 8000, Samples(40, 1)));
    f.controller.SetTask(zvstring("earlier"));
    f.controller.Fail(zvstring("stopped"));

    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    EXPECT_FALSE(fs::exists(folders.target + "horn.qsb"));
    EXPECT_EQ(Narrow(f.controller.GetTask()), "earlier");
}

// Eight waves decode in parallel jobs, each into its own file with its own samples.
TEST(ConvertSounds, ParallelJobsKeepEachFilesSamples)
{
    worker_fixture f("sounds_parallel");
    aircraft_folders folders("sounds_parallel");
    constexpr uint32 kCount = 8;
    for (uint32 i = 0; i < kCount; ++i)
        zvtest::WriteFile(folders.source + "s" + std::to_string(i) + ".wav",
                          WaveBytes(2, 16, 11025 + i, Samples(4 * (500 + i), i)));

    f.worker.ConvertSounds(zvstring("plane"), folders.paths);

    for (uint32 i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        zvsoundeffect_data sound;
        ASSERT_TRUE(ReadSound(folders.target + "s" + std::to_string(i) + ".qsb", sound));
        EXPECT_FLOAT_EQ(sound.frequency, float32(11025 + i));
        EXPECT_EQ(DataOf(sound), Samples(4 * (500 + i), i));
    }
    EXPECT_DOUBLE_EQ(f.controller.GetProgress(), 1.0);
}

// The decoder is set up without a context: the worker leaves the current OpenAL context alone, and
// setting up again succeeds without a complaint.
TEST(ConvertSounds, DecoderSetUpKeepsTheCurrentContext)
{
    zvtest::log_capture log("sounds_setup");
    ALCcontext* const before = alcGetCurrentContext();
    {
        worker_fixture f("sounds_setup");
        EXPECT_EQ(alcGetCurrentContext(), before);
    }
    EXPECT_TRUE(convert_aircraft::InitSoundLibrary());
    EXPECT_TRUE(convert_aircraft::InitSoundLibrary());
    EXPECT_EQ(log.Count("alutinitwocontext failed"), 0);
}
}  // namespace
