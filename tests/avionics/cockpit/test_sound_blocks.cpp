// The engine sound, the linear sound and the value blocks of sound chains, loaded through the model
// manager from small descriptions; the calls they make on the sound layer come from its recording.
#include "avionics/cockpit/sound_blocks.h"
#include "avionics/cockpit/sound_objects.h"
#include "shared/system/windows/zvsound_streaming.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace soundobjects;

namespace sound_blocks_tests
{

namespace
{
// Drives the cockpit sound blocks through loaded descriptions and direct calls, and checks the
// sound-layer calls each makes by reading a recording per sound. The engine sound blends three
// samples, each pitched by speed over its own reference rpm and scaled by a gain table and a
// loudness level. The linear sound maps one value onto a pitch range and a gain range. The value
// blocks carry a published number through a table and a product. Published values reach a block
// only after a step, so tests step before reading what a block took, or call ReceiveMessage
// directly. The last test checks the sounds of the trainer, helicopter and airliner samples
// against what those models publish.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// A rigid body, so that body.R and body.V exist for the position and velocity links.
const char kBody[] =
    "    <[rigidbody][body][0]\n"
    "        <[float64][Mass][10]>\n"
    "    >\n";

// An engine sound following the body, the published speed "rpm" and loudness "level".
std::string EngineBlock(const std::string& extra)
{
    // Extra settings are spliced in before the closing bracket, so each test chooses its samples
    // and tables.
    return "    <[soundengine][engine][0]\n"
           "        <[zvmessagepumpid][PositionID][body.R]>\n"
           "        <[zvmessagepumpid][VelocityID][body.V]>\n"
           "        <[zvmessagepumpid][RPMID][rpm.Output]>\n"
           "        <[zvmessagepumpid][VolumeID][level.Output]>\n" +
           extra + "    >\n";
}

const char kEngineSamples[] =
    "        <[string8][Sound0][tone.wav]>\n"
    "        <[string8][Sound1][tone.wav]>\n"
    "        <[string8][Sound2][tone.wav]>\n";

// Volume0 falls from 1 at 0 rpm to 0 at 3000. Volume1 rises from 0 at 2000 to 1 at 4000 and falls
// back to 0 at 6000. Volume2 is left out, so it has no points.
const char kEngineTables[] =
    "        <[list_vector2_float64][Volume0][(0 1) (3000 0)]>\n"
    "        <[list_vector2_float64][Volume1][(2000 0) (4000 1) (6000 0)]>\n";

std::string EngineElements(float64 rpm, float64 level)
{
    // Each published value appears as name.Output, driven by a variable name_value that Feed sets.
    return std::string(kBody) + PublishedValue("rpm", rpm) + PublishedValue("level", level);
}

void Feed(simtest::simulation& sim, const std::string& name, float64 value)
{
    // One step delivers the new value to the blocks listening for it.
    sim.set(name + "_value.Value", value);
    sim.step();
}

class SoundBlocks : public testing::Test
{
protected:
    // Every test loads the tone sample, so it is written before each one.
    void SetUp() override { WriteSample("tone.qsb"); }
};

// The engine's calls of one update, sample by sample.
std::vector<std::vector<zvsound_call>> EngineCalls(const recording& record, soundengine* engine)
{
    // The recording is cleared first, so only this single exterior update of 0.1 s is returned, in
    // the order of engine->sounds.
    record.Clear();
    engine->Update(kExterior, 0.1);
    std::vector<std::vector<zvsound_call>> calls;
    for (const zvsoundeffect* sound : engine->sounds)
        calls.push_back(record.Of(sound));
    return calls;
}
}  // namespace

// ---- the engine sound ----------------------------------------------------------------------------

TEST_F(SoundBlocks, EngineBlendsItsThreeSamplesBySpeed)
{
    simtest::simulation sim(
        Description(EngineElements(0, 0), EngineBlock(std::string(kEngineSamples) + kEngineTables)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    LoadSamples(sim, {"tone.qsb"});
    auto* engine = Sound<soundengine>(sim, "engine");
    ASSERT_NE(engine, nullptr);
    for (const zvsoundeffect* sound : engine->sounds)
        ASSERT_NE(sound, nullptr);
    // The description gives no reference rpm, so these are the defaults: 2000, 4000 and 8000.
    EXPECT_EQ(engine->Sound0RPM, 2000.0);
    EXPECT_EQ(engine->Sound1RPM, 4000.0);
    EXPECT_EQ(engine->Sound2RPM, 8000.0);
    // The description names no Volume2, so that table has no points.
    EXPECT_EQ(engine->Volume2.count, 0);

    // Before any message: pitch 0 and 0.2 of each table's gain at 0 rpm.
    {
        const auto calls = EngineCalls(record, engine);
        // With loudness 0 the level is its floor of 0.2. At 0 rpm, Volume0 gives 1, Volume1 gives
        // 0 and the empty Volume2 gives 0.
        const float64 gains[] = {0.2 * 1.0, 0.2 * 0.0, 0.0};
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            // The first update starts each sample looping; later updates only update it.
            ASSERT_EQ(Names(calls[size_t(i)]), std::vector<std::string>{"Play3D loop"});
            EXPECT_EQ(calls[size_t(i)][0].pitch, 0.0);
            EXPECT_EQ(calls[size_t(i)][0].gain, gains[i]);
        }
    }

    // 3000 rpm at loudness 0.5: a level of 0.5 x 0.8 + 0.2.
    engine->rpm = 3000.0;
    engine->loudness = 0.5;
    const float64 level = 0.5 * 0.8 + 0.2;
    // Pitch is rpm over each sample's reference: 3000/2000 = 1.5, 3000/4000 = 0.75 and 3000/8000 =
    // 0.375. At 3000 rpm Volume0 has reached 0 and Volume1 is halfway from 2000 to 4000, at 0.5.
    // The only sounding gain is therefore 0.6 x 0.5 = 0.3.
    const struct
    {
        float64 pitch;
        float64 table;
    } expected[] = {{1.5, 0.0}, {0.75, 0.5}, {0.375, 0.0}};
    const auto calls = EngineCalls(record, engine);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(Names(calls[size_t(i)]), std::vector<std::string>{"Update3D"});
        const zvsound_call& call = calls[size_t(i)][0];
        EXPECT_EQ(call.pitch, expected[i].pitch);
        EXPECT_EQ(call.gain, level * expected[i].table);
        EXPECT_NEAR(call.gain, i == 1 ? 0.3 : 0.0, 1e-15);
        // Each sample is placed at the engine's position and velocity.
        EXPECT_EQ(call.position.x, engine->position.x);
        EXPECT_EQ(call.velocity.x, engine->velocity.x);
    }

    record.Clear();
    // Release stops every sample and leaves none playing.
    engine->Release();
    for (zvsoundeffect* sound : engine->sounds)
    {
        EXPECT_EQ(Names(record.Of(sound)), std::vector<std::string>{"Stop"});
        EXPECT_FALSE(sound->IsPlaying());
    }
}

TEST_F(SoundBlocks, EngineClampsSpeedLoudnessAndTables)
{
    simtest::simulation sim(Description(
        EngineElements(0, 0), EngineBlock(std::string(kEngineSamples) +
                                          "        <[list_vector2_float64][Volume0][(-5 1.5) (2000000 -0.5)]>\n"
                                          "        <[list_vector2_float64][Volume2][(300 0.25)]>\n")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    LoadSamples(sim, {"tone.qsb"});
    auto* engine = Sound<soundengine>(sim, "engine");
    ASSERT_NE(engine, nullptr);
    // Loaded points are clamped, rpm into 0..1000000 and gain into 0..1. So (-5, 1.5) becomes (0,
    // 1), and (2000000, -0.5) becomes (1000000, 0).
    ASSERT_EQ(engine->Volume0.count, 2);
    EXPECT_EQ(engine->Volume0[0].x, 0.0);
    EXPECT_EQ(engine->Volume0[0].y, 1.0);
    EXPECT_EQ(engine->Volume0[1].x, 1000000.0);
    EXPECT_EQ(engine->Volume0[1].y, 0.0);
    EXPECT_EQ(engine->Volume2[0].x, 300.0);
    EXPECT_EQ(engine->Volume2[0].y, 0.25);

    const struct
    {
        float64 rpm, loudness;
        float64 stored_rpm, stored_loudness;
    } cases[] = {
        {2e6, 3.0, 1e6, 1.0},
        {-10.0, -1.0, 0.0, 0.0},
        {1500.0, 0.25, 1500.0, 0.25},
    };
    // Update clamps the stored speed to 0..1000000 and loudness to 0..1 before use. So 2e6 and 3
    // become 1e6 and 1, and negatives become 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rpm);
        engine->rpm = c.rpm;
        engine->loudness = c.loudness;
        const auto calls = EngineCalls(record, engine);
        // These are read after the update, since the clamp happens there.
        EXPECT_EQ(engine->rpm, c.stored_rpm);
        EXPECT_EQ(engine->loudness, c.stored_loudness);
        const float64 level = c.stored_loudness * 0.8 + 0.2;
        const float64 speeds[] = {2000.0, 4000.0, 8000.0};
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(calls[size_t(i)].size(), 1u);
            EXPECT_EQ(calls[size_t(i)][0].pitch, c.stored_rpm / speeds[i]);
            // Each sample's gain is the level times its table's gain at the stored speed.
            EXPECT_EQ(calls[size_t(i)][0].gain, level * engine->TableGain(i));
        }
        // An empty table gives 0; one point gives its value at every speed.
        EXPECT_EQ(engine->TableGain(1), 0.0);
        EXPECT_EQ(engine->TableGain(2), 0.25);
    }
}

TEST_F(SoundBlocks, OneMissingEngineSampleSilencesAllThree)
{
    // A sample missing on disk, left unnamed, or named outside the sound folders leaves its slot
    // null. The other two then load, but no sample receives any call.
    const struct
    {
        const char* name;
        std::string samples;
    } cases[] = {
        {"third missing",
         "        <[string8][Sound0][tone.wav]>\n        <[string8][Sound1][tone.wav]>\n"
         "        <[string8][Sound2][nowhere.wav]>\n"},
        {"second unnamed", "        <[string8][Sound0][tone.wav]>\n        <[string8][Sound2][tone.wav]>\n"},
        {"first outside the folders",
         "        <[string8][Sound0][../tone.wav]>\n        <[string8][Sound1][tone.wav]>\n"
         "        <[string8][Sound2][tone.wav]>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        simtest::simulation sim(Description(EngineElements(300, 1), EngineBlock(c.samples + kEngineTables)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        recording record;
        LoadSamples(sim, {"tone.qsb"});
        auto* engine = Sound<soundengine>(sim, "engine");
        ASSERT_NE(engine, nullptr);
        int loaded = 0;
        for (const zvsoundeffect* sound : engine->sounds)
            loaded += sound ? 1 : 0;
        EXPECT_EQ(loaded, 2);
        // A step delivers rpm 300 and loudness 1. The interior and exterior updates and the
        // release that follow must record nothing.
        sim.step();
        record.Clear();
        engine->Update(kExterior, 0.1);
        engine->Update(kInterior, 0.1);
        engine->Release();
        for (const zvsoundeffect* sound : engine->sounds)
            EXPECT_TRUE(record.Of(sound).empty());
        // The values are still taken.
        EXPECT_EQ(engine->loudness, 1.0);
        EXPECT_GT(engine->rpm, 0.0);
    }
}

TEST_F(SoundBlocks, EngineTakesSpeedLoudnessPositionAndSmoothedVelocity)
{
    simtest::simulation sim(
        Description(EngineElements(100, 0.7),
                    EngineBlock(std::string(kEngineSamples) + "        <[float64][RPMScaling][1]>\n")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    LoadSamples(sim, {"tone.qsb"});
    auto* engine = Sound<soundengine>(sim, "engine");
    ASSERT_NE(engine, nullptr);
    // The RPMID link is the model's message id for rpm.Output.
    EXPECT_EQ(engine->RPMID, sim.model().GetMessageId(zvstring("rpm.Output")));
    sim.step();
    // The speed message is taken as radians per second and turned into rpm times RPMScaling: 100 x
    // 30 / pi = 954.93.
    EXPECT_EQ(engine->rpm, 954.9296585513721);
    EXPECT_EQ(engine->loudness, 0.7);
    const std::vector<float64> r = sim.output("body.R");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(engine->position.x, r[0]);

    // RPMScaling is applied when a message arrives, so the change affects the next message: 50 x
    // 30 / pi x 2.
    engine->RPMScaling = 2.0;
    Feed(sim, "rpm", 50.0);
    EXPECT_EQ(engine->rpm, 50.0 * (1.0 / std::numbers::pi) * 30.0 * 2.0);

    // Values that are not finite: the speed becomes 0, the loudness and position stay.
    message m;
    engine->loudness = 0.4;
    engine->position = {1, 2, 3};
    // Each message returns true when its id matches, even when the value is rejected.
    EXPECT_TRUE(engine->ReceiveMessage(m.Double(engine->RPMID, kNaN)));
    EXPECT_TRUE(engine->ReceiveMessage(m.Double(engine->VolumeID, kNaN)));
    EXPECT_TRUE(engine->ReceiveMessage(m.Vector(engine->PositionID, {kNaN, 0, 0})));
    EXPECT_EQ(engine->rpm, 0.0);
    EXPECT_EQ(engine->loudness, 0.4);
    // position.y stays 2 although the message carried 0 there, so a vector with a NaN component is
    // not applied.
    EXPECT_EQ(engine->position.y, 2.0);

    // 100 equal velocity messages cover 1 - 0.99^100 of the way from rest.
    const zvvector3d v{7.0, -3.0, 0.5};
    engine->velocity = {};
    zvvector3d expected;
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_TRUE(engine->ReceiveMessage(m.Vector(engine->VelocityID, v)));
        // The expected value repeats the filter v = 0.99 v + 0.01 input, step by step, so the
        // match must be exact.
        expected = {0.99 * expected.x + 0.01 * v.x, 0.99 * expected.y + 0.01 * v.y, 0.99 * expected.z + 0.01 * v.z};
    }
    EXPECT_EQ(engine->velocity.x, expected.x);
    EXPECT_EQ(engine->velocity.y, expected.y);
    EXPECT_EQ(engine->velocity.z, expected.z);
    const float64 share = 1.0 - std::pow(0.99, 100);
    EXPECT_NEAR(engine->velocity.x, share * v.x, 1e-13 * std::fabs(v.x));
    EXPECT_NEAR(engine->velocity.y, share * v.y, 1e-13 * std::fabs(v.y));
    // A velocity that is not finite counts as zero.
    EXPECT_TRUE(engine->ReceiveMessage(m.Vector(engine->VelocityID, {kNaN, 1, 1})));
    EXPECT_EQ(engine->velocity.x, 0.99 * expected.x + 0.01 * 0.0);

    // The ids are tested in order: position, speed, loudness, velocity; others are left.
    engine->VolumeID = engine->RPMID;
    EXPECT_TRUE(engine->ReceiveMessage(m.Double(engine->RPMID, std::numbers::pi)));
    EXPECT_EQ(engine->rpm, std::numbers::pi * (1.0 / std::numbers::pi) * 30.0 * 2.0);
    EXPECT_EQ(engine->loudness, 0.4);
    // An unknown id returns false, and a default engine with no links refuses even id 1.
    EXPECT_FALSE(engine->ReceiveMessage(m.Double(12345, 1.0)));
    soundengine unlinked;
    EXPECT_FALSE(unlinked.ReceiveMessage(m.Double(1, 1.0)));
}

// ---- the linear sound ----------------------------------------------------------------------------

TEST_F(SoundBlocks, LinearMapsItsValueOntoPitchAndGain)
{
    // With f = (value - InputMin) / (InputMax - InputMin) clamped to 0..1, pitch = FrequencyMin +
    // (FrequencyMax - FrequencyMin) f. Gain = (VolumeModulation x loudness + VolumeOffset) x
    // (VolumeMin + (VolumeMax - VolumeMin) f). With the defaults, 0.5 gives pitch 1.25 and gain
    // 0.5; 2 clamps to 1 and -1 to 0. In the last case f = 50 / 200 = 0.25, giving pitch 1.0 and
    // gain 0.7 x 0.3 = 0.21.
    const struct
    {
        const char* settings;
        float64 value;
        float64 loudness;
        float64 pitch;
        float64 gain;
    } cases[] = {
        {"", 0.5, 1.0, 1.25, 0.5},
        {"", 2.0, 1.0, 2.0, 1.0},
        {"", -1.0, 1.0, 0.5, 0.0},
        {"", 0.25, 0.5, 0.5 + 1.5 * 0.25, 0.5 * 0.25},
        // Equal ends: above them an infinite fraction clamped to 1, at them NaN taken as 0.
        {"        <[float64][InputMin][2]>\n        <[float64][InputMax][2]>\n", 3.0, 1.0, 2.0, 1.0},
        {"        <[float64][InputMin][2]>\n        <[float64][InputMax][2]>\n", 2.0, 1.0, 0.5, 0.0},
        {"        <[float64][InputMin][2]>\n        <[float64][InputMax][2]>\n", 1.0, 1.0, 0.5, 0.0},
        {"        <[float64][InputMin][100]>\n        <[float64][InputMax][300]>\n"
         "        <[float64][VolumeMin][0.2]>\n        <[float64][VolumeMax][0.6]>\n"
         "        <[float64][FrequencyMin][0.8]>\n        <[float64][FrequencyMax][1.6]>\n"
         "        <[float64][VolumeOffset][0.1]>\n        <[float64][VolumeModulation][2]>\n",
         150.0, 0.3, 0.8 + (1.6 - 0.8) * 0.25, (2.0 * 0.3 + 0.1) * (0.2 + (0.6 - 0.2) * 0.25)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.settings << c.value);
        simtest::simulation sim(Description(
            std::string(kBody) + PublishedValue("drive", c.value) + PublishedValue("level", c.loudness),
            "    <[soundlinear][rotor][0]\n"
            "        <[zvmessagepumpid][PositionID][body.R]>\n"
            "        <[zvmessagepumpid][VelocityID][body.V]>\n"
            "        <[zvmessagepumpid][InputID][drive.Output]>\n"
            "        <[zvmessagepumpid][VolumeID][level.Output]>\n"
            "        <[string8][SoundFile][tone.wav]>\n"
            "        <[float64][SoundVolumeFactor][0.3]>\n" +
                std::string(c.settings) + "    >\n"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        recording record;
        LoadSamples(sim, {"tone.qsb"});
        auto* rotor = Sound<soundlinear>(sim, "rotor");
        ASSERT_NE(rotor, nullptr);
        ASSERT_NE(rotor->sound, nullptr);
        // SoundVolumeFactor 0.3 is given, yet the sample's base volume stays 1.
        EXPECT_EQ(rotor->sound->base_volume, 1.0) << "SoundVolumeFactor is not used";
        // Loudness starts at 1 before any message arrives.
        EXPECT_EQ(rotor->loudness, 1.0);
        sim.step();
        EXPECT_EQ(rotor->value, c.value);
        EXPECT_EQ(rotor->loudness, c.loudness);
        // The first update starts the loop and the second only updates it, with the same pitch and
        // gain.
        for (const char* expected : {"Play3D loop", "Update3D"})
        {
            record.Clear();
            rotor->Update(kInterior, 0.1);
            const std::vector<zvsound_call> calls = record.Of(rotor->sound);
            ASSERT_EQ(Names(calls), std::vector<std::string>{expected});
            EXPECT_EQ(calls[0].pitch, c.pitch);
            EXPECT_EQ(calls[0].gain, c.gain);
            // Even the 0/0 fraction of equal ends must never reach the sound layer as NaN.
            EXPECT_FALSE(std::isnan(calls[0].pitch) || std::isnan(calls[0].gain));
            EXPECT_EQ(calls[0].position.x, rotor->position.x);
        }
        record.Clear();
        rotor->Release();
        EXPECT_EQ(Names(record.Of(rotor->sound)), std::vector<std::string>{"Stop"});
    }
}

TEST(SoundLinear, MessagesAndDefaults)
{
    soundlinear linear;
    EXPECT_EQ(linear.InputMin, 0.0);
    EXPECT_EQ(linear.InputMax, 1.0);
    EXPECT_EQ(linear.FrequencyMin, 0.5);
    EXPECT_EQ(linear.FrequencyMax, 2.0);
    EXPECT_EQ(linear.VolumeModulation, 1.0);
    EXPECT_EQ(linear.SoundAttenuation, 1.0);
    EXPECT_EQ(linear.SoundVolumeFactor, 1.0);
    linear.PositionID = 3;
    linear.InputID = 4;
    linear.VolumeID = 5;
    linear.VelocityID = 6;
    message m;
    // A NaN value or loudness is ignored, but the message still counts as taken.
    EXPECT_TRUE(linear.ReceiveMessage(m.Double(4, 0.8)));
    EXPECT_TRUE(linear.ReceiveMessage(m.Double(4, kNaN)));
    EXPECT_EQ(linear.value, 0.8);
    EXPECT_TRUE(linear.ReceiveMessage(m.Double(5, 0.6)));
    EXPECT_TRUE(linear.ReceiveMessage(m.Double(5, kNaN)));
    EXPECT_EQ(linear.loudness, 0.6);
    EXPECT_TRUE(linear.ReceiveMessage(m.Vector(6, {10, 0, 0})));
    // Velocity uses the same 1% smoothing as the engine, so from rest an input of 10 gives 0.1.
    EXPECT_EQ(linear.velocity.x, 0.01 * 10.0);
    EXPECT_TRUE(linear.ReceiveMessage(m.Vector(3, {4, 5, 6})));
    EXPECT_EQ(linear.position.z, 6.0);
    EXPECT_FALSE(linear.ReceiveMessage(m.Double(7, 1.0)));
    // Without a sample an update asks nothing and does not fail.
    recording record;
    // No sample was loaded, so Update and Release must not fail. Pitch and Gain still compute: 0.5
    // + 1.5 x 0.8 = 1.7 and 0.6 x 0.8 = 0.48.
    linear.Update(kExterior, 0.1);
    linear.Release();
    EXPECT_EQ(linear.Pitch(), 0.5 + 1.5 * 0.8);
    EXPECT_EQ(linear.Gain(), 0.6 * 0.8);
}

// ---- value blocks -------------------------------------------------------------------------------

TEST(SoundValueBlocks, ChainAPublishedValueThroughATableAndAProduct)
{
    // knob_in takes knob.Output as a message. curve maps it through a three-point table, and level
    // multiplies that by the constant 0.6. half has only Input0 connected.
    simtest::simulation sim(Description(
        PublishedValue("knob", 0.5),
        "    <[soundinput][knob_in][0]\n        <[zvmessagepumpid][InputID][knob.Output]>\n    >\n"
        "    <[soundmapping][curve][0]\n        <[zvgetinput<double>][Input][knob_in.Output]>\n"
        "        <[list_vector2_float64][Map][(0 0) (0.2 0.05) (1 1)]>\n    >\n"
        "    <[soundmultiply][level][0]\n        <[zvgetinput<double>][Input0][curve.Output]>\n"
        "        <[zvgetinput<double>][Input1][0.6]>\n    >\n"
        "    <[soundmultiply][half][0]\n        <[zvgetinput<double>][Input0][curve.Output]>\n    >\n"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    auto* knob = Sound<soundinput>(sim, "knob_in");
    auto* curve = Sound<soundmapping>(sim, "curve");
    auto* level = Sound<soundmultiply>(sim, "level");
    auto* half = Sound<soundmultiply>(sim, "half");
    ASSERT_TRUE(knob && curve && level && half);
    EXPECT_FALSE(curve->Input.IsUnconnected());
    EXPECT_TRUE(half->Input1.IsUnconnected());
    // Before the first step no message has arrived, so the input reads 0.
    EXPECT_EQ(knob->GetOutput(), 0.0) << "nothing received yet";

    const zvslist<zvvector2d>& map = curve->Map;
    // The inputs fall inside, beyond and at the end of the table. Expected values are computed
    // with zvmath::InterpolatePiecewiseLinear over the block's own Map.
    for (const float64 input : {0.5, 0.1, 1.5, -2.0, 1.0})
    {
        SCOPED_TRACE(input);
        sim.set("knob_value.Value", input);
        sim.step();
        EXPECT_EQ(knob->GetOutput(), input);
        const float64 mapped = zvmath::InterpolatePiecewiseLinear(input, map);
        EXPECT_EQ(curve->GetOutput(), mapped);
        EXPECT_EQ(level->GetOutput(), mapped * 0.6);
        EXPECT_EQ(half->GetOutput(), 0.0) << "an unconnected input reads 0";
    }
    // The table's own points.
    sim.set("knob_value.Value", 0.2);
    sim.step();
    // 0.2 is a table point, so the output is exactly its value, 0.05.
    EXPECT_EQ(curve->GetOutput(), 0.05);
    EXPECT_EQ(level->GetOutput(), 0.05 * 0.6);
}

TEST(SoundValueBlocks, TablesOfNoneOrOnePoint)
{
    // An empty table gives 0, and a one-point table gives that point's value, whatever the input.
    soundmapping mapping;
    for (const float64 input : {-100.0, 0.0, 5.0, 1e9})
    {
        mapping.Input.SetConstant(input);
        mapping.Map.Clear();
        EXPECT_EQ(mapping.GetOutput(), 0.0) << input;
        mapping.Map.Append({3.0, 0.7});
        EXPECT_EQ(mapping.GetOutput(), 0.7) << input;
    }
    soundmultiply product;
    // The product reads 0 until both inputs are set, because an unconnected input counts as 0.
    EXPECT_EQ(product.GetOutput(), 0.0);
    product.Input0.SetConstant(3.0);
    EXPECT_EQ(product.GetOutput(), 0.0);
    product.Input1.SetConstant(-0.5);
    EXPECT_EQ(product.GetOutput(), -1.5);

    soundinput input;
    input.InputID = 9;
    message m;
    EXPECT_TRUE(input.ReceiveMessage(m.Double(9, 2.5)));
    // NaN values and signals are answered true but leave the last number, 2.5.
    EXPECT_TRUE(input.ReceiveMessage(m.Double(9, kNaN)));
    EXPECT_TRUE(input.ReceiveMessage(m.Signal(9)));
    EXPECT_EQ(input.GetOutput(), 2.5);
    EXPECT_FALSE(input.ReceiveMessage(m.Double(8, 1.0)));
    soundinput unlinked;
    EXPECT_FALSE(unlinked.ReceiveMessage(m.Double(1, 1.0)));
    // None of the blocks plays anything.
    recording record;
    // Each value block must take LoadSounds with empty names, an update and a release without
    // failing, and must refuse a message on id 12.
    zvsound* const blocks[] = {&mapping, &product, &input};
    for (zvsound* block : blocks)
    {
        block->LoadSounds(zvstring(), zvstring());
        block->Update(kExterior, 0.1);
        block->Release();
        EXPECT_FALSE(block->ReceiveMessage(m.Double(12, 1.0)));
    }
}

// ---- the samples --------------------------------------------------------------------------------

TEST(SampleSounds, TheSamplesSoundsFollowTheirPublishedValues)
{
    {
        // The trainer must load with no ERROR line. Its engine is linked to EngineSpeed and
        // throttle_position, and its wind sound plays outside only.
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("trainer");
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        auto* engine = Sound<soundengine>(*sim, "engine_sound");
        auto* wind = Sound<soundloop>(*sim, "wind");
        auto* bus = Sound<soundinput>(*sim, "bus_voltage");
        auto* ident_volume = Sound<soundmultiply>(*sim, "ident_volume");
        auto* power = Sound<soundmapping>(*sim, "avionics_power");
        ASSERT_TRUE(engine && wind && bus && ident_volume && power);
        EXPECT_EQ(engine->RPMID, sim->model().GetMessageId(zvstring("EngineSpeed.Output")));
        EXPECT_EQ(engine->VolumeID, sim->model().GetMessageId(zvstring("throttle_position.Output")));
        EXPECT_FALSE(wind->Internal);
        EXPECT_TRUE(wind->External);
        for (const char* name : {"engine_sound", "wind", "stall_horn", "relay_click", "panel_click_sound", "ident"})
            EXPECT_NE(Sound<zvsound>(*sim, name), nullptr) << name;

        sim->set("throttle.Value", 0.6);
        // After five steps at throttle 0.6, the engine rpm is EngineSpeed x 30 / pi (scaling 1)
        // and the loudness is the throttle position. ident_volume is the bus voltage mapped
        // through avionics_power, times 0.4.
        sim->step(5);
        const std::vector<float64> speed = sim->output("EngineSpeed.Output");
        const std::vector<float64> throttle = sim->output("throttle_position.Output");
        const std::vector<float64> voltage = sim->output("MainBusVoltage.Output");
        ASSERT_EQ(speed.size(), 1u);
        ASSERT_EQ(throttle.size(), 1u);
        ASSERT_EQ(voltage.size(), 1u);
        EXPECT_EQ(engine->rpm, speed[0] * (1.0 / std::numbers::pi) * 30.0 * 1.0);
        EXPECT_EQ(engine->loudness, 0.6);
        EXPECT_EQ(throttle[0], 0.6);
        EXPECT_EQ(bus->GetOutput(), voltage[0]);
        EXPECT_EQ(ident_volume->GetOutput(), zvmath::InterpolatePiecewiseLinear(voltage[0], power->Map) * 0.4);
    }
    {
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("helicopter");
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        auto* rotor = Sound<soundlinear>(*sim, "rotor_sound");
        ASSERT_NE(rotor, nullptr);
        sim->set("rotor_drive.Value", 100);
        sim->run(0.5);
        const std::vector<float64> speed = sim->output("MainRotorSpeed.Output");
        ASSERT_EQ(speed.size(), 1u);
        EXPECT_GT(speed[0], 0.0);
        EXPECT_EQ(rotor->value, speed[0]);
        // The expected pitch maps the rotor speed over 0..42 onto the pitch range 0.3..1.0.
        EXPECT_EQ(rotor->Pitch(), 0.3 + (1.0 - 0.3) * (speed[0] / 42.0));
    }
    {
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("airliner");
        ASSERT_TRUE(sim->loaded()) << sim->log();
        EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();
        auto* radio = Sound<sound_radio>(*sim, "company_radio");
        auto* cabin = Sound<sound_file>(*sim, "cabin_ambience");
        ASSERT_TRUE(radio && cabin);
        sim->step();
        // The radio's text comes from the model after one step and reaches its stream's speech
        // text on the first update. The two streams carry volumes 0.8 and 0.25.
        EXPECT_EQ(zvtest::Narrow(radio->text), "ZV 102");
        radio->Update(kInterior, 0.02);
        cabin->Update(kInterior, 0.02);
        EXPECT_EQ(zvtest::Narrow(radio->stream->speech_text), "ZV 102");
        EXPECT_EQ(radio->stream->volume, 0.8);
        EXPECT_EQ(cabin->stream->volume, 0.25);
        EXPECT_EQ(sim->world().GetValue(1), 0.0);
    }
}
}  // namespace sound_blocks_tests
