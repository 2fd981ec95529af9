#pragma once
// Developer element that samples named values once per step and keeps a short history of each
// for a monitoring display.
#include "simulation/modelmanager/zvuniverse.h"

// One sampled value: the last sample and a ring of (minimum, maximum) pairs.
class zvd_monitoring_channel
{
    ZV_DECLARE_RECORD_TYPE(zvd_monitoring_channel)
public:
    static constexpr int32 kHistorySize = 1000;

    zvstring Name;
    float64 Value = 0.0;
    zvgetinput<float64> Input;  // unconnected: 0.0
    zvslist<zvvector2d> History;
    uint32 HistoryPosition = 0;  // the entry written next once the ring is full
    float64 Minimum = 1e12;
    float64 Maximum = -1e12;
};

class zvd_monitoring : public zvuniverse
{
    ZV_DECLARE_TYPE(zvd_monitoring)
public:
    zvd_monitoring();

    // Samples every channel into its history.
    void Update(float64 time) override;

    // Appends a channel with the defaults and returns it (the append operation of Channels).
    static zvd_monitoring_channel& AddChannel(zvslist<zvd_monitoring_channel>& channels);

    zvslist<zvd_monitoring_channel> Channels;
};
