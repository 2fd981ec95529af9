// The COM station database: stations found near a position by frequency, kept as entries that a
// later lookup finds again by frequency alone, and the texts of the entries.
#include "foundation/zvgeo.h"
#include "navigation/zvnav_station_cache.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using zvtest::Narrow;

// Its low 32 bits are zero, so an expected key written as kUid plus a frequency shows both parts
// unmixed; for example, 118.1e6 Hz gives kUid + 118100000.
constexpr uint64 kUid = 0x0000123400000000ull;

// Returns the appended airport so that the caller can add communications to it in place.
zvnav_airport& AddAirport(zvslist<zvnav_airport>& airports, uint64 uid, const zvvector2d& location)
{
    zvnav_airport& airport = airports.AppendNew();
    airport.Uid = uid;
    airport.Location = location;
    return airport;
}

void AddComm(zvnav_airport& airport, const char* service, float64 frequency, const char* callsign)
{
    zvnav_comm& comm = airport.Communications.AppendNew();
    comm.Service = service;
    comm.Frequency = frequency;
    comm.Callsign = callsign;
}

class StationCache : public testing::Test
{
protected:
    // The cache reads the fixture's own list through a pointer, so the list must outlive every
    // lookup.
    void SetUp() override
    {
        zvnav_airport& home = AddAirport(airports, kUid, home_location);
        AddComm(home, "ATIS", 127.8e6, "Home information");
        AddComm(home, "TWR", 118.1e6, "Home tower");
        cache.airports = &airports;
    }

    zvvector2d home_location{32768.0, 32768.0};
    zvslist<zvnav_airport> airports;
    zvnav_station_cache cache;
    // A few map units from the home airport at 500 height, well inside any search radius.
    zvvector3d near_home = zvgeo::MapToPosition({32770.0, 32769.0}, 500.0);
};

TEST_F(StationCache, AFoundStationIsKeptAndFoundAgainByFrequencyAlone)
{
    // Asked 3 kHz above the tower, so the tower matches and the key is kUid + 118100000 from the
    // tower's frequency, not the asked one.
    const uint64 key = cache.FindStation(118.1e6 + 3000.0, near_home);
    EXPECT_EQ(key, kUid + 118100000ull);
    ASSERT_EQ(cache.entries.count, 1);
    const zvnav_station_entry& entry = cache.entries[0];
    EXPECT_EQ(entry.Key, key);
    EXPECT_EQ(entry.Frequency, 118.1e6 + 3000.0);  // the frequency asked for
    // The entry keeps the station's place at height 0, not the place the lookup was made from.
    const zvvector3d station = zvgeo::MapToPosition(home_location, 0.0);
    EXPECT_EQ(entry.Position.x, station.x);
    EXPECT_EQ(entry.Position.y, station.y);
    EXPECT_EQ(entry.Position.z, station.z);
    EXPECT_EQ(Narrow(entry.Callsign), "Home tower");
    EXPECT_EQ(Narrow(entry.Service), "TWR");
    EXPECT_EQ(Narrow(entry.Text), "");
    EXPECT_EQ(entry.OwnerState, 0);
    EXPECT_EQ(entry.Age, 0.0);
    EXPECT_EQ(entry.OwnerValue, 0.0);

    // 500 km away, 7 kHz from the tower (no service within 5010 Hz) but 4 kHz from the entry.
    cache.entries[0].Age = 12.5;
    const zvvector3d far_away = zvgeo::MapToPosition({32768.0 + 500000.0 / zvgeo::kMapUnitLengthAtEquator, 32768.0}, 0.0);
    // The entry holds 118.103 MHz, so asking for 118.107 MHz is 4 kHz from it and the kept entry
    // is returned without any airport search.
    EXPECT_EQ(cache.FindStation(118.1e6 + 7000.0, far_away), key);
    EXPECT_EQ(cache.entries.count, 1);
    // Finding a kept entry again resets its Age, here from 12.5.
    EXPECT_EQ(cache.entries[0].Age, 0.0);
}

TEST_F(StationCache, TheNearestAirportWithinTheToleranceWins)
{
    // A second airport on the tower's frequency, nearer to the second place.
    const uint64 other_uid = 0x0000567800000000ull;
    // 5009 Hz from the home tower, just inside the tolerance that 5010 Hz falls outside.
    AddComm(AddAirport(airports, other_uid, {32900.0, 32768.0}), "TWR", 118.1e6 + 5009.0, "Other tower");
    const struct
    {
        zvvector2d place;
        float64 frequency;
        uint64 key;
        const char* callsign;
    } cases[] = {
        {{32770.0, 32768.0}, 118.1e6, kUid + 118100000ull, "Home tower"},
        {{32890.0, 32768.0}, 118.1e6 + 10.0, other_uid + 118105009ull, "Other tower"},
        {{32770.0, 32768.0}, 118.1e6 + 5010.0, other_uid + 118105009ull, "Other tower"},  // home is 5010 Hz off
        {{32770.0, 32768.0}, 118.1e6 - 5010.0, 0, ""},
        {{32770.0, 32768.0}, 127.8e6 - 5009.5, kUid + 127800000ull, "Home information"},
        {{32770.0, 32768.0}, 135.0e6, 0, ""},
    };
    // At 118.1e6 + 5010 the nearer home tower is 5010 Hz off and so excluded, while the farther
    // tower, 1 Hz off, wins; at 118.1e6 - 5010 both are out of reach, and 5009.5 Hz below the
    // information frequency still matches.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // A fresh cache per case, so no entry from an earlier case is found by frequency alone.
        zvnav_station_cache fresh;
        fresh.airports = &airports;
        EXPECT_EQ(fresh.FindStation(c.frequency, zvgeo::MapToPosition(c.place, 0.0)), c.key);
        // A zero key means that nothing matched and no entry was added.
        ASSERT_EQ(fresh.entries.count, c.key ? 1 : 0);
        if (c.key)
        {
            EXPECT_EQ(Narrow(fresh.entries[0].Callsign), c.callsign);
        }
    }
}

TEST_F(StationCache, KeysTakeTheLow32BitsOfTheTruncatedFrequency)
{
    const struct
    {
        float64 frequency;
        uint64 added;
    } cases[] = {
        {121.5e6 + 0.75, 121500000ull},
        {4294967296.0 + 118.1e6, 118100000ull},  // 2^32 above: the low bits only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        zvslist<zvnav_airport> list;
        // The ground frequency equals the asked one, so the key shows only the truncation: 121.5e6
        // + 0.75 becomes 121500000, and 2^32 + 118.1e6 wraps to 118100000.
        AddComm(AddAirport(list, kUid, home_location), "GND", c.frequency, "Ground");
        zvnav_station_cache fresh;
        fresh.airports = &list;
        EXPECT_EQ(fresh.FindStation(c.frequency, near_home), kUid + c.added);
    }
    // A frequency that is not a number matches nothing.
    EXPECT_EQ(cache.FindStation(std::numeric_limits<float64>::quiet_NaN(), near_home), 0u);
    // The failed lookup adds no entry.
    EXPECT_EQ(cache.entries.count, 0);
}

TEST_F(StationCache, TextsComeFromTheEntriesAndBecomeTheCurrentText)
{
    const uint64 key = cache.FindStation(127.8e6, near_home);
    ASSERT_NE(key, 0u);
    // A new entry starts with an empty text.
    EXPECT_EQ(Narrow(cache.GetText(key)), "");
    cache.entries[0].Text = "information bravo";
    cache.current_text = "before";
    // No entry has this key, so the result is empty and current_text stays as it was.
    EXPECT_EQ(Narrow(cache.GetText(key + 1)), "");
    EXPECT_EQ(Narrow(cache.current_text), "before");  // an unknown key leaves it
    // A known key copies the entry's text into current_text as well as returning it.
    EXPECT_EQ(Narrow(cache.GetText(key)), "information bravo");
    EXPECT_EQ(Narrow(cache.current_text), "information bravo");
}

TEST_F(StationCache, WithoutAnAirportListOnlyKeptEntriesAreFound)
{
    // With no airport list, nothing can be found until an entry exists.
    zvnav_station_cache bare;
    EXPECT_EQ(bare.FindStation(118.1e6, near_home), 0u);
    // An entry added by hand is found 5000 Hz away, with no position stored in it.
    zvnav_station_entry& kept = bare.entries.AppendNew();
    kept.Key = 77;
    kept.Frequency = 118.1e6;
    EXPECT_EQ(bare.FindStation(118.1e6 + 5000.0, near_home), 77u);
}

TEST_F(StationCache, EntriesGrowByHalfTheirCapacityPlusFour)
{
    zvnav_airport& home = airports[0];
    for (int i = 0; i < 5; ++i)
        AddComm(home, "APP", 119.0e6 + 25000.0 * i, "Approach");
    // The first append grows capacity from 0 to 0/2 + 4 = 4; the fifth grows it from 4 to 4/2 + 4
    // = 10.
    const uint64 expected_capacity[] = {4, 4, 4, 4, 10};
    for (int i = 0; i < 5; ++i)
    {
        // Each ask is exactly on its own approach frequency, 25 kHz from the others, so each one
        // adds a new entry.
        ASSERT_NE(cache.FindStation(119.0e6 + 25000.0 * i, near_home), 0u) << i;
        EXPECT_EQ(cache.entries.capacity, expected_capacity[i]) << i;
    }
    EXPECT_EQ(cache.entries.count, 5);
}
}  // namespace
