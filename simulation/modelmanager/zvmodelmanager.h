#pragma once
// Holds one loaded aircraft. So far only what the elements call of it.
#include "foundation/zvtypes.h"

class zvmodelmanager
{
public:
    uint8 changed = 0;

    // Marks the model as changed (a damage report); nothing here reads it back.
    void SetChanged();
};
