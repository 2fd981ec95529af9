#pragma once
// The Windows side of the platform layer.
#include "foundation/zvtypes.h"

class zvsyswin
{
public:
    // 1 when COM and its security are initialised, else the failing COM code (negative).
    static int32 InitCom();
};
