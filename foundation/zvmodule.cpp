#include "foundation/zvmodule.h"

#include "foundation/zvlog.h"

zvmodule::zvmodule()
{
    GetModuleList().Append(this);
}

zvmodule::~zvmodule()
{
    // Module objects are static and die together at exit: the first one to go empties the list,
    // so nothing is left pointing at destroyed modules.
    GetModuleList().count = 0;
}

int32 zvmodule::Init()
{
    return 1;
}

int32 zvmodule::Shutdown()
{
    return 1;
}

zvslist<zvmodule*>& zvmodule::GetModuleList()
{
    // Built by the first module's constructor, hence destroyed after every module object.
    static zvslist<zvmodule*> modules;
    return modules;
}

void zvmodule::InitAll()
{
    zvslist<zvmodule*>& modules = GetModuleList();
    if (!modules.HasItems())
        return;
    if (modules.count >= 2)
    {
        modules.QuickSort(0, modules.count - 1, [](zvmodule* a, zvmodule* b) {
            const int64 difference = int64(a->GetPriority()) - int64(b->GetPriority());
            return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
        });
    }

    zvlog::Print(false, "zvmodule", "(%u modules) ", uint32(modules.count));
    for (zvmodule* module : modules)
        zvlog::Print(false, "zvmodule", "(%s,%d) ", module->GetName(), module->GetPriority());
    zvlog::Print(false, "zvmodule", "\n");
    zvlog::Print(false, "zvmodule", "init modules=");

    // A failing module does not stop the others; it stays listed and is shut down later too.
    for (zvmodule* module : modules)
        if (module->Init() < 0)
            zvlog::Print(true, "zvmodule", "(module init %s failed)\n", module->GetName());
    zvlog::Print(false, "zvmodule", "done\n");
}

void zvmodule::ShutdownAll()
{
    for (zvmodule* module : GetModuleList())
        module->Shutdown();
}
