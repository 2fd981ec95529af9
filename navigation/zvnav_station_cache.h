#pragma once
// The COM station database that the aircraft's radios ask: stations found on a frequency near the
// aircraft are kept as entries, so a later lookup on about the same frequency finds them again
// wherever the aircraft is. The entries' texts (what a station transmits) are written by the
// database's owner.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "navigation/zvnav_records.h"

struct zvnav_station_entry
{
    uint64 Key = 0;
    float64 Frequency = 0;  // the frequency that was asked for, hertz
    zvvector3d Position;    // earth-centred, metres
    zvstring Callsign;
    zvstring Service;
    zvstring Text;
    // Kept for the owner; this folder only clears them.
    int32 OwnerState = 0;
    float64 Age = 0;  // seconds since the last lookup hit the entry
    float64 OwnerValue = 0;
};

class zvnav_station_cache
{
public:
    // A station matches when its frequency lies within this of the asked one.
    static constexpr float64 kFrequencyTolerance = 5010.0;
    // Airports farther than this (map units) are never chosen.
    static constexpr float64 kSearchRange = 1000000.0;

    // The airports whose services are searched; not owned, may be null.
    zvslist<zvnav_airport>* airports = nullptr;
    zvstring current_text;
    zvslist<zvnav_station_entry> entries;

    // Key of the station on frequency f near the earth-centred position p; 0 when none.
    uint64 FindStation(float64 f, const zvvector3d& p);
    // The entry's text, which also becomes the current text; empty for an unknown key.
    zvstring GetText(uint64 key);
};
