#pragma once
// One sound trigger for up to eight kinds of event: each trigger action records the time of day
// and the volume and pitch of its kind, and the output dips for a moment after it.
#include "simulation/modelmanager/zvuniverse.h"

class event_sound_diverse : public zvuniverse
{
    ZV_DECLARE_TYPE(event_sound_diverse)
public:
    static constexpr int32 kKinds = 8;
    // Output reads 0 for this long after a trigger, in seconds of the time of day.
    static constexpr float64 kDip = 0.01;

    // The argument is ignored; a new trigger replaces the last one, whatever its kind.
    template <int32 K>
    void Trigger(float64)
    {
        Record(K);
    }
    void Record(int32 kind);

    float64 Output() const;
    float64 OutputVolume() const { return volume; }
    float64 OutputPitch() const { return pitch; }

    float64 Volume[kKinds] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    float64 Pitch[kKinds] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // Read from descriptions; nothing here depends on it.
    float64 Decay[kKinds] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    float64 trigger_time = 0.0;
    float64 volume = 0.0;
    float64 pitch = 0.0;

private:
    float64 TimeOfDay() const;
};
