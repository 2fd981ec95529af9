#pragma once
// The engine's clock on the performance counter, started by the module "zvsystimer".
#include "foundation/zvtypes.h"

class zvsystimer
{
public:
    // Module initialisation: logs "(zvsystimer=" ... "f=%u) " and returns 1.
    static int32 Init();
    // Seconds since Init; 0 before Init; never decreases.
    static float64 GetTime();
    static void Sleep(uint32 milliseconds);
};

// When the render thread may start its next frame: never sooner than the display's refresh allows,
// and at most kUnsyncedRate frames a second while presenting does not wait for the display (no
// vertical sync, as on a virtual display or a software renderer). Until presented frames have shown
// that the swap waits, it is taken not to. Times are seconds on one clock.
class zvframe_pacer
{
public:
    static constexpr float64 kUnsyncedRate = 30.0;
    static constexpr float64 kAssumedRefresh = 60.0;
    // Presented frames, each started right after the one before, whose median time decides.
    static constexpr int32 kProbeFrames = 8;
    // A frame that waited for the display takes at least this share of a refresh period.
    static constexpr float64 kWaitShare = 0.75;

    // refresh_hz below 2: not known (kAssumedRefresh); swap_may_wait: a swap interval is set on a
    // driver that can keep it (without, the swap never waits and nothing is probed); limit: the
    // program's own frames per second (0 or less: none).
    void Configure(int32 refresh_hz, bool swap_may_wait, int32 limit);
    // Seconds to wait at now before the next frame starts (0: start it).
    float64 Delay(float64 now) const;
    void FrameBegun(float64 now);
    // presented: the frame swapped buffers.
    void FrameEnded(float64 now, bool presented);

    // The shortest time between two frame starts at present.
    float64 Interval() const;
    bool Probing() const { return probing; }
    bool SwapWaits() const { return swap_waits; }

private:
    float64 period = 1.0 / kAssumedRefresh;
    float64 limit_interval = 0.0;
    bool probing = false;
    bool swap_waits = false;
    float64 last_begin = -1.0;
    float64 last_end = -1.0;
    bool last_presented = false;
    bool back_to_back = false;
    float64 samples[kProbeFrames] = {};
    int32 sample_count = 0;
};
