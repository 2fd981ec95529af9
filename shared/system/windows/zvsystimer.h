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
