// The diverse event sound on the aircraft's time of day: what each kind of trigger records, and the
// short dip of its output after a trigger, with the harness's host clock moving the time of day.
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/event_sound_diverse.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <string>

namespace event_sound_diverse_test
{
// A power of two, so that the time of day moves exactly.
constexpr float64 kStep = 1.0 / 256.0;

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

simtest::options Clock(float64 utc)
{
    simtest::options settings;
    settings.step = kStep;
    settings.utc_time = utc;
    settings.utc_clock = true;
    return settings;
}

TEST(EventSoundDiverse, BeforeATriggerTheOutputIsOnWithoutVolumeOrPitch)
{
    simtest::simulation sim(Block("event_sound_diverse", "horn"), Clock(1000.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.model().error, 0) << sim.log();
    EXPECT_EQ(sim.world().GetUtcTime(), 1000.0);
    EXPECT_EQ(sim.value("horn.Output"), 1.0);
    EXPECT_EQ(sim.value("horn.OutputVolume"), 0.0);
    EXPECT_EQ(sim.value("horn.OutputPitch"), 0.0);
    for (int k = 0; k < 8; ++k)
        for (const char* group : {"Volume", "Pitch", "Decay"})
            EXPECT_EQ(sim.value("horn." + std::string(group) + std::to_string(k)), 1.0);

    // At the start of the day no time has passed since the (never made) trigger at 0.
    simtest::simulation midnight(Block("event_sound_diverse", "horn"), Clock(0.0));
    ASSERT_TRUE(midnight.loaded()) << midnight.log();
    EXPECT_EQ(midnight.value("horn.Output"), 0.0);
}

TEST(EventSoundDiverse, ATriggerDipsTheOutputForMoreThanAHundredthOfASecond)
{
    simtest::simulation sim(Block("event_sound_diverse", "horn",
                                  Line("float64", "Volume3", "0.4") + Line("float64", "Pitch3", "1.2") +
                                      Line("float64", "Decay3", "7")),
                            Clock(1000.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    sim.call("horn.Trigger3", 55.0);  // the argument is ignored
    EXPECT_EQ(sim.value("horn.OutputVolume"), 0.4);
    EXPECT_EQ(sim.value("horn.OutputPitch"), 1.2);
    EXPECT_EQ(sim.value("horn.Output"), 0.0);
    // Two steps are 0.0078 s, three 0.0117 s.
    sim.step(2);
    EXPECT_EQ(sim.value("horn.Output"), 0.0);
    sim.step();
    EXPECT_EQ(sim.world().GetUtcTime(), 1001.0 + 3 * kStep);
    EXPECT_EQ(sim.value("horn.Output"), 1.0);
    EXPECT_EQ(sim.value("horn.OutputVolume"), 0.4);  // kept until the next trigger
    EXPECT_EQ(sim.value("horn.OutputPitch"), 1.2);

    // Around the edge, the time of day moved by hand as a host would; before the trigger is within
    // the dip too.
    aircraft& world = sim.world();
    world.utc_time = 2000.0;
    sim.call("horn.Trigger3", 0.0);
    const struct
    {
        float64 later;
        float64 output;
    } times[] = {{0.0, 0.0}, {0.0099, 0.0}, {0.0101, 1.0}, {-1.0, 0.0}, {5.0, 1.0}};
    for (const auto& t : times)
    {
        world.utc_time = 2000.0 + t.later;
        EXPECT_EQ(sim.value("horn.Output"), t.output) << t.later;
    }
}

TEST(EventSoundDiverse, EachKindRecordsItsOwnVolumeAndPitchAndTheLastTriggerWins)
{
    std::string settings;
    for (int k = 0; k < 8; ++k)
        settings += Line("float64", "Volume" + std::to_string(k), std::to_string(0.125 * k)) +
                    Line("float64", "Pitch" + std::to_string(k), std::to_string(2 + k));
    simtest::simulation sim(Block("event_sound_diverse", "horn", settings), Clock(500.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        sim.call("horn.Trigger" + std::to_string(k), 1.0);
        EXPECT_EQ(sim.value("horn.OutputVolume"), 0.125 * k);
        EXPECT_EQ(sim.value("horn.OutputPitch"), 2.0 + k);
        EXPECT_EQ(sim.value("horn.Output"), 0.0);
        sim.step(3);
        EXPECT_EQ(sim.value("horn.Output"), 1.0);
    }

    // Two kinds within the dip: the second's values, and the dip counted from the second.
    sim.call("horn.Trigger6", 1.0);
    sim.step(2);
    sim.call("horn.Trigger1", 1.0);
    EXPECT_EQ(sim.value("horn.OutputVolume"), 0.125);
    EXPECT_EQ(sim.value("horn.OutputPitch"), 3.0);
    sim.step(2);
    EXPECT_EQ(sim.value("horn.Output"), 0.0);
    sim.step();
    EXPECT_EQ(sim.value("horn.Output"), 1.0);
}

TEST(EventSoundDiverse, TheHostClockMovesTheTimeOfDayAndNothingElseDoes)
{
    // Without the clock the time stays where placement left it.
    simtest::simulation still(Block("event_sound_diverse", "horn"));
    ASSERT_TRUE(still.loaded()) << still.log();
    const float64 placed = still.world().GetUtcTime();
    still.run(1.0);
    EXPECT_EQ(still.world().GetUtcTime(), placed);

    // With it the time of day follows the steps and goes through midnight to 0.
    simtest::simulation sim(Block("event_sound_diverse", "horn"), Clock(86400.0 - 2 * kStep));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.step();
    EXPECT_EQ(sim.world().GetUtcTime(), 86400.0 - kStep);
    sim.step();
    EXPECT_EQ(sim.world().GetUtcTime(), 0.0);
    sim.step(4);
    EXPECT_EQ(sim.world().GetUtcTime(), 4 * kStep);
}
}  // namespace event_sound_diverse_test
