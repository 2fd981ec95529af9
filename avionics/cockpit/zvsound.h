#pragma once
// Base of the sound objects an aircraft description lists: each follows values that elements
// publish. Not elements themselves.
#include "foundation/zvpropertyinfo.h"

class aircraft;
class zvmessagepump_iterator;

class zvsound
{
    ZV_DECLARE_TYPE(zvsound)
public:
    zvsound() = default;
    zvsound(const zvsound&) = delete;
    zvsound& operator=(const zvsound&) = delete;
    virtual ~zvsound();

    // Whether the object took the message.
    virtual bool ReceiveMessage(const zvmessagepump_iterator& message);
    // The sample is searched in the first folder, then in the second.
    virtual void LoadSounds(const zvstring& first_folder, const zvstring& second_folder);
    // listener_state[0] is non-zero in the interior view; dt in seconds.
    virtual void Update(const uint8* listener_state, float64 dt);
    virtual void Release();
    virtual bool Query();

    zvstring Name;
    aircraft* aircraft_link = nullptr;
};
