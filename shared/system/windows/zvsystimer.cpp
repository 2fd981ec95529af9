// The engine's clock: the performance counter relative to the count at module start.
#include "shared/system/windows/zvsystimer.h"

#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"
#include "shared/system/winapi/zvwinapi.h"

#include <algorithm>
#include <atomic>

namespace
{
// Written once by Init and read by every thread without a lock; seconds per count stays 0 until
// Init, so GetTime is 0 before the module starts.
std::atomic<int64> g_frequency{1};
std::atomic<float64> g_seconds_per_count{0.0};
std::atomic<int64> g_start_count{0};
}  // namespace

int32 zvsystimer::Init()
{
    zvlog::Print(false, "zvsystimer", "(zvsystimer=");
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    g_frequency.store(frequency.QuadPart, std::memory_order_relaxed);
    g_start_count.store(start.QuadPart, std::memory_order_relaxed);
    // The frequency is used as reported, without a test for 0.
    g_seconds_per_count.store(1.0 / float64(frequency.QuadPart), std::memory_order_release);
    zvlog::Print(false, "zvsystimer", "f=%u) ", uint64(frequency.QuadPart));
    return 1;
}

float64 zvsystimer::GetTime()
{
    const float64 seconds_per_count = g_seconds_per_count.load(std::memory_order_acquire);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return float64(now.QuadPart - g_start_count.load(std::memory_order_relaxed)) * seconds_per_count;
}

void zvsystimer::Sleep(uint32 milliseconds) { ::Sleep(milliseconds); }

void zvframe_pacer::Configure(int32 refresh_hz, bool swap_may_wait, int32 limit)
{
    period = 1.0 / (refresh_hz >= 2 ? float64(refresh_hz) : kAssumedRefresh);
    limit_interval = limit > 0 ? 1.0 / float64(limit) : 0.0;
    probing = swap_may_wait;
    swap_waits = false;
    sample_count = 0;
}

float64 zvframe_pacer::Interval() const
{
    return std::max(limit_interval, swap_waits ? period : 1.0 / kUnsyncedRate);
}

float64 zvframe_pacer::Delay(float64 now) const
{
    if (last_begin < 0.0)
        return 0.0;
    // A probe needs presented frames back to back: only a waiting swap holds them apart then.
    if (probing && last_presented)
        return 0.0;
    return std::max(0.0, last_begin + Interval() - now);
}

void zvframe_pacer::FrameBegun(float64 now)
{
    back_to_back = probing && last_presented && now - last_end < 0.002;
    last_begin = now;
}

void zvframe_pacer::FrameEnded(float64 now, bool presented)
{
    if (probing && presented && back_to_back)
    {
        samples[sample_count++] = now - last_begin;
        if (sample_count == kProbeFrames)
        {
            std::nth_element(samples, samples + kProbeFrames / 2, samples + kProbeFrames);
            swap_waits = samples[kProbeFrames / 2] >= kWaitShare * period;
            probing = false;
        }
    }
    last_end = now;
    last_presented = presented;
}

namespace
{
class zvsystimer_module : public zvmodule
{
public:
    int32 Init() override { return zvsystimer::Init(); }
    const char* GetName() const override { return "zvsystimer"; }
    int32 GetPriority() const override { return 1; }
};

[[gnu::init_priority(zvmodule_order::kTimer)]] zvsystimer_module timer_module;
}  // namespace
