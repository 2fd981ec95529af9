// The sound layer: .qsb files, device start-up, loading, and the play, update and stop rules,
// checked against the state OpenAL reports for the effect's source.
#include "test_sound_support.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "shared/system/windows/zvsound_streaming.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>

using namespace soundtest;

namespace
{
// Every run of this program plays to OpenAL's null driver unless the caller chose another.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// The layer started by the tests is closed as the program's module registry would close it.
class sound_environment : public testing::Environment
{
public:
    // Shutdown runs once, after every test in the program has finished, so the tests in between
    // can share one started layer instead of each starting and closing their own.
    void TearDown() override { zvsyssound::Shutdown(); }
};
// gtest takes ownership of the environment. Registering it while statics are initialised puts it
// in place before the tests run. The returned pointer itself is never read.
[[maybe_unused]] testing::Environment* const kSoundEnvironment = testing::AddGlobalTestEnvironment(new sound_environment);

// Returns the current directory with a trailing slash, so file names can be appended directly; for
// example "/tmp/run" becomes "/tmp/run/".
std::string WorkFolder()
{
    return std::filesystem::current_path().string() + "/";
}

// Reads the first eight bytes as one integer in host byte order, for comparison with the file ids.
// Input shorter than eight bytes gives 0 instead of reading past the end.
uint64 First8(const std::string& bytes)
{
    uint64 value = 0;
    if (bytes.size() >= 8)
        std::memcpy(&value, bytes.data(), 8);
    return value;
}

// The query result starts at an odd value. A call that does not write it then shows up as a
// mismatch instead of passing by chance.
ALint SourceInt(const zvsoundeffect* effect, ALenum parameter)
{
    ALint value = -12345;
    alGetSourcei(effect->api->source, parameter, &value);
    return value;
}

// Same pattern as SourceInt: the float starts at an odd value that no expected value in these
// tests equals.
ALfloat SourceFloat(const zvsoundeffect* effect, ALenum parameter)
{
    ALfloat value = -12345.0f;
    alGetSourcef(effect->api->source, parameter, &value);
    return value;
}

// Reads a three-component source attribute, such as position or velocity, into a vector, so it can
// be compared with one EXPECT_EQ against a braced list.
std::vector<ALfloat> Source3(const zvsoundeffect* effect, ALenum parameter)
{
    ALfloat v[3] = {-1, -1, -1};
    alGetSource3f(effect->api->source, parameter, &v[0], &v[1], &v[2]);
    return {v[0], v[1], v[2]};
}
}  // namespace

// ---- .qsb files --------------------------------------------------------------------------------

TEST(SoundData, RegisteredWithItsThreeProperties)
{
    // setenv with overwrite 0 also returns 0 when the variable is already set, so this check only
    // fails when the setenv call itself failed.
    ASSERT_TRUE(kNullDriver);
    zvtypeinfo* type = zvsoundeffect_data::StaticTypeInfo();
    EXPECT_EQ(zvstring(type->name), zvstring("zvsoundeffect_data"));
    // The count is asserted first, because the loop below indexes the first three properties
    // directly.
    ASSERT_EQ(type->properties.count, 3);
    const char* names[] = {"format", "frequency", "data"};
    const char* types[] = {"string8", "float32", "list_uint8"};
    // Names and type names are compared by position, so the order format, frequency, data is part
    // of what is checked.
    for (int64 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(zvstring(type->properties[i]->name), zvstring(names[i]));
        EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), types[i]) << names[i];
    }
}

TEST(SoundData, RoundTripsInEveryFileForm)
{
    // A fixed seed gives the same noise on every run, so the compressed-falls-back-to-plain row
    // stays reproducible.
    std::mt19937 random(7);
    std::vector<uint8> noise(6000);
    for (uint8& b : noise)
        b = uint8(random());
    // The tone is a regular waveform that compresses well, in contrast to the random noise above.
    const std::vector<uint8> tone = Bytes16(Sine(441.0, 22050.0, 3000, 9000.0));

    enum class form
    {
        compressed,
        plain,
        text
    };
    const struct
    {
        const char* name;
        form write;
        const std::vector<uint8>* bytes;
        const char* format;
        float32 frequency;
        // This is what the written file is expected to start with, which can differ from the form
        // that was asked for.
        const char* expected_form;  // what the file holds
    } table[] = {
        {"tone_compressed.qsb", form::compressed, &tone, "mono16", 22050.5f, "compressed"},
        // Random bytes do not compress by 4 %: the compressed request falls back to the plain form.
        {"noise_compressed.qsb", form::compressed, &noise, "stereo8", 11025.0f, "plain"},
        {"tone_plain.qsb", form::plain, &tone, "stereo16", 44100.0f, "plain"},
        {"tone_text.qsb", form::text, &tone, "mono8", 8000.25f, "text"},
    };
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.name);
        // The written file keeps its name between runs. Each row overwrites its own file, so rows
        // do not depend on one another.
        zvsoundeffect_data data = MakeData(entry.format, entry.frequency, *entry.bytes);
        // The text form is written through the general property-file writer; the other two forms
        // go through SaveSoundData, with the flag choosing compression.
        if (entry.write == form::text)
            ASSERT_TRUE(zv2file::SaveTextFile(Z(entry.name), zvsoundeffect_data::StaticTypeInfo(), &data));
        else
            ASSERT_TRUE(zvsyssound::SaveSoundData(Z(entry.name), data, entry.write == form::compressed));

        const std::string file = ReadFile(entry.name);
        // The header is tested in a fixed order: the compressed id, then the text header with or
        // without a UTF-8 byte-order mark, then the sound type's own id; anything else is
        // "unknown". For example, a file starting with EF BB BF and then "<[file][" counts as
        // text.
        const std::string kind = First8(file) == zvtypeinfo::kCompressedFileId ? "compressed"
                                 : file.rfind("<[file][", 0) == 0 || file.rfind("\xEF\xBB\xBF<[file][", 0) == 0
                                     ? "text"
                                     : First8(file) == zvsoundeffect_data::StaticTypeInfo()->id ? "plain"
                                                                                                 : "unknown";
        EXPECT_EQ(kind, entry.expected_form);

        zvsoundeffect_data loaded;
        ASSERT_TRUE(zvsyssound::LoadSoundData(Z(entry.name), loaded));
        EXPECT_EQ(Narrow(loaded.format), entry.format);
        // The comparison is exact. The frequencies 22050.5 and 8000.25 are exact binary fractions
        // in float32, so even the text form must restore them without rounding.
        EXPECT_EQ(loaded.frequency, entry.frequency);
        // The length is asserted before the memcmp, so the byte comparison never reads past the
        // loaded block.
        ASSERT_EQ(loaded.data.count, int64(entry.bytes->size()));
        EXPECT_EQ(std::memcmp(loaded.data.items, entry.bytes->data(), entry.bytes->size()), 0);
    }
}

// Both entry points must produce byte-identical files for the same data and compression flag.
TEST(SoundData, WriteSoundDataIsTheSameWriter)
{
    const zvsoundeffect_data data = MakeData("mono16", 22050.0f, Bytes16(Sine(100.0, 22050.0, 2000, 5000.0)));
    ASSERT_TRUE(zvsyssound::SaveSoundData(Z("save.qsb"), data, true));
    ASSERT_TRUE(zvsyssound::WriteSoundData(Z("write.qsb"), data, true));
    EXPECT_EQ(ReadFile("save.qsb"), ReadFile("write.qsb"));
}

TEST(SoundData, SavingWithoutDataFailsAndWritesNothing)
{
    const std::string log = StartLog("save_empty");
    // The data block is empty.
    const zvsoundeffect_data data = MakeData("mono16", 22050.0f, {});
    EXPECT_FALSE(zvsyssound::SaveSoundData(Z("empty.qsb"), data, true));
    EXPECT_FALSE(zvsyssound::SaveSoundData(Z("empty.qsb"), data, false));
    // Neither the compressed nor the plain request may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists("empty.qsb"));
    // The error text quotes the file name exactly as it was passed.
    const log_line line = FindLog(log, "(unable to save sound 'empty.qsb', no memory block exists)");
    EXPECT_EQ(line.tag, "zvfile_properties");
    EXPECT_EQ(line.text, "ERROR:  (unable to save sound 'empty.qsb', no memory block exists)");
}

TEST(SoundData, LoadingReportsMissingAndRejectsDamagedFiles)
{
    const std::string log = StartLog("load_data");
    zvsoundeffect_data data;
    // A missing file fails and is reported once in the log, under the property-file tag.
    EXPECT_FALSE(zvsyssound::LoadSoundData(Z("nowhere.qsb"), data));
    const log_line line = FindLog(log, "(sound file 'nowhere.qsb' not found)");
    EXPECT_EQ(line.tag, "zvfile_properties");
    EXPECT_EQ(line.text, "ERROR:  (sound file 'nowhere.qsb' not found)");

    // A file with text but no valid header must also fail to load; only the return value is
    // checked here.
    std::ofstream("garbage.qsb", std::ios::binary) << "this is no property file at all";
    EXPECT_FALSE(zvsyssound::LoadSoundData(Z("garbage.qsb"), data));
}

// ---- without a device -----------------------------------------------------------------------------

// OpenAL chooses its drivers once per process: this runs in a fresh child with no usable driver.
TEST(SoundDeathTest, WithoutDeviceEveryOperationDoesNothing)
{
    UseFreshProcesses();
    // EXPECT_EXIT runs the block in a child process, which must exit with code 0; the empty
    // matcher accepts any stderr. In the child, Init gives -2 and the open failure continues the
    // start-up log line with the default device and every listed device. LoadSound gives -1 twice
    // and leaves the slot's effect in place. Play, update and stop leave the effect unchanged, no
    // streaming sound is made, Shutdown gives 1 without logging, and the mixer makes no passes.
    EXPECT_EXIT(
        {
            child_checks c;
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            const std::string log = StartLog("no_device");
            c.Check(zvsyssound::Init() == -2, "Init gives -2");
            zvlog::Print(false, "test", "\n");
            // The start-up line is still open, so the error continues it.
            const std::string failed = FindLog(log, "alcopendevice = ").text;
            std::string expected = "(zvsyssound=(default=" +
                                   std::string(alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER)) + ") ";
            int index = 0;
            for (const char* name = alcGetString(nullptr, ALC_DEVICE_SPECIFIER); *name; name += std::strlen(name) + 1)
                expected += "(" + std::to_string(index++) + ":" + name + ") ";
            expected += "ERROR:  alcopendevice = " + std::to_string(ALC_INVALID_VALUE);
            c.Check(failed == expected, "open failure text: " + failed);
            c.Check(!zvsyssound::HasContext(), "no context");

            WriteQsb("engine.qsb", MakeData("mono16", 22050.0f, {1, 2, 3, 4}));
            zvsoundeffect* placed = new zvsoundeffect();
            zvsoundeffect* slot = placed;
            for (int i = 0; i < 2; ++i)
                c.Check(zvsyssound::LoadSound(&slot, Z("engine.wav"), Z(""), Z(""), false, 1.0, 1.0) == -1,
                        "LoadSound gives -1");
            c.Check(slot == placed, "the slot keeps its effect");

            zvsoundeffect::Play2D(&slot, true, 1.5, 2.0);
            zvsoundeffect::Play3D(&slot, true, {1, 2, 3}, {4, 5, 6}, 1.5, 2.0);
            zvsoundeffect::Update2D(&slot, 1.5, 2.0);
            zvsoundeffect::Update3D(&slot, {1, 2, 3}, {4, 5, 6}, 1.5, 2.0);
            zvsoundeffect::Stop(&slot);
            c.Check(!slot->playing && !slot->loop && slot->pitch == 1.0 && slot->volume_factor == 1.0,
                    "effect untouched by play and update");
            c.Check(!slot->IsPlaying(), "not playing");

            zvsoundeffect* streaming = nullptr;
            zvsyssound::CreateStreamingSound(&streaming);
            c.Check(streaming == nullptr, "no streaming sound");
            c.Check(zvsyssound::Shutdown() == 1, "Shutdown gives 1");
            c.Check(FindLog(log, "shutting down").text.empty(), "Shutdown without context logs nothing");

            // The mixer runs without output and quits cleanly.
            zvsound_stream stream(zvstring("single"));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            c.Check(zvsound_streaming::Get().streaming_sound == nullptr, "mixer has no streaming sound");
            c.Check(zvsound_streaming::Get().passes.load() == 0, "mixer mixes nothing without output");
            delete slot;
            FinishChild(c.failures, true);
        },
        testing::ExitedWithCode(0), "");
}

// ---- start-up on the null driver ----------------------------------------------------------------

TEST(SoundLayer, StartsOnTheDefaultDeviceAndLogsIt)
{
    // EnsureSoundLayer is expected to return 1 here, on the null driver set up at program start.
    ASSERT_EQ(EnsureSoundLayer(), 1);
    EXPECT_TRUE(zvsyssound::HasContext());
    // The start-up line is read back from the log file and must carry the sound layer's tag.
    const log_line start = FindLog("sound_init.log", "(zvsyssound=");
    EXPECT_EQ(start.tag, "zvsyssound");
    // "Generic Software" does not exist here: the default device stands in, so no failure is logged.
    EXPECT_EQ(start.text.find("alcopendevice"), std::string::npos) << start.text;
    EXPECT_NE(start.text.find("(default="), std::string::npos) << start.text;
    EXPECT_NE(start.text.find("(0:"), std::string::npos) << start.text;
    // The line lists the default device, at least the first device index, the ALC version and, at
    // the end, the AL version string in parentheses.
    EXPECT_NE(start.text.find("(version=1.1) "), std::string::npos) << start.text;
    const std::string version = reinterpret_cast<const char*>(alGetString(AL_VERSION));
    EXPECT_NE(start.text.find("(" + version + ")) "), std::string::npos) << start.text;

    // These are the context settings the layer applies at start-up: inverse-distance attenuation,
    // speed of sound 343 and Doppler factor 1.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE);
    EXPECT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 343.0f);
    EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 1.0f);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
    ALCint frequency = 0;
    // The device is opened at 44100 Hz, the same rate the streaming buffers use further down.
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_FREQUENCY, 1, &frequency);
    EXPECT_EQ(frequency, 44100);

    // The master volume of 0.4 is the factor that appears in every gain check below. Sound starts
    // disabled, which is why no source in these tests ever reaches AL_PLAYING through play calls.
    EXPECT_EQ(zvsyssound::GetMasterVolume(), 0.4);
    EXPECT_FALSE(zvsyssound::IsSoundEnabled());
    const zvvector3d origin = zvsyssound::GetListenerOrigin();
    EXPECT_EQ(origin.x + origin.y + origin.z, 0.0);
}

// ---- loading ----------------------------------------------------------------------------------

class SoundLoad : public testing::Test
{
protected:
    // Each test gets its own two search folders under the working directory, removed again in
    // TearDown.
    void SetUp() override
    {
        ASSERT_EQ(EnsureSoundLayer(), 1);
        first = WorkFolder() + "first/";
        second = WorkFolder() + "second/";
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
    }
    // The effect may still be null if a test never loaded one; deleting a null pointer does
    // nothing.
    void TearDown() override
    {
        delete effect;
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(second);
    }

    // The second folder is passed before the first, yet the lookup test below shows the first
    // folder is searched first. The slot is passed by address so LoadSound can fill or replace it.
    int32 Load(const char* name, bool verbose = false, float64 distance = 1.0, float64 base = 1.0)
    {
        return zvsyssound::LoadSound(&effect, Z(name), Z(second), Z(first), verbose, distance, base);
    }

    // Reads an attribute of the effect's first buffer. Loaded effects are checked to have exactly
    // one buffer.
    ALint BufferInt(ALenum parameter)
    {
        ALint value = -1;
        alGetBufferi(ALuint(effect->api->buffers[0]), parameter, &value);
        return value;
    }

    std::string first;
    std::string second;
    // Owned by the fixture. Loading again into this slot replaces the effect, and the test below
    // checks that the old OpenAL objects are deleted.
    zvsoundeffect* effect = nullptr;
};

// Each row is: file present in the first folder, file present in the second, expected result, and
// expected buffer rate.
TEST_F(SoundLoad, LooksInTheFirstFolderThenTheSecond)
{
    const struct
    {
        bool in_first;
        bool in_second;
        int32 result;
        ALint frequency;
    } table[] = {{true, true, 1, 11025}, {false, true, 1, 22050}, {true, false, 1, 11025}, {false, false, -2, 0}};
    for (const auto& entry : table)
    {
        SCOPED_TRACE(testing::Message() << entry.in_first << entry.in_second);
        // Both copies are removed before each row so that earlier rows leave nothing behind.
        // Removing a missing file just returns false.
        std::filesystem::remove(first + "engine.qsb");
        std::filesystem::remove(second + "engine.qsb");
        if (entry.in_first)
            WriteQsb(first + "engine.qsb", MakeData("mono16", 11025.0f, {1, 0, 2, 0}));
        if (entry.in_second)
            WriteQsb(second + "engine.qsb", MakeData("mono16", 22050.0f, {1, 0, 2, 0}));
        // The slot is cleared so that a failing row can check it stays null.
        delete effect;
        effect = nullptr;
        const std::string log = StartLog("lookup");
        ASSERT_EQ(Load("engine.wav"), entry.result);
        if (entry.result == 1)
            EXPECT_EQ(BufferInt(AL_FREQUENCY), entry.frequency);
        else
        {
            EXPECT_EQ(effect, nullptr);
            const log_line line = FindLog(log, "(wav loading (");
            EXPECT_EQ(line.tag, "zvfile_properties");
            // The error names the path in the second folder, the last candidate tried.
            EXPECT_EQ(line.text, "ERROR:  (wav loading (" + second + "engine.qsb) not supported)");
        }
    }
}

// A zero-byte file in the first folder still counts as found, but it is not loadable.
TEST_F(SoundLoad, EmptyFileCountsAsMissing)
{
    // Creates the file with zero bytes.
    std::ofstream(first + "empty.qsb").close();
    const std::string log = StartLog("empty");
    EXPECT_EQ(Load("empty.wav"), -2);
    EXPECT_EQ(effect, nullptr);
    // The failure message names the empty file, so the first folder's copy was the one tried.
    EXPECT_EQ(FindLog(log, "(wav loading (").text, "ERROR:  (wav loading (" + first + "empty.qsb) not supported)");

    // The empty file is found in the first folder, so the second is not looked at.
    WriteQsb(second + "empty.qsb", MakeData("mono16", 22050.0f, {1, 0}));
    // Still -2 although the second folder now holds a valid file, because the search stopped at
    // the first folder.
    EXPECT_EQ(Load("empty.wav"), -2);
}

TEST_F(SoundLoad, DamagedFileIsNotSupported)
{
    // Text without a property-file header is rejected as not supported, the same way an empty file
    // is.
    std::ofstream(first + "broken.qsb", std::ios::binary) << "not a property file, just text";
    const std::string log = StartLog("broken");
    EXPECT_EQ(Load("broken.wav"), -2);
    EXPECT_EQ(FindLog(log, "(wav loading (").text, "ERROR:  (wav loading (" + first + "broken.qsb) not supported)");
}

TEST_F(SoundLoad, FormatsAreMatchedExactly)
{
    const struct
    {
        const char* format;
        ALint channels;
        ALint bits;
    } known[] = {{"mono8", 1, 8}, {"mono16", 1, 16}, {"stereo8", 2, 8}, {"stereo16", 2, 16}};
    for (const auto& entry : known)
    {
        SCOPED_TRACE(entry.format);
        WriteQsb(first + "tone.qsb", MakeData(entry.format, 8000.0f, {1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_EQ(Load("tone.wav"), 1);
        EXPECT_EQ(BufferInt(AL_CHANNELS), entry.channels);
        EXPECT_EQ(BufferInt(AL_BITS), entry.bits);
        // All eight bytes reach the buffer in every format.
        EXPECT_EQ(BufferInt(AL_SIZE), 8);
    }

    // The last good effect stays in the slot; every failing load below must leave it there.
    zvsoundeffect* held = effect;
    // The list covers letter case, an inner space, a trailing space, an empty string and an
    // unknown name. Only exact lowercase names are accepted.
    for (const char* format : {"Mono16", "MONO16", "mono 16", "unknown", "", "mono16 "})
    {
        SCOPED_TRACE(format);
        WriteQsb(first + "odd.qsb", MakeData(format, 8000.0f, {1, 2, 3, 4}));
        const std::string log = StartLog("format");
        EXPECT_EQ(Load("odd.wav"), -2);
        EXPECT_EQ(effect, held) << "the slot keeps its effect";
        const log_line line = FindLog(log, "has unknown format");
        EXPECT_EQ(line.tag, "zvsyssound");
        // The format is quoted back as written, so the empty format shows as ('').
        EXPECT_EQ(line.text, "ERROR:  sound '" + first + "odd.qsb' has unknown format ('" + format + "')");
    }
}

TEST_F(SoundLoad, FractionalFrequencyIsTruncated)
{
    // Expected truncations: 22050.9 becomes 22050, 8000.5 becomes 8000, and 44100.0 stays the
    // same. For positive rates, floor and truncation agree.
    for (const float32 frequency : {22050.9f, 8000.5f, 44100.0f})
    {
        WriteQsb(first + "f.qsb", MakeData("mono8", frequency, {128, 128}));
        ASSERT_EQ(Load("f.wav"), 1);
        EXPECT_EQ(BufferInt(AL_FREQUENCY), ALint(std::floor(frequency)));
    }
}

TEST_F(SoundLoad, DataOpenAlRefusesGivesMinusOne)
{
    // A good load first puts an effect in the slot, so each refused load can be checked for
    // leaving it there.
    WriteQsb(first + "good.qsb", MakeData("mono16", 8000.0f, {1, 0}));
    ASSERT_EQ(Load("good.wav"), 1);
    zvsoundeffect* held = effect;
    // The list size is recorded so the end of the test can check that refused loads add no entry.
    const int64 listed = zvsyssound::GetEffects().count;
    const struct
    {
        const char* name;
        zvsoundeffect_data data;
    } table[] = {
        {"odd.wav", MakeData("mono16", 8000.0f, {1, 2, 3})},         // half a sample
        {"zero.wav", MakeData("mono16", 0.0f, {1, 2})},              // no sample rate
        {"nan.wav", MakeData("mono16", std::nanf(""), {1, 2})},      // not a number
        {"huge.wav", MakeData("mono16", 1e30f, {1, 2})},             // beyond every integer
    };
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.name);
        std::string file = entry.name;
        // Swaps the ".wav" ending for ".qsb", so "odd.wav" is stored as "odd.qsb", the file the
        // loader looks up.
        file.replace(file.size() - 4, 4, ".qsb");
        WriteQsb(first + file, entry.data);
        const std::string log = StartLog("refused");
        // -1 marks data that OpenAL refused. This is separate from -2, which marks a missing file
        // or an unknown format.
        EXPECT_EQ(Load(entry.name), -1);
        EXPECT_EQ(effect, held);
        const log_line line = FindLog(log, "failed to init sound");
        EXPECT_EQ(line.tag, "zvsyssound");
        // rfind at position 0 is a prefix test. Only the part before the error value is fixed,
        // since the value comes from OpenAL.
        EXPECT_EQ(line.text.rfind("ERROR:  failed to init sound '" + first + file + "' (error=", 0), 0u) << line.text;
    }
    // No refused load leaves a half-made effect in the list.
    EXPECT_EQ(zvsyssound::GetEffects().count, listed);
}

TEST_F(SoundLoad, MakesAListedEffectWithItsSourceSettings)
{
    WriteQsb(first + "horn.qsb", MakeData("stereo16", 22050.0f, {1, 0, 2, 0, 3, 0, 4, 0}));
    const int64 listed = zvsyssound::GetEffects().count;
    const std::string log = StartLog("verbose");
    // Verbose logging, distance 2.5 and base volume 0.75. The source gets reference distance 25
    // and rolloff 0.5, and 0.75 is stored as base_volume.
    ASSERT_EQ(Load("horn.wav", true, 2.5, 0.75), 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Narrow(effect->name), "horn.wav");
    EXPECT_EQ(effect->base_volume, 0.75);
    EXPECT_EQ(effect->volume_factor, 1.0);
    EXPECT_EQ(effect->pitch, 1.0);
    EXPECT_FALSE(effect->playing || effect->loop || effect->positional);
    ASSERT_EQ(effect->api->buffers.count, 1);
    // The source is bound to the effect's single buffer.
    EXPECT_EQ(SourceInt(effect, AL_BUFFER), ALint(effect->api->buffers[0]));
    EXPECT_EQ(SourceFloat(effect, AL_REFERENCE_DISTANCE), 25.0f);
    EXPECT_EQ(SourceFloat(effect, AL_ROLLOFF_FACTOR), 0.5f);
    ASSERT_EQ(zvsyssound::GetEffects().count, listed + 1);
    // The new effect is appended at the end of the list.
    EXPECT_EQ(zvsyssound::GetEffects()[listed], effect);

    const log_line line = FindLog(log, "loading sound 'horn.wav'=");
    EXPECT_EQ(line.tag, "zvsyssound");
    // The line gives the format, byte count, rate with two decimals, and then the list size after
    // the append.
    EXPECT_EQ(line.text, "loading sound 'horn.wav'=(format='stereo16')  (datasize=8)  (frequency=22050.00)  (" +
                             std::to_string(listed + 1) + ") ok");
}

TEST_F(SoundLoad, ReplacingAnEffectDeletesItsOpenAlObjects)
{
    WriteQsb(first + "a.qsb", MakeData("mono8", 8000.0f, {1, 2}));
    ASSERT_EQ(Load("a.wav"), 1);
    zvsoundeffect* old = effect;
    // The OpenAL names are copied before reloading, because the old effect's objects are expected
    // to be gone afterwards.
    const ALuint old_source = old->api->source;
    const ALuint old_buffer = old->api->buffers[0];
    const int64 listed = zvsyssound::GetEffects().count;

    // Reloading into the same slot must delete the old source and buffer.
    ASSERT_EQ(Load("a.wav"), 1);
    EXPECT_FALSE(alIsSource(old_source));
    EXPECT_FALSE(alIsBuffer(old_buffer));
    // The list size is unchanged: the old entry is removed and the new one is appended at the end.
    EXPECT_EQ(zvsyssound::GetEffects().count, listed);
    EXPECT_EQ(zvsyssound::GetEffects()[listed - 1], effect);

    // Destroying removes the first occurrence and keeps the order of the rest.
    zvsoundeffect* others[3] = {};
    // Three more effects are loaded from the same file, to test removal from the middle of the
    // list.
    for (zvsoundeffect*& other : others)
        ASSERT_EQ(zvsyssound::LoadSound(&other, Z("a.wav"), Z(second), Z(first), false, 1.0, 1.0), 1);
    const ALuint source = others[1]->api->source;
    // Deleting an effect removes it from the list and deletes its source.
    delete others[1];
    EXPECT_FALSE(alIsSource(source));
    // The entries on either side keep their relative order.
    ASSERT_EQ(zvsyssound::GetEffects().count, listed + 2);
    EXPECT_EQ(zvsyssound::GetEffects()[listed], others[0]);
    EXPECT_EQ(zvsyssound::GetEffects()[listed + 1], others[2]);
    delete others[0];
    delete others[2];
    EXPECT_EQ(zvsyssound::GetEffects().count, listed);
}

// ---- playing -----------------------------------------------------------------------------------

class SoundPlay : public SoundLoad
{
protected:
    void SetUp() override
    {
        SoundLoad::SetUp();
        // Every play test starts from this effect: a 16-bit mono tone with base volume 0.8.
        WriteQsb(first + "engine.qsb", MakeData("mono16", 22050.0f, Bytes16(Sine(440.0, 22050.0, 2205, 8000.0))));
        ASSERT_EQ(Load("engine.wav", false, 1.0, 0.8), 1);
    }
};

TEST_F(SoundPlay, GainIsMasterTimesBaseTimesClampedFactor)
{
    const struct
    {
        // Each row is the factor passed in and the factor the effect is expected to store.
        float64 factor;
        float64 stored;
    } table[] = {{1.0, 1.0}, {3.0, 2.5}, {2.5, 2.5}, {-1.0, 0.0}, {0.5, 0.5}, {0.0, 0.0}};
    using call = void (*)(zvsoundeffect**, float64);
    // Each call that takes a volume factor is run over the whole table.
    const std::pair<const char*, call> calls[] = {
        {"Play2D", [](zvsoundeffect** s, float64 f) { zvsoundeffect::Play2D(s, false, 1.0, f); }},
        {"Play3D", [](zvsoundeffect** s, float64 f) { zvsoundeffect::Play3D(s, false, {1, 2, 3}, {}, 1.0, f); }},
        {"Update3D", [](zvsoundeffect** s, float64 f) { zvsoundeffect::Update3D(s, {1, 2, 3}, {}, 1.0, f); }},
    };
    for (const auto& [name, play] : calls)
        for (const auto& entry : table)
        {
            SCOPED_TRACE(testing::Message() << name << " factor " << entry.factor);
            play(&effect, entry.factor);
            EXPECT_EQ(effect->volume_factor, entry.stored);
            // The expected gain is master 0.4 × base 0.8 × stored factor, computed in double and
            // rounded once to float. For factor 3.0 that is 0.4 × 0.8 × 2.5 = 0.8.
            EXPECT_EQ(SourceFloat(effect, AL_GAIN), float32(0.4 * 0.8 * entry.stored));
        }
    // Factor 3.0 plays at 0.4 x base x 2.5; -1 plays silent.
    zvsoundeffect::Play2D(&effect, false, 1.0, 3.0);
    EXPECT_EQ(SourceFloat(effect, AL_GAIN), float32(0.4 * 0.8 * 2.5));
    zvsoundeffect::Play2D(&effect, false, 1.0, -1.0);
    EXPECT_EQ(SourceFloat(effect, AL_GAIN), 0.0f);
}

TEST_F(SoundPlay, Play3DConfiguresAWorldSourceButSoundStaysOff)
{
    // This is a non-looping 3-D start with pitch 1.25.
    zvsoundeffect::Play3D(&effect, false, {10.5, -2, 3}, {1, 2, -3}, 1.25, 1.0);
    // The flag is read before IsPlaying, because IsPlaying clears it for a non-looping effect
    // whose source is not playing.
    EXPECT_TRUE(effect->playing);
    EXPECT_TRUE(effect->Is3D());
    EXPECT_FALSE(effect->loop);
    EXPECT_EQ(effect->pitch, 1.25);
    EXPECT_EQ(effect->position.x, 10.5);
    EXPECT_EQ(effect->velocity.z, -3.0);
    EXPECT_EQ(Source3(effect, AL_POSITION), (std::vector<ALfloat>{10.5f, -2.0f, 3.0f}));
    EXPECT_EQ(Source3(effect, AL_VELOCITY), (std::vector<ALfloat>{1.0f, 2.0f, -3.0f}));
    EXPECT_EQ(SourceFloat(effect, AL_PITCH), 1.25f);
    EXPECT_EQ(SourceInt(effect, AL_LOOPING), AL_FALSE);
    // A positional effect is placed in world space, not relative to the listener.
    EXPECT_EQ(SourceInt(effect, AL_SOURCE_RELATIVE), AL_FALSE);
    // Sound is not enabled: the source was never started.
    EXPECT_NE(SourceInt(effect, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(effect->playing) << "a non-looping effect that is not playing clears its flag";
}

TEST_F(SoundPlay, LoopingEffectCountsAsPlayingUntilStopped)
{
    // This is a looping 2-D start at half pitch.
    zvsoundeffect::Play2D(&effect, true, 0.5, 1.0);
    EXPECT_FALSE(effect->Is3D());
    EXPECT_EQ(SourceInt(effect, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(effect, AL_SOURCE_RELATIVE), AL_TRUE);
    // A listener-relative source at the origin plays at the listener's position.
    EXPECT_EQ(Source3(effect, AL_POSITION), (std::vector<ALfloat>{0, 0, 0}));
    EXPECT_EQ(SourceFloat(effect, AL_PITCH), 0.5f);
    EXPECT_NE(SourceInt(effect, AL_SOURCE_STATE), AL_PLAYING);
    // With sound off the source never starts, yet a looping effect still reports playing.
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(effect->playing);

    // Stop clears the flag, and IsPlaying then agrees.
    zvsoundeffect::Stop(&effect);
    EXPECT_FALSE(effect->playing);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(SoundPlay, Update2DTurnsAPositionalEffectListenerRelative)
{
    // The effect starts as a looping, positional effect.
    zvsoundeffect::Play3D(&effect, true, {5, 6, 7}, {1, 1, 1}, 1.0, 1.0);
    // The first Update2D turns the effect listener-relative and writes pitch and gain to the
    // source: 0.4 × 0.8 × 0.5 = 0.16.
    zvsoundeffect::Update2D(&effect, 2.0, 0.5);
    EXPECT_FALSE(effect->Is3D());
    EXPECT_TRUE(effect->loop);
    EXPECT_TRUE(effect->playing);
    EXPECT_EQ(SourceInt(effect, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_EQ(SourceInt(effect, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(Source3(effect, AL_POSITION), (std::vector<ALfloat>{0, 0, 0}));
    EXPECT_EQ(SourceFloat(effect, AL_PITCH), 2.0f);
    EXPECT_EQ(SourceFloat(effect, AL_GAIN), float32(0.4 * 0.8 * 0.5));

    // A listener-relative effect only stores the values while sound is off.
    zvsoundeffect::Update2D(&effect, 1.5, 2.0);
    EXPECT_EQ(effect->pitch, 1.5);
    EXPECT_EQ(effect->volume_factor, 2.0);
    EXPECT_EQ(SourceFloat(effect, AL_PITCH), 2.0f);
}

TEST_F(SoundPlay, Update3DMovesWithoutStartingOrStopping)
{
    // Updating an effect that was never played moves and re-pitches its source but does not mark
    // it playing.
    zvsoundeffect::Update3D(&effect, {1, 2, 3}, {4, 5, 6}, 0.75, 1.0);
    EXPECT_FALSE(effect->playing);
    EXPECT_EQ(Source3(effect, AL_POSITION), (std::vector<ALfloat>{1, 2, 3}));
    EXPECT_EQ(Source3(effect, AL_VELOCITY), (std::vector<ALfloat>{4, 5, 6}));
    EXPECT_EQ(SourceFloat(effect, AL_PITCH), 0.75f);

    // On a looping effect that is playing, an update keeps both the loop and the playing flag.
    zvsoundeffect::Play3D(&effect, true, {0, 0, 0}, {}, 1.0, 1.0);
    zvsoundeffect::Update3D(&effect, {9, 9, 9}, {}, 1.0, 1.0);
    EXPECT_TRUE(effect->playing);
    EXPECT_TRUE(effect->loop);
}

TEST_F(SoundPlay, EmptySlotsDoNothing)
{
    // The loop covers two empty cases: a null slot pointer, and a slot whose effect pointer is
    // null.
    for (zvsoundeffect** slot : {static_cast<zvsoundeffect**>(nullptr), &effect})
    {
        zvsoundeffect* held = nullptr;
        if (slot)
            std::swap(held, effect);  // an empty slot
        zvsoundeffect::Play2D(slot, true, 1.0, 1.0);
        zvsoundeffect::Play3D(slot, true, {}, {}, 1.0, 1.0);
        zvsoundeffect::Update2D(slot, 1.0, 1.0);
        zvsoundeffect::Update3D(slot, {}, {}, 1.0, 1.0);
        zvsoundeffect::Stop(slot);
        // The buffer functions are given a null effect directly and must do nothing.
        EXPECT_FALSE(zvsoundeffect::HasProcessedBuffers(nullptr));
        zvsoundeffect::KeepPlaying(nullptr);
        zvslist<int16> block;
        block.Append(1);
        zvsoundeffect::QueueBuffer(nullptr, block);
        if (slot)
        {
            EXPECT_EQ(effect, nullptr);
            std::swap(held, effect);
        }
    }
    // A null slot pointer makes LoadSound fail with -1.
    EXPECT_EQ(zvsyssound::LoadSound(nullptr, Z("engine.wav"), Z(second), Z(first), false, 1.0, 1.0), -1);
}

TEST_F(SoundPlay, StreamingSoundQueuesEightSilentBuffers)
{
    zvsoundeffect* streaming = nullptr;
    const int64 listed = zvsyssound::GetEffects().count;
    // The streaming sound is made into an empty slot.
    zvsyssound::CreateStreamingSound(&streaming);
    ASSERT_NE(streaming, nullptr);
    EXPECT_NE(dynamic_cast<zvsoundeffectstreaming*>(streaming), nullptr);
    EXPECT_EQ(Narrow(streaming->name), "streaming sound");
    EXPECT_EQ(streaming->base_volume, 1.0);
    EXPECT_EQ(streaming->volume_factor, 1.0);
    // Unlike loaded effects, the streaming sound is not added to the effect list.
    EXPECT_EQ(zvsyssound::GetEffects().count, listed) << "not a listed effect";
    ASSERT_EQ(streaming->api->buffers.count, 8);
    EXPECT_EQ(SourceInt(streaming, AL_BUFFERS_QUEUED), 8);
    for (const uint32 buffer : streaming->api->buffers)
    {
        ALint size = 0;
        ALint frequency = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        // Each of the eight queued buffers holds 256 bytes at the device rate of 44100.
        EXPECT_EQ(size, 256);
        EXPECT_EQ(frequency, 44100);
    }

    // Nothing has played yet: no buffer is processed, so nothing is refilled.
    EXPECT_FALSE(zvsoundeffect::HasProcessedBuffers(streaming));
    // The device stands still while the state is read: the eight buffers hold 12 ms of sound,
    // which a loaded machine could play out (and the source stop) before the check.
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    // The test needs the device-pause extension so the source state can be read before the queued
    // sound plays out.
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_pause_device"));
    const auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    const auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    pause(device);
    // KeepPlaying is expected to start the source, even though sound is disabled.
    zvsoundeffect::KeepPlaying(streaming);
    EXPECT_EQ(SourceInt(streaming, AL_SOURCE_STATE), AL_PLAYING);
    // The device is resumed so the tests that follow run on a live device.
    resume(device);

    // Creating into the slot again replaces the old streaming sound.
    const ALuint old_source = streaming->api->source;
    // Creating into the same slot again deletes the old source.
    zvsyssound::CreateStreamingSound(&streaming);
    EXPECT_FALSE(alIsSource(old_source));
    delete streaming;
}

// ---- the test recording -----------------------------------------------------------------------

namespace
{
// Stops the recording however a test ends.
struct recording_scope
{
    // Recording starts in the constructor and stops in the destructor, so an assertion that leaves
    // the test early still stops it.
    recording_scope() { zvsound_recording::Start(); }
    ~recording_scope() { zvsound_recording::Stop(); }
};

// Keeps, in recorded order, only the calls made on the given effect.
std::vector<zvsound_call> CallsOf(const zvsoundeffect* effect)
{
    std::vector<zvsound_call> calls;
    for (const zvsound_call& call : zvsound_recording::Calls())
        if (call.effect == effect)
            calls.push_back(call);
    return calls;
}

struct expected_call
{
    zvsound_call::kind what;
    bool loop;
    zvvector3d position;
    zvvector3d velocity;
    float64 pitch;
    float64 gain;
};

// A size mismatch returns from this helper only, because ASSERT in a void function ends that
// function, not the test.
void ExpectCalls(const std::vector<zvsound_call>& calls, const std::vector<expected_call>& expected)
{
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(calls[i].what), int(expected[i].what));
        EXPECT_EQ(calls[i].loop, expected[i].loop);
        EXPECT_EQ(calls[i].position.x, expected[i].position.x);
        EXPECT_EQ(calls[i].position.y, expected[i].position.y);
        EXPECT_EQ(calls[i].position.z, expected[i].position.z);
        EXPECT_EQ(calls[i].velocity.x, expected[i].velocity.x);
        EXPECT_EQ(calls[i].velocity.z, expected[i].velocity.z);
        EXPECT_EQ(calls[i].pitch, expected[i].pitch);
        EXPECT_EQ(calls[i].gain, expected[i].gain);
    }
}

using call_kind = zvsound_call::kind;
}  // namespace

TEST_F(SoundPlay, TheRecordingKeepsEveryCallOnAFilledSlotWhileSoundStaysOff)
{
    zvsoundeffect* other = nullptr;
    // A second effect is loaded so the test can check that recorded calls are kept per effect.
    ASSERT_EQ(zvsyssound::LoadSound(&other, Z("engine.wav"), Z(second), Z(first), false, 1.0, 1.0), 1);
    zvsoundeffect::Play2D(&effect, true, 1.0, 1.0);
    // Calls made before Start are not recorded.
    EXPECT_TRUE(CallsOf(effect).empty()) << "nothing is kept before the start";
    zvsoundeffect::Stop(&effect);
    {
        recording_scope scope;
        EXPECT_TRUE(zvsound_recording::IsOn());
        // A factor of 3.0 is recorded as passed, not as the clamped 2.5.
        zvsoundeffect::Play3D(&effect, true, {1, 2, 3}, {4, 5, 6}, 1.5, 3.0);
        zvsoundeffect::Update3D(&effect, {7, 8, 9}, {-1, 0, 1}, 0.5, 0.25);
        zvsoundeffect::Play3D(&other, false, {1, 1, 1}, {}, 2.0, 1.0);
        // A positional effect turned listener-relative is one call, though it restarts the source.
        zvsoundeffect::Update2D(&effect, 1.25, 0.75);
        zvsoundeffect::Play2D(&effect, false, 0.8, -1.0);
        zvsoundeffect::Stop(&effect);
        zvsoundeffect* empty = nullptr;
        // A call on an empty slot and a call with a null slot pointer are not recorded.
        zvsoundeffect::Play2D(&empty, true, 1.0, 1.0);
        zvsoundeffect::Stop(nullptr);

        // The stop entry shows the effect's own state, not the call's arguments. The position
        // comes from the 3-D update, because a 2-D start leaves it, and the pitch 0.8 comes from
        // the last play. The gain 0.0 is the clamped -1.0 factor, which the play2d entry still
        // records as -1.0.
        ExpectCalls(CallsOf(effect), {
                                         {call_kind::play3d, true, {1, 2, 3}, {4, 5, 6}, 1.5, 3.0},
                                         {call_kind::update3d, true, {7, 8, 9}, {-1, 0, 1}, 0.5, 0.25},
                                         {call_kind::update2d, true, {}, {}, 1.25, 0.75},
                                         {call_kind::play2d, false, {}, {}, 0.8, -1.0},
                                         // The effect's own values; a 2-D start leaves its position.
                                         {call_kind::stop, false, {7, 8, 9}, {-1, 0, 1}, 0.8, 0.0},
                                     });
        ExpectCalls(CallsOf(other), {{call_kind::play3d, false, {1, 1, 1}, {}, 2.0, 1.0}});
        // Nothing is recorded under a null effect.
        EXPECT_TRUE(CallsOf(nullptr).empty());
        // The calls still reach the source, which is never started.
        EXPECT_FALSE(zvsyssound::IsSoundEnabled());
        EXPECT_NE(SourceInt(effect, AL_SOURCE_STATE), AL_PLAYING);
        // The recorded calls also reached the source: its pitch is 0.8 from the last play, though
        // it never started.
        EXPECT_EQ(SourceFloat(effect, AL_PITCH), 0.8f);
        EXPECT_EQ(effect->volume_factor, 0.0);

        // Clear empties the record but leaves recording on, as the following update shows.
        zvsound_recording::Clear();
        EXPECT_EQ(zvsound_recording::Calls().count, 0);
        zvsoundeffect::Update2D(&other, 1.0, 1.0);
        EXPECT_EQ(CallsOf(other).size(), 1u);
    }
    // Leaving the scope stops the recording.
    EXPECT_FALSE(zvsound_recording::IsOn());
    zvsoundeffect::Play2D(&other, true, 1.0, 1.0);
    // The call kept before the stop is still there, but the new call is not recorded. Stop does
    // not empty the record.
    EXPECT_EQ(CallsOf(other).size(), 1u) << "nothing is kept after the stop";
    // A new start empties the record.
    zvsound_recording::Start();
    EXPECT_EQ(zvsound_recording::Calls().count, 0);
    zvsound_recording::Stop();
    delete other;
}

namespace
{
// The child of the test below.
[[noreturn]] void RecordWithoutDevice()
{
    // Runs in a child process: failed checks are counted in c instead of failing the parent's test
    // directly.
    child_checks c;
    // The overwrite flag 1 forces a driver name that does not exist, even though the null driver
    // was set at start-up.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    const std::string log = StartLog("recorded");
    c.Check(zvsyssound::Init() == -2, "Init gives -2");
    // Ends the open start-up line so later log lines start on their own.
    zvlog::Print(false, "test", "\n");
    WriteQsb("horn.qsb", MakeData("mono16", 22050.0f, {1, 0, 2, 0}));
    // "mono12" is not one of the four accepted formats.
    WriteQsb("odd.qsb", MakeData("mono12", 22050.0f, {1, 0, 2, 0}));

    zvsoundeffect* slot = nullptr;
    // Without a device and before recording starts, loading fails with -1 and the slot stays null.
    c.Check(zvsyssound::LoadSound(&slot, Z("horn.wav"), Z(""), Z(""), false, 1.0, 1.0) == -1,
            "not recording: -1");
    zvsound_recording::Start();
    // With recording on, the file is found through the empty folder, that is, in the current
    // directory, since "nowhere/" does not hold it.
    c.Check(zvsyssound::LoadSound(&slot, Z("horn.wav"), Z(""), Z("nowhere/"), true, 2.0, 0.6) == 1,
            "recorded load gives 1");
    // The recorded effect has no OpenAL objects.
    c.Check(slot && slot->api == nullptr, "an effect without OpenAL objects");
    c.Check(slot && Narrow(slot->name) == "horn.wav" && slot->base_volume == 0.6 && slot->volume_factor == 1.0,
            "effect settings");
    c.Check(zvsyssound::GetEffects().count == 0, "not listed");
    // In verbose mode, "(recorded)" takes the place of the list count in the log line.
    c.Check(FindLog(log, "loading sound 'horn.wav'=").text ==
                "loading sound 'horn.wav'=(format='mono16')  (datasize=4)  (frequency=22050.00)  (recorded) ok",
            "verbose line: " + FindLog(log, "loading sound 'horn.wav'=").text);
    zvsoundeffect* missing = nullptr;
    // A missing file and an unknown format still fail with -2, and the slot stays null.
    c.Check(zvsyssound::LoadSound(&missing, Z("gone.wav"), Z(""), Z(""), false, 1.0, 1.0) == -2 && !missing,
            "missing file gives -2");
    c.Check(zvsyssound::LoadSound(&missing, Z("odd.wav"), Z(""), Z(""), false, 1.0, 1.0) == -2 && !missing,
            "unknown format gives -2");

    // The calls change the effect as they would a source, and are kept.
    zvsoundeffect::Play3D(&slot, false, {1, 2, 3}, {4, 5, 6}, 1.5, 3.0);
    // The effect's fields change as a source would: a factor of 3.0 is clamped to 2.5.
    c.Check(slot->positional && slot->position.y == 2.0 && slot->volume_factor == 2.5, "played positionally");
    // With no source behind it, a non-looping effect is finished at once.
    c.Check(!slot->IsPlaying() && !slot->playing, "a single shot is over at once");
    zvsoundeffect::Play2D(&slot, true, 0.5, 1.0);
    c.Check(!slot->positional && slot->loop && slot->IsPlaying(), "a loop plays");
    zvsoundeffect::Update2D(&slot, 0.75, 0.5);
    c.Check(slot->pitch == 0.75 && slot->volume_factor == 0.5, "updated");
    zvsoundeffect::Update3D(&slot, {9, 9, 9}, {}, 1.0, 1.0);
    c.Check(slot->position.x == 9.0, "moved");
    zvsoundeffect::Stop(&slot);
    c.Check(!slot->IsPlaying(), "stopped");
    const zvslist<zvsound_call> calls = zvsound_recording::Calls();
    const zvsound_call::kind kinds[] = {zvsound_call::kind::play3d, zvsound_call::kind::play2d,
                                        zvsound_call::kind::update2d, zvsound_call::kind::update3d,
                                        zvsound_call::kind::stop};
    // One call is kept for each of the five operations, in the order they were made.
    c.Check(calls.count == 5, "five calls kept");
    // The bound i < 5 keeps the index inside kinds even if more calls were kept.
    for (int64 i = 0; i < calls.count && i < 5; ++i)
        c.Check(calls[i].what == kinds[i] && calls[i].effect == slot, "call " + std::to_string(i));

    // Once stopped, the effect is left alone again.
    zvsound_recording::Stop();
    zvsoundeffect::Play2D(&slot, true, 2.0, 2.0);
    // The pitch stays at the 1.0 set by the last update, and the loop start is ignored.
    c.Check(!slot->playing && slot->pitch == 1.0, "untouched after the recording");
    delete slot;
    FinishChild(c.failures);
}
}  // namespace

// OpenAL chooses its drivers once per process: this runs in a fresh child with no usable driver.
TEST(SoundDeathTest, WithoutDeviceTheRecordingStandsInForTheSources)
{
    UseFreshProcesses();
    // Runs RecordWithoutDevice in a fresh child process, which must exit with code 0.
    EXPECT_EXIT(RecordWithoutDevice(), testing::ExitedWithCode(0), "");
}

TEST(SoundStreamText, TheLastNonEmptySpeechTextIsKept)
{
    // A new stream starts with no text, a set count of 0, and phrase 0.
    zvsound_stream speech(zvstring("speech"));
    EXPECT_TRUE(speech.speech_text.IsEmpty());
    EXPECT_EQ(speech.speech_text_sets, 0u);
    const struct
    {
        const char* text;
        const char* kept;
        uint64 sets;
    } steps[] = {{"", "", 0}, {"TOWER", "TOWER", 1}, {"", "TOWER", 1}, {"TOWER", "TOWER", 2}, {"GROUND", "GROUND", 3}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.text);
        speech.SetSpeechText(zvstring(s.text));
        EXPECT_EQ(Narrow(speech.speech_text), s.kept);
        EXPECT_EQ(speech.speech_text_sets, s.sets);
        // Setting the text never changes phrase.
        EXPECT_EQ(speech.phrase, 0);
    }
    // SetVolume stores the value as passed.
    speech.SetVolume(0.45);
    EXPECT_EQ(speech.volume, 0.45);
}
