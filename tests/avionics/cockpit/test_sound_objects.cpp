// The sound objects that play one sample each, loaded through the model manager from small
// descriptions and driven as the host drives them (Update with the listener's view and dt). What
// they ask of the sound layer is read from its recording, so the tests need no sound device.
#include "avionics/cockpit/sound_objects.h"
#include "shared/system/windows/zvsound_streaming.h"
#include "simulation/aerodynamics/aircraft.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace soundobjects;

namespace sound_objects_tests
{

namespace
{
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

// A body whose position and velocity are published as body.R and body.V.
const char kBody[] =
    "    <[rigidbody][body][0]\n"
    "        <[float64][Mass][10]>\n"
    "        <[vector3_float64][R0][1.5 -2 0.25]>\n"
    "    >\n";

// A sound block following the body, with the extra lines given.
std::string SoundBlock(const std::string& type, const std::string& name, const std::string& extra)
{
    // The extra lines are inserted before the closing bracket, so each one must carry its own
    // eight-space indent and trailing newline. The position and velocity ids always point at
    // body.R and body.V from kBody.
    return "    <[" + type + "][" + name + "][0]\n        <[zvmessagepumpid][PositionID][body.R]>\n" +
           "        <[zvmessagepumpid][VelocityID][body.V]>\n" + extra + "    >\n";
}

// A soundinput named <name> that follows the published value <name>.
std::string InputBlock(const std::string& name)
{
    // The input reads the Output of an element named <name>_out, which is the element Published
    // creates. A sound block then refers to it as "<name>.Output".
    return "    <[soundinput][" + name + "][0]\n        <[zvmessagepumpid][InputID][" + name + "_out.Output]>\n    >\n";
}

// The "_out" suffix pairs this element with InputBlock. Feed writes to "<name>_out_value.Value",
// so the same bare name must be given to Published, InputBlock and Feed.
std::string Published(const std::string& name, double value) { return PublishedValue(name + "_out", value); }

// Sets a published value and lets one output pass carry it to the sound objects.
void Feed(simtest::simulation& sim, const std::string& name, float64 value)
{
    // The step is what carries the new value to the sound objects. Without it, the next Update
    // would still see the previous value.
    sim.set(name + "_out_value.Value", value);
    sim.step();
}

// The names of the calls one update makes.
template <typename T>
std::vector<std::string> UpdateCalls(const recording& record, T* sound, const uint8* view, float64 dt = 0.1)
{
    // Clearing first keeps calls from earlier updates or loading out of the result. Of keeps only
    // the calls made on this object's own sample.
    record.Clear();
    sound->Update(view, dt);
    return Names(record.Of(sound->sound));
}

// Every description names tone.wav while the file written is tone.qsb. The loader's lookup maps
// the name onto the .qsb sample, as the mixer test with cabin.WAV and cabin.qsb also shows.
class SoundObjects : public testing::Test
{
protected:
    void SetUp() override { WriteSample("tone.qsb"); }
};
}  // namespace

// ---- construction and messages -----------------------------------------------------------------

TEST_F(SoundObjects, DefaultsGiveUnityGainAndPitchAndBothViews)
{
    // Covers all eight types that the registry can create. Each is cast through zvsound to
    // sound_object, so each must derive from both.
    for (const char* type : {"sound_object", "soundloop", "sound_navaid", "soundloop_warning", "sound_multi",
                             "soundsingle", "sound_file", "sound_radio"})
    {
        SCOPED_TRACE(type);
        // Objects are built by name through the type registry, the same path the model manager
        // takes for a description.
        const zvtyped_pointer made = zvsound::StaticTypeInfo()->CreateObjectByName(zvstring(type));
        ASSERT_NE(made.object, nullptr);
        // The unique_ptr owns the object, so each type's instance is deleted at the end of its
        // iteration.
        std::unique_ptr<sound_object> sound(static_cast<sound_object*>(static_cast<zvsound*>(made.object)));
        // Volume and pitch are connected to a constant 1 by default, so a sound with no inputs
        // plays at unity gain and pitch.
        EXPECT_FALSE(sound->InputVolume.IsUnconnected());
        EXPECT_FALSE(sound->InputPitch.IsUnconnected());
        EXPECT_EQ(sound->InputVolume.Get(), 1.0);
        EXPECT_EQ(sound->InputPitch.Get(), 1.0);
        EXPECT_TRUE(sound->Internal);
        EXPECT_TRUE(sound->External);
        EXPECT_EQ(sound->PositionID, 0u);
        EXPECT_EQ(sound->VelocityID, 0u);
        EXPECT_TRUE(sound->SoundFile.IsEmpty());
        // Summing the three components checks the default zero position in one comparison.
        EXPECT_EQ(sound->position.x + sound->position.y + sound->position.z, 0.0);
        EXPECT_EQ(sound->sound, nullptr);
        // Query stays false until LoadSounds has given the object a sample.
        EXPECT_FALSE(sound->Query());
    }
    soundloop_warning warning;
    // -1 is the armed resting value: the warning test shows the timer returns here once the gain
    // falls.
    EXPECT_EQ(warning.timer, -1.0);
    sound_multi multi;
    // Unlike volume and pitch, the trigger starts unconnected and reads 0.
    EXPECT_TRUE(multi.InputTrigger.IsUnconnected());
    EXPECT_EQ(multi.InputTrigger.Get(), 0.0);
    EXPECT_EQ(multi.last_trigger, 0.0);
    soundsingle single;
    EXPECT_EQ(single.Threshold, 0.0);
    EXPECT_EQ(single.Direction, 0);
    EXPECT_FALSE(single.fired);
    sound_file file;
    // The mixer-backed types create their stream at construction. The stream name tells the
    // single-clip stream apart from the speech stream.
    ASSERT_NE(file.stream, nullptr);
    EXPECT_EQ(zvtest::Narrow(file.stream->name), "single");
    sound_radio radio;
    ASSERT_NE(radio.stream, nullptr);
    EXPECT_EQ(zvtest::Narrow(radio.stream->name), "speech");
    // An id of 0 means the radio is linked to no text message.
    EXPECT_EQ(radio.InputID, 0u);
    EXPECT_EQ(radio.Channel, 0u);
}

TEST_F(SoundObjects, FollowThePublishedPositionAndVelocity)
{
    simtest::simulation sim(
        Description(kBody, SoundBlock("soundloop", "loop", "        <[string8][SoundFile][tone.wav]>\n")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    // The recording exists before the samples load, the same order every test here uses.
    LoadSamples(sim, {"tone.qsb"});
    auto* loop = Sound<soundloop>(sim, "loop");
    ASSERT_NE(loop, nullptr);
    // The ids are resolved at load from the message names in the description, so they must equal
    // the model's own ids for those names.
    EXPECT_EQ(loop->PositionID, sim.model().GetMessageId(zvstring("body.R")));
    EXPECT_EQ(loop->VelocityID, sim.model().GetMessageId(zvstring("body.V")));
    ASSERT_NE(loop->sound, nullptr) << sim.log();
    EXPECT_EQ(zvtest::Narrow(loop->sound->name), "tone.wav");

    // Three steps let the body move under its mass, so the velocity check is not a trivial zero.
    sim.step(3);
    const std::vector<float64> r = sim.output("body.R");
    const std::vector<float64> v = sim.output("body.V");
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(v.size(), 3u);
    // Exact equality holds because the values are copied from the messages with no arithmetic.
    EXPECT_EQ(loop->position.x, r[0]);
    EXPECT_EQ(loop->position.y, r[1]);
    EXPECT_EQ(loop->position.z, r[2]);
    EXPECT_EQ(loop->velocity.x, v[0]);
    EXPECT_EQ(loop->velocity.z, v[2]);
    EXPECT_NE(v[0], 0.0) << "the body falls";
}

// A vector with even one non-finite component is dropped whole. For example, {1, 2, NaN} leaves
// the position at {1, 2, 3} even though x and y are finite, and it sets the velocity to zero
// rather than leaving it.
TEST(SoundObjectMessages, NonFiniteVectorsKeepThePositionAndZeroTheVelocity)
{
    soundloop sound;
    sound.PositionID = 7;
    sound.VelocityID = 8;
    message m;
    const struct
    {
        const char* name;
        zvvector3d sent;
        bool finite;
    } cases[] = {
        {"finite", {4, -5, 6.5}, true},
        {"NaN x", {kNaN, 1, 2}, false},
        {"NaN z", {1, 2, kNaN}, false},
        {"infinite y", {1, kInfinity, 2}, false},
        {"negative infinity", {-kInfinity, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The state is reset for each case, so a refused message is checked against known values
        // rather than the previous case's result.
        sound.position = {1, 2, 3};
        sound.velocity = {9, 9, 9};
        // ReceiveMessage reports true whenever the id matches, whether or not the vector was used.
        EXPECT_TRUE(sound.ReceiveMessage(m.Vector(7, c.sent)));
        EXPECT_TRUE(sound.ReceiveMessage(m.Vector(8, c.sent)));
        const zvvector3d position = c.finite ? c.sent : zvvector3d{1, 2, 3};
        const zvvector3d velocity = c.finite ? c.sent : zvvector3d{0, 0, 0};
        EXPECT_EQ(sound.position.x, position.x);
        EXPECT_EQ(sound.position.y, position.y);
        EXPECT_EQ(sound.position.z, position.z);
        EXPECT_EQ(sound.velocity.x, velocity.x);
        EXPECT_EQ(sound.velocity.y, velocity.y);
        EXPECT_EQ(sound.velocity.z, velocity.z);
    }

    // A message without the three values counts as taken but carries none.
    sound.position = {1, 2, 3};
    sound.velocity = {9, 9, 9};
    // A signal on the position id changes nothing. A double on the velocity id still zeroes the
    // velocity, just as a non-finite vector does.
    EXPECT_TRUE(sound.ReceiveMessage(m.Signal(7)));
    EXPECT_TRUE(sound.ReceiveMessage(m.Double(8, 4.0)));
    EXPECT_EQ(sound.position.y, 2.0);
    EXPECT_EQ(sound.velocity.x + sound.velocity.y + sound.velocity.z, 0.0);

    // Other ids are left; the position is tested first when both ids are the same.
    EXPECT_FALSE(sound.ReceiveMessage(m.Vector(9, {1, 1, 1})));
    // With both ids set to 7, only the position branch takes the message, so the velocity stays at
    // 9.
    sound.VelocityID = 7;
    sound.velocity = {9, 9, 9};
    EXPECT_TRUE(sound.ReceiveMessage(m.Vector(7, {-1, -2, -3})));
    EXPECT_EQ(sound.position.x, -1.0);
    EXPECT_EQ(sound.velocity.x, 9.0);

    // Unlinked ids match nothing.
    soundloop unlinked;
    // A fresh object has both ids at 0, so message 1 matches neither of them.
    EXPECT_FALSE(unlinked.ReceiveMessage(m.Vector(1, {1, 1, 1})));
}

// ---- loops -------------------------------------------------------------------------------------

TEST_F(SoundObjects, LoopsFollowTheViewGates)
{
    // Each case lists the view of each update and the calls expected from it. In the first case,
    // interior updates do nothing while the loop is silent and send Stop while it plays. The first
    // exterior update starts a 3D loop and later ones send only Update3D.
    const struct
    {
        const char* type;
        bool internal;
        bool external;
        std::vector<bool> interior;                    // the view of each update
        std::vector<std::vector<std::string>> calls;  // what each update asks of the layer
    } cases[] = {
        {"soundloop", false, true, {true, false, false, true, true, false},
         {{}, {"Play3D loop"}, {"Update3D"}, {"Stop"}, {}, {"Play3D loop"}}},
        {"sound_navaid", false, true, {true, false, true}, {{}, {"Play3D loop"}, {"Stop"}}},
        {"soundloop", true, true, {true, true, false, false, true},
         {{"Play2D loop"}, {"Update2D"}, {"Play3D loop"}, {"Update3D"}, {"Play2D loop"}}},
        {"sound_navaid", true, false, {true, false, false, true}, {{"Play2D loop"}, {"Stop"}, {}, {"Play2D loop"}}},
        {"soundloop", false, false, {true, false}, {{}, {}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " internal " << c.internal << " external " << c.external);
        // Volume 0.75 and pitch 1.25 are constants, so every play and update call must carry
        // exactly these values.
        const std::string extra = "        <[string8][SoundFile][tone.wav]>\n        <[bool][Internal][" +
                                  std::string(c.internal ? "true" : "false") + "]>\n        <[bool][External][" +
                                  std::string(c.external ? "true" : "false") +
                                  "]>\n        <[zvgetinput<double>][InputVolume][0.75]>\n"
                                  "        <[zvgetinput<double>][InputPitch][1.25]>\n";
        simtest::simulation sim(Description(kBody, SoundBlock(c.type, "loop", extra)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        recording record;
        LoadSamples(sim, {"tone.qsb"});
        // One step delivers the body's position and velocity before the updates are driven by
        // hand.
        sim.step();
        auto* loop = Sound<sound_object>(sim, "loop");
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(loop->sound, nullptr);
        for (size_t i = 0; i < c.interior.size(); ++i)
        {
            SCOPED_TRACE(i);
            record.Clear();
            // kInterior and kExterior are the two listener views the host passes. The third case
            // shows that changing view restarts the loop with a new Play call instead of an
            // update.
            loop->Update(c.interior[i] ? kInterior : kExterior, 0.1);
            const std::vector<zvsound_call> calls = record.Of(loop->sound);
            EXPECT_EQ(Names(calls), c.calls[i]);
            for (const zvsound_call& call : calls)
            {
                // Stop calls carry no gain, pitch or position to compare.
                if (call.what == zvsound_call::kind::stop)
                    continue;
                EXPECT_EQ(call.pitch, 1.25);
                EXPECT_EQ(call.gain, 0.75);
                const bool positional =
                    call.what == zvsound_call::kind::play3d || call.what == zvsound_call::kind::update3d;
                // 2D calls carry a zero position and velocity. 3D calls carry the object's current
                // ones.
                EXPECT_EQ(call.position.x, positional ? loop->position.x : 0.0);
                EXPECT_EQ(call.position.y, positional ? loop->position.y : 0.0);
                EXPECT_EQ(call.velocity.x, positional ? loop->velocity.x : 0.0);
            }
        }
        // Release stops only a playing sample. The first case ends on Play3D and so expects one
        // Stop; the last case never plays and expects no call at all.
        const bool playing = loop->sound->IsPlaying();
        record.Clear();
        loop->Release();
        const std::vector<std::string> stop = playing ? std::vector<std::string>{"Stop"} : std::vector<std::string>{};
        EXPECT_EQ(Names(record.Of(loop->sound)), stop);
        EXPECT_FALSE(loop->sound->IsPlaying());
    }
}

// The base type loads a sample but makes no calls on it in either view or on Release.
TEST_F(SoundObjects, TheBaseObjectLoadsButPlaysNothing)
{
    simtest::simulation sim(
        Description(kBody, SoundBlock("sound_object", "plain", "        <[string8][SoundFile][tone.wav]>\n")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    LoadSamples(sim, {"tone.qsb"});
    auto* plain = Sound<sound_object>(sim, "plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->sound, nullptr);
    plain->Update(kExterior, 0.1);
    plain->Update(kInterior, 0.1);
    plain->Release();
    EXPECT_TRUE(record.Of(plain->sound).empty());
}

// ---- the warning -------------------------------------------------------------------------------

class SoundWarning : public SoundObjects
{
protected:
    void Load()
    {
        // The horn's volume follows the published gain, which starts at 0 so the horn begins
        // silent and armed.
        sim = std::make_unique<simtest::simulation>(
            Description(std::string(kBody) + Published("gain", 0.0),
                        InputBlock("gain") + SoundBlock("soundloop_warning", "horn",
                                                        "        <[string8][SoundFile][tone.wav]>\n"
                                                        "        <[zvgetinput<double>][InputVolume][gain.Output]>\n")));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        // The old recording is destroyed before the new one is made, because destroying it
        // afterwards would stop the new one from recording.
        record.reset();  // the old one would switch the new one's recording off
        record = std::make_unique<recording>();
        LoadSamples(*sim, {"tone.qsb"});
        // The pointer is owned by sim. Each Load replaces sim, so a horn pointer from an earlier
        // Load must not be used after it.
        horn = Sound<soundloop_warning>(*sim, "horn");
        ASSERT_NE(horn, nullptr);
        ASSERT_NE(horn->sound, nullptr);
    }
    std::unique_ptr<simtest::simulation> sim;
    std::unique_ptr<recording> record;
    soundloop_warning* horn = nullptr;
};

TEST_F(SoundWarning, SoundsForFiveSecondsOfDtThenWaitsForTheGainToFall)
{
    Load();
    // The local reference shadows the member so that UpdateCalls gets the current recording.
    const recording& record = *this->record;
    // Silent at gain 0: the timer rests at -1.
    EXPECT_TRUE(UpdateCalls(record, horn, kExterior).empty());
    EXPECT_EQ(horn->timer, -1.0);

    Feed(*sim, "gain", 1.0);
    // The updates that sound: the first sets 5 s, each later one takes dt off while time is left.
    int sounding = 1;
    for (float64 left = 5.0; (left -= 0.1) > 0.0;)
        ++sounding;
    for (int i = 0; i < sounding; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(UpdateCalls(record, horn, kExterior),
                  std::vector<std::string>{i == 0 ? "Play3D loop" : "Update3D"});
    }
    // The first update after the time has run out stops the loop. It leaves the timer in the band
    // from -0.5 to 0, where it neither re-arms nor restarts.
    EXPECT_EQ(UpdateCalls(record, horn, kExterior), std::vector<std::string>{"Stop"});
    EXPECT_LE(horn->timer, 0.0);
    EXPECT_GE(horn->timer, -0.5);
    // While the gain stays at 1 the horn stays silent; it sounds again only after the gain has
    // fallen.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(UpdateCalls(record, horn, kExterior).empty()) << "the gain is still 1";

    // Down to 0.001 re-arms it; up again starts another five seconds, in the view it is heard in.
    Feed(*sim, "gain", 0.001);
    EXPECT_TRUE(UpdateCalls(record, horn, kExterior).empty());
    EXPECT_EQ(horn->timer, -1.0);
    Feed(*sim, "gain", 1.0);
    // A start in the interior view plays 2D, and the first sounding update sets the timer to
    // exactly 5.0.
    EXPECT_EQ(UpdateCalls(record, horn, kInterior), std::vector<std::string>{"Play2D loop"});
    EXPECT_EQ(horn->timer, 5.0);
    const std::vector<zvsound_call> calls = record.Of(horn->sound);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].gain, 1.0);
}

// After the long step the timer is 5 minus that dt. For 5.8 it is -0.8, below -0.5, so the next
// update restarts the horn at 5.0. For 5.2 it is -0.2 and the horn stays silent. For 5.0 it is 0,
// which is not above zero, so the horn stops and stays silent.
TEST_F(SoundWarning, ALongStepDecidesBetweenSilenceAndARestart)
{
    const struct
    {
        float64 long_dt;
        float64 timer;           // after the long step
        bool restarts;           // on the update after it
    } cases[] = {
        {5.8, 5.0 - 5.8, true},   // below -0.5: starts again at once
        {5.2, 5.0 - 5.2, false},  // between -0.5 and 0: stays there
        {5.0, 0.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.long_dt);
        // Each case reloads, so every case starts from a fresh simulation, horn and timer.
        Load();
        const recording& record = *this->record;
        Feed(*sim, "gain", 1.0);
        EXPECT_EQ(UpdateCalls(record, horn, kExterior), std::vector<std::string>{"Play3D loop"});
        EXPECT_EQ(UpdateCalls(record, horn, kExterior, c.long_dt), std::vector<std::string>{"Stop"});
        // Exact equality holds because the timer is 5.0 minus the one long dt, the same expression
        // the table uses.
        EXPECT_EQ(horn->timer, c.timer);
        EXPECT_EQ(UpdateCalls(record, horn, kExterior),
                  c.restarts ? std::vector<std::string>{"Play3D loop"} : std::vector<std::string>{});
        // A silent update leaves the timer where the long step put it; it subtracts no further dt.
        EXPECT_EQ(horn->timer, c.restarts ? 5.0 : c.timer);
    }
}

// ---- shots -------------------------------------------------------------------------------------

TEST_F(SoundObjects, MultiPlaysOncePerIncrementAboveTheHighestTrigger)
{
    // The trigger follows the published count. External is off, yet the interior updates below
    // still use 3D calls.
    simtest::simulation sim(Description(
        std::string(kBody) + Published("count", 0.0),
        InputBlock("count") + SoundBlock("sound_multi", "shots",
                                         "        <[string8][SoundFile][tone.wav]>\n"
                                         "        <[zvgetinput<double>][InputTrigger][count.Output]>\n"
                                         "        <[zvgetinput<double>][InputVolume][0.5]>\n"
                                         "        <[bool][External][false]>\n")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    recording record;
    LoadSamples(sim, {"tone.qsb"});
    auto* shots = Sound<sound_multi>(sim, "shots");
    ASSERT_NE(shots, nullptr);
    ASSERT_NE(shots->sound, nullptr);
    // The object plays when the trigger rises more than 0.01 above the mark. The mark only rises:
    // 1.005 is within 0.01 of 1, 0.0 and 1.5 are below the mark of 2, and 2.5 is the next shot. At
    // 3.5 outside the view nothing is heard but the mark still moves, so 3.505 back inside does
    // not fire.
    const struct
    {
        float64 trigger;
        bool interior;
        std::vector<std::string> calls;
        float64 mark;  // the last trigger value afterwards
    } steps[] = {
        {0.0, true, {"Update3D"}, 0.0},
        {1.0, true, {"Play3D"}, 1.0},
        {1.005, true, {"Update3D"}, 1.0},  // not more than 0.01 above 1
        {2.0, true, {"Play3D"}, 2.0},
        {0.0, true, {"Update3D"}, 2.0},  // a falling input keeps the mark
        {1.5, true, {"Update3D"}, 2.0},
        {2.5, true, {"Play3D"}, 2.5},
        {3.5, false, {}, 3.5},  // outside, where it is not heard, the increment still counts
        {3.505, true, {"Update3D"}, 3.5},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.trigger);
        Feed(sim, "count", s.trigger);
        record.Clear();
        // Every interior update sends Update3D even when no shot fires. A shot is a single Play3D,
        // not a loop.
        shots->Update(s.interior ? kInterior : kExterior, 0.1);
        const std::vector<zvsound_call> calls = record.Of(shots->sound);
        EXPECT_EQ(Names(calls), s.calls);
        EXPECT_EQ(shots->last_trigger, s.mark);
        for (const zvsound_call& call : calls)
        {
            EXPECT_EQ(call.gain, 0.5);
            EXPECT_EQ(call.pitch, 1.0);
            EXPECT_EQ(call.position.x, shots->position.x);
        }
    }
    record.Clear();
    shots->Release();
    // Release makes no call on a shot sound.
    EXPECT_TRUE(record.Of(shots->sound).empty());
}

TEST_F(SoundObjects, SinglePlaysOncePerCrossingInItsDirection)
{
    // The threshold is 0.5 and the inputs run 0.4, 0.6, 0.7, 0.4, 0.6. With Direction 1, the rise
    // to 0.6 plays and sets fired; the fall to 0.4 clears fired; the next rise plays again.
    // Direction 0 and -3 both fire on the fall from 0.7 to 0.4 and clear fired on the rise to 0.6.
    // An empty string in the table means no call.
    const struct
    {
        int32 direction;
        std::vector<std::string> calls;  // per input 0.4, 0.6, 0.7, 0.4, 0.6
        std::vector<bool> fired;
    } cases[] = {
        {1, {"", "Play3D", "Update3D", "Update3D", "Play3D"}, {false, true, true, false, true}},
        {0, {"", "", "", "Play3D", "Update3D"}, {false, false, false, true, false}},
        {-3, {"", "", "", "Play3D", "Update3D"}, {false, false, false, true, false}},
    };
    const float64 inputs[] = {0.4, 0.6, 0.7, 0.4, 0.6};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.direction);
        simtest::simulation sim(Description(
            std::string(kBody) + Published("lever", 0.0),
            InputBlock("lever") + SoundBlock("soundsingle", "click",
                                             "        <[string8][SoundFile][tone.wav]>\n"
                                             "        <[zvgetinput<double>][InputTrigger][lever.Output]>\n"
                                             "        <[float64][Threshold][0.5]>\n"
                                             "        <[int32][Direction][" +
                                                 std::to_string(c.direction) + "]>\n")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        recording record;
        LoadSamples(sim, {"tone.qsb"});
        auto* click = Sound<soundsingle>(sim, "click");
        ASSERT_NE(click, nullptr);
        ASSERT_NE(click->sound, nullptr);
        EXPECT_EQ(click->Direction, c.direction);
        for (size_t i = 0; i < std::size(inputs); ++i)
        {
            SCOPED_TRACE(inputs[i]);
            // Each input is fed through the output pass and then heard in the exterior view only.
            Feed(sim, "lever", inputs[i]);
            const std::vector<std::string> calls = UpdateCalls(record, click, kExterior);
            EXPECT_EQ(calls, c.calls[i].empty() ? std::vector<std::string>{} : std::vector<std::string>{c.calls[i]});
            EXPECT_EQ(click->fired, c.fired[i]);
            // last_input records every input, whether or not it crossed the threshold.
            EXPECT_EQ(click->last_input, inputs[i]);
        }
    }
}

TEST_F(SoundObjects, ShotsOutsideTheirViewStillArmAndFire)
{
    recording record;
    soundsingle click;
    // With Internal off, an interior update should make no sound, yet the upward crossing must
    // still set fired.
    click.Direction = 1;
    click.Threshold = 0.5;
    click.Internal = false;
    // The sample is loaded straight through the sound layer, with no description. A return of 1
    // means it loaded.
    ASSERT_EQ(zvsyssound::LoadSound(&click.sound, zvstring("tone.wav"), zvstring(), zvstring(), false, 1.0, 1.0), 1);
    click.InputTrigger.SetConstant(0.6);
    click.Update(kInterior, 0.1);
    EXPECT_TRUE(click.fired) << "fired without a sound";
    EXPECT_TRUE(record.Of(click.sound).empty());

    // Without a sample nothing is asked of the layer, and the flag still follows the input.
    soundsingle silent;
    silent.Direction = 1;
    silent.Threshold = 0.5;
    silent.InputTrigger.SetConstant(0.6);
    silent.Update(kExterior, 0.1);
    EXPECT_TRUE(silent.fired);
}

// ---- mixer sounds ------------------------------------------------------------------------------

TEST(SoundFile, TakesTheFirstFolderThenTheSecond)
{
    // Two folders stand in for the model folder and the shared folder searched after it.
    const std::string first = "mixer_first/";
    const std::string second = "mixer_second/";
    const struct
    {
        bool in_first;
        bool in_second;
        int64 clips;
        int64 samples;  // of the clip loaded: 64 from the first folder, 200 from the second
    } cases[] = {{true, true, 1, 64}, {false, true, 1, 200}, {true, false, 1, 64}, {false, false, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.in_first << c.in_second);
        // Both folders are cleared in each case, so a sample left by an earlier case cannot be
        // found.
        fs::remove_all(first);
        fs::remove_all(second);
        fs::create_directories(first);
        fs::create_directories(second);
        if (c.in_first)
            WriteSample(first + "cabin.qsb");
        if (c.in_second)
        {
            // The second folder's sample is longer, so the clip tells where it came from.
            zvsoundeffect_data data;
            data.format = zvstring("mono16");
            data.frequency = 22050.0f;
            for (int i = 0; i < 400; ++i)
                data.data.Append(uint8(i));
            ASSERT_TRUE(zvsyssound::SaveSoundData(zvtest::FromUtf8(second + "cabin.qsb"), data, true));
        }
        sound_file file;
        // The name is given as .WAV in upper case, yet cabin.qsb is the file that must be found.
        file.SoundFile = zvstring("cabin.WAV");
        file.LoadSounds(zvtest::FromUtf8(first), zvtest::FromUtf8(second));
        ASSERT_EQ(file.stream->clips.count, c.clips);
        if (c.clips > 0)
        {
            EXPECT_EQ(file.stream->clips[0].samples.count, c.samples);
        }
        // sound_file loads into its mixer stream's clips and leaves the effect handle null.
        EXPECT_EQ(file.sound, nullptr) << "the mixer plays it, not an effect";
    }

    // Without a name nothing is looked for.
    sound_file nameless;
    nameless.LoadSounds(zvtest::FromUtf8(first), zvtest::FromUtf8(second));
    EXPECT_EQ(nameless.stream->clips.count, 0);
}

TEST(SoundFile, UpdateSetsTheMixerVolumeAndReleaseSilencesIt)
{
    sound_file file;
    // The stream is silent until the first Update. Update then copies the input volume into it in
    // either view, and Release sets it back to 0.
    EXPECT_EQ(file.stream->volume, 0.0);
    file.Update(kInterior, 0.1);
    EXPECT_EQ(file.stream->volume, 1.0);
    file.InputVolume.SetConstant(0.35);
    file.Update(kExterior, 0.1);
    EXPECT_EQ(file.stream->volume, 0.35);
    file.Release();
    EXPECT_EQ(file.stream->volume, 0.0);
}

class SoundRadio : public testing::Test
{
protected:
    void Load(uint32 channel)
    {
        // A constant_text feeds an output_text named Speech, whose Output message is what the
        // radio listens to. The volume is published at 0.6.
        const std::string elements =
            "    <[constant_text][callout][0]\n        <[string8][Input][]>\n    >\n"
            "    <[output_text][Speech][0]\n        <[zvgetinput<zvstring>][Input][callout.Output]>\n    >\n" +
            Published("volume", 0.6);
        const std::string sounds = InputBlock("volume") +
                                   "    <[sound_radio][radio][0]\n"
                                   "        <[zvmessagepumpid][InputID][Speech.Output]>\n"
                                   "        <[uint32][Channel][" +
                                   std::to_string(channel) +
                                   "]>\n"
                                   "        <[zvgetinput<double>][InputVolume][volume.Output]>\n"
                                   "    >\n";
        sim = std::make_unique<simtest::simulation>(Description(elements, sounds));
        ASSERT_TRUE(sim->loaded()) << sim->log();
        // The pointer is owned by sim and is replaced by the next Load.
        radio = Sound<sound_radio>(*sim, "radio");
        ASSERT_NE(radio, nullptr);
    }
    void Say(const std::string& text)
    {
        // The step carries the text to the radio, and only then does Update hand it to the mixer.
        sim->set_text("callout.Input", text);
        sim->step();
        radio->Update(kInterior, 0.1);
    }
    std::unique_ptr<simtest::simulation> sim;
    sound_radio* radio = nullptr;
};

TEST_F(SoundRadio, SetsTheSpeechTextOncePerChange)
{
    Load(2);
    EXPECT_EQ(radio->InputID, sim->model().GetMessageId(zvstring("Speech.Output")));
    // speech_text_sets counts the times the mixer's text is set. Repeating TOWER adds nothing. An
    // empty text clears the radio's own text but leaves the mixer's. Saying the same text again
    // after the empty one counts as a change and makes the third set.
    const struct
    {
        const char* text;
        const char* spoken;  // the mixer's last text
        uint64 sets;
    } steps[] = {
        {"", "", 0},
        {"TOWER", "TOWER", 1},
        {"TOWER", "TOWER", 1},
        {"CLEARED TO LAND", "CLEARED TO LAND", 2},
        {"", "CLEARED TO LAND", 2},  // an empty text says nothing
        {"CLEARED TO LAND", "CLEARED TO LAND", 3},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.text);
        Say(s.text);
        EXPECT_EQ(zvtest::Narrow(radio->text), s.text);
        EXPECT_EQ(zvtest::Narrow(radio->last_text), s.text);
        EXPECT_EQ(zvtest::Narrow(radio->stream->speech_text), s.spoken);
        EXPECT_EQ(radio->stream->speech_text_sets, s.sets);
        EXPECT_EQ(radio->stream->volume, 0.6);
        // The stream has no phrase clips here, so channel 2's shared value stays 0 throughout.
        EXPECT_EQ(sim->world().GetValue(2), 0.0) << "no phrase clips: never speaking";
    }
    radio->Release();
    EXPECT_EQ(radio->stream->volume, 0.0);
}

TEST_F(SoundRadio, TakesOnlyItsTextMessage)
{
    sound_radio alone;
    alone.InputID = 5;
    alone.PositionID = 6;
    alone.VelocityID = 7;
    message m;
    // The radio takes only its text id. Its position and velocity ids are refused, unlike those of
    // the other sound types.
    EXPECT_TRUE(alone.ReceiveMessage(m.Text(5, "ROGER")));
    EXPECT_EQ(zvtest::Narrow(alone.text), "ROGER");
    EXPECT_FALSE(alone.ReceiveMessage(m.Vector(6, {1, 2, 3})));
    EXPECT_FALSE(alone.ReceiveMessage(m.Vector(7, {1, 2, 3})));
    EXPECT_EQ(alone.position.x + alone.velocity.x, 0.0);
    // A signal with no text on the text id is still taken, and it empties the text.
    EXPECT_TRUE(alone.ReceiveMessage(m.Signal(5)));
    EXPECT_TRUE(alone.text.IsEmpty());
    sound_radio unlinked;
    EXPECT_FALSE(unlinked.ReceiveMessage(m.Text(1, "X")));
}

TEST_F(SoundRadio, TheChannelTellsWhileItSpeaks)
{
    // Channel 3 is in range. kSharedValues is one past the last index and 4000000000 is far beyond
    // it, so in those two cases no shared value may change; the check loop never reaches an index
    // equal to them.
    for (const uint32 channel : {uint32(3), uint32(aircraft::kSharedValues), uint32(4000000000u)})
    {
        SCOPED_TRACE(channel);
        Load(channel);
        Say("MAYDAY");
        {
            // A first clip long enough not to end while the test runs makes the source speak.
            const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
            zvslist<int16>& clip = radio->stream->clips[0].samples;
            // 1 << 22 is 4,194,304 samples. The mask keeps each value between 0 and 1023.
            for (int64 i = 0; i < (int64(1) << 22); ++i)
                clip.Append(int16(i & 0x3FF));
            radio->stream->position = 0;
        }
        // While the stream is speaking, the Update sets the chosen channel's shared value to 1 and
        // leaves every other value at 0.
        radio->Update(kInterior, 0.1);
        for (uint32 i = 0; i < uint32(aircraft::kSharedValues); ++i)
            EXPECT_EQ(sim->world().GetValue(i), i == channel ? 1.0 : 0.0) << i;
        {
            const std::lock_guard<std::mutex> lock(zvsound_streaming::Get().mutex);
            // Moving the position to the clip's end ends the speech, so the next Update must clear
            // the channel.
            radio->stream->position = uint64(radio->stream->clips[0].samples.count);
        }
        radio->Update(kInterior, 0.1);
        for (uint32 i = 0; i < uint32(aircraft::kSharedValues); ++i)
            EXPECT_EQ(sim->world().GetValue(i), 0.0) << i;
    }
}

// ---- names that leave the folders ---------------------------------------------------------------

TEST(SoundObjectFiles, NamesOutsideTheFoldersAreRefused)
{
    // Every file exists where the loader would look, so only the refusal keeps it silent.
    const std::string base = fs::absolute("refuse").string() + "/";
    fs::remove_all(base);
    const std::string first = base + "aircraft/model/";
    const std::string second = base + "aircraft/common/";
    fs::create_directories(first);
    fs::create_directories(second);
    WriteSample(base + "aircraft/up.qsb");
    WriteSample(base + "aircraft/model/C:drive.qsb");
    WriteSample(base + "absolute.qsb");
    WriteSample(first + "inner/ok.qsb");
    WriteSample(first + "dots..name.qsb");

    // Parent steps with either slash, absolute paths, a leading backslash and drive letters in
    // either case are refused. That includes inner/../../up.wav, which starts inside the folder. A
    // subfolder and a name with ".." inside a single component are accepted.
    const struct
    {
        std::string file;
        bool refused;
    } cases[] = {
        {"../up.wav", true},
        {"inner/../../up.wav", true},
        {"..\\up.wav", true},
        {base + "absolute.wav", true},
        {"\\absolute.wav", true},
        {"C:drive.wav", true},
        {"c:\\drive.wav", true},
        {"inner/ok.wav", false},
        {"dots..name.wav", false},
    };
    recording record;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        for (const char* type : {"soundloop", "sound_file"})
        {
            SCOPED_TRACE(type);
            // The capture collects the log lines written while this object loads.
            zvtest::log_capture capture("refused_sound");
            const zvtyped_pointer made = zvsound::StaticTypeInfo()->CreateObjectByName(zvstring(type));
            ASSERT_NE(made.object, nullptr);
            std::unique_ptr<sound_object> sound(static_cast<sound_object*>(static_cast<zvsound*>(made.object)));
            sound->Name = zvstring("cabin");
            sound->SoundFile = zvtest::FromUtf8(c.file);
            sound->LoadSounds(zvtest::FromUtf8(first), zvtest::FromUtf8(second));
            // Loaded means one clip for sound_file and a non-null sample for every other type.
            const bool loaded = type == std::string("sound_file")
                                    ? static_cast<sound_file*>(sound.get())->stream->clips.count == 1
                                    : sound->sound != nullptr;
            EXPECT_EQ(loaded, !c.refused);
            const std::vector<zvtest::log_line> lines = capture.Lines();
            // Each refusal must log exactly one error line with the zvsound tag, naming the file
            // as given and the object's Name.
            const std::string expected =
                "ERROR:  sound file '" + c.file + "' of 'cabin' lies outside the aircraft folders, not loaded";
            int found = 0;
            for (const zvtest::log_line& line : lines)
                if (line.text == expected && line.tag == "zvsound")
                    ++found;
            EXPECT_EQ(found, c.refused ? 1 : 0) << capture.Text();
            // Update still runs on a refused object, which has no sample.
            sound->Update(kExterior, 0.1);
        }
    }
    // The whole tree is removed so later runs start without these files.
    fs::remove_all(base);
}
}  // namespace sound_objects_tests
