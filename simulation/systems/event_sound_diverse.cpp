/*
 * Registers event_sound_diverse and implements its trigger stamp. Volume, pitch and decay settings
 * are added by byte offset into their member arrays. One trigger action per kind is generated from
 * a compile-time index sequence, each bound to its own Trigger<K>. Record keeps the time of day
 * and the kind's volume and pitch, and Output then compares the current time of day with that
 * stamp.
 */
#include "simulation/systems/event_sound_diverse.h"

#include "simulation/aerodynamics/aircraft.h"

#include <utility>

namespace
{
using E = event_sound_diverse;

constexpr zvstring_literal kVolumeNames[E::kKinds] = {"Volume0", "Volume1", "Volume2", "Volume3",
                                                      "Volume4", "Volume5", "Volume6", "Volume7"};
constexpr zvstring_literal kPitchNames[E::kKinds] = {"Pitch0", "Pitch1", "Pitch2", "Pitch3",
                                                     "Pitch4", "Pitch5", "Pitch6", "Pitch7"};
constexpr zvstring_literal kDecayNames[E::kKinds] = {"Decay0", "Decay1", "Decay2", "Decay3",
                                                     "Decay4", "Decay5", "Decay6", "Decay7"};
constexpr zvstring_literal kTriggerNames[E::kKinds] = {"Trigger0", "Trigger1", "Trigger2", "Trigger3",
                                                       "Trigger4", "Trigger5", "Trigger6", "Trigger7"};

// One setting per entry of the member array, in index order.
void AddSettings(zvtypeinfo& type, const zvstring_literal (&names)[E::kKinds], float64 (E::*member)[E::kKinds])
{
    // Entry k sits k float64s past the start of the array, so Pitch3 is registered at offset + 24.
    const int32 offset = zvoffset_of(member);
    for (int32 k = 0; k < E::kKinds; ++k)
        type.AddProperty(
            new zv2propertyinfo_member_variable<float64>(names[k], 0, offset + k * int32(sizeof(float64))));
}

// The fold expands to one Action per index: Trigger<0> as "Trigger0" through Trigger<7> as
// "Trigger7".
template <std::size_t... K>
void AddTriggers(zvproperties<E>& properties, std::index_sequence<K...>)
{
    (properties.template Action<&E::Trigger<int32(K)>>(kTriggerNames[K]), ...);
}

void RegisterEventSoundDiverse(zvtypeinfo& type)
{
    AddSettings(type, kVolumeNames, &E::Volume);
    AddSettings(type, kPitchNames, &E::Pitch);
    AddSettings(type, kDecayNames, &E::Decay);
    zvproperties<E> properties(type);
    AddTriggers(properties, std::make_index_sequence<E::kKinds>());
    properties.Function<&E::Output>("Output")
        .Function<&E::OutputVolume>("OutputVolume")
        .Function<&E::OutputPitch>("OutputPitch");
}
}  // namespace

ZV_REGISTER_TYPE(event_sound_diverse, zvuniverse, RegisterEventSoundDiverse)

float64 event_sound_diverse::TimeOfDay() const { return aircraft_link ? aircraft_link->GetUtcTime() : 0.0; }

void event_sound_diverse::Record(int32 kind)
{
    trigger_time = TimeOfDay();
    // The registered actions pass only 0 to 7, the valid indices of the arrays.
    volume = Volume[kind];
    pitch = Pitch[kind];
}

// Example: after a trigger at 100.000 s, Output reads 0 until the time of day passes 100.01 s.
// Without an aircraft link, both times are 0 and 0 > 0.01 fails, so Output stays 0.
float64 event_sound_diverse::Output() const { return TimeOfDay() - trigger_time > kDip ? 1.0 : 0.0; }
