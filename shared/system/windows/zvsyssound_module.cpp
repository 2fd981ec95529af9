// Registration of the sound layer as a module (priority 20, started after everything else).
#include "foundation/zvmodule.h"
#include "shared/system/windows/zvsyssound.h"

class zvsyssound_module : public zvmodule
{
public:
    int32 Init() override { return zvsyssound::Init(); }
    int32 Shutdown() override { return zvsyssound::Shutdown(); }
    const char* GetName() const override { return "zvsyssound"; }
    int32 GetPriority() const override { return 20; }
};

namespace
{
[[gnu::init_priority(zvmodule_order::kSound)]] zvsyssound_module sound_module;
}
