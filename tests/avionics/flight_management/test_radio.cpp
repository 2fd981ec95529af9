// The radio receiver on navaids and airport stations placed in memory: the identifier and the
// strength while a station is in reach, the identifier kept out of reach and hidden without power,
// and the station text that follows the frequency into the message pump.
#include "avionics/cockpit/radio_navaids.h"
#include "avionics/flight_management/computers/radio.h"
#include "navigation/zvnav_station_cache.h"
#include "simulation/element_type_rows.h"

#include <gtest/gtest.h>

#include <string>

// Named: the suite's files share translation units.
namespace radio_element_tests
{
using namespace radio_test;

// Drives the radio element through loaded models and checks its outputs: its type rows and default
// state, the identifier and strength of VOR and NDB stations found by frequency and scaled by the
// enable input, silence when the model runs without navigation, the airport station text published
// as the "radio1.Output" message, and the message id that output registration assigns. Receiver
// gives the tests one model, whose two variables feed the radio's inputs. A test places the
// aircraft, sets the variables and steps before it reads the outputs. The three frequencies are in
// hertz.
constexpr float64 kVor = 114.3e6;
constexpr float64 kNdb = 350e3;
constexpr float64 kTower = 118.1e6;

// Emits one variable element whose float64 Value starts at value; std::to_string writes six
// decimals, so 114.3e6 appears as 114300000.000000.
std::string Variable(const std::string& name, float64 value)
{
    return "    <[variable][" + name + "][0]\n        <[float64][Value][" + std::to_string(value) + "]>\n    >\n";
}

// "radio1" on the variables "frequency" and "power".
std::string Receiver(float64 frequency, float64 power)
{
    // The enable input reads power.Output and the frequency input frequency.Output, so the tests
    // tune and power the radio by setting power.Value and frequency.Value before a step.
    return Variable("frequency", frequency) + Variable("power", power) +
           "    <[radio][radio1][0]\n"
           "        <[zvgetinput<double>][InputEnable][power.Output]>\n"
           "        <[zvgetinput<double>][InputFrequency][frequency.Output]>\n"
           "    >\n";
}

TEST(RadioElement, RegistrationStateAndUnregisteredOutput)
{
    using element_types::kInput;
    element_types::ExpectTypes({{"radio", 1, 1, 0,
                                 {{"Body", 0x10000}, {"InputEnable", kInput}, {"InputFrequency", kInput},
                                  {"OutputStrength", 0}, {"OutputIdentifier", 0}}}});
    radio receiver;
    // The continuous state's place is only reserved: a plain zero descriptor, nothing to read.
    uint32 word = 7;
    // word starts at 7, so reading 0 afterwards shows that the call wrote the descriptor.
    EXPECT_EQ(receiver.GetStateDescriptors(&word), 0);
    EXPECT_EQ(word, 0u);
    // Built outside any model: no message id, no strength, an empty identifier and an enable input
    // of 1.
    EXPECT_EQ(receiver.output_id, 0u);
    EXPECT_EQ(receiver.OutputStrength(), 0.0);
    EXPECT_EQ(zvtest::Narrow(receiver.OutputIdentifier()), "");
    EXPECT_EQ(receiver.InputEnable.Get(), 1.0);
}

class RadioReception : public navaid_world
{
protected:
    // Loads with the station database as the model's too.
    simtest::simulation& LoadWithStations(const std::string& elements)
    {
        // The global pointer is set only around Load and cleared after it, so no later load sees
        // this fixture's cache, which is destroyed with the fixture.
        zvmodelmanager::StationDatabase = &stations;
        simtest::simulation& loaded = Load(elements);
        zvmodelmanager::StationDatabase = nullptr;
        return loaded;
    }

    zvnav_station_cache stations;
};

TEST_F(RadioReception, IdentifierAndStrengthFollowReceptionAndPower)
{
    navigation->GetVORs().Append(Vor("VRA", kVor));
    navigation->GetNDBs().Append(Ndb("NDA", kNdb));
    simtest::simulation& s = Load(Receiver(kVor, 1.0));
    // Nothing received before the first update.
    EXPECT_EQ(s.value("radio1.OutputStrength"), 0.0);
    EXPECT_EQ(s.text("radio1.OutputIdentifier"), "");
    const struct
    {
        const char* what;
        float64 north;  // metres from the stations
        float64 power;
        float64 frequency;
        const char* identifier;
        float64 strength;
    } cases[] = {
        {"50 km", 50000, 1.0, kVor, "VRA", 1.0},
        {"150 km: out of reach, the identifier stays", 150000, 1.0, kVor, "VRA", 0.0},
        {"the enable value scales the strength", 50000, 0.75, kVor, "VRA", 0.75},
        {"enable 0.5 is off", 50000, 0.5, kVor, "", 0.0},
        {"powered again out of reach", 150000, 1.0, kVor, "VRA", 0.0},
        {"no station on the frequency", 50000, 1.0, kVor + 20.0, "VRA", 0.0},
        {"an NDB in reach", 50000, 2.0, kNdb, "NDA", 2.0},
        {"the VOR again within 10 Hz", 50000, 1.0, kVor - 9.0, "VRA", 1.0},
    };
    // All rows run in order on one loaded model with one step each, so each row starts where the
    // one before left off: after the power-off row, the 150 km row expects VRA back although the
    // station is out of reach.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlaceAt({R, 0, c.north});
        s.set("power.Value", c.power);
        s.set("frequency.Value", c.frequency);
        s.step();
        EXPECT_EQ(s.text("radio1.OutputIdentifier"), c.identifier);
        EXPECT_EQ(s.value("radio1.OutputStrength"), c.strength);
    }
}

// Built directly from the text instead of through the fixture's Load; three steps leave the
// strength at 0 and both the identifier and the Output message empty.
TEST_F(RadioReception, WithoutNavigationNothingIsReceived)
{
    simtest::simulation s(Receiver(kVor, 1.0));
    ASSERT_TRUE(s.loaded()) << s.log();
    s.step(3);
    EXPECT_EQ(s.value("radio1.OutputStrength"), 0.0);
    EXPECT_EQ(s.text("radio1.OutputIdentifier"), "");
    EXPECT_EQ(s.output_text("radio1.Output"), "");
}

TEST_F(RadioReception, StationTextFollowsTheFrequencyIntoThePumpWhilePoweredOff)
{
    zvslist<zvnav_airport> airports;
    zvnav_airport& airport = airports.AppendNew();
    airport.Uid = 0x100000000ull;
    airport.Location = kOrigin;
    zvnav_comm& tower = airport.Communications.AppendNew();
    tower.Service = "TWR";
    tower.Frequency = kTower;
    tower.Callsign = "Zeta Tower";
    stations.airports = &airports;

    simtest::simulation& s = LoadWithStations(Receiver(kTower, 0.0));
    PlaceAt({R, 0, 1000});
    const radio* receiver = s.element<radio>("radio1");
    ASSERT_NE(receiver, nullptr);
    // The id equals the model's message id for "radio1.Output" and is nonzero, so it is assigned
    // during the load.
    EXPECT_EQ(receiver->output_id, s.model().GetMessageId(zvstring("radio1.Output")));
    EXPECT_NE(receiver->output_id, 0u);

    // The first step finds the tower and adds one entry to the cache with no text; the test then
    // writes the text, and the next step publishes it.
    s.step();
    ASSERT_EQ(stations.entries.count, 1);  // found; the database's owner writes the text
    stations.entries[0].Text = "Zeta information alpha";
    s.step();
    EXPECT_EQ(zvtest::Narrow(receiver->com_station_text), "Zeta information alpha");
    EXPECT_EQ(s.output_text("radio1.Output"), "Zeta information alpha");
    EXPECT_EQ(s.text("radio1.OutputIdentifier"), "");

    // A frequency with no station empties both the stored text and the message; 3 kHz off the
    // tower is still found, whereas the VOR matched 9 Hz off but not 20 Hz off.
    s.set("frequency.Value", 121.5e6);
    s.step();
    EXPECT_EQ(zvtest::Narrow(receiver->com_station_text), "");
    EXPECT_EQ(s.output_text("radio1.Output"), "");
    s.set("frequency.Value", kTower + 3000.0);
    s.step();
    EXPECT_EQ(s.output_text("radio1.Output"), "Zeta information alpha");
}

TEST_F(RadioReception, RegisteringGivesTheIdOfTheNameWithOutput)
{
    // A radio registered by hand after the load gets the model's id for its own Name plus
    // ".Output", which differs from radio1's.
    simtest::simulation& s = Load(Receiver(kVor, 1.0));
    radio late;
    late.Name = "radio2";
    EXPECT_EQ(late.output_id, 0u);
    late.RegisterOutputs(s.model());
    EXPECT_NE(late.output_id, 0u);
    EXPECT_EQ(late.output_id, s.model().GetMessageId(zvstring("radio2.Output")));
    EXPECT_NE(late.output_id, s.element<radio>("radio1")->output_id);
}
}  // namespace radio_element_tests
