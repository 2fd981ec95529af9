// The platform layer's shared values and COM start-up.
#include "shared/system/windows/zvsysplatform.h"

#include "foundation/zvlog.h"
#include "shared/system/windows/zvsyswin.h"

#include <cstdio>
#include <cstdlib>

// The process's one program object, set by zvsysprogram::Create and cleared by
// zvsysprogram::Destroy before the object is torn down.
zvsysprogram* zvsysplatform::program = nullptr;
HINSTANCE zvsysplatform::instance = nullptr;
std::atomic<uint8> zvsysplatform::moving_sizing{0};
std::atomic<uint8> zvsysplatform::in_frame{0};
std::atomic<uint8> zvsysplatform::repaint{0};
uint8 zvsysplatform::com_initialised = 0;
uint8 zvsysplatform::com_security_initialised = 0;

// std::_Exit does not flush the C streams, so both are flushed by hand first; whatever is still
// unflushed after that is lost when the process ends.
void zvsysplatform::EndProcess(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// Returns 1 once both COM steps have succeeded, otherwise the failing HRESULT, which is negative;
// after a success, later calls return 1 without touching COM.
int32 zvsyswin::InitCom()
{
    if (!zvsysplatform::com_initialised)
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(result))
            return result;  // the next call tries again
        zvsysplatform::com_initialised = 1;
    }
    if (zvsysplatform::com_security_initialised)
        return 1;
    const HRESULT result = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (SUCCEEDED(result))
    {
        zvsysplatform::com_security_initialised = 1;
        return 1;
    }
    zvlog::Print(false, "zvsyswin", "failed to initialize security. error=%0x\n", result);
    // Undoes the successful CoInitializeEx and clears its flag, so the next call runs both steps
    // again from the start.
    CoUninitialize();
    zvsysplatform::com_initialised = 0;
    return result;
}
