/*
 * Resolves a radio frequency to a station key. The kept entries are searched first, by frequency
 * alone; only on a miss are the airports' communication services scanned for the nearest airport
 * within kSearchRange that has a service on that frequency, and that service is appended as a new
 * entry. GetText reads an entry back by key.
 */
#include "navigation/zvnav_station_cache.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"

#include <cmath>

uint64 zvnav_station_cache::FindStation(float64 f, const zvvector3d& p)
{
    // A station once found is kept by its frequency alone, wherever the aircraft has gone since.
    for (zvnav_station_entry& entry : entries)
    {
        // The first kept entry within tolerance wins, and a hit resets its Age to zero.
        if (std::fabs(entry.Frequency - f) < kFrequencyTolerance)
        {
            entry.Age = 0.0;
            return entry.Key;
        }
    }
    if (!airports)
        return 0;
    const zvvector2d m = zvgeo::PositionToMap(p);
    float64 best = kSearchRange;
    uint64 key = 0;
    const zvnav_airport* found_airport = nullptr;
    const zvnav_comm* found_comm = nullptr;
    for (const zvnav_airport& airport : *airports)
    {
        for (const zvnav_comm& comm : airport.Communications)
        {
            // The comparison is negated so that a NaN frequency on either side never matches.
            if (!(std::fabs(comm.Frequency - f) < kFrequencyTolerance))
                continue;
            const float64 dx = airport.Location.x - m.x;
            const float64 dy = airport.Location.y - m.y;
            const float64 distance = std::sqrt(dx * dx + dy * dy);
            if (distance < best)
            {
                // The frequency's low 32 bits; the guarded truncation keeps NaN and huge values defined.
                key = airport.Uid + uint64(uint32(uint64(zvmath::TruncateInt64(comm.Frequency))));
                found_airport = &airport;
                found_comm = &comm;
                best = distance;
            }
        }
    }
    // A zero key means nothing matched, so nothing is appended; Text is left empty here for the
    // owner to fill.
    if (key != 0)
    {
        zvnav_station_entry& entry = entries.AppendNew();
        entry.Key = key;
        entry.Frequency = f;
        entry.Position = zvgeo::MapToPosition(found_airport->Location, 0.0);
        entry.Callsign = found_comm->Callsign;
        entry.Service = found_comm->Service;
    }
    return key;
}

zvstring zvnav_station_cache::GetText(uint64 key)
{
    for (const zvnav_station_entry& entry : entries)
    {
        if (entry.Key == key)
        {
            current_text = entry.Text;
            return entry.Text;
        }
    }
    return zvstring();
}
